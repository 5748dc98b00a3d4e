// Fuzz target of the URL link tags and of stored URL passwords. Goal: any
// text (a frame label or a server's response head) parses into link, head
// and placement tags and a modification date without crash, leak or hang; a
// link tag written and read again keeps its type; a URL without 0x00 or
// 0xFF bytes comes back from its stored form unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/urlcredentials.h"
#include "items/urllink_tags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string bytes(reinterpret_cast<const char*>(data), size);
	const cstring text(bytes);
	const URLLink::LinkTag link(text);
	if (URLLink::LinkTag(link.toString()).fType != link.fType)
		abort();
	const URLLink::URLHeadTag head(text);
	(void)URLLink::URLHeadTag(head.toString()).empty();
	(void)URLLink::PlacementTag(text).toString();
	(void)URLLink::modifiedTimeToDateTime(text).write(yyyymmddhhmmss);
	if (bytes.find('\0') == std::string::npos && bytes.find('\xff') == std::string::npos &&
		url_credentials::decrypt(url_credentials::crypt(text)) != text)
		abort();
	return 0;
}
