// vomra_pdf: renders vezi layout documents to PDF.
//
// main prepares the process-wide state (the start-up hooks come from
// driver::install_services, driver/startup.h), reads the command line into
// the run settings, handles the side modes, registers the hyphenation
// languages, font names and colour profiles, checks the connections file and
// runs the job the options ask for (the document jobs are in driver/jobs.h);
// every run that does not end at once finishes in the end-of-run block, which
// prints the statistics and the final message and returns the exit code.
//
// A failing step reports through report_failure (driver/jobs.h): it stores
// the description and the error-number line, sets the exit code and skips the
// rest of the job; the end-of-run block prints both texts.
#include <dlfcn.h>
#include <getopt.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/base64.h"
#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/regularfile.h"
#include "base/safewrite.h"
#include "base/tempfiles.h"
#include "base/textcipher.h"
#include "db/odbc_database.h"
#include "db/serverfiles.h"
#include "document/ccolorprofiles.h"
#include "document/pdfsetup.h"
#include "driver/cfontnames.h"
#include "driver/chyphenator.h"
#include "driver/autoload.h"
#include "driver/cachefolders.h"
#include "driver/cmdglobals.h"
#include "driver/jobs.h"
#include "driver/login.h"
#include "driver/merge.h"
#include "driver/pathoptions.h"
#include "driver/startup.h"
#include "items/cimg.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "settings/args.h"
#include "settings/options.h"
#include "settings/runstate.h"
#include "settings/safefile.h"
#include "text/scratchcanvas.h"
#include "vomra_version.h"
#include "xmldb/cxmltree.h"

namespace {

// SIGTERM, SIGINT and SIGHUP end the run at once: the temporary files of the
// PDF being written and of the files being replaced are removed (an older
// file at the output path stays as it was), then the signal is raised again
// with its default action, so the exit status names it.
extern "C" void on_stop_signal(int sig)
{
	PDF_unlink_temp_files();
	tempfiles::unlink_all();
	// SA_RESETHAND restored the default action; the signal stays blocked
	// until the handler returns and then ends the process.
	raise(sig);
}

void install_stop_handlers()
{
	struct sigaction sa {};
	sa.sa_handler = on_stop_signal;
	sa.sa_flags = SA_RESETHAND;
	sigemptyset(&sa.sa_mask);
	const int signals[] = { SIGTERM, SIGINT, SIGHUP };
	for (int sig : signals)
		sigaddset(&sa.sa_mask, sig);
	for (int sig : signals) {
		// A signal ignored by the parent (nohup, a background job) stays
		// ignored.
		struct sigaction old {};
		if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
			continue;
		sigaction(sig, &sa, nullptr);
	}
}

void coloured(EchoColor color, const char* text)
{
	set_color(color);
	std::printf("%s", text);
	set_color(col_reset);
}

void invalid_option(int argc, char** argv)
{
	// getopt_long has moved past the argument it rejected (or stays on a
	// cluster of short options it has not finished), so the previous
	// argument is the one to name, except at the very start.
	const char* bad = optind >= 2 ? argv[optind - 1] : (optind < argc ? argv[optind] : argv[argc - 1]);
	std::printf("\n");
	coloured(col_blue, "Invalid option");
	std::printf("\n    ");
	set_color(col_red_gray);
	std::printf(" %s ", bad);
	set_color(col_reset);
	coloured(col_blue, "\n\nFor more infos please run");
	std::printf(" %s -h", argv[0]);
	coloured(col_blue, ".");
	std::printf("\n\n");
	std::fflush(stdout);
}

// Overwrites the password values in the process's argument vector once they
// have been read and logged, so that process listings no longer show them.
void scrub_password_arguments(int argc, char** argv)
{
	std::vector<bool> masked;
	masked_arguments(argc, argv, &masked);
	for (int i = 1; i < argc; ++i) {
		if (!masked[static_cast<size_t>(i)])
			continue;
		char* value = std::strchr(argv[i], '=');
		value = (argv[i][0] == '-' && value) ? value + 1 : argv[i];
		for (; *value; ++value)
			*value = '*';
	}
}

void write_marker(const cstring& path)
{
	// The marker's existence is all it says; a path that cannot be written
	// does not stop the run.
	if (make_parent_folders(path) == 0)
		write_file_replacing(path, std::string());
}

// --upr: the font resource file of every font below the system font folders.
int write_font_resources(const cstring& upr)
{
	std::string searchpath = "searchpath={{/usr/share/fonts} {/usr/share/texmf/fonts} ";
	for (const char* root : { "/usr/share/fonts", "/usr/share/texmf/fonts" }) {
		std::error_code ec;
		if (!std::filesystem::is_directory(root, ec))
			continue;
		searchpath += std::string("{") + root + "} ";
		for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
			 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
			if (!it->is_directory(ec))
				continue;
			const std::string folder = it->path().string();
			// A brace would end the option-list item early.
			if (folder.find_first_of("{}") == std::string::npos)
				searchpath += "{" + folder + "} ";
		}
	}
	searchpath += "}";

