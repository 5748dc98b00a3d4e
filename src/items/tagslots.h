#pragma once
// The slot numbers of the placeholder tag: the generic way to read and change
// one attribute of a tag by number (DataLinkDataTagTextAttr::GetValue and
// ChangeValue, placeholdertag_slots.cpp). Frame functions, story callbacks,
// layout rules, product building and batch calls pass these numbers.
//
// Slots 58 to 60 and 128 have no name: 58 and 59 read the frame UID and the
// group id the tag's stored line carried when it was read (read only), 60 the
// old layer, and 128 sets the tag's state without stamping a modification
// date.

#include "base/cstring.h"

struct StdAttributesEnum {
	enum SlotIds : int {
		slotUndef = 0,
		slotPlaceholder = 1,
		slotID = 2,
		slotID2 = 3,
		slotID3 = 4,
		slotClass = 5,
		slotSelect = 6,
		slotSync = 7,
		slotUpdate = 8,
		slotLov = 9,
		slotRelatedTo = 10,
		slotColor = 11,
		slotSyncStateInvisible = 12,
		slotLoadConstraint = 13,
		slotFormat = 14,
		slotName = 15,
		slotTable = 16,
		slotCreated = 17,
		slotModified = 18,
		slotGrid = 19,
		slotGridElement = 20,
		slotPreRule = 21,
		slotPostRule = 22,
		slotPreRuleParams = 23,
		slotPostRuleParams = 24,
		slotGroup = 25,
		slotAdParams = 26,
		slotStringID = 27,
		slotInfos1 = 28,
		slotInfos2 = 29,
		slotPostScript = 30,
		slotSequenceNr = 31,
		slotShowSequenceNr = 32,
		slotTextflowType = 33,
		slotBuildUsage = 34,
		slotTextflowUsage = 35,
		slotAdaptSequ = 36,
		slotAdaptGroup = 37,
		slotGroupMember = 38,
		slotPageitemID = 39,
		slotImageInfos = 40,
		slotWatchGeomtry = 41,
		slotLayoutRules = 42,
		slotTempID = 43,
		slotOldFrame = 44,
		slotParentGroupID = 45,
		slotOldGroupID = 46,
		slotOldParentGroupID = 47,
		slotOldGroupUID = 48,
		slotSmartitemInfo = 49,
		slotObjectNameID = 50,
		slotBuildByID1 = 51,
		slotBuildByID2 = 52,
		slotBuildByID3 = 53,
		slotBuildByStringID = 54,
		slotChapter = 55,
		slotChapterRule = 56,
		slotContinue = 57,
		slotHeightFromTemplate = 61,
		slotOriginBBox = 62,
		slotPrefix = 63,
		slotPostfix = 64,
		slotPrefixIfEmpty = 65,
		slotPostfixIfEmpty = 66,
		slotRepetitionParent = 67,
		slotOriginalTemplate = 68,
		slotOrgTemplate = 69,
		slotMyID = 70,
		slotFuncVars = 71,
		slotHashValues = 72,
		slotStaticLink = 73
	};
	static constexpr int kNumberOfKnownSlotIds = 74;

	// The slot of an attribute name, compared without regard to case (no
	// trimming, no prefixes); slotUndef for every other name. Several slots
	// have further names (PLATZHALTER, COLLOR, COLOUR) or names of their own
	// (TEXTFLOWONLY 34, BUILTBYID 51, SMARTINFO 49, PAGEITEMDIRECTID 68,
	// ORGPAGEITEMID 69); slots 38, 40, 41, 43 to 48 and 70 to 73 have none.
	static int GetId(const cstring& theName);
};
