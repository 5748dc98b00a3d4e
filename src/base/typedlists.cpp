#include "base/typedlists.h"

#include <type_traits>

bool ArgumentList::get(const cstring& name, cstring& result)
{
	// Null entries are stepped over rather than ending the walk, so every
	// argument in the list is looked at.
	carg* arg = first();
	while (cpos != fItems.end()) {
		if (arg && arg->name == name) {
			result = arg->value;
			return true;
		}
		arg = next();
	}
	return false;
}

namespace {

// The named argument's text as a number: doubles and floats read as a double,
// whole numbers as cstring reads them.
template <class Number>
bool get_number(ArgumentList& list, const cstring& name, Number& result)
{
	cstring text;
	if (!list.get(name, text))
		return false;
	if constexpr (std::is_same_v<Number, SInt32>)
		result = static_cast<SInt32>(text);
	else
		result = static_cast<Number>(static_cast<double>(text));
	return true;
}

}  // namespace

bool ArgumentList::get(const cstring& name, double& result)
{
	return get_number(*this, name, result);
}

bool ArgumentList::get(const cstring& name, SInt32& result)
{
	return get_number(*this, name, result);
}

bool ArgumentList::get(const cstring& name, float& result)
{
	return get_number(*this, name, result);
}
