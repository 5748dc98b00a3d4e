#pragma once
// CAlert: the one channel through which the program shows messages.
//
// Every alert is one line on standard output, coloured with an ANSI escape
// unless the run settings switch colours off (no_bash_colors), and optionally
// copied into the main log (wlog). Nothing waits for an answer. Tagged-text
// character escapes in a message are shown as UTF-8.
//
// Switches (process-wide, start true): gAlertState shows alerts at all,
// gAlertLogState copies them into the log. Callers switch them off around
// work whose messages are not wanted and restore the old value afterwards.
//
// Failure: none; empty messages and switched-off alerts show nothing.
// Threads: main thread; the console output is not locked (the log writer
// locks itself).

#include "base/cstring.h"
#include "sdk/pmstring.h"

class CAlert {
public:
	enum AlertType : int32 { kInformationAlert = 0, kWarningAlert = 1, kErrorAlert = 2, kLightblueAlert = 3 };

	static bool16 gAlertState;
	static bool16 gAlertLogState;

	static void InformationAlert(const cstring& message);
	static void WarningAlert(const cstring& message);
	static void ErrorAlert(const cstring& message);
	static void InformationAlert(const PMString& message);
	static void WarningAlert(const PMString& message);
	static void ErrorAlert(const PMString& message);
	// Also for const char* callers (the cstring overloads would be ambiguous).
	static void InformationAlert(const char* message) { InformationAlert(cstring(message)); }
	static void WarningAlert(const char* message) { WarningAlert(cstring(message)); }
	static void ErrorAlert(const char* message) { ErrorAlert(cstring(message)); }

	// Shows one message: "\033[0;%dm%s\033[0m\n" with colour 92 (information
	// and unknown types), 94 (warning), 91 (error) or 36 (light blue); plain
	// text and a line end with no_bash_colors. With logging on, the log gets
	// "\n%s\t%s\n" with the type word INFO, WARNING or ERROR, or "%s\n" for
	// light blue.
	static void DoAlert(const PMString& message, const AlertType& type);

	// Shows title + " : " + message as a warning the first time an id is
	// used (subject to gAlertState like every warning) and records
	// (dontShowID, returnValueIfHidden); later calls with that id show nothing
	// and return the recorded value. The record is made even while alerts are
	// off. The cancel flag, icon and button texts have no effect.
	static int16 WarningAlertWithDontShowAgain(const PMString& message, int32 dontShowID, bool8 bShowCancelButton,
		int32 iconID, const PMString& title, const PMString& strOK, const PMString& strCancel,
		int16 returnValueIfHidden);

	static bool16 GetShowAlerts() { return gAlertState; }
	static void SetShowAlerts(bool16 state) { gAlertState = state; }
	static bool16 GetLogAlerts() { return gAlertLogState; }
	static void SetLogAlerts(bool16 state) { gAlertLogState = state; }
};

void InformationAlert(const cstring& message);

// The console colours of set_color.
enum EchoColor : int {
	col_reset = 0,
	col_red_gray = 1,
	col_yellow_black = 2,
	col_green_white = 3,
	col_red = 4,
	col_gray = 5,
	col_blue = 6,
	col_green = 7,
	col_blue_bold = 8,
	col_green_bold = 9,
	col_light_blue = 10,
	col_bold = 11,
	col_italic = 12,
	col_info = 13,
	col_warning = 14,
	col_error = 15
};

// The run settings hand down where their colour switch (no_bash_colors) lives
// when they are made, and null when they go; the alerts read it there. Null
// (the start): no run settings.
void set_color_switch(const SInt32* noBashColors);
// True when run settings exist and do not switch colours off.
bool HasBashColors();
// Writes the escape sequence of the colour (the reset sequence for values
// outside the enumeration) to standard output, no line end; nothing when the
// settings switch colours off.
void set_color(EchoColor color);
// Progress text in gray; nothing at all when the settings switch colours off.
void PrintGray(const cstring& text);
// Text in blue; the bare text when the settings switch colours off.
void PrintBlueBold(const cstring& text);
