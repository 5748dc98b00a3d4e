/*
 * Turns the entries of a folder into import rows. The constructor reads the patterns, locations
 * and type mappings; open starts a walk at the first location that fits the source id and is a
 * folder. Each fetch_row then moves the walk on by one entry and has fill_records build one record
 * per mapped type from it. process_value and get_env read the entry that next_row last stored in
 * currentFile, so they need a successful next_row before them. A new walk needs close before open.
 */
#include "import/fsimport.h"

#include <sys/stat.h>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "import/definition.h"
#include "import/tmpobject.h"
#include "xml/xmlnode.h"

using namespace importxml;

keymap fsimportproc::fsunit::fskeymap[] = {{"unknown", unknown}, {"name", name}, {"shortname", shortname},
	{"extender", extender}, {"parent", parent}, {"location", location}, {"path", path}, {"mtime", mtime},
	{"ctime", ctime}, {"atime", atime}, {"size", size}, {"ostype", ostype}, {"mimetype", mimetype},
	{"serial", serial}, {nullptr, 0}};

namespace {

// A folder that is no link (a recursive walk does not follow links).
bool real_folder(const cstring& path)
{
	// lstat describes a link itself instead of its target, so a link to a folder fails S_ISDIR.
	// With stat, a link back to a parent folder would keep a recursive walk descending.
	struct stat st;
	return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty list gives null rather than an empty vector; skipped depends on this to tell "no
// patterns given" from "nothing matched".
std::shared_ptr<regexs> compile(StringList& texts)
{
	if (texts.length() == 0)
		return nullptr;
	auto list = std::make_shared<regexs>();
	clist_iterator<cstring> it(&texts);
	for (cstring* t = it.first(); t; t = it.next())
		list->push_back(std::make_unique<cregex>(t->c_str()));
	return list;
}

bool any_match(const regexs& list, const cstring& name)
{
	for (const auto& r : list)
		if (r->match(name, 0) >= 0)
			return true;
	return false;
}

}  // namespace

// --- properties ---

cstring fs_property(fsimportproc::fsunit::target t, const cfile& entry, SInt32 serial)
{
	typedef fsimportproc::fsunit u;
	const cstring p = entry.fullpath();
	const size_t slash = p.rfind('/');
	// For "/data/in/report.tar.gz" the name is "report.tar.gz", the short name "report.tar", the
	// extender "gz", the parent "in" and the location "/data/in/". The last dot decides, so
	// ".profile" has an empty short name and the extender "profile".
	const cstring name = slash == std::string::npos ? p : cstring(p.substr(slash + 1));
	const size_t dot = name.rfind('.');
	switch (t) {
	case u::name:
		return name;
	case u::shortname:
		return dot == std::string::npos ? name : cstring(name.substr(0, dot));
	case u::extender:
		return dot == std::string::npos ? cstring() : cstring(name.substr(dot + 1));
	case u::parent: {
		// An entry directly under the root has no named parent; the test also keeps slash - 1
		// below from wrapping around at 0.
		if (slash == std::string::npos || slash == 0)
			return cstring();
		const size_t before = p.rfind('/', slash - 1);
		return before == std::string::npos ? cstring(p.substr(0, slash)) : cstring(p.substr(before + 1, slash - before - 1));
	}
	case u::path:
		return p;
	case u::location:
		return slash == std::string::npos ? cstring() : cstring(p.substr(0, slash + 1));
	case u::mtime:
		return entry.get_date(cfile::modified).write(yyyymmddhhmmss);
	case u::ctime:
		return entry.get_date(cfile::created).write(yyyymmddhhmmss);
	case u::atime:
		return entry.get_date(cfile::access).write(yyyymmddhhmmss);
	case u::size:
		return cstring(static_cast<SInt64>(entry.exists() ? entry.size(cfile::kAllForks) : 0));
	case u::ostype:
		return cstring(static_cast<SInt64>(entry.type()));
	case u::mimetype:
		return entry.mimetype();
	case u::serial:
		return cstring(static_cast<SInt64>(serial));
	default:
		return cstring();
	}
}

fsimportproc::fsunit::fsunit(cxmltree2::definition* def, XMLNode* defs, cxmltree2::element* elementRef,
	cxmltree2::processor* p)
	: unit(def, defs, elementRef), proc(p)
{
	if (get_type() != kProcessed)
		return;
	// The first word names the property; "$" alone and other words name
	// none.
	cscanner sc(command, nullptr, true, cscanner::cplus, true, false, true, false);
	// Until a known word is found the unit names no property. fs_property then yields an empty
	// text, which process_value still reports as a value.
	t = kNoProperty;
	if (sc.yylex(true, true) != cscanner::ident_)
		return;
	for (const keymap* k = fskeymap; k->key; ++k)
		if (sc.yytext == k->key)
			t = static_cast<target>(k->token);
}

// --- the walk ---

fsiterator::fsiterator(const cstring& theBasePath, mode theMode, StringList& onlyThese, StringList& excludeThese,
	SInt32 theDepth)
	: includePatterns(compile(onlyThese)), excludePatterns(compile(excludeThese)), basePath(theBasePath),
	  m(theMode), depth(theDepth)
{
}

// Used for sub-folders: the compiled patterns are shared with the parent walk instead of being
// compiled again for each folder.
fsiterator::fsiterator(const cstring& theBasePath, mode theMode, std::shared_ptr<regexs> theIncludePatterns,
	std::shared_ptr<regexs> theExcludePatterns, SInt32 theDepth)
	: includePatterns(std::move(theIncludePatterns)), excludePatterns(std::move(theExcludePatterns)),
	  basePath(theBasePath), m(theMode), depth(theDepth)
{
}

bool fsiterator::skipped(const cstring& name) const
{
	// Exclude patterns alone drop what they match; include patterns alone drop everything they do
	// not match. With both, an include match rescues an excluded name, and a name matching neither
	// list is kept.
	bool skip = false;
	if (excludePatterns && any_match(*excludePatterns, name))
		skip = true;
	if (includePatterns) {
		if (!excludePatterns)
			skip = true;
		if (any_match(*includePatterns, name))
			skip = false;
	}
	return skip;
}

bool fsiterator::read(cstring& result)
{
	// currentIndex holds the state: -1 means the folder is not listed yet, -2 that the walk has
	// ended, and any other value is the index of the entry handled last. The listing is taken
	// once, at the first read, so files added to this folder later are not met.
	if (currentIndex == -2)
		return false;
	if (currentIndex == -1) {
		const cfile folder(basePath);
		StringList names;
		// A folder that is missing or cannot be listed ends the walk just as an empty one does;
		// the caller gets no separate error.
		if (!folder.is_folder() || folder.directory_contents(names) != 0) {
			names.clear(true);
			currentIndex = -2;
			return false;
		}
		clist_iterator<cstring> it(&names);
		for (cstring* n = it.first(); n; n = it.next()) {
			// The listing gives full paths; the walk keeps the names.
			const size_t slash = n->rfind('/');
			entries.push_back(slash == std::string::npos ? *n : cstring(n->substr(slash + 1)));
		}
		names.clear(true);
		count = static_cast<SInt32>(entries.size());
	}
	// A sub-folder is read to its end before the index moves on, so its entries follow directly
	// after the folder's own row.
	if (currentChild) {
		if (currentChild->read(result))
			return true;
		currentChild.reset();
	}
	for (;;) {
		++currentIndex;
		if (currentIndex >= count) {
			currentIndex = -2;
			return false;
		}
		const cstring& name = entries[currentIndex];
		// A skipped folder is not descended into either, so entries below it are not met even if
		// their own names would pass.
		if (skipped(name))
			continue;
		currentEntry = basePath + "/" + name;
		result = currentEntry;
		if (m == recursive && real_folder(currentEntry))
			currentChild =
				std::make_unique<fsiterator>(currentEntry, m, includePatterns, excludePatterns, depth + 1);
		return true;
	}
}

// --- the processor ---

fsimportproc::fsimportproc(cxmltree2::definition* d, XMLNode* defs) : row_processor(d, defs)
{
	if (XMLNode* h = child(defs, "header")) {
		for (XMLNode* n : children(h, "include"))
			includeThese.insert(new cstring(n->content));
		for (XMLNode* n : children(h, "exclude"))
			excludeThese.insert(new cstring(n->content));
	}
	// Locations keep the order of the description, which decides the choice when several of them
	// fit a source id.
	read_locations(defs, "FS", [this](SInt32 id, XMLNode* p) {
		// recursive is read as text whatever its form.
		bool deep = false;
		clist_iterator<XMLNode> it(p->fChildren);
		for (XMLNode* c = it.first(); c; c = it.next())
			if (c->write_as_attribute && local_name(c->fName) == "recursive")
				deep = flag(c->content);
		locations.insert(new PathInfo(id, p->content, deep));
	});
	valid = read_mappings(defs, "FS", templates, [d, this](XMLNode* n, cxmltree2::element* e) {
		return std::make_unique<fsunit>(d, n, e, this);
	});
}

fsimportproc::~fsimportproc()
{
	close();
	includeThese.clear(true);
	excludeThese.clear(true);
}

PathInfo* fsimportproc::find_folder(SInt32 sourceId)
{
	// The id -1 accepts every location. The folder test runs on each call, so the answer can
	// change while the import is in use.
	clist_iterator<IDValue> it(&locations);
	for (IDValue* l = it.first(); l; l = it.next())
		if ((sourceId == -1 || l->key == sourceId) && cfile(l->value).is_folder())
			return static_cast<PathInfo*>(l);
	return nullptr;
}

bool fsimportproc::is_data_available(SInt32 sourceId) { return find_folder(sourceId) != nullptr; }

datetime fsimportproc::get_data_mtime(SInt32 sourceId)
{
	PathInfo* l = find_folder(sourceId);
	// Without a matching folder the current time is returned, not an empty date.
	return l ? cfile(l->value).get_date(cfile::modified) : datetime::now(shortDateTime);
}

bool fsimportproc::open(SInt32 sourceId, const cstring&, cstring&, bool&)
{
	// An open walk keeps its position and its counters; the arguments of this second call are not
	// looked at.
	if (reader)
		return true;
	ser = 0;
	rowindex = -1;
	const datapool pool = datapool::current();
	clist_iterator<IDValue> it(&locations);
	for (IDValue* l = it.first(); l; l = it.next()) {
		if (sourceId != -1 && l->key != sourceId)
			continue;
		const cfile folder(pool.path(l->value));
		if (!folder.is_folder())
			continue;
		currentSource = l->key;
		cstring base = folder.fullpath();
		// read joins names with "/", so "/data/in//" must become "/data/in" here. The size test
		// keeps a lone "/" from becoming empty.
		while (base.size() > 1 && base.back() == '/')
			base.pop_back();
		reader = std::make_unique<fsiterator>(base,
			static_cast<PathInfo*>(l)->recursive ? fsiterator::recursive : fsiterator::flat, includeThese,
			excludeThese, 0);
		return true;
	}
	return false;
}

bool fsimportproc::next_row()
{
	if (!reader)
		return false;
	// Counted before the read, so the first entry has index 0, and the failed read at the end also
	// raises the index.
	++rowindex;
	// The cached values belong to the previous entry; get_env fills the list again only when it is
	// empty.
	currentRow.clear(true);
	cstring entry;
	if (!reader->read(entry))
		return false;
	currentFile = cfile(entry);
	return true;
}

bool fsimportproc::fetch_row(cxmltree2::ctmpobjects* result)
{
	if (!next_row())
		return false;
	// ser is passed by reference and goes up per record, not per entry: with two mapped types the
	// first entry gets serials 1 and 2, the second 3 and 4.
	fill_records(templates, ser, result);
	return true;
}

void fsimportproc::close()
{
	currentRow.clear(true);
	reader.reset();
}

bool fsimportproc::process_value(cxmltree2::unit* u, cstring& result)
{
	// Only units made by this processor carry a property target; for other units no value is
	// reported.
	auto* fu = dynamic_cast<fsunit*>(u);
	if (!fu)
		return false;
	result = fs_property(fu->t, currentFile, ser);
	return true;
}

StringList* fsimportproc::get_env()
{
	// Built on first request and kept until the next row, so rows whose scripts need no list cost
	// nothing. Scripts see the values by position in this order, which puts location before path,
	// unlike the numbering of the enum. The list stays owned by the processor.
	if (currentRow.length() == 0) {
		typedef fsunit u;
		for (u::target t : {u::name, u::shortname, u::extender, u::parent, u::location, u::path, u::mtime, u::ctime,
				 u::atime, u::size, u::ostype, u::mimetype})
			currentRow.insert(new cstring(fs_property(t, currentFile, ser)));
	}
	return &currentRow;
}

cstring fsimportproc::debug()
{
	cstring paths;
	clist_iterator<IDValue> it(&locations);
	for (IDValue* l = it.first(); l; l = it.next())
		paths += "\t" + l->value + "\n";
	return "FS (directory) import\nLocation(s): " + paths;
}
