// Partial PDFs and the page ranges of merge schedules. The merge itself runs
// end to end in tests/e2e/merge.sh.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "document/cdocument.h"
#include "driver/jobs.h"
#include "driver/merge.h"
#include "driver_test_util.h"
#include "services/coreservices.h"

using namespace driver_test;

namespace {

const std::string kMergeFixtures = std::string(VOMRA_FIXTURES) + "/merge/";

std::string page_size(const std::string& pdf)
{
	return output_of("pdfinfo '" + pdf + "' | sed -n 's/^Page size: *\\([^ ]* x [^ ]*\\) pts.*/\\1/p'");
}

// "r g b" of the pixel at (x, y) points from the top left (72 dpi).
std::string pixel(const std::string& pdf, int x, int y)
{
	return output_of("pdftoppm -r 72 -aa no -aaVector no -singlefile -x " + std::to_string(x) + " -y " +
		std::to_string(y) + " -W 1 -H 1 '" + pdf +
		"' | python3 -c 'import sys; p = sys.stdin.buffer.read().split(b\"\\n\", 3)[3]; print(p[0], p[1], p[2])'");
}

struct PartialFixture : ::testing::Test {
	testutil::Quiet quiet;
	ProgramFolder pf;
	testutil::services_scope services;
	void SetUp() override
	{
		ICoreServiceUtils::set_cache_path(cstring((pf.path() / "cache").string()));
	}
	std::unique_ptr<cdocument> open(const char* name)
	{
		return std::unique_ptr<cdocument>(open_or_create_doc(cstring(kMergeFixtures + name), nullptr));
	}
};

}  // namespace

// The rules of parse_page_range, on a file of five pages.
TEST(Merge, PageRanges)
{
	const struct {
		const char* text;
		long first, last;
	} cases[] = {
		{ "3", 3, 3 },        // one page
		{ "2-", 2, 5 },       // open end: to the last page
		{ "2-0", 2, 5 },      // an end of 0 is the last page too
		{ "4-2", 4, 4 },      // an end before the start: the start alone
		{ "2-4", 2, 4 },
		{ "x", 0, 0 },        // no number: 0, which names no page
		{ "-1", -1, -1 },     // a sign belongs to the number: page -1
		{ "", 0, 0 },
		{ " 3 - 4", 3, 4 },   // blanks before numbers and before the dash
		{ "3-9", 3, 9 },      // an end past the last page stays (the merge fails there)
		{ "2x", 2, 2 },       // what follows a number is ignored
		{ "2-x", 2, 5 },      // an end without a number counts as 0
		{ "99999999999999999999", -2, -2 },  // too long for a number: no page
	};
	for (const auto& c : cases) {
		helpers::page_range r = helpers::parse_page_range(cstring(c.text), 5);
		EXPECT_EQ(r.first, c.first) << '"' << c.text << '"';
		EXPECT_EQ(r.last, c.last) << '"' << c.text << '"';
	}
}

TEST_F(PartialFixture, SpreadOfTwoA4Pages)
{
	auto doc = open("a4_two.vezi");
	ASSERT_TRUE(doc);
	ASSERT_TRUE(doc->fPDFPath.empty());
	const std::string out = (pf.path() / "spread" / "spread.pdf").string();
	PMPoint size;
	ASSERT_EQ(helpers::create_partial_pdf(doc.get(), 0, 2, kZeroRect, cstring(out), size), 0);
	EXPECT_NEAR(ToDouble(size.x), 1190.55, 0.01);
	EXPECT_NEAR(ToDouble(size.y), 841.89, 0.01);
	EXPECT_EQ(page_size(out), "1190.55 x 841.89\n");
	// The second page sits at the first page's width: its rectangle too.
	EXPECT_EQ(pixel(out, 100, 90), "0 0 255\n");
	EXPECT_EQ(pixel(out, 595 + 100, 90), "0 0 255\n");
	EXPECT_EQ(pixel(out, 595 + 40, 40), "255 255 255\n");
	// The document was exported for it to a temporary PDF (numbered through
	// the run) in the cache folder, and has no PDF of its own afterwards.
	std::vector<std::string> previews;
	std::error_code ec;
	for (const auto& e : fs::directory_iterator(pf.path() / "cache" / "tmp_previews", ec))
		previews.push_back(e.path().filename().string());
	ASSERT_EQ(previews.size(), 1u);
	EXPECT_EQ(fs::path(previews[0]).extension(), ".pdf");
	// Named by the process, so that runs sharing a cache folder never meet.
	EXPECT_EQ(previews[0].rfind(std::to_string(::getpid()) + "_", 0), 0u) << previews[0];
	EXPECT_TRUE(doc->fPDFPath.empty());

	// A spread running past the last page takes the pages that exist.
	const std::string past = (pf.path() / "past.pdf").string();
	ASSERT_EQ(helpers::create_partial_pdf(doc.get(), 1, 3, kZeroRect, cstring(past), size), 0);
	EXPECT_EQ(page_size(past), "595.276 x 841.89\n");
	// A first page beyond the document: nothing written.
	const std::string none = (pf.path() / "none.pdf").string();
	EXPECT_EQ(helpers::create_partial_pdf(doc.get(), 2, 1, kZeroRect, cstring(none), size), -1);
	EXPECT_FALSE(fs::exists(none));
}

