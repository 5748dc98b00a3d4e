#pragma once

// The tagged-text import (ctextmodel::insert_text) takes shortcuts where the
// passes over all runs would leave the runs as they are; checks of those
// shortcuts compare against the passes over all runs.

namespace textimport {

// On: every import goes through the passes over all runs.
void set_whole_list(bool on);

}  // namespace textimport
