#pragma once
// DataLinkTagUtils: the entry points that run a placeholder action over text.
// Each builds the matching story walker and lets it walk one text range, or
// the stories a designation chooses (DataLinkUtils::IterateStories). The
// operations of the layout program's interface that this headless system
// does not offer show that as an error alert and do nothing else.
//
// Ownership: walkers live for one call; the filters are the caller's.
// Failure: the walker's status or the first walker error; 514 when no
// command sequence can be opened.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "placeholders/datalinkutils.h"
#include "placeholders/tagrefs.h"
#include "sdk/uid.h"

class ctextmodel;
class IDataLinkDataTagTextAttr;
class PlaceholderDefinitions_;
class UnsyncedPlaceholders;
class XMLNode;
class idlist2;

class DataLinkTagUtils {
public:
	static bool16 fTagsReadable;
	static bool16 fTagsWriteable;
	static bool16 fTagsWriteableDates;
	static cstring fDataTag;
	static cstring fDataTag2;
	static cstring fDataTagXL;
	static cstring fDataTagInline;
	static cstring fTableTag;
	static cstring fCellTag;

	// Whether a story walk over [pos, pos + length) would be handed no tag but
	// one equal to tag, see no inline frame and no table, and write nothing
	// to the log: the last tag before the range's end equal to tag and
	// starting at or before pos, no inline run in the range, every table of
	// the story anchored outside the range, the main log off. A load that
	// leaves tag out does nothing there.
	static bool walk_meets_only(ctextmodel* textModel, int32 pos, int32 length, IDataLinkDataTagTextAttr* tag);
	// The record id walk over [pos, pos + length) of a story: directly where
	// set_story_recordID takes the story, else by the walker.
	static ErrorCode SetRecordID(ctextmodel* textModel, int32 classID, const idtype& id, int32 pos, int32 length,
		UIDList* reducedTables, bool16 canChangeStatics);
	// Gives the placeholders of a story the record id the walk of the record
	// id walker over [pos, pos + length) gives them, without a walker: for a
	// range from the story's start (or before) over all its text (a length
	// below 0: to the story's end), in a story without tables and inline
	// frames whose runs stand in position order and whose placeholder ranges
	// neither nest nor overlap nor reach behind the text nor are joined by
	// the walk (equal tags parted by line feeds only). A range of one
	// character that an outshining mark passes is passed as the walk passes
	// it. false, and nothing changed, for every other story or range.
	static bool set_story_recordID(ctextmodel* textModel, int32 classID, const idtype& id, int32 pos, int32 length,
		bool16 canChangeStatics);
	static void SetRecordID(const idtype& id, int32 classID, IDesignate::State designated, UIDList* pageItems,
		int32 pos, int32 len, UIDList* reducedTables, bool16 canChangeStatics);
	static ErrorCode ChangeTag(int32 classID, int slot, int32 value, const cstring& svalue,
		IDesignate::State designated, UIDList* pageItems, int32 pos, int32 len, bool makeCopy);
	static ErrorCode Collect(int32 classID, IDesignate::State designated, idlist* recordIDs, UIDList* pageItems);

