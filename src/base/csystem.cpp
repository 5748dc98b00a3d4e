#include "base/csystem.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <limits.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/regularfile.h"

extern char** environ;

cstring csystem::apppath;
std::atomic<bool> csystem::random_inited(false);

namespace {

// Waits for a child and returns its raw wait status; -1 when it is lost.
int wait_child(pid_t pid)
{
	int status = 0;
	while (waitpid(pid, &status, 0) < 0) {
		if (errno != EINTR)
			return -1;
	}
	return status;
}

// The interface of the default route with the lowest metric, from the
// kernel's routing table; empty when there is none.
std::string default_route_interface()
{
	std::ifstream in("/proc/net/route");
	std::string line;
	std::string best;
	long bestMetric = -1;
	if (!in || !std::getline(in, line)) // the header line
		return best;
	while (std::getline(in, line)) {
		char iface[IFNAMSIZ + 1] = {0};
		unsigned long dest = 1, gateway = 0, flags = 0;
		long refcnt = 0, use = 0, metric = 0;
		if (std::sscanf(line.c_str(), "%16s %lx %lx %lx %ld %ld %ld", iface, &dest, &gateway, &flags, &refcnt, &use,
				&metric)
			!= 7)
			continue;
		if (dest != 0 || !(flags & 0x1)) // RTF_UP
			continue;
		if (bestMetric < 0 || metric < bestMetric) {
			best = iface;
			bestMetric = metric;
		}
	}
	return best;
}

} // namespace

int csystem::system(const cstring& cmd, bool)
{
	return ::system(cmd.c_str());
}

OSStatus_ csystem::launch(const cstring& url)
{
	posix_spawn_file_actions_t actions;
	if (posix_spawn_file_actions_init(&actions) != 0)
		return -1;
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

	// The target is one argument whatever it holds; no shell sees it.
	std::string target(url.c_str());
	char prog[] = "xdg-open";
	char* argv[] = {prog, target.data(), nullptr};
	pid_t pid = 0;
	int rc = posix_spawnp(&pid, prog, &actions, nullptr, argv, environ);
	posix_spawn_file_actions_destroy(&actions);
	if (rc != 0)
		return -1;
	return wait_child(pid);
}

cstring csystem::app_path()
{
	if (!apppath.empty())
		return apppath;
	char link[64];
	std::snprintf(link, sizeof(link), "/proc/%d/exe", static_cast<int>(getpid()));
	char buffer[6000];
	std::memset(buffer, 0, sizeof(buffer));
	ssize_t n = readlink(link, buffer, sizeof(buffer) - 1);
	if (n <= 0)
		return cstring();
	std::string path(buffer, static_cast<size_t>(n));
	size_t slash = path.rfind('/');
	if (slash != std::string::npos)
		path.erase(slash);
	apppath = cstring(path);
	return apppath;
}

cstring csystem::bundle_path()
{
	return apppath;
}

cstring csystem::getenv(const char* name)
{
	const char* value = name ? ::getenv(name) : nullptr;
	return cstring(value ? value : "");
}

cstring csystem::getlogin()
{
	// The login of a process stays what it was when the process started
	// (the kernel's login uid of a session), and getlogin_r opens and reads
	// files for it: it is asked once (images ask at every placement).
	static const cstring login = [] {
		char name[LOGIN_NAME_MAX + 1];
		std::memset(name, 0, sizeof(name));
		if (getlogin_r(name, sizeof(name) - 1) != 0)
			return cstring();
		return cstring(name);
	}();
	return login;
}

cstring csystem::user_name()
{
	if (cstring login = getlogin(); !login.empty())
		return login;
	passwd pw {};
	passwd* found = nullptr;
	std::vector<char> buf(16384);
	if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_name)
		return cstring();
	return cstring(found->pw_name);
}

cstring csystem::gethostname()
{
	char name[HOST_NAME_MAX + 2];
	std::memset(name, 0, sizeof(name));
	if (::gethostname(name, sizeof(name) - 1) != 0)
		return cstring();
	return cstring(name);
}

