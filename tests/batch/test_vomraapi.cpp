// The batch call files: the method table, the argument conversions, the
// runner's report lines and error policy, the word tables of the handlers,
// the target initialiser, result files, the session reset of the
// dispatcher (with the loopback publishing server), the API log switch and
// the JavaScript trace.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "../common/child_process.h"
#include "../common/main_log.h"
#include "../common/services.h"
#include "../common/settings_scope.h"
#include "../common/temp_dir.h"
#include "../server/soap_fake_server.h"
#include "base/typedlists.h"
#include "batch/apilog.h"
#include "batch/apimethods.h"
#include "batch/cmdcontext.h"
#include "batch/dataprovider.h"
#include "batch/eventid.h"
#include "batch/handlerframe.h"
#include "batch/setitems.h"
#include "batch/itemsreport.h"
#include "batch/vomraapi.h"
#include "document/iapplication.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "facades/layoutfacades.h"
#include "sdk/calert.h"
#include "server/csoap.h"
#include "services/docregistry.h"
#include "services/connection.h"
#include "settings/args.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

// Alerts are shown and logged into a fresh main log, for the lifetime of
// the object.
struct LoggedAlerts {
	// Both switches are read here, before the constructor body changes them, so the destructor can
	// put the former values back.
	bool16 show = CAlert::GetShowAlerts();
	bool16 log = CAlert::GetLogAlerts();
	MainLog mainLog;
	LoggedAlerts()
	{
		CAlert::SetShowAlerts(true);
		CAlert::SetLogAlerts(true);
	}
	~LoggedAlerts()
	{
		CAlert::SetShowAlerts(show);
		CAlert::SetLogAlerts(log);
	}
	LoggedAlerts(const LoggedAlerts&) = delete;
	LoggedAlerts& operator=(const LoggedAlerts&) = delete;
	// Hands out what was logged since the last take, so a loop over cases sees the lines of one
	// case at a time.
	std::string take() { return mainLog.take(); }
};

// A parsed call file; top is its top-level element.
struct Calls {
	// Owns the nodes. top and the results of first_call point into it, so a Calls object must
	// outlive the requests built on its nodes.
	cxml tree{nullptr, true};
	XMLNode* top = nullptr;
	explicit Calls(const std::string& text)
	{
		tree.parse_text(cstring(text.c_str()), "calls.xml", cxml::kParserDefault);
		// A text that gave no root leaves the list null and top stays null, which the callers can
		// pass on.
		clist_iterator<XMLNode> it(tree.root ? tree.root->fChildren : nullptr);
		for (XMLNode* n = it.first(); n && !top; n = it.next())
			if (vomraapi::counts(n))
				top = n;
	}
	// Finds the first counting child of top, so text in front of a call is passed over. The result
	// is null when there is no call.
	XMLNode* first_call()
	{
		clist_iterator<XMLNode> it(top ? top->fChildren : nullptr);
		for (XMLNode* n = it.first(); n; n = it.next())
			if (vomraapi::counts(n))
				return n;
		return nullptr;
	}
};

// The run settings for one test (made when the process has none).
struct Settings : settings_scope {
	Settings() : settings_scope("/opt/vomra-batch-tests") {}
};

// The API log switch is decided once per process; each test that needs it
// decides it again and leaves it undecided.
struct ApiLogScope {
	ApiLogScope() { reset(); }
	~ApiLogScope() { reset(); }
	ApiLogScope(const ApiLogScope&) = delete;
	ApiLogScope& operator=(const ApiLogScope&) = delete;
	// With gLogInitialized false, the next logEnabled reads gArgs->apilog again; the other two
	// drop what the earlier decision left.
	static void reset()
	{
		server::gLogInitialized = false;
		server::gDoLog = false;
		server::gApiLog = cstring();
	}
};

// Recording mode with a trace folder, for the lifetime of the object.
struct Recording {
	// The trace folder is a member, so it is still there when the destructor body runs and goes
	// away after the recording state is reset.
	testutil::temp_dir dir;
	Recording()
	{
		server::runmode = server::kRecordingMode;
		server::jsx_basepath = cstring(dir.path().c_str());
		server::jsx_documents.clear();
	}
	~Recording()
	{
		server::runmode = server::kUndefinedMode;
		server::jsx_basepath = cstring();
		server::jsx_documents.clear();
		// A test that stops in the middle of a statement must not hand its open argument list to
		// the next one.
		server::jsx_arglist_started = false;
	}
	Recording(const Recording&) = delete;
	Recording& operator=(const Recording&) = delete;
	// Reads the whole trace file at each call, so the statements add up over a test. A file that
	// was not written reads as an empty string.
	std::string synopsis() const
	{
		std::ifstream in(dir.path() + "/synopsis.jsx", std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}
};

// Counts hits that do not overlap, since the search goes on behind each hit: "aa" is found twice
// in "aaaa". The sought text must not be empty, or the position would not advance.
size_t count_of(const std::string& text, const std::string& what)
{
	size_t n = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
		++n;
	return n;
}

}  // namespace

// The dispatcher reads the runner's table: each row but "ping" names its
// handler, and only "use", "eval" and "exec" turn a handler's -1 into a code.
TEST(MethodTable, RowsNameHandlerAndResultRule)
{
	struct Case {
		const char* name;
		vomra_handler handler;
		// The code that takes the place of a handler's -1; a row with -1 here leaves the result as
		// it is.
		long failedResult;
	};
	// "use" and "documentSave" share the handler Unsupported but differ in the failed result, so
	// the rule belongs to the row and not to the handler.
	const Case cases[] = {
		{"about", &DataPanelScriptProvider::About, -1},
		{"use", &DataPanelScriptProvider::Unsupported, 0x83821},
		{"documentSave", &DataPanelScriptProvider::Unsupported, -1},
		{"eval", &DataPanelScriptProvider::Eval, 0x83800},
		{"exec", &DataPanelScriptProvider::Exec, 0x83800},
		{"ping", nullptr, -1},
		{"getIDML", &DataPanelScriptProvider::ExportIDML, -1},
		{"buildDynamic", &DataPanelScriptProvider::BuildWithTemplate, -1},
		{"vomraGroupReplaceGroup", &DataPanelScriptProvider::ReplaceGroup, -1},
		{"vomraGroupDeleteGroup", &DataPanelScriptProvider::DeleteVomraGroup, -1},
		{"spreadGetPages", &DataPanelScriptProvider::SpreadGetPages, -1},
		{"spreadPlaceDocument", &DataPanelScriptProvider::PlaceDocument, -1},
		{"adapt", &DataPanelScriptProvider::AdaptDocument, -1},
	};
	for (const Case& c : cases) {
		// Goes from name to id and from id to row, so the test also shows that both lookups agree.
		const long id = vomraapi::method2eventID(c.name);
		const vomra_method* row = find_method(id);
		ASSERT_NE(row, nullptr) << c.name;
		EXPECT_STREQ(row->name, c.name);
		EXPECT_TRUE(row->handler == c.handler) << c.name;
		EXPECT_EQ(row->failedResult, c.failedResult) << c.name;
	}
	// These counts run over the whole table, so a new row without handler or with a result rule
	// fails here even when the cases above do not name it.
	size_t withoutHandler = 0;
	size_t withRule = 0;
	for (const vomra_method& row : vomra_methods()) {
		withoutHandler += row.handler == nullptr;
		withRule += row.failedResult != -1;
		// Compares addresses: if two rows had the same id, the lookup could give only one of them
		// and the other would fail.
		EXPECT_EQ(find_method(row.eventID), &row) << row.name;
	}
	EXPECT_EQ(withoutHandler, 1u);
	EXPECT_EQ(withRule, 3u);
	EXPECT_EQ(find_method(0), nullptr);
	// This is the code of the document scope. Scope words and methods use the same kind of id, but
	// a scope code must not be found as a method.
	EXPECT_EQ(find_method(event_id("iQPt")), nullptr);
}

