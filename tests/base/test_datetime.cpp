// datetime and timespan: construction, calendar arithmetic, components,
// Easter, differences, the date text reader and the display formats.

#include "base/datetime.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "services/coreservices.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <locale>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Tests datetime, timespan and easter through tables of inputs and expected calendar values. A
// result usually passes through parts, which reads its six components, and then show, which turns
// them into text, so a failed comparison prints two legible dates; at builds most of the inputs.
// Tests of the current time and of local time change TZ, and tests of month names change the
// global locale. Both are process-wide, so a guard object holds the old setting and puts it back
// when its scope ends. The text tests run in both directions: fixed texts are read, fixed dates
// are written, and written forms are read back.
struct ymdhms {
	int y, m, d, h, mi, s;
	bool operator==(const ymdhms& o) const
	{
		return y == o.y && m == o.m && d == o.d && h == o.h && mi == o.mi && s == o.s;
	}
};

// Takes the components through the getters, so two values that differ just in display format or in
// a fraction of a second give the same result.
ymdhms parts(const datetime& dt)
{
	return {dt.year(), dt.month(), dt.day(), dt.hour(), dt.minute(), dt.second()};
}

// Pads with zeros to a fixed layout: {2019, 5, 1, 9, 5, 7} becomes "2019-05-01 09:05:07". That is
// 19 characters; snprintf cuts off longer text from unusual values instead of writing past the
// buffer.
std::string show(const ymdhms& p)
{
	char buf[64];
	snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.y, p.m, p.d, p.h, p.mi, p.s);
	return buf;
}

// The order is day, month, year, the reverse of ymdhms: at(1, 5, 2019) matches {2019, 5, 1, 0, 0,
// 0}. Values are passed on unchecked as short, so a test can hand in month 13 or second -1 and see
// how the constructor treats it. The pm flag is false and the format shortDateTime.
datetime at(int d, int m, int y, int h = 0, int mi = 0, int s = 0)
{
	return datetime(static_cast<short>(d), static_cast<short>(m), static_cast<short>(y), static_cast<short>(h),
		static_cast<short>(mi), static_cast<short>(s), false, shortDateTime);
}

// Sets TZ for the lifetime of the object and restores it afterwards.
class scoped_tz {
public:
	explicit scoped_tz(const char* tz)
	{
		// The pointer leads into the environment, and setenv may change or release what it points
		// to, so the text is copied into fOld before TZ is replaced.
		const char* old = getenv("TZ");
		fHad = old != nullptr;
		if (fHad)
			fOld = old;
		setenv("TZ", tz, 1);
		// The C library keeps its own copy of the zone rules. tzset makes it read TZ again;
		// localtime_r, for one, need not do so by itself.
		tzset();
	}
	// Guards may be nested, as in AfterNowInTheCurrentZone: scopes end in reverse order, so the
	// inner guard brings back the zone of the outer one.
	~scoped_tz()
	{
		if (fHad)
			setenv("TZ", fOld.c_str(), 1);
		else
			unsetenv("TZ");
		tzset();
	}

private:
	// Tells an unset TZ from an empty one. They mean different zones to the C library, so an unset
	// variable has to be removed again, not set to an empty text.
	bool fHad = false;
	std::string fOld;
};

// Sets the process-wide C++ locale for the lifetime of the object.
class scoped_locale {
public:
	// std::locale::global returns the locale it replaces, so one call installs the new one and
	// yields the value to restore. Streams constructed afterwards start with the new locale;
	// existing streams keep theirs.
	explicit scoped_locale(const std::locale& loc) : fOld(std::locale::global(loc)) {}
	~scoped_locale() { std::locale::global(fOld); }

private:
	std::locale fOld;
};

} // namespace

// Covers the constructors and the three ways they treat values out of range: an impossible date is
// replaced, a time field past its limit carries, and a result outside the years 1400 to 9999 stops
// at the nearer end.
TEST(datetime, Construction)
{
	struct row {
		const char* what;
		datetime value;
		ymdhms expect;
	};
	// A refused date loses its time as well: 30 February 2019 at 12:00 gives 1 January 1400 at
	// 00:00. A carry follows the calendar: hour -1 on 1 March 2020 gives 23:00 on 29 February. In
	// the rows with halves, 0x5CC96143 is 1556701507 seconds, which is 1 May 2019 09:05:07; the
	// extra 7 above bit 31 in the next row must not change that.
	const std::vector<row> rows = {
		{"seconds carry into the next year", datetime(31, 12, 2019, 23, 59, 60, false, 16), {2020, 1, 1, 0, 0, 0}},
		{"hours carry back", at(1, 3, 2020, -1), {2020, 2, 29, 23, 0, 0}},
		{"pm has no effect", datetime(1, 5, 2019, 9, 5, 7, true, 16), {2019, 5, 1, 9, 5, 7}},
		{"zero date", datetime::zero(0), {1400, 1, 1, 0, 0, 0}},
		{"30 February refused", at(30, 2, 2019, 12), {1400, 1, 1, 0, 0, 0}},
		{"29 February 2019 refused", at(29, 2, 2019), {1400, 1, 1, 0, 0, 0}},
		{"29 February 2000 accepted", at(29, 2, 2000), {2000, 2, 29, 0, 0, 0}},
		{"month 13 refused", at(1, 13, 2019), {1400, 1, 1, 0, 0, 0}},
		{"month 0 refused", at(1, 0, 2019), {1400, 1, 1, 0, 0, 0}},
		{"year 1399 refused", at(31, 12, 1399), {1400, 1, 1, 0, 0, 0}},
		{"year 10000 refused", at(1, 1, 10000), {1400, 1, 1, 0, 0, 0}},
		{"last second of the range", at(31, 12, 9999, 23, 59, 59), {9999, 12, 31, 23, 59, 59}},
		{"carry beyond the range stops at its end", at(31, 12, 9999, 23, 59, 60), {9999, 12, 31, 23, 59, 59}},
		{"carry below the range stops at its start", at(1, 1, 1400, 0, 0, -1), {1400, 1, 1, 0, 0, 0}},
		{"from a ptime", datetime(boost::posix_time::ptime(boost::gregorian::date(2019, 5, 1)), 0),
			{2019, 5, 1, 0, 0, 0}},
		{"special ptime refused", datetime(boost::posix_time::ptime(), 0), {1400, 1, 1, 0, 0, 0}},
		{"seconds, no zone", datetime(static_cast<time_t>(1556701507), 16, datetime::kToUTCNo),
			{2019, 5, 1, 9, 5, 7}},
		{"seconds before 1970, no zone", datetime(static_cast<time_t>(-1), 16, datetime::kToUTCNo),
			{1969, 12, 31, 23, 59, 59}},
		{"unsigned seconds, no zone", datetime(static_cast<LongDateTime>(86400), 16, datetime::kToUTCNo),
			{1970, 1, 2, 0, 0, 0}},
		{"low and high halves", datetime(static_cast<UInt32>(0x5CC96143), static_cast<UInt32>(0)),
			{2019, 5, 1, 9, 5, 7}},
		{"low half keeps 32 bits only", datetime(static_cast<UInt32>(0x75CC96143), static_cast<UInt32>(0)),
			{2019, 5, 1, 9, 5, 7}},
		{"huge count stops at the range end", datetime(static_cast<time_t>(1) << 60, 16, datetime::kToUTCNo),
			{9999, 12, 31, 23, 59, 59}},
	};
	for (const row& r : rows)
		EXPECT_EQ(show(parts(r.value)), show(r.expect)) << r.what;

	// The format is stored beside the time. A copy can be given another one, while the constructor
	// from two halves and easter take no format and use shortDateTime.
	EXPECT_EQ(datetime(at(1, 5, 2019), 33).format, 33);
	EXPECT_EQ(datetime(static_cast<UInt32>(0), static_cast<UInt32>(0)).format, shortDateTime);
	EXPECT_EQ(easter(2019).format, shortDateTime);
	EXPECT_EQ(at(1, 5, 2019).millisecond(), 0);
}

