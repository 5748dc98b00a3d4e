#pragma once
// The table attribute of a data-driven table: the root record the table was
// built for, its groups and more groups, its table-level shape actions, the
// placeholder that placed it and the text that placeholder replaced, the
// enclosing table of an inner table, and free fields for scripts.
//
// Stored form: 32 key=value pairs in a fixed order (the table in
// datalinktabletableattr.cpp), written by WriteToString and read by
// ReadFromString (text values quoted as in tables/attrtext.h). The table
// property copies an attribute as reading its text would (CopyAsRead), or
// through the text when only that gives the same.
//
// Ownership: the table property (ctableattr, tables/ctableattr.h) owns
// exactly one attribute; Instantiate's caller owns what it returns.
// Failure: none; reading stops quietly at the first malformed pair.

#include "base/accessors.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "document/cdocobject.h"
#include "sdk/sdktypes.h"
#include "tables/cellattrslot.h"

// The attributes of the table read and written as they are, one row each:
// the value type, the name of the Get/Set pair and the member (see
// base/accessors.h).
#define VOMRA_TABLE_ATTRS(X) \
	X(idtype, ID, fID) \
	X(cstring, ObjectName, fObjectName) \
	X(cstring, Groups, fGroups) \
	X(cstring, MoreGroups, fMoreGroups) \
	X(int32, ShowGroups, fShowGroups) \
	X(cstring, Preprocess, fPreprocess) \
	X(cstring, Postprocess, fPostprocess) \
	X(int32, PlaceholderID, fPlaceholderID) \
	X(cstring, OriginalText, fOriginalText) \
	X(idtype, SudokuFirstCell, fSudokuFirstCell) \
	X(idtype, ParentTable, fParentTable) \
	X(int32, AutoRemove, fAutoRemove) \
	X(cstring, CellMappings, fCellMappings) \
	X(cstring, Info1, fUnusedStr4) \
	X(cstring, Info2, fUnusedID3.s1) \
	X(int32, TemplateID, fUnusedID3.l1) \
	X(int32, UseGroupsAsStyle, fUnusedID3.l2)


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
	// Makes this attribute what ReadFromString(org->WriteToString(false))
	// makes it, member by member; false (nothing changed) when only the text
	// form gives that.
	virtual bool CopyAsRead(const IDataLinkTableTableAttr* org) = 0;
	VOMRA_TABLE_ATTRS(VOMRA_ACCESSOR_DECLARE)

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
	bool CopyAsRead(const IDataLinkTableTableAttr* org) override;
	VOMRA_TABLE_ATTRS(VOMRA_ACCESSOR_DEFINE_CHANGED)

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
