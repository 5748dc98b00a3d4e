/*
 * Gives scripts their file functions: open files, tests, path parts, copying and moving, folders,
 * archives, dates, digests and PDF page counts. Most rows read a path argument, reject an empty
 * one and resolve it through script_file, which puts relative paths under the working directory.
 * Open files live as openfile objects behind interpreter handles, and stOpen records which of them
 * are valid between SI_open and close_file. Results are mostly numbers, with negative values for
 * errors, while texts go into a destination argument or a holder of the built-in.
 */
#include "script/runtime/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/corestate.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/md5.h"
#include "base/regularfile.h"
#include "base/texthelpers.h"
#include "base/textconv.h"
#include "base/typedlists.h"
#include "db/database.h"
#include "db/datapool.h"
#include "script/runtime/stringlists.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "sdk/calert.h"
#include "sdk/resultcodes.h"

namespace script {

namespace {

// These codes go back to the script as results, so scripts may depend on their values. Some serve
// more than one case: pdf_count_pages returns kExists for a folder, and SI_unzip returns kBadPath
// for an unknown action.
constexpr int64_t kBadName = -37;
constexpr int64_t kCannotOpen = -38;
constexpr int64_t kNotFound = -43;
constexpr int64_t kExists = -48;
constexpr int64_t kBadPath = -50;
constexpr int64_t kNoMemory = -108;
constexpr int kDefaultPoll = 10;
constexpr size_t kDigestBlock = 8192;

// Own result texts, one per built-in.
scvalues::text_holder stNthHolder, stUncurtainHolder, stMd5Holder;

// ---------------------------------------------------------------- handles

// An open file of a script. The set holds every live one, so that a handle
// of another module's typed entry is never taken for a file.
struct openfile {
	cfile f;
};
std::set<void*> stOpen;

// Handed to ip.alloc by SI_open as the clean-up of the entry. The pointer leaves stOpen before the
// object is deleted, so file_arg cannot accept a stale one.
void close_file(void* p)
{
	auto* o = static_cast<openfile*>(p);
	stOpen.erase(p);
	o->f.close();
	delete o;
}

openfile* file_arg(const callargs& args, int i)
{
	void* p = args.object(i, kTypedAlloc);
	// The lookup compares only the pointer value, so the object is not touched until it is known
	// to be an openfile.
	return p && stOpen.count(p) ? static_cast<openfile*>(p) : nullptr;
}

bool has_char(const std::string& s, char c) { return s.find(c) != std::string::npos; }

// A name that stays inside its folder: no separator, not "." or "..".
bool plain_name(const std::string& n) { return !n.empty() && !has_char(n, '/') && !has_char(n, '\\') && n != "." && n != ".."; }

// Makes an empty file at the path through a temporary file of a unique name
// in the cache folder, copied beside the target; 0 on success.
int create_through_cache(cfile& target)
{
	std::string cache = corestate::cache_path();
	if (cache.empty())
		return -1;
	// The cache folder may not exist yet, and mkstemp does not create folders.
	cfile::make_path(cstring(cache));
	std::string tmp = cache + "/fileopen-XXXXXX";
	// mkstemp replaces the X characters inside tmp itself, so tmp holds the real name afterwards.
	// Only the name is needed, hence the descriptor is closed at once.
	const int fd = ::mkstemp(tmp.data());
	if (fd < 0)
		return -1;
	::close(fd);
	const OSStatus_ r = target.download(cstring(tmp));
	::unlink(tmp.c_str());
	// The temporary file is gone by now whatever the copy returned; success also requires that the
	// target can really be seen.
	return r == 0 && target.exists() ? 0 : -1;
}

// Gives a handle, -1 for a bad path or mode or a file that is missing or cannot be made, and 0
// when the opening itself fails. Only the letters r, w, a and b of the mode count, in any order.
// Until the object is in stOpen nobody else owns it, so each early return deletes it.
int64_t SI_open(cinterpreter& ip, callargs& args)
{
	const std::string path = args.str(0), mode = args.str(1);
	const bool r = has_char(mode, 'r'), w = has_char(mode, 'w'), a = has_char(mode, 'a'), b = has_char(mode, 'b');
	if (path.empty() || (!r && !w && !a))
		return -1;
	auto* o = new openfile{script_file(path)};
	cfile& f = o->f;
	OSStatus_ opened;
	if (w || a) {
		// Writing creates a missing file: first directly, then through the cache folder if the
		// file still does not exist. Reading alone never creates one.
		if (!f.exists())
			f.create(true, true);
		if (!f.exists() && create_through_cache(f) != 0) {
			delete o;
			return -1;
		}
		if (!f.exists() || f.is_folder()) {
			delete o;
			return -1;
		}
		// Mode 3 is used when r is combined with w or a, mode 2 for writing or appending alone,
		// and mode 1 below for reading alone.
		opened = r ? f.open(3, b) : f.open(2, b, a);
	} else {
		if (!f.exists() || f.is_folder()) {
			delete o;
			return -1;
		}
		opened = f.open(1, b);
	}
	if (opened != 0 || !f.stream()) {
		delete o;
		return 0;
	}
	// Registered before the handle exists, since file_arg refuses pointers that are not in the
	// set.
	stOpen.insert(o);
	return ip.alloc(kTypedAlloc, o, &close_file);
}

int64_t SI_write(cinterpreter&, callargs& args)
{
	openfile* o = file_arg(args, 0);
	std::string s;
	if (!o || !args.text(1, s))
		return 0;
	const int64_t len = args.integer(2);
	// A length below 1 means the whole text, and a larger one is cut to it: for a text of 5
	// characters, 0 and 9 both write 5, while 3 writes 3.
	const size_t n = len < 1 ? s.size() : std::min(s.size(), static_cast<size_t>(len));
	if (n == 0)
		return 0;
	ByteCount done = 0;
	o->f.write(0, 0, n, s.data(), &done);
	return done;
}

int64_t SI_read(cinterpreter& ip, callargs& args)
{
	openfile* o = file_arg(args, 0);
	const int64_t maxlen = args.integer(2);
	// A maximum of 1 or less reads nothing.
	if (!o || maxlen <= 1)
		return 0;
	const int64_t room = ip.space().room(args.value(1));
	if (room <= 0)
		return 0;
	// The read never exceeds the script's buffer: a maximum of 4096 with 100 bytes of room reads
	// at most 100 and logs the limit.
	const size_t n = static_cast<size_t>(std::min(maxlen, room));
	unsigned char* p = ip.space().resolve(args.value(1), n);
	if (!p)
		return 0;
	if (room < maxlen)
		wlog("# %s: read limited to the buffer's %zu bytes\n", args.name().c_str(), n);
	ByteCount got = 0;
	o->f.read(0, 0, n, p, &got);
	return got;
}

// Replaces a script string with the whole file and returns the number of raw bytes read, not the
// length of the resulting text. The string is left unchanged if the handle or the target is
// invalid.
int64_t SI_read_str(cinterpreter& ip, callargs& args)
{
	openfile* o = file_arg(args, 0);
	std::string* target = args.type(1) == cstring_ ? ip.string_object(args.value(1)) : nullptr;
	if (!o || !target)
		return 0;
	FILE* s = o->f.stream();
	std::string bytes;
	// Starts from the beginning wherever earlier reads or writes left the position, which
	// afterwards is at the end of the file.
	if (s && std::fseek(s, 0, SEEK_SET) == 0) {
		char buf[kDigestBlock];
		size_t n;
		while ((n = std::fread(buf, 1, sizeof buf, s)) > 0)
			bytes.append(buf, n);
	}
	const int64_t enc = args.integer(2);
	// Only encoding 4 keeps zero bytes. Otherwise the text ends at the first one: 10 bytes with a
	// zero at index 4 give a text of 4, and the result is still 10.
	std::string text = enc == 4 ? bytes : std::string(bytes.c_str());
	// Encodings 1 to 3 convert from the system, Windows and Mac character sets to UTF-8; other
	// values leave the bytes as they are.
	if (enc >= 1 && enc <= 3) {
		const char* c = enc == 1 ? s_SysStr2UTF8Str(text.c_str()) : enc == 2 ? s_WinStr2UTF8Str(text.c_str())
																	 : s_MacStr2UTF8Str(text.c_str());
		text = c ? std::string(c) : std::string();
	}
	*target = text;
	return static_cast<int64_t>(bytes.size());
}

int64_t SI_close(cinterpreter& ip, callargs& args)
{
	openfile* o = file_arg(args, 0);
	// A handle that was already closed is no longer in stOpen and gives -2 as well.
	if (!o)
		return -2;
	ip.release(kTypedAlloc, o, true, false);
	return 0;
}

// ---------------------------------------------------------------- tests

// The file of a recorded image while the data pool plays back recorded calls,
// else f itself.
cfile recorded_image(const cfile& f, const std::string& text)
{
	datapool pool = datapool::current();
	database* dbc = pool.dbc();
	if (!dbc || !dbc->is_playback() || text.size() <= 2)
		return f;
	// A path with a drive letter gets a folder prefix of its own, "C:" giving "/C_". A full path
	// /img/a.png without a drive maps to /_images/img/a.png below the records folder.
	std::string drive = text.size() > 1 && text[1] == ':' ? "/" + std::string(1, text[0]) + "_" : std::string();
	std::string full = f.full_path;
	std::replace(full.begin(), full.end(), ':', '_');
	return cfile(cstring(std::string(dbc->get_records_folder()) + "/_images" + drive + full));
}

int64_t SI_exists(cinterpreter&, callargs& args)
{
	const std::string p = args.str(0);
	if (p.empty())
		return 0;
	const cfile f = script_file(p);
	// During playback a file counts as existing if either the real path or its recorded copy does.
	return f.exists() || recorded_image(f, p).exists() ? 1 : 0;
}

int64_t SI_isfile(cinterpreter&, callargs& args)
{
	const std::string p = args.str(0);
	return !p.empty() && script_file(p).is_file() ? 1 : 0;
}

int64_t SI_isfolder(cinterpreter&, callargs& args)
{
	const std::string p = args.str(0);
	return !p.empty() && script_file(p).is_folder() ? 1 : 0;
}

// Waits until the path exists, giving 1, or the time in argument 1 is used up, giving 0. The time
// is the sum of the requested pauses, not a clock reading, so the real wait can be longer.
int64_t SI_wait(cinterpreter&, callargs& args)
{
	const std::string p = args.str(0);
	if (p.empty())
		return 0;
	const int64_t waitMs = args.integer(1);
	int64_t poll = args.count() > 2 ? args.integer(2) : kDefaultPoll;
	// A step of 0 or less would keep waited from growing, and the loop might never end.
	if (poll <= 0)
		poll = kDefaultPoll;
	const cfile f = script_file(p);
	// The test comes before the time check, so a wait of 0 still looks once. With a wait of 25 and
	// a poll of 10 it looks at 0, 10, 20 and 30, then gives up.
	for (int64_t waited = 0;; waited += poll) {
		if (f.exists())
			return 1;
		if (waited >= waitMs)
			return 0;
		// The cap keeps a huge poll value within the 32-bit argument of sleep.
		csystem::sleep(static_cast<SInt32>(std::min<int64_t>(poll, 0x7FFFFFFF)));
	}
}

int64_t SI_size(cinterpreter&, callargs& args)
{
	const std::string p = args.str(0);
	if (p.empty())
		return 0;
	const cfile f = script_file(p);
	// A missing file gives 0, just like an empty one.
	return f.exists() ? static_cast<int64_t>(f.size()) : 0;
}

int64_t select_none(cinterpreter& ip, callargs& args, const char* message)
{
	// The destination is emptied so that the script does not take its old content for a selected
	// path.
	put_text(ip, args, 0, std::string());
	CAlert::ErrorAlert(message);
	return 0;
}

int64_t SI_select_file(cinterpreter& ip, callargs& a) { return select_none(ip, a, "file::select_file not available in vomra_pdf."); }
int64_t SI_select_folder(cinterpreter& ip, callargs& a) { return select_none(ip, a, "file::select_folder not available in vomra_pdf."); }

// ---------------------------------------------------------------- path parts

template <cstring (*Part)(const cfile&, const callargs&)>
int64_t path_part(cinterpreter& ip, callargs& args)
{
	const std::string p = args.str(1);
	return put_text(ip, args, 0, p.empty() ? std::string() : std::string(Part(cfile(cstring(p)), args)));
}

cstring name_of(const cfile& f, const callargs&) { return f.name('/', false); }
cstring shortname_of(const cfile& f, const callargs&) { return cfile(f.name('/', false).c_str()).shortname('.'); }
cstring extender_of(const cfile& f, const callargs&) { return f.extender('.'); }
cstring path_of(const cfile& f, const callargs&) { return f.path('/'); }
cstring volume_of(const cfile& f, const callargs& args)
{
	const std::string d = args.str(2);
	// Only the first character of argument 2 counts as the separator; without one it is a slash.
	return f.volume(d.empty() ? '/' : d[0]);
}

// ---------------------------------------------------------------- copy, move, remove

// A file at target is removed when override allows it; else -48. 0 when the
// way is free.
int64_t clear_target(const std::string& target, bool override)
{
	cfile t(target.c_str());
	if (!t.exists())
		return 0;
	// A folder at the target is never removed, even with override.
	if (!override || !t.is_file())
		return kExists;
	// A failed removal returns its error, which makes the caller stop before it copies or moves.
	return t.remove();
}

int64_t SI_duplicate(cinterpreter&, callargs& args)
{
	const std::string s = args.str(0), d = args.str(1), newName = args.str(2);
	if (s.empty() || d.empty() || (!newName.empty() && !plain_name(newName)))
		return kBadPath;
	cfile src = script_file(s), dst = script_file(d);
	if (!src.exists())
		return kNotFound;
	// A missing argument 3 means that the folder may be created. SI_move orders its flags alike,
	// create and then override, but they begin one argument earlier and creation is off by
	// default.
	const bool createPath = args.count() > 3 ? args.integer(3) != 0 : true;
	const bool override = args.integer(4) != 0;
	// The target is the destination folder plus the new name, or the source's own name if none is
	// given. Any non-zero result ends the call here.
	if (const int64_t r = clear_target(std::string(dst.full_path) + "/" + (newName.empty() ? std::string(src.name('/', false)) : newName), override))
		return r;
	if (!dst.exists() && !createPath)
		return kNotFound;
	cfile made;
	return src.duplicate(made, dst, newName.empty() ? nullptr : newName.c_str(), createPath);
}

int64_t SI_move(cinterpreter&, callargs& args)
{
	const std::string s = args.str(0), d = args.str(1);
	if (s.empty() || d.empty())
		return kBadPath;
	cfile src = script_file(s), dst = script_file(d);
	if (!src.exists())
		return kNotFound;
	if (const int64_t r = clear_target(std::string(dst.full_path) + "/" + std::string(src.name('/', false)), args.integer(3) != 0))
		return r;
	if (args.integer(2) != 0) {
		// Here the folder is made before the move, because the check below insists on an existing
		// one.
		if (const OSStatus_ r = cfile::make_path(dst.full_path))
			return r;
	}
	if (!dst.is_folder())
		return kNotFound;
	return src.move(&dst);
}

int64_t SI_remove(cinterpreter&, callargs& args)
{
	const std::string p = args.str(0);
	if (p.empty())
		return kBadPath;
	cfile f = script_file(p);
	// Removing something that does not exist counts as success.
	return f.exists() ? f.remove() : 0;
}

int64_t SI_rename(cinterpreter&, callargs& args)
{
	const std::string p = args.str(0), n = args.str(1);
	// A name with a separator would turn the rename into a move to another folder.
	if (p.empty() || n.empty() || !plain_name(n))
		return kBadPath;
	cfile f = script_file(p);
	if (!f.exists())
		return kNotFound;
	return f.rename(cstring(n));
}

// ---------------------------------------------------------------- folders

int64_t SI_count(cinterpreter&, callargs& args)
{
	const std::string p = args.str(0);
	return p.empty() ? 0 : script_file(p).count();
}

int64_t SI_get_nth(cinterpreter& ip, callargs& args)
{
	std::string out;
	const std::string p = args.str(0);
	const int64_t i = args.integer(1);
	// The index must fit in 32 bits before the cast, or 4294967296 would wrap round to entry 0. A
	// rejected call gives the empty text.
	if (args.count() >= 2 && !p.empty() && i >= 0 && i <= 0xFFFFFFFFLL) {
		const cfile e = script_file(p)[static_cast<UInt32>(i)];
		out = e.full_path;
	}
	return scvalues::hold_text(ip, stNthHolder, out);
}

int64_t SI_uncurtain(cinterpreter& ip, callargs& args)
{
	std::string out;
	const std::string p = args.str(0);
	if (!p.empty()) {
		out = script_file(p).full_path;
		std::vector<corestate::xmlalias> aliases;
		if (corestate::get_xmlaliases(aliases)) {
			for (const corestate::xmlalias& a : aliases) {
				if (!a.enabled || a.alias.empty())
					continue;
				const std::string key = "$" + std::string(a.alias), value = a.path;
				// The search goes on behind the inserted value. With alias a and value "$a/b", the
				// text "$a" becomes "$a/b" and the search resumes at 4; resuming at 0 would find
				// "$a" again without end. Aliases are applied in list order, so a later one can
				// also replace text that an earlier one inserted.
				for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + value.size()))
					out.replace(at, key.size(), value);
			}
		}
	}
	return scvalues::hold_text(ip, stUncurtainHolder, out);
}

