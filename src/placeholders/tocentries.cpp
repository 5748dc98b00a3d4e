// linklist::insert_toc_entry and linklist::delete_toc_entry: the linked
// placeholders of the front document whose ids a kPlaceholders list names,
// described as the entries of a "tocUpdate" document, uploaded to the
// publishing server as "toc.xml" and/or written to a file. With a server of
// the newer protocol each entry carries the publishing context of its
// placeholder's load statement (read once per placeholder id and call).

#include <memory>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/datetime.h"
#include "base/safewrite.h"
#include "db/database.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "document/csection.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "edit/frame/framelayers.h"
#include "edit/frame/frameref.h"
#include "edit/frame/framethread.h"
#include "edit/item/itemscript.h"
#include "edit/textmodel.h"
#include "edit/xmlscript.h"
#include "facades/layoutfacades.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/placeholdertag.h"
#include "placeholders/funcvars.h"
#include "placeholders/linkcodes.h"
#include "placeholders/linklistrows.h"
#include "placeholders/pscontext.h"
#include "placeholders/sclinklist.h"
#include "placeholders/taglinkservice.h"
#include "sdk/resultcodes.h"
#include "services/coreservices.h"
#include "xml/xmlnode.h"

namespace {

using script::callargs;
using script::cinterpreter;


// The new node belongs to parent once inserted, so the returned pointer is only for adding
// children and must not be deleted. An empty text still gives the element, just without a CDATA
// child, so a reader finds every field even when it has no value.
XMLNode* add_element(XMLNode* parent, const cstring& name, const cstring& text)
{
	auto* n = new XMLNode(name, XMLNode::kNormal);
	n->ucl = unicode_utf8;
	parent->insert_child(n);
	if (!text.empty())
		n->add_cdata_child(text);
	return n;
}

cstring number(SInt64 v) { return cstring(v); }

// The row's checked arguments.
struct toc_call {
	cdocument* doc = nullptr;
	UIDRef docRef;
	cstring designate;
	// Handed to itemlist::allframes as the layer choice; check() sets it together with designate,
	// so the frames collected and the designate written to the document agree.
	int32 layerIndex = -3;
	cstring publication, documentId, xmlPath;
};

// 0 with call filled, or the row's answer.
ErrorCode check(callargs& a, toc_call& call)
{
	sclinklist* l = sclinklists::list_arg(a);
	if (!l)
		return kParameterMissingErr;
	call.doc = GetFrontDocument();
	if (!call.doc)
		return linkcodes::kNoFrontDocumentErr;
	// Both rows insist on a placeholder list, even the delete row, which reads nothing from it.
	if (l->type != sclinklist::kPlaceholders)
		return linkcodes::kLinkListTypeErr;
	// An omitted argument counts as 3, the whole document. The argument is not the layer index
	// itself: 3 becomes -3, while -1 and -2 are kept, and any other number, 0 included, is
	// refused.
	switch (a.integer(1, 3)) {
	case 3:
		call.designate = "DOCUMENT";
		call.layerIndex = -3;
		break;
	case -1:
		call.designate = "VISIBLE_LAYERS";
		call.layerIndex = -1;
		break;
	case -2:
		call.designate = "ACTIVE_LAYER";
		call.layerIndex = -2;
		break;
	default:
		return linkcodes::kRangErr;
	}
	call.docRef = call.doc->get_uidref();
	call.publication = cstring(a.str(2));
	// An explicit argument wins; an empty one falls back to the attribute stored with the
	// document. The document id below follows the same rule.
	if (call.publication.empty())
		call.publication = xmlscript::get_doc_xml_attribute(call.docRef, "publication");
	call.documentId = cstring(a.str(3));
	if (call.documentId.empty())
		call.documentId = xmlscript::get_doc_xml_attribute(call.docRef, "documentId");
	// Left empty when not given; deliver() reads that as "no explicit file" and chooses between
	// upload and a derived path.
	call.xmlPath = cstring(a.str(4));
	return 0;
}

// The tocUpdate root with its header; entries receives the entries element.
XMLNode* header(const toc_call& call, XMLNode*& entries)
{
	// The caller owns the root and through it every element added below, including the one
	// returned in entries.
	auto* root = new XMLNode("tocUpdate", XMLNode::kNormal);
	root->ucl = unicode_utf8;
	add_element(root, "designate", call.designate);
	const clayer* front = call.doc->find_layer(call.doc->fFrontLayer, nullptr);
	// The element is written with no text when the front layer cannot be found.
	add_element(root, "activeLayer", front ? front->fName : cstring());
	XMLNode* visible = add_element(root, "visibleLayers", cstring());
	bool firstVisible = true;
	clist_iterator<clayer> it(&call.doc->fLayers);
	for (const clayer* l = it.first(); l; l = it.next()) {
		if (!l->IsVisible())
			continue;
		if (!firstVisible)
			add_element(visible, "visibleLayer", l->fName);
		firstVisible = false;
	}
	add_element(root, "documentName", document::name(&call.docRef));
	add_element(root, "documentPath", document::path(&call.docRef));
	add_element(root, "publication", call.publication);
	add_element(root, "publicationPlannerDocumentId", call.documentId);
	// Stays empty for the delete row; the insert row hangs one tocEntry below it for each
	// placeholder it describes.
	entries = add_element(root, "entries", cstring());
	return root;
}

// The connection of the current data pool when it is a publishing server of
// the newer protocol; null otherwise.
database* toc_connection()
{
	// Null is a normal answer, not an error: the entries then go without publishing context and
	// deliver() writes a file instead of uploading.
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined() || !pool.soaped() || !pool.dbc())
		return nullptr;
	return pool.dbc()->get_subtype() > 3 ? pool.dbc() : nullptr;
}

