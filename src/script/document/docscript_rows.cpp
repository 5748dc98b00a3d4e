// The script rows over the operations of edit/document/docscript.cpp, which does the work:
// The document identity rows, the module's document rules and the command
// sequence rows.

#include "script/document/docscript_rows.h"

#include "base/cfile.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "script/document/rowtables.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "sdk/calert.h"

using namespace script;

namespace document::scriptable {

namespace {
// The reference the run's document pointer names; null without one.
UIDRef* run_docref(cinterpreter& ip)
{
	// Only a cscript carries a document pointer. For any other interpreter the cast gives null,
	// which callers read as no run document.
	cscript* host = dynamic_cast<cscript*>(&ip);
	return host ? host->fDocRef : nullptr;
}
}  // namespace

UIDRef query_docref(cinterpreter& ip, const callargs& args, int index)
{
	const UIDRef* given = args.object<const UIDRef>(index, kUIDRef);
	// A registered argument wins over the run's document even when the reference it holds is null.
	// In that case the run's document is skipped and the front document is used.
	const UIDRef* p = given ? given : run_docref(ip);
	UIDRef ref = p ? *p : UIDRef::gNull;
	if (!ref)
		if (cdocument* doc = GetFrontDocument())
			return GetUIDRef(doc);
	// A non-null reference is returned without checking that its document can still be found, so
	// callers must handle a failed lookup.
	return ref;
}

const UIDRef* doc_arg(cinterpreter& ip, const callargs& a, int i)
{
	// Unlike query_docref this never turns to the front document. It returns a pointer to the
	// existing entry or to the run's own reference, so the caller must test for null and must not
	// delete it.
	const UIDRef* given = a.object<const UIDRef>(i, kUIDRef);
	return given ? given : run_docref(ip);
}

}  // namespace document::scriptable

namespace {

using document::scriptable::run_docref;
using document::scriptable::doc_arg;

int64_t SI_current(cinterpreter& ip, callargs&)
{
	UIDRef* ref = run_docref(ip);
	if (!ref || !document::front(ref))
		return 0;
	// The entry behind the run's document (the one gDocument names).
	if (const int64_t h = ip.handle_of(kUIDRef, ref))
		return h;
	// The reference belongs to the run, so the entry gets a release function that does nothing.
	// SI_alloc and SI_get_front instead register a fresh copy made with new.
	return ip.alloc(kUIDRef, ref, [](void*) {});
}

int64_t SI_is_valid(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return 0;
	// No argument answers 0, but an argument of value 0 answers 1. Any other value must name an
	// entry whose document can be found.
	if (a.value(0) == 0)
		return 1;
	const UIDRef* ref = static_cast<const UIDRef*>(a.object(0, kUIDRef));
	return ref && document::doc_of(*ref) ? 1 : 0;
}

int64_t SI_alloc(cinterpreter& ip, callargs& a)
{
	std::string p;
	if (!a.text(0, p) || p.empty())
		return 0;
	// The path is looked up in the application's document list. Nothing is opened here, and a path
	// that is not in the list answers 0.
	cdocument* doc = gApp ? gApp->get_doclist()->FindDoc(cfile(p)) : nullptr;
	const UIDRef ref = doc ? GetUIDRef(doc) : UIDRef::gNull;
	return ref ? ip.alloc(kUIDRef, new UIDRef(ref)) : 0;
}

int64_t SI_count(cinterpreter&, callargs&) { return gApp ? gApp->get_doclist()->GetDocCount() : 0; }

scvalues::text_holder stNtnDoc;

int64_t SI_get_nth(cinterpreter& ip, callargs& a)
{
	cstring p;
	// A missing or negative index, no application, or an index without document leaves p empty, so
	// the script gets the empty text.
	if (a.count() > 0 && a.integer(0) >= 0 && gApp)
		if (cdocument* doc = gApp->get_doclist()->GetNthDoc(static_cast<int32>(a.integer(0))))
			p = doc->fPath;
	return scvalues::hold_text(ip, stNtnDoc, p);
}

int64_t SI_get_front(cinterpreter& ip, callargs&)
{
	cdocument* doc = GetFrontDocument();
	return doc ? ip.alloc(kUIDRef, new UIDRef(GetUIDRef(doc))) : 0;
}

int64_t SI_is_opened(cinterpreter&, callargs& a)
{
	UIDRef* out = static_cast<UIDRef*>(a.object(1, kUIDRef));
	// Cleared before any check, so each early return below leaves the script with a null reference
	// and not an old one.
	if (out)
		*out = UIDRef::gNull;
	std::string p;
	if (!a.text(0, p) || p.empty())
		return 0;
	const cfile file(p);
	// The disk is checked before the list, so a listed document whose file no longer exists counts
	// as not opened.
	if (!file.exists() || file.is_folder() || !gApp)
		return 0;
	cdocument* doc = gApp->get_doclist()->FindDoc(file);
	if (!doc)
		return 0;
	if (out)
		*out = GetUIDRef(doc);
	return 1;
}

// A text row writing into its buffer argument 0 (the document in argument 1).
template <cstring (*F)(const UIDRef*)>
int64_t SI_text(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return 0;
	// F is a template argument, so each text gets its own row function with the plain row
	// signature. F may receive null and has to cope with it.
	return put_text(ip, a, 0, F(doc_arg(ip, a, 1)));
}

int64_t SI_plugin(cinterpreter& ip, callargs& a) { return a.count() ? put_text(ip, a, 0, document::plugin()) : 0; }

int64_t SI_set_display_name(cinterpreter& ip, callargs& a)
{
	std::string n;
	// The name is checked before the document is resolved, so an empty name answers 1115 whatever
	// argument 0 holds.
	if (!a.text(1, n) || n.empty())
		return 1115;
	const UIDRef ref = document::scriptable::query_docref(ip, a, 0);
	return document::set_display_name(&ref, n);
}

// Command sequences: no undo history, so they accept every call.
int64_t SI_sequence(cinterpreter&, callargs&) { return 0; }

int64_t SI_close_sequence(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return 1115;
	// The handle is compared with 0 and nothing else: 0 answers 514, any other value 0.
	return a.value(0) == 0 ? 514 : 0;
}

}  // namespace

#include "builtin_table_docscript.inc"
