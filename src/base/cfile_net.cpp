// cfile: fetching and sending files (download, upload), header fields, the
// hook of the local cache of server files; the tool runner and the transfer tool's
// addresses and credentials (cfile_net.h). The archives are in
// cfile_archive.cpp.

#include "base/cfile_net.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/asciicase.h"
#include "base/cfile.h"
#include "base/cfile_fs.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/datetime.h"
#include "base/safewrite.h"
#include "base/texthelpers.h"

extern char** environ;

namespace {

using cfile_fs::folder_of;

const char* const kDefaultTransferTool = "/usr/bin/curl";

cstring stTransferTool;

int wait_child(pid_t pid)
{
	int status = 0;
	while (::waitpid(pid, &status, 0) < 0) {
		if (errno != EINTR)
			return -1;
	}
	return status;
}

void close_fd(int& fd)
{
	if (fd >= 0)
		::close(fd);
	fd = -1;
}

// A text in double quotes as the transfer tool's configuration reads it.
std::string config_quoted(const std::string& s)
{
	return "\"" +
		escape_chars(s, {{'\\', "\\\\"}, {'"', "\\\""}, {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}, {'\v', "\\v"}}) +
		"\"";
}

// The parts of an address as the transfer tool's URL parser reads them.
struct address_parts {
	std::string scheme;
	std::string host;
	std::string port;
	std::string path;
};

bool parse_address(const cstring& url, address_parts& parts)
{
	CURLU* handle = curl_url();
	if (!handle)
		return false;
	// Blanks are accepted here as the tool accepts them; only the parts are
	// looked at, the tool gets the address as it is.
	bool ok = curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_ALLOW_SPACE) == CURLUE_OK;
	const struct {
		CURLUPart part;
		std::string* out;
		unsigned int flags;
	} wanted[] = {
		{CURLUPART_SCHEME, &parts.scheme, 0},
		{CURLUPART_HOST, &parts.host, 0},
		{CURLUPART_PORT, &parts.port, CURLU_DEFAULT_PORT},
		{CURLUPART_PATH, &parts.path, 0},
	};
	for (const auto& w : wanted) {
		if (!ok)
			break;
		char* value = nullptr;
		ok = curl_url_get(handle, w.part, &value, w.flags) == CURLUE_OK && value;
		if (ok)
			*w.out = value;
		curl_free(value);
	}
	curl_url_cleanup(handle);
	if (!ok)
		return false;
	ascii_lower_in_place(parts.scheme);
	ascii_lower_in_place(parts.host);
	return true;
}

// The address without the login written into it ("https://user:pw@host/"):
// the login goes into user and password (decoded), unless a user was given
// already, which then wins as the tool's own -u would. An address without a
// login, or one the parser cannot read, stays as it is.
std::string strip_login(const cstring& url, cstring& user, cstring& password)
{
	std::string result = url;
	CURLU* handle = curl_url();
	if (!handle)
		return result;
	if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_ALLOW_SPACE) == CURLUE_OK) {
		char* u = nullptr;
		char* p = nullptr;
		bool hasUser = curl_url_get(handle, CURLUPART_USER, &u, CURLU_URLDECODE) == CURLUE_OK && u;
		bool hasPassword = curl_url_get(handle, CURLUPART_PASSWORD, &p, CURLU_URLDECODE) == CURLUE_OK && p;
		if (hasUser || hasPassword) {
			char* bare = nullptr;
			if (curl_url_set(handle, CURLUPART_USER, nullptr, 0) == CURLUE_OK &&
				curl_url_set(handle, CURLUPART_PASSWORD, nullptr, 0) == CURLUE_OK &&
				curl_url_get(handle, CURLUPART_URL, &bare, 0) == CURLUE_OK && bare) {
				result = bare;
				if (user.empty()) {
					user = cstring(hasUser ? u : "");
					password = cstring(hasPassword ? p : "");
				}
			} else
				// Never hand on an address whose login could not be taken out.
				result.clear();
			curl_free(bare);
		}
		curl_free(u);
		curl_free(p);
	}
	curl_url_cleanup(handle);
	return result;
}

// The configuration that carries the login to the tool on its standard
// input; empty without a user.
std::string login_config(const cstring& user, const cstring& password)
{
	if (user.empty())
		return std::string();
	return "user = " + config_quoted(std::string(user) + ":" + std::string(password)) + "\n";
}

// The arguments every transfer starts with: no personal configuration file
// (-q must come first), addresses taken literally (no globbing), only http
// and https.
std::vector<std::string> transfer_arguments()
{
	return {std::string(transfer_tool()), "-q", "--globoff", "--proto", "=http,https"};
}

void log_refused(const char* what, const cstring& url)
{
	// Only the scheme is named: an address may carry parts that do not
	// belong in a log.
	std::string text = url;
	size_t colon = text.find(':');
	std::string scheme = colon == std::string::npos ? std::string() : text.substr(0, std::min<size_t>(colon, 16));
	clogfile::write("# %s refused: '%s:' is no http or https address\n", what, scheme.c_str());
}

} // namespace

// --- external tools ---

