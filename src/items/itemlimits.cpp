/*
 * Bounds the drawing work of page items and finds numbers that cannot be drawn. The budgets, the
 * said messages and the current item live in file-level variables without locking, so drawing has
 * to stay on one thread. Drawing code asks a take function first; its answer also sets whether
 * page or document ran out, which the message functions read afterwards. An open item scope
 * supplies the name for warnings and keeps them to one per item, while page and document warnings
 * are told apart by their text.
 */
#include "items/itemlimits.h"

#include <cmath>
#include <vector>

#include "base/runlimits.h"
#include "document/idatabase.h"
#include "items/ccorner.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "styles/ccolor.h"

namespace {

// The item of the innermost open scope and whether it has said so already.
const chierarchy* stItem = nullptr;
bool stReported = false;
// What the current PDF page has left of its budgets, and whether it has
// said that it ran out.
long stPageMarks = kMaxMarksPerPage;
double stPageRepeats = kMaxPatternRepeatsPerPage;
std::vector<cstring> stPageSaid;
// What the current PDF document has left of its budgets, what it has said,
// and whether the last budget that ran out was the document's.
long stDocMarks = 0;
double stDocRepeats = 0;
std::vector<cstring> stDocSaid;
// Rewritten by each take call, successful or not, so it has to be read before the next one.
bool stDocumentOut = false;

void document_limits_fill()
{
	stDocMarks = static_cast<long>(limit_of(run_limit::document_marks));
	stDocRepeats = static_cast<double>(limit_of(run_limit::document_repeats));
	stDocSaid.clear();
}

// Fills the document budgets during static initialization, as they would otherwise stay 0 and
// refuse every request until the first document reset. The object has to stay below stDocSaid,
// which the fill clears and which must be constructed by then.
struct document_budget_start {
	document_budget_start() { document_limits_fill(); }
} stDocumentBudgetStart;

// Collects the first value that cannot be drawn.
struct value_check {
	cstring why;

	bool ok() const { return why.empty(); }
	// name and part ("box", "left") form the value's name in the message.
	void real(const char* name, double v, const char* part = nullptr)
	{
		// Once why is set, later values pass through untested, so the order of the calls decides
		// which value is named. The limit itself is still accepted: 1.0e9 passes.
		if (ok() && !(std::isfinite(v) && std::fabs(v) <= kMaxItemValue))
			refuse(name, v, part);
	}
	// Names the value that cannot be drawn (kept apart from real, which
	// every value passes).
	[[gnu::noinline]] void refuse(const char* name, double v, const char* part)
	{
		cstring what(name);
		if (part)
			what += cstring(" ") + part;
		if (!std::isfinite(v))
			why = what + " is not a finite number";
		else
			why = what + cstring(nullptr, " is out of range (%g)", v);
	}
	void real(const char* name, const PMReal& v, const char* part = nullptr) { real(name, ToDouble(v), part); }
	void point(const char* name, const PMPoint& p)
	{
		real(name, p.x, "x");
		real(name, p.y, "y");
	}
	void rect(const char* name, const PMRect_& r)
	{
		real(name, r.left, "left");
		real(name, r.top, "top");
		real(name, r.right, "right");
		real(name, r.bottom, "bottom");
	}
	void color(const char* name, const ccolor* c)
	{
		// The four components are tested whatever the colour space, so one that the space does not
		// use can refuse the item too.
		const double v[5] = { c->c1, c->c2, c->c3, c->c4, c->mytint };
		for (double x : v)
			real(name, x);
	}
	void paths(const PMPathPointLists& lists)
	{
		// The iterator takes a non-const list; the cast is only for reading.
		clist_iterator<PMPathPointList> lit(const_cast<PMPathPointLists*>(&lists));
		for (PMPathPointList* l = lit.first(); l && ok(); l = lit.next()) {
			clist_iterator<PMPathPoint> it(l);
			for (PMPathPoint* q = it.first(); q && ok(); q = it.next()) {
				point("path point", q->fAnchorPt);
				point("path handle", q->fLeftDirPt);
				point("path handle", q->fRightDirPt);
			}
		}
	}
};

const char* property_name(PMIID iid)
{
	switch (iid) {
	case IID_ISTROKEWIDTH:
		return "stroke weight";
	case IID_ISTROKEMITER:
		return "miter limit";
	case IID_ICOLORTINT:
	case IID_ISTROKETINT:
	case IID_ISTROKEGAPTINT:
		return "tint";
	default:
		return "property value";
	}
}

}  // namespace

cstring item_label(const chierarchy* item)
{
	if (!item)
		return cstring("frame");
	cstring label(nullptr, "frame %ld", static_cast<long>(item->fUIDRef.fUID.uid));
	if (!item->fUsername.empty())
		label += cstring(nullptr, " '%s'", item->fUsername.c_str());
	return label;
}

