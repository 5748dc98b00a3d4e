// The story walk of text placeholders: a story of N placeholders walked by a
// change-tag walker (every tag visited, nothing replaced), by a load walker
// with a given plain value and by one with a tagged value (every tag's text
// replaced; sizes up to kTaggedUpTo only), and a story of ten times the
// length without any tag. The edits of a load leave the moves of the runs
// behind them pending in the run list (made in one pass when the runs are
// read from outside the story's edits); the tagged load keeps the story's
// placeholder list edit by edit, whose run array and run indices behind
// each edit still move with it, and inserts its runs from the place of the
// previous insertion. Each size runs in a process of its own, which prints
// the time of each walk and its peak resident memory; then the ratios
// between neighbouring sizes. Exits 1 when the walk of the story without
// tags grows far faster than its text (ratio above 16 for four times the
// text): between tags the walk jumps to the previous tag instead of
// stepping position by position.
//
//   bench_text_placeholders [N | N1,N2,...]   (N alone: N and 4 N)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_run.h"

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

// The largest size the load with a tagged value runs for.
constexpr long kTaggedUpTo = 16000;

struct figures {
	double visit, load, tagged, plain;
};

double load_walk(long n, const char* value, long& loaded)
{
	ctextmodel story(UIDRef(), nullptr, nullptr);
	story.insert_text(cstring(tagged(n)), -1, false, nullptr, false, cstring(), 1);
	DataLinkLoadStoryCallback loader(nullptr, nullptr, 0, nullptr, cstring(value), false, nullptr, nullptr, nullptr);
	const double t = timed([&] { loader.Callback(&story, -1, -1); });
	loaded = static_cast<long>(loader.GetNumTagsProcessed());
	return t;
}

figures run(long n)
{
	figures f{};
	long loaded = 0, loadedTagged = 0;
	{
		ctextmodel story(UIDRef(), nullptr, nullptr);
		story.insert_text(cstring(tagged(n)), -1, false, nullptr, false, cstring(), 1);
		DataLinkChangeTagStoryCallback walker(0, 28, 0, "seen", false);
		f.visit = timed([&] { walker.Callback(&story, -1, -1); });
	}
	f.load = load_walk(n, "value", loaded);
	if (n <= kTaggedUpTo)
		f.tagged = load_walk(n, "%!TT<cColor:Red>value<cColor:>", loadedTagged);
	{
		ctextmodel story(UIDRef(), nullptr, nullptr);
		std::string text;
		// Ten times the pieces, so that the walk takes measurable time.
		for (long i = 0; i < 10 * n; ++i)
			text += "x<cColor:Red>y<cColor:> ";
		story.insert_text(cstring("%!TT" + text), -1, false, nullptr, false, cstring(), 1);
		DataLinkChangeTagStoryCallback walker(0, 28, 0, "seen", false);
		f.plain = timed([&] { walker.Callback(&story, -1, -1); });
	}
	struct rusage ru {};
	getrusage(RUSAGE_SELF, &ru);
	char taggedText[64] = "not run";
	if (n <= kTaggedUpTo)
		std::snprintf(taggedText, sizeof taggedText, "%.3f s (%ld tags)", f.tagged, loadedTagged);
	std::printf("N %6ld: visit %8.3f s, load %8.3f s (%ld tags), tagged load %s, no tags (%ld bytes of tagged text) "
				"%8.3f s; peak RSS %.1f MB\n",
		n, f.visit, f.load, loaded, taggedText, 10 * n * 24, f.plain, ru.ru_maxrss / 1024.0);
	std::fflush(stdout);
	return f;
}

// run(n) in a child process, so that its peak memory is its own; the
// figures come back through a pipe. All zero when the child failed.
figures run_apart(long n)
{
	figures f{};
	int fds[2];
	if (pipe(fds) != 0)
		return f;
	const pid_t child = fork();
	if (child == 0) {
		close(fds[0]);
		const figures got = run(n);
		const ssize_t w = write(fds[1], &got, sizeof got);
		_exit(w == static_cast<ssize_t>(sizeof got) ? 0 : 1);
	}
	close(fds[1]);
	if (child > 0 && read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f))
		f = figures{};
	close(fds[0]);
	if (child > 0)
		waitpid(child, nullptr, 0);
	return f;
}

double ratio(double large, double small) { return large / (small > 1e-6 ? small : 1e-6); }

}  // namespace

int main(int argc, char** argv)
{
	std::vector<int> sizes = bench_sizes(argc > 1 ? argv[1] : nullptr, "1000");
	if (sizes.size() == 1)
		sizes.push_back(4 * sizes[0]);
	std::vector<figures> all;
	for (int n : sizes)
		all.push_back(run_apart(n));
	int rc = 0;
	for (size_t i = 1; i < sizes.size(); ++i) {
		const figures& a = all[i - 1];
		const figures& b = all[i];
		const double plain = ratio(b.plain, a.plain);
		std::printf("ratio %d/%d: visit %.1f, load %.1f, tagged load %.1f, no tags %.1f\n", sizes[i], sizes[i - 1],
			ratio(b.visit, a.visit), ratio(b.load, a.load), ratio(b.tagged, a.tagged), plain);
		// Four times the text may take at most sixteen times as long.
		const double grown = static_cast<double>(sizes[i]) / sizes[i - 1];
		if (plain > grown * grown)
			rc = 1;
	}
	return rc;
}
