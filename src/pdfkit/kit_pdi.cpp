#include "pdfkit/kit_pdi.h"

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_document.h"
#include "pdfkit/kit_fit.h"
#include "pdfkit/optlist.h"

#include <qpdf/ClosedFileInputSource.hh>
#include <qpdf/Constants.h>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace pdfkit {

namespace {

const std::vector<std::string_view> kBoxNames = { "media", "crop", "bleed", "trim", "art" };
const char* const kBoxKeys[] = { "/MediaBox", "/CropBox", "/BleedBox", "/TrimBox", "/ArtBox" };

// What a file that is not a PDF is, from its first bytes.
std::string not_pdf_reason(const char* head, size_t n)
{
	if (n == 0)
		return "the file is empty";
	struct signature {
		const char* bytes;
		size_t len;
		const char* what;
	};
	static const signature kKnown[] = {
		{ "8BPS", 4, "a layered image file (8BPS)" },
		{ "\x89PNG", 4, "a PNG image" },
		{ "\xFF\xD8\xFF", 3, "a JPEG image" },
		{ "II*\0", 4, "a TIFF image" },
		{ "MM\0*", 4, "a TIFF image" },
		{ "GIF8", 4, "a GIF image" },
		{ "%!PS", 4, "a PostScript file" },
		{ "\xC5\xD0\xD3\xC6", 4, "an EPS file" },
	};
	for (const auto& s : kKnown)
		if (n >= s.len && memcmp(head, s.bytes, s.len) == 0)
			return std::string("it is ") + s.what + ", not a PDF file";
	return "it is not a PDF file (no %PDF- header)";
}

// PDF readers accept the header anywhere in the first kilobyte.
bool has_pdf_header(const char* head, size_t n)
{
	const char kHeader[] = "%PDF-";
	return std::search(head, head + n, kHeader, kHeader + 5) != head + n;
}

bool read_rect(QPDFObjectHandle box, pdirect& r)
{
	if (!box.isRectangle())
		return false;
	QPDFObjectHandle::Rectangle q = box.getArrayAsRectangle();
	r = { std::min(q.llx, q.urx), std::min(q.lly, q.ury), std::max(q.llx, q.urx), std::max(q.lly, q.ury) };
	return std::isfinite(r.llx) && std::isfinite(r.lly) && std::isfinite(r.urx) && std::isfinite(r.ury);
}

QPDFObjectHandle rect_array(const pdirect& r)
{
	QPDFObjectHandle a = QPDFObjectHandle::newArray();
	for (double v : { r.llx, r.lly, r.urx, r.ury })
		a.appendItem(QPDFObjectHandle::newReal(num(v)));
	return a;
}

// The box k of a page as PDF defines its defaults: the crop box falls back
// to the media box, the others to the crop box.
pdirect page_box(QPDFPageObjectHelper& ph, int k, const pdirect& media)
{
	pdirect r;
	if (k == 0)
		return media;
	QPDFObjectHandle own = k == 1 ? ph.getAttribute("/CropBox", false) : ph.getObjectHandle().getKey(kBoxKeys[k]);
	if (read_rect(own, r))
		return r;
	return k == 1 ? media : page_box(ph, 1, media);
}

// Counts the decoded bytes of a page's content streams; beyond the limit
// it stops the decoding (qpdf turns the throw into a failed read).
class content_counter : public Pipeline {
public:
	explicit content_counter(size_t limit) : Pipeline("content size check", nullptr), fLimit(limit) {}
	void write(unsigned char const*, size_t len) override
	{
		fTotal += len;
		if (fTotal > fLimit) {
			fOver = true;
			throw std::length_error("content stream larger than the limit");
		}
	}
	void finish() override {}
	bool over() const { return fOver; }

private:
	size_t fLimit;
	size_t fTotal = 0;
	bool fOver = false;
};

pdirect intersect(const pdirect& a, const pdirect& b)
{
	return { std::max(a.llx, b.llx), std::max(a.lly, b.lly), std::min(a.urx, b.urx), std::min(a.ury, b.ury) };
}

// The fitting of a page: the placement of its upright size (turned by the
// orientate option) and the matrix from the page's upright space into the
// placement's object space.
struct page_fit {
	placement pl;
	matrix orient;
};

page_fit fit_page(double w, double h, const optlist& opts)
{
	int o = 0;
	opts.get_keyword("orientate", { "north", "west", "south", "east" }, o);
	page_fit f;
	switch (o) {
	case 1:  // a quarter turn counter-clockwise
		f.orient = { 0, 1, -1, 0, h, 0 };
		break;
	case 2:
		f.orient = { -1, 0, 0, -1, w, h };
		break;
	case 3:  // a quarter turn clockwise
		f.orient = { 0, -1, 1, 0, 0, w };
		break;
	default:
		break;
	}
	bool swap = o == 1 || o == 3;
	f.pl = fit_object(swap ? h : w, swap ? w : h, opts, true);
	return f;
}

}  // namespace

