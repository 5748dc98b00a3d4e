// Bound values: what each constructor binds and owns, the literals written
// into statement texts, the log forms, and the release of converted data.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/cimage.h"
#include "base/datetime.h"
#include "db/cbind.h"

namespace {

// The tests build binds from local variables and compare their public fields, or the text they
// produce, with expected values. Where many forms are covered, a table row holds a factory that
// makes the bind on the heap; the loop takes it into a unique_ptr, so each row also runs the
// bind's destructor. Variables bound by pointer are declared before the binds and outlive them.
// The class below serves as the free_order hook of the release test: it records which bind called
// it and deletes the one converted kind that the bind leaves to its hook.
class release_counter : public service {
public:
	std::vector<void*> calls;
	// value is the bind itself, not its converted data, so the hook can read both the type and the
	// pointer.
	SInt32 on_release(void* value, void* out)
	{
		calls.push_back(value);
		EXPECT_EQ(out, nullptr);
		// The hook releases the kinds that the value itself leaves alone.
		cbind* b = static_cast<cbind*>(value);
		// This needs converted_type and converted_data as they were before the release, so the
		// hook has to run before free_converted_data resets them. The cast gives delete the real
		// type, since converted_data is untyped.
		if (b->converted_type == bind_type_datetime)
			delete static_cast<datetime*>(b->converted_data);
		return 1;
	}
};

}  // namespace