TEST(MethodTable, EightySixNamesWithTheirIds)
{
	size_t count = 0;
	const vomra_method* rows = vomraapi::methods(&count);
	ASSERT_EQ(count, 86u);
	// Sets drop duplicates, so a size equal to the row count proves that no name and no id is used
	// twice.
	std::set<std::string> names;
	std::set<long> ids;
	for (size_t i = 0; i < count; ++i) {
		names.insert(rows[i].name);
		ids.insert(rows[i].eventID);
		// An id packs four characters with the first one highest. 'i' is 0x69 and 'Q' is 0x51, so
		// the upper half of these ids is 0x6951.
		EXPECT_EQ(rows[i].eventID >> 16, 0x6951) << rows[i].name;
	}
	EXPECT_EQ(names.size(), 86u);
	EXPECT_EQ(ids.size(), 86u);
	// The lower half comes from 'a' 0x61 and 'b' 0x62.
	EXPECT_EQ(event_id("iQab"), 0x69516162);

	struct Case {
		const char* name;
		long id;
	};
	// Names must match exactly: another case or a blank at either end gives 0. The number for
	// "ping" is 0x69517069, the same as event_id("iQpi"), and appears in decimal in the runner's
	// log line.
	const Case cases[] = {
		{"about", event_id("iQab")},
		{"ping", 1766944873},
		{"documentSave", event_id("iQdW")},
		{"documentSaveAs", event_id("iQdw")},
		{"buildDynamic", event_id("iQBX")},
		{"adapt", event_id("iQDA")},
		{"getIDML", event_id("iQeI")},
		{"documentopen", 0},
		{"DocumentOpen", 0},
		{" about", 0},
		{"about ", 0},
		{"", 0},
	};
	LoggedAlerts alerts;
	for (const Case& c : cases) {
		EXPECT_EQ(vomraapi::method2eventID(c.name), c.id) << c.name;
		const std::string log = alerts.take();
		// Holds in both directions: an unknown name must log the line, and a known name must not.
		EXPECT_EQ(log.find("# Unknown Vomra API Call '" + std::string(c.name) + "'.") != std::string::npos, c.id == 0)
			<< c.name << log;
	}
	EXPECT_EQ(method_name(event_id("iQdo")), "documentOpen");
	EXPECT_EQ(method_name(0), "");
}

TEST(CallArguments, ConversionsByType)
{
	// Only the field that belongs to the type is compared; the others are fillers.
	struct Case {
		const char* text;
		ScriptData::ScriptDataType type;
		bool b;
		long i;
		double d;
		const char* s;
	};
	// Only 1 counts as a true number, so "2" is false. Integers accept hexadecimal, 0x10 giving
	// 16, and cut off decimals, -3.9 giving -3. A leading blank or letter gives 0, while strings
	// keep their blanks.
	const Case cases[] = {
		{"yes", ScriptData::s_boolean, true, 0, 0, ""},
		{"On", ScriptData::s_boolean, true, 0, 0, ""},
		{"ja", ScriptData::s_boolean, true, 0, 0, ""},
		{"TRUE", ScriptData::s_boolean, true, 0, 0, ""},
		{"1", ScriptData::s_boolean, true, 0, 0, ""},
		{"2", ScriptData::s_boolean, false, 0, 0, ""},
		{"", ScriptData::s_boolean, false, 0, 0, ""},
		{"0x10", ScriptData::s_longint, false, 16, 0, ""},
		{"-3.9", ScriptData::s_longint, false, -3, 0, ""},
		{"abc", ScriptData::s_longint, false, 0, 0, ""},
		{" 5", ScriptData::s_longint, false, 0, 0, ""},
		{"595.5", ScriptData::s_double, false, 0, 595.5, ""},
		{"x1", ScriptData::s_double, false, 0, 0, ""},
		{" a b ", ScriptData::s_string, false, 0, 0, " a b "},
	};
	for (const Case& c : cases) {
		Calls calls(std::string("<calls><call method=\"x\"><v>") + c.text + "</v></call></calls>");
		IScriptRequestData request(calls.first_call());
		ScriptData value;
		// The type set before the extraction chooses the conversion, and it must still be the same
		// afterwards.
		value.SetType(c.type);
		ASSERT_EQ(request.ExtractRequestData("v", value), 0) << c.text;
		EXPECT_EQ(value.fType, c.type) << c.text;
		if (c.type == ScriptData::s_boolean) {
			EXPECT_EQ(value.fBool != 0, c.b) << c.text;
		} else if (c.type == ScriptData::s_longint) {
			EXPECT_EQ(value.fInt32, c.i) << c.text;
		} else if (c.type == ScriptData::s_double) {
			EXPECT_DOUBLE_EQ(value.fPMReal.fRealValue, c.d) << c.text;
		} else {
			EXPECT_EQ(std::string(value.fPMString), c.s) << c.text;
		}
	}
}

TEST(CallArguments, ListsMissingElementsAndAttributes)
{
	Calls calls("<calls><call method=\"x\" path=\"/a\"><ids><i>7</i><j>0x10</j><k/><n><m>1</m></n></ids>"
				"<e></e><o><path>/deep</path></o></call></calls>");
	IScriptRequestData request(calls.first_call());
	ScriptData list;
	list.SetType(ScriptData::s_list);
	ASSERT_EQ(request.ExtractRequestData("ids", list), 0);
	// Four children give three items: n holds an element instead of text and is left out, while
	// the empty k counts as an empty string.
	ASSERT_EQ(list.GetList()->size(), 3u);
	EXPECT_EQ(std::string((*list.GetList())[0].fPMString), "7");
	// An item can be read as text or as a number, so 0x10 gives 16 here without a type having been
	// set for it.
	EXPECT_EQ((*list.GetList())[1].fInt32, 16);
	EXPECT_EQ(std::string((*list.GetList())[2].fPMString), "");
	long n = 0;
	// The array comes from new[] and belongs to the caller; its length is returned through n.
	std::unique_ptr<long[]> ints(fetchInt32List(*list.GetList(), &n));
	EXPECT_EQ(n, 3);
	EXPECT_EQ(ints[1], 16);
	StringList strings = fetchStringList(*list.GetList());
	EXPECT_EQ(strings.length(), 3);
	// The list holds pointers to strings, and clear(true) deletes them along with the entries.
	strings.clear(true);

	ScriptData missing;
	missing.SetType(ScriptData::s_string);
	// Only a missing element fails with -1; one that is present but empty succeeds, as the next
	// check shows.
	EXPECT_EQ(request.ExtractRequestData("none", missing), -1);
	// An empty element gives the empty value of its type.
	ScriptData empty;
	empty.SetType(ScriptData::s_longint);
	EXPECT_EQ(request.ExtractRequestData("e", empty), 0);
	EXPECT_EQ(empty.fInt32, 0);
	// The attribute path is no argument; the element below "o" is found.
	ScriptData path;
	path.SetType(ScriptData::s_string);
	ASSERT_EQ(request.ExtractRequestData("path", path), 0);
	EXPECT_EQ(std::string(path.fPMString), "/deep");
	// Untyped: integer when the number reads back as the text.
	Calls untyped("<calls><call><a>12</a><b>12.5</b></call></calls>");
	IScriptRequestData u(untyped.first_call());
	// No type is set, so the text decides. 12 reads back as "12" and becomes an integer; 12.5 as
	// an integer would read back as "12", so it stays a string.
	ScriptData a, b;
	u.ExtractRequestData("a", a);
	u.ExtractRequestData("b", b);
	EXPECT_EQ(a.fType, ScriptData::s_longint);
	EXPECT_EQ(b.fType, ScriptData::s_string);
}

