#include "services/checkedoutdocs.h"

#include <cstring>
#include <vector>

#include "base/mergesort.h"
#include "document/idatabase.h"
#include "services/docutils.h"
#include "services/documentslist.h"
#include "services/sqlobject.h"
#include "xml/xmlnode.h"

namespace {

using DLS = IDocumentsServiceUtils::DocumentsListService;

cstring without_underscore(const cstring& s) { return !s.empty() && s[0u] == '_' ? cstring(s.substr(1)) : s; }

cstring number(long v) { return cstring(static_cast<SInt64>(v)); }

// The reading state of one element: stops at the first missing value.
struct reader {
	XMLNode* node;
	bool ok = true;

	// A text as written, whatever type the tree gave it; absent: missing.
	bool text(const char* name, cstring& out)
	{
		if (!ok)
			return false;
		attribute* a = node->find_attr(name);
		if (!a)
			return ok = false;
		out = a->String;
		return true;
	}
	// An optional text: unchanged when absent.
	bool optional(const char* name, cstring& out)
	{
		attribute* a = ok ? node->find_attr(name) : nullptr;
		if (a)
			out = a->String;
		return a != nullptr;
	}
	// An integer typed as one by the tree; anything else is missing.
	template <class T>
	void integer(const char* name, T& out)
	{
		if (!ok)
			return;
		long v = 0;
		if (!node->attr_val(name, v, 0L)) {
			ok = false;
			return;
		}
		out = static_cast<T>(v);
	}
};

}  // namespace

checkedout_doc::checkedout_doc(const UIDRef& idocRef, const cstring& idocumentID, const cstring& iconnectID,
	const cstring& ipath, SQLObject* iobj)
	: docRef(idocRef), path(ipath), connectID(iconnectID), documentID(idocumentID),
	  obj(iobj ? new SQLObject(iobj) : nullptr), checkoutdate(shortDateTime)
{
}

checkedout_doc::~checkedout_doc() { delete obj; }

void checkedout_doc::set_obj(SQLObject* o)
{
	delete obj;
	obj = o ? new SQLObject(o) : nullptr;
}

XMLNode* checkedout_doc::toXml()
{
	auto* doc = new XMLNode("document", XMLNode::kNormal);
	doc->set_unicode_level(unicode_utf8);
	doc->add_attr_child("id", cstring("_") + documentID);
	doc->add_attr_child("path", path);
	doc->add_attr_child("date", checkoutdate.write(xmldatetime));

	auto* con = new XMLNode("connection", XMLNode::kNormal);
	doc->insert_child(con);
	con->add_attr_child("id", connectID);

	SQLObject fallback;
	const SQLObject* o = obj ? obj : &fallback;
	auto* e = new XMLNode("obj", XMLNode::kNormal);
	doc->insert_child(e);
	e->add_attr_child("id1", number(o->GetPrimaryId()));
	e->add_attr_child("id2", number(o->GetObjectId().l2));
	e->add_attr_child("id3", number(o->GetObjectId().l3));
	e->add_attr_child("stringid", cstring("_") + o->GetObjectId().s1);
	e->add_attr_child("name", o->fName);
	e->add_attr_child("domain", o->fDomain);
	e->add_attr_child("markt", o->fMarkt);
	e->add_attr_child("auftragsinfo1", o->fAuftragsInfo1);
	e->add_attr_child("auftragsinfo2", o->fAuftragsInfo2);
	e->add_attr_child("status", o->fStatus);
	e->add_attr_child("serverStatus", number(o->fServerStatus));
	e->add_attr_child("documentInfo", o->fDokumentInfo);
	e->add_attr_child("path", o->fPath);
	e->add_attr_child("url", o->fURL);
	e->add_attr_child("canOverrideURL", number(o->fCanOverrideURL));
	e->add_attr_child("canOverrideLocal", number(o->fCanOverrideLocal));
	e->add_attr_child("toDelete", number(o->fToDelete));
	e->add_attr_child("linked", number(o->linked));
	e->add_attr_child("doubleClickID", number(o->fDoubleClickID));
	e->add_attr_child("statementID", number(o->fStatementID));
	e->add_attr_child("depth", number(o->GetDepth()));
	e->add_attr_child("exists", number(o->fExists ? 1 : 0));
	e->add_attr_child("docType", SQLObject::docTypeToString(o->fDocType));
	return doc;
}

