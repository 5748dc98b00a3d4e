// The frame-policy record: defaults, copying, the tag string, the chain
// listing and the chain, action, error and UID operations (see
// framepolicytagdata.h).

#include "items/framepolicytagdata.h"

#include <cmath>
#include <utility>
#include <vector>

#include "base/base64.h"
#include "base/cscanner.h"
#include "base/textcipher.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "items/frametags.h"
#include "items/itemhooks.h"

using Chain = FramePolicyTagData::Chain;
using Action = FramePolicyTagData::Action;

namespace {

// A single-quoted (or double-quoted) text: the quote doubled, each backslash
// written twice.
void append_quoted(cstring& out, const cstring& text, char quote)
{
	out += quote;
	for (char c : text) {
		if (c == quote || c == '\\')
			out += c;
		out += c;
	}
	out += quote;
}

// A real as "%f" of its single-precision value.
cstring real_text(const PMReal& v) { return cstring(nullptr, "%f", static_cast<double>(static_cast<float>(ToDouble(v)))); }

cstring rect_text(const PMRect_& r)
{
	return real_text(r.left) + " " + real_text(r.top) + " " + real_text(r.right) + " " + real_text(r.bottom);
}

cstring num(SInt64 v) { return cstring(nullptr, "%lld", static_cast<long long>(v)); }

// The scanner of the tag string and of its composite values.
cscanner tag_scanner(const cstring& text) { return cscanner(text, nullptr, true, cscanner::cplus, true, false, true, false); }

// Up to four reals as left, top, right, bottom; the first other token ends.
void read_rect(const cstring& value, PMRect_& r)
{
	cscanner sc = tag_scanner(value);
	PMReal* sides[4] = {&r.left, &r.top, &r.right, &r.bottom};
	for (PMReal* side : sides) {
		if (sc.yylex(true, true) != cscanner::real_ || !std::isfinite(sc.yydouble))
			return;
		*side = sc.yydouble;
	}
}

// The page item of ref, when it is one.
chierarchy* item_of(const UIDRef& ref)
{
	if (!ref)
		return nullptr;
	return interface_cast<chierarchy>(ref.get_data());
}

PMRect_ inner_bbox(const UIDRef& ref)
{
	const auto& h = items::get_hooks();
	if (h.frame_bbox)
		return h.frame_bbox(ref);
	chierarchy* item = item_of(ref);
	return item ? item->get_bbox(chierarchy::kInnerPath, nullptr) : PMRect_();
}

}  // namespace

PMPoint framepolicy_side_point(const PMRect_& r, int32 side)
{
	switch (side) {
	case 4:
	case 5: return r.RightBottom();
	case 6:
	case 7: return r.LeftTop();
	default: return r.GetPoint(PMRect_::IndexToPointIndex(side));
	}
}

cstring side2str(int32 side)
{
	switch (side) {
	case 4: return "Right";
	case 5: return "Bottom";
	case 6: return "Left";
	case 7: return "Top";
	default: return cstring(nullptr, "Unknown side %lld", static_cast<long long>(side));
	}
}

PMRect_ framepolicy_image_rect(const UIDRef& frameRef)
{
	chierarchy* item = item_of(frameRef);
	if (!item || !item->fImageData)
		return PMRect_();
	const PMPoint pos = item->fImageData->get_pos();
	const PMPoint size = item->fImageData->get_size(cimg::kCurrentSize);
	return PMRect_(pos.x, pos.y, pos.x + size.x, pos.y + size.y);
}

IFramePolicyTag* framepolicy_tag(const UIDRef& ref)
{
	chierarchy* item = item_of(ref);
	return item ? item->fFramePolicyTag.get() : nullptr;
}

const FramePolicyTagData& FramePolicyTagData::blank()
{
	static const FramePolicyTagData fresh;
	return fresh;
}

// --- Chain ---

const Chain& Chain::blank()
{
	static const Chain empty;
	return empty;
}

namespace {

bool same_id(const idtype& a, const idtype& b)
{
	return a.l1 == b.l1 && a.l2 == b.l2 && a.l3 == b.l3 && a.l4 == b.l4 && a.compares == b.compares && a.s1 == b.s1;
}

bool same_rect(const PMRect_& a, const PMRect_& b)
{
	return a.left.fRealValue == b.left.fRealValue && a.top.fRealValue == b.top.fRealValue &&
		a.right.fRealValue == b.right.fRealValue && a.bottom.fRealValue == b.bottom.fRealValue;
}

}  // namespace

