#pragma once
// The base of the list objects of a document (its pages, spreads, master
// spreads, layers and sections): built with the null reference (not
// registered), they reach the document through fDocRef while it is open;
// without it they answer 0, UID 0, -1 or null.

#include "document/cdocobject.h"
#include "sdk/uid.h"

class cdocview : public cdocobject {
public:
	UIDRef fDocRef;

	explicit cdocview(const UIDRef& docRef);

	// The document behind fDocRef while it is open, else null.
	cdocument* get_document() const override;

protected:
	// The UID of an object of the document; UID 0 for null.
	template <typename T>
	static UID uid_of(const T* object)
	{
		return object ? object->fUIDRef.fUID : UID();
	}
};
