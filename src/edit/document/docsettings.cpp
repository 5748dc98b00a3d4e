// Document-wide settings: the transparency blending space, the sorted
// style names, and the preflight, story-scrap, invisibles and placeholder
// visibility calls, which have nothing to act on without a user interface
// and answer fixed codes, as do the mission rows.

#include "edit/document/docsettings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <lcms2.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/asciicase.h"
#include "base/cfile.h"
#include "base/clist.h"
#include "base/regularfile.h"
#include "base/typedlists.h"
#include "document/ccolorprofiles.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "edit/document/docscript.h"
#include "edit/frame/framescript.h"
#include "edit/rowcodes.h"
#include "edit/table/tablescript.h"
#include "edit/textpositions.h"
#include "items/chierarchy.h"
#include "sdk/iids.h"
#include "sdk/resultcodes.h"
#include "settings/stringkeys.h"
#include "styles/cstyle.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"
#include "xmldb/cxmltree.h"

namespace document {

// Works in two passes: first the collection, then the changes, rows before locks. An error leaves
// the rows already resized and the items already locked as they are.
ErrorCode schwarzfilmtausch(const UIDRef& docRef)
{
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return rowcodes::kNoFrontDocument;
	// Collected before anything changes: the stories of the text frames, each
	// once, and the page items that are no group member, in ascending UID
	// order (the database walks the highest UID first).
	IDataBase& db = doc->fDB;
	std::vector<ctextmodel*> stories;
	// Chained frames lead to the same story. Only the first insertion of a story succeeds, so each
	// table is worked on once however many frames its story runs through.
	std::set<ctextmodel*> seen;
	std::vector<UIDRef> items;
	for (int32 i = db.count_objects() - 1; i >= 0; --i) {
		auto* item = dynamic_cast<chierarchy*>(db.get_object(i));
		if (!item)
			continue;
		if (item->get_type() == chierarchy::kTypeText)
			if (ctextmodel* story = ::textmodel::story_of_frame(item->fUIDRef); story && seen.insert(story).second)
				stories.push_back(story);
		// Only the direct parent counts. An item without a parent in the hierarchy is collected,
		// and so is a group that is not itself inside a group; the members of that group are left
		// out.
		auto* parent = dynamic_cast<chierarchy*>(item->get_parent());
		if (!parent || parent->get_type() != chierarchy::kTypeGroup)
			items.push_back(item->fUIDRef);
	}
	for (ctextmodel* story : stories) {
		for (int32 n = 0; n < story->fTableModels.GetModelCount(false); ++n) {
			// A story reference without a database falls back to the document's own, because the
			// table reference needs one for the row calls.
			const UIDRef table(story->fUIDRef.fDB ? story->fUIDRef.fDB : &db, story->fTableModels.GetNthModelUID(n));
			const long rowCount = table::rows(table, table::kAllRows);
			for (long row = 0; row < rowCount; ++row) {
				// The height is read first and then passed three times. A row of height 14 gets
				// height, minimum and maximum 14, so its content can no longer stretch or shrink
				// it.
				const PMReal h = table::get_row_height(table, row, 1, 0);
				if (const long e = table::resize_rows(table, row, 1, h, h, h); e != 0)
					return e;
			}
		}
	}
	for (const UIDRef& item : items)
		if (const ErrorCode e = frame::lock(item); e != 0)
			return e;
	return 0;
}

int32 get_blendingspace(const UIDRef& docRef)
{
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return -1;
	return doc->fBlendingSpace == "rgb" ? 1 : doc->fBlendingSpace == "cmyk" ? 2 : 0;
}

ErrorCode set_blendingspace(const UIDRef& docRef, int32 space)
{
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return -1;
	// Mirrors get_blendingspace: 1 stores "rgb" and reads back as 1, while 7 stores the empty text
	// and reads back as 0.
	doc->fBlendingSpace = space == 1 ? "rgb" : space == 2 ? "cmyk" : "";
	return 0;
}

bool sortByAlpha(const cstring* a, const cstring* b)
{
	if (!a || !b)
		return false;
	// The uppercase copies serve only the tests for the special names; the comparison at the end
	// works on the names as given.
	const cstring A = ascii_uppered(*a), B = ascii_uppered(*b);
	const cstring empty = ascii_uppered(cstring(kDataPanelEmptyStringKey));
	if (A == empty || B == empty || A == "-" || B == "-")
		return false;
	// Takes its argument by value, so the caller's names keep their brackets. "[Basic]" is
	// compared as " Basic ", with its length unchanged.
	auto blanks = [](cstring s) {
		for (char& c : s)
			if (c == '[' || c == ']')
				c = ' ';
		return s;
	};
	return blanks(*a).less(blanks(*b), false);
}

void get_styles(const UIDRef& docRef, const cstring& listName, StringList* li)
{
	// Cleared before any check, so a missing document, an unknown list name or a missing style
	// list leaves li empty and not with old names.
	li->clear(true);
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return;
	static const struct {
		const char* name;
		PMIID iid;
	} kLists[] = {{"parastyles", IID_IPARASTYLE}, {"charstyles", IID_ICHARSTYLE}, {"objstyles", IID_IOBJECTSTYLE},
		{"tablestyles", IID_ITABLESTYLE}, {"cellstyles", IID_ICELLSTYLE}};
	// The table holds lowercase names, so "ParaStyles" is found as "parastyles".
	const cstring lower = ascii_lowered(listName);
	for (const auto& l : kLists) {
		if (lower != l.name)
			continue;
		cstyles* styles = doc->find_style_list(l.iid);
		if (!styles)
			return;
		// Holds new strings only while they are sorted. The insertion below hands the pointers to
		// li, whose clear(true) deletes them later, so they must not be deleted here.
		std::vector<cstring*> names;
		clist_iterator<cstyle> it(styles);
		for (cstyle* st = it.first(); st; st = it.next())
			names.push_back(new cstring(st->fName));
		// Stable, so names that compare as equal, such as "Head" and "HEAD", stay in the order of
		// the style list.
		std::stable_sort(names.begin(), names.end(), sortByAlpha);
		for (cstring* n : names)
			li->insert(n);
		return;
	}
}

namespace {

constexpr const char* kEmptyRegistry =
	"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<colorprofiles>\n    <colorprofile name=\"\" type=\"\" "
	"version=\"-1\" path=\"\"/>\n</colorprofiles>";

// Copies from to to through a temporary file beside to; 0 or an errno.
ErrorCode copy_replacing(const std::string& from, const std::string& to)
{
	std::error_code ec;
	std::filesystem::create_directories(std::filesystem::path(to).parent_path(), ec);
	if (ec)
		return ec.value();
	// Lies in the target's folder, so the rename stays within one file system and replaces the
	// target in one step. The process number keeps two processes from writing to the same partial
	// file.
	const std::string tmp = to + ".part" + std::to_string(getpid());
	std::filesystem::copy_file(from, tmp, std::filesystem::copy_options::overwrite_existing, ec);
	if (!ec)
		std::filesystem::rename(tmp, to, ec);
	if (ec) {
		// A separate error code for the cleanup, so that ec still holds the cause of the failed
		// copy or rename.
		std::error_code ignored;
		std::filesystem::remove(tmp, ignored);
		return ec.value() ? ec.value() : -1;
	}
	return 0;
}

// The version written for a copied profile (see export_color_profiles).
int32 profile_version(const std::string& path)
{
	if (regular_file::check(path) != 0)
		return -1;
	cmsHPROFILE h = cmsOpenProfileFromFile(path.c_str(), "r");
	if (!h)
		return 4;
	// Reduced to two values: a profile of version 2.1 gives 3, one of version 4.3 gives 4.
	const double v = cmsGetProfileVersion(h);
	cmsCloseProfile(h);
	return v < 4.0 ? 3 : 4;
}

}  // namespace

ErrorCode export_color_profiles(const UIDRef& docRef, const cstring& folder, const cstring& xmlFile)
{
	// Stays -1 until the XML file is made or a profile is copied, which lets the caller tell a run
	// without effect from a successful one.
	ErrorCode result = -1;
	std::string xmlPath;
	if (!xmlFile.empty()) {
		xmlPath = std::string(cfile(xmlFile).fullpath());
		struct stat st;
		// The empty registry is written only when nothing is found at the path; an existing file
		// keeps its entries and is updated below.
		if (stat(xmlPath.c_str(), &st) != 0) {
			std::error_code ec;
			std::filesystem::create_directories(std::filesystem::path(xmlPath).parent_path(), ec);
			std::ofstream out(xmlPath, std::ios::binary);
			if (!out)
				return errno ? errno : -1;
			out << kEmptyRegistry;
			if (!out.flush())
				return -1;
			result = 0;
		}
	}
	const std::string base(cfile(folder).fullpath());
	for (const char* type : {"rgb", "cmyk"}) {
		// The document is first looked up here, so the XML file may already have been made when
		// 201 is returned.
		cdocument* doc = doc_of(docRef);
		if (!doc)
			return 201;
		ccolorprofile* profile =
			ccolorprofiles::get_colorprofile(std::string(type) == "rgb" ? doc->fRGB_colorprofile : doc->fCMYK_colorprofile);
		struct stat st;
		// A profile that is not registered, has no name or has no regular file is skipped without
		// touching result, and the other type still gets its turn.
		if (!profile || profile->fName.empty() || stat(profile->fPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
			continue;
		// Keeps the file name a single path component: "A/B:C" becomes "A_B_C.icc". The registry
		// entry keeps the unchanged name as its key.
		std::string name(profile->fName);
		std::replace(name.begin(), name.end(), ':', '_');
		std::replace(name.begin(), name.end(), '/', '_');
		const std::string target = base + "/" + type + "/" + name + ".icc";
		result = copy_replacing(std::string(profile->fPath), target);
		if (result != 0)
			return result;
		const int32 version = profile_version(target);
		if (xmlPath.empty())
			continue;
		// Opened anew for each profile, after the commit of the one before, so the CMYK round
		// works on a file that already holds the RGB entry.
		cxmltree t(cstring(xmlPath.c_str()), cxml::kParserRapid);
		cstring found;
		t.send("select name node colorprofiles.colorprofile where name=?", false);
		t << profile->fName;
		t >> found;
		// A false result alone is accepted as long as the tree has a root; only without a root
		// does the file count as unreadable.
		if (!t.execute(false) && !t.root)
			return -108;
		const bool known = t.fetch();
		// Runs the query to its end before the next statement is sent on the same tree.
		while (t.fetch()) {
		}
		if (!known) {
			t.send("insert name=?, type=?, version=?, path=? node colorprofiles.colorprofile where name=?", false);
			t << profile->fName << cstring(type) << static_cast<SInt32>(version) << cstring(target.c_str()) << cstring();
		} else {
			t.send("update path=?, type=? version=? node colorprofiles.colorprofile where name=?", false);
			t << cstring(target.c_str()) << cstring(type) << static_cast<SInt32>(version) << profile->fName;
		}
		t.execute(false);
		t.commit(nullptr, cstring());
	}
	return result;
}

}  // namespace document
