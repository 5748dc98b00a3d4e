#include "db/define.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "base/cimage.h"
#include "base/datetime.h"
#include "base/textconv.h"
#include "base/texthelpers.h"
#include "db/database.h"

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

bool define::renew(define_type typ, define_version ver, void* destination, UInt32 len, bool allocBuffer)
{
	if (typ != type || ver != version || static_cast<SInt64>(len) != dest_length || delete_order.defined())
		return false;
	// A text buffer owns its array exactly when it was asked for one.
	const bool ownsText = is_cstring() && dest_buffer != static_cast<char*>(dest);
	if (is_cstring() && ownsText != allocBuffer)
		return false;
	if (ownsText)
		std::memset(dest_buffer, 0, len + 1);
	else if (is_date())
		std::memset(dest_buffer, 0, len);
	else if (!is_float() && !is_longlong())
		dest_buffer = static_cast<char*>(destination);
	if (is_wstring())
		std::wmemset(dest_wbuffer, 0, 2 * (static_cast<size_t>(len) + 1));
	dest = destination;
	rows = 0;
	dest_long = 0;
	dest_double = 0.0;
	ora_define = nullptr;
	ora_lobloc = nullptr;
	oraclob = false;
	out_len = 0;
	out_retcode = 0;
	col_type = 0;
	col_num = 0;
	strlen_or_ind = 0;
	return true;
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

void define::dest_buffer_to_cstring(database* dbc)
{
	if (!dbc)
		return;
	const unicode_level level = dbc->get_unicode_level();
	if (level == unicode_utf8) {
		if (!dest_buffer || dest_length < 0)
			return;
		// dest_buffer holds dest_length characters and its terminating zero
		// (the cstring kinds allocate len + 1, a character array destination
		// is dest_length bytes long with room for the zero).
		UInt64 capacity = static_cast<UInt64>(dest_length) + 1;
		dbc->replace_entities(dest_buffer, capacity, true);
		if (is_cstring() && dest && dest_buffer != static_cast<char*>(dest))
			*static_cast<cstring*>(dest) = cstring(dest_buffer, strnlen(dest_buffer, capacity));
		return;
	}

	cstring text;
	bool converted = false;
	if (level == unicode_16bit || level == unicode_32bit) {
		if (!dest_wbuffer)
			return;
		// The wide array holds 2 * (len + 1) wide characters; the driver's
		// text ends at its first zero unit inside it.
		const size_t wcap = 2 * (static_cast<size_t>(dest_length < 0 ? 0 : dest_length) + 1);
		char utf8[8];
		if (level == unicode_16bit) {
			const UInt16* units = reinterpret_cast<const UInt16*>(dest_wbuffer);
			const size_t ucap = wcap * sizeof(wchar_t) / sizeof(UInt16);
			for (size_t i = 0; i < ucap && units[i]; i++) {
				unsigned long cp = units[i];
				if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < ucap && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
					cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
					i++;
				}
				text += cstring::fromUnicode(cp);
			}
		} else {
			for (size_t i = 0; i < wcap && dest_wbuffer[i]; i++) {
				short n = 0;
				wchar_to_utf8(dest_wbuffer[i], utf8, &n);
				text.append(utf8, static_cast<size_t>(n < 0 ? 0 : n));
			}
		}
		converted = true;
	} else if (level == no_unicode) {
		if (!dest_buffer)
			return;
		const size_t cap = static_cast<size_t>(dest_length < 0 ? 0 : dest_length) + 1;
		char utf8[8];
		for (size_t i = 0; i < cap && dest_buffer[i]; i++) {
			short n = 0;
			syschar_to_utf8(static_cast<unsigned char>(dest_buffer[i]), utf8, &n);
			text.append(utf8, static_cast<size_t>(n < 0 ? 0 : n));
		}
		converted = true;
	}
	if (!converted || !dest)
		return;
	dbc->replace_entities(text, true);
	switch (type) {
	case define_type_str:
	case define_type_wstr:
	case define_type_cstr:
	case define_type_wcstr:
		put_text(text);
		break;
	default:
		break;
	}
}

