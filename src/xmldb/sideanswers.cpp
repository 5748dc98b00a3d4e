/*
 * Answers a spread query from a per-process list when generation and file stamp still match, and
 * otherwise runs it on the caller's engine. spread_row sends the statement, looks it up through
 * known, and on a miss fetches the row and hands it to keep.
 */
#include "xmldb/sideanswers.h"

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "base/fileversion.h"
#include "base/watchedstat.h"
#include "xmldb/cxmls.h"
#include "xmldb/cxmltree.h"

namespace sideanswers {

namespace {

bool stamp_of(const std::string& path, file_version& s)
{
	struct stat st;
	// Mostly the same data file (the look is held for any thread).
	static watched_entry look;
	if (path.empty() || watched_stat(path, st, look) != 0)
		return false;
	s = file_version::of(st);
	return true;
}

struct kept_answer {
	std::string path;
	SInt32 id = 0;
	file_version stamp;
	SInt64 generation = 0;
	side_row row;
};

std::vector<kept_answer>& kept_answers()
{
	static std::vector<kept_answer> answers;
	return answers;
}

const kept_answer* known(const std::string& path, SInt32 id)
{
	for (const kept_answer& a : kept_answers()) {
		if (a.id != id || a.path != path)
			continue;
		file_version now;
		// The generation is compared first, so a changed tree costs no file look.
		if (a.generation == cxmls::generation() && stamp_of(path, now) && now == a.stamp)
			return &a;
		// keep leaves one entry per path and id, so a stale match ends the search.
		return nullptr;
	}
	return nullptr;
}

void keep(kept_answer answer)
{
	std::vector<kept_answer>& answers = kept_answers();
	for (kept_answer& a : answers) {
		if (a.id == answer.id && a.path == answer.path) {
			a = std::move(answer);
			return;
		}
	}
	// Reached only for a new key: with 256 kept, the 257th empties the list and stands alone.
	if (answers.size() >= kSideAnswers)
		answers.clear();
	answers.push_back(std::move(answer));
}

} // namespace

bool spread_row(cxmltree& t, SInt32 id, bool autoShowErrors, side_row& row)
{
	t.send("select spread.position, spread.leftitem, spread.middleitem, spread.rightitem node pageitems.pageitem "
		   "where id = ?");
	t << id;
	// Only a file of the folder read through the tree cache can be watched.
	const bool keepable = t.fTreeBuffer && !t.dbc && !t.onOpen;
	kept_answer answer;
	answer.path = t.xml_path;
	answer.id = id;
	if (const kept_answer* k = keepable ? known(answer.path, id) : nullptr) {
		t.log_statement();
		row = k->row;
		return true;
	}
	// Stamped before the read, so a file changed meanwhile fails the next comparison.
	const bool stamped = keepable && stamp_of(answer.path, answer.stamp);
	t >> answer.row.position >> answer.row.left >> answer.row.middle >> answer.row.right;
	if (!t.execute(autoShowErrors))
		return false;
	// Without a row, fetched stays false, and that answer can be kept too.
	while (t.fetch())
		answer.row.fetched = true;
	row = answer.row;
	cstring message;
	if (stamped && t.get_exec_error(message) == 0) {
		answer.generation = cxmls::generation();
		keep(std::move(answer));
	}
	return true;
}

} // namespace sideanswers
