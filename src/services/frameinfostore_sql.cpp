// The frame-info table vomra_frameinfo of a database connection: one row per
// record, the key id assigned by the database. A search reads id and
// updatedOn of the rows that share the chosen fields (of any document); the
// latest row is updated or deleted, or a row is inserted. Every value goes to
// the database as a bound parameter, search values included. Without a
// search flag nothing is searched: writing inserts, deleting finds nothing.

#include <memory>

#include "base/corestate.h"
#include "db/database.h"
#include "db/query.h"
#include "services/frameinfohandler.h"
#include "services/frameinfostores.h"

namespace frameinfo_store {

namespace {

using FI = FrameInfos;

// The 62 columns in table order with their members.
struct sql_column {
	const char* name;
	int32 FI::*i = nullptr;
	cstring FI::*s = nullptr;
	float FI::*f = nullptr;
	datetime FI::*d = nullptr;
	bool scriptTags = false;
};

// The four makers place their pointer by position, so exactly one of i, s, f and d is set:
// T("layer", &FI::layer) leaves i null and sets s. The code below tells a column's type by which
// pointer is set and takes a row with none as the script tags.
constexpr sql_column N(const char* n, int32 FI::*m) { return {n, m}; }
constexpr sql_column T(const char* n, cstring FI::*m) { return {n, nullptr, m}; }
constexpr sql_column R(const char* n, float FI::*m) { return {n, nullptr, nullptr, m}; }
constexpr sql_column W(const char* n, datetime FI::*m) { return {n, nullptr, nullptr, nullptr, m}; }

// The order here is the contract between the SQL text, the bound values and the result buffers,
// which all walk this table. The key id is absent because the database assigns it. A column name
// may differ from its member, as placeHolderInfo1 and placeholderInfo1 do.
const sql_column kColumns[] = {
	N("placeholderId", &FI::placeholderId),
	N("frameUID", &FI::frameUID),
	N("vomraGroupId", &FI::vomraGroupId),
	N("templateId", &FI::templateId),
	T("frameLabel", &FI::frameLabel),
	T("publicationPlannerDocumentId", &FI::publicationPlannerDocumentId),
	T("documentName", &FI::documentName),
	T("documentPath", &FI::documentPath),
	N("page", &FI::page),
	T("layer", &FI::layer),
	{"scriptTags", nullptr, nullptr, nullptr, nullptr, true},
	N("recordId", &FI::recordId),
	N("recordId2", &FI::recordId2),
	N("recordId3", &FI::recordId3),
	T("recordStringId", &FI::recordStringId),
	T("objectEntityClass", &FI::objectEntityClass),
	T("objectEntityId", &FI::objectEntityId),
	T("objectGroupId", &FI::objectGroupId),
	T("objectId", &FI::objectId),
	T("parentObjectEntityClass", &FI::parentObjectEntityClass),
	T("parentObjectEntityId", &FI::parentObjectEntityId),
	T("parentObjectGroupId", &FI::parentObjectGroupId),
	T("parentObjectId", &FI::parentObjectId),
	N("builtByRecordId", &FI::builtByRecordId),
	N("builtByRecordId2", &FI::builtByRecordId2),
	N("builtByRecordId3", &FI::builtByRecordId3),
	T("builtByRecordStringId", &FI::builtByRecordStringId),
	T("builtByObjectEntityClass", &FI::builtByObjectEntityClass),
	T("builtByObjectEntityId", &FI::builtByObjectEntityId),
	T("builtByObjectGroupId", &FI::builtByObjectGroupId),
	T("builtByObjectId", &FI::builtByObjectId),
	T("builtByParentObjectEntityClass", &FI::builtByParentObjectEntityClass),
	T("builtByParentObjectEntityId", &FI::builtByParentObjectEntityId),
	T("builtByParentObjectGroupId", &FI::builtByParentObjectGroupId),
	T("builtByParentObjectId", &FI::builtByParentObjectId),
	T("placeHolderInfo1", &FI::placeholderInfo1),
	T("placeHolderInfo2", &FI::placeholderInfo2),
	T("assortment", &FI::assortment),
	T("country", &FI::country),
	T("language", &FI::language),
	T("well", &FI::well),
	R("xPositionAbsolute", &FI::xPositionAbsolute),
	R("yPositionAbsolute", &FI::yPositionAbsolute),
	R("xPositionRelative", &FI::xPositionRelative),
	R("yPositionRelative", &FI::yPositionRelative),
	R("width", &FI::width),
	R("height", &FI::height),
	R("frameRotation", &FI::frameRotation),
	R("frameSkew", &FI::frameSkew),
	T("frameType", &FI::frameType),
	T("objectStyle", &FI::objectStyle),
	R("imageXOffset", &FI::imageXOffset),
	R("imageYOffset", &FI::imageYOffset),
	R("imageXScale", &FI::imageXScale),
	R("imageYScale", &FI::imageYScale),
	R("imageRotation", &FI::imageRotation),
	R("imageSkew", &FI::imageSkew),
	W("createdOn", &FI::createdOn),
	W("updatedOn", &FI::updatedOn),
	T("createdBy", &FI::createdBy),
	T("updatedBy", &FI::updatedBy),
	T("frameInfoId", &FI::frameInfoId),
};
static_assert(std::size(kColumns) == 62, "the frame-info table has 62 columns");

// Binds one value per column in table order, matching the question marks of both the insert and
// the update. Integers are widened to long long for the query, and the script tags travel as one
// XML string.
void bind_record(database::query& q, const FrameInfos& r)
{
	for (const sql_column& c : kColumns) {
		if (c.i)
			q << static_cast<long long>(r.*c.i);
		else if (c.s)
			q << r.*c.s;
		else if (c.f)
			q << r.*c.f;
		else if (c.d)
			q << r.*c.d;
		else
			q << r.scriptTagsAsXMLString();
	}
}

// Answers null for a null connection as well as for a connection that gives no query, so callers
// have one test to make.
std::unique_ptr<database::query> new_query(database* dbc)
{
	return std::unique_ptr<database::query>(dbc ? dbc->new_query() : nullptr);
}

// Two terms on page and layer give " where page=? and layer=?". No terms give an empty string,
// which leaves the statement without a filter. The values are left to bind_terms, which must get
// the same list in the same order.
cstring where_clause(const std::vector<term>& terms)
{
	cstring sql;
	for (size_t i = 0; i < terms.size(); ++i)
		sql << (i ? " and " : " where ") << terms[i].column << "=?";
	return sql;
}

void bind_terms(database::query& q, const std::vector<term>& terms)
{
	for (const term& t : terms) {
		if (t.number)
			q << static_cast<long long>(t.n);
		else
			q << t.s;
	}
}

enum class found { none, one, several };

// The stored row of the record: the latest of the rows sharing the chosen
// fields (found::one and its id), found::several with kThrowError when more
// than one row matches, found::none without a row or a search flag.
found search(database* dbc, const FrameInfos& r, uint32 flags, uint32 conflict, long long& chosen)
{
	const std::vector<term> terms = search_terms(r, flags);
	auto q = new_query(dbc);
	// Leaves before any SQL is sent: without terms the select would run over the whole table and
	// pick an unrelated row.
	if (terms.empty() || !q)
		return found::none;
	q->send("select id, updatedOn from vomra_frameinfo" + where_clause(terms), false);
	bind_terms(*q, terms);
	// These two locals are the result buffers. They are handed to the query before it is executed,
	// and each fetch then overwrites them, so the loop has to copy what it wants to keep.
	long long id = 0;
	datetime date;
	*q >> id >> date;
	q->execute(0, true);
	chosen = -1;
	datetime chosenDate = earliest_date();
	for (int rows = 0; q->fetch(); ++rows) {
		// The second row is enough to report a conflict. chosen may already hold the first row's
		// id by then, so callers must look at the answer before they use it.
		if (rows > 0 && conflict == FrameInfos::kThrowError)
			return found::several;
		// The comparison is strict: of two rows with the same updatedOn, the one fetched first
		// stays chosen.
		if (date > chosenDate) {
			chosen = id;
			chosenDate = date;
		}
	}
	return chosen < 0 ? found::none : found::one;
}

// The result buffers of one row of the 62 columns.
struct row_buffers {
	// Strings and dates are fetched straight into r, but integers and floats need wider buffers of
	// their own, indexed like kColumns. Since define hands the query references into this object,
	// it must stay in place and alive until the last fetch.
	FrameInfos r;
	cstring scriptTags;
	long long ints[std::size(kColumns)] = {};
	double floats[std::size(kColumns)] = {};

