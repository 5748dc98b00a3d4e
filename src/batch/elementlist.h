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
// The text is produced piece by piece into a sink, spread by spread and item
// by item, so that saving a long document holds no more than one item's text
// at a time. Every value is written as the document reader reads it back
// (document/vezi_reader.h): a saved document reads back to the same
// document.
//
// Failure: the sink's first non-zero answer ends the walk and is returned.
//
// Threads: main thread only.

#include <functional>
#include <string>

#include "base/basetypes.h"

class cdocument;

namespace batch {

// Receives the next piece of text; 0 to go on, an error number to stop.
using text_sink = std::function<int(const std::string&)>;

// Writes doc as an element list into sink. 0 or the sink's error. Relative
// image paths are written against targetFolder (the folder of the file
// written), or the document's own folder when it is empty.
int write_element_list(cdocument& doc, const text_sink& sink, const std::string& targetFolder = std::string());

// The element list of doc as one text (for tests and small documents).
std::string element_list_text(cdocument& doc);

// Writes doc to path through the safe writer (a failure keeps the old file).
// 0 or the error number.
int save_element_list(cdocument& doc, const std::string& path);

// Installs save_element_list as the document model's writer.
void install();

}  // namespace batch
