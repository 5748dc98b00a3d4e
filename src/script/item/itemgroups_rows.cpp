// The script rows over the operations of edit/item/itemgroups.cpp, which does the work:
// Membership of groups of page items for scripts: testing, adding and
// removing members, dissolving and deleting groups, with the group rows of
// itemlist::.
//
// A group is owned by the page item whose UID is the group id: its group id
// (vomra_group, kept in its placeholder tag) is its own UID and its tag lists
// the other members; every member's group id is the group id. Groups
// nest: an owner added to another group keeps its own group, is listed
// among the members of the other one and records it as its parent group
// (the parent group id of its placeholder tag).

#include <algorithm>
#include <memory>

#include "document/cdocument.h"
#include "edit/document/docscript.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "items/frametags.h"
#include "script/document/docscript_rows.h"
#include "script/interpreter/cinterpreter.h"
#include "script/item/rowtables.h"

using namespace script;

namespace {

cdocument* doc_of(const UIDList& l) { return l.fDB ? l.fDB->get_document() : nullptr; }

// The group id of argument i in the list's (or document's) document.
int32 group_arg(cdocument* doc, const callargs& a, int i) { return itemlist::doc_id(doc, static_cast<int32>(a.integer(i))); }

int64_t SI_are_members_of(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l)
		return -1;
	return itemlist::are_members_of(*l, group_arg(doc_of(*l), a, 1)) ? 1 : 0;
}

int64_t SI_add_to_vomragroup(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l)
		return -1;
	return itemlist::add_to_vomragroup(*l, group_arg(doc_of(*l), a, 1));
}

int64_t SI_remove_from_vomragroup(cinterpreter&, callargs& a)
{
	const UIDList* l = a.object<UIDList>(0, kItemlist);
	if (!l)
		return -1;
	return itemlist::remove_from_vomragroup(*l, group_arg(doc_of(*l), a, 1));
}

cdocument* doc_arg(cinterpreter& ip, const callargs& a)
{
	const UIDRef d = document::scriptable::query_docref(ip, a, 0);
	return d.fDB ? d.fDB->get_document() : nullptr;
}

int64_t SI_resolve_vomragroup(cinterpreter& ip, callargs& a)
{
	cdocument* doc = doc_arg(ip, a);
	return itemlist::resolve_vomragroup(doc, group_arg(doc, a, 1), a.integer(2) != 0);
}

int64_t SI_remove_vomragroup(cinterpreter& ip, callargs& a)
{
	cdocument* doc = doc_arg(ip, a);
	return itemlist::remove_vomragroup(doc, group_arg(doc, a, 1), a.integer(2) != 0);
}

}  // namespace

#include "builtin_table_itemgroups.inc"
