#include "script/runtime/pubxml.h"

#include <cstdio>

#include "script/runtime/valuexml.h"
#include "xml/xmlnode.h"

namespace publication {

namespace {

// --- element writers and readers ---

void put(XMLNode* n, const char* name, const cstring& s) { valuexml::add_element(n, name, s); }
void put(XMLNode* n, const char* name, int64_t v) { valuexml::add_element(n, name, SInt64(v)); }
void put_real(XMLNode* n, const char* name, double v)
{
	char b[64];
	std::snprintf(b, sizeof b, "%lf", v);
	valuexml::add_element(n, name, cstring(b));
}
void put_list(XMLNode* n, const char* name, const char* item, StringList& l)
{
	XMLNode* wrapper = valuexml::add_element(n, name, cstring());
	clist_iterator<cstring> it(&l);
	for (cstring* s = it.first(); s; s = it.next())
		valuexml::add_element(wrapper, item, *s);
}

cstring text(XMLNode* n, const char* name)
{
	XMLNode* e = valuexml::find_element(n, name);
	return e ? valuexml::node_text(e) : cstring();
}
int32 number(XMLNode* n, const char* name) { return static_cast<int32>(SInt64(text(n, name))); }
double real(XMLNode* n, const char* name)
{
	XMLNode* e = valuexml::find_element(n, name);
	return e ? double(valuexml::node_text(e)) : 0.0;
}


bool has_child_elements(XMLNode* n)
{
	if (!n->fChildren)
		return false;
	clist_iterator<XMLNode> it(n->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		if (valuexml::is_element(c))
			return true;
	return false;
}

void get_list(XMLNode* n, const char* name, const char* item, StringList& l)
{
	l.clear(true);
	XMLNode* wrapper = valuexml::find_element(n, name);
	if (!wrapper || !wrapper->fChildren)
		return;
	clist_iterator<XMLNode> it(wrapper->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		if (valuexml::is_element(c) && c->fName == item)
			l.insert(new cstring(valuexml::node_text(c)), kNoPosition);
}

// --- the fields of each kind ---

void write_fields(XMLNode* n, const DR::Publication& p)
{
	put(n, "id", p.id.l1);
	put(n, "id2", p.id.l2);
	put(n, "id3", p.id.l3);
	put(n, "stringId", p.id.s1);
	put(n, "info", p.info);
	put(n, "info1", p.info1);
	put(n, "info2", p.info2);
	put(n, "name", p.name);
	put(n, "type", p.type);
	put(n, "status", p.status);
	put(n, "domain", p.domain);
	put(n, "path", p.path);
	put(n, "url", p.url);
	put(n, "iconId", p.iconId);
	put(n, "statementId", p.statementId);
}

void read_fields(XMLNode* n, DR::Publication& p)
{
	p.id.l1 = number(n, "id");
	p.id.l2 = number(n, "id2");
	p.id.l3 = number(n, "id3");
	p.id.s1 = text(n, "stringId");
	p.info = text(n, "info");
	p.info1 = text(n, "info1");
	p.info2 = text(n, "info2");
	p.name = text(n, "name");
	p.type = text(n, "type");
	p.status = text(n, "status");
	p.domain = text(n, "domain");
	p.path = text(n, "path");
	p.url = text(n, "url");
	p.iconId = number(n, "iconId");
	p.statementId = number(n, "statementId");
	p.hasChildren = p.statementId != 0;
}

void write_fields(XMLNode* n, const DR::PublicationType& t)
{
	put(n, "id", t.id);
	put(n, "label", t.label);
}

void read_fields(XMLNode* n, DR::PublicationType& t)
{
	t.id = text(n, "id");
	t.label = text(n, "label");
}

void write_fields(XMLNode* n, const DR::WorkflowStatus& w)
{
	put(n, "id", w.id);
	put(n, "label", w.label);
	put(n, "type", w.type);
	put(n, "actionId", w.actionId);
}

void read_fields(XMLNode* n, DR::WorkflowStatus& w)
{
	w.id = text(n, "id");
	w.label = text(n, "label");
	w.type = text(n, "type");
	w.actionId = text(n, "actionId");
}

void write_fields(XMLNode* n, const DR::Parameter& p)
{
	put(n, "id", p.id);
	put(n, "label", p.label);
	put(n, "stringid", p.stringid);
	put(n, "value1", p.value1);
	put(n, "value2", p.value2);
	put(n, "value3", p.value3);
	put(n, "fieldCount", p.fieldCount);
}

void read_fields(XMLNode* n, DR::Parameter& p)
{
	p.id = number(n, "id");
	p.label = text(n, "label");
	p.stringid = text(n, "stringid");
	p.value1 = text(n, "value1");
	p.value2 = text(n, "value2");
	p.value3 = text(n, "value3");
	p.fieldCount = static_cast<int>(number(n, "fieldCount"));
}

// The planning's fields in order: a text, a number, a real or a list (with
// its item name).
struct planning_field {
	const char* name;
	cstring DR::Planning::*s = nullptr;
	int32 DR::Planning::*i = nullptr;
	double DR::Planning::*d = nullptr;
	StringList DR::Planning::*l = nullptr;
	const char* item = nullptr;
};

typedef DR::Planning PN;
planning_field S(const char* n, cstring PN::*m) { return {n, m}; }
planning_field I(const char* n, int32 PN::*m) { return {n, nullptr, m}; }
planning_field D(const char* n, double PN::*m) { return {n, nullptr, nullptr, m}; }
planning_field L(const char* n, StringList PN::*m, const char* item) { return {n, nullptr, nullptr, nullptr, m, item}; }

const planning_field kPlanningFields[] = {
	S("bucketId", &PN::bucketId), L("bucketRefs", &PN::bucketRefs, "bucketRef"),
	S("contextAssortment", &PN::contextAssortment), S("contextCountry", &PN::contextCountry),
	S("contextLanguage", &PN::contextLanguage), S("contextWell", &PN::contextWell),
	S("contextMarket", &PN::contextMarket), S("contextTargetGroup", &PN::contextTargetGroup),
	S("contextPublication", &PN::contextPublication), S("contextDocumentId", &PN::contextDocumentId),
	L("cordRefs", &PN::cordRefs, "cordRef"), S("createdBy", &PN::createdBy), S("createdOn", &PN::createdOn),
	I("deleted", &PN::deleted), S("dpTemplateId", &PN::dpTemplateId), S("entityBucketId", &PN::entityBucketId),
	S("entityModelId", &PN::entityModelId), S("entityPlanningId", &PN::entityPlanningId), I("id", &PN::id),
	S("identifier", &PN::identifier), I("importId", &PN::importId),
	L("keyValueRefs", &PN::keyValueRefs, "keyValueRef"), S("label", &PN::label),
	L("children", &PN::children, "planning"), L("mediaAssetRefs", &PN::mediaAssetRefs, "mediaAssetRef"),
	L("metaData", &PN::metaData, "metaData"), S("origin", &PN::origin), S("pageId", &PN::pageId),
	I("pageTemplateElementId", &PN::pageTemplateElementId), I("pageTemplateId", &PN::pageTemplateId),
	S("parentPlanningId", &PN::parentPlanningId), L("priceRefs", &PN::priceRefs, "priceRef"),
	I("printTemplateId", &PN::printTemplateId), I("sequence", &PN::sequence),
	L("tableDataRefs", &PN::tableDataRefs, "tableDataRef"), L("textRefs", &PN::textRefs, "textRef"),
	S("timestamp", &PN::timestamp), S("updatedBy", &PN::updatedBy), S("updatedOn", &PN::updatedOn),
	I("usePrintPageTemplate", &PN::usePrintPageTemplate), S("version", &PN::version),
	D("xPosBottomRight", &PN::xPosBottomRight), D("xPosTopLeft", &PN::xPosTopLeft),
	D("yPosBottomRight", &PN::yPosBottomRight), D("yPosTopLeft", &PN::yPosTopLeft),
};

void write_fields(XMLNode* n, const DR::Planning& p)
{
	auto& q = const_cast<DR::Planning&>(p);  // list iteration moves the lists' cursors only
	for (const planning_field& f : kPlanningFields) {
		if (f.s)
			put(n, f.name, p.*f.s);
		else if (f.i)
			put(n, f.name, p.*f.i);
		else if (f.d)
			put_real(n, f.name, p.*f.d);
		else
			put_list(n, f.name, f.item, q.*f.l);
	}
}

void read_fields(XMLNode* n, DR::Planning& p)
{
	for (const planning_field& f : kPlanningFields) {
		if (f.s)
			p.*f.s = text(n, f.name);
		else if (f.i)
			p.*f.i = number(n, f.name);
		else if (f.d)
			p.*f.d = real(n, f.name);
		else
			get_list(n, f.name, f.item, p.*f.l);
	}
}

template <class T>
XMLNode* to_node(const T* record, const cstring& rootElementName, bool suppressType)
{
	XMLNode* n = valuexml::new_element(rootElementName, xmlnames<T>::type, suppressType);
	if (record)
		write_fields(n, *record);
	return n;
}

template <class T>
scvalues::held<T>* from_node(XMLNode* n)
{
	auto* r = new scvalues::held<T>();
	read_fields(n, *r);
	return r;
}

}  // namespace

template <class T>
cstring record_to_xml(const T* record, const cstring& rootElementName)
{
	return valuexml::write_root(to_node(record, rootElementName, false));
}

template <class T>
cstring list_to_xml(records<T>* list, const cstring& rootElementName, const cstring& typeName)
{
	XMLNode* root = valuexml::new_element(rootElementName, typeName, false);
	if (list) {
		clist_iterator<scvalues::held<T>> it(list);
		for (scvalues::held<T>* r = it.first(); r; r = it.next())
			root->insert_child(to_node<T>(r, xmlnames<T>::item, true));
	}
	return valuexml::write_root(root);
}

template <class T>
scvalues::held<T>* record_from_xml(const cstring& xml)
{
	scvalues::held<T>* r = nullptr;
	valuexml::read_document(xml, [&](XMLNode* top) { r = from_node<T>(top); });
	return r;
}

template <class T>
records<T>* list_from_xml(const cstring& xml)
{
	auto* l = new records<T>;
	valuexml::read_document(xml, [&](XMLNode* top) {
		if (!top->fChildren)
			return;
		clist_iterator<XMLNode> it(top->fChildren);
		for (XMLNode* c = it.first(); c; c = it.next())
			if (valuexml::is_element(c) && c->fName == xmlnames<T>::item && has_child_elements(c))
				l->put(from_node<T>(c));
	});
	return l;
}

#define VOMRA_PUBLICATION_XML(T)                                                                  \
	template cstring record_to_xml<T>(const T*, const cstring&);                                  \
	template cstring list_to_xml<T>(records<T>*, const cstring&, const cstring&);                 \
	template scvalues::held<T>* record_from_xml<T>(const cstring&);                              \
	template records<T>* list_from_xml<T>(const cstring&);
VOMRA_PUBLICATION_XML(DR::Publication)
VOMRA_PUBLICATION_XML(DR::PublicationType)
VOMRA_PUBLICATION_XML(DR::WorkflowStatus)
VOMRA_PUBLICATION_XML(DR::Parameter)
VOMRA_PUBLICATION_XML(DR::Planning)
#undef VOMRA_PUBLICATION_XML

}  // namespace publication
