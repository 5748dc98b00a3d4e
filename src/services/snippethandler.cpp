// The read side of the snippet store: loading the rows, picking a snippet,
// fetching data files and previews, the document info, and the shared inside
// of snippetstore.h.

#include "services/snippets.h"

#include <memory>

#include "base/corestate.h"
#include "base/csystem.h"
#include "base/order.h"
#include "base/safewrite.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/define.h"
#include "db/query.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "services/docutils.h"
#include "services/exportservice.h"
#include "services/snippetstore.h"
#include "xml/cxml.h"
#include "xmldb/cxmltree.h"

// Serves as the file of an XML pool, as the name in the server request and as the name given to
// the parser of the answer.
const cstring SnippetHandler::kFileName = "snippets.xml";

// The element names are the column names used by kColumns and by the conditions below, so renaming
// one here means renaming it there too.
const cstring SnippetHandler::kSnippetXML =
	"<snippet>\n"
	"\t<id>0</id>\n"
	"\t<vomraGroupId>0</vomraGroupId>\n"
	"\t<label></label>\n"
	"\t<description></description>\n"
	"\t<component></component>\n"
	"\t<templateId>0</templateId>\n"
	"\t<publicationPlannerDocumentId></publicationPlannerDocumentId>\n"
	"\t<documentName></documentName>\n"
	"\t<documentPath></documentPath>\n"
	"\t<recordId>0</recordId>\n"
	"\t<recordId2>0</recordId2>\n"
	"\t<recordId3>0</recordId3>\n"
	"\t<recordStringId></recordStringId>\n"
	"\t<objectEntityClass></objectEntityClass>\n"
	"\t<objectEntityId></objectEntityId>\n"
	"\t<objectGroupId></objectGroupId>\n"
	"\t<objectId></objectId>\n"
	"\t<parentObjectEntityClass></parentObjectEntityClass>\n"
	"\t<parentObjectEntityId></parentObjectEntityId>\n"
	"\t<parentObjectGroupId></parentObjectGroupId>\n"
	"\t<parentObjectId></parentObjectId>\n"
	"\t<x>0.0</x>\n"
	"\t<y>0.0</y>\n"
	"\t<width>0.0</width>\n"
	"\t<height>0.0</height>\n"
	"\t<createdOn></createdOn>\n"
	"\t<updatedOn></updatedOn>\n"
	"\t<createdBy></createdBy>\n"
	"\t<updatedBy></updatedBy>\n"
	"</snippet>\n";

