// The script rows over the operations of edit/item/pages.cpp, which does the work:
// Pages for scripts: the page of a page item, page number texts, creating
// and removing pages, page sizes and margins, and the page:: rows.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/idtype.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/csection.h"
#include "document/cspread.h"
#include "document/iapplication.h"
#include "document/pagetemplates.h"
#include "edit/document/docscript.h"
#include "edit/document/foskhelper.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "facades/itemref.h"
#include "script/document/docscript_rows.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/scripthooks.h"
#include "script/interpreter/scriptvalues.h"
#include "script/item/rowtables.h"
#include "script/runtime/strings.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace {

cpage* page_arg(const callargs& a, int i)
{
	const UIDRef r = page::get(GetFrontDocument(), static_cast<long>(a.integer(i)));
	return r ? dynamic_cast<cpage*>(r.get_data()) : nullptr;
}

cdocument* page_doc_arg(cinterpreter& ip, const callargs& a, int i)
{
	const UIDRef d = document::scriptable::query_docref(ip, a, i);
	return d.fDB ? d.fDB->get_document() : nullptr;
}

int64_t SI_page_get(cinterpreter&, callargs& a)
{
	const UIDRef* r = a.count() ? static_cast<const UIDRef*>(a.object(0, kUIDRef)) : nullptr;
	return r ? page::get2(*r) : 1;
}

int64_t SI_get_str(cinterpreter& ip, callargs& a)
{
	UIDRef item;
	if (const UIDRef* r = a.count() > 1 ? static_cast<const UIDRef*>(a.object(1, kUIDRef)) : nullptr)
		item = *r;
	else if (cscript* host = dynamic_cast<cscript*>(&ip); host && a.count() > 1 && host->fFrameUID)
		item = host->fFrameUID;
	const cstring s = a.count() > 1 ? page::get_str(item, a.integer(2, 1) != 0, a.integer(3, 1) != 0,
		static_cast<int32>(a.integer(4, 0))) : cstring();
	return put_text_or_0(ip, a, 0, s);
}

int64_t SI_duplicate(cinterpreter& ip, callargs& a)
{
	return page::duplicate(page_doc_arg(ip, a, 0), static_cast<long>(a.integer(1, 1)), a.integer(2, 0) != 0);
}

int64_t SI_page_create(cinterpreter&, callargs& a)
{
	cdocument* doc = GetFrontDocument();
	long atPos = static_cast<long>(a.integer(1, -1));
	if (doc && atPos > doc->count_pages())
		atPos = -1;
	const double w = a.number(5) - a.number(3), h = a.number(6) - a.number(4);
	const PMPoint size = a.count() > 6 && w > 0 && h > 0 ? PMPoint(w, h) : kZeroPoint;
	std::string master;
	a.text(2, master);
	const long pages = static_cast<long>(a.integer(0, 1));
	const long before = doc ? doc->count_pages() : 0;
	const ErrorCode r = page::create(doc, pages, atPos, master, size);
	if (r != 0 || !a.integer(7, 0))
		return r;
	// The master items of exactly the new pages.
	const long first = atPos == -1 ? before + 1 : atPos;
	for (long k = first; k < first + pages; ++k)
		if (const ErrorCode e = page::masteritems_load(doc, k); e != 0)
			return e;
	return 0;
}

int64_t SI_page_remove(cinterpreter&, callargs& a)
{
	return page::remove(GetFrontDocument(), static_cast<long>(a.integer(0, 1)));
}

int64_t SI_get_size(cinterpreter&, callargs& a)
{
	cpage* p = page_arg(a, 0);
	if (!p)
		return rowcodes::kPageNotFound;
	double l = 0, t = 0, r = ToDouble(p->fSize.x), b = ToDouble(p->fSize.y);
	if (a.integer(5, 0)) {
		// A left page: the stored left value is its inside (right) margin.
		const PMRect_ m = page::margins_as_seen(p, true);
		l += ToDouble(m.left), t += ToDouble(m.top);
		r -= ToDouble(m.right), b -= ToDouble(m.bottom);
	}
	a.put_real(1, l), a.put_real(2, t), a.put_real(3, r), a.put_real(4, b);
	return 0;
}

