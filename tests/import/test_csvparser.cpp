// The CSV tokenizer: one row per case of the grammar (delimiters, quotes,
// line breaks, blank lines, trimming), given as the rows of values it must
// give; files that are missing, folders or empty give no rows, and so do a
// FIFO and a link to /dev/zero (refused unread, not waited on or read for
// ever); values longer than any fixed buffer arrive whole.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "import/csvparser.h"

namespace {

typedef std::vector<std::vector<std::string>> rows;

rows read_all(csvparser& p)
{
	rows out;
	while (p.next_row()) {
		std::vector<std::string> r;
		for (cstring* v = p.current()->first(); v; v = p.current()->next())
			r.emplace_back(v->c_str());
		out.push_back(r);
	}
	return out;
}

struct csv_case {
	const char* name;
	std::string input;
	short line;
	bool trim;
	rows expected;
};

const csv_case kCases[] = {
	{"three values", "a,b,c\n", -13, false, {{"a", "b", "c"}}},
	{"empty middle", "a,,b\n", -13, false, {{"a", "", "b"}}},
	{"empty first", ",a\n", -13, false, {{"", "a"}}},
	{"delimiter before break", "a,b,\n", -13, false, {{"a", "b"}}},
	{"only a comma", ",\n", -13, false, {{""}}},
	{"quoted delimiter", "a,\"b,c\",d\n", -13, false, {{"a", "b,c", "d"}}},
	{"doubled quotes stay", "\"x\"\"y\"\n", -13, false, {{"x\"\"y"}}},
	{"inner quotes stay", "ab\"c,d\"e\n", -13, false, {{"ab\"c,d\"e"}}},
	{"two quotes", "\"\",z\n", -13, false, {{"", "z"}}},
	{"quoted line break", "\"a\nb\",c\n", -13, false, {{"a\nb", "c"}}},
	{"crlf, cr and lf", "a\r\nb\rc\nd", -13, false, {{"a"}, {"b"}, {"c"}, {"d"}}},
	{"blank lines between", "a\n\n\r\nb\n", -13, false, {{"a"}, {"b"}}},
	{"blank lines before the first row", "\n\r\na,b\nc\n", -13, false, {{"a", "b"}, {"c"}}},
	{"0xF3 is a byte", "a\xF3" "b\n", -13, false, {{"a\xF3" "b"}}},
	{"lf alone keeps cr", "a\r\nb\n", 10, false, {{"a\r"}, {"b"}}},
	{"lf alone, trimmed", "a\r\nb\n", 10, true, {{"a"}, {"b"}}},
	{"no final break", "a,b", -13, false, {{"a", "b"}}},
	{"trim spaces", " a ,\" a \",  \"a\"  ,   \n", -13, true, {{"a", "a", "\"a\"", ""}}},
	{"unclosed quote", "a,\"b,c\nd", -13, false, {{"a", "\"b,c\nd"}}},
	{"zero byte ends the input", std::string("a\nb\0c\n", 6), -13, false, {{"a"}, {"b"}}},
	{"byte order mark stays", "\xEF\xBB\xBF" "a\n", -13, false, {{"\xEF\xBB\xBF" "a"}}},
	{"empty", "", -13, false, {}},
	{"only blank lines", "\n\n\r\n", -13, false, {}},
};

TEST(CsvParser, Cases)
{
	for (const csv_case& c : kCases) {
		csvoptions o;
		o.linedelimiter = c.line;
		o.trim = c.trim;
		csvparser p(c.input, o);
		EXPECT_EQ(read_all(p), c.expected) << c.name;
		EXPECT_FALSE(p.next_row()) << c.name << ": stays at the end";
	}
}

class CsvFiles : public ::testing::Test {
protected:
	testutil::temp_dir folder{"csvparser_files"};
	std::filesystem::path dir{folder.path()};
	std::string write(const char* name, const std::string& bytes)
	{
		const std::filesystem::path p = dir / name;
		std::ofstream(p, std::ios::binary) << bytes;
		return p.string();
	}
};

TEST_F(CsvFiles, SemicolonFileAndLongValue)
{
	const std::string big(20000, 'x');
	csvoptions o;
	o.fielddelimiter = ';';
	csvparser p(cfile(cstring(write("a.csv", "12;3;4;ABC\n\"x;y\";" + big + "\n").c_str())), o);
	const rows r = read_all(p);
	ASSERT_EQ(r.size(), 2u);
	EXPECT_EQ(r[0], (std::vector<std::string>{"12", "3", "4", "ABC"}));
	ASSERT_EQ(r[1].size(), 2u);
	EXPECT_EQ(r[1][0], "x;y");
	EXPECT_EQ(r[1][1], big);
}

TEST_F(CsvFiles, NoInputGivesNoRows)
{
	const std::string empty = write("empty.csv", "");
	for (const std::string& path : {(dir / "missing.csv").string(), dir.string(), empty}) {
		csvparser p(cfile(cstring(path.c_str())), csvoptions::defaultoptions);
		EXPECT_FALSE(p.next_row()) << path;
	}
	EXPECT_EQ(csvinput::open(cfile(cstring((dir / "missing.csv").string().c_str()))), nullptr);
	EXPECT_EQ(csvinput::open(cfile(cstring(dir.string().c_str()))), nullptr);
}

TEST_F(CsvFiles, NoRegularFileIsReadAndGivesNoRows)
{
	const std::string fifo = (dir / "fifo.csv").string();
	const std::string zero = (dir / "zero.csv").string();
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
	ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
	for (const std::string& path : {fifo, zero}) {
		csvinput in{cfile(cstring(path.c_str()))};
		EXPECT_EQ(in.buffer, nullptr) << path;
		csvparser p(cfile(cstring(path.c_str())), csvoptions::defaultoptions);
		EXPECT_FALSE(p.next_row()) << path;
		std::string bytes;
		EXPECT_FALSE(read_csv_file(cfile(cstring(path.c_str())), bytes)) << path;
		EXPECT_TRUE(bytes.empty()) << path;
	}
}

}  // namespace
