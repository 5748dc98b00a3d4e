#pragma once
// Story walkers: the objects the placeholder operations hand to the story
// iteration (datalinkutils.h). The iteration calls Callback once per story
// with a text range; the walk scans the range backwards from its end, hands
// every placeholder tag range the walker accepts (IsProcessableTag) to
// ProcessTag, and then visits the story's frame, its inline frames and the
// texts of its tables. A ProcessTag may replace the tag's text; the walk goes
// on before the tag's start.
//
// Between tags the walk jumps to the nearest earlier run that starts a tag;
// when no tag starts before the position the text walk ends at once. A
// range starting behind the primary thread (in the text index of the
// story's tables) is walked in the cell it starts in.
//
// Ownership: a walker lives on its caller's stack; the tag it processes is
// the story's (fIBeginTag, borrowed for one ProcessTag call).
// Failure: the first hook error ends Callback and is returned; 200 for an
// empty story, 13 for a story without table list.
// Threads: main thread only.

#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "sdk/uid.h"

class ctextmodel;
class IDataLinkDataTagTextAttr;
class PlaceholderDefinitions_;
class idlist;
class statement;

// The states the walkers give a placeholder tag they load or store.
namespace tagstate {
enum { kOverridden = -5, kLoadFailed = -4, kUndefState = -2, kChanged = -1, kDroped = 0, kOkay = 1, kNotUnique = 2 };
}

// A 64-bit count as the log's %ld takes it.
inline long log_long(int64_t v) { return static_cast<long>(v); }

class IStoryCallback {
public:
	enum callback_type {
		kUndefCallback = 0,
		kCollectCallback,
		kFindCallback,
		kFitFrameCallback,
		kToggleCallback,
		kToggleHiliteCallback,
		kChangeTagCallback,
		kTraceCallback,
		kLoadCallback,
		kMergeCallback,
		kSyncCallback,
		kStoreCallback,
		kSelectCallback,
		kSetRecordIDCallback,
		kSyncPHCallback,
		kHoverCallback,
		kFindHoveredCallback,
		kCollectHoveredCallback,
		kContraintCheckHoveredCallback,
		kContraintHoveredCallback,
		kSerchUnsyncedCallback,
		kSearchOverriddenCallBack
	};

	ErrorCode fError = 0;

	virtual ErrorCode Callback(ctextmodel* textModel, int32 pos, int32 len) = 0;
	virtual ErrorCode UsersErrorOpinion(ErrorCode err, ctextmodel* textModel, const cstring& last_command,
		int32 actionID, int32 occur) = 0;
	virtual void SelectFailedTag(ctextmodel* textModel) = 0;
	virtual void SetName(int32 classID, const idtype& id) = 0;
	virtual callback_type GetType() = 0;

protected:
	IStoryCallback() = default;
	~IStoryCallback() = default;
};

class DataLinkStoryCallback : public IStoryCallback {
public:
	// name: the walker's command key, a constant of static storage (it is
	// read when the name is first asked for).
	DataLinkStoryCallback(const cstring& name, callback_type type);
	virtual ~DataLinkStoryCallback() = default;
	DataLinkStoryCallback(const DataLinkStoryCallback&) = delete;
	DataLinkStoryCallback& operator=(const DataLinkStoryCallback&) = delete;

	ErrorCode Callback(ctextmodel* textModel, int32 pos, int32 len) override;
	// The error block in the log and as an error alert; 0.
	ErrorCode UsersErrorOpinion(ErrorCode err, ctextmodel* textModel, const cstring& last_command, int32 actionID,
		int32 occur) override;
	void SelectFailedTag(ctextmodel*) override {}
	// Appends the object type and the ids to the walker's name.
	void SetName(int32 classID, const idtype& id) override;
	// SetName(classID, idtype(-1, -1, -1, "")): the type alone.
	void SetName(int32 classID);
	// The walker's name in the log: its command, then what SetName and
	// append_name added. The name is only written when first asked for.
	const cstring& command_name();
	void append_name(const cstring& text);
	callback_type GetType() override { return fType; }

