// The writers of the HTML export on documents built in memory: alignment
// words, the order of the style sheet (a based-on cycle ends), unnamed
// paragraphs that follow the next style of the paragraph before them, the
// text escapes, the captured srcDoc text of the output and the border classes
// of the head.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../common/item_doc.h"
#include "../common/temp_dir.h"
#include "html/htmlcontent.h"
#include "html/htmlhead.h"
#include "html/htmlout.h"
#include "html/htmlstyles.h"
#include "html/texttohtml.h"
#include "sdk/iids.h"
#include "styles/cstyle.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace {

using itemtest::Doc;

// The parent is given by uid, not by pointer, so a style may name one that is added later. The
// loop of 303 and 304 needs this. The style is returned so that a caller can set more on it, such
// as its next style.
cstyle* para(Doc& doc, int32 uid, const char* name, int32 basedOn, bool root = false)
{
	auto* st = new cstyle(UIDRef(doc.db(), UID(uid)), name, IID_IPARASTYLE);
	st->set_based_on(UID(basedOn));
	st->set_is_root(root);
	doc.d->add_style(st, IID_IPARASTYLE);
	return st;
}

// Each name is followed by a space, so the expected strings end in one. The style found is used
// without a check: the list may hold only paragraph styles of this document.
std::string names(Doc& doc, const UIDList& list)
{
	std::string out;
	for (int32 i = 0; i < list.Length(); ++i)
		out += std::string(doc.d->find_style(list[i], IID_IPARASTYLE)->get_name(false)) + " ";
	return out;
}

}  // namespace

TEST(HtmlExport, AlignmentWords)
{
	// The split of justified words depends on case: "justifyleft" gives justify with a last line
	// of left, but "JustifyLeft" is merely put into lower case as a whole. The last-line word
	// stays empty for the other alignments.
	const struct {
		const char* in;
		const char* align;
		const char* last;
	} rows[] = {
		{"center", "center", ""},
		{"Center", "center", ""},
		{"justifyleft", "justify", "left"},
		{"justify_full", "justify", "justify"},
		{"JustifyLeft", "justifyleft", ""},
		{"ToSpine", "left", ""},
		{"awaybindiing", "right", ""},
		{"AwayFromSpine", "right", ""},
	};
	for (const auto& r : rows) {
		cstring a, l;
		html::alignment_to_html(r.in, a, l);
		EXPECT_EQ(std::string(a), r.align) << r.in;
		EXPECT_EQ(std::string(l), r.last) << r.in;
	}
}

TEST(HtmlExport, StylesParentsFirstAndCyclesEnd)
{
	Doc doc;
	para(doc, 300, "Root", 0, true);
	para(doc, 301, "Child", 300);
	para(doc, 302, "Grandchild", 301);
	para(doc, 303, "Loop1", 304);
	para(doc, 304, "Loop2", 303);
	para(doc, 305, "Second", 300);
	// The parent precedes its children, but siblings need not follow their uids: Second (305)
	// comes before Child (301). Loop1 and Loop2 are based on each other, and each appears once.
	EXPECT_EQ(names(doc, html::get_all_styles(*doc.d, cstyle::kParagraphStyle)),
		"Root Second Child Grandchild Loop1 Loop2 ");
	EXPECT_EQ(names(doc, html::get_styles_based_on(*doc.d, UID(300))), "Second Child Grandchild ");
	// The style asked about is left out of its own result, even though the cycle leads back to it.
	EXPECT_EQ(names(doc, html::get_styles_based_on(*doc.d, UID(303))), "Loop2 ");
}

TEST(HtmlExport, UnnamedParagraphFollowsTheNextStyle)
{
	Doc doc;
	para(doc, 300, "Root", 0, true);
	para(doc, 301, "Body", 300)->set_next(UID(302));
	para(doc, 302, "Body2", 300);
	chierarchy* frame = doc.item(40);
	// The conversion comes first because the story is then taken from the frame's fTextData.
	frame->convert_to_textframe();
	ctextmodel* story = frame->fTextData;
	story->fText->fText = "one\rtwo";
	story->fText->fStyles.insert(ctext::style::new_style(UIDRef::gNull, "<ParaStyle:Body>", 0, nullptr));
	// The return character sits at offset 3, so the second paragraph and its unnamed style start
	// at 4. The paragraph before it uses Body, whose next style is 302, which is why Body2 is
	// expected.
	story->fText->fStyles.insert(ctext::style::new_style(UIDRef::gNull, "<ParaStyle:>", 4, nullptr));
	html::htmlout out;
	out.begin_capture();
	EXPECT_EQ(html::export_story(out, *story, 0), 0);
	const std::string text = out.end_capture();
	EXPECT_NE(text.find("<p class='internal-hyphened  dovant_Body'>"), std::string::npos) << text;
	EXPECT_NE(text.find("<p class='internal-hyphened  dovant_Body2'>"), std::string::npos) << text;
	// The name given for the export is taken back.
	clist_iterator<ctext::style> it(&story->fText->fStyles);
	// first() stands on the Body run, so next() gives the unnamed one at offset 4.
	it.first();
	EXPECT_EQ(std::string(it.next()->get_content()), "");
}

