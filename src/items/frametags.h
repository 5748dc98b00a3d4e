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
// A copied page item takes the other's record through SetData when that was
// ever changed (FindData); the document reader applies the stored tag string
// through ReadFromString.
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

#define VOMRA_POLICY_FORWARD(T, N, M)                         \
	T Get##N() const override { return data().Get##N(); } \
	void Set##N(accessor_arg<T> v) override { data_to_change().Set##N(v); }
#define VOMRA_POLICY_DECLARE_AT(T, N)      \
	virtual T Get##N(int32 at) const = 0; \
	virtual void Set##N(int32 at, accessor_arg<T> v) = 0;
#define VOMRA_POLICY_FORWARD_AT(T, N)                              \
	T Get##N(int32 at) const override { return data().Get##N(at); } \
	void Set##N(int32 at, accessor_arg<T> v) override { data_to_change().Set##N(at, v); }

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
	// The record when it was ever changed, else null (it reads a new one).
	virtual const FramePolicyTagData* FindData() const = 0;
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
	UIDRef fRef;

	explicit FramePolicyTag(cdocobject* parent) : IFramePolicyTag(parent), fRef(GetUIDRef(parent)) {}

	UIDRef get_uidref() const override { return fParent ? fParent->get_uidref() : UIDRef::gNull; }
	cdocobject* get_parent() const override { return fParent; }

	// The record. Most placed frames never get nails, magnets, actions or
	// errors: until its first change a tag holds no record and reads a new
	// one; a change, or handing the record out for changes, makes it.
	const FramePolicyTagData& data() const { return fData ? *fData : FramePolicyTagData::blank(); }
	FramePolicyTagData& data_to_change()
	{
		if (!fData)
			fData = std::make_unique<FramePolicyTagData>();
		return *fData;
	}
	const FramePolicyTagData* FindData() const override { return fData.get(); }

	bool MustShow() const override { return data().MustShow(); }
	bool CanDeleteLink(int32 side) const override { return data().CanDeleteLink(side, true); }
	FramePolicyTagData* GetData() override { return &data_to_change(); }
	void SetData(const FramePolicyTagData* other) override
	{
		if (other)
			data_to_change() = *other;
	}
	bool16 GetPin(int32 i) const override { return pin_index(i) && data().fPin[i] != 0; }
	void SetPin(int32 i, bool on) override
	{
		if (pin_index(i))
			data_to_change().fPin[i] = on ? 1 : 0;
	}
	Chain* GetChild(int32 i) override
	{
		return i >= 0 && i < FramePolicyTagData::kChildren ? &data_to_change().fChildren[i] : nullptr;
	}
	const Chain* ReadChild(int32 i) const override
	{
		const FramePolicyTagData::Children& in = data().fChildren;
		return i >= 0 && i < FramePolicyTagData::kChildren ? &in[i] : nullptr;
	}
	const Chain* ReadParent(int32 side, int32 alt) const override { return data().GetParentChain(side, alt); }
	int32 AddChild(int32 side, const UIDRef& childRef, int32 childSide, Type type, bool isWhite,
		bool isForRotations) override
	{
		return data_to_change().AddChild(side, childRef, childSide, type, isWhite, isForRotations);
	}
	int32 RemoveChild(int32 side, const UIDRef& childRef, int32 childSide) override
	{
		return data_to_change().RemoveChild(side, childRef.fUID, childSide);
	}
	void CompressChains(int32 side) override
	{
		if (!fData)
			return;
		if (side == -1)
			FramePolicyTagData::CompressChains(fData->fChildren);
		else if (side >= 4 && side <= 7)
			FramePolicyTagData::CompressChains(*fData->AlternatesOf(side));
	}
	Chain* GetParent(int32 side, int32 alt) override { return data_to_change().GetParentChain(side, alt); }
	void SetParent(int32 side, const UIDRef& parentRef, int32 parentSide, Type type, bool isWhite, int32 alt,
		bool isForRotations) override
	{
		data_to_change().SetParentChain(side, parentRef, parentSide, type, isWhite, alt, isForRotations);
	}
	PMReal GetDistance(const Chain* chain) const override { return chain ? chain->GetDistance() : PMReal(0.0); }
	int32 CanAddAlternate(int32 side) const override { return data().CanAddAlternate(side); }
	bool IsAlternateable() const override { return data().IsAlternateable(); }
	void SetAlternateable(bool a) override { data_to_change().SetAlternateable(a); }
	bool16 GetFit() const override { return data().fFit; }
	void SetFit(bool f) override { data_to_change().fFit = f ? 1 : 0; }
	// A new record holds no errors.
	void ClearErrors() override
	{
		if (fData)
			fData->ClearErrors();
	}
	int32 CountErrors() const override { return data().CountErrors(); }
	SInt64 GetError(int32 i) const override
	{
		return i >= 0 && i < FramePolicyTagData::kErrors ? data().errors[i] : 0;
	}
	void AddError(SInt64 code) override { data_to_change().AddError(code); }
	VOMRA_POLICY_ATTRS(VOMRA_POLICY_FORWARD)
	VOMRA_POLICY_ACTION_ATTRS(VOMRA_POLICY_FORWARD_AT)
	int32 CountActions() const override { return data().CountActions(); }
	SInt32 GetLongUID() const override { return data().GetLongUID(); }
	void SetLongUID(SInt32 v) override
	{
		if (v != data().GetLongUID())
			data_to_change().SetLongUID(v);
	}
	void MapChainUIDs(const UIDRef& frameRef, FramePolicyTagData* org, uid_pairs* pairs,
		FramePolicyReconnect action) override
	{
		data_to_change().MapChainUIDs(frameRef, org, pairs, action);
	}
	void SetChildUID(int32 index, const UIDRef& ref) override
	{
		if (Chain* c = GetChild(index))
			c->SetDestUID(ref.fUID);
	}
	// A new record holds no chains to map or check.
	void MapChainUID(UID oldUID, UID newUID) override
	{
		if (fData)
			fData->MapChainUID(oldUID, newUID);
	}
	void CheckUIDs() override
	{
		if (fData)
			fData->CheckUIDs(get_uidref());
	}
	SInt32 GetOldUID() const override { return data().GetOldUID(); }
	int32 AddAction(SInt32 ID, const cstring& name) override { return data_to_change().AddAction(ID, name); }
	void RemoveAction(int32 pos) override { data_to_change().RemoveAction(pos); }
	void MoveAction(int32 pos, int32 direction) override { data_to_change().MoveAction(pos, direction); }
	Type GetPinType(int32 i) const override { return pin_index(i) ? data().fType[i] : FramePolicyTagData::kUndef; }
	void SetPinType(int32 i, Type type) override
	{
		if (pin_index(i))
			data_to_change().fType[i] = type;
	}
	PMRect_ GetMinMargins() const override { return data().fMargins; }
	void SetMinMargins(const PMRect_& r) override { data_to_change().fMargins = r; }
	PMRect_ GetMarginsControl() const override { return PMRect_(0.0, 0.0, 0.0, 0.0); }
	void SetMarginsControl(const PMRect_&) override {}
	SInt32 IsHeadline() const override { return data().IsHeadline(); }
	void SetIsHeadline(SInt32 v) override { data_to_change().SetIsHeadline(v); }
	cstring WriteToString() const override { return data().WriteToString(get_uidref()); }
	void ReadFromString(const cstring& text, const UIDRef& ref) override { data_to_change().ReadFromString(text, ref); }
	cstring WriteChains() const override { return data().WriteChains(get_uidref()); }
	void AllChainsDo(int (*callback)(void*, void*), void* arg) override
	{
		if (fData)
			fData->AllChainsDo(callback, arg);
		else
			FramePolicyTagData::AllChainsDoBlank(callback, arg, fData);
	}

private:
	std::unique_ptr<FramePolicyTagData> fData;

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
