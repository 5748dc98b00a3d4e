// cfile construction and path macros, path parts, relative paths, text tests,
// MIME types; memory handles; the core services' folders and log state.

#include "base/cfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/csystem.h"
#include "base/memhandle.h"
#include "db/datapool.h"
#include "services/coreservices.h"
#include "base_test_util.h"

namespace {

// Makes the conversion explicit, so that the expectations compare and print std::string values.
std::string S(const cstring& c)
{
	return std::string(c);
}

// Sets an environment variable for one scope and restores it afterwards.
class EnvGuard {
public:
	// A null value removes the variable for the scope. The old value is copied into fOld, because
	// the pointer from getenv may not survive the next setenv.
	EnvGuard(const char* name, const char* value) : fName(name)
	{
		const char* old = std::getenv(name);
		fHad = old != nullptr;
		if (old)
			fOld = old;
		if (value)
			::setenv(name, value, 1);
		else
			::unsetenv(name);
	}
	// Puts back what the constructor found. Two guards on one variable work because locals are
	// destroyed in reverse order, so the outer guard restores last.
	~EnvGuard()
	{
		if (fHad)
			::setenv(fName.c_str(), fOld.c_str(), 1);
		else
			::unsetenv(fName.c_str());
	}

private:
	std::string fName;
	std::string fOld;
	// Tells a variable that was unset from one that was set but empty; fOld is "" in both cases.
	bool fHad = false;
};

// mkdtemp writes the final name over the X characters, so the template has to be a writable array.
// A failure gives "", which the callers assert against before they build paths from it.
std::string make_temp_dir()
{
	char tmpl[] = "/tmp/vomra_cfile_XXXXXX";
	char* made = ::mkdtemp(tmpl);
	return made ? made : "";
}

// Finds the folder of the running test program. readlink adds no terminator, so the string is
// built from the count n; a failed call (n = -1) gives an empty text.
std::string program_folder()
{
	char buf[4096];
	ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
	std::string p(buf, n > 0 ? static_cast<size_t>(n) : 0);
	return p.substr(0, p.rfind('/'));
}

} // namespace

