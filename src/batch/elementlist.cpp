// The element-list writer: see elementlist.h. Each part of the document is
// written in the element and attribute names the document reader takes.

#include "batch/elementlist.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/cstring.h"
#include "base/safewrite.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/pagetemplates.h"
#include "document/csection.h"
#include "document/cspread.h"
#include "document/vezi_reader.h"
#include "base/textconv.h"
#include "items/ccorner.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/wrapnames.h"
#include "styles/ccolor.h"
#include "styles/cstyle.h"
#include "styles/stylevocabulary.h"
#include "text/ctextmodel.h"
#include "text/ctextvariable.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace batch {

namespace {

const char* const kSectionTypes[] = {"arabic", "single_zero", "double_zero", "triple_zero", "roman_upper",
	"roman_lower", "letters_upper", "letters_lower"};

cstring esc(const cstring& s) { return cxml::escape(s, true, true, false); }

std::string real(double v) { return cstring(nullptr, "%f", v); }
std::string flag(bool b) { return b ? "1" : "0"; }
std::string num(long v) { return cstring(nullptr, "%ld", v); }
// A percentage, "-1" for one that is not set.
std::string share(double v) { return v >= 0.0 ? real(v) : std::string("-1"); }

// One element's opening tag built attribute by attribute.
struct tag {
	std::string text;
	explicit tag(const char* name) : text(std::string("<") + name) {}
	tag& a(const char* name, const std::string& value)
	{
		text += std::string(" ") + name + "=\"" + std::string(esc(cstring(value))) + "\"";
		return *this;
	}
	std::string empty() const { return text + "/>"; }
	std::string open() const { return text + ">"; }
};

class writer {
public:
	writer(cdocument& doc, const text_sink& sink) : fDoc(doc), fSink(sink) {}

	int run()
	{
		tag root("vkt:elementlist");
		root.a("xmlns:vkt", kVeziNamespaceURI)
			.a("xsi:schemaLocation", std::string(kVeziNamespaceURI) + " vkt_elements.xsd")
			.a("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance")
			.a("version", fDoc.fVomraVersion)
			.a("pluginRevision", fDoc.fVomraRevision)
			.a("documentPath", cfile(fDoc.fPath).path())
			.a("documentName", cfile(fDoc.fPath).name());
		put(root.open());
		settings();
		metadata();
		tags();
		structure();
		colors();
		styles();
		layers();
		pages();
		sections();
		uidtrans();
		masters();
		put("<elements>");
		clist_iterator<cspread> sit(&fDoc.fSpreads);
		for (cspread* s = sit.first(); s && !fError; s = sit.next())
			spread_items(s, true);
		put("</elements>");
		node(fDoc.fGuideLines);
		put("</vkt:elementlist>");
		return fError;
	}

private:
	cdocument& fDoc;
	const text_sink& fSink;
	int fError = 0;
	// The page index of the items being written.
	long fPage = 0;

	void put(const std::string& s)
	{
		if (!fError)
			fError = fSink(s);
	}

	void node(XMLNode* n)
	{
		if (!n)
			return;
		cstring out;
		n->write(out, 0, true, false);
		put(out);
	}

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
		put(t.empty());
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
		put(t.empty());
	}

	void tags()
	{
		put("<xml_tags>");
		for (const cdocument::xml_tag& x : fDoc.fXMLTags)
			put(tag("xml_tag").a("uid", num(x.fUID.uid)).a("name", x.fName).a("coloruid", num(x.fColor.uid)).empty());
		put("</xml_tags>");
	}

	void structure() { node(fDoc.fXMLStructure); }

	void colors()
	{
		for (int pass = 0; pass < 2; ++pass) {
			const bool ui = pass == 1;
			put(ui ? "<uicolors>" : "<swatches>");
			clist_iterator<ccolor> it(&fDoc.fColors);
			for (ccolor* c = it.first(); c; c = it.next()) {
				if (static_cast<bool>(c->isUIColor) != ui)
					continue;
				put(tag(ui ? "uicolor" : "swatch")
						.a("name", c->fName)
						.a("uid", num(c->fSwatchUID.uid))
						.a("space", c->colspace)
						.a("c1", real(c->c1))
						.a("c2", real(c->c2))
						.a("c3", real(c->c3))
						.a("c4", real(c->c4))
						.a("is_process", flag(!c->isProcess))
						.a("is_visible", flag(c->swatchIsVisible))
						.empty());
			}
			put(ui ? "</uicolors>" : "</swatches>");
		}
	}

