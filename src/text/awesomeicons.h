#pragma once
// The built-in icon table of the icon font: name and code point of every
// icon (awesomeicons.cpp).
#include <cstddef>

struct awesome_icon {
	const char* name;
	int code;
};
extern const awesome_icon kAwesomeIcons[];
extern const size_t kAwesomeIconCount;
