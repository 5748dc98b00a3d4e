// The script space: handles, checked access, stale handles, tracked objects
// handed to scripts through built-ins and freed with the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scriptspace.h"
#include "script/interpreter/scripterrors.h"
#include "script/interpreter/strformat.h"

using namespace script;

namespace {

int stFreed = 0;
constexpr int kCounter = 100, kOther = 101;

void free_counter(void* p)
{
	delete static_cast<int*>(p);
	++stFreed;
}

int64_t SI_counter_new(cinterpreter& ip, callargs& a)
{
	return ip.space().track(kCounter, new int(static_cast<int>(a.value(0))), free_counter);
}
int64_t SI_counter_get(cinterpreter&, callargs& a)
{
	const int* c = static_cast<int*>(a.object(0, kCounter));
	return c ? *c : -43;  // a neutral answer for "missing"
}
int64_t SI_counter_release(cinterpreter& ip, callargs& a)
{
	if (!a.object(0, kCounter))
		return -43;
	ip.space().release(a.value(0));
	return 0;
}

int64_t SI_own(cinterpreter& ip, callargs& a)
{
	std::string t;
	a.text(0, t);
	return ip.own_result(a, t);
}
int64_t SI_own_string(cinterpreter& ip, callargs& a)
{
	std::string t;
	a.text(0, t);
	return ip.own_string(a, t);
}

int64_t SI_one(cinterpreter&, callargs&) { return 1; }
int64_t SI_two(cinterpreter&, callargs&) { return 2; }

const INTRINSIC stRows[] = {
	{"t::v", SI_one, int_},
	{"t::v", SI_two, int_},  // the later row of a name wins
	{"printf", SI_display, int_},
	{"sprintf", SI_format, string_},
	{"t::own", SI_own, string_},
	{"t::own_string", SI_own_string, cstring_},
	{"counter::new", SI_counter_new, int_},
	{"counter::get", SI_counter_get, int_},
	{"counter::release", SI_counter_release, int_},
	{nullptr, nullptr, int_},
};

}  // namespace

TEST(ScriptSpace, Handles)
{
	scriptspace sp;
	const int64_t a = sp.alloc(4);
	ASSERT_NE(a, 0);
	EXPECT_NE(sp.resolve(a, 4), nullptr);
	EXPECT_EQ(sp.resolve(a + 1, 4), nullptr);  // outside
	EXPECT_EQ(sp.resolve(a - 1, 1), nullptr);  // one before still compares below
	EXPECT_LT(a - 1, a);
	EXPECT_EQ(sp.resolve(99, 1), nullptr);
	sp.release(a);
	const int64_t b = sp.alloc(4);
	EXPECT_NE(a, b);  // the slot again, another generation
	EXPECT_EQ(sp.resolve(a, 1), nullptr);
	std::string t;
	const int64_t c = sp.alloc_text("abc");
	EXPECT_TRUE(sp.read_text(c + 1, t));
	EXPECT_EQ(t, "bc");
	EXPECT_FALSE(sp.read_text(a, t));
	// A text entry holds what a memory entry of its size with the text
	// written into it holds, in a new slot and in a reused one.
	const std::string wide(100, 'x');
	for (const std::string_view text : {std::string_view(), std::string_view("abc"), std::string_view("a\0b", 3),
			 std::string_view(wide)}) {
		for (int round = 0; round < 2; ++round) {
			const int64_t made = sp.alloc_text(text);
			const int64_t plain = sp.alloc(text.size() + 1);
			ASSERT_NE(made, 0);
			ASSERT_NE(plain, 0);
			if (!text.empty())
				memcpy(sp.resolve(plain, text.size() + 1), text.data(), text.size());
			ASSERT_EQ(sp.size_of(made), text.size() + 1);
			EXPECT_EQ(sp.size_of(plain), sp.size_of(made));
			EXPECT_EQ(memcmp(sp.resolve(made, text.size() + 1), sp.resolve(plain, text.size() + 1), text.size() + 1), 0);
			sp.release(made);
			sp.release(plain);
		}
	}
	// A stale handle stays stale while its slot is reused many times over.
	int stale = 0;
	for (int i = 0; i < 200000; ++i) {
		sp.release(sp.alloc(8));
		stale += sp.resolve(a, 1) != nullptr;
	}
	EXPECT_EQ(stale, 0);
}

