/*
 * Reads the state of page frames into FrameInfos records and writes, deletes or loads such records
 * in the data pool. getFrameInfo fills one record and collect runs it over a frame list. The
 * public operations first get the pool through store_pool, then pick one of three stores: SQL for
 * a database pool, server calls for a newer server, XML for the rest. The order of these tests
 * matters, because the first match takes the call. search_terms turns a record and search flags
 * into column conditions.
 */
#include "services/frameinfohandler.h"

#include <iterator>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/idtype.h"
#include "base/profiler.h"
#include "db/database.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "edit/document/docframes.h"
#include "edit/document/docscript.h"
#include "edit/frame/framelayers.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "edit/item/itemscript.h"
#include "edit/xmlscript.h"
#include "facades/itemref.h"
#include "facades/layoutfacades.h"
#include "items/chierarchy.h"
#include "items/frameimage.h"
#include "items/placeholdertag.h"
#include "services/coreservices.h"
#include "services/frameinfostores.h"
#include "services/servicehooks.h"
#include "services/vomragroups.h"

const cstring FrameInfoHandler::kFileName = "frameinfo.xml";

// The template entry: the plain elements, the script tags with one empty
// entry, frameInfoId and the id 0, each on a line of its own.
const cstring FrameInfoHandler::kFrameInfoXML = [] {
	auto empty = [](cstring& out, const char* name, const char* tabs) {
		out << tabs << "<" << name << "></" << name << ">\n";
	};
	// This runs while static objects are initialised, so element_names must not rely on a static
	// object of another source file being ready.
	cstring t = "<layoutInfo>\n\t<frameInfo>\n";
	// The names come in two runs, true for those before the script tags and false for those after,
	// so the set of plain elements is kept in FrameInfos and not here.
	for (const char* n : FrameInfos::element_names(true))
		empty(t, n, "\t\t");
	t << "\t\t<scriptTags>\n\t\t\t<scriptTag>\n";
	empty(t, "key", "\t\t\t\t");
	empty(t, "value", "\t\t\t\t");
	t << "\t\t\t</scriptTag>\n\t\t</scriptTags>\n";
	for (const char* n : FrameInfos::element_names(false))
		empty(t, n, "\t\t");
	empty(t, "frameInfoId", "\t\t");
	t << "\t\t<id>0</id>\n\t</frameInfo>\n</layoutInfo>\n";
	return t;
}();

namespace frameinfo_store {

// Gives one condition for each table row whose flag is set, in table order, with the record's own
// value. With kUseTemplateId and a templateId of 12 the entry is the column templateId, true for a
// number, 12 and an empty text. A flag without a row adds nothing, so flags of 0 give an empty
// list.
std::vector<term> search_terms(const FrameInfos& r, uint32 flags)
{
	using FI = FrameInfos;
	// Each row fills exactly one of the two member pointers, n for a number or s for a text. The
	// loop below tests only n, so a row with both null would read through a null member pointer.
	const struct {
		uint32 flag;
		const char* column;
		const int32 FI::*n;
		const cstring FI::*s;
	} kTerms[] = {
		{FI::kUseTemplateId, "templateId", &FI::templateId, nullptr},
		{FI::kUseFrameLabel, "frameLabel", nullptr, &FI::frameLabel},
		{FI::kUseRecordStringId, "recordStringId", nullptr, &FI::recordStringId},
		{FI::kUseBuildByRecordStringId, "builtByRecordStringId", nullptr, &FI::builtByRecordStringId},
		{FI::kUsePlaceholderId, "placeholderId", &FI::placeholderId, nullptr},
		{FI::kUseFrameType, "frameType", nullptr, &FI::frameType},
		{FI::kUseFrameUID, "frameUID", &FI::frameUID, nullptr},
		{FI::kUsePlaceholderInfo1, "placeholderInfo1", nullptr, &FI::placeholderInfo1},
		{FI::kUsePlaceholderInfo2, "placeholderInfo2", nullptr, &FI::placeholderInfo2},
		{FI::kUseFrameInfoId, "frameInfoId", nullptr, &FI::frameInfoId},
		{FI::kUseRecordId, "recordId", &FI::recordId, nullptr},
		{FI::kUseRecordId2, "recordId2", &FI::recordId2, nullptr},
		{FI::kUseRecordId3, "recordId3", &FI::recordId3, nullptr},
		{FI::kUseBuildByRecordId, "builtByRecordId", &FI::builtByRecordId, nullptr},
		{FI::kUseBuildByRecordId2, "builtByRecordId2", &FI::builtByRecordId2, nullptr},
		{FI::kUseBuildByRecordId3, "builtByRecordId3", &FI::builtByRecordId3, nullptr},
	};
	std::vector<term> out;
	for (const auto& t : kTerms) {
		if (!(flags & t.flag))
			continue;
		if (t.n)
			out.push_back({t.column, true, r.*t.n, cstring()});
		else
			out.push_back({t.column, false, 0, r.*t.s});
	}
	return out;
}

datetime earliest_date() { return datetime(cstring("19610114000000"), yyyymmddhhmmss); }

}  // namespace frameinfo_store

