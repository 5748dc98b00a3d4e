#pragma once
// cxmls: the cache of parsed XML documents, keyed by the file's full path (or,
// for files delivered by a server connection, by the id as given). Every
// statement engine of the current data folder takes its tree from here, so a
// file is parsed once however many engines read it.
//
// Staleness: when a local file is parsed, its version (base/fileversion.h:
// the file, its size and its modification and status change times to the
// nanosecond) is noted. A later request finds the document stale when it
// differs, so an edit within the same second and another file moved in under
// the name with the same size and time are noticed too, and the file is
// parsed again; the stale document is removed and deleted. A file
// deleted after its parse keeps its document in use. Documents of server
// files are never stale. A document holds either the node tree or the XPath
// document; a request for the other kind parses the file once more and the
// cache then holds both.
//
// Ownership: the cache owns its documents and deletes them with itself, with
// remove_tree or when they go stale. Engines borrow them: an engine must not
// be kept across a change of its file made outside the engine, since the next
// request for that file deletes the document the engine still points at.
// Writing a document back through refresh() keeps it current.
//
// Failure: find_or_insert answers null with a reason in errString ("Empty xml
// path.", "path points to a folder.", "No connection to service." or the
// parser's text). A local file there that fails to parse is not parsed again while
// its version stays the same: later requests get the same reason at the cost
// of one look at the file, are told that the failure is known (so that it is
// reported once), and are counted; take_failures gives the counts.
//
// Threads: main thread only; nothing is locked.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/fileversion.h"
#include "base/order.h"
#include "base/watchedstat.h"
#include "xml/cxml.h"

class cxmlentities;
class database;

class cxmls_internal : public typedlist<cxml> {
};

class cxmls : public cxmls_internal {
public:
	cxmls() = default;
	cxmls(const cxmls&) = delete;
	cxmls& operator=(const cxmls&) = delete;
	// Deletes every document.
	virtual ~cxmls();

	// The cached document of path holding the kind of tree asked for
	// (the XPath document for kParserPugi, else the node tree), parsed now
	// when there is none or it is stale. Null on failure; *known (when
	// given) then tells whether this version of the file failed before.
	cxml* find_or_insert(const cstring& path, database* dbc, const order& entered, const order& left,
		cxmlentities* ent, cstring& errString, const cxml::parse_type& parseType, bool* known = nullptr);
	// A local file whose parse failed since the last take_failures, with the
	// number of requests that failed on it (the first one included).
	struct failed_file {
		std::string fullpath;
		SInt64 requests = 0;
	};
	// The files whose parse failed since the last call, in the order of
	// their first failure; their counts start again from 0. A failure of the
	// current version stays known: the next request for it is not parsed.
	std::vector<failed_file> take_failures();
	// Removes and deletes the first document of the file (without dbc: the
	// same full path; with dbc: the same id). Nothing when there is none.
	void remove_tree(const cstring& fullpath, database* dbc);
	// Notes the current size and time of doc's file, after the document was
	// written to it, so that its own write does not make it stale.
	void refresh(cxml* doc);
	// A count of the run that grows whenever a document of a cache is
	// parsed, dropped or written, and whenever an engine changes a tree in
	// memory (engines report their changes through changed()): an answer
	// taken from the trees and kept aside is still the answer while the count
	// and its file's stamp are unchanged.
	static SInt64 generation() { return stGeneration; }
	static void changed() { ++stGeneration; }

private:
	// The version of a file when its document was parsed (base/fileversion.h).
	struct stamp {
		bool known = false;
		file_version version;
		bool operator==(const stamp&) const = default;
	};
	std::map<const cxml*, stamp> fStamps;
	static inline SInt64 stGeneration = 0;

	// The stamp of the file (not known when it cannot be seen); folder, when
	// given, tells whether the path is a folder; entry, when given, holds
	// the path's look (watched_entry).
	static stamp stamp_of(const cstring& fullpath, bool* folder = nullptr, watched_entry* entry = nullptr);
	void forget(cxml* doc);

	// The full path of a file path (cfile's), kept for the last path asked:
	// the engines of a run ask for the same file statement after statement.
	const cstring& full_path_of(const cstring& path);
	cstring fLastPath;
	cstring fLastFull;
	// The look at the full paths given by full_path_of.
	watched_entry fLastLook;

	// The document of a local file that find_or_insert gave last, with what
	// its walk over the list would look at again: the list's change count,
	// the file's full path, the kind of tree and the document's stamp. It
	// is given only when it is the first document of its path and kind in
	// the list (the one the walk meets first), so that an unchanged list
	// with the same stamp gives it again without the walk. Dropped by
	// forget and refresh.
	struct last_hit {
		cxml* doc = nullptr;
		UInt32 changes = 0;
		bool xpath = false;
		std::string full;
		stamp at;
	};
	last_hit fHit;
	void remember(cxml* doc, const cstring& full, bool xpath);

	// The last parse failure of a local file and kind of tree: the file's
	// version then, the parser's text and the requests failed since the last
	// take_failures. A version that parses clears the text, not the count.
	struct failure {
		stamp at;
		cstring reason;
		bool current = false;
		SInt64 requests = 0;
		size_t order = 0;
	};
	std::map<std::pair<std::string, bool>, failure> fFailures;
	size_t fFailureOrder = 0;
	void note_failure(const std::string& full, bool xpath, const stamp& at, const cstring& reason);
};
