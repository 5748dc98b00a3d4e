// The element-list writer: see elementlist.h. Each part of the document is
// written in the element and attribute names the document reader takes.

#include "batch/elementlist.h"

#include <memory>
#include <unordered_map>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "base/base64.h"
#include "base/corestate.h"
#include "base/cstring.h"
#include "base/filebytes.h"
#include "base/idtype.h"
#include "base/safewrite.h"
#include "batch/docreports.h"
#include "batch/docsetup.h"
#include "batch/framescope.h"
#include "batch/grouplist.h"
#include "batch/groupmoves.h"
#include "batch/pagecollect.h"
#include "batch/reportutils.h"
#include "batch/spreadwalk.h"
#include "batch/stylereport.h"
#include "document/cdocument.h"
#include "document/vezi_annotation.h"
#include "document/clayer.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/pagetemplates.h"
#include "document/csection.h"
#include "document/cspread.h"
#include "document/vezi_reader.h"
#include "facades/layoutfacades.h"
#include "base/textconv.h"
#include "items/ccorner.h"
#include "items/framepolicytagdata.h"
#include "items/frametags.h"
#include "items/placeholdertag.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/wrapnames.h"
#include "script/document/docscript.h"
#include "script/frame/frameimage_place.h"
#include "script/frame/framethread.h"
#include "script/text/textmodel.h"
#include "script/text/textpositions.h"
#include "settings/runstate.h"
#include "services/documentservice.h"
#include "services/vomragroups.h"
#include "styles/ccolor.h"
#include "styles/cstyle.h"
#include "styles/stylevocabulary.h"
#include "tables/ctablemodel.h"
#include "text/chyperlink.h"
#include "text/cinline.h"
#include "text/ctextmodel.h"
#include "text/ctextvariable.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace batch {

namespace {

// The style kinds in the order they are written.
const PMIID kStyleKinds[] = {IID_IPARASTYLEGROUPMANAGER, IID_ICHARSTYLEGROUPMANAGER, IID_IOBJECTSTYLEGROUPMANAGER,
	IID_ITABLESTYLEGROUPMANAGER, IID_ICELLSTYLEGROUPMANAGER, IID_INUMBERINGLISTGROUPMANAGER};

const char* const kSectionTypes[] = {"arabic", "single_zero", "double_zero", "triple_zero", "roman_upper",
	"roman_lower", "letters_upper", "letters_lower"};

std::string real(double v) { return cstring(nullptr, "%f", v); }
std::string flag(bool b) { return b ? "1" : "0"; }
std::string num(long v) { return cstring(nullptr, "%ld", v); }

// One element's opening tag built attribute by attribute.
struct tag {
	const char* name;
	element_sink::attrs list;
	explicit tag(const char* n) : name(n) {}
	tag& a(const char* key, const std::string& value)
	{
		list.push_back({key, value});
		return *this;
	}
	tag& a(const std::string& key, const std::string& value)
	{
		list.push_back({key, value});
		return *this;
	}
	// Sets key, replacing the value of an attribute of that name.
	tag& set(const std::string& key, const std::string& value)
	{
		for (auto& entry : list)
			if (entry.name == key) {
				entry.value = value;
				return *this;
			}
		return a(key, value);
	}
};

class writer {
public:
	writer(CmdContext& context, cdocument& doc, element_sink& sink, const cstring& targetFolder)
		: fContext(context), fDoc(doc), fSink(sink), fTargetFolder(targetFolder)
	{
	}

	// The whole document.
	int run()
	{
		fSvgFlags = server::get_export_flags(fContext, false);
		open_root();
		document_part();
		masters();
		open("elements");
		fSpread = 0;
		clist_iterator<cspread> sit(&fDoc.fSpreads);
		for (cspread* s = sit.first(); s && !failed(); s = sit.next(), ++fSpread)
			spread_items(s, true);
		close();
		closing_reports();
		close();
		return fSink.error();
	}

	// The root element, as the batch reports make it.
	void open_root()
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

	// Settings to the UID translation table.
	void document_part()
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

	// The guides and notes reports.
	void closing_reports()
	{
		node_of(server::get_guides(fContext));
		notes();
	}

	void open(const char* name, const element_sink::attrs& attributes = element_sink::attrs())
	{
		fSink.open(name, attributes);
	}
	void open(const tag& t) { fSink.open(t.name, t.list); }
	void close() { fSink.close(); }
	void put(const tag& t) { fSink.empty(t.name, t.list); }
	void text(const std::string& value) { fSink.text(value); }
	void text_child(const char* name, const std::string& value) { fSink.text_element(name, value); }
	bool failed() const { return fSink.error() != 0; }

	// A node of the document, as it stands.
	void node(const XMLNode* n) { emit_node(n, fSink); }
	// A report made for this list, written and deleted.
	void node_of(XMLNode* n)
	{
		std::unique_ptr<XMLNode> report(n);
		node(report.get());
	}

private:
	CmdContext& fContext;
	cdocument& fDoc;
	element_sink& fSink;
	// The page and spread index of the items being written.
	long fPage = 0;
	long fSpread = 0;
	// The folder of the file written, when known: relative image paths
	// are written against it.
	cstring fTargetFolder;
	// A group's members follow the group (the reports list them apart).
	bool fWithMembers = true;
	// The SVG geometry asked for ("svg-frame" as the export flags give it)
	// and the offsets of the page being written: the pages of a spread lie
	// side by side.
	int32 fSvgFlags = 0;
	double fXOffset = 0.0;
	double fYOffset = 0.0;
	// The persistent product-group id of each document id, made on first use.
	std::unique_ptr<std::unordered_map<long, long>> fPersistentOf;
	// The inline that anchors each frame of a story, by story, made on the
	// story's first question.
	std::unordered_map<const ctextmodel*, std::unordered_map<const chierarchy*, cinline*>> fInlinesOf;

public:
	// How a batch report asks for an item; a saved file knows none of it.
	struct report_request {
		bool active = false;
		bool properties = true;
		// A master item shown on the page.
		bool ismaster = false;
		cpage* page = nullptr;
		int32 flags = 0;
		double xoffset = 0.0;
		double yoffset = 0.0;
	};

	// One item of a report with the items of its story, on the page and
	// spread of those indexes; group members are left to the caller.
	void report_item(chierarchy* item, long zindex, long pageIndex, long spreadIndex, const report_request& request,
		ctextmodel* story = nullptr, const idtype* inlinePos = nullptr)
	{
		fWithMembers = false;
		fReport = request;
		fReport.active = true;
		fSvgFlags = request.flags;
		fXOffset = request.xoffset;
		fYOffset = request.yoffset;
		fPage = pageIndex;
		fSpread = spreadIndex;
		place at;
		at.zindex = zindex;
		if (story && inlinePos) {
			// A nested item: the cell of a graphic table cell, else the
			// inline position, whose inline is looked up in the text that
			// holds the frame.
			at.story = story;
			if (std::string(inlinePos->s1.c_str()) == "cellframe") {
				at.tableIdx = inlinePos->l1;
				at.tableRow = inlinePos->l2;
				at.tableCol = inlinePos->l3;
			} else {
				at.inlinepos = inlinePos->l1;
				if (auto* holder = dynamic_cast<ctextmodel*>(item->fParent))
					at.in = inline_of(holder, item);
			}
		} else if (story) {
			at.story = story;
		}
		element(item, at);
	}

private:
	report_request fReport;