int64_t SI_get_margins(cinterpreter&, callargs& a)
{
	cpage* p = page_arg(a, 0);
	if (!p)
		return rowcodes::kPageNotFound;
	const PMRect_ m = page::margins_as_seen(p, a.integer(5, 0) != 0);
	a.put_real(1, ToDouble(m.left)), a.put_real(2, ToDouble(m.top));
	a.put_real(3, ToDouble(m.right)), a.put_real(4, ToDouble(m.bottom));
	return 0;
}

int64_t SI_set_margins(cinterpreter&, callargs& a)
{
	cpage* p = page_arg(a, 0);
	if (!p)
		return rowcodes::kPageNotFound;
	PMRect_ m(a.number(1), a.number(2), a.number(3), a.number(4));
	if (a.integer(5, 0) && page::facing_left(p))
		std::swap(m.left, m.right);
	p->fMargins = m;
	return 0;
}

int64_t SI_crop(cinterpreter& ip, callargs& a)
{
	const UIDRef d = document::scriptable::query_docref(ip, a, 0);
	cdocument* doc = d.fDB ? d.fDB->get_document() : nullptr;
	if (!doc)
		return 201;
	const int64_t n = a.integer(1, 1);
	return page::crop(doc, n > 0 ? static_cast<long>(n - 1) : n == 0 ? 0 : -1, a.integer(2, 1) != 0);
}

int64_t SI_get_type(cinterpreter&, callargs& a)
{
	cdocument* doc = GetFrontDocument();
	const long n = static_cast<long>(a.integer(0, -1));
	const UIDRef r = page::get(doc, n < 1 ? 1 : n);
	const cpage* p = r ? dynamic_cast<cpage*>(r.get_data()) : nullptr;
	return p ? p->get_pagetype() : kUnisexPage;
}

int64_t SI_masteritems_load(cinterpreter&, callargs& a)
{
	const int64_t n = a.integer(0, -1);
	return n == 0 ? -50
	              : page::masteritems_load(GetFrontDocument(), static_cast<long>(n), static_cast<int32>(a.integer(1, 0)));
}

int64_t SI_set_number(cinterpreter& ip, callargs& a)
{
	const UIDRef r = page::get(page_doc_arg(ip, a, 0), static_cast<long>(a.integer(1)));
	if (!r)
		return rowcodes::kPageNotFound;
	std::string name = "--ignore--", marker = "--ignore--";
	if (a.count() > 3)
		a.text(3, name);
	if (a.count() > 4)
		a.text(4, marker);
	return page::set_number(r, static_cast<long>(a.integer(2, -1)), name, marker,
		static_cast<int32>(a.integer(5, -1)), static_cast<long>(a.integer(6, -1)), static_cast<long>(a.integer(7, -1)));
}

int64_t SI_get_spread(cinterpreter& ip, callargs& a)
{
	cdocument* doc = page_doc_arg(ip, a, 0);
	if (!doc)
		return 201;
	const UIDRef r = page::get(doc, static_cast<long>(a.integer(1)));
	const cpage* p = r ? dynamic_cast<cpage*>(r.get_data()) : nullptr;
	cspread* s = p ? doc->spread_of(p) : nullptr;
	if (!s)
		return -1;
	a.put_int(2, doc->get_index_in_spread(p));
	return doc->get_spread_index(s);
}

int64_t SI_get_str_by_index(cinterpreter& ip, callargs& a)
{
	cstring s;
	if (a.count() > 2) {
		cdocument* doc = page_doc_arg(ip, a, 1);
		const UIDRef r = page::get(doc, static_cast<long>(a.integer(2)));
		if (r)
			s = page::get_str(r, a.integer(3, 1) != 0, a.integer(4, 1) != 0, static_cast<int32>(a.integer(5, 0)));
	}
	return put_text_or_0(ip, a, 0, s);
}

int64_t SI_move(cinterpreter& ip, callargs& a)
{
	return page::move(page_doc_arg(ip, a, 0), static_cast<long>(a.integer(1, 1)), static_cast<long>(a.integer(2, 1)));
}

// Columns are not modelled: one column without gutter.
int64_t SI_count_columns(cinterpreter&, callargs& a)
{
	if (!page_arg(a, 0))
		return rowcodes::kPageNotFound;
	a.put_real(1, 0.0);
	a.put_int(2, 1);
	return 1;
}

int64_t SI_get_masterpage(cinterpreter& ip, callargs& a)
{
	return ip.own_result(a, a.count() ? page::masterpage_name(page_arg(a, 0)) : cstring());
}

