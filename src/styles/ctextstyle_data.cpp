/*
 * Builds, copies, compares and unsets a flat record of text attributes. Parallel tables of
 * interface IDs and member pointers, one pair per value class, drive the bulk operations, while
 * the typed setters find a single field through a switch. A copy and a compare do not cover the
 * same ground: the copy leaves the inline frame and two colour flags alone, but the compare reads
 * them. The levels of local_style build on exactly that difference. A new attribute needs an entry
 * at the same index of both tables of its class, a constructor initialiser and a case in the
 * switch.
 */
#include "styles/ctextstyle_data.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>
#include <utility>

#include "settings/args.h"

namespace {

// set_string and set_color store this text in place of an empty one. A field can still hold an
// empty text when fValue is written directly, as local_style does for its default alignment, so
// empty and unset are two different states.
const char* const kUndef = "##undef##";

// The unset text as one string: the fields copy it instead of each making it
// from kUndef (a record is made for every text run state).
const cstring& undef_text()
{
	// Made at the first call, so a record built during the start-up of another source file already
	// finds it ready.
	static const cstring text(kUndef);
	return text;
}
// For a double, min() is the smallest positive normal number, not the most negative one. Zero and
// negative values therefore count as set, and code that unsets a real elsewhere has to write this
// exact value.
const double kUndefReal = std::numeric_limits<double>::min();
const int32 kUndefInt = std::numeric_limits<int32>::min();

// Whether the first and the last sizeof(W) bytes of x and y agree (they
// overlap when n is below twice that); n is at least sizeof(W).
template <class W>
bool same_ends(const char* x, const char* y, size_t n)
{
	// The words are loaded with memcpy because the texts have no guaranteed alignment. The two
	// loads cover every byte as long as n is at most twice sizeof(W): with 8-byte words and n = 11
	// they read bytes 0 to 7 and 3 to 10.
	W x0, y0, x1, y1;
	std::memcpy(&x0, x, sizeof(W));
	std::memcpy(&y0, y, sizeof(W));
	std::memcpy(&x1, x + n - sizeof(W), sizeof(W));
	std::memcpy(&y1, y + n - sizeof(W), sizeof(W));
	// Each XOR is zero only where its two words are equal, so one test of the combined bits
	// decides both ends.
	return ((x0 ^ y0) | (x1 ^ y1)) == 0;
}

// Whether the n bytes at x and y agree, for the sizes same_text does not
// compare itself.
bool same_bytes(const char* x, const char* y, size_t n)
{
	// Called from same_text, n is either below 8 or above 16 here.
	if (n > 16)
		return std::memcmp(x, y, n) == 0;
	// Two 4-byte loads cover 8 bytes at most. This holds because same_text keeps the sizes 8 to 16
	// for itself; a new caller passing 9 to 16 would leave the middle bytes uncompared.
	if (n >= 4)
		return same_ends<uint32_t>(x, y, n);
	// Left are 0 to 3 bytes; two empty texts skip the loop and are equal.
	for (size_t i = 0; i < n; ++i)
		if (x[i] != y[i])
			return false;
	return true;
}

// Whether two texts are equal. The record's texts are short (mostly the
// unset text): those of 8 to 16 bytes are compared with four word loads in
// place, without a call (nor one to this function: the record's compare
// makes some thirty of them).
[[gnu::always_inline]] inline bool same_text(const std::string& a, const std::string& b)
{
	const size_t n = a.size();
	if (n != b.size())
		return false;
	// One unsigned test for 8 <= n <= 16: n = 16 gives 8, n = 17 gives 9, and n = 5 wraps round to
	// a huge number, so both of the latter fail. The unset text has 9 characters and takes this
	// path, with loads at bytes 0 and 1.
	if (n - 8 <= 8)
		return same_ends<uint64_t>(a.data(), b.data(), n);
	return same_bytes(a.data(), b.data(), n);
}

// The group is spread over three field tables (one integer, three reals, one colour), so each of
// those walks in unset_values has to ask this for itself.
constexpr bool is_underline_group(PMIID id)
{
	return id == IID_IUNDERLINE || id == IID_IUNDERLINE_OFFSET || id == IID_IUNDERLINE_WEIGHT ||
		id == IID_IUNDERLINE_COLOR || id == IID_IUNDERLINE_TINT;
}

// Sets the field when it is of the value class V: 0, else -1.
template <class V, class A>
int32 set_field(cproperty* field, const A& val, const UIDRef& parent = UIDRef::gNull, int32 pos = -1)
{
	// A dynamic_cast of null gives null, so an ID the record does not hold and a field of another
	// class both end in -1. For example, set_int with IID_IFONTSIZE finds a crealval and changes
	// nothing.
	auto* p = dynamic_cast<V*>(field);
	if (!p)
		return -1;
	p->set_value(val, parent, pos);
	return 0;
}


}  // namespace

