// The script rows over the operations of edit/document/docopen.cpp, which does the work:
// Opening and creating documents from scripts: document::open, open_copy
// and create, and the implementation functions other modules call.
//
// Ownership: a document this module builds belongs to the module's keeper
// and lives until the process ends (or until it is closed and handed back
// through release_document); scripts hold registered references to it.
// ".indd" paths open the ".vezi" file of the same folder and base name.

#include <cctype>
#include <memory>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/safewrite.h"
#include "db/database.h"
#include "db/query.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docopen.h"
#include "edit/document/docscript.h"
#include "edit/document/foskhelper.h"
#include "script/document/rowtables.h"
#include "script/interpreter/cscript.h"

using namespace script;

namespace {

// The empty reference a script's document pointer is redirected to after a
// visible open: from then on the script's document is the front document.
UIDRef stScriptDocRef;

int64_t open_row(cinterpreter& ip, callargs& a, bool copy)
{
	std::string p;
	if (a.count() == 0 || !a.text(0, p) || p.empty())
		return 0;
	const int32 visible = a.count() > 6 ? static_cast<int32>(a.integer(6)) : 1;
	const UIDRef ref = document::open(p, visible, copy, nullptr);
	if (!ref)
		return 0;
	if (visible)
		if (cscript* host = dynamic_cast<cscript*>(&ip))
			host->fDocRef = &stScriptDocRef;
	return ip.alloc(kUIDRef, new UIDRef(ref));
}

int64_t SI_open(cinterpreter& ip, callargs& a) { return open_row(ip, a, false); }
int64_t SI_open_copy(cinterpreter& ip, callargs& a) { return open_row(ip, a, true); }

int64_t SI_create(cinterpreter& ip, callargs& a)
{
	auto real = [&a](int i, double dflt) { return i < a.count() ? static_cast<double>(a.number(i)) : dflt; };
	const double w = real(0, -1), h = real(1, -1);
	const int32 perSpread = a.count() > 3 ? static_cast<int32>(a.integer(3)) : 1;
	PMRect_ m(real(15, -1), real(16, -1), real(17, 0), real(18, 0));
	if (!(m.left > -1 && m.top > -1))
		m = PMRect_(-1, -1, 0, 0);
	const UIDRef ref = document::create(w, h, perSpread, m);
	return ref ? ip.alloc(kUIDRef, new UIDRef(ref)) : 0;
}

}  // namespace

#include "builtin_table_docopen.inc"
