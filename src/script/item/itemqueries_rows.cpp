// The script rows over the operations of edit/item/itemqueries.cpp, which does the work:
// Item list queries: the page items of a document, of a page, inside a
// frame and overlapping a frame, with the layer, group and name filters,
// and their itemlist:: rows.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/cregex.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "facades/zorder.h"
#include "items/cgroup.h"
#include "items/frametags.h"
#include "items/layertest.h"
#include "script/document/docscript_rows.h"
#include "script/interpreter/cinterpreter.h"
#include "script/runtime/framequery.h"
#include "script/item/rowtables.h"
#include "script/text/textcontext.h"
#include "text/ctextmodel.h"

using namespace script;

namespace {

// A null list becomes 0, the scripts' value for no list. Any other list is registered with the
// interpreter under a handle, and the interpreter owns it from then on, so callers must neither
// delete it nor keep using it.
int64_t hand_out(cinterpreter& ip, UIDList* list) { return list ? ip.alloc(kItemlist, list) : 0; }

// The index first is where the filter arguments begin, which lets the rows with and without a
// leading document share this code. With first = 1 the two flags are arguments 1 and 2, the layer
// name is 3 and the last number is 4.
int64_t allframes_from(cinterpreter& ip, callargs& a, int first, const UIDRef& docRef)
{
	// The front document serves only the layer lookup here; an undefined docRef is still passed on
	// undefined to itemlist::allframes.
	cdocument* doc = docRef ? docRef.fDB->get_document() : GetFrontDocument();
	const std::string layerName = a.str(first + 2);
	// The lookup needs the document's root UID, so without a document, as with an empty name,
	// kNoLayer is passed.
	const int32 li = layerName.empty() || !doc
		? layer::kNoLayer
		: layer::index(UIDRef(&doc->fDB, doc->fDB.GetRootUID()), layerName);
	return hand_out(ip, itemlist::allframes(a.integer(first) != 0, a.integer(first + 1) != 0, li,
		static_cast<int32>(a.integer(first + 3)), docRef));
}

int64_t SI_allframes(cinterpreter& ip, callargs& a) { return allframes_from(ip, a, 0, UIDRef()); }

int64_t SI_allframes_of_doc(cinterpreter& ip, callargs& a)
{
	const UIDRef* d = a.count() ? static_cast<const UIDRef*>(a.object(0, kUIDRef)) : nullptr;
	// Any defined reference can name the document, since only its database counts: the reference
	// is rebuilt on the root UID.
	return allframes_from(ip, a, 1, d && *d ? UIDRef(d->fDB, d->fDB->GetRootUID()) : UIDRef());
}

int64_t pageframes_from(cinterpreter& ip, callargs& a, int first, cdocument* doc)
{
	// The page number is the one required argument; the filters after it are read without a count
	// check.
	if (!doc || a.count() <= first)
		return 0;
	const int64_t num = a.integer(first);
	// Scripts count pages from 1 and get_page from 0, so page 3 is fetched as index 2. The check
	// must precede the cast, because page 0 would wrap to a huge unsigned index.
	if (num < 1 || num > doc->count_pages())
		return 0;
	cpage* page = doc->get_page(static_cast<uint32>(num - 1));
	if (!page)
		return 0;
	return hand_out(ip, itemlist::pageframes(page->fUIDRef, a.integer(first + 1) != 0, a.integer(first + 2) != 0,
		a.str(first + 3), static_cast<int32>(a.integer(first + 4)), a.str(first + 5)));
}

int64_t SI_pageframes(cinterpreter& ip, callargs& a) { return pageframes_from(ip, a, 0, GetFrontDocument()); }

int64_t SI_pageframes_of_doc(cinterpreter& ip, callargs& a)
{
	const UIDRef* d = static_cast<const UIDRef*>(a.object(0, kUIDRef));
	cdocument* doc = d && *d ? d->fDB->get_document() : nullptr;
	// An undefined reference, or one whose database has no document, falls back to the front
	// document; the page number stays at argument 1 either way.
	return pageframes_from(ip, a, 1, doc ? doc : GetFrontDocument());
}

UIDRef layer_named(const callargs& a, int i)
{
	const std::string n = a.str(i);
	return n.empty() ? UIDRef() : layer::find(UIDRef(), cstring(n));
}

int64_t SI_subframes(cinterpreter& ip, callargs& a)
{
	const UIDRef* f = a.count() ? static_cast<const UIDRef*>(a.object(0, kUIDRef)) : nullptr;
	if (!f)
		return 0;
	return hand_out(ip, itemlist::subframes(*f, a.integer(1) != 0, layer_named(a, 2), true, static_cast<int32>(a.integer(3))));
}

int64_t SI_subframes_of_list(cinterpreter& ip, callargs& a)
{
	const UIDList* l = a.count() ? static_cast<const UIDList*>(a.object(0, kItemlist)) : nullptr;
	if (!l)
		return 0;
	UIDList* result = itemlist::sub_frames(*l, a.integer(1) != 0);
	if (result) {
		// Given frames that lie inside other given frames are dropped from the result. Walking
		// from the end keeps the unvisited positions valid after a Remove: with three entries i
		// runs 2, 1, 0.
		for (int32 i = result->Length(); i-- > 0;)
			if (l->Contains(result->At(i)))
				result->Remove(i);
		itemlist::layer_only(result, layer_named(a, 2));
		itemlist::group_only(result, static_cast<int32>(a.integer(3)));
	}
	return hand_out(ip, result);
}

int64_t SI_intersections(cinterpreter& ip, callargs& a)
{
	const UIDRef f = frame::scriptable::query_frame(ip, a, 0);
	return f ? hand_out(ip, itemlist::intersections(f, false)) : 0;
}

int64_t SI_selected(cinterpreter&, callargs&) { return 0; }

int64_t SI_chained(cinterpreter& ip, callargs& a)
{
	const UIDRef* f = static_cast<const UIDRef*>(a.object(0, kUIDRef));
	ctextmodel* story = f && *f ? textmodel::story_of_frame(*f) : nullptr;
	// The story of a given frame wins; only without one is the run's context asked.
	if (!story)
		story = textmodel::scriptable::query_textmodel(&ip, nullptr);
	if (!story)
		return 0;
	return hand_out(ip, itemlist::chained(story, a.integer(1) != 0, a.integer(2) != 0, layer_named(a, 3),
							static_cast<int32>(a.integer(4))));
}

int64_t SI_inlines(cinterpreter& ip, callargs& a)
{
	const UIDRef f = frame::scriptable::query_frame(ip, a, 0);
	ctextmodel* story = f ? textmodel::story_of_frame(f) : nullptr;
	if (!story)
		return 0;
	int32 start = a.count() > 1 ? static_cast<int32>(a.integer(1)) : 0;
	int32 len = a.count() > 2 ? static_cast<int32>(a.integer(2)) : -3;
	// Each negative length is folded to -1, both the -3 standing in for a missing argument and,
	// say, a -7 from the script.
	if (len < 0)
		len = -1;
	// Start and length go in by address, so the call can adjust them before they reach
	// itemlist::inlines; a non-zero answer ends the row with 0.
	if (textmodel::justify_index(story, &start, &len) != 0)
		return 0;
	return hand_out(ip, itemlist::inlines(f, start, len));
}

int64_t SI_masteritems(cinterpreter& ip, callargs& a)
{
	const UIDRef d = document::scriptable::query_docref(ip, a, 0);
	if (!d)
		return 0;
	// Arguments 5 to 8 together form one id, three numbers and a string, so the two strings after
	// it are arguments 9 and 10.
	const idtype id(static_cast<SInt32>(a.integer(5)), static_cast<SInt32>(a.integer(6)), static_cast<SInt32>(a.integer(7)),
		cstring(a.str(8)));
	return hand_out(ip, itemlist::masteritems(d, cstring(a.str(1)), static_cast<int32>(a.integer(2)),
							a.integer(3) != 0, static_cast<int32>(a.integer(4)), id, cstring(a.str(9)),
							cstring(a.str(10))));
}

// Frames carry no URL links and document notes are not collected here: a
// new empty list of the list's document.
int64_t SI_empty_of_list(cinterpreter& ip, callargs& a)
{
	const UIDList* l = a.count() ? static_cast<const UIDList*>(a.object(0, kItemlist)) : nullptr;
	// A missing list answers 0 rather than an empty list.
	return l ? ip.alloc(kItemlist, new UIDList(l->GetDataBase())) : 0;
}

}  // namespace

#include "builtin_table_itemqueries.inc"
