#include "script/interpreter/execscript.h"

#include <cstdio>
#include <memory>

#include "base/textcipher.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"

#include "script/interpreter/cscript.h"
#include "sdk/calert.h"
#include "text/ctextmodel.h"

namespace script {

std::string literal_escape(const std::string& value)
{
	std::string r;
	r.reserve(value.size());
	for (const char c : value) {
		const unsigned char u = static_cast<unsigned char>(c);
		if (c == '\\' || c == '"') {
			r += '\\';
			r += c;
		} else if (u < 32 || u == 127) {
			char b[8];
			snprintf(b, sizeof b, "\\x%02X", u);
			r += b;
		} else {
			r += c;
		}
	}
	return r;
}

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

std::string replace_mac_nbsp(const std::string& text)
{
	std::string r = text;
	const size_t n = r.size();
	for (size_t i = 0; i < n;) {
		const unsigned char c = static_cast<unsigned char>(r[i]);
		size_t len = 0;
		if (c >= 0xC2 && c <= 0xDF)
			len = 2;
		else if (c >= 0xE0 && c <= 0xEF)
			len = 3;
		else if (c >= 0xF0 && c <= 0xF4)
			len = 4;
		bool valid = len > 0 && i + len <= n;
		for (size_t k = 1; valid && k < len; ++k)
			valid = (static_cast<unsigned char>(r[i + k]) & 0xC0) == 0x80;
		if (valid && len == 3) {
			const unsigned char d = static_cast<unsigned char>(r[i + 1]);
			valid = !(c == 0xE0 && d < 0xA0) && !(c == 0xED && d > 0x9F);
		} else if (valid && len == 4) {
			const unsigned char d = static_cast<unsigned char>(r[i + 1]);
			valid = !(c == 0xF0 && d < 0x90) && !(c == 0xF4 && d > 0x8F);
		}
		if (valid) {
			i += len;
			continue;
		}
		if (c == 0xCA)
			r[i] = ' ';
		++i;
	}
	return r;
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

std::string load_script(int32_t id, const datapool& pool)
{
	if (id <= 0)
		return std::string();
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return std::string();
		cstring statement;
		q->send("select statement from actions where id = ?", false);
		*q << static_cast<SInt32>(id);
		*q >> statement;
		std::string r;
		if (q->execute(0, true))
			while (q->fetch())
				r = std::string(statement);
		return r;
	}
	if (pool.xmlbased()) {
		cstring text;
		if (textcipher::decrypt_script(text, static_cast<SInt32>(id), "actions", "statement", pool, false) != 0)
			return std::string();
		return std::string(text);
	}
	return std::string();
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

void set_global_scripterror(int res, const std::string& descr)
{
	cinterpreter::stErr = res;
	cinterpreter::stErrDescr = descr;
}

bool get_global_scripterror(int& res, std::string& descr)
{
	res = cinterpreter::stErr;
	descr = cinterpreter::stErrDescr;
	return true;
}

std::string serror(int64_t res) { return "Error " + std::to_string(res); }

bool get_script_exitvalue(int& res, std::string& descr)
{
	res = cinterpreter::stExitValue;
	descr = serror(res);
	return true;
}

bool compile_script(const std::string&)
{
	static bool stCompileScriptNA = true;
	if (stCompileScriptNA) {
		CAlert::ErrorAlert("IDataPanelServiceUtils::compile_script not implemented");
		stCompileScriptNA = false;
	}
	return true;
}

}  // namespace script
