// Area-build chains, built elements and the area-build settings (see
// areabuild.h).

#include "layoutrules/areabuild.h"

#include <algorithm>
#include <tuple>

#include "base/corestate.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/frame/framescript.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "services/vomragroups.h"

namespace {

// The related-to ID in a frame's tag by which isMasterFrame knows the master of a chain.
constexpr int32 kMultiFrame = 6;

// Held as texts: a frame's label is found by a text, which a literal would
// be made into (on the heap, for the longer ones) at every read.
const cstring kChainKey("kAreaBuildChainID");
const cstring kOrderKey("kAreaBuildOrder");
const cstring kPlacedKey("kAreaPlacedInto");
const cstring kElementOrderKey("kAreaBuildElementOrder");

// The page item keeps ownership of the tag, so the pointer must not be deleted or kept beyond the
// item. It is null both without a page item and for an item without a tag; callers test it before
// use.
DataLinkDataTagTextAttr* tag_of(const UIDRef& ref)
{
	chierarchy* item = frame::page_item(ref);
	return item ? item->fTag.get() : nullptr;
}

// A stored number: -1 for the empty text, else the integer reading of it.
int32 read_number(const UIDRef& frame, const cstring& key)
{
	const cstring v = frame::get_script_tag(frame, key);
	// Keeps "not set" apart from a stored 0, which is a real value: the first chain ID and the
	// master's order number are both 0.
	return v.empty() ? -1 : static_cast<int32>(static_cast<SInt32>(v));
}

ErrorCode write_number(const UIDRef& frame, const cstring& key, int32 v)
{
	// Any negative number is stored as the empty text, which read_number gives back as -1; so
	// writing -1 clears a number. Note that set_script_tag takes the value before the key.
	return frame::set_script_tag(frame, v < 0 ? cstring() : cstring(nullptr, "%ld", static_cast<long>(v)), key);
}

// The members of the frame's Vomra group, on the frame's database.
UIDList group_members(const UIDRef& frame, bool includeSubGroups, int32* groupOut = nullptr)
{
	const int32 group = DataPanelGroupServices::get_vomragroup(frame, true);
	if (groupOut)
		*groupOut = group;
	// Group 0 means no group and leaves the list empty; getChains then looks at the frame alone.
	UIDList members(frame.fDB);
	if (group != 0)
		DataPanelGroupServices::get_vomragroup_members(group, members, includeSubGroups, false);
	return members;
}

// The outer stroke bounds of a page item across its spread (the widths of
// the pages before its page added to x).
bool spread_bounds(const UIDRef& ref, PMRect_& r)
{
	chierarchy* item = frame::page_item(ref);
	if (!item)
		return false;
	r = item->get_bbox(chierarchy::kOuterBBOx, nullptr);
	// Without this shift, frames on different pages of a spread could seem to lie in each other;
	// with it rect_in can compare them. Only x is moved.
	const double dx = frame::spread_offset(item);
	r.left = ToDouble(r.left) + dx;
	r.right = ToDouble(r.right) + dx;
	return true;
}

// Touching edges count as inside, but there is no tolerance: an inner right edge of 100.01 is
// outside an outer one of 100.
bool rect_in(const PMRect_& inner, const PMRect_& outer)
{
	return ToDouble(outer.left) <= ToDouble(inner.left) && ToDouble(outer.top) <= ToDouble(inner.top) &&
		ToDouble(outer.right) >= ToDouble(inner.right) && ToDouble(outer.bottom) >= ToDouble(inner.bottom);
}

}  // namespace

// ---------------------------------------------------------------- chains

bool FrameRulesAreaBuildService::isMasterFrame(const UIDRef& frame)
{
	const DataLinkDataTagTextAttr* tag = tag_of(frame);
	return tag && tag->GetRelatedToID() == kMultiFrame;
}

int32 FrameRulesAreaBuildService::getOrder(const UIDRef& frame) { return read_number(frame, kOrderKey); }
int32 FrameRulesAreaBuildService::getChainID(const UIDRef& frame) { return read_number(frame, kChainKey); }
ErrorCode FrameRulesAreaBuildService::setOrder(const UIDRef& frame, int32 v) { return write_number(frame, kOrderKey, v); }
ErrorCode FrameRulesAreaBuildService::setChainID(const UIDRef& frame, int32 v) { return write_number(frame, kChainKey, v); }

