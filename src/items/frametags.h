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

#include "base/accessors.h"
#include "document/cdocobject.h"
#include "items/framepolicytagdata.h"
#include "items/placeholdertag.h"

// The attributes the frame-policy tag hands on to its record as they are,
// one row each: the value type and the name of the Get/Set pair of both;
// those of an action (by position) or of a side (by number) take that
// number first.
#define VOMRA_POLICY_ATTRS(X) \
	X(bool, EdgeNailPerferMax, fData) \
	X(PMRect_, MaxMargins, fData) \
	X(SInt32, RefPoint, fData) \
	X(SInt32, PageBefore, fData) \
	X(PMRect_, BBoxBefore, fData) \
	X(PMRect_, ImageBoxBefore, fData) \
	X(PMPoint, ImageScaleBefore, fData) \
	X(SInt32, LockedBefore, fData) \
	X(SInt32, FitContent, fData) \
	X(SInt32, FitFrame, fData) \
	X(SInt32, TextRotation, fData) \
	X(SInt32, SequNr, fData) \
	X(cstring, ScriptUpdateError, fData)

#define VOMRA_POLICY_ACTION_ATTRS(X) \
	X(SInt32, ActionID) \
	X(bool, ActionEnabled) \
	X(cstring, ActionParams) \
	X(cstring, ActionText) \
	X(cstring, ActionName) \
	X(SInt32, ActionType) \
	X(cstring, ActionParamNames) \
	X(cstring, ActionParamsHeadLine) \
	X(cstring, ActionDoku) \
	X(bool, SuppressAutoCut)

#define VOMRA_POLICY_FORWARD(T, N, M)                 \
	T Get##N() const override { return M.Get##N(); } \
	void Set##N(accessor_arg<T> v) override { M.Set##N(v); }
#define VOMRA_POLICY_DECLARE_AT(T, N)      \
	virtual T Get##N(int32 at) const = 0; \
	virtual void Set##N(int32 at, accessor_arg<T> v) = 0;
#define VOMRA_POLICY_FORWARD_AT(T, N)                              \
	T Get##N(int32 at) const override { return fData.Get##N(at); } \
	void Set##N(int32 at, accessor_arg<T> v) override { fData.Set##N(at, v); }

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
	VOMRA_POLICY_ATTRS(VOMRA_ACCESSOR_DECLARE)
	VOMRA_POLICY_ACTION_ATTRS(VOMRA_POLICY_DECLARE_AT)
	virtual int32 CountActions() const = 0;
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
	virtual PMRect_ GetMinMargins() const = 0;
	virtual void SetMinMargins(const PMRect_& r) = 0;
	virtual PMRect_ GetMarginsControl() const = 0;
	virtual void SetMarginsControl(const PMRect_& r) = 0;
	virtual SInt32 IsHeadline() const = 0;
	virtual void SetIsHeadline(SInt32 v) = 0;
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
	VOMRA_POLICY_ATTRS(VOMRA_POLICY_FORWARD)
	VOMRA_POLICY_ACTION_ATTRS(VOMRA_POLICY_FORWARD_AT)
	int32 CountActions() const override { return fData.CountActions(); }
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
	PMRect_ GetMinMargins() const override { return fData.fMargins; }
	void SetMinMargins(const PMRect_& r) override { fData.fMargins = r; }
	PMRect_ GetMarginsControl() const override { return PMRect_(0.0, 0.0, 0.0, 0.0); }
	void SetMarginsControl(const PMRect_&) override {}
	SInt32 IsHeadline() const override { return fData.IsHeadline(); }
	void SetIsHeadline(SInt32 v) override { fData.SetIsHeadline(v); }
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
