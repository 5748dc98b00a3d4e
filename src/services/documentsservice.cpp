#include "services/documentsservice.h"

#include <memory>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "services/servicehooks.h"

namespace docsvc {

using DS = IDocumentsServiceUtils;

cstring gProviderPrefix(DS::kDefaultProviderPrefix);

// The argument list of a command: "[]", else one "?" a bound argument, the
// product commands with the model and context tokens ahead.
cstring argument_list(int marks, bool modelTokens)
{
	std::string s("[");
	if (modelTokens)
		s += marks ? "<Model.Id>,<Entity.Context>," : "<Model.Id>,<Entity.Context>";
	for (int i = 0; i < marks; ++i)
		s += i ? ",?" : "?";
	s += ']';
	return cstring(s.c_str());
}

// Runs one provider command: bind gets the query to bind the arguments and
// define the result columns; row is called after each fetched row.
template <class Bind, class Row>
ErrorCode run_command(const char* head, const char* method, int marks, bool modelTokens, Bind&& bind, Row&& row)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	database* d = pool.dbc();
	if (!pool.defined() || !pool.soaped() || !d || d->get_subtype() <= SOAP_WITH_QOX)
		return DS::kNoPoolErr;
	std::unique_ptr<database::query> q(d->new_query());
	if (!q)
		return DS::kNoQueryErr;
	q->send(head);
	q->send(" plugin(globalName='");
	q->send(DS::provider_class());
	q->send("',methodName='");
	q->send(method);
	q->send("')");
	q->send(argument_list(marks, modelTokens));
	bind(*q);
	if (!q->execute(0, true))
		return DS::kCommandErr;
	while (q->fetch())
		row();
	return 0;
}

// A list operation: the new list on success, else null (the list is still
// empty then and is deleted).
template <class L>
clist* list_result(L* list, ErrorCode code, ErrorCode* err)
{
	if (err)
		*err = code;
	if (code == 0)
		return list;
	delete list;
	return nullptr;
}

template <class Bind>
clist* publication_rows(const char* method, int marks, Bind&& bind, ErrorCode* err)
{
	auto* list = new DS::Publications;
	SInt32 i1 = 0, i2 = 0, i3 = 0, canURL = 0, canLocal = 0, statement = 0, icon = 0;
	cstring sid, info, name, type, status, info1, info2, domain, path, url;
	const ErrorCode code = run_command(
		"getlist publicationlist", method, marks, false,
		[&](database::query& q) {
			bind(q);
			q >> i1 >> i2 >> i3 >> sid >> info >> name >> type >> status >> info1 >> info2 >> domain >> path >>
				url >> canURL >> canLocal >> statement >> icon;
		},
		[&] {
			list->insert(new DS::Publication(i1, i2, i3, sid, info, name, type, status, info1, info2, domain, path,
				url, canURL != 0, canLocal != 0, statement, icon));
		});
	return list_result(list, code, err);
}

clist* workflow_rows(const cstring& documentId, const char* method, ErrorCode* err)
{
	auto* list = new DS::WorkflowStates;
	cstring id, label, type, action;
	const ErrorCode code = run_command(
		"getlist workflowstates", method, documentId.empty() ? 0 : 1, false,
		[&](database::query& q) {
			if (!documentId.empty())
				q << documentId;
			q >> id >> label >> type >> action;
		},
		[&] { list->insert(new DS::WorkflowStatus(id, label, type, action)); });
	return list_result(list, code, err);
}

clist* parameter_rows(const char* method, int marks, const cstring& arg, ErrorCode* err)
{
	auto* list = new DS::Parameters;
	SInt32 id = 0, type = 0, fields = 0;
	cstring sid, label, v1, v2, v3;
	const ErrorCode code = run_command(
		"getlist parameterlist", method, marks, false,
		[&](database::query& q) {
			if (marks)
				q << arg;
			q >> id >> sid >> label >> type >> v1 >> v2 >> v3 >> fields;
		},
		[&] {
			list->insert(new DS::Parameter(static_cast<DS::parameter_type>(type), id, sid, label, v1, v2, v3,
				static_cast<int>(fields)));
		});
	return list_result(list, code, err);
}

// "call stringlist" with text arguments and no result read.
template <class... T>
ErrorCode call_texts(const char* method, const T&... args)
{
	return run_command(
		"call stringlist", method, sizeof...(args), false, [&](database::query& q) { (q << ... << args); }, [] {});
}

// "call stringlist" with one text argument; out gets the last row's value,
// empty without rows.
ErrorCode call_last_value(const char* method, const cstring& arg, cstring& out)
{
	cstring value, last;
	const ErrorCode code = run_command(
		"call stringlist", method, 1, false,
		[&](database::query& q) {
			q << arg;
			q >> value;
		},
		[&] { last = value; });
	out = last;
	return code;
}

