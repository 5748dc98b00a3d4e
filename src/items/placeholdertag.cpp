// The placeholder tag: construction, reset, copy, type and title, states,
// time stamps, held geometry and held group data. The string form, the
// reorganization data and groups, and the values by slot live in files of
// their own (placeholdertag_*.cpp).

#include "items/placeholdertag.h"

#include <cstdio>
#include <typeinfo>
#include <utility>

#include "items/itemhooks.h"
#include "items/placeholdertag_memo.h"

namespace {

// An empty entry of the position history.
const PMPoint kNoPos(-10000, 0);

// Whole seconds since 1970 of dt, split into the two stored halves. The
// tags are stamped with few times (mostly now, in whole seconds): the halves
// of the times split last are kept.
void split_time(const datetime& dt, int& lo, int& hi)
{
	thread_local kept_answers<datetime, std::pair<int, int>, kKeptDates> kept;
	const std::pair<int, int>& halves = kept.get(dt, [](const datetime& d) {
		const LongDateTime secs = static_cast<LongDateTime>(d);
		return std::pair<int, int>(static_cast<int>(static_cast<std::uint32_t>(secs & 0xFFFFFFFFu)),
			static_cast<int>(static_cast<std::uint32_t>(secs >> 32)));
	});
	lo = halves.first;
	hi = halves.second;
}

// The stored time, or now when it is unset or lies in the future. The times
// of the halves read last are kept: copies of a tag bring the same ones.
datetime stored_time(int32 lo, int32 hi)
{
	if (lo == 0 && hi == 0)
		return datetime::now(shortDateTime);
	thread_local kept_answers<std::pair<int32, int32>, datetime, kKeptDates> kept;
	const datetime& dt = kept.get({lo, hi}, [](const std::pair<int32, int32>& halves) {
		return datetime(static_cast<UInt32>(halves.first), static_cast<UInt32>(halves.second));
	});
	return datetime::after_now(dt) ? datetime::now(shortDateTime) : datetime(dt, shortDateTime);
}

// "%f" of a coordinate rounded to single precision.
cstring held_number(const PMReal& r) { return cstring(nullptr, "%f", static_cast<double>(ToFloat(r))); }

}  // namespace

DataLinkDataTagTextAttr::tag_extras::tag_extras()
{
	for (PMPoint& p : fLastPos)
		p = kNoPos;
}

bool DataLinkDataTagTextAttr::reserved_unset() const
{
	const tag_reserved& r = reserved();
	for (const idtype* id : {&r.fReservedID1, &r.fReservedID3, &r.fReservedID4})
		if (id->l1 != 0 || id->l2 != 0 || id->l3 != 0 || id->l4 != 0 || !id->s1.empty())
			return false;
	return true;
}

void DataLinkDataTagTextAttr::set_extras(const tag_extras& e)
{
	if (fExtras)
		*fExtras = e;
	else if (!(e == no_extras()))
		fExtras = std::make_unique<tag_extras>(e);
}

namespace {

// The name of a new tag (a copy of a kept text costs less than one made from
// a C string: tags are made for every placeholder run copied).
const PMString& new_tag_name()
{
	static const PMString name("qz");
	return name;
}

}  // namespace

DataLinkDataTagTextAttr::DataLinkDataTagTextAttr(cdocobject* boss)
	: IDataLinkDataTagTextAttr(boss), name(new_tag_name())
{
}

DataLinkDataTagTextAttr::~DataLinkDataTagTextAttr()
{
	// (Most tags have no children: their empty list is left as it is.)
	if (children.length() != 0)
		children.clear(true);
}

