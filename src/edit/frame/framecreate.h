#pragma once
// New frames on pages (graphic frames and text frames with columns), copies
// of frames onto other pages or documents, and frame shapes.
//
// Every frame made here is rectangular: ovals, polygons, stars and splines
// are not built (their functions alert once per run and change nothing).
//
// Failure: integer codes; -1 no page (number, document, layer) or no source,
// 1219 a missing page object, 1213 an item that cannot be made, 201 no
// destination document, 1115 missing arguments or an odd spline point.

#include "base/cstring.h"
#include "sdk/pmreal.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class cdocument;

namespace frame {

enum type : int32 { kRectangle = 0, kOval = 1, kPolygon = 2, kStar = 3, kSpline = 4, kLine = 5 };

// A new frame on page pageNum (1-based, across all spreads) of doc (the
// front document for null), on layer layerName when one is named. The box
// is moved by the page's left and top margins unless marginRelative. With
// numCols above 0 the frame is a text frame of that many columns; a
// negative gutter gives 12 pt. A frame made for scriptFrame (the frame a
// script runs for) belongs to the same page item (its template id). out is
// the null reference on failure.
ErrorCode create(UIDRef& out, cdocument* doc, int32 pageNum, const cstring& layerName, const PMReal& left,
	const PMReal& top, const PMReal& right, const PMReal& bottom, bool marginRelative, int32 numCols,
	const PMReal& gutter, const UIDRef& scriptFrame = UIDRef::gNull);

// A copy of src on page destPage of destDoc (null: src's document; a page
// number outside that document: src's own page) on destLayer; with
// destPos other than (-1000, -1000) the copy's left top corner goes there.
ErrorCode duplicate(UIDRef& newRef, const UIDRef& src, cdocument* destDoc, int32 destPage, const cstring& destLayer,
	const PMPoint& destPos);

// Removes the frame's free shape: -1 for no page item, else 0.
ErrorCode rectangle(const UIDRef& frameRef);
// Not available: the alert "frame::<shape> not available in vomra_pdf."
// the first time in a run (polygons and stars share one), always 0.
ErrorCode oval(const UIDRef& frameRef);
ErrorCode polygon(const UIDRef& frameRef, int32 numSides, int32 starInset);
ErrorCode spline(const UIDRef& frameRef);

}  // namespace frame