	void define(database::query& q)
	{
		for (size_t i = 0; i < std::size(kColumns); ++i) {
			const sql_column& c = kColumns[i];
			if (c.i)
				q >> ints[i];
			else if (c.s)
				q >> r.*c.s;
			else if (c.f)
				q >> floats[i];
			else if (c.d)
				q >> r.*c.d;
			else
				q >> scriptTags;
		}
	}

	// The row as a record, through the constructor of stored rows.
	FrameInfos record()
	{
		// Narrows the fetched numbers into their members. This has to run after each fetch,
		// because the query fills ints and floats and not r itself.
		for (size_t i = 0; i < std::size(kColumns); ++i) {
			if (kColumns[i].i)
				r.*kColumns[i].i = static_cast<int32>(ints[i]);
			else if (kColumns[i].f)
				r.*kColumns[i].f = static_cast<float>(floats[i]);
		}
		// The constructor's order is not the table's: the script tags and frameInfoId come right
		// after documentPath, and the placeholder infos stand before the builtBy fields. Many
		// neighbours share a type, so a swapped pair would still compile.
		return FrameInfos(r.placeholderId, r.frameUID, r.vomraGroupId, r.templateId, r.frameLabel,
			r.publicationPlannerDocumentId, r.documentName, r.documentPath, scriptTags, r.frameInfoId, r.page, r.layer,
			r.recordId, r.recordId2, r.recordId3, r.recordStringId, r.objectEntityClass, r.objectEntityId,
			r.objectGroupId, r.objectId, r.parentObjectEntityClass, r.parentObjectEntityId, r.parentObjectGroupId,
			r.parentObjectId, r.placeholderInfo1, r.placeholderInfo2, r.builtByRecordId, r.builtByRecordId2,
			r.builtByRecordId3, r.builtByRecordStringId, r.builtByObjectEntityClass, r.builtByObjectEntityId,
			r.builtByObjectGroupId, r.builtByObjectId, r.builtByParentObjectEntityClass, r.builtByParentObjectEntityId,
			r.builtByParentObjectGroupId, r.builtByParentObjectId, r.assortment, r.country, r.language, r.well,
			r.xPositionAbsolute, r.yPositionAbsolute, r.xPositionRelative, r.yPositionRelative, r.width, r.height,
			r.frameRotation, r.frameSkew, r.frameType, r.objectStyle, r.imageXOffset, r.imageYOffset, r.imageXScale,
			r.imageYScale, r.imageRotation, r.imageSkew, r.createdOn, r.updatedOn, r.createdBy, r.updatedBy);
	}
};

// The stored script tags hold exactly the frame's.
bool same_script_tags(const FrameInfos& frame, const FrameInfos& stored)
{
	return frame.scriptTags == stored.scriptTags;
}

// With ", " and "=?" the text starts "placeholderId=?, frameUID=?", as an update needs it; with an
// empty suffix it is the plain name list for insert and select.
cstring column_list(const char* separator, const char* suffix)
{
	cstring out;
	for (size_t i = 0; i < std::size(kColumns); ++i)
		out << (i ? separator : "") << kColumns[i].name << suffix;
	return out;
}

}  // namespace

// Handles the records one at a time: search decides between insert and update, and a record with
// several matches is logged and passed over. Skipped records do not change the answer, which is 0.
ErrorCode sql_write(database* dbc, std::vector<FrameInfos>& records, uint32 flags, uint32 conflict)
{
	for (const FrameInfos& r : records) {
		long long chosen = -1;
		const found f = search(dbc, r, flags, conflict, chosen);
		if (f == found::several) {
			wlog("# writeFrameInfo Error: Found multiple frame infos for frame with UID %ld - skipping frame\n",
				r.frameUID);
			continue;
		}
		auto q = new_query(dbc);
		if (!q)
			continue;
		cstring sql;
		// A record without a stored row becomes a new one. The marks are counted from kColumns, so
		// names, marks and bound values stay equal in number.
		if (f == found::none) {
			cstring marks;
			for (size_t i = 0; i < std::size(kColumns); ++i)
				marks << (i ? ", ?" : "?");
			sql << "insert into vomra_frameinfo (" << column_list(", ", "") << ") values (" << marks << ")";
		} else {
			// search answered found::one here, so chosen is a real row id. It is written into the
			// text as a number, which leaves the column marks as the sole values to bind.
			sql << "update vomra_frameinfo set " << column_list(", ", "=?") << cstring(nullptr, " where id=%lld", chosen);
		}
		q->send(sql, false);
		bind_record(*q, r);
		q->execute(0, true);
	}
	return 0;
}

// The answer starts at -1 and turns 0 with the first deleted row: three records of which one
// matches give 0, and none matching gives -1. A failing delete ends the walk with 401, and the
// records after it are not tried.
ErrorCode sql_delete(database* dbc, const std::vector<FrameInfos>& records, uint32 flags, uint32 conflict)
{
	ErrorCode result = -1;
	for (const FrameInfos& r : records) {
		long long chosen = -1;
		const found f = search(dbc, r, flags, conflict, chosen);
		if (f == found::several)
			wlog("# deleteFrameInfo Error: Found multiple frameinfos for frame with UID %ld - skipping frame\n",
				r.frameUID);
		// Passes over both a record without a row and one with several; the latter has just been
		// logged.
		if (f != found::one)
			continue;
		auto q = new_query(dbc);
		if (!q)
			continue;
		q->send(cstring(nullptr, "delete from vomra_frameinfo where id=%lld", chosen), false);
		if (!q->execute(0, true))
			return 401;
		result = 0;
	}
	return result;
}

// Works without search, flags or conflict rule: one statement covers all rows that carry both the
// name and the path.
ErrorCode sql_delete_document(database* dbc, const cstring& name, const cstring& path)
{
	auto q = new_query(dbc);
	if (!q)
		return -1;
	q->send("delete from vomra_frameinfo where documentName=? and documentPath=?", false);
	*q << name << path;
	return q->execute(0, true) ? 0 : -1;
}

// Appends one entry per record in the order of records, also without a match or a query, so
// callers can pair the two lists by position. The valid member tells whether an entry holds a
// stored row.
ErrorCode sql_load(database* dbc, const std::vector<FrameInfos>& records, std::vector<FrameInfos>& out, uint32 flags,
	uint32 conflict)
{
	for (const FrameInfos& frame : records) {
		FrameInfos chosen;
		chosen.updatedOn = earliest_date();
		// Inside the loop this local hides the enum of the same name.
		bool found = false, several = false;
		if (auto q = new_query(dbc)) {
			const std::vector<term> terms = search_terms(frame, flags);
			q->send("select " + column_list(", ", "") + " from vomra_frameinfo" + where_clause(terms), false);
			bind_terms(*q, terms);
			// Must be defined before the query is executed and outlive the fetch loop, as the
			// query writes into it.
			row_buffers row;
			row.define(*q);
			q->execute(0, true);
			while (q->fetch()) {
				// A separate record for each row, since the next fetch overwrites the buffers.
				const FrameInfos stored = row.record();
				// The tags are compared before the row counts as a match, so a row with other tags
				// cannot raise a conflict.
				if ((flags & FrameInfos::kUseScriptTags) && !same_script_tags(frame, stored))
					continue;
				// The first match is taken as it is. Later ones replace it under kUseLatest if
				// they are strictly newer, and under a policy other than these two the first
				// fetched row stays.
				if (!found) {
					chosen = stored;
					found = true;
				} else if (conflict == FrameInfos::kThrowError) {
					several = true;
					break;
				} else if (conflict == FrameInfos::kUseLatest && stored.updatedOn > chosen.updatedOn) {
					chosen = stored;
				}
			}
		}
		if (several)
			log_several(frame.frameUID);
		else if (!found)
			log_no_match(frame.frameUID);
		// On a conflict chosen still holds the first match, so the entry is marked invalid and its
		// other fields must not be relied on.
		chosen.valid = found && !several;
		out.push_back(chosen);
	}
	return 0;
}

}  // namespace frameinfo_store
