// The outputs of the text attribute state: the kit's inline option lists of
// attribute states (each one parsed by the kit's option-list parser and made
// only of options the text flow reads), tab rulers, the tagged-text attribute
// tags read back through the story import, paragraph rules and placeholder
// marks.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../common/item_doc.h"
#include "pdfkit/optlist.h"
#include "pdfkit/pdf_api.h"
#include "settings/args.h"
#include "styles/cstyle.h"
#include "styles/local_style.h"
#include "text/ctextmodel.h"
#include "../common/temp_dir.h"

namespace {

using itemtest::Doc;

void fold(local_style& st, ctextmodel* story, const char* name, const char* value)
{
	ctext::style run(0);
	run.fProperty = new ctaggedval(name, value, cstring(name) == "ParaStyle" ? IID_IPARASTYLE : IID_IDEFAULTIID);
	st.apply(story, &run, false);
}

void fold_all(local_style& st, ctextmodel* story, std::initializer_list<std::pair<const char*, const char*>> runs)
{
	for (const auto& [name, value] : runs)
		fold(st, story, name, value);
}

struct Written {
	std::string options, usedFont, usedLeading;
	double spaceBefore = 0, inlineHeight = 0;
	int32 rules = 0;
};

Written write(local_style& st, PDF* p = nullptr, ctextmodel* story = nullptr, bool charStyle = false,
	cdocobject::ExportState state = cdocobject::kExport, cdocument* doc = nullptr)
{
	cstring usedFont, usedLeading, lastalignment;
	PMReal inlineHeight;
	Written w;
	local_style::afmd request(0, charStyle, 0.0);
	w.options = st.write(p, doc, story, cstring(), usedFont, usedLeading, state, inlineHeight, "x",
		w.spaceBefore, w.rules, lastalignment, false, request);
	w.inlineHeight = ToDouble(inlineHeight);
	w.usedFont = usedFont;
	w.usedLeading = usedLeading;
	return w;
}

// The options the kit's text flow reads (its chunk options and the text
// model's base options).
const std::set<std::string> kFlowOptions = {"encoding", "embedding", "textformat", "textrise", "shrinklimit",
	"normalize", "fontname", "ascender", "fontsize", "fillcolor", "textrendering", "leading", "horizscaling",
	"underline", "strikeout", "strokecolor", "underlineposition", "underlinewidth", "decorationabove",
	"charspacing", "alignment", "lastalignment", "leftindent", "rightindent", "parindent", "minspacing",
	"maxspacing", "adjustmethod", "nofitlimit", "spreadlimit", "hyphenchar", "hortabmethod", "ruler",
	"tabalignment", "tabalignchar", "leader", "matchbox", "gstate"};

// Parses with the kit and checks every key; "embedding" is taken by the kit
// (fonts are always embedded) without an effect of its own.
void expect_kit_reads(const std::string& options)
{
	pdfkit::optlist parsed;
	ASSERT_NO_THROW(parsed = pdfkit::optlist::parse(options)) << options;
	for (const auto& e : parsed.entries())
		EXPECT_TRUE(kFlowOptions.count(e.key)) << e.key << " in " << options;
}

const char* const kBase = "encoding=unicode embedding textformat=utf8 textrise=0.0 shrinklimit=85% normalize=nfc";

// The document's default paragraph style (size 10, first-line indent 4,
// right indent 0, space after 3) and "Body" (size 9), for walks of states.
void add_walk_styles(Doc& doc)
{
	auto* standard = new cstyle(UIDRef(doc.db(), UID(500)), "", IID_IPARASTYLE);
	standard->fProperties.insert(new crealval(10, IID_IFONTSIZE));
	standard->fProperties.insert(new crealval(4, IID_IINDENTFIRST));
	standard->fProperties.insert(new crealval(0, IID_IINDENTRIGHT));
	standard->fProperties.insert(new crealval(3, IID_ISPACEAFTER));
	doc.d->find_style_list(IID_IPARASTYLE)->insert(standard);
	auto* body = new cstyle(UIDRef(doc.db(), UID(501)), "Body", IID_IPARASTYLE);
	body->fProperties.insert(new crealval(9, IID_IFONTSIZE));
	doc.d->find_style_list(IID_IPARASTYLE)->insert(body);
}

struct Kit {
	PDF* p = PDF_new();
	testutil::temp_dir scratch{"text_options"};
	std::string path = scratch.file("text_options_test.pdf");
	Kit()
	{
		PDF_begin_document(p, path.c_str(), 0, "");
		PDF_begin_page_ext(p, 300, 300, "topdown=true");
	}
	~Kit()
	{
		PDF_delete(p);
		std::filesystem::remove(path);
	}
};

}  // namespace

TEST(TextOptionLists, DefaultsOnly)
{
	const std::string expected = std::string(kBase) +
		" fontname={Verdana} fontsize=11.000000 fillcolor={gray 0.000000} textrendering=0 leading=120%"
		" horizscaling=100.000000% alignment=left lastalignment=left underline=false strikeout=false"
		" charspacing=0.0%";
	EXPECT_EQ(std::string(local_style::defaults_option_list(nullptr)), expected);
	local_style st(nullptr, 0);
	const Written w = write(st);
	EXPECT_EQ(w.options, expected);
	EXPECT_EQ(w.usedFont, " fontname={Verdana} fontsize=11.000000");
	EXPECT_EQ(w.usedLeading, " leading=120%");
	expect_kit_reads(expected);
}

