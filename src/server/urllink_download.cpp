/*
 * Fetches http and https URLs with libcurl on worker threads, either into files or for their
 * response heads alone. A batch owns its jobs and a CURLJobManager, whose workers take jobs from a
 * queue and call work(); that sets up a handle with begin(), runs the transfer and closes with
 * end(). After a download, a tag made from the URL's response head is stored in a side file, and a
 * later download of an existing file is skipped while the tag still matches. Log function, session
 * id, stall time and deadline are shared by all jobs of the process; set the session id before a
 * batch runs.
 */
#include "server/urllink_download.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/filebytes.h"
#include "base/runlimits.h"
#include "base/safewrite.h"
#include "base/urlcredentials.h"
#include "items/urllink_tags.h"
#include "sdk/calert.h"

namespace {

// Null means no log function; atomic because workers read it while it may be set.
std::atomic<Download::LogFunction> stDlLogFunction{nullptr};
// A plain string without a lock, read by the workers in begin(): change it only while no batch is
// running.
cstring stDlSoapSessionID;
std::atomic<long> stDlStallSeconds{60};
// Guards the process-wide set-up of libcurl, which CURLJobManager::run does before it starts its
// first worker.
std::once_flag stDlCurlInitialized;

// The end of the time the URL downloads of the current document may take
// (steady clock, nanoseconds; 0: none set).
std::atomic<int64_t> stDlDeadline{0};
constexpr int kDlDoneColor = 92;

// Download lines of the console, in the colour of finished downloads unless
// the run settings switch colours off; with lineEnd a line end follows.
// Workers print whole lines (or the two halves of one line) at once.
void dl_console(const char* text, bool lineEnd)
{
	if (HasBashColors())
		std::printf("\033[0;%dm%s\033[0m%s", kDlDoneColor, text, lineEnd ? "\n" : "");
	else
		std::printf("%s%s", text, lineEnd ? "\n" : "");
	// Needed for the half lines: without a line end, a buffered stdout would hold the text back
	// until the download is over.
	std::fflush(stdout);
}

// The reason of a failed download on the console (the log has its own
// lines): the stored URL, whose password stays scrambled.
void dl_failed(const cstring& url, const char* reason)
{
	std::printf("Download of '%s' failed: %s\n", url.c_str(), reason);
	std::fflush(stdout);
}

cstring dl_formatted(const char* format, va_list ap)
{
	char small[512];
	va_list copy;
	// vsnprintf uses up the list it is given, so the first pass works on a copy and ap stays fresh
	// for the second.
	va_copy(copy, ap);
	const int n = std::vsnprintf(small, sizeof small, format, copy);
	va_end(copy);
	if (n < 0)
		return cstring();
	// n leaves out the NUL: 511 characters still fit into small, 512 do not.
	if (static_cast<size_t>(n) < sizeof small)
		return cstring(small);
	// One byte more for the NUL that vsnprintf writes, cut off again by the resize.
	std::string big(static_cast<size_t>(n) + 1, '\0');
	std::vsnprintf(big.data(), big.size(), format, ap);
	big.resize(static_cast<size_t>(n));
	return cstring(big);
}

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format.
void dl_hook(const char* format, ...) __attribute__((format(printf, 1, 2)));
void dl_hook(const char* format, ...)
{
	// Saves the formatting when nobody listens. Download::log loads the pointer again, so a
	// function removed in between is not called.
	if (!stDlLogFunction.load())
		return;
	va_list ap;
	va_start(ap, format);
	const cstring m = dl_formatted(format, ap);
	va_end(ap);
	Download::log(m);
}

// The request URL: every byte escaped except letters, digits and "-._~",
// then "/:@&$?=" turned back.
std::string dl_prepared(const std::string& url)
{
	char* esc = curl_easy_escape(nullptr, url.c_str(), static_cast<int>(url.size()));
	// Without memory for the escaped copy the URL is used as it came.
	if (!esc)
		return url;
	std::string s(esc);
	curl_free(esc);
	static const char* const kBack[][2] = {
		{"%2F", "/"}, {"%3A", ":"}, {"%40", "@"}, {"%26", "&"}, {"%24", "$"}, {"%3F", "?"}, {"%3D", "="}};
	for (const auto& b : kBack) {
		for (size_t at = s.find(b[0]); at != std::string::npos; at = s.find(b[0], at + 1))
			s.replace(at, 3, b[1]);
	}
	return s;
}

// The user and password of a plain URL, and the URL without them.
std::string dl_split_credentials(const std::string& url, std::string& user, std::string& password, bool& has)
{
	has = false;
	const size_t slashes = url.find("//");
	if (slashes == std::string::npos)
		return url;
	const size_t hostEnd = url.find_first_of("/?#", slashes + 2);
	const size_t at = url.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
	if (at == std::string::npos || at < slashes + 2)
		return url;
	const std::string info = url.substr(slashes + 2, at - slashes - 2);
	// The first colon splits, so further colons belong to the password. Without a colon the whole
	// text is the user and the password is empty.
	const size_t colon = info.find(':');
	user = info.substr(0, colon);
	password = colon == std::string::npos ? std::string() : info.substr(colon + 1);
	has = true;
	return url.substr(0, slashes + 2) + url.substr(at + 1);
}

// Overwrites the characters in place and keeps the length, so the string still holds that many
// NULs afterwards.
void dl_wipe(std::string& s) { std::fill(s.begin(), s.end(), '\0'); }

// True for an http or https URL (the scheme in any case). A link label may
// name any URL, and libcurl's other protocols would send the label's text to
// any port (gopher, telnet, dict), or fetch local or other peers' files
// (file, ftp, smb): the URL image client asks for pictures over HTTP only.
bool dl_web_url(const std::string& url)
{
	const size_t colon = url.find("://");
	if (colon == std::string::npos)
		return false;
	std::string scheme = url.substr(0, colon);
	// The cast matters: tolower is undefined for negative values, which a plain char above 0x7F
	// can have.
	for (char& c : scheme)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return scheme == "http" || scheme == "https";
}

// Logs that path, about to be written by a download, is a symbolic link
// that the write replaces (the file it names stays as it was).
void note_replaced_link(const cstring& path)
{
	struct stat st {};
	// lstat looks at the link itself, where stat would follow it. A path that does not exist yet
	// makes it fail, and nothing is logged.
	if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
		wlog("# '%s' is a symbolic link: the download replaces the link, not the file it names\n", path.c_str());
}

}  // namespace