	// The style's own properties as the attributes of "properties", each
	// under the vocabulary name it is read from.
	void style_properties(cstyle* s)
	{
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
			put(t.empty());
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

	void style_list(const char* list, const char* one, cstyles& styles)
	{
		put(std::string("<") + list + ">");
		clist_iterator<cstyle> it(&styles);
		for (cstyle* s = it.first(); s; s = it.next()) {
			tag t(one);
			t.a("uid", num(s->fUIDRef.fUID.uid)).a("name", s->fName);
			t.a("is_root", flag(s->fIsRoot)).a("is_default", flag(s->fIsDefault));
			put(t.open());
			style_properties(s);
			if (s->fBasedOn.uid != 0)
				put(tag("based_on").a("uid", num(s->fBasedOn.uid)).empty());
			if (s->fNext.uid != 0)
				put(tag("next").a("uid", num(s->fNext.uid)).empty());
			if (s->fCharstyle.uid != 0)
				put(tag("charstyle").a("uid", num(s->fCharstyle.uid)).empty());
			put(std::string("</") + one + ">");
		}
		put(std::string("</") + list + ">");
	}

	void styles()
	{
		put("<styles>");
		style_list("parastyles", "parastyle", fDoc.fParastyles);
		style_list("charstyles", "charstyle", fDoc.fCharstyles);
		style_list("objectstyles", "objectstyle", fDoc.fObjectstyles);
		style_list("tablestyles", "tablestyle", fDoc.fTablestyles);
		style_list("cellstyles", "cellstyle", fDoc.fCellstyles);
		style_list("numberinglists", "numberinglist", fDoc.fNumberingLists);
		textvariables();
		put("</styles>");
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
		put("<textvariables>");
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
					.a("defaultvalue", v->GetExample())
					.empty());
		}
		put("</textvariables>");
	}

	void layers()
	{
		put("<layers>");
		clist_iterator<clayer> it(&fDoc.fLayers);
		for (clayer* l = it.first(); l; l = it.next()) {
			put(tag("layer")
					.a("name", l->fName)
					.a("uid", num(l->fUIDRef.fUID.uid))
					.a("visible", flag(l->fVisible))
					.a("printable", flag(l->fPrintable))
					.a("locked", flag(l->fLocked))
					.a("selected", flag(l->fUIDRef.fUID == fDoc.fFrontLayer))
					.a("uilayer", flag(l->fIsUILayer))
					.a("colorindex", num(l->fColorIndex))
					.empty());
		}
		put("</layers>");
	}

	void pages()
	{
		put("<pages>");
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
			put(t.open());
			put("<columns/>");
			put(tag("margins")
					.a("inside_left", real(ToDouble(page->fMargins.left)))
					.a("top", real(ToDouble(page->fMargins.top)))
					.a("outside_right", real(ToDouble(page->fMargins.right)))
					.a("bottom", real(ToDouble(page->fMargins.bottom)))
					.empty());
			put("</page>");
		}
		put("</pages>");
	}

	void sections()
	{
		put("<sections>");
		const int32 n = fDoc.fSections ? fDoc.fSections->GetSectionCount() : 0;
		for (int32 i = 0; i < n; ++i) {
			csection* s = fDoc.fSections->QueryNthSection(i);
			if (!s)
				continue;
			const int32 type = static_cast<int32>(s->fType);
			put(tag("section")
					.a("index", num(i))
					.a("uid", num(s->fUIDRef.fUID.uid))
					.a("name", s->fName)
					.a("marker", s->fPrefix)
					.a("type", type >= 37 && type <= 44 ? kSectionTypes[type - 37] : "arabic")
					.a("continue_num", flag(s->fContinueFromPrev))
					.a("start_num", num(s->fStartPageNum))
					.a("offset_num", num(s->fOffsetFromPrev))
					.a("include_prefix", flag(s->fIncludePrefix))
					.empty());
		}
		put("</sections>");
	}

	void uidtrans()
	{
		put("<uidtranstable>");
		for (const auto& e : fDoc.fUIDTranstable)
			put(tag("uidtrans").a("vomragroup", num(e.first)).a("frame", num(e.second)).empty());
		put("</uidtranstable>");
	}

	void masters()
	{
		put("<masters>");
		clist_iterator<cmasterspread> it(&fDoc.fMasterSpreads);
		for (cmasterspread* m = it.first(); m && !fError; m = it.next()) {
			cpage* p0 = m->count_pages() > 0 ? m->get_page(0) : nullptr;
			tag t("master");
			t.a("id", num(m->fUIDRef.fUID.uid))
				.a("prefix", m->fPrefix)
				.a("name", m->fName)
				.a("width", real(p0 ? ToDouble(p0->fSize.x) : 0.0))
				.a("height", real(p0 ? ToDouble(p0->fSize.y) : 0.0))
				.a("pagenum", num(m->count_pages()))
				.a("parentid", num(m->fParent.uid));
			put(t.open());
			put("<used_in>");
			const int32 n = fDoc.count_pages();
			for (int32 p = 0; p < n; ++p) {
				cpage* page = fDoc.get_page(static_cast<uint32>(p));
				if (page && page->get_masterspread() == m)
					put(tag("page").a("id", num(p)).empty());
			}
			put("</used_in>");
			spread_items(m, false);
			put("</master>");
		}
		put("<overrides>");
		const int32 n = fDoc.count_pages();
		for (int32 p = 0; p < n; ++p) {
			cpage* page = fDoc.get_page(static_cast<uint32>(p));
			if (!page)
				continue;
			for (const auto& o : page->fMasterOverrideList.fOverrides)
				put(tag("override").a("page", num(p)).a("master", num(o.first.uid)).a("local", num(o.second.uid)).empty());
		}
		put("</overrides>");
		put("</masters>");
	}

	// The items of the spread's pages; the page numbers are document page
	// indexes for document spreads, the master page's own index otherwise.
	void spread_items(cspread* s, bool documentPages)
	{
		const int32 n = s->count_pages();
		for (int32 i = 0; i < n && !fError; ++i) {
			cpage* page = s->get_page(static_cast<uint32>(i));
			if (!page)
				continue;
			fPage = documentPages ? fDoc.get_page_index(page->fUIDRef.fUID) : i;
			clist_iterator<chierarchy> it(page->get_children_list());
			for (chierarchy* item = it.first(); item && !fError; item = it.next())
				element(item, 0, 0);
		}
	}

	static std::string color_tag(const char* name, ccolor* c, double tint)
	{
		if (!c)
			return std::string();
		const bool rgb = c->colspace == "rgb";
		const double k = rgb ? 255.0 : 1.0;
		return tag(name)
			.a("name", c->fName)
			.a("type", c->colspace)
			.a("c1", real(c->c1 * k))
			.a("c2", real(c->c2 * k))
			.a("c3", real(c->c3 * k))
			.a("c4", real(c->c4 * k))
			.a("tint", tint >= 0 ? real(tint * 100.0) : std::string("-1"))
			.empty();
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

	void element(chierarchy* item, long group, long textmodel)
	{
		const long id = item->fUIDRef.fUID.uid;
		ctextmodel* story = item->fTextData;
		// A text chain is written as its first frame (with the text) and the
		// frames after it in order, each naming the first one.
		long chainHead = id, seq = 0;
		if (story) {
			const UIDList chain = item->get_chain();
			for (int32 k = 0; k < chain.Length(); ++k) {
				if (chain[k] == item->fUIDRef.fUID) {
					seq = k;
					break;
				}
			}
			chainHead = chain.Length() > 0 ? chain[0].uid : id;
		}
		const long ownText = story ? chainHead : 0;
		const char* type = item->fImageData ? "GraphicFrame"
			: story                          ? (story->fTextOnPath ? "TextOnPath" : "TextFrame")
			: item->fGroupData               ? "Group"
											 : "";
		tag e("element");
		e.a("id", num(id)).a("textmodel", num(ownText)).a("chainParentID", num(seq > 0 ? chainHead : 0)).a("seq", num(seq));
		if (story)
			e.a("vjust", num(static_cast<long>(story->fVerticalJustification)));
		cint32val* visible = prop<cint32val>(item, IID_IVISIBLE);
		e.a("visible", visible && visible->fValue == 0 ? "false" : "true").a("origin", "page");
		const PMRect_ in = item->fInsets;
		e.a("inset-left", real(ToDouble(in.left)))
			.a("inset-top", real(ToDouble(in.top)))
			.a("inset-right", real(ToDouble(in.right)))
			.a("inset-bottom", real(ToDouble(in.bottom)))
			.a("columns", num(item->fColumns))
			.a("gutter", real(ToDouble(item->fGutter)));
		put(e.open());
		put(tag("parents")
				.a("idgroup", num(group))
				.a("pageID", num(fPage))
				.a("textmodel", num(textmodel))
				.a("inlinepos", "-1")
				.a("table_idx", "-1")
				.a("table_row", "-1")
				.a("table_col", "-1")
				.empty());
		put("<properties>");
		const PMRect_ b = item->fBBox;
		const PMPoint sc = item->get_scale(true);
		put(tag("bbox")
				.a("x", cstring(nullptr, "%.4f", ToDouble(b.left)))
				.a("y", cstring(nullptr, "%.4f", ToDouble(b.top)))
				.a("w", cstring(nullptr, "%.4f", ToDouble(b.right) - ToDouble(b.left)))
				.a("h", cstring(nullptr, "%.4f", ToDouble(b.bottom) - ToDouble(b.top)))
				.a("type", type)
				.a("layer", num(item->fLayerUID.uid))
				.a("shape", item->fShapeType)
				.a("origin", item->fOrigin)
				.empty());
		put(tag("transform")
				.a("scaleX", real(ToDouble(sc.x)))
				.a("scaleY", real(ToDouble(sc.y)))
				.a("rot", real(ToDouble(item->get_rotate())))
				.a("skew", real(ToDouble(item->get_skew())))
				.empty());
		put(color_tag("fillcolor", prop<ccolor>(item, IID_IFILLCOLOR), percent(item, IID_ICOLORTINT) / 100.0));
		opacity(item);
		textwrap(item->fTextWrap);
		stroke(item);
		corners(item);
		paths(item);
		if (!item->GetUserAssignedPageItemName().empty())
			put(std::string("<username>") + std::string(esc(item->GetUserAssignedPageItemName())) + "</username>");
		put("</properties>");
		if (story && seq == 0) {
			put("<textcontent><paragraph>");
			put(std::string(tag("content").a("parastyle", item->fTextStyle).open()));
			put(esc(story->get_text(0, -1, ctextmodel::kTaggedText, true)));
			put("</content></paragraph></textcontent>");
		}
		if (item->fImageData) {
			cimg* img = item->fImageData;
			// The reader moves the image by the part of the stroke that lies
			// inside the frame; the file holds the position before that.
			const double inside = stroke_inside(item);
			put(tag("imagecontent").a("path", img->get_path()).open());
			put(tag("pos")
					.a("blue_x", real(ToDouble(img->get_pos().x) + inside))
					.a("blue_y", real(ToDouble(img->get_pos().y) + inside))
					.a("blue_w", real(ToDouble(img->fSize.x)))
					.a("blue_h", real(ToDouble(img->fSize.y)))
					.empty());
			put("</imagecontent>");
		}
		put("</element>");
		if (item->fGroupData && item->fGroupData->get_children_list()) {
			clist_iterator<chierarchy> it(item->fGroupData->get_children_list());
			for (chierarchy* m = it.first(); m && !fError; m = it.next())
				element(m, id, 0);
		}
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
		tag t("opacity");
		t.a("object", share(percent(item, IID_IFRAMEOPACITY)))
			.a("blendmode", int_prop(item, IID_IBLENDMODE, -1))
			.a("contour", share(percent(item, IID_ISTROKEOPACITY)))
			.a("face", share(percent(item, IID_IFACEOPACITY)))
			.a("text", share(percent(item, IID_ITEXTOPACITY)))
			.a("blendmode_contour", int_prop(item, IID_IBLENDMODE_STROKE, -1))
			.a("blendmode_face", int_prop(item, IID_IBLENDMODE_FACE, -1))
			.a("blendmode_text", int_prop(item, IID_IBLENDMODE_TEXT, -1))
			.a("knockout", int_prop(item, IID_IKNOCKOUT, 0))
			.a("knockout_contour", int_prop(item, IID_IKNOCKOUT_STROKE, 0))
			.a("knockout_face", int_prop(item, IID_IKNOCKOUT_FACE, 0))
			.a("knockout_text", int_prop(item, IID_IKNOCKOUT_TEXT, 0))
			.a("isolation", int_prop(item, IID_IISOLATION, 0))
			.a("isolation_contour", int_prop(item, IID_IISOLATION_STROKE, 0))
			.a("isolation_face", int_prop(item, IID_IISOLATION_FACE, 0))
			.a("isolation_text", int_prop(item, IID_IISOLATION_TEXT, 0))
			.a("overprint", int_prop(item, IID_IOVERPRINT, 0))
			.a("overprint_contour", int_prop(item, IID_IOVERPRINT_STROKE, 0))
			.a("overprint_face", int_prop(item, IID_IOVERPRINT_FILL, 0))
			.a("overprint_text", int_prop(item, IID_IOVERPRINT_TEXT, 0));
		put(t.empty());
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
				.a("allowHoles", num(w.fAllowHoles))
				.empty());
	}

	void corners(chierarchy* item)
	{
		static const char* const kCorners[] = {"simple", "lefttop", "righttop", "leftbottom", "rightbottom"};
		auto* c = prop<ccorner>(item, IID_ICORNERS);
		if (!c || !c->fData)
			return;
		put("<corners>");
		for (int32 i = 0; i < 5; ++i)
			put(tag(kCorners[i])
					.a("type", c->fData->get_type(i))
					.a("radius", real(ToDouble(c->fData->get_radius(i))))
					.empty());
		put("</corners>");
	}

	// The paths of the shape, points absolute (offset 0): for each point
	// its kind, then the left direction, anchor and right direction points.
	void paths(chierarchy* item)
	{
		if (!item->fShape || item->fShape->fPaths.length() == 0)
			return;
		put("<paths>");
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
			put(tag("path").a("index", num(index)).a("offsetx", real(0.0)).a("offsety", real(0.0)).a("points", points).empty());
		}
		put("</paths>");
	}

	void stroke(chierarchy* item)
	{
		crealval* w = prop<crealval>(item, IID_ISTROKEWIDTH);
		cstringval* t = prop<cstringval>(item, IID_ISTROKETYPE);
		if (!w || !t || !(w->fValue > 0.0))
			return;
		cint32val* align = prop<cint32val>(item, IID_ISTROKE_ALIGNMENT);
		crealval* miter = prop<crealval>(item, IID_ISTROKEMITER);
		cstringval* cap = prop<cstringval>(item, IID_ISTROKECAP);
		cstringval* join = prop<cstringval>(item, IID_ISTROKEJOIN);
		tag s("stroke");
		s.a("width", real(w->fValue)).a("type", t->fValue);
		s.a("align", num(align ? align->fValue : 0)).a("miter", real(miter ? miter->fValue : 0.0));
		s.a("cap", cap ? std::string(cap->fValue) : std::string()).a("join", join ? std::string(join->fValue) : std::string());
		put(s.open());
		put(color_tag("color", prop<ccolor>(item, IID_ISTROKECOLOR), percent(item, IID_ISTROKETINT) / 100.0));
		put("</stroke>");
	}
};

}  // namespace

int write_element_list(cdocument& doc, const text_sink& sink) { return writer(doc, sink).run(); }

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
	err = write_element_list(doc, [&w](const std::string& s) { return w.write(s); });
	if (err) {
		w.abort();
		return err;
	}
	return w.commit();
}

void install() { cdocument::set_writer(&save_element_list); }

}  // namespace batch
