// Magnets: the depth-first walk that moves (or resizes) every frame a
// frame pulls so that the stored distances come back, with alternate
// parents, image magnets and the circle test (see framepolicyutils.h).

#include <cmath>

#include "base/corestate.h"
#include "base/idtype.h"
#include "edit/frame/framescript.h"
#include "layoutrules/fp_internal.h"
#include "layoutrules/framepolicyutils.h"

using framepolicy::geometry_guard;
using namespace framepolicy;
using Chain = FramePolicyTagData::Chain;

namespace {

// A frame reached more often than this within one circle test counts as a
// circle.
constexpr SInt32 kMaxVisits = 132;

bool horizontal(int32 side) { return side == 4 || side == 6; }

int32 opposite(int32 side)
{
	switch (side) {
	case 4: return 6;
	case 6: return 4;
	case 5: return 7;
	case 7: return 5;
	default: return -1;
	}
}

// The child's main parent chain on the chain's destination side leads back
// to the frame.
bool magnet_okay(const UIDRef& frameRef, const UIDRef& childRef, const Chain* chain)
{
	IFramePolicyTag* tag = framepolicy_tag(childRef);
	if (!childRef || !tag || !chain)
		return false;
	const Chain* parent = tag->ReadParent(chain->dest_side, -1);
	return parent && parent->dest_side != -1 && parent->dest_uid == frameRef.fUID;
}

bool check_circle(const UIDRef& frameRef, idlist& visits)
{
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	if (!frameRef || !tag)
		return false;
	bool found = false;
	for (idtype* v = visits.first(); v; v = visits.next()) {
		if (v->l1 == frameRef.fUID.uid) {
			if (v->l2 > kMaxVisits) {
				visits.clist::insert(static_cast<void*>(new idtype(frameRef.fUID.uid, 0)), kNoPosition);
				return true;
			}
			++v->l2;
			found = true;
			break;
		}
	}
	if (!found)
		visits.clist::insert(static_cast<void*>(new idtype(frameRef.fUID.uid, 1)), kNoPosition);
	for (int32 i = 0;; ++i) {
		const Chain* c = tag->ReadChild(i);
		if (!c || c->IsEmpty())
			break;
		if (c->dest_uid.uid == 0)
			continue;
		const UIDRef child(frameRef.fDB, c->dest_uid);
		if (magnet_okay(frameRef, child, c) && check_circle(child, visits))
			return true;
	}
	return false;
}

// The edge value of a side on r: right and bottom win when larger, left
// and top when smaller.
PMReal edge_of(const PMRect_& r, int32 side)
{
	switch (side) {
	case 4: return r.right;
	case 5: return r.bottom;
	case 6: return r.left;
	default: return r.top;
	}
}

bool wins(const PMReal& v, const PMReal& best, int32 side) { return side == 4 || side == 5 ? v > best : v < best; }

// The unrotated size of a frame (real-size bounds); false on failure.
bool real_size(const UIDRef& frameRef, PMReal& w, PMReal& h)
{
	PMReal l, t, r, b;
	if (frame::bbox(frameRef, l, t, r, b, false, Geometry::kRealSizeBounds, false) != 0)
		return false;
	w = r - l;
	h = b - t;
	return true;
}

// The sides of the frame's white (image) magnets: bit 1 side 6, 2 side 7,
// 4 side 4, 8 side 5.
int32 white_mask(IFramePolicyTag* tag)
{
	int32 mask = 0;
	for (int32 i = 0;; ++i) {
		const Chain* c = tag->ReadChild(i);
		if (!c || c->IsEmpty())
			break;
		if (c->IsWhite()) {
			switch (c->dest_side) {
			case 6: mask |= 1; break;
			case 7: mask |= 2; break;
			case 4: mask |= 4; break;
			case 5: mask |= 8; break;
			default: break;
			}
		}
	}
	return mask;
}

// The back link of chain C: the first parent slot of the child that leads
// to frameRef; -2 when none does.
int32 back_link(IFramePolicyTag* childTag, const Chain& C, const UIDRef& frameRef)
{
	for (int32 n = -1; n < FramePolicyTagData::kAlternates; ++n) {
		const Chain* q = childTag->ReadParent(C.dest_side, n);
		if (q && q->dest_side == C.src_side && q->dest_uid == frameRef.fUID)
			return n;
	}
	return -2;
}

// Whether the magnets from frameRef run in a circle; the circle is reported.
bool reports_circle(FramePolicyUtils* fpu, const UIDRef& frameRef)
{
	idlist visits;
	const bool circle = check_circle(frameRef, visits);
	if (circle) {
		fpu->AddError(frameRef, kCircleErr);
		wlog("#     Magnetes from %d\n", uid_of(frameRef));
		idtype* v = visits.first();
		for (v = v ? visits.next() : nullptr; v; v = visits.next())
			wlog("#     --> %d\n", static_cast<int>(v->l1));
	}
	visits.clear(true);
	return circle;
}

// The arguments of one chain step of ApplyChains.
struct chain_step {
	FramePolicyUtils* fpu;
	const UIDRef& frameRef;
	const UIDRef& pageRef;
	const UIDRef& child;
	IFramePolicyTag* childTag;
	bool useStoredDist;
	FramePolicyUtils::OffscreenData* off;
};

// Alternates: the parent R whose edge reaches furthest out, and the target
// distance D of the smallest stored magnitude. The first parent that
// measures sets the target (also when only alternates hold the side) and
// its chain replaces C.
void pick_parent(const chain_step& st, Chain& C, UIDRef& R, PMReal& D)
{
	FramePolicyUtils* fpu = st.fpu;
	PMReal nearest = 0.0;
	bool measured = false;
	for (int32 n = -1; n < FramePolicyTagData::kAlternates; ++n) {
		const Chain* q = st.childTag->ReadParent(C.dest_side, n);
		if (!q)
			break;
		const UIDRef A(st.frameRef.fDB, q->dest_uid);
		if (q->dest_uid.uid == 0 || !frame::page_item(A))
			continue;
		const PMReal value = edge_of(fpu->GetFrameRect(A, st.pageRef), C.src_side);
		if (n == -1 || wins(value, nearest, C.src_side)) {
			R = A;
			nearest = value;
		}
		if (!framepolicy_tag(A))
			continue;
		Chain X(q->dest_side, q->src_side, A.fUID, q->fType, q->IsWhite(), q->IsForRotations());
		X.SetDistance(C.GetDistance());
		PMReal o = 0.0, nn = 0.0;
		if (fpu->GetDistances(o, nn, A, st.child, st.pageRef, &X, st.useStoredDist, st.off) != 0)
			continue;
		if (!measured || std::fabs(ToDouble(q->GetDistance())) < std::fabs(ToDouble(D))) {
			measured = true;
			D = q->IsWhite() ? o : -q->GetDistance();
			if (C.fType == FramePolicyTagData::kPercentMagnet && !C.IsWhite()) {
				const bool h = horizontal(C.src_side);
				const PMReal old = h ? fpu->fData.fOldPageSize.x : fpu->fData.fOldPageSize.y;
				if (old != 0.0)
					D = D * (h ? fpu->fData.fNewPageSize.x : fpu->fData.fNewPageSize.y) / old;
			}
			C = X;
		}
	}
}

// What an image magnet step does next.
enum class image_move { move, skip, stop };

// The target of a frame held by image magnets: the rotated frame's corner
// offset scaled as the image was. skip when the magnets are incomplete,
// stop when the frame's sizes cannot be read.
image_move image_magnet_target(const chain_step& st, const Chain& C, int32 whiteMask, PMPoint& target)
{
	if (whiteMask != 3 && whiteMask != 6 && whiteMask != 9 && whiteMask != 12) {
		wlog("# Image magnet failed : Definition uncomplete for frame %d.\n", uid_of(st.child));
		wlog("#  Image magnets need both, horizontal and vertical magnet.\n");
		return image_move::skip;
	}
	const PMPoint S = st.fpu->GetImageScale(st.frameRef);
	PMPoint S0(1.0, 1.0);
	if (st.fpu->fData.fBBoxes.GetImageScale(st.frameRef, S0) != 0)
		return image_move::stop;
	chierarchy* item = frame::page_item(st.child);
	PMReal w, h;
	if (!item || !real_size(st.child, w, h))
		return image_move::stop;
	PMMatrix M;
	M.Rotate(item->get_rotate());
	PMRect_ Rr(0.0, 0.0, w, h);
	M.Transform(&Rr);
	PMPoint offset(0.0, 0.0);
	const auto apply = [&M](const PMPoint& p) {
		PMPoint q = p;
		M.Transform(&q);
		return q;
	};
	if (whiteMask == 3 || whiteMask == 12) {
		switch (C.dest_side) {
		case 5: offset.y = Rr.top; break;
		case 4: offset.x = Rr.left; break;
		case 6: offset.x = -Rr.left; break;
		case 7: offset.y = -Rr.top; break;
		default: break;
		}
	} else {
		switch (C.dest_side) {
		case 5: offset.y = -(Rr.bottom - apply(PMPoint(0.0, h)).y); break;
		case 4: offset.x = -(Rr.right - apply(PMPoint(w, 0.0)).x); break;
		case 6: offset.x = -(Rr.left - apply(PMPoint(0.0, h)).x); break;
		case 7: offset.y = -(Rr.top - apply(PMPoint(w, 0.0)).y); break;
		default: break;
		}
	}
	if (S0.x != 0.0 && S0.y != 0.0) {
		target.x = target.x + offset.x * S.x / S0.x - offset.x;
		target.y = target.y + offset.y * S.y / S0.y - offset.y;
	}
	return image_move::move;
}

// The size a child held on both sides keeps: its magnet on the opposite side
// (through back link alt) takes its own distance change off the size.
void hold_far_side(const chain_step& st, int32 dest_side, int32 alt, const PMRect_& B2, PMPoint& size)
{
	const int32 opp = opposite(dest_side);
	const Chain* oppChain = st.childTag->ReadParent(opp, alt);
	if (!oppChain || oppChain->dest_uid.uid == 0)
		return;
	const UIDRef other(st.frameRef.fDB, oppChain->dest_uid);
	IFramePolicyTag* otherTag = framepolicy_tag(other);
	if (!frame::page_item(other) || !otherTag)
		return;
	size = PMPoint(B2.Width(), B2.Height());
	for (int32 k = 0;; ++k) {
		const Chain* oc = otherTag->ReadChild(k);
		if (!oc || oc->IsEmpty())
			break;
		if (oc->dest_uid == st.child.fUID && oc->dest_side == opp) {
			PMReal Oa = 0.0, Na = 0.0;
			if (st.fpu->GetDistances(Oa, Na, other, st.child, st.pageRef, otherTag->GetChild(k), st.useStoredDist,
					st.off) == 0) {
				switch (opp) {
				case 5: size.y = size.y - (Na - Oa); break;
				case 4: size.x = size.x - (Na - Oa); break;
				case 6: size.x = size.x + (Na - Oa); break;
				case 7: size.y = size.y + (Na - Oa); break;
				default: break;
				}
			}
			break;
		}
	}
}

// Held on both sides: the far side of the moved child is put back by a
// resize (the moved distance N - O on the magnet's side), then the actions
// after resizing run. false when ApplyChains ends with r.
bool resize_held_child(const chain_step& st, const Chain& C, int32 alt, const PMRect_& B, const PMReal& N,
	const PMReal& O, ErrorCode& r)
{
	FramePolicyUtils* fpu = st.fpu;
	PMRect_ B2 = B;
	if (fpu->GetFrameRotation(st.child) != 0.0) {
		PMReal w, h;
		if (!real_size(st.child, w, h)) {
			r = 0;
			return false;
		}
		B2 = PMRect_(0.0, 0.0, w, h);
	}
	PMPoint size(B2.Width(), B2.Height());
	PMRect_::ReferencePointPosition rp = PMRect_::kTopLeftReferencePoint;
	switch (C.dest_side) {
	case 6: size.x = B2.Width() + N - O; break;
	case 4:
		size.x = B2.Width() - N + O;
		rp = PMRect_::kBottomRightReferencePoint;
		break;
	case 7: size.y = B2.Height() + N - O; break;
	case 5:
		size.y = B2.Height() - N + O;
		rp = PMRect_::kBottomRightReferencePoint;
		break;
	default: break;
	}
	if (st.childTag->GetPin(3) || st.childTag->GetPin(2) || st.childTag->GetPin(1) || st.childTag->GetPin(0)) {
		if (horizontal(C.dest_side) && B2.Width() != 0.0)
			size.y = B2.Height() * size.x / B2.Width();
		else if (!horizontal(C.dest_side) && B2.Height() != 0.0)
			size.x = B2.Width() * size.y / B2.Height();
	}
	hold_far_side(st, C.dest_side, alt, B2, size);
	if (size.x == B2.Width() && size.y == B2.Height())
		return true;
	const bool rotated = fpu->GetFrameRotation(st.child) != 0.0;
	const ErrorCode rr = st.off ? st.off->Resize(st.child, size, rp)
								: fpu->FrameResize(st.child, st.pageRef, size, rp, rotated ? 2 : 0);
	if (rr != 0) {
		wlog("# Resizing frame %d failed.\n", uid_of(st.child));
		r = rr;
		return false;
	}
	fpu->fData.fLastRect = B2;
	if (const ErrorCode ra = fpu->ApplyActions(st.child, FramePolicyUtils::kActionAfterResize, -1)) {
		wlog("# Action after resizing failed for frame %d.\n", uid_of(st.child));
		r = ra;
		return false;
	}
	return true;
}

}  // namespace