// --- Download ---

void Download::setLogFunction(LogFunction f) { stDlLogFunction = f; }

void Download::log(const cstring& message)
{
	// Loaded once, so the pointer tested is the pointer called, even if another thread changes it
	// meanwhile.
	if (LogFunction f = stDlLogFunction.load())
		f(message);
}

cstring Download::cryptURLCredentials(const cstring& url) { return url_credentials::crypt(url); }
cstring Download::decryptURLCredentials(const cstring& url) { return url_credentials::decrypt(url); }
void Download::setSessionID(const cstring& session) { stDlSoapSessionID = session; }
cstring Download::sessionID() { return stDlSoapSessionID; }
void Download::setDeadline(std::chrono::steady_clock::time_point end)
{
	// Stored as a plain count of nanoseconds, so that begin() can read it atomically from any
	// worker.
	stDlDeadline = std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count();
}

// Zero and negative values fall back to 60, so the stall check cannot be switched off here.
void Download::setStallSeconds(long seconds) { stDlStallSeconds = seconds > 0 ? seconds : 60; }
long Download::stallSeconds() { return stDlStallSeconds; }

cstring Download::etagPath(const cstring& destination)
{
	const std::string d(destination.c_str());
	const size_t slash = d.rfind('/');
	const std::string folder = slash == std::string::npos ? std::string() : d.substr(0, slash);
	// The folder is split off first, so only a dot in the file name is cut: "/a.b/pic.png" gives
	// "/a.b/etags/pic.txt", and "/a.b/pic" gives the same.
	std::string name = slash == std::string::npos ? d : d.substr(slash + 1);
	const size_t dot = name.rfind('.');
	if (dot != std::string::npos)
		name.resize(dot);
	return cstring(folder + "/etags/" + name + ".txt");
}

// --- CCURLJob ---

CCURLJob::~CCURLJob()
{
	// Closes a handle that end() has not closed; end() sets fCURL to null.
	if (fCURL)
		curl_easy_cleanup(fCURL);
}

