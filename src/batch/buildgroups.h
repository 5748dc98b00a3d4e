#pragma once
// Building products onto a batch document: a list of items (XML text or the
// path of an XML file of the current data pool) becomes a product list that
// the product-building engine places from the start page on, beginning at
// the page-template element nearest to the given position. Only pages that
// carry a page template are built; a build without one is refused (one
// error alert a run).
//
// Items list: every child of the top element whose name in upper case is
// "ITEM" is one product; its fields are found by name anywhere below it
// (the first in document order), a missing field leaves the value unset.
// Only the first item gets the element sequence found at the position.
//
// Snippet matches (the option "build-snippet-matches", default "never"): 4 for
// "document", 2 for "template", 1 for "product", 8 for "fallback-allowed",
// the contained words adding up; "strict" is 7 and "tolerant" 3.
//
// Ownership: the product list made and the XML tree read are released on
// every path. The document is not saved.
//
// Failure: 538632 items that cannot be loaded, 538633 no top element or
// one without children, 538634 no page list (page scope), 538636 no spread
// list or a target that is no spread, 538644 a page of the target spread
// that cannot be read, 538645 no start page, -1 no page list for the page
// number, -1199 a start page without page template; else the engine's code
// (its error text is not reported).
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "batch/cmdcontext.h"

class XMLNode;

namespace server {

// A new product list of the items below the top element of the loaded
// document doc (the first item with elementSequence when that is positive);
// null without top element or when it has no children.
clist* read_build_items(XMLNode* doc, int32 elementSequence);

// The snippet-match bits of an option value.
uint32 snippet_match_bits(const cstring& value);

// Builds the items onto the context's document from its target (spread or
// page) at (x, y); numPagesOrSpreadsGenerated (may be null) receives the
// spreads (spread scope) or pages (page scope) the document gained.
ErrorCode build(CmdContext& cmdContext, const cstring& itemsXML, double x, double y, long* numPagesOrSpreadsGenerated);

}  // namespace server
