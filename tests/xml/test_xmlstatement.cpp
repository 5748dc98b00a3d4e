// The statement engine's language: statement text and placeholders, statement
// kinds, the split of statements, column expressions and functions, output
// bindings, ordering and the fetch cycle, over trees held in memory.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "test_xmlstatement_util.h"
#include "xml/cxml.h"
#include "xmldb/cxmltree.h"
#include "xmltest_util.h"

namespace {

// A parsed document whose tree an engine of constructor 4 borrows.
struct memdoc {
	cxml doc{nullptr, true};
	explicit memdoc(const std::string& text) { doc.parse_text(cstring(text), "/mem/t.xml", cxml::kParserOld); }
};

const char* const kList =
	"<list>"
	"<r><a>1</a><b>2</b><name>Hammer</name><code>ab</code><path>/x/y/file.tar.gz</path><t>a,b,c</t><u>  pad  </u></r>"
	"<r><a>7</a><b>0</b><name>Saw</name><code>cd</code><path>rel/name</path><t>x</t><u>q</u></r>"
	"<r><a>8</a><b>2</b><name>Hammer</name><code>ab</code><path>p.q</path><t></t><u></u></r>"
	"</list>";

// A statement over kList, the number of its outputs and the rows expected.
struct column_case {
	const char* statement;
	int outputs;
	std::vector<std::string> expected;
};

// Runs the cases over kList, each on an engine of its own or all on one;
// every statement must succeed.
void expect_cases(const std::vector<column_case>& cases, bool oneEngine)
{
	memdoc shared(kList);
	cxmltree one(shared.doc.root);
	one.fQuiet = true;
	for (const column_case& c : cases) {
		memdoc d(kList);
		cxmltree own(d.doc.root);
		own.fQuiet = true;
		cxmltree& t = oneEngine ? one : own;
		bool ok = false;
		EXPECT_EQ(xst::rows(t, c.statement, c.outputs, &ok), c.expected) << c.statement;
		EXPECT_TRUE(ok) << c.statement << " " << std::string(t.get_error());
	}
}

}  // namespace

TEST(XMLStatement, SubstituteAndSend)
{
	struct row {
		const char* command;
		const char* value;
		bool asString;
		bool filled;
		const char* result;
	};
	const std::vector<row> rows = {
		{"xmlget a node x where b = '?' and c = ?", "5", false, true, "xmlget a node x where b = '?' and c = 5"},
		{"where b = \"?\" and c = ?", "x", true, true, "where b = \"?\" and c = \"x\""},
		{"where b = 'it''s ?' and c = ?", "1", false, true, "where b = 'it''s ?' and c = 1"},
		{"/* ? */ a = ?", "2", false, true, "/* ? */ a = 2"},
		{"a/? b ?", "3", false, true, "a/? b 3"},
		{"no placeholder", "1", false, false, "no placeholder"},
		{"x = 'open ?", "1", false, false, "x = 'open ?"},
		{"a = \"it's ?\" and b = ?", "4", false, true, "a = \"it's ?\" and b = 4"},
		{"a = '' and b = ''''? c = ?", "6", false, true, "a = '' and b = ''''6 c = ?"},
		{"a = 'x''?''y' ?", "7", false, true, "a = 'x''?''y' 7"},
		{"x = \"open ? 'a' ?", "1", false, false, "x = \"open ? 'a' ?"},
		{"/* comment without end ?", "1", false, false, "/* comment without end ?"},
		{"xmlget spread.position node pageitems.pageitem where id = ?", "101", false, true,
			"xmlget spread.position node pageitems.pageitem where id = 101"},
	};
	for (const row& r : rows) {
		memdoc d("<r/>");
		cxmltree t(d.doc.root);
		t.send(r.command);
		EXPECT_EQ(t.substitute(r.value, r.asString), r.filled) << r.command;
		EXPECT_EQ(std::string(t.get_command()), r.result) << r.command;
	}

	{
		// A zero byte is text like any other: the placeholder behind it is found.
		memdoc d("<r/>");
		cxmltree t(d.doc.root);
		const std::string zeroed("a\0'?'\0b = ?", 12);
		t.send(cstring(zeroed));
		EXPECT_TRUE(t.substitute("8", false));
		EXPECT_EQ(std::string(t.get_command()), std::string("a\0'?'\0b = 8", 12));
	}

	memdoc d("<r/>");
	cxmltree t(d.doc.root);
	t.send("a ? ?");
	t << cstring("say \"hi\"") << static_cast<SInt32>(5);
	t << static_cast<SInt32>(6);  // no placeholder left: nothing changes
	EXPECT_EQ(std::string(t.get_command()), "a \"say \"\"hi\"\"\" 5");
	t.reset();
	t.send("v=");
	t.send("it's", true);
	t.send(' ');
	t.send('x', true);
	EXPECT_EQ(std::string(t.get_command()), "v='it''s' 'x'");

	struct num {
		double d;
		short precision;
		bool fixed;
		const char* text;
	};
	const std::vector<num> nums = {
		{2.5, 0, true, "2"}, {-2.5, 0, true, "-2"}, {2.5, 2, true, "2.50"}, {2.5, -1, false, "2.5"},
		{2.5, -1, true, "2.500000"}, {1234.5, 3, false, "1.23e+03"}, {1e300, 0, true, "9223372036854775807"},
	};
	for (const num& n : nums) {
		t.reset();
		t.send(n.d, n.precision, n.fixed);
		EXPECT_EQ(std::string(t.get_command()), n.text) << n.d << " " << n.precision;
	}
	t.reset();
	t.send(static_cast<short>(-3));
	t.send(static_cast<SInt32>(40));
	t.send(1.5f, 1, true);
	EXPECT_EQ(std::string(t.get_command()), "-3401.5");
}