TEST(HtmlExport, TextEscapesAndCapture)
{
	EXPECT_EQ(std::string(html::escape_text("a & <b> \"c\" 'd'")), "a &amp; &lt;b&gt; &quot;c&quot; &#39;d&#39;");
	// CSS escapes "\HH ": strings and comments keep their text and cannot end;
	// a class name in a selector names exactly that class.
	const struct {
		// The three functions share one signature, so a single loop can test them. The space after
		// an escape ends it: in \22 al the letter a would otherwise be read as a further hex
		// digit.
		cstring (*escape)(const cstring&);
		const char* in;
		const char* out;
	} css[] = {
		{ html::css_string_text, "Ar'i\"al\\<b>\n", "Ar\\27 i\\22 al\\5C \\3C b\\3E \\A " },
		{ html::css_string_text, "Über * Font", "Über * Font" },
		{ html::css_comment_text, "Red*/</style>", "Red\\2A /\\3C /style\\3E " },
		{ html::css_ident_text, "dovant_Q&A", "dovant_Q\\26 A" },
		{ html::css_ident_text, "dovant_Heading0x00201", "dovant_Heading0x00201" },
	};
	for (const auto& r : css)
		EXPECT_EQ(std::string(r.escape(r.in)), r.out) << r.in;
	html::htmlout out;
	out.begin_capture();
	out << "outer ";
	// Captures nest: the inner end_capture returns just its own text, and writing then continues
	// in the outer one, which never receives "inner".
	out.begin_capture();
	out << "inner";
	EXPECT_EQ(std::string(out.end_capture()), "inner");
	out.printf("%.4lf", 1.5);
	EXPECT_EQ(std::string(out.end_capture()), "outer 1.5000");
}

