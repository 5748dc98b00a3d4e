#include "script/runtime/floatlists.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "script/runtime/listrows.h"
#include "script/runtime/valueargs.h"
#include "script/runtime/valuexml.h"

void FloatListCl::sort(int direction)
{
	// std::list::sort is a stable merge sort that relinks the cells.
	if (direction == 0)
		fItems.sort([](void* a, void* b) { return *static_cast<float*>(a) < *static_cast<float*>(b); });
	else
		fItems.sort([](void* a, void* b) { return *static_cast<float*>(a) > *static_cast<float*>(b); });
	++fChanges;
}

namespace scfloatlist {

namespace {

std::vector<float> values_of(FloatListCl& l)
{
	std::vector<float> v;
	clist_iterator<float> it(&l);
	for (float* p = it.first(); p; p = it.next())
		v.push_back(*p);
	return v;
}

}  // namespace

float missing_value()
{
	const uint32_t bits = 0x66901D7C;
	float f;
	memcpy(&f, &bits, 4);
	return f;
}

cstring floatlist_to_xml(FloatListCl* li, const cstring& rootElementName, const cstring& typeName)
{
	const std::vector<float> v = values_of(*li);
	return valuexml::write_collection(rootElementName, typeName, static_cast<long>(v.size()),
		[&](long i) { return valuexml::float_to_node(v[static_cast<size_t>(i)], "item", true); });
}

FloatListCl* floatlist_from_xml(const cstring& xml)
{
	FloatListCl* li = new FloatListCl;
	valuexml::read_items(xml, "item", [&](XMLNode* item) { li->append(valuexml::float_from_node(item)); });
	return li;
}

}  // namespace scfloatlist

namespace script {

namespace {

// The slot of the float a float list answers for no value.
constexpr int64_t kMissing = 0x66901D7C;

int64_t answer(const float* p) { return p ? callargs::real_result(*p) : kMissing; }

struct floatlist_traits {
	using list = FloatListCl;
	static constexpr alloc_type kind = kFloatList;
	static constexpr int64_t kBadList = -1;
	static constexpr uint8_t kStepType = float_, kRemoveType = float_;
	static constexpr int64_t none() { return kMissing; }
	static int64_t answer(cinterpreter&, callargs&, FloatListCl&, const float* p) { return script::answer(p); }
	static void on_release(cinterpreter&, callargs&, FloatListCl&) {}
	static void empty(cinterpreter&, callargs&, FloatListCl& l) { l.clear(true); }
	static void sort(callargs& a, FloatListCl& l) { l.sort(static_cast<int32_t>(a.integer(1))); }
	static int64_t remove_at(cinterpreter&, FloatListCl& l, SInt32 pos)
	{
		float* p = l.remove_pos(pos);
		const float r = *p;
		delete p;
		return callargs::real_result(r);
	}
	static std::vector<float> values(FloatListCl& l) { return scfloatlist::values_of(l); }
	static void add(FloatListCl& l, float v) { l.append(v); }
	static void give_up(cinterpreter&, FloatListCl& l) { l.clear(true); }
	static cstring to_xml(FloatListCl& l, callargs& a)
	{
		return scfloatlist::floatlist_to_xml(&l, a.str(1, "floats"), a.str(2, "cscript-floats"));
	}
	static FloatListCl* from_xml(const cstring& xml, callargs&) { return scfloatlist::floatlist_from_xml(xml); }
	static int64_t xml_result(cinterpreter& ip, callargs&, const cstring& xml)
	{
		static scvalues::text_holder stXml;
		return scvalues::hold_text(ip, stXml, xml);
	}
};

using floatrows = listrows<floatlist_traits>;

int64_t SC_float_alloc(cinterpreter& ip, callargs&) { return ip.alloc(kFloatList, new FloatListCl); }

// Their rows want 2 arguments (insert 3) and answer the missing value to
// fewer.
int64_t SC_float_get(cinterpreter&, callargs& a)
{
	FloatListCl* l = floatrows::arg(a);
	if (!l)
		return kMissing;
	return answer(l->get_object(static_cast<SInt32>(a.integer(1)), a.integer(2) != 0));
}

int64_t SC_float_get_pos(cinterpreter&, callargs& a)
{
	FloatListCl* l = floatrows::arg(a);
	if (!l)
		return -1;
	// The walk uses the list's cursor and goes to the end: the last equal
	// float counts, and the cursor ends past the end.
	const float v = a.number(1);
	int64_t found = -1, i = 0;
	for (float* p = l->first(); p; p = l->next(), ++i)
		if (*p == v)
			found = i;
	return found;
}

// Puts v into the list of argument 0 before position pos (at the end for a
// position outside the list): v as the row's float result, kMissing without
// a list.
int64_t put_float(callargs& a, int64_t pos, float v)
{
	FloatListCl* l = floatrows::arg(a);
	if (!l)
		return kMissing;
	l->insert(new float(v), pos < 0 || pos >= l->length() ? kNoPosition : static_cast<SInt32>(pos));
	return callargs::real_result(v);
}

int64_t SC_float_append(cinterpreter&, callargs& a) { return put_float(a, -1, a.number(1)); }

int64_t SC_float_insert(cinterpreter&, callargs& a) { return put_float(a, a.integer(1), a.number(2)); }

int64_t SC_float_remove(cinterpreter&, callargs& a)
{
	FloatListCl* l = floatrows::arg(a);
	if (!l)
		return kMissing;
	const float v = a.number(1);
	for (float* p = l->first(); p; p = l->next()) {
		if (*p == v) {
			l->remove_object(p);
			const float r = *p;
			delete p;
			return callargs::real_result(r);
		}
	}
	return kMissing;
}

constexpr INTRINSIC kFloatListIntrinsics[] = {
#include "builtin_rows_floatlists.inc"
};

// The rows every typed list has, then this module's own.
constexpr auto kFloatListTable = join_rows(
	floatrows::rows<"floatlist::", kWalkRows | kSortRow | kXmlRows>(),
	row_block(kFloatListIntrinsics));

}  // namespace

const rowtable kFloatListRows = table_of(kFloatListTable);

}  // namespace script
