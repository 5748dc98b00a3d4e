/*
 * Loads content into the placeholder tags of a story, one tag at a time. IsProcessableTag decides
 * whether a tag takes part, and ProcessTag then picks the source: serial XML data, a fixed value,
 * recorded content, a script or a database statement. Most sources end in insert_value, which
 * replaces the tagged range and has ProcessOutsideText set the prefix and postfix around it. The
 * methods share the current tag and its range (fIBeginTag, fBeginTagPos, fBeginTagLen). Since a
 * load changes the length of the text, fStoryLength and fRunPosition have to be corrected
 * afterwards, or the walk would go on at a wrong place.
 */
#include "placeholders/loadwalker.h"

#include <memory>
#include <utility>

#include "base/corestate.h"
#include "base/datetime.h"
#include "base/textconv.h"
#include "edit/table/tableattrs.h"
#include "edit/table/tablescript.h"
#include "edit/textstyles.h"
#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/funcvars.h"
#include "placeholders/prologs.h"
#include "placeholders/taglinkservice.h"
#include "placeholders/xltext.h"
#include "script/host/execscript.h"
#include "script/runtime/prefs.h"
#include "script/runtime/statement1.h"
#include "script/runtime/stringlists.h"
#include "sdk/lastloaded.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "services/pagequeries.h"
#include "services/textservice.h"
#include "settings/stringkeys.h"
#include "text/ctextmodel.h"
#include "xml/cxmlentities.h"
#include "xml/xmlnode.h"
#include "script/interpreter/alloctypes.h"

using namespace tagstate;

namespace {

// The buffer a recording load script writes its content into.
constexpr size_t kRecordBufferSize = 0x600001;

}  // namespace

// Tells whether a value would show no text, which insert_value must know before it replaces a
// range. Ordinary text such as "abc" is answered from its first character, and the conversion is
// run just for values that may start with a header.
bool plain_text_empty(const cstring& value)
{
	if (value.empty())
		return true;
	// Every tagged-text header starts with '%' or '<': a text starting
	// otherwise has none and is its own plain text.
	if (value[0] != '%' && value[0] != '<')
		return false;
	return value.TaggedTextToPlainText(false).empty();
}

// Gives the name of the paragraph style at a position. A null model and a failed lookup both give
// an empty name.
cstring get_parastyle(ctextmodel* textModel, int32 pos)
{
	cstring name;
	int32 begin = 0, length = 0;
	if (!textModel || textmodel::get_style(textModel, pos, true, name, begin, length, true, true) != 0)
		return cstring();
	return name;
}

// The lists, the ignore tag and the XML node are kept as the pointers passed in, so they have to
// stay valid for as long as the callback is used.
DataLinkLoadStoryCallback::DataLinkLoadStoryCallback(PlaceholderDefinitions_* thePlaceHolders, idlist* recordIDs,
	int32 theClassID, IDataLinkDataTagTextAttr* doIgnoreTag, int32 theActionID, bool isACrossrefCall,
	UIDList* theBrothers, XMLNode* theSerialData, UIDList* skipLayoutRulesFrames)
	: DataLinkStoryCallback(kDataLinkLoadCmdTextKey, kLoadCallback),
	  fPlaceHolders(thePlaceHolders),
	  fRecordIDs(recordIDs),
	  classID(theClassID),
	  fIgnoreTag(doIgnoreTag),
	  fBrothers(theBrothers),
	  fActionID(theActionID),
	  fCrossRefCall(isACrossrefCall),
	  fXMLNode(theSerialData)
{
	fSkipLayoutRulesFrames = skipLayoutRulesFrames;
	SetName(classID);
}

DataLinkLoadStoryCallback::DataLinkLoadStoryCallback(PlaceholderDefinitions_* placeHolders, idlist* recordIDs,
	int32 theClassID, IDataLinkDataTagTextAttr* doIgnoreTag, const cstring& value, bool isCrossrefCall,
	UIDList* theBrothers, XMLNode* serialData, UIDList* skipLayoutRulesFrames)
	: DataLinkLoadStoryCallback(placeHolders, recordIDs, theClassID, doIgnoreTag, 0, isCrossrefCall, theBrothers,
		  serialData, skipLayoutRulesFrames)
{
	// A delegating constructor cannot initialize members itself, so these are set in the body.
	// fUseValue is a flag of its own because an empty string is a valid value to load and could
	// not be told from no value.
	fUseThisInsteadLoadStmt = value;
	fUseValue = true;
}