TEST(cbind, Construction)
{
	char buffer[] = "abc";
	cstring text("t");
	short sh = 1;
	long l = 2;
	long long ll = 3;
	double d = 4.0;
	datetime date(1, 2, 2003);
	cimage image;
	char bytes[4] = {1, 2, 3, 4};
	// The blob row binds this handle without owning it, so it is disposed of by hand after the
	// loop, when no row's bind refers to it.
	Handle handle = NewHandle(8);
	int importer = 0;
	const cfile file(cstring("/tmp/vomra-bind.txt"));

	struct Row {
		const char* what;
		std::function<cbind*()> make;
		bind_data_type type;
		bind_data_version version;
		const void* callers;  // the caller's variable when it is bound, else null
		bool owned;
		// Stays 0 even for texts; only the blob given as bytes with an explicit length of 4
		// records one.
		SInt32 dataLen;
	};
	// Pointer forms keep the caller's address and value forms own a copy. The exception is long
	// long*, which takes a pointer but owns its data, so its callers column is null. Several C++
	// types share one bind type: int and long become bind_type_long, float and double
	// bind_type_double. A binfile with pixel size 0 keeps bind_version_ignore, while size 64
	// selects bind_version_preview.
	const std::vector<Row> rows{
		{"char*", [&] { return new cbind(buffer); }, bind_type_str, bind_version_ignore, buffer, false, 0},
		{"cstring*", [&] { return new cbind(&text); }, bind_type_cstr, bind_version_ignore, &text, false, 0},
		{"short*", [&] { return new cbind(&sh); }, bind_type_short, bind_version_ignore, &sh, false, 0},
		{"long*", [&] { return new cbind(&l); }, bind_type_long, bind_version_ignore, &l, false, 0},
		{"long long*", [&] { return new cbind(&ll); }, bind_type_longlong, bind_version_ignore, nullptr, true, 0},
		{"double*", [&] { return new cbind(&d); }, bind_type_double, bind_version_ignore, &d, false, 0},
		{"datetime*", [&] { return new cbind(&date); }, bind_type_datetime, bind_version_ignore, &date, false, 0},
		{"clob", [&] { return new cbind(bind_clob(&text)); }, bind_type_clob, bind_version_ignore, &text, false, 0},
		{"blob handle", [&] { return new cbind(bind_blob(handle)); }, bind_type_blob, bind_version_pict, handle,
			false, 0},
		{"blob importer", [&] { return new cbind(bind_blob(static_cast<void*>(&importer))); }, bind_type_blob,
			bind_version_importer, &importer, false, 0},
		{"blob bytes", [&] { return new cbind(bind_blob(static_cast<void*>(bytes), 4)); }, bind_type_blob,
			bind_version_data, bytes, false, 4},
		{"image", [&] { return new cbind(&image); }, bind_type_preview, bind_version_ignore, &image, false, 0},
		{"char", [] { return new cbind('x'); }, bind_type_char, bind_version_ignore, nullptr, true, 0},
		{"const char*", [] { return new cbind("abc"); }, bind_type_str, bind_version_ignore, nullptr, true, 0},
		{"cstring", [&] { return new cbind(text); }, bind_type_cstr, bind_version_ignore, nullptr, true, 0},
		{"short", [] { return new cbind(short(5)); }, bind_type_short, bind_version_ignore, nullptr, true, 0},
		{"int", [] { return new cbind(5); }, bind_type_long, bind_version_ignore, nullptr, true, 0},
		{"long", [] { return new cbind(5L); }, bind_type_long, bind_version_ignore, nullptr, true, 0},
		{"long long", [] { return new cbind(5LL); }, bind_type_longlong, bind_version_ignore, nullptr, true, 0},
		{"float", [] { return new cbind(1.5f); }, bind_type_double, bind_version_ignore, nullptr, true, 0},
		{"double", [] { return new cbind(1.5); }, bind_type_double, bind_version_ignore, nullptr, true, 0},
		{"datetime", [&] { return new cbind(static_cast<const datetime&>(date)); }, bind_type_datetime,
			bind_version_ignore, nullptr, true, 0},
		{"textfile", [&] { return new cbind(textfile(file)); }, bind_type_textfile, bind_version_ignore, nullptr,
			true, 0},
		{"binfile", [&] { return new cbind(binfile(file, 0, 7)); }, bind_type_binfile, bind_version_ignore,
			nullptr, true, 0},
		{"binfile preview", [&] { return new cbind(binfile(file, 64, 7)); }, bind_type_binfile,
			bind_version_preview, nullptr, true, 0},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.what);
		std::unique_ptr<cbind> b(row.make());
		EXPECT_EQ(b->type, row.type);
		EXPECT_EQ(b->version, row.version);
		EXPECT_EQ(b->my_data, row.owned);
		ASSERT_NE(b->data, nullptr);
		// For an owned copy the address cannot be known beforehand, so only the non-null check
		// above applies to it.
		if (row.callers) {
			EXPECT_EQ(b->data, row.callers);
		}
		EXPECT_EQ(b->data_len, row.dataLen);
		EXPECT_EQ(b->ora_bind, nullptr);
		EXPECT_EQ(b->converted_data, nullptr);
		EXPECT_EQ(b->unicode_bind, nullptr);
		EXPECT_EQ(b->converted_type, bind_type_ignore);
		EXPECT_EQ(b->strlen_or_indp, 0);
		EXPECT_EQ(b->sent, 0);
		// A new bind has no release hook; whoever stores converted data that needs one must set
		// free_order.
		EXPECT_FALSE(b->free_order.defined());
	}
	// A float is held as a double; a date-time copy takes the short format.
	cbind f(1.5f);
	EXPECT_EQ(*static_cast<double*>(f.data), 1.5);
	// The source is a temporary that is gone after this statement, so the checks below can only
	// read a copy held by the bind. It is made with longDate to show that the format is replaced
	// while the date stays equal.
	cbind dt(static_cast<const datetime&>(datetime(1, 2, 2003, 0, 0, 0, false, longDate)));
	EXPECT_EQ(static_cast<datetime*>(dt.data)->format, shortDateTime);
	EXPECT_EQ(*static_cast<datetime*>(dt.data), date);
	DisposeHandle(handle);
}

