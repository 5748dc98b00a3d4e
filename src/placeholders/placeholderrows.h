#pragma once
// The placeholder:: rows of the script language that reach the placeholder
// services: load, store, link, link2, get_value, sget_value, defined. A row
// works on its frame argument when it is a live frame, else on the text
// range the running script was started for (a placeholder's action), else on
// the frame the script runs for; without any of them it answers 1116. Also
// change_tags and the function-variable rows (is_valid_funcvar,
// get_funcvar_val, set_funcvar_val).
// The driver adds the table to the host's at start-up (script::add_rows).
//
// Ownership: the filters a row builds live for the call.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/uid.h"
#include "script/interpreter/intrinsic.h"

class ctextmodel;
class IDataLinkDataTagTextAttr;
class LongintList;
class idlist;
class idtype;

namespace placeholder {

// The operations behind the rows: frame form (start -2 only the frame's own
// placeholder, other negative starts the frame's text and then the frame)
// and text form.
ErrorCode load(long classid, const UIDRef& ref, long start, long len, IDataLinkDataTagTextAttr* currentTag,
	LongintList* placeHolders, idlist* recordIDs);
ErrorCode load(long classid, ctextmodel* textModel, long start, long len, IDataLinkDataTagTextAttr* currentTag,
	LongintList* placeHolders, idlist* recordIDs);
ErrorCode store(long classid, const UIDRef& ref, long start, long len, IDataLinkDataTagTextAttr* currentTag);
ErrorCode store(long classid, ctextmodel* textModel, long start, long len, IDataLinkDataTagTextAttr* currentTag);
// Relinking: the tables it shrinks go to reducedTables when given.
ErrorCode link(long classid, const idtype& id, const UIDRef& ref, long start, long len, short canChangeStatics,
	UIDList* reducedTables = nullptr);
ErrorCode link(long classid, const idtype& id, ctextmodel* textModel, long start, long len, short canChangeStatics,
	UIDList* reducedTables = nullptr);
// One slot of the frame's tag (textIndex < 0) or of the tag at textIndex.
ErrorCode get_value(const UIDRef& ref, long slot, long& v, cstring& sv, long textIndex, long* start_out,
	long* len_out);
// Writes one slot into the text tags (dest 2), the frame tags (1) or both (0,
// 3) of the frame; 1217 for a frame without database or UID, else 0.
ErrorCode change_tags(const UIDRef& ref, long classid, long slot, long value, const cstring& svalue, long dest,
	long ipos, long ilen);
// 257 integer slot, 259 text slot.
long slottype(long slot);
// Sets placeholder plid with the record id on the frame's tag (plid -2: a new
// empty tag; other negative ids change nothing): 1217 for a frame without
// database or UID, 1244 (plid -2) for no page item, 808 without tag; a
// refused definition is reported by a warning and answers 0.
ErrorCode define_(const UIDRef& placed_item, long plid, long id, long id2, long id3, const cstring& s1);
// There is no placeholder panel: 0.
ErrorCode reload_panel(long classid, bool reloadAll);

extern const script::rowtable kScriptRows;

}  // namespace placeholder
