// Record ids: text form, equality and ordering, extended ids, set-like lists.

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "base/idtype.h"

namespace {

struct Fields {
	SInt32 l1, l2, l3, l4;
	const char* s1;
	int compares;
};

void expect_fields(const idtype& id, const Fields& f, const char* what)
{
	EXPECT_EQ(id.l1, f.l1) << what;
	EXPECT_EQ(id.l2, f.l2) << what;
	EXPECT_EQ(id.l3, f.l3) << what;
	EXPECT_EQ(id.l4, f.l4) << what;
	EXPECT_EQ(std::string(id.s1), std::string(f.s1)) << what;
	EXPECT_EQ(id.compares, f.compares) << what;
}

}  // namespace

TEST(idtype, Constructors)
{
	struct Row {
		const char* what;
		idtype id;
		Fields expected;
	};
	const std::vector<Row> rows{
		{"default", idtype(), {0, 0, 0, 0, "", 0}},
		{"one", idtype(5), {5, 0, 0, 0, "", 1}},
		{"two", idtype(5, -6), {5, -6, 0, 0, "", 2}},
		{"three and string", idtype(1, 2, 3, "abc"), {1, 2, 3, 0, "abc", 3}},
		{"four", idtype(1, 2, 3, 4), {1, 2, 3, 4, "", 4}},
		{"four with literal 0", idtype(1, 2, 3, 0), {1, 2, 3, 0, "", 4}},
	};
	for (const Row& row : rows) {
		expect_fields(row.id, row.expected, row.what);
		idtype copy(row.id);
		expect_fields(copy, row.expected, row.what);
		idtype assigned(9, 9);
		assigned = row.id;
		expect_fields(assigned, row.expected, row.what);
	}
	idtype self(1, 2, 3, "x");
	idtype& alias = self;
	self = alias;
	expect_fields(self, {1, 2, 3, 0, "x", 3}, "self-assignment");
}

TEST(idtype, TextForm)
{
	struct Row {
		const char* text;
		Fields expected;
	};
	const std::vector<Row> rows{
		{"12, 5, 7, \"abc\"", {12, 5, 7, 0, "abc", 3}},
		{"12,5,7,'abc'", {12, 5, 7, 0, "abc", 3}},
		{"  12 ,\t5 ,\n7 , 'a b' trailing", {12, 5, 7, 0, "a b", 3}},
		{"12", {12, 0, 0, 0, "", 1}},
		{"12, 5, 7, 9", {12, 5, 7, 0, "", 3}},
		{"12, 5, 7", {12, 5, 7, 0, "", 3}},
		{"12, 5", {12, 5, 0, 0, "", 2}},
		{"12; 5", {12, 0, 0, 0, "", 1}},
		{"12, x", {12, 0, 0, 0, "", 1}},
		{"-3, 4", {-3, 4, 0, 0, "", 2}},
		{"0x1F, -0x10", {31, -16, 0, 0, "", 2}},
		{"12, 5, 7, \"say \\\"hi\\\"\"", {12, 5, 7, 0, "say \"hi\"", 3}},
		{"12, 5, 7, 'O''Neil'", {12, 5, 7, 0, "O'Neil", 3}},
		{"12, 5, 7, \"\"", {12, 5, 7, 0, "", 3}},
		{"12, 5, 7, \"unterminated", {12, 5, 7, 0, "", 3}},
		{"/* id */ 12, 5", {12, 5, 0, 0, "", 2}},
		{"9223372036854775807, -9223372036854775807", {LONG_MAX, -LONG_MAX, 0, 0, "", 2}},
		{"1.5, 2", {0, 0, 0, 0, "", 0}},
		{"abc, 2", {0, 0, 0, 0, "", 0}},
		{"'abc'", {0, 0, 0, 0, "", 0}},
		{"", {0, 0, 0, 0, "", 0}},
	};
	for (const Row& row : rows)
		expect_fields(idtype(cstring(row.text)), row.expected, row.text);
}

