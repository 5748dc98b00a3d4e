#pragma once
// The tag tests' clock: now as the fourteen digits the tags write, and a
// check that a written stamp is now, allowing for the clock's second turning
// between the write and the check.

#include <string>

#include "base/cstring.h"
#include "base/datetime.h"

inline std::string now14() { return std::string(datetime::now(shortDateTime).write(yyyymmddhhmmss)); }

// Whether the fourteen digits stamp were written at most two seconds ago.
inline bool is_now14(const cstring& stamp)
{
	const auto now = static_cast<LongDateTime>(datetime::now(shortDateTime));
	const auto then = static_cast<LongDateTime>(datetime(stamp, yyyymmddhhmmss));
	return then <= now && now - then <= 2;
}
