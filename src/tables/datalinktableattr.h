#pragma once
// The cell attribute of a data-driven table: how the table grows from a cell
// (column and row actions, omit actions, many-settings, block sizes, group
// names and their suffixes), what a build wrote into it (record ids, parent
// cell ids, its own cell id, first/inner/last marks, groups, owner and
// original cell), how its content loads (content action, id sources,
// content id) and its shape-action lists, ident mappings and function
// variables.
//
// Stored form: a key=value text of 69 items in a fixed order (the table in
// datalinktableattr.cpp), written by WriteToString and read by
// ReadFromString; documents of other makers carry the same text. Text values
// are written between single quotes with "'" doubled and "\" doubled (the
// reader decodes backslash escapes); Groups is written as tagged text.
//
// Ownership: the table-cell property (ctablecellattr, tables/ctableattr.h)
// owns exactly one attribute; Instantiate's caller owns what it returns.
// Failure: none; reading stops quietly at the first malformed item.

#include "base/accessors.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "document/cdocobject.h"
#include "sdk/pmreal.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"
#include "tables/cellattrslot.h"

// The attributes of the cell read and written as they are, one row each:
// the value type, the name of the Get/Set pair and the member (see
// base/accessors.h). The block sizes, whose getters correct the value, and the
// cell pairs stand apart.
#define VOMRA_CELL_ATTRS(X) \
	X(idtype, CellID, fCellID) \
	X(idtype, ColParentID, fColParentID) \
	X(int32, ColActionID, fColActionID) \
	X(int32, ColOmitActionID, fColOmitActionID) \
	X(int32, ColMany, fColMany) \
	X(cstring, ColGroup, fColGroup) \
	X(cstring, ColGroupPrefix1, fColGroupPrefix1) \
	X(cstring, ColGroupPrefixN, fColGroupPrefixN) \
	X(idtype, ColID, fColID) \
	X(idtype, RowParentID, fRowParentID) \
	X(int32, RowActionID, fRowActionID) \
	X(int32, RowOmitActionID, fRowOmitActionID) \
	X(int32, RowMany, fRowMany) \
	X(cstring, RowGroup, fRowGroup) \
	X(cstring, RowGroupPrefix1, fRowGroupPrefix1) \
	X(cstring, RowGroupPrefixN, fRowGroupPrefixN) \
	X(idtype, RowID, fRowID) \
	X(cstring, Groups, fGroups) \
	X(int32, ContentType, fContentType) \
	X(int32, ContentTypeEntry, fContentTypeEntry) \
	X(int32, RepeatContent, fRepeatContent) \
	X(idtype, ContentID, fContentID) \
	X(idtype, ContentMap, fContentMap) \
	X(cstring, Preprocess, fPreprocess) \
	X(cstring, Postprocess, fPostprocess) \
	X(int32, ColFirstLast, fColFirstLast) \
	X(int32, RowFirstLast, fRowFirstLast) \
	X(PMReal, Tint, fTint) \
	X(UID, ColorUID, fColorUID) \
	X(cstring, IdentMappings, fIdentMappings) \
	X(cstring, Info1, fString2) \
	X(cstring, Info2, fString3) \
	X(int32, ApplyOrder, fLong4) \
	X(int32, PolicyCounter, fID2.l3) \
	X(int32, WasEmptyCell, fID3.l3) \
	X(cstring, GraphiCellData, fID3.s1) \
	X(idtype, _fID2, fID2) \
	X(idtype, _fID3, fID3) \
	X(idtype, _fID4, fID4) \
	X(cstring, CellFunctionVariables, fString4)


class IDataLinkTableAttr : public cdocobject {
public:
	explicit IDataLinkTableAttr(cdocobject* parent);
	static IDataLinkTableAttr* Instantiate(cdocobject* parent);
	cdocobject* get_parent() const override { return fParent; }

	virtual void CopyFrom(const IDataLinkTableAttr* org) = 0;
	virtual void SetSlot(CellAttrSlot slot, int32 value, const cstring& svalue, const idtype& id) = 0;
	virtual void GetSlot(CellAttrSlot slot, int32& value, cstring& svalue, idtype& id) const = 0;
	virtual cstring WriteToString() const = 0;
	virtual void ReadFromString(const cstring& text) = 0;
	virtual void InitCellID() = 0;
	VOMRA_CELL_ATTRS(VOMRA_ACCESSOR_DECLARE)

