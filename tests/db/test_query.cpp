// The query protocol: text building, placeholder translation, dumps,
// substitutions, the execute and fetch states, procedures and column scans.

#include <gtest/gtest.h>

#include "memdb_util.h"

using namespace dbtest;

// Every send appends to one command text, so the single comparison at the end checks all forms
// together. The flag after a text or character asks for quoting, which also doubles an inner
// quote: it's becomes 'it''s' with the flag and stays it's without it.
TEST(Query, SendForms)
{
	memdb db;
	database::query q(&db);
	q.send("it's", true);
	q.send(' ');
	q.send('x', true);
	q.send(" it's");
	q.send(' ');
	q.send(static_cast<short>(-3));
	q.send(' ');
	q.send(42);
	q.send(' ');
	// The three ways of writing 2.5 differ only by these arguments: 2 with true gives 2.50, -1
	// with false gives 2.5, and -1 with true gives six decimals, 2.500000.
	q.send(2.5, 2, true);
	q.send(' ');
	q.send(2.5, -1, false);
	q.send(' ');
	q.send(1.0 / 3.0, 3, false);
	q.send(' ');
	q.send(2.5f, -1, true);
	EXPECT_EQ(std::string(q.get_command()), "'it''s' 'x' it's -3 42 2.50 2.5 0.333 2.500000");
}

// Placeholders are rewritten into the style of the connection type, and the bound values are put
// in the order in which the rewritten text uses them. Positional marks carry no number, so for
// ODBC a = :2 or b = :1 or c = :2 needs the list second, first, second.
TEST(Query, TranslateCommand)
{
	struct row {
		database_type type;
		const char* text;
		std::vector<std::string> values;
		const char* translated;
		std::vector<std::string> order;  // dumps of the bound values afterwards
	};
	// Marks inside quotes and comments must survive unchanged, and SOAP keeps its text as written.
	// A number beyond the bound values, such as :7 with one value, still turns into a mark but
	// leaves the value list alone, while :x is not a placeholder at all.
	const std::vector<row> rows = {
		{ODBC, "a = :2 or b = :1 or c = :2", {"first", "second"}, "a = ? or b = ? or c = ?",
			{"'second'", "'first'", "'second'"}},
		{ODBC, "x = ':1' -- :2\n and y = /* :1 */ :1", {"v"}, "x = ':1' -- :2\n and y = /* :1 */ ?", {"'v'"}},
		{ODBC, "x = ':1' and \"a\"\":2\" = 1", {"v"}, "x = ':1' and \"a\"\":2\" = 1", {"'v'"}},
		{ODBC, "a = ? and b = ?", {"p", "q"}, "a = ? and b = ?", {"'p'", "'q'"}},
		{ODBC, "a = :7 and b = :x and c = 1/2", {"p"}, "a = ? and b = :x and c = 1/2", {"'p'"}},
		{Oracle, "a = ? and b = '?' and c = ?", {"p", "q"}, "a = :1 and b = '?' and c = :2", {"'p'", "'q'"}},
		{SOAP, "a = :1 and b = ?", {"p"}, "a = :1 and b = ?", {"'p'"}},
		{ODBC, "a = /* x / * y */ :1", {"p"}, "a = /* x / * y */ ?", {"'p'"}},
	};
	for (const auto& r : rows) {
		memdb db(r.type);
		database::query q(&db);
		q.append_command(r.text);
		for (const auto& v : r.values)
			q << cstring(v);
		q.translate_command();
		EXPECT_EQ(std::string(q.get_command()), r.translated) << r.text;
		std::vector<std::string> got;
		clist_iterator<cbind> it(&q.binds);
		for (cbind* b = it.first(); b; b = it.next())
			got.push_back(b->dump());
		EXPECT_EQ(got, r.order) << r.text;
		// Reset releases a value named twice only once (ASan watches).
		q.reset();
	}
	memdb db;
	database::query q(&db);
	q.append_command("a = :2 or b = :1 or c = :2");
	q << cstring("first") << cstring("second");
	q.translate_command();
	// This compares pointers, not contents: both uses of :2 share one bind object, which is why
	// releasing the list must not delete it per position.
	EXPECT_EQ(q.binds.get_object(0), q.binds.get_object(2));
}

