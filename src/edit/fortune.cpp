/*
 * Hands out cookies from databases that are read from disk once and then kept in memory. A request
 * first searches the list of loaded databases by name; on a miss the name is checked, looked up in
 * two base folders, and the file or folder tree is parsed into one flat list. The pick uses the C
 * library's generator, whose state is shared by the whole process, so reseeding for one database
 * also changes the sequence for the others.
 */
#include "edit/fortune.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/filebytes.h"
#include "settings/stringkeys.h"

namespace text {

namespace {

struct fortune_file {
	std::string dbname;
	std::vector<std::string> cookies;
	// The seed last passed to srand for this database; -1 means none yet.
	int32_t seed = -1;
};

// Held by pointer, so the address load returns stays good when the vector grows. reset_fortunes
// ends its life.
std::vector<std::unique_ptr<fortune_file>> stFortunes;

bool hidden(const std::filesystem::path& p)
{
	const std::string n = p.filename().string();
	return !n.empty() && n[0] == '.';
}

// One file into db; the number of cookies it added.
size_t load_file(const std::filesystem::path& p, fortune_file& db)
{
	std::string text;
	if (!read_file_bytes(p.string(), text))
		return 0;
	const size_t before = db.cookies.size();
	split_cookies(text, db.cookies);
	return db.cookies.size() - before;
}

// A path into db, folders recursively in name order.
void load_path(const std::filesystem::path& p, fortune_file& db, int& files)
{
	if (hidden(p))
		return;
	std::error_code ec;
	if (std::filesystem::is_directory(p, ec)) {
		std::vector<std::filesystem::path> entries;
		for (const auto& e : std::filesystem::directory_iterator(p, ec))
			entries.push_back(e.path());
		// Directory iteration has no fixed order; sorting keeps a seed tied to the same cookies.
		std::sort(entries.begin(), entries.end());
		for (const auto& e : entries)
			load_path(e, db, files);
	} else if (std::filesystem::is_regular_file(p, ec)) {
		wlog("#\t Parsing '%s' ...", p.filename().string().c_str());
		++files;
		const size_t n = load_file(p, db);
		wlog(": %d cookies\n", static_cast<int>(n));
	}
}

// Whether a database name stays inside the folders it is looked up in.
bool confined(const std::string& name)
{
	if (name.empty() || name[0] == '/')
		return false;
	for (const auto& part : std::filesystem::path(name))
		if (part == "..")
			return false;
	return true;
}

fortune_file* load(const cstring& dbname)
{
	if (!confined(dbname))
		return nullptr;
	std::string path;
	// The first folder that has the name wins; the two are not merged.
	for (const char* base : {"$VOMRA/", "$VOMRADATA/"}) {
		const cfile f(cstring(base) + dbname);
		std::error_code ec;
		const std::string full = f.fullpath();
		if (!full.empty() && std::filesystem::exists(full, ec)) {
			path = full;
			break;
		}
	}
	if (path.empty())
		return nullptr;
	wlog("# Initializing fortune db '%s'\n", path.c_str());
	auto db = std::make_unique<fortune_file>();
	db->dbname = dbname;
	int files = 0;
	load_path(path, *db, files);
	wlog("# Done. %d files, %d cookies\n", files, static_cast<int>(db->cookies.size()));
	stFortunes.push_back(std::move(db));
	return stFortunes.back().get();
}

}  // namespace

void split_cookies(const std::string& b, std::vector<std::string>& out)
{
	size_t start = 0;
	size_t from = 0;
	for (;;) {
		const size_t lf = b.find("\n%", from);
		if (lf == std::string::npos)
			break;
		out.push_back(b.substr(start, lf - start));
		// The separator line is the line feed, "%" and one more byte; a file
		// that ends inside it ends here.
		start = lf + 3;
		// For "A\n%\nB\n%\n" the first hit is at 1, giving "A", start 4 and from 5; the second is
		// at 5, giving "B", and start 8 equals the size, so the loop ends.
		from = lf + 4;
		if (start >= b.size())
			break;
	}
}

cstring fortune(const cstring& dbname, int32_t seed, bool)
{
	fortune_file* db = nullptr;
	for (const auto& f : stFortunes)
		if (f->dbname == dbname) {
			db = f.get();
			break;
		}
	if (!db)
		db = load(dbname);
	if (!db)
		return kDataPanelFortuneFileNotFoundStringKey;
	// Repeating a seed does not restart the sequence: on a fresh database, seeds 7, 7, 9 call
	// srand on the first and third call.
	if (db->seed == -1 || (seed != -1 && seed != db->seed)) {
		db->seed = seed != -1 ? seed : static_cast<int32_t>(std::time(nullptr));
		srand(static_cast<unsigned>(db->seed));
	}
	if (db->cookies.empty())
		return cstring();
	const size_t at = static_cast<size_t>(std::abs(rand())) % db->cookies.size();
	return cstring(db->cookies[at]);
}

void reset_fortunes() { stFortunes.clear(); }

}  // namespace text
