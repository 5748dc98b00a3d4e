// The system, file, preference and progress built-ins: rows through scripts,
// the file handles as typed entries, bounded reads and writes, the page count
// of binary PDF files, and the process-wide preferences.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../xml/xmltest_util.h"
#include "base/corestate.h"
#include "edit/facerequests.h"
#include "script/host/execscript.h"
#include "script/runtime/files.h"
#include "script/runtime/prefs.h"
#include "script/runtime/progress.h"
#include "script/runtime/system.h"
#include "script_run.h"
#include "services/coreservices.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

using namespace script_test;
namespace fs = std::filesystem;

namespace {

// A scratch folder of its own, removed at the end.
struct scratch {
	std::string dir;
	scratch()
	{
		// The process id keeps test programs running side by side apart. Within one process the
		// name is the same each time, so two scratch objects must not be alive together: the
		// second would empty the folder of the first.
		dir = fs::temp_directory_path() / ("vomra-sys-" + std::to_string(getpid()));
		// Clears what an aborted run with the same process id may have left behind, so the tests
		// start with an empty folder.
		fs::remove_all(dir);
		fs::create_directories(dir);
	}
	~scratch() { fs::remove_all(dir); }
	std::string operator/(const std::string& name) const { return dir + "/" + name; }
	// Binary mode and the length of the string keep zero bytes and line ends as given. Folders in
	// the name are not created: a test that puts "t2/a.txt" has to make t2 first.
	void put(const std::string& name, const std::string& bytes) const
	{
		std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
	}
};

// Replaces every "$S" of a script text by the scratch folder.
std::string in(const scratch& s, std::string body)
{
	// The search goes on behind the inserted path, so the loop ends even if the folder's own name
	// contained "$S".
	for (size_t at = body.find("$S"); at != std::string::npos; at = body.find("$S", at + s.dir.size()))
		body.replace(at, 2, s.dir);
	return body;
}

// A new String object holding argument 0's text (no module makes Strings
// yet).
int64_t test_string(script::cinterpreter& ip, script::callargs& args)
{
	std::string t;
	args.text(0, t);
	ip.override_return_type(script::cstring_);
	return ip.new_string(t);
}

// Runs a body with test_string beside the host's rows; compares the output.
void expect_out(const std::string& body, const std::string& want)
{
	// Built once and static, because the script gets only a pointer and a count. The table
	// therefore stays valid for every script that is handed it.
	static std::vector<script::INTRINSIC> rows = [] {
		std::vector<script::INTRINSIC> r = script::cscript::intrinsics();
		r.push_back({"test_string", test_string, script::cstring_});
		return r;
	}();
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	script::cscript sc(1 << 16, "", -2000);
	sc.set_intrinsics(rows.data(), rows.size());
	// Stores the description where the failure message below picks it up, so a failing body is
	// reported together with its reason.
	sc.error_handler = [](const std::string&, int32_t, int, const std::string& d, int) {
		script::cinterpreter::stErrDescr = d;
	};
	testing::internal::CaptureStdout();
	const bool ok = sc.run(M(body), false);
	EXPECT_TRUE(ok) << body << "\n" << script::cinterpreter::stErrDescr;
	EXPECT_EQ(testing::internal::GetCapturedStdout(), want) << body;
}

// Only the body has "$S" replaced. An expected text that contains the folder has to be put
// together by the caller.
void expect_in(const scratch& s, const row& r) { expect_out(in(s, r.body), r.out); }

}  // namespace

