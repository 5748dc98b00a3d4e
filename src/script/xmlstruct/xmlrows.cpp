// The xml:: rows over a document's XML structure: finding, creating,
// deleting and walking structure elements held by scripts as XMLElement
// objects (kind kXMLReference).
//
// An XMLElement refers to its node without owning it, through a checked
// handle (xmlpaths.h): deleting an element clears every live handle into
// the deleted subtree, and a handle whose node went otherwise (its document
// closed) reads as "no node" instead of reaching freed memory.

#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "edit/rowcodes.h"
#include "edit/xmlplus.h"
#include "edit/xmlscript.h"
#include "facades/xmlfacades.h"
#include "script/document/docscript_rows.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/rowbind.h"
#include "script/runtime/strings.h"
#include "script/xmlstruct/rowtables.h"
#include "script/xmlstruct/xmlpaths.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace xmlstruct {

XMLNode* node_arg(const callargs& a, int i)
{
	return checked(static_cast<node_ref*>(a.object(i, kXMLReference)));
}

// The element a path gives in the context of the running script: from the
// element of the script's frame, else from the structure root of the front
// document (the empty path: the frame's element only).
XMLNode* context_element(cinterpreter& ip, const cstring& path, bool create)
{
	XMLNode* start = nullptr;
	IDataBase* db = nullptr;
	if (auto* host = dynamic_cast<cscript*>(&ip); host && host->fFrameUID.fUID.uid && host->fFrameUID.fDB) {
		start = xmlscript::scriptable::get_xmlelement(host->fFrameUID);
		db = host->fFrameUID.fDB;
		if (path.empty())
			return start;
	}
	if (!start) {
		cdocument* front = GetFrontDocument();
		if (!front || !front->fXMLStructure)
			return nullptr;
		start = front->fXMLStructure;
		db = &front->fDB;
	}
	return xmlplus(start, db).get_ref(path, create, false);
}

}  // namespace xmlstruct