// Appends one tocEntry for ref to parent. A return of 0 also covers placeholders left out on
// purpose, namely hidden frames and inlines that were not asked for, so the caller goes on with
// the next one; any other value ends the whole run. The cache is shared by all calls of one run
// and is used only with a connection.
ErrorCode create_toc_entry(tagref* ref, XMLNode* parent, database* connection, placeholder::PSContextList* cache,
	bool includeInlines, bool includeHiddens)
{
	UIDRef frame = ref->frameRef;
	if (!frame)
		return linkcodes::kFrameNotFoundErr;
	if (!includeHiddens && frame::is_hidden(frame)) {
		wlog("# Create TOC entry for frame %d. This frame is invisible and is therefore not applied.\n",
			static_cast<int>(frame.fUID.uid));
		return 0;
	}
	cdocument* doc = frame.fDB ? frame.fDB->get_document() : nullptr;
	if (!doc)
		return linkcodes::kDocNotFoundErr;
	if (!frame::page_item(frame))
		return linkcodes::kHierarchyNotFoundErr;
	IPageItemTypeUtils types;
	if (types.IsInline(frame)) {
		if (!includeInlines)
			return 0;
		const UIDRef inlineFrame = frame;
		// An inline can sit in the text of another inline, so the climb repeats until a frame is
		// reached that is not inline itself. From here on frame is that outermost frame, which
		// supplies the page, while ref->frameRef still names the placeholder's own frame.
		while (types.IsInline(frame)) {
			UIDRef outer;
			int32 textPos = 0;
			if (frame::parent(frame, outer, textPos, false) != 0 || !outer)
				return linkcodes::kInlineDataNotFoundErr;
			frame = outer;
		}
		// The first test saw only the inline itself; an inline that is visible in a hidden parent
		// has to be caught here.
		if (!includeHiddens && frame::is_hidden(frame)) {
			wlog("# Create TOC entry for inline frame %d. The parent frame is invisible and therefore the inline is "
				 "not applied.\n",
				static_cast<int>(inlineFrame.fUID.uid));
			return 0;
		}
		if (!frame::page_item(frame))
			return linkcodes::kHierarchyNotFoundErr;
	}
	const UIDRef page = ITagLinkServiceUtils::get_page_ref(frame, true);
	if (!page)
		return linkcodes::kPageNotFoundErr;
	if (!doc->fDocPages || !doc->fSections)
		return linkcodes::kPageListNotFoundErr;
	const int32 pageIndex = doc->fDocPages->GetPageIndex(page.fUID);
	const int32 sectionIndex = doc->fDocPages->GetSectionIndex(page.fUID);
	csection* section = doc->fSections->QueryNthSection(sectionIndex);
	if (!section || !ref->tag)
		return -1;
	// Document index of the section's first page, needed below to count pages within the section.
	const int32 sectionFirst = doc->fDocPages->GetPageIndex(section->GetStartPageUID());
	IDataLinkDataTagTextAttr* tag = ref->tag;
	const idtype id = tag->GetID();
	// Every check that can fail stands above this line, so a refused placeholder leaves no half
	// filled tocEntry behind.
	XMLNode* e = add_element(parent, "tocEntry", cstring());
	add_element(e, "placeholderId", number(tag->GetPlaceholderID()));
	add_element(e, "recordId", number(id.l1));
	add_element(e, "recordId2", number(id.l2));
	add_element(e, "recordId3", number(id.l3));
	add_element(e, "recordStringId", id.s1);
	add_element(e, "placeholderInfo1", tag->GetInfos1());
	add_element(e, "placeholderInfo2", tag->GetInfos2());
	cstring tokens[8];
	// The string id is split into eight parts; tokenNames must keep the order of these arguments,
	// since the loop pairs them by index.
	id.s1.get_pubid_tokens(tokens[0], tokens[1], tokens[2], tokens[3], tokens[4], tokens[5], tokens[6], tokens[7]);
	const char* const tokenNames[8] = {"objectId", "objectGroupId", "objectEntityId", "objectEntityClass",
		"parentObjectId", "parentObjectGroupId", "parentObjectEntityId", "parentObjectEntityClass"};
	for (int i = 0; i < 8; ++i)
		add_element(e, tokenNames[i], tokens[i]);
	cstring value;
	// A text placeholder gives the text of its range, so startPos and endPos must belong to
	// textModel. Without a text model the value is the original path of the image, or empty when
	// there is none.
	if (ref->textModel) {
		value = textmodel::get(ref->textModel, ref->startPos, ref->endPos - ref->startPos, 0);
	} else {
		const chierarchy* item = frame::page_item(frame);
		if (item && item->fImageData)
			value = item->fImageData->get_original_path();
	}
	add_element(e, "value", value);
	add_element(e, "createdOn", cstring(datetime::now(), 104));
	cstring language, country, well, assortment;
	if (connection) {
		const long plid = tag->GetPlaceholderID();
		// Placeholders of the same id share one context, so ten entries of placeholder 12 cost one
		// request to the server once it has been read.
		placeholder::PSContext* context = cache->find(plid);
		if (!context) {
			wlog("# Get load statement for placeholder %ld from server ...\n", plid);
			cstring statement;
			// A failed request is only logged: the entry is still written, with language, country,
			// well and assortment empty. Nothing is cached then, so the next entry of that id asks
			// again.
			if (placeholder::ps_get_placeholder_statement(connection, plid, statement, "get") != 0) {
				wlog("# ERROR while trying to get statement for placeholder %ld\n", plid);
			} else {
				context = placeholder::PSContext::create_from_statement(statement);
				wlog("# Parsed context criteria '%s' for placeholder %ld\n", context->debug().c_str(), plid);
				cache->insert(context, -1);
			}
		}
		// The context is shared between entries but evaluated for each frame, so two placeholders
		// of one id can still get different values.
		if (context) {
			assortment = context->processAssortmentForFrame(ref->frameRef);
			country = context->processCountryForFrame(ref->frameRef);
			language = context->processLanguageForFrame(ref->frameRef);
			well = context->processWellForFrame(ref->frameRef);
		}
	}
	add_element(e, "language", language);
	add_element(e, "country", country);
	add_element(e, "well", well);
	add_element(e, "assortment", assortment);
	add_element(e, "pagenum", number(pageIndex));
	// The number counted from the section's own start: a section that begins at index 4 with page
	// number 10 gives the page at index 6 the number 10 + 6 - 4 = 12.
	add_element(e, "pageNumPlusStartPage", number(section->GetStartPageNumber() + pageIndex - sectionFirst));
	add_element(e, "sectionPrefix", section->fName);
	add_element(e, "usePrefix", section->GetPageNumberIncludeSectionPrefix() ? "true" : "false");
	add_element(e, "layer", frame::get_layer(ref->frameRef));
	return 0;
}

