#include "script/host/execscript.h"

#include <memory>
#include <unordered_map>
#include <utility>

#include "document/iapplication.h"
#include "script/interpreter/cscript.h"
#include "text/ctextmodel.h"

namespace script {

int front_kept::stDepth = 0;

namespace {

// The front document when a run starts, in front again when it ends while
// a front_kept scope stands and the document is still open.
class front_found {
public:
	front_found() : fFound(GetFrontDocument()) {}
	~front_found()
	{
		if (front_kept::stands() && GetFrontDocument() != fFound)
			RestoreFrontDocument(fFound);
	}
	front_found(const front_found&) = delete;
	front_found& operator=(const front_found&) = delete;

private:
	cdocument* fFound;
};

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
	const front_found front;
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
	const front_found front;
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
	text.reserve(script.size() + 160);
	text += "int \t\tgStart \t= ";
	text += hasText ? std::to_string(pos) : std::string("-1");
	text += ";\nint \t\tgLen \t\t= ";
	text += hasText ? std::to_string(len) : std::string("-1");
	text += ";\nItemRef \tgDocument = 0;\n";
	text += "ItemRef \tgFrame \t= 0;\n";
	text += "ItemRef \tgItem \t= 0;\n";
	text += "ItemRef \tgOutFrame = 0;\n";
	text += "int \t\tgRun \t\t= ";
	text += std::to_string(counter);
	text += ";\n";
	text += script;
	text = replace_mac_nbsp(std::move(text));
	cscript::dump_script(id, name, text);
	const bool ok = host.run(text, false);
	cscript::dump_script(id, name, "EXIT VALUE :");
	host.end_sequ(false);
	return ok;
}

namespace {

// A pragma check of one text: its pragma lines, its answer, the error
// state it left and the names it looked for outside the text and missed.
struct pragma_check {
	std::vector<std::pair<std::string, std::vector<std::string>>> vars;
	std::vector<std::string> misses;
	bool ok = false;
	int error = 0;
	int exitValue = 0;
	std::string errorText, exitText;
};

// Checks kept for their texts (every placeholder load asks its action's
// text again), at most this many, of texts up to this size.
constexpr size_t kPragmaChecksKept = 64;
constexpr size_t kPragmaCheckTextMax = 64 * 1024;

std::unordered_map<std::string, pragma_check>& pragma_checks()
{
	static auto* checks = new std::unordered_map<std::string, pragma_check>();
	return *checks;
}

// A check's outcome follows from its text alone while the text includes
// no file, no outer globals are declared into runs and the names it missed
// outside are still unknown there.
bool text_decides(const std::string& text)
{
	return text.size() <= kPragmaCheckTextMax && text.find("include") == std::string::npos &&
		!cinterpreter::stOuterGlobals.enter;
}

bool misses_hold(const pragma_check& c)
{
	for (const std::string& name : c.misses)
		if (cinterpreter::outside_global_known(name))
			return false;
	return true;
}

bool replay(const pragma_check& c, std::vector<std::pair<std::string, std::vector<std::string>>>& vars)
{
	vars.insert(vars.end(), c.vars.begin(), c.vars.end());
	cinterpreter::stErr = c.error;
	cinterpreter::stErrDescr = c.errorText;
	cinterpreter::stExitValue = c.exitValue;
	cinterpreter::stExitDescr = c.exitText;
	return c.ok;
}

}  // namespace

bool get_script_pragmavars(const std::string& script, std::vector<std::pair<std::string, std::vector<std::string>>>& vars)
{
	if (script.empty())
		return true;
	const std::string text = "int\t\t\tgStart;\nint\t\t\tgLen;\nItemRef\t\tgDocument;\nItemRef\t\tgFrame;\n"
	                         "ItemRef\t\tgItem;\nItemRef\t\tgOutFrame;\nint\t\t\tgRun;\n\n#pragma _start_\n" + script;
	const bool decides = text_decides(text);
	auto& checks = pragma_checks();
	if (decides) {
		const auto known = checks.find(text);
		if (known != checks.end() && misses_hold(known->second))
			return replay(known->second, vars);
	}
	pragma_check c;
	{
		cscript host(kScriptBufferSize, std::string(), 0);
		host.pragma_vars = &c.vars;
		host.show_errors = false;
		c.ok = host.run(text, false, false);
		if (!decides || host.outside_found()) {
			vars.insert(vars.end(), c.vars.begin(), c.vars.end());
			return c.ok;
		}
		c.misses = host.outside_misses();
	}
	c.error = cinterpreter::stErr;
	c.errorText = cinterpreter::stErrDescr;
	c.exitValue = cinterpreter::stExitValue;
	c.exitText = cinterpreter::stExitDescr;
	if (checks.size() >= kPragmaChecksKept)
		checks.clear();
	return replay(checks.insert_or_assign(text, std::move(c)).first->second, vars);
}

}  // namespace script
