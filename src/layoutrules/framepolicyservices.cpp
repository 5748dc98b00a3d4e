// The frame-policy model and UI services (see framepolicyservices.h).

#include "layoutrules/framepolicyservices.h"

#include "base/corestate.h"
#include "edit/frame/framerules.h"
#include "edit/frame/framescript.h"
#include "items/placeholdertag.h"
#include "layoutrules/framepolicyutils.h"

using Chain = FramePolicyTagData::Chain;
using Data = FramePolicyTagData;

namespace {

// This flag is process-wide; the setter returns the earlier state so that a caller can put it
// back.
bool gMyDocObserverState = true;
// With every bit set, all magnet kinds are active until activate_magnets clears some.
uint32 stActiveMagnets = 0xFFFFFFFFu;

void add_sub_frames(const UIDRef& ref, bool taggedOnly, bool includeGroups, UIDList& out)
{
	chierarchy* item = frame::page_item(ref);
	if (!item || out.Location(ref.fUID) != -1)
		return;
	// Groups are opened recursively. With includeGroups the group comes before its members, and
	// taggedOnly is not applied to the group itself.
	if (item->get_type() == chierarchy::kTypeGroup) {
		if (includeGroups)
			out.Append(ref.fUID);
		for (int32 i = 0; i < item->GetChildCount(); ++i)
			add_sub_frames(UIDRef(ref.fDB, item->GetChildUID(i)), taggedOnly, includeGroups, out);
		return;
	}
	if (taggedOnly && (!item->fTag || item->fTag->GetID() == 0))
		return;
	out.Append(ref.fUID);
}

// The frame step of the closure.
void closure_of(const UIDRef& f, UIDList& list, bool withParents)
{
	IFramePolicyTag* tag = framepolicy_tag(f);
	if (!tag)
		return;
	// The frame is entered before its links are followed, so the list also serves as the record of
	// visited frames and a ring of magnets comes to an end.
	list.Append(f.fUID);
	const auto step = [&list, &f](const Chain* c) {
		if (!c || c->dest_uid.uid == 0 || list.Location(c->dest_uid) != -1)
			return;
		// Frames reached through a link are followed upwards too, whatever the first call asked
		// for. Starting at A without parents, a child B still brings in its other parent C, while
		// A's own main parents are left out.
		closure_of(UIDRef(f.fDB, c->dest_uid), list, true);
	};
	if (withParents) {
		for (int32 side : {6, 7, 4, 5})
			step(tag->ReadParent(side, -1));
	}
	// Child chains are stored without gaps, so the first empty one ends the list.
	for (int32 i = 0; i < Data::kChildren && !tag->ReadChild(i)->IsEmpty(); ++i)
		step(tag->ReadChild(i));
	// Alternate parents are followed even when withParents is false.
	for (int32 i = 0; i < Data::kAlternates; ++i) {
		for (int32 side : {6, 7, 4, 5})
			step(tag->ReadParent(side, i));
	}
}

// The destination of a child chain points back to its parent.
void Link(const UIDRef& frameRef, Chain* chain, bool canAlt)
{
	if (!frameRef || !chain)
		return;
	const UIDRef dest(frameRef.fDB, chain->dest_uid);
	chierarchy* a = frame::page_item(frameRef);
	chierarchy* b = frame::page_item(dest);
	// A magnet is linked between two frames of the same spread; an item without a spread is
	// refused as well.
	if (!a || !b || a->GetSpreadUID().uid == 0 || a->GetSpreadUID() != b->GetSpreadUID())
		return;
	IFramePolicyTag* destTag = framepolicy_tag(dest);
	if (!destTag || !destTag->ReadParent(chain->dest_side, -1))
		return;
	UIDList both(frameRef);
	both.Append(dest.fUID);
	IFramePolicyModelServiceUtils::store_distances(&both);
	// Slot -1 addresses the main parent of the side, and 0 upwards the alternates. With canAlt the
	// first alternate without a destination is chosen.
	int32 slot = -1;
	if (canAlt) {
		for (int32 i = 0; i < Data::kAlternates && slot < 0; ++i) {
			const Chain* c = destTag->ReadParent(chain->dest_side, i);
			if (!c)
				break;
			if (c->dest_uid.uid == 0)
				slot = i;
		}
		if (slot < 0) {
			wlog("# Frame %d cannot have more alternate parents (Only %d alternate frames allowed.\n",
				static_cast<int>(dest.fUID.uid), static_cast<int>(Data::kAlternates));
			wlog("#\tTo add %d as to be an alternate parent of %d, delete all parents of and relink one alternate less.\n",
				static_cast<int>(frameRef.fUID.uid), static_cast<int>(dest.fUID.uid));
		}
	}
	// The entry mirrors the child chain: its dest_side is the side used on the child, and its
	// src_side the side the child points back to. Kind, white flag and rotation flag are carried
	// over.
	destTag->SetParent(chain->dest_side, frameRef, chain->src_side, chain->fType, chain->IsWhite(), slot,
		chain->IsForRotations());
	// Stored again because the parent entry just written needs its distance too.
	IFramePolicyModelServiceUtils::store_distances(&both);
}

}  // namespace

