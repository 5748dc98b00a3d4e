#include "pdfkit/kit_annot.h"

#include "pdfkit/kit_common.h"
#include "pdfkit/optlist.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace pdfkit {

namespace {

QPDFObjectHandle real(double v)
{
	return QPDFObjectHandle::newReal(num(v));
}

QPDFObjectHandle name(const char* n)
{
	return QPDFObjectHandle::newName(n);
}

// A URI holds 7-bit ASCII only: other bytes, blanks and controls are
// percent-encoded (UTF-8 stays UTF-8 once decoded).
std::string uri_bytes(const std::string& url)
{
	std::string out;
	append_escaped(out, url, '%', [](unsigned char c) { return c > 0x20 && c < 0x7F; });
	return out;
}

// The destination option {page=N type=... left top zoom right bottom}: the
// view array without its page entry, and the page number (from 1).
struct destination {
	int page = 1;
	QPDFObjectHandle view;  // the array from the fit type on
};

destination parse_destination(const optlist& opts)
{
	optlist d;
	if (!opts.get_list("destination", d))
		fail(kErrOptionValue, "Option 'destination' is missing");
	destination out;
	long page = 1;
	if (d.get_int("page", page) && (page < 1 || page > 1000000))
		fail(kErrOptionValue, "Destination page " + std::to_string(page) + " is out of range");
	out.page = static_cast<int>(page);
	static const std::vector<std::string_view> kTypes = { "fixed", "fitwindow", "fitwidth", "fitheight", "fitrect",
		"fitvisible", "fitvisiblewidth", "fitvisibleheight" };
	int type = 0;
	d.get_keyword("type", kTypes, type);
	// A coordinate left out is null: the viewer keeps its own.
	auto coord = [&](const char* key) {
		double v = 0;
		return d.get_number(key, v) ? real(v) : QPDFObjectHandle::newNull();
	};
	// Each type's view and the one coordinate that follows it; "fixed" adds
	// the top and its zoom, "fitrect" needs all four sides.
	static const char* const kViews[] = { "/XYZ", "/Fit", "/FitH", "/FitV", "/FitR", "/FitB", "/FitBH", "/FitBV" };
	static const char* const kCoordinate[] = { "left", nullptr, "top", "left", nullptr, nullptr, "top", "left" };
	if (type < 0 || type > 7)
		type = 7;
	QPDFObjectHandle v = QPDFObjectHandle::newArray();
	v.appendItem(name(kViews[type]));
	if (kCoordinate[type])
		v.appendItem(coord(kCoordinate[type]));
	if (type == 0) {
		v.appendItem(coord("top"));
		double zoom = 0;
		v.appendItem(d.get_number("zoom", zoom) ? real(zoom) : real(0));
	} else if (type == 4) {
		for (const char* key : { "left", "bottom", "right", "top" }) {
			double c = 0;
			if (!d.get_number(key, c))
				fail(kErrOptionValue, std::string("Destination type 'fitrect' needs '") + key + "'");
			v.appendItem(real(c));
		}
	}
	out.view = v;
	return out;
}

// A colour option {gray g}, {rgb r g b} or {cmyk c m y k} as an annotation
// colour array.
QPDFObjectHandle color_array(const optlist& opts, const char* key)
{
	std::vector<std::string> items;
	opts.get_items(key, items);
	if (items.empty())
		fail(kErrOptionValue, std::string("Option '") + key + "' needs a colour");
	size_t want = 0;
	if (strcasecmp(items[0].c_str(), "gray") == 0)
		want = 1;
	else if (strcasecmp(items[0].c_str(), "rgb") == 0)
		want = 3;
	else if (strcasecmp(items[0].c_str(), "cmyk") == 0)
		want = 4;
	else
		fail(kErrOptionValue, std::string("Option '") + key + "': colour space '" + items[0] + "' is not gray, rgb or cmyk");
	if (items.size() != want + 1)
		fail(kErrOptionValue, std::string("Option '") + key + "' needs " + std::to_string(want) + " values");
	QPDFObjectHandle a = QPDFObjectHandle::newArray();
	for (size_t i = 1; i < items.size(); ++i) {
		double v = 0;
		if (!parse_number(items[i], v) || v < 0 || v > 1)
			fail(kErrOptionValue, std::string("Option '") + key + "': '" + items[i] + "' is not a value from 0 to 1");
		a.appendItem(real(v));
	}
	return a;
}

// The entries every annotation has: type, subtype, the rectangle (made
// upright) and the view flags (printed unless hidden or noprint).
QPDFObjectHandle annot_base(const char* subtype, const double rect[4], const optlist& opts)
{
	for (int i = 0; i < 4; ++i)
		if (!std::isfinite(rect[i]))
			fail(kErrParameter, "Annotation rectangle is not a number");
	QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
	d.replaceKey("/Type", name("/Annot"));
	d.replaceKey("/Subtype", name(subtype));
	QPDFObjectHandle r = QPDFObjectHandle::newArray();
	r.appendItem(real(std::min(rect[0], rect[2])));
	r.appendItem(real(std::min(rect[1], rect[3])));
	r.appendItem(real(std::max(rect[0], rect[2])));
	r.appendItem(real(std::max(rect[1], rect[3])));
	d.replaceKey("/Rect", r);
	int flags = 4;
	bool b = false;
	if (opts.get_bool("hidden", b) && b)
		flags |= 2;
	if (opts.get_bool("noprint", b) && b)
		flags &= ~4;
	// display: visible (printed), hidden, noview (printed, not shown),
	// noprint (shown, not printed).
	int display = 0;
	if (opts.get_keyword("display", { "visible", "hidden", "noview", "noprint" }, display)) {
		static const int kFlags[] = { 4, 2, 4 | 32, 0 };
		flags = kFlags[display];
	}
	d.replaceKey("/F", QPDFObjectHandle::newInteger(flags));
	return d;
}

// --- kinds of annotations ---------------------------------------------------------

struct build_context {
	QPDF& pdf;
	QPDFObjectHandle dict;
	const optlist& opts;
	annotstore& store;
	const std::u32string* richtext;  // the text of createrichtext's flow, or null
};

void build_link(build_context& c)
{
	static const std::vector<std::string_view> kModes = { "none", "invert", "outline", "push" };
	static const char* const kNames[] = { "/N", "/I", "/O", "/P" };
	int mode = 0;
	if (c.opts.get_keyword("highlight", kModes, mode))
		c.dict.replaceKey("/H", name(kNames[mode]));
	c.store.attach_actions(c.dict, c.opts);
}

// Text as XML character data: the markup characters as entities.
void append_xml(std::string& out, std::u32string_view text)
{
	for (char32_t ch : text) {
		switch (ch) {
		case U'&':
			out += "&amp;";
			break;
		case U'<':
			out += "&lt;";
			break;
		case U'>':
			out += "&gt;";
			break;
		case U'"':
			out += "&quot;";
			break;
		default:
			out += utf32_to_utf8(std::u32string_view(&ch, 1));
		}
	}
}

// The paragraphs of a flow's text: split at paragraph ends (CR, LF, CR LF,
// U+2029, and U+000B and U+0008, which stories exported as annotation text
// write for their line ends); U+2028 breaks a line within one. Other
// control characters and object places are left out; an empty last
// paragraph (text ending with a paragraph end) is none.
std::vector<std::vector<std::u32string>> flow_paragraphs(const std::u32string& text)
{
	std::vector<std::vector<std::u32string>> paras(1, std::vector<std::u32string>(1));
	for (size_t i = 0; i < text.size(); ++i) {
		const char32_t ch = text[i];
		if (ch == 0x0D || ch == 0x0A || ch == 0x2029 || ch == 0x0B || ch == 0x08) {
			if (ch == 0x0D && i + 1 < text.size() && text[i + 1] == 0x0A)
				++i;
			paras.emplace_back(1);
		} else if (ch == 0x2028) {
			paras.back().emplace_back();
		} else if (ch == 0x09 || (ch >= 0x20 && !(ch >= 0x7F && ch < 0xA0) && ch != 0xFFFC && ch != 0xAD)) {
			paras.back().back() += ch;
		}
	}
	if (paras.size() > 1 && paras.back().size() == 1 && paras.back()[0].empty())
		paras.pop_back();
	return paras;
}

// /RC and /Contents of a rich-text note. The paragraphs stand inside one
// outer paragraph, the form readers of these notes take apart again (they
// drop everything before the second "<p" and fold "</p></p>").
void set_rich_text(QPDFObjectHandle dict, const std::u32string& text)
{
	std::string rc = "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
			"xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:APIVersion=\"pdfkit\" "
			"xfa:spec=\"2.0.2\"><p dir=\"ltr\">";
	std::u32string contents;
	bool firstPara = true;
	for (const std::vector<std::u32string>& para : flow_paragraphs(text)) {
		if (!firstPara)
			contents += U'\r';
		firstPara = false;
		rc += "<p>";
		for (size_t l = 0; l < para.size(); ++l) {
			if (l > 0) {
				rc += "<br/>";
				contents += U'\r';
			}
			append_xml(rc, para[l]);
			contents += para[l];
		}
		rc += "</p>";
	}
	rc += "</p></body>";
	dict.replaceKey("/RC", QPDFObjectHandle::newUnicodeString(rc));
	dict.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(utf32_to_utf8(contents)));
}

