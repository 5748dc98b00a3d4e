/*
 * Numbers document pages through their sections and turns the numbers into text. GetPageString
 * finds the page that starts the section, takes the section at that page's fSectionIndex, gets the
 * number from the document's page index, and hands it with the style class to format_page_number,
 * which picks one of the dec2 functions. Pages refer to sections by list position, so the order of
 * the list matters as much as its content. A global stamp is raised when a section list gains a
 * section or dies.
 */
#include "document/csection.h"

#include <algorithm>
#include <cstdio>

#include "base/asciicase.h"
#include "base/textconv.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"

namespace {

constexpr long kRomanLimit = 1000000;

struct StyleRow {
	csection::NumberType type;
	const char* name;
	ClassID classID;
};

// Searched from either side, by type or by class ID. The IDs do not follow the enum order, so they
// cannot be computed as 37 plus the type: type 4 (upper-case letters) is 43, while type 5
// (upper-case roman) is 41.
const StyleRow stStyles[] = {
	{csection::kArabicPageNumbering, "arabic", 37},
	{csection::kSingleZeroPageNumbering, "single_zero", 38},
	{csection::kDoubleZeroPageNumbering, "double_zero", 39},
	{csection::kTripleZeroPageNumbering, "triple_zero", 40},
	{csection::kLettersUpperPageNumbering, "letters_upper", 43},
	{csection::kRomanUpperPageNumbering, "roman_upper", 41},
	{csection::kLettersLowerPageNumbering, "letters_lower", 44},
	{csection::kRomanLowerPageNumbering, "roman_lower", 42},
};

}  // namespace

csection::csection(const UIDRef& ref) : cdocobject(ref, IID_ISECTION, false) {}

void csection::GetName(PMString* name) const
{
	if (name)
		*name = PMString(fName);
}

void csection::GetMarker(PMString* marker) const
{
	if (marker)
		*marker = PMString(fPrefix);
}

void csection::GetStyleInfo(ClassID* id) const
{
	if (id)
		*id = NumberType2Class(fType);
}

ClassID csection::NumberType2Class(NumberType t)
{
	for (const StyleRow& r : stStyles) {
		if (r.type == t)
			return r.classID;
	}
	return 37;
}

csection::NumberType csection::Class2NumberType(ClassID id)
{
	for (const StyleRow& r : stStyles) {
		if (r.classID == id)
			return r.type;
	}
	return kArabicPageNumbering;
}

csection::NumberType csection::StyleName2NumberType(const cstring& name)
{
	for (const StyleRow& r : stStyles) {
		if (static_cast<const std::string&>(name) == r.name)
			return r.type;
	}
	return kArabicPageNumbering;
}

// A section does not store its own position. It goes through the root object of its database to
// the section list, asks for its index there, and then looks for the first page that carries this
// index. A missing link on the way ends in UID 0.
UID csection::GetStartPageUID() const
{
	IDataBase* db = fUIDRef.fDB;
	if (!db)
		return UID();
	const UIDRef docRef(db, db->GetRootUID());
	InterfacePtr<csectionlist> sections(docRef, IID_ISECTIONLIST);
	if (!sections)
		return UID();
	const int32 own = sections->GetSectionIndex(const_cast<csection*>(this));
	if (own < 0)
		return UID();
	InterfacePtr<cpagelist> pages(docRef, IID_IPAGELIST);
	cdocument* doc = pages ? pages->get_document() : nullptr;
	if (!doc)
		return UID();
	const int32 first = doc->get_first_page_of_section(own);
	return first >= 0 ? pages->GetNthPageUID(first) : UID();
}

namespace pagenumbering {

namespace {
// Starts at 1 and goes up with each change, so code that remembers an earlier stamp can tell by
// comparing that the numbering has changed since.
uint64_t stStamp = 1;
}  // namespace

uint64_t stamp() { return stStamp; }

void changed() { ++stStamp; }

}  // namespace pagenumbering

csectionlist::csectionlist(const UIDRef& docRef) : cdocview(docRef) {}

csectionlist::~csectionlist()
{
	fSections.clear(true);
	// Numbers derived from the deleted sections no longer hold, so the stamp moves here as well.
	pagenumbering::changed();
}

