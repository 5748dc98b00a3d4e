#pragma once
// The two tag objects every page item carries from its construction on: the
// placeholder tag (DataLinkDataTagTextAttr, IID_IDataLinkDATATAGTEXTATTR,
// items/placeholdertag.h) and the frame-policy tag of the layout rules
// (FramePolicyTag, IID_IFRAMEPOLICYMODELTAG). The frame-policy tag's key=value
// text belongs to the layout-rule code; here it keeps the text it was given
// (ReadFromString) and copies it (SetData), so that a document read and
// written again carries it unchanged.
//
// Both are unregistered objects (null reference) owned by their page item.

#include "document/cdocobject.h"
#include "items/placeholdertag.h"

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
