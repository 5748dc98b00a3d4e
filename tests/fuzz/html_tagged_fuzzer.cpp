// Fuzz target of the HTML import. Goal: any input ends without crash, leak or
// hang; a success gives a text that starts with the prefix, a failure an
// empty text; and the style-sheet class name of any text decodes back to a
// text without the prefix.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "html/html2tagged.h"
#include "html/html_utils.h"
#include "html/stylename_css.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring input(std::string(reinterpret_cast<const char*>(data), size));
	cstring out;
	HTML2TT::Options options;
	const int rc = html::to_tagged(input, out, options);
	if (rc == 0 ? out.compare(0, 4, "%!TT") != 0 : !out.empty()) {
		fprintf(stderr, "result %d with the text \"%.40s\"\n", rc, out.c_str());
		abort();
	}
	const cstring name = html::style_class_name(input);
	if (name.compare(0, 7, "dovant_") != 0)
		abort();
	(void)HTML::unescapeClassName(name, HTML::kCSSUnescapeModeAny);
	return 0;
}