void DataLinkDataTagTextAttr::Init(int32 onlyThis)
{
	const bool all = onlyThis == 0;
	tag_extras e = extras();
	if (all || onlyThis == 1) {
		fTagID = 0;
		for (int& n : numbers)
			n = 0;
		state = 1;
		fSize = PMPoint();
		fTable.clear();
	}
	if (all || onlyThis == 2)
		children.clear(true);
	if (all || onlyThis == 3)
		name = onlyThis == 3 && GetType() == kTable ? PMString() : PMString("qz");
	if (all || onlyThis == 4) {
		fUID = kInvalidUID;
		fControlUID = kInvalidUID;
		fLefthanded = kLeftHanded;
		fLineBasement = 0;
		for (PMPoint& p : e.fLastPos)
			p = kNoPos;
		fHoverBackchain = kInvalidUID;
		fMyID = 0;
	}
	if (all || onlyThis == 5)
		fCreated_Lo = fCreated_Hi = fModified_Lo = fModified_Hi = 0;
	if (all || onlyThis == 6) {
		fGridID = fGridElementID = fGroupID = fPreRuleID = 0;
		e.fPreRuleParams.clear();
		fPostRuleID = 0;
		e.fPostRuleParams.clear();
		e.fAdParams.clear();
	}
	if (all || onlyThis == 7) {
		fStringID.clear();
		e.fInfo1.clear();
		e.fInfo2.clear();
	}
	if (all || onlyThis == 8)
		fPostScriptID = fSequenceNr = fShowSequenceNr = fInternal = 0;
	if (all || onlyThis == 9) {
		fTextflowType = fBuildUsage = fTextflowUsage = fAdaptSequ = fPageitemID = 0;
		clear_reserved();
		e.fAdaptGroup.clear();
		fGroupMembers.clear();
		fImageInfos.reset();
		fSmartItemInfos.reset();
	}
	set_extras(e);
}

namespace {

// to := a copy of from as the interface's getters hand it out: the text, both
// flags false.
void take_copy(PMString& to, const PMString& from)
{
	static_cast<cstring&>(to) = from;
	to.fTranslated = false;
	to.fTranslatable = false;
}

}  // namespace

void DataLinkDataTagTextAttr::CopyFrom(const IDataLinkDataTagTextAttr* org)
{
	if (!org)
		return;
	// The interface's getters of a few texts hand out the attribute itself;
	// the source is only read.
	auto* src = const_cast<IDataLinkDataTagTextAttr*>(org);
	// A tag of this class is read in place where that saves copies.
	const DataLinkDataTagTextAttr* own =
		typeid(*org) == typeid(DataLinkDataTagTextAttr) ? static_cast<const DataLinkDataTagTextAttr*>(org) : nullptr;
	// The rarely set attributes of a tag of this class without their block
	// are the defaults, which this one without a block holds already.
	auto extrasToCopy = [&] { return !own || own->has_extras() || has_extras(); };

	if (own)
		take_copy(name, own->name);
	else
		SetName(org->GetName());
	org->CopyData(numbers);

	clear_reserved();

	state = org->GetState();
	SetFrameSize(org->GetFrameSize());
	SetTable(src->GetTable());

	SetUID(kInvalidUID);
	fControlUID = kInvalidUID;
	SetLefthanded(kLeftHanded);
	SetLineBasement(0);
	SetHoverBackchainUID(kInvalidUID, true);

	SetMyID(org->GetMyID());
	SetCreated(org->GetCreated());
	SetModified(datetime::now(shortDateTime));

	SetGridID(org->GetGridID());
	SetGridElementID(org->GetGridElementID());
	SetGroupID(org->GetGroupID(), false);
	SetPreRuleID(org->GetPreRuleID());
	SetPostRuleID(org->GetPostRuleID());
	if (extrasToCopy()) {
		SetPreRuleParams(src->GetPreRuleParams());
		SetPostRuleParams(src->GetPostRuleParams());
		SetAdParams(src->GetAdParams());
		SetInfos1(src->GetInfos1());
		SetInfos2(src->GetInfos2());
		SetAdaptGroup(org->GetAdaptGroup());
		SetUniqueTmpID(org->GetUniqueTmpID());
	}
	// The record id's numbers are among the value slots copied.
	if (own)
		take_copy(fStringID, own->fStringID);
	else
		SetID(org->GetID());
	SetPostScriptID(org->GetPostScriptID());
	SetSequenceNr(org->GetSequenceNr());
	SetShowSequenceNr(org->GetShowSequenceNr());
	SetIsInternal(org->IsInternal());
	SetTextflowType(org->GetTextflowType());
	SetBuildUsage(org->GetBuildUsage());
	SetTextflowUsage(org->GetTextflowUsage());
	SetAdaptSequ(org->GetAdaptSequ());
	SetPageitemID(org->GetPageitemID());

	fGroupMembers.clear();

	SetImageInfos(org->GetImageInfos());
	SetSmartItemInfos(org->GetSmartItemInfos());

	if (const cstring unique = org->GetUniqueID(); unique.empty())
		DefineUniqueID();
	else
		SetUniqueID(unique);

	if (own)
		copy_reorganization(*own);
	else
		SetReorganizationData(src->GetReorganizationData());
	// The parts of the reserved ids of a tag of this class without their
	// block are 0 and the empty text, as they are here since they were
	// cleared (the group id sets the parent group id alone).
	if (!own || own->has_reserved()) {
		SetOrgPageitemID(org->GetOrgPageitemID());
		SetObjectNameID(org->GetObjectNameID());
		SetLayoutRules(org->GetLayoutRules());
		SetTempID(org->GetTempID());
	}
	if (extrasToCopy()) {
		SetFunctionVariables(org->GetFunctionVariables());
		SetValueHashes(org->GetValueHashes());
	}
}

