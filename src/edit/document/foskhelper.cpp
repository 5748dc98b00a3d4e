/*
 * Creates, finds, opens, activates and closes documents, and makes the paths of temporary files.
 * New documents are handed to the document module, while lookups go through the application's
 * document list, so a reference counts only as long as its document is listed there. Opening first
 * looks for an open document unless a copy is wanted. Temporary paths share one counter for the
 * run, and saving and preview calls end in an alert.
 */
#include "edit/document/foskhelper.h"

#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docopen.h"
#include "sdk/calert.h"

namespace {

// The next number of the numbered temporary names; never reset in a run.
int32 stTmpNum = 1;

// Being reachable through its database is not enough: the document must also be in the
// application's list. Without an application the answer is null, which show_document and
// close_document turn into 201.
cdocument* document_of(const UIDRef& ref)
{
	if (!ref || !ref.fDB)
		return nullptr;
	cdocument* doc = ref.fDB->get_document();
	return doc && gApp && gApp->get_doclist()->FindDocByDataBase(ref.fDB) ? doc : nullptr;
}

// A name piece that cannot leave the folder it is put into.
cstring confined(const cstring& piece)
{
	// Works on a copy of the piece; "../a" becomes ".._a", a plain name within the folder.
	cstring s = piece;
	for (char& c : s)
		if (c == '/' || c == '\\')
			c = '_';
	return s;
}

}  // namespace

UIDRef FoskHelper::create_document(UIFlags, const PMReal& iwidth, const PMReal& iheight, int32, int32 pagesPerSpread,
	PMReal marginLeft, PMReal marginTop, PMReal marginRight, PMReal marginBottom, short, int32, const PMReal&, int32,
	int32, int32, int32)
{
	PMReal w = iwidth > 0 ? iwidth : PMReal(kDefaultWidth);
	PMReal h = iheight > 0 ? iheight : PMReal(kDefaultHeight);
	if (cdocument* front = GetFrontDocument()) {
		// Only negative sizes look at the front document; 0 keeps the A4 value set above.
		if (iwidth < 0)
			w = front->fPageSize.x;
		if (iheight < 0)
			h = front->fPageSize.y;
	}
	const PMReal kDefaultMargin(-1000);
	// Uses the final page size, so w and h must be settled before. At a width of 600, a left
	// margin of -1000 becomes 30.
	auto margin = [&kDefaultMargin](const PMReal& m, const PMReal& side) { return m == kDefaultMargin ? side / 20 : m; };
	const PMRect_ margins(margin(marginLeft, w), margin(marginTop, h), margin(marginRight, w), margin(marginBottom, h));
	return document::keep(std::make_unique<cdocument>(cstring(), PMPoint(w, h), margins, PMRect_(0, 0, 0, 0),
		static_cast<uint32>(pagesPerSpread), pagesPerSpread != 1));
}

UIDRef FoskHelper::isopen(const cfile& sysFile)
{
	cdocument* doc = gApp ? gApp->get_doclist()->FindDoc(sysFile) : nullptr;
	return doc ? GetUIDRef(doc) : UIDRef();
}

UIDRef FoskHelper::open_document(bool& opened, const cfile& sysFile, const cstring&, bool, bool, UIFlags,
	IOpenFileCmdData::LockFlags, ErrorCode* resultCode, IOpenFileCmdData::OpenFlags openFlags, bool, bool)
{
	opened = false;
	// Set to 0 at the start and not changed later, so a failed opening shows only in the empty
	// reference and in opened.
	if (resultCode)
		*resultCode = 0;
	if (openFlags != IOpenFileCmdData::kOpenCopy && gApp) {
		wlog("# Opening file '%s'\n", sysFile.fullpath().c_str());
		// Returns with opened still false, which tells the caller that the document was there
		// before and is not its own to close.
		if (const UIDRef open = isopen(sysFile)) {
			wlog("# File already open\n");
			return open;
		}
	}
	UIDRef result;
	if (sysFile.exists() && !sysFile.is_folder())
		result = document::read_new(sysFile.fullpath());
	wlog(result ? "# ... done successfully\n" : "# ... cannot open file\n");
	opened = static_cast<bool>(result);
	return result;
}

UIDRef FoskHelper::open_copy(bool& opened, const cfile& sysFile, const cstring& message, bool initPlaceholders,
	bool appendToRecent, UIFlags uiFlags, IOpenFileCmdData::LockFlags lockFlags, ErrorCode* resultCode)
{
	return open_document(opened, sysFile, message, initPlaceholders, appendToRecent, uiFlags, lockFlags, resultCode,
		IOpenFileCmdData::kOpenCopy, false, false);
}

ErrorCode FoskHelper::show_document(const UIDRef& docRef)
{
	if (!docRef)
		return -1;
	cdocument* doc = document_of(docRef);
	if (!doc)
		return 201;
	SetFrontDocument(doc);
	return 0;
}

ErrorCode FoskHelper::close_document(const UIDRef& documentUIDRef, bool16, UIFlags, bool8, IDocFileHandler::CloseCmdMode)
{
	if (!documentUIDRef)
		return 1116;
	cdocument* doc = document_of(documentUIDRef);
	if (!doc)
		return 201;
	document::release_document(doc);
	return 0;
}

ErrorCode FoskHelper::document_saveas(const UIDRef&, const cfile&, UIFlags)
{
	CAlert::ErrorAlert("Do not use FoskHelper::document_saveas in vomra_pdf!");
	return -1;
}

ErrorCode FoskHelper::document_saveacopy(const UIDRef&, const cfile&, UIFlags)
{
	CAlert::ErrorAlert("Do not use FoskHelper::document_saveacopy in vomra_pdf!");
	return -1;
}

ErrorCode FoskHelper::preview_frames(cfile&, int, const UIDList&, int32, bool, int32, double, bool)
{
	CAlert::ErrorAlert("Do NOT use FoskHelper::preview_frames in vomra_pdf!");
	return -1;
}

cstring FoskHelper::tmpfilename(const char* ext, bool autoCount, const cstring& part)
{
	cstring name = cache_path() + cstring("/tmp/_davivod_");
	// autoCount takes precedence over part. The first numbered call with ext "pdf" ends in
	// "_davivod_1.pdf", the next in "_davivod_2.pdf".
	if (autoCount)
		name += cstring(std::to_string(stTmpNum++).c_str());
	else if (!part.empty())
		name += confined(part);
	name += cstring(".") + confined(cstring(ext ? ext : ""));
	const cfile file(name);
	cfile::make_path(file.path('/'));
	return file.fullpath();
}

ErrorCode FoskHelper::tmpfile(cfile& fi, const char* ext, bool autoCount, const cstring& part)
{
	// Uses up a number with autoCount even if the call then fails. The file itself is not created
	// here.
	const cstring name = tmpfilename(ext, autoCount, part);
	cfile file(name);
	// remove() takes a link away as a link; it never follows it.
	file.remove();
	if (!cfile(file.path('/')).is_folder())
		return -1;
	fi = cfile(name);
	return 0;
}

ErrorCode FoskHelper::delete_xcache_tmp_files()
{
	// Missing folders are skipped. "/tmp" is the folder of tmpfilename, which makes it again on
	// its next call.
	for (const char* folder : {"/vezi_tmp", "/BuildTrace", "/tmp"}) {
		cfile f(cache_path() + cstring(folder));
		if (f.exists() && f.is_folder()) {
			wlog("# Delete tmp folder '%s'\n", f.fullpath().c_str());
			f.remove();
		}
	}
	return 0;
}
