#pragma once
// What the engine's sources share: the error numbers they answer and small
// lookups. Internal to src/layoutrules.

#include "document/cdocument.h"
#include "sdk/logalerts.h"
#include "sdk/uid.h"

namespace framepolicy {

constexpr ErrorCode kDocNotFoundErr = 201;
constexpr ErrorCode kNoFrameListErr = 312;
constexpr ErrorCode kNoDatabaseErr = 400;
constexpr ErrorCode kScriptExecErr = 403;
constexpr ErrorCode kRotateFrameCmdErr = 523;
constexpr ErrorCode kTagAttributesErr = 802;
constexpr ErrorCode kItemEmptyErr = 1116;
constexpr ErrorCode kPageNotFoundErr = 1219;
constexpr ErrorCode kFrameNotFoundErr = 1244;
constexpr ErrorCode kSizeErr = 1253;
constexpr ErrorCode kOverlapErr = 1254;
constexpr ErrorCode kCircleErr = 1256;

// The coordinate space of a resize: inner coordinates (rotated frames).
constexpr int32 kInnerSpace = 2;

inline int uid_of(const UIDRef& r) { return static_cast<int>(r.fUID.uid); }

inline cdocument* document_of(const UIDRef& ref) { return ref.fDB ? ref.fDB->get_document() : nullptr; }

}  // namespace framepolicy
