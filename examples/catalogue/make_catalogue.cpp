// Writes the product catalogue of examples/catalogue/catalogue.h:
//
//   make_catalogue pages output.vezi [image folder] [--text text file]
//
// Without an image folder the pictures are found from a document in
// examples/ (examples/catalogue/images). With --text the words of each page
// go to the text file, pages separated by form feeds (as pdftotext does).
// The document is written to a temporary file beside it and renamed.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "catalogue.h"

int main(int argc, char** argv)
{
	if (argc < 3) {
		std::fprintf(stderr, "usage: %s pages output.vezi [image folder] [--text file]\n", argv[0]);
		return 2;
	}
	const int pages = std::atoi(argv[1]);
	const std::string out = argv[2];
	std::string images, text;
	for (int i = 3; i < argc; ++i) {
		if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc)
			text = argv[++i];
		else
			images = argv[i];
	}
	if (pages < 1) {
		std::fprintf(stderr, "%s: pages must be 1 or more\n", argv[0]);
		return 2;
	}
	const std::string tmp = out + ".tmp";
	{
		std::ofstream f(tmp, std::ios::binary);
		catalogue::write_vezi(f, pages, images);
		f.close();
		if (!f || std::rename(tmp.c_str(), out.c_str()) != 0) {
			std::remove(tmp.c_str());
			std::fprintf(stderr, "%s: cannot write %s\n", argv[0], out.c_str());
			return 1;
		}
	}
	if (!text.empty()) {
		std::ofstream f(text, std::ios::binary);
		for (int i = 0; i < pages; ++i)
			f << catalogue::page_text(i) << '\f';
		if (!f) {
			std::fprintf(stderr, "%s: cannot write %s\n", argv[0], text.c_str());
			return 1;
		}
	}
	return 0;
}
