#include "script/runtime/intlists.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "script/runtime/valueargs.h"
#include "script/runtime/valuexml.h"
#include "xml/xmlnode.h"

// ---------------------------------------------------------------- LongintListCl

void LongintListCl::sort(SInt32 direction)
{
	// std::list::sort is a stable merge sort that relinks the cells, so the
	// cursor stays on its cell.
	if (direction == 0)
		fItems.sort([](void* a, void* b) { return val(a) < val(b); });
	else
		fItems.sort([](void* a, void* b) { return val(b) < val(a); });
	++fChanges;
}

SInt32 LongintListCl::find(SInt64 v, bool setPos)
{
	const SInt32 p = get_pos(v, setPos);
	return p == kNoPosition ? -1 : p;
}

bool LongintListCl::remove_first(SInt64 v)
{
	const SInt32 p = find(v, false);
	if (p < 0)
		return false;
	remove_pos(p);
	return true;
}

// ---------------------------------------------------------------- LongintList64Cl

void LongintList64Cl::insert(SInt64 val, SInt32 pos)
{
	if (pos < 0 || pos >= length())
		fData.push_back(val);
	else
		fData.insert(fData.begin() + pos, val);
}

void LongintList64Cl::clear(bool)
{
	fData.clear();
	fPos = 0;
}

SInt64 LongintList64Cl::current() const { return fPos >= 0 && fPos < length() ? fData[static_cast<size_t>(fPos)] : 0; }

SInt64 LongintList64Cl::first()
{
	fPos = 0;
	return current();
}

SInt64 LongintList64Cl::last()
{
	fPos = fData.empty() ? 0 : length() - 1;
	return current();
}

SInt64 LongintList64Cl::next()
{
	if (fPos < length())
		++fPos;
	return current();
}

SInt64 LongintList64Cl::prev()
{
	if (fPos <= 0)
		return 0;
	--fPos;
	return current();
}

SInt32 LongintList64Cl::get_pos(SInt64 val, bool setPos)
{
	const auto it = std::find(fData.begin(), fData.end(), val);
	if (it == fData.end())
		return -1;
	const SInt32 p = static_cast<SInt32>(it - fData.begin());
	if (setPos)
		fPos = p;
	return p;
}

SInt64 LongintList64Cl::get_object(SInt32 pos, bool setPos)
{
	if (pos < 0 || pos >= length())
		return 0;
	if (setPos)
		fPos = pos;
	return fData[static_cast<size_t>(pos)];
}

SInt64 LongintList64Cl::remove_pos(SInt32 pos)
{
	if (pos < 0 || pos >= length())
		return 0;
	const SInt64 v = fData[static_cast<size_t>(pos)];
	fData.erase(fData.begin() + pos);
	return v;
}

void LongintList64Cl::sort(SInt32 direction)
{
	if (direction == 0)
		std::sort(fData.begin(), fData.end());
	else
		std::sort(fData.begin(), fData.end(), [](SInt64 a, SInt64 b) { return b < a; });
}

bool LongintList64Cl::remove_first(SInt64 v)
{
	const SInt32 p = get_pos(v, false);
	if (p < 0)
		return false;
	remove_pos(p);
	return true;
}

void LongintList64Cl::remove_all(SInt64 v) { fData.erase(std::remove(fData.begin(), fData.end(), v), fData.end()); }

// ---------------------------------------------------------------- sclist

