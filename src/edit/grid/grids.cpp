// Design-grid boxes (see grids.h).

#include "edit/grid/grids.h"

#include <iterator>
#include <memory>
#include <string>

#include "db/database.h"
#include "db/query.h"
#include "db/statement.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "document/interfaceptr.h"
#include "xmldb/cxmltree.h"

namespace grid {

namespace {

// The cached statements 81, 82 and 83 and the login they were read for.
struct statement_cache {
	// Indexed by statement id less 81: text[0] reads a box, text[1] a grid id by name, text[2] a
	// placeholder id by grid id and name.
	cstring text[3];
	bool loaded = false;
	datetime start;
	// Kept for comparison with the pool's connection; the queries run through the pool itself.
	database* dbc = nullptr;
	cstring xml;
};
statement_cache stCache;

void store(SInt32 id, const cstring& text)
{
	// Ids 81 to 83 map to index 0 to 2. Any other id would write outside the array, so the range
	// is tested here as well as in the select.
	if (id > 80 && id < 84)
		stCache.text[id - 81] = text;
}

void load_database(const datapool& pool)
{
	std::unique_ptr<database::query> q(pool.dbc()->new_query());
	if (!q)
		return;
	SInt32 id = 0;
	cstring text;
	q->send("select id, statement from panelstatements where id > 80 and id < 84");
	*q >> id >> text;
	if (!q->execute())
		return;
	while (q->fetch())
		store(id, text);
}

void load_xml(const datapool& pool)
{
	cxmltree t("panelstatements.xml", pool, false, nullptr, nullptr, nullptr, pool.datafiles(), cxml::kParserDefault);
	SInt32 id = 0;
	cstring text;
	t.send("xmlget id, statement node panelstatements.panelstatement where id > 80 and id < 84");
	t >> id >> text;
	if (!t.execute(false))
		return;
	while (t.fetch())
		store(id, text);
}

bool complete()
{
	// All three texts are required even for a lookup that needs one, so a partly filled source
	// makes every lookup give up.
	return !stCache.text[0].empty() && !stCache.text[1].empty() && !stCache.text[2].empty();
}

// One row of statement 81.
struct box_row {
	double x = 0, y = 0, w = 0, h = 0;
	int32 side = 0;
	SInt32 left = 0, middle = 0, right = 0;
};

// Runs statement 81 for (gridID, placeholderID); false without a row.
bool read_box(const datapool& pool, int32 gridID, int32 placeholderID, box_row& row)
{
	// Rows are fetched into r and copied on success, so the caller's row stays unchanged when
	// nothing is found. With several rows the last one wins.
	box_row r;
	bool found = false;
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return false;
		// The database delivers the side as a number, which is cut to an integer; the XML source
		// delivers a word, which side_of_text turns into the same codes.
		double side = 0;
		q->send(stCache.text[0]);
		*q << static_cast<SInt32>(gridID) << static_cast<SInt32>(placeholderID);
		*q >> r.x >> r.y >> r.w >> r.h >> side >> r.left >> r.middle >> r.right;
		if (!q->execute())
			return false;
		while (q->fetch()) {
			found = true;
			r.side = static_cast<int32>(side);
			row = r;
		}
		return found;
	}
	cstring file, xmlget;
	// For XML data the stored statement is first resolved into the file to open and the xmlget
	// text to run on it.
	if (statement::query_xmlget(stCache.text[0], file, xmlget, pool.datafiles()) != 0)
		return false;
	cxmltree t(file, pool, false, nullptr, nullptr, nullptr, pool.datafiles(), cxml::kParserDefault);
	cstring side;
	t.send(xmlget);
	t << static_cast<SInt32>(gridID) << static_cast<SInt32>(placeholderID);
	t >> r.x >> r.y >> r.w >> r.h >> side >> r.left >> r.middle >> r.right;
	if (!t.execute(false))
		return false;
	while (t.fetch()) {
		found = true;
		r.side = side_of_text(side);
		row = r;
	}
	return found;
}

// Runs statement 82 or 83 (index 1 or 2) with an optional id and a name; the
// id of the last row, 0 for none.
int32 read_id(const datapool& pool, int index, const SInt32* id, const cstring& name)
{
	SInt32 result = 0;
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return 0;
		SInt32 row = 0;
		q->send(stCache.text[index]);
		// Values are bound in the order of the statement's parameters: the grid id before the name
		// for statement 83, the name alone for statement 82.
		if (id)
			*q << *id;
		*q << name;
		*q >> row;
		if (!q->execute())
			return 0;
		while (q->fetch())
			result = row;
		return result;
	}
	cstring file, xmlget;
	if (statement::query_xmlget(stCache.text[index], file, xmlget, pool.datafiles()) != 0)
		return 0;
	cxmltree t(file, pool, false, nullptr, nullptr, nullptr, pool.datafiles(), cxml::kParserDefault);
	SInt32 row = 0;
	t.send(xmlget);
	if (id)
		t << *id;
	t << name;
	t >> row;
	if (!t.execute(false))
		return 0;
	while (t.fetch())
		result = row;
	return result;
}

