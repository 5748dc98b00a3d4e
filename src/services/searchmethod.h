#pragma once
// searchmethod: one way of finding the file of a documents-list entry: an id,
// a name, a statement, a description and a file hint, with the labels,
// values, aliases and source files that belong to it. get_file yields the
// method's file and leaves a label naming it (or saying it was not found).
//
// This program cannot ask the user for a file: a hint "ASK" or "ASKALWAYS"
// (any case) shows the error "searchmethod::get_file : Cannot ask for file."
// and yields the empty file; after the first such call a hint "ASK" takes the
// method's own path (mypath) instead.
//
// Failure: none is reported to the caller, who gets the file and the label.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "sdk/sdktypes.h"

class searchmethod {
public:
	searchmethod(int32 id, const cstring& name, const cstring& statement, const cstring& description,
		const cstring& filehint, bool hasstringids, int32 sequencenr);
	~searchmethod();
	searchmethod(const searchmethod&) = delete;
	searchmethod& operator=(const searchmethod&) = delete;

	// The method's file (empty when none) and label; the argument plays no
	// part.
	cfile get_file(const cstring& xmlpath);

	int32 id;
	cstring name;
	cstring statement;
	cstring description;
	cstring filehint;
	cstring mypath;
	cstring label;
	bool doask;
	bool autoLoad = true;
	bool hasstringids;
	bool candelete = false;
	cstring labels[4];
	cstring values[4];
	int32 sequencenr;
	StringList aliases;      // owns its strings
	StringList sourcefiles;  // owns its strings
	int32 default_selection = 0;
};
