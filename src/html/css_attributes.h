#pragma once
// The typed CSS attributes of an inline style attribute, the parser that reads
// them from the tokens of css_tokens.h, and the conversion of CSS lengths to
// points.
//
// Eleven properties are understood: font-size, color, font-family,
// font-style, font-weight, letter-spacing, width, height, text-decoration,
// text-align and font-stretch, each with a fixed set of accepted token
// sequences. Another property is skipped up to the next ";"; a known property
// whose value is not accepted ends the parse, and what was read before stays.
// Nothing is reported; no partial attribute is ever made.
//
// Ownership: parseInline hands every attribute to the caller, who deletes it
// through IAttribute's virtual destructor; an attribute owns its atomic values.

#include <vector>

#include "base/basetypes.h"
#include "html/css_tokens.h"

namespace CSS {

class IAtomicAttribute {
public:
	enum Type { kTypeInvalid = 0, kTypeInt = 1, kTypeDouble = 2 };
	virtual ~IAtomicAttribute() = default;
	virtual Type getType() const = 0;
};

class CAtomicAttribute : public IAtomicAttribute {
public:
	explicit CAtomicAttribute(Type type) : fType(type) {}
	Type getType() const override { return fType; }
	// The value as a double; -1 for null or an object of neither kind.
	static double asDouble(const CAtomicAttribute* attribute);

private:
	Type fType;
};

class CAtomicAttributeInt : public CAtomicAttribute {
public:
	explicit CAtomicAttributeInt(SInt32 value) : CAtomicAttribute(kTypeInt), fValue(value) {}
	SInt32 getValue() const { return fValue; }

private:
	SInt32 fValue;
};

class CAtomicAttributeDouble : public CAtomicAttribute {
public:
	explicit CAtomicAttributeDouble(double value) : CAtomicAttribute(kTypeDouble), fValue(value) {}
	double getValue() const { return fValue; }

private:
	double fValue;
};

class IAttribute {
public:
	enum Type {
		kTypeInvalid = 0, kTypeFontFamily, kTypeFontWeight, kTypeFontStyle, kTypeFontSize, kTypeWidth,
		kTypeHeight, kTypeColor, kTypeTextDecoration, kTypeTextAlign, kTypeFontStretch, kTypeLetterSpacing
	};
	enum UnitType {
		kUnitTypeInvalid = 0, kUnitTypePx, kUnitTypePt, kUnitTypeEm, kUnitTypeInch, kUnitTypeCM, kUnitTypeMM,
		kUnitTypePica, kUnitTypeRGB
	};
	static constexpr int kTypeCount = 12;
	virtual ~IAttribute() = default;
	virtual Type getType() const = 0;
};

class CAttribute : public IAttribute {
public:
	CAttribute() = default;
	explicit CAttribute(Type type) : fType(type) {}
	CAttribute(const CAttribute&) = delete;
	CAttribute& operator=(const CAttribute&) = delete;
	Type getType() const override { return fType; }
	static UnitType tokenTypeToUnit(const IToken::Type& type);

private:
	Type fType = kTypeInvalid;
};

class CAttributeFontFamily : public CAttribute {
public:
	explicit CAttributeFontFamily(const std::vector<cstring>& values) : CAttribute(kTypeFontFamily), fValues(values) {}
	cstring getPrimaryValue() const { return getNthValue(0); }
	size_t getValuesCount() const { return fValues.size(); }
	cstring getNthValue(size_t index) const { return index < fValues.size() ? fValues[index] : cstring(); }

private:
	std::vector<cstring> fValues;
};

class CAttributeFontWeight : public CAttribute {
public:
	explicit CAttributeFontWeight(SInt32 value) : CAttribute(kTypeFontWeight), fValue(value) {}
	SInt32 getValue() const { return fValue; }

private:
	SInt32 fValue;
};

class CAttributeFontStyle : public CAttribute {
public:
	enum StyleType { kStyleTypeNormal = 0, kStyleTypeItalic = 1, kStyleTypeOblique = 2 };
	explicit CAttributeFontStyle(StyleType type) : CAttribute(kTypeFontStyle), fType(type) {}
	StyleType getStyleType() const { return fType; }
	static StyleType stringToStyleType(const cstring& text);

private:
	StyleType fType;
};

// A number with its unit (font size, letter spacing, width, height).
class CAttributeWithValue : public CAttribute {
public:
	CAttributeWithValue(Type type, CAtomicAttribute* value, UnitType unit)
		: CAttribute(type), fValue(value), fUnit(unit)
	{
	}
	~CAttributeWithValue() override { delete fValue; }
	const CAtomicAttribute* getValue() const { return fValue; }
	UnitType getUnit() const { return fUnit; }

private:
	CAtomicAttribute* fValue;  // owned
	UnitType fUnit;
};

class CAttributeFontSize : public CAttributeWithValue {
public:
	CAttributeFontSize(CAtomicAttribute* value, UnitType unit) : CAttributeWithValue(kTypeFontSize, value, unit) {}
};
class CAttributeWidth : public CAttributeWithValue {
public:
	CAttributeWidth(CAtomicAttribute* value, UnitType unit) : CAttributeWithValue(kTypeWidth, value, unit) {}
};
class CAttributeHeight : public CAttributeWithValue {
public:
	CAttributeHeight(CAtomicAttribute* value, UnitType unit) : CAttributeWithValue(kTypeHeight, value, unit) {}
};
class CAttributeLetterSpacing : public CAttributeWithValue {
public:
	CAttributeLetterSpacing(CAtomicAttribute* value, UnitType unit)
		: CAttributeWithValue(kTypeLetterSpacing, value, unit)
	{
	}
};

class CAttributeColor : public CAttribute {
public:
	CAttributeColor(SInt32 r, SInt32 g, SInt32 b)
		: CAttribute(kTypeColor), fRedValue(r), fGreenValue(g), fBlueValue(b)
	{
	}
	void getValues(SInt32& r, SInt32& g, SInt32& b) const
	{
		r = fRedValue.getValue();
		g = fGreenValue.getValue();
		b = fBlueValue.getValue();
	}

private:
	CAtomicAttributeInt fRedValue, fGreenValue, fBlueValue;
};

class CAttributeTextDecoration : public CAttribute {
public:
	enum DecorationType { kDecorationTypeNone = 0, kDecorationTypeUnderline = 1, kDecorationTypeLinethrough = 2 };
	explicit CAttributeTextDecoration(DecorationType type) : CAttribute(kTypeTextDecoration), fDecorationType(type) {}
	DecorationType getDecorationType() const { return fDecorationType; }
	static DecorationType stringToDecorationType(const cstring& text);

private:
	DecorationType fDecorationType;
};

class CAttributeTextAlign : public CAttribute {
public:
	enum AlignType { kAlignTypeLeft = 0, kAlignTypeRight = 1, kAlignTypeCenter = 2, kAlignTypeJustify = 3 };
	explicit CAttributeTextAlign(AlignType type) : CAttribute(kTypeTextAlign), fAlignType(type) {}
	AlignType getAlignType() const { return fAlignType; }
	static AlignType stringToAlignType(const cstring& text);

private:
	AlignType fAlignType;
};

class CAttributeFontStretch : public CAttribute {
public:
	enum StretchType {
		kStretchTypeUltraCondensed = -4, kStretchTypeExtraCondensed = -3, kStretchTypeCondensed = -2,
		kStretchTypeSemiCondensed = -1, kStretchTypeNormal = 0, kStretchTypeSemiExpanded = 1,
		kStretchTypeExpanded = 2, kStrechtTypeExtraExpanded = 3, kStretchTypeUltraExpanded = 4
	};
	explicit CAttributeFontStretch(StretchType stretch) : CAttribute(kTypeFontStretch), fStretch(stretch) {}
	explicit CAttributeFontStretch(const cstring& text) : CAttributeFontStretch(stringToStretchType(text)) {}
	StretchType getStretchType() const { return fStretch; }
	static StretchType stringToStretchType(const cstring& text);

private:
	StretchType fStretch;
};

class Parser {
public:
	explicit Parser(const cstring& input) : fSourceString(input) {}
	// The attributes of the text in the order written; the caller owns them.
	std::vector<IAttribute*> parseInline();
	std::vector<IAttribute*> parseAttributes() const;
	// One property setting at it (see the file comment); a skipped property
	// succeeds without an attribute.
	bool cAttribute(TokenIt& it, TokenIt end, IAttribute** oAttribute) const;
	bool cToken(TokenIt& it, TokenIt end, const IToken::Type& validType, CToken& oToken, bool forceBackTrack) const;
	bool cToken(TokenIt& it, TokenIt end, const std::vector<IToken::Type>& validTypes, CToken& oToken,
		bool forceBackTrack) const;

private:
	cstring fSourceString;
	std::vector<CToken> fTokens;
};

// --- lengths in points ---
// One pixel is one point. Units without a conversion (em, rgb, invalid) and a
// missing value give -1.
double pxToPt(double px);
double valueToPt(double value, IAttribute::UnitType unit);
double valueToPt(SInt32 value, IAttribute::UnitType unit);
double valueToPt(const IAtomicAttribute* attribute, IAttribute::UnitType unit);
// A number with its unit in one text ("12pt", "2cm"): the leading decimal
// number (0 when none), the unit by the first of "pt"/"px", "in", "pc", "cm",
// "mm" found anywhere in the lower-cased text; no unit keeps the number. An
// empty text gives -1.
double valueToPt(const cstring& value);

}  // namespace CSS
