#include "services/syncservice.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/safewrite.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/define.h"
#include "db/keyhandler.h"
#include "db/statement.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docpages.h"
#include "edit/document/docscript.h"
#include "edit/item/itemscript.h"
#include "edit/textmodel.h"
#include "edit/xmlscript.h"
#include "facades/itemref.h"
#include "items/chierarchy.h"
#include "script/host/execscript.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scriptvalues.h"
#include "script/runtime/prefs.h"
#include "services/coreservices.h"
#include "services/documentservice.h"
#include "services/exportservice.h"
#include "text/ctextmodel.h"

namespace {
namespace sync_keys {

const char* const kPluginName = "Vomra REDIvazuvor";
const char* const kVersion = "4.1.6";
const char* const kAuthor = "Vomra developers";
const char* const kCompany = "BRELK 2";

// The script choosing the folders of URL-linked images, looked for once a run.
bool stURLLinkDestScriptLoaded = false;
cstring stURLLinkDestScript;

cstring number(long long v) { return cstring(nullptr, "%lld", v); }

bool starts_with(const cstring& s, const char* prefix)
{
	return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}


// The frame a story lies in: its parent frame; the unset reference.
UIDRef parent_frame(ctextmodel* story)
{
	cdocobject* parent = story ? story->get_parent() : nullptr;
	return parent ? GetUIDRef(parent) : UIDRef();
}

cstring front_layer_name()
{
	cdocument* doc = GetFrontDocument();
	return doc ? layer::name(UIDRef(&doc->fDB, doc->fFrontLayer)) : cstring();
}

// A float global as the key table shows it: "%.4f" with the zeros at both
// ends taken off, the minus sign in front of a negative value.
cstring float_text(float f)
{
	const bool negative = f < 0;
	cstring t = cstring(nullptr, "%.4f", static_cast<double>(negative ? -f : f)).trim('0');
	return negative ? cstring("-") + t : t;
}

// The global of the running script named key into value; false when there
// is no such global.
bool global_value(const cstring& key, cstring& value)
{
	script::cinterpreter* ip = script::cinterpreter::running();
	long type = -1;
	long long v = 0;
	if (!ip || ip->value_of_global(std::string(key.c_str()), type, v) != 0)
		return false;
	if (type == script::int_) {
		value = number(v);
	} else if (type == script::float_) {
		value = float_text(script::ffrom(v));
	} else if (type == script::char_) {
		std::string text;
		if (ip->global_text(std::string(key.c_str()), text))
			value = cstring(text.c_str());
	}
	return true;
}

// The link keys: the file linked into frame (or into the story's frame).
cstring link_value(const cstring& key, const UIDRef& frame)
{
	cstring value;
	chierarchy* item = item_of(frame);
	if (!item || !item->fImageData)
		return value;
	const cstring path = !item->fImageData->fPath.empty() ? item->fImageData->fPath : item->fImageData->fOriginalPath;
	if (path.empty())
		return value;
	const cfile file(path);
	if (key == "link") {
		value = file.fullpath();
	} else if (key == "linkfolder") {
		value = file.path('/');
	} else {
		value = file.name('/');
		long n = 0;
		if (std::sscanf(key.c_str(), "linkname%ld", &n) == 1) {
			cstring folder = file.path('/');
			for (long added = 0; !folder.empty() && added < n - 1; ++added) {
				value = cfile(folder).name('/') + cstring("/") + value;
				folder = cfile(folder).path('/');
				if (folder.empty()) {
					value = file.fullpath();
					break;
				}
			}
		}
	}
	value.replace_all("\\", "/");
	return value;
}

// The log lines of the key "document": the name, then every byte with its
// code.
void log_document_name(const cstring& name)
{
	wlog("ddd name '%s'\n", name.c_str());
	std::string bytes;
	for (const char c : name) {
		char piece[32];
		std::snprintf(piece, sizeof piece, "%c(%x)--", c, static_cast<int>(static_cast<signed char>(c)));
		bytes += piece;
	}
	wlog("%s\n", bytes.c_str());
}

cstring layer_of(const UIDRef& frame, ctextmodel* story)
{
	if (chierarchy* item = item_of(frame))
		return item->get_layer();
	if (story) {
		const UIDRef shown = textmodel::text_query_frame(story, 0);
		if (chierarchy* item = item_of(shown))
			return item->get_layer();
		std::printf("textmodel with no parent : (%s)\n", textmodel::get(story, 0, -1, textmodel::kExportPlain).c_str());
	}
	return front_layer_name();
}

struct text_key {
	const char* name;
	int32 format;
};
const text_key kTextKeys[] = {
	{"text", textmodel::kExportPlain},
	{"textplus", textmodel::kExportPlusPlain},
	{"text_notypografics", textmodel::kExportPlainNoTypografics},
	{"textplus_notypografics", textmodel::kExportPlusPlainNoTypografics},
	{"tttext", textmodel::kExportTT},
	{"rtftext", textmodel::kExportRTF},
	{"qztext", textmodel::kExportQZ},
	{"taggedtext", textmodel::kExportTagged},
};

// The value of a key of the table; false when key is none of them.
bool table_value(const cstring& key, ctextmodel* story, const UIDRef& frame, const UIDRef& docRef, cstring& value,
	bind_data_type& typ)
{
	const datetime now(shortDateTime);
	// An empty reference: the front document.
	const UIDRef* doc = &docRef;
	database* dbc = ICoreServiceUtils::get_datapool(false, true).dbc();
	struct numeric {
		const char* name;
		long long v;
	};
	const numeric numbers[] = {
		{"day", now.day()},
		{"month", now.month()},
		{"year", now.year()},
		{"hour", now.hour()},
		{"minute", now.minute()},
		{"second", now.second()},
		{"dayOfWeek", now.dayOfWeek()},
		{"dayOfYear", now.dayOfYear()},
		{"weekOfYear", now.weekOfYear()},
	};
	for (const numeric& n : numbers) {
		if (key == n.name) {
			value = number(n.v);
			typ = bind_type_long;
			return true;
		}
	}
	if (key == "now") value = now.write(shortDateLongTime);
	else if (key == "date") value = now.write(shortDate);
	else if (key == "time") value = now.write(longTime);
	else if (key == "date_sep") value = ".";
	else if (key == "time_sep") value = ":";
	else if (key == "email") value = csystem::get_email();
	else if (key == "account") value = csystem::get_mailaccount();
	else if (key == "organization") value = csystem::get_organization();
	else if (key == "realname") value = csystem::get_realname();
	else if (key == "signature") value = csystem::get_signature();
	else if (key == "homepage") value = csystem::get_homepage();
	else if (key == "download") value = csystem::get_downloadfolder().fullpath();
	else if (key == "tcpip") value = csystem::get_tcpip_string(0);
	else if (key == "mask") value = csystem::get_mask_string();
	else if (key == "broadcast") value = csystem::get_broadcast_string();
	else if (key == "gateway") value = csystem::get_gateway_string();
	else if (key == "domain") value = csystem::get_domain();
	else if (key == "os") value = "Linux";
	else if (key == "version") value = kVersion;
	else if (key == "version_id") value = "-1";
	else if (key == "is_server") value = "0";
	else if (key == "macid") value = csystem::get_ethernetID(0);
	else if (key == "lang") value = "0";
	else if (key == "plugin") value = kPluginName;
	else if (key == "author") value = kAuthor;
	else if (key == "vendor") value = kCompany;
	else if (key == "host") value = csystem::gethostname();
	else if (key == "login") value = csystem::getlogin();
	else if (key == "currency") value = csystem::currency();
	else if (key == "am") value = csystem::am();
	else if (key == "pm") value = csystem::pm();
	else if (key == "user") value = dbc ? dbc->user : cstring();
	else if (key == "server") value = dbc ? dbc->server : cstring();
	else if (key == "database") value = dbc ? dbc->dbname : cstring();
	else if (key == "client") value = dbc ? dbc->client : cstring();
	else if (key == "encoding") value = number(dbc ? static_cast<long long>(dbc->get_unicode_level()) : 0);
	else if (key == "userid") {
		value = number(dbc ? dbc->get_user_id() : -1);
		typ = bind_type_long;
	}
	else if (key == "application") value = ICoreServiceUtils::app_path();
	else if (key == "plugins") value = plugins_path();
	else if (key == "vomra") value = vomra_path();
	else if (key == "xmlfolder") value = xml_path();
	else if (key == "cache") value = cache_path();
	else if (key == "document") {
		value = document::name(doc);
		log_document_name(value);
	}
	else if (key == "folder") value = document::folder(doc);
	else if (key == "folderX") value = cstring(document::folder(doc)).replace_all("\\", "/");
	else if (key == "path9") {
		value = document::path(doc);
		if (!cfile(value).exists())
			value = cstring();
	}
	else if (key == "path") value = document::path(doc);
	else if (key == "pathX") value = cstring(document::pathX(doc)).replace_all("\\", "/");
	else if (key == "pages") value = number(document::pages(doc));
	else if (key == "documentID" || key == "documentID2" || key == "documentID3" || key == "documentSTRINGID") {
		cdocument* d = docRef ? docRef.fDB->get_document() : GetFrontDocument();
		const idtype id = d ? d->fDocID : idtype();
		if (key == "documentSTRINGID") {
			value = id.s1;
		} else {
			value = number(key == "documentID" ? id.l1 : key == "documentID2" ? id.l2 : id.l3);
			typ = bind_type_long;
		}
	}
	else if (key == "textlen") {
		value = number(story ? story->TotalLength() : 0);
		typ = bind_type_long;
	}
	else if (key == "page") {
		value = number(story ? (parent_frame(story) ? page::get2(parent_frame(story)) : -1) : page::get2(frame));
		typ = bind_type_long;
	}
	else if (key == "pagestr") {
		const UIDRef of = story ? parent_frame(story) : frame;
		value = story && !of ? cstring() : page::get_str(of, true, true, 0);
	}
	else if (key == "layer") value = layer_of(frame, story);
	else if (key == "layer.1" || key == "layer.2" || key == "layer.3") {
		cstring name = value;
		if (frame || !story)
			name = layer_of(frame, nullptr);
		else if (chierarchy* item = item_of(parent_frame(story)))
			name = item->get_layer();
		value = name.get_token(static_cast<UInt32>(key.back() - '1'), '#');
	}
	else if (key == "link" || key == "linkfolder" || starts_with(key, "linkname"))
		value = link_value(key, frame ? frame : parent_frame(story));
	else if (starts_with(key, "xml.")) {
		const UIDRef root = docRef ? docRef : (GetFrontDocument() ? GetUIDRef(GetFrontDocument()) : UIDRef());
		if (root) {
			const cstring attr = xmlscript::get_doc_xml_attribute(root, cstring(key.substr(4)));
			if (!attr.empty())
				value = attr;
		}
	}
	else {
		for (const text_key& t : kTextKeys) {
			if (key == t.name) {
				value = story ? textmodel::get(story, 0, -1, t.format) : cstring();
				return true;
			}
		}
		return false;
	}
	return true;
}

}  // namespace sync_keys
}  // namespace