// A memory entry made in a slot an ended one had is zeroed and answers as an
// entry of its size in a new space, whatever the ended entry's size and
// bytes were: in turn, ended entries of each size from the table take new
// ones of each size.
TEST(ScriptSpace, EntriesOfReusedSlots)
{
	const size_t sizes[] = {0, 1, 8, 9, 63, 64, 65, 300};
	for (const size_t was : sizes)
		for (const size_t now : sizes) {
			scriptspace sp;
			std::vector<int64_t> ended;
			// More than the slots that wait before one is reused.
			for (int i = 0; i < 1100; ++i) {
				const int64_t h = sp.alloc(was);
				if (unsigned char* at = was ? sp.resolve(h, was) : nullptr)
					std::fill(at, at + was, static_cast<unsigned char>(0xA5));
				ended.push_back(h);
			}
			for (const int64_t h : ended)
				sp.release(h);
			scriptspace fresh;
			const int64_t f = fresh.alloc(now);
			size_t dirty = 0, wrongSize = 0;
			for (int i = 0; i < 1100; ++i) {
				const int64_t h = sp.alloc(now);
				wrongSize += sp.size_of(h) != fresh.size_of(f) || sp.room(h) != fresh.room(f) ||
					(sp.resolve(h, 0) == nullptr) != (fresh.resolve(f, 0) == nullptr);
				const unsigned char* at = now ? sp.resolve(h, now) : nullptr;
				for (size_t k = 0; at && k < now; ++k)
					dirty += at[k] != 0;
			}
			EXPECT_EQ(dirty, 0u) << was << " " << now;
			EXPECT_EQ(wrongSize, 0u) << was << " " << now;
		}
}

// An entry made with its bytes answers the bytes fixed_bytes answers for
// it, zeroed also where an ended entry of its slot left other bytes; for
// zero bytes none, as resolve finds none.
TEST(ScriptSpace, AllocWithItsBytes)
{
	const size_t sizes[] = {0, 1, 8, 64, 65, 300};
	for (const size_t size : sizes) {
		scriptspace sp;
		std::vector<int64_t> ended;
		// More than the slots that wait before one is reused, every byte set.
		for (int i = 0; i < 1100; ++i) {
			const int64_t h = sp.alloc(300);
			std::fill_n(sp.resolve(h, 300), 300, static_cast<unsigned char>(0x5A));
			ended.push_back(h);
		}
		for (const int64_t h : ended)
			sp.release(h);
		size_t wrong = 0, dirty = 0;
		for (int i = 0; i < 1100; ++i) {
			unsigned char other = 0;
			unsigned char* bytes = &other;  // overwritten
			const int64_t h = sp.alloc(size, &bytes);
			ASSERT_NE(h, 0);
			wrong += sp.size_of(h) != size || bytes != sp.fixed_bytes(h, size) ||
				(size == 0) != (sp.resolve(h, 0) == nullptr);
			for (size_t k = 0; bytes && k < size; ++k)
				dirty += bytes[k] != 0;
		}
		EXPECT_EQ(wrong, 0u) << size;
		EXPECT_EQ(dirty, 0u) << size;
	}
}

TEST(ScriptSpace, EndedEntriesAndFixedBytes)
{
	// Every ended entry counts, also one ended with its owner; making or
	// reading entries does not.
	scriptspace sp;
	const int64_t a = sp.alloc(8);
	const uint64_t n = sp.ended();
	std::string text = "abc";
	const int64_t v = sp.view(&text);
	std::string t;
	EXPECT_TRUE(sp.read_text(v, t));
	EXPECT_EQ(sp.ended(), n);
	// Only a memory entry's bytes stay where they are.
	EXPECT_EQ(sp.fixed_bytes(a, 8), sp.resolve(a, 8));
	EXPECT_EQ(sp.fixed_bytes(a + 1, 8), nullptr);
	EXPECT_NE(sp.resolve(v, 4), nullptr);
	EXPECT_EQ(sp.fixed_bytes(v, 4), nullptr);
	sp.release(a);
	EXPECT_EQ(sp.ended(), n + 1);
	EXPECT_EQ(sp.fixed_bytes(a, 8), nullptr);
	sp.release(a);  // nothing left to end
	EXPECT_EQ(sp.ended(), n + 1);
	const uint32_t owner = sp.new_owner();
	const size_t live = sp.live();
	const uint32_t saved = sp.set_owner(owner);
	const int64_t b = sp.alloc(1);
	sp.alloc(1);
	sp.set_owner(saved);
	sp.end_owner(owner);
	EXPECT_EQ(sp.ended(), n + 3);
	EXPECT_EQ(sp.live(), live);
	EXPECT_EQ(sp.resolve(b, 1), nullptr);
	EXPECT_EQ(sp.size_of(b), 0u);
}

