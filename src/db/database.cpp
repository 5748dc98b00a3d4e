#include "db/database.h"

#include "base/cfile.h"

database::database(database_type type, order err_handler, unicode_level pucl, recording_type recording)
	: type(type), ucl(pucl), recordingType(recording), send_error_order(err_handler)
{
}

database::~database() {}

void database::send_error(const char* mess)
{
	if (!error_mode)
		return;
	// The receivers read the message and never write to it.
	send_error_order.execute(const_cast<char*>(mess), nullptr);
}

SInt32 database::no_error_mess(void*, void*)
{
	return 0;
}

bool database::upload(cfile&, const cstring&, const cstring&, const cstring&, order)
{
	return false;
}

bool database::upload(unsigned char*, UInt32, const cstring&, const cstring&, const cstring&, const cstring&, order)
{
	return false;
}

bool database::download(const cstring&, cfile&, const cstring&, SInt32, SInt32, order)
{
	return false;
}

bool database::download(const cstring&, char*& result, SInt32& result_len, bool& is_string, order)
{
	result = nullptr;
	result_len = 0;
	is_string = false;
	return false;
}
