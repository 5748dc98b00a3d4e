#include "db/define.h"

define::define(define_type typ, define_version version, void* destination, UInt32 len, bool allocBuffer)
	: type(typ), version(version), dest(destination), dest_buffer(static_cast<char*>(destination)),
	  dest_length(static_cast<SInt64>(len))
{
	if (is_cstring() && allocBuffer)
		dest_buffer = new char[len + 1]();
	if (is_wstring())
		dest_wbuffer = new wchar_t[2 * (len + 1)]();
	if (is_date())
		dest_buffer = new char[len]();
	if (is_float())
		dest_buffer = reinterpret_cast<char*>(&dest_double);
	if (is_longlong())
		dest_buffer = reinterpret_cast<char*>(&dest_long);
}

define::~define()
{
	if ((is_cstring() || is_date()) && dest_buffer != static_cast<char*>(dest))
		delete[] dest_buffer;
	if (is_wstring() && static_cast<void*>(dest_wbuffer) != dest)
		delete[] dest_wbuffer;
	delete_order.execute(this, nullptr);
}

void define::dest_buffer_to_float()
{
	if (!dest || dest_buffer == static_cast<char*>(dest))
		return;
	if (is_float())
		*static_cast<float*>(dest) = static_cast<float>(dest_double);
	else if (is_longlong())
		*static_cast<long long*>(dest) = dest_long;
}

void define::set_to_nil()
{
	if (!dest)
		return;
	switch (type) {
	case define_type_short:
		*static_cast<short*>(dest) = 0;
		break;
	case define_type_long:
		*static_cast<long*>(dest) = 0;
		break;
	case define_type_longlong:
		*static_cast<long long*>(dest) = 0;
		dest_long = 0;
		break;
	case define_type_double:
		// A float destination holds 32 bits; writing a double there would
		// overwrite the caller's neighbouring memory.
		if (is_float()) {
			*static_cast<float*>(dest) = 0.0f;
			dest_double = 0.0;
		} else {
			*static_cast<double*>(dest) = 0.0;
		}
		break;
	default:
		break;
	}
}