namespace sclist {

namespace {

bool stAutofill = true;
bool stAutomark = false;

// The values of a list in order (a copy, so that a list can be added to
// itself).
std::vector<SInt64> values_of(LongintListCl& l)
{
	// Counted, not ended at a null slot: 0 is a value here.
	std::vector<SInt64> v;
	clist_iterator<void> it(&l);
	const size_t n = static_cast<size_t>(l.length());
	for (size_t i = 0; i < n; ++i)
		v.push_back(LongintList::val(i == 0 ? it.first() : it.next()));
	return v;
}

template <class L>
cstring element_text(L* li, SInt64 index, const cstring& attribute)
{
	if (!li || attribute.empty() || (li->classid >= 1 && li->classid <= 9))
		return cstring();
	if (index < 0 || index >= li->length())
		return cstring();
	char b[32];
	snprintf(b, sizeof b, "%lld", static_cast<long long>(li->get_object(static_cast<SInt32>(index), false)));
	return cstring(b);
}

}  // namespace

bool valid_class(SInt64 classid) { return classid == 0 || (classid >= 1 && classid <= 9) || classid == 125; }

LongintListCl* new_(SInt64 classid, SInt64 target, SInt64 ix)
{
	return valid_class(classid) ? new LongintListCl(classid, target, ix) : nullptr;
}

cstring gettext(LongintListCl* li, SInt64 index, const cstring& attribute) { return element_text(li, index, attribute); }

cstring intlist_to_xml(LongintListCl* li, const cstring& rootElementName, const cstring& typeName, bool asBooleans)
{
	const std::vector<SInt64> v = values_of(*li);
	return valuexml::write_collection(rootElementName, typeName, static_cast<long>(v.size()), [&](long i) {
		const SInt64 x = v[static_cast<size_t>(i)];
		return asBooleans ? valuexml::int_to_boolean_node(x, "item", true) : valuexml::int_to_node(x, "item", true);
	});
}

LongintListCl* intlist_from_xml(const cstring& xml, bool asBooleans)
{
	LongintListCl* li = new LongintListCl(0, 0, 1);
	valuexml::read_items(xml, "item", [&](XMLNode* item) {
		li->insert(asBooleans ? valuexml::int_from_boolean_node(item) : valuexml::int_from_node(item),
			static_cast<SInt32>(kNoPosition));
	});
	return li;
}

bool autofill() { return stAutofill; }

bool change_autofill(bool state)
{
	const bool was = stAutofill;
	stAutofill = state;
	return was;
}

bool get_automark() { return stAutomark; }

}  // namespace sclist

// ---------------------------------------------------------------- script functions

