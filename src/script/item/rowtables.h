#pragma once
// The built-in tables of the folder script/item (items, item lists, their
// geometry and groups, layers, pages and the item lists handed to frame infos,
// URL links and layout rules), each defined in the file of its rows; the host
// joins them into its table (script/host/rows.h).

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kItemRows;
extern const rowtable kItemQueryRows;
extern const rowtable kItemGeometryRows;
extern const rowtable kItemGroupRows;
extern const rowtable kLayerRows;
extern const rowtable kPageRows;
extern const rowtable kItemListServiceRows;

}  // namespace script
