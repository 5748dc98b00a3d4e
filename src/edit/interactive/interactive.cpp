#include "edit/interactive/interactive.h"

#include <iterator>

#include "edit/frame/framescript.h"
#include "items/chierarchy.h"
#include "items/interactivekind.h"
#include "sdk/calert.h"
#include "styles/cproperty.h"

namespace interactive {

namespace {

constexpr long kFirstBehavior = 10010, kFirstFactory = 10032, kAnyEvt = 10055;
constexpr long kClassIds[] = {10008, 10001, 10004, 10002, 10003, 10005, 10006, 10007};
const char* const kBehaviors[] = {"GoToAnchor", "GoToFirstPage", "GoToLastPage", "GoToNextPage", "GoToPreviousPage",
	"GoToURL", "ShowHideField", "Sound", "Movie", "Animation", "GoToPage", "SwitchToMSOState", "SwitchToNextMSOState",
	"SwitchToPrevMSOState", "GoToNextView", "GoToPreviousView", "OpenFile", "ViewZoom", "PrintForm", "SubmitForm",
	"ResetForm", "JavaScript"};
const char* const kEvents[] = {"any", "MouseUp", "MouseDown", "MouseEnter", "MouseExit", "OnFocus", "OnBlur",
	"OpenEvt", "CloseEvt", "VisibleEvt", "InvisibleEvt", "ActivateEvt", "CalculateEvt", "FormatEvt", "KeystrokeEvt",
	"ValidateEvt"};
constexpr long kBehaviorCount = static_cast<long>(std::size(kBehaviors));
constexpr long kEventCount = static_cast<long>(std::size(kEvents));

bool is_behavior(long typeCode) { return typeCode >= kFirstBehavior && typeCode < kFirstBehavior + kBehaviorCount; }

}  // namespace

long type2classid(long type)
{
	return type >= 0 && type < static_cast<long>(std::size(kClassIds)) ? kClassIds[type] : 0;
}

long behavior2int(long typeCode) { return is_behavior(typeCode) ? typeCode - kFirstBehavior + 1 : 0; }
long int2behavior(long n) { return n >= 1 && n <= kBehaviorCount ? kFirstBehavior + n - 1 : 0; }

long behavior2factoryClass(const long& typeCode)
{
	return is_behavior(typeCode) ? typeCode - kFirstBehavior + kFirstFactory : 0;
}

cstring behavior2str(long n) { return n >= 1 && n <= kBehaviorCount ? cstring(kBehaviors[n - 1]) : cstring(); }

long str2behavior(const cstring& name)
{
	for (long i = 0; i < kBehaviorCount; ++i)
		if (name == kBehaviors[i])
			return i + 1;
	return 0;
}

long event2int(long eventCode) { return eventCode >= kAnyEvt && eventCode < kAnyEvt + kEventCount ? eventCode - kAnyEvt : -1; }
long int2event(long n) { return n >= 0 && n < kEventCount ? kAnyEvt + n : kNoEvt; }
cstring event2str(long n) { return n >= 0 && n < kEventCount ? cstring(kEvents[n]) : cstring(); }

long str2event(const cstring& name)
{
	for (long i = 0; i < kEventCount; ++i)
		if (name == kEvents[i])
			return i;
	return -1;
}

namespace {

// The page item's class id; 0 for a null reference or no page item.
ClassID kind_of(const UIDRef& frame)
{
	const chierarchy* item = frame ? frame::page_item(frame) : nullptr;
	return item ? item->fUIType : 0;
}

template <class V>
const V* option(const UIDRef& frame, long iid)
{
	chierarchy* item = frame ? frame::page_item(frame) : nullptr;
	return item ? dynamic_cast<const V*>(item->fProperties.find(static_cast<PMIID>(iid))) : nullptr;
}

}  // namespace

long get(const UIDRef& frame, UIDRef& state, long& activeIndex)
{
	if (!frame)
		return -1;
	state = UIDRef();
	activeIndex = -1;
	if (!interactivekind::is_interactive(kind_of(frame)))
		return -1;
	state = frame;
	return 0;
}

UIDRef get(const UIDRef& frame)
{
	UIDRef state;
	long index = -1;
	return get(frame, state, index) == 0 ? state : UIDRef();
}

short is_multistate(const UIDRef& frame) { return interactivekind::is_multistate(kind_of(frame)) ? 1 : 0; }
short is_formfield(const UIDRef& frame) { return interactivekind::is_formfield(kind_of(frame)) ? 1 : 0; }

long get_pdf_option_i(const UIDRef& frame, const long& iid)
{
	const auto* v = option<cint32val>(frame, iid);
	return v ? v->fValue : -1;
}

PMReal get_pdf_option_r(const UIDRef& frame, const long& iid)
{
	const auto* v = option<crealval>(frame, iid);
	return v ? v->fValue : PMReal(-1.0);
}

cstring get_pdf_option_s(const UIDRef& frame, const long& iid)
{
	const auto* v = option<cstringval>(frame, iid);
	return v ? v->fValue : cstring();
}

UID get_pdf_option_uid(const UIDRef&, const long&) { return UID(); }
long get_pdf_option_strings(const UIDRef&, const long&) { return -1; }

long get_tab_order(const UIDRef& frame)
{
	const chierarchy* item = frame ? frame::page_item(frame) : nullptr;
	return item ? item->fTabOrder : -1;
}

long get_article_order(const UIDRef& frame)
{
	const chierarchy* item = frame ? frame::page_item(frame) : nullptr;
	return item ? item->fArticleOrder : -1;
}

long get_actions(const UIDRef& frame, long, UIDList& result)
{
	if (!interactivekind::is_interactive(kind_of(frame)))
		return -1;
	result = UIDList(frame.fDB);
	CAlert::WarningAlert("interactive::get_actions called but not implemented");
	return 0;
}

long count_actions(const UIDRef& frame)
{
	UIDList actions;
	return get_actions(frame, 0, actions) == 0 ? static_cast<long>(actions.fUIDs.size()) : 0;
}

UIDRef get_nth_action(const UIDRef& frame, long index)
{
	UIDList actions;
	if (get_actions(frame, 0, actions) != 0 || index < 0 || index >= static_cast<long>(actions.fUIDs.size()))
		return UIDRef();
	return UIDRef(actions.fDB, UID(actions.fUIDs[static_cast<size_t>(index)]));
}

long get_event(const UIDRef& frame, const UIDRef& action)
{
	if (!frame || !action)
		return -1;
	for (long ev = 1; ev <= 15; ++ev) {
		UIDList actions;
		if (get_actions(frame, ev, actions) == 0 && actions.Contains(action.fUID))
			return ev;
	}
	return -1;
}

long get_task(const UIDRef&, const UIDRef&)
{
	CAlert::WarningAlert("interactive::get_task called but not implemented");
	return -1;
}

long get_task_data(const UIDRef&, const UIDRef& action)
{
	if (!action)
		return -1;
	CAlert::WarningAlert("interactive::get_task_data called but not implemented");
	return 0;
}

}  // namespace interactive
