// The script rows over the operations of edit/document/docpages.cpp, which does the work:
// Pages, sections and page boxes of documents: page counts, the first
// section's start number and numbering style, the first-page side, bleed and
// slug, page and spread references, the page-template display value.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "base/idtype.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/csection.h"
#include "document/cspread.h"
#include "document/iapplication.h"
#include "document/pagetemplates.h"
#include "edit/document/docpages.h"
#include "edit/document/docscript.h"
#include "edit/rowcodes.h"
#include "script/document/docscript_rows.h"
#include "script/document/rowtables.h"
#include "script/frame/framerows.h"
#include "script/interpreter/cinterpreter.h"
#include "script/runtime/idtypes.h"
#include "script/runtime/valueargs.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace {

// Script rows that find a document, convert the arguments and then either call a document::
// function or use the document's fields directly. The box rows are templates over one getter or
// setter, so boxes share argument positions and error codes. Page and spread references go through
// part_ref, with a small function that checks the index. The position of the document argument
// varies by row: it is 0, 1 or 2. Some rows fall back to the front document themselves, others
// return an error code.
int64_t SI_pages(cinterpreter& ip, callargs& a)
{
	return document::pages(document::scriptable::doc_arg(ip, a, 0));
}

int64_t SI_page(cinterpreter&, callargs&) { return 0; }

int64_t SI_set_startpage(cinterpreter& ip, callargs& a)
{
	// A call without arguments changes nothing and still answers 0.
	if (a.count() == 0)
		return 0;
	const int32 style = a.count() > 1 ? static_cast<int32>(a.integer(1)) : 0;
	// The document comes last here, after the start number and the style.
	return document::set_startpage(document::scriptable::doc_arg(ip, a, 2), static_cast<int32>(a.integer(0)), style);
}

// One body for the box getters. Get is fixed at compile time and fills both the box and the flag
// that ends up in argument 6.
template <ErrorCode (*Get)(const UIDRef&, int32, PMRect_&, bool16&)>
int64_t SI_get_box(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = document::scriptable::query_docref(ip, a, 0);
	if (!document::doc_of(ref))
		return rowcodes::kDocNotFound;
	PMRect_ box;
	bool16 uni = false;
	const ErrorCode e = Get(ref, static_cast<int32>(a.integer(1)), box, uni);
	// Outputs are written only on success: left, top, right and bottom into arguments 2 to 5, then
	// the flag. On an error the script's variables keep their values.
	if (e == 0) {
		framerows::put_floats(a, 2, {box.left, box.top, box.right, box.bottom});
		a.put_int(6, uni ? 1 : 0);
	}
	return e;
}

// Counterpart of SI_get_box for writing; it takes no page number, so the sides start at argument
// 1.
template <ErrorCode (*Set)(const UIDRef&, const PMRect_&, bool16)>
int64_t SI_set_box(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = document::scriptable::query_docref(ip, a, 0);
	if (!document::doc_of(ref))
		return rowcodes::kDocNotFound;
	PMRect_ box;
	// A single value serves all four sides: 3 gives the box 3, 3, 3, 3. Three or four arguments
	// are an incomplete box and are rejected below.
	if (a.count() == 2) {
		const double v = a.number(1);
		box = PMRect_(v, v, v, v);
	} else if (a.count() >= 5) {
		box = PMRect_(a.number(1), a.number(2), a.number(3), a.number(4));
	} else {
		return kParameterMissingErr;
	}
	// The flag follows the form of the call, not the values: four equal sides given separately
	// still pass false.
	return Set(ref, box, a.count() == 2);
}

int64_t SI_get_firstpagetype(cinterpreter&, callargs& a)
{
	const UIDRef* given = static_cast<const UIDRef*>(a.object(1, kUIDRef));
	cdocument* doc = given ? document::doc_of(*given) : nullptr;
	if (!doc)
		doc = GetFrontDocument();
	// With no document at all the answer is the right page.
	return !doc || doc->fStartWithRightPage ? kRightPage : kLeftPage;
}

int64_t SI_set_firstpagetype(cinterpreter&, callargs& a)
{
	int32 type = static_cast<int32>(a.integer(0));
	// Relies on kLeftPage being the lowest and kRightPage the highest accepted value. The test
	// looks at what the script passed, before the type may be replaced below.
	if (type < kLeftPage || type > kRightPage)
		return kInvalidObjectErr;
	cdocument* frontDoc = GetFrontDocument();
	if (!document::can_set_firstpagetype(frontDoc))
		type = kUnisexPage;
	const UIDRef* given = static_cast<const UIDRef*>(a.object(1, kUIDRef));
	cdocument* doc = given ? document::doc_of(*given) : nullptr;
	// A document named by argument 1 takes precedence over the front one.
	document::set_firstpagetype(type, doc ? doc : frontDoc);
	return 0;
}