TEST(CallRunner, ReportsAndErrorPolicy)
{
	struct Case {
		const char* calls;
		long result;
		std::vector<std::string> lines;  // in this order
		std::vector<std::string> absent;
	};
	// Only "1" counts for ignoreError and only "0" switches a call off; "true" and "false" have no
	// effect. The first failure that is not ignored ends the run with its code, so ping's 306 is
	// the result of the fourth case. The printed argument count is the number of child elements
	// less two, or 0 without children: a, b and c give 1, and a alone gives -1.
	const Case cases[] = {
		{"<calls/>", 0, {}, {"vomraapi::"}},
		{"<calls><call method=\"getGroupUIDs\" activated=\"0\"/></calls>", 0, {}, {"vomraapi::"}},
		{"<calls><call method=\"getGroupUIDs\" activated=\"false\"/></calls>", -1,
			{"vomraapi::getGroupUIDs, arguments: 0, result: -1"}, {}},
		{"<calls><call method=\"getGroupUIDs\" ignoreError=\"1\"/><call method=\"ping\"/>"
		 "<call method=\"getGroupUIDs\"/></calls>",
			306,
			{"vomraapi::getGroupUIDs, arguments: 0, result: -1", "# Error -1 on API call 'getGroupUIDs' ignored.",
				"# Unknown Vomra API Call with event ID 1766944873.", "vomraapi::ping, arguments: 0, result: 306"},
			{"on API call 'ping' ignored"}},
		{"<calls><call method=\"getGroupUIDs\" ignoreError=\"true\"/><call method=\"ping\"/></calls>", -1,
			{"vomraapi::getGroupUIDs, arguments: 0, result: -1"}, {"ignored", "ping"}},
		{"<calls><call method=\"getGroupUIDs\"><a/><b/><c/></call></calls>", -1,
			{"vomraapi::getGroupUIDs, arguments: 1, result: -1"}, {}},
		{"<calls><call method=\"getGroupUIDs\" x=\"1\"><a/></call></calls>", -1,
			{"vomraapi::getGroupUIDs, arguments: -1, result: -1"}, {}},
		{"<calls><call/></calls>", 306, {"# Unknown Vomra API Call ''.", "vomraapi::, arguments: 0, result: 306"}, {}},
		{"<calls>text<call method=\"getGroupUIDs\" ignoreError=\"1\"/>more</calls>", 0,
			{"vomraapi::getGroupUIDs, arguments: 0, result: -1"}, {"vomraapi::,"}},
	};
	for (const Case& c : cases) {
		LoggedAlerts alerts;
		Calls calls(c.calls);
		// The path can stay empty because run_calls gets the parsed element directly and reads no
		// file.
		vomraapi api(cstring(""));
		EXPECT_EQ(api.run_calls(calls.top), c.result) << c.calls;
		const std::string log = alerts.take();
		// Moves behind each line found, so the same lines in another order fail.
		size_t at = 0;
		for (const std::string& line : c.lines) {
			const size_t found = log.find(line, at);
			EXPECT_NE(found, std::string::npos) << c.calls << "\n" << line << "\n" << log;
			// Without this check, a missing line would add its length to npos, and the search for
			// the next line would start at a wrapped position.
			if (found != std::string::npos)
				at = found + line.size();
		}
		for (const std::string& a : c.absent)
			EXPECT_EQ(log.find(a), std::string::npos) << c.calls << "\n" << a << "\n" << log;
	}
}

TEST(CallRunner, FilesThatCannotRun)
{
	testutil::temp_dir dir;
	const std::string cut = dir.path() + "/cut.xml";
	// The temporary stream closes at the end of the statement, so the file is complete on disk
	// before it is read. Its end tags are missing on purpose.
	std::ofstream(cut) << "<calls><call method=\"about\">";
	const std::string empty = dir.path() + "/empty.xml";
	std::ofstream(empty) << "";
	struct Case {
		std::string path;
		std::string alert;
	};
	// The three kinds of alert tell apart a missing file, a folder and a file that cannot be
	// parsed; a file of length zero counts as the last kind.
	const Case cases[] = {
		{dir.path() + "/none.xml", "Javascript data file '" + dir.path() + "/none.xml' not found."},
		{dir.path(), "Javascript data file '" + dir.path() + "' points to a folder!"},
		{cut, "Javascript data file '" + cut + "' empty or not valid."},
		{empty, "Javascript data file '" + empty + "' empty or not valid."},
	};
	for (const Case& c : cases) {
		LoggedAlerts alerts;
		vomraapi api(cstring(c.path.c_str()));
		EXPECT_EQ(api.run(), -1) << c.path;
		const std::string log = alerts.take();
		EXPECT_NE(log.find(c.alert), std::string::npos) << log;
		// No report line at all: the run ended before its first call.
		EXPECT_EQ(log.find("vomraapi::"), std::string::npos) << log;
	}
	LoggedAlerts alerts;
	// An empty path also gives -1, but without an alert about a data file.
	vomraapi none(cstring(""));
	EXPECT_EQ(none.run(), -1);
	EXPECT_EQ(alerts.take().find("Javascript"), std::string::npos);
	// A top-level element without calls runs nothing and succeeds.
	const std::string noCalls = dir.path() + "/nocalls.xml";
	std::ofstream(noCalls) << "<calls/>";
	vomraapi quiet(cstring(noCalls.c_str()));
	EXPECT_EQ(quiet.run(), 0);
	EXPECT_EQ(alerts.take().find("vomraapi::"), std::string::npos);
}

