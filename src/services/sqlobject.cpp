#include "services/sqlobject.h"

#include <iterator>
#include <memory>
#include <utility>

#include "base/cfile.h"
#include "base/cimage.h"
#include "base/textconv.h"
#include "db/query.h"
#include "db/statement.h"
#include "items/placeholdertag.h"
#include "services/coreservices.h"
#include "services/documentslist.h"
#include "services/servicehooks.h"
#include "xmldb/cxmltree.h"

namespace {

// The rows "Dokumente" (20) and "Dokumente - Muster" (97) of the object-class
// table give the list and entry statements of the documents list.
constexpr int32 kListID = 36;
constexpr int32 kObjectID = 37;
constexpr int32 kListMasterID = 130;
constexpr int32 kObjectMasterID = 131;

const char* const kSqlCountPreviews = "select id from documentpreviews where id > 0 and docid = ? order by id";
const char* const kSqlSelectPreview = "select preview, pagestr from documentpreviews where id = ?";
const char* const kSqlMaxPreviewID = "select max (id) from documentpreviews where id > 0";
const char* const kSqlCreatePreview =
	"insert into documentpreviews (ID, docid, page, pagestr, preview) values (?, ?, ?, ?, <LATIN1> ?)";
const char* const kSqlDeletePreviews = "delete from documentpreviews where docid = ?";
const char* const kSqlLoadInfo =
	"select info || to_char (chr (10)) || info2 ||  to_char (chr (10)) || info3 from documents, dual where id = ?";

const char* const kXmlCountPreviews =
	"\"documentpreviews.xml\" select id node documentpreviews.documentpreview where id > 0 and docid = ? orderby id";
const char* const kXmlSelectPreview =
	"\"documentpreviews.xml\" select preview, pagestr node documentpreviews.documentpreview where id = ?";
const char* const kXmlMaxPreviewID =
	"\"documentpreviews.xml\" select id node documentpreviews.documentpreview where id > 0 orderby id";
const char* const kXmlCreatePreview = "\"documentpreviews.xml\" insert id=?, docid=?, page=?, pagestr=?, preview=? "
									  "documentpreviews.documentpreview where id=0";
const char* const kXmlDeletePreviews = "\"documentpreviews.xml\" delete documentpreviews.documentpreview where docid = ?";
const char* const kXmlLoadInfo =
	"\"documents.xml\" select info || '\r' || info2 || '\r' || info3 node documents.document where id = ?";

// The member of a statement id; null for an id this class does not keep.
cstring* member_of(int32 id)
{
	switch (id) {
	case 36: return &SQLObject::stmtList;
	case 37: return &SQLObject::stmtObject;
	case 38: return &SQLObject::stmtDomains;
	case 96: return &SQLObject::stmtDblClickAction;
	case 100: return &SQLObject::stmtCountPreviews;
	case 101: return &SQLObject::stmtSelectPreview;
	case 102: return &SQLObject::stmtMaxPreviewID;
	case 103: return &SQLObject::stmtCreatePreview;
	case 104: return &SQLObject::stmtDeletePreviews;
	case 105: return &SQLObject::stmtLoadInfo;
	case 110: return &SQLObject::stmtConnectionData;
	case 111: return &SQLObject::stmtBeforeOpen;
	case 112: return &SQLObject::stmtAfterSave;
	case 113: return &SQLObject::stmtBeforeClose;
	case 114: return &SQLObject::stmtDocumentStatus;
	case 115: return &SQLObject::stmtDocumentCheckin;
	case 116: return &SQLObject::stmtAfterClose;
	case 117: return &SQLObject::stmtDocumentRevert;
	case 125: return &SQLObject::stmtAfterOpen;
	case 130: return &SQLObject::stmtListMaster;
	case 131: return &SQLObject::stmtObjectMaster;
	default: return nullptr;
	}
}

void set_previews(bool sql)
{
	SQLObject::stmtCountPreviews = sql ? kSqlCountPreviews : kXmlCountPreviews;
	SQLObject::stmtSelectPreview = sql ? kSqlSelectPreview : kXmlSelectPreview;
	SQLObject::stmtMaxPreviewID = sql ? kSqlMaxPreviewID : kXmlMaxPreviewID;
	SQLObject::stmtCreatePreview = sql ? kSqlCreatePreview : kXmlCreatePreview;
	SQLObject::stmtDeletePreviews = sql ? kSqlDeletePreviews : kXmlDeletePreviews;
	SQLObject::stmtLoadInfo = sql ? kSqlLoadInfo : kXmlLoadInfo;
}

// One statement of the SQL table into target (the last row stands); false
// when it cannot be executed.
bool sql_statement(database::query* q, int32 id, cstring& target)
{
	q->reset();
	q->send("select statement from panelstatements where id = ?");
	*q << static_cast<SInt32>(id);
	cstring value;
	*q >> value;
	if (!q->execute())
		return false;
	while (q->fetch())
		target = value;
	return true;
}

// One query of the XML loader: the ids bound in order, each row's text into
// the member of its id. False when it cannot be executed.
template <size_t N>
bool xml_statements(const datapool& pool, const int32 (&ids)[N])
{
	cxmltree e("panelstatements.xml", pool, false, ICoreServiceUtils::get_treebuffer(),
		ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(),
		cxml::kParserDefault);
	cstring cmd("select id, statement node panelstatements.panelstatement where id = ?");
	for (size_t i = 1; i < N; ++i)
		cmd += " or id = ?";
	e.send(cmd);
	for (int32 id : ids)
		e << static_cast<SInt32>(id);
	SInt32 id = 0;
	cstring text;
	e >> id >> text;
	if (!e.execute(false))
		return false;
	while (e.fetch()) {
		if (cstring* m = member_of(id))
			*m = text;
		if (id == kListMasterID)
			SQLObject::hasMasterdocStatement = true;
		if (id == kObjectMasterID)
			SQLObject::hasMasterdocStatementObj = true;
	}
	return true;
}

// An SQL literal's text: every single quote doubled.
cstring sql_text(const cstring& s)
{
	cstring r(s);
	r.replace_all("'", "''");
	return r;
}

// A text macro in its three forms; for an SQL statement the "Content_" form
// gets its single quotes doubled too (the other two forms double them
// already), so the value stays one text literal.
void put_text(cstring& r, const cstring& macro, const cstring& value, bool sqlEscape)
{
	if (sqlEscape) {
		cstring content(macro);
		content.replace_all("&", "Content_");
		r.replace_all(content, sql_text(value));
	}
	r.replace_qu(macro, value);
}

// The entry macros of one level: prefix + tail replaced by the entry's value
// (null entry: "0" and empty texts).
void replace_level(cstring& r, const cstring& prefix, const SQLObject* o, bool sqlEscape)
{
	const auto num = [&](const char* tail, long v) { r.replace_all(prefix + tail, cstring(static_cast<SInt64>(v))); };
	const auto txt = [&](const char* tail, const cstring& v) { put_text(r, prefix + tail, v, sqlEscape); };
	const auto flag = [&](const char* tail, bool v) { r.replace_all(prefix + tail, cstring(v ? "1" : "0")); };
	static const cstring kEmpty;
	num("ID>", o ? o->GetPrimaryId() : 0);
	num("ID2>", o ? o->fID.l2 : 0);
	num("ID3>", o ? o->fID.l3 : 0);
	txt("&StringID>", o ? o->fID.s1 : kEmpty);
	txt("&STRINGID>", o ? o->fID.s1 : kEmpty);
	num("depth>", o ? o->depth : 0);
	num("level>", o ? o->depth : 0);
	num("Level>", o ? o->depth : 0);
	txt("&Name>", o ? o->fName : kEmpty);
	txt("&Domain>", o ? o->fDomain : kEmpty);
	txt("&Bereich>", o ? o->fDomain : kEmpty);
	txt("&Markt>", o ? o->fMarkt : kEmpty);
	txt("&Market>", o ? o->fMarkt : kEmpty);
	txt("&AuftragsInfo1>", o ? o->fAuftragsInfo1 : kEmpty);
	txt("&AuftragsInfo2>", o ? o->fAuftragsInfo2 : kEmpty);
	txt("&Info1>", o ? o->fAuftragsInfo1 : kEmpty);
	txt("&Info2>", o ? o->fAuftragsInfo2 : kEmpty);
	txt("&DokumentInfo>", o ? o->fDokumentInfo : kEmpty);
	txt("&DocumentInfo>", o ? o->fDokumentInfo : kEmpty);
	txt("&Status>", o ? o->fStatus : kEmpty);
	txt("&State>", o ? o->fStatus : kEmpty);
	txt("&URL>", o ? o->fURL : kEmpty);
	txt("&Path>", o ? o->fPath : kEmpty);
	txt("&Pfad>", o ? o->fPath : kEmpty);
	flag("Exists>", o && o->fExists);
	flag("CanOverrideURL>", o && o->fCanOverrideURL != 0);
	flag("CanOverrideLocal>", o && o->fCanOverrideLocal != 0);
	num("SubStatementID>", o ? o->fStatementID : 0);
	num("IconID>", o ? o->fIconID : 0);
	num("DoubleClickID>", o ? o->fDoubleClickID : 0);
}

// The record-id macros of id into r.
void replace_ids(cstring& r, const idtype& id, bool sqlEscape)
{
	r.replace_all("<ID>", cstring(static_cast<SInt64>(id.l1)));
	r.replace_all("<ID2>", cstring(static_cast<SInt64>(id.l2)));
	r.replace_all("<ID3>", cstring(static_cast<SInt64>(id.l3)));
	if (!sqlEscape) {
		r.replace_stringid(id.s1);
		return;
	}
	cstring t1, t2, t3;
	id.s1.get_stringid_tokens(t1, t2, t3);
	const std::pair<const char*, const cstring*> macros[] = {{"<&StringID>", &id.s1}, {"<&StringID1>", &t1},
		{"<&StringID2>", &t2}, {"<&StringID3>", &t3}, {"<&STRINGID>", &id.s1}, {"<&STRINGID1>", &t1},
		{"<&STRINGID2>", &t2}, {"<&STRINGID3>", &t3}};
	for (const auto& [macro, value] : macros)
		put_text(r, macro, *value, true);
}

}  // namespace

