#pragma once
// kit_document.h: the kit object behind PDF* and the output document it
// writes.
//
// PDF_s holds the error record, the document-wide options, the fonts, the
// path objects, the string table and at most one open output document.
// `document` is that output document: a qpdf object tree built page by page,
// written at the end to a temporary file in the output folder and renamed to
// the output path (see kit_output.h). A document that is not finished removes
// its temporary files when it is destroyed, so a failed document leaves no
// file and an older file at the output path stays as it was.
//
// Pages: a linearized document without object streams holds its finished
// pages itself (held_pages, kit_writer.h): a page's dictionary and deflated
// content leave qpdf's object graph when the page ends, and the kit's own
// linearizing writer assembles the file at the end. Anything that needs the
// pages as qpdf objects (annotations, actions and fields, imported pages, no
// compression, a document the writer cannot serve) hands the held pages to
// qpdf first, and qpdf's writer writes the document as before.
//
// Memory: once the finished page content held in memory passes a threshold
// (option "spillthreshold" of PDF_begin_document in bytes, else the
// environment's PDFKIT_SPILLTHRESHOLD, else 8 MB), the content of each later
// page goes to a spill file beside the output and is read back while the
// document is written, so memory does not grow with the page content.
//
// Ownership: PDF_s owns everything; handles index its vectors. The canvases
// of pages and templates belong to the document. Failure: kit_failure.

#include "pdfkit/kit_canvas.h"
#include "pdfkit/kit_color.h"
#include "pdfkit/kit_font.h"
#include "pdfkit/kit_image.h"
#include "pdfkit/kit_path.h"
#include "pdfkit/kit_pdi.h"
#include "pdfkit/kit_resources.h"
#include "pdfkit/kit_text.h"
#include "pdfkit/kit_textflow.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPDF;
class QPDFCryptoImpl;

namespace pdfkit {

class annotstore;
class deflate_queue;
enum class deflate_content;
class held_pages;
class optlist;
class output_file;
class spill_file;

// Options of the kit object that outlive documents.
struct kit_options {
	bool returnPolicy = false;
	bool topdown = false;
	int compress = 6;
	bool objectStreams = false;
	bool staticId = false;
	std::vector<std::string> searchPath;
	bool operator==(const kit_options&) const = default;
};

class document {
public:
	// Opens the temporary output file; throws kErrFileOpen when it cannot.
	document(const std::string& path, const optlist& opts, const kit_options& kit);
	~document();
	document(const document&) = delete;
	document& operator=(const document&) = delete;

	QPDF& pdf() { return *fPdf; }
	colorspaces& spaces() { return *fSpaces; }
	int* icc() { return fIcc; }

	void set_info(const std::string& key, const std::string& value);
	// The compression level (0 to 9) used when the document is written;
	// may change while the document is open.
	void set_compress(int level) { fCompress = level; }

	bool page_open() const { return fPage != nullptr; }
	bool template_open() const { return !fOpenTemplates.empty(); }
	// The canvas drawing goes to: the innermost open template, else the open
	// page, else null.
	canvas* current();
	// A canvas for state changes in document scope; its content is dropped.
	canvas& scratch() { return *fScratch; }

	void begin_page(double width, double height, const optlist& opts, bool topdown);
	void end_page();