using namespace sync_keys;

sync_service* sync_service::init()
{
	if (!stSync)
		stSync = new sync_service();
	return stSync;
}

void sync_service::release()
{
	delete stSync;
	stSync = nullptr;
}

bool sync_service::get_key_value(ctextmodel* textModel, int32, int32, const UIDRef& frame, cstring ikey,
	cstring& value, bind_data_type& typ)
{
	ikey.replace_all("Unquoted_", "");
	ikey.replace_all("Content_", "");
	typ = bind_type_cstr;
	key_handlers filters;
	const cstring key = filters.prepare(ikey);
	IDataBase* db = textModel ? GetUIDRef(textModel).fDB : frame ? frame.fDB : nullptr;
	cdocument* doc = db ? db->get_document() : nullptr;
	const UIDRef docRef = doc ? GetUIDRef(doc) : UIDRef();
	cstring result = value;
	if (!table_value(key, textModel, frame, docRef, result, typ) && !global_value(key, result))
		return false;
	filters.apply(result, &typ);
	value = result;
	return true;
}

cstring sync_service::get_document_id(const UIDRef& docRef)
{
	return docRef ? xmlscript::get_doc_xml_attribute(docRef, "documentId") : cstring();
}

long sync_service::script_buffer_size() { return static_cast<long>(preferences::script_buffer_size()); }

