// Inline frames: the scanner of the inline tag, anchoring (the anchor
// character, the end run, labels, the end of the story), removing, finding
// and listing, the report of overset and undrawn inlines, and where an
// inline frame is drawn from its box in the flow and its anchor settings.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../common/hooks_scope.h"

#include "document/cpage.h"
#include "document/interfaceptr.h"
#include "pdfkit/pdf_api.h"
#include "tables/ctablemodel.h"
#include "text/cinline.h"
#include "text/ctextmodel.h"
#include "text/inline_export.h"
#include "text_test_util.h"
#include "../common/temp_dir.h"

namespace {

using itemtest::Doc;
using texttest::runs_of;
using texttest::text_frame;

const std::string kAnchor = "\xE2\x80\x8C";
const std::string kPlaceholder = "\xE2\x80\x8B";

// An inline holding a new 20 x 10 frame of uid on doc's page.
cinline* new_inline(Doc& doc, long uid, const char* value = "20.0, 10.0")
{
	auto* in = new cinline;
	in->mytag.fName = "in";
	in->mytag.value = value;
	in->set_frame(doc.item(uid, PMRect_(0, 0, 20, 10)), true);
	return in;
}

// A frame story (frame 40) of text with in, a new inline of frame 60,
// anchored behind it.
ctextmodel* story_with_inline(Doc& doc, const std::string& text, cinline*& in, const char* value = "20.0, 10.0")
{
	ctextmodel* story = text_frame(doc, 40);
	story->fText->fText = text;
	in = new_inline(doc, 60, value);
	EXPECT_EQ(story->insert_in(in, -1), 0);
	return story;
}

// A kit document (top down) with a 300 x 200 page open, in a temporary
// file removed at the end.
struct KitPage {
	testutil::temp_dir scratch{"kitpage"};
	PDF* p = PDF_new();
	std::string out;
	explicit KitPage(const char* name) : out(scratch.file(name))
	{
		PDF_set_option(p, "topdown=true");
		PDF_begin_document(p, out.c_str(), 0, "");
		PDF_begin_page_ext(p, 300, 200, "");
	}
	~KitPage()
	{
		PDF_end_page_ext(p, "");
		PDF_end_document(p, "");
		PDF_delete(p);
		std::remove(out.c_str());
	}
	KitPage(const KitPage&) = delete;
	KitPage& operator=(const KitPage&) = delete;
};

std::string messages(Doc& doc)
{
	return doc.messages();
}

}  // namespace

