#include "script/runtime/valueargs.h"

#include <cstdio>

namespace scvalues {

using namespace script;

int64_t hold_text(cinterpreter& ip, text_holder& holder, const std::string& text)
{
	char key[40];
	std::snprintf(key, sizeof key, "holder@%p", static_cast<void*>(&holder));
	return ip.own_text(key, text);
}

}  // namespace scvalues