int32 pin_of_refpoint(int32 refPoint)
{
	// Pins 0 to 3 are the corners and 4 to 7 the sides. The side numbers are also the magnet sides
	// taken by ReadParent, which get_nail relies on. The centre has no pin.
	switch (refPoint) {
	case PMRect_::kTopLeftReferencePoint: return 3;
	case PMRect_::kTopCenterReferencePoint: return 7;
	case PMRect_::kTopRightReferencePoint: return 2;
	case PMRect_::kLeftCenterReferencePoint: return 6;
	case PMRect_::kRightCenterReferencePoint: return 4;
	case PMRect_::kBottomLeftReferencePoint: return 0;
	case PMRect_::kBottomCenterReferencePoint: return 5;
	case PMRect_::kBottomRightReferencePoint: return 1;
	default: return -1;
	}
}

// --- model service ---

UIDList* IFramePolicyModelServiceUtils::sub_frames(UIDList* frames, bool taggedOnly, bool includeGroups)
{
	if (!frames || frames->IsEmpty())
		return nullptr;
	auto* out = new UIDList(frames->GetDataBase());
	for (int32 i = 0; i < frames->Length(); ++i)
		add_sub_frames(frames->GetRef(i), taggedOnly, includeGroups, *out);
	return out;
}

UIDList* IFramePolicyModelServiceUtils::get_closure(UIDList* parents, bool includeParents)
{
	if (!parents || parents->IsEmpty())
		return nullptr;
	auto* list = new UIDList(parents->GetDataBase());
	for (int32 i = 0; i < parents->Length(); ++i)
		closure_of(parents->GetRef(i), *list, includeParents);
	return list;
}

bool IFramePolicyModelServiceUtils::has_nails_or_magnets(UIDList* orgFrames, PinType type)
{
	UIDList* subs = sub_frames(orgFrames);
	if (!subs)
		return false;
	bool answer = false;
	for (int32 i = 0; i < subs->Length() && !answer; ++i) {
		IFramePolicyTag* tag = framepolicy_tag(subs->GetRef(i));
		if (!tag)
			continue;
		if (type != kMagnetsOnly) {
			for (int32 p = 0; p < Data::kPins && !answer; ++p)
				answer = tag->GetPin(p) != 0;
		}
		if (type != kNailsOnly && !answer) {
			for (int32 c = 0; c < Data::kChildren && !answer; ++c) {
				const Chain* ch = tag->ReadChild(c);
				if (ch->IsEmpty())
					break;
				answer = ch->dest_uid.uid != 0;
			}
			// Incoming magnets count as well as outgoing ones, so a frame that is merely the
			// target of a magnet also answers true.
			for (int32 side : {4, 5, 6, 7}) {
				const Chain* p = tag->ReadParent(side, -1);
				if (!p || answer)
					break;
				answer = p->dest_uid.uid != 0;
			}
		}
	}
	delete subs;
	return answer;
}

ErrorCode IFramePolicyModelServiceUtils::get_nail(int32& type, bool& preferMax, const UIDRef& frameRef,
	int32 refPoint)
{
	type = 0;
	preferMax = false;
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	const int32 pin = pin_of_refpoint(refPoint);
	if (!tag || pin < 0)
		return -1;
	// Corners have no magnets, so a chain is looked up for side pins alone. A nail on the same
	// side takes precedence over the magnet, and the prefer-max flag is reported with a nail only.
	const Chain* side = pin >= 4 ? tag->ReadParent(pin, -1) : nullptr;
	if (tag->GetPin(pin)) {
		type = tag->GetPinType(pin);
		preferMax = tag->GetEdgeNailPerferMax();
		return 0;
	}
	if (side && !side->IsEmpty() && side->dest_uid.uid != 0) {
		type = side->fType;
		return 0;
	}
	return -1;
}

