#pragma once
// The script rows of the publication tree on the publishing server (here,
// above the script layer, beside the documents service; the run adds them to
// the host's table): ids, paths, properties, labels and parameters of
// documents (also written onto and read from a document's XML root), the
// products selected and planned for a document, the publication lists of the tree and the search, and the
// check-outs this system does not offer.
//
// A row that ends with an error writes its warning line to the main log (when
// logging is on); the script sees the code, no string or 0.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "script/interpreter/intrinsic.h"
#include "sdk/sdktypes.h"

namespace publication {
extern const script::rowtable kServerRows;
// The workflow, parameter and publication-type queries (publicationqueries.cpp).
extern const script::rowtable kQueryRows;
}  // namespace publication

namespace pubrows {
// Text argument i; a missing one or one that is no text (0) is empty.
cstring text_arg(const script::callargs& a, int i);
// The document id of argument index (the first by default), else the front
// document's (both logged); 0 or the code of the failure (1115 for an empty
// id).
ErrorCode resolve_id(const script::callargs& a, cstring& id, int index = 0);
// Logs the warning line of a row that ends with code (nothing for 0).
ErrorCode warn(ErrorCode code, const char* what);
}  // namespace pubrows