namespace script {

namespace {

using scvalues::integer;
using scvalues::name_arg;

template <class L>
constexpr alloc_type kKind = kCLList;
template <>
constexpr alloc_type kKind<LongintList64Cl> = kCL64List;

template <class L>
L* list_arg(callargs& a, int i = 0)
{
	return static_cast<L*>(a.object(i, kKind<L>));
}

template <class L>
int64_t SC_new(cinterpreter& ip, callargs& a)
{
	const SInt64 classid = integer(a, 0);
	SInt64 target = integer(a, 1);
	if (target < 0 || target > 2)
		target = 0;
	if (!sclist::valid_class(classid))
		return 0;
	return ip.alloc(kKind<L>, new L(classid, target, integer(a, 2, 1)));
}

template <class L>
int64_t SC_release(cinterpreter& ip, callargs& a)
{
	if (L* l = list_arg<L>(a))
		ip.release(kKind<L>, l, true, false);
	return 0;
}

template <class L>
int64_t SC_length(cinterpreter&, callargs& a)
{
	L* l = list_arg<L>(a);
	return l ? l->length() : 0;
}

// The cursor steps: 0 first, 1 next, 2 prev, 3 last.
template <class L, int step>
int64_t SC_step(cinterpreter&, callargs& a)
{
	L* l = list_arg<L>(a);
	if (!l)
		return 0;
	return step == 0 ? l->first() : step == 1 ? l->next() : step == 2 ? l->prev() : l->last();
}

template <class L>
int64_t SC_get(cinterpreter&, callargs& a)
{
	L* l = list_arg<L>(a);
	if (a.count() < 2 || !l)
		return -1;
	// Outside the list: 0; a selecting get then leaves the cursor of an
	// integer list on the first value, that of a 64-bit list where it was.
	const int64_t i = a.value(1);
	const bool outside = i < 0 || i >= l->length();
	return l->get_object(outside ? static_cast<SInt32>(kNoPosition) : static_cast<SInt32>(i), integer(a, 2) != 0);
}

template <class L>
int64_t SC_get_pos(cinterpreter&, callargs& a)
{
	L* l = list_arg<L>(a);
	if (a.count() < 2 || !l)
		return -1;
	return l->find(a.value(1), integer(a, 2) != 0);
}

template <class L>
int64_t SC_append(cinterpreter&, callargs& a)
{
	L* l = list_arg<L>(a);
	if (a.count() < 2 || !l)
		return 0;
	l->insert(a.value(1), static_cast<SInt32>(kNoPosition));
	return 1;
}

template <class L>
int64_t SC_insert(cinterpreter&, callargs& a)
{
	L* l = list_arg<L>(a);
	if (a.count() < 2 || !l)
		return 0;
	const int64_t pos = integer(a, 2, -1);
	l->insert(a.value(1), pos < 0 || pos >= l->length() ? static_cast<SInt32>(kNoPosition) : static_cast<SInt32>(pos));
	return 1;
}

template <class L>
int64_t SC_remove(cinterpreter&, callargs& a)
{
	L* l = list_arg<L>(a);
	if (a.count() < 2 || !l)
		return 0;
	if (integer(a, 2, 1)) {
		l->remove_all(a.value(1));
		return 1;
	}
	return l->remove_first(a.value(1)) ? 1 : 0;
}

template <class L>
int64_t SC_remove_pos(cinterpreter&, callargs& a)
{
	L* l = list_arg<L>(a);
	if (a.count() < 2 || !l || a.value(1) < 0 || a.value(1) >= l->length())
		return 0;
	l->remove_pos(static_cast<SInt32>(a.value(1)));
	return 1;
}

template <class L>
int64_t SC_clear(cinterpreter&, callargs& a)
{
	L* l = list_arg<L>(a);
	if (!l)
		return 0;
	l->clear(false);
	return 1;
}

template <class L>
int64_t SC_classid(cinterpreter&, callargs& a)
{
	L* l = list_arg<L>(a);
	return l ? l->classid : 0;
}

template <class L>
int64_t SC_index(cinterpreter&, callargs& a)
{
	L* l = list_arg<L>(a);
	return l ? l->type : 0;
}

template <class L>
int64_t SC_complete(cinterpreter&, callargs& a)
{
	L* l = list_arg<L>(a);
	return l && l->target == 0 ? 1 : 0;
}

// The element text of arguments (list, index, attribute); false when bad.
template <class L>
bool text_of(callargs& a, int need, cstring& out)
{
	L* l = list_arg<L>(a);
	std::string attr;
	if (a.count() < need || !l || !a.text(2, attr) || attr.empty())
		return false;
	out = sclist::element_text(l, a.value(1), cstring(attr));
	return true;
}

template <class L>
int64_t SC_gettext(cinterpreter& ip, callargs& a)
{
	cstring text;
	if (!text_of<L>(a, 4, text) || a.write_text(3, text) < 0)
		return 0;
	if (a.type(3) == cstring_)
		ip.override_return_type(cstring_);
	return a.value(3);
}

template <class L>
int64_t SC_getint(cinterpreter&, callargs& a)
{
	cstring text;
	return text_of<L>(a, 3, text) ? static_cast<SInt64>(text) : 0;
}

template <class L>
int64_t SC_getfloat(cinterpreter&, callargs& a)
{
	cstring text;
	return scvalues::float_result(text_of<L>(a, 3, text) ? static_cast<float>(static_cast<double>(text)) : 0.0f);
}

template <class L>
int64_t SC_sort(cinterpreter&, callargs& a)
{
	L* l = list_arg<L>(a);
	if (!l)
		return -1;
	l->sort(static_cast<SInt32>(integer(a, 1)));
	return 0;
}

// Group parents of a document: the placeholder tags of this program carry no
// group ids yet, so there is nothing to collect.
int64_t SC_vomragroups(cinterpreter&, callargs&) { return 0; }

int64_t SC_open_tree(cinterpreter&, callargs& a)
{
	if (a.count() < 2)
		return 1115;
	return a.value(0) == 3 ? 0 : 311;
}

int64_t SC_get_autoload(cinterpreter&, callargs& a) { return integer(a, 0, 3) == 3 ? sclist::autofill() : 1; }

int64_t SC_set_autoload(cinterpreter&, callargs& a)
{
	if (integer(a, 0, 3) != 3)
		return 1;
	return sclist::change_autofill(integer(a, 1, 1) != 0) ? 1 : 0;
}

int64_t SC_get_automark(cinterpreter&, callargs& a) { return integer(a, 0, 3) == 3 ? sclist::get_automark() : 1; }

int64_t SC_set_automark(cinterpreter&, callargs&) { return 0; }

scvalues::text_holder stXml;

int64_t SC_to_xml(cinterpreter& ip, callargs& a)
{
	LongintListCl* l = list_arg<LongintListCl>(a);
	if (!l)
		return 0;
	const bool b = integer(a, 3) != 0;
	const cstring xml = sclist::intlist_to_xml(l, name_arg(a, 1, b ? "booleans" : "integers"),
		name_arg(a, 2, b ? "cscript-booleans" : "cscript-integers"), b);
	return scvalues::hold_text(ip, stXml, xml);
}

int64_t SC_from_xml(cinterpreter& ip, callargs& a)
{
	std::string xml;
	if (!a.text(0, xml))
		return 0;
	return ip.alloc(kCLList, sclist::intlist_from_xml(cstring(xml), integer(a, 1) != 0));
}

int64_t SC_add_all(cinterpreter&, callargs& a)
{
	LongintListCl* t = list_arg<LongintListCl>(a, 0);
	LongintListCl* s = list_arg<LongintListCl>(a, 1);
	if (a.count() < 2 || !t || !s)
		return 1115;
	for (SInt64 v : sclist::values_of(*s))
		t->insert(v, static_cast<SInt32>(kNoPosition));
	if (integer(a, 2) && s != t)
		s->clear(false);
	return 0;
}

using L1 = LongintListCl;
using L2 = LongintList64Cl;

const INTRINSIC kRows[] = {
	{"list::new", SC_new<L1>, int_},
	{"list::alloc", SC_new<L1>, int_},
	{"list::delete", SC_release<L1>, int_},
	{"list::release", SC_release<L1>, int_},
	{"list::length", SC_length<L1>, int_},
	{"list::first", SC_step<L1, 0>, int_},
	{"list::next", SC_step<L1, 1>, int_},
	{"list::prev", SC_step<L1, 2>, int_},
	{"list::last", SC_step<L1, 3>, int_},
	{"list::get", SC_get<L1>, int_},
	{"list::get_pos", SC_get_pos<L1>, int_},
	{"list::append", SC_append<L1>, int_},
	{"list::insert", SC_insert<L1>, int_},
	{"list::remove", SC_remove<L1>, int_},
	{"list::remove_pos", SC_remove_pos<L1>, int_},
	{"list::clear", SC_clear<L1>, int_},
	{"list::classid", SC_classid<L1>, int_},
	{"list::index", SC_index<L1>, int_},
	{"list::complete", SC_complete<L1>, int_},
	{"list::gettext", SC_gettext<L1>, string_},
	{"list::getint", SC_getint<L1>, int_},
	{"list::getfloat", SC_getfloat<L1>, float_},
	{"list::vomragroups", SC_vomragroups, int_},
	{"list::open_tree", SC_open_tree, int_},
	{"list::get_autoload", SC_get_autoload, int_},
	{"list::set_autoload", SC_set_autoload, int_},
	{"list::get_automark", SC_get_automark, int_},
	{"list::set_automark", SC_set_automark, int_},
	{"list::to_xml", SC_to_xml, string_},
	{"list::from_xml", SC_from_xml, int_},
	{"list::add_all", SC_add_all, int_},
	{"list::sort", SC_sort<L1>, int_},
	{"list64::new", SC_new<L2>, int_},
	{"list64::alloc", SC_new<L2>, int_},
	{"list64::delete", SC_release<L2>, int_},
	{"list64::release", SC_release<L2>, int_},
	{"list64::length", SC_length<L2>, int_},
	{"list64::first", SC_step<L2, 0>, int_},
	{"list64::next", SC_step<L2, 1>, int_},
	{"list64::prev", SC_step<L2, 2>, int_},
	{"list64::last", SC_step<L2, 3>, int_},
	{"list64::append", SC_append<L2>, int_},
	{"list64::insert", SC_insert<L2>, int_},
	{"list64::remove", SC_remove<L2>, int_},
	{"list64::remove_pos", SC_remove_pos<L2>, int_},
	{"list64::clear", SC_clear<L2>, int_},
	{"list64::get", SC_get<L2>, int_},
	{"list64::get_pos", SC_get_pos<L2>, int_},
	{"list64::open_tree", SC_open_tree, int_},
	{"list64::classid", SC_classid<L2>, int_},
	{"list64::index", SC_index<L2>, int_},
	{"list64::complete", SC_complete<L2>, int_},
	{"list64::gettext", SC_gettext<L2>, string_},
	{"list64::getint", SC_getint<L2>, int_},
	{"list64::getfloat", SC_getfloat<L2>, float_},
	{"list64::vomragroups", SC_vomragroups, int_},
	{"list64::get_autoload", SC_get_autoload, int_},
	{"list64::set_autoload", SC_set_autoload, int_},
	{"list64::get_automark", SC_get_automark, int_},
	{"list64::set_automark", SC_set_automark, int_},
	{"list64::sort", SC_sort<L2>, int_},
	{"list::reload", SI_reload_panel, int_},
	{"list64::reload", SI_reload_panel, int_},
};

}  // namespace

const rowtable kIntListRows = {kRows, std::size(kRows)};

int64_t SI_reload_panel(cinterpreter&, callargs&) { return 0; }

}  // namespace script
