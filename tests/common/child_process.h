#pragma once
// Test helpers that run a check in a forked child process: process-wide
// caches start fresh there, and limits or a lower privilege set in the child
// do not reach the test program.

#include <functional>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testutil {

// Runs body in a child process; true when the child ended normally and body
// returned true.
inline bool in_child(const std::function<bool()>& body)
{
	pid_t pid = ::fork();
	if (pid < 0)
		return false;
	if (pid == 0)
		::_exit(body() ? 0 : 1);
	int status = 0;
	if (::waitpid(pid, &status, 0) != pid)
		return false;
	return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The user id and group id of the unprivileged user ("nobody").
constexpr uid_t kUnprivileged = 65534;

// Runs body in a child process that file permissions apply to: as root the
// child first becomes the unprivileged user, so a test of an unreadable or
// unwritable file also runs where the tests run as root (CI). Every folder on
// the way to the files the body touches must be searchable by that user.
inline bool as_unprivileged(const std::function<bool()>& body)
{
	return in_child([&] {
		if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivileged) != 0 ||
		                         ::setuid(kUnprivileged) != 0))
			return false;
		return body();
	});
}

// Runs a program with an argv (no shell) and gives what it wrote to its
// standard output; its exit status goes to *status when given (-1 when it did
// not end normally).
inline std::string run_output(std::vector<std::string> argv, int* status = nullptr)
{
	if (status)
		*status = -1;
	int fd[2];
	if (::pipe(fd) != 0)
		return "";
	pid_t pid = ::fork();
	if (pid == 0) {
		::dup2(fd[1], 1);
		::close(fd[0]);
		std::vector<char*> a;
		for (std::string& s : argv)
			a.push_back(s.data());
		a.push_back(nullptr);
		::execvp(a[0], a.data());
		::_exit(127);
	}
	::close(fd[1]);
	std::string out;
	char buf[4096];
	for (ssize_t n; (n = ::read(fd[0], buf, sizeof buf)) > 0;)
		out.append(buf, static_cast<size_t>(n));
	::close(fd[0]);
	int st = 0;
	if (pid > 0 && ::waitpid(pid, &st, 0) == pid && WIFEXITED(st) && status)
		*status = WEXITSTATUS(st);
	return out;
}

} // namespace testutil
