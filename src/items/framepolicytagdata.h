#pragma once
// FramePolicyTagData: the frame-policy record every page item carries (in its
// FramePolicyTag, items/frametags.h): nine nails with a kind each, magnets
// (128 child chains to the frames this one pulls, one main parent chain per
// side and 32 alternate parents per side), up to 32 rule actions, six error
// codes, a few frame settings and the "before" values the page adapter
// records before a page-size change.
//
// Memory: the child chains, the alternates and the actions are lazy_slots,
// so a record holds only the chains and actions that were ever written; a
// slot never written reads as an empty chain or action. Readers that must not
// make slots read through const access (ReadChild and ReadParent of the tag).
//
// Pins and sides share one numbering: 0 to 3 the corner nails bottom-left,
// bottom-right, top-right and top-left; 4 right, 5 bottom, 6 left and 7 top
// (side nails, and the sides chains use); 8 a ninth pin that is only kept.
// Sides 4 and 6 measure along x, 5 and 7 along y.
//
// The tag string (WriteToString / ReadFromString) is how documents store the
// record: blank-separated Key=Value pairs, reals with "%f" after narrowing to
// single precision, texts in single quotes with the quote doubled and every
// backslash written twice (the reader resolves backslash escapes, so texts
// come back as they were; older texts with single backslashes read as they
// always did). Reading applies the keys it knows onto the record as it is,
// skips unknown keys and out-of-range chain and action indexes, and stops at
// the first key without "=" and a value. Action scripts travel enciphered
// (textcipher, Base64) as Text_crpt.
//
// Failure: nothing is reported; every operation answers -1, false, null or
// leaves the record as it was, as written beside it.
//
// Threads: main thread only.

#include <algorithm>
#include <memory>
#include <vector>

#include "base/clist.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class IFramePolicyTag;

// N slots of T of which only those ever written are held. The const
// operator[] reads a slot never written as T::blank() without making it; the
// non-const operator[] makes it (a copy of the blank value). A made slot keeps
// its address for the life of the list: assignment and reset write into made
// slots in place and never drop them. Indexes outside 0 to N-1 are the
// caller's to avoid, as with an array.
template <class T, int N>
class lazy_slots {
public:
	static constexpr int kSize = N;

	lazy_slots() = default;
	lazy_slots(const lazy_slots& other) { *this = other; }
	lazy_slots& operator=(const lazy_slots& other)
	{
		if (this == &other)
			return *this;
		const int n = std::max(made_end(), other.made_end());
		for (int i = 0; i < n; ++i) {
			if (other.is_made(i))
				(*this)[i] = other[i];
			else
				reset(i);
		}
		return *this;
	}
	~lazy_slots() = default;

	const T& operator[](int i) const { return is_made(i) ? *fSlots[static_cast<size_t>(i)] : T::blank(); }
	T& operator[](int i)
	{
		const size_t k = static_cast<size_t>(i);
		if (k >= fSlots.size())
			fSlots.resize(k + 1);
		if (!fSlots[k])
			fSlots[k] = std::make_unique<T>(T::blank());
		return *fSlots[k];
	}
	bool is_made(int i) const { return i >= 0 && static_cast<size_t>(i) < fSlots.size() && fSlots[static_cast<size_t>(i)]; }
	// One past the highest slot ever made; every slot from here reads blank.
	int made_end() const { return static_cast<int>(fSlots.size()); }
	// The slot reads blank again (a made slot keeps its place).
	void reset(int i)
	{
		if (is_made(i))
			*fSlots[static_cast<size_t>(i)] = T::blank();
	}

private:
	std::vector<std::unique_ptr<T>> fSlots;
};

// "Right", "Bottom", "Left", "Top" for 4 to 7, else "Unknown side N".
cstring side2str(int32 side);

// One old and new UID of a copied frame.
struct uid_pair {
	UID org;
	UID dest;
};
class uid_pairs : public typedlist<uid_pair> {
};

// A UID a frame had in a document and its new one.
struct UIDMapping {
	UIDRef docRef;
	UID old_;
	UID new_;
};
class UIDMappings : public typedlist<UIDMapping> {
};

// How MapChainUIDs treats the chains (IFramePolicyModelServiceUtils).
enum FramePolicyReconnect : int32 { kReconnectOnly = 1, kSaveDistanceOnly = 2, kReconnectAndSaveDistances = 3 };

