#include "script/runtime/intlists.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <type_traits>

#include "script/runtime/listrows.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "script/runtime/valuexml.h"
#include "sdk/resultcodes.h"
#include "xml/xmlnode.h"

namespace {

// Removes the first v of l (found through its find); false when l holds none.
template <class L>
bool remove_first_of(L& l, SInt64 v)
{
	const SInt32 p = l.find(v, false);
	if (p < 0)
		return false;
	l.remove_pos(p);
	return true;
}

}  // namespace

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

bool LongintListCl::remove_first(SInt64 v) { return remove_first_of(*this, v); }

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

bool LongintList64Cl::remove_first(SInt64 v) { return remove_first_of(*this, v); }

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

// The two integer lists as typed script lists.
template <class L>
struct intlist_traits {
	using list = L;
	static constexpr alloc_type kind = std::is_same_v<L, LongintList64Cl> ? kCL64List : kCLList;
	static constexpr int64_t kBadList = kParameterMissingErr;
	static constexpr uint8_t kStepType = int_, kRemoveType = int_;
	static constexpr int64_t none() { return 0; }
	static int64_t answer(cinterpreter&, callargs&, L&, SInt64 v) { return v; }
	static void on_release(cinterpreter&, callargs&, L&) {}
	static void empty(cinterpreter&, callargs&, L& l) { l.clear(false); }
	static void sort(callargs& a, L& l) { l.sort(static_cast<SInt32>(a.integer(1))); }
	static int64_t remove_at(cinterpreter&, L& l, SInt32 pos)
	{
		l.remove_pos(pos);
		return 1;
	}
	static std::vector<SInt64> values(L& l) { return sclist::values_of(l); }
	static void add(L& l, SInt64 v) { l.insert(v, static_cast<SInt32>(kNoPosition)); }
	static void give_up(cinterpreter&, L& l) { l.clear(false); }
	static cstring to_xml(L& l, callargs& a)
	{
		const bool b = a.integer(3) != 0;
		return sclist::intlist_to_xml(&l, a.str(1, b ? "booleans" : "integers"),
			a.str(2, b ? "cscript-booleans" : "cscript-integers"), b);
	}
	static L* from_xml(const cstring& xml, callargs& a) { return sclist::intlist_from_xml(xml, a.integer(1) != 0); }
	static scvalues::text_holder stXml;
	static int64_t xml_result(cinterpreter& ip, callargs&, const cstring& xml)
	{
		return scvalues::hold_text(ip, stXml, xml);
	}
};
template <class L>
scvalues::text_holder intlist_traits<L>::stXml;

template <class L>
using introws = listrows<intlist_traits<L>>;

template <class L>
int64_t SC_intlist_new(cinterpreter& ip, callargs& a)
{
	const SInt64 classid = a.integer(0);
	SInt64 target = a.integer(1);
	if (target < 0 || target > 2)
		target = 0;
	if (!sclist::valid_class(classid))
		return 0;
	return ip.alloc(intlist_traits<L>::kind, new L(classid, target, a.integer(2, 1)));
}

// Row fields: 2 arguments, -1 for fewer.
template <class L>
int64_t SC_intlist_get(cinterpreter&, callargs& a)
{
	L* l = introws<L>::arg(a);
	if (!l)
		return -1;
	// Outside the list: 0; a selecting get then leaves the cursor of an
	// integer list on the first value, that of a 64-bit list where it was.
	const int64_t i = a.integer(1);
	const bool outside = i < 0 || i >= l->length();
	return l->get_object(outside ? static_cast<SInt32>(kNoPosition) : static_cast<SInt32>(i), a.integer(2) != 0);
}

// Row fields: 2 arguments, -1 for fewer.
template <class L>
int64_t SC_intlist_get_pos(cinterpreter&, callargs& a)
{
	L* l = introws<L>::arg(a);
	if (!l)
		return -1;
	return l->find(a.integer(1), a.integer(2) != 0);
}

// Row fields (append, insert, remove): 2 arguments, 0 for fewer.
// Puts the number of argument 1 into the list of argument 0 before position
// pos (at the end for a position outside the list): 1, 0 without a list.
template <class L>
int64_t put_int(callargs& a, int64_t pos)
{
	L* l = introws<L>::arg(a);
	if (!l)
		return 0;
	l->insert(a.integer(1), pos < 0 || pos >= l->length() ? static_cast<SInt32>(kNoPosition) : static_cast<SInt32>(pos));
	return 1;
}

