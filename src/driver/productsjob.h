#pragma once
// The product-building job of vomra_pdf (-p): reads the product list (an
// items XML file, or an "aem@" asset fetched into the run's cache folder),
// opens or creates the document, builds the products into it, runs the
// command-line script, exports and saves on request.
//
// Ownership: the list, the document and the build options belong to the job
// and are deleted at its end, also after a failure.
// Failure: every failure is reported in the run state (see jobs.h).
// Threads: main thread only.

struct run_state;
class cstring;

void run_products_job(run_state& rs);

// The layer names of a page-template entry's layout layers: identifiers or
// quoted strings separated by commas; the first other token ends the list.
// Appended to names.
class StringList;
void read_layout_layers(const cstring& text, StringList& names);
