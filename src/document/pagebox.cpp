#include "document/pagebox.h"

#include <algorithm>
#include <cmath>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "sdk/calert.h"

namespace {

cstring page_label(const cpage* page)
{
	cstring label(nullptr, "Page %ld", gPage);
	if (page)
		label += cstring(nullptr, " (UID %ld)", static_cast<long>(page->fUIDRef.fUID.uid));
	return label;
}

}  // namespace

int fit_page_box(const cpage* page, double& w, double& h, PMRect_& bleed)
{
	PMReal* sides[4] = { &bleed.left, &bleed.top, &bleed.right, &bleed.bottom };
	bool finite = std::isfinite(w) && std::isfinite(h);
	for (PMReal* b : sides)
		finite = finite && std::isfinite(b->fRealValue);
	if (!finite || !(w > 0) || !(h > 0)) {
		CAlert::ErrorAlert(cstring(nullptr,
			"%s cannot be exported: its size %g x %g (bleed %g %g %g %g) is not a positive finite number",
			page_label(page).c_str(), w, h, bleed.left.fRealValue, bleed.top.fRealValue, bleed.right.fRealValue,
			bleed.bottom.fRealValue));
		return -1;
	}
	bool clamped = false;
	for (PMReal* b : sides) {
		const double v = std::clamp(b->fRealValue, 0.0, kMaxBleed);
		clamped = clamped || v != b->fRealValue;
		b->fRealValue = v;
	}
	const double w0 = w, h0 = h;
	w = std::clamp(w, kMinPageSide, kMaxPageSide - bleed.left.fRealValue - bleed.right.fRealValue);
	h = std::clamp(h, kMinPageSide, kMaxPageSide - bleed.top.fRealValue - bleed.bottom.fRealValue);
	clamped = clamped || w != w0 || h != h0;
	if (clamped)
		CAlert::WarningAlert(cstring(nullptr,
			"%s: size %g x %g clamped to %g x %g, bleed to %g %g %g %g (PDF pages are %g to %g units a side)",
			page_label(page).c_str(), w0, h0, w, h, bleed.left.fRealValue, bleed.top.fRealValue,
			bleed.right.fRealValue, bleed.bottom.fRealValue, kMinPageSide, kMaxPageSide));
	return 0;
}
