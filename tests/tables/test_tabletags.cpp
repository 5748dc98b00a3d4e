// Tables in tagged text: reading the table tags into table models and cell
// stories, writing them back, the round trip, making tables in a story, and
// bad input (sizes, nesting, missing ends, table ids).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "../text/text_test_util.h"
#include "document/idatabase.h"
#include "sdk/calert.h"
#include "tables/ctableattr.h"
#include "styles/ccolor.h"
#include "tables/ctableface.h"
#include "tables/tabletags.h"
#include "text/ctextmodel.h"

namespace {

using itemtest::Doc;

std::string s(const cstring& c) { return std::string(c); }

// A free-standing story on the document's database.
struct StoryOn {
	ctextmodel m;
	explicit StoryOn(IDataBase* db) : m(UIDRef(db, db->get_next_uid()), db, nullptr) {}
	void read(const std::string& tagged) { m.insert_text(cstring(tagged), -1, true, nullptr, false, cstring(), 1); }
	std::string plain() { return s(m.get_text(0, -1, ctextmodel::kPlain)); }
	std::string tagged() { return s(m.get_text(0, -1, ctextmodel::kTaggedText, true, false)); }
	ctablemodel* table(int32 n = 0) { return m.fTableModels.QueryNthModel(n); }
};

std::string cell_text(ctablemodel* t, int32 r, int32 c)
{
	ctextmodel* story = t->GetCellTextModel(r, c);
	return story ? s(story->get_text(0, -1, ctextmodel::kPlain)) : std::string();
}

std::string no_uids(std::string text) { return std::regex_replace(text, std::regex("TTT[0-9]{8}"), "TTT#"); }

// The properties of a list as "iid=content", in ID order.
std::string props_of(cproperties& list)
{
	std::vector<std::string> items;
	clist_iterator<cproperty> it(&list);
	for (cproperty* p = it.first(); p; p = it.next())
		items.push_back(" " + std::to_string(p->fInterfaceID) + "=" + s(p->write(cproperty::kContent)));
	std::sort(items.begin(), items.end());
	std::string out;
	for (const std::string& i : items)
		out += i;
	return out;
}

// Everything a table read from tagged text holds, nested tables included
// (with emptyQZ an empty data-driven attribute where a table has none).
std::string describe(ctextmodel* story, bool emptyQZ = false)
{
	std::string out = no_uids(story->fText ? s(story->fText->fText) : std::string()) + "|" +
		no_uids(story->fText ? texttest::runs_of(story) : std::string());
	for (int32 n = 0; n < story->fTableModels.GetModelCount(false); ++n) {
		ctablemodel* t = story->fTableModels.QueryNthModel(n);
		out += " {T " + s(t->fStyle) + " " + std::to_string(t->fRowNum) + "," + std::to_string(t->fColNum) + ":" +
			std::to_string(t->fHeaderRows) + ":" + std::to_string(t->fFooterRows);
		cproperties props = t->fProperties;  // a copy of the pointers
		ctableattr emptyAttr{cstring()};
		if (emptyQZ && !t->fProperties.find(IID_IDATALINKTABLETABLEATTR))
			props.clist::insert(&emptyAttr);
		out += props_of(props);
		props.clist::clear(false);
		for (int32 c = 0; c < t->fColNum; ++c)
			out += " w" + std::to_string(t->GetColWidth(c).fRealValue);
		for (int32 r = 0; r < t->fRowNum; ++r) {
			crow* row = t->GetRow(r);
			out += " [R " + std::to_string(row->GetHeight().fRealValue) + " " +
				std::to_string(row->GetMinHeight(true).fRealValue) + " " + std::to_string(row->GetMaxHeight().fRealValue) +
				" " + std::to_string(row->GetAutoGrow()) + std::to_string(row->GetKeepWithNext()) +
				std::to_string(row->GetStartAt());
			for (int32 c = 0; c < t->fColNum; ++c) {
				ccell* cell = t->GetCell(r, c);
				out += " (" + std::to_string(cell->GetSpan().height) + "x" + std::to_string(cell->GetSpan().width) + " " +
					s(cell->fStyle) + "/" + std::to_string(cell->fStylePrio);
				out += props_of(cell->fProperties);
				if (ctextmodel* cs = cell->get_textmodel())
					out += " " + describe(cs, emptyQZ);
				out += ")";
			}
			out += "]";
		}
		out += "}";
	}
	return out;
}

// The flat form of a rows x cols table whose cells hold the given texts.
std::string flat_table(const char* head, int rows, int cols, const std::vector<std::string>& texts)
{
	std::string out = head;
	for (int r = 0; r < rows; ++r) {
		out += "<RowStart:>";
		for (int c = 0; c < cols; ++c)
			out += "<CellStart:1,1>" + texts[static_cast<size_t>(r * cols + c)] + "<CellEnd:>";
		out += "<RowEnd:>";
	}
	return out + "<TableEnd:>";
}

int count_anchors(const std::string& text)
{
	const std::regex rex("TTT[0-9]{8}");
	return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), rex), std::sregex_iterator()));
}

}  // namespace

TEST(TableTags, TableParagraphGivesOneAnchorAndCellTexts)
{
	Doc doc;
	StoryOn st(doc.db());
	st.read("x" + flat_table("<TableStart:3,2:1:0>", 3, 2, {"h1", "h2", "a", "b", "c", "d"}) + "y");
	const std::string text = st.plain();
	EXPECT_EQ(count_anchors(text), 1);
	ASSERT_EQ(st.m.fTableModels.GetModelCount(false), 1);
	ctablemodel* t = st.table();
	EXPECT_EQ(text, "x" + s(ctablemodel::build_anchor(t->get_uidref())) + "y");
	EXPECT_EQ(t->fRowNum, 3);
	EXPECT_EQ(t->fColNum, 2);
	EXPECT_EQ(t->fHeaderRows, 1);
	EXPECT_EQ(t->fFooterRows, 0);
	EXPECT_EQ(s(t->fStyle), "");
	const char* want[3][2] = {{"h1", "h2"}, {"a", "b"}, {"c", "d"}};
	for (int32 r = 0; r < 3; ++r)
		for (int32 c = 0; c < 2; ++c)
			EXPECT_EQ(cell_text(t, r, c), want[r][c]) << r << "," << c;
}

// A cell read from tagged text keeps its text without a story until the
// story is asked for. Asked for while its table is exported, the story goes
// again at the end of the export and comes back the same (same UID, same
// runs); asked for in any other way, it stays and the kept text goes.
TEST(TableTags, CellTextKeptUntilAskedFor)
{
	Doc doc;
	StoryOn st(doc.db());
	st.read(flat_table("<TableStart:1,3:0:0>", 1, 3, {"plain", "<ParaStyle:P1>one<ParaStyle:P2>two", ""}));
	ctablemodel* t = st.table();
	ASSERT_NE(t, nullptr);
	ccell* plain = t->GetCell(0, 0);
	ccell* paras = t->GetCell(0, 1);
	ccell* empty = t->GetCell(0, 2);
	EXPECT_TRUE(plain->has_kept_text());
	EXPECT_EQ(plain->made_textmodel(), nullptr);
	EXPECT_FALSE(empty->has_kept_text());
	EXPECT_EQ(empty->get_textmodel(), nullptr);

	// During the export: made for it, then let go.
	t->fExporting = true;
	ctextmodel* first = paras->get_textmodel();
	ASSERT_NE(first, nullptr);
	const UID uid = first->fUIDRef.fUID;
	const std::string made = describe(first);
	EXPECT_EQ(s(first->get_text(0, -1, ctextmodel::kPlain)), "one\ntwo");
	paras->release_export_story();
	EXPECT_EQ(paras->made_textmodel(), nullptr);
	EXPECT_TRUE(paras->has_kept_text());
	ctextmodel* again = paras->get_textmodel();
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(again->fUIDRef.fUID, uid);
	EXPECT_EQ(describe(again), made);
	EXPECT_EQ(QueryInterface(UIDRef(doc.db(), uid), IID_ITEXTMODEL), again);

	// Asked for in another way meanwhile: the story stays.
	EXPECT_EQ(paras->QueryInterface(IID_ITEXTMODEL), again);
	EXPECT_FALSE(paras->has_kept_text());
	paras->release_export_story();
	EXPECT_EQ(paras->made_textmodel(), again);
	t->fExporting = false;

	// Outside an export the first request makes the story for good; the
	// written table is the same either way.
	const std::string written = no_uids(st.tagged());
	EXPECT_EQ(cell_text(t, 0, 0), "plain");
	EXPECT_FALSE(plain->has_kept_text());
	EXPECT_NE(plain->made_textmodel(), nullptr);
	EXPECT_EQ(no_uids(st.tagged()), written);
}

