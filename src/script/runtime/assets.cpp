#include "script/runtime/assets.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <regex>

#include <nlohmann/json.hpp>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/regularfile.h"
#include "base/runlimits.h"
#include "base/safewrite.h"
#include "base/textcipher.h"
#include "base/texthelpers.h"
#include "script/runtime/mime.h"
#include "script/runtime/publications.h"
#include "script/runtime/queryrows.h"
#include "script/runtime/strings.h"
#include "script/interpreter/alloctypes.h"
#include "script/runtime/valueargs.h"
#include "sdk/resultcodes.h"
#include "xml/cxml.h"
#include "xmldb/cxmltree.h"

namespace script {

namespace {

constexpr int kNoFile = -43;
constexpr int kNoHandle = -108;

void global_init()
{
	static const CURLcode stInit = curl_global_init(CURL_GLOBAL_ALL);
	(void)stInit;
}

size_t read_file(char* buffer, size_t size, size_t count, void* stream)
{
	return fread(buffer, size, count, static_cast<FILE*>(stream));
}

struct easy {
	CURL* h = curl_easy_init();
	curl_slist* headers = nullptr;
	std::string url;
	std::string* answer = nullptr;
	~easy()
	{
		curl_slist_free_all(headers);
		if (h)
			curl_easy_cleanup(h);
	}
};

// The request's address for messages: without user name and password.
std::string shown_url(const std::string& url)
{
	const size_t scheme = url.find("://");
	const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
	const size_t hostEnd = url.find_first_of("/?#", start);
	const size_t at = url.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
	return at == std::string::npos || at < start ? url : url.substr(0, start) + url.substr(at + 1);
}

// Collects the answer up to answer_bytes; a longer one fails the transfer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
	easy& e = *static_cast<easy*>(target);
	const size_t n = size * count;
	if (e.answer->size() + n > static_cast<uint64_t>(limit_of(run_limit::answer_bytes))) {
		printf("# ERROR: the answer of '%s' is longer than %lld bytes (%s)\n", shown_url(e.url).c_str(),
			static_cast<long long>(limit_of(run_limit::answer_bytes)), limit_variable(run_limit::answer_bytes));
		e.answer->clear();
		return 0;
	}
	e.answer->append(data, n);
	return n;
}

// The login in progress (begin_login): its end, and what its transfers came
// to.
struct login_clock {
	bool running = false;
	std::chrono::steady_clock::time_point end;
	login_transfers seen;
};
login_clock stLogin;

// Milliseconds a request may take now: its own limit, within what is left
// of the login's; 0 when the login's time is used up. `cut` tells whether
// the login's end is what bounds this request.
long long request_milliseconds(bool& cut)
{
	long long ms = limit_of(run_limit::transfer_seconds) * 1000;
	cut = false;
	if (stLogin.running) {
		const auto left =
			std::chrono::duration_cast<std::chrono::milliseconds>(stLogin.end - std::chrono::steady_clock::now()).count();
		cut = left < ms;
		ms = stLogin.seen.timeUsedUp ? 0 : std::min<long long>(ms, std::max<long long>(left, 0));
		if (ms == 0)
			stLogin.seen.timeUsedUp = true;
	}
	return ms;
}

// Reports a failed transfer; a time-out names its setting (both, inside a
// login).
void report_failure(CURLcode rc, const easy& e)
{
	printf("# ERROR in curl_easy_perform : %s\n", curl_easy_strerror(rc));
	if (rc == CURLE_OPERATION_TIMEDOUT && stLogin.running)
		printf("# ERROR: no complete answer of '%s' within %lld s (%s), or within the login's %lld s (%s)\n",
			shown_url(e.url).c_str(), static_cast<long long>(limit_of(run_limit::transfer_seconds)),
			limit_variable(run_limit::transfer_seconds), static_cast<long long>(limit_of(run_limit::login_seconds)),
			limit_variable(run_limit::login_seconds));
	else if (rc == CURLE_OPERATION_TIMEDOUT)
		printf("# ERROR: no complete answer of '%s' within %lld s (%s)\n", shown_url(e.url).c_str(),
			static_cast<long long>(limit_of(run_limit::transfer_seconds)), limit_variable(run_limit::transfer_seconds));
	if (stLogin.running)
		++stLogin.seen.failed;
}

// Performs the prepared request: at once a time-out when the login's time
// is used up. A request that the login's end cut short uses that time up:
// the timer of the transfer library may fire a little before the login's
// clock reaches its end, and no further request starts in what is left.
CURLcode perform(easy& e)
{
	bool cut = false;
	const long long ms = request_milliseconds(cut);
	if (ms == 0)
		return CURLE_OPERATION_TIMEDOUT;
	curl_easy_setopt(e.h, CURLOPT_TIMEOUT_MS, static_cast<long>(ms));
	const CURLcode rc = curl_easy_perform(e.h);
	if (rc == CURLE_OPERATION_TIMEDOUT && cut)
		stLogin.seen.timeUsedUp = true;
	return rc;
}


// The common options of a request: URL, credentials (as the transfer's user
// name and password), the answer collected (at most answer_bytes), the
// protocols restricted, the connect bounded in time (the whole transfer is
// bounded by perform; base/runlimits.h).
void prepare(easy& e, const std::string& url, const std::string* user, const std::string* password, std::string& answer)
{
	e.url = url;
	e.answer = &answer;
	curl_easy_setopt(e.h, CURLOPT_URL, url.c_str());
	curl_easy_setopt(e.h, CURLOPT_PROTOCOLS_STR, "http,https");
	curl_easy_setopt(e.h, CURLOPT_NOPROGRESS, 1L);
	curl_easy_setopt(e.h, CURLOPT_NOSIGNAL, 1L);
	curl_easy_setopt(e.h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limit_of(run_limit::connect_seconds)));
	curl_easy_setopt(e.h, CURLOPT_WRITEFUNCTION, collect);
	curl_easy_setopt(e.h, CURLOPT_WRITEDATA, &e);
	if (user && password) {
		curl_easy_setopt(e.h, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
		curl_easy_setopt(e.h, CURLOPT_USERNAME, user->c_str());
		curl_easy_setopt(e.h, CURLOPT_PASSWORD, password->c_str());
	}
}

long http_status(easy& e)
{
	long code = 0;
	curl_easy_getinfo(e.h, CURLINFO_RESPONSE_CODE, &code);
	return code;
}

// The "status.code" an answer reports; 0 for none.
long reported_status(const std::string& answer)
{
	static const std::regex re("\"status\\.code\"\\s*:\\s*(\\d+)");
	std::smatch m;
	return std::regex_search(answer, m, re) ? std::stol(m[1].str()) : 0;
}

// The result of one folder or file request: 0 accepted, else the code.
int judge(CURLcode rc, easy& e, const std::string& answer, bool folder)
{
	if (rc != CURLE_OK) {
		report_failure(rc, e);
		return static_cast<int>(rc);
	}
	const long reported = reported_status(answer);
	const long status = reported ? reported : http_status(e);
	if (status == 200 || status == 201 || (folder && status == 409) || (!reported && status == 0))
		return 0;
	return static_cast<int>(status);
}

// Writes bytes as the file path (missing folders made) through the safe-write
// helper: the old file stays unless the whole new one is written.
bool write_replacing(const std::string& path, const std::string& bytes)
{
	std::error_code ec;
	const std::filesystem::path p(path);
	if (p.has_parent_path())
		std::filesystem::create_directories(p.parent_path(), ec);
	return safe_write_file(path, bytes) == 0;
}

}  // namespace