namespace snippet_store {

namespace {
// Product callbacks shared by all snippet code. product_hooks hands out a reference to this
// object, so a later set_product_hooks shows through references already held.
SnippetHandler::product_hooks stHooks;
}  // namespace

const SnippetHandler::product_hooks& product_hooks()
{
	return stHooks;
}

// The order decides for pools that answer to more than one kind: a database comes first, then a
// server of a high enough subtype. A soap pool below that subtype can still end as kXML, which is
// why the file loads also ask for soaped().
pool_kind kind_of(const datapool& pool)
{
	if (pool.dbased())
		return kDatabase;
	if (pool.soaped() && pool.soap()->get_subtype() > SOAP_WITH_QOX)
		return kServer;
	if (pool.xmlbased())
		return kXML;
	return kNoPool;
}

void add_text(conditions& c, const char* name, const cstring& value)
{
	c.push_back({name, value, 0, false});
}

void add_number(conditions& c, const char* name, int32 value)
{
	c.push_back({name, cstring(), value, true});
}

// Numbers of 0 or below and an empty string id mean "not asked for". The record 12, 0, -1 with no
// string id adds the single condition recordId = 12.
void add_record(conditions& c, int32 recordId, int32 recordId2, int32 recordId3, const cstring& recordStringId)
{
	if (recordId > 0)
		add_number(c, "recordId", recordId);
	if (recordId2 > 0)
		add_number(c, "recordId2", recordId2);
	if (recordId3 > 0)
		add_number(c, "recordId3", recordId3);
	if (!recordStringId.empty())
		add_text(c, "recordStringId", recordStringId);
}

// Two conditions give " where recordId = ? and templateId = ?", none gives an empty text. The
// names go into the statement as they stand, so they have to be real column names; the values
// follow through bind.
cstring where_clause(const conditions& c)
{
	cstring w;
	for (const condition& k : c) {
		w += w.empty() ? " where " : " and ";
		w += k.name;
		w += " = ?";
	}
	return w;
}

// The values must go in the order in which where_clause wrote the question marks, so both walk the
// same list from front to back.
void bind(database::query& q, const conditions& c)
{
	for (const condition& k : c) {
		if (k.isNumber)
			q << static_cast<SInt32>(k.number);
		else
			q << k.text;
	}
}

void bind(cxmltree& t, const conditions& c)
{
	for (const condition& k : c) {
		if (k.isNumber)
			t << static_cast<SInt32>(k.number);
		else
			t << k.text;
	}
}

// Sorts the conditions by who tests them. A text value asked of a node that the engine treats as
// an integer goes to text and is compared after the fetch; everything else goes into the where
// clause of the engine.
void split_text_conditions(cxmltree& t, const conditions& c, conditions& engine, conditions& text)
{
	for (const condition& k : c) {
		cstring name = k.name;
		if (!k.isNumber && t.isIntegerNodeName(name))
			text.push_back(k);
		else
			engine.push_back(k);
	}
}

// Each name carries a leading comma because the list is appended to a select that already names
// columns.
cstring column_list(const conditions& text)
{
	cstring s;
	for (const condition& k : text) {
		s += ", ";
		s += k.name;
	}
	return s;
}

// The comparison is exact and by position, so values must be in the order of column_list. Without
// text conditions each row matches.
bool text_matches(const conditions& text, const std::vector<cstring>& values)
{
	for (size_t i = 0; i < text.size(); ++i) {
		if (i >= values.size() || values[i] != text[i].text)
			return false;
	}
	return true;
}

// Runs the select with the engine conditions and calls row for each fetched row that also passes
// the text conditions. define must bind exactly the columns of head, since the text columns are
// bound behind them. row takes no argument: it reads the targets that define bound and must copy
// them, as the next fetch overwrites them.
ErrorCode select_matching(cxmltree& t, const cstring& head, const conditions& engine, const conditions& text,
	const cstring& tail, const std::function<void(cxmltree&)>& define, const std::function<void()>& row)
{
	// Sized once before the binding. The engine writes into these elements during fetch, so the
	// vector must not grow afterwards.
	std::vector<cstring> values(text.size());
	t.send(head + column_list(text) + " node snippets.snippet" + where_clause(engine) + tail);
	bind(t, engine);
	define(t);
	for (cstring& v : values)
		t >> v;
	if (!t.execute(false))
		return 401;
	while (t.fetch()) {
		if (text_matches(text, values))
			row();
	}
	return 0;
}

// Gives the query part of a server request, such as "recordId=12&templateId=5".
cstring server_conditions(const conditions& c)
{
	cstring s;
	for (const condition& k : c) {
		if (!s.empty())
			s += "&";
		s += k.name;
		s += "=";
		s += k.isNumber ? cstring(k.number) : k.text;
	}
	return s;
}

std::unique_ptr<cxmltree> pool_engine(const datapool& pool)
{
	return std::make_unique<cxmltree>(SnippetHandler::kFileName, pool, false, ICoreServiceUtils::get_treebuffer(),
		ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_xmlentities(),
		ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
}

cstring cache_folder()
{
	return "$CACHE/Snippets";
}

// The format needs exactly one %ld, since the id is passed as a long: "%ld.idms" with id 42 gives
// "$CACHE/Snippets/42.idms".
cstring cache_file(const char* format, int32 id)
{
	return cache_folder() + "/" + cstring(nullptr, format, static_cast<long>(id));
}

cstring now_text()
{
	return datetime(shortDateTime).write(yyyymmddhhmmss);
}

// A pool with a connection answers its user; without one the system login stands in.
cstring changing_user(const datapool& pool)
{
	return pool.dbc() ? pool.dbc()->user : csystem::getlogin();
}

}  // namespace snippet_store

namespace ss = snippet_store;

namespace {

// define_row binds its targets in this order, so a column added, dropped or moved here must change
// there as well.
const char* const kColumns =
	"id, label, vomraGroupId, templateId, recordId, recordId2, recordId3, recordStringId, x, y, width, height, "
	"updatedOn, updatedBy, description";

// Four-character type and creator codes of the streamed files.
constexpr UInt64 kIdmsType = 0x49644D73;     // "IdMs"
constexpr UInt64 kIdmsCreator = 0x49446433;  // "IDd3"
constexpr UInt64 kJpegType = 0x4A504547;     // "JPEG"
constexpr UInt64 kJpegCreator = 0x3842494D;  // "8BIM"

// The working record of a load with the text of its change date, which is
// read into updatedOn row by row.
struct row_target {
	snippet work;
	cstring updatedOn;
};

// The row as a loaded record: the given document, the date of the text when
// it holds one.
snippet loaded(const row_target& r, const UIDRef& docRef)
{
	// A copy, because the working record is filled again by the next fetch. A row without a change
	// date keeps the date that the working record got when it was built.
	snippet s = r.work;
	s.docRef = docRef;
	if (!r.updatedOn.empty()) {
		const datetime d(r.updatedOn, yyyymmddhhmmss);
		s.updatedOn = datetime(d, shortDateTime);
	}
	return s;
}

// A template, so that the database query and the XML engine share one binding. The change date
// goes into a text first and is converted by loaded. The targets are members of r, which has to
// live until the last fetch.
template <class Q>
void define_row(Q& q, row_target& r)
{
	snippet& w = r.work;
	q >> w.id >> w.label >> w.vomraGroupId >> w.templateId >> w.recordId >> w.recordId2 >> w.recordId3 >>
		w.recordStringId >> w.x >> w.y >> w.width >> w.height >> r.updatedOn >> w.updatedBy >> w.description;
}

// Appends to snippets without clearing it. 405 means that no query could be made, 401 that the
// statement failed.
ErrorCode load_from_database(database* dbc, const ss::conditions& c, const UIDRef& docRef,
	std::vector<snippet>& snippets)
{
	std::unique_ptr<database::query> q(dbc->new_query());
	if (!q)
		return 405;
	row_target r;
	q->send(cstring("select ") + kColumns + " from vomra_snippets" + ss::where_clause(c) + " order by label, id");
	ss::bind(*q, c);
	define_row(*q, r);
	if (!q->execute(0, false))
		return 401;
	while (q->fetch())
		snippets.push_back(loaded(r, docRef));
	return 0;
}

// Appends like the database load, but leaves the conditions that the engine cannot compare as text
// to select_matching. The sort clause is one word here, orderby, unlike in the database statement.
ErrorCode load_from_engine(cxmltree& t, const ss::conditions& c, const UIDRef& docRef, std::vector<snippet>& snippets)
{
	ss::conditions engine, text;
	ss::split_text_conditions(t, c, engine, text);
	row_target r;
	return ss::select_matching(
		t, cstring("select ") + kColumns, engine, text, " orderby label, id", [&r](cxmltree& q) { define_row(q, r); },
		[&] { snippets.push_back(loaded(r, docRef)); });
}

// Streams one large column of the row with that id into the file.
ErrorCode stream_column(database* dbc, const char* column, int32 id, const cfile& file, UInt64 type,
	UInt64 creator)
{
	// Streams the column through the exporter, which is bound as the target of the select, so the
	// value goes to the file without being held here as a text.
	std::unique_ptr<database::query> q(dbc->new_query());
	if (!q)
		return 405;
	export_service out(file, type, creator);
	int32 rowId = id;
	define_exporter exporter(out.as_order(), &rowId, 32000, file.fullpath());
	q->send(cstring("select ") + column + " from vomra_snippets where id = ?");
	*q << static_cast<SInt32>(id);
	*q >> exporter;
	if (!q->execute(0, false))
		return 401;
	// The body is empty because fetching is what drives the exporter.
	while (q->fetch()) {
	}
	// Closed before the error is read, so that the answer covers the finished file.
	out.close();
	// A value that could not be written is no success: the caller would
	// place a file that is not there.
	return out.error() == 0 ? 0 : -1;
}

}  // namespace

namespace snippet_store {

// Downloads a text of the server; false for a failed download or no data.
bool download_text(database* dbc, const cstring& id, cstring& text)
{
	// The buffer that download hands back is freed here on each path; delete[] accepts the null of
	// a download that gave none. text changes only when data has arrived.
	char* data = nullptr;
	SInt32 len = 0;
	bool isString = false;
	const bool ok = dbc->download(id, data, len, isString, order());
	if (ok && data && len > 0)
		text = cstring(data, static_cast<UInt32>(len));
	delete[] data;
	return ok && len > 0;
}

}  // namespace snippet_store

// Returns the hooks that were in force, so that a caller can put them back later.
SnippetHandler::product_hooks SnippetHandler::set_product_hooks(const product_hooks& hooks)
{
	const product_hooks old = ss::stHooks;
	ss::stHooks = hooks;
	return old;
}

// Selects by document alone: the -1 values and the empty string id add no conditions.
ErrorCode SnippetHandler::loadSnippets(const UIDRef& docRef, std::vector<snippet>& snippets)
{
	return loadSnippets_(snippets, docRef, -1, -1, -1, cstring(), -1);
}

// Selects across documents, so the records found carry a null docRef.
ErrorCode SnippetHandler::loadSnippets(const idtype& id, int32 templateId, std::vector<snippet>& snippets)
{
	return loadSnippets_(snippets, UIDRef::gNull, id.l1, id.l2, id.l3, id.s1, templateId);
}

ErrorCode SnippetHandler::loadSnippets(const idtype& id, int32 templateId, const UIDRef& docRef,
	std::vector<snippet>& snippets)
{
	return loadSnippets_(snippets, docRef, id.l1, id.l2, id.l3, id.s1, templateId);
}

ErrorCode SnippetHandler::loadSnippets(int32 recordId, int32 recordId2, int32 recordId3,
	const cstring& recordStringId, int32 templateId, std::vector<snippet>& snippets)
{
	return loadSnippets_(snippets, UIDRef::gNull, recordId, recordId2, recordId3, recordStringId, templateId);
}

// The common end of the loadSnippets overloads. It joins the conditions for document, record and
// template with "and", then asks the pool in the way its kind needs. Found records are appended to
// snippets; -1 stands for no usable pool or a failed download.
ErrorCode SnippetHandler::loadSnippets_(std::vector<snippet>& snippets, const UIDRef& docRef, int32 recordId,
	int32 recordId2, int32 recordId3, const cstring& recordStringId, int32 templateId)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined())
		return -1;
	ss::conditions c;
	if (docRef) {
		cstring documentID, documentName, documentPath;
		getDocumentInfo(docRef, documentID, documentName, documentPath);
		// A document with an id is searched by the id alone, so its rows are still found after the
		// file was renamed or moved. Without one, name and folder must both match.
		if (documentID.empty()) {
			ss::add_text(c, "documentName", documentName);
			ss::add_text(c, "documentPath", documentPath);
		} else {
			ss::add_text(c, "publicationPlannerDocumentId", documentID);
		}
	}
	ss::add_record(c, recordId, recordId2, recordId3, recordStringId);
	// An id of 0 or below does not narrow the load; getSnippetFromList settles such ids through
	// the smart groups.
	if (templateId > 0)
		ss::add_number(c, "templateId", templateId);
	// A load without any condition would ask for every snippet of the pool.
	if (c.empty())
		return 401;

	switch (ss::kind_of(pool)) {
	case ss::kDatabase:
		return load_from_database(pool.dbc(), c, docRef, snippets);
	case ss::kServer: {
		// The conditions are applied twice: they go to the server in the request and are then run
		// again over the rows of its answer.
		cstring text;
		if (!ss::download_text(pool.dbc(), "[dozudidav]/" + kFileName + "?" + ss::server_conditions(c), text))
			return -1;
		// Declared before the tree that works on its root, and therefore destroyed after it.
		cxml parser(nullptr, true);
		if (!parser.parse_text(text, kFileName, cxml::kParserDefault) || !parser.root)
			return 401;
		cxmltree t(parser.root);
		return load_from_engine(t, c, docRef, snippets);
	}
	case ss::kXML: {
		std::unique_ptr<cxmltree> t = ss::pool_engine(pool);
		return load_from_engine(*t, c, docRef, snippets);
	}
	case ss::kNoPool:
		break;
	}
	return -1;
}

