#pragma once
// The process-wide state of one run of vomra_pdf: the exit codes, the start
// time, the shutting-down flag, the SOAP dump folder and the counters that
// the end-of-run statistics read.
//
// main sets gUpTime and gDocumentsFolder first of all and gShuttingDown as the
// last act of the end-of-run block; the early ends leave it false. The
// counters are added to by the export and the data layers and read once at
// the end.
//
// Threads: the values are written on the main thread; the counters may be
// added to from any thread that does the matching work.

#include <ctime>

#include "base/cstring.h"

// The exit codes of vomra_pdf.
enum ResultCodes : int {
	kReturnSuccess = 0,
	kHyphenationsNotFound = 1,
	kFontNamesXMLNotFound = 2,
	kConnectionsXMLNotFound = 3,
	kCannotOpenDocument = 4,
	kExecScriptError = 5,
	kCannotCreatePDF = 6,
	kCannotSaveAsVEZI = 7,
	kConnectionMissing = 8,
	kConnectionsXMLNotValid = 9,
	kWrongConnectionType = 10,
	kProductsXMLNotFound = 11,
	kBuildProductsError = 12,
	kCannotConnectToDatapool = 13,
	kProductsXMLNotValid = 14,
	kCannotMergePDFs = 15,
	kColorspacesXMLNotFound = 16,
	kHelpMessagePrinted = 200
};

// The enumerator's name of an exit code as text; "kUnknownErr" for any other
// value.
const char* result_code_name(int code);

// A failure text as the final message shows it: "\r\n" to "\n", then "\r" to
// "\n", then "\n\n" to "\n" (each replaced throughout, in this order).
cstring normalize_message(const cstring& text);

extern time_t gUpTime;
extern bool gShuttingDown;
// The desktop folder followed by "/": where SOAP traffic dumps go.
extern cstring gDocumentsFolder;

// Pages written to PDF in this run.
extern long gRenderedPages;
// (The time in XML data statements, gXMLExecTime, is the XML statement engine's:
// xmldb/cxmltree.h; the time in database statements the ODBC code's:
// odbc_exec_time of db/odbc_database.h.)
// Time in SOAP commands and in SOAP downloads, in milliseconds.
extern long gSOAPExecTime;
extern long gSOAPDownloadTime;
