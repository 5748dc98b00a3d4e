/*
 * Reads an import service description into a definition: its types, its document and its services,
 * with small helpers that look up XML nodes by name. The definition's factory works out the
 * description's path, notes the file's version, parses it and passes the top element to init,
 * which builds the parts in a fixed order and stops with a log line at the first one that is
 * missing or bad. Queries about data then go from the definition to its services and on to each
 * service's processor. A definition is returned even when reading fails, so callers must check
 * that it is valid.
 */
#include "import/definition.h"

#include "base/cfile.h"
#include "base/clist.h"
#include "base/corestate.h"
#include "base/watchedstat.h"
#include "import/csvimport.h"
#include "import/fsimport.h"
#include "import/processor.h"
#include "import/schema.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace importxml {

// Cuts at the first colon: "xs:element" gives "element", and a name without a colon comes back
// unchanged.
cstring local_name(const cstring& qname)
{
	const size_t colon = qname.find(':');
	return colon == std::string::npos ? qname : cstring(qname.substr(colon + 1));
}

cstring prefix(const cstring& qname)
{
	const size_t colon = qname.find(':');
	return colon == std::string::npos ? cstring() : cstring(qname.substr(0, colon));
}

// Attributes count as children here, unlike in children, so a setting may be written as an
// attribute or as an element. The first match in document order wins.
XMLNode* child(XMLNode* node, const char* name)
{
	if (!node)
		return nullptr;
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		if (c->type != XMLNode::kProcessingInstruction && c->type != XMLNode::kComment && local_name(c->fName) == name)
			return c;
	return nullptr;
}

std::vector<XMLNode*> children(XMLNode* node, const char* name)
{
	std::vector<XMLNode*> out;
	if (!node)
		return out;
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		if (!c->write_as_attribute && (c->type == XMLNode::kNormal || c->type == XMLNode::kContent) &&
			local_name(c->fName) == name)
			out.push_back(c);
	return out;
}

namespace {

// The attribute child of that local name, typed as the tree types it.
bool typed_attr(XMLNode* node, const char* name, attribute& out)
{
	if (!node)
		return false;
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		if (c->write_as_attribute && local_name(c->fName) == name) {
			out = attribute(c->fName, c->content);
			return true;
		}
	return false;
}

}  // namespace

// An attribute typed as anything but text counts as absent. On failure value is untouched, so a
// caller can put a default in it beforehand, as init does with "Unnamed Service".
bool text_attr(XMLNode* node, const char* name, cstring& value)
{
	attribute a("", "");
	if (!typed_attr(node, name, a) || a.type != attribute::kString)
		return false;
	value = a.String;
	return true;
}

// Hexadecimal numbers are refused along with text, and value then keeps what the caller put there.
bool int_attr(XMLNode* node, const char* name, SInt32& value)
{
	attribute a("", "");
	if (!typed_attr(node, name, a) || a.type != attribute::kLong || a.ishex)
		return false;
	value = a.Long;
	return true;
}

// True means the node is present, even when its content is empty.
bool setting(XMLNode* node, const char* name, cstring& value)
{
	XMLNode* c = child(node, name);
	if (!c)
		return false;
	value = c->content;
	return true;
}

// Any text other than these counts as true, even "no".
bool flag(const cstring& text) { return !(text.empty() || text == "false" || text == "0"); }

}  // namespace importxml

using namespace importxml;

namespace {

const char* const kXSDNamespace = "http://www.w3.org/2001/XMLSchema";

}  // namespace

// --- services ---

cxmltree2::service::service() : IDValue(0, cstring()) {}
cxmltree2::service::~service() = default;

bool cxmltree2::service::is_data_available(SInt32 source) { return proc && proc->is_data_available(source); }

datetime cxmltree2::service::get_data_mtime(SInt32 source)
{
	return proc ? proc->get_data_mtime(source) : datetime::now(shortDateTime);
}