bool Chain::SameAs(const Chain& b) const
{
	if (dest_uid.uid != b.dest_uid.uid || src_side != b.src_side || dest_side != b.dest_side || fType != b.fType)
		return false;
	for (int k = 0; k < 4; ++k) {
		if (!same_id(fId[k], b.fId[k]) || fStr[k] != b.fStr[k] || !same_rect(fRect[k], b.fRect[k]) ||
			fR[k].fRealValue != b.fR[k].fRealValue)
			return false;
	}
	return true;
}

Chain::Chain(int32 srcSide, int32 destSide, UID destUID, Type type, bool isWhite, bool isForRotations)
	: dest_uid(destUID), src_side(srcSide), dest_side(destSide), fType(type), fR{0.0, 0.0, 0.0, 0.0}
{
	fId[0].l1 = destUID.uid;
	SetLongUID(destUID.uid);
	SetWhite(isWhite);
	SetForRotations(isForRotations);
}

void Chain::SetDestUID(UID uid)
{
	dest_uid = uid;
	SetLongUID(uid.uid);
}

cstring Chain::WriteToString(const UIDRef&, const cstring& name, const cstring& ext) const
{
	if (dest_uid.uid == 0)
		return cstring();
	const cstring key = " " + name + ":" + ext + ":";
	return key + "Basics='" + num(src_side) + " " + num(dest_side) + " " + num(fType) + " " +
		(IsWhite() ? "white" : "normal") + " " + (IsForRotations() ? "rotations" : "resizes") + "'" + key +
		"DestUID=" + num(dest_uid.uid) + key + "Dist=" + real_text(fR[0]);
}

cstring Chain::Write(const UIDRef&, const cstring& name, bool isParent) const
{
	if (dest_uid.uid == 0)
		return cstring();
	if (isParent)
		return "    " + num(dest_uid.uid) + " " + side2str(dest_side) + "\t->" + name + "\n";
	return "    " + side2str(src_side) + "\t-> " + num(dest_uid.uid) + " " + side2str(dest_side) + "\n";
}

void Chain::MapUID(const UIDRef& frameRef, const Chain* org, int32, uid_pairs* pairs, FramePolicyReconnect action)
{
	if (!org || org->dest_uid.uid == 0)
		return;
	if (org->src_side < 0 || org->src_side > 8 || dest_side < 0 || dest_side > 8) {
		dest_uid = UID();
		return;
	}
	if (action != kSaveDistanceOnly) {
		UID found;
		if (pairs) {
			for (uid_pair* p = pairs->first(); p; p = pairs->next()) {
				if (p->org == org->dest_uid) {
					found = p->dest;
					break;
				}
			}
		}
		dest_uid = found;
	}
	if (action == kReconnectOnly || !frameRef)
		return;
	const UIDRef destRef(frameRef.fDB, dest_uid);
	if (!item_of(frameRef) || !item_of(destRef))
		return;
	PMRect_ rp = inner_bbox(frameRef);
	const PMRect_ rd = inner_bbox(destRef);
	if (IsWhite()) {
		chierarchy* item = item_of(frameRef);
		if (item->fImageData) {
			const PMRect_ img = framepolicy_image_rect(frameRef);
			rp = PMRect_(rp.left + img.left, rp.top + img.top, rp.left + img.left + img.Width(),
				rp.top + img.top + img.Height());
		}
	}
	const PMPoint ps = framepolicy_side_point(rp, org->src_side);
	const PMPoint pd = framepolicy_side_point(rd, dest_side);
	const double d = ToDouble(src_side == 4 || src_side == 6 ? pd.x - ps.x : pd.y - ps.y);
	const double s = d < 0 ? -1.0 : 1.0;
	fR[0] = s * std::trunc(std::fabs(d) * 1000.0 + 0.5) / 1000.0;
}

void Chain::MapUID(UID oldUID, UID newUID)
{
	if (dest_uid == oldUID) {
		dest_uid = newUID;
		fId[0].l1 = newUID.uid;
	}
}

void Chain::CheckUID(const UIDRef& frameRef)
{
	if (frameRef.fDB && dest_uid.uid != 0 && !item_of(UIDRef(frameRef.fDB, dest_uid)))
		dest_uid = UID();
	fId[0].l2 = 0;
}

