// The front rule of documents, their identity (name, path, folder) and the
// registry of open documents.

#include "edit/document/docscript.h"

#include "base/cfile.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "sdk/calert.h"

namespace document {

namespace {
// Turns references into open documents and answers their name, path and folder; also keeps the
// list of open_doc entries. The identity functions go through front, which relies on doc_of and
// falls back to the front document; without any document they answer an empty string.
bool stSetDisplayWarn = false;

cstring slashes(cstring s)
{
	for (char& c : s)
		if (c == '\\')
			c = '/';
	return s;
}
}  // namespace

cdocument* doc_of(const UIDRef& ref)
{
	// The database is looked up among the open documents before get_data follows the reference, so
	// one to a closed document gives null.
	if (!ref || !gApp || !gApp->get_doclist()->FindDocByDataBase(ref.fDB))
		return nullptr;
	return dynamic_cast<cdocument*>(ref.get_data());
}

cdocument* front(const UIDRef* docRef)
{
	// A null pointer means no document at all, while a pointer to a null or stale reference means
	// the front document.
	if (!docRef)
		return nullptr;
	cdocument* doc = doc_of(*docRef);
	return doc ? doc : GetFrontDocument();
}

cstring name(const UIDRef* docRef)
{
	cdocument* doc = front(docRef);
	return doc ? cfile(doc->fPath).name('/', false) : cstring();
}
cstring path(const UIDRef* docRef)
{
	cdocument* doc = front(docRef);
	return doc ? cfile(doc->fPath).fullpath() : cstring();
}
cstring pathX(const UIDRef* docRef) { return slashes(path(docRef)); }
cstring folder(const UIDRef* docRef)
{
	cdocument* doc = front(docRef);
	return doc ? cfile(doc->fPath).path('/') : cstring();
}
cstring folderX(const UIDRef* docRef) { return slashes(folder(docRef)); }
cstring plugin() { return "Vomra REDIvazuvor"; }

ErrorCode set_display_name(const UIDRef*, const cstring&)
{
	// The alert appears once per process; the -1 comes back on each call.
	if (!stSetDisplayWarn) {
		stSetDisplayWarn = true;
		CAlert::ErrorAlert("document::set_display_name not supported by vomra_pdf.");
	}
	return -1;
}

open_docs& docrefs()
{
	static open_docs docs;
	return docs;
}

UIDRef find_open(const cstring& file)
{
	const cstring full = file.empty() ? cstring() : cfile(file).fullpath();
	if (full.empty())
		return UIDRef::gNull;
	clist_iterator<open_doc> it(&docrefs());
	for (open_doc* d = it.first(); d; d = it.next())
		if (d->path == full) {
			// A lookup changes state: each hit raises the entry's counter.
			++d->counter;
			return d->docRef;
		}
	return UIDRef::gNull;
}

}  // namespace document