IDValues* cxmltree2::service::get_sources() { return proc ? proc->get_sources() : nullptr; }

cstring cxmltree2::service::debug()
{
	cstring d(nullptr, "Name: %s, Id: %ld", value.c_str(), static_cast<long>(key));
	if (proc)
		d += "\n<PROCESSOR>" + import_indent("\n" + proc->debug());
	return d;
}

// The caller owns the result; null means the type is empty or unknown. The processor is made
// first, so the service object is created only once nothing can be refused any more.
cxmltree2::service* cxmltree2::service::factory(definition* def, const cstring& name, const cstring& type,
	SInt32 id, XMLNode* defs)
{
	if (type.empty()) {
		wlog("> Error! No service type defined for service \"%s\" in %s\n", name.c_str(), def->desc_file().c_str());
		return nullptr;
	}
	std::unique_ptr<processor> p;
	if (type == "csv")
		p = std::make_unique<csvimportproc>(def, defs);
	else if (type == "fs")
		p = std::make_unique<fsimportproc>(def, defs);
	else {
		wlog("> Error! Unknown service type (%s) for service \"%s\" in %s\n", type.c_str(), name.c_str(),
			def->desc_file().c_str());
		return nullptr;
	}
	auto* s = new service;
	s->key = id;
	s->value = name;
	s->proc = std::move(p);
	return s;
}

// --- definitions ---

namespace {

// The version of the file at fullpath; none when it cannot be seen.
file_version version_of(const cstring& fullpath)
{
	struct stat st;
	return watched_stat(fullpath, st) == 0 ? file_version::of(st) : file_version();
}

}  // namespace

cxmltree2::definition::definition(const cstring& thePath, version vers)
	: path(thePath), dest(thePath), ctime(datetime::now(shortDateTime)), v(vers)
{
}

cxmltree2::definition::~definition() = default;

// A new-style path already names the description; an old-style one has lost its extension in
// factory and gets ".tsdl" here.
cstring cxmltree2::definition::desc_file() const { return v == kNew ? path : path + ".tsdl"; }

cxmltree2::definition* cxmltree2::definition::factory(const cstring& thePath, const datapool& pool,
	cxmls* treeBuffer, cxmlindex* indexlist, cxmlentities* entities, version vers)
{
	definition* d = new definition(thePath, vers);
	if (vers == kOld) {
		// The description of a data file: its path without the extension of
		// the file name, plus ".tsdl" (dest keeps the data path).
		const size_t slash = thePath.rfind('/');
		// The last dot counts only after the last slash, so a dot in a folder name is left alone:
		// "dir/list.xml" (dot 8, slash 3) becomes "dir/list", while "dir.d/list" (dot 3, slash 5)
		// stays whole.
		const size_t dot = thePath.rfind('.');
		if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
			d->path = thePath.substr(0, dot);
	}
	const cstring file = d->desc_file();
	const cfile resolved(pool.path(file));
	d->file = resolved.fullpath();
	// The version is taken before the file is parsed. If the file changes during the parse,
	// revalidate later sees a difference and the description is read again; taken afterwards, the
	// version would hide the change.
	d->read = version_of(d->file);
	if (!resolved.exists() || resolved.is_folder())
		return d;
	wlog("> Found import service description at %s\n", resolved.fullpath().c_str());
	cxmltree engine(file, pool, false, treeBuffer, indexlist, entities, nullptr, cxml::kParserDefault);
	engine.fQuiet = true;
	cstring err;
	XMLNode* root = engine.parse(err);
	if (!root)
		return d;
	// Finds the first real element, passing over comments and processing instructions. With none,
	// init gets null and builds nothing.
	XMLNode* top = nullptr;
	clist_iterator<XMLNode> it(root->fChildren);
	for (XMLNode* c = it.first(); c && !top; c = it.next())
		if (c->type == XMLNode::kNormal && !c->write_as_attribute)
			top = c;
	d->init(top);
	if (d->valid)
		wlog("> Succesfully parsed %s\n", file.c_str());
	else
		wlog("> Error! Parsing %s failed!\n", file.c_str());
	return d;
}

