// The script rows over the operations of edit/item/itemrows.cpp, which does the work:
// Item references, item list objects (reading, editing, reversing,
// sorting, calling a built-in per entry), lists of item lists and the
// groups of page items for scripts, with the rows of item::, itemlist:: and
// itemlistlist::.

#include <algorithm>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "facades/zorder.h"
#include "items/frametags.h"
#include "script/document/docscript_rows.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/rowbind.h"
#include "script/interpreter/scripthooks.h"
#include "script/item/rowtables.h"
#include "sdk/resultcodes.h"
#include "text/ctextmodel.h"

using namespace script;

namespace {

constexpr int64_t kDataBaseEmpty = 1214;

// --- item:: ---

constexpr builtin_fn SI_item_assign = assign<UIDRef, kUIDRef>;

int64_t SI_item_defined(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	return ref && *ref ? 1 : 0;
}

int64_t SI_item_exists(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	// A reference into a closed document's database names nothing.
	return ref && *ref && ref->fDB->get_document() && ref->ExistsInDB() ? 1 : 0;
}

int64_t SI_item_get_class(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	if (!ref || !*ref || !ref->fDB->get_document())
		return 0;
	cdocobject* o = ref->get_data();
	return o ? static_cast<int64_t>(o->get_interfaceID()) : 0;
}

int64_t SI_item_getint(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	return ref && *ref ? static_cast<int32>(ref->fUID.uid) : 0;
}

int64_t SI_item_define(cinterpreter& ip, callargs& a)
{
	UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	IDataBase* db = nullptr;
	if (const UIDRef* docItem = a.object<UIDRef>(1, kUIDRef); docItem && docItem->fDB)
		db = docItem->fDB;
	if (cscript* host = dynamic_cast<cscript*>(&ip); !db && host) {
		if (host->fTextModel)
			db = host->fTextModel->fUIDRef.fDB;
		else if (host->fFrameUID)
			db = host->fFrameUID.fDB;
	}
	if (!db)
		if (cdocument* front = GetFrontDocument())
			db = &front->fDB;
	if (!db)
		return kDataBaseEmpty;
	const UIDRef found(db, UID(static_cast<int32>(a.integer(2))));
	if (!found.ExistsInDB())
		return kItemEmptyErr;
	if (ref)
		*ref = found;
	return 0;
}

int64_t SI_item_get_persistent_uid(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	cdocument* doc = ref && *ref ? ref->fDB->get_document() : nullptr;
	if (!doc || doc->fUIDTranstable.empty())
		return 0;
	return itemlist::persist_id(doc, ref->fUID.uid);
}

int64_t SI_item_get_document_uid(cinterpreter& ip, callargs& a)
{
	const UIDRef d = document::scriptable::query_docref(ip, a, 0);
	cdocument* doc = d.fDB ? d.fDB->get_document() : nullptr;
	if (!doc || doc->fUIDTranstable.empty())
		return 0;
	return itemlist::doc_id(doc, static_cast<int32>(a.integer(1)));
}

// --- itemlist:: list objects ---

int64_t SI_item_alloc(cinterpreter& ip, callargs&)
{
	cdocument* doc = GetFrontDocument();
	return ip.alloc(kItemlist, new UIDList(doc ? &doc->fDB : nullptr));
}

int64_t SI_length(cinterpreter&, callargs& a) { return itemlist::length(a.object<UIDList>(0, kItemlist)); }

int64_t SI_get(cinterpreter&, callargs& a)
{
	UIDRef* ref = a.object<UIDRef>(1, kUIDRef);
	if (!ref)
		return 0;
	*ref = itemlist::get(a.object<UIDList>(0, kItemlist), static_cast<int32>(a.integer(2)));
	return a.value(1);
}

int64_t SI_get_pos(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	const UIDRef* ref = a.object<UIDRef>(1, kUIDRef);
	if (!l || !ref || !*ref)
		return -1;
	return l->Location(ref->fUID);
}

// Puts the frame of argument 1 into the list of argument 0 before position
// at (at the end for a position outside the list); an empty list becomes the
// list of the frame's database. 1217 without a list or frame.
int64_t put_frame(callargs& a, int64_t at)
{
	UIDList* l = a.object<UIDList>(0, kItemlist);
	const UIDRef* ref = a.object<UIDRef>(1, kUIDRef);
	if (!l || !ref || !*ref)
		return kInvalidObjectErr;
	if (l->IsEmpty())
		*l = UIDList(*ref);
	else
		l->Insert(ref->fUID, at < 0 || at >= l->Length() ? -1 : static_cast<int32>(at));
	return 0;
}

int64_t SI_append(cinterpreter&, callargs& a) { return put_frame(a, -1); }

int64_t SI_appendlist(cinterpreter&, callargs& a)
{
	UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l)
		return kInvalidObjectErr;
	const UIDList* other = a.object<UIDList>(1, kItemlist);
	if (!other)
		return 0;
	if (l->IsEmpty())
		l->fDB = other->fDB;
	const UIDList copy = *other;  // the same list may be given twice
	l->Append(copy);
	return 0;
}

