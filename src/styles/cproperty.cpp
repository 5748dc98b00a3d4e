#include "styles/cproperty.h"

#include <cstring>
#include <limits>

#include "base/realtext.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/interfaceptr.h"

cproperty::cproperty(const UIDRef& ref, PMIID iid) : cdocobject(ref, iid, false) {}

cproperty* cproperty::duplicate(IDataBase*, IDataBase*) { return nullptr; }

void cproperty::set_str_value(const cstring&) {}

cstring cproperty::write(info_type) const { return cstring(); }

// --- cstringval ---

cstring cstringval::write(info_type) const { return fValue; }

// --- cint32val ---

void cint32val::set_str_value(const cstring& value) { fValue = static_cast<SInt32>(value); }

cstring cint32val::write(info_type) const { return cstring(nullptr, "%ld", fValue); }

cint32val* cint32val::make_shared(long value, PMIID iid)
{
	auto* v = new cint32val(value, iid);
	v->mark_shared();
	return v;
}

// --- crealval ---

void crealval::set_str_value(const cstring& value)
{
	fValue = to_real(value);
}

cstring crealval::write(info_type) const { return cstring(nullptr, "%lf", fValue); }

// --- cproperties ---

void cproperties::insert(cproperty* prop, UInt32 ipos, bool allowDoubles)
{
	if (!prop)
		return;
	const PMIID iid = prop->fInterfaceID;
	// Whether the key set stays up to date: it is made current by the double
	// test, or was before.
	const bool keysKnown = !allowDoubles || fKeysAt == changes();
	if (!allowDoubles && may_hold(iid)) {
		SInt32 index = 0;
		clist_iterator<cproperty> it(this);
		for (cproperty* p = it.first(); p; p = it.next(), ++index) {
			if (p->fInterfaceID != iid)
				continue;
			remove(static_cast<void*>(p));
			if (!p->shared())
				delete p;
			if (static_cast<UInt32>(index) < ipos && ipos != static_cast<UInt32>(kNoPosition))
				--ipos;
			break;
		}
	}
	cpropertiesPrivate::insert(prop, ipos >= static_cast<UInt32>(length()) ? kNoPosition : static_cast<SInt32>(ipos));
	// A taken-out property had the same key; the new one adds its own.
	if (keysKnown) {
		fKeys |= key_of(iid);
		fKeysAt = changes();
	}
}

void cproperties::append(cproperty* prop)
{
	if (!prop)
		return;
	const PMIID iid = prop->fInterfaceID;
	if (may_hold(iid)) {
		insert(prop, kNoPosition, false);
		return;
	}
	// As insert() appends when no double is there; the key set is current
	// (may_hold made it so).
	cpropertiesPrivate::insert(prop, kNoPosition);
	fKeys |= key_of(iid);
	fKeysAt = changes();
}

void cproperties::clear(bool delete_items)
{
	if (delete_items) {
		for (void* item : fItems) {
			auto* p = static_cast<cproperty*>(item);
			if (!p)
				break;  // deleting ends at a null item, as for every typed list
			if (!p->shared())
				delete p;
		}
	}
	cpropertiesPrivate::clear(false);
	fKeys = 0;
	fKeysAt = changes();
}

PMIID cproperties::GetClassN(int32 n)
{
	cproperty* p = n < 0 ? nullptr : get_object(n);
	return p ? p->fInterfaceID : 0;
}

void cproperties::make_keys()
{
	std::uint64_t keys = 0;
	for (void* item : fItems) {
		auto* p = static_cast<cproperty*>(item);
		if (!p)
			break;  // a lookup ends at a null item
		keys |= key_of(p->fInterfaceID);
	}
	fKeys = keys;
	fKeysAt = changes();
}

cproperty* cproperties::find_listed(PMIID iid)
{
	// A hot lookup (every style and cell property read): walks the items
	// directly, without an iterator's checks.
	for (void* item : fItems) {
		auto* p = static_cast<cproperty*>(item);
		if (!p)
			return nullptr;  // the list ends at a null item, as its iterators do
		if (p->fInterfaceID == iid)
			return p;
	}
	return nullptr;
}

// --- pages ---

ErrorCode GetFramesOfPage(UIDList& frames, const UIDRef& pageRef, bool16 completeSpread, bool16)
{
	if (!pageRef)
		return -1;
	InterfacePtr<cpage> page(pageRef, IID_IPAGE);
	if (!page)
		return -1;
	if (!completeSpread) {
		frames = page->get_pageframes();
		return 0;
	}
	cspread* spread = page->get_spread();
	if (!spread)
		return -1;
	frames = UIDList(pageRef.fDB);
	for (int32 i = 0; i < spread->count_pages(); ++i) {
		if (cpage* p = spread->get_page(static_cast<uint32>(i))) {
			InterfacePtr<cpage> each(p->fUIDRef, IID_IPAGE);
			if (each)
				frames.Append(each->get_pageframes());
		}
	}
	return 0;
}
