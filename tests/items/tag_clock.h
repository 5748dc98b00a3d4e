#pragma once
// The tag tests' clock: now as the fourteen digits the tags write.

#include <string>

#include "base/datetime.h"

inline std::string now14() { return std::string(datetime::now(shortDateTime).write(yyyymmddhhmmss)); }
