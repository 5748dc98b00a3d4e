#pragma once
// Design-grid boxes: where the box of a placeholder lies in a design grid of
// the data pool, taking the side of the target page into account. The grid
// data is read with the stored statements 81 (box of a placeholder), 82
// (grid id by name) and 83 (placeholder id by name) of the pool, from the
// table panelstatements of a database or the file panelstatements.xml of an
// XML data folder; every value goes to them as a bound input.
//
// The statement texts are cached for one login: until reset_statements (the
// core services call it at every login, logout and change of the XML data
// folder, the same folder again included), the data pool's start time is
// newer or the pool names another source (connection or folder).
//
// Failure: nothing is logged; every failure yields a box value: the "not
// found" box of bbox0 (left and top -1000001, right and bottom 0) or the
// empty box of the name-resolving forms (all 0).
// Threads: main thread only (the statement cache is module state).

#include "base/basetypes.h"
#include "base/cstring.h"
#include "db/datapool.h"
#include "document/cpage.h"
#include "sdk/uid.h"

namespace grid {

struct box {
	double left = 0, top = 0, right = 0, bottom = 0;
};

// The box bbox0 answers when nothing is found.
constexpr double kNotFound = -1000001.0;

// Makes sure the statement cache is current; 1 when all three statement
// texts are non-empty, else 0. A failed load is not retried for the same
// login.
int load_statements(const datapool& pool);
// Forgets the cached statements: the next call reads them again.
void reset_statements();

// Statement 82 with the upper-cased name: the grid id, 0 when not found.
int32 get_gridid(datapool pool, const cstring& gridName);
// Statement 83 with the grid id and the upper-cased name: the placeholder
// id, 0 when not found or gridID is 0.
int32 get_placeholderid(datapool pool, int32 gridID, const cstring& plname);

// The id of the grid to use instead on a page of type pageType for a grid
// row drawn for side (0 either, 1 left, 2 right) with the alternatives
// left, middle and right; 0 for no switch.
int32 switch_grid(PageType pageType, int32 side, int32 left, int32 middle, int32 right);
// The side of an XML side text: 2 for RIGHT/RECHTS, 1 for LEFT/LINKS, else
// 0 (any letter case).
int32 side_of_text(const cstring& side);

// The box of a placeholder in a grid, both by id. page >= 1 names a page of
// the front document, else originPage (when valid) is the target page.
// gridType, when given, receives the side of the row used.
box bbox0(datapool pool, int32 gridID, int32 placeholderID, int32 page, const UIDRef& originPage, int32* gridType);
box bbox1(datapool pool, int32 gridID, const cstring& plname, int32 page, const UIDRef& originPage, int32* gridType);
box bbox2(datapool pool, const cstring& gridName, int32 placeholderID, int32 page, const UIDRef& originPage,
	int32* gridType);
box bbox3(datapool pool, const cstring& gridName, const cstring& plname, int32 page, const UIDRef& originPage,
	int32* gridType);

}  // namespace grid