TEST(TextOptionLists, AttributeStates)
{
	Kit kit;
	const struct {
		std::vector<std::pair<const char*, const char*>> tags;
		const char* expected;  // a part of the option list
	} cases[] = {
		{{{"cFont", "Liberation Sans"}, {"cTypeface", "Bold"}, {"cSize", "14"}},
			" fontname={Liberation Sans Bold} fontsize=14.000000 "},
		// Outside text in braces only where its braces balance.
		{{{"cFont", "Odd}Name"}}, " fontname=\"Odd}Name\" "},
		{{{"cColor", "COLOR:CMYK:Process:0,1,1,0"}, {"cColorTint", "50"}},
			" fillcolor={cmyk 0.000000 0.500000 0.500000 0.000000} textrendering=0 "},
		{{{"cColor", "COLOR:RGB:Process:1,0,0"}}, " fillcolor={rgb 1.000000 0.000000 0.000000} "},
		{{{"cColor", "None"}}, " fillcolor={none} textrendering=3 "},
		{{{"cColor", "COLOR:CMYK:Spot:0,0.5,1,0"}}, " fillcolor={spotname {COLOR:CMYK:Spot:0,0.5,1,0} 1.000000} "},
		{{{"cSize", "12"}, {"cUnderline", "1"}, {"cUnderlineOffset", "-1000"}, {"cUnderlineWeightOffset", "-1000"}},
			" underline=true strokecolor={gray 0.000000} underlineposition=6.000000 underlinewidth=12.000000"
			" strokecolor={gray 0.000000} decorationabove=false "},
		{{{"cUnderline", "1"}, {"cUnderlineOffset", "-1001"}}, " underlineposition=auto underlinewidth=auto"},
		{{{"cUnderline", "1"}}, " underlineposition=-10.000000% underlinewidth=auto"},
		{{{"cStrikethru", "1"}, {"cStrikeThroughColor", "COLOR:RGB:Process:0,0,1"}},
			" strikeout=true strokecolor={gray 0.000000} decorationabove=true  strokecolor={rgb 0.000000 0.000000"
			" 1.000000} "},
		{{{"cTracking", "50"}, {"cKerning", "-20"}}, " charspacing=3.000000%"},
		{{{"cSize", "10"}, {"cPosition", "Superscript"}, {"cBaselineShift", "2"}},
			" fontsize=6.670000 textrise=3.000000 textrise=5.000000"},
		{{{"cLeading", "-1"}}, " leading=120% "},
		{{{"cLeading", "14"}}, " leading=14.000000 "},
		{{{"pLeftIndent", "0"}, {"pRightIndent", "0"}, {"pFirstLineIndent", "-6"}},
			" charspacing=0.0% rightindent=0.000000 parindent=-6.000000"},
		{{{"pLeftIndent", "12"}}, " leftindent=12.000000"},
		{{{"pHyphenation", "off"}, {"pMinWordSpace", "0.8"}, {"pMaxWordSpace", "1.33"}},
			" minspacing=40.000000% maxspacing=1596.000000%"},
		{{{"cSize", "10"}, {"cHorizontalScale", "0.8"}, {"cVerticalScale", "0.8"}}, " fontsize=8.000000 "},
		{{{"cHorizontalScale", "0.8"}, {"cVerticalScale", "1"}}, " horizscaling=100.000000% horizscaling=80.000000%"},
		{{{"pTextAlignment", "justify_left"}}, " alignment=justify lastalignment=left "},
		{{{"pTextAlignment", "to_binding"}}, " alignment=right lastalignment=right "},
		{{{"pTabRuler", "36\\,Left\\,.\\,0\\,\\;72\\,Right\\,.\\,0\\,\\;"}, {"tab", ""}, {"tab", ""}},
			" hortabmethod=ruler ruler={ 36.000000 72.000000} tabalignment={ left right} tabalignchar=."},
		{{{"cOverprint", "1"}}, " gstate="},
	};
	// An installed default font, so that the kit can set every list.
	const cstring oldFont = gDefaultFont;
	gDefaultFont = "LiberationSans";
	for (const auto& c : cases) {
		local_style st(nullptr, 0);
		for (const auto& [name, value] : c.tags)
			fold(st, nullptr, name, value);
		const std::string options = write(st, kit.p).options;
		EXPECT_NE(options.find(c.expected), std::string::npos) << c.expected << "\n in " << options;
		expect_kit_reads(options);
		if (options.find("Odd}Name") != std::string::npos)
			continue;  // no such font
		int tf = -1;
		EXPECT_NO_THROW(tf = PDF_add_textflow(kit.p, -1, "Some text\tto set", 0, options.c_str())) << options;
		if (tf >= 0) {
			EXPECT_NO_THROW(PDF_fit_textflow(kit.p, tf, 10, 10, 290, 290, "")) << options;
			PDF_delete_textflow(kit.p, tf);
		}
	}
	gDefaultFont = oldFont;
}

