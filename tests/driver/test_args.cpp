// Run settings: one row per option value and its effect, shortcuts, the
// login password forms, the image folders, the main-log rotation and the
// session arguments with their log.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "base/base64.h"
#include "base/cfile.h"
#include "base/textcipher.h"
#include "driver_test_util.h"
#include "services/coreservices.h"
#include "settings/args.h"
#include "settings/options.h"

using namespace driver_test;

namespace {

// Feeds option codes and texts to the run settings in gArgs and checks the fields, logs and
// printed text that result. Each test first creates a ProgramFolder, which releases any settings
// and starts new ones on an empty temporary folder, so relative paths and the defaults resolve
// there. Files such as shortcuts.xml are written into that folder before the set_value call that
// reads them. gArgs is shared by the whole program, so a test that needs clean defaults halfway
// calls reset() before its next option.
struct ValueCase {
	const char* what;
	// Applied in this order, and a code may appear twice, since -g and -a build on earlier values.
	// A null text is a bare switch and differs from an empty text: -L with null turns autoLaunch
	// on, -L with "" turns it off.
	std::vector<std::pair<int, const char*>> options;
	// Gets the program folder as text because its name is random, so expected paths can only be
	// put together at run time.
	std::function<void(const args&, const std::string& pf)> check;
};

} // namespace

