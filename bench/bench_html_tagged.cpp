// HTML to tagged text. First hostile shapes (100,000 nested elements, closed
// and unclosed; 2,000 rows of cells spanning 0x7fffffff columns; 1,000 nested
// tables): the peak resident memory after them must stay below 512 MB, well
// below what a quadratic or recursive walk would need. Then text without
// tags: 1 MB and 10 MB of words in lines (with the odd ">" and character
// reference, which the import must step over without searching ahead), then
// the same sizes as paragraphs in nested spans. Prints the time and output
// size of each run and the peak resident memory, then the 10 MB time against
// the 1 MB time. Exits 1 when the hostile shapes took more memory or that
// ratio is above 12 (parsing that grows faster than the text).
//
//   bench_html_tagged [small MB] [large MB]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "html/html2tagged.h"

namespace {

std::string plain_text(size_t bytes)
{
	std::string text;
	text.reserve(bytes + 100);
	for (long i = 0; text.size() < bytes; ++i) {
		text += "word" + std::to_string(i) + " and some more words, a > b &#65; ";
		if (i % 10 == 9)
			text += "\n";
	}
	return text;
}

std::string paragraphs(size_t bytes)
{
	std::string text;
	text.reserve(bytes + 200);
	for (long i = 0; text.size() < bytes; ++i)
		text += "<p class=\"dovant_Body\"><span style=\"font-size:9pt\">word " + std::to_string(i) +
			" <b>bold</b> &amp; more</span></p>\n";
	return text;
}

double convert(const std::string& html, size_t& outSize)
{
	const auto start = std::chrono::steady_clock::now();
	cstring out;
	if (html::to_tagged(cstring(html), out, HTML2TT::Options()) != 0) {
		std::fprintf(stderr, "conversion failed\n");
		std::exit(2);
	}
	outSize = out.size();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long peak_rss_kb()
{
	struct rusage ru {};
	getrusage(RUSAGE_SELF, &ru);
	return ru.ru_maxrss;
}

// The hostile shapes; false when one of them failed to convert.
bool hostile_shapes()
{
	std::string divs;
	for (int i = 0; i < 100000; ++i)
		divs += "<div>x";
	for (int i = 0; i < 100000; ++i)
		divs += "</div>";
	std::string rows = "<table>";
	for (int i = 0; i < 2000; ++i)
		rows += "<tr><td colspan=\"0x7fffffff\">a</td></tr>";
	std::string nested;
	for (int i = 0; i < 1000; ++i)
		nested += "<table><tr><td>";
	const std::string inputs[] = {divs, std::string(200000, ' ') + divs.substr(0, divs.size() / 2),
		rows + "</table>", nested};
	for (const std::string& html : inputs) {
		cstring out;
		if (html::to_tagged(cstring(html), out, HTML2TT::Options()) != 0)
			return false;
	}
	return true;
}

}  // namespace

int main(int argc, char** argv)
{
	const size_t small = (argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1) << 20;
	const size_t large = (argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 10) << 20;
	int rc = 0;
	if (!hostile_shapes()) {
		std::fprintf(stderr, "a hostile shape failed to convert\n");
		return 2;
	}
	std::printf("hostile shapes: peak RSS %.1f MB (budget 512 MB)\n", peak_rss_kb() / 1024.0);
	if (peak_rss_kb() >= 512L * 1024)
		rc = 1;
	struct {
		const char* name;
		std::string (*make)(size_t);
	} kinds[] = {{"text without tags", plain_text}, {"paragraphs", paragraphs}};
	for (const auto& k : kinds) {
		double t[2];
		const size_t sizes[2] = {small, large};
		for (int i = 0; i < 2; ++i) {
			const std::string html = k.make(sizes[i]);
			size_t outSize = 0;
			t[i] = convert(html, outSize);
			std::printf("%s: %.1f MB in %.3f s (%.1f MB/s), tagged text %.1f MB\n", k.name, html.size() / 1048576.0,
				t[i], html.size() / 1048576.0 / t[i], outSize / 1048576.0);
		}
		const double ratio = t[1] / t[0];
		std::printf("%s: %.0fx the text took %.1fx the time\n", k.name, double(large) / double(small), ratio);
		if (ratio > 12 * (double(large) / double(small)) / 10)
			rc = 1;
	}
	std::printf("peak RSS %.1f MB\n", peak_rss_kb() / 1024.0);
	return rc;
}