// Takes the first snippet that fits, so the order of the list decides between several.
// resultSnippet stays untouched when none fits.
ErrorCode SnippetHandler::getSnippetFromList(const idtype& id, int32 templateId, PageType pageType,
	const std::vector<snippet>& snippets, snippet& resultSnippet)
{
	const product_hooks& hooks = ss::product_hooks();
	for (const snippet& s : snippets) {
		// The record is compared only when its first number is above 0; otherwise snippets of any
		// record can match.
		if (id.l1 > 0 && idtype(s.recordId, s.recordId2, s.recordId3, s.recordStringId) != id)
			continue;
		if (templateId > 0) {
			if (s.templateId != templateId)
				continue;
		} else {
			// For a template id of 0 or below the snippet's own template is looked up in its smart
			// group, and the page side picks the member wanted. If the hook answers 11 in ids[0]
			// and 12 in ids[2], a snippet of template 12 fits a right page and is passed over for
			// a left one. With ids[0] at 0 or another page type the snippet must carry templateId
			// itself.
			int32 ids[6] = {0, 0, 0, 0, 0, 0};
			if (!hooks.smart_group || hooks.smart_group(s.templateId, ids) != 0)
				continue;
			int32 wanted = templateId;
			if (ids[0] != 0 && pageType == kLeftPage)
				wanted = ids[0];
			else if (ids[0] != 0 && pageType == kRightPage)
				wanted = ids[2];
			if (s.templateId != wanted)
				continue;
		}
		resultSnippet = s;
		return 0;
	}
	return -1;
}

