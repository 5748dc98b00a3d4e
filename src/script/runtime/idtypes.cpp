#include "script/runtime/idtypes.h"

#include <iterator>
#include <vector>

#include "sdk/calert.h"
#include "script/runtime/valuexml.h"
#include "xml/xmlnode.h"

namespace scidtype {

namespace {

constexpr char kPubIDDelim = '#';

// The first element named name: node itself when it is one, else below it.
XMLNode* element_at(XMLNode* node, bool withSelf, const char* name)
{
	if (withSelf && node->fName == name)
		return node;
	return valuexml::find_element(node, name);
}

idtype read_id(XMLNode* node, bool withSelf)
{
	idtype id;  // compares 0
	id.l1 = static_cast<SInt64>(valuexml::node_text(element_at(node, withSelf, "id")));
	id.l2 = static_cast<SInt64>(valuexml::node_text(element_at(node, withSelf, "id2")));
	id.l3 = static_cast<SInt64>(valuexml::node_text(element_at(node, withSelf, "id3")));
	id.s1 = valuexml::node_text(element_at(node, withSelf, "stringId"));
	return id;
}

}  // namespace

cstring string_id_part(const cstring& stringid, UInt32 n)
{
	return stringid.empty() ? cstring() : stringid.get_token(n, kPubIDDelim);
}

void add_id_elements(XMLNode* node, const idtype& id)
{
	valuexml::add_element(node, "id", id.l1);
	valuexml::add_element(node, "id2", id.l2);
	valuexml::add_element(node, "id3", id.l3);
	valuexml::add_element(node, "stringId", id.s1);
	valuexml::add_element(node, "groupName", cstring());
}

idtype id_from_node(XMLNode* node) { return read_id(node, false); }

cstring idtype_to_xml(const idtype& id, const cstring& rootElementName)
{
	XMLNode* root = valuexml::new_element(rootElementName, "cscript-idtype", false);
	add_id_elements(root, id);
	return valuexml::write_root(root);
}

cstring idtypelist_to_xml(scidlist_t& list, const cstring& rootElementName, const cstring& typeName)
{
	std::vector<const idtype*> ids;
	clist_iterator<scid_t> it(&list);
	for (const scid_t* p = it.first(); p; p = it.next())
		ids.push_back(p);
	return valuexml::write_collection(rootElementName, typeName, static_cast<long>(ids.size()), [&](long i) {
		XMLNode* n = valuexml::new_element("recordid", cstring(), true);
		add_id_elements(n, *ids[static_cast<size_t>(i)]);
		return n;
	});
}

}  // namespace scidtype