TEST(datetime, LocalTimeOfUtcSeconds)
{
	// A POSIX zone rule, so the test needs no zone database.
	scoped_tz tz("CET-1CEST,M3.5.0,M10.5.0/3");
	struct row {
		time_t t;
		ymdhms expect;
	};
	// POSIX zone texts count hours west of UTC, so CET-1 lies one hour ahead and second 0 reads
	// 01:00. Summer time runs from the last Sunday in March to the last Sunday in October;
	// 1561939200 is midnight UTC on 1 July 2019 and therefore reads 02:00.
	const std::vector<row> rows = {
		{0, {1970, 1, 1, 1, 0, 0}},
		{1561939200, {2019, 7, 1, 2, 0, 0}}, // daylight saving
		{1546300800, {2019, 1, 1, 1, 0, 0}},
		{-86400, {1969, 12, 31, 1, 0, 0}},
	};
	for (const row& r : rows) {
		EXPECT_EQ(show(parts(datetime(r.t, 16, datetime::kToUTCYes))), show(r.expect)) << r.t;
		// LongDateTime is unsigned, so -86400 arrives here as a huge count. The constructor has to
		// take it as the negative number again to reach 31 December 1969.
		EXPECT_EQ(show(parts(datetime(static_cast<LongDateTime>(r.t), 16, datetime::kToUTCYes))), show(r.expect))
			<< r.t;
	}
}

// Now is the local time of the current zone, also when the zone changes
// within one second: asked many times, it follows tzset().
TEST(datetime, NowFollowsTheZone)
{
	// Subtracts the two wall-clock readings as plain second counts with no zone applied. Readings
	// taken at the same moment in two zones therefore differ by the distance between the zones.
	const auto hours_apart = [](const datetime& a, const datetime& b) {
		const SInt64 d = secondsSinceEpoch(a.fdt) - secondsSinceEpoch(b.fdt);
		return static_cast<double>(d) / 3600.0;
	};
	// Going round the three zones repeatedly would show a zone offset kept from an earlier
	// reading, since the whole loop can run within one second.
	for (int round = 0; round < 3; ++round) {
		datetime utc, ahead, behind;
		{
			scoped_tz tz("UTC0");
			utc = datetime::now(shortDateTime);
		}
		{
			scoped_tz tz("XST-5");
			ahead = datetime::now(shortDateTime);
			// The tolerance of 0.01 hours is 36 seconds, which allows for a slow run but is far
			// below any shift between the zones used here.
			EXPECT_NEAR(hours_apart(datetime::now(shortDateTime), ahead), 0.0, 0.01);
		}
		{
			scoped_tz tz("YST3");
			// The constructor that takes just a format also reads the clock, so it has to follow
			// the zone in the same way as now().
			behind = datetime(shortDateTime);
		}
		// A second may pass between two readings.
		EXPECT_NEAR(hours_apart(ahead, utc), 5.0, 0.01) << round;
		// YST3 lies three hours west of UTC, hence the negative difference.
		EXPECT_NEAR(hours_apart(behind, utc), -3.0, 0.01) << round;
		// time() does not depend on the zone. With TZ set to UTC0 the local time equals UTC, so
		// both counts must agree, apart from a second that may pass between the two calls.
		const time_t t = time(nullptr);
		scoped_tz tz("UTC0");
		EXPECT_LE(std::llabs(secondsSinceEpoch(datetime::now(shortDateTime).fdt) - static_cast<SInt64>(t)), 1);
	}
}

// A date lies after now when it is later than the current local time, in
// the zone set now: also right after now was read in a zone ahead.
TEST(datetime, AfterNowInTheCurrentZone)
{
	for (int round = 0; round < 3; ++round) {
		scoped_tz tz("UTC0");
		const datetime now = datetime::now(shortDateTime);
		// The clock runs on while the cases are checked, so the offsets keep clear of the limit: 0
		// seconds can only fall further into the past, and 3600 seconds leave an hour to spare.
		const struct {
			SInt32 seconds;  // from now
			bool after;
		} cases[] = {{-86400, false}, {-2, false}, {0, false}, {3600, true}, {86400 * 400, true}};
		for (const auto& c : cases)
			EXPECT_EQ(datetime::after_now(now + c.seconds), c.after) << c.seconds;
		// Declared outside the block so that the reading outlives the inner guard. By the time it
		// is checked, UTC0 is in force again.
		datetime aheadNow;
		{
			scoped_tz ahead("XST-5");
			aheadNow = datetime::now(shortDateTime);
		}
		// The zone five hours ahead was read last: two hours from now here
		// still lie after now.
		EXPECT_TRUE(datetime::after_now(now + 7200)) << round;
		// The reading made five hours ahead is about 18000 seconds later than the local time in
		// UTC0, so it counts as future here although it was "now" in its own zone.
		EXPECT_TRUE(datetime::after_now(aheadNow)) << round;
		EXPECT_FALSE(datetime::after_now(now)) << round;
	}
}