void Chain::FixUp(UID oldUID, UID newUID, bool)
{
	if (MustFixUp() && dest_uid == oldUID) {
		SetDestUID(newUID);
		UnregisterFixUp();
	}
}

UIDRef Chain::GetChainDest(IDataBase* db) const
{
	const UIDRef ref(db, dest_uid);
	if (!db || dest_uid.uid == 0 || !framepolicy_tag(ref))
		return UIDRef::gNull;
	return ref;
}

// --- Action ---

Action::Action(SInt32 ID, const cstring& name) : id(ID, 1, 0, name) {}

const Action& Action::blank()
{
	static const Action empty(0, "");
	return empty;
}

cstring Action::WriteToString(const cstring& ext) const
{
	const cstring key = "Action:" + ext + ":";
	cstring out = key + "ID=" + num(id.l1);
	out += " " + key + "Name=";
	append_quoted(out, id.s1, '\'');
	out += " " + key + "Enabled=" + num(id.l2);
	out += " " + key + "Type=" + num(id.l3);
	out += " " + key + "Params=";
	append_quoted(out, params, '\'');
	out += key + "ParamNames=";
	append_quoted(out, fStr[0], '\'');
	out += " " + key + "Text_crpt='";
	if (!text.empty()) {
		const cstring crypted = textcipher::crypt(text, textcipher::kScriptShift);
		out += cstring(Base64Encode(reinterpret_cast<const unsigned char*>(crypted.c_str()),
			static_cast<unsigned int>(crypted.size())));
	}
	out += "'";
	out += " " + key + "ParamHead=";
	append_quoted(out, fStr[1], '\'');
	out += " " + key + "ParamDoku=";
	append_quoted(out, fStr[2], '\'');
	return out;
}

// --- FramePolicyTagData ---

FramePolicyTagData::FramePolicyTagData()
	: leftParent(6, -1, UID(), kUndef, false, false),
	  topParent(7, -1, UID(), kUndef, false, false),
	  rightParent(4, -1, UID(), kUndef, false, false),
	  bottomParent(5, -1, UID(), kUndef, false, false)
{
}

FramePolicyTagData& FramePolicyTagData::operator=(const FramePolicyTagData& other)
{
	if (this == &other)
		return *this;
	if ((fTmpId.l2 & 2) == 0) {
		for (int32 i = 0; i < kPins; ++i) {
			fPin[i] = other.fPin[i];
			fType[i] = other.fType[i];
		}
	}
	if ((fTmpId.l2 & 1) == 0) {
		fChildren = other.fChildren;
		leftParent = other.leftParent;
		topParent = other.topParent;
		rightParent = other.rightParent;
		bottomParent = other.bottomParent;
		leftParentAlt = other.leftParentAlt;
		topParentAlt = other.topParentAlt;
		rightParentAlt = other.rightParentAlt;
		bottomParentAlt = other.bottomParentAlt;
	}
	fFit = other.fFit;
	for (int32 i = 0; i < kErrors; ++i)
		errors[i] = other.errors[i];
	fActions = other.fActions;
	fMargins = other.fMargins;
	for (int32 i = 0; i < 4; ++i) {
		fId[i] = other.fId[i];
		fStr[i] = other.fStr[i];
		fRect[i] = other.fRect[i];
		fR[i] = other.fR[i];
	}
	return *this;
}