IDataLinkDataTagTextAttr::tagtype DataLinkDataTagTextAttr::GetType() const
{
	switch (numbers[kClassID]) {
	case 11:
		return kMerger;
	case kHover:
		return kHover;
	case kTable:
		return kTable;
	default:
		return kPlaceholder;
	}
}

void DataLinkDataTagTextAttr::SetState(int32 st, const UIDRef& iTextModel, int32 start, int32, bool changeModified)
{
	if (st == state && !changeModified)
		return;
	state = st;
	if (changeModified)
		SetModified(datetime::now(shortDateTime));
	const auto& h = items::get_hooks();
	if (iTextModel && h.story_tag)
		if (IDataLinkDataTagTextAttr* own = h.story_tag(iTextModel, start); own && own != this)
			own->SetState(st, UIDRef::gNull, changeModified);
}

void DataLinkDataTagTextAttr::SetState(int32 st, const UIDRef&, bool changeModified)
{
	if (st == state && !changeModified)
		return;
	state = st;
	if (changeModified)
		SetModified(datetime::now(shortDateTime));
	// A frame would be repainted here; nothing is shown in this system.
}

idtype DataLinkDataTagTextAttr::GetID() const
{
	return idtype(numbers[kRecordID], numbers[kRecordID2], numbers[kRecordID3], fStringID);
}

void DataLinkDataTagTextAttr::SetID(const idtype& id)
{
	SetNumber(kRecordID, id.l1);
	SetNumber(kRecordID2, id.l2);
	SetNumber(kRecordID3, id.l3);
	fStringID = id.s1;
}

void DataLinkDataTagTextAttr::SetNumber(int32 type, int32 v)
{
	if (type >= 0 && type < kNumberCount)
		numbers[type] = v;
}

int32 DataLinkDataTagTextAttr::GetNumber(int32 type) const
{
	return type >= 0 && type < kNumberCount ? numbers[type] : 0;
}

void DataLinkDataTagTextAttr::CopyData(attr_data_type dest) const
{
	for (int i = 0; i < kNumberCount; ++i)
		dest[i] = numbers[i];
}

void DataLinkDataTagTextAttr::SetTable(const PMString& ws)
{
	if (ws == fTable)
		return;
	fTable = ws;
	SetCreated(datetime::now(shortDateTime));
}

bool DataLinkDataTagTextAttr::IsValid() const { return fTable == "murel"; }

cstring DataLinkDataTagTextAttr::GetTitle() const
{
	return cstring(nullptr, "<%d,%d,%d,%d,%d,%d,%d>", numbers[kPlaceHolderID], numbers[kClassID], numbers[kRecordID],
		numbers[kRecordID2], numbers[kRecordID3], numbers[kSyncStateInvisible], numbers[kLoadConstraint]);
}

void DataLinkDataTagTextAttr::SetUID(UID uid)
{
	if (uid != fUID || uid != fControlUID)
		fUID = fControlUID = uid;
}

void DataLinkDataTagTextAttr::SetLineBasement(int32 b) { fLineBasement = b < 0 || b > 8 ? 8 : b; }

void DataLinkDataTagTextAttr::HoldFramePos(const PMPoint& pm)
{
	tag_extras e = extras();
	for (int i = 5; i > 0; --i)
		e.fLastPos[i] = e.fLastPos[i - 1];
	e.fLastPos[0] = pm;
	set_extras(e);
}

bool DataLinkDataTagTextAttr::JumpingFrame(const PMPoint& pm) const
{
	const PMPoint* p = extras().fLastPos;
	return p[3] != kNoPos && p[4] != kNoPos && pm == p[1] && p[3] == p[1] && p[4] == p[2] && p[2] == p[0] &&
		p[1] != p[0];
}