// A PDF the document was exported to before shows the pages it holds as
// they were then: a page selection, or a document that has grown since.
// The partial PDF is drawn from the document as it stands (one A4 page).
TEST_F(PartialFixture, PagesOfTheDocumentAsItStands)
{
	struct Case {
		const char* name;
		long selected;  // 1-based page of the export before; 0: all pages
		int added;      // pages added after it
		long pageNum;   // 0-based page of the partial PDF
	};
	const Case cases[] = {
		{"the second page alone", 2, 0, 1},
		{"a page added since", 0, 1, 2},
	};
	for (const Case& c : cases) {
		auto doc = open("a4_two.vezi");
		ASSERT_TRUE(doc);
		LongintList pages;
		if (c.selected)
			pages.insert(static_cast<SInt64>(c.selected));
		const std::string before = (pf.path() / "before.pdf").string();
		ASSERT_EQ(doc->export_to_doc(cstring(before), cstring(), c.selected ? &pages : nullptr), 0) << c.name;
		ASSERT_EQ(std::string(doc->fPDFPath), before) << c.name;
		doc->append_pages(c.added);
		const std::string out = (pf.path() / "part.pdf").string();
		std::remove(out.c_str());
		PMPoint size;
		EXPECT_EQ(helpers::create_partial_pdf(doc.get(), c.pageNum, 1, kZeroRect, cstring(out), size), 0) << c.name;
		EXPECT_EQ(page_size(out), "595.276 x 841.89\n") << c.name;
		// The document's own PDF stays the one it was exported to.
		EXPECT_EQ(std::string(doc->fPDFPath), before) << c.name;
	}
}

TEST_F(PartialFixture, ClipOfATallPage)
{
	auto doc = open("tall.vezi");
	ASSERT_TRUE(doc);
	const std::string out = (pf.path() / "clip.pdf").string();
	PMPoint size;
	// left 100, top 50, right 300, bottom 150 of the 400 x 800 page; its
	// rectangle covers (150, 80) to (250, 120), so (50, 30) to (150, 70) here.
	ASSERT_EQ(helpers::create_partial_pdf(doc.get(), 0, 1, PMRect_(100, 50, 300, 150), cstring(out), size), 0);
	EXPECT_EQ(page_size(out), "200 x 100\n");
	EXPECT_EQ(pixel(out, 52, 32), "0 0 255\n");
	EXPECT_EQ(pixel(out, 147, 67), "0 0 255\n");
	EXPECT_EQ(pixel(out, 47, 50), "255 255 255\n");
	EXPECT_EQ(pixel(out, 100, 73), "255 255 255\n");
	EXPECT_EQ(pixel(out, 100, 27), "255 255 255\n");
	EXPECT_EQ(helpers::create_partial_pdf(nullptr, 0, 1, kZeroRect, cstring(out), size), -1);
	EXPECT_EQ(helpers::create_partial_pdf(doc.get(), 0, 1, kZeroRect, cstring(), size), -1);
}