TEST(cbind, LiteralsAndDumps)
{
	char buffer[] = "it's";
	cstring text("O'Neil");
	long l = -42;
	// The arguments run day, month, year: 4, 3, 2019 must appear as 2019-03-04.
	datetime date(4, 3, 2019, 5, 6, 7);
	// The two lengths lie on either side of the dump's limit. Both dumps keep 89 characters, but
	// only the text of 91 gets the trailing dots; the literal is complete in both cases, because
	// it becomes part of the statement.
	const std::string ninety(90, 'a');
	const std::string ninetyOne(91, 'b');
	cstring clob90(ninety.c_str());
	cstring clob91(ninetyOne.c_str());
	cstring umlauts;
	// This makes 190 bytes. The expected dump keeps 178 of them, which is 89 characters of two
	// bytes, so the cut must count characters and never split one.
	for (int i = 0; i < 95; ++i)
		umlauts += "\xC3\xA4";  // 95 characters of two bytes
	const cfile file(cstring("/tmp/vomra-bind.txt"));

	struct Row {
		const char* what;
		std::function<cbind*()> make;
		// The text for the statement. Quotes inside it are doubled, and kinds that cannot be
		// written inline, such as files, images and blobs, give null.
		std::string literal;
		// The text for the log, which may differ from the literal: a null char* is '' in the
		// statement but NULL here, and 2.5 has six decimals there but four here.
		std::string dump;
	};
	// Makes a bind without data for any kind, including kinds that no constructor in these tables
	// yields. It starts from a null long*, which the bind does not own, and then only changes the
	// type.
	auto without = [](bind_data_type t) {
		cbind* b = new cbind(static_cast<long*>(nullptr));
		b->type = t;
		return b;
	};
	const std::vector<Row> rows{
		{"char", [] { return new cbind('x'); }, "'x'", "[parameter of type 1]"},
		{"char quote", [] { return new cbind('\''); }, "''''", "[parameter of type 1]"},
		{"char none", [&] { return without(bind_type_char); }, "0", "[parameter of type 1]"},
		{"str", [] { return new cbind("a'b"); }, "'a''b'", "'a''b'"},
		{"str caller", [&] { return new cbind(buffer); }, "'it''s'", "'it''s'"},
		{"str null", [] { return new cbind(static_cast<const char*>(nullptr)); }, "''", "NULL"},
		{"cstr", [&] { return new cbind(text); }, "'O''Neil'", "'O''Neil'"},
		{"cstr empty", [] { return new cbind(cstring()); }, "''", "''"},
		{"cstr none", [&] { return without(bind_type_cstr); }, "''", "NULL"},
		{"cstr noquotas",
			[&] {
				cbind* b = new cbind(&text);
				// The version affects the dump alone: it loses its quotes and the doubling, while
				// the literal stays quoted.
				b->version = bind_version_noquotas;
				return b;
			},
			"'O''Neil'", "O'Neil"},
		{"short", [] { return new cbind(short(-7)); }, "-7", "-7"},
		{"short none", [&] { return without(bind_type_short); }, "0", "0"},
		{"long", [&] { return new cbind(&l); }, "-42", "-42"},
		{"long max", [] { return new cbind(9223372036854775807L); }, "9223372036854775807",
			"9223372036854775807"},
		{"long none", [&] { return without(bind_type_long); }, "0", "0"},
		{"long long", [] { return new cbind(-5LL); }, "-5", "-5"},
		{"long long null pointer", [] { return new cbind(static_cast<long long*>(nullptr)); }, "0", "0"},
		{"double", [] { return new cbind(2.5); }, "2.500000", "2.5000"},
		{"float", [] { return new cbind(0.25f); }, "0.250000", "0.2500"},
		{"double none", [&] { return without(bind_type_double); }, "0", "0.0000"},
		{"clob short", [&] { return new cbind(bind_clob(&text)); }, "'O''Neil'", "'O''Neil'"},
		{"clob of 90", [&] { return new cbind(bind_clob(&clob90)); }, "'" + ninety + "'",
			"'" + ninety.substr(0, 89) + "'"},
		{"clob of 91", [&] { return new cbind(bind_clob(&clob91)); }, "'" + ninetyOne + "'",
			"'" + ninetyOne.substr(0, 89) + " ...'"},
		{"clob counts characters", [&] { return new cbind(bind_clob(&umlauts)); }, "'" + std::string(umlauts) + "'",
			"'" + std::string(umlauts).substr(0, 178) + " ...'"},
		{"clob none", [&] { return new cbind(bind_clob(nullptr)); }, "''", "NULL"},
		{"textfile", [&] { return new cbind(textfile(file)); }, "null", "[textfile /tmp/vomra-bind.txt]"},
		{"textfile none", [&] { return without(bind_type_textfile); }, "null", "[textfile no file]"},
		{"binfile", [&] { return new cbind(binfile(file, 0, 7)); }, "null", "[binfile /tmp/vomra-bind.txt]"},
		{"binfile none", [&] { return without(bind_type_binfile); }, "null", "[binfile no file]"},
		{"image", [] { return new cbind(static_cast<cimage*>(nullptr)); }, "null", "[image 11]"},
		{"blob", [] { return new cbind(bind_blob(static_cast<void*>(nullptr), 0)); }, "null", "NULL"},
		{"blob bytes", [&] { return new cbind(bind_blob(static_cast<void*>(buffer), 4)); }, "null", "[BLOB DATA]"},
		{"datetime", [&] { return new cbind(static_cast<const datetime&>(date)); }, "'2019-03-04 05:06:07'",
			"'2019-03-04, 05:06:07'"},
		{"datetime caller", [&] { return new cbind(&date); }, "'2019-03-04 05:06:07'", "'2019-03-04, 05:06:07'"},
		{"datetime none", [] { return new cbind(static_cast<datetime*>(nullptr)); }, "SYSDATE", "NULL"},
		{"condition kind", [&] { return without(bind_type_condition); }, "null", "[parameter of type 13]"},
		{"timestamp kind", [&] { return without(bind_type_timestamp); }, "null", "[parameter of type 101]"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.what);
		std::unique_ptr<cbind> b(row.make());
		EXPECT_EQ(std::string(b->literal()), row.literal);
		EXPECT_EQ(std::string(b->dump()), row.dump);
		cstring statement("select x from t where a = :1 and b = 2");
		// Position 26, counted from 0, is the colon of ":1", and 2 is the placeholder's length.
		// The rest of the statement must survive whatever the length of the literal.
		b->insert_data(statement, 26, 2);
		EXPECT_EQ(std::string(statement), "select x from t where a = " + row.literal + " and b = 2");
	}
}