// A cell story made outside an export (as a product build fills its table)
// goes back to a kept text: the cell then reads the same, its story comes
// back with the same UID and runs when asked for. A story its text does not
// carry whole stays: one left with overset, one with typographic quotes set,
// one in a table being exported.
TEST(TableTags, CellStoryGivenUpForKeptText)
{
	const std::string tag = "<qz: 12, 4711, 2, 3, 'ab''c', definition 1 2 3 4 5 6 7 8 9 10, infos1 'x', "
							"created '20240131235959', modified '20240131235959'>";
	const std::vector<std::string> texts = {"plain", "<ParaStyle:P1>one<ParaStyle:P2>two<cSize:9>small",
		tag + "tagged<qz:>", ""};
	Doc doc;
	StoryOn st(doc.db());
	st.read(flat_table("<TableStart:1,4:0:0>", 1, 4, texts));
	ctablemodel* t = st.table();
	ASSERT_NE(t, nullptr);
	std::vector<UID> uids;
	std::vector<std::string> made;
	for (int32 c = 0; c < 3; ++c) {
		ctextmodel* story = static_cast<ctextmodel*>(t->GetCell(0, c)->QueryInterface(IID_ITEXTMODEL));
		ASSERT_NE(story, nullptr);
		uids.push_back(story->fUIDRef.fUID);
		made.push_back(describe(story));
	}
	const std::string written = no_uids(st.tagged());
	EXPECT_EQ(t->keep_cell_texts(), 3);
	for (int32 c = 0; c < 4; ++c) {
		ccell* cell = t->GetCell(0, c);
		EXPECT_EQ(cell->made_textmodel(), nullptr) << c;
		EXPECT_EQ(cell->has_kept_text(), c < 3) << c;
	}
	// Writing the table asks for the stories: they are made again.
	EXPECT_EQ(no_uids(st.tagged()), written);
	for (int32 c = 0; c < 3; ++c) {
		ctextmodel* again = t->GetCell(0, c)->made_textmodel();
		ASSERT_NE(again, nullptr) << c;
		EXPECT_EQ(again->fUIDRef.fUID, uids[static_cast<size_t>(c)]) << c;
		EXPECT_EQ(describe(again), made[static_cast<size_t>(c)]) << c;
		EXPECT_EQ(QueryInterface(UIDRef(doc.db(), uids[static_cast<size_t>(c)]), IID_ITEXTMODEL), again) << c;
	}

	struct refusal {
		const char* what;
		void (*set)(ctablemodel&, ctextmodel&);
	};
	const refusal refusals[] = {
		{"overset", [](ctablemodel&, ctextmodel& m) { m.fCellOverset = true; }},
		{"typographic quotes", [](ctablemodel&, ctextmodel& m) { m.fTypographicQuotas = true; }},
		{"exported", [](ctablemodel& table, ctextmodel&) { table.fExporting = true; }},
	};
	for (const refusal& r : refusals) {
		StoryOn other(doc.db());
		other.read(flat_table("<TableStart:1,1:0:0>", 1, 1, {"text"}));
		ctablemodel* table = other.table();
		ASSERT_NE(table, nullptr);
		ccell* cell = table->GetCell(0, 0);
		auto* story = static_cast<ctextmodel*>(cell->QueryInterface(IID_ITEXTMODEL));
		ASSERT_NE(story, nullptr);
		r.set(*table, *story);
		EXPECT_EQ(table->keep_cell_texts(), 0) << r.what;
		EXPECT_EQ(cell->made_textmodel(), story) << r.what;
		EXPECT_FALSE(cell->has_kept_text()) << r.what;
		table->fExporting = false;
	}
}

// A kept text without tags is plain; one with tags, a cell without kept
// text and a cell whose story stays for good are not. A story made from a
// plain kept text during an export holds that text.
TEST(TableTags, KeptTextPlainWithoutTags)
{
	Doc doc;
	StoryOn st(doc.db());
	st.read(flat_table("<TableStart:1,4:0:0>", 1, 4, {"plain text", "<ParaStyle:P1>one", "", "kept"}));
	ctablemodel* t = st.table();
	ASSERT_NE(t, nullptr);
	EXPECT_TRUE(t->GetCell(0, 0)->kept_text_plain());
	EXPECT_FALSE(t->GetCell(0, 1)->kept_text_plain());
	EXPECT_FALSE(t->GetCell(0, 2)->kept_text_plain());
	ccell* kept = t->GetCell(0, 3);
	ASSERT_TRUE(kept->kept_text_plain());
	t->fExporting = true;
	ctextmodel* story = t->GetCell(0, 0)->get_textmodel();
	ASSERT_NE(story, nullptr);
	EXPECT_EQ(s(story->get_text(0, -1, ctextmodel::kPlain)), "plain text");
	EXPECT_TRUE(t->GetCell(0, 0)->kept_text_plain());
	t->fExporting = false;
	cdocobject* own = kept->QueryInterface(IID_ITEXTMODEL);
	EXPECT_EQ(own, kept->made_textmodel());
	EXPECT_FALSE(kept->kept_text_plain());
}

// A table whose cells hold plain text keeps its rows as text: any request
// makes them again as read (spans, row and cell tags, texts, story UIDs).
// Made while the table is exported, they go again at the end of the export;
// made otherwise, or with a cell that kept its story, they stay.
TEST(TableTags, RowsKeptAsTextUntilAskedFor)
{
	Doc doc;
	const std::string flat = "<TableStart:3,2:1:0><tCellFillColor:Black><ColStart:><tColAttrWidth:40>"
							 "<RowStart:><tRowAttrHeight:20><CellStart:1,2><tCellAttrLeftInset:3>head<CellEnd:>"
							 "<CellStart:1,1><CellEnd:><RowEnd:>"
							 "<RowStart:><CellStyle:C1><StylePriority:2><CellStart:1,1>a<CellEnd:>"
							 "<CellStart:1,1><ParaStyle:P1>one<ParaStyle:P2>two<CellEnd:><RowEnd:>"
							 "<RowStart:><tRowKeeps:1><CellStart:1,1>c<CellEnd:><CellStart:1,1><CellEnd:><RowEnd:><TableEnd:>";
	StoryOn eager(doc.db()), lazy(doc.db());
	eager.read(flat);
	const std::string want = describe(&eager.m);  // makes the rows and stories for good
	EXPECT_FALSE(eager.table()->rows_kept());
	lazy.read(flat);
	ctablemodel* t = lazy.table();
	ASSERT_NE(t, nullptr);
	EXPECT_TRUE(t->rows_kept());
	// Reading the text (as saving does) leaves the text kept.
	EXPECT_EQ(no_uids(lazy.tagged()), no_uids(eager.tagged()));
	EXPECT_TRUE(t->rows_kept());
	EXPECT_EQ(describe(&lazy.m), want);
	EXPECT_FALSE(t->rows_kept());

	// Made for an export: the same rows, the same story UIDs; they go again
	// at its end.
	StoryOn st(doc.db());
	st.read(flat);
	t = st.table();
	t->fExporting = true;
	ccell* cell = t->GetCell(1, 1);
	ASSERT_NE(cell, nullptr);
	EXPECT_FALSE(t->rows_kept());
	const UID uid = cell->get_textmodel()->fUIDRef.fUID;
	const std::string made = describe(cell->get_textmodel());
	for (int32 r = 0; r < 3; ++r)
		for (int32 c = 0; c < 2; ++c)
			if (ccell* x = t->GetCell(r, c))
				x->release_export_story();
	t->release_export_rows();
	EXPECT_TRUE(t->rows_kept());
	cell = t->GetCell(1, 1);
	EXPECT_EQ(cell->get_textmodel()->fUIDRef.fUID, uid);
	EXPECT_EQ(describe(cell->get_textmodel()), made);
	// A cell that keeps its story keeps the rows.
	EXPECT_NE(cell->QueryInterface(IID_ITEXTMODEL), nullptr);
	t->release_export_rows();
	EXPECT_FALSE(t->rows_kept());
	t->fExporting = false;
	EXPECT_EQ(describe(&st.m), want);

	// Asked for outside an export: made for good.
	StoryOn out(doc.db());
	out.read(flat);
	EXPECT_EQ(describe(&out.m), want);
	out.table()->release_export_rows();
	EXPECT_FALSE(out.table()->rows_kept());

	// Cells with a nested table or a hyperlink: rows made at once.
	for (const std::string& inner : {flat_table("<TableStart:1,1:0:0>", 1, 1, {"x"}),
			 std::string("<Hyperlink:=<HyperlinkName:h><HyperlinkDest:d>>x<HyperlinkEnd:>")}) {
		StoryOn nested(doc.db());
		nested.read(flat_table("<TableStart:1,2:0:0>", 1, 2, {"a", inner}));
		ASSERT_NE(nested.table(), nullptr);
		EXPECT_FALSE(nested.table()->rows_kept()) << inner;
	}
}