TEST(Args, OptionValues)
{
	ProgramFolder pf;
	const std::vector<ValueCase> cases = {
		{ "defaults", {}, [](const args& a, const std::string& p) {
			 // Without options these paths point into the program folder. The empty -c row expects
			 // the same default, so an empty text does not clear a path.
			 EXPECT_EQ(a.connections, p + "/connections.xml");
			 EXPECT_EQ(a.phyphens, p + "/hyphenations");
			 EXPECT_EQ(a.colorprofiles, p + "/colorprofiles.xml");
			 EXPECT_EQ(a.xmlparserType, 3);
			 // 9 is the default and also the upper bound: the rows below show 12 becoming 9 and -3
			 // becoming 0.
			 EXPECT_EQ(a.compression, 9);
			 EXPECT_EQ(a.desttype, "pdf");
			 EXPECT_TRUE(a.useDocLayer);
		 } },
		{ "empty -c", { { 'c', "" } }, [](const args& a, const std::string& p) { EXPECT_EQ(a.connections, p + "/connections.xml"); } },
		{ "relative -c", { { 'c', "conn.xml" } }, [](const args& a, const std::string& p) { EXPECT_EQ(a.connections, p + "/conn.xml"); } },
		{ "absolute -c", { { 'c', "/etc/c.xml" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.connections, "/etc/c.xml"); } },
		{ "macro -c", { { 'c', "$HOME/c.xml" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.connections, "$HOME/c.xml"); } },
		{ "asset -c", { { 'c', "aem@x/c.xml" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.connections, "aem@x/c.xml"); } },
		{ "quoted -c", { { 'c', "'conn.xml'" } }, [](const args& a, const std::string& p) { EXPECT_EQ(a.connections, p + "/conn.xml"); } },
		{ "one quote -i", { { 'i', "'" } }, [](const args& a, const std::string& p) { EXPECT_EQ(a.inpath, p + "/'"); } },
		{ "-P -E -i -o -u --logx", { { 'P', "f.xml" }, { 'E', "/e.xml" }, { 'i', "in.vezi" }, { 'o', "o.pdf" }, { 'u', "k.log" }, { kOptLogx, "x.log" } },
			[](const args& a, const std::string& p) {
				// Relative names are joined to the program folder, while a name that starts with a
				// slash stays as given. The -c rows show two more forms that are left alone: a
				// leading macro and an asset name with an @.
				EXPECT_EQ(a.pfontnames, p + "/f.xml");
				EXPECT_EQ(a.esp_escs, "/e.xml");
				EXPECT_EQ(a.inpath, p + "/in.vezi");
				EXPECT_EQ(a.outpath, p + "/o.pdf");
				EXPECT_EQ(a.pdfliblogoptions, p + "/k.log");
				EXPECT_EQ(a.apilog, p + "/x.log");
			} },
		{ "-z preset", { { 'z', "[PDFX1a]" } }, [](const args& a, const std::string& p) { EXPECT_EQ(a.pdfsettings, p + "/settings/pdfprofiles/PDFX1a.joboptions"); } },
		{ "-z path", { { 'z', "my.joboptions" } }, [](const args& a, const std::string& p) { EXPECT_EQ(a.pdfsettings, p + "/my.joboptions"); } },
		{ "-e number", { { 'e', "42" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.actionID, 42); } },
		{ "-e place", { { 'e', "place" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.actionID, -1); } },
		{ "-e cpp", { { 'e', "s/run.cpp" } }, [](const args& a, const std::string& p) {
			 // A script is recognised by its ending, without regard to case (.cpp here, .CRPT
			 // below), and gets the fixed id -2000 with its full path in actionPath. A plain
			 // number is taken as the id itself, and the word place gives -1.
			 EXPECT_EQ(a.actionID, -2000);
			 EXPECT_EQ(a.actionPath, p + "/s/run.cpp");
		 } },
		{ "-e crpt", { { 'e', "/x/a.CRPT" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.actionID, -2000); } },
		{ "-j", { { 'j', "calls.xml" } }, [](const args& a, const std::string& p) {
			 // -j shares actionID and actionPath with -e and is told apart by the id -2, so
			 // whichever of the two is set later decides the action.
			 EXPECT_EQ(a.actionID, -2);
			 EXPECT_EQ(a.actionPath, p + "/calls.xml");
		 } },
		{ "compression high", { { kOptCompression, "12" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.compression, 9); } },
		{ "compression low", { { kOptCompression, "-3" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.compression, 0); } },
		{ "-C one", { { 'C', "5" } }, [](const args& a, const std::string&) {
			 // Missing crop values are filled from the first one, not from the last: "5" gives 5,
			 // 5, 5, 5 and "5 7.5" gives 5, 7.5, 5, 5. Numbers after the fourth are ignored, so
			 // the 9 in "1 2 3 4 9" has no effect.
			 EXPECT_TRUE(a.crop);
			 EXPECT_EQ(a.cropRect, PMRect_(5, 5, 5, 5));
		 } },
		{ "-C two", { { 'C', "5 7.5" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.cropRect, PMRect_(5, 7.5, 5, 5)); } },
		{ "-C four", { { 'C', "1 2 3 4 9" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.cropRect, PMRect_(1, 2, 3, 4)); } },
		{ "-t full", { { 't', "12 36.0 40" } }, [](const args& a, const std::string&) {
			 // The id comes first, then the two coordinates. A text that does not begin with a
			 // number leaves the id at 0, as the row "x 1 2" shows.
			 EXPECT_EQ(a.templateID, 12);
			 EXPECT_EQ(a.position, PMPoint(36, 40));
		 } },
		{ "-t id only", { { 't', "12" } }, [](const args& a, const std::string&) {
			 EXPECT_EQ(a.templateID, 12);
			 EXPECT_EQ(a.position, PMPoint(0, 0));
		 } },
		{ "-t no id", { { 't', "x 1 2" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.templateID, 0); } },
		{ "-q full", { { 'q', "1 2 3 ''" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.productID, idtype(1, 2, 3, "")); } },
		{ "-q text", { { 'q', "4 5 6 'ab'" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.productID, idtype(4, 5, 6, "ab")); } },
		{ "-q short", { { 'q', "7 8" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.productID, idtype(7, 8, 0, "")); } },
		{ "-g", { { 'g', " int gX = 'v 1' " }, { 'g', "b=\"2\"" }, { 'g', "noequals" }, { 'g', "b=3" } },
			[](const args& a, const std::string&) {
				// Four -g options leave two globals. The one without an equals sign is dropped,
				// and b=3 replaces the earlier b="2". Blanks around name and value and the
				// enclosing quotes go, but the blank inside 'v 1' stays.
				ASSERT_EQ(a.globals.size(), 2u);
				EXPECT_EQ(a.globals.at("int gX"), "v 1");
				EXPECT_EQ(a.globals.at("b"), "3");
			} },
		{ "-a accumulates", { { 'a', "tf" }, { 'a', "P" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.adorns, "tfP"); } },
		{ "-a clears", { { 'a', "tf" }, { 'a', "" }, { 'a', "u" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.adorns, "u"); } },
		{ "-r", { { 'r', "Optimized" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.xmlparserType, 2); } },
		{ "-r other", { { 'r', "classical" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.xmlparserType, 1); } },
		{ "playback", { { kOptPlayback, "record" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.playback, 1); } },
		{ "urllink", { { kOptUrllinkUpdate, "ALL" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.urllink_update, 2); } },
		{ "typographics yes", { { kOptTypographics, "yes" } }, [](const args& a, const std::string&) { EXPECT_TRUE(a.typos); } },
		{ "typographics 1", { { kOptTypographics, "1" } }, [](const args& a, const std::string&) { EXPECT_TRUE(a.typos); } },
		{ "typographics off", { { kOptTypographics, "off" } }, [](const args& a, const std::string&) { EXPECT_FALSE(a.typos); } },
		{ "-L switch, -N", { { 'L', nullptr }, { 'N', nullptr } }, [](const args& a, const std::string&) { EXPECT_FALSE(a.autoLaunch); } },
		{ "-L switch", { { 'L', nullptr } }, [](const args& a, const std::string&) { EXPECT_TRUE(a.autoLaunch); } },
		{ "-L empty text", { { 'L', "" } }, [](const args& a, const std::string&) { EXPECT_FALSE(a.autoLaunch); } },
		{ "-y", { { 'y', "Text" } }, [](const args& a, const std::string&) {
			 // Naming a layer switches off the document's own layer. The name itself is held by
			 // the core services and not by args, so it has to be read back from there.
			 EXPECT_FALSE(a.useDocLayer);
			 EXPECT_EQ(ICoreServiceUtils::get_std_layer(), "Text");
		 } },
		{ "desttype", { { kOptDesttype, "HTML" } }, [](const args& a, const std::string&) { EXPECT_EQ(a.desttype, "html"); } },
		{ "fontscale", { { kOptFontscale, "1.25" }, { kOptFontscale, "x" } }, [](const args& a, const std::string&) { EXPECT_DOUBLE_EQ(a.fontscale, 1.25); } },
		{ "switches", { { kOptAutosave, nullptr }, { kOptSpreadwise, nullptr }, { kOptApplyIcc, nullptr }, { 'A', nullptr }, { kOptNoBashColors, nullptr } },
			[](const args& a, const std::string&) {
				EXPECT_EQ(a.autosave, 1);
				EXPECT_TRUE(a.spreadwise);
				EXPECT_EQ(a.applyColorProfiles, 1);
				EXPECT_TRUE(a.annotations);
				EXPECT_EQ(a.no_bash_colors, 1);
			} },
		{ "texts", { { 'm', "m.xml" }, { kOptDocid, "4711" }, { 'l', "demo" }, { kOptLoginPwd, "pw" }, { 'V', "X" }, { kOptAwesometest, "FA" } },
			[](const args& a, const std::string&) {
				// These texts are stored exactly as given. Unlike the path options, the merge file
				// m.xml is not joined to the program folder.
				EXPECT_EQ(a.merge, "m.xml");
				EXPECT_EQ(a.docid, "4711");
				EXPECT_EQ(a.logname, "demo");
				EXPECT_EQ(a.login_pwd, "pw");
				EXPECT_EQ(a.verbose, "X");
				EXPECT_EQ(a.awesometest, "FA");
			} },
		{ "-x", { { 'x', "cache" } }, [](const args&, const std::string& p) {
			 // The cache folder gets a subfolder named after the process, for example cache/U1234
			 // for process 1234, so the expected path needs the current process id.
			 EXPECT_EQ(ICoreServiceUtils::cache_path(true), p + "/cache/U" + std::to_string(::getpid()));
		 } },
		{ "unknown and h ignored", { { 'h', nullptr }, { 9999, "x" } }, [](const args& a, const std::string&) { EXPECT_FALSE(a.fEndRun); } },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		// Must come before the options: it replaces the object behind gArgs, so nothing a previous
		// row stored there can satisfy or spoil this row's check.
		pf.reset();
		for (const auto& o : c.options)
			gArgs->set_value(o.first, o.second);
		c.check(*gArgs, pf.str());
	}
}

