#pragma once
// page_stream: the PDF export of a document written while a build still adds
// pages to it. The build tells which pages are final (pages_final); the
// spreads made only of final pages are written through the export's first
// pass as soon as they are, and their page items are released, so that what a
// long build keeps grows by a small page shell a page instead of by all it
// placed. finish() writes the rest and ends the export as export_to_doc
// would; the PDF is the one export_to_doc writes after the build.
//
// The stream holds back every later page (stop) where a written page could
// still change or could depend on what comes later: when the document has
// notes, numbering lists, or a text variable of the last page number, a
// cross-reference or a running header (document_allows, asked before every
// step), and when the build says so.
//
// Releasing: a written page's items that stand outside text chains are
// deleted (no reflow: deleting one gives up its own story only), and so are
// the frames of a chain once every one of them is a page's own text frame on
// a written page (deleting them first to last hands the story on without
// laying it out again). A spread holding any other item (a chain running on
// to a page not final yet, a group holding frames of a chain) waits, and the
// spreads after it with it, until all its items can go: a written page keeps
// nothing a script of the build could still move, resize or change the text
// of. The UIDs released leave the document's database, so lookups of them
// find nothing.
//
// Failure: a failing step is kept as the result of finish (nothing more is
// written, no file appears). A change of the pages already written (a page
// inserted, removed or moved among them, an item placed on one, a layer of
// theirs hidden, shown, moved or deleted, or a note exported on one, as a
// script of the build may do) fails the export with a message.
// Threads: main thread only.

#include <memory>
#include <utility>
#include <vector>

#include "base/cstring.h"
#include "base/idtype.h"
#include "document/cdocument.h"

class pdf_run;

class page_stream {
public:
	// path and pdflog as for export_to_doc. Nothing is opened before the
	// first spread is final.
	page_stream(cdocument& doc, const cstring& path, const cstring& pdflog);
	// A stream not finished drops its unfinished document.
	~page_stream();
	page_stream(const page_stream&) = delete;
	page_stream& operator=(const page_stream&) = delete;

	// Whether nothing in doc makes a page depend on later pages or on the
	// export as a whole: no notes, numbering lists or text variables of the
	// last page, cross-references or running headers.
	static bool document_allows(cdocument& doc);

	// The pages before the 1-based page number open are final: the spreads
	// made only of them are written and their items released. open < 1
	// stops the stream (stop).
	void pages_final(int32 open);
	// No page written after this one before finish.
	void stop() { fStopped = true; }
	// Writes the spreads not written yet and ends the export: the result of
	// export_to_doc (which does all of it when nothing was written before).
	ErrorCode finish();

	// Pages written so far.
	int32 written_pages() const { return fPages; }
	// Page items released so far.
	int64_t released_items() const { return fReleased; }

private:
	// Whether the pages written are still the document's first ones, in
	// their spreads and order: after a change of the pages other than an
	// append at the end (cdocument::page_changes) each written page is
	// compared, as the page index is then made anew; otherwise the last
	// page written is. With items, also whether each holds just the items
	// its release left on it and the layers are those of the first page
	// written, in their order and visibility (one walk, when the export
	// ends).
	bool written_pages_stand(bool items);
	// Whether no note exported (made while the build went on) belongs to a
	// page written; with the notes' index of the export's last step.
	bool notes_stand();
	// Says that the pages written were changed: false.
	bool changed_afterwards();
	// Writes spreads (first pass); 0 or the result.
	ErrorCode write(const std::vector<cspread*>& spreads);
	// Keeps the export's missing images after a step (restore false) and
	// puts them back before the next one, dropping those of the build.
	void export_problems(bool restore);
	// Deletes the items of the written spread outside text chains and the
	// chains ending on it whose frames are all written.
	void release(cspread* spread);

	cdocument& fDoc;
	cstring fPath, fLog;
	std::unique_ptr<pdf_run> fRun;
	cdocument::export_place fPlace;
	int32 fSpreads = 0;  // the spreads written (the first ones)
	int32 fPages = 0;    // the pages they hold
	UID fLastPage;       // the last page written
	std::vector<UID> fWrittenPages;    // the pages written, in order
	std::vector<int32> fSpreadPages;   // the pages of each spread written
	std::vector<int32> fPageItems;     // the items left on each page written
	std::vector<UID> fKeptItems;       // those items, page by page
	std::vector<std::pair<UID, bool>> fLayers;  // the layers and their visibility when writing began
	uint64_t fPageChanges = 0;         // the document's page changes when they stood
	int64_t fReleased = 0;
	cdocument::MissingImages fMisses;  // the export's missing images
	bool fEPS = false;
	bool fStopped = false;
	bool fFinished = false;
	ErrorCode fResult = 0;
};