// The kit keeps a paragraph's alignment for the next paragraph: every
// paragraph chunk says its own, left where the state holds none that is
// known; a line end, the top chunk and a character-style request say none.
TEST(TextOptionLists, EveryParagraphSaysItsAlignment)
{
	const struct {
		const char* alignment;  // null: no run
		const char* chunk;
		bool isTop, charStyle;
		const char* expected;  // the alignment options
	} cases[] = {
		{nullptr, "x", false, false, " alignment=left lastalignment=left"},
		{"", "x", false, false, " alignment=left lastalignment=left"},
		{"sideways", "x", false, false, " alignment=left lastalignment=left"},
		{"center", "x", false, false, " alignment=center lastalignment=center"},
		{"justify", "x", false, false, " alignment=justify lastalignment=auto"},
		{nullptr, "\r", false, false, ""},
		{"center", "\n", false, false, ""},
		{nullptr, "x", true, false, ""},
		{"center", "x", false, true, ""},
	};
	for (const auto& c : cases) {
		local_style st(nullptr, 0);
		if (c.alignment)
			fold(st, nullptr, "pTextAlignment", c.alignment);
		cstring usedFont, usedLeading, lastalignment;
		PMReal inlineHeight;
		double spaceBefore = 0;
		int32 rules = 0;
		local_style::afmd request(0, c.charStyle, 0.0);
		const std::string options = st.write(nullptr, nullptr, nullptr, cstring(), usedFont, usedLeading,
			cdocobject::kExport, inlineHeight, c.chunk, spaceBefore, rules, lastalignment, c.isTop, request);
		const std::string at = std::string(c.alignment ? c.alignment : "(none)") + " chunk '" + c.chunk + "'";
		EXPECT_EQ(std::string(lastalignment), c.expected) << at;
		const size_t written = options.find(" alignment=");
		if (*c.expected)
			EXPECT_NE(options.find(c.expected), std::string::npos) << at << " in " << options;
		else
			EXPECT_EQ(written, std::string::npos) << at << " in " << options;
	}
}

TEST(TextOptionLists, ConsumedOncePerParagraph)
{
	local_style st(nullptr, 0);
	fold_all(st, nullptr, {{"pLeftIndent", "12"}, {"pSpaceBefore", "4"}, {"pSpaceAfter", "6"}});
	Written w = write(st);
	EXPECT_NE(w.options.find(" leftindent=12.000000"), std::string::npos);
	EXPECT_EQ(w.spaceBefore, 4.0);
	w = write(st);
	EXPECT_EQ(w.options.find("leftindent"), std::string::npos);
	EXPECT_EQ(w.spaceBefore, 0.0);
	st.reactivate_para_settings();
	EXPECT_NE(write(st).options.find(" leftindent=12.000000"), std::string::npos);
	// The next paragraph starts with the space after of this one.
	fold(st, nullptr, "ParaStyle", "");
	EXPECT_EQ(write(st).spaceBefore, 6.0);

	// A character-style request reads level 1 alone and no paragraph settings.
	fold(st, nullptr, "pLeftIndent", "12");
	const std::string charOnly = write(st, nullptr, nullptr, true).options;
	EXPECT_EQ(charOnly.find("fontname"), std::string::npos);
	EXPECT_EQ(charOnly.find("leftindent"), std::string::npos);
}

TEST(TabRulers, Notations)
{
	local_style st(nullptr, 0);
	double first = 0;
	const std::string two = "36\\,Left\\,.\\,0\\,\\;72\\,Right\\,.\\,0\\,\\;";
	st.fTabCounter = 0;
	EXPECT_EQ(std::string(st.write_tabs(two, first)),
		" hortabmethod=ruler ruler={ 36.000000 72.000000} tabalignment={ left right}");
	EXPECT_EQ(first, 36.0);
	st.fTabCounter = 2;
	EXPECT_EQ(std::string(st.write_tabs(two, first)),
		" hortabmethod=ruler ruler={ 36.000000 72.000000} tabalignment={ left right} tabalignchar=. leader={text={}}");
	// Behind a tab past the last stop the defaults come back.
	st.fTabCounter = 3;
	EXPECT_EQ(std::string(st.write_tabs(two, first)),
		" hortabmethod=ruler ruler={ 36.000000 72.000000} tabalignment={ left right} tabalignchar=. leader={text={}}");
	// Type Char is decimal; a leader of blanks writes the empty one, of dots those.
	st.fTabCounter = 1;
	EXPECT_EQ(std::string(st.write_tabs("20\\,Char\\,,\\,1\\,   \\;", first)),
		" hortabmethod=ruler ruler={ 20.000000} tabalignment={ decimal} tabalignchar=, leader={text={}}");
	EXPECT_EQ(std::string(st.write_tabs("20\\,Left\\,x\\,0\\,...\\;", first)),
		" hortabmethod=ruler ruler={ 20.000000} tabalignment={ left} tabalignchar=x leader={text={...}}");
	// Bracket notation.
	EXPECT_EQ(std::string(st.write_tabs("[a#b 12.5 center .x],[c#d 40 right -y]", first)),
		" hortabmethod=ruler ruler={ 12.500000 40.000000} tabalignment={ center right} tabalignchar=x leader={text={}}");
	// Forty stops write the first 32; nothing readable writes nothing.
	std::string many;
	for (int i = 1; i <= 40; ++i)
		many += std::to_string(i) + "\\,Left\\,.\\,0\\,\\;";
	const std::string written = st.write_tabs(many, first);
	EXPECT_NE(written.find(" 32.000000}"), std::string::npos);
	EXPECT_EQ(written.find(" 33.000000"), std::string::npos);
	EXPECT_EQ(std::string(st.write_tabs("", first)), "");
	EXPECT_EQ(first, std::numeric_limits<double>::min());
	expect_kit_reads(written);
}