int CCURLJob::progressCallback(void* p, long long dltotal, long long dlnow, long long ultotal, long long ulnow)
{
	auto* job = static_cast<CCURLJob*>(p);
	// Any result other than 0 makes libcurl abort the transfer, so a cancel takes effect even
	// while no data arrives.
	if (job->wasCancelled())
		return 1;
	// The total is 0 while the length is unknown; the progress then stays where it was. 50 of 200
	// bytes give 25.
	if (dltotal > 0 && dlnow > 0)
		job->setProgress(static_cast<double>(dlnow) / static_cast<double>(dltotal) * 100.0);
	else if (ultotal > 0 && ulnow > 0)
		job->setProgress(static_cast<double>(ulnow) / static_cast<double>(ultotal) * 100.0);
	std::this_thread::sleep_for(std::chrono::milliseconds(1));
	return 0;
}

// After true the caller must finish with end(). A refused URL or a used-up deadline returns false
// before a handle exists, with the reason in fErrorBuffer and the progress at 100.
bool CCURLJob::begin(const cstring& storedURL)
{
	// The stored form names the URL: its password stays scrambled.
	if (!dl_web_url(std::string(storedURL.c_str()))) {
		std::snprintf(fErrorBuffer, sizeof fErrorBuffer, "The URL '%s' is refused: only http and https URLs are fetched",
			storedURL.c_str());
		setProgress(100);
		return false;
	}
	// The whole transfer ends within its own time and within what is left of
	// the document's time.
	long long budget = limit_of(run_limit::transfer_seconds) * 1000;
	if (const int64_t deadline = stDlDeadline.load()) {
		const int64_t now =
			std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
				.count();
		// Nanoseconds to milliseconds. Less than one millisecond left rounds to 0 and counts as
		// used up; it must not go further, since libcurl reads a timeout of 0 as no limit.
		const long long left = (deadline - now) / 1000000;
		if (left <= 0) {
			std::snprintf(fErrorBuffer, sizeof fErrorBuffer,
				"The time for the URL downloads of the document (%lld s, %s) is used up",
				static_cast<long long>(limit_of(run_limit::document_url_seconds)),
				limit_variable(run_limit::document_url_seconds));
			setProgress(100);
			return false;
		}
		// The smaller one wins: with 30000 ms for a transfer and 12000 ms left for the document,
		// the transfer gets 12000.
		budget = std::min(budget, left);
	}
	fCURL = curl_easy_init();
	if (!fCURL)
		return false;
	std::string user, password;
	bool credentials = false;
	// The readable form exists only from here on; messages and logs use storedURL.
	std::string plain(url_credentials::decrypt(storedURL).c_str());
	// Split before escaping: the user and password go to libcurl as written, while the rest of the
	// URL is escaped.
	const std::string url = dl_prepared(dl_split_credentials(plain, user, password, credentials));
	dl_wipe(plain);
	// libcurl keeps its own copy of string options, so url and the cookie below may be locals of
	// this method.
	curl_easy_setopt(fCURL, CURLOPT_URL, url.c_str());
	// The same rule for libcurl itself, and for any redirect it is asked to
	// follow (none is followed now).
	curl_easy_setopt(fCURL, CURLOPT_PROTOCOLS_STR, "http,https");
	curl_easy_setopt(fCURL, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
	if (credentials) {
		// libcurl copies both; the plain texts are wiped here.
		curl_easy_setopt(fCURL, CURLOPT_USERNAME, user.c_str());
		curl_easy_setopt(fCURL, CURLOPT_PASSWORD, password.c_str());
		dl_wipe(user);
		dl_wipe(password);
	}
	// Despite its name this must be 0: otherwise libcurl does not call the progress function, and
	// with it go the progress and the cancel check.
	curl_easy_setopt(fCURL, CURLOPT_NOPROGRESS, 0L);
	// curl_easy_setopt takes variable arguments and needs a real function pointer; the unary plus
	// turns the lambda into one.
	curl_easy_setopt(fCURL, CURLOPT_XFERINFOFUNCTION, +[](void* p, curl_off_t a, curl_off_t b, curl_off_t c, curl_off_t d) {
		return CCURLJob::progressCallback(p, a, b, c, d);
	});
	curl_easy_setopt(fCURL, CURLOPT_XFERINFODATA, this);
	// Makes answers from 400 up fail the transfer. Other codes still count as CURLE_OK, so the
	// jobs look at the code themselves.
	curl_easy_setopt(fCURL, CURLOPT_FAILONERROR, 1L);
	// libcurl writes into this member for as long as the handle lives, so the job must outlive the
	// handle.
	curl_easy_setopt(fCURL, CURLOPT_ERRORBUFFER, fErrorBuffer);
	// Keeps libcurl from using signals for its timeouts, which does not go together with transfers
	// on several threads.
	curl_easy_setopt(fCURL, CURLOPT_NOSIGNAL, 1L);
	curl_easy_setopt(fCURL, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limit_of(run_limit::connect_seconds)));
	curl_easy_setopt(fCURL, CURLOPT_TIMEOUT_MS, static_cast<long>(budget));
	// Together with the next option: a transfer below one byte per second for the stall time ends
	// with the timeout error.
	curl_easy_setopt(fCURL, CURLOPT_LOW_SPEED_LIMIT, 1L);
	curl_easy_setopt(fCURL, CURLOPT_LOW_SPEED_TIME, stDlStallSeconds.load());
	const cstring session = Download::sessionID();
	// The cookie goes only to URLs of this form. The search works on the prepared URL because
	// dl_prepared has turned "?" and "=" back.
	if (url.find("?downloadUrl=http") != std::string::npos && !session.empty()) {
		const std::string cookie = "RizErezIdudAR=" + std::string(session.c_str());
		curl_easy_setopt(fCURL, CURLOPT_COOKIE, cookie.c_str());
	}
	return true;
}