// Entry i here and entry i of kStringFields must name the same attribute, and the same holds for
// the other three pairs of tables. The inline frame belongs to none of them, so the methods that
// deal with it name it explicitly.
constexpr PMIID ctextstyle_data::kStringIDs[] = {IID_IFONTNAME, IID_IFONTFACE, IID_IALIGNMENT, IID_ILANGUAGE,
	IID_IHYPHENMETHOD, IID_IPOSITION, IID_ITABS, IID_ILIST_TYPE, IID_ILIST_BULLET_CHAR, IID_ILIST_BULLET_FONT,
	IID_ILIST_BULLET_STYLE, IID_ILIST_BULLET_TEXT_AFTER, IID_ILIST_BULLET_CHARSTYLE, IID_ILIST_BULLET_ALIGN,
	IID_ILIST_NUMBER_STYLE, IID_ILIST_NUMBER_NUMBER, IID_ILIST_NUMBER_CHARSTYLE, IID_ILIST_STYLE,
	IID_ILIST_NUMBER_ALIGN};
// IID_ILAST_SPACEAFTER is not among the attributes local_style takes from a style; reset() fills
// that field from fSpaceAfter.
constexpr PMIID ctextstyle_data::kRealIDs[] = {IID_IFONTSIZE, IID_IFONTTINT, IID_ILEADING, IID_IWORDSPACE_MIN,
	IID_IWORDSPACE_MAX, IID_IBASELINESHIFT, IID_IUNDERLINE_OFFSET, IID_IUNDERLINE_WEIGHT, IID_IUNDERLINE_TINT,
	IID_ISTRIKETHRU_OFFSET, IID_ISTRIKETHRU_WEIGHT, IID_ISTRIKETHRU_TINT, IID_ITRACKKERN, IID_IPAIRKERN,
	IID_IINDENTLEFT, IID_IINDENTRIGHT, IID_IINDENTFIRST, IID_ISPACEBEFORE, IID_ILAST_SPACEAFTER, IID_ISPACEAFTER,
	IID_IGLYPHSCALE_X, IID_IGLYPHSCALE_Y};
constexpr PMIID ctextstyle_data::kIntIDs[] = {IID_IUNDERLINE, IID_ISTRIKETHRU, IID_IABOVELINE_MARK, IID_IBELOWLINE_MARK,
	IID_ILIST_START_AT, IID_ILIST_NUMBERING_RESTART, IID_ILIST_LEVEL, IID_ILIST_NUMBERING_CONTINUE,
	IID_IOVERPRINT_TEXT, IID_IABOVELINE_OVERPRINT, IID_IABOVELINE_GAPOVERPRINT, IID_IBELOWLINE_OVERPRINT,
	IID_IBELOWLINE_GAPOVERPRINT};
constexpr PMIID ctextstyle_data::kColorIDs[] = {IID_IFONTCOLOR, IID_IUNDERLINE_COLOR, IID_ISTRIKETHRU_COLOR};
// The header declares the tables without a bound, so other source files cannot take their size and
// need these counts.
const int32 ctextstyle_data::kStringCount = sizeof(kStringIDs) / sizeof(kStringIDs[0]);
const int32 ctextstyle_data::kRealCount = sizeof(kRealIDs) / sizeof(kRealIDs[0]);
const int32 ctextstyle_data::kIntCount = sizeof(kIntIDs) / sizeof(kIntIDs[0]);
const int32 ctextstyle_data::kColorCount = sizeof(kColorIDs) / sizeof(kColorIDs[0]);
// The member pointers are constants, which lets each_field and all_fields resolve a field at
// compile time.
constexpr ctextstyle_data::string_field ctextstyle_data::kStringFields[] = {&ctextstyle_data::fFontname, &ctextstyle_data::fFontface,
	&ctextstyle_data::fAlignment, &ctextstyle_data::fLanguage, &ctextstyle_data::fHyphenMethod,
	&ctextstyle_data::fPosition, &ctextstyle_data::fTabs, &ctextstyle_data::fBnListType,
	&ctextstyle_data::fBnBulletCharacter, &ctextstyle_data::fBulFont, &ctextstyle_data::fBulTypeFace,
	&ctextstyle_data::fBulTextAfter, &ctextstyle_data::fBulCharStyle, &ctextstyle_data::fBulAlignment,
	&ctextstyle_data::fBnNumberingStyle, &ctextstyle_data::fNumNumber, &ctextstyle_data::fNumCharStyle,
	&ctextstyle_data::fNumListName, &ctextstyle_data::fNumAlignment};
