#include "script/runtime/pubxml.h"

#include "script/runtime/valuexml.h"
#include "xml/xmlnode.h"

namespace publication {

namespace {

// --- element writers and readers ---

void put(XMLNode* n, const char* name, const cstring& s) { valuexml::add_element(n, name, s); }
void put(XMLNode* n, const char* name, int64_t v) { valuexml::add_element(n, name, SInt64(v)); }
// "%lf": all the digits of the whole part (up to 309), six decimals.
void put_real(XMLNode* n, const char* name, double v) { valuexml::add_element(n, name, cstring(nullptr, "%lf", v)); }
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

// Writes each field as an element of its own.
struct field_writer {
	XMLNode* n;
	void operator()(const char* name, const cstring& s) const { put(n, name, s); }
	void operator()(const char* name, int32 v) const { put(n, name, int64_t(v)); }
	void operator()(const char* name, int v) const { put(n, name, int64_t(v)); }
	void operator()(const char* name, double v) const { put_real(n, name, v); }
	void operator()(const char* name, StringList& l, const char* item) const { put_list(n, name, item, l); }
};

// Reads each field from the first element of its name.
struct field_reader {
	XMLNode* n;
	void operator()(const char* name, cstring& s) const { s = text(n, name); }
	void operator()(const char* name, int32& v) const { v = number(n, name); }
	void operator()(const char* name, int& v) const { v = static_cast<int>(number(n, name)); }
	void operator()(const char* name, double& v) const { v = real(n, name); }
	void operator()(const char* name, StringList& l, const char* item) const { get_list(n, name, item, l); }
};

// Each kind's fields in their order, for the writer and the reader alike: a
// text, a number, a real or a list (with its item name).
template <class F>
void fields(DR::Publication& p, F f)
{
	f("id", p.id.l1);
	f("id2", p.id.l2);
	f("id3", p.id.l3);
	f("stringId", p.id.s1);
	f("info", p.info);
	f("info1", p.info1);
	f("info2", p.info2);
	f("name", p.name);
	f("type", p.type);
	f("status", p.status);
	f("domain", p.domain);
	f("path", p.path);
	f("url", p.url);
	f("iconId", p.iconId);
	f("statementId", p.statementId);
}

template <class F>
void fields(DR::PublicationType& t, F f)
{
	f("id", t.id);
	f("label", t.label);
}

template <class F>
void fields(DR::WorkflowStatus& w, F f)
{
	f("id", w.id);
	f("label", w.label);
	f("type", w.type);
	f("actionId", w.actionId);
}

template <class F>
void fields(DR::Parameter& p, F f)
{
	f("id", p.id);
	f("label", p.label);
	f("stringid", p.stringid);
	f("value1", p.value1);
	f("value2", p.value2);
	f("value3", p.value3);
	f("fieldCount", p.fieldCount);
}

template <class F>
void fields(DR::Planning& p, F f)
{
#define VOMRA_FIELD(name) f(#name, p.name);
#define VOMRA_LIST_FIELD(name, item) f(#name, p.name, item);
	VOMRA_PLANNING_FIELDS(VOMRA_FIELD, VOMRA_FIELD, VOMRA_FIELD, VOMRA_LIST_FIELD)
#undef VOMRA_FIELD
#undef VOMRA_LIST_FIELD
}

// What a read derives from the fields read.
void after_read(DR::Publication& p) { p.hasChildren = p.statementId != 0; }
template <class T>
void after_read(T&)
{
}

template <class T>
XMLNode* to_node(const T* record, const cstring& rootElementName, bool suppressType)
{
	XMLNode* n = valuexml::new_element(rootElementName, xmlnames<T>.type, suppressType);
	// The writer only reads the fields (a list's iteration moves its cursor).
	if (record)
		fields(const_cast<T&>(*record), field_writer{n});
	return n;
}

template <class T>
scvalues::held<T>* from_node(XMLNode* n)
{
	auto* r = new scvalues::held<T>();
	fields(*r, field_reader{n});
	after_read(static_cast<T&>(*r));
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
			root->insert_child(to_node<T>(r, xmlnames<T>.item, true));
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
			if (valuexml::is_element(c) && c->fName == xmlnames<T>.item && has_child_elements(c))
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
