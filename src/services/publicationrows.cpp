#include "services/publicationrows.h"

#include <iterator>
#include <string>

#include "base/corestate.h"
#include "base/typedlists.h"
#include "document/idatabase.h"
#include "edit/document/docscript.h"
#include "edit/xmlscript.h"
#include "script/document/docscript_rows.h"
#include "script/interpreter/alloctypes.h"
#include "script/runtime/publications.h"
#include "services/datapanelservice.h"
#include "services/documentsservice.h"
#include "services/publication.h"
#include "services/servicehooks.h"

using namespace script;

namespace pubrows {

using DS = IDocumentsServiceUtils;

const int64_t kParameterMissingErr = 1115;
const int64_t kDocNotFoundErr = 201;

// Text argument i; a missing one or one that is no text (0) is empty.
cstring text_arg(const callargs& a, int i)
{
	std::string s;
	if (!a.text(i, s))
		return cstring();
	return cstring(s.c_str());
}

// The document id of argument index, else the front document's; 0 or the
// code of the failure (the lookup's code, 1115 for an empty id).
ErrorCode resolve_id(const callargs& a, cstring& id, int index)
{
	id = text_arg(a, index);
	if (a.count() > index && !id.empty())
		return 0;
	const ErrorCode e = IDataPanelServiceUtils::get_api_document_id(id, UIDRef());
	if (e != 0) {
		wlog("# Error %ld while retreiving documentId of front document\n", static_cast<long>(e));
		return e;
	}
	wlog("# Got documentId of front document : '%s'\n", id.c_str());
	return id.empty() ? kParameterMissingErr : 0;
}

// The warning line of a row that ends with code (nothing for 0).
ErrorCode warn(ErrorCode code, const char* what)
{
	if (code != 0)
		wlog("# Warning! Error '%ld' when trying to %s\n", static_cast<long>(code), what);
	return code;
}

// The id of a row that needs at least minimum arguments: 1115 with fewer,
// before anything is resolved (the row's warning line follows), else as
// resolve_id.
ErrorCode resolve_id_of(const callargs& a, cstring& id, int minimum)
{
	if (a.count() < minimum)
		return kParameterMissingErr;
	return resolve_id(a, id);
}

// A string row: resolve the id, ask, answer the text or no string.
template <class Ask>
int64_t string_row(cinterpreter& ip, callargs& a, const char* what, Ask&& ask, int minimum = 0)
{
	cstring id, out;
	ErrorCode e = resolve_id_of(a, id, minimum);
	if (e == 0)
		e = ask(id, out);
	if (warn(e, what) != 0)
		return 0;
	return ip.own_result(a, out.c_str());
}

// A new script publication list of the service's list (which is released),
// registered with the run; 0 for none.
int64_t publication_list(cinterpreter& ip, clist* found)
{
	if (!found)
		return 0;
	auto* list = new publicationlist;
	auto* pubs = static_cast<DS::Publications*>(found);
	for (DS::Publication* p = pubs->first(); p; p = pubs->next())
		list->put(new scvalues::held<DS::Publication>(*p));
	DS::release_publicationlist(found, true);
	return ip.alloc(kPublicationList, list);
}

int64_t PS_get_rootpublication_id(cinterpreter& ip, callargs& a)
{
	return string_row(ip, a, "get root publication id",
		[](const cstring& id, cstring& out) { return ::publication::get_rootpublication_id(id, out); });
}

int64_t PS_get_publication_id(cinterpreter& ip, callargs& a)
{
	return string_row(ip, a, "get publication id",
		[](const cstring& id, cstring& out) { return ::publication::get_publication_id(id, out); });
}

int64_t PS_get_publication_path(cinterpreter& ip, callargs& a)
{
	return string_row(ip, a, "get publication path",
		[](const cstring& id, cstring& out) { return ::publication::get_publication_path(id, out); });
}

int64_t PS_get_property(cinterpreter& ip, callargs& a)
{
	const cstring name = text_arg(a, 1);
	return string_row(
		ip, a, "get document property from server",
		[&](const cstring& id, cstring& out) { return ::publication::get_property(id, name, out); }, 2);
}

int64_t PS_get_label(cinterpreter& ip, callargs& a)
{
	return string_row(ip, a, "get document label from server",
		[](const cstring& id, cstring& out) { return ::publication::get_property(id, "label2", out); });
}

// A code row of at least minimum arguments: resolve the id, then act.
template <class Act>
int64_t code_row(callargs& a, const char* what, int minimum, Act&& act)
{
	cstring id;
	ErrorCode e = resolve_id_of(a, id, minimum);
	if (e == 0)
		e = act(id);
	return warn(e, what);
}

int64_t PS_set_property(cinterpreter&, callargs& a)
{
	return code_row(a, "write document property to server.", 3,
		[&](const cstring& id) { return ::publication::set_property(id, text_arg(a, 1), text_arg(a, 2)); });
}

int64_t PS_set_label(cinterpreter&, callargs& a)
{
	return code_row(a, "write document label to server", 2,
		[&](const cstring& id) { return ::publication::set_property(id, "label2", text_arg(a, 1)); });
}

int64_t PS_set_parameter(cinterpreter&, callargs& a)
{
	return code_row(a, "write document parameters to server", 3, [&](const cstring& id) -> ErrorCode {
		const int32 count = 1 + (a.count() > 3 ? 1 : 0) + (a.count() > 4 ? 1 : 0);
		return ::publication::set_parameter(id, text_arg(a, 1), count, text_arg(a, 2), text_arg(a, 3), text_arg(a, 4));
	});
}

int64_t PS_set_document_workflow_status(cinterpreter&, callargs& a)
{
	cstring id;
	ErrorCode e = resolve_id_of(a, id, 2);
	if (e == 0)
		e = ::publication::set_document_workflow_status(id, text_arg(a, 1), text_arg(a, 2));
	// This row's warning has no "to" after "trying".
	if (e != 0)
		wlog("# Warning! Error '%ld' when trying write document workflow status to server\n", static_cast<long>(e));
	return e;
}

int64_t PS_get_tree(cinterpreter& ip, callargs& a)
{
	const cstring parent = text_arg(a, 0);
	if (parent.empty())
		return publication_list(ip, ::publication::get_tree());
	return publication_list(ip, ::publication::get_tree(idtype(1, 0, 0, parent)));
}

int64_t PS_collect_documents(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return 0;
	return publication_list(ip, ::publication::collect_documents(idtype(text_arg(a, 0)), a.integer(1, -1)));
}

int64_t PS_get_master_documents(cinterpreter& ip, callargs&)
{
	return publication_list(ip, ::publication::get_master_documents());
}

int64_t PS_search(cinterpreter& ip, callargs& a)
{
	cstring t[18];
	for (int i = 0; i < 18; ++i)
		t[i] = text_arg(a, i);
	return publication_list(ip, DS::search_documents(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10],
									t[11], t[12], t[13], t[14], t[15], t[16], t[17], a.integer(18, 1) != 0,
									a.integer(19, 1) != 0));
}

