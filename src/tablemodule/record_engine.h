#pragma once
// record_engine: the XML engine of one record query of the table build (a
// row, column, omit or content action over a file of the data folder).
//
// Making and dropping an engine for every query costs about as much as the
// query itself, so the build keeps one engine for the thread and opens it
// again for each query, as a new engine for the same file would be; a query
// made while the kept engine is in use gets an engine of its own, as does
// every query without a tree cache (whose engine owns its parse).
// The kept engine is closed when it is opened again: its tree stays in the
// cache and a query that fetched its rows to the end has dropped them and
// their bindings already. A query that stops fetching early leaves the rest
// to that close.

#include <memory>

#include "base/cstring.h"

class cxmltree;
class datapool;

class record_engine {
public:
	// The engine of the data-folder file path of pool, with the tree cache,
	// index, entities and data files of the core services.
	record_engine(const cstring& path, const datapool& pool);
	~record_engine();
	record_engine(const record_engine&) = delete;
	record_engine& operator=(const record_engine&) = delete;

	cxmltree& tree() { return *fTree; }
	cxmltree* operator->() { return fTree; }

private:
	cxmltree* fTree = nullptr;
	std::unique_ptr<cxmltree> fOwn;
};
