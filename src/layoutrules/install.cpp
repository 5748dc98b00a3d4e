#include "layoutrules/install.h"

#include "layoutrules/framepolicyservices.h"
#include "layoutrules/layoutrules.h"
#include "script/frame/policyhooks.h"

namespace framepolicy {

void install()
{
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
	h.apply_layout_rules = static_cast<decltype(h.apply_layout_rules)>(&layoutrules::apply_layout_rules);
	h.apply_list_layout_rules = static_cast<decltype(h.apply_list_layout_rules)>(&layoutrules::apply_layout_rules);
	set_hooks(h);
}

}  // namespace framepolicy