// The custom entries {key=K type=T value=V} ...: K an entry of the
// dictionary (not one the kit itself owns), T string (the default), name,
// integer, float or boolean.
void set_custom_entries(QPDFObjectHandle dict, const optlist& opts)
{
	std::vector<std::string> items;
	if (!opts.get_items("custom", items))
		return;
	static const char* const kOwnKeys[] = { "Type", "Subtype", "Rect", "P", "Parent", "IRT", "Popup", "AP" };
	for (const std::string& item : items) {
		const optlist e = optlist::parse(item);
		std::string key, value;
		if (!e.get_string("key", key) || key.empty())
			fail(kErrOptionValue, "Option 'custom' needs a key in each entry");
		for (unsigned char ch : key)
			if (ch <= 0x20 || ch >= 0x7F || std::string_view("()<>[]{}/%#").find(static_cast<char>(ch)) != std::string_view::npos)
				fail(kErrOptionValue, "Option 'custom': '" + key + "' is no key");
		for (const char* own : kOwnKeys)
			if (key == own)
				fail(kErrOptionValue, "Option 'custom': key '" + key + "' cannot be set");
		e.get_string("value", value);
		int type = 0;
		e.get_keyword("type", { "string", "name", "integer", "float", "boolean" }, type);
		QPDFObjectHandle v;
		double number = 0;
		switch (type) {
		case 0:
			v = QPDFObjectHandle::newUnicodeString(value);
			break;
		case 1:
			v = QPDFObjectHandle::newName("/" + value);
			break;
		case 2:
		case 3:
			if (!parse_number(value, number) || (type == 2 && number != std::floor(number)))
				fail(kErrOptionValue, "Option 'custom': '" + value + "' is no " + (type == 2 ? "integer" : "number"));
			v = type == 2 ? QPDFObjectHandle::newInteger(static_cast<long long>(number)) : real(number);
			break;
		default: {
			bool b = false;
			if (!e.get_bool("value", b))
				fail(kErrOptionValue, "Option 'custom': '" + value + "' is no boolean");
			v = QPDFObjectHandle::newBool(b);
		}
		}
		dict.replaceKey("/" + key, v);
	}
}