TEST(InlineTag, ScanTable)
{
	struct row {
		const char* value;
		ErrorCode result;
		// type xrel yrel refpoint_obj refpoint_pt halign spine2 keepWithin
		int32 type, xrel, yrel, obj, pt, halign;
		bool spine2, keep;
		double xoff, yoff, yoff2;
	};
	const row rows[] = {
		// Only the size; sizes without decimal points are no reals.
		{ "10.0, 10.0", 0, 0, 4, 4, 0, 3, 3, false, true, 0, 0, 0 },
		{ "10, 10", 802, 0, 4, 4, 0, 3, 3, false, true, 0, 0, 0 },
		// What the document reader writes.
		{ "10.0, 10.0, type inline, spine 0, object_reference topleft, anchor_reference topleft, anchor_relative_x "
		  "frame, anchor_offset_x 0.000000, anchor_relative_y baseline, anchor_offset_y 3.000000, yoffset 3.000000, "
		  "keep 0, lock 1, align left, above 0.000000, below 0.000000",
			0, 0, 1, 4, 0, 0, 2, false, false, 0, 3, 3 },
		{ "20.0, 10.0, type anchored, object_reference center, anchor_reference bottomright, anchor_relative_x page, "
		  "anchor_offset_x -5, anchor_relative_y X_height, anchor_offset_y 2.5, keep no",
			0, 1, 3, 5, 4, 8, 3, false, false, -5, 2.5, 0 },
		{ "1.0, 1.0, align torwards_spine", 0, 0, 4, 4, 0, 3, 0, true, true, 0, 0, 0 },
		{ "1.0, 1.0, align 4", 0, 0, 4, 4, 0, 3, 4, false, true, 0, 0, 0 },
		{ "1.0, 1.0, anchor_relative_x 2, anchor_relative_y 11", 0, 0, 2, 11, 0, 3, 3, false, true, 0, 0, 0 },
		// An unknown word: a comma behind it goes on, a value behind it ends.
		{ "1.0, 1.0, foo, type above_line", 0, 2, 4, 4, 0, 3, 3, false, true, 0, 0, 0 },
		{ "1.0, 1.0, foo 3, type above_line", 0, 0, 4, 4, 0, 3, 3, false, true, 0, 0, 0 },
		// Keywords read with their values; one of the wrong kind ends.
		{ "1.0, 1.0, color 255 0 0, stroke \"Black\" 1.5, type anchored", 0, 1, 4, 4, 0, 3, 3, false, true, 0, 0, 0 },
		{ "1.0, 1.0, color 255, 0, 0, type anchored", 0, 0, 4, 4, 0, 3, 3, false, true, 0, 0, 0 },
		// Record ids, a string id, image position and size, then keywords.
		{ "1.0, 1.0, 1, 2, 3, 4, \"sid\", 5, 1.5, fitframe, type anchored", 0, 1, 4, 4, 0, 3, 3, false, true, 0, 0,
			0 },
		{ "1.0, 1.0, 1, 2", 802, 0, 4, 4, 0, 3, 3, false, true, 0, 0, 0 },
	};
	for (const row& r : rows) {
		cinline::tag t;
		t.fName = "in";
		t.value = r.value;
		SCOPED_TRACE(r.value);
		EXPECT_EQ(t.scan(), r.result);
		EXPECT_EQ(t.is_scanned(), r.result == 0);
		if (r.result != 0)
			continue;
		const cinline::anchor_v& a = t.vanchor;
		EXPECT_EQ(a.type, r.type);
		EXPECT_EQ(a.xrel, r.xrel);
		EXPECT_EQ(a.yrel, r.yrel);
		EXPECT_EQ(a.refpoint_obj, r.obj);
		EXPECT_EQ(a.refpoint_pt, r.pt);
		EXPECT_EQ(a.halign, r.halign);
		EXPECT_EQ(a.spine2, r.spine2);
		EXPECT_EQ(a.keepWithin, r.keep);
		EXPECT_DOUBLE_EQ(a.xoff, r.xoff);
		EXPECT_DOUBLE_EQ(a.yoff, r.yoff);
		EXPECT_DOUBLE_EQ(a.yoff2, r.yoff2);
	}
}

TEST(InlineTag, WrapSizeNamesAndTextForms)
{
	cinline::tag t;
	t.fName = "in";
	t.value = "20.0, 10.0, wrap -3 1.0 2.0 3.0 4.0, type anchored";
	ASSERT_EQ(t.scan(), 0);
	EXPECT_DOUBLE_EQ(t.width, 20.0);
	EXPECT_DOUBLE_EQ(t.height, 10.0);
	EXPECT_TRUE(t.vwrap.active);
	EXPECT_EQ(t.vwrap.ignore, 1);
	EXPECT_EQ(t.vwrap.mode, -3);
	EXPECT_DOUBLE_EQ(t.vwrap.b, 4.0);
	EXPECT_EQ(t.vanchor.type, 1);
	// "wrap" straight before a comma takes the comma as its mode: the list ends.
	t.value = "1.0, 1.0, wrap, type anchored";
	ASSERT_EQ(t.scan(), 0);
	EXPECT_TRUE(t.vwrap.active);
	EXPECT_EQ(t.vanchor.type, 0);
	t.value = "1.0, 1.0, wrap ignore, type anchored";
	ASSERT_EQ(t.scan(), 0);
	EXPECT_EQ(t.vwrap.ignore, 0);
	EXPECT_EQ(t.vanchor.type, 1);
	// Cell tags have no size; other names are not read.
	t.fName = "graphiccell";
	t.value = "type anchored";
	EXPECT_EQ(t.scan(), 0);
	EXPECT_EQ(t.vanchor.type, 1);
	t.fName = "qz";
	EXPECT_EQ(t.scan(), -1);

	cinline in;
	in.mytag.fName = "in";
	in.mytag.value = "1.0, 1.0, content \"a<b>\"";
	EXPECT_EQ(std::string(in.write(cproperty::kAll)), "<in:1.0, 1.0, content \"a\\<b\\>\">");
	EXPECT_EQ(std::string(in.write(cproperty::kName)), "in");
	EXPECT_TRUE(in.is_valid());
	in.mytag.value = "##undef##";
	EXPECT_FALSE(in.is_valid());
	EXPECT_EQ(in.QueryInterface(IID_IHIERARCHY), nullptr);
}

