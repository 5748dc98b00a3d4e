// pdf_run: the steps of a document's PDF export (pdfrun.h).

#include "document/pdfrun.h"

#include <cerrno>
#include <optional>
#include <string>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/datetime.h"
#include "base/regularfile.h"
#include "base/typedlists.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/pdfsetup.h"
#include "items/chierarchy.h"
#include "items/itemlimits.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "styles/local_style.h"

namespace {

cstring now_text()
{
	return cstring(datetime(), static_cast<short>(ddmmyyyy_hhmmss));
}

// Options are numbers and plain words; a file name goes in braces, so a brace
// in it would end the option early. Such a name is left out.
bool safe_option_value(const cstring& value)
{
	return value.find_first_of("{}") == std::string::npos;
}

// Ends the export of a spread's own text frames outside a chain as soon as
// the spread is written: no later page draws them, so what their stories
// hold only while they are exported (flows, line and link records) goes
// spread by spread instead of with the whole document. Chained frames, whose
// story later frames go on with, and master items, which every page draws,
// end with the document. 0, or the first failing frame's result.
ErrorCode end_spread_texts(cspread* spread, PDF* pdf)
{
	clist_iterator<cpage> pages(&spread->fPages);
	for (cpage* page = pages.first(); page; page = pages.next()) {
		clist_iterator<chierarchy> it(&page->fChildren);
		for (chierarchy* item = it.first(); item; item = it.next()) {
			if (item->get_type() != chierarchy::kTypeText || item->fNext || item->fPrev)
				continue;
			cdocobject* parent = item->fParent;
			item->set_drawing_page(page);
			const ErrorCode err = item->export_(pdf, cdocobject::kExportDone, true);
			item->set_drawing_page(nullptr);
			item->fParent = parent;
			if (err != 0)
				return err;
		}
	}
	return 0;
}

}  // namespace

pdf_run::pdf_run(cdocument& doc, const cstring& pdflog) : fDoc(doc), fLog(pdflog) {}

pdf_run::~pdf_run()
{
	// An unfinished document is dropped with its temporary file.
	if (fPDF)
		PDF_delete(fPDF);
}

ErrorCode pdf_run::kit_failure(long errnum, const char* api, const char* what)
{
	ErrorCode result = static_cast<ErrorCode>(errnum);
	cstring message("PDFlib exception occurred : ");
	message << cstring(nullptr, "[%d]\n", static_cast<int>(errnum));
	message << cstring(nullptr, "# %s\n", api);
	message << cstring(nullptr, "# %s\n", what);
	message << cstring(nullptr, "# Removing invalid result '%s'\n", fFullPath.c_str());
	// Deleting the kit object discards the unfinished document and its
	// temporary file; the output path itself was never written.
	if (fPDF)
		PDF_delete(fPDF);
	fPDF = nullptr;
	CAlert::ErrorAlert(message);
	if (result == 0)
		result = -1;
	fFailed = result;
	return result;
}

