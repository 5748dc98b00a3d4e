#pragma once
// Pages, sections and page boxes of documents (docpages.cpp). Boxes are
// PMRect_ (left, top, right, bottom) in points.
//
// Failure: 201 for a reference that names no document (boxes); -1 when the
// first section or page 1 is missing (start page).

#include <vector>

#include "base/idtype.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class cdocument;

namespace document {

// Pages of the document of the front rule; 0 without document.
int32 pages(const UIDRef* docRef);
// The first section's start number and numbering style (0 arabic, 1 and 2
// roman, 3 and 4 letters, 5 to 7 leading zeros, 8 and 9 arabic, any other
// value keeps the style); the document starts with a right page exactly
// for an odd start number. Page 1 keeps its master spread, its master
// overrides removed.
ErrorCode set_startpage(const UIDRef* docRef, int32 startPageNumber, int32 style);
// The box and whether its four sides are equal. A box that is not uniform
// has its left and right exchanged for a left page pageNum of the front
// document (-2: never).
ErrorCode get_bleed(const UIDRef& docRef, int32 pageNum, PMRect_& bleed, bool16& uni);
ErrorCode get_slug(const UIDRef& docRef, int32 pageNum, PMRect_& slug, bool16& uni);
ErrorCode set_bleed(const UIDRef& docRef, const PMRect_& bleed, bool16 uni);
ErrorCode set_slug(const UIDRef& docRef, const PMRect_& slug, bool16 uni);
// Whether the document may start on either side: it has master spreads, each
// of one page.
bool can_set_firstpagetype(const cdocument* doc);
// The first page's side (0 left, 1 and 2 right; a document that cannot
// choose starts right); nothing without document.
void set_firstpagetype(int32 type, cdocument* doc);
// One entry per master spread, every master after the master it is based on:
// (master UID, page count, UID of the master it is based on or 0,
// prefix + "-" + base name). 0.
ErrorCode get_masterpages(cdocument* doc, std::vector<idtype>& out);

}  // namespace document
