// Fuzz target of the text-template converter (XPress tags into tagged text)
// and of the text converters: any input converts, the tagged text begins with
// its mark, and the four escaped notations hold 7-bit bytes only. Nothing
// crashes, reads beyond the text, leaks or hangs.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/textconverter.h"
#include "text/texttempl2zarvel.h"

namespace {

void check_7bit(const std::string& s)
{
	for (unsigned char c : s)
		if (c >= 0x80)
			abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring text(std::string(reinterpret_cast<const char*>(data), size));
	for (bool enclose : { true, false }) {
		cxTexttempl2Zarvel conv(text, enclose);
		const cstring tag = conv.getTag();
		if (tag.size() < 4 || std::memcmp(tag.c_str(), "%!TT", 4) != 0)
			abort();
		if (conv.error_pos() < -1)
			abort();
	}

	textconverter tc;
	void (textconverter::*ops[])(cstring&) = { &textconverter::to_unistr, &textconverter::to_unistr2,
		&textconverter::to_unistr3, &textconverter::to_html };
	for (auto op : ops) {
		cstring s(text);
		(tc.*op)(s);
		check_7bit(s);
	}
	// The shared-buffer forms over a copy of exactly the text's size.
	const size_t n = std::strlen(text.c_str());
	for (bool tagged : { true, false }) {
		char* src = new char[n + 1];
		std::memcpy(src, text.c_str(), n + 1);
		long len = 0;
		const char* out = tagged ? s_UTF8Str2TaggedText7Bit(src, &len, release) : s_UTF8Str2EscapedHex(src, &len, release);
		if (!out || static_cast<size_t>(len) != std::strlen(out))
			abort();
		check_7bit(out);
	}
	return 0;
}