constexpr ctextstyle_data::real_field ctextstyle_data::kRealFields[] = {&ctextstyle_data::fFontsize, &ctextstyle_data::fFonttint,
	&ctextstyle_data::fLeading, &ctextstyle_data::fWordspaceMin, &ctextstyle_data::fWordspaceMax,
	&ctextstyle_data::fBaselineShift, &ctextstyle_data::fUnderlineOffset, &ctextstyle_data::fUnderlineWeight,
	&ctextstyle_data::fUnderlineTint, &ctextstyle_data::fStrikeThruOffset, &ctextstyle_data::fStrikeThruWeight,
	&ctextstyle_data::fStrikeThruTint, &ctextstyle_data::fTrackKern, &ctextstyle_data::fPairKern,
	&ctextstyle_data::fLeftIndent, &ctextstyle_data::fRightIndent, &ctextstyle_data::fFirstLineIndent,
	&ctextstyle_data::fSpaceBefore, &ctextstyle_data::fLastSpaceAfter, &ctextstyle_data::fSpaceAfter,
	&ctextstyle_data::fHorizScaling, &ctextstyle_data::fVerticalScaling};
// fNumCFPrevious is paired with IID_ILIST_NUMBERING_RESTART and fNumShouldRestart with
// IID_ILIST_NUMBERING_CONTINUE. The constructor, get_property and the tag table of local_style use
// the same pairing, so a change in one place has to be made in all of them.
constexpr ctextstyle_data::int_field ctextstyle_data::kIntFields[] = {&ctextstyle_data::fUnderline, &ctextstyle_data::fStrikeThru,
	&ctextstyle_data::fLineAbove, &ctextstyle_data::fLineBelow, &ctextstyle_data::fBnNumberStartAt,
	&ctextstyle_data::fNumCFPrevious, &ctextstyle_data::fNumListLevel, &ctextstyle_data::fNumShouldRestart,
	&ctextstyle_data::fOverprint, &ctextstyle_data::fAboveLineOverprint, &ctextstyle_data::fAboveLineGapOverprint,
	&ctextstyle_data::fBelowLineOverprint, &ctextstyle_data::fBelowLineGapOverprint};
constexpr ctextstyle_data::color_field ctextstyle_data::kColorFields[] = {
	&ctextstyle_data::fFontcolor, &ctextstyle_data::fUnderlineColor, &ctextstyle_data::fStrikeThruColor};
// This compares lengths alone. Two swapped entries still compile, and would then make
// real_field_of and get_property answer different fields for one ID.
static_assert(std::size(ctextstyle_data::kStringFields) == std::size(ctextstyle_data::kStringIDs) &&
	std::size(ctextstyle_data::kRealFields) == std::size(ctextstyle_data::kRealIDs) &&
	std::size(ctextstyle_data::kIntFields) == std::size(ctextstyle_data::kIntIDs) &&
	std::size(ctextstyle_data::kColorFields) == std::size(ctextstyle_data::kColorIDs));

namespace {

// Calls fn with the index of each field of a field table as a constant
// (std::integral_constant), so that each call reaches its field directly
// rather than through the table.
template <const auto& kFields, class Fn>
void each_field(Fn&& fn)
{
	// The comma fold expands to one call per index, made from left to right and so in table order.
	[&]<size_t... I>(std::index_sequence<I...>) {
		(fn(std::integral_constant<size_t, I>()), ...);
	}(std::make_index_sequence<std::size(kFields)>());
}

// Whether fn holds for the index of every field of a field table, asked in
// table order up to the first that does not.
template <const auto& kFields, class Fn>
bool all_fields(Fn&& fn)
{
	return [&]<size_t... I>(std::index_sequence<I...>) {
		// The fold over && stops at the first false, so later fields are not read once a
		// difference is found.
		return (fn(std::integral_constant<size_t, I>()) && ...);
	}(std::make_index_sequence<std::size(kFields)>());
}

}  // namespace