// Takes dates to a second count and back by two routes, the pair of 32-bit halves and
// LongDateTime.
TEST(datetime, SecondsConversionsRoundTrip)
{
	// The values lie on both sides of 1970 and at both ends of the range. The ends need more than
	// 32 bits: 1 January 1400 is about 18 thousand million seconds before 1970, so the high half
	// has to carry part of the count and its sign.
	const std::vector<datetime> values = {at(1, 5, 2019, 9, 5, 7), at(1, 1, 1970), at(31, 12, 1969, 23, 59, 59),
		at(1, 1, 1400), at(31, 12, 9999, 23, 59, 59), at(29, 2, 2000, 12, 34, 56)};
	for (const datetime& dt : values) {
		UInt32 lo = 0, hi = 0;
		dt.file_time(lo, hi);
		EXPECT_EQ(datetime(lo, hi), dt) << show(parts(dt));
		const LongDateTime secs = static_cast<LongDateTime>(dt);
		EXPECT_EQ(datetime(secs, 16, datetime::kToUTCNo), dt) << show(parts(dt));
		// The cast back to a signed type undoes the wrap of dates before 1970, so this comparison
		// holds for negative counts too.
		EXPECT_EQ(static_cast<SInt64>(secs), secondsSinceEpoch(dt.fdt));
	}
	EXPECT_EQ(static_cast<LongDateTime>(at(1, 5, 2019, 9, 5, 7)), 1556701507ULL);
	// Before 1970 the unsigned count wraps.
	EXPECT_EQ(static_cast<LongDateTime>(at(31, 12, 1969, 23, 59, 59)), ~0ULL);
}

// Adds and subtracts timespan values, whose arguments are days, months, years, hours, minutes and
// seconds, in that order.
TEST(datetime, CalendarArithmetic)
{
	struct row {
		datetime start;
		timespan span;
		// 1 adds the span and -1 subtracts it. This is separate from the sign of the span itself:
		// one row adds a span of -1 month.
		int sign;
		ymdhms expect;
	};
	// The last day of a month stays the last day: 28 February 2019 plus one month is 31 March,
	// while 15 April becomes 15 May. Days are applied before months: 30 January plus one day and
	// one month goes through 31 January to 28 February; the other order would end on 1 March.
	// Seconds lose their fraction, so 45.9 counts as 45.
	const std::vector<row> rows = {
		{at(31, 3, 2019), timespan(0, 1), -1, {2019, 2, 28, 0, 0, 0}},
		{at(28, 2, 2019), timespan(0, 1), 1, {2019, 3, 31, 0, 0, 0}},
		{at(30, 1, 2019), timespan(1, 1), 1, {2019, 2, 28, 0, 0, 0}},
		{at(31, 1, 2019), timespan(0, 1), 1, {2019, 2, 28, 0, 0, 0}},
		{at(31, 1, 2020), timespan(0, 1), 1, {2020, 2, 29, 0, 0, 0}},
		{at(30, 4, 2019), timespan(0, 1), 1, {2019, 5, 31, 0, 0, 0}},
		{at(15, 4, 2019), timespan(0, 1), 1, {2019, 5, 15, 0, 0, 0}},
		{at(29, 2, 2020), timespan(0, 0, 1), 1, {2021, 2, 28, 0, 0, 0}},
		{at(28, 2, 2023), timespan(0, 0, 1), 1, {2024, 2, 29, 0, 0, 0}},
		{at(15, 11, 2019), timespan(0, 3), 1, {2020, 2, 15, 0, 0, 0}},
		{at(15, 2, 2019), timespan(0, 14), -1, {2017, 12, 15, 0, 0, 0}},
		{at(31, 12, 2019), timespan(0, -1), 1, {2019, 11, 30, 0, 0, 0}},
		{at(1, 3, 2019), timespan(1), -1, {2019, 2, 28, 0, 0, 0}},
		{at(1, 5, 2019, 23, 30), timespan(0, 0, 0, 1), 1, {2019, 5, 2, 0, 30, 0}},
		{at(1, 5, 2019, 0, 0, 30), timespan(0, 0, 0, 0, 0, 45.9), -1, {2019, 4, 30, 23, 59, 45}},
		{at(1, 5, 2019, 9, 5, 7), timespan(0, 0, 0, 0, 0, 0.999), 1, {2019, 5, 1, 9, 5, 7}},
		{at(1, 5, 2019, 9, 5, 7), timespan(2, 1, 1, 3, 4, 5.0), 1, {2020, 6, 3, 12, 9, 12}},
		{at(31, 12, 9999), timespan(0, 0, 1), 1, {9999, 12, 31, 23, 59, 59}},
		{at(1, 1, 1400), timespan(1), -1, {1400, 1, 1, 0, 0, 0}},
		{at(1, 5, 2019), timespan(0, 0, 0, 0, 0, 1e300), 1, {9999, 12, 31, 23, 59, 59}},
	};
	for (const row& r : rows) {
		const datetime got = r.sign > 0 ? r.start + r.span : r.start - r.span;
		EXPECT_EQ(show(parts(got)), show(r.expect)) << show(parts(r.start)) << " sign " << r.sign;
		// Starts from a copy with format 33, which differs from the format of the start value, to
		// show that the in-place operators keep the format of their left side.
		datetime inplace(r.start, 33);
		if (r.sign > 0)
			inplace += r.span;
		else
			inplace -= r.span;
		EXPECT_EQ(inplace, got);
		EXPECT_EQ(inplace.format, 33);
	}
}

TEST(datetime, SecondsArithmeticAndComparison)
{
	// One second before midnight, so the steps by a single second have to change the date as well.
	datetime dt = at(1, 5, 2019, 23, 59, 59);
	++dt;
	EXPECT_EQ(show(parts(dt)), show({2019, 5, 2, 0, 0, 0}));
	--dt;
	EXPECT_EQ(show(parts(dt)), show({2019, 5, 1, 23, 59, 59}));
	EXPECT_EQ(show(parts(dt + datetime::week_)), show({2019, 5, 8, 23, 59, 59}));
	EXPECT_EQ(show(parts(dt - 2L * datetime::day_)), show({2019, 4, 29, 23, 59, 59}));
	// 61 seconds after 1 May 23:59:59 is 2 May 00:01:00: one second to midnight and one minute
	// beyond it.
	dt += 61L;
	EXPECT_EQ(show(parts(dt)), show({2019, 5, 2, 0, 1, 0}));
	dt -= 3600L;
	EXPECT_EQ(show(parts(dt)), show({2019, 5, 1, 23, 1, 0}));
	// These checks rely on SInt32 being 64 bits wide; a narrower type would turn INT64_MAX into
	// another number. The addition has to stop at the end of the range and must not overflow.
	EXPECT_EQ(show(parts(at(1, 5, 2019) + static_cast<SInt32>(INT64_MAX))), show({9999, 12, 31, 23, 59, 59}));
	// INT64_MIN has no positive counterpart in 64 bits, so a subtraction done by negating the
	// operand and adding it would overflow here.
	EXPECT_EQ(show(parts(at(1, 5, 2019) - static_cast<SInt32>(INT64_MIN))), show({9999, 12, 31, 23, 59, 59}));
	EXPECT_EQ(show(parts(at(1, 5, 2019) - static_cast<SInt32>(INT64_MAX))), show({1400, 1, 1, 0, 0, 0}));

	// A fraction of a second given through a ptime is dropped by arithmetic.
	datetime frac(boost::posix_time::ptime(boost::gregorian::date(2019, 5, 1), boost::posix_time::millisec(500)), 0);
	EXPECT_EQ(frac + 0L, at(1, 5, 2019));

	const datetime a(at(1, 5, 2019), 0), b(at(1, 5, 2019), 33), c = at(2, 5, 2019);
	EXPECT_TRUE(a == b); // the format plays no part
	EXPECT_TRUE(a < c && c > a && c >= a && a >= b && a <= b && a != c);
	EXPECT_FALSE(a < b || a > b);
}