// An inline read from tagged text asks the frame maker for its frame at
// once, with the story and the scanned settings; settings that make no frame
// do not ask.
TEST(InlineStory, ReadInlinesMakeTheirFrames)
{
	struct call {
		ctextmodel* story = nullptr;
		double width = 0, height = 0;
		std::string content;
		int count = 0;
	};
	static call last;
	static Doc* doc = nullptr;
	testutil::text_hooks_scope hooks;
	hooks.change([](text::hooks& h) {
		h.make_frame = [](ctextmodel* story, cinline* in, int32) -> ErrorCode {
			last.story = story;
			last.width = in->mytag.width;
			last.height = in->mytag.height;
			last.content = std::string(in->mytag.content);
			++last.count;
			in->set_frame(doc->item(700 + last.count, PMRect_(0, 0, in->mytag.width, in->mytag.height)), false);
			return 0;
		};
	});
	Doc d;
	doc = &d;
	ctextmodel* story = texttest::text_frame(d, 40);
	ASSERT_EQ(story->insert_text("ab<in:50.0, 30.0, color 255 0 0>x<in:> cd", 0, false, nullptr, false, "", 0), 0);
	EXPECT_EQ(std::string(story->fText->fText), "ab" + kAnchor + " cd");
	EXPECT_EQ(last.count, 1);
	EXPECT_EQ(last.story, story);
	EXPECT_EQ(last.width, 50.0);
	EXPECT_EQ(last.height, 30.0);
	EXPECT_EQ(last.content, "x");
	auto* in = dynamic_cast<cinline*>(story->fText->fStyles.get_object(0)->fProperty);
	ASSERT_NE(in, nullptr);
	ASSERT_NE(in->get_frame(), nullptr);
	EXPECT_EQ(in->get_frame()->get_uidref().fUID.uid, 701);
	EXPECT_EQ(in->get_owner(), story);
	EXPECT_EQ(story->get_inlines(0, 10).Length(), 1);

	// No frame: empty and undefined settings, a size that does not scan, a
	// run without story.
	const char* none[] = { "in:", "in:##undef##", "in:wide, 30.0" };
	for (const char* tag : none) {
		cinline made(tag, nullptr, story, 0);
		EXPECT_EQ(made.get_frame(), nullptr) << tag;
	}
	EXPECT_EQ(cinline("in:wide, 30.0", nullptr, story, 0).read_and_create(story, 0), 802);
	cinline alone("in:20.0, 10.0", nullptr, nullptr, 0);
	EXPECT_EQ(alone.get_frame(), nullptr);
	EXPECT_EQ(last.count, 1);
	// The name is the text in front of the first colon.
	EXPECT_EQ(std::string(alone.write(cproperty::kAll)), "<in:20.0, 10.0>");
	doc = nullptr;
}