bool define::put_text(const cstring& value)
{
	if (!dest)
		return false;
	switch (type) {
	case define_type_char:
	case define_type_wchar:
		*static_cast<char*>(dest) = value.FirstChar();
		return true;
	case define_type_str:
	case define_type_wstr:
		copy_text_cut(static_cast<char*>(dest), dest_length, value);
		return true;
	case define_type_cstr:
	case define_type_wcstr:
		*static_cast<cstring*>(dest) = value;
		return true;
	case define_type_short:
		*static_cast<short*>(dest) = static_cast<short>(value);
		return true;
	case define_type_long:
		*static_cast<long*>(dest) = static_cast<SInt32>(value);
		return true;
	case define_type_longlong:
		*static_cast<long long*>(dest) = static_cast<SInt64>(value);
		return true;
	case define_type_double:
		if (is_float()) {
			dest_double = static_cast<double>(value);
			*static_cast<float*>(dest) = static_cast<float>(dest_double);
		} else {
			*static_cast<double*>(dest) = static_cast<double>(value);
		}
		return true;
	case define_type_date:
		*static_cast<datetime*>(dest) = datetime(value, shortDateTime);
		return true;
	default:
		return false;
	}
}

bool typed_value_text(define_type type, bool as_float, const void* value, SInt64 length, short date_format,
	cstring& out)
{
	if (!value)
		return false;
	switch (type) {
	case define_type_char:
	case define_type_wchar:
		out = cstring(*static_cast<const char*>(value));
		return true;
	case define_type_str:
	case define_type_wstr: {
		const char* s = static_cast<const char*>(value);
		out = cstring(s, static_cast<UInt32>(strnlen(s, length > 0 ? static_cast<size_t>(length) : 0)));
		return true;
	}
	case define_type_cstr:
	case define_type_wcstr:
		out = *static_cast<const cstring*>(value);
		return true;
	case define_type_short:
		out = cstring(static_cast<int>(*static_cast<const short*>(value)));
		return true;
	case define_type_long:
		out = cstring(static_cast<SInt32>(*static_cast<const long*>(value)));
		return true;
	case define_type_longlong:
		out = cstring(static_cast<SInt64>(*static_cast<const long long*>(value)));
		return true;
	case define_type_double:
		out = cstring(nullptr, "%lf",
			as_float ? static_cast<double>(*static_cast<const float*>(value)) : *static_cast<const double*>(value));
		return true;
	case define_type_date:
		out = cstring(*static_cast<const datetime*>(value), date_format);
		return true;
	default:
		return false;
	}
}

// --- define_exporter ---

bool define_exporter::first_call(UInt64 lob_len)
{
	callback_type = define_callback_first;
	full_size = lob_len;
	current_size = 0;
	data = nullptr;
	data_size = 0;
	callback_data = nullptr;
	return handler.execute(this, my_data) != 0;
}

bool define_exporter::data_call(char* in_data, UInt64 data_len)
{
	callback_type = define_callback_data;
	current_size += static_cast<SInt64>(data_len);
	data = in_data;
	data_size = data_len;
	return handler.execute(this, my_data) != 0;
}

bool define_exporter::last_call()
{
	callback_type = define_callback_last;
	return handler.execute(this, my_data) != 0;
}

// --- column_desc ---

column_desc& column_desc::operator=(const column_desc& other)
{
	if (this == &other)
		return *this;
	// The value stays with the original; a copy never owns one. A value this
	// object held before is released first, by the kind it was made as.
	release_data();
	static_cast<column_fields&>(*this) = other;
	return *this;
}

column_desc::~column_desc() { release_data(); }

void column_desc::release_data()
{
	if (!data)
		return;
	switch (data_type) {
	case bind_type_char:
		delete static_cast<char*>(data);
		break;
	case bind_type_short:
		delete static_cast<short*>(data);
		break;
	case bind_type_long:
		delete static_cast<long*>(data);
		break;
	case bind_type_longlong:
		delete static_cast<long long*>(data);
		break;
	case bind_type_double:
		delete static_cast<double*>(data);
		break;
	case bind_type_str:
		delete[] static_cast<char*>(data);
		break;
	case bind_type_cstr:
	case bind_type_clob:
		delete static_cast<cstring*>(data);
		break;
	case bind_type_textfile:
		delete static_cast<textfile*>(data);
		break;
	case bind_type_binfile:
		delete static_cast<binfile*>(data);
		break;
	case bind_type_preview:
		delete static_cast<cimage*>(data);
		break;
	case bind_type_datetime:
		delete static_cast<datetime*>(data);
		break;
	default:
		break;
	}
	data = nullptr;
}

// --- param ---