TEST(idtype, TextFormRoundTrip)
{
	// A record id written in its text form reads back equal, with the string
	// in double quotes (backslash escapes) or in single quotes (doubled
	// quotes, as the logs write record ids).
	const std::vector<idtype> ids{
		idtype(1, 2, 3, "abc"),
		idtype(-7, 0, 123456789012LL, "with 'quote', \\ and \"double\""),
		idtype(LONG_MIN + 1, LONG_MAX, 0, ""),
		idtype(42),
		idtype(4, 2),
	};
	for (const idtype& id : ids) {
		for (const char quote : {'"', '\''}) {
			cstring text;
			text << id.l1;
			if (id.compares > 1)
				text << ", " << id.l2;
			if (id.compares > 2) {
				text << ", " << id.l3 << ", " << quote;
				for (char ch : id.s1) {
					if (quote == '"' && (ch == '"' || ch == '\\'))
						text << '\\';
					if (quote == '\'' && ch == '\'')
						text << '\'';
					text << ch;
				}
				text << quote;
			}
			const idtype back(text);
			EXPECT_TRUE(back == id) << text;
			EXPECT_EQ(back.compare(id), 0) << text;
		}
	}
}

TEST(idtype, EqualityAndOrdering)
{
	idtype zeroA;
	zeroA.l1 = 4;
	zeroA.l2 = 1;
	idtype zeroB = zeroA;
	zeroB.l2 = 2;
	idtype fourA(1, 2, 3, 4);
	fourA.s1 = "x";
	idtype threeA(1, 2, 3, "x");
	threeA.l4 = 11;
	idtype threeB(1, 2, 3, "x");
	threeB.l4 = 99;
	idtype twoA(1, 2);
	twoA.l3 = 5;
	idtype twoB(1, 2);
	twoB.l3 = 6;

	struct Row {
		const char* what;
		idtype a, b;
		bool equal;
		int order;  // sign of a.compare(b)
	};
	const std::vector<Row> rows{
		{"compares differ", idtype(5), idtype(5, 0), false, -1},
		{"fewer numbers sort first", idtype(5), idtype(3, 7), false, -1},
		{"string case", idtype(1, 2, 3, "a"), idtype(1, 2, 3, "A"), false, 1},
		{"string order", idtype(1, 2, 3, "abc"), idtype(1, 2, 3, "abd"), false, -1},
		{"string prefix", idtype(1, 2, 3, "ab"), idtype(1, 2, 3, "abc"), false, -1},
		{"l4 ignored with compares 3", threeA, threeB, true, 0},
		{"l3 ignored with compares 2", twoA, twoB, true, 0},
		{"compares 0: equal yet ordered by l2", zeroA, zeroB, true, -1},
		{"four numbers", idtype(1, 2, 3, 4), idtype(1, 2, 3, 5), false, -1},
		{"four numbers and string", fourA, idtype(1, 2, 3, 4), false, 1},
		{"l1", idtype(2, 0, 0, ""), idtype(1, 9, 9, "z"), false, 1},
		{"same", idtype(7, 8, 9, "q"), idtype(7, 8, 9, "q"), true, 0},
		// Differences that do not fit in 64 bits must not wrap around.
		{"l1 extremes", idtype(LONG_MIN), idtype(1), false, -1},
		{"l1 extremes reversed", idtype(LONG_MAX), idtype(-1), false, 1},
		{"l2 extremes", idtype(0, LONG_MIN), idtype(0, LONG_MAX), false, -1},
		{"l3 extremes", idtype(0, 0, LONG_MAX, ""), idtype(0, 0, LONG_MIN, ""), false, 1},
		{"l4 extremes", idtype(0, 0, 0, LONG_MIN), idtype(0, 0, 0, LONG_MAX), false, -1},
	};
	for (const Row& row : rows) {
		EXPECT_EQ(row.a == row.b, row.equal) << row.what;
		EXPECT_EQ(row.b == row.a, row.equal) << row.what;
		EXPECT_EQ(row.a != row.b, !row.equal) << row.what;
		const SInt32 c = row.a.compare(row.b);
		const SInt32 reverse = row.b.compare(row.a);
		EXPECT_EQ((c > 0) - (c < 0), row.order) << row.what;
		EXPECT_EQ((reverse > 0) - (reverse < 0), -row.order) << row.what;
		EXPECT_EQ(row.a < row.b, row.order < 0) << row.what;
		EXPECT_EQ(row.a <= row.b, row.order <= 0) << row.what;
	}
}

