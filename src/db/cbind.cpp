#include "db/cbind.h"

#include <cstring>

#include "base/cimage.h"
#include "base/datetime.h"

namespace {

// v between single quotes with every single quote doubled.
cstring quoted(const char* v, size_t n)
{
	cstring out("'");
	for (size_t i = 0; i < n; ++i) {
		if (v[i] == '\'')
			out += "''";
		else
			out += v[i];
	}
	out += '\'';
	return out;
}

cstring quoted(const cstring& v)
{
	return quoted(v.data(), v.size());
}

template <class... T>
cstring formatted(const char* format, T... values)
{
	char buf[400];  // "%lf" of the largest double has 316 characters
	std::snprintf(buf, sizeof buf, format, values...);
	return cstring(buf);
}

}  // namespace

// --- companions ---

textfile::~textfile()
{
	close();
}

void textfile::close()
{
	if (fi)
		std::fclose(fi);
	fi = nullptr;
	opened = false;
}

binfile::~binfile()
{
	delete image;
}

// --- construction ---

cbind::cbind(char* v) : type(bind_type_str), data(v) {}

cbind::cbind(cstring* v) : type(bind_type_cstr), data(v) {}

cbind::cbind(short* v) : type(bind_type_short), data(v) {}

cbind::cbind(long* v) : type(bind_type_long), data(v) {}

cbind::cbind(long long* v) : type(bind_type_longlong), data(v ? new long long(*v) : nullptr), my_data(true) {}

cbind::cbind(double* v) : type(bind_type_double), data(v) {}

cbind::cbind(datetime* v) : type(bind_type_datetime), data(v) {}

cbind::cbind(const bind_clob& v) : type(bind_type_clob), data(v.val) {}

cbind::cbind(const bind_blob& v) : type(bind_type_blob)
{
	if (v.handle) {
		data = v.handle;
		version = bind_version_pict;
	} else if (v.importer) {
		data = v.importer;
		version = bind_version_importer;
	} else if (v.data) {
		data = v.data;
		version = bind_version_data;
		data_len = v.len;
	}
}

cbind::cbind(cimage* v) : type(bind_type_preview), data(v) {}

cbind::cbind(char v) : type(bind_type_char), data(new char(v)), my_data(true) {}

cbind::cbind(const char* v) : type(bind_type_str), my_data(true)
{
	if (v) {
		const size_t n = std::strlen(v);
		char* copy = new char[n + 1];
		std::memcpy(copy, v, n + 1);
		data = copy;
	}
}

cbind::cbind(const cstring& v) : type(bind_type_cstr), data(new cstring(v)), my_data(true) {}

cbind::cbind(short v) : type(bind_type_short), data(new short(v)), my_data(true) {}

cbind::cbind(int v) : type(bind_type_long), data(new long(v)), my_data(true) {}

cbind::cbind(long v) : type(bind_type_long), data(new long(v)), my_data(true) {}

cbind::cbind(long long v) : type(bind_type_longlong), data(new long long(v)), my_data(true) {}

cbind::cbind(float v) : type(bind_type_double), data(new double(v)), my_data(true) {}

cbind::cbind(double v) : type(bind_type_double), data(new double(v)), my_data(true) {}

cbind::cbind(const datetime& v)
	: type(bind_type_datetime), data(new datetime(v, shortDateTime)), my_data(true)
{
}

cbind::cbind(const textfile& v) : type(bind_type_textfile), data(new textfile(v)), my_data(true) {}

cbind::cbind(const binfile& v)
	: type(bind_type_binfile), version(v.pix_size != 0 ? bind_version_preview : bind_version_ignore),
	  data(new binfile(v)), my_data(true)
{
}

cbind::~cbind()
{
	if (data && my_data) {
		switch (type) {
		case bind_type_char: delete static_cast<char*>(data); break;
		case bind_type_str: delete[] static_cast<char*>(data); break;
		case bind_type_cstr:
		case bind_type_clob: delete static_cast<cstring*>(data); break;
		case bind_type_short: delete static_cast<short*>(data); break;
		case bind_type_long: delete static_cast<long*>(data); break;
		case bind_type_longlong: delete static_cast<long long*>(data); break;
		case bind_type_double: delete static_cast<double*>(data); break;
		// The dynamic type of a file value is the one its kind names, so the
		// matching static type is deleted.
		case bind_type_textfile: delete static_cast<textfile*>(data); break;
		case bind_type_binfile: delete static_cast<binfile*>(data); break;
		case bind_type_preview: delete static_cast<cimage*>(data); break;
		case bind_type_datetime: delete static_cast<datetime*>(data); break;
		default: break;
		}
	}
	data = nullptr;
	free_converted_data();
}