pdistore::pdistore() = default;
pdistore::~pdistore() = default;

pdistore::source& pdistore::get_source(int doc)
{
	if (doc < 0 || doc >= static_cast<int>(fSources.size()) || !fSources[doc])
		fail(kErrHandle, "PDF document handle " + std::to_string(doc) + " is not valid");
	return *fSources[doc];
}

pdistore::page& pdistore::get_page(int handle)
{
	if (handle < 0 || handle >= static_cast<int>(fPages.size()) || !fPages[handle])
		fail(kErrHandle, "PDF page handle " + std::to_string(handle) + " is not valid");
	return *fPages[handle];
}

namespace {

// Stores item in the first free slot of table and answers its index.
template <typename P>
int store(std::vector<P>& table, P item)
{
	for (size_t i = 0; i < table.size(); ++i) {
		if (!table[i]) {
			table[i] = std::move(item);
			return static_cast<int>(i);
		}
	}
	table.push_back(std::move(item));
	return static_cast<int>(table.size() - 1);
}

}  // namespace

int pdistore::open_document(const std::string& filename, const optlist& opts)
{
	std::string password;
	bool shrug = false;
	int repair = 1;
	opts.get_string("password", password);
	opts.get_bool("shrug", shrug);
	opts.get_keyword("repair", { "none", "auto", "force" }, repair);
	if (filename.empty())
		fail(kErrParameter, "PDF file name must not be empty");
	auto cannot = [&](const std::string& why) {
		fail(kErrFileOpen, "Cannot open PDF file '" + filename + "': " + why);
	};

	// Only a file with a PDF header goes to qpdf, whose recovery would
	// otherwise scan any file for objects.
	struct stat st;
	if (stat(filename.c_str(), &st) != 0)
		cannot(strerror(errno));
	if (!S_ISREG(st.st_mode))
		cannot("it is not a regular file");
	char head[1024];
	size_t n = 0;
	if (FILE* f = fopen(filename.c_str(), "rbe")) {
		n = fread(head, 1, sizeof(head), f);
		bool bad = ferror(f) != 0;
		fclose(f);
		if (bad)
			cannot("it cannot be read");
	} else {
		cannot(strerror(errno));
	}
	if (!has_pdf_header(head, n))
		cannot(not_pdf_reason(head, n));

	// A file opened again unchanged while its last opening is still in use
	// (open, or kept by the output document) is the same source, so its
	// pages are imported once. Encrypted files are read afresh, each with
	// its own password.
	const file_stamp identity = file_stamp::of(st);
	auto known = fFiles.find(identity);
	if (known != fFiles.end()) {
		std::shared_ptr<source> again = known->second.lock();
		if (again && again->reusable && !(repair == 0 && again->repaired)) {
			if (again->handles++ == 0)
				again->input->stayOpen(true);
			return store(fSources, again);
		}
	}

	auto src = std::make_shared<source>();
	src->filename = filename;
	src->input = std::make_shared<ClosedFileInputSource>(filename.c_str());
	src->input->stayOpen(true);
	src->pdf = std::make_shared<QPDF>();
	src->pdf->setSuppressWarnings(true);
	src->pdf->setAttemptRecovery(repair != 0);
	try {
		src->pdf->processInputSource(src->input, password.empty() ? nullptr : password.c_str());
		src->pages = src->pdf->getAllPages();
	} catch (const QPDFExc& e) {
		if (e.getErrorCode() == qpdf_e_password)
			cannot("it is encrypted, and the password is missing or wrong");
		cannot("it is damaged (" + e.getMessageDetail() + ")");
	} catch (const std::exception& e) {
		cannot(std::string("it is damaged (") + e.what() + ")");
	}
	// Warnings of a repaired file are not kept.
	src->repaired = !src->pdf->getWarnings().empty();
	if (src->pages.empty())
		cannot("it has no pages");
	QPDF& q = *src->pdf;
	if (q.isEncrypted() && !q.ownerPasswordMatched() && !shrug && !(q.allowExtractAll() && q.allowModifyOther()))
		cannot("its permissions do not allow reusing its content (give the owner password, or shrug=true)");
	src->checked.assign(src->pages.size(), 0);
	src->reusable = !q.isEncrypted();
	src->handles = 1;
	// Entries of sources that are gone are dropped now and then, so the
	// table stays in proportion to the sources alive.
	if (fFiles.size() >= fSweepAt) {
		for (auto it = fFiles.begin(); it != fFiles.end();)
			it = it->second.expired() ? fFiles.erase(it) : std::next(it);
		fSweepAt = std::max<size_t>(64, fFiles.size() * 2);
	}
	fFiles[identity] = src;
	return store(fSources, std::move(src));
}

