#include "script/runtime/stringlists.h"

#include <clocale>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "script/interpreter/scriptspace.h"
#include "script/runtime/intlists.h"
#include "script/runtime/listrows.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "script/runtime/valuexml.h"
#include "sdk/resultcodes.h"

namespace {

std::wstring wide(const cstring& s)
{
	std::wstring w;
	for (unsigned long c : cstring::toUnicode(s))
		w.push_back(static_cast<wchar_t>(c));
	return w;
}

// The sort order of two texts under the collation in force: below 0 when a
// goes first.
int collate(const cstring& a, const cstring& b, bool insensitive)
{
	if (!insensitive)
		return wcscoll(wide(a).c_str(), wide(b).c_str());
	const int r = wcscoll(wide(a.tolower()).c_str(), wide(b.tolower()).c_str());
	// Texts that differ only in case: the lower-case form first.
	return r != 0 ? r : -wcscoll(wide(a).c_str(), wide(b).c_str());
}

// The entries of a list in order (pointers; the list keeps owning them).
template <class T, class L>
std::vector<T*> entries_of(L& l)
{
	std::vector<T*> v;
	clist_iterator<T> it(&l);
	for (T* p = it.first(); p; p = it.next())
		v.push_back(p);
	return v;
}

std::vector<cstring*> strings_of(StringList& l) { return entries_of<cstring>(l); }
std::vector<KeyValue*> pairs_of(KeyValues& l) { return entries_of<KeyValue>(l); }

KeyValue* find_pair(KeyValues& set, const cstring& key)
{
	for (KeyValue* p : pairs_of(set))
		if (p->key == key)
			return p;
	return nullptr;
}

}  // namespace

bool StringListCl::erase(SInt32 pos)
{
	cstring* s = remove(pos);
	if (!s)
		return false;
	script::process_space().end_object(script::kListText, s);
	delete s;
	return true;
}

void StringListCl::clear_strings()
{
	for (cstring* s : strings_of(*this))
		script::process_space().end_object(script::kListText, s);
	clear(true);
}

void StringListCl::sort(int direction, bool insensitive, const cstring& locale)
{
	// The collation is set once for the whole sort (and restored after): the
	// same order as setting it for each comparison.
	std::string saved;
	if (!locale.empty()) {
		if (const char* cur = setlocale(LC_COLLATE, nullptr))
			saved = cur;
		if (!setlocale(LC_COLLATE, locale.c_str()))
			saved.clear();
	}
	fItems.sort([&](void* a, void* b) {
		const int r = collate(*static_cast<cstring*>(a), *static_cast<cstring*>(b), insensitive);
		return direction == 0 ? r < 0 : r > 0;
	});
	if (!saved.empty())
		setlocale(LC_COLLATE, saved.c_str());
	++fChanges;
}

namespace scstringlist {

StringListCl* new_(SInt64 classid, SInt64 target) { return classid == 0 ? new StringListCl(0, target) : nullptr; }

void delete_(StringListCl* li) { delete li; }

SInt32 get_pos(StringListCl* li, const cstring* value, bool setPos)
{
	if (!li || !value)
		return -1;
	const std::vector<cstring*> v = strings_of(*li);
	for (size_t i = 0; i < v.size(); ++i)
		if (*v[i] == *value) {
			if (setPos)
				li->get_object(static_cast<SInt32>(i), true);
			return static_cast<SInt32>(i);
		}
	return -1;
}

cstring gettext(StringListCl* li, SInt64 index, const cstring& attribute)
{
	if (!li || (attribute.empty() && li->classid != 0))
		return cstring();
	if (li->classid != 0 && li->classid <= 9)
		return cstring();  // panel classes: no panels here
	if (index < 0 || index >= li->length())
		return cstring();
	const cstring* s = li->get_object(static_cast<SInt32>(index), false);
	return s ? *s : cstring();
}

cstring stringlist_to_xml(StringListCl* li, const cstring& rootElementName, const cstring& typeName)
{
	const std::vector<cstring*> v = strings_of(*li);
	return valuexml::write_collection(rootElementName, typeName, static_cast<long>(v.size()),
		[&](long i) { return valuexml::cstring_to_node(*v[static_cast<size_t>(i)], "item", true); });
}

StringListCl* stringlist_from_xml(const cstring& xml)
{
	StringListCl* li = new StringListCl(0, 0);
	valuexml::read_items(xml, "item",
		[&](XMLNode* item) { li->insert(new cstring(valuexml::cstring_from_node(item)), kNoPosition); });
	return li;
}

KeyValues* keyvalues_from_xml(const cstring& xml)
{
	KeyValues* set = new KeyValues;
	valuexml::read_items(xml, "keyvalue",
		[&](XMLNode* item) { set->insert(new KeyValue(valuexml::keyvalue_from_node(item)), kNoPosition); });
	return set;
}

cstring keyvalues_to_xml(KeyValues* list, const cstring& rootElementName, const cstring& typeName)
{
	const std::vector<KeyValue*> v = pairs_of(*list);
	return valuexml::write_collection(rootElementName, typeName, static_cast<long>(v.size()),
		[&](long i) { return valuexml::keyvalue_to_node(*v[static_cast<size_t>(i)], "keyvalue", true); });
}

void delete_keyvalues(KeyValues* set)
{
	if (!set)
		return;
	set->clear(true);
	delete set;
}

}  // namespace scstringlist

