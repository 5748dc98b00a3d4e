// Story threads and the id index: spans and total lengths, the mapping
// between id indexes and positions in cell stories (spans of merged cells,
// missing cells, negative indexes), the frames of a chain and the frame
// showing a position, and the fit bracket.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "text_test_util.h"
#include "document/interfaceptr.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace {

using itemtest::Doc;

// The id indexes run through the story first and then through its cells, each text taking one
// index more than its characters. Here 0 to 2 are "ab" and its end, 3 and 4 are "x" and its end,
// and 5 is the empty second cell, 6 in all.
struct Fixture {
	Doc doc;
	ctextmodel* story;
	ctablemodel* table = nullptr;
	// A story "ab" with one table of two anchor cells, the first holding
	// "x", the second without story.
	Fixture()
	{
		story = texttest::text_frame(doc, 40);
		story->fText->fText = "ab";
		table = new ctablemodel(UIDRef(doc.db(), UID(900)), story, 1, 2, 0, 0, cstring(), nullptr);
		story->fTableModels.AddModel(table);
		InterfacePtr<ctextmodel> first(table->GetCell(0, 0), IID_ITEXTMODEL);
		first->insert_text("x", -1, false, nullptr, false, cstring(), 1);
	}
};

}  // namespace

TEST(StoryThreads, SpansWithoutTables)
{
	Doc doc;
	ctextmodel* story = texttest::text_frame(doc, 40);
	story->fText->fText = "abc";
	EXPECT_EQ(story->GetPrimaryStoryThreadSpan(), 4);
	EXPECT_EQ(story->TotalLength(), 4);
	// The -9 is no possible bound, so it tells a bound that was written from one left alone.
	int32 lo = -9, hi = -9;
	EXPECT_EQ(story->GetStoryThreadSpan(2, &lo, &hi), 4);
	EXPECT_EQ(lo, 0);
	EXPECT_EQ(hi, 4);
	ctextmodel* tm = nullptr;
	// Index 3 is the end of "abc" and still belongs to the story; 4 is the first one outside,
	// which comes back unchanged with the model set to null.
	EXPECT_EQ(story->id_index_2_pdf_index(3, tm, nullptr), 3);
	EXPECT_EQ(tm, story);
	EXPECT_EQ(story->id_index_2_pdf_index(4, tm, nullptr), 4);
	EXPECT_EQ(tm, nullptr);

	// A model without text has span 0, not 1, and leaves the caller's bounds untouched.
	ctextmodel bare(UIDRef::gNull, doc.db(), nullptr);
	lo = hi = -9;
	EXPECT_EQ(bare.GetPrimaryStoryThreadSpan(), 0);
	EXPECT_EQ(bare.GetStoryThreadSpan(0, &lo, &hi), 0);
	EXPECT_EQ(lo, -9);
	EXPECT_EQ(hi, -9);
}

TEST(StoryThreads, IdIndexThroughCells)
{
	Fixture f;
	EXPECT_EQ(f.story->GetPrimaryStoryThreadSpan(), 3);
	EXPECT_EQ(f.table->GetTextLength(), 3);
	EXPECT_EQ(f.story->TotalLength(), 6);
	EXPECT_EQ(f.story->id_index_of_table(f.table->fUIDRef), 3);
	EXPECT_EQ(f.story->id_index_of_table(UIDRef::gNull), -1);
	EXPECT_EQ(f.story->id_index_of_table(UIDRef(f.doc.db(), UID(901))), -1);

	ctextmodel* first = f.table->GetCellTextModel(0, 0);
	// Index 5 minus the story's 3 and the first cell's 2 is position 0 in column 1. An index below
	// 0 or from 6 on belongs to nothing and is returned as it came.
	const struct {
		int32 idx;
		int32 pos;
		int col;  // -1: no story; 2: the story itself
	} cases[] = {
		{-1, -1, -1}, {-7, -7, -1}, {0, 0, 2}, {2, 2, 2}, {3, 0, 0}, {4, 1, 0}, {5, 0, 1}, {6, 6, -1}, {60, 60, -1},
	};
	for (const auto& c : cases) {
		ctextmodel* tm = f.story;
		// Neither null nor a cell, so the null checks below hold only if the call itself resets
		// the pointer.
		ccell* cell = reinterpret_cast<ccell*>(1);
		EXPECT_EQ(f.story->id_index_2_pdf_index(c.idx, tm, &cell), c.pos) << c.idx;
		if (c.col < 0) {
			EXPECT_EQ(tm, nullptr) << c.idx;
			EXPECT_EQ(cell, nullptr) << c.idx;
		} else if (c.col == 2) {
			EXPECT_EQ(tm, f.story) << c.idx;
			EXPECT_EQ(cell, nullptr) << c.idx;
		} else {
			EXPECT_EQ(cell, f.table->GetCell(0, c.col)) << c.idx;
			EXPECT_EQ(tm, cell->get_textmodel()) << c.idx;
			ASSERT_NE(tm, nullptr);
		}
	}
	// The lookups must find the first cell's existing story, not put a new one in its place.
	EXPECT_EQ(f.table->GetCellTextModel(0, 0), first);
	EXPECT_NE(f.table->GetCellTextModel(0, 1), nullptr);  // made on the way

	// The way back adds the cell's start: position 1 in the first cell is 3 + 1 = 4. Without a
	// cell, or with a cell of a table the story does not hold, the position is returned unchanged.
	EXPECT_EQ(f.story->pdf_index_2_id_index(0, f.table->GetCell(0, 1)), 5);
	EXPECT_EQ(f.story->pdf_index_2_id_index(1, f.table->GetCell(0, 0)), 4);
	EXPECT_EQ(f.story->pdf_index_2_id_index(7, nullptr), 7);
	ctablemodel other(UIDRef::gNull, nullptr, 1, 1, 0, 0, cstring(), nullptr);
	EXPECT_EQ(f.story->pdf_index_2_id_index(2, other.GetCell(0, 0)), 2);

	int32 len = -1;
	EXPECT_EQ(f.story->id_index_of_cell(f.table->fUIDRef, 0, 1, len), 5);
	EXPECT_EQ(len, 1);
	EXPECT_EQ(f.story->id_index_of_cell(f.table->fUIDRef, 0, 0, len), 3);
	EXPECT_EQ(len, 2);
	// A column past the table gives the index just behind its last cell with length 0, while an
	// unknown table gives -1.
	EXPECT_EQ(f.story->id_index_of_cell(f.table->fUIDRef, 0, 5, len), 6);
	EXPECT_EQ(len, 0);
	EXPECT_EQ(f.story->id_index_of_cell(UIDRef::gNull, 0, 0, len), -1);
}