bool16 DataLinkLoadStoryCallback::IsProcessableTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel)
{
	if (!tag || IsConditionalText(textModel))
		return false;
	const int32 related = tag->GetRelatedToID();
	// A cross-reference call takes tags with related id 9 and no others, so the serial tags (10 to
	// 12) drop out here as well.
	if (fCrossRefCall && related != 9)
		return false;
	// Serial tags depend on the XML node alone. They skip the tests for an action and the filters
	// that follow.
	if (related >= 10 && related <= 12)
		return fXMLNode != nullptr;
	// A tag takes part if there is something to load: an action of its own, an action forced by
	// the caller, or a fixed value.
	if (tag->GetSelectID() <= 0 && fActionID <= 0 && !fUseValue)
		return false;
	PlaceholderDefinition* first = fPlaceHolders ? fPlaceHolders->get_object(0) : nullptr;
	// A first definition with an id below -199, say -200, lets the tag through without the
	// filters. ProcessTag makes the same test and then redoes just the outside texts, so the two
	// limits must stay equal.
	if (first && first->id < -199)
		return true;
	return passes_filters(tag, fPlaceHolders, fRecordIDs, classID);
}

// Moves the walk behind the new content, given the span before and after and the length that was
// replaced. If 5 characters became 12, the span grows from 100 to 107: the change is 7,
// fStoryLength grows by 7, and fRunPosition becomes the tag's start + 5 + 7, the end of the new
// text.
void DataLinkLoadStoryCallback::correct_bounds(int32 oldSpan, int32 newSpan, int32 delLen)
{
	const int32 change = newSpan - oldSpan;
	fStoryLength += change;
	fRunPosition = fBeginTagPos + delLen + change;
}

// Gives the number of characters a load may replace, which leaves out the last character of the
// text. A tag at 90 with length 10 in a text of 100 gives 100 - 90 - 1 = 9. A tag that starts at
// or past the end would give a negative length and gets 0.
int32 DataLinkLoadStoryCallback::replaced_length(ctextmodel* textModel) const
{
	int32 delLen = fBeginTagLen;
	// The total length is never below the primary thread's span: a range
	// ending inside that span needs no count of the tables' texts.
	if (fBeginTagPos + fBeginTagLen >= textModel->GetPrimaryStoryThreadSpan()) {
		const int32 total = textModel->TotalLength();
		if (fBeginTagPos + fBeginTagLen >= total)
			delLen = total - fBeginTagPos - 1;
	}
	return delLen < 0 ? 0 : delLen;
}

ErrorCode DataLinkLoadStoryCallback::ProcessInline(const UIDRef& frame)
{
	// Frames inside the text are loaded as a list of one. A missing frame and a cross-reference
	// call count as success with nothing done.
	if (frame.fUID.uid == 0 || fCrossRefCall)
		return 0;
	UIDList one(frame);
	return IFrameLinkServiceUtils::load(&one);
}

// Collects what a script's prolog needs: tag, action, document and function variables. The strings
// are stored in the caller's cells, not in a local, because the script refers to them while it
// runs; cells must therefore outlive the run.
placeholders::prolog_values DataLinkLoadStoryCallback::text_values(placeholders::prolog_objects& cells,
	ctextmodel* textModel, int32 actionID, statement1* loadStatement) const
{
	placeholders::prolog_values v;
	v.tag = fIBeginTag;
	v.actionID = actionID;
	v.documentID = placeholders::document_id_of(textModel->get_uidref());
	v.vars = PlaceHolderFunctionVariableUtils::getResultFuncVars(fIBeginTag, actionID,
		PlaceHolderFunctionVariable::kLoadAction, false, true, textModel, fBeginTagPos, fBeginTagLen, UIDRef(),
		loadStatement);
	std::vector<cstring> names, values;
	placeholders::funcvar_texts(v.vars, names, values);
	v.names = cells.strings(names);
	v.values = cells.strings(values);
	return v;
}

