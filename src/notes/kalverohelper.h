#pragma once
// KalveroHelper: completes a notes XML tree from outside (a "notes" element
// with one "note" element per note) before its notes are read into a
// document: every note gets the elements and attributes the document's note
// reader asks for, missing values fixed defaults, its anchor (a page by UID
// or index, a frame, a product group) resolved against the document into the
// page, group and frame of "parentIDs" and "parentUIDs", and notes whose id
// repeats fresh ids. Only the tree in memory changes; what the repair
// creates belongs to the tree.
//
// Failure: -1 for a tree without root or "notes" element, and for a note
// without "comments" (or whose "comments" has no children): the walk stops
// there, the notes before it are repaired, later ones are left as they are.
// The duplicate-id fix runs in every case but the first two.
//
// Threads: main thread; the working state lives in the call.

#include "base/basetypes.h"
#include "sdk/uid.h"

class cxml;
class XMLNode;

class KalveroHelper {
public:
	// Repairs the notes below tree's root for the document of docRef; flags
	// are the importer's and are not read here. 0 or -1.
	static ErrorCode repair_tree(const UIDRef& docRef, cxml* tree, uint32 flags);
	// Gives every "note" child of root whose id an earlier one has the next
	// id above the highest of the list, logging the duplicate and the fix.
	// Always 0.
	static ErrorCode fix_duplicate_ids(XMLNode* root);
};