TEST(cfile, ConstructionExpandsMacrosAliasesAndNormalises)
{
	EnvGuard home("HOME", "/u");
	std::string app = program_folder();
	cstring oldXml;
	// The data folder, cache folder and aliases are shared by the whole process, so the end of the
	// test has to put them back. The previous data folder comes out through oldXml.
	ICoreServiceUtils::set_xmlpath_temp(cstring("/data/x"), &oldXml);
	// The trailing separator is deliberate input: "$CACHE/t" must come out as "/c/ache/t", with a
	// single separator.
	ICoreServiceUtils::set_cache_path(cstring("/c/ache/"));
	// A relative target lands below the data folder ("$images/a.jpg" gives
	// "/data/x/images/a.jpg"), an absolute one stands for itself, and a target may contain a
	// macro. With false as third value the alias is not applied, so "$off/a" stays as written.
	std::vector<ICoreServiceUtils::xmlalias> aliases = {
		{cstring("images"), cstring("images"), true},
		{cstring("abs"), cstring("/srv/img"), true},
		{cstring("off"), cstring("/nowhere"), false},
		{cstring("hp"), cstring("$HOME/pics"), true},
	};
	ICoreServiceUtils::set_xmlaliases(&aliases);

	struct Row {
		const char* in;
		// A std::string, unlike the input, because some results are put together at run time from
		// the program folder.
		std::string out;
	};
	// Points that are easy to break: one trailing separator is dropped, not all ("/a/b//" gives
	// "/a/b/"). A ".." with nothing left to cancel stays in a relative path ("a/../../b" gives
	// "../b") but vanishes at the root ("/../x" gives "/x"). An inner "//" survives unless a ".."
	// makes the path fold: "/a//b" stays, "/a//b/../c" gives "/a/c".
	const std::vector<Row> rows = {
		// macros: only the name is compared; $VOMRADATA before $VOMRA
		{"$HOME/x", "/u/x"},
		{"$HOMEWORK/a", "/uWORK/a"},
		{"$HOME", "/u"},
		{"$PREFS/a", "/u/.config/a"},
		{"$VOMRADATA/x", "/data/x/x"},
		{"$VOMRA/x", app + "/x"},
		{"$VOMRA", app},
		{"$PLUGINS/p", app + "/p"},
		{"$CACHE/t", "/c/ache/t"},
		{"x$HOME", "x$HOME"},
		// aliases
		{"$unknown/a.jpg", "$unknown/a.jpg"},
		{"$images/a.jpg", "/data/x/images/a.jpg"},
		{"$abs/a.jpg", "/srv/img/a.jpg"},
		{"$abs\\a.jpg", "/srv/img/a.jpg"},
		{"$off/a", "$off/a"},
		{"$hp/a", "/u/pics/a"},
		// a path none of the steps change is its own full path
		{"/a/b", "/a/b"},
		{"b.jpg", "b.jpg"},
		{"/a/b:c/..x/c.", "/a/b:c/..x/c."},
		// trailing separator, backslashes, drive prefix
		{"/", ""},
		{"/a/b/", "/a/b"},
		{"/a/b//", "/a/b/"},
		{"a\\b\\c", "a/b/c"},
		{"D:\\data\\x", "/data/x"},
		{"C:", ""},
		{"", ""},
		// folding
		{"/a/b/../c", "/a/c"},
		{"a/../../b", "../b"},
		{"/../x", "/x"},
		{"//srv/share/../x", "//srv/x"},
		{"/a//b/../c", "/a/c"},
		{"/a//b", "/a//b"},
		{"/a/b/..", "/a"},
		{"../a", "../a"},
		{"..", ".."},
		{"a/..", ""},
		// folding as the file system reads the path: "." is no folder to leave
		{"/a/./../b", "/b"},
		{"./../x", "../x"},
		{"/a//../c", "/c"},
		// addresses keep scheme, host and query
		{"https://s/a/../b", "https://s/b"},
		{"https://s/a/../../../b?q=../x", "https://s/b?q=../x"},
		{"file:///a/../b", "file:///b"},
		{"http://host/../x", "http://host/x"},
	};
	for (const Row& r : rows)
		EXPECT_EQ(S(cfile(cstring(r.in)).fullpath()), r.out) << "input: " << r.in;

	// The plain-text form keeps the text as it is but for one trailing
	// separator: $HOME stays literal there and is expanded through cstring.
	struct Plain {
		const char* in;
		const char* out;
	} plain[] = {
		{"$HOME/x/", "$HOME/x"},
		{"$HOME", "$HOME"},
		{"a\\..\\b", "a\\..\\b"},
		{"C:/a", "C:/a"},
		{"/a/b/../c", "/a/b/../c"},
		{"/a/b/", "/a/b"},
	};
	// p.in is passed as const char*, which selects the plain-text constructor; wrapping it in
	// cstring would test the expanding one again.
	for (const Plain& p : plain)
		EXPECT_EQ(S(cfile(p.in).fullpath()), p.out) << "plain input: " << p.in;
	EXPECT_EQ(S(cfile(cstring("$HOME/x/")).fullpath()), "/u/x");
	// The cast selects the const char* constructor, for which a null text means an empty path.
	EXPECT_EQ(S(cfile(static_cast<const char*>(nullptr)).fullpath()), "");
	EXPECT_EQ(S(cfile("/a/b/").name()), "b");

	// assignment from text expands as construction does
	cfile f;
	f = cstring("$HOME/y");
	EXPECT_EQ(S(f.fullpath()), "/u/y");

	// A null list removes the aliases, after which "$abs" is ordinary text again.
	ICoreServiceUtils::set_xmlaliases(nullptr);
	EXPECT_EQ(S(cfile(cstring("$abs/a.jpg")).fullpath()), "$abs/a.jpg");
	// The data folder must go back before the fallback below is tested: while it was "/data/x",
	// $VOMRADATA stood for it although a cache folder was set too.
	ICoreServiceUtils::set_xmlpath_temp(oldXml, nullptr);
	ICoreServiceUtils::set_cache_path(cstring());
	// without a data folder $VOMRADATA is the cache folder
	ICoreServiceUtils::set_cache_path(cstring("/cc"));
	EXPECT_EQ(S(cfile(cstring("$VOMRADATA/z")).fullpath()), "/cc/z");
	ICoreServiceUtils::set_cache_path(cstring());
}