// The unset text is fetched once for all fields.
ctextstyle_data::ctextstyle_data() : ctextstyle_data(undef_text()) {}

// The ID given to a member must be the one its table entry and get_property use. Members are
// initialised in the order the header declares them, whatever the order of this list. fInlineframe
// is not in the list: it is default-constructed and gets its unset value in the body.
ctextstyle_data::ctextstyle_data(const cstring& undef)
	: fFontname(undef, IID_IFONTNAME),
	  fFontface(undef, IID_IFONTFACE),
	  fFontsize(kUndefReal, IID_IFONTSIZE),
	  fFontcolor(undef, cstring(), 0, 0, 0, 0, IID_IFONTCOLOR),
	  fFonttint(kUndefReal, IID_IFONTTINT),
	  fLeading(kUndefReal, IID_ILEADING),
	  fAlignment(undef, IID_IALIGNMENT),
	  fLanguage(undef, IID_ILANGUAGE),
	  fHyphenMethod(undef, IID_IHYPHENMETHOD),
	  fWordspaceMin(kUndefReal, IID_IWORDSPACE_MIN),
	  fWordspaceMax(kUndefReal, IID_IWORDSPACE_MAX),
	  fPosition(undef, IID_IPOSITION),
	  fBaselineShift(kUndefReal, IID_IBASELINESHIFT),
	  fUnderline(kUndefInt, IID_IUNDERLINE),
	  fUnderlineOffset(kUndefReal, IID_IUNDERLINE_OFFSET),
	  fUnderlineWeight(kUndefReal, IID_IUNDERLINE_WEIGHT),
	  fUnderlineColor(undef, cstring(), 0, 0, 0, 0, IID_IUNDERLINE_COLOR),
	  fUnderlineTint(kUndefReal, IID_IUNDERLINE_TINT),
	  fStrikeThru(kUndefInt, IID_ISTRIKETHRU),
	  fStrikeThruOffset(kUndefReal, IID_ISTRIKETHRU_OFFSET),
	  fStrikeThruWeight(kUndefReal, IID_ISTRIKETHRU_WEIGHT),
	  fStrikeThruColor(undef, cstring(), 0, 0, 0, 0, IID_ISTRIKETHRU_COLOR),
	  fStrikeThruTint(kUndefReal, IID_ISTRIKETHRU_TINT),
	  fTabs(undef, IID_ITABS),
	  fTrackKern(kUndefReal, IID_ITRACKKERN),
	  fPairKern(kUndefReal, IID_IPAIRKERN),
	  fLeftIndent(kUndefReal, IID_IINDENTLEFT),
	  fRightIndent(kUndefReal, IID_IINDENTRIGHT),
	  fFirstLineIndent(kUndefReal, IID_IINDENTFIRST),
	  fSpaceBefore(kUndefReal, IID_ISPACEBEFORE),
	  fLastSpaceAfter(kUndefReal, IID_ILAST_SPACEAFTER),
	  fSpaceAfter(kUndefReal, IID_ISPACEAFTER),
	  fLineAbove(kUndefInt, IID_IABOVELINE_MARK),
	  fLineBelow(kUndefInt, IID_IBELOWLINE_MARK),
	  fHorizScaling(kUndefReal, IID_IGLYPHSCALE_X),
	  fVerticalScaling(kUndefReal, IID_IGLYPHSCALE_Y),
	  fBnListType(undef, IID_ILIST_TYPE),
	  fBnBulletCharacter(undef, IID_ILIST_BULLET_CHAR),
	  fBulFont(undef, IID_ILIST_BULLET_FONT),
	  fBulTypeFace(undef, IID_ILIST_BULLET_STYLE),
	  fBulTextAfter(undef, IID_ILIST_BULLET_TEXT_AFTER),
	  fBulCharStyle(undef, IID_ILIST_BULLET_CHARSTYLE),
	  fBulAlignment(undef, IID_ILIST_BULLET_ALIGN),
	  fBnNumberingStyle(undef, IID_ILIST_NUMBER_STYLE),
	  fNumNumber(undef, IID_ILIST_NUMBER_NUMBER),
	  fBnNumberStartAt(kUndefInt, IID_ILIST_START_AT),
	  fNumCharStyle(undef, IID_ILIST_NUMBER_CHARSTYLE),
	  fNumCFPrevious(kUndefInt, IID_ILIST_NUMBERING_RESTART),
	  fNumListName(undef, IID_ILIST_STYLE),
	  fNumListLevel(kUndefInt, IID_ILIST_LEVEL),
	  fNumShouldRestart(kUndefInt, IID_ILIST_NUMBERING_CONTINUE),
	  fNumAlignment(undef, IID_ILIST_NUMBER_ALIGN),
	  fOverprint(kUndefInt, IID_IOVERPRINT_TEXT),
	  fAboveLineOverprint(kUndefInt, IID_IABOVELINE_OVERPRINT),
	  fAboveLineGapOverprint(kUndefInt, IID_IABOVELINE_GAPOVERPRINT),
	  fBelowLineOverprint(kUndefInt, IID_IBELOWLINE_OVERPRINT),
	  fBelowLineGapOverprint(kUndefInt, IID_IBELOWLINE_GAPOVERPRINT)
{
	// The texts, reals and integers start unset above (a record is made for
	// every story and table cell exported, so they are not set twice); the
	// colours are unset as reset() does it.
	fInlineframe.mytag.value = kUndef;
	for (color_field f : kColorFields)
		(this->*f).set_value(undef, UIDRef::gNull, -1);
}

