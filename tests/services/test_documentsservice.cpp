// The documents service against the loopback fake server: the commands of
// the publication data provider with their argument texts, the rows read into
// records, the codes of pools that cannot answer; and the records, lists and
// value selectors on their own.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "../common/main_log.h"
#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../server/soap_fake_documents.h"
#include "server/csoap.h"
#include "services/connection.h"
#include "products/productsservice.h"
#include "services/documentsservice.h"

namespace {

using json = nlohmann::json;
using DS = IDocumentsServiceUtils;

// Goes into the expected text of every command through plugin(), so the service's spelling of the
// class has to match it letter for letter.
const std::string kClass = "com.dozudidav.vomra.bridge.dataprovider.PublicationDataProvider";

// Builds the argument text a command should have sent. The args part is the finished bracket list
// and follows the closing parenthesis directly, so plugin("getRootPublications", "[]") ends in
// methodName='getRootPublications')[].
std::string plugin(const std::string& method, const std::string& args)
{
	return "plugin(globalName='" + kClass + "',methodName='" + method + "')" + args;
}

// A connection to the fake as the run's publishing-server pool.
struct pool_scope {
	// Declared before con, so it is destroyed after it: the connection goes while its server
	// object still exists.
	soaptest::python_fake fake;
	csoap con{order(), no_unicode};
	// Stays false when the fake does not start or the login fails. Tests assert it before they
	// call the service.
	bool ok = false;