int64_t SI_insert(cinterpreter&, callargs& a) { return put_frame(a, a.integer(2)); }

int64_t SI_remove(cinterpreter&, callargs& a)
{
	UIDList* l = a.object<UIDList>(0, kItemlist);
	const UIDRef* ref = a.object<UIDRef>(1, kUIDRef);
	if (!l || !ref || !*ref)
		return kInvalidObjectErr;
	const int32 at = l->Location(ref->fUID);
	if (at < 0)
		return kInvalidObjectErr;
	l->Remove(at);
	return 0;
}

int64_t SI_remove_pos(cinterpreter&, callargs& a)
{
	UIDList* l = a.object<UIDList>(0, kItemlist);
	const int64_t at = a.integer(1);
	if (!l || at < 0 || at >= l->Length())
		return kInvalidObjectErr;
	l->Remove(static_cast<int32>(at));
	return 0;
}

int64_t SI_clear(cinterpreter&, callargs& a)
{
	UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l)
		return kInvalidObjectErr;
	l->Clear();
	return 0;
}

int64_t SI_select(cinterpreter&, callargs& a)
{
	return a.object<UIDList>(0, kItemlist) ? -1 : kInvalidObjectErr;
}

int64_t SI_revert(cinterpreter&, callargs& a)
{
	UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l || l->IsEmpty())
		return -1;
	itemlist::revert(*l);
	return 0;
}

int64_t SI_sort(cinterpreter&, callargs& a)
{
	UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l || l->IsEmpty())
		return -1;
	const int64_t type = a.integer(1);
	if (l->Length() == 1 || type == 0)
		return 0;
	// By page element: the order the products were built in.
	if (type == 6) {
		if (const auto sorter = script::get_hooks().element_sorter)
			sorter(*l);
		return 0;
	}
	// Sorting by tag sequence needs no change here: the document model
	// keeps no such order for a running product job.
	if (type == 5)
		return 0;
	return itemlist::sort(*l, static_cast<int32>(type));
}

// --- calling a built-in per entry ---

// The built-in row a function value names; null for a script function, a
// plain number or a run without the host's table.
const INTRINSIC* builtin_of(cinterpreter& ip, const callargs& a, int i)
{
	int64_t def = 0;
	if (!dynamic_cast<cscript*>(&ip) || !ip.space().object(a.value(i), kFunctionObject, def) || def >= 0)
		return nullptr;
	return ip.intrinsic_at(static_cast<size_t>(-def - 1));
}

// Moves the tagged entries as a block so that the list's box starts at x, y
// (on page, when above 0).
int64_t apply_moveto(callargs& a, const UIDList& list)
{
	if (a.count() < 7)
		return kParameterMissingErr;
	const float x = a.number(4);
	const float y = a.number(5);
	PMReal bl, bt, br, bb;
	if (itemlist::bbox(&list, bl, bt, br, bb, false, false) != 0)
		return -1;
	for (int32 i = 0; i < list.Length(); ++i) {
		const UIDRef e = list.GetRef(i);
		chierarchy* item = item_of(e);
		if (!item || !item->fTag)
			continue;
		PMReal l, t, r, b;
		if (const ErrorCode err = frame::bbox(e, l, t, r, b, false, Geometry::kOuterStrokeBounds, false); err != 0)
			return err;
		if (const ErrorCode err = frame::moveto(e, PMPoint(x + (l - bl), y + (t - bt)), static_cast<int32>(a.integer(6))); err != 0)
			return err;
	}
	return 0;
}