int64_t SI_set_masterpage(cinterpreter&, callargs& a)
{
	std::string m1;
	if (!a.text(1, m1) || m1.empty())
		return kParameterMissingErr;
	cpage* p = page_arg(a, 0);
	if (!p)
		return rowcodes::kPageNotFound;
	cdocument* doc = GetFrontDocument();
	const UID master = page::get_master_byname(doc, m1);
	for (int i = 1; i < 4 && i < a.count(); ++i) {
		std::string m;
		a.text(i, m);
		if (page::get_master_byname(doc, m.empty() ? m1 : m).uid == 0)
			return 1220;
	}
	if (master.uid == 0)
		return 1220;
	return page::set_masterpage(p, master, static_cast<long>(a.integer(4, 1)));
}

bool text_slot(int32 slot) { return slot == 3 || slot == 7; }

// The info slot the key of argument 2 names for reading or writing; -1 for
// none.
int32 info_slot_arg(const callargs& a, bool forWriting)
{
	std::string key;
	a.text(2, key);
	return page::info_slot(key, forWriting);
}

int64_t SI_get_info(cinterpreter& ip, callargs& a)
{
	const int32 slot = info_slot_arg(a, false);
	if (slot < 0)
		return -1;
	int32 value = 0;
	cstring text;
	if (const ErrorCode r = page::get_info(page_doc_arg(ip, a, 0), static_cast<long>(a.integer(1)), slot, value, text); r != 0)
		return r;
	// Through the bounded writers: a text into a string argument, a number
	// into an int variable (nothing for 0 or another kind).
	if (text_slot(slot))
		a.write_text(3, text);
	else
		a.put_int(3, value);
	return 0;
}

int64_t SI_set_info(cinterpreter& ip, callargs& a)
{
	const int32 slot = info_slot_arg(a, true);
	if (slot < 0)
		return -1;
	std::string text;
	if (text_slot(slot))
		a.text(3, text);
	return page::set_info(page_doc_arg(ip, a, 0), static_cast<long>(a.integer(1)), slot,
		text_slot(slot) ? 0 : static_cast<int32>(a.integer(3)), text);
}

// Page templates of the data pool's list (through the products layer's
// hooks; without them no template exists).
int64_t SI_templates_get_info(cinterpreter&, callargs& a)
{
	std::string attr;
	if (!a.text(1, attr) || attr.empty())
		return kParameterMissingErr;
	const auto get = pagetemplates::get_hooks().get_page_info;
	cstring value;
	if (!get || !get(static_cast<long>(a.integer(0)), cstring(attr), value))
		return -1;
	if (attr == "name" || attr == "masterpages" || attr == "label" || attr == "docname")
		a.write_text(2, value);
	else
		a.put_int(2, static_cast<SInt32>(value));
	return 0;
}

int64_t SI_templates_count_elements(cinterpreter&, callargs& a)
{
	const auto count = pagetemplates::get_hooks().count_page_elements;
	return count ? count(static_cast<long>(a.integer(0))) : 0;
}

// Element fields: "Name" is text, the distances and the box are floats,
// all others integers.
int64_t templates_element_info(callargs& a, bool bySequ)
{
	std::string attr;
	if (!a.text(2, attr) || attr.empty())
		return kParameterMissingErr;
	const pagetemplates::hooks& h = pagetemplates::get_hooks();
	const auto get = bySequ ? h.get_element_info_by_sequ : h.get_element_info_by_index;
	cstring value;
	if (!get || !get(static_cast<long>(a.integer(0)), static_cast<long>(a.integer(1)), cstring(attr), value))
		return -1;
	wlog(bySequ ? "get_templates_element_info_by_sequ : '%s'\n" : "get_templates_element_info_by_index : '%s'\n",
		value.c_str());
	if (attr == "Name")
		a.write_text(3, value);
	else if (attr == "MinDistX" || attr == "MinDistY" || attr == "BBox.Left" || attr == "BBox.Top" ||
			 attr == "BBox.Right" || attr == "BBox.Bottom")
		a.put_real(3, static_cast<double>(value));
	else
		a.put_int(3, static_cast<SInt32>(value));
	return 0;
}

int64_t SI_templates_element_info_by_sequ(cinterpreter&, callargs& a) { return templates_element_info(a, true); }
int64_t SI_templates_element_info_by_index(cinterpreter&, callargs& a) { return templates_element_info(a, false); }

}  // namespace

#include "builtin_table_pages.inc"
