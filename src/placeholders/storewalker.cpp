/*
 * Writes the current text of placeholders back through their store actions, one tag at a time. The
 * base walk in Callback runs backwards through the range and asks IsProcessableTag about each tag
 * it finds; for an accepted one, ProcessTag reads the tag and its range from fIBeginTag,
 * fBeginTagPos and fBeginTagLen, which Callback has set. After the text, ProcessInline gets the
 * inline frames, whose own text is walked next. A nonzero result from ProcessTag or ProcessInline
 * ends the walk.
 */
#include "placeholders/storewalker.h"

#include "base/corestate.h"
#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/funcvars.h"
#include "placeholders/prologs.h"
#include "placeholders/taglinkservice.h"
#include "script/host/execscript.h"
#include "script/runtime/statement1.h"
#include "services/coreservices.h"
#include "settings/stringkeys.h"
#include "text/ctextmodel.h"

using namespace tagstate;

DataLinkStoreStoryCallback::DataLinkStoreStoryCallback(PlaceholderDefinitions_* placeHolders, idlist* recordIDs,
	int32 theClassID, IDataLinkDataTagTextAttr* ignoreTag)
	: DataLinkStoryCallback(kDataLinkStoreCmdTextKey, kStoreCallback),
	  fPlaceHolders(placeHolders),
	  fRecordIDs(recordIDs),
	  classID(theClassID),
	  fIgnoreTag(ignoreTag)
{
	SetName(theClassID);
}

bool16 DataLinkStoreStoryCallback::IsProcessableTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel)
{
	if (!tag)
		return false;
	const int32 related = tag->GetRelatedToID();
	if (related >= 10 && related <= 12)
		return false;
	if (IsConditionalText(textModel) || tag->GetStoreID() <= 0)
		return false;
	// Null filters and class 0 accept everything, but the tag must still be linked and have a
	// positive placeholder ID.
	return passes_filters(tag, fPlaceHolders, fRecordIDs, classID);
}

ErrorCode DataLinkStoreStoryCallback::ProcessInline(const UIDRef& frame)
{
	// No frame counts as success, since any other result would stop the walk.
	if (frame.fUID.uid == 0)
		return 0;
	UIDList one(frame);
	return IFrameLinkServiceUtils::store(&one);
}

ErrorCode DataLinkStoreStoryCallback::ProcessTag(ctextmodel* textModel)
{
	IDataLinkDataTagTextAttr* tag = fIBeginTag;
	if (!tag)
		return 800;
	const int32 actionID = tag->GetStoreID();
	// The ignored tag is left out here, not in IsProcessableTag, so Callback still counts it in
	// fTagsSeen.
	if (actionID <= 0 || tag == fIgnoreTag)
		return 0;
	statement1* stmt = ITagLinkServiceUtils::get_statement(ITagLinkServiceUtils::get_updates(), actionID);
	stmt->Init(textModel, fBeginTagPos, fBeginTagLen);
	const idtype id = tag->GetID();
	const UIDRef self = textModel->get_uidref();
	const FuncVars vars = PlaceHolderFunctionVariableUtils::getResultFuncVars(tag, actionID,
		PlaceHolderFunctionVariable::kWriteAction, false, true, textModel, fBeginTagPos, fBeginTagLen, UIDRef());

	if (stmt->fStmtType == statement::kScript) {
		const int32 total = textModel->TotalLength();
		// A tag reaching the story's end gives up the last character: with total 50, position 40
		// and length 10, delLen is 9.
		int32 delLen = fBeginTagPos + fBeginTagLen >= total ? total - fBeginTagPos - 1 : fBeginTagLen;
		if (delLen < 0)
			delLen = 0;
		const int32 oldSpan = textModel->GetPrimaryStoryThreadSpan();
		placeholders::prolog_objects cells;
		placeholders::prolog_values v;
		v.tag = tag;
		v.actionID = actionID;
		v.documentID = placeholders::document_id_of(self);
		v.vars = vars;
		std::vector<cstring> names, values;
		placeholders::funcvar_texts(v.vars, names, values);
		v.names = cells.strings(names);
		v.values = cells.strings(values);
		const std::string script =
			placeholders::text_store_prolog(v) + "#pragma _start_\n" + std::string(stmt->fCommand);
		wlog("# Store text action %ld of placeholder %ld for object [%ld, %ld, %ld, '%s'], textposition [%ld, %ld]\n",
			log_long(actionID), log_long(tag->GetPlaceholderID()), log_long(id.l1), log_long(id.l2), log_long(id.l3), id.s1.c_str(), log_long(fBeginTagPos),
			log_long(fBeginTagPos + fBeginTagLen));
		script::script_outdata out;
		const bool ok = script::exec_script_text(script, nullptr, textModel, fBeginTagPos, fBeginTagLen, tag,
			UIDRef(), -3, &out, std::string(), actionID);
		stmt->reset_locals();
		wlog(ok ? "# Store text action %ld successfully finished.\n"
				: "# Store text action %ld returned with error code!\n",
			log_long(actionID));
		// The script may change the story's length: a span going from 100 to 97 gives -3, which
		// moves both the walk's end and its position.
		const int32 change = textModel->GetPrimaryStoryThreadSpan() - oldSpan;
		fStoryLength += change;
		fRunPosition = fBeginTagPos + delLen + change;
		tag->SetState(ok ? kOkay : kLoadFailed, self, fBeginTagPos, fBeginTagLen, false);
		if (!ok)
			UsersErrorOpinion(403, textModel, stmt->fCommand, actionID, 5);
		return ok ? 0 : 403;
	}

	// Translations belong to one tag; cleared first, so that none set earlier on this statement
	// reaches this command.
	stmt->clear_trans();
	add_record_trans(stmt, tag, false);
	// A variable named x is looked up as &x; other kinds of variable are not passed on.
	for (const PlaceHolderFunctionVariable& f : vars)
		if (f.fType == PlaceHolderFunctionVariable::kFunctionVariable)
			stmt->add_trans("&" + f.fName, f.fValue.fActualValue, true);
	tag->AddTrans(stmt);
	cstring value;
	const bool ok = stmt->execute(ICoreServiceUtils::get_datapool(false, true), value, id, nullptr, true);
	stmt->reset_locals();
	if (!ok) {
		tag->SetState(kLoadFailed, self, fBeginTagPos, fBeginTagLen, false);
		// UsersErrorOpinion reports the error and returns 0, so the walk goes on to the next tag,
		// unlike the 403 of a script.
		return UsersErrorOpinion(401, textModel, stmt->fLastCommand, actionID, 6);
	}
	return 0;
}
