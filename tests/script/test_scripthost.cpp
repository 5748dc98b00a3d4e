// The script host: its text range (gStart/gLen, text_destination), the host
// stack, the standard handlers, the fixed-buffer and C-library formatting
// forms, and stored scripts of an XML data pool.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/textcipher.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "script/host/execscript.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/strformat.h"
#include "sdk/calert.h"

#include "../common/item_doc.h"
#include "../common/quiet_alerts.h"
#include "../db/memdb_util.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

using namespace script;

namespace {

// A document with one story holding "hello world" (11 characters).
struct story_fixture {
	// Declared before story because members are initialised in declaration order, and the story's
	// initialiser takes its reference from doc.
	cdocument* doc = new cdocument(cstring(), PMPoint(595, 842), kZeroRect, kZeroRect, 1, false);
	ctextmodel* story = new ctextmodel(GetNewUIDRef(doc), nullptr);
	story_fixture()
	{
		story->fDB = &doc->fDB;
		story->get_ctext()->fText = "hello world";
	}
	~story_fixture()
	{
		// The story goes first because its fDB points into the document.
		delete story;
		delete doc;
	}
};

// Wraps the body in a main that returns 0, runs it against the given story and range, and returns
// what it printed. The result of the run is dropped, so a script that fails shows only through its
// output.
std::string run_text(const std::string& body, ctextmodel* story, int32 pos, int32 len)
{
	testing::internal::CaptureStdout();
	exec_script_text("int main () { " + body + " return 0; }", nullptr, story, pos, len, nullptr, UIDRef(), 1, nullptr,
		"", 0);
	return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(ScriptHost, RangeGlobalsFollowTheHost)
{
	testutil::Quiet q;
	story_fixture f;
	EXPECT_EQ(run_text("printf (\"%d %d\", gStart, gLen);", f.story, 2, 3), "2 3");
	// Not stored values: an assignment is read back as the host's range.
	EXPECT_EQ(run_text("gLen = 99; printf (\"%d\", gLen);", f.story, 2, 3), "3");
	// Without a story both globals read -1, whatever position and length the caller passed.
	EXPECT_EQ(run_text("printf (\"%d %d\", gStart, gLen);", nullptr, 2, 3), "-1 -1");
	// A bare interpreter keeps what the script stores.
	cinterpreter bare(1 << 16, "", 0);
	// The script declares gLen itself here, so it is an ordinary global. Its value 4 becomes the
	// exit value, and a nonzero exit value makes run answer false.
	EXPECT_FALSE(bare.run("int gLen = 4; int main () { return gLen; }", false));
	EXPECT_EQ(cinterpreter::stExitValue, 4);
}

TEST(ScriptHost, ContextObjects)
{
	testutil::Quiet q;
	story_fixture f;
	UIDRef docRef = f.doc->get_uidref();
	const UIDRef frame(&f.doc->fDB, UID(5));
	script_outdata out;
	const std::string body =
		"int main () { printf (\"%d %d %d %d %d\", gDocument != 0, gFrame != 0, gItem == gFrame, gOutFrame != 0, "
		"gOutFrame != gFrame); return 0; }";
	testing::internal::CaptureStdout();
	// Only this run gets the document, the frame and the out data together. The runs after it
	// leave out some of them, to show which globals then become 0.
	EXPECT_TRUE(exec_script_frame(body, 1, "", 0, nullptr, &docRef, frame, &out));
	EXPECT_TRUE(exec_script_frame(body, 1, "", 0));
	// A story in no frame: no frame shows it.
	EXPECT_TRUE(exec_script_text(body, &docRef, f.story, 0, 0, nullptr, UIDRef(), 1, nullptr, "", 0));
	EXPECT_TRUE(exec_script_text(body, nullptr, f.story, 0, 0, nullptr, frame, 1, &out, "", 0));
	// One group of five flags for each run, in call order. The third flag is 1 in the second group
	// as well, where gItem and gFrame are both 0. gOutFrame is nonzero even in the runs that pass
	// no out data.
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "1 1 1 1 1" "0 0 1 1 1" "1 0 1 1 1" "0 1 1 1 1");
}

TEST(ScriptHost, TextDestinationNormalisesRanges)
{
	testutil::Quiet q;
	story_fixture f;
	cscript none(1 << 16, "", 0);
	ctextmodel* tm = f.story;
	int32 s = 4, l = 5;
	// Without a story the call answers 0 and clears the story pointer, but leaves position and
	// length as they came in.
	EXPECT_EQ(none.text_destination(nullptr, tm, s, l), 0);
	EXPECT_EQ(tm, nullptr);
	EXPECT_EQ(s, 4);
	EXPECT_EQ(l, 5);
	// A frame reference that names no frame: no story, even in a host with one.
	cscript withStory(nullptr, f.story, 0, 0, 1 << 16, nullptr, "", 0);
	const UIDRef nothing(&f.doc->fDB, UID(999));
	EXPECT_EQ(withStory.text_destination(&nothing, tm, s, l), 0);
	EXPECT_EQ(tm, nullptr);

	// With tag false, positions count from the story's start: a negative position or one past the
	// end becomes 11, a length of -1 reaches to the end, and 100 from position 5 is cut to 11 - 5
	// = 6. With tag true they count from the run's start: position 3 becomes 2 + 3 = 5, and length
	// 9 is cut to 6 - 5 = 1.
	struct row {
		bool tag;
		int32 pos, len, wantPos, wantLen;
	} rows[] = {
		{false, -1, 0, 11, 0}, {false, 0, -1, 0, 11}, {false, 5, 100, 5, 6}, {false, -3, 4, 11, 0},
		{false, 40, 2, 11, 0}, {false, -7, 0, 11, 0},
		// A placeholder run on 2..6: relative positions, -1 its end.
		{true, 1, 2, 3, 2}, {true, -1, 0, 6, 0}, {true, 0, -1, 2, 4}, {true, 3, 9, 5, 1}, {true, 9, 1, 6, 0},
	};
	// Lends only a non-null address to mark a placeholder run; there is no attribute object behind
	// it.
	int dummy = 0;
	for (const row& r : rows) {
		cscript host(nullptr, f.story, 2, 4, 1 << 16, r.tag ? reinterpret_cast<IDataLinkDataTagTextAttr*>(&dummy) : nullptr,
			"", 0);
		int32 p = r.pos, n = r.len;
		ctextmodel* out = nullptr;
		// The null reference selects the host's own story, unlike a reference with an unknown UID,
		// which yields none.
		EXPECT_EQ(host.text_destination(&UIDRef::gNull, out, p, n), 1);
		EXPECT_EQ(out, f.story);
		EXPECT_EQ(p, r.wantPos) << r.tag << " " << r.pos << " " << r.len;
		EXPECT_EQ(n, r.wantLen) << r.tag << " " << r.pos << " " << r.len;
		EXPECT_EQ(host.fTextModel, f.story);  // restored
	}
}

TEST(ScriptHost, HostStackAndContext)
{
	testutil::Quiet q;
	cscript* before = gScript;
	{
		UIDList passengers;
		passengers.Append(UID(7));
		cscript outer(1 << 16, "", 0);
		EXPECT_EQ(gScript, &outer);
		{
			// The cast picks the constructor that takes an XML node; a bare nullptr would not name
			// one.
			cscript inner(nullptr, static_cast<XMLNode*>(nullptr), 1 << 16, "", 0);  // usable, with an alert
			EXPECT_EQ(gScript, &inner);
			EXPECT_TRUE(inner.run("int main () { return 0; }", false));
		}
		EXPECT_EQ(gScript, &outer);
		outer.welcome(&passengers);
		// Appended after welcome to tell the two members apart: fPassengers still points to the
		// caller's list, while fPassengersOrg keeps the single entry it had at the call.
		passengers.Append(UID(8));
		EXPECT_EQ(outer.fPassengers, &passengers);
		EXPECT_EQ(outer.fPassengersOrg.fUIDs.size(), 1u);
		EXPECT_FALSE(outer.scriptSeq);
		// With true a new sequence is open afterwards; with false none is left.
		outer.end_sequ(true);
		ASSERT_TRUE(outer.scriptSeq);
		EXPECT_EQ(std::string(outer.scriptSeq->fName), "unnamed cmd sequence");
		outer.end_sequ(false);
		EXPECT_FALSE(outer.scriptSeq);
		EXPECT_EQ(outer.fTableRow, -1);
		EXPECT_EQ(outer.fTableColumn, -1);
	}
	EXPECT_EQ(gScript, before);
}

TEST(ScriptHost, StandardHandlers)
{
	testutil::Quiet q;
	EXPECT_EQ(cscript::std_error_text(6, 3, "Undeclared identifier : y"), "ERROR #6 : Line 3 : Undeclared identifier : y\n");
	// An empty message drops the second separator too, not just the text.
	EXPECT_EQ(cscript::std_error_text(5, 0, ""), "ERROR #5 : Line 0\n");
	std::string text, err = "x";
	EXPECT_EQ(cscript::std_include_handler("anything", text, err), 0);
	EXPECT_EQ(err, "");
	EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 27);
	cinterpreter ip(1 << 16, "", 0);
	ip.set_intrinsics(cscript::intrinsics().data(), cscript::intrinsics().size());
	ip.include_handler = cscript::std_include_handler;
	ip.error_handler = cscript::std_error_handler;
	testing::internal::CaptureStdout();
	EXPECT_TRUE(ip.run("#include \"strokes\"\nint main () { printf (\"%d %d %d\", eAllSides, eAllAttrs, eThinThickThin4); return 0; }",
		false));
	EXPECT_FALSE(ip.run("int main () { return nothere; }", false));
	// The first script prints no newline, so the error line of the second run follows its 7
	// directly.
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "63 31 7ERROR #6 : Line 1 : Undeclared identifier : nothere\n");
}

