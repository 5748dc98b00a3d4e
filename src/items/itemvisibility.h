#pragma once
// Whether a page item shows: its own visibility property (IID_IVISIBLE, 0
// hidden) and the visibility of the layer it lies on.
//
// Failure: none; an item of no document or on no layer is judged by its own
// property alone.

class chierarchy;

// Not switched off by its own visibility property and not on a hidden layer
// of its document. item must not be null.
bool visible_everywhere(chierarchy* item);