// Needs the handle of a successful begin(). The response code must be read before the cleanup
// frees the handle, and the null pointer keeps the destructor from freeing it again.
void CCURLJob::end()
{
	long code = 0;
	curl_easy_getinfo(fCURL, CURLINFO_RESPONSE_CODE, &code);
	fHTMLCode = static_cast<int32>(code);
	curl_easy_cleanup(fCURL);
	fCURL = nullptr;
}

// --- GetURLHeaderJob ---

size_t GetURLHeaderJob::writeCallback(char* data, size_t size, size_t nmemb, void* p)
{
	auto* job = static_cast<GetURLHeaderJob*>(p);
	// A result that differs from size * nmemb makes libcurl stop with a write error.
	if (job->wasCancelled())
		return static_cast<size_t>(-1);
	// libcurl hands over one header line per call, so the whole head is gathered piece by piece.
	job->fBuffer.append(data, size * nmemb);
	return size * nmemb;
}

void GetURLHeaderJob::work()
{
	dl_hook("GET URL HEADER BEGIN: '%s'\n", fURL.c_str());
	if (!begin(fURL))
		return;
	// Asks for the head alone (an HTTP HEAD request), so no body is transferred.
	curl_easy_setopt(fCURL, CURLOPT_NOBODY, 1L);
	curl_easy_setopt(fCURL, CURLOPT_HEADERFUNCTION, &GetURLHeaderJob::writeCallback);
	curl_easy_setopt(fCURL, CURLOPT_HEADERDATA, this);
	const CURLcode res = curl_easy_perform(fCURL);
	if (res != CURLE_OK) {
		setProgress(100);
		// libcurl does not fill the buffer for every error; the general text of the code steps in.
		if (!fErrorBuffer[0])
			std::snprintf(fErrorBuffer, sizeof fErrorBuffer, "%s", curl_easy_strerror(res));
		dl_hook("GET URL HEADER FAIL: '%s' - CURL ERROR: '%s' - CURL Error Code %d\n", fURL.c_str(), fErrorBuffer,
			static_cast<int>(res));
	} else
		dl_hook("GET URL HEADER SUCCESS: '%s'\n", fURL.c_str());
	// Also after a failure, so that a code such as 404 is recorded and the handle closed.
	end();
}

// --- DownloadJob ---

struct DownloadJob::Body {
	safe_writer fWriter;
	// The errno-style code of a failed write. libcurl itself reports just a general write error,
	// so work() takes the reason from here.
	int fWriteError = 0;
	uint64_t fReceived = 0;
	bool fTooLarge = false;
};

DownloadJob::DownloadJob(const cstring& url, const cstring& destination) : fURL(url), fDestination(destination) {}

// Defined here, where Body is a complete type, as the unique_ptr needs in order to delete it.
DownloadJob::~DownloadJob() = default;

