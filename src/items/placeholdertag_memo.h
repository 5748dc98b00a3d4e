#pragma once
// The answers the placeholder tags and their copies keep of the dates they
// convert again and again (the dates a template's tags were stamped with,
// and now): base/keptanswers.h, for kKeptDates dates each conversion.

#include <cstddef>

#include "base/keptanswers.h"

// The number of dates each conversion of the tags keeps the answers for.
constexpr std::size_t kKeptDates = 4;
