#include "pdfkit/kit_annot.h"

#include "pdfkit/kit_common.h"
#include "pdfkit/optlist.h"

#include <qpdf/QPDF.hh>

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
	static const char kHex[] = "0123456789ABCDEF";
	std::string out;
	for (unsigned char c : url) {
		if (c > 0x20 && c < 0x7F) {
			out += static_cast<char>(c);
		} else {
			out += '%';
			out += kHex[c >> 4];
			out += kHex[c & 15];
		}
	}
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
	QPDFObjectHandle v = QPDFObjectHandle::newArray();
	switch (type) {
	case 0: {
		v.appendItem(name("/XYZ"));
		v.appendItem(coord("left"));
		v.appendItem(coord("top"));
		double zoom = 0;
		v.appendItem(d.get_number("zoom", zoom) ? real(zoom) : real(0));
		break;
	}
	case 1:
		v.appendItem(name("/Fit"));
		break;
	case 2:
		v.appendItem(name("/FitH"));
		v.appendItem(coord("top"));
		break;
	case 3:
		v.appendItem(name("/FitV"));
		v.appendItem(coord("left"));
		break;
	case 4: {
		v.appendItem(name("/FitR"));
		for (const char* key : { "left", "bottom", "right", "top" }) {
			double c = 0;
			if (!d.get_number(key, c))
				fail(kErrOptionValue, std::string("Destination type 'fitrect' needs '") + key + "'");
			v.appendItem(real(c));
		}
		break;
	}
	case 5:
		v.appendItem(name("/FitB"));
		break;
	case 6:
		v.appendItem(name("/FitBH"));
		v.appendItem(coord("top"));
		break;
	default:
		v.appendItem(name("/FitBV"));
		v.appendItem(coord("left"));
		break;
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

// --- kinds of annotations ---------------------------------------------------------

struct build_context {
	QPDF& pdf;
	QPDFObjectHandle dict;
	const optlist& opts;
	annotstore& store;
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

// One row per kind: its /Subtype and the builder of its own entries. Later
// kinds (Text, Widget ...) add a row.
const struct {
	const char* type;
	const char* subtype;
	void (*build)(build_context&);
} kKinds[] = {
	{ "Link", "/Link", build_link },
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

void annotstore::create_annotation(QPDF& pdf, const double rect[4], const std::string& type, const optlist& opts)
{
	for (int i = 0; i < 4; ++i)
		if (!std::isfinite(rect[i]))
			fail(kErrParameter, "Annotation rectangle is not a number");
	for (const auto& kind : kKinds) {
		if (strcasecmp(kind.type, type.c_str()) != 0)
			continue;
		QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
		d.replaceKey("/Type", name("/Annot"));
		d.replaceKey("/Subtype", name(kind.subtype));
		QPDFObjectHandle r = QPDFObjectHandle::newArray();
		r.appendItem(real(std::min(rect[0], rect[2])));
		r.appendItem(real(std::min(rect[1], rect[3])));
		r.appendItem(real(std::max(rect[0], rect[2])));
		r.appendItem(real(std::max(rect[1], rect[3])));
		d.replaceKey("/Rect", r);
		// Printed unless hidden or noprint; the view flags of PDF /F.
		int flags = 4;
		bool b = false;
		if (opts.get_bool("hidden", b) && b)
			flags |= 2;
		if (opts.get_bool("noprint", b) && b)
			flags &= ~4;
		d.replaceKey("/F", QPDFObjectHandle::newInteger(flags));
		// The border: linewidth 0 gives none (a border drawn on the page
		// instead, or none at all).
		double width = 1;
		if (opts.get_number("linewidth", width) && (!(width >= 0) || width > 1000))
			fail(kErrOptionValue, "Option 'linewidth' must be from 0 to 1000");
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
		if (opts.has("annotcolor"))
			d.replaceKey("/C", color_array(opts, "annotcolor"));
		std::string text;
		if (opts.get_string("contents", text))
			d.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(text));
		if (opts.get_string("name", text))
			d.replaceKey("/NM", QPDFObjectHandle::newUnicodeString(text));
		QPDFObjectHandle annot = pdf.makeIndirectObject(d);
		build_context c { pdf, annot, opts, *this };
		kind.build(c);
		fPageAnnots.push_back(annot);
		return;
	}
	fail(kErrParameter, "Annotation type '" + type + "' is not supported");
}

void annotstore::end_page(QPDFObjectHandle page)
{
	if (fPageAnnots.empty())
		return;
	QPDFObjectHandle arr = QPDFObjectHandle::newArray();
	for (QPDFObjectHandle& a : fPageAnnots) {
		a.replaceKey("/P", page);
		arr.appendItem(a);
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
