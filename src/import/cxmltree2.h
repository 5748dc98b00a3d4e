#pragma once
// The data import framework: import service descriptions (".tsdl" files)
// read into definitions with their schema, document and services, cached
// until their file changes. cxmltree2 scopes every type of the framework and
// holds the cache; as a tree it is an XML statement engine whose data file
// stands for the result of an import.
//
// The cache owns its definitions (load_definition and find_definition hand
// them out; callers never delete them). import returns no document: nothing
// in this program turns a service's rows into a result.
//
// Messages go to the main log through wlog, each beginning with "> " and
// ending with a line break; a message tied to a level of ll is written only
// when the description's log value reaches it. Nothing is thrown and no alert
// is shown: a failure is a null or false result with a log line.
//
// Threads: main thread only; the cache is not guarded.

#include <memory>
#include <vector>

#include "base/cstring.h"
#include "base/datetime.h"
#include "base/typedlists.h"
#include "db/datapool.h"
#include "xmldb/cxmltree.h"

class cxml;
class cxmls;
class cxmlindex;
class cxmlentities;
class XMLNode;
class IDValues;

// A number and a text: service ids and names, source ids and paths.
class IDValue {
public:
	SInt32 key = 0;
	cstring value;
	IDValue(SInt32 ikey, const cstring& ivalue) : key(ikey), value(ivalue) {}
	virtual ~IDValue() = default;
};

// IDValue entries; the list owns them.
class IDValues : public typedlist<IDValue> {
public:
	IDValues() = default;
	IDValues(const IDValues&) = delete;
	IDValues& operator=(const IDValues&) = delete;
	~IDValues() { clear(true); }
};

class cxmltree2 : public cxmltree {
public:
	class definition;
	class service;
	class processor;
	class row_processor;
	class docprocessor;
	class type;
	class element;
	class reference;
	class restriction;
	class XSD_SimpleType;
	class unit;
	class tmpobject;
	class t_index;
	class tindexlist;
	class tindexmap;
	typedef std::vector<tmpobject*> ctmpobjects;

	// The log levels of a description's "log" value.
	enum ll { kNoLog = 0, kLogSummary = 1, kLogImportSummary = 2, kLogImport = 3, kLogImportAll = 4 };

	// The valid definition of the description file at path, from the cache or
	// read now; null when the file is missing or the description is not
	// valid. treeBuffer may be null.
	static definition* load_definition(const cstring& path, const datapool& pool, cxmls* treeBuffer,
		cxmlindex* indexlist, cxmlentities* entities);
	// The same, looked up by the path of the data file: its description is
	// the data path without the extension of its file name, plus ".tsdl".
	static definition* find_definition(const cstring& path, const datapool& pool, cxmls* treeBuffer,
		cxmlindex* indexlist, cxmlentities* entities);
	// The import run: no document in this program (null for every input).
	static cxml* import(const cstring& path, const datapool& pool, cxmls* treeBuffer, cxmlindex* indexlist,
		cxmlentities* entities, const cstring& descFilePath, SInt32 serviceId, SInt32 sourceId);
	// find_definition, then whether any service has data; false without one.
	static bool is_data_available(const cstring& path, const datapool& pool, cxmls* treeBuffer,
		cxmlindex* indexlist, cxmlentities* entities);
	// Empties the cache (the definitions are deleted).
	static void clear_cache();
	// The number of cached definitions, valid or not.
	static size_t cache_size();

	// The tree of a data file that stands for imported data.
	cxmltree2(const cstring& path, const datapool& pool, bool autocommit, cxmls* treebuffer, cxmlindex* indexlist,
		cxmlentities* entities);
	~cxmltree2() override = default;

	bool is_data_available();
	datetime get_data_mtime();
	datetime get_definition_mtime();
	cxml* import();
	// A current document of the data file, else its parse as a plain engine.
	XMLNode* parse(cstring& errString) override;

private:
	datapool fPool;
	// The definition of the data file as its description is now, asked of
	// the cache at every question: one kept from an earlier question may
	// have been read again (and deleted) since.
	definition* find_def();
};

// Does nothing.
void repaint();
