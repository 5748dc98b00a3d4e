#pragma once
// The text and the image (path) that the script functions loaded last, each
// with a flag telling whether one is known. The text functions that replace
// text and place images write them; the placeholder recording and the
// data-panel services read them. A placeholder's load action holds a
// loaded_content_scope while its script runs and its content is recorded, so
// that it reads only what its own script loaded.
//
// Threads: main thread only; the state is process-wide and unguarded.

#include "base/cstring.h"

void set_last_loaded_text(const cstring& s, bool is_defined);
void set_last_loaded_img(const cstring& s, bool is_defined);
void get_last_loaded_text(cstring& s, bool& is_defined);
void get_last_loaded_img(cstring& s, bool& is_defined);

// While it lives, the content loaded by one load action's script: made with
// neither text nor image known, and ending with the two of before back (a
// load run inside another load's script leaves the outer one its own).
class loaded_content_scope {
public:
	loaded_content_scope();
	~loaded_content_scope();
	loaded_content_scope(const loaded_content_scope&) = delete;
	loaded_content_scope& operator=(const loaded_content_scope&) = delete;

private:
	cstring fText, fImg;
	bool fHasText = false, fHasImg = false;
};