bool sync_service::has_urllink_dest_script()
{
	if (!stURLLinkDestScriptLoaded) {
		stURLLinkDestScriptLoaded = true;
		datapool pool = ICoreServiceUtils::get_datapool(false, true);
		if (pool.defined()) {
			statement st(kURLLinkClassID, "panelstatements", "statement", define_type_cstr);
			st.load_command(pool);
			stURLLinkDestScript = st.fCommand;
		}
	}
	return !stURLLinkDestScript.empty();
}

cstring sync_service::get_urllink_dest(const UIDRef& docRef, const cstring& url,
	const cstring& destName)
{
	if (!has_urllink_dest_script())
		return cstring();
	cstring docID;
	DataPanelDocumentServices::get_api_document_id(docID, docRef);
	auto text = [](const char* name, const cstring& value) {
		return "\nchar\t\t" + std::string(name) + "[]   = \"" + script::literal_escape(value.c_str()) + "\";\n";
	};
	const std::string program = text("gURL", url) + text("gDestName", destName) + text("gDocumentID", docID) +
								"\nchar\t\tgDestFolder[4096];\n\n\n" + std::string(stURLLinkDestScript.c_str());
	std::string folder;
	UIDRef doc = docRef;
	script::exec_script_frame(program, -1, "URLLink dest folder", kURLLinkClassID,
		[&folder](script::cinterpreter& ip) { ip.global_text("gDestFolder", folder); }, &doc);
	return cstring(folder);
}