TEST(XMLStatement, StatementKinds)
{
	struct row {
		const char* text;
		cxmltree::StatementType kind;
	};
	const std::vector<row> rows = {
		{"", cxmltree::kStatementXMLQuery},
		{"Xmlget a node x", cxmltree::kStatementXMLQuery},
		{"SELECT a node x", cxmltree::kStatementXMLQuery},
		{"commit", cxmltree::kStatementXMLQuery},
		{"XmlDelete node x", cxmltree::kStatementXMLQuery},
		{"InSeRt a node x", cxmltree::kStatementXMLQuery},
		{"xmlinsers a node x", cxmltree::kStatementXPATH},
		{"xmlgets-x", cxmltree::kStatementXEVAL},
		{"count(//a)", cxmltree::kStatementXEVAL},
		{"string-length('abc')", cxmltree::kStatementXEVAL},
		{"//a[b=1]", cxmltree::kStatementXPATH},
		{"a/b", cxmltree::kStatementXPATH},
		{"/catalog/item", cxmltree::kStatementXPATH},
	};
	memdoc d("<r/>");
	for (const row& r : rows) {
		cxmltree t(d.doc.root);
		t.send(r.text);
		EXPECT_EQ(t.get_statement_type(), r.kind) << r.text;
	}
	// The quick look at a leading query word answers as the scanner does.
	const char* const texts[] = {"xmlget", "XMLGET a", "xmlget\ta", "xmlget\na", "xmlget\r\n", "xmlget_x a",
		"xmlget1 a", "xmlget:a a", "xmlget/*c*/ a", " xmlget a", "\txmlget a", "selectx a", "select(1)",
		"update-x", "Insert", "deletE node", "xmlcommit", "commit ", "com mit", "xmlgetxmlgetxmlgetx a",
		"count (//a)", "name", "\xc3\xa9xmlget a", "xmlget\xc3\xa9 a", "_select a", "9select a", "::a",
		"XMLINSERT a", "xmlDelete a", "XmlCommit", "Update a", "InSeRt a", "DELETE", "xmlSet a", "xmlinsers a",
		"xmldelet a", "xmlgets a", "selec a", "xmlget\xc0 a", "SELECT\xe9 a"};
	for (const char* text : texts)
		EXPECT_EQ(cxmltree::statement_type_of(cstring(text)), cxmltree::scanned_statement_type(cstring(text)))
			<< text;
}

TEST(XMLStatement, AnalyseQuery)
{
	struct row {
		const char* statement;
		bool valid;
		long errnum;
		const char* retCols;
		const char* clauses;  // node "?" where, joined by " ; "
		const char* ordCols;
		const char* values;   // update values joined by "|"
	};
	const std::vector<row> rows = {
		{"xmlget name, price node items.item where price > 10 orderby name desc", true, 0, "name,price",
			"items.item?price > 10 ", "name desc", ""},
		{"xmlset name = 'it''s', qty = 3 node items.item where id = 7", true, 0, "name,qty", "items.item?id = 7",
			"", "it's|3"},
		{"insert price = 2.5 node a", true, 0, "price", "a?", "", "2.500000"},
		{"select a || 'x' node r", true, 0, "a|'x'", "r?", "", ""},
		{"xmlget substr(name, 0, 3), upper(code) node r", true, 0, "\"__1substrX__\",name,0,3,\"__1upperX__\",code",
			"r?", "", ""},
		{"xmlget a + b - c node r", true, 0, "a + b - c", "r?", "", ""},
		{"xmlget distinct a node r orderby a desc_datetime, b", true, 0, "a", "r?", "a desc_datetime,b", ""},
		{"xmlget a node x.y where b = 'q' and c.d = 2 node z where e = 1", true, 0, "a",
			"x.y?b = 'q' and c.d = 2  ; z?e = 1", "", ""},
		{"xmlget a node r where s = 'a\\b'", true, 0, "a", "r?s = 'a\\\\b'", "", ""},
		{"xmldelete node r where id = 3", true, 0, "", "r?id = 3", "", ""},
		{"xmlcommit", true, 0, "", "", "", ""},
		{"", false, 4, "", "", "", ""},
		{"XMLGET a node r", false, 5, "", "", "", ""},
		{"xmlget", false, 6, "", "", "", ""},
		{"xmlget a where b = 1", false, 7, "", "", "", ""},
		{"xmlset a = b node r", false, 8, "a", "r?", "", ""},
		{"xmlset a = b, c node r", true, 8, "a,c", "r?", "", ""},
		{"xmlset a = node r", false, 8, "a", "r?", "", ""},
		{"xmlget a | b node r", false, 9, "", "", "", ""},
		{"xmlget a node r node s", false, 10, "", "", "", ""},
		{"xmlget a node r where x = 1 where y", false, 11, "", "", "", ""},
		{"xmlget a node r orderby a node s", false, 12, "", "", "", ""},
	};
	for (const row& r : rows) {
		memdoc d("<r/>");
		cxmltree t(d.doc.root);
		cstring retCols;
		cstring ordCols;
		nodeWhereList clauses;
		cxmltree::query_type type = cxmltree::xmlget;
		bool distinct = false;
		bool ok = t.analyseQuery(r.statement, retCols, clauses, ordCols, type, distinct);
		EXPECT_EQ(ok, r.valid) << r.statement;
		EXPECT_EQ(t.fErrnum, r.errnum) << r.statement;
		if (r.errnum != 0 && r.errnum != 8) {
			clauses.clear(true);
			continue;
		}
		EXPECT_EQ(std::string(retCols), r.retCols) << r.statement;
		std::string c;
		for (nodeWhere* w = clauses.first(); w; w = clauses.next()) {
			if (!c.empty())
				c += " ; ";
			c += std::string(w->node) + "?" + std::string(w->where);
		}
		EXPECT_EQ(c, r.clauses) << r.statement;
		EXPECT_EQ(std::string(ordCols), r.ordCols) << r.statement;
		std::string v;
		for (cstring* s = t.fUpdateValues.first(); s; s = t.fUpdateValues.next())
			v += (v.empty() ? "" : "|") + std::string(*s);
		EXPECT_EQ(v, r.values) << r.statement;
		clauses.clear(true);
	}
	memdoc d("<r/>");
	cxmltree t(d.doc.root);
	cstring rc;
	cstring oc;
	nodeWhereList cl;
	cxmltree::query_type type = cxmltree::xmlget;
	bool distinct = false;
	EXPECT_TRUE(t.analyseQuery("xmlget distinct a node r", rc, cl, oc, type, distinct));
	EXPECT_TRUE(distinct);
	EXPECT_TRUE(t.analyseQuery("xmldelete node r", rc, cl, oc, type, distinct));
	EXPECT_EQ(type, cxmltree::xmldelete);
	EXPECT_EQ(std::string(t.get_error()), "");
	cl.clear(true);
}