// The file that path argument i names when it passes test: 0 with f set;
// emptyErr for an empty path, failErr for a file that fails the test.
int64_t file_arg(const callargs& args, int i, bool (cfile::*test)() const, int64_t emptyErr, int64_t failErr, cfile& f)
{
	const std::string p = args.str(i);
	if (p.empty())
		return emptyErr;
	f = script_file(p);
	return (f.*test)() ? 0 : failErr;
}

// ---------------------------------------------------------------- archives

int64_t SI_zip(cinterpreter&, callargs& args)
{
	cfile src;
	if (const int64_t e = file_arg(args, 0, &cfile::exists, kNotFound, kNotFound, src))
		return e;
	const std::string name = src.name('/', false);
	std::string archive = args.str(1);
	if (archive.empty()) {
		// Beside the source.
		std::string folder = src.path('/');
		archive = folder + "/" + name + ".zip";
	} else if (archive.back() == '/' || archive.back() == '\\')
		archive += name + ".zip";
	cfile zipFile = script_file(archive);
	// A folder given without a closing slash is refused instead of being completed with a name.
	if (zipFile.is_folder())
		return kNotFound;
	if (!zipFile.exists()) {
		if (const OSStatus_ r = cfile::make_path(zipFile.path('/')))
			return r;
	}
	return zipFile.zip(src.full_path);
}

