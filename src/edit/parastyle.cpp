/*
 * Sets and reads a story's paragraph style by name, checking for a null story before the model is
 * used.
 */
#include "edit/parastyle.h"

#include "edit/textstyles.h"
#include "text/ctextmodel.h"

namespace text {

int32 format(ctextmodel* textModel, int32 start, int32, const char* iname, bool replaceOverrides, int32)
{
	if (!textModel)
		return kTextNoModelErr;
	if (!iname || !*iname)
		return kEmptySettingNameErr;
	// Works on a copy, so the caller's text stays as it was; "\\Body" is set as "Body".
	cstring name(iname);
	name.replace_all("\\", "");
	if (name.empty())
		return kEmptySettingNameErr;
	return textModel->set_parastyle(start, 0, name, replaceOverrides, true);
}

cstring get_parastyle(ctextmodel* textModel, int32 pos, bool)
{
	cstring name;
	if (!textModel)
		return name;
	int32 begin = 0, len = 0;
	textmodel::get_style(textModel, pos, true, name, begin, len, true, true);
	return name;
}

}  // namespace text