// fix_settings derives final values from the raw options: the adornment bits from their letters
// and the login client from the login options.
TEST(Args, FixSettings)
{
	ProgramFolder pf;
	// Twelve of the thirteen letters own one bit each, which together give 0xFFF. The last one, A,
	// has no bit and must not disturb the sum.
	gArgs->set_value('a', "toFfUuepcihPA");
	gArgs->set_value(kOptLoginType, "soap_utf8");
	gArgs->set_value(kOptLoginClient, "client");
	gArgs->set_value(kOptLoginLang, "lang");
	// The star at the end is a mark and not part of the path: it is cut off and kept as 1 in l1.
	gArgs->set_value('f', "$HOME/imgs*");
	gArgs->set_value('f', "rel");
	gArgs->fix_settings();
	EXPECT_EQ(gArgs->adornments, 0xFFFUL);
	// With this login type the first call puts the language value into login_client, and the
	// second call below brings the client value back. The result depends on the number of calls,
	// so fix_settings must not be repeated casually.
	EXPECT_EQ(gArgs->login_client, "lang");
	gArgs->fix_settings();
	EXPECT_EQ(gArgs->login_client, "client");
	ASSERT_EQ(gArgs->folders.length(), 2);
	// The macro is expanded here, in contrast to -c, which keeps $HOME in its text.
	EXPECT_EQ(gArgs->folders.get_object(0)->s1, std::string(cfile::home()) + "/imgs");
	EXPECT_EQ(gArgs->folders.get_object(0)->l1, 1);
	// Full paths expand macros; a relative folder stays relative.
	EXPECT_EQ(gArgs->folders.get_object(1)->s1, "rel");
	EXPECT_EQ(gArgs->folders.get_object(1)->l1, 0);
	EXPECT_EQ(adornment_bit('A'), 0UL);
	EXPECT_EQ(adornment_bit('h'), 0x400UL);
}

