// Loading frame placeholders: the load of one frame (ITagLinkServiceUtils)
// and the load of lists of frames in sequence order (IFrameLinkServiceUtils).
#include "placeholders/frameload.h"

#include <algorithm>
#include <memory>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "base/datetime.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docframes.h"
#include "edit/frame/frameref.h"
#include "edit/frame/frametext.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/placeholdertag.h"
#include "items/tagslots.h"
#include "placeholders/errorlist.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/frameprologs.h"
#include "placeholders/funcvars.h"
#include "placeholders/storywalker.h"
#include "placeholders/taglinkservice.h"
#include "script/host/execscript.h"
#include "script/interpreter/alloctypes.h"
#include "script/runtime/prefs.h"
#include "script/runtime/statement1.h"
#include "sdk/lastloaded.h"
#include "services/coreservices.h"
#include "services/dovantdocs.h"
#include "services/pagequeries.h"
#include "services/textservice.h"
#include "text/ctextmodel.h"
#include "xml/cxmlentities.h"
#include "xml/xmlnode.h"

using namespace tagstate;

namespace placeholders {

// Reads the image numbers token by token: position, size, four rect numbers, then nine clip fields
// and a threshold. Position and size go back as far as they were read, rect only with all four
// numbers, clip only with all nine fields. True means read through the rect: the tokens 5, 0.5, 0,
// 0, 10, 20 give position 5, size 0.5, rect (0, 0, 10, 20) and true, with clip untouched.
bool read_image_infos(const cstring& infos, long& position, float& size, PMRect_& rect,
	std::unique_ptr<clipinfo>& clip)
{
	cscanner sc(infos, nullptr, true, cscanner::cplus, true, false, true, false);
	// Seeded with the caller's values, so a text that ends early writes the old numbers back
	// unchanged.
	long pos = position;
	float sz = size;
	double r[4] = {0, 0, 0, 0};
	clipinfo c;
	// Reads token k (0-based) of the expected kind; false ends the reading.
	auto integer = [&](SInt32& out) {
		if (sc.yylex(true, true) != cscanner::integer_)
			return false;
		out = sc.yylong;
		return true;
	};
	// A whole number such as 10 scans as an integer token, so both kinds are taken where a real is
	// expected.
	auto real = [&](double& out) {
		const int t = sc.yylex(true, true);
		if (t == cscanner::real_)
			out = sc.yydouble;
		else if (t == cscanner::integer_)
			out = static_cast<double>(sc.yylong);
		else
			return false;
		return true;
	};
	auto text = [&](cstring& out) {
		if (sc.yylex(true, true) != cscanner::string_)
			return false;
		out = sc.yytext;
		return true;
	};
	SInt32 n = 0;
	double d = 0;
	bool rectRead = false, clipRead = false;
	// A block run once: a break at the first token of the wrong kind still reaches the write-back
	// below.
	do {
		if (!integer(n))
			break;
		pos = n;
		if (!real(d))
			break;
		sz = static_cast<float>(d);
		if (!real(r[0]) || !real(r[1]) || !real(r[2]) || !real(r[3]))
			break;
		rectRead = true;
		if (!text(c.pathname) || !integer(c.pathindex) || !integer(c.flags) || !integer(c.cliptoFrame) ||
			!real(c.tolerance) || !real(c.minPathSize) || !real(c.inset) || !text(c.alphaPath) ||
			!integer(c.alphaIndex))
			break;
		clipRead = true;
		// The threshold is optional and 300 when missing.
		c.alphaTreshold = integer(n) ? static_cast<UInt32>(n) : 300;
	} while (false);
	position = pos;
	size = sz;
	if (rectRead)
		rect = PMRect_(r[0], r[1], r[2], r[3]);
	if (clipRead)
		clip = std::make_unique<clipinfo>(c);
	return rectRead;
}

}  // namespace placeholders

