// Document set-up and the report root: see docsetup.h.

#include "batch/docsetup.h"

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/wordvalues.h"
#include "batch/reportutils.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "edit/item/itemscript.h"
#include "layoutrules/framepolicyservices.h"
#include "layoutrules/framepolicyutils.h"
#include "script/runtime/valuexml.h"
#include "sdk/calert.h"
#include "services/docregistry.h"
#include "xml/xmlnode.h"

namespace server {
namespace utils {

namespace {

// Null when the referenced data is absent or is something other than a page.
cpage* page_of(const UIDRef& ref) { return dynamic_cast<cpage*>(ref.get_data()); }

// The persistent id of a product group through the document's translation
// table; the id itself without document.
int32 persistent_group_id(const UIDRef& docRef, int32 groupID)
{
	cdocument* doc = document::doc_of(docRef);
	return doc ? doc->fUIDTranstable.get_persistent_uid(static_cast<unsigned long>(groupID)) : groupID;
}

cstring target_text(const CmdContext& cmdContext, CmdContext::Scope scope)
{
	// The text is empty unless the context has exactly this scope, so at most one of the root's
	// spreadID, pageID, groupID and elementID is filled. Page scope with target 3 gives pageID "3"
	// and leaves the other three empty; document scope leaves all four empty.
	return cmdContext.scope == scope ? cstring(nullptr, "%d", static_cast<int>(cmdContext.targetID)) : cstring();
}

}  // namespace

std::vector<cstring> content_words(const CmdContext& cmdContext)
{
	// An unset option counts as the single word "plain"; "plain,properties" gives two words.
	return split(cmdContext.getOptionStringValue(CmdContext::kExportFormat, "plain"), ',');
}

bool content_has_word(const CmdContext& cmdContext, const cstring& word)
{
	for (const cstring& w : content_words(cmdContext))
		if (w == word)
			return true;
	return false;
}

// The caller owns the returned root. It is built without a document too: the ids, path and name
// are still written as attributes, empty where nothing is known.
XMLNode* create_rootnode(const CmdContext& cmdContext, const cstring& name, const cstring& schema,
	const cstring& schemalocation)
{
	const bool withSchema = cmdContext.getOptionBooleanValue(CmdContext::kXMLUseSchema, true);
	cstring elementName = name;
	if (!withSchema) {
		// Without the schema the vkt prefix is not declared, so a name that carries it would not
		// be namespace-valid. For "vkt:spreadlist" the colon is at 3 and the text from 4 on,
		// "spreadlist", is kept; a name without colon stays as it is.
		const size_t colon = name.find(':');
		if (colon != std::string::npos)
			elementName = cstring(name.substr(colon + 1));
	}
	XMLNode* root = new XMLNode(elementName, XMLNode::kNormal);
	if (withSchema) {
		// Both prefixes have to be declared on the root: vkt for the element's own name and xsi
		// for the schemaLocation attribute that follows.
		add_attribute(root, "xmlns:vkt", schema, false);
		add_attribute(root, "xmlns:xsi", cstring(valuexml::kXsiNamespace), false);
		add_attribute(root, "xsi:schemaLocation", schemalocation, false);
	}
	root->set_unicode_level(unicode_utf8);
	add_attribute(root, "creator", cstring("vomra_pdf"), false);
	cdocument* doc = document::doc_of(cmdContext.docRef);
	// The document's stored version and revision appear only when the export format lists
	// "properties" and a document is there; otherwise fixed texts are written.
	const bool properties = doc && content_has_word(cmdContext, "properties");
	add_attribute(root, "version", properties ? doc->fVomraVersion : cstring("4.1.6"), false);
	add_attribute(root, "pluginRevision", properties ? doc->fVomraRevision : cstring("25152"), false);
	add_attribute(root, "ref", scope_name(cmdContext.scope), false);
	add_attribute(root, "documentID", cmdContext.documentID, false);
	add_attribute(root, "spreadID", target_text(cmdContext, CmdContext::kSpread), false);
	add_attribute(root, "pageID", target_text(cmdContext, CmdContext::kPage), false);
	// InitContext replaced the caller's group id by the document's own id in targetID, so the id
	// goes back through the same translation table before it is reported.
	add_attribute(root, "groupID",
		cmdContext.scope == CmdContext::kVomraGroup
			? cstring(nullptr, "%d", static_cast<int>(persistent_group_id(cmdContext.docRef, cmdContext.targetID)))
			: cstring(),
		false);
	add_attribute(root, "elementID", target_text(cmdContext, CmdContext::kElement), false);
	cstring path, fileName;
	if (cmdContext.docRef) {
		path = document::folder(&cmdContext.docRef);
		fileName = document::name(&cmdContext.docRef);
		// If either part is empty, both are replaced from the registered path, so folder and file
		// name always come from one source.
		if ((path.empty() || fileName.empty()) && cmdContext.docInfo) {
			const cfile registered(cmdContext.docInfo->path);
			path = registered.path();
			fileName = registered.name();
		}
	}
	add_attribute(root, "documentPath", path, false);
	add_attribute(root, "documentName", fileName, false);
	// These four flags are left out entirely without a document, unlike the attributes above,
	// which are written empty.
	if (cmdContext.docRef && doc) {
		add_attribute(root, "isMissingPlugIns", static_cast<bool16>(doc->IsMissingPlugins()), false);
		add_attribute(root, "isConverted", static_cast<bool16>(doc->IsConverted()), false);
		add_attribute(root, "isModified", static_cast<bool16>(doc->IsModified()), false);
		add_attribute(root, "isReadOnly", static_cast<bool16>(doc->IsReadOnly()), false);
	}
	return root;
}

cstring scope_name(CmdContext::Scope scope)
{
	static constexpr word_row<CmdContext::Scope> kNames[] = {{"document", CmdContext::kDocument},
		{"spread", CmdContext::kSpread}, {"page", CmdContext::kPage}, {"vomragroup", CmdContext::kVomraGroup},
		{"placeholder", CmdContext::kPlaceholder}, {"element", CmdContext::kElement}};
	// A scope outside the table gives the empty text.
	return cstring(value_word(scope, kNames, ""));
}

namespace {

// 1219 for the null reference, -1 for no page, else 0 with the page's field.
template <typename T>
ErrorCode page_value(const UIDRef& pageRef, T cpage::*field, T& out)
{
	if (!pageRef)
		return 1219;
	cpage* page = page_of(pageRef);
	if (!page)
		return -1;
	// The output is written only on success; after an error it still holds the caller's value.
	out = page->*field;
	return 0;
}

}  // namespace

ErrorCode get_pagesize(const UIDRef& pageRef, PMPoint& size) { return page_value(pageRef, &cpage::fSize, size); }

ErrorCode get_pagemargins(const UIDRef& pageRef, PMRect_& pagemargins)
{
	return page_value(pageRef, &cpage::fMargins, pagemargins);
}

// An empty list gives a default rectangle without measuring; the second argument has no effect.
PMRect_ bbox2(const UIDList& iframes, bool)
{
	if (iframes.IsEmpty())
		return PMRect_();
	PMReal l = 0.0, t = 0.0, r = 0.0, b = 0.0;
	itemlist::bbox(&iframes, l, t, r, b, false, false);
	return PMRect_(l, t, r, b);
}

ErrorCode save_document(const UIDRef&, bool) { return 0; }

// The flag belongs to the caller, one per call name, so each unsupported call alerts once on its
// own. It is set before the alert is raised, and the result is the same whether or not an alert
// appears.
ErrorCode not_implemented(bool& alerted, const char* call)
{
	if (!alerted) {
		alerted = true;
		CAlert::ErrorAlert(cstring(nullptr, "# Vomra API Call '%s' not implemented for now.", call));
	}
	return -1199;
}

}  // namespace utils

namespace {

// The four ids of a side group (top, bottom, inside-left, outside-right).
struct side_ids {
	// The id tables below are filled by position in this order, top, bottom, left, right, which
	// differs from the left, top, right, bottom order of PMRect_. sides() does the reordering.
	CmdContext::OptionID top, bottom, left, right;
};

bool any_set(const CmdContext& c, const side_ids& ids)
{
	return c.isOptionSet(ids.top) || c.isOptionSet(ids.bottom) || c.isOptionSet(ids.left) ||
		c.isOptionSet(ids.right);
}

bool all_set(const CmdContext& c, const side_ids& ids)
{
	return c.isOptionSet(ids.top) && c.isOptionSet(ids.bottom) && c.isOptionSet(ids.left) &&
		c.isOptionSet(ids.right);
}

// A side without an option takes defaultValue. set_margins passes a marker to recognise such sides
// later; set_offsets calls this only once all four are set.
PMRect_ sides(const CmdContext& c, const side_ids& ids, double defaultValue)
{
	return PMRect_(c.getOptionDoubleValue(ids.left, defaultValue), c.getOptionDoubleValue(ids.top, defaultValue),
		c.getOptionDoubleValue(ids.right, defaultValue), c.getOptionDoubleValue(ids.bottom, defaultValue));
}

const side_ids kMarginIds = {CmdContext::kDocumentMarginTop, CmdContext::kDocumentMarginBottom,
	CmdContext::kDocumentMarginInsideLeft, CmdContext::kDocumentMarginOutsideRight};
const side_ids kBleedIds = {CmdContext::kDocumentBleedTop, CmdContext::kDocumentBleedBottom,
	CmdContext::kDocumentBleedInsideLeft, CmdContext::kDocumentBleedOutsideRight};
const side_ids kSlugIds = {CmdContext::kDocumentSlugTop, CmdContext::kDocumentSlugBottom,
	CmdContext::kDocumentSlugInsideLeft, CmdContext::kDocumentSlugOutsideRight};

// -1000 stands for a side that was not given.
constexpr double kNoMargin = -1000.0;
// -1 stands for a size that was not given.
constexpr double kNoSize = -1.0;

ErrorCode set_margins(const CmdContext& c, cdocument* doc)
{
	if (!doc || !doc->fDocPages)
		return -1;
	// With only the top given as 15 this is (-1000, 15, -1000, -1000), and a page with margins of
	// 10 all round ends with top 15 and 10 elsewhere. In such a partial set an explicit -1000
	// counts as not given; with all four set it is taken literally.
	const PMRect_ given = sides(c, kMarginIds, kNoMargin);
	const bool all = all_set(c, kMarginIds);
	const int32 n = doc->fDocPages->GetPageCount();
	for (int32 i = 0; i < n; ++i) {
		// A null reference is skipped, but one that leads to something other than a page ends the
		// loop with 1219. Pages handled before that keep their new margins.
		const UIDRef ref(&doc->fDB, doc->fDocPages->GetNthPageUID(i));
		if (!ref)
			continue;
		cpage* page = dynamic_cast<cpage*>(ref.get_data());
		if (!page)
			return 1219;
		if (all) {
			page->fMargins = given;
			continue;
		}
		PMRect_ m = page->fMargins;
		if (ToDouble(given.left) != kNoMargin)
			m.left = given.left;
		if (ToDouble(given.top) != kNoMargin)
			m.top = given.top;
		if (ToDouble(given.right) != kNoMargin)
			m.right = given.right;
		if (ToDouble(given.bottom) != kNoMargin)
			m.bottom = given.bottom;
		page->fMargins = m;
	}
	return 0;
}

// Bleed or slug: all four sides or none.
void set_offsets(const CmdContext& c, const side_ids& ids, PMRect_& target, const char* message)
{
	// Nothing given is the normal case and stays silent. An incomplete set, such as a top bleed
	// alone, is logged and leaves the target unchanged, and the set-up goes on without an error.
	if (!any_set(c, ids))
		return;
	if (!all_set(c, ids)) {
		// The message goes through "%s" so that a percent sign in it would not be read as a
		// format.
		wlog("%s", message);
		return;
	}
	target = sides(c, ids, 0.0);
}

}  // namespace

// The steps run in the order margins, bleed and slug, page size. A margin error ends the call
// before the later steps, and nothing already written is taken back when a later step fails.
ErrorCode document_setup(CmdContext& cmdContext, bool applyAdaption)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	// Margins come before the document check, so a missing document is reported through
	// set_margins' -1 when a margin option is set and through 201 when none is.
	if (any_set(cmdContext, kMarginIds)) {
		if (const ErrorCode e = set_margins(cmdContext, doc))
			return get_api_error(e, 538642);
	}
	if (!doc)
		return get_api_error(201, 538642);
	set_offsets(cmdContext, kBleedIds, doc->fBleed, "Currently all bleed offsets must be supplied, ignore bleed settings");
	set_offsets(cmdContext, kSlugIds, doc->fSlug,
		"Currently all slug offsets must be supplied, silently ignoring slug options");

