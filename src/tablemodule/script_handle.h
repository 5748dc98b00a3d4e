#pragma once
// script_handle: an object of the table module handed to a script run as a
// global's initialiser. The process's script space names the object for the
// life of the handle (the space never frees it; the owner does).
//
// Threads: main thread only.

#include <cstdint>

#include "script/interpreter/alloctypes.h"
#include "script/interpreter/scriptspace.h"

class script_handle {
public:
	script_handle(script::alloc_type kind, void* object) : fKind(kind), fObject(object)
	{
		script::scriptspace& space = script::process_space();
		const uint32_t saved = space.set_owner(script::scriptspace::kProcess);
		fHandle = space.track(kind, fObject, [](void*) {});
		space.set_owner(saved);
	}
	~script_handle() { script::process_space().end_object(fKind, fObject); }
	script_handle(const script_handle&) = delete;
	script_handle& operator=(const script_handle&) = delete;
	int64_t handle() const { return fHandle; }

private:
	script::alloc_type fKind;
	void* fObject;
	int64_t fHandle = 0;
};
