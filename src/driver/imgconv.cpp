#include "driver/imgconv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "base/cfile.h"
#include "base/cfile_net.h"
#include "base/corestate.h"
#include "base/filebytes.h"
#include "base/regularfile.h"
#include "base/runlimits.h"
#include "driver/merge.h"
#include "driver/ps2pdf.h"
#include "script/interpreter/alloctypes.h"
#include "script/host/execscript.h"
#include "script/interpreter/scriptspace.h"
#include "script/runtime/files.h"
#include "script/runtime/stringlists.h"

namespace {

// The run number the converter scripts see as gRun.
constexpr int kConverterRun = -2;

// One script converter: its file in the imgconv folder, the text read on
// first use, and whether the script asked to be left alone.
struct converter {
	explicit converter(const char* f) : file(f) {}
	const char* file;
	cstring text;
	bool inited = false;
	bool ignore = false;
};

converter gPS2PDF{"ps2pdf.cpp"};
converter gPdf2Image{"pdf2image.cpp"};
converter gGetExifData{"read_exif.cpp"};
cstring stFolder;

cstring script_folder() { return stFolder.empty() ? corestate::get_apppath(1, cstring()) + "/imgconv" : stFolder; }

// A path or text as the body of a script string literal that reads back
// byte for byte.
std::string literal(const cstring& v) { return script::literal_escape(v); }

std::string number(const char* format, double v)
{
	char buf[400];  // room for any double in fixed notation
	std::snprintf(buf, sizeof buf, format, v);
	return buf;
}

std::string handle_text(int64_t h) { return std::to_string(static_cast<long long>(h)); }

// The caller's result integer as the scripts reach it: an 8-byte entry of
// the script space (kept by the process, not by the run) holding 1.
class result_slot {
public:
	result_slot() : fHandle(script::process_space().pin(sizeof(int64_t))) { store(1); }
	~result_slot() { script::process_space().release(fHandle); }
	result_slot(const result_slot&) = delete;
	result_slot& operator=(const result_slot&) = delete;
	int64_t handle() const { return fHandle; }
	int64_t value() const
	{
		int64_t v = 1;
		if (unsigned char* p = script::process_space().resolve(fHandle, sizeof v))
			std::memcpy(&v, p, sizeof v);
		return v;
	}

private:
	void store(int64_t v)
	{
		if (unsigned char* p = script::process_space().resolve(fHandle, sizeof v))
			std::memcpy(p, &v, sizeof v);
	}
	int64_t fHandle;
};

// A list of the caller as the scripts reach it: tracked by the process
// (never freed by the space) for the time of one run; 0 for none.
class list_handle {
public:
	explicit list_handle(StringListCl* list) : fList(list)
	{
		if (!fList)
			return;
		script::scriptspace& space = script::process_space();
		const uint32_t saved = space.set_owner(script::scriptspace::kProcess);
		fHandle = space.track(script::kCLStringList, fList, [](void*) {});
		space.set_owner(saved);
	}
	~list_handle()
	{
		if (fList)
			script::process_space().end_object(script::kCLStringList, fList);
	}
	list_handle(const list_handle&) = delete;
	list_handle& operator=(const list_handle&) = delete;
	int64_t handle() const { return fHandle; }

private:
	StringListCl* fList;
	int64_t fHandle = 0;
};

// Runs the script of c behind preamble; true when it did the job (the run
// succeeded and *gResult is 0). A negative answer switches the script off
// for the rest of the run; a failed run leaves it on.
bool run_converter(converter& c, const std::string& preamble, const result_slot& result)
{
	const std::string text = preamble + "\n" + std::string(c.text);
	const bool ok = script::exec_script_frame(text, kConverterRun, std::string(), 0);
	if (!ok)
		return false;
	const int64_t answer = result.value();
	if (answer < 0)
		c.ignore = true;
	return answer == 0;
}

// The script text of c, read on its first use; false when there is none to
// run (switched off, missing, empty).
bool script_ready(converter& c)
{
	if (c.ignore)
		return false;
	if (!c.inited) {
		helpers::read_file(script_folder() + "/" + c.file, c.text);
		c.inited = true;
	}
	return !c.text.empty();
}

// The path made absolute against the current folder, and otherwise as it is
// (no path macros: a dollar sign in a file name stays).
std::string absolute_path(const cstring& path)
{
	std::error_code ec;
	const std::filesystem::path p = std::filesystem::absolute(static_cast<const std::string&>(path), ec);
	return ec ? std::string(path) : p.string();
}

// convert's name of a format: jpg and jpeg are JPEG, tif is TIFF, any other
// name is taken as it is; upper case.
std::string convert_format(const cstring& format)
{
	std::string f = format;
	std::string lower = f;
	for (char& ch : lower)
		ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
	if (lower == "jpg" || lower == "jpeg")
		f = "jpeg";
	else if (lower == "tif")
		f = "tiff";
	for (char& ch : f)
		ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
	return f;
}

// Seconds the external conversions of this run have taken so far.
double stConversionSeconds = 0;
// The cap of conversion_cap; 0 for none.
long long stConversionCap = 0;

}  // namespace

