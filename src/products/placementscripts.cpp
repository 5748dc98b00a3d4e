// The scripts the products service runs around a build: the product
// placement script (a build's pre-script), the empty placement rule, and
// the script a page template runs when it was applied to a page. Their
// preambles hand out handles of the script space only (pinned cells of 8
// bytes, a message buffer of 1024 bytes, pinned copies of the master-page
// names, lent lists and products); results are read back after the run.

#include <cstring>
#include <string>

#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cdocobject.h"
#include "document/csection.h"
#include "document/idatabase.h"
#include "document/pagetemplates.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/placeholderaction.h"
#include "placeholders/prologs.h"
#include "products/builderrors.h"
#include "products/buildscripts.h"
#include "products/importfocus.h"
#include "products/pagetemplatelist.h"
#include "products/productrows.h"
#include "products/productsservice.h"
#include "script/interpreter/alloctypes.h"
#include "script/host/execscript.h"
#include "script/interpreter/scriptspace.h"
#include "settings/stringkeys.h"

namespace {

using PS = IProductsServiceUtils;

// The size of the message buffer of a placement script.
constexpr size_t kPlacementMessageSize = 1024;

// The two texts of a script type in the message of a missing script.
void script_type_texts(int32 scriptType, cstring& first, cstring& second)
{
	// Both tables are indexed by scriptType - 1 and must stay in step. They hold addresses, so the
	// texts are read when a message is built and not when the tables are set up.
	static const cstring* const kFirst[7] = {&kProductsPrescript11StringKey, &kProductsPrescript21StringKey,
		&kProductsPrescript31StringKey, &kProductsPrescript41StringKey, &kProductsPrescript51StringKey,
		&kProductsPrescript61StringKey, &kProductsPrescript71StringKey};
	static const cstring* const kSecond[7] = {&kProductsPrescript12StringKey, &kProductsPrescript22StringKey,
		&kProductsPrescript32StringKey, &kProductsPrescript42StringKey, &kProductsPrescript52StringKey,
		&kProductsPrescript62StringKey, &kProductsPrescript72StringKey};
	// Type 3 takes index 2, the texts 31 and 32. Any type outside 1 to 7, including 0 and negative
	// ones, gets the general pair 01 and 02, so the tables are never read out of bounds.
	if (scriptType >= 1 && scriptType <= 7) {
		first = *kFirst[scriptType - 1];
		second = *kSecond[scriptType - 1];
	}
	else {
		first = kProductsPrescript01StringKey;
		second = kProductsPrescript02StringKey;
	}
}

// A pinned buffer of the script space holding text and its terminator.
int64_t text_copy(placeholders::prolog_objects& objects, const cstring& text)
{
	// The terminator is counted, so an empty text still gets a buffer of one byte and the script
	// reads a valid empty string. If the buffer cannot be had or resolved, nothing is copied and
	// the handle is returned as it is.
	const size_t n = std::strlen(text.c_str()) + 1;
	const int64_t h = objects.buffer(n);
	if (unsigned char* at = h ? script::process_space().resolve(h, n) : nullptr)
		std::memcpy(at, text.c_str(), n);
	return h;
}

void log_error(const cstring& errmess)
{
	wlog(cstring("# ERROR while building products : ") + errmess + "\n");
}

// The record of a page without product: the build ids of its first frame
// in element order that carries a first build id.
idtype page_record(const UIDRef& pageRef)
{
	idtype record(0, 0, 0, cstring());
	PS* srv = PS::init();
	if (!srv)
		return record;
	UIDList frames(pageRef.fDB);
	srv->get_allpageframes(pageRef, frames, false, 0, false);
	// The order has to be set before the search, as the first frame with a nonzero id wins. With
	// first ids 0, 0 and 481 in element order the result is the record of 481; a page without any
	// such frame gives the all-zero record.
	PS::sort_by_element(frames);
	for (int32 i = 0; i < frames.Length(); i++) {
		const idtype built = ImportFocus::GetBuiltByID(frames.GetRef(i));
		if (built.l1 != 0)
			return built;
	}
	return record;
}

}  // namespace