// A kept full path is the one cfile makes, for the folder and for a name in
// it, asked again or after another folder; a path with a macro or an alias
// follows a change of its value between two calls.
TEST(cfile, KeptFullPathIsTheMadeOneAndFollowsMacros)
{
	cstring oldXml;
	ICoreServiceUtils::set_xmlpath_temp(cstring("/data/x"), &oldXml);
	// "folder" answers with the path itself, "named" with the path of n.xml inside it. Both live
	// across all the inputs, so that a kept answer could wrongly be given for a later one.
	kept_fullpath folder, named("n.xml");
	// "/a/b" comes back after other folders to show that the answer changes back as well. The
	// macro path is last, so both objects still hold it when the data folder changes below.
	for (const char* in : {"/a/b", "/a/b/", "/a/b/..", "a/..", "a\\b", "D:\\d", "/a/b", "$VOMRADATA/y"}) {
		// The second round asks for the same text again and must get the same answer from what was
		// kept.
		for (int round = 0; round < 2; ++round) {
			EXPECT_EQ(S(folder.of(cstring(in))), S(cfile(cstring(in)).fullpath())) << "input: " << in;
			// The name has to be joined before the folding: "a/.." alone folds to "", and "/n.xml"
			// hung on that would point to the root.
			EXPECT_EQ(S(named.of(cstring(in))), S(cfile(cstring(in) + "/n.xml").fullpath())) << "input: " << in;
		}
	}
	// Passes nullptr for the old value, since oldXml still holds the folder to restore at the end;
	// storing "/data/x" there would lose it.
	ICoreServiceUtils::set_xmlpath_temp(cstring("/data/z"), nullptr);
	EXPECT_EQ(S(folder.of(cstring("$VOMRADATA/y"))), "/data/z/y");
	EXPECT_EQ(S(named.of(cstring("$VOMRADATA/y"))), "/data/z/y/n.xml");
	ICoreServiceUtils::set_xmlpath_temp(oldXml, nullptr);
}

TEST(cfile, HomeWithoutVariableUsesLoginName)
{
	EnvGuard home("HOME", nullptr);
	EXPECT_EQ(S(cfile(cstring("$HOME/x")).fullpath()), "/home/" + S(csystem::getlogin()) + "/x");
	// Set but empty is not the same as unset: home() is then "" and the login name is not used.
	EnvGuard empty("HOME", "");
	EXPECT_EQ(S(cfile::home()), "");
}

TEST(cfile, UserFoldersReadFromSettingsFileWithoutShell)
{
	std::string dir = make_temp_dir();
	ASSERT_FALSE(dir.empty());
	std::string config = dir + "/with/.config";
	// The folder "with" does not exist yet, so make_path has to create it along with .config; 0
	// means success.
	ASSERT_EQ(cfile::make_path(cstring(config)), 0);
	{
		// The inner block closes the stream, so the settings are on disk before they are read. The
		// line without "=" is skipped, blanks around the quoted value are ignored, and the first
		// value for a key wins over "$HOME/second". $HOME is replaced, while ";touch" and
		// "$(touch" are plain characters of a folder name.
		std::ofstream out(config + "/user-dirs.dirs");
		out << "# written by a test\n"
		    << "XDG_DESKTOP_DIR\n"
		    << "XDG_DESKTOP_DIR=  \"$HOME/Schreib tisch;touch " << dir << "/pwned\"  \n"
		    << "XDG_DESKTOP_DIR=\"$HOME/second\"\n"
		    << "XDG_DOCUMENTS_DIR=\"$(touch " << dir << "/pwned2)/Dokumente\"\n";
	}
	std::string withHome = dir + "/with";
	// The folders are resolved once and then kept, and the two in_child bodies expect different
	// ones, so neither may see what the other has resolved. HOME is set without a guard here for
	// the same reason.
	EXPECT_TRUE(in_child([&] {
		::setenv("HOME", withHome.c_str(), 1);
		bool ok = S(desktop()) == withHome + "/Schreib tisch;touch " + dir + "/pwned";
		ok = ok && S(cfile::documents()) == "$(touch " + dir + "/pwned2)/Dokumente";
		ok = ok && S(cfile(cstring("$DESKTOP/x")).fullpath()) == withHome + "/Schreib tisch;touch " + dir + "/pwned/x";
		// resolved once: a new HOME does not change the cached folders
		::setenv("HOME", "/elsewhere", 1);
		ok = ok && S(desktop()) == withHome + "/Schreib tisch;touch " + dir + "/pwned";
		return ok;
	}));
	struct stat st;
	// Had a shell evaluated the values, the touch commands would have created these files; a
	// failing stat shows that none did.
	EXPECT_NE(::stat((dir + "/pwned").c_str(), &st), 0);
	EXPECT_NE(::stat((dir + "/pwned2").c_str(), &st), 0);

	// without the settings file both fall back to the home folder's defaults
	std::string bare = dir + "/bare";
	// "bare" is not created by the test, so the defaults are formed from the name alone, without
	// looking whether the folders exist.
	EXPECT_TRUE(in_child([&] {
		::setenv("HOME", bare.c_str(), 1);
		return S(cfile::desktop()) == bare + "/Desktop" && S(documents()) == bare + "/Documents" &&
			S(prefs()) == bare + "/.config";
	}));
	cfile(cstring(dir)).remove();
}

