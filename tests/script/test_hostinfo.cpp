// The host built-ins: the system:: texts and the timer:: built-ins over the
// profiler's script domain.

#include <cstdlib>
#include <filesystem>

#include "base/corestate.h"
#include "script_run.h"

using namespace script_test;

// The rows call a built-in with a buffer and print either what it returns or the buffer
// afterwards, so both ways of getting the text are covered. After decimal_sep the buffer holds one
// character, hence ".1|": the separator, then its strlen. With no argument the call gives 0, and
// with 5 it gives 5 back. The four-byte buffer receives "Mis" and a terminator.
TEST(HostInfo, SystemTexts)
{
	// Host and login differ between machines, so their row prints a fixed "ok" instead of the
	// texts.
	const row rows[] = {
		{R"~(char b[32]; printf ("%s|", system::AM (b)); system::PM (b); printf ("%s|", b); system::decimal_sep (b); printf ("%s%d|", b, strlen (b));)~",
			"am|pm|.1|"},
		{R"~(char b[32]; system::thousand_sep (b); printf ("%s", b); system::date_sep (b); printf ("%s", b); system::time_sep (b); printf ("%s", b); system::currency (b); printf ("%s|", b);)~",
			"..:e|"},
		{R"~(char b[64]; printf ("%s|", system::email (b)); printf ("%s|", system::account (b)); printf ("%s|", system::organization (b)); printf ("%s|", system::realname (b)); printf ("%s|", system::signature (b)); printf ("%s|", system::homepage (b));)~",
			"Missing email|Missing mailacount|Missing organization|Missing realname|Missing signature|Missing homepage|"},
		{R"~(char b[64]; printf ("%s|", system::broadcast (b)); printf ("%s|", system::gateway (b)); printf ("%s|", system::domain (b));)~",
			"csystem::get_broadcast_string not implemented|csystem::get_gateway_string not implemented|"
			"csystem::get_domain not implemented|"},
		// No argument, no buffer, a buffer too small.
		{R"~(char s[4]; printf ("%d %d %s", system::AM (), system::AM (5), system::email (s));)~", "0 5 Mis"},
		{R"~(char b[256]; system::host (b); system::login (b); printf ("ok");)~", "ok"},
	};
	expect_rows(rows);
}

// The rows build on each other's timers and must run in this order. Three start/stop rounds leave
// t1 at 3, and the third row still reads 3 after t2 alone was reset. The reset without a name then
// drops t1 as well, so its counter becomes -10, the answer for an unknown name.
TEST(HostInfo, TimersWhileLogging)
{
	// The process id in the name keeps test processes running at the same time from writing to one
	// log.
	const std::string path = std::filesystem::temp_directory_path() / ("vomra-timer-" + std::to_string(getpid()) + ".log");
	corestate::set_log_path(cstring(path));
	set_logstate(1);
	const row rows[] = {
		{R"~(int i; for (i = 0; i < 3; i++) { timer::start ("t1"); timer::stop ("t1"); } printf ("%d %d %d %f", timer::get_counter ("t1", 1), timer::start ("a", "b"), timer::get_counter ("none", 1), timer::get_seconds ("t1", 13));)~",
			"3 1 -10 3.0000"},
		{R"~(timer::start ("t2"); timer::start ("t2"); printf ("%d %d %d %d %f ", timer::get_counter ("t2", 2), timer::get_counter ("t2", 3), timer::get_counter ("t2", 0), timer::get_counter ("t2", 4), timer::get_seconds ("never", 1));)~"
		 R"~(printf ("%d %d %d %f %d", timer::stop (), timer::stop ("a", "b", "c"), timer::get_counter ("t2"), timer::get_seconds ("t2"), timer::start ("f", 1, 2));)~",
			"2 2 0 -10 -10.0000 1 1 -1 -1.0000 0"},
		{R"~(timer::reset ("t2"); printf ("%d %d ", timer::get_counter ("t2", 1), timer::get_counter ("t1", 1)); timer::reset (); printf ("%d %d", timer::get_counter ("t1", 1), timer::get_start (1));)~",
			"-10 3 -10 0"},
		{R"~(timer::start ("t3"); timer::stop ("t3"); timer::dump ("t3"); timer::dumpall (); printf ("%d", timer::dump ());)~", "0"},
	};
	expect_rows(rows);
	// Path and log state outlive this test, so both are put back here; the next test expects
	// timers that record nothing.
	corestate::set_log_path(cstring());
	set_logstate(-1);
	const std::string t = slurp_file(path);
	// t3 was started and stopped once, after the reset of all timers, so its dump must show one
	// call.
	EXPECT_NE(t.find("t3:\nCalls:  \t1\n"), std::string::npos) << t;
	EXPECT_NE(t.find("\n* PROFILING:\n"), std::string::npos);
	std::filesystem::remove(path);
}

// The same start and stop as above, but without set_logstate(1): both queries answer -10, as they
// do for a name that was never started.
TEST(HostInfo, TimersWithoutTheLog)
{
	const row rows[] = {
		{R"~(timer::start ("off"); timer::stop ("off"); printf ("%d %f", timer::get_counter ("off", 1), timer::get_seconds ("off", 13));)~",
			"-10 -10.0000"},
	};
	expect_rows(rows);
}
