// The document's PDF export: output path, kit document, info entries,
// colour profiles, the two passes over the spreads, and the export options
// taken from the PDF preset.

#include <utility>
#include <vector>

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
#include "document/pdfrun.h"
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

// Takes a document through one export, from settling options and the output path to the closing
// reports. export_to_doc drives it: open_export prepares the run, the run writes and closes the
// spreads, and end_export follows whatever the result was. An HTML target is written completely
// inside open_export, so the run stays closed and the spread passes are skipped. The steps share
// state through document fields such as fPDFPath, the two ICC handles and the exporting flags,
// which are set at the start and put back at the end.
long gPage = 1;
long gPages = 0;

namespace {

// folder + "/" + the file name without its extension + ext.
cstring with_extension(const cstring& path, const char* ext)
{
	cfile f(path);
	const cstring folder = f.path();
	return cstring(folder + "/" + f.shortname() + ext);
}

}  // namespace

void cdocument::init_export_options(bool readPreset)
{
	// The defaults come first because both early returns below leave them standing, with no preset
	// asked for or none found.
	fIncludeBookmarks = true;
	fIncludeHyperlinks = true;
	fIncludeLayers = true;
	fIncludeProfiles = true;
	fIncludeInteractive = false;
	// -1 means no profile is loaded. Zero cannot serve for that, as attach_color_profiles takes
	// every handle from 0 up as valid.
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

void cdocument::set_export_states(bool on)
{
	// One walk serves both directions: export_started calls this with true and export_finished
	// with false, so a state added here is also put back.
	clist_iterator<cstyle> it(&fNumberingLists);
	for (cstyle* st = it.first(); st; st = it.next())
		st->set_exporting(on);
	index_notes(on);
	if (fTextVariables)
		fTextVariables->set_exporting(on);
}

void cdocument::export_started(const cstring&)
{
	// Problems recorded before the export (an unsupported export format
	// asked for by a script) stay and are reported with this export's.
	fMissingImages.clear();
	fShowEPSMessage = false;
	reset_skipped_content();
	set_export_states(true);
}

void cdocument::export_finished(const cstring&, ErrorCode)
{
	// The hook may be unset. It runs while the exporting states are still on.
	if (const auto done = text::get_hooks().translations_done)
		done();
	set_export_states(false);
	report_skipped_content(this);
	write_missing_images();
	write_export_errors();
	// The handles belong to the kit document of this export and must not carry over into the next
	// one.
	fIccHandleRGB = -1;
	fIccHandleCMYK = -1;
}

ErrorCode cdocument::export_(PDF* pdf, ExportState, bool)
{
	// Writes nothing itself; the result only tells whether a kit object was passed.
	return pdf ? 0 : -1;
}

ErrorCode cdocument::write(cstring& out, Format format)
{
	// Only the debug format produces text. For others the caller's string is emptied, so no old
	// content can pass for a result.
	if (format != kFormatDebug) {
		out = cstring();
		return -1;
	}
	out = cstring(nullptr, "Document '%s' (%d) : \n", fPath.c_str(), static_cast<int>(fUIDRef.fUID.uid));
	clist_iterator<cspread> it(&fSpreads);
	for (cspread* sp = it.first(); sp; sp = it.next()) {
		// The spreads get the same string that holds the heading, and the first error ends the
		// walk.
		const ErrorCode err = sp->write(out, format);
		if (err != 0)
			return err;
	}
	return 0;
}

ErrorCode cdocument::open_export(const cstring& path, pdf_run& run, LongintList* pages, long pageCount,
	export_place& place)
{
	// Comes before any return, so that the export_finished call in end_export has its matching
	// start.
	export_started(path);
	fPDFPath = cstring();
	// A null list stands for the whole document; end_export needs this to decide whether the PDF
	// can serve for previews.
	place.allPages = pages == nullptr;
	init_export_options(true);
	const bool toHTML = gArgs && gArgs->desttype == "html";

	// The output path: the given one, else the document's, else the
	// desktop's default, the last two with the extension of the target.
	cstring& outPath = place.outPath;
	outPath = path;
	if (outPath.empty()) {
		// A document at "/docs/a.indd" exported without a path goes to "/docs/a.pdf", or to
		// "/docs/a.html" after the HTML step below.
		outPath = fPath.empty() ? cstring("$DESKTOP/vomra_out.pdf") : fPath;
		outPath = with_extension(outPath, ".pdf");
	}
	// This also replaces the extension of a path the caller gave: "/x/out.pdf" becomes
	// "/x/out.html". A given path for a PDF is kept as it is.
	if (toHTML)
		outPath = with_extension(outPath, ".html");
	cfile out(outPath);
	const cstring fullPath = out.fullpath();
	const cstring folder = out.path();
	if (!folder.empty()) {
		const OSStatus_ err = cfile::make_path(folder);
		if (err != 0) {
			CAlert::ErrorAlert(cstring(nullptr, "Cannot create the output folder '%s' (error %d)", folder.c_str(),
				static_cast<int>(err)));
			return err;
		}
	}
	if (out.is_folder()) {
		CAlert::ErrorAlert(cstring(nullptr,
			"Cannot override existing folder '%s', use another output file (option -o)", fullPath.c_str()));
		return -1;
	}

	// Set only after the path checks have passed, so the FINISHED message in end_export appears
	// only where the started message did.
	place.started = true;
	CAlert::InformationAlert(cstring(nullptr, "\nExporting document '%s' started\n", outPath.c_str()));

	if (toHTML) {
		// The HTML file is written by the HTML layer, installed at
		// start-up; the kit, previews and metadata play no part.
		html_writer_function writer = html_writer();
		if (!writer) {
			CAlert::ErrorAlert(
				cstring(nullptr, "Cannot export '%s' as HTML: no HTML writer installed", fullPath.c_str()));
			return -1;
		}
		// Returns without opening the run, so a result of 0 alone does not mean there are spreads
		// to write; export_to_doc therefore asks is_open as well.
		const ErrorCode result = writer(*this, out, pages);
		if (result == 0)
			fPDFPath = fullPath;
		return result;
	}
	close_canvas();
	return run.open(fullPath, out.name(), pageCount);
}

void cdocument::end_export(const cstring& path, const export_place& place, ErrorCode result)
{
	// Metadata and previews follow a written PDF; they never change the
	// export's result.
	const int32 metadata = gArgs ? gArgs->metadata : 0;
	// open_export empties fPDFPath, so a path found here was set during this export and not by an
	// earlier one.
	if (gArgs && gArgs->desttype == "pdf" && !fPDFPath.empty() && metadata != 0) {
		if (const metadata_writer_function writer = metadata_writer()) {
			const cstring before = fPreviewPDF;
			// The writer reads the PDF's path from this field. After an export of selected pages
			// it gets an empty path, as such a PDF does not hold the whole document. The former
			// value is put back afterwards.
			fPreviewPDF = place.allPages ? fPDFPath : cstring();
			writer(*this, metadata);
			fPreviewPDF = before;
		} else
			CAlert::ErrorAlert(cstring(nullptr,
				"Cannot write metadata or previews (--metadata %d): no metadata writer installed",
				static_cast<int>(metadata)));
	}

	export_finished(path, result);
	if (place.started)
		CAlert::InformationAlert(cstring(nullptr, "Exporting document '%s' FINISHED\n", place.outPath.c_str()));
}

ErrorCode cdocument::export_to_doc(const cstring& path, const cstring& pdflog, LongintList* pages)
{
	pdf_run run(*this, pdflog);
	export_place place;
	ErrorCode result = open_export(path, run, pages, count_pages(), place);
	if (result == 0 && run.is_open()) {
		std::vector<cspread*> spreads;
		clist_iterator<cspread> it(&fSpreads);
		for (cspread* sp = it.first(); sp; sp = it.next())
			spreads.push_back(sp);
		// The outcome of write_spreads goes through close, which gives the final result. Closing
		// must come before end_export, whose metadata writer works from the finished file.
		result = run.close(run.write_spreads(spreads, pages));
	}
	end_export(path, place, result);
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
		// An empty name means that no profile is set for this colour space, which is no error.
		if (s.name->empty())
			continue;
		ccolorprofile* profile = ccolorprofiles::get_colorprofile(*s.name);
		const cstring profilePath = profile ? profile->fPath : cstring();
		if (!profile) {
			add_export_error(kMissingProperty, CAlert::kWarningAlert,
				cstring(nullptr, "Color profile not defined : '%s'.", s.name->c_str()));
			// A missing or unreadable profile is recorded as a warning and its handle stays as it
			// was; the other colour space still gets its turn.
			continue;
		}
		const int handle = PDF_load_iccprofile(pdf, profilePath.c_str(), 0, "usage=iccbased");
		if (handle < 0) {
			add_export_error(kMissingProperty, CAlert::kWarningAlert,
				cstring(nullptr, "Cannot read color profile '%s'.", s.name->c_str()));
			continue;
		}
		*s.handle = handle;
		// With handle 3 for RGB the option reads "iccprofilergb={3}".
		PDF_set_option(pdf, cstring(nullptr, "iccprofile%s={%d}", s.space, handle));
	}
}