void DataLinkDataTagTextAttr::SetTagID()
{
	fTagID = static_cast<SInt64>(static_cast<LongDateTime>(datetime::now(shortDateTime)));
}

datetime DataLinkDataTagTextAttr::GetCreated() const { return stored_time(fCreated_Lo, fCreated_Hi); }
void DataLinkDataTagTextAttr::SetCreated(const datetime& dt) { split_time(dt, fCreated_Lo, fCreated_Hi); }
datetime DataLinkDataTagTextAttr::GetModified() const { return stored_time(fModified_Lo, fModified_Hi); }
void DataLinkDataTagTextAttr::SetModified(const datetime& dt) { split_time(dt, fModified_Lo, fModified_Hi); }

UIDRef DataLinkDataTagTextAttr::GetMyUIDRef() const { return fParent ? fParent->get_uidref() : UIDRef::gNull; }

PMRect_ DataLinkDataTagTextAttr::owner_bbox() const
{
	const UIDRef ref = GetMyUIDRef();
	const auto& h = items::get_hooks();
	if (!ref || !h.frame_bbox)
		return PMRect_(0, 0, 0, 0);
	return h.frame_bbox(ref);
}

void DataLinkDataTagTextAttr::HoldFrame()
{
	const PMRect_ r = owner_bbox();
	cstring text = held_number(r.left);
	text += " ";
	text += held_number(r.top);
	text += " ";
	text += held_number(r.right);
	text += " ";
	text += held_number(r.bottom);
	if (text != reserved().fReservedID1.s1)
		set_reserved(&tag_reserved::fReservedID1, &idtype::s1, text);
}

PMRect_ DataLinkDataTagTextAttr::GetOldFrame() const
{
	double l = 0, t = 0, r = 0, b = 0;
	if (std::sscanf(reserved().fReservedID1.s1.c_str(), "%lf %lf %lf %lf", &l, &t, &r, &b) != 4)
		return PMRect_(0, 0, 0, 0);
	return PMRect_(l, t, r, b);
}

void DataLinkDataTagTextAttr::HoldFrame2() { set_extra(&tag_extras::fOldFrame2, owner_bbox()); }

void DataLinkDataTagTextAttr::HoldFrame3()
{
	const PMRect_ box = owner_bbox();
	if (box == PMRect_(0, 0, 0, 0))
		fOldFrame3.reset();
	else if (fOldFrame3)
		*fOldFrame3 = box;
	else
		fOldFrame3 = std::make_unique<PMRect_>(box);
}

// The transformation is not held: nothing reads it.
void DataLinkDataTagTextAttr::HoldMatrix() {}

void DataLinkDataTagTextAttr::HoldMembers()
{
	if (extras().fOldMembers.empty())
		set_extra(&tag_extras::fOldMembers, fGroupMembers);
}

void DataLinkDataTagTextAttr::HoldGroupID()
{
	if (fOldGroupID == 0)
		fOldGroupID = GetGroupID();
}

void DataLinkDataTagTextAttr::ResetHoldMembers(bool takeOld)
{
	if (takeOld)
		fGroupMembers = extras().fOldMembers;
	set_extra(&tag_extras::fOldMembers, cstring());
}

void DataLinkDataTagTextAttr::ResetHoldGroupID(bool takeOld)
{
	if (takeOld)
		fGroupID = fOldGroupID;
	fOldGroupID = 0;
}

void DataLinkDataTagTextAttr::GetPageBreakData(int32& ID, int32& templateID, int32& pagetype, cstring& bklayer) const
{
	ID = fPageBreakID;
	templateID = fPageBreakTemplateID;
	pagetype = fPageBreakType;
	bklayer = extras().fPageBreakBkLayer;
}

void DataLinkDataTagTextAttr::SetPageBreakData(int32 ID, int32 templateID, int32 pagetype, const cstring& bklayer)
{
	fPageBreakID = ID;
	fPageBreakTemplateID = templateID;
	fPageBreakType = pagetype;
	set_extra(&tag_extras::fPageBreakBkLayer, bklayer);
}

cstring DataLinkDataTagTextAttr::GetReorganizationData() { return reorganization_text(); }

void DataLinkDataTagTextAttr::SetReorganizationData(const cstring& str) { read_reorganization(str); }