TEST(TaggedAttributeOutput, WrittenAndReadBack)
{
	local_style st(nullptr, 0);
	fold_all(st, nullptr, {{"cFont", "Arial"}, {"cSize", "12"}, {"cUnderline", "1"}});
	EXPECT_EQ(std::string(st.write()), "<cFont:Arial><cSize:12.000000><cUnderline:1>");
	local_style shift(nullptr, 0);
	fold_all(shift, nullptr, {{"cBaselineShift", "0"}, {"cUnderlineOffset", "-9999"}, {"pHyphenation", "auto"}});
	EXPECT_EQ(std::string(shift.write()), "");
	fold(shift, nullptr, "pFirstLineIndent", "5");
	EXPECT_EQ(std::string(shift.write()), "<pFirstLineIndent:5.000000>");
	EXPECT_EQ(std::string(shift.write()), "");  // written once

	// Tag written -> story import -> same values in effect.
	Doc doc;
	local_style from(doc.db(), 0);
	const std::pair<const char*, const char*> tags[] = {{"cFont", "Liberation Serif"}, {"cSize", "9.5"},
		{"cColor", "COLOR:RGB:Process:0,0.5,1"}, {"cColorTint", "50"}, {"cLeading", "13"},
		{"cHorizontalScale", "0.9"}, {"pTextAlignment", "center"}, {"cPosition", "subscript"},
		{"cUnderline", "1"}, {"cStrikethru", "1"}, {"cTracking", "20"}, {"cLanguage", "German"},
		{"pHyphenation", "off"}, {"pMinWordSpace", "0.75"}, {"pLeftIndent", "10"}, {"pRightIndent", "4"},
		{"pSpaceBefore", "3"}, {"pSpaceAfter", "2"}};
	for (const auto& [name, value] : tags)
		fold(from, nullptr, name, value);
	const cstring written = from.write();
	ctextmodel story(UIDRef(doc.db(), UID(400)), doc.db(), nullptr);
	ASSERT_EQ(story.insert_text("%!TT<ParaStyle:>" + written + "text", -1, false, nullptr, false, cstring(), 0), 0);
	local_style back(doc.db(), 0);
	clist_iterator<ctext::style> it(&story.fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next())
		back.apply(&story, r, false);
	const PMIID reals[] = {IID_IFONTSIZE, IID_IFONTTINT, IID_ILEADING, IID_IGLYPHSCALE_X, IID_ITRACKKERN,
		IID_IWORDSPACE_MIN, IID_IINDENTLEFT, IID_IINDENTRIGHT, IID_ISPACEBEFORE, IID_ISPACEAFTER};
	for (PMIID id : reals) {
		crealval* v = back.get_property<crealval>(id);
		ASSERT_NE(v, nullptr) << id << " from " << written;
		EXPECT_DOUBLE_EQ(v->fValue, from.get_property<crealval>(id)->fValue) << id;
	}
	EXPECT_EQ(back.get_property<crealval>(IID_IFONTTINT)->fValue, 0.5);  // the tint round trip keeps 0.5
	EXPECT_EQ(std::string(back.get_property<cstringval>(IID_IHYPHENMETHOD)->fValue), "0");  // off, as "0"
	for (PMIID id : {IID_IFONTNAME, IID_IALIGNMENT, IID_IPOSITION, IID_ILANGUAGE}) {
		cstringval* v = back.get_property<cstringval>(id);
		ASSERT_NE(v, nullptr) << id;
		EXPECT_EQ(std::string(v->fValue), std::string(from.get_property<cstringval>(id)->fValue)) << id;
	}
	EXPECT_EQ(back.get_property<cint32val>(IID_IUNDERLINE)->fValue, 1);
	EXPECT_EQ(back.get_property<cint32val>(IID_ISTRIKETHRU)->fValue, 1);
	ccolor* color = back.get_property<ccolor>(IID_IFONTCOLOR);
	ASSERT_NE(color, nullptr);
	EXPECT_EQ(std::string(color->colspace), "rgb");
	EXPECT_EQ(color->c2, 0.5);
	EXPECT_EQ(color->c3, 1.0);
}

