/*
 * Keeps the last loaded text and image in file-local variables, each stored and read together with
 * its flag. The scope class takes them over on construction and puts them back on destruction, so
 * nested scopes must end in reverse order.
 */
#include "sdk/lastloaded.h"

namespace {

cstring gLastLoadedText;
bool gHasLoadedText = false;
cstring gLastLoadedImg;
bool gHasLoadedImg = false;

}  // namespace

void set_last_loaded_text(const cstring& s, bool is_defined)
{
	gLastLoadedText = s;
	gHasLoadedText = is_defined;
}

void set_last_loaded_img(const cstring& s, bool is_defined)
{
	gLastLoadedImg = s;
	gHasLoadedImg = is_defined;
}

void get_last_loaded_text(cstring& s, bool& is_defined)
{
	s = gLastLoadedText;
	is_defined = gHasLoadedText;
}

void get_last_loaded_img(cstring& s, bool& is_defined)
{
	s = gLastLoadedImg;
	is_defined = gHasLoadedImg;
}

loaded_content_scope::loaded_content_scope()
{
	// Saving has to come before clearing, or the destructor would restore empty values.
	get_last_loaded_text(fText, fHasText);
	get_last_loaded_img(fImg, fHasImg);
	set_last_loaded_text(cstring(), false);
	set_last_loaded_img(cstring(), false);
}

loaded_content_scope::~loaded_content_scope()
{
	set_last_loaded_text(fText, fHasText);
	set_last_loaded_img(fImg, fHasImg);
}