TEST(ScriptHost, FixedBufferFormat)
{
	static char out[kSFormatBufferSize];
	const int64_t nums[] = {42, 42, 42, -7, 255};
	// The five numbers are used up by the conversions before the percent sign, so the last %d
	// finds none and prints 0. The unknown %z comes out as a plain z.
	EXPECT_STREQ(SFormatStr(out, "%5d|%-5d|%05d|%i|%x|%%|%z|%d", nums, 5), "   42|42   |00042|-7|ff|%|z|0");
	const char* ab = "ab";
	const int64_t strs[] = {reinterpret_cast<int64_t>(ab), 0, 65, 66};
	// Here #* sets the fill character, so "ab" in width 6 gets four stars. A null string prints
	// NULL, and a lone percent sign at the end is dropped.
	EXPECT_STREQ(SFormatStr(out, "%#*6s|%s|%c%3c|abc%", strs, 4), "****ab|NULL|A  B|abc");
	// The output stops at 32,762 bytes and says so.
	const int64_t wide[] = {1};
	SFormatStr(out, "%40000d", wide, 1);
	EXPECT_EQ(std::string(out).size(), 32762u + 5);
	EXPECT_EQ(std::string(out).substr(32762), " ...\n");
	// A string argument longer than its limit ends the output.
	const std::string big(40000, 'b');
	const int64_t bigArg[] = {reinterpret_cast<int64_t>(big.c_str())};
	SFormatStr(out, "x%s tail", bigArg, 1);
	// The x and 32,750 of the b's make 32,751 bytes, followed by two four-byte marks. The tail is
	// never written.
	EXPECT_EQ(std::string(out).size(), 32751u + 8);
	EXPECT_EQ(std::string(out).substr(32751), "...\n...\n");
}

