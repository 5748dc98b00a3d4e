#pragma once
// Table test helpers: a story holding one table read from tagged text, and
// the check of the built cell sides against reading them value by value.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/idatabase.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "tables/cellstroke.h"
#include "tables/ctablemodel.h"
#include "tables/tablerecord.h"
#include "text/ctextmodel.h"

namespace tabletest {

// A story holding one rows x cols table read from tagged text.
struct TableOn {
	ctextmodel m;
	ctablemodel* t = nullptr;
	TableOn(IDataBase* db, int rows, int cols, int header = 0, int footer = 0)
		: m(UIDRef(db, db->get_next_uid()), db, nullptr)
	{
		std::string tt = "<TableStart:" + std::to_string(rows) + "," + std::to_string(cols) + ":" +
			std::to_string(header) + ":" + std::to_string(footer) + ">";
		for (int c = 0; c < cols; ++c)
			tt += "<ColStart:><tColAttrWidth:100>";
		for (int r = 0; r < rows; ++r) {
			tt += "<RowStart:><tRowAttrHeight:30>";
			for (int c = 0; c < cols; ++c)
				tt += "<CellStart:1,1>x<CellEnd:>";
			tt += "<RowEnd:>";
		}
		m.insert_text(cstring(tt + "<TableEnd:>"), -1, true, nullptr, false, cstring(), 1);
		t = m.fTableModels.QueryNthModel(0);
	}
	void cell_prop(int32 r, int32 c, cproperty* p) { t->GetCell(r, c)->fProperties.insert(p); }
};

// Every inner side of the built record holds what reading its six values
// one by one gives (values, owners, cell); the number of sides whose width
// comes from a region's cell style.
inline int expect_sides_as_read(ctablemodel* t, ctable_data& rec, int32 rows, int32 cols)
{
	int inherited = 0;
	const PMIID bases[4] = { IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_WIDTH,
		IID_ICELL_BOTTOMSTROKE_WIDTH };
	const stroke_data::ValueType kOrder[] = { stroke_data::kWidth, stroke_data::kType, stroke_data::kCol,
		stroke_data::kTint, stroke_data::kGapCol, stroke_data::kGapTint };
	for (int32 r = 0; r < rows; ++r)
		for (int32 c = 0; c < cols; ++c)
			for (int side = 0; side < 4; ++side) {
				// The table's outer sides are its own (checked elsewhere).
				if ((side == stroke_data::kLeft && c == 0) || (side == stroke_data::kRight && c == cols - 1) ||
					(side == stroke_data::kTop && r == 0) || (side == stroke_data::kBottom && r == rows - 1))
					continue;
				SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c) + " side " + std::to_string(side));
				stroke_data general;
				for (int k = 0; k < 6; ++k)
					general.set_value(t, r, c, bases[side] + k, kOrder[k], false);
				if (general.col && general.col->fName.tolower() == "none")
					general.width = 0;
				const stroke_data& built = rec.sdata[rec.idx(r, c) + side];
				EXPECT_EQ(std::memcmp(&built.width, &general.width, sizeof(double)), 0);
				EXPECT_EQ(std::string(built.type), std::string(general.type));
				EXPECT_EQ(built.col, general.col);
				EXPECT_EQ(built.gapcol, general.gapcol);
				EXPECT_EQ(std::memcmp(&built.tint, &general.tint, sizeof(double)), 0);
				EXPECT_EQ(std::memcmp(&built.gaptint, &general.gaptint, sizeof(double)), 0);
				EXPECT_EQ(built.width_owner, general.width_owner);
				EXPECT_EQ(built.type_owner, general.type_owner);
				EXPECT_EQ(built.col_owner, general.col_owner);
				EXPECT_EQ(built.tint_owner, general.tint_owner);
				EXPECT_EQ(built.gapcol_owner, general.gapcol_owner);
				EXPECT_EQ(built.gaptint_owner, general.gaptint_owner);
				EXPECT_EQ(built.inited, general.inited);
				EXPECT_EQ(built.cell, general.cell);
				inherited += general.width_owner == Tables::eCellStyleFromTable;
			}
	return inherited;
}

// A pen answers every end of every side of the rows shown (of cols
// columns) the arms find_arms finds for it alone, the corners met row by
// row.
inline void expect_pen_arms_as_alone(ctablemodel* t, const ctable_data& rec, const std::vector<int32>& shown, int32 cols)
{
	edge_pen pen;
	for (const int32 r : shown)
		for (int32 c = 0; c < cols; ++c)
			for (int s = 0; s < 4; ++s)
				for (const bool isStart : { true, false }) {
					SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c) + " side " + std::to_string(s) +
						(isStart ? " start" : " end"));
					const stroke_data& sd = rec.sdata[rec.idx(r, c) + s];
					corner_arm alone[4];
					sd.find_arms(t, sd.corner_at(t, isStart), alone);
					const corner_arm* answered = pen.arms(t, sd, isStart);
					for (int a = 0; a < 4; ++a) {
						EXPECT_EQ(answered[a].picked, alone[a].picked) << a;
						EXPECT_TRUE(answered[a] == alone[a]) << a;
					}
				}
}

}  // namespace tabletest
