#pragma once
// Styles and style lists: cstyle (a named style of one of the six lists of a
// document: paragraph, character, object, table and cell styles and numbering
// lists), the pointer lists cstylesInternal and cstyles, and the loader of a
// style list from the document XML.
//
// A style is a registered document object whose interface ID names its kind
// (IID_IPARASTYLE .. IID_ICELLSTYLE, IID_INUMBERINGTABLE). It owns its
// property list fProperties; fDuplicatedProps holds properties it does not
// own. Links to other styles (based on, next, character style) are UIDs,
// resolved through the document's lists when used. The attributes of a
// style's "properties" element become properties through the vocabulary of
// styles/stylevocabulary.h (add_property).
//
// Based-on chains come from outside input and may loop: every walk along them
// (FindProperty, copying) ends when it comes back to a style it has met.
//
// Ownership: the document owns the styles of its lists (clear(true));
// destroying a list deletes nothing. Styles made by copying belong to the
// list they are appended to.
//
// Lookups by name and UID go through indexes of the list: code that changes
// the name or root flag of a style that sits in a list says so with
// cstyles::styles_renamed().
//
// Failure: nothing is reported; missing XML items take their defaults and
// lookups that find nothing give null.

#include "base/clist.h"
#include "base/listindex.h"
#include "styles/cproperty.h"

#include <string>

class attribute;
class cstyles;
class XMLNode;

class cstyle : public cdocobject {
public:
	enum StyleType { kCharacterStyle = 0, kParagraphStyle = 1, kTableStyle = 2, kCellStyle = 3, kUnkownStyle = 65535 };

	cproperties fProperties;
	cstring fName;
	bool16 fIsRoot = false;
	bool16 fIsDefault = false;
	UID fBasedOn;
	UID fNext;
	UID fCharstyle;
	bool16 fExporting = false;
	bool16 fAcrossStories = false;
	bool16 fAcrossDocuments = false;
	int32 fListNumber[10] = {};
	int32 fListNumberStart[10] = {};
	cstring fListNumberStyle[10];
	int32 fLastLevelSet = 0;
	UIDRef fLastStory;
	UIDRef fLastLayer;
	bool fChanged = true;
	cproperties fDuplicatedProps;

	// Registered under uidref with the kind interfaceID; counters reset.
	cstyle(const UIDRef& uidref, const cstring& name, PMIID interfaceID);
	// A copy of org registered under uidref (interface ID 0 without org),
	// appended to appendToThis when given. With org: its name (replacing
	// name), flags, properties (duplicated into uidref's document) and its
	// based-on, next and character-style links, which are mapped to the
	// styles of the same names in uidref's document; a linked style missing
	// there is copied the same way into that document's list of its kind. A
	// style that is its own next style gets no next link. A link whose style
	// the source document does not hold stays 0.
	cstyle(const UIDRef& uidref, cstyle* org, const cstring& name, cstyles* appendToThis);
	// Empties fDuplicatedProps without deleting, deletes fProperties.
	~cstyle() override;

	// The first own property of that interface ID; never the style itself.
	cdocobject* QueryInterface(PMIID id) override;
	// The property id along the based-on chain, looked up in the document's
	// list styleListID; stops at a root style, a missing link or a link
	// already visited (a cycle of based-on links ends the walk).
	virtual cproperty* FindProperty(PMIID id, PMIID styleListID);
	// The property (or two) that the "properties" attribute attr becomes,
	// replacing properties of the same interface ID; a name outside the
	// vocabulary adds nothing. Null is ignored.
	virtual void add_property(attribute* attr);
	// The style of the same name and kind in toDB's document: the existing
	// one unchanged, else a new copy added to that document's list of the
	// kind. Null without toDB, own database or either document.
	virtual cstyle* duplicate(IDataBase* toDB);
	// fName (the escaping for CSS class names belongs to the HTML export and
	// is not applied here).
	virtual cstring get_name(bool htmlEscape = false) const;
	// The current number of level 1..9; 1 outside.
	virtual int32 get_list_number(int32 level) const;
	virtual cstring get_list_number_style(int32 level) const;
	// Sets fExporting and resets the list counters.
	virtual void set_exporting(bool16 st);
	// The number to print for a list paragraph at level (0 outside 1..9).
	virtual int32 set_list_number(int32 level, int32 n, bool isStart, const cstring& numberStyle);
	virtual StyleType GetStyleType() const;

