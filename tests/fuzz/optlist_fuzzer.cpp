// Fuzz target of the PDF kit's option-list parser. Goal: any input ends, at
// worst, in a kit_failure with an option error number and a message; nothing
// else is thrown, nothing crashes, leaks or hangs. Every entry of a list that
// parsed is read with every typed getter, and braced values are parsed again
// as nested lists, a few levels deep.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pdfkit/kit_common.h"
#include "pdfkit/optlist.h"

namespace {

using pdfkit::optlist;

// A getter may refuse a value only with an option error and a message.
template <class F>
void guarded(F&& f)
{
	try {
		f();
	} catch (const pdfkit::kit_failure& e) {
		if ((e.errnum != pdfkit::kErrOptionSyntax && e.errnum != pdfkit::kErrOptionValue) || e.message.empty())
			abort();
	}
}

// Callers ask for a fixed set of keys, each once: so does this, for the first
// kKeys distinct keys of the list.
constexpr size_t kKeys = 64;

void read_all(const optlist& list, int depth)
{
	static const std::vector<std::string_view> kKeywords = {"left", "center", "right", "auto", "none"};
	std::set<std::string_view> keys;
	for (const optlist::entry& e : list.entries()) {
		const std::string_view key = e.key;
		if (keys.size() >= kKeys)
			break;
		if (!keys.insert(key).second)
			continue;
		if (list.find(key) == nullptr)
			abort();
		guarded([&] { bool b = false; list.get_bool(key, b); });
		guarded([&] { double d = 0; bool pct = false; list.get_number(key, d, &pct); });
		guarded([&] { double d = 0; list.get_number(key, d); });
		guarded([&] { long n = 0; list.get_int(key, n); });
		guarded([&] { std::string s; list.get_string(key, s); });
		guarded([&] { int i = -1; list.get_keyword(key, kKeywords, i); });
		guarded([&] { std::vector<double> v; list.get_numbers(key, v, 1, 4); });
		guarded([&] { std::vector<std::string> v; list.get_items(key, v); });
		if (depth < 4) {
			guarded([&] {
				optlist inner;
				if (list.get_list(key, inner))
					read_all(inner, depth + 1);
			});
		}
	}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string text(reinterpret_cast<const char*>(data), size);
	guarded([&] { read_all(optlist::parse(std::string_view(text)), 0); });
	// The same text as a NUL-terminated string ends at its first NUL.
	guarded([&] { read_all(optlist::parse(text.c_str()), 0); });
	guarded([&] { optlist::split_items(text); });
	return 0;
}
