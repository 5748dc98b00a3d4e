/*
 * Looks the document up from fDocRef on every call, so no document pointer is kept between calls.
 */
#include "document/cdocview.h"

#include "document/cdocument.h"
#include "document/interfaceptr.h"

cdocview::cdocview(const UIDRef& docRef) : cdocobject(UIDRef(), IID_IUNDEF, false), fDocRef(docRef) {}

cdocument* cdocview::get_document() const
{
	InterfacePtr<cdocument> doc(fDocRef, UseDefaultIID());
	return doc.get();
}
