/*
 * Builds, copies and deletes page items, answers questions about their place, content and outline,
 * and ties text frames into chains. Construction hands the item to its parent, which may replace
 * fParent: a group content puts its own page item there, and the walks up to the page follow that
 * link. A chain's story hangs on its first frame, so linking deletes the story of the appended
 * frame, while deleting a first frame passes its story on. Both advance one counter shared by all
 * items, which shows when remembered chain places are stale.
 */
#include "items/chierarchy.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "items/cgroup.h"
#include "items/framehandles.h"
#include "items/frametags.h"
#include "sdk/calert.h"
#include "text/cinline.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"
#include <bit>
#include <cstdint>

namespace {

// Compares bit patterns instead of using ==: 0.0 and -0.0 count as different, and a NaN equals a
// NaN with the same bits. Values that pass can stand in for each other exactly.
bool same_number(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Goes up in link_frames and in the destructor of a linked frame and is never reset, so only a
// comparison of two readings has a meaning.
UInt64 stChainLinkChanges = 0;

}  // namespace

const ctextwrap& ctextwrap::standard()
{
	// A local static is built on the first call, so items constructed during static initialisation
	// of other sources can already use it.
	static const ctextwrap common;
	return common;
}

const chierarchy::inline_infos& chierarchy::inline_infos::standard()
{
	static const inline_infos common;
	return common;
}

bool chierarchy::inline_infos::same(const inline_infos& o) const
{
	return same_number(fLineHeight, o.fLineHeight) && fFontname == o.fFontname && same_number(fFontsize, o.fFontsize);
}

// Compares every field that ctextwrap declares. A new field has to be added here too, or settings
// that differ only in it would count as equal.
bool ctextwrap::same(const ctextwrap& o) const
{
	return fMode == o.fMode && same_number(ToDouble(fMargins.Left()), ToDouble(o.fMargins.Left())) &&
		same_number(ToDouble(fMargins.Top()), ToDouble(o.fMargins.Top())) &&
		same_number(ToDouble(fMargins.Right()), ToDouble(o.fMargins.Right())) &&
		same_number(ToDouble(fMargins.Bottom()), ToDouble(o.fMargins.Bottom())) && fIgnore == o.fIgnore &&
		fInvert == o.fInvert && fZOrderBased == o.fZOrderBased && fSide == o.fSide && fType == o.fType &&
		fPathIndex == o.fPathIndex && fPathName == o.fPathName && fAlphaIndex == o.fAlphaIndex &&
		fAlphaName == o.fAlphaName && same_number(fTolerance, o.fTolerance) && fThreshhold == o.fThreshhold &&
		fAllowHoles == o.fAllowHoles;
}

const cstring chierarchy::stHtmlIndent1 = "\t";
const cstring chierarchy::stHtmlIndent2 = "\t\t";
const cstring chierarchy::stHtmlIndent3 = "\t\t\t";
const cstring chierarchy::stHtmlIndent4 = "\t\t\t\t";
const cstring chierarchy::stHtmlIndent5 = "\t\t\t\t\t";
const cstring chierarchy::stHtmlIndent6 = "\t\t\t\t\t\t";

namespace {

// Deep copy of a path list.
void copy_paths(PMPathPointLists& into, PMPathPointLists& from)
{
	// Appends to into without emptying it first. Sub paths and points are all new objects, so
	// either list can be deleted without touching the other.
	clist_iterator<PMPathPointList> it(&from);
	for (PMPathPointList* l = it.first(); l; l = it.next()) {
		auto* copy = new PMPathPointList;
		clist_iterator<PMPathPoint> pit(l);
		for (PMPathPoint* p = pit.first(); p; p = pit.next())
			copy->insert(new PMPathPoint(*p));
		into.insert(copy);
	}
}

void delete_paths(PMPathPointLists& paths)
{
	// The points go first: clearing the outer list deletes the sub path objects, after which their
	// points could no longer be reached.
	clist_iterator<PMPathPointList> it(&paths);
	for (PMPathPointList* l = it.first(); l; l = it.next())
		l->clear(true);
	paths.clear(true);
}

// A null shape or a negative index gives null here, so callers pass their arguments on unchecked
// and test only the result.
PMPathPointList* nth_path(chierarchy::shape* s, int32 i)
{
	return s && i >= 0 ? s->fPaths.get_object(static_cast<SInt32>(i)) : nullptr;
}

}  // namespace

// --- shape ---

chierarchy::shape::shape(chierarchy* item)
{
	if (!item)
		return;
	// With a free shape the box, rotation and scale come from that shape, not from the item's own
	// fields, which may hold other values.
	if (item->fShape) {
		copy_paths(fPaths, item->fShape->fPaths);
		fBBox = item->fShape->fBBox;
		fRotation = item->fShape->fRotation;
		fScale = item->fShape->fScale;
	} else {
		fBBox = item->fBBox;
		fRotation = item->fRotation;
		fScale = item->get_scale(true);
	}
}

chierarchy::shape::~shape() { delete_paths(fPaths); }

// --- construction ---

DataLinkDataTagTextAttr* make_item_tag(cdocobject* item) { return new DataLinkDataTagTextAttr(item); }
// Passed to item_record as a template argument, so chierarchy.h can declare the record with the
// tag class only forward declared.
IFramePolicyTag* make_item_policy(cdocobject* item) { return new FramePolicyTag(item); }

chierarchy::chierarchy(const UIDRef& uidref, cdocobject* parent, const PMRect_& bbox)
	: cdocobject(uidref, IID_IHIERARCHY, false), fParent(parent), fBBox(bbox)
{
	// Under a group content, add_child sets fParent to the group's page item, so from here on
	// fParent and parent can differ.
	adopt_by_parent(parent);
	if (parent)
		take_front_layer();
}

chierarchy::chierarchy(chierarchy* org, cdocobject* parent, idlist* uid_mappings)
	: cdocobject(GetNewUIDRef(parent), IID_IHIERARCHY, false), fParent(parent), fOrigin(cstring())
{
	// An original without a tag or policy gives a copy without one.
	if (const DataLinkDataTagTextAttr* tag = org->fTag.find())
		fTag->CopyFrom(tag);
	if (const IFramePolicyTag* policy = org->fFramePolicyTag.find()) {
		// A policy tag that exists but holds no data is still made on the copy, only without data.
		if (const FramePolicyTagData* data = policy->FindData())
			fFramePolicyTag->SetData(data);
		else
			fFramePolicyTag.get();
	}
	// Recorded before the content is copied, so an item's own pair is added ahead of those of its
	// members, image or story.
	add_mapping(uid_mappings, org, this);
	adopt_by_parent(parent);

	fBBox = org->fBBox;
	fClipToImage = org->fClipToImage;
	fColumns = org->fColumns;
	fGutter = org->fGutter;
	fInsets = org->fInsets;
	fLock = org->fLock;
	fShapeType = org->fShapeType;
	fUIType = org->fUIType;
	fRotation = org->fRotation;
	fSkew = org->fSkew;
	fOrigin = org->fOrigin;
	fInlineInfos = org->fInlineInfos;
	fUsername = org->fUsername;
	fTabOrder = org->fTabOrder;
	fArticleOrder = org->fArticleOrder;
	fTextStyle = org->fTextStyle;
	fObjectStyleUID = org->fObjectStyleUID;
	fFitted = org->fFitted;
	fConstantWidth = org->fConstantWidth;
	fTextWrap = org->fTextWrap;
	fFitting_refPoint = org->fFitting_refPoint;
	fFitting_cropAmounts = org->fFitting_cropAmounts;
	fFitting_fitting = org->fFitting_fitting;
	fFitting_autoFit = org->fFitting_autoFit;
	fScaling = org->get_scale(true);
	if (org->fShape)
		fShape = new shape(org);

	// The layer is not taken from the original, whose layer UID belongs to its own database. The
	// copy gets a layer only when its document is in the application's list of open documents;
	// otherwise fLayerUID keeps its initial value.
	cdocument* doc = get_document();
	if (doc && gApp) {
		IDocumentList* list = gApp->get_doclist();
		if (list && list->DocumentIsOpen(doc))
			fLayerUID = doc->find_layer(cstring(), true);
	}

	IDataBase* fromDB = org->fUIDRef.fDB;
	IDataBase* intoDB = fUIDRef.fDB;
	clist_iterator<cproperty> pit(&org->fProperties);
	for (cproperty* p = pit.first(); p; p = pit.next()) {
		// A shared value is held by the copy as well.
		cproperty* copy = p->shared() ? p : p->duplicate(fromDB, intoDB);
		if (!copy) {
			CAlert::ErrorAlert(cstring(nullptr, "Cannot copy property of class %ld for frame %ld", p->fInterfaceID,
				org->fUIDRef.fUID.uid));
			// One property that cannot be copied costs only itself: the user sees the alert and
			// the copy goes on without it.
			continue;
		}
		fProperties.insert(copy, kNoPosition, false);
	}

	// The chain links are not copied: the copy starts with fNext and fPrev null, even when the
	// original stands in a chain.
	if (org->fGroupData) {
		fGroupData = new cgroup(GetNewUIDRef(this), this);
		clist_iterator<chierarchy> mit(org->fGroupData->fChildren);
		for (chierarchy* m = mit.first(); m; m = mit.next()) {
			// The member is built under the new group's own parent, because adopt_by_parent
			// accepts a page, a group content or a story but not a group item. The add_child below
			// then moves it into the new group and recomputes the group's box. Nested groups are
			// copied by the same recursion.
			auto* copy = new chierarchy(m, parent, uid_mappings);
			fGroupData->add_child(copy);
		}
	} else if (org->fImageData) {
		fImageData = new cimg(org->fImageData, this);
		add_mapping(uid_mappings, org->fImageData, fImageData);
	} else if (org->fTextData) {
		// Makes the new empty story that assign then fills.
		convert_to_textframe();
		if (fTextData)
			fTextData->assign(org->fTextData, nullptr, uid_mappings);
	}

	clist_iterator<ScriptLabel> lit(&org->fScriptLabels);
	for (ScriptLabel* l = lit.first(); l; l = lit.next())
		fScriptLabels.insert(new ScriptLabel(l->fKey, l->fValue));
}

// Decides by the parent's interface ID and not by its C++ type. A group item passed directly
// therefore ends in the alert, although it is what a member's fParent points to later.
void chierarchy::adopt_by_parent(cdocobject* parent)
{
	const PMIID kind = parent ? parent->fInterfaceID : IID_IUNDEF;
	if (kind == IID_IPAGE) {
		static_cast<cpage*>(parent)->add_child(this);
	} else if (kind == IID_IGROUP) {
		static_cast<cgroup*>(parent)->add_child(this);
	} else if (kind == IID_ITEXTMODEL) {
		// Inline frames: the inline property holds the item, not the story.
	} else {
		CAlert::ErrorAlert(
			cstring(nullptr, "chierarchy::chierarchy : Creating hierarchy %ld with no parent!", fUIDRef.fUID.uid));
	}
}

void chierarchy::take_front_layer()
{
	IDataBase* db = fUIDRef.fDB;
	cdocument* doc = db ? db->get_document() : nullptr;
	if (doc)
		fLayerUID = doc->find_layer(cstring(), true);
}

UInt64 chain_link_changes() { return stChainLinkChanges; }

// With a chain A, B, C, deleting A makes B the first frame and gives it the story; deleting B
// links A directly to C. The links must be mended before anything is freed, since the neighbours
// would otherwise point to a dead item.
chierarchy::~chierarchy()
{
	if (fPrev || fNext)
		++stChainLinkChanges;
	if (fTextData && fNext) {
		chierarchy* next = fNext;
		next->fPrev = nullptr;
		next->fTextData = fTextData;
		fTextData->fParent = next;
		// Cleared so that the delete further down does not destroy the story that next now holds.
		fTextData = nullptr;
		fNext = nullptr;
	} else if (fPrev) {
		fPrev->fNext = fNext;
		if (fNext)
			fNext->fPrev = fPrev;
		fPrev = nullptr;
		fNext = nullptr;
	} else if (fNext) {
		// A first frame without story: the rest of the chain keeps its links.
		fNext->fPrev = nullptr;
		fNext = nullptr;
	}
	// Leaves the parent while the item is still whole. A member deleted by its group content
	// arrives with fParent already null, and nothing happens here.
	rmv_from_parent(false);
	fProperties.clear(true);
	delete fGroupData;
	fGroupData = nullptr;
	delete fImageData;
	fImageData = nullptr;
	delete fTextData;
	fTextData = nullptr;
	fTag.reset();
	fFramePolicyTag.reset();
	delete fShape;
	fShape = nullptr;
	fScriptLabels.clear(true);
}

void chierarchy::rmv_from_parent(bool handleInlinesToo)
{
	if (!fParent)
		return;
	const PMIID kind = fParent->fInterfaceID;
	if (kind == IID_IPAGE) {
		static_cast<cpage*>(fParent)->rmv_child(this, false);
	} else if (kind == IID_IGROUP) {
		// Reached while a new item is being built into a group content: fParent is still the
		// content itself, and add_child calls back here. The item is no member yet, so rmv_child
		// only recomputes the box and answers -1, and add_child then inserts it.
		static_cast<cgroup*>(fParent)->rmv_child(this, false);
	} else if (auto* group = dynamic_cast<chierarchy*>(fParent); group && group->fGroupData) {
		// A group member leaves the member list (a deleted member must
		// not stay in it); the group keeps its item when it empties.
		if (group->fGroupData->fChildren)
			group->fGroupData->fChildren->remove_object(this);
		fParent = nullptr;
		group->fGroupData->recalc_bbox();
	} else if (kind == IID_ITEXTMODEL && handleInlinesToo) {
		auto* story = static_cast<ctextmodel*>(fParent);
		if (story->fText) {
			clist_iterator<ctext::style> it(&story->fText->fStyles);
			for (ctext::style* s = it.first(); s; s = it.next()) {
				// Styles can carry other kinds of property, for which the cast gives null. The
				// loop runs on after a hit, so each inline property that holds this item is
				// emptied.
				auto* in = dynamic_cast<cinline*>(s->fProperty);
				if (in && in->get_frame() == this)
					in->set_frame(nullptr, true);
			}
		}
	}
}

// --- lookups ---

cdocobject* chierarchy::QueryInterface(PMIID id)
{
	switch (id) {
	case IID_IDataLinkDATATAGTEXTATTR:
		return fTag;
	case IID_ITEXTMODEL:
		return fTextData;
	case IID_IIMAGE:
		return fImageData;
	case IID_IGROUP:
		return fGroupData;
	case IID_IFRAMEPOLICYMODELTAG:
		return fFramePolicyTag;
	default:
		return fProperties.find(id);
	}
}

int32 chierarchy::GetChildCount() const { return fGroupData ? fGroupData->count_children() : 0; }

UID chierarchy::GetChildUID(int32 n) const
{
	chierarchy* c = QueryChild(n);
	return c ? c->fUIDRef.fUID : UID();
}

chierarchy* chierarchy::QueryChild(int32 n) const { return fGroupData ? fGroupData->get_nth(n) : nullptr; }

long chierarchy::vomra_group() const { return fTag.find() ? fTag.find()->GetGroupID() : 0; }

void chierarchy::set_vomra_group(long id)
{
	// Clearing the id of an item without a tag makes no tag; any other id makes one when needed.
	if (id != 0 || fTag.find())
		fTag->fGroupID = static_cast<int>(id);
}

// Reads ids separated by spaces. In item 12 the list "12 40 7" gives 40 and 7: the item's own id
// is skipped, and so are zeros, which is also what atol makes of the empty piece between two
// spaces.
std::vector<long> chierarchy::vomra_members() const
{
	std::vector<long> out;
	if (!fTag.find())
		return out;
	const cstring& list = fTag.find()->fGroupMembers;
	const long me = fUIDRef.fUID.uid;
	for (size_t at = 0; at < list.size();) {
		size_t end = list.find(' ', at);
		if (end == cstring::npos)
			end = list.size();
		const long id = std::atol(list.substr(at, end - at).c_str());
		if (id != 0 && id != me)
			out.push_back(id);
		// After the last id end is the list's length, so at passes it and the loop stops.
		at = end + 1;
	}
	return out;
}

void chierarchy::set_vomra_members(const std::vector<long>& members)
{
	if (!fTag)
		return;
	// The old list goes first, so the result holds just the given ids, less 0 and -1, which
	// add_vomra_member drops.
	fTag->RemoveAllGroupMembers();
	for (long m : members)
		add_vomra_member(m);
}

void chierarchy::add_vomra_member(long uid)
{
	if (fTag && uid != 0 && uid != -1)
		fTag->AppendGroupMember(uid);
}

void chierarchy::remove_vomra_member(long uid)
{
	if (fTag.find())
		fTag->RemoveGroupMember(uid);
}

// Answers only for members of a group: a page or a story as parent gives null. The check of the
// interface ID is what makes the static_cast valid.
chierarchy* chierarchy::QueryParent() const
{
	return fParent && fParent->fInterfaceID == IID_IHIERARCHY ? static_cast<chierarchy*>(fParent) : nullptr;
}

UID chierarchy::GetParentUID() const
{
	chierarchy* p = QueryParent();
	return p ? p->fUIDRef.fUID : UID();
}

UIDList chierarchy::GetChildren() const { return fGroupData ? fGroupData->get_children() : UIDList(fUIDRef.fDB); }

UID chierarchy::GetSpreadUID() const
{
	cpage* page = get_page();
	return page ? page->GetSpreadUID() : UID();
}

int32 chierarchy::GetNumPaths() const { return fShape ? fShape->fPaths.length() : 0; }

void chierarchy::GetNthPath(int32 pathIndex, PMPathPointList& points) const
{
	// Whatever the caller's list held is deleted, even when the index names no path. The new
	// points are copies that belong to the caller.
	points.clear(true);
	PMPathPointList* l = nth_path(fShape, pathIndex);
	if (!l)
		return;
	clist_iterator<PMPathPoint> it(l);
	for (PMPathPoint* p = it.first(); p; p = it.next())
		points.insert(new PMPathPoint(*p));
}

int32 chierarchy::GetNumPoints(int32 pathIndex) const
{
	PMPathPointList* l = nth_path(fShape, pathIndex);
	return l ? l->length() : 0;
}

PMPathPoint chierarchy::GetNthPoint(int32 pathIndex, int32 n) const
{
	PMPathPointList* l = nth_path(fShape, pathIndex);
	PMPathPoint* p = l && n >= 0 ? l->get_object(static_cast<SInt32>(n)) : nullptr;
	return p ? *p : PMPathPoint();
}

// Goes by the content alone; fShapeType and fUIType play no part.
chierarchy::Type chierarchy::get_type() const
{
	if (fGroupData)
		return kTypeGroup;
	if (fImageData)
		return kTypeImage;
	if (!fTextData)
		return kTypeUndef;
	return fTextData->is_first_frame() ? kTypeText : kTypeLink;
}

// Climbs through group items and stories, so a nested member finds its page too. Gives null when
// the document or the end of the parents comes first.
cpage* chierarchy::get_page() const
{
	for (cdocobject* p = fParent; p; p = p->get_parent()) {
		if (p->fInterfaceID == IID_IPAGE)
			return static_cast<cpage*>(p);
		if (p->fInterfaceID == IID_IDOCUMENT)
			break;
	}
	return nullptr;
}

// Finds the ancestor that lies directly on the page: for a member of a group inside another group,
// the outer group item. Without a page above it the item answers itself.
chierarchy* chierarchy::get_top_frame()
{
	cdocobject* current = this;
	while (current) {
		cdocobject* parent = current->get_parent();
		if (!parent || parent->fInterfaceID == IID_IDOCUMENT)
			break;
		if (parent->fInterfaceID == IID_IPAGE)
			return current->fInterfaceID == IID_IHIERARCHY ? static_cast<chierarchy*>(current) : this;
		current = parent;
	}
	return this;
}

int32 chierarchy::get_z_order() const
{
	cpage* page = get_page();
	if (!page)
		return -1;
	return page->get_pageframes().Location(fUIDRef.fUID);
}

bool chierarchy::is_pop()
{
	if (fShape)
		return true;
	auto* c = interface_cast<ccorner>(fProperties.find(IID_ICORNERS));
	return c && c->get_complexity() != ccorner::kNothing;
}

ErrorCode chierarchy::write(cstring& out, Format format)
{
	if (format != kFormatDebug)
		return -1;
	// Indexed by Type, so the order must match that enum: kTypeGroup is 3 and picks "Group". A new
	// Type needs its name here.
	static const char* const kKinds[] = {"Undefined frame", "Imageframe", "Textframe", "Group", "Chainframe"};
	out += "\t\t\t";
	out += kKinds[get_type()];
	// The second pair is width and height, not the right and bottom edges.
	out += cstring(nullptr, " (%ld), bbox [%f x %f, %f x %f]", fUIDRef.fUID.uid,
		static_cast<double>(ToFloat(fBBox.left)), static_cast<double>(ToFloat(fBBox.top)),
		static_cast<double>(ToFloat(fBBox.Width())), static_cast<double>(ToFloat(fBBox.Height())));
	out += "\n";
	return 0;
}

// --- chains and content ---

void chierarchy::convert_to_textframe()
{
	if (fTextData)
		return;
	// At most one content may exist, so the others go first. For a group this also destroys its
	// members, because the group content owns them.
	delete fGroupData;
	fGroupData = nullptr;
	delete fImageData;
	fImageData = nullptr;
	fTextData = new ctextmodel(GetNewUIDRef(this), this);
}

PMReal chierarchy::get_strokewidth() const
{
	if (std::string_view(fShapeType) == "Line")
		return 0.0;
	// The stroke type is looked for only behind a weight (asked for every
	// box of the item; most items have none).
	auto& props = const_cast<cproperties&>(fProperties);
	auto* w = interface_cast<crealval>(props.find(IID_ISTROKEWIDTH));
	// A weight of zero or less counts as no stroke, and a weight without a stroke type gives 0 as
	// well: weight 2 with an empty type answers 0.
	if (!w || !(w->fValue > 0.0))
		return 0.0;
	auto* t = interface_cast<cstringval>(props.find(IID_ISTROKETYPE));
	if (t && !t->fValue.empty())
		return w->fValue;
	return 0.0;
}

void chierarchy::add_property(cproperty* prop)
{
	if (prop)
		fProperties.insert(prop, kNoPosition, false);
}

PMRect_ chierarchy::get_insets()
{
	PMRect_ r = fInsets;
	// With a left inset of 5 and a top inset of 2, such an item gets 5 on all four sides; fInsets
	// itself stays unchanged.
	if (is_pop())
		r = PMRect_(r.left, r.left, r.left, r.left);
	return r;
}

// --- chains ---

ErrorCode link_frames(const UIDRef& from, const UIDRef& to)
{
	auto* a = interface_cast<chierarchy>(from.get_data());
	auto* b = interface_cast<chierarchy>(to.get_data());
	// Only the last frame of one chain and the first frame of another can be joined, so no
	// existing link is overwritten.
	if (!a || !b || a == b || a->fNext || b->fPrev)
		return -1;
	// b must not already be the head of a's chain (that would close a
	// ring); links that run in a ring already are refused too. a ends its
	// chain and b starts its own, so one chain holds both when a's walk back
	// ends at b or b's walk on ends at a: the two walks go in step and the
	// first to end decides, so linking costs the shorter chain's length.
	chain_walk back{&chierarchy::fPrev, a}, on{&chierarchy::fNext, b};
	bool onWalks = true;
	for (;;) {
		if (!back.step()) {
			// For a chain B, X, A and the request to link A to B, the walk back from A ends at B
			// and the link is refused.
			if (back.ring || back.at == b)
				return -1;
			break;
		}
		if (onWalks && !on.step()) {
			if (!on.ring) {
				if (on.at == a)
					return -1;
				break;
			}
			onWalks = false;  // b's links run in a ring: a's walk decides
		}
	}
	// Done only after every refusal, because the text of b is lost here. From now on b shows the
	// story of a's chain.
	delete b->fTextData;
	b->fTextData = nullptr;
	a->fNext = b;
	b->fPrev = a;
	++stChainLinkChanges;
	return 0;
}

UIDRef chierarchy::get_incoming_magnet(long& side) const
{
	// Set first, so every return without a magnet leaves -1 in side.
	side = -1;
	if (!fFramePolicyTag)
		return UIDRef();
	// Side 7 is asked first, so an item with magnets on both sides answers 7.
	for (const int32 s : {7, 5}) {
		const FramePolicyTagData::Chain* parent = fFramePolicyTag->ReadParent(s, -1);
		if (parent && parent->GetDestUID().uid != 0) {
			side = s;
			return UIDRef(fUIDRef.fDB, parent->GetDestUID());
		}
	}
	return UIDRef();
}
