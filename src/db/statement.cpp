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

void statement::reset_more_defines_order()
{
	more_defines_order = order(this, &statement::std_more_defines);
}

SInt32 statement::std_more_defines(void*, void*)
{
	return 0;
}