TEST(CallRunner, FixedAnswers)
{
	LoggedAlerts alerts;
	// documentCreate and use come twice, to tell alerts that are shown once from report lines that
	// are written per call. Five of the six calls fail, and ignoreError on those keeps the run
	// going.
	Calls calls("<calls><call method=\"documentCreate\" ignoreError=\"1\"><path/><options/></call>"
				"<call method=\"documentCreate\" ignoreError=\"1\"><path/><options/></call><call method=\"use\" ignoreError=\"1\"/><call method=\"use\" ignoreError=\"1\"/>"
				"<call method=\"getDocumentCount\"/><call method=\"adapt\" ignoreError=\"1\"><width>10</width></call>"
				"</calls>");
	vomraapi api(cstring(""));
	// Zero in spite of the failures: they are all ignored, the one of the last call included.
	EXPECT_EQ(api.run_calls(calls.top), 0);
	const std::string log = alerts.take();
	// Once per process: another test may have had the alert already.
	EXPECT_LE(count_of(log, "# Vomra API Call 'documentCreate' not implemented for now."), 1u) << log;
	EXPECT_EQ(count_of(log, "vomraapi::documentCreate, arguments: 0, result: -1199"), 2u) << log;
	EXPECT_EQ(count_of(log, "--javascript called with UNSUPPORTED method use."), 1u) << log;
	// The -1199 is reported as it is, although the row of use has a failed result of its own,
	// because that code replaces only a -1.
	EXPECT_EQ(count_of(log, "vomraapi::use, arguments: 0, result: -1199"), 2u) << log;
	EXPECT_NE(log.find("vomraapi::getDocumentCount, arguments: 0, result: 0"), std::string::npos) << log;
	// Only the width is given, so reading stops at the height. One child element less two gives
	// the -1 arguments in the report line.
	EXPECT_NE(log.find("adaptDocument\n    * Failed * parsing p_DocumentHeight"), std::string::npos) << log;
	EXPECT_NE(log.find("vomraapi::adapt, arguments: -1, result: 538674"), std::string::npos) << log;
}

TEST(HandlerWords, ScopesModesAndEnumNames)
{
	struct Scope {
		const char* word;
		long code;
		const char* display;
		const char* log;
		const char* trace;
	};
	// The words are case-sensitive: "spread" gives code 0, which has no display name and falls
	// back to the default texts. ELEMENT has a name for the log, but its trace name is
	// Scope.UNKNOWN.
	const Scope scopes[] = {
		{"DOCUMENT", event_id("iQPt"), "Document", "Scope::Document", "Scope.DOCUMENT"},
		{"SPREAD", event_id("iQPD"), "Spread", "Scope::Spread", "Scope.SPREAD"},
		{"PAGE", event_id("iQPJ"), "Page", "Scope::Page", "Scope.PAGE"},
		{"VOMRAGROUP", event_id("iQPp"), "VomraGroup", "Scope::VomraGroup", "Scope.VOMRAGROUP"},
		{"ELEMENT", event_id("iQPd"), "Element", "Scope::Element", "Scope.UNKNOWN"},
		{"spread", 0, "", "UNKOWN", "XXX"},
		{"", 0, "", "UNKOWN", "XXX"},
	};
	for (const Scope& s : scopes) {
		EXPECT_EQ(ScopeNameToInt(s.word), s.code) << s.word;
		EXPECT_EQ(std::string(ScopeDisplayName(s.code)), s.display) << s.word;
		EXPECT_STREQ(enum_log_name(s.code), s.log) << s.word;
		EXPECT_STREQ(enum_trace_name(s.code), s.trace) << s.word;
	}
	struct Mode {
		const char* word;
		long code;
		const char* log;
		const char* trace;
	};
	// SPREAD is accepted as a mode word and has a code, yet both name tables answer with their
	// fallback for it.
	const Mode modes[] = {
		{"FULL", event_id("iQRF"), "Reorg::FULL", "ReorganizeLevel.FULL"},
		{"NONE", event_id("iQRN"), "Reorg::None", "ReorganizeLevel.NONE"},
		{"PAGE", event_id("iQRC"), "Reorg::Page", "ReorganizeLevel.PAGE"},
		{"SUBSEQUENT", event_id("iQRS"), "Reorg::Subsequent", "ReorganizeLevel.SUBSEQUENT"},
		{"SPREAD", event_id("iQRs"), "UNKOWN", "XXX"},
		{"full", 0, "UNKOWN", "XXX"},
	};
	for (const Mode& m : modes) {
		EXPECT_EQ(ModeNameToInt(m.word), m.code) << m.word;
		EXPECT_STREQ(enum_log_name(m.code), m.log) << m.word;
		EXPECT_STREQ(enum_trace_name(m.code), m.trace) << m.word;
	}
	// These two codes stand for the enumerations themselves, so they give the bare type name
	// without a value.
	EXPECT_STREQ(enum_log_name(event_id("iQPm")), "Scope");
	EXPECT_STREQ(enum_trace_name(event_id("iQRL")), "ReorganizeLevel");

	// Filled beforehand, so the check can tell a name left alone from one that was emptied.
	cstring name = "kept";
	Calls none("<calls><call/></calls>");
	IScriptRequestData request(none.first_call());
	EXPECT_EQ(stDataPanelScriptProvider.CmdScope(0, &request, nullptr, name), -1);
	EXPECT_EQ(std::string(name), "kept");
	Calls spread("<calls><call><scope>SPREAD</scope></call></calls>");
	IScriptRequestData s(spread.first_call());
	EXPECT_EQ(stDataPanelScriptProvider.CmdScope(0, &s, nullptr, name), 0);
	// The name that comes back is the display form, not the word of the call.
	EXPECT_EQ(std::string(name), "Spread");
}

TEST(JavaScriptTrace, StatementsInRecordingMode)
{
	Recording rec;
	// A statement is built in three steps: the start writes the name, the parameters are added in
	// order with commas between them, and the end closes it and adds a blank line.
	server::jsx_startmethod("app.vomra.getTemplate");
	server::jsx_addparam(17L);
	server::jsx_addparam(cstring(""));
	server::jsx_addparam(cstring("!/tmp/t.xml"));
	server::jsx_endmethod();
	EXPECT_EQ(rec.synopsis(), "app.vomra.getTemplate(17, \"\", \"!/tmp/t.xml\");\n\n");

	server::jsx_startmethod("app.vomra.m");
	server::jsx_addparam(true);
	server::jsx_addparam(1.5);
	// The cast selects the array overload for a null pointer. A count of 0 gives an empty array.
	server::jsx_addparam(static_cast<const long*>(nullptr), 0);
	const long values[] = {1, -2, 3};
	server::jsx_addparam(values, 3);
	StringList none;
	server::jsx_addparam(&none);
	StringList two;
	two.insert(new cstring("a"), -1);
	two.insert(new cstring("b\"c"), -1);
	// The list becomes one string literal: the elements are quoted and joined by commas, and the
	// quotes inside get a backslash. An empty list gives "".
	server::jsx_addparam(&two);
	two.clear(true);
	// jsx_documentpath already returns an expression with its own quotes, so it is added plain; a
	// string parameter would be quoted and masked again.
	server::jsx_addplainparam(server::jsx_documentpath("/x/d.vezi"));
	server::jsx_endmethod();
	// The file still starts with the getTemplate statement, so the comparison begins where the
	// second one starts.
	EXPECT_EQ(rec.synopsis().substr(rec.synopsis().find("app.vomra.m")),
		"app.vomra.m(true, 1.500000, [], [1,-2,3], \"\", \"\\\"a\\\",\\\"b\\\"c\\\"\", basepath + \"/x/d.vezi\");\n\n");

	// A document opened while recording is copied once under a numbered name.
	testutil::temp_dir docs;
	const std::string doc = docs.path() + "/two.vezi";
	std::ofstream(doc) << "<vkt:elementlist/>";
	server::jsx_opendoc(cstring(doc.c_str()));
	// Opening the same path again must find the existing entry and not make a copy numbered 0002.
	server::jsx_opendoc(cstring(doc.c_str()));
	ASSERT_EQ(server::jsx_documents.size(), 1u);
	const std::string recorded = std::string(server::jsx_documents.begin()->second);
	// The name is checked by its start and its last ten characters, "_0001.vezi"; what stands
	// between them is left open.
	EXPECT_EQ(recorded.rfind("documents/two_", 0), 0u) << recorded;
	EXPECT_EQ(recorded.substr(recorded.size() - 10), "_0001.vezi") << recorded;
	EXPECT_TRUE(std::filesystem::exists(rec.dir.path() + "/" + recorded));
	// Once a document is recorded, its original path is replaced by that of the copy, so the trace
	// refers to the recorded file. A path that is not registered, such as /x/d.vezi above, is
	// kept.
	EXPECT_EQ(std::string(server::jsx_documentpath(cstring(doc.c_str()))), "basepath + \"" + recorded + "\"");
	server::jsx_closedoc(cstring(doc.c_str()));
	EXPECT_TRUE(server::jsx_documents.empty());
}