int csystem::pick_netif(const std::vector<netif>& ifs)
{
	auto has_addr = [](const netif& n) {
		for (unsigned char b : n.addr)
			if (b)
				return true;
		return false;
	};
	for (size_t i = 0; i < ifs.size(); ++i)
		if (ifs[i].name == "eth0" && !ifs[i].loopback && has_addr(ifs[i]))
			return static_cast<int>(i);
	for (size_t i = 0; i < ifs.size(); ++i)
		if (!ifs[i].loopback && has_addr(ifs[i]))
			return static_cast<int>(i);
	return -1;
}

bool csystem::ethernetID(UInt32& e1, UInt32& e2, int)
{
	e1 = 0;
	e2 = 0;
	std::vector<netif> ifs;
	struct ifaddrs* list = nullptr;
	if (getifaddrs(&list) != 0)
		return true;
	for (struct ifaddrs* a = list; a; a = a->ifa_next) {
		if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || !a->ifa_name)
			continue;
		const auto* ll = reinterpret_cast<const struct sockaddr_ll*>(a->ifa_addr);
		if (ll->sll_halen != 6)
			continue;
		netif n;
		n.name = a->ifa_name;
		n.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
		std::memcpy(n.addr, ll->sll_addr, 6);
		ifs.push_back(n);
	}
	freeifaddrs(list);
	const int k = pick_netif(ifs);
	if (k < 0)
		return true;
	const unsigned char* b = ifs[static_cast<size_t>(k)].addr;
	e1 = static_cast<UInt32>(b[0]) * 256 + b[1];
	e2 = (static_cast<UInt32>(b[2]) << 24) + (static_cast<UInt32>(b[3]) << 16) + (static_cast<UInt32>(b[4]) << 8) + b[5];
	return true;
}

cstring csystem::get_ethernetID(SInt32 index)
{
	UInt32 e1 = 0, e2 = 0;
	ethernetID(e1, e2, static_cast<int>(index));
	char text[32];
	std::snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", static_cast<unsigned>((e1 >> 8) & 0xFF),
		static_cast<unsigned>(e1 & 0xFF), static_cast<unsigned>((e2 >> 24) & 0xFF),
		static_cast<unsigned>((e2 >> 16) & 0xFF), static_cast<unsigned>((e2 >> 8) & 0xFF),
		static_cast<unsigned>(e2 & 0xFF));
	return cstring(text);
}

cstring csystem::get_tcpip_string(int)
{
	char buffer[511];
	std::memset(buffer, 0, sizeof(buffer));
	GetPrimaryIp(buffer, sizeof(buffer));
	return cstring(buffer);
}

cfile csystem::get_downloadfolder()
{
	cstring homeFolder = cfile(cstring("$HOME")).fullpath();
	cstring result = homeFolder + "/Downloads";

	// The settings file is read as a file: the first line naming DOWNLOAD
	// that holds "=" decides.
	cfile settings(cstring("$HOME/.config/user-dirs.dirs"));
	// The checked read (base/regularfile.h): a FIFO, a device or a file over
	// VOMRA_LIMIT_XML_BYTES counts as no settings file.
	std::string text;
	const int e = settings.exists() ? regular_file::read_all(std::string(settings.fullpath().c_str()), text) : ENOENT;
	if (e != 0 && e != ENOENT)
		clogfile::write(cstring(nullptr, "# Cannot read the user's folders from '%s': %s\n", settings.fullpath().c_str(),
			regular_file::reason(e).c_str()));
	if (e == 0) {
		std::istringstream in(text);
		std::string line;
		while (std::getline(in, line)) {
			if (line.find("DOWNLOAD") == std::string::npos)
				continue;
			size_t eq = line.find('=');
			if (eq == std::string::npos)
				continue;
			cstring value(line.substr(eq + 1));
			value = value.trim(0);
			value = value.trim('"');
			value.replace_all("$HOME", homeFolder);
			result = value;
			break;
		}
	}
	return cfile(result);
}