	PDF* p = helpers::pdf_new();
	if (!p) {
		CAlert::ErrorAlert("Cannot create the PDF kit object.");
		return kCannotCreatePDF;
	}
	int result = kReturnSuccess;
	// Option calls answer a failure with the kit's exception whatever the
	// error policy; it ends here, as the side mode's failure.
	try {
		PDF_set_option(p, "errorpolicy=return");
		PDF_set_option(p, searchpath.c_str());
		cstring opt(nullptr, "enumeratefonts saveresources={filename={%s}}", cfile(upr).fullpath().c_str());
		PDF_set_option(p, opt.c_str());
	} catch (const pdfkit::error&) {
	}
	if (PDF_get_errnum(p) != 0) {
		CAlert::ErrorAlert(cstring(nullptr, "Cannot write the font resource file '%s' : %s", upr.c_str(),
			PDF_get_errmsg(p)));
		result = kCannotCreatePDF;
	}
	PDF_delete(p);
	return result;
}

// --crypto: the stored form of a password, as the connections file keeps it.
void print_crypto(const cstring& text)
{
	cstring scrambled = textcipher::crypt(text, textcipher::kLoginShift);
	std::string stored = Base64Encode(reinterpret_cast<const unsigned char*>(scrambled.data()),
		static_cast<unsigned int>(scrambled.size()));
	std::printf("\n");
	std::fflush(stdout);
	// The stored form restores to the password with the program alone, so it
	// is shown on the terminal and kept out of the main log.
	bool16 logAlerts = CAlert::GetLogAlerts();
	CAlert::SetLogAlerts(false);
	CAlert::InformationAlert(cstring(nullptr, "Crypto\t\t: '%s'", stored.c_str()));
	CAlert::SetLogAlerts(logAlerts);
}

// Start-up checks and the job.
void run_job(run_state& rs, const char* program)
{
	gArgs->fix_settings();
	std::printf("\n");
	std::fflush(stdout);

	rs.result = chyphenator::register_(gArgs->phyphens);
	if (rs.result) {
		report_failure(rs, kHyphenationsNotFound,
			cstring(nullptr, "Error while registering hyphenations '%s'.", gArgs->phyphens.c_str()));
		return;
	}
	rs.result = cfontnames::register_(gArgs->pfontnames);
	if (rs.result) {
		report_failure(rs, kFontNamesXMLNotFound,
			cstring(nullptr, "Error while registering fontnames '%s'.", gArgs->pfontnames.c_str()));
		return;
	}
	// The colour-profile registry falls back to its default file and never
	// ends the run.
	rs.result = ccolorprofiles::register_(gArgs->colorprofiles);
	cfile conn(gArgs->connections);
	if (regular_file::check(std::string(conn.fullpath().c_str())) != 0) {
		report_failure(rs, kConnectionsXMLNotFound,
			cstring(nullptr, "Connections file missing or not found : '%s'.", gArgs->connections.c_str()),
			kFileNotFound);
		return;
	}
	if (gArgs->logname.empty() && gArgs->login_type.empty())
		run_jobs_without_login(rs, program);
	else
		run_job_with_login(rs);
}

void alert(const cstring& text, CAlert::AlertType type)
{
	CAlert::DoAlert(text.pmstring(false), type);
}

