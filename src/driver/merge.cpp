#include "driver/merge.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/regularfile.h"
#include "document/cdocument.h"
#include "document/pdfsetup.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "xmldb/cxmltree.h"

namespace helpers {

namespace {

// Result codes of the merge.
constexpr long kNoOutputPath = 1115;
constexpr long kCannotCreateOutputPath = -37;
constexpr long kInvalidSchedule = 1238;
constexpr long kCannotCreateOutput = 906;
constexpr long kSubFileNotFound = -43;
constexpr long kCannotOpenSubFile = 907;
constexpr long kPageNotFound = 1219;

long stTmpPDFCounter = 0;

// One number as the base library reads it: leading blanks, a sign, digits.
// 0 when no digit follows; *end is set after what was read.
long read_number(const char* text, const char** end)
{
	char* stop = nullptr;
	errno = 0;
	long n = std::strtol(text, &stop, 10);
	*end = stop;
	// A number too long to hold names no page either way.
	if (errno == ERANGE)
		n = n < 0 ? -1 : -2;
	return n;
}

// The boxes carried over: their begin-page option keys, which are also the
// names of their PDF_info_pdi_page keys.
const char* const kCarriedBoxes[] = { "bleedbox", "trimbox", "artbox" };

// The begin-page options that carry the source page's bleed, trim and art
// boxes onto an output page of the source page's size (boxes equal to the
// whole page are the defaults and are left out).
std::string carried_boxes(PDF* p, int page, double width, double height)
{
	std::string opts;
	for (const char* box : kCarriedBoxes) {
		double v[4];
		const char* corners[] = { "/llx", "/lly", "/urx", "/ury" };
		for (int i = 0; i < 4; ++i)
			v[i] = PDF_info_pdi_page(p, page, (std::string(box) + corners[i]).c_str(), "");
		const double whole[4] = { 0, 0, width, height };
		bool same = true;
		for (int i = 0; i < 4; ++i)
			same = same && std::fabs(v[i] - whole[i]) < 0.001;
		if (!same)
			opts += cstring(nullptr, "%s={%f %f %f %f} ", box, v[0], v[1], v[2], v[3]).c_str();
	}
	return opts;
}

// A run of the merge: what the failure messages name.
struct merge_run {
	cstring schedule;
	cstring output;    // full path
	cstring subfile;   // the part file being read
	long page = 0;     // the page not found
	std::string kitFunction;
};

void report(const merge_run& m, long code)
{
	CAlert::ErrorAlert(cstring(nullptr, "Cannot apply merge schedule '%s' :", m.schedule.c_str()));
	if (!m.kitFunction.empty()) {
		CAlert::ErrorAlert(cstring(nullptr, "PDF kit error in '%s' while reading '%s'", m.kitFunction.c_str(),
			m.subfile.c_str()));
		return;
	}
	switch (code) {
	case kCannotCreateOutput:
		CAlert::ErrorAlert(cstring(nullptr, "Cannot create output file '%s'.", m.output.c_str()));
		break;
	case kCannotOpenSubFile:
		CAlert::ErrorAlert(cstring(nullptr, "Cannot open sub file '%s'.", m.subfile.c_str()));
		break;
	case kPageNotFound:
		CAlert::ErrorAlert(
			cstring(nullptr, "Page %ld not found in subfile '%s'.", m.page, m.subfile.c_str()));
		break;
	case kInvalidSchedule:
		CAlert::ErrorAlert("Invalid xml.");
		break;
	case kSubFileNotFound:
		CAlert::ErrorAlert(cstring(nullptr, "Sub file not found '%s'.", m.subfile.c_str()));
		break;
	case kCannotCreateOutputPath:
		CAlert::ErrorAlert(cstring(nullptr, "Cannot create output path '%s'.", cfile(m.output).path().c_str()));
		break;
	default:
		break;
	}
}

// The kit's reason for a refused file or page goes to the log.
void log_kit_reason(PDF* p)
{
	clogfile::write("# Merge schedule : %s\n", PDF_get_errmsg(p));
}

// The parts of the schedule, in document order. false when the statement
// fails (no such file, not XML); a FIFO, device or folder is refused as a
// missing file, before anything opens it.
bool read_schedule(const cstring& schedule, std::vector<std::pair<cstring, cstring>>& parts)
{
	if (regular_file::check(std::string(cfile(schedule).fullpath().c_str())) != 0)
		return false;
	cxmltree t(cfile(schedule).fullpath(), cxml::kParserDefault);
	t.fQuiet = true;
	t.send("xmlget path, pages node parts.part");
	cstring path, pages;
	t >> path >> pages;
	if (!t.execute(false))
		return false;
	while (t.fetch())
		parts.emplace_back(path, pages);
	return true;
}

// Copies the four document-information texts of the run's PDF.
void copy_info(PDF* p, const cstring& self)
{
	const char* const keys[] = { "Title", "Author", "Subject", "Keywords" };
	cstring values[4];
	if (!self.empty()) {
		int doc = PDF_open_pdi_document(p, self.c_str(), 0, "");
		if (doc >= 0) {
			for (int i = 0; i < 4; ++i) {
				const std::string path = std::string("/Info/") + keys[i];
				// An absent entry stays empty (type 4: string).
				if (PDF_pcos_get_number(p, doc, ("type:" + path).c_str()) == 4)
					values[i] = PDF_pcos_get_string(p, doc, path.c_str());
			}
			PDF_close_pdi_document(p, doc);
		}
	}
	for (int i = 0; i < 4; ++i)
		PDF_set_info(p, keys[i], values[i].c_str());
}

// Places pages first to last of the open document doc, one output page each.
long merge_pages(PDF* p, int doc, long pageCount, const page_range& r, merge_run& m)
{
	for (long n = r.first; n <= r.last; ++n) {
		m.page = n;
		if (n < 1 || n > pageCount)
			return kPageNotFound;
		int page = PDF_open_pdi_page(p, doc, static_cast<int>(n), "");
		if (page < 0) {
			log_kit_reason(p);
			return kPageNotFound;
		}
		// The page as a viewer shows it: its size after /Rotate, and the
		// kit places it upright.
		const double width = PDF_info_pdi_page(p, page, "width", "");
		const double height = PDF_info_pdi_page(p, page, "height", "");
		PDF_begin_page_ext(p, width, height, carried_boxes(p, page, width, height).c_str());
		PDF_fit_pdi_page(p, page, 0, 0, "");
		PDF_end_page_ext(p, "");
		PDF_close_pdi_page(p, page);
	}
	return 0;
}

// The merge proper, on the kit object p, under its exception guard. Answers
// the result and, on success, the output's page count.
long merge_parts(PDF* p, const std::vector<std::pair<cstring, cstring>>& parts, const cstring& self,
	merge_run& m, long& written)
{
	PDF_set_option(p, "errorpolicy=return");
	PDF_set_option(p, "hypertextencoding=unicode hypertextformat=utf8");
	if (PDF_begin_document(p, m.output.c_str(), 0, "") == -1) {
		log_kit_reason(p);
		return kCannotCreateOutput;
	}
	PDF_set_info(p, "Creator", creator_text().c_str());
	copy_info(p, self);

	bool warned = false;
	for (const auto& part : parts) {
		cstring path = part.first == "SELF" ? self : part.first;
		if (path.empty()) {
			if (!warned)
				CAlert::WarningAlert("Merging schedule : Empty input file 'SELF' ignored.");
			warned = true;
			continue;
		}
		cfile file(path);
		m.subfile = file.fullpath();
		if (regular_file::check(std::string(m.subfile.c_str())) != 0)
			return kSubFileNotFound;
		int doc = PDF_open_pdi_document(p, m.subfile.c_str(), 0, "");
		if (doc < 0) {
			log_kit_reason(p);
			return kCannotOpenSubFile;
		}
		const long pageCount = static_cast<long>(PDF_pcos_get_number(p, doc, "length:pages"));
		long result = merge_pages(p, doc, pageCount, parse_page_range(part.second, pageCount), m);
		PDF_close_pdi_document(p, doc);
		if (result)
			return result;
	}
	m.subfile = m.output;
	PDF_end_document(p, "");

	int doc = PDF_open_pdi_document(p, m.output.c_str(), 0, "");
	if (doc < 0) {
		log_kit_reason(p);
		return kCannotCreateOutput;
	}
	written = static_cast<long>(PDF_pcos_get_number(p, doc, "length:pages"));
	PDF_close_pdi_document(p, doc);
	return 0;
}

}  // namespace

page_range parse_page_range(const cstring& pages, long pageCount)
{
	page_range r;
	const char* at = pages.c_str();
	r.first = read_number(at, &at);
	while (*at == ' ' || *at == '\t')
		++at;
	if (*at != '-') {
		r.last = r.first;
		return r;
	}
	long end = read_number(at + 1, &at);
	if (end == 0)
		r.last = pageCount;
	else
		r.last = end < r.first ? r.first : end;
	return r;
}

long do_merge(cstring& voutpath)
{
	if (!gArgs || gArgs->merge.empty())
		return 0;
	merge_run m;
	m.schedule = gArgs->merge;

	// SELF is the run's PDF itself: the merged file replaces it only after
	// every page has been read, so no copy of it is needed.
	const cstring self = voutpath.empty() ? cstring() : cfile(voutpath).fullpath();
	const cstring out = voutpath.empty() ? gArgs->outpath : voutpath;
	if (out.empty()) {
		CAlert::ErrorAlert(
			cstring(nullptr, "Cannot apply merge schedule '%s', no outpath given.", m.schedule.c_str()));
		CAlert::ErrorAlert("Use option -o to define output path.");
		return kNoOutputPath;
	}
	m.output = cfile(out).fullpath();
	voutpath = m.output;
	const cstring folder = cfile(m.output).path();
	if (!folder.empty() && cfile::make_path(folder) != 0) {
		report(m, kCannotCreateOutputPath);
		return kCannotCreateOutputPath;
	}

	std::vector<std::pair<cstring, cstring>> parts;
	if (!read_schedule(m.schedule, parts)) {
		report(m, kInvalidSchedule);
		return kInvalidSchedule;
	}

	PDF* p = pdf_new();
	if (!p) {
		m.kitFunction = "PDF_new";
		report(m, -1);
		return -1;
	}
	long result = 0;
	long written = 0;
	try {
		result = merge_parts(p, parts, self, m, written);
	} catch (const pdfkit::error& e) {
		result = e.errnum() != 0 ? e.errnum() : -1;
		m.kitFunction = *e.apiname() ? e.apiname() : "PDF kit";
		clogfile::write("# Merge schedule : %s\n", e.what());
	}
	// An output document not ended is discarded here with its temporary
	// file; the file at the output path stays as it was.
	PDF_delete(p);
	if (result) {
		report(m, result);
		return result;
	}
	CAlert::InformationAlert(cstring(nullptr, "'%s' with %ld pages successfully created.",
		cfile(m.output).name().c_str(), written));
	return 0;
}

long create_partial_pdf(cdocument* doc, long pageNum, long numPages, const PMRect_& clipping, const cstring& outfile,
	PMPoint& firstPageSize)
{
	if (!doc || outfile.empty() || pageNum < 0)
		return -1;
	cstring source = doc->fPreviewPDF;
	if (source.empty()) {
		++stTmpPDFCounter;
		// The process id keeps runs that share a cache folder apart.
		const cstring name(nullptr, "$CACHE/tmp_previews/%ld_%ld.pdf", static_cast<long>(::getpid()), stTmpPDFCounter);
		source = cfile(name).fullpath();
		// The document's own PDF stays the one it was last exported to.
		const cstring own = doc->fPDFPath;
		const ErrorCode err = doc->export_to_doc(source, cstring(), nullptr);
		doc->fPDFPath = own;
		if (err != 0)
			return err;
	}
	const cstring target = cfile(outfile).fullpath();

	long result = -1;
	PDF* p = pdf_new();
	if (p) {
		try {
			PDF_set_option(p, "errorpolicy=return");
			int src = PDF_open_pdi_document(p, source.c_str(), 0, "");
			const long pageCount = src < 0 ? 0 : static_cast<long>(PDF_pcos_get_number(p, src, "length:pages"));
			const cstring folder = cfile(target).path();
			if (pageNum < pageCount && (folder.empty() || cfile::make_path(folder) == 0) &&
				PDF_begin_document(p, target.c_str(), 0, "") != -1) {
				PDF_set_info(p, "Creator", creator_text().c_str());
				PDF_set_info(p, "Title", "");
				PDF_set_info(p, "Subject", "");
				result = 0;
				if (clipping == kZeroRect) {
					// The pages are opened first: the new page is as wide as
					// all of them and as high as the highest.
					std::vector<int> pages;
					double width = 0, height = 0;
					for (long i = 0; i < numPages && pageNum + i < pageCount; ++i) {
						int page = PDF_open_pdi_page(p, src, static_cast<int>(pageNum + i + 1), "");
						if (page < 0) {
							result = -1;
							break;
						}
						pages.push_back(page);
						width += PDF_info_pdi_page(p, page, "width", "");
						height = std::max(height, PDF_info_pdi_page(p, page, "height", ""));
					}
					if (result == 0 && !pages.empty()) {
						PDF_begin_page_ext(p, width, height, "");
						double x = 0;
						for (int page : pages) {
							PDF_fit_pdi_page(p, page, x, 0, "");
							x += PDF_info_pdi_page(p, page, "width", "");
						}
						PDF_end_page_ext(p, "");
					}
					for (int page : pages)
						PDF_close_pdi_page(p, page);
				} else {
					int page = PDF_open_pdi_page(p, src, static_cast<int>(pageNum + 1), "");
					if (page < 0) {
						result = -1;
					} else {
						const double H = PDF_info_pdi_page(p, page, "height", "");
						const double left = ToDouble(clipping.left), top = ToDouble(clipping.top);
						const double right = ToDouble(clipping.right), bottom = ToDouble(clipping.bottom);
						PDF_begin_page_ext(p, right - left, bottom - top, "");
						// The clipping rectangle fills the new page exactly.
						PDF_fit_pdi_page(p, page, -left, bottom - H, "");
						PDF_end_page_ext(p, "");
						PDF_close_pdi_page(p, page);
					}
				}
				// A failed page leaves the document unended: PDF_delete
				// discards it, and no file is written.
				if (result == 0)
					PDF_end_document(p, "");
			}
			if (result == 0) {
				int written = PDF_open_pdi_document(p, target.c_str(), 0, "");
				if (written >= 0) {
					firstPageSize = PMPoint(PDF_pcos_get_number(p, written, "pages[0]/width"),
						PDF_pcos_get_number(p, written, "pages[0]/height"));
					PDF_close_pdi_document(p, written);
				}
			}
		} catch (const pdfkit::error& e) {
			clogfile::write("# Partial PDF '%s' : %s\n", target.c_str(), e.what());
			result = -1;
		}
		PDF_delete(p);
	}
	return result;
}

}  // namespace helpers