TEST(InlineStory, AnchoringReplacesOnlyPlaceholdersAtTheEnd)
{
	struct row {
		std::string text;
		int32 position;
		std::string wantText;
		int32 wantPos;
	};
	const row rows[] = {
		// Inside the text the character at the position becomes the anchor.
		{ "abc", 1, "a" + kAnchor + "c", 1 },
		// At or behind the end, or negative: a text character stays, the
		// anchor is appended.
		{ "abc", 3, "abc" + kAnchor, 3 },
		{ "abc", 99, "abc" + kAnchor, 3 },
		{ "abc", -1, "abc" + kAnchor, 3 },
		{ "", -1, kAnchor, 0 },
		// A placeholder the caller put last is replaced.
		{ "ab" + kPlaceholder, 99, "ab" + kAnchor, 2 },
		{ "ab" + kAnchor, -1, "ab" + kAnchor, 2 },
		// The label of the frame is replaced wherever it stands.
		{ "x inline_0000000060 y", 99, "x " + kAnchor + " y", 2 },
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.text + " @ " + std::to_string(r.position));
		Doc doc;
		ctextmodel* story = text_frame(doc, 40);
		story->fText->fText = r.text;
		cinline* in = new_inline(doc, 60);
		ASSERT_EQ(story->insert_in(in, r.position), 0);
		EXPECT_EQ(std::string(story->fText->fText), r.wantText);
		EXPECT_EQ(runs_of(story), "in=20.0, 10.0@" + std::to_string(r.wantPos) + " in=@" + std::to_string(r.wantPos + 1) + " ");
		EXPECT_EQ(in->get_frame()->fParent, story);
		EXPECT_FALSE(doc.page->get_pageframes().Contains(UID(60)));
		EXPECT_EQ(story->get_inline_pos(in->get_frame()->fUIDRef), r.wantPos);
	}
}

TEST(InlineStory, AnAnchorOfAnotherInlineIsNoPlaceholder)
{
	Doc doc;
	ctextmodel* story = text_frame(doc, 40);
	story->fText->fText = "ab";
	ASSERT_EQ(story->insert_in(new_inline(doc, 60), -1), 0);
	ASSERT_EQ(story->insert_in(new_inline(doc, 61), -1), 0);
	EXPECT_EQ(std::string(story->fText->fText), "ab" + kAnchor + kAnchor);
	EXPECT_EQ(runs_of(story), "in=20.0, 10.0@2 in=@3 in=20.0, 10.0@3 in=@4 ");
	// A null inline or one without frame is refused; the story is unchanged.
	EXPECT_EQ(story->insert_in(nullptr, 0), -1);
	cinline noFrame;
	EXPECT_EQ(story->insert_in(&noFrame, 0), -1);
	EXPECT_EQ(std::string(story->fText->fText), "ab" + kAnchor + kAnchor);
}

TEST(InlineStory, LabelReplacementMovesTheRunsBehind)
{
	Doc doc;
	ctextmodel* story = text_frame(doc, 40);
	story->fText->fText = "x inline_0000000060 yz";
	story->fText->fStyles.insert(ctext::style::new_style(story->fUIDRef, "<cColor:Red>", 20, nullptr));
	ASSERT_EQ(story->insert_in(new_inline(doc, 60), 0), 0);
	EXPECT_EQ(runs_of(story), "in=20.0, 10.0@2 in=@3 cColor=Red@4 ");
}

TEST(InlineStory, RemovingFindingAndListing)
{
	Doc doc;
	ctextmodel* story = text_frame(doc, 40);
	story->fText->fText = "a" + kPlaceholder + "b" + kPlaceholder + "c";
	cinline* first = new_inline(doc, 60);
	cinline* second = new_inline(doc, 61);
	ASSERT_EQ(story->insert_in(first, 1), 0);
	ASSERT_EQ(story->insert_in(second, 3), 0);
	story->fText->fStyles.insert(ctext::style::new_style(story->fUIDRef, "<cColor:Red>", 4, nullptr));
	chierarchy* frame60 = first->get_frame();
	chierarchy* frame61 = second->get_frame();

	EXPECT_EQ(story->get_inlines(0, 5).fUIDs, (std::vector<int32>{ 60, 61 }));
	EXPECT_EQ(story->get_inlines(2, 2).fUIDs, (std::vector<int32>{ 61 }));
	EXPECT_EQ(story->get_inline_pos(UIDRef(doc.db(), UID(99))), -1);
	EXPECT_TRUE(story->has_inlines());

	// Removed with the frame kept: the frame goes back to the page.
	ASSERT_EQ(story->rmv_inline(frame60, false), 0);
	EXPECT_EQ(std::string(story->fText->fText), "ab" + kAnchor + "c");
	EXPECT_EQ(runs_of(story), "in=20.0, 10.0@2 in=@3 cColor=Red@3 ");
	EXPECT_EQ(frame60->fParent, doc.page);
	EXPECT_TRUE(doc.page->get_pageframes().Contains(UID(60)));
	EXPECT_EQ(story->rmv_inline(frame60, false), -1);
	EXPECT_EQ(story->rmv_inline(static_cast<chierarchy*>(nullptr), false), -1);
	EXPECT_EQ(story->rmv_inline(UIDRef::gNull, false), -1);

	// Removed by reference with the frame: it goes with the inline.
	ASSERT_EQ(story->rmv_inline(frame61->fUIDRef, true), 0);
	EXPECT_EQ(std::string(story->fText->fText), "abc");
	EXPECT_EQ(runs_of(story), "cColor=Red@2 ");
	EXPECT_FALSE(story->has_inlines());
	EXPECT_EQ(doc.db()->get_object(UID(61)), nullptr);
}

