#pragma once
// The result codes of the batch server operations that more than one of
// them answers (the items report, template placement, spread and page
// moves).

#include "sdk/sdktypes.h"

namespace server {

constexpr ErrorCode kItemListUnreadableErr = 538632;    // 0x83808
constexpr ErrorCode kNoProductListErr = 538633;         // 0x83809
constexpr ErrorCode kStartPageUnreachableErr = 538636;  // 0x8380C, also a spread target that is no spread
constexpr ErrorCode kPlacementFailedErr = 538641;       // 0x83811
constexpr ErrorCode kPageUnreadableErr = 538644;        // 0x83814
constexpr ErrorCode kOffPageErr = 538645;               // 0x83815

}  // namespace server
