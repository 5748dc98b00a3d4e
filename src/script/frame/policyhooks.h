#pragma once
// The frame-policy hooks live in the runtime folder (script/runtime/policyhooks.h).

#include "script/runtime/policyhooks.h"