short csystem::random(short range)
{
	if (range <= 0)
		return 0;
	if (!random_inited.exchange(true))
		srand(static_cast<unsigned>(time(nullptr)));
	return static_cast<short>(rand() % range);
}

void csystem::sleep(SInt32 time_ms)
{
	if (time_ms <= 0)
		return;
	std::this_thread::sleep_for(std::chrono::milliseconds(time_ms));
}

SInt32 csystem::get_tick_count()
{
	struct timeval tv;
	gettimeofday(&tv, nullptr);
	return static_cast<SInt32>(tv.tv_sec) * 1000 + static_cast<SInt32>(tv.tv_usec) / 1000;
}

cstring csystem::md5(const cstring& text)
{
	return text.md5hash(false);
}

void csystem::dump(const char* fname, const char* mess)
{
	if (!fname || !mess)
		return;
	FILE* f = std::fopen(fname, "a");
	if (!f)
		return;
	std::fputs(mess, f);
	std::fputs("\n", f);
	std::fclose(f);
}

cstring csystem::currency()
{
	return cstring("e");
}

cstring csystem::am()
{
	return cstring("am");
}

cstring csystem::pm()
{
	return cstring("pm");
}

cstring csystem::get_mask_string(int)
{
	return cstring("255:255:255:255");
}

cstring csystem::get_broadcast_string()
{
	return cstring("csystem::get_broadcast_string not implemented");
}

cstring csystem::get_gateway_string()
{
	return cstring("csystem::get_gateway_string not implemented");
}

cstring csystem::get_domain()
{
	return cstring("csystem::get_domain not implemented");
}

cstring csystem::get_icpref(const cstring&)
{
	return cstring("Missing icpref");
}

cstring csystem::get_email()
{
	return cstring("Missing email");
}

cstring csystem::get_ftphost()
{
	return cstring("Missing ftphost");
}

cstring csystem::get_mailaccount()
{
	return cstring("Missing mailacount");
}

cstring csystem::get_organization()
{
	return cstring("Missing organization");
}

cstring csystem::get_realname()
{
	return cstring("Missing realname");
}

cstring csystem::get_signature()
{
	return cstring("Missing signature");
}

cstring csystem::get_homepage()
{
	return cstring("Missing homepage");
}

int csystem::execute(order, char*, ...)
{
	return -1;
}

csystem::save_locale::save_locale(int category) : fCategory(category)
{
	std::memset(fLocale, 0, sizeof(fLocale));
	const char* current = std::setlocale(category, nullptr);
	if (current)
		std::strncpy(fLocale, current, sizeof(fLocale) - 1);
}

csystem::save_locale::~save_locale()
{
	std::setlocale(fCategory, fLocale);
}

bool GetPrimaryIp(char* buffer, size_t buflen)
{
	if (!buffer || buflen < INET_ADDRSTRLEN)
		return false;
	struct ifaddrs* list = nullptr;
	if (getifaddrs(&list) != 0)
		return false;

	std::string routed = default_route_interface();
	const struct sockaddr_in* chosen = nullptr;
	const struct sockaddr_in* fallback = nullptr;
	for (struct ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
		if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET || !(ifa->ifa_flags & IFF_UP))
			continue;
		const struct sockaddr_in* in = reinterpret_cast<const struct sockaddr_in*>(ifa->ifa_addr);
		if (!routed.empty() && ifa->ifa_name && routed == ifa->ifa_name) {
			chosen = in;
			break;
		}
		if (!fallback && !(ifa->ifa_flags & IFF_LOOPBACK))
			fallback = in;
	}
	if (!chosen)
		chosen = fallback;

	bool found = false;
	char text[INET_ADDRSTRLEN];
	if (chosen && inet_ntop(AF_INET, &chosen->sin_addr, text, sizeof(text))) {
		std::memcpy(buffer, text, std::strlen(text) + 1);
		found = true;
	}
	freeifaddrs(list);
	return found;
}
