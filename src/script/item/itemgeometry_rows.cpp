// The script rows over the operations of edit/item/itemgeometry.cpp, which does the work:
// Item lists as a whole on the page: their common box, moving them as a
// block (to a position, to another page, by a distance), deleting their
// items, and moving groups of page items; with the itemlist:: rows and the
// frame fitting rows of single items.

#include <memory>
#include <vector>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/document/docscript.h"
#include "edit/frame/framefit.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "facades/itemref.h"
#include "items/frametags.h"
#include "script/document/docscript_rows.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scriptvalues.h"
#include "script/item/rowtables.h"
#include "script/runtime/strings.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace {

int64_t SI_bbox(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l)
		return kInvalidObjectErr;
	PMReal L, T, R, B;
	if (itemlist::bbox(l, L, T, R, B, a.integer(5) != 0, a.integer(6) != 0) != 0)
		return -1;
	const PMReal v[4] = {L, T, R, B};
	for (int i = 0; i < 4; ++i)
		a.put_real(1 + i, ToDouble(v[i]));
	return 0;
}

int64_t SI_move_to(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l)
		return -1;
	int64_t page = a.integer(3, -1);
	if (page == 0)
		page = -1;
	return itemlist::move_items_to(*l, a.number(1), a.number(2), static_cast<int32>(page));
}

int64_t SI_move_by(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l)
		return -1;
	return itemlist::move_items_by(*l, a.number(1), a.number(2));
}

int64_t SI_remove_items(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	return l ? itemlist::remove_items(*l) : -1;
}

// The document of a group row: the given reference, else the run's, else
// the front document.
cdocument* group_doc(cinterpreter& ip, const callargs& a)
{
	const UIDRef d = document::scriptable::query_docref(ip, a, 0);
	return d.fDB ? d.fDB->get_document() : nullptr;
}

int64_t move_group(cinterpreter& ip, callargs& a, bool to)
{
	cdocument* doc = group_doc(ip, a);
	if (!doc)
		return -1;
	const int32 id = itemlist::doc_id(doc, static_cast<int32>(a.integer(1)));
	UIDList members(&doc->fDB);
	if (const ErrorCode r = itemlist::get_vomragroup_members(id, members); r != 0)
		return r;
	if (!to)
		return itemlist::move_items_by(members, a.number(2), a.number(3));
	const int64_t page = a.integer(5, -1);
	const ErrorCode r = itemlist::move_items_to(members, a.number(2), a.number(3), static_cast<int32>(page));
	if (r == 0)
		itemlist::create_vomragroup(members, id);
	return r;
}
int64_t SI_move_vomragroup_to(cinterpreter& ip, callargs& a) { return move_group(ip, a, true); }
int64_t SI_move_vomragroup_by(cinterpreter& ip, callargs& a) { return move_group(ip, a, false); }

int64_t SI_get_vomragroup_members(cinterpreter& ip, callargs& a)
{
	cdocument* doc = group_doc(ip, a);
	if (!doc)
		return 0;
	auto members = std::make_unique<UIDList>(&doc->fDB);
	LongintList dones;
	if (itemlist::get_vomragroup_members(itemlist::doc_id(doc, static_cast<int32>(a.integer(1))), *members,
			a.integer(2) != 0, dones) != 0)
		return 0;
	return ip.alloc(kItemlist, members.release());
}

// item::fitframe and item::fitframe_better: fits the frame (argument 0) to
// its content about reference point argument 1, argument 4 non-zero keeping
// the width; the size the fitting reports goes into the float variables of
// arguments 2 and 3. 0 once a frame is given, whatever the fitting answers.
int64_t SI_fitframe(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.count() > 0 ? static_cast<const UIDRef*>(a.object(0, kUIDRef)) : nullptr;
	if (!ref || !*ref)
		return kParameterMissingErr;
	// The size as it stands: the step-wise fitting does not report one.
	const PMRect_ box = frame::get_bbox(*ref, 4);
	PMReal w = box.Width(), h = box.Height();
	frame::fit(*ref, static_cast<int>(a.integer(1)), w, h, a.integer(4) != 0, nullptr, nullptr, nullptr);
	if (!frame::page_item(*ref))
		return 0;
	const PMReal size[2] = {w, h};
	for (int i = 0; i < 2; ++i)
		a.put_real(2 + i, ToDouble(size[i]));
	return 0;
}

}  // namespace

#include "builtin_table_itemgeometry.inc"
