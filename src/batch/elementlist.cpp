// The element list's entry points (see elementlist.h): saving, the batch
// reports and the server's element functions, each driving the writer of
// batch/elementwriter.h. Each part of the document is written in the element
// and attribute names the document reader takes.

#include "batch/elementlist.h"
#include "batch/elementwriter.h"

#include "base/safewrite.h"
#include "batch/docsetup.h"
#include "batch/framescope.h"
#include "batch/pagecollect.h"
#include "batch/spreadwalk.h"
#include "document/vezi_reader.h"
#include "edit/document/docscript.h"
#include "facades/layoutfacades.h"
#include "services/documentservice.h"
#include "settings/runstate.h"
#include "text/ctextmodel.h"
#include "xml/xmlnode.h"

namespace batch {

namespace {

// The context documents are saved with: the document scope and the options
// of the complete element list.
struct save_context {
	CmdContext context;
	explicit save_context(cdocument& doc) : context(doc.fUIDRef, UIDRef::gNull, CmdContext::kDocument)
	{
		context.options = kVeziOptions;
		context.parseOptions();
		// As the element list's page callback sets it for these options.
		context.forVEZI = true;
		context.pageScope = CmdContext::kRegularPages;
	}
};

}  // namespace

const char* const kVeziOptions = "xmlversion:3.1;content:tagged,properties;";

int write_element_list(cdocument& doc, const text_sink& sink, const std::string& targetFolder)
{
	save_context save(doc);
	text_element_sink out(sink);
	elementwriter::writer(save.context, doc, out, cstring(targetFolder)).run();
	return out.flush();
}

std::string element_list_text(cdocument& doc)
{
	std::string out;
	write_element_list(doc, [&out](const std::string& s) {
		out += s;
		return 0;
	});
	return out;
}

int save_element_list(cdocument& doc, const std::string& path)
{
	safe_writer w;
	int err = w.open(path);
	if (err)
		return err;
	err = write_element_list(doc, [&w](const std::string& s) { return w.write(s); }, cfile(cstring(path)).path());
	if (err) {
		w.abort();
		return err;
	}
	return w.commit();
}

ErrorCode element_list_request(XMLNode*& root, const UIDRef& docRef, int32 scope, int32 parentID,
	const cstring& options)
{
	root = nullptr;
	cdocument* doc = document::doc_of(docRef);
	if (!doc)
		return 201;
	CmdContext c(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	c.docRef = docRef;
	c.targetID = parentID;
	if (!options.empty()) {
		ErrorCode err = c.validateRequest(cstring(nullptr, "%ld;-1;%s", static_cast<long>(gUpTime), options.c_str()));
		if (err == 0)
			err = c.parseOptions();
		if (err != 0)
			return err;
	}
	IDataBase* db = docRef.GetDataBase();
	switch (scope) {
	case 0:
		c.scope = CmdContext::kDocument;
		break;
	case 1:
	case 2: {
		const bool spreads = scope == 1;
		c.scope = spreads ? CmdContext::kSpread : CmdContext::kPage;
		const int32 count = spreads ? (doc->fDocSpreads ? doc->fDocSpreads->GetSpreadCount() : 0) : doc->count_pages();
		if (parentID < 0 || parentID >= count)
			return -1;
		UID uid = kInvalidUID;
		if (spreads)
			uid = doc->fDocSpreads->GetNthSpreadUID(parentID);
		else if (cpage* page = doc->get_page(static_cast<uint32>(parentID)))
			uid = page->fUIDRef.fUID;
		if (uid == kInvalidUID)
			return -1;
		c.targetRef = UIDRef(db, uid);
		break;
	}
	case 3:
		c.scope = CmdContext::kVomraGroup;
		c.targetID = doc->fUIDTranstable.get_document_uid(static_cast<unsigned long>(parentID));
		break;
	case 4:
		c.scope = CmdContext::kElement;
		c.targetRef = UIDRef(db, UID(static_cast<uint32>(parentID)));
		if (!c.targetRef.get_data())
			return -1;
		break;
	default:
		return -1;
	}
	root = server::get_elements(c);
	if (root && c.error != 0) {
		delete root;
		root = nullptr;
	}
	return 0;
}

void install()
{
	cdocument::set_writer(&save_element_list);
	DataPanelDocumentServices::set_element_list_builder(&element_list_request);
}

}  // namespace batch

namespace server {

namespace {

// The saved form lists every item, and the master items once, on their
// master pages.
void enter_saved_form(CmdContext& cmdContext)
{
	cmdContext.forVEZI = true;
	cmdContext.pageScope = CmdContext::kRegularPages;
}

}  // namespace

XMLNode* get_elements(CmdContext& cmdContext)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return nullptr;
	const bool properties = utils::content_has_word(cmdContext, "properties");
	batch::tree_element_sink sink;
	batch::elementwriter::writer w(cmdContext, *doc, sink, cstring());
	if (properties) {
		// The words are read for every page; the first page stops an
		// unknown one.
		LongintList formats;
		bool unused = false;
		if (doc->count_pages() > 0 && read_export_formats(cmdContext, false, formats, unused) != 0)
			return nullptr;
		enter_saved_form(cmdContext);
	}
	if (properties && cmdContext.scope == CmdContext::kDocument) {
		// The saved form, written as a file is.
		w.run();
		return sink.release();
	}
	w.open_root();
	if (properties) {
		w.document_part();
		w.masters();
	}
	w.open("elements");
	const ErrorCode walk = iterate_spreads(cmdContext, sink.current(), &spread_flat, &pages_flat,
		&get_page_elements, nullptr, nullptr, properties ? doc->fDocSpreads.get() : nullptr);
	w.close();
	if (walk != 0) {
		if (cmdContext.error == 0)
			cmdContext.error = walk;
		return nullptr;
	}
	if (properties)
		w.closing_reports();
	w.close();
	return sink.release();
}

namespace {

// The box of the target product group's visible members, which the SVG
// geometry of a product-group report is measured from.
struct group_box {
	const CmdContext* context = nullptr;
	int32 group = 0;
	bool found = false;
	PMRect_ box;
};

// The box the page callback measured for its page; the items of one page
// share it, so the members are collected once a page, not once an item.
group_box stPageGroupBox;

group_box measure_group_box(const CmdContext& cmdContext, const UIDRef& pageRef)
{
	group_box g;
	g.context = &cmdContext;
	g.group = cmdContext.targetID;
	UIDList members(cmdContext.docRef.GetDataBase());
	UIDRef firstPage;
	if (utils::find_groupmembers(cmdContext, cmdContext.targetID, members, firstPage, false, pageRef, true) == 0) {
		g.found = true;
		g.box = utils::bbox2(members, false);
	}
	return g;
}

// The SVG offsets of an item of a product-group report: measured from the
// group's box, and moved by whole page widths when the item lies on another
// page of the spread than the reference page (the spread's first page).
void group_svg_offsets(const CmdContext& cmdContext, cdocument& doc, const UIDRef& pageRef, const UIDRef& item,
	double& x, double& y)
{
	const group_box g = stPageGroupBox.context == &cmdContext && stPageGroupBox.group == cmdContext.targetID
		? stPageGroupBox
		: measure_group_box(cmdContext, pageRef);
	UID referencePage = pageRef.fUID;
	if (g.found) {
		x = -ToDouble(g.box.left);
		y = -ToDouble(g.box.top);
		auto* page = dynamic_cast<cpage*>(pageRef.get_data());
		auto* spread = page ? dynamic_cast<cspread*>(page->get_parent()) : nullptr;
		if (cpage* first = spread && spread->count_pages() > 0 ? spread->get_page(0) : nullptr)
			referencePage = first->fUIDRef.fUID;
	}
	const UID owner = ILayoutUtils().GetOwnerPageUID(item);
	PMPoint size;
	if (owner != referencePage && utils::get_pagesize(pageRef, size) == 0)
		x += (doc.get_page_index(owner) - doc.get_page_index(referencePage)) * ToDouble(size.x);
}

}  // namespace

XMLNodes* get_page_elements(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex,
	const UIDRef& pageRef, int32 pageIndex, double xoffset, double yoffset, void*)
{
	LongintList formats;
	bool properties = false;
	if (read_export_formats(cmdContext, false, formats, properties) != 0)
		return nullptr;
	if (properties) {
		enter_saved_form(cmdContext);
	}
	const int32 flags = get_export_flags(cmdContext, false);
	auto* out = new XMLNodes;
	struct box_scope {
		explicit box_scope(group_box g) { stPageGroupBox = g; }
		~box_scope() { stPageGroupBox = group_box(); }
	} box(cmdContext.scope == CmdContext::kVomraGroup && (flags & 0x30) ? measure_group_box(cmdContext, pageRef)
																		  : group_box());
	for (const page_element& e : collect_page_elements(cmdContext, spreadRef, pageRef, properties)) {
		XMLNodes* nodes = create_element_node(cmdContext, spreadRef, spreadIndex, pageRef, pageIndex, e.item,
			e.zindex, e.ismaster, flags, &formats, xoffset, yoffset, UIDRef::gNull, nullptr);
		if (!nodes)
			continue;
		clist_iterator<XMLNode> it(nodes);
		for (XMLNode* n = it.first(); n; n = it.next())
			out->insert(n);
		nodes->clear(false);
		delete nodes;
	}
	return out;
}

XMLNodes* create_element_node(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex,
	const UIDRef& pageRef, int32 pageIndex, const UIDRef& in_frameRef, int32 zindex, bool ismaster, int32 flags,
	LongintList*, double xoffset, double yoffset, const UIDRef& textModelRef, const idtype* inlinePos)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	auto* item = dynamic_cast<chierarchy*>(in_frameRef.get_data());
	if (!doc || !item)
		return nullptr;
	const bool properties = utils::content_has_word(cmdContext, "properties");
	// Groups have no element of their own outside the saved form.
	if (!properties && item->fGroupData)
		return nullptr;
	auto* page = dynamic_cast<cpage*>(pageRef.get_data());
	if (ismaster) {
		// A master item with a local copy on the page is reported through
		// that copy, unless the page still holds the master item itself.
		bool localized = false;
		if (page)
			for (const auto& o : page->fMasterOverrideList.fOverrides)
				if (o.first == in_frameRef.fUID) {
					localized = true;
					break;
				}
		if (localized && spreadRef && page && page->get_children_list()->get_pos(item) == kNoPosition)
			return nullptr;
	}
	XMLNode holder("elements", XMLNode::kNormal);
	batch::tree_element_sink sink(&holder);
	batch::elementwriter::writer::report_request request;
	request.properties = properties;
	request.ismaster = ismaster;
	request.page = page;
	request.flags = flags;
	request.xoffset = xoffset;
	request.yoffset = yoffset;
	if (cmdContext.scope == CmdContext::kVomraGroup && (flags & 0x30))
		group_svg_offsets(cmdContext, *doc, pageRef, in_frameRef, request.xoffset, request.yoffset);
	batch::elementwriter::writer(cmdContext, *doc, sink, cstring())
		.report_item(item, zindex, pageIndex, spreadIndex, request,
			dynamic_cast<ctextmodel*>(textModelRef.get_data()), inlinePos);
	auto* out = new XMLNodes;
	while (holder.fChildren && holder.fChildren->length() > 0) {
		XMLNode* n = holder.fChildren->remove(0);
		n->parent = nullptr;
		out->insert(n);
	}
	return out;
}