TEST(ScriptSpace, TrackedObjects)
{
	stFreed = 0;
	{
		scriptspace sp;
		int* x = new int(5);
		const int64_t h = sp.track(kCounter, x, free_counter);
		EXPECT_EQ(sp.track(kCounter, x, free_counter), h);  // one handle per object
		EXPECT_EQ(sp.tracked(h, kCounter), x);
		EXPECT_EQ(sp.tracked(h, kOther), nullptr);
		EXPECT_EQ(sp.tracked(h + 8, kCounter), nullptr);
		const int64_t g = sp.track(kCounter, new int(6), free_counter);
		sp.release(g);
		EXPECT_EQ(stFreed, 1);
		EXPECT_EQ(sp.tracked(g, kCounter), nullptr);
		int* y = new int(7);
		sp.hand_over(sp.track(kCounter, y, free_counter));
		EXPECT_EQ(stFreed, 1);
		delete y;  // its new owner frees it
		// An object inside another ends with it, unfreed.
		int* pair = new int[2]{1, 2};
		const int64_t outer = sp.track(kCounter, pair, [](void* p) { delete[] static_cast<int*>(p); });
		const int64_t inner = sp.track_inside(outer, kOther, pair + 1);
		EXPECT_EQ(sp.track_inside(outer, kOther, pair + 1), inner);
		EXPECT_EQ(sp.tracked(inner, kOther), pair + 1);
		sp.release(outer);
		EXPECT_EQ(sp.tracked(inner, kOther), nullptr);
		EXPECT_EQ(sp.track_inside(outer, kOther, pair + 1), 0);
	}
	EXPECT_EQ(stFreed, 2);  // the end of the space frees what is left
}

TEST(ScriptSpace, ObjectsThroughBuiltins)
{
	stFreed = 0;
	cinterpreter ip(1 << 16, "", 0);
	ip.set_intrinsics(stRows, std::size(stRows));
	testing::internal::CaptureStdout();
	EXPECT_TRUE(ip.run("int main () { int a = counter::new (3); int b = counter::new (4); int r; "
	                   "printf (\"%d %d %d \", counter::get (a), counter::get (99), counter::get (a + 8)); "
	                   "r = counter::release (a); printf (\"%d %d %d\", r, counter::get (a), counter::release (a)); return 0; }",
		false));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "3 -43 -43 0 -43 -43");
	EXPECT_EQ(stFreed, 2);  // one released by the script, one at the end of the run
}

namespace {

struct ran {
	std::string out;
	int err;
};

ran run_rows(const std::string& src)
{
	cinterpreter ip(1 << 16, "", 0);
	ip.set_intrinsics(stRows, std::size(stRows));
	ip.show_errors = false;
	testing::internal::CaptureStdout();
	ip.run(src, false);
	return {testing::internal::GetCapturedStdout(), cinterpreter::stErr};
}

}  // namespace

TEST(ScriptSpace, OwnResults)
{
	// One holder per built-in: the same handle, the latest text, a pointer
	// beyond the latest text fails cleanly; across runs too.
	ran r = run_rows("int main () { char* a = t::own (\"ab\"); char* b = t::own (\"xyz\"); String s = t::own_string (\"q\"); "
	                 "printf (\"%s %s %d %s\", a, b, a == b, s); return 0; }");
	EXPECT_EQ(r.out, "xyz xyz 1 q");
	EXPECT_EQ(r.err, 0);
	r = run_rows("int main () { char* p = t::own (\"abcdef\"); p = p + 4; printf (\"%s \", p); t::own (\"a\"); printf (\"%c\", *p); return 0; }");
	EXPECT_EQ(r.out, "ef ");
	EXPECT_EQ(r.err, POINTERERR);
}

