/*
 * Builds master spreads into their document and finds them again by position, name or page. The
 * constructor looks the document up as the root object of the database, enters the spread in
 * fMasterSpreads and fills fPages. A master page holds no pointer to its spread, so its lookups
 * search that same list.
 */
#include "document/cmasterspread.h"

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"

cmasterspread::cmasterspread(const UIDRef& ref, const cstring& prefix, const cstring& name, const PMPoint& size,
	int32 pages, const UID& parent)
	: cspread(ref, IID_IMASTERSPREAD), fPrefix(prefix), fName(name), fParent(parent)
{
	IDataBase* db = ref.fDB;
	if (!db)
		return;
	// The document must be reachable at this point: otherwise the spread stays outside the list
	// and has no pages, whatever the value of pages.
	InterfacePtr<cdocument> doc(UIDRef(db, db->GetRootUID()), UseDefaultIID());
	if (!doc)
		return;
	doc->fMasterSpreads.insert(this);
	for (int32 p = 0; p < pages; ++p)
		fPages.insert(new cmasterpage(UIDRef(db, db->get_next_uid()), p, size));
}

cmasterspread::~cmasterspread() { fUsedIn.clear(true); }

ErrorCode cmasterspread::write(cstring&, Format) { return 0; }

ErrorCode cmasterspread::export_(PDF*, ExportState, bool) { return 0; }

void cmasterspread::GetBasename(PMString* name) const
{
	if (name)
		*name = PMString(fName);
}

void cmasterspread::GetPrefix(PMString* prefix) const
{
	if (prefix)
		*prefix = PMString(fPrefix);
}

void cmasterspread::GetName(PMString* name) const
{
	if (name)
		*name = PMString(fPrefix + "-" + fName);
}

cmasterspreads* cmasterspreadlist::get_masterspreads() const
{
	cdocument* doc = get_document();
	return doc ? &doc->fMasterSpreads : nullptr;
}

int32 cmasterspreadlist::GetMasterSpreadCount() const
{
	cdocument* doc = get_document();
	return doc ? doc->count_masterspreads() : 0;
}

UID cmasterspreadlist::GetNthMasterSpreadUID(int32 n) const
{
	cdocument* doc = get_document();
	// The sign is tested before the cast, since -1 as uint32 would become 4294967295.
	return uid_of(doc && n >= 0 ? doc->get_masterspread(static_cast<uint32>(n)) : nullptr);
}

UID cmasterspreadlist::FindMasterByName(const PMString& prefix, const PMString& baseName) const
{
	// Full names are compared, not the two parts: prefix "A" with base "B-C" and prefix "A-B" with
	// base "C" both look for "A-B-C".
	const std::string wanted = static_cast<const std::string&>(prefix) + "-" + static_cast<const std::string&>(baseName);
	clist_iterator<cmasterspread> it(get_masterspreads());
	for (cmasterspread* m = it.first(); m; m = it.next()) {
		PMString name;
		m->GetName(&name);
		if (static_cast<const std::string&>(name) == wanted)
			return m->fUIDRef.fUID;
	}
	return UID();
}

cmasterpage::cmasterpage(const UIDRef& ref, int32 seq, const PMPoint& size)
	: cpage(ref, seq, cstring(), size, kZeroRect, kZeroRect)
{
}

// This also hides what cpage would answer, such as the override list.
cdocobject* cmasterpage::QueryInterface(PMIID) { return nullptr; }

cspread* cmasterpage::get_spread() const
{
	cdocument* doc = get_document();
	if (!doc)
		return nullptr;
	clist_iterator<cmasterspread> it(&doc->fMasterSpreads);
	for (cmasterspread* m = it.first(); m; m = it.next()) {
		// The page is matched by its address in fPages, so a page taken out of its spread no
		// longer finds it.
		if (clist_iterator<cpage>(&m->fPages).get_pos(const_cast<cmasterpage*>(this)) != kNoPosition)
			return m;
	}
	return nullptr;
}

UID cmasterpage::GetMasterSpreadUID() const
{
	cspread* s = get_spread();
	return s ? s->fUIDRef.fUID : UID();
}

int32 cmasterpage::GetMasterSpreadPageIndex() const
{
	cspread* s = get_spread();
	// 0 is also the index of a first page; GetMasterSpreadUID() tells the cases apart, as it gives
	// UID 0 without a spread.
	if (!s)
		return 0;
	return clist_iterator<cpage>(&s->fPages).get_pos(const_cast<cmasterpage*>(this));
}
