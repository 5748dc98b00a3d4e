#pragma once
// Integer lists of scripts: LongintListCl (list::), a linked list of 64-bit
// values with the clist cursor, and LongintList64Cl (list64::), an array with
// a cursor position. Both carry the panel attributes classid, target and type
// (which id of a panel record the list holds); this program has no panels, so
// a list asked for a panel starts empty. Integer lists have an XML form (see
// valuexml.h: "integers"/"cscript-integers", or as booleans
// "booleans"/"cscript-booleans"). Lists are registered with the run as
// kCLList and kCL64List.

#include <vector>

#include "base/cstring.h"
#include "base/typedlists.h"
#include "script/interpreter/intrinsic.h"

class LongintListCl : public LongintList {
public:
	SInt64 classid;
	SInt64 target;  // 0 all entries of the panel (complete), 1 or 2 a selection
	SInt64 type;    // 2 the second id, 3 the third, else the first

	LongintListCl(SInt64 theClassid, SInt64 theTarget, SInt64 theType)
		: classid(theClassid), target(theTarget), type(theType)
	{
	}
	// Stable sort, ascending for direction 0, else descending; the cursor
	// stays on its cell.
	void sort(SInt32 direction);
	// Removes the first value equal to v; false when there is none.
	bool remove_first(SInt64 v);
	void remove_all(SInt64 v) { LongintList::remove(v); }
	// Position of the first value equal to v, or -1.
	SInt32 find(SInt64 v, bool setPos);
};

class LongintList64Cl {
public:
	SInt64 classid;
	SInt64 target;
	SInt64 type;
	std::vector<SInt64> fData;
	SInt32 fPos = 0;

	LongintList64Cl(SInt64 theClassid, SInt64 theTarget, SInt64 theType)
		: classid(theClassid), target(theTarget), type(theType)
	{
	}
	virtual ~LongintList64Cl() = default;

	// Below 0 or at or past the end: appended.
	virtual void insert(SInt64 val, SInt32 pos = -1);
	virtual void clear(bool = false);
	virtual SInt32 length() const { return static_cast<SInt32>(fData.size()); }
	// The value at the cursor; 0 when it is on none.
	virtual SInt64 current() const;
	virtual SInt64 first();
	virtual SInt64 last();
	virtual SInt64 next();
	virtual SInt64 prev();
	virtual SInt32 get_pos(SInt64 val, bool setPos);
	virtual SInt64 get_object(SInt32 pos, bool setPos);
	// 0 and nothing changed for a position outside the list.
	virtual SInt64 remove_pos(SInt32 pos);
	virtual void sort(SInt32 direction);

	bool remove_first(SInt64 v);
	void remove_all(SInt64 v);
	SInt32 find(SInt64 v, bool setPos) { return get_pos(v, setPos); }
};

namespace sclist {

// Class ids of lists: 0 (a plain list), 1 to 9 and 125 (panels).
bool valid_class(SInt64 classid);
// A new list; null for a class id other than 0, 1 to 9 and 125 (a panel
// list starts empty: there are no panels).
LongintListCl* new_(SInt64 classid, SInt64 target, SInt64 ix);
// The element text of a class-0 (or above 9) list: the value at index in
// decimal, empty outside the list; the empty text for an empty attribute and
// for the panel classes.
cstring gettext(LongintListCl* li, SInt64 index, const cstring& attribute);
cstring intlist_to_xml(LongintListCl* li, const cstring& rootElementName, const cstring& typeName, bool asBooleans);
// Never null; the caller owns the list.
LongintListCl* intlist_from_xml(const cstring& xml, bool asBooleans);

// The product service's auto-load and auto-mark flags (auto-load on at
// start, auto-mark off).
// provisional: the product service replaces this.
bool autofill();
bool change_autofill(bool state);
bool get_automark();

}  // namespace sclist

namespace script {
extern const rowtable kIntListRows;
// The panel reload behind list::reload, list64::reload and
// stringlist::reload (arguments classid and reloadAll): there are no panels
// to fill again, so it does nothing and answers 0.
int64_t SI_reload_panel(cinterpreter& ip, callargs& args);
}