// Reads each order label once up front rather than at every comparison. Equal numbers keep their
// input order, and frames without a number, read as -1, come first.
UIDList FrameRulesAreaBuildService::sortByOrder(const UIDList& frames)
{
	std::vector<std::pair<int32, UID>> keyed;
	for (int32 i = 0; i < frames.Length(); ++i)
		keyed.emplace_back(getOrder(frames.GetRef(i)), frames.GetRef(i).fUID);
	std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
	UIDList out(frames.fDB);
	for (const auto& k : keyed)
		out.Append(k.second);
	return out;
}

// Frames without a chain put -1 into the set, so a caller looking for real IDs has to allow for
// it.
std::set<long> FrameRulesAreaBuildService::getChainIDs(const UIDList& frames)
{
	std::set<long> ids;
	for (int32 i = 0; i < frames.Length(); ++i)
		ids.insert(getChainID(frames.GetRef(i)));
	return ids;
}

// A chain is the frames of one Vomra group that share a chain ID. It is worked out afresh from
// labels and tags at each call. The map's key is the master's UID and its value the other frames
// in order; the master itself is not in that list. Several frames of one chain therefore give one
// entry, and a frame for which no master is found gives none.
FrameRulesAreaBuildService::ChainMap FrameRulesAreaBuildService::getChains(const UIDList& frames)
{
	ChainMap chains;
	for (int32 f = 0; f < frames.Length(); ++f) {
		const UIDRef frame = frames.GetRef(f);
		const int32 c = getChainID(frame);
		const UIDList members = group_members(frame, false);
		UIDRef master;
		UIDList chain(frame.fDB);
		if (members.Length() > 0) {
			for (int32 m = 0; m < members.Length(); ++m) {
				const UIDRef member = members.GetRef(m);
				const int32 mc = getChainID(member);
				// Without the test against -1, all frames of the group that are in no chain would
				// match each other as if they were one.
				const bool inChain = mc >= 0 && mc == c;
				// A master without a chain ID still counts when it is the frame asked about, and
				// gives a chain with an empty list. addToChain needs this to start a new chain
				// from it.
				if (isMasterFrame(member) && (member == frame || inChain))
					master = member;
				else if (inChain)
					chain.Append(member.fUID);
			}
		} else if (isMasterFrame(frame)) {
			master = frame;
		}
		if (master)
			chains[master.fUID] = sortByOrder(chain);
	}
	return chains;
}

// Numbers by list position: 0, 10, 20 and so on. The first failed write ends the loop, and the
// frames before it keep their new numbers.
ErrorCode FrameRulesAreaBuildService::assignOrderNumbers(const UIDList& frames)
{
	for (int32 i = 0; i < frames.Length(); ++i)
		if (const ErrorCode r = setOrder(frames.GetRef(i), 10 * i); r != 0)
			return r;
	return 0;
}

// Expects the master of the chain: it is put at the head and gets 0, and the sorted frames after
// it get 10, 20 and on. The map's list leaves the master out, so passing another frame would leave
// the master without a new number.
ErrorCode FrameRulesAreaBuildService::updateChainOrder(const UIDRef& frameOfChain)
{
	const ChainMap chains = getChains(UIDList(frameOfChain));
	if (chains.empty())
		return -1;
	UIDList all(frameOfChain);
	all.Append(chains.begin()->second);
	return assignOrderNumbers(all);
}