TEST(SystemFiles, Handles)
{
	scratch s;
	// The length is given because the text has a zero byte in the middle. Built from the bare
	// literal, the string would end after "ab" and the file would have 2 bytes instead of 5.
	s.put("in.txt", std::string("ab\0cd", 5));
	const row rows[] = {
		// A number, a closed handle and another kind of object are no files.
		{R"~(int fh = file::open ("$S/w.txt", "w"); printf ("%d %d %d ", file::write (12345, "x"), file::close (7), file::write (fh, "ab", 100)); file::close (fh); printf ("%d %d\n", file::write (fh, "x"), file::close (fh));)~",
			"0 -2 2 0 -2\n"},
		// Reads stop at the buffer's end.
		{R"~(char b[4]; int fh = file::open ("$S/in.txt", "r"); printf ("%d %d\n", file::read (fh, b, 100), file::read (fh, b, 1)); file::close (fh);)~",
			"4 0\n"},
		{R"~(String t = test_string ("x"); int fh = file::open ("$S/in.txt", "r"); printf ("%d %d ", file::read_str (fh, t, 4), strlen (t)); printf ("%d %d %d\n", file::read_str (fh, t), strlen (t), file::read_str (fh, "plain")); file::close (fh);)~",
			"5 5 5 2 0\n"},
		// A folder cannot be opened, a missing folder is made for writing.
		{R"~(printf ("%d %d ", file::open ("$S", "r"), file::open ("$S/none", "r")); file::close (file::open ("$S/n/e/w.txt", "a")); printf ("%d\n", file::isfile ("$S/n/e/w.txt"));)~",
			"-1 -1 1\n"},
	};
	for (const row& r : rows)
		expect_in(s, r);
	// The file holds just "ab": a count of 100 wrote no more than the text has, and the write
	// after the close added nothing.
	EXPECT_EQ(slurp_file(s / "w.txt"), "ab");
}

TEST(SystemFiles, OpenFilesCloseWithTheirRun)
{
	scratch s;
	// The body leaves its handle open on purpose. The text can be read back right after the run,
	// so ending a run must close, and thereby flush, what the script forgot.
	expect_in(s, {R"~(int fh = file::open ("$S/left.txt", "w"); file::write (fh, "kept");)~", ""});
	EXPECT_EQ(slurp_file(s / "left.txt"), "kept");
}

TEST(SystemFiles, WaitTestsAndPaths)
{
	scratch s;
	s.put("a.txt", "x");
	// A wait of 0 still tests once: the existing file gives 1, the missing one 0, and a negative
	// time does not hang. The last dot decides the extension, so "archive.tar.gz" splits into
	// "archive.tar" and "gz".
	const row rows[] = {
		{R"~(printf ("%d %d %d %d\n", file::wait ("$S/never", 20, 0), file::wait ("$S/a.txt", 0), file::wait ("$S/never", 0, -5), file::wait ("")); )~",
			"0 1 0 0\n"},
		{R"~(char b[64]; file::extender (b, "/tmp/archive.tar.gz"); printf ("%s ", b); file::shortname (b, "/tmp/archive.tar.gz"); printf ("%s ", b); file::volume (b, "/home/user/a.txt"); printf ("%s ", b); file::path (b, "/a"); printf ("[%s] ", b); file::name (b, "/x/y.z"); printf ("%s\n", b);)~",
			"gz archive.tar /home [] y.z\n"},
		{R"~(printf ("%d %d %d %d\n", file::size ("$S/a.txt"), file::isfolder ("$S"), file::exists ("$S/no"), file::count ("$S/a.txt"));)~",
			"1 1 0 0\n"},
	};
	for (const row& r : rows)
		expect_in(s, r);
}

TEST(SystemFiles, CopyMoveRename)
{
	scratch s;
	s.put("a.txt", "new");
	// Creates a folder, not a file, under the name the copy would get. The copy into "to" must
	// fail with -48 even when overwriting is allowed, so a folder is never replaced by a file.
	fs::create_directories(s / "to/a.txt");
	fs::create_directories(s / "t2");
	// The same name as an ordinary file: -48 without the overwrite flags, 0 with them. The
	// different contents show later which file won.
	s.put("t2/a.txt", "old");
	// The order of the rows matters. The first needs a.txt in its place, the second moves it away
	// at the end. A new name that climbs out of the folder, such as "../b.txt", is refused with
	// -50, a missing source with -43, and a missing argument with 1115.
	const row rows[] = {
		{R"~(printf ("%d %d %d ", file::duplicate ("$S/a.txt", "$S/t2"), file::duplicate ("$S/a.txt", "$S/to", "", 1, 1), file::duplicate ("$S/a.txt", "$S/t2", "../x.txt")); printf ("%d\n", file::duplicate ("$S/a.txt", "$S/t2", "", 1, 1));)~",
			"-48 -48 -50 0\n"},
		{R"~(printf ("%d %d %d %d\n", file::rename ("$S/a.txt", "../b.txt"), file::rename ("$S/none", "b"), file::move ("$S/a.txt", "$S/m/n", 1), file::exists ("$S/m/n/a.txt"));)~",
			"-50 -43 0 1\n"},
		{R"~(printf ("%d %d %d\n", file::remove ("$S/none"), file::remove (""), file::remove ());)~", "0 -50 1115\n"},
	};
	for (const row& r : rows)
		expect_in(s, r);
	// A return of 0 alone would not prove the overwrite; the new content does.
	EXPECT_EQ(slurp_file(s / "t2/a.txt"), "new");
}

