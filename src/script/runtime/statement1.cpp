/*
 * Turns the tags of a statement into values taken from a text range or a frame, and keeps
 * statements in a list ordered by id. One of the two Init calls sets the range or the frame that
 * the tags are then read from. Replacing yields a tag's value as text, while binding streams it
 * into a query or an XML tree. Both ask the base class first, then try the range keywords and the
 * page number, and turn to the key_value hook last. A tag that none of them knows is answered with
 * false.
 */
#include "script/runtime/statement1.h"

#include <cstdlib>
#include <cstring>

#include "base/csystem.h"
#include "base/textconverter.h"
#include "db/keyhandler.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "script/interpreter/scripthooks.h"
#include "text/ctextmodel.h"
#include "xmldb/cxmltree.h"

namespace statement1_detail {
// The escaping a range keyword asks for.
enum conversion : int { kConvertNone, kConvertUnistr, kConvertUnistr2, kConvertUnistr3 };
}  // namespace statement1_detail

// The range keywords with a text value: the export form of the story
// (0 plain, 1 tagged; the others are forms the story does not produce) and
// the conversion.
struct statement1::range_keyword {
	const char* name;
	int form;
	statement1_detail::conversion conversion;
};

namespace statement1_detail {

constexpr int kFormPlain = 0;
constexpr int kFormTagged = 1;

// Changes text in place; kConvertNone leaves it as it is.
void convert_text(conversion conv, cstring& text)
{
	textconverter tc;
	switch (conv) {
	case kConvertUnistr:
		tc.to_unistr(text);
		break;
	case kConvertUnistr2:
		tc.to_unistr2(text);
		break;
	case kConvertUnistr3:
		tc.to_unistr3(text);
		break;
	case kConvertNone:
		break;
	}
}

// Compares the whole word and its case, so "text" does not match "textplus" and the order of the
// keyword table does not matter.
bool is(const cstring& s, const char* word)
{
	return std::strcmp(s.c_str(), word) == 0;
}

cstring doubled_quotes(cstring value)
{
	value.replace_all("'", "''");
	return value;
}

// The keyword as the range rules compare it: the prefixes taken off, the key
// functions behind the first word moved into kh.
cstring prepared(const cstring& tag, key_handlers& kh)
{
	cstring name = tag;
	name.replace_all("Unquoted_", "");
	name.replace_all("Content_", "");
	return kh.prepare(name);
}

}  // namespace statement1_detail

using namespace statement1_detail;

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

// Range and frame exclude each other: each Init clears what the other one sets, so a reused
// statement cannot answer from its previous target.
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

// The page number counted from 1: index 0 gives 1. A null frame, or a missing item, page, database
// or document on the way, gives -1.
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

// The answer points into a static table, so it stays valid and is not freed; null means that name
// is no range keyword.
const statement1::range_keyword* statement1::find_range_keyword(const cstring& name)
{
	static const range_keyword kTable[] = {
		{"text", kFormPlain, kConvertNone},
		{"textplus", 19, kConvertNone},
		{"unitext", kFormPlain, kConvertUnistr},
		{"unitextplus", 19, kConvertUnistr},
		{"xunitext", kFormPlain, kConvertUnistr2},
		{"xunitextplus", 19, kConvertUnistr2},
		{"xmlunitext", kFormPlain, kConvertUnistr3},
		{"xmlunitextplus", 19, kConvertUnistr3},
		{"taggedtext", kFormTagged, kConvertNone},
		{"tttext", 2, kConvertNone},
		{"qztext", 3, kConvertNone},
		{"rtftext", 14, kConvertNone},
		{"text_notypografics", 10, kConvertNone},
		{"textplus_notypografics", 23, kConvertNone},
	};
	for (const range_keyword& k : kTable) {
		if (is(name, k.name))
			return &k;
	}
	return nullptr;
}

// Needs fTextModel, which the callers check first. Forms other than plain and tagged give an empty
// text, yet their keyword still counts as known: "rtftext" resolves to "" and never reaches the
// hook.
cstring statement1::range_text(const range_keyword& k) const
{
	if (k.form == kFormPlain)
		return fTextModel->get_text(fStart, fLen, ctextmodel::kPlain);
	if (k.form == kFormTagged)
		return fTextModel->get_text(fStart, fLen, ctextmodel::kTaggedText);
	return cstring();
}

// The type is preset to text, so a hook that leaves it alone yields a text value. Without an
// installed hook the key is simply unknown.
bool statement1::key_value(const cstring& key, cstring& value, bind_data_type& type) const
{
	auto lookup = script::get_hooks().key_value;
	type = bind_type_cstr;
	return lookup && lookup(fTextModel, fStart, fLen, fRef, key, value, type);
}

