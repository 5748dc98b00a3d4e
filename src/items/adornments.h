#pragma once
// Proofing adornments of page items, drawn on request (-a letters, the bits of
// gArgs->adornments) over each item after its content, in the item's own
// transformed user space:
//   F (every item) / f (all but groups)  frame edges in the colour of the
//        item's layer (groups dashed), with the inset frame and column
//        gutters of text frames (draw_insets)
//   t    connectors between the frames of a text chain
//   o    a marker on the last frame of a chain whose story is overset
//   U (every item) / u (all but groups)  a label with the item's UID
//   h    on a URL-linked image, a bar over its top edge in the colour of
//        its link state with the link's URL
// The page-element overlay (e) is drawn by the page export (cpage_elements).
//
// Failure: nothing stops the page. A label font that cannot be loaded skips
// the labels with one export warning.

#include "base/basetypes.h"
#include "sdk/sdktypes.h"

typedef struct PDF_s PDF;
class chierarchy;

constexpr UInt32 kAdornChains = 0x1;
constexpr UInt32 kAdornOverset = 0x2;
constexpr UInt32 kAdornFrames = 0x4;
constexpr UInt32 kAdornFramesNoGroups = 0x8;
constexpr UInt32 kAdornUIDs = 0x10;
constexpr UInt32 kAdornUIDsNoGroups = 0x20;
constexpr UInt32 kAdornURLBadge = 0x400;
// The letters drawn here (and so never reported as left out).
constexpr UInt32 kAdornItemLetters = 0x43F;

// Draws the adornments the run asks for on item. Always 0; nothing without a
// kit handle or item.
ErrorCode draw_adornments(chierarchy* item, PDF* p);

// The inset frame and the column gutters of a text frame (or a later frame of
// a text chain) as 0.1 point hairlines in the layer colour, when the run asks
// for frame edges (F or f). Fewer than one column counts as one; an inner box
// left empty by the insets draws nothing. Always 0.
ErrorCode draw_insets(chierarchy* item, PDF* p);