TEST(SystemFiles, DatesAndDigests)
{
	scratch s;
	s.put("e.txt", "");
	s.put("big.txt", std::string(20000, 'z'));
	// The first row sets the date that the second reads back: day 1, month 2, year 2003, 4:05:06
	// comes out as 20030201040506. The attempt with day 32 in between answers -1 and must leave
	// that date alone.
	const row rows[] = {
		{R"~(char b[64]; printf ("%d %d %d ", file::get_date ("$S/e.txt", 1, 104, b), file::set_date ("$S/e.txt", 0), file::set_date ("$S/e.txt")); printf ("%d %d %d\n", file::set_date ("$S/e.txt", 1, 1, 2, 2003, 4, 5, 6), file::set_date ("$S/e.txt", 1, 32, 1, 2003, 0, 0, 0), file::get_date ("$S/none", 1, 16));)~",
			"0 -1 1115 0 -1 -1\n"},
		{R"~(char b[64]; file::get_date ("$S/e.txt", 1, 104, b); printf ("%s ", b); file::get_date ("$S/e.txt", 2, 104, b); printf ("%s\n", b);)~",
			"20030201040506 14000101000000\n"},
		{R"~(printf ("%s ", file::md5hash ("$S/e.txt")); printf ("%s ", file::md5hash ("$S/big.txt")); printf ("[%s]\n", file::md5hash ("$S/none"));)~",
			"d41d8cd98f00b204e9800998ecf8427e " + std::string(script::file_md5(cstring(s / "big.txt"))) + " []\n"},
	};
	for (const row& r : rows)
		expect_in(s, r);
	// The row above compares the built-in with this same function, so two empty answers would
	// agree as well. The length rules that out.
	EXPECT_EQ(script::file_md5(cstring(s / "big.txt")).size(), 32u);
}

TEST(SystemFiles, PdfPageCountSearchesBytes)
{
	scratch s;
	const std::string binary = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Length 3 >>\nstream\n\xff\x00\xfe\nendstream\n";
	// The number behind /Count in the page tree is the answer, here 12. The file has no
	// /Linearized entry.
	s.put("tree.pdf", binary + "2 0 obj\n<< /Kids [] /Count 12 /Type /Pages >>\nendobj\n");
	// Here there is no page tree, so the 3 has to come from /N of the linearized entry. The
	// upper-case extension must be accepted too.
	s.put("lin.PDF", binary + "3 0 obj\n<< /Linearized 1 /N 3 /L 100 >>\nendobj\n");
	s.put("none.pdf", binary);
	s.put("x.txt", "x");
	s.put("empty.pdf", "");
	// A folder with a matching extension gets past a test of the name alone, so it needs its own
	// answer, -48.
	fs::create_directories(s / "f.pdf");
	// Each failure has its own negative number, so a caller can tell a PDF without a count (-2)
	// from an empty file (-1), a wrong extension (-37), a folder (-48) and a missing file (-43).
	struct {
		const char* name;
		long want;
	} const cases[] = {{"tree.pdf", 12}, {"lin.PDF", 3}, {"none.pdf", -2}, {"x.txt", -37}, {"empty.pdf", -1},
		{"f.pdf", -48}, {"no.pdf", -43}};
	for (const auto& c : cases)
		EXPECT_EQ(script::pdf_count_pages(cstring(s / c.name)), c.want) << c.name;
}

