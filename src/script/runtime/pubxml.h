#pragma once
// The XML text forms of the publishing server's records and their lists
// (publications, publication types, workflow states, parameters,
// plannings): one line each, a record on its own and every list root with
// the envelope attributes (valuexml.h), records in a list without them and
// named by their kind. Fields are written in a fixed order, one element
// each; reading takes each field from the first element of its name below
// the record (depth first), a missing one giving an empty text, 0 or 0.0.
// A list reads the direct children of its root element that are named by
// the kind and hold elements; others are passed over.
//
// Ownership: the readers answer new records and lists the caller owns; a
// list owns its records (heldlist). Failure: a text that does not parse
// gives a null record or an empty list.

#include "base/cstring.h"
#include "script/runtime/pubrecords.h"
#include "script/runtime/valueargs.h"

namespace publication {

typedef documents_records DR;

template <class T>
using records = scvalues::heldlist<T>;

// Per kind: the record's text under rootElementName, a list's text with
// the list type name, and the readers.
template <class T>
cstring record_to_xml(const T* record, const cstring& rootElementName);
template <class T>
cstring list_to_xml(records<T>* list, const cstring& rootElementName, const cstring& typeName);
template <class T>
scvalues::held<T>* record_from_xml(const cstring& xml);
template <class T>
records<T>* list_from_xml(const cstring& xml);

// The names of a kind: its type name, its item element and its list's
// type name.
struct kind_names {
	const char* type;
	const char* item;
	const char* list;
};
template <class T>
inline constexpr kind_names xmlnames{};
template <>
inline constexpr kind_names xmlnames<DR::Publication>{"cscript-publication", "publication", "publications"};
template <>
inline constexpr kind_names xmlnames<DR::PublicationType>{"cscript-publicationtype", "publicationtype", "publicationtypes"};
template <>
inline constexpr kind_names xmlnames<DR::WorkflowStatus>{"cscript-workflowstatus", "workflowstatus", "workflowstates"};
template <>
inline constexpr kind_names xmlnames<DR::Parameter>{"cscript-parameter", "parameter", "parameters"};
template <>
inline constexpr kind_names xmlnames<DR::Planning>{"cscript-planning", "planning", "plannings"};

}  // namespace publication