int32 SQLObject::stmtListID = kListID;
int32 SQLObject::stmtObjectID = kObjectID;
int32 SQLObject::stmtDomainsID = kObjectID + 1;
int32 SQLObject::stmtListMasterID = kListMasterID;
int32 SQLObject::stmtObjectMasterID = kObjectMasterID;

cstring SQLObject::stmtList, SQLObject::stmtObject, SQLObject::stmtDomains, SQLObject::stmtDblClickAction;
cstring SQLObject::stmtCountPreviews, SQLObject::stmtSelectPreview, SQLObject::stmtMaxPreviewID,
	SQLObject::stmtCreatePreview, SQLObject::stmtDeletePreviews, SQLObject::stmtLoadInfo;
cstring SQLObject::stmtConnectionData, SQLObject::stmtBeforeOpen, SQLObject::stmtAfterSave,
	SQLObject::stmtBeforeClose, SQLObject::stmtDocumentStatus, SQLObject::stmtDocumentCheckin,
	SQLObject::stmtAfterClose, SQLObject::stmtDocumentRevert, SQLObject::stmtAfterOpen;
cstring SQLObject::stmtListMaster, SQLObject::stmtObjectMaster;

bool SQLObject::hasStringID = false;
bool SQLObject::hasCheckinCheckout = false;
bool SQLObject::hasStatementID = false;
bool SQLObject::hasStatementIDInited = false;
bool SQLObject::hasMasterdocStatement = false;
bool SQLObject::hasMasterdocStatementObj = false;