TEST(Query, CountAndDump)
{
	// Six question marks stand in the text, but only the one after a= and the one right behind the
	// block comment count. Those in quotes, double quotes and comments do not.
	EXPECT_EQ(database::query::count_unnumbered_bindings("a=? and b='?' -- ?\n and c=/*?*/? and d=\"?\""), 2);

	memdb db;
	database::query q(&db);
	q.append_command("select * from t where a = ? and b = '?' and c = ?");
	// One value for two live marks: the dump has to name the gap instead of failing or reusing the
	// 5.
	q << 5;
	EXPECT_EQ(std::string(q.dump_command(true)), "select * from t where a = 5 and b = '?' and c = [unbounded value]");
	EXPECT_EQ(std::string(q.dump_command(false)), "select * from t where a = ? and b = '?' and c = ?");

	// With stringpara_off the dump drops the quotes around literals and undoes doubled quotes. The
	// mark in '?' still takes no value, although it then looks like a live one.
	db.stringpara = database::stringpara_off;
	EXPECT_EQ(std::string(q.dump_command(true)), "select * from t where a = 5 and b = ? and c = [unbounded value]");
	q.reset();
	q.append_command("x = 'it''s' and y = ?");
	q << cstring("v");
	EXPECT_EQ(std::string(q.dump_command(true)), "x = it's and y = 'v'");
	db.stringpara = database::stringpara_on;

	q.reset();
	// The value has 600 characters; the dump keeps 511 of them and places the notice before the
	// closing quote.
	q.suppressDumpData = true;
	q.append_command("v = ?");
	q << cstring(std::string(600, 'a'));
	std::string d = q.dump_command(true);
	EXPECT_EQ(d, "v = '" + std::string(511, 'a') + " ...  auto cutted by log writer ... '");
}

// A connection without Unicode gets the statement in the 8-bit set: letters
// of the upper half change, ASCII (quotes, carets, tildes) stays as it is.
TEST(Query, DumpInTheSystemCharacterSet)
{
	memdb db(ODBC, no_unicode);
	database::query q(&db);
	q.append_command("f(a='x^~',b=?)");
	// The two UTF-8 bytes of the last letter must arrive as one byte, and the quote inside the
	// value is still doubled.
	q << cstring("it's \xC3\xA4");
	EXPECT_EQ(std::string(q.dump_command(true)), "f(a='x^~',b='it''s \x8A')");
}

TEST(Query, Substitutions)
{
	memdb db;
	database::query q(&db);
	q << 7 << cstring("x");
	// The index moves on once per live mark, even for one without a value. Two values and three
	// live marks therefore leave it at 3, so a caller can continue with the next piece of text.
	SInt32 index = 0;
	EXPECT_EQ(std::string(q.substitute("a=? '?' /*?*/ b=? c=?", index)), "a=7 '?' /*?*/ b='x' c=[unbounded value]");
	EXPECT_EQ(index, 3);

	struct row {
		const char* in;
		const char* repl;
		int typeID;
		bool replaced;
		const char* out;
	};
	// The typeID decides how the replacement is written: 0 quotes it, 1 keeps the leading integer
	// (12abc becomes 12) and 2 writes a real with six decimals. Only the first live mark is
	// replaced, and the result is false if there is none.
	const std::vector<row> rows = {
		{"id = ?", "12abc", 1, true, "id = 12"},
		{"n = ?", "2.5", 2, true, "n = 2.500000"},
		{"s = ? and t = ?", "O'Brien", 0, true, "s = 'O''Brien' and t = ?"},
		{"s = '?' /* ? */", "v", 0, false, "s = '?' /* ? */"},
	};
	for (const auto& r : rows) {
		cstring s(r.in);
		EXPECT_EQ(q.substitute(s, cstring(r.repl), r.typeID, true), r.replaced);
		EXPECT_EQ(std::string(s), r.out);
	}

	database::query p(&db);
	// The text must be scanned by whole numbers: :12 is no :1 followed by a 2, and having no value
	// it stays as it is.
	p.append_command("a = :2 and b = :1 and c = ':1' and d = :12");
	p << 1 << cstring("two");
	EXPECT_TRUE(p.bind_by_pos());
	EXPECT_EQ(std::string(p.get_command()), "a = 'two' and b = 1 and c = ':1' and d = :12");
}

