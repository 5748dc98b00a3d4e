// Layers: lookup by name and index, names, renames, the order of the
// document's layer list, adding, merging and copying layers.

#include <algorithm>
#include <string>
#include <vector>

#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "facades/itemref.h"

namespace layer {

const char* const kLayerCopyScriptTag = "VOMRA_LayerCopy_Old_UID";

namespace {

constexpr ErrorCode kTooManyLayers = 1210;
constexpr ErrorCode kDuplicateLayerName = 1211;

cdocument* doc_of_ref(const UIDRef& docRef) { return document::front(&docRef); }

cdocument* doc_of_layer(const UIDRef& layerRef)
{
	return layerRef.fDB ? layerRef.fDB->get_document() : nullptr;
}

clayer* layer_of(const UIDRef& layerRef)
{
	cdocument* doc = doc_of_layer(layerRef);
	return doc && layerRef.fUID.uid != 0 ? doc->find_layer(layerRef.fUID, nullptr) : nullptr;
}

bool taken(cdocument* doc, const cstring& name)
{
	return doc->find_layer(name, false).uid != 0;
}

// The direct rename: -1 when the layer is not in the list or a layer
// (itself included) already carries the name.
ErrorCode rename_direct(cdocument* doc, UID layerUID, const cstring& newName)
{
	if (!doc->find_layer(layerUID, nullptr) || newName.empty() || taken(doc, newName))
		return -1;
	return doc->rename_layer(layerUID, newName);
}

}  // namespace

int32 count(const UIDRef& docRef)
{
	cdocument* doc = doc_of_ref(docRef);
	return doc ? doc->count_layer() : 0;
}

UIDRef find(const UIDRef& docRef, const cstring& name)
{
	cdocument* doc = doc_of_ref(docRef);
	if (!doc)
		return UIDRef();
	return UIDRef(&doc->fDB, doc->find_layer(name, false));
}

UIDRef find(const UIDRef& docRef, long index)
{
	cdocument* doc = doc_of_ref(docRef);
	if (!doc || doc->count_layer() == 0)
		return UIDRef();
	const int32 n = doc->count_layer();
	if (index < 0 || index >= n)
		index = n - 1;
	return UIDRef(&doc->fDB, doc->get_nth_layer(static_cast<int32>(index)));
}

int32 index(const UIDRef& docRef, const UIDRef& layerRef)
{
	cdocument* doc = doc_of_ref(docRef);
	if (!doc)
		return kNoLayer;
	if (!layerRef)
		return -1;
	int32 at = -1;
	doc->find_layer(layerRef.fUID, &at);
	return at;
}

int32 index(const UIDRef& docRef, const cstring& name)
{
	if (name == "--visible--")
		return kVisibleLayersOnly;
	if (name == "--active--")
		return kActiveLayerOnly;
	// Without a document there is no layer: -3 (never a code a caller could
	// read as an index).
	if (!doc_of_ref(docRef))
		return kNoLayer;
	const int32 at = index(docRef, find(docRef, name));
	return at >= 0 ? at : kNoLayer;
}

cstring name(const UIDRef& layerRef)
{
	clayer* l = layer_of(layerRef);
	return l ? l->GetName() : cstring();
}

cstring selected_name(const UIDRef& docRef)
{
	cdocument* doc = doc_of_ref(docRef);
	return doc ? name(UIDRef(&doc->fDB, doc->fFrontLayer)) : cstring();
}

UIDRef get_uid(const UIDRef& frame)
{
	chierarchy* item = item_of(frame);
	return item ? UIDRef(frame.fDB, item->fLayerUID) : UIDRef();
}

cstring default_name(const UIDRef& docRef, const cstring& prefix)
{
	cdocument* doc = doc_of_ref(docRef);
	if (!doc)
		return cstring();
	const std::string base = prefix.empty() ? std::string("Layer ") : std::string(prefix) + " ";
	for (int n = 1; n <= 9998; ++n) {
		const cstring candidate(base + std::to_string(n));
		if (!taken(doc, candidate))
			return candidate;
	}
	return cstring();
}

ErrorCode rename(const UIDRef& layerRef, const cstring& newName)
{
	cdocument* doc = doc_of_layer(layerRef);
	if (!doc || !layerRef)
		return rowcodes::kNoFrontDocument;
	cstring n = newName;
	if (!n.empty() && taken(doc, n))
		return kDuplicateLayerName;
	if (n.empty())
		n = default_name(layerRef, "");
	if (n.empty())
		return kTooManyLayers;
	return rename_direct(doc, layerRef.fUID, n);
}

ErrorCode rename_all(const UIDRef& docRef, const cstring& prefix)
{
	cdocument* doc = doc_of_ref(docRef);
	if (!doc)
		return rowcodes::kNoFrontDocument;
	const int32 n = doc->count_layer();
	std::vector<UID> uids;
	std::vector<cstring> old;
	for (int32 k = 0; k < n; ++k) {
		uids.push_back(doc->get_nth_layer(k));
		old.push_back(name(UIDRef(&doc->fDB, uids.back())));
	}
	// Puts every old name back (through temporary names, so no two layers
	// ever share one).
	auto restore = [&] {
		for (int32 k = 0; k < n; ++k)
			rename_direct(doc, uids[size_t(k)], cstring("lskdjfh_23_djhr_udef " + std::to_string(k + 1) + "_r"));
		for (int32 k = 0; k < n; ++k)
			if (clayer* l = doc->find_layer(uids[size_t(k)], nullptr))
				l->fName = old[size_t(k)];
	};
	for (int32 k = 0; k < n; ++k) {
		if (rename_direct(doc, uids[size_t(k)], cstring("lskdjfh_23_djhr_udef " + std::to_string(k + 1))) != 0) {
			restore();
			return -1;
		}
	}
	std::string base = prefix;
	if (base.empty()) {
		const std::string d = default_name(docRef, "");
		if (d.empty()) {
			restore();
			return kTooManyLayers;
		}
		const size_t blank = d.rfind(' ');
		base = blank != std::string::npos && blank != 0 ? d.substr(0, blank) : d;
	}
	for (int32 k = 0; k < n; ++k) {
		const ErrorCode r = rename(UIDRef(&doc->fDB, uids[size_t(k)]), cstring(base + " " + std::to_string(k + 1)));
		if (r != 0) {
			restore();
			return r;
		}
	}
	return 0;
}

ErrorCode move(const UIDRef& mv, const UIDRef& before)
{
	cdocument* doc = doc_of_layer(mv);
	if (!doc || !mv)
		return rowcodes::kCannotFindLayer;
	return doc->move_layer(mv.fUID, before.fUID);
}

ErrorCode sort(const UIDRef& docRef)
{
	cdocument* doc = doc_of_ref(docRef);
	if (!doc)
		return rowcodes::kNoFrontDocument;
	const int32 n = doc->count_layer();
	if (n < 3)
		return 0;
	// The layers between the first and the last, by their full names (a
	// stable sort: layers of equal names keep their order).
	std::vector<UID> middle;
	for (int32 k = 0; k < n - 1; ++k)
		middle.push_back(doc->get_nth_layer(k));
	std::stable_sort(middle.begin(), middle.end(), [&](UID a, UID b) {
		return static_cast<const std::string&>(name(UIDRef(&doc->fDB, a))) <
			static_cast<const std::string&>(name(UIDRef(&doc->fDB, b)));
	});
	const UID first = doc->get_nth_layer(0);
	for (size_t k = middle.size(); k-- > 0;)
		if (middle[k] != first)
			doc->move_layer(middle[k], first);
	return 0;
}

ErrorCode select(const UIDRef& layerRef)
{
	cdocument* doc = doc_of_layer(layerRef);
	if (!doc)
		return rowcodes::kNoFrontDocument;
	if (!layer_of(layerRef))
		return 1201;
	doc->fFrontLayer = layerRef.fUID;
	return 0;
}

ErrorCode expendable(const UIDRef& layerRef, bool) { return layerRef ? 0 : rowcodes::kCannotFindLayer; }

namespace {
// The member of each state flag.
bool16 clayer::* const kFlagMembers[] = {&clayer::fVisible, &clayer::fLocked, &clayer::fPrintable};
}  // namespace

bool get_flag(const UIDRef& layerRef, state_flag flag)
{
	clayer* l = layer_of(layerRef);
	return l ? l->*kFlagMembers[flag] != 0 : flag == kVisible;
}

ErrorCode set_flag(const UIDRef& layerRef, state_flag flag, bool on)
{
	if (!layerRef)
		return rowcodes::kCannotFindLayer;
	clayer* l = layer_of(layerRef);
	if (!l)
		return flag == kPrintable ? rowcodes::kCannotFindLayer : -1;
	l->*kFlagMembers[flag] = on;
	return 0;
}

ErrorCode remove(const UIDRef& layerRef)
{
	cdocument* doc = doc_of_layer(layerRef);
	if (!doc || !layerRef)
		return rowcodes::kCannotFindLayer;
	return doc->remove_layer(layerRef.fUID);
}

cstring item_layer_name(const UIDRef& frame)
{
	if (!frame)
		return cstring();
	const UIDRef root(frame.fDB, frame.fDB->GetRootUID());
	const int32 at = frame.fDB->get_document() ? index(root, get_uid(frame)) : kNoLayer;
	return name(find(root, static_cast<long>(at < 0 ? kNoLayer : at)));
}

int32 item_layer_index(const UIDRef& frame)
{
	if (!frame)
		return kNoLayer;
	const UIDRef l = get_uid(frame);
	if (!l)
		return kNoLayer;
	const int32 at = index(UIDRef(frame.fDB, frame.fDB->GetRootUID()), l);
	return at >= 0 ? at : kNoLayer;
}

ErrorCode rename_prefixed(const UIDRef& old, const cstring& prefix)
{
	cdocument* doc = doc_of_layer(old);
	if (!doc || !old)
		return rowcodes::kNoFrontDocument;
	const cstring n = default_name(UIDRef(old.fDB, old.fDB->GetRootUID()), prefix);
	if (n.empty())
		return kTooManyLayers;
	return rename_direct(doc, old.fUID, n);
}

ErrorCode add_plain(const UIDRef& docRef, const cstring& testedName, const UIDRef& before, bool doSelect)
{
	cdocument* doc = doc_of_ref(docRef);
	if (!doc)
		return rowcodes::kNoFrontDocument;
	// A before layer of another document counts as none.
	const UIDRef b = doc_of_layer(before) == doc && layer_of(before) ? before : UIDRef();
	if (const ErrorCode r = doc->add_layer(testedName, b); r != 0)
		return r;
	const UIDRef added = UIDRef(&doc->fDB, doc->find_layer(testedName, false));
	if (b)
		doc->move_layer(added.fUID, b.fUID);
	return doSelect ? select(added) : 0;
}

ErrorCode add(const UIDRef& docRef, const cstring& layerName, const UIDRef& before, bool doSelect)
{
	cdocument* doc = doc_of_ref(docRef);
	if (!doc)
		return rowcodes::kNoFrontDocument;
	if (!layerName.empty() && taken(doc, layerName))
		return doSelect ? select(find(docRef, layerName)) : 0;
	const cstring n = layerName.empty() ? default_name(docRef, "") : layerName;
	if (n.empty())
		return kTooManyLayers;
	return add_plain(docRef, n, before, doSelect);
}

ErrorCode add_prefixed(const UIDRef& docRef, const cstring& prefix, const UIDRef& before, bool doSelect)
{
	if (!doc_of_ref(docRef))
		return rowcodes::kNoFrontDocument;
	const cstring n = default_name(docRef, prefix);
	if (n.empty())
		return kTooManyLayers;
	return add_plain(docRef, n, before, doSelect);
}

ErrorCode add_at(const cstring& name, int64_t pos, bool doSelect)
{
	cdocument* doc = GetFrontDocument();
	if (!doc)
		return -50;
	const int32 n = doc->count_layer();
	const cstring layerName = name.empty() ? cstring("Layer " + std::to_string(n + 1)) : name;
	if (taken(doc, layerName))
		return 0;
	auto* l = new clayer(UIDRef(&doc->fDB, doc->fDB.get_next_uid()), layerName, true, true, false, true,
		n >= 2 ? n - 1 : 1);
	doc->add_layer(l, pos < 0 || pos >= n ? static_cast<int32>(kNoPosition) : static_cast<int32>(pos));
	return doSelect ? select(UIDRef(&doc->fDB, l->fUIDRef.fUID)) : 0;
}

namespace {

// The page items lying directly on the document's pages on layer from.
std::vector<chierarchy*> items_on(cdocument* doc, UID from)
{
	std::vector<chierarchy*> found;
	for (int32 i = 0; i < doc->count_pages(); ++i) {
		cpage* p = doc->get_page(static_cast<uint32>(i));
		if (!p)
			continue;
		clist_iterator<chierarchy> it(p->get_children_list());
		for (chierarchy* c = it.first(); c; c = it.next())
			if (c->fLayerUID == from)
				found.push_back(c);
	}
	return found;
}

// Both layers of one document, distinct and listed; null otherwise.
cdocument* layer_pair(const UIDRef& from, const UIDRef& to)
{
	cdocument* doc = doc_of_layer(from);
	if (!doc || doc_of_layer(to) != doc || from.fUID == to.fUID || !layer_of(from) || !layer_of(to))
		return nullptr;
	return doc;
}

}  // namespace

ErrorCode merge(const UIDRef& from, const UIDRef& to, bool)
{
	if (!from || !to)
		return rowcodes::kCannotFindLayer;
	// A layer merged into itself would go with all its items: refused.
	cdocument* doc = layer_pair(from, to);
	if (!doc)
		return -1;
	for (chierarchy* c : items_on(doc, from.fUID))
		c->fLayerUID = to.fUID;
	return doc->remove_layer(from.fUID);
}

ErrorCode copy(const UIDRef& from, const UIDRef& to, bool, bool reconstruct, bool)
{
	if (!from || !to)
		return rowcodes::kCannotFindLayer;
	cdocument* doc = layer_pair(from, to);
	if (!doc)
		return -1;
	// The items are listed before any copy is made: copies are never copied.
	const std::vector<chierarchy*> items = items_on(doc, from.fUID);
	for (chierarchy* c : items) {
		if (reconstruct)
			frame::set_script_tag(c->fUIDRef, cstring(std::to_string(c->fUIDRef.fUID.uid)), kLayerCopyScriptTag);
		cpage* page = c->get_page();
		auto* twin = new chierarchy(c, page, nullptr);
		if (!twin->fUIDRef) {
			delete twin;
			return 1213;
		}
		twin->fLayerUID = to.fUID;
	}
	return 0;
}

}  // namespace layer
