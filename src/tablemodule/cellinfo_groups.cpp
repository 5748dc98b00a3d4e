// The groups of a data-driven table: the cell's group list, the table's
// group and more-groups lists with their sorted working copies, adding,
// removing and deleting groups, and painting a cell with its group colour.

#include "edit/table/tableattrs.h"
#include "edit/table/tablescript.h"
#include "tablemodule/cellinfo.h"
#include "tables/ctablemodel.h"
#include "tables/tablelists.h"

namespace {

// The search moves the list's own cursor, so never call it inside a first()/next() loop over the
// same list.
bool holds(StringList& list, const cstring& name)
{
	for (cstring* s = list.first(); s; s = list.next())
		if (*s == name)
			return true;
	return false;
}

// Ascending by the comparison form without letter case.
bool sortGroups(cstring* a, cstring* b) { return b->greater(*a, false); }

void sort_list(StringList& list)
{
	std::vector<cstring*> items;
	for (cstring* s = list.first(); s; s = list.next())
		items.push_back(s);
	std::stable_sort(items.begin(), items.end(), sortGroups);
	// The strings must survive this call, because the vector still points to them and they go back
	// into the list.
	list.clear(false);
	for (cstring* s : items)
		list.insert(s);
}

cstring list_text(StringList& list)
{
	cstring text;
	for (cstring* s = list.first(); s; s = list.next())
		tablelists::append(text, *s);
	return text;
}

// The list text without the names equal to name.
cstring without(const cstring& list, const cstring& name)
{
	cstring out;
	for (const cstring& n : tablelists::names(list))
		if (n != name)
			tablelists::append(out, n);
	return out;
}

}  // namespace

// Merges into whatever the list already holds and skips names it has: B, A, B read into an empty
// list ends as A, B.
void cellinfo::read_group_list(CellAttrSlot slot, StringList& into)
{
	int32 v = 0;
	cstring text;
	idtype id;
	tableattrs::get_tableattr(fTableRef, slot, v, text, id);
	for (const cstring& n : tablelists::names(text))
		if (!holds(into, n))
			into.insert(new cstring(n));
	sort_list(into);
}

// fGroupsRead turns true only after both slots were read. If just the second read fails, fGroups
// is filled but the flag stays false, which keeps write_tablegroups from replacing the stored
// more-groups with an empty list.
void cellinfo::query_table_for_groups()
{
	fGroups.clear(true);
	fMoreGroups.clear(true);
	fGroupsRead = false;
	if (!bound())
		return;
	int32 v = 0;
	cstring text;
	idtype id;
	if (tableattrs::get_tableattr(fTableRef, kTableGroups, v, text, id) != 0)
		return;
	read_group_list(kTableGroups, fGroups);
	if (tableattrs::get_tableattr(fTableRef, kTableMoreGroups, v, text, id) != 0)
		return;
	read_group_list(kTableMoreGroups, fMoreGroups);
	fGroupsRead = true;
}

int32 cellinfo::write_tablegroups()
{
	if (!bound() || !fGroupsRead)
		return -1;
	put_table(kTableGroups, 0, list_text(fGroups), idtype());
	return put_table(kTableMoreGroups, 0, list_text(fMoreGroups), idtype());
}

// The cell's own list is written first, then the table's. A name group_member already finds
// returns false before any write. addToCell counts only when the table's lists could not both be
// read; the name is then appended to the stored group text directly, past the working lists.
bool cellinfo::add_group(const cstring& newname, bool isMoreGroup, bool addToCell, bool canApplyAsStyle)
{
	if (!fTableRef.fDB)
		return false;
	query_table_for_groups();
	if (newname.empty() || group_member(newname, nullptr))
		return false;
	cstring groups = cell_text(kGroups);
	tablelists::append(groups, newname);
	put_cell(kGroups, 0, groups, idtype());
	if (fGroupsRead) {
		if (!holds(fGroups, newname)) {
			fGroups.insert(new cstring(newname));
			write_tablegroups();
		}
		if (isMoreGroup && !holds(fMoreGroups, newname)) {
			fMoreGroups.insert(new cstring(newname));
			write_tablegroups();
		}
	} else if (addToCell) {
		int32 v = 0;
		cstring text;
		idtype id;
		tableattrs::get_tableattr(fTableRef, kTableGroups, v, text, id);
		if (!group_member(newname, &text)) {
			tablelists::append(text, newname);
			put_table(kTableGroups, 0, text, idtype());
		}
	}
	if (canApplyAsStyle) {
		// Without a cell style of that name the group is still added and the result stays true.
		// The area's ends are exclusive: row 2, column 3 gives (2, 3, 3, 4).
		const UIDRef style = table::find_cellstyle(newname, fTableRef);
		if (style.fDB)
			table::apply_cellstyle(style, fTableRef, GridArea(fRow, fCol, fRow + 1, fCol + 1), true);
	}
	return true;
}