TEST(cfile, PathParts)
{
	struct Row {
		cfile file;
		const char* volume;
		const char* path;
		const char* name;
		const char* shortname;
		const char* extender;
		OSStatus_ err;  // err after name()
	};
	// The volume is the first folder, and needs a name after it or is the name itself ("/a"); a
	// relative path has none. The last dot divides the name, so "a.tar.gz" gives "a.tar" and "gz",
	// and ".profile" has an empty short name. An empty name is reported as kBadParameter.
	const std::vector<Row> rows = {
		{cfile(cstring("/home/u/x")), "/home", "/home/u", "x", "x", "", 0},
		{cfile(cstring("/a/b/c.txt")), "/a", "/a/b", "c.txt", "c", "txt", 0},
		{cfile(cstring("/a")), "/a", "", "a", "a", "", 0},
		{cfile(cstring("a")), "", "", "a", "a", "", 0},
		{cfile(cstring("/p/.profile")), "/p", "/p", ".profile", "", "profile", 0},
		{cfile(cstring("/p/a.tar.gz")), "/p", "/p", "a.tar.gz", "a.tar", "gz", 0},
		{cfile(cstring("/p/dot.")), "/p", "/p", "dot.", "dot", "", 0},
		{cfile(cstring("/a/b/")), "/a", "/a", "b", "b", "", 0},
		{cfile(cstring("")), "", "", "", "", "", kBadParameter},
		{cfile("/a/b//"), "/a", "/a/b", "", "", "", kBadParameter},
		{cfile("/"), "", "", "", "", "", kBadParameter},
		// The plain-text form keeps the backslashes: one name, no folder.
		{cfile("win\\dir\\file.doc"), "", "", "file.doc", "file", "doc", 0},
		{cfile(cstring("win\\dir\\file.doc")), "", "win/dir", "file.doc", "file", "doc", 0},
	};
	for (const Row& r : rows) {
		std::string in = S(r.file.full_path);
		EXPECT_EQ(S(r.file.volume('/')), r.volume) << in;
		EXPECT_EQ(S(r.file.path('/')), r.path) << in;
		EXPECT_EQ(S(r.file.name('/', true)), r.name) << in;
		// err is read straight after name(), which sets it even on a const object. The fullpath()
		// call at the end of the loop body clears it again, including for the rows with a bad
		// name.
		EXPECT_EQ(r.file.err, r.err) << in;
		EXPECT_EQ(S(r.file.shortname('.', true)), r.shortname) << in;
		EXPECT_EQ(S(r.file.extender('.')), r.extender) << in;
		r.file.fullpath();
		EXPECT_EQ(r.file.err, 0) << in;
	}
	// without aliensave a backslash path (held as it came) is one name
	cfile raw;
	// Assigning full_path directly goes round the constructor that would turn the backslashes into
	// "/".
	raw.full_path = "win\\dir\\file.doc";
	EXPECT_EQ(S(raw.name('/', false)), "win\\dir\\file.doc");
	EXPECT_EQ(S(raw.name('/', true)), "file.doc");
	EXPECT_EQ(cfile(cstring("/x")).volume_id(), 0);
	// The conversion hands the caller a cstring of its own to delete. OS108URLRef returns the very
	// same pointer, so there is one delete and not two.
	cstring* url = static_cast<CFURLRef>(cfile(cstring("/a/b")));
	EXPECT_EQ(S(*url), "/a/b");
	EXPECT_EQ(OS108URLRef(url), url);
	delete url;
	EXPECT_TRUE(cfile().init_cstring());
}

