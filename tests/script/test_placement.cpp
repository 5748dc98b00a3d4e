// Page-template placement: the generated preamble of page-item scripts
// (escaped literals), the tags a placement writes on its copies, the open
// template reused, copy_frames' codes; smart-item data written and read back
// (quotes and backslashes); text variables added to a document.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/document/doclinks.h"
#include "edit/frame/framerules.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "items/placeholdertag.h"
#include "script/document/docplace.h"
#include "services/coreservices.h"
#include "text/ctextvariable.h"
#include "xmldb/cxmltree.h"

#include "../common/edit_in_place.h"
#include "../common/item_doc.h"
#include "../common/services.h"
#include "../pdfkit/kit_test_util.h"

namespace fs = std::filesystem;

namespace {

// Drives the placement code on documents built in memory and on a fixture folder, then reads the
// results back, mostly from the tag slots of the frames. Placement holds the state that the macro,
// choice and copy tests share: it makes its document the front one and points the XML data path at
// the folder, and its destructor undoes both after deleting the templates that placing opened. The
// remaining tests need no data folder and work on a fresh itemtest::Doc or on plain values.
// Expected ids and sizes come from the fixture files, so an edit there changes them.
const int64_t kCells[4] = {11, 22, 33, 44};

TEST(PageitemPreamble, EveryLiteralIsEscapedAndTheCellsAreHandles)
{
	// Left unescaped, the quote in this id would end the string literal in the generated script,
	// and x(); would become a statement of its own.
	idtype id(1, 2, 3, "a\"b\\c\n\");x();//");
	const std::string t =
		document::pageitem_preamble(4, "La\"yer\\", PMPoint(1.5, 2), kCells, id, "d\"oc", "int main () {}");
	// The fragments include the exact tabs of the generated lines. The cells appear as plain
	// integers, the first (11) as gPageitemID and the last (44) as gPosition_changed, and the line
	// feed of the id is written as \x0A.
	const std::string want[] = {
		"\nint\t\t\tgPage\t\t\t\t= 4;",
		"\nchar\t\t\tgLayer []\t\t\t= \"La\\\"yer\\\\\";",
		"\nfloat\t\t\tgPositionX\t\t\t= 1.500000;",
		"\nint \t\t*\tgPageitemID\t\t= 11;",
		"\nint \t*\t\tgPosition_changed\t= 44;",
		"\nchar\t\t\tgRecordStringID[]\t= \"a\\\"b\\\\c\\x0A\\\");x();//\";",
		"\nint\t\t\tgRecordID3\t\t\t= 3;",
		"char\t\tgPSRecordId[] = ",
		"\nchar\t\tgDocumentID[]   = \"d\\\"oc\";\n",
		"\n#pragma _start_\nint main () {}",
	};
	for (const std::string& w : want)
		EXPECT_NE(t.find(w), std::string::npos) << w;
	// A raw line feed in front of this text would mean that the id had been broken over two script
	// lines.
	EXPECT_EQ(t.find("\n\");x();"), std::string::npos);
}

struct smart_case {
	const char* label;
	const char* id;
};

TEST(SmartItemData, LabelsAndIdsWithQuotesAndBackslashesRoundTrip)
{
	// The hard cases are a lone quote, a backslash right before the closing quote, and empty
	// texts, where a parser could take the end of a field for its content or the other way round.
	const smart_case cases[] = {{"A", "id"}, {"\"", "a\"b"}, {"\\", "c:\\x\\"}, {"", ""}, {"B", "\"\\\""}};
	for (const smart_case& c : cases) {
		// Neither object has a frame, so the data can only travel through the formatted string.
		frame::smart_item_data d(UIDRef(), false), back(UIDRef(), false);
		d.label = c.label;
		d.id = c.id;
		d.colorID = 4, d.quarter = 2, d.type = 3, d.flags = 7, d.nettoAreaType = 1;
		frame::parse_smart_info(frame::format_smart_info(d), back);
		EXPECT_EQ(std::string(back.label), c.label);
		EXPECT_EQ(std::string(back.id), c.id);
		// The numbers set above add up to 4 + 2 + 3 + 7 + 1 = 17.
		EXPECT_EQ(back.colorID + back.quarter + back.type + back.flags + back.nettoAreaType, 17);
	}
	// The stored form: quotes doubled, a backslash as two, no blank before
	// the id.
	frame::smart_item_data form(UIDRef(), false);
	form.label = "A\"";
	form.id = "4\\711";
	form.colorID = 3, form.quarter = 1, form.type = 0, form.flags = 2, form.nettoAreaType = 0;
	// The order is label, colorID, quarter, type, id, flags, nettoAreaType. The label A" becomes
	// "A""" and the id follows the type 0 directly, its opening quote being the separator.
	EXPECT_EQ(std::string(frame::format_smart_info(form)), "\"A\"\"\" 3 1 0\"4\\\\711\" 2 0");
	// The escaped form of earlier writers is read as well.
	frame::smart_item_data escaped(UIDRef(), false);
	frame::parse_smart_info("\"A\\\"\" 1 0 2\"x\" 5 0", escaped);
	EXPECT_EQ(std::string(escaped.label), "A\"");
	EXPECT_EQ(escaped.flags, 5);
	frame::smart_item_data old(UIDRef(), false);
	// A blank before the id is accepted too, and the doubled quote inside it reads back as one;
	// flags is then still the first number after the id.
	frame::parse_smart_info("\"A\" 1 0 2 \"x\"\"y\" 5 0", old);
	EXPECT_EQ(std::string(old.id), "x\"y");
	EXPECT_EQ(old.flags, 5);
}

TEST(SmartItemData, FrameSlotsKeepTheData)
{
	itemtest::Doc doc;
	chierarchy* f = doc.item(300);
	frame::smart_item_data d(f->fUIDRef, true);
	// A frame that was never written reads as 0, so the -1 found later can only come from write().
	EXPECT_EQ(d.prerule, 0);
	d.label = "\\";
	d.prerule = -1;
	d.sequenceNr = 9;
	ASSERT_EQ(d.write(), 0);
	// A second object on the same frame, so its values have to come out of the frame's slots and
	// not from d.
	const frame::smart_item_data back(f->fUIDRef, true);
	EXPECT_EQ(std::string(back.label), "\\");
	EXPECT_EQ(back.prerule, -1);
	EXPECT_EQ(back.sequenceNr, 9);
	// Without a frame there is nowhere to store the data, and write() answers -1.
	EXPECT_EQ(frame::smart_item_data(UIDRef(), false).write(), -1);
}

// base and format are compared only when added is 1; in the other rows they are mere fillers.
struct variable_case {
	const char* name;
	const char* basetype;
	const char* formatter;
	ErrorCode result;
	int added;
	ClassID base, format;
};

TEST(TextVariables, BaseTypesAndFormatters)
{
	// The two xref types succeed yet add no variable. An unknown base type or formatter fails and
	// adds none either. The name Inline-Placeholder overrides both: with an empty base type and
	// the unknown formatter "nope" it still gets 121 and 55, while the same arguments under the
	// name x answer -1.
	const variable_case cases[] = {
		{"x", "xref_page_number", "", 0, 0, 0, 0},
		{"x", "xref_chpater_number", "", 0, 0, 0, 0},
		{"x", "text", "", 0, 1, 121, 47},
		{"x", "olumn_title (parastyle)", "upper_case", 0, 1, 125, 51},
		{"x", "datetime", "datetime", 0, 1, 120, 55},
		{"x", "nope", "", -1, 0, 0, 0},
		{"x", "text", "nope", -1, 0, 0, 0},
		{"Inline-Placeholder", "", "nope", 0, 1, 121, 55},
		{"x", "", "nope", -1, 0, 0, 0},
	};
	for (const variable_case& c : cases) {
		// A new document for each case, because the count checked below starts from zero and the
		// variable is fetched at index 0.
		itemtest::Doc doc;
		const UIDRef ref = GetUIDRef(doc.d);
		EXPECT_EQ(document::create_text_variable(ref, c.name, c.basetype, "", "", "", "document", "", false, false,
					  false, false, c.formatter, UIDRef()),
			c.result)
			<< c.basetype;
		ASSERT_EQ(doc.d->fTextVariables->GetNumVariables(), c.added) << c.basetype;
		if (c.added) {
			const ctextvariable* v = doc.d->fTextVariables->QueryNthVariable(0);
			EXPECT_EQ(v->GetBaseTypeID(), c.base);
			EXPECT_EQ(v->GetFormatterID(), c.format);
		}
	}
	EXPECT_EQ(document::create_text_variable(UIDRef(), "x", "text", "", "", "", "", "", false, false, false, false,
				  "", UIDRef()),
		-1);
}

// A front document of three facing pages and the placement fixture folder
// as the XML data folder (page-item scripts off: the pool has no flags).
struct Placement {
	itemtest::Doc doc;
	// Members are initialised in the order they are declared, so this is read after doc is built
	// and before the constructor body puts doc in front.
	cdocument* oldFront = GetFrontDocument();
	cstring oldPath;
	datapool pool;
	testutil::services_scope services;
	explicit Placement(const char* folder = VOMRA_FIXTURES "/xmldata_placement")
	{
		doc.d->append_pages(2);
		SetFrontDocument(doc.d);
		// The former path is saved in oldPath for the destructor. The pool is fetched only
		// afterwards, so that it belongs to the new folder.
		corestate::set_xmlpath(folder, &oldPath);
		pool = datapool::current();
	}
	~Placement()
	{
		// The ids of the fixture templates that placing may have opened. The inner loop asks for
		// the same id again after each delete, so it relies on a deleted document leaving the
		// application's list.
		for (int32 id : {5, 6, 7})
			while (cdocument* t = gApp ? gApp->get_doclist()->FindDoc(id) : nullptr)
				delete t;
		corestate::set_xmlpath(oldPath, nullptr);
		SetFrontDocument(oldFront);
		cdocument::set_reader(nullptr);
	}
	Placement(const Placement&) = delete;
	Placement& operator=(const Placement&) = delete;
};

// A slot carries a number and a text. Both start out as 0 and empty on each call, so a value from
// an earlier frame cannot show through.
int64_t slot(const UIDRef& f, int32 n, cstring* text = nullptr)
{
	int64_t v = 0;
	cstring t;
	frame::get_tag_value(f, n, v, t);
	if (text)
		*text = t;
	return v;
}

TEST(InsertMacro, CopiesCarryTheGroupTemplateAndRecordSlots)
{
	Placement p;
	UIDList* raw = nullptr;
	const idtype rec(11, 12, 13, "s\"x");
	ASSERT_EQ(document::insert_macro(raw, p.pool, "", "", 7, rec, PMPoint(-1000, -1000), 1, "", UIDRef(), true, false,
				  false, 0, document::kPlaceRunRules, 4),
		0);
	// insert_macro hands out a new list that the caller has to delete.
	std::unique_ptr<UIDList> list(raw);
	ASSERT_EQ(list->Length(), 2);
	cdocument* tmpl = gApp->get_doclist()->FindDoc(7);
	ASSERT_NE(tmpl, nullptr);
	for (int32 i = 0; i < 2; ++i) {
		const UIDRef f = list->GetRef(i);
		cstring s;
		// Every copy, the first included, carries the UID of the first copy as its group.
		EXPECT_EQ(slot(f, frame::kSlotGroup), list->GetRef(0).fUID.uid);
		EXPECT_EQ(slot(f, frame::kSlotAdaptSequ), i + 1);
		EXPECT_EQ(slot(f, frame::kSlotPageitemID), 7);
		// Folds the three record ids into one number: 11 * 100 + 12 * 10 + 13 = 1233.
		EXPECT_EQ(slot(f, frame::kSlotBuildByID1) * 100 + slot(f, frame::kSlotBuildByID2) * 10 +
					  slot(f, frame::kSlotBuildByID3),
			1100 + 120 + 13);
		slot(f, frame::kSlotBuildByStringID, &s);
		EXPECT_EQ(std::string(s), "s\"x");
		EXPECT_EQ(slot(f, frame::kSlotChapter), -1);
		// The height is kept as text with six decimals, and each copy has that of its own template
		// frame: 40 for the first, 30 for the second.
		slot(f, frame::kSlotHeightFromTemplate, &s);
		EXPECT_EQ(std::string(s), i == 0 ? "40.000000" : "30.000000");
		EXPECT_EQ(slot(f, frame::kSlotOriginalTemplate), 7);
		EXPECT_EQ(slot(f, frame::kSlotOrgTemplate), 4);
	}
	// Again: the open template is used; flag 8 leaves the copies untagged.
	raw = nullptr;
	ASSERT_EQ(document::insert_macro(raw, p.pool, "", "", 7, rec, PMPoint(10, 10), 1, "", UIDRef(), true, false,
				  false, 0, document::kPlaceUntagged, 0),
		0);
	// Frees the list of the first placement before the new one is looked at; its frames stay in
	// the document.
	list.reset(raw);
	// The same pointer as before shows that the template was not opened a second time.
	EXPECT_EQ(gApp->get_doclist()->FindDoc(7), tmpl);
	EXPECT_EQ(slot(list->GetRef(0), frame::kSlotPageitemID), 0);
	// No page; on an inner page (single-sided document) an item made for
	// right pages takes its middle variant, 0 here.
	raw = nullptr;
	EXPECT_EQ(document::insert_macro(raw, p.pool, "", "", 7, rec, PMPoint(-1000, -1000), 0, "", UIDRef(), true,
				  false, false, 0, 0, 0),
		1219);
	// On failure the pointer must stay null, as there is no list for the caller to free.
	EXPECT_EQ(raw, nullptr);
	EXPECT_EQ(document::insert_macro(raw, p.pool, "", "", 5, idtype(), PMPoint(-1000, -1000), 2, "", UIDRef(), true,
				  false, false, 0, 0, 0),
		1247);
	EXPECT_EQ(raw, nullptr);
}

// %g drops trailing zeros, so a rectangle reads as "300 500 500 540", in the order left, top,
// right, bottom.
std::string box_text(const PMRect_& r)
{
	return std::string(cstring(nullptr, "%g %g %g %g", ToDouble(r.left), ToDouble(r.top), ToDouble(r.right),
		ToDouble(r.bottom)));
}

TEST(InsertMacro, CopiesHoldTheirRectangleAndNoPageBreak)
{
	// Item 7's text frame (200 x 40 at 300, 500) carries page-break data and
	// no held rectangle, its second frame a held rectangle of 50 x 20 of its
	// own: the first copy holds the rectangle it is placed with, the second
	// keeps the one it came with, and neither keeps page-break data.
	kittest::tempdir dir;
	const std::string folder = dir.file("pool");
	// Works on a copy, since the item file is edited below and the other tests read the same
	// fixtures.
	fs::copy(VOMRA_FIXTURES "/xmldata_placement", folder, fs::copy_options::recursive);
	const std::string item = folder + "/pageitems/data/7.vezi";
	const std::string first = R"(w="200" h="40" type="TextFrame" layer="110" shape="Rectangle" origin="lt"/>)";
	const std::string second = R"(w="100" h="30" type="" layer="110" shape="Rectangle" origin="lt"/>)";
	// If the fixture no longer holds this exact text, nothing would be inserted and the checks
	// below would prove nothing, so the test stops here.
	ASSERT_TRUE(testutil::replace_in_file(item, first,
		first + R"(<brelk2 placeholder="reserved3s1='0 0 0 &quot;&quot; -1 0 0 40.0 5 6 7 ''lay'''"/>)"));
	ASSERT_TRUE(testutil::replace_in_file(item, second,
		second + R"(<brelk2 placeholder="reserved3s1='0 0 0 &quot;&quot; -1 0 0 30.0 0 0 0 '''' 1.0 2.0 51.0 22.0'"/>)"));
	Placement p(folder.c_str());
	UIDList* raw = nullptr;
	ASSERT_EQ(document::insert_macro(raw, p.pool, "", "", 7, idtype(), PMPoint(-1000, -1000), 1, "", UIDRef(), true,
				  false, false, 0, 0, 0),
		0);
	std::unique_ptr<UIDList> list(raw);
	ASSERT_EQ(list->Length(), 2);
	// The first rectangle is the placed frame itself: 300 + 200 = 500 and 500 + 40 = 540. Placing
	// at (-1000, -1000) thus keeps the template's own position. The second is the 1.0 2.0 51.0
	// 22.0 written into the item.
	const char* const held[] = {"300 500 500 540", "1 2 51 22"};
	for (int32 i = 0; i < 2; ++i) {
		chierarchy* f = frame::page_item(list->GetRef(i));
		ASSERT_TRUE(f && f->fTag) << i;
		EXPECT_EQ(box_text(f->fTag->GetOldFrame2()), held[i]) << i;
		// Starts from values that differ from the expected ones, so a call that filled in nothing
		// would fail the comparison.
		int32 id = -1, templateID = -1, type = -1;
		cstring layer("x");
		f->fTag->GetPageBreakData(id, templateID, type, layer);
		EXPECT_EQ(std::to_string(id) + " " + std::to_string(templateID) + " " + std::to_string(type) + " [" +
					  std::string(layer) + "]",
			"0 0 0 []")
			<< i;
	}
}

TEST(GetUsedPageitem, ChoiceWithoutPlacing)
{
	Placement p;
	cdocument facing(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 2, true);
	facing.append_pages(3);
	const UIDRef left = facing.get_page(1)->fUIDRef, right = facing.get_page(2)->fUIDRef;
	struct choice {
		int32 id;
		UIDRef page;
		ErrorCode result;
		int32 chosen;
	} cases[] = {{5, left, 0, 6}, {5, right, 0, 5}, {6, right, 0, 5}, {7, left, 0, 7}, {0, left, 1247, 0},
		{5, UIDRef(), -1, 5}};
	for (const choice& c : cases) {
		// The call replaces the id it is given, so it works on a copy and c.id keeps the requested
		// one.
		int32 id = c.id;
		PMPoint pos(1, 2);
		EXPECT_EQ(document::get_used_pageitem(p.pool, idtype(), c.page, "", id, pos, true, false), c.result) << c.id;
		EXPECT_EQ(id, c.chosen) << c.id;
	}
}

TEST(GetUsedPageitem, ChoiceFollowsThePageitemsFile)
{
	// The side variant of an item is asked once while pageitems.xml stays as
	// it is; an edit on disk (same size, same second) and a change of the
	// parsed tree in memory are both seen by the next choice.
	kittest::tempdir dir;
	const std::string folder = dir.file("pool");
	fs::copy(VOMRA_FIXTURES "/xmldata_placement", folder, fs::copy_options::recursive);
	Placement p(folder.c_str());
	cdocument facing(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 2, true);
	facing.append_pages(3);
	const UIDRef left = facing.get_page(1)->fUIDRef;
	// Always asks for item 5 on the left page, so a change in the answer can only come from the
	// item data; a failed call shows as -1.
	const auto chosen = [&]() {
		int32 id = 5;
		PMPoint pos(1, 2);
		return document::get_used_pageitem(p.pool, idtype(), left, "", id, pos, true, false) == 0 ? id : -1;
	};
	EXPECT_EQ(chosen(), 6);
	EXPECT_EQ(chosen(), 6);

	// 6 and 8 have the same length, so the file size gives no hint of the edit.
	ASSERT_TRUE(testutil::edit_in_place(folder + "/pageitems.xml", "<leftitem>6</leftitem>", "<leftitem>8</leftitem>"));
	EXPECT_EQ(chosen(), 8);
	EXPECT_EQ(chosen(), 8);

	// Built on the shared tree buffer and index services, so the statement changes the same parsed
	// tree that the choice reads.
	cxmltree e("pageitems.xml", p.pool, false, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
		ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
	e.fQuiet = true;
	e.send("xmlset spread.leftitem = 9 node pageitems.pageitem where id = 5");
	ASSERT_TRUE(e.execute(false));
	// Exactly one row must have changed, or the 9 expected next would have no source.
	EXPECT_EQ(e.fChangedRows, 1);
	EXPECT_EQ(chosen(), 9);
}

TEST(CopyFrames, Codes)
{
	Placement p;
	UIDList frames(&p.doc.d->fDB), out(&p.doc.d->fDB);
	// The list is still empty in both failing calls, yet the codes speak of the target: 1116 for
	// no document, 1219 for no such page.
	EXPECT_EQ(document::copy_frames(frames, UIDRef(), 0, PMPoint(0, 0), out), 1116);
	EXPECT_EQ(document::copy_frames(frames, GetUIDRef(p.doc.d), 3, PMPoint(0, 0), out), 1219);
	frames.Append(p.doc.item(400)->fUIDRef.fUID);
	EXPECT_EQ(document::copy_frames(frames, GetUIDRef(p.doc.d), 2, PMPoint(5, 5), out), 0);
	EXPECT_EQ(out.Length(), 1);
}

}  // namespace

namespace {

// stored is the text left in the frame's script tag, empty when the call is refused, and read is
// the number the getter answers afterwards.
struct area_case {
	int32 mode;  // 0 rows (never set), 1 columns
	int32 param;
	int64_t value;
	ErrorCode result;
	const char* stored;
	int64_t read;
};

TEST(AreaBuild, ParametersFollowTheModeAndReadBack)
{
	const testutil::services_scope services;
	// Whether 0 means top or left depends on the mode: parameter 3 stores kTop for rows and kLeft
	// for columns, and parameter 6 the reverse. Refused values store nothing, so the getter gives
	// its default, 1 for parameter 4. Parameter 12 is a switch, and 7 is stored as "1".
	const area_case cases[] = {
		{0, 3, 0, 0, "kTop", 0}, {1, 3, 0, 0, "kLeft", 0}, {0, 6, 0, 0, "kLeft", 0}, {1, 6, 0, 0, "kTop", 0},
		{0, 5, 2, 0, "kBottom", 2}, {1, 5, 2, 0, "kRight", 2}, {0, 9, 1, 0, "kCenter", 1}, {0, 7, 3, 0, "kJustify", 3},
		{0, 4, 3, -1, "", 1}, {0, 1, 1, 0, "kRightToLeft", 1}, {0, 2, 2, -1, "", 0}, {0, 12, 7, 0, "1", 1},
		{0, 13, 0, -1, "", -1},
	};
	// Indexed by parameter number, so the order must follow the parameters; "none" stands at 13 to
	// give the unknown parameter a key to look up.
	const char* const keys[] = {"kAreaFrameMode", "kAreaHDirection", "kAreaVDirection",
		"kAreaStripFirstInternalAlignment", "kAreaStripBetweenInternalAlignment", "kAreaStripLastInternalAlignment",
		"kAreaStripFirstAlignment", "kAreaStripBetweenAlignment", "kAreaStripLastAlignment", "kAreaStripDistribution",
		"kAreaXOffset", "kAreaYOffset", "kAreaMakeFrameInvisible", "none"};
	for (const area_case& c : cases) {
		itemtest::Doc doc;
		const UIDRef f = doc.item(300)->fUIDRef;
		// Rows are tested by leaving the mode alone, which covers the default as well.
		if (c.mode) {
			ASSERT_EQ(frame::set_area_build_parameter(f, 0, 1, 0), 0);
		}
		EXPECT_EQ(frame::set_area_build_parameter(f, c.param, c.value, 0), c.result) << c.param;
		EXPECT_EQ(std::string(frame::get_script_tag(f, keys[c.param])), c.stored) << c.param;
		double real = 0;
		EXPECT_EQ(frame::get_area_build_parameter(f, c.param, real), c.read) << c.param;
	}
	itemtest::Doc doc;
	const UIDRef f = doc.item(300)->fUIDRef;
	double real = 0;
	EXPECT_EQ(frame::get_area_build_parameter(f, 0, real), 0);  // never set: rows
	// An offset travels in the real argument: the getter returns 0 and hands 12.5 back through its
	// reference.
	EXPECT_EQ(frame::set_area_build_parameter(f, 10, 0, 12.5), 0);
	EXPECT_EQ(frame::get_area_build_parameter(f, 10, real), 0);
	EXPECT_DOUBLE_EQ(real, 12.5);
	EXPECT_EQ(frame::set_area_build_parameter(UIDRef(), 3, 0, 0), -1);
}

// The rule slots of a frame go to its copy only; the group slot stays.
TEST(ClearFramerules, RuleSlotsMoveToTheCopy)
{
	itemtest::Doc doc;
	for (long uid : {400, 401, 410, 411})
		doc.item(uid);
	const UIDRef rule(doc.db(), UID(401));
	frame::change_tag(rule, frame::kSlotPreRule, 7, "");
	frame::change_tag(rule, frame::kSlotAdParams, 0, "ad");
	frame::change_tag(rule, frame::kSlotGroup, 401, "");
	// The lists are matched by position: 401 is second in org, so its copy is the second entry of
	// copies, 411.
	UIDList org(doc.db()), copies(doc.db()), one(doc.db());
	org.Append(UID(400));
	org.Append(UID(401));
	copies.Append(UID(410));
	copies.Append(UID(411));
	// Holds a partner for 400 only, so the rule frame 401 finds no copy in it.
	one.Append(UID(410));
	for (const UIDRef copy : {UIDRef(doc.db(), UID(410)), UIDRef(doc.db(), UID(411))})
		frame::change_tag(copy, frame::kSlotPreRule, 9, "");
	// No copy at the rule frame's position, or no list: nothing changes.
	document::clear_framerules(&org, rule, &one);
	document::clear_framerules(nullptr, rule, &copies);
	// Frame 410 is a copy and not in org, so it has no position to match.
	document::clear_framerules(&org, UIDRef(doc.db(), UID(410)), &copies);
	int64_t n = 0;
	cstring t;
	frame::get_tag_value(UIDRef(doc.db(), UID(410)), frame::kSlotPreRule, n, t);
	EXPECT_EQ(n, 9);
	document::clear_framerules(&org, rule, &copies);
	// The 9 on 410 is cleared, the 9 on 411 is replaced by the 7 of the rule frame, and the text
	// "ad" comes along. Group 401 is not handed on, and the original keeps its own 7.
	struct Case {
		long uid;
		int32 slot;
		int64_t n;
		const char* text;
	} const cases[] = {
		{410, frame::kSlotPreRule, 0, ""}, {411, frame::kSlotPreRule, 7, ""}, {411, frame::kSlotAdParams, 0, "ad"},
		{411, frame::kSlotGroup, 0, ""}, {401, frame::kSlotPreRule, 7, ""},
	};
	for (const Case& c : cases) {
		frame::get_tag_value(UIDRef(doc.db(), UID(c.uid)), c.slot, n, t);
		EXPECT_EQ(n, c.n) << c.uid << " " << c.slot;
		EXPECT_EQ(std::string(t), c.text) << c.uid << " " << c.slot;
	}
}

TEST(GetPageSize, PagesOnly)
{
	itemtest::Doc doc(400, 600);
	// Recognisable start values: after the two failing calls x must still be 1, so an error leaves
	// the size alone.
	PMPoint sz(1, 2);
	EXPECT_EQ(document::GetPageSize(UIDRef(), sz), 1219);
	EXPECT_EQ(document::GetPageSize(doc.item(420)->fUIDRef, sz), -1);
	EXPECT_DOUBLE_EQ(ToDouble(sz.x), 1);
	ASSERT_EQ(document::GetPageSize(doc.page->fUIDRef, sz), 0);
	EXPECT_DOUBLE_EQ(ToDouble(sz.x), 400);
	EXPECT_DOUBLE_EQ(ToDouble(sz.y), 600);
}

}  // namespace
