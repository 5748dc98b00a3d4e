#pragma once
// The kinds of objects built-ins register with a run. What freeing means
// for each kind is the deleter the registering code passes with it (the
// kinds kNoType, kAppleScript, kScrap, kRectListList and kAsset are never
// freed by a run); the numbers are the values scripts and logs see.

namespace script {

enum alloc_type : int {
	kNoType = 0,
	kItemlist = 1,
	kDatapool = 2,
	kLinklist = 3,
	kString = 4,
	kTable = 5,
	kFreeData = 6,
	kDeleteData = 7,
	kDeleteArrayData = 8,
	kDatabase = 9,
	kUIDRef = 10,
	kXMLTree = 11,
	kCLList = 12,
	kCLStringList = 13,
	kImage = 14,
	kProductList = 15,
	kProduct = 16,
	kListOfItemlists = 17,
	kIdType = 18,
	kIdTypeList = 19,
	kAppleScript = 20,
	kQuery = 21,
	kScrap = 22,
	kXMLReference = 23,
	kFloatList = 24,
	kRectList = 25,
	kRectListList = 26,
	kRect = 27,
	kAsset = 28,
	kPublicationList = 29,
	kPublication = 30,
	kWorkflowStatusList = 31,
	kWorkflowStatus = 32,
	kParameterList = 33,
	kParameter = 34,
	kPublicationTypeList = 35,
	kPublicationType = 36,
	kCL64List = 37,
	kElement = 38,
	kElementList = 39,
	kPlanning = 40,
	kPlanningList = 41,
	kKeyValues = 42,
	kTypedAlloc = 43,
};

// Kinds of object entries the interpreter keeps for itself, apart from the
// registered kinds above (String objects are registered as kString).
// kListText: a text an object owns (a list's string, an id's string id), handed to scripts as a view of
// its text (it lives inside the object's entry and ends with it, or when the list deletes the string).
// kLinkObject: a link of a link list, handed to scripts inside its list's entry.
enum objectkind : int { kFunctionObject = 1001, kStringObject = kString, kListText = 1003, kLinkObject = 1004 };

}  // namespace script
