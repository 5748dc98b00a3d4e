#include "base/datetime.h"

#include <atomic>
#include <cmath>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "base/csystem.h"
#include "base/datetime_fields.h"

using boost::posix_time::ptime;

namespace {

constexpr SInt64 kMinYear = 1400;
constexpr SInt64 kMaxYear = 9999;

// A value split into its calendar parts; days counts from 1 January 1970.
struct Parts {
	SInt64 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, days = 0;
};

SInt64 days_from_civil(SInt64 y, SInt64 m, SInt64 d)
{
	// Proleptic Gregorian day count with 1 January 1970 as day 0; valid for any
	// year the 64-bit arithmetic below can hold.
	y -= m <= 2;
	const SInt64 era = (y >= 0 ? y : y - 399) / 400;
	const SInt64 yoe = y - era * 400;
	const SInt64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
	const SInt64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
	return era * 146097 + doe - 719468;
}

void civil_from_days(SInt64 z, SInt64& y, SInt64& m, SInt64& d)
{
	z += 719468;
	const SInt64 era = (z >= 0 ? z : z - 146096) / 146097;
	const SInt64 doe = z - era * 146097;
	const SInt64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
	const SInt64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
	const SInt64 mp = (5 * doy + 2) / 153;
	d = doy - (153 * mp + 2) / 5 + 1;
	m = mp < 10 ? mp + 3 : mp - 9;
	y = yoe + era * 400 + (m <= 2);
}

SInt64 last_day(SInt64 y, SInt64 m)
{
	static const short kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
	if (m == 2) {
		const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
		return leap ? 29 : 28;
	}
	return kDays[m - 1];
}

SInt64 floor_div(SInt64 a, SInt64 b)
{
	SInt64 q = a / b;
	if ((a % b != 0) && ((a < 0) != (b < 0)))
		--q;
	return q;
}

SInt64 min_secs()
{
	return days_from_civil(kMinYear, 1, 1) * 86400;
}

SInt64 max_secs()
{
	return days_from_civil(kMaxYear, 12, 31) * 86400 + 86399;
}

SInt64 clamp_secs(SInt64 s)
{
	const SInt64 lo = min_secs();
	const SInt64 hi = max_secs();
	return s < lo ? lo : (s > hi ? hi : s);
}

SInt64 sat_add(SInt64 a, SInt64 b)
{
	SInt64 r;
	if (__builtin_add_overflow(a, b, &r))
		return b > 0 ? INT64_MAX : INT64_MIN;
	return r;
}

ptime ptime_from_secs(SInt64 s)
{
	s = clamp_secs(s);
	const SInt64 days = floor_div(s, 86400);
	const SInt64 rem = s - days * 86400;
	SInt64 y, m, d;
	civil_from_days(days, y, m, d);
	// The clamp above keeps the date inside the range that greg_year and its
	// kin accept, so these constructors never throw.
	const boost::gregorian::date date(static_cast<unsigned short>(y), static_cast<unsigned short>(m),
		static_cast<unsigned short>(d));
	return ptime(date, boost::posix_time::seconds(static_cast<long>(rem)));
}

Parts parts_from_secs(SInt64 s)
{
	Parts p;
	const SInt64 days = floor_div(s, 86400);
	SInt64 rem = s - days * 86400;
	civil_from_days(days, p.year, p.month, p.day);
	p.hour = rem / 3600;
	rem %= 3600;
	p.minute = rem / 60;
	p.second = rem % 60;
	p.days = days;
	return p;
}

SInt64 secs_of(const datetime& dt)
{
	return secondsSinceEpoch(dt.fdt);
}

Parts parts_of(const datetime& dt)
{
	return parts_from_secs(secs_of(dt));
}

// Seconds of the date (y, m, d) at midnight plus the given time parts.
SInt64 secs_at(SInt64 y, SInt64 m, SInt64 d, SInt64 h, SInt64 mi, SInt64 s)
{
	return days_from_civil(y, m, d) * 86400 + h * 3600 + mi * 60 + s;
}

// One step of n months: a month's last day stays the last day of the target
// month; any other day is kept, cut to the target month's length.
void add_months(SInt64& y, SInt64& m, SInt64& d, SInt64 n)
{
	const bool wasLast = d == last_day(y, m);
	const SInt64 total = y * 12 + (m - 1) + n;
	y = floor_div(total, 12);
	m = total - y * 12 + 1;
	const SInt64 last = last_day(y, m);
	d = (wasLast || d > last) ? last : d;
}

// Whole seconds of a double, truncated toward zero; values far beyond the
// date range (and NaN) are bounded so that the conversion is defined.
SInt64 whole_seconds(double s)
{
	const double kBound = 1e15;
	if (std::isnan(s))
		return 0;
	if (s > kBound)
		return static_cast<SInt64>(kBound);
	if (s < -kBound)
		return static_cast<SInt64>(-kBound);
	return static_cast<SInt64>(std::trunc(s));
}

datetime apply_span(const datetime& dt1, const timespan& ts, int sign)
{
	const Parts p = parts_of(dt1);
	SInt64 y, m, d;
	civil_from_days(p.days + sign * static_cast<SInt64>(ts.days), y, m, d);
	add_months(y, m, d, sign * static_cast<SInt64>(ts.months));
	add_months(y, m, d, sign * static_cast<SInt64>(ts.years) * 12);
	// The date may have left the range here; secs_at still computes on any
	// year, and ptime_from_secs stops the result at the range's ends.
	const SInt64 secs = sat_add(secs_at(y, m, d, p.hour + sign * static_cast<SInt64>(ts.hours),
									p.minute + sign * static_cast<SInt64>(ts.minutes), 0),
		whole_seconds(static_cast<double>(p.second) + sign * ts.seconds));
	datetime r(dt1);
	r.fdt = ptime_from_secs(secs);
	return r;
}

std::atomic<char> stDateSep{0};
std::atomic<char> stTimeSep{0};

} // namespace