TEST(cbind, InsertPositions)
{
	struct Row {
		const char* what;
		SInt32 pos;
		SInt32 len;
		const char* expected;
	};
	// No position or length is an error. A position outside the text appends, and a length is cut
	// to what is left: position 2 with length 10 replaces just the c of "abc".
	const std::vector<Row> rows{
		{"start", 0, 1, "7bc"},
		{"middle, nothing replaced", 1, 0, "a7bc"},
		{"length past the end", 2, 10, "ab7"},
		{"at the end", 3, 1, "abc7"},
		{"beyond the end appends", 9, 1, "abc7"},
		{"negative position appends", -1, 1, "abc7"},
		{"negative length replaces nothing", 1, -1, "a7bc"},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.what);
		cbind b(7L);
		// insert_data edits the text in place, so each row needs a fresh one.
		cstring text("abc");
		b.insert_data(text, row.pos, row.len);
		EXPECT_EQ(std::string(text), row.expected);
	}
}

TEST(cbind, CallersVariablesAreReadLate)
{
	// A long is read when the statement runs; a long long when it is bound.
	long l = 1;
	long long ll = 1;
	cstring text("before");
	cbind byLong(&l);
	cbind byLongLong(&ll);
	cbind byText(&text);
	l = 2;
	ll = 2;
	// The assignment changes the cstring object that was bound. The bind sees "after" because it
	// refers to the object and not to the characters it held at binding time.
	text = "after";
	EXPECT_EQ(std::string(byLong.dump()), "2");
	EXPECT_EQ(std::string(byLongLong.dump()), "1");
	EXPECT_EQ(std::string(byText.literal()), "'after'");

	// Value forms are copies.
	cstring source("x");
	cbind copy(source);
	source = "y";
	EXPECT_EQ(std::string(copy.literal()), "'x'");
	EXPECT_NE(copy.data, static_cast<void*>(&source));
}

