// The building engine: construction, state, announcements, error reports
// and the empty facilities of a build (progress bar, trace point, delete
// clean-up state); see importfocus.h.

#include "products/importfocus.h"

#include <cstdlib>

#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "document/pagetemplates.h"
#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "products/build_request.h"
#include "products/pagetemplatelist.h"
#include "products/templatechange.h"

namespace {

// Shared by the whole process and independent of any engine; it starts as true.
bool16 gDeleteCleanupState = true;

// A failed lookup and a text that does not start with a number both give 0, which
// determine_chapter_start reads as "no related template".
int32 template_key(int32 id, const char* key)
{
	cstring v;
	if (!IPageTemplatesUIServiceUtils::get_page_info(id, key, v))
		return 0;
	return static_cast<int32>(std::atol(v.c_str()));
}

}  // namespace

int32 preview_page(const UIDRef&, const cstring&)
{
	return -1;
}

// A negative value changes nothing and so serves as a query. With the state true, passing 0
// returns true and leaves false; passing the returned value later restores it.
bool16 IToDoListModelServiceUtils::SetDeleteCleanupState(int32 newState)
{
	bool16 old = gDeleteCleanupState;
	if (newState == 0)
		gDeleteCleanupState = false;
	else if (newState > 0)
		gDeleteCleanupState = true;
	return old;
}

ErrorCode IToDoListModelServiceUtils::RelinkVomraGroupRef(const UIDRef&, int32, int32)
{
	return 0;
}

// Failures are not thrown but left in fErr, so the creator has to ask GetState before placing
// anything. The steps build on each other: document, ignored layers, page, page template, chapter,
// then the layer.
ImportFocus::ImportFocus(const UIDRef& idocRef, int32 ipageNum, const cstring& ilayer, int32 pageTemplate,
	products* plist, int32 theStdPageItem, int32 iFlags, IProductsServiceUtils::EstablishData* edata,
	product* firstProduct, bool checkPageNumOnly)
	: fProducts(plist), fDocRef(idocRef), fPageTemplate(pageTemplate), fFlags(iFlags)
{
	::products::register_importer(this);
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	if (fFlags & kFlagStdPageItem)
		fStdPageItem = theStdPageItem;
	if (!fDocRef) {
		cdocument* front = GetFrontDocument();
		if (front)
			fDocRef = UIDRef(&front->fDB, front->fDB.GetRootUID());
	}
	// The early return still leaves a fully constructed object, so the destructor runs and has to
	// cope with members that were never filled.
	if (!fDocRef) {
		fErr = 114;
		WriteErr(0, 114, kConstructor);
		return;
	}
	fIgnoreLayers = UIDList(fDocRef.fDB);
	if (edata) {
		// Set ahead of FixIgnoreLayers, which is handed fTmpLayer.
		fTmpLayer = edata->tmpLayer;
		for (cstring* e : list_items(edata->ignoreLayers))
			fLayoutLayers.insert(new cstring(*e), -1);
		// A second deep copy of the entries, for FixIgnoreLayers alone; it is freed right after
		// the call. The copies in fLayoutLayers live as long as the engine, and the caller's own
		// list is not touched.
		StringList entries;
		for (cstring* e : list_items(edata->ignoreLayers))
			entries.insert(new cstring(*e), -1);
		FixIgnoreLayers(fDocRef, entries, true, true, fIgnoreLayers, fIgnoreLayersList, fTmpLayer);
		entries.clear(true);
		fSnippetMatches = edata->snippet_matches;
	}
	else
		FixIgnoreLayers(fDocRef, cstring(), true, true, fIgnoreLayers, &fIgnoreLayersList, fTmpLayer);

	fPageNum = ipageNum;
	fLayer = ilayer;
	fPageRef = srv->get_page_ref(fPageNum, fDocRef);
	fPageType = srv->get_pagetype(fPageRef);
	// Such an engine knows its document, page and ignored layers, but has no chapter data, no
	// progress bar and no selected layer. The pre-script run needs no more than that.
	if (checkPageNumOnly)
		return;

	if (fFlags & kFlagTemplateFromPage) {
		idtype id;
		cstring s;
		PMRect_ rc;
		PMReal r;
		const ErrorCode err = IPageTemplatesModelServiceUtils::get_pageinfo(fPageRef, kPageInfoID, id, s, rc, r);
		if (err != 0) {
			fErr = err;
			WriteErr(5, err, kConstructor);
			return;
		}
		// A page without a template leaves the one passed in by the caller in force.
		if (id.l1 > 0)
			fPageTemplate = id.l1;
	}
	if (!IsCollecting() && !IsCleaning()) {
		fErr = FixPageTemplate(true);
		if (fErr != 0)
			return;
	}
	// Reads fPageRef, fPageNum and fPageTemplate, so it has to stay behind the steps that settle
	// them.
	determine_chapter_start(firstProduct);

	if ((fFlags & kFlagProgress) && fProducts && fProducts->length() > 1) {
		int32 steps = 0;
		// Starting in the middle of the list shortens the bar: with 10 entries and a position of 4
		// it gets 6 steps.
		if (firstProduct)
			steps = fProducts->length() - fProducts->get_pos(firstProduct);
		else
			steps = fProducts->count_products(fFlags, nullptr, nullptr, nullptr);
		cstring title;
		title = cstring(nullptr, IsCleaning() ? "Reorganization of %d products and page templates" : "Building %d products",
			static_cast<int>(steps));
		fProgress = new TaskProgressBar(PMString(title), static_cast<int32>(steps), true);
	}
	if (fProducts)
		fSteps = fProducts->length();
	// The flag is static, so page items loaded through here are not loaded again by the next
	// engine.
	if (!IProductsServiceUtils::fPageitemsLoaded) {
		IProductsServiceUtils::load_pageitems();
		IProductsServiceUtils::fPageitemsLoaded = true;
	}
	if (!IsCollecting())
		fErr = SelectLayer();
}