TEST(SystemRows, HostAndState)
{
	// The layout rules are a bit mask and each call answers the mask before it. From all ones,
	// suppressing 3 leaves 4294967292; suppressing without a value leaves 0, waking 5 gives 5, and
	// waking without a value sets all bits again. The 256 of system::cmd is the wait status of
	// exit code 1, which sits one byte higher.
	const row rows[] = {
		{R"~(printf ("%d %d ", system::time_diff ("2024-01-02 10:00:00", "2024-01-01 10:00:00"), system::time_diff ("2024-01-01 10:00:00", "2024-01-02 10:00:00")); printf ("%d %d %d\n", system::time_diff ("x"), system::oem ("a", "b"), system::crypt ("t", 7));)~",
			"86400 -86400 0 1233 7\n"},
		// The texts system::now writes with its default format read back.
		{R"~(char a[32]; system::now (a, 16); printf ("%d %d ", system::time_diff ("02.01.2024 10:00", "01.01.2024 10:00"), system::time_diff ("01.01.2024 10:00", "02.01.2024 10:00")); printf ("%d %d ", system::time_diff (a, "01.01.2000 00:00") > 0, system::time_diff (a, a)); printf ("%d %d\n", system::time_diff ("02.01.2024 10:00:30", "02.01.2024 10:00"), system::time_diff ("02.01.2024", "01.01.2024"));)~",
			"86400 -86400 1 0 30 86400\n"},
		{R"~(int v = 5; printf ("%d %d %s %s %d %d %d\n", system::version (&v), v, system::revision (), system::vomra_version (), system::placeholderversion (), system::os (), system::cmd ("exit 1"));)~",
			"-1 0 25152 4.1.6 12 3 256\n"},
		{R"~(printf ("%d %d %d\n", system::cmd (), system::cmd (""), system::sleep ()); )~", "1115 1116 1115\n"},
		{R"~(char b[32]; printf ("%s %d\n", system::mask (b), system::mask ());)~", "255:255:255:255 0\n"},
		{R"~(printf ("%d ", system::suppress_layout_rules (3)); printf ("%d ", system::suppress_layout_rules ()); printf ("%d ", system::wakeup_layout_rules (5)); printf ("%d ", system::wakeup_layout_rules ()); printf ("%d\n", system::wakeup_layout_rules ());)~",
			"4294967295 4294967292 0 5 4294967295\n"},
		{R"~(printf ("%d %d ", system::set_docwatch (0), system::get_docwatch ()); system::set_docwatch (); printf ("%d\n", system::get_docwatch ());)~",
			"0 0 1\n"},
		{R"~(printf ("%d %d %d %d [%s]\n", system::fontdb_mark_missing (2, 0, 0, 255), system::fontdb_mark_missing (7), system::fontdb_mark_missing (), system::fontdb_count (), system::fontdb_by_name ("Arial", 4, 0, 0));)~",
			"0 -1 -1 4 [Regular]\n"},
		{R"~(printf ("%d %d [%s]\n", system::set_global ("none", "x"), system::send_mail (), system::key_value ("text"));)~",
			"1 1115 []\n"},
		{R"~(printf ("%d %d %d\n", file::setdatafile ("p", 1), file::enable_datafile (1, 1), file::download ("x"));)~",
			"406 406 1115\n"},
	};
	expect_rows(rows);
	// These need a String object, which expect_rows does not offer. An unset environment name must
	// leave the buffer as it was, so "kept" is printed, and format 104 gives 14 characters.
	expect_out(R"~(char b[8] = "kept"; String t = test_string ("x"); system::getenv (b, "VOMRA_UNSET_NAME"); system::now (t); printf ("%s %d %d\n", b, strlen (t) > 10, strlen (system::now (test_string (""), 104)));)~",
		"kept 1 14\n");
	// The values come from the one accepted call, with style 2 and the colour 0, 0, 255. The two
	// calls after it answered -1 and must not have changed anything.
	EXPECT_EQ(text::gMarkMissingStyle, 2);
	EXPECT_EQ(text::gMarkMissingStyleBlue, 255);
	EXPECT_EQ(text::gMarkMissingStyleGreen, 0);
	EXPECT_DOUBLE_EQ(text::gMarkMissingStyleTint, 50.0);
	// The marking is process-wide: back to the defaults for the tests after.
	text::gMarkMissingStyle = 0;
	text::gMarkMissingStyleRed = 255;
	text::gMarkMissingStyleGreen = 68;
	text::gMarkMissingStyleBlue = 156;
	// The last wakeup call of the rows had no value, so every rule is active again and later tests
	// find the full mask.
	EXPECT_EQ(script::active_layout_rules(), 0xFFFFFFFFu);
	// The rows end with the watch switched on, and that state outlives the script, so it is
	// switched off here.
	script::set_docwatch_state(false);
}

