// Hyperlinks in the PDF: marks in a story's text flow and link annotations.
//
// Text: while a story is composed, the start mark of a hyperlink opens a
// matchbox named after the hyperlink and the end mark closes it; after each
// fit on the page the rectangles the kit placed for that matchbox become
// link annotations, pieces of one line that touch joined into one. Text
// that runs on into the next column or frame gets its link there too. A frame
// hyperlink covers the page item's outer box grown by the border width + 1,
// in the item's own (rotated) user space, so the annotation is the upright
// box around it. A visible border is drawn into the page content; the
// annotations carry none of their own.
//
// Values from the document (URLs, file names) go into the kit's option
// lists through quoted_value, so braces, blanks and quotes in them reach
// the PDF unchanged. A hyperlink whose destination or border colour cannot
// be used makes no link and files an export warning; the other hyperlinks of
// the story are made all the same.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "base/optquote.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "styles/ccolor.h"
#include "text/chyperlink.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"

namespace {

bool is_null(const UIDRef& ref) { return !ref.fDB || ref.fUID.uid == 0; }

cdocument* document_of(IDataBase* db) { return db ? db->get_document() : nullptr; }

// The kit's fit type of a canonical zoom name.
const char* fit_type(const cstring& zoom)
{
	static const struct {
		const char* zoom;
		const char* fit;
	} kFits[] = { { "Fixed", "fixed" }, { "Fit View", "fitvisible" }, { "Fit in Window", "fitwindow" },
		{ "Fit Width", "fitwidth" }, { "Fit Height", "fitheight" }, { "Fit Visible", "fitvisible" },
		{ "Inherit Zoom", "fixed" } };
	for (const auto& f : kFits)
		if (zoom == f.zoom)
			return f.fit;
	return "fitwindow";
}

// The PDF beside a document file: the extension of the file name (not of a
// folder) becomes ".pdf"; a name without one stays as it is.
cstring pdf_name_of(const cstring& path)
{
	const std::string& s = path;
	const size_t slash = s.find_last_of("/\\");
	const size_t dot = s.rfind('.');
	if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
		return path;
	return cstring(s.substr(0, dot) + ".pdf");
}

// A number at the start of a field (blanks around it allowed); 0 when there
// is none.
double field_number(const std::string& field)
{
	size_t a = field.find_first_not_of(" \t");
	if (a == std::string::npos)
		return 0.0;
	double v = 0.0;
	const char* first = field.data() + a;
	if (*first == '+')
		++first;
	if (std::from_chars(first, field.data() + field.size(), v).ec != std::errc())
		return 0.0;
	return v;
}

// A stroke colour the kit takes: the space and its components in range.
bool usable_color(const cstring& space, const double c[4])
{
	int n = 0;
	if (space == "gray")
		n = 1;
	else if (space == "rgb")
		n = 3;
	else if (space == "cmyk")
		n = 4;
	else if (space == "lab")
		return c[0] >= 0 && c[0] <= 100 && c[1] >= -128 && c[1] <= 127 && c[2] >= -128 && c[2] <= 127;
	for (int i = 0; i < n; ++i)
		if (!(c[i] >= 0 && c[i] <= 1))
			return false;
	return n > 0;
}

}  // namespace

long chyperlink::export_(PDF* p, ctextmodel* textModel)
{
	if (!p || !textModel)
		return -1;
	if (fType == kTypeUndef || fType == kTypeDestDef)
		return 0;
	if (fInterfaceID == IID_IHYPERLINK_START) {
		const cstring opts(nullptr, "matchbox={name=%s boxheight={fontsize none}}", get_matchbox().c_str());
		textModel->fTextflow = PDF_add_textflow(p, textModel->fTextflow, "", 0, opts.c_str());
		auto* copy = new chyperlink(this);
		copy->fFlowStart = textModel->fTextflow == -1 ? 0 : PDF_info_textflow(p, textModel->fTextflow, "length");
		copy->fFlowEnd = -1;
		textModel->ex().fHyperlinks.insert(copy);
		textModel->ex().fLinkOrder.push_back(copy);
	} else if (fInterfaceID == IID_IHYPERLINK_END) {
		textModel->fTextflow = PDF_add_textflow(p, textModel->fTextflow, "", 0, "matchbox=end");
		// The kit closes the latest open matchbox: so does the walk order.
		const cstring box = get_matchbox();
		for (auto it = textModel->ex().fLinkOrder.rbegin(); it != textModel->ex().fLinkOrder.rend(); ++it) {
			if ((*it)->fFlowEnd < 0) {
				if (textModel->fTextflow != -1)
					(*it)->fFlowEnd = PDF_info_textflow(p, textModel->fTextflow, "length");
				break;
			}
		}
	}
	return 0;
}

