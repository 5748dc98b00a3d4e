#include "script/runtime/rects.h"

#include <iterator>

#include "script/runtime/listrows.h"
#include "sdk/resultcodes.h"

namespace screctlist {

int bbox(PMRectList& list, PMRect_& result)
{
	result = kZeroRect;
	clist_iterator<screct_t> it(&list);
	const screct_t* r = it.first();
	if (!r)
		return -1;
	result = *r;
	for (r = it.next(); r; r = it.next())
		result = Union(result, *r);
	return 0;
}

}  // namespace screctlist

namespace script {

namespace {

using rect_traits = heldlist_traits<PMRect_, kRectList, kRect, false>;
using rectrows = listrows<rect_traits>;
screct_t* rect_arg(callargs& a, int i) { return rect_traits::entry_arg(a, i); }
PMRectList* rect_list_arg(callargs& a) { return rectrows::arg(a); }
PMReal edge(callargs& a, int i) { return PMReal(a.number(i)); }
// The rectangle given by its edges in arguments i to i + 3.
PMRect_ edges(callargs& a, int i) { return PMRect_(edge(a, i), edge(a, i + 1), edge(a, i + 2), edge(a, i + 3)); }
int64_t real_result(const PMReal& v) { return callargs::real_result(static_cast<float>(v.fRealValue)); }

// ---------------------------------------------------------------- rect::

int64_t SC_rect_alloc(cinterpreter& ip, callargs& a)
{
	PMRect_ r;
	switch (a.count()) {
	case 0: break;
	case 1: r = PMRect_(0.0, 0.0, edge(a, 0), edge(a, 0)); break;
	case 2: r = PMRect_(0.0, 0.0, edge(a, 0), edge(a, 1)); break;
	case 4: r = edges(a, 0); break;
	default: return 0;
	}
	return scvalues::new_handle(ip, kRect, r);
}

int64_t SC_rect_clone(cinterpreter& ip, callargs& a)
{
	const screct_t* src = rect_arg(a, 0);
	return scvalues::new_handle(ip, kRect, src ? PMRect_(*src) : kZeroRect);
}

// Measures: 0 left, 1 top, 2 right, 3 bottom, 4 width, 5 height, 6 x centre,
// 7 y centre, 8 area, 9 aspect ratio.
template <int what>
int64_t SC_rect_measure(cinterpreter&, callargs& a)
{
	const screct_t* r = rect_arg(a, 0);
	if (!r)
		return callargs::real_result(0.0f);
	switch (what) {
	case 0: return real_result(r->left);
	case 1: return real_result(r->top);
	case 2: return real_result(r->right);
	case 3: return real_result(r->bottom);
	case 4: return real_result(r->Width());
	case 5: return real_result(r->Height());
	case 6: return real_result(r->left + r->Width() / 2.0);
	case 7: return real_result(r->top + r->Height() / 2.0);
	case 8: return real_result(r->Width() * r->Height());
	default: return real_result(r->AspectRatio());
	}
}

int64_t SC_rect_distance_to(cinterpreter&, callargs& a)
{
	const screct_t* r = rect_arg(a, 0);
	if (!r)
		return callargs::real_result(0.0f);
	return real_result(r->DistanceTo(PMPoint(edge(a, 1), edge(a, 2))));
}

// Setters: 0 left, 1 top, 2 right, 3 bottom, 4 width, 5 height.
template <int what>
int64_t SC_rect_set(cinterpreter&, callargs& a)
{
	screct_t* r = rect_arg(a, 0);
	if (!r)
		return -1;
	const PMReal v = edge(a, 1);
	switch (what) {
	case 0: r->left = v; break;
	case 1: r->top = v; break;
	case 2: r->right = v; break;
	case 3: r->bottom = v; break;
	case 4: r->SetWidth(v); break;
	default: r->SetHeight(v); break;
	}
	return 0;
}

// Moves: 0 move_rel, 1 move_to, 2 center_on, 3 inset.
template <int what>
int64_t SC_rect_move(cinterpreter&, callargs& a)
{
	screct_t* r = rect_arg(a, 0);
	if (!r)
		return -1;
	const PMReal x = edge(a, 1), y = edge(a, 2);
	switch (what) {
	case 0: r->MoveRel(x, y); break;
	case 1: r->MoveTo(x, y); break;
	case 2: r->CenterOn(x, y); break;
	default: r->Inset(x, y); break;
	}
	return 0;
}

// Tests of two rectangles: 0 intersect, 1 contains, 2 is_equal.
template <int what>
int64_t SC_rect_test(cinterpreter&, callargs& a)
{
	const screct_t* p = rect_arg(a, 0);
	const screct_t* q = rect_arg(a, 1);
	if (!p || !q)
		return 0;
	switch (what) {
	case 0: return Intersect(*p, *q) ? 1 : 0;
	case 1: return p->RectIn(*q) ? 1 : 0;
	default: return *p == *q ? 1 : 0;
	}
}

// dest = a op b: 0 intersection, 1 union.
template <int what>
int64_t SC_rect_combine(cinterpreter&, callargs& a)
{
	screct_t* d = rect_arg(a, 0);
	const screct_t* p = rect_arg(a, 1);
	const screct_t* q = rect_arg(a, 2);
	if (!d || !p || !q)
		return -1;
	static_cast<PMRect_&>(*d) = what == 0 ? Intersection(*p, *q) : Union(*p, *q);
	return 0;
}

int64_t SC_rect_contains_point(cinterpreter&, callargs& a)
{
	const screct_t* r = rect_arg(a, 0);
	return r && r->PointIn(PMPoint(edge(a, 1), edge(a, 2))) ? 1 : 0;
}

// ---------------------------------------------------------------- rectlist::

int64_t SC_rect_list_alloc(cinterpreter& ip, callargs&) { return ip.alloc(kRectList, new PMRectList); }

// The position of the last rectangle equal to r; the walk moves the list's
// cursor to its end.
int64_t last_equal(PMRectList& l, const PMRect_& r)
{
	int64_t found = -1, i = 0;
	for (screct_t* p = l.first(); p; p = l.next(), ++i)
		if (*p == r)
			found = i;
	return found;
}

int64_t SC_rect_list_get_pos(cinterpreter&, callargs& a)
{
	PMRectList* l = rect_list_arg(a);
	const screct_t* r = rect_arg(a, 1);
	if (!l || !r)
		return -1;
	return last_equal(*l, *r);
}

int64_t SC_rect_list_get_pos_by_value(cinterpreter&, callargs& a)
{
	PMRectList* l = rect_list_arg(a);
	if (!l)
		return -1;
	return last_equal(*l, edges(a, 1));
}

int64_t put(cinterpreter& ip, PMRectList& l, const PMRect_& r, int64_t pos) { return rect_traits::put(ip, l, r, pos); }

int64_t SC_rect_list_append(cinterpreter& ip, callargs& a)
{
	PMRectList* l = rect_list_arg(a);
	const screct_t* r = rect_arg(a, 1);
	return !l || !r ? 0 : put(ip, *l, *r, -1);
}

int64_t SC_rect_list_append_by_value(cinterpreter& ip, callargs& a)
{
	PMRectList* l = rect_list_arg(a);
	return !l ? 0 : put(ip, *l, edges(a, 1), -1);
}

int64_t SC_rect_list_insert(cinterpreter& ip, callargs& a)
{
	PMRectList* l = rect_list_arg(a);
	const screct_t* r = rect_arg(a, 2);
	return !l || !r ? 0 : put(ip, *l, *r, a.integer(1));
}

int64_t SC_rect_list_insert_by_value(cinterpreter& ip, callargs& a)
{
	PMRectList* l = rect_list_arg(a);
	return !l ? 0 : put(ip, *l, edges(a, 2), a.integer(1));
}

// Takes the first rectangle equal to r out of the list; the run owns it.
int64_t take_first_equal(cinterpreter& ip, PMRectList& l, const PMRect_& r)
{
	clist_iterator<screct_t> it(&l);
	for (screct_t* p = it.first(); p; p = it.next())
		if (*p == r)
			return l.take_out(ip, kRect, p);
	return 0;
}

int64_t SC_rect_list_remove(cinterpreter& ip, callargs& a)
{
	PMRectList* l = rect_list_arg(a);
	const screct_t* r = rect_arg(a, 1);
	return !l || !r ? 0 : take_first_equal(ip, *l, *r);
}

int64_t SC_rect_list_remove_by_value(cinterpreter& ip, callargs& a)
{
	PMRectList* l = rect_list_arg(a);
	return !l ? 0 : take_first_equal(ip, *l, edges(a, 1));
}

int64_t SC_rect_list_bbox(cinterpreter&, callargs& a)
{
	PMRectList* l = rect_list_arg(a);
	screct_t* r = rect_arg(a, 1);
	if (r)
		static_cast<PMRect_&>(*r) = kZeroRect;
	if (a.count() < 2 || !l || !r)
		return -1;
	return screctlist::bbox(*l, *r);
}

constexpr INTRINSIC kRectIntrinsics[] = {
#include "builtin_rows_rects.inc"
};

// The rows every typed list has, then this module's own.
constexpr auto kRectTable = join_rows(
	rectrows::rows<"rectlist::", kWalkRows>(),
	row_block(kRectIntrinsics));

}  // namespace

const rowtable kRectRows = table_of(kRectTable);

}  // namespace script