	// The visible and the total area of the item, as the sizes options ask.
	void sizes(chierarchy* item, tag& e)
	{
		if (!fContext.getOptionBooleanValue(CmdContext::kCalcSizes, false))
			return;
		double total = 0.0;
		const double visible = frame::get_visible_area(item->fUIDRef,
			static_cast<uint32>(server::utils::get_size_flags(fContext)), &total);
		size_attributes(item, visible, total, e);
	}

	// The visible and the total area of the frame's text, on its text
	// content.
	void text_sizes(chierarchy* item, ctextmodel* story, tag& content)
	{
		if (!fReport.active || !fContext.getOptionBooleanValue(CmdContext::kCalcSizes, false))
			return;
		const auto flags = static_cast<uint32_t>(server::utils::get_size_flags(fContext));
		const double visible = textmodel::get_visible_area(story, 0, 0, flags);
		const double total = textmodel::get_visible_area(story, 0, 0, flags | 0x10);
		size_attributes(item, visible, total, content);
	}

	// The two areas as shares of the page or spread and as square points,
	// as the sizes options ask.
	void size_attributes(chierarchy* item, double visible, double total, tag& e)
	{
		if (fContext.getOptionBooleanValue(CmdContext::kCalcSizesRelative, false)) {
			const bool margins = fContext.getOptionBooleanValue(CmdContext::kSizeCheckMargins, false);
			const bool spread = fContext.scope != CmdContext::kPage;
			e.a("visible-size-relative",
				cstring(nullptr, "%.2f%%", get_relative_size(item->fUIDRef, visible, margins, spread)));
			e.a("size-relative", cstring(nullptr, "%.2f%%", get_relative_size(item->fUIDRef, total, margins, spread)));
		}
		if (fContext.getOptionBooleanValue(CmdContext::kCalcSizesAbsolute, false))
			e.a("visible-size-absolute", real_or_empty(visible)).a("size-absolute", real_or_empty(total));
	}

	// The SVG geometry of the item (of the frame inside an inline), as
	// "svg-frame" asks: "bbox" alone or with "area".
	void svg_geometry(chierarchy* item, bool isinline)
	{
		if (!(fSvgFlags & 0x30))
			return;
		chierarchy* graphic = item;
		if (isinline && item->fGroupData && item->fGroupData->get_children_list()) {
			clist_iterator<chierarchy> it(item->fGroupData->get_children_list());
			if (chierarchy* first = it.first())
				graphic = first;
		}
		XMLNode bbox("bbox", XMLNode::kNormal);
		XMLNode area("area", XMLNode::kNormal);
		frame::get_svgcoords(graphic->fUIDRef, &bbox, &area, nullptr, nullptr, fXOffset, fYOffset, isinline);
		node(&bbox);
		if (fSvgFlags & 0x10)
			node(&area);
	}

public:

