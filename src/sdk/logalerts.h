#pragma once
// The typed lines of the main log, the debugging alerts that show a value,
// the error alert with an error number, and the switch of the alerts for
// failed XML statements.
//
// The typed wlog forms write only while logging is on (the log state of
// base/corestate.h, resolved by wlog) and add no line feed. The alerts go
// through CAlert::ErrorAlert.
//
// Threads: the log forms may be called from any thread (they write through
// wlog); the alerts and the XML switch belong to the main thread.
//
// Failure: none; a line that cannot be written is dropped.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "sdk/pmrect.h"
#include "sdk/pmreal.h"
#include "sdk/pmstring.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class cxmltree;

// A printf-style line into the fixed debugging file "/Users/iddebug.log",
// whatever the log state; a null format writes "NULL", an empty one
// nothing. Nothing in the program calls it.
void wdebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
extern const char* const kDebugLogPath;

// A log request about a document: the document, the message, where a result
// goes (not owned) and whether a time is to be added. It only holds them.
class document_log {
public:
	UIDRef fDocRef;
	cstring fMessage;
	ErrorCode* fResult = nullptr;
	bool fAddTime = false;
	document_log(const UIDRef& docRef, const cstring& mess, bool addTime, ErrorCode* result)
		: fDocRef(docRef), fMessage(mess), fResult(result), fAddTime(addTime)
	{
	}
};

// "[l1, l2, l3, 's1']" (quotes in s1 doubled).
void wlog(const idtype& id);
// "(L:%.8g, T:%.8g, R:%.8g, B:%.8g = W:%.8g H:%.8g)".
void wlog(const PMRect_& r);
// "(%.4g, %.4g)".
void wlog(const PMPoint& p);
// "%.4g".
void wlog(const PMReal& v);
// m1 and a blank (when m1 is not empty), the value, m2 (when not empty).
void wlogf(const cstring& m1, const PMRect_& r, const cstring& m2);
void wlogf(const cstring& m1, const PMPoint& p, const cstring& m2);
void wlogf(const cstring& m1, const PMReal& v, const cstring& m2);

// The texts of the error alerts that show a value after label:
// "label : k", "label : i, i2, i3, i4", "label LeftTop = [LxT], Size =
// [WxH]", "label = [XxY]", "label = v" (measures with six decimals),
// "label = <l1, l2, l3>".
cstring alert_text(int k, const cstring& label);
cstring alert_text(int i, int i2, int i3, int i4, const cstring& label);
cstring alert_text(const PMRect_& r, const cstring& label);
cstring alert_text(const PMPoint& p, const cstring& label);
cstring alert_text(const PMReal& v, const cstring& label);
cstring alert_text(const idtype& id, const cstring& label);
// Shows text as an error alert.
void show_value_alert(const cstring& text);
// Shows alert_text(value, label) as an error alert.
template <class T>
void alert(const T& value, const cstring& label)
{
	show_value_alert(alert_text(value, label));
}
void alert(int i, int i2, int i3, int i4, const cstring& label);

// An error alert of mess, followed by " (ErrorCode N)." when res is not 0.
void show_error(const PMString& mess, ErrorCode res = 0);
cstring show_error_text(const PMString& mess, ErrorCode res);

// Failed XML statements are shown as error alerts while this switch is on
// (at start). off and on bracket statements whose failure is expected; they
// do not nest: on always switches the alerts on.
class cxmltree_errors {
public:
	static bool stShowMessage;
	// The alert of a failed statement of tree while the switch is on: the
	// name of the statement's XML file, "\n\nError : ", its error text,
	// "\n\nCommand : ", its statement. Nothing for a null tree. Answers 1.
	static SInt32 handler(cxmltree* tree);
	// The text of that alert.
	static cstring text(cxmltree* tree);
};
void cxmlerrors_off();
void cxmlerrors_on();
