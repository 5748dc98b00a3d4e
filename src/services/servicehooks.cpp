#include "services/servicehooks.h"

namespace services {

namespace {
hooks stHooks;
}  // namespace

void set_hooks(const hooks& h) { stHooks = h; }

const hooks& get_hooks() { return stHooks; }

void reset_statements()
{
	if (stHooks.reset_statements)
		stHooks.reset_statements();
}

bool replace_tags(const cstring& org, cstring& dest, ctextmodel* story, int32 start, int32 len, const UIDRef& frame)
{
	if (stHooks.replace_tags)
		return stHooks.replace_tags(org, dest, story, start, len, frame);
	dest = org;
	return true;
}

bool set_safe_taggedtext(bool safe) { return stHooks.set_safe_taggedtext && stHooks.set_safe_taggedtext(safe); }

}  // namespace services
