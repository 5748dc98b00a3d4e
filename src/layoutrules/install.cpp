/*
 * Fills two tables of function pointers, one for area building and one for frame policy, and
 * passes each to its set_hooks, so that callers reach the services through hooks. Area settings
 * travel by number: set_area_parameter and get_area_parameter turn a number from 0 to 12 into the
 * matching service call. Numbers 3 to 9 go through two parallel arrays, the rest through a switch.
 */
#include "layoutrules/install.h"

#include "edit/frame/areahooks.h"
#include "edit/frame/policyhooks.h"
#include "layoutrules/areabuild.h"
#include "layoutrules/framepolicyservices.h"
#include "layoutrules/layoutrules.h"

namespace {

using U = IFrameRulesServiceUtils;
using A = AreaData::Alignment;

// The alignment settings 3 to 9 in the order the frame rows number them.
ErrorCode (*const kAlignmentSetters[])(const UIDRef&, A) = {&U::set_area_build_first_strip_internal_alignment,
	&U::set_area_build_inbetween_strips_internal_alignment, &U::set_area_build_last_strip_internal_alignment,
	&U::set_area_build_first_strip_alignment, &U::set_area_build_inbetween_strips_alignment,
	&U::set_area_build_last_strip_alignment, &U::set_area_build_strip_distribution};
// Must keep the order of kAlignmentSetters, because both arrays are indexed with param - 3.
// Setting 5, for instance, is index 2 in both, the internal alignment of the last strip.
A (*const kAlignmentGetters[])(const UIDRef&) = {&U::get_area_build_first_strip_internal_alignment,
	&U::get_area_build_inbetween_strips_internal_alignment, &U::get_area_build_last_strip_internal_alignment,
	&U::get_area_build_first_strip_alignment, &U::get_area_build_inbetween_strips_alignment,
	&U::get_area_build_last_strip_alignment, &U::get_area_build_strip_distribution};

// real is read only for the offsets 10 and 11; the other settings take value. An unknown number
// changes nothing and gives -1.
ErrorCode set_area_parameter(const UIDRef& frame, int32 param, int32 value, double real)
{
	switch (param) {
	case 0: return U::set_area_build_mode(frame, static_cast<AreaData::Mode>(value));
	case 1: return U::set_area_build_hdirection(frame, static_cast<AreaData::HDirection>(value));
	case 2: return U::set_area_build_vdirection(frame, static_cast<AreaData::VDirection>(value));
	case 10: return U::set_area_build_x_offset(frame, real);
	case 11: return U::set_area_build_y_offset(frame, real);
	case 12: return U::set_area_build_make_frame_invisible(frame, value != 0);
	// The range test runs before the lookup: 3 to 9 map to the seven entries 0 to 6.
	default: return param >= 3 && param <= 9 ? kAlignmentSetters[param - 3](frame, static_cast<A>(value)) : -1;
	}
}

// Offsets come back through real with a return value of 0; other settings are the return value and
// leave real untouched. An unknown number also gives 0, so the result alone does not tell whether
// the setting exists.
int32 get_area_parameter(const UIDRef& frame, int32 param, double& real)
{
	switch (param) {
	case 0: return U::get_area_build_mode(frame);
	case 1: return U::get_area_build_hdirection(frame);
	case 2: return U::get_area_build_vdirection(frame);
	case 10: real = U::get_area_build_x_offset(frame); return 0;
	case 11: real = U::get_area_build_y_offset(frame); return 0;
	case 12: return U::get_area_build_make_frame_invisible(frame) ? 1 : 0;
	default: return param >= 3 && param <= 9 ? static_cast<int32>(kAlignmentGetters[param - 3](frame)) : 0;
	}
}

void install_area_build()
{
	areabuild::hooks h;
	h.set_parameter = &set_area_parameter;
	h.get_parameter = &get_area_parameter;
	h.is_master = &U::is_area_build_layout_masterframe;
	h.add_to_chain = &U::add_to_area_build_chain;
	h.remove_from_chain = &U::remove_from_area_build_chain;
	h.move_in_order = &U::move_in_area_build_order;
	h.get_order = &U::get_area_build_order;
	h.get_chains = &U::get_area_build_layout_frames;
	h.placed_into = &U::get_area_build_placed_into;
	h.built_elements = &U::get_repeating_elements_built_by;
	h.reorganize = &U::reorganize_area_build_frames;
	areabuild::set_hooks(h);
}

}  // namespace

namespace framepolicy {

void install()
{
	install_area_build();
	hooks h;
	h.get_nail = &IFramePolicyModelServiceUtils::get_nail;
	h.set_nail = &IFramePolicyUIServiceUtils::set_nail;
	h.set_magnet = &IFramePolicyUIServiceUtils::set_magnet;
	h.get_closure = &IFramePolicyModelServiceUtils::get_closure;
	h.store_distances = &IFramePolicyModelServiceUtils::store_distances;
	h.apply = &IFramePolicyUIServiceUtils::apply;
	h.clear_errors = &IFramePolicyUIServiceUtils::clear_errors;
	h.apply_rules = &IFramePolicyUIServiceUtils::apply_rules;
	h.rmv_magnets = &IFramePolicyUIServiceUtils::rmv_magnets;
	h.activate_magnets = &IFramePolicyUIServiceUtils::activate_magnets;
	h.get_original_boxes = &IFramePolicyModelServiceUtils::get_original_boxes;
	// apply_layout_rules is overloaded for one frame and for a list, so its bare address is
	// ambiguous; the cast to the field's own type picks the overload.
	h.apply_layout_rules = static_cast<decltype(h.apply_layout_rules)>(&layoutrules::apply_layout_rules);
	h.apply_list_layout_rules = static_cast<decltype(h.apply_list_layout_rules)>(&layoutrules::apply_layout_rules);
	set_hooks(h);
}

}  // namespace framepolicy
