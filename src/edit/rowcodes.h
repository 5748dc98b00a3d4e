#pragma once
// The result codes that the document operations and the script rows of
// several folders answer for the same failure, mostly an object a row works on that cannot be found or reached
// (the codes of missing or unusable arguments are in sdk/resultcodes.h).
// One definition each, so that every row answers the same number for the
// same failure; the numbers are the values scripts see.

#include "sdk/sdktypes.h"

namespace rowcodes {

constexpr ErrorCode kNoFrontDocument = 114;      // no document open
constexpr ErrorCode kTextModelErr = 200;         // no text (story) to work on
constexpr ErrorCode kDocNotFound = 201;          // no such open document
constexpr ErrorCode kRangeErr = 302;             // a number outside its range
constexpr ErrorCode kNoFrameList = 312;          // no frame list given
constexpr ErrorCode kNoDatabase = 400;           // no (fitting) data connection
constexpr ErrorCode kNoXMLElement = 500;         // no XML element to work on
constexpr ErrorCode kTagAttributesErr = 802;     // tag attributes that do not parse
constexpr ErrorCode kHierarchyNotFound = 1107;   // no page item behind the frame
constexpr ErrorCode kCannotFindLayer = 1200;     // no layer of that name
constexpr ErrorCode kPageNotFound = 1219;        // no such page
constexpr ErrorCode kFrameNotFound = 1244;       // a frame reference naming no page item
constexpr ErrorCode kNoLinkState = 1295;         // a link whose state cannot be read
constexpr ErrorCode kDownloadFailed = 1298;      // a linked file that could not be fetched

}  // namespace rowcodes