// Kept rows of every size come back whole: a text of a few bytes, one that
// repeats itself, one far larger than any window the packing looks back
// over and one that hardly shrinks, each made again (for an export and
// at its end again) with every cell's text.
TEST(TableTags, LongKeptRowsComeBackWhole)
{
	Doc doc;
	uint32_t seed = 12345;
	auto noise = [&seed](size_t n) {
		std::string out;
		for (size_t i = 0; i < n; ++i) {
			seed = seed * 1103515245u + 12345u;
			out += static_cast<char>('!' + (seed >> 16) % 27);  // no '<' or '>' among them
		}
		return out;
	};
	struct shape {
		int rows, cols;
		bool noisy;
	};
	for (const shape& sh : { shape{ 1, 1, false }, shape{ 40, 3, false }, shape{ 3000, 4, false },
			 shape{ 600, 3, true } }) {
		std::vector<std::string> texts;
		for (int k = 0; k < sh.rows * sh.cols; ++k)
			texts.push_back(sh.noisy ? noise(40) : "r" + std::to_string(k / sh.cols) + "c" + std::to_string(k % sh.cols));
		const std::string flat = flat_table(
			("<TableStart:" + std::to_string(sh.rows) + "," + std::to_string(sh.cols) + ":0:0>").c_str(), sh.rows,
			sh.cols, texts);
		StoryOn st(doc.db());
		st.read(flat);
		ctablemodel* t = st.table();
		ASSERT_NE(t, nullptr);
		ASSERT_TRUE(t->rows_kept()) << sh.rows;
		t->fExporting = true;
		for (int pass = 0; pass < 2; ++pass) {
			for (int32 r = 0; r < sh.rows; ++r)
				for (int32 c = 0; c < sh.cols; ++c)
				{
					ccell* cell = t->GetCell(r, c);
					ASSERT_NE(cell, nullptr);
					ctextmodel* story = cell->get_textmodel();
					ASSERT_NE(story, nullptr);
					ASSERT_EQ(s(story->get_text(0, -1, ctextmodel::kPlain)), texts[static_cast<size_t>(r * sh.cols + c)])
						<< r << "," << c;
				}
			for (int32 r = 0; r < sh.rows; ++r)
				for (int32 c = 0; c < sh.cols; ++c)
					if (ccell* x = t->GetCell(r, c))
						x->release_export_story();
			t->release_export_rows();
			EXPECT_TRUE(t->rows_kept()) << sh.rows;
		}
		t->fExporting = false;
	}
}

namespace {

// What reading tagged (as a fresh document's first story) leaves: whether
// the table keeps its rows as text, the database's next UID, then all the
// table holds with the UIDs of its cell stories and the text written back.
std::string reading_of(const std::string& tagged, bool dry)
{
	read_tables_dry(dry);
	Doc doc;
	StoryOn st(doc.db());
	st.read(tagged);
	read_tables_dry(true);
	ctablemodel* t = st.table();
	if (!t)
		return "no table " + std::to_string(doc.db()->get_next_uid().uid);
	std::string out = std::to_string(t->rows_kept()) + " " + std::to_string(doc.db()->get_next_uid().uid) + " ";
	for (int32 r = 0; r < t->fRowNum; ++r)
		for (int32 c = 0; c < t->fColNum; ++c) {
			ctextmodel* story = t->GetCell(r, c) ? t->GetCell(r, c)->get_textmodel() : nullptr;
			out += std::to_string(story ? story->fUIDRef.fUID.uid : 0) + ",";
		}
	return out + " " + describe(&st.m) + " " + st.tagged();
}

}  // namespace