	const double width = cmdContext.getOptionDoubleValue(CmdContext::kDocumentWidth, kNoSize);
	const double height = cmdContext.getOptionDoubleValue(CmdContext::kDocumentHeight, kNoSize);
	// Without a first page there is nothing to resize; the call still succeeds, with bleed and
	// slug already set.
	if (!page::get(doc, 1))
		return 0;
	if (width == kNoSize && height == kNoSize)
		return 0;
	// Both resize calls need a full size, so a missing side comes from the document: width 200
	// alone on a 210 x 297 document gives 200 x 297.
	const double newWidth = width == kNoSize ? ToDouble(doc->fPageSize.x) : width;
	const double newHeight = height == kNoSize ? ToDouble(doc->fPageSize.y) : height;
	// The suffix completes the word: "with page adaption" or "without page adaption".
	wlog("Resize document to %.4f, %.4f with%s page adaption", newWidth, newHeight, applyAdaption ? "" : "out");
	if (applyAdaption)
		return IFramePolicyUIServiceUtils::adapt_self(cmdContext.docRef, newWidth, newHeight);
	return FramePolicyUtils::Get()->SetPageSize(cmdContext.docRef, newWidth, newHeight);
}

bool findInDocList(const UIDRef& docRef)
{
	if (!docRef)
		return false;
	// The lookup goes by database, so the UID within the reference plays no part. Without an
	// application object the answer is false.
	return gApp && gApp->get_doclist()->FindDocByDataBase(docRef.fDB) != nullptr;
}

// RunPanelAction puts this value into the call's return value and sets the call's result to 0
// itself.
ErrorCode run_panel_action(CmdContext&, int32, const cstring&) { return 0; }

XMLNode* get_docstyles(CmdContext&) { return nullptr; }

ErrorCode document_create(CmdContext&, const cstring&)
{
	// A flag of its own, separate from that of setNotes, so each of the two calls can raise its
	// alert once.
	static bool stAlerted = false;
	return utils::not_implemented(stAlerted, "documentCreate");
}

}  // namespace server