TEST(InlineStory, ReportsOversetAndUndrawnInlines)
{
	Doc doc;
	cinline* in = nullptr;
	ctextmodel* story = story_with_inline(doc, "abc", in);
	story->ex().fTextflowResult = "_stop";
	story->get_critical_inlines();
	EXPECT_EQ(messages(doc), "Inline not drawn in text of frame 40|");

	doc.d->fExportErrors.clear(true);
	in->set_drawn(true);
	story->ex().fTextflowResult = "_boxfull";
	story->get_critical_inlines();
	EXPECT_EQ(messages(doc), "Overset in text of frame 40 at page 1|");

	// A story without text runs reports nothing.
	doc.d->fExportErrors.clear(true);
	ctextmodel loose(UIDRef(doc.db(), UID(70)), doc.db(), nullptr);
	loose.get_critical_inlines();
	EXPECT_EQ(messages(doc), "");
}

TEST(InlineStory, SpecialInlines)
{
	const struct {
		const char* value;
		bool special;
	} rows[] = {
		{ "1.0, 1.0", false },
		{ "1.0, 1.0, yoffset -2", true },
		{ "1.0, 1.0, type anchored, yoffset -2", false },
		{ "1.0, 1.0, type above_line, below -1", true },
		{ "1.0, 1.0, wrap 1", true },
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.value);
		Doc doc;
		ctextmodel* plain = text_frame(doc, 41);
		plain->fText->fText = "ab";
		EXPECT_FALSE(plain->has_special_inlines());
		cinline* in = nullptr;
		ctextmodel* story = story_with_inline(doc, "ab", in, r.value);
		EXPECT_EQ(story->has_special_inlines(), r.special);
	}
}

TEST(InlinePlace, InlineAndAboveTheLine)
{
	inline_geometry g;
	g.x = 120;
	g.y = 80;
	g.objOuter = g.objStroke = PMRect_(0, 0, 50, 20);
	g.innerBox = PMRect_(100, 40, 300, 200);
	// Inline: raised by its offset.
	g.anchor.yoff2 = 3;
	PMPoint at = inline_anchor_point(g);
	EXPECT_DOUBLE_EQ(ToDouble(at.x), 120);
	EXPECT_DOUBLE_EQ(ToDouble(at.y), 77);
	// Above the line: centred, right, left; the line height and the space
	// below come off.
	g.anchor.type = 2;
	g.anchor.halign = 1;
	g.anchor.below = 2;
	g.lineHeight = 10;
	at = inline_anchor_point(g);
	EXPECT_DOUBLE_EQ(ToDouble(at.x), 175);
	EXPECT_DOUBLE_EQ(ToDouble(at.y), 68);
	g.anchor.halign = 0;
	EXPECT_DOUBLE_EQ(ToDouble(inline_anchor_point(g).x), 250);
	g.anchor.halign = 3;
	EXPECT_DOUBLE_EQ(ToDouble(inline_anchor_point(g).x), 100);
	// Relative to the spine: by the side of the page, centred on no page.
	g.anchor.spine2 = true;
	g.anchor.halign = 0;
	g.pageType = kRightPage;
	EXPECT_DOUBLE_EQ(ToDouble(inline_anchor_point(g).x), 100);
	g.pageType = kLeftPage;
	EXPECT_DOUBLE_EQ(ToDouble(inline_anchor_point(g).x), 250);
	g.pageType = -1;
	EXPECT_DOUBLE_EQ(ToDouble(inline_anchor_point(g).x), 175);
	// The drawing origin: offset added, the outer box centred on the stroke box.
	g.objOuter = PMRect_(-1, -1, 51, 21);
	g.offset = PMPoint(5, 6);
	at = inline_origin(g);
	EXPECT_DOUBLE_EQ(ToDouble(at.x), 174 + 5 + 1);
	EXPECT_DOUBLE_EQ(ToDouble(at.y), 68 + 6 - 1);
}