void begin_login()
{
	stLogin = login_clock{true, std::chrono::steady_clock::now() + std::chrono::seconds(limit_of(run_limit::login_seconds)),
		login_transfers{}};
}

login_transfers end_login()
{
	const login_transfers seen = stLogin.seen;
	stLogin = login_clock{};
	return seen;
}

std::string asset_interface_form(std::string text)
{
	static const std::string repository = "/content/dam/";
	static const std::string api = "/api/assets/";
	for (size_t at = text.find(repository); at != std::string::npos; at = text.find(repository, at + api.size()))
		text.replace(at, repository.size(), api);
	return text;
}

std::string escape_asset_path(const std::string& path) { return percent_encode(path, "/:@&$?="); }

std::string escape_userinfo(const std::string& text) { return percent_encode(text); }

void default_asset_login(std::string& user, std::string& password, const std::string& settingsPath)
{
	user = password = "zadur";
	const cfile file{cstring(settingsPath)};
	if (!file.exists() || !file.is_file())
		return;
	cxml xml(nullptr, true);
	if (!xml.parse(file.fullpath(), nullptr, order(), order(), cxml::kParserDefault) || !xml.root)
		return;
	XMLNode* settings = xml.root->find_child("settings");
	if (!settings)
		return;
	for (auto [name, value] : {std::pair<const char*, std::string*>{"user", &user}, {"password", &password}}) {
		const XMLNode* n = settings->find_child(name);
		if (n && !n->content.empty())
			*value = n->content;
	}
}

