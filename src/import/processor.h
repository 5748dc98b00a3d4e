#pragma once
// Import processors: the abstract cxmltree2::processor, which hands out the
// rows of one kind of source as import records and computes element values
// from value units (static text, a script, a source value, an environment
// value), and the document processor, whose units fill the one document
// record.
//
// Scripts of units get the result buffer gXML and the row list gRow as
// handles of the script space: a script writes its value into gXML (at most
// kResultSize - 1 bytes; a longer write fails the script and overruns
// nothing) and reads the row's values from gRow. gXML is emptied before each
// script.
//
// Threads: main thread only; one script runs at a time.

#include <functional>
#include <memory>
#include <vector>

#include "base/cstring.h"
#include "base/datetime.h"
#include "base/typedlists.h"
#include "import/cxmltree2.h"
#include "import/schema.h"

class XMLNode;

class cxmltree2::processor {
public:
	// The size of the script result buffer, terminator included.
	static constexpr size_t kResultSize = 10000;

	definition* def;

	processor(definition* theDef, XMLNode* defs);
	virtual ~processor() = default;
	processor(const processor&) = delete;
	processor& operator=(const processor&) = delete;

	virtual bool is_data_available(SInt32 sourceId) = 0;
	virtual bool is_valid() = 0;
	virtual bool open(SInt32 sourceId, const cstring& destPath, cstring& csvPath, bool& exists) = 0;
	virtual bool fetch_row(ctmpobjects* result) = 0;
	virtual void close() = 0;
	virtual SInt32 row() = 0;
	virtual SInt32 serial() = 0;
	virtual IDValues* get_sources() = 0;
	virtual SInt32 get_current_source() = 0;
	virtual bool get_value(unit* u, cstring& result);
	virtual bool process_value(unit* u, cstring& result) = 0;
	virtual StringList* get_env() = 0;
	virtual datetime get_data_mtime(SInt32 sourceId) = 0;
	virtual bool run_script(unit* u, cstring& result);
	virtual bool env_value(unit* u, cstring& result);
	virtual cstring debug() { return "undefined"; }

	// The preamble that declares the globals of a script unit (the handles
	// of the result buffer and of the row list given).
	std::string script_preamble(unit* u, int64_t resultHandle, int64_t rowHandle);

protected:
	// Fills one record per template from the current row (fetch_row of the
	// row processors): ser counts each record before its values.
	void fill_records(TypeTemplates& templates, SInt32& ser, ctmpobjects* result);
	// Reads the "types" mapping of a service element into templates, one
	// unit per "element" made by make; the messages name the processor by
	// tag ("CSV", "FS"). True when there is a type and every type and
	// element was found (a type without elements counts as found).
	// Reads the "locations" of a service element: add is called with each
	// "path" element and its id (its "id" attribute, else its position).
	void read_locations(XMLNode* defs, const char* tag, const std::function<void(SInt32, XMLNode*)>& add);
	bool read_mappings(XMLNode* defs, const char* tag, TypeTemplates& templates,
		const std::function<std::unique_ptr<unit>(XMLNode*, element*)>& make);
};

// A processor whose rows come from a list of sources (files or folders, each
// with a source id) and become records through type templates: it answers
// its validity, its record count, its sources and the source open now.
class cxmltree2::row_processor : public cxmltree2::processor {
public:
	using processor::processor;

	bool is_valid() override { return valid; }
	SInt32 serial() override { return ser; }
	IDValues* get_sources() override { return &locations; }
	SInt32 get_current_source() override { return currentSource; }

	TypeTemplates& get_templates() { return templates; }

protected:
	// Set when the service's mappings were read whole.
	bool valid = false;
	TypeTemplates templates;
	IDValues locations;
	// The records made so far; the source open now, -1 for none.
	SInt32 ser = 0;
	SInt32 currentSource = -1;
};

class cxmltree2::docprocessor : public cxmltree2::processor {
public:
	docprocessor(definition* def, XMLNode* description, type* document);
	~docprocessor() override = default;

	bool is_data_available(SInt32) override { return false; }
	bool is_valid() override { return valid; }
	bool open(SInt32, const cstring&, cstring&, bool&) override { return true; }
	bool fetch_row(ctmpobjects*) override { return true; }
	void close() override {}
	SInt32 row() override { return 0; }
	SInt32 serial() override { return 0; }
	IDValues* get_sources() override { return nullptr; }
	SInt32 get_current_source() override { return 0; }
	bool process_value(unit*, cstring&) override { return true; }
	StringList* get_env() override { return nullptr; }
	datetime get_data_mtime(SInt32) override { return datetime::now(shortDateTime); }

	// A new document record (the caller owns it).
	tmpobject* create_document();
	bool use_cache() const { return usecache; }
	int output_mode() const { return outputmode; }
	const cstring& get_docinfo() const { return docinfo; }

private:
	bool valid = false;
	int outputmode = 0;
	bool usecache = false;
	cstring docinfo;
	type* fDocument;
	std::vector<std::unique_ptr<unit>> units;
};
