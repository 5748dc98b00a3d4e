/*
 * Finds the slot number of an attribute name by raising the name to upper case and searching a
 * fixed table from the front.
 */
#include "items/tagslots.h"

#include <string_view>

namespace {

struct slot_name {
	const char* name;
	int slot;
};

// Names must stand here in upper case, or GetId cannot match them. The numbers are written out and
// not taken from SlotIds, so a changed slot needs changing in both places. Names may share a slot:
// "Color" and "colour" both give 11.
const slot_name kNames[] = {{"PLACEHOLDER", 1}, {"PLATZHALTER", 1}, {"ID", 2}, {"ID2", 3}, {"ID3", 4}, {"CLASS", 5},
	{"SELECT", 6}, {"SYNC", 7}, {"UPDATE", 8}, {"LOV", 9}, {"RELATEDTO", 10}, {"COLOR", 11}, {"COLLOR", 11},
	{"COLOUR", 11}, {"SYNCSTATEINVISIBLE", 12}, {"LOADCONSTRAINT", 13}, {"FORMAT", 14}, {"NAME", 15}, {"TABLE", 16},
	{"CREATED", 17}, {"MODIFIED", 18}, {"GRID", 19}, {"GRIDELEMENT", 20}, {"PRERULE", 21}, {"POSTRULE", 22},
	{"PRERULEPARAMS", 23}, {"POSTRULEPARAMS", 24}, {"GROUP", 25}, {"ADPARAMS", 26}, {"STRINGID", 27},
	{"INFOS1", 28}, {"INFOS2", 29}, {"POSTSCRIPT", 30}, {"SEQUENCENR", 31}, {"SHOWSEQUENCENR", 32},
	{"TEXTFLOWTYPE", 33}, {"TEXTFLOWONLY", 34}, {"TEXTFLOWUSAGE", 35}, {"ADAPTSEQU", 36}, {"ADAPTGROUP", 37},
	{"PAGEITEMID", 39}, {"LAYOUTRULES", 42}, {"SMARTINFO", 49}, {"OBJECTNAMEID", 50}, {"BUILTBYID", 51},
	{"BUILTBYID2", 52}, {"BUILTBYID3", 53}, {"BUILTBYSTRINGID", 54}, {"CHAPTER", 55}, {"CHAPTERRULE", 56},
	{"CONTINUE", 57}, {"HEIGHTFROMTEMPLATE", 61}, {"ORIGINBBOX", 62}, {"PREFIX", 63}, {"POSTFIX", 64},
	{"PREFIXIFEMPTY", 65}, {"POSTFIXIFEMPTY", 66}, {"REPETITIONPARENT", 67}, {"PAGEITEMDIRECTID", 68},
	{"ORGPAGEITEMID", 69}};

}  // namespace

int StdAttributesEnum::GetId(const cstring& theName)
{
	const cstring upper = theName.toupper();
	for (const slot_name& n : kNames)
		if (upper == n.name)
			return n.slot;
	// No table entry uses 0, so this result cannot be confused with a named slot.
	return slotUndef;
}