	// Both texts are pasted into the JSON unescaped: rules has to be a complete JSON array, and
	// handshake may hold no quotes or backslashes.
	pool_scope(const std::string& handshake, const std::string& rules)
	{
		ok = fake.start("{\"generation\": 1, \"handshake\": \"" + handshake + "\", \"rules\": " + rules + "}") &&
			con.login(cstring(fake.url()), "u", "p", "de", "cl", false);
		// Installed even when ok is false, so the check of ok has to come before any service call.
		connection::fSoap = &con;
	}
	// The service reaches the pool through this static pointer. The destructor body runs before
	// con is destroyed, so the pointer does not outlive its target.
	~pool_scope() { connection::fSoap = nullptr; }
	// A copy's destructor would clear the shared pointer while the first scope is still in use.
	pool_scope(const pool_scope&) = delete;
	pool_scope& operator=(const pool_scope&) = delete;
	// The argument texts of the getList and call requests, in order.
	std::vector<std::string> args() const
	{
		std::vector<std::string> a;
		// A request without an "arg" field adds an empty text instead of being skipped, so the
		// size of the result equals the number of requests.
		for (const json& j : soaptest::document_requests(fake))
			a.push_back(j["fields"].value("arg", ""));
		return a;
	}
	std::vector<std::string> names() const
	{
		std::vector<std::string> a;
		// Joins operation and method with a blank, as in "getList workflowstates".
		for (const json& j : soaptest::document_requests(fake))
			a.push_back(std::string(j["op"]) + " " + j["fields"].value("method", ""));
		return a;
	}
};

// One scenario: the name labels failures, the rules program the fake, and run makes the calls and
// checks them on a pool of its own.
struct ds_row {
	const char* name;
	std::string rules;
	// An ASSERT inside leaves just this function, so the rows after a failed one still run.
	std::function<void(pool_scope&)> run;
};

const ds_row kServiceRows[] = {
	{"workflow states of an empty id send no argument", "[]",
		[](pool_scope& p) {
			// Starts at -1, so the 0 expected below has to be written by the call.
			ErrorCode err = -1;
			clist* l = DS::get_document_workflow_states("", &err);
			ASSERT_NE(l, nullptr);
			EXPECT_EQ(err, 0);
			EXPECT_EQ(l->length(), 0);
			DS::release_workflowstatuslist(l, true);
			EXPECT_EQ(p.args(), std::vector<std::string>{plugin("getDocumentWorkflowStates", "[]")});
			EXPECT_EQ(p.names(), std::vector<std::string>{"getList workflowstates"});
		}},
	{"the workflow status of an empty id: the first of three rows",
		R"([{"op": "getList", "list": [["s1", "First", "t1", "a1"], ["s2", "Second", "t2"], ["s3"]]}])",
		[](pool_scope& p) {
			// The rows have four, three and one columns; the record comes from the first.
			DS::WorkflowStatus* w = DS::get_document_workflow_status("");
			ASSERT_NE(w, nullptr);
			EXPECT_EQ(w->id, "s1");
			EXPECT_EQ(w->label, "First");
			EXPECT_EQ(w->type, "t1");
			// The row's fourth column "a1" does not reach this field: id, label and type are what
			// this command fills.
			EXPECT_EQ(w->actionId, "");
			DS::release_workflowstatus(w);
			// Unlike the list of states above, which drops an empty id and sends "[]", this
			// command sends it as an empty literal.
			EXPECT_EQ(p.args(), std::vector<std::string>{plugin("getDocumentWorkflowStatus", "['']")});
		}},
	{"no workflow status row: null", "[]",
		[](pool_scope&) { EXPECT_EQ(DS::get_document_workflow_status("D1"), nullptr); }},
	{"drop-down values: the id quoted; the levels bare",
		R"([{"op": "getList", "match": {"method": "parameterlist"}, "list": [["4", "p", "Paper", "2", "a", "b", "c", "3"]]}])",
		[](pool_scope& p) {
			// The eight columns are id, stringid, label, type, three values and the field count.
			// Type "2" becomes parameterTypeCombo.
			clist* l = DS::get_parameter_dropdown_values(12);
			ASSERT_NE(l, nullptr);
			ASSERT_EQ(l->length(), 1);
			// The service hands out the base list, so the caller has to cast to the list type that
			// belongs to the call.
			DS::Parameter* par = static_cast<DS::Parameters*>(l)->get_object(0);
			EXPECT_EQ(par->id, 4);
			EXPECT_EQ(par->type, DS::parameterTypeCombo);
			EXPECT_EQ(par->label, "Paper");
			EXPECT_EQ(par->value3, "c");
			EXPECT_EQ(par->fieldCount, 3);
			DS::release_parameterlist(l, true);
			// The rule above matches the method parameterlist only, so this command gets no rows
			// and still answers with a list, not null. Of the id, just the string part is sent.
			clist* d = DS::collect_documents(idtype(1, 0, 0, "P'9"), 2);
			ASSERT_NE(d, nullptr);
			DS::release_publicationlist(d, true);
			// The number 12 travels as a quoted literal, the level 2 does not, and the quote
			// within P'9 is doubled.
			EXPECT_EQ(p.args(), (std::vector<std::string>{plugin("getParameterDropdownValues", "['12']"),
									plugin("collectDocuments", "['P''9',2]")}));
		}},
	{"publications: the 17 columns",
		R"([{"op": "getList", "list": [["1", "2", "3", "S1", "in", "Spring", "ty", "st", "i1", "i2", "do", "/p", "u", "1", "0", "7", "9"]]}])",
		[](pool_scope& p) {
			clist* l = DS::get_publication_tree();
			ASSERT_NE(l, nullptr);
			ASSERT_EQ(l->length(), 1);
			DS::Publication* pub = static_cast<DS::Publications*>(l)->get_object(0);
			EXPECT_TRUE(pub->id == idtype(1, 2, 3, "S1"));
			EXPECT_EQ(pub->name, "Spring");
			EXPECT_EQ(pub->url, "u");
			EXPECT_TRUE(pub->canOverrideURL);
			EXPECT_FALSE(pub->canOverrideLocal);
			// No column carries this flag. It follows from the statement id, 7 here; the Records
			// test shows it fall to 0 together with that id.
			EXPECT_TRUE(pub->hasChildren);
			EXPECT_EQ(pub->statementId, 7);
			EXPECT_EQ(pub->iconId, 9);
			DS::release_publicationlist(l, true);
			EXPECT_EQ(p.args(), std::vector<std::string>{plugin("getRootPublications", "[]")});
		}},
	{"product planning and selection: the model tokens ahead, a product a row, doubles kept",
		R"([{"op": "getList", "list": [["4", "5", "6", "30", "8", "A-1", "Apple", "1", "12", "77", "M", "Grid", "E2", "3", "2", "9", "S4"], ["4", "5", "6", "30", "8", "A-1", "Apple", "1", "12", "77", "M", "Grid", "E2", "3", "2", "9", "S4"]]}])",
		[](pool_scope& p) {
			using PS = IProductsServiceUtils;
			// Both rows are identical and the length is still 2, so the reader does not filter by
			// id.
			clist* l = DS::get_document_product_planning("D1", "e", "s'x", 1);
			ASSERT_NE(l, nullptr);
			ASSERT_EQ(l->length(), 2);
			// Points into the list and is not to be used after release_productlist.
			void* pr = l->get_object(0);
			// Starts from -1, which no column holds, so a selector that leaves the number alone
			// cannot pass for a right answer.
			const auto number = [pr](PS::value_selector sel) {
				int32 n = -1;
				cstring t;
				PS::get_productvalue(pr, sel, n, t, nullptr, nullptr);
				return n;
			};
			const auto text = [pr](PS::value_selector sel) {
				int32 n = -1;
				cstring t;
				PS::get_productvalue(pr, sel, n, t, nullptr, nullptr);
				return std::string(t);
			};
			// The numeric columns all differ (4, 5, 6, 30, 8, 1, 12, 77, 3, 2, 9), so a reader
			// that is off by one column fails here.
			EXPECT_EQ(number(PS::id), 4);
			EXPECT_EQ(number(PS::id2), 5);
			EXPECT_EQ(number(PS::id3), 6);
			// Read from the last column, the seventeenth, although it belongs to the id in the
			// first three.
			EXPECT_EQ(text(PS::stringid), "S4");
			EXPECT_EQ(number(PS::classid), 30);
			EXPECT_EQ(text(PS::row1), "A-1");
			EXPECT_EQ(text(PS::row2), "Apple");
			EXPECT_EQ(number(PS::toDelete), 1);
			EXPECT_EQ(number(PS::substatement), 12);
			EXPECT_EQ(number(PS::docid), 77);
			EXPECT_EQ(text(PS::masterpage), "M");
			EXPECT_EQ(text(PS::grid), "Grid");
			EXPECT_EQ(text(PS::element), "E2");
			EXPECT_EQ(number(PS::gridid), 3);
			EXPECT_EQ(number(PS::elementid), 2);
			EXPECT_EQ(number(PS::pageitemid), 9);
			PS::release_productlist(l, true);
			clist* sel = DS::get_document_product_selection("D2");
			ASSERT_NE(sel, nullptr);
			EXPECT_EQ(sel->length(), 2);
			PS::release_productlist(sel, true);
			// The two model tokens are sent bare for the server to fill in, while the texts behind
			// them are quoted, with s'x becoming 's''x'.
			EXPECT_EQ(p.args(),
				(std::vector<std::string>{plugin("getDocumentProductPlanning", "[<Model.Id>,<Entity.Context>,'D1','e','s''x',1]"),
					plugin("getDocumentProductSelection", "[<Model.Id>,<Entity.Context>,'D2']")}));
			EXPECT_EQ(p.names(), (std::vector<std::string>{"getList productlist", "getList productlist"}));
		}},
	{"a property without rows keeps out; the planning sends nothing", "[]",
		[](pool_scope& p) {
			// A missing property returns 0 like a found one. The return code does not tell them
			// apart; only the untouched text does.
			cstring out("kept");
			EXPECT_EQ(DS::get_property("D1", "k", out), 0);
			EXPECT_EQ(out, "kept");
			// Returns null without a request, which is why the next check finds the property
			// command alone.
			EXPECT_EQ(DS::get_document_planning("D1", "e", "s"), nullptr);
			EXPECT_EQ(p.args(), std::vector<std::string>{plugin("getDocumentProperty", "['D1','k']")});
		}},
	{"a property: the last row wins; parameters appended",
		R"([{"op": "call", "match": {"method": "stringlist"}, "times": 1, "result": ["v1", "v2"]},
		    {"op": "getList", "list": [["a", "1"], ["b", "2"]]}])",
		[](pool_scope&) {
			// The call answers with two values, "v1" and "v2", and the later one ends up in the
			// text.
			cstring out;
			EXPECT_EQ(DS::get_property("D1", "k", out), 0);
			EXPECT_EQ(out, "v2");
			StringList l;
			l.insert(new cstring("x"));
			EXPECT_EQ(DS::get_parameters("D1", l), 0);
			// One entry was there before, and two rows of two columns add four: x, a, 1, b, 2.
			// Index 1 is therefore "a" and index 4 is "2".
			ASSERT_EQ(l.length(), 5);
			EXPECT_EQ(*l.get_object(1), "a");
			EXPECT_EQ(*l.get_object(4), "2");
			l.clear(true);
		}},
	{"a failing command: 401 and null", R"([{"op": "call", "resultCode": 5}, {"op": "getList", "resultCode": 5}])",
		[](pool_scope&) {
			// The fake's result code 5 does not come through; the service reports its own code for
			// a failed command.
			EXPECT_EQ(DS::set_property("D1", "k", "v"), DS::kCommandErr);
			// Starts at 0, so the error code has to be written by the failing call.
			ErrorCode err = 0;
			EXPECT_EQ(DS::get_publication_types(&err), nullptr);
			EXPECT_EQ(err, DS::kCommandErr);
			EXPECT_EQ(DS::get_document_product_planning("D1", "e", "s", 0), nullptr);
		}},
};

