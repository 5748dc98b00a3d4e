// Page templates in batch calls: see pagetemplatecalls.h.

#include "batch/pagetemplatecalls.h"

#include "base/idtype.h"
#include "batch/itemsreport.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/pagetemplates.h"
#include "edit/document/docscript.h"
#include "edit/item/itemscript.h"
#include "placeholders/taglinkservice.h"
#include "products/pagetemplatelist.h"
#include "sdk/pmstring.h"

namespace {

constexpr int32 kLeftTemplate = 1;
constexpr int32 kRightTemplate = 2;
// The master keeps the page's size when applied.
constexpr long kKeepPageSize = 1;

cdocument* document_of_page(const UIDRef& pageRef)
{
	auto* page = dynamic_cast<cpage*>(pageRef.get_data());
	return page ? page->get_document() : nullptr;
}

// The template's "pagetype"; false when there is no such template.
bool template_type(int32 templateID, int32& type)
{
	cstring value;
	if (!IPageTemplatesUIServiceUtils::get_page_info(templateID, "pagetype", value))
		return false;
	type = static_cast<int32>(static_cast<SInt32>(value));
	return true;
}

bool fits(int32 templateType, ITagLinkServiceUtils::PageType side)
{
	return !((templateType == kLeftTemplate && side == ITagLinkServiceUtils::kRightPage) ||
		(templateType == kRightTemplate && side == ITagLinkServiceUtils::kLeftPage));
}

int32 stored_template(const UIDRef& pageRef, ErrorCode& err)
{
	idtype id;
	cstring name;
	PMRect_ rect;
	PMReal value;
	err = IPageTemplatesModelServiceUtils::get_pageinfo(pageRef, kPageInfoID, id, name, rect, value);
	return err == 0 ? id.l1 : 0;
}

}  // namespace

UID GetMasterPage(int32 fPageTemplate, const UIDRef& fPageRef)
{
	cdocument* doc = fPageRef ? document_of_page(fPageRef) : nullptr;
	if (!doc || !doc->fDocMasters)
		return UID(0);
	cstring masters;
	IPageTemplatesUIServiceUtils::get_page_info(fPageTemplate, "masterpages", masters);
	if (masters.empty())
		return UID(0);
	std::string rest(masters);
	size_t start = 0;
	while (start <= rest.size()) {
		const size_t comma = rest.find(',', start);
		const std::string entry = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
		const size_t dash = entry.find('-');
		const std::string prefix = dash == std::string::npos ? std::string() : entry.substr(0, dash);
		const std::string base = dash == std::string::npos ? entry : entry.substr(dash + 1);
		const UID found =
			doc->fDocMasters->FindMasterByName(PMString(cstring(prefix)), PMString(cstring(base)));
		if (found != UID(0))
			return found;
		if (comma == std::string::npos)
			break;
		start = comma + 1;
	}
	return UID(0);
}

ErrorCode ApplyMasterPage(int32 fPageTemplate, const UIDRef& fPageRef)
{
	if (fPageTemplate <= 0 || !fPageRef)
		return 0;
	auto* page = dynamic_cast<cpage*>(fPageRef.get_data());
	return page::set_masterpage(page, GetMasterPage(fPageTemplate, fPageRef), kKeepPageSize);
}

ErrorCode FixPageTemplate(int32& fPageTemplate, const UIDRef& fPageRef, bool setInfo, bool setMaster)
{
	ErrorCode result = kPageTemplateNotFoundErr;
	int32 type = 0;
	if (fPageTemplate > 0 && template_type(fPageTemplate, type)) {
		cdocument* doc = document_of_page(fPageRef);
		const ITagLinkServiceUtils::PageType side =
			ITagLinkServiceUtils::getpagetype(fPageRef, doc ? doc->fUIDRef : UIDRef::gNull);
		if (fits(type, side)) {
			result = 0;
		} else {
			cstring opposite;
			IPageTemplatesUIServiceUtils::get_page_info(fPageTemplate, "oposite", opposite);
			fPageTemplate = static_cast<int32>(static_cast<SInt32>(opposite));
			result = kPageTemplateOpositeNotFoundErr;
			if (fPageTemplate != 0 && template_type(fPageTemplate, type) && fits(type, side))
				result = 0;
		}
	}
	if (setInfo && fPageTemplate > 0) {
		IPageTemplatesModelServiceUtils::set_pageinfo(fPageRef, kPageInfoID, idtype(fPageTemplate), cstring(),
			PMRect_(), PMReal(0.0));
		IPageTemplatesModelServiceUtils::set_pageinfo(fPageRef, kPageInfoActivated, idtype(), cstring(), PMRect_(),
			PMReal(0.0));
		if (setMaster)
			result = ApplyMasterPage(fPageTemplate, fPageRef);
		// The template's after-apply script of the page (script type 6);
		// its outcome does not change the result.
		bool done = false;
		IPageTemplatesUIServiceUtils::template_applied(fPageRef, 6, nullptr, nullptr, done);
	}
	return result;
}