TEST(ScriptHost, LibraryFormat)
{
	std::string s;
	script_sprintf(s, "50%% %d", 0, nullptr);
	// With no arguments the format is copied as it stands, so even the doubled percent sign stays.
	EXPECT_EQ(s, "50%% %d");
	script_sprintf(s, "%d", 34, nullptr);
	EXPECT_EQ(s, "Too many parameters (34) for formatted writing, max parameters 32.");
	float f = 2.5f;
	uint32_t bits;
	// A float travels as its 32-bit pattern in the low half of a slot, not as a converted number.
	memcpy(&bits, &f, sizeof bits);
	const char* t = "xy";
	int n = 0;
	const int64_t args[] = {-3, static_cast<int64_t>(bits), reinterpret_cast<int64_t>(t), reinterpret_cast<int64_t>(&n), 255};
	script_sprintf(s, "%ld|%5.2f|%-4s|%n%lX|%d", 5, args);
	// %n uses up its slot, so 255 goes to %lX, and the last %d is past the five slots and prints
	// 0.
	EXPECT_EQ(s, "-3| 2.50|xy  |FF|0");
	EXPECT_EQ(n, 0);  // %n writes nothing
	// Each star takes a slot of its own before the value: 4 then 7, 2 then the float, -3 then 1.
	// The negative width aligns left in three columns.
	const int64_t stars[] = {4, 7, 2, static_cast<int64_t>(bits), -3, 1, 65};
	script_sprintf(s, "%*d|%.*f|%*d|%c%%", 7, stars);
	EXPECT_EQ(s, "   7|2.50|1  |A%");
	const int64_t zero[] = {0};
	script_sprintf(s, "[%c|%2c]", 1, zero);  // a zero byte, then one past the slots
	EXPECT_EQ(s, std::string("[|  ]"));
}

