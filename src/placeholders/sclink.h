#pragma once
// sclink, the script type Link: one placed placeholder as a script sees it,
// a frame with a placeholder tag or a tagged text range. A link is a
// snapshot of what the collection found (identity, range, page, box,
// function variables); only the rows that fetch text, layer name, image path
// or page title look at the document again. The cross-reference fields are
// filled by nothing in this system and keep their initial values.
//
// Links belong to the link list that made them (sclinklist.h) and reach a
// script only as handles inside their list's entry (kLinkObject): a link the
// list deletes ends its handle first, so a script's stale link reads as
// missing.
//
// The link:: rows join the host's table at start-up (script::add_rows).
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "base/typedlists.h"
#include "placeholders/funcvars.h"
#include "script/interpreter/intrinsic.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class ctextmodel;

class sclink {
public:
	typedef PlaceHolderFunctionVariable::ActionType ActionType;

	idtype2 value;
	cstring layer;
	cstring imagePath;
	PMRect_ bbox;
	UIDRef frameRef;
	ctextmodel* textModel = nullptr;  // the document's
	cstring hl_docName, hl_docFolder, hl_docPath;
	int32 hl_bookPage = 0, hl_docPage = 0;
	cstring hl_bookPageStr, hl_docPageStr;
	cstring hl_bookPageName, hl_docPageName;
	cstring hl_name, hl_destName;
	PMRect_ hl_frame;
	int32 hl_textpos = -1;
	PMPoint hl_textxy;
	UIDRef hl_frameRef;
	UIDRef hl_src_frameRef;
	int32 hl_src_pos = -1, hl_src_len = 0;
	UIDRef hl_src_ref, hl_dest_ref;
	int32 hl_type = -1;
	cstring hl_info;
	KeyValues keyvalues;  // owned
	ActionType actionType = PlaceHolderFunctionVariable::kInvalidAction;
	FuncVars fFuncVars_Load, fFuncVars_Write, fFuncVars_Sync, fFuncVars_Build;

	sclink() : value(0, 0) {}
	sclink(const idtype& id, int32 classid, int32 maxlen) : value(id, classid, maxlen) {}
	sclink(int32 placeholderid, int32 maxlen) : value(placeholderid, maxlen) {}
	sclink(const sclink&) = delete;
	sclink& operator=(const sclink&) = delete;
	~sclink() { keyvalues.clear(true); }

	// The number of function variables of an action kind (1 to 4; others
	// are logged and count 0).
	int32 count_funcvars(ActionType type) const;
	// Name and actual value of the n-th variable of a kind; -1 (logged) for
	// an unknown kind or n outside the list, name and value unchanged then.
	int32 get_nth_funcvar(ActionType type, int32 n, cstring& name, cstring& val) const;

private:
	const FuncVars* funcvars(ActionType type) const;
};

namespace sclinks {

// The handle of a link inside its list's entry (listHandle, 0 for none).
int64_t link_handle(script::cinterpreter& ip, int64_t listHandle, sclink* link);
// The link argument i names; null for a missing or stale one.
sclink* link_arg(const script::callargs& a, int i);
// Ends the handle of a link that is being deleted.
void forget_link(sclink* link);

extern const script::rowtable kLinkRows;

}  // namespace sclinks
