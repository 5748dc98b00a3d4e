// The inline-style tokens, the attributes read from them and the lengths in
// points.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "html/css_attributes.h"

namespace {

using T = CSS::IToken;

// "type:text" per token, joined by spaces.
std::string tokens(const char* text)
{
	std::string out;
	// Type and text are joined by a colon, so a colon token itself prints as "5::", which is type
	// 5 with the text ":". Text containing a space is not quoted, as in "40:'Body Text'".
	for (const CSS::CToken& t : CSS::Tokenizer(cstring(text)).tokenize())
		out += (out.empty() ? "" : " ") + std::to_string(t.getType()) + ":" + std::string(t.getParsedFrom());
	return out;
}

// The attributes of a style text in a short form.
std::string attributes(const char* text)
{
	CSS::Parser parser{cstring(text)};
	std::string out;
	for (CSS::IAttribute* a : parser.parseInline()) {
		// parseInline hands out raw pointers that the caller must free. Taking each one into a
		// unique_ptr deletes it at the end of its round, so nothing may keep the pointer beyond
		// the loop body.
		std::unique_ptr<CSS::IAttribute> owned(a);
		char buf[200];
		// The casts are tried from top to bottom and the first match decides the form. The general
		// value class stands last, so an attribute that also matches a more specific class is
		// printed in that class's form.
		if (auto* f = dynamic_cast<CSS::CAttributeFontFamily*>(a)) {
			std::string names;
			for (size_t i = 0; i < f->getValuesCount(); ++i)
				names += (i ? "," : "") + std::string(f->getNthValue(i));
			snprintf(buf, sizeof buf, "family(%s)", names.c_str());
		} else if (auto* w = dynamic_cast<CSS::CAttributeFontWeight*>(a)) {
			snprintf(buf, sizeof buf, "weight(%ld)", w->getValue());
		} else if (auto* s = dynamic_cast<CSS::CAttributeFontStyle*>(a)) {
			snprintf(buf, sizeof buf, "style(%d)", s->getStyleType());
		} else if (auto* c = dynamic_cast<CSS::CAttributeColor*>(a)) {
			SInt32 r, g, b;
			c->getValues(r, g, b);
			snprintf(buf, sizeof buf, "color(%ld,%ld,%ld)", r, g, b);
		} else if (auto* d = dynamic_cast<CSS::CAttributeTextDecoration*>(a)) {
			snprintf(buf, sizeof buf, "decoration(%d)", d->getDecorationType());
		} else if (auto* al = dynamic_cast<CSS::CAttributeTextAlign*>(a)) {
			snprintf(buf, sizeof buf, "align(%d)", al->getAlignType());
		} else if (auto* st = dynamic_cast<CSS::CAttributeFontStretch*>(a)) {
			snprintf(buf, sizeof buf, "stretch(%d)", st->getStretchType());
		} else if (auto* v = dynamic_cast<CSS::CAttributeWithValue*>(a)) {
			// The letter keeps apart a number stored as an integer and one stored as a double,
			// which asDouble would otherwise make look alike. "font-size:12pt" prints as
			// 4(i12.000000,2) and "font-size:10.5px" as 4(d10.500000,1): attribute type, number,
			// unit.
			const bool isInt = v->getValue()->getType() == CSS::IAtomicAttribute::kTypeInt;
			snprintf(buf, sizeof buf, "%d(%s%.6f,%d)", a->getType(), isInt ? "i" : "d",
				CSS::CAtomicAttribute::asDouble(v->getValue()), v->getUnit());
		} else {
			// An attribute class without a branch above still leaves a mark, so it shows up as a
			// mismatch in the table instead of vanishing from the result.
			snprintf(buf, sizeof buf, "?");
		}
		out += (out.empty() ? "" : " ") + std::string(buf);
	}
	return out;
}

}  // namespace

