// Placeholder tag lines: one value of 1 MB and 10 MB (quotes and backslashes
// in it), then lines of 10,000 and 100,000 pairs, each read into a tag,
// written and read again. Prints the time of each run, then the large time
// against the small one for both shapes. Exits 1 when a ratio is above 12
// (reading that grows faster than the line).
//
//   bench_placeholder_tag [small MB] [large MB]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "items/placeholdertag.h"

namespace {

std::string one_value(size_t bytes)
{
	std::string text = "Placeholder=1 Infos1='";
	while (text.size() < bytes)
		text += "ab''c\\\\ ";
	return text + "' Group=3";
}

std::string many_pairs(long pairs)
{
	std::string text;
	for (long i = 0; i < pairs; i += 2)
		text += "Grid=" + std::to_string(i) + " /* c */ Name='n" + std::to_string(i) + "' ";
	return text;
}

double run(const std::string& line, const char* what)
{
	const auto start = std::chrono::steady_clock::now();
	DataLinkDataTagTextAttr tag(nullptr);
	tag.ReadFromString(cstring(line), false);
	const cstring written = tag.WriteToString();
	DataLinkDataTagTextAttr back(nullptr);
	back.ReadFromString(written, false);
	const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	std::printf("%-28s %10zu bytes %8.3f s\n", what, line.size(), t);
	return t;
}

}  // namespace

int main(int argc, char** argv)
{
	const long small = argc > 1 ? std::atol(argv[1]) : 1;
	const long large = argc > 2 ? std::atol(argv[2]) : 10;
	const double v1 = run(one_value(static_cast<size_t>(small) << 20), "one value, small");
	const double v2 = run(one_value(static_cast<size_t>(large) << 20), "one value, large");
	const double p1 = run(many_pairs(10000 * small), "pairs, small");
	const double p2 = run(many_pairs(10000 * large), "pairs, large");
	const double r1 = v2 / (v1 > 1e-6 ? v1 : 1e-6), r2 = p2 / (p1 > 1e-6 ? p1 : 1e-6);
	std::printf("ratio large/small: value %.1f, pairs %.1f (sizes x%ld)\n", r1, r2, large / (small ? small : 1));
	return r1 > 12 || r2 > 12 ? 1 : 0;
}
