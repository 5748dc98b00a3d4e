#pragma once
// Enhanced paragraphs in tagged text: a placeholder span "<qz:...>" ...
// "<qz:>" that holds a paragraph break and is followed directly by a
// paragraph-style tag has the break moved in front of that tag, and the
// paragraph style gets the prefix "QZENHANCEDPARA_LEFT_" (the span held the
// break alone, fewer than 3 bytes) or "QZENHANCEDPARA_RIGHT_". The style
// reader of the runs (ctext::style::new_style) removes the prefix again and
// marks the paragraph run.
//
// Failure: nothing is reported; text it does not understand stays as it is.

#include "base/cstring.h"

namespace helpers {

// Rewrites the enhanced paragraphs of the tagged text str in place.
void prepare_outshinings(cstring& str);

}  // namespace helpers