template <class L>
int64_t SC_intlist_append(cinterpreter&, callargs& a)
{
	return put_int<L>(a, -1);
}

template <class L>
int64_t SC_intlist_insert(cinterpreter&, callargs& a)
{
	return put_int<L>(a, a.integer(2, -1));
}

template <class L>
int64_t SC_intlist_remove(cinterpreter&, callargs& a)
{
	L* l = introws<L>::arg(a);
	if (!l)
		return 0;
	if (a.integer(2, 1)) {
		l->remove_all(a.integer(1));
		return 1;
	}
	return l->remove_first(a.integer(1)) ? 1 : 0;
}

template <class L>
int64_t SC_intlist_classid(cinterpreter&, callargs& a)
{
	L* l = introws<L>::arg(a);
	return l ? l->classid : 0;
}

template <class L>
int64_t SC_intlist_index(cinterpreter&, callargs& a)
{
	L* l = introws<L>::arg(a);
	return l ? l->type : 0;
}

template <class L>
int64_t SC_intlist_complete(cinterpreter&, callargs& a)
{
	L* l = introws<L>::arg(a);
	return l && l->target == 0 ? 1 : 0;
}

// The element text of arguments (list, index, attribute); false when bad.
// Row fields: gettext 4 arguments, getint and getfloat 3, 0 for fewer.
template <class L>
bool text_of(callargs& a, cstring& out)
{
	L* l = introws<L>::arg(a);
	std::string attr;
	if (!l || !a.text(2, attr) || attr.empty())
		return false;
	out = sclist::element_text(l, a.integer(1), cstring(attr));
	return true;
}

template <class L>
int64_t SC_intlist_gettext(cinterpreter& ip, callargs& a)
{
	cstring text;
	return text_of<L>(a, text) ? put_text_or_0(ip, a, 3, text) : 0;
}

template <class L>
int64_t SC_intlist_getint(cinterpreter&, callargs& a)
{
	cstring text;
	return text_of<L>(a, text) ? static_cast<SInt64>(text) : 0;
}

template <class L>
int64_t SC_intlist_getfloat(cinterpreter&, callargs& a)
{
	cstring text;
	return callargs::real_result(text_of<L>(a, text) ? static_cast<float>(static_cast<double>(text)) : 0.0f);
}

// Group parents of a document: the placeholder tags of this program carry no
// group ids yet, so there is nothing to collect.
int64_t SC_intlist_vomragroups(cinterpreter&, callargs&) { return 0; }

// Row fields: 2 arguments, kParameterMissingErr for fewer.
int64_t SC_intlist_open_tree(cinterpreter&, callargs& a) { return a.integer(0) == 3 ? 0 : 311; }

int64_t SC_intlist_get_autoload(cinterpreter&, callargs& a) { return a.integer(0, 3) == 3 ? sclist::autofill() : 1; }

int64_t SC_intlist_set_autoload(cinterpreter&, callargs& a)
{
	if (a.integer(0, 3) != 3)
		return 1;
	return sclist::change_autofill(a.integer(1, 1) != 0) ? 1 : 0;
}

int64_t SC_intlist_get_automark(cinterpreter&, callargs& a) { return a.integer(0, 3) == 3 ? sclist::get_automark() : 1; }

int64_t SC_intlist_set_automark(cinterpreter&, callargs&) { return 0; }

using L1 = LongintListCl;
using L2 = LongintList64Cl;
using R1 = introws<L1>;
using R2 = introws<L2>;

constexpr INTRINSIC kIntListIntrinsics[] = {
#include "builtin_rows_intlists.inc"
};

// The rows every typed list has, then this module's own.
constexpr auto kIntListTable = join_rows(
	R1::rows<"list::", kDeleteRow | kWalkRows | kSortRow | kXmlRows>(),
	R2::rows<"list64::", kDeleteRow | kWalkRows | kSortRow>(),
	row_block(kIntListIntrinsics));

}  // namespace

const rowtable kIntListRows = table_of(kIntListTable);

int64_t SI_reload_panel(cinterpreter&, callargs&) { return 0; }

}  // namespace script
