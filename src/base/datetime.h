#pragma once
// datetime: the system's date-and-time value; timespan: a calendar duration.
//
// A datetime is a wall-clock value without a time zone (file times, record
// times, log times, script dates), held in a Boost.Date_Time ptime together
// with a display-format code. It is a plain value, copied freely, shared by no
// thread, and never locked.
//
// Range: the date part lies between 1 January 1400 and 31 December 9999. The
// time of day is never range-checked: hours, minutes and seconds are added to
// midnight and carry into other days.
//
// Failure: nothing throws and nothing is reported to the caller.
//  - A date constructor given an impossible date (a 30 February, month 13, a
//    year outside 1400..9999) yields the zero date, 1 January 1400 00:00:00.
//  - set_day, set_month and set_year that would make an impossible date leave
//    the value unchanged.
//  - Arithmetic, carried time parts and seconds constructors whose result falls
//    outside the range stop at its ends (1 January 1400 00:00:00 or
//    31 December 9999 23:59:59).
//  - The text parser never fails: unreadable texts and impossible dates are
//    logged to the main log and give the current local date and time.
//
// Comparisons look at the time value only; the display format plays no part.

#include <ctime>

#include <boost/date_time/posix_time/ptime.hpp>

#include "base/basetypes.h"
#include "base/cstring.h"

// A display-format code (a signed 8-bit number). Codes without a name are
// accepted everywhere a code is; see datetime::write.
typedef signed char DateForm;

enum DateFormCode : signed char {
	shortDate = 0,
	longDate = 1,
	abbrevDate = 2,
	shortDateTime = 16,
	longDateTime = 17,
	abbrevDateTime = 18,
	shortTime = 20,
	shortDateLongTime = 32,
	longDateLongTime = 33,
	abbrevDateLongTime = 34,
	longTime = 36,
	ddmmyyyy = 96,
	ddmmyyyy_hhmm = 97,
	ddmmyyyy_hhmmss = 98,
	dmyy = 99,
	hhmm = 100,
	hhmmss = 101,
	hmm = 102,
	hmmss = 103,
	yyyymmddhhmmss = 104,
	xmldatetime = 105,
	iso_time_colon = 106,
	iso_time_hyphen = 107,
	iso_date = 108,
	iso_date_time_colon = 109,
	iso_date_time_hyphen = 110,
};

// Seconds since 1 January 1970, 00:00:00, unsigned: values before 1970 wrap.
typedef UInt64 LongDateTime;

// A calendar duration. Nothing is normalised; negative parts are allowed.
struct timespan {
	short days;
	short months;
	short years;
	short hours;
	short minutes;
	double seconds;

	timespan(short days_ = 0, short months_ = 0, short years_ = 0, short hours_ = 0, short minutes_ = 0,
		double seconds_ = 0.0)
		: days(days_), months(months_), years(years_), hours(hours_), minutes(minutes_), seconds(seconds_) {}
};

class datetime {
public:
	// Seconds per unit, for the second-based arithmetic.
	enum Units : SInt32 { minute_ = 60, hour_ = 3600, day_ = 86400, week_ = 604800 };
	enum to_utc_type { kToUTCNo = 0, kToUTCYes = 1 };
	enum difftype { Days = 1, Months = 2, Years = 3, Hours = 4, Minutes = 5, Seconds = 6 };

	boost::posix_time::ptime fdt;
	DateForm format;

	// --- construction ---
	// Now: the local date and time in whole seconds.
	explicit datetime(DateForm fmt = shortDateTime);
	datetime(const datetime& dt) = default;
	datetime(const datetime& dt, DateForm fmt);
	// The date at midnight plus hour, minute and sec (which may carry into
	// other days); pm has no effect. An impossible date gives the zero date.
	datetime(short day, short month, short year, short hour = 0, short minute = 0, short sec = 0, bool pm = false,
		DateForm fmt = shortDateTime);
	// Parses a date text. Forms, tried in order (the first chosen decides): holiday keywords with a year
	// ("Ostern 2019", ...); fourteen digits yyyymmddhhmmss (fmt yyyymmddhhmmss); the XML schema date-time
	// (fmt xmldatetime or "yyyy-mm-ddT..."), whose zone offset is taken away so that the value is in UTC;
	// an ISO time hh:mm:ss or hh-mm-ss on today's date; an ISO date and time "yyyy-mm-dd hh:mm:ss"; for the
	// date-time codes whose form starts with the day (16, 18, 32, 34, 96-98) "dd.mm.yyyy[ hh:mm[:ss]]" (date
	// separator at positions 2 and 5), so that those forms read back; else, from 14 characters on, the
	// fourteen digits. An empty text gives now; unreadable texts and impossible dates are logged and give
	// now.
	// The display format ends as shortTime after a fourteen-digit reading and
	// as shortDateTime otherwise, whatever fmt is: fmt only chooses the form.
	datetime(const cstring& str, DateForm fmt);
	// A special ptime value (not a date, infinities) gives the zero date.
	datetime(const boost::posix_time::ptime& dt, DateForm fmt);
	// kToUTCNo: 1 January 1970 00:00:00 plus t seconds, no zone conversion.
	// kToUTCYes: the UTC instant t in the machine's local time (daylight
	// saving included); counts before 1970 are converted as well.
	datetime(time_t t, DateForm fmt, to_utc_type toUTC);
	// As above; the unsigned count is read as the signed count it wrapped from,
	// so that a value before 1970 converted to LongDateTime comes back intact.
	datetime(LongDateTime secs, DateForm fmt, to_utc_type toUTC);
	// The seconds (lower 32 bits of lowBytes) + (hiBytes << 32), as kToUTCNo;
	// the pair made by file_time. The display format is shortDateTime.
	datetime(UInt32 lowBytes, UInt32 hiBytes);
	~datetime() {}