// The attributes of an action that are read and written by its position, one
// row each: the name of the Get/Set pair, the value type, where the value lives
// in the action and what a position outside 0 to 31 reads (where the setter
// does nothing).
#define VOMRA_ACTION_FIELDS(X)                     \
	X(ActionID, SInt32, id.l1, 0)                  \
	X(ActionParams, cstring, params, "")           \
	X(ActionParamNames, cstring, fStr[0], "")      \
	X(ActionParamsHeadLine, cstring, fStr[1], "")  \
	X(ActionText, cstring, text, "")               \
	X(ActionName, cstring, id.s1, "")              \
	X(ActionType, SInt32, id.l3, 0)                \
	X(ActionDoku, cstring, fStr[2], "")
#define VOMRA_ACTION_DECLARE(Name, Kind, expr, empty) \
	Kind Get##Name(int32 pos) const;                  \
	void Set##Name(int32 pos, const Kind& v);

class FramePolicyTagData {
public:
	enum Type : int32 { kUndef = 0, kNail = 1, kPercentNail = 2, kMagnet = 3, kPercentMagnet = 4 };
	static constexpr int32 kPins = 9;
	static constexpr int32 kChildren = 128;
	static constexpr int32 kAlternates = 32;
	static constexpr int32 kActions = 32;
	static constexpr int32 kErrors = 6;
	// The rotations code of a chain's fId[2].l1.
	static constexpr SInt32 kForRotations = 14011702;

	// One magnet: from src_side of the frame holding it to dest_side of the
	// frame dest_uid (0: not in use).
	class Chain {
	public:
		UID dest_uid;
		int32 src_side = -1;
		int32 dest_side = -1;
		Type fType = kUndef;
		idtype fId[4];
		cstring fStr[4];
		PMRect_ fRect[4];
		PMReal fR[4] = {10.0, 10.0, 10.0, 10.0};

		Chain() = default;
		// The value of a slot never written: Chain().
		static const Chain& blank();
		// Distance 0; fId[0].l1 and the long UID take destUID.
		Chain(int32 srcSide, int32 destSide, UID destUID, Type type, bool isWhite, bool isForRotations);
		Chain(const Chain&) = default;
		Chain& operator=(const Chain&) = default;
		virtual ~Chain() = default;

		UID GetDestUID() const { return dest_uid; }
		// dest_uid and the long UID together.
		void SetDestUID(UID uid);
		bool IsWhite() const { return fId[0].l3 != 0; }
		void SetWhite(bool w) { fId[0].l3 = w ? 1 : 0; }
		bool IsForRotations() const { return fId[2].l1 == kForRotations; }
		void SetForRotations(bool r) { fId[2].l1 = r ? kForRotations : 0; }
		void RegisterFixUp() { fId[1].l1 = 1; }
		void UnregisterFixUp() { fId[1].l1 = 0; }
		bool MustFixUp() const { return fId[1].l1 != 0; }
		SInt32 GetLongUID() const { return fId[1].l2; }
		void SetLongUID(SInt32 v) { fId[1].l2 = v; }
		SInt32 GetDestFixed() const { return fId[2].l2; }
		void SetDestFixed(SInt32 v) { fId[2].l2 = v; }
		// Every member as in other (exact, not the tolerant comparisons).
		bool SameAs(const Chain& other) const;
		// Both sides -1 and no destination.
		bool IsEmpty() const { return src_side == -1 && dest_side == -1 && dest_uid.uid == 0; }
		PMReal GetDistance() const { return fR[0]; }
		void SetDistance(const PMReal& d) { fR[0] = d; }

		// The three items " name:ext:Basics=...", DestUID and Dist; nothing
		// for a chain not in use.
		cstring WriteToString(const UIDRef& frameRef, const cstring& name, const cstring& ext) const;
		// One line of the chain listing (WriteChains); nothing when not in use.
		cstring Write(const UIDRef& frameRef, const cstring& name, bool isParent) const;
		// Reading is done by the record.
		void ReadFromString(const cstring&) {}

		// Remaps and measures this chain against org, the chain at the same
		// place in another (or the same) record.
		void MapUID(const UIDRef& frameRef, const Chain* org, int32 childPos, uid_pairs* pairs,
			FramePolicyReconnect action);
		// oldUID -> newUID (the long UID stays).
		void MapUID(UID oldUID, UID newUID);
		// Drops a destination that no page item of frameRef's database holds.
		void CheckUID(const UIDRef& frameRef);
		// A registered chain pointing to oldUID goes to newUID.
		virtual void FixUp(UID oldUID, UID newUID, bool flag);
		// (db, dest) when a page item with a frame-policy tag exists there.
		UIDRef GetChainDest(IDataBase* db) const;
	};
	class Chains : public typedlist<Chain> {
	};
	using Children = lazy_slots<Chain, kChildren>;
	using Alternates = lazy_slots<Chain, kAlternates>;

