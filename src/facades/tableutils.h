#pragma once
// ITableUtils of the layout SDK: whether a table cell holds text or a
// graphic (a page item in the cell), and the refused conversion of cells.
// Stateless; reached through Utils<ITableUtils>.
//
// Failure: a reference that names no table gives the class ID 0; converting
// cells is not supported and answers -1 with an error alert.

#include "document/cdocobject.h"
#include "sdk/gridtypes.h"

typedef int32 ClassID;

// The content kinds of a cell.
constexpr ClassID kPageItemContentType = 10071;
constexpr ClassID kTextContentType = 10072;

class ITableUtils {
public:
	virtual ~ITableUtils() = default;
	// 0 for an empty reference or one that is not a table; kPageItemContentType
	// when the cell (its anchor) holds a page item, kTextContentType otherwise.
	virtual ClassID GetCellContentType(const UIDRef& tableRef, const GridAddress& ga);
	// True exactly for a text cell.
	virtual bool CanConvertToGraphicCell(const UIDRef& tableRef, const GridAddress& ga);
	// Not supported: reports "Cannot convert table cells to graphic cells for
	// now : Cell range [r%d c%d] - [r%d c%d] of table %d" and answers -1;
	// the table is unchanged.
	virtual ErrorCode ConvertCellsType(const UIDRef& tableRef, const GridArea& area, ClassID type, bool ignore);
};