TEST(JavaScriptTrace, SilentOutsideRecordingAndHelpers)
{
	testutil::temp_dir dir;
	// The folder is set but the run mode is not, so the silence checked below comes from the mode
	// alone.
	server::jsx_basepath = cstring(dir.path().c_str());
	server::jsx_startmethod("app.vomra.about");
	server::jsx_addparam(1L);
	server::jsx_endmethod();
	server::jsx_opendoc("/x/a.vezi");
	server::jsx_basepath = cstring();
	EXPECT_FALSE(std::filesystem::exists(dir.path() + "/synopsis.jsx"));
	EXPECT_TRUE(server::jsx_documents.empty());
	EXPECT_EQ(std::string(server::jsx_documentpath("/a/\"b\".vezi")), "basepath + \"/a/\\\"b\\\".vezi\"");

	struct Mask {
		const char* in;
		const char* out;
	};
	// Backslashes are masked as well, so a backslash followed by n in the text stays distinct from
	// a real line break, which becomes \n.
	const Mask masks[] = {
		{"a\"b", "a\\\"b"},
		{"\\n", "\\\\n"},
		{"l\nr\r", "l\\nr\\r"},
		{"plain", "plain"},
	};
	for (const Mask& m : masks)
		EXPECT_EQ(std::string(mask(m.in)), m.out) << m.in;

	std::ofstream(dir.path() + "/n_0001.xml") << "";
	std::ofstream(dir.path() + "/n_0002.xml") << "";
	// The number is counted per stem: n has 0001 and 0002 and gets 0003, while m has none and
	// starts with 0001.
	EXPECT_EQ(std::string(next_not_existing_file(dir.path().c_str(), "n", "xml")), "n_0003.xml");
	EXPECT_EQ(std::string(next_not_existing_file(dir.path().c_str(), "m", "xml")), "m_0001.xml");
}

TEST(ApiLog, SwitchBannerOnce)
{
	Settings settings;
	testutil::temp_dir dir;
	{
		ApiLogScope scope;
		gArgs->apilog = cstring();
		EXPECT_FALSE(server::logEnabled());
		// The first question already decided the switch, so a path set later has no effect until
		// the state is reset.
		gArgs->apilog = cstring((dir.path() + "/late.txt").c_str());
		EXPECT_FALSE(server::logEnabled());
		server::log("nothing");
		EXPECT_FALSE(std::filesystem::exists(dir.path() + "/late.txt"));
	}
	{
		ApiLogScope scope;
		LoggedAlerts alerts;
		const std::string path = dir.path() + "/api.txt";
		gArgs->apilog = cstring(path.c_str());
		// Asked three times to show that the banner and the alert come with the first decision
		// only.
		for (int i = 0; i < 3; ++i)
			EXPECT_TRUE(server::logEnabled());
		server::log("line");
		// The file is read right after the call, so a logged line must have reached the disk by
		// the time log returns.
		std::ifstream in(path, std::ios::binary);
		const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		std::string pairs;
		// Forty-four pairs make a ruler of 88 characters.
		for (int i = 0; i < 44; ++i)
			pairs += "/\\";
		EXPECT_EQ(count_of(text, "\n\n\n\n" + pairs + "\n\n\n\n\n"), 1u) << text;
		EXPECT_EQ(count_of(text, "\n//\n// \n"), 1u) << text;
		EXPECT_EQ(count_of(text, "//" + std::string(75, '*')), 2u) << text;
		EXPECT_EQ(text.substr(text.size() - 5), "line\n");
		EXPECT_EQ(count_of(alerts.take(), "Writing Vomra API Log to " + path), 1u);
	}
	// Clears the path, so that no later question turns the log on with a file in the removed
	// folder.
	gArgs->apilog = cstring();
}