TEST(ScriptHost, StoredScriptsOfAnXMLPool)
{
	testutil::Quiet q;
	char tmpl[] = "/tmp/vomra-actions-XXXXXX";
	// mkdtemp writes the final name into its argument, so the template must be a writable array.
	const std::string dir = mkdtemp(tmpl);
	datapool pool;
	pool.set_xml(cstring(dir));
	EXPECT_EQ(textcipher::crypt_script("int main () { return 0; }\n", 12, "actions", "statement", pool), 0);
	EXPECT_EQ(load_script(12, pool), "int main () { return 0; }\n");
	EXPECT_EQ(load_script(13, pool), "");
	EXPECT_EQ(load_script(0, pool), "");
	EXPECT_EQ(load_script(-5, pool), "");
	EXPECT_EQ(load_script(12, datapool()), "");
	std::filesystem::remove_all(dir);
}

TEST(ScriptHost, StoredScriptsOfADatabasePool)
{
	testutil::Quiet q;
	dbtest::memdb db;
	// The table is keyed by the whole query text, so load_script must send exactly this statement
	// to find the row.
	db.tables["select statement from actions where id = 12"] = {{"int main () { return 0; }"}};
	datapool pool;
	pool.set_dbc(&db);
	ASSERT_TRUE(pool.dbased());
	EXPECT_EQ(load_script(12, pool), "int main () { return 0; }");
	EXPECT_EQ(load_script(13, pool), "");
	ASSERT_FALSE(db.executed.empty());
	EXPECT_EQ(db.executed.back(), "select statement from actions where id = 13");
}

TEST(ScriptHost, OutcomeOfTheLatestRun)
{
	testutil::Quiet q;
	EXPECT_FALSE(exec_script_frame("int main () { return 3; }", 1, "", 0));
	int res = -1;
	std::string descr;
	EXPECT_TRUE(get_script_exitvalue(res, descr));
	EXPECT_EQ(res, 3);
	EXPECT_EQ(descr, "Error 3");
	// The global script error is kept apart from the exit value: it is still 0 after a run that
	// ended with 3.
	EXPECT_TRUE(get_global_scripterror(res, descr));
	EXPECT_EQ(res, 0);
	set_global_scripterror(406, "none found");
	EXPECT_TRUE(get_global_scripterror(res, descr));
	EXPECT_EQ(res, 406);
	EXPECT_EQ(descr, "none found");
	EXPECT_TRUE(exec_script_frame("int main () { return 0; }", 1, "", 0));
	EXPECT_TRUE(get_script_exitvalue(res, descr));
	EXPECT_EQ(descr, "Error 0");
	// Shown once per process.
	CAlert::SetShowAlerts(true);
	testing::internal::CaptureStdout();
	EXPECT_TRUE(compile_script("x"));
	EXPECT_TRUE(compile_script("y"));
	const std::string shown = testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(false);
	// Equal first and last positions rule out a second showing, but they are also equal when the
	// text is absent, which the next check excludes.
	EXPECT_EQ(shown.find("compile_script not implemented"), shown.rfind("compile_script not implemented"));
	EXPECT_NE(shown.find("compile_script not implemented"), std::string::npos);
}

// A frame of a chain names the chain's story; the range is normalised
// against it and the host keeps its own.
TEST(ScriptHost, TextDestinationOfAFrame)
{
	testutil::Quiet q;
	itemtest::Doc doc;
	chierarchy* first = doc.item(10);
	chierarchy* second = doc.item(11);
	first->fNext = second;
	second->fPrev = first;
	auto* story = new ctextmodel(UIDRef(doc.db(), doc.db()->get_next_uid()), first);
	// Only the first frame holds the story; the second has to reach it through the chain.
	first->fTextData = story;
	story->get_ctext()->fText = "abcdef";
	cscript host(1 << 16, "", 0);
	for (chierarchy* frame : {first, second}) {
		ctextmodel* tm = nullptr;
		int32 s = -1, l = 0;
		EXPECT_EQ(host.text_destination(&frame->fUIDRef, tm, s, l), 1);
		EXPECT_EQ(tm, story);
		EXPECT_EQ(s, 6);
		EXPECT_EQ(host.fTextModel, nullptr);
	}
	// Cleared before the delete so that the frame, which the document still holds, keeps no
	// pointer to a freed story.
	first->fTextData = nullptr;
	delete story;
}