TEST(cfile, RelativePaths)
{
	struct Row {
		const char* path;
		const char* base;
		const char* rel;
	};
	// The base counts as a folder: from "/a/d" to "/a/b/c.txt" one "../" leaves "d", then
	// "b/c.txt" follows. Going up without going down again keeps the last separator ("../../"),
	// equal paths give "", and case matters, so "/A/b" shares nothing with "/a/b".
	const std::vector<Row> rows = {
		{"/a/b/c.txt", "/a/d", "../b/c.txt"},
		{"/a/b/c.txt", "/a/b", "c.txt"},
		{"/a", "/a/b/c", "../../"},
		{"/a/b", "/a/b", ""},
		{"/x/y", "/a", "../x/y"},
		{"/a/b/c.txt", "/a/b/", "c.txt"},
		{"/A/b", "/a/b", "../../A/b"},
		{"rel/x", "rel", "x"},
	};
	for (const Row& r : rows)
		EXPECT_EQ(S(cfile(cstring(r.path)).relpath(cstring(r.base))), r.rel) << r.path << " against " << r.base;
}

TEST(cfile, TextHelpersAndMimeTypes)
{
	struct Mime {
		const char* path;
		const char* type;
	};
	// The type comes from the extender alone, without regard to case; an unknown or missing one
	// gives application/octet-stream.
	const std::vector<Mime> mimes = {
		{"/a/PHOTO.JPG", "image/jpeg"}, {"/a/b.jpeg", "image/jpeg"}, {"a.giff", "image/gif"},
		{"a.gif", "image/gif"}, {"a.xml", "text/xml"}, {"a.css", "text/css"}, {"a.htm", "text/html"},
		{"a.HTML", "text/html"}, {"a.rtf", "text/rtf"}, {"a.sgml", "text/sgml"}, {"a.png", "image/png"},
		{"a.tif", "image/tiff"}, {"a.tiff", "image/tiff"}, {"a.jp2", "image/jp2"}, {"a.jpg2", "image/jp2"},
		{"a.pdf", "application/pdf"}, {"a.mpg", "audio/mpeg"}, {"a.mpeg", "audio/mpeg"},
		{"noext", "application/octet-stream"}, {"a.docx", "application/octet-stream"},
	};
	for (const Mime& m : mimes)
		EXPECT_EQ(S(cfile(cstring(m.path)).mimetype()), m.type) << m.path;

	struct Text {
		const char* text;
		bool url;
		bool complete;
	};
	// A URL is also complete, but "/abs/path" and the built-in macros are complete without being
	// URLs, while an alias such as "$alias/x" is not. The scheme must match as a whole and at the
	// start: "gophers:x" and "x/mailto:y" fail.
	const std::vector<Text> texts = {
		{"mailto:x", true, true}, {"Ftp://x", true, true}, {"https://h/a", true, true},
		{"news:x", true, true}, {"gopher:x", true, true}, {"telnet:x", true, true}, {"ftps:x", true, true},
		{"file:/x", true, true}, {"http:", true, true}, {"www.example.com", false, false},
		{"/abs/path", false, true}, {"rel/path", false, false}, {"$HOME/x", false, true},
		{"$VOMRA", false, true}, {"$alias/x", false, false}, {"", false, false},
		{"MAILTO:", true, true}, {"Telnet:", true, true}, {"mailt:x", false, false}, {"gophers:x", false, false},
		{"c:/x", false, false}, {"http", false, false}, {"x/mailto:y", false, false},
	};
	for (const Text& t : texts) {
		EXPECT_EQ(cfile::is_url(cstring(t.text)), t.url) << t.text;
		EXPECT_EQ(cfile::is_complete(cstring(t.text)), t.complete) << t.text;
		EXPECT_FALSE(cfile::is_standard(cstring(t.text)));
	}

	struct Fix {
		std::string name;
		const char* rpl;
		std::string out;
	};
	const std::string forty = std::string(36, 'n') + ".pdf";
	// The limit is 31 bytes and the extender is kept when it fits: of the 40 bytes in forty,
	// ".pdf" takes 4 and leaves 27 for the stem. A long name without a dot becomes 30 bytes plus
	// ".". In the last row 27 bytes would end inside the first "ä", so the stem stops at 26.
	const std::vector<Fix> fixes = {
		{"a/b/c.txt", ":", "a:b:c.txt"},
		{"short.txt", "_", "short.txt"},
		{forty, "_", std::string(27, 'n') + ".pdf"},
		{std::string(35, 'x'), "_", std::string(30, 'x') + "."},
		{"." + std::string(35, 'e'), "_", "." + std::string(30, 'e')},
		{std::string(31, 'k'), "_", std::string(31, 'k')},
		// a cut never splits a UTF-8 sequence
		{std::string(26, 'u') + "\xC3\xA4\xC3\xA4.pdf", "_", std::string(26, 'u') + ".pdf"},
	};
	for (const Fix& f : fixes) {
		std::string out = S(cfile::fixname(cstring(f.name), cstring(f.rpl)));
		EXPECT_EQ(out, f.out) << f.name;
		// At most 31, not exactly 31, since a cut moved back to a character boundary leaves the
		// name shorter.
		EXPECT_LE(out.size(), 31u);
	}
}