size_t DownloadJob::writeCallback(char* data, size_t size, size_t nmemb, void* p)
{
	auto* job = static_cast<DownloadJob*>(p);
	const size_t n = size * nmemb;
	if (job->wasCancelled()) {
		std::printf("writeCallback : canceled\n");
		return static_cast<size_t>(-1);
	}
	// One line per chunk (16 KB): the log of -v gets them, the console
	// would drown in them.
	wlog("writeCallback : %ld bytes\n", static_cast<long>(n));
	// An answer without a length, or longer than it said: the cap holds all
	// the same.
	job->fBody->fReceived += n;
	// Checked before the write, so no byte beyond the limit reaches the file; exactly the limit
	// still passes.
	if (job->fBody->fReceived > static_cast<uint64_t>(limit_of(run_limit::download_bytes))) {
		job->fBody->fTooLarge = true;
		return static_cast<size_t>(-1);
	}
	if (const int e = job->fBody->fWriter.write(data, n)) {
		job->fBody->fWriteError = e;
		return static_cast<size_t>(-1);
	}
	return n;
}

void DownloadJob::fail(const char* format, ...)
{
	va_list ap;
	va_start(ap, format);
	const cstring m = dl_formatted(format, ap);
	va_end(ap);
	// A longer text is cut to the buffer, and an earlier message of libcurl is replaced.
	std::snprintf(fErrorBuffer, sizeof fErrorBuffer, "%s", m.c_str());
}

// True when the destination exists with a side file that matches the URL's
// current response head.
bool DownloadJob::unchanged(const cstring& sidePath)
{
	// The local test comes first, so that no request is spent when there is no side file to
	// compare with.
	const cfile side(sidePath);
	if (!side.exists() || side.is_folder())
		return false;
	std::string stored;
	read_file_bytes(sidePath.c_str(), stored);
	// Runs directly on this worker with a handle of its own; it is not queued.
	GetURLHeaderJob head(fURL);
	head.work();
	// An empty side file never matches, even if the new tag were empty too.
	if (stored.empty() || head.getHTMLCode() != 200)
		return false;
	return stored == std::string(URLLink::URLHeadTag(cstring(head.fBuffer)).toString().c_str());
}