void print_statistics(const run_state& rs)
{
	const SInt32 end = csystem::get_tick_count();
	const clock_t duration = std::clock() - rs.start;
	const double all = static_cast<double>(end - rs.begin) / 1000.0;
	const double cpu = static_cast<double>(duration) / 1000000.0;

	std::printf("\n");
	std::fflush(stdout);
	alert(cstring(nullptr, "--> Programm time\t\t\t: %.2f sec", all), CAlert::kLightblueAlert);
	alert(cstring(nullptr, "--> CPU time\t\t\t\t: %.2f sec", cpu), CAlert::kLightblueAlert);
	if (end > rs.begin && duration != 0) {
		double waiting = all - cpu < 0 ? 0 : all - cpu;
		double percent = waiting / all * 100;
		alert(cstring(nullptr, "--> Waiting for data & downloads\t: %.2f sec (%.2f %%)", waiting, percent),
			percent > 20 ? CAlert::kErrorAlert : CAlert::kLightblueAlert);
		const struct {
			long value;
			const char* format;
			double divisor;
		} counters[] = {
			{ gXMLExecTime, "\tXML commands (incl. wait)\t: %.2f sec", 1000000.0 },
			{ odbc_exec_time(), "\tDatabase commands (incl. wait)\t: %.2f sec", 1000.0 },
			{ gSOAPExecTime, "\tSOAP commands (incl. wait)\t: %.2f sec", 1000.0 },
			{ gSOAPDownloadTime, "\tSOAP downloads\t\t\t: %.2f sec", 1000.0 },
		};
		cstring calllog;
		for (const auto& c : counters) {
			if (!c.value)
				continue;
			cstring line(nullptr, c.format, static_cast<double>(c.value) / c.divisor);
			alert(line, CAlert::kLightblueAlert);
			calllog += line + "\n";
		}
		if (gArgs && !gArgs->apilog.empty()) {
			if (gRenderedPages) {
				calllog += cstring(nullptr, "--> Pages created\t\t\t: %d\n", static_cast<int>(gRenderedPages));
				calllog += cstring(nullptr, "--> Time per page\t\t\t: %.2f sec (%.2f incl. waiting)\n",
					cpu / gRenderedPages, all / gRenderedPages);
			}
			calllog += cstring(nullptr, "--> Programm time\t\t\t: %.2f sec\n\n", all);
			clogfile::pwrite(gArgs->apilog, calllog);
		}
	}
	if (gRenderedPages) {
		alert(cstring(nullptr, "--> Pages created\t\t\t: %d", static_cast<int>(gRenderedPages)),
			CAlert::kLightblueAlert);
		alert(cstring(nullptr, "--> Time per page\t\t\t: %.2f sec (%.2f incl. waiting)", cpu / gRenderedPages,
				  all / gRenderedPages),
			CAlert::kLightblueAlert);
	}
	std::printf("\n");
	std::fflush(stdout);
}

int end_of_run(run_state& rs)
{
	// The merged PDF, when there is a schedule, becomes the run's result.
	rs.result = helpers::do_merge(rs.createdPDF);
	const bool merged = rs.result == 0;
	if (!merged)
		report_failure(rs, kCannotMergePDFs, "Cannot merge PDFs.");
	finish_checked_out_document(rs, merged);
	// A failed merge opens nothing: the file at the output path is not the
	// result the run was asked for.
	if (gArgs->autoLaunch && merged && !rs.createdPDF.empty())
		cfile(rs.createdPDF).launch();
	// The session lent by --l_session goes back before the logout.
	if (rs.useTransparentSession) {
		datapool pool = ICoreServiceUtils::get_datapool(false, true);
		if (pool.soaped() && pool.dbc()) {
			pool.dbc()->set_api_session_id(cstring());
			pool.dbc()->set_use_transparent_session(false);
		}
	}
	autoload::shutdown();

	print_statistics(rs);

	close_canvas();
	cfile cache(ICoreServiceUtils::cache_path(true));
	if (gArgs->verbose.find('X') == std::string::npos) {
		if (!cache.full_path.empty() && cache.exists())
			cache >> static_cast<cfile*>(nullptr);
	} else {
		// Kept on purpose: the start of a later run leaves a marked folder
		// alone (driver/cachefolders.h).
		if (!cache.full_path.empty() && cache.exists())
			safe_write_file(std::string(cache.fullpath().c_str()) + "/" + driver::kKeptCacheMarker, std::string());
		CAlert::InformationAlert("Removing Xcache suppressed by option -V X");
		CAlert::InformationAlert(cstring(nullptr, "Xcache : '%s'\n", cache.fullpath().c_str()));
	}
	if (gArgs->playback == 1) {
		cstring recorded = gArgs->playbackPath.empty() ? cstring("$CACHE/XDATA") : gArgs->playbackPath;
		CAlert::InformationAlert(cstring(nullptr, "Data recorded to '%s'", cfile(recorded).fullpath().c_str()));
	}
	if (!gArgs->pidDone.empty())
		write_marker(gArgs->pidDone);

	if (rs.returnValue == kReturnSuccess) {
		CAlert::InformationAlert("Successfully finished.");
	} else {
		const char* name = result_code_name(rs.returnValue);
		cstring m1 = normalize_message(rs.retMess1);
		cstring m2 = normalize_message(rs.retMess2);
		if (!m1.empty()) {
			CAlert::ErrorAlert("Error description");
			CAlert::WarningAlert(m1);
			std::printf("\n");
		}
		if (!m2.empty()) {
			CAlert::ErrorAlert("Internal error code");
			CAlert::WarningAlert(m2);
			std::printf("\n");
		}
		std::printf("\n");
		std::fflush(stdout);
		CAlert::ErrorAlert(cstring(nullptr, "Programm canceled with <%s>.\nEXIT CODE %d", name, rs.returnValue));
	}
	std::fflush(stdout);
	// The settings go only now: the final message still honours
	// --no_bash_colors, and it reads nothing else of them.
	args::release();
	gShuttingDown = true;
	return rs.returnValue;
}

} // namespace

