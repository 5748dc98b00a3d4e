// Pages for scripts: the page of a page item, page number texts, creating
// and removing pages, page sizes and margins, and the page:: rows.

#include <memory>
#include <string>

#include "base/clogfile.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/csection.h"
#include "document/iapplication.h"
#include "facades/itemref.h"
#include "script/document/docscript.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/scriptvalues.h"
#include "script/item/itemscript.h"
#include "script/runtime/rows.h"
#include "script/runtime/strings.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace page {

namespace {
constexpr ErrorCode kDocNotFound = 201;
constexpr ErrorCode kPageNotFound = 1219;
}  // namespace

UIDRef get(cdocument* doc, long number)
{
	if (!doc || number < 1 || number > doc->count_pages())
		return UIDRef();
	cpage* p = doc->get_page(static_cast<uint32>(number - 1));
	return p ? p->fUIDRef : UIDRef();
}

int32 get2(const UIDRef& ref)
{
	chierarchy* item = item_of(ref);
	cdocument* doc = ref.fDB ? ref.fDB->get_document() : nullptr;
	cpage* p = item ? item->get_page() : nullptr;
	if (!doc || !p)
		return 1;
	const int32 n = doc->get_page_num(p);
	return n > 0 ? n : -1;
}

cstring get_str(const UIDRef& ref, bool withSectionName, bool integerStyle, int32 numberType)
{
	cdocument* doc = ref.fDB ? ref.fDB->get_document() : nullptr;
	if (!doc || !ref)
		return cstring();
	UID owner;
	if (chierarchy* item = item_of(ref)) {
		cpage* p = item->get_page();
		owner = p ? p->fUIDRef.fUID : UID();
	} else if (dynamic_cast<cpage*>(ref.get_data())) {
		owner = ref.fUID;
	}
	if (owner.uid == 0 || !doc->fDocPages)
		return cstring();
	PMString s;
	doc->fDocPages->GetPageString(owner, &s, withSectionName, integerStyle,
		numberType == 2 ? kOrdinalType : numberType == 1 ? kActualType : kDefaultPageType, true, false);
	return cstring(s);
}

ErrorCode create(cdocument* doc, long pages, long atPos, const PMPoint& size)
{
	if (pages <= 0)
		return -1;
	if (!doc)
		return kDocNotFound;
	ErrorCode result = -1;
	for (long k = 0; k < pages; ++k) {
		const long pos = atPos == -1 ? kNoPosition : atPos - 1 + k;
		if (!doc->add_page(UIDRef::gNull, pos, -1, cstring(), size, kZeroRect, kZeroRect, UID()))
			break;
		result = 0;
	}
	return result;
}

ErrorCode remove(cdocument* doc, long number)
{
	if (!doc)
		return kDocNotFound;
	if (number < 1 || number > doc->count_pages())
		return kPageNotFound;
	cpage* p = doc->get_page(static_cast<uint32>(number - 1));
	return p ? doc->rmv_page(p) : -1;
}

ErrorCode crop(cdocument* doc, long ipg, bool keepMargins)
{
	if (!doc)
		return -1;
	ErrorCode result = -1;
	for (long i = ipg >= 0 ? ipg : 0; i < doc->count_pages(); ++i) {
		cpage* p = doc->get_page(static_cast<uint32>(i));
		std::unique_ptr<UIDList> items(
			p ? itemlist::pageframes(p->fUIDRef, false, false, cstring(), 0, cstring()) : nullptr);
		if (items && items->IsEmpty())
			clogfile::write("#page::crop : Page %ld has not content, leaving untouched.\n", i);
		PMReal l, t, r, b;
		if (items && !items->IsEmpty() && itemlist::bbox(items.get(), l, t, r, b, false, false) == 0) {
			PMRect_ m = p->fMargins;
			if (!keepMargins) {
				p->fMargins = m = PMRect_();
				result = 0;
			}
			const PMReal w = r - l + m.left + m.right, h = b - t + m.top + m.bottom;
			if (w > 0.0 && h > 0.0) {
				itemlist::move_items_to(*items, m.left, m.top, -1);
				p->fSize = PMPoint(w, h);
				result = 0;
			}
		}
		if (ipg >= 0)
			break;
	}
	return result;
}

}  // namespace page

