#pragma once
// Texts of scripts: string lists (StringListCl, stringlist::), a cursor list
// of owned strings, and key-value sets (KeyValues, keyvalues::), pairs of
// texts in insertion order (several pairs may share a key; lookups take the
// first). Both have an XML form (valuexml.h): "strings"/"cscript-strings"
// with "item" children, "keyvalues"/"cscript-keyvalues" with "keyvalue"
// children holding "key" and "value". Registered with the run as
// kCLStringList and kKeyValues.
//
// Ownership: a list owns its strings and a set its pairs; removing through
// these functions deletes, clear_all deletes all.

#include "base/cstring.h"
#include "base/typedlists.h"
#include "script/interpreter/intrinsic.h"

class StringListCl : public StringList {
public:
	SInt64 classid = 0;
	SInt64 target = 0;

	StringListCl(SInt64 theClassid, SInt64 theTarget) : classid(theClassid), target(theTarget) {}
	StringListCl(const StringListCl&) = delete;
	StringListCl& operator=(const StringListCl&) = delete;
	~StringListCl() { clear_strings(); }

	// Deletes the string at pos (a script's view of it ends first); false
	// for a position outside the list.
	bool erase(SInt32 pos);
	// Deletes every string (their views end first).
	void clear_strings();

	// Stable sort: direction 0 ascending, else descending; texts compared
	// as wide characters by the C library's collation (of locale when it
	// names one the library knows), case-insensitive ties decided by the
	// texts as they are. The cursor stays on its string.
	void sort(int direction, bool insensitive, const cstring& locale);
};

namespace scstringlist {

// A new list of class 0; null for any other class id.
StringListCl* new_(SInt64 classid, SInt64 target);
void delete_(StringListCl* li);
// The position of the first string equal to value (bytes, case included);
// -1 when absent. The cursor moves only to a found string, with setPos.
SInt32 get_pos(StringListCl* li, const cstring* value, bool setPos);
// The string at index of a class-0 (or above 9) list; empty outside the
// list, for other classes and for a null list.
cstring gettext(StringListCl* li, SInt64 index, const cstring& attribute);

cstring stringlist_to_xml(StringListCl* li, const cstring& rootElementName, const cstring& typeName);
StringListCl* stringlist_from_xml(const cstring& xml);

// The pairs of a "keyvalue" collection, in document order; never null, the
// caller owns the set and its pairs.
KeyValues* keyvalues_from_xml(const cstring& xml);
cstring keyvalues_to_xml(KeyValues* list, const cstring& rootElementName, const cstring& typeName);

// Deletes the pairs and the set; nothing for null.
void delete_keyvalues(KeyValues* set);

}  // namespace scstringlist

namespace script {
extern const rowtable kStringListRows;
}
