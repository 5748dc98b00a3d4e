// The PostScript barcode encoder library, embedded whole at build time from
// the installed resource file named in vomra_bwipp.h (see CMakeLists.txt).

#include "edit/barcode.h"

#include "vomra_bwipp.h"

// The file's bytes between two hidden symbols, then a terminating zero byte.
__asm__(".pushsection .rodata\n"
		".balign 16\n"
		".globl vomra_bwipp_bytes\n"
		".hidden vomra_bwipp_bytes\n"
		".globl vomra_bwipp_bytes_end\n"
		".hidden vomra_bwipp_bytes_end\n"
		"vomra_bwipp_bytes:\n"
#if VOMRA_BWIPP_HAVE
		".incbin \"" VOMRA_BWIPP_RESOURCE "\"\n"
#endif
		"vomra_bwipp_bytes_end:\n"
		".byte 0\n"
		".popsection\n");

extern "C" const char vomra_bwipp_bytes[];
extern "C" const char vomra_bwipp_bytes_end[];

namespace image {

std::string_view barcode_resource_file()
{
	return std::string_view(vomra_bwipp_bytes, static_cast<size_t>(vomra_bwipp_bytes_end - vomra_bwipp_bytes));
}

}  // namespace image