// Appends frames to the chain that frameOfChain belongs to, as master or as a later frame. They
// must be in the master's Vomra group, because getChains looks for chain frames only there. Frames
// already in the chain are passed over and not reported in addedFrames.
ErrorCode FrameRulesAreaBuildService::addToChain(const UIDRef& frameOfChain, const UIDList& frames, UIDList* addedFrames)
{
	UIDList added(frameOfChain.fDB);
	ErrorCode result = -1;
	// Every return goes through here, so addedFrames is filled on failure too, with the frames
	// that had joined before the failing one.
	auto done = [&](ErrorCode r) {
		if (addedFrames)
			*addedFrames = added;
		return r;
	};
	if (frames.Length() == 0 || !frameOfChain)
		return done(result);
	const ChainMap chains = getChains(UIDList(frameOfChain));
	if (chains.empty())
		return done(result);
	const UIDRef master(frameOfChain.fDB, chains.begin()->first);
	const UIDList& chain = chains.begin()->second;
	int32 chainID = getChainID(master);
	const int32 group = DataPanelGroupServices::get_vomragroup(master, true);
	if (group == 0)
		return done(-1);
	// All groups are compared before the first label is written, so one frame from elsewhere
	// leaves the chain as it was.
	for (int32 i = 0; i < frames.Length(); ++i)
		if (DataPanelGroupServices::get_vomragroup(frames.GetRef(i), true) != group) {
			wlog("# Could not add frames to area build chain. All frames need to be on the same Vomra Group.\n");
			return done(-1);
		}
	// A master that has no ID yet gets one above the highest in its group: with -1, 0 and 2
	// present the new ID is 3, with only -1 it is 0. IDs need to differ only within a group, as
	// getChains never compares across groups.
	if (chainID < 0) {
		UIDList members(master.fDB);
		DataPanelGroupServices::get_vomragroup_members(group, members, false, false);
		const std::set<long> ids = getChainIDs(members);
		chainID = static_cast<int32>((ids.empty() ? -1 : *ids.rbegin()) + 1);
	}
	if (const ErrorCode r = setChainID(master, chainID); r != 0)
		return done(r);
	// New frames follow the chain's highest order number.
	int32 highest = std::max<int32>(getOrder(master), 0);
	for (int32 i = 0; i < chain.Length(); ++i)
		highest = std::max(highest, getOrder(chain.GetRef(i)));
	for (int32 i = 0; i < frames.Length(); ++i) {
		const UIDRef frame = frames.GetRef(i);
		if (chain.Contains(frame.fUID) || frame == master)
			continue;
		ErrorCode r = setChainID(frame, chainID);
		// The step follows the position in the list passed in: with 20 as the highest number, the
		// first two frames get 30 and 40. A frame passed over leaves a gap, which the renumbering
		// at the end closes.
		if (r == 0)
			r = setOrder(frame, highest + 10 * (i + 1));
		if (r != 0)
			return done(r);
		added.Append(frame.fUID);
	}
	updateChainOrder(master);
	return done(0);
}

// Takes one frame out and renumbers the rest. The master cannot be taken out, since the chain is
// found through it; that answers -1, as does a frame in no chain.
ErrorCode FrameRulesAreaBuildService::removeFromChain(const UIDRef& frame)
{
	// Must be read before the labels are cleared: without its chain ID the frame no longer leads
	// to the master, which the renumbering needs.
	const ChainMap chains = getChains(UIDList(frame));
	if (chains.empty() || chains.begin()->first == frame.fUID)
		return -1;
	if (const ErrorCode r = setChainID(frame, -1); r != 0)
		return r;
	if (const ErrorCode r = setOrder(frame, -1); r != 0)
		return r;
	return updateChainOrder(UIDRef(frame.fDB, chains.begin()->first));
}

// Swaps the order numbers of the frame and its neighbour, so only two labels change: with 10, 20,
// 30, moving the last one up makes it 20 and the middle one 30. changedNodes is set only on
// success.
ErrorCode FrameRulesAreaBuildService::moveInOrder(const UIDRef& frame, bool moveUp, UIDList* changedNodes)
{
	const ChainMap chains = getChains(UIDList(frame));
	if (chains.empty())
		return -1;
	const UIDList& list = chains.begin()->second;
	const int32 o = getOrder(frame);
	const int32 p = list.Location(frame.fUID);
	int32 other = -1;
	// An order of 0 or less is refused, such as the -1 of an unnumbered frame. The list does not
	// hold the master, so the first frame after it has no neighbour above and cannot take its
	// place.
	if (o > 0) {
		if (moveUp && p > 0)
			other = p - 1;
		else if (!moveUp && p >= 0 && p + 1 < list.Length())
			other = p + 1;
	}
	if (other < 0)
		return -1;
	const UIDRef neighbour = list.GetRef(other);
	ErrorCode r = setOrder(frame, getOrder(neighbour));
	if (r == 0)
		r = setOrder(neighbour, o);
	if (r == 0 && changedNodes) {
		*changedNodes = UIDList(frame);
		changedNodes->Append(neighbour.fUID);
	}
	return r;
}

