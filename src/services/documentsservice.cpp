#include "services/documentsservice.h"

#include <memory>
#include <string>

#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "sdk/calert.h"
#include "services/coreservices.h"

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

template <class L>
void release_list(clist* cli, bool delete_items)
{
	if (!cli)
		return;
	auto* list = static_cast<L*>(cli);
	list->clear(delete_items);
	delete list;
}

}  // namespace docsvc

using namespace docsvc;

const char* const IDocumentsServiceUtils::kProviderSuffix = ".dozudidav.vomra.bridge.dataprovider.PublicationDataProvider";
const char* const IDocumentsServiceUtils::kDefaultProviderPrefix = "com";

cstring IDocumentsServiceUtils::provider_class() { return gProviderPrefix + kProviderSuffix; }

void IDocumentsServiceUtils::set_provider_prefix(const cstring& prefix)
{
	gProviderPrefix = prefix.empty() ? cstring(kDefaultProviderPrefix) : prefix;
}

// --- records ---

IDocumentsServiceUtils::Publication::Publication(int32 id1, int32 id2, int32 id3, const cstring& stringId,
	const cstring& info, const cstring& name, const cstring& type, const cstring& status, const cstring& info1,
	const cstring& info2, const cstring& domain, const cstring& path, const cstring& url, bool canOverrideURL,
	bool canOverrideLocal, int32 statementId, int32 iconId)
	: id(id1, id2, id3, stringId), info(info), name(name), type(type), status(status), info1(info1), info2(info2),
	  domain(domain), path(path), url(url), canOverrideURL(canOverrideURL), canOverrideLocal(canOverrideLocal),
	  hasChildren(statementId != 0), statementId(statementId), iconId(iconId)
{
}

void IDocumentsServiceUtils::Publication::Assign(const Publication& o, bool)
{
	id = o.id;
	info = o.info;
	name = o.name;
	type = o.type;
	status = o.status;
	info1 = o.info1;
	info2 = o.info2;
	domain = o.domain;
	path = o.path;
	url = o.url;
	canOverrideURL = o.canOverrideURL;
	canOverrideLocal = o.canOverrideLocal;
	hasChildren = o.hasChildren;
	statementId = o.statementId;
	iconId = o.iconId;
	changedByUser = o.changedByUser;
}

void IDocumentsServiceUtils::WorkflowStatus::Assign(const WorkflowStatus& o, bool)
{
	id = o.id;
	label = o.label;
	type = o.type;
	actionId = o.actionId;
}

void IDocumentsServiceUtils::Parameter::Assign(const Parameter& o, bool)
{
	type = o.type;
	id = o.id;
	stringid = o.stringid;
	label = o.label;
	value1 = o.value1;
	value2 = o.value2;
	value3 = o.value3;
	fieldCount = o.fieldCount;
}

void IDocumentsServiceUtils::PublicationType::Assign(const PublicationType& o, bool)
{
	id = o.id;
	label = o.label;
}

IDocumentsServiceUtils::Planning::~Planning()
{
	for (StringList* l : {&bucketRefs, &cordRefs, &keyValueRefs, &children, &mediaAssetRefs, &metaData, &priceRefs,
			 &tableDataRefs, &textRefs})
		l->clear(true);
}

void IDocumentsServiceUtils::Planning::Assign(const Planning& o, bool)
{
	if (this == &o)
		return;
	bucketId = o.bucketId;
	contextAssortment = o.contextAssortment;
	contextCountry = o.contextCountry;
	contextLanguage = o.contextLanguage;
	contextWell = o.contextWell;
	contextMarket = o.contextMarket;
	contextTargetGroup = o.contextTargetGroup;
	contextPublication = o.contextPublication;
	contextDocumentId = o.contextDocumentId;
	createdBy = o.createdBy;
	createdOn = o.createdOn;
	deleted = o.deleted;
	dpTemplateId = o.dpTemplateId;
	entityBucketId = o.entityBucketId;
	entityModelId = o.entityModelId;
	entityPlanningId = o.entityPlanningId;
	id = o.id;
	identifier = o.identifier;
	importId = o.importId;
	label = o.label;
	origin = o.origin;
	pageId = o.pageId;
	pageTemplateElementId = o.pageTemplateElementId;
	pageTemplateId = o.pageTemplateId;
	parentPlanningId = o.parentPlanningId;
	printTemplateId = o.printTemplateId;
	sequence = o.sequence;
	timestamp = o.timestamp;
	updatedBy = o.updatedBy;
	updatedOn = o.updatedOn;
	usePrintPageTemplate = o.usePrintPageTemplate;
	version = o.version;
	xPosBottomRight = o.xPosBottomRight;
	xPosTopLeft = o.xPosTopLeft;
	yPosBottomRight = o.yPosBottomRight;
	yPosTopLeft = o.yPosTopLeft;
	auto& src = const_cast<Planning&>(o);
	copy(&bucketRefs, &src.bucketRefs);
	copy(&cordRefs, &src.cordRefs);
	copy(&keyValueRefs, &src.keyValueRefs);
	copy(&children, &src.children);
	copy(&mediaAssetRefs, &src.mediaAssetRefs);
	copy(&metaData, &src.metaData);
	copy(&priceRefs, &src.priceRefs);
	copy(&tableDataRefs, &src.tableDataRefs);
	copy(&textRefs, &src.textRefs);
}