bool cellinfo::add_group(const cstring&, const cstring&, bool, bool) { return false; }
bool cellinfo::rename_group(const cstring&) { return false; }

// Changes this cell only; the table's group list keeps the name.
bool cellinfo::remove_group(const cstring& oldname)
{
	if (!fTableRef.fDB || !group_member(oldname, nullptr))
		return false;
	put_cell(kGroups, 0, without(cell_text(kGroups), oldname), idtype());
	return true;
}

// theIndex is a position in fGroups as last read, so the caller's index must come from that same
// reading.
bool cellinfo::delete_group(int32 theIndex)
{
	ctablemodel* t = table::model(fTableRef);
	if (!fTableRef.fDB || theIndex < 0 || !t)
		return false;
	cstring* name = fGroups.get_object(theIndex);
	if (!name || name->empty())
		return false;
	const cstring quoted = tablelists::quoted(*name);
	for (auto it = t->begin(); it != t->end(); ++it) {
		const GridAddress a = *it;
		int32 v = 0;
		cstring groups;
		idtype id;
		if (tableattrs::get_cellattr(fTableRef, a.row, a.col, kGroups, v, groups, id) != 0 || groups.empty())
			continue;
		tableattrs::set_cellattr(fTableRef, a.row, a.col, kGroups, 0, without(groups, *name), idtype(), fSaveMethod);
		change_shape_actions(fTableRef, a.row, a.col, kPreprocess, quoted, cstring());
		change_shape_actions(fTableRef, a.row, a.col, kPostprocess, quoted, cstring());
	}
	// The table's own lists can name the group too.
	change_shape_actions(fTableRef, 0, 0, kTablePreprocess, quoted, cstring());
	change_shape_actions(fTableRef, 0, 0, kTablePostprocess, quoted, cstring());
	// This deletes the string name points to, so it has to follow the loop that still compares
	// against it.
	delete fGroups.remove_pos(theIndex);
	write_tablegroups();
	query_table_for_groups();
	return true;
}

int32 cellinfo::count_groups() const
{
	return bound() ? static_cast<int32>(tablelists::names(cell_text(kGroups)).size()) : 0;
}

// idx counts from 0 in the order of the cell's text, not of the sorted fGroups. With cell text B,
// A and table groups A, B, nth_group(0) is B while delete_group(0) deletes A.
cstring cellinfo::nth_group(int32 idx) const
{
	if (!bound() || idx < 0)
		return cstring();
	const std::vector<cstring> names = tablelists::names(cell_text(kGroups));
	return static_cast<size_t>(idx) < names.size() ? names[static_cast<size_t>(idx)] : cstring();
}

int32 cellinfo::clear_groups()
{
	const int32 e = set_plaingroups(cstring());
	if (e == 0)
		fGroups.clear(true);
	return e;
}

// Paints the cell from its kGroupColor text, an integer followed by a real: "12 50.0" is accepted,
// "12 50" gives -1. A cell that is no anchor is left alone with result 0.
int32 cellinfo::hidegroup()
{
	if (!isanchor())
		return 0;
	const cstring colour = cell_text(kGroupColor);
	cscanner sc = tablelists::scanner(colour);
	if (sc.yylex(true, true) != cscanner::integer_)
		return -1;
	const UID color(sc.yylong);
	if (sc.yylex(true, true) != cscanner::real_)
		return -1;
	// colorize takes column before row, unlike the GridArea in add_group.
	return static_cast<int32>(
		table::colorize(fTableRef, fCol, fRow, fCol + 1, fRow + 1, color, PMReal(sc.yydouble)));
}

int32 cellinfo::hidegroups() { return -1; }
int32 cellinfo::showgroups(int32) { return -1; }
int32 cellinfo::markgroup(int32, const cstring&) { return -1; }
int32 cellinfo::group_clicked(int32, int32) { return -1; }