int fetch_asset(const std::string& address, const std::string& user, const std::string& password,
	const std::string& asset, const std::string& destPath, std::string& answer, const asset_request& form)
{
	answer.clear();
	global_init();
	std::string url;
	const bool own = address.compare(0, 4, "aem@") == 0;
	if (own)
		url = escape_asset_path(address.substr(4));
	else if (address.find("://") == std::string::npos)
		return 1;
	else
		url = address + escape_asset_path(asset);
	if (form.interfacePaths)
		url = asset_interface_form(url);
	easy e;
	if (!e.h)
		return 2;
	prepare(e, url, own ? nullptr : &user, own ? nullptr : &password, answer);
	const CURLcode rc = perform(e);
	if (rc != CURLE_OK) {
		report_failure(rc, e);
		return static_cast<int>(rc);
	}
	if (answer == "\n")
		return 404;
	const long status = http_status(e);
	if (status && (status < 200 || status > 299)) {
		// An error page is no asset: nothing is stored.
		answer.clear();
		return static_cast<int>(status);
	}
	if (form.decipherScripts) {
		const std::string escaped = escape_asset_path(asset);
		const std::string name = escaped.substr(escaped.rfind('/') + 1);
		const size_t dot = name.rfind('.');
		if (dot != std::string::npos && name.substr(dot + 1) == "crpt")
			answer = std::string(textcipher::decrypt(cstring(answer), textcipher::kScriptShift));
	}
	if (!answer.empty() && !destPath.empty() && !write_replacing(destPath, answer))
		return -1;
	return 0;
}