// The first reading of a table follows its rows dry and keeps their text;
// whatever it reads (a kept table or not, the cell story UIDs, everything the
// table holds) is what the reading that makes the rows at once leaves.
TEST(TableTags, DryReadingAsWholeReading)
{
	const std::string plain = "<RowStart:><tRowAttrHeight:20><CellStart:1,1><tCellAttrLeftStrokeWeight:0.5>"
							  "<tcTopStrokeType:Dotted><tCellLeftStrokeOverprint:1>a<CellEnd:>"
							  "<CellStyle:C1><StylePriority:2><CellStart:1,1><ParaStyle:P1>one<ParaStyle:P2>two<CellEnd:>"
							  "<RowEnd:><RowStart:><tRowKeeps:1><CellStart:1,1><CellEnd:><CellStart:1,1>d<CellEnd:><RowEnd:>";
	const std::string edges = "<tCellAttrLeftStrokeWeight:0.5><tCellAttrTopStrokeWeight:0.5>";
	const struct {
		const char* what;
		std::string tagged;
	} cases[] = {
		{"plain cells", "<TableStart:2,2:1:0><tCellFillColor:Black><ColStart:><tColAttrWidth:40>" + plain + "<TableEnd:>"},
		{"a span", "<TableStart:2,2:0:0><RowStart:><CellStart:1,2>ab<CellEnd:><CellStart:1,1><CellEnd:><RowEnd:>"
				   "<RowStart:><CellStart:1,1>c<CellEnd:><CellStart:1,1>d<CellEnd:><RowEnd:><TableEnd:>"},
		{"a cell colour", flat_table("<TableStart:1,2:0:0>", 1, 2, {"<tCellFillColor:Black>a", "b"})},
		{"a cell data attribute", flat_table("<TableStart:1,2:0:0>", 1, 2, {"a", "<qzCell:>b"})},
		{"a hyperlink", flat_table("<TableStart:1,2:0:0>", 1, 2,
							{"a", "<Hyperlink:=<HyperlinkName:h><HyperlinkDest:d>>x<HyperlinkEnd:>"})},
		{"a nested table", flat_table("<TableStart:1,2:0:0>", 1, 2, {"a", flat_table("<TableStart:1,1:0:0>", 1, 1, {"x"})})},
		{"rows past the table's", flat_table("<TableStart:1,2:0:0>", 3, 2, {"a", "b", "c", "d", "e", "f"})},
		{"cells past the row's", flat_table("<TableStart:2,1:0:0>", 2, 2, {"a", "b", "c", "d"})},
		{"no rows", flat_table("<TableStart:0,2:0:0>", 1, 2, {"a", "b"})},
		{"rows without their tags", "<TableStart:2,3:1:0><tCellFillColor:Black><ColStart:><tColAttrWidth:40><TableEnd:>"},
		{"the text ending before the rows", "<TableStart:2,2:0:0><ColStart:><tColAttrWidth:40>"},
		{"the text ending in a cell", "<TableStart:1,2:0:0><RowStart:><CellStart:1,1>a<CellEnd:><CellStart:1,1>b"},
		{"the text ending in a row", "<TableStart:1,2:0:0><RowStart:><CellStart:1,1>a<CellEnd:>"},
		{"a table tag among the rows", "<TableStart:2,1:0:0><RowStart:><CellStart:1,1>a<CellEnd:><RowEnd:>"
									   "<tBeforeSpace:4><RowStart:><CellStart:1,1>b<CellEnd:><RowEnd:><TableEnd:>"},
		{"a column width among the rows", "<TableStart:1,1:0:0><RowStart:><CellStart:1,1>a<CellEnd:><RowEnd:>"
										  "<ColStart:><tColAttrWidth:40><TableEnd:>"},
		{"text behind a cell's end", "<TableStart:1,2:0:0><RowStart:><CellStart:1,1>a<CellEnd:>b"
									 "<CellStart:1,1>c<CellEnd:><RowEnd:><TableEnd:>"},
		{"text before the first cell", "<TableStart:1,1:0:0><RowStart:>x<CellStart:1,1>a<CellEnd:><RowEnd:><TableEnd:>"},
		{"a cell value before the first cell", "<TableStart:1,1:0:0><RowStart:><tCellAttrLeftInset:2>"
											   "<tCellFillColor:Black><CellStart:1,1>a<CellEnd:><RowEnd:><TableEnd:>"},
		{"empty cells", flat_table("<TableStart:2,2:0:0>", 2, 2, {"", "", "", ""})},
		{"escaped symbols", flat_table("<TableStart:1,2:0:0>", 1, 2, {"a\\<CellEnd:\\>b", "\\<TableEnd:\\>"})},
		{"a colour behind the tags of the cell before", flat_table("<TableStart:1,3:0:0>", 1, 3,
			{edges + "a", edges + "b", edges + "<tCellFillColor:Black>c"})},
		{"a colour among the tags of the cell before", flat_table("<TableStart:1,3:0:0>", 1, 3,
			{edges + "a", "<tCellAttrLeftStrokeWeight:0.5><tCellFillColor:Black><tCellAttrTopStrokeWeight:0.5>b",
				edges + "c"})},
		{"a closing behind the tags of the cell before", flat_table("<TableStart:1,3:0:0>", 1, 3,
			{edges + "a", edges + ">", edges + "c"})},
	};
	for (const auto& c : cases)
		EXPECT_EQ(reading_of(c.tagged, true), reading_of(c.tagged, false)) << c.what;
	// The plain table is the one kept.
	EXPECT_EQ(reading_of(cases[0].tagged, true).substr(0, 2), "1 ");
}

// Cells whose tags repeat those of the cells before, or nearly (another
// value, a longer name, a quoted value, a tag left out or added, no text),
// each take the values of their own tags: what the same tags give a table
// of that one cell.
TEST(TableTags, RepeatedCellTagsEachRead)
{
	const std::vector<std::string> usual = {"<tCellAttrLeftStrokeWeight:0.5>", "<tCellAttrTopStrokeWeight:0.5>",
		"<tCellAttrRightStrokeWeight:0.5>", "<tCellAttrBottomStrokeWeight:0.5>"};
	const std::vector<std::string> others = {"<tCellAttrLeftStrokeWeight:0.75>", "<tCellAttrLeftStrokeWeight:0.50>",
		"<tcLeftStrokeType:'Thick > Thin'>", "<tcLeftStrokeType:Dotted>", "<tCellAttrLeftInset:2>",
		"<tCellLeftStrokeOverprint:1>", "<tCellAttrTopStrokeTint:40>", ""};
	constexpr int kRows = 14, kCols = 3;
	std::string tagged = "<TableStart:" + std::to_string(kRows) + "," + std::to_string(kCols) + ":0:0>";
	std::vector<std::string> tagsOf, textOf;
	for (int r = 0; r < kRows; ++r) {
		tagged += "<RowStart:>";
		for (int c = 0; c < kCols; ++c) {
			const int n = r * kCols + c;
			std::vector<std::string> tags = usual;
			// Every few cells one of the usual tags gives way to another
			// (or to none), or another comes first.
			if (n % 5 == 2)
				tags[static_cast<size_t>(n % 4)] = others[static_cast<size_t>(n / 5) % others.size()];
			if (n % 7 == 3)
				tags.insert(tags.begin(), others[static_cast<size_t>(n / 7) % others.size()]);
			std::string joined;
			for (const std::string& t : tags)
				joined += t;
			tagsOf.push_back(joined);
			textOf.push_back(n % 6 == 4 ? "" : "t" + std::to_string(n));
			tagged += "<CellStart:1,1>" + joined + textOf.back() + "<CellEnd:>";
		}
		tagged += "<RowEnd:>";
	}
	tagged += "<TableEnd:>";
	Doc doc;
	StoryOn st(doc.db());
	st.read(tagged);
	ctablemodel* t = st.table();
	ASSERT_TRUE(t);
	ASSERT_EQ(t->fRowNum, kRows);
	for (int r = 0; r < kRows; ++r)
		for (int c = 0; c < kCols; ++c) {
			const size_t n = static_cast<size_t>(r * kCols + c);
			StoryOn one(doc.db());
			one.read("<TableStart:1,1:0:0><RowStart:><CellStart:1,1>" + tagsOf[n] + textOf[n] +
				"<CellEnd:><RowEnd:><TableEnd:>");
			ASSERT_TRUE(one.table());
			EXPECT_EQ(props_of(t->GetCell(r, c)->fProperties), props_of(one.table()->GetCell(0, 0)->fProperties))
				<< tagsOf[n];
			EXPECT_EQ(cell_text(t, r, c), textOf[n]) << r << "," << c;
		}
}

// Cells made again from kept rows, each opening with the tags of the cell
// before, with some of them, more, others, a tag twice or another kind among
// them, in the nested form (the cell start's ">" after its tags) or not,
// hold the properties their own tags give, in the order a table of that
// one cell holds them, and their own text.
TEST(TableTags, CellOpeningsEachRead)
{
	const std::string w = "<tCellAttrLeftStrokeWeight:0.5><tCellAttrTopStrokeWeight:0.5>";
	const std::string more = w + "<tCellAttrRightStrokeWeight:1><tCellLeftStrokeOverprint:1>";
	const std::vector<std::string> openings = {w, w, w, more, more, w, "<tCellAttrLeftStrokeWeight:0.5>", w,
		w + "<tCellAttrLeftStrokeWeight:2>", w + "<tCellAttrLeftStrokeWeight:2>", w + "<tcTopStrokeType:Dotted>" + w,
		w + "<tcTopStrokeType:Dotted>" + w, "", "", w, "<tCellAttrLeftStrokeWeight:0.50>", w, w};
	const auto ordered = [](cproperties& list) {
		std::string out;
		clist_iterator<cproperty> it(&list);
		for (cproperty* p = it.first(); p; p = it.next())
			out += " " + std::to_string(p->fInterfaceID) + "=" + s(p->write(cproperty::kContent));
		return out;
	};
	for (const bool nested : {false, true}) {
		const int rows = static_cast<int>(openings.size());
		std::vector<std::string> cells;
		for (int r = 0; r < rows; ++r) {
			const std::string text = r % 4 == 3 ? "" : "t" + std::to_string(r);
			cells.push_back(nested ? openings[static_cast<size_t>(r)] + ">" + text : openings[static_cast<size_t>(r)] + text);
		}
		std::string tagged = flat_table(("<TableStart:" + std::to_string(rows) + ",1:0:0>").c_str(), rows, 1, cells);
		if (nested)
			tagged = std::regex_replace(tagged, std::regex("<CellStart:1,1>"), "<CellStart:1,1");
		Doc doc;
		StoryOn st(doc.db());
		st.read(tagged);
		ctablemodel* t = st.table();
		ASSERT_TRUE(t);
		EXPECT_TRUE(t->rows_kept()) << nested;
		for (int r = 0; r < rows; ++r) {
			const std::string& cell = cells[static_cast<size_t>(r)];
			StoryOn one(doc.db());
			one.read(std::string("<TableStart:1,1:0:0><RowStart:><CellStart:1,1") + (nested ? "" : ">") + cell +
				"<CellEnd:><RowEnd:><TableEnd:>");
			ASSERT_TRUE(one.table());
			EXPECT_EQ(ordered(t->GetCell(r, 0)->fProperties), ordered(one.table()->GetCell(0, 0)->fProperties))
				<< nested << " " << r;
			EXPECT_EQ(cell_text(t, r, 0), cell_text(one.table(), 0, 0)) << nested << " " << r;
		}
	}
}

