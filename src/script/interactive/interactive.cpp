/*
 * Converts between numbers, codes and names by array position, without any changing state. An
 * entry's index in kBehaviors or kEvents yields its number, its code and its name, so the
 * conversions of one family undo each other within their range. Behaviours count from 1 and leave
 * 0 for no match; events count from 0 and need another failure value.
 */
#include "script/interactive/interactive.h"

#include <iterator>

namespace interactive {

namespace {

constexpr long kFirstBehavior = 10010, kFirstFactory = 10032, kAnyEvt = 10055;
// Indexed by type number, and not in ascending order: type 0 gives 10008 and type 1 gives 10001.
constexpr long kClassIds[] = {10008, 10001, 10004, 10002, 10003, 10005, 10006, 10007};
// The order is part of the code tables: "GoToURL" at index 5 has number 6, type code 10015 and
// factory class 10037. The 22 entries fill the codes up to 10031; one more would reach 10032, the
// first factory class.
const char* const kBehaviors[] = {"GoToAnchor", "GoToFirstPage", "GoToLastPage", "GoToNextPage", "GoToPreviousPage",
	"GoToURL", "ShowHideField", "Sound", "Movie", "Animation", "GoToPage", "SwitchToMSOState", "SwitchToNextMSOState",
	"SwitchToPrevMSOState", "GoToNextView", "GoToPreviousView", "OpenFile", "ViewZoom", "PrintForm", "SubmitForm",
	"ResetForm", "JavaScript"};
// "any" is a real event with number 0, which is why str2event answers -1 for an unknown name.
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

}  // namespace interactive