// Each difference is the object minus the argument, so swapping the two dates changes the sign.
TEST(datetime, Differences)
{
	struct row {
		datetime a, b;
		datetime::difftype typ;
		SInt32 expect;
	};
	const datetime t = at(1, 5, 2019, 9, 5, 7);
	// Months and years compare calendar fields and ignore the day: 1 January 2020 and 31 December
	// 2019 are one year apart. Days count full 24-hour spans: 1 January 18:00 to 1 February 12:00
	// is 30 days and 18 hours, which gives 30. Smaller units are cut towards zero: 9:05:07 is 9
	// hours, 545 minutes (9 * 60 + 5) or 32707 seconds, and the reverse gives -9 hours, not -10.
	// An unknown unit gives 0.
	const std::vector<row> rows = {
		{at(1, 2, 2019), at(31, 1, 2019), datetime::Months, 1},
		{at(1, 2, 2019), at(31, 1, 2019), datetime::Days, 1},
		{at(31, 1, 2019), at(1, 2, 2019), datetime::Days, -1},
		{at(1, 2, 2019, 12), at(1, 1, 2019, 18), datetime::Days, 30},
		{at(1, 1, 2019, 18), at(1, 2, 2019, 12), datetime::Days, -30},
		{at(1, 1, 2020), at(31, 12, 2019), datetime::Years, 1},
		{at(31, 12, 2019), at(1, 1, 2018), datetime::Years, 1},
		{at(1, 1, 2018), at(31, 12, 2019), datetime::Months, -23},
		{t, at(1, 5, 2019), datetime::Hours, 9},
		{t, at(1, 5, 2019), datetime::Minutes, 545},
		{t, at(1, 5, 2019), datetime::Seconds, 32707},
		{at(1, 5, 2019), t, datetime::Hours, -9},
		{at(1, 1, 2000), at(1, 1, 1900), datetime::Days, 36524},
		{t, at(1, 1, 1400), datetime::Seconds, secondsSinceEpoch(t.fdt) - secondsSinceEpoch(at(1, 1, 1400).fdt)},
		{t, at(1, 1, 2000), static_cast<datetime::difftype>(7), 0},
	};
	for (const row& r : rows)
		EXPECT_EQ(r.a.diff(r.b, r.typ), r.expect) << show(parts(r.a)) << " / " << show(parts(r.b)) << " " << r.typ;
}

TEST(datetime, Setters)
{
	// The 31st is chosen because moving it to February gives a date that does not exist.
	const datetime base = at(31, 1, 2019, 9, 5, 7);
	struct row {
		const char* what;
		// A plain function pointer is enough, since the lambdas in the table capture nothing.
		void (*apply)(datetime&);
		ymdhms expect;
	};
	// Date setters refuse a value that gives no valid date and leave the object unchanged. Time
	// setters carry instead: hour 25 on 31 January gives 1 February 01:05:07, and second 75 gives
	// 09:06:15. take_time copies the time of day and leaves the date alone.
	const std::vector<row> rows = {
		{"set_day", [](datetime& d) { d.set_day(15); }, {2019, 1, 15, 9, 5, 7}},
		{"set_day 32 refused", [](datetime& d) { d.set_day(32); }, {2019, 1, 31, 9, 5, 7}},
		{"set_month 2 on the 31st refused", [](datetime& d) { d.set_month(2); }, {2019, 1, 31, 9, 5, 7}},
		{"set_month 3", [](datetime& d) { d.set_month(3); }, {2019, 3, 31, 9, 5, 7}},
		{"set_month 0 refused", [](datetime& d) { d.set_month(0); }, {2019, 1, 31, 9, 5, 7}},
		{"set_year", [](datetime& d) { d.set_year(2024); }, {2024, 1, 31, 9, 5, 7}},
		{"set_year 1399 refused", [](datetime& d) { d.set_year(1399); }, {2019, 1, 31, 9, 5, 7}},
		{"set_hour 25 carries", [](datetime& d) { d.set_hour(25); }, {2019, 2, 1, 1, 5, 7}},
		{"set_minute -1 carries", [](datetime& d) { d.set_minute(-1); }, {2019, 1, 31, 8, 59, 7}},
		{"set_second 75 carries", [](datetime& d) { d.set_second(75); }, {2019, 1, 31, 9, 6, 15}},
		{"set_millisecond does nothing", [](datetime& d) { d.set_millisecond(999); }, {2019, 1, 31, 9, 5, 7}},
		{"take_time", [](datetime& d) { d.take_time(at(5, 6, 2001, 23, 58, 57)); }, {2019, 1, 31, 23, 58, 57}},
	};
	for (const row& r : rows) {
		datetime d = base;
		r.apply(d);
		EXPECT_EQ(show(parts(d)), show(r.expect)) << r.what;
	}
	// set_year refuses 29 February 2021, whereas adding a timespan of one year to the same day
	// moves it to 28 February. Code that steps through years has to choose between the two.
	datetime leap = at(29, 2, 2020, 1, 2, 3);
	leap.set_year(2021);
	EXPECT_EQ(show(parts(leap)), show({2020, 2, 29, 1, 2, 3}));
}