cstring FramePolicyTagData::WriteToString(const UIDRef& frameRef) const
{
	cstring out = fFit != 0 ? "Fit=1" : "Fit=0";
	out += " Pins='";
	for (int32 i = 0; i < kPins; ++i)
		out += fPin[i] != 0 ? '1' : '0';
	out += "' PinTypes='";
	// One digit a pin; a kind that is no digit (only from a malformed text)
	// goes as 0, so that the pins after it keep their places.
	for (int32 i = 0; i < kPins; ++i)
		out += fType[i] >= 0 && fType[i] <= 9 ? static_cast<char>('0' + fType[i]) : '0';
	out += "' MinMargins='" + rect_text(fMargins) + "'";
	out += " MaxMargins='" + rect_text(fRect[0]) + "'";
	out += " SuppresAutoCut=" + num(fId[0].l1);
	out += " Sequ=" + num(GetSequNr());
	out += " MyUID=" + num(frameRef.fUID.uid);
	out += " Refpoint=" + num(fId[1].l1);
	out += " EdgeNailPreferMax=" + num(fId[1].l2);
	out += " Alternateable=" + num(IsAlternateable() ? 1 : 0);
	out += " IsHeadline=" + num(IsHeadline());
	out += " FitFrame=" + num(GetFitFrame());
	out += " FitContent=" + num(GetFitContent());
	out += " TextRotation=" + num(GetTextRotation());
	out += " ScriptUpdateErr=";
	append_quoted(out, GetScriptUpdateError(), '"');
	for (int32 i = 0; i < kChildren; ++i)
		out += fChildren[i].WriteToString(frameRef, "Chain", num(i));
	const char* const names[4] = {"Left", "Top", "Right", "Bottom"};
	const Chain* const parents[4] = {&leftParent, &topParent, &rightParent, &bottomParent};
	for (int32 s = 0; s < 4; ++s)
		out += parents[s]->WriteToString(frameRef, "Chain", names[s]);
	if (IsAlternateable()) {
		const int32 sides[4] = {6, 7, 4, 5};
		for (int32 s = 0; s < 4; ++s) {
			const Alternates& alts = *AlternatesOf(sides[s]);
			for (int32 i = 0; i < kAlternates; ++i)
				out += alts[i].WriteToString(frameRef, cstring("Chain:") + names[s] + "Alt", num(i));
		}
	}
	const int32 n = CountActions();
	for (int32 i = 0; i < n; ++i)
		out += " " + fActions[i].WriteToString(num(i));
	return out;
}

