#pragma once
// DataLinkStoreStoryCallback: the store walker. For every placeholder tag
// with a store action that the filters accept, it runs the store action on
// the tag's current text: an update statement whose text macros read the
// bound range, or a store script behind the text store prolog. The text is
// never changed. A failing statement writes the error block and the walk
// goes on; a failing script ends the walk (403).
//
// Ownership: the filters and the ignored tag are the caller's.
// Threads: main thread only.

#include "placeholders/storywalker.h"

class DataLinkStoreStoryCallback : public DataLinkStoryCallback {
public:
	DataLinkStoreStoryCallback(PlaceholderDefinitions_* placeHolders, idlist* recordIDs, int32 theClassID,
		IDataLinkDataTagTextAttr* ignoreTag);

	bool16 IsProcessableTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel) override;
	ErrorCode ProcessTag(ctextmodel* textModel) override;
	ErrorCode ProcessInline(const UIDRef& frame) override;

	PlaceholderDefinitions_* fPlaceHolders = nullptr;
	idlist* fRecordIDs = nullptr;
	int32 classID = 0;
	IDataLinkDataTagTextAttr* fIgnoreTag = nullptr;
};