TEST(datetime, ComponentsAgreeWithTheCLibrary)
{
	// Every day from 1900 to 2100 against gmtime_r and strftime's %V.
	const time_t first = static_cast<time_t>(datetime(1, 1, 1900, 12, 0, 0, false, 0).operator LongDateTime());
	// Both ends are at noon UTC and the loop steps by 86400 seconds, so each pass lands on the
	// next calendar day.
	const time_t last = static_cast<time_t>(at(31, 12, 2100, 12).operator LongDateTime());
	int checked = 0;
	for (time_t t = first; t <= last; t += 86400) {
		struct tm tm;
		ASSERT_NE(gmtime_r(&t, &tm), nullptr);
		char week[8];
		strftime(week, sizeof week, "%V", &tm);
		const datetime dt(t, 16, datetime::kToUTCNo);
		// ASSERT stops at the first wrong day, as a systematic error would otherwise be reported
		// many thousands of times.
		ASSERT_EQ(dt.year(), tm.tm_year + 1900) << t;
		ASSERT_EQ(dt.month(), tm.tm_mon + 1) << t;
		ASSERT_EQ(dt.day(), tm.tm_mday) << t;
		ASSERT_EQ(dt.dayOfWeek(), tm.tm_wday) << t;
		// tm_yday starts at 0 while dayOfYear starts at 1. Days of the week need no shift: 0 is
		// Sunday on both sides.
		ASSERT_EQ(dt.dayOfYear(), tm.tm_yday + 1) << t;
		ASSERT_EQ(dt.weekOfYear(), atoi(week)) << t;
		++checked;
	}
	// Proves that the loop covered the whole span: 201 years of 365 days are 73365, plus 49 leap
	// days, as 1900 and 2100 have none.
	EXPECT_EQ(checked, 73414);
	// 1 January 2021 was a Friday, so by the ISO rule it still belongs to week 53 of the year
	// before.
	EXPECT_EQ(at(1, 1, 2021).weekOfYear(), 53);
	EXPECT_EQ(at(1, 1, 2021).dayOfWeek(), 5);
	EXPECT_EQ(at(31, 12, 2020).dayOfYear(), 366);
	EXPECT_EQ(at(1, 1, 1400).dayOfWeek(), 3); // proleptic Gregorian Wednesday
}

TEST(datetime, EasterAgreesWithNcal)
{
	// One shell runs all 200 ncal calls; each prints mm/dd/yy.
	FILE* p = popen("for y in $(seq 1900 2099); do LC_ALL=C ncal -e $y; done 2>/dev/null", "r");
	ASSERT_NE(p, nullptr);
	std::vector<std::pair<int, int>> dates;
	int m = 0, d = 0, yy = 0;
	// The year is read merely to step over it, since two digits do not tell the century; the
	// position in the list gives the year. Reading ends at the first text that does not fit.
	while (fscanf(p, "%d/%d/%d", &m, &d, &yy) == 3)
		dates.emplace_back(m, d);
	pclose(p);
	// Error output is discarded, so a missing ncal shows up as an empty list. The skip leaves the
	// test at once, and the fixed rows below are then not checked.
	if (dates.empty())
		GTEST_SKIP() << "ncal is not available";
	// The loop finds a date by its distance from 1900, so one missing line would shift all later
	// years or lead past the end of the list.
	ASSERT_EQ(dates.size(), 200u);
	for (int year = 1900; year <= 2099; ++year) {
		const datetime e = easter(year);
		const auto& md = dates[static_cast<size_t>(year - 1900)];
		EXPECT_EQ(show(parts(e)), show({year, md.first, md.second, 0, 0, 0})) << year;
		EXPECT_EQ(e.dayOfWeek(), 0) << year;
	}
	struct row {
		int year;
		ymdhms expect;
	};
	// 1954 and 1981 are the known exceptions of the Gauss formula, which without its correction
	// gives a Sunday one week later. From 1899 downwards and from 2100 upwards easter returns 1
	// January of the year, or 1 January 1400 when the year itself is out of range.
	const std::vector<row> rows = {
		{2019, {2019, 4, 21, 0, 0, 0}},
		{2024, {2024, 3, 31, 0, 0, 0}},
		{1981, {1981, 4, 19, 0, 0, 0}},
		{1954, {1954, 4, 18, 0, 0, 0}},
		{1899, {1899, 1, 1, 0, 0, 0}},
		{2100, {2100, 1, 1, 0, 0, 0}},
		{1399, {1400, 1, 1, 0, 0, 0}},
		{100000, {1400, 1, 1, 0, 0, 0}},
	};
	for (const row& r : rows)
		EXPECT_EQ(show(parts(easter(r.year))), show(r.expect)) << r.year;
}

namespace {

// What a parse must give: a fixed value, the current time ("now"), or today's
// date with a fixed time.
enum expect_kind { fixed, now, today };

// One text to read, with the code passed to the reader and the result wanted.
struct parse_row {
	const char* text;
	DateForm fmt;
	expect_kind kind;
	// Compared in full for fixed, by its time of day for today, and not at all for now.
	ymdhms expect;
	// The format the result must carry. It need not be the code passed in: fourteen digits give
	// shortTime even when read with yyyymmddhhmmss.
	DateForm format;
};

// Reads one text and checks the result by the kind of its row. The clock is read before and after,
// because results that depend on the current time cannot be given as constants.
void check_parse(const parse_row& r)
{
	const datetime before(shortDateTime);
	const datetime got(cstring(r.text), r.fmt);
	const datetime after(shortDateTime);
	const std::string where = std::string("'") + r.text + "' code " + std::to_string(r.fmt);
	EXPECT_EQ(got.format, r.format) << where;
	switch (r.kind) {
	case fixed:
		EXPECT_EQ(show(parts(got)), show(r.expect)) << where;
		break;
	case now:
		// Both ends count, since the three readings often fall within the same second.
		EXPECT_TRUE(before <= got && got <= after) << where << " gave " << show(parts(got));
		break;
	case today: {
		EXPECT_TRUE(got.hour() == r.expect.h && got.minute() == r.expect.mi && got.second() == r.expect.s)
			<< where << " gave " << show(parts(got));
		// Days counts full 24-hour spans, so the time of day is made equal first. Otherwise
		// yesterday at 09:05:07 would pass as today whenever the test runs before that hour.
		// Comparing with both readings allows for midnight passing in between.
		datetime date = got;
		date.take_time(before);
		EXPECT_TRUE(date.diff(before, datetime::Days) == 0 || date.diff(after, datetime::Days) == 0)
			<< where << " gave " << show(parts(got));
		break;
	}
	}
}

} // namespace

