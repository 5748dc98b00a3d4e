/*
 * Reads and replaces the one hooks value that hook_store keeps for this type, and routes the
 * placeholder calls through it, testing each member before the call because an empty std::function
 * throws.
 */
#include "services/servicehooks.h"

#include "base/hookstore.h"

namespace services {

void set_hooks(const hooks& h) { hook_store<hooks>() = h; }

const hooks& get_hooks() { return hook_store<hooks>(); }

void reset_statements()
{
	if (const auto reset = get_hooks().reset_statements)
		reset();
}

bool replace_tags(const cstring& org, cstring& dest, ctextmodel* story, int32 start, int32 len, const UIDRef& frame)
{
	if (const auto replace = get_hooks().replace_tags)
		return replace(org, dest, story, start, len, frame);
	dest = org;
	return true;
}

bool set_safe_taggedtext(bool safe)
{
	const auto set = get_hooks().set_safe_taggedtext;
	return set && set(safe);
}

}  // namespace services