namespace {

// The index of an ID in an ID table; -1 for an ID it does not hold. The
// attributes' IDs lie close behind the first property ID: a table by that
// distance holds the index of each one.
class id_index {
public:
	// Keeps a pointer to the table rather than a copy, so the table must outlive the index; the
	// static ID tables do. An index has to fit an int8_t, which limits a table to 128 entries.
	template <size_t N>
	explicit id_index(const PMIID (&ids)[N]) : fIDs(ids), fCount(N)
	{
		// Distances that no ID of the table fills keep -1, which of() returns as not found.
		fIndex.fill(-1);
		for (size_t i = 0; i < N; ++i) {
			const PMIID d = ids[i] - IID_IPROPERTY;
			// An ID outside the span gets no entry here and is left to the search in of().
			if (d >= 0 && d < kSpan)
				fIndex[static_cast<size_t>(d)] = static_cast<int8_t>(i);
		}
	}

	int32 of(PMIID interfaceID) const
	{
		const PMIID d = interfaceID - IID_IPROPERTY;
		// Within the span the entry is final, even when it is -1: the constructor entered each ID
		// of the table that lies there, so a search could find nothing more.
		if (d >= 0 && d < kSpan)
			return fIndex[static_cast<size_t>(d)];
		// Reached for IDs outside the span alone, whether or not the table holds them.
		for (size_t i = 0; i < fCount; ++i)
			if (fIDs[i] == interfaceID)
				return static_cast<int32>(i);
		return -1;
	}

private:
	static constexpr PMIID kSpan = 256;
	const PMIID* fIDs;
	size_t fCount;
	std::array<int8_t, kSpan> fIndex;
};

}  // namespace

ctextstyle_data::real_field ctextstyle_data::real_field_of(PMIID interfaceID)
{
	// Built once at the first call, also when several threads arrive together, and only read
	// afterwards.
	static const id_index kIndex(kRealIDs);
	const int32 i = kIndex.of(interfaceID);
	// IID_ILEADING, for example, is entry 2 of kRealIDs and gives &fLeading. The ID of a text
	// field is not in this table, so it gives -1 and then null.
	return i < 0 ? nullptr : kRealFields[i];
}

ctextstyle_data::string_field ctextstyle_data::string_field_of(PMIID interfaceID)
{
	static const id_index kIndex(kStringIDs);
	const int32 i = kIndex.of(interfaceID);
	return i < 0 ? nullptr : kStringFields[i];
}