	// One rule action: id.l1 its ID (0 ends the list), l2 enabled, l3 the
	// kind stored 0-based, s1 the name; fStr[0] parameter names, fStr[1]
	// parameter headline, fStr[2] documentation.
	class Action {
	public:
		idtype id;
		cstring params;
		cstring text;
		idtype fId[4];
		cstring fStr[4];
		PMRect_ fRect[4];
		PMReal fR[4];

		Action() = default;
		Action(SInt32 ID, const cstring& name);
		// The value of a slot never written: Action(0, "").
		static const Action& blank();
		bool Enabled() const { return id.l2 != 0; }
		void SetEnabled(bool e) { id.l2 = e ? 1 : 0; }
		cstring WriteToString(const cstring& ext) const;
		void ReadFromString(const cstring&) {}
	};
	class Actions : public typedlist<Action> {
	};

	int16_t fPin[kPins] = {};
	Type fType[kPins] = {};
	Children fChildren;
	Chain leftParent, topParent, rightParent, bottomParent;
	Alternates leftParentAlt, topParentAlt, rightParentAlt, bottomParentAlt;
	SInt64 errors[kErrors] = {};
	lazy_slots<Action, kActions> fActions;
	int16_t fFit = 0;
	PMRect_ fMargins{-1.0, -1.0, -1.0, -1.0};
	idtype fId[4];
	idtype fTmpId;
	cstring fStr[4];
	PMRect_ fRect[4];
	PMReal fR[4];

	FramePolicyTagData();
	FramePolicyTagData(const FramePolicyTagData&) = default;
	// A new record, read by tags that hold none.
	static const FramePolicyTagData& blank();
	// Copies all but fTmpId; the target's ignore-copy flags (fTmpId.l2: 1
	// magnets, 2 nails) keep its chains or pins.
	FramePolicyTagData& operator=(const FramePolicyTagData& other);
	virtual ~FramePolicyTagData() = default;

	virtual cstring WriteToString(const UIDRef& frameRef) const;
	virtual void ReadFromString(const cstring& text, const UIDRef& frameRef);
	virtual cstring WriteChains(const UIDRef& frameRef) const;

	// Chains (sides 4 to 7).
	virtual int32 AddChild(int32 side, const UIDRef& childRef, int32 childSide, Type type, bool isWhite,
		bool isForRotations);
	virtual int32 RemoveChild(int32 side, UID childUID, int32 childSide);
	// The main parent for alt outside 0 to 31, else that alternate; null for
	// other sides.
	virtual Chain* GetParentChain(int32 side, int32 alt);
	const Chain* GetParentChain(int32 side, int32 alt) const;
	virtual void SetParentChain(int32 side, const UIDRef& parentRef, int32 parentSide, Type type, bool isWhite,
		int32 alt, bool isForRotations);
	virtual int32 CanAddAlternate(int32 side) const;
	// Packs the chains in use to the front once a gap follows one.
	template <int N>
	static void CompressChains(lazy_slots<Chain, N>& list);
	virtual bool IsAlternateable() const { return fId[2].l2 != 0; }
	virtual void SetAlternateable(bool a) { fId[2].l2 = a ? 1 : 0; }
	virtual bool CanDeleteLink(int32 side, bool flag) const;
	static bool CanLink(const UIDRef& fromRef, int32 fromSide, const UIDRef& toRef, int32 toSide);
	bool MustShow() const { return true; }
	// Main parents, child chains up to the first empty one, the alternates
	// ever written (the others hold no chain).
	virtual void AllChainsDo(int (*callback)(void*, void*), void* data);
	// AllChainsDo over a new record, for a tag that holds none: the callback
	// sees copies of its four main parents (a new record has no other
	// chains); true, with record made and the changed parents in it, when
	// the callback changed one.
	static bool AllChainsDoBlank(int (*callback)(void*, void*), void* data,
		std::unique_ptr<FramePolicyTagData>& record);
	// The 32 alternates of a side (4 to 7), else null.
	Alternates* AlternatesOf(int32 side);
	const Alternates* AlternatesOf(int32 side) const;

	// Errors.
	virtual void ClearErrors();
	virtual void AddError(SInt64 code);
	virtual int32 CountErrors() const;

	virtual cstring GetScriptUpdateError() const { return fStr[0]; }
	virtual void SetScriptUpdateError(const cstring& s) { fStr[0] = s; }

