/*
 * Stores and hands out the one set of policy hooks, and forwards a layout-rule run through it with
 * the fixed arguments the frame functions share.
 */
#include "edit/frame/policyhooks.h"

#include "base/hookstore.h"

namespace framepolicy {

void set_hooks(const hooks& h) { hook_store<hooks>() = h; }

const hooks& get_hooks() { return hook_store<hooks>(); }

ErrorCode apply_layout_rules(const UIDRef& frameRef, int32 what, const idtype& objID)
{
	const auto apply = get_hooks().apply_layout_rules;
	if (!apply)
		return 0;
	return apply(frameRef, what, false, true, nullptr, objID, UIDRef(), cstring(), cstring(),
		cstring(), UIDList(), true, true);
}

}  // namespace framepolicy
