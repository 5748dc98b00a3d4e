// Frame fitting and images in frames, below the script rows: embedded file
// names stay inside the embedded folder, reading an image file into memory
// reads at most its measured size, column counts, the measuring function
// that is not available, and fits that find nothing to fit.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "base/cfile.h"
#include "edit/frame/framefit.h"
#include "edit/frame/frameimage_place.h"
#include "edit/frame/framethread.h"
#include "edit/svg/svgcoords.h"
#include "pdfkit/pdf_api.h"
#include "script/host/execscript.h"
#include "script/text/textmodel_rows.h"
#include "text/ctextmodel.h"
#include "xml/xmlnode.h"

#include "../common/cache_scope.h"
#include "../common/item_doc.h"
#include "../common/temp_dir.h"

namespace {

TEST(EmbeddedNames, OnlyLettersAndDigitsMakeAnExtension)
{
	const testutil::temp_dir scratch("embedded_names");
	// Destruction runs in reverse order of declaration, so the cache scope ends while the scratch
	// folder object still exists.
	cache_scope cache(scratch.path());
	const std::string folder = std::string(frame::embedded_folder().c_str());
	struct name_case {
		const char* ext;
		const char* suffix;
	} cases[] = {
		{"jpg", ".jpg"},
		{"", ""},
		{"../../x", ""},
		{"a/b", ""},
		{"tif.", ""},
		{"PNG2", ".PNG2"},
	};
	// This call only finds out where the counter stands, because earlier calls in the same process
	// may have moved it. It uses up one number itself.
	const std::string first = frame::next_embedded_path("jpg").c_str();
	// The offset skips the folder and one slash; atoi then stops at the dot, so a name such as
	// 7.jpg gives 7.
	const int start = std::atoi(first.substr(folder.size() + 1).c_str());
	int n = start;
	for (const name_case& c : cases) {
		// A refused extension still uses up a number. If the first name was 7.jpg, the cases give
		// 8.jpg, 9, 10, 11, 12 and 13.PNG2, which is why n goes up in each round.
		const std::string got = frame::next_embedded_path(c.ext).c_str();
		EXPECT_EQ(got, folder + "/" + std::to_string(++n) + c.suffix) << c.ext;
	}
}

TEST(EmbeddedBuffer, ReadsTheWholeFileOrNothing)
{
	itemtest::Doc doc;
	const testutil::temp_dir scratch("embedded_buffer");
	cache_scope cache(scratch.path());
	const std::string path = scratch.file("embedded_buffer.bin");
	{
		// The inner block closes the stream, so all ten bytes are on disk before the file is read
		// back.
		std::ofstream out(path, std::ios::binary);
		out << "0123456789";
	}
	chierarchy* f = doc.item(300);
	f->set_image(cstring(path.c_str()), PMPoint(0, 0), nullptr, 1, 0);
	// Both outputs start with values that no correct result has, so a call that leaves them
	// untouched fails the checks.
	int32 n = -1;
	cstring fmt = "x";
	std::unique_ptr<unsigned char[]> buf(frame::Embedded2Buffer(f->fUIDRef, n, fmt));
	ASSERT_NE(buf, nullptr);
	EXPECT_EQ(n, 10);
	// The length is given explicitly because the buffer holds raw bytes and need not end in a
	// zero.
	EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.get()), 10), "0123456789");
	EXPECT_EQ(std::string(fmt.c_str()), "bin");

	// The item still names the file, so this is the case of an image whose file has gone: a null
	// buffer and a size of 0, not the old 10.
	std::remove(path.c_str());
	buf.reset(frame::Embedded2Buffer(f->fUIDRef, n, fmt));
	EXPECT_EQ(buf, nullptr);
	EXPECT_EQ(n, 0);
	// Item 301 never had an image set, and it too yields null.
	buf.reset(frame::Embedded2Buffer(doc.item(301)->fUIDRef, n, fmt));
	EXPECT_EQ(buf, nullptr);
}

