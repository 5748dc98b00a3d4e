// Text templates and the escaped notations of texts: an XPress text of
// small and large size (paragraphs with style, font and character tags,
// character escapes and links, one inline link every 50 paragraphs) into
// tagged text, and a UTF-8 text of small and large size into the four
// escaped notations. Prints the time of each run, the large time against the
// small one and the peak resident memory. Exits 1 when a ratio is more than
// twice the size ratio (work that grows faster than the text).
//
//   bench_text_template [small paragraphs] [large paragraphs]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/textconverter.h"
#include "text/texttempl2zarvel.h"

namespace {

// Links: the start mark with its sixteen escaped zeros, the id, the rest
// (fields separated by escaped tabs, the hidden part, the shown text), the
// end mark.
std::string link(long id, const char* rest)
{
	std::string s = "<A(3,\"NAAF\",";
	for (int i = 0; i < 16; ++i)
		s += "\\#000";
	return s + std::to_string(id) + rest + "<A(3,\"NAA&\",X)[88]>";
}

std::string xpress_text(long paragraphs)
{
	std::string text = "<v2.05><e0>\n";
	for (long i = 0; i < paragraphs; ++i) {
		text += "@Body:Item " + std::to_string(i) + " <@Bold>big<@$> and <f\"Arial\">plain<f$> text<\\#8212> ";
		text += link(1000 + i, "\\#0097\\#009x\\#0095)[h]>linked");
		if (i % 50 == 49)
			text += link(350000028, "\\#0091)[h]>20\t10\tDisk:img:pic.tif");
		text += "\n";
	}
	return text;
}

std::string utf8_text(long paragraphs)
{
	std::string text;
	for (long i = 0; i < paragraphs; ++i)
		text += "Gr\xC3\xBC\xC3\x9F" "e <00E4> It's \xE2\x82\xAC " + std::to_string(i) + "\n";
	return text;
}

long count(const std::string& text, const char* what)
{
	long n = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
		++n;
	return n;
}

template <typename F>
double timed(const char* what, size_t bytes, F&& body)
{
	const auto start = std::chrono::steady_clock::now();
	body();
	const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	std::printf("%-28s %10zu bytes %8.3f s\n", what, bytes, t);
	return t;
}

double convert_template(long paragraphs, const char* what)
{
	const std::string text = xpress_text(paragraphs);
	cstring out;
	const double t = timed(what, text.size(), [&] { out = cxTexttempl2Zarvel{cstring(text)}.getTag(); });
	std::printf("  %ld links, %ld floating frames, %zu bytes out\n", count(out, "<qz:"), count(out, "<floating:"),
		out.size());
	return t;
}

double convert_escapes(long paragraphs, const char* what)
{
	const std::string text = utf8_text(paragraphs);
	return timed(what, text.size() * 4, [&] {
		textconverter conv;
		cstring a(text), b(text), c(text), d(text);
		conv.to_unistr(a);
		conv.to_unistr2(b);
		conv.to_unistr3(c);
		conv.to_html(d);
	});
}

double ratio(double large, double small) { return large / (small > 1e-6 ? small : 1e-6); }

}  // namespace

int main(int argc, char** argv)
{
	const long small = argc > 1 ? std::atol(argv[1]) : 10000;
	const long large = argc > 2 ? std::atol(argv[2]) : 100000;
	const double t1 = convert_template(small, "text template, small");
	const double t2 = convert_template(large, "text template, large");
	const double e1 = convert_escapes(small, "escaped notations, small");
	const double e2 = convert_escapes(large, "escaped notations, large");
	const double sizes = static_cast<double>(large) / static_cast<double>(small ? small : 1);
	struct rusage ru {};
	getrusage(RUSAGE_SELF, &ru);
	std::printf("ratio large/small: template %.1f, escapes %.1f (sizes x%.0f); peak RSS %.1f MB\n", ratio(t2, t1),
		ratio(e2, e1), sizes, ru.ru_maxrss / 1024.0);
	return ratio(t2, t1) > 2 * sizes || ratio(e2, e1) > 2 * sizes ? 1 : 0;
}