ErrorCode DataLinkLoadStoryCallback::ProcessSerial(ctextmodel* textModel)
{
	IDataLinkDataTagTextAttr* tag = fIBeginTag;
	const long pid = log_long(tag->GetPlaceholderID());
	if (!fXMLNode) {
		wlog("# Loading placeholder %ld at textpos %ld done (Nothing done, serial not defined.)\n", pid,
			log_long(fBeginTagPos));
		return 0;
	}
	// Failure is the starting state. In the branch without a sync action, a missing child node
	// leaves it so although the result code stays 0.
	int32 state = kLoadFailed;
	ErrorCode result = 0;
	const int32 delLen = replaced_length(textModel);
	const int32 oldSpan = textModel->GetStoryThreadSpan(fBeginTagPos, nullptr, nullptr);
	const int32 syncID = tag->GetSyncID();
	if (syncID < 1) {
		// Without a sync action, the select id is the number of a child node, counted from 1: id 1
		// reads get_object(0). An id of 3 with two children finds nothing.
		const int32 index = tag->GetSelectID();
		if (index < 1) {
			wlog("# Loading placeholder %ld at textpos %ld successfully finished. Ignore serial action %ld.\n", pid,
				log_long(fBeginTagPos), log_long(index));
			return 0;
		}
		cstring value;
		XMLNodes* children = fXMLNode->fChildren;
		if (children && children->length() >= index) {
			if (const auto* child = static_cast<XMLNode*>(children->get_object(index - 1))) {
				value = child->content;
				state = kOkay;
			}
		}
		// An empty value goes in as a zero-width space, so that the tag still has a character to
		// sit on.
		textservice::insert_text(textModel, value.empty() ? "%!TT<0x200B>" : value.c_str(), fBeginTagPos, delLen,
			tag, true);
	} else {
		statement1* stmt = ITagLinkServiceUtils::get_statement(ITagLinkServiceUtils::get_syncs(), syncID);
		placeholders::prolog_objects cells;
		const int64_t syncChanged = cells.cell(0);
		const placeholders::prolog_values v = text_values(cells, textModel, syncID);
		// The prolog comes first because it defines what the command uses; the XML node is lent to
		// the script through cells.
		const std::string script =
			placeholders::serial_text_prolog(v, syncChanged, cells.lend(script::kFreeData, fXMLNode)) +
			"#pragma _start_\n" + std::string(stmt->fCommand);
		const idtype id = tag->GetID();
		wlog("# Individualization text action %ld of placeholder %ld for object [%ld, %ld, %ld, '%s'], textposition "
			 "[%ld, %ld]\n",
			log_long(syncID), pid, log_long(id.l1), log_long(id.l2), log_long(id.l3), id.s1.c_str(),
			log_long(fBeginTagPos), log_long(fBeginTagPos + fBeginTagLen));
		script::script_outdata out(UIDRef(), fBrothers);
		if (!script::exec_script_text(script, nullptr, textModel, fBeginTagPos, fBeginTagLen, tag, UIDRef(), -2, &out,
				std::string(), syncID))
			result = 403;
		if (result == 0) {
			state = kOkay;
			wlog("# Individualization text action %ld successfully finished.\n", log_long(syncID));
		} else {
			wlog("# Individualization text action %ld returned with error code!\n", log_long(syncID));
		}
	}
	// The same sums as in correct_bounds, but measured on the story thread that holds the tag
	// rather than on the primary one.
	const int32 newSpan = textModel->GetStoryThreadSpan(fBeginTagPos, nullptr, nullptr);
	fStoryLength += newSpan - oldSpan;
	fRunPosition = fBeginTagPos + delLen + (newSpan - oldSpan);
	ITagLinkServiceUtils::apply_text_rules(textModel, tag, 2, nullptr);
	tag->SetState(state, textModel->get_uidref(), fBeginTagPos, fBeginTagLen, true);
	// The modification time moves on success only, while the state is written in both cases.
	if (result == 0)
		tag->SetModified(datetime::now(shortDateTime));
	wlog("# Loading placeholder %ld at textpos %ld done with result code %ld. \n", pid, log_long(fBeginTagPos),
		log_long(result));
	return result;
}