void cbind::free_converted_data()
{
	delete[] unicode_bind;
	unicode_bind = nullptr;
	if (converted_data) {
		if (converted_type == bind_type_str || converted_type == bind_type_binfile)
			delete[] static_cast<char*>(converted_data);
		// bind_type_preview: the image belongs to the caller. Any other kind
		// is released by the hook below.
	}
	free_order.execute(this, nullptr);
	converted_data = nullptr;
	converted_type = bind_type_ignore;
}

// --- text forms ---

cstring cbind::literal() const
{
	cstring lit;
	switch (type) {
	case bind_type_char:
		if (!data)
			lit = "0";
		else if (*static_cast<const char*>(data) == 0)
			lit = "''";  // a zero byte ends a statement text; it stands for the empty text
		else
			lit = quoted(static_cast<const char*>(data), 1);
		break;
	case bind_type_str:
		lit = data ? quoted(cstring(static_cast<const char*>(data))) : cstring("''");
		break;
	case bind_type_cstr:
	case bind_type_clob:
		lit = data ? quoted(*static_cast<const cstring*>(data)) : cstring("''");
		break;
	case bind_type_short:
		lit = data ? formatted("%d", static_cast<int>(*static_cast<const short*>(data))) : cstring("0");
		break;
	case bind_type_long:
		lit = data ? formatted("%ld", *static_cast<const long*>(data)) : cstring("0");
		break;
	case bind_type_longlong:
		lit = data ? formatted("%lld", *static_cast<const long long*>(data)) : cstring("0");
		break;
	case bind_type_double:
		lit = data ? formatted("%lf", *static_cast<const double*>(data)) : cstring("0");
		break;
	case bind_type_datetime:
		if (data) {
			const datetime& d = *static_cast<const datetime*>(data);
			lit = quoted(formatted("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", d.year(), d.month(), d.day(), d.hour(),
				d.minute(), d.second()));
		} else {
			lit = "SYSDATE";
		}
		break;
	default:
		lit = "null";
		break;
	}
	if (lit.empty())
		lit = "null";
	return lit;
}

void cbind::insert_data(cstring& dest, SInt32 pos, SInt32 len)
{
	// Positions outside the text append; a negative length replaces nothing.
	const size_t at = pos < 0 || static_cast<UInt64>(pos) > dest.size() ? dest.size() : static_cast<size_t>(pos);
	const size_t n = len < 0 ? 0 : static_cast<size_t>(len);
	dest.replace(at, n, literal());
}

cstring cbind::dump()
{
	switch (type) {
	case bind_type_str:
	case bind_type_cstr: {
		if (!data)
			return "NULL";
		const cstring text = type == bind_type_str ? cstring(static_cast<const char*>(data))
		                                           : *static_cast<const cstring*>(data);
		return version == bind_version_noquotas ? text : quoted(text);
	}
	case bind_type_short:
		return data ? formatted("%d", static_cast<int>(*static_cast<const short*>(data))) : cstring("0");
	case bind_type_long:
		return data ? formatted("%ld", *static_cast<const long*>(data)) : cstring("0");
	case bind_type_longlong:
		return data ? formatted("%lld", *static_cast<const long long*>(data)) : cstring("0");
	case bind_type_double:
		return data ? formatted("%.4f", *static_cast<const double*>(data)) : cstring("0.0000");
	case bind_type_clob: {
		if (!data)
			return "NULL";
		const cstring& text = *static_cast<const cstring*>(data);
		// Characters are counted as UTF-8 sequences, so no sequence is cut.
		cstring shown(text.substr(0, static_cast<size_t>(text.get_realindex(89))));
		if (text.utf8_length() > 90)
			shown += " ...";
		return quoted(shown);
	}
	case bind_type_textfile:
		return data ? "[textfile " + static_cast<const textfile*>(data)->file.fullpath() + "]"
		            : cstring("[textfile no file]");
	case bind_type_binfile:
		return data ? "[binfile " + static_cast<const binfile*>(data)->file.fullpath() + "]"
		            : cstring("[binfile no file]");
	case bind_type_preview:
		return formatted("[image %d]", static_cast<int>(bind_type_preview));
	case bind_type_blob:
		return data ? cstring("[BLOB DATA]") : cstring("NULL");
	case bind_type_datetime: {
		if (!data)
			return "NULL";
		const datetime& d = *static_cast<const datetime*>(data);
		return formatted("'%.4d-%.2d-%.2d, %.2d:%.2d:%.2d'", d.year(), d.month(), d.day(), d.hour(), d.minute(),
			d.second());
	}
	default:
		return formatted("[parameter of type %d]", static_cast<int>(type));
	}
}
