#pragma once
// The end-to-end tests' loopback publishing server (tests/e2e/lib/soap_server.py)
// run from a GoogleTest: started with an argument vector (posix_spawn, no
// shell) on a scenario file in a fresh temporary folder, stopped with SIGTERM
// and reaped by the destructor on every path, the folder removed. Its request
// log is one JSON line per request (see the script's description).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace soaptest {

class python_fake {
public:
	std::string folder;
	std::string failure;  // why start failed
	int port = 0;

	python_fake() = default;
	python_fake(const python_fake&) = delete;
	python_fake& operator=(const python_fake&) = delete;
	~python_fake()
	{
		if (fPid > 0) {
			kill(fPid, SIGTERM);
			int status = 0;
			waitpid(fPid, &status, 0);
		}
		if (!folder.empty()) {
			std::error_code ec;
			std::filesystem::remove_all(folder, ec);
		}
	}

	// Writes the scenario and starts the server of the source tree; false
	// with failure set.
	bool start(const std::string& scenario, const std::string& src = VOMRA_SOURCE_DIR)
	{
		std::string tmpl = (std::filesystem::temp_directory_path() / "vomra-soapfake-XXXXXX").string();
		if (!mkdtemp(tmpl.data())) {
			failure = "no temporary folder";
			return false;
		}
		folder = tmpl;
		std::ofstream(folder + "/scenario.json") << scenario;
		std::vector<std::string> args = {"/usr/bin/python3", src + "/tests/e2e/lib/soap_server.py",
			folder + "/port", folder + "/requests.log", folder + "/scenario.json"};
		std::vector<char*> argv;
		for (auto& a : args)
			argv.push_back(a.data());
		argv.push_back(nullptr);
		posix_spawn_file_actions_t fa;
		posix_spawn_file_actions_init(&fa);
		const std::string out = folder + "/server.out";
		posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
		posix_spawn_file_actions_adddup2(&fa, 1, 2);
		const int err = posix_spawn(&fPid, argv[0], &fa, nullptr, argv.data(), environ);
		posix_spawn_file_actions_destroy(&fa);
		if (err) {
			fPid = 0;
			failure = "python3 could not be started";
			return false;
		}
		// The port file appears whole once the socket listens; the bound
		// only guards against a server that never comes up.
		for (int i = 0; i < 3000 && !port; i++) {
			std::ifstream in(folder + "/port");
			if (!(in >> port)) {
				port = 0;
				int status = 0;
				if (waitpid(fPid, &status, WNOHANG) == fPid) {
					fPid = 0;
					failure = "the server ended: " + read(out);
					return false;
				}
				usleep(20000);
			}
		}
		if (!port)
			failure = "the server did not come up";
		return port != 0;
	}

	std::string url(const std::string& path = "/soap/") const
	{
		return "http://127.0.0.1:" + std::to_string(port) + path;
	}

	// The JSON lines of the request log, in order.
	std::vector<std::string> requests() const
	{
		std::vector<std::string> lines;
		std::istringstream in(read(folder + "/requests.log"));
		for (std::string line; std::getline(in, line);)
			lines.push_back(line);
		return lines;
	}

	static std::string read(const std::string& path)
	{
		std::ifstream in(path);
		std::stringstream ss;
		ss << in.rdbuf();
		return ss.str();
	}

private:
	pid_t fPid = 0;
};

}  // namespace soaptest