checkedout_doc* checkedout_doc::create(XMLNode* element)
{
	if (!element)
		return nullptr;
	auto* d = new checkedout_doc(UIDRef::gNull, cstring(), cstring(), cstring(), nullptr);
	reader r{element};
	cstring id;
	if (r.text("id", id))
		d->documentID = without_underscore(id);
	r.text("path", d->path);
	XMLNode* con = r.ok ? element->find_subnode("connection") : nullptr;
	if (r.ok && !con)
		r.ok = false;
	if (con) {
		reader rc{con};
		r.ok = rc.text("id", d->connectID);
	}
	XMLNode* e = r.ok ? element->find_subnode("obj") : nullptr;
	if (r.ok && !e)
		r.ok = false;
	if (e) {
		d->obj = new SQLObject();
		SQLObject& o = *d->obj;
		reader ro{e};
		idtype& oid = o.GetMutableObjectId();
		ro.integer("id1", oid.l1);
		ro.integer("id2", oid.l2);
		ro.integer("id3", oid.l3);
		cstring sid;
		if (ro.text("stringid", sid))
			oid.s1 = without_underscore(sid);
		ro.text("name", o.fName);
		ro.text("domain", o.fDomain);
		ro.text("markt", o.fMarkt);
		ro.text("auftragsinfo1", o.fAuftragsInfo1);
		ro.text("auftragsinfo2", o.fAuftragsInfo2);
		ro.optional("status", o.fStatus);
		ro.integer("serverStatus", o.fServerStatus);
		ro.text("documentInfo", o.fDokumentInfo);
		ro.text("path", o.fPath);
		ro.text("url", o.fURL);
		ro.integer("canOverrideURL", o.fCanOverrideURL);
		ro.integer("canOverrideLocal", o.fCanOverrideLocal);
		ro.integer("toDelete", o.fToDelete);
		ro.integer("linked", o.linked);
		ro.integer("doubleClickID", o.fDoubleClickID);
		ro.integer("statementID", o.fStatementID);
		int32 depth = 0;
		ro.integer("depth", depth);
		o.SetDepth(depth);
		long exists = 0;
		ro.integer("exists", exists);
		o.fExists = exists != 0;
		o.fDocType = SQLObject::kInDesignDocument;
		cstring type;
		if (ro.optional("docType", type))
			o.fDocType = SQLObject::stringToDocType(type);
		r.ok = ro.ok;
	}
	if (!r.ok) {
		delete d;
		return nullptr;
	}
	return d;
}

bool checkedout_doc::serviceIsOnline() const
{
	return DLS::st2ndConnectionChecked && connectID == DLS::current_connect_id();
}

bool checkedout_docs::same_path(const cstring& a, const cstring& b)
{
	const cfile fa(a), fb(b);
	return fa.path('/') + "/" + fa.shortname('.') == fb.path('/') + "/" + fb.shortname('.');
}

checkedout_doc* checkedout_docs::find(const UIDRef& ref)
{
	for (checkedout_doc* d = first(); d; d = next())
		if (d->docRef == ref)
			return d;
	IDataBase* db = ref.GetDataBase();
	cfile* sys = db ? db->GetSysFile() : nullptr;
	if (!sys)
		return nullptr;
	const cstring p = IDFile2Path(*sys);
	if (p.empty())
		return nullptr;
	checkedout_doc* d = find(cfile(p).fullpath());
	if (d)
		d->docRef = ref;
	return d;
}

checkedout_doc* checkedout_docs::find(const cstring& p)
{
	for (checkedout_doc* d = first(); d; d = next())
		if (same_path(d->path, p))
			return d;
	return nullptr;
}

checkedout_doc* checkedout_docs::find(const cstring& p, const cstring& connectID)
{
	for (checkedout_doc* d = first(); d; d = next())
		if (same_path(d->path, p) && d->connectID == connectID)
			return d;
	return nullptr;
}