// Saves the outer item's state, so that after a group member is drawn the group goes on with its
// own name and its own reported flag.
item_limit_scope::item_limit_scope(const chierarchy* item) : fPrevItem(stItem), fPrevReported(stReported)
{
	stItem = item;
	stReported = false;
}

item_limit_scope::~item_limit_scope()
{
	stItem = fPrevItem;
	stReported = fPrevReported;
}

void note_simplified(const cstring& what)
{
	// The flag counts only while an item is set; without one every call warns.
	if (stItem && stReported)
		return;
	stReported = true;
	CAlert::WarningAlert(cstring(nullptr, "%s: %s", item_label(stItem).c_str(), what.c_str()));
}

// Leaves the document's remainders alone, so they keep shrinking from page to page.
void page_limits_reset()
{
	stPageMarks = kMaxMarksPerPage;
	stPageRepeats = kMaxPatternRepeatsPerPage;
	stPageSaid.clear();
}

void document_limits_reset() { document_limits_fill(); }

// With 500 marks left on the page and 50 in the document, a request for 80 fails as the document's
// and both remainders stay as they were; a request for 600 fails as the page's.
bool take_page_marks(long n)
{
	// The page's budget is named when both run out.
	stDocumentOut = n <= stPageMarks && n > stDocMarks;
	if (n > stPageMarks || stDocumentOut)
		return false;
	stPageMarks -= n;
	stDocMarks -= n;
	return true;
}

bool take_page_repeats(double n)
{
	// The comparisons are written as negated "fits" tests so that a NaN count is refused, as the
	// page's, instead of being subtracted and spoiling both budgets.
	stDocumentOut = n <= stPageRepeats && !(n <= stDocRepeats);
	if (!(n <= stPageRepeats) || stDocumentOut)
		return false;
	stPageRepeats -= n;
	stDocRepeats -= n;
	return true;
}

bool document_budget_out() { return stDocumentOut; }

const char* budget_scope() { return stDocumentOut ? "in the document" : "on the page"; }

void note_page_simplified(const cstring& what)
{
	// The list follows the budget that failed last, so this belongs directly after the failed take
	// call.
	std::vector<cstring>& saidList = stDocumentOut ? stDocSaid : stPageSaid;
	for (const cstring& said : saidList) {
		if (said == what)
			return;
	}
	saidList.push_back(what);
	// The item's own line is said with it.
	stReported = true;
	CAlert::WarningAlert(cstring(nullptr, "%s: %s", item_label(stItem).c_str(), what.c_str()));
}

bool take_page_pattern(double repeats)
{
	if (take_page_repeats(repeats))
		return true;
	// The text depends only on the limit and the scope, not on the item or the count asked for, so
	// the comparison with earlier messages recognises it on every further stroke.
	note_page_simplified(cstring(nullptr, "dotted and dashed strokes beyond %g pattern repeats %s drawn solid",
		stDocumentOut ? static_cast<double>(limit_of(run_limit::document_repeats)) : kMaxPatternRepeatsPerPage,
		budget_scope()));
	return false;
}

int check_item_values(chierarchy* item, cstring& why)
{
	why = cstring();
	if (!item)
		return 0;
	value_check c;
	c.rect("box", item->fBBox);
	c.real("rotation", item->fRotation);
	c.real("skew", item->fSkew);
	c.point("scale", item->fScaling);
	c.rect("inset", item->fInsets);
	c.real("gutter", item->fGutter);
	c.rect("text wrap margin", item->fTextWrap->fMargins);
	if (item->fShape) {
		c.paths(item->fShape->fPaths);
		c.rect("shape box", item->fShape->fBBox);
		c.real("shape rotation", item->fShape->fRotation);
		c.point("shape scale", item->fShape->fScale);
	}
	IDataBase* db = item->fUIDRef.fDB;
	clist_iterator<cproperty> it(&item->fProperties);
	for (cproperty* prop = it.first(); prop && c.ok(); prop = it.next()) {
		// exact_property picks the kinds that carry numbers to test; other properties pass
		// unchecked.
		if (auto* r = exact_property<crealval>(prop)) {
			c.real(property_name(prop->get_interfaceID()), r->fValue);
		} else if (auto* col = exact_property<ccolor>(prop)) {
			c.color("colour value", col);
			// A colour bound to a swatch has the swatch's own values tested as well; UID 0 means
			// no swatch, and without a database none can be looked up.
			if (db && col->fSwatchUID.uid != 0) {
				if (auto* swatch = dynamic_cast<ccolor*>(::QueryInterface(UIDRef(db, col->fSwatchUID), IID_ICOLOR)))
					c.color("swatch colour value", swatch);
			}
		} else if (auto* k = exact_property<ccorner>(prop); k && k->data()) {
			for (const PMReal& radius : k->data()->fRadius)
				c.real("corner radius", radius);
		}
	}
	if (c.ok())
		return 0;
	why = c.why;
	return -1;
}
