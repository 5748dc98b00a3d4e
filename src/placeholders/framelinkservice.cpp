#include "placeholders/framelinkservice.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "base/datetime.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "items/layertest.h"
#include "items/placeholdertag.h"
#include "sdk/calert.h"
#include "sdk/uidlookup.h"

namespace {

// A placeholder and a record: an id number or a string id (an id read from a
// tag compares by more numbers than a default one, so "!= idtype()" does not
// tell an empty record).
bool has_record(const DataLinkDataTagTextAttr* t)
{
	if (!t || t->GetPlaceholderID() < 1)
		return false;
	const idtype id = t->GetID();
	return id.l1 != 0 || id.l2 != 0 || id.l3 != 0 || !id.s1.empty();
}

// Appends ref's frames to out (through seen, the lookup of out), each once.
void expand(const UIDRef& ref, bool taggedOnly, bool includeGroups, UIDList& out, uid_lookup& seen)
{
	if (!ref)
		return;
	auto* item = interface_cast<chierarchy>(ref.get_data());
	const bool appendable = !taggedOnly || has_record(item ? item->fTag.find() : nullptr);
	if (!item)
		return;
	const UIDList children = item->GetChildren();
	if (appendable && (children.size() == 0 || includeGroups))
		seen.add(ref.fUID);
	const size_t mark = out.fUIDs.size();
	for (int32 i = 0; i < children.size(); ++i)
		expand(children.GetRef(i), taggedOnly, includeGroups, out, seen);
	if (out.fUIDs.size() - mark > 1) {
		UIDList below(out.fDB);
		below.fUIDs.assign(out.fUIDs.begin() + static_cast<long>(mark), out.fUIDs.end());
		out.fUIDs.resize(mark);
		IFrameLinkServiceUtils::sortframes(below);
		out.fUIDs.insert(out.fUIDs.end(), below.fUIDs.begin(), below.fUIDs.end());
	}
}

}  // namespace

DataLinkDataTagTextAttr* IFrameLinkServiceUtils::tag_of(const UIDRef& frame)
{
	auto* item = frame ? interface_cast<chierarchy>(frame.get_data()) : nullptr;
	return item ? item->fTag.get() : nullptr;
}

DataLinkDataTagTextAttr* IFrameLinkServiceUtils::find_tag(const UIDRef& frame)
{
	auto* item = frame ? interface_cast<chierarchy>(frame.get_data()) : nullptr;
	return item ? item->fTag.find() : nullptr;
}

bool IFrameLinkServiceUtils::check_layer(const UIDRef& pageItemRef, int32 layerIndex)
{
	return item_on_layer(pageItemRef, layerIndex);
}

UIDList* IFrameLinkServiceUtils::get_all_frames(bool onlyTaggedFrames, bool add_subs, const UIDRef& idocRef,
	int32 layerIndex, bool16)
{
	cdocument* doc = idocRef.fDB ? idocRef.fDB->get_document() : GetFrontDocument();
	if (!doc)
		return nullptr;
	auto out = std::make_unique<UIDList>(&doc->fDB);
	for (int32 p = 0; p < doc->count_pages(); ++p) {
		cpage* page = doc->get_page(static_cast<uint32>(p));
		if (!page)
			break;
		const UIDList items = page->get_pageframes();
		for (int32 i = 0; i < items.size(); ++i) {
			const UIDRef item = items.GetRef(i);
			if (!check_layer(item, layerIndex))
				continue;
			if (!add_subs) {
				out->push_back(item.fUID);
				continue;
			}
			UIDList one(item);
			std::unique_ptr<UIDList> subs(get_sub_frames(&one, onlyTaggedFrames, false));
			if (subs)
				out->fUIDs.insert(out->fUIDs.end(), subs->fUIDs.begin(), subs->fUIDs.end());
		}
	}
	if (onlyTaggedFrames)
		clean_frames(*out);
	return out->size() ? out.release() : nullptr;
}

UIDList IFrameLinkServiceUtils::sub_frames_of(const UIDList& frames)
{
	UIDList* subs = get_sub_frames(&frames, false, false);
	UIDList result(frames.fDB);
	if (subs) {
		// The found list's entries are taken over (of the same database).
		result.fUIDs = std::move(subs->fUIDs);
		delete subs;
	}
	return result;
}

UIDList* IFrameLinkServiceUtils::get_sub_frames(const UIDList* li, bool taggedOnly, bool includeGroups)
{
	if (!li || li->size() == 0)
		return nullptr;
	auto out = std::make_unique<UIDList>(li->fDB);
	// Most lists name frames without members, each its own one sub frame:
	// room for as many at once, not grown at every second one.
	out->fUIDs.reserve(static_cast<size_t>(li->size()));
	uid_lookup seen(*out);
	for (int32 i = 0; i < li->size(); ++i)
		expand(li->GetRef(i), taggedOnly, includeGroups, *out, seen);
	return out->size() ? out.release() : nullptr;
}

void IFrameLinkServiceUtils::clean_frames(UIDList& frames)
{
	for (int32 i = frames.size() - 1; i >= 0; --i) {
		const DataLinkDataTagTextAttr* t = tag_of(frames.GetRef(i));
		if (t && t->GetPlaceholderID() == 0)
			frames.fUIDs.erase(frames.fUIDs.begin() + i);
	}
}