int64_t SI_unzip(cinterpreter&, callargs& args)
{
	cfile archive;
	if (const int64_t e = file_arg(args, 0, &cfile::is_file, kNotFound, kNotFound, archive))
		return e;
	const std::string d = args.str(1);
	// Without a destination the archive is unpacked into the folder it lies in.
	const cstring dest = d.empty() ? archive.path('/') : script_file(d).full_path;
	auto* list = static_cast<StringListCl*>(args.object(3, kCLStringList));
	// The list is emptied before the action is looked at, so it loses its old strings even when
	// nothing is listed.
	if (list)
		list->clear_strings();
	// Action 1 lists the contents and needs the list; action 2, the default, unpacks and leaves
	// the list empty.
	const int64_t action = args.count() > 4 ? args.integer(4) : 2;
	if (action == 1) {
		if (!list)
			return kBadPath;
		return archive.unzip(dest, cfile::kListAll, false, list);
	}
	if (action != 2)
		return kBadPath;
	return archive.unzip(dest, cfile::kDecompress, false, nullptr);
}

// ---------------------------------------------------------------- dates

int64_t SI_get_date(cinterpreter& ip, callargs& args)
{
	cfile f;
	if (const int64_t e = file_arg(args, 0, &cfile::exists, kItemEmptyErr, -1, f))
		return e;
	const int64_t what = args.integer(1);
	// Kinds other than 0, 1 and 3 are not an error: the zero date is written and the call returns
	// 0.
	const datetime dt = (what == 0 || what == 1 || what == 3) ? f.get_date(static_cast<cfile::date_type>(what))
															  : datetime::zero();
	if (args.count() > 3)
		put_text(ip, args, 3, dt.write(static_cast<DateForm>(args.integer(2))));
	return 0;
}

