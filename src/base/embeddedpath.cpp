/*
 * Builds each path from a process-wide counter and an extension that is kept whole or dropped
 * whole.
 */
#include "base/embeddedpath.h"

#include <cstdint>
#include <string>

#include "base/corestate.h"

namespace {

int64_t gEmbeddedCounter = 0;

bool safe_extension(const cstring& ext)
{
	if (ext.empty() || ext.size() > 16)
		return false;
	for (char c : static_cast<const std::string&>(ext)) {
		// Plain ASCII ranges keep the answer independent of the locale.
		if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
			return false;
	}
	return true;
}

}  // namespace

namespace helpers {

cstring get_next_embedded_path(const cstring& ext)
{
	++gEmbeddedCounter;
	const bool withExt = safe_extension(ext);
	// On the third call "png" ends in /embedded/3.png, but "tar.gz" in /embedded/3, because its
	// dot is refused.
	return corestate::cache_path() + cstring(nullptr, "/embedded/%lld%s%s", static_cast<long long>(gEmbeddedCounter),
		withExt ? "." : "", withExt ? ext.c_str() : "");
}

}  // namespace helpers