TEST(TextAttributeCascade, LevelsRulesAndPlaceholders)
{
	Doc doc;
	auto add = [&](PMIID kind, long uid, const char* name, long basedOn) {
		auto* s = new cstyle(UIDRef(doc.db(), UID(uid)), name, kind);
		s->fBasedOn = UID(basedOn);
		doc.d->find_style_list(kind)->insert(s);
		return s;
	};
	add(IID_IPARASTYLE, 600, "", 0)->fProperties.insert(new crealval(8.0, IID_IFONTSIZE));
	cstyle* body = add(IID_IPARASTYLE, 601, "Body", 0);
	body->fProperties.insert(new crealval(10.0, IID_IFONTSIZE));
	body->fProperties.insert(new cint32val(1, IID_IABOVELINE_ON));
	body->fProperties.insert(new crealval(2.0, IID_IABOVELINE_WIDTH));
	add(IID_ICHARSTYLE, 602, "Em", 0)->fProperties.insert(new crealval(12.0, IID_IFONTSIZE));
	// Three styles based on each other in a ring: the chain stops where it
	// comes back.
	add(IID_IPARASTYLE, 603, "R1", 605)->fProperties.insert(new crealval(7.0, IID_IFONTSIZE));
	add(IID_IPARASTYLE, 604, "R2", 603);
	add(IID_IPARASTYLE, 605, "R3", 604);

	ctextmodel story(UIDRef(doc.db(), UID(400)), doc.db(), nullptr);
	story.fState = cdocobject::kExport;
	local_style st(doc.db(), 0);
	auto size = [&] { return st.get_property<crealval>(IID_IFONTSIZE)->fValue; };
	EXPECT_EQ(size(), 8.0);  // the document default
	fold(st, &story, "ParaStyle", "Body");
	EXPECT_EQ(size(), 10.0);
	fold(st, &story, "CharStyle", "Em");
	EXPECT_EQ(size(), 12.0);
	fold(st, &story, "cSize", "14");
	EXPECT_EQ(size(), 14.0);
	fold_all(st, &story, {{"cSize", ""}, {"CharStyle", ""}});
	EXPECT_EQ(size(), 10.0);
	// A character style keeps the paragraph's indents to restore.
	fold_all(st, &story, {{"pLeftIndent", "9"}, {"CharStyle", "Em"}});
	EXPECT_EQ(st.get_left_indent(), 9.0);

	// The paragraph style's rule above, anchored in the option list.
	ASSERT_EQ(story.ex().fParaLines.size(), 1u);
	EXPECT_EQ(story.ex().fParaLines[0]->fWidth, 2.0);
	EXPECT_EQ(story.ex().fParaLines[0]->fOn, 1);
	Written w = write(st, nullptr, &story);
	EXPECT_NE(w.options.find(" matchbox={boxwidth=0 boxheight={0 0} name=pararule_400_1} "), std::string::npos);
	EXPECT_EQ(w.rules, 1);
	expect_kit_reads(w.options);
	EXPECT_EQ(write(st, nullptr, &story, false, cdocobject::kExportBlind).options.find("pararule"),
		std::string::npos);
	// Rule tags: the rule below is made once and takes the later tags.
	fold(st, &story, "pRuleBelowOn", "1");
	fold(st, &story, "pRuleBelowColor", "Red");
	fold(st, &story, "pRuleAboveTint", "50");
	ASSERT_NE(st.get_below_line(), nullptr);
	EXPECT_EQ(std::string(st.get_below_line()->fColor), "Red");
	EXPECT_EQ(st.get_property_of<cint32val>(IID_IBELOWLINE_MARK, local_style::kPara)->fValue, 2);
	EXPECT_EQ(story.ex().fParaLines[0]->fTint, 50.0);
	fold(st, &story, "pRuleAboveOn", "");
	EXPECT_EQ(st.fAboveLine, nullptr);
	EXPECT_EQ(story.ex().fParaLines.size(), 2u);

	fold(st, &story, "ParaStyle", "R2");
	EXPECT_EQ(size(), 7.0);

	// Placeholder marks (adornment "p"): a band behind the text.
	if (!gArgs)
		args::init(cstring("/tmp"));
	const UInt32 old = gArgs->adornments;
	gArgs->adornments |= 0x80;
	fold(st, &story, "qz", "1, 1 0 0 \"\"");
	EXPECT_EQ(st.get_property<cint32val>(IID_IUNDERLINE)->fValue, 1);
	EXPECT_EQ(st.get_property<crealval>(IID_IUNDERLINE_OFFSET)->fValue, -1000.0);
	EXPECT_NEAR(st.get_property<ccolor>(IID_IUNDERLINE_COLOR)->c1, 0.8, 1e-9);
	fold(st, &story, "qz", "");
	EXPECT_EQ(st.get_property<cint32val>(IID_IUNDERLINE)->fValue, 0);
	gArgs->adornments = old;
}

TEST(TextOptionLists, InlineFramePlacedOnce)
{
	Kit kit;
	Doc doc;
	chierarchy* frame = doc.item(77, PMRect_(0, 0, 40, 20));
	local_style st(nullptr, 0);
	ctext::style run(0);
	auto* in = new cinline;
	in->mytag.fName = "in";
	in->mytag.value = "type=inline";
	in->set_frame(frame, false);
	run.fProperty = in;
	st.apply(nullptr, &run, false);
	const Written first = write(st, kit.p);
	const size_t at = first.options.find(" matchbox={boxwidth=40.000000 boxheight={");
	ASSERT_NE(at, std::string::npos) << first.options;
	EXPECT_NE(first.options.find("name=inline_77} "), std::string::npos) << first.options;
	EXPECT_GE(first.inlineHeight, 20.0);  // the frame's height above the descender
	EXPECT_EQ(frame->fInlineInfos->fFontsize, 11.0);
	expect_kit_reads(first.options);
	const Written second = write(st, kit.p);
	EXPECT_EQ(second.options.find("matchbox"), std::string::npos);
	EXPECT_EQ(second.inlineHeight, 0.0);

	// Overprinting chunks of one walk share one graphics state.
	fold_all(st, nullptr, {{"cOverprint", "1"}});
	const std::string a = write(st, kit.p).options, b = write(st, kit.p).options;
	ASSERT_NE(a.find(" gstate="), std::string::npos);
	EXPECT_EQ(a.substr(a.find(" gstate=")), b.substr(b.find(" gstate=")));
}