namespace {

bool recording() { return preferences::get_updatetype() == preferences::kUpdateRecord; }

// Records the loaded content of a frame's tag; the error, logged.
ErrorCode record_frame_content(DataLinkDataTagTextAttr* tag, int32 actionID, const UIDRef& ref,
	const cstring& content)
{
	const ErrorCode e = ITagLinkServiceUtils::dump_placeholder_content(tag, actionID, &content);
	if (e != 0)
		wlog("# Writing content of placeholder %ld with load action %ld of frame %ld failed with error %ld.\n",
			log_long(tag->GetPlaceholderID()), log_long(actionID), log_long(ref.fUID.uid), log_long(e));
	return e;
}

// Class 0 asks for every class and a tag of class -1 fits every request; any other pair is decided
// by the mapping of the xml entities. The list load's loadable is stricter and compares the two
// ids directly.
bool class_passes(long tagClass, long classID)
{
	if (classID == 0 || tagClass == -1)
		return true;
	return cxmlentities::classid_maps(ICoreServiceUtils::get_xmlentities(), tagClass, classID);
}

// The value of a load goes into the frame: a text frame gets it as tagged
// text, an image frame as the path of its image.
void put_value(DataLinkDataTagTextAttr* tag, const UIDRef& ref, const cstring& value, long position, float size,
	const PMRect_& rect, clipinfo* clip)
{
	// Kind 2 takes the value as text, kinds 3 and 11 as an image path; other kinds leave the frame
	// as it is. A failure shows only in the tag's state, since nothing is returned to load.
	const int32 related = tag->GetRelatedToID();
	if (related == 2) {
		ctextmodel* text = frame::scriptable::get_textmodel(ref, false);
		if (!text) {
			chierarchy* item = frame::page_item(ref);
			if (!item) {
				tag->SetState(kLoadFailed, ref, false);
				return;
			}
			// A page item without a text model is turned into a text frame first, then the model
			// is asked for again; the old null pointer says nothing about the converted item.
			item->convert_to_textframe();
			text = frame::scriptable::get_textmodel(ref, false);
		}
		// The whole text (the story's end mark stays) gives way to the value.
		if (text)
			textservice::insert_text(text, value.c_str(), 0, std::max<int32>(text->TotalLength() - 1, 0), nullptr,
				true);
		else
			tag->SetState(kLoadFailed, ref, false);
	} else if (related == 3 || related == 11) {
		if (textservice::insert_image(ref, value, static_cast<int32>(position), size, rect, clip, 1) != 0)
			tag->SetState(kLoadFailed, ref, false);
	}
}

// Runs a load action that is a script: a prolog with the frame's values is put before the command,
// and the script reports back through cells. The script fills the frame itself, so load returns
// this result without calling put_value.
ErrorCode run_load_script(script::script_outdata* outdata, UIDRef& ref, DataLinkDataTagTextAttr* tag,
	statement1* stmt, int32 actionID, XMLNode* serialData)
{
	// The cells must outlive the run: the sync flag and the record buffer are read from them after
	// the script has ended.
	placeholders::prolog_objects cells;
	const int64_t syncChanged = cells.cell(0);
	const bool record = recording();
	const int64_t recordBuffer = record ? cells.buffer(0x600001) : 0;
	// A named local, so the scope stays open until this function returns, past the
	// get_last_loaded_content call below.
	const loaded_content_scope loaded;
	const placeholders::prolog_values v = placeholders::frame_values(cells, tag, actionID, ref,
		PlaceHolderFunctionVariableUtils::getResultFuncVars(tag, actionID, PlaceHolderFunctionVariable::kLoadAction,
			false, true, nullptr, 0, 0, ref));
	// The serial data of an individualization reaches the script as gData.
	const int64_t data = serialData ? cells.lend(script::kFreeData, serialData) : 0;
	const std::string script =
		placeholders::frame_load_prolog(v, placeholders::link_of(ref), syncChanged, recordBuffer, data) +
		"#pragma _start_\n" + std::string(stmt->fCommand);
	const idtype id = tag->GetID();
	const long pid = log_long(tag->GetPlaceholderID());
	wlog("# Load frame action %ld of placeholder %ld with object [%ld, %ld, %ld, '%s'] for frame %ld\n",
		log_long(actionID), pid, log_long(id.l1), log_long(id.l2), log_long(id.l3), id.s1.c_str(),
		log_long(ref.fUID.uid));
	// The script gets a copy, so ref still names the original frame for the alive check and the
	// state writes after the run.
	UIDRef frame = ref;
	const bool ok = script::exec_script_frame(script, -2, std::string(), static_cast<int32_t>(actionID), nullptr,
		nullptr, frame, outdata);
	const ErrorCode error = ok ? 0 : 403;
	const int64_t changed = cells.read(syncChanged, 0);
	stmt->reset_locals();
	wlog(ok ? "# Load frame action %ld successfully finished.\n" : "# Load frame action %ld returned with error code!\n",
		log_long(actionID));
	// The script can delete the frame and its tag with it. No use of tag may move above this
	// check.
	if (!ITagLinkServiceUtils::StillAlive(ref, true))
		return error;
	if (error != 0) {
		tag->SetState(kLoadFailed, ref, false);
		return ITagLinkServiceUtils::UsersErrorOpinion(error, ref, stmt->fCommand, actionID, 10);
	}
	// A flag still at 0 means the script left the state to us: it becomes okay. Otherwise the tag
	// keeps the state it has and only its modified stamp is renewed.
	if (changed == 0)
		tag->SetState(kOkay, ref, true);
	else
		tag->SetModified(datetime::now(shortDateTime));
	if (record) {
		// The buffer's text is the fallback. A loaded image wins for any kind but 2, then a loaded
		// text: with both defined, kind 3 records the image and kind 2 the text.
		cstring content(cells.text(recordBuffer));
		cstring text, img;
		bool textDefined = false, imgDefined = false;
		DataPanelPageServices::get_last_loaded_content(text, textDefined, img, imgDefined);
		if (tag->GetRelatedToID() != 2 && imgDefined)
			content = img;
		else if (textDefined)
			content = text;
		if (const ErrorCode e = record_frame_content(tag, actionID, ref, content); e != 0)
			return ITagLinkServiceUtils::UsersErrorOpinion(e, ref, stmt->fCommand, actionID, 10);
	}
	return 0;
}

}  // namespace