bool datetime::valid_date(SInt64 y, SInt64 m, SInt64 d)
{
	return y >= kMinYear && y <= kMaxYear && m >= 1 && m <= 12 && d >= 1 && d <= last_day(y, m);
}

// --- construction ---

namespace {

// The local time this thread read last, and the zone it was converted in.
struct local_reading {
	time_t at = -1;
	long zone = 0;
	int dst = 0;
	const char* names[2] = {nullptr, nullptr};
	ptime value;

	// Whether the zone is still the one value was converted in.
	bool same_zone() const
	{
		return zone == timezone && dst == daylight && names[0] == tzname[0] && names[1] == tzname[1];
	}
};
thread_local local_reading stReading;

// The local time of this second. The zone conversion is made again when the
// second changes or tzset() has installed another zone (its globals differ);
// callers that ask many times a second (placeholder dates, pool opens) share
// one conversion.
ptime local_now()
{
	local_reading& c = stReading;
	const time_t t = time(nullptr);
	if (t != c.at || !c.same_zone()) {
		c.value = local_ptime_from_utc_time_t(t);
		c.at = t;
		c.zone = timezone;
		c.dst = daylight;
		c.names[0] = tzname[0];
		c.names[1] = tzname[1];
	}
	return c.value;
}

} // namespace

datetime::datetime(DateForm fmt) : fdt(local_now()), format(fmt) {}

datetime::datetime(const datetime& dt, DateForm fmt) : fdt(dt.fdt), format(fmt) {}

datetime::datetime(short day, short month, short year, short hour, short minute, short sec, bool, DateForm fmt)
	: format(fmt)
{
	if (valid_date(year, month, day))
		fdt = ptime_from_secs(secs_at(year, month, day, hour, minute, sec));
	else
		fdt = ptime_from_secs(min_secs());
}

datetime::datetime(const ptime& dt, DateForm fmt) : format(fmt)
{
	fdt = dt.is_special() ? ptime_from_secs(min_secs()) : dt;
}

datetime::datetime(time_t t, DateForm fmt, to_utc_type toUTC) : format(fmt)
{
	if (toUTC == kToUTCYes)
		fdt = local_ptime_from_utc_time_t(t);
	else
		fdt = ptime_from_secs(static_cast<SInt64>(t));
}

datetime::datetime(LongDateTime secs, DateForm fmt, to_utc_type toUTC) : format(fmt)
{
	// Two's complement: a count that wrapped below 1970 reads back as negative.
	const SInt64 s = static_cast<SInt64>(secs);
	if (toUTC == kToUTCYes)
		fdt = local_ptime_from_utc_time_t(static_cast<time_t>(s));
	else
		fdt = ptime_from_secs(s);
}

datetime::datetime(UInt32 lowBytes, UInt32 hiBytes) : format(shortDateTime)
{
	const UInt64 secs = (static_cast<UInt64>(lowBytes) & 0xFFFFFFFFULL) | (static_cast<UInt64>(hiBytes) << 32);
	fdt = ptime_from_secs(static_cast<SInt64>(secs));
}

datetime datetime::now(DateForm fmt)
{
	return datetime(fmt);
}