TEST(HandlerFrame, InitContextTargets)
{
	// Three pages, one spread each.
	std::unique_ptr<cdocument> doc(
		new cdocument(cstring(), PMPoint(400, 300), PMRect_(36, 36, 36, 36), PMRect_(0, 0, 0, 0), 1, true));
	for (int i = 0; i < 3; ++i)
		doc->add_page(UIDRef(), -1, -1, cstring(), PMPoint(), PMRect_(), PMRect_(), UID(0));
	ASSERT_EQ(doc->count_spreads(), 3);
	const UIDRef docRef = GetUIDRef(doc.get());
	// Elements are addressed by UID and not by index, so the case needs the real UID of a page.
	const int32 pageUID = doc->get_page(1)->fUIDRef.GetUID().uid;
	struct Case {
		const char* what;
		long scope;
		long parent;
		bool allowNull;
		bool withDocument;
		long result;
		CmdContext::Scope ctxScope;
		bool target;
	};
	// Spread and page numbers run from 0 to count - 1: with three spreads, 2 is accepted and 3
	// refused. -1 is accepted for a spread when null is allowed and then leaves no target, while
	// page -2 is refused even so. Each kind of target has its own error code. A missing element
	// still leaves its reference in the context, whereas a missing group leaves none.
	const Case cases[] = {
		{"no scope", 0, 5, false, true, 0, CmdContext::kPage, false},
		{"document", event_id("iQPt"), 99, false, true, 0, CmdContext::kDocument, false},
		{"spread -1 allowed", event_id("iQPD"), -1, true, true, 0, CmdContext::kSpread, false},
		{"spread -1 refused", event_id("iQPD"), -1, false, true, kApiNoSpread, CmdContext::kSpread, false},
		{"last spread", event_id("iQPD"), 2, false, true, 0, CmdContext::kSpread, true},
		{"spread count", event_id("iQPD"), 3, false, true, kApiNoSpread, CmdContext::kSpread, false},
		{"spread without document", event_id("iQPD"), 0, false, false, kApiNoLists, CmdContext::kSpread, false},
		{"first page", event_id("iQPJ"), 0, false, true, 0, CmdContext::kPage, true},
		{"page count", event_id("iQPJ"), 3, false, true, kApiNoPage, CmdContext::kPage, false},
		{"negative page", event_id("iQPJ"), -2, true, true, kApiNoPage, CmdContext::kPage, false},
		{"element", event_id("iQPd"), pageUID, false, true, 0, CmdContext::kElement, true},
		{"no element: the reference stays", event_id("iQPd"), 987654, false, true, kApiNoElement, CmdContext::kElement, true},
		{"no group", event_id("iQPp"), 987654, false, true, kApiNoGroup, CmdContext::kVomraGroup, false},
		{"other code", event_id("iQPm"), 0, false, true, -1, CmdContext::kPage, false},
	};
	for (const Case& c : cases) {
		// The context starts in page scope, so the rows "no scope" and "other code" read kPage
		// because the call left the scope alone.
		CmdContext ctx(c.withDocument ? docRef : UIDRef::gNull, UIDRef::gNull, CmdContext::kPage);
		EXPECT_EQ(stDataPanelScriptProvider.InitContext(ctx, c.scope, c.parent, c.allowNull, CmdContext::kAllItems),
			c.result)
			<< c.what;
		EXPECT_EQ(ctx.scope, c.ctxScope) << c.what;
		EXPECT_EQ(static_cast<bool>(ctx.targetRef), c.target) << c.what;
		// The visibility flag is taken over even when the target is refused.
		EXPECT_EQ(ctx.visibleFlag, CmdContext::kAllItems) << c.what;
	}
	CmdContext ctx(docRef, UIDRef::gNull, CmdContext::kDocument);
	ASSERT_EQ(stDataPanelScriptProvider.InitContext(ctx, event_id("iQPD"), 1, false, CmdContext::kVisibleItems), 0);
	EXPECT_EQ(ctx.targetRef, doc->get_spread(1)->fUIDRef);
	// For a spread, targetID keeps the index that was passed, next to the reference found for it.
	EXPECT_EQ(ctx.targetID, 1);
	EXPECT_EQ(ctx.visibleFlag, CmdContext::kVisibleItems);
}

TEST(HandlerFrame, ResultFiles)
{
	testutil::temp_dir dir;
	const std::string file = dir.file("r.xml");
	// Only a path behind "!" asks for a file. The mark alone, or a path without it, counts as
	// success and writes nothing.
	EXPECT_EQ(write_result_file("!", "<a/>"), 0);
	EXPECT_EQ(write_result_file(cstring(file.c_str()), "<a/>"), 0);
	EXPECT_FALSE(std::filesystem::exists(file));
	EXPECT_EQ(write_result_file(cstring(("!" + dir.path()).c_str()), "<a/>"), -1);
	EXPECT_EQ(write_result_file(cstring(("!" + file).c_str()), "<old/>"), 0);
	// The second text is shorter than the first, so leftovers of the old content would show in the
	// comparison.
	EXPECT_EQ(write_result_file(cstring(("!" + file).c_str()), "<a/>"), 0);
	std::ifstream in(file);
	EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "<a/>");
	// A write that cannot be done keeps the old file.
	const std::string locked = dir.file("locked");
	std::filesystem::create_directory(locked);
	const std::string kept = locked + "/r.xml";
	std::ofstream(kept) << "<old/>";
	// Only the folder loses its write permission while the file keeps its own, so the failure
	// comes from the folder.
	std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
	// Permission bits do not stop a superuser, so the write runs without privileges; otherwise it
	// could succeed when the tests run as root.
	EXPECT_TRUE(testutil::as_unprivileged([&] { return write_result_file(cstring(("!" + kept).c_str()), "<a/>") == -1; }));
	// Gives the folder its rights back, so that the temporary directory can be removed with its
	// content.
	std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
	std::ifstream again(kept);
	EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), "<old/>");
}

TEST(HandlerFrame, ResultFilesInFoldersNotThereYet)
{
	testutil::temp_dir dir;
	const std::string deep = dir.file("a/b/r.xml");
	// Without makeFolders the folders are not made and nothing is written.
	EXPECT_EQ(write_result_file(cstring(("!" + deep).c_str()), "<a/>"), -1);
	EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
	// The last argument allows the missing folders a and b to be made on the way to the file.
	EXPECT_EQ(write_result_file(cstring(("!" + deep).c_str()), "<a/>", true), 0);
	std::ifstream in(deep);
	EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "<a/>");
	// A folder that cannot be made below a file: -1, the file stays.
	const std::string plain = dir.file("plain");
	std::ofstream(plain) << "x";
	EXPECT_EQ(write_result_file(cstring(("!" + plain + "/sub/r.xml").c_str()), "<a/>", true), -1);
	EXPECT_TRUE(std::filesystem::is_regular_file(plain));
	// The permission to make folders does not help when the path itself is a folder.
	EXPECT_EQ(write_result_file(cstring(("!" + dir.path()).c_str()), "<a/>", true), -1);
}