TEST(DocumentsService, AgainstTheFakeServer)
{
	// The product lists are the products layer's, handed down at start-up.
	const testutil::services_scope services;
	MainLog log;
	for (const ds_row& r : kServiceRows) {
		// Names the row in each failure message, including those raised inside run.
		SCOPED_TRACE(r.name);
		// Made anew for each row, so recorded requests and rules of one row cannot leak into the
		// next.
		pool_scope p("appserv=ruk4", r.rules);
		// An ASSERT in the test body ends the whole test, unlike one inside run.
		ASSERT_TRUE(p.ok) << p.fake.failure;
		r.run(p);
	}
}

TEST(DocumentsService, NoSuitablePoolSendsNothing)
{
	MainLog log;
	{
		// No pool at all.
		cstring out("x");
		// No pool_scope is alive at this point, and each earlier one set the pool pointer back to
		// null when it ended.
		EXPECT_EQ(DS::get_rootpublication_id("D1", out), DS::kNoPoolErr);
		EXPECT_EQ(DS::get_publication_tree(), nullptr);
		EXPECT_EQ(DS::get_document_product_selection("D1"), nullptr);
	}
	// The login succeeds with both handshakes, so a connected pool exists. The service still
	// refuses it, because neither text names an appserv.
	for (const char* handshake : {"", "charset=win"}) {
		SCOPED_TRACE(handshake);
		pool_scope p(handshake, "[]");
		ASSERT_TRUE(p.ok) << p.fake.failure;
		ErrorCode err = 0;
		EXPECT_EQ(DS::set_property("D1", "k", "v"), DS::kNoPoolErr);
		EXPECT_EQ(DS::search_documents("", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", true,
					  true, &err),
			nullptr);
		EXPECT_EQ(err, DS::kNoPoolErr);
		// The refusal comes before any list or call request. The login is not among the requests
		// recorded here.
		EXPECT_TRUE(p.args().empty());
	}
}

}  // namespace

