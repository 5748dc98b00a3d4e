// Saving documents from scripts: document::save, saveas, revert and
// repaint. Writing the document file is the document model's
// (cdocument::save_as_vezi); a failed write keeps the old file.

#include "script/document/docsave.h"

#include "base/cfile.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "script/document/docscript.h"
#include "script/interpreter/cinterpreter.h"
#include "script/runtime/rows.h"
#include "sdk/calert.h"

using namespace script;

namespace document {

namespace {
// Both the operations here and the script rows below return this constant, so a script sees one
// code whichever layer finds no document.
constexpr ErrorCode kSaveNoFrontDocument = 114;
}  // namespace

ErrorCode save_as_vezi(const UIDRef& docRef, const cstring& destPath, cstring& usedPath)
{
	return cdocument::save_as_vezi(docRef, destPath, usedPath);
}

cstring saveas_target(const cstring& path) { return cdocument::vezi_path_for(path); }

ErrorCode save(const UIDRef& docRef)
{
	// Only a null reference selects the front document. A non-null one that doc_of cannot resolve
	// ends in 114 and does not fall back, unlike resolve() below.
	cdocument* doc = docRef ? doc_of(docRef) : GetFrontDocument();
	if (!doc)
		return kSaveNoFrontDocument;
	cstring used;
	// The reference is taken from doc again because docRef may be null here. The path reported
	// back in used is dropped.
	return save_as_vezi(GetUIDRef(doc), doc->fPath, used);
}

ErrorCode saveas(const UIDRef& docRef, const cstring& path)
{
	cdocument* doc = docRef ? doc_of(docRef) : GetFrontDocument();
	if (path.empty())
		return -1;
	const cstring folder = cfile(path).path('/');
	// A path without a folder part skips this block. Otherwise the folder must exist before the
	// writer is called.
	if (!folder.empty() && !cfile(folder).exists()) {
		cfile::make_path(folder);
		// Success is judged by looking for the folder again, not by a result of make_path.
		if (!cfile(folder).exists())
			return -1;
	}
	if (!doc)
		return kSaveNoFrontDocument;
	cstring used;
	return save_as_vezi(GetUIDRef(doc), saveas_target(path), used);
}

}  // namespace document

ErrorCode store_vezi(datapool, const UIDRef&, int32) { return 0; }

namespace {

// The document of these rows: argument 0, else the script's, else the front
// document; the null reference when there is none.
UIDRef resolve(cinterpreter& ip, const callargs& a)
{
	const UIDRef* p = document::scriptable::doc_arg(ip, a, 0);
	// A null reference, or one whose document cannot be found, is treated like no argument and
	// leads to the front document.
	cdocument* doc = p && *p ? document::doc_of(*p) : nullptr;
	if (!doc)
		doc = GetFrontDocument();
	return doc ? GetUIDRef(doc) : UIDRef::gNull;
}

int64_t SI_save(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = resolve(ip, a);
	return ref ? document::save(ref) : document::kSaveNoFrontDocument;
}

int64_t SI_saveas(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = resolve(ip, a);
	if (!ref)
		return document::kSaveNoFrontDocument;
	std::string p;
	// The document is checked first, so a call lacking both document and path answers 114, not -1.
	if (!a.text(1, p) || p.empty())
		return -1;
	return document::saveas(ref, p);
}

int64_t SI_doc_revert(cinterpreter& ip, callargs& a) { return resolve(ip, a) ? 0 : document::kSaveNoFrontDocument; }

int64_t SI_repaint(cinterpreter&, callargs&) { return 0; }

const INTRINSIC kDocSaveIntrinsics[] = {
	{"document::save", SI_save, int_},
	{"document::saveas", SI_saveas, int_},
	{"document::revert", SI_doc_revert, int_},
	{"document::repaint", SI_repaint, int_},
};

}  // namespace

namespace script {
// The count is taken from the array, so a new row needs no change here.
const rowtable kDocSaveRows = {kDocSaveIntrinsics, std::size(kDocSaveIntrinsics)};
}  // namespace script