// Loads one frame in three steps: checks that return 0 and leave the frame alone, then the value
// from one source (replay, override, serial data or statement, in that order), then put_value.
// Error numbers tell the source: 908 for replay, 401 for a statement, 403 for a script.
ErrorCode ITagLinkServiceUtils::load(bool overrideValue, const cstring& newValue, script::script_outdata* outdata,
	int, UIDRef& ref, ErrorCode&, long classID, PlaceholderDefinitions_*, idlist*, long image_pos, float image_size,
	bool overide_imagepos, bool overide_imagesize, const PMRect_& defaultFrameForTableCells, clipinfo* iclip, int32*,
	XMLNode* serialData, bool)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	// An item without a tag has no select id: nothing to load.
	DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::find_tag(ref);
	if (!pool.defined() || !tag)
		return 0;
	const int32 related = tag->GetRelatedToID();
	if (related == 12 || related == 10)
		return 0;
	const bool serial = serialData && related == 11;
	// Without serial data for kind 11 a select id is needed; with it a sync id will do. Select id
	// 0 and sync id 7 pass then, and the statement is later looked up as number 7 of the syncs.
	if ((!serial && tag->GetSelectID() < 1) || (serial && tag->GetSelectID() < 1 && tag->GetSyncID() < 1))
		return 0;
	if (!class_passes(tag->GetClassID(), classID) || layer_locked(ref, false))
		return 0;

	long position = image_pos;
	float size = image_size;
	PMRect_ rect = defaultFrameForTableCells;
	// Owns a clip read here, while clip only points, either into it or to the caller's iclip. It
	// must live until put_value has used the pointer.
	std::unique_ptr<clipinfo> ownClip;
	clipinfo* clip = iclip;
	cstring value;
	const bool replay = preferences::get_updatetype() == preferences::kUpdateReplay;
	// No statement runs on these two paths to deliver the placement, so it comes from the tag's
	// image slot. Position, size and rect may be taken over even when the slot holds no full clip.
	if (overrideValue || replay) {
		long number = 0;
		cstring infos;
		if (IFrameLinkServiceUtils::get_tag_value(ref, StdAttributesEnum::slotImageInfos, number, infos, false) == 0 &&
			placeholders::read_image_infos(infos, position, size, rect, ownClip) && ownClip)
			clip = ownClip.get();
	}
	if (replay) {
		const int32 selectID = tag->GetSelectID();
		// Only a serial frame with nothing but a sync id gets here with a select id below 1; the
		// check above has turned the others away.
		if (selectID < 1) {
			tag->SetState(kLoadFailed, ref, false);
			return UsersErrorOpinion(908, ref, cstring(), selectID, 12);
		}
		cstring message;
		if (read_key_content(tag, selectID, value, message) != 0) {
			tag->SetState(kUndefState, ref, false);
			wlog("%s\n", message.c_str());
			return UsersErrorOpinion(908, ref, message, selectID, 12);
		}
		const chierarchy* item = frame::page_item(ref);
		if (item && item->fImageData) {
			// An item with image data drops the placement read from the slot. The pointer is
			// cleared along with ownClip, as it may point into it.
			position = 0x100000;
			size = -1.0f;
			rect = PMRect_(0, 0, 0, 0);
			ownClip.reset();
			clip = nullptr;
		}
		tag->SetState(kOkay, ref, false);
	} else if (overrideValue) {
		value = newValue;
	} else if (serial && tag->GetSelectID() >= 1) {
		// The select id counts the serial entries from 1: id 3 needs at least three children and
		// reads object 2. Too few entries mark the load as failed, a null entry marks the frame as
		// dropped; both return 0, so a list load goes on.
		const int32 index = tag->GetSelectID();
		XMLNodes* entries = serialData->fChildren;
		if (!entries || entries->length() < index) {
			tag->SetState(kLoadFailed, ref, false);
			return 0;
		}
		XMLNode* entry = static_cast<XMLNode*>(entries->get_object(index - 1));
		if (!entry) {
			tag->SetState(kDroped, ref, true);
			return 0;
		}
		value = entry->content;
		// An empty entry ends here, before put_value, so the frame keeps its old content and its
		// state.
		if (value.empty()) {
			wlog("# Load serial data of placeholder %ld for frame %ld did not receive any data. Skipping layout "
				 "rules.\n",
				log_long(tag->GetPlaceholderID()), log_long(ref.fUID.uid));
			return 0;
		}
		tag->SetState(kOkay, ref, true);
	} else {
		int32 actionID = tag->GetSelectID();
		statement1* stmt = nullptr;
		// The pool of the statement's run also finds it.
		if (!serial) {
			stmt = get_statement(get_selects(), actionID, pool);
		} else {
			// Serial frames with a select id were served from the entries above, so the sync id is
			// the one left to use.
			actionID = tag->GetSyncID();
			stmt = get_statement(get_syncs(), actionID, pool);
		}
		stmt->Init(ref);
		if (stmt->fStmtType == statement::kScript)
			return run_load_script(outdata, ref, tag, stmt, actionID, serialData);
		// A link is asked for only now: a script action, handled above, runs for an unlinked tag
		// as well.
		if (!tag->IsLinked())
			return 0;
		const idtype id = tag->GetID();
		// The statement holds a pointer to this local during the run, so reset_more_defines_order
		// below has to come before any return.
		frame_infos infos;
		stmt->change_more_defines_order(order(&infos, &frame_infos::get));
		// Substitutions left from an earlier run are cleared first, then the record's, the
		// function variables' and the tag's own are added in this order.
		stmt->clear_trans();
		add_record_trans(stmt, tag, true);
		const FuncVars vars = PlaceHolderFunctionVariableUtils::getResultFuncVars(tag, actionID,
			PlaceHolderFunctionVariable::kLoadAction, false, true, nullptr, -1, -1, ref, serial ? nullptr : stmt);
		// A function variable is known to the statement by its name with an ampersand in front: a
		// variable x is replaced where &x stands.
		for (const PlaceHolderFunctionVariable& f : vars)
			if (f.fType == PlaceHolderFunctionVariable::kFunctionVariable)
				stmt->add_trans("&" + f.fName, f.fValue.fActualValue, true);
		tag->AddTrans(stmt);
		const bool ok = stmt->execute(pool, value, id, nullptr, false);
		stmt->reset_more_defines_order();
		stmt->reset_locals();
		if (infos.has_position && overide_imagepos)
			position = infos.position;
		if (infos.has_size && overide_imagesize)
			size = static_cast<float>(infos.size);
		// An index below -1 stands for no path. One usable index is enough: -2 and -1 make a clip,
		// -2 and -2 leave the earlier one in place.
		if (infos.has_clip && (infos.clip.pathindex >= -1 || infos.clip.alphaIndex >= -1)) {
			ownClip = std::make_unique<clipinfo>(infos.clip);
			clip = ownClip.get();
		}
		if (!ok) {
			tag->SetState(kLoadFailed, ref, false);
			return UsersErrorOpinion(401, ref, stmt->fLastCommand, actionID, 12);
		}
		// No record found: the frame is marked as dropped and keeps its content. With more than
		// one the value is still inserted, but the state tells that it was not unique.
		if (stmt->counter == 0) {
			tag->SetState(kDroped, ref, true);
			return 0;
		}
		tag->SetState(stmt->counter > 1 ? kNotUnique : kOkay, ref, true);
		if (recording())
			if (const ErrorCode e = record_frame_content(tag, actionID, ref, value); e != 0)
				return UsersErrorOpinion(e, ref, stmt->fCommand, actionID, 12);
	}
	// The same index test for a clip from the caller or the image slot, which has not been checked
	// yet.
	if (clip && clip->pathindex < -1 && clip->alphaIndex < -1)
		clip = nullptr;
	// Comes after the state was set, so a failed insert can replace an okay state with the failed
	// one.
	put_value(tag, ref, value, position, size, rect, clip);
	return 0;
}