bool usable(datapool& pool)
{
	// The pool is tested first, since load_statements reads its source and start time.
	return pool.defined() && load_statements(pool) == 1;
}

}  // namespace

int load_statements(const datapool& pool)
{
	// One cache serves all pools. A pool with another connection or XML source replaces the texts,
	// so alternating between two sources reloads them at every change.
	const bool sameSource = stCache.dbc == pool.dbc() && stCache.xml == pool.xml();
	if (!stCache.loaded || pool.starttime() > stCache.start || !sameSource) {
		// Cleared before loading, so that a failed or partial load cannot mix in statements of the
		// former source.
		for (cstring& t : stCache.text)
			t = cstring();
		// Set whether or not the load succeeds, so a source without the statements is not read
		// again at every lookup. A later start time, another source or reset_statements brings a
		// new attempt.
		stCache.loaded = true;
		stCache.start = pool.starttime();
		stCache.dbc = pool.dbc();
		stCache.xml = pool.xml();
		if (pool.dbased())
			load_database(pool);
		else if (pool.xmled())
			load_xml(pool);
	}
	return complete() ? 1 : 0;
}

void reset_statements() { stCache = statement_cache(); }

int32 get_gridid(datapool pool, const cstring& gridName)
{
	if (!usable(pool))
		return 0;
	// The name is bound in upper case, so "Main" and "MAIN" ask for the same grid; the statement
	// has to compare with upper-case names.
	return read_id(pool, 1, nullptr, gridName.toupper());
}

int32 get_placeholderid(datapool pool, int32 gridID, const cstring& plname)
{
	if (gridID == 0 || !usable(pool))
		return 0;
	const SInt32 id = gridID;
	return read_id(pool, 2, &id, plname.toupper());
}

// Picks the replacement when a grid for one side lands on the opposite page; 0 means keep the
// grid. On a left page with side 2, left 5 and middle 7 give 5, left 0 and middle 7 give 7. Side 0
// is not switched.
int32 switch_grid(PageType pageType, int32 side, int32 left, int32 middle, int32 right)
{
	if (pageType == kLeftPage && side == 2)
		return left != 0 ? left : middle;
	if (pageType == kRightPage && side == 1)
		return right != 0 ? right : middle;
	return 0;
}

// The codes 1 for left and 2 for right are those switch_grid tests; English and German words are
// taken in any case, and other text gives 0.
int32 side_of_text(const cstring& side)
{
	const cstring s = side.toupper();
	if (s == "RIGHT" || s == "RECHTS")
		return 2;
	if (s == "LEFT" || s == "LINKS")
		return 1;
	return 0;
}

box bbox0(datapool pool, int32 gridID, int32 placeholderID, int32 page, const UIDRef& originPage, int32* gridType)
{
	box result{kNotFound, kNotFound, 0, 0};
	if (!usable(pool))
		return result;
	cpage* target = nullptr;
	// A page number from 1 up takes precedence over originPage, even when no such page is found.
	// It counts from 1 and get_page from 0, so page 1 asks for index 0. Without a target page the
	// grid is not switched.
	if (page >= 1) {
		cdocument* front = GetFrontDocument();
		target = front ? front->get_page(static_cast<uint32>(page - 1)) : nullptr;
	} else if (originPage) {
		InterfacePtr<cpage> p(originPage, IID_IPAGE);
		target = p.get();
	}
	box_row row;
	if (!read_box(pool, gridID, placeholderID, row))
		return result;
	if (gridType)
		*gridType = row.side;
	if (target) {
		const int32 other = switch_grid(target->get_pagetype(), row.side, row.left, row.middle, row.right);
		if (other != 0) {
			// Switching happens once; the sides of the replacement grid are not followed further.
			// If it lacks this placeholder the answer is not found, and gridType keeps the side of
			// the first grid.
			if (!read_box(pool, other, placeholderID, row))
				return result;
			if (gridType)
				*gridType = row.side;
		}
	}
	// Position and size become edges: x 10, y 20, w 100, h 50 give 10, 20, 110, 70.
	return box{row.x, row.y, row.x + row.w, row.y + row.h};
}

box bbox1(datapool pool, int32 gridID, const cstring& plname, int32 page, const UIDRef& originPage, int32* gridType)
{
	const int32 pl = get_placeholderid(pool, gridID, plname);
	// An unknown name ends here, before bbox0 could write gridType.
	if (gridID == 0 || pl == 0)
		return box();
	return bbox0(pool, gridID, pl, page, originPage, gridType);
}

box bbox2(datapool pool, const cstring& gridName, int32 placeholderID, int32 page, const UIDRef& originPage,
	int32* gridType)
{
	const int32 id = get_gridid(pool, gridName);
	if (id == 0)
		return box();
	return bbox0(pool, id, placeholderID, page, originPage, gridType);
}

box bbox3(datapool pool, const cstring& gridName, const cstring& plname, int32 page, const UIDRef& originPage,
	int32* gridType)
{
	const int32 id = get_gridid(pool, gridName);
	if (id == 0)
		return box();
	// Only the grid name is resolved here; bbox1 resolves the placeholder name within that grid
	// and passes both ids to bbox0.
	return bbox1(pool, id, plname, page, originPage, gridType);
}

}  // namespace grid