// On failure value holds the tag itself, so the caller gets the unresolved name back along with
// false.
bool statement1::replace(const cstring& tag, cstring& value)
{
	if (statement::replace(tag, value))
		return true;
	if (fTextModel) {
		key_handlers kh;
		const cstring name = prepared(tag, kh);
		if (is(name, "textlen")) {
			value = cstring(nullptr, "%ld", static_cast<long>(fLen));
			return true;
		}
		if (const range_keyword* k = find_range_keyword(name)) {
			cstring text = range_text(*k);
			convert_text(k->conversion, text);
			kh.apply(text, nullptr);
			// replace_tag gets the tag as written, because name has already lost its prefixes and
			// key functions.
			value = text.replace_tag(tag);
			return true;
		}
	}
	// fRef is set only by the frame Init, so a range statement passes "page" on to the hook. A
	// frame without a page gives the text "-1" and still answers true.
	if (fRef.fUID != 0 && is(tag, "page")) {
		value = cstring(nullptr, "%ld", static_cast<long>(page_number(fRef)));
		return true;
	}
	if (is(tag, "random")) {
		value = cstring(nullptr, "%d", static_cast<int>(csystem::random(255)));
		return true;
	}
	cstring found;
	bind_data_type type = bind_type_cstr;
	if (!key_value(tag, found, type)) {
		value = tag;
		return false;
	}
	value = type == bind_type_cstr ? found.replace_tag(tag) : found;
	return true;
}

// name is what the range keywords are compared with, written is the tag as it stood; the tree
// caller passes the same text for both and no key functions. Here the key functions run first,
// then the quote doubling, then the conversion, so the conversion sees the doubled text.
template <class Target>
bool statement1::bind_value(const cstring& written, const cstring& name, key_handlers* kh, Target& target,
	bool doubleRangeText, bool doubleKeyValue)
{
	if (fTextModel) {
		if (is(name, "textlen")) {
			target << static_cast<SInt32>(fLen);
			return true;
		}
		if (const range_keyword* k = find_range_keyword(name)) {
			cstring text = range_text(*k);
			if (kh)
				kh->apply(text, nullptr);
			if (doubleRangeText)
				text = doubled_quotes(text);
			convert_text(k->conversion, text);
			target << text;
			return true;
		}
	}
	if (fRef.fUID != 0 && is(written, "page")) {
		target << static_cast<SInt32>(page_number(fRef));
		return true;
	}
	cstring found;
	bind_data_type type = bind_type_cstr;
	if (!key_value(fTextModel ? name : written, found, type))
		return false;
	// Numbers arrive from the hook as text and are parsed up to the first character that does not
	// fit: "12ab" binds 12, and a text without leading digits binds 0.
	if (type == bind_type_long)
		target << static_cast<SInt32>(std::strtol(found.c_str(), nullptr, 10));
	else if (type == bind_type_double)
		target << std::strtod(found.c_str(), nullptr);
	else
		target << (doubleKeyValue ? doubled_quotes(found) : found);
	return true;
}

bool statement1::bind(const cstring& tag, database::query* q)
{
	if (statement::bind(tag, q))
		return true;
	if (!q)
		return false;
	key_handlers kh;
	const cstring name = fTextModel ? prepared(tag, kh) : tag;
	// A bound value reaches the database as it is: doubling its quotes
	// would store them doubled.
	return bind_value(tag, name, &kh, *q, false, false);
}

// Range text has its quotes doubled for the tree, so it's becomes it''s; values from the hook go
// in undoubled. The tag is not prepared, so a prefixed keyword such as "Content_text" is not
// recognised as a range keyword here.
bool statement1::bind(const cstring& tag, cxmltree* tree)
{
	if (statement::bind(tag, tree))
		return true;
	if (!tree)
		return false;
	return bind_value(tag, tag, nullptr, *tree, true, false);
}

// --- the list ---

statement* statements1::search(SInt32 id)
{
	// Relies on ascending ids and stops at the first one not below id: with 3, 7, 9 a search for 5
	// ends at 7 and answers null.
	clist_iterator<statement> it(this);
	for (statement* s = it.first(); s; s = it.next()) {
		if (s->fID >= id)
			return s->fID == id ? s : nullptr;
	}
	return nullptr;
}

statement* statements1::insert(const datapool& pool, SInt32 id, const cstring& table, const cstring& attribute,
	define_type type, cxmls* treebuffer, cxmlindex* xmlindex, cxmlentities* entities, cxmldatafiles*)
{
	// For a known id the table, attribute and type arguments have no effect; the existing
	// statement keeps its own.
	statement* stmt = search(id);
	if (!stmt) {
		// The count of lower ids is the insert position, which keeps the order search depends on:
		// 5 into 3, 7, 9 gets position 1.
		SInt32 pos = 0;
		clist_iterator<statement> it(this);
		for (statement* s = it.first(); s; s = it.next()) {
			if (s->fID <= id)
				pos++;
		}
		stmt = new statement1(id, table, attribute, type, treebuffer, xmlindex, entities);
		statementlist::insert(stmt, pos);
	}
	// A known id is read again (the data pool may hold a new text), but for
	// a folder's script file that has not changed since it was read.
	if (stmt->stored_text_changed(pool))
		stmt->fAutoLoadDone = false;
	stmt->load_command(pool);
	return stmt;
}

// An unknown id is ignored. The command is set before query_type runs, and that call uses the
// current data pool.
void statements1::update(SInt32 id, const cstring& cmd)
{
	statement* stmt = search(id);
	if (!stmt)
		return;
	stmt->fCommand = cmd;
	stmt->query_type(datapool::current());
}