ErrorCode DataLinkLoadStoryCallback::ProcessTag(ctextmodel* textModel)
{
	// Counted before the tests that follow, so suppressed and overridden tags are included.
	++fTagsProcessed;
	// A script that runs for a tag can itself start a load over the same text. The tag to ignore
	// is compared twice: with the tag the walk has reached and with the tag now found at that
	// position, since the two need not be the same object.
	if (fIgnoreTag) {
		if (IDataLinkDataTagTextAttr::tag_equal(fIgnoreTag, fIBeginTag)) {
			wlog("# [1] Suppress loading place holder %ld at text pos [%ld, %ld] to prevent infinite loops.\n",
				log_long(fIBeginTag->GetPlaceholderID()), log_long(fBeginTagPos), log_long(fBeginTagPos + fBeginTagLen));
			return 0;
		}
		int32 length = 0;
		IDataLinkDataTagTextAttr* found = ITagLinkServiceUtils::get_tag(textModel, fBeginTagPos, length);
		if (found && IDataLinkDataTagTextAttr::tag_equal(found, fIgnoreTag)) {
			wlog("# [2] Suppress loading place holder %ld at text pos [%ld, %ld] to prevent infinite loops.\n",
				log_long(found->GetPlaceholderID()), log_long(fBeginTagPos), log_long(fBeginTagPos + length));
			return 0;
		}
	}
	// The styles beside the tag are read before anything is replaced, because ProcessOutsideText
	// needs them after the load. They are emptied first, or a tag without outside texts would keep
	// those of the tag before it.
	fParaStyleBefore = fParaStyle = cstring();
	IDataLinkDataTagTextAttr* tag = fIBeginTag;
	if (tag && tag->has_outside_texts()) {
		if (!tag->GetPrefix().empty() || !tag->GetPrefixIfEmpty().empty())
			fParaStyleBefore = get_parastyle(textModel, fOutshiningLeft ? fBeginTagPos + 1 : fBeginTagPos);
		if (!tag->GetPostfix().empty() || !tag->GetPostfixIfEmpty().empty())
			fParaStyle = get_parastyle(textModel, fBeginTagPos + fBeginTagLen);
	}
	PlaceholderDefinition* first = fPlaceHolders ? fPlaceHolders->get_object(0) : nullptr;
	// Nothing is loaded in this mode. The outside texts are redone and the walk is corrected with
	// a replaced length of 0, as the tagged range itself is not exchanged.
	if (first && first->id < -199) {
		const int32 before = textModel->GetPrimaryStoryThreadSpan();
		ProcessOutsideText(textModel, true, false);
		correct_bounds(before, textModel->GetPrimaryStoryThreadSpan(), 0);
		return 0;
	}
	if (!tag)
		return 800;
	const int32 position = fBeginTagPos;
	const long pid = log_long(tag->GetPlaceholderID());
	wlog("\n# Loading placeholder %ld at textpos %ld\n", pid, log_long(position));
	// An overridden placeholder keeps its present text, and this counts as success.
	if (tag->GetState() == kOverridden) {
		wlog("# Loading placeholder %ld at textpos %ld done (Nothing done, placeholder is overridden.)\n", pid,
			log_long(position));
		return 0;
	}
	const int32 related = tag->GetRelatedToID();
	if (related >= 10 && related <= 12)
		return ProcessSerial(textModel);
	// An action forced by the caller wins over the tag's own select id.
	const int32 actionID = fActionID > 0 ? fActionID : tag->GetSelectID();
	if (actionID <= 0) {
		wlog("# Loading placeholder %ld at textpos %ld done with result code %d. Ignore load action %ld.\n", pid,
			log_long(position), 908, log_long(actionID));
		return 0;
	}
	const bool replay = preferences::get_updatetype() == preferences::kUpdateReplay;
	// One data pool for the statement's lookup and its run.
	const datapool pool = fUseValue || replay ? datapool() : ICoreServiceUtils::get_datapool(false, true);
	// A fixed value and a replay need neither statement nor data pool, so stmt is null for them.
	// Both are dealt with before stmt is used without a test.
	statement1* stmt = fUseValue || replay
						   ? nullptr
						   : ITagLinkServiceUtils::get_statement(ITagLinkServiceUtils::get_selects(), actionID, pool);
	// An empty story gets a zero-width space to hold the value.
	if (fBeginTagLen == 1 && textModel->GetStoryThreadSpan(fBeginTagPos, nullptr, nullptr) == 1) {
		wlog("# Place holder of length 0 detected at text position %ld, auto inserting zero space.\n", log_long(position));
		// In a story of one character with the tag at 0, replaced_length would give 1 - 0 - 1 = 0.
		// With the space inserted the story has 2 characters and the result is 1, so the value
		// replaces the space and the final character stays.
		if (const ErrorCode e = textservice::insert_text(textModel, "%!TT<0x200B>", fBeginTagPos, 0, nullptr, true);
			e != 0) {
			wlog("# Loading placeholder %ld at textpos %ld done with result code %ld. Cannot replace empty place "
				 "holder.\n",
				pid, log_long(position), log_long(e));
			return e;
		}
	}
	if (stmt)
		stmt->Init(textModel, fBeginTagPos, fBeginTagLen);
	if (fUseValue) {
		if (stmt)
			stmt->reset_locals();
		insert_value(textModel, fUseThisInsteadLoadStmt);
		ITagLinkServiceUtils::apply_text_rules(textModel, tag, 2, nullptr);
		wlog("# Loading placeholder %ld at textpos %ld successfully finished.\n", pid, log_long(position));
		return 0;
	}
	if (replay)
		return replay_content(textModel, position);
	if (stmt->fStmtType == statement::kScript)
		return run_script(textModel, stmt, actionID, position);
	return run_statement(textModel, stmt, actionID, position, pool);
}

