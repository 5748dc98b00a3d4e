#pragma once
// The two tag objects every page item carries from its construction on: the
// placeholder tag (DataLinkDataTagTextAttr, IID_IDataLinkDATATAGTEXTATTR,
// items/placeholdertag.h) and the frame-policy tag (FramePolicyTag,
// IID_IFRAMEPOLICYMODELTAG), which holds the frame's FramePolicyTagData
// (items/framepolicytagdata.h): nails, magnets, rule actions, errors and the
// before values of the page adapter.
//
// Both are unregistered objects (null reference) owned by their page item;
// the frame-policy tag answers get_uidref with its page item's reference.
// A copied page item takes the other's record through SetData; the document
// reader applies the stored tag string through ReadFromString.
//
// Indexes outside their ranges give null, false, 0 or no change; nothing is
// reported.

#include "document/cdocobject.h"
#include "items/framepolicytagdata.h"
#include "items/placeholdertag.h"

class IFramePolicyTag : public cdocobject {
public:
	using Chain = FramePolicyTagData::Chain;
	using Type = FramePolicyTagData::Type;

	cdocobject* fParent = nullptr;

	explicit IFramePolicyTag(cdocobject* parent)
		: cdocobject(UIDRef::gNull, IID_IFRAMEPOLICYMODELTAG, false), fParent(parent)
	{
	}

	virtual bool MustShow() const = 0;
	virtual bool CanDeleteLink(int32 side) const = 0;
	virtual FramePolicyTagData* GetData() = 0;
	virtual void SetData(const FramePolicyTagData* data) = 0;
	virtual bool16 GetPin(int32 index) const = 0;
	virtual void SetPin(int32 index, bool on) = 0;
	virtual Chain* GetChild(int32 index) = 0;
	// GetChild and GetParent for reading: a slot never written reads as an
	// empty chain and is not made.
	virtual const Chain* ReadChild(int32 index) const = 0;
	virtual const Chain* ReadParent(int32 side, int32 alt) const = 0;
	virtual int32 AddChild(int32 side, const UIDRef& childRef, int32 childSide, Type type, bool isWhite,
		bool isForRotations) = 0;
	virtual int32 RemoveChild(int32 side, const UIDRef& childRef, int32 childSide) = 0;
	virtual void CompressChains(int32 side) = 0;
	virtual Chain* GetParent(int32 side, int32 alt) = 0;
	virtual void SetParent(int32 side, const UIDRef& parentRef, int32 parentSide, Type type, bool isWhite, int32 alt,
		bool isForRotations) = 0;
	virtual PMReal GetDistance(const Chain* chain) const = 0;
	virtual int32 CanAddAlternate(int32 side) const = 0;
	virtual bool IsAlternateable() const = 0;
	virtual void SetAlternateable(bool a) = 0;
	virtual bool16 GetFit() const = 0;
	virtual void SetFit(bool f) = 0;
	virtual void ClearErrors() = 0;
	virtual int32 CountErrors() const = 0;
	virtual SInt64 GetError(int32 index) const = 0;
	virtual void AddError(SInt64 code) = 0;
	virtual cstring GetScriptUpdateError() const = 0;
	virtual void SetScriptUpdateError(const cstring& s) = 0;
	virtual int32 CountActions() const = 0;
	virtual SInt32 GetActionID(int32 pos) const = 0;
	virtual bool GetActionEnabled(int32 pos) const = 0;
	virtual cstring GetActionParams(int32 pos) const = 0;
	virtual cstring GetActionText(int32 pos) const = 0;
	virtual cstring GetActionName(int32 pos) const = 0;
	virtual SInt32 GetActionType(int32 pos) const = 0;
	virtual void SetActionID(int32 pos, SInt32 v) = 0;
	virtual void SetActionEnabled(int32 pos, bool v) = 0;
	virtual void SetActionParams(int32 pos, const cstring& v) = 0;
	virtual cstring GetActionParamNames(int32 pos) const = 0;
	virtual void SetActionParamNames(int32 pos, const cstring& v) = 0;
	virtual cstring GetActionParamsHeadLine(int32 pos) const = 0;
	virtual void SetActionParamsHeadLine(int32 pos, const cstring& v) = 0;
	virtual void SetActionText(int32 pos, const cstring& v) = 0;
	virtual void SetActionName(int32 pos, const cstring& v) = 0;
	virtual void SetActionType(int32 pos, SInt32 v) = 0;
	virtual cstring GetActionDoku(int32 pos) const = 0;
	virtual void SetActionDoku(int32 pos, const cstring& v) = 0;
	virtual bool GetSuppressAutoCut(int32 side) const = 0;
	virtual void SetSuppressAutoCut(int32 side, bool on) = 0;
	virtual SInt32 GetSequNr() const = 0;
	virtual void SetSequNr(SInt32 v) = 0;
	virtual SInt32 GetLongUID() const = 0;
	virtual void SetLongUID(SInt32 v) = 0;
	virtual void MapChainUIDs(const UIDRef& frameRef, FramePolicyTagData* org, uid_pairs* pairs,
		FramePolicyReconnect action) = 0;
	virtual void SetChildUID(int32 index, const UIDRef& ref) = 0;
	virtual void MapChainUID(UID oldUID, UID newUID) = 0;
	virtual void CheckUIDs() = 0;
	virtual SInt32 GetOldUID() const = 0;
	virtual int32 AddAction(SInt32 ID, const cstring& name) = 0;
	virtual void RemoveAction(int32 pos) = 0;
	virtual void MoveAction(int32 pos, int32 direction) = 0;
	virtual Type GetPinType(int32 index) const = 0;
	virtual void SetPinType(int32 index, Type type) = 0;
	virtual bool GetEdgeNailPerferMax() const = 0;
	virtual void SetEdgeNailPerferMax(bool v) = 0;
	virtual PMRect_ GetMinMargins() const = 0;
	virtual void SetMinMargins(const PMRect_& r) = 0;
	virtual PMRect_ GetMaxMargins() const = 0;
	virtual void SetMaxMargins(const PMRect_& r) = 0;
	virtual PMRect_ GetMarginsControl() const = 0;
	virtual void SetMarginsControl(const PMRect_& r) = 0;
	virtual SInt32 GetRefPoint() const = 0;
	virtual void SetRefPoint(SInt32 v) = 0;
	virtual SInt32 GetPageBefore() const = 0;
	virtual void SetPageBefore(SInt32 v) = 0;
	virtual PMRect_ GetBBoxBefore() const = 0;
	virtual void SetBBoxBefore(const PMRect_& r) = 0;
	virtual PMRect_ GetImageBoxBefore() const = 0;
	virtual void SetImageBoxBefore(const PMRect_& r) = 0;
	virtual PMPoint GetImageScaleBefore() const = 0;
	virtual void SetImageScaleBefore(const PMPoint& p) = 0;
	virtual SInt32 GetLockedBefore() const = 0;
	virtual void SetLockedBefore(SInt32 v) = 0;
	virtual SInt32 IsHeadline() const = 0;
	virtual void SetIsHeadline(SInt32 v) = 0;
	virtual SInt32 GetFitContent() const = 0;
	virtual void SetFitContent(SInt32 v) = 0;
	virtual SInt32 GetFitFrame() const = 0;
	virtual void SetFitFrame(SInt32 v) = 0;
	virtual SInt32 GetTextRotation() const = 0;
	virtual void SetTextRotation(SInt32 v) = 0;
	virtual cstring WriteToString() const = 0;
	virtual void ReadFromString(const cstring& text, const UIDRef& ref) = 0;
	virtual cstring WriteChains() const = 0;
	virtual void AllChainsDo(int (*callback)(void*, void*), void* data) = 0;
};