bool datetime::after_now(const datetime& dt)
{
	const local_reading& c = stReading;
	if (c.at != -1 && c.same_zone() && dt.fdt <= c.value)
		return false;
	return dt.fdt > local_now();
}

datetime datetime::zero(DateForm fmt)
{
	return datetime(ptime_from_secs(min_secs()), fmt);
}

// --- conversions ---

datetime::operator LongDateTime() const
{
	return static_cast<LongDateTime>(secs_of(*this));
}

void datetime::file_time(UInt32& lowBytes, UInt32& hiBytes) const
{
	const LongDateTime secs = static_cast<LongDateTime>(*this);
	lowBytes = secs;
	hiBytes = secs >> 32;
}

// --- components ---

short datetime::day() const
{
	return static_cast<short>(parts_of(*this).day);
}

short datetime::month() const
{
	return static_cast<short>(parts_of(*this).month);
}

short datetime::year() const
{
	return static_cast<short>(parts_of(*this).year);
}

short datetime::hour() const
{
	return static_cast<short>(parts_of(*this).hour);
}

short datetime::minute() const
{
	return static_cast<short>(parts_of(*this).minute);
}

short datetime::second() const
{
	return static_cast<short>(parts_of(*this).second);
}

short datetime::dayOfWeek() const
{
	// Day 0 (1 January 1970) was a Thursday.
	const SInt64 days = parts_of(*this).days;
	return static_cast<short>(days - floor_div(days + 4, 7) * 7 + 4);
}

short datetime::dayOfYear() const
{
	const Parts p = parts_of(*this);
	return static_cast<short>(p.days - days_from_civil(p.year, 1, 1) + 1);
}

short datetime::weekOfYear() const
{
	const Parts p = parts_of(*this);
	const boost::gregorian::date date(static_cast<unsigned short>(p.year), static_cast<unsigned short>(p.month),
		static_cast<unsigned short>(p.day));
	return static_cast<short>(date.week_number());
}

// --- setters ---

namespace {

void set_date_parts(datetime& dt, SInt64 y, SInt64 m, SInt64 d)
{
	if (!datetime::valid_date(y, m, d))
		return;
	const Parts p = parts_of(dt);
	dt.fdt = ptime_from_secs(secs_at(y, m, d, p.hour, p.minute, p.second));
}

void set_time_parts(datetime& dt, SInt64 h, SInt64 mi, SInt64 s)
{
	const Parts p = parts_of(dt);
	dt.fdt = ptime_from_secs(secs_at(p.year, p.month, p.day, h, mi, s));
}

} // namespace

void datetime::set_day(short d)
{
	const Parts p = parts_of(*this);
	set_date_parts(*this, p.year, p.month, d);
}

void datetime::set_month(short m)
{
	const Parts p = parts_of(*this);
	set_date_parts(*this, p.year, m, p.day);
}

void datetime::set_year(short y)
{
	const Parts p = parts_of(*this);
	set_date_parts(*this, y, p.month, p.day);
}

void datetime::set_hour(short h)
{
	const Parts p = parts_of(*this);
	set_time_parts(*this, h, p.minute, p.second);
}

void datetime::set_minute(short m)
{
	const Parts p = parts_of(*this);
	set_time_parts(*this, p.hour, m, p.second);
}

void datetime::set_second(short s)
{
	const Parts p = parts_of(*this);
	set_time_parts(*this, p.hour, p.minute, s);
}

void datetime::take_time(const datetime& dt)
{
	const Parts t = parts_of(dt);
	set_time_parts(*this, t.hour, t.minute, t.second);
}

// --- arithmetic ---

datetime operator+(const datetime& dt1, const timespan& dt2)
{
	return apply_span(dt1, dt2, 1);
}

datetime operator-(const datetime& dt1, const timespan& dt2)
{
	return apply_span(dt1, dt2, -1);
}

datetime operator+(const datetime& dt1, SInt32 secs)
{
	// Rebuilt from whole seconds, so a fraction in the value is dropped.
	datetime r(dt1);
	r.fdt = ptime_from_secs(sat_add(secs_of(dt1), secs));
	return r;
}

datetime operator-(const datetime& dt1, SInt32 secs)
{
	datetime r(dt1);
	// -secs would overflow for the most negative count; saturate instead.
	const SInt64 neg = secs == INT64_MIN ? INT64_MAX : -static_cast<SInt64>(secs);
	r.fdt = ptime_from_secs(sat_add(secs_of(dt1), neg));
	return r;
}

datetime& datetime::operator+=(const timespan& ts)
{
	fdt = (*this + ts).fdt;
	return *this;
}