namespace script {

namespace {

using scvalues::integer;

constexpr int64_t kParameterMissing = 1115;
constexpr int64_t kNoDataFound = 406;

scid_t* id_arg(callargs& a, int i) { return scvalues::held_arg<idtype>(a, i, kIdType); }
scidlist_t* list_arg(callargs& a) { return static_cast<scidlist_t*>(a.object(0, kIdTypeList)); }

cstring text_arg(callargs& a, int i)
{
	std::string s;
	a.text(i, s);
	return cstring(s);
}

// An id of compares 3 from the arguments (id, id2, id3, stringid) from i.
idtype id_from_args(callargs& a, int i)
{
	return idtype(integer(a, i), integer(a, i + 1), integer(a, i + 2), text_arg(a, i + 3));
}

// ---------------------------------------------------------------- idtype::

int64_t SC_alloc(cinterpreter& ip, callargs& a)
{
	return a.count() > 4 ? 0 : scvalues::new_handle(ip, kIdType, id_from_args(a, 0));
}

int64_t SC_alloc_4i(cinterpreter& ip, callargs& a)
{
	if (a.count() < 4)
		return 0;
	return scvalues::new_handle(ip, kIdType, idtype(a.value(0), a.value(1), a.value(2), static_cast<SInt32>(a.value(3))));
}

int64_t SC_clone(cinterpreter& ip, callargs& a)
{
	const scid_t* src = id_arg(a, 0);
	return scvalues::new_handle(ip, kIdType, src ? idtype(*src) : idtype(0, 0, 0, cstring()));
}

int64_t SC_release(cinterpreter& ip, callargs& a)
{
	if (scid_t* id = id_arg(a, 0))
		ip.release(kIdType, id, true, false);
	return 0;
}

int64_t SC_copy(cinterpreter&, callargs& a)
{
	scid_t* dest = id_arg(a, 0);
	const scid_t* src = id_arg(a, 1);
	if (dest && src)
		static_cast<idtype&>(*dest) = *src;
	return a.value(0);
}

// The numbers: 1 id, 2 id2, 3 id3, 4 id4.
template <int which>
int64_t SC_number(cinterpreter&, callargs& a)
{
	const scid_t* id = id_arg(a, 0);
	if (!id)
		return 0;
	return which == 1 ? id->l1 : which == 2 ? id->l2 : which == 3 ? id->l3 : id->l4;
}

template <int which>
int64_t SC_set_number(cinterpreter&, callargs& a)
{
	scid_t* id = id_arg(a, 0);
	if (a.count() < 2)
		return kParameterMissing;
	if (!id)
		return kNoDataFound;
	(which == 1 ? id->l1 : which == 2 ? id->l2 : which == 3 ? id->l3 : id->l4) = a.value(1);
	return 0;
}

int64_t SC_set_stringid(cinterpreter&, callargs& a)
{
	scid_t* id = id_arg(a, 0);
	if (a.count() < 2)
		return kParameterMissing;
	if (!id)
		return kNoDataFound;
	id->s1 = text_arg(a, 1);
	return 0;
}

scvalues::text_holder stStringID;

int64_t SC_stringid(cinterpreter& ip, callargs& a)
{
	const scid_t* id = id_arg(a, 0);
	return scvalues::hold_text(ip, stStringID, id ? id->s1 : cstring());
}

int64_t SC_is_equal(cinterpreter&, callargs& a)
{
	if (a.count() < 2)
		return 0;
	if (a.value(0) == a.value(1))
		return 1;
	const scid_t* p = id_arg(a, 0);
	const scid_t* q = id_arg(a, 1);
	return p && q && static_cast<const idtype&>(*p) == *q ? 1 : 0;
}

scvalues::text_holder stParts[8];

template <int part>
int64_t SC_part(cinterpreter& ip, callargs& a)
{
	if (a.count() < 1)
		return 0;
	return scvalues::hold_text(ip, stParts[part], scidtype::string_id_part(text_arg(a, 0), part));
}

// One result text for the XML forms of ids and id lists.
scvalues::text_holder stdXml;

int64_t SC_to_xml(cinterpreter& ip, callargs& a)
{
	const scid_t* id = id_arg(a, 0);
	if (!id)
		return 0;
	return scvalues::hold_text(ip, stdXml, scidtype::idtype_to_xml(*id, scvalues::name_arg(a, 1, "recordid")));
}

int64_t SC_from_xml(cinterpreter& ip, callargs& a)
{
	std::string xml;
	if (!a.text(0, xml))
		return 0;
	int64_t h = 0;
	valuexml::read_document(cstring(xml), [&](XMLNode* top) {
		h = scvalues::new_handle(ip, kIdType, scidtype::read_id(top, true));
	});
	return h;
}

// ---------------------------------------------------------------- idtypelist::

void warn_classid(int64_t classid)
{
	if (classid != 0)
		CAlert::WarningAlert(cstring("idtypelist::alloc ignored classID ") + cstring(static_cast<long>(classid)) +
		                     " and created an empty list.");
}

int64_t SC_list_new(cinterpreter& ip, callargs& a)
{
	warn_classid(integer(a, 0));
	return ip.alloc(kIdTypeList, new scidlist_t);
}

int64_t SC_list_release(cinterpreter& ip, callargs& a)
{
	if (scidlist_t* l = list_arg(a)) {
		l->empty(ip, kIdType, integer(a, 1, 1) != 0);
		ip.release(kIdTypeList, l, true, false);
	}
	return 0;
}

int64_t SC_list_length(cinterpreter&, callargs& a)
{
	scidlist_t* l = list_arg(a);
	return l ? l->length() : 0;
}

// The cursor steps: 0 first, 1 next, 2 prev, 3 last.
template <int step>
int64_t SC_list_step(cinterpreter& ip, callargs& a)
{
	scidlist_t* l = list_arg(a);
	if (!l)
		return 0;
	return handle(ip, kIdType, step == 0 ? l->first() : step == 1 ? l->next() : step == 2 ? l->prev() : l->last());
}

int64_t SC_list_get(cinterpreter& ip, callargs& a)
{
	scidlist_t* l = list_arg(a);
	if (a.count() < 2 || !l)
		return 0;
	return handle(ip, kIdType, l->get_object(static_cast<SInt32>(a.value(1)), integer(a, 2) != 0));
}

int64_t SC_list_get_pos(cinterpreter&, callargs& a)
{
	scidlist_t* l = list_arg(a);
	const scid_t* id = id_arg(a, 1);
	if (a.count() < 2 || !l || !id)
		return -1;
	// Searched with a cursor of its own: the list's moves only on request.
	clist_iterator<scid_t> it(l);
	SInt32 pos = 0;
	for (const scid_t* p = it.first(); p; p = it.next(), ++pos) {
		if (static_cast<const idtype&>(*p) == *id) {
			if (integer(a, 2))
				l->get_object(pos, true);
			return pos;
		}
	}
	return -1;
}

// A new id in the list at pos (-1: appended): a copy of argument idArg, or
// made from the four values from valuesArg.
int64_t add_id(cinterpreter& ip, callargs& a, int64_t pos, int idArg, int valuesArg)
{
	scidlist_t* l = list_arg(a);
	if (!l)
		return 0;
	scid_t* o;
	if (a.count() == idArg + 1) {
		const scid_t* src = id_arg(a, idArg);
		if (!src)
			return 0;
		o = new scid_t(static_cast<const idtype&>(*src));
	} else if (a.count() == valuesArg + 4) {
		o = new scid_t(id_from_args(a, valuesArg));
	} else {
		return 0;
	}
	l->put(o, pos < 0 || pos > 0x7fffffff ? -1 : static_cast<SInt32>(pos));
	return handle(ip, kIdType, o);
}

int64_t SC_list_append(cinterpreter& ip, callargs& a) { return add_id(ip, a, -1, 1, 1); }

int64_t SC_list_insert(cinterpreter& ip, callargs& a) { return a.count() < 3 ? 0 : add_id(ip, a, a.value(1), 2, 2); }

int64_t SC_list_remove(cinterpreter& ip, callargs& a)
{
	scidlist_t* l = list_arg(a);
	scid_t* id = id_arg(a, 1);
	if (a.count() < 2 || !l || !id || l->get_pos(id) == kNoPosition)
		return 0;
	l->take_out(ip, kIdType, id);
	return 1;
}

int64_t SC_list_remove_pos(cinterpreter& ip, callargs& a)
{
	scidlist_t* l = list_arg(a);
	if (a.count() < 2 || !l || a.value(1) < 0 || a.value(1) >= l->length())
		return 0;
	return l->take_out(ip, kIdType, l->get_object(static_cast<SInt32>(a.value(1))));
}

int64_t SC_list_clear(cinterpreter& ip, callargs& a)
{
	scidlist_t* l = list_arg(a);
	if (!l)
		return 0;
	l->empty(ip, kIdType, integer(a, 1, 1) != 0);
	return 1;
}

int64_t SC_list_sort(cinterpreter&, callargs& a)
{
	scidlist_t* l = list_arg(a);
	if (!l)
		return -1;
	int64_t by = integer(a, 1, 1);
	if (by < 0 || by > 4)
		by = 1;
	const bool descending = integer(a, 2) != 0;
	if (by == 0)
		return 0;
	// -1, 0 or 1 as x sorts before, with or after y by the key.
	auto cmp = [by](const idtype& x, const idtype& y) -> int {
		switch (by) {
		case 1: return x.l1 < y.l1 ? -1 : x.l1 > y.l1;
		case 2: return x.l2 < y.l2 ? -1 : x.l2 > y.l2;
		case 3: return x.l3 < y.l3 ? -1 : x.l3 > y.l3;
		default: return x.s1.compare(y.s1) < 0 ? -1 : x.s1.compare(y.s1) > 0;
		}
	};
	l->sort_by([&](const idtype& x, const idtype& y) { return descending ? cmp(y, x) < 0 : cmp(x, y) < 0; });
	return 0;
}

int64_t SC_list_to_xml(cinterpreter& ip, callargs& a)
{
	scidlist_t* l = list_arg(a);
	if (!l)
		return 0;
	return scvalues::hold_text(ip, stdXml,
		scidtype::idtypelist_to_xml(*l, scvalues::name_arg(a, 1, "recordids"),
			scvalues::name_arg(a, 2, "cscript-recordids")));
}

int64_t SC_list_from_xml(cinterpreter& ip, callargs& a)
{
	std::string xml;
	if (!a.text(0, xml))
		return 0;
	scidlist_t* l = new scidlist_t;
	valuexml::read_items(cstring(xml), "recordid",
		[&](XMLNode* item) { l->put(new scid_t(scidtype::id_from_node(item))); });
	return ip.alloc(kIdTypeList, l);
}

int64_t SC_list_add_all(cinterpreter&, callargs& a)
{
	scidlist_t* t = list_arg(a);
	scidlist_t* s = static_cast<scidlist_t*>(a.object(1, kIdTypeList));
	if (a.count() < 2 || !t || !s)
		return kParameterMissing;
	// Copies, so that each list owns what it frees; taken before adding, so
	// that a list added to itself doubles once.
	std::vector<idtype> ids;
	clist_iterator<scid_t> it(s);
	for (const scid_t* p = it.first(); p; p = it.next())
		ids.push_back(*p);
	for (const idtype& id : ids)
		t->put(new scid_t(id));
	if (integer(a, 2) && s != t) {
		// The source's ids are given up: ids the script holds go to the run.
		s->let_go();
	}
	return 0;
}

int64_t SC_list_get_from_panel(cinterpreter& ip, callargs& a)
{
	scidlist_t* l = list_arg(a);
	if (!l)
		return -1;
	l->empty(ip, kIdType, true);
	warn_classid(integer(a, 1));
	return 0;
}

int64_t SC_list_mark_in_panel(cinterpreter&, callargs&)
{
	CAlert::WarningAlert(" idtypelist::mark_in_panel not available for vomra_pdf, no panels.");
	return 0;
}

const INTRINSIC kRows[] = {
	{"idtype::alloc", SC_alloc, int_},
	{"idtype::new", SC_alloc, int_},
	{"idtype::alloc_4i", SC_alloc_4i, int_},
	{"idtype::clone", SC_clone, int_},
	{"idtype::release", SC_release, int_},
	{"idtype::copy", SC_copy, int_},
	{"idtype::id", SC_number<1>, int_},
	{"idtype::id2", SC_number<2>, int_},
	{"idtype::id3", SC_number<3>, int_},
	{"idtype::id4", SC_number<4>, int_},
	{"idtype::stringid", SC_stringid, string_},
	{"idtype::set_id", SC_set_number<1>, int_},
	{"idtype::set_id2", SC_set_number<2>, int_},
	{"idtype::set_id3", SC_set_number<3>, int_},
	{"idtype::set_id4", SC_set_number<4>, int_},
	{"idtype::set_stringid", SC_set_stringid, int_},
	{"idtype::is_equal", SC_is_equal, int_},
	{"idtype::record_id", SC_part<0>, string_},
	{"idtype::group_id", SC_part<1>, string_},
	{"idtype::entity_id", SC_part<2>, string_},
	{"idtype::entity_class", SC_part<3>, string_},
	{"idtype::parent_record_id", SC_part<4>, string_},
	{"idtype::parent_group_id", SC_part<5>, string_},
	{"idtype::parent_entity_id", SC_part<6>, string_},
	{"idtype::parent_entity_class", SC_part<7>, string_},
	{"idtype::to_xml", SC_to_xml, string_},
	{"idtype::from_xml", SC_from_xml, int_},
	{"idtypelist::new", SC_list_new, int_},
	{"idtypelist::alloc", SC_list_new, int_},
	{"idtypelist::delete", SC_list_release, int_},
	{"idtypelist::release", SC_list_release, int_},
	{"idtypelist::length", SC_list_length, int_},
	{"idtypelist::first", SC_list_step<0>, int_},
	{"idtypelist::next", SC_list_step<1>, int_},
	{"idtypelist::prev", SC_list_step<2>, int_},
	{"idtypelist::last", SC_list_step<3>, int_},
	{"idtypelist::get", SC_list_get, int_},
	{"idtypelist::get_pos", SC_list_get_pos, int_},
	{"idtypelist::append", SC_list_append, int_},
	{"idtypelist::insert", SC_list_insert, int_},
	{"idtypelist::remove", SC_list_remove, int_},
	{"idtypelist::remove_pos", SC_list_remove_pos, int_},
	{"idtypelist::clear", SC_list_clear, int_},
	{"idtypelist::sort", SC_list_sort, int_},
	{"idtypelist::to_xml", SC_list_to_xml, string_},
	{"idtypelist::from_xml", SC_list_from_xml, int_},
	{"idtypelist::add_all", SC_list_add_all, int_},
	{"idtypelist::get_from_panel", SC_list_get_from_panel, int_},
	{"idtypelist::mark_in_panel", SC_list_mark_in_panel, int_},
};

}  // namespace

const rowtable kIdTypeRows = {kRows, std::size(kRows)};

}  // namespace script
