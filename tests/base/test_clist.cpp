// Pointer lists, typed lists, list iterators and named arguments.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/clist.h"
#include "base/typedlists.h"

namespace {

// Four distinct addresses to store.
int A = 1, B = 2, C = 3, X = 9;
void* const pa = &A;
void* const pb = &B;
void* const pc = &C;
void* const px = &X;

std::vector<void*> contents(clist& list)
{
	std::vector<void*> out;
	for (SInt32 i = 0; i < list.length(); ++i)
		out.push_back(list.get_object(i, false));
	return out;
}

clist abc()
{
	clist list;
	list.insert(pa, kNoPosition);
	list.insert(pb, kNoPosition);
	list.insert(pc, kNoPosition);
	return list;
}

}  // namespace

TEST(clist, EmptyAndClearedLists)
{
	clist fresh;
	clist cleared = abc();
	cleared.first();
	cleared.clear(true);
	for (clist* list : {&fresh, &cleared}) {
		EXPECT_EQ(list->first(), nullptr);
		EXPECT_EQ(list->last(), nullptr);
		EXPECT_EQ(list->next(), nullptr);
		EXPECT_EQ(list->prev(), nullptr);
		EXPECT_EQ(list->current(), nullptr);
		EXPECT_EQ(list->length(), 0);
		EXPECT_EQ(list->count(), 0);
		EXPECT_EQ(list->get_pos(pa, false), kNoPosition);
		EXPECT_EQ(list->get_object(0, false), nullptr);
		EXPECT_EQ(list->remove(SInt32(0)), nullptr);
	}
	EXPECT_EQ(kNoPosition, 4294967295L);
}

TEST(clist, CursorWalk)
{
	// A filled list that was never walked has its cursor past the end.
	clist list = abc();
	EXPECT_EQ(list.next(), nullptr);
	EXPECT_EQ(list.prev(), pc);

	clist walk = abc();
	EXPECT_EQ(walk.first(), pa);
	EXPECT_EQ(walk.current(), pa);
	EXPECT_EQ(walk.prev(), nullptr);  // stays on the first element
	EXPECT_EQ(walk.current(), pa);
	EXPECT_EQ(walk.next(), pb);
	EXPECT_EQ(walk.next(), pc);
	EXPECT_EQ(walk.next(), nullptr);
	EXPECT_EQ(walk.next(), nullptr);  // stays past the end
	EXPECT_EQ(walk.current(), nullptr);
	EXPECT_EQ(walk.prev(), pc);
	EXPECT_EQ(walk.last(), pc);
	EXPECT_EQ(walk.prev(), pb);

	// Null elements are stored and counted like any other.
	clist nulls;
	nulls.insert(nullptr, kNoPosition);
	nulls.insert(pa, kNoPosition);
	EXPECT_EQ(nulls.length(), 2);
	EXPECT_EQ(nulls.get_pos(nullptr, false), 0);
	EXPECT_EQ(nulls.get_object(1, false), pa);
}

TEST(clist, InsertAtPositions)
{
	struct Row {
		SInt32 pos;
		std::vector<void*> expected;
	};
	const std::vector<void*> appended{pa, pb, pc, px};
	const std::vector<void*> front{px, pa, pb, pc};
	const std::vector<Row> rows{
		{kNoPosition, appended},
		{3, appended},
		{8, appended},
		{-1, appended},
		{0, front},
		{1, {pa, px, pb, pc}},
		{2, {pa, pb, px, pc}},
		{-2, {pa, pb, px, pc}},
		{-3, {pa, px, pb, pc}},
		{-4, front},
		{-100, front},
	};
	for (const Row& row : rows) {
		clist list = abc();
		list.insert(px, row.pos);
		EXPECT_EQ(contents(list), row.expected) << "pos " << row.pos;
	}

	// Literal int and unsigned positions choose the positional operations.
	clist list = abc();
	list.insert(px, 0);
	EXPECT_EQ(contents(list), front);
	list.insert(px, -1);
	EXPECT_EQ(list.last(), px);
	list.insert(pc, 1UL);
	list.insert(pb, static_cast<UInt32>(kNoPosition));
	EXPECT_EQ(contents(list), (std::vector<void*>{px, pc, pa, pb, pc, px, pb}));
	EXPECT_EQ(list.remove(0U), px);
	EXPECT_EQ(list.remove(static_cast<short>(1)), pa);

	// Insertions never move the cursor.
	clist cursor = abc();
	cursor.get_object(1, true);
	cursor.insert(px, 0);
	cursor.insert(px, kNoPosition);
	EXPECT_EQ(cursor.current(), pb);
}

