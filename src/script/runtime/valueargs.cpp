#include "script/runtime/valueargs.h"

#include <cstring>

namespace scvalues {

using namespace script;

float number(const callargs& args, int i)
{
	switch (args.type(i)) {
	case float_: return args.real(i);
	case int_: return static_cast<float>(args.value(i));
	default: return 0.0f;
	}
}

int64_t float_result(float f)
{
	uint32_t u;
	memcpy(&u, &f, 4);
	return static_cast<int64_t>(u);
}

cstring name_arg(const callargs& args, int i, const char* def)
{
	std::string s;
	return args.text(i, s) && !s.empty() ? cstring(s) : cstring(def);
}

int64_t hold_text(cinterpreter& ip, text_holder& holder, const std::string& text)
{
	// The holder itself is registered (without a deleter) as the mark of the
	// run its handle belongs to: a handle kept from an earlier run is never
	// released in this one.
	if (ip.handle_of(kNoType, &holder))
		ip.space().release(holder.fHandle);
	else
		ip.alloc(kNoType, &holder, nullptr);
	holder.fHandle = ip.space().alloc_text(text);
	return holder.fHandle;
}

}  // namespace scvalues
