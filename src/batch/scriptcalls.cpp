// The batch calls that run a script against the front document: "eval"
// runs the code of the call, "exec" a stored action of the data pool. The
// script gets the call's argument (gArgument), an output text (gOutput,
// an entry of the script space read back after the run into the result
// file), the document's id and
// path and the empty publication values; no front document is needed.

#include <cstring>
#include <string>

#include "batch/cmdcontext.h"
#include "batch/dataprovider.h"
#include "batch/handlerframe.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "script/host/execscript.h"
#include "script/interpreter/scriptspace.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"

namespace {

// The size of gOutput, its terminating zero included.
constexpr size_t kScriptOutputSize = 0x2000000;

std::string quoted(const cstring& value) { return "\"" + script::literal_escape(std::string(value)) + "\""; }

// Runs code after the preamble of the call and answers its output through
// the result path (script failure: -1, no file).
void run_call_script(handler_frame& frame, const cstring& argument, const cstring& code, const cstring& resultPath)
{
	// gOutput names an entry of its own, so that a script writing past
	// its end fails on that access.
	script::scriptspace& space = script::process_space();
	const int64_t output = space.pin(kScriptOutputSize);
	if (!output) {
		frame.fResult = -1;
		return;
	}
	std::string text = "char gArgument[] = " + quoted(argument) + ";\n";
	text += "char * gOutput   = " + std::to_string(static_cast<long long>(output)) + ";\n";
	cdocument* front = GetFrontDocument();
	UIDRef docRef = front ? GetUIDRef(front) : UIDRef::gNull;
	cstring documentID;
	cstring documentPath;
	if (docRef) {
		IDataPanelServiceUtils::get_api_document_id(documentID, docRef);
		documentPath = front->fPath;
	}
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	ctx.docRef = docRef;
	frame.bind_context(ctx, cstring(), documentPath, false, kApiBadOptions);
	text += "char\t\tgDocumentID[]   = " + quoted(documentID) + ";\n";
	text += "char\t\tgDocumentPath[] = " + quoted(documentPath) + ";\n";
	text += "PublicationList gPublications = 0;\n";
	text += "char\t\tgPublicationId[] = " + quoted(ctx.getOptionStringValue(CmdContext::kPublicationId, cstring())) +
			";\n";
	text += "char\t\tgDestinationPath[]  = " +
			quoted(ctx.getOptionStringValue(CmdContext::kDestinationPath, cstring())) + ";\n";
	text += std::string(code);
	const bool ok = script::exec_script_text(text, docRef ? &docRef : nullptr, nullptr, 0, 0, nullptr,
		UIDRef::gNull, -1, nullptr, "Evaluated cscript", 0);
	frame.fResult = ok ? 0 : -1;
	if (ok && !resultPath.empty()) {
		const char* bytes = reinterpret_cast<const char*>(space.resolve(output, kScriptOutputSize));
		const cstring written(bytes ? std::string(bytes, ::strnlen(bytes, kScriptOutputSize)) : std::string());
		frame.fResult = write_value_file(resultPath, written, true);
	}
	space.release(output);
}

}  // namespace

long DataPanelScriptProvider::Eval(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Document.evalCScriptCode", "Document.evalCScriptCode",
		"app.vomra.eval");
	cstring resultPath;
	cstring argument;
	cstring code;
	if (!frame.read_result_path(resultPath) ||
		!frame.read_string("argument", "scriptArgument", "p_Argument", argument) ||
		!frame.read_string("cscript", "scriptcode", "p_CscriptParam", code))
		return frame.finish();
	frame.end_arguments();
	run_call_script(frame, argument, code, resultPath);
	return frame.finish();
}

long DataPanelScriptProvider::Exec(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Document.execCScript", "Document.execCScript", "app.vomra.eval");
	cstring resultPath;
	cstring argument;
	int32 actionID = 0;
	if (!frame.read_result_path(resultPath) ||
		!frame.read_string("argument", "scriptArgument", "p_Argument", argument) ||
		!frame.read_int("actionID", "actionId", "p_ActionIDParam", actionID))
		return frame.finish();
	frame.end_arguments();
	const cstring code(script::load_script(actionID, ICoreServiceUtils::get_datapool(false, true)));
	if (code.empty())
		frame.fResult = 0;
	else
		run_call_script(frame, argument, code, resultPath);
	return frame.finish();
}
