#pragma once
// record_engine: the XML engine of one record query of the table build (a
// row, column, omit or content action over a file of the data folder), with
// the tree cache, index, entities and data files of the core services: the
// engine kept for the thread's record queries (see xmldb/keptengine.h).
// With it, the fetching of a query's record rows (of an XML engine or of a
// database query alike).

#include "base/cstring.h"
#include "base/idtype.h"
#include "base/typedlists.h"
#include "xmldb/keptengine.h"

class datapool;

class record_engine : public kept_engine {
public:
	record_engine(const cstring& path, const datapool& pool);

private:
	struct lists;
	record_engine(const cstring& path, const datapool& pool, const lists& core);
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
