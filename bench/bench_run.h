#pragma once
// Runs a program of the build the way a shell would, without one: argv and a
// small environment (HOME as given, a plain PATH), standard output and error
// into a log file. Answers the seconds it took, or -1 when it could not be
// started or did not end with exit code 0; peakMB (when given) takes the
// larger of itself and the run's peak resident memory; cpuSecs (when given)
// takes the run's processor time (user and system).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// The sizes of a comma-separated list (the fallback list when list is null),
// those above 0.
inline std::vector<int> bench_sizes(const char* list, const char* fallback)
{
	std::vector<int> sizes;
	std::stringstream in(list ? list : fallback);
	for (std::string item; std::getline(in, item, ',');)
		if (std::atoi(item.c_str()) > 0)
			sizes.push_back(std::atoi(item.c_str()));
	return sizes;
}

inline double run_program(const std::string& program, std::vector<std::string> args, const std::string& home,
	const std::string& log, double* peakMB, double* cpuSecs = nullptr)
{
	std::vector<char*> argv;
	std::string programCopy = program;
	argv.push_back(programCopy.data());
	for (std::string& a : args)
		argv.push_back(a.data());
	argv.push_back(nullptr);
	std::vector<std::string> envs = { "HOME=" + home, "PATH=/usr/bin:/bin" };
	std::vector<char*> envp;
	for (std::string& e : envs)
		envp.push_back(e.data());
	envp.push_back(nullptr);
	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	posix_spawn_file_actions_adddup2(&fa, 1, 2);
	const auto start = std::chrono::steady_clock::now();
	pid_t pid = 0;
	const int spawned = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), envp.data());
	posix_spawn_file_actions_destroy(&fa);
	if (spawned != 0)
		return -1;
	int status = 0;
	struct rusage ru {};
	wait4(pid, &status, 0, &ru);
	const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	if (peakMB)
		*peakMB = std::max(*peakMB, ru.ru_maxrss / 1024.0);
	if (cpuSecs)
		*cpuSecs = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
	return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? secs : -1;
}