void copy(StringList* target, StringList* src)
{
	if (!target || !src || target == src)
		return;
	target->clear(true);
	for (SInt32 i = 0; i < src->length(); ++i)
		if (const cstring* s = src->get_object(i))
			target->insert(new cstring(*s));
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

// --- reading and writing fields ---

void IDocumentsServiceUtils::get_workflowstatus_value(void* pobj, value_selector selector, cstring& out)
{
	auto* w = static_cast<WorkflowStatus*>(pobj);
	if (!w)
		return;
	switch (selector) {
	case id:
	case stringid: out = w->id; break;
	case name:
	case label: out = w->label; break;
	case type: out = w->type; break;
	case actionId: out = w->actionId; break;
	default: break;
	}
}

void IDocumentsServiceUtils::get_publicationtype_value(void* pobj, value_selector selector, cstring& out)
{
	auto* t = static_cast<PublicationType*>(pobj);
	if (!t)
		return;
	switch (selector) {
	case id:
	case stringid: out = t->id; break;
	case name:
	case label: out = t->label; break;
	default: break;
	}
}

void IDocumentsServiceUtils::get_parameter_value(void* pobj, value_selector selector, int32& l, cstring& out)
{
	auto* p = static_cast<Parameter*>(pobj);
	if (!p)
		return;
	switch (selector) {
	case id: l = p->id; break;
	case type: l = p->type; break;
	case fieldCount: l = p->fieldCount; break;
	case stringid: out = p->stringid; break;
	case name:
	case label: out = p->label; break;
	case value1: out = p->value1; break;
	case value2: out = p->value2; break;
	case value3: out = p->value3; break;
	default: break;
	}
}

namespace docsvc {

// The text field of a publication a selector names; null for none.
cstring* publication_text(DS::Publication& p, DS::value_selector selector)
{
	switch (selector) {
	case DS::stringid: return &p.id.s1;
	case DS::info: return &p.info;
	case DS::name: return &p.name;
	case DS::type: return &p.type;
	case DS::status: return &p.status;
	case DS::info1: return &p.info1;
	case DS::info2: return &p.info2;
	case DS::domain: return &p.domain;
	case DS::path: return &p.path;
	case DS::url: return &p.url;
	default: return nullptr;
	}
}

}  // namespace docsvc

void IDocumentsServiceUtils::get_publication_value(void* pobj, value_selector selector, int32& l, cstring& s,
	UIDRef*, UIDList*)
{
	auto* p = static_cast<Publication*>(pobj);
	if (!p)
		return;
	switch (selector) {
	case id: l = p->id.l1; return;
	case id2: l = p->id.l2; return;
	case id3: l = p->id.l3; return;
	case canOverrideURL: l = p->canOverrideURL ? 1 : 0; return;
	case canOverrideLocal: l = p->canOverrideLocal ? 1 : 0; return;
	case hasChildren: l = p->statementId != 0 ? 1 : 0; return;
	case statementId: l = p->statementId; return;
	case iconId: l = p->iconId; return;
	case documentId: s = p->id.s1; return;
	case label: s = p->name; return;
	default: break;
	}
	if (cstring* t = publication_text(*p, selector))
		s = *t;
}

void IDocumentsServiceUtils::set_publication_value(void* pobj, value_selector selector, int32 l, const cstring& s,
	UIDRef*, UIDList*)
{
	auto* p = static_cast<Publication*>(pobj);
	if (!p)
		return;
	switch (selector) {
	case id: p->id.l1 = l; return;
	case id2: p->id.l2 = l; return;
	case id3: p->id.l3 = l; return;
	case canOverrideURL: p->canOverrideURL = l != 0; return;
	case canOverrideLocal: p->canOverrideLocal = l != 0; return;
	case statementId: p->statementId = l; return;
	case iconId: p->iconId = l; return;
	default: break;
	}
	if (cstring* t = publication_text(*p, selector))
		*t = s;
}

void IDocumentsServiceUtils::get_planning_value(void* pobj, value_selector selector, int32& l, double& d,
	cstring& out, StringList* listOut)
{
	auto* p = static_cast<Planning*>(pobj);
	if (!p)
		return;
	StringList* list = nullptr;
	switch (selector) {
	case id: l = p->id; return;
	case deleted: l = p->deleted; return;
	case importId: l = p->importId; return;
	case pageTemplateElementId: l = p->pageTemplateElementId; return;
	case pageTemplateId: l = p->pageTemplateId; return;
	case printTemplateId: l = p->printTemplateId; return;
	case sequence: l = p->sequence; return;
	case usePrintPageTemplate: l = p->usePrintPageTemplate; return;
	case xPosBottomRight: d = p->xPosBottomRight; return;
	case xPosTopLeft: d = p->xPosTopLeft; return;
	case yPosBottomRight: d = p->yPosBottomRight; return;
	case yPosTopLeft: d = p->yPosTopLeft; return;
	case label: out = p->label; return;
	case identifier: out = p->identifier; return;
	case bucketId: out = p->bucketId; return;
	case contextAssortment: out = p->contextAssortment; return;
	case contextCountry: out = p->contextCountry; return;
	case contextLanguage: out = p->contextLanguage; return;
	case contextWell: out = p->contextWell; return;
	case contextMarket: out = p->contextMarket; return;
	case contextTargetGroup: out = p->contextTargetGroup; return;
	case contextPublication: out = p->contextPublication; return;
	case contextDocumentId: out = p->contextDocumentId; return;
	case createdBy: out = p->createdBy; return;
	case createdOn: out = p->createdOn; return;
	case dpTemplateId: out = p->dpTemplateId; return;
	case entityBucketId: out = p->entityBucketId; return;
	case entityModelId: out = p->entityModelId; return;
	case entityPlanningId: out = p->entityPlanningId; return;
	case origin: out = p->origin; return;
	case pageId: out = p->pageId; return;
	case parentPlanningId: out = p->parentPlanningId; return;
	case timestamp: out = p->timestamp; return;
	case updatedBy: out = p->updatedBy; return;
	case updatedOn: out = p->updatedOn; return;
	case version: out = p->version; return;
	case bucketRefs: list = &p->bucketRefs; break;
	case cordRefs: list = &p->cordRefs; break;
	case keyValueRefs: list = &p->keyValueRefs; break;
	case children: list = &p->children; break;
	case mediaAssetRefs: list = &p->mediaAssetRefs; break;
	case metaData: list = &p->metaData; break;
	case priceRefs: list = &p->priceRefs; break;
	case tableDataRefs: list = &p->tableDataRefs; break;
	case textRefs: list = &p->textRefs; break;
	default: return;
	}
	if (listOut) {
		// The caller owns the strings it held; the list gets new copies.
		listOut->clear(false);
		for (SInt32 i = 0; i < list->length(); ++i)
			if (const cstring* s = list->get_object(i))
				listOut->insert(new cstring(*s));
	}
}

// --- lists ---

clist* IDocumentsServiceUtils::create_publicationlist() { return new Publications; }

bool IDocumentsServiceUtils::insertinto_publicationlist(clist* cli, void* pobj, int32 pos, bool allowDoubles)
{
	if (!cli || !pobj)
		return false;
	auto* list = static_cast<Publications*>(cli);
	auto* p = static_cast<Publication*>(pobj);
	const bool emptyId = p->id.l1 == 0 && p->id.l2 == 0 && p->id.l3 == 0 && p->id.s1.empty();
	if (!allowDoubles && !emptyId) {
		for (Publication* e = list->first(); e; e = list->next())
			if (e->id == p->id)
				return false;
	}
	list->insert(p, pos < 0 ? SInt32(-1) : SInt32(pos));
	return true;
}

bool IDocumentsServiceUtils::seek_publicationlist(clist* cli, int32 pos)
{
	if (!cli || pos < 0 || pos >= cli->length())
		return false;
	cli->get_object(SInt32(pos), true);
	return true;
}

void IDocumentsServiceUtils::release_publicationlist(clist* cli, bool d) { release_list<Publications>(cli, d); }
void IDocumentsServiceUtils::release_workflowstatuslist(clist* cli, bool d) { release_list<WorkflowStates>(cli, d); }
void IDocumentsServiceUtils::release_publicationtypelist(clist* cli, bool d) { release_list<PublicationTypes>(cli, d); }
void IDocumentsServiceUtils::release_parameterlist(clist* cli, bool d) { release_list<Parameters>(cli, d); }
void IDocumentsServiceUtils::release_planninglist(clist* cli, bool d) { release_list<Plannings>(cli, d); }
void IDocumentsServiceUtils::release_publication(void* pobj) { delete static_cast<Publication*>(pobj); }
void IDocumentsServiceUtils::release_workflowstatus(void* pobj) { delete static_cast<WorkflowStatus*>(pobj); }
void IDocumentsServiceUtils::release_publicationtype(void* pobj) { delete static_cast<PublicationType*>(pobj); }
void IDocumentsServiceUtils::release_parameter(void* pobj) { delete static_cast<Parameter*>(pobj); }
void IDocumentsServiceUtils::release_planning(void* pobj) { delete static_cast<Planning*>(pobj); }