ImportFocus::ImportFocus(const build_request& request, int32 startPage, bool checkPageNumOnly)
	: ImportFocus(request.document, startPage, request.layer, request.pageTemplate, request.list,
		  request.defaultPageItem, request.options.word(), request.edata, nullptr, checkPageNumOnly)
{
	// Only the address is kept, so the request must outlive the engine. It is set after the other
	// constructor has finished; nothing called from there can use fRequest yet.
	fRequest = &request;
}

ImportFocus::~ImportFocus()
{
	::products::unregister_importer(this);
	delete fProgress;
	fGroups.clear(true);
	fIgnoreLayersList.clear(true);
	fPageitemIDScripts.clear(true);
	fUIDMappings.clear(true);
	fLayoutLayers.clear(true);
	fTextwraps.clear(true);
	fOversetStates.clear(true);
	// Runs after the lists above are emptied and so cannot count on their entries.
	ResetLayer();
}

// Finds the page break that new frames belong to and stores its id, template and type. When
// cleaning, a break on the first product's own frames wins; otherwise the pages are searched
// backwards from the start page.
void ImportFocus::determine_chapter_start(product* firstProduct)
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	int32 id = 0, tmpl = 0, type = 1;
	cstring bk;
	bool complete = false;
	if (IsCleaning() && firstProduct && firstProduct->has_originals()) {
		const UIDList& frames = *firstProduct->inserted;
		for (int32 i = 0; i < frames.Length() && !complete; i++) {
			DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(frames.GetRef(i));
			if (!tag)
				continue;
			int32 a = 0, b = 0, c = 0;
			cstring d;
			tag->GetPageBreakData(a, b, c, d);
			if (a > 0) {
				id = a, tmpl = b, type = c, bk = d;
				complete = true;
			}
		}
		if (complete) {
			FixIgnoreLayers(fDocRef, bk, false, false, fIgnoreLayers, &fIgnoreLayersList, fTmpLayer);
			fPageBreakID = id, fPageBreakTemplateID = tmpl, fPageBreakType = type;
			return;
		}
	}
	// The default is a new chapter on the start page, identified by the UID of that page. It holds
	// when no page before it supplies a tag.
	id = fPageRef.fUID.uid;
	tmpl = fPageTemplate;
	type = 1;
	bk = "";
	bool startEmpty = false;
	// Walks back only as far as the first page that carries page-break data.
	for (int32 n = fPageNum; n >= 1; n--) {
		const UIDRef page = srv->get_page_ref(n, fDocRef);
		if (!page)
			continue;
		UIDList frames;
		if (srv->get_allpageframes(page, frames, false, 1, false) != 0)
			continue;
		// Empty pages are passed over, so a build on an empty page 4 can continue the chapter
		// found on page 3. Only an empty start page is remembered, for the template test below.
		if (frames.IsEmpty()) {
			if (n == fPageNum)
				startEmpty = true;
			continue;
		}
		OnIgnoreLayer(frames, fIgnoreLayers, fUnplaced);
		UIDList kept(frames.fDB);
		for (int32 i = 0; i < frames.Length(); i++)
			if (!OnIgnoreLayer(frames.GetRef(i), fIgnoreLayers, fUnplaced))
				kept.Append(frames[i]);
		if (kept.IsEmpty())
			continue;
		sort_by_element(kept);
		// The last frame in element order decides, because a page can hold the end of one chapter
		// and the start of the next.
		DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(kept.GetRef(kept.Length() - 1));
		if (!tag)
			continue;
		int32 a = 0, b = 0, c = 0;
		cstring d;
		tag->GetPageBreakData(a, b, c, d);
		id = a, tmpl = b, type = c, bk = d;
		if (a > 0)
			break;
	}
	if (startEmpty && tmpl != 0 && !(fFlags & kFlagTemplateFromPage)) {
		// A missing relation is replaced by the template itself, so that the second round of
		// lookups never asks for template 0.
		const auto or_self = [](int32 v, int32 self) { return v == 0 ? self : v; };
		const int32 op = or_self(template_key(tmpl, "oposite"), tmpl);
		const int32 su = or_self(template_key(tmpl, "successor"), tmpl);
		const int32 ao = or_self(template_key(tmpl, "autooposite"), tmpl);
		const int32 as = or_self(template_key(tmpl, "autosuccessor"), tmpl);
		// The templates that may follow without a new chapter. If template 10 has opposite 11 and
		// successor 12 and no automatic ones, a build with 12 continues the chapter, while one
		// with an unrelated 20 starts a new one on the start page.
		const int32 ids[7] = { op, su, ao, as, or_self(template_key(su, "oposite"), su),
			or_self(template_key(ao, "oposite"), ao), or_self(template_key(as, "oposite"), as) };
		bool known = false;
		for (int32 k : ids)
			known = known || k == fPageTemplate;
		if (!known) {
			id = fPageRef.fUID.uid;
			tmpl = fPageTemplate;
			wlog(" # Auto start new chapter : (page template %d), ID %d\n", static_cast<int>(tmpl), static_cast<int>(id));
		}
	}
	fPageBreakID = id;
	fPageBreakTemplateID = tmpl;
	fPageBreakType = type;
	if (IsCleaning())
		FixIgnoreLayers(fDocRef, bk, false, false, fIgnoreLayers, &fIgnoreLayersList, fTmpLayer);
}