// The item list calls: the scope word first, then every argument, then the
// front document and the target; the report of a document without products
// is its root alone, in a copy file whose folders are made.
TEST(ItemCalls, ArgumentsTargetsAndAnEmptyReport)
{
	const testutil::services_scope services;
	testutil::temp_dir dir;
	const std::string copy = dir.file("a/b/items.xml");
	// The shared tail of a complete getItems call; the cases put scope and parent in front of it
	// or leave one out.
	const std::string get = "<path/><options/><tmpFile>!" + copy + "</tmpFile>";
	// The items are escaped, so they arrive as the text of the argument and not as a child
	// element.
	const std::string set = "<path/><items>&lt;items/&gt;</items><options/><resultPath/>";
	struct Case {
		long eventID;
		std::string call;
		bool front;
		long result;
	};
	const long getItems = event_id("iQgi");
	const long setItems = event_id("iQsi");
	// The rows follow the order of the checks. A bad scope word gives -1, then missing arguments
	// are reported, then a missing front document, then a missing target. The last row passes all
	// of these and fails only because the document has no product list.
	const Case cases[] = {
		{getItems, "<parent>0</parent>" + get, true, -1},
		{setItems, "<scope>page</scope><parent>0</parent>" + set, true, -1},
		{getItems, "<scope>DOCUMENT</scope>" + get, true, kApiMissingArgument},
		{getItems, "<scope>DOCUMENT</scope><parent>0</parent><path/><options/>", true, kApiMissingArgument},
		{setItems, "<scope>DOCUMENT</scope><parent>0</parent><path/><options/><resultPath/>", true,
			kApiMissingArgument},
		{setItems, "<scope>DOCUMENT</scope><parent>0</parent><path/><items>x</items><options/>", true,
			kApiMissingArgument},
		{getItems, "<scope>DOCUMENT</scope><parent>0</parent>" + get, false, kApiNoDocument},
		{setItems, "<scope>DOCUMENT</scope><parent>0</parent>" + set, false, kApiNoDocument},
		{getItems, "<scope>PAGE</scope><parent>3</parent>" + get, true, kApiNoPage},
		{getItems, "<scope>SPREAD</scope><parent>3</parent>" + get, true, kApiNoSpread},
		{setItems, "<scope>ELEMENT</scope><parent>999</parent>" + set, true, kApiNoElement},
		{setItems, "<scope>DOCUMENT</scope><parent>0</parent>" + set, true, server::kNoProductListErr},
	};
	std::unique_ptr<cdocument> doc(
		new cdocument(cstring(), PMPoint(400, 300), PMRect_(36, 36, 36, 36), PMRect_(0, 0, 0, 0), 1, true));
	doc->add_page(UIDRef(), -1, -1, cstring(), PMPoint(), PMRect_(), PMRect_(), UID(0));
	// The front document is shared by the whole process. It is saved here and put back at the end,
	// before doc is destroyed.
	cdocument* front = GetFrontDocument();
	for (const Case& c : cases) {
		SetFrontDocument(c.front ? doc.get() : nullptr);
		Calls calls("<calls><call>" + c.call + "</call></calls>");
		IScriptRequestData request(calls.first_call());
		EXPECT_EQ(handle_vomra_api_call(c.eventID, &request, nullptr), c.result) << c.call;
		// A refused call must not have made the folders of the copy file.
		EXPECT_FALSE(std::filesystem::exists(dir.file("a"))) << c.call;
	}
	SetFrontDocument(doc.get());
	Calls calls("<calls><call><scope>PAGE</scope><parent>0</parent>" + get + "</call></calls>");
	IScriptRequestData request(calls.first_call());
	EXPECT_EQ(handle_vomra_api_call(getItems, &request, nullptr), 0);
	std::ifstream in(copy);
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_EQ(text.rfind("<vkt:items ", 0), 0u) << text;
	EXPECT_EQ(text.find("<item>"), std::string::npos) << text;
	// The report is a single line, without a line break even at its end.
	EXPECT_EQ(text.find('\n'), std::string::npos) << text;
	// The trace statements, in reading order (the call ends without document).
	SetFrontDocument(nullptr);
	{
		Recording rec;
		// One call carries the arguments of both methods. Each handler picks its own by name, so
		// getItems takes the tmpFile and setItems the items and the resultPath.
		Calls both("<calls><call><scope>DOCUMENT</scope><parent>2</parent><path/><items>&lt;items/&gt;</items>"
				   "<options>o</options><tmpFile>!t</tmpFile><resultPath/></call></calls>");
		IScriptRequestData r(both.first_call());
		// The statement is complete although the call fails, because the arguments are traced
		// before the front document is looked up.
		EXPECT_EQ(handle_vomra_api_call(getItems, &r, nullptr), kApiNoDocument);
		EXPECT_EQ(handle_vomra_api_call(setItems, &r, nullptr), kApiNoDocument);
		EXPECT_EQ(rec.synopsis(),
			"app.vomra.getImtes(basepath + \"\", Scope.DOCUMENT, 2, \"o\", \"!t\");\n\n"
			"app.vomra.setItems(basepath + \"\", Scope.DOCUMENT, 2, \"<items/>\", \"o\", \"\");\n\n");
	}
	SetFrontDocument(front);
}

// The session options of a call reach the publishing server's connection;
// the dispatcher takes them back after the call, so the next call runs with
// the connection's own session.
TEST(Dispatch, SessionSettingsLastOneCall)
{
	soaptest::python_fake fake;
	ASSERT_TRUE(fake.start(R"({"generation": 2, "handshake": "charset=utf8", "sessions": ["S-7"], "rules": []})"))
		<< fake.failure;
	csoap con{order(), no_unicode};
	ASSERT_TRUE(con.login(cstring(fake.url().c_str()), "u", "p", "de", "cl", false));
	// The session from the login is the value that the connection must come back to after each
	// call.
	const cstring own = con.get_session_id();
	// The run's publishing-server connection (not owned here: put back below).
	connection::fSoap = &con;
	std::unique_ptr<cdocument> doc(
		new cdocument(cstring(), PMPoint(400, 300), PMRect_(36, 36, 36, 36), PMRect_(0, 0, 0, 0), 1, true));
	doc->add_page(UIDRef(), -1, -1, cstring(), PMPoint(), PMRect_(), PMRect_(), UID(0));
	cdocument* front = GetFrontDocument();
	SetFrontDocument(doc.get());

	// The session id is given together with transparent-session, and the test expects S1 as the
	// connection's session once both are bound.
	const char* const options = "transparent-session:true;session:S1";
	Calls calls(std::string("<calls><call method=\"runPanelAction\"><path/><scope>DOCUMENT</scope><parent>0</parent>"
							"<actionID>1</actionID><selection/><tmpFile/><options>") +
		options + "</options></call></calls>");
	IScriptRequestData request(calls.first_call());
	{
		// What the call's frame makes of its options.
		handler_frame frame(0, &request, nullptr, "test", "test", "test");
		CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
		// Binding the context passes the session on to the connection. It stays there until the
		// next dispatched call takes it back.
		EXPECT_EQ(frame.bind_context(ctx, options, cstring(), true, kApiBadOptions), 0);
		EXPECT_EQ(std::string(con.get_context_session_id()), "S1");
	}
	// The request carries the same options, so S1 would still be set after the call if the
	// dispatcher did not reset it.
	EXPECT_EQ(handle_vomra_api_call(event_id("iQPx"), &request, nullptr), 0);
	EXPECT_EQ(std::string(con.get_context_session_id()), std::string(own));
	// A failing call is reset too.
	con.set_api_session_id("S2");
	// The session is set by hand, because an unknown method reaches no handler that could bind the
	// options. The id below is that of "ping", the row without handler.
	con.set_use_transparent_session(true);
	EXPECT_EQ(handle_vomra_api_call(event_id("iQpi"), &request, nullptr), kApiUnknownMethod);
	EXPECT_EQ(std::string(con.get_context_session_id()), std::string(own));

	SetFrontDocument(front);
	// The pointer refers to a local object, so it is cleared before con goes out of scope.
	connection::fSoap = nullptr;
	con.logout(false);
}

// The handlers' statements: every argument in reading order; unsupported
// methods and stubs write none.
TEST(JavaScriptTrace, HandlerStatements)
{
	Recording rec;
	// The height is no number and is read as 0, which the trace then shows as 0.000000.
	Calls calls("<calls><call><width>595.5</width><height>x</height></call></calls>");
	IScriptRequestData request(calls.first_call());
	handle_vomra_api_call(event_id("iQdW"), &request, nullptr);
	handle_vomra_api_call(event_id("iQGU"), &request, nullptr);
	// Also holds when the trace file does not exist, since synopsis reads a missing file as empty.
	EXPECT_EQ(rec.synopsis(), "");
	// getDocumentCount takes no arguments, so the width and height of the shared request do not
	// appear in its statement.
	handle_vomra_api_call(event_id("iQDC"), &request, nullptr);
	handle_vomra_api_call(event_id("iQDA"), &request, nullptr);
	EXPECT_EQ(rec.synopsis(),
		"app.vomra.getDocumentCount();\n\napp.vomra.adaptDocument(595.500000, 0.000000);\n\n");
}