// ---------------------------------------------------------------- script functions

namespace script {

namespace {

KeyValues* set_arg(callargs& a, int i = 0) { return a.object<KeyValues>(i, kKeyValues); }

int64_t register_list(cinterpreter& ip, StringListCl* li) { return li ? ip.alloc(kCLStringList, li) : 0; }
int64_t register_set(cinterpreter& ip, KeyValues* set)
{
	return ip.alloc(kKeyValues, set, [](void* p) { scstringlist::delete_keyvalues(static_cast<KeyValues*>(p)); });
}

// The text of a string of the list: a view of the string itself, so that
// every answer stays what the list holds (and a string the list deletes
// takes its view with it). A list the run does not know answers a copy.
int64_t text_result(cinterpreter& ip, callargs& a, StringListCl* l, cstring* s)
{
	if (!s)
		return 0;
	const int64_t list = ip.handle_of(kCLStringList, l);
	const int64_t h = list ? ip.space().track_inside(list, kListText, s) : 0;
	return h ? ip.space().object_view(h, s) : ip.own_result(a, *s);
}

struct stringlist_traits {
	using list = StringListCl;
	static constexpr alloc_type kind = kCLStringList;
	static constexpr int64_t kBadList = kParameterMissingErr;
	static constexpr uint8_t kStepType = string_, kRemoveType = int_;
	static constexpr int64_t none() { return 0; }
	static int64_t answer(cinterpreter& ip, callargs& a, StringListCl& l, cstring* s) { return text_result(ip, a, &l, s); }
	static void on_release(cinterpreter&, callargs&, StringListCl&) {}
	static void empty(cinterpreter&, callargs&, StringListCl& l) { l.clear_strings(); }
	static void sort(callargs& a, StringListCl& l)
	{
		l.sort(static_cast<int>(a.integer(1) != 0), a.integer(2) != 0, cstring(a.str(3)));
	}
	static int64_t remove_at(cinterpreter&, StringListCl& l, SInt32 pos) { return l.erase(pos) ? 1 : 0; }
	// Pointers into the source; add copies them (a list may be added to itself).
	static std::vector<cstring*> values(StringListCl& l) { return strings_of(l); }
	static void add(StringListCl& l, const cstring* s) { l.insert(new cstring(*s), kNoPosition); }
	static void give_up(cinterpreter&, StringListCl& l) { l.clear_strings(); }
	static cstring to_xml(StringListCl& l, callargs& a)
	{
		return scstringlist::stringlist_to_xml(&l, a.str(1, "strings"), a.str(2, "cscript-strings"));
	}
	static StringListCl* from_xml(const cstring& xml, callargs&) { return scstringlist::stringlist_from_xml(xml); }
	static int64_t xml_result(cinterpreter& ip, callargs& a, const cstring& xml) { return ip.own_result(a, xml); }
};

using stringrows = listrows<stringlist_traits>;

int64_t SC_strlist_new(cinterpreter& ip, callargs& a)
{
	SInt64 target = a.integer(1);
	if (target < 0 || target > 2)
		target = 0;
	return register_list(ip, scstringlist::new_(a.integer(0), target));
}

// Row fields of get, get_pos, insert, remove: 2 arguments, the answer for
// no list for fewer.
int64_t SC_strlist_get(cinterpreter& ip, callargs& a)
{
	StringListCl* l = stringrows::arg(a);
	if (!l)
		return 0;
	const int64_t i = a.integer(1);
	if (i < 0 || i >= l->length())
		return 0;
	if (a.integer(2))
		l->first();
	return text_result(ip, a, l, l->get_object(static_cast<SInt32>(i), a.integer(2) != 0));
}

int64_t SC_strlist_get_pos(cinterpreter&, callargs& a)
{
	StringListCl* l = stringrows::arg(a);
	std::string s;
	if (!l || !a.text(1, s))
		return -1;
	const cstring v(s);
	return scstringlist::get_pos(l, &v, a.integer(2) != 0);
}

int64_t SC_strlist_insert(cinterpreter&, callargs& a)
{
	StringListCl* l = stringrows::arg(a);
	std::string s;
	if (!l || !a.text(1, s))
		return 0;
	const int64_t pos = a.integer(2, -1);
	l->insert(new cstring(s), pos < 0 || pos >= l->length() ? kNoPosition : static_cast<SInt32>(pos));
	return 1;
}

int64_t SC_strlist_remove(cinterpreter&, callargs& a)
{
	StringListCl* l = stringrows::arg(a);
	std::string s;
	if (!l || !a.text(1, s))
		return 0;
	const cstring v(s);
	return l->erase(scstringlist::get_pos(l, &v, false)) ? 1 : 0;
}

int64_t SC_strlist_classid(cinterpreter&, callargs& a)
{
	StringListCl* l = stringrows::arg(a);
	return l ? l->classid : 0;
}

int64_t SC_strlist_complete(cinterpreter&, callargs& a)
{
	StringListCl* l = stringrows::arg(a);
	return l && l->target == 0 ? 1 : 0;
}

// The element text of (list, ix, attr); false for a 0 list. Row fields:
// gettext 4 arguments, getint and getfloat 3, 0 for fewer.
bool text_of(callargs& a, cstring& out)
{
	StringListCl* l = stringrows::arg(a);
	if (!l)
		return false;
	out = scstringlist::gettext(l, a.integer(1), cstring(a.str(2)));
	return true;
}

int64_t SC_strlist_gettext(cinterpreter& ip, callargs& a)
{
	cstring text;
	return text_of(a, text) ? put_text_or_0(ip, a, 3, text) : 0;
}

int64_t SC_strlist_getint(cinterpreter&, callargs& a)
{
	cstring text;
	return text_of(a, text) ? static_cast<SInt64>(text) : 0;
}

int64_t SC_strlist_getfloat(cinterpreter&, callargs& a)
{
	cstring text;
	return callargs::real_result(text_of(a, text) ? static_cast<float>(static_cast<double>(text)) : 0.0f);
}

// ---------------------------------------------------------------- key-value sets

int64_t KV_alloc(cinterpreter& ip, callargs& a)
{
	KeyValues* set = new KeyValues;
	for (int i = 0; i + 1 < a.count(); i += 2)
		set->insert(new KeyValue(cstring(a.str(i)), cstring(a.str(i + 1))), kNoPosition);
	return register_set(ip, set);
}

int64_t KV_release(cinterpreter& ip, callargs& a)
{
	if (KeyValues* s = set_arg(a))
		ip.release(kKeyValues, s, true, false);
	return 0;
}

int64_t KV_put(cinterpreter&, callargs& a)
{
	KeyValues* s = set_arg(a);
	if (!s)
		return kParameterMissingErr;
	const cstring key = cstring(a.str(1));
	if (KeyValue* p = find_pair(*s, key))
		p->value = cstring(a.str(2));
	else
		s->insert(new KeyValue(key, cstring(a.str(2))), kNoPosition);
	return 0;
}

int64_t KV_get(cinterpreter& ip, callargs& a)
{
	KeyValues* s = set_arg(a);
	if (!s)
		return 0;
	const KeyValue* p = find_pair(*s, cstring(a.str(1)));
	return p ? ip.own_result(a, p->value) : 0;
}

int64_t KV_remove(cinterpreter& ip, callargs& a)
{
	KeyValues* s = set_arg(a);
	if (!s)
		return 0;
	KeyValue* p = find_pair(*s, cstring(a.str(1)));
	if (!p)
		return 0;
	s->remove(static_cast<void*>(p));
	const cstring value = p->value;
	delete p;
	return ip.own_result(a, value);
}

int64_t KV_contains(cinterpreter&, callargs& a)
{
	KeyValues* s = set_arg(a);
	return s && find_pair(*s, cstring(a.str(1))) ? 1 : 0;
}

int64_t KV_clear(cinterpreter&, callargs& a)
{
	if (KeyValues* s = set_arg(a))
		s->clear(true);
	return 0;
}

int64_t KV_length(cinterpreter&, callargs& a)
{
	KeyValues* s = set_arg(a);
	return s ? s->length() : 0;
}

int64_t KV_to_xml(cinterpreter& ip, callargs& a)
{
	KeyValues* s = set_arg(a);
	if (!s)
		return 0;
	return ip.own_result(a, scstringlist::keyvalues_to_xml(s, a.str(1, "keyvalues"), a.str(2, "cscript-keyvalues")));
}

int64_t KV_from_xml(cinterpreter& ip, callargs& a)
{
	std::string xml;
	if (!a.text(0, xml))
		return 0;
	return register_set(ip, scstringlist::keyvalues_from_xml(cstring(xml)));
}

int64_t KV_add_all(cinterpreter&, callargs& a)
{
	KeyValues* t = set_arg(a, 0);
	KeyValues* s = set_arg(a, 1);
	if (!t || !s)
		return kParameterMissingErr;
	for (KeyValue* p : pairs_of(*s))
		t->insert(new KeyValue(*p), kNoPosition);
	if (a.integer(2) && s != t)
		s->clear(true);
	return 0;
}

template <bool keys>
int64_t KV_get_texts(cinterpreter& ip, callargs& a)
{
	KeyValues* s = set_arg(a);
	if (!s)
		return 0;
	StringListCl* l = new StringListCl(0, 0);
	for (KeyValue* p : pairs_of(*s))
		l->insert(new cstring(keys ? p->key : p->value), kNoPosition);
	return register_list(ip, l);
}

constexpr INTRINSIC kStringListIntrinsics[] = {
#include "builtin_rows_stringlists.inc"
};

// The rows every typed list has, then this module's own.
constexpr auto kStringListTable = join_rows(
	stringrows::rows<"stringlist::", kDeleteRow | kWalkRows | kSortRow | kXmlRows>(),
	row_block(kStringListIntrinsics));

}  // namespace

const rowtable kStringListRows = table_of(kStringListTable);

}  // namespace script
