// Fuzz target of the PDF kit's readers of Type 1 metrics files (the
// PostScript name of an AFM or PFM file, for the font resource file). Goal:
// any input ends with a name that is a part of the input (a PFM name at most
// 255 bytes and without NUL) or with none; nothing is thrown, nothing crashes
// or reads past the input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pdfkit/kit_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string text(reinterpret_cast<const char*>(data), size);
	const std::string afm = pdfkit::afm_font_name(text);
	if (!afm.empty() && text.find(afm) == std::string::npos)
		abort();
	const std::string pfm = pdfkit::pfm_font_name(text);
	if (pfm.size() > 255 || pfm.find('\0') != std::string::npos || (!pfm.empty() && text.find(pfm) == std::string::npos))
		abort();
	return 0;
}
