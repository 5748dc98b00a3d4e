#pragma once
// The two questions the XML statement engine asks of a data-pool connection,
// answered in a source file of their own: db/database.h and xml/xmlnode.h
// both declare an enumeration named unicode_level, so no translation unit may
// include both.

class database;
class datapool;

// True when dbc is a SOAP connection (the publishing server or the asset
// store); false for null.
bool xmlstatement_is_soap(const database* dbc);
// True when dbc is logged in; false for null.
bool xmlstatement_is_connected(const database* dbc);
// The pool's connection when it is a SOAP connection, otherwise null.
database* xmlstatement_soap(const datapool& pool);
