#pragma once
// The names of the vertical justifications of a story, as page-item
// attributes and styles store them: "top", "center", "bottom", "justify".

#include "base/cstring.h"
#include "text/ctextmodel.h"

// The justification of a name, compared exactly; kVJTop for any other name.
Text::VerticalJustification vjust_of_name(const cstring& name);
// The name of a justification; "top" for any other value.
cstring vjust_name(Text::VerticalJustification vj);