// Runs the load action as a script. The script reports back through cells whose handles are
// written into its prolog; they are read after the run to learn which table to build and whether
// it changed the tag.
ErrorCode DataLinkLoadStoryCallback::run_script(ctextmodel* textModel, statement1* stmt, int32 actionID,
	int32 position)
{
	IDataLinkDataTagTextAttr* tag = fIBeginTag;
	const long pid = log_long(tag->GetPlaceholderID());
	const int32 delLen = replaced_length(textModel);
	const int32 oldSpan = textModel->GetPrimaryStoryThreadSpan();
	placeholders::prolog_objects cells;
	const int64_t tableID = cells.cell(0);
	// The start value depends on the tag's format: format 1 starts with 0, so the table's rebuild
	// is suppressed unless the script sets 1. Other formats start with 1 and rebuild unless the
	// script changes it.
	const int64_t buildTable = cells.cell(tag->GetFormat() == 1 ? 0 : 1);
	const int64_t syncChanged = cells.cell(0);
	const bool recording = preferences::get_updatetype() == preferences::kUpdateRecord;
	const int64_t recordBuffer = recording ? cells.buffer(kRecordBufferSize) : 0;
	// A named object, so it lives to the end of the function and thus past the call of
	// get_last_loaded_content.
	const loaded_content_scope loaded;

	const placeholders::prolog_values v = text_values(cells, textModel, actionID, stmt);
	// Works on a copy, as clean_pragmavars changes the text it is given and stmt->fCommand is
	// still needed as it was for the error reports.
	cstring command = stmt->fCommand;
	statement::clean_pragmavars(command, nullptr);
	std::string script =
		placeholders::text_load_prolog(v, tableID, buildTable, syncChanged, recordBuffer, fCrossRefCall);
	script += "#pragma _start_\n";
	script += command;

	const idtype id = tag->GetID();
	wlog("# Load text action %ld of placeholder %ld for object [%ld, %ld, %ld, '%s'], textposition [%ld, %ld]\n",
		log_long(actionID), pid, log_long(id.l1), log_long(id.l2), log_long(id.l3), id.s1.c_str(), log_long(fBeginTagPos), log_long(fBeginTagPos + fBeginTagLen));
	// Taken before the run, because the script may delete the story and the model could not be
	// asked afterwards.
	const UIDRef self = textModel->get_uidref();
	script::script_outdata out(UIDRef(), fBrothers);
	const bool ok = script::exec_script_text(script, nullptr, textModel, fBeginTagPos, fBeginTagLen, tag, UIDRef(),
		-2, &out, std::string(), actionID);
	const ErrorCode error = ok ? 0 : 403;
	// If the story is gone, the model and the tag must not be touched again. This test therefore
	// comes before the work that uses them, and fRunStatus records the end of the story while the
	// tag itself returns 0.
	if (self.fDB && !self.ExistsInDB()) {
		wlog("# Oooops, I was send to death by action %ld\n", log_long(actionID));
		fRunStatus = 1199;
		return 0;
	}
	stmt->reset_locals();
	const int64_t changed = cells.read(syncChanged, 0);
	const int32 table = static_cast<int32>(cells.read(tableID, 0));
	const bool suppressBuild = cells.read(buildTable, 0) != 1;
	wlog(ok ? "# Load text action %ld successfully finished.\n" : "# Load text action %ld returned with error code!\n",
		log_long(actionID));
	correct_bounds(oldSpan, textModel->GetPrimaryStoryThreadSpan(), delLen);
	// The script may have replaced the range and with it the tag object: the
	// tag at the range's start is the one to mark.
	int32 at = fBeginTagPos, length = 0;
	IDataLinkDataTagTextAttr* now = ITagLinkServiceUtils::get_tag(textModel, at, length);
	if (now)
		fIBeginTag = tag = now;
	// Three outcomes: a failed script marks the tag as failed; a script that set its changed cell
	// gets a new modification time and no new state from here; otherwise the tag is okay.
	if (error != 0)
		tag->SetState(kLoadFailed, self, fBeginTagPos, fBeginTagLen, true);
	else if (changed != 0)
		tag->SetModified(datetime::now(shortDateTime));
	else
		tag->SetState(kOkay, self, fBeginTagPos, fBeginTagLen, true);
	if (error != 0) {
		wlog("# Loading placeholder %ld at textpos %ld done with result code %ld. Error while executing script : "
			 "%ld.\n",
			pid, log_long(position), log_long(error), log_long(actionID));
		return UsersErrorOpinion(error, textModel, stmt->fCommand, actionID, 2);
	}
	if (recording) {
		// The buffer the script wrote to is the default content. Text noted as last loaded takes
		// its place if it is defined, even when it is empty.
		cstring content(cells.text(recordBuffer));
		cstring text, img;
		bool textDefined = false, imgDefined = false;
		if (DataPanelPageServices::get_last_loaded_content(text, textDefined, img, imgDefined) == 0 && textDefined)
			content = text;
		if (const ErrorCode e = record_content(actionID, content, position); e != 0)
			return UsersErrorOpinion(e, textModel, stmt->fCommand, actionID, 2);
	}
	// For related ids other than 8 no value is inserted here, as the script has written the text
	// itself; the outside texts and text rules remain to be done. For 8, insert_value gets the
	// table id the script left in its cell.
	if (tag->GetRelatedToID() != 8) {
		ProcessOutsideText(textModel, false, false);
		ITagLinkServiceUtils::apply_text_rules(textModel, tag, 2, nullptr);
		wlog("# Loading placeholder %ld at textpos %ld done with result code %d.\n", pid, log_long(position), 0);
		return 0;
	}
	insert_value(textModel, cstring(), table, suppressBuild);
	ITagLinkServiceUtils::apply_text_rules(textModel, tag, 2, nullptr);
	wlog("# Loading placeholder %ld at textpos %ld successfully finished.\n", pid, log_long(position));
	return 0;
}

