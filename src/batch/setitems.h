#pragma once
// Rebuilding a document from an item list (the "vkt:items" form of the items
// report, as XML text or as the path of an items file) through the product
// service's reorganizer. A page template first in the list becomes the page
// template of the document's first page; the other entries are re-flowed
// with the context's build flags, and every spread is marked changed.
//
// Failure: 538632 for an item list that cannot be read (XML text that does
// not run, an items file the product service rejects), 538633 when no list
// was obtained, 538628 for a document without pages, else the
// reorganizer's answer. The list read is released on every path.
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "batch/cmdcontext.h"

namespace server {

constexpr ErrorCode kNoPageListErr = 538628;  // 0x83804

// itemsXML is XML text when longer than five characters and beginning with
// "<", else the path of an items file.
ErrorCode set_items(CmdContext& cmdContext, const cstring& itemsXML);

}  // namespace server
