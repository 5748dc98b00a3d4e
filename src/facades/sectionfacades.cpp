#include "facades/sectionfacades.h"

#include <cstring>

#include "document/cpage.h"
#include "styles/ccolor.h"

namespace {

// The document registered under db's root UID; null.
cdocument* root_document(IDataBase* db)
{
	if (!db)
		return nullptr;
	InterfacePtr<cdocument> doc(UIDRef(db, db->GetRootUID()), IID_IDOCUMENT);
	return doc.get();
}

ccolor* colour_of(const UIDRef& ref)
{
	InterfacePtr<ccolor> col(ref, UseDefaultIID());
	return col.get();
}

// The UID of the first style of the list that passes is; UID 0.
template <class Is>
UID first_style_uid(cstyles& styles, Is is)
{
	clist_iterator<cstyle> it(&styles);
	for (cstyle* s = it.first(); s; s = it.next()) {
		if (is(*s))
			return s->fUIDRef.fUID;
	}
	return UID();
}

}  // namespace

bool16 ISectionUtils::IsPageStartOfSection(const UIDRef& page, int32* sectionIndex)
{
	if (sectionIndex)
		*sectionIndex = -1;
	if (!page)
		return false;
	InterfacePtr<cpage> p(page, UseDefaultIID());
	if (!p)
		return false;
	if (sectionIndex)
		*sectionIndex = p->fSectionIndex;
	return p->fSectionIndex >= 0;
}

// --- cswatchlist ---

cswatchlist::cswatchlist(const UIDRef& docRef, bool autoDelete)
	: cdocobject(UIDRef(), IID_ISWATCHLIST, autoDelete), fDocRef(docRef)
{
}

cdocument* cswatchlist::get_document() const
{
	return root_document(fDocRef.fDB);
}

int32 cswatchlist::GetNumSwatches() const
{
	cdocument* doc = get_document();
	return doc ? doc->fColors.length() : 0;
}

UID cswatchlist::GetNthSwatchUID(int32 n) const
{
	cdocument* doc = get_document();
	if (!doc || n < 0 || n >= doc->fColors.length())
		return UID();
	ccolor* c = doc->fColors.get_object(n);
	return c ? c->fSwatchUID : UID();
}

// --- ISwatchUtils ---

InterfacePtr<cswatchlist> ISwatchUtils::QuerySwatchList(IDataBase* db)
{
	cdocument* doc = root_document(db);
	if (!doc)
		return InterfacePtr<cswatchlist>(static_cast<cdocobject*>(nullptr), IID_ISWATCHLIST);
	return InterfacePtr<cswatchlist>(new cswatchlist(doc->fUIDRef, true), IID_ISWATCHLIST);
}

PMString ISwatchUtils::GetSwatchName(IDataBase* db, const UID& uid)
{
	ccolor* c = colour_of(UIDRef(db, uid));
	return c ? c->GetSwatchName() : PMString();
}

bool16 ISwatchUtils::SwatchIsTintSwatch(const UIDRef& swatch)
{
	ccolor* c = colour_of(swatch);
	if (!c)
		return false;
	PMString name = c->GetSwatchName();
	const char* text = name;
	return text && std::strstr(text, "__TINT:") != nullptr;
}

bool16 ISwatchUtils::SwatchIsVisible(IDataBase* db, const UID& uid)
{
	ccolor* c = colour_of(UIDRef(db, uid));
	return c ? c->swatchIsVisible : false;
}

bool16 ISwatchUtils::SpotSwatchIsConvertedToProcess(const UIDRef& swatch)
{
	ccolor* c = colour_of(swatch);
	return c ? !c->IsProcess() : true;
}

// --- IStyleGroupManager ---

IStyleGroupManager::IStyleGroupManager(const UIDRef& owner, PMIID interfaceID)
	: cdocobject(UIDRef(), interfaceID, true), fOwner(owner)
{
	QueryStyles();
}

IStyleGroupManager::~IStyleGroupManager()
{
	fStyles.clear(false);
}

PMIID IStyleGroupManager::StyleListIID(PMIID managerIID)
{
	switch (managerIID) {
	case IID_IPARASTYLEGROUPMANAGER:
		return IID_IPARASTYLE;
	case IID_ICHARSTYLEGROUPMANAGER:
		return IID_ICHARSTYLE;
	case IID_IOBJECTSTYLEGROUPMANAGER:
		return IID_IOBJECTSTYLE;
	case IID_ITABLESTYLEGROUPMANAGER:
		return IID_ITABLESTYLE;
	case IID_ICELLSTYLEGROUPMANAGER:
		return IID_ICELLSTYLE;
	case IID_INUMBERINGLISTGROUPMANAGER:
		return IID_INUMBERINGTABLE;
	default:
		return IID_IUNDEF;
	}
}

void IStyleGroupManager::QueryStyles()
{
	fStyles.clear(false);
	PMIID listIID = StyleListIID(fInterfaceID);
	if (!fOwner || listIID == IID_IUNDEF)
		return;
	cdocobject* obj = fOwner.get_data();
	if (!obj || obj->fInterfaceID != IID_IDOCUMENT)
		return;
	cstyles* list = static_cast<cdocument*>(obj)->find_style_list(listIID);
	if (!list)
		return;
	clist_iterator<cstyle> it(list);
	for (cstyle* s = it.first(); s; s = it.next())
		fStyles.insert(s);
}

UID IStyleGroupManager::GetDefaultStyleUID()
{
	return first_style_uid(fStyles, [](const cstyle& s) { return s.get_is_default(); });
}

UID IStyleGroupManager::GetRootStyleUID()
{
	return first_style_uid(fStyles, [](const cstyle& s) { return s.get_is_root(); });
}