cxmltree2::type* cxmltree2::definition::get_type(const cstring& name)
{
	for (const auto& t : types)
		if (t->name == name)
			return t.get();
	return nullptr;
}

// An id of -1 accepts every service, so the result is the first one in the description's order
// that has data. A service with the right id but no data is passed over.
cxmltree2::service* cxmltree2::definition::find_service(SInt32 serviceId)
{
	for (const auto& s : services)
		if ((serviceId == -1 || s->key == serviceId) && s->is_data_available(-1))
			return s.get();
	return nullptr;
}

bool cxmltree2::definition::is_data_available(SInt32 serviceId, SInt32 sourceId)
{
	if (serviceId < 0) {
		for (const auto& s : services)
			if (s->is_data_available(sourceId))
				return true;
		return false;
	}
	service* s = find_service(serviceId);
	return s && s->is_data_available(-1);
}

// With a negative service id, the first service that has data gives the time, even if a later one
// has newer data. The current time is the answer when none has data.
datetime cxmltree2::definition::get_data_mtime(SInt32 serviceId, SInt32 sourceId)
{
	if (serviceId < 0) {
		for (const auto& s : services)
			if (s->is_data_available(sourceId))
				return s->get_data_mtime(sourceId);
	} else if (service* s = find_service(serviceId))
		return s->get_data_mtime(-1);
	return datetime::now(shortDateTime);
}

// A missing file gives the zero time, which init's comparison with the clock then ignores.
datetime cxmltree2::definition::get_mtime()
{
	const cfile f(file);
	return f.exists() ? f.get_date(cfile::modified) : datetime::zero();
}

// Compares the file as it is now with the version factory noted; the cache drops and rereads a
// definition for which this is false.
bool cxmltree2::definition::revalidate() { return version_of(file) == read; }

cstring cxmltree2::definition::debug()
{
	cstring d(nullptr, "File: %s", desc_file().c_str());
	for (const auto& t : types)
		d += import_indent("\n<TYPE>\n" + t->debug());
	d += "\n<DOCUMENT>\n" + import_indent(document ? document->debug() : cstring());
	for (const auto& s : services)
		d += import_indent("\n<SERVICE>\n" + s->debug());
	return import_indent(d);
}