TEST(FrameColumns, NegativeCountsChangeNothing)
{
	itemtest::Doc doc;
	chierarchy* f = doc.item(300);
	PMReal gutter;
	struct col_case {
		int32 count;
		double gutter;
		ErrorCode result;
		// What the frame reads back after the call, which differs from the arguments when a count
		// is refused or the gutter is -1.
		int32 stored;
		double storedGutter;
	} cases[] = {
		{3, -1.0, 0, 3, 12.0},
		{-2, 5.0, 1217, 3, 12.0},
		{0, 5.0, 0, 0, 5.0},
		{2, 0.0, 0, 2, 0.0},
	};
	// The rows share one frame and depend on their order: the refused count of -2 must still read
	// 3 columns and gutter 12, left there by the first row.
	for (const col_case& c : cases) {
		EXPECT_EQ(frame::create_columns(f->fUIDRef, c.count, c.gutter), c.result) << c.count;
		EXPECT_EQ(frame::count_columns(f->fUIDRef, gutter), c.stored) << c.count;
		EXPECT_DOUBLE_EQ(ToDouble(gutter), c.storedGutter) << c.count;
	}
	// Without a frame the setter reports -1, while the getter simply counts 0 columns.
	EXPECT_EQ(frame::create_columns(UIDRef::gNull, 2, 1.0), -1);
	EXPECT_EQ(frame::count_columns(UIDRef::gNull, gutter), 0);
}

TEST(FrameFit, NothingToFitLeavesTheFrame)
{
	itemtest::Doc doc;
	const testutil::temp_dir scratch("frame_fit");
	cache_scope cache(scratch.path());
	chierarchy* f = doc.item(300, PMRect_(10, 20, 110, 70));
	PMReal w = 7, h = 7;
	// The outputs are filled beforehand, so the checks below show that a failed fit clears them
	// instead of leaving stale values.
	long overset = 5;
	UIDRef last = f->fUIDRef;
	cstring reason;
	// The last three pointers are optional, and the early failure must not write through them.
	EXPECT_EQ(frame::fit(UIDRef::gNull, 0, w, h, false, nullptr, nullptr, nullptr), -1);
	EXPECT_EQ(frame::fit(f->fUIDRef, 4, w, h, false, &overset, &last, &reason), -1);
	EXPECT_EQ(overset, 0);
	EXPECT_FALSE(last);
	EXPECT_EQ(std::string(reason.c_str()), "undef");
	const PMRect_ box = f->get_bbox(chierarchy::kStrokePath, nullptr);
	EXPECT_DOUBLE_EQ(ToDouble(box.Width()), 100);
	EXPECT_DOUBLE_EQ(ToDouble(box.Height()), 50);
}

// A story whose flow fails in the kit.
class failing_story : public ctextmodel {
public:
	using ctextmodel::ctextmodel;
	// Throws as soon as the flow is exported, so a fit that gets this far has to leave through its
	// error path.
	ErrorCode export_textflow_(PDF*, chierarchy*, ExportState, bool) override
	{
		throw pdfkit::error(2100, "PDF_fit_textflow", "flow failed");
	}
};

TEST(FrameFit, AKitFailureGivesTheFrameItsSizeBack)
{
	itemtest::Doc doc;
	const testutil::temp_dir scratch("frame_fit_fail");
	cache_scope cache(scratch.path());
	chierarchy* f = doc.item(300, PMRect_(10, 20, 110, 70));
	f->fTextData = new failing_story(UIDRef(doc.db(), UID(301)), f);
	// Gives the story some text, so that there is something to flow.
	f->fTextData->insert_text("Some words", 0, false, nullptr, false, cstring(), ctextmodel::kRight);
	PMReal w, h;
	// The exception must not leave fit, and the result is still 0; a caller can't tell this
	// failure from the return value.
	EXPECT_EQ(frame::fit(f->fUIDRef, 0, w, h, false, nullptr, nullptr, nullptr), 0);
	const PMRect_ box = f->get_bbox(chierarchy::kStrokePath, nullptr);
	EXPECT_DOUBLE_EQ(ToDouble(box.Width()), 100);
	EXPECT_DOUBLE_EQ(ToDouble(box.Height()), 50);
	// The flag has to be reset on the exception path too, or the story would stay in blind mode
	// after the fit.
	EXPECT_FALSE(f->fTextData->fBlindMode);
}

