#pragma once
// The textmodel:: script rows: they read their arguments, call the text
// operations of edit/textmodel.h and write the answers.

#include <cstdint>

#include "edit/textmodel.h"
#include "script/interpreter/intrinsic.h"
#include "script/runtime/framequery.h"
#include "script/text/textcontext.h"

namespace textmodel {

namespace scriptable {

// The functions the textmodel:: rows of src/script/builtins.tsv name,
// and image, which frame:: rows call after pointing the script
// context at a frame. Arguments and results as textmodel_rows.cpp documents
// them.
#define TEXTMODEL_BINDING(name) int64_t name(script::cinterpreter& ip, script::callargs& a);
TEXTMODEL_BINDING(gettext)
TEXTMODEL_BINDING(get_placeholder)
TEXTMODEL_BINDING(insert)
TEXTMODEL_BINDING(append)
TEXTMODEL_BINDING(replace)
TEXTMODEL_BINDING(replace_all)
TEXTMODEL_BINDING(clear_placeholders)
TEXTMODEL_BINDING(coordinates)
TEXTMODEL_BINDING(dump)
TEXTMODEL_BINDING(inline_)
TEXTMODEL_BINDING(inline_above)
TEXTMODEL_BINDING(anchor)
TEXTMODEL_BINDING(get_anchor)
TEXTMODEL_BINDING(set_insets)
TEXTMODEL_BINDING(overset)
TEXTMODEL_BINDING(solve_overset)
TEXTMODEL_BINDING(get_table)
#undef TEXTMODEL_BINDING
int64_t image(script::cinterpreter& ip, script::callargs& a);

}  // namespace scriptable
}  // namespace textmodel

namespace script {
// The textmodel:: rows above (and frame::overset).
extern const rowtable kTextModelRows;
}  // namespace script
