#pragma once
// The net-weight texts live in the runtime folder (script/runtime/netweight.h).

#include "script/runtime/netweight.h"