void pdistore::close_document(int doc)
{
	source& src = get_source(doc);
	std::vector<int>& open = src.openPages;
	for (int h : open)
		if (fPages[h]->doc == doc)
			fPages[h].reset();
	open.erase(std::remove_if(open.begin(), open.end(), [&](int h) { return !fPages[h]; }), open.end());
	// An output document may still read the file when it is written.
	if (--src.handles == 0)
		src.input->stayOpen(false);
	fSources[doc].reset();
}

int pdistore::open_page(int doc, int number, const optlist& opts, document* out)
{
	source& src = get_source(doc);
	auto cannot = [&](const std::string& why) {
		fail(kErrParameter, "Cannot open page " + std::to_string(number) + " of '" + src.filename + "': " + why);
	};
	if (number < 1 || static_cast<size_t>(number) > src.pages.size())
		cannot("the document has " + std::to_string(src.pages.size()) + " page(s)");
	auto pg = std::make_unique<page>();
	pg->doc = doc;
	pg->index = number - 1;
	opts.get_keyword("pdiusebox", kBoxNames, pg->use);
	pg->clip = pg->use;
	opts.get_keyword("clippingarea", kBoxNames, pg->clip);

	QPDFPageObjectHelper ph(src.pages[pg->index]);
	pdirect media;
	if (!read_rect(ph.getAttribute("/MediaBox", false), media))
		cannot("it has no valid MediaBox");
	// Boxes beyond the media box count as their part inside it.
	for (int k = 0; k < 5; ++k)
		pg->boxes[k] = intersect(page_box(ph, k, media), media);
	pg->box = pg->boxes[pg->use];
	pg->clipbox = pg->boxes[pg->clip];
	for (const pdirect* r : { &pg->box, &pg->clipbox })
		if (!(r->width() > 0 && r->height() > 0))
			cannot("its " + std::string(kBoxKeys[r == &pg->box ? pg->use : pg->clip] + 1) + " is empty");
	QPDFObjectHandle rot = ph.getAttribute("/Rotate", false);
	if (rot.isInteger()) {
		long long r = rot.getIntValue() % 360;
		if (r < 0)
			r += 360;
		// A turn that is not a right angle is not valid PDF; viewers ignore it.
		pg->rotate = r % 90 == 0 ? static_cast<int>(r) : 0;
	}
	QPDFObjectHandle unit = ph.getObjectHandle().getKey("/UserUnit");
	double u = 1;
	if (unit.getValueAsNumber(u) && u > 0 && std::isfinite(u))
		pg->unit = u;

	// The form matrix: the box to the origin, turned clockwise by /Rotate
	// as a viewer shows the page, scaled by /UserUnit.
	double bw = pg->box.width(), bh = pg->box.height();
	matrix turn;
	switch (pg->rotate) {
	case 90:
		turn = { 0, -1, 1, 0, 0, bw };
		break;
	case 180:
		turn = { -1, 0, 0, -1, bw, bh };
		break;
	case 270:
		turn = { 0, 1, -1, 0, bh, 0 };
		break;
	default:
		break;
	}
	pg->form = matrix::scale(pg->unit, pg->unit).after(turn).after(matrix::translate(-pg->box.llx, -pg->box.lly));
	bool quarter = pg->rotate == 90 || pg->rotate == 270;
	pg->width = (quarter ? bh : bw) * pg->unit;
	pg->height = (quarter ? bw : bh) * pg->unit;

	// Content that does not decode, or decodes to more than
	// kMaxPageContentBytes, fails here, not when the output is written. The
	// streams are decoded piece by piece and only counted.
	if (!src.checked[pg->index]) {
		content_counter counter(kMaxPageContentBytes);
		std::string why;
		try {
			for (QPDFObjectHandle& stream : ph.getPageContents()) {
				src.pdf->getWarnings();
				if (!stream.pipeStreamData(&counter, nullptr, 0, qpdf_dl_specialized) && !counter.over()) {
					std::vector<QPDFExc> warnings = src.pdf->getWarnings();
					why = warnings.empty() ? std::string("errors while decoding content stream")
										   : warnings.back().getMessageDetail();
				}
				if (counter.over() || !why.empty())
					break;
			}
		} catch (const QPDFExc& e) {
			why = e.getMessageDetail();
		} catch (const std::exception& e) {
			why = counter.over() ? std::string() : std::string(e.what());
		}
		src.pdf->getWarnings();
		if (counter.over())
			fail(kErrLimit, "Cannot open page " + std::to_string(number) + " of '" + src.filename +
					"': its content is larger than " + std::to_string(kMaxPageContentBytes >> 20) +
					" MB when decoded");
		if (!why.empty())
			cannot("its content cannot be read (" + why + ")");
		src.checked[pg->index] = 1;
	}
	if (out)
		import(*pg, *out);
	int handle = store(fPages, std::move(pg));
	src.openPages.push_back(handle);
	return handle;
}

