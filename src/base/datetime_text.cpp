// datetime: reading date texts and writing the numbered display formats.
//
// The reader never fails: a text it cannot read, or whose numbers form an
// impossible date, is logged to the main log and gives the current local date
// and time. The forms are tried in a fixed order and the first form chosen
// decides; a chosen form that fails does not fall through to a later one.

#include "base/datetime.h"
#include "base/datetime_fields.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>

#include <boost/date_time/posix_time/posix_time_io.hpp>

#include "base/clogfile.h"

namespace {

// Reads a text the way the C scanf family reads "%d", "%c", literal
// characters and blanks, but on a bounded string and without undefined
// behaviour on huge numbers: numbers are bounded to the range of short, which
// is what every field read here is handed on as.
class field_reader {
public:
	explicit field_reader(const cstring& s) : fText(s.data()), fLen(s.size()), fPos(0) {}

	bool number(long& out)
	{
		size_t p = fPos;
		while (p < fLen && std::isspace(static_cast<unsigned char>(fText[p])))
			++p;
		bool neg = false;
		if (p < fLen && (fText[p] == '+' || fText[p] == '-')) {
			neg = fText[p] == '-';
			++p;
		}
		if (p >= fLen || !std::isdigit(static_cast<unsigned char>(fText[p])))
			return false;
		long v = 0;
		for (; p < fLen && std::isdigit(static_cast<unsigned char>(fText[p])); ++p) {
			if (v < kBound)
				v = v * 10 + (fText[p] - '0');
		}
		if (v > kBound)
			v = kBound;
		out = neg ? -v : v;
		fPos = p;
		return true;
	}

	bool character(char& out)
	{
		if (fPos >= fLen)
			return false;
		out = fText[fPos++];
		return true;
	}

	bool literal(char c)
	{
		if (fPos >= fLen || fText[fPos] != c)
			return false;
		++fPos;
		return true;
	}

	// A blank of a scanf pattern: any run of white space, also none.
	void blanks()
	{
		while (fPos < fLen && std::isspace(static_cast<unsigned char>(fText[fPos])))
			++fPos;
	}