// Values are written straight into the fields without set_value, so the interface IDs of this
// record's own fields stay. The inline frame and the flags swatchIsVisible and isUIColor are not
// carried over; local_style compares those separately in same_uncopied before it lets two levels
// share a mark.
ctextstyle_data& ctextstyle_data::operator=(const ctextstyle_data& org)
{
	if (this == &org)
		return *this;
	// Most texts are equal already (a state copied from the same fresh one
	// each time): those are left as they are.
	each_field<kStringFields>([&](auto i) {
		// The index arrives as a std::integral_constant, whose value is part of its type; that is
		// why it can be used in a constant expression although i is a parameter.
		constexpr string_field f = kStringFields[i];
		if (!same_text((this->*f).fValue, (org.*f).fValue))
			(this->*f).fValue = (org.*f).fValue;
	});
	// Reals are assigned without a test, so unset values carry over like set ones.
	each_field<kRealFields>([&](auto i) {
		constexpr real_field f = kRealFields[i];
		(this->*f).fValue = (org.*f).fValue;
	});
	each_field<kIntFields>([&](auto i) {
		constexpr int_field f = kIntFields[i];
		(this->*f).fValue = (org.*f).fValue;
	});
	// The colours are free properties without a swatch reference of their
	// own, so they are copied by value (name, space, components, swatch).
	each_field<kColorFields>([&](auto i) {
		constexpr color_field f = kColorFields[i];
		ccolor& to = this->*f;
		const ccolor& from = org.*f;
		to.fSwatchUID = from.fSwatchUID;
		if (!same_text(to.fName, from.fName))
			to.fName = from.fName;
		to.copy_values(from);
		to.mytint = from.mytint;
	});
	return *this;
}

// Numbers are compared first, then texts, colours and the inline frame, so that most of the string
// work is skipped when a number differs.
bool ctextstyle_data::same_values(const ctextstyle_data& other) const
{
	const bool same = all_fields<kRealFields>([&](auto i) {
		constexpr real_field f = kRealFields[i];
		// A compare by value, not by bits: 0.0 equals -0.0, and a NaN makes a record differ even
		// from itself. local_style::same_for_write relies on this when it takes equal levels to be
		// free of NaN.
		return (this->*f).fValue == (other.*f).fValue;
	}) && all_fields<kIntFields>([&](auto i) {
		constexpr int_field f = kIntFields[i];
		return (this->*f).fValue == (other.*f).fValue;
	}) && all_fields<kStringFields>([&](auto i) {
		constexpr string_field f = kStringFields[i];
		return same_text((this->*f).fValue, (other.*f).fValue);
	});
	if (!same)
		return false;
	const bool sameColors = all_fields<kColorFields>([&](auto i) {
		constexpr color_field f = kColorFields[i];
		const ccolor& a = this->*f;
		const ccolor& b = other.*f;
		// The last two flags are not copied by operator=, so two records can still differ here
		// right after one was assigned to the other.
		return a.fSwatchUID == b.fSwatchUID && same_text(a.fName, b.fName) && same_text(a.colspace, b.colspace) &&
			a.isProcess == b.isProcess && a.c1 == b.c1 && a.c2 == b.c2 && a.c3 == b.c3 && a.c4 == b.c4 &&
			a.mytint == b.mytint && a.swatchIsVisible == b.swatchIsVisible && a.isUIColor == b.isUIColor;
	});
	// The inline frame is not copied either, and can likewise keep a fresh copy from being equal
	// to its source.
	return sameColors && same_text(fInlineframe.mytag.value, other.fInlineframe.mytag.value) &&
		fInlineframe.get_frame() == other.fInlineframe.get_frame();
}

