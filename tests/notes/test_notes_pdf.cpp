// The pieces of a note's PDF annotations that need no kit object: the
// annotation colour of the fill, the outline as text, the custom entries.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../common/quiet_alerts.h"
#include "document/cdocument.h"
#include "document/vezi_annotation.h"
#include "pdfkit/pdf_api.h"
#include "settings/args.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"
#include "styles/local_style.h"

namespace {

// The first three tests fill a bare cannotation and compare the option strings it gives for the
// kit: the fill colour, the outline points and the custom entries. The last test exports a note of
// a small document into a temporary PDF, then looks at the fonts the export had to change. That
// test works on process-wide state, the args object and the globals of the default and the notes
// font, so it saves each value first and writes it back at the end.
TEST(NotesPdf, AnnotationColourOfTheFill)
{
	// Components come as 0 to 255 and go out as fractions with two decimals: 127.5 / 255 gives
	// 0.50. RGB uses three of the four values. The space name is compared with its case, so "rgb"
	// gets the same fixed yellow as an empty name, whatever the components are.
	const struct {
		const char* space;
		double c[4];
		const char* expected;
	} rows[] = {
		{"RGB", {255, 127.5, 0, 0}, "rgb 1.00 0.50 0.00"},
		{"CMYK", {255, 0, 0, 0}, "cmyk 1.00 0.00 0.00 0.00"},
		{"", {255, 0, 0, 0}, "rgb 1.0 1.0 0.0"},
		{"rgb", {0, 0, 0, 0}, "rgb 1.0 1.0 0.0"},
	};
	for (const auto& r : rows) {
		cannotation n(UIDRef(), 1);
		n.referenceBBoxFillSpace = r.space;
		n.referenceBBoxFillC1 = r.c[0];
		n.referenceBBoxFillC2 = r.c[1];
		n.referenceBBoxFillC3 = r.c[2];
		n.referenceBBoxFillC4 = r.c[3];
		EXPECT_EQ(std::string(n.annot_color()), r.expected) << r.space;
	}
}

TEST(NotesPdf, PathPointsAsText)
{
	EXPECT_EQ(std::string(cannotation::build_path_points(nullptr)), "");
	cannotation n(UIDRef(), 1);
	EXPECT_EQ(std::string(cannotation::build_path_points(&n.pathPointLists)), "");
	n.pathPointLists.insert(new PMPathPointList);
	EXPECT_EQ(std::string(cannotation::build_path_points(&n.pathPointLists)), "") << "an empty list";
	PMPathPointList* first = n.pathPointLists.first();
	first->insert(new PMPathPoint(PMPoint(10, 20)));
	auto* second = new PMPathPointList;
	second->insert(new PMPathPoint(kCS, PMPoint(1, 2), PMPoint(3, 4), PMPoint(5, 6)));
	n.pathPointLists.insert(second);
	// A point is a number and three coordinate pairs. The plain point starts with 2 and has its
	// position in the middle pair, the others being zero; the kCS point starts with 0 and fills
	// all three. The word hoop stands between two lists, not after the last.
	EXPECT_EQ(std::string(cannotation::build_path_points(&n.pathPointLists)),
		"2 0.000000 0.000000 10.000000 20.000000 0.000000 0.000000 hoop "
		"0 1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 ");
}

TEST(NotesPdf, CustomEntriesOfTheState)
{
	cannotation n(UIDRef(), 1);
	n.state = "okay";
	n.createdOn = "20190312143000";
	const std::string okay(n.custom_entries());
	// rfind from position 0 matches at the start only, so this asks for the Name entry to come
	// first.
	EXPECT_EQ(okay.rfind("{ key={Name} type=string value={Check} } ", 0), 0u) << okay;
	EXPECT_EQ(okay.find("QZ_CREATEDBY"), std::string::npos) << "left out when empty";
	// The searched text stops after the seconds, without the closing brace, so whatever follows
	// the time in the value is left open.
	EXPECT_NE(okay.find("{ key={QZ_CREATED} type=string value={20190312143000"), std::string::npos) << okay;
	n.state = "todo";
	n.customerData1 = "a} b={x";
	const std::string todo(n.custom_entries());
	EXPECT_EQ(todo.find("key={Name}"), std::string::npos);
	// This value holds braces of its own. Inside {} its first } would end the value early, so it
	// has to be written in quotes.
	EXPECT_NE(todo.find("{ key={QZ_CUSTOMERDATA1} type=string value=\"a} b={x\" } "), std::string::npos) << todo;
}

// The export sets the notes font for the note's text and puts the default
// font and the root paragraph style's font back afterwards.
TEST(NotesPdf, FontsArePutBackAfterTheExport)
{
	testutil::Quiet quiet;
	// The args are created here only if nobody has done so, and only then released at the end;
	// otherwise args that belong to someone else would go away.
	const bool ownArgs = !gArgs;
	if (ownArgs)
		args::init(cstring("/opt/vomra-notes-tests"));
	const bool annotations = gArgs->annotations;
	gArgs->annotations = true;
	const cstring font = gDefaultFont;
	const double size = gDefaultFontSize;
	// These differ from the notes font below, so a font that is not put back shows up in the
	// comparison.
	gDefaultFont = "Times-Roman";
	gDefaultFontSize = 9;
	// A font the kit finds without the font-name registry.
	const cstring notesFont = gPDFNotesFont;
	gPDFNotesFont = "Helvetica";
	{
		cdocument doc(cstring(), PMPoint(400, 500), kZeroRect, kZeroRect, 1, false);
		doc.add_page(UIDRef::gNull, kNoPosition, -1, cstring("1"), kZeroPoint, kZeroRect, kZeroRect, UID());
		auto* root = new cstyle(UIDRef(&doc.fDB, doc.fDB.get_next_uid()), cstring(), IID_IPARASTYLE);
		root->fProperties.insert(new cstringval(cstring("Courier"), IID_IFONTNAME));
		root->fProperties.insert(new crealval(7.0, IID_IFONTSIZE));
		doc.add_style(root, IID_IPARASTYLE);
		auto* note = new cannotation(UIDRef(&doc.fDB, doc.fDB.get_next_uid()), 1);
		cannotation::comment c;
		c.plain = "Hi";
		note->comments.push_back(c);
		doc.fAnnotations.insert(note);
		// The process id in the name keeps test runs going on at the same time from writing the
		// same file.
		const std::string out = std::filesystem::temp_directory_path() / ("notes-fonts-" + std::to_string(getpid()) + ".pdf");
		PDF* p = PDF_new();
		ASSERT_EQ(PDF_begin_document(p, out.c_str(), 0, ""), 1);
		PDF_set_option(p, "errorpolicy=return");
		PDF_begin_page_ext(p, 400, 500, "");
		// The counter is static and other exports may have moved it, so only the difference
		// counts.
		const int32 before = cannotation::stAnnotCounter;
		EXPECT_EQ(note->export_(p, cdocobject::kExport, true), 0);
		EXPECT_EQ(note->export_(p, cdocobject::kExportPrepare, true), 0);
		EXPECT_EQ(cannotation::stAnnotCounter, before + 1) << "one name a note";
		PDF_end_page_ext(p, "");
		PDF_end_document(p, "");
		PDF_delete(p);
		EXPECT_EQ(std::string(gDefaultFont), "Times-Roman");
		EXPECT_EQ(gDefaultFontSize, 9);
		// Asking the style again, not a pointer kept from above, notices a replaced property as
		// well as a changed value.
		EXPECT_EQ(std::string(dynamic_cast<cstringval*>(root->QueryInterface(IID_IFONTNAME))->fValue), "Courier");
		EXPECT_EQ(dynamic_cast<crealval*>(root->QueryInterface(IID_IFONTSIZE))->fValue, 7.0);
		EXPECT_EQ(note->export_(nullptr, cdocobject::kExport, true), -1);
		std::remove(out.c_str());
	}
	gPDFNotesFont = notesFont;
	gDefaultFont = font;
	gDefaultFontSize = size;
	// This has to come before the release, since it writes into the args object.
	gArgs->annotations = annotations;
	if (ownArgs)
		args::release();
}

}  // namespace
