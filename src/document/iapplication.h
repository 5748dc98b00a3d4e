#pragma once
// The application object and the list of open documents.
//
// gApp (pointing at the one IApplication, built before main) answers which
// documents are open: its IDocumentList keeps them in opening order together
// with the front document, and four lists of document actions that run at the
// moments of a document's life (after open, before close, after close,
// internal). Documents enter the list in their constructor and leave it in
// their destructor; references into documents that are not in the list give
// empty InterfacePtrs.
//
// Ownership: the list never owns documents. Action lists own copies of the
// orders added to them; the order destinations stay the caller's.
//
// Failure: nothing is reported; an action's non-zero result ends its sequence
// and is logged ("# Error %d on '%s' action no. %d/%d.").
//
// Threads: main thread only. Walks do not use the lists' shared cursors, but
// actions must still not open or close documents while their own sequence
// runs.

#include <atomic>

#include "base/clist.h"
#include "base/order.h"
#include "document/cdocobject.h"

class cfile;

// The moments of a document's life.
enum ServiceID : int32 {
	kBeforeNewDocSignalResponderService = 0,
	kAfterNewDocSignalResponderService = 1,
	kBeforeOpenDocSignalResponderService = 2,
	kAfterOpenDocSignalResponderService = 3,
	kBeforeSaveDocSignalResponderService = 4,
	kAfterSaveDocSignalResponderService = 5,
	kBeforeSaveAsDocSignalResponderService = 6,
	kAfterSaveAsDocSignalResponderService = 7,
	kBeforeSaveACopyDocSignalResponderService = 8,
	kAfterSaveACopyDocSignalResponderService = 9,
	kBeforeRevertDocSignalResponderService = 10,
	kAfterRevertDocSignalResponderService = 11,
	kBeforeCloseDocSignalResponderService = 12,
	kAfterCloseDocSignalResponderService = 13,
	kDataPanelDocumentChangedService = 14,
	kDataPanelDocumentOpenedService = 15,
	kInternalDocSignalResponderService = 16,
	kItemDoesNotIntersectBoundsError = 17
};

// Orders in execution order; clear(true) deletes them.
class actions : public typedlist<order> {
};

// Documents; clear(true) deletes them (through their own destructor).
class cdocuments : public typedlist<cdocument> {
};

class IDocumentList : public cdocobject {
public:
	static actions after_open_actions;
	static actions before_close_actions;
	static actions after_close_actions;
	static actions internal_doc_actions;

	IDocumentList();

	virtual int32 GetDocCount();
	// Null for an empty list, a negative n or one not below the count; the
	// last document for n = 0xFFFFFFFF.
	virtual cdocument* GetNthDoc(int32 n);
	// The first open document whose path is the full path of file.
	virtual cdocument* FindDoc(const cfile& file);
	// The first open document with that page-item template id.
	virtual cdocument* FindDoc(int32 templateID);
	// The first open document whose own reference has the database db.
	virtual cdocument* FindDocByDataBase(IDataBase* db);
	// Appends doc when it is not in the list; with bringToFront doc becomes
	// the front document.
	virtual void DocumentOpened(cdocument* doc, bool bringToFront);
	// The document last found open is answered here, without a walk of the
	// list.
	virtual bool DocumentIsOpen(cdocument* doc)
	{
		if (doc && stLastOpen.load(std::memory_order_relaxed) == doc)
			return true;
		return find_open(doc);
	}
	// Removes doc; when it was the front document the last open document (or
	// null) becomes the front document.
	virtual void DocumentClosed(cdocument* doc);
	// Makes an open doc the front document.
	virtual void BringToFront(cdocument* doc);

	// The list of the service id: 3, 12, 13 and 16 have one, others none.
	static actions* action_list(ServiceID sID);
	// The name of the list in log lines; empty for ids without a list.
	static const char* action_name(ServiceID sID);
	// Inserts a copy of action at pos when sID has a list and no equal order
	// is in it yet.
	static void add_action(ServiceID sID, const order& action, uint32 pos);
	// Removes and frees the first equal order.
	static void remove_action(ServiceID sID, const order& action);
	// Empties the list, freeing its orders.
	static void clear_actions(ServiceID sID);
	// Runs the actions of sID in order with doc as input and data as output,
	// stopping at the first non-zero result, and logs the run.
	static void exec_actions(ServiceID sID, cdocument* doc, void* data);

private:
	// DocumentIsOpen for another document than the last found open.
	bool find_open(cdocument* doc);

	// The document last found open. Every interface query asks whether its
	// document is open, mostly for the same one: that answer needs no walk of
	// the list. Only closing that document ends it.
	static inline std::atomic<cdocument*> stLastOpen{nullptr};
};

class IApplication : public cdocobject {
public:
	IDocumentList fDocList;

	IApplication();
	// fDocList for IID_IDOCUMENTLIST, else null.
	cdocobject* QueryInterface(PMIID iid) override;
	IDocumentList* get_doclist() { return &fDocList; }
};

extern IApplication gApplication;
extern IApplication* gApp;

class ISession {
};
// One session object, made on the first call and kept for the run.
ISession* GetExecutionContextSession();

cdocument* GetFrontDocument();
// Sets the front document without any check.
void SetFrontDocument(cdocument* doc);
// Sets doc as the front document again while it is open (null: none in
// front); a document closed since stays out of front.
void RestoreFrontDocument(cdocument* doc);

class DocWatchResponder {
public:
	// add_action through the application's document list.
	static void AddAction(ServiceID sID, int32 pos, order action);
};