class FramePolicyTag : public IFramePolicyTag {
public:
	FramePolicyTagData fData;
	UIDRef fRef;

	explicit FramePolicyTag(cdocobject* parent) : IFramePolicyTag(parent), fRef(GetUIDRef(parent)) {}

	UIDRef get_uidref() const override { return fParent ? fParent->get_uidref() : UIDRef::gNull; }
	cdocobject* get_parent() const override { return fParent; }

	bool MustShow() const override { return fData.MustShow(); }
	bool CanDeleteLink(int32 side) const override { return fData.CanDeleteLink(side, true); }
	FramePolicyTagData* GetData() override { return &fData; }
	void SetData(const FramePolicyTagData* data) override
	{
		if (data)
			fData = *data;
	}
	bool16 GetPin(int32 i) const override { return pin_index(i) && fData.fPin[i] != 0; }
	void SetPin(int32 i, bool on) override
	{
		if (pin_index(i))
			fData.fPin[i] = on ? 1 : 0;
	}
	Chain* GetChild(int32 i) override
	{
		return i >= 0 && i < FramePolicyTagData::kChildren ? &fData.fChildren[i] : nullptr;
	}
	const Chain* ReadChild(int32 i) const override
	{
		const FramePolicyTagData::Children& in = fData.fChildren;
		return i >= 0 && i < FramePolicyTagData::kChildren ? &in[i] : nullptr;
	}
	const Chain* ReadParent(int32 side, int32 alt) const override { return fData.GetParentChain(side, alt); }
	int32 AddChild(int32 side, const UIDRef& childRef, int32 childSide, Type type, bool isWhite,
		bool isForRotations) override
	{
		return fData.AddChild(side, childRef, childSide, type, isWhite, isForRotations);
	}
	int32 RemoveChild(int32 side, const UIDRef& childRef, int32 childSide) override
	{
		return fData.RemoveChild(side, childRef.fUID, childSide);
	}
	void CompressChains(int32 side) override
	{
		if (side == -1)
			FramePolicyTagData::CompressChains(fData.fChildren);
		else if (side >= 4 && side <= 7)
			FramePolicyTagData::CompressChains(*fData.AlternatesOf(side));
	}
	Chain* GetParent(int32 side, int32 alt) override { return fData.GetParentChain(side, alt); }
	void SetParent(int32 side, const UIDRef& parentRef, int32 parentSide, Type type, bool isWhite, int32 alt,
		bool isForRotations) override
	{
		fData.SetParentChain(side, parentRef, parentSide, type, isWhite, alt, isForRotations);
	}
	PMReal GetDistance(const Chain* chain) const override { return chain ? chain->GetDistance() : PMReal(0.0); }
	int32 CanAddAlternate(int32 side) const override { return fData.CanAddAlternate(side); }
	bool IsAlternateable() const override { return fData.IsAlternateable(); }
	void SetAlternateable(bool a) override { fData.SetAlternateable(a); }
	bool16 GetFit() const override { return fData.fFit; }
	void SetFit(bool f) override { fData.fFit = f ? 1 : 0; }
	void ClearErrors() override { fData.ClearErrors(); }
	int32 CountErrors() const override { return fData.CountErrors(); }
	SInt64 GetError(int32 i) const override
	{
		return i >= 0 && i < FramePolicyTagData::kErrors ? fData.errors[i] : 0;
	}
	void AddError(SInt64 code) override { fData.AddError(code); }
	cstring GetScriptUpdateError() const override { return fData.GetScriptUpdateError(); }
	void SetScriptUpdateError(const cstring& s) override { fData.SetScriptUpdateError(s); }
	int32 CountActions() const override { return fData.CountActions(); }
	SInt32 GetActionID(int32 pos) const override { return fData.GetActionID(pos); }
	bool GetActionEnabled(int32 pos) const override { return fData.GetActionEnabled(pos); }
	cstring GetActionParams(int32 pos) const override { return fData.GetActionParams(pos); }
	cstring GetActionText(int32 pos) const override { return fData.GetActionText(pos); }
	cstring GetActionName(int32 pos) const override { return fData.GetActionName(pos); }
	SInt32 GetActionType(int32 pos) const override { return fData.GetActionType(pos); }
	void SetActionID(int32 pos, SInt32 v) override { fData.SetActionID(pos, v); }
	void SetActionEnabled(int32 pos, bool v) override { fData.SetActionEnabled(pos, v); }
	void SetActionParams(int32 pos, const cstring& v) override { fData.SetActionParams(pos, v); }
	cstring GetActionParamNames(int32 pos) const override { return fData.GetActionParamNames(pos); }
	void SetActionParamNames(int32 pos, const cstring& v) override { fData.SetActionParamNames(pos, v); }
	cstring GetActionParamsHeadLine(int32 pos) const override { return fData.GetActionParamsHeadLine(pos); }
	void SetActionParamsHeadLine(int32 pos, const cstring& v) override { fData.SetActionParamsHeadLine(pos, v); }
	void SetActionText(int32 pos, const cstring& v) override { fData.SetActionText(pos, v); }
	void SetActionName(int32 pos, const cstring& v) override { fData.SetActionName(pos, v); }
	void SetActionType(int32 pos, SInt32 v) override { fData.SetActionType(pos, v); }
	cstring GetActionDoku(int32 pos) const override { return fData.GetActionDoku(pos); }
	void SetActionDoku(int32 pos, const cstring& v) override { fData.SetActionDoku(pos, v); }
	bool GetSuppressAutoCut(int32 side) const override { return fData.GetSuppressAutoCut(side); }
	void SetSuppressAutoCut(int32 side, bool on) override { fData.SetSuppressAutoCut(side, on); }
	SInt32 GetSequNr() const override { return fData.GetSequNr(); }
	void SetSequNr(SInt32 v) override { fData.SetSequNr(v); }
	SInt32 GetLongUID() const override { return fData.GetLongUID(); }
	void SetLongUID(SInt32 v) override
	{
		if (v != fData.GetLongUID())
			fData.SetLongUID(v);
	}
	void MapChainUIDs(const UIDRef& frameRef, FramePolicyTagData* org, uid_pairs* pairs,
		FramePolicyReconnect action) override
	{
		fData.MapChainUIDs(frameRef, org, pairs, action);
	}
	void SetChildUID(int32 index, const UIDRef& ref) override
	{
		if (Chain* c = GetChild(index))
			c->SetDestUID(ref.fUID);
	}
	void MapChainUID(UID oldUID, UID newUID) override { fData.MapChainUID(oldUID, newUID); }
	void CheckUIDs() override { fData.CheckUIDs(get_uidref()); }
	SInt32 GetOldUID() const override { return fData.GetOldUID(); }
	int32 AddAction(SInt32 ID, const cstring& name) override { return fData.AddAction(ID, name); }
	void RemoveAction(int32 pos) override { fData.RemoveAction(pos); }
	void MoveAction(int32 pos, int32 direction) override { fData.MoveAction(pos, direction); }
	Type GetPinType(int32 i) const override { return pin_index(i) ? fData.fType[i] : FramePolicyTagData::kUndef; }
	void SetPinType(int32 i, Type type) override
	{
		if (pin_index(i))
			fData.fType[i] = type;
	}
	bool GetEdgeNailPerferMax() const override { return fData.GetEdgeNailPerferMax(); }
	void SetEdgeNailPerferMax(bool v) override { fData.SetEdgeNailPerferMax(v); }
	PMRect_ GetMinMargins() const override { return fData.fMargins; }
	void SetMinMargins(const PMRect_& r) override { fData.fMargins = r; }
	PMRect_ GetMaxMargins() const override { return fData.GetMaxMargins(); }
	void SetMaxMargins(const PMRect_& r) override { fData.SetMaxMargins(r); }
	PMRect_ GetMarginsControl() const override { return PMRect_(0.0, 0.0, 0.0, 0.0); }
	void SetMarginsControl(const PMRect_&) override {}
	SInt32 GetRefPoint() const override { return fData.GetRefPoint(); }
	void SetRefPoint(SInt32 v) override { fData.SetRefPoint(v); }
	SInt32 GetPageBefore() const override { return fData.GetPageBefore(); }
	void SetPageBefore(SInt32 v) override { fData.SetPageBefore(v); }
	PMRect_ GetBBoxBefore() const override { return fData.GetBBoxBefore(); }
	void SetBBoxBefore(const PMRect_& r) override { fData.SetBBoxBefore(r); }
	PMRect_ GetImageBoxBefore() const override { return fData.GetImageBoxBefore(); }
	void SetImageBoxBefore(const PMRect_& r) override { fData.SetImageBoxBefore(r); }
	PMPoint GetImageScaleBefore() const override { return fData.GetImageScaleBefore(); }
	void SetImageScaleBefore(const PMPoint& p) override { fData.SetImageScaleBefore(p); }
	SInt32 GetLockedBefore() const override { return fData.GetLockedBefore(); }
	void SetLockedBefore(SInt32 v) override { fData.SetLockedBefore(v); }
	SInt32 IsHeadline() const override { return fData.IsHeadline(); }
	void SetIsHeadline(SInt32 v) override { fData.SetIsHeadline(v); }
	SInt32 GetFitContent() const override { return fData.GetFitContent(); }
	void SetFitContent(SInt32 v) override { fData.SetFitContent(v); }
	SInt32 GetTextRotation() const override { return fData.GetTextRotation(); }
	void SetTextRotation(SInt32 v) override { fData.SetTextRotation(v); }
	SInt32 GetFitFrame() const override { return fData.GetFitFrame(); }
	void SetFitFrame(SInt32 v) override { fData.SetFitFrame(v); }
	cstring WriteToString() const override { return fData.WriteToString(get_uidref()); }
	void ReadFromString(const cstring& text, const UIDRef& ref) override { fData.ReadFromString(text, ref); }
	cstring WriteChains() const override { return fData.WriteChains(get_uidref()); }
	void AllChainsDo(int (*callback)(void*, void*), void* data) override { fData.AllChainsDo(callback, data); }

private:
	static bool pin_index(int32 i) { return i >= 0 && i < FramePolicyTagData::kPins; }
};

// One frame of the engine's frame list (no operation fills that list).
class frame_data {
public:
	UIDRef frameRef;
	PMRect_ rect;
	PMReal page_w;
	PMReal page_h;
	bool16 is_locked = false;
	frame_data(const UIDRef& ref, const PMRect_& r, const PMReal& w, const PMReal& h, bool16 locked)
		: frameRef(ref), rect(r), page_w(w), page_h(h), is_locked(locked)
	{
	}
};
class frame_datas : public typedlist<frame_data> {
};
