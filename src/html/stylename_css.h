#pragma once
// The CSS class name of a style: every style is referred to in HTML by one
// class name made from its name with the prefix "dovant_" and an escape of
// the other characters. HTML::unescapeClassName reads it back (the mapping is
// not one-to-one: ":" and "." come back as "_").

#include "base/cstring.h"

namespace html {

enum CSSEscapeMode {
	kCSSEscapeModeHex = 0,    // unsafe characters as "0x" + four upper-case hexadecimal digits
	kCSSEscapeModeSlash = 1,  // percent codes, backslash escapes and HTML entities
};

// "dovant_" + the escaped UTF-8 name (a NUL byte ends it). The hexadecimal
// form is the one the HTML export writes.
cstring escape_style_name(const cstring& name, bool forCSSDefinition, CSSEscapeMode mode = kCSSEscapeModeHex);

// The class name of a style name: colons become "_", a doubled backslash an
// escaped backslash, single backslashes go, then escape_style_name for a CSS
// definition, then dots become "_".
cstring style_class_name(const cstring& styleName, CSSEscapeMode mode = kCSSEscapeModeHex);

}  // namespace html
