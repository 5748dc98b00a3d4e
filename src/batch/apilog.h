#pragma once
// The two diagnostic channels of the batch calls: the API log switch and the
// JavaScript trace.
//
// The API log switch tells a handler whether to collect and log the typed
// parameter lines of its call. It is decided once per process, by the first
// logEnabled or log: on when the run setting apilog (--logx) names a file, in
// which case a separator and a box are appended to that file and the alert
// "Writing Vomra API Log to <path>" is shown. The parameter lines themselves
// go to the main log (the handlers write them).
//
// The JavaScript trace writes each call as one statement
// "app.vomra.<method>(<arguments>);" into "<jsx_basepath>/synopsis.jsx" and
// copies every document a call opens into "<jsx_basepath>/documents". It
// writes only while runmode is kRecordingMode, which no operation of the
// program sets: the handlers call the trace on every call, and it stays
// silent. jsx_documentpath answers its expression in every mode.
//
// Failure: nothing here returns an error; a file that cannot be opened is
// skipped by the append.
//
// Threads: main thread only.

#include <map>

#include "base/typedlists.h"
#include "base/cstring.h"

namespace server {

enum ServerRunMode { kUndefinedMode = 0, kNormalMode = 1, kRecordingMode = 2, kPlaybackMode = 3 };

// Byte-wise less-than of two strings (the key order of the trace's map).
struct cmp_cstrings {
	bool operator()(const cstring& a, const cstring& b) const;
};
// Document path as the handler received it -> "documents/<copy name>".
using jsx_document_map = std::map<cstring, cstring, cmp_cstrings>;

// Process-wide state of both channels.
extern bool gLogInitialized;
extern bool gDoLog;
extern cstring gApiLog;
extern ServerRunMode runmode;
extern cstring jsx_basepath;
extern jsx_document_map jsx_documents;
extern bool jsx_arglist_started;

// The switch; decided on first use with an empty banner message.
bool logEnabled();
// Decides the switch if undecided (msg becomes the banner's first line) and
// answers it; later calls ignore msg.
bool logEnabled(const cstring& msg);
// Undecided: decides with msg as the banner and writes nothing else. On:
// appends msg and a line feed to the API log. Off: nothing.
void log(const cstring& msg);

// The trace (silent unless runmode is kRecordingMode).
void jsx_init();
void jsx_startmethod(const cstring& methodname);
void jsx_addplainparam(const cstring& value);
void jsx_addparam(const cstring& value);
void jsx_addparam(long value);
void jsx_addparam(bool value);
void jsx_addparam(double value);
void jsx_addparam(const long* values, unsigned long length);
void jsx_addparam(StringList* values);
void jsx_endmethod();
// Records an opened document once: a copy under a free numbered name.
void jsx_opendoc(const cstring& documentpath);
// Forgets a recorded document.
void jsx_closedoc(const cstring& documentpath);
// basepath + "<masked path>", with the recorded copy's path when recording.
cstring jsx_documentpath(const cstring& documentpath);
// Appends str unchanged to the trace file.
void jsx_log(const cstring& str);

}  // namespace server

// in escaped for a JavaScript string literal: backslash, double quote, line
// feed and carriage return.
cstring mask(const cstring& in);
// The file name (without folder) of the first "<folder>/<name>_%04d.<ext>"
// that does not exist, counting from 1.
cstring next_not_existing_file(const cstring& folder, const cstring& name, const cstring& ext);
