/*
 * Sets up a statement either with its text or for loading by id, and keeps its translations in an
 * ordered list of owned pointers. Changes to that list advance a counter, by which the statement
 * tells whether its key index still matches. One cursor per list serves first and next, so two
 * such walks cannot be nested.
 */
#include "db/statement.h"

statement::statement(SInt32 id, define_type type, const cstring& command, cxmls* treebuffer, cxmlindex* xmlindex,
	cxmlentities* entities)
	: fID(id), fCommand(command), fType(type), treebuffer(treebuffer), xmlindex(xmlindex), entities(entities),
	  fAutoLoad(false), fAutoLoadDone(true)
{
	reset_more_defines_order();
}

statement::statement(SInt32 id, const cstring& table, const cstring& attribute, define_type type, cxmls* treebuffer,
	cxmlindex* xmlindex, cxmlentities* entities)
	: fID(id), fType(type), treebuffer(treebuffer), xmlindex(xmlindex), entities(entities), fAutoLoad(true),
	  fAutoLoadDone(false), fActionTable(table), fActionAttribute(attribute)
{
	reset_more_defines_order();
}

statement::~statement()
{
	trans.clear(true);
}

void statement::translations::insert(translation* t, SInt32 pos)
{
	++fChanges;
	// With three elements, 1 shifts the last two up, while 3 or -1 appends.
	if (pos >= 0 && static_cast<size_t>(pos) < fItems.size())
		fItems.insert(fItems.begin() + pos, t);
	else
		fItems.push_back(t);
}

statement::translation* statement::translations::get_object(SInt32 pos) const
{
	return pos >= 0 && static_cast<size_t>(pos) < fItems.size() ? fItems[static_cast<size_t>(pos)] : nullptr;
}

statement::translation* statement::translations::remove(SInt32 pos)
{
	translation* t = get_object(pos);
	if (t) {
		++fChanges;
		// The cursor is not moved: removing index 0 after first() makes next() skip the element
		// that slid into its place.
		fItems.erase(fItems.begin() + pos);
	}
	return t;
}

void statement::translations::clear(bool del)
{
	++fChanges;
	// Without del the pointers are only dropped, so the caller must already hold them.
	if (del)
		for (translation* t : fItems)
			delete t;
	fItems.clear();
	fNext = 0;
}

statement::translation* statement::translations::first()
{
	fNext = 0;
	return next();
}

statement::translation* statement::translations::next()
{
	return fNext < fItems.size() ? fItems[fNext++] : nullptr;
}

void statement::reset_more_defines_order()
{
	more_defines_order = order(this, &statement::std_more_defines);
}

SInt32 statement::std_more_defines(void*, void*)
{
	// Zero lets the run go on, as more_defines takes it for success.
	return 0;
}