// The order decides which code is seen: the general checks hide fErr. An engine that failed with
// 114 for want of a document reports 1115, or 1269 if it has no page template either.
ErrorCode ImportFocus::GetState()
{
	if (fPageTemplate <= 0)
		return 1269;
	if (!fDocRef)
		return 1115;
	if (fPageNum < 0 || !fPageRef)
		return 1219;
	return fErr;
}

ErrorCode ImportFocus::Respond()
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	// Asked before anything is counted or logged, so a cancelled product does not raise fCounter.
	if (srv->was_cancelled(fProgress)) {
		errmess += "Loading cancelled";
		errmess += "\r\r";
		errmess += builderrors::error_text(-1199);
		wlog("# ERROR while building products : %s\n", errmess.c_str());
		return -1199;
	}
	cstring heading, label;
	int32 number = -1;
	if (!fProduct) {
		heading = "Ignoring empty product.";
		label = "Template";
	}
	else if (fProduct->fType == product::kPageTemplate) {
		const int32 tid = fProduct->id.l1;
		cstring name = fProduct->row1;
		if (name.length() == 0)
			IPageTemplatesUIServiceUtils::get_page_info(tid, "name", name);
		const char* side = fProduct->pageType == kLeftPage ? "left " : (fProduct->pageType == kRightPage ? "right " : "");
		heading = cstring(nullptr, "Setting page template '%s' (ID %d) to next %spage.", name.c_str(), static_cast<int>(tid), side);
		cstring masters = fProduct->fPlacement.fMasterpage;
		cstring tm;
		IPageTemplatesUIServiceUtils::get_page_info(tid, "masterpages", tm);
		// The comma is added only between two filled parts: "A" and "B,C" give "A,B,C", and either
		// one alone stays as it is.
		if (masters.length() > 0 && tm.length() > 0)
			masters += ",";
		masters += tm;
		if (masters.length() > 0) {
			heading += " (Masterpages ";
			heading += masters;
			heading += ")";
		}
		label = "New page template";
		number = tid;
	}
	else {
		// Page templates and empty entries are not counted. For a template followed by two
		// products the headings say 1 and 2.
		fCounter++;
		// Without a progress bar the heading is for the log alone, which
		// drops it when found silenced.
		if (fProgress || get_logstate() != 0)
			heading = cstring(nullptr, "Importing %d. product, ID %d, %d, %d, '%s'", static_cast<int>(fCounter),
				static_cast<int>(fProduct->id.l1), static_cast<int>(fProduct->id.l2), static_cast<int>(fProduct->id.l3),
				fProduct->id.s1.c_str());
		label = "Template";
		number = fProduct->pageitem;
	}
	// Stands before the log test, so the bar also moves on when the log is silenced.
	if (fProgress)
		fProgress->DoTask(PMString(heading));
	if (get_logstate() == 0)
		return 0;
	static const char* kLine = "#-------------------------------------------------------------------------------------\n";
	wlog("\n");
	wlog("%s", kLine);
	wlog("#\n");
	wlog("#\t%s\n", heading.c_str());
	wlog("#\tPage\t: %d\n", static_cast<int>(srv->get_page_num(fPageRef)));
	wlog("#\tPageTemplate\t: %d\n", static_cast<int>(fPageTemplate));
	wlog("#\t%s\t: %d\n", label.c_str(), static_cast<int>(number));
	if (fProduct && fProduct->has_originals())
		wlist("#\tFrames", *fProduct->inserted);
	wlog("#\n");
	wlog("%s", kLine);
	return 0;
}

