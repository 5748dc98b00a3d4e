// The write side of the snippet store: the metadata change, the deletes and
// the cache folder.

#include "services/snippets.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "base/corestate.h"
#include "base/order.h"
#include "base/safewrite.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "sdk/logalerts.h"
#include "services/coreservices.h"
#include "services/snippetstore.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace ss = snippet_store;

namespace {

// Changes and deletes share one shape here: the arguments become either an assignment list or a
// condition list, the pool's kind picks the route, and the values are bound in the order of their
// question marks. On a database pool one statement does the work. On an XML pool a statement runs
// on the engine's tree and a commit must follow it. On a server pool a metadata change downloads,
// edits and uploads the file, while a delete uploads an empty file to an id that carries the
// conditions. The public deletes all end in one of the two deleteSnippets_ functions.
const cstring kNoChange = "---";

// " label = ?, description = ?" and more, with the values in order; a field
// whose value is the no-change marker is left out.
struct assignments {
	cstring text;
	std::vector<cstring> values;
	// The text and the values grow together, so the nth question mark belongs to the nth value.
	// With label "---" and description "New", a change on a database pool gives " description = ?,
	// updatedBy = ?, updatedOn = ?" and three values.
	void add(const char* name, const cstring& value)
	{
		if (value == kNoChange)
			return;
		// Must run before push_back: an empty value list is what marks the first field, which gets
		// no comma.
		text += values.empty() ? " " : ", ";
		text += name;
		text += " = ?";
		values.push_back(value);
	}
	// A template because database queries and the XML engine both take values through <<. Call it
	// after send and before binding the id, whose question mark comes last.
	template <class Q>
	void bind(Q& q) const
	{
		for (const cstring& v : values)
			q << v;
	}
};

// The parsed tree as the text of a file.
cstring tree_text(XMLNode* root)
{
	cstring text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
	cstring body;
	if (root && root->fChildren) {
		// Only the children of root are written, not root itself. A null root or one without
		// children yields just the declaration and a line feed.
		for (SInt32 i = 0; i < root->fChildren->length(); ++i)
			root->fChildren->get_object(i, false)->write(body, 0, true, false);
	}
	return text + body + "\n";
}

// An empty file of the cache folder for a delete upload; false (logged) when
// it cannot be made.
bool empty_upload_file(const cstring& path)
{
	cfile file(path);
	const std::string full(file.fullpath().c_str());
	// The folder is made first because the write needs it; && skips the write when that fails.
	if (cfile::make_path(file.path('/')) == 0 && safe_write_file(full, std::string()) == 0)
		return true;
	wlog("# deleteSnippets Error: Could not open %s for writing", full.c_str());
	return false;
}

// The caller must already have ruled out "---" for both texts, since the assignment list would
// otherwise be empty and the update would have no field to set.
ErrorCode change_on_server(database* dbc, int32 id, const cstring& label, const cstring& description)
{
	cstring text;
	if (!ss::download_text(dbc, cstring(nullptr, "[dozudidav]/%s?id=%ld", SnippetHandler::kFileName.c_str(), id),
			text))
		return -1;
	cxml parser(nullptr, true);
	if (!parser.parse_text(text, SnippetHandler::kFileName, cxml::kParserDefault) || !parser.root)
		return -1;
	assignments a;
	a.add("label", label);
	a.add("description", description);
	// The engine works directly on the parser's tree, so the update shows up when parser.root is
	// turned back into text below. There is no commit; the upload is what stores the change.
	cxmltree t(parser.root);
	t.send(cstring("update") + a.text + " node snippets.snippet where id = ?");
	a.bind(t);
	t << static_cast<SInt32>(id);
	if (!t.execute(false))
		return -1;
	const cstring out = tree_text(parser.root);
	std::vector<unsigned char> data(out.begin(), out.end());
	const bool ok = dbc->upload(data.data(), static_cast<UInt32>(data.size()), "[dozudidav]/" + SnippetHandler::kFileName,
		SnippetHandler::kFileName, "text/xml", cstring(), order());
	return ok ? 0 : -1;
}

// Deletes the snippet elements that meet the conditions and writes the tree
// back. Text conditions the engine would compare as numbers are checked in
// memory first: the ids of the matching elements are then deleted one by one.
ErrorCode delete_in_engine(cxmltree& t, const ss::conditions& c)
{
	ss::conditions engine, text;
	ss::split_text_conditions(t, c, engine, text);
	if (text.empty()) {
		t.send(cstring("delete node snippets.snippet") + ss::where_clause(engine));
		ss::bind(t, engine);
		if (!t.execute(false))
			return 401;
		while (t.fetch()) {
		}
	} else {
		// Ids are gathered before anything is deleted, because the same engine object runs both
		// the select and the deletes.
		std::vector<SInt32> matching;
		SInt32 id = 0;
		// Each fetched row overwrites id, and the second lambda copies it into the list only for
		// rows whose texts match.
		if (ss::select_matching(
				t, "select id", engine, text, cstring(), [&id](cxmltree& q) { q >> id; },
				[&] { matching.push_back(id); }) != 0)
			return 401;
		for (const SInt32 m : matching) {
			t.send("delete node snippets.snippet where id = ?");
			t << m;
			if (!t.execute(false))
				return 401;
		}
	}
	// One commit covers all the deletes; a statement that fails earlier returns 401 without
	// reaching it.
	return t.commit(nullptr, cstring()) ? 0 : -1;
}

}  // namespace