	virtual ErrorCode GetStatus() { return fStatus; }
	virtual bool16 IsProcessableTag(IDataLinkDataTagTextAttr*, ctextmodel*) { return false; }
	virtual bool16 IsConditionalText(ctextmodel*) { return false; }
	virtual ErrorCode ProcessTag(ctextmodel*) { return fIBeginTag ? 0 : -1; }
	virtual ErrorCode ProcessTableFrame(const UIDRef&) { return 0; }
	virtual ErrorCode ProcessInline(const UIDRef&) { return 0; }
	virtual ErrorCode ProcessGraphicCell(const UIDRef& ref) { return ProcessInline(ref); }
	virtual bool ProcessFrame() { return false; }
	virtual ErrorCode ProcessFrame(const UIDRef&) { return 0; }
	virtual ErrorCode ProcessTable(const UIDRef&, bool& reduced)
	{
		reduced = false;
		return 0;
	}
	virtual ErrorCode ProcessTableAfter(const UIDRef&) { return 0; }

	// -1 without a current tag; 0 without calling ProcessTag for an empty
	// range; else ProcessTag's result. Clears the current tag.
	ErrorCode ProcessCompleteTag(ctextmodel* textModel);

	ErrorCode fStatus = 0;
	ErrorCode fRunStatus = 0;
	bool16 fDisplayTags = false;
	int32 fStoryLength = 0;
	int32 fStoryMaxIndex = 0;
	int32 fRunPosition = 0;
	int32 fRunLength = 0;
	IDataLinkDataTagTextAttr* fIBeginTag = nullptr;
	int32 fBeginTagPos = 0;
	int32 fBeginTagLen = 0;
	bool16 fBeginTagIsReady = false;
	bool16 fOutshiningLeft = false;
	bool16 fOutshiningRight = false;
	cstring fName;
	callback_type fType;
	ctextmodel* fOwnerTextModel = nullptr;
	int32 fOwnerPos = -1;
	UIDRef fTableRef;
	bool fProcessInlineFirst = false;
	UIDList* fSkipLayoutRulesFrames = nullptr;  // not owned
	// Tags processed by the text walks of this walker.
	int32 fTagsSeen = 0;

private:
	// The name so far, and the type and ids of a SetName not written into
	// it yet.
	cstring fCommandName;
	// The command key, not read into fCommandName yet; null once it is.
	const cstring* fNameKey;
	bool fNamePending = false;
	// The pending name has no ids (as of ids -1, -1, -1).
	bool fNameWithoutIDs = false;
	int32 fNameClass = 0;
	idtype fNameID;

	// The walk of the cell in which a range starting behind the primary
	// thread lies; 0 for none.
	ErrorCode walk_cell_range(ctextmodel* textModel, int32 pos, int32 len);
	ErrorCode walk_inlines_and_tables(ctextmodel* textModel, int32 pos, int32 len, int32 oldLen,
		const std::vector<UID>& tables);
	void apply_layout_rules_after_load(ctextmodel* textModel);
};

// Whether the walk of a range leaves a table of the story out: its anchor
// lies outside [rangeStart, rangeStart + rangeLen].
bool walk_passes_table(const UIDRef& tableRef, int32 rangeStart, int32 rangeLen);
// The filters the load and store walkers share: a placeholder, the
// definitions' placeholders and variable values, a link, the record ids,
// the class (or one the XML entities map it to).
bool16 passes_filters(IDataLinkDataTagTextAttr* tag, PlaceholderDefinitions_* placeHolders, idlist* recordIDs,
	int32 classID);
// The record macros of an action statement for tag: ID2, ID3, &StringID,
// (withTokens: the three string-id parts) the publication tokens,
// placeholderID and the dates.
void add_record_trans(statement* stmt, IDataLinkDataTagTextAttr* tag, bool withTokens);

// Walks a frame (its story) or the members of a group with walker.
ErrorCode query_subframes(DataLinkStoryCallback* walker, const UIDRef& frameRef);
