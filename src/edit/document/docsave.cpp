// Saving documents: what document::save, saveas, revert and repaint do. Writing the document file is the document model's
// (cdocument::save_as_vezi); a failed write keeps the old file.

#include "edit/document/docsave.h"

#include <memory>

#include "base/cfile.h"
#include "base/corestate.h"
#include "db/cbind.h"
#include "db/datapool.h"
#include "db/query.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "edit/rowcodes.h"
#include "sdk/calert.h"

namespace document {

// Passes saves to the document model and, through docsave, closes a document and afterwards stores
// its file. save and saveas settle which document and path are meant, then meet in save_as_vezi. A
// docsave works in two steps: closedoc registers afterclose and deletes the document, then the
// after-close signal brings control back to afterclose, which calls store and frees the object.
// The page-item functions further down do no work beyond a fixed failure answer, some with an
// alert.
ErrorCode save_as_vezi(const UIDRef& docRef, const cstring& destPath, cstring& usedPath)
{
	return cdocument::save_as_vezi(docRef, destPath, usedPath);
}

cstring saveas_target(const cstring& path) { return cdocument::vezi_path_for(path); }

ErrorCode save(const UIDRef& docRef)
{
	// Only the null reference falls back to the front document; a reference that names no open
	// document fails below instead of saving a different one.
	cdocument* doc = docRef ? doc_of(docRef) : GetFrontDocument();
	if (!doc)
		return rowcodes::kNoFrontDocument;
	cstring used;
	return save_as_vezi(GetUIDRef(doc), doc->fPath, used);
}

ErrorCode saveas(const UIDRef& docRef, const cstring& path)
{
	cdocument* doc = docRef ? doc_of(docRef) : GetFrontDocument();
	if (path.empty())
		return -1;
	const cstring folder = cfile(path).path('/');
	if (!folder.empty() && !cfile(folder).exists()) {
		cfile::make_path(folder);
		if (!cfile(folder).exists())
			return -1;
	}
	if (!doc)
		return rowcodes::kNoFrontDocument;
	cstring used;
	return save_as_vezi(GetUIDRef(doc), saveas_target(path), used);
}

}  // namespace document

docsave::docsave(const UIDRef& doc, int32 id, const cfile& file, bool deleteFile, const cstring& tableName,
	const cstring& column, const cstring& serverPath)
	: docRef(doc), ID(id), fi(file), deleteFi(deleteFile), table(tableName), attr(column), idpath(serverPath)
{
}

// ID 0 makes afterclose skip store, so this form only closes, logs and, if asked, deletes the
// file.
docsave::docsave(const UIDRef& doc, const cfile& file, bool deleteFile) : docsave(doc, 0, file, deleteFile, "", "", "")
{
}

docsave::~docsave()
{
	// The action calls into this object, so it has to go before the object does; service and order
	// must match what closedoc registered.
	if (fRegistered)
		IDocumentList::remove_action(kInternalDocSignalResponderService, order(this, &docsave::afterclose));
	if (deleteFi && fi.exists() && fi.is_file())
		fi.remove();
}

bool docsave::plain_name(const cstring& name)
{
	if (name.empty())
		return false;
	for (const char c : static_cast<const std::string&>(name)) {
		const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
			c == '.';
		if (!plain)
			return false;
	}
	return true;
}

SInt32 docsave::closedoc()
{
	if (!docRef)
		return 1;
	DocWatchResponder::AddAction(kInternalDocSignalResponderService, -1, order(this, &docsave::afterclose));
	fRegistered = true;
	// The reference is forgotten before the close: the after-close step
	// frees this docsave while the document is deleted.
	const UIDRef closing = docRef;
	docRef = UIDRef::gNull;
	if (cdocument* doc = document::doc_of(closing))
		delete doc;
	return 1;
}

SInt32 docsave::afterclose(void*, void* data)
{
	if (!data || *static_cast<ServiceID*>(data) != kAfterCloseDocSignalResponderService)
		return 0;
	const bool isFile = fi.exists() && fi.is_file();
	if (isFile)
		wlog("# File '%s' successfully closed\n", fi.fullpath().c_str());
	if (ID > 0 && isFile && errcode == 0)
		errcode = store();
	// Has to come after store, because the destructor may remove the file that store reads; no
	// member may be touched from here on.
	delete_docsaver(this);
	return 2;
}

ErrorCode docsave::store()
{
	// A database pool is tried first, then a publishing server; with neither, the answer is 0 and
	// errcode stays clear.
	datapool pool = datapool::current();
	if (pool.dbased() && pool.dbc()) {
		// Table and column are part of the statement text: only plain names
		// are taken; the content and the id are bound.
		if (!plain_name(table) || !plain_name(attr))
			return -1;
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return -1;
		// Table "docs" and column "content" give "update docs set content = ?  where ID = ?". The
		// values bound next must follow the order of the marks: file first, then id.
		q->send(cstring("update ") + table + " set " + attr + " = ?  where ID = ?");
		*q << binfile(fi, 0, 7) << static_cast<SInt32>(ID);
		return q->execute(0, false) ? 0 : -1;
	}
	if (pool.soaped() && pool.soap()) {
		// "/a/b.vezi" becomes "a/b.vezi". The empty case is split off because substr(1) on an
		// empty string throws.
		const cstring path = idpath.empty() ? cstring() : cstring(static_cast<const std::string&>(idpath).substr(1));
		const cstring description(nullptr, "Automatisch angelegte InDesign-Datei der Vorlage %ld", static_cast<long>(ID));
		return pool.soap()->upload(fi, path, cstring(), description, order()) ? 0 : -1;
	}
	return 0;
}

int32 delete_docsaver(void* saver)
{
	// The pointer must have been a docsave pointer before it became untyped, since this cast
	// cannot adjust it; null does nothing.
	delete static_cast<docsave*>(saver);
	return 0;
}

ErrorCode store_vezi(datapool, const UIDRef&, int32) { return 0; }

namespace document {

namespace {

// The answer of every form that would store page items.
ErrorCode refuse_store()
{
	CAlert::ErrorAlert("Do NOT use store_macro in vomra_pdf.");
	return -1;
}

}  // namespace

ErrorCode store_macro(datapool, const cstring&, const cstring&, int32, const cstring&, int32, const cstring&,
	const cstring&, const cstring&, const cstring&, int32&, UIDList*, const UIDRef&, int32, bool)
{
	return refuse_store();
}

ErrorCode store_macro(database*, const cstring&, int32, int32, int32&, UIDList*, const UIDRef&, int32, bool)
{
	return refuse_store();
}

ErrorCode store_items(datapool, const cstring&, int32, int32, cfile&, cfile&, PMRect_&, int32&, UIDList*, int32&,
	const UIDRef&, int32, bool)
{
	return refuse_store();
}

// No alert here, so the -1 is the caller's only sign.
ErrorCode update_pageitem(datapool, const cstring&, const cstring&, int32) { return -1; }

ErrorCode export_pageitem(datapool, const cstring&, const cstring&, int32, int32, const cstring&)
{
	CAlert::ErrorAlert("Do NOT use document::export_pageitem in vomra_pdf.");
	return -1;
}

ErrorCode import_pageitems(datapool, const cstring&, const cstring&, const cstring&) { return -1; }

}  // namespace document
