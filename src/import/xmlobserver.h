#pragma once
// The data-file observer: run by an XML data file before the statement
// engine parses it, it hands the engine a current document of the file (from
// the tree cache, or the file itself when it is newer than its description
// and the description's source data), or asks the import for one. Observers
// belong to the process-wide list cxmltree2 keeps; nothing in this program
// attaches one to a data file yet.

#include "base/order.h"
#include "import/cxmltree2.h"

class cxmldatafile;

class xml_observer : public service {
public:
	cxmldatafile* df;  // not owned

	// Stores df and appends the observer to the process-wide list.
	explicit xml_observer(cxmldatafile* df);
	// dest: the engine about to parse (cxmltree*). 0 with a document set on
	// the engine: the engine uses it; 0 without: it parses the file as usual;
	// non-zero: its parse fails.
	SInt32 onOpen(void* dest, void* data);

	// The observers made so far.
	static size_t count();
};
