// Archives of cfile: packing with the zip tool (through the cache folder or
// directly), listing and unpacking with the unzip tool, temporary archive
// names, names that a shell or the tools could misread, and the refusal of
// archives whose entries are links or leave the target folder. Archives are
// read back, and hostile ones made, with python3's zipfile module.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/cfile_net.h"
#include "base/typedlists.h"
#include "base_test_util.h"
#include "loopback_server.h"
#include "services/coreservices.h"

namespace fs = std::filesystem;

namespace {

// A work folder with a cache folder that the run uses and a main log.
class ArchiveDir {
public:
	ArchiveDir() : fDir("vomra-archive")
	{
		fs::create_directories(cache());
		ICoreServiceUtils::set_cache_path(cstring(cache()));
		ICoreServiceUtils::set_log_path(cstring(path() + "/main.log"));
		set_logstate(1);
	}
	~ArchiveDir()
	{
		ICoreServiceUtils::set_log_path(cstring());
		set_logstate(0);
		ICoreServiceUtils::set_cache_path(cstring());
	}
	const std::string& path() const { return fDir.path(); }
	std::string cache() const { return path() + "/XCache/U1"; }
	std::string log() const { return slurp(path() + "/main.log"); }

private:
	temp_folder fDir;
};

// The entry names of an archive as python3's zipfile reads them.
std::vector<std::string> entries_of(const std::string& archive)
{
	std::string out;
	tool_run run;
	run.argv = {testutil::python(), "-c", "import sys, zipfile\nfor n in zipfile.ZipFile(sys.argv[1]).namelist(): print(n)",
		archive};
	run.output = &out;
	if (run_tool(run) != 0)
		return {"<unreadable>"};
	std::vector<std::string> names;
	std::stringstream ss(out);
	for (std::string line; std::getline(ss, line);)
		names.push_back(line);
	return names;
}

// Makes an archive with python3's zipfile. Each item is kind:name=content:
// f a file, l a symbolic link to content, u a file whose Unicode path field
// names content instead. A first item "zip64" makes the archive end with the
// 64-bit end records (written for more than one entry).
void make_zip(const std::string& archive, const std::vector<std::string>& items)
{
	static const char* kScript = R"PY(
import struct, sys, zipfile, zlib
items = sys.argv[2:]
if items and items[0] == "zip64":
    zipfile.ZIP_FILECOUNT_LIMIT = 1
    items = items[1:]
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for item in items:
        kind, rest = item.split(":", 1)
        name, content = rest.split("=", 1)
        info = zipfile.ZipInfo(name)
        if kind == "l":
            info.create_system = 3
            info.external_attr = (0o120777 << 16)
        if kind == "u":
            u = content.encode()
            info.extra = struct.pack("<HHBI", 0x7075, 5 + len(u), 1, zlib.crc32(name.encode())) + u
        z.writestr(info, content)
)PY";
	tool_run run;
	run.argv = {testutil::python(), "-c", kScript, archive};
	for (const std::string& s : items)
		run.argv.push_back(s);
	ASSERT_EQ(run_tool(run), 0);
}

std::vector<std::string> strings_of(StringList& list)
{
	std::vector<std::string> out;
	for (cstring* s = list.first(); s; s = list.next())
		out.push_back(*s);
	return out;
}

} // namespace

TEST(Archives, TemporaryNamesSkipWhatExists)
{
	ArchiveDir dir;
	std::string first = tmpzippath();
	std::string prefix = dir.cache() + "/tmp/";
	ASSERT_EQ(first.compare(0, prefix.size(), prefix), 0);
	ASSERT_EQ(first.substr(first.size() - 4), ".zip");
	int n = std::stoi(first.substr(prefix.size()));
	EXPECT_GT(n, 0);
	put_with_folders(prefix + std::to_string(n + 1) + ".zip", "");
	put_with_folders(prefix + std::to_string(n + 2) + ".zip", "");
	EXPECT_EQ(std::string(tmpzippath()), prefix + std::to_string(n + 3) + ".zip");
}

