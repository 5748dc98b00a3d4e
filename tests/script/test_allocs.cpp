// Registration records of objects handed to scripts: release by kind and
// object (oldest first), hand-overs, typed records, levels, list elements
// freed once, and the kinds a run never frees.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/strformat.h"

using namespace script;

namespace {

std::vector<int> stFreed;  // ids of freed objects, in freeing order

struct thing {
	int id;
	std::vector<thing*> elements;  // a list's elements (owned)
};

void free_thing(void* p)
{
	thing* t = static_cast<thing*>(p);
	stFreed.push_back(t->id);
	delete t;
}

void free_list(void* p)
{
	thing* l = static_cast<thing*>(p);
	for (thing* e : l->elements)
		free_thing(e);
	free_thing(l);
}

void list_elements(void* list, std::vector<void*>& out)
{
	for (thing* e : static_cast<thing*>(list)->elements)
		out.push_back(e);
}

int64_t SI_level(cinterpreter&, callargs&) { return cinterpreter::stLevel; }

const INTRINSIC stRows[] = {{"level", SI_level, int_}, {"printf", SI_display, int_}};

}  // namespace

TEST(Allocs, Records)
{
	cinterpreter::set_list_elements(kPublicationList, list_elements);
	struct step {
		const char* what;
		void (*run)(cinterpreter& ip, std::vector<thing*>& keep);
		std::vector<int> freedDuring;  // freed before the end of the run
		std::vector<int> freedAtEnd;   // then, when the records are cleared
		size_t records;                // left after the step
	};
	const step cases[] = {
		{"three lists, one released: the other two freed at the end, older first",
			[](cinterpreter& ip, std::vector<thing*>&) {
				thing* a = new thing{1, {}};
				ip.alloc(kCLList, a, free_thing);
				ip.alloc(kCLList, new thing{2, {}}, free_thing);
				ip.alloc(kCLList, new thing{3, {}}, free_thing);
				ip.release(kCLList, a, true, false);
			},
			{1}, {2, 3}, 2},
		{"a String released twice: freed once",
			[](cinterpreter& ip, std::vector<thing*>&) {
				thing* s = new thing{1, {}};
				ip.alloc(kString, s, free_thing);
				ip.release(kString, s, true, false);
				ip.release(kString, s, true, false);
			},
			{1}, {}, 0},
		{"released under another kind: nothing; freed at the end under its own",
			[](cinterpreter& ip, std::vector<thing*>&) {
				thing* s = new thing{1, {}};
				ip.alloc(kCLStringList, s, free_thing);
				ip.release(kCLList, s, true, false);
			},
			{}, {1}, 1},
		{"mustDeleteData false alone still frees a fixed kind",
			[](cinterpreter& ip, std::vector<thing*>&) {
				thing* s = new thing{1, {}};
				ip.alloc(kIdType, s, free_thing);
				ip.release(kIdType, s, false, false);
			},
			{1}, {}, 0},
		{"handed over and globalized: records end, objects stay",
			[](cinterpreter& ip, std::vector<thing*>& keep) {
				keep.push_back(new thing{1, {}});
				keep.push_back(new thing{2, {}});
				ip.alloc(kRect, keep[0], free_thing);
				ip.alloc(kRect, keep[1], free_thing);
				ip.release(kRect, keep[0], false, true);
				ip.globalize(kRect, keep[1]);
			},
			{}, {}, 0},
		{"typed: by its name without mustDeleteData ends it unfreed; other letter case does nothing; the kind matches any name",
			[](cinterpreter& ip, std::vector<thing*>& keep) {
				keep.push_back(new thing{1, {}});
				thing* b = new thing{2, {}};
				ip.alloc(std::string("Thing"), keep[0], free_thing);
				ip.alloc(std::string("Thing"), b, free_thing);
				ip.release(std::string("Thing"), keep[0], false, false);
				ip.release(std::string("thing"), b, true, false);
				ip.release(kTypedAlloc, b, true, false);
			},
			{2}, {}, 0},
		{"typed: released by name with mustDeleteData calls its function",
			[](cinterpreter& ip, std::vector<thing*>&) {
				thing* a = new thing{1, {}};
				ip.alloc(std::string("Thing"), a, free_thing);
				ip.release(std::string("Thing"), a, true, false);
			},
			{1}, {}, 0},
		{"a list holding an element the script also holds: released, each freed once",
			[](cinterpreter& ip, std::vector<thing*>&) {
				thing* el = new thing{2, {}};
				thing* list = new thing{1, {el}};
				ip.alloc(kPublication, el, free_thing);
				ip.alloc(kPublicationList, list, free_list);
				ip.release(kPublicationList, list, true, false);
			},
			{2, 1}, {}, 0},
		{"the same left to the end of the run (element registered first)",
			[](cinterpreter& ip, std::vector<thing*>&) {
				thing* el = new thing{2, {}};
				thing* list = new thing{1, {el}};
				ip.alloc(kPublication, el, free_thing);
				ip.alloc(kPublicationList, list, free_list);
			},
			{}, {2, 1}, 2},
		{"kinds a run never frees: records only disappear",
			[](cinterpreter& ip, std::vector<thing*>& keep) {
				const alloc_type kinds[] = {kAppleScript, kScrap, kRectListList, kAsset};
				for (alloc_type k : kinds) {
					keep.push_back(new thing{static_cast<int>(k), {}});
					ip.alloc(k, keep.back(), free_thing);
				}
				ip.release(kScrap, keep[1], true, false);
			},
			{}, {}, 3},
		{"registered again under the same kind: one record, the object kept",
			[](cinterpreter& ip, std::vector<thing*>&) {
				thing* a = new thing{1, {}};
				const int64_t h = ip.alloc(kFloatList, a, free_thing);
				EXPECT_EQ(ip.alloc(kFloatList, a, free_thing), h);
			},
			{}, {1}, 1},
		{"no object: a record that frees nothing and that no release finds",
			[](cinterpreter& ip, std::vector<thing*>&) {
				EXPECT_EQ(ip.alloc(kCLList, nullptr, free_thing), 0);
				ip.release(kCLList, nullptr, true, false);
				ip.globalize(kCLList, nullptr);
			},
			{}, {}, 1},
		{"levels: exactly the objects of that level, newest first",
			[](cinterpreter& ip, std::vector<thing*>&) {
				cinterpreter::stLevel = 500;
				ip.alloc(kRect, new thing{1, {}}, free_thing);
				cinterpreter::stLevel = 501;
				ip.alloc(kRect, new thing{2, {}}, free_thing);
				cinterpreter::stLevel = 500;
				ip.alloc(kRect, new thing{3, {}}, free_thing);
				ip.alloc(kRect, nullptr, free_thing);
				ip.release_allocs_of_level(500);
			},
			{3, 1}, {2}, 1},
	};
	for (const step& c : cases) {
		stFreed.clear();
		std::vector<thing*> keep;
		{
			cinterpreter ip(1 << 16, "", 0);
			c.run(ip, keep);
			EXPECT_EQ(stFreed, c.freedDuring) << c.what;
			EXPECT_EQ(ip.alloc_count(), c.records) << c.what;
			stFreed.clear();
		}
		EXPECT_EQ(stFreed, c.freedAtEnd) << c.what;
		for (thing* t : keep) {
			// Still valid: their owner frees them and ends their entries.
			for (int k = kNoType; k <= kTypedAlloc; ++k)
				process_space().end_object(k, t);
			delete t;
		}
	}
	cinterpreter::set_list_elements(kPublicationList, nullptr);
}