int64_t apply(cinterpreter& ip, callargs& a)
{
	if (a.count() < 3)
		return kParameterMissingErr;
	const INTRINSIC* fn = builtin_of(ip, a, 0);
	if (!fn)
		return kInvalidObjectErr;
	const UIDList* given = a.object<UIDList>(1, kItemlist);
	if (!given || given->IsEmpty())
		return 0;
	const UIDList list = *given;  // the called function may change or release it
	if (std::string(fn->name) == "frame::moveto")
		return apply_moveto(a, list);
	std::vector<int64_t> values;
	std::vector<uint8_t> types;
	for (int i = 3; i < a.count(); ++i)
		values.push_back(a.value(i)), types.push_back(a.type(i));
	// The entry goes into the argument at index (1-based among func's own);
	// an index below 1 names no argument of func, which is then called with
	// its arguments unchanged.
	const int64_t index = a.integer(2);
	const bool replace = index >= 1 && index + 2 < a.count();
	UIDRef* entry = replace ? new UIDRef : nullptr;
	const int64_t handle = entry ? ip.alloc(kUIDRef, entry) : 0;
	const std::string name = fn->name;
	int64_t result = 0;
	for (int32 i = 0; i < list.Length() && result == 0; ++i) {
		if (entry) {
			*entry = list.GetRef(i);
			values[size_t(index - 1)] = handle, types[size_t(index - 1)] = int_;
		}
		callargs inner(ip, values, types, name);
		result = fn->fn(ip, inner);
	}
	if (entry)
		ip.release(kUIDRef, entry, true, false);
	return result;
}

int64_t SI_apply(cinterpreter& ip, callargs& a) { return apply(ip, a); }

int64_t SI_apply1(cinterpreter& ip, callargs& a)
{
	const int64_t result = apply(ip, a);
	// Freed once: when func already released the list its entry has ended
	// and reads as missing here.
	if (UIDList* l = a.object<UIDList>(1, kItemlist))
		ip.release(kItemlist, l, true, false);
	return result;
}

int64_t SI_set_creationdate(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	return l ? itemlist::set_creationdate(*l) : kInvalidObjectErr;
}

// --- groups ---

int64_t SI_get_vomragroup(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	return l ? itemlist::get_vomragroup(*l) : 0;
}

int64_t SI_create_vomragroup(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l)
		return 0;
	const int32 id = itemlist::create_vomragroup(*l, 0);
	if (!id)
		return 0;
	return itemlist::persist_id(l->fDB ? l->fDB->get_document() : nullptr, id);
}

// --- itemlistlist:: ---

// A list of item lists: the handles of its elements (a handle whose entry
// ended reads as missing, so a released element never dangles) and a
// cursor. The elements are never freed by the list.
struct itemlistlist {
	std::vector<int64_t> elems;
	int64_t cursor = -1;
};

// The canonical handle of the item list argument i names; 0 for none.
int64_t element_arg(cinterpreter& ip, const callargs& a, int i)
{
	UIDList* l = a.object<UIDList>(i, kItemlist);
	return l ? ip.handle_of(kItemlist, l) : 0;
}

int64_t SI_lol_alloc(cinterpreter& ip, callargs&) { return ip.alloc(kListOfItemlists, new itemlistlist); }

int64_t SI_lol_length(cinterpreter&, callargs& a)
{
	const itemlistlist* l = a.object<itemlistlist>(0, kListOfItemlists);
	return l ? static_cast<int64_t>(l->elems.size()) : 0;
}

int64_t SI_lol_get(cinterpreter&, callargs& a)
{
	const itemlistlist* l = a.object<itemlistlist>(0, kListOfItemlists);
	const int64_t i = a.integer(1);
	if (!l || i < 0 || i >= static_cast<int64_t>(l->elems.size()))
		return 0;
	return l->elems[size_t(i)];
}