TEST(clist, InsertAllAtPositions)
{
	// A run of two into a list of five, at each place from the front and
	// from the back; out of range appends.
	int D = 4, E = 5, Y = 10;
	void* const pd = &D;
	void* const pe = &E;
	void* const py = &Y;
	const std::vector<void*> two{px, py};
	struct Row {
		SInt32 pos;
		std::vector<void*> expected;
	};
	const std::vector<void*> appended{pa, pb, pc, pd, pe, px, py};
	const std::vector<Row> rows{
		{0, {px, py, pa, pb, pc, pd, pe}},
		{1, {pa, px, py, pb, pc, pd, pe}},
		{2, {pa, pb, px, py, pc, pd, pe}},
		{3, {pa, pb, pc, px, py, pd, pe}},
		{4, {pa, pb, pc, pd, px, py, pe}},
		{5, appended},
		{9, appended},
		{kNoPosition, appended},
		{-1, appended},
	};
	for (const Row& row : rows) {
		clist list = abc();
		list.insert(pd, kNoPosition);
		list.insert(pe, kNoPosition);
		list.get_object(1, true);
		const UInt32 before = list.changes();
		list.insert_all(row.pos, two.begin(), two.end());
		EXPECT_EQ(contents(list), row.expected) << "pos " << row.pos;
		EXPECT_EQ(list.changes(), before + 1) << "pos " << row.pos;
		EXPECT_EQ(list.current(), pb) << "pos " << row.pos;
	}
	// Nothing to insert still counts as a change.
	clist list = abc();
	const UInt32 before = list.changes();
	list.insert_all(1, two.end(), two.end());
	EXPECT_EQ(contents(list), (std::vector<void*>{pa, pb, pc}));
	EXPECT_EQ(list.changes(), before + 1);
}

TEST(clist, InsertBehindReplaceRemove)
{
	struct Row {
		const char* what;
		void (*change)(clist&);
		std::vector<void*> expected;
	};
	const std::vector<Row> rows{
		{"behind null appends", [](clist& l) { l.insert(static_cast<void*>(nullptr), px); }, {pa, pb, pc, px}},
		{"behind b", [](clist& l) { l.insert(pb, px); }, {pa, pb, px, pc}},
		{"behind last", [](clist& l) { l.insert(pc, px); }, {pa, pb, pc, px}},
		{"behind absent", [](clist& l) { l.insert(px, pa); }, {pa, pb, pc}},
		{"replace b", [](clist& l) { EXPECT_EQ(l.replace(pb, px), pb); }, {pa, px, pc}},
		{"replace null", [](clist& l) { EXPECT_EQ(l.replace(nullptr, px), nullptr); }, {pa, pb, pc}},
		{"replace absent", [](clist& l) { EXPECT_EQ(l.replace(px, pa), nullptr); }, {pa, pb, pc}},
		{"remove pos 1", [](clist& l) { EXPECT_EQ(l.remove(SInt32(1)), pb); }, {pa, pc}},
		{"remove_pos 0", [](clist& l) { EXPECT_EQ(l.remove_pos(0), pa); }, {pb, pc}},
		{"remove pos 3", [](clist& l) { EXPECT_EQ(l.remove(3), nullptr); }, {pa, pb, pc}},
		{"remove pos -1", [](clist& l) { EXPECT_EQ(l.remove(-1), nullptr); }, {pa, pb, pc}},
		{"remove no pos", [](clist& l) { EXPECT_EQ(l.remove(kNoPosition), nullptr); }, {pa, pb, pc}},
		{"remove absent ptr", [](clist& l) { EXPECT_EQ(l.remove(px), px); }, {pa, pb, pc}},
		{"remove_last", [](clist& l) { EXPECT_EQ(l.remove_last(), pc); }, {pa, pb}},
		{"remove twice-stored ptr",
			[](clist& l) {
				l.insert(pb, kNoPosition);
				EXPECT_EQ(l.remove_object(pb), pb);
			},
			{pa, pc}},
	};
	for (const Row& row : rows) {
		clist list = abc();
		const UInt32 before = list.changes();
		row.change(list);
		EXPECT_EQ(contents(list), row.expected) << row.what;
		// A list that changed tells so.
		if (row.expected != std::vector<void*>{pa, pb, pc}) {
			EXPECT_NE(list.changes(), before) << row.what;
		}
	}
	{
		// Reading and walking change nothing; clearing does.
		clist list = abc();
		const UInt32 before = list.changes();
		list.first();
		list.next();
		list.get_object(2, true);
		list.get_pos(pb);
		EXPECT_EQ(list.changes(), before);
		list.clear();
		EXPECT_NE(list.changes(), before);
		EXPECT_EQ(list.remove_last(), nullptr);
	}

	// A cursor on a replaced element stays on it.
	clist list = abc();
	list.get_pos(pb, true);
	list.replace(pb, px);
	EXPECT_EQ(list.current(), px);

	// Removing the element under the cursor leaves it on the following one,
	// or past the end; the walk can go on safely.
	list = abc();
	list.get_pos(pb, true);
	list.remove(pb);
	EXPECT_EQ(list.current(), pc);
	list.last();
	list.remove(SInt32(1));
	EXPECT_EQ(list.current(), nullptr);
	EXPECT_EQ(list.prev(), pa);
	list = abc();
	list.last();
	list.remove_last();
	EXPECT_EQ(list.current(), nullptr);
	EXPECT_EQ(list.prev(), pb);
}

