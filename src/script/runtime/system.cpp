#include "script/runtime/system.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <iterator>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "db/datapool.h"
#include "edit/facerequests.h"
#include "edit/fontdb.h"
#include "pdfkit/pdf_api.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/scripthooks.h"
#include "script/runtime/files.h"
#include "script/runtime/globals.h"
#include "script/runtime/statement1.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "sdk/calert.h"
#include "sdk/resultcodes.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"
#include "xmldb/cxmltree.h"

namespace script {

namespace {

constexpr int64_t kNotAvailable = 1233;
constexpr int64_t kSystemNotFound = -43;
constexpr int64_t kSystemExists = -48;
constexpr uint64_t kAllKinds = 0xFFFFFFFFu;

bool stDocWatch = false;
uint64_t stLayoutRules = kAllKinds;

scvalues::text_holder stRevisionHolder, stVersionHolder, stDatafileHolder, stGlobalHolder;

// Writes text into the buffer of argument 0 and answers that argument; a
// String makes the result a String.
int64_t to_buffer(cinterpreter& ip, callargs& args, const std::string& text) { return put_text(ip, args, 0, text); }

// Argument 0 unchanged, typed as a String when it is one.
int64_t same_buffer(cinterpreter& ip, callargs& args) { return arg_result(ip, args, 0); }

// Argument 0 is a character buffer (not a String object, not a number).
bool plain_buffer(cinterpreter& ip, const callargs& args)
{
	return args.count() > 0 && args.type(0) != cstring_ && args.value(0) && ip.space().room(args.value(0)) > 0;
}

// ---------------------------------------------------------------- host

int64_t SI_getenv(cinterpreter& ip, callargs& args)
{
	const std::string name = args.str(1);
	const std::string value = name.empty() ? std::string() : std::string(csystem::getenv(name.c_str()));
	return value.empty() ? same_buffer(ip, args) : to_buffer(ip, args, value);
}

int64_t SI_macid(cinterpreter& ip, callargs& args)
{
	return to_buffer(ip, args, csystem::get_ethernetID());
}

int64_t SI_tcpip(cinterpreter& ip, callargs& args)
{
	if (args.write_text(0, std::string()) < 0)
		return 0;
	return to_buffer(ip, args, csystem::get_tcpip_string());
}

int64_t SI_mask(cinterpreter& ip, callargs& args)
{
	if (!plain_buffer(ip, args))
		return 0;
	args.write_text(0, "255:255:255:255");
	return args.value(0);
}

int64_t SI_download_folder(cinterpreter& ip, callargs& args)
{
	if (!plain_buffer(ip, args))
		return args.value(0);
	const std::string folder = csystem::get_downloadfolder().full_path;
	if (!folder.empty())
		args.write_text(0, folder);
	return args.value(0);
}

int64_t SI_now(cinterpreter& ip, callargs& args)
{
	if (!args.value(0))
		return 0;
	return to_buffer(ip, args, datetime::now().write(static_cast<DateForm>(args.integer(1, shortDateTime))));
}

int64_t SI_time_diff(cinterpreter&, callargs& args)
{
	const std::string a = args.str(0), b = args.str(1);
	if (a.empty() || b.empty())
		return 0;
	return static_cast<int32_t>(datetime(cstring(a), shortDateTime).diff(datetime(cstring(b), shortDateTime), datetime::Seconds));
}

int64_t SI_app_path(cinterpreter& ip, callargs& args) { return to_buffer(ip, args, app_path()); }
int64_t SI_plugin_path(cinterpreter& ip, callargs& args) { return to_buffer(ip, args, plugin_path()); }
int64_t SI_revision(cinterpreter& ip, callargs&) { return scvalues::hold_text(ip, stRevisionHolder, "25152"); }
int64_t SI_vomra_version(cinterpreter& ip, callargs&) { return scvalues::hold_text(ip, stVersionHolder, "4.1.6"); }

int64_t SI_version(cinterpreter&, callargs& args)
{
	args.put_int(0, 0);
	return -1;
}

template <int64_t Value>
int64_t fixed(cinterpreter&, callargs&)
{
	return Value;
}

int64_t SI_pid(cinterpreter&, callargs&) { return corestate::get_pid(); }

int64_t SI_sleep(cinterpreter&, callargs& args)
{
	const int64_t ms = args.integer(0);
	csystem::sleep(static_cast<SInt32>(ms > 0x7FFFFFFF ? 0x7FFFFFFF : ms));
	return 0;
}

int64_t SI_cmd(cinterpreter&, callargs& args)
{
	const std::string c = args.str(0);
	if (c.empty())
		return kItemEmptyErr;
	return csystem::system(cstring(c));
}

int64_t SI_send_mail(cinterpreter&, callargs&)
{
	wlog("# system::send_mail not supported for Linux for now\n");
	return 0;
}

int64_t SI_crypt(cinterpreter&, callargs& args) { return args.value(1); }

// ---------------------------------------------------------------- transfers

int64_t SI_file_download(cinterpreter&, callargs& args)
{
	const std::string url = args.str(0), path = args.str(1);
	if (url.empty() || path.empty())
		return kParameterMissingErr;
	cfile target = script_file(path);
	if (target.exists() && args.integer(2) == 0)
		return kSystemExists;
	if (target.is_folder())
		return kSystemExists;
	if (cfile::is_url(cstring(url)))
		return target.download(cstring(url));
	// A local source is read as a script path. An existing target is replaced
	// by a copy made beside it under a name of its own, so a failed copy
	// leaves it as it was.
	cfile source = script_file(url);
	if (!target.exists())
		return target.download(source.full_path);
	if (!source.is_file())
		return source.exists() ? kSystemExists : kSystemNotFound;
	static int stCopies = 0;
	const std::string tmpName = ".download-" + std::to_string(corestate::get_pid()) + "-" + std::to_string(++stCopies);
	cfile folder(target.path('/'));
	cfile made;
	if (const OSStatus_ r = source.duplicate(made, folder, tmpName.c_str(), false))
		return r;
	if (::rename(std::string(made.full_path).c_str(), std::string(target.full_path).c_str()) != 0) {
		const int e = errno;
		made.remove();
		return e;
	}
	return 0;
}

int64_t SI_file_upload(cinterpreter&, callargs& args)
{
	const std::string path = args.str(0), url = args.str(1);
	cfile source = script_file(path);
	if (path.empty() || !source.exists())
		return kSystemNotFound;
	if (url.empty())
		return kParameterMissingErr;
	return source.upload(cfile::is_url(cstring(url)) ? cstring(url) : script_file(url).full_path);
}

int64_t SI_file_launch(cinterpreter&, callargs& args)
{
	const std::string t = args.str(0);
	if (t.empty())
		return kParameterMissingErr;
	if (cfile::is_url(cstring(t))) {
		std::string u;
		for (size_t i = 0; i < t.size(); ++i) {
			if (t.compare(i, 3, "%23") == 0) {
				u += '#';
				i += 2;
			} else
				u += t[i];
		}
		return csystem::launch(cstring(u));
	}
	cfile f = script_file(t);
	if (!f.exists())
		return kSystemNotFound;
	return f.launch();
}

// ---------------------------------------------------------------- data files

struct datafile {
	SInt32 id = 0;
	cstring path, alias;
	bool enabled = false;
};

// Every data file of the current XML data folder in list order; false without
// a folder or when its list cannot be read.
bool read_datafiles(datapool& pool, std::vector<datafile>& out)
{
	if (!pool.xmled())
		return false;
	cxmltree engine("datafiles.xml", pool, false, nullptr, nullptr, nullptr, nullptr, cxml::kParserDefault);
	engine.send("select id, path, alias, enabled node datafiles.datafile where id > 0");
	datafile d;
	SInt32 enabled = 0;
	engine >> d.id >> d.path >> d.alias >> enabled;
	if (!engine.execute(true))
		return false;
	while (engine.fetch()) {
		d.enabled = enabled > 0;
		out.push_back(d);
	}
	return true;
}

// The first data file with that id (when above 0) or, failing that, that
// alias (when not empty); null for none. skipDisabled passes over disabled
// ones.
const datafile* find_datafile(const std::vector<datafile>& list, int64_t id, const std::string& alias, bool skipDisabled)
{
	for (const datafile& d : list)
		if (!(skipDisabled && !d.enabled) && id > 0 && d.id == id)
			return &d;
	for (const datafile& d : list)
		if (!(skipDisabled && !d.enabled) && !alias.empty() && std::string(d.alias) == alias)
			return &d;
	return nullptr;
}

int64_t SI_setdatafile(cinterpreter&, callargs& args)
{
	datapool pool = datapool::current();
	std::vector<datafile> list;
	const std::string newPath = args.str(0);
	if (newPath.empty() || !read_datafiles(pool, list))
		return kNoDataFoundErr;
	const datafile* d = find_datafile(list, args.integer(1), args.str(2), false);
	const auto change = script::get_hooks().datafiles.change;
	if (!d || !change || !change(idtype(d->id), d->alias, cstring(newPath)))
		return kNoDataFoundErr;
	// The aliases the path macros read follow the change.
	std::vector<corestate::xmlalias> aliases;
	if (corestate::get_xmlaliases(aliases)) {
		for (corestate::xmlalias& a : aliases)
			if (std::string(a.alias) == std::string(d->alias))
				a.path = cstring(newPath);
		corestate::set_xmlaliases(&aliases);
	}
	return 0;
}

int64_t SI_enable_datafile(cinterpreter&, callargs& args)
{
	datapool pool = datapool::current();
	std::vector<datafile> list;
	const datafile* d = read_datafiles(pool, list) ? find_datafile(list, args.integer(1), args.str(2), false) : nullptr;
	const auto enable = script::get_hooks().datafiles.enable;
	const bool done = enable && enable(idtype(d ? d->id : args.integer(1)), args.integer(0) > 0);
	return d && done ? 0 : kNoDataFoundErr;
}

int64_t SI_getdatafile(cinterpreter& ip, callargs& args)
{
	std::string out;
	datapool pool = datapool::current();
	std::vector<datafile> list;
	if (args.count() > 0 && read_datafiles(pool, list)) {
		const bool enabledOnly = args.integer(2, 1) != 0;
		const bool extended = args.integer(3, 1) != 0;
		if (const datafile* d = find_datafile(list, args.integer(0), args.str(1), enabledOnly)) {
			out = d->path;
			if (extended)
				out = cfile::is_complete(d->path) ? std::string(cfile(d->path).fullpath()) : std::string(pool.xml()) + "/" + out;
		}
	}
	return scvalues::hold_text(ip, stDatafileHolder, out);
}

// ---------------------------------------------------------------- watch, layout rules

int64_t SI_set_docwatch(cinterpreter&, callargs& args)
{
	stDocWatch = args.integer(0, 1) != 0;
	wlog("\n####\tDocWatch turned %s\n\n", stDocWatch ? "on" : "off");
	return 0;
}

int64_t SI_get_docwatch(cinterpreter&, callargs&) { return stDocWatch ? 1 : 0; }

int64_t SI_suppress_layout_rules(cinterpreter&, callargs& args)
{
	const uint64_t k = static_cast<uint64_t>(args.integer(0));
	return static_cast<int64_t>(activate_layout_rules(k ? ~k : 0, true));
}

int64_t SI_wakeup_layout_rules(cinterpreter&, callargs& args)
{
	const uint64_t k = static_cast<uint64_t>(args.integer(0));
	const uint64_t before = stLayoutRules;
	activate_layout_rules(k ? before | k : kAllKinds, false);
	return static_cast<int64_t>(before);
}

// ---------------------------------------------------------------- globals

int64_t SI_commit_global(cinterpreter&, callargs& args)
{
	const cstring name(args.str(0));
	const int64_t result = write_globals(datapool::current(), false, name);
	const auto commit = script::get_hooks().datafiles.commit_global;
	if (result == 0 && commit)
		commit(name);
	return result;
}

int64_t SI_reload_globals(cinterpreter&, callargs&) { return read_globals(datapool::current()); }

int64_t SI_set_global(cinterpreter&, callargs& args)
{
	return set_global(cstring(args.str(0)), cstring(args.str(1)));
}

int64_t SI_get_global(cinterpreter& ip, callargs& args)
{
	const std::string value = get_global(cstring(args.str(0)));
	const int64_t own = scvalues::hold_text(ip, stGlobalHolder, value);
	if (args.count() > 1 && args.write_text(1, value) >= 0)
		return args.value(1);
	return own;
}

// The value of a placeholder keyword in the context of a text range or a frame.
int64_t SI_key_value(cinterpreter& ip, callargs& args)
{
	std::string out;
	const std::string key = args.str(0);
	auto* host = dynamic_cast<cscript*>(&ip);
	if (!key.empty() && host) {
		const UIDRef* frame = args.count() > 1 ? static_cast<const UIDRef*>(args.object(1, kUIDRef)) : nullptr;
		ctextmodel* tm = nullptr;
		int32 start = static_cast<int32>(args.integer(2, 0));
		int32 len = static_cast<int32>(args.integer(3, -1));
		// A placeholder statement on the story's range, or on the frame (or
		// nothing) when there is no story; its value when it knows the key.
		statement1 stmt{cstring()};
		if (host->text_destination(frame, tm, start, len) && tm)
			stmt.Init(tm, start, len);
		else
			stmt.Init(frame ? *frame : UIDRef());
		cstring value;
		if (stmt.replace(cstring(key.c_str()), value))
			out = std::string(value.c_str());
	}
	return ip.own_result(args, out);
}

// ---------------------------------------------------------------- fonts

int64_t SI_font_info(cinterpreter&, callargs& args)
{
	std::string fontName = args.str(0), psName = args.str(2);
	// provisional: the font-name registry's lookup replaces this; until then a
	// missing name is the other one.
	const std::string ps = !psName.empty() ? psName : fontName;
	if (ps.empty())
		return -1;
	PDF* p = open_canvas();
	if (!p)
		return -1;
	double asc = 0, desc = 0;
	try {
		const int font = PDF_load_font(p, ps.c_str(), 0, "auto", "errorpolicy=return");
		if (font < 0)
			return -1;
		asc = PDF_info_font(p, font, "ascender", "fontsize=10");
		desc = PDF_info_font(p, font, "descender", "fontsize=10");
	} catch (const pdfkit::error&) {
		return -1;
	}
	if (fontName.empty())
		args.write_text(0, ps);
	if (psName.empty())
		args.write_text(2, ps);
	args.put_real(3, asc);
	args.put_real(4, desc);
	return 0;
}

// The font database (built on first use, unless the text functions built it).
int64_t SI_fontdb_count(cinterpreter&, callargs&)
{
	text::ensure_font_db();
	return static_cast<int64_t>(text::stFontsDB.size());
}

int64_t SI_fontdb_get_fontname(cinterpreter& ip, callargs& args)
{
	text::ensure_font_db();
	const text::font_variants* f = args.count() > 0 ? text::find_font_i(static_cast<int32_t>(args.integer(0))) : nullptr;
	return ip.own_result(args, f ? std::string(f->fName) : std::string());
}

// A face of the family: the italic or regular name of the slot for weight
// (0..8) and stretch (-4..4); highPriority (when given) gets the slot's flag.
int64_t fontdb_face(cinterpreter& ip, callargs& args, text::font_variants* f)
{
	std::string face;
	const int64_t w = args.integer(1), st = args.integer(2);
	if (args.count() >= 4 && f && w >= 0 && w <= 8 && st >= -4 && st <= 4) {
		const text::font_stretch_variant& v = f->slot(static_cast<int>(w), static_cast<int>(st + 4));
		face = args.integer(3) ? v.fItalic : v.fRegular;
		args.put_int(4, v.fHighPrio ? 1 : 0);
	}
	return ip.own_result(args, face);
}

int64_t SI_fontdb_by_index(cinterpreter& ip, callargs& args)
{
	text::ensure_font_db();
	return fontdb_face(ip, args, text::find_font_i(static_cast<int32_t>(args.integer(0))));
}

int64_t SI_fontdb_by_name(cinterpreter& ip, callargs& args)
{
	text::ensure_font_db();
	return fontdb_face(ip, args, text::find_font_v(cstring(args.str(0))));
}

int64_t SI_fontdb_mark_missing(cinterpreter&, callargs& args)
{
	const int64_t style = args.integer(0);
	switch (style) {
	case 0:
	case 3: text::gMarkMissingStyle = static_cast<int>(style); return 0;
	case 1:
		text::gMarkMissingStyle = 1;
		if (args.count() > 1)
			text::gMarkMissingStyleTint = args.number(1);
		return 0;
	case 2:
		text::gMarkMissingStyle = 2;
		if (args.count() > 1)
			text::gMarkMissingStyleRed = static_cast<int>(args.integer(1));
		if (args.count() > 2)
			text::gMarkMissingStyleGreen = static_cast<int>(args.integer(2));
		if (args.count() > 3)
			text::gMarkMissingStyleBlue = static_cast<int>(args.integer(3));
		if (args.count() > 4)
			text::gMarkMissingStyleTint = args.number(4);
		return 0;
	default: return -1;
	}
}

}  // namespace

#include "builtin_table_system.inc"

bool docwatch_state() { return stDocWatch; }
void set_docwatch_state(bool on) { stDocWatch = on; }

uint64_t activate_layout_rules(uint64_t kinds, bool forSuppress)
{
	const uint64_t before = stLayoutRules;
	stLayoutRules = forSuppress ? (kinds & before) : kinds;
	return before;
}

uint64_t active_layout_rules() { return stLayoutRules; }

cstring app_path() { return corestate::get_apppath(0, cstring()); }
cstring plugin_path() { return app_path() + cstring("/Plug-Ins"); }

}  // namespace script
