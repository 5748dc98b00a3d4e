#pragma once
// The HTML tools of scripts: the rows html::tidy, html::to_tagged and
// html::export_frame (each also under html_tools::). The script layer lies
// below this one, so its row list does not name them: the run adds them to
// the host's table at start-up (script::add_rows).

#include "script/interpreter/intrinsic.h"

namespace html {

extern const script::rowtable kScriptRows;

}  // namespace html
