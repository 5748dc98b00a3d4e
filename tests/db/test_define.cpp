// Result buffers and stored statements as far as their lists use them: what
// they hold, what they free, and that owning lists delete them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "base/datetime.h"
#include "db/define.h"
#include "db/statement.h"

namespace {

// Exercises result buffers, their lists, stored statements and column descriptions straight
// through their public members, with no database connection. Each test builds an object over local
// variables, calls a few methods and then compares the members and the variables behind the
// destination pointers. The tables run one body over many kinds of buffer, so a new kind mostly
// needs a new row. Delete hooks report to a local receiver that records which buffers were
// released and in which order. Receivers and destinations are declared before the buffers that
// point to them, so they are destroyed later.
class release_counter : public service {
public:
	std::vector<void*> released;
	SInt32 on_release(void* buffer, void* out)
	{
		released.push_back(buffer);
		EXPECT_EQ(out, nullptr);
		return 1;
	}
};

}  // namespace

TEST(define, Construction)
{
	cstring text;
	char chars[8];
	wchar_t wide[4];
	short s = 0;
	long long ll = 0;
	float f = 0;
	double d = 0;

	// One constructor call and the state it must leave behind. ownText is also true for the float
	// and longlong kinds, whose dest_buffer points at a member of the define instead of the
	// caller's variable.
	struct Row {
		const char* what;
		define_type type;
		define_version version;
		void* dest;
		UInt32 len;
		bool alloc;
		bool ownText;      // dest_buffer is an array of its own
		bool wideBuffer;   // dest_wbuffer is set
		int classes;       // bits: cstring, wstring, date, float, longlong, list
	};
	// Several destinations do not fit their row, such as eight chars for a length of 4001 or a
	// double for the date. That works because construction must store the address without writing
	// through it.
	const std::vector<Row> rows{
		{"cstr direct", define_type_cstr, define_version_ignore, &text, 255, false, false, false, 1},
		{"cstr own", define_type_cstr, define_version_ignore, &text, 255, true, true, false, 1},
		{"str", define_type_str, define_version_ignore, chars, 8, true, false, false, 0},
		{"wstr", define_type_wstr, define_version_ignore, chars, 4001, false, false, true, 2},
		{"wcstr", define_type_wcstr, define_version_ignore, &text, 10, false, false, true, 2},
		{"date", define_type_date, define_version_ignore, &d, 32, false, true, false, 4},
		{"float", define_type_double, define_version_float, &f, 0, false, true, false, 8},
		{"double", define_type_double, define_version_ignore, &d, 0, false, false, false, 0},
		{"longlong", define_type_longlong, define_version_ignore, &ll, 0, false, true, false, 16},
		{"short", define_type_short, define_version_ignore, &s, 0, false, false, false, 0},
		{"list", define_type_clist, define_version_ignore, wide, 0, false, false, false, 32},
	};
	for (const Row& row : rows) {
		define def(row.type, row.version, row.dest, row.len, row.alloc);
		EXPECT_EQ(def.type, row.type) << row.what;
		EXPECT_EQ(def.version, row.version) << row.what;
		EXPECT_EQ(def.dest, row.dest) << row.what;
		EXPECT_EQ(def.dest_length, static_cast<SInt64>(row.len)) << row.what;
		EXPECT_EQ(def.dest_buffer != static_cast<char*>(row.dest), row.ownText) << row.what;
		EXPECT_EQ(def.dest_wbuffer != nullptr, row.wideBuffer) << row.what;
		// Shifts bind tighter than the or, so each predicate gets a bit of its own. The wcstr row
		// expects 2 and not 3: a wide buffer over a cstring counts as wstring and not as cstring.
		const int classes = def.is_cstring() | def.is_wstring() << 1 | def.is_date() << 2 | def.is_float() << 3 |
			def.is_longlong() << 4 | def.is_list() << 5;
		EXPECT_EQ(classes, row.classes) << row.what;
		EXPECT_EQ(def.rows, 0UL);
		EXPECT_FALSE(def.delete_order.defined());
		// Limited to cstring buffers because the other rows with ownText have no room for len + 1
		// bytes to rely on; a date array, for example, is later filled with len bytes only.
		if (row.ownText && def.is_cstring()) {
			// len + 1 bytes, all usable (the sanitizer checks the bound).
			std::memset(def.dest_buffer, 'x', row.len);
			def.dest_buffer[row.len] = 0;
		}
		// Writes the last element of the wide array, which holds 2 * (len + 1) characters. For len
		// 4001 that is index 8003, for len 10 it is index 21.
		if (row.wideBuffer)
			def.dest_wbuffer[2 * (row.len + 1) - 1] = L'x';  // a 4001 column has room for 8004
	}
	define floatDef(define_type_double, define_version_float, &f, 0, false);
	EXPECT_EQ(floatDef.dest_buffer, reinterpret_cast<char*>(&floatDef.dest_double));
}

