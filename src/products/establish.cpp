// The entry points of product building: establishing a product list with its
// log and summary, reading the products of a document, the thin forwarding
// entry point of the service object, the product-list report and page-item
// names of the log, and product groups of frames.

#include "products/establish.h"

#include <algorithm>
#include <string>

#include "base/corestate.h"
#include "base/datetime.h"
#include "document/cdocobject.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "items/placeholdertag.h"
#include "placeholders/datalinkutils.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/taglinkservice.h"
#include "products/build_request.h"
#include "products/builderrors.h"
#include "products/importfocus.h"
#include "products/pagetemplatelist.h"
#include "script/host/execscript.h"
#include "services/coreservices.h"

using PS = IProductsServiceUtils;

namespace {

const char* const kSeparator = "#-------------------------------------------------------------------------------------\n";
const char* const kEmptyList =
	"No products to import. Please check selction, eye markers and/or script to collect products.";
const char* const kEmptyListNoTemplate =
	"No products to import. Please check selction, eye markers and/or script to collect products. \n\n There is no "
	"default template given. If at least one product want to use this template, the import will fail.";

cstring now_text()
{
	return cstring(datetime(), shortDateLongTime);
}

// The readable form of an ignored-layer entry.
cstring readable_layer(const cstring& entry)
{
	const std::string prefix(ImportFocus::kIgnorePrefix);
	if (entry == prefix + "invisibles")
		return "invisibles";
	if (entry == prefix + "background")
		return "background";
	if (entry.compare(0, prefix.size() + 6, prefix + "except") == 0 ||
		entry.compare(0, prefix.size() + 6, prefix + "behind") == 0)
		return cstring(entry.substr(prefix.size()));
	return entry;
}

void log_call(const build_request& request, const cstring& docPath)
{
	const int32 flags = request.options.word();
	int32 toDelete = 0, pageTemplates = 0, withoutTemplate = 0;
	const int32 count =
		request.list ? request.list->count_products(flags, &toDelete, &pageTemplates, &withoutTemplate) : -1;
	wlog("# Establish/Reorganize products\n");
	wlog("\t%ld product(s), %ld page template(s), %ld product(s) to delete, %ld product(s) without template\n", count,
		pageTemplates, toDelete, withoutTemplate);
	wlog(cstring("\t'") + docPath + "',\n");
	wlog("\t%ld, // page num\n", request.startPage);
	wlog(cstring("\t'") + request.layer + "', // layer\n");
	wlog("\t%ld, // page template\n", request.pageTemplate);
	wlog("\t%ld, // default page item\n", request.defaultPageItem);
	wlog("\t0x%lx, // flags\n", static_cast<unsigned long>(static_cast<uint32_t>(flags)));
	wlog("\t%ld, // pre script id\n", request.preScript);
	std::string layers;
	if (request.edata) {
		StringList& entries = request.edata->ignoreLayers;
		for (long i = 0; i < entries.length(); ++i)
			if (const cstring* e = entries.get_object(i))
				layers += (layers.empty() ? "\t'" : " '") + std::string(readable_layer(*e)) + "'";
	}
	wlog(cstring(layers.empty() ? std::string("\t''") : layers) + " // ignore layers\n");
}

// The page item of an entry, before the build and again as the build comes
// to it; false for an entry that is left out (logged).
bool prepare_entry(PS::product* p, const build_request& request)
{
	if (request.options.default_item_for_all())
		p->pageitem = request.defaultPageItem;
	if (p->pageitem <= 0 && p->is_product()) {
		if (request.options.skip_without_page_item()) {
			wlog(cstring("# [") + cstring(static_cast<SInt64>(p->id.l1)) + ", " + cstring(static_cast<SInt64>(p->id.l2)) +
				", " + cstring(static_cast<SInt64>(p->id.l3)) + ", '" + p->id.s1 + "'] skipped, no template defined\n");
			return false;
		}
		p->pageitem = request.defaultPageItem;
	}
	return true;
}

void log_box(const cstring& text)
{
	wlog(cstring("\n") + kSeparator + "#\n" + "#\t" + text + "\n" + "#\n" + kSeparator);
}

cstring summary_text(ErrorCode result, int32 done, int32 all, const cstring& errmess)
{
	if (result == 0) {
		if (done == 1)
			return builderrors::format("Establishing one product done with no errors [ %s ].", {now_text()},
				builderrors::kErrStringLimit);
		return builderrors::format("Establishing %d products done with no errors [ %s ].", {done, now_text()},
			builderrors::kErrStringLimit);
	}
	std::string text(builderrors::format("Establishing product %d of %d failed with error %d (%s) [ %s ].",
		{done + 1, all, result, builderrors::error_text(result), now_text()}, builderrors::kErrStringLimit));
	if (!errmess.empty())
		text += "\n\n" + std::string(errmess);
	std::string out;
	for (char c : text) {
		out += c;
		if (c == '\n')
			out += "#\t";
		else if (c == '\r')
			out += "#\t";
	}
	return cstring(out);
}

// The document a build places onto stands in front while the build runs:
// the page items, the new pages and the layers of a build are found in the
// front document. A script the build runs leaves it in front (front_kept),
// also one that opens another document. The document in front before comes
// back afterwards unless the build brought another one to front, and only
// while it is open.
class build_front {
public:
	explicit build_front(cdocument* doc) : fDoc(doc), fOld(GetFrontDocument())
	{
		if (fDoc != fOld)
			SetFrontDocument(fDoc);
	}
	~build_front()
	{
		if (fDoc != fOld && GetFrontDocument() == fDoc)
			RestoreFrontDocument(fOld);
	}
	build_front(const build_front&) = delete;
	build_front& operator=(const build_front&) = delete;

private:
	cdocument* fDoc;
	cdocument* fOld;
	script::front_kept fKept;
};

// The pre-script of the request on a preparing engine; the start page it
// left in startPage. 0, or the script's code with errmess the script's
// message followed by the engine's report.
ErrorCode run_pre_script(const build_request& request, int32& startPage, cstring& errmess)
{
	ImportFocus pre(request, startPage, true);
	int32 pageNum = pre.fPageNum;
	int32 ix = 0;
	const ErrorCode res = PS::exec_script(request.preScript, PS::kPreScript, pageNum, cstring(), cstring(),
		request.list, nullptr, ix, errmess, &pre.fPageTemplate, &pre.fSeq);
	if (res != 0) {
		// The script's message stays; the engine's report follows it.
		pre.ShowErrors(15, 1);
		if (!errmess.empty() && !pre.errmess.empty())
			errmess += "\n\n";
		errmess += pre.errmess;
		return res;
	}
	// The page template the script set is not kept.
	startPage = pageNum;
	return 0;
}

// The number of entries of the list that have a page item to be built with
// (prepared on the way).
int32 count_buildable(const build_request& request)
{
	int32 buildable = 0;
	if (request.list) {
		PS::products walk(*request.list);
		for (PS::product* p = walk.first(); p; p = walk.next())
			if (prepare_entry(p, request) && p->pageitem > 0)
				++buildable;
	}
	return buildable;
}

// The log line of an engine that could not start.
void log_engine_state(ErrorCode state, int32 pageNum)
{
	if (state == kBuildPageNotFound)
		wlog(" --> Page %ld not found\n", pageNum);
	else if (state == kBuildPageTemplateNotFound)
		wlog(" --> Pagetemplate not found\n");
	else if (state == kBuildNoDestinationDocument)
		wlog(" --> No destination document\n");
	else
		wlog(" --> Internal error %ld\n", state);
}

// The walk of a started engine over the list: every entry placed, the page
// sink told after each, then the frame justification and the master items.
// all and done count the entries to place and those placed.
ErrorCode place_all(ImportFocus& engine, const build_request& request, const PS::BuildingProducts& marker, int32& all,
	int32& done)
{
	const int32 flags = request.options.word();
	all = request.list->count_products(flags, nullptr, nullptr, nullptr);
	if (all > 1)
		log_box(builderrors::format("Start establishing %d products starting at page %d [ %s ]\n",
			{all, engine.fPageNum, now_text()}, builderrors::kErrStringLimit));
	else
		log_box(builderrors::format("Start establishing one product starting at page %d [ %s ]\n",
			{engine.fPageNum, now_text()}, builderrors::kErrStringLimit));
	PS::log_list(request.list, request.defaultPageItem, static_cast<uint32>(flags),
		"\n# List of pagetemplates and products");

	ErrorCode result = kBuildDone;
	PS::products walk(*request.list);
	for (PS::product* p = walk.first(); p; p = walk.next()) {
		if (!prepare_entry(p, request))
			continue;
		result = engine.Import(p, true, false, UIDList(), UIDList());
		while (result == 0 && !engine.fUnplaced.fUIDs.empty())
			result = engine.Import(p, false, false, UIDList(), UIDList());
		if (result != 0 && !request.options.go_on_after_error())
			break;
		++done;
		// The page before the one the build stands on may still take a
		// spread template's left page.
		if (request.pagesFinal && !marker.nested())
			request.pagesFinal(engine.JustifiesFrames() ? 0 : std::max<int32>(1, engine.fPageNum - 1));
	}
	if (result != 0 && engine.errmess.empty())
		engine.ShowErrors(1000, 2);
	if (result == 0)
		result = engine.DoFrameJustification();
	if (result == 0 && request.options.load_master_items()) {
		wlog("# Start autoloading master page items\n");
		ITagLinkServiceUtils::load(0, IDesignate::to_state(-1), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
			nullptr, false);
		wlog("# Autoloading master page items done\n");
	}
	return result;
}

}  // namespace

