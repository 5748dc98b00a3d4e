#pragma once
// Product groups of frames for the product service (establish.cpp).

#include "sdk/sdktypes.h"
#include "sdk/uid.h"

// Makes the frames and their sub-frames one product group: the group id is
// the UID of the first of them and goes into the placeholder tag of each
// tagged one. The group id; 0 without frames.
int32 create_vomragroup(const UIDList& frames);
