#pragma once

// The tagged-text import (ctextmodel::insert_text) takes shortcuts where its
// passes over the text would leave a plain text as it stands and where the
// passes over all runs would leave the runs as they are; checks of those
// shortcuts compare against the passes.

namespace textimport {

// On: every import goes through all its passes and the passes over all runs.
void set_whole_list(bool on);

}  // namespace textimport