TEST(InlinePlace, Anchored)
{
	inline_geometry g;
	g.x = 120;
	g.y = 80;
	g.frameBox = PMRect_(90, 30, 310, 230);
	g.innerBox = PMRect_(100, 40, 300, 220);
	g.frameOuter = PMRect_(90, 30, 310, 230);
	g.objOuter = g.objStroke = PMRect_(0, 0, 40, 50);
	cinline::anchor_v& a = g.anchor;
	a.type = 1;
	a.keepWithin = false;
	// Column left edge at the baseline; the x offset moves left, y down.
	a.xrel = 0;
	a.refpoint_pt = 0;
	a.xoff = 10;
	a.yoff = 4;
	PMPoint at = inline_anchor_point(g);
	EXPECT_DOUBLE_EQ(ToDouble(at.x), 90);
	EXPECT_DOUBLE_EQ(ToDouble(at.y), 84 + 50);
	// Mirrored on a right-hand page: the top right point, the offset added.
	a.spine = true;
	g.pageType = kRightPage;
	at = inline_anchor_point(g);
	EXPECT_DOUBLE_EQ(ToDouble(at.x), 300 + 10 - 40);
	// Page references without a page stay at the anchor.
	a.spine = false;
	a.xrel = 3;
	a.yrel = 3;
	g.pageType = -1;
	at = inline_anchor_point(g);
	EXPECT_DOUBLE_EQ(ToDouble(at.x), 110);
	EXPECT_DOUBLE_EQ(ToDouble(at.y), 84 + 50);
	g.pageType = kUnisexPage;
	g.pageSize = PMPoint(400, 600);
	a.refpoint_pt = 8;
	a.refpoint_obj = 8;
	at = inline_anchor_point(g);
	EXPECT_DOUBLE_EQ(ToDouble(at.x), 400 - 10 - 40);
	EXPECT_DOUBLE_EQ(ToDouble(at.y), 604);
	// The anchor itself: the offset's sign turns, half a point up.
	a.xrel = 4;
	a.yrel = 4;
	a.refpoint_pt = 0;
	a.refpoint_obj = 0;
	a.yoff = 0;
	at = inline_anchor_point(g);
	EXPECT_DOUBLE_EQ(ToDouble(at.x), 120.5 + 10);
	EXPECT_DOUBLE_EQ(ToDouble(at.y), 80 - 0.5 + 50);
	// The font's x-height as the vertical reference, when the font loaded.
	a.xrel = 1;
	a.yrel = 5;
	g.xheight = 5;
	EXPECT_DOUBLE_EQ(ToDouble(inline_anchor_point(g).y), 80 + 50);
	g.fontLoaded = true;
	EXPECT_DOUBLE_EQ(ToDouble(inline_anchor_point(g).y), 75 + 50);
}

TEST(InlinePlace, KeptWithinTheFrame)
{
	inline_geometry g;
	g.x = 120;
	g.y = 20;  // 10 above the frame's top
	g.frameOuter = PMRect_(90, 30, 310, 230);
	g.objOuter = g.objStroke = PMRect_(0, 0, 40, 50);
	g.anchor.type = 1;
	g.anchor.xrel = 1;
	g.anchor.refpoint_pt = 0;
	g.anchor.refpoint_obj = 0;
	EXPECT_DOUBLE_EQ(ToDouble(inline_anchor_point(g).y), 30 + 50);
	// Taller than the frame: its bottom on the frame's bottom.
	g.objOuter = g.objStroke = PMRect_(0, 0, 40, 250);
	EXPECT_DOUBLE_EQ(ToDouble(inline_anchor_point(g).y), 230);
	// Not kept: where the anchor puts it.
	g.anchor.keepWithin = false;
	EXPECT_DOUBLE_EQ(ToDouble(inline_anchor_point(g).y), 20 + 250);
}

