#include <iterator>

#include "base/corestate.h"
#include "script/interpreter/alloctypes.h"
#include "script/runtime/stringlists.h"
#include "script/runtime/valueargs.h"
#include "services/documentsservice.h"
#include "services/publication.h"
#include "services/publicationrows.h"

namespace pubqueries {

using script::callargs;
using script::cinterpreter;
using DS = IDocumentsServiceUtils;

// A new script list of the service's records (copied; the service's list is
// released), registered with the run; 0 for none.
template <class T>
int64_t held_list(cinterpreter& ip, script::alloc_type kind, clist* found, void (*release)(clist*, bool))
{
	if (!found)
		return 0;
	auto* list = new scvalues::heldlist<T>;
	clist_iterator<T> it(found);
	for (T* r = it.first(); r; r = it.next())
		list->put(new scvalues::held<T>(*r));
	release(found, true);
	return ip.alloc(kind, list);
}

int64_t states(cinterpreter& ip, clist* found)
{
	return held_list<DS::WorkflowStatus>(ip, script::kWorkflowStatusList, found, &DS::release_workflowstatuslist);
}

// A document's states: resolve the id, ask, log a failure when what is given.
int64_t document_states(cinterpreter& ip, callargs& a, clist* (*ask)(const cstring&, ErrorCode*), const char* what)
{
	cstring id;
	ErrorCode e = pubrows::resolve_id(a, id);
	clist* found = nullptr;
	if (e == 0)
		found = ask(id, &e);
	if (e != 0) {
		if (what)
			pubrows::warn(e, what);
		DS::release_workflowstatuslist(found, true);
		return 0;
	}
	return states(ip, found);
}

int64_t PQ_get_workflow_states(cinterpreter& ip, callargs&) { return states(ip, publication::get_workflow_states()); }

int64_t PQ_get_document_workflow_states(cinterpreter& ip, callargs& a)
{
	return document_states(ip, a, &publication::get_document_workflow_states, nullptr);
}

int64_t PQ_get_next_workflow_states(cinterpreter& ip, callargs& a)
{
	return document_states(ip, a, &publication::get_document_next_workflow_states,
		"get next document workflow status from server");
}

int64_t PQ_get_previous_workflow_states(cinterpreter& ip, callargs& a)
{
	return document_states(ip, a, &publication::get_document_previous_workflow_states,
		"get previous document workflow status from server");
}

int64_t PQ_get_document_workflow_status(cinterpreter& ip, callargs& a)
{
	cstring id;
	ErrorCode e = pubrows::resolve_id(a, id);
	DS::WorkflowStatus* w = nullptr;
	if (e == 0)
		w = publication::get_document_workflow_status(id, &e);
	if (pubrows::warn(e, "get document workflow states from server") != 0 || !w) {
		DS::release_workflowstatus(w);
		return 0;
	}
	auto* held = new scvalues::held<DS::WorkflowStatus>(*w);
	DS::release_workflowstatus(w);
	return scvalues::handle(ip, script::kWorkflowStatus, held);
}

int64_t PQ_get_publication_types(cinterpreter& ip, callargs&)
{
	return held_list<DS::PublicationType>(ip, script::kPublicationTypeList, publication::get_publication_types(),
		&DS::release_publicationtypelist);
}

int64_t PQ_get_all_parameters(cinterpreter& ip, callargs&)
{
	return held_list<DS::Parameter>(ip, script::kParameterList, publication::get_all_parameters(),
		&DS::release_parameterlist);
}

// Nothing is asked for a missing, 0 or negative parameter id.
int64_t PQ_get_parameter_values(cinterpreter& ip, callargs& a)
{
	const int64_t id = a.integer(0);
	if (id <= 0)
		return 0;
	return held_list<DS::Parameter>(ip, script::kParameterList,
		publication::get_parameter_dropdown_values(static_cast<int32>(id)), &DS::release_parameterlist);
}

// name, value, name, value ...; a trailing name without a value is left out.
int64_t PQ_get_parameters(cinterpreter& ip, callargs& a)
{
	cstring id;
	StringList found;
	ErrorCode e = pubrows::resolve_id(a, id);
	if (e == 0)
		e = publication::get_parameters(id, found);
	if (pubrows::warn(e, "get document parameters from server") != 0) {
		found.clear(true);
		return 0;
	}
	std::vector<cstring*> values;
	for (cstring* s = found.first(); s; s = found.next())
		values.push_back(s);
	auto* li = new StringListCl(0, 0);
	for (size_t i = 0; i + 1 < values.size(); i += 2) {
		li->insert(new cstring(*values[i]), kNoPosition);
		li->insert(new cstring(*values[i + 1]), kNoPosition);
	}
	found.clear(true);
	return ip.alloc(script::kCLStringList, li);
}

using script::int_;

const script::INTRINSIC kQueryIntrinsics[] = {
	{"publication::get_parameters", PQ_get_parameters, int_},
	{"publication::get_workflow_states", PQ_get_workflow_states, int_},
	{"publication::get_document_workflow_states", PQ_get_document_workflow_states, int_},
	{"publication::get_document_workflow_status", PQ_get_document_workflow_status, int_},
	{"publication::get_next_workflow_states", PQ_get_next_workflow_states, int_},
	{"publication::get_previous_workflow_states", PQ_get_previous_workflow_states, int_},
	{"publication::get_publication_types", PQ_get_publication_types, int_},
	{"publication::get_all_parameters", PQ_get_all_parameters, int_},
	{"publication::get_parameter_values", PQ_get_parameter_values, int_},
};

}  // namespace pubqueries

const script::rowtable publication::kQueryRows = {pubqueries::kQueryIntrinsics, std::size(pubqueries::kQueryIntrinsics)};
