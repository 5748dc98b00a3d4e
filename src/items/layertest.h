#pragma once
// The layer test of the frame lists (item lists, page frames of link lists,
// the frames of the placeholder services): layer index below -2 keeps every
// item; -1 ("--visible--") the items on a visible layer; -2 ("--active--")
// the items on the document's active layer; 0 and above the items on the
// layer at that position of the document's layer list. Null references and
// references that name no page item never pass (except below -2).
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "sdk/uid.h"

class chierarchy;
class cdocument;

bool item_on_layer(const chierarchy* item, cdocument* doc, int32 layerIndex);
bool item_on_layer(const UIDRef& item, int32 layerIndex);
