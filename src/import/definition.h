#pragma once
// A read import service description (cxmltree2::definition) with its
// services (cxmltree2::service, each owning one processor), and the reader
// of the description file (init with the type, element, restriction and
// service factories).
//
// A definition is made and read in one step by its factory and does not
// change afterwards: valid (every reading step passed) or invalid for good.
// It owns its services, its types (the document type among them once
// accepted) and its document processor.

#include <memory>
#include <vector>

#include "base/cstring.h"
#include "base/datetime.h"
#include "base/fileversion.h"
#include "import/cxmltree2.h"

class XMLNode;

class cxmltree2::service : public IDValue {
public:
	std::unique_ptr<processor> proc;

	service();
	~service() override;
	service(const service&) = delete;
	service& operator=(const service&) = delete;

	bool is_data_available(SInt32 source);
	datetime get_data_mtime(SInt32 source);
	IDValues* get_sources();
	cstring debug();

	// A new service of that type with its processor, or null after a message.
	static service* factory(definition* def, const cstring& name, const cstring& type, SInt32 id, XMLNode* defs);
};

class cxmltree2::definition {
public:
	enum version { kOld = 0, kNew = 1 };

	// Makes and reads a new definition; never null; the caller owns it.
	static definition* factory(const cstring& path, const datapool& pool, cxmls* treeBuffer, cxmlindex* indexlist,
		cxmlentities* entities, version vers);
	~definition();
	definition(const definition&) = delete;
	definition& operator=(const definition&) = delete;

	bool is_valid() const { return valid; }
	std::vector<std::unique_ptr<service>>& get_services() { return services; }
	cstring get_path() const { return path; }
	cstring get_dest() const { return dest; }
	cstring xsd_prefix() const { return xsdPrefix; }
	// The file read: path itself, or path plus ".tsdl" for kOld.
	cstring desc_file() const;
	// The full path of desc_file() in the data pool it was read for.
	const cstring& read_file() const { return file; }
	bool loglevel(ll level) const { return dl >= level; }
	SInt32 log_level() const { return dl; }
	datetime made() const { return ctime; }

	type* get_type(const cstring& name);
	const std::vector<std::unique_ptr<type>>& get_types() const { return types; }
	type* get_document() const { return document; }
	docprocessor* get_docprocessor() const { return docp.get(); }

	service* find_service(SInt32 serviceId);
	bool is_data_available(SInt32 serviceId, SInt32 sourceId);
	datetime get_data_mtime(SInt32 serviceId, SInt32 sourceId);
	datetime get_mtime();
	// Whether the description file is still in the version it was read in
	// (base/fileversion.h; still missing when it was): a file written over
	// in the second it was read, or copied in with its time kept, is not.
	bool revalidate();
	cstring debug();

	// The reader: the description whose root element is root.
	void init(XMLNode* root);

private:
	definition(const cstring& path, version vers);

	cstring path;
	cstring dest;
	cstring file;
	cstring xsdPrefix = "xsd";
	SInt32 dl = 0;
	bool valid = false;
	datetime ctime;
	file_version read;  // of file when it was read (none when missing)
	version v = kNew;
	std::vector<std::unique_ptr<service>> services;
	std::vector<std::unique_ptr<type>> types;
	type* document = nullptr;              // in types once accepted
	std::unique_ptr<type> pendingDocument; // the document type before it is accepted
	std::unique_ptr<docprocessor> docp;
};

// Helpers of the reader, shared by the processors' configuration readers.
namespace importxml {

// The local part of a qualified name (the text after its first ":").
cstring local_name(const cstring& qname);
// The prefix of a qualified name (empty without a colon).
cstring prefix(const cstring& qname);
// The first child element (or attribute child) whose local name is name.
XMLNode* child(XMLNode* node, const char* name);
// Every child element whose local name is name, in order.
std::vector<XMLNode*> children(XMLNode* node, const char* name);
// A text attribute: false when absent or stored as a number.
bool text_attr(XMLNode* node, const char* name, cstring& value);
// An integer attribute: false when absent or not stored as an integer.
bool int_attr(XMLNode* node, const char* name, SInt32& value);
// A node setting: the content of the first child named name.
bool setting(XMLNode* node, const char* name, cstring& value);
// A flag text: false for "", "false" and "0", true otherwise.
bool flag(const cstring& text);

}  // namespace importxml
