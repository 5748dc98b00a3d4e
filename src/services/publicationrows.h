#pragma once
// The script rows of the publication tree on the publishing server (here,
// above the script layer, beside the documents service; the run adds them to
// the host's table): ids, paths, properties, labels and parameters of
// documents, the publication lists of the tree and the search, and the
// check-outs this system does not offer.
//
// A row that ends with an error writes its warning line to the main log (when
// logging is on); the script sees the code, no string or 0.

#include "script/interpreter/cinterpreter.h"

namespace publication {
extern const script::rowtable kServerRows;
}  // namespace publication