// A tag's vocabulary entry found again is the one found first, whatever
// came between.
TEST(TableTags, TagsFoundAgain)
{
	const struct {
		const char* tag;
		bool table;
	} cases[] = {{"<tCellAttrLeftStrokeWeight:1>", true}, {"<tCellAttrLeftStrokeWeightX:1>", false},
		{"<tCellAttrLeftStrokeWeight>", false}, {":tCellAttrLeftStrokeWeight:1>", false},
		{"<:tCellAttrLeftStrokeWeight:1>", false}, {"<tCellAttrLeftStrokeWeigh:1>", false},
		{"xtCellAttrLeftStrokeWeight:1>", true}, {"<CellEnd:>", true}, {"<CellEnd>", false}, {"<CellEn:>", false},
		{"<RowStart:>", true}, {"<RowStartX:>", false}, {"<ParaStyle:A>", false}, {"", false}, {"<", false},
		{"<tCellAttrTopStrokeWeight:1>", true}, {"<tCellAttrRightStrokeWeight:1>", true},
		{"<tCellAttrBottomStrokeWeight:1>", true}, {"<tRowAttrHeight:1>", true}, {"<CellStart:1,1>", true},
		{"<TableEnd:>", true}, {"<tCellFillColor:Red>", true}, {"<tCellAttrFillTint:5>", true}};
	for (int round = 0; round < 3; ++round)
		for (const auto& c : cases)
			EXPECT_EQ(is_table_tag(c.tag), c.table) << c.tag << " " << round;
	for (auto it = std::rbegin(cases); it != std::rend(cases); ++it)
		EXPECT_EQ(is_table_tag(it->tag), it->table) << it->tag;
}

TEST(TableTags, ReaderCases)
{
	Doc doc;
	{
		// Only the row count; no style tag.
		StoryOn st(doc.db());
		st.read("<TableStart:3><TableEnd:>");
		ctablemodel* t = st.table();
		ASSERT_TRUE(t);
		EXPECT_EQ(t->fRowNum, 3);
		EXPECT_EQ(t->fColNum, 0);
		EXPECT_EQ(t->fHeaderRows, 0);
	}
	{
		// A span of 2 rows and 3 columns at the first cell; the covered cells
		// take only their style. The cell style applies to the next cell only.
		StoryOn st(doc.db());
		st.read("<TableStyle:TS><TableStart:2,3:0:0><RowStart:><CellStyle:A><StylePriority:4><CellStart:2,3>big<CellEnd:>"
				"<CellStart:1,1><CellEnd:><CellStyle:B><CellStart:1,1><CellEnd:><RowEnd:><TableEnd:>");
		ctablemodel* t = st.table();
		ASSERT_TRUE(t);
		EXPECT_EQ(s(t->fStyle), "TS");
		EXPECT_TRUE(t->GetCell(0, 0)->GetSpan() == GridSpan(2, 3));
		EXPECT_TRUE(t->GetCell(1, 2)->GetSpan() == GridSpan(0, 0));
		EXPECT_EQ(s(t->GetCell(0, 0)->fStyle), "A");
		EXPECT_EQ(t->GetCell(0, 0)->fStylePrio, 4);
		EXPECT_EQ(s(t->GetCell(0, 1)->fStyle), "");
		EXPECT_EQ(t->GetCell(0, 1)->fStylePrio, 0);
		EXPECT_EQ(s(t->GetCell(0, 2)->fStyle), "B");
		EXPECT_EQ(cell_text(t, 0, 0), "big");
		EXPECT_FALSE(t->GetCell(0, 1)->get_textmodel());  // an empty cell gets no story
	}
	{
		// Row tags, the last of two fill colours, an empty data attribute,
		// "Page" is no start keyword, a paragraph style inside the content
		// starts a paragraph.
		StoryOn st(doc.db());
		st.read("<TableStart:1,1:0:0><tBeforeSpace:4.5><qzTable:><ColStart:><tColAttrWidth:30>"
				"<RowStart:><tRowAttrHeight:12><tRowAttrMinRowSize:0><tRowAutoGrow:0><tStartOn:Page>"
				"<CellStart:1,1><tCellFillColor:Red><tCellFillColor:Blue><tCellAttrFillTint:50>"
				"<ParaStyle:A>one<ParaStyle:B>two<CellEnd:><RowEnd:><TableEnd:>");
		ctablemodel* t = st.table();
		ASSERT_TRUE(t);
		EXPECT_DOUBLE_EQ(t->GetColWidth(0).fRealValue, 30.0);
		crow* row = t->GetRow(0);
		EXPECT_DOUBLE_EQ(row->GetHeight().fRealValue, 12.0);
		EXPECT_TRUE(row->GetMinRowSet());
		EXPECT_FALSE(row->GetAutoGrow());
		EXPECT_EQ(row->GetStartAt(), Tables::eStartAnywhere);
		ccell* cell = t->GetCell(0, 0);
		EXPECT_EQ(cell->fProperties.length(), 2);
		auto* fill = dynamic_cast<ccolor*>(cell->fProperties.find(IID_ICELL_FILLCOLOR));
		ASSERT_TRUE(fill);
		EXPECT_EQ(s(fill->fName), "Blue");
		auto* qz = t->fProperties.find(IID_IDATALINKTABLETABLEATTR);
		ASSERT_TRUE(qz);
		// An empty tag: an attribute with its defaults.
		EXPECT_EQ(s(qz->write(cproperty::kContent)), s(DataLinkTableTableAttr(nullptr).WriteToString(false)));
		ASSERT_TRUE(t->fProperties.find(IID_ITABLE_SPACE_BEFORE));
		const std::string text = cell_text(t, 0, 0);
		EXPECT_NE(text.find("one"), std::string::npos);
		EXPECT_NE(text.find('\n'), std::string::npos);
		EXPECT_LT(text.find("one"), text.find("two"));
	}
}

TEST(TableTags, Vocabulary)
{
	EXPECT_EQ(table_tag_count(), 173u);
	for (const char* tag : {"<TableStart:1,1>", "<tCellAttrLeftStrokeWeight:1>", "<tCellBottomGapOverprint:1>",
			 "<tCellOuterTopStrokeColor:Red>", "<tColFillPatSecondColor:Red>", "<tColStrokePatSecondColor:x>",
			 "<tRowStrokePatternFirstGapOverprint:1>", "<qztable:>", "<tCellClip:1>", "<CellEnd:>"})
		EXPECT_TRUE(is_table_tag(tag)) << tag;
	for (const char* tag : {"<ParaStyle:A>", "<qzTABLE:>", "<TableEnd>", "<cColor:Red>", "<tableStart:1>"})
		EXPECT_FALSE(is_table_tag(tag)) << tag;
	EXPECT_EQ(s(table_tag_name(IID_ICELL_LEFTSTROKE_GAPOVERPRINT, true)), "tCellLeftStrokeGapOverprint");
	EXPECT_EQ(s(table_tag_name(IID_ITABLE_BOTTOM_STROKE_GAPOVERPRINT, false)), "tOuterBottomGapOverprint");
	EXPECT_EQ(s(table_tag_name(IID_ICELL_FILLCOLOR, false)), "");
}