TEST(datetime_text, Parse)
{
	// Filler for rows of kind now, where expect is not looked at.
	const ymdhms none = {0, 0, 0, 0, 0, 0};
	// Holidays are offsets from Easter Sunday, 21 April in 2019: Rosenmontag is 48 days before it
	// (4 March), Himmelfahrt 39 days after it (30 May). For 1850 easter gives 1 January, so
	// Rosenmontag falls on 14 November 1849. A time out of range carries, as 096007 gives
	// 10:00:07, but an impossible date gives the current time. A zone offset is subtracted to
	// reach UTC: 09:05:07+0530 becomes 03:35:07.
	const std::vector<parse_row> rows = {
		{"", 0, now, none, shortDateTime},
		// holiday keywords
		{"Ostern 2019", 0, fixed, {2019, 4, 21, 0, 0, 0}, shortDateTime},
		{"EASTER 2019", xmldatetime, fixed, {2019, 4, 21, 0, 0, 0}, shortDateTime},
		{"ostersonntag 2019", 0, fixed, {2019, 4, 21, 0, 0, 0}, shortDateTime},
		{"Rosenmontag 2019", 0, fixed, {2019, 3, 4, 0, 0, 0}, shortDateTime},
		{"Aschermittwoch 2019", 0, fixed, {2019, 3, 6, 0, 0, 0}, shortDateTime},
		{"Ascher 2019", 0, fixed, {2019, 3, 6, 0, 0, 0}, shortDateTime},
		{"Karfreitag 2019", 0, fixed, {2019, 4, 19, 0, 0, 0}, shortDateTime},
		{"Kar 2019", 0, fixed, {2019, 4, 19, 0, 0, 0}, shortDateTime},
		{"Ostermontag 2019", 0, fixed, {2019, 4, 22, 0, 0, 0}, shortDateTime},
		{"Himmelfahrt 2019", 0, fixed, {2019, 5, 30, 0, 0, 0}, shortDateTime},
		{"himmel 2024", 0, fixed, {2024, 5, 9, 0, 0, 0}, shortDateTime},
		{"Pfingsten 2019", 0, fixed, {2019, 6, 9, 0, 0, 0}, shortDateTime},
		{"Pfingstsonntag 2019", 0, fixed, {2019, 6, 9, 0, 0, 0}, shortDateTime},
		{"Pfingstmontag 2019", 0, fixed, {2019, 6, 10, 0, 0, 0}, shortDateTime},
		{"Fronleichnam 2019", 0, fixed, {2019, 6, 20, 0, 0, 0}, shortDateTime},
		{"FRON 2019", 0, fixed, {2019, 6, 20, 0, 0, 0}, shortDateTime},
		{"Ostern 1850", 0, fixed, {1850, 1, 1, 0, 0, 0}, shortDateTime},
		{"Rosenmontag 1850", 0, fixed, {1849, 11, 14, 0, 0, 0}, shortDateTime},
		{"Ostern", 0, now, none, shortDateTime},
		{"Ostern 12000", 0, now, none, shortDateTime},
		{"Osterhase 2019", 0, now, none, shortDateTime}, // not a keyword: 14 characters, not digits
		// fourteen digits
		{"20190501090507", 0, fixed, {2019, 5, 1, 9, 5, 7}, shortTime},
		{"20190501090507", yyyymmddhhmmss, fixed, {2019, 5, 1, 9, 5, 7}, shortTime},
		{"20190501090507 trailing", yyyymmddhhmmss, fixed, {2019, 5, 1, 9, 5, 7}, shortTime},
		{"20190501096007", yyyymmddhhmmss, fixed, {2019, 5, 1, 10, 0, 7}, shortTime},
		{"20190230090507", 0, now, none, shortDateTime},
		{"20190501090507", xmldatetime, now, none, shortDateTime},
		// XML schema date-time; the zone converts to UTC
		{"2019-05-01T09:05:07", 0, fixed, {2019, 5, 1, 9, 5, 7}, shortDateTime},
		{"2019-05-01T09:05:07+02:00", 0, fixed, {2019, 5, 1, 7, 5, 7}, shortDateTime},
		{"2019-05-01T09:05:07-02:00", 0, fixed, {2019, 5, 1, 11, 5, 7}, shortDateTime},
		{"2019-05-01T09:05:07Z", 0, fixed, {2019, 5, 1, 9, 5, 7}, shortDateTime},
		{"2019-05-01T09:05:07.250+02:00", 0, fixed, {2019, 5, 1, 7, 5, 7}, shortDateTime},
		{"2019-05-01T09:05:07.250Z", 0, fixed, {2019, 5, 1, 9, 5, 7}, shortDateTime},
		{"2019-05-01T09:05:07+0530", 0, fixed, {2019, 5, 1, 3, 35, 7}, shortDateTime},
		{"2019-05-01T01:00:00+02:00", 0, fixed, {2019, 4, 30, 23, 0, 0}, shortDateTime},
		{"2019-05-01T09:05", 0, fixed, {2019, 5, 1, 9, 5, 0}, shortDateTime},
		{"2019-05-01", xmldatetime, fixed, {2019, 5, 1, 0, 0, 0}, shortDateTime},
		{"2019-02-30T09:05:07", 0, now, none, shortDateTime},
		{"2019-05", xmldatetime, now, none, shortDateTime},
		{"yesterday", xmldatetime, now, none, shortDateTime},
		// ISO time of day
		{"09:05:07", 0, today, {0, 0, 0, 9, 5, 7}, shortDateTime},
		{"09-05-07", 0, today, {0, 0, 0, 9, 5, 7}, shortDateTime},
		{"9:5:7", iso_time_colon, today, {0, 0, 0, 9, 5, 7}, shortDateTime},
		{"09:05-07", 0, now, none, shortDateTime},
		{"09:05-07", iso_time_colon, now, none, shortDateTime},
		{"09.05.07", iso_time_hyphen, now, none, shortDateTime},
		{"09:05", iso_time_colon, now, none, shortDateTime},
		// ISO date and time
		{"2019-05-01 09:05:07", 0, fixed, {2019, 5, 1, 9, 5, 7}, shortDateTime},
		{"2019-05-01 09-05-07", 0, fixed, {2019, 5, 1, 9, 5, 7}, shortDateTime},
		{"2019-05-01\t09:05:07", iso_date_time_colon, fixed, {2019, 5, 1, 9, 5, 7}, shortDateTime},
		{"2019-05-01 09:05:07", iso_date, fixed, {2019, 5, 1, 9, 5, 7}, shortDateTime},
		{"2019/05-01 09:05:07", iso_date_time_colon, now, none, shortDateTime},
		{"2019-05-01 09:05-07", iso_date_time_colon, now, none, shortDateTime},
		{"2019-05-01", iso_date, now, none, shortDateTime},
		{"2019-13-01 09:05:07", 0, now, none, shortDateTime},
		// nothing chosen
		{"2019-05-01", 0, now, none, shortDateTime},
		{"01.05.2019", 0, now, none, shortDateTime},
		{"hello", 0, now, none, shortDateTime},
	};
	for (const parse_row& r : rows)
		check_parse(r);
}