// A note: title, icon, open state, dates, rich text, its place in a reply
// chain and the caller's own entries.
void build_text(build_context& c)
{
	bool open = false;
	c.opts.get_bool("open", open);
	c.dict.replaceKey("/Open", QPDFObjectHandle::newBool(open));
	static const char* const kIcons[] = { "/Comment", "/Help", "/Insert", "/Key", "/NewParagraph", "/Note",
		"/Paragraph" };
	int icon = 0;
	c.opts.get_keyword("iconname", { "comment", "help", "insert", "key", "newparagraph", "note", "paragraph" }, icon);
	c.dict.replaceKey("/Name", name(kIcons[icon]));
	std::string text;
	if (c.opts.get_string("title", text))
		c.dict.replaceKey("/T", QPDFObjectHandle::newUnicodeString(text));
	if (c.opts.get_string("datestring", text)) {
		c.dict.replaceKey("/M", QPDFObjectHandle::newString(text));
		c.dict.replaceKey("/CreationDate", QPDFObjectHandle::newString(text));
	}
	if (c.richtext)
		set_rich_text(c.dict, *c.richtext);
	// A reply names the annotation of this page it answers; a name no
	// annotation of the page has leaves the note standing on its own.
	int relation = -1;
	c.opts.get_keyword("replyto", { "reply", "group" }, relation);
	if (relation >= 0 && c.opts.get_string("inreplyto", text)) {
		QPDFObjectHandle parent = c.store.page_annotation(text);
		if (parent.isInitialized()) {
			c.dict.replaceKey("/IRT", parent);
			c.dict.replaceKey("/RT", name(relation == 0 ? "/R" : "/Group"));
		}
	}
	set_custom_entries(c.dict, c.opts);
}

