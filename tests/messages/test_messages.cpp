// The message catalogue: the built-in rows, forward and reverse lookups, the
// data-pool sources (an XML data folder's message file, a `messages` table in
// an SQLite database through ODBC), the program folder's message file (the
// build copies tests/fixtures/messages/program/message_enEN.xml beside this
// test program), reloads, and lookups while the process ends.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../common/child_process.h"
#include "../common/tsv_rows.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "db/database.h"
#include "db/odbc_database.h"
#include "db/query.h"
#include "messages/builtin_translations.h"
#include "messages/messagelist.h"
#include "settings/runstate.h"
#include "xmldb/cxmltree.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(VOMRA_FIXTURES) + "/messages";

// --- the data pool the catalogue sees ---

datapool stPool;

datapool test_pool()
{
	return stPool;
}

// Makes the catalogue see a new data pool with a start time of its own (a new
// login), so the next lookup loads it.
void use_pool(database* dbc, const cstring& xmlFolder)
{
	static int logins = 0;
	stPool = datapool(dbc, xmlFolder, datetime(1, 1, 2024) + ++logins, "", nullptr);
	MessageList::set_pool_source(&test_pool);
}

// A new login to the same data pool.
void new_login()
{
	use_pool(stPool.dbc(), stPool.xml());
}

cstring fwd(const char* key)
{
	return MessageList::translate(key, false);
}

cstring rev(const char* text)
{
	return MessageList::translate(text, true);
}

// Runs a program with an argv (no shell); its exit status, -1 when it did
// not end normally.
int run(std::vector<std::string> args)
{
	int status = -1;
	testutil::run_output(std::move(args), &status);
	return status;
}

std::string temp_folder()
{
	char tmpl[] = "/tmp/vomra_msg_XXXXXX";
	return mkdtemp(tmpl) ? tmpl : "";
}

// A database that cannot make queries.
class queryless_db : public database {
public:
	queryless_db() : database(ODBC, order(), unicode_utf8, kRecordingOff) {}
	query* new_query() override { return nullptr; }
};

const char* const kMessagesTable =
	"drop table if exists messages;"
	"create table messages (key varchar(200), translation varchar(4000), language varchar(8));"
	"insert into messages values ('k_YES', 'jawohl (Tabelle)', 'enEN'), ('db_only', 'Tabellenwert', 'enEN'),"
	"('k_NO', 'nein (deDE-Zeile)', 'deDE');";

// The private driver-manager configuration of this test program: one SQLite
// data source through the SQLite ODBC driver.
class odbc_config {
public:
	std::string folder = temp_folder();
	std::string file = folder + "/messages.db";

	odbc_config()
	{
		const std::string driver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
		std::ofstream(folder + "/odbcinst.ini") << "[VSQLITE3]\nDriver=" << driver << "\nDontDLClose=1\n";
		std::ofstream(folder + "/odbc.ini") << "[vomra_messages]\nDriver=VSQLITE3\nDatabase=" << file << "\n";
		// Kept loaded with the driver's installer library, whose blocks stay
		// reachable for the leak check at exit.
		dlopen(driver.c_str(), RTLD_LAZY);
		dlopen("libodbcinst.so.2", RTLD_LAZY);
		setenv("ODBCSYSINI", folder.c_str(), 1);
		setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
	}
	~odbc_config()
	{
		std::error_code ec;
		fs::remove_all(folder, ec);
	}
};

const odbc_config& config()
{
	static odbc_config c;
	return c;
}

// A connection to the SQLite data source, whose tables are made with the
// sqlite3 command-line program; collects what the connection reports.
class sqlite_source : public service {
public:
	std::vector<std::string> errors;
	std::unique_ptr<odbc> db = std::make_unique<odbc>(order(this, &sqlite_source::on_error), unicode_utf8);

	bool sql(const std::string& statement) { return run({"sqlite3", config().file, statement}) == 0; }
	// Makes the table `messages`, logs in and makes the connection the data
	// pool the catalogue sees.
	bool open()
	{
		if (!sql(kMessagesTable) || !db->login("vomra_messages", "", "", "", "", true))
			return false;
		use_pool(db.get(), "");
		return true;
	}
	SInt32 on_error(void* in, void*)
	{
		errors.push_back(static_cast<const char*>(in));
		return 0;
	}
};

}  // namespace

