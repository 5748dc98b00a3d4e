#include "db/datapool.h"

#include <string_view>
#include <utility>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/watchedstat.h"
#include "db/database.h"
#include "xmldb/cxmldatafiles.h"

void datapool::infos::reset()
{
	hasStringID = hasPageitemScript = hasPageitemKind = hasPageitemRecordIDs = false;
	hasGridDirection = hasMagnets = hasFrameRules = hasPIMirror = hasPageitemFormats = false;
	useUTF8 = hasGlobals = hasPageitemActive = hasPageitemContinue = hasPageitemColor = false;
	hasObjectName = hasPageitemMemberships = hasPreviewButtonState = hasPreviewLinkScript = false;
	hasPlaceholderPrefix = hasPageitemTFPrefix = hasPageitemCheckAfter = hasShapes = hasVEZI = false;
	hasSetting = hasMoreSetting = false;
	importConvertQuotas = 0;
	hasVomraSnippets = hasVEZIPageTemplates = hasPageitemMinSize = hasVariants = false;
}

void datapool::infos::write_configuration(const cstring& name)
{
	clogfile::write("\n# Configuration for '%s'\n", name.c_str());
	const struct {
		const char* label;
		bool value;
	} rows[] = {
		{"StringIDs", hasStringID},
		{"Pageitem scripts", hasPageitemScript},
		{"Pageitems for new pages", hasPageitemContinue},
		{"Pageitem colors", hasPageitemColor},
		{"Table placeholders", hasPageitemKind},
		{"Preview snippets", hasPageitemRecordIDs},
		{"Pageitem visible flag", hasPageitemActive},
		{"Magnets & Nails", hasMagnets},
		{"Framerules", hasFrameRules},
		{"Snippet page items", hasPageitemFormats},
		{"Use UTF8", useUTF8},
		{"Support globals", hasGlobals},
		{"Support object names", hasObjectName},
		{"Support memberships", hasPageitemMemberships},
		{"Support previews button state", hasPreviewButtonState},
		{"Support previews link script", hasPreviewLinkScript},
		{"Support placeholder pre/postfix", hasPlaceholderPrefix},
		{"Support pageitem textflow prefix", hasPageitemTFPrefix},
		{"Support build support", hasPageitemCheckAfter},
		{"Support page item shapes", hasShapes},
		{"Support RED Ivazuvor", hasVEZI},
		{"Has path setting", hasSetting},
		{"Path setting has version", hasMoreSetting},
		{"has Vomra snippets", hasVomraSnippets},
		{"VEZI Page templates", hasVEZIPageTemplates},
		{"Templates has min size", hasPageitemMinSize},
		{"Has placeholder variants", hasVariants},
	};
	for (const auto& row : rows)
		clogfile::write("#\t%s : %s\n", row.label, row.value ? "YES" : "NO");
}

datapool::datapool() : fStartTime(datetime::now(shortDateTime)) {}

namespace {
datapool::current_source stCurrentSource = nullptr;
}  // namespace

datapool::current_source datapool::set_current_source(current_source source)
{
	const current_source old = stCurrentSource;
	stCurrentSource = source;
	return old;
}

datapool datapool::current()
{
	if (stCurrentSource)
		return stCurrentSource();
	static const datetime stLoginTime = datetime::now(shortDateTime);
	return datapool(nullptr, corestate::get_xmlpath(), stLoginTime, corestate::cache_path(), nullptr);
}

datapool::datapool(database* dbc, const cstring& xmlPath, const datetime& startTime, const cstring& cachePath,
	cxmldatafiles* datafiles)
	: datapool(dbc, share(xmlPath), startTime, share(cachePath), datafiles)
{
}

datapool::datapool(database* dbc, shared_path xmlPath, const datetime& startTime, shared_path cachePath,
	cxmldatafiles* datafiles)
	: fDBC(dbc), fXMLPath(std::move(xmlPath)), fCachePath(std::move(cachePath)),
	  fStartTime(startTime, shortDateTime), fDatafiles(datafiles)
{
}

datapool::shared_path datapool::share(const cstring& path)
{
	return path.empty() ? nullptr : std::make_shared<const cstring>(path);
}

const cstring& datapool::no_path()
{
	static const cstring none;
	return none;
}

namespace {
// The open folder scopes and the folder found in them (empty: none yet).
int stFolderScopes = 0;
cstring stFoundFolder;
}  // namespace

void datapool::begin_folder_scope()
{
	++stFolderScopes;
}

void datapool::end_folder_scope()
{
	if (stFolderScopes > 0 && --stFolderScopes == 0)
		stFoundFolder = cstring();
}

bool datapool::defined()
{
	if (fDBC)
		return true;
	if (!fXMLPath)
		return false;
	const cstring& xmlPath = *fXMLPath;
	if (stFolderScopes > 0 && xmlPath == stFoundFolder)
		return true;
	// Nearly always the same folder (the look is held for any thread).
	static watched_entry look;
	thread_local kept_fullpath fullPath;
	const bool folder = watched_is_folder(fullPath.of(xmlPath), look);
	if (folder && stFolderScopes > 0)
		stFoundFolder = xmlPath;
	return folder;
}

cstring datapool::path(const cstring& name) const
{
	if (!fXMLPath || cfile::is_complete(name))
		return name;
	return joined_path(*fXMLPath, name);
}

bool datapool::gives_path(const cstring& name, const cstring& given) const
{
	if (!fXMLPath || cfile::is_complete(name))
		return given == name;
	const std::string_view g(given);
	const std::string& folder = *fXMLPath;
	const size_t n = folder.size();
	return g.size() == n + 1 + name.size() && g.compare(0, n, folder) == 0 && g[n] == cfile::delimiter &&
		   g.substr(n + 1) == static_cast<const std::string&>(name);
}

cstring datapool::joined_path(const cstring& folder, const cstring& name)
{
	cstring joined;
	joined.reserve(folder.size() + 1 + name.size());
	joined += folder;
	joined += cfile::delimiter;
	joined += name;
	return joined;
}

bool datapool::dbased() const
{
	return fDBC && fDBC->get_type() != SOAP;
}

bool datapool::soaped() const
{
	return fDBC && fDBC->get_type() == SOAP;
}

database* datapool::soap() const
{
	return soaped() ? fDBC : nullptr;
}

cstring datapool::path2(const cstring& name) const
{
	cstring result;
	if (!name.empty() && !cfile::is_complete(name) && !soap()) {
		if (fDatafiles && name[0] == '$') {
			const cstring alias = name.substr(1);
			clist_iterator<cxmldatafile> it(fDatafiles);
			for (cxmldatafile* f = it.first(); f; f = it.next()) {
				if (f->enabled && f->alias == alias) {
					result = f->path;
					break;
				}
			}
		}
		if (result.empty())
			result = xml() + cstring(cfile::delimiter) + name;
	} else {
		result = name;
	}
	return cfile(result).fullpath();
}