int run_tool(const tool_run& run)
{
	if (run.argv.empty())
		return -1;
	posix_spawn_file_actions_t actions;
	if (posix_spawn_file_actions_init(&actions) != 0)
		return -1;

	int inPair[2] = {-1, -1};
	int outPipe[2] = {-1, -1};
	bool ready = true;
	if (run.input) {
		// A socket pair rather than a pipe: send with MSG_NOSIGNAL turns a
		// child that leaves early into an error code instead of a SIGPIPE.
		ready = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inPair) == 0 &&
			posix_spawn_file_actions_adddup2(&actions, inPair[1], STDIN_FILENO) == 0;
	} else
		ready = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0;
	if (ready && run.output) {
		ready = ::pipe2(outPipe, O_CLOEXEC) == 0 &&
			posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO) == 0;
	} else if (ready && run.outFd >= 0) {
		ready = posix_spawn_file_actions_adddup2(&actions, run.outFd, STDOUT_FILENO) == 0;
	} else if (ready && run.out == tool_run::kDiscard)
		ready = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0;
	if (ready && run.err == tool_run::kDiscard)
		ready = posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
	if (ready && !run.cwd.empty())
		ready = posix_spawn_file_actions_addchdir_np(&actions, run.cwd.c_str()) == 0;

	std::vector<std::string> args = run.argv;
	std::vector<char*> argv;
	for (std::string& a : args)
		argv.push_back(a.data());
	argv.push_back(nullptr);

	std::vector<char*> envp;
	std::vector<std::string> extra = run.env;
	if (!extra.empty()) {
		for (char** e = environ; e && *e; ++e) {
			const char* eq = std::strchr(*e, '=');
			const size_t len = eq ? static_cast<size_t>(eq - *e) + 1 : std::strlen(*e);
			const bool replaced = std::any_of(extra.begin(), extra.end(),
				[&](const std::string& x) { return x.size() >= len && x.compare(0, len, *e, len) == 0; });
			if (!replaced)
				envp.push_back(*e);
		}
		for (std::string& x : extra)
			envp.push_back(x.data());
		envp.push_back(nullptr);
	}
	char** const childEnv = extra.empty() ? environ : envp.data();

	pid_t pid = 0;
	int rc = -1;
	if (ready) {
		const char* prog = argv[0];
		rc = std::strchr(prog, '/') ? posix_spawn(&pid, prog, &actions, nullptr, argv.data(), childEnv)
					    : posix_spawnp(&pid, prog, &actions, nullptr, argv.data(), childEnv);
	}
	posix_spawn_file_actions_destroy(&actions);
	close_fd(inPair[1]);
	close_fd(outPipe[1]);
	if (rc != 0) {
		close_fd(inPair[0]);
		close_fd(outPipe[0]);
		return -1;
	}

	// The input is sent whole before the output is read: the tools that get
	// input read it all at their start.
	if (run.input) {
		const char* p = run.input->data();
		size_t left = run.input->size();
		while (left > 0) {
			ssize_t n = ::send(inPair[0], p, left, MSG_NOSIGNAL);
			if (n < 0) {
				if (errno == EINTR)
					continue;
				break;
			}
			p += n;
			left -= static_cast<size_t>(n);
		}
		close_fd(inPair[0]);
	}
	if (run.output) {
		char buf[16384];
		for (;;) {
			ssize_t n = ::read(outPipe[0], buf, sizeof buf);
			if (n < 0) {
				if (errno == EINTR)
					continue;
				break;
			}
			if (n == 0)
				break;
			run.output->append(buf, static_cast<size_t>(n));
		}
		close_fd(outPipe[0]);
	}
	return wait_child(pid);
}

std::string tool_command_line(const std::vector<std::string>& argv)
{
	std::string line;
	for (const std::string& a : argv) {
		if (!line.empty())
			line += ' ';
		line += a;
	}
	return line;
}

std::string tool_safe_path(const std::string& path)
{
	if (!path.empty() && path[0] == '-')
		return "./" + path;
	return path;
}

// --- transfers ---

cstring transfer_tool()
{
	return stTransferTool.empty() ? cstring(kDefaultTransferTool) : stTransferTool;
}

void set_transfer_tool(const cstring& path)
{
	stTransferTool = path;
}

bool is_transfer_address(const cstring& url)
{
	address_parts parts;
	if (!parse_address(url, parts))
		return false;
	return (parts.scheme == "http" || parts.scheme == "https") && !parts.host.empty();
}

bool transfer_address_below(const cstring& base, const cstring& url)
{
	address_parts b, u;
	if (!is_transfer_address(base) || !is_transfer_address(url) || !parse_address(base, b) ||
		!parse_address(url, u))
		return false;
	if (b.scheme != u.scheme || b.host != u.host || b.port != u.port)
		return false;
	// Below the data path: the same path, or one that continues it after a
	// separator (/dam does not cover /damage).
	std::string bp = b.path;
	while (bp.size() > 1 && bp.back() == '/')
		bp.pop_back();
	return bp == "/" || u.path == bp ||
		(u.path.size() > bp.size() && u.path.compare(0, bp.size(), bp) == 0 && u.path[bp.size()] == '/');
}

