// The element-list writer's document parts (see elementwriter.h): the
// root, settings, metadata, notes, swatches, styles, text variables, layers,
// pages, sections, the UID translation table, masters and the spreads' walk.

#include "base/textconv.h"
#include "batch/docreports.h"
#include "batch/docsetup.h"
#include "batch/elementwriter.h"
#include "batch/pagecollect.h"
#include "batch/stylereport.h"
#include "document/vezi_annotation.h"
#include "document/vezi_reader.h"
#include "text/ctextvariable.h"
#include "xml/xmlnode.h"

namespace batch::elementwriter {

// The style kinds in the order they are written.
const PMIID kStyleKinds[] = {IID_IPARASTYLEGROUPMANAGER, IID_ICHARSTYLEGROUPMANAGER, IID_IOBJECTSTYLEGROUPMANAGER,
	IID_ITABLESTYLEGROUPMANAGER, IID_ICELLSTYLEGROUPMANAGER, IID_INUMBERINGLISTGROUPMANAGER};

// Indexed by a section's page-number style minus 37, so the order is part of the format. Style 37
// gives "arabic", 41 gives entry 4, "roman_upper", and 44 gives the last entry. A new name must go
// where its style number puts it, and the range check in sections() must grow with it.
const char* const kSectionTypes[] = {"arabic", "single_zero", "double_zero", "triple_zero", "roman_upper",
	"roman_lower", "letters_upper", "letters_lower"};

writer::writer(CmdContext& context, cdocument& doc, element_sink& sink, const cstring& targetFolder)
	: fContext(context), fDoc(doc), fSink(sink), fTargetFolder(targetFolder)
{
}

// The root opened by open_root() stays open across all the parts and is ended by the last close()
// here. After a sink error the loops stop early, but the closing calls still run, so opens and
// closes stay paired. The error is reported only once, by the return value.
int writer::run()
{
	// Set before masters(), the first part that writes items, because the items' SVG geometry
	// depends on these flags.
	fSvgFlags = server::get_export_flags(fContext, false);
	open_root();
	document_part();
	masters();
	open("elements");
	// masters() counts its own spreads in the same member, so the count starts again at 0 for the
	// document spreads.
	fSpread = 0;
	clist_iterator<cspread> sit(&fDoc.fSpreads);
	for (cspread* s = sit.first(); s && !failed(); s = sit.next(), ++fSpread)
		spread_items(s, true);
	close();
	closing_reports();
	close();
	return fSink.error();
}

// Builds a throwaway root node only to learn its name and attributes, then opens an element with
// them in the sink. Children not marked as attributes are ignored. The element is left open, so
// the caller owes one close().
void writer::open_root()
{
	std::unique_ptr<XMLNode> root(server::utils::create_rootnode(fContext, "vkt:elementlist",
		kVeziNamespaceURI, cstring(kVeziNamespaceURI) + " vkt_elements.xsd"));
	element_sink::attrs attributes;
	clist_iterator<XMLNode> it(root ? root->fChildren : nullptr);
	for (XMLNode* c = it.first(); c; c = it.next())
		if (c->write_as_attribute)
			attributes.push_back({c->fName, c->content});
	// The root's name as made ("elementlist" with "xmlschema" off).
	open(root ? root->fName.c_str() : "vkt:elementlist", attributes);
}

// The order of these calls is the order of the elements in the output. styles() and layers() write
// no enclosing element of their own, which is why they are wrapped here, while pages(), sections()
// and textvariables() bring theirs. The text variables therefore end up inside "styles", after the
// style lists.
void writer::document_part()
{
	settings();
	metadata();
	node_of(server::get_tags(fContext));
	structure();
	colors();
	open("styles");
	styles();
	textvariables();
	close();
	open("layers");
	layers();
	close();
	pages();
	sections();
	uidtrans();
}

// Called after "elements" is closed and before the root is, so both reports are direct children of
// the root.
void writer::closing_reports()
{
	node_of(server::get_guides(fContext));
	notes();
}

void writer::open(const char* name, const element_sink::attrs& attributes)
{
	fSink.open(name, attributes);
}

// Takes ownership of n and deletes it after writing. Pass only a node made for this call; a node
// that belongs to the document must go through node() instead.
void writer::node_of(XMLNode* n)
{
	std::unique_ptr<XMLNode> report(n);
	node(report.get());
}

void writer::settings()
{
	const cdocument& d = fDoc;
	static const char* const kIntent[] = {"print", "web", "dps"};
	tag t("settings");
	// Values outside the known set fall back to a fixed word: an intention other than 0, 1 or 2
	// becomes "web", and any blending space but "rgb" becomes "cmyk". For bleed and slug, left is
	// written as inner and right as outer. "facing_pages" uses "true" and "false", unlike the
	// switches written with flag(). "last_used_uid" is one above the database's last UID, so 500
	// is written as 501.
	t.a("default_pagewidth", real(ToDouble(d.fPageSize.x)))
		.a("default_pageheight", real(ToDouble(d.fPageSize.y)))
		.a("facing_pages", d.fPagesPerSpread > 1 ? "true" : "false")
		.a("first_page_type", d.fStartWithRightPage ? "right" : "left")
		.a("intention", d.fIntention >= 0 && d.fIntention <= 2 ? kIntent[d.fIntention] : "web")
		.a("blendingspace", d.fBlendingSpace == "rgb" ? "rgb" : "cmyk")
		.a("startpage", num(d.fStartpage))
		.a("restart_pagenum", flag(d.fRestartPageNum))
		.a("pagebinding", num(d.fPagebinding))
		.a("columns_num", num(d.fColumnsNum))
		.a("columns_gutter", real(ToDouble(d.fColumnsGutter)))
		.a("columns_direction", flag(d.fColumnsDirection))
		.a("columns_color", num(d.fColumnsColor.uid))
		.a("columns_locked", flag(d.fColumnsLocked))
		.a("margin_left", real(ToDouble(d.fMargins.left)))
		.a("margin_top", real(ToDouble(d.fMargins.top)))
		.a("margin_right", real(ToDouble(d.fMargins.right)))
		.a("margin_bottom", real(ToDouble(d.fMargins.bottom)))
		.a("margin_color", "0")
		.a("uniform_margin", flag(d.fUniformMargins))
		.a("bleed_top", real(ToDouble(d.fBleed.top)))
		.a("bleed_bottom", real(ToDouble(d.fBleed.bottom)))
		.a("bleed_inner", real(ToDouble(d.fBleed.left)))
		.a("bleed_outer", real(ToDouble(d.fBleed.right)))
		.a("uniform_bleed", flag(d.fUniformBleed))
		.a("slug_top", real(ToDouble(d.fSlug.top)))
		.a("slug_bottom", real(ToDouble(d.fSlug.bottom)))
		.a("slug_inner", real(ToDouble(d.fSlug.left)))
		.a("slug_outer", real(ToDouble(d.fSlug.right)))
		.a("uniform_slug", flag(d.fUniformSlug))
		.a("last_used_uid", num(fDoc.fDB.get_last_uid().uid + 1))
		.a("pageelements_shown", flag(d.fElementsShown != 0))
		.a("rgb_colorprofile", d.fRGB_colorprofile)
		.a("cmyk_colorprofile", d.fCMYK_colorprofile)
		.a("color_priority", d.fColorPriority);
	put(t);
}

void writer::metadata()
{
	tag t("metadata");
	t.a("title", fDoc.fMeta_title)
		.a("author", fDoc.fMeta_author)
		.a("author_title", fDoc.fMeta_author_title)
		.a("description", fDoc.fMeta_descr)
		.a("description_author", fDoc.fMeta_descr_author)
		.a("keys", fDoc.fMeta_keys)
		.a("copyright", fDoc.fMeta_copyright);
	put(t);
}

// The structure tree belongs to the document, so it is written with node(), which leaves it alive.
void writer::structure() { node(fDoc.fXMLStructure); }

void writer::notes()
{
	open("notes");
	clist_iterator<cannotation> it(&fDoc.fAnnotations);
	for (cannotation* n = it.first(); n && !failed(); n = it.next()) {
		// The holder only collects what the note adds to it. Its children are written and the
		// holder itself is not, so each note lies directly in the "notes" element opened above.
		XMLNode holder("notes", XMLNode::kNormal);
		// The note's own values: the form that asks the document would
		// name the spread by an id each read gives anew.
		n->AddToXMLNode(&holder);
		clist_iterator<XMLNode> nit(holder.fChildren);
		for (XMLNode* x = nit.first(); x; x = nit.next())
			node(x);
	}
	close();
}

// Both elements come from the one colour list, walked twice and split by isUIColor, so every
// colour is considered for exactly one of them.
void writer::colors()
{
	open("swatches");
	color_list(false);
	close();
	open("uicolors");
	color_list(true);
	close();
}

void writer::color_list(bool ui)
{
	clist_iterator<ccolor> it(&fDoc.fColors);
	for (ccolor* listed = it.first(); listed; listed = it.next()) {
		if (static_cast<bool>(listed->isUIColor) != ui)
			continue;
		// In a report, c may be another swatch than the listed one. Name, space and components
		// then come from c, but the uid written is always that of the listed swatch, so references
		// by UID still find their entry.
		ccolor* c = fContext.forVEZI ? listed : reported_swatch(fDoc, listed);
		// The test is on c, so a tint is kept or left out by the colour space of the swatch it is
		// reported as.
		if (!fContext.forVEZI && c->colspace != "rgb" && c->colspace != "cmyk" && c->colspace != "lab")
			continue;
		put(tag(ui ? "uicolor" : "swatch")
				.a("name", c->fName)
				.a("uid", num(listed->fSwatchUID.uid))
				.a("space", c->colspace)
				.a("is_process", flag(fContext.forVEZI ? !c->isProcess : c->isProcess))
				.a("is_visible", flag(c->swatchIsVisible))
				.a("c1", real(c->c1))
				.a("c2", real(c->c2))
				.a("c3", real(c->c3))
				.a("c4", real(c->c4)));
	}
}

// Each vocabulary name is written at most once, since an element cannot carry the same attribute
// twice. The first property that gives a usable value wins; one skipped for an empty value does
// not reserve the name, so a later property can still supply it.
void writer::style_properties(cstyle* s)
{
	if (!fContext.forVEZI) {
		reported_style_properties(s);
		return;
	}
	tag t("properties");
	std::vector<std::string> written;
	bool any = false;
	clist_iterator<cproperty> it(&s->fProperties);
	for (cproperty* p = it.first(); p; p = it.next()) {
		const stylevocabulary::Entry* e = nullptr;
		const char* name = stylevocabulary::name_of(p->get_interfaceID(), &e);
		if (!name || std::find(written.begin(), written.end(), std::string(name)) != written.end())
			continue;
		const std::string value = style_value(p, e->cls);
		// An empty result means the property's class did not fit the value class, or that there is
		// nothing to say, so it is left out. For text an empty string is a real value and is kept.
		if (value.empty() && e->cls != stylevocabulary::kText)
			continue;
		written.push_back(name);
		t.a(name, value);
		any = true;
	}
	// A style without writable properties gets no "properties" element here, whereas the report
	// form writes the element even when it is empty.
	if (any)
		put(t);
}

void writer::reported_style_properties(cstyle* s)
{
	tag t("properties");
	clist_iterator<cproperty> it(&s->fProperties);
	for (cproperty* p = it.first(); p; p = it.next()) {
		cstring name, value;
		reportAttribute2(static_cast<ClassID>(p->get_interfaceID()), p, &fDoc.fDB, &s->fProperties, name, value);
		if (name.empty())
			continue;
		// The pairs become attributes of their own, and no "corners" attribute is written. An
		// empty "corners" value skips this branch and is written as a plain empty attribute.
		if (std::string(name.c_str()) == "corners" && !value.empty()) {
			for (const auto& pair : attribute_pairs(value.c_str()))
				t.set(pair.first, pair.second);
			continue;
		}
		// set() replaces an earlier value of the same name but keeps its position, so here the
		// last property wins, the opposite of the saved form.
		t.set(name.c_str(), value.c_str());
	}
	put(t);
}

// The property is cast to each value class it might have, and cls decides which cast counts. A
// property whose class does not match gives an empty string rather than an error.
std::string writer::style_value(cproperty* p, stylevocabulary::ValueClass cls)
{
	using namespace stylevocabulary;
	auto* sv = dynamic_cast<cstringval*>(p);
	auto* iv = dynamic_cast<cint32val*>(p);
	auto* rv = dynamic_cast<crealval*>(p);
	auto* cv = dynamic_cast<ccolor*>(p);
	switch (cls) {
	case kText:
		return sv ? std::string(sv->fValue) : std::string();
	case kInteger:
	case kRotation:
		return iv ? num(iv->fValue) : std::string();
	case kReal:
		// Ten significant digits without trailing zeros: 0.5 is written "0.5", where real() would
		// give "0.500000".
		return rv ? std::string(cstring(nullptr, "%.10g", rv->fValue)) : std::string();
	case kTrackkern:
		// The stored value is a thousand times the written one: 25 becomes "0.025".
		return rv ? std::string(cstring(nullptr, "%.10g", rv->fValue / 1000.0)) : std::string();
	case kColor:
		return cv ? std::string(cv->fName) : std::string();
	case kUnderline:
		return iv ? std::string(iv->fValue == 1 ? "single" : "none") : std::string();
	}
	return std::string();
}

std::string writer::style_name(const cstyle* s) const
{
	return std::string(fContext.forVEZI ? s->fName : style_path(s->fName));
}

// Always writes the element, so a reader finds every role. UID 0 is not looked up and gives an
// empty name with uid "0"; a UID that leads to no style keeps its number beside an empty name.
void writer::related_style(const char* role, UID uid)
{
	auto* style = uid.uid != 0 ? dynamic_cast<cstyle*>(fDoc.fDB.get_object(uid)) : nullptr;
	put(tag(role).a("name", style ? style_name(style) : std::string()).a("uid", num(uid.uid)));
}

void writer::style_list(const char* list, const char* one, cstyles& styles, bool numbering)
{
	open(list);
	clist_iterator<cstyle> it(&styles);
	for (cstyle* s = it.first(); s; s = it.next()) {
		tag t(one);
		t.a("name", style_name(s)).a("uid", num(s->fUIDRef.fUID.uid));
		// Numbering lists have no related styles or properties, so each is one empty element and
		// the rest of the loop body is skipped.
		if (numbering) {
			put(t.a("acrossStories", flag(s->fAcrossStories)).a("acrossDocuments", flag(s->fAcrossDocuments)));
			continue;
		}
		t.a("is_default", flag(s->fIsDefault)).a("is_root", flag(s->fIsRoot));
		open(t);
		related_style("based_on", s->fBasedOn);
		related_style("next", s->fNext);
		related_style("charstyle", s->fCharstyle);
		style_properties(s);
		close();
	}
	close();
}

void writer::styles()
{
	for (PMIID kind : kStyleKinds)
		style_kind(kind);
}

void writer::style_kind(PMIID kind)
{
	switch (kind) {
	case IID_IPARASTYLEGROUPMANAGER:
		style_list("parastyles", "parastyle", fDoc.fParastyles);
		break;
	case IID_ICHARSTYLEGROUPMANAGER:
		style_list("charstyles", "charstyle", fDoc.fCharstyles);
		break;
	case IID_IOBJECTSTYLEGROUPMANAGER:
		style_list("objectstyles", "objectstyle", fDoc.fObjectstyles);
		break;
	case IID_ITABLESTYLEGROUPMANAGER:
		style_list("tablestyles", "tablestyle", fDoc.fTablestyles);
		break;
	case IID_ICELLSTYLEGROUPMANAGER:
		style_list("cellstyles", "cellstyle", fDoc.fCellstyles);
		break;
	case IID_INUMBERINGLISTGROUPMANAGER:
		style_list("numberinglists", "numberinglist", fDoc.fNumberingLists, true);
		break;
	// A kind outside the list still yields one empty "styles" element, so a caller asking for a
	// single kind always gets some element.
	default:
		put(tag("styles"));
		break;
	}
}

// The converter hands back an array the caller must free. It is copied into r before delete[], and
// a null result becomes an empty string.
std::string writer::tagged(const cstring& utf8)
{
	char* out = UTF8Str2TaggedText(utf8.c_str());
	if (!out)
		return std::string();
	std::string r(out);
	delete[] out;
	return r;
}

void writer::textvariables()
{
	open("textvariables");
	// A document without a variable list counts as having none, and the empty "textvariables"
	// element is still written.
	const int32 n = fDoc.fTextVariables ? fDoc.fTextVariables->GetNumVariables() : 0;
	for (int32 i = 0; i < n; ++i) {
		ctextvariable* v = fDoc.fTextVariables->QueryNthVariable(i);
		if (!v)
			continue;
		put(tag("textvariable")
				.a("uid", num(v->fUIDRef.fUID.uid))
				.a("name", tagged(v->GetName()))
				.a("type", tagged(v->GetVariableTypeName()))
				.a("styleuid", num(v->GetStyleUID().uid))
				.a("content", tagged(v->GetContents()))
				.a("text_before", tagged(v->GetTextBefore()))
				.a("text_after", tagged(v->GetTextAfter()))
				.a("scope", v->GetScope() == ctextvariable::kSection ? "section" : "document")
				.a("use", v->GetUse() == ctextvariable::kFirstInPage ? "first_in_page" : "last_in_page")
				.a("delete_end_punct", flag(v->GetDeleteEndPunctuation()))
				.a("incl_extension", flag(v->GetIncludeExtension()))
				.a("incl_path", flag(v->GetIncludePath()))
				.a("emperor_date", flag(v->GetEmperorDate()))
				.a("basetype", ctextvariable::base_type_key(v->GetBaseTypeID()))
				.a("formatter", ctextvariable::formatter_key(v->GetFormatterID()))
				.a("defaultvalue", v->GetExample()));
	}
	close();
}

void writer::layers()
{
	clist_iterator<clayer> it(&fDoc.fLayers);
	for (clayer* l = it.first(); l; l = it.next()) {
		put(tag("layer")
				.a("name", l->fName)
				.a("uid", num(l->fUIDRef.fUID.uid))
				.a("visible", flag(l->fVisible))
				.a("uilayer", flag(l->fIsUILayer))
				.a("printable", flag(l->fPrintable))
				.a("locked", flag(l->fLocked))
				.a("selected", flag(l->fUIDRef.fUID == fDoc.fFrontLayer))
				.a("coloruid", "0")
				.a("colorindex", num(l->fColorIndex)));
	}
}

void writer::pages()
{
	open("pages");
	const int32 n = fDoc.count_pages();
	for (int32 p = 0; p < n; ++p) {
		cpage* page = fDoc.get_page(static_cast<uint32>(p));
		if (!page)
			continue;
		const int32 section = page->fSectionIndex;
		// The page's template: its id's first number and its name.
		idtype templateID, unusedID;
		cstring templateName, unused;
		PMRect_ rect;
		PMReal real0(0);
		// Each call fills only the part its selector names: the first the id, the second the name.
		// The other arguments are there to satisfy the signature, and their results are not used.
		IPageTemplatesModelServiceUtils::get_pageinfo(page->fUIDRef, kPageInfoID, templateID, unused, rect, real0);
		IPageTemplatesModelServiceUtils::get_pageinfo(page->fUIDRef, kPageInfoName, unusedID, templateName, rect,
			real0);
		// "num" is the zero-based page index. A page that cannot be fetched is skipped without
		// renumbering, so the later ones keep their document index.
		tag t("page");
		t.a("uid", num(page->fUIDRef.fUID.uid))
			.a("num", num(p))
			.a("width", real(ToDouble(page->fSize.x)))
			.a("height", real(ToDouble(page->fSize.y)))
			.a("pagetemplate", num(templateID.l1))
			.a("pagetemplate_name", std::string(templateName))
			.a("section_index", num(section));
		open(t);
		put(tag("columns"));
		put(tag("margins")
				.a("inside_left", real(ToDouble(page->fMargins.left)))
				.a("top", real(ToDouble(page->fMargins.top)))
				.a("outside_right", real(ToDouble(page->fMargins.right)))
				.a("bottom", real(ToDouble(page->fMargins.bottom))));
		close();
	}
	close();
}

void writer::sections()
{
	open("sections");
	const int32 n = fDoc.fSections ? fDoc.fSections->GetSectionCount() : 0;
	for (int32 i = 0; i < n; ++i) {
		csection* s = fDoc.fSections->QueryNthSection(i);
		if (!s)
			continue;
		// The page-number style (37 to 44), not the numbering type.
		ClassID style = 37;
		// The preset 37 stands if the call leaves the style alone, which makes "arabic" the
		// default. Numbers outside 37 to 44 also end as "arabic", which keeps the table index
		// within bounds.
		s->GetStyleInfo(&style);
		const int32 type = static_cast<int32>(style);
		put(tag("section")
				.a("index", num(i))
				.a("uid", num(s->fUIDRef.fUID.uid))
				.a("name", s->fName)
				.a("marker", s->fPrefix)
				.a("type", type >= 37 && type <= 44 ? kSectionTypes[type - 37] : "arabic")
				.a("continue_num", flag(s->fContinueFromPrev))
				.a("start_num", num(s->fStartPageNum))
				.a("offset_num", num(s->fOffsetFromPrev))
				.a("include_prefix", flag(s->fIncludePrefix)));
	}
	close();
}

void writer::uidtrans()
{
	open("uidtranstable");
	for (const auto& e : fDoc.fUIDTranstable)
		put(tag("uidtrans").a("vomragroup", num(e.first)).a("frame", num(e.second)));
	close();
}

void writer::masters()
{
	open("masters");
	fSpread = 0;
	clist_iterator<cmasterspread> it(&fDoc.fMasterSpreads);
	for (cmasterspread* m = it.first(); m && !failed(); m = it.next(), ++fSpread) {
		// The master's size is that of its first page. Without pages both width and height are
		// written as 0.000000.
		cpage* p0 = m->count_pages() > 0 ? m->get_page(0) : nullptr;
		tag t("master");
		t.a("id", num(m->fUIDRef.fUID.uid))
			.a("prefix", m->fPrefix)
			.a("name", m->fName)
			.a("width", real(p0 ? ToDouble(p0->fSize.x) : 0.0))
			.a("height", real(p0 ? ToDouble(p0->fSize.y) : 0.0))
			.a("pagenum", num(m->count_pages()))
			.a("parentid", num(m->fParent.uid));
		open(t);
		open("used_in");
		// The document pages are scanned once for each master. The "id" written is the page's
		// index in the document, not its UID.
		const int32 n = fDoc.count_pages();
		for (int32 p = 0; p < n; ++p) {
			cpage* page = fDoc.get_page(static_cast<uint32>(p));
			if (page && page->get_masterspread() == m)
				put(tag("page").a("id", num(p)));
		}
		close();
		spread_items(m, false);
		close();
	}
	// The overrides of all document pages follow the last master, still inside "masters". Each
	// pairs the UID of a master item with that of its local replacement on the page.
	open("overrides");
	const int32 n = fDoc.count_pages();
	for (int32 p = 0; p < n; ++p) {
		cpage* page = fDoc.get_page(static_cast<uint32>(p));
		if (!page)
			continue;
		for (const auto& o : page->fMasterOverrideList.fOverrides)
			put(tag("override").a("page", num(p)).a("master", num(o.first.uid)).a("local", num(o.second.uid)));
	}
	close();
	close();
}

void writer::spread_items(cspread* s, bool documentPages)
{
	const int32 n = s->count_pages();
	// Offsets are relative to the spread, so they start at 0 for each one. Only the horizontal
	// offset grows, as the pages lie side by side.
	fXOffset = 0.0;
	fYOffset = 0.0;
	for (int32 i = 0; i < n && !failed(); ++i) {
		cpage* page = s->get_page(static_cast<uint32>(i));
		if (!page)
			continue;
		fPage = documentPages ? fDoc.get_page_index(page->fUIDRef.fUID) : i;
		// A fresh place per page: no group and no story, for items that sit directly on the page,
		// with the z-index counting from 0 again.
		place at;
		clist_iterator<chierarchy> it(page->get_children_list());
		for (chierarchy* item = it.first(); item && !failed(); item = it.next(), ++at.zindex)
			element(item, at);
		PMPoint size;
		// Added after the page's items are written, so an offset covers only the pages to the
		// left. With two pages 600 wide, the items of the first get 0 and those of the second 600.
		// If the size cannot be read, the offset stays as it was.
		if (server::utils::get_pagesize(page->fUIDRef, size) == 0)
			fXOffset += ToDouble(size.x);
	}
}

}  // namespace batch::elementwriter