ErrorCode ITagLinkServiceUtils::load(script::script_outdata* outdata, int iii, UIDRef& ref, ErrorCode& contin,
	long classID, PlaceholderDefinitions_* placeHolders, idlist* recordIDs, long image_pos, float image_size,
	bool overide_imagepos, bool overide_imagesize, const PMRect_& defaultFrameForTableCells, clipinfo* iclip,
	int32* placeholdersFound, XMLNode* serialData, bool updateCrossRefs)
{
	return load(false, cstring(), outdata, iii, ref, contin, classID, placeHolders, recordIDs, image_pos, image_size,
		overide_imagepos, overide_imagesize, defaultFrameForTableCells, iclip, placeholdersFound, serialData,
		updateCrossRefs);
}

// Position 5, size 0 and an empty rect are the same defaults the list load passes; with both flags
// true, the statement's own placement may replace them.
ErrorCode ITagLinkServiceUtils::load(bool overrideValue, script::script_outdata* outdata, int iii, UIDRef& ref,
	ErrorCode& contin, long classID, PlaceholderDefinitions_* placeHolders, idlist* recordIDs,
	const cstring& newValue, int32* placeholdersFound, XMLNode* serialData, bool updateCrossRefs)
{
	return load(overrideValue, newValue, outdata, iii, ref, contin, classID, placeHolders, recordIDs, 5, 0.0f, true,
		true, PMRect_(0, 0, 0, 0), nullptr, placeholdersFound, serialData, updateCrossRefs);
}