// Uploads the document (with a connection) and writes it to a file (without
// one, or with an explicit path); the text goes through the safe writer, so
// a failed write keeps the old file.
ErrorCode deliver(const toc_call& call, XMLNode* root, database* connection, const cstring& name,
	const char* description)
{
	// The text is produced once, so the upload and the file carry the same content.
	cstring text;
	root->write(text, 0, true, false);
	ErrorCode result = 0;
	const cstring docName = document::name(&call.docRef);
	if (connection) {
		const std::string desc = std::string(description) + " '" + std::string(docName) + "'";
		result = connection->upload(reinterpret_cast<unsigned char*>(text.data()), static_cast<UInt32>(text.size()),
					 cstring("[dozudidav]/") + name, name, "application/xml", cstring(desc), order())
			? 0
			: -1;
	}
	// With a connection the file is an extra that only an explicit path asks for; without one the
	// file is the sole output and is always written.
	if (connection && call.xmlPath.empty())
		return result;
	cstring path = call.xmlPath;
	if (path.empty()) {
		// A name with a leading tilde passes it on to the derived file name, which keeps the
		// delete document from overwriting the table of contents. For "Catalog.v2.indd" only the
		// last extension goes, giving "Catalog.v2.xml" for insert and "~Catalog.v2.xml" for
		// delete.
		const cstring prefix = name.front() == '~' ? "~" : "";
		cstring base = docName;
		const size_t dot = base.rfind('.');
		if (dot != std::string::npos)
			base = cstring(base.substr(0, dot));
		// A document without a folder, such as one not saved yet, has its file put under
		// $DOCUMENTS.
		const cstring folder = document::folder(&call.docRef);
		path = (folder.empty() ? cstring("$DOCUMENTS/") : folder + "/") + prefix + base + ".xml";
	}
	const cfile file(path);
	const cstring full = file.fullpath();
	// The folder is created before the write; a file directly below the root has its slash at 0
	// and needs none.
	const size_t slash = full.rfind('/');
	if (slash != std::string::npos && slash > 0)
		cfile::make_path(cstring(full.substr(0, slash)));
	if (const int err = safe_write_file(full, text); err != 0) {
		wlog("# Cannot write table of contents '%s', error %d.\n", full.c_str(), err);
		return err;
	}
	return 0;
}

}  // namespace

