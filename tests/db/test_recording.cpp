// The record and playback cache: folder layout, row files, cache keys checked
// against python3's hashlib, failure marks, playback without a source and the
// played-back connection.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/runlimits.h"
#include "db/recorder.h"
#include "log_capture.h"
#include "memdb_util.h"

using namespace dbtest;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// text, the same as an empty file, so tests that care about existence ask for it separately.
std::string read_all(const fs::path& p)
{
	std::ifstream in(p, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

// The MD5 digests of texts as python3 computes them (an independent
// implementation), in one interpreter run; results are kept per text.
std::string python_md5(const std::string& text)
{
	static std::map<std::string, std::string> known;
	// Only these texts have a digest. A test that needs the key of another statement must add it
	// here, otherwise the lookup below fails the test and returns an empty text.
	static const std::vector<std::string> batch = {"a", "select 1", "select * from t where k = 'x'", "ab",
		"select a, b from t where k = 'x'", "select a, b from t where k = 'y'", "select a, b from t where k = 'z'"};
	if (known.empty()) {
		fs::path tmp = fs::temp_directory_path() / ("db_md5_" + std::to_string(getpid()));
		{
			// The inner block closes the stream, so that everything is on disk before python3
			// opens the file. A zero byte ends each text, because the texts contain blanks and
			// quotes.
			std::ofstream out(tmp, std::ios::binary);
			for (const auto& t : batch)
				out << t << '\0';
		}
		// Splitting at the zero bytes leaves an empty piece after the last one, which [:-1] drops.
		// The digests are in upper case like the folder names of the cache.
		std::string cmd = "python3 -c \"import hashlib,sys\nfor t in open(sys.argv[1],'rb').read().split(b'\\0')[:-1]: "
			"print(hashlib.md5(t).hexdigest().upper())\" " + tmp.string();
		std::vector<std::string> lines;
		if (FILE* p = popen(cmd.c_str(), "r")) {
			char buf[64];
			while (fgets(buf, sizeof buf, p)) {
				std::string l(buf);
				while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
					l.pop_back();
				lines.push_back(l);
			}
			pclose(p);
		}
		fs::remove(tmp);
		// Digests are matched to texts by position. If python3 gives no output, the map stays
		// empty and the lookup reports it.
		for (size_t i = 0; i < batch.size() && i < lines.size(); i++)
			known[batch[i]] = lines[i];
	}
	auto it = known.find(text);
	EXPECT_NE(it, known.end()) << text;
	return it == known.end() ? std::string() : it->second;
}

class RecordingTest : public ::testing::Test {
protected:
	fs::path dir;
	void SetUp() override
	{
		// The process id keeps test programs running side by side apart, and a folder left by an
		// aborted run is removed before the test starts.
		dir = fs::temp_directory_path() / ("db_rec_" + std::to_string(getpid()));
		fs::remove_all(dir);
	}
	void TearDown() override { fs::remove_all(dir); }

	// Runs the statement on db and returns the rows as "a|b" texts.
	static std::vector<std::string> run(database& db, const char* text, const cstring& value, bool* ok = nullptr)
	{
		// A failed statement and one without rows both return an empty list; the optional ok tells
		// them apart. The buffers are attached only after a successful execution.
		database::query* q = db.new_query();
		q->append_command(text);
		*q << value;
		cstring a, b;
		std::vector<std::string> rows;
		bool executed = q->execute(0, true);
		if (ok)
			*ok = executed;
		if (executed) {
			*q >> a >> b;
			while (q->fetch())
				rows.push_back(std::string(a) + "|" + std::string(b));
		}
		delete q;
		return rows;
	}
};

}  // namespace

TEST_F(RecordingTest, Md5Keys)
{
	memdb db;
	EXPECT_EQ(std::string(db.strmd5hash("", true)), "");
	// The flag selects upper case (true) or lower case (false) digits; the digest itself is the
	// same.
	for (const char* s : {"a", "select 1", "select * from t where k = 'x'"}) {
		EXPECT_EQ(std::string(db.strmd5hash(s, true)), python_md5(s));
		EXPECT_EQ(std::string(db.strmd5hash(s, false)), cstring(python_md5(s)).tolower());
	}
	// Bytes after a zero byte do not count.
	EXPECT_EQ(std::string(db.strmd5hash(cstring("ab\0cd", 5), true)), python_md5("ab"));
}

// The same statement is followed through its life: recorded with rows for x, recorded as failed
// for y, never recorded for z, then played back by two kinds of connection.
TEST_F(RecordingTest, RecordThenPlayBack)
{
	const char* stmt = "select a, b from t where k = :1";
	// The cache key is the MD5 of the statement with its values filled in, not of the text with
	// :1. That is why x and y get folders of their own.
	const std::string dumpX = "select a, b from t where k = 'x'";
	const std::string dumpY = "select a, b from t where k = 'y'";
	{
		memdb src;
		// Recording is switched on before the login, because the log header describes the
		// connection.
		src.set_recording(database::kRecording, dir.string());
		src.tables[client_check("anna", "acme")] = {{"1"}};
		// The rows hold the awkward cases: an empty first column and a line break inside a value.
		// Columns are therefore separated by the record boundary and not by lines.
		src.tables[dumpX] = {{"", "second"}, {"line\nbreak", "v2"}, {"3", "v3"}};
		ASSERT_TRUE(src.login("srv", "anna", "topsecret", "pim", "acme", false));
		EXPECT_EQ(run(src, stmt, "x"), (std::vector<std::string>{"|second", "line\nbreak|v2", "3|v3"}));
		bool ok = true;
		// No table answers the value y, so this execution fails and must leave a failure mark.
		EXPECT_TRUE(run(src, stmt, "y", &ok).empty());
		EXPECT_FALSE(ok);
	}
	const fs::path keyX = dir / python_md5(dumpX);
	const fs::path keyY = dir / python_md5(dumpY);
	EXPECT_EQ(read_all(keyX / "CMD.txt"), dumpX);
	// Row files count from 1. With an empty first column the file begins with the boundary itself;
	// without it, "second" would be played back into the wrong buffer.
	EXPECT_EQ(read_all(keyX / "1.txt"), std::string(database::stRecordBoundary) + "second");
	EXPECT_EQ(read_all(keyX / "2.txt"), "line\nbreak" + std::string(database::stRecordBoundary) + "v2");
	EXPECT_TRUE(fs::exists(keyX / "3.txt"));
	EXPECT_FALSE(fs::exists(keyX / "4.txt"));
	EXPECT_FALSE(fs::exists(keyX / "FAILED.txt"));
	EXPECT_EQ(read_all(keyY / "FAILED.txt"), "This command failed!");

	const std::string log = read_all(dir / "_recording.log");
	EXPECT_NE(log.find("===== START DATA RECORDING CLIENT DATA ====="), std::string::npos);
	EXPECT_NE(log.find("Server \t\t: srv\nDatabase\t\t: pim\nLogin \t\t: anna\nClient \t\t: acme\nEncoding \t: UTF-8\n"),
		std::string::npos);
	EXPECT_NE(log.find(dumpX + "\n--> " + python_md5(dumpX) + "\n\n"), std::string::npos);
	// No password anywhere in the records folder.
	for (const auto& e : fs::recursive_directory_iterator(dir)) {
		if (e.is_regular_file()) {
			EXPECT_EQ(read_all(e.path()).find("topsecret"), std::string::npos) << e.path();
		}
	}

	// Playback through the test source: no table is consulted.
	memdb pb;
	// This source has no tables at all, so the rows can only come from the folder; the empty list
	// of executed statements confirms it.
	pb.set_recording(database::kPlayback, dir.string());
	ASSERT_TRUE(pb.login("srv", "anna", "", "pim", "acme", false));
	EXPECT_EQ(run(pb, stmt, "x"), (std::vector<std::string>{"|second", "line\nbreak|v2", "3|v3"}));
	EXPECT_TRUE(pb.executed.empty());

	// Unrecorded and failed statements.
	bool ok = true;
	// Clearing the list makes the count of one below refer to this statement alone.
	pb.errors.clear();
	run(pb, stmt, "z", &ok);
	EXPECT_FALSE(ok);
	ASSERT_EQ(pb.errors.size(), 1u);
	const std::string dumpZ = "select a, b from t where k = 'z'";
	// Both cases make execute fail, but the messages differ: here the statement was never
	// recorded, while for y the recording itself holds a failure.
	EXPECT_EQ(pb.errors[0], "Command not cached\n    Cache key '" + python_md5(dumpZ) + "':\n\n" + dumpZ);
	run(pb, stmt, "y", &ok);
	EXPECT_FALSE(ok);
	EXPECT_EQ(pb.errors.back(), "Command was set to 'FAILED' while recording:\n\n" + dumpY);

	// The played-back connection gives the same rows without any source.
	recorded_database rd(order(), unicode_utf8, dir.string());
	ASSERT_TRUE(rd.login("srv", "anna", "", "pim", "acme", false));
	EXPECT_EQ(run(rd, stmt, "x"), (std::vector<std::string>{"|second", "line\nbreak|v2", "3|v3"}));
	EXPECT_EQ(std::string(rd.key_value("KEY", " ")), " key");
}

TEST_F(RecordingTest, FailedThenRecordedAgainAndTypedValues)
{
	memdb src;
	src.set_recording(database::kRecording, dir.string());
	ASSERT_TRUE(src.login("srv", "u", "", "", "", false));
	const char* stmt = "select a, b from t where k = ?";
	bool ok = true;
	run(src, stmt, "x", &ok);
	EXPECT_FALSE(ok);
	const std::string dump = "select a, b from t where k = 'x'";
	EXPECT_TRUE(fs::exists(dir / python_md5(dump) / "FAILED.txt"));
	// The same statement now succeeds, and recording it again must remove the old mark, since
	// playback refuses a statement whose folder carries one.
	src.tables[dump] = {{"a", "b"}};
	run(src, stmt, "x", &ok);
	EXPECT_TRUE(ok);
	EXPECT_FALSE(fs::exists(dir / python_md5(dump) / "FAILED.txt"));

	// Numbers, characters and doubles survive the round trip.
	const fs::path folder = dir / "NUMBERS";
	fs::create_directories(folder);
	memdb pb;
	pb.set_recording(database::kPlayback, dir.string());
	database::query q(&pb);
	// Setting the cache folder directly bypasses execute, so the test can feed playback_data a row
	// file written by hand.
	q.fCmdCache = "NUMBERS";
	// The temporary stream closes at the end of the statement, so the file is complete when it is
	// read. It has six fields for five buffers; the surplus one must be ignored.
	std::ofstream(folder / "1.txt") << "42" << database::stRecordBoundary << "Z" << database::stRecordBoundary
									<< "2.500000" << database::stRecordBoundary << "-7" << database::stRecordBoundary
									<< "text" << database::stRecordBoundary << "beyond the last buffer";
	SInt32 n = 0;
	char c = 0;
	double d = 0;
	short s = 0;
	char keep[8] = "keep";
	q >> n >> c >> d >> s >> define_string(keep, 8);
	// The row counter names the file to read: 1 means 1.txt. There is no 2.txt, so counter 2 ends
	// the rows.
	q.rowCounter = 1;
	EXPECT_TRUE(q.playback_data());
	EXPECT_EQ(n, 42);
	EXPECT_EQ(c, 'Z');
	EXPECT_DOUBLE_EQ(d, 2.5);
	EXPECT_EQ(s, -7);
	EXPECT_STREQ(keep, "text");
	q.rowCounter = 2;
	EXPECT_FALSE(q.playback_data());

	// A missing records folder fails the playback login.
	memdb none;
	none.set_recording(database::kPlayback, (dir / "missing").string());
	EXPECT_FALSE(none.login("srv", "u", "", "", "", false));
	EXPECT_EQ(none.errors, (std::vector<std::string>{"No cached data found for the connection."}));
	EXPECT_FALSE(none.is_connected());

	// Without a recording path the folder is named after the connection.
	memdb named;
	named.set_recording(database::kRecording, "");
	named.user = "u";
	named.server = "h";
	named.dbname = "d";
	std::string folderName = named.get_records_folder();
	EXPECT_NE(folderName.find("/XDATA/u@h_d"), std::string::npos);
}

TEST_F(RecordingTest, RowFilesAreReadThroughTheCheckedRead)
{
	// Row 1 is a plain record, row 2 one byte over the limit of data-pool
	// files (sparse), row 3 a FIFO no writer ever opens.
	logcapture log;
	const fs::path folder = dir / "CHECKED";
	fs::create_directories(folder);
	std::ofstream(folder / "1.txt") << "first" << database::stRecordBoundary << "1";
	std::ofstream(folder / "2.txt") << "second" << database::stRecordBoundary << "2";
	// The limit is asked for at run time, so the test holds for whatever value is in force.
	// Growing the file to one byte more keeps its valid start, which would put 2 into b if the row
	// were read after all.
	const int64_t most = limit_of(run_limit::xml_bytes);
	ASSERT_EQ(::truncate((folder / "2.txt").c_str(), static_cast<off_t>(most + 1)), 0);
	// Opening a FIFO for reading normally waits for a writer. A plain open would hang the test
	// here, so the file type has to be noticed first.
	ASSERT_EQ(::mkfifo((folder / "3.txt").c_str(), 0600), 0);

	memdb pb;
	pb.set_recording(database::kPlayback, dir.string());
	database::query q(&pb);
	q.fCmdCache = "CHECKED";
	char a[16] = "";
	SInt32 b = 0;
	q >> define_string(a, 16) >> b;
	q.rowCounter = 1;
	EXPECT_TRUE(q.playback_data());
	EXPECT_STREQ(a, "first");
	EXPECT_EQ(b, 1);
	// The refused row keeps the values of the row before, and says why.
	q.rowCounter = 2;
	// A refused row still counts as a row: the result is true, so a loop over the rows would go on
	// to the next one.
	EXPECT_TRUE(q.playback_data());
	EXPECT_STREQ(a, "first");
	EXPECT_EQ(b, 1);
	EXPECT_NE(log.text().find("# cannot read the recorded data '" + (folder / "2.txt").string() +
				  "': it is larger than " + std::to_string(most) + " bytes (VOMRA_LIMIT_XML_BYTES)\n"),
		std::string::npos)
		<< log.text();
	// A FIFO is no row file: the rows end there, at once.
	q.rowCounter = 3;
	EXPECT_FALSE(q.playback_data());
	cstring text("unchanged");
	// The text starts filled to show that a failed read empties it and does not leave old content
	// to be taken for data.
	EXPECT_EQ(pb.read_record_data(cstring((folder / "3.txt").string()), text), 1);
	EXPECT_TRUE(text.empty());
}

TEST_F(RecordingTest, RealsKeepAllTheirDigitsInTheRecords)
{
	const char* stmt = "select a, b from t where k = ?";
	// Takes the columns as doubles, where run takes them as strings; a failed execution counts as
	// nothing fetched and leaves a and b untouched.
	auto reals = [stmt](database& db, double& a, double& b) {
		database::query* q = db.new_query();
		q->append_command(stmt);
		*q << cstring("x");
		bool fetched = false;
		if (q->execute(0, true)) {
			*q >> a >> b;
			fetched = q->fetch();
		}
		delete q;
		return fetched;
	};
	{
		memdb src;
		src.set_recording(database::kRecording, dir.string());
		ASSERT_TRUE(src.login("srv", "u", "", "", "", false));
		// In fixed notation 1e100 has 101 digits before the point, so a conversion buffer sized
		// for ordinary numbers would cut it and play back a different value.
		src.tables["select a, b from t where k = 'x'"] = {{"1e100", "-2.5e-3"}};
		double a = 0, b = 0;
		ASSERT_TRUE(reals(src, a, b));
		EXPECT_EQ(a, 1e100);
	}
	// The played-back row is the recorded one, however long its text.
	memdb pb;
	pb.set_recording(database::kPlayback, dir.string());
	ASSERT_TRUE(pb.login("srv", "u", "", "", "", false));
	double a = 0, b = 0;
	ASSERT_TRUE(reals(pb, a, b));
	EXPECT_DOUBLE_EQ(a, 1e100);
	EXPECT_DOUBLE_EQ(b, -0.0025);
	EXPECT_TRUE(pb.executed.empty());
}
