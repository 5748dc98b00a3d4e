// The spread walk of the page-based reports: see spreadwalk.h.

#include "batch/spreadwalk.h"

#include "batch/docsetup.h"
#include "batch/reportutils.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"
#include "xml/xmlnode.h"

namespace server {

namespace {

// The margins element is written even for a missing page, then without attributes, so each
// masterpage has one.
void add_margins(XMLNode* parent, const cpage* page)
{
	XMLNode* margins = utils::add_element(parent, "margins", cstring());
	if (!page)
		return;
	utils::add_attribute(margins, "inside_left", ToDouble(page->fMargins.left), false, false);
	utils::add_attribute(margins, "top", ToDouble(page->fMargins.top), false, false);
	utils::add_attribute(margins, "outside_right", ToDouble(page->fMargins.right), false, false);
	utils::add_attribute(margins, "bottom", ToDouble(page->fMargins.bottom), false, false);
}

// The master it is based on, when that is another existing master; 0.
long parent_master(const cmasterspread* m)
{
	// A master naming itself as its parent counts as having none. The cast below also turns a
	// parent id that no longer leads to a master spread into 0.
	if (m->fParent == kInvalidUID || m->fParent == m->fUIDRef.fUID)
		return 0;
	const UIDRef parent(m->fUIDRef.fDB, m->fParent);
	return dynamic_cast<cmasterspread*>(parent.get_data()) ? m->fParent.Get() : 0;
}

// "master" with its pages and the document pages using it; the new element.
XMLNode* master_description(cdocument* doc, XMLNode* root, const UIDRef& ref)
{
	auto* m = dynamic_cast<cmasterspread*>(ref.get_data());
	XMLNode* master = utils::add_element(root, "master", cstring());
	// The master's own width and height are those of its first page; the sizes of the others stand
	// in their masterpage elements. If ref is no master spread, the element is still written, with
	// empty names, zero sizes and a page number of 1.
	const cpage* first = m && m->count_pages() > 0 ? m->get_page(0) : nullptr;
	utils::add_attribute(master, "id", ref.GetUID(), false, false);
	utils::add_attribute(master, "prefix", m ? m->fPrefix : cstring(), false);
	utils::add_attribute(master, "name", m ? m->fName : cstring(), false);
	utils::add_attribute(master, "width", first ? ToDouble(first->fSize.x) : 0.0, false, false);
	utils::add_attribute(master, "height", first ? ToDouble(first->fSize.y) : 0.0, false, false);
	utils::add_attribute(master, "pagenum", m ? static_cast<long>(m->count_pages()) : 1L, false, false);
	utils::add_attribute(master, "parentid", m ? parent_master(m) : 0L, false, false);
	XMLNode* pages = utils::add_element(master, "masterpages", cstring());
	const int32 n = m ? m->count_pages() : 0;
	for (int32 i = 0; i < n; ++i) {
		const cpage* page = m->get_page(static_cast<uint32>(i));
		XMLNode* mp = utils::add_element(pages, "masterpage", cstring());
		utils::add_attribute(mp, "uid", page ? page->fUIDRef.fUID : kInvalidUID, false, false);
		utils::add_attribute(mp, "num", static_cast<long>(i), false, false);
		utils::add_attribute(mp, "width", page ? ToDouble(page->fSize.x) : 0.0, false, false);
		utils::add_attribute(mp, "height", page ? ToDouble(page->fSize.y) : 0.0, false, false);
		add_margins(mp, page);
		utils::add_element(mp, "columns", cstring());
	}
	XMLNode* used = utils::add_element(master, "used_in", cstring());
	const int32 count = doc->count_pages();
	// The test of m matters: without it, a null m would match the document pages that have no
	// master, and these would be listed as its users.
	for (int32 p = 0; m && p < count; ++p) {
		cpage* page = doc->get_page(static_cast<uint32>(p));
		if (!page || page->get_masterspread() != m)
			continue;
		XMLNode* u = utils::add_element(used, "page", cstring());
		// Here id is the page's index in the document, counted from 0, while uid is its database
		// id.
		utils::add_attribute(u, "id", static_cast<long>(p), false, false);
		utils::add_attribute(u, "uid", page->fUIDRef.fUID, false, false);
	}
	return master;
}

// The side boxes of the spread description.
void add_box(XMLNode* parent, const char* name, const PMRect_& box, bool16 uniform)
{
	XMLNode* n = utils::add_element(parent, name, cstring());
	utils::add_attribute(n, "left", ToDouble(box.left), false, false);
	utils::add_attribute(n, "top", ToDouble(box.top), false, false);
	utils::add_attribute(n, "right", ToDouble(box.right), false, false);
	utils::add_attribute(n, "bottom", ToDouble(box.bottom), false, false);
	utils::add_attribute(n, "uni", static_cast<bool16>(uniform ? 1 : 0), false);
}

}  // namespace

ErrorCode iterate_spreads(CmdContext& cmdContext, XMLNode* in_root, spread_callback spreadCallback,
	pages_callback pagesCallback, page_callback pageCallback, void* processInfo,
	const cmasterspreadlist* in_masterSpreadList, const cspreadlist* in_spreadList)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc || !doc->fDocSpreads)
		return -1;
	// A given spread list wins over a master list, so passing both gives an ordinary walk without
	// master descriptions.
	const bool masterWalk = !in_spreadList && in_masterSpreadList;
	const cspreadlist* spreads = in_spreadList ? in_spreadList : doc->fDocSpreads.get();
	const int32 count = masterWalk ? in_masterSpreadList->GetMasterSpreadCount() : spreads->GetSpreadCount();
	IDataBase* db = cmdContext.docRef.GetDataBase();
	int32 pageIndex = -1;
	ErrorCode result = 0;
	for (int32 s = 0; s < count && result == 0; ++s) {
		const UIDRef spreadRef(db, masterWalk ? in_masterSpreadList->GetNthMasterSpreadUID(s)
											  : spreads->GetNthSpreadUID(s));
		// An entry that does not lead to a spread is passed over without advancing pageIndex.
		auto* spread = dynamic_cast<cspread*>(spreadRef.get_data());
		if (!spread)
			continue;
		// The description is written before the scope test below, so masters outside the requested
		// spread are described too, only without page nodes. In the master walk this new element
		// takes the place of in_root for everything the callbacks return.
		XMLNode* root = masterWalk ? master_description(doc, in_root, spreadRef) : in_root;
		if (cmdContext.scope == CmdContext::kSpread && cmdContext.targetRef && cmdContext.targetRef != spreadRef) {
			// The pages of a skipped spread still count, so that the indices agree with those of a
			// full walk: after a skipped first spread of one page, the next spread starts at index
			// 1.
			pageIndex += spread->count_pages();
			continue;
		}
		XMLNode* spreadNode = spreadCallback ? spreadCallback(cmdContext, spreadRef, s) : nullptr;
		XMLNode* pagesNode = pagesCallback ? pagesCallback(cmdContext, spreadRef, s) : nullptr;
		// Without a pages element the page nodes go to root, even when there is a spread element.
		XMLNode* pagesParent = pagesNode ? pagesNode : root;
		bool productive = false;
		double xoffset = 0.0;
		// Page indices restart at 0 for each master, whereas an ordinary walk numbers through all
		// its spreads.
		if (masterWalk)
			pageIndex = -1;
		const int32 pages = spread->count_pages();
		for (int32 p = 0; p < pages; ++p) {
			// Advanced before any skip, so a page left out by the page scope still uses up its
			// index.
			++pageIndex;
			cpage* page = spread->get_page(static_cast<uint32>(p));
			const UIDRef pageRef = page ? page->fUIDRef : UIDRef::gNull;
			// Skipped pages add nothing to xoffset, so a page requested alone is given the offset
			// 0 wherever it stands in its spread.
			if (cmdContext.scope == CmdContext::kPage && cmdContext.targetRef && cmdContext.targetRef != pageRef)
				continue;
			XMLNodes* nodes = pageCallback
				? pageCallback(cmdContext, spreadRef, s, pageRef, pageIndex, xoffset, 0.0, processInfo)
				: nullptr;
			PMPoint size;
			// The width is added after the callback, so each page receives the summed widths of
			// the visited pages before it: two pages 600 wide get 0 and 600. This happens even
			// when the callback gave no nodes; a page whose size cannot be read adds nothing.
			if (utils::get_pagesize(pageRef, size) == 0)
				xoffset += ToDouble(size.x);
			if (!nodes) {
				// Null with an error in the context ends the walk, null without one only means
				// that the page has nothing to report. The walk does not reset the error itself,
				// so a value left from earlier would stop it at the first null answer.
				if (cmdContext.error != 0) {
					result = cmdContext.error;
					// This leaves only the page loop. The elements of the current spread are still
					// attached or deleted below, and then the outer loop stops because result is
					// set.
					break;
				}
				continue;
			}
			clist_iterator<XMLNode> it(nodes);
			for (XMLNode* n = it.first(); n; n = it.next()) {
				pagesParent->insert_child(n);
				productive = true;
			}
			// The nodes belong to the tree now, so the list gives them up before it is deleted.
			nodes->clear(false);
			delete nodes;
		}
		// The pages element is joined to the spread element only when some page gave a node.
		// Otherwise the two are still separate and each has to be deleted on its own.
		if (pagesNode) {
			XMLNode* owner = spreadNode ? spreadNode : root;
			if (productive)
				owner->insert_child(pagesNode);
			else
				delete pagesNode;
		}
		if (spreadNode) {
			if (productive)
				root->insert_child(spreadNode);
			else
				delete spreadNode;
		}
	}
	return result;
}