int64_t SI_lol_get_pos(cinterpreter& ip, callargs& a)
{
	const itemlistlist* l = a.object<itemlistlist>(0, kListOfItemlists);
	const int64_t e = element_arg(ip, a, 1);
	if (!l || !e)
		return -1;
	const auto it = std::find(l->elems.begin(), l->elems.end(), e);
	return it == l->elems.end() ? -1 : it - l->elems.begin();
}

// The list of lists of argument 0 when it and the element of argument 1 are
// given, with at least least arguments; null otherwise.
itemlistlist* lol_and_element(cinterpreter& ip, callargs& a, int least, int64_t& e)
{
	itemlistlist* l = a.object<itemlistlist>(0, kListOfItemlists);
	e = element_arg(ip, a, 1);
	return a.count() >= least && l && e ? l : nullptr;
}

// Puts the element of argument 1 into the list of lists of argument 0 before
// position at (negative positions and positions at or past the end append).
// 1115 without either list or with fewer than least arguments.
int64_t put_element(cinterpreter& ip, callargs& a, int least, int64_t at)
{
	int64_t e = 0;
	itemlistlist* l = lol_and_element(ip, a, least, e);
	if (!l)
		return kParameterMissingErr;
	if (at < 0 || at >= static_cast<int64_t>(l->elems.size()))
		l->elems.push_back(e);
	else
		l->elems.insert(l->elems.begin() + at, e);
	return 0;
}

int64_t SI_lol_append(cinterpreter& ip, callargs& a) { return put_element(ip, a, 2, -1); }

int64_t SI_lol_insert(cinterpreter& ip, callargs& a) { return put_element(ip, a, 3, a.integer(2)); }

int64_t SI_lol_remove(cinterpreter& ip, callargs& a)
{
	int64_t e = 0;
	itemlistlist* l = lol_and_element(ip, a, 2, e);
	if (!l)
		return kParameterMissingErr;
	l->elems.erase(std::remove(l->elems.begin(), l->elems.end(), e), l->elems.end());
	l->cursor = std::min<int64_t>(l->cursor, static_cast<int64_t>(l->elems.size()));
	return 0;
}

int64_t SI_lol_remove_pos(cinterpreter&, callargs& a)
{
	itemlistlist* l = a.object<itemlistlist>(0, kListOfItemlists);
	const int64_t i = a.integer(1);
	if (!l || i < 0 || i >= static_cast<int64_t>(l->elems.size()))
		return 0;
	const int64_t e = l->elems[size_t(i)];
	l->elems.erase(l->elems.begin() + i);
	return e;
}

int64_t SI_lol_clear(cinterpreter&, callargs& a)
{
	if (itemlistlist* l = a.object<itemlistlist>(0, kListOfItemlists))
		l->elems.clear(), l->cursor = -1;
	return 0;
}

int64_t walk(callargs& a, int how)
{
	itemlistlist* l = a.object<itemlistlist>(0, kListOfItemlists);
	if (!l || l->elems.empty())
		return 0;
	const int64_t n = static_cast<int64_t>(l->elems.size());
	switch (how) {
	case 0: l->cursor = 0; break;
	case 1: l->cursor = l->cursor < 0 ? n : l->cursor + 1; break;
	case 2: l->cursor = l->cursor < 0 ? -1 : l->cursor - 1; break;
	default: l->cursor = n - 1; break;
	}
	if (l->cursor < 0 || l->cursor >= n) {
		l->cursor = l->cursor < 0 ? -1 : n;
		return 0;
	}
	return l->elems[size_t(l->cursor)];
}
int64_t SI_lol_first(cinterpreter&, callargs& a) { return walk(a, 0); }
int64_t SI_lol_next(cinterpreter&, callargs& a) { return walk(a, 1); }
int64_t SI_lol_prev(cinterpreter&, callargs& a) { return walk(a, 2); }
int64_t SI_lol_last(cinterpreter&, callargs& a) { return walk(a, 3); }

}  // namespace

#include "builtin_table_itemrows.inc"