TEST(TableTags, WriterForm)
{
	Doc doc;
	StoryOn st(doc.db());
	st.read(flat_table("<TableStart:1,2:0:0><ColStart:><tColAttrWidth:10><ColStart:><tColAttrWidth:20>", 1, 2,
		{"a<b", ""}));
	ctablemodel* t = st.table();
	ASSERT_TRUE(t);
	t->GetCell(0, 0)->fProperties.insert(new crealval(2.0, IID_ICELL_LEFTSTROKE_WIDTH));
	EXPECT_EQ(s(t->get_tagged_text()),
		"<TableStyle:><TableStart:1,2:0:0<tCellDefaultCellType:Text><qzTable:>>"
		"<ColStart:<tColAttrWidth:10.000000>><ColStart:<tColAttrWidth:20.000000>>"
		"<RowStart:<tRowAttrHeight:3.000000><tRowAttrMinRowSize:3.000000><tRowAttrMaxRowSize:600.000000>"
		"<tRowAutoGrow:1>><CellStyle:><StylePriority:0><CellStart:1,1<tCellAttrLeftStrokeWeight:2.000000>>a\\<b"
		"<CellEnd:><CellStyle:><StylePriority:0><CellStart:1,1><CellEnd:><RowEnd:><TableEnd:>");
	EXPECT_EQ(st.tagged(), s(t->get_tagged_text()));
}

// The document form read back gives the same text, runs, tables and cells,
// and writes the same document form again.
TEST(TableTags, RoundTrip)
{
	struct Case {
		const char* name;
		std::string tagged;
	};
	const std::string nested = flat_table("<TableStart:1,2:0:0>", 1, 2, {"n1", "n2"});
	const std::vector<Case> cases = {
		{"plain 2x2", "a" + flat_table("<TableStart:2,2:0:0>", 2, 2, {"1", "2", "3", "4"}) + "b"},
		{"header and footer rows", flat_table("<TableStyle:T><TableStart:3,1:1:1>", 3, 1, {"h", "b", "f"})},
		{"escapes and non-ASCII", flat_table("<TableStart:1,2:0:0>", 1, 2, {"a\\<b\\>c\\\\d", "<0x00E4>x"})},
		{"table tags as cell text", flat_table("<TableStart:1,1:0:0>", 1, 1, {"a\\<TableStart:1,1:0:0\\>\\<CellEnd:\\>"})},
		{"character runs in a cell", flat_table("<TableStart:1,1:0:0>", 1, 1, {"a<cColor:Red>b<cColor:>c"})},
		{"column span", "<TableStart:2,2:0:0><RowStart:><CellStart:1,2>wide<CellEnd:><CellStart:1,1><CellEnd:>"
						"<RowEnd:><RowStart:><CellStart:1,1>l<CellEnd:><CellStart:1,1>r<CellEnd:><RowEnd:><TableEnd:>"},
		{"block span", "<TableStart:2,3:0:0><RowStart:><CellStart:2,2>x<CellEnd:><RowEnd:><TableEnd:>"},
		{"cell styles and properties",
			"<TableStart:1,2:0:0><RowStart:><CellStyle:S1><StylePriority:3><CellStart:1,1><tCellFillColor:Red>"
			"<tCellAttrFillTint:40><tcTopStrokeType:Solid><tCellRightStrokeGapOverprint:1><qzCell:k=v>x<CellEnd:>"
			"<CellStyle:S2><CellStart:1,1>y<CellEnd:><RowEnd:><TableEnd:>"},
		{"table and row settings",
			"<TableStart:2,1:0:0><tBeforeSpace:4><tOuterLeftStrokeWeight:2><qzTable:a=1><tStrokeOrder:2>"
			"<ColStart:><tColAttrWidth:55.5><RowStart:><tRowAttrHeight:20><tRowAttrMaxRowSize:90><tRowAutoGrow:0>"
			"<tRowKeeps:1><tStartOn:page><CellStart:1,1>x<CellEnd:><RowEnd:><RowStart:><tRowAttrMinRowSize:7>"
			"<CellStart:1,1>y<CellEnd:><RowEnd:><TableEnd:>"},
		{"fills and strokes",
			"<TableStart:3,2:1:0><tTableRowFillPatternFirstCount:1><tRowFillPatFirstColor:COLOR:RGB:Process:1,0.9,0.9>"
			"<tTableRowFillPatternSecondCount:2><tTableRowFillPatternSecondTint:30><tTableRowFillPatternStartValue:1>"
			"<tTableRowStrokePatternFirstCount:1><tRowStrokePatternFirstWeight:2><tRowStrokePatFirstColor:Red>"
			"<tTableColStrokePatternEndVal:0><tOuterBottomStrokeWeight:3><tCellOuterTopStrokeColor:Blue><tAfterSpace:6>"
			"<RowStart:><CellStart:1,2><tCellFillColor:COLOR:RGB:Process:1,0.9,0.9><tCellAttrBottomStrokeWeight:2>"
			"<tCellBottomStrokeColor:Red>head<CellEnd:><CellStart:1,1><CellEnd:><RowEnd:>"
			"<RowStart:><CellStart:2,1>left<CellEnd:><CellStart:1,1><tcRightStrokeType:Dashed>r1<CellEnd:><RowEnd:>"
			"<RowStart:><CellStart:1,1><CellEnd:><CellStart:1,1>r2<CellEnd:><RowEnd:><TableEnd:>"},
		{"nested table", "<TableStart:1,2:0:0><RowStart:><CellStart:1,1>in" + nested +
							 "<CellEnd:><CellStart:1,1>z<CellEnd:><RowEnd:><TableEnd:>"},
		{"empty table and empty row", "<TableStart:0,0:0:0><TableEnd:>-<TableStart:1,0:0:0><TableEnd:>"},
		{"two tables", nested + "|" + nested},
	};
	Doc doc;
	for (const Case& c : cases) {
		StoryOn first(doc.db());
		first.read(c.tagged);
		const std::string written = first.tagged();
		StoryOn back(doc.db());
		back.read(written);
		// Written tables carry an empty "qzTable" tag, which reads back as an
		// empty data-driven attribute, written from then on with its default
		// text.
		EXPECT_EQ(describe(&back.m), describe(&first.m, true)) << c.name;
		StoryOn again(doc.db());
		again.read(back.tagged());
		EXPECT_EQ(again.tagged(), back.tagged()) << c.name;
		EXPECT_GT(first.m.fTableModels.GetModelCount(false), 0) << c.name;
	}
}

