#pragma once
// The font database lives in the runtime folder (script/runtime/fontdb.h).

#include "script/runtime/fontdb.h"
