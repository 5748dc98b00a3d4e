#pragma once
// DataLinkLoadStoryCallback: the load walker. For every placeholder tag the
// walk meets and the filters accept, it runs the tag's load action (a
// statement of the data pool, or a script behind the text load prolog, or a
// given value instead), replaces the tag's text with the value (an empty
// value keeps one zero-width space), places the outside texts and sets the
// tag's state. A failing action writes the error block and the walk goes on
// with the next tag.
//
// Not built here: table placeholders (data-driven tables) load nothing
// beyond their text; frames in the text are left to the frame placeholder
// service.
//
// Ownership: the filters, brothers and serial data are the caller's.
// Threads: main thread only.

#include "base/cstring.h"
#include "placeholders/prologs.h"
#include "placeholders/storywalker.h"

class PlaceholderDefinitions_;
class XMLNode;
class datapool;
class idlist;
class statement1;

class DataLinkLoadStoryCallback : public DataLinkStoryCallback {
public:
	DataLinkLoadStoryCallback(PlaceholderDefinitions_* thePlaceHolders, idlist* recordIDs, int32 theClassID,
		IDataLinkDataTagTextAttr* doIgnoreTag, int32 theActionID, bool isACrossrefCall, UIDList* theBrothers,
		XMLNode* theSerialData, UIDList* skipLayoutRulesFrames);
	DataLinkLoadStoryCallback(PlaceholderDefinitions_* placeHolders, idlist* recordIDs, int32 theClassID,
		IDataLinkDataTagTextAttr* doIgnoreTag, const cstring& value, bool isCrossrefCall, UIDList* theBrothers,
		XMLNode* serialData, UIDList* skipLayoutRulesFrames);

	bool16 IsProcessableTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel) override;
	ErrorCode ProcessTag(ctextmodel* textModel) override;
	ErrorCode ProcessInline(const UIDRef& frame) override;

	virtual int32 GetNumTagsProcessed() { return fTagsProcessed; }
	// Places (or, deleteOnly, renews) the prefix and postfix texts of the
	// current tag.
	virtual ErrorCode ProcessOutsideText(ctextmodel* textModel, bool deleteOnly, bool deleteAll);
	// A serial placeholder (related-to kinds 10 to 12) takes its value from
	// the serial data: by a sync action (the individualization text action,
	// a script with the data node in gData) or, without one, the text of
	// the data node's child at the 1-based position of the load action id.
	// 0, or 403 for a failed script.
	virtual ErrorCode ProcessSerial(ctextmodel* textModel);

	PlaceholderDefinitions_* fPlaceHolders = nullptr;
	idlist* fRecordIDs = nullptr;
	int32 classID = 0;
	IDataLinkDataTagTextAttr* fIgnoreTag = nullptr;
	UIDList* fBrothers = nullptr;
	int32 fActionID = 0;
	bool fCrossRefCall = false;
	cstring fUseThisInsteadLoadStmt;
	bool fUseValue = false;
	int32 fTagsProcessed = 0;
	XMLNode* fXMLNode = nullptr;
	cstring fParaStyleBefore;
	cstring fParaStyle;

private:
	// Moves the walk bounds by the change of the thread span.
	void correct_bounds(int32 oldSpan, int32 newSpan, int32 delLen);
	// The length the tag's text may be replaced with (never the story's end).
	int32 replaced_length(ctextmodel* textModel) const;
	// Puts value into the tag's range and the outside texts around it. A
	// table placeholder (related to 8) with a table id above 0 gets instead
	// the text of that stored page item, its new tables set up and built
	// (not built when suppressBuild).
	void insert_value(ctextmodel* textModel, cstring value, int32 tableID = 0, bool suppressBuild = false);
	// A table placeholder's list of values: the value its list-of-values
	// action answers, else value unchanged.
	cstring list_value(ctextmodel* textModel, const cstring& value);
	// The stored page item tableID in place of the tag's delLen characters;
	// the tables it adds to the story get the tag's record, objectName, the
	// placeholder, the replaced text and the template id, and are built.
	void insert_table(ctextmodel* textModel, int32 delLen, int32 tableID, const cstring& objectName,
		bool suppressBuild);
	ErrorCode run_script(ctextmodel* textModel, statement1* stmt, int32 actionID, int32 position);
	ErrorCode run_statement(ctextmodel* textModel, statement1* stmt, int32 actionID, int32 position,
		const datapool& pool);
	// The prolog values of a script action of the current tag: its range's
	// function variables for the load action, their names and values as
	// lists of cells. loadStatement: the load action's statement as just
	// taken from the load cache, if so.
	placeholders::prolog_values text_values(placeholders::prolog_objects& cells, ctextmodel* textModel,
		int32 actionID, statement1* loadStatement = nullptr) const;
	// Records the loaded content of the current tag (update type record);
	// the error of the recording, logged.
	ErrorCode record_content(int32 actionID, const cstring& content, int32 position);
	// Puts the recorded content of the current tag into its range (update
	// type replay); an unreadable record leaves the text and reports 908.
	ErrorCode replay_content(ctextmodel* textModel, int32 position);
};

// Whether value's plain text (TaggedTextToPlainText(false)) is empty.
bool plain_text_empty(const cstring& value);
// The paragraph style name at pos; empty for none.
cstring get_parastyle(ctextmodel* textModel, int32 pos);