// The 780 rows, in order, against the rows cut from the table of built-in
// texts. Texts the table leaves open must be given, and a symbolic key there
// carries its twin's text.
TEST(MessagesTest, BuiltinRowsMatchTheTable)
{
	std::ifstream in(kFixtures + "/builtin_rows.tsv");
	ASSERT_TRUE(in) << kFixtures;
	std::vector<std::vector<std::string>> expected;
	for (testutil::tsv_row& row : testutil::tsv_rows(in)) {
		row.cells.resize(3);
		expected.push_back(row.cells);
	}
	const std::vector<builtin_translation>& rows = builtin_translations();
	ASSERT_EQ(expected.size(), 780u);
	ASSERT_EQ(rows.size(), 780u);
	std::map<std::string, std::string> block;  // key -> text within the current locale
	for (size_t i = 0; i < rows.size(); ++i) {
		const std::vector<std::string>& e = expected[i];
		SCOPED_TRACE(std::to_string(i) + " " + e[0] + " " + e[1]);
		if (i % 195 == 0)
			block.clear();
		EXPECT_EQ(rows[i].locale, e[0]);
		EXPECT_EQ(rows[i].key, e[1]);
		if (e[2].empty())
			EXPECT_STRNE(rows[i].text, "");
		else if (e[2][0] == '=')
			EXPECT_EQ(rows[i].text, block[e[2].substr(1)]);
		else
			EXPECT_EQ(rows[i].text, e[2]);
		block.emplace(rows[i].key, rows[i].text);
	}
}

// Each locale holds the 195 built-in rows after a load; jaJP carries the
// enEN texts; only enEN holds the loaded entries.
TEST(MessagesTest, LoadedLocales)
{
	use_pool(nullptr, "");
	EXPECT_EQ(fwd("k_YES"), "yes");
	for (int l = 0; l < MessageList::kMessagesLocales; ++l) {
		int builtin = 0, loaded = 0;
		for (const TranslationElement& e : MessageList::entries(MessageList::MessageLocale(l)))
			(e.fSource == TranslationElement::kTranslationApp ? builtin : loaded)++;
		EXPECT_EQ(builtin, 195) << l;
		EXPECT_EQ(loaded, l == MessageList::kLocale_enEN ? 6 : 0) << l;
	}
	std::vector<TranslationElement> en = MessageList::entries(MessageList::kLocale_enEN);
	std::vector<TranslationElement> ja = MessageList::entries(MessageList::kLocale_jaJP);
	for (size_t i = 0; i < 195; ++i)
		EXPECT_EQ(ja[i].fValue, en[i + 6].fValue) << ja[i].fKey;
	EXPECT_EQ(TranslationElement::stSource, TranslationElement::kTranslationApp);
}

// The lookups with no data connection: the program folder's file is read
// twice (as the data pool's and as the program folder's), then the built-in
// rows.
TEST(MessagesTest, Lookups)
{
	struct lookup {
		bool findKey;
		const char* in;
		const char* out;
	};
	const lookup cases[] = {
		// forward, in the current locale enEN
		{false, "k_YES", "yes"},
		{false, "K_yEs", "yes"},
		{false, "k_yes", "yes"},
		{false, "Mitte", "center"},
		{false, "mitte", "center"},
		{false, "rechts", "right"},
		{false, "row (0=all)", "row (0:all)"},
		{false, "Not A Key", "Not A Key"},
		{false, "pf_only", "from the program folder"},
		{false, "k_RIGHT", "right (program folder)"},
		// reverse, any locale
		{true, "Rahmen", "Frame"},
		{true, "oui", "ja"},
		{true, "YES", "ja"},
		{true, "Datei", "File"},
		{true, "Fichier", "File"},
		{true, "1", "1"},
		{true, "from the program folder", "pf_only"},
		{true, "Letze bevorzugen", "Prefer latest"},
		{true, "Letzte bevorzugen", "k_PREFERLATEST"},
		{true, "Remplir proportionnel", "k_FILLPROPORTIONALLY"},
		{true, "Dernière préférence", "k_PREFERLATEST"},
		{true, "Bild", "Image"},
		{true, "eingebettet", "embedded"},
		{true, "ancré", "embedded"},
		{true, "étendre au fond perdu", "extend to bleed"},
		{true, "ajuster à la hauteur du cadre", "fit to frame width"},
		{true, "at least", "mindestens"},
		{true, "Test", "test"},
		{true, "proportional", "proportional"},
		{true, "right", "rechts"},
	};
	use_pool(nullptr, "");
	for (const lookup& c : cases)
		EXPECT_EQ(MessageList::translate(c.in, c.findKey), c.out) << c.findKey << " " << c.in;
	// The program folder's file stands twice: as the data pool's file and as
	// the program folder's.
	int copies = 0;
	for (const TranslationElement& e : MessageList::entries(MessageList::kLocale_enEN))
		copies += e.fKey == "pf_only";
	EXPECT_EQ(copies, 2);
}

