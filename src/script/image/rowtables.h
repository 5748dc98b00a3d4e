#pragma once
// The built-in tables of the folder script/image (image clip settings, Image
// objects and barcodes), each defined in the file of its rows; the host joins
// them into its table (script/host/rows.h).

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kImageRows;

}  // namespace script
