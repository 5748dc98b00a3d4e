#pragma once
// CellAttrSlot: the numbered settings of the data-driven table attributes.
// Every setting of a table attribute (IDataLinkTableTableAttr) and of a cell
// attribute (IDataLinkTableAttr) is read and written by its number through
// SetSlot and GetSlot; the numbers are shared by the table module, the
// script table functions and placeholder loading. 65 values, 1 to 65
// without gaps; kResetCell belongs to neither attribute.

enum CellAttrSlot : long {
	kColActionID = 1,
	kColOmitActionID,
	kColMany,
	kColGroup,
	kColGroupPrefix1,
	kColGroupPrefixN,
	kColID,
	kRowActionID,
	kRowOmitActionID,
	kRowMany,  // 10
	kRowGroup,
	kRowGroupPrefix1,
	kRowGroupPrefixN,
	kRowID,
	kGroups,
	kContentType,
	kContentTypeEntry,
	kContentMap,
	kContentID,
	kPreprocess,  // 20
	kPostprocess,
	kCellID,
	kInitCellID,
	kInitCell,
	kColParentID,
	kRowParentID,
	kCurrentID,
	kColFirstLast,
	kRowFirstLast,
	kGroupColor,  // 30
	kIdentMappings,
	kRepeatContent,
	kResetCell,
	kTableID,
	kTableGroups,
	kTableObjectName,
	kTableShowGroups,
	kInitTable,
	kTablePreprocess,
	kTablePostprocess,  // 40
	kTablePlaceholderID,
	kTableOriginalText,
	kTableSudokuFirstCell,
	kColBlockSize,
	kRowBlockSize,
	kTableParentUID,
	kTableMoreGroups,
	kTableAutoRemove,
	kScriptHelper,
	kTableScriptHelper,  // 50
	kCellMappings,
	kTableInfo1,
	kTableInfo2,
	kCellInfo1,
	kCellInfo2,
	kTableTemplateID,
	kCellOriginalCell,
	kCellApplyOrder,
	kCellOwnerCell,
	kCellFunctionVariables,  // 60
	kTableUseGroupAsStyle,
	kPolicyCounter,
	kWasEmptyCell,
	kGraphiCellData,
	kResetTableModuleData,  // 65
};
