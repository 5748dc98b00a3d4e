// Adornments at their edges: text frames whose column count or inner box
// leaves nothing to divide, and label fonts that cannot be named or loaded
// (the labels are left out with one warning, the page goes on).

#include <gtest/gtest.h>

#include <string>

#include "../common/item_doc.h"
#include "../pdfkit/kit_test_util.h"
#include "draw_test_util.h"
#include "items/adornments.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "settings/args.h"
#include "text/ctextmodel.h"

namespace {

// Sets the adornment letters and guards the default label font for one test. The destructor
// empties the letters instead of restoring earlier ones, so two of these must not overlap in
// scope.
struct Letters {
	bool fOwned = false;
	// Saved before the constructor body runs, so a test may overwrite the static font freely after
	// creating this object.
	cstring fFont = ctextmodel::stDefaultFont;
	explicit Letters(const char* letters)
	{
		// Only arguments created here are released at the end; a gArgs that already exists is
		// reused and stays.
		if (!gArgs) {
			args::init(cstring("/opt/vomra-adornment-tests"));
			fOwned = true;
		}
		gArgs->adorns = letters;
		gArgs->fix_adorns();
	}
	~Letters()
	{
		ctextmodel::stDefaultFont = fFont;
		gArgs->adorns = cstring();
		gArgs->fix_adorns();
		if (fOwned)
			args::release();
	}
	Letters(const Letters&) = delete;
	Letters& operator=(const Letters&) = delete;
};

// The content stream of a page on which draw ran (uncompressed).
template <class F>
std::string page_with(const char* name, F draw)
{
	// The page is read into a string before dir leaves scope, so the result doesn't depend on the
	// file.
	kittest::tempdir dir;
	return drawtest::slurp(drawtest::draw_page(dir, name, draw));
}

}  // namespace

TEST(Adornments, InsetsWithoutRoomOrColumnsDivideNothing)
{
	Letters run("F");
	struct Row {
		const char* name;
		long columns;
		PMRect_ insets;
		size_t lines;  // gutter strokes (moveto/lineto pairs)
		size_t rects;  // inset frames
	};
	// The frame below is 100 x 50 points. Side insets of 60 + 60 = 120 exceed its width, and 30 +
	// 30 = 60 exceed its height, so neither frame nor gutter is expected. Two columns have one
	// gutter, counted as two strokes.
	const Row rows[] = {
		{ "two columns", 2, PMRect_(10.0, 10.0, 10.0, 10.0), 2, 1 },
		{ "zero columns", 0, PMRect_(10.0, 10.0, 10.0, 10.0), 0, 1 },
		{ "negative columns", -3, PMRect_(10.0, 10.0, 10.0, 10.0), 0, 1 },
		{ "insets wider than the frame", 2, PMRect_(60.0, 10.0, 60.0, 10.0), 0, 0 },
		{ "insets higher than the frame", 3, PMRect_(1.0, 30.0, 1.0, 30.0), 0, 0 },
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		itemtest::Doc doc;
		chierarchy* frame = doc.item(201, PMRect_(10, 20, 110, 70));
		frame->convert_to_textframe();
		frame->fColumns = row.columns;
		frame->fGutter = 12.0;
		frame->set_insets(row.insets);
		const std::string content = page_with("insets.pdf", [&](PDF* p) { EXPECT_EQ(draw_insets(frame, p), 0); });
		EXPECT_EQ(drawtest::count(content, " l\n"), row.lines);
		EXPECT_EQ(drawtest::count(content, " re\n"), row.rects);
		// A division by zero columns could reach the stream as one of these texts without changing
		// the operator counts.
		EXPECT_EQ(content.find("nan"), std::string::npos);
		EXPECT_EQ(content.find("inf"), std::string::npos);
	}
}

TEST(Adornments, LabelFontThatCannotLoadSkipsLabelsWithOneWarning)
{
	Letters run("u");
	for (const char* font : { "NoSuchFontAnywhere", "{Odd'\"Name" }) {
		SCOPED_TRACE(font);
		ctextmodel::stDefaultFont = font;
		// A new document for each font starts with an empty error list, so the count below belongs
		// to this font alone.
		itemtest::Doc doc;
		chierarchy* a = doc.item(201);
		chierarchy* b = doc.item(202, PMRect_(10, 100, 110, 150));
		const std::string content = page_with("labels.pdf", [&](PDF* p) {
			EXPECT_EQ(draw_adornments(a, p), 0);
			EXPECT_EQ(draw_adornments(b, p), 0);
		});
		EXPECT_EQ(drawtest::count(content, "Tj"), 0u);
		EXPECT_EQ(drawtest::count(content, "TJ"), 0u);
		// Two items were drawn, yet one entry is expected: the warning comes per document, not per
		// label.
		EXPECT_EQ(doc.d->fExportErrors.length(), 1);
	}
}

TEST(Adornments, LabelWithALoadableFont)
{
	Letters run("u");
	itemtest::Doc doc;
	chierarchy* a = doc.item(201);
	const std::string content = page_with("label.pdf", [&](PDF* p) { EXPECT_EQ(draw_adornments(a, p), 0); });
	// Either text-showing operator counts as a drawn label.
	EXPECT_GT(drawtest::count(content, "Tj") + drawtest::count(content, "TJ"), 0u);
	EXPECT_EQ(doc.d->fExportErrors.length(), 0);
}