// The SVG geometry of frames: kind, box, rotation and outline points.
TEST(FrameSvgCoords, KindBoxRotationAndPoints)
{
	itemtest::Doc doc;
	const testutil::temp_dir scratch("frame_svg");
	cache_scope cache(scratch.path());
	chierarchy* rect = doc.item(300, PMRect_(10, 20, 110, 70));
	rect->fShapeType = "Rectangle";
	// The turned 100 x 50 box measures 100 cos 30 + 50 sin 30 = 111.6025 by 100 sin 30 + 50 cos 30
	// = 93.3013. Its top rises by 100 sin 30 = 50, from 20 to -30.
	rect->fRotation = 30;
	// The radii are half of 60 x 40. The centre (230, 40) plus the offset (10, 20) gives the
	// expected (240, 60).
	chierarchy* oval = doc.item(301, PMRect_(200, 20, 260, 60));
	oval->fShapeType = "Oval";
	chierarchy* tri = doc.item(302, PMRect_(220, 100, 380, 200));
	tri->fShapeType = "Poly";
	tri->fShape = new chierarchy::shape(nullptr);
	auto* pl = new PMPathPointList;
	// Polygon points come out relative to the left top of the box, here (220, 100), plus the
	// offset: (300, 100) becomes (80, 0), or (90, 20) with offset (10, 20).
	for (const PMPoint& p : {PMPoint(300, 100), PMPoint(380, 200), PMPoint(220, 200)})
		pl->insert(new PMPathPoint(p));
	tri->fShape->fPaths.insert(pl);
	struct svg_case {
		chierarchy* item;
		double xoff, yoff;
		const char* area;
	} cases[] = {
		// Rotated about its left top: the box of the turned frame, turned
		// about its centre.
		{rect, 0, 0,
			"<rect x=\"10.0000\" y=\"-30.0000\" width=\"111.6025\" height=\"93.3013\" "
			"transform=\"rotate(30.0000,65.8013,16.6506)\""},
		{oval, 10, 20, "<ellipse rx=\"30.0000\" ry=\"20.0000\" cx=\"240.0000\" cy=\"60.0000\""},
		{tri, 0, 0, "<polygon points=\"80.0000,0.0000 160.0000,100.0000 0.0000,100.0000\""},
		{tri, 10, 20, "<polygon points=\"90.0000,20.0000 170.0000,120.0000 10.0000,120.0000\""},
	};
	for (const svg_case& c : cases) {
		svgcoords coords;
		EXPECT_EQ(frame::get_svgcoords(c.item->fUIDRef, &coords, c.xoff, c.yoff, false), 0);
		ASSERT_EQ(coords.frames.size(), 1u);
		const std::string area = coords.debug_area().c_str();
		EXPECT_NE(area.find(c.area), std::string::npos) << area;
	}
	// Nothing for a reference that names no page item; the XML form hangs
	// two boxes and one area below the parents.
	svgcoords none;
	EXPECT_EQ(frame::get_svgcoords(UIDRef(doc.db(), UID(999)), &none, 5, 5, false), 0);
	EXPECT_TRUE(none.frames.empty());
	XMLNode boxes("b", XMLNode::kNormal), areas("a", XMLNode::kNormal);
	EXPECT_EQ(frame::get_svgcoords(rect->fUIDRef, &boxes, &areas, nullptr, nullptr, 0, 0, false), 0);
	cstring bt, at;
	boxes.write(bt);
	areas.write(at);
	const std::string b = bt.c_str();
	// There is no third box. With a single box the inner search gives npos, npos + 1 wraps to 0
	// and the first box is found again, so this check fails then as well.
	EXPECT_EQ(b.find("<rect", b.find("<rect", b.find("<rect") + 1) + 1), std::string::npos) << b;
	EXPECT_NE(b.find("<rect", b.find("<rect") + 1), std::string::npos) << b;
	EXPECT_NE(std::string(at.c_str()).find("<rect x=\"10.0000\" y=\"-30.0000\""), std::string::npos) << at.c_str();
	EXPECT_EQ(frame::get_svgcoords(rect->fUIDRef, nullptr, nullptr, nullptr, nullptr, 0, 0, false), 0);
}