TEST(Allocs, HandOverKeepsTheHandle)
{
	// A globalized object keeps its handle for later runs until its owner
	// forgets it; a released one reads as missing.
	thing* g = new thing{1, {}};
	cinterpreter ip(1 << 16, "", 0);
	const int64_t h = ip.alloc(kIdType, g, free_thing);
	EXPECT_EQ(ip.alloc_type_of(h), kIdType);
	ip.globalize(kIdType, g);
	EXPECT_EQ(ip.space().tracked(h, kIdType), g);
	EXPECT_EQ(ip.handle_of(kIdType, g), h);
	EXPECT_EQ(ip.alloc(kIdType, g, free_thing), h);  // taken back by a registration
	ip.globalize(kIdType, g);
	ip.forget(kIdType, g);
	EXPECT_EQ(ip.space().tracked(h, kIdType), nullptr);
	// Handed over by release: the object stays, no handle reaches it.
	const int64_t h2 = ip.alloc(kIdType, g, free_thing);
	ip.release(kIdType, g, false, true);
	EXPECT_EQ(ip.space().tracked(h2, kIdType), nullptr);
	delete g;
	// An element asked for as a record id.
	scriptspace::accept_as(kIdType, kElement);
	thing* e = new thing{2, {}};
	const int64_t he = ip.alloc(kElement, e, free_thing);
	EXPECT_EQ(ip.space().tracked(he, kIdType), e);
	EXPECT_EQ(ip.space().tracked(he, kRect), nullptr);
	stFreed.clear();
	ip.release(kElement, e, true, false);
	EXPECT_EQ(stFreed, std::vector<int>{2});
	EXPECT_EQ(ip.space().tracked(he, kIdType), nullptr);
}

TEST(Allocs, BlockLevel)
{
	// Every block entered or passed over adds one to the level.
	cinterpreter ip(1 << 16, "", 0);
	ip.set_intrinsics(stRows, std::size(stRows));
	testing::internal::CaptureStdout();
	EXPECT_TRUE(ip.run("int main () { int a = level (); if (0) { } { } printf (\"%d\", level () - a); return 0; }", false));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "2");
}

TEST(Allocs, RowNamesOfEachTable)
{
	// A global may not take a row's name: the rows are those of the run's own
	// table, whichever table a run before it had.
	static const INTRINSIC otherRows[] = {{"printf", SI_display, int_}};
	cinterpreter withLevel(1 << 16, "", 0), without(1 << 16, "", 0);
	withLevel.set_intrinsics(stRows, std::size(stRows));
	without.set_intrinsics(otherRows, std::size(otherRows));
	const char* const src = "int level = 1;\nint main () { return 0; }";
	for (int turn = 0; turn < 3; ++turn) {
		EXPECT_FALSE(withLevel.run(src, false)) << turn;
		EXPECT_TRUE(without.run(src, false)) << turn;
	}
	without.set_intrinsics(stRows, std::size(stRows));
	EXPECT_FALSE(without.run(src, false));
	without.set_intrinsics(stRows, 1);
	EXPECT_FALSE(without.run(src, false));
	without.set_intrinsics(stRows + 1, 1);
	EXPECT_TRUE(without.run(src, false));
}
