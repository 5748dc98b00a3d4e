/*
 * Sends text to a web translation service and returns the answer in its place, or the input text
 * when a step fails. translate_output checks the settings, translate cuts the text at line ends,
 * and deepl handles each piece: it swaps tags for placeholders, looks for an earlier answer, and
 * only then posts a request and reads the JSON that comes back. Answers are kept in one map shared
 * by all calls until clear_translations empties it. A transport set beforehand takes the place of
 * the libcurl one.
 */
#include "edit/translate.h"

#include <curl/curl.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/filebytes.h"
#include "base/runlimits.h"
#include "base/texthelpers.h"
#include "sdk/calert.h"
#include "settings/args.h"

namespace text {

namespace {

const char* const kDefaultURL = "https://api.deepl.com/v2/translate";

// The service's answers by prepared piece: its translation with the tags'
// placeholders still in it (a piece of other tags at the same places
// prepares alike and takes its own tags back), or, not translated, none.
struct kept_translation {
	bool translated = false;
	std::string text;
};
std::map<std::string, kept_translation> stTranslations;
translation_transport stTransport = nullptr;
bool stCurlReady = false;

// Collects the answer up to answer_bytes (base/runlimits.h); a longer one
// fails the transfer.
size_t WriteCallbackDeepl(void* contents, size_t size, size_t nmemb, void* userp)
{
	std::string& answer = *static_cast<std::string*>(userp);
	// libcurl may deliver the answer in several chunks, so the test counts what is already
	// collected, and it comes before the append so that the string never passes the limit.
	// Returning 0 for a chunk that holds data makes libcurl abort with a write error.
	if (answer.size() + size * nmemb > static_cast<uint64_t>(limit_of(run_limit::answer_bytes))) {
		answer.clear();
		return 0;
	}
	answer.append(static_cast<const char*>(contents), size * nmemb);
	return size * nmemb;
}

}  // namespace

// Returns 0 on success, -1 without a curl handle, else the curl error code. An HTTP error status
// still counts as success here, so the caller has to judge the answer's content. Data is appended
// to answer, which should therefore come in empty.
int post_translation_request(const std::string& url, const std::string& body, std::string& answer)
{
	if (!stCurlReady) {
		curl_global_init(CURL_GLOBAL_DEFAULT);
		stCurlReady = true;
	}
	CURL* curl = curl_easy_init();
	if (!curl)
		return -1;
	curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
	curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
	curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
	curl_easy_setopt(curl, CURLOPT_POST, 1L);
	// libcurl keeps only this pointer and does not copy the data, so body must stay alive and
	// unchanged until the transfer has ended.
	curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
	curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
	curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteCallbackDeepl);
	curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
	// A service that does not answer must not hold the export for ever.
	curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
	curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limit_of(run_limit::connect_seconds)));
	curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limit_of(run_limit::transfer_seconds)));
	const CURLcode rc = curl_easy_perform(curl);
	curl_easy_cleanup(curl);
	return static_cast<int>(rc);
}

