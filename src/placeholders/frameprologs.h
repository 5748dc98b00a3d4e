#pragma once
// The prologs of the frame action scripts: the frame load action, the post
// action of a build and the repeating element data action of a build
// placeholder. Same conventions as prologs.h: values between double quotes
// are escaped literals, cells and lists are handles of the script space
// (prolog_objects) that the caller reads back after the run.
//
// Threads: main thread only.

#include <cstdint>
#include <string>

#include "base/cstring.h"
#include "placeholders/prologs.h"

namespace placeholders {

// The link of the frame's image: its path, file name and folder.
struct link_values {
	cstring path, name, folder;
};
link_values link_of(const UIDRef& frame);

// The values of a frame action's prolog: the tag, the action, the document
// id of frame's document and the function variables vars, whose names and
// values become lists of cells.
prolog_values frame_values(prolog_objects& cells, IDataLinkDataTagTextAttr* tag, int32 actionID, const UIDRef& frame,
	FuncVars vars);

// The frame load prolog: the sync-changed cell, the record buffer (0 when
// not recording) and the serial data node (0 without one).
std::string frame_load_prolog(const prolog_values& v, const link_values& link, int64_t syncChanged,
	int64_t exportValue, int64_t data);
// The frame store prolog.
std::string frame_store_prolog(const prolog_values& v, const link_values& link);
// The build post prolog: the list of built frames.
std::string build_post_prolog(const prolog_values& v, int64_t frames);
// The handles of the repeating element data prolog: the output lists and
// cells, and the fields of the sync record (all 0 without one).
struct repeating_handles {
	int64_t productIDs = 0, classID = 0, pageItemIDs = 0, format = 0;
	int64_t oldValue = 0, newValue = 0, state = 0, syncChanged = 0, privateSync = 0;
};
std::string repeating_element_prolog(const prolog_values& v, const link_values& link, const repeating_handles& h);

}  // namespace placeholders