TEST(define, ConversionsAndNulls)
{
	float f = 1;
	long long ll = 0;
	// A float destination is served in two stages: the value arrives as a double in dest_double,
	// and dest_buffer_to_float narrows it into f.
	define floatDef(define_type_double, define_version_float, &f, 0, false);
	floatDef.dest_double = 2.5;
	floatDef.dest_buffer_to_float();
	EXPECT_FLOAT_EQ(f, 2.5f);
	define llDef(define_type_longlong, define_version_ignore, &ll, 0, false);
	// The value needs more than 32 bits, so a copy through a 32-bit integer would lose it and show
	// up as 0.
	llDef.dest_long = 1LL << 40;
	llDef.dest_buffer_to_float();
	EXPECT_EQ(ll, 1LL << 40);

	// set_to_nil writes exactly the destination's width.
	struct {
		short s;
		short guard;
	} shorts{5, 6};
	// The guard follows the short directly in memory. Clearing four or eight bytes instead of two
	// would turn its 6 into 0.
	define shortDef(define_type_short, define_version_ignore, &shorts.s, 0, false);
	shortDef.set_to_nil();
	EXPECT_EQ(shorts.s, 0);
	EXPECT_EQ(shorts.guard, 6);

	struct {
		float f;
		float guard;
	} floats{1.5f, 7.0f};
	// The type says double and the version says float, so the width must come from both. Zeroing
	// eight bytes here would also wipe the guard.
	define narrow(define_type_double, define_version_float, &floats.f, 0, false);
	narrow.set_to_nil();
	EXPECT_EQ(floats.f, 0.0f);
	EXPECT_EQ(floats.guard, 7.0f);

	double d = 3.25;
	long l = 9;
	// A null leaves a cstring destination as it is, unlike the numeric kinds, which become 0.
	// Callers therefore see the text of before.
	cstring text("kept");
	define doubleDef(define_type_double, define_version_ignore, &d, 0, false);
	define longDef(define_type_long, define_version_ignore, &l, 0, false);
	define textDef(define_type_cstr, define_version_ignore, &text, 10, true);
	// llDef from above is still bound to ll; a nonzero value here makes the reset below visible.
	ll = 4;
	doubleDef.set_to_nil();
	longDef.set_to_nil();
	llDef.set_to_nil();
	textDef.set_to_nil();
	EXPECT_EQ(d, 0.0);
	EXPECT_EQ(l, 0);
	EXPECT_EQ(ll, 0);
	EXPECT_EQ(text, cstring("kept"));
	// With a null destination both calls must return without writing anything.
	define nowhere(define_type_long, define_version_ignore, nullptr, 0, false);
	nowhere.set_to_nil();
	nowhere.dest_buffer_to_float();
}