checkedout_doc* checkedout_docs::find(SQLObject* o)
{
	return o ? find(o->GetObjectId()) : nullptr;
}

checkedout_doc* checkedout_docs::find(const idtype& id)
{
	for (checkedout_doc* d = first(); d; d = next())
		if (d->obj && d->obj->GetObjectId() == id)
			return d;
	return nullptr;
}

checkedout_doc* checkedout_docs::find_by_id(const cstring& documentID)
{
	for (checkedout_doc* d = first(); d; d = next())
		if (d->documentID == documentID)
			return d;
	return nullptr;
}

checkedout_doc* checkedout_docs::remove_by_id(const cstring& documentID)
{
	checkedout_doc* d = find_by_id(documentID);
	if (d)
		remove_object(d);
	return d;
}

checkedout_doc* checkedout_docs::addOrUpdate(const cstring& documentID, const cstring& connectID, cfile& file)
{
	if (!SQLObject::hasCheckinCheckout)
		return nullptr;
	const cstring full = file.fullpath();
	checkedout_doc* d = find(full, connectID);
	if (!d) {
		d = new checkedout_doc(UIDRef::gNull, documentID, connectID, full, nullptr);
		insert(d, -1);
	}
	if (d->connectID.empty())
		d->connectID = DLS::current_connect_id();
	return d;
}

checkedout_doc* checkedout_docs::addOrUpdate(cfile& file, SQLObject* o)
{
	if (!SQLObject::hasCheckinCheckout || !o)
		return nullptr;
	const cstring con = DLS::current_connect_id();
	const cstring full = file.fullpath();
	checkedout_doc* d = find(full, con);
	if (d) {
		d->set_obj(o);
	} else {
		d = new checkedout_doc(UIDRef::gNull, cstring(), con, full, o);
		insert(d, -1);
	}
	if (d->connectID.empty())
		d->connectID = con;
	d->path = d->obj->fPath + "/" + d->obj->fName;
	return d;
}

checkedout_doc* checkedout_docs::addOrUpdate(const UIDRef& ref)
{
	if (!SQLObject::hasCheckinCheckout)
		return nullptr;
	checkedout_doc* d = find(ref);
	if (!d) {
		d = new checkedout_doc(ref, cstring(), cstring(), cstring(), nullptr);
		insert(d, -1);
	}
	if (d->connectID.empty())
		d->connectID = DLS::current_connect_id();
	return d;
}

checkedout_doc* checkedout_docs::addOrUpdate(const UIDRef& ref, SQLObject* o)
{
	if (!SQLObject::hasCheckinCheckout || !o)
		return nullptr;
	checkedout_doc* d = find(ref);
	if (d) {
		d->docRef = ref;
		d->set_obj(o);
	} else {
		d = new checkedout_doc(ref, cstring(), cstring(), cstring(), o);
		insert(d, -1);
	}
	if (d->connectID.empty())
		d->connectID = DLS::current_connect_id();
	d->path = d->obj->fPath + "/" + d->obj->fName;
	return d;
}

void checkedout_docs::drop(checkedout_doc* d)
{
	if (!d)
		return;
	remove_object(d);
	delete d;
}

void checkedout_docs::remove(const cstring&, const cstring& connectID, cfile& file)
{
	drop(find(file.fullpath(), connectID));
}

void checkedout_docs::remove(const UIDRef& ref) { drop(find(ref)); }

void checkedout_docs::remove(SQLObject* o)
{
	if (o)
		drop(find(o));
}

void checkedout_docs::sortByConnectionID()
{
	std::vector<checkedout_doc*> v;
	for (checkedout_doc* d = first(); d; d = next())
		v.push_back(d);
	stable_merge_sort(v, [](const checkedout_doc* a, const checkedout_doc* b) {
		return std::strcmp(a->connectID.c_str(), b->connectID.c_str()) < 0;
	});
	clear(false);
	for (checkedout_doc* d : v)
		insert(d, -1);
}
