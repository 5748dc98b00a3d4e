#pragma once
// The document jobs of vomra_pdf: open (or create) the input document, run
// the command-line script on it, export it to PDF and save it on request; the
// Awesome font test; and the failure report that every step of a run shares.
//
// A step that fails calls report_failure: it stores the description and the
// error-number line in the run state and sets the exit code; the caller then
// skips the rest of the job, and the end of the run prints both texts.
//
// Ownership: open_or_create_doc hands a new document to its caller, who
// deletes it. The jobs delete the documents they open before they return.
//
// Failure: nothing throws; every failure is a value in the run state.
// Threads: main thread only (the jobs read gArgs and the front document).

#include <ctime>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"

class cdocument;
class cfile;

// The state one run keeps from its start to its final message.
struct run_state {
	// The exit code (ResultCodes); 0 until a step reports a failure.
	int returnValue = 0;
	// The failure's description, shown under "Error description".
	cstring retMess1;
	// The error-number line, shown under "Internal error code".
	cstring retMess2;
	// The error number of the last operation; 0 for success.
	ErrorCode result = 0;
	// The PDF written by the last successful export; empty when none was.
	cstring createdPDF;
	bool documentWasCheckedOut = false;
	bool useTransparentSession = false;
	// Processor time and wall tick count (milliseconds) at the start.
	clock_t start = 0;
	SInt32 begin = 0;
};

// Stores a failure: text (when not empty) as the description, the line
// "Error code %d, see logfile (option -v) for more informations." for a
// non-zero number, and code as the exit code. Writes nothing at once.
void report_failure(run_state& rs, int code, const cstring& text, ErrorCode number);
// The same with rs.result as the number.
void report_failure(run_state& rs, int code, const cstring& text);

// Shows, for every data-pool file that could not be parsed since the last
// call, "XML file '%s' could not be read, %lld statement(s) failed on it."
// (each such file is parsed once and its failure shown once, at the first
// statement); answers the number of those files.
long report_unreadable_pool_files();

// The input document of a job, with the default geometry (595.276 by 841.89
// points, margins 36, no bleed, 2 pages a spread, right page first) where the
// file holds none.
// - path not empty: the document read from path. Null, after the warning
//   "Input file not found : '%s'.", when path names no file or a folder; null
//   as well when the file exists but the reader could not read it (the
//   reader has said why; its error number goes to *readError).
// - path empty, org given: a new document whose path is the folder of org
//   + "/" + org's name without its extension + ".vezi" (nothing is written).
// - path empty, org null: null without a message.
// A document without pages gets one page. The caller owns the result.
cdocument* open_or_create_doc(const cstring& path, cfile* org, ErrorCode* readError = nullptr);

// The command-line script of gArgs (-e, -j) on doc (may be null); the
// processor time it takes is added to T. 0 when the settings ask for no
// script (or for a data-pool action without a data pool); 404, after the
// warning "Action ... not found or empty", for a script file that is missing
// or empty; for a script file and the placing script the result of
// run_script_job (the script's error code when it failed); kNotPossibleHere,
// after an error message saying so, for batch call files and data-pool
// actions, which this build cannot run yet.
ErrorCode exec_script(cdocument* doc, clock_t& T);

// One document job on the open document doc (not owned): script, export to
// gArgs->outpath, save on request. Stops at the first failure, which it
// reports in rs. 0 or the failing step's exit code.
int run_document_job(run_state& rs, cdocument* doc);
// Opens (or creates) the document of -i and runs the document job on it as
// the front document; a document that cannot be opened is reported with
// kCannotOpenDocument.
void run_inpath_job(run_state& rs);

// The jobs of a run without a login: the input document (open, script,
// export, save), else the Awesome font test, else, without a merge schedule,
// the end of a run with nothing to do (exit code 8, message and the full
// help of program). Failures are reported in rs.
void run_jobs_without_login(run_state& rs, const char* program);

// The Awesome font test of gArgs->awesometest: the built-in test document
// exported to gArgs->outpath, or to "$DESKTOP/<name>.pdf" when that is empty
// (the first "%s" of the output path stands for the name).
void run_awesome_test(run_state& rs);

// The output path of the Awesome font test: pattern (or "$DESKTOP/%s.pdf"
// when it is empty) with its first "%s" replaced by name; every other
// character is taken as it stands.
cstring awesome_output_path(const cstring& pattern, const cstring& name);
