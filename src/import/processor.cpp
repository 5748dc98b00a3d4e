/*
 * Computes the values of mapped units and builds records from them. get_value sends a unit to its
 * source: its fixed text, a script, the derived processor's process_value, or the import's own
 * state. fill_records does this for each row, and docprocessor::create_document once for the
 * document. read_locations and read_mappings set up a processor from its description and leave the
 * making of locations and units to callbacks. Script results pass through one buffer shared by the
 * whole process, so a result must be copied out before the next script runs.
 */
#include "import/processor.h"

#include <cstring>

#include "base/corestate.h"
#include "import/definition.h"
#include "import/tmpobject.h"
#include "script/host/execscript.h"
#include "script/interpreter/scriptspace.h"
#include "script/runtime/stringlists.h"
#include "xml/xmlnode.h"

using namespace importxml;

namespace {

// The script result buffer: one cell of the script space for the whole
// process, emptied before each script.
int64_t result_cell()
{
	static int64_t stCell = 0;
	script::scriptspace& sp = script::process_space();
	// The cell is pinned once and reused; it is pinned again only if the script space no longer
	// resolves it at full size.
	if (!stCell || !sp.resolve(stCell, cxmltree2::processor::kResultSize))
		stCell = sp.pin(cxmltree2::processor::kResultSize);
	return stCell;
}

// The row list handed to a script: a copy of the row's values, owned by its
// handle's entry (ended after the run).
int64_t row_handle(StringList* row)
{
	if (!row)
		return 0;
	// The script gets its own copy, so whatever it does to the list leaves the processor's cached
	// row alone. The deleter runs through the handle's entry.
	auto* copy = new StringListCl(0, 0);
	clist_iterator<cstring> it(row);
	for (cstring* v = it.first(); v; v = it.next())
		copy->insert(new cstring(*v));
	return script::process_space().track(script::kCLStringList, copy,
		[](void* p) { delete static_cast<StringListCl*>(p); });
}

}  // namespace

cxmltree2::processor::processor(definition* theDef, XMLNode*) : def(theDef) {}

bool cxmltree2::processor::get_value(unit* u, cstring& result)
{
	if (!u)
		return false;
	switch (u->get_type()) {
	case unit::kStatic:
		result = u->get_command();
		return true;
	case unit::kCscript:
		return run_script(u, result);
	case unit::kProcessed:
		return process_value(u, result);
	case unit::kEnv:
		return env_value(u, result);
	}
	return false;
}

std::string cxmltree2::processor::script_preamble(unit* u, int64_t resultHandle, int64_t rowHandle)
{
	// The declarations come before the unit's command so that its text can use them. gXML holds
	// the handle of the result buffer, which is where the script leaves its value.
	std::string t = "char * gXML = " + std::to_string(resultHandle) + ";\n";
	// The tests rely on the order of the environment levels: above kNone come the row, serial and
	// target, and above kMinimal the row list as well. gRowIndex is the plain row(), while the env
	// unit for the row gives row() + 1.
	if (u->get_env() > unit::kNone) {
		t += "\nint  gRowIndex  = " + std::to_string(row()) + ";";
		t += "\nint  gSerial    = " + std::to_string(serial()) + ";";
		cstring name = u->get_target() ? u->get_target()->get_name() : cstring();
		// Escaped because the name ends up inside a quoted literal of the script source.
		t += "\nchar gTarget[]  = \"" + script::literal_escape(name) + "\";";
	}
	if (u->get_env() > unit::kMinimal)
		t += "\nList gRow = " + std::to_string(rowHandle) + ";";
	t += "\nchar\t\tgDocumentID[]   = \"";
	t += "\";\n";
	t += "\n\n";
	t += u->get_command();
	return t;
}

