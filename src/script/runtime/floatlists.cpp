#include "script/runtime/floatlists.h"

#include <cstring>
#include <iterator>
#include <vector>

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

using scvalues::float_result;
using scvalues::integer;
using scvalues::number;

FloatListCl* list_arg(callargs& a, int i = 0) { return static_cast<FloatListCl*>(a.object(i, kFloatList)); }

int64_t missing() { return float_result(scfloatlist::missing_value()); }

int64_t answer(const float* p) { return p ? float_result(*p) : missing(); }

int64_t SC_alloc(cinterpreter& ip, callargs&) { return ip.alloc(kFloatList, new FloatListCl); }

int64_t SC_release(cinterpreter& ip, callargs& a)
{
	if (FloatListCl* l = list_arg(a))
		ip.release(kFloatList, l, true, false);
	return 0;
}

int64_t SC_clear(cinterpreter&, callargs& a)
{
	FloatListCl* l = list_arg(a);
	if (!l)
		return 0;
	l->clear(true);
	return 1;
}

int64_t SC_length(cinterpreter&, callargs& a)
{
	FloatListCl* l = list_arg(a);
	return l ? l->length() : 0;
}

int64_t SC_sort(cinterpreter&, callargs& a)
{
	FloatListCl* l = list_arg(a);
	if (!l)
		return -1;
	l->sort(static_cast<int32_t>(integer(a, 1)));
	return 0;
}

// The cursor steps: 0 first, 1 next, 2 prev, 3 last.
template <int step>
int64_t SC_step(cinterpreter&, callargs& a)
{
	FloatListCl* l = list_arg(a);
	if (!l)
		return missing();
	return answer(step == 0 ? l->first() : step == 1 ? l->next() : step == 2 ? l->prev() : l->last());
}

int64_t SC_get(cinterpreter&, callargs& a)
{
	FloatListCl* l = list_arg(a);
	if (a.count() < 2 || !l)
		return missing();
	return answer(l->get_object(static_cast<SInt32>(a.value(1)), integer(a, 2) != 0));
}

int64_t SC_get_pos(cinterpreter&, callargs& a)
{
	FloatListCl* l = list_arg(a);
	if (a.count() < 2 || !l)
		return -1;
	// The walk uses the list's cursor and goes to the end: the last equal
	// float counts, and the cursor ends past the end.
	const float v = number(a, 1);
	int64_t found = -1, i = 0;
	for (float* p = l->first(); p; p = l->next(), ++i)
		if (*p == v)
			found = i;
	return found;
}

int64_t SC_append(cinterpreter&, callargs& a)
{
	FloatListCl* l = list_arg(a);
	if (a.count() < 2 || !l)
		return missing();
	l->append(number(a, 1));
	return float_result(number(a, 1));
}

int64_t SC_insert(cinterpreter&, callargs& a)
{
	FloatListCl* l = list_arg(a);
	if (a.count() < 3 || !l)
		return missing();
	const int64_t pos = a.value(1);
	l->insert(new float(number(a, 2)), pos < 0 || pos >= l->length() ? kNoPosition : static_cast<SInt32>(pos));
	return float_result(number(a, 2));
}

int64_t SC_remove(cinterpreter&, callargs& a)
{
	FloatListCl* l = list_arg(a);
	if (a.count() < 2 || !l)
		return missing();
	const float v = number(a, 1);
	for (float* p = l->first(); p; p = l->next()) {
		if (*p == v) {
			l->remove_object(p);
			const float r = *p;
			delete p;
			return float_result(r);
		}
	}
	return missing();
}

int64_t SC_remove_pos(cinterpreter&, callargs& a)
{
	FloatListCl* l = list_arg(a);
	if (a.count() < 2 || !l)
		return missing();
	const int64_t pos = a.value(1);
	if (pos < 0 || pos >= l->length())
		return float_result(0.0f);
	float* p = l->remove_pos(static_cast<SInt32>(pos));
	const float r = *p;
	delete p;
	return float_result(r);
}

scvalues::text_holder stXml;

int64_t SC_to_xml(cinterpreter& ip, callargs& a)
{
	FloatListCl* l = list_arg(a);
	if (!l)
		return 0;
	return scvalues::hold_text(ip, stXml,
		scfloatlist::floatlist_to_xml(l, scvalues::name_arg(a, 1, "floats"), scvalues::name_arg(a, 2, "cscript-floats")));
}

int64_t SC_from_xml(cinterpreter& ip, callargs& a)
{
	std::string xml;
	if (!a.text(0, xml))
		return 0;
	return ip.alloc(kFloatList, scfloatlist::floatlist_from_xml(cstring(xml)));
}

int64_t SC_add_all(cinterpreter&, callargs& a)
{
	FloatListCl* t = list_arg(a, 0);
	FloatListCl* s = list_arg(a, 1);
	if (a.count() < 2 || !t || !s)
		return -1;
	for (float v : scfloatlist::values_of(*s))
		t->append(v);
	if (integer(a, 2) && s != t)
		s->clear(true);
	return 0;
}

const INTRINSIC kRows[] = {
	{"floatlist::alloc", SC_alloc, int_},
	{"floatlist::release", SC_release, int_},
	{"floatlist::clear", SC_clear, int_},
	{"floatlist::length", SC_length, int_},
	{"floatlist::sort", SC_sort, int_},
	{"floatlist::first", SC_step<0>, float_},
	{"floatlist::next", SC_step<1>, float_},
	{"floatlist::prev", SC_step<2>, float_},
	{"floatlist::last", SC_step<3>, float_},
	{"floatlist::get", SC_get, float_},
	{"floatlist::get_pos", SC_get_pos, int_},
	{"floatlist::append", SC_append, float_},
	{"floatlist::insert", SC_insert, float_},
	{"floatlist::remove", SC_remove, float_},
	{"floatlist::remove_pos", SC_remove_pos, float_},
	{"floatlist::to_xml", SC_to_xml, string_},
	{"floatlist::from_xml", SC_from_xml, int_},
	{"floatlist::add_all", SC_add_all, int_},
};

}  // namespace

const rowtable kFloatListRows = {kRows, std::size(kRows)};

}  // namespace script
