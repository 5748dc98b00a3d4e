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

#include "base/cstring.h"
#include "base/idtype.h"
#include "document/cdocobject.h"
#include "sdk/pmreal.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"
#include "tables/cellattrslot.h"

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
	virtual void SetCellID(const idtype& id) = 0;
	virtual idtype GetCellID() const = 0;

	virtual idtype GetColParentID() const = 0;
	virtual int32 GetColActionID() const = 0;
	virtual int32 GetColOmitActionID() const = 0;
	virtual int32 GetColMany() const = 0;
	virtual cstring GetColGroup() const = 0;
	virtual cstring GetColGroupPrefix1() const = 0;
	virtual cstring GetColGroupPrefixN() const = 0;
	virtual idtype GetColID() const = 0;
	virtual int32 GetColBlockSize() const = 0;
	virtual void SetColParentID(const idtype& v) = 0;
	virtual void SetColActionID(const int32& v) = 0;
	virtual void SetColOmitActionID(const int32& v) = 0;
	virtual void SetColMany(const int32& v) = 0;
	virtual void SetColGroup(const cstring& v) = 0;
	virtual void SetColGroupPrefix1(const cstring& v) = 0;
	virtual void SetColGroupPrefixN(const cstring& v) = 0;
	virtual void SetColID(const idtype& v) = 0;
	virtual void SetColBlockSize(int32 v) = 0;

	virtual idtype GetRowParentID() const = 0;
	virtual int32 GetRowActionID() const = 0;
	virtual int32 GetRowOmitActionID() const = 0;
	virtual int32 GetRowMany() const = 0;
	virtual cstring GetRowGroup() const = 0;
	virtual cstring GetRowGroupPrefix1() const = 0;
	virtual cstring GetRowGroupPrefixN() const = 0;
	virtual idtype GetRowID() const = 0;
	virtual int32 GetRowBlockSize() const = 0;
	virtual void SetRowParentID(const idtype& v) = 0;
	virtual void SetRowActionID(const int32& v) = 0;
	virtual void SetRowOmitActionID(const int32& v) = 0;
	virtual void SetRowMany(const int32& v) = 0;
	virtual void SetRowGroup(const cstring& v) = 0;
	virtual void SetRowGroupPrefix1(const cstring& v) = 0;
	virtual void SetRowGroupPrefixN(const cstring& v) = 0;
	virtual void SetRowID(const idtype& v) = 0;
	virtual void SetRowBlockSize(int32 v) = 0;

	virtual cstring GetGroups() const = 0;
	virtual int32 GetContentType() const = 0;
	virtual int32 GetContentTypeEntry() const = 0;
	virtual int32 GetRepeatContent() const = 0;
	virtual idtype GetContentID() const = 0;
	virtual idtype GetContentMap() const = 0;
	virtual cstring GetPreprocess() const = 0;
	virtual cstring GetPostprocess() const = 0;
	virtual void SetGroups(const cstring& v) = 0;
	virtual void SetContentType(int32 v) = 0;
	virtual void SetContentTypeEntry(int32 v) = 0;
	virtual void SetRepeatContent(int32 v) = 0;
	virtual void SetContentID(idtype v) = 0;
	virtual void SetContentMap(idtype v) = 0;
	virtual void SetPreprocess(const cstring& v) = 0;
	virtual void SetPostprocess(const cstring& v) = 0;
	// The record id the cell stands for, from rootID and the cell's ids.
	virtual idtype GetCurrentID(const idtype& rootID) const = 0;
	virtual int32 GetColFirstLast() const = 0;
	virtual int32 GetRowFirstLast() const = 0;
	virtual void SetColFirstLast(int32 v) = 0;
	virtual void SetRowFirstLast(int32 v) = 0;
	virtual PMReal GetTint() const = 0;
	virtual UID GetColorUID() const = 0;
	virtual void SetTint(const PMReal& v) = 0;
	virtual void SetColorUID(const UID& v) = 0;
	virtual cstring GetIdentMappings() const = 0;
	virtual void SetIdentMappings(const cstring& v) = 0;
	virtual cstring GetInfo1() const = 0;
	virtual void SetInfo1(const cstring& v) = 0;
	virtual cstring GetInfo2() const = 0;
	virtual void SetInfo2(const cstring& v) = 0;
	virtual void SetOriginalCell(int32 row, int32 column) = 0;
	virtual void GetOriginalCell(int32& row, int32& column) const = 0;
	virtual void SetOwnerCell(int32 row, int32 column) = 0;
	virtual void GetOwnerCell(int32& row, int32& column) const = 0;
	virtual int32 GetApplyOrder() const = 0;
	virtual void SetApplyOrder(int32 v) = 0;
	virtual int32 GetPolicyCounter() const = 0;
	virtual void SetPolicyCounter(int32 v) = 0;
	virtual int32 GetWasEmptyCell() const = 0;
	virtual void SetWasEmptyCell(int32 v) = 0;
	virtual cstring GetGraphiCellData() const = 0;
	virtual void SetGraphiCellData(const cstring& v) = 0;
	virtual idtype Get_fID2() const = 0;
	virtual idtype Get_fID3() const = 0;
	virtual idtype Get_fID4() const = 0;
	virtual void Set_fID2(const idtype& v) = 0;
	virtual void Set_fID3(const idtype& v) = 0;
	virtual void Set_fID4(const idtype& v) = 0;
	virtual cstring GetCellFunctionVariables() const = 0;
	virtual void SetCellFunctionVariables(const cstring& v) = 0;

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
	void SetCellID(const idtype& id) override;
	idtype GetCellID() const override { return fCellID; }

	idtype GetColParentID() const override { return fColParentID; }
	int32 GetColActionID() const override { return fColActionID; }
	int32 GetColOmitActionID() const override { return fColOmitActionID; }
	int32 GetColMany() const override { return fColMany; }
	cstring GetColGroup() const override { return fColGroup; }
	cstring GetColGroupPrefix1() const override { return fColGroupPrefix1; }
	cstring GetColGroupPrefixN() const override { return fColGroupPrefixN; }
	idtype GetColID() const override { return fColID; }
	int32 GetColBlockSize() const override { return fColBlockSize > 0 ? fColBlockSize : 1; }
	void SetColParentID(const idtype& v) override;
	void SetColActionID(const int32& v) override;
	void SetColOmitActionID(const int32& v) override;
	void SetColMany(const int32& v) override;
	void SetColGroup(const cstring& v) override;
	void SetColGroupPrefix1(const cstring& v) override;
	void SetColGroupPrefixN(const cstring& v) override;
	void SetColID(const idtype& v) override;
	void SetColBlockSize(int32 v) override;

	idtype GetRowParentID() const override { return fRowParentID; }
	int32 GetRowActionID() const override { return fRowActionID; }
	int32 GetRowOmitActionID() const override { return fRowOmitActionID; }
	int32 GetRowMany() const override { return fRowMany; }
	cstring GetRowGroup() const override { return fRowGroup; }
	cstring GetRowGroupPrefix1() const override { return fRowGroupPrefix1; }
	cstring GetRowGroupPrefixN() const override { return fRowGroupPrefixN; }
	idtype GetRowID() const override { return fRowID; }
	int32 GetRowBlockSize() const override { return fRowBlockSize > 0 ? fRowBlockSize : 1; }
	void SetRowParentID(const idtype& v) override;
	void SetRowActionID(const int32& v) override;
	void SetRowOmitActionID(const int32& v) override;
	void SetRowMany(const int32& v) override;
	void SetRowGroup(const cstring& v) override;
	void SetRowGroupPrefix1(const cstring& v) override;
	void SetRowGroupPrefixN(const cstring& v) override;
	void SetRowID(const idtype& v) override;
	void SetRowBlockSize(int32 v) override;

	cstring GetGroups() const override { return fGroups; }
	int32 GetContentType() const override { return fContentType; }
	int32 GetContentTypeEntry() const override { return fContentTypeEntry; }
	int32 GetRepeatContent() const override { return fRepeatContent; }
	idtype GetContentID() const override { return fContentID; }
	idtype GetContentMap() const override { return fContentMap; }
	cstring GetPreprocess() const override { return fPreprocess; }
	cstring GetPostprocess() const override { return fPostprocess; }
	void SetGroups(const cstring& v) override;
	void SetContentType(int32 v) override;
	void SetContentTypeEntry(int32 v) override;
	void SetRepeatContent(int32 v) override;
	void SetContentID(idtype v) override;
	void SetContentMap(idtype v) override;
	void SetPreprocess(const cstring& v) override;
	void SetPostprocess(const cstring& v) override;
	idtype GetCurrentID(const idtype& rootID) const override;
	int32 GetColFirstLast() const override { return fColFirstLast; }
	int32 GetRowFirstLast() const override { return fRowFirstLast; }
	void SetColFirstLast(int32 v) override;
	void SetRowFirstLast(int32 v) override;
	PMReal GetTint() const override { return fTint; }
	UID GetColorUID() const override { return fColorUID; }
	void SetTint(const PMReal& v) override;
	void SetColorUID(const UID& v) override;
	cstring GetIdentMappings() const override { return fIdentMappings; }
	void SetIdentMappings(const cstring& v) override;
	cstring GetInfo1() const override { return fString2; }
	void SetInfo1(const cstring& v) override;
	cstring GetInfo2() const override { return fString3; }
	void SetInfo2(const cstring& v) override;
	void SetOriginalCell(int32 row, int32 column) override;
	void GetOriginalCell(int32& row, int32& column) const override;
	void SetOwnerCell(int32 row, int32 column) override;
	void GetOwnerCell(int32& row, int32& column) const override;
	int32 GetApplyOrder() const override { return fLong4; }
	void SetApplyOrder(int32 v) override;
	int32 GetPolicyCounter() const override { return fID2.l3; }
	void SetPolicyCounter(int32 v) override;
	int32 GetWasEmptyCell() const override { return fID3.l3; }
	void SetWasEmptyCell(int32 v) override;
	cstring GetGraphiCellData() const override { return fID3.s1; }
	void SetGraphiCellData(const cstring& v) override;
	idtype Get_fID2() const override { return fID2; }
	idtype Get_fID3() const override { return fID3; }
	idtype Get_fID4() const override { return fID4; }
	void Set_fID2(const idtype& v) override;
	void Set_fID3(const idtype& v) override;
	void Set_fID4(const idtype& v) override;
	cstring GetCellFunctionVariables() const override { return fString4; }
	void SetCellFunctionVariables(const cstring& v) override { fString4 = v; }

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
