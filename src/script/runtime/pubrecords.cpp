#include "script/runtime/pubrecords.h"

namespace {
namespace pubrecs {

using DR = documents_records;

template <class L>
void release_list(clist* cli, bool delete_items)
{
	if (!cli)
		return;
	auto* list = static_cast<L*>(cli);
	list->clear(delete_items);
	delete list;
}

// The text field of a publication a selector names; null for none.
cstring* publication_text(DR::Publication& p, DR::value_selector selector)
{
	switch (selector) {
	case DR::stringid: return &p.id.s1;
	case DR::info: return &p.info;
	case DR::name: return &p.name;
	case DR::type: return &p.type;
	case DR::status: return &p.status;
	case DR::info1: return &p.info1;
	case DR::info2: return &p.info2;
	case DR::domain: return &p.domain;
	case DR::path: return &p.path;
	case DR::url: return &p.url;
	default: return nullptr;
	}
}

// The id and label selectors of the records with a text id and a label
// (id and stringid the id, name and label the label): false for another.
template <class R>
bool id_or_label(const R& r, DR::value_selector selector, cstring& out)
{
	switch (selector) {
	case DR::id:
	case DR::stringid: out = r.id; return true;
	case DR::name:
	case DR::label: out = r.label; return true;
	default: return false;
	}
}

}  // namespace pubrecs
}  // namespace

using namespace pubrecs;

// --- records ---

documents_records::Publication::Publication(int32 id1, int32 id2, int32 id3, const cstring& stringId,
	const cstring& info, const cstring& name, const cstring& type, const cstring& status, const cstring& info1,
	const cstring& info2, const cstring& domain, const cstring& path, const cstring& url, bool canOverrideURL,
	bool canOverrideLocal, int32 statementId, int32 iconId)
	: id(id1, id2, id3, stringId), info(info), name(name), type(type), status(status), info1(info1), info2(info2),
	  domain(domain), path(path), url(url), canOverrideURL(canOverrideURL), canOverrideLocal(canOverrideLocal),
	  hasChildren(statementId != 0), statementId(statementId), iconId(iconId)
{
}

void documents_records::Publication::Assign(const Publication& o, bool) { *this = o; }

void documents_records::WorkflowStatus::Assign(const WorkflowStatus& o, bool) { *this = o; }

void documents_records::Parameter::Assign(const Parameter& o, bool) { *this = o; }

void documents_records::PublicationType::Assign(const PublicationType& o, bool) { *this = o; }

documents_records::Planning::~Planning()
{
#define VOMRA_NOTHING(...)
#define VOMRA_CLEAR_LIST(name, item) name.clear(true);
	VOMRA_PLANNING_FIELDS(VOMRA_NOTHING, VOMRA_NOTHING, VOMRA_NOTHING, VOMRA_CLEAR_LIST)
#undef VOMRA_NOTHING
#undef VOMRA_CLEAR_LIST
}

void documents_records::Planning::Assign(const Planning& o, bool)
{
	if (this == &o)
		return;
	auto& src = const_cast<Planning&>(o);
#define VOMRA_ASSIGN(name) name = o.name;
#define VOMRA_COPY_LIST(name, item) copy(&name, &src.name);
	VOMRA_PLANNING_FIELDS(VOMRA_ASSIGN, VOMRA_ASSIGN, VOMRA_ASSIGN, VOMRA_COPY_LIST)
#undef VOMRA_ASSIGN
#undef VOMRA_COPY_LIST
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

// --- reading and writing fields ---

void documents_records::get_workflowstatus_value(void* pobj, value_selector selector, cstring& out)
{
	auto* w = static_cast<WorkflowStatus*>(pobj);
	if (!w || id_or_label(*w, selector, out))
		return;
	if (selector == type)
		out = w->type;
	else if (selector == actionId)
		out = w->actionId;
}

void documents_records::get_publicationtype_value(void* pobj, value_selector selector, cstring& out)
{
	if (auto* t = static_cast<PublicationType*>(pobj))
		id_or_label(*t, selector, out);
}

void documents_records::get_parameter_value(void* pobj, value_selector selector, int32& l, cstring& out)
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


void documents_records::get_publication_value(void* pobj, value_selector selector, int32& l, cstring& s,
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

void documents_records::set_publication_value(void* pobj, value_selector selector, int32 l, const cstring& s,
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

void documents_records::get_planning_value(void* pobj, value_selector selector, int32& l, double& d,
	cstring& out, StringList* listOut)
{
	auto* p = static_cast<Planning*>(pobj);
	if (!p)
		return;
	StringList* list = nullptr;
	switch (selector) {
#define VOMRA_TEXT_CASE(name) \
	case name: out = p->name; return;
#define VOMRA_NUMBER_CASE(name) \
	case name: l = p->name; return;
#define VOMRA_REAL_CASE(name) \
	case name: d = p->name; return;
#define VOMRA_LIST_CASE(name, item) \
	case name: list = &p->name; break;
		VOMRA_PLANNING_FIELDS(VOMRA_TEXT_CASE, VOMRA_NUMBER_CASE, VOMRA_REAL_CASE, VOMRA_LIST_CASE)
#undef VOMRA_TEXT_CASE
#undef VOMRA_NUMBER_CASE
#undef VOMRA_REAL_CASE
#undef VOMRA_LIST_CASE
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

clist* documents_records::create_publicationlist() { return new Publications; }

bool documents_records::insertinto_publicationlist(clist* cli, void* pobj, int32 pos, bool allowDoubles)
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

bool documents_records::seek_publicationlist(clist* cli, int32 pos)
{
	if (!cli || pos < 0 || pos >= cli->length())
		return false;
	cli->get_object(SInt32(pos), true);
	return true;
}

void documents_records::release_publicationlist(clist* cli, bool d) { release_list<Publications>(cli, d); }
void documents_records::release_workflowstatuslist(clist* cli, bool d) { release_list<WorkflowStates>(cli, d); }
void documents_records::release_publicationtypelist(clist* cli, bool d) { release_list<PublicationTypes>(cli, d); }
void documents_records::release_parameterlist(clist* cli, bool d) { release_list<Parameters>(cli, d); }
void documents_records::release_planninglist(clist* cli, bool d) { release_list<Plannings>(cli, d); }
void documents_records::release_publication(void* pobj) { delete static_cast<Publication*>(pobj); }
void documents_records::release_workflowstatus(void* pobj) { delete static_cast<WorkflowStatus*>(pobj); }
void documents_records::release_publicationtype(void* pobj) { delete static_cast<PublicationType*>(pobj); }
void documents_records::release_parameter(void* pobj) { delete static_cast<Parameter*>(pobj); }
void documents_records::release_planning(void* pobj) { delete static_cast<Planning*>(pobj); }