ErrorCode PS::establish_products(const build_request& request, cstring& errmess)
{
	BuildingProducts marker;
	int32 all = 0;
	int32 done = 0;
	int32 startPage = request.startPage;

	// The request names its document: a null one is not the front document.
	cdocument* doc = request.document ? request.document.fDB->get_document() : nullptr;
	if (!doc)
		return kBuildNoDocument;
	const build_front front(doc);

	load_pageitems();
	log_call(request, doc->fPath);

	if (request.preScript > 0) {
		if (const ErrorCode res = run_pre_script(request, startPage, errmess))
			return res;
	}

	if (count_buildable(request) == 0) {
		errmess += request.defaultPageItem <= 0 ? kEmptyListNoTemplate : kEmptyList;
		errmess += "\r\r";
		errmess += builderrors::error_text(kBuildNothingToPlace);
		wlog(cstring("# ERROR while building products : ") + errmess + "\n");
		return kBuildNothingToPlace;
	}
	errmess.clear();

	ErrorCode result = kBuildDone;
	if (!request.list || request.list->count_products(request.options.word(), nullptr, nullptr, nullptr) == 0) {
		result = kBuildDone;
	} else if (!ICoreServiceUtils::get_datapool().defined()) {
		result = kBuildNoDataPool;
	} else {
		ImportFocus engine(request, startPage, false);
		result = engine.GetState();
		if (result != 0) {
			engine.ShowErrors(14, 1);
			log_engine_state(result, engine.fPageNum);
		} else {
			result = place_all(engine, request, marker, all, done);
		}
		errmess = engine.errmess;
	}

	log_box(summary_text(result, done, all, errmess));
	wlog("\n");
	return result;
}