ErrorCode get_styles(const UIDRef& docRef, XMLNode* parent, PMIID interfaceID)
{
	if (!parent || !docRef)
		return -1;
	cdocument* doc = document::doc_of(docRef);
	if (!doc)
		return 201;
	CmdContext c(docRef, UIDRef::gNull, CmdContext::kDocument);
	batch::tree_element_sink sink(parent);
	batch::elementwriter::writer(c, *doc, sink, cstring()).style_kind(interfaceID);
	return -1;
}

ErrorCode get_swatches(const UIDRef& docRef, XMLNode* colors, XMLNode* uicolors)
{
	cdocument* doc = docRef ? document::doc_of(docRef) : nullptr;
	if (!doc || !colors || !uicolors)
		return -1;
	CmdContext c(docRef, UIDRef::gNull, CmdContext::kDocument);
	batch::tree_element_sink swatches(colors);
	batch::elementwriter::writer(c, *doc, swatches, cstring()).color_list(false);
	batch::tree_element_sink ui(uicolors);
	batch::elementwriter::writer(c, *doc, ui, cstring()).color_list(true);
	return 0;
}

ErrorCode get_layers(const UIDRef& docRef, XMLNode* parent)
{
	cdocument* doc = docRef ? document::doc_of(docRef) : nullptr;
	if (!doc || !parent)
		return -1;
	CmdContext c(docRef, UIDRef::gNull, CmdContext::kDocument);
	batch::tree_element_sink sink(parent);
	batch::elementwriter::writer(c, *doc, sink, cstring()).layers();
	return 0;
}

ErrorCode wdocxml(XMLNode* parent, const UIDRef& docRef)
{
	cdocument* doc = docRef ? document::doc_of(docRef) : nullptr;
	if (!doc)
		return -1;
	return welem(parent, doc->fXMLStructure);
}

ErrorCode welem(XMLNode* parent, XMLNode* xmlElement)
{
	if (!parent || !xmlElement)
		return -1;
	batch::tree_element_sink sink(parent);
	batch::emit_node(xmlElement, sink);
	return 0;
}

}  // namespace server
