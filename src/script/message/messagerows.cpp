// Messages of scripts: alerts, error texts, log lines to the main log or a
// file, translations from the message catalogue, and the dialog functions
// (no dialogs here: they say so and return at once, changing no argument).

#include <cstdio>
#include <ctime>

#include "base/clogfile.h"
#include "base/corestate.h"
#include "script/frame/framerows.h"
#include "script/interpreter/scripthooks.h"
#include "script/interpreter/strformat.h"
#include "script/message/rowtables.h"
#include "script/runtime/messagehooks.h"
#include "script/runtime/scriptruns.h"
#include "sdk/calert.h"
#include "sdk/logalerts.h"

using namespace script;

namespace message {

// The translation of text as a format over the script values of args from
// first on.
cstring translate(const callargs& args, int first, const std::string& text)
{
	std::string out;
	StrFormatStr(args, first, out, catalogue(text, false));
	return out;
}

namespace scriptable {

namespace {

bool zero_first(const callargs& a) { return a.count() > 0 && a.type(0) == int_ && a.value(0) == 0; }

// The text of showmessage and showerror: the translated format filled with
// the further arguments, or with 0 first the translated second argument.
cstring message_text(const callargs& a)
{
	if (zero_first(a))
		return catalogue(a.str(1), false);
	return translate(a, 1, a.str(0));
}

int64_t SI_beep(cinterpreter&, callargs&)
{
	std::fputc(7, stdout);
	std::fflush(stdout);
	return 0;
}

// In a silent run a message goes to the run's error handler (error number
// 0, the line -2 for messages and help, -1 for errors) instead of the
// terminal. True when it went there.
bool deliver_silently(cinterpreter& ip, const cstring& text, int line)
{
	if (!ip.silent_mode)
		return false;
	if (ip.error_handler)
		ip.error_handler(ip.fName, ip.fID, 0, text, line);
	return true;
}

int64_t SI_showmessage(cinterpreter& ip, callargs& a)
{
	const cstring text = message_text(a);
	if (!deliver_silently(ip, text, -2))
		CAlert::InformationAlert(text);
	return 0;
}

int64_t SI_showerror(cinterpreter& ip, callargs& a)
{
	const cstring text = message_text(a);
	if (!deliver_silently(ip, text, -1))
		show_error(PMString(text));
	return 0;
}

int64_t SI_showhelp(cinterpreter& ip, callargs& a)
{
	if (!deliver_silently(ip, "showhelp", -2))
		message::showhelp(a.str(0), a.str(1));
	return 0;
}

template <const char* Text>
int64_t SI_no_dialog(cinterpreter&, callargs&)
{
	CAlert::ErrorAlert(Text);
	return 0;
}

constexpr char kAlert[] = "No modal dialogs for vomra_pdf, alert doesn't work.";
constexpr char kAskstring[] = "askstring not implemented for vomra_pdf";
constexpr char kAskstring2[] = "askstring2 not implemented for vomra_pdf";
constexpr char kAskpopup2[] = "askpopup2 not implemented for vomra_pdf";
constexpr char kAoinfo[] = "aoinfo not implemented for vomra_pdf";
constexpr char kEditscript[] = "editscript not implemented for vomra_pdf";
constexpr char kExportgroup[] = "ask_exportgroup not implemented for vomra_pdf";

int64_t SI_serror(cinterpreter& ip, callargs& a)
{
	std::string text;
	if (a.count() == 1)
		text = serror(a.integer(0));
	else if (a.count() == 2) {
		text = a.integer(0) ? serror(a.integer(0)) : cinterpreter::stErrDescr;
		a.put_int(1, cinterpreter::stErr);
	}
	return ip.own_result(a, text);
}

// wlog and wtlog: the text (not translated) appended to the file, or to the
// main log while it is on; wtlog puts a time stamp and " : " first.
// Row fields: 2 arguments, -1 for fewer.
int64_t log_line(const callargs& a, bool stamped)
{
	const cstring path = a.str(0);
	std::string text;
	StrFormatStr(a, 2, text, a.str(1));
	std::vector<cstring> pieces;
	if (stamped) {
		const std::time_t now = std::time(nullptr);
		std::tm t{};
		localtime_r(&now, &t);
		char stamp[64];
		std::snprintf(stamp, sizeof stamp, "%02d%c%02d%c%04d %02d%c%02d%c%02d", t.tm_mday, '.', t.tm_mon + 1, '.',
			t.tm_year + 1900, t.tm_hour, ':', t.tm_min, ':', t.tm_sec);
		pieces.emplace_back(stamp);
		pieces.emplace_back(" : ");
	}
	pieces.emplace_back(text);
	for (const cstring& p : pieces) {
		if (path.empty())
			::wlog(p);
		else
			clogfile::pwrite(path, p);
	}
	return 0;
}

int64_t SI_wlog(cinterpreter&, callargs& a) { return log_line(a, false); }
int64_t SI_wtlog(cinterpreter&, callargs& a) { return log_line(a, true); }

int64_t SI_translate(cinterpreter& ip, callargs& a)
{
	cstring text;
	if (zero_first(a))
		text = catalogue(a.str(1), a.integer(2, 0) != 0);
	else if (a.count() > 0)
		text = translate(a, 1, a.str(0));
	return ip.own_result(a, text);
}

}  // namespace

}  // namespace scriptable

}  // namespace message

#include "builtin_table_messagerows.inc"