// Inlined into both callers (a paragraph run resets three records).
template <bool kKeepLastSpaceAfter>
[[gnu::always_inline]] inline void ctextstyle_data::unset_values(bool keepUnderline)
{
	// Texts mostly unset already stay as they are.
	const std::string& undef = undef_text();
	each_field<kStringFields>([&](auto i) {
		std::string& text = (this->*kStringFields[i]).fValue;
		// The unset text is written only where the field holds something else, which spares a
		// string assignment for the many fields that are unset already.
		if (!same_text(text, undef))
			text = undef;
	});
	each_field<kRealFields>([&](auto i) {
		constexpr PMIID id = kRealIDs[i];
		// With both exceptions in force, 18 of the 22 reals are unset: fLastSpaceAfter and the
		// underline offset, weight and tint keep their values.
		if (!(kKeepLastSpaceAfter && id == IID_ILAST_SPACEAFTER) && !(keepUnderline && is_underline_group(id)))
			(this->*kRealFields[i]).fValue = kUndefReal;
	});
	each_field<kIntFields>([&](auto i) {
		// Of the integers, fUnderline alone can be kept.
		if (!(keepUnderline && is_underline_group(kIntIDs[i])))
			(this->*kIntFields[i]).fValue = kUndefInt;
	});
	// The colour flags stay as they were, which is why local_style checks them in rest_clear
	// before it marks a level as clear.
	for (int32 i = 0; i < kColorCount; ++i) {
		if (keepUnderline && is_underline_group(kColorIDs[i]))
			continue;
		(this->*kColorFields[i]).clear_definition();
	}
}

namespace {

// Marking placeholders keeps the underline group across resets.
bool keeps_underline()
{
	// The bit is worked out once; gArgs is read again at each call, so a change of the settings
	// takes effect at the next reset.
	static const auto placeholderBit = adornment_bit('p');
	// Without settings nothing is kept.
	return gArgs && (gArgs->adornments & placeholderBit);
}

}  // namespace

void ctextstyle_data::reset()
{
	// This has to come before unset_values, which unsets fSpaceAfter. With a space after of 12,
	// the first reset leaves fLastSpaceAfter at 12 and fSpaceAfter unset; a second reset with
	// nothing set in between leaves both unset.
	fLastSpaceAfter.fValue = fSpaceAfter.fValue;
	unset_values<true>(keeps_underline());
	// No table holds the inline frame, so its value is unset by hand. The frame it refers to is
	// not touched here.
	std::string& inlineValue = fInlineframe.mytag.value;
	if (!same_text(inlineValue, undef_text()))
		inlineValue = undef_text();
}

// Unlike reset(), this also unsets fLastSpaceAfter, ignores the placeholder setting and leaves the
// inline frame's value alone.
void ctextstyle_data::unset_all() { unset_values<false>(false); }

// To be asked before reset(), as local_style::reset_level does: afterwards fSpaceAfter is unset in
// every case and the answer no longer tells what was moved to fLastSpaceAfter.
bool ctextstyle_data::reset_unsets_all() const
{
	// A single bit pattern stands for kUndefReal, so comparing the bytes gives the same answer as
	// comparing the values.
	return std::memcmp(&fSpaceAfter.fValue, &kUndefReal, sizeof(double)) == 0 && !keeps_underline();
}