// One row per kind: its /Subtype, the builder of its own entries, and
// whether it has a border (/BS) without the options "linewidth" and
// "dasharray" (a text note has none unless they ask for it). Later kinds
// (Widget ...) add a row.
const struct {
	const char* type;
	const char* subtype;
	void (*build)(build_context&);
	bool bordered;
} kKinds[] = {
	{ "Link", "/Link", build_link, true },
	{ "Text", "/Text", build_text, false },
};

}  // namespace

annotstore::action& annotstore::get_action(int handle)
{
	if (handle < 0 || handle >= static_cast<int>(fActions.size()))
		fail(kErrHandle, "Action handle " + std::to_string(handle) + " is not valid");
	return fActions[static_cast<size_t>(handle)];
}

int annotstore::create_action(QPDF& pdf, const std::string& type, const optlist& opts)
{
	action a;
	QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
	d.replaceKey("/Type", name("/Action"));
	if (strcasecmp(type.c_str(), "URI") == 0) {
		std::string url;
		if (!opts.get_string("url", url) || url.empty())
			fail(kErrOptionValue, "Action 'URI' needs option 'url'");
		d.replaceKey("/S", name("/URI"));
		d.replaceKey("/URI", QPDFObjectHandle::newString(uri_bytes(url)));
	} else if (strcasecmp(type.c_str(), "GoTo") == 0) {
		destination dest = parse_destination(opts);
		// The page entry is a placeholder until the document is written.
		QPDFObjectHandle arr = QPDFObjectHandle::newArray();
		arr.appendItem(QPDFObjectHandle::newNull());
		for (int i = 0; i < dest.view.getArrayNItems(); ++i)
			arr.appendItem(dest.view.getArrayItem(i));
		a.dest = pdf.makeIndirectObject(arr);
		a.page = dest.page;
		d.replaceKey("/S", name("/GoTo"));
		d.replaceKey("/D", a.dest);
	} else if (strcasecmp(type.c_str(), "GoToR") == 0) {
		std::string file;
		if (!opts.get_string("filename", file) || file.empty())
			fail(kErrOptionValue, "Action 'GoToR' needs option 'filename'");
		destination dest = parse_destination(opts);
		// A remote page is named by its index.
		QPDFObjectHandle arr = QPDFObjectHandle::newArray();
		arr.appendItem(QPDFObjectHandle::newInteger(dest.page - 1));
		for (int i = 0; i < dest.view.getArrayNItems(); ++i)
			arr.appendItem(dest.view.getArrayItem(i));
		QPDFObjectHandle spec = QPDFObjectHandle::newDictionary();
		spec.replaceKey("/Type", name("/Filespec"));
		spec.replaceKey("/F", QPDFObjectHandle::newString(file));
		spec.replaceKey("/UF", QPDFObjectHandle::newUnicodeString(file));
		d.replaceKey("/S", name("/GoToR"));
		d.replaceKey("/F", spec);
		d.replaceKey("/D", arr);
		bool newWindow = false;
		if (opts.get_bool("newwindow", newWindow))
			d.replaceKey("/NewWindow", QPDFObjectHandle::newBool(newWindow));
	} else {
		fail(kErrParameter, "Action type '" + type + "' is not URI, GoTo or GoToR");
	}
	a.dict = pdf.makeIndirectObject(d);
	fActions.push_back(std::move(a));
	return static_cast<int>(fActions.size() - 1);
}