namespace helpers {

int run_conversion_tool(tool_run run, const cstring& what)
{
	// Each conversion has its own time, and all of one run share one total.
	const double left = static_cast<double>(limit_of(run_limit::run_conversion_seconds)) - stConversionSeconds;
	if (left < 1) {
		wlog("# Cannot convert '%s': the conversions of this run have used their %lld s (%s)\n", what.c_str(),
			static_cast<long long>(limit_of(run_limit::run_conversion_seconds)),
			limit_variable(run_limit::run_conversion_seconds));
		return -1;
	}
	long long seconds =
		std::min(static_cast<long long>(limit_of(run_limit::conversion_seconds)), static_cast<long long>(left));
	if (stConversionCap > 0)
		seconds = std::min(seconds, stConversionCap);
	// timeout(1) ends the conversion after the time limit (and kills it when
	// it does not stop), with the tools it started (its process group).
	run.argv.insert(run.argv.begin(), {"timeout", "-k", "5", std::to_string(seconds)});
	const auto started = std::chrono::steady_clock::now();
	const int status = run_tool(run);
	stConversionSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
	// timeout's status 124: the time ran out (137 after the kill).
	if (conversion_timed_out(status))
		wlog("# Cannot convert '%s': no result within %lld s (%s, %s)\n", what.c_str(), seconds,
			limit_variable(run_limit::conversion_seconds), limit_variable(run_limit::run_conversion_seconds));
	return status;
}

bool conversion_timed_out(int status) { return status > 0 && (status / 256 == 124 || status / 256 == 137); }

conversion_cap::conversion_cap(long long seconds) : fBefore(stConversionCap)
{
	if (seconds > 0 && (stConversionCap == 0 || seconds < stConversionCap))
		stConversionCap = seconds;
}

conversion_cap::~conversion_cap() { stConversionCap = fBefore; }

}  // namespace helpers

namespace {

// Renders pdf into outfile with convert (pdf2image's fall-back); the tool's
// status. The paths go to the tool as absolute paths, so that no part of
// them can be read as a format prefix or an option.
long run_convert(const cstring& pdf, const cstring& outfile, const cstring& format, const PMReal& resolution)
{
	// The nearest whole number (integer part of resolution + 0.5); a value
	// that has none counts as 0.
	const double r = ToDouble(resolution);
	const long density = std::isfinite(r) && std::fabs(r) < 1e9 ? static_cast<long>(r + 0.5) : 0;
	tool_run run;
	run.argv = {"convert", "-density", std::to_string(density), "-format",
		convert_format(format), absolute_path(pdf), absolute_path(outfile)};
	run.out = tool_run::kDiscard;
	std::printf("Make image (%s)\n", tool_command_line(run.argv).c_str());
	std::fflush(stdout);
	return helpers::run_conversion_tool(run, pdf);
}

// pdf2image's script first, then convert.
long pdf_to_image(const cstring& pdf, const PMPoint& pageSize, const PMRect_& clipping, const cstring& outfile,
	const cstring& format, const PMReal& resolution, bool addAlpha)
{
	if (helpers::exec_pdf2image_script(pdf, pageSize, clipping, outfile, format, resolution, addAlpha))
		return 0;
	return run_convert(pdf, outfile, format, resolution);
}

// The PostScript files whose conversion failed in this run, by
// conversion_key, with the status of the failure.
std::map<std::string, int32> stFailedConversions;

// A file by its content (its MD5 digest and size), so that copies of one
// failing file under other names fail at once too; empty when it cannot be
// read.
std::string conversion_key(const cstring& path)
{
	struct stat st {};
	const std::string abs = absolute_path(path);
	if (::stat(abs.c_str(), &st) != 0)
		return std::string();
	const std::string digest = script::file_md5(cstring(abs));
	return digest.empty() ? std::string() : digest + '\n' + std::to_string(static_cast<long long>(st.st_size));
}

// A new empty folder (mode 0700) below the cache folder for one run of a
// tool; empty when none can be made.
std::string private_folder()
{
	const std::string cache = cfile(cstring("$CACHE")).fullpath();
	cfile::make_path(cstring(cache));
	std::string name = cache + "/.tooltmp_XXXXXX";
	if (!::mkdtemp(name.data()))
		return std::string();
	return name;
}

}  // namespace

