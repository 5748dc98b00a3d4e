#include "edit/frame/policyhooks.h"

namespace framepolicy {

namespace {
hooks stHooks;
}  // namespace

void set_hooks(const hooks& h) { stHooks = h; }

const hooks& get_hooks() { return stHooks; }

ErrorCode apply_layout_rules(const UIDRef& frameRef, int32 what, const idtype& objID)
{
	if (!stHooks.apply_layout_rules)
		return 0;
	return stHooks.apply_layout_rules(frameRef, what, false, true, nullptr, objID, UIDRef(), cstring(), cstring(),
		cstring(), UIDList(), true, true);
}

}  // namespace framepolicy