	datetime& operator=(const datetime& dt) = default;

	static datetime now(DateForm fmt = shortDateTime);
	// Whether dt lies after now. The clock is read only for a date after the
	// local time this thread read last (in the same zone): an earlier date
	// lies before now as well.
	static bool after_now(const datetime& dt);
	// 1 January 1400, 00:00:00: the system's "no date".
	static datetime zero(DateForm fmt = shortDateTime);

	void clear() {}

	// True when the date (y, m, d) exists and lies in 1400..9999.
	static bool valid_date(SInt64 y, SInt64 m, SInt64 d);

	// --- conversions ---
	// Whole seconds since 1 January 1970 (both wall-clock), wrapping below 1970.
	explicit operator LongDateTime() const;
	// lowBytes = the seconds as above, hiBytes = the seconds >> 32.
	void file_time(UInt32& lowBytes, UInt32& hiBytes) const;

	// The value in the display format fmt (codes up to 95 and below 0 through
	// a time facet under the standard streams' locale, 96..110 numerically;
	// other codes give the fourteen-digit form of yyyymmddhhmmss).
	cstring write(DateForm fmt) const;

	// --- components ---
	short day() const;
	short month() const;
	short year() const;
	short hour() const;
	short minute() const;
	short second() const;
	short millisecond() const { return 0; }
	short dayOfWeek() const; // 0 = Sunday .. 6 = Saturday
	short dayOfYear() const; // 1 .. 366
	short weekOfYear() const; // ISO 8601, 1 .. 53

	// --- setters (a fraction of a second is dropped in each) ---
	void set_day(short d);
	void set_month(short m);
	void set_year(short y);
	void set_hour(short h);
	void set_minute(short m);
	void set_second(short s);
	void set_millisecond(short) {}
	// The hour, minute and second of dt; the date stays.
	void take_time(const datetime& dt);

	// --- comparison (format plays no part) ---
	bool operator==(const datetime& dt) const { return fdt == dt.fdt; }
	bool operator!=(const datetime& dt) const { return fdt != dt.fdt; }
	bool operator<(const datetime& dt) const { return fdt < dt.fdt; }
	bool operator>(const datetime& dt) const { return fdt > dt.fdt; }
	bool operator<=(const datetime& dt) const { return fdt <= dt.fdt; }
	bool operator>=(const datetime& dt) const { return fdt >= dt.fdt; }

	// --- arithmetic (results keep the format of the left operand) ---
	datetime& operator+=(const timespan& ts);
	datetime& operator-=(const timespan& ts);
	datetime& operator+=(SInt32 secs);
	datetime& operator-=(SInt32 secs);
	datetime& operator++();
	datetime& operator--();

	// Years and Months compare the calendar parts only; Days, Hours, Minutes and
	// Seconds divide the elapsed seconds (this minus dt2), truncated toward zero.
	// Other kinds give 0.
	SInt32 diff(const datetime& dt2, difftype typ) const;
};

// Adds days, then months, then years (each by the month rule: a month's last
// day stays the last day, other days are kept but cut to the target month's
// length), then the time parts, which may carry into other days.
datetime operator+(const datetime& dt1, const timespan& dt2);
// The same with every part subtracted.
datetime operator-(const datetime& dt1, const timespan& dt2);
datetime operator+(const datetime& dt1, SInt32 secs);
datetime operator-(const datetime& dt1, SInt32 secs);

// Easter Sunday of year at 00:00:00 (shortDateTime) by Gauss's method, for the
// years 1900 to 2099; any other year gives 1 January of that year (the zero
// date when the year itself is outside 1400..9999).
datetime easter(int year);

// The date separator ('.') for true, the time separator (':') for false; fetched
// once from the system services and kept for the run.
char datetime_sep(bool forDate);

// Signed whole seconds from 1 January 1970 00:00:00 to time (0 for special
// values).
SInt64 secondsSinceEpoch(const boost::posix_time::ptime& time);

// The local wall-clock time of the UTC instant t; instants whose local year
// falls outside 1400..9999 stop at the nearer end of the range.
boost::posix_time::ptime local_ptime_from_utc_time_t(time_t t);