int64_t SI_setid(cinterpreter& ip, callargs& a)
{
	const UIDRef* ref = document::scriptable::doc_arg(ip, a, 0);
	// A null or empty reference gets its own code, apart from a reference that leads to no
	// document.
	if (!ref || !*ref)
		return kItemEmptyErr;
	cdocument* doc = document::doc_of(*ref);
	if (!doc)
		return rowcodes::kDocNotFound;
	// The whole id is replaced, so a caller wanting to change one part must pass the others again.
	doc->fDocID = idtype(static_cast<SInt32>(a.integer(1)), static_cast<SInt32>(a.integer(2)),
		static_cast<SInt32>(a.integer(3)), cstring(a.str(4)));
	return 0;
}

int64_t SI_getid(cinterpreter& ip, callargs& a)
{
	const UIDRef* ref = document::scriptable::doc_arg(ip, a, 0);
	cdocument* doc = ref ? document::doc_of(*ref) : nullptr;
	// Without a document a default id is written out and the row still answers 0, so the return
	// code does not reveal the missing document.
	const idtype id = doc ? doc->fDocID : idtype();
	a.put_int(1, id.l1);
	a.put_int(2, id.l2);
	a.put_int(3, id.l3);
	// The text part is optional: it is written only when argument 4 is present and not 0.
	if (a.count() > 4 && a.value(4))
		a.write_text(4, std::string(id.s1));
	return 0;
}

int64_t SI_get_masterpages(cinterpreter& ip, callargs& a)
{
	cdocument* doc = document::doc_of(document::scriptable::query_docref(ip, a, 0));
	if (!doc)
		return rowcodes::kNoFrontDocument;
	// Checked before anything is collected, because the masters have nowhere else to go.
	auto* list = static_cast<scidlist_t*>(a.object(1, kIdTypeList));
	if (!list)
		return kParameterMissingErr;
	std::vector<idtype> masters;
	document::get_masterpages(doc, masters);
	// Old entries are dropped first, so repeated calls do not pile up. Each master then goes in as
	// its own newly allocated copy.
	list->empty(ip, kIdType, true);
	for (const idtype& m : masters)
		list->put(new scid_t(m));
	return 0;
}

// The reference of part n (argument 2) of the document of argument 1 into
// the frame object of argument 0: pick answers it, or null when there is no
// such part (-1).
template <class Pick>
int64_t part_ref(cinterpreter& ip, callargs& a, Pick pick)
{
	cdocument* doc = document::doc_of(document::scriptable::query_docref(ip, a, 1));
	if (!doc)
		return rowcodes::kNoFrontDocument;
	// The number stays 64 bits wide until pick has checked it. An empty optional means no such
	// part, which keeps that case apart from any reference value.
	const std::optional<UIDRef> ref = pick(*doc, a.integer(2));
	if (!ref)
		return -1;
	// Without an output object the row still answers 0, so a script can use it just to test
	// whether the part exists.
	if (auto* out = static_cast<UIDRef*>(a.object(0, kUIDRef)))
		*out = *ref;
	return 0;
}

// Pages count from 1.
int64_t SI_get_pageref(cinterpreter& ip, callargs& a)
{
	return part_ref(ip, a, [](cdocument& doc, int64_t n) -> std::optional<UIDRef> {
		// The range is tested before the cast to unsigned, where 0 would wrap to a huge index. In
		// a document of 3 pages, 1 maps to index 0, 3 to index 2, and 0 or 4 give no page.
		cpage* page = n >= 1 && n <= doc.count_pages() ? doc.get_page(static_cast<uint32>(n - 1)) : nullptr;
		return page ? std::optional<UIDRef>(GetUIDRef(page)) : std::nullopt;
	});
}

// Spreads count from 0.
int64_t SI_get_spreadref(cinterpreter& ip, callargs& a)
{
	return part_ref(ip, a, [](cdocument& doc, int64_t n) -> std::optional<UIDRef> {
		// With 3 spreads the valid numbers are 0 to 2, and they are used as the index unchanged.
		if (n < 0 || n >= doc.count_spreads())
			return std::nullopt;
		return GetUIDRef(doc.get_spread(static_cast<uint32>(n)));
	});
}

int64_t SI_show_page_elements(cinterpreter& ip, callargs& a)
{
	const UIDRef docRef = document::scriptable::query_docref(ip, a, 0);
	// An omitted argument 1 is passed on as -1, and the answer of show_elements is returned as it
	// is.
	return IPageTemplatesModelServiceUtils::show_elements(docRef, static_cast<int>(a.integer(1, -1)), 0);
}

int64_t SI_page_elements_shown(cinterpreter& ip, callargs& a)
{
	return IPageTemplatesModelServiceUtils::elements_shown(document::scriptable::query_docref(ip, a, 0)) ? 1 : 0;
}

}  // namespace

#include "builtin_table_docpages.inc"