// Skips an unchanged file, else streams the body into a writer whose commit() comes only after a
// complete answer with code 200, and last stores the tag. The result of the job is settled before
// the tag is written.
void DownloadJob::work()
{
	dl_hook("DOWNLOAD BEGIN: '%s' to '%s'\n", fURL.c_str(), fDestination.c_str());
	const cstring sidePath = Download::etagPath(fDestination);
	const cfile dest(fDestination);
	const cstring full = dest.fullpath();
	if (dest.exists() && unchanged(sidePath)) {
		dl_hook("DOWNLOAD FILE ALREADY EXISTS: '%s' to '%s'\n", fURL.c_str(), full.c_str());
		setProgress(100);
		// No body was fetched, yet the job reports 200, so callers treat the file like a fresh
		// download.
		fHTMLCode = 200;
		return;
	}
	if (!begin(fURL)) {
		if (fErrorBuffer[0])
			dl_failed(fURL, fErrorBuffer);
		return;
	}
	fBody = std::make_unique<Body>();
	// A download and its side file never write through a symbolic link at
	// their names (planted in the link folder, the link would carry the
	// server's bytes to the file it names): the link itself is replaced.
	note_replaced_link(full);
	// Opened before the transfer, so an unwritable destination costs no request for the body. This
	// early exit must close the handle and drop the body itself.
	if (const int e = fBody->fWriter.open(full.c_str(), link_rule::replace)) {
		fail("Cannot write '%s': %s", full.c_str(), std::strerror(e));
		dl_hook("DOWNLOAD FAIL: '%s' to '%s' - %s\n", fURL.c_str(), fDestination.c_str(), fErrorBuffer);
		dl_failed(fURL, fErrorBuffer);
		setProgress(100);
		end();
		fBody.reset();
		return;
	}
	// Lets libcurl refuse at once when the announced length is too large; writeCallback covers
	// answers that announce none.
	curl_easy_setopt(fCURL, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit_of(run_limit::download_bytes)));
	curl_easy_setopt(fCURL, CURLOPT_WRITEFUNCTION, &DownloadJob::writeCallback);
	curl_easy_setopt(fCURL, CURLOPT_WRITEDATA, this);
	dl_console(("Downloading '" + std::string(fURL.c_str()) + "'").c_str(), false);
	wlog("# Downloading '%s'", fURL.c_str());
	const CURLcode res = curl_easy_perform(fCURL);
	long code = 0;
	// Needed before end(), which stores the code only after the file has been committed or
	// dropped.
	curl_easy_getinfo(fCURL, CURLINFO_RESPONSE_CODE, &code);
	bool ok = res == CURLE_OK;
	if (!ok) {
		// The order matters: a failed write and a passed limit both reach libcurl as the same
		// write error, so the flags of writeCallback are asked before res. A text from libcurl is
		// kept only when none of the special cases fits.
		if (fBody->fWriteError)
			fail("Cannot write '%s': %s", full.c_str(), std::strerror(fBody->fWriteError));
		else if (fBody->fTooLarge || res == CURLE_FILESIZE_EXCEEDED)
			fail("The image is larger than %lld bytes (%s)", static_cast<long long>(limit_of(run_limit::download_bytes)),
				limit_variable(run_limit::download_bytes));
		else if (res == CURLE_OPERATION_TIMEDOUT)
			fail("No complete answer within %lld s (%s, %s)",
				static_cast<long long>(limit_of(run_limit::transfer_seconds)), limit_variable(run_limit::transfer_seconds),
				limit_variable(run_limit::document_url_seconds));
		else if (!fErrorBuffer[0])
			fail("%s", curl_easy_strerror(res));
		dl_hook("DOWNLOAD FAIL: '%s' to '%s' - CURL ERROR: '%s' - CURL Error Code %d\n", fURL.c_str(),
			fDestination.c_str(), fErrorBuffer, static_cast<int>(res));
	} else if (code != 200) {
		// A redirect or another answer without the image: nothing is kept.
		ok = false;
		// No redirect is followed and only codes from 400 up fail in libcurl, so a 301 arrives
		// here with CURLE_OK.
		fail("HTTP response code %ld", code);
		dl_hook("DOWNLOAD FAIL: '%s' to '%s' - %s\n", fURL.c_str(), fDestination.c_str(), fErrorBuffer);
	} else if (const int e = fBody->fWriter.commit()) {
		ok = false;
		fail("Cannot write '%s': %s", full.c_str(), std::strerror(e));
		dl_hook("DOWNLOAD FAIL: '%s' to '%s' - %s\n", fURL.c_str(), fDestination.c_str(), fErrorBuffer);
	} else
		dl_hook("DOWNLOAD SUCCESS: '%s' to '%s'\n", fURL.c_str(), full.c_str());
	if (!ok) {
		// Reached after a failed transfer, a code other than 200 and a failed commit alike.
		fBody->fWriter.abort();
		setProgress(100);
	}
	fBody.reset();
	// Completes the console line begun before the transfer and tells only how the transfer went; a
	// wrong code or a failed commit follows in the line of dl_failed.
	if (res == CURLE_OK) {
		dl_console(" DONE", true);
		wlog(" DONE\n");
	} else {
		dl_console((" DONE WITH CURL ERROR " + std::to_string(static_cast<int>(res))).c_str(), true);
		wlog(" DONE WITH CURL ERROR %d\n", static_cast<int>(res));
	}
	end();
	if (!ok) {
		dl_failed(fURL, fErrorBuffer);
		return;
	}
	// A separate head request, made the same way as in unchanged(), so that the stored tag and the
	// later one come from the same kind of answer.
	GetURLHeaderJob head(fURL);
	head.work();
	const cstring text = URLLink::URLHeadTag(cstring(head.fBuffer)).toString();
	const cfile side(sidePath);
	// Any failure to create the folder is reported as ENOENT; 0 means the folder is there.
	int e = cfile::make_path(side.path('/')) == 0 ? 0 : ENOENT;
	if (e == 0) {
		note_replaced_link(side.fullpath());
		e = safe_write_file(std::string(side.fullpath().c_str()), std::string(text.c_str()), link_rule::replace);
	}
	if (e != 0) {
		// The image is in place; without its side file the next update
		// downloads it again.
		dl_hook("DOWNLOAD ETAG FAIL: '%s' - %s\n", sidePath.c_str(), std::strerror(e));
		wlog("# Cannot write '%s': %s\n", sidePath.c_str(), std::strerror(e));
	}
}

// --- CURLJobManager ---