TEST(XMLStatement, ColumnExpressions)
{
	expect_cases({
		{"xmlget a + b * 2 node list.r", 1, {"6", "14", "20"}},
		{"xmlget a / b node list.r", 1, {"0.500000", "NaN", "4"}},
		{"xmlget a % b, a - b node list.r", 2, {"1|-1", "NaN|7", "0|6"}},
		{"xmlget name || '-' || code node list.r", 1, {"Hammer-ab", "Saw-cd", "Hammer-ab"}},
		{"xmlget substr(name, 0, 3), upper(code) node list.r", 2, {"Ham|AB", "Saw|CD", "Ham|AB"}},
		{"xmlget rsubstr(name, 0, 2), reverse(name), lower(name) node list.r", 3,
			{"er|remmaH|hammer", "aw|waS|saw", "er|remmaH|hammer"}},
		{"xmlget substr(name, 2, -1), substr(name, 9, 1), substr(name, 1, 99) node list.r", 3,
			{"mmer||ammer", "w||aw", "mmer||ammer"}},
		{"xmlget token(t, 1, ','), token(t, 5, ','), trim(u) node list.r", 3, {"b||pad", "||q", "||"}},
		{"xmlget folder(path), filename(path), shortfilename(path), extender(path) node list.r", 4,
			{"/x/y|file.tar.gz|file.tar|gz", "rel|name|name|", "|p.q|p|q"}},
		{"xmlget 'text', 42, name node list.r", 3, {"text|42|Hammer", "text|42|Saw", "text|42|Hammer"}},
		{"xmlget substr(name) node list.r", 1, {"substr (name", "substr (name", "substr (name"}},
		{"xmlget distinct name, code node list.r", 2, {"Hammer|ab", "Saw|cd"}},
		{"xmlget distinct code, 'x' node list.r", 2, {"ab|x", "cd|x"}},
		{"xmlget distinct 'same' node list.r", 1, {"same"}},
		{"xmlget name node list.r where a > 1 and b = 0 or code like 'a%'", 1, {"Hammer", "Saw", "Hammer"}},
		{"xmlget name node list.r where upper(code) = 'CD'", 1, {"Saw"}},
		{"xmlget name node list.r where 1 = 2", 1, {}},
		{"xmlget name node list.r where a = 1 node .", 1, {"Hammer"}},
		{"xmlget name node list.r where a = 1 node ..", 1, {}},
		{"xmlget name node list.r where missing = 1", 1, {}},
	}, false);

	// Column counting and naming over the written column text.
	memdoc d(kList);
	cxmltree t(d.doc.root);
	t.fQuiet = true;
	t.send("xmlget substr(name, 0, 3), upper(code), price * 2 node list.r");
	ASSERT_TRUE(t.execute(false));
	EXPECT_EQ(t.count_columns(), 7);
	EXPECT_EQ(std::string(t.get_column_name(0)), "__1substrX__");
	EXPECT_EQ(std::string(t.get_column_name(1)), "name");
	EXPECT_EQ(std::string(t.get_column_name(6)), "price*2");
	EXPECT_EQ(std::string(t.get_column_name(60)), "price*2");
	// A column that reaches no node drops the row with error 1290, execute
	// still succeeds.
	t.send("xmlget name, nothing node list.r");
	cstring v;
	t >> v;
	EXPECT_TRUE(t.execute(false));
	cstring msg;
	EXPECT_EQ(t.get_exec_error(msg), 1290);
	EXPECT_EQ(std::string(msg), "Node 'nothing' used in columns not found.\nNode 'nothing' used in columns not found.\n"
								"Node 'nothing' used in columns not found.");
	EXPECT_FALSE(t.fetch());
	// A where field that is missing: 1299 (and the node fails); written on
	// the right, the same nodes fail without a message.
	t.send("xmlget name node list.r where missing = 1");
	EXPECT_TRUE(t.execute(false));
	EXPECT_EQ(t.get_exec_error(msg), 1299);
	t.send("xmlget name node list.r where 1 = missing");
	EXPECT_TRUE(t.execute(false));
	EXPECT_EQ(t.get_exec_error(msg), 0);
}