// Runs the load action as a database statement, with the pool that was also used to look it up.
// One row is the expected result; the row count decides the tag's state.
ErrorCode DataLinkLoadStoryCallback::run_statement(ctextmodel* textModel, statement1* stmt, int32 actionID,
	int32 position, const datapool& pool)
{
	IDataLinkDataTagTextAttr* tag = fIBeginTag;
	const long pid = log_long(tag->GetPlaceholderID());
	const idtype id = tag->GetID();
	// Old substitutions have to go before new ones are added, or values from an earlier tag could
	// remain. The record's come first, then the function variables, then the tag's own.
	stmt->clear_trans();
	add_record_trans(stmt, tag, true);
	const FuncVars vars = PlaceHolderFunctionVariableUtils::getResultFuncVars(tag, actionID,
		PlaceHolderFunctionVariable::kLoadAction, false, true, textModel, fBeginTagPos, fBeginTagLen, UIDRef(), stmt);
	for (const PlaceHolderFunctionVariable& f : vars)
		if (f.fType == PlaceHolderFunctionVariable::kFunctionVariable)
			stmt->add_trans("&" + f.fName, f.fValue.fActualValue, true);
	tag->AddTrans(stmt);
	wlog("#\tLoad action of placeholder %ld with object [%ld, %ld, %ld, '%s'], textposition [%ld, %ld]\n", pid,
		log_long(id.l1), log_long(id.l2), log_long(id.l3), id.s1.c_str(), log_long(fBeginTagPos), log_long(fBeginTagPos + fBeginTagLen));
	cstring value;
	const bool ok = stmt->execute(pool, value, id, nullptr, false);
	stmt->reset_locals();
	const UIDRef self = textModel->get_uidref();
	if (!ok) {
		tag->SetState(kLoadFailed, self, fBeginTagPos, fBeginTagLen, false);
		wlog("# Loading placeholder %ld at textpos %ld done with result code %d. Error while executing action %ld\n",
			pid, log_long(position), 401, log_long(actionID));
		return UsersErrorOpinion(401, textModel, stmt->fCommand, actionID, 3);
	}
	// No row empties the value and marks the tag kDroped. One row gives kOkay; with 3 rows the
	// state is kNotUnique, yet the value is still inserted.
	if (stmt->counter == 0) {
		tag->SetState(kDroped, self, fBeginTagPos, fBeginTagLen, true);
		value = cstring();
	} else {
		tag->SetState(stmt->counter == 1 ? kOkay : kNotUnique, self, fBeginTagPos, fBeginTagLen, true);
	}
	// Recording comes after the row count is judged, so a dropped record is written as empty
	// content.
	if (preferences::get_updatetype() == preferences::kUpdateRecord)
		if (const ErrorCode e = record_content(actionID, value, position); e != 0)
			return UsersErrorOpinion(e, textModel, stmt->fCommand, actionID, 3);
	insert_value(textModel, std::move(value));
	ITagLinkServiceUtils::apply_text_rules(textModel, tag, 2, nullptr);
	wlog("# Loading placeholder %ld at textpos %ld successfully finished.\n", pid, log_long(position));
	return 0;
}

// Writes the loaded content out for a later replay, which reads it back with read_key_content.
// Both kinds of load action use it; the log gets an entry on failure only, and the caller turns
// the code into its own result.
ErrorCode DataLinkLoadStoryCallback::record_content(int32 actionID, const cstring& content, int32 position)
{
	const ErrorCode e = ITagLinkServiceUtils::dump_placeholder_content(fIBeginTag, actionID, &content);
	if (e != 0)
		wlog("# Writing content of placeholder %ld at textpos %ld done with result code %ld. Error while writing "
			 "content : %ld.\n",
			log_long(fIBeginTag->GetPlaceholderID()), log_long(position), log_long(e), log_long(actionID));
	return e;
}