namespace {

// True for text such as "1,234.50 - 7", which has nothing to translate; false for an empty string.
bool only_numbers(const std::string& s)
{
	for (unsigned char c : s)
		if (!((c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' ||
				c == ',' || c == '.' || c == '-'))
			return false;
	return !s.empty();
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void report(const cstring& text)
{
	CAlert::WarningAlert(text);
	wlog(text);
}

// Cuts s at sep; n separators give n + 1 parts.
std::vector<std::string> parts_of(const std::string& s, char sep)
{
	std::vector<std::string> parts;
	size_t start = 0;
	for (size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + 1)
		parts.push_back(s.substr(start, at - start));
	parts.push_back(s.substr(start));
	return parts;
}

std::string trimmed(const std::string& s)
{
	size_t a = 0, b = s.size();
	while (a < b && is_space(s[a]))
		++a;
	while (b > a && is_space(s[b - 1]))
		--b;
	return s.substr(a, b - a);
}

}  // namespace

void set_translation_transport(translation_transport transport) { stTransport = transport; }

cstring translation_url()
{
	const cfile f(cstring("$VOMRA/translation.xml"));
	std::string xml;
	if (!read_file_bytes(std::string(f.fullpath()), xml))
		return kDefaultURL;
	// A missing opening or closing tag leaves b at npos and so selects the default address. The 13
	// below is the length of "<translation>".
	const size_t a = xml.find("<translation>");
	const size_t b = a == std::string::npos ? a : xml.find("</translation>", a);
	if (b == std::string::npos)
		return kDefaultURL;
	const std::string url = trimmed(xml.substr(a + 13, b - a - 13));
	return url.empty() ? cstring(kDefaultURL) : cstring(url);
}

void clear_translations() { stTranslations.clear(); }

cstring deepl(const cstring& txt, const cstring& auth_key, const cstring& lang)
{
	if (txt.utf8_length() <= 1 || only_numbers(txt))
		return txt;
	// The tags become placeholders named by their byte position.
	std::string prepared = txt;
	std::vector<std::pair<std::string, std::string>> tags;
	// Positions are taken in the text as already changed, so they keep growing and no two marks
	// are alike: "a<b>c</b>" becomes "aT14011KcT14019K". The closing K keeps the mark for position
	// 1 from matching inside the one for position 12. A '<' with no '>' after it stays as text.
	for (size_t from = 0;;) {
		const size_t lt = prepared.find('<', from);
		const size_t gt = lt == std::string::npos ? lt : prepared.find('>', lt);
		if (gt == std::string::npos)
			break;
		const std::string mark = "T1401" + std::to_string(lt) + "K";
		tags.emplace_back(mark, prepared.substr(lt, gt + 1 - lt));
		prepared.replace(lt, gt + 1 - lt, mark);
		from = lt + mark.size();
	}
	// The answer with the tags of txt back, its trailing white space and,
	// after a leading comma, a blank.
	const auto finished = [&](std::string result) {
		for (const auto& [mark, tag] : tags) {
			const size_t at = result.find(mark);
			if (at != std::string::npos)
				result.replace(at, mark.size(), tag);
		}
		size_t ws = txt.size();
		while (ws > 0 && is_space(txt[ws - 1]))
			--ws;
		result += txt.substr(ws);
		if (!txt.empty() && txt[0] == ',' && (result.empty() || result[0] != ' '))
			result.insert(0, " ");
		return cstring(result);
	};
	const auto cached = stTranslations.find(prepared);
	if (cached != stTranslations.end())
		return cached->second.translated ? finished(cached->second.text) : txt;

	const std::string verbose = gArgs ? std::string(gArgs->verbose) : std::string();
	// 'T' prints the line before the request, 't' the outcome, '*' both. The flush shows the
	// unfinished line while the request runs, and the four backspaces below let the outcome
	// overwrite " ...".
	if (verbose.find_first_of("T*") != std::string::npos) {
		printf("Translating into %s : '%s' ...", lang.c_str(), txt.c_str());
		fflush(stdout);
	}
	// The values are percent-encoded because a bare '&' or '=' in the text would be read as a
	// field boundary.
	const std::string body = "auth_key=" + percent_encode(trimmed(auth_key)) + "&text=" + percent_encode(prepared) +
		"&target_lang=" + percent_encode(lang) + "&preserve_formatting=1";
	std::string answer;
	const int rc = (stTransport ? stTransport : post_translation_request)(std::string(translation_url()), body, answer);
	if (verbose.find_first_of("t*") != std::string::npos) {
		if (rc == 0)
			printf("\b\b\b\b, done well\n");
		else
			printf("\b\b\b\b, Error %d\n", rc);
	}
	if (rc != 0) {
		report(cstring(nullptr, "Cannot translate '%s' into language '%s', error %d", prepared.c_str(), lang.c_str(),
			rc));
		// Keeping the failure makes the same piece come back untranslated next time, without
		// another wait for the service or another alert.
		stTranslations[prepared] = kept_translation();
		return txt;
	}
	// With exceptions switched off, malformed JSON gives a discarded value instead of a throw,
	// which the next test catches.
	nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
	if (j.is_discarded() || !j.is_object()) {
		report(cstring(nullptr, "Cannot read deepl result for translation of '%s' into language '%s'.",
			prepared.c_str(), lang.c_str()));
		stTranslations[prepared] = kept_translation();
		return txt;
	}
	std::string result;
	bool found = false;
	const auto list = j.find("translations");
	if (list != j.end() && list->is_array())
		for (const auto& entry : *list) {
			// Entries that are no objects or have no string under "text" are passed over, as get
			// would throw on another type. If several qualify, the last one wins.
			const auto t = entry.is_object() ? entry.find("text") : entry.end();
			if (entry.is_object() && t != entry.end() && t->is_string()) {
				result = t->get<std::string>();
				found = true;
			}
		}
	if (!found) {
		report(cstring(nullptr, "No translation of '%s' into language '%s' found.", prepared.c_str(), lang.c_str()));
		return txt;
	}
	stTranslations[prepared] = kept_translation{true, result};
	return finished(std::move(result));
}

cstring translate(const cstring& txt, const cstring& auth_key, const cstring& lang)
{
	std::string out;
	// The separators are put back between the parts, so line ends survive unchanged: "a\r\nb" is
	// cut into "a", "" and "b", and deepl returns the empty piece without a request.
	const std::vector<std::string> lines = parts_of(txt, '\n');
	for (size_t l = 0; l < lines.size(); ++l) {
		if (l)
			out += '\n';
		const std::vector<std::string> pieces = parts_of(lines[l], '\r');
		for (size_t p = 0; p < pieces.size(); ++p) {
			if (p)
				out += '\r';
			out += deepl(cstring(pieces[p]), auth_key, lang);
		}
	}
	return cstring(out);
}

cstring translate_output(const cstring& txt)
{
	if (!gArgs || gArgs->lang.empty() || gArgs->deepl.empty())
		return txt;
	return translate(txt, gArgs->deepl, gArgs->lang);
}

}  // namespace text