// The document of argument 0 (0: the run's document, else the front
// document); null without one.
UIDRef document_arg(cinterpreter& ip, const callargs& a)
{
	const UIDRef doc = document::scriptable::query_docref(ip, a, 0);
	return doc.fDB && doc.fDB->get_document() ? doc : UIDRef::gNull;
}

// The document's parameters from the server become attributes of its XML
// root, in the server's order; the id is the second argument's, else the
// front document's.
int64_t PS_apply_parameters(cinterpreter& ip, callargs& a)
{
	const char* const what = "apply publication parameters to document";
	const UIDRef doc = document_arg(ip, a);
	if (!doc)
		return warn(kDocNotFoundErr, what);
	cstring id;
	StringList found;
	ErrorCode e = resolve_id(a, id, 1);
	if (e == 0)
		e = ::publication::get_parameters(id, found);
	if (e == 0) {
		cstring* name = nullptr;
		for (cstring* s = found.first(); s; s = found.next()) {
			if (!name) {
				name = s;
				continue;
			}
			xmlscript::set_document_attribute(doc, *name, *s);
			name = nullptr;
		}
	}
	found.clear(true);
	return warn(e, what);
}

// An attribute of the document's XML root; no string when the document,
// the name or the attribute is missing.
int64_t PS_get_parameter_from_document(cinterpreter& ip, callargs& a)
{
	const UIDRef doc = document_arg(ip, a);
	const cstring name = text_arg(a, 1);
	cstring value;
	if (!doc || name.empty() || xmlscript::get_document_attribute(doc, name, value) != 0)
		return 0;
	return ip.own_result(a, value.c_str());
}

