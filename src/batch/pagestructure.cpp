// The page structure for batch operations: see pagestructure.h.

#include "batch/pagestructure.h"

#include <algorithm>

#include "base/runlimits.h"
#include "batch/handlerframe.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"
#include "sdk/calert.h"

namespace server {

namespace {

enum : ErrorCode { kNoDocument = 201, kNoSpreadOrPage = 1219, kNoMaster = 1220 };

cpage* page_at(const UIDRef& ref) { return ref ? dynamic_cast<cpage*>(ref.get_data()) : nullptr; }
cspread* spread_at(const UIDRef& ref) { return ref ? dynamic_cast<cspread*>(ref.get_data()) : nullptr; }

// The pages addSpreadOrPage added since the running call file started.
long stAddedPages = 0;

}  // namespace

UID find_master(cdocument* doc, const cstring& name)
{
	if (!doc || name.empty())
		return UID();
	const std::string text = static_cast<const std::string&>(name);
	const size_t hyphen = text.find('-');
	const std::string prefix = hyphen == std::string::npos ? std::string() : text.substr(0, hyphen);
	const std::string base = hyphen == std::string::npos ? text : text.substr(hyphen + 1);
	cmasterspreadlist masters(doc->fUIDRef);
	return masters.FindMasterByName(PMString(cstring(prefix)), PMString(cstring(base)));
}

ErrorCode apply_masterpage(CmdContext& cmdContext, const cstring& masterpage)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	const UID uid = find_master(doc, masterpage);
	if (uid == UID())
		return kNoMaster;
	auto* master = dynamic_cast<cmasterspread*>(UIDRef(&doc->fDB, uid).get_data());
	if (!master)
		return -1;
	if (cpage* page = page_at(cmdContext.targetRef))
		return page->set_masterspread(master, true, 0);
	cspread* spread = spread_at(cmdContext.targetRef);
	if (!spread)
		return -1;
	for (int32 i = 0; i < spread->count_pages(); ++i) {
		cpage* page = spread->get_page(static_cast<uint32>(i));
		if (!page)
			continue;
		if (const ErrorCode result = page->set_masterspread(master, true, 0); result != 0)
			return result;
	}
	return 0;
}

ErrorCode add_spread_or_page(CmdContext& cmdContext, const cstring& masterpage, long count, long parentID)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return kNoDocument;
	const long parent = parentID < 0 ? 0 : parentID;
	long position = parent + 1;
	int32 perUnit = 1;
	if (cmdContext.scope == CmdContext::kSpread) {
		if (parent < doc->count_spreads()) {
			cspread* spread = doc->get_spread(static_cast<uint32>(parent));
			cpage* last = spread && spread->count_pages() > 0
							  ? spread->get_page(static_cast<uint32>(spread->count_pages() - 1))
							  : nullptr;
			if (!last)
				return kNoSpreadOrPage;
			position = doc->get_page_num(last);
		} else {
			position = doc->count_pages();
		}
		perUnit = cmdContext.getOptionLongValue(CmdContext::kPagesPerSpread, -1);
	}
	if (perUnit < 1)
		perUnit = static_cast<int32>(doc->fPagesPerSpread);
	const UID master = find_master(doc, masterpage);
	// The calls of one call file add at most call_file_pages pages together
	// (the pages items may add in one read of a document); the rest is
	// reported, not added.
	const long limit = static_cast<long>(limit_of(run_limit::call_file_pages));
	const long left = std::max(0L, limit - stAddedPages);
	const long units = count > 0 ? std::min(count, left + 1) : 0;
	const long pages = std::min(units * perUnit, left);
	if (units * perUnit > left)
		CAlert::WarningAlert(cstring(nullptr,
			"addSpreadOrPage: count %ld asks for more than %ld pages, the most the calls of one call file add "
			"together (%ld, %s): %ld pages are added, the rest is not.",
			count, left, limit, limit_variable(run_limit::call_file_pages), pages));
	if (pages <= 0)
		return 0;
	// All pages of the call in one step.
	const int32 added = doc->insert_pages(position, static_cast<int32>(pages), master);
	stAddedPages += added;
	return added == pages ? 0 : -1;
}

void reset_added_pages() { stAddedPages = 0; }

ErrorCode delete_spread_or_page(CmdContext& cmdContext, long count)
{
	if (count == 0)
		return 0;
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return kApiCannotOpen;
	int32 firstIndex = -1;
	int32 lastIndex = -1;
	if (cmdContext.scope == CmdContext::kSpread) {
		cspread* target = spread_at(cmdContext.targetRef);
		const int32 index = target ? doc->get_spread_index(target) : -1;
		if (index < 0)
			return kApiNoSpread;
		const int32 following = doc->count_spreads() - index;
		const int32 spreads = count > 0 && count < following ? static_cast<int32>(count) : following;
		cspread* last = doc->get_spread(static_cast<uint32>(index + spreads - 1));
		if (!last)
			return kApiNoSpread;
		cpage* firstPage = target->get_page(0);
		cpage* lastPage = last->count_pages() > 0 ? last->get_page(static_cast<uint32>(last->count_pages() - 1)) : nullptr;
		if (!firstPage || !lastPage)
			return kApiNoPage;
		firstIndex = doc->get_page_num(firstPage) - 1;
		lastIndex = doc->get_page_num(lastPage) - 1;
	} else if (cmdContext.scope == CmdContext::kPage) {
		cpage* target = page_at(cmdContext.targetRef);
		firstIndex = target ? doc->get_page_num(target) - 1 : -1;
		if (firstIndex < 0)
			return kApiNoPage;
		const int32 following = doc->count_pages() - firstIndex;
		lastIndex = firstIndex + (count > 0 && count < following ? static_cast<int32>(count) : following) - 1;
	} else {
		return 0;
	}
	for (int32 i = lastIndex; i >= firstIndex; --i) {
		cpage* page = i >= 0 ? doc->get_page(static_cast<uint32>(i)) : nullptr;
		if (!page)
			return kApiNoPage;
		doc->rmv_page(page);
	}
	return 0;
}

}  // namespace server