TEST(cfile, TestsOnTheFileSystemAndEquality)
{
	std::string dir = make_temp_dir();
	ASSERT_FALSE(dir.empty());
	std::ofstream(dir + "/f.txt") << "x";
	std::ofstream(dir + "/.hidden") << "x";
	ASSERT_EQ(::symlink((dir + "/f.txt").c_str(), (dir + "/link").c_str()), 0);
	ASSERT_EQ(::symlink((dir + "/missing").c_str(), (dir + "/dangling").c_str()), 0);

	struct Row {
		std::string path;
		bool exists, file, folder, visible;
	};
	// Existence follows symbolic links, so the dangling one does not exist. Whatever exists and is
	// no folder counts as a file, even /dev/null. Visibility depends on the name alone, hence true
	// for missing paths. The name of 5000 bytes is longer than the system accepts and must simply
	// read as missing.
	const std::vector<Row> rows = {
		{dir, true, false, true, true},
		{dir + "/f.txt", true, true, false, true},
		{dir + "/.hidden", true, true, false, false},
		{dir + "/link", true, true, false, true},
		{dir + "/dangling", false, false, false, true},
		{dir + "/missing", false, false, false, true},
		{dir + "/f.txt/below", false, false, false, true},
		{"/dev/null", true, true, false, true},
		{"", false, false, false, true},
		{"/" + std::string(5000, 'z'), false, false, false, true},
	};
	for (const Row& r : rows) {
		cfile f(cstring(r.path));
		EXPECT_EQ(f.exists(), r.exists) << r.path;
		EXPECT_EQ(f.is_file(), r.file) << r.path;
		EXPECT_EQ(f.is_folder(), r.folder) << r.path;
		EXPECT_EQ(f.is_visible(), r.visible) << r.path;
	}

	EXPECT_TRUE(cfile(cstring("/a/b")) == cfile(cstring("/a/x/../b")));
	EXPECT_FALSE(cfile(cstring("/A/b")) == cfile(cstring("/a/b")));
	// the plain-text constructor leaves "..": equality resolves it
	EXPECT_TRUE(cfile("/a/x/../b") == cfile(cstring("/a/b")));
	EXPECT_TRUE(cfile(cstring("/a/b")) != cfile(cstring("/a/b/c")));
	cfile(cstring(dir)).remove();
}