ErrorCode IFramePolicyModelServiceUtils::get_original_boxes(PMRect_& fbox, PMRect_& ibox, PMPoint& iscale,
	const UIDRef& frameRef)
{
	return FramePolicyUtils::Get()->get_original_boxes(fbox, ibox, iscale, frameRef);
}

ErrorCode IFramePolicyModelServiceUtils::store_distances(UIDList* orgFrames)
{
	UIDList* subs = sub_frames(orgFrames);
	if (!subs)
		return 0;
	for (int32 i = 0; i < subs->Length(); ++i) {
		const UIDRef f = subs->GetRef(i);
		// Frames without a tag are passed over, and the call still returns 0.
		if (IFramePolicyTag* tag = framepolicy_tag(f))
			tag->MapChainUIDs(f, tag->GetData(), nullptr, kSaveDistanceOnly);
	}
	delete subs;
	return 0;
}

// --- UI service ---

bool IFramePolicyUIServiceUtils::set_docobserver_state(bool state)
{
	const bool before = gMyDocObserverState;
	gMyDocObserverState = state;
	return before;
}

bool IFramePolicyUIServiceUtils::set_docobserver_state_for_geometry(bool state)
{
	const bool before = framepolicy::gMyDocObserverStateForGeometry;
	framepolicy::gMyDocObserverStateForGeometry = state;
	return before;
}

bool IFramePolicyUIServiceUtils::get_docobserver_state_for_geometry()
{
	return framepolicy::gMyDocObserverStateForGeometry;
}

uint32 IFramePolicyUIServiceUtils::activate_magnets(uint32 state, int32 what)
{
	const uint32 before = stActiveMagnets;
	if (what == 0)
		stActiveMagnets &= ~state;
	else if (what == 1)
		stActiveMagnets |= state;
	else if (what == -1)
		stActiveMagnets ^= state;
	return before;
}

ErrorCode IFramePolicyUIServiceUtils::apply(UIDList* frames, bool doActions, bool doActionsWhileBuilding,
	uint32 flags)
{
	// One common bit is enough to go on. After activate_magnets(32, 0), a call with flags 32 does
	// nothing and returns 0, just like a successful one.
	if ((flags & stActiveMagnets) == 0 || !frames || frames->IsEmpty())
		return 0;
	return FramePolicyUtils::Get()->ApplyPolicy(frames, doActions, doActionsWhileBuilding);
}

ErrorCode IFramePolicyUIServiceUtils::apply_rules(UIDRef& frameRef, int32 actionType, int32 index)
{
	if (!frameRef)
		return -1;
	return FramePolicyUtils::Get()->ApplyActions(frameRef, static_cast<FramePolicyUtils::ActionType>(actionType),
		index);
}

ErrorCode IFramePolicyUIServiceUtils::rmv_magnets(const UIDList& frames, bool full_closure, bool include_parents)
{
	if (frames.IsEmpty())
		return 0;
	// A working copy, because get_closure takes a changeable list and the closure then replaces
	// it.
	UIDList list = frames;
	if (full_closure) {
		if (UIDList* closure = IFramePolicyModelServiceUtils::get_closure(&list, include_parents)) {
			list = *closure;
			delete closure;
		}
	}
	for (int32 i = 0; i < list.Length(); ++i) {
		if (IFramePolicyTag* tag = framepolicy_tag(list.GetRef(i))) {
			// The whole record is replaced, so the nails go together with the magnets.
			const Data empty;
			tag->SetData(&empty);
		}
	}
	return 0;
}

