// Storing frame placeholders: the store action of one frame, a statement
// (with the record, the image's path and its path relative to the
// document's folder) or a script (ITagLinkServiceUtils::store).
#include "placeholders/frameload.h"

#include "base/cfile.h"
#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "items/placeholdertag.h"
#include "placeholders/errorlist.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/frameprologs.h"
#include "placeholders/funcvars.h"
#include "placeholders/storywalker.h"
#include "placeholders/taglinkservice.h"
#include "script/host/execscript.h"
#include "script/runtime/statement1.h"
#include "services/coreservices.h"
#include "xml/cxmlentities.h"

using namespace tagstate;

void placeholders::add_store_trans(statement* stmt, IDataLinkDataTagTextAttr* tag, const cstring& path,
	const cstring& relpath)
{
	// Must come before the values are added: it drops those set earlier, which would otherwise mix
	// with this frame's.
	stmt->clear_trans();
	// The record values of every action statement (their order does not
	// matter: values are found by their keys), then the two paths.
	add_record_trans(stmt, tag, false);
	stmt->add_trans("&path", path, true);
	stmt->add_trans("&relpath", relpath, true);
	tag->AddTrans(stmt);
}

// Runs the store action of ref's tag, as a script or as a statement. The result 0 means stored,
// but also nothing to do: no data pool, no tag, no store action or another class.
ErrorCode ITagLinkServiceUtils::store(script::script_outdata* outdata, int, UIDRef& ref, ErrorCode&, long classID,
	PlaceholderDefinitions_*, idlist*)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(ref);
	if (!pool.defined() || !tag || tag->GetStoreID() < 1)
		return 0;
	// A classID of 0 stores every class, and a tag of class -1 is stored whichever class is asked
	// for. Otherwise the tag's class must map to classID.
	if (classID != 0 && tag->GetClassID() != -1 &&
		!cxmlentities::classid_maps(ICoreServiceUtils::get_xmlentities(), tag->GetClassID(), classID))
		return 0;
	const int32 actionID = tag->GetStoreID();
	statement1* stmt = get_statement(get_updates(), actionID);
	stmt->Init(ref);
	const cstring link = placeholders::link_of(ref);
	const idtype id = tag->GetID();
	if (stmt->fStmtType == statement::kScript) {
		placeholders::prolog_objects cells;
		const placeholders::prolog_values v = placeholders::frame_values(cells, tag, actionID, ref,
			PlaceHolderFunctionVariableUtils::getResultFuncVars(tag, actionID,
				PlaceHolderFunctionVariable::kWriteAction, false, true, nullptr, 0, 0, ref));
		const std::string script = placeholders::frame_store_prolog(v, link) + "#pragma _start_\n" +
								   std::string(stmt->fCommand);
		wlog("# Store frame action %ld of placeholder %ld with object [%ld, %ld, %ld, '%s'] for frame %ld\n",
			log_long(actionID), log_long(tag->GetPlaceholderID()), log_long(id.l1), log_long(id.l2),
			log_long(id.l3), id.s1.c_str(), log_long(ref.fUID.uid));
		// The script call gets a copy, so ref still names the stored frame in the checks and
		// reports below.
		UIDRef frame = ref;
		const bool ok = script::exec_script_frame(script, -3, std::string(), static_cast<int32_t>(actionID), nullptr,
			nullptr, frame, outdata);
		stmt->reset_locals();
		wlog(ok ? "# Store frame action %ld successfully finished.\n"
				: "# Store frame action %ld returned with error code!\n",
			log_long(actionID));
		const ErrorCode error = ok ? 0 : 403;
		// The script may have deleted the frame. The tag must not be touched then, so the bare
		// result, 0 or 403, is returned without setting a state.
		if (!StillAlive(ref, true))
			return error;
		if (error == 0)
			return 0;
		tag->SetState(kLoadFailed, ref, false);
		return UsersErrorOpinion(error, ref, stmt->fCommand, actionID, 13);
	}
	// Only the statement branch insists on a link; a script has already run above, with an empty
	// one if need be.
	if (link.empty()) {
		tag->SetState(kLoadFailed, ref, false);
		return UsersErrorOpinion(-1, ref,
			cstring(nullptr, "Link path for frame with placeholder [%ld, %ld, %ld, '%s']", log_long(id.l1),
				log_long(id.l2), log_long(id.l3), id.s1.c_str()),
			actionID, 14);
	}
	cdocument* doc = ref.fDB ? ref.fDB->get_document() : nullptr;
	const cstring relpath = cfile(link).relpath(doc ? cfile(doc->fPath).path('/') : cstring());
	// An unlinked tag isn't an error: nothing is executed and its state stays as it was.
	if (!tag->IsLinked())
		return 0;
	frame_infos infos;
	// The statement now refers to the local infos, so the reset after execute must run before this
	// function returns. Don't put a return in between.
	stmt->change_more_defines_order(order(&infos, &frame_infos::get));
	placeholders::add_store_trans(stmt, tag, link, relpath);
	cstring value;
	const bool ok = stmt->execute(pool, value, id, nullptr, true);
	stmt->reset_more_defines_order();
	if (ok)
		return 0;
	tag->SetState(kLoadFailed, ref, false);
	// A failed statement reports 401 with the last command, a failed script 403 with its stored
	// command.
	return UsersErrorOpinion(401, ref, stmt->fLastCommand, actionID, 13);
}