TEST(SystemRows, TransfersRefuseExistingTargets)
{
	scratch s;
	s.put("have.txt", "old");
	s.put("src.txt", "new");
	// An existing target gives -48 and stays as it is; only the call with the extra 1 replaces it.
	// Missing sources give -43, for an upload as for a launch.
	expect_in(s, {R"~(printf ("%d %d %d ", file::download ("$S/src.txt", "$S/have.txt"), file::upload ("$S/none", "$S/x"), file::launch ("$S/none")); printf ("%d\n", file::download ("$S/src.txt", "$S/have.txt", 1));)~",
		"-48 -43 -43 0\n"});
	EXPECT_EQ(slurp_file(s / "have.txt"), "new");
}

TEST(Prefs, Rows)
{
	// The magnets are a bit mask and each valid call answers the mask before it. Switching 6 off
	// leaves 4294967289, and -1 toggles bit 2 back on, which gives 4294967291. The call with 99
	// answers 0 and changes nothing, and the last one sets the bits of 6 again.
	const row rows[] = {
		{R"~(printf ("%d %d %d %d\n", prefs::set_script_buffer (100), prefs::set_script_buffer (10000), prefs::set_script_buffer (), prefs::get_script_buffer ());)~",
			"128 8192 8192 128\n"},
		{R"~(printf ("%d %d %d ", prefs::set_remove_old_masters (), prefs::get_remove_old_masters (), prefs::set_tags_readable (5)); printf ("%d %d\n", prefs::set_tags_readable (), prefs::get_tags_readable ());)~",
			"1 0 1 5 1\n"},
		{R"~(printf ("%d %d %d %d\n", prefs::show_url_progress (-1), prefs::show_url_progress (5), prefs::show_url_progress (), prefs::show_url_progress (0));)~",
			"0 1 1 0\n"},
		{R"~(printf ("%d %d %d %d\n", prefs::enable_magnets (6, 0), prefs::enable_magnets (2, -1), prefs::enable_magnets (0, 1, 99), prefs::enable_magnets (6, 1));)~",
			"4294967295 4294967289 0 4294967291\n"},
		{R"~(printf ("%d %d %d %d\n", prefs::set_convert_quotas (2), prefs::get_convert_quotas (), prefs::set_convert_quotas (0), prefs::set_logstate (2, 1));)~",
			"0 2 0 0\n"},
		{R"~(printf ("%d %d %d ", prefs::set_logstate (1, 3), prefs::set_logstate (1, 0), prefs::enable_unicode_escapes ()); printf ("%d %d\n", prefs::enable_unicode_escapes (0), prefs::enable_unicode_escapes (1));)~",
			"0 3 1 1 0\n"},
		{R"~(printf ("%d %d %d ", prefs::set_updatetype (1), prefs::can_recording_updates (), prefs::get_updatetype ()); prefs::set_updatetype (); printf ("%d %f ", prefs::can_recording_updates (), prefs::get_fitframe_precision ()); printf ("%d %f\n", prefs::set_fitframe_precision (0.5), prefs::get_fitframe_precision ());)~",
			"0 1 1 0 0.0000 0 0.5000\n"},
		{R"~(printf ("%d %d %d\n", prefs::enable_panel (1, 1), prefs::enable_panel (1, 1, ""), prefs::add_vezi_to_templates ());)~",
			"1115 1115 1\n"},
		{R"~(printf ("%d %d %d %d\n", progress::start (), progress::start ("t", 0), progress::step (1), progress::stop ());)~",
			"0 0 0 0\n"},
	};
	expect_rows(rows);
	// The row ends by switching its bits back on, so the full mask shows that the toggle and the
	// refused call left no other bit changed.
	EXPECT_EQ(preferences::active_magnets(), 0xFFFFFFFFu);
	// Magnets and precision are process-wide. They are set back here explicitly, the precision
	// because the rows leave it at 0.5, the magnets in case a row failed half-way.
	preferences::activate_magnets(0xFFFFFFFFu, 1);
	preferences::set_fitframe_precision(0.0f);
	EXPECT_EQ(gProgress().max_step(), 24);
}