TEST(defines, ClearDeletesAndRunsReleaseHooks)
{
	// Declared before the lists and so destroyed after them: the delete orders hold a pointer to
	// this receiver.
	release_counter hooks;
	cstring a, b;
	defines list;
	define* first = new define(define_type_cstr, define_version_ignore, &a, 40, true);
	define* second = new define(define_type_wcstr, define_version_ignore, &b, 40, false);
	first->change_delete_order(order(&hooks, &release_counter::on_release));
	second->change_delete_order(order(&hooks, &release_counter::on_release));
	// Position -1 appends, which makes first the head of the list and fixes the order in which the
	// hooks run.
	list.insert(first, -1);
	list.insert(second, -1);
	// Copying the list copies the pointers, so both lists now refer to the same two buffers and
	// just one of them may delete them.
	defines shared(list);
	EXPECT_EQ(shared.first(), first);
	// false forgets the elements without deleting them, so no hook runs. It has to come before the
	// deleting clear, or this list would be left with dangling pointers.
	shared.clear(false);
	EXPECT_TRUE(hooks.released.empty());
	list.clear(true);
	// The hook receives the address of the define itself, not of its destination, and runs once
	// for each buffer in list order.
	EXPECT_EQ(hooks.released, (std::vector<void*>{first, second}));
	EXPECT_EQ(list.length(), 0);
}

namespace {

// A statement subclass, as the placeholder code derives one.
class counted_statement : public statement {
public:
	// Constructed minus destroyed objects. It goes down only if the derived destructor runs, which
	// is what the list test relies on.
	static int alive;
	counted_statement(SInt32 id) : statement(id, define_type_cstr, "select 1") { ++alive; }
	~counted_statement() override { --alive; }
};
int counted_statement::alive = 0;

// Returns 5 so that its answer can be told from the 0 of the default callback.
class more_defines_receiver : public service {
public:
	SInt32 more(void*, void*) { return 5; }
};

}  // namespace

TEST(statement, Construction)
{
	// An address with no object behind it. The statement may store and hand back the pointer, but
	// reading or freeing it, in the destructor too, would crash.
	cxmls* tree = reinterpret_cast<cxmls*>(0x10);
	// Built with its command text, a statement has nothing left to load: fAutoLoad is off and
	// fAutoLoadDone is already set.
	statement given(12, define_type_long, "select x from t where ID = ?", tree);
	EXPECT_EQ(given.fID, 12);
	EXPECT_EQ(given.fType, define_type_long);
	EXPECT_EQ(given.fCommand, cstring("select x from t where ID = ?"));
	EXPECT_FALSE(given.fAutoLoad);
	EXPECT_TRUE(given.fAutoLoadDone);
	EXPECT_TRUE(given.okay);
	EXPECT_FALSE(given.hasStringID);
	EXPECT_EQ(given.fStmtType, statement::kUndef);
	EXPECT_EQ(given.fStmtXMLType, statement::kUndef);
	EXPECT_TRUE(given.record_id == idtype());
	EXPECT_EQ(given.treebuffer, tree);
	EXPECT_EQ(given.xmlindex, nullptr);
	EXPECT_TRUE(given.fActionTable.empty() && given.fXMLPath.empty() && given.fLastCommand.empty());
	EXPECT_EQ(given.cmd(), given.fCommand);

	// Built from a table and an attribute name instead, the statement starts with an empty command
	// and both load flags the other way round, which marks the text as still to be fetched.
	statement loadable(7, "panelstatements", "statement", define_type_cstr);
	EXPECT_EQ(loadable.fID, 7);
	EXPECT_TRUE(loadable.fCommand.empty());
	EXPECT_TRUE(loadable.fAutoLoad);
	EXPECT_FALSE(loadable.fAutoLoadDone);
	EXPECT_EQ(loadable.fActionTable, cstring("panelstatements"));
	EXPECT_EQ(loadable.fActionAttribute, cstring("statement"));

	// For an XML statement the text to run is the part after the file name.
	loadable.fStmtType = statement::kXMLGet;
	loadable.fXMLPath = "data.xml";
	loadable.fXMLGet = "xmlget id node a.b";
	EXPECT_EQ(loadable.cmd(), cstring("xmlget id node a.b"));
	EXPECT_EQ(loadable.xmlpath(), cstring("data.xml"));

	// The default more-defines callback is defined, on the statement, and gives 0.
	const order byDefault = given.more_defines_order;
	EXPECT_TRUE(byDefault.defined());
	EXPECT_EQ(byDefault.destination, static_cast<service*>(&given));
	EXPECT_EQ(byDefault.execute(nullptr, nullptr), 0);
	more_defines_receiver receiver;
	given.change_more_defines_order(order(&receiver, &more_defines_receiver::more));
	EXPECT_EQ(given.more_defines_order.execute(nullptr, nullptr), 5);
	given.reset_more_defines_order();
	EXPECT_TRUE(given.more_defines_order == byDefault);

	// Translations belong to the statement and are freed with it.
	given.trans_list().insert(new statement::translation("Name", "O'Neil", true), -1);
	given.trans_list().insert(new statement::translation("Count", SInt32(3)), -1);
	given.trans_list().insert(new statement::translation("Ratio", 2.5), -1);
	// first() sets the list's own position and each next() moves on from there, so the three
	// checks depend on this order.
	statement::translation* t = given.trans_list().first();
	EXPECT_EQ(t->type, define_type_cstr);
	EXPECT_TRUE(t->quoted);
	t = given.trans_list().next();
	EXPECT_EQ(t->type, define_type_long);
	EXPECT_EQ(t->l, 3);
	EXPECT_FALSE(t->quoted);
	t = given.trans_list().next();
	EXPECT_EQ(t->type, define_type_double);
	EXPECT_EQ(t->d, 2.5);
	// The value members that do not belong to the type stay at 0 or empty.
	EXPECT_EQ(t->l, 0);
	EXPECT_TRUE(t->s.empty());
}

