#include "facades/tableutils.h"

#include "sdk/calert.h"
#include "tables/ctablemodel.h"

ClassID ITableUtils::GetCellContentType(const UIDRef& tableRef, const GridAddress& ga)
{
	if (tableRef.fUID.uid == 0 || !tableRef.fDB)
		return 0;
	auto* table = dynamic_cast<ctablemodel*>(tableRef.get_data());
	if (!table)
		return 0;
	// The graphic content of a cell is that of its anchor.
	const GridAddress a = table->FindCellAnchor(ga, -1);
	ccell* cell = table->GetCell(a.row, a.col);
	return cell && cell->get_frameref().fUID.uid != 0 ? kPageItemContentType : kTextContentType;
}

bool ITableUtils::CanConvertToGraphicCell(const UIDRef& tableRef, const GridAddress& ga)
{
	return GetCellContentType(tableRef, ga) == kTextContentType;
}

ErrorCode ITableUtils::ConvertCellsType(const UIDRef& tableRef, const GridArea& area, ClassID, bool)
{
	CAlert::ErrorAlert(cstring(nullptr,
		"Cannot convert table cells to graphic cells for now : Cell range [r%d c%d] - [r%d c%d] of table %d",
		static_cast<int>(area.topRow), static_cast<int>(area.leftCol), static_cast<int>(area.bottomRow),
		static_cast<int>(area.rightCol), static_cast<int>(tableRef.fUID.uid)));
	return -1;
}
