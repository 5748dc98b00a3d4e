#pragma once
// The document rows of the script language: which document a binding acts
// on (the query rule over the front rule of edit/document/docscript.h).
//
// Documents reach bindings only as registered reference entries (kUIDRef);
// a number that names no live entry counts as no document given. Texts go
// into script buffers only through callargs::write_text (cut and logged).
//
// Failure: integer codes (1115 missing arguments, 514 no sequence, -1 not
// supported); text rows answer the empty text without document.

#include "edit/document/docscript.h"
#include "sdk/uid.h"

namespace script {
class cinterpreter;
class callargs;
}  // namespace script

namespace document::scriptable {
// The query rule: argument index when given and not 0, else the run's
// document; the null reference gives the front document's reference.
UIDRef query_docref(script::cinterpreter& ip, const script::callargs& args, int index);
// The document argument i: the entry it names, else the run's document
// (null without one).
const UIDRef* doc_arg(script::cinterpreter& ip, const script::callargs& args, int i);
}  // namespace document::scriptable