// Finds the chain frame into which a built frame was put. Mode 0 takes the stored UID if it still
// exists in the database; any other mode searches the spread by position, which needs the frame to
// have a tag and to be on a page. A null reference means nothing was found.
UIDRef FrameRulesAreaBuildService::getPlacedInto(const UIDRef& frame, int32 mode)
{
	if (!frame)
		return UIDRef();
	if (mode == 0) {
		const int32 uid = read_number(frame, kPlacedKey);
		// Clamped because the UID is unsigned: the -1 of a missing label would otherwise turn into
		// a very large number.
		const UIDRef into(frame.fDB, UID(static_cast<uint32>(std::max<int32>(uid, 0))));
		return uid > 0 && into.ExistsInDB() ? into : UIDRef();
	}
	chierarchy* item = frame::page_item(frame);
	cpage* page = item ? item->get_page() : nullptr;
	cspread* spread = page ? page->get_spread() : nullptr;
	PMRect_ box;
	if (!spread || !item->fTag || !spread_bounds(frame, box))
		return UIDRef();
	// The repetition parent is the UID of the master that built the frame. A page frame qualifies
	// only if its chain has this master and its bounds enclose those of the built frame.
	const UID wanted(static_cast<uint32>(item->fTag->GetRepetitionParent()));
	UIDRef result;
	for (cpage* p = spread->fPages.first(); p; p = spread->fPages.next()) {
		const UIDList pageFrames = p->get_pageframes();
		for (int32 i = 0; i < pageFrames.Length(); ++i) {
			const UIDRef pf = pageFrames.GetRef(i);
			if (pf == frame)
				continue;
			const ChainMap chains = getChains(UIDList(pf));
			PMRect_ outer;
			if (!chains.empty() && chains.begin()->first == wanted && spread_bounds(pf, outer) && rect_in(box, outer)) {
				result = pf;
				break;
			}
		}
	}
	return result;
}

// Switches between rows and columns and sets the strip alignments to the defaults of the new mode,
// overwriting earlier choices. Directions, offsets and the invisible setting stay as they are.
ErrorCode FrameRulesAreaBuildService::setMode(const UIDRef& frame, AreaData::Mode mode)
{
	if (!frame || mode == AreaData::kInvalidMode)
		return -1;
	// A frame without a label reads as kRow, so setting kRow on it writes nothing. That is enough,
	// as the getters fall back to the same values for rows as are written below.
	if (IFrameRulesServiceUtils::get_area_build_mode(frame) == mode)
		return 0;
	if (mode != AreaData::kRow && mode != AreaData::kColumn)
		return -1;
	// This label has to be written before the setters run: set_area_build_mode below calls setMode
	// again, and only the mode stored here makes that inner call return at once instead of
	// recursing.
	if (const ErrorCode r = frame::set_script_tag(frame, mode == AreaData::kRow ? "kRow" : "kColumn", "kAreaFrameMode"); r != 0)
		return r;
	using U = IFrameRulesServiceUtils;
	const bool rows = mode == AreaData::kRow;
	U::set_area_build_mode(frame, mode);
	U::set_area_build_first_strip_internal_alignment(frame, rows ? AreaData::kTop : AreaData::kLeft);
	U::set_area_build_inbetween_strips_internal_alignment(frame, AreaData::kCenter);
	U::set_area_build_last_strip_internal_alignment(frame, rows ? AreaData::kBottom : AreaData::kRight);
	U::set_area_build_first_strip_alignment(frame, rows ? AreaData::kLeft : AreaData::kTop);
	U::set_area_build_inbetween_strips_alignment(frame, rows ? AreaData::kLeft : AreaData::kTop);
	U::set_area_build_last_strip_alignment(frame, rows ? AreaData::kLeft : AreaData::kTop);
	U::set_area_build_strip_distribution(frame, rows ? AreaData::kTop : AreaData::kLeft);
	return 0;
}

// ---------------------------------------------------------------- built elements

int32 FrameRulesAreaBuildService::getElementOrder(const UIDRef& frame) { return read_number(frame, kElementOrderKey); }