namespace {

// A frame reference block as the placeholder code allocates it.
struct frame_block {
	void* database;
	SInt32 uid;
};

}  // namespace

TEST(idtype2, FieldsAndFrameBlock)
{
	idtype2 byId(idtype(1, 2, 3, "s"), 17, 250);
	EXPECT_TRUE(byId.id == idtype(1, 2, 3, "s"));
	EXPECT_EQ(byId.classid, 17);
	EXPECT_EQ(byId.placeholderid, 0);
	EXPECT_EQ(byId.maxlen, 250);

	idtype2 byPlaceholder(33, 80);
	EXPECT_TRUE(byPlaceholder.id == idtype(0, 0, 0, ""));
	EXPECT_EQ(byPlaceholder.id.compares, 3);
	EXPECT_EQ(byPlaceholder.classid, 0);
	EXPECT_EQ(byPlaceholder.placeholderid, 33);
	EXPECT_EQ(byPlaceholder.maxlen, 80);

	for (idtype2* x : {&byId, &byPlaceholder}) {
		EXPECT_EQ(x->state, -6);
		EXPECT_TRUE(x->content.empty() && x->pg.empty() && x->layer.empty());
		EXPECT_EQ(x->pos, -1);
		EXPECT_EQ(x->len, -1);
		EXPECT_EQ(x->pgnum, -1);
		EXPECT_EQ(x->isframe, 0);
		EXPECT_EQ(x->l + x->t + x->r + x->b, 0.0);
		EXPECT_EQ(x->frameRef2, nullptr);
	}

	// The destructors release the blocks (the address sanitizer reports a
	// leak or a double release otherwise); moving hands a block over.
	DeleteIDTypeFrame(nullptr);
	{
		idtype2 owner(idtype(1), 0, 0);
		owner.frameRef2 = new frame_block{nullptr, 5};
		idtype2 moved(std::move(owner));
		EXPECT_EQ(owner.frameRef2, nullptr);
		ASSERT_NE(moved.frameRef2, nullptr);
		EXPECT_EQ(static_cast<frame_block*>(moved.frameRef2)->uid, 5);
		idtype2 target(2, 0);
		target.frameRef2 = new frame_block{nullptr, 6};
		target = std::move(moved);
		EXPECT_EQ(static_cast<frame_block*>(target.frameRef2)->uid, 5);
		EXPECT_EQ(moved.frameRef2, nullptr);
	}

	// Moving, by construction or assignment, carries every field.
	idtype2 full(idtype(4, 5, 6, "m"), 21, 99);
	full.placeholderid = 7;
	full.state = 2;
	full.content = "text";
	full.pos = 3;
	full.len = 4;
	full.pgnum = 12;
	full.pg = "12a";
	full.isframe = 1;
	full.layer = "front";
	full.l = 1.5;
	full.t = 2.5;
	full.r = 3.5;
	full.b = 4.5;
	const auto same_fields = [](const idtype2& x) {
		EXPECT_EQ(x.id.l1, 4);
		EXPECT_EQ(x.id.l2, 5);
		EXPECT_EQ(x.id.l3, 6);
		EXPECT_EQ(std::string(x.id.s1), "m");
		EXPECT_EQ(x.classid, 21);
		EXPECT_EQ(x.maxlen, 99);
		EXPECT_EQ(x.placeholderid, 7);
		EXPECT_EQ(x.state, 2);
		EXPECT_EQ(std::string(x.content), "text");
		EXPECT_EQ(x.pos, 3);
		EXPECT_EQ(x.len, 4);
		EXPECT_EQ(x.pgnum, 12);
		EXPECT_EQ(std::string(x.pg), "12a");
		EXPECT_EQ(x.isframe, 1);
		EXPECT_EQ(std::string(x.layer), "front");
		EXPECT_EQ(x.l, 1.5);
		EXPECT_EQ(x.t, 2.5);
		EXPECT_EQ(x.r, 3.5);
		EXPECT_EQ(x.b, 4.5);
	};
	idtype2 built(std::move(full));
	same_fields(built);
	idtype2 assigned(0, 0);
	assigned = std::move(built);
	same_fields(assigned);
}

