#pragma once
// The items report of the batch API: the product list of a document (the
// products and page templates built into it) in the "vkt:items" form, its
// reader, and the matching of a given item list against the products placed
// in a document.
//
// "vkt:items" ("items" with "xmlschema" off) holds one "item" per product in
// list order; each item carries 31 value elements in a fixed order (text
// values as CDATA, numbers "%ld"). The product value `type` carries both the
// kind of an entry (4: page template) and its comparison state (0 normal, 1
// inserted, 2 moved, 3 removed, 1000 unknown); writing and reading keeps
// these six values and turns any other into 0.
//
// The products placed in a document come from the product service; the
// comparison of two product lists can be handed in (set_product_collection):
// while none is, match_items answers -1 once both lists are read.
//
// Ownership: the trees returned are new and the caller's; parse_items
// returns a new product list the caller releases with its products.
//
// Failure: get_items 538636 in the context's error for a spread or page list
// that cannot be reached; match_items 538632 for an item list that cannot be
// read, 538633 without products, 538636 for a spread target that is no
// spread, else the comparison's answer. Nothing is shown.
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "batch/cmdcontext.h"
#include "batch/servercodes.h"
#include "sdk/uid.h"

class XMLNode;

namespace server {

// What the report needs of the product service's build engine.
struct product_collection {
	// A new list of the products placed in the document from the 1-based
	// page startPage on (from the page of behindFrame when that is valid);
	// null when collecting fails.
	clist* (*products_of_document)(const UIDRef& docRef, int32 startPage, const UIDRef& behindFrame,
		bool includeManualGroups) = nullptr;
	// 0 when the pool's list and the document's list match, else an error.
	ErrorCode (*compare_product_lists)(clist* poolProducts, clist* docProducts, int32 defaultPageitem,
		bool updateView) = nullptr;
};
void set_product_collection(const product_collection& c);
const product_collection& get_product_collection();

// A new "vkt:items" tree of the products (the root alone for a null list).
// includeDiffFlags does not change the output.
XMLNode* serialize_items(CmdContext& cmdContext, clist* products, bool includeDiffFlags);
// A new product list from the root (the first element) of the parsed XML
// document src; null when there is no root or the root has no children.
// Reads "allow-doubles" and "preserve-manual-groups" (both default on).
clist* parse_items(CmdContext& cmdContext, XMLNode* src);
// The items report of the context's document from the scope's first page
// on; the context's error is 0 unless the start page cannot be reached.
// Reads "hide-manual-groups" (default off).
XMLNode* get_items(CmdContext& cmdContext);
// The items report of the document's products when they match the item
// list itemsXML (XML text when longer than one character and beginning with
// "<", else the path of an items file); null otherwise. The error is left
// in the context's error (0 on a match).
XMLNode* match_items(CmdContext& cmdContext, const cstring& itemsXML);
// A new product list (the caller's, with its products) from items: XML text
// (asText; its query tree is labelled label) or the path of an items file.
// Null with 538632 in error when the list cannot be read, 538633 when none
// was obtained; else error is 0.
clist* read_item_list(CmdContext& cmdContext, const cstring& items, bool asText, const char* label,
	ErrorCode& error);

namespace utils {
// The notice that a batch operation changed a spread: no effect, 0.
long spread_changed(const UIDRef& itemRef);
}  // namespace utils

}  // namespace server
