#include "script/runtime/idtypes.h"

#include <iterator>
#include <vector>

#include "edit/frame/areahooks.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/framequery.h"
#include "script/runtime/listrows.h"
#include "script/runtime/valuexml.h"
#include "sdk/calert.h"
#include "sdk/resultcodes.h"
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

// The four id fields of a record, then its own fields.
void add_id_fields(XMLNode* node, const idtype& id)
{
	valuexml::add_element(node, "id", id.l1);
	valuexml::add_element(node, "id2", id.l2);
	valuexml::add_element(node, "id3", id.l3);
	valuexml::add_element(node, "stringId", id.s1);
}

// A record's text under rootElementName with the envelope attributes.
template <class T, class Add>
cstring record_xml(const T& record, const cstring& rootElementName, const char* typeName, Add add)
{
	XMLNode* root = valuexml::new_element(rootElementName, typeName, false);
	add(root, record);
	return valuexml::write_root(root);
}

// A list's text: each entry an element named item without the envelope.
template <class T, class L, class Add>
cstring list_xml(L& list, const cstring& rootElementName, const cstring& typeName, const char* item, Add add)
{
	std::vector<const T*> v;
	clist_iterator<T> it(&list);
	for (const T* p = it.first(); p; p = it.next())
		v.push_back(p);
	return valuexml::write_collection(rootElementName, typeName, static_cast<long>(v.size()), [&](long i) {
		XMLNode* n = valuexml::new_element(item, cstring(), true);
		add(n, *v[static_cast<size_t>(i)]);
		return n;
	});
}

}  // namespace

cstring string_id_part(const cstring& stringid, UInt32 n)
{
	return stringid.empty() ? cstring() : stringid.get_token(n, kPubIDDelim);
}

void add_id_elements(XMLNode* node, const idtype& id)
{
	add_id_fields(node, id);
	valuexml::add_element(node, "groupName", cstring());
}

idtype id_from_node(XMLNode* node) { return read_id(node, false); }

cstring idtype_to_xml(const idtype& id, const cstring& rootElementName)
{
	return record_xml(id, rootElementName, "cscript-idtype", add_id_elements);
}

cstring idtypelist_to_xml(scidlist_t& list, const cstring& rootElementName, const cstring& typeName)
{
	return list_xml<scid_t>(list, rootElementName, typeName, "recordid", add_id_elements);
}

void add_element_elements(XMLNode* node, const element& e)
{
	add_id_fields(node, e);
	valuexml::add_element(node, "templateId", e.templateid);
	valuexml::add_element(node, "classId", e.classid);
	valuexml::add_element(node, "formatString", e.formatstring);
}

element element_from_node(XMLNode* node)
{
	element e(read_id(node, false));
	e.templateid = static_cast<SInt64>(valuexml::node_text(valuexml::find_element(node, "templateId")));
	e.classid = static_cast<SInt64>(valuexml::node_text(valuexml::find_element(node, "classId")));
	e.formatstring = valuexml::node_text(valuexml::find_element(node, "formatString"));
	return e;
}

cstring element_to_xml(const element& e, const cstring& rootElementName)
{
	return record_xml(e, rootElementName, "cscript-element", add_element_elements);
}

cstring elementlist_to_xml(scelementlist_t& list, const cstring& rootElementName, const cstring& typeName)
{
	return list_xml<scelement_t>(list, rootElementName, typeName, "element", add_element_elements);
}

}  // namespace scidtype

