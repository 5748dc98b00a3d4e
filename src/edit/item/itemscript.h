#pragma once
// Page items, item lists and layers for scripts: the operations other
// areas call with references and lists, and the row tables of the item,
// itemlist, itemlistlist and layer modules (itemrows.cpp, itemqueries.cpp,
// layers.cpp).
//
// Objects reach bindings only as registered entries: ItemRef (kUIDRef),
// ItemList (kItemlist), ItemListList (kListOfItemlists); a plain number, a
// wrong kind or an ended entry reads as missing. Texts go to script buffers
// only through callargs::write_text.
//
// Failure: integer codes (0 success); 1115 missing arguments, 1217 a missing
// list or reference where one must be given, -1 nothing found or done.

#include <cstdint>
#include <string>

#include "base/cstring.h"
#include "base/typedlists.h"
#include "sdk/pmreal.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class cdocument;
class idlist;
class idtype;
class ctextmodel;
class chierarchy;
class cpage;

namespace itemlist {

// Queries: a new list the caller owns, or null.
// The top page items of every page of the document (the front document for
// a reference that is not defined), group members in place of their groups
// with add_subframes; filtered by layer index (items/layertest.h)
// and group id (0: all). Null when nothing is found.
UIDList* allframes(bool add_subframes, bool tagged_only, int32 layerIndex, int32 groupIndex, const UIDRef& docRef);
// The items of one page with layer, group and name filters ("%" in name
// stands for any run of characters, the pattern is searched anywhere in the
// item's name). Null for a page reference that names no page.
UIDList* pageframes(const UIDRef& pageRef, bool add_subframes, bool tagged_only, const cstring& layerName,
	int32 groupIndex, const cstring& name);
// The frames inside a frame (group members, nested groups replaced by their
// members), without the frame itself when removeParent. Null for no item.
UIDList* subframes(const UIDRef& frame, bool only_tagged, const UIDRef& layerRef, bool removeParent, int32 groupIndex);
// The frames that overlap or touch the frame, topmost first; the frame
// itself is one of them. Null for no page item.
UIDList* intersections(const UIDRef& frameRef, bool layerOnly);
// The frames of a story's chain in chain order (group members in place of
// groups with add_subframes), filtered by layer and group; null without
// story or frames.
UIDList* chained(ctextmodel* textModel, bool add_subframes, bool tagged_only, const UIDRef& layerRef,
	int32 groupIndex);
// The inline frames anchored in [pos, pos + len) of the frame's story;
// null without story or inline frame.
UIDList* inlines(const UIDRef& frameRef, int32 pos, int32 len);
// The items (group members in place of groups) of master page position
// ipageIndex - 1 of the master named masterName, or without a name of the
// master page of page number ipageIndex and of the masters its master is
// based on; with linkedOnly only placeholders with a record id. Filtered by
// placeholder id (above 0) and record id (any part set). Null without
// document, master or items.
UIDList* masteritems(const UIDRef& docRef, const cstring& masterName, int32 ipageIndex, bool linkedOnly,
	int32 placeholderID, const idtype& id, const cstring& info1, const cstring& info2);
// The list with the members of layout groups in place of the groups; null
// for an empty result.
UIDList* sub_frames(const UIDList& list, bool only_tagged);
// In place filters (scanning from the end, order kept).
void layer_only(UIDList* list, const UIDRef& layerRef);
void group_only(UIDList* list, int32 groupIndex);

// List objects.
UIDRef get(const UIDList* list, int32 index);
int32 length(const UIDList* list);
void revert(UIDList& list);
// Stamps the current date and time into the placeholder tag of every
// entry (entries without page item or tag are skipped); 0.
ErrorCode set_creationdate(const UIDList& items);
// Stable sort by type (1 column, 2 row, 3 z-order, 4 UID); -1 and the order
// unchanged for other types.
ErrorCode sort(UIDList& list, int32 sortType);

// Geometry: the union of the path bounds of the items on the first (or
// last) page of the list; all zeros for an empty list, -1 for a null list
// or nothing on a page.
ErrorCode bbox(const UIDList* items, PMReal& l, PMReal& t, PMReal& r, PMReal& b, bool spreadRel, bool lastPage);
// Moves the items as a block so that their box starts at left, top, first
// onto page newPage (1-based; 1219 when missing, nothing moved) when above 0.
ErrorCode move_items_to(const UIDList& items, const PMReal& left, const PMReal& top, int32 newPage);
ErrorCode move_items_by(const UIDList& items, const PMReal& x, const PMReal& y);
// Deletes the page items; the first failure stops it; -1 for an empty list.
ErrorCode remove_items(const UIDList& items);
// Drops the entries that are children (group members, at any depth) of
// other entries; always 0.
ErrorCode filter_items(UIDList& items);
// Copies the list's page items that lie directly on a page onto the page
// pageRef (of any document), on layer (created when missing; "::::" the
// layer named like the source item's), their box moved to pos unless pos is
// (-1000, -1000). out gets the copies; uid_mappings_out (emptied first, its
// entries deleted) every (old, new) UID pair. Text chains between
// placeholder frames are linked again between the copies. 0; -1 for a
// target that is no page or a copy that cannot be made (the copies so far
// stay).
ErrorCode duplicate(const UIDList& frames, const UIDRef& pageRef, const cstring& layer, const PMPoint& pos,
	UIDList& out, idlist* uid_mappings_out);

// Groups: the group id all items share (their vomra group); 0 for none,
// for items of two groups and for an empty list.
int32 get_vomragroup(const UIDList& items);
// Makes a group of the list's frames; its id (the preferred UID when one of
// the frames has it, else the first frame's UID); 0 without frames.
int32 create_vomragroup(const UIDList& items, int32 preferedID);
// The persistent id of a document UID (the number itself without entry).
int32 persist_id(cdocument* doc, int32 uid);
// The document UID of a persistent id (the number itself without entry).
int32 doc_id(cdocument* doc, int32 persistent);
// Appends the owner of group groupID and its living members to members
// (whose database names the document), the owners of groups nested in it
// among them; -1 for no such group.
ErrorCode get_vomragroup_members(int32 groupID, UIDList& members);
// The same, with includeSubGroups the members of nested groups in place of
// their owners' entries, recursively (each owner first); groups in dones
// are not entered again, each group entered is added to it.
ErrorCode get_vomragroup_members(int32 groupID, UIDList& members, bool includeSubGroups, LongintList& dones);
// Appends to frames the members of group groupID, nested groups included,
// that pass the kind filter of their frame-info records (1 text frames, 2
// graphic frames, other values all); -1 when the members cannot be
// collected. The record-id filter of placeholder link lists is not offered.
ErrorCode get_frames(const UIDRef& docRef, UIDList& frames, int32 groupID, int32 frameType);
// True when every item belongs to the group (also for an empty list).
bool are_members_of(const UIDList& items, int32 groupID);
// Adds the frames of the list (group members in place of layout groups) to
// group groupID; an owner keeps its group, which becomes a sub-group of
// groupID (not when groupID lies in that group already), and the members of
// that group in the list stay in it; a frame groupID without group becomes
// its owner. -1 when groupID names no
// page item or another group's member, or no frames result.
ErrorCode add_to_vomragroup(const UIDList& items, int32 groupID);
// Adds the frames of inserted lying on frameRef's spread that belong to no
// group (or own one) to frameRef's group, frameRef becoming an owner when
// it has none; -1 for no frame or an empty list.
ErrorCode add_to_vomragroup(UIDList* inserted, const UIDRef& frameRef);
// Takes the frames of the list out of group groupID; an owner leaving
// dissolves the group, the rest forming a group of their own owned by the
// first of them (its persistent id is forgotten). -1 for no frames.
ErrorCode remove_from_vomragroup(const UIDList& items, int32 groupID);
// Dissolves the group (its frames stay; the owners of nested groups keep
// their groups, which are dissolved too with resolveSubGroups): 201 without
// document, -1 for no such group.
ErrorCode resolve_vomragroup(cdocument* doc, int32 groupID, bool resolveSubGroups = false);
// Deletes the group's page items, with removeSubGroups those of the nested
// groups too (else they stay with their owners): -1 without document or
// group, else the result of remove_items.
ErrorCode remove_vomragroup(cdocument* doc, int32 groupID, bool removeSubGroups = false);

}  // namespace itemlist

