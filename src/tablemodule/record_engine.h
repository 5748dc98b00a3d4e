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
// With it, the fetching of a query's record rows (of an XML engine or of a
// database query alike).

#include <memory>

#include "base/cstring.h"
#include "base/idtype.h"
#include "base/typedlists.h"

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

namespace tablerecords {

// Fetches the columns of a record row of q (three numbers, the string id
// and, when groups is given, a group text) into ids and groups.
template <class Q>
void fetch_records(Q& q, idlist& ids, StringList* groups)
{
	SInt32 l1 = 0, l2 = 0, l3 = 0;
	cstring s1, group;
	q >> l1 >> l2 >> l3 >> s1;
	if (groups)
		q >> group;
	while (q.fetch()) {
		ids.insert(new idtype(l1, l2, l3, s1));
		if (groups)
			groups->insert(new cstring(group));
	}
}

// Fetches the records of the omit query q and removes every entry of ids
// equal to one of them, with its group text.
template <class Q>
void omit_fetched(Q& q, idlist& ids, StringList& groups)
{
	idlist omitted;
	StringList unused;
	fetch_records(q, omitted, &unused);
	for (idtype* o = omitted.first(); o; o = omitted.next())
		for (SInt32 i = ids.length() - 1; i >= 0; --i)
			if (*static_cast<idtype*>(ids.get_object(i)) == *o) {
				delete static_cast<idtype*>(ids.remove(i));
				delete static_cast<cstring*>(groups.remove(i));
			}
	omitted.clear(true);
	unused.clear(true);
}

}  // namespace tablerecords