long chyperlink::create(PDF* p, ctextmodel* textModel, const UIDRef& frameRef)
{
	if (!p)
		return -1;
	if (fType != kTypeURL && fType != kTypePage && fType != kTypeAnchor)
		return -1;
	IDataBase* db = textModel ? textModel->fDB : frameRef.fDB;
	if (cdocument* doc = document_of(db); doc && !doc->fIncludeHyperlinks)
		return 0;
	const cstring box = get_matchbox();
	double placed[3] = { 0, 0, 0 };
	if (is_null(frameRef)) {
		if (PDF_info_matchbox(p, box.c_str(), 0, 1, "exists") == 0)
			return 0;
		// The kit keeps the rectangles of the latest fit that placed the
		// text: the same ones again are a part made already.
		placed[0] = PDF_info_matchbox(p, box.c_str(), 0, 1, "count");
		placed[1] = PDF_info_matchbox(p, box.c_str(), 0, 1, "x1");
		placed[2] = PDF_info_matchbox(p, box.c_str(), 0, 1, "y1");
		if (fCreated && std::equal(placed, placed + 3, fCreatedFrom))
			return 0;
	}
	const UIDRef where = textModel ? textModel->fUIDRef : frameRef;
	auto refuse = [&](const char* why) {
		cdocument::add_export_error(where, cdocument::kUndef, CAlert::kWarningAlert,
			cstring(nullptr, "Hyperlink '%s' not made: %s", fName.c_str(), why));
		return -1L;
	};

	// The destination: the hyperlink's own, or a definition of the story.
	Type kind = fType;
	cstring url = fHyperlinkDest, path = fGotoPath, zoom = fGotoZoom;
	int32 page = fGotoPage;
	if (textModel) {
		// Key 0 is no key: it ties nothing together.
		chyperlinks none;
		chyperlinks* defs = textModel->get_hyperlink_destdefs();
		clist_iterator<chyperlink> it(defs ? defs : &none);
		for (chyperlink* def = it.first(); def && fHyperlinkDestKey != 0; def = it.next()) {
			if (def->fHyperlinkDestKey != fHyperlinkDestKey)
				continue;
			url = def->fDestURL;
			if (def->fGotoPage >= 1) {
				kind = kTypePage;
				path = def->fGotoPath;
				page = def->fGotoPage;
				zoom = def->fGotoZoom;
			}
			break;
		}
	} else if (!is_null(frameRef)) {
		url = fDestURL;
	}

	cstring actionOpts;
	const char* actionType = "URI";
	if (kind == kTypeURL) {
		const cstring q = quoted_value(url);
		if (url.empty() || q.empty())
			return refuse("the URL is empty or cannot be written");
		actionOpts = "url=" + q;
	} else {
		if (page < 1)
			return refuse("the page number is not 1 or more");
		const char* fit = fit_type(zoom);
		if (path.empty()) {
			actionType = "GoTo";
			actionOpts = cstring(nullptr, " destination={page=%d type=%s}", static_cast<int>(page), fit);
		} else {
			const cstring q = quoted_value(pdf_name_of(path));
			if (q.empty())
				return refuse("the file name cannot be written");
			actionType = "GoToR";
			actionOpts = "filename=" + q + cstring(nullptr, " destination={page %d type %s}", static_cast<int>(page), fit);
		}
	}

	// The visible border's width and colour, checked before anything is
	// drawn or made.
	double width = 0.25;
	if (fBrdrWidth == "Medium")
		width = 0.75;
	else if (fBrdrWidth == "Thick")
		width = 1.5;
	const double offset = 0.667 * width;
	cstring space = "rgb";
	double c[4] = { 0, 0, 0, 0 };
	if (fBrdrVisible) {
		if (fBrdrColorUID.uid == 0) {
			std::string text = fBrdrColor;
			for (int i = 0; i < 3; ++i) {
				const size_t comma = text.find(',');
				c[i] = field_number(text.substr(0, comma));
				text = comma == std::string::npos ? std::string() : text.substr(comma + 1);
			}
		} else {
			cdocument* doc = document_of(db);
			auto* swatch = doc ? dynamic_cast<ccolor*>(::QueryInterface(UIDRef(db, fBrdrColorUID), IID_ICOLOR)) : nullptr;
			if (!swatch)
				return refuse("the border colour swatch is missing");
			space = swatch->colspace;
			c[0] = swatch->c1;
			c[1] = swatch->c2;
			c[2] = swatch->c3;
			c[3] = swatch->c4;
		}
		if (!usable_color(space, c))
			return refuse("the border colour is not a colour the PDF can take");
	}

	const int action = PDF_create_action(p, actionType, actionOpts.c_str());
	cstring annotOpts(nullptr, "linewidth=0 usercoordinates=true action={activate=%d}", action);
	if (fBrdrHilight == "Invert")
		annotOpts << " highlight=invert";
	else if (fBrdrHilight == "Outline")
		annotOpts << " highlight=outline";
	else if (fBrdrHilight == "Inset")
		annotOpts << " highlight=push";
	else
		annotOpts << " highlight=none";

	PDF_save(p);
	PDF_setlinewidth(p, width);
	if (fBrdrVisible) {
		PDF_setcolor(p, "stroke", space.c_str(), c[0], c[1], c[2], c[3]);
		if (fBrdrStyle == "Dashed")
			PDF_set_graphics_option(p, "dasharray={2 2}");
	}

	if (textModel) {
		// The rectangles in order; pieces that touch on one line make one area.
		auto read = [&](int n, double& l, double& t, double& r, double& b) {
			l = PDF_info_matchbox(p, box.c_str(), 0, n, "x1");
			t = PDF_info_matchbox(p, box.c_str(), 0, n, "y3");
			r = PDF_info_matchbox(p, box.c_str(), 0, n, "x3");
			b = PDF_info_matchbox(p, box.c_str(), 0, n, "y1");
		};
		auto output = [&](double l, double t, double r, double b) {
			if (fBrdrVisible) {
				PDF_rect(p, l - offset, b, (r - l) + 2 * offset, b - t);
				PDF_stroke(p);
			}
			PDF_create_annotation(p, l, b, r, t, "Link", annotOpts.c_str());
		};
		double L, T, R, B;
		read(1, L, T, R, B);
		for (int n = 2; PDF_info_matchbox(p, box.c_str(), 0, n, "exists") != 0; ++n) {
			double l, t, r, b;
			read(n, l, t, r, b);
			if (R == l) {
				R = r;
				T = std::min(T, t);
				B = std::max(B, b);
			} else {
				output(L, T, R, B);
				L = l;
				T = t;
				R = r;
				B = b;
			}
		}
		output(L, T, R, B);
		fCreated = true;
		std::copy(placed, placed + 3, fCreatedFrom);
	} else if (!is_null(frameRef)) {
		InterfacePtr<chierarchy> item(frameRef, IID_IHIERARCHY);
		if (!item) {
			PDF_restore(p);
			return refuse("its page item is missing");
		}
		// The item's outer box in its own user space (its rotation is in
		// force), grown by the border and one point more.
		const PMRect_ bounds = item->get_bbox(chierarchy::kOuterPath, nullptr);
		const double grow = width + 1;
		const double left = ToDouble(bounds.left) - grow, top = ToDouble(bounds.top) - grow;
		const double right = ToDouble(bounds.right) + grow, bottom = ToDouble(bounds.bottom) + grow;
		if (fBrdrVisible) {
			PDF_rect(p, left, bottom, right - left, bottom - top);
			PDF_stroke(p);
		}
		PDF_create_annotation(p, left, bottom, right, top, "Link", annotOpts.c_str());
	}
	PDF_restore(p);
	return 0;
}

