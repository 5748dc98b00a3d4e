// The page items of the page-based reports: see pagecollect.h.

#include "batch/pagecollect.h"

#include <memory>

#include "base/typedlists.h"
#include "batch/docsetup.h"
#include "batch/framescope.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "edit/document/docscript.h"
#include "edit/document/foskhelper.h"
#include "edit/frame/framegroups.h"
#include "edit/frame/framelayers.h"
#include "edit/frame/frameref.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "placeholders/framelinkservice.h"
#include "sdk/calert.h"
#include "xml/xmlnode.h"

namespace server {

namespace {

constexpr ErrorCode kUnknownContentWord = 0x83823;

// The export code of a content word; -1 for "none", -2 for "properties",
// -3 for a word the list does not know.
long format_code(const cstring& word, bool forPlaceholders)
{
	struct code {
		const char* word;
		long elements, placeholders;
	};
	static const code kCodes[] = {{"plain", 0, 0}, {"tagged", 3, 3}, {"xml", 15, -3}, {"xhtml", 17, 17},
		{"raw", 18, 3}, {"none", -1, -1}, {"properties", -2, -3}};
	for (const code& c : kCodes)
		if (word == c.word)
			return forPlaceholders ? c.placeholders : c.elements;
	return -3;
}

// The two bits of an SVG option: "full" or "bbox".
int32 svg_bits(const CmdContext& c, CmdContext::OptionID id, int32 full, int32 bbox)
{
	const cstring v = c.getOptionStringValue(id, "full");
	return v == "full" ? full : v == "bbox" ? bbox : 0;
}

bool is_group(const UIDRef& ref)
{
	chierarchy* item = frame::page_item(ref);
	return item && item->fGroupData;
}

// Groups removed and their direct children appended, pass by pass, until a
// pass meets no group.
void resolve_groups(UIDList& list)
{
	for (bool changed = true; changed;) {
		changed = false;
		for (int32 i = 0; i < list.Length(); ++i) {
			const UIDRef ref = list.GetRef(i);
			if (!is_group(ref))
				continue;
			chierarchy* group = frame::page_item(ref);
			list.Remove(i--);
			clist_iterator<chierarchy> it(group->fGroupData->fChildren);
			for (chierarchy* child = it.first(); child; child = it.next())
				if (list.DoesNotContain(child->fUIDRef.fUID))
					list.Append(child->fUIDRef.fUID);
			changed = true;
		}
	}
}

void report(CmdContext& c, const UIDList& sorted, bool ismaster, std::vector<page_element>& out)
{
	for (int32 z = 0; z < sorted.Length(); ++z) {
		const UIDRef item = sorted.GetRef(z);
		if (c.scope == CmdContext::kVomraGroup) {
			UIDList visited(item.GetDataBase());
			if (!frame::is_member_of(item, c.targetID, true, visited))
				continue;
		}
		if (c.isItemInScope(item, true))
			out.push_back({item, z, ismaster});
	}
}

}  // namespace

void open_up(UIDList& list)
{
	if (list.IsEmpty())
		return;
	std::unique_ptr<UIDList> opened(IFrameLinkServiceUtils::get_sub_frames(&list, false, false));
	if (opened)
		list = *opened;
}

ErrorCode read_export_formats(CmdContext& cmdContext, bool forPlaceholders, LongintList& formats, bool& properties)
{
	properties = false;
	for (const cstring& word : utils::content_words(cmdContext)) {
		const long code = format_code(word, forPlaceholders);
		if (code == -3) {
			cmdContext.error = kUnknownContentWord;
			return kUnknownContentWord;
		}
		if (code == -2)
			properties = true;
		else if (code >= 0)
			formats.insert(static_cast<SInt64>(code));
	}
	return 0;
}

int32 get_export_flags(const CmdContext& c, bool forPlaceholders)
{
	int32 flags = svg_bits(c, CmdContext::kExportSVGText, 0x1, 0x2) | svg_bits(c, CmdContext::kExportSVGFrame, 0x10, 0x20);
	if (c.getOptionBooleanValue(CmdContext::kExportPlaceholders, true))
		flags |= 0x80;
	if (forPlaceholders)
		return flags;
	if (c.getOptionBooleanValue(CmdContext::kOversets, true))
		flags |= 0x100;
	flags |= svg_bits(c, CmdContext::kExportSVGCell, 0x400, 0x800);
	if (c.getOptionBooleanValue(CmdContext::kCalcSizesRelative, false))
		flags |= 0x8000;
	if (c.getOptionBooleanValue(CmdContext::kCalcSizesAbsolute, false))
		flags |= 0x10000;
	return flags;
}

std::vector<page_element> collect_page_elements(CmdContext& cmdContext, const UIDRef& spreadRef,
	const UIDRef& pageRef, bool properties)
{
	std::vector<page_element> out;
	IDataBase* db = pageRef.GetDataBase();
	UIDList masters(db);
	getMasterPageFrames(cmdContext, spreadRef, pageRef, masters);
	const CmdContext::PageScope scope = cmdContext.pageScope;
	if (scope == CmdContext::kAllPages || scope == CmdContext::kMasterPages) {
		UIDList items = masters;
		open_up(items);
		utils::zsort(items);
		report(cmdContext, items, true, out);
	}
	if (scope == CmdContext::kAllPages || scope == CmdContext::kRegularPages) {
		UIDList items(db);
		FoskHelper().get_page_frames(cmdContext.docRef, pageRef, items, false);
		if (properties) {
			cdocument* doc = document::doc_of(cmdContext.docRef);
			const int32 index = doc ? doc->get_page_index(pageRef.GetUID()) : -1;
			const int32 pageNumber = doc && doc->fDocPages ? index + 1 : 1;
			for (int32 i = 0; i < masters.Length(); ++i) {
				UIDRef local;
				if (frame::is_masteritem_overriden(masters.GetRef(i), pageNumber, local) && local)
					items.Append(local.GetUID());
			}
		}
		open_up(items);
		resolve_groups(items);
		if (properties) {
			const int32 n = items.Length();
			for (int32 i = 0; i < n; ++i)
				for (UIDRef g = frame::get_group(items.GetRef(i)); g; g = frame::get_group(g))
					if (items.DoesNotContain(g.GetUID()))
						items.Append(g.GetUID());
		}
		utils::zsort(items);
		report(cmdContext, items, false, out);
	}
	return out;
}

XMLNodes* create_placeholder_nodes(CmdContext&, const UIDRef&, int32, const UIDRef&, int32, UIDList*, int32, bool,
	int32, LongintList*, double, double)
{
	return nullptr;
}

XMLNodes* get_page_placeholders(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex,
	const UIDRef& pageRef, int32 pageIndex, double xoffset, double yoffset, void*)
{
	LongintList formats;
	bool properties = false;
	if (read_export_formats(cmdContext, true, formats, properties) != 0)
		return nullptr;
	const int32 flags = get_export_flags(cmdContext, true);
	auto* result = new XMLNodes;
	// The placeholder list cannot carry the sync state: said once a run.
	static bool stWarned = false;
	const auto hand_on = [&](UIDList& items, bool isMaster) {
		utils::zsort(items);
		for (int32 i = items.Length() - 1; i >= 0; --i) {
			const UIDRef item = items.GetRef(i);
			UIDList visited(item.GetDataBase());
			if (!cmdContext.isItemInScope(item, true) ||
				(cmdContext.scope == CmdContext::kVomraGroup &&
					!frame::is_member_of(item, cmdContext.targetID, true, visited)))
				items.Remove(i);
		}
		if (!stWarned && cmdContext.getOptionBooleanValue(CmdContext::kPlaceholderEvalSync, false)) {
			stWarned = true;
			CAlert::WarningAlert("vomra_pdf : get_page_placeholders : Cannot export sync state, option eval-sync ignored.");
		}
		if (XMLNodes* nodes = create_placeholder_nodes(cmdContext, spreadRef, spreadIndex, pageRef, pageIndex, &items,
				0, isMaster, flags, &formats, xoffset, yoffset)) {
			clist_iterator<XMLNode> it(nodes);
			for (XMLNode* n = it.first(); n; n = it.next())
				result->insert(n);
			nodes->clear(false);
			delete nodes;
		}
	};
	const CmdContext::PageScope scope = cmdContext.pageScope;
	if (scope == CmdContext::kAllPages || scope == CmdContext::kMasterPages) {
		UIDList masters(pageRef.GetDataBase());
		getMasterPageFrames(cmdContext, spreadRef, pageRef, masters);
		if (!masters.IsEmpty())
			hand_on(masters, true);
	}
	if (scope == CmdContext::kAllPages || scope == CmdContext::kRegularPages) {
		UIDList own(pageRef.GetDataBase());
		FoskHelper().get_page_frames(cmdContext.docRef, pageRef, own, true);
		hand_on(own, false);
	}
	return result;
}

}  // namespace server

ErrorCode getMasterPageFrames(const CmdContext&, const UIDRef&, const UIDRef& pageRef, UIDList& frames)
{
	auto* page = dynamic_cast<cpage*>(pageRef.get_data());
	std::unique_ptr<cmasterpages> masterPages(page ? page->collect_masterpages() : nullptr);
	if (!masterPages)
		return -1;
	// The list runs from the most basic master to the page's own: the own
	// master's items come first, then its ancestors', nearest first.
	for (int32 i = masterPages->length() - 1; i >= 0; --i)
		frames.Append(masterPages->get_object(i)->get_pageframes());
	return 0;
}