CURLJobManager::CURLJobManager(const std::vector<CCURLJob*>& jobs, int32 maxConnections)
	: fJobs(jobs), fQueue(jobs.begin(), jobs.end()), fMaxConnections(maxConnections)
{
}

// Ends and joins the workers first: destroying a std::thread that is still joinable terminates the
// process.
CURLJobManager::~CURLJobManager() { cancel(); }

void CURLJobManager::push(CCURLJob* job)
{
	// Jobs are accepted only before run(): fJobs is read without a lock by getProgress and cancel,
	// so it must not change afterwards.
	if (fState != ICURLBatchJob::kNotRunning || !fWorkers.empty())
		return;
	fJobs.push_back(job);
	std::lock_guard<std::mutex> lock(fGenericMutex);
	fQueue.push_back(job);
}

void CURLJobManager::run()
{
	// A manager runs once; a second call, even after the end, does nothing.
	if (!fWorkers.empty() || fState != ICURLBatchJob::kNotRunning)
		return;
	std::call_once(stDlCurlInitialized, [] { curl_global_init(CURL_GLOBAL_ALL); });
	dl_hook("Beginning CURL job with %d workers\n", static_cast<int>(fMaxConnections));
	// At least one worker, also for 0 or a negative number. A worker handles one job at a time, so
	// n also bounds the simultaneous transfers.
	const int32 n = std::max<int32>(1, fMaxConnections);
	for (int32 i = 0; i < n; ++i)
		fWorkers.emplace_back(&CURLJobManager::work, this);
}

void CURLJobManager::join()
{
	// Joined threads are no longer joinable, so repeated calls are harmless, as when cancel() is
	// followed by the destructor.
	for (std::thread& t : fWorkers)
		if (t.joinable())
			t.join();
}

void CURLJobManager::cancel()
{
	// All jobs are told before any worker is waited for. The queue is not emptied: the workers
	// still take the remaining jobs, whose callbacks then stop them.
	for (CCURLJob* j : fJobs)
		j->cancel();
	join();
}

double CURLJobManager::getProgress() const
{
	// An empty batch counts as done, which also avoids a division by zero.
	if (fJobs.empty())
		return 100.0;
	double sum = 0;
	for (const CCURLJob* j : fJobs)
		sum += j->getProgress();
	// A plain mean that ignores sizes: one job at 100 and one at 50 give 75.
	return sum / static_cast<double>(fJobs.size());
}

void CURLJobManager::work(CURLJobManager* m)
{
	for (;;) {
		CCURLJob* job = nullptr;
		{
			// Taking a job and entering it as active happen under one lock, so no worker can find
			// both lists empty while a job is between them.
			std::lock_guard<std::mutex> lock(m->fGenericMutex);
			if (m->fQueue.empty()) {
				// Only a worker that sees nothing queued and nothing active sets the end. With two
				// workers and one job, the idle one leaves while the job is active, and the other
				// sets the state on its next round.
				if (m->fActiveJobs.empty())
					m->fState = ICURLBatchJob::kFinished;
				return;
			}
			job = m->fQueue.front();
			m->fQueue.pop_front();
			m->fActiveJobs.push_back(job);
		}
		// Runs without the lock, otherwise the transfers would go one after another.
		job->work();
		// Released at the end of this round, before the next one locks the same mutex again.
		std::lock_guard<std::mutex> lock(m->fGenericMutex);
		m->fActiveJobs.erase(std::find(m->fActiveJobs.begin(), m->fActiveJobs.end(), job));
	}
}

// --- batches ---

void CURLManagedBatchJob::run() { manager().run(); }
ICURLBatchJob::RunningState CURLManagedBatchJob::getState() const { return manager().getState(); }
double CURLManagedBatchJob::getProgress() const { return manager().getProgress(); }
int32 CURLManagedBatchJob::jobCount() const { return manager().jobCount(); }

void CURLManagedBatchJob::cancel()
{
	dl_hook("CURL download job was cancelled!\n");
	// Blocks until all workers have ended.
	manager().cancel();
}