// A column list is plain without operators and texts; a list read again,
// between others, answers as at its first reading.
TEST(XMLStatement, PlainColumnLists)
{
	struct row {
		const char* cols;
		bool plain;
	};
	const row rows[] = {
		{"a, b", true}, {"a + b, name", false}, {"name", true}, {"\"x\", a", false}, {"a, b", true},
		{"a - b", false}, {"a + b, name", false}, {"", true}, {"id, z, z, g, g", true}, {"name", true},
		{"a * 2", false}, {"\"x\", a", false},
	};
	for (int pass = 0; pass < 2; ++pass) {
		for (const row& r : rows)
			EXPECT_EQ(cxmltree::plain_columns(cstring(r.cols)), r.plain) << r.cols;
	}
}

// Output columns of plain names take the cells in turn; one engine runs the
// table, so that a list of names after one of expressions (and the reverse)
// is read as written. An output beyond the columns is left as it was.
TEST(XMLStatement, PlainColumnsAfterExpressions)
{
	expect_cases({
		{"xmlget a, b node list.r", 2, {"1|2", "7|0", "8|2"}},
		{"xmlget a + b, name node list.r", 2, {"3|Hammer", "7|Saw", "10|Hammer"}},
		{"xmlget a, b node list.r", 2, {"1|2", "7|0", "8|2"}},
		{"xmlget name node list.r", 3, {"Hammer||", "Saw||", "Hammer||"}},
		{"xmlget code, a node list.r", 1, {"ab", "cd", "ab"}},
		{"xmlget a b, name node list.r", 2, {}},
		{"xmlget a, 42, name node list.r", 3, {"1|42|Hammer", "7|42|Saw", "8|42|Hammer"}},
		{"xmlget a, -1, name node list.r", 3, {"1|-1|Hammer", "7|-1|Saw", "8|-1|Hammer"}},
		{"xmlget upper(code), a node list.r", 2, {"AB|1", "CD|7", "AB|8"}},
		{"xmlget code, a node list.r where a > 1", 2, {"cd|7", "ab|8"}},
		// A name given again is the same field again, also after a literal
		// or an expression between, and a name after another is its own.
		{"xmlget a, a, b, b node list.r", 4, {"1|1|2|2", "7|7|0|0", "8|8|2|2"}},
		{"xmlget a, 5, a, name, a node list.r", 5, {"1|5|1|Hammer|1", "7|5|7|Saw|7", "8|5|8|Hammer|8"}},
		{"xmlget a, b, a node list.r", 3, {"1|2|1", "7|0|7", "8|2|8"}},
	}, true);
}

TEST(XMLStatement, NodeSteps)
{
	const char* text = "<c><item id=\"1\"><id>9</id><x-y>d</x-y></item><item id=\"2\"/></c>";
	struct row {
		const char* statement;
		std::vector<std::string> expected;
	};
	const std::vector<row> rows = {
		{"xmlget @id node c.item", {"1", "2"}},
		{"xmlget $id node c.item", {"9"}},
		{"xmlget id node c.item", {"1", "2"}},
		{"xmlget x-y node c.item", {"d"}},
		{"xmlget ..@id node c.item.x-y", {"1"}},
		{"xmlget ..item.@id node c.item.x-y", {}},
		{"xmlget @id node c.item where @id = 2", {"2"}},
		{"xmlget id node c.item.id.", {}},
	};
	for (const row& r : rows) {
		memdoc d(text);
		cxmltree t(d.doc.root);
		t.fQuiet = true;
		EXPECT_EQ(xst::rows(t, r.statement, 1), r.expected) << r.statement;
	}
	// Without node clause the root itself is selected.
	memdoc d(text);
	cxmltree t(d.doc.root);
	t.fQuiet = true;
	EXPECT_EQ(xst::rows(t, "xmlget c.item.@id", 1), std::vector<std::string>{"1"});
	cstring err;
	EXPECT_EQ(t.parse(err), d.doc.root);
}