TEST(TextOptionLists, ColourTheDocumentNoLongerHas)
{
	Doc doc;
	local_style st(doc.db(), 0);
	fold_all(st, nullptr, {{"cUnderline", "1"}});
	st.get_property<ccolor>(IID_IFONTCOLOR)->fSwatchUID = UID(9999);
	const std::string options = write(st, nullptr, nullptr, false, cdocobject::kExport, doc.d).options;
	EXPECT_EQ(options.find("fillcolor"), std::string::npos) << options;
	EXPECT_NE(options.find(" underline=true underlineposition="), std::string::npos) << options;
	expect_kit_reads(options);
}

// A state lent by a scope and untouched since is written through the scope:
// every such write answers what a state built afresh answers and consumes
// the same values, also where the writing reads more than the state (a
// space before, a value out of range, a binding-relative alignment); a state
// the scope did not lend is written as it is.
TEST(TextOptionLists, UntouchedLentStatesWrittenAsFreshOnes)
{
	struct {
		const char* what;
		std::vector<std::pair<PMIID, double>> reals;
		const char* alignment;
	} const cases[] = {
		{"indents", {{IID_IFONTSIZE, 10}, {IID_IINDENTLEFT, 8}, {IID_IINDENTRIGHT, 0}, {IID_IINDENTFIRST, 5}}, ""},
		{"space before", {{IID_ISPACEBEFORE, 6}, {IID_IINDENTFIRST, 2}}, ""},
		{"size out of range", {{IID_IFONTSIZE, 5000}, {IID_ILEADING, 12}}, ""},
		{"binding side", {{IID_IINDENTRIGHT, 3}}, "tobinding"},
		{"centred", {{IID_IFONTSIZE, 7.5}}, "center"},
	};
	const PMIID watched[] = {IID_IFONTSIZE, IID_IINDENTLEFT, IID_IINDENTRIGHT, IID_IINDENTFIRST, IID_ISPACEBEFORE};
	auto value_of = [](local_style& st, PMIID id) {
		crealval* v = st.get_property<crealval>(id);
		return v ? v->fValue : -1.0;
	};
	for (const auto& c : cases) {
		Doc doc;
		auto* standard = new cstyle(UIDRef(doc.db(), UID(500)), "", IID_IPARASTYLE);
		for (const auto& [id, value] : c.reals)
			standard->fProperties.insert(new crealval(value, id));
		if (*c.alignment)
			standard->fProperties.insert(new cstringval(c.alignment, IID_IALIGNMENT));
		doc.d->find_style_list(IID_IPARASTYLE)->insert(standard);
		ctextmodel story(UIDRef(doc.db(), UID(400)), doc.db(), nullptr);
		local_style reference(doc.db(), 0);
		const Written want = write(reference, nullptr, &story, false, cdocobject::kExport, doc.d);
		const fresh_styles scope(doc.db());
		// Odd rounds read the answers from the note the scope answers by.
		for (int round = 0; round < 6; ++round) {
			local_style own(doc.db(), 0);
			local_style* lent = round < 4 ? fresh_styles::borrow(doc.db()) : &own;
			ASSERT_NE(lent, nullptr);
			written_options::answers got;
			local_style::afmd request(0, false, 0.0);
			cstring options;
			if (round % 2 == 0) {
				options = fresh_styles::write_untouched(
					*lent, nullptr, doc.d, &story, cdocobject::kExport, "x", got, request);
			} else {
				std::unique_ptr<written_options> own_note;
				const written_options& noted = fresh_styles::note_untouched(
					*lent, nullptr, doc.d, &story, cdocobject::kExport, "x", request, own_note);
				options = noted.options();
				got = noted.noted();
			}
			EXPECT_EQ(std::string(options), want.options) << c.what << " " << round;
			EXPECT_EQ(std::string(got.usedFont), want.usedFont) << c.what << " " << round;
			EXPECT_EQ(std::string(got.usedLeading), want.usedLeading) << c.what << " " << round;
			EXPECT_EQ(got.spaceBefore, want.spaceBefore) << c.what << " " << round;
			for (PMIID id : watched)
				EXPECT_EQ(value_of(*lent, id), value_of(reference, id)) << c.what << " " << round << " " << id;
			if (lent != &own)
				fresh_styles::give_back(lent);
		}
	}
}

