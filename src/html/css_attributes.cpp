/*
 * Turns the text of an inline style into typed attribute objects and converts CSS lengths to
 * points. parseInline tokenizes the text into fTokens, and parseAttributes then walks these tokens
 * with one iterator, letting cAttribute read a property at a time. cAttribute is built from cToken
 * calls that each consume one token, and a guard puts the iterator back when a sequence does not
 * fit. Attributes are created only after their whole sequence has matched, so a failed attempt
 * leaves nothing to free. Width and height are converted to points while parsing, whereas font
 * size and letter spacing keep the unit they were written in.
 */
#include "html/css_attributes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/asciicase.h"
#include "base/wordvalues.h"

namespace CSS {

namespace {

// The digits of a number token read as a long; saturates.
SInt32 read_long(const cstring& text)
{
	errno = 0;
	const long long v = std::strtoll(text.c_str(), nullptr, 10);
	return static_cast<SInt32>(v);
}

double read_double(const cstring& text) { return std::strtod(text.c_str(), nullptr); }

// A double truncated toward zero, kept inside the range of SInt32.
SInt32 truncate(double v)
{
	// NaN fails both range comparisons below, so it needs its own answer before the cast.
	if (std::isnan(v))
		return 0;
	constexpr double hi = static_cast<double>(std::numeric_limits<SInt32>::max());
	constexpr double lo = static_cast<double>(std::numeric_limits<SInt32>::min());
	// Converting a double outside the integer range is undefined in C++, so the limits are
	// returned before the cast is reached. Inside the range the fraction is dropped: -1.9 gives
	// -1.
	if (v >= hi)
		return std::numeric_limits<SInt32>::max();
	if (v <= lo)
		return std::numeric_limits<SInt32>::min();
	return static_cast<SInt32>(v);
}

// Keeps the kind of number that was written: 12 becomes an integer value and 1.5 a double. The
// caller takes over the new object, normally by handing it to an attribute that deletes it.
CAtomicAttribute* number_value(const CToken& number)
{
	if (number.getType() == IToken::kTokenTypeInt)
		return new CAtomicAttributeInt(read_long(number.getParsedFrom()));
	return new CAtomicAttributeDouble(read_double(number.getParsedFrom()));
}

const std::vector<IToken::Type> stNumbers = {IToken::kTokenTypeInt, IToken::kTokenTypeDouble};
const std::vector<IToken::Type> stLengthUnits = {IToken::kTokenTypePx, IToken::kTokenTypePt, IToken::kTokenTypeEm,
	IToken::kTokenTypeInch, IToken::kTokenTypeCM, IToken::kTokenTypeMM, IToken::kTokenTypePica};

}  // namespace

// dynamic_cast of a null pointer gives null, so a null attribute passes both tests and ends at -1.
double CAtomicAttribute::asDouble(const CAtomicAttribute* attribute)
{
	if (const auto* i = dynamic_cast<const CAtomicAttributeInt*>(attribute))
		return static_cast<double>(i->getValue());
	if (const auto* d = dynamic_cast<const CAtomicAttributeDouble*>(attribute))
		return d->getValue();
	return -1;
}

IAttribute::UnitType CAttribute::tokenTypeToUnit(const IToken::Type& type)
{
	switch (type) {
	case IToken::kTokenTypePt: return kUnitTypePt;
	case IToken::kTokenTypePx: return kUnitTypePx;
	case IToken::kTokenTypeEm: return kUnitTypeEm;
	case IToken::kTokenTypeInch: return kUnitTypeInch;
	case IToken::kTokenTypeCM: return kUnitTypeCM;
	case IToken::kTokenTypeMM: return kUnitTypeMM;
	case IToken::kTokenTypePica: return kUnitTypePica;
	case IToken::kTokenTypeRGB: return kUnitTypeRGB;
	default: return kUnitTypeInvalid;
	}
}

CAttributeFontStyle::StyleType CAttributeFontStyle::stringToStyleType(const cstring& text)
{
	static constexpr word_row<StyleType> kStyles[] = {{"italic", kStyleTypeItalic}, {"oblique", kStyleTypeOblique}};
	return word_value(text, kStyles, kStyleTypeNormal);
}

CAttributeTextDecoration::DecorationType CAttributeTextDecoration::stringToDecorationType(const cstring& text)
{
	static constexpr word_row<DecorationType> kDecorations[] = {
		{"underline", kDecorationTypeUnderline}, {"line-through", kDecorationTypeLinethrough}};
	return word_value(text, kDecorations, kDecorationTypeNone);
}

CAttributeTextAlign::AlignType CAttributeTextAlign::stringToAlignType(const cstring& text)
{
	// There is no row for "left" because it is the fallback value.
	static constexpr word_row<AlignType> kAligns[] = {
		{"right", kAlignTypeRight}, {"center", kAlignTypeCenter}, {"justify", kAlignTypeJustify}};
	return word_value(text, kAligns, kAlignTypeLeft);
}

CAttributeFontStretch::StretchType CAttributeFontStretch::stringToStretchType(const cstring& text)
{
	static constexpr word_row<StretchType> names[] = {{"ultra-condensed", kStretchTypeUltraCondensed}, {"extra-condensed", kStretchTypeExtraCondensed},
		{"condensed", kStretchTypeCondensed}, {"semi-condensed", kStretchTypeSemiCondensed},
		{"normal", kStretchTypeNormal}, {"semi-expanded", kStretchTypeSemiExpanded},
		{"expanded", kStretchTypeExpanded}, {"extra-expanded", kStrechtTypeExtraExpanded},
		{"ultra-expanded", kStretchTypeUltraExpanded}};
	// The rows are in lower case, so the text is lowered first: "Semi-Expanded" gives 1. A word
	// without a row counts as normal.
	const std::string lower = ascii_lowered(std::string(text));
	return word_value(lower, names, kStretchTypeNormal);
}

// --- the parser ---

bool Parser::cToken(TokenIt& it, TokenIt end, const IToken::Type& validType, CToken& oToken,
	bool forceBackTrack) const
{
	return cToken(it, end, std::vector<IToken::Type>{validType}, oToken, forceBackTrack);
}

bool Parser::cToken(TokenIt& it, TokenIt end, const std::vector<IToken::Type>& validTypes, CToken& oToken,
	bool forceBackTrack) const
{
	// The guard holds the address of the iterator and restores its position on leaving, unless
	// noBackTrack was called.
	BackTrackGuard<TokenIt> guard(&it);
	if (it == end)
		return false;
	for (IToken::Type t : validTypes) {
		if (it->getType() == t) {
			oToken = *it;
			++it;
			// With forceBackTrack the call only peeks: oToken is filled, but the iterator returns
			// to the token just matched. On a mismatch oToken is left as it was.
			if (!forceBackTrack)
				guard.noBackTrack();
			return true;
		}
	}
	return false;
}

bool Parser::cAttribute(TokenIt& it, TokenIt end, IAttribute** oAttribute) const
{
	// This guard spans the whole property. The cToken calls below move the iterator for good one
	// by one, so without it a mismatch in the middle would leave the iterator behind the property
	// name.
	BackTrackGuard<TokenIt> guard(&it);
	const TokenIt start = it;
	CToken property, colon, value, unit;
	// Every successful case ends here, which stores the attribute and keeps the iterator behind
	// the last consumed token.
	auto accept = [&](IAttribute* attribute) {
		*oAttribute = attribute;
		guard.noBackTrack();
		return true;
	};
	// Consumes the property name and its colon; the short-circuit keeps the two in order.
	auto head = [&](IToken::Type type) {
		return cToken(it, end, type, property, false) && cToken(it, end, IToken::kTokenTypeColon, colon, false);
	};
	if (it == end)
		return false;
	switch (it->getType()) {
	case IToken::kTokenTypeFontSize:
		if (head(IToken::kTokenTypeFontSize) && cToken(it, end, stNumbers, value, false) &&
			cToken(it, end, stLengthUnits, unit, false))
			return accept(new CAttributeFontSize(number_value(value), CAttribute::tokenTypeToUnit(unit.getType())));
		return false;
	case IToken::kTokenTypeColor: {
		if (!head(IToken::kTokenTypeColor))
			return false;
		CToken semicolon;
		if (cToken(it, end, IToken::kTokenTypeHex, value, false) &&
			cToken(it, end, IToken::kTokenTypeSemicolon, semicolon, false)) {
			// Two hexadecimal digits are read for each channel: "#ff8000" gives 255, 128 and 0. A
			// channel that cannot be read keeps its preset 0.
			unsigned int rgb[3] = {0, 0, 0};
			std::sscanf(value.getParsedFrom().c_str(), "#%02x%02x%02x", &rgb[0], &rgb[1], &rgb[2]);
			return accept(new CAttributeColor(rgb[0], rgb[1], rgb[2]));
		}
		// The eight slots hold rgb, the opening brace, three integers with two commas between
		// them, and the closing brace, so the channels are at 2, 4 and 6.
		CToken t[8];
		if (cToken(it, end, IToken::kTokenTypeRGB, t[0], false) &&
			cToken(it, end, IToken::kTokenTypeBraceOpen, t[1], false) &&
			cToken(it, end, IToken::kTokenTypeInt, t[2], false) &&
			cToken(it, end, IToken::kTokenTypeComma, t[3], false) &&
			cToken(it, end, IToken::kTokenTypeInt, t[4], false) &&
			cToken(it, end, IToken::kTokenTypeComma, t[5], false) &&
			cToken(it, end, IToken::kTokenTypeInt, t[6], false) &&
			cToken(it, end, IToken::kTokenTypeBraceClose, t[7], false))
			return accept(new CAttributeColor(read_long(t[2].getParsedFrom()), read_long(t[4].getParsedFrom()),
				read_long(t[6].getParsedFrom())));
		return false;
	}
	case IToken::kTokenTypeFontFamily: {
		if (!head(IToken::kTokenTypeFontFamily))
			return false;
		const std::vector<IToken::Type> names = {IToken::kTokenTypeString, IToken::kTokenTypeIdent};
		std::vector<cstring> families;
		// A quoted name is added by its raw content and a bare identifier by its token text.
		auto add = [&](const CToken& name) {
			families.push_back(name.getType() == IToken::kTokenTypeString ? CToken::stringTokenRawContent(name)
																		  : name.getParsedFrom());
		};
		if (!cToken(it, end, names, value, false))
			return false;
		add(value);
		CToken comma;
		while (cToken(it, end, IToken::kTokenTypeComma, comma, false)) {
			// A comma with no name after it ends the list without failing: the comma stays
			// consumed and the families read so far are kept.
			if (!cToken(it, end, names, value, false))
				break;
			add(value);
		}
		return accept(new CAttributeFontFamily(families));
	}
	case IToken::kTokenTypeFontStyle:
		if (head(IToken::kTokenTypeFontStyle) &&
			cToken(it, end, {IToken::kTokenTypeNormal, IToken::kTokenTypeItalic, IToken::kTokenTypeOblique}, value,
				false))
			return accept(new CAttributeFontStyle(CAttributeFontStyle::stringToStyleType(value.getParsedFrom())));
		return false;
	case IToken::kTokenTypeFontWeight:
		if (head(IToken::kTokenTypeFontWeight) &&
			cToken(it, end, {IToken::kTokenTypeInt, IToken::kTokenTypeNormal, IToken::kTokenTypeBold}, value,
				false)) {
			const cstring& v = value.getParsedFrom();
			// The two keywords become their numeric CSS weights, so users of the attribute see
			// numbers only: "bold" gives 700, while "600" stays 600.
			const SInt32 weight = v == "bold" ? 700 : v == "normal" ? 400 : read_long(v);
			return accept(new CAttributeFontWeight(weight));
		}
		return false;
	case IToken::kTokenTypeLetterSpacing: {
		if (!head(IToken::kTokenTypeLetterSpacing))
			return false;
		CToken minus;
		// The sign is a token of its own and optional, so its absence is no failure; it is applied
		// to the number further down.
		const bool negative = cToken(it, end, IToken::kTokenTypeMinus, minus, false);
		if (!cToken(it, end, stNumbers, value, false) ||
			!cToken(it, end, {IToken::kTokenTypeEm, IToken::kTokenTypePx, IToken::kTokenTypePt}, unit, false))
			return false;
		double d = read_double(value.getParsedFrom());
		if (negative)
			d = -d;
		// The number goes through a double for the sign but keeps its written kind: "-2px" gives
		// the integer -2 and "-0.5em" the double -0.5. The cast gives both branches of the
		// conditional a common pointer type.
		CAtomicAttribute* number = value.getType() == IToken::kTokenTypeInt
			? static_cast<CAtomicAttribute*>(new CAtomicAttributeInt(truncate(d)))
			: new CAtomicAttributeDouble(d);
		return accept(new CAttributeLetterSpacing(number, CAttribute::tokenTypeToUnit(unit.getType())));
	}
	case IToken::kTokenTypeWidth:
	case IToken::kTokenTypeHeight: {
		// The type is read before head moves the iterator on, because both properties share this
		// case and it is needed again to choose the class.
		const IToken::Type type = it->getType();
		if (!head(type) || !cToken(it, end, stNumbers, value, false) || !cToken(it, end, stLengthUnits, unit, false))
			return false;
		// Number and unit are joined again for the text version of valueToPt: "2.5" and "cm" give
		// "2.5cm", which is 70.866142 after the rounding below. The result is a double in points
		// whatever unit was written.
		const cstring joined(value.getParsedFrom() + unit.getParsedFrom());
		// Printed with six decimals and read back, as the value is rounded.
		char buf[400];
		// The largest double printed this way has 309 digits before the point, so the buffer holds
		// any value.
		std::snprintf(buf, sizeof buf, "%lf", valueToPt(joined));
		auto* points = new CAtomicAttributeDouble(std::strtod(buf, nullptr));
		if (type == IToken::kTokenTypeWidth)
			return accept(new CAttributeWidth(points, IAttribute::kUnitTypePt));
		return accept(new CAttributeHeight(points, IAttribute::kUnitTypePt));
	}
	case IToken::kTokenTypeTextDecoration:
		if (head(IToken::kTokenTypeTextDecoration) &&
			cToken(it, end, {IToken::kTokenTypeUnderline, IToken::kTokenTypeLineThrough}, value, false))
			return accept(new CAttributeTextDecoration(
				CAttributeTextDecoration::stringToDecorationType(value.getParsedFrom())));
		return false;
	case IToken::kTokenTypeTextAlign:
		if (head(IToken::kTokenTypeTextAlign) &&
			cToken(it, end,
				{IToken::kTokenTypeLeft, IToken::kTokenTypeRight, IToken::kTokenTypeCenter, IToken::kTokenTypeJustify},
				value, false))
			return accept(new CAttributeTextAlign(CAttributeTextAlign::stringToAlignType(value.getParsedFrom())));
		return false;
	case IToken::kTokenTypeFontStretch:
		// Any identifier is accepted here, and stringToStretchType decides what it means. Normal
		// has a token type of its own and must be listed separately.
		if (head(IToken::kTokenTypeFontStretch) &&
			cToken(it, end, {IToken::kTokenTypeIdent, IToken::kTokenTypeNormal}, value, false))
			return accept(new CAttributeFontStretch(value.getParsedFrom()));
		return false;
	default:
		// Only unknown properties get past the switch; the known ones have returned by now.
		break;
	}
	// Not a known property: skip to behind the next semicolon.
	for (TokenIt p = start; p != end; ++p) {
		if (p->getType() == IToken::kTokenTypeSemicolon) {
			// Success without touching oAttribute: the caller tells a skipped property by the
			// pointer it set to null beforehand. Without a semicolon the loop runs out, the call
			// fails and the iterator goes back.
			it = p + 1;
			guard.noBackTrack();
			return true;
		}
	}
	return false;
}

std::vector<IAttribute*> Parser::parseAttributes() const
{
	std::vector<IAttribute*> result;
	TokenIt it = fTokens.begin();
	const TokenIt end = fTokens.end();
	CToken semicolon;
	while (it != end) {
		// Remembered to detect a round that consumed nothing.
		const TokenIt before = it;
		IAttribute* attribute = nullptr;
		if (cAttribute(it, end, &attribute) && attribute) {
			if (attribute->getType() != IAttribute::kTypeInvalid)
				result.push_back(attribute);
			else
				delete attribute;
		}
		// Takes the separator after a property as well as repeated semicolons, so
		// "width:1in;;height:2in" gives both attributes.
		while (cToken(it, end, IToken::kTokenTypeSemicolon, semicolon, false)) {
		}
		// A known property with an unaccepted value leaves the iterator on its name, and the next
		// round would fail in the same way forever. For "width:2cm;color:red;height:1in" the loop
		// stops at color and returns the width alone.
		if (it == before)
			break;
	}
	return result;
}

std::vector<IAttribute*> Parser::parseInline()
{
	// parseAttributes works on this member, so it finds nothing until the tokens are set here.
	// Each call tokenizes again and returns a fresh set of attributes.
	fTokens = Tokenizer(fSourceString).tokenize();
	if (fTokens.empty())
		return {};
	return parseAttributes();
}

// --- lengths ---

double pxToPt(double px) { return px; }

// Based on 72 points to the inch and 25.4 millimetres to the inch: 2.54 cm, 25.4 mm, 1 inch and 6
// picas each give 72.
double valueToPt(double value, IAttribute::UnitType unit)
{
	switch (unit) {
	case IAttribute::kUnitTypePt: return value;
	case IAttribute::kUnitTypePx: return pxToPt(value);
	case IAttribute::kUnitTypeInch: return value * 72;
	case IAttribute::kUnitTypeCM: return value * 72 / 25.4 * 10;
	case IAttribute::kUnitTypeMM: return value * 72 / 25.4;
	case IAttribute::kUnitTypePica: return value * 12;
	default: return -1;
	}
}

// The cast selects the double overload; without it the function would call itself endlessly.
double valueToPt(SInt32 value, IAttribute::UnitType unit) { return valueToPt(static_cast<double>(value), unit); }

double valueToPt(const IAtomicAttribute* attribute, IAttribute::UnitType unit)
{
	if (const auto* i = dynamic_cast<const CAtomicAttributeInt*>(attribute))
		return valueToPt(i->getValue(), unit);
	if (const auto* d = dynamic_cast<const CAtomicAttributeDouble*>(attribute))
		return valueToPt(d->getValue(), unit);
	return -1;
}

double valueToPt(const cstring& value)
{
	if (value.empty())
		return -1;
	// strtod stops at the first character that is not part of the number, so the unit may follow
	// directly: "1.5in" reads 1.5 and gives 108 points.
	const double number = std::strtod(value.c_str(), nullptr);
	const std::string lower = ascii_lowered(std::string(value));
	auto has = [&](const char* unit) { return lower.find(unit) != std::string::npos; };
	// The order of these tests matters, because a unit is searched for in the whole text and the
	// first hit wins. Points and pixels share a branch since one pixel counts as one point.
	if (has("pt") || has("px"))
		return number;
	if (has("in"))
		return number * 72;
	if (has("pc"))
		return number * 12;
	// The factor is 72 divided by 2.54, the one for millimetres a tenth of it, which matches the
	// version that takes a unit.
	if (has("cm"))
		return number * 28.34645669291339;
	if (has("mm"))
		return number * 2.834645669291339;
	return number;
}

}  // namespace CSS
