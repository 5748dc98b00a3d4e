#pragma once
// csystem: the questions the system asks of the operating system.
//
// All operations are class-level; csystem objects carry no data. Besides the
// working operations (program folder, environment, login and host names,
// network and hardware addresses, download folder, random numbers, sleeping,
// clock, MD5 text digests, shell commands, opening files with the desktop)
// the class carries operations that other platforms answer: here they give
// fixed values or do nothing, so that callers get the same answers everywhere.
//
// Failure: only system and launch report a status (that of the command run).
// Failed queries give empty texts, zeros or the stated defaults; getenv and
// getlogin never give a null.
//
// Child processes: launch starts the desktop opener with an argument list and
// without a shell, so no character of its target is interpreted. system runs
// the caller's own command line through the shell: that is its job, and it
// must never be handed text from outside the program.
//
// Threads: every operation may be called from any thread, except that
// app_path fills its cache without a lock (the program calls it on the main
// thread at start-up) and random shares the C library's generator.

#include <string>
#include <vector>

#include <atomic>
#include <cstddef>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/order.h"

class cfile;

class csystem : public service {
public:
	csystem() {}
	~csystem() {}
	void finish() {}

	// --- working operations ---
	// Runs cmd through the shell and returns its raw wait status (-1 when no
	// shell could be started). createProcess is not used.
	static int system(const cstring& cmd, bool createProcess = false);
	// Opens a file path or URL with xdg-open (its single argument; output and
	// errors discarded), waits for it and returns its raw wait status; -1 when
	// it cannot be started.
	static OSStatus_ launch(const cstring& url);
	// The folder of the running executable without a trailing slash; cached
	// after the first success. Empty when the executable's link cannot be read.
	static cstring app_path();
	// The cached program folder; empty before the first app_path.
	static cstring bundle_path();
	static cstring getenv(const char* name);
	static cstring getlogin();
	// The name of the user running the process: the login name, or, where
	// the process has none (no terminal), the account name of its real user
	// id; empty when neither is known.
	static cstring user_name();
	static cstring gethostname();
	// The hardware address of the machine as e1 = b0*256 + b1 and
	// e2 = b2*2^24 + b3*2^16 + b4*256 + b5: that of "eth0" when it has one,
	// else that of the first other non-loopback interface with a non-zero
	// address (pick_netif); both 0 when there is none. Always true. index
	// does not select another interface.
	static bool ethernetID(UInt32& e1, UInt32& e2, int index = 0);
	// One network interface as the address choice sees it.
	struct netif {
		std::string name;
		bool loopback = false;
		unsigned char addr[6] = {};
	};
	// The interface ethernetID takes: "eth0" when it has a non-zero address,
	// else the first non-loopback one with a non-zero address; -1 for none.
	static int pick_netif(const std::vector<netif>& ifs);
	// The same address as "%02X:%02X:%02X:%02X:%02X:%02X".
	static cstring get_ethernetID(SInt32 index = 0);
	// The primary IPv4 address in dotted form (GetPrimaryIp); empty when none.
	static cstring get_tcpip_string(int index = 0);
	// The user's download folder: XDG_DOWNLOAD_DIR of the user-folder settings
	// when they give one, else the home folder followed by "/Downloads".
	static cfile get_downloadfolder();
	// 0 .. range-1; 0 for range <= 0 (which does not seed the generator).
	static short random(short range);
	// Pauses the calling thread; a count <= 0 returns at once.
	static void sleep(SInt32 time_ms);
	// Wall-clock milliseconds since the Unix epoch.
	static SInt32 get_tick_count();
	// The MD5 digest of the text's bytes in 32 lower-case hex digits.
	static cstring md5(const cstring& text);
	// Appends mess and "\n" to the file fname (created when missing); nothing
	// when it cannot be opened.
	static void dump(const char* fname, const char* mess);

	// --- fixed regional conventions ---
	static char decimal_sep() { return '.'; }
	static char thousand_sep() { return '.'; }
	static char date_sep() { return '.'; }
	static char time_sep() { return ':'; }
	static cstring currency();
	static cstring am();
	static cstring pm();

	// --- answers of other platforms ---
	static cstring get_mask_string(int index = 0);
	static cstring get_broadcast_string();
	static cstring get_gateway_string();
	static cstring get_domain();
	static cstring get_icpref(const cstring& key);
	static cstring get_email();
	static cstring get_ftphost();
	static cstring get_mailaccount();
	static cstring get_organization();
	static cstring get_realname();
	static cstring get_signature();
	static cstring get_homepage();
	static OSType app_type() { return 0; }
	static OSType app_creator() { return 0; }
	// Runs nothing; -1.
	static int execute(order callback, char* path, ...);
	static void write_EthernetID(const char*, UInt32, UInt32) {}
	static void iowarrior_write(UInt32*) {}
	static void iowarrior_close() {}

	// A scope guard for one category of the C locale: remembers its current
	// name and sets it back when the guard ends (an empty name selects the
	// environment's locale).
	class save_locale {
	public:
		explicit save_locale(int category);
		~save_locale();
		save_locale(const save_locale&) = delete;
		save_locale& operator=(const save_locale&) = delete;

		int fCategory;
		char fLocale[512];
	};

private:
	static cstring apppath;
	static std::atomic<bool> random_inited;
};

// Writes the primary IPv4 address (that of the interface carrying the default
// route, else the first active non-loopback one) in dotted form into buffer.
// Writes nothing and returns false when buflen is below 16 or no address is
// found.
bool GetPrimaryIp(char* buffer, size_t buflen);
