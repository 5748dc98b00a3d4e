// The script rows frame::fit and frame::fit_better, on the fitting of
// edit/frame/framefit.h.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/corestate.h"
#include "edit/frame/framefit.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametext.h"
#include "edit/rowcodes.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "script/frame/framerows.h"
#include "script/frame/rowtables.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "tables/ctablemodel.h"
#include "tables/tablerecord.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"

using namespace script;

namespace framerows {

namespace {

// frame::fit and frame::fit_better: 0 once a frame is given, whatever the
// fit answers.
int64_t SI_fit(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	if (a.count() == 0 || !ref || !*ref)
		return kParameterMissingErr;
	// The size as it stands: the step-wise way does not report one.
	const PMRect_ box = frame::get_bbox(*ref, 4);
	PMReal w = box.Width(), h = box.Height();
	frame::fit(*ref, static_cast<int>(a.integer(1, 0)), w, h, a.integer(4, 0) != 0, nullptr, nullptr, nullptr);
	if (!frame::page_item(*ref))
		return 0;
	put_floats(a, 2, {w, h});
	return 0;
}

}  // namespace

}  // namespace framerows

#include "builtin_table_framefit.inc"
