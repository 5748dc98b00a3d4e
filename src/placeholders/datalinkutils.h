#pragma once
// DataLinkUtils: the story iteration of the placeholder operations. It
// decides which stories a walker (storywalker.h) sees: every story of a
// document, the page items of a list with everything nested in them, or the
// master items of all pages or of one page (overridden onto the page first).
// It also makes, applies and clears placeholder tags on text.
//
// IDesignate::State: what an operation works on (document, pages, one page
// as state - 5).
//
// Ownership: lists returned as pointers are new and the caller's.
// Failure: 201 without a document; the first walker error is returned.
// Threads: main thread only.

#include "base/basetypes.h"
#include "sdk/uid.h"

class cdocobject;
class cdocument;
class ctextmodel;
class IStoryCallback;
class IDataLinkDataTagTextAttr;

namespace IDesignate {
enum State : int32 {
	kActiveLayerOnly = -2,
	kVisibleLayersOnly = -1,
	kUndef = 0,
	kCursor = 1,
	kSelected = 2,
	kDocument = 3,
	kAllPages = 4,
	kCurrentPage = 5,
	kThisDokument = 6,
	kInvalid = 2147483647
};
// st < 0: st - 5; 0, 1, 2: 0; 3: -1; else st - 5.
int32 to_pagenum(State st);
inline bool is_pagetype(State st) { return st > 3; }
// The state of page number n (1-based; negative: every page).
inline State to_state(int32 n) { return n < 0 ? kAllPages : static_cast<State>(n + 5); }
}  // namespace IDesignate

class DataLinkUtils {
public:
	// The document of a reference: its database's, else the front document.
	static cdocument* document_of(const UIDRef& ref);
	static ErrorCode IterateStories(IStoryCallback& cb, IDesignate::State designated, UIDList* pageItems, int32 pos,
		int32 len, const UIDRef& idocRef);
	static ErrorCode IterateStories(IStoryCallback& cb, bool doAll, int k, const UIDRef& docRef);
	// Walks one object: its story, the cells a range beyond the primary
	// thread reaches, or the children of a page item without text.
	static void query_hierarchy(IStoryCallback& cb, cdocobject* obj, int32& err, int32 start, int32 len,
		UIDList* doneList);
	// The stories of the document in UID order (pg >= 0: whose frame lies on
	// page pg); null when there are none.
	static UIDList* get_all_textmodels(const UIDRef& idocRef, int32 pg, int32 layerIndex, bool checkLayerLocked);
	// A new tag with a new tag id and table "murel", a copy of org through
	// its tagged-text form when given, else dated now. The caller owns it.
	static IDataLinkDataTagTextAttr* CreateDataTagCharacterAttribute(const int32& textIndex,
		IDataLinkDataTagTextAttr* org);
	static ErrorCode ApplyDataTagCharacterAttribute(ctextmodel* textModel, const int32& textIndex, uint32 length,
		IDataLinkDataTagTextAttr* iTag);
	static ErrorCode ClearCharacterAttribute(ctextmodel* textModel, const int32& textIndex, uint32 len,
		const int32& textAttrClassID);
	static bool16 GetTagDisplayed() { return false; }

private:
	// The master items of page pg (1-based; -1 all pages), overridden onto
	// their pages, each override walked; a load walker also gets the frame
	// placeholders of the overrides loaded.
	static ErrorCode iterate_masteritems(IStoryCallback& cb, cdocument* doc, int32 pg);
};
