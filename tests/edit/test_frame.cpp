// The frame functions of scripts: the name tables, bounds of every kind
// (rotated, spread-relative), the frame a binding falls back to, dead
// references, script tag listing, the transformation answers, object styles
// and creation dates.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "base/datetime.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "items/frametags.h"
#include "script/interpreter/cscript.h"
#include "sdk/iids.h"
#include "styles/cstyle.h"

#include "../common/cache_scope.h"
#include "../common/item_doc.h"
#include "../common/temp_dir.h"

using namespace script;

namespace {

struct names_case {
	std::string got, want;
};

// Numbers outside a table give its default: solid, miter, butt, none, both, or the empty string
// for wrap types. A gap inside the range does too: wrap mode 5 reads "none" although 6 is "shape".
// The plain and the HTML line styles are separate tables, so number 3 differs between them.
TEST(FrameNames, TablesAnswerTheirDefaultsOutsideTheRange)
{
	const names_case cases[] = {
		{frame::linestyle_str(3), "dash3x2"},
		{frame::linestyle_str(17), "triple"},
		{frame::linestyle_str(25), "solid"},
		{frame::linestyle_str(-5), "solid"},
		{frame::linestyle_str_html(3), "dash3x3"},
		{frame::linestyle_str_html(18), "solid"},
		{frame::joinType_str(2), "bevel"},
		{frame::joinType_str(7), "miter"},
		{frame::capType_str(2), "projecting"},
		{frame::capType_str(-1), "butt"},
		{frame::wrapmode2string(3), "boundingbox"},
		{frame::wrapmode2string(5), "none"},
		{frame::wrapmode2string(99), "none"},
		{frame::wrapmode2string(-1), "none"},
		{frame::wrapside2string(9), "both"},
		{frame::wrapside2string(-3), "both"},
		{frame::wraptype2string(-1), ""},
		{frame::wraptype2string(6), ""},
		{frame::wraptype2string(5), "clip"},
	};
	for (const names_case& c : cases)
		EXPECT_EQ(c.got, c.want);
	// The two lookups number the styles differently: "TRIPLE" is 17 in one and 18 in the other.
	// They also part on the empty name, which gives -1 here and 0 for PDF.
	EXPECT_EQ(frame::linestyle(""), -1);
	EXPECT_EQ(frame::linestyle("solid"), 0);
	EXPECT_EQ(frame::linestyle("TRIPLE"), 17);
	EXPECT_EQ(frame::linestyle_pdf("TRIPLE"), 18);
	EXPECT_EQ(frame::linestyle_pdf(""), 0);
	EXPECT_EQ(frame::wrapmode2int("none"), 0);
	// "Band" gives the same 0 as "none", so a caller cannot tell the two apart. The wrap types
	// have -1 for that, as "Graphic" shows.
	EXPECT_EQ(frame::wrapmode2int("Band"), 0);
	EXPECT_EQ(frame::wrapmode2int("shape"), 6);
	EXPECT_EQ(frame::wrapside2int("away_bindiing"), 4);
	EXPECT_EQ(frame::wrapside2int("largest"), 5);
	EXPECT_EQ(frame::wraptype2int("Graphic"), -1);
	EXPECT_EQ(frame::wraptype2int("alpha"), 2);
}

// A 100 x 50 frame at (10, 20) with a 2-point centred stroke.
chierarchy* stroked(itemtest::Doc& doc, long uid)
{
	// Both the width and the type are set here; a test that wants the bare path sets the width
	// back to 0.
	chierarchy* f = doc.item(uid);
	f->fProperties.set_property<crealval>(IID_ISTROKEWIDTH, 2.0);
	f->fProperties.set_property<cstringval>(IID_ISTROKETYPE, cstring("solid"));
	return f;
}

// Expects success from the call, so it suits references to existing frames; tests of failures call
// frame::bbox directly and look at the code.
PMRect_ box(const UIDRef& ref, Geometry::BoundsKindCode kind, bool spreadRel = false, bool forExport = false)
{
	PMReal l, t, r, b;
	EXPECT_EQ(frame::bbox(ref, l, t, r, b, spreadRel, kind, forExport), 0);
	return PMRect_(l, t, r, b);
}

// The tolerance of 1e-4 absorbs the rounding of rotated bounds.
void expect_rect(const PMRect_& r, double l, double t, double rr, double b)
{
	EXPECT_NEAR(ToDouble(r.left), l, 1e-4);
	EXPECT_NEAR(ToDouble(r.top), t, 1e-4);
	EXPECT_NEAR(ToDouble(r.right), rr, 1e-4);
	EXPECT_NEAR(ToDouble(r.bottom), b, 1e-4);
}

TEST(FrameBounds, KindsRotationAndFailures)
{
	itemtest::Doc doc;
	chierarchy* f = stroked(doc, 300);
	expect_rect(box(f->fUIDRef, Geometry::kPathBounds), 10, 20, 110, 70);
	// Half of the 2-point stroke lies on either side of the path, so the outer box grows by 1 at
	// each edge and the inner one shrinks by 1.
	expect_rect(box(f->fUIDRef, Geometry::kOuterStrokeBounds), 9, 19, 111, 71);
	expect_rect(box(f->fUIDRef, Geometry::kInnerStrokeBounds), 11, 21, 109, 69);
	// The frame turns about its left top corner (10, 20). Its width of 100 then points upwards,
	// from 20 to 20 - 100 = -80, and its height of 50 runs to the right, from 10 to 60.
	f->fRotation = 90;
	// Without a stroke, the differences below come from the rotation alone.
	f->fProperties.set_property<crealval>(IID_ISTROKEWIDTH, 0.0);
	expect_rect(box(f->fUIDRef, Geometry::kPathBounds), 10, -80, 60, 20);
	// The real path bounds leave the rotation out, and so do the path bounds when asked for an
	// export.
	expect_rect(box(f->fUIDRef, Geometry::kRealPathBounds), 10, 20, 110, 70);
	expect_rect(box(f->fUIDRef, Geometry::kPathBounds, false, true), 10, 20, 110, 70);
	// Kind 7 is answered like kind 1.
	const PMRect_ seven = frame::get_bbox(f->fUIDRef, 7), one = frame::get_bbox(f->fUIDRef, 1);
	EXPECT_EQ(seven, one);

	// Start values that no frame here produces show whether a failing call writes to its outputs.
	PMReal l = 5, t = 5, r = 5, b = 5;
	EXPECT_EQ(frame::bbox(UIDRef::gNull, l, t, r, b, false, Geometry::kPathBounds, false), -1);
	EXPECT_EQ(frame::bbox(UIDRef(doc.db(), UID(999)), l, t, r, b, false, Geometry::kPathBounds, false), -1);
	// The cast picks the overload that takes an item; a bare nullptr would leave the choice open.
	EXPECT_EQ(frame::bbox(static_cast<chierarchy*>(nullptr), l, t, r, b, false, Geometry::kPathBounds, false), -1);
	EXPECT_EQ(ToDouble(l), 5);  // untouched
	// The item found already: the bounds of its reference.
	EXPECT_EQ(frame::bbox(f, l, t, r, b, false, Geometry::kPathBounds, false), 0);
	EXPECT_EQ(PMRect_(l, t, r, b), box(f->fUIDRef, Geometry::kPathBounds));
	// This form returns no code, so a missing frame shows as an all-zero box.
	expect_rect(frame::get_bbox(UIDRef::gNull, 1), 0, 0, 0, 0);
}

TEST(FrameBounds, ARotatedShapeIsMeasuredByItsPoints)
{
	itemtest::Doc doc;
	// Declared ahead of the cache scope, so the folder outlives it: locals are destroyed in
	// reverse order.
	const testutil::temp_dir scratch("frame_cache");
	cache_scope cache(scratch.path());
	// A triangle (apex up) in the box (220, 20, 380, 120); its points are
	// page coordinates.
	chierarchy* f = doc.item(300, PMRect_(220, 20, 380, 120));
	f->fShapeType = "Poly";
	f->fShape = new chierarchy::shape(nullptr);
	auto* pl = new PMPathPointList;
	for (const PMPoint& p : {PMPoint(300, 20), PMPoint(380, 120), PMPoint(220, 120)})
		pl->insert(new PMPathPoint(p));
	f->fShape->fPaths.insert(pl);
	f->fRotation = 90;
	// About (220, 20) a point (x, y) goes to (220 + y - 20, 20 - (x - 220)). The apex (300, 20)
	// lands on (220, -60), and the base points on (320, -140) and (320, 20), which together span
	// the expected box.
	expect_rect(box(f->fUIDRef, Geometry::kPathBounds), 220, -140, 320, 20);
	expect_rect(box(f->fUIDRef, Geometry::kRealPathBounds), 220, 20, 380, 120);
}

TEST(FrameBounds, AFrameOfAClosedDocumentIsNoFrame)
{
	UIDRef gone;
	{
		// The inner block closes the document while gone keeps its database pointer and uid. The
		// functions have to notice that the database is no longer open before they follow the
		// pointer.
		itemtest::Doc doc;
		gone = doc.item(300)->fUIDRef;
	}
	PMReal l, t, r, b;
	EXPECT_EQ(frame::bbox(gone, l, t, r, b, false, Geometry::kPathBounds, false), -1);
	EXPECT_EQ(frame::set_script_tag(gone, "v", "k"), -1);
	EXPECT_EQ(frame::page_item(gone), nullptr);
}

// A script run for frame f with the built-ins; its printed output.
std::string run_for(const UIDRef& f, const std::string& body)
{
	// Wraps the body in a main function and runs it with f as the frame of the run. Alerts are
	// switched off and stay off afterwards.
	CAlert::SetShowAlerts(false);
	cscript s(nullptr, f, 1 << 16, "", -2000);
	testing::internal::CaptureStdout();
	const bool ok = s.run("int main () { " + body + " return 0; }", false);
	// The capture ends before the check below; otherwise a failure message would go into the
	// captured text instead of the test's output.
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(ok) << cinterpreter::stErrDescr;
	return out;
}

// A script body after pre and what it prints.
struct frame_row {
	std::string body, out;
};

// Each row is a fresh script run with pre in front, so variables changed by one row are back at
// their start values in the next. Changes to the document itself do carry over.
void expect_rows(const UIDRef& f, const std::string& pre, std::initializer_list<frame_row> rows)
{
	for (const frame_row& row : rows)
		EXPECT_EQ(run_for(f, pre + row.body), row.out) << row.body;
}

TEST(FrameScript, TheRunsFrameStandsInForAMissingReference)
{
	itemtest::Doc doc;
	chierarchy* f = doc.item(300);
	f->fRotation = 12;
	f->fSkew = -7;
	// The literal 0, a reference never defined and the unknown uid 4711 all fall back to the frame
	// of the run. The skew prints as 7 because the item stores it with the opposite sign.
	EXPECT_EQ(run_for(f->fUIDRef,
				  "ItemRef n = item::alloc (); printf (\"%f %f %f %f\", frame::get_rotate (0), frame::get_rotate (n), "
				  "frame::get_skew (0), frame::get_rotate (4711));"),
		"12.0000 12.0000 7.0000 12.0000");
	// Without a frame of the run the same calls answer 0.0.
	EXPECT_EQ(run_for(UIDRef::gNull, "printf (\"%f %d\", frame::get_rotate (0), frame::set_script_tag (0, \"v\"));"),
		"0.0000 1119");
}

TEST(FrameScript, ADeadReferenceIsResetThroughItsEntry)
{
	itemtest::Doc doc;
	chierarchy* f = doc.item(300);
	doc.item(301);
	// g and d name the same frame. Removing it through d leaves g dead; is_valid then answers 0
	// for g, whose uid reads 0 as well. is_valid does not fall back to the run's frame for a 0,
	// and removing a second time gives -1.
	EXPECT_EQ(run_for(f->fUIDRef,
				  "ItemRef g = item::alloc (); ItemRef d = item::alloc (); item::define (g, 0, 301); "
				  "item::define (d, 0, 301); printf (\"%d %d \", frame::is_valid (g), frame::remove (d)); "
				  "printf (\"%d %d %d %d\", frame::is_valid (g), item::getint (g), frame::is_valid (0), frame::remove (d));"),
		"1 0 0 0 0 -1");
}

TEST(FrameTags, SeveralSlotsChangeOnTheItemFoundAlready)
{
	itemtest::Doc doc;
	chierarchy* f = doc.item(300);
	EXPECT_EQ(frame::change_tags(static_cast<chierarchy*>(nullptr), {{frame::kSlotPageitemID, 17, {}}}), -1);
	// A number slot takes the second field of its entry and a text slot the third; the other field
	// is a filler.
	ASSERT_EQ(frame::change_tags(f, {{frame::kSlotPageitemID, 17, {}}, {frame::kSlotBuildByStringID, 0, "x"}}), 0);
	int64_t n = 0;
	cstring t;
	ASSERT_TRUE(frame::get_tag_value(f->fUIDRef, frame::kSlotPageitemID, n, t));
	EXPECT_EQ(n, 17);
	ASSERT_TRUE(frame::get_tag_value(f->fUIDRef, frame::kSlotBuildByStringID, n, t));
	EXPECT_TRUE(t == "x");
}

TEST(FrameScript, TheBoxAtCreationIsReadFromTheTag)
{
	itemtest::Doc doc;
	chierarchy* f = doc.item(300);
	doc.item(301);
	// The slot holds the box as text with numbers separated by blanks, and this one is a number
	// short on purpose.
	ASSERT_EQ(frame::change_tag(f->fUIDRef, frame::kSlotOldFrame, 0, "1.5 2 3"), 0);
	// The four variables start at 9, so an output that was skipped can be told from one set to 0.
	// n stays undefined: in the last row it gives 0, while the literal 0 gives 1217 and a missing
	// output 1115.
	const std::string pre = "ItemRef g = item::alloc (); ItemRef n = item::alloc (); ItemRef h = item::alloc (); "
							"float l, t, r, b; item::define (g, 0, 301); item::define (h, 0, 300); "
							"l = 9.0; t = 9.0; r = 9.0; b = 9.0; ";
	expect_rows(f->fUIDRef, pre, {
		// Three numbers remembered: the fourth reads 0.
		{"printf (\"%d \", frame::bbox_on_creation (h, &l, &t, &r, &b)); printf (\"%f %f %f %f\", l, t, r, b);",
			"0 1.5000 2.0000 3.0000 0.0000"},
		// A frame without the slot: zeros; null outputs are skipped.
		{"printf (\"%d \", frame::bbox_on_creation (g, &l, 0, 0, &b)); printf (\"%f %f %f %f\", l, t, r, b);",
			"0 0.0000 9.0000 9.0000 0.0000"},
		{"printf (\"%d %d %d\", frame::bbox_on_creation (g, &l, &t, &r), frame::bbox_on_creation (0, &l, &t, &r, &b), "
		 "frame::bbox_on_creation (n, &l, &t, &r, &b));",
			"1115 1217 0"},
	});
}

// The rows on a frame object argument answer 1217 without one, then 1115
// with too few arguments.
TEST(FrameScript, FrameObjectRowsCheckTheFrameThenTheArgumentCount)
{
	itemtest::Doc doc;
	chierarchy* f = doc.item(300);
	const std::string pre = "ItemRef h = item::alloc (); item::define (h, 0, 300); ";
	// The run has a frame, yet 0 does not stand for it here, unlike in get_rotate.
	expect_rows(f->fUIDRef, pre, {
		{"printf (\"%d %d %d %d\", frame::opacity (0, 0.5), frame::set_blending (0, 1, 0.5), frame::set_overprint (0, 1, 1), "
		 "frame::shadow (0));",
			"1217 1217 1217 1217"},
		{"printf (\"%d %d %d\", frame::opacity (h), frame::set_blending (h, 1), frame::set_overprint (h, 1));",
			"1115 1115 1115"},
		{"printf (\"%d %d %d %d\", frame::skew (0, 5.0), frame::scale (0, 1.0, 1.0), frame::rotate (0, 5.0), "
		 "frame::rectangle (0));",
			"1217 1217 1217 1217"},
	});
}

TEST(FrameScript, TagsKeepTheirPlaceAndReservedKeysAreNotListed)
{
	itemtest::Doc doc;
	chierarchy* f = doc.item(300);
	const UIDRef& ref = f->fUIDRef;
	EXPECT_EQ(frame::set_script_tag(ref, "1", "a"), 0);
	// A reserved key is stored and can be read by name, but it takes no place in the numbering: b,
	// set after it, is tag 1 and not 2.
	EXPECT_EQ(frame::set_script_tag(ref, "x", "kAreaBuildOrder"), 0);
	EXPECT_EQ(frame::set_script_tag(ref, "2", "b"), 0);
	// Setting a key again replaces the value in place, so a stays first and now reads 3.
	EXPECT_EQ(frame::set_script_tag(ref, "3", "a"), 0);
	EXPECT_EQ(frame::count_script_tags(ref), 2);
	cstring k, v;
	EXPECT_EQ(frame::get_nth_script_tag(ref, 0, k, v), 0);
	EXPECT_EQ(k + "=" + v, "a=3");
	EXPECT_EQ(frame::get_nth_script_tag(ref, 1, k, v), 0);
	EXPECT_EQ(k + "=" + v, "b=2");
	EXPECT_EQ(frame::get_nth_script_tag(ref, 2, k, v), 302);
	EXPECT_EQ(frame::get_script_tag(ref, "kAreaBuildOrder"), "x");
	// Removing a key that is not there counts as success.
	EXPECT_EQ(frame::remove_script_tag(ref, "nothere"), 0);
	EXPECT_EQ(frame::remove_script_tag(ref, "a"), 0);
	EXPECT_EQ(frame::count_script_tags(ref), 1);
	EXPECT_EQ(frame::set_script_tag(UIDRef::gNull, "v", "k"), -1);
	EXPECT_EQ(frame::get_nth_script_tag(UIDRef::gNull, 0, k, v), 1244);
}

TEST(FrameTransform, AnglesAreAbsoluteScalesMultiplyLinesStayStraight)
{
	itemtest::Doc doc;
	chierarchy* f = doc.item(300);
	const UIDRef& ref = f->fUIDRef;
	EXPECT_EQ(frame::rotate(ref, 30, true, 0), 0);
	// The same angle twice still gives 30, not 60, because rotate sets the angle rather than
	// adding to it.
	EXPECT_EQ(frame::rotate(ref, 30, true, 0), 0);
	EXPECT_EQ(ToDouble(f->fRotation), 30);
	expect_rect(f->fBBox, 10, 20, 110, 70);  // turned about its left top corner
	// A skew of 90 degrees is refused, as is a scale of 0 below. A valid skew is stored with its
	// sign turned.
	EXPECT_EQ(frame::skew(ref, 90, true), -1);
	EXPECT_EQ(frame::skew(ref, 15, true), 0);
	EXPECT_EQ(ToDouble(f->fSkew), -15);
	EXPECT_EQ(frame::scale(ref, 0, 1, true), -1);
	EXPECT_EQ(frame::scale(ref, 2, 3, true), 0);
	// Scales multiply with what is there: 2 * 2 = 4 and 3 * 3 = 9.
	EXPECT_EQ(frame::scale(ref, 2, 3, true), 0);
	EXPECT_EQ(ToDouble(f->fScaling.x), 4);
	EXPECT_EQ(ToDouble(f->fScaling.y), 9);
	// A null reference and a uid without an item give different codes, which callers can tell
	// apart.
	EXPECT_EQ(frame::resize(UIDRef::gNull, PMPoint(1, 1), 0), -1);
	EXPECT_EQ(frame::resize(UIDRef(doc.db(), UID(999)), PMPoint(1, 1), 0), 1244);

	chierarchy* line = doc.item(301, PMRect_(10, 100, 210, 100));
	line->fShapeType = "Line";
	// A line has no height, so the 50 is dropped and just the width counts: 10 + 300 = 310. The
	// move then carries that width along, from 40 to 340.
	EXPECT_EQ(frame::resize(line->fUIDRef, PMPoint(300, 50), 0), 0);
	expect_rect(line->fBBox, 10, 100, 310, 100);
	EXPECT_EQ(frame::moveto(line->fUIDRef, PMPoint(40, 30), -1), 0);
	expect_rect(line->fBBox, 40, 30, 340, 30);
	EXPECT_EQ(frame::moveto(line->fUIDRef, PMPoint(0, 0), 7), 1219);

	// No lock state: locking succeeds and changes nothing; savers relock
	// nothing.
	EXPECT_EQ(frame::lock(ref), 0);
	EXPECT_FALSE(frame::is_locked(ref));
	{
		frame::lock_savers savers;
		savers.insert(new frame::lock_saver(ref));
		EXPECT_FALSE(savers.first()->was_locked());
	}
	EXPECT_FALSE(frame::is_locked(ref));
}

// Object styles and creation dates.

cstyle* object_style(itemtest::Doc& doc, long uid, const char* name, bool root = false)
{
	auto* st = new cstyle(UIDRef(doc.db(), UID(uid)), name, IID_IOBJECTSTYLE);
	st->set_is_root(root);
	doc.d->add_style(st, IID_IOBJECTSTYLE);
	return st;
}

// Answers -99 when the property is missing or holds another type. No test expects that value, so a
// lost property cannot pass for a real one.
double real_of(chierarchy* item, PMIID iid)
{
	auto* r = dynamic_cast<crealval*>(item->fProperties.find(iid));
	return r ? r->fValue : -99.0;
}

TEST(FrameObjectStyles, ScriptsApplyAndReadObjectStyles)
{
	itemtest::Doc doc;
	// The root style supplies the stroke width and "Faded" just the opacity. With both frames
	// overriding the width by 4, the width tells whether an override was kept or cleared.
	object_style(doc, 500, "[None]", true)->fProperties.insert(new crealval(1.5, IID_ISTROKEWIDTH));
	object_style(doc, 501, "Faded")->fProperties.insert(new crealval(40.0, IID_IFRAMEOPACITY));
	chierarchy* f = doc.item(300);
	chierarchy* g = doc.item(301);
	f->add_property(new crealval(4.0, IID_ISTROKEWIDTH));
	g->add_property(new crealval(4.0, IID_ISTROKEWIDTH));

	// f: the style alone; g (through a reference) with the overrides cleared.
	EXPECT_EQ(run_for(f->fUIDRef,
				  "ItemRef g = item::alloc (); item::define (g, 0, 301); "
				  "printf (\"[%s] \", frame::get_objectstyle (0)); "
				  "printf (\"%d %d %d \", frame::set_objectstyle (0, \"Faded\"), frame::set_objectstyle (g, \"Faded\", 0, 1), "
				  "frame::set_objectstyle (0, \"No such style\")); "
				  "printf (\"[%s] \", frame::get_objectstyle (0)); printf (\"[%s] %d\", frame::get_objectstyle (g, 1), "
				  "frame::set_objectstyle (0));"),
		"[] 0 0 -1 [Faded] [Faded] 1115");
	// The style's 40 per cent arrives as 0.4 on both frames. f keeps its own width of 4; on g the
	// final 1 cleared the overrides, so the width comes from the root style's 1.5. The unknown
	// style name changed nothing.
	EXPECT_DOUBLE_EQ(real_of(f, IID_IFRAMEOPACITY), 0.4);
	EXPECT_DOUBLE_EQ(real_of(f, IID_ISTROKEWIDTH), 4.0);
	EXPECT_DOUBLE_EQ(real_of(g, IID_IFRAMEOPACITY), 0.4);
	EXPECT_DOUBLE_EQ(real_of(g, IID_ISTROKEWIDTH), 1.5);
	EXPECT_EQ(f->fObjectStyleUID, UID(501));

	// The implementation functions.
	cstring name = "stale";
	EXPECT_EQ(frame::get_objectstyle(g->fUIDRef, name, false), UIDRef(doc.db(), UID(501)));
	EXPECT_EQ(std::string(name), "Faded");
	// No style has this uid. The reference comes back all the same, and the empty name is the sign
	// that nothing stands behind it.
	g->fObjectStyleUID = UID(4711);
	EXPECT_EQ(frame::get_objectstyle(g->fUIDRef, name, false), UIDRef(doc.db(), UID(4711)));
	EXPECT_EQ(std::string(name), "");
	EXPECT_EQ(frame::get_objectstyle(UIDRef::gNull, name, false), UIDRef::gNull);
	EXPECT_EQ(frame::set_objectstyle(UIDRef::gNull, "Faded", false, false), 1244);
	EXPECT_EQ(frame::set_objectstyle(UIDRef(doc.db(), UID(4711)), "Faded", false, false), -1);
	// The empty name is the root style.
	EXPECT_EQ(frame::set_objectstyle(g->fUIDRef, "", false, false), 0);
	EXPECT_EQ(g->fObjectStyleUID, UID(500));
}

TEST(FrameObjectStyles, CreationDateGoesToThePlaceholderTag)
{
	itemtest::Doc doc;
	chierarchy* f = doc.item(300);
	auto* tag = f->fTag.get();
	// Stops the test here if the tag is missing, as the lines below read through the pointer.
	ASSERT_NE(tag, nullptr);
	EXPECT_EQ(tag->fCreated_Lo, 0);
	EXPECT_EQ(tag->fCreated_Hi, 0);
	// The clock is read before and after the script, so the stored date is checked against a range
	// and not a fixed value.
	const int64_t before = static_cast<int64_t>(static_cast<LongDateTime>(datetime::now(shortDateTime)));
	EXPECT_EQ(run_for(f->fUIDRef,
				  "ItemRef f = item::alloc (); ItemRef n = item::alloc (); item::define (f, 0, 300); "
				  "printf (\"%d %d %d\", frame::set_creationdate (f), frame::set_creationdate (n), "
				  "frame::set_creationdate ());"),
		"0 1217 1115");
	const int64_t after = static_cast<int64_t>(static_cast<LongDateTime>(datetime::now(shortDateTime)));
	// The date is kept in two 32-bit halves. The low half must become unsigned before it is
	// widened: a negative one would extend its sign and overwrite the high half with ones.
	const int64_t created = (static_cast<int64_t>(tag->fCreated_Hi) << 32) | static_cast<uint32_t>(tag->fCreated_Lo);
	EXPECT_GE(created, before);
	EXPECT_LE(created, after);
	// A frame argument is taken as it is: 0 is no frame, even for the run's frame.
	EXPECT_EQ(run_for(f->fUIDRef, "printf (\"%d\", frame::set_creationdate (0));"), "1217");
}

}  // namespace
