#include "xmldb/cxmls.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/watchedstat.h"
#include "db/database.h"
#include "db/datapool.h"

cxmls::~cxmls()
{
	// Answers kept from its trees must not match a later cache's trees
	// made at the same addresses.
	changed();
	clear(true);
	fStamps.clear();
}

cxmls::stamp cxmls::stamp_of(const cstring& fullpath, bool* folder, watched_entry* entry)
{
	stamp s;
	struct stat st;
	if (folder)
		*folder = false;
	if (fullpath.empty() || (entry ? watched_stat(fullpath, st, *entry) : watched_stat(fullpath, st)) != 0)
		return s;
	if (folder)
		*folder = S_ISDIR(st.st_mode);
	s.known = true;
	s.version = file_version::of(st);
	return s;
}

void cxmls::remember(cxml* doc, const cstring& full, bool xpath)
{
	const auto known = fStamps.find(doc);
	fHit.doc = known != fStamps.end() ? doc : nullptr;
	if (!fHit.doc)
		return;
	fHit.changes = changes();
	fHit.xpath = xpath;
	fHit.full.assign(full);
	fHit.at = known->second;
}

void cxmls::forget(cxml* doc)
{
	fHit.doc = nullptr;
	remove(static_cast<void*>(doc));
	fStamps.erase(doc);
	delete doc;
	changed();
}

const cstring& cxmls::full_path_of(const cstring& path)
{
	// Without a leading "$" (a macro or an alias, whose values may change)
	// the full path depends on the text alone.
	if (path.empty() || path[0] == '$' || static_cast<const std::string&>(path) != fLastPath) {
		fLastFull = cfile(path).fullpath();
		fLastPath = path;
	}
	return fLastFull;
}

cxml* cxmls::find_or_insert(const cstring& path, database* dbc, const order& entered, const order& left,
	cxmlentities* ent, cstring& errString, const cxml::parse_type& parseType, bool* known)
{
	if (known)
		*known = false;
	static const cstring kNoPath;
	// Read before the parse only: nothing up to there asks for another path.
	const cstring& full = dbc || path.empty() ? kNoPath : full_path_of(path);
	stamp now;
	if (!dbc) {
		if (path.empty()) {
			errString = "Empty xml path.";
			return nullptr;
		}
		// One look at the file tells both whether it is a folder and its stamp.
		bool folder = false;
		now = stamp_of(full, &folder, &fLastLook);
		if (folder) {
			errString = "path points to a folder.";
			return nullptr;
		}
		// The version of the file that failed last time fails again: its
		// parse is not tried once more (a file of a gigabyte read at every
		// statement of a build).
		if (now.known && !fFailures.empty()) {
			const auto f = fFailures.find({static_cast<const std::string&>(full), parseType == cxml::kParserPugi});
			if (f != fFailures.end() && f->second.current && f->second.at == now) {
				++f->second.requests;
				errString = f->second.reason;
				if (known)
					*known = true;
				return nullptr;
			}
		}
	} else if (!(dbc && dbc->is_connected())) {
		errString = "No connection to service.";
		return nullptr;
	}

	const bool wantXPath = parseType == cxml::kParserPugi;
	const auto holds_kind = [wantXPath](const cxml* doc) {
		return wantXPath ? doc->pugiDoc != nullptr : doc->root != nullptr;
	};
	// The document given last, while the list is as it was then: the walk
	// below would meet it first and answer it for the same stamp (or for a
	// file deleted since).
	if (!dbc && fHit.doc && fHit.changes == changes() && fHit.xpath == wantXPath && holds_kind(fHit.doc) &&
		static_cast<const std::string&>(full) == fHit.full && (!now.known || fHit.at == now))
		return fHit.doc;

	cxml* stale = nullptr;
	// The documents of the path and kind passed over as stale.
	int passed = 0;
	clist_iterator<cxml> it(this);
	for (cxml* doc = it.first(); doc; doc = it.next()) {
		if (!holds_kind(doc))
			continue;
		if (dbc) {
			if (doc->dbc && static_cast<const std::string&>(doc->fPath) == static_cast<const std::string&>(path))
				return doc;
			continue;
		}
		if (doc->dbc || doc->fi.fullpath_ref() != full)
			continue;
		// A file deleted after its parse keeps its document.
		auto known = fStamps.find(doc);
		if (!now.known || (known != fStamps.end() && known->second == now)) {
			if (passed == 0)
				remember(doc, full, wantXPath);
			return doc;
		}
		++passed;
		stale = doc;
	}

	if (stale) {
		clogfile::write("# File was modified : '%s', reparsing file\n", full.c_str());
		forget(stale);
	}

	cxml* doc = new cxml(ent, false);
	// The stamp is taken before reading: an edit during the parse makes the
	// next request parse again rather than keep a tree older than the file.
	const stamp before = dbc ? stamp() : stamp_of(full, nullptr, &fLastLook);
	if (!doc->parse(path, dbc, entered, left, parseType)) {
		errString = doc->err;
		// A missing file is no failure to remember: many pool files are
		// optional, and asking for one costs a look that finds nothing.
		if (!dbc && before.known)
			note_failure(full, wantXPath, before, doc->err);
		delete doc;
		return nullptr;
	}
	if (!dbc && !fFailures.empty()) {
		const auto f = fFailures.find({static_cast<const std::string&>(full), wantXPath});
		if (f != fFailures.end())
			f->second.current = false;
	}
	insert(doc);
	fStamps[doc] = before;
	changed();
	// The new document is at the end: the walk meets it first when the
	// stale one removed above was the only other of its path and kind.
	if (!dbc && passed <= 1)
		remember(doc, full, wantXPath);
	return doc;
}