TEST(ScriptSpace, PinnedGlobals)
{
	// A string global's pinned text entry keeps its handle and text across
	// runs; a removed one leaves stale handles.
	cinterpreter::persistent_lookup = [](std::string_view name, cinterpreter::persistent_global& g) {
		if (name != "gGreeting" && name != "gCount")
			return false;
		g = cinterpreter::pinned_global(std::string(name), name == "gCount" ? int_ : char_);
		return true;
	};
	const int64_t h = cinterpreter::pinned_text_entry("gGreeting");
	EXPECT_EQ(process_space().size_of(h), 8192u);
	EXPECT_EQ(cinterpreter::pinned_text_entry("gGreeting"), h);
	EXPECT_EQ(run_rows("int main () { sprintf (gGreeting, \"hello\"); gCount = 41; gGreeting = \"gone\"; return 0; }").err, 0);
	EXPECT_EQ(run_rows("int main () { gCount++; printf (\"%s %d\", gGreeting, gCount); return 0; }").out, "hello 42");
	EXPECT_EQ(run_rows("int gCount = 1; int main () { printf (\"%d\", gCount); return 0; }").out, "1");  // hidden
	std::string t;
	EXPECT_TRUE(process_space().read_text(h, t));
	EXPECT_EQ(t, "hello");
	cinterpreter::unpin_global("gGreeting");
	EXPECT_EQ(process_space().resolve(h, 1), nullptr);
	cinterpreter::unpin_global("gCount");
	cinterpreter::persistent_lookup = nullptr;
	// Without the hook, a pinned global is found by its name.
	EXPECT_EQ(process_space().size_of(cinterpreter::pinned_global("gOut", char_, 4096).text), 4096u);
	EXPECT_EQ(run_rows("int main () { sprintf (gOut, \"n=%d\", 7); gOut = \"x\"; return 0; }").err, 0);
	EXPECT_EQ(run_rows("int main () { printf (\"%s\", gOut); return 0; }").out, "n=7");
	cinterpreter::unpin_global("gOut");
	EXPECT_EQ(run_rows("int main () { printf (\"%s\", gOut); return 0; }").err, UNDECLARED);
}

TEST(ScriptSpace, Lookup)
{
	// Rows by name: the later of two rows wins, a local hides a row, a
	// global of a row's name fails, a row is a function value.
	struct {
		const char* src;
		const char* out;
		int err;
	} cases[] = {
		{"int main () { printf (\"%d\", t::v ()); return 0; }", "2", 0},
		{"int main () { int t::v = 5; printf (\"%d\", t::v); return 0; }", "5", 0},
		{"int f (int t::v) { return t::v; } int main () { printf (\"%d %d\", f (7), t::v ()); return 0; }", "7 2", 0},
		{"int t::v = 1; int main () { return 0; }", "", DUPL_DECLARE},
		{"int main () { int f = t::v; printf (\"%d\", f ()); return 0; }", "2", 0},
		{"int main () { printf (\"%d\", nosuch ()); return 0; }", "", UNDECLARED},
	};
	for (const auto& c : cases) {
		const ran r = run_rows(c.src);
		EXPECT_EQ(r.out, c.out) << c.src;
		EXPECT_EQ(r.err, c.err) << c.src;
	}
}

TEST(ScriptSpace, RunsEndTheirEntries)
{
	// Every entry a run makes ends with it: the process-wide space holds as
	// many entries after a run as before (own results made on a first run).
	const std::string src =
		"int keep; int main () { char b[64]; String s = t::own_string (\"x\"); int i; for (i = 0; i < 50; i++) "
		"{ char c[8]; sprintf (b, \"%d\", i); } keep = b; printf (\"%s\", t::own (b)); return 0; }";
	run_rows(src);
	const size_t before = process_space().live();
	EXPECT_EQ(run_rows(src).out, "49");
	EXPECT_EQ(process_space().live(), before);
}