TEST(cfile, CopiesOwnTheirContentBuffer)
{
	cfile a(cstring("/tmp/none"));
	ASSERT_TRUE(a.open_content());
	a.write("hello");
	cfile b(a);
	cfile c;
	c = a;
	// Written after both copies were made: if b or c shared the buffer of a, they would show
	// "hello world" below.
	a.write(" world");
	char* data = nullptr;
	SInt32 len = 0;
	ASSERT_TRUE(b.get_content(data, len));
	EXPECT_EQ(std::string(data, len), "hello");
	ASSERT_TRUE(c.get_content(data, len));
	EXPECT_EQ(std::string(data, len), "hello");
	ASSERT_TRUE(a.get_content(data, len));
	EXPECT_EQ(std::string(data, len), "hello world");
	EXPECT_NE(b.fContent, a.fContent);
	auto& self = c;  // (a plain "c = c" draws a warning)
	// An assignment that freed its own buffer before copying would lose "hello" here.
	c = self;
	ASSERT_TRUE(c.get_content(data, len));
	EXPECT_EQ(std::string(data, len), "hello");
	cfile plain(cstring("/x"));
	cfile copy(plain);
	// data and len still hold the previous result at this point, so the failing call itself has to
	// reset them.
	EXPECT_FALSE(copy.get_content(data, len));
	EXPECT_EQ(data, nullptr);
	EXPECT_EQ(len, 0);
}

TEST(memhandle, HandlesGrowShrinkAndReportErrors)
{
	// A handle of size 0 is valid but has no block: *h is null until it grows.
	Handle h = NewHandle(0);
	ASSERT_NE(h, nullptr);
	EXPECT_EQ(GetHandleSize(h), 0u);
	EXPECT_EQ(static_cast<char*>(*h), nullptr);
	SetHandleSize(h, 10);
	ASSERT_EQ(GetHandleSize(h), 10u);
	EXPECT_EQ(MemError(), 0);
	for (int i = 0; i < 10; ++i)
		EXPECT_EQ(static_cast<char*>(*h)[i], 0);
	DisposeHandle(h);

	h = NewHandle(4);
	ASSERT_EQ(GetHandleSize(h), 4u);
	EXPECT_EQ(std::memcmp(static_cast<char*>(*h), "\0\0\0\0", 4), 0);
	std::memcpy(static_cast<char*>(*h), "abcd", 4);
	// Growing keeps the old bytes and fills the new ones with zero; a call with the present size,
	// further down, must leave the block where it is.
	SetHandleSize(h, 8);
	EXPECT_EQ(std::memcmp(static_cast<char*>(*h), "abcd\0\0\0\0", 8), 0);
	char* before = *h;
	SetHandleSize(h, 8);
	EXPECT_EQ(static_cast<char*>(*h), before);
	SetHandleSize(h, 2);
	ASSERT_EQ(GetHandleSize(h), 2u);
	EXPECT_EQ(std::memcmp(static_cast<char*>(*h), "ab", 2), 0);
	SetHandleSize(h, 0);
	EXPECT_EQ(GetHandleSize(h), 0u);
	EXPECT_EQ(static_cast<char*>(*h), nullptr);
	EXPECT_EQ(MemError(), 0);
	HLock(h);
	HUnlock(h);
	DisposeHandle(h);

	// a block that cannot be had: the handle stays as it was and the error is 1
	h = NewHandle(16);
	std::memcpy(static_cast<char*>(*h), "keep", 4);
	// Half the range of the unsigned type plus one, 2^63 where Size has 64 bits, which no
	// allocation can satisfy.
	SetHandleSize(h, static_cast<Size>(-1) / 2 + 1);
	EXPECT_EQ(MemError(), 1);
	EXPECT_EQ(BoostHandle::getLastError(), 1);
	ASSERT_EQ(GetHandleSize(h), 16u);
	EXPECT_EQ(std::memcmp(static_cast<char*>(*h), "keep", 4), 0);
	// Unlike SetHandleSize, a failed allocate does not keep the old block: the size is 0
	// afterwards. The handle stays usable, and the next successful allocate clears the error.
	h->allocate(static_cast<Size>(-1) / 2 + 1);
	EXPECT_EQ(MemError(), 1);
	EXPECT_EQ(GetHandleSize(h), 0u);
	h->allocate(3);
	EXPECT_EQ(MemError(), 0);
	DisposeHandle(h);

	// A null handle is accepted by all these calls and has size 0.
	DisposeHandle(nullptr);
	SetHandleSize(nullptr, 5);
	HLock(nullptr);
	HUnlock(nullptr);
	EXPECT_EQ(GetHandleSize(nullptr), 0u);
}