ErrorCode FramePolicyUtils::ApplyChains(const UIDRef& frameRef, const UIDRef& pageRef,
	FramePolicyTagData::Chains* done, int32 level, bool useStoredDist, bool doActions, OffscreenData* off)
{
	FramePolicyUtils* fpu = Get();
	const geometry_guard guard;
	if (!frameRef)
		return 0;
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	if (!tag) {
		wlog("# Adapterdata for frame %d not found.\n", uid_of(frameRef));
		return kTagAttributesErr;
	}
	const int32 whiteMask = white_mask(tag);
	for (int32 i = 0;; ++i) {
		const Chain* chain = tag->ReadChild(i);
		if (!chain || chain->IsEmpty())
			break;
		if (off && !chain->IsForRotations())
			continue;
		Chain C = *chain;
		const UIDRef child(frameRef.fDB, C.dest_uid);
		if (!frame::page_item(child))
			continue;
		if (off && !off->CanChain(frameRef, child))
			return 0;
		IFramePolicyTag* childTag = framepolicy_tag(child);
		if (!childTag)
			continue;
		const int32 alt = back_link(childTag, C, frameRef);
		if (alt == -2 || reports_circle(fpu, frameRef))
			continue;
		// The list holds the chains of the tags (its owner empties it
		// without deleting).
		if (done)
			done->insert(const_cast<Chain*>(chain));
		const chain_step st{fpu, frameRef, pageRef, child, childTag, useStoredDist, off};
		UIDRef R = frameRef;
		PMReal D = 0.0;
		pick_parent(st, C, R, D);
		PMReal O = 0.0, N = 0.0;
		if (const ErrorCode r = fpu->GetDistances(O, N, R, child, pageRef, &C, useStoredDist, off)) {
			if (!off)
				wlog("# Chain distances from %d to %d not found\n", uid_of(frameRef), uid_of(child));
			return r;
		}
		O = D;
		if (O != N) {
			const PMRect_ B = off ? off->GetBBox(child) : fpu->GetFrameRect(child, pageRef);
			PMPoint target = horizontal(C.src_side) ? PMPoint(B.left - N + O, B.top) : PMPoint(B.left, B.top - N + O);
			ErrorCode r = 0;
			if (off) {
				r = off->Moveto(child, target);
			} else if (C.IsWhite() && C.fType == FramePolicyTagData::kPercentMagnet) {
				PMPoint pos = fpu->GetImagePos(frameRef);
				if (horizontal(C.src_side))
					pos.x = pos.x + N - O;
				else
					pos.y = pos.y + N - O;
				r = fpu->SetImagePos(frameRef, pos);
			} else if (!C.IsWhite()) {
				r = fpu->FrameMoveTo(child, pageRef, target);
			} else {
				const image_move next = image_magnet_target(st, C, whiteMask, target);
				if (next == image_move::skip)
					continue;
				if (next == image_move::stop)
					return 0;
				r = fpu->FrameMoveTo(child, pageRef, target);
			}
			if (r != 0) {
				wlog("# Magnet failed, cannot move frame %d to %f x %f\n", uid_of(child), ToDouble(target.x),
					ToDouble(target.y));
				return r;
			}
			if (fpu->FrameNeedsResize(child, C.dest_side)) {
				if (!resize_held_child(st, C, alt, B, N, O, r))
					return r;
			} else if (doActions) {
				if (const ErrorCode ra = fpu->ApplyActions(child, kActionAfterMove, -1)) {
					wlog("# After move action failed on frame %d.\n", uid_of(child));
					return ra;
				}
			}
		}
		if (child.fUID == frameRef.fUID) {
			wlog("# Autophag magnet on frame %d ignored.\n", uid_of(frameRef));
			return 0;
		}
		if (const ErrorCode r = fpu->ApplyChains(child, pageRef, done, level + 1, useStoredDist, doActions, off))
			return r;
	}
	return 0;
}
