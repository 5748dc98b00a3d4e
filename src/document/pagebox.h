#pragma once
// The size of a PDF page as viewers accept it: every side of the media box
// between kMinPageSide and kMaxPageSide units (no user unit is written).
//
// fit_page_box checks the trim size and bleed of one PDF page before the
// page is begun. A size or bleed that is not a finite number, or a size of 0
// or less, is refused: an error alert names the page and the export of the
// document fails (no file is written). A bleed below 0 or above kMaxBleed is
// clamped into that range, then a size outside the range is clamped so that
// trim size plus bleed fit, with one warning naming the page.

#include "sdk/pmrect.h"

class cpage;

constexpr double kMinPageSide = 1.0;
constexpr double kMaxPageSide = 14400.0;
constexpr double kMaxBleed = 432.0;

// 0 when w x h and bleed (left, top, right, bottom offsets) are usable, if
// need be after clamping them in place; -1 when refused. page names the page
// in the messages (may be null).
int fit_page_box(const cpage* page, double& w, double& h, PMRect_& bleed);