void cxmls::note_failure(const std::string& full, bool xpath, const stamp& at, const cstring& reason)
{
	failure& f = fFailures[{full, xpath}];
	if (f.requests == 0)
		f.order = fFailureOrder++;
	f.at = at;
	f.reason = reason;
	f.current = true;
	++f.requests;
}

std::vector<cxmls::failed_file> cxmls::take_failures()
{
	std::vector<std::pair<size_t, failed_file>> taken;
	for (auto it = fFailures.begin(); it != fFailures.end();) {
		failure& f = it->second;
		if (f.requests > 0)
			taken.push_back({f.order, {it->first.first, f.requests}});
		f.requests = 0;
		// A file that parses again is forgotten once its count was taken.
		it = f.current ? std::next(it) : fFailures.erase(it);
	}
	std::sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
	// Both kinds of tree of one file make one entry.
	std::vector<failed_file> files;
	for (auto& t : taken) {
		const auto same = std::find_if(files.begin(), files.end(),
			[&t](const failed_file& f) { return f.fullpath == t.second.fullpath; });
		if (same != files.end())
			same->requests += t.second.requests;
		else
			files.push_back(std::move(t.second));
	}
	return files;
}

void cxmls::remove_tree(const cstring& fullpath, database* dbc)
{
	const cstring full = dbc ? fullpath : cfile(fullpath).fullpath();
	// A file asked to be read again is parsed again, failed or not.
	for (auto& [key, f] : fFailures) {
		if (!dbc && key.first == static_cast<const std::string&>(full))
			f.current = false;
	}
	clist_iterator<cxml> it(this);
	for (cxml* doc = it.first(); doc; doc = it.next()) {
		const bool same = dbc ? (doc->dbc && static_cast<const std::string&>(doc->fPath) ==
											   static_cast<const std::string&>(fullpath))
							  : (!doc->dbc && doc->fi.fullpath_ref() == full);
		if (same) {
			forget(doc);
			return;
		}
	}
}

void cxmls::refresh(cxml* doc)
{
	if (!doc || get_pos(doc) == kNoPosition || doc->dbc)
		return;
	fStamps[doc] = stamp_of(doc->fi.fullpath());
	fHit.doc = nullptr;
	changed();
}