// Rows with too few or non-numeric columns, many rows, and long ids full of
// quotes and backslashes: each id stays one literal of the command.
TEST(DocumentsService, BadInput)
{
	MainLog log;
	std::string many = "[";
	// Row 7 reads ["7", "x", "3", "S"]: four columns instead of seventeen, the second not a
	// number.
	for (int i = 0; i < 10000; ++i)
		many += std::string(i ? "," : "") + "[\"" + std::to_string(i) + "\", \"x\", \"3\", \"S\"]";
	many += "]";
	// Each rule matches one method, so the three list calls below get different rows from the same
	// fake.
	pool_scope p("appserv=ruk4", R"([{"op": "getList", "match": {"method": "publicationtypes"}, "list": [["only"], []]},
		{"op": "getList", "match": {"method": "parameterlist"}, "list": [["4x", "s", "l", "zz", "a", "b", "c", "-"]]},
		{"op": "getList", "match": {"method": "publicationlist"}, "list": )" + many + "}]");
	ASSERT_TRUE(p.ok) << p.fake.failure;

	clist* types = DS::get_publication_types();
	ASSERT_NE(types, nullptr);
	// A row with one column and a row with none both become records; missing columns stay empty.
	ASSERT_EQ(types->length(), 2);
	EXPECT_EQ(static_cast<DS::PublicationTypes*>(types)->get_object(0)->id, "only");
	EXPECT_EQ(static_cast<DS::PublicationTypes*>(types)->get_object(0)->label, "");
	DS::release_publicationtypelist(types, true);

	clist* params = DS::get_all_parameters();
	ASSERT_NE(params, nullptr);
	ASSERT_EQ(params->length(), 1);
	// The row's id "4x", type "zz" and count "-" are not clean numbers, yet the record is kept and
	// its text columns are read.
	EXPECT_EQ(static_cast<DS::Parameters*>(params)->get_object(0)->stringid, "s");
	DS::release_parameterlist(params, true);

	clist* pubs = DS::get_master_documents();
	ASSERT_NE(pubs, nullptr);
	ASSERT_EQ(pubs->length(), 10000);
	EXPECT_EQ(static_cast<DS::Publications*>(pubs)->get_object(9999)->id.l1, 9999);
	// The column before it is "x", which does not disturb the reading of the third number.
	EXPECT_EQ(static_cast<DS::Publications*>(pubs)->get_object(9999)->id.l3, 3);
	DS::release_publicationlist(pubs, true);

	std::string id, quoted;
	// Four characters repeated 1024 times make an id of 4096; its 1024 quotes bring the quoted
	// form to 5120.
	for (int i = 0; i < 1024; ++i)
		id += "a'\\]";
	// Quotes are doubled and backslashes stay single, which is the quoting expected of the
	// service.
	for (char c : id)
		quoted += c == '\'' ? std::string("''") : std::string(1, c);
	cstring out;
	EXPECT_EQ(DS::get_rootpublication_id(cstring(id.c_str()), out), 0);
	EXPECT_EQ(DS::set_property(cstring(id.c_str()), "k'", "v\\'"), 0);
	const std::vector<std::string> a = p.args();
	// Three list calls come first, so the root id command is entry 3 and the property command
	// entry 4.
	ASSERT_EQ(a.size(), 5u);
	EXPECT_EQ(a[3], plugin("getRootPublicationId", "['" + quoted + "']"));
	// The value v\' arrives as v\'' with the closing quote behind it: the backslash does not
	// escape anything.
	EXPECT_EQ(a[4], plugin("setDocumentProperty", "['" + quoted + "','k''','v\\''']"));
}