// What the drawing reads survives a written and read-back table: sizes,
// spans, resolved fills and strokes, cell texts.
TEST(TableTags, RoundTripKeepsWhatIsDrawn)
{
	Doc doc;
	StoryOn first(doc.db());
	first.read("<TableStart:3,2:1:0><tTableRowFillPatternFirstCount:1><tRowFillPatFirstColor:COLOR:RGB:Process:1,0.9,0.9>"
			   "<tTableRowFillPatternSecondCount:1><tRowFillPatSecondColor:None><tOuterBottomStrokeWeight:3>"
			   "<RowStart:><CellStart:1,2><tCellAttrBottomStrokeWeight:2><tCellBottomStrokeColor:Red>head<CellEnd:>"
			   "<CellStart:1,1><CellEnd:><RowEnd:><RowStart:><CellStart:2,1>left<CellEnd:><CellStart:1,1>r1<CellEnd:>"
			   "<RowEnd:><RowStart:><CellStart:1,1><CellEnd:><CellStart:1,1>r2<CellEnd:><RowEnd:><TableEnd:>");
	StoryOn back(doc.db());
	back.read(first.tagged());
	ctablemodel* t = back.table();
	ASSERT_TRUE(t);
	EXPECT_EQ(t->fRowNum, 3);
	EXPECT_EQ(t->fColNum, 2);
	EXPECT_EQ(t->fHeaderRows, 1);
	EXPECT_TRUE(t->GetCell(0, 0)->GetSpan() == GridSpan(1, 2));
	EXPECT_TRUE(t->GetCell(1, 0)->GetSpan() == GridSpan(2, 1));
	EXPECT_TRUE(t->GetCell(2, 0)->GetSpan() == GridSpan(0, 0));
	EXPECT_EQ(cell_text(t, 0, 0), "head");
	EXPECT_EQ(cell_text(t, 1, 0), "left");
	EXPECT_EQ(cell_text(t, 2, 1), "r2");
	ctableface face(t);
	EXPECT_EQ(face.get_fill(1, 1), &face.fRowFill.fFirst);
	EXPECT_EQ(face.get_fill(2, 1), &face.fRowFill.fSecond);
	EXPECT_EQ(s(t->get_cell_color(nullptr, 1, 1, &face)), s(first.table()->get_cell_color(nullptr, 1, 1, nullptr)));
	EXPECT_NE(s(t->get_cell_color(nullptr, 1, 1, &face)), "");
	Tables::ECellPropertyOwner owner = Tables::eUnknown;
	cproperty* w = t->GetProperty(0, 1, IID_ICELL_BOTTOMSTROKE_WIDTH, true, true, &owner);
	ASSERT_TRUE(w);
	EXPECT_EQ(s(w->write(cproperty::kContent)), "2.000000");
	EXPECT_EQ(owner, Tables::eDirect);
	ASSERT_TRUE(t->GetProperty(IID_ITABLE_BOTTOM_STROKE_WIDTH, &owner));
	EXPECT_EQ(owner, Tables::eFromTable);
}

TEST(TableTags, CreateTable)
{
	Doc doc;
	{
		StoryOn st(doc.db());
		st.read("ab<cColor:Red>c<cColor:>");
		EXPECT_FALSE(st.m.create_table(0, 0, 2, 0, 0, 10, 10, cstring()).fDB);
		EXPECT_FALSE(st.m.create_table(0, 2, -1, 0, 0, 10, 10, cstring()).fDB);
		EXPECT_FALSE(st.m.create_table(0, 2000000, 2000000, 0, 0, 10, 10, cstring()).fDB);
		EXPECT_EQ(st.m.fTableModels.GetModelCount(false), 0);

		const UIDRef mid = st.m.create_table(1, 2, 3, 1, 0, 40, 15, "TS");
		ASSERT_TRUE(mid.fDB);
		EXPECT_EQ(st.plain(), "a" + s(ctablemodel::build_anchor(mid)) + "bc");
		EXPECT_EQ(texttest::runs_of(&st.m), "cColor=Red@13 cColor=@14 ");
		ctablemodel* t = st.table();
		EXPECT_EQ(t->fRowNum, 2);
		EXPECT_EQ(t->fColNum, 3);
		EXPECT_EQ(t->fHeaderRows, 1);
		EXPECT_EQ(s(t->fStyle), "TS");
		EXPECT_DOUBLE_EQ(t->GetRow(1)->GetHeight().fRealValue, 15.0);
		EXPECT_DOUBLE_EQ(t->GetColWidth(2).fRealValue, 40.0);

		const UIDRef end = st.m.create_table(99, 2, 1, 5, 5, 10, 10, cstring());
		EXPECT_EQ(st.table(1)->fHeaderRows, 2);
		EXPECT_EQ(st.table(1)->fFooterRows, 0);
		EXPECT_EQ(st.plain(),
			"a" + s(ctablemodel::build_anchor(mid)) + "bc\n" + s(ctablemodel::build_anchor(end)));
	}
	{
		ctextmodel loose(UIDRef::gNull, nullptr, nullptr);
		EXPECT_FALSE(loose.create_table(0, 1, 1, 0, 0, 10, 10, cstring()).fDB);
	}
}

TEST(TableTags, MergeRules)
{
	Doc doc;
	ctablemodel t(UIDRef(doc.db(), UID(5000)), nullptr, 4, 3, 1, 1, cstring(), nullptr);
	EXPECT_EQ(t.Merge(GridArea(0, 0, 2, 1)), 13);  // header into body
	EXPECT_EQ(t.Merge(GridArea(2, 0, 4, 1)), 13);  // body into footer
	EXPECT_EQ(t.Merge(GridArea(1, 0, 3, 2)), 0);   // clipped to the body below
	EXPECT_TRUE(t.GetCell(1, 0)->GetSpan() == GridSpan(2, 2));
	EXPECT_EQ(t.Merge(GridArea(1, 1, 3, 3)), -1);  // top-left cell covered
	EXPECT_EQ(t.Merge(GridArea(2, 1, 3, 3)), -1);  // cuts the merged cell
	ctablemodel u(UIDRef(doc.db(), UID(5001)), nullptr, 3, 3, 0, 0, cstring(), nullptr);
	EXPECT_EQ(u.Merge(GridArea(0, 1, 100000000, 100000000)), 0);
	EXPECT_TRUE(u.GetCell(0, 1)->GetSpan() == GridSpan(3, 2));
	EXPECT_EQ(u.Merge(GridArea(0, 0, 2, 3)), -1);  // would swallow part of it
}