ErrorCode DataLinkLoadStoryCallback::replay_content(ctextmodel* textModel, int32 position)
{
	IDataLinkDataTagTextAttr* tag = fIBeginTag;
	const UIDRef self = textModel->get_uidref();
	// Replay goes by the tag's own select id. ProcessTag may have let the tag through because of a
	// forced action, so the id is tested again here.
	const int32 selectID = tag->GetSelectID();
	if (selectID <= 0) {
		tag->SetState(kLoadFailed, self, fBeginTagPos, fBeginTagLen, false);
		return UsersErrorOpinion(908, textModel, cstring(), selectID, 30);
	}
	cstring value, message;
	if (ITagLinkServiceUtils::read_key_content(tag, selectID, value, message) != 0) {
		// Content that cannot be read leaves the tag undefined, not failed as with a missing
		// select id. Both report 908; the last argument, 30 or 31, tells them apart.
		tag->SetState(kUndefState, self, fBeginTagPos, fBeginTagLen, false);
		wlog("%s\n", message.c_str());
		return UsersErrorOpinion(908, textModel, "\n\n" + message, selectID, 31);
	}
	tag->SetState(kOkay, self, fBeginTagPos, fBeginTagLen, false);
	insert_value(textModel, value);
	ITagLinkServiceUtils::apply_text_rules(textModel, tag, 2, nullptr);
	wlog("# Loading placeholder %ld at textpos %ld successfully finished.\n", log_long(tag->GetPlaceholderID()),
		log_long(position));
	return 0;
}

// Runs the tag's list statement over a value and returns the outcome. A tag without a list id, or
// an id without a statement, gets its value back unchanged.
cstring DataLinkLoadStoryCallback::list_value(ctextmodel* textModel, const cstring& value)
{
	IDataLinkDataTagTextAttr* tag = fIBeginTag;
	const int32 lovID = tag->GetLovID();
	if (lovID <= 0)
		return value;
	statement1* stmt = ITagLinkServiceUtils::get_statement(ITagLinkServiceUtils::get_selects(), lovID);
	if (!stmt)
		return value;
	stmt->Init(textModel, fBeginTagPos, fBeginTagLen);
	stmt->clear_trans();
	const idtype id = tag->GetID();
	stmt->add_trans("ID2", static_cast<SInt32>(id.l2));
	stmt->add_trans("ID3", static_cast<SInt32>(id.l3));
	stmt->add_trans("&StringID", id.s1, true);
	stmt->add_trans("placeholderID", static_cast<SInt32>(tag->GetPlaceholderID()));
	stmt->add_trans("&created", tag->GetCreated().write(yyyymmddhhmmss), true);
	stmt->add_trans("&modified", tag->GetModified().write(yyyymmddhhmmss), true);
	tag->AddTrans(stmt);
	// The result starts as the incoming value, so that is what returns if the statement writes
	// nothing to it.
	cstring listed = value;
	stmt->execute(ICoreServiceUtils::get_datapool(false, true), listed, id, nullptr, false);
	stmt->reset_locals();
	return listed;
}

// Replaces the tagged range with the stored table text named by tableID and marks the tables that
// came with it, so that they can be traced to their record and placeholder.
void DataLinkLoadStoryCallback::insert_table(ctextmodel* textModel, int32 delLen, int32 tableID,
	const cstring& objectName, bool suppressBuild)
{
	IDataLinkDataTagTextAttr* tag = fIBeginTag;
	const idtype record = tag->GetID();
	// The old text has to be fetched before restore_text replaces it; it is kept on the new table
	// as kTableOriginalText.
	const cstring kept = textModel->get_text(fBeginTagPos, delLen, ctextmodel::kTaggedText);
	const int32 placeholder = tag->GetPlaceholderID();
	ctablemodellist& tables = textModel->fTableModels;
	const int32 before = tables.GetModelCount(false);
	textservice::restore_text(textModel, fBeginTagPos, delLen, ICoreServiceUtils::get_datapool(false, true), tableID,
		tag, false);
	const int32 after = tables.GetModelCount(false);
	if (after == before || after == 0)
		return;
	const idtype none(0, 0, 0, cstring());
	// New tables are found by count: with 2 models before and 3 after, the loop handles index 2.
	// This relies on new models being numbered after the old ones.
	for (int32 n = before; n < after; ++n) {
		ctablemodel* table = tables.QueryNthModel(n);
		if (!table)
			break;
		const UIDRef ref = table->get_uidref();
		// The five attributes are written on the table's model looked up
		// once: writing them changes no table.
		ctablemodel* model = table::model(ref);
		tableattrs::set_tableattr(model, kTableID, 0, cstring(), record);
		tableattrs::set_tableattr(model, kTableObjectName, 0, objectName, none);
		tableattrs::set_tableattr(model, kTablePlaceholderID, placeholder, cstring(), none);
		tableattrs::set_tableattr(model, kTableOriginalText, 0, kept, none);
		tableattrs::set_tableattr(model, kTableTemplateID, tableID, cstring(), none);
		if (suppressBuild)
			IDataPanelServiceUtils::reduce_table(ref, -1, -1);
		else
			IDataPanelServiceUtils::rebuild_table(ref);
	}
}

