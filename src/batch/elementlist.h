#pragma once
// The element-list writer: a whole document in `vezi` form (the root
// "vkt:elementlist" with settings, metadata, tags, the XML structure,
// swatches, UI colours, styles, layers, pages, sections, the UID translation
// table, the master spreads with their items and overrides, the page items
// of all spreads, guides and notes), the form documents are saved in.
//
// An item's element carries its ids, its place (page, spread, group, the
// story it hangs in), its graphic properties, form field, hyperlink, tags,
// anchoring, name, text or image content, labels and fitting. The items
// that hang in a story follow the element of the story's first frame as
// elements of their own: its inline frames (also those in table cells), then
// the frames of its graphic table cells. A group's members follow the
// group.
//
// The writer puts out element by element into a sink (batch/elementsink.h):
// saving makes the text piece by piece, spread by spread and item by item,
// so that a long document holds no more than one item's text at a time; the
// batch report builds the tree from the same writer, so both are the same.
// Every value is written as the document reader reads it back
// (document/vezi_reader.h): a saved document reads back to the same
// document.
//
// Ownership: the server functions return new detached trees the caller owns,
// or add to the caller's parent.
//
// Failure: the sink's first non-zero answer ends the walk and is returned.
// get_elements answers null when a walk fails (its error stays in the
// context) or the root cannot be made.
//
// Threads: main thread only.

#include <string>

#include "base/basetypes.h"
#include "batch/cmdcontext.h"
#include "batch/elementsink.h"
#include "sdk/iids.h"
#include "sdk/uid.h"

class LongintList;
class idtype;
class XMLNode;
class XMLNodes;
class cdocument;

namespace batch {

// The options documents are saved with.
extern const char* const kVeziOptions;

// Writes doc as an element list into sink. 0 or the sink's error. Relative
// image paths are written against targetFolder (the folder of the file
// written), or the document's own folder when it is empty.
int write_element_list(cdocument& doc, const text_sink& sink, const std::string& targetFolder = std::string());

// The element list of doc as one text (for tests and small documents).
std::string element_list_text(cdocument& doc);

// Writes doc to path through the safe writer (a failure keeps the old file).
// 0 or the error number.
int save_element_list(cdocument& doc, const std::string& path);

// The batch element list of a document: the context is built for scope
// (0 document, 1 spread, 2 page, 3 product group, 4 element) and parentID
// (the spread or page index, the group id or the element UID) with the
// option text options. 0 and root (null when the report could not be made),
// or -1 for a scope or target not found, with root null.
ErrorCode element_list_request(XMLNode*& root, const UIDRef& docRef, int32 scope, int32 parentID,
	const cstring& options);

// Installs save_element_list as the document model's writer and
// element_list_request as the document service's element list.
void install();

}  // namespace batch

namespace server {

// "vkt:elementlist" of the context's document and scope; with the word
// "properties" in "content" the whole document in its saved form. Null when
// a walk fails (its error stays in the context) or there is no root.
XMLNode* get_elements(CmdContext& cmdContext);

// The page callback of the element list: the items of the page that the
// context's page scope and scope ask for, each by create_element_node. Null
// after an unknown word in "content" (0x83823 in the context's error).
XMLNodes* get_page_elements(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex,
	const UIDRef& pageRef, int32 pageIndex, double xoffset, double yoffset, void* processInfo);

// The element of one item and those of the items nested in it, or null
// when the item is not reported (a master item overridden on the page).
// A nested item names the story that holds it (textModelRef) and its place
// there (inlinePos: the string id "cellframe" with table, row and column,
// else the inline position); a top-level item passes nil and null. In a
// product-group report the SVG geometry is measured from the box of the
// group's visible members.
XMLNodes* create_element_node(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex,
	const UIDRef& pageRef, int32 pageIndex, const UIDRef& in_frameRef, int32 zindex, bool ismaster, int32 flags,
	LongintList* exportFormats, double xoffset, double yoffset, const UIDRef& textModelRef, const idtype* inlinePos);

// The styles of one kind (by its style-group interface id) as a group
// element with one element per style, appended to parent. -1 (also after
// success), or 201 when the document cannot be reached.
ErrorCode get_styles(const UIDRef& docRef, XMLNode* parent, PMIID interfaceID);
// The swatches into colors and the UI colours into uicolors. 0, or -1 for a
// missing document or element.
ErrorCode get_swatches(const UIDRef& docRef, XMLNode* colors, XMLNode* uicolors);
// One "layer" per layer, appended to parent. 0, or -1.
ErrorCode get_layers(const UIDRef& docRef, XMLNode* parent);
// A copy of the document's XML structure appended to parent. 0, or -1 for a
// nil document.
ErrorCode wdocxml(XMLNode* parent, const UIDRef& docRef);
// A copy of xmlElement appended to parent. 0, or -1 when either is null.
ErrorCode welem(XMLNode* parent, XMLNode* xmlElement);

}  // namespace server