// A -f value naming an XML file stands for the folders listed in that file, which are added to the
// same list as single folders.
TEST(Args, ImageFoldersFromXML)
{
	ProgramFolder pf;
	// Only folder elements directly below the root count. The one inside "other" is there to prove
	// that /no is not picked up.
	spit(pf.path() / "paths.xml",
		"<folders><folder>/a</folder><folder>/b*</folder><other><folder>/no</folder></other></folders>");
	gArgs->set_value('f', (pf.str() + "/paths.xml").c_str());
	gArgs->set_value('f', (pf.str() + "/missing.xml").c_str());
	// Two entries, /a and /b: the missing second file adds nothing and does not disturb those
	// already read. The star works in the file as it does on the command line.
	ASSERT_EQ(gArgs->folders.length(), 2);
	EXPECT_EQ(gArgs->folders.get_object(0)->s1, "/a");
	EXPECT_EQ(gArgs->folders.get_object(1)->s1, "/b");
	EXPECT_EQ(gArgs->folders.get_object(1)->l1, 1);
}

// Builds the stored form the way a writer of it would, by scrambling and then Base64, and expects
// set_value to undo both steps in reverse order.
TEST(Args, CryptedPasswordRoundTrip)
{
	ProgramFolder pf;
	// Covers plain letters, a text with a two-byte UTF-8 character, a blank and punctuation, and
	// the shortest case of one character.
	for (const char* pw : { "secret", "p\xC3\xA4ss w0rd!", "a" }) {
		cstring scrambled = textcipher::crypt(pw, textcipher::kLoginShift);
		// The length is passed explicitly, so the scrambled bytes are encoded by count and need no
		// terminator.
		std::string stored = Base64Encode(reinterpret_cast<const unsigned char*>(scrambled.data()),
			static_cast<unsigned int>(scrambled.size()));
		gArgs->set_value(kOptLoginPWDCrypted, stored.c_str());
		EXPECT_EQ(gArgs->login_pwd, pw);
	}
}

