#include "base/typedlists.h"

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

bool ArgumentList::get(const cstring& name, double& result)
{
	cstring text;
	if (!get(name, text))
		return false;
	result = static_cast<double>(text);
	return true;
}

bool ArgumentList::get(const cstring& name, SInt32& result)
{
	cstring text;
	if (!get(name, text))
		return false;
	result = static_cast<SInt32>(text);
	return true;
}

bool ArgumentList::get(const cstring& name, float& result)
{
	cstring text;
	if (!get(name, text))
		return false;
	result = static_cast<float>(static_cast<double>(text));
	return true;
}
