#pragma once
// The text and the image (path) that the script functions loaded last, each
// with a flag telling whether one is known. The text functions that replace
// text and place images write them; the placeholder recording and the
// data-panel services read them. They live for the run and change only
// through the setters.
//
// Threads: main thread only; the state is process-wide and unguarded.

#include "base/cstring.h"

void set_last_loaded_text(const cstring& s, bool is_defined);
void set_last_loaded_img(const cstring& s, bool is_defined);
void get_last_loaded_text(cstring& s, bool& is_defined);
void get_last_loaded_img(cstring& s, bool& is_defined);