TEST(clist, Lookup)
{
	clist list = abc();
	EXPECT_EQ(list.get_object(7, true), nullptr);
	EXPECT_EQ(list.current(), pa);  // moved to the first element all the same
	list.last();
	EXPECT_EQ(list.get_pos(px, true), kNoPosition);
	EXPECT_EQ(list.current(), pa);
	EXPECT_EQ(list.get_pos(pc, true), 2);
	EXPECT_EQ(list.current(), pc);
	EXPECT_EQ(list.get_object(1, false), pb);
	EXPECT_EQ(list.current(), pc);  // private walk
	EXPECT_EQ(list.get_object(1, true), pb);
	EXPECT_EQ(list.current(), pb);
	EXPECT_EQ(list.next(), pc);
	EXPECT_EQ(list.get_object(-1, false), nullptr);
	EXPECT_EQ(list.get_object(kNoPosition, false), nullptr);

	clist empty;
	EXPECT_EQ(empty.get_object(0, true), nullptr);
	EXPECT_EQ(empty.current(), nullptr);
}

namespace {

int compare_ints(const void* key, const void* element)
{
	const int k = *static_cast<const int*>(key);
	const int e = *static_cast<const int*>(element);
	return k < e ? -1 : (k > e ? 1 : 0);
}

}  // namespace

TEST(clist, BinaryFind)
{
	static int values[] = {-5, 0, 3, 8, 13, 21, 34};
	clist list;
	for (int& v : values)
		list.insert(&v, kNoPosition);
	list.get_object(2, true);
	for (int& v : values) {
		int key = v;
		EXPECT_EQ(list.find(&key, compare_ints), &v) << v;
	}
	for (int key : {-6, 1, 9, 35}) {
		EXPECT_EQ(list.find(&key, compare_ints), nullptr) << key;
	}
	EXPECT_EQ(list.current(), &values[2]);  // the cursor is not touched

	int key = 3;
	clist empty;
	EXPECT_EQ(empty.find(&key, compare_ints), nullptr);

	// A probe that meets a null element ends the search with null.
	clist holes;
	holes.insert(&values[0], kNoPosition);
	holes.insert(nullptr, kNoPosition);
	holes.insert(&values[2], kNoPosition);
	EXPECT_EQ(holes.find(&key, compare_ints), nullptr);
}

namespace {

// Records every element an order is executed with.
class recorder : public service {
public:
	std::vector<void*> seen;
	void* data = nullptr;
	void* stopAt = nullptr;