	static PMIID StyleType2ClassID(StyleType t);
	// Doubled backslashes become one, single backslashes are dropped.
	static void replace_id_escapes(cstring& name);
	// The style name (escapes undone) of kind interfaceID copied from fromDB's
	// document into toDB's (duplicate above); without such a style in the
	// source, the target's style of that name; null when neither has one or
	// for a null database or an empty name.
	static cstyle* duplicate(const cstring& name, const PMIID& interfaceID, IDataBase* fromDB, IDataBase* toDB);

	bool16 get_is_root() const { return fIsRoot; }
	bool16 get_is_default() const { return fIsDefault; }
	UID get_based_on() const { return fBasedOn; }
	UID get_next() const { return fNext; }
	UID get_charstyle() const { return fCharstyle; }
	UID GetBasedOn() const { return fBasedOn; }
	UID GetNextStyle() const { return fNext; }
	UID GetCharStyle() const { return fCharstyle; }
	cproperties* get_properties() { return &fProperties; }
	bool16 get_across_stories() const { return fAcrossStories; }
	bool16 get_across_documents() const { return fAcrossDocuments; }
	bool16 get_exporting() const { return fExporting; }
	void set_across_stories(bool16 b) { fAcrossStories = b; }
	void set_across_documents(bool16 b) { fAcrossDocuments = b; }
	cstring GetFullPath() const { return get_name(false); }
	// Also tells the indexes of the style lists (cstyles::styles_renamed).
	void set_is_root(bool16 b);
	void set_is_default(bool16 b) { fIsDefault = b; }
	void set_based_on(const UID& u) { fBasedOn = u; }
	void set_next(const UID& u) { fNext = u; }
	void set_charstyle(const UID& u) { fCharstyle = u; }
};

class cstylesInternal : public typedlist<cstyle> {
};

// One style list of a document.
class cstyles : public cstylesInternal {
public:
	virtual ~cstyles() {}
	using cstylesInternal::insert;
	// Appends (kNoPosition) or inserts at pos, as the typed list does.
	void insert(cstyle* style, SInt32 pos = kNoPosition);
	// Appends the styles of the list element node (one child element per
	// style, in document order) with the kind interfaceID, registered in db
	// under the UIDs of the file, with their flags, links, the properties of
	// their "properties" element (add_property) and, for object styles, the
	// corner settings. Links are not resolved. Nothing for a null node or one
	// without children.
	virtual void load(XMLNode* node, IDataBase* db, PMIID interfaceID);
	// Empties results and fills it with the UIDs of the list's styles.
	virtual void GetDescendents(UIDList* results, PMIID);
	// The first style of that name (compared as stored); for the empty name
	// the first root style, or in a list without one the first style with an
	// empty name; null.
	cstyle* find(const cstring& name);
	// The first style with that UID; null.
	cstyle* find(const UID& uid);
	// The first root style (get_is_root); null.
	cstyle* find_root();
	// Whether the style is in the list.
	bool contains(const cstyle* style);

	// Some listed style's name or root flag changed: the lists' indexes are
	// made again.
	static void styles_renamed() { ++sRenames; }

private:
	// The lookups above answer from indexes of the list (base/listindex.h):
	// by name (of the named styles), by UID, the first root (key 0) and
	// first unnamed style (key 1), and by the style itself (its key never
	// changes).
	static UInt32 sRenames;
	list_index<cstyle, std::string> fByName;
	list_index<cstyle, int32> fByUID;
	list_index<cstyle, int> fEmptyName;
	list_index<cstyle, const cstyle*> fByPointer;
};