bool cxmltree2::processor::run_script(unit* u, cstring& result)
{
	if (!u)
		return false;
	script::scriptspace& sp = script::process_space();
	const int64_t cell = result_cell();
	unsigned char* buf = cell ? sp.resolve(cell, kResultSize) : nullptr;
	if (!buf)
		return false;
	// Without this, a script that writes nothing would return the text of the one before it.
	std::memset(buf, 0, kResultSize);
	// Made under the same condition as the gRow declaration in script_preamble; 0 means there is
	// no list to release later.
	const int64_t rowList = u->get_env() > unit::kMinimal ? row_handle(get_env()) : 0;
	const std::string text = script_preamble(u, cell, rowList);
	UIDRef doc;
	const cstring name = "Element: " + (u->get_target() ? u->get_target()->get_name() : cstring());
	const bool ok = script::exec_script_text(text, &doc, nullptr, 0, 0, nullptr, UIDRef(), -1, nullptr, name, 0);
	if (rowList)
		sp.release(rowList);
	std::string out;
	sp.read_text(cell, out);
	// The text is passed on even when the script failed. fill_records drops it on false, whereas
	// create_document does not look at the return value.
	result = cstring(out);
	return ok;
}

bool cxmltree2::processor::env_value(unit* u, cstring& result)
{
	if (!u)
		return false;
	switch (u->ev) {
	// An env unit whose word was not recognised gives the row number, counted from 1.
	case unit::unknown:
	case unit::row:
		result = cstring(static_cast<SInt64>(row() + 1));
		return true;
	case unit::serial:
		result = cstring(static_cast<SInt64>(serial() + 1));
		return true;
	case unit::mtime:
		result = get_data_mtime(get_current_source()).write(yyyymmddhhmmss);
		return true;
	case unit::source:
		result = cstring(static_cast<SInt64>(get_current_source()));
		return true;
	case unit::targetelement:
		result = u->get_target() ? u->get_target()->get_name() : cstring();
		return true;
	case unit::targettype:
		result = u->get_target() && u->get_target()->type ? u->get_target()->type->get_name() : cstring();
		return true;
	default:
		return false;
	}
}

void cxmltree2::processor::fill_records(TypeTemplates& templates, SInt32& ser, ctmpobjects* result)
{
	for (const auto& tpl : templates) {
		auto* record = new tmpobject(tpl->type);
		// Raised before the values are computed, so the units of a record already see its own
		// serial.
		++ser;
		for (const auto& u : tpl->units) {
			cstring value;
			// A unit without a value adds nothing to the record, which is different from adding an
			// empty value.
			if (get_value(u.get(), value))
				record->add_value(u->get_target(), value, u.get());
		}
		// With no result list the units are still evaluated and the serials still counted; only
		// the record is thrown away.
		if (result)
			result->push_back(record);
		else
			delete record;
	}
}

void cxmltree2::processor::read_locations(XMLNode* defs, const char* tag,
	const std::function<void(SInt32, XMLNode*)>& add)
{
	XMLNode* locs = child(defs, "locations");
	if (!locs) {
		if (def->loglevel(kLogSummary))
			wlog("> WARNING! (%s) Missing element \"locations\"\n", tag);
		return;
	}
	const std::vector<XMLNode*> paths = children(locs, "path");
	if (paths.empty() && def->loglevel(kLogSummary))
		wlog("> WARNING! (%s) No input path defined\n", tag);
	SInt32 pos = 0;
	for (XMLNode* p : paths) {
		// The default id is the position among all paths, counted from 0 and also advanced by
		// paths with their own id: three paths of which only the second has an id, 7, get 0, 7 and
		// 2.
		SInt32 id = pos++;
		int_attr(p, "id", id);
		add(id, p);
		if (def->loglevel(kLogImportSummary))
			wlog("> (%s): added location \"%s\"\n", tag, p->content.c_str());
	}
}

