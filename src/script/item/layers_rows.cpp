// The script rows over the operations of edit/item/layers.cpp, which does the work:
// Layers for scripts: lookup by name and index, names, renames and the
// order of the document's layer list, and the layer:: rows.

#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/rowbind.h"
#include "script/item/rowtables.h"
#include "script/runtime/strings.h"

using namespace script;

namespace {

constexpr int64_t kArgMissing = -50;

const UIDRef kFront;

int32 count_front() { return layer::count(kFront); }

int64_t SI_front_name(cinterpreter& ip, callargs& a)
{
	return put_text_or_0(ip, a, 0, layer::selected_name(kFront));
}

int64_t SI_name(cinterpreter& ip, callargs& a)
{
	return put_text_or_0(ip, a, 1, layer::name(layer::find(kFront, static_cast<long>(a.integer(0)))));
}

int64_t SI_default_name(cinterpreter& ip, callargs& a)
{
	return put_text_or_0(ip, a, 1, layer::default_name(kFront, a.str(0)));
}

int64_t SI_index(cinterpreter&, callargs& a)
{
	const int32 i = layer::index(kFront, a.str(0));
	return i >= 0 ? i : -1;
}

// The page item of argument 0; the null reference for none.
UIDRef item_arg(const callargs& a)
{
	const UIDRef* f = a.count() ? static_cast<const UIDRef*>(a.object(0, kUIDRef)) : nullptr;
	return f ? *f : UIDRef();
}

int64_t SI_get_name(cinterpreter& ip, callargs& a) { return ip.own_result(a, layer::item_layer_name(item_arg(a))); }

int64_t SI_get_index(cinterpreter&, callargs& a) { return layer::item_layer_index(item_arg(a)); }

UIDRef layer_arg(const callargs& a, int i, bool byIndex)
{
	return byIndex ? layer::find(kFront, static_cast<long>(a.integer(i))) : layer::find(kFront, a.str(i));
}

int64_t rename_by(callargs& a, bool byIndex)
{
	const UIDRef l = layer_arg(a, 0, byIndex);
	return layer::rename(l, a.str(1));
}
int64_t SI_rename(cinterpreter&, callargs& a) { return rename_by(a, false); }
int64_t SI_rename_i(cinterpreter&, callargs& a) { return rename_by(a, true); }

ErrorCode rename_all_front(const cstring& prefix) { return layer::rename_all(kFront, prefix); }
ErrorCode sort_front() { return layer::sort(kFront); }

int64_t move_by(callargs& a, bool mvIndex, bool beforeIndex)
{
	return layer::move(layer_arg(a, 0, mvIndex), layer_arg(a, 1, beforeIndex));
}
int64_t SI_layer_move(cinterpreter&, callargs& a) { return move_by(a, false, false); }
int64_t SI_move_ni(cinterpreter&, callargs& a) { return move_by(a, false, true); }
int64_t SI_move_ii(cinterpreter&, callargs& a) { return move_by(a, true, true); }
int64_t SI_move_in(cinterpreter&, callargs& a) { return move_by(a, true, false); }

// A state flag of the layer of argument 0 (1 or 0); an empty name names no
// layer.
int64_t flag_by(callargs& a, bool byIndex, layer::state_flag flag)
{
	const UIDRef l = !byIndex && a.str(0).empty() ? UIDRef() : layer_arg(a, 0, byIndex);
	return layer::get_flag(l, flag) ? 1 : 0;
}
int64_t SI_get_visible(cinterpreter&, callargs& a) { return flag_by(a, false, layer::kVisible); }
int64_t SI_get_visible_i(cinterpreter&, callargs& a) { return flag_by(a, true, layer::kVisible); }
int64_t SI_get_lock(cinterpreter&, callargs& a) { return flag_by(a, false, layer::kLocked); }
int64_t SI_get_lock_i(cinterpreter&, callargs& a) { return flag_by(a, true, layer::kLocked); }
int64_t SI_get_printable(cinterpreter&, callargs& a) { return flag_by(a, false, layer::kPrintable); }

int64_t select_by(callargs& a, bool byIndex)
{
	return layer::select(layer_arg(a, 0, byIndex));
}

int64_t rename_prefixed_by(callargs& a, bool byIndex)
{
	return layer::rename_prefixed(layer_arg(a, 0, byIndex), a.str(1));
}
int64_t SI_rename_prefixed(cinterpreter&, callargs& a) { return rename_prefixed_by(a, false); }
int64_t SI_rename_prefixed_i(cinterpreter&, callargs& a) { return rename_prefixed_by(a, true); }

int64_t SI_add(cinterpreter&, callargs& a)
{
	return layer::add(kFront, a.str(0), layer_arg(a, 1, false), a.integer(2) != 0);
}

int64_t add_prefixed_by(callargs& a, bool byIndex)
{
	return layer::add_prefixed(kFront, a.str(0), layer_arg(a, 1, byIndex), a.integer(2) != 0);
}
int64_t SI_add_prefixed(cinterpreter&, callargs& a) { return add_prefixed_by(a, false); }
int64_t SI_add_prefixed_i(cinterpreter&, callargs& a) { return add_prefixed_by(a, true); }

int64_t SI_add_i(cinterpreter&, callargs& a) { return layer::add_at(a.str(0), a.integer(1), a.integer(2) != 0); }

int64_t merge_by(callargs& a, bool fromIndex, bool toIndex)
{
	return layer::merge(layer_arg(a, 0, fromIndex), layer_arg(a, 1, toIndex), a.integer(2) != 0);
}
int64_t SI_merge(cinterpreter&, callargs& a) { return merge_by(a, false, false); }
int64_t SI_merge_ni(cinterpreter&, callargs& a) { return merge_by(a, false, true); }
int64_t SI_merge_ii(cinterpreter&, callargs& a) { return merge_by(a, true, true); }
int64_t SI_merge_in(cinterpreter&, callargs& a) { return merge_by(a, true, false); }

int64_t copy_by(callargs& a, bool fromIndex, bool toIndex)
{
	auto flag = [&](int i) { return a.count() > i && a.integer(i) != 0; };
	return layer::copy(layer_arg(a, 0, fromIndex), layer_arg(a, 1, toIndex), flag(2), flag(3), flag(4));
}
int64_t SI_copy(cinterpreter&, callargs& a) { return copy_by(a, false, false); }
int64_t SI_copy_ni(cinterpreter&, callargs& a) { return copy_by(a, false, true); }
int64_t SI_copy_ii(cinterpreter&, callargs& a) { return copy_by(a, true, true); }
int64_t SI_copy_in(cinterpreter&, callargs& a) { return copy_by(a, true, false); }
int64_t SI_layer_select(cinterpreter&, callargs& a) { return select_by(a, false); }
int64_t SI_select_i(cinterpreter&, callargs& a) { return select_by(a, true); }

int64_t set_visible_by(callargs& a, bool byIndex)
{
	return layer::set_flag(layer_arg(a, 0, byIndex), layer::kVisible, a.integer(1) != 0);
}
int64_t SI_set_visible(cinterpreter&, callargs& a) { return set_visible_by(a, false); }
int64_t SI_set_visible_i(cinterpreter&, callargs& a) { return set_visible_by(a, true); }

int64_t lock_by(callargs& a, bool byIndex, bool locked)
{
	if (!byIndex && a.str(0).empty())
		return rowcodes::kCannotFindLayer;
	return layer::set_flag(layer_arg(a, 0, byIndex), layer::kLocked, locked);
}
int64_t SI_lock(cinterpreter&, callargs& a) { return lock_by(a, false, true); }
int64_t SI_lock_i(cinterpreter&, callargs& a) { return lock_by(a, true, true); }
int64_t SI_unlock(cinterpreter&, callargs& a) { return lock_by(a, false, false); }
int64_t SI_unlock_i(cinterpreter&, callargs& a) { return lock_by(a, true, false); }

int64_t remove_by(callargs& a, bool byIndex)
{
	return layer::remove(layer_arg(a, 0, byIndex));
}
int64_t SI_layer_remove(cinterpreter&, callargs& a) { return remove_by(a, false); }
int64_t SI_remove_i(cinterpreter&, callargs& a) { return remove_by(a, true); }

int64_t SI_set_printable(cinterpreter&, callargs& a)
{
	if (a.str(0).empty())
		return 1116;
	return layer::set_flag(layer::find(kFront, a.str(0)), layer::kPrintable, a.integer(1, 1) != 0);
}

}  // namespace

#include "builtin_table_layers.inc"