ErrorCode FrameRulesAreaBuildService::setElementOrder(const UIDRef& frame, int32 v)
{
	return write_number(frame, kElementOrderKey, v);
}

// Stable, so elements with equal numbers keep the order of the group; those without a number have
// -1 and come first.
void FrameRulesAreaBuildService::sortByElementOrder(std::vector<BuiltElement>& elements)
{
	std::stable_sort(elements.begin(), elements.end(),
		[](const BuiltElement& a, const BuiltElement& b) { return a.fOrderNumber < b.fOrderNumber; });
}

// Collects the frames of the master's group, sub groups included, whose repetition parent is the
// master, and joins those with the same build ID and template into one element. Members with the
// IDs X, Y, X and one template give two elements, the first with two frames.
std::vector<BuiltElement> FrameRulesAreaBuildService::getBuiltElements(const UIDRef& masterFrame)
{
	std::vector<BuiltElement> result;
	const UIDList members = group_members(masterFrame, true);
	// (first record id, template) -> elements with them, so that a member
	// finds its element without walking the others.
	std::multimap<std::pair<SInt32, int32>, size_t> index;
	for (int32 m = 0; m < members.Length(); ++m) {
		const UIDRef member = members.GetRef(m);
		if (member == masterFrame)
			continue;
		const DataLinkDataTagTextAttr* tag = tag_of(member);
		if (!tag || tag->GetRepetitionParent() != static_cast<int32>(masterFrame.fUID.uid))
			continue;
		const idtype id = tag->GetBuildByID();
		const int32 templ = tag->GetOriginalTemplate();
		const auto range = index.equal_range({id.l1, templ});
		bool joined = false;
		// The key holds only the first part of the ID, so different elements can share it; the
		// comparison of the full ID decides.
		for (auto it = range.first; it != range.second && !joined; ++it)
			if (result[it->second].fID == id) {
				result[it->second].fFrames.Append(member.fUID);
				joined = true;
			}
		if (joined)
			continue;
		index.emplace(std::make_pair(id.l1, templ), result.size());
		// The element's number is that of the first frame met. The index holds positions in
		// result, so sorting has to wait until the loop is over.
		result.emplace_back(masterFrame, id, templ, UIDList(member), getElementOrder(member));
	}
	sortByElementOrder(result);
	return result;
}

// Gives the frames of the group with the same parent, build ID and page item ID as this one.
// Unlike getBuiltElements it does not compare the template and leaves out sub groups. The result
// is empty when the frame has no tag or its parent is not a page item.
UIDList FrameRulesAreaBuildService::getElementMembers(const UIDRef& frameOfElement)
{
	UIDList result(frameOfElement.fDB);
	const DataLinkDataTagTextAttr* tag = tag_of(frameOfElement);
	if (!tag)
		return result;
	const int32 parent = tag->GetRepetitionParent();
	if (parent <= 0 || !frame::page_item(UIDRef(frameOfElement.fDB, UID(static_cast<uint32>(parent)))))
		return result;
	const int32 group = DataPanelGroupServices::get_vomragroup(UIDList(frameOfElement), true);
	if (group < 0)
		return result;
	UIDList members(frameOfElement.fDB);
	if (DataPanelGroupServices::get_vomragroup_members(group, members, false, false) != 0 || members.Length() == 0)
		return result;
	const idtype id = tag->GetBuildByID();
	const int32 item = tag->fPageitemID;
	for (int32 m = 0; m < members.Length(); ++m) {
		const DataLinkDataTagTextAttr* t = tag_of(members.GetRef(m));
		if (t && t->GetRepetitionParent() == parent && t->GetBuildByID() == id && t->fPageitemID == item)
			result.Append(members.GetRef(m).fUID);
	}
	return result;
}

// Stops at the first failure. An empty list answers -1, since no write has replaced the starting
// value.
ErrorCode FrameRulesAreaBuildService::clearElementOrder(const UIDList& frames)
{
	ErrorCode r = -1;
	for (int32 i = 0; i < frames.Length(); ++i)
		if ((r = setElementOrder(frames.GetRef(i), -1)) != 0)
			break;
	return r;
}

