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

#include <memory>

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
// base/accessors.h). VOMRA_CELL_ATTRS live in the attribute itself;
// VOMRA_CELL_EXTRAS in its block of rarely set attributes
// (DataLinkTableAttr::cell_extras), made only when one of them gets a value
// other than its default, so an attribute without them reads the defaults.
// The block sizes, whose getters correct the value, and the cell pairs stand
// apart.
#define VOMRA_CELL_ATTRS(X) \
	X(idtype, CellID, fCellID) \
	X(int32, ColActionID, fColActionID) \
	X(int32, ColOmitActionID, fColOmitActionID) \
	X(int32, ColMany, fColMany) \
	X(idtype, RowParentID, fRowParentID) \
	X(int32, RowActionID, fRowActionID) \
	X(int32, RowOmitActionID, fRowOmitActionID) \
	X(int32, RowMany, fRowMany) \
	X(idtype, RowID, fRowID) \
	X(int32, ContentType, fContentType) \
	X(int32, ContentTypeEntry, fContentTypeEntry) \
	X(int32, RepeatContent, fRepeatContent) \
	X(idtype, ContentMap, fContentMap) \
	X(int32, ColFirstLast, fColFirstLast) \
	X(int32, RowFirstLast, fRowFirstLast) \
	X(PMReal, Tint, fTint) \
	X(UID, ColorUID, fColorUID) \
	X(int32, ApplyOrder, fLong4) \
	X(int32, WasEmptyCell, fID3.l3) \
	X(cstring, GraphiCellData, fID3.s1) \
	X(idtype, _fID3, fID3)

#define VOMRA_CELL_EXTRAS(X) \
	X(idtype, ColParentID, fColParentID) \
	X(idtype, ColID, fColID) \
	X(cstring, ColGroup, fColGroup) \
	X(cstring, ColGroupPrefix1, fColGroupPrefix1) \
	X(cstring, ColGroupPrefixN, fColGroupPrefixN) \
	X(cstring, RowGroup, fRowGroup) \
	X(cstring, RowGroupPrefix1, fRowGroupPrefix1) \
	X(cstring, RowGroupPrefixN, fRowGroupPrefixN) \
	X(cstring, Groups, fGroups) \
	X(idtype, ContentID, fContentID) \
	X(cstring, Preprocess, fPreprocess) \
	X(cstring, Postprocess, fPostprocess) \
	X(cstring, IdentMappings, fIdentMappings) \
	X(cstring, Info1, fString2) \
	X(cstring, Info2, fString3) \
	X(int32, PolicyCounter, fID2.l3) \
	X(idtype, _fID2, fID2) \
	X(idtype, _fID4, fID4) \
	X(cstring, CellFunctionVariables, fString4)

// The getter of a rarely set attribute reads the block or the defaults; the
// setter makes the block only for a value other than the default.
#define VOMRA_CELL_DEFINE_EXTRA(T, N, M)                    \
	T Get##N() const override { return extras().M; }        \
	void Set##N(accessor_arg<T> v) override                 \
	{                                                       \
		set_extra([](auto& e) -> auto& { return e.M; }, v); \
	}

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
	VOMRA_CELL_EXTRAS(VOMRA_ACCESSOR_DECLARE)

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
	// A new attribute (without parent) holding what a new one takes from
	// org through CopyFrom; a new empty one for a null org.
	static IDataLinkTableAttr* copy_of(const IDataLinkTableAttr* org);

	void CopyFrom(const IDataLinkTableAttr* org) override;
	void SetSlot(CellAttrSlot slot, int32 value, const cstring& svalue, const idtype& id) override;
	void GetSlot(CellAttrSlot slot, int32& value, cstring& svalue, idtype& id) const override;
	cstring WriteToString() const override;
	void ReadFromString(const cstring& text) override;
	void InitCellID() override { fCellID = idtype(0L); }
	VOMRA_CELL_ATTRS(VOMRA_ACCESSOR_DEFINE_CHANGED)
	VOMRA_CELL_EXTRAS(VOMRA_CELL_DEFINE_EXTRA)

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

	// The rarely set attributes: group names and their prefixes, the
	// content id, pre- and postprocessing, ident mappings, infos, function
	// variables, reserved ids 2 and 4.
	struct cell_extras {
		// A table grows by its rows far more often than by its columns:
		// the column's record and parent cell ids are rarely set.
		idtype fColParentID = idtype(0L, 0L);
		idtype fColID = idtype(0L, 0L, 0L, cstring());
		cstring fColGroup;
		cstring fColGroupPrefix1;
		cstring fColGroupPrefixN;
		cstring fRowGroup;
		cstring fRowGroupPrefix1;
		cstring fRowGroupPrefixN;
		cstring fGroups;
		idtype fContentID = idtype(0L, 0L, 0L, cstring());
		cstring fPreprocess;
		cstring fPostprocess;
		cstring fIdentMappings;
		cstring fString2;
		cstring fString3;
		cstring fString4;
		idtype fID2 = idtype(0L, 0L, 0L, cstring());
		idtype fID4 = idtype(0L, 0L, 0L, cstring());
	};
	using extras_type = cell_extras;
	// The block, or the defaults without one.
	const cell_extras& extras() const { return fExtras ? *fExtras : no_extras(); }
	// The block to write into, made on first use.
	cell_extras& extras_for_write();
	// Whether the block is made.
	bool has_extras() const { return fExtras != nullptr; }
	static const cell_extras& no_extras();
	// Sets the place at(block) to v where it differs; a value equal to the
	// default makes no block.
	template <typename F, typename V>
	void set_extra(F at, const V& v)
	{
		if (!fExtras && !(at(no_extras()) != v))
			return;
		auto& m = at(extras_for_write());
		if (m != v)
			m = v;
	}

	// The members in declared order; the item table of the text form names
	// them.
	idtype fCellID;
	int32 fColActionID = 0;
	int32 fColOmitActionID = 0;
	int32 fColMany = 0;
	int32 fColBlockSize = 1;
	idtype fRowParentID = idtype(0L, 0L);
	int32 fRowActionID = 0;
	int32 fRowOmitActionID = 0;
	int32 fRowMany = 0;
	idtype fRowID = idtype(0L, 0L, 0L, cstring());
	int32 fRowBlockSize = 1;
	int32 fContentType = 0;
	int32 fContentTypeEntry = 0;
	idtype fContentMap = idtype(0L, 0L, 0L, 0L);
	int32 fColFirstLast = 0;
	int32 fRowFirstLast = 0;
	PMReal fTint = PMReal(1.0);
	UID fColorUID;
	idtype fID3 = idtype(0L, 0L, 0L, cstring());
	int32 fRepeatContent = 0;
	int32 fLong4 = 0;
	int32 fLong5 = 0;
	int32 fLong6 = 0;

private:
	// What a new attribute takes from org through copy_members, made at once.
	explicit DataLinkTableAttr(const DataLinkTableAttr& org);
	// CopyFrom for org of this class: the members read in place.
	void copy_members(const DataLinkTableAttr& org);

	std::unique_ptr<cell_extras> fExtras;
};