param::param(char* inout_data, param_type pt, int index, int maxlen)
	: cbind(inout_data), ptype(pt), maxlen(maxlen), index(index)
{
}
param::param(cstring* inout_data, param_type pt, int index, int maxlen)
	: cbind(inout_data), ptype(pt), maxlen(maxlen), index(index)
{
}
param::param(short* inout_data, param_type pt, int index) : cbind(inout_data), ptype(pt), maxlen(0), index(index) {}
param::param(long* inout_data, param_type pt, int index) : cbind(inout_data), ptype(pt), maxlen(0), index(index) {}
param::param(long long* inout_data, param_type pt, int index) : cbind(inout_data), ptype(pt), maxlen(0), index(index)
{
	// A parameter binds the caller's variable itself, as the other pointer
	// forms do: an output or return value must come back into it.
	delete static_cast<long long*>(data);
	data = inout_data;
	my_data = false;
}
param::param(double* inout_data, param_type pt, int index) : cbind(inout_data), ptype(pt), maxlen(0), index(index) {}
param::param(datetime* inout_data, param_type pt, int index) : cbind(inout_data), ptype(pt), maxlen(0), index(index)
{
}
param::param(char in_data, int index) : cbind(in_data), ptype(param_in), maxlen(0), index(index) {}
param::param(const char* in_data, int index) : cbind(in_data), ptype(param_in), maxlen(0), index(index) {}
param::param(const cstring& in_data, int index) : cbind(in_data), ptype(param_in), maxlen(0), index(index) {}
param::param(short in_data, int index) : cbind(in_data), ptype(param_in), maxlen(0), index(index) {}
param::param(long in_data, int index) : cbind(in_data), ptype(param_in), maxlen(0), index(index) {}
param::param(long long in_data, int index) : cbind(in_data), ptype(param_in), maxlen(0), index(index) {}
param::param(float in_data, int index) : cbind(in_data), ptype(param_in), maxlen(0), index(index) {}
param::param(double in_data, int index) : cbind(in_data), ptype(param_in), maxlen(0), index(index) {}

param::~param()
{
	free();
}

void param::free()
{
	if (!converted_data)
		return;
	if (type == bind_type_datetime) {
		// The connection made the record and installed the hook that
		// releases it.
		free_converted_data();
		return;
	}
	delete[] static_cast<char*>(converted_data);
	converted_data = nullptr;
	converted_type = bind_type_ignore;
}

void param::take(database* dbc)
{
	free();
	if (is_out() && type == bind_type_cstr && maxlen > 0) {
		char* buf = new char[static_cast<size_t>(maxlen)]();
		if (is_in() && data)
			copy_text_cut(buf, maxlen, *static_cast<cstring*>(data));
		converted_data = buf;
		// Not bind_type_str: cbind::free_converted_data must leave it to free().
		converted_type = bind_type_cstr;
	}
	if (type == bind_type_datetime && dbc)
		dbc->internalize_datetime(this, is_in());
}

void param::give(database* dbc)
{
	if (!dbc)
		return;
	SInt32 len = strlen_or_indp;
	if (dbc->get_type() == Oracle)
		len &= 0xFFFF;
	if (len < 0)
		len = 0;
	if (is_out() && type == bind_type_str && data && !converted_data && maxlen > 0) {
		char* buf = static_cast<char*>(data);
		size_t end = std::min(static_cast<size_t>(len), static_cast<size_t>(maxlen - 1));
		buf[end] = 0;
		if (dbc->get_unicode_level() != unicode_utf8) {
			cstring utf;
			char utf8[8];
			for (size_t i = 0; buf[i]; i++) {
				short n = 0;
				syschar_to_utf8(static_cast<unsigned char>(buf[i]), utf8, &n);
				utf.append(utf8, static_cast<size_t>(n < 0 ? 0 : n));
			}
			copy_text_cut(buf, maxlen, utf);
		}
	}
	if (is_out() && converted_data && maxlen > 0) {
		char* conv = static_cast<char*>(converted_data);
		if (type == bind_type_cstr && data) {
			size_t end = std::min(static_cast<size_t>(len), static_cast<size_t>(maxlen - 1));
			conv[end] = 0;
			*static_cast<cstring*>(data) = cstring(conv);
		} else if (type == bind_type_str && data) {
			long rlen = 0;
			char* tagged = UTF8Str2TaggedText(conv, &rlen);
			copy_text_cut(static_cast<char*>(data), maxlen, tagged, tagged ? strlen(tagged) : 0);
			delete[] tagged;
		}
	}
	if (is_out() && type == bind_type_datetime && converted_data)
		dbc->externalize_datetime(this, true);
	free();
}
