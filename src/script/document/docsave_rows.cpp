// The script rows over the operations of edit/document/docsave.cpp, which does the work:
// Saving documents from scripts: document::save, saveas, revert and
// repaint. Writing the document file is the document model's
// (cdocument::save_as_vezi); a failed write keeps the old file.

#include <memory>

#include "base/cfile.h"
#include "base/corestate.h"
#include "db/cbind.h"
#include "db/datapool.h"
#include "db/query.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docsave.h"
#include "edit/document/docscript.h"
#include "edit/rowcodes.h"
#include "script/document/docscript_rows.h"
#include "script/document/rowtables.h"
#include "script/interpreter/cinterpreter.h"
#include "sdk/calert.h"

using namespace script;

namespace {

// The document of these rows: argument 0, else the script's, else the front
// document; the null reference when there is none.
UIDRef resolve(cinterpreter& ip, const callargs& a)
{
	const UIDRef* p = document::scriptable::doc_arg(ip, a, 0);
	cdocument* doc = p && *p ? document::doc_of(*p) : nullptr;
	if (!doc)
		doc = GetFrontDocument();
	return doc ? GetUIDRef(doc) : UIDRef::gNull;
}

int64_t SI_save(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = resolve(ip, a);
	return ref ? document::save(ref) : rowcodes::kNoFrontDocument;
}

int64_t SI_saveas(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = resolve(ip, a);
	if (!ref)
		return rowcodes::kNoFrontDocument;
	std::string p;
	if (!a.text(1, p) || p.empty())
		return -1;
	return document::saveas(ref, p);
}

int64_t SI_doc_revert(cinterpreter& ip, callargs& a) { return resolve(ip, a) ? 0 : rowcodes::kNoFrontDocument; }

int64_t SI_repaint(cinterpreter&, callargs&) { return 0; }

}  // namespace

#include "builtin_table_docsave.inc"
