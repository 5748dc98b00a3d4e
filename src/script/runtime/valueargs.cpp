#include "script/runtime/valueargs.h"

namespace scvalues {

using namespace script;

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
