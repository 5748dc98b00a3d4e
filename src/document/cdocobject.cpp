#include "document/cdocobject.h"

#include "base/idtype.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "document/idatabase.h"

void cdocobject::register_in(const UIDRef& ref) { ref.fDB->register_object(this); }

void cdocobject::release_from_db() { fUIDRef.fDB->object_released(this); }

void cdocobject::add_mapping(idlist* li, cdocobject* org, cdocobject* copy)
{
	if (!li || !org || !copy)
		return;
	li->insert(new idtype(org->fUIDRef.fUID.uid, copy->fUIDRef.fUID.uid));
}

cdocument* cdocobject::get_document() const { return fUIDRef.fDB ? fUIDRef.fDB->get_document() : nullptr; }

cdocobject* cdocobject::get_parent() const { return get_document(); }

cdocobject* cdocobject::QueryInterface(PMIID) { return nullptr; }

UID cdocobject::GetRootUID() const
{
	const cdocobject* parent = get_parent();
	return parent ? parent->get_uidref().fUID : UID();
}

ErrorCode cdocobject::write_to_string(cstring&, Format) { return 0; }

ErrorCode cdocobject::export_(PDF*, ExportState, bool) { return 0; }

UIDRef GetUIDRef(const cdocobject* obj) { return obj ? obj->fUIDRef : UIDRef::gNull; }

UIDRef GetNewUIDRef(cdocobject* obj)
{
	if (!obj || !obj->fUIDRef.fDB)
		return UIDRef::gNull;
	IDataBase* db = obj->fUIDRef.fDB;
	return UIDRef(db, db->get_next_uid());
}

IDataBase* GetDataBase(cdocobject* obj) { return obj && obj->fUIDRef ? obj->fUIDRef.fDB : nullptr; }

namespace {

bool is_style_class(PMIID iid)
{
	return (iid >= IID_IPARASTYLE && iid <= IID_ICELLSTYLE) || iid == IID_INUMBERINGTABLE;
}

}  // namespace

cdocobject* QueryInterface(cdocobject* obj, PMIID iid)
{
	if (!obj)
		return nullptr;
	const PMIID own = obj->fInterfaceID;
	if (iid == IID_IDEFAULTIID || iid == own || (iid == IID_ISPREAD && own == IID_IMASTERSPREAD) ||
		(iid == IID_ISTYLEINFO && is_style_class(own)))
		return obj;
	return obj->QueryInterface(iid);
}

cdocobject* QueryInterface(const UIDRef& ref, PMIID iid)
{
	if (!ref)
		return nullptr;
	cdocument* doc = ref.fDB->get_document();
	if (!doc || !gApp)
		return nullptr;
	// The application's list is its own member, an IDocumentList itself:
	// asked without the virtual call, so that the answer for the document
	// last found open is made in line.
	IDocumentList* list = gApp->get_doclist();
	if (!list || !list->IDocumentList::DocumentIsOpen(doc))
		return nullptr;
	// The reference names a database and a UID (tested above): its object
	// is the database's, asked for without get_data's test again.
	cdocobject* obj = ref.fDB->get_object(ref.fUID);
	if (!obj)
		return nullptr;
	return QueryInterface(obj, iid);
}