void annotstore::attach_actions(QPDFObjectHandle annot, const optlist& opts)
{
	optlist act;
	if (!opts.get_list("action", act))
		return;
	std::vector<double> handles;
	if (!act.get_numbers("activate", handles, 1))
		return;
	std::vector<int> ids;
	for (double h : handles) {
		if (h != std::floor(h))
			fail(kErrOptionValue, "Action handle " + num(h) + " is not an integer");
		get_action(static_cast<int>(h));
		ids.push_back(static_cast<int>(h));
	}
	QPDFObjectHandle first = fActions[static_cast<size_t>(ids[0])].dict;
	if (ids.size() > 1) {
		// A chain: a copy of the first action carries /Next, so the shared
		// action stays as it is for its other users.
		QPDFObjectHandle copy = first.shallowCopy();
		QPDFObjectHandle next = QPDFObjectHandle::newArray();
		for (size_t i = 1; i < ids.size(); ++i)
			next.appendItem(fActions[static_cast<size_t>(ids[i])].dict);
		copy.replaceKey("/Next", next);
		first = annot.getOwningQPDF()->makeIndirectObject(copy);
	}
	annot.replaceKey("/A", first);
	for (int id : ids)
		if (fActions[static_cast<size_t>(id)].page > 0)
			fActions[static_cast<size_t>(id)].users.push_back(annot);
}

QPDFObjectHandle annotstore::page_annotation(const std::string& nm) const
{
	for (const page_annot& a : fPageAnnots) {
		QPDFObjectHandle d = a.dict;
		QPDFObjectHandle n = d.getKey("/NM");
		if (n.isString() && n.getUTF8Value() == nm)
			return d;
	}
	return QPDFObjectHandle();
}