TEST(idlist, SetLikeMembership)
{
	idlist list;
	list += idtype(1, 2, 3, "a");
	list += idtype(1, 2, 3, "a");
	list += idtype(1, 2, 3, "b");
	EXPECT_EQ(list.length(), 2);
	EXPECT_TRUE(list.contains(idtype(1, 2, 3, "a")));
	EXPECT_FALSE(list.contains(idtype(1, 2, 3, "A")));
	EXPECT_EQ(list(idtype(1, 2, 3, "b")), 1UL);
	EXPECT_EQ(list(idtype(9)), static_cast<UInt32>(kNoPosition));
	EXPECT_EQ(list(static_cast<idtype*>(nullptr)), static_cast<UInt32>(kNoPosition));

	// Removing by value frees the entry (checked by the address sanitizer).
	list -= idtype(1, 2, 3, "a");
	list -= idtype(1, 2, 3, "b");
	list -= idtype(1, 2, 3, "b");
	EXPECT_EQ(list.length(), 0);
	EXPECT_FALSE(list.contains(idtype(1, 2, 3, "a")));

	// A pointer is taken over only when its id is new.
	idtype* first = new idtype(7, 7);
	idtype* duplicate = new idtype(7, 7);
	list += first;
	list += duplicate;
	list += static_cast<idtype*>(nullptr);
	EXPECT_EQ(list.length(), 1);
	EXPECT_EQ(list.first(), first);
	delete duplicate;  // still the caller's

	// Removing by pointer hands the entry back without deleting it.
	list -= static_cast<idtype*>(nullptr);
	list -= first;
	EXPECT_EQ(list.length(), 0);
	EXPECT_EQ(first->l1, 7);
	delete first;

	// The one-id constructor holds a heap copy; the owner clears with delete.
	idlist single(idtype(3));
	EXPECT_EQ(single.length(), 1);
	EXPECT_TRUE(single.contains(idtype(3)));
	EXPECT_FALSE(single.contains(idtype(3, 0)));
	idlist shared(single);
	EXPECT_EQ(shared.first(), single.first());
	single.clear(true);
	shared.clear(false);
}

namespace {

// A list that counts ids as equal by l1 alone, through the virtual lookups.
class byfirstlist : public idlist {
public:
	UInt32 operator()(const idtype& cmp) override
	{
		UInt32 index = 0;
		for (SInt32 i = 0; i < length(); ++i, ++index) {
			idtype* entry = get_object(i, false);
			if (entry && entry->l1 == cmp.l1)
				return index;
		}
		return static_cast<UInt32>(kNoPosition);
	}
	using idlist::operator();
};

}  // namespace

TEST(idlist, DerivedEquality)
{
	byfirstlist list;
	list += idtype(1, 2);
	list += idtype(1, 3);  // equal by l1: no copy is kept
	list += idtype(2, 3);
	EXPECT_EQ(list.length(), 2);
	EXPECT_TRUE(list.contains(idtype(1, 99)));
	list -= idtype(1, 5);
	EXPECT_EQ(list.length(), 1);
	list.clear(true);
}
