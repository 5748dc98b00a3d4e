/*
 * A given reference wins; the front document is asked only for null.
 */
#include "products/build_request.h"

#include "document/cdocobject.h"
#include "document/cdocument.h"
#include "document/iapplication.h"

UIDRef document_or_front(const UIDRef& given)
{
	return given ? given : GetUIDRef(GetFrontDocument());
}
