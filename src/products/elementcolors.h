#pragma once
// The element colours of page templates: a fixed table of 50 named RGB
// colours (lower-case names, channels 0 to 255 held as whole-number floats),
// also the built-in palette of placeholder tag colours.
//
// Threads: constant data, any thread.

#include "base/cstring.h"

struct MyColorType {
	char name[256];
	float r;
	float g;
	float b;
};

// Row i modulo 50, i taken as an unsigned 64-bit number; never null.
const MyColorType* GetMyColor(long i);
// 50.
long CountMyColors();
// The display name of row i: the translated caption when the translation
// changes it, else the row's own name (the caption is empty for i outside
// 0..49, which then gives the name as well).
cstring GetMyColorName(long i);