namespace {

// Name and folder (forward slashes, no final delimiter) of a path.
void split_document_path(const cstring& fullpath, cstring& name, cstring& folder)
{
	// Splits at the last delimiter. A path without one becomes the name, with an empty folder.
	const size_t cut = fullpath.rfind(cfile::delimiter);
	name = cut == std::string::npos ? fullpath : cstring(fullpath.substr(cut + 1));
	folder = cut == std::string::npos ? cstring() : cstring(fullpath.substr(0, cut));
	// Only the folder is rewritten: C:\jobs\may becomes C:/jobs/may.
	for (char& c : folder)
		if (c == '\\')
			c = '/';
}

// The document and the path of its file; false without either object.
bool document_file(const UIDRef& docRef, cstring& fullpath)
{
	cdocument* doc = docRef.fDB ? docRef.fDB->get_document() : nullptr;
	if (!doc)
		return false;
	// A document without a file still succeeds, with an empty path. Callers that need a file have
	// to test the path or name themselves, as the deletion for a whole document does.
	cfile* f = docRef.fDB->GetSysFile();
	fullpath = f ? f->fullpath() : cstring();
	return true;
}

// All eight results are cstring references in the order get_pubid_tokens expects. Swapping two of
// them still compiles and would silently put ids into the wrong fields.
void split_record_id(const cstring& id, cstring& recordId, cstring& groupId, cstring& entityId, cstring& entityClass,
	cstring& parentRecordId, cstring& parentGroupId, cstring& parentEntityId, cstring& parentEntityClass)
{
	id.get_pubid_tokens(recordId, groupId, entityId, entityClass, parentRecordId, parentGroupId, parentEntityId,
		parentEntityClass);
}

// The current data pool as the stores see it; false (with the log line of
// op) when there is none.
bool store_pool(datapool& pool, const char* op)
{
	pool = ICoreServiceUtils::get_datapool(false, true);
	if (pool.defined())
		return true;
	wlog("# %s Error: No connection to datapool\n", op);
	return false;
}

// True also means that a SOAP connection was found, which is why the callers pass pool.soap() on
// without a null test.
bool newer_server(const datapool& pool)
{
	database* soap = pool.soap();
	return soap && soap->get_subtype() > 3;
}

// The records of the frames in list order, up to the first frame whose
// record cannot be read.
std::vector<FrameInfos> collect(const UIDRef& docRef, const UIDList& frames, bool16 suppress)
{
	std::vector<FrameInfos> out;
	out.reserve(static_cast<size_t>(frames.Length()));
	for (int32 i = 0; i < frames.Length(); ++i) {
		// A new record for each frame, because getFrameInfo leaves fields alone when a query fails
		// and values of the previous frame would otherwise show through.
		FrameInfos r;
		// Stopping instead of skipping keeps record i the one of frame i. With frames A, B and C
		// and an unreadable B, the result holds A alone.
		if (FrameInfoHandler::getFrameInfo(docRef, frames.GetRef(i), r, suppress) != 0)
			break;
		out.push_back(r);
	}
	return out;
}

// Times the deletions under one label.
class delete_timing {
public:
	// Timing is tied to the object's life, so early returns are measured too. Both deletions
	// declare it first, so it is destroyed last and the time includes releasing the pool and the
	// records.
	delete_timing() { profiler::start(kLabel, profiler::kPlugIn); }
	~delete_timing()
	{
		profiler::stop(kLabel, profiler::kPlugIn);
		profiler::dump(profiler::kPlugIn);
	}
	delete_timing(const delete_timing&) = delete;
	delete_timing& operator=(const delete_timing&) = delete;

private:
	static constexpr const char* kLabel = "deleteFrameInfo";
};

}  // namespace