TEST(statementlist, ClearDeletesThroughTheVirtualDestructor)
{
	{
		statementlist list;
		list.insert(new counted_statement(3), -1);
		list.insert(new counted_statement(7), -1);
		EXPECT_EQ(counted_statement::alive, 2);
		// A second list over the same two statements. It is emptied without deleting before the
		// owner deletes them, so no list keeps pointers to freed statements.
		statementlist view(list);
		EXPECT_EQ(view.last()->fID, 7);
		view.clear(false);
		list.clear(true);
		EXPECT_EQ(counted_statement::alive, 0);
	}
	// Declared before kept and therefore destroyed after it. At that point the list still holds
	// the address of a dead object, so its destructor must neither delete nor read its elements.
	statementlist dropped;
	counted_statement kept(1);
	dropped.insert(&kept, -1);
	// Leaving scope must not delete the statement (it is on the stack here).
}

// The typed delivery of texts (the XML engine's rows and the playback cache)
// and its reverse (the recorded rows): every kind reads back what it wrote.
TEST(define, TextsIntoTypedDestinationsAndBack)
{
	char c = 'x';
	char chars[6];
	cstring text;
	short s = 0;
	long l = 0;
	long long ll = 0;
	double d = 0;
	float f = 0;
	datetime dt;
	// One text to deliver and the text expected when the destination is read again. The two differ
	// where the kind shortens, wraps or reformats the value.
	struct row {
		define_type type;
		define_version version;
		void* dest;
		UInt32 len;
		const char* in;
		const char* back;  // typed_value_text of the destination afterwards
	};
	// Rows share destinations and run in order: the empty text must overwrite the Z left in c by
	// the row before. A six byte array keeps five characters and the terminator, giving "long ". A
	// short wraps, 70000 - 65536 = 4464, and 0x10 is read as hexadecimal 16. A cstring ignores its
	// length of 8, and doubles print with six decimals.
	const std::vector<row> rows = {
		{define_type_char, define_version_ignore, &c, 1, "Zed", "Z"},
		{define_type_char, define_version_ignore, &c, 1, "", ""},
		{define_type_wchar, define_version_ignore, &c, 1, "q", "q"},
		{define_type_str, define_version_ignore, chars, 6, "long text", "long "},
		{define_type_wstr, define_version_ignore, chars, 6, "abc", "abc"},
		{define_type_cstr, define_version_ignore, &text, 8, "any length at all", "any length at all"},
		{define_type_short, define_version_ignore, &s, 2, "-7", "-7"},
		{define_type_short, define_version_ignore, &s, 2, "70000", "4464"},
		{define_type_long, define_version_ignore, &l, 8, "0x10", "16"},
		{define_type_long, define_version_ignore, &l, 8, "-123456789012", "-123456789012"},
		{define_type_longlong, define_version_ignore, &ll, 8, "-4503599627370497", "-4503599627370497"},
		{define_type_double, define_version_ignore, &d, 8, "2.5", "2.500000"},
		{define_type_double, define_version_ignore, &d, 8, "1e100",
			"10000000000000000159028911097599180468360808563945281389781327557747838772170381060813469985856815104"
			".000000"},
		{define_type_double, define_version_float, &f, 4, "0.25", "0.250000"},
	};
	for (const row& r : rows) {
		// put_text must carry the value all the way to r.dest, also for the float and longlong
		// kinds that stage it in the define, because the text is read back from r.dest directly.
		define def(r.type, r.version, r.dest, r.len, false);
		EXPECT_TRUE(def.put_text(r.in)) << r.in;
		// Starting text that shows up if the call reports success without writing.
		cstring out("unchanged");
		// is_float() tells the reader that a double-typed destination is really a four byte float;
		// without it eight bytes would be read from f.
		EXPECT_TRUE(typed_value_text(r.type, def.is_float(), r.dest, r.len, shortDateTime, out)) << r.in;
		EXPECT_EQ(std::string(out), r.back) << r.in;
	}
	EXPECT_EQ(f, 0.25f);

	// Dates are read in shortDateTime and written in the format asked for.
	define dateDef(define_type_date, define_version_ignore, &dt, 2, false);
	EXPECT_TRUE(dateDef.put_text("14.01.1961 15:05:04"));
	cstring dateText;
	EXPECT_TRUE(typed_value_text(define_type_date, false, &dt, 0, shortDateTime, dateText));
	// The expected text is parsed and written by datetime in the same format, so whatever that
	// format leaves out is missing on both sides.
	EXPECT_EQ(std::string(dateText), std::string(datetime("14.01.1961 15:05:04", shortDateTime).write(shortDateTime)));

	// A character array without room, a missing destination and the kinds
	// without a text form are left alone.
	char none[2] = {'#', '#'};
	// Length 0 leaves no room even for a terminator. The call still counts as success, unlike the
	// null destination and the image kind below, which return false.
	define noRoom(define_type_str, define_version_ignore, none, 0, false);
	EXPECT_TRUE(noRoom.put_text("abc"));
	EXPECT_EQ(none[0], '#');
	define nowhere(define_type_long, define_version_ignore, nullptr, 0, false);
	EXPECT_FALSE(nowhere.put_text("1"));
	define image(define_type_image, define_version_ignore, &c, 0, false);
	EXPECT_FALSE(image.put_text("1"));
	// On failure the output text must stay untouched, so one variable serves both failing calls.
	cstring kept("kept");
	EXPECT_FALSE(typed_value_text(define_type_export, false, &c, 0, shortDateTime, kept));
	EXPECT_FALSE(typed_value_text(define_type_long, false, nullptr, 0, shortDateTime, kept));
	EXPECT_EQ(kept, cstring("kept"));
}