	// Actions.
	virtual int32 CountActions() const;
	virtual int32 AddAction(SInt32 ID, const cstring& name);
	virtual void RemoveAction(int32 index);
	virtual void MoveAction(int32 index, int32 direction);
	// The action at a position 0 to 31, else null.
	Action* ActionAt(int32 pos) { return pos >= 0 && pos < kActions ? &fActions[pos] : nullptr; }
	// const: a position never written is not made.
	const Action* ActionAt(int32 pos) const { return pos >= 0 && pos < kActions ? &fActions[pos] : nullptr; }
	bool GetActionEnabled(int32 pos) const;
	void SetActionEnabled(int32 pos, bool v);
	// The attributes of an action by position (the table above the class).
	VOMRA_ACTION_FIELDS(VOMRA_ACTION_DECLARE)

	// Settings.
	virtual bool GetSuppressAutoCut(int32 side) const;
	virtual void SetSuppressAutoCut(int32 side, bool on);
	virtual SInt32 GetSequNr() const { return fId[0].l2; }
	virtual void SetSequNr(SInt32 v) { fId[0].l2 = v; }
	virtual SInt32 GetLongUID() const { return fId[0].l3; }
	virtual void SetLongUID(SInt32 v) { fId[0].l3 = v; }

	// UIDs.
	virtual void MapChainUIDs(const UIDRef& frameRef, FramePolicyTagData* org, uid_pairs* pairs,
		FramePolicyReconnect action);
	virtual void MapChainUID(UID oldUID, UID newUID);
	virtual void CheckUIDs(const UIDRef& frameRef);

	virtual bool GetEdgeNailPerferMax() const { return fId[1].l2 != 0; }
	virtual void SetEdgeNailPerferMax(bool v) { fId[1].l2 = v ? 1 : 0; }
	virtual SInt32 GetPageBefore() const { return fId[1].l3; }
	virtual void SetPageBefore(SInt32 v) { fId[1].l3 = v; }
	virtual PMRect_ GetBBoxBefore() const { return fRect[1]; }
	virtual void SetBBoxBefore(const PMRect_& r) { fRect[1] = r; }
	virtual PMRect_ GetImageBoxBefore() const { return fRect[2]; }
	virtual void SetImageBoxBefore(const PMRect_& r) { fRect[2] = r; }
	virtual PMPoint GetImageScaleBefore() const { return PMPoint(fR[0], fR[1]); }
	virtual void SetImageScaleBefore(const PMPoint& p)
	{
		fR[0] = p.x;
		fR[1] = p.y;
	}
	virtual SInt32 GetLockedBefore() const { return fId[2].l1; }
	virtual void SetLockedBefore(SInt32 v) { fId[2].l1 = v; }
	virtual SInt32 IsHeadline() const { return fId[3].l1; }
	virtual void SetIsHeadline(SInt32 v) { fId[3].l1 = v; }
	virtual SInt32 GetFitContent() const { return fId[3].l2; }
	virtual void SetFitContent(SInt32 v) { fId[3].l2 = v; }
	virtual SInt32 GetFitFrame() const { return fId[3].l3; }
	virtual void SetFitFrame(SInt32 v) { fId[3].l3 = v; }
	virtual SInt32 GetTextRotation() const;
	virtual void SetTextRotation(SInt32 v);
	virtual void SetIgnoreCopyMagnets(bool on);
	virtual void SetIgnoreCopyNails(bool on);

	SInt32 GetOldUID() const { return fId[2].l3; }
	SInt32 GetRefPoint() const { return fId[1].l1; }
	void SetRefPoint(SInt32 v) { fId[1].l1 = v; }
	PMRect_ GetMaxMargins() const { return fRect[0]; }
	void SetMaxMargins(const PMRect_& r) { fRect[0] = r; }
};

template <int N>
void FramePolicyTagData::CompressChains(lazy_slots<Chain, N>& list)
{
	const lazy_slots<Chain, N>& in = list;
	const int end = list.made_end();
	bool seen = false, gap = false;
	for (int i = 0; i < end && !gap; ++i) {
		if (in[i].dest_uid.uid != 0)
			seen = true;
		else if (seen)
			gap = true;
	}
	if (!gap)
		return;
	int to = 0;
	for (int i = 0; i < end; ++i) {
		if (in[i].dest_uid.uid != 0) {
			if (to != i)
				list[to] = in[i];
			++to;
		}
	}
	for (; to < end; ++to)
		list.reset(to);
}

// The frame's image: its position inside the frame as the left-top corner
// and its current size; (0, 0, 0, 0) without image content.
PMRect_ framepolicy_image_rect(const UIDRef& frameRef);
// The point of a side or reference point on r: the right-bottom corner for
// the sides 4 and 5, the left-top corner for 6 and 7 (so that the right,
// bottom, left and top edges are measured), else the reference point.
PMPoint framepolicy_side_point(const PMRect_& r, int32 side);
// The frame-policy tag of the page item ref names; null without one.
IFramePolicyTag* framepolicy_tag(const UIDRef& ref);