// A walk from one node reads its nodes straight into the list; from several
// it gathers them without repeats. The same node twice must walk as the
// node once: the same nodes in the same order, the same answer and error.
TEST(XMLStatement, WalkFromOneNodeAsFromSeveral)
{
	const char* text = "<c><item id=\"1\"><id>9</id><x-y>d</x-y><p><q>1</q><q>2</q></p></item>"
					   "<item id=\"2\"/><item><p><q>3</q></p><p/></item></c>";
	const std::vector<std::string> paths = {"c", "c.item", "c.item.id", "c.item.@id", "c.item.$id", "c.item.p.q",
		"c.item.p", "c.nothing", "", ".", "c..item", "c.item.3", "c.item.p.q.", "..c", "c.item.x-y"};
	memdoc d(text);
	for (const std::string& path : paths) {
		SCOPED_TRACE(path);
		cxmltree one(d.doc.root);
		cxmltree two(d.doc.root);
		one.fQuiet = two.fQuiet = true;
		XMLNodes fromOne;
		fromOne.insert(d.doc.root);
		XMLNodes fromTwo;
		fromTwo.insert(d.doc.root);
		fromTwo.insert(d.doc.root);
		cstring p1(path);
		cstring p2(path);
		const bool okOne = one.traverse(fromOne, p1);
		const bool okTwo = two.traverse(fromTwo, p2);
		EXPECT_EQ(okOne, okTwo);
		cstring e1;
		cstring e2;
		EXPECT_EQ(one.get_exec_error(e1), two.get_exec_error(e2));
		EXPECT_EQ(std::string(e1), std::string(e2));
		std::vector<XMLNode*> n1;
		std::vector<XMLNode*> n2;
		clist_iterator<XMLNode> i1(&fromOne);
		for (XMLNode* n = i1.first(); n; n = i1.next())
			n1.push_back(n);
		clist_iterator<XMLNode> i2(&fromTwo);
		for (XMLNode* n = i2.first(); n; n = i2.next())
			n2.push_back(n);
		EXPECT_EQ(n1, n2);
		EXPECT_EQ(n1.empty(), !okOne);
	}
}

// A walk from many nodes, each given more than once, finds what a walk from
// each of them once finds, in the same order: few nodes and many.
TEST(XMLStatement, WalkFromRepeatedNodes)
{
	for (const int items : {3, 16, 17, 40}) {
		SCOPED_TRACE(items);
		std::string text = "<c>";
		for (int i = 0; i < items; ++i)
			text += "<item><q>" + std::to_string(i) + "</q><q>x</q></item>";
		text += "</c>";
		memdoc d(text);
		std::vector<XMLNode*> starts;
		clist_iterator<XMLNode> it(d.doc.root->first_element()->fChildren);
		for (XMLNode* n = it.first(); n; n = it.next())
			starts.push_back(n);
		ASSERT_EQ(starts.size(), static_cast<size_t>(items));
		const auto walk = [&](int copies) {
			cxmltree t(d.doc.root);
			t.fQuiet = true;
			XMLNodes from;
			for (int k = 0; k < copies; ++k) {
				for (XMLNode* n : starts)
					from.insert(n);
			}
			cstring path("q");
			EXPECT_TRUE(t.traverse(from, path));
			std::vector<XMLNode*> found;
			clist_iterator<XMLNode> fit(&from);
			for (XMLNode* n = fit.first(); n; n = fit.next())
				found.push_back(n);
			return found;
		};
		const std::vector<XMLNode*> once = walk(1);
		EXPECT_EQ(once.size(), static_cast<size_t>(2 * items));
		EXPECT_EQ(walk(2), once);
		EXPECT_EQ(walk(3), once);
	}
}

