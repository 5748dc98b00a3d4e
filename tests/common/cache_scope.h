#pragma once
// Test helper: the run's cache folder set to a folder for the helper's
// lifetime; the scratch canvas opened there is closed at the end.

#include <string>

#include "base/corestate.h"
#include "text/scratchcanvas.h"

struct cache_scope {
	cstring old = corestate::cache_path();
	explicit cache_scope(const std::string& dir) { corestate::set_cache_path(dir); }
	~cache_scope()
	{
		close_canvas();
		corestate::set_cache_path(old);
	}
	cache_scope(const cache_scope&) = delete;
	cache_scope& operator=(const cache_scope&) = delete;
};