namespace helpers {

long read_file(const cstring& path, cstring& content)
{
	content.clear();
	std::error_code ec;
	const std::filesystem::path p(static_cast<const std::string&>(path));
	if (path.empty() || !std::filesystem::is_regular_file(p, ec))
		return -1;
	std::string text;
	if (!read_file_bytes(p.string(), text))
		return -1;
	if (text.empty())
		return -1;
	content = cstring(text.substr(0, text.find('\0')));
	return 0;
}

bool exec_ps2pdf_script(const cstring& pspath, const cstring& pdfpath)
{
	if (!script_ready(gPS2PDF))
		return false;
	result_slot result;
	std::string pre;
	pre += "char\tgInfile[]\t= \"" + literal(pspath) + "\";\n";
	pre += "char\tgOutfile[]\t= \"" + literal(pdfpath) + "\";\n";
	pre += "int*\tgResult\t\t=" + handle_text(result.handle()) + ";\n";
	return run_converter(gPS2PDF, pre, result);
}

int32 ps2pdf(const cstring& src, const cstring& target)
{
	if (const int e = regular_file::check(absolute_path(src))) {
		wlog("# Cannot convert '%s' to PDF: %s\n", src.c_str(), regular_file::reason(e).c_str());
		return -1;
	}
	const std::string key = conversion_key(src);
	if (const auto failed = stFailedConversions.find(key); failed != stFailedConversions.end()) {
		wlog("# Cannot convert '%s' to PDF: a file of the same content failed before in this run\n", src.c_str());
		return failed->second;
	}
	if (exec_ps2pdf_script(src, target))
		return 0;
	const std::string temp = target + cstring(nullptr, ".%d.tmp", static_cast<int>(::getpid()));
	int status = -1;
	// Ghostscript may read and write its temporary folder even with
	// -dSAFER: it gets a new, empty one of its own, removed afterwards, so
	// that the PostScript cannot reach other files there.
	const std::string gsTemp = private_folder();
	if (!gsTemp.empty()) {
		tool_run run;
		run.argv = {"ps2pdfwr", "-dPDFSETTINGS=/prepress", "-dEPSCrop", absolute_path(src), temp};
		run.env = {"TMPDIR=" + gsTemp, "TEMP=" + gsTemp, "TMP=" + gsTemp};
		run.out = tool_run::kDiscard;
		run.err = tool_run::kDiscard;
		status = run_conversion_tool(run, src);
		std::error_code ec;
		std::filesystem::remove_all(gsTemp, ec);
	}
	if (status == 0 && std::rename(temp.c_str(), target.c_str()) != 0)
		status = -1;
	if (status != 0) {
		std::remove(temp.c_str());
		wlog("# Cannot convert '%s' to PDF (ps2pdfwr status %d)\n", src.c_str(), status < 0 ? -1 : status / 256);
		// Tried once a run: a file that fails (or runs out of time) is not
		// converted again while it stays the same.
		if (!key.empty())
			stFailedConversions.emplace(key, status);
		return status;
	}
	return 0;
}

bool exec_pdf2image_script(const cstring& infile, const PMPoint& pageSize, const PMRect_& clipping,
	const cstring& outfile, const cstring& format, const PMReal& resolution, bool addAlpha)
{
	if (!script_ready(gPdf2Image))
		return false;
	result_slot result;
	std::string pre;
	pre += "char\tgInfile[]\t\t= \"" + literal(infile) + "\";\n";
	pre += "char\tgOutfile[]\t\t= \"" + literal(outfile) + "\";\n";
	pre += "char\tgFormat[]\t\t= \"" + literal(format) + "\";\n";
	pre += "float\tgResolution\t\t=" + number("%f", ToDouble(resolution)) + ";\n";
	pre += std::string("int\tgAddAlpha\t\t=") + (addAlpha ? "1" : "0") + ";\n";
	pre += "float\tgClipLeft\t\t=" + number("%f", ToDouble(clipping.Left())) + ";\n";
	pre += "float\tgClipTop\t\t=" + number("%f", ToDouble(clipping.Top())) + ";\n";
	pre += "float\tgClipRight\t\t=" + number("%f", ToDouble(clipping.Right())) + ";\n";
	pre += "float\tgClipBottom\t\t=" + number("%f", ToDouble(clipping.Bottom())) + ";\n";
	pre += "float\tgPageWidth\t\t=" + number("%f", ToDouble(pageSize.X())) + ";\n";
	pre += "float\tgPageHeight\t\t=" + number("%f", ToDouble(pageSize.Y())) + ";\n";
	pre += "int*\tgResult\t\t\t=" + handle_text(result.handle()) + ";\n";
	return run_converter(gPdf2Image, pre, result);
}

bool exec_readexif_script(const cstring& imgfile, StringListCl* keys, StringListCl* values)
{
	if (keys)
		keys->clear_strings();
	if (values)
		values->clear_strings();
	if (!script_ready(gGetExifData))
		return false;
	result_slot result;
	const list_handle k(keys), v(values);
	std::string pre;
	pre += "char\t\tgImagePath[]\t\t= \"" + literal(imgfile) + "\";\n";
	pre += "StringList\tgKeys\t\t\t=" + handle_text(k.handle()) + ";\n";
	pre += "StringList\tgValues\t\t\t=" + handle_text(v.handle()) + ";\n";
	pre += "int*\t\tgResult\t\t\t=" + handle_text(result.handle()) + ";\n";
	return run_converter(gGetExifData, pre, result);
}

bool exec_readexif_lists(const cstring& imgfile, StringList& keys, StringList& values)
{
	StringListCl k(0, 0), v(0, 0);
	const bool ok = exec_readexif_script(imgfile, &k, &v);
	for (StringListCl* from : {&k, &v}) {
		StringList& to = from == &k ? keys : values;
		for (SInt32 i = 0; i < from->length(); ++i) {
			const cstring* s = from->get_object(i);
			to.insert(new cstring(s ? *s : cstring()));
		}
	}
	return ok;
}

long make_image(cdocument* doc, long pageNum, long numPages, const PMRect_& clipping, const cstring& outfile,
	const cstring& format, const PMReal& resolution, bool addAlpha)
{
	if (!doc)
		return -1;
	std::string name = std::filesystem::path(static_cast<const std::string&>(outfile)).filename().string();
	name = name.substr(0, name.rfind('.'));
	const cstring pdf = cfile(cstring("$CACHE")).fullpath() + "/" + cstring(name) + ".pdf";
	std::remove(pdf.c_str());
	PMPoint firstPageSize(0, 0);
	const long err = create_partial_pdf(doc, pageNum, numPages, clipping, pdf, firstPageSize);
	if (err != 0)
		return err;
	return pdf_to_image(pdf, firstPageSize, clipping, outfile, format, resolution, addAlpha);
}

long make_image(const cstring& infile, const cstring& outfile, const cstring& format, const PMReal& resolution,
	bool addAlpha)
{
	std::error_code ec;
	if (infile.empty() || !std::filesystem::exists(static_cast<const std::string&>(infile), ec))
		return -43;
	return pdf_to_image(infile, PMPoint(0, 0), PMRect_(), outfile, format, resolution, addAlpha);
}

void reset_imgconv(const cstring& folder)
{
	stFolder = folder;
	for (converter* c : {&gPS2PDF, &gPdf2Image, &gGetExifData}) {
		c->text.clear();
		c->inited = false;
		c->ignore = false;
	}
	stFailedConversions.clear();
}

}  // namespace helpers