void cxmltree2::definition::init(XMLNode* root)
{
	services.clear();
	types.clear();
	// document only points to an object that types owned, so it must go when types is cleared.
	document = nullptr;
	docp.reset();
	pendingDocument.reset();
	// The description's own time when that is later: file times and the
	// clock can stand a tick apart across a second.
	ctime = datetime::now(shortDateTime);
	if (const datetime m = get_mtime(); m > ctime)
		ctime = m;
	if (!root)
		return;
	cstring text;
	if (setting(root, "log", text)) {
		// The log level is set before the other parts are read, so that their messages already
		// follow it.
		dl = static_cast<SInt64>(text);
		if (loglevel(kLogSummary))
			wlog("> Set Debug level to %ld\n", static_cast<long>(dl));
	}
	if (!setting(root, "version", text)) {
		wlog("> Error! Missing element \"version\" %s\n", desc_file().c_str());
		return;
	}
	const double version = static_cast<double>(text);
	// Older versions are accepted: 0.9 and 1.0 pass, 1.1 is refused.
	if (version > 1.0) {
		wlog("> Error! Version mismatch, installed: %1.1f, required: %1.1f\n", 1.0, version);
		return;
	}
	if (loglevel(kLogSummary))
		wlog("> Import description version %1.1f\n", version);
	{
		clist_iterator<XMLNode> it(root->fChildren);
		// Finds the prefix bound to the schema namespace: an attribute named "xmlns:xs" splits
		// into "xmlns" and "xs", and "xs" is kept. A plain "xmlns" has no prefix part and does not
		// match.
		for (XMLNode* c = it.first(); c; c = it.next())
			if (c->write_as_attribute && prefix(c->fName) == "xmlns" && c->content == kXSDNamespace) {
				xsdPrefix = local_name(c->fName);
				break;
			}
	}
	XMLNode* typesNode = child(root, "types");
	if (!typesNode) {
		wlog("> Error! Missing element \"types\"\n");
		return;
	}
	XMLNode* schema = child(typesNode, "schema");
	if (!schema) {
		wlog("> Error! Missing element \"schema\"\n");
		return;
	}
	const std::vector<XMLNode*> complexTypes = children(schema, "complexType");
	if (complexTypes.empty()) {
		wlog("> Error! No types defined\n");
		return;
	}
	if (loglevel(kLogSummary))
		wlog("> Found %ld type declarations(s)\n", static_cast<long>(complexTypes.size()));
	// A declaration that gives no type is skipped; reading goes on as long as one type is left.
	for (XMLNode* n : complexTypes) {
		cstring name;
		text_attr(n, "name", name);
		if (type* t = type::factory(this, name, n))
			types.emplace_back(t);
	}
	if (types.empty()) {
		wlog("> Error! No valid types found!\n");
		return;
	}
	bool ok = true;
	// postproc runs in a second pass, when get_type can already find types declared later. It
	// stands before ok in the condition so that it is called for every type, even after one has
	// failed.
	for (const auto& t : types)
		ok = t->postproc(this) && ok;
	if (!ok) {
		wlog("> Error! Some type definitions are not valid\n");
		return;
	}
	if (loglevel(kLogSummary))
		wlog("> Initialized %ld type(s)\n", static_cast<long>(types.size()));

	XMLNode* doc = child(root, "document");
	if (!doc) {
		wlog("> Error! No document defined\n");
		return;
	}
	cstring docName;
	text_attr(doc, "name", docName);
	// The document is built as a type too, but stays out of types until its postproc has
	// succeeded.
	pendingDocument.reset(type::factory(this, docName, doc));
	if (!pendingDocument || !pendingDocument->postproc(this)) {
		wlog("> Error! document could not be initialized!\n");
		return;
	}
	// The pointer is taken before the move, which empties pendingDocument. The object itself does
	// not move, so document stays valid while types holds it.
	document = pendingDocument.get();
	types.push_back(std::move(pendingDocument));
	docp = std::make_unique<docprocessor>(this, doc, document);
	if (!docp->is_valid()) {
		wlog("> Error! Invalid document description, could not create document processor.\n");
		return;
	}

	const std::vector<XMLNode*> serviceNodes = children(root, "service");
	if (serviceNodes.empty()) {
		wlog("> Error! Missing element \"service\". No services found!\n");
		return;
	}
	if (loglevel(kLogSummary))
		wlog("> Found %ld service description(s)\n", static_cast<long>(serviceNodes.size()));
	for (XMLNode* n : serviceNodes) {
		cstring name = "Unnamed Service", typeText;
		text_attr(n, "name", name);
		text_attr(n, "type", typeText);
		// A service without a numeric id keeps -1, so a lookup by a particular id of 0 or more
		// does not match it.
		SInt32 id = -1;
		int_attr(n, "id", id);
		// One working service is enough: those that cannot be made are logged by the factory and
		// left out.
		if (service* s = service::factory(this, name, typeText, id, n))
			services.emplace_back(s);
	}
	if (services.empty()) {
		wlog("> Error! Initializing import service \"%s\" failed!\n", desc_file().c_str());
		return;
	}
	if (loglevel(kLogSummary))
		wlog("> Initialized %ld service(s)\n", static_cast<long>(services.size()));
	// Reached only when every earlier step has succeeded, since each failure returns before it.
	valid = true;
	if (loglevel(kLogSummary))
		wlog("<Definition>\n" + debug() + "\n");
}
