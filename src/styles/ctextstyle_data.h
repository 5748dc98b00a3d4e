#pragma once
// ctextstyle_data: the flat record of the 58 text attributes the text output
// resolves for a run of text (font, size, colour, leading, alignment,
// language, underline, strike-through, tabs, indents, spacing, lists,
// overprint, ...). Each attribute is a value object carrying its interface
// ID, so the record is read and written generically by interface ID. The
// text attribute state (local_style) stacks five of these records.
//
// Every attribute starts "not set": "##undef##" texts, the smallest integer,
// the smallest positive normal real, colours named "##undef##" (invalid) and
// the inline frame value "##undef##".
//
// Ownership: the record owns its value objects (members).
//
// Failure: get_property answers null and the set_property family -1 for an
// interface ID the record does not hold; nothing changes then.

#include <type_traits>

#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "text/cinline.h"

class ctextstyle_data {
public:
	cstringval fFontname;
	cstringval fFontface;
	crealval fFontsize;
	ccolor fFontcolor;
	crealval fFonttint;
	crealval fLeading;
	cstringval fAlignment;
	cstringval fLanguage;
	cstringval fHyphenMethod;
	crealval fWordspaceMin;
	crealval fWordspaceMax;
	cstringval fPosition;
	crealval fBaselineShift;
	cint32val fUnderline;
	crealval fUnderlineOffset;
	crealval fUnderlineWeight;
	ccolor fUnderlineColor;
	crealval fUnderlineTint;
	cint32val fStrikeThru;
	crealval fStrikeThruOffset;
	crealval fStrikeThruWeight;
	ccolor fStrikeThruColor;
	crealval fStrikeThruTint;
	cstringval fTabs;
	cinline fInlineframe;
	crealval fTrackKern;
	crealval fPairKern;
	crealval fLeftIndent;
	crealval fRightIndent;
	crealval fFirstLineIndent;
	crealval fSpaceBefore;
	crealval fLastSpaceAfter;
	crealval fSpaceAfter;
	cint32val fLineAbove;
	cint32val fLineBelow;
	crealval fHorizScaling;
	crealval fVerticalScaling;
	cstringval fBnListType;
	cstringval fBnBulletCharacter;
	cstringval fBulFont;
	cstringval fBulTypeFace;
	cstringval fBulTextAfter;
	cstringval fBulCharStyle;
	cstringval fBulAlignment;
	cstringval fBnNumberingStyle;
	cstringval fNumNumber;
	cint32val fBnNumberStartAt;
	cstringval fNumCharStyle;
	cint32val fNumCFPrevious;
	cstringval fNumListName;
	cint32val fNumListLevel;
	cint32val fNumShouldRestart;
	cstringval fNumAlignment;
	cint32val fOverprint;
	cint32val fAboveLineOverprint;
	cint32val fAboveLineGapOverprint;
	cint32val fBelowLineOverprint;
	cint32val fBelowLineGapOverprint;

	// All attributes not set.
	ctextstyle_data();
	ctextstyle_data(const ctextstyle_data&) = delete;
	// Copies every text, real and integer value (fLastSpaceAfter included)
	// and the three colours; the inline frame stays as it was.
	ctextstyle_data& operator=(const ctextstyle_data& org);
	// Whether every value is equal in both: the texts, reals and integers,
	// the colours (names, swatches, spaces, components, tints, flags) and
	// the inline frame's value and frame.
	bool same_values(const ctextstyle_data& other) const;

	// Every attribute back to "not set", with two exceptions: the underline
	// group keeps its values when the run's adornments carry 0x80 (the
	// placeholder marks), and fLastSpaceAfter takes the space after that was
	// in force, so the record remembers the previous paragraph's.
	void reset();
	// Whether reset() leaves every value unset (the space after is unset,
	// and the underline group is not kept).
	bool reset_unsets_all() const;
	// What a copy of a new record (operator=) makes of the record: every
	// text, real, integer and colour value not set; the inline frame and the
	// colour flags stay as they were.
	void unset_all();
	// The value object of that interface ID; null for any other ID.
	cproperty* get_property(PMIID interfaceID);
	const cproperty* get_property(PMIID interfaceID) const
	{
		return const_cast<ctextstyle_data*>(this)->get_property(interfaceID);
	}

	// Typed setters: -1 when the ID names no field of that value class, else
	// 0. An empty text stores "##undef##".
	int32 set_int(PMIID interfaceID, int32 val);
	int32 set_real(PMIID interfaceID, double val);
	int32 set_string(PMIID interfaceID, const cstring& val, const UIDRef& parentUIDRef = UIDRef::gNull, int32 pos = -1);
	int32 set_color(PMIID interfaceID, const cstring& val, const UIDRef& parentUIDRef = UIDRef::gNull, int32 pos = -1);

	// The interface IDs of the record by value class, in field order.
	static const PMIID kStringIDs[];
	static const PMIID kRealIDs[];
	static const PMIID kIntIDs[];
	static const PMIID kColorIDs[];
	static const int32 kStringCount, kRealCount, kIntCount, kColorCount;
	// The fields of each value class in the order of the ID tables above:
	// copying and resetting walk these instead of looking every ID up.
	using string_field = cstringval ctextstyle_data::*;
	using real_field = crealval ctextstyle_data::*;
	using int_field = cint32val ctextstyle_data::*;
	using color_field = ccolor ctextstyle_data::*;
	static const string_field kStringFields[];
	static const real_field kRealFields[];
	// The field of a real attribute's interface ID (the one get_property
	// answers); null for an ID that names no real field.
	static real_field real_field_of(PMIID interfaceID);
	// The same for a text attribute's interface ID.
	static string_field string_field_of(PMIID interfaceID);
	// real_field_of or string_field_of by the value class T.
	template <class T>
	static T ctextstyle_data::*field_of(PMIID interfaceID)
	{
		static_assert(std::is_same_v<T, crealval> || std::is_same_v<T, cstringval>);
		if constexpr (std::is_same_v<T, crealval>)
			return real_field_of(interfaceID);
		else
			return string_field_of(interfaceID);
	}
	static const int_field kIntFields[];
	static const color_field kColorFields[];

private:
	// Every attribute not set, undef being the unset text.
	explicit ctextstyle_data(const cstring& undef);
	// The texts, reals, integers and colours not set, but for the space
	// after the last paragraph where kKeepLastSpaceAfter and the underline
	// group where keepUnderline.
	template <bool kKeepLastSpaceAfter>
	void unset_values(bool keepUnderline);
};