namespace xmlscript::structure {

using xmlstruct::context_element;
using xmlstruct::node_arg;

namespace {

constexpr int64_t kPathNotFound = 1235;

// Releases the XMLElement the variable argument i points to holds and sets
// the variable to 0.
void clear_out(cinterpreter& ip, const callargs& a, int i)
{
	int64_t h = 0;
	if (!a.get_int(i, h))
		return;
	if (h)
		if (void* old = ip.space().tracked(h, kXMLReference))
			ip.release(kXMLReference, old, true, false);
	a.put_int(i, 0);
}

void store_out(cinterpreter& ip, const callargs& a, int i, XMLNode* node)
{
	a.put_int(i, xmlstruct::new_handle(ip, node));
}

cdocument* document_arg(cinterpreter& ip, const callargs& a, int i)
{
	const UIDRef ref = document::scriptable::query_docref(ip, a, i);
	return ref.fDB ? ref.fDB->get_document() : nullptr;
}

int64_t SI_get_xmlelement(cinterpreter& ip, callargs& a)
{
	if (!a.value(1))
		return -1;
	clear_out(ip, a, 1);
	const UIDRef* frame = a.object<UIDRef>(0, kUIDRef);
	const cstring path = a.str(2);
	XMLNode* elem = nullptr;
	IDataBase* db = nullptr;
	if (frame && *frame) {
		elem = scriptable::get_xmlelement(*frame);
		db = frame->fDB;
	} else
		elem = context_element(ip, "", false);
	bool used = false;
	if (!elem && !path.empty() && path[0] == '/') {
		elem = context_element(ip, path, false);
		used = true;
	}
	if (!elem || !frame)
		return rowcodes::kNoXMLElement;
	if (!path.empty() && !used) {
		elem = xmlplus(elem, db).get_ref(path, false, false);
		if (!elem)
			return kPathNotFound;
	}
	store_out(ip, a, 1, elem);
	return 0;
}

int64_t SI_get_xmlelement_by_path(cinterpreter& ip, callargs& a)
{
	if (!a.value(1))
		return -1;
	const cstring path = a.str(2);
	if (path.empty() || path[0] != '/')
		return kPathNotFound;
	clear_out(ip, a, 1);
	cdocument* doc = document_arg(ip, a, 0);
	if (!doc)
		return rowcodes::kNoFrontDocument;
	XMLNode* root = doc->fXMLStructure;
	if (!root)
		return rowcodes::kNoXMLElement;
	XMLNode* elem = xmlplus(root, &doc->fDB).get_ref(path, false, false);
	if (!elem)
		return kPathNotFound;
	store_out(ip, a, 1, elem);
	return 0;
}

int64_t SI_create_element(cinterpreter& ip, callargs& a)
{
	const cstring path = a.str(2);
	if (!a.value(0) || path.empty())
		return kParameterMissingErr;
	clear_out(ip, a, 0);
	cdocument* doc = document_arg(ip, a, 1);
	if (!doc)
		return rowcodes::kNoFrontDocument;
	XMLNode* elem = a.integer(3, 1) ? context_element(ip, path, false) : nullptr;
	if (!elem) {
		XMLNode* root = doc->fXMLStructure;
		if (!root)
			return rowcodes::kNoXMLElement;
		elem = xmlplus(root, &doc->fDB).get_ref(path, true, true);
	}
	if (!elem)
		return rowcodes::kNoXMLElement;
	store_out(ip, a, 0, elem);
	return 0;
}

int64_t SI_delete_element(cinterpreter& ip, callargs& a)
{
	auto* ref = static_cast<xmlstruct::node_ref*>(a.object(0, kXMLReference));
	XMLNode* node = xmlstruct::checked(ref);
	if (!node || !node->parent)
		return -1;
	xmlstruct::forget_subtree(node, ref);
	IXMLUtils utils;
	if (utils.DeleteElement(XMLReference(node)) != 0)
		return -1;
	ref->fNode = nullptr;
	if (a.integer(1, 1))
		ip.release(kXMLReference, ref, true, false);
	return 0;
}

int64_t SI_count_children(cinterpreter&, callargs& a)
{
	return static_cast<int64_t>(xmlstruct::element_children(node_arg(a, 0)).size());
}

int64_t SI_get_child(cinterpreter& ip, callargs& a)
{
	XMLNode* node = node_arg(a, 0);
	if (!node)
		return -1;
	const std::vector<XMLNode*> kids = xmlstruct::element_children(node);
	const int64_t i = a.integer(1);
	if (i < 0 || i >= static_cast<int64_t>(kids.size()))
		return rowcodes::kNoXMLElement;
	if (a.count() > 2 && a.value(2)) {
		clear_out(ip, a, 2);
		store_out(ip, a, 2, kids[static_cast<size_t>(i)]);
	}
	return 0;
}

int64_t SI_get_parent(cinterpreter& ip, callargs& a)
{
	XMLNode* node = node_arg(a, 0);
	if (!node)
		return -1;
	if (!node->parent || node->parent->fName != "elem")
		return rowcodes::kNoXMLElement;
	if (a.value(1)) {
		clear_out(ip, a, 1);
		store_out(ip, a, 1, node->parent);
	}
	return 0;
}

int64_t SI_get_name(cinterpreter& ip, callargs& a) { return ip.own_result(a, xmlstruct::tag_of(node_arg(a, 0))); }

// Path (the tags of the named ancestors, highest first), tag and 1-based
// index among the parent's named children into the given outputs.
void put_path(const callargs& a, XMLNode* elem)
{
	cstring path;
	for (XMLNode* p = elem->parent; p; p = p->parent) {
		const cstring t = xmlstruct::tag_of(p);
		if (t.empty())
			break;
		path = cstring("/") + t + path;
	}
	int64_t index = 0;
	if (elem->parent && elem->parent->fChildren)
		for (XMLNode* c = elem->parent->fChildren->first(); c; c = elem->parent->fChildren->next()) {
			XMLNode* n = c->find_subnode("name");
			if (n && n->content != "attributes")
				++index;
			if (c == elem)
				break;
		}
	a.write_text(1, path);
	if (a.count() > 2 && a.value(2))
		a.write_text(2, xmlstruct::tag_of(elem));
	a.put_int(3, index);
}

// The outputs start empty (index -1).
void reset_path(const callargs& a)
{
	a.write_text(1, "");
	if (a.count() > 2 && a.value(2))
		a.write_text(2, "");
	a.put_int(3, -1);
}

int64_t SI_path(cinterpreter& ip, callargs& a)
{
	reset_path(a);
	const UIDRef* frame = a.object<UIDRef>(0, kUIDRef);
	UIDRef ref = frame && *frame ? *frame : UIDRef();
	if (!ref)
		if (auto* host = dynamic_cast<cscript*>(&ip))
			ref = host->fFrameUID;
	XMLNode* elem = scriptable::get_xmlelement(ref);
	if (!elem)
		return rowcodes::kNoXMLElement;
	put_path(a, elem);
	return 0;
}

int64_t SI_path_elem(cinterpreter&, callargs& a)
{
	if (!a.object(0, kXMLReference))
		return kParameterMissingErr;
	reset_path(a);
	XMLNode* elem = node_arg(a, 0);
	if (!elem)
		return rowcodes::kNoXMLElement;
	put_path(a, elem);
	return 0;
}

}  // namespace

}  // namespace xmlscript::structure

#include "builtin_table_xmlrows.inc"