namespace {
namespace sync_keys {
bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
}  // namespace sync_keys
}  // namespace

char* sync_service::extract_path(const cstring&, char* a)
{
	char* end = a;
	char* p = a;
	while (true) {
		char* q = p;
		if (*q == '/')
			++q;
		if (q[0] == '.' && q[1] == '.') {
			q += 2;
		} else if (name_start(*q)) {
			while (name_char(*q))
				++q;
		} else {
			break;
		}
		end = q;
		if (*q == '[') {
			char* r = q + 1;
			if (*r == '+' || *r == '-')
				++r;
			char* digits = r;
			while (std::isdigit(static_cast<unsigned char>(*r)))
				++r;
			if (r == digits || *r != ']')
				break;
			end = q = r + 1;
		} else if (*q == '<') {
			char* r = q + 1;
			if (!name_start(*r))
				break;
			while (name_char(*r))
				++r;
			if (*r != '>')
				break;
			end = q = r + 1;
		}
		if (*q != '/')
			break;
		p = q;
	}
	return end;
}

export_service_2::export_service_2(const cfile& theFile) : file(theFile) {}

export_service_2::~export_service_2()
{
	if (fWriter)
		fail(ECANCELED, "the value ended early");
}

void export_service_2::fail(int err, const char* what)
{
	export_failed(file, err, what, fError, fWriter);
	opened = false;
}

void export_service_2::close()
{
	if (fWriter)
		if (const int r = fWriter->commit())
			fail(r, "commit");
	fWriter.reset();
	opened = false;
}

SInt32 export_service_2::handler(void* in_data, void*)
{
	auto* exporter = static_cast<define_exporter*>(in_data);
	if (!exporter)
		return 0;
	switch (exporter->callback_type) {
	case define_callback_first: {
		// A value still open here had no last call: it is dropped.
		if (fWriter)
			fail(ECANCELED, "the value ended early");
		fError = 0;
		cfile::make_path(file.path('/'));
		fWriter = std::make_unique<safe_writer>();
		if (const int r = fWriter->open(file.fullpath().c_str()))
			fail(r, "open");
		else
			opened = true;
		break;
	}
	case define_callback_data:
		if (opened && exporter->data_size)
			if (const int r = fWriter->write(exporter->data, exporter->data_size))
				fail(r, "write");
		break;
	case define_callback_last:
		close();
		break;
	}
	return 1;
}
