#include "base/order.h"

bool order::operator==(const order& other) const
{
	return destination == other.destination && method == other.method;
}

bool order::defined() const
{
	return destination != nullptr && method != nullptr;
}

SInt32 order::execute(void* in_data, void* out_data) const
{
	if (!defined())
		return 0;
	return (destination->*method)(in_data, out_data);
}