TEST(InlineStory, AFrameLeavingItsStoryIsForgottenNotFreed)
{
	Doc doc;
	cinline* in = nullptr;
	story_with_inline(doc, "ab", in);
	chierarchy* frame = in->get_frame();
	frame->rmv_from_parent(true);
	EXPECT_EQ(in->get_frame(), nullptr);
	EXPECT_EQ(doc.db()->get_object(UID(60)), frame);
	doc.page->add_child(frame);
}

// Where the box of an inline lands in a fitted flow, and its drawing: once
// per export on a page, never outside the drawing pass.
TEST(InlineStory, LandingAndDrawing)
{
	Doc doc;
	cinline* in = nullptr;
	ctextmodel* story = story_with_inline(doc, "ab", in, "20.0, 10.0, yoffset 3");
	chierarchy* frame = story->fParent;
	chierarchy* item = in->get_frame();
	KitPage kit("inline_landing.pdf");
	PDF* p = kit.p;
	const char* text = "fontname=LiberationSans fontsize=10 leading=12";
	int flow = PDF_add_textflow(p, -1, "before ", 0, text);
	flow = PDF_add_textflow(p, flow, "", 0, "matchbox={boxwidth=20 boxheight={10 0} name=inline_60}");
	flow = PDF_add_textflow(p, flow, "", 0, "matchbox=end");
	flow = PDF_add_textflow(p, flow, " after", 0, text);
	EXPECT_EQ(std::string(PDF_fit_textflow(p, flow, 10, 20, 110, 70, "")), "_stop");
	const double x1 = PDF_info_matchbox(p, "inline_60", 0, 1, "x1");
	const double y1 = PDF_info_matchbox(p, "inline_60", 0, 1, "y1");

	PMRect_ landing;
	ASSERT_TRUE(story->get_inline_landing(p, frame, item, PMPoint(0, 0), landing));
	EXPECT_NEAR(ToDouble(landing.left), x1, 1e-6);
	EXPECT_NEAR(ToDouble(landing.bottom), y1 - 3, 1e-6);
	EXPECT_NEAR(ToDouble(landing.Width()), 20, 1e-6);
	EXPECT_NEAR(ToDouble(landing.Height()), 10, 1e-6);
	EXPECT_FALSE(story->get_inline_landing(p, frame, frame, PMPoint(0, 0), landing));

	EXPECT_EQ(story->draw_inlines(nullptr, frame, cdocobject::kExport, 0, PMPoint(0, 0)), -1);
	EXPECT_EQ(story->draw_inlines(p, frame, cdocobject::kExportBlind, 0, PMPoint(0, 0)), 0);
	EXPECT_FALSE(in->was_drawn());
	EXPECT_EQ(story->draw_inlines(p, frame, cdocobject::kExport, 0, PMPoint(0, 0)), 0);
	EXPECT_TRUE(in->was_drawn());
	// Drawn from the origin, moved up by its height; the line height noted
	// by the text output is forgotten.
	EXPECT_DOUBLE_EQ(ToDouble(item->get_bbox(chierarchy::kStrokePath, nullptr).top), -10);
	EXPECT_EQ(item->fInlineInfos->fLineHeight, -1.0);
	// Drawn once: moved elsewhere, a second call leaves it there.
	item->MoveTo(PMPoint(5, 5));
	EXPECT_EQ(story->draw_inlines(p, frame, cdocobject::kExport, 0, PMPoint(0, 0)), 0);
	EXPECT_DOUBLE_EQ(ToDouble(item->get_bbox(chierarchy::kStrokePath, nullptr).top), 5);
	PDF_delete_textflow(p, flow);
}