TEST(CssTokens, Table)
{
	// White space and closed comments give no token. Keywords match at the start of a word and
	// leave the rest as a second token: "bolder" becomes 27:bold and 45:er, while the incomplete
	// "cen" stays a plain identifier. Neighbouring characters of type 0 merge even across a space,
	// so "% %" gives the single token 0:%%.
	struct {
		const char* text;
		const char* tokens;
	} cases[] = {
		{"", ""},
		{" /* only */ \t", ""},
		{"font-size:12pt;", "17:font-size 5:: 41:12 13:pt 4:;"},
		{"color: rgb(255, 0, 0)", "37:color 5:: 39:rgb 6:( 41:255 3:, 41:0 3:, 41:0 7:)"},
		{"font-family:'Body Text',sans-serif", "20:font-family 5:: 40:'Body Text' 3:, 45:sans-serif"},
		{"12.5px 1.2em", "42:12.5 14:px 42:1.2 45:em"},
		{"#ff0000 #xyz", "44:#ff0000 43:# 45:xyz"},
		{"line-height bolder widths", "45:line-height 27:bold 45:er 22:width 0:s"},
		{"text-align:cen", "32:text-align 5:: 45:cen"},
		{"f", "0:f"},
		{"'a\\'b' 'a\\\\b'", "40:'a'b' 40:'a\\b'"},
		{"'abc", "0:' 45:abc"},
		{"/* note */color", "37:color"},
		{"/* open", "0:/* 45:open"},
		{"x a1 a0 Plain45", "0:xa 41:1 45:a0 45:Plain 41:45"},
		{"-2 .5 % %", "15:- 41:2 0:. 41:5 0:%%"},
		{"leftover Bold RGB", "33:left 45:over 45:Bold 45:RGB"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
	// The quotes come off only for a token of string type that has something between them. The
	// empty string keeps both quotes, and so does an identifier whose text happens to be quoted.
	EXPECT_EQ(std::string(CSS::CToken::stringTokenRawContent(CSS::CToken(cstring("'Body Text'"), T::kTokenTypeString))),
		"Body Text");
	EXPECT_EQ(std::string(CSS::CToken::stringTokenRawContent(CSS::CToken(cstring("''"), T::kTokenTypeString))), "''");
	EXPECT_EQ(std::string(CSS::CToken::stringTokenRawContent(CSS::CToken(cstring("'x'"), T::kTokenTypeIdent))), "'x'");
}

TEST(CssAttributes, Table)
{
	// Attributes come out in source order and repeats are kept, so "font-size:9pt;font-size:10pt"
	// yields two entries. Width and height are already turned into points, unlike font-size and
	// letter-spacing, which keep their unit: "width: 10mm" is 10 * 72 / 25.4 = 28.346457 with unit
	// 2. An integer too large for 64 bits stops at the largest value, which prints as
	// 9223372036854775808 once it has become a double.
	struct {
		const char* text;
		const char* attributes;
	} cases[] = {
		{"", ""},
		{"/* c */", ""},
		{"font-size:12pt", "4(i12.000000,2)"},
		{"font-size:10.5px", "4(d10.500000,1)"},
		{"font-size:12; color:#ff0000;", ""},
		{"color:#ff0000;", "color(255,0,0)"},
		{"color:#ff0000", ""},
		{"color:#fff;", "color(255,15,0)"},
		{"color:#f00;", "color(240,0,0)"},
		{"color: rgb(0, 128, 255)", "color(0,128,255)"},
		{"color: red; font-size:1pt", ""},
		{"margin:0; font-weight:bold", "weight(700)"},
		{"font-weight:600", "weight(600)"},
		{"font-weight: bolder; font-weight: normal", "weight(700) weight(400)"},
		{"font-family: Plain, 'Body Text', serif", "family(Plain,Body Text,serif)"},
		{"font-family: Body Text; font-style: italic", "family(Body) style(1)"},
		{"font-family: 12", ""},
		{"font-style: italic; text-decoration: underline; text-align: center", "style(1) decoration(1) align(2)"},
		{"text-decoration: none", ""},
		{"font-stretch: Condensed", "stretch(-2)"},
		{"font-stretch: wider", "stretch(0)"},
		{"letter-spacing: -1.5pt", "11(d-1.500000,2)"},
		{"letter-spacing: 2px", "11(i2.000000,1)"},
		{"width: 2cm", "5(d56.692913,2)"},
		{"width: 10mm", "5(d28.346457,2)"},
		{"width: 1inch", "5(d72.000000,2)"},
		{"width: 3pc", "5(d36.000000,2)"},
		{"height: 100px", "6(d100.000000,2)"},
		{"width: 50%", ""},
		{";;font-size:9pt", "4(i9.000000,2)"},
		{"font-size:9pt;font-size:10pt", "4(i9.000000,2) 4(i10.000000,2)"},
		{"font-size:99999999999999999999999pt", "4(i9223372036854775808.000000,2)"},
		{"letter-spacing: 99999999999999999999999pt", "11(i9223372036854775808.000000,2)"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(attributes(c.text), c.attributes) << c.text;
}

// Covers the conversion from text, from a number with a unit and from an attribute value. -1
// stands for "no length", so callers have to test for it before they calculate with the result.
TEST(CssAttributes, LengthsInPoints)
{
	EXPECT_DOUBLE_EQ(CSS::valueToPt(cstring("12PT")), 12);
	EXPECT_DOUBLE_EQ(CSS::valueToPt(cstring("1in")), 72);
	EXPECT_DOUBLE_EQ(CSS::valueToPt(cstring("2cm")), 56.69291338582678);
	EXPECT_DOUBLE_EQ(CSS::valueToPt(cstring("1.5em")), 1.5);
	EXPECT_DOUBLE_EQ(CSS::valueToPt(cstring("1vmin")), 72);
	EXPECT_DOUBLE_EQ(CSS::valueToPt(cstring("")), -1);
	// An em given as a typed unit has no length in points and yields -1, whereas the text form
	// "1.5em" above returns its bare number.
	EXPECT_DOUBLE_EQ(CSS::valueToPt(10L, CSS::IAttribute::kUnitTypeEm), -1);
	EXPECT_DOUBLE_EQ(CSS::valueToPt(2.0, CSS::IAttribute::kUnitTypeCM), 2 * 72 / 25.4 * 10);
	EXPECT_DOUBLE_EQ(CSS::valueToPt(static_cast<const CSS::IAtomicAttribute*>(nullptr), CSS::IAttribute::kUnitTypePt), -1);
	// A pixel counts as one point, which is also why "height: 100px" in the attribute table reads
	// as 100 with the point unit.
	EXPECT_DOUBLE_EQ(CSS::pxToPt(7), 7);
	// A family list without entries must answer both getters with an empty text, even for an index
	// past its end.
	CSS::CAttributeFontFamily none{{}};
	EXPECT_EQ(std::string(none.getPrimaryValue()), "");
	EXPECT_EQ(std::string(none.getNthValue(3)), "");
}
