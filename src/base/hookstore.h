#pragma once
// The one set of hooks of a module: a struct of function pointers, all
// empty until the driver's start-up replaces the whole set, which the
// module's set_hooks and get_hooks hand on to and read here (one store per
// hooks type).
//
// Threads: set on the main thread before any of them is called.

template <class Hooks>
Hooks& hook_store()
{
	static Hooks held;
	return held;
}