// The chunks of one walk written through its walk options answer what
// writing each state afresh answers, chunk by chunk, while the states repeat
// (paragraph after paragraph of one style) and change (tags, indents,
// spaces, tabs) and consume their indents and spaces as that writing does.
TEST(TextOptionLists, WalkOptionsAnswerAsWritingEachState)
{
	Doc doc;
	add_walk_styles(doc);
	ctextmodel story(UIDRef(doc.db(), UID(400)), doc.db(), nullptr);
	// The runs folded in before each chunk.
	const std::vector<std::vector<std::pair<const char*, const char*>>> chunks = {
		{{"ParaStyle", ""}}, {{"ParaStyle", ""}}, {{"ParaStyle", ""}}, {}, {{"cSize", "12"}}, {{"cSize", "12"}},
		{{"ParaStyle", ""}}, {{"ParaStyle", "Body"}}, {{"ParaStyle", "Body"}}, {{"pLeftIndent", "6"}}, {},
		{{"pSpaceBefore", "5"}}, {}, {{"tab", ""}}, {{"tab", ""}}, {{"ParaStyle", ""}}, {{"ParaStyle", ""}},
		{{"pTextAlignment", "tobinding"}}, {{"pTextAlignment", "tobinding"}}, {{"ParaStyle", ""}},
		// A state changing at every chunk: the walk stops keeping, then
		// keeps again where the states repeat.
		{{"cSize", "13"}}, {{"cSize", "14"}}, {{"cSize", "15"}}, {{"cSize", "16"}}, {{"cSize", "17"}},
		{{"cSize", "18"}}, {{"cSize", "19"}}, {{"cSize", "20"}}, {{"cSize", "21"}}, {{"cSize", "22"}},
		{{"cSize", "23"}}, {{"pLeftIndent", "2"}}, {}, {}, {{"ParaStyle", ""}}, {{"ParaStyle", ""}},
	};
	// Walks that read the answers from the note the walk answers by go the
	// same way.
	for (const auto& [chunk, byNote] : {std::pair{"x", false}, std::pair{"\n", false}, std::pair{"x", true},
			 std::pair{"\n", true}}) {
		local_style walked(doc.db(), 0), reference(doc.db(), 0);
		walk_options walk;
		size_t n = 0;
		for (const auto& runs : chunks) {
			for (const auto& [name, value] : runs) {
				fold(walked, &story, name, value);
				fold(reference, &story, name, value);
			}
			cstring usedFont, usedLeading, lastalignment;
			PMReal inlineHeight;
			double spaceBefore = 0;
			int32 rules = 0;
			local_style::afmd plainRequest(0, false, 0.0), request(0, false, 0.0);
			const cstring want = reference.write(nullptr, doc.d, &story, cstring(), usedFont, usedLeading,
				cdocobject::kExport, inlineHeight, chunk, spaceBefore, rules, lastalignment, false, plainRequest);
			written_options::answers got;
			cstring options;
			if (byNote) {
				const written_options& noted = walk.note(walked, nullptr, doc.d, &story, cdocobject::kExport, chunk, request);
				options = noted.options();
				got = noted.noted();
			} else {
				options = walk.write(walked, nullptr, doc.d, &story, cdocobject::kExport, chunk, got, request);
			}
			const std::string at = std::string(chunk) + (byNote ? " noted" : "") + " chunk " + std::to_string(n++);
			EXPECT_EQ(std::string(options), std::string(want)) << at;
			EXPECT_EQ(std::string(got.usedFont), std::string(usedFont)) << at;
			EXPECT_EQ(std::string(got.usedLeading), std::string(usedLeading)) << at;
			EXPECT_EQ(std::string(got.lastalignment), std::string(lastalignment)) << at;
			EXPECT_EQ(got.spaceBefore, spaceBefore) << at;
			EXPECT_EQ(std::string(request.fontName), std::string(plainRequest.fontName)) << at;
			EXPECT_EQ(request.fontSize, plainRequest.fontSize) << at;
			EXPECT_TRUE(walked.same_for_write(reference)) << at;
		}
	}
}

// A write noted for a chunk answers the requests of chunks that are line
// ends exactly where its own chunk is one ("\n", "\r", "\r\n"), and those of
// other chunks where it is none.
TEST(TextOptionLists, NotedWritesTellLineEnds)
{
	Doc doc;
	ctextmodel story(UIDRef(doc.db(), UID(400)), doc.db(), nullptr);
	const std::vector<std::pair<const char*, bool>> chunks = {{"\n", true}, {"\r", true}, {"\r\n", true},
		{"", false}, {"a", false}, {"\n\r", false}, {"\n\n", false}, {"\r\r", false}, {"a\n", false},
		{"\r\na", false}, {"\t", false}, {"ab", false}};
	for (const auto& [noted, notedEnd] : chunks) {
		local_style st(doc.db(), 0);
		local_style::afmd request(0, false, 0.0);
		written_options written;
		written.note(st, nullptr, doc.d, &story, cdocobject::kExport, cstring(noted), request);
		for (const auto& [asked, askedEnd] : chunks)
			EXPECT_EQ(written.same_request(nullptr, doc.d, cdocobject::kExport, cstring(asked), request),
				notedEnd == askedEnd)
				<< "noted '" << noted << "' asked '" << asked << "'";
	}
}