TEST(Archives, ZipsAFolderThroughTheCacheFolder)
{
	ArchiveDir dir;
	put_with_folders(dir.path() + "/data/report/a.txt", "alpha");
	put_with_folders(dir.path() + "/data/report/sub/b.txt", "beta");
	std::string archive = dir.path() + "/out/report.zip";
	cfile zipfile(archive.c_str());
	EXPECT_EQ(zipfile.zip(cstring(dir.path() + "/data/report")), 0);

	std::vector<std::string> names = entries_of(archive);
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{"report/", "report/a.txt", "report/sub/", "report/sub/b.txt"}));
	std::string log = dir.log();
	EXPECT_NE(log.find("#\tZIP: zipping folder '" + dir.path() + "/data/report' ...\n"), std::string::npos);
	EXPECT_NE(log.find("#\tZIP: temporary file for zip archive '" + dir.cache() + "/tmp/"), std::string::npos);
	EXPECT_NE(log.find("#\tZIP: rename tmp file '"), std::string::npos);
	EXPECT_NE(log.find("to 'report.zip'... result=0\n"), std::string::npos);
	EXPECT_NE(log.find("#\tZIP: moving file '" + dir.cache() + "/tmp/report.zip' to destination folder '" +
			  dir.path() + "/out'... result=0\n"),
		std::string::npos);
	EXPECT_NE(log.find("#\tZIP: done with result code 0.\n\t\tfile: '" + archive + "'\n\t\tsize: "),
		std::string::npos);
	// Nothing is left in the temporary folder.
	EXPECT_EQ(std::distance(fs::directory_iterator(dir.cache() + "/tmp"), fs::directory_iterator()), 0);

	// Packing again deletes the old archive first: its entries are not kept.
	put_with_folders(dir.path() + "/data/single.txt", "one");
	EXPECT_EQ(zipfile.zip(cstring(dir.path() + "/data/single.txt")), 0);
	EXPECT_EQ(entries_of(archive), (std::vector<std::string>{"single.txt"}));
	EXPECT_NE(dir.log().find("#\tZIP: deleting existing file at destination '" + archive + "'\n"),
		std::string::npos);
}

TEST(Archives, ZipsInsideTheCacheFolderDirectly)
{
	ArchiveDir dir;
	put_with_folders(dir.path() + "/item.txt", "x");
	std::string archive = dir.cache() + "/previews/item.zip";
	cfile zipfile(archive.c_str());
	EXPECT_EQ(zipfile.zip(cstring(dir.path() + "/item.txt")), 0);
	EXPECT_EQ(entries_of(archive), (std::vector<std::string>{"item.txt"}));
	std::string log = dir.log();
	EXPECT_NE(log.find("#\tZIP: destination file for zip archive '" + archive + "'\n"), std::string::npos);
	EXPECT_EQ(log.find("rename tmp file"), std::string::npos);
	EXPECT_FALSE(there(dir.cache() + "/tmp"));
}

TEST(Archives, ZipFailuresAndOddTargets)
{
	ArchiveDir dir;
	// A missing item starts no process.
	cfile missing((dir.path() + "/out.zip").c_str());
	EXPECT_EQ(missing.zip(cstring(dir.path() + "/nothing")), kFileNotFound);
	EXPECT_EQ(dir.log().find("system::exec"), std::string::npos);
	EXPECT_FALSE(there(dir.path() + "/out.zip"));

	// A folder named as the archive is never deleted.
	put_with_folders(dir.path() + "/item.txt", "x");
	put_with_folders(dir.path() + "/folder.zip/keep.txt", "keep");
	cfile folder((dir.path() + "/folder.zip").c_str());
	EXPECT_EQ(folder.zip(cstring(dir.path() + "/item.txt")), kBadParameter);
	EXPECT_EQ(slurp(dir.path() + "/folder.zip/keep.txt"), "keep");

	// An archive name without an extension is kept as it is (the tool would
	// add ".zip").
	std::string bare = dir.cache() + "/bundle";
	cfile b(bare.c_str());
	EXPECT_EQ(b.zip(cstring(dir.path() + "/item.txt")), 0);
	EXPECT_EQ(entries_of(bare), (std::vector<std::string>{"item.txt"}));
	EXPECT_FALSE(there(bare + ".zip"));
}