	SInt32 visit(void* element, void* out)
	{
		seen.push_back(element);
		data = out;
		return element == stopAt ? 0 : 1;
	}
};

}  // namespace

TEST(clist, AllDo)
{
	clist list = abc();
	list.insert(nullptr, 1);  // a, null, b, c
	int payload = 0;

	struct Row {
		bool reverse;
		bool not_null;
		void* stopAt;
		std::vector<void*> expected;
	};
	const std::vector<Row> rows{
		{false, false, nullptr, {pa, nullptr}},  // the null element returns 0
		{false, true, nullptr, {pa, pb, pc}},
		{false, true, pb, {pa, pb}},
		{true, true, nullptr, {pc, pb, pa}},
		{true, false, pb, {pc, pb}},
		{true, false, px, {pc, pb, nullptr, pa}},
	};
	for (const Row& row : rows) {
		recorder rec;
		rec.stopAt = row.stopAt;
		order o(&rec, &recorder::visit);
		list.last();
		if (row.reverse)
			list.all_do_revers(o, &payload, row.not_null);
		else
			list.all_do(o, &payload, row.not_null);
		EXPECT_EQ(rec.seen, row.expected);
		EXPECT_EQ(rec.data, &payload);
		EXPECT_EQ(list.current(), pc);  // the cursor is not touched
	}

	// An order that is not defined calls nothing.
	recorder rec;
	list.all_do(order(), nullptr, false);
	list.all_do(order(&rec, nullptr), nullptr, false);
	clist empty;
	empty.all_do(order(&rec, &recorder::visit), nullptr, false);
	EXPECT_TRUE(rec.seen.empty());
}

TEST(clist, CopiesShareElementsAndKeepTheCursor)
{
	clist source = abc();
	source.get_object(1, true);
	clist copy(source);
	EXPECT_EQ(contents(copy), contents(source));
	EXPECT_EQ(copy.current(), pb);
	copy.remove(pa);
	EXPECT_EQ(source.length(), 3);

	clist assigned;
	source.next();
	source.next();  // past the end
	assigned = source;
	EXPECT_EQ(assigned.current(), nullptr);
	EXPECT_EQ(assigned.prev(), pc);
	auto& self = assigned;  // (a plain "assigned = assigned" draws a warning)
	assigned = self;
	EXPECT_EQ(assigned.length(), 3);

	// A copied StringList shares its strings: one owner clears with delete.
	StringList strings;
	strings.insert(new cstring("one"), kNoPosition);
	strings.insert(new cstring("two"), kNoPosition);
	StringList shared(strings);
	EXPECT_EQ(shared.first(), strings.first());
	EXPECT_EQ(*shared.last(), cstring("two"));
	strings.clear(true);
	shared.clear(false);
	EXPECT_EQ(shared.length(), 0);
}

namespace {

// Counts destructions, to see which elements clear(true) deletes.
struct counted {
	static int alive;
	counted() { ++alive; }
	~counted() { --alive; }
};
int counted::alive = 0;

class countedlist : public typedlist<counted> {
};

}  // namespace

TEST(typedlist, ClearDeletesUpToTheFirstNull)
{
	counted* one = new counted;
	counted* two = new counted;
	{
		countedlist list;
		list.insert(one, kNoPosition);
		list.insert(two, kNoPosition);
		EXPECT_EQ(counted::alive, 2);
	}
	// The destructor deleted nothing.
	EXPECT_EQ(counted::alive, 2);
	delete one;
	delete two;

	countedlist list;
	counted* survivor = new counted;
	list.insert(new counted, kNoPosition);
	list.insert(static_cast<counted*>(nullptr), kNoPosition);
	list.insert(survivor, kNoPosition);
	list.clear(true);
	EXPECT_EQ(list.length(), 0);
	EXPECT_EQ(list.first(), nullptr);
	EXPECT_EQ(counted::alive, 1);
	delete survivor;

	// The typed operations hand back the element type.
	countedlist typed;
	counted red, blue;
	typed.insert(&red, kNoPosition);
	typed.insert(&blue, 0);
	EXPECT_EQ(typed.first(), &blue);
	EXPECT_EQ(typed.next(), &red);
	EXPECT_EQ(typed.get_pos(&red, false), 1);
	EXPECT_EQ(typed.replace(&red, &blue), &red);
	EXPECT_EQ(typed.remove(&blue), &blue);
	EXPECT_EQ(typed.length(), 0);
}