int main(int argc, char** argv)
{
	// The version line alone, for scripts that ask which build they run.
	if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
		std::printf("vomra_pdf %s\n", VOMRA_VERSION);
		return 0;
	}

	install_stop_handlers();
	// The ODBC installer library, which the drivers load, stays until the
	// process ends: its cache of the data-source settings is then still
	// reachable when the leak check of the sanitizer build looks at it.
	dlopen("libodbcinst.so.2", RTLD_LAZY | RTLD_NODELETE);

	run_state rs;
	rs.start = std::clock();
	rs.begin = csystem::get_tick_count();
	gUpTime = std::time(nullptr);

	const cstring appFolder = ICoreServiceUtils::get_apppath(1, cstring(argv[0]));
	::setenv("LIBHYPHENATE_PATH", (appFolder + "/hyphenations").c_str(), 1);
	gDocumentsFolder = cfile(cstring("$DESKTOP")).fullpath() + "/";
	// Every hook the lower layers take from the layers above them.
	driver::install_services();

	args::init(appFolder);
	ICoreServiceUtils::set_cache_path(
		appFolder + "/XCache/U" + cstring(nullptr, "%d", ICoreServiceUtils::get_pid()));
	// The first folder query of the run runs the folder actions (no folder
	// yet): done here, before any job can ask from inside a script.
	ICoreServiceUtils::get_xmlpath(false, true);

	opterr = 0;
	int index = 0;
	int opt;
	while ((opt = getopt_long(argc, argv, get_optstring(), gLongOpts, &index)) != -1) {
		if (opt == 'h') {
			print_help(argv[0], true);
			args::release();
			return kHelpMessagePrinted;
		}
		if (opt == '?') {
			invalid_option(argc, argv);
			args::release();
			return kHelpMessagePrinted;
		}
		gArgs->set_value(opt, optarg);
		if (gArgs->fEndRun) {
			// A side mode that could not write its output fails as the
			// other side modes' unwritable outputs do (--upr).
			int code = gArgs->fEndRunFailed ? kCannotCreatePDF : kReturnSuccess;
			args::release();
			return code;
		}
	}

	gArgs->log_args(argc, const_cast<const char**>(argv));
	driver::warn_unusable_path_options();
	cimg::read_eps_escapes(gArgs->esp_escs);

	if (!gArgs->upr.empty()) {
		int r = write_font_resources(gArgs->upr);
		args::release();
		return r;
	}

	if (!gArgs->apilog.empty()) {
		cstring line(nullptr, "[%s] ", datetime::now(shortDateLongTime).write(shortDateLongTime).c_str());
		for (const cstring& a : masked_arguments(argc, argv))
			line += a + " ";
		clogfile::pwrite(gArgs->apilog, line + "\n");
	}
	scrub_password_arguments(argc, argv);

	// The cache folder, or one of the user's own in its place; a run that
	// can have none does no job (it could draw no picture).
	cstring noCacheFolder;
	const bool cacheFolder = driver::settle_cache_folder(gArgs->fCacheFolderGiven, noCacheFolder);
	if (cacheFolder)
		driver::remove_dead_cache_folders(ICoreServiceUtils::cache_path(true));

	if (!gArgs->pidStart.empty())
		write_marker(gArgs->pidStart);

	if (!gArgs->crypto.empty())
		print_crypto(gArgs->crypto);
	else if (!cacheFolder)
		report_failure(rs, kCannotCreatePDF, noCacheFolder);
	else
		run_job(rs, argv[0]);

	return end_of_run(rs);
}
