#include "base/urlcredentials.h"

#include <atomic>
#include <string>

#include "base/base64.h"
#include "base/csystem.h"
#include "base/textcipher.h"

namespace url_credentials {

namespace {

cstring changed(const cstring& url, std::string (*change)(const std::string&))
{
	std::string s(url.c_str(), url.length());
	size_t from = 0, to = 0;
	if (!password_range(s, from, to))
		return url;
	s.replace(from, to - from, change(s.substr(from, to - from)));
	return cstring(s);
}

// A random base value for the cipher, never the one drawn last, so that two
// stored forms of one URL always differ.
unsigned char next_base()
{
	static std::atomic<int> last{0};
	int base = static_cast<int>(csystem::random(254)) + 1;
	if (base == last.load())
		base = base % 254 + 1;
	last = base;
	return static_cast<unsigned char>(base);
}

std::string scrambled(const std::string& pw)
{
	const cstring c = textcipher::crypt(cstring(pw), textcipher::kURLShift, next_base());
	return Base64Encode(reinterpret_cast<const unsigned char*>(c.c_str()), static_cast<unsigned int>(c.length()));
}

std::string plain(const std::string& b64)
{
	unsigned int len = static_cast<unsigned int>(b64.size());
	unsigned char* d = Base64Decode(reinterpret_cast<const unsigned char*>(b64.c_str()), len);
	const std::string bytes(reinterpret_cast<const char*>(d), len);
	delete[] d;
	const cstring p = textcipher::decrypt(cstring(bytes), textcipher::kURLShift);
	return std::string(p.c_str(), p.length());
}

}  // namespace

bool password_range(const std::string& url, size_t& from, size_t& to)
{
	const size_t slashes = url.find("//");
	if (slashes == std::string::npos)
		return false;
	const size_t colon = url.find(':', slashes);
	if (colon == std::string::npos)
		return false;
	const size_t at = url.find('@', colon);
	if (at == std::string::npos)
		return false;
	from = colon + 1;
	to = at;
	return true;
}

cstring crypt(const cstring& url) { return changed(url, &scrambled); }

cstring decrypt(const cstring& url) { return changed(url, &plain); }

}  // namespace url_credentials