ErrorCode FrameInfoHandler::getDocumentInfo(const UIDRef& docRef, cstring& documentName, cstring& documentPath,
	cstring& publicationPlannerDocumentId)
{
	// Cleared before the first check, so that a caller reusing its strings finds them empty after
	// -1 and not holding another document's data.
	documentName.clear();
	documentPath.clear();
	publicationPlannerDocumentId.clear();
	cstring fullpath;
	if (!document_file(docRef, fullpath))
		return -1;
	split_document_path(fullpath, documentName, documentPath);
	publicationPlannerDocumentId = xmlscript::get_doc_xml_attribute(docRef, "documentId");
	return 0;
}

// Fills infos from the frame, its tag and its document, and answers -1 when the document, the page
// item or the tag is missing. The record is not reset first: a geometry or image query that fails
// leaves its fields as the caller passed them, so pass a new FrameInfos, as collect does.
// suppressServer skips only the context lookup on the server; everything else is read locally
// either way.
ErrorCode FrameInfoHandler::getFrameInfo(const UIDRef& docRef, const UIDRef& frameRef, FrameInfos& infos,
	bool16 suppressServer)
{
	cstring fullpath;
	if (!document_file(docRef, fullpath))
		return -1;
	chierarchy* item = frame::page_item(frameRef);
	if (!item || !frameRef.fDB)
		return -1;
	cdocument* doc = frameRef.fDB->get_document();
	if (!doc)
		return -1;
	// This id is read through the frame's own database, while name and path come from docRef. They
	// describe the same document only if the frame belongs to docRef.
	infos.publicationPlannerDocumentId = xmlscript::get_doc_xml_attribute(UIDRef(frameRef.fDB, UID(1)), "documentId");
	DataLinkDataTagTextAttr* tag = item->fTag;
	if (!tag)
		return -1;
	const idtype id = tag->GetID();
	const idtype builtBy = tag->GetBuildByID();

	infos.placeholderId = tag->GetPlaceholderID();
	infos.frameUID = static_cast<int32>(frameRef.fUID.uid);
	infos.vomraGroupId = DataPanelGroupServices::get_vomragroup(frameRef, true);
	infos.templateId = tag->GetPageitemID();
	infos.frameLabel = frame::smart_item_data(frameRef, true).label;
	split_document_path(fullpath, infos.documentName, infos.documentPath);
	infos.frameInfoId = frame::get_script_tag(frameRef, "frameInfoId");
	infos.page = document::frame_page(frameRef);
	infos.layer = frame::get_layer(frameRef);
	infos.recordId = id.l1;
	infos.recordId2 = id.l2;
	infos.recordId3 = id.l3;
	infos.recordStringId = id.s1;
	infos.split_string_id();
	infos.placeholderInfo1 = tag->GetInfos1();
	infos.placeholderInfo2 = tag->GetInfos2();
	infos.builtByRecordId = builtBy.l1;
	infos.builtByRecordId2 = builtBy.l2;
	infos.builtByRecordId3 = builtBy.l3;
	infos.builtByRecordStringId = builtBy.s1;
	split_record_id(infos.builtByRecordStringId, infos.builtByObjectId, infos.builtByObjectGroupId,
		infos.builtByObjectEntityId, infos.builtByObjectEntityClass, infos.builtByParentObjectId,
		infos.builtByParentObjectGroupId, infos.builtByParentObjectEntityId, infos.builtByParentObjectEntityClass);

	// The four context criteria come from the placeholder's load statement
	// on a server of the newer generation, fetched without error reports; a
	// failed fetch leaves the caller's values.
	if (!suppressServer) {
		datapool pool = ICoreServiceUtils::get_datapool(false, true);
		const auto& context = services::get_hooks().frame_context;
		// The pool is tested before newer_server asks it for its connection, and an unset hook
		// skips the lookup. The hook is handed placeholderId and the record as filled so far, so
		// this step has to stay below those assignments.
		if (pool.defined() && newer_server(pool) && context)
			context(pool.soap(), infos.placeholderId, frameRef, infos);
	}

	// A box from 10, 20 to 110, 70 gives position 10, 20, width 100 and height 50. The four
	// variables are used again for the group's box below, so the frame's values must be stored
	// before that.
	PMReal l, t, r, b;
	if (frame::bbox(frameRef, l, t, r, b, false, Geometry::kOuterStrokeBounds, false) == 0) {
		infos.xPositionAbsolute = static_cast<float>(ToDouble(l));
		infos.yPositionAbsolute = static_cast<float>(ToDouble(t));
		infos.width = static_cast<float>(ToDouble(r - l));
		infos.height = static_cast<float>(ToDouble(b - t));
	}
	infos.frameRotation = static_cast<float>(ToDouble(item->GetRotationAngle()));
	infos.frameSkew = static_cast<float>(ToDouble(item->get_skew()));
	cstring style;
	frame::get_objectstyle(frameRef, style, false);
	infos.objectStyle = style;

	// Relative positions count from the top-left corner of the group's box: a frame at x 110 in a
	// group starting at x 100 gets 10. They build on the absolute position set above. The
	// conditions run from left to right, so members is filled before its length and box are asked
	// for. Without a group, or when a call fails, the relative fields keep their values.
	UIDList members(frameRef.fDB);
	if (infos.vomraGroupId != 0 &&
		DataPanelGroupServices::get_vomragroup_members(infos.vomraGroupId, members, false) == 0 &&
		members.Length() > 0 && itemlist::bbox(&members, l, t, r, b, false, false) == 0) {
		infos.xPositionRelative = infos.xPositionAbsolute - static_cast<float>(ToDouble(l));
		infos.yPositionRelative = infos.yPositionAbsolute - static_cast<float>(ToDouble(t));
	}

	IPageItemTypeUtils types;
	// The graphic test comes first, and a frame that passes neither test is stored as undefined.
	infos.frameType = types.IsGraphicFrame(frameRef) ? "graphic" : types.IsTextFrame(frameRef) ? "text" : "undefined";

	// x and y are shared by the image queries below. Each result is copied only after its own
	// query answers 0, so a failed query cannot store numbers left over from the one before.
	float x = 0.0f, y = 0.0f;
	if (frame::image_getpos(frameRef, &x, &y, false, Geometry::OuterStrokeBounds(), false) == 0) {
		infos.imageXOffset = x;
		infos.imageYOffset = y;
	}
	if (frame::image_getscale(frameRef, &x, &y) == 0) {
		infos.imageXScale = x;
		infos.imageYScale = y;
	}
	PMPoint centre;
	if (frame::image_getrotation(frameRef, &x, &centre, false) == 0)
		infos.imageRotation = x;
	if (frame::image_getskew(frameRef, &x, &centre) == 0)
		infos.imageSkew = x;

	infos.createdOn = tag->GetCreated();
	infos.updatedOn = tag->GetModified();
	return 0;
}

