#pragma once
// Test helper: the run settings for the helper's lifetime. When the process
// has none they are made with the given program folder (one that holds no
// settings files) and released at the end; settings already standing are
// used as they are.

#include "base/cstring.h"
#include "settings/args.h"

struct settings_scope {
	const bool owned = !gArgs;
	explicit settings_scope(const char* folder)
	{
		if (owned)
			args::init(cstring(folder));
	}
	~settings_scope()
	{
		if (owned)
			args::release();
	}
	settings_scope(const settings_scope&) = delete;
	settings_scope& operator=(const settings_scope&) = delete;
};
