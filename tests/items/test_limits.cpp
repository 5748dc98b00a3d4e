// Hostile values of page items: numbers that are not finite or out of range
// refuse the item before the kit sees them, strokes whose dots or dashes
// would be countless stay within a bounded number of path operations and
// say so once per item, and conversions of huge reals to integers are
// bounded.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "draw_test_util.h"
#include "pdfkit/pdf_api.h"
#include "items/ccorner.h"
#include "items/chierarchy.h"
#include "items/itemlimits.h"
#include "sdk/calert.h"
#include "styles/ccolor.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The content of one page drawn by draw, with the alerts the drawing shows
// in console.
template <class F>
std::string draw_shown(const kittest::tempdir& dir, const std::string& name, std::string& console, F draw)
{
	const std::string path = drawtest::draw_page(dir, name, [&](PDF* p) {
		const bool16 shown = CAlert::GetShowAlerts();
		CAlert::SetShowAlerts(true);
		testing::internal::CaptureStdout();
		draw(p);
		console = testing::internal::GetCapturedStdout();
		CAlert::SetShowAlerts(shown);
	});
	return drawtest::slurp(path);
}

using drawtest::count;

}  // namespace

TEST(ItemLimits, ValuesThatCannotBeDrawnAreNamed)
{
	struct Row {
		const char* why;  // empty: accepted
		std::function<void(chierarchy*)> set;
	};
	const std::vector<Row> rows = {
		{ "", [](chierarchy*) {} },
		{ "", [](chierarchy* it) { it->add_property(new crealval(kMaxItemValue, IID_ISTROKEWIDTH)); } },
		{ "box left is not a finite number", [](chierarchy* it) { it->fBBox.left = kNaN; } },
		{ "box bottom is out of range (1e+300)", [](chierarchy* it) { it->fBBox.bottom = 1e300; } },
		{ "rotation is not a finite number", [](chierarchy* it) { it->fRotation = kInf; } },
		{ "skew is not a finite number", [](chierarchy* it) { it->fSkew = -kInf; } },
		{ "scale y is not a finite number", [](chierarchy* it) { it->fScaling = PMPoint(1, kNaN); } },
		{ "stroke weight is out of range (1e+30)",
			[](chierarchy* it) { it->add_property(new crealval(1e30, IID_ISTROKEWIDTH)); } },
		{ "miter limit is not a finite number",
			[](chierarchy* it) { it->add_property(new crealval(kNaN, IID_ISTROKEMITER)); } },
		{ "colour value is not a finite number",
			[](chierarchy* it) { it->add_property(new ccolor(cstring(), "rgb", 0, kNaN, 0, 0, IID_IFILLCOLOR)); } },
		{ "corner radius is not a finite number",
			[](chierarchy* it) {
				ccorner_data d;
				d.set_type(2, "rounded");
				d.set_radius(2, kInf);
				it->add_property(new ccorner(d));
			} },
		{ "path point y is not a finite number",
			[](chierarchy* it) {
				it->fShape = new chierarchy::shape(nullptr);
				auto* l = new PMPathPointList;
				l->insert(new PMPathPoint(PMPoint(0, 0)));
				l->insert(new PMPathPoint(PMPoint(10, kNaN)));
				it->fShape->fPaths.insert(l);
			} },
		{ "path handle x is not a finite number",
			[](chierarchy* it) {
				it->fShape = new chierarchy::shape(nullptr);
				auto* l = new PMPathPointList;
				l->insert(new PMPathPoint(kCS, PMPoint(kInf, 0), PMPoint(0, 0), PMPoint(0, 0)));
				it->fShape->fPaths.insert(l);
			} },
	};
	for (const Row& r : rows) {
		itemtest::Doc doc;
		chierarchy* it = doc.item(100);
		r.set(it);
		cstring why;
		EXPECT_EQ(check_item_values(it, why), r.why[0] ? -1 : 0) << r.why;
		EXPECT_EQ(std::string(why.c_str()), r.why);
	}
}

TEST(ItemLimits, RefusedItemDrawsNothingAndIsAnExportProblem)
{
	itemtest::Doc doc;
	chierarchy* it = doc.item(100);
	it->fUsername = "Box";
	it->add_property(new ccolor(cstring(), "rgb", 0, 0, 0, 0, IID_IFILLCOLOR));
	it->fRotation = kNaN;
	kittest::tempdir dir;
	std::string console;
	const std::string body = draw_shown(dir, "refused.pdf", console,
		[&](PDF* p) { EXPECT_EQ(it->export_(p, cdocobject::kExport, true), 0); });
	EXPECT_EQ(count(body, " re\n"), 0u);
	EXPECT_EQ(count(body, " rg\n"), 0u);
	ASSERT_EQ(doc.d->fExportErrors.length(), 1);
	EXPECT_EQ(std::string(doc.d->fExportErrors.first()->s1.c_str()),
		"frame 100 'Box' not drawn: rotation is not a finite number");
}

