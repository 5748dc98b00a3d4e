#include "script/runtime/xmlqueryrows.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/cfile.h"
#include "base/corestate.h"
#include "db/database.h"
#include "db/datapool.h"
#include "edit/rowcodes.h"
#include "script/interpreter/alloctypes.h"
#include "script/runtime/datapoolrows.h"
#include "script/runtime/queryrows.h"
#include "script/runtime/sqlrows.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "sdk/resultcodes.h"
#include "xmldb/cxmls.h"
#include "xmldb/cxmltree.h"

namespace script {

namespace {

constexpr int64_t kFolderInTheWay = 122;
constexpr int64_t kNoDocument = 1238;

// A tree handed to a script: the engine (owned) and its outputs.
struct sctree {
	cxmltree* t = nullptr;
	scoutputs outs;
	explicit sctree(cxmltree* tree) : t(tree) {}
	sctree(const sctree&) = delete;
	sctree& operator=(const sctree&) = delete;
	~sctree() { delete t; }
};

cxmls* treebuffer()
{
	const data_services& ds = dataservices();
	return ds.treebuffer ? ds.treebuffer() : nullptr;
}

sctree* tree_arg(const callargs& args) { return static_cast<sctree*>(args.object(0, kXMLTree)); }

// The tree of argument 0 ready for a new piece: the first piece after an
// execution starts a new statement, with new outputs. Null without a tree.
sctree* piece_arg(const callargs& args)
{
	sctree* s = tree_arg(args);
	if (s && s->t->fResetCommand)
		s->outs.clear();
	return s;
}

int64_t XQ_open(cinterpreter& ip, callargs& args)
{
	const std::string path = args.str(0);
	if (path.empty())
		return 0;
	const bool autoCommit = args.integer(1, 0) != 0;
	const bool useBuffer = args.integer(2, 1) != 0;
	const bool needsUpload = args.integer(3, 0) != 0;
	datapool pool = current_pool();
	const data_services& ds = dataservices();
	auto* t = new cxmltree(cstring(path.c_str()), pool, autoCommit, useBuffer ? treebuffer() : nullptr,
		ds.xmlindex ? ds.xmlindex() : nullptr, ds.entities ? ds.entities() : nullptr,
		ds.datafiles ? ds.datafiles() : nullptr,
		cxml::kParserDefault);
	if (needsUpload && pool.dbc() && pool.dbc()->get_type() == SOAP)
		t->fUploadDestination = pool.dbc();
	return ip.alloc(kXMLTree, new sctree(t));
}

int64_t XQ_parse(cinterpreter& ip, callargs& args)
{
	std::string xml;
	if (!args.text(0, xml))
		return 0;
	auto* t = new cxmltree(cstring(xml.c_str()), current_pool(),
		corestate::cache_path(), cstring("xmlquery_parse"), cxml::kParserDefault);
	const int64_t h = ip.alloc(kXMLTree, new sctree(t));
	t->execute(true);
	return h;
}

int64_t XQ_close(cinterpreter& ip, callargs& args)
{
	sctree* s = tree_arg(args);
	if (!s)
		return 0;
	const cstring path = s->t->xml_path;
	ip.release(kXMLTree, s, true, false);
	if (args.integer(1, 0) != 0)
		if (cxmls* buffer = treebuffer())
			buffer->remove_tree(cfile(path).fullpath(), nullptr);
	return 0;
}

int64_t XQ_send(cinterpreter&, callargs& args)
{
	sctree* s = piece_arg(args);
	if (!s)
		return 0;
	s->t->send(cstring(args.str(1).c_str()), false);
	return 1;
}

int64_t append_fixed(callargs& args, const char* text)
{
	sctree* s = piece_arg(args);
	if (!s)
		return 0;
	s->t->send(text, false);
	return 1;
}

int64_t XQ_cdata_begin(cinterpreter&, callargs& args) { return append_fixed(args, "<![CDATA["); }
int64_t XQ_cdata_end(cinterpreter&, callargs& args) { return append_fixed(args, "]]>"); }

int64_t XQ_isend(cinterpreter&, callargs& args)
{
	sctree* s = piece_arg(args);
	if (!s)
		return 0;
	s->t->send(cstring(std::to_string(args.integer(1)).c_str()), false);
	return 1;
}

int64_t XQ_fsend(cinterpreter&, callargs& args)
{
	sctree* s = piece_arg(args);
	if (!s)
		return 0;
	const double v = args.number(1);
	const int64_t precision = args.integer(2, -1);
	char buf[512];
	if (precision > 0)
		snprintf(buf, sizeof buf, "%.*f", static_cast<int>(precision > 100 ? 100 : precision), v);
	else if (precision == 0)
		snprintf(buf, sizeof buf, "%ld", static_cast<long>(v));
	else
		snprintf(buf, sizeof buf, "%lf", v);
	s->t->send(cstring(buf), false);
	return 1;
}

int64_t XQ_input(cinterpreter&, callargs& args)
{
	sctree* s = piece_arg(args);
	if (!s)
		return 0;
	cxmltree* t = s->t;
	switch (args.integer(1)) {
	case 1:
		*t << static_cast<SInt32>(args.integer(2));
		return 1;
	case 2:
		*t << static_cast<double>(args.number(2));
		return 1;
	case 3:
		*t << cstring(args.str(2).c_str());
		return 1;
	case 6:
		*t << cstring(("<![CDATA[" + args.str(2) + "]]>").c_str());
		return 1;
	default:
		return 0;
	}
}

int64_t XQ_output(cinterpreter&, callargs& args)
{
	sctree* s = piece_arg(args);
	if (!s)
		return 0;
	scoutput* o = define_output(s->outs, args, 0);
	if (!o)
		return 0;
	if (o->kind == 1)
		*s->t >> o->i;
	else if (o->kind == 2)
		*s->t >> o->d;
	else
		*s->t >> o->text;
	return 1;
}

int64_t XQ_exec(cinterpreter&, callargs& args)
{
	sctree* s = tree_arg(args);
	if (!s)
		return 0;
	return s->t->execute(args.integer(1, 0) != 0) ? 1 : 0;
}

int64_t XQ_fetch(cinterpreter& ip, callargs& args)
{
	sctree* s = tree_arg(args);
	if (!s)
		return 0;
	if (!s->t->fetch()) {
		// The engine starts afresh after the last row.
		s->outs.clear();
		return 0;
	}
	s->outs.deliver(ip);
	return 1;
}

int64_t XQ_error(cinterpreter& ip, callargs& args)
{
	sctree* s = tree_arg(args);
	if (!s)
		return args.value(1);
	return put_text(ip, args, 1, std::string(s->t->get_error()));
}

int64_t XQ_errnum(cinterpreter&, callargs& args)
{
	sctree* s = tree_arg(args);
	return s ? s->t->fErrnum : -1;
}

int64_t XQ_get_exec_infos(cinterpreter& ip, callargs& args)
{
	sctree* s = tree_arg(args);
	if (!s)
		return 0;
	cstring msg;
	const SInt32 code = s->t->get_exec_error(msg);
	if (args.count() > 1 && args.value(1))
		put_text(ip, args, 1, std::string(msg));
	return code;
}

int64_t XQ_app_path(cinterpreter& ip, callargs& args)
{
	if (!args.value(0))
		return 0;
	std::string out;
	if (!current_pool().dbc())
		out = std::string(current_pool().xml());
	return put_text(ip, args, 0, out);
}

int64_t XQ_path(cinterpreter& ip, callargs& args)
{
	sctree* s = tree_arg(args);
	return ip.own_result(args, s ? std::string(s->t->xml_path) : std::string());
}

// The document of the tree, loaded when no statement has loaded it yet.
XMLNode* document_of(sctree* s)
{
	if (!s->t->root) {
		s->t->send("", false);
		s->t->execute(true);
	}
	return s->t->root;
}

int64_t XQ_serialize(cinterpreter& ip, callargs& args)
{
	sctree* s = tree_arg(args);
	if (!s)
		return args.value(1);
	if (args.type(1) == cstring_)
		ip.override_return_type(cstring_);
	XMLNode* root = document_of(s);
	cstring xml;
	if (root && root->write(xml, 0, true, false) == 0)
		put_text(ip, args, 1, std::string(xml));
	return args.value(1);
}

// Writes bytes into path through a temporary file in the same folder, so a
// failed write leaves the old file.
int64_t replace_file(const std::string& path, const std::string& bytes)
{
	const std::string tmp = path + ".tmp" + std::to_string(getpid());
	{
		std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
		if (!out)
			return kFolderInTheWay;
		out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
		out.flush();
		if (!out) {
			out.close();
			unlink(tmp.c_str());
			return -34;
		}
	}
	if (rename(tmp.c_str(), path.c_str()) != 0) {
		unlink(tmp.c_str());
		return kFolderInTheWay;
	}
	return 0;
}

int64_t XQ_write(cinterpreter&, callargs& args)
{
	sctree* s = tree_arg(args);
	if (!s)
		return 0;
	database* dbc = args.count() > 2 && args.value(2) ? connection_arg(args, 2) : nullptr;
	if (args.count() > 2 && args.value(2)) {
		if (!dbc || dbc->get_type() != SOAP)
			return rowcodes::kNoDatabase;
		if (!s->t->parser || !s->t->root)
			return kNoDocument;
		return s->t->write(dbc, cstring()) ? 0 : 1;
	}
	const std::string path = args.str(1);
	if (path.empty())
		return 0;
	cfile f{cstring(path.c_str())};
	if (f.exists() && f.is_folder())
		return kFolderInTheWay;
	XMLNode* root = document_of(s);
	if (!root)
		return kNoDocument;
	cstring xml;
	if (const OSStatus_ rc = root->write(xml, 0, true, false))
		return rc;
	const std::string full(f.fullpath());
	const size_t slash = full.rfind('/');
	std::error_code ec;
	if (slash != std::string::npos && slash > 0)
		std::filesystem::create_directories(full.substr(0, slash), ec);
	return replace_file(full, std::string(xml));
}

int64_t XQ_flush(cinterpreter&, callargs& args)
{
	const std::string path = args.str(0);
	if (path.empty())
		return -1;
	if (cxmls* buffer = treebuffer())
		buffer->remove_tree(cfile(cstring(path.c_str())).fullpath(), nullptr);
	return 0;
}

// The data import framework (unset: no description loads).
import_services stImports;

// The buffered document of a file, or null.
cxml* buffered(cxmls* buffer, const std::string& fullpath)
{
	if (!buffer)
		return nullptr;
	for (cxml* doc = buffer->first(); doc; doc = buffer->next())
		if (doc->fPath == fullpath || cfile(doc->fPath).fullpath() == fullpath)
			return doc;
	return nullptr;
}

// The result of an import as a tree on destPath, when a current one exists:
// a buffered document of the file parsed at or after the description and the
// service's data changed, else the file itself when it was modified at or
// after both (a stale buffered document is dropped first); without one, the
// import is asked for a new result.
int64_t XQ_process(cinterpreter& ip, callargs& args)
{
	if (!stImports.load_definition)
		return 0;
	const std::string dest = args.str(0), desc = args.str(1);
	const int64_t serviceId = args.integer(2, -1), sourceId = args.integer(3, -1);
	const bool force = args.integer(4, 0) != 0;
	datapool pool = current_pool();
	const data_services& ds = dataservices();
	cxmls* buffer = treebuffer();
	cxmlindex* index = ds.xmlindex ? ds.xmlindex() : nullptr;
	cxmlentities* entities = ds.entities ? ds.entities() : nullptr;
	import_definition* def = stImports.load_definition(cstring(desc.c_str()), pool, buffer, index, entities);
	if (!def || !def->is_data_available(serviceId, sourceId))
		return 0;
	bool current = false;
	if (!force && !dest.empty()) {
		const std::string full(cfile(cstring(dest.c_str())).fullpath());
		const datetime dataTime = def->data_mtime(serviceId, sourceId), descTime = def->mtime();
		if (cxml* doc = buffered(buffer, full)) {
			current = doc->root && doc->fParsetime >= dataTime && doc->fParsetime >= descTime;
			if (!current)
				buffer->remove_tree(cstring(full.c_str()), nullptr);
		}
		struct stat st;
		if (!current && stat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
			const datetime modified(st.st_mtime, shortDateTime, datetime::kToUTCYes);
			current = modified >= descTime && modified >= dataTime;
		}
	}
	if (!current) {
		cxml* made = stImports.import ? stImports.import(cstring(dest.c_str()), pool, buffer, index, entities,
											cstring(desc.c_str()), serviceId, sourceId)
									  : nullptr;
		if (!made)
			return 0;
		if (buffer)
			buffer->insert(made);
		else
			delete made;
	}
	auto s = std::make_unique<sctree>(new cxmltree(cstring(dest.c_str()), pool, true, buffer, index, entities,
		ds.datafiles ? ds.datafiles() : nullptr, cxml::kParserDefault));
	if (!document_of(s.get()))
		return 0;
	return ip.alloc(kXMLTree, s.release());
}

}  // namespace

cxmltree* xmltree_arg(const callargs& args, int i)
{
	auto* s = static_cast<sctree*>(args.object(i, kXMLTree));
	return s ? s->t : nullptr;
}

void set_import_services(const import_services& s) { stImports = s; }

const import_services& get_import_services() { return stImports; }

#include "builtin_table_xmlqueryrows.inc"

}  // namespace script
