#pragma once
// The built-in tables of the folder script/table (tables: references, grid,
// sizes, colours, content and styles), each defined in the file of its rows;
// the host joins them into its table (script/host/rows.h).

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kTableRefRows;
extern const rowtable kTableGridRows;
extern const rowtable kTableSizeRows;
extern const rowtable kTableColorRows;
extern const rowtable kTableContentRows;
extern const rowtable kTableStyleRows;

}  // namespace script