// The pointer leads into this record and is valid as long as the record is. A write through it
// changes the record directly, so code in local_style has to go through edit_level first when it
// means to change a level.
cproperty* ctextstyle_data::get_property(PMIID interfaceID)
{
	switch (interfaceID) {
	case IID_IFONTNAME: return &fFontname;
	case IID_IFONTFACE: return &fFontface;
	case IID_IFONTSIZE: return &fFontsize;
	case IID_IFONTCOLOR: return &fFontcolor;
	case IID_IFONTTINT: return &fFonttint;
	case IID_ILEADING: return &fLeading;
	case IID_IALIGNMENT: return &fAlignment;
	case IID_ILANGUAGE: return &fLanguage;
	case IID_IHYPHENMETHOD: return &fHyphenMethod;
	case IID_IWORDSPACE_MIN: return &fWordspaceMin;
	case IID_IWORDSPACE_MAX: return &fWordspaceMax;
	case IID_IPOSITION: return &fPosition;
	case IID_IBASELINESHIFT: return &fBaselineShift;
	case IID_IUNDERLINE: return &fUnderline;
	case IID_IUNDERLINE_OFFSET: return &fUnderlineOffset;
	case IID_IUNDERLINE_WEIGHT: return &fUnderlineWeight;
	case IID_IUNDERLINE_COLOR: return &fUnderlineColor;
	case IID_IUNDERLINE_TINT: return &fUnderlineTint;
	case IID_ISTRIKETHRU: return &fStrikeThru;
	case IID_ISTRIKETHRU_OFFSET: return &fStrikeThruOffset;
	case IID_ISTRIKETHRU_WEIGHT: return &fStrikeThruWeight;
	case IID_ISTRIKETHRU_COLOR: return &fStrikeThruColor;
	case IID_ISTRIKETHRU_TINT: return &fStrikeThruTint;
	case IID_ITABS: return &fTabs;
	// The switch is the one lookup by ID that finds the inline frame; string_field_of gives null
	// for this ID.
	case IID_IINLINE_FRAME: return &fInlineframe;
	case IID_ITRACKKERN: return &fTrackKern;
	case IID_IPAIRKERN: return &fPairKern;
	case IID_IINDENTLEFT: return &fLeftIndent;
	case IID_IINDENTRIGHT: return &fRightIndent;
	case IID_IINDENTFIRST: return &fFirstLineIndent;
	case IID_ISPACEBEFORE: return &fSpaceBefore;
	case IID_ILAST_SPACEAFTER: return &fLastSpaceAfter;
	case IID_ISPACEAFTER: return &fSpaceAfter;
	case IID_IABOVELINE_MARK: return &fLineAbove;
	case IID_IBELOWLINE_MARK: return &fLineBelow;
	case IID_IGLYPHSCALE_X: return &fHorizScaling;
	case IID_IGLYPHSCALE_Y: return &fVerticalScaling;
	case IID_ILIST_TYPE: return &fBnListType;
	case IID_ILIST_BULLET_CHAR: return &fBnBulletCharacter;
	case IID_ILIST_BULLET_FONT: return &fBulFont;
	case IID_ILIST_BULLET_STYLE: return &fBulTypeFace;
	case IID_ILIST_BULLET_TEXT_AFTER: return &fBulTextAfter;
	case IID_ILIST_BULLET_CHARSTYLE: return &fBulCharStyle;
	case IID_ILIST_BULLET_ALIGN: return &fBulAlignment;
	case IID_ILIST_NUMBER_STYLE: return &fBnNumberingStyle;
	case IID_ILIST_NUMBER_NUMBER: return &fNumNumber;
	case IID_ILIST_START_AT: return &fBnNumberStartAt;
	case IID_ILIST_NUMBER_CHARSTYLE: return &fNumCharStyle;
	case IID_ILIST_NUMBERING_RESTART: return &fNumCFPrevious;
	case IID_ILIST_STYLE: return &fNumListName;
	case IID_ILIST_LEVEL: return &fNumListLevel;
	case IID_ILIST_NUMBERING_CONTINUE: return &fNumShouldRestart;
	case IID_ILIST_NUMBER_ALIGN: return &fNumAlignment;
	case IID_IOVERPRINT_TEXT: return &fOverprint;
	case IID_IABOVELINE_OVERPRINT: return &fAboveLineOverprint;
	case IID_IABOVELINE_GAPOVERPRINT: return &fAboveLineGapOverprint;
	case IID_IBELOWLINE_OVERPRINT: return &fBelowLineOverprint;
	case IID_IBELOWLINE_GAPOVERPRINT: return &fBelowLineGapOverprint;
	// Null passes through set_field and becomes the -1 of the typed setters.
	default: return nullptr;
	}
}

// No value is translated on the way: passing the smallest int32 amounts to unsetting the field.
int32 ctextstyle_data::set_int(PMIID interfaceID, int32 val) { return set_field<cint32val>(get_property(interfaceID), val); }

int32 ctextstyle_data::set_real(PMIID interfaceID, double val)
{
	// A caller with an empty text has to pass the unset real itself, as local_style::apply_named
	// does; 0.0 would count as a set value.
	return set_field<crealval>(get_property(interfaceID), val);
}

int32 ctextstyle_data::set_string(PMIID interfaceID, const cstring& val, const UIDRef& parentUIDRef, int32 pos)
{
	// The empty text is replaced before the field is looked up, so the caller's val is not
	// changed. The parent reference and position go on to set_value as given.
	return set_field<cstringval>(get_property(interfaceID), val.empty() ? cstring(kUndef) : val, parentUIDRef, pos);
}

int32 ctextstyle_data::set_color(PMIID interfaceID, const cstring& val, const UIDRef& parentUIDRef, int32 pos)
{
	// Finds colour fields alone: the ID of a text attribute gives -1 here, just as the ID of a
	// colour does in set_string.
	return set_field<ccolor>(get_property(interfaceID), val.empty() ? cstring(kUndef) : val, parentUIDRef, pos);
}