// A shortcut is a named bundle of options in shortcuts.xml. Using -s applies its child elements or
// attributes as if they had been given one by one.
TEST(Args, Shortcuts)
{
	ProgramFolder pf;
	// The entries differ on purpose: element names in three spellings of case, a repeated name, an
	// unknown option, long and short option names, and names given as a child or as an attribute.
	spit(pf.path() / "shortcuts.xml", R"(<?xml version="1.0"?>
<list>
  <shortcut><name>one</name><description>first</description><c>conn.xml</c><unknownopt>1</unknownopt><login>demo</login><V>*</V><L>1</L></shortcut>
  <SHORTCUT><name>one</name><c>second.xml</c></SHORTCUT>
  <Shortcut><name>TEMPLATE</name><a>tf</a><s>one</s><H>/x</H></Shortcut>
  <shortcut name="attr" l_type="xml"/>
  <shortcut><name>attr2</name><x/></shortcut>
</list>)");
	gArgs->set_value('s', "one");
	// Of the two entries called "one" the first is used, otherwise this would end in second.xml.
	// The unknown element between the options does not stop those after it.
	EXPECT_EQ(gArgs->connections, pf.str() + "/conn.xml");
	EXPECT_EQ(gArgs->logname, "demo");
	EXPECT_EQ(gArgs->verbose, "*");
	EXPECT_TRUE(gArgs->autoLaunch);

	gArgs->set_value('s', "TEMPLATE");
	EXPECT_EQ(gArgs->adorns, "tf");
	// The H element in this entry leaves the hyphenation path at its default.
	EXPECT_EQ(gArgs->phyphens, pf.str() + "/hyphenations");

	// This entry has no children at all: both its name and its option come from attributes.
	gArgs->set_value('s', "attr");
	EXPECT_EQ(gArgs->login_type, "xml");

	// Needed because "one" has already changed connections, and the next check wants to see the
	// default untouched.
	pf.reset();
	gArgs->set_value('s', "nosuch");
	// Shortcut names are compared with their case, so "One" finds nothing, although the element
	// names around them may be written in any case.
	gArgs->set_value('s', "One");
	EXPECT_EQ(gArgs->connections, pf.str() + "/connections.xml");

	std::vector<shortcut_entry> list;
	ASSERT_TRUE(read_shortcuts(cstring(pf.str() + "/shortcuts.xml"), list));
	// The reader returns all five entries in file order, the repeated name included. Choosing the
	// first match is left to the use of -s.
	ASSERT_EQ(list.size(), 5u);
	// c, unknownopt, login, V and L. The name and the description are kept apart and are not
	// counted, while the unknown option is.
	EXPECT_EQ(list[0].nodes.size(), 5u);
	EXPECT_FALSE(list[1].hasDescription);
	EXPECT_EQ(list[3].name, "attr");
	// A folder in place of a file is refused in the same way as a path that does not exist.
	EXPECT_FALSE(read_shortcuts(cstring(pf.str()), list));
	EXPECT_FALSE(read_shortcuts(cstring(pf.str() + "/none.xml"), list));
}

// -B prints its text at once and sets fEndRun, which tells the program to stop.
TEST(Args, EndRunOptions)
{
	ProgramFolder pf;
	testing::internal::CaptureStdout();
	gArgs->set_value('B', nullptr);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(gArgs->fEndRun);
	EXPECT_NE(out.find("CHANGE LOG IS DEPRECATED"), std::string::npos);
	EXPECT_NE(out.find("Path_To_Vomra_Offline_Doku/enEN/InDesign/Plugins/vomra_pdf.html#History"), std::string::npos);

	// Clears fEndRun, so that the check further down can only be met by the shortcut.
	pf.reset();
	// The c element stands after B on purpose: once an option ends the run, the rest of the
	// shortcut is skipped and connections keeps its default.
	spit(pf.path() / "shortcuts.xml", "<l><shortcut><name>b</name><B/><c>after.xml</c></shortcut></l>");
	testing::internal::CaptureStdout();
	gArgs->set_value('s', "b");
	// The text is not needed, but the capture has to be closed, because GoogleTest allows only one
	// capture of standard output at a time.
	testing::internal::GetCapturedStdout();
	EXPECT_TRUE(gArgs->fEndRun);
	EXPECT_EQ(gArgs->connections, pf.str() + "/connections.xml");
}