// Moves an element behind the others of its master by giving all its frames the highest number
// plus 10: with 30 as the highest they get 40, with no numbers at all 10. The element's own number
// counts too, so a second call takes it from 40 to 50.
ErrorCode FrameRulesAreaBuildService::assignNextElementOrder(const UIDRef& frameOfElement)
{
	const DataLinkDataTagTextAttr* tag = tag_of(frameOfElement);
	if (!tag)
		return -1;
	// A tag without a parent leads to UID 0 here; getElementMembers then finds nothing and the
	// call ends with -1.
	const UIDRef master(frameOfElement.fDB, UID(static_cast<uint32>(std::max<int32>(tag->GetRepetitionParent(), 0))));
	int32 base = 0;
	// Asks every frame, because the fOrderNumber of an element holds just the number of its first
	// frame.
	for (const BuiltElement& e : getBuiltElements(master))
		for (int32 i = 0; i < e.fFrames.Length(); ++i)
			base = std::max(base, getElementOrder(e.fFrames.GetRef(i)));
	const UIDList frames = getElementMembers(frameOfElement);
	if (frames.Length() == 0)
		return -1;
	ErrorCode r = 0;
	for (int32 i = 0; i < frames.Length() && r == 0; ++i)
		r = setElementOrder(frames.GetRef(i), base + 10);
	return r;
}

// ---------------------------------------------------------------- settings

namespace {

// Indexed by the AreaData::Alignment values, so the words must stand in the order of that enum.
// They are also the stored form: changing one makes existing labels read as the fallback.
const char* const kAlignmentWords[] = {"", "kTop", "kBottom", "kLeft", "kRight", "kCenter", "kJustify"};

ErrorCode set_word(const UIDRef& frame, const char* key, const cstring& word) { return frame::set_script_tag(frame, word, key); }

// The mode only picks the fallback; a stored word wins in either mode. With no label,
// kAreaStripFirstAlignment reads as kLeft in rows and as kTop in columns.
AreaData::Alignment get_alignment(const UIDRef& frame, const char* key, AreaData::Alignment inRows,
	AreaData::Alignment inColumns)
{
	const cstring v = frame::get_script_tag(frame, key);
	const bool columns = IFrameRulesServiceUtils::get_area_build_mode(frame) == AreaData::kColumn;
	return IFrameRulesServiceUtils::string_to_area_build_alignment(v, columns ? inColumns : inRows);
}

double get_offset(const UIDRef& frame, const char* key)
{
	const cstring v = frame::get_script_tag(frame, key);
	return v.empty() ? 0.0 : static_cast<double>(v);
}

}  // namespace

// Anything but the exact word "kColumn" reads as kRow, the empty text of a missing label included,
// so kInvalidMode is never given back.
AreaData::Mode IFrameRulesServiceUtils::string_to_area_build_mode(const cstring& s)
{
	return s == "kColumn" ? AreaData::kColumn : AreaData::kRow;
}

cstring IFrameRulesServiceUtils::area_build_mode_to_string(AreaData::Mode m)
{
	return m == AreaData::kColumn ? "kColumn" : "kRow";
}

AreaData::HDirection IFrameRulesServiceUtils::string_to_area_hdirection(const cstring& s)
{
	return s == "kRightToLeft" ? AreaData::kRightToLeft : AreaData::kLeftToRight;
}

cstring IFrameRulesServiceUtils::area_build_hdirection_to_string(AreaData::HDirection d)
{
	return d == AreaData::kRightToLeft ? "kRightToLeft" : "kLeftToRight";
}

AreaData::VDirection IFrameRulesServiceUtils::string_to_area_vdirection(const cstring& s)
{
	return s == "kBottomToTop" ? AreaData::kBottomToTop : AreaData::kTopToBottom;
}

cstring IFrameRulesServiceUtils::area_build_vdirection_to_string(AreaData::VDirection d)
{
	return d == AreaData::kBottomToTop ? "kBottomToTop" : "kTopToBottom";
}

// The fallback covers unknown words and also the empty text of a label never written, which is how
// the getters get their defaults.
AreaData::Alignment IFrameRulesServiceUtils::string_to_area_build_alignment(const cstring& s, AreaData::Alignment fallback)
{
	for (int32 a = AreaData::kTop; a <= AreaData::kJustify; ++a)
		if (s == kAlignmentWords[a])
			return static_cast<AreaData::Alignment>(a);
	return fallback;
}