void annotstore::create_annotation(QPDF& pdf, const double rect[4], const std::string& type, const optlist& opts,
		const std::u32string* richtext)
{
	for (const auto& kind : kKinds) {
		if (strcasecmp(kind.type, type.c_str()) != 0)
			continue;
		QPDFObjectHandle d = annot_base(kind.subtype, rect, opts);
		// The border: linewidth 0 gives none (a border drawn on the page
		// instead, or none at all).
		double width = 1;
		if (opts.get_number("linewidth", width) && (!(width >= 0) || width > 1000))
			fail(kErrOptionValue, "Option 'linewidth' must be from 0 to 1000");
		if (kind.bordered || opts.has("linewidth") || opts.has("dasharray")) {
			QPDFObjectHandle bs = QPDFObjectHandle::newDictionary();
			bs.replaceKey("/Type", name("/Border"));
			bs.replaceKey("/W", real(width));
			std::vector<double> dash;
			if (opts.get_numbers("dasharray", dash) && !dash.empty()) {
				QPDFObjectHandle da = QPDFObjectHandle::newArray();
				for (double v : dash) {
					if (!(v >= 0))
						fail(kErrOptionValue, "Option 'dasharray' must not hold negative values");
					da.appendItem(real(v));
				}
				bs.replaceKey("/S", name("/D"));
				bs.replaceKey("/D", da);
			} else {
				bs.replaceKey("/S", name("/S"));
			}
			d.replaceKey("/BS", bs);
		}
		if (opts.has("annotcolor"))
			d.replaceKey("/C", color_array(opts, "annotcolor"));
		std::string text;
		if (opts.get_string("contents", text))
			d.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(text));
		if (opts.get_string("name", text))
			d.replaceKey("/NM", QPDFObjectHandle::newUnicodeString(text));
		QPDFObjectHandle annot = pdf.makeIndirectObject(d);
		build_context c { pdf, annot, opts, *this, richtext };
		kind.build(c);
		fPageAnnots.push_back({ annot, kNoTabOrder });
		return;
	}
	fail(kErrParameter, "Annotation type '" + type + "' is not supported");
}

// --- form fields ----------------------------------------------------------------------

QPDFObjectHandle annotstore::field_font(QPDF& pdf, const std::string& base, std::string& resname)
{
	// Short resource names that viewers know for the standard fonts.
	static const struct {
		const char* base;
		const char* res;
	} kNames[] = { { "Helvetica", "Helv" }, { "Helvetica-Bold", "HeBo" }, { "Helvetica-Oblique", "HeOb" },
		{ "Helvetica-BoldOblique", "HeBO" }, { "Times-Roman", "TiRo" }, { "Times-Bold", "TiBo" },
		{ "Times-Italic", "TiIt" }, { "Times-BoldItalic", "TiBI" }, { "Courier", "Cour" }, { "Courier-Bold", "CoBo" },
		{ "Courier-Oblique", "CoOb" }, { "Courier-BoldOblique", "CoBO" } };
	const char* res = "Helv";
	const char* font = "Helvetica";
	for (const auto& n : kNames)
		if (base == n.base) {
			res = n.res;
			font = n.base;
		}
	resname = res;
	auto it = fFieldFonts.find(resname);
	if (it != fFieldFonts.end())
		return it->second;
	QPDFObjectHandle f = QPDFObjectHandle::newDictionary();
	f.replaceKey("/Type", name("/Font"));
	f.replaceKey("/Subtype", name("/Type1"));
	f.replaceKey("/BaseFont", name((std::string("/") + font).c_str()));
	f.replaceKey("/Encoding", name("/WinAnsiEncoding"));
	f = pdf.makeIndirectObject(f);
	fFieldFonts.emplace(resname, f);
	acroform(pdf).getKey("/DR").getKey("/Font").replaceKey("/" + resname, f);
	return f;
}

QPDFObjectHandle annotstore::acroform(QPDF& pdf)
{
	if (fAcroForm.isInitialized())
		return fAcroForm;
	QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
	QPDFObjectHandle dr = QPDFObjectHandle::newDictionary();
	dr.replaceKey("/Font", fonts);
	QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
	form.replaceKey("/Fields", QPDFObjectHandle::newArray());
	form.replaceKey("/DR", dr);
	form.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 0 Tf 0 g"));
	fAcroForm = pdf.makeIndirectObject(form);
	pdf.getRoot().replaceKey("/AcroForm", fAcroForm);
	return fAcroForm;
}

