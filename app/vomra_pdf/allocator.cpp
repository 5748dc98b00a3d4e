// allocator.cpp: how the program's allocator (mimalloc, see CMakeLists.txt)
// takes memory from the system.
//
// With the system's 4 KB pages every page of the memory a run takes faults
// in on its first touch: about 15,000 faults for 1,000 products when the
// figures below were taken (a catalogue then kept its pages until the PDF
// was written, about 500 MB for 10,000 products; it now writes them as the
// build goes on and keeps under 90 MB). mimalloc is asked for 2 MB pages where the system gives
// them (transparent huge pages set to "madvise" or "always"; elsewhere nothing
// changes). Measured in paired runs on two cores: 1,000 products fault 1,900
// times instead of 14,900 and take 5 % less time, 10,000 products 7 % less;
// the 500-page job 4 % less. The price is memory in 2 MB steps: peak RSS
// grows by 3.5 MB (1,000 products), 6 MB (one page), 17 MB (the 500-page job:
// its threads' segments), a fixed amount that does not grow with the
// document. MIMALLOC_LARGE_OS_PAGES in the environment still decides when it
// is set (0 keeps the small pages).
#include <mimalloc.h>

#include <cstring>

namespace {

void ask_for_large_pages(int, char**, char** envp)
{
	static const char kName[] = "MIMALLOC_LARGE_OS_PAGES=";
	for (char** e = envp; e && *e; ++e)
		if (std::strncmp(*e, kName, sizeof(kName) - 1) == 0)
			return;
	mi_option_enable(mi_option_large_os_pages);
}

}  // namespace

// The setting must come before mimalloc takes its first segment, which the
// start-up of the libraries already does (the C++ library's exception pool):
// the program's pre-initializers run before every library's initializers.
[[gnu::section(".preinit_array"), gnu::used]] static void (*const stAskForLargePages)(
	int, char**, char**) = ask_for_large_pages;