PMString ImportFocus::GetPageTypeString(PageType pt)
{
	if (pt == kLeftPage)
		return PMString("left-handed page");
	if (pt == kRightPage)
		return PMString("right-handed page");
	return PMString("neutral page");
}

bool ImportFocus::IsGridPlace() const
{
	return fElement && fElement->GetType() == 0;
}

bool ImportFocus::IsTextframe() const
{
	return fElement && fElement->GetType() == 1;
}

bool ImportFocus::IsNTo1Grid() const
{
	// IsGridPlace has to come first, as it is what guards against a null fElement.
	return IsGridPlace() && fElement->GetHasMoreObjects();
}

// Assigns instead of appending, so earlier text in errmess is lost when there is a product;
// without one errmess stays as it is.
void ImportFocus::product_prefix()
{
	if (fProduct)
		errmess = cstring(nullptr, "Object (%d, %d, %d ) :\r\r", static_cast<int>(fProduct->id.l1),
			static_cast<int>(fProduct->id.l2), static_cast<int>(fProduct->id.l3));
}

// Expects UIDs separated by single spaces: "12 15 19" gives 12, 15 and 19. An empty piece ends the
// reading, so "12  15" with two spaces gives 12 alone.
std::vector<int32> ImportFocus::member_uids(const cstring& members)
{
	std::vector<int32> out;
	const std::string s = members.c_str();
	size_t pos = 0;
	while (pos < s.size()) {
		size_t end = s.find(' ', pos);
		if (end == std::string::npos)
			end = s.size();
		const std::string tok = s.substr(pos, end - pos);
		if (tok.empty())
			break;
		out.push_back(static_cast<int32>(std::atol(tok.c_str())));
		pos = end + 1;
	}
	return out;
}

void ImportFocus::append_error(const cstring& message, ErrorCode code, bool productPrefix)
{
	// Must precede the message, because the prefix replaces the whole text.
	if (productPrefix)
		product_prefix();
	errmess += message;
	errmess += "\r\r";
	errmess += builderrors::error_text(code);
	wlog("# ERROR while building products : %s\n", errmess.c_str());
}

void ImportFocus::WriteErr(int32 msgNr, int32 err, FuncID phase, builderrors::values vals)
{
	// The context borrows pointers to the engine's members and is valid for this one call.
	builderrors::report_context ctx;
	ctx.product = fProduct;
	ctx.counter = fCounter;
	ctx.productCount = fProducts ? fProducts->length() : 0;
	ctx.pageNum = fPageNum;
	ctx.pageUID = fPageRef.fUID;
	ctx.pageType = fPageType;
	ctx.layer = fLayer;
	ctx.pageTemplate = fPageTemplate;
	ctx.pageTemplateName = fPageTemplateName;
	ctx.seq = fSeq;
	ctx.elementDefined = fElement != nullptr;
	ctx.pageItem = fPageItem;
	ctx.inserted = &fInserted;
	// fErrData1 is untyped, and msgNr alone tells what it points to: a string list for 20, a text
	// for 26. Whoever reports one of these has to set the matching type first.
	if (msgNr == 20)
		ctx.errLayers = static_cast<StringList*>(fErrData1);
	else if (msgNr == 26)
		ctx.errText = static_cast<const cstring*>(fErrData1);
	builderrors::write_err(ctx, fErrCounter, msgNr, err, phase, vals);
	// Cleared so that a later report cannot pick up a pointer meant for this one.
	fErrData1 = nullptr;
}

void ImportFocus::ShowErrors(int32 errNr, int32 where)
{
	builderrors::show_errors(errmess, fFlags, fCounter, fProduct, errNr, where);
}