// Yields a local file for the snippet's data. resultPath names the expected file even when the
// result is an error, so the return code has to be tested before the path is used.
ErrorCode SnippetHandler::loadSnippetFile(int32 id, cstring& resultPath)
{
	ErrorCode result = -1;
	cstring path;
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	const ss::pool_kind kind = ss::kind_of(pool);
	if (kind == ss::kDatabase || kind == ss::kServer) {
		path = ss::cache_file("%ld.idms", id);
		cfile file(path);
		// A cached file is taken as it stands and the pool is not asked, so changed data shows
		// only once the cached file is gone.
		if (file.exists()) {
			result = 0;
		} else if (kind == ss::kDatabase) {
			result = stream_column(pool.dbc(), "snippet", id, file, kIdmsType, kIdmsCreator);
		} else {
			cstring text;
			if (ss::download_text(pool.dbc(), cstring(nullptr, "[dozudidav]/snippet_data?id=%ld", id), text)) {
				const std::string full(file.fullpath().c_str());
				const std::string folder(file.path('/').c_str());
				// The folder is made first, since the cache may not exist yet; only a completed
				// write turns the result into 0.
				if (cfile::make_path(cstring(folder)) != 0 || safe_write_file(full, text.data(), text.size()) != 0)
					wlog("# Snippet Import Error: Could not open %s for writing", full.c_str());
				else
					result = 0;
			}
		}
	} else if (kind == ss::kXML && !pool.soaped()) {
		// The files of an XML pool are used where they lie, for example "snippets/42.idms" below
		// the pool, and are not copied into the cache.
		path = pool.xml() + "/snippets/" + cstring(nullptr, "%ld.idms", id);
		result = cfile(path).exists() ? 0 : -1;
	}
	resultPath = path.empty() ? cstring() : cfile(path).fullpath();
	return result;
}

