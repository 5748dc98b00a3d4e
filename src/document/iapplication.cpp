#include "document/iapplication.h"

#include <atomic>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/wordvalues.h"
#include "document/cdocument.h"
#include "document/closewatch.h"
#include "document/interfaceptr.h"

actions IDocumentList::after_open_actions;
actions IDocumentList::before_close_actions;
actions IDocumentList::after_close_actions;
actions IDocumentList::internal_doc_actions;

IApplication gApplication;
IApplication* gApp = &gApplication;

namespace {

cdocument* stFrontDocument = nullptr;

// The open documents, shared by every IDocumentList. Built on first use so
// that documents made during static initialisation find it.
cdocuments& open_documents()
{
	static cdocuments stDocuments;
	return stDocuments;
}

}  // namespace

IDocumentList::IDocumentList() : cdocobject(UIDRef(), IID_IDOCUMENTLIST, false) {}

int32 IDocumentList::GetDocCount() { return open_documents().length(); }

cdocument* IDocumentList::GetNthDoc(int32 n)
{
	cdocuments& docs = open_documents();
	const int32 count = docs.length();
	if (count == 0)
		return nullptr;
	if (n == kNoPosition)
		return clist_iterator<cdocument>(&docs).get_object(count - 1);
	if (n < 0 || n >= count)
		return nullptr;
	return clist_iterator<cdocument>(&docs).get_object(n);
}

cdocument* IDocumentList::FindDoc(const cfile& file)
{
	const cstring path = file.fullpath();
	clist_iterator<cdocument> it(&open_documents());
	for (cdocument* doc = it.first(); doc; doc = it.next()) {
		if (doc->fPath == path)
			return doc;
	}
	return nullptr;
}

cdocument* IDocumentList::FindDoc(int32 templateID)
{
	clist_iterator<cdocument> it(&open_documents());
	for (cdocument* doc = it.first(); doc; doc = it.next()) {
		if (doc->fTemplateID == templateID)
			return doc;
	}
	return nullptr;
}

cdocument* IDocumentList::FindDocByDataBase(IDataBase* db)
{
	if (!db)
		return nullptr;
	// A document's database is its own member, which no other document
	// names: the document last found open (it is open) answers for its own
	// database without a walk of the list.
	cdocument* last = stLastOpen.load(std::memory_order_relaxed);
	if (last && last->fUIDRef.fDB == db)
		return last;
	clist_iterator<cdocument> it(&open_documents());
	for (cdocument* doc = it.first(); doc; doc = it.next()) {
		if (doc->fUIDRef.fDB == db)
			return doc;
	}
	return nullptr;
}

void IDocumentList::DocumentOpened(cdocument* doc, bool bringToFront)
{
	if (!doc)
		return;
	if (!DocumentIsOpen(doc))
		open_documents().insert(doc);
	if (bringToFront)
		stFrontDocument = doc;
}

bool IDocumentList::find_open(cdocument* doc)
{
	if (!doc)
		return false;
	if (clist_iterator<cdocument>(&open_documents()).get_pos(doc) == kNoPosition)
		return false;
	stLastOpen.store(doc, std::memory_order_relaxed);
	return true;
}

void IDocumentList::DocumentClosed(cdocument* doc)
{
	if (!DocumentIsOpen(doc))
		return;
	closewatch::closing(doc);
	cdocuments& docs = open_documents();
	docs.remove(static_cast<void*>(doc));
	cdocument* last = doc;
	stLastOpen.compare_exchange_strong(last, nullptr, std::memory_order_relaxed);
	if (stFrontDocument == doc) {
		const int32 count = docs.length();
		stFrontDocument = count ? clist_iterator<cdocument>(&docs).get_object(count - 1) : nullptr;
	}
}

void IDocumentList::BringToFront(cdocument* doc)
{
	if (DocumentIsOpen(doc))
		stFrontDocument = doc;
}

