#pragma once
// What the build action of a build placeholder answers: one record per page
// item to place (the data record, its class, the page item and the format
// of the insertion), and the optional sync record a script action may
// write.
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "sdk/sdktypes.h"

struct RepeatingElementData {
	idtype fID;
	int32 fClassID = 0;
	int32 fPageItemID = 0;
	cstring fFormat;
	bool operator<(const RepeatingElementData& b) const { return fID < b.fID; }
};

struct RepeatingElementSync {
	int32 fPrivateSync = 0;
	int32 fState = 0;
	int32 fSyncChanged = 0;
	cstring fOldValue;
	cstring fNewValue;
};
