#include "script/runtime/mime.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/cfile.h"

namespace script {

std::string mime_type(const std::string& path)
{
	std::string name(cfile(cstring(path.c_str())).fullpath());
	const size_t slash = name.rfind('/');
	if (slash != std::string::npos)
		name.erase(0, slash + 1);
	const size_t dot = name.rfind('.');
	if (dot == std::string::npos || dot + 1 >= name.size())
		return std::string();
	std::string ext = name.substr(dot + 1);
	for (char& c : ext)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	const mime_row* end = kMimeRows + kMimeRowCount;
	const mime_row* it = std::lower_bound(kMimeRows, end, ext,
		[](const mime_row& r, const std::string& key) { return strcmp(r.ext, key.c_str()) < 0; });
	return it != end && ext == it->ext ? std::string(it->type) : std::string();
}

}  // namespace script
