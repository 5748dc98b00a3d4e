// vomra_pdf: renders vezi layout documents to PDF.
#include <cstdio>
#include <cstring>

#include "vomra_version.h"

int main(int argc, char** argv)
{
	for (int i = 1; i < argc; ++i) {
		if (std::strcmp(argv[i], "--version") != 0) {
			std::fprintf(stderr, "vomra_pdf: this build does not render documents yet\n");
			return 200;
		}
	}
	std::printf("vomra_pdf %s\n", VOMRA_VERSION);
	return 0;
}
