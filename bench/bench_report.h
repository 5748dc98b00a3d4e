#pragma once
// The closing line every kit benchmark prints: pages and lines made, the time
// since start, the size of the written file and the peak resident memory.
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