	// Skips a fraction of a second (a point or comma and digits).
	void fraction()
	{
		if (fPos + 1 < fLen && (fText[fPos] == '.' || fText[fPos] == ',') &&
			std::isdigit(static_cast<unsigned char>(fText[fPos + 1]))) {
			fPos += 2;
			while (fPos < fLen && std::isdigit(static_cast<unsigned char>(fText[fPos])))
				++fPos;
		}
	}

private:
	static constexpr long kBound = 32767;
	const char* fText;
	size_t fLen;
	size_t fPos;
};

char at(const cstring& s, size_t pos)
{
	return pos < s.size() ? s[static_cast<unsigned int>(pos)] : '\0';
}

short to_short(long v)
{
	return static_cast<short>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

datetime now_logged(const char* line, const cstring& str)
{
	clogfile::write(line, str.c_str());
	return datetime(shortDateTime);
}

// The date (y, m, d) at midnight plus the time parts, or now (logged) when the
// date does not exist.
datetime checked(long y, long m, long d, long h, long mi, long s, DateForm fmt, const cstring& str)
{
	if (!datetime::valid_date(y, m, d))
		return now_logged("# date/time '%s' : impossible date, using *now*\n", str);
	return datetime(to_short(d), to_short(m), to_short(y), to_short(h), to_short(mi), to_short(s), true, fmt);
}

// Positions 0..13 as year, month, day, hour, minute and second; each byte
// counts as its code minus the code of '0' (the bytes are not checked to be
// digits; a non-digit makes an impossible date or a carried time).
datetime fourteen_digits(const cstring& str)
{
	auto dg = [&str](size_t i) { return static_cast<long>(at(str, i)) - '0'; };
	const long year = dg(0) * 1000 + dg(1) * 100 + dg(2) * 10 + dg(3);
	return checked(year, dg(4) * 10 + dg(5), dg(6) * 10 + dg(7), dg(8) * 10 + dg(9), dg(10) * 10 + dg(11),
		dg(12) * 10 + dg(13), shortTime, str);
}

struct holiday {
	const char* word;
	int offset;
};

const holiday kHolidays[] = {
	{"OSTERN", 0},
	{"OSTERSONNTAG", 0},
	{"EASTER", 0},
	{"ROSENMONTAG", -48},
	{"ASCHERMITTWOCH", -46},
	{"ASCHER", -46},
	{"KARFREITAG", -2},
	{"KAR", -2},
	{"OSTERMONTAG", 1},
	{"HIMMELFAHRT", 39},
	{"HIMMEL", 39},
	{"PFINGSTEN", 49},
	{"PFINGSTSONNTAG", 49},
	{"PFINGSTMONTAG", 50},
	{"FRONLEICHNAM", 60},
	{"FRON", 60},
};

// XML schema date-time: year-month-dayThh:mm:ss, then an optional zone.
datetime xml_date_time(const cstring& str)
{
	field_reader in(str);
	long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, zh = 0, zm = 0;
	char sep = 0, sign = '+';
	// items counts the fields read, as the scanf family would: the numbers
	// and the two single characters (the date-time separator and the sign).
	int items = 0;
	auto read = [&]() {
		if (!in.number(year))
			return;
		++items;
		if (!in.literal('-') || !in.number(month))
			return;
		++items;
		if (!in.literal('-') || !in.number(day))
			return;
		++items;
		if (!in.character(sep))
			return;
		++items;
		if (!in.number(hour))
			return;
		++items;
		if (!in.literal(':') || !in.number(minute))
			return;
		++items;
		if (!in.literal(':') || !in.number(second))
			return;
		++items;
		// A fraction of a second would otherwise stand where the zone sign
		// is read and hide the zone that follows it.
		in.fraction();
		if (!in.character(sign))
			return;
		++items;
		if (!in.number(zh))
			return;
		++items;
		if (in.literal(':') && in.number(zm))
			++items;
	};
	read();
	if (items < 3)
		return now_logged("# date/time '%s' : failed to read xmldatetime, using *now*\n", str);

	datetime dt = checked(year, month, day, hour, minute, second, shortDateTime, str);
	if (items > 8 && (sign == '+' || sign == '-') && datetime::valid_date(year, month, day)) {
		// A zone written without a colon ("+0200") reads as one number.
		if (items == 9 && zh >= 100) {
			zm = zh % 100;
			zh /= 100;
		}
		// The text names local time at the given offset from UTC; the value
		// is that instant in UTC, so a positive offset is taken away.
		const SInt32 offset = zh * 3600 + zm * 60;
		if (sign == '+')
			dt -= offset;
		else
			dt += offset;
	}
	return dt;
}

// Hour, minute and second separated by two colons or by two hyphens, on
// today's date.
datetime iso_time(const cstring& str)
{
	field_reader in(str);
	long hour = 0, minute = 0, second = 0;
	char c1 = 0, c2 = 0;
	const bool read = in.number(hour) && in.character(c1) && in.number(minute) && in.character(c2) &&
		in.number(second);
	if (!read || (c1 != ':' && c1 != '-') || c2 != c1)
		return now_logged("# date/time '%s' : failed to read ISO time, using *now*\n", str);
	datetime dt(shortDateTime);
	dt.set_hour(to_short(hour));
	dt.set_minute(to_short(minute));
	dt.set_second(to_short(second));
	return dt;
}

// year-month-day, a blank (or none), then a time as in iso_time.
datetime iso_date_time(const cstring& str)
{
	field_reader in(str);
	long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
	char d1 = 0, d2 = 0, t1 = 0, t2 = 0;
	bool read = in.number(year) && in.character(d1) && in.number(month) && in.character(d2) && in.number(day);
	if (read) {
		in.blanks();
		read = in.number(hour) && in.character(t1) && in.number(minute) && in.character(t2) && in.number(second);
	}
	if (!read || d1 != '-' || d2 != '-' || (t1 != ':' && t1 != '-') || t2 != t1)
		return now_logged("# date/time '%s' : failed to read ISO datetime, using *now*\n", str);
	return checked(year, month, day, hour, minute, second, shortDateTime, str);
}

// The date-time codes whose written form starts with the day, and the day
// form itself: day.month.year, then an optional hh:mm and :ss. (Code 0
// chooses no form: its texts come from anywhere.)
bool day_first(DateForm fmt)
{
	switch (fmt) {
	case shortDateTime:
	case abbrevDateTime:
	case shortDateLongTime:
	case abbrevDateLongTime:
	case ddmmyyyy:
	case ddmmyyyy_hhmm:
	case ddmmyyyy_hhmmss:
		return true;
	default:
		return false;
	}
}

// day.month.year [hh:mm[:ss]] with the separators of datetime_sep, as
// write gives it for the day-first codes.
datetime day_month_year(const cstring& str)
{
	const char ds = datetime_sep(true);
	const char ts = datetime_sep(false);
	field_reader in(str);
	long day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
	if (!(in.number(day) && in.literal(ds) && in.number(month) && in.literal(ds) && in.number(year)))
		return now_logged("# date/time '%s' failed to read, using *now*\n", str);
	long h = 0, m = 0;
	if (in.number(h) && in.literal(ts) && in.number(m)) {
		hour = h;
		minute = m;
		if (in.literal(ts))
			in.number(second);
	}
	return checked(year, month, day, hour, minute, second, shortDateTime, str);
}

datetime parse(const cstring& str, DateForm fmt)
{
	const size_t len = str.size();
	if (len == 0)
		return datetime(shortDateTime);

	// Holiday keywords: the whole first field, in any letter case.
	const cstring up = str.upper();
	const cstring word = up.get_token(0, ' ');
	for (const holiday& h : kHolidays) {
		if (std::strcmp(word.c_str(), h.word) != 0)
			continue;
		const SInt32 year = static_cast<SInt32>(up.get_token(1, ' '));
		if (year < 1400 || year > 9999)
			return now_logged("# date/time '%s' : impossible date, using *now*\n", str);
		datetime dt = easter(static_cast<int>(year)) + static_cast<SInt32>(h.offset) * datetime::day_;
		dt.format = shortDateTime;
		return dt;
	}

	if (fmt == yyyymmddhhmmss && len > 13)
		return fourteen_digits(str);

	if (fmt == xmldatetime || (len > 15 && at(str, 4) == '-' && at(str, 7) == '-' && at(str, 10) == 'T'))
		return xml_date_time(str);

	if (fmt == iso_time_colon || fmt == iso_time_hyphen ||
		(len > 7 && ((at(str, 2) == ':' && at(str, 5) == ':') || (at(str, 2) == '-' && at(str, 5) == '-'))))
		return iso_time(str);

	if (fmt == iso_date || fmt == iso_date_time_colon || fmt == iso_date_time_hyphen ||
		(len > 18 && at(str, 4) == '-' && at(str, 7) == '-' && at(str, 10) == ' '))
		return iso_date_time(str);

	if (day_first(fmt) && len > 9 && at(str, 2) == datetime_sep(true) && at(str, 5) == datetime_sep(true))
		return day_month_year(str);

	if (len < 14)
		return now_logged("# date/time '%s' failed to read, using *now*\n", str);

	return fourteen_digits(str);
}

// The time-facet pattern of the codes up to 95 (and the negative codes).
std::string facet_pattern(DateForm fmt, short day)
{
	const char ds = datetime_sep(true);
	const char ts = datetime_sep(false);
	char buf[64];
	switch (fmt) {
	case shortDate:
	case abbrevDate:
		snprintf(buf, sizeof buf, "%%d%c%%m%c%%Y", ds, ds);
		break;
	case longDate:
		snprintf(buf, sizeof buf, "%d%c %%B %%Y", day, ds);
		break;
	case shortDateTime:
	case abbrevDateTime:
		snprintf(buf, sizeof buf, "%%d%c%%m%c%%Y %%H%c%%M", ds, ds, ts);
		break;
	case longDateTime:
		snprintf(buf, sizeof buf, "%d%c %%B %%Y %%H%c%%M", day, ds, ts);
		break;
	case shortTime:
		snprintf(buf, sizeof buf, "%%H%c%%M", ts);
		break;
	case shortDateLongTime:
	case abbrevDateLongTime:
		snprintf(buf, sizeof buf, "%%d%c%%m%c%%Y %%H%c%%M%c%%S", ds, ds, ts, ts);
		break;
	case longDateLongTime:
		snprintf(buf, sizeof buf, "%d%c %%B %%Y %%H%c%%M%c%%S", day, ds, ts, ts);
		break;
	case longTime:
		snprintf(buf, sizeof buf, "%%H%c%%M%c%%S", ts, ts);
		break;
	default:
		snprintf(buf, sizeof buf, "%%Y%%m%%d%%H%%M%%S");
		break;
	}
	return buf;
}

// The numbered forms ddmmyyyy (96) to iso_date_time_hyphen (110), in code
// order, written field by field: D M H N S are day, month, hour, minute and
// second in two digits, Y the year in four and y in at least two; d m h give
// day, month and hour without a leading zero; '/' stands for the date
// separator and '|' for the time separator of datetime_sep; '*' is the
// fourteen digits; every other character stands for itself.
constexpr const char* kNumberedForms[] = {
	"D/M/Y",       // ddmmyyyy
	"D/M/Y H|N",   // ddmmyyyy_hhmm
	"D/M/Y H|N|S", // ddmmyyyy_hhmmss
	"d/m/y",       // dmyy
	"H|N",         // hhmm
	"H|N|S",       // hhmmss
	"h|N",         // hmm
	"h|N|S",       // hmmss
	"*",           // yyyymmddhhmmss
	"Y-M-DTH:N:S", // xmldatetime
	"H:N:S",       // iso_time_colon
	"H-N-S",       // iso_time_hyphen
	"Y-M-D",       // iso_date
	"Y-M-D H:N:S", // iso_date_time_colon
	"Y-M-D H-N-S", // iso_date_time_hyphen
};
static_assert(std::size(kNumberedForms) == iso_date_time_hyphen - ddmmyyyy + 1);

cstring write_numbered(const char* pattern, const datetime_fields& f)
{
	std::string out;
	char buf[24];
	for (const char* p = pattern; *p; ++p) {
		int value = 0, width = 2;
		switch (*p) {
		case 'D': value = f.day; break;
		case 'd': value = f.day, width = 0; break;
		case 'M': value = f.month; break;
		case 'm': value = f.month, width = 0; break;
		case 'Y': value = f.year, width = 4; break;
		case 'y': value = f.year; break;
		case 'H': value = f.hour; break;
		case 'h': value = f.hour, width = 0; break;
		case 'N': value = f.minute; break;
		case 'S': value = f.second; break;
		case '*':
			write_digits14(f, buf);
			out += buf;
			continue;
		case '/': out += datetime_sep(true); continue;
		case '|': out += datetime_sep(false); continue;
		default: out += *p; continue;
		}
		snprintf(buf, sizeof buf, "%0*d", width, value);
		out += buf;
	}
	return cstring(out);
}

} // namespace

datetime::datetime(const cstring& str, DateForm fmt) : datetime(parse(str, fmt)) {}

cstring datetime::write(DateForm fmt) const
{
	const datetime_fields f = fields_of(*this);
	if (fmt >= ddmmyyyy && fmt <= iso_date_time_hyphen)
		return write_numbered(kNumberedForms[fmt - ddmmyyyy], f);
	char buf[24];
	if (fmt > iso_date_time_hyphen) {
		// The codes 111..127 have no form of their own: the fourteen digits.
		write_digits14(f, buf);
		return cstring(buf);
	}

	// Month names come from the standard streams' locale (the process-wide
	// one); the locale takes ownership of the facet.
	std::ostringstream out;
	out.imbue(std::locale(out.getloc(), new boost::posix_time::time_facet(facet_pattern(fmt, f.day).c_str())));
	out << fdt;
	return cstring(out.str());
}
