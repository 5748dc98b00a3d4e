// Table groups: the cell's list, the table's group and more-groups lists,
// adding, removing, counting, deleting (cells, their shape actions and the
// table's own lists) and painting the group colour.

#include <gtest/gtest.h>

#include <string>

#include "table_doc.h"
#include "tables/tablelists.h"

namespace {

std::string names(StringList& l)
{
	std::string out;
	for (cstring* s = l.first(); s; s = l.next())
		out += std::string(*s) + "|";
	return out;
}

}  // namespace

TEST(TableGroups, AddAndMembership)
{
	tmtest::TableDoc doc(2, 2);
	cellinfo ci(doc.t, 0, 0, false);
	// A table without table attribute: the name goes to the table list,
	// which makes the attribute; with addToCell false only the cell's list.
	EXPECT_TRUE(ci.add_group(cstring("X"), false, false, false));
	EXPECT_EQ(doc.get(0, 0, kGroups), "\"X\"");
	EXPECT_EQ(doc.table_get(kTableGroups), "");
	EXPECT_TRUE(ci.add_group(cstring("say \"hi\""), false, true, false));
	EXPECT_EQ(doc.get(0, 0, kGroups), "\"X\" \"say \"\"hi\"\"\"");
	EXPECT_EQ(doc.table_get(kTableGroups), "\"say \"\"hi\"\"\"");
	EXPECT_TRUE(ci.group_member(cstring("say \"hi\""), nullptr));
	EXPECT_EQ(std::string(ci.nth_group(1)), "say \"hi\"");
	// The empty name and a name the cell has: false, nothing changes.
	EXPECT_FALSE(ci.add_group(cstring(), false, true, false));
	EXPECT_FALSE(ci.add_group(cstring("X"), false, true, false));
	EXPECT_EQ(ci.count_groups(), 2);
	// With a table attribute: the group list and the more-groups list.
	cellinfo other(doc.t, 1, 1, false);
	EXPECT_TRUE(other.add_group(cstring("M"), true, true, false));
	EXPECT_EQ(doc.table_get(kTableMoreGroups), "\"M\"");
	EXPECT_NE(doc.table_get(kTableGroups).find("\"M\""), std::string::npos);
	// Case-sensitive; unquoted words are names too.
	doc.set(1, 0, kGroups, "Total \"A B\"");
	cellinfo words(doc.t, 1, 0, false);
	EXPECT_FALSE(words.group_member(cstring("TOTAL"), nullptr));
	EXPECT_TRUE(words.group_member(cstring("A B"), nullptr));
	EXPECT_EQ(words.count_groups(), 2);
}

TEST(TableGroups, SortedWorkingCopyAndRemove)
{
	tmtest::TableDoc doc(1, 2);
	tableattrs::set_tableattr(doc.t, kTableGroups, 0, cstring("b A c A"), idtype());
	cellinfo ci(doc.t, 0, 0, false);
	ci.query_table_for_groups();
	EXPECT_TRUE(ci.groups_read());
	EXPECT_EQ(names(ci.groups()), "A|b|c|");
	doc.set(0, 0, kGroups, "\"A\" \"B\" \"A\"");
	EXPECT_EQ(ci.count_groups(), 3);
	EXPECT_EQ(std::string(ci.nth_group(2)), "A");
	EXPECT_TRUE(ci.remove_group(cstring("A")));
	EXPECT_EQ(doc.get(0, 0, kGroups), "\"B\"");
	EXPECT_FALSE(ci.remove_group(cstring("A")));
	EXPECT_EQ(ci.clear_groups(), 0);
	EXPECT_EQ(doc.get(0, 0, kGroups), "");
}

TEST(TableGroups, DeleteGroup)
{
	tmtest::TableDoc doc(1, 3);
	cellinfo never(doc.t, 0, 0, false);
	EXPECT_FALSE(never.delete_group(0));
	doc.set(0, 0, kGroups, "\"X\" \"Y\"");
	doc.set(0, 1, kGroups, "\"X\"");
	// A shape action of a cell and one of the table name X and Y.
	shape_action a;
	a.set_id(7);
	a.start = 1;
	a.memberOf = cstring("\"X\" \"Y\"");
	cstring list;
	a.dump(list);
	doc.set(0, 1, kPostprocess, list.c_str());
	tableattrs::set_tableattr(doc.t, kTablePostprocess, 0, list, idtype());
	tableattrs::set_tableattr(doc.t, kTableGroups, 0, cstring("\"X\" \"Y\""), idtype());
	tableattrs::set_tableattr(doc.t, kTableMoreGroups, 0, cstring("\"X\""), idtype());
	cellinfo ci(doc.t, 0, 2, false);
	ci.query_table_for_groups();
	ASSERT_EQ(names(ci.groups()), "X|Y|");
	EXPECT_TRUE(ci.delete_group(0));
	EXPECT_EQ(doc.get(0, 0, kGroups), "\"Y\"");
	EXPECT_EQ(doc.get(0, 1, kGroups), "");
	EXPECT_EQ(doc.table_get(kTableGroups), "\"Y\"");
	EXPECT_EQ(doc.table_get(kTableMoreGroups), "\"X\"");
	for (const std::string& stored : {doc.get(0, 1, kPostprocess), doc.table_get(kTablePostprocess)}) {
		shape_actions l;
		l.read(cstring(stored), 1, false);
		ASSERT_EQ(l.length(), 1);
		EXPECT_EQ(std::string(l.first()->memberOf), " \"Y\"");
		l.clear(true);
	}
	// A cell with an empty list is not written: it keeps no attribute.
	int32 v = 0;
	cstring s;
	idtype id;
	EXPECT_EQ(tableattrs::get_cellattr(doc.t, 0, 2, kGroups, v, s, id), -1);
}

TEST(TableGroups, GroupColour)
{
	tmtest::TableDoc doc(1, 2);
	table::merge(doc.t, 0, 0, 2, 1, false);
	doc.set(0, 1, kGroupColor, "5 0.5");
	EXPECT_EQ(cellinfo(doc.t, 0, 1, false).hidegroup(), 0);
	// The slot keeps the colour and the tint, read back as "%d %f": the
	// anchor is painted.
	doc.set(0, 0, kGroupColor, "5 0.5");
	EXPECT_EQ(doc.get(0, 0, kGroupColor), "5 0.500000");
	EXPECT_EQ(cellinfo(doc.t, 0, 0, false).hidegroup(), 0);
	EXPECT_EQ(cellinfo().hidegroup(), 0);
}
