#pragma once
// The driver's script job: the preamble of script globals that carries the
// command-line values (-q, -t, -Q, --scriptin) into a script, the run, and
// the output text of gOutput written to --scriptout.
//
// Failure: run_script_job answers 0 when the script ran, the script's error
// code when it failed with one (the host has shown the error text), -1 when
// main returned a failing value without a script error.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"

class cdocument;
class datapool;

// The preamble (ending in "#pragma _start_" and a line feed) for a run on doc
// (may be null) with the settings of gArgs.
cstring script_preamble(cdocument* doc);

// The built-in placing script of "-e place": places the page template
// gTemplateID at (gPosX, gPosY) with the product's record ids and builds the
// placeholders of every placed frame.
extern const char* const kPlaceProductScript;

// Runs script (the user's text) behind the preamble with the action id as
// script id; writes gOutput to --scriptout when it is set.
ErrorCode run_script_job(cdocument* doc, const cstring& script);

// Runs the stored script (action) gArgs->actionID of pool like a script file:
// 404 with the warning "Action %d not found or empty" when the pool has no
// text for it, else as run_script_job.
ErrorCode run_action_job(cdocument* doc, const datapool& pool);