ErrorCode SnippetHandler::changeSnippetMetaData(int32 id, const cstring& label, const cstring& description)
{
	const cstring now = ss::now_text();
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	const cstring user = ss::changing_user(pool);
	// This also protects the server route, which has no updatedBy or updatedOn to fill an
	// otherwise empty assignment list.
	if (label == kNoChange && description == kNoChange)
		return 0;
	assignments a;
	a.add("label", label);
	a.add("description", description);
	a.add("updatedBy", user);
	a.add("updatedOn", now);
	switch (ss::kind_of(pool)) {
	case ss::kDatabase: {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return 405;
		q->send(cstring("update vomra_snippets set") + a.text + " where id = ?");
		a.bind(*q);
		*q << static_cast<SInt32>(id);
		return q->execute(0, false) ? 0 : 401;
	}
	case ss::kServer:
		return change_on_server(pool.dbc(), id, label, description);
	case ss::kXML: {
		std::unique_ptr<cxmltree> t = ss::pool_engine(pool);
		t->send(cstring("update") + a.text + " node snippets.snippet where id = ?");
		a.bind(*t);
		*t << static_cast<SInt32>(id);
		if (!t->execute(false))
			return 401;
		return t->commit(nullptr, cstring()) ? 0 : -1;
	}
	case ss::kNoPool:
		break;
	}
	return -1;
}

ErrorCode SnippetHandler::deleteSnippets(const UIDRef& docRef)
{
	cstring documentID, documentName, documentPath;
	getDocumentInfo(docRef, documentID, documentName, documentPath);
	// The id, name and path all become conditions when they are not empty, so a row must match
	// each of them, not just the id. The zeros and the empty text add no record condition.
	return deleteSnippets_(documentID, documentName, documentPath, 0, 0, 0, cstring());
}

ErrorCode SnippetHandler::deleteSnippets(const std::vector<SInt64>& ids)
{
	return deleteSnippets_(ids);
}

ErrorCode SnippetHandler::deleteSnippets(const cstring& documentID)
{
	return deleteSnippets_(documentID, cstring(), cstring(), 0, 0, 0, cstring());
}

ErrorCode SnippetHandler::deleteSnippets(const cstring& documentName, const cstring& documentPath)
{
	return deleteSnippets_(cstring(), documentName, documentPath, 0, 0, 0, cstring());
}

ErrorCode SnippetHandler::deleteSnippets(int32 recordId, int32 recordId2, int32 recordId3,
	const cstring& recordStringId)
{
	return deleteSnippets_(cstring(), cstring(), cstring(), recordId, recordId2, recordId3, recordStringId);
}

