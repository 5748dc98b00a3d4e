/*
 * Builds entity definitions of the several kinds and answers id lookups over a list of them by
 * scanning it from the start. The constructors share the same few text fields between kinds, so
 * what search and replace hold depends on typ.
 */
#include "xml/cxmlentities.h"

cxmlentity::cxmlentity(type kind, const cstring& search, const cstring& replace, const cstring& file)
	: typ(kind), search(search), replace(replace), path(file), alias(file)
{
}

cxmlentity::cxmlentity(type kind, SInt32 plid, const cstring& search, const cstring& replace)
	: typ(kind), id(plid), search(search), replace(replace)
{
}

cxmlentity::cxmlentity(type kind, SInt32 dummyType, const cstring& file, const cstring& attr, const cstring& name,
	const cstring& kindWord, int writable)
	: typ(kind), dummy_type(dummyType), writable(writable > 0), search(attr), replace(name), path(file),
	  alias(file), parname(kindWord)
{
}

cxmlentity::cxmlentity(SInt32 id, type kind) : typ(kind), id(id) {}

cxmlentity::~cxmlentity()
{
	nodes.clear(true);
}

bool cxmlentities::has_placeholderrel(SInt32 plid)
{
	if (length() == 0 || plid <= 0)
		return false;
	clist_iterator<cxmlentity> it(this);
	for (cxmlentity* e = it.first(); e; e = it.next()) {
		if (e->typ == cxmlentity::placeholderreltype && e->id == plid)
			return true;
	}
	return false;
}

bool cxmlentities::classid_maps(SInt32 mainid, SInt32 mapid)
{
	if (mainid == 0 || mainid == mapid)
		return true;
	clist_iterator<cxmlentity> it(this);
	for (cxmlentity* e = it.first(); e; e = it.next()) {
		// Mapping is read in one direction and one step deep: with a single classmap of id 5
		// listing 7, (5, 7) is true and (7, 5) false. A definition of mainid without mapid doesn't
		// end the search, as a later one may list it.
		if (e->typ == cxmlentity::classmap && e->id == mainid
			&& e->classIDs.get_pos(static_cast<SInt64>(mapid), false) != kNoPosition)
			return true;
	}
	return false;
}

bool cxmlentities::classid_maps(cxmlentities* ents, SInt32 mainid, SInt32 mapid)
{
	// Tested before ents, so 0 or equal ids give true even without a list.
	if (mainid == 0 || mainid == mapid)
		return true;
	return ents ? ents->classid_maps(mainid, mapid) : false;
}

cxmlentities::~cxmlentities() = default;
