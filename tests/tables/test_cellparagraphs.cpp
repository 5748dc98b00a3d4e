// The paragraph style a cell's text is laid out in: given to the cell's
// story for one layout and taken back afterwards.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../common/item_doc.h"
#include "base/clist.h"
#include "document/idatabase.h"
#include "tables/ctablemodel.h"
#include "tables/rowheights.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"
#include "table_on.h"

using itemtest::Doc;
using tabletest::TableOn;

// For one layout a cell's text without a paragraph run at its start gets
// one in the cell's paragraph style, of no style where the cell has none
// (a paragraph of the default style) unless that is left out for a text
// flow; afterwards the text is as it was.
TEST(TableDraw, CellTextStartsAParagraphForOneLayout)
{
	const struct {
		const char* what;
		const char* cellStyle;  // null: none
		bool unstyledRun;
		const char* expected;   // the paragraph style of the run made; null: none made
	} cases[] = {
		{ "the cell's style", "Big", true, "Big" },
		{ "no style", nullptr, true, "" },
		// A text flow reads the default style without the run as with it.
		{ "the cell's style, for a text flow", "Big", false, "Big" },
		{ "no style, for a text flow", nullptr, false, nullptr },
	};
	for (const auto& k : cases) {
		SCOPED_TRACE(k.what);
		Doc doc;
		TableOn on(doc.db(), 1, 1);
		if (k.cellStyle)
			on.cell_prop(0, 0, new cstringval(k.cellStyle, IID_ICELL_PARASTYLE));
		ccell* cell = on.t->GetCell(0, 0);
		ctext* text = cell->get_textmodel()->fText;
		auto para_runs = [&] {
			std::vector<std::pair<int32, std::string>> runs;
			clist_iterator<ctext::style> it(&text->fStyles);
			for (ctext::style* st = it.first(); st; st = it.next())
				if (st->is_para())
					runs.emplace_back(st->get_pos(), std::string(st->get_content()));
			return runs;
		};
		ASSERT_TRUE(para_runs().empty());
		style_change_data change(cell);
		ASSERT_EQ(fix_parastyles(&change, 0, 0, nullptr, k.unstyledRun), 0);
		EXPECT_EQ(change.styleCreated != nullptr, k.expected != nullptr);
		std::vector<std::pair<int32, std::string>> made;
		if (k.expected)
			made.emplace_back(0, k.expected);
		EXPECT_EQ(para_runs(), made);
		reset_parastyles(&change);
		EXPECT_EQ(change.styleCreated, nullptr);
		EXPECT_TRUE(para_runs().empty());
		EXPECT_EQ(std::string(text->fText), "x");
	}
}