int32 csectionlist::GetSectionCount() const { return const_cast<csections&>(fSections).length(); }

csection* csectionlist::QueryNthSection(int32 n) const
{
	return clist_iterator<csection>(const_cast<csections*>(&fSections)).get_object(n);
}

void csectionlist::InsertSection(csection* section, int32 pos)
{
	if (!section)
		return;
	// With three sections, position 1 is kept, while -1 and 3 both become kNoPosition, which
	// appends. The indexes stored on pages are not adjusted here, so a caller that inserts in the
	// middle has to consider pages that refer to later positions.
	if (pos < 0 || pos >= GetSectionCount())
		pos = kNoPosition;
	fSections.insert(section, pos);
	pagenumbering::changed();
}

int32 csectionlist::GetSectionIndex(csection* section) const
{
	if (!section)
		return -1;
	const SInt32 pos = clist_iterator<csection>(const_cast<csections*>(&fSections)).get_pos(section);
	return pos == kNoPosition ? -1 : pos;
}

int32 cpagelist::GetPageCount() const
{
	cdocument* doc = get_document();
	return doc ? doc->count_pages() : 0;
}

UID cpagelist::GetNthPageUID(int32 n) const
{
	cdocument* doc = get_document();
	// The sign is tested before the cast because a negative n would turn into a huge unsigned
	// index.
	return uid_of(doc && n >= 0 ? doc->get_page(static_cast<uint32>(n)) : nullptr);
}

int32 cpagelist::GetPageIndex(const UID& uid) const
{
	cdocument* doc = get_document();
	return doc ? doc->get_page_index(uid) : -1;
}

cpage* cpagelist::GetSectionStart(const UID& uid) const
{
	cdocument* doc = get_document();
	if (!doc)
		return nullptr;
	IDataBase* db = doc->fUIDRef.fDB;
	InterfacePtr<cpage> page(UIDRef(db, uid), IID_IPAGE);
	if (!page)
		return nullptr;
	// A page with an index of its own starts a section and is its own answer; 0 is a valid index.
	if (page->fSectionIndex >= 0)
		return page;
	// The search begins one page earlier, as this page is already ruled out. With starts at
	// indexes 0 and 3, page index 5 asks from 4 and gets 3.
	const int32 start = doc->get_section_start_index(GetPageIndex(uid) - 1);
	if (start >= 0) {
		InterfacePtr<cpage> before(UIDRef(db, GetNthPageUID(start)), IID_IPAGE);
		if (before)
			return before;
	}
	// No page at or before this one starts a section: the second page of the
	// document stands in (documents of current versions always give the first
	// page a section index).
	const UID second = GetNthPageUID(1);
	// A document with a single page has no second page, which leaves no start at all.
	if (second.uid == 0)
		return nullptr;
	InterfacePtr<cpage> fallback(UIDRef(db, second), IID_IPAGE);
	return fallback.get();
}

int32 cpagelist::GetSectionIndex(const UID& uid) const
{
	cpage* start = GetSectionStart(uid);
	return start ? start->fSectionIndex.get() : 0;
}

ErrorCode cpagelist::SetSectionIndex(const UID& uid, int32 index)
{
	cdocument* doc = get_document();
	if (!doc)
		return -1;
	InterfacePtr<cpage> page(UIDRef(doc->fUIDRef.fDB, uid), IID_IPAGE);
	if (!page)
		return -1;
	// Setting the index a page already has skips the redistribution and still counts as success.
	if (page->fSectionIndex != index) {
		page->fSectionIndex = index;
		doc->reshuffle_pages(false);
	}
	return 0;
}

int32 cpagelist::GetPageNum(const UID& uid) const
{
	cdocument* doc = get_document();
	const int32 index = doc ? GetPageIndex(uid) : -1;
	if (index < 0)
		return 0;
	InterfacePtr<csectionlist> sections(doc->fUIDRef, IID_ISECTIONLIST);
	// The list is needed only as proof that sections exist; the number itself comes from the
	// document.
	if (!sections)
		return 0;
	return doc->get_section_page_number(index);
}

