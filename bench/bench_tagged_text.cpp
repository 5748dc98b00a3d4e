// Tagged text through a story: a text of N paragraphs (a paragraph style, a
// coloured and a sized run, a placeholder and a hyperlink each) is imported
// into an empty story in one call, written back in the document form and
// imported again into a second story; then the same number of paragraphs is
// inserted one paragraph per call at the end of a story. Prints the time of
// each step and the peak resident memory per size, then the time per
// paragraph of the largest size against the smallest; exits 1 when that
// ratio is above 2 (a step that grows faster than the text).
//
//   bench_tagged_text [sizes, e.g. 1000,4000,16000]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "document/cdocument.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "text/ctextmodel.h"

namespace {

std::string paragraph(int i)
{
	std::string p = "<ParaStyle:Body>Item " + std::to_string(i) + " <cColor:Red>red words<cColor:> and <cSize:14>";
	p += "larger<cSize:> text, <qz: 3, " + std::to_string(i) + ">value " + std::to_string(i) + "<qz:> see ";
	p += "<Hyperlink:=<HyperlinkName:l" + std::to_string(i) +
		 "><HyperlinkDest:https://example.com/" + std::to_string(i) + "><HyperlinkLength:4>>here and more text.";
	return p;
}

double seconds_since(std::chrono::steady_clock::time_point t)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

struct Figures {
	int n;
	double import, write, reimport, appends;
	size_t chars, runs;
};

Figures run(int n)
{
	auto* doc = new cdocument(cstring(), PMPoint(500, 700), kZeroRect, kZeroRect, 1, false);
	cpage* page = doc->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	auto story_of = [&](long uid) {
		auto* f = new chierarchy(UIDRef(&doc->fDB, UID(uid)), page, PMRect_(0, 0, 100, 100));
		f->convert_to_textframe();
		return f->fTextData;
	};
	std::string text = "%!TT";
	for (int i = 0; i < n; ++i)
		text += paragraph(i);
	Figures f{ n, 0, 0, 0, 0, 0, 0 };

	ctextmodel* a = story_of(100000);
	auto t = std::chrono::steady_clock::now();
	a->insert_text(cstring(text), -1, false, nullptr, false, cstring(), ctextmodel::kLeft);
	f.import = seconds_since(t);
	f.chars = static_cast<size_t>(a->fText->length());
	f.runs = static_cast<size_t>(a->fText->fStyles.length());

	t = std::chrono::steady_clock::now();
	const cstring written = a->get_text(0, -1, ctextmodel::kTaggedText, true, false);
	f.write = seconds_since(t);

	ctextmodel* b = story_of(100001);
	t = std::chrono::steady_clock::now();
	b->insert_text(written, -1, false, nullptr, false, cstring(), ctextmodel::kLeft);
	f.reimport = seconds_since(t);

	ctextmodel* c = story_of(100002);
	t = std::chrono::steady_clock::now();
	for (int i = 0; i < n; ++i)
		c->insert_text(cstring("%!TT" + paragraph(i)), -1, false, nullptr, false, cstring(), ctextmodel::kLeft);
	f.appends = seconds_since(t);
	delete doc;
	return f;
}

}  // namespace

int main(int argc, char** argv)
{
	CAlert::SetShowAlerts(false);
	std::vector<int> sizes{ 1000, 4000, 16000 };
	if (argc > 1) {
		sizes.clear();
		std::stringstream in(argv[1]);
		for (std::string s; std::getline(in, s, ',');)
			sizes.push_back(std::stoi(s));
	}
	std::vector<Figures> all;
	for (int n : sizes) {
		const Figures f = run(n);
		struct rusage ru {};
		getrusage(RUSAGE_SELF, &ru);
		std::printf("%6d paragraphs (%zu characters, %zu runs): import %.3f s, write %.3f s, re-import %.3f s, "
					"%d appends %.3f s; peak RSS %.1f MB\n",
			n, f.chars, f.runs, f.import, f.write, f.reimport, n, f.appends, ru.ru_maxrss / 1024.0);
		all.push_back(f);
	}
	if (all.size() < 2)
		return 0;
	auto per = [](const Figures& f) { return (f.import + f.write + f.reimport + f.appends) / f.n; };
	const double ratio = per(all.back()) / per(all.front());
	std::printf("time per paragraph at %d / at %d paragraphs: %.2f (at most 2.00)\n", all.back().n, all.front().n, ratio);
	return ratio > 2.0 ? 1 : 0;
}
