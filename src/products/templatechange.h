#pragma once
// Changing the page item of a product group that is already placed, the
// promises that carry a group's content over to its new frames, the info
// text of a product for the main log, and frames that a build script hands
// to the running building engine (templatechange.cpp).
//
// The operations are members of the product service (productsservice.h):
//   change_template (document, group id, page item): the members of the
//     product group, then change_template_internal;
//   change_template_internal (members, page item, group id, overrideIDs,
//     record id, class id, list index): the group's frames replaced in place
//     by a fresh insertion of the page item at the group's left-top, same
//     page and layer; the old frames are deleted only once the insertion
//     made frames, otherwise the group stays and the answer is -1;
//   add_promises and fulfill_promises: the labels of the old frames
//     promised to the insertion, afterwards their stories and images moved
//     into the new frames of the same label;
//   info_string (product): the product's fields as log lines;
//   add_to_gridframes (engine address, frames): into the open strip of an
//     n-to-1 grid element, else the engine moves on to the next element.
// log_list and get_template_name are the build reports of establish.cpp.
//
// Ownership: the lists handed in stay the caller's; the insertion record
// and the new frame list of a template change live for the call.
//
// Failure: ErrorCode answers; -1 for no page, no insertion, no engine.
//
// Threads: main thread only, like the whole product service.

#include "base/idtype.h"
#include "products/productsservice.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class ImportFocus;

namespace products {

// The engines alive now, by address: a build script names its engine by the
// handle it holds in gImporter; the engine behind a handle is reached only
// while it is alive. Each engine registers itself for its lifetime.
void register_importer(ImportFocus* engine);
void unregister_importer(ImportFocus* engine);
// The live engine at importer_adr; null for 0 or any other number.
ImportFocus* importer_at(SInt64 importer_adr);

// Whether the old frame o answers the promise of a new frame with label:
// both carry that same non-empty label. Then n takes o's tag state and
// modification time; a frame of another label hands nothing over.
bool take_promised_tag(const UIDRef& o, const UIDRef& n, const cstring& label);

}  // namespace products