TEST(Archives, NamesReachTheToolsAsTheyAre)
{
	ArchiveDir dir;
	const std::vector<std::string> names = {
		"two words.txt", "quote'single", "quote\"double", "dollar $HOME", "semi;colon", "-r", "--help", "star*",
		"a[1]",
	};
	for (const std::string& name : names) {
		SCOPED_TRACE(name);
		put_with_folders(dir.path() + "/in/" + name, "content of " + name);
		// The archive's own name carries the same characters.
		std::string archive = dir.path() + "/zips/" + name + ".zip";
		cfile zipfile(archive.c_str());
		ASSERT_EQ(zipfile.zip(cstring(dir.path() + "/in/" + name)), 0);
		EXPECT_EQ(entries_of(archive), (std::vector<std::string>{name}));

		StringList list;
		EXPECT_EQ(zipfile.unzip(cstring(), cfile::kListAll, false, &list), 0);
		EXPECT_EQ(strings_of(list), (std::vector<std::string>{name}));
		list.clear(true);

		std::string out = dir.path() + "/unpacked/" + name;
		EXPECT_EQ(zipfile.unzip(cstring(out), cfile::kDecompress), 0);
		EXPECT_EQ(slurp(out + "/" + name), "content of " + name);
	}
	// A wildcard in an archive name never opens another archive.
	put_with_folders(dir.path() + "/in/other.txt", "other");
	cfile other((dir.path() + "/zips/a1.zip").c_str());
	ASSERT_EQ(other.zip(cstring(dir.path() + "/in/other.txt")), 0);
	cfile wild((dir.path() + "/zips/a[1].zip").c_str());
	StringList list;
	EXPECT_EQ(wild.unzip(cstring(), cfile::kListAll, false, &list), 0);
	EXPECT_EQ(strings_of(list), (std::vector<std::string>{"a[1]"}));
	list.clear(true);
}

TEST(Archives, ListsAndUnpacks)
{
	ArchiveDir dir;
	std::string archive = dir.path() + "/two.zip";
	make_zip(archive, {"f:a.txt=alpha", "f:sub/b.txt=beta"});
	cfile zipfile(archive.c_str());

	StringList list;
	list.insert(new cstring("stale"));
	EXPECT_EQ(zipfile.unzip(cstring(), cfile::kListAll, false, &list), 0);
	EXPECT_EQ(strings_of(list), (std::vector<std::string>{"a.txt", "sub/b.txt"}));

	// Other actions, and a listing without a list, do nothing.
	EXPECT_EQ(zipfile.unzip(cstring(), cfile::kListTopLevel, false, &list), kBadParameter);
	EXPECT_EQ(list.length(), 0);
	EXPECT_EQ(zipfile.unzip(cstring(), cfile::kListAll, false, nullptr), kBadParameter);

	// A missing archive is reported, not listed as empty.
	cfile missing((dir.path() + "/missing.zip").c_str());
	EXPECT_NE(missing.unzip(cstring(), cfile::kListAll, false, &list), 0);
	EXPECT_EQ(list.length(), 0);

	// Unpacking into a missing folder creates it; into a file: -43.
	std::string out = dir.path() + "/new/target";
	EXPECT_EQ(zipfile.unzip(cstring(out), cfile::kDecompress), 0);
	EXPECT_EQ(slurp(out + "/a.txt"), "alpha");
	EXPECT_EQ(slurp(out + "/sub/b.txt"), "beta");
	EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2);
	put_with_folders(dir.path() + "/file", "x");
	EXPECT_EQ(zipfile.unzip(cstring(dir.path() + "/file"), cfile::kDecompress), kFileNotFound);

	// Unpacking into a folder that holds files: the archive's files replace
	// them, the others stay, and a link standing in the way is replaced, not
	// written through.
	std::string existing = dir.path() + "/existing";
	put_with_folders(existing + "/a.txt", "old");
	put_with_folders(existing + "/own.txt", "own");
	fs::create_directories(dir.path() + "/outside");
	fs::create_directory_symlink(dir.path() + "/outside", existing + "/sub");
	EXPECT_EQ(zipfile.unzip(cstring(existing), cfile::kDecompress), 0);
	EXPECT_EQ(slurp(existing + "/a.txt"), "alpha");
	EXPECT_EQ(slurp(existing + "/own.txt"), "own");
	EXPECT_FALSE(fs::is_symlink(existing + "/sub"));
	EXPECT_EQ(slurp(existing + "/sub/b.txt"), "beta");
	EXPECT_FALSE(there(dir.path() + "/outside/b.txt"));
}