// Documents opened by calls: documentOpenCached registers its path once,
// documentClose closes the front document and forgets the entry; the
// document that was front before is front again.
TEST(DocumentCalls, OpenCachedAndClose)
{
	const testutil::services_scope services;
	testutil::temp_dir dir;
	const std::string two = dir.file("two.vezi");
	// Works on a copy, so the calls cannot change the fixture.
	std::filesystem::copy_file(std::string(VOMRA_FIXTURES) + "/vezi/batch/two.vezi", two);
	std::unique_ptr<cdocument> before(
		new cdocument(cstring(), PMPoint(400, 300), PMRect_(36, 36, 36, 36), PMRect_(0, 0, 0, 0), 1, true));
	cdocument* front = GetFrontDocument();
	SetFrontDocument(before.get());
	// Other tests may have left entries in the shared list, so only the difference to this count
	// is checked.
	const int32 entries = DocumentInfo::get_list()->length();

	const std::string open = "<call method=\"documentOpenCached\"><path>" + two +
		"</path><openOriginal>1</openOriginal><cacheOptions><a>x</a></cacheOptions><options/></call>";
	// The same document is opened twice and closed once. The calls are dispatched one by one
	// below, so the state can be checked in between.
	Calls calls("<calls>" + open + open + "<call method=\"documentClose\"><path>" + two +
		"</path><options/></call></calls>");
	clist_iterator<XMLNode> it(calls.top->fChildren);
	std::vector<XMLNode*> nodes;
	for (XMLNode* n = it.first(); n; n = it.next())
		if (vomraapi::counts(n))
			nodes.push_back(n);
	ASSERT_EQ(nodes.size(), 3u);
	IScriptRequestData first(nodes[0]);
	EXPECT_EQ(handle_vomra_api_call(event_id("iQCC"), &first, nullptr), 0);
	cdocument* opened = GetFrontDocument();
	ASSERT_NE(opened, before.get());
	// With openOriginal set, the document keeps the given path and is not opened from a cached
	// copy.
	EXPECT_EQ(std::string(opened->fPath), two);
	IScriptRequestData second(nodes[1]);
	EXPECT_EQ(handle_vomra_api_call(event_id("iQCC"), &second, nullptr), 0);
	EXPECT_EQ(GetFrontDocument(), opened);  // the original, open already
	// One more entry and not two: the second opening found the first one's.
	EXPECT_EQ(DocumentInfo::get_list()->length(), entries + 1);
	IScriptRequestData close(nodes[2]);
	EXPECT_EQ(handle_vomra_api_call(event_id("iQdC"), &close, nullptr), 0);
	EXPECT_EQ(DocumentInfo::get_list()->length(), entries);
	EXPECT_EQ(GetFrontDocument(), before.get());
	// A closed input-like document stays alive for its owner.
	Calls again("<calls><call method=\"documentClose\"><path>/x/in.vezi</path><options/></call></calls>");
	IScriptRequestData closeBefore(again.first_call());
	EXPECT_EQ(handle_vomra_api_call(event_id("iQdC"), &closeBefore, nullptr), 0);
	// The document has left the list of open ones and has lost its pages, but the object is still
	// valid, so the unique_ptr can delete it at the end.
	EXPECT_FALSE(gApp->get_doclist()->DocumentIsOpen(before.get()));
	EXPECT_EQ(before->count_pages(), 0);
	SetFrontDocument(front);
}

// The placeholder calls read their ids child by child, their record ids
// from text, and stop at the first missing argument before any document
// work; the preview calls end at once without a scope word.
TEST(FillCalls, ArgumentsAndMissingOnes)
{
	Settings settings;
	testutil::temp_dir dir;
	// Resets the log switch before the path is set, so that the next call decides it anew and logs
	// its arguments.
	ApiLogScope scope;
	gArgs->apilog = cstring((dir.path() + "/api.txt").c_str());
	struct Case {
		long eventID;
		std::string call;
		long result;
		std::vector<std::string> lines;
	};
	// In the first case the ids 5, 0x10 and x become 5, 16 and 0. An id given as plain text
	// without child elements, like 12, leaves the list empty. A record id is three numbers and a
	// quoted text divided by commas: without the comma, "5 'x'" keeps the 5, and the rest stays 0
	// and empty. The clipping call stops at the missing height, after the width was read.
	const Case cases[] = {
		{event_id("iQHS"),
			"<call><path/><scope>DOCUMENT</scope><parent>0</parent><placeholderID><a>5</a><b>0x10</b><c>x</c>"
			"</placeholderID><recordID>7, 2, 3, 'k'</recordID><options/></call>",
			538674,
			{"Placeholder.store", "        (int32)   placeholderIDs  5,16,0",
				"    (recordid)         recordID  [ 7,2,3,k ]", "    * Failed * parsing p_ResultPath"}},
		{event_id("iQhl"),
			"<call><path/><scope>PAGE</scope><parent>0</parent><placeholderID>12</placeholderID><recordID>5 'x'"
			"</recordID><options/></call>",
			538674, {"        (int32)   placeholderIDs  ", "    (recordid)         recordID  [ 5,0,0, ]"}},
		{event_id("iQhs"),
			"<call><path/><scope>DOCUMENT</scope><parent>0</parent><placeholderID>7</placeholderID><recordID/>"
			"<value>v</value><options/><resultPath/></call>",
			538674, {"      (string)         newValue  v", "    * Failed * parsing p_PlaceholderWrite"}},
		{event_id("iQSI"),
			"<call><path/><scope>DOCUMENT</scope><parent>0</parent><placeholderID>7</placeholderID><recordID/>"
			"<execSaveMethod>Ja</execSaveMethod></call>",
			538674, {"    * Failed * parsing p_ImagePath"}},
		{event_id("iQpj"),
			"<call><path/><scope>PAGE</scope><parent>0</parent><resolution>72</resolution><x>1</x><y>2</y>"
			"<width>-5</width><tmpFile>/x.png</tmpFile><options/></call>",
			538674,
			{"Page.GetPreviewOfClipping", "      (double)            width  -5.0000",
				"    * Failed * parsing p_PageClippingHeight"}},
		{event_id("iQpp"), "<call><path/><scope>NONE</scope><parent>0</parent></call>", -1, {}},
	};
	for (const Case& c : cases) {
		LoggedAlerts alerts;
		Calls calls("<calls>" + c.call + "</calls>");
		IScriptRequestData request(calls.first_call());
		EXPECT_EQ(c.result, handle_vomra_api_call(c.eventID, &request, nullptr)) << c.call;
		const std::string log = alerts.take();
		for (const std::string& line : c.lines)
			EXPECT_NE(std::string::npos, log.find(line + "\n")) << line << "\n" << log;
		// A call without a valid scope word ends before its name is logged. The others stop at a
		// missing argument, so the log must not reach a tmpPath, not even for the clipping call,
		// which does pass a tmpFile.
		if (c.result == -1)
			EXPECT_EQ(std::string::npos, log.find("GetPreview")) << log;
		else
			EXPECT_EQ(std::string::npos, log.find("tmpPath")) << log;
	}
	// Clears the path before the temporary folder is removed, so that the log is not opened there
	// again.
	gArgs->apilog = cstring();
}