	int begin_template(double width, double height, const optlist& opts, bool topdown);
	void end_template(double width, double height);
	// A template (image handle) that is finished and not closed.
	struct image {
		QPDFObjectHandle xobject;
		double width = 0, height = 0;
		bool finished = false;
		bool closed = false;
		std::unique_ptr<canvas> cv;
		QPDFObjectHandle group;
		// A raster image (PDF_load_image) instead of a template.
		std::shared_ptr<image_handle> raster;
	};
	image& get_image(int handle);
	void close_image(int handle);
	// Registers a loaded raster image; answers its image handle. Handles of
	// closed raster images are given out again.
	int add_raster(std::shared_ptr<image_handle> r)
	{
		image im;
		im.raster = std::move(r);
		im.finished = true;
		if (!fFreeRasters.empty()) {
			int handle = fFreeRasters.back();
			fFreeRasters.pop_back();
			fImages[handle] = std::move(im);
			return handle;
		}
		fImages.push_back(std::move(im));
		return static_cast<int>(fImages.size() - 1);
	}
	// Closes a raster image (the XObject stays in the document).
	void close_raster(int handle)
	{
		image& im = get_image(handle);
		im.closed = true;
		im.raster.reset();
		fFreeRasters.push_back(handle);
	}
	// The raster images loaded into this document, by file.
	imagestore& images() { return *fImageStore; }
	// The actions and annotations of this document (kit_annot.h). They name
	// pages as qpdf objects: the held pages go to qpdf first.
	annotstore& annots()
	{
		pages_to_qpdf();
		return *fAnnots;
	}

	int create_gstate(const optlist& opts);
	// The same for an option list's text: a text asked for before answers
	// its handle without being parsed again.
	int create_gstate(std::string_view optionText);
	struct gstate_object {
		QPDFObjectHandle dict;
		linestyle line;
		unsigned mask = 0;
		std::string name;  // its resource name, "GS" and the handle
	};
	gstate_object& get_gstate(int handle);
	// Sets the graphics state of handle in cv.
	void apply_gstate(canvas& cv, int handle)
	{
		const gstate_object& g = get_gstate(handle);
		cv.apply_gstate(g.name, g.dict, &g.line, g.mask);
	}

	// Writes fonts, pages and the catalogue and renames the file into place.
	void finish(fontlist& fonts);

	// Keeps the source document of imported pages until this document is
	// written or discarded: qpdf reads the stream data of objects copied from
	// it only then.
	void keep_source(std::shared_ptr<QPDF> source)
	{
		pages_to_qpdf();
		fSources.push_back(std::move(source));
	}

private:
	struct page_state {
		std::unique_ptr<canvas> cv;
		QPDFObjectHandle media, crop, bleed, trim, art, group;
	};

	// Source documents of imported pages; declared before fPdf, so they go
	// after the objects copied from them.
	std::vector<std::shared_ptr<QPDF>> fSources;
	std::unique_ptr<QPDF> fPdf;
	std::unique_ptr<colorspaces> fSpaces;
	std::unique_ptr<canvas> fScratch;
	std::unique_ptr<page_state> fPage;
	std::vector<image> fImages;
	std::vector<int> fOpenTemplates;
	std::vector<gstate_object> fGstates;
	std::map<std::string, int> fGstateIndex;  // the entries of a graphics state -> its handle
	// Option texts -> handles, for the first kGstateTexts texts (items ask
	// with a few fixed texts, once per item).
	static constexpr size_t kGstateTexts = 64;
	std::map<std::string, int, std::less<>> fGstateByText;
	std::shared_ptr<imagestore> fImageStore = std::make_shared<imagestore>();
	std::unique_ptr<annotstore> fAnnots;
	std::vector<int> fFreeRasters;
	QPDFObjectHandle fInfo;
	int fIcc[3] = { -1, -1, -1 };