void SQLObject::reset_statements()
{
	stmtListID = kListID;
	stmtObjectID = kObjectID;
	stmtDomainsID = kObjectID + 1;
	stmtListMasterID = kListMasterID;
	stmtObjectMasterID = kObjectMasterID;
	for (int32 id = 0; id < 200; ++id)
		if (cstring* m = member_of(id))
			m->clear();
	hasStringID = hasCheckinCheckout = hasStatementID = hasStatementIDInited = false;
	hasMasterdocStatement = hasMasterdocStatementObj = false;
}

bool SQLObject::LoadStatements(database::query* q)
{
	hasStatementID = hasStatementIDInited = hasCheckinCheckout = false;
	hasMasterdocStatement = hasMasterdocStatementObj = false;
	for (int32 id = 0; id < 200; ++id)
		if (cstring* m = member_of(id))
			m->clear();
	set_previews(true);
	if (!q)
		return false;
	if (!sql_statement(q, stmtListID, stmtList))
		return false;

	// Older tables have no hasStringIDs column: asked without error messages.
	int logMode = 0;
	if (q->connection)
		q->connection->set_error_mode(false, logMode);
	hasStringID = false;
	q->reset();
	q->send("select hasStringIDs from panelstatements where id = ?");
	*q << static_cast<SInt32>(stmtListID);
	SInt32 has = 0;
	*q >> has;
	if (q->execute())
		while (q->fetch())
			hasStringID = has > 0;
	if (q->connection)
		q->connection->set_error_mode(true, logMode);

	const int32 ids[] = {stmtObjectID, stmtDomainsID, 96, 100, 101, 102, 103, 104, 105, 110, 111, 125, 112, 113, 114,
		115, 116, 117};
	const int32 kinds[] = {37, 38, 96, 100, 101, 102, 103, 104, 105, 110, 111, 125, 112, 113, 114, 115, 116, 117};
	for (size_t i = 0; i < std::size(ids); ++i)
		sql_statement(q, ids[i], *member_of(kinds[i]));
	hasCheckinCheckout = !stmtDocumentStatus.empty();
	sql_statement(q, stmtListMasterID, stmtListMaster);
	sql_statement(q, stmtObjectMasterID, stmtObjectMaster);
	hasMasterdocStatement = !stmtListMaster.empty();
	hasMasterdocStatementObj = !stmtObjectMaster.empty();
	return true;
}