TEST(typedlist, OwningListsOfTheBaseLibrary)
{
	// Run under the address sanitizer, these show that clear(true) frees
	// every element once.
	FloatList floats;
	floats.insert(new float(1.5f), kNoPosition);
	floats.insert(new float(-2.0f), 0);
	EXPECT_FLOAT_EQ(*floats.first(), -2.0f);
	floats.clear(true);

	KeyValues pairs;
	pairs.insert(new KeyValue("k", "v"), kNoPosition);
	KeyValues copy(pairs);
	EXPECT_EQ(copy.first()->key, cstring("k"));
	EXPECT_EQ(copy.first()->value, cstring("v"));
	pairs.clear(true);
	copy.clear(false);
}

TEST(LongintList, ValuesInThePointerSlots)
{
	LongintList list;
	const SInt64 big = 0x7FFFFFFFFFFFFFFFLL;
	list.insert(SInt64(7), kNoPosition);
	list.insert(SInt64(-3), kNoPosition);
	list.insert(big, kNoPosition);
	list.insert(SInt64(42), 0);  // 42, 7, -3, big
	EXPECT_EQ(list.length(), 4);
	EXPECT_EQ(list.first(), 42);
	EXPECT_EQ(list.next(), 7);
	EXPECT_EQ(list.last(), big);
	EXPECT_EQ(list.prev(), -3);
	EXPECT_EQ(list.current(), -3);
	EXPECT_EQ(list.get_object(SInt64(2), false), -3);
	EXPECT_EQ(list.get_object(SInt64(9), false), 0);
	EXPECT_EQ(list.get_pos(SInt64(-3), false), 2);
	EXPECT_EQ(list.get_pos(SInt64(5), false), kNoPosition);
	list.insert(SInt64(7), SInt64(8));  // behind the value 7
	EXPECT_EQ(list.get_pos(SInt64(8), false), 2);
	EXPECT_EQ(list.replace(SInt64(8), SInt64(9)), 8);
	EXPECT_EQ(list.remove(SInt64(9)), 9);        // a value
	EXPECT_EQ(list.remove(0), 42);               // a position
	EXPECT_EQ(list.remove_object(SInt64(-3)), -3);
	EXPECT_EQ(list.remove_pos(1), big);
	EXPECT_EQ(list.length(), 1);
	LongintList copy(list);
	list.clear(true);  // nothing to delete
	EXPECT_EQ(copy.first(), 7);
}

TEST(clist_iterator, OwnCursor)
{
	clist_iterator<int> none(nullptr);
	clist empty;
	clist_iterator<int> overEmpty(&empty);
	for (clist_iterator<int>* it : {&none, &overEmpty}) {
		EXPECT_TRUE(it->fEmpty);
		EXPECT_EQ(it->get_list(), nullptr);
		EXPECT_EQ(it->first(), nullptr);
		EXPECT_EQ(it->next(), nullptr);
		EXPECT_EQ(it->prev(), nullptr);
		EXPECT_EQ(it->last(), nullptr);
		EXPECT_EQ(it->get_object(0, true), nullptr);
		EXPECT_EQ(it->get_pos(pa, true), kNoPosition);
	}

	clist list = abc();
	list.get_object(1, true);
	clist_iterator<int> it(&list);
	EXPECT_FALSE(it.fEmpty);
	EXPECT_EQ(it.get_list(), &list);
	EXPECT_EQ(it.next(), nullptr);  // not placed yet
	EXPECT_EQ(it.first(), &A);
	EXPECT_EQ(it.prev(), nullptr);
	EXPECT_EQ(it.next(), &B);
	EXPECT_EQ(it.next(), &C);
	EXPECT_EQ(it.next(), nullptr);
	EXPECT_EQ(it.next(), nullptr);
	EXPECT_EQ(it.prev(), &C);
	EXPECT_EQ(it.get_object(7, true), nullptr);
	EXPECT_EQ(it.next(), &B);  // the failed lookup left the cursor on the first element
	EXPECT_EQ(it.get_pos(pc, true), 2);
	EXPECT_EQ(it.prev(), &B);
	EXPECT_EQ(it.get_pos(px, false), kNoPosition);
	EXPECT_EQ(it.get_object(0, false), &A);
	EXPECT_EQ(it.next(), &C);
	EXPECT_EQ(it.last(), &C);
	EXPECT_EQ(it.prev(), &B);
	EXPECT_EQ(list.current(), pb);  // the list's own cursor never moved
}