// Follows the same cache rule as loadSnippetFile, with one difference for database and server
// pools: resultPath is set only on success and otherwise keeps what the caller had in it.
ErrorCode SnippetHandler::loadPreviewFile(int32 id, cstring& resultPath)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	const ss::pool_kind kind = ss::kind_of(pool);
	const cstring name(nullptr, "%ld.jpg", id);
	if (kind == ss::kDatabase) {
		const cstring path = ss::cache_file("%ld.jpg", id);
		cfile file(path);
		if (file.exists()) {
			resultPath = file.fullpath();
			return 0;
		}
		const ErrorCode err = stream_column(pool.dbc(), "preview", id, file, kJpegType, kJpegCreator);
		if (err == 0)
			resultPath = path;
		return err;
	}
	if (kind == ss::kServer) {
		const cstring path = ss::cache_folder() + "/" + name;
		if (cfile(path).exists()) {
			resultPath = path;
			return 0;
		}
		// Unlike the snippet data, the preview is downloaded straight into a file of the cache
		// folder and does not pass through a text.
		cfile folder(ss::cache_folder());
		if (!pool.dbc()->download(cstring(nullptr, "[dozudidav]/snippet_preview?id=%ld", id), folder, name, 0, 0,
				order()))
			return -1;
		resultPath = path;
		return 0;
	}
	if (kind == ss::kXML && !pool.soaped()) {
		resultPath = pool.xml() + "/snippet_previews/" + name;
		return cfile(resultPath).exists() ? 0 : -1;
	}
	resultPath = cstring();
	return -1;
}

// Without a document the answer is 201 and the three texts stay as they were.
ErrorCode SnippetHandler::getDocumentInfo(const UIDRef& docRef, cstring& documentID, cstring& documentName,
	cstring& documentPath)
{
	cdocument* doc = docRef.fDB ? docRef.fDB->get_document() : nullptr;
	if (!doc)
		return 201;
	cfile* file = docRef.fDB->GetSysFile();
	// A document without a file is known by its title and has an empty path.
	if (!file) {
		PMString name;
		doc->GetName(name);
		documentName = name;
		documentPath = cstring();
	} else {
		const cfile full(IDFile2Path(*file));
		documentName = full.name('/', false);
		documentPath = full.path('/');
	}
	// The path is compared as text in the conditions, so both separators have to look alike:
	// "C:\jobs" becomes "C:/jobs".
	documentPath.replace_all("\\", "/");
	documentID = IDataPanelServiceUtils::get_document_id(docRef);
	return 0;
}

void rmv_file(cfile* fi)
{
	if (!fi)
		return;
	// The path is kept before the removal and the object is rebuilt from it, so the caller's cfile
	// still names the same place afterwards. The result of remove is not passed on.
	const cstring path = fi->fullpath();
	fi->remove();
	*fi = cfile(path);
}
