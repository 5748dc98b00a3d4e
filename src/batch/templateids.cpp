// The page templates of pages for batch operations: see templateids.h.

#include "batch/templateids.h"

#include <cstdlib>

#include "batch/pagestructure.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/pagetemplates.h"
#include "placeholders/taglinkservice.h"
#include "script/document/docscript.h"

namespace server {

namespace {

// The number a template's entry holds; 0 without hooks or entry.
long template_entry(long templateID, const char* key, bool& found)
{
	cstring value;
	const auto& hooks = pagetemplates::get_hooks();
	found = hooks.get_page_info && hooks.get_page_info(templateID, key, value) && !value.empty();
	return found ? std::atol(value.c_str()) : 0;
}

// Assigns the template to one page (templateID may change to the template of
// the other page side for this and the following pages); the page's status.
ErrorCode assign(CmdContext& cmdContext, cpage* page, int32& templateID)
{
	if (templateID <= 0)
		return 1269;
	bool found = false;
	const long pagetype = template_entry(templateID, "pagetype", found);
	if (!found)
		return 1269;
	const auto side = ITagLinkServiceUtils::getpagetype(page->fUIDRef, cmdContext.docRef);
	if ((pagetype == 1 && side == ITagLinkServiceUtils::kRightPage) ||
		(pagetype == 2 && side == ITagLinkServiceUtils::kLeftPage)) {
		bool has = false;
		const long other = template_entry(templateID, "oposite", has);
		if (!has || other <= 0)
			return 1270;
		templateID = static_cast<int32>(other);
	}
	set_template_id(page->fUIDRef, templateID);
	IPageTemplatesModelServiceUtils::set_pageinfo(page->fUIDRef, kPageInfoActivated, idtype(0), cstring(), PMRect_(),
		PMReal());
	if (!cmdContext.getOptionBooleanValue(CmdContext::kApplyMaster, true))
		return 0;
	cstring masters;
	const auto& hooks = pagetemplates::get_hooks();
	if (!hooks.get_page_info || !hooks.get_page_info(templateID, "masterpages", masters) || masters.empty())
		return 0;
	cdocument* doc = document::doc_of(cmdContext.docRef);
	const UID uid = find_master(doc, masters);
	auto* master = uid == UID() ? nullptr : dynamic_cast<cmasterspread*>(UIDRef(&doc->fDB, uid).get_data());
	return master ? page->set_masterspread(master, false, 1) : 1220;
}

}  // namespace

XMLNode* get_pagetemplate(CmdContext&) { return nullptr; }

int32 get_template_id(const UIDRef& page)
{
	idtype id;
	cstring s;
	PMRect_ rect;
	PMReal real;
	return IPageTemplatesModelServiceUtils::get_pageinfo(page, kPageInfoID, id, s, rect, real) == 0 ? id.l1 : -1;
}

int32 get_template_id(CmdContext& cmdContext)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	cpage* page = nullptr;
	if (cmdContext.scope == CmdContext::kSpread) {
		auto* spread = cmdContext.targetRef ? dynamic_cast<cspread*>(cmdContext.targetRef.get_data()) : nullptr;
		if (!spread)
			return 0;
		page = spread->get_page(0);
	} else if (cmdContext.scope == CmdContext::kPage) {
		page = cmdContext.targetRef ? dynamic_cast<cpage*>(cmdContext.targetRef.get_data()) : nullptr;
	} else {
		if (!doc)
			return 0;
		page = doc->get_page(0);
	}
	idtype id;
	cstring s;
	PMRect_ rect;
	PMReal real;
	const ErrorCode status =
		IPageTemplatesModelServiceUtils::get_pageinfo(page ? page->fUIDRef : UIDRef::gNull, kPageInfoID, id, s, rect, real);
	if (status != 0) {
		cmdContext.error = status;
		return 0;
	}
	return id.l1;
}

bool set_template_id(const UIDRef& page, int32 templateID)
{
	return IPageTemplatesModelServiceUtils::set_pageinfo(page, kPageInfoID, idtype(templateID), cstring(), PMRect_(),
			   PMReal()) == 0;
}

bool set_template_id(CmdContext& cmdContext, int32 templateID)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return false;
	int32 id = templateID;
	int32 lastHandled = -1;
	if (cmdContext.scope == CmdContext::kSpread) {
		auto* spread = cmdContext.targetRef ? dynamic_cast<cspread*>(cmdContext.targetRef.get_data()) : nullptr;
		if (!spread)
			return false;
		for (int32 i = 0; i < spread->count_pages(); ++i)
			if (cpage* page = spread->get_page(static_cast<uint32>(i))) {
				assign(cmdContext, page, id);
				lastHandled = doc->get_page_num(page) - 1;
			}
	} else if (cmdContext.scope == CmdContext::kPage) {
		if (auto* page = cmdContext.targetRef ? dynamic_cast<cpage*>(cmdContext.targetRef.get_data()) : nullptr) {
			assign(cmdContext, page, id);
			lastHandled = doc->get_page_num(page) - 1;
		}
	}
	if (!cmdContext.isOptionSet(CmdContext::kApplyFollowing) ||
		!cmdContext.getOptionBooleanValue(CmdContext::kApplyFollowing, false))
		return true;
	const cstring word = cmdContext.getOptionStringValue(CmdContext::kApplyFollowing, cstring()).toupper();
	const bool onlyEmpty = word == cstring("EMPTY");
	for (int32 i = lastHandled + 1; i < doc->count_pages(); ++i) {
		cpage* page = doc->get_page(static_cast<uint32>(i));
		if (page && (!onlyEmpty || get_template_id(page->fUIDRef) == 0))
			assign(cmdContext, page, id);
	}
	return true;
}

}  // namespace server
