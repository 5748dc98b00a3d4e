#pragma once
// kept_engine: an XML engine for one query, taken from a slot that keeps one
// engine for the thread's queries of a kind.
//
// Making and dropping an engine for every query costs about as much as the
// query itself, so a slot keeps one and opens it again (reopen) for each
// query, as a new engine for the same file would be. A query made while the
// kept engine is in use (a query from inside another one's run), one without
// a tree cache (whose engine owns its parse) and one whose reopen fails get
// an engine of their own. The kept engine is closed when it is opened again:
// with no commit of its own and the tree in the cache, closing it writes
// nothing, and a query that fetched its rows to the end has already dropped
// them and its bindings.

#include <memory>

#include "xmldb/cxmltree.h"

class kept_engine {
public:
	// The kept engine of a kind of query; each user keeps one slot a thread.
	struct slot {
		std::unique_ptr<cxmltree> tree;
		bool busy = false;
	};

	kept_engine(slot& kept, const cstring& path, const datapool& pool, cxmls* buffer, cxmlindex* index,
		cxmlentities* entities, cxmldatafiles* files);
	~kept_engine();
	kept_engine(const kept_engine&) = delete;
	kept_engine& operator=(const kept_engine&) = delete;

	cxmltree& tree() { return *fTree; }
	cxmltree* operator->() { return fTree; }

private:
	slot& fSlot;
	cxmltree* fTree = nullptr;
	std::unique_ptr<cxmltree> fOwn;
};