TEST(ItemLimits, DotsAndDashesStayBounded)
{
	struct Row {
		const char* type;
		double weight, length;
		size_t circles;       // filled dot shapes
		const char* dash;     // a dash operator the content holds; empty: none
		const char* message;  // the one warning; empty: none
	};
	const std::vector<Row> rows = {
		{ "dot", 2, 280, 47, "", "" },
		{ "dot", 0.02, 280, 0, "[0 0.06", "drawn as a dash pattern" },
		{ "japanesedots", 0.02, 280, 0, "[0 0.04", "drawn as a dash pattern" },
		{ "dot", 0.00001, 280, 0, "", "drawn solid" },
		{ "dashed", 1, 4e6, 0, "", "dashed stroke drawn solid" },
	};
	kittest::tempdir dir;
	for (const Row& r : rows) {
		itemtest::Doc doc;
		chierarchy* it = doc.item(7);
		ccolor black(cstring(), "rgb", 0, 0, 0, 0, IID_ISTROKECOLOR);
		std::string console;
		const std::string body = draw_shown(dir, "dots.pdf", console, [&](PDF* p) {
			item_limit_scope scope(it);
			// Two segments of one item: one warning.
			for (double y : { 10.0, 20.0 })
				chierarchy::draw_stroke_line(p, PMPoint(10, y), PMPoint(10 + r.length, y), 1, 0, doc.db(),
					stroke_style(r.weight, r.type, &black, -1).ends("", "", 4), true, false);
		});
		EXPECT_EQ(count(body, "\nf\n"), 2 * r.circles) << r.type << " " << r.weight;
		EXPECT_LT(body.size(), 100000u) << r.type << " " << r.weight;
		if (r.dash[0])
			EXPECT_EQ(count(body, r.dash), 2u) << r.type << " " << r.weight;
		else
			EXPECT_EQ(count(body, "] 0 d"), 0u) << r.type << " " << r.weight;
		EXPECT_EQ(count(console, r.message[0] ? r.message : "frame 7"), r.message[0] ? 1u : 0u)
			<< r.type << " " << r.weight << ": " << console;
	}
}

TEST(ItemLimits, HugeRealsBecomeBoundedIntegers)
{
	itemtest::Doc doc;
	chierarchy* it = doc.item(100);
	it->add_property(new crealval(1e30, IID_ISTROKEWIDTH));
	it->add_property(new crealval(-1e300, IID_IBLENDMODE));
	it->add_property(new crealval(kNaN, IID_IKNOCKOUT));
	chierarchy::effects e;
	EXPECT_EQ(it->get_effects(chierarchy::kObjectEffects, false, e), 0);
	EXPECT_EQ(e.blendmode, std::numeric_limits<int32>::min());
	EXPECT_EQ(e.knockout, 0);
	for (double len : { 1e300, kInf, kNaN }) {
		for (const char* t : { "dashed", "dash4x4", "dash3x2" }) {
			double d1 = 0, d2 = 0;
			chierarchy::get_dashes(d1, d2, t, 1, len, true);
			SUCCEED();
		}
	}
}

// A page's budgets hold over all its items and start afresh with the next
// page; a request that does not fit takes nothing, so a smaller one still
// can.
TEST(ItemLimits, PageBudgetsHoldAcrossItems)
{
	document_limits_reset();
	page_limits_reset();
	EXPECT_TRUE(take_page_marks(kMaxMarksPerPage - 10));
	EXPECT_FALSE(take_page_marks(11));
	EXPECT_TRUE(take_page_marks(10));
	EXPECT_FALSE(take_page_marks(1));
	EXPECT_TRUE(take_page_repeats(kMaxPatternRepeatsPerPage));
	EXPECT_FALSE(take_page_repeats(1));
	EXPECT_FALSE(take_page_repeats(std::numeric_limits<double>::quiet_NaN()));
	document_limits_reset();
	page_limits_reset();
	EXPECT_TRUE(take_page_marks(kMaxMarksPerPage));
	EXPECT_TRUE(take_page_repeats(1));
	// The tests after this one in the program draw with a fresh page.
	document_limits_reset();
	page_limits_reset();
}

// A document's budgets hold over all its pages: dots spread over many pages
// run out as they do on one, and start afresh with the next document.
TEST(ItemLimits, DocumentBudgetsHoldAcrossPages)
{
	document_limits_reset();
	const long perPage = kMaxMarksPerPage / 10;
	for (int page = 0; page < 10; ++page) {
		page_limits_reset();
		EXPECT_TRUE(take_page_marks(perPage)) << page;
		EXPECT_FALSE(document_budget_out());
	}
	page_limits_reset();
	EXPECT_FALSE(take_page_marks(1));
	EXPECT_TRUE(document_budget_out());
	EXPECT_STREQ(budget_scope(), "in the document");
	EXPECT_TRUE(take_page_repeats(kMaxPatternRepeatsPerPage / 2));
	page_limits_reset();
	EXPECT_TRUE(take_page_repeats(kMaxPatternRepeatsPerPage / 2));
	page_limits_reset();
	EXPECT_FALSE(take_page_repeats(1));
	EXPECT_TRUE(document_budget_out());
	document_limits_reset();
	page_limits_reset();
	EXPECT_TRUE(take_page_marks(kMaxMarksPerPage));
	EXPECT_FALSE(take_page_marks(1));
	EXPECT_FALSE(document_budget_out());
	EXPECT_STREQ(budget_scope(), "on the page");
	document_limits_reset();
	page_limits_reset();
}