TEST(Prefs, UpdatePathDefaultIsCreated)
{
	scratch s;
	// The slash of the scratch folder binds tighter than the plus, so the path is joined before
	// the texts around it are added. Neither "up" nor "date" exists at this point.
	expect_in(s, {R"~(printf ("%d ", prefs::set_updatepath ("$S/up/date")); printf ("%s\n", prefs::get_updatepath ());)~",
		"0 " + s / "up/date" + "\n"});
	EXPECT_TRUE(fs::is_directory(s / "up/date"));
}

TEST(Progress, Estimate)
{
	progress p;
	EXPECT_EQ(p.time_per_step(), 0);
	// A start without steps must not divide by zero; the maximum simply stays 0.
	p.start("t", 0, false);
	EXPECT_EQ(p.max_step(), 0);
	p.start("t", 4, false);
	EXPECT_EQ(p.time_per_step(), 10);
	// Moving 9 goes past the maximum of 4 and is held there. With no step left, the estimate drops
	// from 10 to 0.
	p.move(9);
	EXPECT_EQ(p.sb, 4);
	EXPECT_EQ(p.time_per_step(), 0);
}

TEST(SystemRows, KeyValueOfTheHostRange)
{
	testutil::Quiet q;
	cdocument* doc = new cdocument(cstring(), PMPoint(595, 842), kZeroRect, kZeroRect, 1, false);
	ctextmodel* story = new ctextmodel(GetNewUIDRef(doc), nullptr);
	story->fDB = &doc->fDB;
	story->get_ctext()->fText = "hello world";
	// Runs a body as the host would, with a story or with none. The story's text is read during
	// the run, so a text changed between two calls shows in the second.
	auto run_range = [&](const std::string& body, ctextmodel* tm) {
		testing::internal::CaptureStdout();
		script::exec_script_text(M(body), nullptr, tm, 6, 5, nullptr, UIDRef(), 1, nullptr, "", 0);
		return testing::internal::GetCapturedStdout();
	};
	// The 6 and 5 handed over with the story do not narrow the keys: textlen answers 11, the whole
	// "hello world". Only a range in the call itself does, and start 1 with length 2 gives 'el'.
	EXPECT_EQ(run_range(R"~(printf ("%s|", system::key_value ("textlen")); printf ("%s|", system::key_value ("Content_text")); printf ("%s|", system::key_value ("text", 0, 1, 2)); printf ("[%s]", system::key_value ("unknown"));)~", story),
		"11|hello world|'el'|[]");
	// Without a story there is nothing to read, and the key gives an empty text instead of an
	// error.
	EXPECT_EQ(run_range(R"~(printf ("[%s]", system::key_value ("text"));)~", nullptr), "[]");
	// One apostrophe tells the forms apart: text and Unquoted_text double it, Content_text does
	// not, and textlen counts the 5 characters of the story itself.
	story->get_ctext()->fText = "x a'b";
	EXPECT_EQ(run_range(R"~(printf ("%s|", system::key_value ("textlen")); printf ("%s|", system::key_value ("text")); printf ("%s|", system::key_value ("Unquoted_text")); printf ("%s|", system::key_value ("Content_text upper")); printf ("%d|", strlen (system::key_value ("taggedtext")) > 2); printf ("[%s]", system::key_value ("nosuchkey"));)~", story),
		"5|'x a''b'|x a''b|X A'B|1|[]");
	const std::string r = run_range(R"~(printf ("%s", system::key_value ("random"));)~", story);
	// The order of the conditions matters: stoi throws on an empty or non-numeric text, so it
	// comes last, after the length and the digits have been checked.
	EXPECT_TRUE(!r.empty() && r.size() <= 3 && r.find_first_not_of("0123456789") == std::string::npos && std::stoi(r) <= 254) << r;
	// The story belongs to the document's database, so it goes first.
	delete story;
	delete doc;
}

