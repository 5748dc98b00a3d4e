// Replays a fuzz corpus without the fuzzer: every regular file of the folders
// given on the command line goes to LLVMFuzzerTestOneInput once. Linked with
// a fuzz target into an ordinary program, so the corpus (and every crash
// kept in it) runs in the normal and the sanitizer builds.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
	namespace fs = std::filesystem;
	long count = 0;
	for (int i = 1; i < argc; ++i) {
		std::error_code ec;
		fs::directory_iterator it(argv[i], ec);
		if (ec) {
			fprintf(stderr, "cannot list %s: %s\n", argv[i], ec.message().c_str());
			return 2;
		}
		std::vector<fs::path> files;
		for (const fs::directory_entry& e : it) {
			if (e.is_regular_file())
				files.push_back(e.path());
		}
		std::sort(files.begin(), files.end());
		for (const fs::path& p : files) {
			std::ifstream in(p, std::ios::binary);
			std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
			LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
			++count;
		}
	}
	printf("%ld inputs replayed\n", count);
	return count > 0 ? 0 : 1;
}
