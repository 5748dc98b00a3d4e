// The script rows frame::get_template, get_page_element, get_chapter_id,
// get_smart_item_data and set_smart_item_data, on the operations of
// edit/frame/frametemplate.h.

#include <string>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/pagetemplates.h"
#include "edit/frame/framegroups.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "edit/item/itemscript.h"
#include "items/frametags.h"
#include "script/frame/framerows.h"
#include "script/frame/rowtables.h"
#include "script/runtime/framequery.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace {

using namespace framerows;
using frame::scriptable::query_frame;

// The element of the page's template in which the frame (or, with
// checkGroup, its whole Vomra group) stands: its left-top corner decides,
// and without leftTopOnly the right-bottom corner must lie in the same
// element. -1 for none.
int64_t SI_get_page_element(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return -1;
	const bool checkGroup = a.integer(1) != 0, leftTopOnly = a.integer(2) != 0;
	const bool queryNearest = leftTopOnly && a.integer(4) != 0;
	cdocument* doc = ref.fDB ? ref.fDB->get_document() : nullptr;
	const UIDRef pageRef = doc ? page::get(doc, page::get2(ref)) : UIDRef();
	UIDList items(ref);
	if (checkGroup) {
		UIDList members(ref.fDB);
		LongintList dones;
		const int32 group = frame::get_vomragroup(ref);
		if (group > 0 && itemlist::get_vomragroup_members(group, members, true, dones) == 0 && !members.fUIDs.empty())
			items = members;
	}
	PMReal l = 0, t = 0, r = 0, b = 0;
	if (itemlist::bbox(&items, l, t, r, b, false, false) != 0)
		l = t = r = b = 0;
	idtype id;
	cstring text;
	PMRect_ rect;
	PMReal real;
	if (IPageTemplatesModelServiceUtils::get_pageinfo(pageRef, kPageInfoID, id, text, rect, real) != 0 || id.l1 <= 0)
		return -1;
	const long element =
		pagetemplates::find_element_sequence(id.l1, ToDouble(l), ToDouble(t), pageRef, queryNearest);
	if (!leftTopOnly && pagetemplates::find_element_sequence(id.l1, ToDouble(r), ToDouble(b), pageRef, false) != element)
		return -1;
	if (element <= 0)
		return -1;
	if (a.count() > 3 && a.value(3)) {
		cstring name;
		if (const auto info = pagetemplates::get_hooks().get_element_info_by_sequ)
			info(id.l1, element, "Name", name);
		a.write_text(3, name.c_str());
	}
	return element;
}

// The name variable receives the page item's name from the page-item list
// of the data pool.
int64_t SI_get_template(cinterpreter& ip, callargs& a)
{
	const int32 id = frame::get_template(query_frame(ip, a, 0));
	if (id > 0 && a.count() > 1 && a.value(1)) {
		const auto name = pagetemplates::get_hooks().pageitem_name;
		a.write_text(1, name ? name(id).c_str() : "");
	}
	return id;
}

// The page-break id of the frame's placeholder tag.
int64_t SI_get_chapter_id(cinterpreter& ip, callargs& a)
{
	return frame::get_chapter_id(query_frame(ip, a, 0));
}

int64_t SI_get_smart_item_data(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return kItemEmptyErr;
	const frame::smart_item_data d(ref, true);
	if (a.count() > 1 && a.value(1))
		a.write_text(1, d.label);
	int i = 2;
	for (const int32 v : {d.sequenceNr, d.type, d.prerule, d.forTextflow, d.forBuild, d.flags, d.nettoAreaType})
		a.put_int(i++, v);
	return 0;
}

// The label is the first character (UTF-8 sequence) of the text given;
// -1 keeps a number, -4 keeps the pre-rule.
int64_t SI_set_smart_item_data(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return kItemEmptyErr;
	frame::smart_item_data d(ref, true);
	std::string label;
	if (a.count() > 1 && a.value(1) && a.text(1, label)) {
		size_t n = label.empty() ? 0 : 1;
		while (n < label.size() && (static_cast<unsigned char>(label[n]) & 0xC0) == 0x80)
			++n;
		d.label = label.substr(0, n);
	}
	int32* fields[] = {&d.sequenceNr, &d.type, &d.prerule, &d.forTextflow, &d.forBuild, &d.flags, &d.nettoAreaType};
	for (int i = 0; i < 7; ++i) {
		if (a.count() <= i + 2)
			break;
		const int64_t v = a.integer(i + 2);
		if (v != (fields[i] == &d.prerule ? -4 : -1))
			*fields[i] = static_cast<int32>(v);
	}
	return d.write();
}

}  // namespace

#include "builtin_table_frametemplate.inc"