int put_asset(const std::string& given, const std::string& user, const std::string& password,
	const std::string& assetPath, const std::string& filePath, const std::string& contentType,
	const asset_request& form)
{
	global_init();
	const std::string escaped = escape_asset_path(assetPath);
	if (given.find("://") == std::string::npos)
		return 1;
	const std::string host = form.interfacePaths ? asset_interface_form(given) : given;
	int result = 1;
	std::string url = host + escaped;
	if (!escaped.empty()) {
		result = 0;
		std::string folder;
		size_t pos = 0;
		while (result == 0 && pos <= escaped.size()) {
			size_t next = escaped.find('/', pos);
			if (next == std::string::npos)
				next = escaped.size();
			const std::string part = escaped.substr(pos, next - pos);
			pos = next + 1;
			if (part.empty())
				continue;
			folder += (folder.empty() ? "" : "/") + part;
			easy e;
			if (!e.h)
				return kNoHandle;
			std::string answer;
			const std::string body = "{\"class\":\"assetFolder\",\"properties\":{\"title\":\"" + part + "\"}}";
			prepare(e, host + "/" + folder, &user, &password, answer);
			e.headers = curl_slist_append(e.headers, "Content-Type: application/json");
			curl_easy_setopt(e.h, CURLOPT_HTTPHEADER, e.headers);
			curl_easy_setopt(e.h, CURLOPT_POST, 1L);
			curl_easy_setopt(e.h, CURLOPT_POSTFIELDS, body.c_str());
			result = judge(perform(e), e, answer, true);
		}
		if (result != 0)
			return result;
	}
	if (filePath.empty())
		return result;
	struct stat st;
	if (stat(filePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
		return kNoFile;
	const std::string name = std::filesystem::path(filePath).filename().string();
	// The file name is escaped completely.
	const std::string fileUrl = url + "/" + percent_encode(name);
	const std::string type = contentType.empty() ? mime_type(filePath) : contentType;
	if (type.empty()) {
		const size_t dot = name.rfind('.');
		wlog("# Error : No mime type found for extension '%s'\n", dot == std::string::npos ? "" : name.substr(dot + 1).c_str());
		return 1;
	}
	const std::string header = "Content-Type: " + type;
	{
		easy e;
		if (!e.h)
			return kNoHandle;
		std::string answer;
		const std::string body = "file=\"@" + std::string(cfile(cstring(filePath.c_str())).fullpath()) + "\"";
		prepare(e, fileUrl, &user, &password, answer);
		e.headers = curl_slist_append(e.headers, header.c_str());
		curl_easy_setopt(e.h, CURLOPT_HTTPHEADER, e.headers);
		curl_easy_setopt(e.h, CURLOPT_POST, 1L);
		curl_easy_setopt(e.h, CURLOPT_POSTFIELDS, body.c_str());
		if (const int rc = judge(perform(e), e, answer, true))
			return rc;
	}
	easy e;
	if (!e.h)
		return kNoHandle;
	FILE* f = regular_file::fopen_read(filePath);
	if (!f)
		return kNoFile;
	std::string answer;
	prepare(e, fileUrl, &user, &password, answer);
	e.headers = curl_slist_append(e.headers, header.c_str());
	curl_easy_setopt(e.h, CURLOPT_HTTPHEADER, e.headers);
	curl_easy_setopt(e.h, CURLOPT_UPLOAD, 1L);
	curl_easy_setopt(e.h, CURLOPT_READDATA, f);
	curl_easy_setopt(e.h, CURLOPT_READFUNCTION, read_file);
	curl_easy_setopt(e.h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
	const CURLcode rc = perform(e);
	fclose(f);
	if (rc != CURLE_OK) {
		report_failure(rc, e);
		return static_cast<int>(rc);
	}
	const long reported = reported_status(answer);
	const long status = reported ? reported : http_status(e);
	if (status == 200 || status == 201)
		return 0;
	return status ? static_cast<int>(status) : result;
}

namespace {

// An element name for a JSON key: XML name characters kept, others "_".
std::string tag_of(const std::string& key)
{
	if (key.empty())
		return "JsonItem";
	std::string out;
	for (unsigned char c : key)
		out += std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':' || c >= 0x80 ? static_cast<char>(c) : '_';
	if (!(std::isalpha(static_cast<unsigned char>(out[0])) || out[0] == '_' || static_cast<unsigned char>(out[0]) >= 0x80))
		out.insert(0, "_");
	return out;
}

void tagged(const nlohmann::ordered_json& v, const std::string& key, std::string& xml, int depth)
{
	const std::string tag = tag_of(key);
	const char* type = "null";
	switch (v.type()) {
	case nlohmann::ordered_json::value_t::object: type = "object"; break;
	case nlohmann::ordered_json::value_t::array: type = "array"; break;
	case nlohmann::ordered_json::value_t::string: type = "string"; break;
	case nlohmann::ordered_json::value_t::boolean: type = "boolean"; break;
	case nlohmann::ordered_json::value_t::number_integer:
	case nlohmann::ordered_json::value_t::number_unsigned:
	case nlohmann::ordered_json::value_t::number_float: type = "number"; break;
	default: break;
	}
	xml += "<" + tag + " jtype=\"" + type + "\">";
	// Nesting deeper than this is no listing; it is cut, not followed.
	if (depth < 64) {
		if (v.is_object()) {
			for (auto it = v.begin(); it != v.end(); ++it)
				tagged(it.value(), it.key(), xml, depth + 1);
		} else if (v.is_array()) {
			for (const auto& e : v)
				tagged(e, std::string(), xml, depth + 1);
		} else if (v.is_string()) {
			xml += std::string(cxml::escape(cstring(v.get<std::string>().c_str()), true, false, true));
		} else if (!v.is_null()) {
			xml += v.dump();
		}
	}
	xml += "</" + tag + ">";
}

}  // namespace

bool json_to_tagged_xml(const std::string& json, std::string& xml)
{
	xml.clear();
	const nlohmann::ordered_json v = nlohmann::ordered_json::parse(json, nullptr, false);
	if (v.is_discarded() || !v.is_object())
		return false;
	tagged(v, std::string(), xml, 0);
	return true;
}

int list_assets(const std::string& address, const std::string& user, const std::string& password,
	const std::string& path, const std::string& query, std::vector<asset_entry>& results)
{
	results.clear();
	global_init();
	if (address.find("://") == std::string::npos)
		return -1;
	const std::string url = address + (path.empty() ? std::string("/api/assets.json") : escape_asset_path(path) + ".json");
	easy e;
	if (!e.h)
		return 2;
	std::string answer;
	prepare(e, url, &user, &password, answer);
	const CURLcode rc = perform(e);
	if (rc != CURLE_OK) {
		report_failure(rc, e);
		return static_cast<int>(rc);
	}
	const long status = http_status(e);
	if (status && (status < 200 || status > 299))
		return static_cast<int>(status);
	std::string xml;
	if (!json_to_tagged_xml(answer, xml))
		return 0;
	cxml doc(nullptr, true);
	if (!doc.parse_text(cstring(xml.c_str()), cstring("$CACHE/abc.xml"), cxml::kParserDefault) || !doc.root)
		return 0;
	cxmltree t(doc.root);
	t.send(cstring(query.c_str()), false);
	cstring href, name, cls;
	t >> href >> name >> cls;
	if (!t.execute(false))
		return 0;
	while (t.fetch())
		results.push_back({std::string(name), percent_decode(std::string(href)), std::string(cls)});
	return 0;
}

namespace {

int64_t SF_aem_get_asset(cinterpreter& ip, callargs& args)
{
	const std::string host = args.str(0);
	if (host.empty())
		return kParameterMissingErr;
	const std::string user = args.str(1), password = args.str(2), asset = args.str(3);
	const bool own = host.size() > 4 && host.compare(0, 4, "aem@") == 0;
	if (!own && (user.empty() || password.empty() || asset.empty()))
		return kParameterMissingErr;
	const std::string dest = args.str(4);
	std::string answer;
	const int rc = fetch_asset(host, user, password, asset, dest, answer);
	if (rc != 0)
		return rc;
	int64_t limit = 0;
	if (args.count() > 6 && args.get_int(6, limit)) {
		args.put_int(6, static_cast<int64_t>(answer.size()));
	}
	if (dest.empty()) {
		if (args.count() < 6)
			return kParameterMissingErr;
		if (args.type(5) == cstring_) {
			args.write_text(5, answer);
		} else {
			put_text_at(ip, args.value(5), answer, limit > 1 ? limit : 0);
		}
	}
	return 0;
}

int64_t SF_aem_put_asset(cinterpreter&, callargs& args)
{
	const std::string host = args.str(0), user = args.str(1), password = args.str(2);
	if (host.empty() || user.empty() || password.empty())
		return kParameterMissingErr;
	return put_asset(host, user, password, args.str(3), args.str(4), args.str(5));
}

int64_t SF_aem_get_list(cinterpreter& ip, callargs& args)
{
	const std::string host = args.str(1), user = args.str(2), password = args.str(3);
	if (host.empty() || user.empty() || password.empty())
		return kParameterMissingErr;
	std::string folder = args.str(4);
	if (folder.empty())
		folder = "/";
	std::string query = "select href, ...properties.name, ...class.JsonItem node JsonItem.entities.JsonItem.links.JsonItem";
	if (args.integer(5, 0) == 0)
		query += " where rel.JsonItem = \"self\"";
	std::vector<asset_entry> found;
	const int rc = list_assets(host, user, password, folder, query, found);
	publicationlist* list = publicationlist_arg(args, 0);
	if (rc != 0 || !list)
		return rc;
	list->empty(ip, kPublication, true);
	// The asset's path: the href without its ".json", the host and "/api/assets".
	const size_t cut = host.size() + 11;
	for (const asset_entry& a : found) {
		std::string path = a.href;
		const size_t json = path.rfind(".json");
		if (json != std::string::npos)
			path.erase(json);
		path = path.size() > cut ? path.substr(cut) : std::string();
		auto* p = new scvalues::held<publication>();
		p->path = path.c_str();
		p->name = a.name.c_str();
		p->type = a.cls.c_str();
		list->put(p);
	}
	return 0;
}

}  // namespace

#include "builtin_table_assets.inc"

}  // namespace script