TEST(Archives, RefusesEntriesThatLeaveTheFolderOrAreLinks)
{
	ArchiveDir dir;
	struct row {
		std::vector<std::string> items;
		const char* refused;
	};
	const std::vector<row> rows = {
		{{"f:ok.txt=1", "f:../evil.txt=x"}, "../evil.txt"},
		{{"f:a/../../evil.txt=x"}, "a/../../evil.txt"},
		{{"f:/abs/evil.txt=x"}, "/abs/evil.txt"},
		{{"f:a\\..\\..\\evil.txt=x"}, "a\\..\\..\\evil.txt"},
		{{"f:C:evil.txt=x"}, "C:evil.txt"},
		{{"l:link=/etc", "f:link/passwd=x"}, "link"},
		{{"u:harmless.txt=../evil.txt"}, "../evil.txt"},
		{{"zip64", "f:ok.txt=1", "f:../evil.txt=x"}, "../evil.txt"},
	};
	int n = 0;
	for (const row& r : rows) {
		SCOPED_TRACE(r.refused);
		std::string archive = dir.path() + "/bad" + std::to_string(++n) + ".zip";
		make_zip(archive, r.items);
		std::string refused;
		EXPECT_EQ(check_zip_entries(archive, refused), kBadParameter);
		EXPECT_EQ(refused, r.refused);
		std::string out = dir.path() + "/target" + std::to_string(n) + "/inner";
		cfile zipfile(archive.c_str());
		EXPECT_EQ(zipfile.unzip(cstring(out), cfile::kDecompress), kBadParameter);
		EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 0);
		EXPECT_FALSE(there(dir.path() + "/evil.txt"));
		EXPECT_FALSE(there(dir.path() + "/target" + std::to_string(n) + "/evil.txt"));
	}
	EXPECT_NE(dir.log().find("# UNZIP: '" + dir.path() + "/bad1.zip' not unpacked, its entry '../evil.txt' is a "
				 "link or leaves the target folder\n"),
		std::string::npos);

	// Entries that only look odd pass.
	std::string fine = dir.path() + "/fine.zip";
	make_zip(fine, {"f:..a/b..c/...=1", "f:dir/=", "f:x..=2"});
	std::string refused;
	EXPECT_EQ(check_zip_entries(fine, refused), 0);

	// The 64-bit end records are read too.
	std::string big = dir.path() + "/zip64.zip";
	make_zip(big, {"zip64", "f:a.txt=alpha", "f:b.txt=beta"});
	EXPECT_EQ(check_zip_entries(big, refused), 0);
	cfile b(big.c_str());
	EXPECT_EQ(b.unzip(cstring(dir.path() + "/big"), cfile::kDecompress), 0);
	EXPECT_EQ(slurp(dir.path() + "/big/b.txt"), "beta");

	// Data in front of an archive (a self-extractor's program) moves every
	// recorded offset; the entries are still found.
	for (const std::string& name : {std::string("bad1.zip"), std::string("bad8.zip"), std::string("zip64.zip")}) {
		SCOPED_TRACE(name);
		std::string prefixed = dir.path() + "/prefixed-" + name;
		put_with_folders(prefixed, std::string(1000, 'x') + slurp(dir.path() + "/" + name));
		EXPECT_EQ(check_zip_entries(prefixed, refused), name == "zip64.zip" ? 0 : kBadParameter);
		EXPECT_EQ(refused, name == "zip64.zip" ? "" : "../evil.txt");
	}

	// Cut archives never pass; damaged ones are read within their bounds
	// (the sanitizer build checks every read).
	std::string bad = slurp(dir.path() + "/bad8.zip");
	std::string damaged = dir.path() + "/damaged.zip";
	for (size_t i = 0; i < bad.size(); ++i) {
		put_with_folders(damaged, bad.substr(0, i));
		EXPECT_NE(check_zip_entries(damaged, refused), 0) << "cut at " << i;
		for (char c : {'\xff', '\0'}) {
			std::string copy = bad;
			copy[i] = c;
			put_with_folders(damaged, copy);
			check_zip_entries(damaged, refused);
		}
	}

	// Not an archive, or no file at all.
	put_with_folders(dir.path() + "/garbage.zip", std::string(100, 'g'));
	EXPECT_EQ(check_zip_entries(dir.path() + "/garbage.zip", refused), kFailure);
	put_with_folders(dir.path() + "/tiny.zip", "PK");
	EXPECT_EQ(check_zip_entries(dir.path() + "/tiny.zip", refused), kFailure);
	EXPECT_GT(check_zip_entries(dir.path() + "/none.zip", refused), 0);
	cfile garbage((dir.path() + "/garbage.zip").c_str());
	EXPECT_EQ(garbage.unzip(cstring(dir.path() + "/g"), cfile::kDecompress), kFailure);
}
