#include "script/runtime/scriptruns.h"

#include <cstdio>
#include <memory>

#include "base/textcipher.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "sdk/calert.h"

namespace script {

std::string replace_mac_nbsp(std::string text)
{
	// 0xCA is a lead byte of two-byte sequences, never a continuation byte:
	// no valid sequence covers it but its own, which is valid exactly when a
	// continuation byte follows.
	const size_t n = text.size();
	for (size_t i = text.find('\xCA'); i != std::string::npos; i = text.find('\xCA', i + 1)) {
		if (i + 1 < n && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
			continue;
		text[i] = ' ';
	}
	return text;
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

namespace {

frame_runner stFrameRunner = nullptr;

}  // namespace

void set_frame_runner(frame_runner runner) { stFrameRunner = runner; }

bool run_frame_script(const std::string& script, int counter, const std::string& name, int32_t id,
	const std::function<void(cinterpreter&)>& atEnd, UIDRef* docRef, const UIDRef& frame, script_outdata* outData)
{
	if (!stFrameRunner) {
		set_global_scripterror(-1, "no script host to run \"" + name + "\"");
		return false;
	}
	return stFrameRunner(script, counter, name, id, atEnd, docRef, frame, outData);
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
