#pragma once
// pdf_run: one PDF export of a document in its steps (cdocument_pdfrun.cpp):
// open the kit document, write spreads (the first pass: their pages, then the
// end of their own unchained text frames), close (the second pass over all
// spreads, the end of the document). cdocument::export_to_doc writes all
// spreads in one step; page_stream (pagestream.h) writes them while a build
// still adds pages.
//
// Ownership: the run owns its kit object; a run destroyed before a
// successful close drops the unfinished document with its temporary file, so
// nothing is written at the output path.
// Failure: kit errors are caught, reported (as export_to_doc always did) and
// returned; the run is unusable afterwards (every step returns the error).
// Threads: main thread only.

#include <ctime>
#include <memory>
#include <vector>

#include "base/cstring.h"
#include "base/idtype.h"
#include "sdk/sdktypes.h"

class cdocument;
class cspread;
class kept_writes;
class LongintList;
typedef struct PDF_s PDF;

class pdf_run {
public:
	// pdflog: the kit's log file ("" for none).
	pdf_run(cdocument& doc, const cstring& pdflog);
	~pdf_run();
	pdf_run(const pdf_run&) = delete;
	pdf_run& operator=(const pdf_run&) = delete;

	// Opens the kit document at fullPath (fileName: its name in messages):
	// the log file, the info entries, the page options, the colour profiles;
	// gPage starts at 1 and gPages is pageCount (0: not known, the page log
	// lines give no count). 0, or -1 after the message.
	ErrorCode open(const cstring& fullPath, const cstring& fileName, long pageCount);
	// The first pass over spreads in their order: each page (pages: the
	// 1-based page numbers to write, null for all), then the end of the
	// spread's own unchained text frames. 0 or the first failing result.
	ErrorCode write_spreads(const std::vector<cspread*>& spreads, LongintList* pages);
	// With result 0: the second pass over every spread of the document and the
	// end of the document, which is then moved to the output path
	// (fPDFPath set); otherwise, or when that fails, nothing is written. The
	// result of the export.
	ErrorCode close(ErrorCode result);
	bool is_open() const { return fPDF != nullptr; }
	PDF* kit() const { return fPDF; }

private:
	// Reports a kit exception, drops the kit document; its number (-1 for 0).
	ErrorCode kit_failure(long errnum, const char* api, const char* what);

	cdocument& fDoc;
	cstring fLog;
	cstring fFullPath;
	PDF* fPDF = nullptr;
	time_t fStart = 0;
	ErrorCode fFailed = 0;
	// The text option lists the steps wrote, kept from one step to the next
	// (made at the first step that writes through them).
	std::unique_ptr<kept_writes> fKeptWrites;
};