namespace {

// Whether the frame's tag is to be loaded (the designation and filters of
// the caller).
bool loadable(DataLinkDataTagTextAttr* t, int32 classid, PlaceholderDefinitions_* placeHolders, idlist* recordIDs,
	XMLNode* serialData)
{
	if (!t)
		return false;
	// This type passes ahead of every filter; the checks in the single frame load still apply to
	// it.
	if (t->GetType() == -2002)
		return true;
	const int32 related = t->GetRelatedToID();
	// Kinds 11 and 12 depend on serial data and an id alone: class, definitions and record ids are
	// not looked at.
	if (related == 11 || related == 12)
		return serialData && (t->GetSelectID() > 0 || t->GetSyncID() > 0);
	if (t->GetSelectID() <= 0)
		return false;
	if (classid != 0 && t->GetClassID() != classid && t->GetClassID() != -1)
		return false;
	if (t->GetPlaceholderID() <= 0)
		return false;
	if (placeHolders && !placeholders::has_definition(placeHolders, t->GetPlaceholderID()))
		return false;
	// A tag of class -1 needs no link, and the record filter does not apply to it.
	if (t->GetClassID() == -1)
		return true;
	return t->IsLinked() && (!recordIDs || recordIDs->contains(t->GetID()));
}

// Turns a designation into the layer argument of get_all_frames: document and current page become
// -3 and -4, the others pass their own enum value.
int32 layer_selector(IDesignate::State designated)
{
	if (designated == IDesignate::kDocument)
		return -3;
	if (designated == IDesignate::kCurrentPage)
		return -4;
	return static_cast<int32>(designated);
}

// The designations frames_of answers from the front document. Any other falls through to
// get_selected_frames, which returns null, so the list load ends with 0.
bool selects_frames(IDesignate::State d)
{
	return d == IDesignate::kDocument || d == IDesignate::kCurrentPage || d == IDesignate::kVisibleLayersOnly ||
		   d == IDesignate::kActiveLayerOnly;
}

}  // namespace