namespace script {

namespace {

// The kind an id-like value is registered under.
template <class T>
constexpr alloc_type kKindOf = kIdType;
template <>
constexpr alloc_type kKindOf<element> = kElement;

template <class T = idtype>
scvalues::held<T>* id_arg(callargs& a, int i)
{
	return scvalues::held_arg<T>(a, i, kKindOf<T>);
}

// A text the object argument i names owns (an id's string id, an element's
// format string): a view of the text itself, so that it stays valid while
// the object lives and always shows the object's current text; it ends with
// the object. Without an object: the function's own empty result.
int64_t object_text(cinterpreter& ip, callargs& a, int i, cstring* text)
{
	if (!text)
		return ip.own_result(a, std::string());
	const int64_t h = ip.space().track_inside(a.value(i), kListText, text);
	return h ? ip.space().object_view(h, text) : ip.own_result(a, *text);
}

// An id of compares 3 from the arguments (id, id2, id3, stringid) from i.
idtype id_from_args(callargs& a, int i)
{
	return idtype(a.integer(i), a.integer(i + 1), a.integer(i + 2), cstring(a.str(i + 3)));
}

// ---------------------------------------------------------------- idtype::

int64_t SC_id_alloc(cinterpreter& ip, callargs& a)
{
	return a.count() > 4 ? 0 : scvalues::new_handle(ip, kIdType, id_from_args(a, 0));
}

int64_t SC_id_alloc_4i(cinterpreter& ip, callargs& a)
{
	return scvalues::new_handle(ip, kIdType, idtype(a.integer(0), a.integer(1), a.integer(2), static_cast<SInt32>(a.integer(3))));
}

int64_t SC_id_clone(cinterpreter& ip, callargs& a)
{
	const scid_t* src = id_arg(a, 0);
	return scvalues::new_handle(ip, kIdType, src ? idtype(*src) : idtype(0, 0, 0, cstring()));
}

// The fields of an id-like value T: a number (missing without value), a
// text (see object_text) and their setters (kNoDataFoundErr without value).
template <class T, auto field, int64_t missing = 0>
int64_t SC_number(cinterpreter&, callargs& a)
{
	const T* v = id_arg<T>(a, 0);
	return v ? v->*field : missing;
}

template <class T, auto field>
int64_t SC_set_number(cinterpreter&, callargs& a)
{
	T* v = id_arg<T>(a, 0);
	if (!v)
		return kNoDataFoundErr;
	v->*field = a.integer(1);
	return 0;
}

template <class T, auto field>
int64_t SC_text(cinterpreter& ip, callargs& a)
{
	T* v = id_arg<T>(a, 0);
	return object_text(ip, a, 0, v ? &(v->*field) : nullptr);
}

template <class T, auto field>
int64_t SC_set_text(cinterpreter&, callargs& a)
{
	T* v = id_arg<T>(a, 0);
	if (!v)
		return kNoDataFoundErr;
	v->*field = cstring(a.str(1));
	return 0;
}

int64_t SC_id_is_equal(cinterpreter&, callargs& a)
{
	if (a.value(0) == a.value(1))
		return 1;
	const scid_t* p = id_arg(a, 0);
	const scid_t* q = id_arg(a, 1);
	return p && q && static_cast<const idtype&>(*p) == *q ? 1 : 0;
}

scvalues::text_holder stParts[8];

template <int part>
int64_t SC_id_part(cinterpreter& ip, callargs& a)
{
	return scvalues::hold_text(ip, stParts[part], scidtype::string_id_part(cstring(a.str(0)), part));
}

// The rows of the record id of an id-like kind T (ids, elements), named
// Prefix + function.
template <class T, row_text Prefix>
constexpr std::array<INTRINSIC, 16> record_id_rows()
{
	return {{
		{row_name<Prefix, "id">, SC_number<T, &idtype::l1>, int_},
		{row_name<Prefix, "id2">, SC_number<T, &idtype::l2>, int_},
		{row_name<Prefix, "id3">, SC_number<T, &idtype::l3>, int_},
		{row_name<Prefix, "stringid">, SC_text<T, &idtype::s1>, string_},
		{row_name<Prefix, "set_id">, SC_set_number<T, &idtype::l1>, int_, 2, kParameterMissingErr},
		{row_name<Prefix, "set_id2">, SC_set_number<T, &idtype::l2>, int_, 2, kParameterMissingErr},
		{row_name<Prefix, "set_id3">, SC_set_number<T, &idtype::l3>, int_, 2, kParameterMissingErr},
		{row_name<Prefix, "set_stringid">, SC_set_text<T, &idtype::s1>, int_, 2, kParameterMissingErr},
		{row_name<Prefix, "record_id">, SC_id_part<0>, string_, 1, 0},
		{row_name<Prefix, "group_id">, SC_id_part<1>, string_, 1, 0},
		{row_name<Prefix, "entity_id">, SC_id_part<2>, string_, 1, 0},
		{row_name<Prefix, "entity_class">, SC_id_part<3>, string_, 1, 0},
		{row_name<Prefix, "parent_record_id">, SC_id_part<4>, string_, 1, 0},
		{row_name<Prefix, "parent_group_id">, SC_id_part<5>, string_, 1, 0},
		{row_name<Prefix, "parent_entity_id">, SC_id_part<6>, string_, 1, 0},
		{row_name<Prefix, "parent_entity_class">, SC_id_part<7>, string_, 1, 0},
	}};
}

// One result text for the XML forms of ids and id lists.
scvalues::text_holder stdXml;

int64_t SC_id_to_xml(cinterpreter& ip, callargs& a)
{
	const scid_t* id = id_arg(a, 0);
	if (!id)
		return 0;
	return scvalues::hold_text(ip, stdXml, scidtype::idtype_to_xml(*id, a.str(1, "recordid")));
}

// A new value of the XML text of argument 0 (its top element read by
// read); 0 without text or top element.
template <class Read>
int64_t value_from_xml(cinterpreter& ip, callargs& a, alloc_type kind, Read read)
{
	std::string xml;
	if (!a.text(0, xml))
		return 0;
	int64_t h = 0;
	valuexml::read_document(cstring(xml), [&](XMLNode* top) { h = scvalues::new_handle(ip, kind, read(top)); });
	return h;
}

int64_t SC_id_from_xml(cinterpreter& ip, callargs& a)
{
	return value_from_xml(ip, a, kIdType, [](XMLNode* top) { return scidtype::read_id(top, true); });
}

// ---------------------------------------------------------------- idtypelist::

struct idlist_traits : heldlist_traits<idtype, kIdTypeList, kIdType, true> {
	// By argument 1: 1 id (default), 2 id2, 3 id3, 4 the string id, 0 not
	// at all; argument 2 set: descending.
	static void sort(callargs& a, scidlist_t& l)
	{
		int64_t by = a.integer(1, 1);
		if (by < 0 || by > 4)
			by = 1;
		const bool descending = a.integer(2) != 0;
		if (by == 0)
			return;
		// -1, 0 or 1 as x sorts before, with or after y by the key.
		auto cmp = [by](const idtype& x, const idtype& y) -> int {
			switch (by) {
			case 1: return x.l1 < y.l1 ? -1 : x.l1 > y.l1;
			case 2: return x.l2 < y.l2 ? -1 : x.l2 > y.l2;
			case 3: return x.l3 < y.l3 ? -1 : x.l3 > y.l3;
			default: return x.s1.compare(y.s1) < 0 ? -1 : x.s1.compare(y.s1) > 0;
			}
		};
		l.sort_by([&](const idtype& x, const idtype& y) { return descending ? cmp(y, x) < 0 : cmp(x, y) < 0; });
	}
	static cstring to_xml(scidlist_t& l, callargs& a)
	{
		return scidtype::idtypelist_to_xml(l, a.str(1, "recordids"), a.str(2, "cscript-recordids"));
	}
	static scidlist_t* from_xml(const cstring& xml, callargs&) { return read_xml(xml, "recordid", scidtype::id_from_node); }
	static int64_t xml_result(cinterpreter& ip, callargs&, const cstring& xml) { return scvalues::hold_text(ip, stdXml, xml); }
};

using idrows = listrows<idlist_traits>;

scidlist_t* list_arg(callargs& a) { return idrows::arg(a); }

void warn_classid(int64_t classid)
{
	if (classid != 0)
		CAlert::WarningAlert(cstring("idtypelist::alloc ignored classID ") + cstring(static_cast<long>(classid)) +
		                     " and created an empty list.");
}

int64_t SC_id_list_new(cinterpreter& ip, callargs& a)
{
	warn_classid(a.integer(0));
	return ip.alloc(kIdTypeList, new scidlist_t);
}

int64_t SC_id_list_get_pos(cinterpreter&, callargs& a)
{
	scidlist_t* l = list_arg(a);
	const scid_t* id = id_arg(a, 1);
	if (!l || !id)
		return -1;
	// Searched with a cursor of its own: the list's moves only on request.
	clist_iterator<scid_t> it(l);
	SInt32 pos = 0;
	for (const scid_t* p = it.first(); p; p = it.next(), ++pos) {
		if (static_cast<const idtype&>(*p) == *id) {
			if (a.integer(2))
				l->get_object(pos, true);
			return pos;
		}
	}
	return -1;
}

// A new entry in the list at pos (-1: appended): a copy of argument at (all
// fields), or made from the four record-id values from it (id, id2, id3,
// string id); 0 for another argument count.
template <class Traits>
int64_t add_entry(cinterpreter& ip, callargs& a, int64_t pos, int at)
{
	using V = typename Traits::value;
	auto* l = a.object<typename Traits::list>(0, Traits::kind);
	if (!l)
		return 0;
	if (a.count() == at + 1) {
		const auto* src = Traits::entry_arg(a, at);
		return src ? Traits::put(ip, *l, static_cast<const V&>(*src), pos) : 0;
	}
	if (a.count() == at + 4)
		return Traits::put(ip, *l, V(id_from_args(a, at)), pos);
	return 0;
}

int64_t SC_id_list_append(cinterpreter& ip, callargs& a) { return add_entry<idlist_traits>(ip, a, -1, 1); }

int64_t SC_id_list_insert(cinterpreter& ip, callargs& a) { return add_entry<idlist_traits>(ip, a, a.integer(1), 2); }

int64_t SC_id_list_get_from_panel(cinterpreter& ip, callargs& a)
{
	scidlist_t* l = list_arg(a);
	if (!l)
		return -1;
	l->empty(ip, kIdType, true);
	warn_classid(a.integer(1));
	return 0;
}

int64_t SC_id_list_mark_in_panel(cinterpreter&, callargs&)
{
	CAlert::WarningAlert(" idtypelist::mark_in_panel not available for vomra_pdf, no panels.");
	return 0;
}

constexpr INTRINSIC kIdTypeIntrinsics[] = {
#include "builtin_rows_idtypes.inc"
};

// The record-id rows, the rows every typed list has, then this module's own.
constexpr auto kIdTypeTable = join_rows(record_id_rows<idtype, "idtype::">(),
	idrows::rows<"idtypelist::", kDeleteRow | kWalkRows | kSortRow | kXmlRows>(),
	row_block(kIdTypeIntrinsics));

// ---------------------------------------------------------------- element::


scelement_t* element_arg(callargs& a, int i) { return id_arg<element>(a, i); }
struct elementlist_traits : heldlist_traits<element, kElementList, kElement, true> {
	static cstring to_xml(scelementlist_t& l, callargs& a)
	{
		return scidtype::elementlist_to_xml(l, a.str(1, "elements"), a.str(2, "cscript-elements"));
	}
	static scelementlist_t* from_xml(const cstring& xml, callargs&)
	{
		return read_xml(xml, "element", scidtype::element_from_node);
	}
	static int64_t xml_result(cinterpreter& ip, callargs&, const cstring& xml)
	{
		return xml.empty() ? 0 : scvalues::hold_text(ip, stdXml, xml);
	}
};

using elementrows = listrows<elementlist_traits>;

scelementlist_t* elist_arg(callargs& a) { return elementrows::arg(a); }

int64_t EL_alloc(cinterpreter& ip, callargs& a)
{
	if (a.count() > 4)
		return 0;
	return scvalues::new_handle(ip, kElement, element(a.integer(0), a.integer(1), a.integer(2), cstring(a.str(3))));
}

// The master frame and the frames: copies registered with the run (kUIDRef,
// kItemlist), so that a handle never outlives what it names.
int64_t EL_masterframe(cinterpreter& ip, callargs& a)
{
	const scelement_t* e = element_arg(a, 0);
	return e ? ip.alloc(kUIDRef, new UIDRef(e->fMasterFrame)) : 0;
}

int64_t EL_frames(cinterpreter& ip, callargs& a)
{
	const scelement_t* e = element_arg(a, 0);
	return e ? ip.alloc(kItemlist, new UIDList(e->fFrames)) : 0;
}

int64_t EL_to_xml(cinterpreter& ip, callargs& a)
{
	const scelement_t* e = element_arg(a, 0);
	if (!e)
		return 0;
	const cstring xml = scidtype::element_to_xml(*e, a.str(1, "element"));
	return xml.empty() ? 0 : scvalues::hold_text(ip, stdXml, xml);
}

int64_t EL_from_xml(cinterpreter& ip, callargs& a)
{
	return value_from_xml(ip, a, kElement, scidtype::element_from_node);
}

// ---------------------------------------------------------------- elementlist::

int64_t EL_list_alloc(cinterpreter& ip, callargs&) { return ip.alloc(kElementList, new scelementlist_t); }

int64_t EL_list_get(cinterpreter& ip, callargs& a)
{
	scelementlist_t* l = elist_arg(a);
	if (!l)
		return 0;
	const int64_t pos = a.integer(1);
	const bool select = a.integer(2) != 0;
	if (pos < 0 || pos >= l->length()) {
		if (select)
			l->first();
		return 0;
	}
	return handle(ip, kElement, l->get_object(static_cast<SInt32>(pos), select));
}

int64_t EL_list_append(cinterpreter& ip, callargs& a) { return add_entry<elementlist_traits>(ip, a, -1, 1); }

int64_t EL_list_insert(cinterpreter& ip, callargs& a) { return add_entry<elementlist_traits>(ip, a, a.integer(1), 2); }

// The elements the area building placed from a frame (the script's own
// frame without one), in element order.
int64_t EL_list_area_built(cinterpreter& ip, callargs& a)
{
	const UIDRef frame = frame::scriptable::query_frame(ip, a, 0);
	if (!frame)
		return kItemEmptyErr;
	scelementlist_t* l = static_cast<scelementlist_t*>(a.object(1, kElementList));
	if (!l)
		return kInvalidObjectErr;
	l->empty(ip, kElement, true);
	if (const auto built = areabuild::get_hooks().built_elements)
		for (const BuiltElement& b : built(frame)) {
			auto* e = new scelement_t(element(b.fID));
			e->templateid = b.fPageItemID;
			e->fMasterFrame = b.fMasterFrame;
			e->fFrames = b.fFrames;
			e->fOrderNumber = b.fOrderNumber;
			l->put(e);
		}
	return 0;
}

constexpr INTRINSIC kElementIntrinsics[] = {
#include "builtin_rows_idtypes_element.inc"
};

// The record-id rows, the rows every typed list has, then this module's own.
constexpr auto kElementTable = join_rows(record_id_rows<element, "element::">(),
	elementrows::rows<"elementlist::", kXmlRows>(),
	row_block(kElementIntrinsics));

}  // namespace

const rowtable kIdTypeRows = table_of(kIdTypeTable);
const rowtable kElementRows = table_of(kElementTable);

}  // namespace script