// A column description gives up a value it owned when another is copied
// into it, by the kind the value was made as; the copy owns no value.
TEST(ColumnDesc, CopyReleasesTheOldValueByItsOwnKind)
{
	column_desc text;
	text.data_type = bind_type_cstr;
	// data is an untyped pointer owned by the description; data_type is what tells how to delete
	// it, so the two must be set to match.
	text.data = new cstring("owned text");
	column_desc number;
	number.data_type = bind_type_long;
	number.data = new long(7);
	std::strcpy(number.name, "amount");

	// The old cstring has to be deleted while data_type still says cstr. Taking over the new type
	// first would delete it as a long.
	text = number;
	// The copy gets null rather than the same pointer, since two owners of one value would delete
	// it twice.
	EXPECT_EQ(text.data, nullptr);
	EXPECT_EQ(text.data_type, bind_type_long);
	EXPECT_STREQ(text.name, "amount");
	ASSERT_NE(number.data, nullptr);
	EXPECT_EQ(*static_cast<long*>(number.data), 7);

	const column_desc copy(number);
	EXPECT_EQ(copy.data, nullptr);
	EXPECT_STREQ(copy.name, "amount");
}

// A buffer renewed for the arguments it was made with answers as a new one
// made for them: nothing of what the last rows left stays, its own arrays
// are emptied, and the new destination is the one written.
TEST(define, RenewedIsAsNew)
{
	cstring text, text2;
	char chars[8], chars2[8];
	short s = 0, s2 = 0;
	long long ll = 0, ll2 = 0;
	float f = 0, f2 = 0;
	double d = 0, d2 = 0;
	datetime dt, dt2;
	struct Row {
		const char* what;
		define_type type;
		define_version version;
		void* dest;
		void* dest2;
		UInt32 len;
		bool alloc;
	};
	// dest is the target before the renewal and dest2 the one after it; kind, version, length and
	// alloc stay equal, which is the condition for renewing.
	const std::vector<Row> rows{
		{"cstr direct", define_type_cstr, define_version_ignore, &text, &text2, 8, false},
		{"cstr own", define_type_cstr, define_version_ignore, &text, &text2, 16, true},
		{"str", define_type_str, define_version_ignore, chars, chars2, 8, true},
		{"wstr", define_type_wstr, define_version_ignore, chars, chars2, 4, false},
		{"date", define_type_date, define_version_ignore, &dt, &dt2, 2, true},
		{"float", define_type_double, define_version_float, &f, &f2, 4, true},
		{"double", define_type_double, define_version_ignore, &d, &d2, 8, true},
		{"longlong", define_type_longlong, define_version_ignore, &ll, &ll2, 8, true},
		{"short", define_type_short, define_version_ignore, &s, &s2, 2, true},
	};
	for (const Row& r : rows) {
		define used(r.type, r.version, r.dest, r.len, r.alloc);
		// Leaves traces of an earlier use in the old destination and, with the assignments below,
		// in the members, so anything renew fails to reset differs from the fresh buffer.
		used.put_text(cstring("7"));
		used.rows = 3;
		used.dest_long = 5;
		used.dest_double = 2.5;
		used.out_len = 4;
		used.out_retcode = 1;
		used.col_type = 9;
		used.col_num = 2;
		used.strlen_or_ind = -1;
		// The float and longlong kinds also have a dest_buffer other than dest, but it points at a
		// member and not at an array, hence the check of the kind.
		const bool ownText = used.dest_buffer != static_cast<char*>(r.dest) && (used.is_cstring() || used.is_date());
		if (ownText)
			std::memset(used.dest_buffer, 'x', used.is_date() ? r.len : r.len + 1);
		if (used.is_wstring())
			std::fill(used.dest_wbuffer, used.dest_wbuffer + 2 * (r.len + 1), L'x');
		// Remembered to show that renewing keeps and empties the same array instead of allocating
		// another.
		char* ownArray = ownText ? used.dest_buffer : nullptr;

		ASSERT_TRUE(used.renew(r.type, r.version, r.dest2, r.len, r.alloc)) << r.what;
		const define fresh(r.type, r.version, r.dest2, r.len, r.alloc);
		EXPECT_EQ(used.dest, r.dest2) << r.what;
		// Every member that is no pointer, as in the new buffer.
		const auto members = [](const define& x) {
			return std::make_tuple(x.rows, x.dest_long, x.dest_double, x.out_len, x.out_retcode, x.col_type,
				x.col_num, x.strlen_or_ind, x.dest_length, x.oraclob);
		};
		EXPECT_EQ(members(used), members(fresh)) << r.what;
		if (ownText) {
			EXPECT_EQ(used.dest_buffer, ownArray) << r.what;
			for (UInt32 i = 0; i < (used.is_date() ? r.len : r.len + 1); ++i)
				EXPECT_EQ(used.dest_buffer[i], 0) << r.what;
		} else if (used.is_float()) {
			EXPECT_EQ(used.dest_buffer, reinterpret_cast<char*>(&used.dest_double)) << r.what;
		} else if (used.is_longlong()) {
			EXPECT_EQ(used.dest_buffer, reinterpret_cast<char*>(&used.dest_long)) << r.what;
		} else {
			EXPECT_EQ(used.dest_buffer, static_cast<char*>(r.dest2)) << r.what;
		}
		if (used.is_wstring()) {
			for (UInt32 i = 0; i < 2 * (r.len + 1); ++i)
				EXPECT_EQ(used.dest_wbuffer[i], L'\0') << r.what;
		}
		// The value now goes to the new destination.
		EXPECT_TRUE(used.put_text(cstring("3"))) << r.what;
	}
	// The 7 from before the renewal went to the first destinations, so a 3 here proves that renew
	// redirected the writes.
	EXPECT_EQ(text2, cstring("3"));
	EXPECT_EQ(s2, 3);
	EXPECT_EQ(ll2, 3);
	EXPECT_EQ(f2, 3.0f);
	EXPECT_EQ(d2, 3.0);
	EXPECT_STREQ(chars2, "3");
}