namespace layer {

constexpr int32 kVisibleLayersOnly = -1;
constexpr int32 kActiveLayerOnly = -2;
constexpr int32 kNoLayer = -3;

int32 count(const UIDRef& docRef);
UIDRef find(const UIDRef& docRef, const cstring& name);
UIDRef find(const UIDRef& docRef, long index);
// -1 "--visible--", -2 "--active--", the index of the named layer, -3 for
// no such layer and without document.
int32 index(const UIDRef& docRef, const cstring& name);
int32 index(const UIDRef& docRef, const UIDRef& layerRef);
cstring name(const UIDRef& layerRef);
// The layer of a page item; the null reference for no page item.
UIDRef get_uid(const UIDRef& frame);
// The first free name "<prefix> n" ("Layer n" without prefix); empty when
// 9998 are taken or without document.
cstring default_name(const UIDRef& docRef, const cstring& prefix);
// Guarded rename: 114 no document, 1211 a name some layer carries, 1210 no
// free default name, -1 not renamed.
ErrorCode rename(const UIDRef& layerRef, const cstring& newName);
// Renames every layer "<prefix> n" (prefix "Layer" when empty); on a
// failure the old names come back and the failure is answered.
ErrorCode rename_all(const UIDRef& docRef, const cstring& prefix);
// Orders the layers between the first and the last by name (full names).
ErrorCode sort(const UIDRef& docRef);
ErrorCode move(const UIDRef& mv, const UIDRef& before);
// Makes the layer the front layer of its document: 114 without document,
// 1201 for no layer.
ErrorCode select(const UIDRef& layerRef);
// Changes nothing: 1200 for an undefined layer, else 0.
ErrorCode expendable(const UIDRef& layerRef, bool state);
// The state flags of a layer. Read, a layer its document does not list is
// visible, unlocked and not printable; set, 1200 for an undefined layer and
// for one not listed -1 (kPrintable: 1200).
enum state_flag { kVisible, kLocked, kPrintable };
bool get_flag(const UIDRef& layerRef, state_flag flag);
ErrorCode set_flag(const UIDRef& layerRef, state_flag flag, bool on);
// Deletes the layer: 1200 for an undefined layer, else the document's
// answer.
ErrorCode remove(const UIDRef& layerRef);
// The layer of a page item: its name (for a layer its document does not
// list the name of the document's last layer; empty for no page item) and
// its index (-3 for no page item or a layer not listed).
cstring item_layer_name(const UIDRef& frame);
int32 item_layer_index(const UIDRef& frame);
// The name of the selected (front) layer of the document; empty for none.
cstring selected_name(const UIDRef& docRef);
// Renames the layer to default_name(its document, prefix): 114 for an
// undefined layer, 1210 without free name.
ErrorCode rename_prefixed(const UIDRef& old, const cstring& prefix);
// Adds a layer directly behind before (first without before; a before of
// another document counts as none), selected with doSelect. An existing
// name adds nothing (selected with doSelect), an empty one takes the
// default name (1210 when none is free); 114 without document.
ErrorCode add(const UIDRef& docRef, const cstring& layerName, const UIDRef& before, bool doSelect);
// add with the name default_name(docRef, prefix); 1210 when none is free.
ErrorCode add_prefixed(const UIDRef& docRef, const cstring& prefix, const UIDRef& before, bool doSelect);
// Adds a layer to the front document at index pos of its list (outside the
// list: at the end), named name ("Layer <count + 1>" when empty), selected
// with doSelect. An existing name adds nothing (0); -50 without document.
ErrorCode add_at(const cstring& name, int64_t pos, bool doSelect);
// Puts the page items of from on to and deletes from: 1200 for an
// undefined layer, -1 for layers of two documents, the same layer or one
// not listed (nothing changes then).
ErrorCode merge(const UIDRef& from, const UIDRef& to, bool reconstruct);
// Copies the page items lying on pages on from (deep copies, each on the
// same page) onto to; with reconstruct every source first gets the script
// tag kLayerCopyScriptTag with its own UID. Codes as merge; 1213 when a copy
// cannot be made.
ErrorCode copy(const UIDRef& from, const UIDRef& to, bool exhaustive, bool reconstruct, bool completeProducts);
extern const char* const kLayerCopyScriptTag;

}  // namespace layer