TEST(Query, ExecuteFetchStates)
{
	memdb db;
	// The test source looks up its rows by the statement with the values filled in, so this key
	// must match the dump and not the text with the question mark.
	db.tables["select a, b from t where k = 'x'"] = {{"1", "one"}, {"2", "two"}};
	database::query* q = db.new_query();
	SInt32 a = 0;
	cstring b;
	*q << "x";
	q->append_command("select a, b from t where k = ?");
	ASSERT_TRUE(q->execute(0, true));
	// Executing uses up the text and the binds but leaves the query ready for fetching, so the
	// result buffers can be attached afterwards.
	EXPECT_TRUE(q->no_command());
	EXPECT_EQ(q->binds.length(), 0);
	*q >> a >> b;
	std::vector<std::string> got;
	while (q->fetch())
		got.push_back(std::to_string(a) + std::string(b) + "@" + std::to_string(q->rowCounter));
	EXPECT_EQ(got, (std::vector<std::string>{"1one@1", "2two@2"}));
	// The next text starts a new statement.
	q->append_command("select 1");
	// Appending after an execution drops the old buffers first; otherwise the new statement would
	// still write into a and b.
	EXPECT_EQ(q->results.length(), 0);
	EXPECT_FALSE(q->automatic_reset);
	delete q;

	// The base query defines nothing: its fetch fails and drops the buffers.
	database::query base(&db);
	// Starting from 5 shows that attaching a buffer already sets the variable to zero, before any
	// fetch.
	SInt32 v = 5;
	base >> &v;
	EXPECT_EQ(v, 0);
	EXPECT_TRUE(base.execute(0, true));
	EXPECT_FALSE(base.fetch());
	EXPECT_EQ(base.results.length(), 0);
	EXPECT_FALSE(base.fetch());
}

TEST(Query, ResultBufferKinds)
{
	struct row {
		unicode_level level;
		define_type str, cstr;
	};
	// The Unicode level picks narrow or wide types for strings only; the other kinds are the same
	// on both connections.
	for (const auto& r : std::vector<row>{{unicode_utf8, define_type_str, define_type_cstr},
			 {unicode_16bit, define_type_wstr, define_type_wcstr}}) {
		memdb db(ODBC, r.level);
		database::query q(&db);
		char buf[10];
		cstring s;
		char c;
		float f;
		define_exporter ex(order(), nullptr, 64, "");
		q >> buf >> s >> c >> &f >> ex >> define_cstring(&s, 20);
		std::vector<std::pair<define_type, SInt64>> got;
		clist_iterator<define> it(&q.results);
		for (define* d = it.first(); d; d = it.next())
			got.push_back({d->type, d->dest_length});
		EXPECT_EQ(got, (std::vector<std::pair<define_type, SInt64>>{{r.str, 4001}, {r.cstr, 4001},
			{define_type_char, 1}, {define_type_double, 8}, {define_type_export, 120}, {r.cstr, 20}}));
		// Attaching the exporter links it back to its own define, the fifth in the list. The float
		// in fourth place is fetched as an 8-byte double, so is_float has to remember the real
		// type of the destination.
		EXPECT_EQ(ex.parent, q.results.get_object(4));
		EXPECT_TRUE(q.results.get_object(3)->is_float());
	}
}

