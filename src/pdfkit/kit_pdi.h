#pragma once
// kit_pdi.h: pages of other PDF documents placed in the output document, and
// queries of those documents' objects (PDF_open_pdi_document and the rest of
// the pdi and pcos entry points).
//
// A source document is read by qpdf through an input source that opens the
// file only while it reads (and keeps it open while the caller holds the
// document open), so many imported documents do not use up file
// descriptors. The same file opened again, unchanged, while its earlier
// opening is still open or needed by the output document, shares that
// opening's QPDF object and forms. Its file is checked where it enters: it must carry a PDF
// header, qpdf must find its page tree, and a page's content streams must
// decode (to at most kMaxPageContentBytes) before the page is handed out.
//
// An imported page is one Form XObject of the output document per page, box
// and clipping box: its BBox is the clipping box (by default the box asked
// for with pdiusebox, falling back as PDF defines: crop to media, bleed,
// trim and art to crop; each box cut to the media box), and its Matrix takes
// the box to (0, 0) and turns it upright by the page's /Rotate and
// /UserUnit, so the form is "width x height" points with its lower left
// corner at its origin, as a viewer shows the page.
//
// qpdf copies the form and everything it uses (fonts, images) into the
// output document lazily: stream data is read from the source file when the
// output is written. The output document therefore keeps the source's QPDF
// object until it is written or discarded (document::keep_source), even when
// the caller closed the source document before; the source file must stay in
// place until then. A page placed many times, in one or in several pages of
// the output, is copied once.
//
// Ownership: the store (PDF_s::fPdi) owns the source documents and pages and
// hands out int handles from 0; closed handles are reused. A source document
// shares its QPDF object with every output document that imported from it.
// Failure: kit_failure (kErrFileOpen for files that cannot be read or used,
// kErrParameter for page numbers, paths and keywords, kErrHandle for
// handles).

#include "pdfkit/kit_canvas.h"
#include "pdfkit/kit_common.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class QPDF;
class ClosedFileInputSource;

namespace pdfkit {

class document;
class optlist;

// The most bytes a page's content streams may decode to: a page is placed
// as one form whose content is decoded whole when the output is written.
constexpr size_t kMaxPageContentBytes = size_t(128) << 20;

// A rectangle in a page's default space.
struct pdirect {
	double llx = 0, lly = 0, urx = 0, ury = 0;
	double width() const { return urx - llx; }
	double height() const { return ury - lly; }
};

class pdistore {
public:
	pdistore();
	~pdistore();
	pdistore(const pdistore&) = delete;
	pdistore& operator=(const pdistore&) = delete;

	// Opens a PDF file. Options: password, shrug, repair (none, auto, force).
	int open_document(const std::string& filename, const optlist& opts);
	// Closes the document and its open pages. Output documents that imported
	// from it keep its QPDF object until they are written.
	void close_document(int doc);
	// Opens page number (from 1). Options: pdiusebox, clippingarea. out, when
	// not null, is the open output document: the page is imported into it at
	// once, so a page that cannot be copied fails here.
	int open_page(int doc, int number, const optlist& opts, document* out);
	void close_page(int page);

	// Keys: pagewidth, pageheight, width, height (the box as a viewer shows
	// it), objectwidth, objectheight (after the fitting options of opts),
	// rotate (the page's /Rotate), and mediabox/llx ... artbox/ury (a page
	// box in the placed page's space, see PDF_info_pdi_page).
	double info(int page, const std::string& key, const optlist& opts);
	// Draws the page on cv at (x, y) with the fitting options of opts.
	void fit(canvas& cv, document& out, int page, double x, double y, const optlist& opts);

	// PDF object queries (kit_pcos.cpp). The string stays valid until the
	// next pcos_string call.
	double pcos_number(int doc, const std::string& path);
	const char* pcos_string(int doc, const std::string& path);

private:
	// An open source document.
	struct source {
		std::shared_ptr<QPDF> pdf;
		std::shared_ptr<ClosedFileInputSource> input;
		std::string filename;
		std::vector<QPDFObjectHandle> pages;  // the page tree, walked once at opening
		std::vector<char> checked;            // pages whose content streams decoded
		// The forms made of its pages, by (page index, box, clipping box):
		// the form in the source, and its copy in the output document out.
		struct form {
			QPDFObjectHandle foreign;
			unsigned long long out = 0;
			QPDFObjectHandle xobject;
		};
		std::map<std::tuple<int, int, int>, form> forms;
		int handles = 0;         // open handles of this source
		bool reusable = false;   // may serve a later opening of the same file
		bool repaired = false;   // qpdf warned while reading it
		bool kept = false;
		unsigned long long keptBy = 0;  // the output document that keeps pdf
		std::vector<int> openPages;  // of all its handles
	};
	// An open page: the boxes and the turn that place it.
	struct page {
		int doc = -1;
		int index = 0;          // from 0
		int use = 1, clip = 1;  // box numbers: media, crop, bleed, trim, art
		pdirect box, clipbox;
		pdirect boxes[5];       // every box with PDF's defaults, cut to the media box
		int rotate = 0;         // the page's /Rotate: 0, 90, 180 or 270
		double unit = 1;        // /UserUnit
		double width = 0, height = 0;  // as a viewer shows it
		matrix form;            // the box, upright, to (0, 0)
	};
	// A resolved query path: an object, or a number or text of a pseudo key.
	struct value;

	source& get_source(int doc);
	page& get_page(int handle);
	// The page's Form XObject in out, imported on first use.
	QPDFObjectHandle import(page& pg, document& out);
	value resolve(source& src, const std::string& path);

	std::vector<std::shared_ptr<source>> fSources;
	// Sources by the version of their file.
	std::map<file_stamp, std::weak_ptr<source>> fFiles;
	size_t fSweepAt = 64;
	std::vector<std::unique_ptr<page>> fPages;
	std::string fString;
};

}  // namespace pdfkit