TEST(SystemRows, KeyValueOfAFrame)
{
	itemtest::Doc doc;
	chierarchy* frame = doc.item(42);
	testing::internal::CaptureStdout();
	// The run is given a frame, but the keys read it only when gFrame is passed: page without it
	// is empty. For a frame, text is no known key and is empty too.
	script::exec_script_text(M(R"~(printf ("%s|", system::key_value ("page", gFrame)); printf ("[%s]|", system::key_value ("text", gFrame)); printf ("[%s]", system::key_value ("page"));)~"),
		nullptr, nullptr, 0, 0, nullptr, frame->fUIDRef, 1, nullptr, "", 0);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "1|[]|[]");
}

TEST(SystemRows, DataFilesOfTheXmlFolder)
{
	xmltest::tempdir dir;
	// One entry for each case: enabled, disabled, and one with the id -1. The paths are relative,
	// so a full path in an answer shows that the folder was put in front.
	xmltest::write_file(dir.file("datafiles.xml"),
		"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<datafiles>\n"
		"<datafile><id>1</id><enabled>1</enabled><path>items.xml</path><alias>items</alias></datafile>\n"
		"<datafile><id>2</id><enabled>0</enabled><path>off.xml</path><alias>off</alias></datafile>\n"
		"<datafile><id>-1</id><enabled>1</enabled><path>v</path><alias>g</alias></datafile>\n"
		"</datafiles>\n");
	// A data file is re-pointed through the data-file service of the run.
	xmltest::write_file(dir.file("panelstatements.xml"), "<panelstatements/>\n");
	const testutil::services_scope services;
	cstring old;
	// The previous path is kept, because the setting is process-wide and this folder disappears
	// with the test.
	corestate::set_xmlpath(cstring(dir.path()), &old);
	// Drops what earlier tests may have loaded, so the data files are read from the folder just
	// set. It has to come after the path is changed.
	ICoreServiceUtils::reset_global_buffers();
	const std::string d = dir.path();
	// A disabled file is found only when the third argument is 0, and a 0 as the fourth leaves the
	// folder out of the answer. The entry with id -1 is not found even then. In the second row the
	// id 0 lets the alias choose the entry, while the unknown id 9 gives 406.
	const row rows[] = {
		{R"~(printf ("%s|", file::getdatafile (1)); printf ("[%s]|", file::getdatafile (0, "off")); printf ("%s|", file::getdatafile (0, "off", 0)); printf ("%s|", file::getdatafile (2, "", 0, 0)); printf ("[%s]", file::getdatafile (0, "g", 0));)~",
			d + "/items.xml|[]|" + d + "/off.xml|off.xml|[]"},
		{R"~(printf ("%d %d ", file::setdatafile ("new.xml", 0, "items"), file::setdatafile ("x.xml", 9)); printf ("%s\n", file::getdatafile (1, "", 1, 0));)~",
			"0 406 new.xml\n"},
	};
	expect_rows(rows);
	// Reads the file itself, since the answer in the row above could also come from memory. The
	// new path must have been written back.
	EXPECT_NE(xmltest::read_file(dir.file("datafiles.xml")).find("<path>new.xml</path>"), std::string::npos);
	// The same order as at the start, path first and then the buffers, so that the next test does
	// not see the entries of this folder.
	corestate::set_xmlpath(old, nullptr);
	ICoreServiceUtils::reset_global_buffers();
}