bool SQLObject::LoadStatements(datapool pool)
{
	hasStatementID = false;
	stmtList.clear();
	stmtObject.clear();
	stmtDblClickAction.clear();
	set_previews(false);
	bool done = false;
	if (pool.xmlbased()) {
		static const int32 kFirst[] = {36, 37, 96, 38, 100, 101, 102, 103, 104, 105, 130, 131};
		static const int32 kSecond[] = {111, 112, 113, 114, 115, 116, 117, 110, 125};
		if (xml_statements(pool, kFirst) && xml_statements(pool, kSecond)) {
			if (!stmtDocumentStatus.empty())
				hasCheckinCheckout = true;
			hasStringID = false;
			cxmltree e("panelstatements.xml", pool, false, ICoreServiceUtils::get_treebuffer(),
				ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_xmlentities(),
				ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
			e.send("select hasstringids node panelstatements.panelstatement where id = ?");
			e << static_cast<SInt32>(stmtListID);
			SInt32 has = 0;
			e >> has;
			if (e.execute(false))
				while (e.fetch())
					hasStringID = has > 0;
			// The list query's engine of an XML folder would tell whether the
			// entries carry a statement id; the service has none to offer.
			if (!pool.xmled() && pool.soaped())
				hasStatementID = true;
			done = true;
		}
	}
	if (ICoreServiceUtils::get_dovant_connection_prefs(cstring()) & 0x100)
		hasStatementID = hasStatementIDInited = true;
	return done;
}

SQLObject::SQLObject() : fID(0, 0, 0, cstring()) {}

SQLObject::SQLObject(const idtype& id, database::query* q) : fID(id)
{
	Load(q);
	full_paths();
}

SQLObject::SQLObject(const idtype& id, const cstring& name, const cstring& domain, const cstring& markt,
	const cstring& auftragsInfo1, const cstring& auftragsInfo2, const cstring& status, const cstring& dokumentInfo,
	const cstring& path, const cstring& url, int32 canOverrideURL, int32 canOverrideLocal, int32 toDelete,
	DocType docType)
	: SQLObject(id, name, domain, markt, auftragsInfo1, auftragsInfo2, status, dokumentInfo, path, url, canOverrideURL,
		  canOverrideLocal, toDelete, 0, 0, 0, 0, docType)
{
}

SQLObject::SQLObject(const idtype& id, const cstring& name, const cstring& domain, const cstring& markt,
	const cstring& auftragsInfo1, const cstring& auftragsInfo2, const cstring& status, const cstring& dokumentInfo,
	const cstring& path, const cstring& url, int32 canOverrideURL, int32 canOverrideLocal, int32 toDelete,
	int isLinked, int32 doubleClickID, int32 statementID, int32 idepth, DocType docType)
	: fID(id), fToDelete(toDelete), fName(name), fDomain(domain), fMarkt(markt), fAuftragsInfo1(auftragsInfo1),
	  fAuftragsInfo2(auftragsInfo2), fStatus(status), fDokumentInfo(dokumentInfo), fPath(path), fURL(url),
	  fCanOverrideURL(canOverrideURL), fCanOverrideLocal(canOverrideLocal & 1), fHideOpener((canOverrideLocal & 2) != 0),
	  fDocType(docType), linked(isLinked), fDoubleClickID(doubleClickID), fStatementID(statementID), depth(idepth)
{
	for (cstring* t : {&fName, &fDomain, &fMarkt, &fAuftragsInfo1, &fAuftragsInfo2, &fStatus, &fDokumentInfo, &fPath,
			 &fURL})
		ICoreServiceUtils::replace_unicode_tags(*t);
	full_paths();
	CreateIcon();
}

SQLObject::SQLObject(SQLObject* other)
	: fID(other->fID), fToDelete(other->fToDelete), fName(other->fName), fDomain(other->fDomain),
	  fMarkt(other->fMarkt), fAuftragsInfo1(other->fAuftragsInfo1), fAuftragsInfo2(other->fAuftragsInfo2),
	  fStatus(other->fStatus), fDokumentInfo(other->fDokumentInfo), fPath(other->fPath), fURL(other->fURL),
	  fCanOverrideURL(other->fCanOverrideURL), fCanOverrideLocal(other->fCanOverrideLocal), fExists(other->fExists),
	  fIconID(other->fIconID), fIcon(other->fIcon ? new cimage(*other->fIcon) : nullptr),
	  fHideOpener(other->fHideOpener), fDocType(other->fDocType), linked(other->linked),
	  fDoubleClickID(other->fDoubleClickID), fStatementID(other->fStatementID), depth(other->depth),
	  fOpenedInUI(other->fOpenedInUI)
{
}

SQLObject::~SQLObject() { delete fIcon; }

void SQLObject::full_paths()
{
	// An empty text stays empty (a cfile of nothing names no file).
	if (!fPath.empty())
		fPath = cfile(fPath).fullpath();
	if (!fURL.empty())
		fURL = cfile(fURL).fullpath();
}

bool SQLObject::Load(database::query*) { return true; }

void SQLObject::CreateIcon()
{
	delete fIcon;
	fIcon = nullptr;
}

void SQLObject::SetTag(IDataLinkDataTagTextAttr* tag)
{
	if (tag)
		tag->SetID(fID);
}

void SQLObject::resolveTaggedText()
{
	for (cstring* t : {&fID.s1, &fName, &fDomain, &fMarkt, &fAuftragsInfo1, &fAuftragsInfo2, &fStatus, &fDokumentInfo,
			 &fPath, &fURL}) {
		char* u = s_TaggedText2UTF8Str(t->c_str());
		*t = cstring(u);
	}
}

bool SQLObject::LoadDoubleClickAction(datapool pool)
{
	if (fID.l1 <= 0 || !pool.defined() || stmtDblClickAction.empty())
		return true;
	cstring file, stmt = stmtDblClickAction;
	const bool sql = pool.dbased();
	if (pool.xmlbased()) {
		if (statement::query_xmlget(stmtDblClickAction, file, stmt, ICoreServiceUtils::get_xmldatafiles()) != 0)
			return true;
	}
	replace_ids(stmt, fID, sql);
	cstring prepared;
	if (!prepare(stmt, prepared, false, true, sql))
		return true;
	SInt32 value = fDoubleClickID;
	bool found = false;
	if (sql) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		q->send(prepared);
		*q << fID.l1 << fID.l2 << fID.l3 << fID.s1;
		SInt32 v = 0;
		*q >> v;
		if (q->execute())
			while (q->fetch()) {
				value = v;
				found = true;
			}
	} else {
		cxmltree e(file, pool, false, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
			ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
		e.send(prepared);
		e << fID.l1 << fID.l2 << fID.l3 << fID.s1;
		SInt32 v = 0;
		e >> v;
		if (e.execute(false))
			while (e.fetch()) {
				value = v;
				found = true;
			}
	}
	if (found)
		fDoubleClickID = value;
	return true;
}

bool SQLObject::prepare_statement(const cstring& statement, cstring& result, bool onOpen, bool forDoubleClick) const
{
	return prepare(statement, result, onOpen, forDoubleClick, false);
}

bool SQLObject::prepare(const cstring& statement, cstring& result, bool onOpen, bool forDoubleClick,
	bool sqlEscape) const
{
	cstring text(statement);
	replace_ids(text, fID, sqlEscape);
	if (!services::replace_tags(text, result, nullptr, -1, -1, UIDRef::gNull))
		return false;
	if (!IDocumentsServiceUtils::DocumentsListService::srv())
		return true;
	const SQLObject* o = forDoubleClick || onOpen ? this : parent;
	cstring prefix = forDoubleClick ? "<" : "<parent.";
	for (; o; o = o->parent) {
		replace_level(result, prefix, o, sqlEscape);
		prefix += "parent.";
	}
	// Macros above the top of the tree become 0 and empty texts.
	for (prefix = "<parent."; result.find(prefix) != std::string::npos; prefix += "parent.")
		replace_level(result, prefix, nullptr, sqlEscape);
	return true;
}

cstring SQLObject::GetAttributeText(const cstring& name) const
{
	cstring r;
	prepare_statement(cstring("<") + name + ">", r, false, true);
	return r;
}

cstring SQLObject::docTypeToString(DocType t)
{
	switch (t) {
	case kInDesignDocument: return "inDesign";
	case kVEZIDocument: return "vezi";
	default: return "unknown";
	}
}

SQLObject::DocType SQLObject::stringToDocType(const cstring& s)
{
	if (s == "inDesign")
		return kInDesignDocument;
	if (s == "vezi")
		return kVEZIDocument;
	return kUnknownDocument;
}