// A product list command: each row one product of the product service,
// appended at the end (doubles allowed). The list on success; on any failure
// the answer is null.
template <class Bind>
clist* product_rows(const char* method, int marks, Bind&& bind)
{
	std::vector<services::product_row> rows;
	services::product_row r;
	const ErrorCode code = run_command(
		"getlist productlist", method, marks, true,
		[&](database::query& q) {
			bind(q);
			q >> r.l1 >> r.l2 >> r.l3 >> r.classId >> r.iconId >> r.num >> r.name >> r.forceDelete >> r.panelId >>
				r.docId >> r.masterpage >> r.grid >> r.gridElement >> r.gridId >> r.gridElementId >> r.pageItemId >>
				r.sid;
		},
		[&] { rows.push_back(r); });
	const auto& make = services::get_hooks().product_list;
	if (code == 0 && make)
		return make(rows);
	return nullptr;
}

bool gWarned[4] = {};

ErrorCode not_offered(int which, const char* warning)
{
	if (!gWarned[which]) {
		gWarned[which] = true;
		CAlert::WarningAlert(warning);
	}
	return DS::kNotOfferedErr;
}

const char* const kByIdWarning = "Cannot check out document by id, not implemented in renderer";


}  // namespace docsvc

using namespace docsvc;

const char* const IDocumentsServiceUtils::kProviderSuffix = ".dozudidav.vomra.bridge.dataprovider.PublicationDataProvider";
const char* const IDocumentsServiceUtils::kDefaultProviderPrefix = "com";

cstring IDocumentsServiceUtils::provider_class() { return gProviderPrefix + kProviderSuffix; }

void IDocumentsServiceUtils::set_provider_prefix(const cstring& prefix)
{
	gProviderPrefix = prefix.empty() ? cstring(kDefaultProviderPrefix) : prefix;
}

// --- publications ---

clist* IDocumentsServiceUtils::get_publication_tree(ErrorCode* err)
{
	return publication_rows("getRootPublications", 0, [](database::query&) {}, err);
}

clist* IDocumentsServiceUtils::get_master_documents(ErrorCode* err)
{
	return publication_rows("getMasterDocuments", 0, [](database::query&) {}, err);
}

clist* IDocumentsServiceUtils::get_publication_subtree(const idtype& documentId, ErrorCode* err)
{
	return publication_rows("getSubPublications", 1, [&](database::query& q) { q << documentId.s1; }, err);
}

clist* IDocumentsServiceUtils::collect_documents(const idtype& parent, int32 levels, ErrorCode* err)
{
	return publication_rows("collectDocuments", 2, [&](database::query& q) { q << parent.s1 << SInt32(levels); }, err);
}

clist* IDocumentsServiceUtils::search_documents(const cstring& rootPublicationId, const cstring& subPublicationId,
	const cstring& docName, const cstring& workflowStatusId1, const cstring& workflowStatusId2,
	const cstring& workflowStatusId3, const cstring& param1, const cstring& value11, const cstring& value12,
	const cstring& value13, const cstring& param2, const cstring& value21, const cstring& value22,
	const cstring& value23, const cstring& param3, const cstring& value31, const cstring& value32,
	const cstring& value33, bool restrictiveCheckbox, bool recursive, ErrorCode* err)
{
	const cstring* texts[] = {&rootPublicationId, &subPublicationId, &docName, &workflowStatusId1,
		&workflowStatusId2, &workflowStatusId3, &param1, &value11, &value12, &value13, &param2, &value21, &value22,
		&value23, &param3, &value31, &value32, &value33};
	return publication_rows(
		"search", 20,
		[&](database::query& q) {
			for (const cstring* t : texts)
				q << *t;
			q << cstring(restrictiveCheckbox ? "1" : "0") << cstring(recursive ? "1" : "0");
		},
		err);
}

// --- workflow states ---

clist* IDocumentsServiceUtils::get_workflow_states(ErrorCode* err)
{
	return workflow_rows(cstring(), "getWorkflowStates", err);
}

clist* IDocumentsServiceUtils::get_document_workflow_states(const cstring& documentId, ErrorCode* err)
{
	return workflow_rows(documentId, "getDocumentWorkflowStates", err);
}

clist* IDocumentsServiceUtils::get_document_next_workflow_states(const cstring& documentId, ErrorCode* err)
{
	return workflow_rows(documentId, "getNextDocumentWorkflowStates", err);
}

clist* IDocumentsServiceUtils::get_document_previous_workflow_states(const cstring& documentId, ErrorCode* err)
{
	return workflow_rows(documentId, "getPreviousDocumentWorkflowStates", err);
}