namespace {

// The address a transfer goes to, with the login taken out of it into
// login and secret (which come in as the caller's); empty for an address
// that is refused (logged with what) or has nothing left.
std::string transfer_target(const char* what, const cstring& url, cstring& login, cstring& secret)
{
	if (!is_transfer_address(url)) {
		log_refused(what, url);
		return std::string();
	}
	return strip_login(url, login, secret);
}

// The last arguments of a transfer: the login (handed over on standard
// input from config, which must outlive the run) and the address.
void add_login_and_address(tool_run& run, std::string& config, const cstring& login, const cstring& secret,
	const std::string& address)
{
	config = login_config(login, secret);
	if (!config.empty()) {
		run.argv.push_back("--config");
		run.argv.push_back("-");
		run.input = &config;
	}
	run.argv.push_back("--url");
	run.argv.push_back(address);
}

}  // namespace

OSStatus_ transfer_download(const cstring& url, const cstring& target, const cstring& user,
	const cstring& password)
{
	cstring login = user, secret = password;
	const std::string address = transfer_target("Download", url, login, secret);
	if (address.empty())
		return kBadParameter;

	// The tool writes the answer to its standard output, which is the
	// temporary file of the replacement; the file takes the target's place
	// only after a complete transfer.
	std::string dest = target;
	std::string final;
	if (safe_write_target(dest, final) == 0 && !final.empty() && final[0] == '/') {
		OSStatus_ r = cfile::make_path(cstring(folder_of(final)));
		if (r)
			return r;
	}
	safe_writer out;
	int r = out.open(dest);
	if (r)
		return r;

	tool_run run;
	run.argv = transfer_arguments();
	// Redirects are followed, to http and https addresses only; the login
	// is not sent on to other hosts.
	for (const char* a : {"--proto-redir", "=http,https", "--location", "--max-redirs", "20", "--fail"})
		run.argv.push_back(a);
	std::string config;
	add_login_and_address(run, config, login, secret, address);
	run.outFd = out.fd();
	run.err = tool_run::kDiscard;
	int status = run_tool(run);
	if (status != 0) {
		out.abort();
		return status;
	}
	return out.commit();
}

OSStatus_ transfer_upload(const cstring& source, const cstring& url, const cstring& user, const cstring& password)
{
	cstring login = user, secret = password;
	const std::string address = transfer_target("Upload", url, login, secret);
	if (address.empty())
		return kBadParameter;
	tool_run run;
	run.argv = transfer_arguments();
	run.argv.push_back("--fail");
	// "-" and "." would make the tool read its standard input.
	std::string src = source;
	run.argv.push_back("-T");
	run.argv.push_back(src == "." ? std::string("./.") : tool_safe_path(src));
	std::string config;
	add_login_and_address(run, config, login, secret, address);
	return run_tool(run);
}

// --- cfile ---

OSStatus_ cfile::download(const cstring& url, order, bool)
{
	OSStatus_ r = create(false, true);
	if (r)
		return r;
	if (is_url(url)) {
		cstring user, password;
		corestate::transfer_login(url, user, password);
		return transfer_download(url, full_path, user, password);
	}
	cfile source(url);
	std::string folder = path(delimiter);
	cfile destDir(cstring(folder.empty() ? folder_of(full_path) : folder));
	std::string target = name(delimiter, false);
	cfile copy;
	return source.duplicate(copy, destDir, target.c_str(), true);
}

OSStatus_ cfile::upload(const cstring& url, order, bool)
{
	if (is_url(url)) {
		cstring user, password;
		corestate::transfer_login(url, user, password);
		return transfer_upload(full_path, url, user, password);
	}
	cfile dest(url);
	std::string folder = dest.path(delimiter);
	cfile destDir(cstring(folder.empty() ? folder_of(dest.full_path) : folder));
	cfile copy;
	return duplicate(copy, destDir, nullptr, true);
}

bool cfile::url_idle(notify_data* info)
{
	return info && info->done;
}

cstring cfile::get_url_head_info(const cstring& head, const cstring& info)
{
	const std::string& h = head;
	const std::string& name = info;
	size_t pos = h.find(name);
	if (name.empty() || pos == std::string::npos)
		return cstring();
	// The character after the name (the colon of a header line) is skipped.
	size_t start = pos + name.size() + 1;
	if (start >= h.size())
		return cstring();
	if (h[start] == '\n' || h[start] == '\r')
		return cstring();
	const char* ws = " \t\n\r\v\f";
	size_t b = h.find_first_not_of(ws, start);
	if (b == std::string::npos)
		return cstring();
	size_t e = h.find_last_not_of(ws);
	std::string value = h.substr(b, e - b + 1);
	value = value.substr(0, value.find('\n'));
	value = value.substr(0, value.find('\r'));
	return cstring(value);
}

cfile cfile::soap_cached(database* dbc, const cstring& base, const cstring& id, const datetime& startTime,
	order progress, bool doCrypt, bool removeExisting)
{
	const auto cache = corestate::get_hooks().server_cache;
	return cache ? cache(dbc, base, id, startTime, progress, doCrypt, removeExisting) : cfile();
}
