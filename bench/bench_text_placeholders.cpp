// The story walk of text placeholders: a story of N placeholders walked by a
// change-tag walker (every tag visited, nothing replaced) and by a load
// walker with a given value (every tag's text replaced), and a story of the
// ten times the length without any tag. Prints the time of each walk for N
// and 4 N and the ratios. Exits 1 when the walk of the story without tags
// grows far faster than its text (ratio above 16 for four times the text):
// between tags the walk jumps to the previous tag instead of stepping
// position by position.
//
//   bench_text_placeholders [N]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "placeholders/loadwalker.h"
#include "placeholders/tagwalkers.h"
#include "text/ctextmodel.h"

namespace {

std::string tagged(long n)
{
	std::string t = "%!TT";
	for (long i = 0; i < n; ++i)
		t += "<qz: 7, " + std::to_string(i + 1) + ", 0, 0, '', definition 3 1 11 0 0 0 0 0 0 0>x<qz:> ";
	return t;
}

double timed(const std::function<void()>& f)
{
	const auto start = std::chrono::steady_clock::now();
	f();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct figures {
	double visit, load, plain;
};

figures run(long n)
{
	figures f{};
	{
		ctextmodel story(UIDRef(), nullptr, nullptr);
		story.insert_text(cstring(tagged(n)), -1, false, nullptr, false, cstring(), 1);
		DataLinkChangeTagStoryCallback walker(0, 28, 0, "seen", false);
		f.visit = timed([&] { walker.Callback(&story, -1, -1); });
		DataLinkLoadStoryCallback loader(nullptr, nullptr, 0, nullptr, cstring("value"), false, nullptr, nullptr,
			nullptr);
		f.load = timed([&] { loader.Callback(&story, -1, -1); });
		std::printf("N %6ld: visit %8.3f s, load %8.3f s (%ld tags loaded)\n", n, f.visit, f.load,
			static_cast<long>(loader.GetNumTagsProcessed()));
	}
	{
		ctextmodel story(UIDRef(), nullptr, nullptr);
		std::string text;
		// Ten times the pieces, so that the walk takes measurable time.
		for (long i = 0; i < 10 * n; ++i)
			text += "x<cColor:Red>y<cColor:> ";
		story.insert_text(cstring("%!TT" + text), -1, false, nullptr, false, cstring(), 1);
		DataLinkChangeTagStoryCallback walker(0, 28, 0, "seen", false);
		f.plain = timed([&] { walker.Callback(&story, -1, -1); });
		std::printf("N %6ld: no tags, %ld characters %8.3f s\n", n, static_cast<long>(text.size()), f.plain);
	}
	return f;
}

double ratio(double large, double small) { return large / (small > 1e-6 ? small : 1e-6); }

}  // namespace

int main(int argc, char** argv)
{
	const long n = argc > 1 ? std::atol(argv[1]) : 1000;
	const figures a = run(n), b = run(4 * n);
	std::printf("ratio 4N/N: visit %.1f, load %.1f, no tags %.1f\n", ratio(b.visit, a.visit), ratio(b.load, a.load),
		ratio(b.plain, a.plain));
	return ratio(b.plain, a.plain) > 16 ? 1 : 0;
}