IDocumentsServiceUtils::WorkflowStatus* IDocumentsServiceUtils::get_document_workflow_status(
	const cstring& documentId, ErrorCode* err)
{
	cstring id, label, type;
	WorkflowStatus* first = nullptr;
	const ErrorCode code = run_command(
		"getlist workflowstates", "getDocumentWorkflowStatus", 1, false,
		[&](database::query& q) {
			q << documentId;
			q >> id >> label >> type;
		},
		[&] {
			if (!first)
				first = new WorkflowStatus(id, label, type, cstring());
		});
	if (err)
		*err = code;
	if (code != 0) {
		delete first;
		return nullptr;
	}
	return first;
}

ErrorCode IDocumentsServiceUtils::set_document_workflow_status(const cstring& documentId, const cstring& actionId,
	const cstring& url)
{
	return call_texts("setDocumentWorkflowStatus", documentId, actionId, url);
}

// --- parameters ---

clist* IDocumentsServiceUtils::get_all_parameters(ErrorCode* err)
{
	return parameter_rows("getParameters", 0, cstring(), err);
}

clist* IDocumentsServiceUtils::get_parameter_dropdown_values(int32 parameterId, ErrorCode* err)
{
	return parameter_rows("getParameterDropdownValues", 1, cstring(std::to_string(parameterId).c_str()), err);
}

ErrorCode IDocumentsServiceUtils::get_parameters(const cstring& documentId, StringList& out)
{
	cstring key, value;
	return run_command(
		"getlist stringlist", "getDocumentParameters", 1, false,
		[&](database::query& q) {
			q << documentId;
			q >> key >> value;
		},
		[&] {
			out.insert(new cstring(key));
			out.insert(new cstring(value));
		});
}

ErrorCode IDocumentsServiceUtils::set_parameter(const cstring& documentId, const cstring& parameterName, int32 count,
	const cstring& value1, const cstring& value2, const cstring& value3)
{
	return run_command(
		"call stringlist", "setDocumentParameters", 6, false,
		[&](database::query& q) { q << documentId << parameterName << SInt32(count) << value1 << value2 << value3; },
		[] {});
}

// --- publication types, ids, paths and properties ---

clist* IDocumentsServiceUtils::get_publication_types(ErrorCode* err)
{
	auto* list = new PublicationTypes;
	cstring id, label;
	const ErrorCode code = run_command(
		"getlist publicationtypes", "getPublicationTypes", 0, false, [&](database::query& q) { q >> id >> label; },
		[&] { list->insert(new PublicationType(id, label)); });
	return list_result(list, code, err);
}

ErrorCode IDocumentsServiceUtils::get_rootpublication_id(cstring documentId, cstring& out)
{
	return call_last_value("getRootPublicationId", documentId, out);
}

ErrorCode IDocumentsServiceUtils::get_publication_id(cstring documentId, cstring& out)
{
	return call_last_value("getDocumentPublicationId", documentId, out);
}

ErrorCode IDocumentsServiceUtils::get_publication_path(const cstring& publicationId, cstring& out)
{
	return call_last_value("getPublicationPath", publicationId, out);
}

ErrorCode IDocumentsServiceUtils::set_property(const cstring& documentId, const cstring& propertyName,
	const cstring& propertyValue)
{
	return call_texts("setDocumentProperty", documentId, propertyName, propertyValue);
}

ErrorCode IDocumentsServiceUtils::get_property(const cstring& documentId, const cstring& propertyName, cstring& out)
{
	return run_command(
		"call stringlist", "getDocumentProperty", 2, false,
		[&](database::query& q) {
			q << documentId << propertyName;
			q >> out;
		},
		[] {});
}

clist* IDocumentsServiceUtils::get_document_product_planning(const cstring& documentId,
	const cstring& entityIdentifier, const cstring& searchString, int32 mappingFlag)
{
	return product_rows("getDocumentProductPlanning", 4,
		[&](database::query& q) { q << documentId << entityIdentifier << searchString << mappingFlag; });
}

clist* IDocumentsServiceUtils::get_document_product_selection(const cstring& documentId)
{
	return product_rows("getDocumentProductSelection", 1, [&](database::query& q) { q << documentId; });
}

clist* IDocumentsServiceUtils::get_document_planning(const cstring&, const cstring&, const cstring&)
{
	return nullptr;
}

// --- check-outs not offered ---

ErrorCode IDocumentsServiceUtils::checkout_document(int32)
{
	return not_offered(0, "Cannot check out clicked document, no clickable list.");
}

ErrorCode IDocumentsServiceUtils::checkin_document_by_id(const cstring&, int32, int32, int32)
{
	return not_offered(1, kByIdWarning);
}

ErrorCode IDocumentsServiceUtils::checkout_document_by_id(const cstring&, int32, int32, int32)
{
	return not_offered(2, kByIdWarning);
}

ErrorCode IDocumentsServiceUtils::revert_document_by_id(const cstring&, int32, int32, int32)
{
	return not_offered(3, "Cannot revert out document by id, not implemented in renderer");
}

void IDocumentsServiceUtils::reset_warnings()
{
	for (bool& w : gWarned)
		w = false;
}
