#include "script/interpreter/execscript.h"

#include <cstdio>

#include "script/interpreter/cscript.h"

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

bool exec_script_frame(const std::string& script, int counter, const std::string& name, int32_t id,
	const std::function<void(cinterpreter&)>& atEnd)
{
	cscript host(kScriptBufferSize, name, id);
	host.on_end = atEnd;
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
	return host.run(text, false);
}

}  // namespace script