// Ids beyond 32 bits are refused with their text, never taken as the number
// the scanner's value wrapped to; the widest that fit are taken.
TEST(Args, IdsOutOfRange)
{
	// 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, so an expected id of 0 tells a
	// refusal from a wrapped value. 2147483648 is just one above the largest id allowed.
	ProgramFolder pf;
	struct Row {
		int option;
		const char* value;
		// One number out of range refuses the whole product id: "1 2147483648 0 ''" leaves 0, 0, 0
		// and does not keep the leading 1.
		idtype product;
		int32 templ;
		// May be just a part of the printed text. Null means the value is accepted and nothing
		// about a range may be printed.
		const char* message;
	};
	const Row rows[] = {
		{'q', "99999999999999999999 0 0 ''", idtype(0, 0, 0, ""), 0,
			"Cannot read product id \"99999999999999999999 0 0 ''\" given by option -q: 99999999999999999999 is out of "
			"range (-2147483648 to 2147483647)."},
		{'q', "1 2147483648 0 ''", idtype(0, 0, 0, ""), 0, "2147483648 is out of range"},
		{'q', "2147483647 -2147483648 7 'x'", idtype(2147483647, -2147483648, 7, "x"), 0, nullptr},
		{'t', "4294967297 10 10", idtype(0, 0, 0, ""), 0,
			"Cannot read template id \"4294967297 10 10\" given by option -t: 4294967297 is out of range"},
		{'t', "2147483647", idtype(0, 0, 0, ""), 2147483647, nullptr},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.value);
		// A refused value leaves the field as it was, so both ids are cleared first. Otherwise the
		// product id accepted in the third row would still be there in the fourth.
		gArgs->productID = idtype(0, 0, 0, "");
		gArgs->templateID = 0;
		testing::internal::CaptureStdout();
		gArgs->set_value(row.option, row.value);
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(gArgs->productID, row.product);
		EXPECT_EQ(gArgs->templateID, row.templ);
		if (row.message)
			EXPECT_NE(out.find(row.message), std::string::npos) << out;
		else
			EXPECT_EQ(out.find("out of range"), std::string::npos) << out;
	}
}

// rotate_log gets the size limit and the time stamp from its caller, so the name of the moved log
// is known in advance. It returns 0 whether or not it moves the file.
TEST(Args, LogRotation)
{
	ProgramFolder pf;
	struct Row {
		const char* what;
		size_t size;
		bool link;
		bool expectMoved;
	};
	const std::vector<Row> rows = {
		{ "small stays", 100, false, false },
		{ "big moves", 3000, false, true },
		{ "link stays", 3000, true, false },
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.what);
		// All rows use the same stamp. Without emptying the folder, the log moved by the second
		// row would still exist when the third row expects none.
		fs::remove_all(pf.path() / "r");
		fs::create_directories(pf.path() / "r");
		const fs::path target = pf.path() / "r" / "main.log";
		// For the link row the 3000 bytes go into real.log and main.log only points to it. The
		// target is thus over the limit, and being a link is what keeps it in place.
		spit(r.link ? pf.path() / "r" / "real.log" : target, std::string(r.size, 'x'));
		if (r.link)
			fs::create_symlink(pf.path() / "r" / "real.log", target);
		EXPECT_EQ(rotate_log(cstring(target.string()), 1000, "20240102030405"), 0);
		EXPECT_EQ(fs::exists(pf.path() / "r" / "main.log.20240102030405"), r.expectMoved);
		// symlink_status looks at the name itself and does not follow it, so a link counts as
		// present in its own right.
		EXPECT_EQ(fs::exists(fs::symlink_status(target)), !r.expectMoved);
	}
	// An earlier log of the same second is never overwritten.
	fs::remove_all(pf.path() / "r");
	spit(pf.path() / "r" / "main.log.20240102030405", std::string(3000, 'x'));
	// Different fill letters show which file ended up where: the old x log keeps its name and the
	// new n log gets the suffix -2.
	spit(pf.path() / "r" / "main.log", std::string(3000, 'n'));
	EXPECT_EQ(rotate_log(cstring((pf.path() / "r" / "main.log").string()), 1000, "20240102030405"), 0);
	EXPECT_EQ(slurp(pf.path() / "r" / "main.log.20240102030405"), std::string(3000, 'x'));
	EXPECT_EQ(slurp(pf.path() / "r" / "main.log.20240102030405-2"), std::string(3000, 'n'));
}