namespace server {

bool set_template_id(CmdContext& cmdContext, int32 templateID)
{
	const bool applyMaster = cmdContext.getOptionBooleanValue(CmdContext::kApplyMaster, true);
	const bool following = cmdContext.getOptionBooleanValue(CmdContext::kApplyFollowing, false);
	const bool emptyOnly =
		following && cmdContext.getOptionStringValue(CmdContext::kApplyFollowing, cstring()).toupper() == "EMPTY";
	cdocument* doc = document::doc_of(cmdContext.docRef);
	int32 id = templateID;
	const auto fix = [&](const UIDRef& pageRef) {
		FixPageTemplate(id, pageRef, true, applyMaster);
		utils::spread_changed(pageRef);
	};
	int32 next = 0;  // the first following page
	if (cmdContext.scope == CmdContext::kSpread) {
		auto* spread = dynamic_cast<cspread*>(cmdContext.targetRef.get_data());
		if (!spread)
			return false;
		clist_iterator<cpage> it(&spread->fPages);
		for (cpage* p = it.first(); p; p = it.next()) {
			fix(p->fUIDRef);
			if (doc)
				next = doc->get_page_index(p->fUIDRef.GetUID()) + 1;
		}
	} else {
		auto* page = dynamic_cast<cpage*>(cmdContext.targetRef.get_data());
		if (cmdContext.scope == CmdContext::kPage && page)
			fix(page->fUIDRef);
		if (page && doc)
			next = doc->get_page_index(page->fUIDRef.GetUID()) + 1;
	}
	if (!following)
		return true;
	if (!doc || !doc->fDocPages)
		return false;
	for (int32 i = next < 0 ? 0 : next; i < doc->count_pages(); ++i) {
		cpage* p = doc->get_page(static_cast<uint32>(i));
		if (!p)
			continue;
		ErrorCode err = 0;
		if (emptyOnly && (stored_template(p->fUIDRef, err) != 0 || err != 0))
			continue;
		fix(p->fUIDRef);
	}
	return true;
}

bool set_template_id(const UIDRef& pageRef, int32 templateID)
{
	int32 id = templateID;
	return FixPageTemplate(id, pageRef, true, true) == 0;
}

int32 get_template_id(CmdContext& cmdContext)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	UIDRef pageRef;
	if (cmdContext.scope == CmdContext::kSpread) {
		auto* spread = dynamic_cast<cspread*>(cmdContext.targetRef.get_data());
		cpage* first = spread ? spread->fPages.first() : nullptr;
		if (!first)
			return 0;
		pageRef = first->fUIDRef;
	} else if (cmdContext.scope == CmdContext::kPage) {
		pageRef = cmdContext.targetRef;
	} else {
		cpage* first = doc && doc->fDocPages ? doc->get_page(0) : nullptr;
		if (!first)
			return 0;
		pageRef = first->fUIDRef;
	}
	ErrorCode err = 0;
	const int32 id = stored_template(pageRef, err);
	if (err != 0)
		cmdContext.error = err;
	return id;
}

int32 get_template_id(const UIDRef& pageRef)
{
	ErrorCode err = 0;
	const int32 id = stored_template(pageRef, err);
	return err == 0 ? id : -1;
}

XMLNode* get_pagetemplate(CmdContext&) { return nullptr; }

}  // namespace server
