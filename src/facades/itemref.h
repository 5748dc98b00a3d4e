#pragma once
// item_of: the page item a reference names, for the layout facades.

#include "document/interfaceptr.h"
#include "items/chierarchy.h"

// The page item (chierarchy) of ref; null for an invalid reference or one
// that names no page item. Page items are registered document objects, never
// auto-delete, so the pointer stays valid after the handle that found it is
// gone; the document owns the item.
inline chierarchy* item_of(const UIDRef& ref)
{
	if (!ref)
		return nullptr;
	InterfacePtr<chierarchy> item(ref, UseDefaultIID());
	return item.get();
}