	virtual int32 GetColBlockSize() const = 0;
	virtual void SetColBlockSize(int32 v) = 0;

	virtual int32 GetRowBlockSize() const = 0;
	virtual void SetRowBlockSize(int32 v) = 0;

	// The record id the cell stands for, from rootID and the cell's ids.
	virtual idtype GetCurrentID(const idtype& rootID) const = 0;
	virtual void SetOriginalCell(int32 row, int32 column) = 0;
	virtual void GetOriginalCell(int32& row, int32& column) const = 0;
	virtual void SetOwnerCell(int32 row, int32 column) = 0;
	virtual void GetOwnerCell(int32& row, int32& column) const = 0;

protected:
	cdocobject* fParent = nullptr;  // not owned
};

class DataLinkTableAttr : public IDataLinkTableAttr {
public:
	// Cell strings written through SetSlot keep at most this many bytes.
	static constexpr size_t kMaxSlotText = 3999;

	explicit DataLinkTableAttr(cdocobject* parent);

	void CopyFrom(const IDataLinkTableAttr* org) override;
	void SetSlot(CellAttrSlot slot, int32 value, const cstring& svalue, const idtype& id) override;
	void GetSlot(CellAttrSlot slot, int32& value, cstring& svalue, idtype& id) const override;
	cstring WriteToString() const override;
	void ReadFromString(const cstring& text) override;
	void InitCellID() override { fCellID = idtype(0L); }
	VOMRA_CELL_ATTRS(VOMRA_ACCESSOR_DEFINE_CHANGED)

	int32 GetColBlockSize() const override { return fColBlockSize > 0 ? fColBlockSize : 1; }
	void SetColBlockSize(int32 v) override;

	int32 GetRowBlockSize() const override { return fRowBlockSize > 0 ? fRowBlockSize : 1; }
	void SetRowBlockSize(int32 v) override;

	idtype GetCurrentID(const idtype& rootID) const override;
	void SetOriginalCell(int32 row, int32 column) override;
	void GetOriginalCell(int32& row, int32& column) const override;
	void SetOwnerCell(int32 row, int32 column) override;
	void GetOwnerCell(int32& row, int32& column) const override;

	// InitCellID, then Init(0).
	virtual void InitCell();
	// 0: every member to its default (the cell id to two numbers 0); 1: only
	// the cell id; any other value: nothing.
	virtual void Init(int32 onlyThis);

	// The members in declared order; the item table of the text form names
	// them.
	idtype fCellID;
	idtype fColParentID = idtype(0L, 0L);
	int32 fColActionID = 0;
	int32 fColOmitActionID = 0;
	int32 fColMany = 0;
	cstring fColGroup;
	cstring fColGroupPrefix1;
	cstring fColGroupPrefixN;
	idtype fColID = idtype(0L, 0L, 0L, cstring());
	int32 fColBlockSize = 1;
	idtype fRowParentID = idtype(0L, 0L);
	int32 fRowActionID = 0;
	int32 fRowOmitActionID = 0;
	int32 fRowMany = 0;
	cstring fRowGroup;
	cstring fRowGroupPrefix1;
	cstring fRowGroupPrefixN;
	idtype fRowID = idtype(0L, 0L, 0L, cstring());
	int32 fRowBlockSize = 1;
	cstring fGroups;
	int32 fContentType = 0;
	int32 fContentTypeEntry = 0;
	idtype fContentID = idtype(0L, 0L, 0L, cstring());
	idtype fContentMap = idtype(0L, 0L, 0L, 0L);
	cstring fPreprocess;
	cstring fPostprocess;
	int32 fColFirstLast = 0;
	int32 fRowFirstLast = 0;
	cstring fIdentMappings;
	PMReal fTint = PMReal(1.0);
	UID fColorUID;
	cstring fString2;
	cstring fString3;
	cstring fString4;
	idtype fID2 = idtype(0L, 0L, 0L, cstring());
	idtype fID3 = idtype(0L, 0L, 0L, cstring());
	idtype fID4 = idtype(0L, 0L, 0L, cstring());
	int32 fRepeatContent = 0;
	int32 fLong4 = 0;
	int32 fLong5 = 0;
	int32 fLong6 = 0;
};