// An XML data folder's message file comes first, then the program folder's;
// the XML error handler is silenced while they are read and restored after,
// also when the file is missing.
TEST(MessagesTest, DataFolderFile)
{
	ASSERT_EQ(run({"xmllint", "--noout", kFixtures + "/datafolder/message_enEN.xml"}), 0);
	class counter : public service {
	public:
		SInt32 on_error(void*, void*) { return 0; }
	} c;
	const order handler(&c, &counter::on_error);
	cxmltree::show_error_handler = handler;

	use_pool(nullptr, (kFixtures + "/datafolder").c_str());
	EXPECT_EQ(fwd("k_YES"), "Yes & \"sure\" – ja");
	EXPECT_EQ(fwd("k_RIGHT"), "right (data folder)");
	EXPECT_EQ(fwd("pf_only"), "from the program folder");
	EXPECT_EQ(rev("Datenordner"), "df_only");
	EXPECT_EQ(rev("yes"), "ja");  // a loaded text of another key loses to the built-in row
	EXPECT_TRUE(cxmltree::show_error_handler == handler);

	const std::string empty = temp_folder();
	use_pool(nullptr, empty.c_str());
	EXPECT_EQ(fwd("k_YES"), "yes");
	EXPECT_EQ(fwd("df_only"), "df_only");
	EXPECT_TRUE(cxmltree::show_error_handler == handler);
	fs::remove_all(empty);
	cxmltree::show_error_handler = order();
}

// The `messages` table of a database: rows of the current locale only, ahead
// of the program folder's file; its error reporting is off while the table is
// read and back as it was afterwards.
TEST(MessagesTest, DatabaseTable)
{
	sqlite_source src;
	ASSERT_TRUE(src.open());
	EXPECT_EQ(fwd("k_YES"), "jawohl (Tabelle)");
	EXPECT_EQ(fwd("k_NO"), "no");
	EXPECT_EQ(rev("Tabellenwert"), "db_only");
	EXPECT_EQ(fwd("pf_only"), "from the program folder");
	EXPECT_TRUE(src.db->error_mode);

	// Without the table: no rows, no error passed on, reporting on again.
	ASSERT_TRUE(src.sql("drop table messages;"));
	new_login();
	EXPECT_EQ(fwd("k_YES"), "yes");
	EXPECT_TRUE(src.errors.empty());
	EXPECT_TRUE(src.db->error_mode);

	// Reporting that was off stays off.
	src.db->error_mode = false;
	new_login();
	EXPECT_EQ(fwd("k_NO"), "no");
	EXPECT_FALSE(src.db->error_mode);
}

// A new start time of the data pool reloads on the next lookup, once; changes
// under an unchanged pool are not seen.
TEST(MessagesTest, NewLoginReloadsOnce)
{
	sqlite_source src;
	ASSERT_TRUE(src.open());
	EXPECT_EQ(fwd("k_YES"), "jawohl (Tabelle)");
	ASSERT_TRUE(src.sql("update messages set translation = 'zweite' where key = 'k_YES';"));
	EXPECT_EQ(fwd("k_YES"), "jawohl (Tabelle)");
	new_login();
	EXPECT_EQ(fwd("k_YES"), "zweite");
	ASSERT_TRUE(src.sql("update messages set translation = 'dritte' where key = 'k_YES';"));
	EXPECT_EQ(fwd("k_YES"), "zweite");
	EXPECT_EQ(rev("zweite"), "k_YES");
}

// A database that makes no query: the table is skipped, the program folder's
// file and the built-in rows are still loaded.
TEST(MessagesTest, NoQueryStillLoadsFileAndBuiltins)
{
	queryless_db db;
	use_pool(&db, "");
	EXPECT_EQ(fwd("k_YES"), "yes");
	EXPECT_EQ(fwd("pf_only"), "from the program folder");
	EXPECT_TRUE(db.error_mode);
}

// Lookups from exit handlers, before the catalogue's own exit handler runs and
// after it (when objects made during the load may be gone), on a way out that
// never sets gShuttingDown: both answer from the loaded catalogue.
namespace {
void lookup_late()
{
	_exit(MessageList::translate("k_YES", false) == "yes" && MessageList::translate("oui", true) == "ja" ? 42 : 3);
}
void lookup_early()
{
	if (MessageList::translate("k_NO", false) != "no")
		_exit(4);
}
}  // namespace

TEST(MessagesTest, LookupWhileTheProcessEnds)
{
	pid_t pid = fork();
	ASSERT_GE(pid, 0);
	if (pid == 0) {
		std::atexit(lookup_late);
		use_pool(nullptr, "");
		if (fwd("k_YES") != "yes")
			_exit(5);
		std::atexit(lookup_early);
		std::exit(0);
	}
	int status = 0;
	ASSERT_EQ(waitpid(pid, &status, 0), pid);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 42);
}
