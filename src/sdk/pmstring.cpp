#include "sdk/pmstring.h"

#include <cstdio>
#include <cstring>

#include "base/textconv.h"

const PMString kNullString;

PMString::PMString() = default;

PMString::PMString(const PMString& str) : cstring(static_cast<const cstring&>(str)) {}

PMString::PMString(const cstring& str) : cstring(str) {}

PMString::PMString(const char* str) : cstring(str) {}

PMString::PMString(const char* str, TranslateDuringCall) : cstring(str) {}

PMString& PMString::operator=(const PMString& str)
{
	cstring::operator=(str);
	fTranslated = str.fTranslated;
	fTranslatable = str.fTranslatable;
	return *this;
}

void PMString::SetXString(const UTF16TextChar* x, int32 nDblBytes)
{
	// The 16-bit constructor only reads the units; it takes them unqualified.
	cstring::operator=(cstring(const_cast<UTF16TextChar*>(x), static_cast<SInt32>(nDblBytes)));
	fTranslated = false;
	fTranslatable = false;
}

void PMString::SetTranslated() { fTranslated = true; }

void PMString::SetTranslatable(bool16 flag) { fTranslatable = flag; }

void PMString::AppendNumber(int32 n)
{
	char buf[32];
	std::snprintf(buf, sizeof buf, "%ld", n);
	append(buf);
}

void PMString::ToUpper()
{
	cstring::operator=(upper(-1));
	fTranslated = false;
	fTranslatable = false;
}

void PMString::ToLower()
{
	cstring::operator=(lower(-1));
	fTranslated = false;
	fTranslatable = false;
}

int32 PMString::Length() const { return static_cast<int32>(size()); }

UTF16TextChar PMString::GetWChar(int32 pos) const
{
	if (pos < 0 || static_cast<size_t>(pos) >= size())
		return 0;
	// The text is NUL-terminated (std::string guarantees it), and the decoder
	// stops at the terminator, so a sequence cut by the end reads nothing
	// beyond it.
	unsigned short unit = 0;
	utf8_to_uint16(c_str() + pos, &unit, nullptr);
	return unit;
}

void PMString::AppendW(UTF16TextChar unit)
{
	if (unit == 0)
		return;
	char tagged[16];
	if (unit < 0x80) {
		tagged[0] = static_cast<char>(unit);
		tagged[1] = 0;
	} else {
		std::snprintf(tagged, sizeof tagged, "<0x%.4X>", static_cast<unsigned>(unit));
	}
	append(s_TaggedText2UTF8StrNoConv(tagged));
}

const char* PMString::GrabCString() const { return c_str(); }

// The cstring constructor from the layout-SDK string: the bytes up to the first
// zero byte, with the tag kAscii.
cstring::cstring(const PMString& str) : std::string(str.c_str()) {}
