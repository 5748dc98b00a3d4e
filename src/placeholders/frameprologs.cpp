/*
 * Gathers what a frame action's prolog is made from: the image's path, and the tag, action,
 * document id and function variables bundled into one value.
 */
#include "placeholders/frameprologs.h"

#include <utility>
#include <vector>

#include "base/cfile.h"
#include "edit/frame/frameref.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "script/host/execscript.h"

namespace placeholders {

cstring link_of(const UIDRef& frame)
{
	chierarchy* item = frame::page_item(frame);
	return item && item->fImageData ? item->fImageData->fPath : cstring();
}

prolog_values frame_values(prolog_objects& cells, IDataLinkDataTagTextAttr* tag, int32 actionID, const UIDRef& frame,
	FuncVars vars)
{
	prolog_values v;
	v.tag = tag;
	v.actionID = actionID;
	v.documentID = document_id_of(frame);
	v.vars = std::move(vars);
	std::vector<cstring> names, values;
	// vars was moved away above, so the texts must be read from v.vars.
	funcvar_texts(v.vars, names, values);
	v.names = cells.strings(names);
	v.values = cells.strings(values);
	return v;
}

}  // namespace placeholders
