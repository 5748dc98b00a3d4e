#pragma once
// The method table of the batch API, the one list of its 86 methods: the
// call-file runner (vomraapi.h) maps a call's method name to its event ID by
// it, and the dispatcher (DataPanelScriptProvider::HandleMethod of
// dataprovider.h, defined with the table) maps the event ID to the handler
// and applies the row's result rule.
//
// Rows: the method name (compared exactly, first equal row wins), the event
// ID (eventid.h), the result rule (what a handler result of -1 becomes:
// kApiUseFailed for "use", kApiEvalFailed for "eval" and "exec", -1 kept for
// all others) and the handler, a member of DataPanelScriptProvider called
// through its virtual slot. A row without a handler ("ping") is a name the
// runner knows and the dispatcher answers as an unknown call.
//
// Threads: the table is constant; any thread may read it.

#include <span>

class DataPanelScriptProvider;
class IScriptRequestData;

using vomra_handler = long (DataPanelScriptProvider::*)(long eventID, IScriptRequestData* data, long* script);

struct vomra_method {
	const char* name;
	long eventID;
	long failedResult;  // the result a handler's -1 becomes
	vomra_handler handler;  // null: no handler
};

// The rows, in lookup order.
std::span<const vomra_method> vomra_methods();

// The row of an event ID; null for one outside the table (0 is outside).
const vomra_method* find_method(long eventID);

// The dispatcher's entry: the provider's HandleMethod (dataprovider.cpp).
long handle_vomra_api_call(long eventID, IScriptRequestData* data, long* script);
