/*
 * Answers mission requests without keeping any missions; createReorganizeMission alone runs
 * through other members, asking getMissionsElement first and then returning whatever
 * createMissionElement answers.
 */
#include "services/missions.h"

long MissionsHandler::createMissionUI(const UIDRef&, const DuplicateBehavior&, const UIDList*)
{
	return -1;
}

long MissionsHandler::executeMissions(const UIDRef&, const bool&, const bool&)
{
	return -1;
}

long MissionsHandler::deleteMissions(const UIDRef&)
{
	return -1;
}

long MissionsHandler::getMissionCount(const UIDRef&, long& count)
{
	count = 0;
	return -1;
}

long MissionsHandler::removeDuplicateMissions(const UIDRef&)
{
	return -1;
}

long MissionsHandler::createReorganizeMission(const UIDRef& docRef, const DuplicateBehavior& duplicateBehavior,
	const long& startPage)
{
	XMLNode* missions = nullptr;
	if (getMissionsElement(docRef, &missions, true) != 0)
		return -1;
	// Start page 5 gives "page 5"; 0 or a negative number gives the empty string.
	const cstring parameters = startPage > 0 ? cstring(nullptr, "page %ld", startPage) : cstring();
	return createMissionElement(docRef, duplicateBehavior, kReorganize, parameters);
}

long MissionsHandler::createLoadPlaceHoldersMission(const UIDRef&, const UIDRef&, const DuplicateBehavior&,
	const PlaceHolderSelectionType&)
{
	return -1;
}

// The 0 comes without a write through the pointer, so a caller sets it to null beforehand and
// tests it before use.
long MissionsHandler::getMissionsElement(const UIDRef&, XMLNode**, const bool&)
{
	return 0;
}

long MissionsHandler::createMissionElement(const UIDRef&, const DuplicateBehavior&, const MissionType&,
	const cstring&)
{
	return -1;
}
