// The frame module's out-argument helper and the row table of the frame module.

#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/frame/framescript.h"
#include "facades/itemref.h"
#include "script/frame/framerows.h"
#include "script/frame/rowtables.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/scriptvalues.h"
#include "script/runtime/strings.h"
#include "text/ctextmodel.h"

using namespace script;

namespace framerows {

void put_floats(const callargs& a, int first, std::initializer_list<PMReal> values)
{
	int i = first;
	for (const PMReal& v : values)
		a.put_real(i++, ToDouble(v));
}

}  // namespace framerows

#include "builtin_table_framerows.inc"
