/*
 * Answers script queries about the host and lets scripts drive the profiler's timers. The host
 * rows fetch a text from csystem and pass it through host_text into the caller's buffer. The timer
 * rows read a name from argument 0 and share helpers that choose the profiler call by argument
 * count. They keep no state here: timers live in the profiler, mostly under kCscript.
 */
#include "script/runtime/hostinfo.h"

#include "base/csystem.h"
#include "base/profiler.h"
#include "script/interpreter/scriptvalues.h"
#include "script/runtime/strings.h"
#include "sdk/calert.h"

namespace script {

namespace {

// ---------------------------------------------------------------- system::

// Writes the text into the buffer of argument 0 and answers that argument;
// 0 without an argument, the argument unchanged when it names no buffer.
int64_t host_text(cinterpreter& ip, callargs& args, const cstring& text)
{
	// Writing an empty text first tests the argument: a negative result means there is nothing to
	// fill, and put_text is not reached. On success the buffer is already emptied before the real
	// text goes in.
	if (args.write_text(0, std::string()) < 0)
		return args.value(0);
	return put_text(ip, args, 0, text);
}

int64_t SI_login(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::getlogin()); }
int64_t SI_host(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::gethostname()); }
int64_t SI_currency(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::currency()); }
int64_t SI_am(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::am()); }
int64_t SI_pm(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::pm()); }
// A separator is a single character, so it is first made into a string of length 1, as host_text
// takes a text; the three rows below do the same.
int64_t SI_decimal_sep(cinterpreter& ip, callargs& a) { return host_text(ip, a, cstring(std::string(1, csystem::decimal_sep()))); }
int64_t SI_thousand_sep(cinterpreter& ip, callargs& a) { return host_text(ip, a, cstring(std::string(1, csystem::thousand_sep()))); }
int64_t SI_date_sep(cinterpreter& ip, callargs& a) { return host_text(ip, a, cstring(std::string(1, csystem::date_sep()))); }
int64_t SI_time_sep(cinterpreter& ip, callargs& a) { return host_text(ip, a, cstring(std::string(1, csystem::time_sep()))); }
int64_t SI_email(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::get_email()); }
int64_t SI_account(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::get_mailaccount()); }
int64_t SI_organization(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::get_organization()); }
int64_t SI_realname(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::get_realname()); }
int64_t SI_signature(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::get_signature()); }
int64_t SI_homepage(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::get_homepage()); }
int64_t SI_broadcast(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::get_broadcast_string()); }
int64_t SI_gateway(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::get_gateway_string()); }
int64_t SI_domain(cinterpreter& ip, callargs& a) { return host_text(ip, a, csystem::get_domain()); }

// ---------------------------------------------------------------- timer::

std::string timer_name(callargs& args)
{
	std::string s;
	args.text(0, s);
	return s;
}

// timer::start and timer::stop: a named timer with one argument; the frame
// timers (frameCount arguments) are not available and only warn; 1 for any
// other count.
int64_t timer_call(callargs& args, void (*op)(const char*, profiler::domain), int frameCount, const char* warning)
{
	// For timer::start, one argument starts the timer, three warn and answer 0, and two answer 1.
	// For timer::stop, two warn and three answer 1.
	if (args.count() == 1) {
		// The temporary string lives until op returns, so the name pointer is valid only during
		// that call.
		op(timer_name(args).c_str(), profiler::kCscript);
		return 0;
	}
	if (args.count() == frameCount) {
		CAlert::WarningAlert(warning);
		return 0;
	}
	return 1;
}

int64_t SI_timer_start(cinterpreter&, callargs& args)
{
	return timer_call(args, profiler::start, 3, "timer::start : frame timers n/a for vomra_pdf.");
}

int64_t SI_timer_stop(cinterpreter&, callargs& args)
{
	return timer_call(args, profiler::stop, 2, "timer::stop : frame timers n/a for vomra_pdf.");
}

// timer::reset and timer::dump: every script timer without an argument,
// else the named one.
int64_t timer_all_or_one(callargs& args, void (*all)(profiler::domain), void (*one)(const char*, profiler::domain))
{
	if (args.count() == 0)
		all(profiler::kCscript);
	else
		one(timer_name(args).c_str(), profiler::kCscript);
	return 0;
}

int64_t SI_timer_reset(cinterpreter&, callargs& args)
{
	// The same name is passed twice, but the parameter types pick two overloads: one taking a
	// domain, the other a name and a domain.
	return timer_all_or_one(args, profiler::reset, profiler::reset);
}

int64_t SI_timer_dump(cinterpreter&, callargs& args)
{
	return timer_all_or_one(args, profiler::dump, profiler::dump);
}

int64_t SI_timer_dumpall(cinterpreter&, callargs&)
{
	profiler::dump(profiler::kCscript);
	// The plug-in domain is reported only by this row; timer::dump stays within the script domain.
	profiler::dump(profiler::kPlugIn);
	return 0;
}

// The profiler's value for a selector; -10 while the profiler does not
// record (no timer exists then for the script).
double timer_value(callargs& args, int what)
{
	if (!profiler::working())
		return -10.0;
	return profiler::get(timer_name(args).c_str(), profiler::kCscript, what);
}

int64_t SI_timer_get_seconds(cinterpreter&, callargs& args)
{
	// The selector goes to the profiler unchanged, unlike in the counter row. The value is
	// narrowed to single precision, and the -10 of an idle profiler arrives as a float too.
	return callargs::real_result(static_cast<float>(timer_value(args, static_cast<int>(args.integer(1)))));
}

int64_t SI_timer_get_counter(cinterpreter&, callargs& args)
{
	const int64_t sel = args.integer(1);
	// Checked before the offset is added, so a selector such as 4 or -1 cannot reach a profiler
	// value outside 12 to 15.
	if (sel < 0 || sel > 3)
		return -10;
	// Selectors 0 to 3 become 12 to 15, so 2 asks for 14. The cast drops any fraction, and -10.0
	// becomes the same -10 as a bad selector.
	return static_cast<int64_t>(timer_value(args, static_cast<int>(sel) + 12));
}

int64_t SI_timer_get_start(cinterpreter&, callargs&)
{
	CAlert::WarningAlert("timer::get_start : frame timers n/a for vomra_pdf.");
	return 0;
}

}  // namespace

#include "builtin_table_hostinfo.inc"

}  // namespace script
