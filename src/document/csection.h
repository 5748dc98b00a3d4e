#pragma once
// Numbering sections and page numbers: csection, the section list csections,
// the section-list interface object csectionlist, the page-list interface
// object cpagelist and the number formatters dec2arabic, dec2roman and
// dec2letter.
//
// A section is a registered document object (IID_ISECTION). A page that
// starts a section carries the section's position in the list
// (cpage::fSectionIndex); every other page belongs to the nearest section
// start before it. csectionlist owns its sections. csectionlist and cpagelist
// are built with the null reference and reach the document through fDocRef.
// Positions, numbers and section starts come from the document's page index
// (constant time a lookup); the numbering values are numbering_values, so
// numbers follow every change at once. Without an open document they give 0,
// UID 0, -1, null or an empty text.

#include <string>

#include "document/cdocview.h"
#include "base/clist.h"
#include "document/cdocobject.h"
#include "document/pagenumbering.h"
#include "sdk/pmstring.h"

class cpage;

class csection : public cdocobject {
public:
	enum NumberType : int32 {
		kArabicPageNumbering = 0,
		kSingleZeroPageNumbering = 1,
		kDoubleZeroPageNumbering = 2,
		kTripleZeroPageNumbering = 3,
		kLettersUpperPageNumbering = 4,
		kRomanUpperPageNumbering = 5,
		kLettersLowerPageNumbering = 6,
		kRomanLowerPageNumbering = 7
	};

	// The section name, shown in front of page numbers (the section prefix).
	cstring fName;
	// The section marker.
	cstring fPrefix;
	NumberType fType = kArabicPageNumbering;
	numbering_value<bool16> fContinueFromPrev = true;
	// Explicit first number; 0 or less: none.
	numbering_value<int32> fStartPageNum = 0;
	// Added to the previous page's number at the first page; 0 or less: none.
	numbering_value<int32> fOffsetFromPrev = 1;
	bool16 fIncludePrefix = false;

	explicit csection(const UIDRef& ref);

	void GetName(PMString* name) const;
	void SetName(const PMString& name) { fName = name; }
	void GetMarker(PMString* marker) const;
	void SetMarker(const PMString& marker) { fPrefix = marker; }
	void GetStyleInfo(ClassID* id) const;
	void SetStyleInfo(const ClassID& id) { fType = Class2NumberType(id); }
	void SetStyleInfo(const cstring& styleName) { fType = StyleName2NumberType(styleName); }
	int32 GetStartPageNumber() const { return fStartPageNum; }
	void SetStartPageNumber(int32 n) { fStartPageNum = n; }
	bool16 GetContinueFromPrevSection() const { return fContinueFromPrev; }
	void SetContinueFromPrevSection(bool16 b) { fContinueFromPrev = b; }
	int32 GetOffsetFromPrevSection() const { return fOffsetFromPrev; }
	void SetOffsetFromPrevSection(int32 n) { fOffsetFromPrev = n; }
	bool16 GetPageNumberIncludeSectionPrefix() const { return fIncludePrefix; }
	void SetPageNumberIncludeSectionPrefix(bool16 b) { fIncludePrefix = b; }

	// The numbering-style class ID of a style (37 for unknown values).
	static ClassID NumberType2Class(NumberType t);
	// The style of a class ID 38..44; arabic for any other.
	static NumberType Class2NumberType(ClassID id);
	// The style of an exactly equal style name ("arabic", "roman_upper", ...);
	// arabic for any other text.
	static NumberType StyleName2NumberType(const cstring& name);

	// The UID of the first page of the document whose section is this one;
	// UID 0 when there is none.
	virtual UID GetStartPageUID() const;
};

// Sections; clear(true) deletes them.
class csections : public typedlist<csection> {
};

class csectionlist : public cdocview {
public:
	csections fSections;

	explicit csectionlist(const UIDRef& docRef);
	// Deletes the sections.
	~csectionlist() override;

	virtual int32 GetSectionCount() const;
	// The section at n; null outside the list. Not owned by the caller.
	virtual csection* QueryNthSection(int32 n) const;
	// Takes ownership; -1 or a position at or past the count appends. Null is
	// ignored. Sections enter the list only here (page numbers are recounted).
	virtual void InsertSection(csection* section, int32 pos);
	// Position of the section; -1 for null or a section not in the list.
	virtual int32 GetSectionIndex(csection* section) const;
};

// The kind of number GetPageString asks for.
enum PageNumberType : int32 { kDefaultPageType = 0, kActualType = 1, kOrdinalType = 2 };

class cpagelist : public cdocview {
public:

	using cdocview::cdocview;

	virtual int32 GetPageCount() const;
	virtual UID GetNthPageUID(int32 n) const;
	// Index of the page with that UID in document order; -1.
	virtual int32 GetPageIndex(const UID& uid) const;
	// fSectionIndex of the page's section start; 0 without one.
	virtual int32 GetSectionIndex(const UID& uid) const;
	// Sets the page's section index and redistributes the pages when it
	// changed; -1 without document or page, else 0.
	virtual ErrorCode SetSectionIndex(const UID& uid, int32 index);
	// The page that starts the section of the page (the page itself, the
	// nearest page before it with a section index, else the document's second
	// page); null.
	virtual cpage* GetSectionStart(const UID& uid) const;
	// The page number through the sections; 0 for a page outside the
	// document.
	virtual int32 GetPageNum(const UID& uid) const;
	// The page-number text of the page (empty when its section cannot be
	// found); a null pPageString is ignored.
	virtual void GetPageString(UID pageUID, PMString* pPageString, bool16 bIncludeSectionName,
		bool16 bUseIntegerStyle, PageNumberType pageNumberType, bool16 bAbbreviate, bool16 useSectionShowPrefix) const;
};

// Decimal; zeros > 0 pads to at least zeros + 1 digits.
cstring dec2arabic(long intnum, long zeros);
// Roman numeral; empty for 0 or less; numbers above 1,000,000 are written in
// decimal.
cstring dec2roman(long intnum, bool lower);
// The Roman numeral of n by repeated subtraction, in upper case; empty for 0
// or less. Its length grows with n: the caller bounds n.
std::string roman_numeral(long n);
// Bijective base-26 letters: A..Z, AA..; empty for 0.
cstring dec2letter(long intnum, bool lower);
// number in the page numbering style of class style: 37 arabic, 38 to 40
// arabic with one to three zeros, 41 and 42 roman in upper and lower case,
// 43 and 44 letters in upper and lower case. False, out unchanged, for any
// other class.
bool format_page_number(ClassID style, long number, cstring& out);
