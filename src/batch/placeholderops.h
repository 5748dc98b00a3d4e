#pragma once
// Batch operations that fill the placeholders of a call's scope: loading
// them from the data pool for one record, or giving one placeholder a
// value (a text or an image path) that the call supplies, in the tagged
// text of the frames and in the frames themselves, optionally storing the
// placeholders back. Storing, syncing and updating placeholders on their
// own are not carried out here.
//
// The frames are those of the context's scope (visibility tested, all
// frames); a failure there is answered unchanged.
//
// Ownership: the definitions and lists made here are freed on every path;
// the caller keeps its id array.
//
// Failure: 538639 when no placeholder of the scope matched; 538647 when
// the placeholder's kind does not fit the value or it has no definition;
// -1199 for the operations not carried out (one alert per process and
// operation); the placeholder engine's codes unchanged.
//
// Threads: main thread only.

#include "base/cstring.h"
#include "base/idtype.h"
#include "batch/cmdcontext.h"

namespace server {

enum PlaceholderTargetType { kText = 0, kImage = 1 };

enum : ErrorCode { kNoPlaceholderFound = 0x8380F, kPlaceholderKindMismatch = 0x83817 };

// The placeholders of the non-zero ids (every placeholder when there is
// none) for recordID (every record for the empty id), text and frame
// placeholders, then the build step of the frames.
ErrorCode placeholder_load(CmdContext& cmdContext, const long* placeholderIDs, long countPlaceholders,
	const idtype& recordID);
// Placeholder placeholderID (every placeholder for 0 or less) of recordID
// gets newValue: text placeholders for kText, image frames for kImage;
// with execWrite the placeholders are stored back.
ErrorCode placeholder_setvalue(CmdContext& cmdContext, int32 placeholderID, const idtype& recordID,
	const cstring& newValue, bool execWrite, PlaceholderTargetType type);
ErrorCode placeholder_setimage(CmdContext& cmdContext, int32 placeholderID, const idtype& recordID,
	const cstring& newValue, bool execWrite);

ErrorCode placeholder_store(CmdContext& cmdContext, const long* placeholderIDs, long countPlaceholders,
	const idtype& recordID);
ErrorCode placeholder_sync(CmdContext& cmdContext, const long* placeholderIDs, long countPlaceholders,
	const idtype& recordID);
ErrorCode update_placeholders(CmdContext& cmdContext);

}  // namespace server