void FramePolicyTagData::ReadFromString(const cstring& str, const UIDRef&)
{
	const cstring text = str;
	cscanner sc = tag_scanner(text);
	cstring key;
	int token = 0;
	while (sc.next_pair(key, token)) {
		const cstring value = sc.yytext;
		const SInt64 integer = token == cscanner::integer_ ? sc.yylong : 0;
		const double real = token == cscanner::real_ && std::isfinite(sc.yydouble) ? sc.yydouble
			: token == cscanner::integer_                                           ? static_cast<double>(sc.yylong)
																					: 0.0;
		if (key == "Fit") {
			fFit = integer != 0 ? 1 : 0;
		} else if (key == "Pins" || key == "PinTypes") {
			const bool pins = key == "Pins";
			const char* chars = value.c_str();
			for (int32 i = 0; i < kPins && i < static_cast<int32>(value.size()); ++i) {
				if (pins)
					fPin[i] = chars[i] != '0' ? 1 : 0;
				else
					fType[i] = static_cast<Type>(chars[i] - '0');
			}
		} else if (key == "MinMargins") {
			read_rect(value, fMargins);
		} else if (key == "MaxMargins") {
			read_rect(value, fRect[0]);
		} else if (key == "SuppresAutoCut") {
			fId[0].l1 = integer;
		} else if (key == "Sequ") {
			fId[0].l2 = integer;
		} else if (key == "Refpoint") {
			fId[1].l1 = integer;
		} else if (key == "EdgeNailPreferMax") {
			fId[1].l2 = integer;
		} else if (key == "MyUID") {
			fId[0].l3 = integer;
			fId[2].l3 = integer;
		} else if (key == "Alternateable") {
			SetAlternateable(integer != 0);
		} else if (key == "IsHeadline") {
			SetIsHeadline(integer != 0 ? 1 : 0);
		} else if (key == "FitFrame") {
			SetFitFrame(integer);
		} else if (key == "FitContent") {
			SetFitContent(integer);
		} else if (key == "TextRotation") {
			SetTextRotation(integer);
		} else if (key == "ScriptUpdateErr") {
			SetScriptUpdateError(value);
		} else if (key(0, 5) == "Chain") {
			const cstring a = key.get_token(1, ':');
			const cstring b = key.get_token(2, ':');
			Chain* chain = nullptr;
			cstring sub = b;
			const char* const mains[4] = {"Left", "Top", "Right", "Bottom"};
			const int32 sides[4] = {6, 7, 4, 5};
			bool named = false;
			for (int32 s = 0; s < 4 && !named; ++s) {
				if (a == mains[s]) {
					chain = GetParentChain(sides[s], -1);
					named = true;
				} else if (a == cstring(mains[s]) + "Alt" && !b.empty()) {
					const SInt64 n = static_cast<SInt64>(b);
					chain = n >= 0 && n < kAlternates ? &(*AlternatesOf(sides[s]))[static_cast<int32>(n)] : nullptr;
					sub = key.get_token(3, ':');
					named = true;
				}
			}
			if (!named) {
				const SInt64 n = static_cast<SInt64>(a);
				chain = n >= 0 && n < kChildren ? &fChildren[static_cast<int32>(n)] : nullptr;
			}
			if (!chain)
				continue;
			if (sub == "Basics") {
				cscanner vs = tag_scanner(value);
				int32* fields[2] = {&chain->src_side, &chain->dest_side};
				for (int32 i = 0; i < 3; ++i) {
					if (vs.yylex(true, true) != cscanner::integer_)
						break;
					if (i < 2)
						*fields[i] = vs.yylong;
					else
						chain->fType = static_cast<Type>(vs.yylong);
				}
				if (vs.yylex(true, true) != cscanner::ident_)
					return;
				chain->SetWhite(vs.yytext == "white");
				if (vs.yylex(true, true) != cscanner::ident_)
					return;
				chain->SetForRotations(vs.yytext == "rotations");
			} else if (sub == "DestUID") {
				chain->SetDestUID(UID(integer));
				chain->fId[0].l1 = integer;
				chain->fId[0].l2 = 1;
				chain->fId[1].l3 = integer;
			} else if (sub == "Dist") {
				chain->fR[0] = real;
			}
			chain->RegisterFixUp();
		} else if (key(0, 6) == "Action") {
			Action* act = ActionAt(static_cast<int32>(static_cast<SInt64>(key.get_token(1, ':'))));
			const cstring sub = key.get_token(2, ':');
			if (!act || key.get_token(1, ':').empty())
				continue;
			if (sub == "ID")
				act->id.l1 = integer;
			else if (sub == "Enabled")
				act->id.l2 = integer;
			else if (sub == "Type")
				act->id.l3 = integer;
			else if (sub == "Name")
				act->id.s1 = value;
			else if (sub == "Params")
				act->params = value;
			else if (sub == "ParamNames")
				act->fStr[0] = value;
			else if (sub == "ParamHead")
				act->fStr[1] = value;
			else if (sub == "ParamDoku")
				act->fStr[2] = value;
			else if (sub == "Text")
				act->text = value;
			else if (sub == "Text_crpt" && !value.empty()) {
				unsigned int len = static_cast<unsigned int>(value.size());
				unsigned char* bytes = Base64Decode(reinterpret_cast<const unsigned char*>(value.c_str()), len);
				act->text = textcipher::decrypt(cstring(reinterpret_cast<const char*>(bytes), len),
					textcipher::kScriptShift);
				delete[] bytes;
			}
		}
	}
}

cstring FramePolicyTagData::WriteChains(const UIDRef& frameRef) const
{
	const cstring uid = num(frameRef.fUID.uid);
	cstring out = "# Magnets to frame " + uid + "\n";
	const char* const names[4] = {"Left", "Top", "Right", "Bottom"};
	const int32 sides[4] = {6, 7, 4, 5};
	for (int32 s = 0; s < 4; ++s)
		out += GetParentChain(sides[s], -1)->Write(frameRef, names[s], true);
	out += "# Alternate magnets to frame " + uid + "\n";
	if (IsAlternateable()) {
		for (int32 s = 0; s < 4; ++s) {
			const Alternates& alts = *AlternatesOf(sides[s]);
			for (int32 i = 0; i < kAlternates; ++i)
				out += alts[i].Write(frameRef, cstring(names[s]) + "Alt " + num(i + 1), true);
		}
	} else {
		out += " Unable to hold alternate magnets, frame too old\n";
	}
	out += "# Magnets from frame " + uid + "\n";
	for (int32 i = 0; i < fChildren.made_end(); ++i)
		out += fChildren[i].Write(frameRef, cstring(), false);
	return out;
}