cstring IFrameRulesServiceUtils::area_build_alignment_to_string(AreaData::Alignment a)
{
	// Values outside kBottom to kJustify, kTop among them, are written as "kTop"; the range test
	// also keeps the table index in bounds.
	return a >= AreaData::kBottom && a <= AreaData::kJustify ? kAlignmentWords[a] : "kTop";
}

// More than a label write: through setMode a change of mode also resets the strip alignments, so
// set the mode first and individual alignments after it.
ErrorCode IFrameRulesServiceUtils::set_area_build_mode(const UIDRef& frame, AreaData::Mode m)
{
	return FrameRulesAreaBuildService::setMode(frame, m);
}

ErrorCode IFrameRulesServiceUtils::set_area_build_hdirection(const UIDRef& frame, AreaData::HDirection d)
{
	return set_word(frame, "kAreaHDirection", area_build_hdirection_to_string(d));
}

ErrorCode IFrameRulesServiceUtils::set_area_build_vdirection(const UIDRef& frame, AreaData::VDirection d)
{
	return set_word(frame, "kAreaVDirection", area_build_vdirection_to_string(d));
}

// Makes a setter and getter that share one key, so the two cannot drift apart. The defaults are
// passed as bare enum names, which the macro qualifies with AreaData.
#define VOMRA_AREA_ALIGNMENT(setter, getter, key, inRows, inColumns)                          \
	ErrorCode IFrameRulesServiceUtils::setter(const UIDRef& frame, AreaData::Alignment a)     \
	{                                                                                         \
		return set_word(frame, key, area_build_alignment_to_string(a));                       \
	}                                                                                         \
	AreaData::Alignment IFrameRulesServiceUtils::getter(const UIDRef& frame)                  \
	{                                                                                         \
		return get_alignment(frame, key, AreaData::inRows, AreaData::inColumns);              \
	}

// The two defaults in each line, for rows and then columns, equal what setMode writes for that
// mode. Change both places together, or unlabelled frames will differ from those whose mode was
// set.
VOMRA_AREA_ALIGNMENT(set_area_build_first_strip_internal_alignment, get_area_build_first_strip_internal_alignment,
	"kAreaStripFirstInternalAlignment", kTop, kLeft)
VOMRA_AREA_ALIGNMENT(set_area_build_last_strip_internal_alignment, get_area_build_last_strip_internal_alignment,
	"kAreaStripLastInternalAlignment", kBottom, kRight)
VOMRA_AREA_ALIGNMENT(set_area_build_first_strip_alignment, get_area_build_first_strip_alignment,
	"kAreaStripFirstAlignment", kLeft, kTop)
VOMRA_AREA_ALIGNMENT(set_area_build_inbetween_strips_alignment, get_area_build_inbetween_strips_alignment,
	"kAreaStripBetweenAlignment", kLeft, kTop)
VOMRA_AREA_ALIGNMENT(set_area_build_last_strip_alignment, get_area_build_last_strip_alignment,
	"kAreaStripLastAlignment", kLeft, kTop)
VOMRA_AREA_ALIGNMENT(set_area_build_strip_distribution, get_area_build_strip_distribution, "kAreaStripDistribution",
	kTop, kLeft)
#undef VOMRA_AREA_ALIGNMENT

// The in-between internal alignment does not depend on the mode.
ErrorCode IFrameRulesServiceUtils::set_area_build_inbetween_strips_internal_alignment(const UIDRef& frame,
	AreaData::Alignment a)
{
	return set_word(frame, "kAreaStripBetweenInternalAlignment", area_build_alignment_to_string(a));
}

AreaData::Alignment IFrameRulesServiceUtils::get_area_build_inbetween_strips_internal_alignment(const UIDRef& frame)
{
	return string_to_area_build_alignment(frame::get_script_tag(frame, "kAreaStripBetweenInternalAlignment"),
		AreaData::kCenter);
}

// Stored with two decimals, so a value may read back rounded: 1.239 is kept as "1.24".
ErrorCode IFrameRulesServiceUtils::set_area_build_x_offset(const UIDRef& frame, double v)
{
	return set_word(frame, "kAreaXOffset", cstring(nullptr, "%.2f", v));
}