namespace page {

// Page number (1-based) of the front document's page, the null reference
// for none.
UIDRef get(cdocument* doc, long number);
// The page number of the page holding the item; 1 when it lies on none, -1
// on a master page. A page item lying wholly beside its page lies on the
// pasteboard (1).
int32 get2(const UIDRef& ref);
// Whether the item is a top item of its page lying wholly beside the page
// (on the pasteboard); false for no item or an item on no page.
bool on_pasteboard(const UIDRef& ref);
// The page number text of a page or of the page holding an item (empty for
// none): section name in front with withSectionName, decimal with
// integerStyle, else the section's style.
cstring get_str(const UIDRef& ref, bool withSectionName, bool integerStyle, int32 numberType);
// Inserts pages so that the first new one becomes page atPos (-1: append);
// -1 for no page made, 201 without document.
ErrorCode create(cdocument* doc, long pages, long atPos, const PMPoint& size);
// The same with the master spread named masterName ("prefix-base"; a name
// that matches none is ignored, the pages take their neighbour's master).
ErrorCode create(cdocument* doc, long pages, long atPos, const cstring& masterName, const PMPoint& size);
// Appends a copy of page number with its page items at their places (on
// the layers of their sources, text chains of placeholders linked again);
// with recreateGroups the sources get the label "qz_old_uid" and the copies
// of each group's members form a group of their own. 201, 1219, or the
// result of the copy.
ErrorCode duplicate(cdocument* doc, long number, bool recreateGroups);
// Removes a page with its items: 1219 for a number outside the pages.
ErrorCode remove(cdocument* doc, long number);
// Fits the page at index ipg (every page for a negative index) to its items,
// its margins kept as a border (set to 0 without keepMargins); -1 when no
// page was changed. Master page margins are not consulted.
ErrorCode crop(cdocument* doc, long ipg, bool keepMargins);
// Places page number from behind page number behind (0: first); a number
// outside the pages (from below 1, behind below 0) means the last page; 0
// without change when they are equal; 201 without document.
ErrorCode move(cdocument* doc, long from, long behind);
// The master spread named "prefix-base" (or "base" with an empty prefix);
// UID 0 for none.
UID get_master_byname(cdocument* doc, const cstring& name);
// The full name of the page's master spread; empty without.
cstring masterpage_name(const cpage* p);
// Applies the master spread (its overrides removed first); resizeChoice 0
// gives the page the master's size. -1 when either cannot be opened.
ErrorCode set_masterpage(cpage* p, UID master, long resizeChoice);
// Starts (a new section when none starts here), changes or, for start -2,
// removes (not the first one) the numbering section at the page. start,
// style (-1 keep; 0 decimal, 1 Roman, 2 roman, 3 A, 4 a, 5-7 zero-padded,
// 8, 9 decimal), continueFromPrev and includePrefix (-1 keep) are written
// only when the section's start number ends up above 0; a name or marker
// "--ignore--" keeps the old one. 0 or -1.
ErrorCode set_number(const UIDRef& pageRef, long start, const cstring& name, const cstring& marker, int32 style,
	long continueFromPrev, long includePrefix);
// Overrides the master items of page number (every page for a negative
// number) onto the page and loads their placeholders of class classID,
// through the placeholder services (edit::hooks masteritems_loader, the
// front document). Without them: a copy of each master item (of the page's
// master and the masters it is based on) not yet overridden there, with the
// log line "# Page %d : Overriden master page '%s' item %d with UID %d
// successfully loaded", and no placeholder loaded. 0 (also for 0 and numbers
// past the last page, which load nothing); 201 without document.
ErrorCode masteritems_load(cdocument* doc, long number, int32 classID = 0);
// The information slot of a key ("active" 1 ... "oposite" 10; "ids" 2 for
// reading, 1021 for writing); -1 for any other key.
int32 info_slot(const cstring& key, bool forWriting);
// Reads or writes a page-template slot of page number through the page's
// page-info object (slot 1021 is slot 2): numbers in value, texts in text.
// -1 for no such page or a slot the page does not answer.
ErrorCode get_info(cdocument* doc, long number, int32 slot, int32& value, cstring& text);
ErrorCode set_info(cdocument* doc, long number, int32 slot, int32 value, const cstring& text);
// A left page of facing pages (its stored left margin is the inside one).
bool facing_left(const cpage* p);
// The stored margins, left and right exchanged on a left page with
// facingRule.
PMRect_ margins_as_seen(const cpage* p, bool facingRule);

}  // namespace page
