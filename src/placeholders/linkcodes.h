/*
 * Binds names to fixed ErrorCode numbers at compile time. The numbers have gaps, and 0, which the
 * list actions return for success, has no name here.
 */
#pragma once
// The result codes of the link, link-list and server statement rows.

#include "sdk/sdktypes.h"

namespace linkcodes {

constexpr ErrorCode kNoFrontDocumentErr = 114;
// query_textmodel returns this code as a plain 200, so the two must stay equal.
constexpr ErrorCode kTextModelErr = 200;
constexpr ErrorCode kDocNotFoundErr = 201;
constexpr ErrorCode kRangErr = 302;
constexpr ErrorCode kNoDatabaseErr = 400;
constexpr ErrorCode kSqlExecErr = 401;
constexpr ErrorCode kNoDataFoundErr = 406;
constexpr ErrorCode kOutOfMemErr = 700;
constexpr ErrorCode kHierarchyNotFoundErr = 1107;
constexpr ErrorCode kPageListNotFoundErr = 1218;
constexpr ErrorCode kPageNotFoundErr = 1219;
constexpr ErrorCode kLinkListTypeErr = 1231;
constexpr ErrorCode kLinkListEmptyErr = 1232;
constexpr ErrorCode kInlineDataNotFoundErr = 1236;
constexpr ErrorCode kFrameNotFoundErr = 1244;

}  // namespace linkcodes
