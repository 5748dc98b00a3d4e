// The statements of a publishing-server data pool, without a server: how each
// kind of answer becomes rows and columns, how a value is stored by the kind
// of its column (also without a value), the character conversion of a
// connection that does not speak UTF-8, the conditions of product lists
// (molecule, atom, the condition array) and the job parameters.

#include "server/csoap_query.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/datetime.h"

namespace {

// A query of an unconnected connection whose answer the test fills in.
struct fixture {
	// Declared before q, so the query is destroyed first and never outlives the connection it was
	// made from.
	csoap con;
	std::unique_ptr<csoap::query> q;
	// With the default level, values reach the columns unchanged; no_unicode turns the conversion
	// on.
	explicit fixture(unicode_level level = unicode_utf8) : con(order(), level)
	{
		// new_query() hands out a general query pointer. The cast is needed to reach the answer
		// holders and currentResponse, and q takes over the object.
		q.reset(static_cast<csoap::query*>(con.new_query()));
	}
};

// Every row of the answer, fetched into n text columns, as "a|b" lines.
std::vector<std::string> rows(csoap::query& q, int n)
{
	// The vector gets its full size before binding, because the query stores into these very
	// strings at each fetch. Growing it later would move them away from the query.
	std::vector<cstring> cols(static_cast<size_t>(n));
	for (cstring& c : cols)
		q >> c;
	std::vector<std::string> out;
	// The limit of 100 rows keeps a fetch that never reports the end from hanging the test.
	while (q.fetch() && out.size() < 100) {
		std::string line;
		// The separator goes before each column but the first, so an empty last column leaves a
		// trailing bar: "a", "1" and "" give "a|1|".
		for (size_t i = 0; i < cols.size(); ++i)
			line += (i ? "|" : "") + std::string(cols[i]);
		out.push_back(line);
		// Marks each column before the next fetch. A column that the fetch leaves untouched then
		// shows "?" and not a value of the previous row or an empty text.
		for (cstring& c : cols)
			c = "?";
	}
	return out;
}

// The answer structures have char* members, while literals are const. The cast is only good for
// reading: nothing may write through these pointers.
char* s(const char* text)
{
	return const_cast<char*>(text);
}

using lines = std::vector<std::string>;

TEST(CsoapQueryFetch, AnswerKindsGiveTheirRowsAndColumns)
{
	// call: one row per text, the text in every column; a null text ends.
	char* callItems[] = {s("a"), s("b"), nullptr, s("c")};
	// The count of 4 includes the null text at index 2. Reading stops there, so "c" must not
	// appear although it lies within the count.
	ArrayOfString callArray{callItems, 4};
	vomraxsd__CallResult call{&callArray, 0};
	// getList: the row's texts in order; a null row ends.
	char* r1[] = {s("a"), s("1")};
	char* r3[] = {s("c"), nullptr};
	ArrayOfString row1{r1, 2}, row3{r3, 2};
	ArrayOfString* listRows[] = {&row1, &row3};
	ArrayOfArrayOfString list{listRows, 2};
	vomraxsd__GetListResult getList{&list, 0};
	// The missing row stands between two good ones, so the expected single line shows that row3 is
	// not reached.
	ArrayOfString* gappedRows[] = {&row1, nullptr, &row3};
	ArrayOfArrayOfString gapped{gappedRows, 3};
	vomraxsd__GetListResult getGapped{&gapped, 0};
	// products (imageId 5 before classId 4 in the record, classId first in
	// the columns): id, id2, id3, classId, imageId, num, name, forceDelete ...
	vomraxsd__VomraProduct p1{1, 10, 100, 5, 4, s("n1"), s("name"), true, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0,
		s("S1")};
	vomraxsd__VomraProduct p2{2, 20, 0, 0, 0, nullptr, nullptr, false, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0,
		nullptr};
	vomraxsd__VomraProduct p3{3, 30, 0, 0, 0, nullptr, nullptr, false, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0,
		nullptr};
	vomraxsd__VomraProduct* products[] = {&p1, &p2, &p3};
	// One row of the table below lowers this array's __size to 1. The row that expects all three
	// products must therefore stand before it.
	ArrayOfVomraProduct productArray{products, 3};
	vomraxsd__GetProductListResult productList{&productArray, 0};
	vomraxsd__VomraElement e1{7, 8, 9, 3, 11, s("fmt"), s("E7")};
	vomraxsd__VomraElement* elements[] = {&e1};
	ArrayOfVomraElement elementArray{elements, 1};
	vomraxsd__GetElementListResult elementList{&elementArray, 0};
	vomraxsd__GetMessageResult message{s("Price missing"), 0};
	vomraxsd__SetLanguageResult language{s("ok"), 0};
	// Uses the same filled array as the good call, so the empty result can only come from the
	// result code 5.
	vomraxsd__CallResult failedCall{&callArray, 5};
	vomraxsd__Connection jobConnection{s("odbc"), s("dsn1"), s("u"), s("pw"), s("db"), s("cl"), s("de")};
	vomraxsd__AutovomraGetJobParamsResult jobParams{0, s("p=1"), &jobConnection, s("fast")};
	vomraxsd__AutovomraGetJobParamsResult jobParamsAlone{0, s("p=2"), nullptr, nullptr};
	vomraxsd__AutovomraJob job{7, s("job"), s("render"), 12, 44, s("/o"), s("/t"), 3, true, 60, 0, 0, 1};
	// The job is present and has a name, but its id is 0, which means that there is no job to hand
	// out.
	vomraxsd__AutovomraJob noJob{0, s("none"), nullptr, 0, 0, nullptr, nullptr, 0, false, 0, 0, 0, 0};
	vomraxsd__AutovomraGetNextJobResult nextJob{0, &job};
	vomraxsd__AutovomraGetNextJobResult zeroJob{0, &noJob};
	vomraxsd__AutovomraHotfolder folder{4, s("/in"), s("/out"), s("/err"), s("cmd"), 6, s("x=1")};
	vomraxsd__AutovomraGetNextHotfolderResult hotfolder{0, &folder};
	vomraxsd__AutovomraSetStatusResult status{0};

	// A kind of answer with its expected rows. The functions refer to the locals above, so the
	// table has to live inside the test.
	struct row {
		const char* what;
		csoap::query::responsetype kind;
		std::function<void(csoap::query&)> answer;  // fills the holder
		// Several rows ask for one column more than the answer has. The extra column must come
		// back empty and must not end the row.
		int columns;
		lines expected;
	};
	using Q = csoap::query;
	const row table[] = {
		{"call", Q::kCallResponse, [&](Q& q) { q.callResponse.callResult = &call; },
			2, {"a|a", "b|b"}},
		{"call with a result code", Q::kCallResponse, [&](Q& q) { q.callResponse.callResult = &failedCall; },
			1, {}},
		{"getList", Q::kGetListResponse, [&](Q& q) { q.getListResponse.getListResult = &getList; },
			3, {"a|1|", "c||"}},
		{"getList with a missing row", Q::kGetListResponse, [&](Q& q) { q.getListResponse.getListResult = &getGapped; },
			2, {"a|1"}},
		{"products, 2 columns", Q::kProductResponse,
			[&](Q& q) { q.productResponse.getProductListResult = &productList; },
			2, {"1|10", "2|20", "3|30"}},
		{"product columns in order", Q::kProductResponse,
			[&](Q& q) {
				productArray.__size = 1;
				q.productResponse.getProductListResult = &productList;
			},
			18, {"1|10|100|4|5|n1|name|1|0|0||||0|0|0|S1|"}},
		{"elements", Q::kElementResponse, [&](Q& q) { q.elementResponse.getElementListResult = &elementList; },
			8, {"7|8|9|3|11|fmt|E7|"}},
		{"getMessage", Q::kGetMessageResponse, [&](Q& q) { q.getMessageResponse.getMessageResult = &message; },
			2, {"Price missing|Price missing"}},
		{"setLanguage", Q::kSetLanguageResponse, [&](Q& q) { q.setLanguageResponse.setLanguageResult = &language; },
			2, {"|"}},
		{"job parameters", Q::kAutovomraGetJobParamsResponse,
			[&](Q& q) { q.autovomraGetJobParamsResponse.autovomraGetJobParamsResult = &jobParams; },
			10, {"p=1|fast|odbc|dsn1|u|pw|db|cl|de|"}},
		{"job parameters without a connection", Q::kAutovomraGetJobParamsResponse,
			[&](Q& q) { q.autovomraGetJobParamsResponse.autovomraGetJobParamsResult = &jobParamsAlone; },
			3, {"p=2||"}},
		{"next job", Q::kAutovomraGetNextJobResponse,
			[&](Q& q) { q.autovomraGetNextJobResponse.autovomraGetNextJobResult = &nextJob; },
			8, {"7|job|render|44|/o|/t|12|3"}},
		{"job id 0", Q::kAutovomraGetNextJobResponse,
			[&](Q& q) { q.autovomraGetNextJobResponse.autovomraGetNextJobResult = &zeroJob; },
			1, {}},
		{"hot folder", Q::kAutovomraGetNextHotfolderResponse,
			[&](Q& q) { q.autovomraGetNextHotfolderResponse.autovomraGetNextHotfolderResult = &hotfolder; },
			8, {"4|/in|/out|/err|6|cmd|x=1|"}},
		{"set status", Q::kAutovomraSetStatusResponse,
			[&](Q& q) { q.autovomraSetStatusResponse.autovomraSetStatusResult = &status; },
			1, {}},
		{"bounce", Q::kBounceResponse,
			[&](Q& q) { q.bounceResponse.bounceResult = new vomra__bounceResult{{cstring("a"), cstring("b")}, 0}; },
			3, {"a|b|"}},
		{"bounce without texts", Q::kBounceResponse,
			[&](Q& q) { q.bounceResponse.bounceResult = new vomra__bounceResult{}; },
			2, {"|"}},
		{"no answer", Q::kUndefResponse, [](Q&) {},
			1, {}},
	};
	for (const row& r : table) {
		fixture f;
		// Sets only the holder; currentResponse then selects which holder fetch reads. Both have
		// to agree, or fetch would look at a holder that was never filled.
		r.answer(*f.q);
		f.q->currentResponse = r.kind;
		EXPECT_EQ(rows(*f.q, r.columns), r.expected) << r.what;
	}
}

TEST(CsoapQueryFetch, NoColumnsNoRow)
{
	fixture f;
	// The answer does hold a row, so the false from fetch is due to the missing columns alone.
	f.q->bounceResponse.bounceResult = new vomra__bounceResult{{cstring("a")}, 0};
	f.q->currentResponse = csoap::query::kBounceResponse;
	EXPECT_FALSE(f.q->fetch());
}

TEST(CsoapQueryFetch, ValuesAreStoredByTheKindOfTheirColumn)
{
	// A getList row: char, short, long, long long, double, float, date,
	// buffer of 4 bytes, and a date column past the row's end.
	char* items[] = {s("xyz"), s("-12"), s("70000"), s("5000000000"), s("2.5"), s("0.25"), s("24.12.2025 10:30:00"),
		s("abcdef")};
	// Eight values for nine bound columns: the last column, missing, finds no value in the row.
	ArrayOfString row{items, 8};
	ArrayOfString* rowsOf[] = {&row};
	ArrayOfArrayOfString list{rowsOf, 1};
	vomraxsd__GetListResult result{&list, 0};
	fixture f;
	f.q->getListResponse.getListResult = &result;
	f.q->currentResponse = csoap::query::kGetListResponse;
	// The starting values differ from the expected ones, so a column that fetch did not write is
	// noticed.
	char c = '?';
	short sh = 1;
	SInt32 l = 1;
	long long ll = 1;
	double d = 1;
	float fl = 1;
	datetime date(shortDateTime), missing(1, 1, 2000);
	char buf[4] = "??";
	*f.q >> c >> sh >> l >> ll >> d >> &fl >> date >> define_string(buf, 4) >> missing;
	ASSERT_TRUE(f.q->fetch());
	// A char column takes the first character of "xyz" and drops the rest.
	EXPECT_EQ(c, 'x');
	EXPECT_EQ(sh, -12);
	// 70000 does not fit into 16 bits, and the next value, 5000000000, not into 32, so a
	// conversion by way of a smaller type would fail here.
	EXPECT_EQ(l, 70000);
	EXPECT_EQ(ll, 5000000000LL);
	EXPECT_DOUBLE_EQ(d, 2.5);
	EXPECT_FLOAT_EQ(fl, 0.25f);
	EXPECT_EQ(date.fdt, datetime(24, 12, 2025, 10, 30, 0).fdt);
	// The length given to define_string includes the closing zero: a buffer of 4 takes "abc" of
	// "abcdef".
	EXPECT_STREQ(buf, "abc");
	// No value for a date: the current date and time.
	const datetime now;
	// The hour leaves room for a slow run, yet the starting date in the year 2000 would miss it by
	// far.
	EXPECT_LT(std::abs((now.fdt - missing.fdt).total_seconds()), 3600);
	EXPECT_FALSE(f.q->fetch());
}

TEST(CsoapQueryFetch, NoValueGivesZeroAndEmpty)
{
	// The answer has a text, "ok", but the row it gives carries no values. That makes it the way
	// to reach every column kind without one.
	vomraxsd__SetLanguageResult language{s("ok"), 0};
	fixture f;
	f.q->setLanguageResponse.setLanguageResult = &language;
	f.q->currentResponse = csoap::query::kSetLanguageResponse;
	char c = '?';
	SInt32 l = 5;
	double d = 5;
	cstring text("?");
	char buf[8] = "??";
	*f.q >> c >> l >> d >> text >> define_string(buf, 8);
	ASSERT_TRUE(f.q->fetch());
	EXPECT_EQ(c, 0);
	EXPECT_EQ(l, 0);
	EXPECT_EQ(d, 0.0);
	EXPECT_EQ(std::string(text), "");
	EXPECT_STREQ(buf, "");
	// The answer counts as exactly one row, even though the row is empty.
	EXPECT_FALSE(f.q->fetch());
}

TEST(CsoapQueryFetch, ConnectionWithoutUtf8ConvertsEachValue)
{
	// Windows-1252 bytes become Mac Roman; values of more than four bytes are
	// read as tagged text into UTF-8, unless they begin with "%!TT".
	char* items[] = {s("\x80"), s("<0x20AC>uro"), s("%!TT<0x20AC>"), s("<0x20AC>")};
	ArrayOfString row{items, 4};
	ArrayOfString* rowsOf[] = {&row};
	ArrayOfArrayOfString list{rowsOf, 1};
	vomraxsd__GetListResult result{&list, 0};
	// The same values run through both levels, so the first expectation shows what is left alone
	// and the second what is converted.
	for (unicode_level level : {no_unicode, unicode_utf8}) {
		fixture f(level);
		f.q->getListResponse.getListResult = &result;
		f.q->currentResponse = csoap::query::kGetListResponse;
		// Byte 0x80 is the euro sign in Windows-1252 and 0xDB in Mac Roman; E2 82 AC is the same
		// sign in UTF-8. The first value has one byte and takes the short way, while "<0x20AC>uro"
		// is longer than four bytes and is read as tagged text.
		const lines got = rows(*f.q, 4);
		if (level == unicode_utf8)
			EXPECT_EQ(got, lines{"\x80|<0x20AC>uro|%!TT<0x20AC>|<0x20AC>"});
		else
			EXPECT_EQ(got, lines{"\xDB|\xE2\x82\xAC" "uro|%!TT<0x20AC>|\xE2\x82\xAC"});
	}
}

TEST(CsoapQuery, NotConnectedExecutesNothing)
{
	fixture f;
	f.q->send("bounce 'a'");
	cstring v;
	*f.q >> v;
	// The statement itself is valid, as the next test shows, so execute fails only because the
	// connection is not connected.
	EXPECT_FALSE(f.q->execute(0, true));
	EXPECT_FALSE(f.q->fetch());
}

// Statements that need no server, on a connection marked connected.
TEST(CsoapQuery, StatementsWithoutServer)
{
	// The bounce rows show how a parameter list is read: texts are separated by commas, and
	// without the comma the list ends after 'a'. The refused rows have an unknown name, incomplete
	// parameters or an open bracket.
	struct row {
		const char* statement;
		bool executed;
		lines expected;
	} table[] = {
		{"bounce 'a', 'b'", true, {"a|b|"}},
		{"bounce", true, {"||"}},
		{"bounce 'a' 'b'", true, {"a||"}},
		{"nonsense 'a'", false, {}},
		{"autovomrasetdone x", false, {}},
		{"call", false, {}},
		{"call 'x'", false, {}},
		{"getProductList (a = 1", false, {}},
		{"autovomrasetstatus id = 7", false, {}},
	};
	for (const row& r : table) {
		fixture f;
		// Sets the flag without any login, which is enough for execute to go on to the statement.
		// These statements must be answered or refused before a request would be sent.
		f.con.set_connected(true);
		f.q->send(r.statement);
		EXPECT_EQ(f.q->execute(0, true), r.executed) << r.statement;
		// Fetching after a refused statement must be harmless and give no rows.
		EXPECT_EQ(rows(*f.q, 3), r.expected) << r.statement;
	}
}

// A refused statement is over all the same: the next text starts a new one.
TEST(CsoapQuery, RefusedStatementEndsTheText)
{
	for (const char* refused : {"call", "nonsense"}) {
		fixture f;
		f.con.set_connected(true);
		f.q->send(refused);
		EXPECT_FALSE(f.q->execute(0, true));
		f.q->send("bounce 'z'");
		// Were the refused text kept, the command would read as both texts together, and the valid
		// bounce would fail as well.
		EXPECT_EQ(std::string(f.q->get_command()), "bounce 'z'") << refused;
		EXPECT_TRUE(f.q->execute(0, true)) << refused;
		EXPECT_EQ(rows(*f.q, 1), lines{"z"}) << refused;
	}
}

TEST(CsoapMolecule, HandsOutTheComparisonsUpToTheFirstOr)
{
	// An "or" is no error: parsing succeeds and the comparisons after it are left out. An open
	// bracket makes parse fail and gives no comparison, while an empty condition parses and has
	// none.
	struct row {
		const char* cond;
		bool parses;
		lines atoms;
	} table[] = {
		{"id = 12 and name like 'A%'", true, {"id = 12", "name like \"A%\""}},
		{"a = 1 or b = 2", true, {"a = 1"}},
		{"(a = 1", false, {}},
		{"", true, {}},
	};
	for (const row& r : table) {
		csoap::molecule m(r.cond);
		EXPECT_EQ(m.parse(), r.parses) << r.cond;
		lines got;
		cstring a;
		// get_atom answers false once the comparisons are used up, and also right away after a
		// failed parse.
		while (m.get_atom(a))
			got.push_back(std::string(a));
		EXPECT_EQ(got, r.atoms) << r.cond;
		EXPECT_EQ(m.pc, nullptr) << r.cond;
		// The condition stays as it was given, with its single quotes, although the comparisons
		// handed out carry double quotes.
		EXPECT_EQ(std::string(m.get_cond()), r.cond);
	}
}

TEST(CsoapAtom, SplitsExpressionOperatorValue)
{
	// The operator may be a word or a sign. A single term becomes the expression and leaves
	// operator and value empty, and an empty text leaves all three empty.
	struct row {
		const char* cond;
		const char* expr;
		const char* op;
		const char* value;
	} table[] = {
		{"id = 5", "id", "=", "5"},
		{"name like 'abc%'", "name", "like", "\"abc%\""},
		{"a <> b", "a", "<>", "b"},
		{"7", "7", "", ""},
		{"", "", "", ""},
	};
	for (const row& r : table) {
		csoap::atom a{cstring(r.cond)};
		EXPECT_EQ(std::string(a.expr), r.expr) << r.cond;
		EXPECT_EQ(std::string(a.op), r.op) << r.cond;
		EXPECT_EQ(std::string(a.value), r.value) << r.cond;
	}
	csoap::atom t(cstring("x"), cstring("y"), cstring("z"));
	// A string token gets double quotes around it, so double quotes inside become single ones: say
	// "hi" turns into "say 'hi'". Other tokens, such as the identifier below, stay bare.
	EXPECT_EQ(std::string(t.gettext(cscanner::string_, "say \"hi\"")), "\"say 'hi'\"");
	EXPECT_EQ(std::string(t.gettext(cscanner::ident_, "abc")), "abc");
}

TEST(CsoapQuery, JobParametersAreTheValuesRightOfTheOperator)
{
	// A term without an operator still counts as a parameter, with an empty value, so "7" gives
	// one entry. A condition that does not parse gives no entries.
	struct row {
		const char* cmd;
		lines values;
	} table[] = {
		{"id = 7", {"7"}},
		{"7", {""}},
		{"id = 7 and status = 2", {"7", "2"}},
		{"(id = 7", {}},
	};
	for (const row& r : table) {
		// The caller owns the vector. Even for the condition that does not parse it is a real,
		// empty vector, so it can be dereferenced without a check.
		std::unique_ptr<std::vector<cstring>> v(csoap::query::autovomra_params(r.cmd));
		lines got;
		for (const cstring& s : *v)
			got.push_back(std::string(s));
		EXPECT_EQ(got, r.values) << r.cmd;
	}
}

TEST(CsoapConditionArray, BuildsTheArrayInListOrderAndRebuildsAfterAdd)
{
	soap_condition_array conditions;
	// The conversion builds the array on demand. Without conditions it still gives an array, of
	// size 0, and no null pointer.
	ArrayOfVomraCondition* empty = conditions;
	EXPECT_EQ(empty->__size, 0);
	conditions.add(new vomraxsd__VomraCondition{s("id"), s("="), s("5")});
	conditions.add(new vomraxsd__VomraCondition{s("name"), s("like"), s("\"A%\"")});
	ArrayOfVomraCondition* a = conditions;
	ASSERT_EQ(a->__size, 2);
	EXPECT_STREQ(a->__ptr[0]->expr, "id");
	EXPECT_STREQ(a->__ptr[1]->op, "like");
	ArrayOfVomraCondition* same = conditions;
	// With no add in between, the conversion returns the array already built.
	EXPECT_EQ(a, same);
	conditions.add(new vomraxsd__VomraCondition{s("x"), s(">"), s("1")});
	// Converted again after the add, because the earlier array does not know the new condition.
	// The pointer a is not used from here on, as the rebuild may have replaced its array.
	ArrayOfVomraCondition* b = conditions;
	ASSERT_EQ(b->__size, 3);
	EXPECT_STREQ(b->__ptr[2]->value, "1");
}

TEST(CsoapAtoms, OwnsItsAtomsInInsertOrder)
{
	csoap::atoms list;
	// Inserted as b, a, c: position 0 puts "a" before "b", and -1 puts "c" at the end, so the
	// order read back is "abc".
	list.insert(new csoap::atom(cstring("b"), cstring("="), cstring("2")));
	list.insert(new csoap::atom(cstring("a"), cstring("="), cstring("1")), 0);
	list.insert(new csoap::atom(cstring("c"), cstring("="), cstring("3")), -1);
	std::string order;
	// first() and next() share a position kept in the list, so only one such walk can run at a
	// time.
	for (csoap::atom* a = list.first(); a; a = list.next())
		order += std::string(a->expr);
	EXPECT_EQ(order, "abc");
	EXPECT_EQ(list.length(), 3u);
}

}  // namespace