// Ending an owner ends all its entries and only them, highest slot first,
// however its slots lie among the others' (slots come back in use after
// many ended ones); an object it tracks again after the process kept it is
// its own again.
TEST(ScriptSpace, OwnersEndTheirEntriesOnly)
{
	static std::vector<int> freed;
	freed.clear();
	const auto note = [](void* p) {
		freed.push_back(*static_cast<int*>(p));
		delete static_cast<int*>(p);
	};
	scriptspace sp;
	const uint32_t a = sp.new_owner(), b = sp.new_owner();
	std::vector<int64_t> ofA, others;
	std::vector<std::pair<int64_t, int>> objectsOfA;  // handle, value
	int serial = 0;
	for (int i = 0; i < 5000; ++i) {
		const uint32_t who = i % 3 == 0 ? a : i % 3 == 1 ? b : scriptspace::kProcess;
		const uint32_t saved = sp.set_owner(who);
		if (i % 7 == 0) {
			const int v = ++serial;
			const int64_t h = sp.track(kCounter, new int(v), note);
			(who == a ? ofA : others).push_back(h);
			if (who == a)
				objectsOfA.emplace_back(h, v);
		} else {
			const int64_t h = sp.alloc(8);
			(who == a ? ofA : others).push_back(h);
		}
		sp.set_owner(saved);
		// Most entries end early: their slots come back in use.
		if (i % 5 != 0) {
			std::vector<int64_t>& list = i % 2 ? ofA : others;
			if (list.size() > 3) {
				const int64_t h = list[list.size() - 3];
				if (sp.kind_of(h) < 0)  // no object: its value is not asked for below
					sp.release(h);
				else
					continue;
				list.erase(list.end() - 3);
			}
		}
	}
	// Kept by the process, then tracked again by owner a: a's again.
	int* kept = new int(++serial);
	sp.set_owner(b);
	const int64_t k = sp.track(kCounter, kept, note);
	sp.keep(k);
	sp.set_owner(a);
	EXPECT_EQ(sp.track(kCounter, kept, note), k);
	sp.set_owner(scriptspace::kProcess);
	ofA.push_back(k);
	objectsOfA.emplace_back(k, *kept);

	sp.end_owner(a);
	for (const int64_t h : ofA)
		EXPECT_EQ(sp.resolve(h, 1), nullptr);
	for (const int64_t h : ofA)
		EXPECT_EQ(sp.kind_of(h), -1);
	for (const int64_t h : others)
		EXPECT_TRUE(sp.resolve(h, 1) != nullptr || sp.kind_of(h) == kCounter);
	// The objects went highest slot first.
	std::sort(objectsOfA.begin(), objectsOfA.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
	std::vector<int> want;
	for (const auto& o : objectsOfA)
		want.push_back(o.second);
	EXPECT_EQ(freed, want);
	sp.end_owner(a);  // nothing is left of it
	EXPECT_EQ(freed.size(), want.size());
}

// A freeing while an owner's entries end may make and end entries: an entry
// the owner gets below the slot ending then is ended too, one above its
// highest entry is not reached, and one the freeing ended is passed over.
TEST(ScriptSpace, EntriesMadeWhileAnOwnerEnds)
{
	static scriptspace* stSpace = nullptr;
	static int64_t stMade = 0, stAbove = 0, stEndedByFreeing = 0;
	scriptspace sp;
	stSpace = &sp;
	std::vector<int64_t> process;
	for (int i = 0; i < 1100; ++i)
		process.push_back(sp.alloc(8));
	const uint32_t a = sp.new_owner();
	sp.set_owner(a);
	const int64_t first = sp.alloc(8);
	stEndedByFreeing = sp.alloc(8);
	const int64_t object = sp.track(kCounter, new int(1), [](void* p) {
		delete static_cast<int*>(p);
		stSpace->release(stEndedByFreeing);
		stMade = stSpace->alloc(8);  // the oldest free slot, below the owner's
	});
	const int64_t last = sp.alloc(8);
	// Free slots in line below the owner's, the lowest first.
	for (const int64_t h : process)
		sp.release(h);
	sp.end_owner(a);
	EXPECT_NE(stMade, 0);
	EXPECT_LT(static_cast<uint64_t>(stMade) >> 43, static_cast<uint64_t>(first) >> 43);
	for (const int64_t h : {first, stEndedByFreeing, object, last, stMade})
		EXPECT_EQ(sp.resolve(h, 1), nullptr);
	EXPECT_EQ(sp.kind_of(object), -1);
	// A freeing that makes an entry above the owner's highest: it stays.
	const uint32_t b = sp.new_owner();
	sp.set_owner(b);
	const int64_t only = sp.track(kCounter, new int(2), [](void* p) {
		delete static_cast<int*>(p);
		stAbove = stSpace->alloc(8);
	});
	sp.end_owner(b);
	EXPECT_EQ(sp.resolve(only, 1), nullptr);
	EXPECT_GT(static_cast<uint64_t>(stAbove) >> 43, static_cast<uint64_t>(only) >> 43);
	EXPECT_NE(sp.resolve(stAbove, 8), nullptr);
	sp.set_owner(scriptspace::kProcess);
	stSpace = nullptr;
}
