#pragma once
// Document missions: deferred jobs stored with a document (reorganizing its
// pages from a start page, loading the placeholders of a frame) with a rule
// for duplicates. This system keeps no missions: every operation reports
// failure (-1) without touching the document, and no missions element is
// ever made. getMissionCount still sets the count to 0, and
// getMissionsElement answers 0 and leaves the pointer as the caller set it.
//
// Threads: none of its own; no state.

#include "base/cstring.h"
#include "sdk/uid.h"

class XMLNode;

class MissionsHandler {
public:
	enum MissionType { kInvalidType = 0, kReorganize = 1, kLoadPlaceHolders = 2 };
	enum PlaceHolderSelectionType { kAllPlaceHolders = 0, kFramePlaceHolders = 1, kEyeBalledPlaceHolders = 2 };
	enum DuplicateBehavior { kSkip = 0, kMoveToBottom = 1, kCreateDuplicate = 2 };

	static long createMissionUI(const UIDRef& docRef, const DuplicateBehavior& duplicateBehavior,
		const UIDList* frames);
	static long executeMissions(const UIDRef& docRef, const bool& deleteAfterDone, const bool& alsoDeleteFailed);
	static long deleteMissions(const UIDRef& docRef);
	static long getMissionCount(const UIDRef& docRef, long& count);
	static long removeDuplicateMissions(const UIDRef& docRef);
	// The parameters "page <startPage>" for a start page above 0, else none.
	static long createReorganizeMission(const UIDRef& docRef, const DuplicateBehavior& duplicateBehavior,
		const long& startPage);
	static long createLoadPlaceHoldersMission(const UIDRef& docRef, const UIDRef& frameRef,
		const DuplicateBehavior& duplicateBehavior, const PlaceHolderSelectionType& selectionType);
	static long getMissionsElement(const UIDRef& docRef, XMLNode** missionsElement, const bool& createOnMissing);
	static long createMissionElement(const UIDRef& docRef, const DuplicateBehavior& duplicateBehavior,
		const MissionType& type, const cstring& missionParameters);
};