// A script running for a text range (as the placeholder scripts do) sees its
// range grow by what frame::insert, append and replace add to the frame's
// story, whichever story its range lies in; a script without range keeps
// its length.
TEST(FrameText, TheScriptRangeGrowsByTheInsertedText)
{
	itemtest::Doc doc(600, 800);
	const testutil::temp_dir scratch("frame_text_range");
	cache_scope cache(scratch.path());
	chierarchy* own = doc.item(10, PMRect_(20, 30, 320, 330));
	chierarchy* other = doc.item(11, PMRect_(20, 400, 320, 600));
	own->convert_to_textframe();
	other->convert_to_textframe();
	own->fTextData->insert_text(cstring("0123456789ABCDEFGHIJ"), 0, false, nullptr, false, cstring(), 0);
	other->fTextData->insert_text(cstring("abc"), 0, false, nullptr, false, cstring(), 0);
	// Runs the body with o as the other frame and t as the frame whose story holds the range,
	// which starts at 10 and has the given length.
	auto run = [&](const std::string& body, int32 len) {
		testing::internal::CaptureStdout();
		UIDRef docRef = doc.d->fUIDRef;
		script::exec_script_text("int main () { ItemRef o = item::alloc (); ItemRef t = item::alloc (); item::define (o, 0, "
						 "11); item::define (t, 0, 10); " +
				body + " return 0; }",
			&docRef, own->fTextData, 10, len, nullptr, UIDRef::gNull, 1, nullptr, "", 0);
		return testing::internal::GetCapturedStdout();
	};
	struct range_case {
		const char* body;
		int32 len;
		const char* out;
	} cases[] = {
		{"printf (\"%d %d %d\", frame::insert (o, \"xyz\", 1), textmodel::start (), textmodel::length ());", 5,
			"0 10 8"},
		{"printf (\"%d %d\", frame::append (o, \"uv\"), textmodel::length ());", 5, "0 7"},
		{"printf (\"%d %d\", frame::replace (o, \"\", 0, 2), textmodel::length ());", 5, "0 3"},
		{"printf (\"%d %d\", frame::insert (t, \"++\", 0), textmodel::length ());", 5, "0 7"},
		{"printf (\"%d %d\", frame::insert (o, \"w\"), textmodel::length ());", 0, "0 0"},
	};
	// Each run starts with its own length, but the stories keep their changes. The other story
	// goes from abc to axyzbc, axyzbcuv, yzbcuv and, as an insert without a position goes to the
	// front, wyzbcuv.
	for (const range_case& c : cases)
		EXPECT_EQ(run(c.body, c.len), c.out) << c.body;
	EXPECT_EQ(std::string(textmodel::get(other->fTextData, 0, -1, textmodel::kExportPlain)), "wyzbcuv");
}

TEST(FrameVisibleArea, AnswersNothing)
{
	itemtest::Doc doc;
	chierarchy* f = doc.item(300);
	// Starts at 9 to show that the function writes 0 here; the pointer may also be null, as in the
	// last call.
	double self = 9;
	EXPECT_EQ(frame::get_visible_area(f->fUIDRef, 0, &self), 0.0);
	EXPECT_EQ(self, 0.0);
	EXPECT_EQ(frame::get_visible_area(UIDRef::gNull, 0, nullptr), 0.0);
}

}  // namespace