XMLNode* spread_flat(CmdContext&, const UIDRef&, int32) { return nullptr; }

XMLNode* pages_flat(CmdContext&, const UIDRef&, int32) { return nullptr; }

// Together with spread_node this nests page nodes as spread, pages, page; together with
// spread_flat the pages elements stand directly under the root.
XMLNode* pages_node(CmdContext&, const UIDRef&, int32) { return utils::new_node("pages"); }

XMLNode* spread_node(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex)
{
	auto* spread = dynamic_cast<cspread*>(spreadRef.get_data());
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!spread || !doc || !doc->fDocPages)
		return nullptr;
	XMLNode* node = utils::new_node("spread");
	utils::add_attribute(node, "id", static_cast<long>(spreadIndex), false, false);
	utils::add_attribute(node, "uid", spreadRef.GetUID(), false, false);
	utils::add_record_element(node, cmdContext, cmdContext.scope, spreadRef, idtype());
	XMLNode* contains = utils::add_element(node, "contains", cstring());
	utils::add_attribute(contains, "pages", static_cast<long>(spread->count_pages()), false, false);
	XMLNode* dimensions = utils::add_element(node, "dimensions", cstring());
	XMLNode* size = utils::add_element(dimensions, "size", cstring());
	// Widths add up because the pages lie side by side, while height takes the value of the last
	// page whose size could be read. Both stay 0 when no size can be read.
	double width = 0.0, height = 0.0;
	const int32 n = spread->count_pages();
	for (int32 p = 0; p < n; ++p) {
		cpage* page = spread->get_page(static_cast<uint32>(p));
		PMPoint pageSize;
		if (utils::get_pagesize(page ? page->fUIDRef : UIDRef::gNull, pageSize) != 0)
			continue;
		width += ToDouble(pageSize.x);
		height = ToDouble(pageSize.y);
		// Bleed and slug belong to the document, so they are written once, along with the first
		// page; they are left out when that page's size cannot be read.
		if (p == 0) {
			add_box(dimensions, "bleed", doc->fBleed, doc->fUniformBleed);
			add_box(dimensions, "slug", doc->fSlug, doc->fUniformSlug);
		}
	}
	// The totals are known only now, but the size element was created before the loop and so stays
	// first among the dimensions.
	utils::add_attribute(size, "width", width, false, false);
	utils::add_attribute(size, "height", height, false, false);
	return node;
}

}  // namespace server