// Takes the date as one text, with exactly three arguments, or as six numbers in arguments 2 to 7.
// In other cases dt keeps its default value. Success gives 0; a missing file, an invalid number or
// a failed change gives -1.
int64_t SI_set_date(cinterpreter&, callargs& args)
{
	cfile f;
	if (const int64_t e = file_arg(args, 0, &cfile::exists, kItemEmptyErr, -1, f))
		return e;
	datetime dt;
	const std::string given = args.str(2);
	if (args.count() == 3 && !given.empty())
		dt = datetime(cstring(given), shortDateTime);
	else if (args.count() >= 8) {
		auto v = [&](int i) { return args.integer(i); };
		const bool timeOk = v(5) >= 0 && v(5) <= 23 && v(6) >= 0 && v(6) <= 59 && v(7) >= 0 && v(7) <= 59;
		// The ranges are checked on the full 64-bit values, before the casts to short could turn a
		// large number into a valid one.
		if (!timeOk || !datetime::valid_date(v(4), v(3), v(2)))
			return -1;
		dt = datetime(static_cast<short>(v(2)), static_cast<short>(v(3)), static_cast<short>(v(4)),
			static_cast<short>(v(5)), static_cast<short>(v(6)), static_cast<short>(v(7)));
	}
	const int64_t what = args.integer(1);
	// Only the modification and access dates can be set, although SI_get_date accepts three kinds.
	if (what != cfile::modified && what != cfile::access)
		return -1;
	return f.set_date(dt, static_cast<cfile::date_type>(what)) == 0 ? 0 : -1;
}