	// The placeholders of the stories a designation chooses (collectplaceholders.cpp).
	// A walker status shows "Cannot execute command. Not enough memory or too many
	// command steps for the instruction." and is returned.
	static ErrorCode CollectPlaceholders(tagrefs* resultList, IDesignate::State designated,
		PlaceholderDefinitions_* plids, tagref::findType ftype, bool mustLinked, bool checkTextCoordinates);
	// The placeholders of frames, outer and inner resolved by the side of
	// pageRef; each story once. -1 for a null or empty list.
	static ErrorCode CollectPlaceholders(tagrefs* resultList, const UIDList& frames, const UIDRef& pageRef,
		PlaceholderDefinitions_* plids, tagref::findType itype, bool mustLinked, bool checkTextCoordinates);
	// One frame (a group: its members): its frame placeholder, then
	// (diveIntoText) the placeholders of its story. textModels: the stories
	// already seen. -1 for a null list or no page item, -108 without memory.
	static ErrorCode CollectPlaceholders(tagrefs* resultList, const UIDRef& frameRef, PlaceholderDefinitions_* plids,
		tagref::findType ftype, bool diveIntoText, bool mustLinked, bool checkTextCoordinates, ctextmodel* ownerTM,
		int32 ownerStart, int32 ownerEnd, UIDList* textModels);
	// A text range of a story; -1 for an empty story or one without frame.
	static ErrorCode CollectPlaceholders(tagrefs* resultList, ctextmodel* textModel, int32 pos, int32 len,
		PlaceholderDefinitions_* plids, bool mustLinked, bool checkTextCoordinates);
	// The frame's tag with a placeholder id of 1 or more, linked when
	// mustLinked, of one of plids' placeholders when plids is not empty; null.
	static IDataLinkDataTagTextAttr* GetFrameTag(const UIDRef& frameRef, PlaceholderDefinitions_* plids,
		bool mustLinked);
	// GetFrameRect of tagrefs.h; pageRect (when given) gets (0, 0, width,
	// height) of the frame's page, (0, 0, 0, 0) on no page.
	static PMRect_ GetFrameRect(const UIDRef& frameRef, PMRect_* pageRect);
	// The candidate box neu replaces the choice alt for ftype.
	static bool IsBetterFrame(const PMRect_& alt, const PMRect_& neu, tagref::findType ftype,
		const PMRect_& pageRect);

	// The operations of the layout program that this system does not offer
	// (datalinktagalerts.cpp): each shows its error alert and does nothing
	// else; the first four alert only at their first call, the ones with a
	// result return 0.
	static void Insert();
	static void Display();
	static void Hilite();
	static void FitFrame(const idtype& id, int32 classID, IDesignate::State designated, UIDList* pageItems);
	static ErrorCode Sync(int32 classID, IDesignate::State designated, PlaceholderDefinitions_* placeHolders,
		idlist* recordIDs, UIDList* pageItems, bool checkLocked);
	static ErrorCode SearchUnsync(UnsyncedPlaceholders* result, int32 classID, IDesignate::State designated,
		PlaceholderDefinitions_* placeHolders, idlist* recordIDs, UIDList* pageItems, bool checkForOverset,
		bool checkLocked);
	static ErrorCode SearchOverridden(UnsyncedPlaceholders* result, const int32& classID,
		const IDesignate::State& designated, PlaceholderDefinitions_* placeHolders, idlist* recordIDs,
		UIDList* pageItems, bool checkForOverset, bool checkLocked);
	static ErrorCode Find(int32 classID, IDesignate::State designated, idlist* recordIDs, UIDList* pageItems,
		idlist2* found, idlist2* unlinked, idlist2* failed, const UIDRef& docRef);
	static ErrorCode Select(int32 classID, const idtype& id, bool& found, UIDList* pageItems, int32 firstPage,
		bool forward, bool failedOnly, bool iselectGroup);
	static ErrorCode Sync_placeholder_definitions(int32 type, const UIDRef& docRef, UIDList* frames, int32 pos,
		int32 len);

	// Refreshes the tag's copies of its placeholder definition (class,
	// actions, colour, style, constraints, object name, prefixes) from the
	// current data pool, a database or an XML data folder. myResult 0 when
	// the tag was refreshed, else -1; the answer is -1 when a database query
	// ran without refreshing, else 0. A definition missing from an XML (or
	// other) pool is logged.
	static ErrorCode placeholder_definition(IDataLinkDataTagTextAttr* tag, ErrorCode& myResult);
	// Brings an older tag up to date by the steps 122, 123, 132, 133 and 134:
	// state names one step, -1 runs all, -2 those whose cut-off date lies
	// after the tag's creation. start, len and frameRef have no effect. -1
	// for no tag, else 0.
	static ErrorCode placeholder_update(IDataLinkDataTagTextAttr* tag, int32 state, int32 start, int32 len,
		const UIDRef& frameRef);

	static void set_tags_readable(bool16 state);
	static void set_tags_writeable(bool16 state);
	static bool16 set_tags_writeable_dates(bool16 state);
	// A tag written as text: "<name sel, store, lov, id, color, format, id2,
	// id3...>"; 0, 807 no tag text, 808 no "<", 809 no ">", 801 stop text
	// missing, 802 fewer than eight numbers.
	static ErrorCode ScanTagtext(IDataLinkDataTagTextAttr* iTag, const cstring& text, int32& p1, int32& p2, int32& p3);
};
