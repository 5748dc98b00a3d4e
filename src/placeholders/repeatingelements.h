#pragma once
// What the build action of a build placeholder answers: one record per page
// item to place (RepeatingElementData, items/builtelement.h), and the
// optional sync record a script action may write.
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "items/builtelement.h"
#include "sdk/sdktypes.h"

struct RepeatingElementSync {
	int32 fPrivateSync = 0;
	int32 fState = 0;
	int32 fSyncChanged = 0;
	cstring fOldValue;
	cstring fNewValue;
};