	void settings()
	{
		const cdocument& d = fDoc;
		static const char* const kIntent[] = {"print", "web", "dps"};
		tag t("settings");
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

	void metadata()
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

	void structure() { node(fDoc.fXMLStructure); }

	// The document's notes, one "note" each, in the document's order.
	void notes()
	{
		open("notes");
		clist_iterator<cannotation> it(&fDoc.fAnnotations);
		for (cannotation* n = it.first(); n && !failed(); n = it.next()) {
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

	void colors()
	{
		open("swatches");
		color_list(false);
		close();
		open("uicolors");
		color_list(true);
		close();
	}

	// The swatches, or the UI colours. A report shows a tint swatch by its
	// base swatch, leaves out colours outside rgb, cmyk and lab and writes
	// "is_process" 1 for a process colour; the saved form keeps every
	// swatch as it is, since the text and the items name them, and its
	// "is_process" is 0 for a process colour, as stored files have it.
	void color_list(bool ui)
	{
		clist_iterator<ccolor> it(&fDoc.fColors);
		for (ccolor* listed = it.first(); listed; listed = it.next()) {
			if (static_cast<bool>(listed->isUIColor) != ui)
				continue;
			ccolor* c = fContext.forVEZI ? listed : reported_swatch(fDoc, listed);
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

	// The style's own properties as the attributes of "properties", each
	// under the vocabulary name it is read from.
	void style_properties(cstyle* s)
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
			if (value.empty() && e->cls != stylevocabulary::kText)
				continue;
			written.push_back(name);
			t.a(name, value);
			any = true;
		}
		if (any)
			put(t);
	}

	// The properties as a report shows them: each under its text attribute
	// name with its text form; a "corners" text becomes one attribute per
	// pair it holds.
	void reported_style_properties(cstyle* s)
	{
		tag t("properties");
		clist_iterator<cproperty> it(&s->fProperties);
		for (cproperty* p = it.first(); p; p = it.next()) {
			cstring name, value;
			reportAttribute2(static_cast<ClassID>(p->get_interfaceID()), p, &fDoc.fDB, &s->fProperties, name, value);
			if (name.empty())
				continue;
			if (std::string(name.c_str()) == "corners" && !value.empty()) {
				for (const auto& pair : attribute_pairs(value.c_str()))
					t.set(pair.first, pair.second);
				continue;
			}
			t.set(name.c_str(), value.c_str());
		}
		put(t);
	}

	static std::string style_value(cproperty* p, stylevocabulary::ValueClass cls)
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
			return rv ? std::string(cstring(nullptr, "%.10g", rv->fValue)) : std::string();
		case kTrackkern:
			return rv ? std::string(cstring(nullptr, "%.10g", rv->fValue / 1000.0)) : std::string();
		case kColor:
			return cv ? std::string(cv->fName) : std::string();
		case kUnderline:
			return iv ? std::string(iv->fValue == 1 ? "single" : "none") : std::string();
		}
		return std::string();
	}

	// A style's name: a report writes its full path with ":" between the
	// groups; the saved form keeps the name the text refers to it by.
	std::string style_name(const cstyle* s) const
	{
		return std::string(fContext.forVEZI ? s->fName : style_path(s->fName));
	}

	// A style a style refers to, by name and UID (empty and 0 for none).
	void related_style(const char* role, UID uid)
	{
		auto* style = uid.uid != 0 ? dynamic_cast<cstyle*>(fDoc.fDB.get_object(uid)) : nullptr;
		put(tag(role).a("name", style ? style_name(style) : std::string()).a("uid", num(uid.uid)));
	}

	void style_list(const char* list, const char* one, cstyles& styles, bool numbering = false)
	{
		open(list);
		clist_iterator<cstyle> it(&styles);
		for (cstyle* s = it.first(); s; s = it.next()) {
			tag t(one);
			t.a("name", style_name(s)).a("uid", num(s->fUIDRef.fUID.uid));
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

	void styles()
	{
		for (PMIID kind : kStyleKinds)
			style_kind(kind);
	}

	// The styles of one kind by its style-group interface id.
	void style_kind(PMIID kind)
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
		default:
			put(tag("styles"));
			break;
		}
	}

	static std::string tagged(const cstring& utf8)
	{
		char* out = UTF8Str2TaggedText(utf8.c_str());
		if (!out)
			return std::string();
		std::string r(out);
		delete[] out;
		return r;
	}

	void textvariables()
	{
		open("textvariables");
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

	void layers()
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

	void pages()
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
			IPageTemplatesModelServiceUtils::get_pageinfo(page->fUIDRef, kPageInfoID, templateID, unused, rect, real0);
			IPageTemplatesModelServiceUtils::get_pageinfo(page->fUIDRef, kPageInfoName, unusedID, templateName, rect,
				real0);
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

	void sections()
	{
		open("sections");
		const int32 n = fDoc.fSections ? fDoc.fSections->GetSectionCount() : 0;
		for (int32 i = 0; i < n; ++i) {
			csection* s = fDoc.fSections->QueryNthSection(i);
			if (!s)
				continue;
			// The page-number style (37 to 44), not the numbering type.
			ClassID style = 37;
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

	void uidtrans()
	{
		open("uidtranstable");
		for (const auto& e : fDoc.fUIDTranstable)
			put(tag("uidtrans").a("vomragroup", num(e.first)).a("frame", num(e.second)));
		close();
	}

	void masters()
	{
		open("masters");
		fSpread = 0;
		clist_iterator<cmasterspread> it(&fDoc.fMasterSpreads);
		for (cmasterspread* m = it.first(); m && !failed(); m = it.next(), ++fSpread) {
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

	// The items of the spread's pages; the page numbers are document page
	// indexes for document spreads, the master page's own index otherwise.
	void spread_items(cspread* s, bool documentPages)
	{
		const int32 n = s->count_pages();
		fXOffset = 0.0;
		fYOffset = 0.0;
		for (int32 i = 0; i < n && !failed(); ++i) {
			cpage* page = s->get_page(static_cast<uint32>(i));
			if (!page)
				continue;
			fPage = documentPages ? fDoc.get_page_index(page->fUIDRef.fUID) : i;
			place at;
			clist_iterator<chierarchy> it(page->get_children_list());
			for (chierarchy* item = it.first(); item && !failed(); item = it.next(), ++at.zindex)
				element(item, at);
			PMPoint size;
			if (server::utils::get_pagesize(page->fUIDRef, size) == 0)
				fXOffset += ToDouble(size.x);
		}
	}

	static tag color_tag(const char* name, ccolor* c, double tint)
	{
		if (!c)
			return tag(name)
				.a("name", "")
				.a("type", "")
				.a("c1", real(-1))
				.a("c2", real(-1))
				.a("c3", real(-1))
				.a("c4", real(-1))
				.a("tint", real(100));
		const bool rgb = c->colspace == "rgb";
		const double k = rgb ? 255.0 : 1.0;
		return tag(name)
			.a("name", c->fName)
			.a("type", c->colspace)
			.a("c1", real(c->c1 * k))
			.a("c2", real(c->c2 * k))
			.a("c3", real(c->c3 * k))
			.a("c4", real(c->c4 * k))
			.a("tint", real(tint >= 0 ? tint * 100.0 : 100.0));
	}

	template <class T>
	static T* prop(chierarchy* item, PMIID iid)
	{
		return dynamic_cast<T*>(item->QueryInterface(iid));
	}

	static double percent(chierarchy* item, PMIID iid)
	{
		crealval* v = prop<crealval>(item, iid);
		return v ? v->fValue * 100.0 : -1.0;
	}

	// Where an item sits when it is written from inside another one: the
	// group that holds it, the story it hangs in and its place there (an
	// inline position with its inline, or a table cell).
	struct place {
		long group = 0;
		ctextmodel* story = nullptr;
		cinline* in = nullptr;
		long inlinepos = -1, tableIdx = -1, tableRow = -1, tableCol = -1;
		long zindex = 0;
	};

	static long uid_of(const cdocobject* o) { return o ? static_cast<long>(o->fUIDRef.fUID.uid) : 0; }

	// The persistent id of the item's product group (its own, else that of
	// the nearest layout group holding it); 0 for none. The document ids are
	// looked up in a map made once from the translation table, so an item
	// costs no walk over the document's groups.
	long persistent_group(chierarchy* item)
	{
		const int32 group = DataPanelGroupServices::get_vomragroup(item->fUIDRef, true);
		if (group == 0)
			return 0;
		if (!fPersistentOf) {
			fPersistentOf = std::make_unique<std::unordered_map<long, long>>();
			// The first entry of a document id wins, as a search from the
			// table's start finds it.
			for (const auto& entry : fDoc.fUIDTranstable)
				fPersistentOf->emplace(entry.second, entry.first);
		}
		const auto it = fPersistentOf->find(group);
		return it != fPersistentOf->end() ? it->second : group;
	}
	static std::string empty_if_0(long v) { return v == 0 ? std::string() : num(v); }
	static std::string real_or_empty(double v) { return v == 0.0 ? std::string() : real(v); }

	// The kind of the item; story is the text it shows (a later frame of a
	// chain shows the first frame's).
	static const char* item_type(chierarchy* item, ctextmodel* story)
	{
		if (item->fGroupData)
			return "Group";
		if (story && story->fTextOnPath)
			return "TextOnPath";
		if (item->fImageData || !story)
			return "GraphicFrame";
		return "TextFrame";
	}

	static const char* ui_type(chierarchy* item)
	{
		static const char* const kNames[] = {"pushbutton", "checkbox", "radiobutton", "textfield", "listfield",
			"combobox", "signature", "multistate"};
		const long k = static_cast<long>(item->fUIType) - 10001;
		return k >= 0 && k < 8 ? kNames[k] : "spline";
	}

	// The nearest group: the item itself first, then its parents upwards.
	static long group_of(chierarchy* item)
	{
		for (cdocobject* o = item; o; o = o->get_parent()) {
			auto* h = dynamic_cast<chierarchy*>(o);
			if (!h)
				break;
			if (h->fGroupData)
				return uid_of(h);
		}
		return 0;
	}

	// The item's graphic, form, link and tag properties.
	void properties(chierarchy* item, ctextmodel* story, const place& at)
	{
		open("properties");
		const PMRect_ b = item->fBBox;
		const PMPoint sc = item->get_scale(true);
		put(tag("bbox")
				.a("x", cstring(nullptr, "%.4f", ToDouble(b.left)))
				.a("y", cstring(nullptr, "%.4f", ToDouble(b.top)))
				.a("w", cstring(nullptr, "%.4f", ToDouble(b.right) - ToDouble(b.left)))
				.a("h", cstring(nullptr, "%.4f", ToDouble(b.bottom) - ToDouble(b.top)))
				.a("type", item_type(item, story))
				.a("shape", item->fShapeType)
				.a("origin", item->fOrigin)
				.a("layer", num(item->fLayerUID.uid))
				.a("zindex", num(item->fLayerUID.uid != 0 ? at.zindex : -1)));
		paths(item);
		put(color_tag("fillcolor", prop<ccolor>(item, IID_IFILLCOLOR), percent(item, IID_ICOLORTINT) / 100.0));
		opacity(item);
		stroke(item);
		put(tag("transform")
				.a("rot", real(ToDouble(item->get_rotate())))
				.a("scaleX", real(ToDouble(sc.x)))
				.a("scaleY", real(ToDouble(sc.y)))
				.a("skew", real(ToDouble(item->get_skew()))));
		corners(item);
		textwrap(item->fTextWrap);
		formedit(item);
		hyperlink(item);
		open("brelk2");
		text_child("placeholder", placeholder_text(item));
		text_child("adjust", policy_text(item));
		close();
		if (at.story && at.tableIdx < 0 && at.in)
			anchor(at.in);
		text_child("username", item->GetUserAssignedPageItemName());
		const bool onPath = story && story->fTextOnPath;
		text_child("startBracket", real(onPath ? ToDouble(story->fStartBracket) : 0.0));
		text_child("endBracket", real(onPath ? ToDouble(story->fEndBracket) : 0.0));
		close();
	}

	void element(chierarchy* item, const place& at)
	{
		const long id = uid_of(item);
		ctextmodel* story = item->fTextData;
		// The chain: the first frame names its successor, every later one
		// its predecessor and the first frame. A later frame shows the
		// story of the first one.
		long chainHead = id, seq = -1, previous = 0, next = 0;
		const UIDList chain = story || item->fPrev || item->fNext ? item->get_chain() : UIDList(&fDoc.fDB);
		if (!story && chain.Length() > 1) {
			auto* first = dynamic_cast<chierarchy*>(fDoc.fDB.get_object(chain[0]));
			story = first && first != item ? first->fTextData : nullptr;
		}
		if (story) {
			for (int32 k = 0; k < chain.Length(); ++k) {
				if (chain[k] != item->fUIDRef.fUID)
					continue;
				chainHead = chain[0].uid;
				if (k > 0) {
					previous = chain[k - 1].uid;
					seq = k;
				} else if (chain.Length() > 1) {
					next = chain[1].uid;
				}
				break;
			}
		}
		const bool follows = chainHead != id;
		cint32val* inMaster = prop<cint32val>(item, IID_UID_IN_MASTER);
		cint32val* masterUID = prop<cint32val>(item, IID_IMASTERPAGE_UID);
		const long masterItem = inMaster ? inMaster->fValue : 0;
		const char* origin = masterItem == 0 ? "page" : masterItem == id ? "master" : "localized";
		std::string originUID = masterItem != 0 && masterUID ? num(masterUID->fValue) : std::string();
		if (fReport.active && fReport.ismaster) {
			// A master item as the page shows it: from the page's master,
			// or localized when the page overrides it.
			origin = "master";
			cmasterspread* m = fReport.page ? fReport.page->get_masterspread() : nullptr;
			originUID = m ? num(uid_of(m)) : std::string();
			if (fReport.page)
				for (const auto& o : fReport.page->fMasterOverrideList.fOverrides)
					if (o.first == item->fUIDRef.fUID) {
						origin = "localized";
						break;
					}
		}
		const bool full = !fReport.active || fReport.properties;

		tag e("element");
		e.a("id", num(id)).a("idGroupID", empty_if_0(group_of(item)));
		if (full)
			e.a("objectstyle", num(item->fObjectStyleUID.uid))
				.a("uitype", ui_type(item))
				.a("interactive", num(item->fUIType > 10000 && item->fUIType <= 10008 ? id : 0));
		if (fReport.active)
			sizes(item, e);
		if (story) {
			// The story's id, its vertical justification and the first
			// frame's place in its chain are for the saved form; a later
			// frame names its first frame and place in every form.
			const PMRect_ in = item->fInsets;
			e.a("type", "textframe")
				.a("inset-left", real(ToDouble(in.left)))
				.a("inset-right", real(ToDouble(in.right)))
				.a("inset-top", real(ToDouble(in.top)))
				.a("inset-bottom", real(ToDouble(in.bottom)))
				.a("columns", num(item->fColumns))
				.a("gutter", real(ToDouble(item->fGutter)));
			if (full)
				e.a("vjust", num(static_cast<long>(story->fVerticalJustification))).a("textmodel", num(uid_of(story)));
			e.a("chainPrevious", num(previous)).a("chainNext", num(next)).a("chainHasOverset", "false");
			if (follows)
				e.a("chainParentID", empty_if_0(chainHead)).a("seq", num(seq));
			else if (full)
				e.a("chainParentID", "0").a("seq", "-1");
		} else {
			if (full) {
				e.a("chainPrevious", "0").a("chainNext", "0").a("chainParentID", "0").a("seq", "-1").a("vjust", "-1");
				e.a("textmodel", "0");
			}
			e.a("type", item->fImageData && image_shown(item->fImageData) ? "imageframe" : "graphicframe");
		}
		cint32val* visible = prop<cint32val>(item, IID_IVISIBLE);
		e.a("origin", origin).a("visible", visible && visible->fValue == 0 ? "false" : "true");
		if (full)
			e.a("origin_uid", originUID)
				.a("origin_in_master", masterItem != 0 ? num(masterItem) : std::string())
				.a("locked", flag(item->is_locked()));
		open(e);
		put(tag("ext").a("id", ""));
		const idtype record = item->fTag ? item->fTag->GetID() : idtype();
		put(tag("record")
				.a("id", num(record.l1))
				.a("id2", num(record.l2))
				.a("id3", num(record.l3))
				.a("sid", std::string(record.s1)));
		tag parents("parents");
		parents.a("groupID", empty_if_0(persistent_group(item))).a("pageID", num(fPage)).a("spreadID", num(fSpread));
		if (full)
			parents.a("idgroup", num(at.group))
				.a("textmodel", num(uid_of(at.story)))
				.a("inlinepos", num(at.tableIdx >= 0 ? -1 : at.inlinepos))
				.a("table_idx", num(at.tableIdx))
				.a("table_row", num(at.tableRow))
				.a("table_col", num(at.tableCol));
		put(parents);
		svg_geometry(item, at.in != nullptr);
		if (full)
			properties(item, story, at);
		// A report without properties asks for no text content.
		if (story && !follows && full) {
			// The text writer's vezi form (a forced line break as "<snl:>",
			// the paragraph style at the start); its inline frames are
			// written from the story above.
			LongintList formats;
			formats.insert(static_cast<SInt64>(2));
			std::unique_ptr<XMLNode> content(
				textmodel::get_xml(story, 0, story->GetPrimaryStoryThreadSpan() - 1, &formats, nullptr, true, nullptr));
			tag sizes("textcontent");
			text_sizes(item, story, sizes);
			for (const element_sink::attr& a : sizes.list)
				content->add_attr_child(a.name, a.value);
			node(content.get());
		}
		if (!story && item->fImageData && image_shown(item->fImageData))
			image(item);
		open("idlabels");
		clist_iterator<chierarchy::ScriptLabel> lit(&item->fScriptLabels);
		for (chierarchy::ScriptLabel* l = lit.first(); l; l = lit.next())
			put(tag("idlabel").a("key", l->fKey).a("value", l->fValue));
		close();
		put(tag("idtag").a("name", ""));
		const PMRect_ crop = item->fFitting_cropAmounts;
		put(tag("fitting_options")
				.a("autofit", flag(item->fFitting_autoFit))
				.a("refpoint", num(item->fFitting_refPoint))
				.a("crop_left", real(ToDouble(crop.left)))
				.a("crop_top", real(ToDouble(crop.top)))
				.a("crop_right", real(ToDouble(crop.right)))
				.a("crop_bottom", real(ToDouble(crop.bottom)))
				.a("fitting", num(item->fFitting_fitting)));
		close();
		if (fWithMembers && item->fGroupData && item->fGroupData->get_children_list()) {
			place member = at;
			member.group = id;
			clist_iterator<chierarchy> it(item->fGroupData->get_children_list());
			for (chierarchy* m = it.first(); m && !failed(); m = it.next())
				element(m, member);
		}
		if (story && !follows)
			story_items(story, at.zindex);
	}

	// The frames that hang in the story: its inline frames (also those of
	// its table cells) at their positions, then the frames of its graphic
	// table cells at their cells.
	void story_items(ctextmodel* story, long zindex)
	{
		const UIDList inlines = story->get_inlines(0, story->GetPrimaryStoryThreadSpan());
		for (int32 k = 0; k < inlines.Length() && !failed(); ++k) {
			auto* frame = dynamic_cast<chierarchy*>(fDoc.fDB.get_object(inlines[k]));
			auto* holder = frame ? dynamic_cast<ctextmodel*>(frame->fParent) : nullptr;
			if (!holder)
				continue;
			place at;
			at.story = story;
			at.zindex = zindex;
			at.in = inline_of(holder, frame);
			at.inlinepos = holder->get_inline_pos(frame->fUIDRef);
			if (holder != story && holder->fOwner)
				at.inlinepos = story->pdf_index_2_id_index(at.inlinepos, holder->fOwner);
			element(frame, at);
		}
		const int32 tables = story->fTableModels.GetModelCount(true);
		for (int32 t = 0; t < tables && !failed(); ++t) {
			ctablemodel* table = story->fTableModels.QueryNthModel(t);
			// A table that keeps its rows as text holds no frames.
			if (!table || table->rows_kept())
				continue;
			for (int32 r = 0; r < table->fRowNum && !failed(); ++r) {
				for (int32 c = 0; c < table->fColNum && !failed(); ++c) {
					ccell* cell = table->GetCell(r, c);
					if (!cell || !cell->IsAnchor() || cell->GetAddress().row != r || cell->GetAddress().col != c)
						continue;
					const UIDRef ref = cell->get_frameref();
					auto* frame = ref.fUID.uid != 0 ? dynamic_cast<chierarchy*>(fDoc.fDB.get_object(ref.fUID)) : nullptr;
					if (!frame)
						continue;
					place at;
					at.story = story;
					at.zindex = zindex;
					at.tableIdx = t;
					at.tableRow = r;
					at.tableCol = c;
					element(frame, at);
				}
			}
		}
	}

	// The inline of story that anchors frame; null. The story's runs are
	// walked once, on its first question: the first inline of a frame wins.
	cinline* inline_of(ctextmodel* story, chierarchy* frame)
	{
		auto [known, made] = fInlinesOf.try_emplace(story);
		if (made && story->fText) {
			clist_iterator<ctext::style> it(&story->fText->fStyles);
			for (ctext::style* r = it.first(); r; r = it.next())
				if (auto* in = r->fProperty && !r->is_end() ? dynamic_cast<cinline*>(r->fProperty) : nullptr)
					known->second.try_emplace(in->get_frame(), in);
		}
		const auto found = known->second.find(frame);
		return found == known->second.end() ? nullptr : found->second;
	}

	static std::string placeholder_text(chierarchy* item)
	{
		// A tag that holds no more than the item's product group is kept:
		// without it the member would leave its group on reading.
		if (!server::utils::carries_tag(*item))
			return std::string();
		return item->fTag->WriteToString();
	}

	// The frame policy as its tag string; empty for a policy that holds
	// nothing but the defaults.
	static std::string policy_text(chierarchy* item)
	{
		const IFramePolicyTag* policy = item->fFramePolicyTag.find();
		if (!policy)
			return std::string();
		const cstring own = policy->WriteToString();
		return own == FramePolicyTagData().WriteToString(item->fUIDRef) ? std::string() : std::string(own);
	}

	// How the inline is anchored in its text, in the words of the anchor
	// settings.
	void anchor(cinline* in)
	{
		static const char* const kRefs[] = {"topleft", "topcenter", "topright", "centerleft", "center",
			"centerright", "bottomleft", "bottomcenter", "bottomright"};
		static const char* const kRelX[] = {"column", "frame", "margin", "page", "anchor"};
		static const char* const kRelY[] = {"column", "frame", "margin", "page", "baseline", "X_height",
			"cap_height", "ascent", "leading", "em_box_top", "em_box_middle", "em_box_bottom"};
		static const char* const kTypes[] = {"inline", "anchored", "above_line"};
		static const char* const kAligns[] = {"right", "center", "left", "text"};
		cinline::tag* t = in->get_value();
		t->scan();
		const cinline::anchor_v& a = t->vanchor;
		auto word = [](const char* const* words, int32 n, int32 v, const char* other) {
			return std::string(v >= 0 && v < n ? words[v] : other);
		};
		open("inline");
		text_child("type", word(kTypes, 3, a.type, "undef"));
		text_child("spine", flag(a.spine));
		text_child("object_reference", word(kRefs, 9, a.refpoint_obj, "topleft"));
		text_child("anchor_reference", word(kRefs, 9, a.refpoint_pt, "topleft"));
		text_child("anchor_relative_x", word(kRelX, 5, a.xrel, "column"));
		text_child("anchor_offset_x", real(a.xoff));
		text_child("anchor_relative_y", word(kRelY, 12, a.yrel, "baseline"));
		text_child("anchor_offset_y", real(a.yoff));
		text_child("keep", flag(a.keepWithin));
		text_child("lock", flag(a.locked));
		text_child("align", word(kAligns, 4, a.halign, "left"));
		text_child("above", real(a.above));
		text_child("below", real(a.below));
		close();
	}

	static std::string int_or(chierarchy* item, PMIID iid, long absent)
	{
		cint32val* v = prop<cint32val>(item, iid);
		return num(v ? v->fValue : absent);
	}

	static std::string text_of(chierarchy* item, PMIID iid)
	{
		cstringval* v = prop<cstringval>(item, iid);
		return v ? std::string(v->fValue) : std::string();
	}

	// The form-field settings of the item; values it does not hold are -1
	// (numbers) or empty (texts).
	void formedit(chierarchy* item)
	{
		crealval* size = prop<crealval>(item, IID_IFORM_FONTSIZE);
		open(tag("formedit")
				.a("printvisible", int_or(item, IID_IFORM_PRINTVISIBLE, -1))
				.a("required", int_or(item, IID_IFORM_EXPORTREQUIRED, -1))
				.a("password", int_or(item, IID_IFORM_TEXTPASSWORD, -1))
				.a("readonly", int_or(item, IID_IFORM_READONLY, -1))
				.a("multiline", int_or(item, IID_IFORM_TEXTMULTILINE, -1))
				.a("scrollable", int_or(item, IID_IFORM_TEXTSCROLLBAR, -1))
				.a("font", "")
				.a("fontcolor", "")
				.a("fontsize", real(size ? size->fValue : -1.0))
				.a("exportvalue", text_of(item, IID_IFORM_CHECKEXPORTVALUE))
				.a("defaultselected", int_or(item, IID_IFORM_CHECKDEFAULTCHECKED, -1))
				.a("defaultvalue", text_of(item, IID_IFORM_DEFAULTVALUE))
				.a("list_multiselect", int_or(item, IID_IFORM_CHOICEALLOWMULTISEL, -1))
				.a("list_editable", int_or(item, IID_IFORM_CHOICEDITABLE, -1))
				.a("list_sort", int_or(item, IID_IFORM_CHOICESORT, -1))
				.a("list_entries", list_entries(text_of(item, IID_IFORM_CHOICELIST)))
				.a("taborder", num(item->fTabOrder))
				.a("articleorder", num(item->fArticleOrder))
				.a("tooltip", text_of(item, IID_IFORM_DESCRIPTION))
				);
		put(tag("actions"));
		close();
	}

	// List entries (one a line) each between single quotes with its quotes
	// doubled, joined by blanks.
	static std::string list_entries(const std::string& entries)
	{
		std::string out;
		if (entries.empty())
			return out;
		size_t from = 0;
		for (;;) {
			const size_t nl = entries.find('\n', from);
			std::string one = entries.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
			std::string quoted;
			for (char c : one)
				quoted += c == '\'' ? std::string("''") : std::string(1, c);
			out += (out.empty() ? "'" : " '") + quoted + "'";
			if (nl == std::string::npos)
				return out;
			from = nl + 1;
		}
	}

	// "%" and two hexadecimal digits as the byte they stand for.
	static std::string url_decoded(const std::string& s)
	{
		std::string out;
		for (size_t i = 0; i < s.size(); ++i) {
			if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
				std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
				out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
				i += 2;
			} else {
				out += s[i];
			}
		}
		return out;
	}

	void hyperlink(chierarchy* item)
	{
		chyperlink* l = prop<chyperlink>(item, IID_IHYPERLINK_START);
		tag h("hyperlink");
		if (!l) {
			h.a("UID", "0").a("name", "").a("dest_name", "").a("dest_type", "").a("dest_info", "");
			h.a("visible", "0").a("borderwidth", "0").a("style", "0").a("hilight", "0").a("color", "0");
			h.a("zoom_type", "0").a("zoom_percent", real(1.0));
			h.a("zoom_left", real(0)).a("zoom_top", real(0)).a("zoom_right", real(0)).a("zoom_bottom", real(0));
			put(h);
			return;
		}
		const bool url = l->fType != chyperlink::kTypePage && l->fType != chyperlink::kTypeAnchor;
		std::string info(l->fDestURL);
		if (url) {
			info = url_decoded(info);
		} else {
			const size_t blank = info.find_last_of(' ');
			if (blank != std::string::npos)
				info = info.substr(blank + 1);
		}
		const char* type = l->fType == chyperlink::kTypePage ? "Page" : l->fType == chyperlink::kTypeAnchor ? "Text anchor" : "URL";
		const long width = l->fBrdrWidth == "Thick" ? 4 : l->fBrdrWidth == "Medium" ? 2 : 1;
		const PMRect_ z = l->fGotoZoomRect;
		h.a("UID", num(uid_of(l)))
			.a("name", l->fName)
			.a("dest_name", l->fDestName)
			.a("dest_type", type)
			.a("dest_info", info)
			.a("visible", num(l->fHidden ? 0 : 1))
			.a("borderwidth", num(width))
			.a("style", num(l->fBrdrStyle == "Dashed" ? 1 : 0))
			.a("hilight", num(chyperlink::String2Hilight(l->fBrdrHilight)))
			.a("color", num(l->fBrdrColorUID.uid))
			.a("zoom_type", num(chyperlink::String2ZoomType(l->fGotoZoom)))
			.a("zoom_percent", real(l->fGotoZoomFactor))
			.a("zoom_left", real(ToDouble(z.left)))
			.a("zoom_top", real(ToDouble(z.top)))
			.a("zoom_right", real(ToDouble(z.right)))
			.a("zoom_bottom", real(ToDouble(z.bottom)));
		put(h);
	}

	// The image path with the leading path of the first enabled data file
	// of the XML data folder that holds it replaced by "$" and the data
	// file's alias; empty when none holds it.
	static cstring data_file_path(const cstring& path)
	{
		std::vector<corestate::xmlalias> aliases;
		if (path.empty() || !corestate::get_xmlaliases(aliases))
			return cstring();
		const std::string& p = path;
		for (const corestate::xmlalias& a : aliases) {
			const std::string& head = a.path;
			if (a.enabled && !head.empty() && p.compare(0, head.size(), head) == 0)
				return cstring("$") + a.alias + cstring(p.substr(head.size()));
		}
		return cstring();
	}

	// An image is written when it names a file.
	static bool image_shown(cimg* img) { return !img->get_path().empty(); }

	// The folder relative image paths are written against.
	cstring relative_base() const { return !fTargetFolder.empty() ? fTargetFolder : cfile(fDoc.fPath).path(); }

	// The image of the frame: its file (or, for an image the document held
	// embedded, its bytes), its place and size in the frame, its
	// transformation and its clipping.
	void image(chierarchy* item)
	{
		cimg* img = item->fImageData;
		const cstring path = img->get_path();
		std::string bytes, fmt;
		const cstring cache = corestate::cache_path();
		const cstring embeddedFolder = cache.empty() ? cstring() : cfile(cache + "/embedded").fullpath();
		if (!embeddedFolder.empty() && std::string(path).rfind(std::string(embeddedFolder) + "/", 0) == 0 &&
			read_file_bytes(path, bytes) && !bytes.empty())
			fmt = cfile(path).extender().tolower();
		else
			bytes.clear();
		const bool embedded = !bytes.empty();
		const cstring base = relative_base();
		// Only a file that is there gets a relative path: a missing one has
		// no place to be found from again.
		const bool linked = !embedded && !base.empty() && path.FirstChar() == '/' && cfile(path).exists();
		cstring rel = linked ? cfile(path).relpath(base) : cstring();
		if (rel.empty() && !embedded)
			rel = data_file_path(path);
		open(tag("imagecontent")
				.a("path", embedded ? std::string() : std::string(path))
				.a("relpath", rel)
				.a("embedded",
					embedded ? Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
								   static_cast<unsigned int>(bytes.size()))
							 : std::string())
				.a("embedded_fmt", fmt)
				);
		// The reader moves the image by the part of the stroke that lies
		// inside the frame; the file holds the position before that.
		const double inside = stroke_inside(item);
		const PMPoint pos = img->get_pos();
		put(tag("pos")
				.a("x", real(ToDouble(pos.x)))
				.a("y", real(ToDouble(pos.y)))
				.a("w", real(ToDouble(img->fSize.x)))
				.a("h", real(ToDouble(img->fSize.y)))
				.a("blue_x", cstring(nullptr, "%.4f", ToDouble(pos.x) + inside))
				.a("blue_y", cstring(nullptr, "%.4f", ToDouble(pos.y) + inside))
				.a("blue_w", cstring(nullptr, "%.4f", ToDouble(img->fSize.x)))
				.a("blue_h", cstring(nullptr, "%.4f", ToDouble(img->fSize.y)))
				.a("opacity", real(img->fOpacity >= 0.0 ? img->fOpacity * 100.0 : 100.0)));
		const double nw = ToDouble(img->fImageSize.x), nh = ToDouble(img->fImageSize.y);
		const double rot = ToDouble(img->fRotation), skew = ToDouble(img->fSkew);
		put(tag("transform")
				.a("scaleX", real(nw > 0.0 ? ToDouble(img->fSize.x) / nw : 1.0))
				.a("scaleY", real(nh > 0.0 ? ToDouble(img->fSize.y) / nh : 1.0))
				.a("rot", real_or_empty(rot))
				.a("rotX", real_or_empty(rot != 0.0 ? ToDouble(img->fRotationFP.x) : 0.0))
				.a("rotY", real_or_empty(rot != 0.0 ? ToDouble(img->fRotationFP.y) : 0.0))
				.a("skew", real_or_empty(skew))
				.a("skewX", real_or_empty(skew != 0.0 ? ToDouble(img->fSkewFP.x) : 0.0))
				.a("skewY", real_or_empty(skew != 0.0 ? ToDouble(img->fSkewFP.y) : 0.0)));
		const clipinfo& clip = img->fClipinfo;
		const long clipIndex = clip.pathindex;
		const long alphaIndex = clip.alphaIndex < 0 ? -2 : clip.alphaIndex;
		put(tag("clippings")
				.a("clipindex", num(clipIndex))
				.a("clippath", clipIndex >= 0 ? std::string(clip.pathname) : std::string())
				.a("alphaindex", num(alphaIndex))
				.a("alphachannel", clipIndex < 0 && alphaIndex >= 0 ? std::string(clip.alphaPath) : std::string()));
		close();
	}

	static double stroke_inside(chierarchy* item)
	{
		crealval* w = prop<crealval>(item, IID_ISTROKEWIDTH);
		if (!w || !(w->fValue > 0.0))
			return 0.0;
		cint32val* align = prop<cint32val>(item, IID_ISTROKE_ALIGNMENT);
		const int32 a = align ? align->fValue : 0;
		const double sw = a == 0 ? w->fValue / 2 : a == 2 ? w->fValue : 0.0;
		const double rad = ToDouble(item->get_rotate()) * 3.1415926 / 180.0;
		return std::fabs(std::cos(rad)) * sw + std::fabs(std::sin(rad)) * sw;
	}

	static std::string int_prop(chierarchy* item, PMIID iid, long absent)
	{
		cint32val* v = prop<cint32val>(item, iid);
		return num(v ? v->fValue : absent);
	}

	// Opacities, blend modes and the knockout, isolation and overprint
	// switches of the item and of its stroke, fill and text.
	void opacity(chierarchy* item)
	{
		struct kind {
			const char* word;
			PMIID opacity, blend, knockout, isolation, overprint;
		};
		static const kind kKinds[] = {
			{"object", IID_IFRAMEOPACITY, IID_IBLENDMODE, IID_IKNOCKOUT, IID_IISOLATION, IID_IOVERPRINT},
			{"contour", IID_ISTROKEOPACITY, IID_IBLENDMODE_STROKE, IID_IKNOCKOUT_STROKE, IID_IISOLATION_STROKE,
				IID_IOVERPRINT_STROKE},
			{"face", IID_IFACEOPACITY, IID_IBLENDMODE_FACE, IID_IKNOCKOUT_FACE, IID_IISOLATION_FACE,
				IID_IOVERPRINT_FILL},
			{"text", IID_ITEXTOPACITY, IID_IBLENDMODE_TEXT, IID_IKNOCKOUT_TEXT, IID_IISOLATION_TEXT,
				IID_IOVERPRINT_TEXT}};
		tag t("opacity");
		for (const kind& k : kKinds) {
			const std::string suffix = k.opacity == IID_IFRAMEOPACITY ? std::string() : std::string("_") + k.word;
			const double v = percent(item, k.opacity);
			t.a(k.word, real(v >= 0.0 ? v : 100.0));
			t.a(("blendmode" + suffix).c_str(), int_prop(item, k.blend, -1));
			t.a(("knockout" + suffix).c_str(), int_prop(item, k.knockout, 0));
			t.a(("isolation" + suffix).c_str(), int_prop(item, k.isolation, 0));
			t.a(("overprint" + suffix).c_str(), int_prop(item, k.overprint, 0));
		}
		put(t);
	}

	void textwrap(const ctextwrap& w)
	{
		put(tag("textwrap")
				.a("mode", frame::wrapmode2string(w.fMode))
				.a("ignore", num(w.fIgnore))
				.a("invert", num(w.fInvert))
				.a("left", real(ToDouble(w.fMargins.left)))
				.a("top", real(ToDouble(w.fMargins.top)))
				.a("right", real(ToDouble(w.fMargins.right)))
				.a("bottom", real(ToDouble(w.fMargins.bottom)))
				.a("side", frame::wrapside2string(w.fSide))
				.a("type", frame::wraptype2string(w.fType))
				.a("zorderbased", num(w.fZOrderBased))
				.a("pathindex", num(w.fPathIndex))
				.a("pathname", w.fPathName)
				.a("alphaindex", num(w.fAlphaIndex))
				.a("alphaname", w.fAlphaName)
				.a("tolerance", real(w.fTolerance))
				.a("threshhold", num(w.fThreshhold))
				.a("allowHoles", num(w.fAllowHoles)));
	}

	void corners(chierarchy* item)
	{
		static const char* const kCorners[] = {"simple", "lefttop", "righttop", "leftbottom", "rightbottom"};
		auto* c = prop<ccorner>(item, IID_ICORNERS);
		const bool any = c && c->fData;
		open("corners");
		for (int32 i = 0; i < 5; ++i)
			put(tag(kCorners[i])
					.a("type", any && !c->fData->get_type(i).empty() ? std::string(c->fData->get_type(i))
																	  : std::string("nothing"))
					.a("radius", real(any ? ToDouble(c->fData->get_radius(i)) : 0.0)));
		close();
	}

	// The paths of the shape, points absolute (offset 0): for each point
	// its kind, then the left direction, anchor and right direction points.
	void paths(chierarchy* item)
	{
		open("paths");
		put(tag("path").a("index", "-1").a("points", ""));
		if (!item->fShape || item->fShape->fPaths.length() == 0 || item->fShapeType == "Point" ||
			item->fShapeType == "Line") {
			close();
			return;
		}
		long index = 0;
		clist_iterator<PMPathPointList> it(&item->fShape->fPaths);
		for (PMPathPointList* list = it.first(); list; list = it.next(), ++index) {
			std::string points;
			clist_iterator<PMPathPoint> pit(list);
			for (PMPathPoint* p = pit.first(); p; p = pit.next()) {
				const PMPathPointType t = p->GetAnchorType();
				points += t == kCS ? "0" : t == kCK ? "1" : "2";
				for (const PMPoint* q : {&p->GetLeftDirPoint(), &p->GetAnchorPoint(), &p->GetRightDirPoint()})
					points += " " + real(ToDouble(q->x)) + " " + real(ToDouble(q->y));
				points += " ";
			}
			put(tag("path").a("index", num(index)).a("offsetx", real(-0.0)).a("offsety", real(-0.0)).a("points", points));
		}
		close();
	}

	void stroke(chierarchy* item)
	{
		static const char* const kEnds[] = {"none", "arrow", "wide arrow", "barbed arrow", "curved arrow", "triangle",
			"wide triangle", "circle", "solid circle", "square", "solid sqare", "bar"};
		crealval* w = prop<crealval>(item, IID_ISTROKEWIDTH);
		cstringval* t = prop<cstringval>(item, IID_ISTROKETYPE);
		crealval* miter = prop<crealval>(item, IID_ISTROKEMITER);
		cstringval* cap = prop<cstringval>(item, IID_ISTROKECAP);
		cstringval* join = prop<cstringval>(item, IID_ISTROKEJOIN);
		const double width = w ? w->fValue : 0.0;
		auto end_word = [item](PMIID iid) {
			cint32val* v = prop<cint32val>(item, iid);
			const long k = v ? v->fValue : 0;
			return std::string(k >= 0 && k < 12 ? kEnds[k] : "none");
		};
		tag s("stroke");
		s.a("type", t ? std::string(t->fValue) : std::string())
			.a("width", real(width))
			.a("visible_width", real(width))
			.a("align", int_prop(item, IID_ISTROKE_ALIGNMENT, 0))
			.a("miter", real(miter ? miter->fValue : 0.0))
			.a("overprint", int_prop(item, IID_STROKEOVERPRINT, 0))
			.a("gapoverprint", int_prop(item, IID_STROKEGAPOVERPRINT, 0))
			.a("cap", cap ? std::string(cap->fValue) : std::string())
			.a("join", join ? std::string(join->fValue) : std::string())
			.a("start", end_word(IID_ISTROKELINESTART))
			.a("end", end_word(IID_ISTROKELINEEND));
		open(s);
		put(color_tag("color", prop<ccolor>(item, IID_ISTROKECOLOR), percent(item, IID_ISTROKETINT) / 100.0));
		put(color_tag("gapcolor", prop<ccolor>(item, IID_ISTROKEGAPCOLOR), percent(item, IID_ISTROKEGAPTINT) / 100.0));
		close();
	}
};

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
	writer(save.context, doc, out, cstring(targetFolder)).run();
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
	batch::writer w(cmdContext, *doc, sink, cstring());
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
	batch::writer::report_request request;
	request.properties = properties;
	request.ismaster = ismaster;
	request.page = page;
	request.flags = flags;
	request.xoffset = xoffset;
	request.yoffset = yoffset;
	if (cmdContext.scope == CmdContext::kVomraGroup && (flags & 0x30))
		group_svg_offsets(cmdContext, *doc, pageRef, in_frameRef, request.xoffset, request.yoffset);
	batch::writer(cmdContext, *doc, sink, cstring())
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
	batch::writer(c, *doc, sink, cstring()).style_kind(interfaceID);
	return -1;
}

ErrorCode get_swatches(const UIDRef& docRef, XMLNode* colors, XMLNode* uicolors)
{
	cdocument* doc = docRef ? document::doc_of(docRef) : nullptr;
	if (!doc || !colors || !uicolors)
		return -1;
	CmdContext c(docRef, UIDRef::gNull, CmdContext::kDocument);
	batch::tree_element_sink swatches(colors);
	batch::writer(c, *doc, swatches, cstring()).color_list(false);
	batch::tree_element_sink ui(uicolors);
	batch::writer(c, *doc, ui, cstring()).color_list(true);
	return 0;
}

ErrorCode get_layers(const UIDRef& docRef, XMLNode* parent)
{
	cdocument* doc = docRef ? document::doc_of(docRef) : nullptr;
	if (!doc || !parent)
		return -1;
	CmdContext c(docRef, UIDRef::gNull, CmdContext::kDocument);
	batch::tree_element_sink sink(parent);
	batch::writer(c, *doc, sink, cstring()).layers();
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