// The related id decides what the value is: 8 a table or list, 1 text, 2 and 3 an image. Images
// and other ids return early, without outside texts or a change to the walk's position.
void DataLinkLoadStoryCallback::insert_value(ctextmodel* textModel, cstring value, int32 tableID, bool suppressBuild)
{
	IDataLinkDataTagTextAttr* tag = fIBeginTag;
	const int32 related = tag->GetRelatedToID();
	const int32 delLen = replaced_length(textModel);
	const int32 oldSpan = textModel->GetPrimaryStoryThreadSpan();
	if (related == 8) {
		value = list_value(textModel, value);
		if (tableID > 0)
			insert_table(textModel, delLen, tableID, value, suppressBuild);
	} else if (related == 1) {
		// The zero-width space is appended, not put in place of the value, so a header the value
		// may have is kept.
		if (plain_text_empty(value))
			value += "<0x200B>";
		textservice::insert_text(textModel, value.c_str(), fBeginTagPos, delLen, tag, true);
	} else if (related == 2 || related == 3) {
		textservice::insert_image(textModel, value, 5, 0.0f, nullptr, 1);
		return;
	} else {
		return;
	}
	// The outside texts go in before the span is measured, so the walk also skips them. With a tag
	// at 10, 5 characters replaced by 8 and a postfix of 2, the span grows by 5 and the walk goes
	// on at 10 + 5 + 5 = 20.
	ProcessOutsideText(textModel, false, false);
	correct_bounds(oldSpan, textModel->GetPrimaryStoryThreadSpan(), delLen);
}

ErrorCode DataLinkLoadStoryCallback::ProcessOutsideText(ctextmodel* textModel, bool deleteOnly, bool)
{
	IDataLinkDataTagTextAttr* tag = fIBeginTag;
	if (!tag || !textModel)
		return 0;
	// With deleteOnly set, a tag without outside texts goes on as well, so insert_xl_text is
	// called with its empty texts.
	if (!deleteOnly && !tag->has_outside_texts())
		return 0;
	// A story with a primary thread has a length; the tables' texts are
	// counted only without one.
	if (textModel->GetPrimaryStoryThreadSpan() <= 0 && textModel->TotalLength() <= 0)
		return 0;
	int32 start = -1, length = 0;
	ctext::style* endRun = nullptr;
	textModel->find_style("qz", fBeginTagPos, start, length, endRun, ctextmodel::kForward);
	if (start < 0)
		return 0;
	bool empty = false;
	// A run of a single zero-width character is how an empty value looks after loading. Such a tag
	// gets the IfEmpty variants of both texts.
	if (length == 1) {
		const cstring one(s_UTF8Str2TaggedText(textModel->get_text(start, 1, ctextmodel::kPlain).c_str()));
		empty = one == "<0x200B>" || one == "<0x200C>";
	}
	// Prefix and postfix texts are tagged texts of the outside-text form.
	const int32 end = start + length;
	const cstring post = empty ? tag->GetPostfixIfEmpty() : tag->GetPostfix();
	const cstring pre = empty ? tag->GetPrefixIfEmpty() : tag->GetPrefix();
	// The postfix goes first because it does not move the start. With a run from 10 to 14, a
	// prefix of 3 characters put in first would push the end to 17 and the postfix would land
	// inside the value. If the postfix fails, the prefix is not tried.
	ErrorCode r = xltext::insert_xl_text(textModel, end, end, post, empty ? xltext::kPostfixIfEmpty : xltext::kPostfix,
		tag, fParaStyle);
	if (r == 0)
		r = xltext::insert_xl_text(textModel, start, start - 1, pre, empty ? xltext::kPrefixIfEmpty : xltext::kPrefix,
			tag, fParaStyleBefore);
	return r;
}
