#include "script/runtime/numeric.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "base/corestate.h"
#include "base/csystem.h"
#include "base/cstring.h"
#include "sdk/calert.h"
#include "sdk/resultcodes.h"
#include "sdk/uid.h"
#include "script/interpreter/scriptvalues.h"

namespace script {

namespace {

constexpr int64_t kMinBuffer = 8192;
// new refuses larger buffers: the script space keeps them in memory.
constexpr int64_t kMaxBuffer = int64_t{1} << 28;
constexpr double kPi = 3.14159265358979;

bool stJavaScriptShown = false;

// Argument i as a double: a float argument's single value, an int's value
// in full (callargs::number would round an int above 2^24 to a float).
double num(const callargs& a, int i)
{
	return a.type(i) == int_ ? static_cast<double>(a.value(i)) : static_cast<double>(a.real(i));
}

template <double (*F)(double)>
int64_t unary(cinterpreter&, callargs& a)
{
	return callargs::real_result(F(num(a, 0)));
}

double sin_deg(double x) { return std::sin(x * kPi / 180); }
double cos_deg(double x) { return std::cos(x * kPi / 180); }
double tan_deg(double x) { return std::tan(x * kPi / 180); }
double mm2pt(double x) { return x * 2.834645669291339; }
double pt2mm(double x) { return x * 0.35277777777777775; }
double sqrt_(double x) { return std::sqrt(x); }
double sinh_(double x) { return std::sinh(x); }
double cosh_(double x) { return std::cosh(x); }
double tanh_(double x) { return std::tanh(x); }
double log10_(double x) { return std::log10(x); }
double ln_(double x) { return std::log(x); }

int64_t SI_pow(cinterpreter&, callargs& a) { return callargs::real_result(std::pow(num(a, 0), num(a, 1))); }

int64_t SI_abs(cinterpreter&, callargs& a)
{
	const int32_t v = static_cast<int32_t>(a.integer(0));
	return v < 0 ? -static_cast<int64_t>(v) : v;
}

int64_t SI_absf(cinterpreter&, callargs& a)
{
	const float f = static_cast<float>(num(a, 0));
	return callargs::real_result(f < 0 ? -f : f);
}

int64_t SI_round(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return callargs::real_result(0);
	const float f = static_cast<float>(num(a, 0));
	const int64_t d = a.count() > 1 ? a.integer(1) : 0;
	if (d < 0 || d > 5) {
		wlog("#round error : Precision %d must be in the range of [0-5].\n", static_cast<int>(d));
		return callargs::real_result(f);
	}
	return callargs::real_result(Round(f, static_cast<int>(d), a.count() > 2 ? static_cast<int>(a.integer(2)) : 0));
}

int64_t SI_random(cinterpreter&, callargs& a)
{
	const short max = a.count() > 0 ? static_cast<short>(a.integer(0)) : 100;
	return max <= 0 ? 0 : csystem::random(max);
}

int64_t SI_toint(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return 0;
	const double d = num(a, 0);
	return std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<int64_t>(d) : 0;
}

int64_t SI_tofloat(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return callargs::real_result(0);
	return a.type(0) == float_ ? callargs::real_result(a.real(0)) : callargs::real_result(static_cast<double>(a.value(0)));
}

int64_t SI_val(cinterpreter&, callargs& a)
{
	std::string s;
	if (!a.text(0, s))
		return 0;
	return static_cast<SInt64>(cstring(s).trim());
}

int64_t SI_fval(cinterpreter&, callargs& a)
{
	std::string s;
	if (!a.text(0, s) || s.empty())
		return callargs::real_result(0);
	for (char& c : s)
		if (c == ',')
			c = '.';
	double d = 0;
	if (sscanf(s.c_str(), "%lf", &d) != 1)
		d = 0;
	return callargs::real_result(d);
}

int64_t SI_itoa(cinterpreter& ip, callargs& a)
{
	char b[32];
	snprintf(b, sizeof b, "%lld", static_cast<long long>(a.integer(0)));
	return ip.own_result(a, b);
}

// True when fmt holds exactly one floating-point conversion (flags, width
// and precision as digits, an optional l or L) and no other.
bool one_float_conversion(const std::string& fmt)
{
	int conversions = 0;
	for (size_t i = 0; i < fmt.size(); ++i) {
		if (fmt[i] != '%')
			continue;
		if (++i < fmt.size() && fmt[i] == '%')
			continue;
		while (i < fmt.size() && strchr("-+ #0", fmt[i]))
			++i;
		while (i < fmt.size() && isdigit(static_cast<unsigned char>(fmt[i])))
			++i;
		if (i < fmt.size() && fmt[i] == '.')
			for (++i; i < fmt.size() && isdigit(static_cast<unsigned char>(fmt[i]));)
				++i;
		if (i < fmt.size() && (fmt[i] == 'l' || fmt[i] == 'L'))
			++i;
		if (i >= fmt.size() || !strchr("fFeEgGaA", fmt[i]))
			return false;
		++conversions;
	}
	return conversions == 1;
}

int64_t SI_ftoa(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return ip.own_result(a, std::string());
	std::string fmt;
	if (!a.text(1, fmt) || fmt.empty())
		fmt = "%f";
	std::string out;
	if (one_float_conversion(fmt)) {
		// The format is checked above: one double conversion, nothing else.
		if (fmt.find('L') != std::string::npos)
			fmt.erase(fmt.find('L'), 1);
		char b[2000] = "";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
		snprintf(b, sizeof b, fmt.c_str(), num(a, 0));
#pragma GCC diagnostic pop
		out = b;
	} else {
		wlog("# ftoa: format '%s' must hold exactly one floating-point conversion\n", fmt.c_str());
	}
	return ip.own_result(a, out);
}

int64_t SI_bit_and(cinterpreter&, callargs& a) { return a.integer(0) & a.integer(1); }
int64_t SI_bit_or(cinterpreter&, callargs& a) { return a.integer(0) | a.integer(1); }
int64_t SI_bit_xor(cinterpreter&, callargs& a) { return a.integer(0) ^ a.integer(1); }
int64_t SI_bit_not(cinterpreter&, callargs& a) { return ~a.integer(0); }

// Buffers of new are memory entries of the run's space; the run also keeps
// a kDeleteArrayData registration keyed by the buffer's handle, so free
// knows what new made and the record ends with the run.
void* buffer_key(int64_t h) { return reinterpret_cast<void*>(static_cast<uintptr_t>(h)); }

int64_t SI_new(cinterpreter& ip, callargs& a)
{
	int64_t size = a.count() > 0 ? a.integer(0) : kMinBuffer;
	if (size < kMinBuffer)
		size = kMinBuffer;
	const int64_t h = size <= kMaxBuffer ? ip.space().alloc(static_cast<size_t>(size)) : 0;
	if (!h) {
		CAlert::ErrorAlert(cstring(nullptr, "A call to alloc failed while allocating %lld bytes.\n", static_cast<long long>(size)));
		return 0;
	}
	ip.alloc(kDeleteArrayData, buffer_key(h), nullptr);
	return h;
}

int64_t SI_free(cinterpreter& ip, callargs& a)
{
	const int64_t h = a.value(0);
	if (h && ip.handle_of(kDeleteArrayData, buffer_key(h))) {
		ip.release(kDeleteArrayData, buffer_key(h), true, false);
		ip.space().release(h);
	}
	return 0;
}

int64_t SI_memset(cinterpreter& ip, callargs& a)
{
	if (a.value(0) == 0)
		return kParameterMissingErr;
	const int64_t h = a.value(0), count = a.integer(2);
	const int64_t room = ip.space().room(h);
	if (count <= 0 || room <= 0)
		return 0;
	const int64_t n = count < room ? count : room;
	if (n < count)
		wlog("# %s: %lld bytes cut to the buffer's %lld\n", a.name().c_str(), static_cast<long long>(count),
			static_cast<long long>(n));
	memset(ip.space().resolve(h, static_cast<size_t>(n)), static_cast<unsigned char>(a.integer(1)), static_cast<size_t>(n));
	return 0;
}

int64_t SI_assert_type(cinterpreter&, callargs&) { return 0; }

int64_t SI_assert_addr(cinterpreter& ip, callargs& a)
{
	uint8_t type = none_;
	if (a.count() == 0 || !ip.find_by_addr(a.value(0), nullptr, &type))
		return 0;
	if (a.count() < 2)
		return 1;
	const int64_t want = a.integer(1);
	const uint8_t need = want == 2 ? float_ : want == 3 ? string_ : int_;
	return type == need ? 1 : 0;
}

int64_t SI_symname(cinterpreter& ip, callargs& a)
{
	std::string name;
	if (a.count() > 0)
		ip.find_by_addr(a.value(0), &name, nullptr);
	return ip.own_result(a, name);
}

int64_t SI_bool(cinterpreter& ip, callargs& a)
{
	return ip.own_result(a, a.count() > 0 && a.integer(0) != 0 ? "true" : "false");
}

int64_t SI_puts(cinterpreter&, callargs& a)
{
	std::string s;
	if (a.text(0, s)) {
		fwrite(s.data(), 1, s.size(), stdout);
		fputc('\n', stdout);
		fflush(stdout);
	}
	return 0;
}

int64_t SI_item_new(cinterpreter& ip, callargs& a)
{
	const UIDRef* from = static_cast<const UIDRef*>(a.object(0, kUIDRef));
	UIDRef* ref = from && *from ? new UIDRef(*from) : new UIDRef();
	return ip.alloc(kUIDRef, ref);
}

int64_t SI_key_value_mapping(cinterpreter&, callargs&)
{
	CAlert::ErrorAlert("Do not use key_value_mapping for vomra_pdf");
	return 1;
}

int64_t SI_retint_dialog(cinterpreter&, callargs&)
{
	CAlert::ErrorAlert("Do not use retint_dialog in vomra_pdf");
	return -1;
}

int64_t SI_run_javascript(cinterpreter&, callargs&) { return run_javascript(); }

int64_t SI_run_applescript(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	std::string script;
	if (a.text(0, script) && !script.empty() && a.count() > 1)
		a.write_text(1, std::string());
	return 0;
}

}  // namespace

#include "builtin_table_numeric.inc"

int run_javascript()
{
	if (!stJavaScriptShown) {
		stJavaScriptShown = true;
		CAlert::ErrorAlert("Do not use run_javascript in vomra_pdf");
	}
	return 1;
}

float Round(float f, int d, int method)
{
	float r = f;
	float offset = 0.5f;
	for (int i = 0; i < d; ++i)
		r *= 10.0f;
	// The text of a value beyond the integer range holds no integer to read.
	if (!std::isfinite(r) || std::fabs(r) >= 9.2e18f)
		return f;
	char b[64];
	if (method == 0) {
		snprintf(b, sizeof b, "%.06f", static_cast<double>(r));
		const char* dot = strpbrk(b, ".,");
		if (dot && dot > b && dot[1] == '5' && strchr("02468", dot[-1]) && strncmp(dot + 2, "00000", 5) == 0)
			offset = 0;
	}
	r = f >= 0 ? r + offset : r - offset;
	snprintf(b, sizeof b, "%.06f", static_cast<double>(r));
	// The integer part, sign included: the digits before the decimal point.
	long long n = 0;
	const char* p = b;
	const bool negative = *p == '-';
	if (*p == '-' || *p == '+')
		++p;
	for (; *p >= '0' && *p <= '9'; ++p)
		n = n * 10 + (*p - '0');
	float v = static_cast<float>(negative ? -n : n);
	for (int i = 0; i < d; ++i)
		v /= 10.0f;
	return v;
}

}  // namespace script