TEST(XMLStatement, TypedOrdering)
{
	const char* text =
		"<l>"
		"<r><n>item10</n><p>1,50</p><d>2020-03-02 00:00:00</d><i>10</i><s>b</s><k>1</k></r>"
		"<r><n>item2</n><p>12,00</p><d>2019-12-31 00:00:00</d><i>9</i><s>B</s><k>1</k></r>"
		"<r><n>2 b</n><p>2,5</p><d>2021-01-15 00:00:00</d><i>-1</i><s>a</s><k>2</k></r>"
		"<r><n>10 a</n><p>abc</p><d>2020-03-02 00:00:00</d><i>100</i><s>A</s><k>2</k></r>"
		"<r><n>1.0a</n><p>0,1</p><d>2018-01-01 00:00:00</d><i>0</i><s>c</s><k>3</k></r>"
		"<r><n>1b</n><p>3</p><d>2017-01-01 00:00:00</d><i>5</i><s>C</s><k>3</k></r>"
		"</l>";
	struct row {
		const char* statement;
		std::vector<std::string> expected;
	};
	const std::vector<row> rows = {
		{"xmlget n node l.r orderby n", {"1.0a", "1b", "2 b", "10 a", "item10", "item2"}},
		{"xmlget n node l.r orderby n desc", {"item2", "item10", "10 a", "2 b", "1b", "1.0a"}},
		{"xmlget p node l.r orderby p desc_float", {"12,00", "3", "2,5", "1,50", "0,1", "abc"}},
		{"xmlget d node l.r orderby d asc_datetime",
			{"2017-01-01 00:00:00", "2018-01-01 00:00:00", "2019-12-31 00:00:00", "2020-03-02 00:00:00",
				"2020-03-02 00:00:00", "2021-01-15 00:00:00"}},
		{"xmlget i node l.r orderby i asc_int", {"-1", "0", "5", "9", "10", "100"}},
		{"xmlget s node l.r orderby s asc_string", {"A", "B", "C", "a", "b", "c"}},
		{"xmlget k, n node l.r orderby k desc, n", {"3|1.0a", "3|1b", "2|2 b", "2|10 a", "1|item10", "1|item2"}},
		{"xmlget k node l.r orderby k", {"1", "1", "2", "2", "3", "3"}},
	};
	for (const row& r : rows) {
		memdoc d(text);
		cxmltree t(d.doc.root);
		t.fQuiet = true;
		const int outputs = std::string(r.statement).find("k, n") != std::string::npos ? 2 : 1;
		EXPECT_EQ(xst::rows(t, r.statement, outputs), r.expected) << r.statement;
	}

	// An unknown order column: error 15, execute fails, rows stay in
	// document order.
	memdoc d(text);
	cxmltree t(d.doc.root);
	t.fQuiet = true;
	bool ok = true;
	EXPECT_EQ(xst::rows(t, "xmlget i node l.r orderby nothere", 1, &ok),
		(std::vector<std::string>{"10", "9", "-1", "100", "0", "5"}));
	EXPECT_FALSE(ok);
	EXPECT_EQ(std::string(t.get_error()), "");  // the last fetch reset the engine
	t.send("xmlget i node l.r orderby nothere");
	EXPECT_FALSE(t.execute(false));
	EXPECT_EQ(std::string(t.get_error()), "Orderby failed, 'nothere' must be in the result xmlcolumns.");
	EXPECT_EQ(std::string(t.get_errnum()), "15");
	// Every execute starts from a clear error state, whether the engine held
	// a number with a text or a number alone.
	for (const char* stale : {"stale", ""}) {
		t.send("xmlget i node l.r");
		t.error(7, cstring(stale));
		EXPECT_EQ(std::string(t.get_errnum()), "7");
		EXPECT_TRUE(t.execute(false)) << stale;
		EXPECT_EQ(std::string(t.get_error()), "") << stale;
		EXPECT_EQ(std::string(t.get_errnum()), "0") << stale;
		t.reset();
	}

	// More keys than the slots hold: the surplus is left out, no harm done.
	memdoc d2(text);
	cxmltree t2(d2.doc.root);
	t2.fQuiet = true;
	EXPECT_EQ(xst::rows(t2, "xmlget k, i node l.r orderby k desc, i, k, i, k, i, k, i, k, i, k, i, n", 2),
		(std::vector<std::string>{"3|0", "3|5", "2|-1", "2|100", "1|9", "1|10"}));
}

// With no order keys, or no more than one row, nothing is sorted; an unknown
// key is reported whatever the number of rows. One engine runs the table in
// turn, so that no statement leans on the keys of the one before.
TEST(XMLStatement, OrderingOfFewRows)
{
	const char* text =
		"<l>"
		"<r><n>b</n><k>2</k></r>"
		"<r><n>c</n><k>1</k></r>"
		"<r><n>a</n><k>3</k></r>"
		"</l>";
	struct row {
		const char* statement;
		std::vector<std::string> expected;
		bool ok;
	};
	const std::vector<row> rows = {
		{"xmlget n node l.r orderby n desc", {"c", "b", "a"}, true},
		{"xmlget n node l.r where k = 1", {"c"}, true},
		{"xmlget n node l.r where k = 9", {}, true},
		{"xmlget n node l.r", {"b", "c", "a"}, true},
		{"xmlget n node l.r where k = 1 orderby n", {"c"}, true},
		{"xmlget n node l.r where k = 3 orderby nothere", {"a"}, false},
		{"xmlget n node l.r where k = 9 orderby nothere", {}, false},
		{"xmlget n node l.r orderby k", {"b", "c", "a"}, false},
		{"xmlget k node l.r where k > 1", {"2", "3"}, true},
		{"xmlget k node l.r orderby k desc", {"3", "2", "1"}, true},
		{"xmlget k node l.r where k = 2", {"2"}, true},
	};
	memdoc d(text);
	cxmltree t(d.doc.root);
	t.fQuiet = true;
	for (const row& r : rows) {
		bool ok = !r.ok;
		EXPECT_EQ(xst::rows(t, r.statement, 1, &ok), r.expected) << r.statement;
		EXPECT_EQ(ok, r.ok) << r.statement;
	}
}

