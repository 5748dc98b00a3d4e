// Opening and creating documents: what document::open, open_copy and create
// do, and the functions other modules call.
//
// Ownership: a document this module builds belongs to the module's keeper
// and lives until the process ends (or until it is closed and handed back
// through release_document); scripts hold registered references to it.
// ".indd" paths open the ".vezi" file of the same folder and base name.

#include "edit/document/docopen.h"

#include <cctype>
#include <memory>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/asciicase.h"
#include "base/cfile.h"
#include "base/corestate.h"
#include "base/safewrite.h"
#include "db/database.h"
#include "db/query.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "edit/document/foskhelper.h"

namespace document {

namespace {

// The documents built here, oldest first.
std::vector<std::unique_ptr<cdocument>>& keeper()
{
	static std::vector<std::unique_ptr<cdocument>> docs;
	return docs;
}

const PMPoint kOpenPageSize(595.276, 841.89);
const PMRect_ kDefaultMargins(36, 36, 36, 36);

cstring lower_ext(const cfile& f)
{
	const cstring name = f.name('/', false);
	const size_t dot = name.rfind('.');
	cstring e = dot == cstring::npos ? cstring() : name.substr(dot + 1);
	ascii_lower_in_place(e);
	return e;
}

}  // namespace

UIDRef keep(std::unique_ptr<cdocument> doc)
{
	keeper().push_back(std::move(doc));
	return GetUIDRef(keeper().back().get());
}

UIDRef read_new(const cstring& fullPath)
{
	auto doc = std::make_unique<cdocument>(fullPath, kOpenPageSize, kDefaultMargins, PMRect_(0, 0, 0, 0), 2, true);
	if (doc->fState != 0)
		return UIDRef::gNull;
	if (doc->count_pages() == 0)
		doc->add_page(UIDRef(), -1, -1, cstring(), PMPoint(), PMRect_(), PMRect_(), UID(0));
	return keep(std::move(doc));
}

cstring open_path(const cstring& ipath)
{
	const cfile fi(ipath);
	if (lower_ext(fi) != "indd")
		return ipath;
	const cstring name = fi.name('/', false);
	return fi.path('/') + cstring("/") + cstring(name.substr(0, name.rfind('.'))) + cstring(".vezi");
}

UIDRef open(const cstring& ipath, int32 visible, bool openCopy, bool* wasOpen)
{
	if (wasOpen)
		*wasOpen = false;
	if (ipath.empty())
		return UIDRef::gNull;
	const cfile fi(ipath);
	if (!fi.exists() || fi.is_folder())
		return UIDRef::gNull;
	const cfile target(open_path(ipath));
	if (!gApp)
		return UIDRef::gNull;
	cdocument* found = gApp->get_doclist()->FindDoc(target);
	if (found && !openCopy) {
		const UIDRef ref = GetUIDRef(found);
		if (ref) {
			if (wasOpen)
				*wasOpen = true;
			if (visible)
				SetFrontDocument(found);
		}
		return ref;
	}
	FoskHelper helper;
	bool built = false;
	const UIDRef ref = openCopy ? helper.open_copy(built, target) : helper.open_document(built, target);
	if (ref && visible)
		helper.show_document(ref);
	return ref;
}

namespace {
bool plain_name(const cstring& s)
{
	if (s.empty())
		return false;
	for (unsigned char c : s)
		if (!std::isalnum(c) && c != '_' && c != '.')
			return false;
	return true;
}

}  // namespace

UIDRef load(database* dbc, const cstring& attr, const cstring& table, int32 ID, const cstring& path)
{
	if (!dbc || !plain_name(attr) || !plain_name(table))
		return UIDRef::gNull;
	std::string target;
	FoskHelper helper;
	if (path.empty()) {
		cfile reserved;
		if (helper.tmpfile(reserved, "indd", false) == 0)
			target = std::string(reserved.fullpath());
	} else {
		const cfile f(path);
		target = std::string(f.fullpath());
		if (const cstring folder = f.path('/'); !folder.empty() && cfile::make_path(folder) != 0)
			target.clear();
	}
	if (target.empty())
		return UIDRef::gNull;
	auto drop = [&] {
		const cfile f(cstring(target.c_str()));
		if (f.exists() && !f.is_folder())
			unlink(target.c_str());
	};
	std::unique_ptr<database::query> q(dbc->new_query());
	std::string bytes;
	bool found = false;
	if (q) {
		q->send(cstring(("select " + std::string(attr) + " from " + std::string(table) + " where id = ?").c_str()), false);
		*q << static_cast<long long>(ID);
		cstring column;
		*q >> column;
		if (q->execute(0, true))
			while (q->fetch()) {
				found = true;
				bytes += std::string(column);
			}
	}
	// The old file stays until the new one is complete.
	if (!found || safe_write_file(target, bytes) != 0) {
		if (path.empty())
			drop();
		return UIDRef::gNull;
	}
	bool built = false;
	const cfile file(cstring(target.c_str()));
	// Every load writes the same temporary name: a document still open from
	// an earlier load holds that load's record, so this one gets a document
	// of its own instead of that one.
	const bool earlier = path.empty() && helper.isopen(file);
	const UIDRef ref = earlier ? helper.open_copy(built, file) : helper.open_document(built, file);
	if (!ref || open(ref, 1) != 0) {
		drop();
		if (ref && built)
			helper.close_document(ref);
		return UIDRef::gNull;
	}
	return ref;
}

ErrorCode open(const UIDRef& docRef, int32)
{
	if (!docRef)
		return 1116;
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return 201;
	SetFrontDocument(doc);
	return 0;
}

UIDRef create(PMReal iwidth, PMReal iheight, int32 pagesPerSpread, PMRect_ margins)
{
	if (margins.left == -1 && margins.top == -1)
		margins = kDefaultMargins;
	auto doc = std::make_unique<cdocument>(cstring(), PMPoint(iwidth, iheight), margins, PMRect_(0, 0, 0, 0),
		static_cast<uint32>(pagesPerSpread), pagesPerSpread != 1);
	return keep(std::move(doc));
}

bool is_kept(const cdocument* doc)
{
	for (const auto& kept : keeper())
		if (kept.get() == doc)
			return true;
	return false;
}

void release_document(cdocument* doc)
{
	auto& k = keeper();
	for (auto it = k.begin(); it != k.end(); ++it)
		if (it->get() == doc) {
			k.erase(it);
			return;
		}
}

}  // namespace document