// The records, lists and value selectors.
TEST(DocumentsService, Records)
{
	// The arguments follow the order of the seventeen columns, with the id's three numbers and
	// string part first.
	DS::Publication p(1, 2, 3, "S", "in", "Name", "ty", "st", "i1", "i2", "do", "/p", "u", true, false, 7, 9);
	int32 l = -5;
	cstring s;
	DS::get_publication_value(&p, DS::hasChildren, l, s, nullptr, nullptr);
	EXPECT_EQ(l, 1);
	// Clearing the statement id turns hasChildren from 1 to 0, since the flag is derived from it.
	DS::set_publication_value(&p, DS::statementId, 0, "", nullptr, nullptr);
	DS::get_publication_value(&p, DS::hasChildren, l, s, nullptr, nullptr);
	EXPECT_EQ(l, 0);
	// Writing the derived flag has no effect; the next read still gives 0.
	DS::set_publication_value(&p, DS::hasChildren, 1, "", nullptr, nullptr);
	DS::get_publication_value(&p, DS::hasChildren, l, s, nullptr, nullptr);
	EXPECT_EQ(l, 0);
	DS::get_publication_value(&p, DS::label, l, s, nullptr, nullptr);
	EXPECT_EQ(s, "Name");
	// Answers with the string part of the id, not with its numbers.
	DS::get_publication_value(&p, DS::documentId, l, s, nullptr, nullptr);
	EXPECT_EQ(s, "S");
	// The selector label reads the name but does not write it; a change has to go through the
	// selector name.
	DS::set_publication_value(&p, DS::label, 0, "Other", nullptr, nullptr);
	EXPECT_EQ(p.name, "Name");
	DS::set_publication_value(&p, DS::name, 0, "Other", nullptr, nullptr);
	EXPECT_EQ(p.name, "Other");

	// The unused numbers change and answer nothing.
	DS::Parameter par(DS::parameterTypeCheckbox, 4, "sid", "lab", "a", "b", "c", 2);
	DS::WorkflowStatus w("i", "l", "t", "a");
	DS::PublicationType t("ti", "tl");
	DS::Planning plan;
	for (int sel : {4, 46, 47, 50}) {
		SCOPED_TRACE(sel);
		const auto v = static_cast<DS::value_selector>(sel);
		// The presets are values the calls would not produce by chance, so any write shows up in
		// the checks below.
		int32 li = -5;
		double d = -5;
		cstring out("x");
		StringList list;
		DS::get_publication_value(&p, v, li, out, nullptr, nullptr);
		DS::set_publication_value(&p, v, 1, "y", nullptr, nullptr);
		DS::get_parameter_value(&par, v, li, out);
		DS::get_workflowstatus_value(&w, v, out);
		DS::get_publicationtype_value(&t, v, out);
		DS::get_planning_value(&plan, v, li, d, out, &list);
		EXPECT_EQ(li, -5);
		EXPECT_EQ(d, -5);
		EXPECT_EQ(out, "x");
		EXPECT_EQ(list.length(), 0);
	}
	EXPECT_EQ(p.name, "Other");

	// Plannings: the lists are copied.
	DS::Planning src;
	src.textRefs.insert(new cstring("t1"));
	src.textRefs.insert(new cstring("t2"));
	src.tableDataRefs.insert(new cstring("d1"));
	// This entry has to be gone after the assignment: the length of 2 shows that the lists are
	// replaced, not extended.
	plan.textRefs.insert(new cstring("old"));
	plan = src;
	ASSERT_EQ(plan.textRefs.length(), 2);
	EXPECT_EQ(*plan.textRefs.get_object(1), "t2");
	EXPECT_EQ(*plan.tableDataRefs.get_object(0), "d1");
	StringList copies;
	double d = 0;
	DS::get_planning_value(&plan, DS::textRefs, l, d, s, &copies);
	ASSERT_EQ(copies.length(), 2);
	// The caller gets new strings, so clearing the copies leaves the planning's own entries alone.
	EXPECT_NE(copies.get_object(0), plan.textRefs.get_object(0));
	EXPECT_EQ(*copies.get_object(0), "t1");
	copies.clear(true);

	// Parameters copy every field.
	DS::Parameter copy;
	copy = par;
	EXPECT_EQ(copy.type, DS::parameterTypeCheckbox);
	EXPECT_EQ(copy.id, 4);
	EXPECT_EQ(copy.stringid, "sid");
	EXPECT_EQ(copy.label, "lab");
	// Joined in order, so a swapped or lost value shows as well.
	EXPECT_EQ(copy.value1 + copy.value2 + copy.value3, "abc");
	EXPECT_EQ(copy.fieldCount, 2);

	// Doubles: the empty id is always let in, a known id refused.
	clist* list = DS::create_publicationlist();
	EXPECT_TRUE(DS::insertinto_publicationlist(list, new DS::Publication, -1, false));
	EXPECT_TRUE(DS::insertinto_publicationlist(list, new DS::Publication, -1, false));
	// Position 0 puts the record in front of the two empty ones, as the check of the first entry
	// confirms.
	EXPECT_TRUE(DS::insertinto_publicationlist(list, new DS::Publication(p), 0, false));
	DS::Publication twin(p);
	// The twin lives on the stack, so it may only be offered because the list refuses it and keeps
	// no pointer to it.
	EXPECT_FALSE(DS::insertinto_publicationlist(list, &twin, -1, false));
	// A null record is refused even when doubles are allowed.
	EXPECT_FALSE(DS::insertinto_publicationlist(list, nullptr, -1, true));
	EXPECT_EQ(list->length(), 3);
	EXPECT_TRUE(static_cast<DS::Publications*>(list)->get_object(0)->id == p.id);
	// Index 2 is the last of three entries; 3 lies behind the end and answers false, as does a
	// null list.
	EXPECT_TRUE(DS::seek_publicationlist(list, 2));
	EXPECT_FALSE(DS::seek_publicationlist(list, 3));
	EXPECT_FALSE(DS::seek_publicationlist(nullptr, 0));
	DS::release_publicationlist(list, true);
}

// The interactive check-outs: one warning per operation and run.
TEST(DocumentsService, NotOffered)
{
	testutil::Quiet quiet;
	// The warnings already given are remembered between calls. Resetting here and at the end keeps
	// this test independent of the others.
	DS::reset_warnings();
	EXPECT_EQ(DS::checkout_document_by_id("D1", 0, 0, 0), DS::kNotOfferedErr);
	// A repeated call gives the same code, whether or not its warning was already shown.
	EXPECT_EQ(DS::checkout_document_by_id("D1", 0, 0, 0), DS::kNotOfferedErr);
	EXPECT_EQ(DS::checkin_document_by_id("D1", 0, 0, 0), DS::kNotOfferedErr);
	EXPECT_EQ(DS::revert_document_by_id("D1", 0, 0, 0), DS::kNotOfferedErr);
	EXPECT_EQ(DS::checkout_document(1), DS::kNotOfferedErr);
	DS::reset_warnings();
}