// Inline frames in the cells of a table anchored in the story: listed with
// a range reaching the end of the text, reported with the cell's place.
TEST(InlineStory, InlinesOfTableCells)
{
	Doc doc;
	cinline* in = nullptr;
	ctextmodel* story = story_with_inline(doc, "ab", in);
	auto* table = new ctablemodel(UIDRef(doc.db(), UID(80)), story, 2, 2, 0, 0, cstring(), nullptr);
	story->fTableModels.AddModel(table);
	story->fText->fText += ctablemodel::build_anchor(table->fUIDRef);
	InterfacePtr<ctextmodel> cell(table->GetCell(1, 0), IID_ITEXTMODEL);
	ASSERT_TRUE(cell);
	cell->insert_text("xy", 0, false, nullptr, false, cstring(), 0);
	cinline* inCell = new_inline(doc, 61);
	ASSERT_EQ(cell->insert_in(inCell, -1), 0);

	const int32 end = story->GetPrimaryStoryThreadSpan() - 1;
	EXPECT_EQ(story->get_inlines(0, end).fUIDs, (std::vector<int32>{ 60, 61 }));
	EXPECT_EQ(story->get_inlines(0, end - 1).fUIDs, (std::vector<int32>{ 60 }));

	in->set_drawn(true);
	story->ex().fTextflowResult = "_stop";
	story->get_critical_inlines();
	EXPECT_EQ(messages(doc), "Inline not drawn in table in cell [2, 1] of table 80 of frame 40 at page 1|");

	// A cell whose fit in the table left text over is reported as overset.
	doc.d->fExportErrors.clear(true);
	inCell->set_drawn(true);
	cell->fCellOverset = true;
	story->get_critical_inlines();
	EXPECT_EQ(messages(doc), "Overset in table in cell [2, 1] of table 80 of frame 40 at page 1|");
	doc.d->fExportErrors.clear(true);
	cell->fCellOverset = false;
	story->get_critical_inlines();
	EXPECT_EQ(messages(doc), "");
}

// The chunk of an anchor goes into the flow as the inline's box, any other
// box of the chunk marking the same place; the text behind goes on without
// boxes.
TEST(InlineStory, AnchorChunkBecomesTheBox)
{
	Doc doc;
	cinline* in = nullptr;
	ctextmodel* story = story_with_inline(doc, "ab", in);
	KitPage kit("inline_box.pdf");
	PDF* p = kit.p;
	const cstring font = " fontname=LiberationSans fontsize=10";
	const cstring options = font + " matchbox={boxwidth=0 boxheight={0 0} name=rule_1} leading=12" +
		" matchbox={boxwidth=0.000000 boxheight={10 0} name=inline_60} ";
	cstring rest, restOptions;
	EXPECT_FALSE(story->export_inline_box(p, "x", options, rest, restOptions));
	EXPECT_FALSE(story->export_inline_box(p, kAnchor, font, rest, restOptions));
	ASSERT_TRUE(story->export_inline_box(p, kAnchor + "cd", options, rest, restOptions));
	EXPECT_EQ(std::string(rest), "cd");
	EXPECT_EQ(std::string(restOptions), std::string(font) + " leading=12 ");
	story->fTextflow = PDF_add_textflow(p, story->fTextflow, rest.c_str(), 0, restOptions.c_str());
	EXPECT_EQ(std::string(PDF_fit_textflow(p, story->fTextflow, 10, 20, 110, 70, "")), "_stop");
	EXPECT_EQ(PDF_info_matchbox(p, "rule_1", 0, 1, "exists"), 1);
	EXPECT_EQ(PDF_info_matchbox(p, "inline_60", 0, 1, "exists"), 1);
	EXPECT_NEAR(PDF_info_matchbox(p, "inline_60", 0, 1, "width"), 0.001, 1e-9);
	EXPECT_NEAR(PDF_info_matchbox(p, "inline_60", 0, 1, "height"), 10, 1e-9);
	EXPECT_NEAR(PDF_info_matchbox(p, "rule_1", 0, 1, "x1"), 10, 1e-9);
	PDF_delete_textflow(p, story->fTextflow);
	story->fTextflow = -1;
}

TEST(InlineStory, AStoryWithoutTextTakesTheInline)
{
	Doc doc;
	ctextmodel cell(UIDRef(doc.db(), UID(70)), doc.db(), nullptr);
	cinline* in = new_inline(doc, 60);
	ASSERT_EQ(cell.insert_in(in, 0), 0);
	ASSERT_NE(cell.fText, nullptr);
	EXPECT_EQ(std::string(cell.fText->fText), kAnchor);
	EXPECT_EQ(cell.get_inline_pos(in->get_frame()->fUIDRef), 0);
}