// ---------------------------------------------------------------- digest, page count

int64_t SI_md5hash(cinterpreter& ip, callargs& args)
{
	const std::string p = args.str(0);
	return scvalues::hold_text(ip, stMd5Holder, p.empty() ? std::string() : file_md5(script_file(p).full_path));
}

int64_t SI_pdf_count_pages(cinterpreter&, callargs& args)
{
	const std::string p = args.str(0);
	return p.empty() ? -1 : pdf_count_pages(script_file(p).full_path);
}

// The tag of the first place where at matches: from the nearest "<<" before
// the match (not one in the first two bytes) to the match's end; empty when
// there is none.
std::string_view find_tag(std::string_view text, size_t (*at)(std::string_view, size_t&))
{
	size_t end = 0;
	const size_t start = at(text, end);
	if (start == std::string_view::npos || start < 2)
		return {};
	const size_t open = text.rfind("<<", start);
	if (open == std::string_view::npos || open < 2)
		return {};
	return text.substr(open, end - open);
}

// "/Type", blanks, tabs and line feeds, "/Pages", no ">" up to ">>".
size_t type_pages(std::string_view t, size_t& end)
{
	for (size_t p = t.find("/Type"); p != std::string_view::npos; p = t.find("/Type", p + 1)) {
		size_t q = p + 5;
		while (q < t.size() && (t[q] == ' ' || t[q] == '\t' || t[q] == '\n'))
			++q;
		// q is at most the size of the text, which compare needs: it throws for a position beyond
		// the end. "/Type /Page" without the s does not match, and the search goes on.
		if (t.compare(q, 6, "/Pages") != 0)
			continue;
		const size_t gt = t.find('>', q + 6);
		// The first ">" must be half of a ">>". A single one, as in "<ab>", rejects this place and
		// the next "/Type" is tried.
		if (gt != std::string_view::npos && gt + 1 < t.size() && t[gt + 1] == '>') {
			end = gt + 2;
			return p;
		}
	}
	return std::string_view::npos;
}