void cpagelist::GetPageString(UID pageUID, PMString* pPageString, bool16 bIncludeSectionName,
	bool16 bUseIntegerStyle, PageNumberType pageNumberType, bool16, bool16 useSectionShowPrefix) const
{
	if (!pPageString)
		return;
	*pPageString = PMString();
	// The ordinal kind is the zero-based position in the document; both other kinds count through
	// the sections.
	const int32 number = pageNumberType == kOrdinalType ? GetPageIndex(pageUID) : GetPageNum(pageUID);

	InterfacePtr<csectionlist> sections(fDocRef, IID_ISECTIONLIST);
	cpage* start = GetSectionStart(pageUID);
	csection* section = sections && start ? sections->QueryNthSection(start->fSectionIndex) : nullptr;
	if (!section)
		return;

	cstring text;
	// The name goes in front when the caller demands it, or when the caller leaves the choice to
	// the section and its flag is set. The text used is fName, not the marker in fPrefix.
	if (bIncludeSectionName || (useSectionShowPrefix && section->fIncludePrefix)) {
		PMString name;
		section->GetName(&name);
		text += s_TaggedText2UTF8StrNoConv(name.c_str());
	}
	// Integer style bypasses the section's style but keeps the name: with the name "A-" and
	// upper-case roman, page 4 gives "A-4" here and "A-IV" in the other branch.
	if (bUseIntegerStyle) {
		text += cstring(nullptr, "%ld", number);
	} else {
		ClassID id = 37;
		section->GetStyleInfo(&id);
		cstring formatted;
		if (!format_page_number(id, number, formatted))
			formatted = dec2arabic(number, 0);
		text += formatted;
	}
	*pPageString = PMString(text);
}

bool format_page_number(ClassID style, long number, cstring& out)
{
	switch (style) {
	case 37: out = dec2arabic(number, 0); return true;
	case 38: out = dec2arabic(number, 1); return true;
	// The zero count is the class ID minus 37, so class 39 writes 7 as "007".
	case 39: out = dec2arabic(number, 2); return true;
	case 40: out = dec2arabic(number, 3); return true;
	case 41: out = dec2roman(number, false); return true;
	case 42: out = dec2roman(number, true); return true;
	case 43: out = dec2letter(number, false); return true;
	case 44: out = dec2letter(number, true); return true;
	default: return false;
	}
}

cstring dec2arabic(long intnum, long zeros)
{
	// The width is a minimum and longer numbers are not cut: with zeros 2, 7 becomes "007" and
	// 1234 stays "1234".
	if (zeros > 0)
		return cstring(nullptr, "%0*ld", static_cast<int>(zeros + 1), intnum);
	return cstring(nullptr, "%ld", intnum);
}

std::string roman_numeral(long n)
{
	static const struct {
		// The values must run downwards with the subtractive pairs in between, because each is
		// used up before the next is tried. 1994 takes M, CM, XC and IV and gives "MCMXCIV".
		long value;
		const char* text;
	} stPairs[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"}, {40, "XL"},
		{10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
	std::string out;
	for (const auto& p : stPairs) {
		while (n >= p.value) {
			out += p.text;
			n -= p.value;
		}
	}
	return out;
}

cstring dec2roman(long intnum, bool lower)
{
	// Beyond a million the numeral would be thousands of "M"s (a number read
	// from a document could ask for billions): such numbers stay decimal.
	if (intnum > kRomanLimit)
		return dec2arabic(intnum, 0);
	std::string out = roman_numeral(intnum);
	if (lower)
		ascii_lower_in_place(out);
	return cstring(out);
}

// Letters have no zero digit, so k - 1 is taken modulo 26. For 28, r is 1 (B) and k becomes 1,
// then r is 0 (A); reversed, this reads "AB".
cstring dec2letter(long intnum, bool lower)
{
	std::string out;
	long k = intnum;
	while (k != 0) {
		// A remainder of 25 is Z, which uses up a full 26. Without the subtraction, 26 would leave
		// k at 1 and give "AZ" instead of "Z".
		const long r = (k - 1) % 26;
		if (r == 25)
			k -= 26;
		out += static_cast<char>((lower ? 97 : 65) + r);
		k /= 26;
	}
	// The loop yields the last letter first.
	std::reverse(out.begin(), out.end());
	return cstring(out);
}