// The kept writes of a document's export answer every chunk of later walks
// (the stories of further products) as writing its state does: states that
// repeat from walk to walk, more of them than are kept, and a colour of the
// document's swatches whose values change between two walks. Without a
// scope for the document and the PDF nothing is answered.
TEST(TextOptionLists, ExportOptionsAnswerAsWritingEachState)
{
	Kit kit;
	Doc doc, other;
	add_walk_styles(doc);
	// The swatch "Red", and a character style of that colour.
	const ccolor swatched(doc.db(), "Red", "rgb", true, 1, 0, 0, 0, IID_IFONTCOLOR);
	auto* red = new cstyle(UIDRef(doc.db(), UID(502)), "Red", IID_ICHARSTYLE);
	red->fProperties.insert(new ccolor("Red", "", 0, 0, 0, 0, IID_IFONTCOLOR));
	doc.d->find_style_list(IID_ICHARSTYLE)->insert(red);
	ctextmodel story(UIDRef(doc.db(), UID(400)), doc.db(), nullptr);
	const std::vector<std::vector<std::pair<const char*, const char*>>> chunks = {
		{{"ParaStyle", ""}}, {}, {{"ParaStyle", "Body"}}, {{"pLeftIndent", "6"}}, {{"pSpaceBefore", "5"}},
		{{"tab", ""}}, {{"CharStyle", "Red"}}, {{"CharStyle", ""}}, {{"ParaStyle", ""}}};
	// The fourth walk meets more states than are kept.
	std::vector<std::vector<std::pair<const char*, const char*>>> more = chunks;
	static const char* const kSizes[] = {"13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24",
		"25", "26", "27", "28", "29", "30"};
	for (const char* size : kSizes)
		more.push_back({{"cSize", size}});
	static_assert(std::size(kSizes) > export_options::kKept);
	local_style::afmd none(0, false, 0.0);
	{
		local_style st(doc.db(), 0);
		EXPECT_EQ(export_options::note(st, kit.p, doc.d, &story, cdocobject::kExport, "x", none), nullptr);
	}
	const export_options scope(doc.d, kit.p);
	int swatchesChanged = 0;
	for (int walk = 0; walk < 6; ++walk) {
		local_style walked(doc.db(), 0), reference(doc.db(), 0);
		EXPECT_EQ(export_options::note(walked, nullptr, doc.d, &story, cdocobject::kExport, "x", none), nullptr);
		EXPECT_EQ(export_options::note(walked, kit.p, other.d, &story, cdocobject::kExport, "x", none), nullptr);
		size_t n = 0;
		for (const auto& runs : walk == 3 ? more : chunks) {
			for (const auto& [name, value] : runs) {
				fold(walked, &story, name, value);
				fold(reference, &story, name, value);
			}
			{
				const char* chunk = n % 3 == 2 ? "\n" : "x";
				cstring usedFont, usedLeading, lastalignment;
				PMReal inlineHeight;
				double spaceBefore = 0;
				int32 rules = 0;
				local_style::afmd plainRequest(0, false, 0.0), request(0, false, 0.0);
				const cstring want = reference.write(kit.p, doc.d, &story, cstring(), usedFont, usedLeading,
					cdocobject::kExport, inlineHeight, chunk, spaceBefore, rules, lastalignment, false, plainRequest);
				const written_options* noted =
					export_options::note(walked, kit.p, doc.d, &story, cdocobject::kExport, chunk, request);
				ASSERT_NE(noted, nullptr);
				const std::string at = "walk " + std::to_string(walk) + " chunk " + std::to_string(n++);
				EXPECT_EQ(std::string(noted->options()), std::string(want)) << at;
				EXPECT_EQ(std::string(noted->noted().usedFont), std::string(usedFont)) << at;
				EXPECT_EQ(std::string(noted->noted().usedLeading), std::string(usedLeading)) << at;
				EXPECT_EQ(std::string(noted->noted().lastalignment), std::string(lastalignment)) << at;
				EXPECT_EQ(noted->noted().spaceBefore, spaceBefore) << at;
				EXPECT_EQ(std::string(request.fontName), std::string(plainRequest.fontName)) << at;
				EXPECT_EQ(request.fontSize, plainRequest.fontSize) << at;
				EXPECT_TRUE(walked.same_for_write(reference)) << at;
			}
			// The swatch the character style's colour is bound to takes other
			// values behind the first walk.
			if (ccolor* c = reference.get_property_of<ccolor>(IID_IFONTCOLOR, local_style::kCharStyle);
				c && c->fSwatchUID.uid != 0 && walk == 1) {
				auto* swatch = dynamic_cast<ccolor*>(doc.db()->get_object(c->fSwatchUID));
				ASSERT_NE(swatch, nullptr);
				swatch->c2 = 0.5;
				++swatchesChanged;
			}
		}
	}
	EXPECT_EQ(swatchesChanged, 1);

	// Two equal states bound to the swatch before its values change: the
	// second is written with the new values, not answered by the first.
	local_style first(doc.db(), 0), second(doc.db(), 0);
	fold(first, &story, "CharStyle", "Red");
	fold(second, &story, "CharStyle", "Red");
	ASSERT_TRUE(first.same_for_write(second));
	const cstring chunk = "x";
	local_style::afmd request(0, false, 0.0);
	auto options_of = [&](local_style& st) {
		return std::string(export_options::note(st, kit.p, doc.d, &story, cdocobject::kExport, chunk, request)->options());
	};
	const std::string before = options_of(first);
	ccolor* c = second.get_property_of<ccolor>(IID_IFONTCOLOR, local_style::kCharStyle);
	ASSERT_TRUE(c && c->fSwatchUID.uid != 0);
	dynamic_cast<ccolor*>(doc.db()->get_object(c->fSwatchUID))->c3 = 0.25;
	const std::string after = options_of(second);
	EXPECT_NE(after, before);
	EXPECT_NE(after.find("fillcolor={rgb 1.000000 0.500000 0.250000}"), std::string::npos) << after;
}