int32 FramePolicyTagData::AddChild(int32 side, const UIDRef& childRef, int32 childSide, Type type, bool isWhite,
	bool isForRotations)
{
	if (!childRef)
		return -1;
	const Children& in = fChildren;
	for (int32 i = 0; i < kChildren && !in[i].IsEmpty(); ++i) {
		if (in[i].src_side == side && in[i].dest_uid == childRef.fUID) {
			Chain& c = fChildren[i];
			c.SetWhite(isWhite);
			c.SetForRotations(isForRotations);
			return i;
		}
	}
	for (int32 i = 0; i < kChildren; ++i) {
		const Chain& c = in[i];
		if (!item_of(UIDRef(childRef.fDB, c.dest_uid)) || c.dest_side == -1 || c.src_side == -1) {
			fChildren[i] = Chain(side, childSide, childRef.fUID, type, isWhite, isForRotations);
			return i;
		}
	}
	return -1;
}

int32 FramePolicyTagData::RemoveChild(int32 side, UID childUID, int32)
{
	// Slots never made hold Chain(): src_side -1 matches no side of a chain
	// that can be removed, so only the made slots are looked at.
	const Children& in = fChildren;
	const int32 end = fChildren.made_end();
	int32 first = -1;
	for (int32 i = 0; i < end; ++i) {
		if (in[i].src_side == side && in[i].dest_uid == childUID) {
			fChildren.reset(i);
			if (first < 0)
				first = i;
		}
	}
	if (first < 0)
		return -1;
	int32 to = 0;
	for (int32 i = 0; i < end; ++i) {
		if (!in[i].IsEmpty()) {
			if (to != i)
				fChildren[to] = in[i];
			++to;
		}
	}
	for (; to < end; ++to)
		fChildren.reset(to);
	return first;
}

namespace {
// The main parent of a side (4 to 7) with its alternates; null for others.
template <class Data, class ChainT, class AltsT>
ChainT* parent_chain(Data& data, int32 side, int32 alt)
{
	AltsT* alts = data.AlternatesOf(side);
	if (!alts)
		return nullptr;
	if (alt >= 0 && alt < FramePolicyTagData::kAlternates)
		return &(*alts)[alt];
	switch (side) {
	case 4: return &data.rightParent;
	case 5: return &data.bottomParent;
	case 6: return &data.leftParent;
	default: return &data.topParent;
	}
}
}  // namespace

Chain* FramePolicyTagData::GetParentChain(int32 side, int32 alt)
{
	return parent_chain<FramePolicyTagData, Chain, Alternates>(*this, side, alt);
}

const Chain* FramePolicyTagData::GetParentChain(int32 side, int32 alt) const
{
	return parent_chain<const FramePolicyTagData, const Chain, const Alternates>(*this, side, alt);
}

FramePolicyTagData::Alternates* FramePolicyTagData::AlternatesOf(int32 side)
{
	return const_cast<Alternates*>(static_cast<const FramePolicyTagData*>(this)->AlternatesOf(side));
}

const FramePolicyTagData::Alternates* FramePolicyTagData::AlternatesOf(int32 side) const
{
	switch (side) {
	case 4: return &rightParentAlt;
	case 5: return &bottomParentAlt;
	case 6: return &leftParentAlt;
	case 7: return &topParentAlt;
	default: return nullptr;
	}
}

void FramePolicyTagData::SetParentChain(int32 side, const UIDRef& parentRef, int32 parentSide, Type type,
	bool isWhite, int32 alt, bool isForRotations)
{
	Chain* slot = GetParentChain(side, alt);
	if (!slot)
		return;
	*slot = Chain(side, parentSide, parentRef.fUID, type, isWhite, isForRotations);
	if (alt >= 0 && alt < kAlternates)
		CompressChains(leftParentAlt);
}

int32 FramePolicyTagData::CanAddAlternate(int32 side) const
{
	const Chain* main = GetParentChain(side, -1);
	if (!IsAlternateable() || !main || main->dest_uid.uid == 0 || main->IsWhite())
		return -1;
	const Alternates& alts = *AlternatesOf(side);
	for (int32 i = 0; i < kAlternates; ++i) {
		if (alts[i].dest_uid.uid == 0)
			return i;
	}
	return -1;
}

bool FramePolicyTagData::CanDeleteLink(int32 side, bool) const
{
	const Chain* main = GetParentChain(side, -1);
	return main && main->dest_uid.uid != 0;
}