TEST(datetime_text, WriteEveryCode)
{
	// longDate and its relatives take the month name from the locale; the classic one fixes it as
	// "May", whatever locale the process runs with.
	scoped_locale c(std::locale::classic());
	// Day, month, hour, minute and second all have one digit, so the forms that pad with zeros can
	// be told from those that do not.
	const datetime dt = at(1, 5, 2019, 9, 5, 7);
	struct row {
		int code;
		const char* expect;
	};
	// Codes without a form of their own, such as 7, 95 or -1, fall back to the fourteen digits of
	// yyyymmddhhmmss. The abbreviated date forms give the same text as the short ones.
	const std::vector<row> rows = {
		{shortDate, "01.05.2019"},
		{longDate, "1. May 2019"},
		{abbrevDate, "01.05.2019"},
		{shortDateTime, "01.05.2019 09:05"},
		{longDateTime, "1. May 2019 09:05"},
		{abbrevDateTime, "01.05.2019 09:05"},
		{shortTime, "09:05"},
		{shortDateLongTime, "01.05.2019 09:05:07"},
		{longDateLongTime, "1. May 2019 09:05:07"},
		{abbrevDateLongTime, "01.05.2019 09:05:07"},
		{longTime, "09:05:07"},
		{ddmmyyyy, "01.05.2019"},
		{ddmmyyyy_hhmm, "01.05.2019 09:05"},
		{ddmmyyyy_hhmmss, "01.05.2019 09:05:07"},
		{dmyy, "1.5.2019"},
		{hhmm, "09:05"},
		{hhmmss, "09:05:07"},
		{hmm, "9:05"},
		{hmmss, "9:05:07"},
		{yyyymmddhhmmss, "20190501090507"},
		{xmldatetime, "2019-05-01T09:05:07"},
		{iso_time_colon, "09:05:07"},
		{iso_time_hyphen, "09-05-07"},
		{iso_date, "2019-05-01"},
		{iso_date_time_colon, "2019-05-01 09:05:07"},
		{iso_date_time_hyphen, "2019-05-01 09-05-07"},
		{7, "20190501090507"},
		{95, "20190501090507"},
		{-1, "20190501090507"},
		{-128, "20190501090507"},
		{111, "20190501090507"},
		{127, "20190501090507"},
	};
	for (const row& r : rows) {
		EXPECT_EQ(std::string(dt.write(static_cast<DateForm>(r.code))), r.expect) << r.code;
		// A cstring can also be built directly from a datetime and a code; both ways must give the
		// same text.
		EXPECT_EQ(std::string(cstring(dt, static_cast<short>(r.code))), r.expect) << r.code;
	}
	// Two-digit days and months, and the ends of the range.
	EXPECT_EQ(std::string(at(21, 12, 2019, 23, 59, 58).write(longDateLongTime)), "21. December 2019 23:59:58");
	EXPECT_EQ(std::string(at(21, 12, 2019).write(dmyy)), "21.12.2019");
	EXPECT_EQ(std::string(datetime::zero(0).write(shortDate)), "01.01.1400");
	EXPECT_EQ(std::string(at(31, 12, 9999, 23, 59, 59).write(xmldatetime)), "9999-12-31T23:59:59");
	EXPECT_EQ(datetime_sep(true), '.');
	EXPECT_EQ(datetime_sep(false), ':');
}

TEST(datetime_text, MonthNamesFollowTheStreamsLocale)
{
	struct row {
		const char* locale;
		int month;
		const char* expect;
	};
	// The bytes C3 A4 are the UTF-8 form of the umlaut in the German name for March. The escape
	// ends by itself, since the letter r after it is no hexadecimal digit.
	const std::vector<row> rows = {
		{"C", 5, "1. May 2019 09:05"},
		{"en_US.UTF-8", 3, "1. March 2019 09:05"},
		{"de_DE.UTF-8", 5, "1. Mai 2019 09:05"},
		{"de_DE.UTF-8", 3, "1. M\xC3\xA4rz 2019 09:05"},
		{"de_DE.UTF-8", 12, "1. Dezember 2019 09:05"},
	};
	for (const row& r : rows) {
		std::locale loc;
		try {
			// The constructor throws runtime_error when the system does not have the named locale.
			// The skip then ends the whole test, including the rows after this one.
			loc = std::locale(r.locale);
		} catch (const std::runtime_error&) {
			GTEST_SKIP() << "locale " << r.locale << " is not generated";
		}
		// Created outside the try block so that the locale stays in force for both checks below
		// and is restored before the next row.
		scoped_locale scope(loc);
		EXPECT_EQ(std::string(at(1, r.month, 2019, 9, 5).write(longDateTime)), r.expect) << r.locale;
		// The numeric forms do not depend on the locale.
		EXPECT_EQ(std::string(at(1, r.month, 2019, 9, 5).write(shortDateTime)),
			std::string(r.month == 12 ? "01.12.2019 09:05" : (r.month == 3 ? "01.03.2019 09:05" : "01.05.2019 09:05")))
			<< r.locale;
	}
}

TEST(datetime_text, WrittenFormsReadBack)
{
	// Each readable display form, written and read back with the code given.
	struct row {
		// The two codes may differ: a text written with one code can be read with code 0, where
		// the reader has to recognise the form from the text alone.
		int writeCode;
		int readCode;
		bool keepsDate;
		// When false, the time read back has to be midnight. When keepsDate is false, the date is
		// not compared, as a time of day alone takes the current date.
		bool keepsTime;
	};
	// iso_date is read back with xmldatetime because the reader expects a time after the date for
	// the iso_date code and would otherwise return the current time. The codes 7, -1 and 120 have
	// no form of their own and are written as fourteen digits, which code 0 recognises.
	const std::vector<row> rows = {
		{yyyymmddhhmmss, yyyymmddhhmmss, true, true},
		{yyyymmddhhmmss, shortDate, true, true},
		{7, shortDate, true, true},
		{-1, 0, true, true},
		{120, 0, true, true},
		{xmldatetime, xmldatetime, true, true},
		{xmldatetime, shortDate, true, true},
		{iso_date_time_colon, iso_date_time_colon, true, true},
		{iso_date_time_colon, shortDate, true, true},
		{iso_date_time_hyphen, iso_date_time_hyphen, true, true},
		{iso_date_time_hyphen, shortDate, true, true},
		{iso_date, xmldatetime, true, false},
		{iso_time_colon, iso_time_colon, false, true},
		{iso_time_colon, shortDate, false, true},
		{iso_time_hyphen, iso_time_hyphen, false, true},
		{iso_time_hyphen, shortDate, false, true},
	};
	// Includes a leap day, both ends of the range and a time of 00:00:01, where a lost second or a
	// dropped zero would show.
	const std::vector<datetime> values = {at(1, 5, 2019, 9, 5, 7), at(29, 2, 2000, 23, 59, 59), at(1, 1, 1400),
		at(31, 12, 9999, 23, 59, 59), at(31, 10, 1970, 0, 0, 1)};
	for (const row& r : rows) {
		for (const datetime& v : values) {
			const cstring text = v.write(static_cast<DateForm>(r.writeCode));
			const datetime back(text, static_cast<DateForm>(r.readCode));
			const std::string where = std::string(text) + " codes " + std::to_string(r.writeCode) + "/" +
				std::to_string(r.readCode);
			if (r.keepsDate) {
				EXPECT_TRUE(back.year() == v.year() && back.month() == v.month() && back.day() == v.day())
					<< where << " gave " << show(parts(back));
			}
			if (r.keepsTime) {
				EXPECT_TRUE(back.hour() == v.hour() && back.minute() == v.minute() && back.second() == v.second())
					<< where << " gave " << show(parts(back));
			} else {
				EXPECT_TRUE(back.hour() == 0 && back.minute() == 0 && back.second() == 0)
					<< where << " gave " << show(parts(back));
			}
		}
	}
}