// "/Linearized", no ">" up to ">>".
size_t linearized(std::string_view t, size_t& end)
{
	for (size_t p = t.find("/Linearized"); p != std::string_view::npos; p = t.find("/Linearized", p + 1)) {
		// 11 is the length of "/Linearized", so the search begins right behind it.
		const size_t gt = t.find('>', p + 11);
		if (gt != std::string_view::npos && gt + 1 < t.size() && t[gt + 1] == '>') {
			end = gt + 2;
			return p;
		}
	}
	return std::string_view::npos;
}

// The digits after the first key (with its one blank) that has any; -1.
long read_number(std::string_view tag, std::string_view key)
{
	for (size_t p = tag.find(key); p != std::string_view::npos; p = tag.find(key, p + 1)) {
		size_t q = p + key.size(), e = q;
		while (e < tag.size() && tag[e] >= '0' && tag[e] <= '9')
			++e;
		if (e > q)
			return std::strtol(std::string(tag.substr(q, std::min<size_t>(e - q, 18))).c_str(), nullptr, 10);
	}
	return -1;
}

}  // namespace

#include "builtin_table_files.inc"

// Resolves a script's path: complete and empty paths come back as they are, others are put below
// the working directory. With /work as that directory, a/b.txt becomes /work/a/b.txt. If the
// directory cannot be read, the path stays relative.
cfile script_file(const std::string& path)
{
	cfile f{cstring(path)};
	const std::string full = f.full_path;
	if (full.empty() || cfile::is_complete(f.full_path))
		return f;
	char cwd[4096];
	if (!::getcwd(cwd, sizeof cwd))
		return f;
	return cfile{cstring(std::string(cwd) + "/" + full)};
}