bool cxmltree2::processor::read_mappings(XMLNode* defs, const char* tag, TypeTemplates& templates,
	const std::function<std::unique_ptr<unit>(XMLNode*, element*)>& make)
{
	XMLNode* typesNode = child(defs, "types");
	if (!typesNode) {
		if (def->loglevel(kLogSummary))
			wlog("> WARNING! Missing element \"types\". No type mapping defined!\n");
		return false;
	}
	const std::vector<XMLNode*> typeNodes = children(typesNode, "type");
	for (XMLNode* tn : typeNodes) {
		cstring name;
		if (!text_attr(tn, "name", name)) {
			wlog("> Error! (%s) Missing attribute \"name\"\n", tag);
			return false;
		}
		// Types are looked up, not created, so the definition must have read its types before its
		// processors.
		type* t = def->get_type(name);
		if (!t) {
			wlog("> Error! (%s) Undefined type \"%s\"\n", tag, name.c_str());
			return false;
		}
		templates.push_back(std::make_unique<TypeTemplate>(t));
		TypeTemplate* tpl = templates.back().get();
		for (XMLNode* en : children(tn, "element")) {
			cstring ename;
			element* e = nullptr;
			if (!text_attr(en, "name", ename))
				wlog("> Error! (%s) Missing attribute \"name\" in type \"%s\"\n", tag, name.c_str());
			else if (!(e = t->get_element(ename)))
				wlog("> Error! (%s) Undefined element \"%s\" in type \"%s\"\n", tag, ename.c_str(), name.c_str());
			// One bad element fails the whole mapping. Templates added up to then stay in the
			// list, so callers must go by the return value and not by whether templates is empty.
			if (!e) {
				wlog("> Error! (%s) Initializing type \"%s\" failed!\n", tag, name.c_str());
				return false;
			}
			tpl->units.push_back(make(en, e));
		}
	}
	// An empty "types" element counts as a failure, while a type without any element is accepted.
	if (typeNodes.empty())
		return false;
	if (def->loglevel(kLogSummary))
		wlog("> (%s) %ld type mappings initialized.\n", tag, static_cast<long>(typeNodes.size()));
	return true;
}

// --- the document processor ---

cxmltree2::docprocessor::docprocessor(definition* d, XMLNode* description, type* document)
	: processor(d, description), fDocument(document)
{
	// An unknown elaborate text only brings a warning and, like "optimize", leaves outputmode at
	// its default.
	cstring v;
	if (text_attr(description, "elaborate", v)) {
		if (v == "all")
			outputmode = 1;
		else if (v == "verbose")
			outputmode = 2;
		else if (v != "optimize")
			wlog("> WARNING! Unknown output mode (attribute elaborate: \"%s\"). Valid modes are: \"optimize\", "
				 "\"verbose\" or \"all\"\n",
				v.c_str());
	}
	if (text_attr(description, "cache", v))
		usecache = !(v.empty() || v == "false");
	XMLNode* seq = child(description, "sequence");
	// Leaving here skips valid = true below, so a description without "sequence" yields no usable
	// document processor.
	if (!seq)
		return;
	if (text_attr(description, "encoding", v))
		docinfo = "<?xml version=\"1.0\" encoding=\"" + v + "\"?>";
	else
		docinfo = "<?xml version=\"1.0\"?>";
	for (XMLNode* n : children(seq, "element")) {
		cstring name;
		text_attr(n, "name", name);
		// Elements without content, or whose name the document type does not know, are passed over
		// without a message and do not make the processor invalid.
		if (n->content.empty() || !document)
			continue;
		element* e = document->get_element(name);
		if (!e)
			continue;
		units.push_back(std::make_unique<unit>(d, n, e));
	}
	valid = true;
}

cxmltree2::tmpobject* cxmltree2::docprocessor::create_document()
{
	auto* record = new tmpobject(fDocument);
	for (const auto& u : units) {
		cstring value;
		// The return value is ignored on purpose of completeness: each unit adds a value, if need
		// be an empty one, unlike in fill_records. The caller takes over the returned record.
		get_value(u.get(), value);
		record->add_value(u->get_target(), value, u.get());
	}
	return record;
}
