#include "script/runtime/statement1.h"

#include <cstring>

#include "base/csystem.h"
#include "db/keyhandler.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "text/ctextmodel.h"

namespace {

// The range keywords with a text value and the form the story gives for
// them. Forms the story cannot produce yet read the plain text.
struct range_keyword {
	const char* name;
	ctextmodel::TextFormat form;
};

const range_keyword kRangeKeywords[] = {
	{"text", ctextmodel::kPlain},
	{"textplus", ctextmodel::kPlain},
	{"unitext", ctextmodel::kPlain},
	{"unitextplus", ctextmodel::kPlain},
	{"xunitext", ctextmodel::kPlain},
	{"xunitextplus", ctextmodel::kPlain},
	{"xmlunitext", ctextmodel::kPlain},
	{"xmlunitextplus", ctextmodel::kPlain},
	{"taggedtext", ctextmodel::kTaggedText},
	{"tttext", ctextmodel::kPlain},
	{"qztext", ctextmodel::kPlain},
	{"rtftext", ctextmodel::kPlain},
	{"text_notypografics", ctextmodel::kPlain},
	{"textplus_notypografics", ctextmodel::kPlain},
};

}  // namespace

statement1::statement1(const cstring& command, cxmls* treebuffer, cxmlindex* xmlindex, cxmlentities* entities,
	cxmldatafiles*)
	: statement(0, define_type_str, command, treebuffer, xmlindex, entities)
{
}

statement1::statement1(SInt32 id, define_type type, const cstring& command, cxmls* treebuffer,
	cxmlindex* xmlindex, cxmlentities* entities)
	: statement(id, type, command, treebuffer, xmlindex, entities)
{
}

statement1::statement1(SInt32 id, const cstring& table, const cstring& attribute, define_type type,
	cxmls* treebuffer, cxmlindex* xmlindex, cxmlentities* entities)
	: statement(id, table, attribute, type, treebuffer, xmlindex, entities)
{
}

void statement1::Init(ctextmodel* tm, SInt32 s, SInt32 l)
{
	fTextModel = tm;
	fStart = s;
	fLen = l;
	fRef = UIDRef();
}

void statement1::Init(const UIDRef& ref)
{
	fTextModel = nullptr;
	fStart = 0;
	fLen = 0;
	fRef = ref;
}

void statement1::reset_locals()
{
	fTextModel = nullptr;
	fStart = 0;
	fLen = 0;
	fRef = UIDRef::gNull;
}

SInt32 statement1::page_number(const UIDRef& frame)
{
	if (frame.fUID == 0)
		return -1;
	InterfacePtr<chierarchy> item(frame, IID_IHIERARCHY);
	cpage* page = item ? item->get_page() : nullptr;
	cdocument* doc = page && page->fUIDRef.fDB ? page->fUIDRef.fDB->get_document() : nullptr;
	const int32 index = doc ? doc->get_page_index(page->fUIDRef.fUID) : -1;
	return index < 0 ? -1 : index + 1;
}

bool statement1::range_text(const cstring& name, cstring& text) const
{
	for (const range_keyword& k : kRangeKeywords) {
		if (std::strcmp(name.c_str(), k.name) == 0) {
			text = fTextModel->get_text(fStart, fLen, k.form);
			return true;
		}
	}
	return false;
}

bool statement1::replace(const cstring& tag, cstring& value)
{
	if (statement::replace(tag, value))
		return true;
	if (fTextModel) {
		cstring name = tag;
		name.replace_all("Unquoted_", "");
		name.replace_all("Content_", "");
		key_handlers kh;
		name = kh.prepare(name);
		if (std::strcmp(name.c_str(), "textlen") == 0) {
			value = cstring(nullptr, "%ld", static_cast<long>(fLen));
			return true;
		}
		cstring text;
		if (range_text(name, text)) {
			kh.apply(text, nullptr);
			value = text.replace_tag(tag);
			return true;
		}
	}
	if (fRef.fUID != 0 && std::strcmp(tag.c_str(), "page") == 0) {
		value = cstring(nullptr, "%ld", static_cast<long>(page_number(fRef)));
		return true;
	}
	if (std::strcmp(tag.c_str(), "random") == 0) {
		value = cstring(nullptr, "%d", static_cast<int>(csystem::random(255)));
		return true;
	}
	// The key-value service does not know the keyword (it is not built yet).
	value = tag;
	return false;
}
