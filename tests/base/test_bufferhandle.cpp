#include <gtest/gtest.h>

#include <string>

#include "base/bufferhandle.h"

TEST(BufferHandle, NewResetAndGrowth)
{
	buffer_handle<char> h;
	EXPECT_EQ(h.get_buffer(), nullptr);
	EXPECT_EQ(h.length(), 0);
	EXPECT_EQ(h.size, -1);
	EXPECT_EQ(h.prealloc, 4096);

	h.reset();
	ASSERT_NE(h.get_buffer(), nullptr);
	EXPECT_EQ(h.size, 4096);
	EXPECT_EQ(h.get_buffer()[0], 0);

	// 4094 single units fit the first array; the 4095th doubles it.
	char* first = h.get_buffer();
	for (int i = 0; i < 4094; ++i)
		h << static_cast<char>('a' + i % 26);
	EXPECT_EQ(h.get_buffer(), first);
	EXPECT_EQ(h.size, 4096);
	h << 'z';
	EXPECT_EQ(h.size, 8192);
	EXPECT_EQ(h.length(), 4095);
	EXPECT_EQ(h.get_buffer()[4093], static_cast<char>('a' + 4093 % 26));
	EXPECT_EQ(h.get_buffer()[4094], 'z');
	EXPECT_EQ(h.get_buffer()[4095], 0);

	// Emptying keeps the array.
	char* grown = h.get_buffer();
	h.reset();
	EXPECT_EQ(h.get_buffer(), grown);
	EXPECT_EQ(h.size, 8192);
	EXPECT_EQ(h.length(), 0);
}

// A long text appended unit by unit grows the array a few times only: the
// capacity stays within twice the length (plus one step).
TEST(BufferHandle, LongAppendsGrowGeometrically)
{
	buffer_handle<char> h;
	int grows = 0;
	const char* last = nullptr;
	for (long i = 0; i < 1000000; ++i) {
		h << 'x';
		if (h.get_buffer() != last) {
			++grows;
			last = h.get_buffer();
		}
	}
	EXPECT_EQ(h.length(), 1000000);
	EXPECT_LE(h.size, 2 * 1000000 + h.prealloc);
	EXPECT_LE(grows, 12);
}

TEST(BufferHandle, CopyAppendAndCat)
{
	buffer_handle<char> h;
	char* empty = h.copy_buffer();
	EXPECT_EQ(empty[0], 0);
	delete[] empty;

	h.copy("hello");
	EXPECT_STREQ(h.get_buffer(), "hello");
	h << " world";
	EXPECT_STREQ(h.get_buffer(), "hello world");
	EXPECT_EQ(h.length(), 11);
	h = "replaced";
	EXPECT_STREQ(h.get_buffer(), "replaced");
	EXPECT_EQ(h.length(), 8);

	char* owned = h.copy_buffer();
	EXPECT_STREQ(owned, "replaced");
	delete[] owned;

	struct Row {
		long from, len;
		const char* expected;
	};
	const std::vector<Row> rows = {
		{0, -1, "abcdef"}, {2, -1, "cdef"}, {1, 2, "bcd"}, {0, 0, "a"}, {4, 10, "ef"}, {6, -1, ""},
	};
	for (const Row& r : rows) {
		buffer_handle<char> c;
		c.reset();
		c.cat("abcdef", r.from, r.len);
		EXPECT_STREQ(c.get_buffer(), r.expected) << r.from << "," << r.len;
		EXPECT_EQ(c.length(), static_cast<long>(std::string(r.expected).size()));
	}

	// cat on a handle without an array still leaves a terminated empty text.
	buffer_handle<char> none;
	none.cat("", 0, -1);
	ASSERT_NE(none.get_buffer(), nullptr);
	EXPECT_STREQ(none.get_buffer(), "");

	// length(s) grows the array and terminates at s.
	buffer_handle<char> l;
	l.reset();
	l.length(5000);
	EXPECT_EQ(l.length(), 5000);
	EXPECT_GE(l.size, 5001);
	EXPECT_EQ(l.get_buffer()[5000], 0);
}

TEST(BufferHandle, WideUnits)
{
	buffer_handle<unsigned short> u;
	const unsigned short units[] = {0x41, 0xE4, 0xD83D, 0xDE00, 0};
	u.copy(units);
	EXPECT_EQ(u.length(), 4);
	EXPECT_EQ(u.get_buffer()[2], 0xD83D);
	EXPECT_EQ(u.get_buffer()[4], 0);

	buffer_handle<wchar_t> w;
	w.copy(L"ab");
	w << static_cast<wchar_t>(0x1F600);
	EXPECT_EQ(w.length(), 3);
	EXPECT_EQ(std::wstring(w.get_buffer()), std::wstring(L"ab\U0001F600"));
}
