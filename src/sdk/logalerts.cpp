/*
 * Turns SDK values into text and sends it to the log or to an error alert. The typed log forms and
 * the value alerts first build a string through small formatting helpers, then hand it to wlog or
 * CAlert::ErrorAlert, while wdebug writes straight to its own file under the log lock. Alerts for
 * failed XML statements also depend on one shared switch, which the handler reads at each call.
 */
#include "sdk/logalerts.h"

#include <cstdarg>
#include <cstdio>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/texthelpers.h"
#include "sdk/calert.h"
#include "xmldb/cxmltree.h"

namespace {

// Each conversion in format must take a double, and at most six are supplied; snprintf ignores the
// surplus ones. Text beyond 511 characters is cut off.
cstring formatted(const char* format, double a, double b = 0, double c = 0, double d = 0, double e = 0,
	double f = 0)
{
	char buf[512];
	snprintf(buf, sizeof buf, format, a, b, c, d, e, f);
	return cstring(buf);
}

cstring rect_text(const PMRect_& r)
{
	return formatted("(L:%.8g, T:%.8g, R:%.8g, B:%.8g = W:%.8g H:%.8g)", ToDouble(r.Left()), ToDouble(r.Top()),
		ToDouble(r.Right()), ToDouble(r.Bottom()), ToDouble(r.Width()), ToDouble(r.Height()));
}

cstring point_text(const PMPoint& p) { return formatted("(%.4g, %.4g)", ToDouble(p.X()), ToDouble(p.Y())); }

// Four significant digits, not four decimals: 1234.56 gives "1235".
cstring real_text(const PMReal& v) { return formatted("%.4g", ToDouble(v)); }

// One typed line: m1 and a blank, the value, m2; each part a write of its own.
void typed_line(const cstring& m1, const cstring& value, const cstring& m2)
{
	if (!m1.empty()) {
		wlog(m1);
		wlog(cstring(" "));
	}
	wlog(value);
	if (!m2.empty())
		wlog(m2);
}

std::string number(long v) { return std::to_string(v); }

}  // namespace

const char* const kDebugLogPath = "/Users/iddebug.log";

void wdebug(const char* format, ...)
{
	// The lock is held across formatting and writing; no branch returns early, so the release at
	// the end is reached from each of them.
	acquireWLogLock();
	if (!format) {
		clogfile::pwrite(cstring(kDebugLogPath), cstring("NULL"));
	} else if (*format) {
		va_list args;
		va_start(args, format);
		const std::string text = vformat(format, args);
		va_end(args);
		// A format that is not empty can still give empty text, as "%s" with an empty string does.
		if (!text.empty())
			clogfile::pwriteb(cstring(kDebugLogPath), text.c_str());
	}
	releaseWLogLock();
}

void wlog(const idtype& id)
{
	std::string t = "[" + number(id.l1) + ", " + number(id.l2) + ", " + number(id.l3) + ", '";
	for (const char c : std::string(id.s1)) {
		t += c;
		// The second quote keeps the end of the quoted part recognizable: an s1 of a'b is written
		// as 'a''b'.
		if (c == '\'')
			t += '\'';
	}
	wlog(cstring(t + "']"));
}

void wlog(const PMRect_& r) { wlog(rect_text(r)); }
void wlog(const PMPoint& p) { wlog(point_text(p)); }
void wlog(const PMReal& v) { wlog(real_text(v)); }

void wlogf(const cstring& m1, const PMRect_& r, const cstring& m2) { typed_line(m1, rect_text(r), m2); }
void wlogf(const cstring& m1, const PMPoint& p, const cstring& m2) { typed_line(m1, point_text(p), m2); }
void wlogf(const cstring& m1, const PMReal& v, const cstring& m2) { typed_line(m1, real_text(v), m2); }

cstring alert_text(int k, const cstring& label) { return label + " : " + cstring(number(k)); }

cstring alert_text(int i, int i2, int i3, int i4, const cstring& label)
{
	return label + " : " + cstring(number(i) + ", " + number(i2) + ", " + number(i3) + ", " + number(i4));
}

cstring alert_text(const PMRect_& r, const cstring& label)
{
	return label + formatted(" LeftTop = [%lfx%lf], Size = [%lfx%lf]", ToDouble(r.Left()), ToDouble(r.Top()),
		ToDouble(r.Width()), ToDouble(r.Height()));
}

cstring alert_text(const PMPoint& p, const cstring& label)
{
	return label + formatted(" = [%lfx%lf]", ToDouble(p.X()), ToDouble(p.Y()));
}

cstring alert_text(const PMReal& v, const cstring& label) { return label + formatted(" = %lf", ToDouble(v)); }

cstring alert_text(const idtype& id, const cstring& label)
{
	return label + cstring(" = <" + number(id.l1) + ", " + number(id.l2) + ", " + number(id.l3) + ">");
}

void show_value_alert(const cstring& text) { CAlert::ErrorAlert(text); }
void alert(int i, int i2, int i3, int i4, const cstring& label) { show_value_alert(alert_text(i, i2, i3, i4, label)); }

cstring show_error_text(const PMString& mess, ErrorCode res)
{
	// The translation works on a copy because mess is const. The error number is appended
	// afterwards, so it is not part of what gets translated.
	cstring m(mess);
	m.Translate();
	if (res != 0)
		m += cstring(" (ErrorCode " + std::to_string(static_cast<long long>(res)) + ").");
	return m;
}

void show_error(const PMString& mess, ErrorCode res) { CAlert::ErrorAlert(show_error_text(mess, res)); }

bool cxmltree_errors::stShowMessage = true;

cstring cxmltree_errors::text(cxmltree* tree)
{
	if (!tree)
		return cstring();
	return cfile(tree->xml_path).name() + "\n\nError : " + tree->get_error() + "\n\nCommand : " + tree->get_command();
}

SInt32 cxmltree_errors::handler(cxmltree* tree)
{
	// The null test is needed here too: text answers an empty string for a null tree, which would
	// otherwise be shown as an empty alert.
	if (tree && stShowMessage)
		CAlert::ErrorAlert(text(tree));
	return 1;
}

void cxmlerrors_off() { cxmltree_errors::stShowMessage = false; }
void cxmlerrors_on() { cxmltree_errors::stShowMessage = true; }
