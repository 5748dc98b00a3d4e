// Fuzz target of the texts of text placeholders: the first byte chooses the
// reader, the rest is its input. 0: a tag text of tagged text (what is
// written reads back and writes the same); 1: a stored function-variable
// text (the same); 2: a tag written as text (ScanTagtext); 3: an outside text
// (plain, tagged or a command list) placed around a placeholder of a story.
// Nothing crashes, leaks or hangs.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "items/placeholdertag.h"
#include "placeholders/datalinktagutils.h"
#include "placeholders/funcvars.h"
#include "placeholders/xltext.h"
#include "text/ctag.h"
#include "text/ctextmodel.h"

namespace {

std::string written(IDataLinkDataTagTextAttr* t)
{
	cstring out;
	DataLinkAttrImportExport(t).GetTagValue(&out, reinterpret_cast<IDataBase*>(1));
	return out;
}

void fail(const char* what, const std::string& a, const std::string& b)
{
	std::fprintf(stderr, "%s:\n%s\nread and written again:\n%s\n", what, a.c_str(), b.c_str());
	abort();
}

void tag_text(const cstring& text)
{
	DataLinkDataTagTextAttr tag(nullptr);
	DataLinkAttrImportExport(&tag).SetTagValue(text, nullptr);
	const std::string once = written(&tag);
	DataLinkDataTagTextAttr back(nullptr);
	DataLinkAttrImportExport(&back).SetTagValue(cstring(once), nullptr);
	if (const std::string again = written(&back); again != once)
		fail("tag text", once, again);
}

void funcvars(const cstring& text)
{
	typedef PlaceHolderFunctionVariableUtils U;
	const cstring once = U::funcVarsToString(U::stringToFuncVars(text), true);
	const cstring again = U::funcVarsToString(U::stringToFuncVars(once), true);
	if (once != again)
		fail("function variables", once, again);
}

void scan(const cstring& text)
{
	DataLinkDataTagTextAttr tag(nullptr);
	int32 p1 = 0, p2 = 0, p3 = 0;
	DataLinkTagUtils::ScanTagtext(&tag, text, p1, p2, p3);
}

void outside_text(const cstring& text)
{
	ctextmodel story(UIDRef(), nullptr, nullptr);
	story.insert_text("%!TT<qz: 7, 1, 0, 0, '', definition 3 1 11 0 0 0 0 0 0 0>x<qz:>", -1, false, nullptr, false,
		cstring(), 1);
	int32 start = -1, len = 0;
	InterfacePtr<IDataLinkDataTagTextAttr> tag = story.find_placeholder(0, start, len, ctextmodel::kForward);
	if (!tag.fData)
		return;
	for (xltext::tagtype t : {xltext::kPrefix, xltext::kPostfix})
		xltext::insert_xl_text(&story, t == xltext::kPrefix ? start : start + len, start, text, t, tag.fData,
			cstring());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	const cstring text(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
	switch (data[0] % 4) {
	case 0: tag_text(text); break;
	case 1: funcvars(text); break;
	case 2: scan(text); break;
	default: outside_text(text); break;
	}
	return 0;
}
