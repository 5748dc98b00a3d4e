#pragma once
// The table attribute of a data-driven table: the root record the table was
// built for, its groups and more groups, its table-level shape actions, the
// placeholder that placed it and the text that placeholder replaced, the
// enclosing table of an inner table, and free fields for scripts.
//
// Stored form: 32 key=value pairs in a fixed order (the table in
// datalinktabletableattr.cpp), written by WriteToString and read by
// ReadFromString (text values quoted as in tables/attrtext.h). The table
// property copies an attribute through this text.
//
// Ownership: the table property (ctableattr, tables/ctableattr.h) owns
// exactly one attribute; Instantiate's caller owns what it returns.
// Failure: none; reading stops quietly at the first malformed pair.

#include "base/cstring.h"
#include "base/idtype.h"
#include "document/cdocobject.h"
#include "sdk/sdktypes.h"
#include "tables/cellattrslot.h"

class IDataLinkTableTableAttr : public cdocobject {
public:
	explicit IDataLinkTableTableAttr(cdocobject* parent);
	static IDataLinkTableTableAttr* Instantiate(cdocobject* parent);
	cdocobject* get_parent() const override { return fParent; }

	virtual void CopyFrom(const IDataLinkTableTableAttr* org) = 0;
	virtual void SetSlot(CellAttrSlot slot, int32 value, const cstring& svalue, const idtype& id) = 0;
	virtual void GetSlot(CellAttrSlot slot, int32& value, cstring& svalue, idtype& id) const = 0;
	// forTaggedText: groups as tagged text, no OriginalText pair.
	virtual cstring WriteToString(bool forTaggedText) const = 0;
	virtual void ReadFromString(const cstring& text) = 0;
	virtual idtype GetID() const = 0;
	virtual void SetID(const idtype& v) = 0;
	virtual cstring GetObjectName() const = 0;
	virtual void SetObjectName(const cstring& v) = 0;
	virtual cstring GetGroups() const = 0;
	virtual void SetGroups(const cstring& v) = 0;
	virtual cstring GetMoreGroups() const = 0;
	virtual void SetMoreGroups(const cstring& v) = 0;
	virtual int32 GetShowGroups() const = 0;
	virtual void SetShowGroups(int32 v) = 0;
	virtual cstring GetPreprocess() const = 0;
	virtual void SetPreprocess(const cstring& v) = 0;
	virtual cstring GetPostprocess() const = 0;
	virtual void SetPostprocess(const cstring& v) = 0;
	virtual int32 GetPlaceholderID() const = 0;
	virtual cstring GetOriginalText() const = 0;
	virtual void SetPlaceholderID(int32 v) = 0;
	virtual void SetOriginalText(const cstring& v) = 0;
	virtual idtype GetSudokuFirstCell() const = 0;
	virtual void SetSudokuFirstCell(const idtype& v) = 0;
	virtual idtype GetParentTable() const = 0;
	virtual void SetParentTable(const idtype& v) = 0;
	virtual int32 GetAutoRemove() const = 0;
	virtual void SetAutoRemove(int32 v) = 0;
	virtual cstring GetCellMappings() const = 0;
	virtual void SetCellMappings(const cstring& v) = 0;
	virtual cstring GetInfo1() const = 0;
	virtual void SetInfo1(const cstring& v) = 0;
	virtual cstring GetInfo2() const = 0;
	virtual void SetInfo2(const cstring& v) = 0;
	virtual int32 GetTemplateID() const = 0;
	virtual void SetTemplateID(int32 v) = 0;
	virtual int32 GetUseGroupsAsStyle() const = 0;
	virtual void SetUseGroupsAsStyle(int32 v) = 0;

	// The process-wide switch under which the replaced placeholder text is
	// written in its Base64 form (off at start); answers the previous value.
	static bool set_safe_taggedtext(bool safe);
	static bool safe_taggedtext();

protected:
	cdocobject* fParent = nullptr;  // not owned
};

class DataLinkTableTableAttr : public IDataLinkTableTableAttr {
public:
	explicit DataLinkTableTableAttr(cdocobject* parent);

	void CopyFrom(const IDataLinkTableTableAttr* org) override;
	void SetSlot(CellAttrSlot slot, int32 value, const cstring& svalue, const idtype& id) override;
	void GetSlot(CellAttrSlot slot, int32& value, cstring& svalue, idtype& id) const override;
	cstring WriteToString(bool forTaggedText) const override;
	void ReadFromString(const cstring& text) override;
	idtype GetID() const override { return fID; }
	void SetID(const idtype& v) override;
	cstring GetObjectName() const override { return fObjectName; }
	void SetObjectName(const cstring& v) override;
	cstring GetGroups() const override { return fGroups; }
	void SetGroups(const cstring& v) override;
	cstring GetMoreGroups() const override { return fMoreGroups; }
	void SetMoreGroups(const cstring& v) override;
	int32 GetShowGroups() const override { return fShowGroups; }
	void SetShowGroups(int32 v) override;
	cstring GetPreprocess() const override { return fPreprocess; }
	void SetPreprocess(const cstring& v) override;
	cstring GetPostprocess() const override { return fPostprocess; }
	void SetPostprocess(const cstring& v) override;
	int32 GetPlaceholderID() const override { return fPlaceholderID; }
	cstring GetOriginalText() const override { return fOriginalText; }
	void SetPlaceholderID(int32 v) override;
	void SetOriginalText(const cstring& v) override;
	idtype GetSudokuFirstCell() const override { return fSudokuFirstCell; }
	void SetSudokuFirstCell(const idtype& v) override;
	idtype GetParentTable() const override { return fParentTable; }
	void SetParentTable(const idtype& v) override;
	int32 GetAutoRemove() const override { return fAutoRemove; }
	void SetAutoRemove(int32 v) override;
	cstring GetCellMappings() const override { return fCellMappings; }
	void SetCellMappings(const cstring& v) override;
	cstring GetInfo1() const override { return fUnusedStr4; }
	void SetInfo1(const cstring& v) override;
	cstring GetInfo2() const override { return fUnusedID3.s1; }
	void SetInfo2(const cstring& v) override;
	int32 GetTemplateID() const override { return fUnusedID3.l1; }
	void SetTemplateID(int32 v) override;
	int32 GetUseGroupsAsStyle() const override { return fUnusedID3.l2; }
	void SetUseGroupsAsStyle(int32 v) override;

	// Id to the zero id; object name, groups, more groups and cell mappings
	// to empty.
	void DoInitTable();
	// 0: every member to its initial value; 1: the id only; else nothing.
	void DoInit(int32 onlyThis);

	// The members in declared order.
	idtype fID = idtype(0L, 0L, 0L, cstring());
	cstring fObjectName;
	cstring fGroups;
	int32 fShowGroups = 0;
	cstring fPreprocess;
	cstring fPostprocess;
	int32 fPlaceholderID = 0;
	cstring fOriginalText;
	cstring fUnusedStr1;
	cstring fMoreGroups;
	cstring fCellMappings;
	cstring fUnusedStr4;
	idtype fSudokuFirstCell = idtype(0L, 0L, 0L, cstring());
	idtype fParentTable = idtype(0L, 0L, 0L, cstring());
	idtype fUnusedID3 = idtype(0L, 0L, 0L, cstring());
	idtype fUnusedID4;
	int32 fAutoRemove = 0;
	int32 fUnusedLong4 = 0;
};