TEST(cbind, ReleaseOfConvertedData)
{
	// Declared outside the inner block so that it outlives the binds, whose destructors call it.
	release_counter hook;
	long l = 42;
	cstring text("keep");
	{
		cbind b(&l);
		b.free_order = order(&hook, &release_counter::on_release);
		b.converted_type = bind_type_str;
		// The array passes to the bind, which frees it according to converted_type; the test must
		// not delete it. The same holds for unicode_bind.
		b.converted_data = new char[8]();
		b.unicode_bind = new wchar_t[4]();
		b.free_converted_data();
		EXPECT_EQ(b.converted_data, nullptr);
		EXPECT_EQ(b.unicode_bind, nullptr);
		// Clearing the pointers and the type lets the destructor release again without freeing
		// anything twice.
		EXPECT_EQ(b.converted_type, bind_type_ignore);
		ASSERT_EQ(hook.calls.size(), 1u);
		EXPECT_EQ(hook.calls[0], &b);

		// A date-time record is the hook's to release.
		b.converted_type = bind_type_datetime;
		b.converted_data = new datetime();
		// An image is the caller's.
		cimage image;
		// This bind has no hook, so its release does not add to hook.calls. The image is a local
		// object, so a bind that deleted it would break the test.
		cbind preview(&image);
		preview.converted_type = bind_type_preview;
		preview.converted_data = &image;
		preview.free_converted_data();
		EXPECT_EQ(preview.converted_data, nullptr);
	}
	// The destructor ran the release once more; the variables are untouched.
	EXPECT_EQ(hook.calls.size(), 2u);
	EXPECT_EQ(l, 42);
	{
		cbind b(&text);
		// The release goes by the converted type, not by the bound one, which is a cstring here.
		// Without a hook the bind frees the array itself, and text must remain intact.
		b.converted_type = bind_type_binfile;
		b.converted_data = new char[16]();
	}
	EXPECT_EQ(std::string(text), "keep");
}

TEST(cbind, FileValues)
{
	// The process id keeps test programs running side by side from sharing the file.
	const std::string path = "/tmp/vomra-bind-" + std::to_string(getpid()) + ".txt";
	{
		FILE* f = std::fopen(path.c_str(), "w");
		ASSERT_NE(f, nullptr);
		std::fputs("data", f);
		std::fclose(f);
	}
	textfile open(cfile(cstring(path.c_str())));
	open.fi = std::fopen(path.c_str(), "rb");
	open.opened = true;
	{
		// The bound copy names the same file and starts closed.
		cbind b(open);
		const textfile* copy = static_cast<const textfile*>(b.data);
		// A copied FILE pointer would have two holders, and closing it through one would leave the
		// other with a closed file.
		EXPECT_EQ(copy->fi, nullptr);
		EXPECT_FALSE(copy->opened);
		EXPECT_EQ(std::string(copy->file.fullpath()), path);
	}
	EXPECT_NE(open.fi, nullptr);
	open.close();
	EXPECT_EQ(open.fi, nullptr);
	EXPECT_FALSE(open.opened);
	open.close();  // closing twice is harmless

	// The second argument is the pixel size and the third the type, as the copy's fields confirm
	// below.
	binfile bin(cfile(cstring(path.c_str())), 32, 7);
	bin.image = new cimage();
	{
		cbind b(bin);
		binfile* copy = static_cast<binfile*>(b.data);
		EXPECT_EQ(copy->pix_size, 32);
		EXPECT_EQ(copy->type, 7u);
		// The copy must not share the image set on bin, or both would hold the same object.
		EXPECT_EQ(copy->image, nullptr);
		// A preview made for sending belongs to the bound copy.
		copy->image = new cimage();
		// The copy is left open with an image set, so the end of this block runs the bind's
		// destructor on a file value in use.
		copy->fi = std::fopen(path.c_str(), "rb");
		copy->opened = true;
	}
	std::remove(path.c_str());
}