namespace {

constexpr int64_t kPageNotFound = 1219;

float float_arg(const callargs& a, int i)
{
	return a.type(i) == float_ ? a.real(i) : static_cast<float>(a.value(i));
}
int64_t int_arg(const callargs& a, int i, int64_t def) { return i < a.count() ? a.value(i) : def; }

void put_float(cinterpreter& ip, const callargs& a, int i, double v)
{
	if (i < a.count() && a.value(i))
		store_int(ip, a.value(i), fbits(static_cast<float>(v)));
}

cpage* page_arg(const callargs& a, int i)
{
	const UIDRef r = page::get(GetFrontDocument(), static_cast<long>(a.value(i)));
	return r ? dynamic_cast<cpage*>(r.get_data()) : nullptr;
}

int64_t SI_get(cinterpreter&, callargs& a)
{
	const UIDRef* r = a.count() ? static_cast<const UIDRef*>(a.object(0, kUIDRef)) : nullptr;
	return r ? page::get2(*r) : 1;
}

int64_t text_back(cinterpreter& ip, callargs& a, int i, const cstring& s)
{
	if (a.write_text(i, s) < 0)
		return 0;
	if (a.type(i) == cstring_)
		ip.override_return_type(cstring_);
	return a.value(i);
}

int64_t SI_get_str(cinterpreter& ip, callargs& a)
{
	if (a.count() < 1)
		return 0;
	UIDRef item;
	if (const UIDRef* r = a.count() > 1 ? static_cast<const UIDRef*>(a.object(1, kUIDRef)) : nullptr)
		item = *r;
	else if (cscript* host = dynamic_cast<cscript*>(&ip); host && a.count() > 1 && host->fFrameUID)
		item = host->fFrameUID;
	const cstring s = a.count() > 1 ? page::get_str(item, int_arg(a, 2, 1) != 0, int_arg(a, 3, 1) != 0,
		static_cast<int32>(int_arg(a, 4, 0))) : cstring();
	return text_back(ip, a, 0, s);
}

int64_t SI_create(cinterpreter&, callargs& a)
{
	cdocument* doc = GetFrontDocument();
	long atPos = static_cast<long>(int_arg(a, 1, -1));
	if (doc && atPos > doc->count_pages())
		atPos = -1;
	const double w = float_arg(a, 5) - float_arg(a, 3), h = float_arg(a, 6) - float_arg(a, 4);
	const PMPoint size = a.count() > 6 && w > 0 && h > 0 ? PMPoint(w, h) : kZeroPoint;
	return page::create(doc, static_cast<long>(int_arg(a, 0, 1)), atPos, size);
}

int64_t SI_remove(cinterpreter&, callargs& a)
{
	return page::remove(GetFrontDocument(), static_cast<long>(int_arg(a, 0, 1)));
}

int64_t SI_get_size(cinterpreter& ip, callargs& a)
{
	if (a.count() < 5)
		return kParameterMissingErr;
	cpage* p = page_arg(a, 0);
	if (!p)
		return kPageNotFound;
	double l = 0, t = 0, r = ToDouble(p->fSize.x), b = ToDouble(p->fSize.y);
	if (int_arg(a, 5, 0)) {
		l += ToDouble(p->fMargins.left), t += ToDouble(p->fMargins.top);
		r -= ToDouble(p->fMargins.right), b -= ToDouble(p->fMargins.bottom);
	}
	put_float(ip, a, 1, l), put_float(ip, a, 2, t), put_float(ip, a, 3, r), put_float(ip, a, 4, b);
	return 0;
}

int64_t SI_get_margins(cinterpreter& ip, callargs& a)
{
	if (a.count() < 5)
		return kParameterMissingErr;
	cpage* p = page_arg(a, 0);
	if (!p)
		return kPageNotFound;
	put_float(ip, a, 1, ToDouble(p->fMargins.left)), put_float(ip, a, 2, ToDouble(p->fMargins.top));
	put_float(ip, a, 3, ToDouble(p->fMargins.right)), put_float(ip, a, 4, ToDouble(p->fMargins.bottom));
	return 0;
}

int64_t SI_set_margins(cinterpreter&, callargs& a)
{
	if (a.count() < 5)
		return kParameterMissingErr;
	cpage* p = page_arg(a, 0);
	if (!p)
		return kPageNotFound;
	p->fMargins = PMRect_(float_arg(a, 1), float_arg(a, 2), float_arg(a, 3), float_arg(a, 4));
	return 0;
}

int64_t SI_crop(cinterpreter& ip, callargs& a)
{
	const UIDRef d = document::scriptable::query_docref(ip, a, 0);
	cdocument* doc = d.fDB ? d.fDB->get_document() : nullptr;
	if (!doc)
		return 201;
	const int64_t n = int_arg(a, 1, 1);
	return page::crop(doc, n > 0 ? static_cast<long>(n - 1) : n == 0 ? 0 : -1, int_arg(a, 2, 1) != 0);
}

const INTRINSIC kRows[] = {
	{"page::crop", SI_crop, int_},
	{"page::get", SI_get, int_},
	{"page::get_str", SI_get_str, string_},
	{"page::create", SI_create, int_},
	{"page::remove", SI_remove, int_},
	{"page::get_size", SI_get_size, int_},
	{"page::get_margins", SI_get_margins, int_},
	{"page::set_margins", SI_set_margins, int_},
};

}  // namespace

namespace script {
const rowtable kPageRows = {kRows, std::size(kRows)};
}  // namespace script
