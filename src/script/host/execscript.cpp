#include "script/host/execscript.h"

#include <memory>

#include "script/interpreter/cscript.h"
#include "text/ctextmodel.h"

namespace script {

namespace {

// The output record's frame, frame list and rule context, into the host.
void hand_over(cscript& host, script_outdata& out)
{
	host.fOutFrame = &out.fFrame;
	host.welcome(out.fPassengers);
	static_cast<rule_context&>(host) = out;
}

}  // namespace

bool exec_script_frame(const std::string& script, int counter, const std::string& name, int32_t id,
	const std::function<void(cinterpreter&)>& atEnd, UIDRef* docRef, const UIDRef& frame, script_outdata* outData)
{
	cscript host(docRef, frame, kScriptBufferSize, name, id);
	host.fItemFrame = frame;
	host.on_end = atEnd;
	script_outdata own;
	hand_over(host, outData ? *outData : own);
	std::string text;
	text += "int \t\tgStart \t= -1;\n";
	text += "int \t\tgLen \t\t= -1;\n";
	text += "ItemRef \tgDocument \t= 0;\n";
	text += "ItemRef \tgFrame \t= 0;\n";
	text += "ItemRef \tgItem \t= 0;\n";
	text += "int \t\tgRun \t\t= " + std::to_string(counter) + ";\n";
	text += "ItemRef \tgOutFrame \t= 0;\n";
	text += "#pragma _start_ //1234\n";
	text += "//abcdefg\n";
	text += script;
	cscript::dump_script(id, name, text);
	const bool ok = host.run(text, false);
	cscript::dump_script(id, name, "EXIT VALUE :");
	host.end_sequ(false);
	return ok;
}

bool exec_script_text(const std::string& script, UIDRef* docRef, ctextmodel* textModel, int32 pos, int32 len,
	IDataLinkDataTagTextAttr* currentTag, const UIDRef& frameUID, int counter, script_outdata* outData,
	const std::string& name, int32_t id, const script_tableinfo* tableInfo)
{
	cscript host(docRef, textModel, pos, static_cast<int>(len), kScriptBufferSize, currentTag, name, id);
	host.fFrameUID = frameUID;
	// gFrame: the frame given, else the frame that shows pos.
	host.fItemFrame = frameUID;
	if (frameUID == UIDRef::gNull && textModel)
		host.fItemFrame = textModel->GetFrameContaining(pos);
	script_outdata own;
	hand_over(host, outData ? *outData : own);
	if (tableInfo) {
		host.fTableRef = tableInfo->fTableRef;
		host.fTableColumn = tableInfo->fTableColumn;
		host.fTableRow = tableInfo->fTableRow;
		host.fTableSlotType = tableInfo->fTableSlotType;
	}
	const bool hasText = textModel != nullptr;
	std::string text;
	text += "int \t\tgStart \t= " + (hasText ? std::to_string(pos) : std::string("-1")) + ";\n";
	text += "int \t\tgLen \t\t= " + (hasText ? std::to_string(len) : std::string("-1")) + ";\n";
	text += "ItemRef \tgDocument = 0;\n";
	text += "ItemRef \tgFrame \t= 0;\n";
	text += "ItemRef \tgItem \t= 0;\n";
	text += "ItemRef \tgOutFrame = 0;\n";
	text += "int \t\tgRun \t\t= " + std::to_string(counter) + ";\n";
	text += script;
	text = replace_mac_nbsp(text);
	cscript::dump_script(id, name, text);
	const bool ok = host.run(text, false);
	cscript::dump_script(id, name, "EXIT VALUE :");
	host.end_sequ(false);
	return ok;
}

bool get_script_pragmavars(const std::string& script, std::vector<std::pair<std::string, std::vector<std::string>>>& vars)
{
	if (script.empty())
		return true;
	cscript host(kScriptBufferSize, std::string(), 0);
	host.pragma_vars = &vars;
	host.show_errors = false;
	const std::string text = "int\t\t\tgStart;\nint\t\t\tgLen;\nItemRef\t\tgDocument;\nItemRef\t\tgFrame;\n"
	                         "ItemRef\t\tgItem;\nItemRef\t\tgOutFrame;\nint\t\t\tgRun;\n\n#pragma _start_\n" + script;
	return host.run(text, false, false);
}

}  // namespace script