namespace {

// The operator of a colour array for filling (stroke false) or stroking.
std::string color_ops(QPDFObjectHandle c, bool stroke)
{
	std::string out;
	for (int i = 0; i < c.getArrayNItems(); ++i)
		out += num(c.getArrayItem(i).getNumericValue()) + " ";
	static const char* const kFill[] = { "", "g", "", "rg", "k" };
	static const char* const kStroke[] = { "", "G", "", "RG", "K" };
	return out + (stroke ? kStroke : kFill)[c.getArrayNItems()];
}

// The field flags of a text field (PDF /Ff bits).
long text_field_flags(const optlist& opts)
{
	long ff = 0;
	bool b = false;
	if (opts.get_bool("readonly", b) && b)
		ff |= 1L << 0;
	if (opts.get_bool("required", b) && b)
		ff |= 1L << 1;
	if (opts.get_bool("multiline", b) && b)
		ff |= 1L << 12;
	if (opts.get_bool("password", b) && b)
		ff |= 1L << 13;
	if (opts.get_bool("scrollable", b) && !b)
		ff |= 1L << 23;  // DoNotScroll
	return ff;
}

}  // namespace

void annotstore::create_field(QPDF& pdf, const double rect[4], const std::string& fieldname,
		const std::string& type, const std::string& basefont, const optlist& opts)
{
	if (strcasecmp(type.c_str(), "textfield") != 0)
		fail(kErrParameter, "Field type '" + type + "' is not supported");
	if (fieldname.empty())
		fail(kErrParameter, "Field name is empty");
	if (fieldname.find('.') != std::string::npos)
		fail(kErrParameter, "Field name '" + fieldname + "' holds a period");
	double fontsize = 12;
	if (opts.get_number("fontsize", fontsize) && (!(fontsize >= 0) || fontsize > 10000))
		fail(kErrOptionValue, "Option 'fontsize' must be from 0 to 10000");
	double width = 0;
	const bool hasWidth = opts.get_number("linewidth", width);
	if (hasWidth && (!(width >= 0) || width > 1000))
		fail(kErrOptionValue, "Option 'linewidth' must be from 0 to 1000");
	long taborder = kNoTabOrder;
	if (opts.get_int("taborder", taborder) && (taborder < 0 || taborder >= kNoTabOrder))
		fail(kErrOptionValue, "Option 'taborder' must not be negative");
	QPDFObjectHandle bg, bc;
	if (opts.has("backgroundcolor"))
		bg = color_array(opts, "backgroundcolor");
	if (opts.has("bordercolor"))
		bc = color_array(opts, "bordercolor");
	std::string tooltip;
	opts.get_string("tooltip", tooltip);

	QPDFObjectHandle w = annot_base("/Widget", rect, opts);
	std::string resname;
	QPDFObjectHandle font = field_font(pdf, basefont, resname);
	const std::string da = "/" + resname + " " + num(fontsize) + " Tf 0 g";
	w.replaceKey("/DA", QPDFObjectHandle::newString(da));
	QPDFObjectHandle mk = QPDFObjectHandle::newDictionary();
	if (bg.isInitialized())
		mk.replaceKey("/BG", bg);
	if (bc.isInitialized())
		mk.replaceKey("/BC", bc);
	if (mk.getKeys().size() > 0)
		w.replaceKey("/MK", mk);
	if (hasWidth) {
		QPDFObjectHandle bs = QPDFObjectHandle::newDictionary();
		bs.replaceKey("/Type", name("/Border"));
		bs.replaceKey("/W", real(width));
		bs.replaceKey("/S", name("/S"));
		w.replaceKey("/BS", bs);
	}

	// The normal appearance: background, border and the empty text's
	// marked content, in the widget's own space.
	const double ww = std::fabs(rect[2] - rect[0]), wh = std::fabs(rect[3] - rect[1]);
	std::string ops;
	if (bg.isInitialized())
		ops += color_ops(bg, false) + "\n0 0 " + num(ww) + " " + num(wh) + " re f\n";
	if (bc.isInitialized() && width > 0 && ww > width && wh > width)
		ops += color_ops(bc, true) + "\n" + num(width) + " w\n" + num(width / 2) + " " + num(width / 2) + " " +
			num(ww - width) + " " + num(wh - width) + " re S\n";
	ops += "/Tx BMC\nEMC\n";
	QPDFObjectHandle ap = QPDFObjectHandle::newStream(&pdf, ops);
	QPDFObjectHandle apd = ap.getDict();
	apd.replaceKey("/Type", name("/XObject"));
	apd.replaceKey("/Subtype", name("/Form"));
	QPDFObjectHandle bbox = QPDFObjectHandle::newArray();
	for (double v : { 0.0, 0.0, ww, wh })
		bbox.appendItem(real(v));
	apd.replaceKey("/BBox", bbox);
	QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
	fonts.replaceKey("/" + resname, font);
	QPDFObjectHandle res = QPDFObjectHandle::newDictionary();
	res.replaceKey("/Font", fonts);
	apd.replaceKey("/Resources", res);
	QPDFObjectHandle apdict = QPDFObjectHandle::newDictionary();
	apdict.replaceKey("/N", ap);
	w.replaceKey("/AP", apdict);

	// The field's own entries; a name met before adds a widget to that field
	// (the first field's type, flags and tooltip stay).
	QPDFObjectHandle fields = acroform(pdf).getKey("/Fields");
	auto known = fFields.find(fieldname);
	if (known == fFields.end()) {
		w.replaceKey("/FT", name("/Tx"));
		w.replaceKey("/T", QPDFObjectHandle::newUnicodeString(fieldname));
		if (long ff = text_field_flags(opts))
			w.replaceKey("/Ff", QPDFObjectHandle::newInteger(ff));
		if (!tooltip.empty())
			w.replaceKey("/TU", QPDFObjectHandle::newUnicodeString(tooltip));
		w = pdf.makeIndirectObject(w);
		fFields.emplace(fieldname, field { w, fields.getArrayNItems() });
		fields.appendItem(w);
	} else {
		field& f = known->second;
		if (f.dict.hasKey("/Subtype")) {
			// The first widget was the field itself: the field becomes a
			// parent of its widgets.
			QPDFObjectHandle parent = QPDFObjectHandle::newDictionary();
			for (const char* key : { "/FT", "/T", "/Ff", "/TU" }) {
				if (f.dict.hasKey(key)) {
					parent.replaceKey(key, f.dict.getKey(key));
					f.dict.removeKey(key);
				}
			}
			QPDFObjectHandle kids = QPDFObjectHandle::newArray();
			kids.appendItem(f.dict);
			parent.replaceKey("/Kids", kids);
			parent = pdf.makeIndirectObject(parent);
			f.dict.replaceKey("/Parent", parent);
			fields.setArrayItem(f.index, parent);
			f.dict = parent;
		}
		w.replaceKey("/Parent", f.dict);
		w = pdf.makeIndirectObject(w);
		f.dict.getKey("/Kids").appendItem(w);
	}
	fPageAnnots.push_back({ w, taborder });
}

void annotstore::end_page(QPDFObjectHandle page)
{
	if (fPageAnnots.empty())
		return;
	// Fields with a tab order first, by that order; the rest as made.
	std::stable_sort(fPageAnnots.begin(), fPageAnnots.end(),
		[](const page_annot& a, const page_annot& b) { return a.taborder < b.taborder; });
	QPDFObjectHandle arr = QPDFObjectHandle::newArray();
	for (page_annot& a : fPageAnnots) {
		a.dict.replaceKey("/P", page);
		arr.appendItem(a.dict);
	}
	page.replaceKey("/Annots", arr);
	fPageAnnots.clear();
}

void annotstore::finish(QPDF& pdf)
{
	const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
	for (action& a : fActions) {
		if (a.page <= 0)
			continue;
		if (static_cast<size_t>(a.page) <= pages.size()) {
			a.dest.setArrayItem(0, pages[static_cast<size_t>(a.page - 1)]);
			continue;
		}
		// No such page: its links stay as rectangles without an action.
		for (QPDFObjectHandle& user : a.users)
			user.removeKey("/A");
	}
}

}  // namespace pdfkit