TEST(HtmlExport, UnfinishedFileLeavesNoTrace)
{
	const testutil::temp_dir dir;
	const std::string path = dir.path() + "/doc.html";
	{
		// The block ends the life of out before the directory is checked, since the clean-up
		// happens when it is destroyed.
		html::htmlout out;
		ASSERT_EQ(out.open(path), 0);
		out << "<html>";
	}
	// Without commit the temporary file goes and no HTML file appears.
	EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(HtmlExport, ConversionRecords)
{
	TextToHTMLParser& parser = TextToHTMLParser::getInstance();
	EXPECT_EQ(&parser, &TextToHTMLParser::getInstance());
	// A class added to or taken from this table has to change the count here as well.
	EXPECT_EQ(parser.supportedTextToCSSAttributeClasses.size(), 40u);
	TextToHTMLParser::Options o;
	EXPECT_FALSE(o.isValid());
	o.fOutputFolder = "/out";
	o.fOutputName = "a.html";
	EXPECT_TRUE(o.isValid());
	// Apart from the folder and name set above, this text pins down the defaults, among them a
	// length of -1 and WriteCSS switched on. A new option or another order changes it.
	EXPECT_EQ(std::string(o.toString()),
		"OutputFolder: /out\nOutputName: a.html\nOutputBuffer: 0\nStartPosition: 0\nLength: -1\nDocumentTitle: \n"
		"CopyImages: 0\nExportUnsupportedAsPNG: 0\nExportNonExistingAsPNG: 0\nWriteCSS: 1\nCSSEscapeMode: 0\n"
		"BodyOnly: 0\nEscapeBrackets: 0\nHexColors: 0\n");
	using C = TextToHTMLParser::Change;
	// The first argument decides before all else. When it is equal the type does: table before
	// paragraph before inline, whatever the second argument says. The second argument orders two
	// kCharacter records, but two kInline records count as equal.
	const struct {
		C a, b;
		bool less;
	} rows[] = {
		{C(1, 5, C::kCharacter, UID()), C(2, 1, C::kTable, UID()), true},
		{C(2, 5, C::kTable, UID()), C(2, 1, C::kParagraph, UID()), true},
		{C(2, 5, C::kParagraph, UID()), C(2, 1, C::kTable, UID()), false},
		{C(2, 5, C::kParagraph, UID()), C(2, 1, C::kInline, UID()), true},
		{C(2, 1, C::kHyperlink, UID()), C(2, 5, C::kInline, UID()), false},
		{C(2, 1, C::kCharacter, UID()), C(2, 5, C::kCharacter, UID()), true},
		{C(2, 1, C::kInline, UID()), C(2, 5, C::kInline, UID()), false},
	};
	for (const auto& r : rows)
		EXPECT_EQ(r.a < r.b, r.less) << r.a.type << " " << r.b.type;
	cstring name = "Heading 1";
	// The name is changed in place and becomes the same class name that html::style_class_name
	// gives.
	parser.escapeStyleName(name, true);
	EXPECT_EQ(std::string(name), "dovant_Heading0x00201");
}

TEST(HtmlExport, StyleSelectorsOfTheParser)
{
	Doc doc;
	para(doc, 300, "Root", 0, true);
	para(doc, 301, "Child", 300);
	const TextToHTMLParser& parser = TextToHTMLParser::getInstance();
	EXPECT_TRUE(parser.isRootStyle(UIDRef(doc.db(), UID(300))));
	EXPECT_FALSE(parser.isRootStyle(UIDRef(doc.db(), UID(301))));
	// An unknown uid is an ordinary input here: it is not a root style, and styleToCSS answers it
	// with an empty text.
	EXPECT_FALSE(parser.isRootStyle(UIDRef(doc.db(), UID(999))));
	EXPECT_TRUE(parser.styleToCSSPath(*doc.d, UID(301), true).empty());
	EXPECT_EQ(std::string(parser.styleToCSS(*doc.d, UID(300))), "p, li, p., li. { }");
	EXPECT_EQ(std::string(parser.styleToCSS(*doc.d, UID(999))), "");
}

// Each multi-line border type draws its rings from the outside inwards, each
// ring two colours and white, and closes with the full border width; the
// dotted and dashed families follow, their marked classes in red.
TEST(HtmlExport, BorderClassesOfTheLineTypes)
{
	const std::string& css = html::border_definitions();
	// In CSS the shadow listed first lies on top, so the rings have to run from the narrowest
	// spread to the widest: 0.2, then 0.5, then the full width. In the reverse order the widest
	// would cover the others.
	EXPECT_NE(css.find("\t\t.thick-thin:before\n"
					   "\t\t{\n"
					   "\t\t\tborder-radius : var(--radius);\n"
					   "\t\t\tbox-shadow :\n"
					   "\t\t\t\t0pt 0pt 0 calc(var(--bw) * 0.2) var(--bcol), 0pt 0pt 0 calc(var(--bw) * 0.2) "
					   "var(--inner_eraser), 0pt 0pt 0 calc(var(--bw) * 0.2) white,\n"
					   "\t\t\t\t0pt 0pt 0 calc(var(--bw) * 0.5) var(--bgapcol), 0pt 0pt 0 calc(var(--bw) * 0.5) "
					   "var(--inner_eraser), 0pt 0pt 0 calc(var(--bw) * 0.5) white,\n"
					   "\t\t\t\t0pt 0pt 0 var(--bw) var(--bcol), 0pt 0pt 0 var(--bw) var(--outer_eraser), 0pt 0pt 0 "
					   "var(--bw) white;\n"
					   "\t\t}\n"
					   "\t\t.thick-thin-thick:before\n"),
		std::string::npos);
	// The search is for exact text, so the spacing matters: this type writes its factor without
	// spaces and without a leading zero.
	EXPECT_NE(css.find("0pt 0pt 0 calc(var(--bw)*.35) var(--bcol), 0pt 0pt 0 calc(var(--bw)*.35) var(--inner_eraser)"),
		std::string::npos);
	EXPECT_NE(css.find("0pt 0pt 0 calc(var(--bw) * 0.36) var(--inner_eraser), 0pt 0pt 0 calc(var(--bw) * 0.36) "
					   "var(--fcol), 0pt 0pt 0 calc(var(--bw) * 0.36) white,"),
		std::string::npos);
	// Each search starts where the previous text was found, so the list checks the order of the
	// classes as well as their presence. A new class belongs at its place in this list.
	size_t at = 0;
	for (const char* cls : {".outer-border", ".solid", ".thick-thick:before\n", ".thick-thin:before\n",
			 ".thick-thin-thick:before\n", ".thin-thick:before\n", ".thin-thick-thin:before\n",
			 ".thin-thin:before\n", ".thin-thin-thin:before\n", ".dot:before, .japanese-dots:before",
			 "border : var(--bw) dotted var(--bcol);", ".japanese-dots\n\t\t{\n\t\t\tborder-color : #FF4488;",
			 ".dashed:before, .dash4x4:before, .dash3x3:before\n", ".dashed, .dash4x4, .dash3x3\n",
			 "border : var(--bw) dashed var(--bcol);", ".dash4x4\n\t\t{\n\t\t\tborder-color : #FF4488;",
			 ".dash3x3\n\t\t{\n\t\t\tborder-color : #FF4488;", ".wavy, .straigth-hash", "function fix_border ("}) {
		const size_t next = css.find(cls, at);
		ASSERT_NE(next, std::string::npos) << cls;
		at = next;
	}
	// The closing tag and its line break are 10 characters, so finding them there means that
	// nothing follows.
	EXPECT_EQ(css.rfind("</script>\n"), css.size() - 10);
}