bool PS::builds_forward(int32 flags)
{
	constexpr int32 kBack = ImportFocus::kFlagCleaning | ImportFocus::kFlagTemplateFromPage |
		ImportFocus::kFlagKeepPageTemplates | ImportFocus::kFlagLoadMasterItems;
	return (flags & kBack) == 0;
}

clist* PS::get_products_of_document(const UIDRef& docRef, int32 startPage, const UIDRef& frameRef, bool)
{
	IProductsServiceUtils* srv = init();
	if (!srv)
		return nullptr;
	int32 page = startPage;
	if (frameRef)
		page = srv->get_page_num(srv->get_page_ref(frameRef, false));
	ImportFocus engine(docRef, page, cstring(), 0, nullptr, 0, ImportFocus::kFlagCleaning, nullptr, nullptr, false);
	products* list = new products();
	list->allowDoubles = true;
	if (engine.CollectProducts(list, frameRef, true) != 0) {
		release_productlist(list, true);
		return nullptr;
	}
	return list;
}

ErrorCode PS::clean_pages(const UIDRef& docRef, const UIDRef& pageRef, bool subsequentPages)
{
	IProductsServiceUtils* srv = init();
	return srv ? srv->clean_pages_internal(docRef, pageRef, subsequentPages) : -1;
}

void PS::log_list(products* plist, int32 defaultTemplate, uint32 flags, const cstring& trailer)
{
	// A log found silenced takes no line: the list is not written out for
	// wlog to drop.
	if (get_logstate() == 0)
		return;
	if (!trailer.empty())
		wlog(trailer + "\n");
	if (!plist) {
		wlog("### Empty list of products! ###\n");
		return;
	}
	products walk(*plist);
	int32 nr = 0;
	for (product* p = walk.first(); p; p = walk.next()) {
		++nr;
		if (p->fType == product::kPageTemplate) {
			cstring name;
			IPageTemplatesUIServiceUtils::get_page_info(p->id.l1, "name", name);
			wlog(builderrors::format("    %d.     ===== Pagetemplate %d : '%s' =====\n", {nr, p->id.l1, name},
				builderrors::kErrStringLimit));
			continue;
		}
		const int32 pid = build_options(static_cast<int32>(flags)).default_item_for_all() ? defaultTemplate : p->pageitem > 0 ? p->pageitem : defaultTemplate;
		wlog(builderrors::format("    %d)\t[%d, %d, %d, \"%s\"]%s%s\t/-- %s --/ %s\n",
			{nr, p->id.l1, p->id.l2, p->id.l3, p->id.s1, "", "", get_template_name(pid),
				p->toDelete ? " - set 'to delete' by data pool, ignored by establishing products" : ""},
			builderrors::kErrStringLimit));
	}
}

cstring PS::get_template_name(int32 id)
{
	if (id == 0)
		return "Invalid pageitem 0";
	cstring result;
	bool found = false;
	for (simple* s = stPageitems.first(); s; s = stPageitems.next())
		if (s->id == id) {
			result = s->name;
			found = true;
		}
	if (!found)
		result = cstring("Missing pageitem ") + cstring(static_cast<SInt64>(id));
	return result;
}

int32 create_vomragroup(const UIDList& frames)
{
	UIDList given(frames);
	UIDList* all = IFrameLinkServiceUtils::get_sub_frames(&given, false, false);
	if (!all)
		return 0;
	int32 groupID = 0;
	if (!all->fUIDs.empty()) {
		groupID = all->fUIDs.front();
		for (int32 uid : all->fUIDs)
			if (DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(UIDRef(all->fDB, UID(uid))))
				tag->SetGroupID(groupID, false);
	}
	delete all;
	return groupID;
}
