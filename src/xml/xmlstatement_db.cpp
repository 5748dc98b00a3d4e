/*
 * Answers questions about a pool's connection that may be null; the SOAP lookup reuses the type
 * test, so null stays null.
 */
#include "xml/xmlstatement_db.h"

#include "db/database.h"
#include "db/datapool.h"

bool xmlstatement_is_soap(const database* dbc)
{
	return dbc && dbc->get_type() == SOAP;
}

bool xmlstatement_is_connected(const database* dbc)
{
	return dbc && dbc->is_connected();
}

database* xmlstatement_soap(const datapool& pool)
{
	return xmlstatement_is_soap(pool.dbc()) ? pool.dbc() : nullptr;
}