// Rows of a statement without order keys stay in document order. For a
// column list of names, numbers and delimiters only the empty key that such
// a statement reads names no column, which is why its rows need no look at
// the keys; a list with a quoted literal takes the general reading.
TEST(XMLStatement, NoOrderKeysKeepDocumentOrder)
{
	memdoc d("<l><r><n>b</n><k>2</k></r><r><n>c</n><k>1</k></r><r><n>a</n><k>3</k></r></l>");
	cxmltree t(d.doc.root);
	t.fQuiet = true;
	for (const char* columns : {"", " ", "n", "n,k", "n, k", "\tn,\r\nk ", "l.r.n", "1.5", "9a", "_1", ",", ",,n",
			 "..", "n,1,k", "n.k,k.n"}) {
		cstring list(columns), none;
		EXPECT_EQ(t.findCol(none, list), -1) << columns;
	}
	struct row {
		const char* statement;
		int outputs;
		std::vector<std::string> expected;
	};
	const std::vector<row> rows = {
		{"xmlget n, k node l.r", 2, {"b|2", "c|1", "a|3"}},
		{"xmlget k,n node l.r", 2, {"2|b", "1|c", "3|a"}},
		{"xmlget n, 7 node l.r", 2, {"b|7", "c|7", "a|7"}},
		{"xmlget n, \"\" node l.r", 2, {"b|", "c|", "a|"}},
		{"xmlget \"\", k node l.r", 2, {"|2", "|1", "|3"}},
		{"xmlget n node l.r orderby n", 1, {"a", "b", "c"}},
		{"xmlget n node l.r", 1, {"b", "c", "a"}},
	};
	for (const row& r : rows)
		EXPECT_EQ(xst::rows(t, r.statement, r.outputs), r.expected) << r.statement;
}

TEST(XMLStatement, BindingsAndFetchCycle)
{
	memdoc d("<l><r><c>abcdef</c><n>-12</n><x>2.5</x><d>2020-03-02 10:11:12</d></r><r><c></c><n>7</n><x>x</x>"
			 "<d>2021-01-01 00:00:00</d></r></l>");
	cxmltree t(d.doc.root);
	t.fQuiet = true;
	char ch = '?';
	char buf[4] = {'z', 'z', 'z', 'z'};
	short sh = 0;
	SInt32 lg = 0;
	SInt64 ll = 0;
	double db = 0;
	float fl = 0;
	datetime dt = datetime::zero();
	SInt32 untouched = 99;
	t.send("xmlget c, c, n, n, n, x, x, d node l.r");
	t >> ch;
	t.output(buf, 4);
	t >> sh >> lg >> ll >> db >> fl >> dt >> untouched;
	ASSERT_TRUE(t.execute(false));
	ASSERT_TRUE(t.fetch());
	EXPECT_EQ(ch, 'a');
	EXPECT_STREQ(buf, "abc");
	EXPECT_EQ(sh, -12);
	EXPECT_EQ(lg, -12);
	EXPECT_EQ(ll, -12);
	EXPECT_DOUBLE_EQ(db, 2.5);
	EXPECT_FLOAT_EQ(fl, 2.5f);
	EXPECT_EQ(std::string(dt.write(iso_date_time_colon)).substr(0, 10), "2020-03-02");
	EXPECT_EQ(untouched, 99);
	ASSERT_TRUE(t.fetch());
	EXPECT_EQ(ch, 0);
	EXPECT_STREQ(buf, "");
	EXPECT_EQ(lg, 7);
	EXPECT_DOUBLE_EQ(db, 0.0);
	EXPECT_FALSE(t.fetch());
	// The fetch past the end reset the engine: new text starts a new
	// statement, the old bindings are gone.
	EXPECT_EQ(std::string(t.get_command()), "");
	EXPECT_EQ(t.fResultRows.length(), 0);

	// Outputs bound after execute work too; the next send after execute
	// clears the old statement and bindings.
	t.send("xmlget n node l.r");
	ASSERT_TRUE(t.execute(false));
	cstring s;
	t >> s;
	ASSERT_TRUE(t.fetch());
	EXPECT_EQ(std::string(s), "-12");
	t.send("xmlget c node l.r");
	EXPECT_EQ(std::string(t.get_command()), "xmlget c node l.r");
	EXPECT_EQ(t.fResultRows.length(), 0);
	EXPECT_EQ(t.fResults.length(), 0);

	// External bindings survive the reset and stay the caller's.
	defines ext;
	cstring e1;
	ext.insert(new define(define_type_cstr, define_version_ignore, &e1, 8, false));
	t.set_extern_result_rows(&ext);
	ASSERT_TRUE(t.execute(false));
	ASSERT_TRUE(t.fetch());
	EXPECT_EQ(std::string(e1), "abcdef");
	while (t.fetch()) {
	}
	EXPECT_EQ(ext.length(), 1);
	ext.clear(true);

	// A fetch fills no more bindings than the widest result row has cells:
	// a binding past them keeps its value, with plain columns as with an
	// expression.
	for (const char* statement : {"xmlget c, n node l.r", "xmlget n * 2, c node l.r"}) {
		t.send(statement);
		ASSERT_TRUE(t.execute(false)) << statement;
		const SInt32 widest = t.widest_row();
		cstring w;
		std::vector<SInt32> past(4, 99);
		t >> w;
		for (SInt32& p : past)
			t >> p;
		EXPECT_EQ(t.count_bindings(), 5) << statement;
		ASSERT_TRUE(t.fetch()) << statement;
		EXPECT_NE(past[0], 99) << statement;
		EXPECT_GE(widest, 2) << statement;
		for (size_t i = 0; i < past.size(); ++i) {
			if (static_cast<SInt32>(i) + 1 >= widest) {
				EXPECT_EQ(past[i], 99) << statement << " " << i;
			}
		}
		while (t.fetch()) {
		}
	}
}