bool FramePolicyTagData::CanLink(const UIDRef& fromRef, int32 fromSide, const UIDRef& toRef, int32 toSide)
{
	if (fromRef == toRef || fromRef.fDB != toRef.fDB)
		return false;
	const auto horizontal = [](int32 s) { return s == 4 || s == 6; };
	const auto vertical = [](int32 s) { return s == 5 || s == 7; };
	return !((horizontal(fromSide) && vertical(toSide)) || (vertical(fromSide) && horizontal(toSide)));
}

void FramePolicyTagData::AllChainsDo(int (*callback)(void*, void*), void* data)
{
	if (!callback)
		return;
	for (int32 side : {6, 7, 4, 5})
		callback(GetParentChain(side, -1), data);
	const Children& in = fChildren;
	for (int32 i = 0; i < kChildren && !in[i].IsEmpty(); ++i)
		callback(&fChildren[i], data);
	for (int32 side : {6, 7, 4, 5}) {
		Alternates& alts = *AlternatesOf(side);
		for (int32 i = 0; i < alts.made_end(); ++i) {
			if (alts.is_made(i))
				callback(&alts[i], data);
		}
	}
}

bool FramePolicyTagData::AllChainsDoBlank(int (*callback)(void*, void*), void* data,
	std::unique_ptr<FramePolicyTagData>& record)
{
	if (!callback)
		return false;
	static constexpr int32 kSides[] = {6, 7, 4, 5};
	const FramePolicyTagData& fresh = blank();
	Chain parents[4];
	bool changed = false;
	for (int k = 0; k < 4; ++k) {
		const Chain& was = *fresh.GetParentChain(kSides[k], -1);
		parents[k] = was;
		callback(&parents[k], data);
		changed = changed || !parents[k].SameAs(was);
	}
	if (!changed)
		return false;
	record = std::make_unique<FramePolicyTagData>();
	for (int k = 0; k < 4; ++k)
		*record->GetParentChain(kSides[k], -1) = parents[k];
	return true;
}

void FramePolicyTagData::ClearErrors()
{
	for (SInt64& e : errors)
		e = 0;
}

void FramePolicyTagData::AddError(SInt64 code)
{
	for (SInt64& e : errors) {
		if (e == 0) {
			e = code;
			return;
		}
	}
	errors[kErrors - 1] = code;
}

int32 FramePolicyTagData::CountErrors() const
{
	for (int32 i = 0; i < kErrors; ++i) {
		if (errors[i] != 0)
			return i + 1;
	}
	return 0;
}

int32 FramePolicyTagData::CountActions() const
{
	for (int32 i = 0; i < kActions; ++i) {
		if (fActions[i].id.l1 < -100)
			return 0;
		if (fActions[i].id.l1 == 0)
			return i;
	}
	return kActions;
}

int32 FramePolicyTagData::AddAction(SInt32 ID, const cstring& name)
{
	const int32 n = CountActions();
	if (n >= kActions)
		return -1;
	fActions[n] = Action(ID, name);
	return 0;
}

void FramePolicyTagData::RemoveAction(int32 index)
{
	if (index < 0 || index >= kActions)
		return;
	std::vector<Action> kept;
	const int32 n = CountActions();
	for (int32 i = 0; i < n; ++i) {
		if (i != index)
			kept.push_back(fActions[i]);
	}
	for (int32 i = 0; i < fActions.made_end(); ++i)
		fActions.reset(i);
	for (size_t i = 0; i < kept.size(); ++i)
		fActions[static_cast<int32>(i)] = kept[i];
}

void FramePolicyTagData::MoveAction(int32 index, int32 direction)
{
	const int32 to = index + direction;
	if (index < 0 || index >= kActions || to < 0 || to >= kActions)
		return;
	if (fActions.is_made(index) || fActions.is_made(to))
		std::swap(fActions[index], fActions[to]);
}

#define VOMRA_ACTION_ACCESSORS(Name, Kind, expr, empty)                                                               \
	Kind FramePolicyTagData::Get##Name(int32 pos) const                                                              \
	{                                                                                                                  \
		const Action* a = ActionAt(pos);                                                                           \
		return a ? Kind(a->expr) : Kind(empty);                                                                    \
	}                                                                                                                  \
	void FramePolicyTagData::Set##Name(int32 pos, const Kind& v)                                                     \
	{                                                                                                                  \
		if (Action* a = ActionAt(pos))                                                                             \
			a->expr = v;                                                                                           \
	}
