#pragma once
// Test helper: a loopback server run as a child process for the lifetime of
// one object, so that it stops on every path out of a test, also when an
// assertion returns early. The child reads nothing and writes to a log file
// (or /dev/null), never to the test runner's pipe, and ends with the test
// program should that die first. Readiness is the server's own signal, a
// port file it writes once its socket listens, waited for long enough for a
// loaded machine.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testutil {

// The system's python3 (a shim in PATH may be slow to start, and Debian's
// carries the packaged modules), else the one found in PATH.
inline std::string python()
{
	return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

class server_process {
public:
	// argv[0] is looked up in PATH; the child's output goes to log, or to
	// /dev/null when log is empty. running() tells whether it started.
	explicit server_process(std::vector<std::string> argv, const std::string& log = "")
	{
		std::vector<char*> args;
		for (std::string& a : argv)
			args.push_back(a.data());
		args.push_back(nullptr);
		const char* out = log.empty() ? "/dev/null" : log.c_str();
		const pid_t parent = ::getpid();
		fPid = ::fork();
		if (fPid == 0) {
			// Only async-signal-safe calls here: the test program may have threads.
			::prctl(PR_SET_PDEATHSIG, SIGTERM);
			if (::getppid() != parent)
				::_exit(127);
			int in = ::open("/dev/null", O_RDONLY);
			int fd = ::open(out, O_WRONLY | O_CREAT | O_APPEND, 0644);
			if (in < 0 || fd < 0 || ::dup2(in, 0) < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0)
				::_exit(127);
			::execvp(args[0], args.data());
			::_exit(127);
		}
		if (fPid < 0)
			fPid = 0;
	}
	~server_process() { stop(); }
	server_process(const server_process&) = delete;
	server_process& operator=(const server_process&) = delete;

	bool running() const { return fPid > 0; }

	// The port the server wrote to portFile, waited for up to `seconds`
	// (polling); 0 when the file did not come or the server ended first.
	int wait_port(const std::string& portFile, int seconds = 30)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
		while (fPid > 0) {
			int port = 0;
			if (std::ifstream(portFile) >> port && port > 0)
				return port;
			int status = 0;
			if (::waitpid(fPid, &status, WNOHANG) == fPid) {
				fPid = 0;
				break;
			}
			if (std::chrono::steady_clock::now() > end)
				break;
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
		return 0;
	}

	// Ends the server (terminated, killed when it does not end within ten
	// seconds) and collects it. Safe to call again.
	void stop()
	{
		if (fPid <= 0)
			return;
		::kill(fPid, SIGTERM);
		int status = 0;
		for (int i = 0; ::waitpid(fPid, &status, WNOHANG) == 0; ++i) {
			if (i == 500)
				::kill(fPid, SIGKILL);
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
		fPid = 0;
	}

private:
	pid_t fPid = 0;
};

}  // namespace testutil