TEST(XMLStatement, EnginesOnTextAndFiles)
{
	xmltest::tempdir dir;
	std::string first;
	std::string second;
	{
		cxmltree a("<r><v>1</v></r>", datapool(), cstring(dir.path()), "unit/../x", cxml::kParserDefault);
		cxmltree b("<r><v>2</v></r>", datapool(), cstring(dir.path()), "unit", cxml::kParserDefault);
		a.fQuiet = b.fQuiet = true;
		first = a.xml_path;
		second = b.xml_path;
		EXPECT_EQ(first.rfind(dir.path() + "/XML/unit_.._x/", 0), 0u) << first;
		// Named by process and number: processes sharing a cache never meet.
		const std::string na = std::filesystem::path(first).stem().string();
		const std::string nb = std::filesystem::path(second).stem().string();
		const std::string pid = std::to_string(getpid()) + "_";
		ASSERT_EQ(na.rfind(pid, 0), 0u) << na;
		ASSERT_EQ(nb.rfind(pid, 0), 0u) << nb;
		EXPECT_EQ(std::stol(nb.substr(pid.size())), std::stol(na.substr(pid.size())) + 1);
		EXPECT_TRUE(std::filesystem::exists(first));
		EXPECT_EQ(xst::rows(a, "xmlget v node r", 1), std::vector<std::string>{"1"});
		EXPECT_EQ(xst::rows(b, "xmlget v node r", 1), std::vector<std::string>{"2"});
	}
	EXPECT_FALSE(std::filesystem::exists(first));
	EXPECT_FALSE(std::filesystem::exists(second));
	{
		// Without a cache folder the text goes to the temporary folder, never
		// to the file system's root.
		cxmltree c("<r/>", datapool(), cstring(), "unit", cxml::kParserDefault);
		c.fQuiet = true;
		const std::string tmp = std::filesystem::temp_directory_path().string();
		EXPECT_EQ(std::string(c.xml_path).rfind(tmp, 0), 0u) << std::string(c.xml_path);
		EXPECT_TRUE(std::filesystem::exists(std::string(c.xml_path)));
	}

	// A plain file: parsed once, the second statement finds the tree; an
	// empty statement only loads it.
	xmltest::write_file(dir.file("p.xml"), "<r><v>3</v></r>");
	cxmltree p(cstring(dir.file("p.xml")), cxml::kParserDefault);
	p.fQuiet = true;
	p.send("");
	EXPECT_TRUE(p.execute(false));
	XMLNode* loaded = p.root;
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(xst::rows(p, "xmlget v node r", 1), std::vector<std::string>{"3"});
	EXPECT_EQ(p.root, loaded);
	datetime when;
	EXPECT_TRUE(p.parsetime(when));

	// A missing file: -43, the handler runs even without autoShowErrors.
	xst::handlercapture handler;
	cxmltree m(cstring(dir.file("none.xml")), cxml::kParserDefault);
	m.fQuiet = true;
	m.send("xmlget v node r");
	EXPECT_FALSE(m.execute(false));
	EXPECT_EQ(std::string(m.get_errnum()), "-43");
	EXPECT_EQ(std::string(m.get_error()).rfind("XML file '" + dir.file("none.xml") + "' not found or not valid.", 0),
		0u);
	EXPECT_EQ(handler.count, 1);
	EXPECT_EQ(handler.last, &m);

	// A statement error runs the handler only when asked to.
	m.send("xmlget");
	cxmltree q(cstring(dir.file("p.xml")), cxml::kParserDefault);
	q.fQuiet = true;
	q.send("nonsense a b");
	EXPECT_FALSE(q.execute(false));
	q.send("xmlget");
	EXPECT_FALSE(q.execute(true));
	EXPECT_EQ(std::string(q.get_error()), "Unexpected end of xmlget.");
	EXPECT_EQ(handler.count, 2);
}

// Filters one after another, also after one that stopped at a field a node
// lacks, answer by their own where text alone.
TEST(XMLStatement, FiltersOneAfterAnother)
{
	xmltest::tempdir dir;
	cxmltree t("<r><p><id>1</id><n>a</n><k>x</k></p><p><id>2</id><n>b</n><k>y</k></p><p><id>3</id><n>a</n></p></r>",
		datapool(), cstring(dir.path()), "unit", cxml::kParserDefault);
	t.fQuiet = true;
	struct filter_case {
		const char* stmt;
		std::vector<std::string> rows;
	};
	const std::vector<filter_case> cases = {
		{"xmlget id node r.p where n = 'a'", {"1", "3"}},
		{"xmlget id node r.p where id = 2", {"2"}},
		{"xmlget id node r.p where id > 1 and n = 'a'", {"3"}},
		{"xmlget id node r.p where n = 'b' or id = 1", {"1", "2"}},
		{"xmlget id node r.p where n = 'c'", {}},
	};
	for (int round = 0; round < 2; ++round) {
		for (const filter_case& c : cases) {
			SCOPED_TRACE(c.stmt);
			EXPECT_EQ(xst::rows(t, c.stmt, 1), c.rows);
			// A filter stopped early by a node without the field.
			xst::rows(t, "xmlget id node r.p where k = 'q' and id = 1", 1);
		}
	}
}