ErrorCode IFrameLinkServiceUtils::sortframes(UIDList& frames)
{
	if (frames.size() < 2)
		return 0;
	// A stable sort: untagged frames compare as equal to every frame.
	const size_t n = frames.fUIDs.size();
	std::vector<std::pair<int32, bool>> keys;
	keys.reserve(n);
	std::vector<size_t> order(n);
	for (size_t i = 0; i < n; ++i) {
		order[i] = i;
		const DataLinkDataTagTextAttr* t = tag_of(frames.GetRef(static_cast<int32>(i)));
		keys.emplace_back(t ? t->GetSequenceNr() : 0, t != nullptr);
	}
	const auto before = [&](size_t a, size_t b) {
		return keys[a].second && keys[b].second && keys[a].first < keys[b].first;
	};
	// Two frames (most lists sorted) swap on the one comparison the sort
	// makes of them, in place.
	if (n == 2) {
		if (before(1, 0))
			std::swap(frames.fUIDs[0], frames.fUIDs[1]);
		return 0;
	}
	std::stable_sort(order.begin(), order.end(), before);
	std::vector<int32> sorted;
	sorted.reserve(n);
	for (size_t i : order)
		sorted.push_back(frames.fUIDs[i]);
	frames.fUIDs = sorted;
	return 0;
}

ErrorCode IFrameLinkServiceUtils::store(UIDList*)
{
	static bool st_storeCalled = false;
	if (!st_storeCalled) {
		st_storeCalled = true;
		CAlert::ErrorAlert("IFrameLinkServiceUtils::store not implemented now in vomra_pdf");
	}
	return 0;
}

ErrorCode IFrameLinkServiceUtils::get_tag_value(const UIDRef& frame, int32 slot, long& value, cstring& svalue,
	bool placeholderedOnly)
{
	value = 0;
	svalue = cstring();
	auto* item = frame ? interface_cast<chierarchy>(frame.get_data()) : nullptr;
	if (!item)
		return -1;
	// An item without a tag answers the values of a new one, read from one
	// tag shared by all such items and never written.
	static const DataLinkDataTagTextAttr* const kNewTag = new DataLinkDataTagTextAttr(nullptr);
	const DataLinkDataTagTextAttr* t = item->fTag.find();
	if (!t)
		t = kNewTag;
	if (placeholderedOnly && t->GetPlaceholderID() == 0)
		return -1;
	t->GetValue(slot, value, svalue);
	return 0;
}

ErrorCode IFrameLinkServiceUtils::change_tags(int32 classid, int slot, long value, const cstring& svalue,
	UIDList* iframes)
{
	return change_tags(classid, {{slot, value, &svalue}}, iframes);
}

ErrorCode IFrameLinkServiceUtils::change_tags(int32 classid, std::initializer_list<slot_change> changes,
	UIDList* iframes)
{
	if (!iframes) {
		CAlert::ErrorAlert("IFrameLinkServiceUtils::change_tags called with empty frames list not supported!");
		return -1;
	}
	std::unique_ptr<UIDList> frames(get_sub_frames(iframes, false, false));
	if (!frames)
		return -1;
	change_listed_tags(classid, changes, *frames);
	return 0;
}

void IFrameLinkServiceUtils::change_listed_tags(int32 classid, std::initializer_list<slot_change> changes,
	const UIDList& frames)
{
	// A slot write changes no frame's place in the hierarchy: the next write
	// meets the same frames.
	for (const slot_change& c : changes)
		for (int32 i = frames.size() - 1; i >= 0; --i) {
			DataLinkDataTagTextAttr* t = tag_of(frames.GetRef(i));
			if (t && (classid == 0 || t->GetClassID() == classid))
				t->ChangeValue(c.slot, c.value, *c.svalue, PMRect_(0, 0, 0, 0));
		}
}

ErrorCode IFrameLinkServiceUtils::set_recordID(const idtype& id, int32 classid, UIDList* iframes, UIDList*,
	bool16 canChangeStatics)
{
	if (!iframes) {
		CAlert::ErrorAlert("IFrameLinkServiceUtils::set_recordID called with empty frames list not supported!");
		return -1;
	}
	std::unique_ptr<UIDList> frames(get_sub_frames(iframes, false, false));
	if (!frames)
		return 0;
	for (int32 i = frames->size() - 1; i >= 0; --i) {
		// A new tag has class 0: an item without a tag gets one only when
		// every class is asked for.
		DataLinkDataTagTextAttr* t = classid != 0 ? find_tag(frames->GetRef(i)) : tag_of(frames->GetRef(i));
		if (!t || (classid != 0 && t->GetClassID() != classid))
			continue;
		if (!canChangeStatics && t->GetStaticLink() == 1)
			continue;
		t->SetID(id);
	}
	return 0;
}

ErrorCode IFrameLinkServiceUtils::set_created(UIDList* frames)
{
	std::unique_ptr<UIDList> list(get_subframes(frames, true, false));
	if (!list)
		return 0;
	for (int32 i = 0; i < list->size(); ++i) {
		DataLinkDataTagTextAttr* t = tag_of(list->GetRef(i));
		if (!t)
			continue;
		t->SetCreated(datetime::now(shortDateTime));
		t->SetModified(datetime(1, 1, 1998, 0, 0, 0, true, shortDateTime));
		t->SetGroupID(0, false);
	}
	return 0;
}

ErrorCode IFrameLinkServiceUtils::collect(int32 classid, IDesignate::State, idlist* recordIDs, UIDList* inFrames)
{
	if (!recordIDs)
		return 0;
	std::unique_ptr<UIDList> frames(get_sub_frames(inFrames, true, false));
	if (!frames)
		return 0;
	for (int32 i = frames->size() - 1; i >= 0; --i) {
		DataLinkDataTagTextAttr* t = tag_of(frames->GetRef(i));
		if (t && (classid == 0 || t->GetClassID() == classid))
			*recordIDs += t->GetID();
	}
	return 0;
}