// Builds a readable list of the set flags for callers, joined by plus signs, and always answers 0.
// Bits without a row in the table are left out of the text.
ErrorCode FrameInfoHandler::getFrameSearchFlagsString(int32 flags, cstring& resultString)
{
	static const struct {
		int32 flag;
		const char* word;
	} kWords[] = {{1, "+kUseTemplateId"}, {2, "+kUseFrameLabel"}, {4, "+kUseRecordStringId"},
		{8, "+kUseBuildByRecordStringId"}, {16, "+kUsePlaceholderId"}, {32, "+kUseFrameType"},
		{64, "+kUseScriptTags"}, {128, "+kUseFrameUID"}, {256, "+kUsePlaceholderInfo1"},
		{512, "+kUsePlaceholderInfo2"}, {1024, "+kUseFrameInfoId"}};
	resultString.clear();
	if (flags & FrameInfos::kUseDefault)
		resultString << "+kUseDefault";
	for (const auto& w : kWords)
		if (flags & w.flag)
			resultString << w.word;
	// Every word carries a leading plus, so the first character is dropped at the end. Without
	// kUseDefault, flags 1 and 4 together give kUseTemplateId+kUseRecordStringId.
	if (!resultString.empty())
		resultString.erase(0, 1);
	return 0;
}

// Adds to resultTokens without clearing it, so the tokens of several calls can be gathered in one
// set. Duplicates collapse: two frames with templateId 12 give a single templateId=12. Only the
// five flags tested here produce tokens.
ErrorCode FrameInfoHandler::getDozUdidavFrameTokens(const UIDRef&, int32 flags,
	const std::vector<FrameInfos>& frameInfos, std::set<cstring>& resultTokens)
{
	for (const FrameInfos& r : frameInfos) {
		if (flags & FrameInfos::kUseTemplateId)
			resultTokens.insert(cstring(nullptr, "templateId=%ld", r.templateId));
		if (flags & FrameInfos::kUseFrameLabel)
			resultTokens.insert("frameLabel=" + r.frameLabel);
		if (flags & FrameInfos::kUseRecordStringId)
			resultTokens.insert("recordStringId=" + r.recordStringId);
		if (flags & FrameInfos::kUseBuildByRecordStringId)
			resultTokens.insert("builtByRecordStringId=" + r.builtByRecordStringId);
		if (flags & FrameInfos::kUsePlaceholderId)
			resultTokens.insert(cstring(nullptr, "placeholderId=%ld", r.placeholderId));
	}
	return 0;
}