// Returns a positive page count or a negative code that tells which step failed. It does not parse
// the PDF but searches its bytes, so the whole file is read into memory first.
long pdf_count_pages(const cstring& path)
{
	cfile f(path);
	if (!f.exists())
		return kNotFound;
	if (f.is_folder())
		return kExists;
	std::string ext = f.extender('.');
	// The lambda takes an unsigned char because tolower is undefined for negative values, which a
	// plain char can have for bytes above 127.
	std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	if (ext != "pdf")
		return kBadName;
	const UInt64 size = f.size();
	if (size == 0)
		return -1;
	// nothrow turns a failed allocation into a null pointer and so into kNoMemory instead of an
	// exception.
	std::unique_ptr<char[]> buffer(size < SIZE_MAX ? new (std::nothrow) char[size] : nullptr);
	if (!buffer)
		return kNoMemory;
	FILE* in = regular_file::fopen_read(std::string(f.full_path));
	if (!in)
		return kCannotOpen;
	const size_t got = std::fread(buffer.get(), 1, static_cast<size_t>(size), in);
	std::fclose(in);
	// Covers only the bytes really read, which may be fewer than the size asked for above.
	const std::string_view content(buffer.get(), got);
	// Uses the first page tree tag in the file: "/Count 12" in it gives 12. A missing or zero
	// count leads to the second attempt.
	long n = read_number(find_tag(content, type_pages), "/Count ");
	if (n > 0)
		return n;
	// A linearized PDF states its number of pages under /N near its start, which helps when the
	// page tree is not readable as plain text. If this fails too, the result is -2.
	n = read_number(find_tag(content, linearized), "/N ");
	return n > 0 ? n : -2;
}

// Reads the file in blocks, so its size does not matter for memory. A missing or unreadable file
// or a folder gives the empty text, whereas an empty file gives the digest of zero bytes.
std::string file_md5(const cstring& path)
{
	cfile f(path);
	if (!f.is_file())
		return std::string();
	FILE* in = regular_file::fopen_read(std::string(f.full_path));
	if (!in)
		return std::string();
	md5_state_s st;
	md5_init(&st);
	unsigned char buf[kDigestBlock];
	size_t n;
	while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
		md5_append(&st, buf, static_cast<int>(n));
	std::fclose(in);
	unsigned char d[16];
	md5_finish(&st, d);
	return hex_text(d, sizeof d, false);
}

}  // namespace script