TEST(Query, ProceduresAndColumns)
{
	memdb db;
	database::procedure* p = db.new_procedure("calc");
	SInt32 r = 0;
	cstring out;
	p->retval(&r);
	// The return value is kept apart from the parameters: setting it twice still leaves three
	// entries in values.
	p->retval(&r);
	p->parameter(&out, param_out, 1, 50);
	p->parameter(cstring("in"), 2);
	p->parameter(3.5, 3);
	EXPECT_EQ(p->values.length(), 3);
	EXPECT_EQ(p->ret->ptype, param_return);
	EXPECT_TRUE(p->ret->is_out());
	EXPECT_FALSE(p->ret->is_in());
	EXPECT_EQ(p->values.get_object(1)->ptype, param_in);
	EXPECT_EQ(p->values.get_object(1)->maxlen, 0);
	EXPECT_FALSE(p->execute(true));
	// A new name means a new call, so the parameters and the return value of the old one must go.
	p->set_name("other");
	EXPECT_EQ(p->values.length(), 0);
	EXPECT_EQ(p->ret, nullptr);
	delete p;

	database::columns* c = db.new_columns();
	// The entry inserted by hand proves that scan empties the list, even when it finds no columns.
	c->descs.insert(new column_desc());
	EXPECT_TRUE(c->scan("proc", ""));
	EXPECT_EQ(c->descs.length(), 0);
	delete c;
}

TEST(Query, OutputParameters)
{
	memdb db;
	cstring text("input");
	// The limit of 4 includes the terminating zero, so take passes on only "inp".
	param io(&text, param_inout, 1, 4);
	io.take(&db);
	ASSERT_NE(io.converted_data, nullptr);
	EXPECT_STREQ(static_cast<char*>(io.converted_data), "inp");
	// This plays the part of the driver: it fills the buffer and reports the length. After that,
	// give copies the text back and clears the buffer pointer.
	strcpy(static_cast<char*>(io.converted_data), "ok");
	io.strlen_or_indp = 2;
	io.give(&db);
	EXPECT_EQ(std::string(text), "ok");
	EXPECT_EQ(io.converted_data, nullptr);

	io.take(&db);
	// The second take loaded "ok" again, so the empty result shows that the reported length counts
	// and not the buffer content.
	io.strlen_or_indp = 0;
	io.give(&db);
	EXPECT_EQ(std::string(text), "");

	param in(cstring("v"), 1);
	in.take(&db);
	EXPECT_EQ(in.converted_data, nullptr);
}

TEST(Query, TextColumnConversion)
{
	memdb db(ODBC, unicode_32bit);
	db.entities.insert(new dbkey("&amp;", "&"));
	cstring s;
	define d(define_type_wcstr, define_version_ignore, &s, 10, true);
	// The entity is replaced and the letter encoded as UTF-8 in one conversion. The source takes
	// seven characters and a terminator, which fits the length of 10.
	const wchar_t* src = L"a&amp;\u00e9";
	wcscpy(d.dest_wbuffer, src);
	d.dest_buffer_to_cstring(&db);
	EXPECT_EQ(std::string(s), "a&\xc3\xa9");

	memdb u16(ODBC, unicode_16bit);
	define d16(define_type_wcstr, define_version_ignore, &s, 10, true);
	// On a 16-bit connection the same buffer holds UTF-16 units, whatever the width of wchar_t,
	// hence the cast.
	UInt16* units = reinterpret_cast<UInt16*>(d16.dest_wbuffer);
	// 0xD83D and 0xDE00 are a surrogate pair for U+1F600; they must become one four-byte UTF-8
	// sequence and not two separate ones.
	const UInt16 text16[] = {'x', 0xD83D, 0xDE00, 0};
	memcpy(units, text16, sizeof text16);
	d16.dest_buffer_to_cstring(&u16);
	EXPECT_EQ(std::string(s), "x\xf0\x9f\x98\x80");
}
