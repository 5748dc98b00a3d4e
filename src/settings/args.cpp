/*
 * Creates and destroys the run settings, turns raw option text into derived values (full paths,
 * adornment bits, image folders) and moves an oversized main log aside before logging starts. init
 * must come first, as gArgs is null until then, and fix_settings belongs after the last option
 * because it works on the finished values. release ends the settings and the session arguments
 * together.
 */
#include "settings/args.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/datetime.h"
#include "base/regularfile.h"
#include "sdk/calert.h"
#include "settings/options.h"
#include "settings/stringkeys.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

args* gArgs = nullptr;
StringList gArgStrings;

namespace {

// Overwrites and deletes the session arguments: they may hold passwords.
void wipe_arg_strings()
{
	for (cstring* s = gArgStrings.first(); s; s = gArgStrings.next())
		std::fill(s->begin(), s->end(), '\0');
	gArgStrings.clear(true);
}

// Every text of a "folder" child of a "folders" node, in document order.
void collect_folders(XMLNode* node, bool inFolders, std::vector<cstring>& out)
{
	// inFolders says whether node itself is a "folders" node. A "folder" elsewhere is not
	// collected, but its children are still searched.
	for_each_written_child(node, [inFolders, &out](XMLNode* child) {
		if (inFolders && child->name() == "folder")
			out.push_back(child->content);
		collect_folders(child, child->name() == "folders", out);
	});
}

} // namespace

args::args(const cstring& pp)
	: phyphens(pp + "/hyphenations"),
	  connections(pp + "/connections.xml"),
	  colorprofiles(pp + "/colorprofiles.xml"),
	  fProgramFolder(pp)
{
}

args::~args()
{
	folders.clear(true);
	// The password fields are overwritten before their memory goes back.
	std::fill(login_pwd.begin(), login_pwd.end(), '\0');
	std::fill(crypto.begin(), crypto.end(), '\0');
}

args* args::init(const cstring& pp)
{
	if (!gArgs) {
		gArgs = new args(pp);
		gArgs->globals.clear();
		// The colour switch points into the settings object, so release must detach it before the
		// delete.
		set_color_switch(&gArgs->no_bash_colors);
	}
	return gArgs;
}

void args::release()
{
	set_color_switch(nullptr);
	delete gArgs;
	gArgs = nullptr;
	wipe_arg_strings();
}

cstring args::complete(const cstring& value) const
{
	if (value.empty())
		return value;
	if (cfile::is_complete(value) || value.compare(0, 4, "aem@") == 0)
		return value;
	// With program folder "/opt/v", "logs/a.txt" becomes "/opt/v/logs/a.txt".
	return fProgramFolder + "/" + value;
}

void args::fix_settings()
{
	fix_adorns();
	fix_folders();
	if (login_type.upper().compare(0, 4, "SOAP") == 0)
		std::swap(login_client, login_lang);
}

UInt32 adornment_bit(char letter)
{
	// The position in this string is the bit number: t gives 1, o 2, F 4 and P 2048, so reordering
	// the letters changes the stored bits. The zero character is excluded because strchr would
	// find the terminator.
	static const char stLetters[] = "toFfUuepcihP";
	const char* at = letter ? std::strchr(stLetters, letter) : nullptr;
	return at ? (1UL << (at - stLetters)) : 0;
}

void args::fix_adorns()
{
	// Starting from 0 makes a repeated call harmless: "tF" gives 5 each time.
	adornments = 0;
	for (char c : adorns)
		adornments |= adornment_bit(c);
}

void args::fix_folders()
{
	for (idtype* e = folders.first(); e; e = folders.next())
		e->s1 = cfile(e->s1).fullpath();
}

void args::add_paths(const cstring& p)
{
	if (p.empty())
		return;
	auto add_one = [this](cstring folder) {
		idtype entry(0, 0, 0, cstring());
		if (!folder.empty() && folder.back() == '*') {
			folder.pop_back();
			entry.l1 = 1;
		}
		entry.s1 = folder;
		folders += entry;
	};
	cfile f(p);
	if (f.extender('.').upper() != "XML") {
		add_one(p);
		return;
	}
	// A missing XML list adds no folders and gives no message.
	if (!f.exists() || !f.is_file())
		return;
	if (const int e = regular_file::check(std::string(f.fullpath().c_str())); e != 0) {
		CAlert::WarningAlert(cstring(nullptr, "Option -f: '%s' is not a regular file, the option is not used.",
			f.fullpath().c_str()));
		return;
	}
	cxml doc(nullptr, true);
	if (!doc.parse(p, nullptr, order(), order(), cxml::kParserOld) || !doc.root)
		return;
	std::vector<cstring> list;
	collect_folders(doc.root, false, list);
	for (const auto& folder : list)
		add_one(folder);
}

int rotate_log(const cstring& path, UInt64 limit, const cstring& suffix)
{
	std::string full = cfile(path).fullpath();
	struct stat st;
	if (full.empty() || ::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
		return 0;
	// A log of exactly limit bytes stays in place.
	if (static_cast<UInt64>(st.st_size) <= limit)
		return 0;
	std::string aside = full + "." + std::string(suffix);
	for (int n = 1; n < 100; ++n) {
		// The names tried are path.suffix, then path.suffix-2 up to path.suffix-99; if all are
		// taken, the result is EEXIST.
		std::string to = n == 1 ? aside : aside + "-" + std::to_string(n);
		// Never over an existing file: an old log of the same second stays.
		if (::renameat2(AT_FDCWD, full.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
			return 0;
		if (errno == EEXIST)
			continue;
		// Other errors would not go away with another name, so the loop stops at once.
		if (errno != EINVAL && errno != ENOSYS)
			return errno;
		// A file system without RENAME_NOREPLACE: a hard link fails on an
		// existing name in the same way.
		if (::link(full.c_str(), to.c_str()) == 0)
			return ::unlink(full.c_str()) == 0 ? 0 : errno;
		if (errno != EEXIST)
			return errno;
	}
	return EEXIST;
}

void args::set_main_log(const cstring& value)
{
	vomralog = complete(value);
	const cstring suffix = datetime::now().write(yyyymmddhhmmss);
	// The old log has to be moved before switch_log takes up the path. 0x200000 is 2097152 bytes;
	// the result is ignored, so a failed move does not keep logging from starting.
	rotate_log(vomralog, 0x200000, suffix);
	corestate::switch_log(vomralog);
	// The path is read back, so the setting names the log that corestate reports.
	vomralog = corestate::log_path();
}

void args::print_changelog()
{
	std::printf("\n");
	set_color(col_red);
	std::printf("CHANGE LOG IS DEPRECATED\n");
	set_color(col_reset);
	set_color(col_blue);
	std::printf("See %s for history informations\n",
		(std::string("Path_To_Vomra_Offline_Doku/") + std::string(kDataPanelPluginLanguageStringKey) + "/" +
			"InDesign/Plugins/vomra_pdf.html#History")
			.c_str());
	set_color(col_reset);
	std::printf("\n");
	// Standard output may be buffered; the flush puts the notice out now, not at exit.
	std::fflush(stdout);
}