void pdistore::close_page(int handle)
{
	page& pg = get_page(handle);
	std::vector<int>& open = get_source(pg.doc).openPages;
	open.erase(std::remove(open.begin(), open.end(), handle), open.end());
	fPages[handle].reset();
}

QPDFObjectHandle pdistore::import(page& pg, document& out)
{
	source& src = get_source(pg.doc);
	unsigned long long id = out.pdf().getUniqueId();
	source::form& f = src.forms[{ pg.index, pg.use, pg.clip }];
	// Ids count from 0: an entry without a form is not one of id.
	if (f.xobject.isInitialized() && f.out == id)
		return f.xobject;
	// The form is made in the source once and copied into each output
	// document, so a source used by many documents does not grow.
	if (!f.foreign.isInitialized()) {
		QPDFObjectHandle fo = QPDFPageObjectHelper(src.pages[pg.index]).getFormXObjectForPage(false);
		QPDFObjectHandle dict = fo.getDict();
		dict.replaceKey("/BBox", rect_array(pg.clipbox));
		const matrix& m = pg.form;
		QPDFObjectHandle mx = QPDFObjectHandle::newArray();
		for (double v : { m.a, m.b, m.c, m.d, m.e, m.f })
			mx.appendItem(QPDFObjectHandle::newReal(num(v, 6)));
		dict.replaceKey("/Matrix", mx);
		f.foreign = fo;
	}
	QPDFObjectHandle local = out.pdf().copyForeignObject(f.foreign);
	if (!src.kept || src.keptBy != id) {
		// The output keeps the whole source (its forms too) through its QPDF.
		out.keep_source(std::shared_ptr<QPDF>(fSources[pg.doc], src.pdf.get()));
		src.kept = true;
		src.keptBy = id;
	}
	f.out = id;
	f.xobject = local;
	return local;
}

