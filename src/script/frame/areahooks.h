#pragma once
// The area-build hooks live in the runtime folder (script/runtime/areahooks.h).

#include "script/runtime/areahooks.h"
