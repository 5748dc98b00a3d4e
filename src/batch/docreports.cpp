// The notes, guides and tag reports: see docreports.h.

#include "batch/docreports.h"

#include "batch/docsetup.h"
#include "batch/reportutils.h"
#include "batch/spreadwalk.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/interfaceptr.h"
#include "document/pagetemplates.h"
#include "document/vezi_annotation.h"
#include "edit/document/docscript.h"
#include "edit/item/itemscript.h"
#include "facades/cmdutils.h"
#include "facades/masterspreadutils.h"
#include "placeholders/taglinkservice.h"
#include "sdk/iids.h"
#include "xml/xmlnode.h"

namespace server {

// Declared extern in the header, so this const pointer is visible to other sources. get_spreads
// uses it twice: as the namespace itself and as the first half of the namespace and file pair in
// xsi:schemaLocation.
const char* const kSpreadListNamespace = "http://www.vomra.org/vkt/spreads/1.0";

namespace {

// The page number texts of the numbering: 1 as actual, 2 as ordinal.
constexpr int32 kActualNumber = 1;
constexpr int32 kOrdinalNumber = 2;

// The "dimensions" element is added before anything is read. A page whose size cannot be read
// still gets its margins, and one whose margins cannot be read keeps only its size.
void add_dimensions(XMLNode* page, const UIDRef& pageRef, bool rightPage)
{
	XMLNode* dimensions = utils::add_element(page, "dimensions", cstring());
	PMPoint size;
	if (utils::get_pagesize(pageRef, size) == 0) {
		XMLNode* s = utils::add_element(dimensions, "size", cstring());
		utils::add_attribute(s, "width", ToDouble(size.x), false, false);
		utils::add_attribute(s, "height", ToDouble(size.y), false, false);
	}
	PMRect_ m;
	if (utils::get_pagemargins(pageRef, m) != 0)
		return;
	// The rectangle holds inside (left), top, outside (right) and bottom;
	// only a right page shows its inside margin on the left.
	const bool right = rightPage;
	XMLNode* margins = utils::add_element(dimensions, "margins", cstring());
	// With inside 20 and outside 10, a right page reports left 20 and right 10, and other pages,
	// unisex ones included, report left 10 and right 20. "inside" and "outside" stay 20 and 10 on
	// both.
	utils::add_attribute(margins, "left", ToDouble(right ? m.left : m.right), false, false);
	utils::add_attribute(margins, "top", ToDouble(m.top), false, false);
	utils::add_attribute(margins, "right", ToDouble(right ? m.right : m.left), false, false);
	utils::add_attribute(margins, "bottom", ToDouble(m.bottom), false, false);
	utils::add_attribute(margins, "inside", ToDouble(m.left), false, false);
	utils::add_attribute(margins, "outside", ToDouble(m.right), false, false);
}

}  // namespace

// Without a document "masterspreads" stays empty and the spread walk alone decides between a
// report and null.
XMLNode* get_spreads(CmdContext& cmdContext)
{
	XMLNode* root = utils::create_rootnode(cmdContext, "vkt:spreadlist", kSpreadListNamespace,
		cstring(kSpreadListNamespace) + " vkt_spreads.xsd");
	XMLNode* masters = utils::add_element(root, "masterspreads", cstring());
	if (cdocument* doc = document::doc_of(cmdContext.docRef)) {
		// Fetched once for the whole loop. The list names the unused masters, so "used" is its
		// negation: with masters A, B and C and only B in the list, A and C are reported as used.
		const UIDList unused = Utils<IMasterSpreadUtils>()->GetUnusedMasterUIDs(InterfacePtr<cdocument>(doc, IID_IDOCUMENT));
		clist_iterator<cmasterspread> it(&doc->fMasterSpreads);
		for (cmasterspread* m = it.first(); m; m = it.next()) {
			PMString name;
			m->GetName(&name);
			XMLNode* n = utils::add_element(masters, "masterspread", cstring());
			utils::add_attribute(n, "name", cstring(name), false);
			utils::add_attribute(n, "id", m->fUIDRef.fUID, false, false);
			utils::add_attribute(n, "used", static_cast<bool16>(unused.DoesNotContain(m->fUIDRef.fUID)), false);
		}
	}
	XMLNode* spreads = utils::add_element(root, "spreads", cstring());
	// The walk fills the "spreads" element, which already hangs below the root, and calls
	// get_page_info for the pages. On failure the root is deleted, so no partly filled report
	// reaches the caller.
	if (iterate_spreads(cmdContext, spreads, &spread_node, &pages_node, &get_page_info, nullptr, nullptr, nullptr) != 0) {
		delete root;
		return nullptr;
	}
	return root;
}

XMLNodes* get_page_info(CmdContext& cmdContext, const UIDRef&, int32, const UIDRef& pageRef, int32 pageIndex, double,
	double, void*)
{
	XMLNode* page = utils::new_node("page");
	// "id" is the index as the walk passes it, while the page template lookups below take
	// pageIndex + 1: index 0 asks for page 1.
	utils::add_attribute(page, "id", static_cast<long>(pageIndex), false, false);
	utils::add_attribute(page, "uid", pageRef.GetUID(), false, false);
	const cstring number = page::get_str(pageRef, false, false, kActualNumber);
	cstring prefix = page::get_str(pageRef, true, false, kActualNumber);
	// The prefix is what remains of the long text once the length of the plain number is cut from
	// its end: "A-12" with number "12" leaves 4 - 2 = 2 characters, "A-". The size comparison
	// keeps the unsigned subtraction from wrapping when the long text is not longer; the prefix is
	// then empty.
	prefix.resize(prefix.size() > number.size() ? prefix.size() - number.size() : 0);
	utils::add_attribute(page, "prefix", prefix, false);
	utils::add_attribute(page, "number", number, false);
	utils::add_attribute(page, "integer", page::get_str(pageRef, false, true, kActualNumber), false);
	utils::add_attribute(page, "ordinal", page::get_str(pageRef, false, true, kOrdinalNumber), false);
	utils::add_record_element(page, cmdContext, cmdContext.scope, pageRef, idtype());
	// Used twice: for the type word, where anything but left and right becomes "unisex", and for
	// choosing the margin sides in add_dimensions.
	const auto type = ITagLinkServiceUtils::getpagetype(pageRef, cmdContext.docRef);
	utils::add_element(page, "type",
		cstring(type == ITagLinkServiceUtils::kLeftPage	   ? "left"
				: type == ITagLinkServiceUtils::kRightPage ? "right"
														   : "unisex"));
	// Null when the reference does not lead to a page; "masterpage" is then written empty instead
	// of being left out.
	auto* p = dynamic_cast<cpage*>(pageRef.get_data());
	utils::add_element(page, "masterpage", p ? page::masterpage_name(p) : cstring());
	idtype id;
	cstring name, unused;
	PMRect_ rect;
	PMReal real;
	// One query per value: the id is taken from this call and the name from the next. Their other
	// outputs land in variables that are not read, so the second call must not be given id.
	IPageTemplatesModelServiceUtils::get_pageinfo(cmdContext.docRef, pageIndex + 1, kPageInfoID, id, unused, rect, real);
	idtype noId;
	IPageTemplatesModelServiceUtils::get_pageinfo(cmdContext.docRef, pageIndex + 1, kPageInfoName, noId, name, rect,
		real);
	XMLNode* pagetemplate = utils::add_element(page, "pagetemplate", cstring());
	utils::add_attribute(pagetemplate, "id", static_cast<long>(id.l1), false, false);
	utils::add_attribute(pagetemplate, "name", name, false);
	add_dimensions(page, pageRef, type == ITagLinkServiceUtils::kRightPage);
	auto* list = new XMLNodes;
	list->insert(page);
	return list;
}

// Null means there is no document; a document without notes gives an empty "notes" element.
XMLNode* get_notes(CmdContext& cmdContext)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return nullptr;
	XMLNode* notes = utils::new_node("notes");
	clist_iterator<cannotation> it(&doc->fAnnotations);
	for (cannotation* note = it.first(); note; note = it.next())
		note->AddToXMLNode(notes, doc->fUIDRef);
	return notes;
}

XMLNode* get_guides(CmdContext& cmdContext)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return nullptr;
	if (doc->fGuideLines) {
		// The report belongs to the caller, who may delete it, so the document's own tree is never
		// handed out. If the clone is null, the empty element below serves instead.
		XMLNode* copy = doc->fGuideLines->clone();
		if (copy)
			return copy;
	}
	return utils::new_node("guides");
}

XMLNode* get_tags(CmdContext& cmdContext)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return nullptr;
	XMLNode* tags = utils::new_node("xml_tags");
	for (const cdocument::xml_tag& t : doc->fXMLTags) {
		XMLNode* tag = utils::add_element(tags, "xml_tag", cstring());
		utils::add_attribute(tag, "uid", t.fUID, false, false);
		utils::add_attribute(tag, "name", t.fName, false);
		utils::add_attribute(tag, "coloruid", t.fColor, false, false);
	}
	return tags;
}

ErrorCode set_notes(CmdContext&, const cstring&)
{
	// Static, because not_implemented records in it that the alert was raised; a local flag would
	// bring the alert back on every call.
	static bool stAlerted = false;
	return utils::not_implemented(stAlerted, "setNotes");
}

}  // namespace server