ErrorCode IFramePolicyUIServiceUtils::set_nail(const UIDRef& frameRef, int32 refPoint, int32 state, int32 percent,
	int32 preferMax)
{
	const int32 pin = pin_of_refpoint(refPoint);
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	if (!frameRef || pin < 0 || !tag || !tag->GetData())
		return -1;
	Data copy(*tag->GetData());
	// A negative state toggles the nail, 0 removes it and a positive value sets it. The changes
	// are gathered in a copy and stored once at the end.
	const bool on = state < 0 ? copy.fPin[pin] == 0 : state != 0;
	copy.fPin[pin] = on ? 1 : 0;
	copy.fType[pin] = percent != 0 ? Data::kPercentNail : Data::kNail;
	if (on) {
		const auto off = [&copy](int32 p) { copy.fPin[p] = 0; };
		// One corner nail may be set at a time. If both side nails of a direction are set as well,
		// the one away from the corner goes: top left (3) with left (6) and right (4) drops 4.
		if (pin <= 3) {
			copy.SetEdgeNailPerferMax(preferMax != 0);
			for (int32 c = 0; c <= 3; ++c) {
				if (c != pin)
					off(c);
			}
			if (copy.fPin[6] && copy.fPin[4])
				off(pin == 3 || pin == 0 ? 4 : 6);
			if (copy.fPin[7] && copy.fPin[5])
				off(pin == 3 || pin == 2 ? 5 : 7);
		} else if (copy.fPin[0] || copy.fPin[1] || copy.fPin[2] || copy.fPin[3]) {
			// While a corner is nailed, a new side nail releases the opposite side. Without a
			// corner both may stay, and ApplyPins then resizes the frame between them.
			const int32 other = pin == 6 ? 4 : pin == 4 ? 6 : pin == 7 ? 5 : pin == 5 ? 7 : -1;
			if (other >= 0)
				off(other);
		}
	}
	tag->SetData(&copy);
	return 0;
}

ErrorCode IFramePolicyUIServiceUtils::set_magnet(const UIDRef& from, int32 fromSide, const UIDRef& to, int32 toSide,
	int32 type, bool, bool white, bool canAlt)
{
	const int32 side = frame::magnet_side(fromSide);
	if (!from || from == to || side < 0)
		return -1;
	IFramePolicyTag* tag = framepolicy_tag(from);
	if (!tag)
		return -1;
	tag->SetLongUID(from.fUID.uid);
	if (!tag->GetData())
		return -1;
	Data copy(*tag->GetData());
	if (type == 0) {
		if (!copy.CanDeleteLink(side, false))
			return -1;
		// Index -1 is the main parent; the alternates of the side follow, so one call removes
		// every parent of that side.
		for (int32 n = -1; n < Data::kAlternates; ++n) {
			const Chain* slot = tag->ReadParent(side, n);
			if (!slot || slot->dest_uid.uid == 0)
				continue;
			// Copied by value because SetParent empties the slot, while both of its ends are still
			// needed to remove the child entry from the parent.
			const Chain parent = *slot;
			tag->SetParent(parent.src_side, UIDRef(), -1, Data::kUndef, false, n, false);
			const UIDRef parentRef(from.fDB, parent.dest_uid);
			if (IFramePolicyTag* parentTag = frame::page_item(parentRef) ? framepolicy_tag(parentRef) : nullptr)
				parentTag->RemoveChild(parent.dest_side, from, parent.src_side);
		}
		return 0;
	}
	const int32 toChainSide = frame::magnet_side(toSide);
	if (toChainSide < 0 || !Data::CanLink(from, side, to, toChainSide))
		return -1;
	const int32 pos = copy.AddChild(side, to, toChainSide, type == 4 ? Data::kPercentMagnet : Data::kMagnet, white,
		false);
	// The record has to be stored before GetChild, since pos refers to the chains held by the tag
	// and Link works on that chain.
	tag->SetData(&copy);
	if (Chain* child = tag->GetChild(pos))
		Link(from, child, canAlt);
	IFramePolicyTag* toTag = framepolicy_tag(to);
	tag->MapChainUIDs(from, tag->GetData(), nullptr, kSaveDistanceOnly);
	if (!toTag)
		return -1;
	toTag->MapChainUIDs(to, toTag->GetData(), nullptr, kSaveDistanceOnly);
	return 0;
}

ErrorCode IFramePolicyUIServiceUtils::clear_errors(const UIDList& frames)
{
	for (int32 i = 0; i < frames.Length(); ++i) {
		// The first failing frame ends the loop, and the frames after it keep their errors.
		if (const ErrorCode r = FramePolicyUtils::Get()->ClearErrors(frames.GetRef(i)))
			return r;
	}
	return 0;
}

ErrorCode IFramePolicyUIServiceUtils::adapt_self(UIDRef docRef, const PMReal& newWidth, const PMReal& newHeight)
{
	return FramePolicyUtils::Get()->adapt(docRef, "", "", newWidth, newHeight, true);
}
