#pragma once
// Helpers of the drawing tests: one uncompressed 300 x 300 kit page drawn by
// a function, its bytes read back, and counts of operators in them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../pdfkit/kit_test_util.h"
#include "pdfkit/pdf_api.h"

namespace drawtest {

inline std::string slurp(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

// One uncompressed 300 x 300 page drawn by draw; answers the file path.
template <class F>
std::string draw_page(const kittest::tempdir& dir, const std::string& name, F draw)
{
	std::string path = dir.file(name);
	PDF* p = PDF_new();
	PDF_set_option(p, "topdown=true compress=0");
	EXPECT_EQ(PDF_begin_document(p, path.c_str(), 0, ""), 1);
	PDF_begin_page_ext(p, 300, 300, "");
	draw(p);
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);
	return path;
}

// Occurrences of needle in hay that do not overlap.
inline size_t count(const std::string& hay, const std::string& needle)
{
	size_t n = 0;
	for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size()))
		++n;
	return n;
}

}  // namespace drawtest