// A product list row: resolve the id, ask, hand the new list to the run.
template <class Ask>
int64_t product_list_row(cinterpreter& ip, callargs& a, const char* what, Ask&& ask)
{
	cstring id;
	if (warn(resolve_id(a, id), what) != 0)
		return 0;
	clist* list = ask(id);
	const auto& handle = services::get_hooks().product_list_handle;
	return handle ? handle(ip, list) : 0;
}

int64_t PS_get_document_product_selection(cinterpreter& ip, callargs& a)
{
	return product_list_row(ip, a, "get document product selection from server",
		[](const cstring& id) { return DS::get_document_product_selection(id); });
}

int64_t PS_get_document_product_planning(cinterpreter& ip, callargs& a)
{
	const cstring entity = text_arg(a, 1);
	const cstring search = text_arg(a, 2);
	const int32 mapping = static_cast<int32>(a.integer(3, 0));
	return product_list_row(ip, a, "get document product planning from server", [&](const cstring& id) {
		return DS::get_document_product_planning(id, entity, search, mapping);
	});
}

int64_t PS_checkout_clicked(cinterpreter&, callargs& a) { return DS::checkout_document(a.integer(0, 0)); }

int64_t PS_checkin_by_id(cinterpreter&, callargs& a)
{
	return DS::checkin_document_by_id(text_arg(a, 0), a.integer(1, 0), a.integer(2, 0), a.integer(3, 0));
}

int64_t PS_checkout_by_id(cinterpreter&, callargs& a)
{
	return DS::checkout_document_by_id(text_arg(a, 0), a.integer(1, 0), a.integer(2, 0), a.integer(3, 0));
}

int64_t PS_revert_by_id(cinterpreter&, callargs& a)
{
	return DS::revert_document_by_id(text_arg(a, 0), a.integer(1, 0), a.integer(2, 0), a.integer(3, 0));
}

// The check-in and revert of a checked-out document by the documents list.
int64_t PS_checkin(cinterpreter&, callargs& a) { return DS::checkin_document(text_arg(a, 0), text_arg(a, 1)); }

int64_t PS_revert(cinterpreter&, callargs& a) { return DS::revert_document(text_arg(a, 0), text_arg(a, 1)); }

const INTRINSIC kServerIntrinsics[] = {
	{"publication::get_rootpublication_id", PS_get_rootpublication_id, string_},
	{"publication::get_publication_id", PS_get_publication_id, string_},
	{"publication::get_publication_path", PS_get_publication_path, string_},
	// The rows with a fewest argument count check it themselves: a call with
	// fewer writes its warning line.
	{"publication::set_property", PS_set_property, int_},
	{"publication::get_property", PS_get_property, string_},
	{"publication::set_label", PS_set_label, int_},
	{"publication::get_label", PS_get_label, string_},
	{"publication::set_parameter", PS_set_parameter, int_},
	{"publication::set_document_workflow_status", PS_set_document_workflow_status, int_},
	{"publication::get_tree", PS_get_tree, int_},
	{"publication::collect_documents", PS_collect_documents, int_},
	{"publication::get_master_documents", PS_get_master_documents, int_},
	{"publication::search", PS_search, int_},
	{"publication::apply_parameters", PS_apply_parameters, int_},
	{"publication::get_parameter_from_document", PS_get_parameter_from_document, string_, 2, 0},
	{"publication::get_document_product_selection", PS_get_document_product_selection, int_},
	{"publication::get_document_product_planning", PS_get_document_product_planning, int_},
	{"publication::checkout_clicked", PS_checkout_clicked, int_},
	{"publication::checkin_by_id", PS_checkin_by_id, int_},
	{"publication::checkout_by_id", PS_checkout_by_id, int_},
	{"publication::revert_by_id", PS_revert_by_id, int_},
	{"publication::checkin", PS_checkin, int_, 2, kParameterMissingErr},
	{"publication::revert", PS_revert, int_, 2, kParameterMissingErr},
	{"dovant::call_checkin", PS_checkin, int_, 2, kParameterMissingErr},
	{"dovant::call_revert", PS_revert, int_, 2, kParameterMissingErr},
};

}  // namespace pubrows

namespace publication {
const script::rowtable kServerRows = {pubrows::kServerIntrinsics, std::size(pubrows::kServerIntrinsics)};
}  // namespace publication