TEST(datetime_text, DayFirstFormsReadBack)
{
	// What write gives for the codes that start with the day reads back with
	// those codes: whole minutes, and seconds where the form has them.
	struct row {
		int code;
		const char* text;
		int d, m, y, h, mi, s;
	};
	// The text decides how much time is read, not the code alone: shortDateTime also accepts
	// seconds when they are present, and a date without a time gives midnight.
	const std::vector<row> rows = {
		{shortDateTime, "01.05.2019 09:05", 1, 5, 2019, 9, 5, 0},
		{shortDateTime, "31.12.9999 23:59", 31, 12, 9999, 23, 59, 0},
		{shortDateLongTime, "29.02.2000 23:59:59", 29, 2, 2000, 23, 59, 59},
		{shortDateTime, "29.02.2000 23:59:59", 29, 2, 2000, 23, 59, 59},
		{shortDateTime, "01.05.2019", 1, 5, 2019, 0, 0, 0},
		{ddmmyyyy, "01.05.2019", 1, 5, 2019, 0, 0, 0},
		{ddmmyyyy_hhmm, "01.05.2019 09:05", 1, 5, 2019, 9, 5, 0},
		{ddmmyyyy_hhmmss, "01.05.2019 09:05:07", 1, 5, 2019, 9, 5, 7},
		{shortDateTime, "01.05.2019 09", 1, 5, 2019, 0, 0, 0},  // an hour alone is no time
	};
	for (const row& r : rows) {
		const datetime v(cstring(r.text), static_cast<DateForm>(r.code));
		EXPECT_TRUE(v.day() == r.d && v.month() == r.m && v.year() == r.y && v.hour() == r.h && v.minute() == r.mi &&
			v.second() == r.s)
			<< r.text << " code " << r.code << " gave " << show(parts(v));
	}
	// The seconds are zero because shortDateTime does not write them; any other value could not
	// come back exactly.
	for (const datetime& v : {at(1, 5, 2019, 9, 5), at(29, 2, 2000, 23, 59), at(31, 10, 1970, 0, 1)}) {
		EXPECT_EQ(datetime(v.write(shortDateTime), shortDateTime).diff(v, datetime::Seconds), 0)
			<< v.write(shortDateTime);
		// ddmmyyyy drops the time, so the text reads back as midnight. The rest, 9 hours and 5
		// minutes for the first value, is less than a full day and counts as 0 days.
		EXPECT_EQ(datetime(v.write(ddmmyyyy), ddmmyyyy).diff(v, datetime::Days), 0) << v.write(ddmmyyyy);
		// Code 0 chooses no form: a day-first text of it is not read.
		EXPECT_NE(datetime(v.write(shortDate), shortDate).diff(v, datetime::Days), 0) << v.write(shortDate);
	}
	// One day apart, both ways.
	EXPECT_EQ(datetime(cstring("02.01.2024 10:00"), shortDateTime)
				  .diff(datetime(cstring("01.01.2024 10:00"), shortDateTime), datetime::Seconds),
		86400);
}

TEST(datetime_text, UnreadableTextsAreLogged)
{
	// mkdtemp writes the name it has chosen over the six X characters, so this has to be a
	// writable array and not a pointer to a literal.
	char dir[] = "/tmp/vomra_dtlog_XXXXXX";
	ASSERT_NE(mkdtemp(dir), nullptr);
	const std::string log = std::string(dir) + "/main.log";
	// Has to come before the texts are read, so that their messages go to this file, which belongs
	// to the test alone.
	ICoreServiceUtils::set_log_path(cstring(log));
	set_logstate(1);

	struct row {
		const char* text;
		int code;
		const char* line; // empty: nothing is logged
	};
	// The message depends on how the reading failed: a form chosen by its code is named, code 0
	// gives the general text, and a text with the right layout but no such date is called
	// impossible. "Ostern" without a year belongs to the last group.
	const std::vector<row> rows = {
		{"yesterday", xmldatetime, "# date/time 'yesterday' : failed to read xmldatetime, using *now*\n"},
		{"09:05-07", iso_time_colon, "# date/time '09:05-07' : failed to read ISO time, using *now*\n"},
		{"09:05-7", 0, "# date/time '09:05-7' failed to read, using *now*\n"},
		{"2019/05-01 09:05:07", iso_date_time_colon,
			"# date/time '2019/05-01 09:05:07' : failed to read ISO datetime, using *now*\n"},
		{"hello", 0, "# date/time 'hello' failed to read, using *now*\n"},
		{"2019-02-30T09:05:07", 0, "# date/time '2019-02-30T09:05:07' : impossible date, using *now*\n"},
		{"Ostern", 0, "# date/time 'Ostern' : impossible date, using *now*\n"},
		{"2019-05-01T09:05:07", 0, ""},
		{"20190501090507", 0, ""},
		{"01.05.2019 09:05", shortDateTime, ""},
		{"31.13.2019 09:05", shortDateTime, "# date/time '31.13.2019 09:05' : impossible date, using *now*\n"},
		{"01.xx.2019 09:05", shortDateTime, "# date/time '01.xx.2019 09:05' failed to read, using *now*\n"},
	};
	// The resulting dates do not matter here; the objects are built for the lines they leave in
	// the log.
	for (const row& r : rows)
		(void)datetime(cstring(r.text), static_cast<DateForm>(r.code));
	ICoreServiceUtils::set_log_path(cstring(""));

	std::string content;
	// If the log cannot be opened, content stays empty and the rows that expect a line fail, so a
	// missing file does not go unnoticed.
	if (FILE* f = fopen(log.c_str(), "rb")) {
		char buf[4096];
		size_t n;
		while ((n = fread(buf, 1, sizeof buf, f)) > 0)
			content.append(buf, n);
		fclose(f);
	}
	// The log is in memory by now, so the folder can go before the checks and does not stay behind
	// when one of them fails.
	std::filesystem::remove_all(dir);
	for (const row& r : rows) {
		// A row without a line must leave no trace at all, so its text is searched for in the
		// quotes that the messages put around it.
		if (*r.line)
			EXPECT_NE(content.find(r.line), std::string::npos) << r.line;
		else
			EXPECT_EQ(content.find(std::string("'") + r.text + "'"), std::string::npos) << r.text;
	}
}