// Gives 0 for script id 0 or a successful run, -122 when the id has no script text and -126 when
// the run fails. page, ix and the two template values change only on success, so after an error
// the caller still has its own values.
ErrorCode PS::exec_script(int32 scriptID, int32 scriptType, int32& page, const cstring& masterPageL,
	const cstring& masterPageR, products* ids, product* p, int32& ix, cstring& errmess, int32* ppageTemplate,
	int32* ppageTemplateSeq)
{
	if (scriptID == 0)
		return 0;
	cstring first, second;
	script_type_texts(scriptType, first, second);
	wlog("# Executing product placement script %ld of type %ld\n", scriptID, scriptType);

	const cstring text = buildscripts::action_statement(build_preactions(), scriptID);
	if (text.empty()) {
		wlog("# Error -122, Script %ld is empty\n", scriptID);
		errmess += builderrors::format(kProductsPrescriptStringKey.c_str(), {first, scriptID, second},
			builderrors::kErrStringLimit);
		errmess += "\r\r";
		errmess += builderrors::error_text(-122);
		log_error(errmess);
		return -122;
	}

	// Owns the cells, buffers and lent handles the preamble refers to, so it must outlive both the
	// run and the reads after it.
	placeholders::prolog_objects objects;
	buildscripts::placement_handles h;
	h.page = objects.cell(page);
	h.masterPageL = text_copy(objects, masterPageL);
	h.masterPageR = text_copy(objects, masterPageR);
	h.products = ids ? objects.lend(script::kProductList, ids) : 0;
	h.product = p ? objects.lend(script::kProduct, p) : 0;
	// Has to be a named variable: a temporary would be destroyed at the end of this statement,
	// before the script runs.
	const ::product::lent_products held({ids}, p);
	h.indexOffset = objects.cell(ix);
	h.errMess = objects.buffer(kPlacementMessageSize);
	// The cell is made even when the caller passed no pointer, so the script gets a handle in
	// either case. It then starts at 0 and its result is dropped after the run.
	h.pageTemplate = objects.cell(ppageTemplate ? *ppageTemplate : 0);
	h.pageTemplateSeq = objects.cell(ppageTemplateSeq ? *ppageTemplateSeq : 0);
	// The line break before the marker puts the directive on a line of its own, whatever the
	// preamble ends with. The script's own text follows the marker.
	const std::string whole =
		buildscripts::placement_preamble(scriptType, h) + "\n#pragma _start_\n" + std::string(text);

	UIDRef noDocument;
	const bool ok = script::exec_script_text(whole, &noDocument, nullptr, 0, 0, nullptr, UIDRef(), -1, nullptr,
		std::string(kProductsHandlePreActionStringKey), scriptID);
	if (ok) {
		page = static_cast<int32>(objects.read(h.page, page));
		ix = static_cast<int32>(objects.read(h.indexOffset, ix));
		if (ppageTemplate)
			*ppageTemplate = static_cast<int32>(objects.read(h.pageTemplate, *ppageTemplate));
		if (ppageTemplateSeq)
			*ppageTemplateSeq = static_cast<int32>(objects.read(h.pageTemplateSeq, *ppageTemplateSeq));
		wlog("# Done with no errors\n");
		return 0;
	}
	// The message buffer is read only after a failed run, so a text left by a successful script is
	// ignored. A message from the script replaces errmess, while the general text for a silent
	// cancel is appended to what errmess already holds.
	const cstring message(objects.text(h.errMess));
	if (!message.empty()) {
		wlog(cstring("# Error -126, script message : ") + message + "\n");
		errmess = message;
	}
	else {
		wlog("# Error -126, progress canceled by script\n");
		errmess += builderrors::format(kProductsCanceledByPrescriptStringKey.c_str(), {scriptID},
			builderrors::kErrStringLimit);
		errmess += "\r\r";
		errmess += builderrors::error_text(-126);
		log_error(errmess);
	}
	return -126;
}

// Ignores its arguments and reports success, so the values passed by reference come back
// unchanged.
ErrorCode PS::exec_rule(int32, bool&, products*, product*, const UIDRef&, int32&, const cstring&, const cstring&,
	cstring&, int32, int32, int32&, int32, int32, bool, bool, void*)
{
	return 0;
}

// A result of 0 does not mean that a script ran: a template without a barrier value or with an id
// that has no text also gives 0. Only done tells these apart, which is why it is cleared before
// the first return.
ErrorCode IPageTemplatesUIServiceUtils::template_applied(const UIDRef& pageRef, int32 scriptType, void* gProducts,
	void* gProduct, bool& done)
{
	done = false;
	if (!pageRef)
		return -1;
	idtype barrier;
	cstring s;
	PMRect_ rect;
	PMReal real;
	// Only the barrier value is used; s, rect and real are there because the call fills one of
	// several outputs depending on the field asked for.
	const ErrorCode read =
		IPageTemplatesModelServiceUtils::get_pageinfo(pageRef, kPageInfoBarrierType, barrier, s, rect, real);
	if (read != 0)
		return read;
	const int32 scriptID = barrier.l1;
	if (scriptID <= 0)
		return 0;
	// Searches the actions that load_all_pagetemplates fills. Missing text means nothing to do
	// here, whereas exec_script treats it as error -122.
	const cstring text = buildscripts::action_statement(afterApplyScripts(), scriptID);
	if (text.empty())
		return 0;

	IDataBase* db = pageRef.fDB;
	cdocument* doc = db ? db->get_document() : nullptr;
	if (!doc)
		return -1;
	UIDRef docRef = GetUIDRef(doc);
	cpagelist* pages = doc->fDocPages.get();
	const int32 index = pages ? pages->GetPageIndex(pageRef.fUID) : -1;
	if (index < 0)
		return -1;

	// The pointers arrive untyped and the casts check nothing, so callers must pass exactly a
	// products list and a product, or null.
	auto* list = static_cast<PS::products*>(gProducts);
	auto* product = static_cast<PS::product*>(gProduct);
	// The product's own ids take precedence; the frames of the page are searched only when no
	// product was given.
	const idtype record = product ? product->id : page_record(pageRef);
	placeholders::prolog_objects objects;
	const int64_t productsHandle = list ? objects.lend(script::kProductList, list) : 0;
	const int64_t productHandle = product ? objects.lend(script::kProduct, product) : 0;
	const ::product::lent_products held({list}, product);
	// The page index counts from 0 and the script gets it counted from 1, so the first page of the
	// document is passed as 1.
	const std::string whole = buildscripts::template_applied_preamble(record, productsHandle, productHandle,
								  scriptType, index + 1, buildscripts::document_id(docRef)) +
							  "#pragma _start_\n" + std::string(text);
	if (!script::exec_script_text(whole, &docRef, nullptr, 0, 0, nullptr, UIDRef(), -1, nullptr,
			"Pagetemplate applied", scriptID))
		return -1;
	done = true;
	if (list && product)
		list->get_pos(product, true);
	return 0;
}
