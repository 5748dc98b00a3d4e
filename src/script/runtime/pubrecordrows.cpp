#include "script/runtime/pubrecordrows.h"

#include <initializer_list>
#include <iterator>
#include <vector>

#include "script/interpreter/alloctypes.h"
#include "script/runtime/publications.h"
#include "script/runtime/pubxml.h"
#include "script/runtime/stringlists.h"

namespace script {

namespace {

using DR = documents_records;

constexpr int64_t kParameterMissingErr = 1115;

typedef scvalues::held<DR::Planning> heldplanning;

// The kinds of one record type and its list.
struct record_kinds {
	alloc_type record, list;
};
template <class T>
inline constexpr record_kinds kinds{};
template <>
inline constexpr record_kinds kinds<DR::Publication>{kPublication, kPublicationList};
template <>
inline constexpr record_kinds kinds<DR::WorkflowStatus>{kWorkflowStatus, kWorkflowStatusList};
template <>
inline constexpr record_kinds kinds<DR::PublicationType>{kPublicationType, kPublicationTypeList};
template <>
inline constexpr record_kinds kinds<DR::Parameter>{kParameter, kParameterList};
template <>
inline constexpr record_kinds kinds<DR::Planning>{kPlanning, kPlanningList};

template <class T>
scvalues::held<T>* record_arg(const callargs& a, int i)
{
	return scvalues::held_arg<T>(a, i, kinds<T>.record);
}

template <class T>
scvalues::heldlist<T>* list_arg(const callargs& a, int i)
{
	return static_cast<scvalues::heldlist<T>*>(a.object(i, kinds<T>.list));
}

bool one_of(int64_t sel, std::initializer_list<int64_t> set)
{
	for (int64_t s : set)
		if (s == sel)
			return true;
	return false;
}

DR::value_selector selector(int64_t sel) { return static_cast<DR::value_selector>(sel); }

// --- rows every record kind has ---

template <class T>
int64_t R_alloc(cinterpreter& ip, callargs&)
{
	return scvalues::new_handle(ip, kinds<T>.record, T());
}

template <class T>
int64_t R_copy(cinterpreter&, callargs& a)
{
	auto* from = record_arg<T>(a, 0);
	auto* to = record_arg<T>(a, 1);
	if (!from || !to)
		return kParameterMissingErr;
	static_cast<T&>(*to) = static_cast<const T&>(*from);
	return 0;
}

template <class T>
int64_t R_release(cinterpreter& ip, callargs& a)
{
	if (auto* r = record_arg<T>(a, 0))
		ip.release(kinds<T>.record, r, true, false);
	return 0;
}

// --- list rows ---

template <class T>
int64_t L_alloc(cinterpreter& ip, callargs&)
{
	return ip.alloc(kinds<T>.list, new scvalues::heldlist<T>);
}

template <class T>
int64_t L_release(cinterpreter& ip, callargs& a)
{
	if (auto* l = list_arg<T>(a, 0)) {
		l->empty(ip, kinds<T>.record, true);
		ip.release(kinds<T>.list, l, true, false);
	}
	return 0;
}

template <class T>
int64_t L_length(cinterpreter&, callargs& a)
{
	auto* l = list_arg<T>(a, 0);
	return l ? l->length() : 0;
}

template <class T>
int64_t L_get(cinterpreter& ip, callargs& a)
{
	auto* l = list_arg<T>(a, 0);
	const int64_t i = a.integer(1);
	if (!l || i < 0 || i >= l->length())
		return 0;
	return scvalues::handle(ip, kinds<T>.record, l->get_object(static_cast<SInt32>(i)));
}

// Appends copies of the source's records; with removal they move.
template <class T>
int64_t L_add_all(cinterpreter&, callargs& a)
{
	auto* target = list_arg<T>(a, 0);
	auto* source = list_arg<T>(a, 1);
	if (!target || !source)
		return kParameterMissingErr;
	std::vector<scvalues::held<T>*> items;
	for (scvalues::held<T>* r = source->first(); r; r = source->next())
		items.push_back(r);
	const bool move = a.integer(2) != 0 && target != source;
	if (move)
		source->clist::clear(false);
	for (scvalues::held<T>* r : items) {
		if (move) {
			r->fInList = false;
			target->put(r);
		} else {
			target->put(new scvalues::held<T>(static_cast<const T&>(*r)));
		}
	}
	return 0;
}

// --- XML forms ---

// The text all to_xml rows share.
scvalues::text_holder stXmlText;

template <class T>
int64_t R_to_xml(cinterpreter& ip, callargs& a)
{
	auto* r = record_arg<T>(a, 0);
	if (!r)
		return 0;
	const cstring xml = ::publication::record_to_xml<T>(r, cstring(a.str(1, ::publication::xmlnames<T>.item).c_str()));
	return scvalues::hold_text(ip, stXmlText, xml.c_str());
}

template <class T>
int64_t L_to_xml(cinterpreter& ip, callargs& a)
{
	auto* l = list_arg<T>(a, 0);
	if (!l)
		return 0;
	const std::string item = ::publication::xmlnames<T>.list;
	const cstring xml = ::publication::list_to_xml<T>(l, cstring(a.str(1, item.c_str()).c_str()),
		cstring(a.str(2, ("cscript-" + item).c_str()).c_str()));
	return scvalues::hold_text(ip, stXmlText, xml.c_str());
}

template <class T>
int64_t R_from_xml(cinterpreter& ip, callargs& a)
{
	std::string text;
	if (!a.text(0, text))
		return 0;
	return scvalues::handle(ip, kinds<T>.record, ::publication::record_from_xml<T>(cstring(text.c_str())));
}

template <class T>
int64_t L_from_xml(cinterpreter& ip, callargs& a)
{
	std::string text;
	if (!a.text(0, text))
		return 0;
	return ip.alloc(kinds<T>.list, ::publication::list_from_xml<T>(cstring(text.c_str())));
}

// --- publications ---

int64_t PUB_get(cinterpreter&, callargs& a)
{
	auto* p = record_arg<DR::Publication>(a, 0);
	if (!p)
		return 0;
	int32 l = 0;
	cstring s;
	DR::get_publication_value(p, selector(a.integer(1)), l, s, nullptr, nullptr);
	return l;
}

bool settable(int64_t sel) { return sel >= DR::id && sel <= DR::stringid; }

int64_t PUB_set(cinterpreter&, callargs& a)
{
	auto* p = record_arg<DR::Publication>(a, 0);
	const int64_t sel = a.integer(1);
	if (p && settable(sel))
		DR::set_publication_value(p, selector(sel), static_cast<int32>(a.integer(2)), cstring(), nullptr, nullptr);
	return 0;
}

int64_t PUB_sets(cinterpreter&, callargs& a)
{
	auto* p = record_arg<DR::Publication>(a, 0);
	const int64_t sel = a.integer(1);
	if (p && settable(sel))
		DR::set_publication_value(p, selector(sel), 0, cstring(a.str(2).c_str()), nullptr, nullptr);
	return 0;
}

// --- the other records ---

int64_t zero(cinterpreter&, callargs&) { return 0; }

int64_t WS_gets(cinterpreter& ip, callargs& a)
{
	auto* w = record_arg<DR::WorkflowStatus>(a, 0);
	const int64_t sel = a.integer(1);
	if (!w || !one_of(sel, {DR::id, DR::stringid, DR::name, DR::label, DR::type, DR::actionId}))
		return 0;
	cstring s;
	DR::get_workflowstatus_value(w, selector(sel), s);
	return ip.own_result(a, s.c_str());
}

int64_t PT_gets(cinterpreter& ip, callargs& a)
{
	auto* t = record_arg<DR::PublicationType>(a, 0);
	const int64_t sel = a.integer(1);
	if (!t || !one_of(sel, {DR::id, DR::stringid, DR::name, DR::label, DR::type}))
		return 0;
	cstring s;
	DR::get_publicationtype_value(t, selector(sel), s);
	return ip.own_result(a, s.c_str());
}

int64_t PA_get(cinterpreter&, callargs& a)
{
	auto* p = record_arg<DR::Parameter>(a, 0);
	const int64_t sel = a.integer(1);
	if (!p || !one_of(sel, {DR::id, DR::type, DR::fieldCount}))
		return 0;
	int32 l = 0;
	cstring s;
	DR::get_parameter_value(p, selector(sel), l, s);
	return l;
}

int64_t PA_gets(cinterpreter& ip, callargs& a)
{
	auto* p = record_arg<DR::Parameter>(a, 0);
	const int64_t sel = a.integer(1);
	if (!p || !one_of(sel, {DR::name, DR::label, DR::value1, DR::value2, DR::value3, DR::stringid, DR::identifier}))
		return 0;
	int32 l = 0;
	cstring s;
	DR::get_parameter_value(p, selector(sel), l, s);
	return ip.own_result(a, s.c_str());
}

bool planning_number(int64_t sel)
{
	return one_of(sel, {DR::id, DR::deleted, DR::importId, DR::pageTemplateElementId, DR::pageTemplateId,
						   DR::printTemplateId, DR::sequence, DR::usePrintPageTemplate});
}

bool planning_text(int64_t sel)
{
	return one_of(sel, {DR::label, DR::identifier, DR::bucketId, DR::contextAssortment, DR::contextCountry,
						   DR::contextLanguage, DR::contextWell, DR::contextMarket, DR::contextTargetGroup,
						   DR::contextPublication, DR::contextDocumentId, DR::createdBy, DR::createdOn,
						   DR::dpTemplateId, DR::entityBucketId, DR::entityModelId, DR::entityPlanningId, DR::origin,
						   DR::pageId, DR::parentPlanningId, DR::timestamp, DR::updatedBy, DR::updatedOn,
						   DR::version});
}

bool planning_list(int64_t sel)
{
	return one_of(sel, {DR::bucketRefs, DR::cordRefs, DR::keyValueRefs, DR::children, DR::mediaAssetRefs,
						   DR::metaData, DR::priceRefs, DR::tableDataRefs, DR::textRefs});
}

struct planning_values {
	int32 l = 0;
	double d = 0.0;
	cstring s;
};

planning_values planning_of(heldplanning* p, int64_t sel, StringList* list = nullptr)
{
	planning_values v;
	DR::get_planning_value(p, selector(sel), v.l, v.d, v.s, list);
	return v;
}

int64_t PN_get(cinterpreter&, callargs& a)
{
	auto* p = record_arg<DR::Planning>(a, 0);
	const int64_t sel = a.integer(1);
	return p && planning_number(sel) ? planning_of(p, sel).l : 0;
}

int64_t PN_getfloat(cinterpreter&, callargs& a)
{
	auto* p = record_arg<DR::Planning>(a, 0);
	const int64_t sel = a.integer(1);
	const double d = p && sel >= DR::xPosBottomRight && sel <= DR::yPosTopLeft ? planning_of(p, sel).d : 0.0;
	return callargs::real_result(d);
}

int64_t PN_gets(cinterpreter& ip, callargs& a)
{
	auto* p = record_arg<DR::Planning>(a, 0);
	const int64_t sel = a.integer(1);
	if (!p || !planning_text(sel))
		return 0;
	return ip.own_result(a, planning_of(p, sel).s.c_str());
}

int64_t PN_getlist(cinterpreter& ip, callargs& a)
{
	auto* p = record_arg<DR::Planning>(a, 0);
	const int64_t sel = a.integer(1);
	if (!p || !planning_list(sel))
		return 0;
	StringList copies;
	planning_of(p, sel, &copies);
	auto* li = new StringListCl(0, 0);
	for (cstring* s = copies.first(); s; s = copies.next())
		li->insert(s, kNoPosition);
	copies.clist::clear(false);
	return ip.alloc(kCLStringList, li);
}

typedef DR::Publication PB;
typedef DR::WorkflowStatus WS;
typedef DR::PublicationType PT;
typedef DR::Parameter PA;
typedef DR::Planning PN;

}  // namespace

#include "builtin_table_pubrecordrows.inc"

}  // namespace script
