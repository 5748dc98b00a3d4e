// Net-weight strings of large texts: 1 MB and 10 MB of typographic escapes
// and paragraph tags (every tag a replacement), then the same sizes of
// paragraph tags that never end. Prints the time of each run and the ratio
// of the large to the small time; exits 1 when a ratio is above 20 (a
// reduction that grows faster than the text).
//
//   bench_netweight [small MB] [large MB]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/cstring.h"
#include "script/runtime/netweight.h"

namespace {

std::string tagged(size_t bytes)
{
	std::string t;
	t.reserve(bytes + 32);
	while (t.size() < bytes)
		t += "\xE2\x80\x99<ParaStyle:A>\xE2\x80\x93 word\r\n";
	return t;
}

std::string unbalanced(size_t bytes)
{
	std::string t;
	t.reserve(bytes + 32);
	while (t.size() < bytes)
		t += "<ParaStyle:abc";
	return t;
}

double run(const std::string& text, size_t& outSize)
{
	const auto start = std::chrono::steady_clock::now();
	outSize = text::get_netweight_string(cstring(text), false, true).size();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
	const size_t small = (argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1) * 1000000;
	const size_t large = (argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 10) * 1000000;
	int rc = 0;
	for (auto make : {&tagged, &unbalanced}) {
		size_t a = 0, b = 0;
		const double ts = run(make(small), a);
		const double tl = run(make(large), b);
		const double ratio = ts > 0 ? tl / ts : 0;
		std::printf("%s: %zu bytes %.3f s (%zu out), %zu bytes %.3f s (%zu out), ratio %.1f\n",
			make == &tagged ? "tags and escapes" : "unended tags", small, ts, a, large, tl, b, ratio);
		if (ratio > 20)
			rc = 1;
	}
	return rc;
}
