// Fuzz target of the page element and page template tag strings and of the
// elements text of a page-template row: any text read into both records and
// parsed as elements text. Nothing crashes, leaks or hangs, and once a
// written text has been read and written again, the records keep what they
// hold.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/pagetemplates.h"

namespace {

template <typename Record>
void round_trip(const cstring& text, const char* what)
{
	Record gen[3];
	gen[0].ReadFromString(text);
	gen[1].ReadFromString(gen[0].WriteToString());
	gen[2].ReadFromString(gen[1].WriteToString());
	const std::string a(gen[1].WriteToString()), b(gen[2].WriteToString());
	if (a != b) {
		std::fprintf(stderr, "%s written:\n%s\nread and written again:\n%s\n", what, a.c_str(), b.c_str());
		abort();
	}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring text(std::string(reinterpret_cast<const char*>(data), size));
	round_trip<PageTemplatesTagData>(text, "element");
	round_trip<PageTemplatesPageData>(text, "template");
	PageTemplatesPageData row(idtype(5, 0, 0, ""), "T", "", 1, idtype(), idtype(), 1, 0, 1, 0, "", text);
	const int32 n = row.CountElements();
	row.LoadElements();
	cstring value;
	row.GetElementInfoByIndex(0, "Name", value);
	if (row.GetElementByIndex(0) && n == 0) {
		std::fprintf(stderr, "elements loaded, none counted\n");
		abort();
	}
	return 0;
}
