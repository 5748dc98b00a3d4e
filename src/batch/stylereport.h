#pragma once
// Helpers of the style and swatch reports: the full path of a style, the
// attribute of one style property, the split of a "corners" text into its
// own attributes, and the swatch that stands for a tint swatch.
//
// Failure: none; what cannot be read is left as it was (see each function).
// Threads: main thread only (the attribute names are read from the text
// model's tables).

#include <string>
#include <utility>
#include <vector>

#include "base/cstring.h"
#include "sdk/sdktypes.h"

class cdocobject;
class cdocument;
class ccolor;
class cproperties;
class IDataBase;

// The style's full path: the group separator U+E00B written as ":".
cstring style_path(const cstring& name);

// For a class id other than 0 and a property object: name becomes the
// property's attribute name (empty when the text model has none) and value
// its text form. Otherwise both stay as they are. Always 0.
ErrorCode reportAttribute2(ClassID id, cdocobject* property, IDataBase* db, cproperties* properties, cstring& name,
	cstring& value);

// The pairs of a text of the form `a="1" b="2"`, in order, up to the first
// token that is not a name, an equals sign and a quoted value.
std::vector<std::pair<std::string, std::string>> attribute_pairs(const std::string& text);

// The swatch a report shows for c: for a tint swatch ("X__TINT:p") the
// document's swatch X when there is one, else c itself.
ccolor* reported_swatch(cdocument& doc, ccolor* c);
