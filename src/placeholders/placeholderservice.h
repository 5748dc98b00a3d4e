#pragma once
// IPlaceHolderServiceUtils: the placeholder definitions and actions of the
// current data pool. Definitions are looked up by id and kept in one
// process-wide cache (in the order of their first lookup) until the data
// pool is logged out (release_placeholders); define_tag copies a definition
// into a placeholder tag.
//
// Ownership: the cache owns its definitions; find_placeholder and the
// getters hand out borrowed pointers, valid until the next
// release_placeholders.
// Failure: no data pool or a statement that does not run gives null, -1 or
// the empty text; define_tag logs its failures (802, 909).
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "placeholders/placeholder.h"

class IDataLinkDataTagTextAttr;
class ctextmodel;

class IPlaceHolderServiceUtils {
public:
	enum placeholder_type { kAnyPlaceholder = 0, kTextPlaceholder = 1, kFramePlaceholder = 2 };

	// "[Unknown Placeholder]" (-1 and unknown ids), "[Empty Placeholder]"
	// (0), "[No Placeholder]" (-2), else the definition's name.
	static cstring get_name(int32 ID);
	// The definition's relatedTo; -1 for -2, -1, 0 and unknown ids.
	static int32 get_relatedto(int32 ID);
	// type 1 load, 2 store, 3 list of values, 4 sync action id, 5 colour
	// id; -1 for the special ids, unknown ids and other types.
	static int32 get_actionID(int32 ID, int32 type);
	// The statement text of action actionID; empty when there is none.
	static cstring load_action(int32 actionID);
	// The cached definition, loaded on first use; null without data pool or
	// when the XML query cannot run.
	static PlaceHolder* find_placeholder(int32 plID);
	// Copies the definition placeHolderID (type: which targets it may have)
	// into tag and gives it the record id: 0, 802 (no tag) or 909 (no such
	// definition, or one of the wrong target kind). Placeholder id -2
	// clears the tag's placeholder id and sets only the record id.
	static ErrorCode define_tag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel, int32 startPos,
		int32 placeHolderID, const idtype& ID, int type);
	// Deletes every cached definition (data-pool logout).
	static void release_placeholders();
	// The number of cached definitions.
	static int32 cached();
	// Appends the actions of action class classid (-123: the classes 1 to
	// 13, 27, 29, 32 and 125; isActionID: the one action classid) the user
	// sees, in sequence order; with createSubEntries the "^" separated names
	// become a menu tree with folder entries (id -1). False without data
	// pool or list, or when the statement cannot run (placeholderactions.cpp).
	static bool load_actions(PlaceHolderActions* actions, int32 classid, bool createSubEntries, bool isActionID);
	// The id and name of the first watched cached definition of kind type
	// (kTextPlaceholder, kFramePlaceholder); -1 and the empty name.
	static int32 first_watched(int type, cstring& name);
};
