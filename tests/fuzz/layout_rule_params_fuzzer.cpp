// Fuzz target of the parameters of built-in layout rules: any four texts
// give every built-in kind its marker values or the refusal 403; a marker
// standing as code gets only a number or constant names joined by "|", and
// a parameter cut for its buffer is a start of the text of at most 5000
// bytes. Nothing crashes, leaks or hangs.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "items/tagrules.h"
#include "layoutrules/layoutrules.h"
#include "layoutrules/lr_internal.h"

namespace {

// Four parameters separated by tabs (missing ones empty).
void split(const std::string& in, std::string out[4])
{
	size_t start = 0;
	for (int k = 0; k < 4; ++k) {
		const size_t tab = in.find('\t', start);
		out[k] = in.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
		if (tab == std::string::npos)
			return;
		start = tab + 1;
	}
}

bool code_safe(const std::string& v)
{
	for (const char c : v)
		if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '|' && c != '-' && c != '+' && c != ' ')
			abort();
	return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string in(reinterpret_cast<const char*>(data), size);
	std::string v[4];
	split(in, v);
	static const char* const kCode[] = {"$$TABLE$$", "$$TABLEINDEX$$", "$$TS$$", "$$TE$$", "$$FRAMESEARCHFLAGS$$",
		"$$PROPERTYFLAGS$$"};
	for (int id = -1; id >= -30; --id) {
		for (const bool condition : {false, true}) {
			tag_rule r(id, condition ? -8 : 8, cstring(v[0]), cstring(v[1]), cstring(v[2]), cstring(v[3]));
			ErrorCode e = 0;
			const layoutrules::markers m = layoutrules::prepare_markers(r, condition, UIDRef(), e);
			if (e != 0 && e != 403)
				abort();
			if (e != 0)
				continue;
			for (const char* k : kCode) {
				const auto it = m.find(k);
				if (it != m.end())
					code_safe(it->second);
			}
		}
	}
	bool cut = false;
	const std::string fitted = layoutrules::fit_param(in, cut);
	if (fitted.size() > 5000 || in.compare(0, fitted.size(), fitted) != 0 || cut != (fitted.size() != in.size()))
		abort();
	return 0;
}
