// Preview images through poppler: see previewimage.h.

#include "driver/previewimage.h"

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "base/cfile.h"
#include "base/cfile_net.h"
#include "base/corestate.h"
#include "base/fileversion.h"
#include "base/runlimits.h"
#include "base/safewrite.h"
#include "base/wordvalues.h"
#include "document/cdocument.h"
#include "driver/imgconv.h"
#include "driver/merge.h"
#include "sdk/calert.h"

namespace helpers {

std::string poppler_format_switch(const cstring& format)
{
	std::string f = format;
	for (char& ch : f)
		ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
	static constexpr word_row<const char*> kSwitches[] = {
		{"png", "-png"}, {"jpeg", "-jpeg"}, {"jpg", "-jpeg"}, {"tiff", "-tiff"}, {"tif", "-tiff"}};
	return word_value(f, kSwitches, "");
}

namespace {

long rasterise_preview(cdocument* doc, long pageNum, long numPages, const PMRect_& clipping, const cstring& outfile,
	const cstring& format, const PMReal& resolution, bool addAlpha)
{
	const std::string formatSwitch = poppler_format_switch(format);
	if (formatSwitch.empty())
		return make_image(doc, pageNum, numPages, clipping, outfile, format, resolution, addAlpha);
	std::string name = std::filesystem::path(static_cast<const std::string&>(outfile)).filename().string();
	name = name.substr(0, name.rfind('.'));
	const cstring pdf = cfile(cstring("$CACHE")).fullpath() + "/" + cstring(name) + ".pdf";
	std::remove(pdf.c_str());
	PMPoint firstPageSize(0, 0);
	if (const long err = create_partial_pdf(doc, pageNum, numPages, clipping, pdf, firstPageSize))
		return err;
	if (exec_pdf2image_script(pdf, firstPageSize, clipping, outfile, format, resolution, addAlpha))
		return 0;

	const double r = ToDouble(resolution);
	char dpi[64];
	std::snprintf(dpi, sizeof dpi, "%g", std::isfinite(r) && r > 0.0 && r < 1e6 ? r : 72.0);
	tool_run run;
	run.argv = {"pdftocairo", formatSwitch, "-singlefile", "-r", dpi};
	if (addAlpha && formatSwitch != "-jpeg")
		run.argv.push_back("-transp");
	run.argv.push_back(tool_safe_path(std::string(pdf)));
	run.argv.push_back("-");
	run.err = tool_run::kDiscard;
	safe_writer image;
	if (const int err = image.open(std::string(outfile)))
		return err;
	run.outFd = image.fd();
	const int status = run_conversion_tool(run, pdf);
	if (status != 0) {
		image.abort();
		return status;
	}
	return image.commit();
}

// The pages whose preview passed its time in this run, by the exported PDF
// they were taken from (its path and version) and the page range: a later
// preview of the same pages (the icons of a first page) is skipped at once.
std::set<std::string> stTimedOut;

// The key of a preview in stTimedOut; empty when the pages are exported anew
// for the preview (no PDF of the document to compare with).
std::string timed_out_key(const cdocument& doc, long pageNum, long numPages)
{
	struct stat st {};
	if (doc.fPreviewPDF.empty() || ::stat(doc.fPreviewPDF.c_str(), &st) != 0)
		return std::string();
	const file_version v = file_version::of(st);
	return std::string(doc.fPreviewPDF) + '\n' + std::to_string(v.inode) + ' ' + std::to_string(v.size) + ' ' +
		std::to_string(v.sec) + ' ' + std::to_string(v.nsec) + ' ' + std::to_string(pageNum) + ' ' +
		std::to_string(numPages);
}

}  // namespace

long make_preview_image(cdocument* doc, long pageNum, long numPages, const PMRect_& clipping, const cstring& outfile,
	const cstring& format, const PMReal& resolution, bool addAlpha)
{
	if (!doc)
		return -1;
	// A page whose drawing never ends (forms drawing each other) costs one
	// preview's time, not the conversions' whole time of the run.
	const long long seconds = limit_of(run_limit::preview_page_seconds);
	const cstring pages = numPages > 1 ? cstring(nullptr, "pages %ld-%ld", pageNum + 1, pageNum + numPages)
										: cstring(nullptr, "page %ld", pageNum + 1);
	const std::string key = timed_out_key(*doc, pageNum, numPages);
	if (!key.empty() && stTimedOut.count(key)) {
		wlog("# The preview '%s' of %s is skipped: an earlier preview of it was not drawn within %lld s (%s)\n",
			outfile.c_str(), pages.c_str(), seconds, limit_variable(run_limit::preview_page_seconds));
		return kPreviewTimedOut;
	}
	const conversion_cap cap(seconds);
	const long result = rasterise_preview(doc, pageNum, numPages, clipping, outfile, format, resolution, addAlpha);
	if (conversion_timed_out(static_cast<int>(result))) {
		CAlert::ErrorAlert(cstring(nullptr, "The preview of %s of '%s' was not drawn within %lld s (%s): skipped.",
			pages.c_str(), doc->fPath.c_str(), seconds, limit_variable(run_limit::preview_page_seconds)));
		if (!key.empty())
			stTimedOut.insert(key);
	}
	return result;
}

}  // namespace helpers
