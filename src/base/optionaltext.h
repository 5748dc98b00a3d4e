#pragma once
// A text that most of its owners never set, held as a null pointer until it
// is set to a text that is not empty; setting the empty text lets it go
// again. Reading a null one answers the empty text.
//
// Threads: as the owner of the pointer.

#include <memory>

#include "base/cstring.h"

inline void set_optional_text(std::unique_ptr<cstring>& slot, const cstring& text)
{
	if (text.empty())
		slot.reset();
	else if (slot)
		*slot = text;
	else
		slot = std::make_unique<cstring>(text);
}

inline const cstring& optional_text(const std::unique_ptr<cstring>& slot)
{
	static const cstring empty;
	return slot ? *slot : empty;
}