ErrorCode FrameInfoHandler::writeFrameInfo(const UIDRef& docRef, const UIDList& frames, uint32 frameSearchFlags,
	uint32, uint32 conflictBehavior)
{
	datapool pool;
	if (!store_pool(pool, "writeFrameInfo"))
		return -1;
	// An empty list succeeds, but only after the pool check, so without a pool even an empty write
	// answers -1.
	if (frames.Length() == 0)
		return 0;
	// Writing passes false so that the context criteria are fetched and stored with each record,
	// which can mean a server lookup per frame. Deleting and loading pass true and avoid that.
	std::vector<FrameInfos> records = collect(docRef, frames, false);
	if (pool.dbased())
		return frameinfo_store::sql_write(pool.dbc(), records, frameSearchFlags, conflictBehavior);
	// The server store is not given conflictBehavior, so that argument has an effect only with the
	// other two stores.
	if (newer_server(pool))
		return frameinfo_store::server_write(pool.soap(), records, frameSearchFlags);
	return frameinfo_store::xml_write(pool, records, frameSearchFlags, conflictBehavior);
}

ErrorCode FrameInfoHandler::deleteFrameInfo(const UIDRef& docRef, UIDList& frames, uint32 frameSearchFlags,
	uint32 documentType, uint32 conflictBehavior)
{
	const delete_timing timing;
	datapool pool;
	if (!store_pool(pool, "deleteFrameInfo"))
		return -1;
	const std::vector<FrameInfos> records = collect(docRef, frames, true);
	// With no record there is nothing to match in a store, and the call counts as done.
	if (records.empty())
		return 0;
	// Here conflictBehavior reaches the SQL store alone, and documentType only the server and XML
	// stores.
	if (pool.dbased())
		return frameinfo_store::sql_delete(pool.dbc(), records, frameSearchFlags, conflictBehavior);
	if (newer_server(pool))
		return frameinfo_store::server_delete(pool.soap(), records, frameSearchFlags, documentType);
	return frameinfo_store::xml_delete(pool, records, frameSearchFlags, documentType);
}

// Deletes by document name and folder instead of by frame, so no frame is read. The planner id is
// passed on to the newer server only.
ErrorCode FrameInfoHandler::deleteFrameInfo(const UIDRef& docRef)
{
	const delete_timing timing;
	datapool pool;
	if (!store_pool(pool, "deleteFrameInfo"))
		return -1;
	cstring name, path, plannerId;
	// A document without a file has an empty name and is refused, since the deletion would have no
	// document to match.
	if (getDocumentInfo(docRef, name, path, plannerId) != 0 || name.empty())
		return -1;
	if (pool.dbased())
		return frameinfo_store::sql_delete_document(pool.dbc(), name, path);
	if (newer_server(pool))
		return frameinfo_store::server_delete_document(pool.soap(), name, path, plannerId);
	return frameinfo_store::xml_delete_document(pool, name, path);
}

ErrorCode FrameInfoHandler::loadFrameInfo(const UIDRef& docRef, const UIDList& frames, std::vector<FrameInfos>& infoList,
	uint32 frameSearchFlags, uint32 documentType, uint32 conflictBehavior)
{
	datapool pool;
	if (!store_pool(pool, "loadFrameInfo"))
		return -1;
	const std::vector<FrameInfos> records = collect(docRef, frames, true);
	// Answers 0 with infoList untouched, so success alone does not mean that something was loaded.
	// restoreFrameInfo therefore tests for an empty list as well.
	if (records.empty())
		return 0;
	if (pool.dbased())
		return frameinfo_store::sql_load(pool.dbc(), records, infoList, frameSearchFlags, conflictBehavior);
	// Loading accepts only a database or an XML pool. This test has to come before newer_server,
	// or a pool of another kind could still reach the server store.
	if (!pool.xmlbased())
		return -1;
	if (newer_server(pool))
		return frameinfo_store::server_load(pool.soap(), records, infoList, frameSearchFlags, documentType,
			conflictBehavior);
	return frameinfo_store::xml_load(pool, records, infoList, frameSearchFlags, conflictBehavior);
}
