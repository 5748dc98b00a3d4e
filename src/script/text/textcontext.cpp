/*
 * Connects the script rows to the story, range and frame held by the script host. The functions
 * fetch the host by a dynamic cast at each call and read its fields directly, so they see changes
 * made between calls. Most rows build on query_textmodel, which gives the script's own story or
 * climbs from a table cell to the outermost one.
 */
#include "script/text/textcontext.h"

#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cscript.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace textmodel {

namespace scriptable {

script::cscript* host_of(script::cinterpreter* cip) { return dynamic_cast<script::cscript*>(cip); }

ctextmodel* query_textmodel(script::cinterpreter* cip, int32* pos_in_primary)
{
	script::cscript* cis = host_of(cip);
	if (!cis || !cis->fTextModel)
		return nullptr;
	ctextmodel* story = cis->fTextModel;
	// Without an output pointer there is no climbing: a script inside a cell gets the cell's
	// story.
	if (!pos_in_primary)
		return story;
	// Each pass moves one table outward and overwrites the position, so with nested tables the one
	// found in the outermost story remains. A story outside any table leaves *pos_in_primary
	// untouched, so callers set it beforehand.
	while (story->fOwner && story->fOwner->fTable) {
		ccell* cell = story->fOwner;
		ctablemodel* table = cell->fTable;
		int32 r = -1, c = -1;
		for (crow* row = table->FirstRow(); row; row = table->NextRow()) {
			++r;
			const SInt32 at = row->cells.get_pos(cell, false);
			if (at != static_cast<SInt32>(kNoPosition)) {
				c = static_cast<int32>(at);
				break;
			}
		}
		ctextmodel* parent = table->GetParent();
		if (!parent)
			break;
		int32 cellLen = 0;
		const int32 pos = c == -1 ? 0 : parent->id_index_of_cell(table->fUIDRef, r, c, cellLen);
		// A negative index means the cell was not located; the former position is kept, but the
		// climb goes on.
		if (pos >= 0)
			*pos_in_primary = pos;
		story = parent;
	}
	return story;
}

// Other indexes pass through unchanged with result 0, even without a script story.
int32 check_selection(script::cinterpreter* cip, int32& index, int32& len)
{
	if (index != kSelection)
		return 0;
	if (!query_textmodel(cip, nullptr))
		return kTextModelErr;
	index = kEnd;
	len = 0;
	return 0;
}

void justify_index(script::cinterpreter* cip, int32& pos, int32& len)
{
	if (script::cscript* cis = host_of(cip))
		cis->justify_index(pos, len);
}

int32 prepare_script_tag(cstring& outTmpID, script::cscript* cis, ctextmodel* textModel)
{
	outTmpID = cstring();
	return cis && textModel ? 0 : -1;
}

int32 update_script_tag(const cstring&, script::cscript* cis, ctextmodel* textModel)
{
	return cis && textModel ? 0 : -1;
}

ctextmodel* story_arg(script::callargs& args, int i)
{
	auto* ref = static_cast<UIDRef*>(args.object(i, script::kUIDRef));
	// A frame that has no story falls through to the script's own story as well.
	if (ref && *ref != UIDRef::gNull)
		if (ctextmodel* story = story_of_frame(*ref))
			return story;
	return query_textmodel(&args.interpreter(), nullptr);
}

}  // namespace scriptable
}  // namespace textmodel

namespace script {
namespace {

using textmodel::scriptable::host_of;
using textmodel::scriptable::query_textmodel;

int64_t SI_available(cinterpreter& ip, callargs&) { return query_textmodel(&ip, nullptr) ? 1 : 0; }

int64_t SI_position_start(cinterpreter& ip, callargs&)
{
	// A placeholder's range cannot be looked up again here: the last known
	// range stays.
	cscript* cis = host_of(&ip);
	return cis && cis->fTextModel ? static_cast<int64_t>(cis->fStart) : -1;
}

int64_t SI_length(cinterpreter& ip, callargs&)
{
	cscript* cis = host_of(&ip);
	return cis && cis->fTextModel ? static_cast<int64_t>(cis->fLen) : -1;
}

int64_t SI_fulllength(cinterpreter& ip, callargs& args)
{
	cscript* cis = host_of(&ip);
	if (!cis)
		return textmodel::kNoScriptParserErr;
	// A valid script frame decides alone: if it has no story the result is 0, without falling back
	// to fTextModel.
	ctextmodel* story = cis->fFrameUID.GetUID() != kInvalidUID ? textmodel::story_of_frame(cis->fFrameUID)
																 : cis->fTextModel;
	if (!story)
		return 0;
	// A non-zero argument 0 counts the total length instead of the primary text. One is taken off
	// and the result stays at 0 or above: 12 gives 11, 1 gives 0.
	const int32 n = args.integer(0) != 0 ? story->TotalLength() : story->GetPrimaryStoryThreadSpan();
	return n > 0 ? n - 1 : 0;
}

int64_t SI_force_redraw(cinterpreter&, callargs&) { return 0; }

}  // namespace

#include "builtin_table_textpositions.inc"

}  // namespace script
