#pragma once
// The small story walkers: collect (the record ids of the linked placeholders
// of a class, or references to the tags in the text), change tag (one attribute into every tag of a class) and set
// record id (a new record id for every tag of a class, statically linked
// tags only when allowed). Frames in the text go to the frame service.
//
// Ownership: the lists handed in are the caller's.
// Threads: main thread only.

#include "base/cstring.h"
#include "base/idtype.h"
#include "placeholders/storywalker.h"
#include "placeholders/tagrefs.h"
#include "sdk/pmrect.h"

class DataLinkCollectStoryCallback : public DataLinkStoryCallback {
public:
	// Mode 0: record ids of class theClassID (4294967295: every class; 0:
	// none).
	DataLinkCollectStoryCallback(idlist* recordIDs, int32 theClassID);
	// Mode 1: tag references into resultList; with doCheckTextCoordinates
	// and a theFtype other than firstIgnore only the best one is kept.
	DataLinkCollectStoryCallback(tagrefs* resultList, tagref::findType theFtype, PlaceholderDefinitions_* thePlids,
		bool mustBeLinked, bool doCheckTextCoordinates);
	bool16 IsProcessableTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel) override;
	ErrorCode ProcessTag(ctextmodel* textModel) override;
	ErrorCode ProcessInline(const UIDRef& frame) override;

	int32 type = 0;
	idlist* fRecordIDs = nullptr;
	int32 classID = 0;
	tagrefs* fTagrefs = nullptr;
	PlaceholderDefinitions_* plids = nullptr;
	tagref::findType ftype = tagref::firstIgnore;
	bool mustLinked = true;
	bool checkTextCoordinates = true;

private:
	ErrorCode collect_tagref(ctextmodel* textModel);
};

// Text positions have no page coordinates here: pt (0, 0), lineHeight 0; 0.
ErrorCode get_textcoordinates(ctextmodel* textModel, int32 iindex, PMPoint& pt, PMReal& lineHeight);

class DataLinkChangeTagStoryCallback : public DataLinkStoryCallback {
public:
	DataLinkChangeTagStoryCallback(int32 iclassID, int theSlot, int32 theValue, const cstring& theSvalue,
		bool doMakeCopy);
	bool16 IsProcessableTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel) override;
	ErrorCode ProcessTag(ctextmodel* textModel) override;
	ErrorCode ProcessInline(const UIDRef& frame) override;

	int32 classID = 0;
	int slot = 0;
	int32 value = 0;
	cstring svalue;
	bool fMakeCopy = false;
};

class DataLinkSetRecordIDStoryCallback : public DataLinkStoryCallback {
public:
	DataLinkSetRecordIDStoryCallback(const idtype& iID, int32 iclassID, UIDList* reducedTables,
		bool16 canChangeStatics);
	// The walk, made directly for the stories DataLinkTagUtils::
	// set_story_recordID takes.
	ErrorCode Callback(ctextmodel* textModel, int32 pos, int32 len) override;
	bool16 IsProcessableTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel) override;
	ErrorCode ProcessTag(ctextmodel* textModel) override;
	ErrorCode ProcessInline(const UIDRef& frame) override;
	ErrorCode ProcessTable(const UIDRef&, bool&) override { return 0; }
	ErrorCode ProcessTableAfter(const UIDRef&) override { return 0; }
	// Whether the walker of classID hands tag (of a text without condition)
	// to ProcessTag: a static link only when statics may change.
	static bool16 takes(IDataLinkDataTagTextAttr* tag, int32 classID, bool16 canChangeStatics);
	// What ProcessTag does to the tag it is handed: the record id, and the
	// changed state (its modification date now).
	static void give(IDataLinkDataTagTextAttr* tag, const idtype& id);

	UIDList* fReducedTables = nullptr;
	idtype ID;
	int32 classID = 0;
	bool16 fCanChangeStatics = false;
};