namespace sclinklists {

// Runs in a fixed order: check the arguments, gather the frames, collect their placeholders,
// describe each one, then deliver. Nothing is uploaded or written until every entry has succeeded.
int64_t SI_insert_toc_entry(cinterpreter&, callargs& a)
{
	toc_call call;
	if (const ErrorCode r = check(a, call); r != 0)
		return r;
	// The flags add up: 1 takes inlines, 2 sorts, 4 keeps pasteboard frames and 8 keeps hidden
	// ones. So 10 means sorted with hidden frames, and the default 0 means none of these.
	const int64_t flags = a.integer(5, 0);
	std::unique_ptr<PlaceholderDefinitions> defs(create_placeholder_defs(list_arg(a)));
	// A null list is tolerated: no placeholder is collected then, and a document with empty
	// entries is delivered.
	std::unique_ptr<UIDList> frames(itemlist::allframes(false, false, call.layerIndex, 0, call.docRef));
	// Frames on the pasteboard make entries with flag 4 only.
	if (frames && !(flags & 4))
		for (int32 i = frames->Length() - 1; i >= 0; --i)
			if (page::on_pasteboard(frames->GetRef(i)))
				frames->Remove(i);
	// Owns the found entries, so it must outlive the order vector, which only borrows their
	// pointers.
	tagrefs refs;
	if (frames)
		ITagLinkServiceUtils::collect_placeholders(&refs, *frames, UIDRef(), defs.get(), tagref::firstIgnore, true,
			false);
	XMLNode* entries = nullptr;
	std::unique_ptr<XMLNode> root(header(call, entries));
	database* connection = toc_connection();
	std::vector<tagref*> order;
	for (tagref* r = refs.first(); r; r = refs.next())
		order.push_back(r);
	// Sorting moves the borrowed pointers only; without the flag the entries keep the order in
	// which they were collected.
	if (flags & 2)
		sort_tagrefs(order, SortFramesByPage);
	placeholder::PSContextList cache;
	ErrorCode result = 0;
	for (tagref* r : order) {
		result = create_toc_entry(r, entries, connection, &cache, (flags & 1) != 0, (flags & 8) != 0);
		if (result == 0)
			continue;
		if (r->isFrame)
			wlog("# Cannot create TOC entry for frame %d, error %d.\n", static_cast<int>(r->frameRef.fUID.uid),
				static_cast<int>(result));
		else
			wlog("# Cannot create TOC entry for text placeholder [%d, %d] of frame %d, error %d\n",
				static_cast<int>(r->startPos), static_cast<int>(r->ownerEndPos),
				static_cast<int>(r->frameRef.fUID.uid), static_cast<int>(result));
		// The first failure ends the run, and the test below then holds back the incomplete
		// document.
		break;
	}
	if (result == 0)
		result = deliver(call, root.get(), connection, "toc.xml", "Table of contents for document");
	// The contexts are released by hand, so a new early return between the cache's declaration and
	// this line would skip it.
	cache.clear(true);
	return result;
}

int64_t SI_delete_toc_entry(cinterpreter&, callargs& a)
{
	toc_call call;
	if (const ErrorCode r = check(a, call); r != 0)
		return r;
	XMLNode* entries = nullptr;
	std::unique_ptr<XMLNode> root(header(call, entries));
	// The same header with an empty entries element, sent under the tilde name; only the arguments
	// decide its content, as no frame is visited.
	return deliver(call, root.get(), toc_connection(), "~toc.xml", "Delete table of contents for document");
}

}  // namespace sclinklists