ErrorCode SnippetHandler::deleteSnippets_(const cstring& documentID, const cstring& documentName,
	const cstring& documentPath, int32 recordId, int32 recordId2, int32 recordId3, const cstring& recordStringId)
{
	ss::conditions c;
	if (!documentID.empty())
		ss::add_text(c, "publicationPlannerDocumentId", documentID);
	if (!documentName.empty())
		ss::add_text(c, "documentName", documentName);
	if (!documentPath.empty())
		ss::add_text(c, "documentPath", documentPath);
	ss::add_record(c, recordId, recordId2, recordId3, recordStringId);
	// Essential guard: where_clause gives an empty text for no conditions, so the database
	// statement would become a delete of the whole table.
	if (c.empty())
		return 401;

	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	switch (ss::kind_of(pool)) {
	case ss::kDatabase: {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return 405;
		q->send(cstring("delete from vomra_snippets") + ss::where_clause(c));
		ss::bind(*q, c);
		return q->execute(0, false) ? 0 : 401;
	}
	case ss::kServer: {
		cfile file(ss::cache_folder() + "/SnippetsTempOutDelete.xml");
		if (!empty_upload_file(file.fullpath()))
			return -1;
		const bool ok = pool.dbc()->upload(file, "[dozudidav]/~" + kFileName + "?" + ss::server_conditions(c),
			"text/xml", cstring(), order());
		// The temporary file goes whether or not the upload worked; the result was saved
		// beforehand.
		rmv_file(&file);
		return ok ? 0 : -1;
	}
	case ss::kXML: {
		cxmlerrors_off();
		std::unique_ptr<cxmltree> t = ss::pool_engine(pool);
		t->send("");
		t->execute(false);
		// No tree after the trial statement means there is nothing to delete, which counts as
		// success. Engine errors are off only for this trial, and both ways out switch them on
		// again.
		if (!t->root) {
			wlog("# deleteSnippets Error: %s does not exist\n", kFileName.c_str());
			cxmlerrors_on();
			return 0;
		}
		cxmlerrors_on();
		return delete_in_engine(*t, c);
	}
	case ss::kNoPool:
		break;
	}
	return 0;
}

ErrorCode SnippetHandler::deleteSnippets_(const std::vector<SInt64>& ids)
{
	if (ids.empty())
		return 0;
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	const ss::pool_kind kind = ss::kind_of(pool);
	// Each id is a separate statement or upload, with no transaction around the loop, which is why
	// earlier deletes remain after a failure.
	for (const SInt64 id : ids) {
		if (kind == ss::kDatabase) {
			std::unique_ptr<database::query> q(pool.dbc()->new_query());
			if (!q)
				return 405;
			q->send("delete from vomra_snippets where id = ?");
			*q << static_cast<SInt32>(id);
			if (!q->execute(0, false))
				return 401;
		} else if (kind == ss::kServer) {
			cfile file(ss::cache_folder() + "/SnippetsTempDelete.xml");
			// The file is removed after every upload, so it is normally made afresh for each id;
			// one already present is sent as it is.
			if (!file.exists() && !empty_upload_file(file.fullpath())) {
				rmv_file(&file);
				return -1;
			}
			const bool ok = pool.dbc()->upload(file,
				cstring(nullptr, "[dozudidav]/~%s?id=%lld", kFileName.c_str(), static_cast<long long>(id)),
				"text/xml", cstring(), order());
			if (!ok)
				wlog("# deleteSnippets Error: Could not upload %s for writing", file.fullpath().c_str());
			rmv_file(&file);
			if (!ok)
				return -1;
		} else if (kind == ss::kXML) {
			std::unique_ptr<cxmltree> t = ss::pool_engine(pool);
			t->send("delete node snippets.snippet where id = ?");
			*t << static_cast<SInt32>(id);
			if (!t->execute(false))
				return 401;
			// With a soap connection the commit gets that connection and the metadata file's name;
			// otherwise it gets null and an empty name.
			database* soap = pool.soap();
			t->commit(soap, soap ? kFileName : cstring());
		}
	}
	return 0;
}

ErrorCode SnippetHandler::clearSnippetCache()
{
	namespace fs = std::filesystem;
	const fs::path folder(cfile(ss::cache_folder()).fullpath().c_str());
	std::error_code ec;
	// A cache folder that is itself a link is refused, so its target is never emptied.
	// symlink_status does not follow links, so a dangling link still counts as existing and gives
	// -1, while a missing folder gives 0.
	if (fs::is_symlink(folder, ec) || !fs::is_directory(folder, ec))
		return fs::exists(fs::symlink_status(folder, ec)) ? -1 : 0;
	// The paths are listed before any removal, so the folder does not change under the iterator.
	std::vector<fs::path> entries;
	for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
		entries.push_back(it->path());
	// remove_all takes a link as a link: nothing outside the folder goes.
	for (const fs::path& p : entries)
		fs::remove_all(p, ec);
	ec.clear();
	// Errors from single removals are not returned one by one; anything left in the folder makes
	// the result -1.
	return fs::is_empty(folder, ec) && !ec ? 0 : -1;
}