ErrorCode IFrameRulesServiceUtils::set_area_build_y_offset(const UIDRef& frame, double v)
{
	return set_word(frame, "kAreaYOffset", cstring(nullptr, "%.2f", v));
}

ErrorCode IFrameRulesServiceUtils::set_area_build_make_frame_invisible(const UIDRef& frame, bool v)
{
	return set_word(frame, "kAreaMakeFrameInvisible", v ? "1" : "0");
}

AreaData::Mode IFrameRulesServiceUtils::get_area_build_mode(const UIDRef& frame)
{
	return string_to_area_build_mode(frame::get_script_tag(frame, "kAreaFrameMode"));
}

AreaData::HDirection IFrameRulesServiceUtils::get_area_build_hdirection(const UIDRef& frame)
{
	return string_to_area_hdirection(frame::get_script_tag(frame, "kAreaHDirection"));
}

AreaData::VDirection IFrameRulesServiceUtils::get_area_build_vdirection(const UIDRef& frame)
{
	return string_to_area_vdirection(frame::get_script_tag(frame, "kAreaVDirection"));
}

double IFrameRulesServiceUtils::get_area_build_x_offset(const UIDRef& frame) { return get_offset(frame, "kAreaXOffset"); }
double IFrameRulesServiceUtils::get_area_build_y_offset(const UIDRef& frame) { return get_offset(frame, "kAreaYOffset"); }

bool IFrameRulesServiceUtils::get_area_build_make_frame_invisible(const UIDRef& frame)
{
	const cstring v = frame::get_script_tag(frame, "kAreaMakeFrameInvisible");
	// Any text other than "0" counts as true, not just the "1" the setter writes; a missing label
	// is false.
	return !v.empty() && v != "0";
}

// ---------------------------------------------------------------- forwarders

bool IFrameRulesServiceUtils::is_area_build_layout_masterframe(const UIDRef& frame)
{
	return FrameRulesAreaBuildService::isMasterFrame(frame);
}

FrameRulesAreaBuildService::ChainMap IFrameRulesServiceUtils::get_area_build_layout_frames(const UIDList& frames)
{
	return FrameRulesAreaBuildService::getChains(frames);
}

std::vector<BuiltElement> IFrameRulesServiceUtils::get_repeating_elements_built_by(const UIDRef& frame)
{
	return FrameRulesAreaBuildService::getBuiltElements(frame);
}

// Also answers 0 when the frame was in the chain already, because addToChain passes over it
// without an error.
ErrorCode IFrameRulesServiceUtils::add_to_area_build_chain(const UIDRef& frameOfExistingChain, const UIDRef& frame)
{
	return FrameRulesAreaBuildService::addToChain(frameOfExistingChain, UIDList(frame), nullptr);
}

ErrorCode IFrameRulesServiceUtils::remove_from_area_build_chain(const UIDRef& frame)
{
	return FrameRulesAreaBuildService::removeFromChain(frame);
}

int32 IFrameRulesServiceUtils::get_area_build_order(const UIDRef& frame) { return FrameRulesAreaBuildService::getOrder(frame); }

ErrorCode IFrameRulesServiceUtils::move_in_area_build_order(const UIDRef& frame, bool moveUp)
{
	return FrameRulesAreaBuildService::moveInOrder(frame, moveUp, nullptr);
}

ErrorCode IFrameRulesServiceUtils::clear_area_build_element_order(const UIDList& frames)
{
	return FrameRulesAreaBuildService::clearElementOrder(frames);
}

ErrorCode IFrameRulesServiceUtils::assign_next_area_build_element_order(const UIDRef& frame)
{
	return FrameRulesAreaBuildService::assignNextElementOrder(frame);
}

int32 IFrameRulesServiceUtils::get_area_build_chain_id(const UIDRef& frame)
{
	return FrameRulesAreaBuildService::getChainID(frame);
}

UIDRef IFrameRulesServiceUtils::get_area_build_placed_into(const UIDRef& frame, int32 mode)
{
	return FrameRulesAreaBuildService::getPlacedInto(frame, mode);
}