// A buffer is not renewed for other arguments than it was made with, nor
// when it carries a delete order; it is then left as it was.
TEST(define, RenewRefusesOtherArguments)
{
	cstring text, other;
	release_counter counter;
	struct Row {
		const char* what;
		define_type type;
		define_version version;
		UInt32 len;
		bool alloc;
	};
	// Each row differs from the buffer made in the loop in exactly one argument, so each refusal
	// can be traced to that argument.
	const std::vector<Row> rows{
		{"other kind", define_type_str, define_version_ignore, 8, true},
		{"other variant", define_type_cstr, define_version_file, 8, true},
		{"other length", define_type_cstr, define_version_ignore, 9, true},
		{"without its array", define_type_cstr, define_version_ignore, 8, false},
	};
	for (const Row& r : rows) {
		define b(define_type_cstr, define_version_ignore, &text, 8, true);
		// Taken before the call so that a refused renewal can be seen to keep the same array,
		// along with dest and rows.
		char* array = b.dest_buffer;
		b.rows = 2;
		EXPECT_FALSE(b.renew(r.type, r.version, &other, r.len, r.alloc)) << r.what;
		EXPECT_EQ(b.dest, &text) << r.what;
		EXPECT_EQ(b.dest_buffer, array) << r.what;
		EXPECT_EQ(b.rows, 2u) << r.what;
	}
	// The opposite of the last row: made without an array of its own and asked to have one.
	define direct(define_type_cstr, define_version_ignore, &text, 8, false);
	EXPECT_FALSE(direct.renew(define_type_cstr, define_version_ignore, &other, 8, true));
	// The next call repeats the arguments the buffer was made with, so the delete order alone is
	// the reason for the refusal.
	direct.change_delete_order(order(&counter, &release_counter::on_release));
	EXPECT_FALSE(direct.renew(define_type_cstr, define_version_ignore, &other, 8, false));
	EXPECT_EQ(direct.dest, &text);
}
