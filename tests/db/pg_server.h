#pragma once
// A private PostgreSQL 15 server for tests: a cluster made with initdb in a
// fresh temporary folder, listening only on a unix socket in that folder, with
// password authentication (scram-sha-256) for every connection; started and
// stopped with pg_ctl. No system service is touched. When the tests run as
// root, initdb and the server run as the user "postgres" (through runuser) and
// the folder is handed to that user. Programs are started with an argument
// vector, never through a shell.

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace dbtest {

class pg_server {
public:
	static constexpr const char* kBin = "/usr/lib/postgresql/15/bin/";
	std::string folder;     // the temporary folder; the socket lives here
	std::string data;       // the cluster
	std::string user = "postgres";
	std::string password = "vomra-Test-pw1";
	int port = 54329;
	bool running = false;
	std::string failure;    // why start failed

	pg_server() = default;
	pg_server(const pg_server&) = delete;
	pg_server& operator=(const pg_server&) = delete;
	~pg_server()
	{
		stop();
		if (!folder.empty()) {
			std::error_code ec;
			std::filesystem::remove_all(folder, ec);
		}
	}

	// Makes the cluster (once) and starts the server; false with failure set.
	bool start()
	{
		if (running)
			return true;
		if (folder.empty() && !make_cluster())
			return false;
		int rc = run({std::string(kBin) + "pg_ctl", "-D", data, "-l", folder + "/server.log", "-w", "-t", "60",
			"start"});
		if (rc != 0) {
			failure = "pg_ctl start failed (" + std::to_string(rc) + "): " + read(folder + "/server.log") +
				read(folder + "/run.log");
			return false;
		}
		running = true;
		return true;
	}

	// Stops the server at once (immediate mode); the cluster stays.
	void stop()
	{
		if (!running)
			return;
		run({std::string(kBin) + "pg_ctl", "-D", data, "-m", "immediate", "-w", "stop"});
		running = false;
	}

private:
	bool make_cluster()
	{
		char tmpl[] = "/tmp/vomra_pg_XXXXXX";
		if (!mkdtemp(tmpl)) {
			failure = "mkdtemp failed";
			return false;
		}
		folder = tmpl;
		data = folder + "/data";
		std::string pwfile = folder + "/pw";
		std::ofstream(pwfile) << password << "\n";
		if (geteuid() == 0) {
			struct passwd* pw = getpwnam("postgres");
			if (!pw) {
				failure = "no user postgres to run the server as";
				return false;
			}
			if (chown(folder.c_str(), pw->pw_uid, pw->pw_gid) != 0 ||
				chown(pwfile.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
				failure = "cannot hand the folder to postgres";
				return false;
			}
		}
		int rc = run({std::string(kBin) + "initdb", "-D", data, "-U", user, "--auth=scram-sha-256",
			"--pwfile=" + pwfile, "-E", "UTF8", "--locale=C", "--no-sync"});
		if (rc != 0) {
			failure = "initdb failed (" + std::to_string(rc) + "): " + read(folder + "/run.log");
			return false;
		}
		std::ofstream conf(data + "/postgresql.conf", std::ios::app);
		conf << "\nlisten_addresses = ''\n"
		     << "unix_socket_directories = '" << folder << "'\n"
		     << "port = " << port << "\n"
		     << "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n";
		return true;
	}

	// Runs the program with its arguments (as postgres when root), output to
	// run.log in the folder; the exit status, or -1.
	int run(std::vector<std::string> args)
	{
		if (geteuid() == 0)
			args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
		std::vector<char*> argv;
		for (auto& a : args)
			argv.push_back(a.data());
		argv.push_back(nullptr);
		posix_spawn_file_actions_t fa;
		posix_spawn_file_actions_init(&fa);
		std::string log = folder + "/run.log";
		posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
		posix_spawn_file_actions_adddup2(&fa, 1, 2);
		// The server must not inherit the test's own working folder rights.
		posix_spawn_file_actions_addchdir_np(&fa, "/");
		pid_t pid = 0;
		int err = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
		posix_spawn_file_actions_destroy(&fa);
		if (err != 0)
			return -1;
		int status = 0;
		if (waitpid(pid, &status, 0) != pid)
			return -1;
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}

	static std::string read(const std::string& path)
	{
		std::ifstream in(path);
		std::stringstream ss;
		ss << in.rdbuf();
		return ss.str();
	}
};

}  // namespace dbtest