long chyperlinks::create(PDF* p, ctextmodel* textModel)
{
	if (!p)
		return -1;
	long first = 0;
	clist_iterator<chyperlink> it(this);
	for (chyperlink* link = it.first(); link; link = it.next()) {
		const long r = link->create(p, textModel, UIDRef());
		if (r != 0 && first == 0)
			first = r;
	}
	return first;
}

void ctextmodel::export_hyperlink_mark(PDF* p, ctext::style* run)
{
	if (auto* link = run ? dynamic_cast<chyperlink*>(run->fProperty) : nullptr)
		link->export_(p, this);
}

void ctextmodel::create_hyperlinks(PDF* p, ExportState state)
{
	if (state != kExport || fBlindMode || !p || p == get_canvas() || fTextflow == -1)
		return;
	// A flow without links has nothing to place (a build that adds links
	// starts their walk again).
	if (!has_export_state() || fEx->fLinkOrder.empty())
		return;
	const double a = PDF_info_textflow(p, fTextflow, "fitstart");
	const double b = PDF_info_textflow(p, fTextflow, "fitend");
	export_state& ex = this->ex();
	// A fit that began before the latest one (a rewind) may meet any link again.
	if (a < ex.fLinkFitStart)
		ex.fLinkCursor = 0;
	ex.fLinkFitStart = a;
	auto endedBefore = [](const chyperlink* link, double at) { return link->fFlowEnd >= 0 && link->fFlowEnd <= at; };
	while (ex.fLinkCursor < ex.fLinkOrder.size() && endedBefore(ex.fLinkOrder[ex.fLinkCursor], a))
		++ex.fLinkCursor;
	// Links start in text order: the walk ends at the first one behind the fit.
	// A link still open (its end not yet handed in) reaches to the end of the text.
	for (size_t i = ex.fLinkCursor; i < ex.fLinkOrder.size() && ex.fLinkOrder[i]->fFlowStart <= b; ++i) {
		if (!endedBefore(ex.fLinkOrder[i], a))
			ex.fLinkOrder[i]->create(p, this, UIDRef());
	}
}

void ctextmodel::clear_hyperlinks()
{
	export_state& ex = this->ex();
	ex.fHyperlinks.clear(true);
	ex.fLinkOrder.clear();
	ex.fLinkCursor = 0;
	ex.fLinkFitStart = 0;
}
