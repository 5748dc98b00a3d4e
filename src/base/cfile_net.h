#pragma once
// The helpers behind the archives and transfers of cfile (cfile::zip, unzip,
// download, upload): starting the external tools, the transfer tool's
// addresses and credentials, the temporary archive names and the check of an
// archive's entries.
//
// Child processes: every tool is started with posix_spawn and an argument
// list, never through a shell; each argument reaches the tool as it is. The
// calling thread waits for the child. Standard input is /dev/null unless text
// is fed to it.
//
// Credentials: the asset store's user name and password, and a login written
// into an address ("https://user:pw@host/..."), reach the transfer tool as a
// configuration on its standard input, never in its argument list, its
// address or the log: the address the tool gets has no login in it.
//
// Failure: statuses are raw wait statuses (exit code times 256), -1 when the
// tool cannot be started; other results are neutral (false, empty).
//
// Threads: the tool runner may be used from any thread; the transfer tool's
// path and the temporary archive counter belong to the main thread.

#include <string>
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"

// --- external tools ---

// One run of an external tool. argv[0] is the program: a path, or a name
// looked up in PATH.
struct tool_run {
	enum stream_mode { kInherit = 0, kDiscard = 1 };
	std::vector<std::string> argv;
	std::string cwd;                     // empty: the caller's folder
	stream_mode out = kInherit;          // standard output, unless captured
	stream_mode err = kInherit;          // standard error
	const std::string* input = nullptr;  // fed to standard input; null: /dev/null
	std::string* output = nullptr;       // receives standard output when given
	int outFd = -1;                      // else standard output goes here when >= 0
	// "NAME=value" entries the tool gets in place of the process's own
	// variables of those names; the rest of the environment is inherited.
	std::vector<std::string> env;
};

// Starts the tool, feeds and collects its streams, waits for it. The raw wait
// status; -1 when it cannot be started.
int run_tool(const tool_run& run);

// The argument list as one line for the log: the arguments separated by
// blanks.
std::string tool_command_line(const std::vector<std::string>& argv);

// A path that no tool can take for an option: a relative path beginning with
// "-" gets "./" in front; every other path stays.
std::string tool_safe_path(const std::string& path);

// --- transfers ---

// The transfer tool: /usr/bin/curl unless another path was set (an empty
// path sets the default back).
cstring transfer_tool();
void set_transfer_tool(const cstring& path);

// True when url is an http or https address with a host, read by the same URL
// parser as the transfer tool's.
bool is_transfer_address(const cstring& url);

// True when url lies under the address base: both are transfer addresses
// with the same scheme, host and port, and url's path is base's path or one
// below it (the asset store's login covers such addresses; the login itself,
// asset_store_login, is in db/serverfiles.h).
bool transfer_address_below(const cstring& base, const cstring& url);

// Fetches url (http or https, checked) into target through the transfer
// tool: redirects are followed only to http and https addresses; an HTTP
// error fails the transfer. target is replaced as base/safewrite.h says (a
// link is written through, the old file's permissions are kept): the bytes go
// to a temporary file beside it, which takes its place only after a complete
// transfer, so a failed transfer leaves target as it was. Missing folders
// above an absolute target are made. A login in url is used when user is
// empty; an empty user and no login in url send no credentials. -50 for
// another scheme; otherwise the tool's status, or the error of making the
// folder or of replacing the file.
OSStatus_ transfer_download(const cstring& url, const cstring& target, const cstring& user,
	const cstring& password);
// Sends the file source to url (http or https, checked; a login in url as
// for transfer_download); an HTTP error fails the transfer. The tool's output reaches the program's own output. -50 for
// another scheme; otherwise the tool's status.
OSStatus_ transfer_upload(const cstring& source, const cstring& url, const cstring& user, const cstring& password);

// --- archives ---

// The next free temporary archive path: the cache folder, "/tmp/", a counter
// that only grows during a run, ".zip".
cstring tmpzippath();

// Reads the entry names of the zip archive at path from its central directory
// and checks them for an unpacking into a fresh folder: no entry may be a
// symbolic link, have an absolute path, a drive prefix or a ".." component
// (also in its Unicode path field). 0 when the archive passes; -50 with the
// offending entry's name in refused; the system's error number when the file
// cannot be read; -1 for an archive whose directory cannot be read.
OSStatus_ check_zip_entries(const std::string& path, std::string& refused);
