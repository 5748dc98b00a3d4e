#pragma once
// The two tag objects every page item carries from its construction on: the
// placeholder tag (DataLinkDataTagTextAttr, IID_IDataLinkDATATAGTEXTATTR) and
// the frame-policy tag of the layout rules (FramePolicyTag,
// IID_IFRAMEPOLICYMODELTAG). Their key=value text formats belong to the
// placeholder and layout-rule code; here they keep the text they were given
// (ReadFromString) and copy it (CopyFrom, SetData), so that a document read
// and written again carries it unchanged. The placeholder tag also holds its
// placeholder id and record id, which the tagged-text form of a placeholder
// run reads and writes (text/ctag.h).
//
// Both are unregistered objects (null reference) owned by their page item.

#include <map>

#include "base/idtype.h"
#include "document/cdocobject.h"

class IDataLinkDataTagTextAttr : public cdocobject {
public:
	IDataLinkDataTagTextAttr() : cdocobject(UIDRef::gNull, IID_IDataLinkDATATAGTEXTATTR, false) {}
	virtual void ReadFromString(const cstring& text, bool flag) = 0;
	virtual cstring GetText() const = 0;
	// The placeholder id and the record id of the tag; 0 and the empty id
	// until set.
	virtual int32 GetPlaceholderID() const = 0;
	virtual void SetPlaceholderID(int32 id) = 0;
	virtual idtype GetID() const = 0;
	virtual void SetID(const idtype& id) = 0;
	// How an image was brought into the frame (fitting code, size, cell
	// rectangle, clipping), as the image import wrote it; empty until set.
	virtual cstring GetImageInfos() const = 0;
	virtual void SetImageInfos(const cstring& infos) = 0;
	// For the frame that heads a Vomra group: the group that contains this
	// group; 0 for none.
	virtual int32 GetParentGroupID() const = 0;
	virtual void SetParentGroupID(int32 id) = 0;
};

class DataLinkDataTagTextAttr : public IDataLinkDataTagTextAttr {
public:
	// The item the tag belongs to; not owned.
	cdocobject* fOwner = nullptr;
	cstring fText;

	explicit DataLinkDataTagTextAttr(cdocobject* owner) : fOwner(owner) {}
	void ReadFromString(const cstring& text, bool) override { fText = text; }
	cstring GetText() const override { return fText; }
	int32 GetPlaceholderID() const override { return fPlaceholderID; }
	void SetPlaceholderID(int32 id) override { fPlaceholderID = id; }
	idtype GetID() const override { return fID; }
	void SetID(const idtype& id) override { fID = id; }
	cstring GetImageInfos() const override { return fImageInfos; }
	void SetImageInfos(const cstring& infos) override { fImageInfos = infos; }
	int32 GetParentGroupID() const override { return fParentGroupID; }
	void SetParentGroupID(int32 id) override { fParentGroupID = id; }
	void CopyFrom(const IDataLinkDataTagTextAttr* org)
	{
		if (!org)
			return;
		fText = org->GetText();
		fPlaceholderID = org->GetPlaceholderID();
		fID = org->GetID();
		fImageInfos = org->GetImageInfos();
		fParentGroupID = org->GetParentGroupID();
		if (auto* o = dynamic_cast<const DataLinkDataTagTextAttr*>(org)) {
			fTaggedRest = o->fTaggedRest;
			fCreated = o->fCreated;
			fSlots = o->fSlots;
		}
	}

	int32 fPlaceholderID = 0;
	idtype fID;
	cstring fImageInfos;
	int32 fParentGroupID = 0;
	// The attributes of the tagged-text form behind the record id, kept as
	// read (DataLinkAttrImportExport).
	cstring fTaggedRest;
	// The creation date of the placeholder: local seconds since 1970; 0
	// until set.
	int64_t fCreated = 0;
	// Numbered data slots (placement group, page item, build-by record,
	// smart-item data and the like): a number and a text each; a slot never
	// written reads 0 and the empty text.
	struct slot {
		int64_t number = 0;
		cstring text;
	};
	std::map<int32, slot> fSlots;
};

class IFramePolicyTag : public cdocobject {
public:
	IFramePolicyTag() : cdocobject(UIDRef::gNull, IID_IFRAMEPOLICYMODELTAG, false) {}
	virtual void ReadFromString(const cstring& text, const UIDRef& item) = 0;
	virtual cstring GetData() const = 0;
	virtual void SetData(const cstring& data) = 0;
};

class FramePolicyTag : public IFramePolicyTag {
public:
	cdocobject* fOwner = nullptr;
	cstring fData;

	explicit FramePolicyTag(cdocobject* owner) : fOwner(owner) {}
	void ReadFromString(const cstring& text, const UIDRef&) override { fData = text; }
	cstring GetData() const override { return fData; }
	void SetData(const cstring& data) override { fData = data; }
};