bool placeholders::has_definition(PlaceholderDefinitions_* defs, long placeholderID)
{
	for (int32 i = 0; i < defs->length(); ++i)
		if (PlaceholderDefinition* d = defs->get_object(i); d && d->id == placeholderID)
			return true;
	return false;
}

// A given list wins over the designation. The result is new and the caller's, or null when no
// frame is found.
UIDList* placeholders::frames_of(UIDList* inFrames, IDesignate::State designated, bool taggedOnly)
{
	if (inFrames)
		return IFrameLinkServiceUtils::get_sub_frames(inFrames, taggedOnly, false);
	if (selects_frames(designated))
		return IFrameLinkServiceUtils::get_all_frames(taggedOnly, true, UIDRef(), layer_selector(designated), false);
	return IFrameLinkServiceUtils::get_selected_frames(nullptr, false, false);
}

// Works in two passes: first every frame is loaded in list order, then the layout rules run, so
// that they meet the final content of all frames.
ErrorCode IFrameLinkServiceUtils::load(script::script_outdata* outdata, int32 classid, IDesignate::State designated,
	PlaceholderDefinitions_* placeHolders, idlist* recordIDs, UIDList* inFrames, bool overrideValue,
	const cstring& newValue, int32* placeholdersFound, int32 callerID, XMLNode* serialData,
	UIDList* skipLayoutRulesFrames, bool updateCrossRefs)
{
	ICoreServiceUtils::check_datapool(false, true);
	// With serial data untagged frames are listed too: the tagged list asks for a record id, which
	// a serial placeholder may lack. The loadable test then sorts out the rest.
	std::unique_ptr<UIDList> frames(inFrames ? get_sub_frames(inFrames, false, false)
											 : placeholders::frames_of(nullptr, designated, serialData == nullptr));
	if (!frames)
		return 0;
	std::unique_ptr<UIDList> doneList;
	ErrorCode result = 0, contin = 0;
	for (int32 i = 0; i < frames->size(); ++i) {
		UIDRef frame = frames->GetRef(i);
		DataLinkDataTagTextAttr* t = tag_of(frame);
		if (!loadable(t, classid, placeHolders, recordIDs, serialData))
			continue;
		// Read before the load, as the tag may be gone when the closing log line needs the number.
		const long seq = log_long(t->GetSequenceNr());
		wlog("\n# ===== Loading frame %ld with sequence nr %ld\n", log_long(frame.fUID.uid), seq);
		// Only a filtered load keeps its own list of frames for the layout pass; an unfiltered one
		// uses the whole list. A filtered load with callerID 1 collects nothing and so runs no
		// layout rules.
		if (callerID != 1 && (placeHolders || recordIDs)) {
			if (!doneList)
				doneList = std::make_unique<UIDList>(frame.fDB);
			if (!doneList->Contains(frame.fUID))
				doneList->push_back(frame.fUID);
		}
		if (outdata)
			outdata->fPassengers = inFrames;
		if (overrideValue)
			result = ITagLinkServiceUtils::load(true, outdata, 123, frame, contin, classid, placeHolders, recordIDs,
				newValue, placeholdersFound, serialData, false);
		else
			result = ITagLinkServiceUtils::load(outdata, 123, frame, contin, classid, placeHolders, recordIDs, 5, 0.0f,
				true, true, PMRect_(0, 0, 0, 0), nullptr, placeholdersFound, serialData, false);
		// The caller's list is lent for one frame load only, so outdata keeps no pointer to it
		// afterwards.
		if (outdata)
			outdata->fPassengers = nullptr;
		if (result == 0 && placeholdersFound)
			++*placeholdersFound;
		wlog("# ===== Loading frame %ld with sequence nr %ld done with result code %ld\n\n",
			log_long(frames->GetRef(i).fUID.uid), seq, log_long(result));
		// An error skips the layout rules below; a continue flag with result 0 ends the loop but
		// still lets them run.
		if (result != 0 || contin != 0)
			break;
		// The load may have removed the frame or changed its tag, so the tag is looked up anew
		// instead of using t.
		if (ITagLinkServiceUtils::StillAlive(frame, true))
			if (DataLinkDataTagTextAttr* now = tag_of(frame))
				now->SetModified(datetime::now(shortDateTime));
	}
	(void)updateCrossRefs;
	if (result != 0)
		return result;

	// The layout rules of the loaded frames, in the order of their pages and
	// smart-item labels; a frame whose rules removed it drops out.
	std::vector<UIDRef> layout;
	const UIDList& source = (placeHolders || recordIDs) ? (doneList ? *doneList : UIDList(frames->fDB)) : *frames;
	for (int32 i = 0; i < source.size(); ++i)
		layout.push_back(source.GetRef(i));
	// The stable sort keeps the load order among frames that compare as equal.
	std::stable_sort(layout.begin(), layout.end(), document::sort_by_kennung);
	const int32 kind = callerID == 1 ? 32 : 2;
	for (UIDRef& frame : layout) {
		// The rules of one frame may remove another that comes later in this list, so each is
		// checked just before its turn.
		if (!ITagLinkServiceUtils::StillAlive(frame, false))
			continue;
		// The list is both read and filled: a frame runs its rules once, even when it is listed
		// twice or the caller passes the same list to a further load.
		if (skipLayoutRulesFrames) {
			if (skipLayoutRulesFrames->Contains(frame.fUID))
				continue;
			skipLayoutRulesFrames->push_back(frame.fUID);
		}
		int32 counter = 0;
		// The counter starts anew for each frame, and the rules have no influence on the result
		// returned.
		ITagLinkServiceUtils::apply_layout_rules(frame, kind, counter);
	}
	return result;
}

ErrorCode IFrameLinkServiceUtils::load(UIDList* inFrames)
{
	return load(nullptr, 0, IDesignate::kUndef, nullptr, nullptr, inFrames, false, cstring(), nullptr, 0, nullptr,
		nullptr, false);
}

ErrorCode IFrameLinkServiceUtils::query_frame(int32, const idtype&, UIDRef& frame, bool)
{
	frame = UIDRef();
	return GetFrontDocument() ? 0 : -1;
}