TEST(StoryThreads, MergedCellsTakeOneIndex)
{
	Doc doc;
	ctextmodel* story = texttest::text_frame(doc, 40);
	// 2 x 2 with the top row merged: cells (0,0) span (1,2), (0,1) covered.
	auto* t = new ctablemodel(UIDRef(doc.db(), UID(900)), story, 2, 2, 0, 0, cstring(), nullptr);
	story->fTableModels.AddModel(t);
	t->GetCell(0, 0)->SetSpan(GridSpan(1, 2));
	t->GetCell(0, 1)->SetSpan(GridSpan(0, 0));
	// The covered cell takes no index: (0,0), (1,0) and (1,1) count one each, at 1, 2 and 3 behind
	// the empty story's single index 0.
	EXPECT_EQ(t->GetTextLength(), 3);
	EXPECT_EQ(story->TotalLength(), 4);
	ccell* cell = nullptr;
	ctextmodel* tm = nullptr;
	EXPECT_EQ(story->id_index_2_pdf_index(2, tm, &cell), 0);
	EXPECT_EQ(cell, t->GetCell(1, 0));
	int32 len = 0;
	EXPECT_EQ(story->id_index_of_cell(t->fUIDRef, 1, 1, len), 3);
	EXPECT_EQ(len, 1);
	EXPECT_EQ(story->pdf_index_2_id_index(0, t->GetCell(1, 1)), 3);
	// Neither mapping direction may give the covered cell a story, or it would start to count.
	EXPECT_EQ(t->GetCell(0, 1)->get_textmodel(), nullptr);
}

TEST(StoryThreads, FramesOfTheChainAndFitBracket)
{
	Doc doc;
	chierarchy* a = doc.item(40);
	chierarchy* b = doc.item(41);
	a->convert_to_textframe();
	ctextmodel* story = a->fTextData;
	story->fText->fText = "0123456789";
	a->fNext = b;
	b->fPrev = a;
	EXPECT_EQ(story->QueryFrameList().size(), 2);
	// Position -1 asks for the last frame of the chain and needs no ranges; a real position such
	// as 3 has no frame until ranges are entered.
	EXPECT_EQ(story->GetFrameContaining(-1), b->fUIDRef);
	EXPECT_EQ(story->GetFrameContaining(3), UIDRef::gNull);
	story->ex().fRangeData.insert(new ctextmodel::range_data(0, 4, a->fUIDRef));
	// An end of -1 leaves the range open, so 7 falls into it, while the first range includes its
	// end: 4 is still in frame a.
	story->ex().fRangeData.insert(new ctextmodel::range_data(5, -1, b->fUIDRef));
	EXPECT_EQ(story->GetFrameContaining(4), a->fUIDRef);
	EXPECT_EQ(story->GetFrameContaining(7), b->fUIDRef);
	EXPECT_EQ(story->GetFrameIndexContaining(7), 1);
	EXPECT_EQ(story->GetFrameIndexContaining(-5), -1);
	// The chain was linked by hand in both directions and is taken apart the same way before the
	// document goes.
	a->fNext = nullptr;
	b->fPrev = nullptr;

	ctextmodel bare(UIDRef::gNull, doc.db(), nullptr);
	EXPECT_EQ(bare.QueryFrameList().size(), 0);
	EXPECT_EQ(bare.GetFrameContaining(-1), UIDRef::gNull);

	// An entry left from before must not outlive the fit: once the bracket is closed, the list has
	// to be empty.
	story->ex().fTableflows.insert(new ctextmodel::table_data);
	story->start_fit(nullptr);
	EXPECT_TRUE(story->is_in_fit());
	story->end_fit(nullptr);
	EXPECT_FALSE(story->is_in_fit());
	EXPECT_EQ(std::as_const(*story).ex().fTableflows.length(), 0);
}
