// The document's PDF export: output path, kit document, info entries,
// colour profiles, the two passes over the spreads, and the export options
// taken from the PDF preset.

#include <cerrno>
#include <ctime>
#include <optional>
#include <utility>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/datetime.h"
#include "base/regularfile.h"
#include "base/typedlists.h"
#include "document/ccolorprofiles.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "items/chierarchy.h"
#include "document/pdfsetup.h"
#include "items/itemlimits.h"
#include "items/skippedcontent.h"
#include "text/ctextmodel.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "styles/local_style.h"
#include "text/ctextvariable.h"
#include "text/scratchcanvas.h"
#include "text/texthooks.h"

long gPage = 1;
long gPages = 0;

namespace {

cstring now_text()
{
	return cstring(datetime(), static_cast<short>(ddmmyyyy_hhmmss));
}

// folder + "/" + the file name without its extension + ext.
cstring with_extension(const cstring& path, const char* ext)
{
	cfile f(path);
	const cstring folder = f.path();
	return cstring(folder + "/" + f.shortname() + ext);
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

void cdocument::init_export_options(bool readPreset)
{
	fIncludeBookmarks = true;
	fIncludeHyperlinks = true;
	fIncludeLayers = true;
	fIncludeProfiles = true;
	fIncludeInteractive = false;
	fIccHandleRGB = -1;
	fIccHandleCMYK = -1;
	fColorProfile = cstring();
	fConvertColors = 0;
	fUntaggedCMYKHandling = 0;
	fUntaggedRGBHandling = 0;
	if (!readPreset || !gArgs)
		return;
	const cstring prefs = helpers::get_pdf_prefs(gArgs->pdfsettings);
	if (prefs.empty())
		return;
	// Each key with the setting it fills (of the kind the key reads as).
	const std::pair<const char*, void*> kPrefs[] = {{"/IncludeBookmarks", &fIncludeBookmarks},
		{"/IncludeHyperlinks", &fIncludeHyperlinks}, {"/IncludeInteractive", &fIncludeInteractive},
		{"/IncludeLayers", &fIncludeLayers}, {"/IncludeProfiles", &fIncludeProfiles},
		{"/DestinationProfileName", &fColorProfile}, {"/ConvertColors", &fConvertColors},
		{"/UntaggedCMYKHandling", &fUntaggedCMYKHandling}, {"/UntaggedRGBHandling", &fUntaggedRGBHandling}};
	for (const auto& [key, setting] : kPrefs)
		helpers::get_pdf_pref(prefs, key, setting);
}

void cdocument::export_started(const cstring&)
{
	// Problems recorded before the export (an unsupported export format
	// asked for by a script) stay and are reported with this export's.
	fMissingImages.clear();
	fShowEPSMessage = false;
	reset_skipped_content();
	clist_iterator<cstyle> it(&fNumberingLists);
	for (cstyle* st = it.first(); st; st = it.next())
		st->set_exporting(true);
	index_notes(true);
	if (fTextVariables)
		fTextVariables->set_exporting(true);
}

void cdocument::export_finished(const cstring&, ErrorCode)
{
	index_notes(false);
	if (const auto done = text::get_hooks().translations_done)
		done();
	if (fTextVariables)
		fTextVariables->set_exporting(false);
	clist_iterator<cstyle> it(&fNumberingLists);
	for (cstyle* st = it.first(); st; st = it.next())
		st->set_exporting(false);
	report_skipped_content(this);
	write_missing_images();
	write_export_errors();
	fIccHandleRGB = -1;
	fIccHandleCMYK = -1;
}

ErrorCode cdocument::export_(PDF* pdf, ExportState, bool)
{
	return pdf ? 0 : -1;
}

ErrorCode cdocument::write(cstring& out, Format format)
{
	if (format != kFormatDebug) {
		out = cstring();
		return -1;
	}
	out = cstring(nullptr, "Document '%s' (%d) : \n", fPath.c_str(), static_cast<int>(fUIDRef.fUID.uid));
	clist_iterator<cspread> it(&fSpreads);
	for (cspread* sp = it.first(); sp; sp = it.next()) {
		const ErrorCode err = sp->write(out, format);
		if (err != 0)
			return err;
	}
	return 0;
}

ErrorCode cdocument::export_to_doc(const cstring& path, const cstring& pdflog, LongintList* pages)
{
	export_started(path);
	fPDFPath = cstring();
	init_export_options(true);

	ErrorCode result = 0;
	bool started = false;
	cstring outPath;
	const bool toHTML = gArgs && gArgs->desttype == "html";
	const int32 metadata = gArgs ? gArgs->metadata : 0;

	do {
		// The output path: the given one, else the document's, else the
		// desktop's default, the last two with the extension of the target.
		outPath = path;
		if (outPath.empty()) {
			outPath = fPath.empty() ? cstring("$DESKTOP/vomra_out.pdf") : fPath;
			outPath = with_extension(outPath, ".pdf");
		}
		if (toHTML)
			outPath = with_extension(outPath, ".html");
		cfile out(outPath);
		const cstring fullPath = out.fullpath();
		const cstring folder = out.path();
		if (!folder.empty()) {
			const OSStatus_ err = cfile::make_path(folder);
			if (err != 0) {
				CAlert::ErrorAlert(cstring(nullptr, "Cannot create the output folder '%s' (error %d)",
					folder.c_str(), static_cast<int>(err)));
				result = err;
				break;
			}
		}
		if (out.is_folder()) {
			CAlert::ErrorAlert(cstring(nullptr,
				"Cannot override existing folder '%s', use another output file (option -o)", fullPath.c_str()));
			result = -1;
			break;
		}

		started = true;
		CAlert::InformationAlert(cstring(nullptr, "\nExporting document '%s' started\n", outPath.c_str()));

		if (toHTML) {
			// The HTML file is written by the HTML layer, installed at
			// start-up; the kit, previews and metadata play no part.
			html_writer_function writer = html_writer();
			if (!writer) {
				CAlert::ErrorAlert(cstring(nullptr, "Cannot export '%s' as HTML: no HTML writer installed",
					fullPath.c_str()));
				result = -1;
				break;
			}
			result = writer(*this, out, pages);
			if (result == 0)
				fPDFPath = fullPath;
			break;
		}

		const cstring fileName = out.name();
		close_canvas();
		PDF* pdf = helpers::pdf_new();
		if (!pdf) {
			CAlert::ErrorAlert(
				cstring(nullptr, "'%s' : Couldn't create PDFlib object (out of memory)!", fileName.c_str()));
			result = -1;
			break;
		}
		try {
			PDF_set_option(pdf, "errorpolicy=return");
			if (!pdflog.empty()) {
				const cstring logPath = cfile(pdflog).fullpath();
				// A FIFO, device or folder is refused (a FIFO would block the
				// export until a reader came); a missing file is made.
				const int kind = regular_file::check(std::string(logPath.c_str()));
				if (kind == EISDIR || kind == EINVAL)
					CAlert::WarningAlert(cstring(nullptr, "Cannot write the PDF log '%s': %s. No PDF log is written.",
						logPath.c_str(), regular_file::reason(kind).c_str()));
				else if (safe_option_value(logPath))
					PDF_set_option(pdf, cstring(nullptr, "logging {filename {%s} remove flush }", logPath.c_str()));
			}
			const time_t start = time(nullptr);
			clogfile::write("# %s : ", now_text().c_str());
			clogfile::write("Begin exporting document '%s'\n", fullPath.c_str());
			gPage = 1;
			gPages = count_pages();
			document_limits_reset();

			if (PDF_begin_document(pdf, fullPath.c_str(), 0, "objectstreams=none  optimize=true") == -1) {
				CAlert::ErrorAlert(cstring(nullptr, "'%s' : Error while opening PDF out file - %s", fileName.c_str(),
					PDF_get_errmsg(pdf)));
				result = -1;
				PDF_delete(pdf);
				break;
			}
			cstring title = fMeta_title;
			if (title.empty() && !fIDPath.empty())
				title = cfile(fIDPath).name();
			if (title.empty())
				title = fileName;
			PDF_set_option(pdf, "hypertextencoding=unicode hypertextformat=utf8");
			PDF_set_info(pdf, "Creator", helpers::creator_text());
			PDF_set_info(pdf, "Title", title);
			PDF_set_info(pdf, "Author", fMeta_author);
			PDF_set_info(pdf, "Subject", fMeta_descr);
			PDF_set_info(pdf, "Keywords", fMeta_keys);
			const int compression = gArgs ? static_cast<int>(gArgs->compression) : 9;
			PDF_set_option(pdf, cstring(nullptr, "topdown=true compress=%d filenamehandling=unicode",
				compression < 0 ? 0 : (compression > 9 ? 9 : compression)));
			if (gArgs && gArgs->applyColorProfiles)
				attach_color_profiles(pdf);

			// The pages sort their items in turn; the text option lists of
			// equal states are written once (unless the kit logs its calls:
			// each writing makes its own then).
			const z_order_run zorder;
			std::optional<export_options> textOptions;
			if (pdflog.empty())
				textOptions.emplace(this, pdf);
			clist_iterator<cspread> it(&fSpreads);
			for (cspread* sp = it.first(); sp; sp = it.next()) {
				result = sp->export_(pdf, kExport, true, pages);
				if (result == 0)
					result = end_spread_texts(sp, pdf);
				if (result != 0)
					break;
			}
			ErrorCode done = 0;
			for (cspread* sp = it.first(); sp; sp = it.next()) {
				done = sp->export_(pdf, kExportDone, true, nullptr);
				if (done != 0)
					break;
			}
			if (result == 0)
				result = done;
			if (result == 0) {
				PDF_end_document(pdf, "");
				clogfile::write("# %s : ", now_text().c_str());
				clogfile::write("Export done in %d seconds\n", static_cast<int>(time(nullptr) - start));
				fPDFPath = fullPath;
			} else {
				// A failed export is not written: the kit drops the
				// unfinished document with its temporary file, so no
				// partial PDF appears and an older file stays as it was.
				clogfile::write("# %s : ", now_text().c_str());
				clogfile::write("Export of '%s' failed (%d), no file written\n", fullPath.c_str(),
					static_cast<int>(result));
			}
			PDF_delete(pdf);
		} catch (const pdfkit::error& e) {
			result = e.errnum();
			cstring message("PDFlib exception occurred : ");
			message << cstring(nullptr, "[%d]\n", static_cast<int>(e.errnum()));
			message << cstring(nullptr, "# %s\n", e.apiname());
			message << cstring(nullptr, "# %s\n", e.what());
			message << cstring(nullptr, "# Removing invalid result '%s'\n", fullPath.c_str());
			// Deleting the kit object discards the unfinished document and
			// its temporary file; the output path itself was never written.
			PDF_delete(pdf);
			CAlert::ErrorAlert(message);
			if (result == 0)
				result = -1;
		}
	} while (false);

	// Metadata and previews follow a written PDF; they never change the
	// export's result.
	if (!toHTML && gArgs && gArgs->desttype == "pdf" && !fPDFPath.empty() && metadata != 0) {
		if (const metadata_writer_function writer = metadata_writer())
			writer(*this, metadata);
		else
			CAlert::ErrorAlert(cstring(nullptr,
				"Cannot write metadata or previews (--metadata %d): no metadata writer installed",
				static_cast<int>(metadata)));
	}

	export_finished(path, result);
	if (started)
		CAlert::InformationAlert(cstring(nullptr, "Exporting document '%s' FINISHED\n", outPath.c_str()));
	return result;
}

void cdocument::attach_color_profiles(PDF* pdf)
{
	struct slot {
		const cstring* name;
		int* handle;
		const char* space;
	} slots[] = { { &fRGB_colorprofile, &fIccHandleRGB, "rgb" }, { &fCMYK_colorprofile, &fIccHandleCMYK, "cmyk" } };
	for (const slot& s : slots) {
		if (s.name->empty())
			continue;
		ccolorprofile* profile = ccolorprofiles::get_colorprofile(*s.name);
		const cstring profilePath = profile ? profile->fPath : cstring();
		if (!profile) {
			add_export_error(kMissingProperty, CAlert::kWarningAlert,
				cstring(nullptr, "Color profile not defined : '%s'.", s.name->c_str()));
			continue;
		}
		const int handle = PDF_load_iccprofile(pdf, profilePath.c_str(), 0, "usage=iccbased");
		if (handle < 0) {
			add_export_error(kMissingProperty, CAlert::kWarningAlert,
				cstring(nullptr, "Cannot read color profile '%s'.", s.name->c_str()));
			continue;
		}
		*s.handle = handle;
		PDF_set_option(pdf, cstring(nullptr, "iccprofile%s={%d}", s.space, handle));
	}
}