actions* IDocumentList::action_list(ServiceID sID)
{
	switch (sID) {
	case kAfterOpenDocSignalResponderService:
		return &after_open_actions;
	case kBeforeCloseDocSignalResponderService:
		return &before_close_actions;
	case kAfterCloseDocSignalResponderService:
		return &after_close_actions;
	case kInternalDocSignalResponderService:
		return &internal_doc_actions;
	default:
		return nullptr;
	}
}

const char* IDocumentList::action_name(ServiceID sID)
{
	static constexpr word_row<ServiceID> kNames[] = {{"after document open", kAfterOpenDocSignalResponderService},
		{"before close document", kBeforeCloseDocSignalResponderService},
		{"after close document", kAfterCloseDocSignalResponderService},
		{"internal document action", kInternalDocSignalResponderService}};
	return value_word(sID, kNames, "");
}

namespace {

order* find_order(actions* list, const order& action)
{
	clist_iterator<order> it(list);
	for (order* o = it.first(); o; o = it.next()) {
		if (*o == action)
			return o;
	}
	return nullptr;
}

}  // namespace

void IDocumentList::add_action(ServiceID sID, const order& action, uint32 pos)
{
	actions* list = action_list(sID);
	if (!list || find_order(list, action))
		return;
	list->insert(new order(action), static_cast<SInt32>(pos));
}

void IDocumentList::remove_action(ServiceID sID, const order& action)
{
	actions* list = action_list(sID);
	if (!list)
		return;
	order* found = find_order(list, action);
	if (!found)
		return;
	list->remove(static_cast<void*>(found));
	delete found;
}

void IDocumentList::clear_actions(ServiceID sID)
{
	actions* list = action_list(sID);
	if (list)
		list->clear(true);
}

void IDocumentList::exec_actions(ServiceID sID, cdocument* doc, void* data)
{
	actions* list = action_list(sID);
	if (!list || list->length() == 0)
		return;
	const char* name = action_name(sID);
	const int32 n = list->length();
	if (n == 1)
		wlog("# Executing action '%s'.\n", name);
	else
		wlog("# Executing %ld actions '%s'.\n", n, name);

	// Each action is fetched by position at its turn, so an action that
	// changes the list cannot leave this walk on a freed element.
	int32 run = 0;
	SInt32 result = 0;
	for (int32 i = 0; i < n; ++i) {
		order* action = clist_iterator<order>(list).get_object(i);
		if (!action)
			continue;
		++run;
		const order current = *action;
		result = current.execute(doc, data);
		if (result != 0)
			break;
	}
	if (result != 0)
		wlog("# Error %ld on '%s' action no. %ld/%ld.\n", result, name, run, list->length());
	else if (n == 1)
		wlog("# Action '%s' done.\n", name);
	else
		wlog("# %ld actions '%s' done.\n", n, name);
}

IApplication::IApplication() : cdocobject(UIDRef(), IID_IAPPLICATION, false) {}

cdocobject* IApplication::QueryInterface(PMIID iid) { return iid == IID_IDOCUMENTLIST ? &fDocList : nullptr; }

ISession* GetExecutionContextSession()
{
	static ISession* stSession = new ISession;
	return stSession;
}

cdocument* GetFrontDocument() { return stFrontDocument; }

void SetFrontDocument(cdocument* doc) { stFrontDocument = doc; }

void RestoreFrontDocument(cdocument* doc)
{
	IDocumentList* open = gApp ? gApp->get_doclist() : nullptr;
	if (!doc || (open && open->DocumentIsOpen(doc)))
		SetFrontDocument(doc);
}

void DocWatchResponder::AddAction(ServiceID sID, int32 pos, order action)
{
	InterfacePtr<IDocumentList> list(gApp, IID_IDOCUMENTLIST);
	if (list)
		IDocumentList::add_action(sID, action, static_cast<uint32>(pos));
}