datetime& datetime::operator-=(const timespan& ts)
{
	fdt = (*this - ts).fdt;
	return *this;
}

datetime& datetime::operator+=(SInt32 secs)
{
	fdt = (*this + secs).fdt;
	return *this;
}

datetime& datetime::operator-=(SInt32 secs)
{
	fdt = (*this - secs).fdt;
	return *this;
}

datetime& datetime::operator++()
{
	return *this += static_cast<SInt32>(1);
}

datetime& datetime::operator--()
{
	return *this -= static_cast<SInt32>(1);
}

SInt32 datetime::diff(const datetime& dt2, difftype typ) const
{
	switch (typ) {
	case Years:
		return year() - dt2.year();
	case Months:
		return (year() - dt2.year()) * 12L + month() - dt2.month();
	case Days:
		return (secs_of(*this) - secs_of(dt2)) / 86400;
	case Hours:
		return (secs_of(*this) - secs_of(dt2)) / 3600;
	case Minutes:
		return (secs_of(*this) - secs_of(dt2)) / 60;
	case Seconds:
		return secs_of(*this) - secs_of(dt2);
	}
	return 0;
}

// --- free functions ---

datetime easter(int year)
{
	if (year < kMinYear || year > kMaxYear)
		return datetime::zero(shortDateTime);
	if (year < 1900 || year > 2099)
		return datetime(1, 1, static_cast<short>(year), 0, 0, 0, false, shortDateTime);

	// Gauss's method with the constants of 1900..2099 (M = 24, N = 5).
	const int a = (year % 19) * 19 + 24;
	const int d = a % 30;
	const int e = (d * 6 + (year % 7) * 4 + (year % 4) * 2 + 5) % 7;
	int day = e + d + 22;
	int month = 3;
	if (day > 31) {
		day -= 31;
		month = 4;
	}
	if (month == 4 && day == 26)
		day = 19;
	else if (month == 4 && day == 25 && d == 28 && e == 6 && year % 19 > 10)
		day = 18;
	return datetime(static_cast<short>(day), static_cast<short>(month), static_cast<short>(year), 0, 0, 0, false,
		shortDateTime);
}

char datetime_sep(bool forDate)
{
	// Filling twice stores the same character, so a race between two first
	// uses is harmless; the atomics keep it well-defined.
	std::atomic<char>& slot = forDate ? stDateSep : stTimeSep;
	char c = slot.load(std::memory_order_relaxed);
	if (c == 0) {
		c = forDate ? csystem::date_sep() : csystem::time_sep();
		slot.store(c, std::memory_order_relaxed);
	}
	return c;
}

SInt64 secondsSinceEpoch(const ptime& time)
{
	if (time.is_special())
		return 0;
	const boost::gregorian::date date = time.date();
	const boost::gregorian::date::ymd_type ymd = date.year_month_day();
	// time_of_day() lies in [0, 24h); total_seconds drops a fraction.
	return days_from_civil(ymd.year, ymd.month, ymd.day) * 86400 + time.time_of_day().total_seconds();
}

ptime local_ptime_from_utc_time_t(time_t t)
{
	struct tm tm;
	if (!localtime_r(&t, &tm))
		return ptime_from_secs(t < 0 ? min_secs() : max_secs());
	const SInt64 y = static_cast<SInt64>(tm.tm_year) + 1900;
	if (y < kMinYear)
		return ptime_from_secs(min_secs());
	if (y > kMaxYear)
		return ptime_from_secs(max_secs());
	return ptime_from_secs(secs_at(y, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec));
}

datetime_fields fields_of(const datetime& dt)
{
	const Parts p = parts_of(dt);
	datetime_fields f;
	f.year = static_cast<int>(p.year);
	f.month = static_cast<int>(p.month);
	f.day = static_cast<int>(p.day);
	f.hour = static_cast<int>(p.hour);
	f.minute = static_cast<int>(p.minute);
	f.second = static_cast<int>(p.second);
	return f;
}

void write_digits14(const datetime_fields& f, char* out)
{
	// The year lies in 1400..9999, the other fields in their two digits.
	const int values[6] = {f.year, f.month, f.day, f.hour, f.minute, f.second};
	char* o = out + 14;
	*o = 0;
	for (int i = 5; i >= 0; --i) {
		int v = values[i];
		for (int n = i == 0 ? 4 : 2; n > 0; --n, v /= 10)
			*--o = static_cast<char>('0' + v % 10);
	}
}

// The string of a date in a display format; declared with cstring.
cstring::cstring(const datetime& dt, short fmt) : std::string(dt.write(static_cast<DateForm>(fmt))) {}
