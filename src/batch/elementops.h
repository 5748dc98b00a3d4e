#pragma once
// Batch operations on one page item (an element): moving, deleting,
// transforming (resize, scale, rotate, place) and putting an image into it
// or taking the image out. The element is the context's target (element
// scope), or, for a move, the UID given. Geometry in points. Setting a
// value and inserting or deleting paragraphs are not carried out here.
//
// Every operation first asks the context whether the element may be
// touched (visibility and hidden layers): 538638 when it may not. Changes
// are reported with utils::spread_changed and utils::save_document, both
// without effect here.
//
// Failure: 538638 for an element out of scope or missing (and for a
// relative move of something that is no page item); 538635 and 538644 for
// the page-item answers 17, 515 and 516; 538648 for a transform without
// any transform option; -1 for a target that is no page item; -1199 for
// the operations not carried out (one alert per process and operation);
// other answers of the page-item and image functions unchanged.
//
// Threads: main thread only.

#include "base/cstring.h"
#include "batch/cmdcontext.h"
#include "sdk/uid.h"

namespace server {

enum : ErrorCode { kElementNotInScope = 0x8380E, kNoTransformOption = 0x83818 };

// "move-relative" (default on): by (x, y); else to (x, y) on the context's
// page (the first page of a target spread; any other target: the
// element's own page).
ErrorCode element_move(CmdContext& cmdContext, int32 elementID, double x, double y);
ErrorCode element_delete(CmdContext& cmdContext);
// From the options "reference-point", "width", "height", "scale-x",
// "scale-y", "rotate" (its sign reversed), "x", "y" and "page-num", in
// this order; each step that runs gives the result.
ErrorCode element_transform(CmdContext& cmdContext);
// The image at path (positioned by "image-pos", fitted by "image-scale");
// an empty path removes the image. An inline frame with children takes the
// image into its first child.
ErrorCode element_setimage(CmdContext& cmdContext, const cstring& path);

ErrorCode element_setvalue(CmdContext& cmdContext, const cstring& newValue);
ErrorCode element_insertpara(CmdContext& cmdContext, const cstring& newValue, bool beforePara);
ErrorCode element_deletepara(CmdContext& cmdContext);

namespace utils {

// Takes the image out of the frame: the frame's answer; -1 when it is no
// page item.
ErrorCode remove_image(const UIDRef& frameRef);
// The reference point of a "reference-point" word (compared in lower case:
// "tl", "center", "br" ...); 0 (top left) for any other text.
int32 reference_point(const cstring& word);
// The combined placement code of the options "image-pos" (default
// "centered") and "image-scale" (default "none").
int32 image_code(const CmdContext& cmdContext);

}  // namespace utils

}  // namespace server
