#pragma once
// The frame every kit benchmark runs in and the closing line it prints: pages
// and lines made, the time since start, the size of the written file and the
// peak resident memory.
#include "pdfkit/pdf_api.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

inline void print_bench_report(int pages, long lines, std::chrono::steady_clock::time_point start,
	const std::string& out)
{
	const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	struct stat st {};
	stat(out.c_str(), &st);
	struct rusage ru {};
	getrusage(RUSAGE_SELF, &ru);
	std::printf("%d pages, %ld lines in %.2f s: %.1f pages/s, %.0f lines/s; file %.1f MB; peak RSS %.1f MB\n", pages,
		lines, secs, pages / secs, lines / secs, st.st_size / 1048576.0, ru.ru_maxrss / 1024.0);
}

// Runs body(p) on a fresh kit object and deletes it; answers 0, or 1 after
// printing the kit error that ended the run.
template <typename F>
int run_kit(F&& body)
{
	PDF* p = PDF_new();
	int rc = 0;
	try {
		body(p);
	} catch (const pdfkit::error& e) {
		std::fprintf(stderr, "kit error %d in %s: %s\n", e.errnum(), e.apiname(), e.what());
		rc = 1;
	}
	PDF_delete(p);
	return rc;
}

// Runs body(p) on a new kit object; body writes the document to out and
// answers the number of lines (or shapes) made. Prints a kit error or the
// report; answers the exit code.
template <typename Body>
int run_kit_bench(int pages, const std::string& out, Body body)
{
	auto start = std::chrono::steady_clock::now();
	long lines = 0;
	if (run_kit([&](PDF* p) { lines = body(p); }) != 0)
		return 1;
	print_bench_report(pages, lines, start, out);
	return 0;
}