VOMRA_ACTION_FIELDS(VOMRA_ACTION_ACCESSORS)
#undef VOMRA_ACTION_ACCESSORS

namespace {
SInt32 autocut_bit(int32 side)
{
	switch (side) {
	case 6: return 1;
	case 7: return 2;
	case 4: return 4;
	case 5: return 8;
	default: return 0;
	}
}
}  // namespace

bool FramePolicyTagData::GetSuppressAutoCut(int32 side) const { return (fId[0].l1 & autocut_bit(side)) != 0; }

void FramePolicyTagData::SetSuppressAutoCut(int32 side, bool on)
{
	const SInt32 bit = autocut_bit(side);
	fId[0].l1 = on ? (fId[0].l1 | bit) : (fId[0].l1 & ~bit);
}

SInt32 FramePolicyTagData::GetTextRotation() const { return fStr[1].empty() ? 0 : static_cast<SInt64>(fStr[1]); }

void FramePolicyTagData::SetTextRotation(SInt32 v) { fStr[1] = num(v); }

void FramePolicyTagData::SetIgnoreCopyMagnets(bool on) { fTmpId.l2 = on ? (fTmpId.l2 | 1) : (fTmpId.l2 & ~1); }

void FramePolicyTagData::SetIgnoreCopyNails(bool on) { fTmpId.l2 = on ? (fTmpId.l2 | 2) : (fTmpId.l2 & ~2); }

namespace {
// fn on every made slot of list, or on every slot with all. Without all it
// serves changes that leave a chain never written as it is.
template <int N, class Fn>
void map_made(lazy_slots<Chain, N>& list, Fn fn, bool all = false)
{
	for (int32 i = 0; i < (all ? N : list.made_end()); ++i) {
		if (all || list.is_made(i))
			fn(list[i]);
	}
}
}  // namespace

void FramePolicyTagData::MapChainUIDs(const UIDRef& frameRef, FramePolicyTagData* org, uid_pairs* pairs,
	FramePolicyReconnect action)
{
	if (!org)
		return;
	for (int32 side : {6, 7, 4, 5})
		GetParentChain(side, -1)->MapUID(frameRef, org->GetParentChain(side, -1), -1, pairs, action);
	// A chain measured against a slot of org never written stays as it is
	// (that slot has no destination), so only org's made slots are visited.
	for (int32 side : {6, 7, 4, 5}) {
		Alternates& alts = *AlternatesOf(side);
		const Alternates& orgAlts = *org->AlternatesOf(side);
		for (int32 i = 0; i < orgAlts.made_end(); ++i) {
			if (orgAlts.is_made(i))
				alts[i].MapUID(frameRef, &orgAlts[i], -1, pairs, action);
		}
	}
	const Children& in = fChildren;
	const Children& orgChildren = org->fChildren;
	for (int32 i = 0; i < kChildren && !in[i].IsEmpty(); ++i) {
		if (orgChildren.is_made(i))
			fChildren[i].MapUID(frameRef, &orgChildren[i], i, pairs, action);
	}
}

void FramePolicyTagData::MapChainUID(UID oldUID, UID newUID)
{
	for (int32 side : {6, 7, 4, 5}) {
		GetParentChain(side, -1)->MapUID(oldUID, newUID);
		// A chain never written has UID 0 as destination: mapping from 0
		// reaches those too.
		map_made(*AlternatesOf(side), [&](Chain& c) { c.MapUID(oldUID, newUID); }, oldUID.uid == 0);
	}
	const Children& in = fChildren;
	for (int32 i = 0; i < kChildren && !in[i].IsEmpty(); ++i)
		fChildren[i].MapUID(oldUID, newUID);
}

void FramePolicyTagData::CheckUIDs(const UIDRef& frameRef)
{
	for (int32 side : {6, 7, 4, 5}) {
		GetParentChain(side, -1)->CheckUID(frameRef);
		map_made(*AlternatesOf(side), [&](Chain& c) { c.CheckUID(frameRef); });
	}
	map_made(fChildren, [&](Chain& c) { c.CheckUID(frameRef); });
}

bool FramePolicyTagData::GetActionEnabled(int32 pos) const
{
	const Action* a = ActionAt(pos);
	return a && a->Enabled();
}

void FramePolicyTagData::SetActionEnabled(int32 pos, bool v)
{
	if (Action* a = ActionAt(pos))
		a->SetEnabled(v);
}