TEST(ArgumentList, NamedGetters)
{
	ArgumentList args;
	carg* width = new carg("width", {"a", "b"});
	width->value = "12.5";
	carg* count = new carg("count", {});
	count->value = "42";
	carg* name = new carg("name", {});
	name->value = "O'Neil";
	EXPECT_TRUE(width->values.size() == 2 && name->values.empty());
	args.insert(width, kNoPosition);
	args.insert(static_cast<carg*>(nullptr), kNoPosition);  // stepped over
	args.insert(count, kNoPosition);
	args.insert(name, kNoPosition);

	cstring text("unchanged");
	EXPECT_TRUE(args.get("name", text));
	EXPECT_EQ(text, cstring("O'Neil"));
	EXPECT_EQ(args.current(), name);
	EXPECT_FALSE(args.get("Name", text));  // names are case-sensitive
	EXPECT_EQ(text, cstring("O'Neil"));
	EXPECT_EQ(args.current(), nullptr);

	double d = -1;
	SInt32 l = -1;
	float f = -1;
	EXPECT_TRUE(args.get("width", d));
	EXPECT_DOUBLE_EQ(d, 12.5);
	EXPECT_TRUE(args.get("count", l));
	EXPECT_EQ(l, 42);
	EXPECT_TRUE(args.get("width", f));
	EXPECT_FLOAT_EQ(f, 12.5f);
	EXPECT_FALSE(args.get("height", d));
	EXPECT_FALSE(args.get("height", l));
	EXPECT_FALSE(args.get("height", f));
	EXPECT_DOUBLE_EQ(d, 12.5);
	EXPECT_EQ(l, 42);
	EXPECT_FLOAT_EQ(f, 12.5f);

	// clear(true) would stop at the null entry; without it every argument is freed.
	args.remove(static_cast<void*>(nullptr));
	args.clear(true);
}

// Nodes outlive the thread that made them and move between threads: a list
// filled on one thread is emptied on another, one made on a thread that has
// ended is still read and cleared, and lists far longer than what a thread
// keeps of freed nodes keep all their elements in order.
TEST(clist, ListsMovedBetweenThreadsKeepTheirElements)
{
	constexpr SInt32 kMany = 20000;
	std::vector<int> values(kMany);
	auto fill = [&](clist& list) {
		for (SInt32 i = 0; i < kMany; ++i)
			list.insert(&values[static_cast<size_t>(i)], kNoPosition);
	};
	auto intact = [&](clist& list) {
		if (list.length() != kMany)
			return false;
		SInt32 i = 0;
		for (void* p = list.first(); p; p = list.next(), ++i)
			if (p != &values[static_cast<size_t>(i)])
				return false;
		return i == kMany;
	};

	clist madeHere;
	fill(madeHere);
	clist* madeThere = nullptr;
	bool clearedThere = false;
	std::thread worker([&] {
		madeHere.clear();
		clearedThere = madeHere.length() == 0;
		madeThere = new clist;
		fill(*madeThere);
		clist scratch;
		fill(scratch);
		scratch.clear();
		fill(scratch);
	});
	worker.join();
	EXPECT_TRUE(clearedThere);
	ASSERT_NE(madeThere, nullptr);
	EXPECT_TRUE(intact(*madeThere));
	// The worker's freed nodes are in use again on this thread.
	fill(madeHere);
	EXPECT_TRUE(intact(madeHere));
	clist copy(*madeThere);
	delete madeThere;
	EXPECT_TRUE(intact(copy));
	for (int round = 0; round < 3; ++round) {
		copy.clear();
		EXPECT_EQ(copy.length(), 0);
		fill(copy);
		EXPECT_TRUE(intact(copy));
	}
}
