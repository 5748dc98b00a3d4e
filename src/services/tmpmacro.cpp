#include "services/tmpmacro.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/asciicase.h"
#include "base/corestate.h"
#include "base/fileversion.h"
#include "base/pagekinds.h"
#include "base/watchedstat.h"
#include "db/database.h"
#include "db/define.h"
#include "db/query.h"
#include "document/cdocument.h"
#include "document/closewatch.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/document/foskhelper.h"
#include "services/coreservices.h"
#include "services/documentservice.h"
#include "services/exportservice.h"
#include "xmldb/cxmls.h"
#include "xmldb/cxmltree.h"
#include "xmldb/sideanswers.h"

namespace {

// Restores the document-watch state when the call ends.
struct watch_guard {
	bool old = sync_service::GetWatchState();
	watch_guard() { sync_service::SetWatchState(false, true); }
	~watch_guard() { sync_service::SetWatchState(old, false); }
	watch_guard(const watch_guard&) = delete;
	watch_guard& operator=(const watch_guard&) = delete;
};

// The page items of XML data folders read in this run, kept as parsed while
// their files stay as they were (the same version, base/fileversion.h), so
// that a build placing one item for every product reads and parses its file
// once and copies the frames from the parsed form, as from a template. A
// kept document is closed when its file changes and at the end of the run;
// one closed elsewhere (a login closes the documents of page items) is
// forgotten as it closes.
struct kept_item {
	std::string path;
	file_version version;
	cdocument* doc = nullptr;
};

std::vector<kept_item>& kept_items()
{
	static std::vector<kept_item> items;
	return items;
}

bool stamp_of(const std::string& path, kept_item& k, bool* folder = nullptr)
{
	struct stat st;
	if (folder)
		*folder = false;
	if (path.empty() || watched_stat(path, st) != 0)
		return false;
	if (folder)
		*folder = S_ISDIR(st.st_mode);
	k.version = file_version::of(st);
	return true;
}

// Whether doc is still an open document (compared by address only).
bool still_open(const cdocument* doc)
{
	IDocumentList* list = gApp ? gApp->get_doclist() : nullptr;
	for (int32 i = list ? list->GetDocCount() - 1 : -1; i >= 0; --i)
		if (list->GetNthDoc(i) == doc)
			return true;
	return false;
}

bool is_kept(const cdocument* doc)
{
	for (const kept_item& k : kept_items())
		if (k.doc == doc)
			return true;
	return false;
}

// The kept document of the file at path when the file is unchanged (now: its
// stamp as just taken); a changed file's document is closed and forgotten.
cdocument* kept_document(const std::string& path, const kept_item& now)
{
	std::vector<kept_item>& items = kept_items();
	for (size_t i = 0; i < items.size(); ++i) {
		if (items[i].path != path)
			continue;
		const bool alive = still_open(items[i].doc) && static_cast<const std::string&>(items[i].doc->fPath) == path;
		if (alive && now.version == items[i].version)
			return items[i].doc;
		cdocument* changed = alive ? items[i].doc : nullptr;
		items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
		delete changed;
		return nullptr;
	}
	return nullptr;
}

// Keeps doc, read from path with the file's stamp taken before the read.
void keep_document(const std::string& path, const kept_item& before, cdocument* doc)
{
	static bool stRegistered = false;
	if (!stRegistered) {
		stRegistered = true;
		// A kept document closed elsewhere (a login closes the documents of
		// page items) is forgotten at once: another document made at its
		// address is not taken for it.
		closewatch::add(+[](const cdocument* closed) {
			std::vector<kept_item>& items = kept_items();
			const auto of_closed = [closed](const kept_item& k) { return k.doc == closed; };
			items.erase(std::remove_if(items.begin(), items.end(), of_closed), items.end());
		});
		std::atexit(+[] {
			std::vector<kept_item> items;
			items.swap(kept_items());
			for (const kept_item& k : items)
				if (still_open(k.doc))
					delete k.doc;
		});
	}
	kept_item k = before;
	k.path = path;
	k.doc = doc;
	kept_items().push_back(k);
}

cpage* target_page(int32 page, const UIDRef& originPage)
{
	if (page >= 1) {
		cdocument* front = GetFrontDocument();
		return front ? front->get_page(static_cast<uint32>(page - 1)) : nullptr;
	}
	if (!originPage)
		return nullptr;
	InterfacePtr<cpage> p(originPage, IID_IPAGE);
	return p.get();
}

// The variant for the page side; sideCode: a spread type (1 left, 3 right,
// 2 middle and 0 none: the item as it is; the continuations as other sides).
int32 variant(int32 ID, int32 sideCode, PageType type, int32 leftid, int32 middleid, int32 rightid)
{
	if (sideCode == 0 || sideCode == 2)
		return ID;
	if (type == kLeftPage) {
		if (sideCode != 1)
			ID = leftid;
	} else if (type == kRightPage) {
		if (sideCode != 3)
			ID = rightid;
	} else {
		ID = middleid;
	}
	if (ID <= 0 && middleid > 0)
		ID = middleid;
	return ID;
}

// Appends "/" and the part to out, in lower case unless its extension is
// "indd" (in any case).
void append_part(std::string& out, const cstring& part)
{
	out += '/';
	const size_t from = out.size();
	out += part;
	const size_t dot = part.rfind('.');
	if (dot != std::string::npos && ascii_iequals(std::string_view(part).substr(dot + 1), "indd"))
		return;
	for (size_t i = from; i < out.size(); ++i)
		out[i] = ascii_lower(out[i]);
}

ErrorCode database_side(database* dbc, int32& ID, PageType type)
{
	std::unique_ptr<database::query> q(dbc->new_query());
	if (!q)
		return 405;
	SInt32 side = 0, left = 0, middle = 0, right = 0;
	q->send("select spreadID, leftid, middleid, rightid from pageitems where id = ?");
	*q << static_cast<SInt32>(ID);
	*q >> side >> left >> middle >> right;
	if (!q->execute())
		return 1246;
	if (q->fetch_last())
		ID = variant(ID, side, type, left, middle, right);
	return 0;
}

ErrorCode xml_side(const datapool& pool, int32& ID, PageType type)
{
	cxmltree t("pageitems.xml", pool, false, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
		ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
	sideanswers::side_row row;
	if (!sideanswers::spread_row(t, static_cast<SInt32>(ID), false, row))
		return 1246;
	if (!row.fetched)
		return 0;
	const int32 code = SpreadTypesEnum::GetId(row.position, SpreadTypesEnum::kUndefined);
	ID = variant(ID, code, type, row.left, row.middle, row.right);
	return 0;
}

// Streams the stored column into the temporary file (made afresh).
ErrorCode stream_item(database* dbc, const cstring& attr, const cstring& table, int32 ID, const cfile& file)
{
	std::unique_ptr<database::query> q(dbc->new_query());
	if (!q)
		return 405;
	std::remove(file.fullpath().c_str());
	export_service out(file);
	int32 id = ID;
	define_exporter exporter(out.as_order(), &id, 32000, file.fullpath());
	q->send(table.empty() ? attr : cstring("select ") + attr + " from " + table + " where ID = ? ");
	*q << static_cast<SInt32>(ID);
	*q >> exporter;
	if (!q->execute())
		return 401;
	const bool fetched = q->fetch_last();
	out.close();
	if (!fetched)
		return 401;
	if (out.error() != 0)
		return 122;
	return 0;
}

DataPanelMacroServices::pageitem_script_runner gPageitemScriptRunner;

}  // namespace

void DataPanelMacroServices::set_pageitem_script_runner(pageitem_script_runner runner)
{
	gPageitemScriptRunner = std::move(runner);
}

ErrorCode DataPanelMacroServices::open_tmp_macro(datapool pool, const cstring& attr, const cstring& table,
	int32 ID, const idtype& objID, int32 page, UIDRef originPage, bool checkPageType, bool execScript, cfile& tmpFile,
	bool& hasTmpFile, UIDRef& docRef, bool& mustclose, bool& wasSnippet)
{
	wlog("# Opening %s.%s with ID %d\n", table.c_str(), attr.c_str(), static_cast<int>(ID));
	watch_guard watch;
	tmpFile = cfile();
	hasTmpFile = false;
	docRef = UIDRef::gNull;
	mustclose = false;
	wasSnippet = false;
	if (!pool.defined())
		return 400;
	cpage* pg = target_page(page, originPage);
	if (!pg)
		return 1219;
	// The page's side tells only the variants of the item and the script's
	// choice.
	const PageType type = checkPageType || execScript ? pg->get_pagetype() : kUnisexPage;
	const int32 given = ID;

	database* dbc = pool.dbased() ? pool.dbc() : nullptr;
	const bool xml = !dbc && pool.xmlbased();
	if (checkPageType) {
		if (dbc) {
			if (const ErrorCode r = database_side(dbc, ID, type))
				return r;
		} else if (xml) {
			if (const ErrorCode r = xml_side(pool, ID, type))
				return r;
		}
	}
	if (ID <= 0)
		return 1247;
	int32 scriptID = 0;
	if (execScript && pool.fInfos.hasPageitemScript && gPageitemScriptRunner) {
		PMPoint newPos;
		if (gPageitemScriptRunner(pool, ID, objID, pg->fUIDRef, cstring(), PMPoint(0, 0), scriptID, newPos) != 0 ||
			ID <= 0)
			return 1247;
	}
	if (ID != given && scriptID != 0)
		wlog("# --> points to page item %d by script %d\n", static_cast<int>(ID), static_cast<int>(scriptID));
	else if (ID != given)
		wlog(type == kLeftPage	  ? "# --> points to page item %d for left pages\n"
			 : type == kRightPage ? "# --> points to page item %d for right pages\n"
								  : "# --> points to page item %d for inner pages\n",
			static_cast<int>(ID));

	cstring path;
	if (dbc) {
		// The table name comes from the data pool: the helper keeps the
		// file inside the cache's tmp folder.
		const cstring name = (table == "pageitems" ? cstring("pit") : table) + cstring(std::to_string(ID));
		FoskHelper helper;
		cfile file(helper.tmpfilename("vezi", false, name));
		path = file.fullpath();
		if (!helper.isopen(file)) {
			if (helper.tmpfile(file, "vezi", false, name) != 0)
				return 122;
			tmpFile = file;
			hasTmpFile = true;
			if (const ErrorCode r = stream_item(dbc, attr, table, ID, file))
				return r;
		}
	} else if (xml) {
		// The item's path, made in one text.
		cstring full = pool.xml_path();
		if (!table.empty())
			append_part(full, table);
		if (!attr.empty())
			append_part(full, attr);
		if (ID > 0) {
			full += '/';
			full += std::to_string(ID);
			full += ".vezi";
		}
		const cfile file(full);
		// One look at the file: there, no folder, and its stamp.
		kept_item now;
		bool folder = false;
		if (!stamp_of(file.fullpath_ref(), now, &folder) || folder)
			return -43;
		tmpFile = file;
		path = file.fullpath_ref();
		if (cdocument* kept = kept_document(path, now)) {
			docRef = GetUIDRef(kept);
			return 0;
		}
	}

	kept_item before;
	const bool stamped = xml && stamp_of(path, before);
	auto* doc = new cdocument(path, PMPoint(595.276, 841.89), PMRect_(36, 36, 36, 36), PMRect_(0, 0, 0, 0), 2, true);
	if (doc->fState != 0 || !GetUIDRef(doc)) {
		delete doc;
		return 123;
	}
	docRef = GetUIDRef(doc);
	if (stamped)
		keep_document(path, before, doc);
	return 0;
}

ErrorCode DataPanelMacroServices::close_tmp_macro(const cfile&, bool, const UIDRef& docRef, bool)
{
	if (!docRef)
		return 0;
	cdocument* doc = docRef.fDB ? docRef.fDB->get_document() : nullptr;
	if (doc && doc->fUIDRef == docRef && !is_kept(doc))
		delete doc;
	return 0;
}
