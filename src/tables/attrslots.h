#pragma once
// The values a slot call of the data-driven table attributes carries (a
// number, a text and an id) and the one of them that a Get/Set pair of type
// T reads or writes. A record lists its plain slots in a table macro whose
// rows are X(slot, Name) and expands it in the switch of SetSlot with
// VOMRA_SET_SLOT (SetName from value, slotText or id: slotText is the text as
// the record keeps it) and in that of GetSlot with VOMRA_GET_SLOT (GetName
// into value, svalue or id).

#include <type_traits>

#include "base/cstring.h"
#include "base/idtype.h"
#include "sdk/sdktypes.h"

namespace attrslots {

template <typename T, typename Number, typename Text, typename Id>
auto& pick(Number& value, Text& text, Id& id)
{
	if constexpr (std::is_same_v<T, int32>)
		return value;
	else if constexpr (std::is_same_v<T, cstring>)
		return text;
	else {
		static_assert(std::is_same_v<T, idtype>, "a slot carries a number, a text or an id");
		return id;
	}
}

}  // namespace attrslots

#define VOMRA_SET_SLOT(Slot, Name)                                                    \
	case Slot:                                                                        \
		Set##Name(attrslots::pick<decltype(Get##Name())>(value, slotText, id));       \
		break;
#define VOMRA_GET_SLOT(Slot, Name)                                                    \
	case Slot:                                                                        \
		attrslots::pick<decltype(Get##Name())>(value, svalue, id) = Get##Name();      \
		break;
