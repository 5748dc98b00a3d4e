// The callback pair: binding, equality, execution and dispatch.

#include <gtest/gtest.h>

#include <vector>

#include "base/order.h"

namespace {

class target : public service {
public:
	SInt32 calls = 0;
	void* lastIn = nullptr;
	void* lastOut = nullptr;

	SInt32 hit(void* in, void* out)
	{
		++calls;
		lastIn = in;
		lastOut = out;
		return 7;
	}
	SInt32 other(void*, void*) { return -3; }
	virtual SInt32 kind(void*, void*) { return 1; }
	virtual ~target() {}
};

class derived : public target {
public:
	SInt32 kind(void*, void*) override { return 2; }
};

// service is not the first base here, so the object address must be adjusted
// when the order calls into it.
class padding {
public:
	virtual ~padding() {}
	long fill[3] = {1, 2, 3};
};

class offset : public padding, public service {
public:
	long value = 99;
	SInt32 read(void*, void*) { return value; }
};

}  // namespace

TEST(order, DefinedAndExecute)
{
	target t;
	int in = 0, out = 0;
	struct Row {
		const char* what;
		order o;
		bool defined;
		SInt32 result;
	};
	const std::vector<Row> rows{
		{"default", order(), false, 0},
		{"destination only", order(&t, nullptr), false, 0},
		{"method only", order(nullptr, static_cast<order_function>(&target::hit)), false, 0},
		{"bound", order(&t, &target::hit), true, 7},
		{"bound through the base type", order(static_cast<service*>(&t), static_cast<order_function>(&target::other)),
			true, -3},
	};
	for (const Row& row : rows) {
		t.calls = 0;
		EXPECT_EQ(row.o.defined(), row.defined) << row.what;
		EXPECT_EQ(row.o.execute(&in, &out), row.result) << row.what;
		EXPECT_EQ(t.calls, row.what == std::string("bound") ? 1 : 0) << row.what;
	}
	order o(&t, &target::hit);
	o.execute(&in, &out);
	EXPECT_EQ(t.lastIn, &in);
	EXPECT_EQ(t.lastOut, &out);
}

TEST(order, EqualityAndCopies)
{
	target a, b;
	const order hitA(&a, &target::hit);
	struct Row {
		const char* what;
		order other;
		bool equal;
	};
	const std::vector<Row> rows{
		{"same function, same object", order(&a, &target::hit), true},
		{"same function, other object", order(&b, &target::hit), false},
		{"other function, same object", order(&a, &target::other), false},
		{"undefined", order(), false},
	};
	for (const Row& row : rows) {
		EXPECT_EQ(hitA == row.other, row.equal) << row.what;
		EXPECT_EQ(hitA != row.other, !row.equal) << row.what;
	}
	EXPECT_TRUE(order() == order());  // two null methods are equal

	order copy(hitA);
	order assigned;
	assigned = hitA;
	auto& self = assigned;  // (a plain "assigned = assigned" draws a warning)
	assigned = self;
	EXPECT_TRUE(copy == hitA && assigned == hitA);
	EXPECT_EQ(copy.execute(nullptr, nullptr), 7);
	EXPECT_EQ(assigned.execute(nullptr, nullptr), 7);
	EXPECT_EQ(a.calls, 2);
	EXPECT_EQ(b.calls, 0);
}

TEST(order, DispatchAndBaseAdjustment)
{
	derived d;
	target t;
	// A virtual method calls the destination's override.
	EXPECT_EQ(order(&d, &target::kind).execute(nullptr, nullptr), 2);
	EXPECT_EQ(order(&t, &target::kind).execute(nullptr, nullptr), 1);
	// A method inherited from a base binds to the derived object.
	order inherited(&d, &target::hit);
	EXPECT_EQ(inherited.execute(nullptr, nullptr), 7);
	EXPECT_EQ(d.calls, 1);
	// The object is reached through its service base at a non-zero offset.
	offset o;
	EXPECT_EQ(order(&o, &offset::read).execute(nullptr, nullptr), 99);
	o.value = -5;
	EXPECT_EQ(order(&o, &offset::read).execute(nullptr, nullptr), -5);
}