ErrorCode pdf_run::open(const cstring& fullPath, const cstring& fileName, long pageCount)
{
	fFullPath = fullPath;
	// Writes kept for an earlier kit document answer for none of this one.
	fKeptWrites.reset();
	fPDF = helpers::pdf_new();
	if (!fPDF) {
		CAlert::ErrorAlert(cstring(nullptr, "'%s' : Couldn't create PDFlib object (out of memory)!", fileName.c_str()));
		return fFailed = -1;
	}
	try {
		PDF* pdf = fPDF;
		PDF_set_option(pdf, "errorpolicy=return");
		if (!fLog.empty()) {
			const cstring logPath = cfile(fLog).fullpath();
			// A FIFO, device or folder is refused (a FIFO would block the
			// export until a reader came); a missing file is made.
			const int kind = regular_file::check(std::string(logPath.c_str()));
			if (kind == EISDIR || kind == EINVAL)
				CAlert::WarningAlert(cstring(nullptr, "Cannot write the PDF log '%s': %s. No PDF log is written.",
					logPath.c_str(), regular_file::reason(kind).c_str()));
			else if (safe_option_value(logPath))
				PDF_set_option(pdf, cstring(nullptr, "logging {filename {%s} remove flush }", logPath.c_str()));
		}
		fStart = time(nullptr);
		clogfile::write("# %s : ", now_text().c_str());
		clogfile::write("Begin exporting document '%s'\n", fullPath.c_str());
		gPage = 1;
		gPages = pageCount;
		document_limits_reset();

		if (PDF_begin_document(pdf, fullPath.c_str(), 0, "objectstreams=none  optimize=true") == -1) {
			CAlert::ErrorAlert(cstring(nullptr, "'%s' : Error while opening PDF out file - %s", fileName.c_str(),
				PDF_get_errmsg(pdf)));
			PDF_delete(pdf);
			fPDF = nullptr;
			return fFailed = -1;
		}
		cstring title = fDoc.fMeta_title;
		if (title.empty() && !fDoc.fIDPath.empty())
			title = cfile(fDoc.fIDPath).name();
		if (title.empty())
			title = fileName;
		PDF_set_option(pdf, "hypertextencoding=unicode hypertextformat=utf8");
		PDF_set_info(pdf, "Creator", helpers::creator_text());
		PDF_set_info(pdf, "Title", title);
		PDF_set_info(pdf, "Author", fDoc.fMeta_author);
		PDF_set_info(pdf, "Subject", fDoc.fMeta_descr);
		PDF_set_info(pdf, "Keywords", fDoc.fMeta_keys);
		const int compression = gArgs ? static_cast<int>(gArgs->compression) : 9;
		PDF_set_option(pdf, cstring(nullptr, "topdown=true compress=%d filenamehandling=unicode",
			compression < 0 ? 0 : (compression > 9 ? 9 : compression)));
		if (gArgs && gArgs->applyColorProfiles)
			fDoc.attach_color_profiles(pdf);
	} catch (const pdfkit::error& e) {
		return kit_failure(e.errnum(), e.apiname(), e.what());
	}
	return 0;
}

ErrorCode pdf_run::write_spreads(const std::vector<cspread*>& spreads, LongintList* pages)
{
	if (!fPDF)
		return fFailed != 0 ? fFailed : -1;
	try {
		// The pages sort their items in turn; the text option lists of
		// equal states are written once (unless the kit logs its calls:
		// each writing makes its own then).
		const z_order_run zorder;
		std::optional<export_options> textOptions;
		if (fLog.empty()) {
			if (!fKeptWrites)
				fKeptWrites = std::make_unique<kept_writes>();
			textOptions.emplace(&fDoc, fPDF, fKeptWrites.get());
		}
		for (cspread* sp : spreads) {
			ErrorCode result = sp->export_(fPDF, cdocobject::kExport, true, pages);
			if (result == 0)
				result = end_spread_texts(sp, fPDF);
			if (result != 0)
				return result;
		}
	} catch (const pdfkit::error& e) {
		return kit_failure(e.errnum(), e.apiname(), e.what());
	}
	return 0;
}

ErrorCode pdf_run::close(ErrorCode result)
{
	if (!fPDF)
		return fFailed != 0 ? fFailed : (result != 0 ? result : -1);
	try {
		const z_order_run zorder;
		std::optional<export_options> textOptions;
		if (fLog.empty())
			textOptions.emplace(&fDoc, fPDF);
		ErrorCode done = 0;
		clist_iterator<cspread> it(&fDoc.fSpreads);
		for (cspread* sp = it.first(); sp; sp = it.next()) {
			done = sp->export_(fPDF, cdocobject::kExportDone, true, nullptr);
			if (done != 0)
				break;
		}
		if (result == 0)
			result = done;
		if (result == 0) {
			PDF_end_document(fPDF, "");
			clogfile::write("# %s : ", now_text().c_str());
			clogfile::write("Export done in %d seconds\n", static_cast<int>(time(nullptr) - fStart));
			fDoc.fPDFPath = fFullPath;
		} else {
			// A failed export is not written: the kit drops the
			// unfinished document with its temporary file, so no
			// partial PDF appears and an older file stays as it was.
			clogfile::write("# %s : ", now_text().c_str());
			clogfile::write("Export of '%s' failed (%d), no file written\n", fFullPath.c_str(),
				static_cast<int>(result));
		}
		PDF_delete(fPDF);
		fPDF = nullptr;
	} catch (const pdfkit::error& e) {
		return kit_failure(e.errnum(), e.apiname(), e.what());
	}
	return result;
}