double pdistore::info(int handle, const std::string& key, const optlist& opts)
{
	page& pg = get_page(handle);
	if (key == "pagewidth" || key == "width")
		return pg.width;
	if (key == "pageheight" || key == "height")
		return pg.height;
	if (key == "rotate")
		return pg.rotate;
	// "<box>box/<corner>": the page's box where the placed page shows it:
	// cut to the imported box, then taken by the form matrix (upright, the
	// imported box's lower left corner at the origin).
	size_t slash = key.find('/');
	if (slash != std::string::npos && slash > 3 && key.compare(slash - 3, 3, "box") == 0) {
		auto name = std::find(kBoxNames.begin(), kBoxNames.end(), std::string_view(key).substr(0, slash - 3));
		static const std::vector<std::string_view> kCorners = { "llx", "lly", "urx", "ury" };
		auto corner = std::find(kCorners.begin(), kCorners.end(), std::string_view(key).substr(slash + 1));
		if (name != kBoxNames.end() && corner != kCorners.end()) {
			pdirect r = intersect(pg.boxes[name - kBoxNames.begin()], pg.box);
			if (!(r.width() > 0 && r.height() > 0))
				r = pg.box;
			double xs[2] = { r.llx, r.urx }, ys[2] = { r.lly, r.ury };
			for (int i = 0; i < 2; ++i)
				pg.form.apply(xs[i], ys[i]);
			// Opposite corners stay opposite under a right-angle turn.
			switch (corner - kCorners.begin()) {
			case 0:
				return std::min(xs[0], xs[1]);
			case 1:
				return std::min(ys[0], ys[1]);
			case 2:
				return std::max(xs[0], xs[1]);
			default:
				return std::max(ys[0], ys[1]);
			}
		}
	}
	if (key == "objectwidth" || key == "objectheight") {
		// The extent on the page of the fitted page, turned by rotate.
		placement pl = fit_page(pg.width, pg.height, opts).pl;
		double r = pl.rotate * 3.14159265358979323846 / 180;
		double cs = std::fabs(std::cos(r)), sn = std::fabs(std::sin(r));
		if (std::fmod(std::fabs(pl.rotate), 90.0) == 0) {
			cs = std::round(cs);
			sn = std::round(sn);
		}
		double w = std::fabs(pl.width()), h = std::fabs(pl.height());
		return key == "objectwidth" ? w * cs + h * sn : w * sn + h * cs;
	}
	fail(kErrParameter, "Unknown keyword '" + key + "' for PDF page information");
}

void pdistore::fit(canvas& cv, document& out, int handle, double x, double y, const optlist& opts)
{
	page& pg = get_page(handle);
	page_fit f = fit_page(pg.width, pg.height, opts);
	QPDFObjectHandle xo = import(pg, out);
	std::string name = "PDI" + std::to_string(xo.getObjectID());
	cv.use("XObject", name, xo);
	enter_placement(cv, f.pl, x, y);
	const matrix& o = f.orient;
	if (o.a != 1 || o.b != 0 || o.c != 0 || o.d != 1 || o.e != 0 || o.f != 0)
		cv.concat(o);
	cv.ops() += '/' + name + " Do\n";
	cv.restore();
}

}  // namespace pdfkit