TEST(coreservices, ProgramFolderAndName)
{
	std::string app = program_folder();
	// Selector 1 asks for the folder and 2 for the program name. The path given as second argument
	// further down does not change the folder.
	EXPECT_EQ(S(ICoreServiceUtils::get_apppath(1, cstring())), app);
	EXPECT_EQ(S(ICoreServiceUtils::plugin_path()), app);
	EXPECT_EQ(S(plugins_path()), app);
	EXPECT_EQ(S(vomra_path()), app);
	EXPECT_EQ(S(ICoreServiceUtils::get_apppath(1, cstring("/some/where/vomra_pdf"))), app);
	EXPECT_EQ(S(ICoreServiceUtils::get_apppath(2, cstring())), "vomra_pdf");
	EXPECT_EQ(S(ICoreServiceUtils::app_path()), app + "/vomra_pdf");
	ICoreServiceUtils::set_cache_path(cstring("/c/XCache/U1"));
	EXPECT_EQ(S(ICoreServiceUtils::cache_path()), "/c/XCache/U1");
	// The data pool reports the cache folder set just before, not one of its own.
	EXPECT_EQ(S(ICoreServiceUtils::get_datapool(false, true).cache()), "/c/XCache/U1");
	ICoreServiceUtils::set_cache_path(cstring());
	EXPECT_EQ(ICoreServiceUtils::get_pid(), static_cast<int>(::getpid()));
}

TEST(coreservices, MainLogStateAndLines)
{
	std::string dir = make_temp_dir();
	ASSERT_FALSE(dir.empty());
	std::string log = dir + "/main.log";
	// The log state belongs to the process, so it is changed inside in_child, which reports one
	// combined bool. The text of the log is checked afterwards from the file.
	EXPECT_TRUE(in_child([&] {
		// logging off: nothing is written, no file appears
		bool ok = get_logstate() <= 0 && S(get_stdlog()).empty();
		wlog("# nothing %d\n", 1);
		ok = ok && get_logstate() == 0;
		struct stat st;
		ok = ok && ::stat(log.c_str(), &st) != 0;

		ICoreServiceUtils::set_log_path(cstring(log));
		ok = ok && S(get_stdlog()) == log && ICoreServiceUtils::log_state() == 1;
		wlog("# line %d\n", 42);
		ok = ok && get_logstate() == 1;
		wlog(cstring("# plain\n"));
		// set_logstate returns the state it replaces. Logging is switched on again before the path
		// is cleared, which writes the closing lines and leaves -1.
		ok = ok && set_logstate(0) == 1;
		wlog("# silenced\n");
		set_logstate(1);
		ICoreServiceUtils::set_log_path(cstring());
		ok = ok && get_logstate() == -1 && S(get_stdlog()).empty();
		wlog("# after\n");
		ok = ok && get_logstate() == 0;
		return ok;
	}));
	std::ifstream in(log, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	std::string text = ss.str();
	std::string separator;
	for (int i = 0; i < 44; ++i)
		separator += "/\\";
	// rfind with position 0 can match only at the very start, so this checks that the file begins
	// with the separator block: 44 pairs, 88 characters.
	EXPECT_EQ(text.rfind("\n\n\n\n" + separator + "\n\n\n\n\n", 0), 0u) << text;
	EXPECT_NE(text.find("//***"), std::string::npos);
	EXPECT_NE(text.find(" : v1.0 R25152, based on Vomra 4.1.6 and pdfkit 1.0"), std::string::npos);
	// The two lines must be adjacent, so wlog may put nothing of its own before a line.
	EXPECT_NE(text.find("# line 42\n# plain\n"), std::string::npos);
	EXPECT_EQ(text.find("silenced"), std::string::npos);
	EXPECT_EQ(text.find("# after"), std::string::npos);
	const std::string tail = "\n\n\n# Writing logfile disabled.\n# BYE BYE.\n\n\n\n\n";
	// Keeps the subtraction below from wrapping round when the log is shorter than the expected
	// tail.
	ASSERT_GE(text.size(), tail.size());
	EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
	cfile(cstring(dir)).remove();
}