TEST(TableTags, BadInput)
{
	Doc doc;
	MainLog log;
	{
		// No table end: the table as far as read; the reader ends at the text's
		// end.
		StoryOn st(doc.db());
		const cstring text("<TableStart:2,2:0:0><RowStart:><CellStart:1,1>a<CellEnd:><CellStart:1,1>b");
		int at = 0;
		const UIDRef ref = st.m.read_table(text, at);
		EXPECT_EQ(at, -1);
		ASSERT_TRUE(ref.fDB);
		EXPECT_EQ(cell_text(st.table(), 0, 0), "a");
		EXPECT_EQ(cell_text(st.table(), 0, 1), "b");
	}
	{
		// More cells and rows than declared, a cell without end in front of
		// the table's end, text after it.
		StoryOn st(doc.db());
		st.read("<TableStart:1,1:0:0><RowStart:><CellStart:1,1>a<CellEnd:><CellStart:1,1>b<CellEnd:>"
				"<CellStart:1,1>c<CellEnd:><RowEnd:><RowStart:><CellStart:1,1>d<RowEnd:><TableEnd:>z");
		ctablemodel* t = st.table();
		ASSERT_TRUE(t);
		EXPECT_EQ(t->fRowNum, 1);
		EXPECT_EQ(st.plain(), s(ctablemodel::build_anchor(t->get_uidref())) + "z");
	}
	{
		// More cells than a table holds: refused with a warning, the text
		// behind the table goes on.
		const bool16 shown = CAlert::GetShowAlerts();
		CAlert::SetShowAlerts(true);
		for (const char* start : {"<TableStart:100000000,100000>", "<TableStart:100000000,100000000:100000000:5>",
				 "<TableStart:1000001,1:0:0>", "<TableStart:1000,1000:0:0>", "<TableStart:300001,1:0:0>",
				 "<TableStart:548,548:0:0>"}) {
			StoryOn st(doc.db());
			testing::internal::CaptureStdout();
			st.read(std::string("a") + start +
				"<RowStart:><CellStart:100000000,100000000>x<CellEnd:><RowEnd:><TableEnd:>b");
			const std::string out = testing::internal::GetCapturedStdout();
			EXPECT_EQ(st.table(), nullptr) << start;
			EXPECT_EQ(st.plain(), "ab") << start;
			EXPECT_NE(out.find("refused: a table holds at most 300000 cells"), std::string::npos) << start << out;
		}
		CAlert::SetShowAlerts(shown);
		// Declared sizes beyond what the text describes, header and footer
		// rows above the row count, spans past the grid: held to the limits.
		StoryOn st(doc.db());
		log.take();
		st.read("<TableStart:100000,3:300000:300000><RowStart:><CellStart:100000000,100000000>x<CellEnd:>"
				"<RowEnd:><TableEnd:>");
		ctablemodel* t = st.table();
		ASSERT_TRUE(t);
		EXPECT_LE(t->fRowNum * t->fColNum, 10000);
		EXPECT_EQ(t->fHeaderRows, t->fRowNum);
		EXPECT_EQ(t->fFooterRows, 0);
		EXPECT_NE(log.take().find("out of range"), std::string::npos);
		StoryOn spans(doc.db());
		spans.read("<TableStart:3,2:1:5><RowStart:><CellStart:9,9>x<CellEnd:><RowEnd:><RowStart:><RowEnd:>"
				   "<RowStart:><CellStart:1,99>y<CellEnd:><RowEnd:><TableEnd:>");
		ctablemodel* u = spans.table();
		ASSERT_TRUE(u);
		EXPECT_EQ(u->fHeaderRows, 1);
		EXPECT_EQ(u->fFooterRows, 2);
		EXPECT_TRUE(u->GetCell(0, 0)->GetSpan() == GridSpan(1, 1));  // would cross into the body
		EXPECT_TRUE(u->GetCell(2, 0)->GetSpan() == GridSpan(1, 2));
		StoryOn neg(doc.db());
		neg.read("<TableStart:-4,99999999999999999999999:-1:-1><TableEnd:>");
		ASSERT_TRUE(neg.table());
		EXPECT_EQ(neg.table()->fRowNum, 0);
	}
	{
		// 500 tables, each in the first cell of the one around it: read to the
		// nesting limit, one log line, and the rest of the text goes on.
		std::string text;
		for (int i = 0; i < 500; ++i)
			text += "<TableStart:1,1:0:0><RowStart:><CellStart:1,1>";
		text += "deep";
		for (int i = 0; i < 500; ++i)
			text += "<CellEnd:><RowEnd:><TableEnd:>";
		StoryOn st(doc.db());
		log.take();
		st.read(text + "after");
		const std::string lines = log.take();
		EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
		EXPECT_NE(lines.find("nested deeper than 20 levels"), std::string::npos);
		EXPECT_EQ(st.m.fTableModels.GetModelCount(true), ctablemodel::kMaxTableNesting);
		EXPECT_EQ(st.plain(), s(ctablemodel::build_anchor(st.table()->get_uidref())) + "after");
		// All that was read is written, no anchor left.
		const std::string written = st.tagged();
		EXPECT_EQ(count_anchors(written), 0);
		EXPECT_EQ(static_cast<int>(std::count(written.begin(), written.end(), '{')), 0);
	}
}

// An anchor names its table's UID in eight digits at least, zeros in front;
// a negative UID is written above ten million.
TEST(TableTags, AnchorText)
{
	const struct {
		long uid;
		const char* anchor;
	} cases[] = {{0L, "TTT00000000"}, {7L, "TTT00000007"}, {12345678L, "TTT12345678"}, {123456789L, "TTT123456789"},
		{-5L, "TTT10000005"}, {-89999999L, "TTT99999999"}};
	for (const auto& c : cases)
		EXPECT_EQ(s(ctablemodel::build_anchor(UIDRef(nullptr, UID(c.uid)))), c.anchor) << c.uid;
}

TEST(TableTags, TableIdsStayInTheAnchorRange)
{
	for (long uid : {7L, -5L, 10000000L, -89999999L}) {
		const UIDRef ref(nullptr, UID(uid));
		EXPECT_EQ(ctablemodel::get_uid_from_anchor(ctablemodel::build_anchor(ref)).uid, uid) << uid;
		EXPECT_EQ(ctablemodel::build_anchor(ref).size(), 11u) << uid;
	}
	MainLog log;
	{
		// A counter above the range: tables get free negative UIDs.
		IDataBase db;
		db.set_last_uid(10000000);
		ctextmodel story(UIDRef(&db, UID(3)), &db, nullptr);
		const UIDRef a = story.create_table(0, 1, 1, 0, 0, 1, 1, cstring());
		const UIDRef b = story.create_table(0, 1, 1, 0, 0, 1, 1, cstring());
		EXPECT_EQ(a.fUID.uid, -1);
		EXPECT_EQ(b.fUID.uid, -2);
		const std::string text = s(story.get_text(0, -1, ctextmodel::kPlain));
		EXPECT_EQ(ctablemodel::get_uid_from_anchor(cstring(text.substr(0, 11))).uid, -2);
		EXPECT_EQ(story.fTableModels.QueryModelByUID(UID(-2)), story.fTableModels.QueryNthModel(1));
		// A copy of the story takes fresh UIDs in the range as well.
		ctextmodel copy(UIDRef(&db, UID(4)), &db, nullptr);
		copy.assign(&story, nullptr, nullptr);
		ASSERT_EQ(copy.fTableModels.GetModelCount(false), 2);
		EXPECT_EQ(copy.fTableModels.GetNthModelUID(0).uid, -3);
		EXPECT_EQ(count_anchors(s(copy.get_text(0, -1, ctextmodel::kPlain))), 2);
	}
	{
		// A counter below the range: no table, a log line.
		IDataBase db;
		db.fLastUsedUID = UID(-89999999);
		ctextmodel story(UIDRef(&db, UID(3)), &db, nullptr);
		log.take();
		EXPECT_FALSE(story.create_table(0, 1, 1, 0, 0, 1, 1, cstring()).fDB);
		int at = 0;
		EXPECT_FALSE(story.read_table("<TableStart:1,1:0:0><TableEnd:>x", at).fDB);
		EXPECT_EQ(at, 31);
		EXPECT_NE(log.take().find("Table ids exhausted"), std::string::npos);
	}
}

// The quoted values of the data-driven attribute tags reach their readers as
// they stand in the tagged text: backslash escapes, character escapes and
// angle brackets inside quotes included; written back, they read the same.
TEST(TableTags, AttributeValuesStandAsWritten)
{
	Doc doc;
	StoryOn first(doc.db());
	first.read("%!TT<TableStart:1,1:0:0<qzTable:ReservedString4='C:\\\\new' Groups='<0x00E4> \"a>b\"'>>"
			   "<ColStart:<tColAttrWidth:80>><RowStart:<tRowAttrHeight:20>>"
			   "<CellStart:1,1<qzCell:ColGroup='p\\\\q\\\\\\\\r' RowGroup='it''s'>>w<CellEnd:><RowEnd:><TableEnd:>");
	ctablemodel* t = first.table();
	ASSERT_TRUE(t);
	auto* qz = dynamic_cast<ctableattr*>(t->fProperties.find(IID_IDATALINKTABLETABLEATTR));
	ASSERT_TRUE(qz);
	EXPECT_EQ(s(qz->get_value()->GetInfo1()), "C:\\new");
	EXPECT_EQ(s(qz->get_value()->GetGroups()), "<0x00E4> \"a>b\"");
	auto* cell = dynamic_cast<ctablecellattr*>(t->GetCell(0, 0)->fProperties.find(IID_IDATALINKTABLEATTR));
	ASSERT_TRUE(cell);
	EXPECT_EQ(s(cell->get_value()->GetColGroup()), "p\\q\\\\r");
	EXPECT_EQ(s(cell->get_value()->GetRowGroup()), "it's");
	// Written and read again: the same values.
	StoryOn back(doc.db());
	back.read(first.tagged());
	auto* again = dynamic_cast<ctablecellattr*>(back.table()->GetCell(0, 0)->fProperties.find(IID_IDATALINKTABLEATTR));
	ASSERT_TRUE(again);
	EXPECT_EQ(s(again->get_value()->GetColGroup()), "p\\q\\\\r");
	EXPECT_EQ(s(dynamic_cast<ctableattr*>(back.table()->fProperties.find(IID_IDATALINKTABLETABLEATTR))
					->get_value()
					->GetInfo1()),
		"C:\\new");
}
