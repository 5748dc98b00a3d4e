#pragma once
// Test helper: a layer's hooks changed for the lifetime of the object; the
// hooks in force before come back with its destruction (also when an
// assertion ends the test early).
//
//   testutil::text_hooks_scope hooks;
//   hooks.change([](text::hooks& h) { h.font_name = ...; });

#include "base/corestate.h"
#include "edit/edithooks.h"
#include "items/itemhooks.h"
#include "script/interpreter/scripthooks.h"
#include "text/texthooks.h"

namespace testutil {

template <class Hooks, const Hooks& (*Get)(), void (*Set)(const Hooks&)>
class hooks_scope {
public:
	hooks_scope() : fSaved(Get()) {}
	~hooks_scope() { Set(fSaved); }
	hooks_scope(const hooks_scope&) = delete;
	hooks_scope& operator=(const hooks_scope&) = delete;

	// Edits the hooks in force.
	template <class Edit>
	void change(Edit edit)
	{
		Hooks h = Get();
		edit(h);
		Set(h);
	}

private:
	const Hooks fSaved;
};

using core_hooks_scope = hooks_scope<corestate::hooks, &corestate::get_hooks, &corestate::set_hooks>;
using text_hooks_scope = hooks_scope<text::hooks, &text::get_hooks, &text::set_hooks>;
using item_hooks_scope = hooks_scope<items::hooks, &items::get_hooks, &items::set_hooks>;
using script_hooks_scope = hooks_scope<script::hooks, &script::get_hooks, &script::set_hooks>;
using edit_hooks_scope = hooks_scope<edit::hooks, &edit::get_hooks, &edit::set_hooks>;

}  // namespace testutil