	// The stream of a finished page's content. With compression its data
	// is deflated once, on the worker of fDeflater, and placed by
	// settle_content: the streams wait in fWaiting (in page order) until
	// then, at most kPagesInFlight of them while pages are still added, and
	// only while their data (fWaitingBytes, not compressed yet) and the page
	// content held keep within the spill threshold.
	QPDFObjectHandle content_stream(std::string ops, deflate_content content);
	// Hands ops to the worker; stream (or, uninitialised, a held page with
	// dict) gets the data in settle_content.
	void queue_content(std::string ops, deflate_content content, QPDFObjectHandle stream, std::string dict);
	void settle_content(size_t count);
	// Gives stream its data: in memory below the threshold, else in the
	// spill file.
	void place_content(QPDFObjectHandle& stream, const std::string& data, bool deflated);
	static constexpr size_t kPagesInFlight = 4;
	std::unique_ptr<deflate_queue> fDeflater;
	struct waiting_page {
		QPDFObjectHandle stream;  // in qpdf; else a held page:
		size_t bytes;
		std::string dict;  // its dictionary text
	};
	std::deque<waiting_page> fWaiting;
	uint64_t fWaitingBytes = 0;
	// Deflates, once, every stream of the document that has no filter yet,
	// and marks every stream to be copied as it stands when written.
	void deflate_streams();
	// One object for each distinct page box or resource dictionary.
	QPDFObjectHandle shared_direct(QPDFObjectHandle object);
	std::map<std::string, QPDFObjectHandle> fShared;
	// The names every page and every page content stream carries, made once
	// and placed in each (a name is never changed once made).
	QPDFObjectHandle fPageName = QPDFObjectHandle::newName("/Page");
	QPDFObjectHandle fFlateName = QPDFObjectHandle::newName("/FlateDecode");

	// The held pages (null when the pages are qpdf's), the digest of what
	// they hold (the file identifier is made from it), and the move of the
	// held pages into qpdf's object graph, after which the pages stay there.
	std::unique_ptr<held_pages> fHeldPages;
	std::shared_ptr<QPDFCryptoImpl> fDigest;
	void pages_to_qpdf();
	std::string page_text(canvas& cv);
	std::string file_id();

	std::string fPath;
	std::unique_ptr<output_file> fOut;
	std::unique_ptr<spill_file> fSpill;
	std::shared_ptr<QPDFObjectHandle::StreamDataProvider> fSpilled;
	uint64_t fHeld = 0;  // bytes of page content kept in memory
	uint64_t fSpillThreshold = 8u << 20;
	bool fOptimize = false;
	bool fObjectStreams = false;
	bool fStaticId = false;
	int fCompress = 6;
};

}  // namespace pdfkit

struct PDF_s {
	PDF_s();
	~PDF_s();

	// The error record of the last failure.
	int fErrnum = 0;
	std::string fApiname;
	std::string fErrmsg;
	// The error policy asked for by the option list of the running call
	// (-1: none, 0: exception, 1: return).
	int fCallPolicy = -1;

	pdfkit::kit_options fOptions;
	// The call log of the "logging" option: one line per entry point called
	// and one per failure. Null while logging is off; owned.
	FILE* fLog = nullptr;
	bool fLogFlush = false;
	// Opens the call log at path (truncated with remove, else appended to);
	// an empty path switches logging off. Throws kErrFileOpen when the file
	// cannot be opened.
	void open_log(const std::string& path, bool remove, bool flush);
	void log_line(const std::string& line);
	pdfkit::fontlist fFonts;
	std::vector<std::unique_ptr<pdfkit::pathobj>> fPaths;
	std::vector<std::string> fStrings;
	std::map<std::string, int> fStringIndex;
	std::unique_ptr<pdfkit::document> fDoc;
	// Text flows, tables and the matchboxes placed on the current page.
	std::unique_ptr<pdfkit::flowstore> fFlows = std::make_unique<pdfkit::flowstore>();
	// Source documents and pages of imported pages (pdi) and PDF object queries.
	std::unique_ptr<pdfkit::pdistore> fPdi = std::make_unique<pdfkit::pdistore>();
	// The fonts of the search path, once enumerated ("enumeratefonts").
	pdfkit::font_resources fResources;

	int intern(const std::string& text);
	pdfkit::document& doc();  // throws kErrScope without an open document
	// The canvas of the open page or template; throws kErrScope otherwise.
	pdfkit::canvas& drawing(bool allowPath = true);
	// The canvas for state changes: the drawing canvas, or in document scope
	// the scratch canvas.
	pdfkit::canvas& state_canvas();
	// What the text code needs; colours only inside a document.
	pdfkit::text_context text_ctx();
};