struct DownloadBatchJob::Impl {
	std::unique_ptr<CURLJobManager> fManager;
	// The jobs in push order, one per destination.
	std::vector<std::unique_ptr<DownloadJob>> fJobs;
	// Every accepted push: its URL and the job that serves its destination.
	std::vector<std::pair<cstring, DownloadJob*>> fPushes;
	explicit Impl(int32 n) : fManager(std::make_unique<CURLJobManager>(n)) {}
	// The manager must go first: its destructor waits for the workers, which hold plain pointers
	// to the jobs. Members are destroyed in reverse order, so without this line fJobs would be
	// freed while workers still use it.
	~Impl() { fManager.reset(); }
};

DownloadBatchJob::DownloadBatchJob(int32 maxConnections) : fImpl(std::make_unique<Impl>(maxConnections)) {}

DownloadBatchJob::DownloadBatchJob(const std::vector<std::pair<cstring, cstring>>& pairs, int32 maxConnections)
	: DownloadBatchJob(maxConnections)
{
	for (const auto& p : pairs)
		push(p.first, p.second);
}

DownloadBatchJob::~DownloadBatchJob() = default;

void DownloadBatchJob::push(const cstring& url, const cstring& destination)
{
	// A push after the start is dropped silently and does not appear in the results.
	if (fImpl->fManager->getState() != kNotRunning)
		return;
	DownloadJob* job = nullptr;
	// One job per destination keeps two workers from writing the same file.
	for (const auto& j : fImpl->fJobs)
		if (j->fDestination == destination)
			job = j.get();
	// Drops a pair equal to the one the job was made from.
	if (job && job->fURL == url)
		return;
	if (!job) {
		fImpl->fJobs.push_back(std::make_unique<DownloadJob>(url, destination));
		job = fImpl->fJobs.back().get();
		fImpl->fManager->push(job);
	}
	// A second URL for a known destination gets no transfer of its own. After pushes of (u1, d)
	// and (u2, d) only u1 is fetched, and both URLs are listed with the outcome of that job.
	fImpl->fPushes.emplace_back(url, job);
}

CURLJobManager& DownloadBatchJob::manager() const { return *fImpl->fManager; }

// Meant for a finished batch, as the fields of the jobs are read without a lock. The map is keyed
// by the URL as pushed, so a later push of the same URL replaces the earlier entry.
std::map<cstring, DownloadBatchJob::DownloadResult> DownloadBatchJob::getResults() const
{
	std::map<cstring, DownloadResult> out;
	for (const auto& [url, job] : fImpl->fPushes)
		out[url] = DownloadResult{url, job->fDestination, job->getError(), job->getHTMLCode()};
	return out;
}

struct GetURLHeaderBatchJob::Impl {
	std::unique_ptr<CURLJobManager> fManager;
	std::vector<std::unique_ptr<GetURLHeaderJob>> fJobs;
	explicit Impl(int32 n) : fManager(std::make_unique<CURLJobManager>(n)) {}
	// As in the download batch, the workers must have ended before the jobs they point to are
	// freed.
	~Impl() { fManager.reset(); }
};

GetURLHeaderBatchJob::GetURLHeaderBatchJob(int32 maxConnections) : fImpl(std::make_unique<Impl>(maxConnections)) {}

GetURLHeaderBatchJob::GetURLHeaderBatchJob(const std::vector<cstring>& urls, int32 maxConnections)
	: GetURLHeaderBatchJob(maxConnections)
{
	for (const cstring& u : urls)
		push(u);
}

GetURLHeaderBatchJob::~GetURLHeaderBatchJob() = default;

void GetURLHeaderBatchJob::push(const cstring& url)
{
	if (fImpl->fManager->getState() != kNotRunning)
		return;
	// A URL is asked once per batch, so each job has its own entry in the results.
	for (const auto& j : fImpl->fJobs)
		if (j->fURL == url)
			return;
	fImpl->fJobs.push_back(std::make_unique<GetURLHeaderJob>(url));
	fImpl->fManager->push(fImpl->fJobs.back().get());
}

CURLJobManager& GetURLHeaderBatchJob::manager() const { return *fImpl->fManager; }

std::map<cstring, GetURLHeaderBatchJob::HeaderResult> GetURLHeaderBatchJob::getResults() const
{
	std::map<cstring, HeaderResult> out;
	// Failed jobs are listed too; their buffer holds whatever header lines had arrived.
	for (const auto& j : fImpl->fJobs)
		out[j->fURL] = HeaderResult{j->fURL, cstring(j->fBuffer), j->getError(), j->getHTMLCode()};
	return out;
}