// log_args does two things with the command line: it keeps the arguments in gArgStrings and writes
// a readable listing to the log, with passwords masked in the listing only.
TEST(Args, SessionArgumentsAndLog)
{
	ProgramFolder pf;
	spit(pf.path() / "shortcuts.xml",
		"<l><shortcut><name>sc</name><description>d</description><l>demo</l><verbose>X</verbose>"
		"<l_pwd>hidden1</l_pwd><H>h</H></shortcut></l>");
	const std::string logPath = pf.str() + "/main.log";
	ICoreServiceUtils::set_log_path(cstring(logPath));
	// Gives passwords in three ways: as a separate argument, joined by an equals sign with the
	// option in another case, and through --crypto. A fourth one sits inside the shortcut.
	const char* argv[] = { "vomra_pdf", "-c", "conn.xml", "-s", "sc", "--l_pwd", "secret1", "--l_PW=secret2",
		"--crypto", "secret3", "-o", "out.pdf" };
	const int argc = static_cast<int>(sizeof(argv) / sizeof(argv[0]));
	gArgs->log_args(argc, argv);
	ICoreServiceUtils::set_log_path(cstring());

	ASSERT_EQ(gArgStrings.length(), argc);
	// The first argument is replaced by the path of the application. The others are kept as they
	// came.
	EXPECT_EQ(*gArgStrings.get_object(0), ICoreServiceUtils::get_apppath(0, cstring()));
	// The kept list holds the real password, since only the log is masked. Code that prints
	// gArgStrings has to do its own masking.
	EXPECT_EQ(*gArgStrings.get_object(6), "secret1");
	EXPECT_EQ(*gArgStrings.get_object(7), "--l_PW=secret2");

	const std::string log = slurp(logPath);
	// The options of the shortcut are listed below it with deeper indentation. One-letter names
	// get one dash and longer ones two, and the shortcut's description is left out.
	const std::string expected = std::string("# Application arguments :\n vomra_pdf\n    -c conn.xml\n    -s sc") +
		"\n        -l demo\n       --verbose X\n       --l_pwd " + kPasswordMask + "\n        -H h" +
		"\n    --l_pwd " + kPasswordMask + "\n    --l_PW=" + kPasswordMask + "\n    --crypto " + kPasswordMask +
		"\n    -o out.pdf\n\n";
	EXPECT_NE(log.find(expected), std::string::npos) << log;
	// Searches the whole log and not just the expected block, so a password written anywhere else
	// in it would be found too.
	for (const char* secret : { "secret1", "secret2", "secret3", "hidden1" })
		EXPECT_EQ(log.find(secret), std::string::npos) << secret;

	// Without a shortcuts file the listing ends at the shortcut's name.
	fs::remove(pf.path() / "shortcuts.xml");
	// A second log file keeps the first listing from satisfying the search below.
	ICoreServiceUtils::set_log_path(cstring(logPath + "2"));
	gArgs->log_args(argc, argv);
	ICoreServiceUtils::set_log_path(cstring());
	EXPECT_NE(slurp(logPath + "2").find("    -s sc\n\n"), std::string::npos);
	// Still one entry for each argument: a second call replaces the kept list instead of adding to
	// it, and the shortened listing does not shorten the list.
	EXPECT_EQ(gArgStrings.length(), argc);

	// Releasing the settings also empties the kept arguments. The destructor of ProgramFolder
	// releases once more, so release has to accept being called twice in a row.
	args::release();
	EXPECT_EQ(gArgStrings.length(), 0);
}
