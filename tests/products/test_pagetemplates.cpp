// Page element and page template records, the page-info object of pages,
// the page-template list of an XML data folder and the product-service
// records.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../common/item_doc.h"
#include "../common/services.h"
#include "../common/temp_dir.h"
#include "base/corestate.h"
#include "document/cpage.h"
#include "document/pagetemplates.h"
#include "products/pagetemplatelist.h"
#include "products/productsservice.h"
#include "sdk/iids.h"
#include "styles/cproperty.h"
#include "services/coreservices.h"
#include "xml/xmlnode.h"

namespace fs = std::filesystem;

namespace {

// The exact text of an untouched element, with its keys in fixed order and reals written with six
// decimals. ElementNodesGiveEveryField also starts from this text and replaces single pairs in it,
// so a new or renamed key has to be entered here for both uses.
const char* const kDefaultElement =
	" Active=0 ID=0 ID2=0 ID3=0 StringID='' Name='' Sequ=0 Type=0 AutoLink=0 VerticalJust=0 MinimumVJ=0.000000"
	" StylesVJ='' MinimumVJEnabled=0 StylesVJEnabled=0 HasMoreObjects=0 HasMoreFrames=0 BuildDirection=0"
	" MinDistX=0.000000 MinDistY=0.000000 JustificationEnabled=0 JustificationX=0 JustificationY=0"
	" JustificationScript=0 ColorIndex=0 BBoxLeft=0.000000 BBoxTop=0.000000 BBoxRight=0.000000"
	" BBoxBottom=0.000000 UseInPlanning=0 LimitedByMargins=0";

// The direction of a template has no key in this text, so it is lost when a record is written and
// read back.
const char* const kFreshTemplate =
	" Active=0 ID=0 ID2=0 ID3=0 StringID='' Name='' PageType=0 Barrier=0 SuccessorID=0 SuccessorID2=0"
	" SuccessorID3=0 SuccessorStringID='' OpositeID=0 OpositeID2=0 OpositeID3=0 OpositeStringID='' Masterpages=''"
	" Docu='' AutoOposite=0 AutoSuccessor=0 BkLayers=''";

std::string str(const cstring& s) { return std::string(s.c_str()); }
// fChildren may be null on a node that has no children; that counts as 0 instead of being
// dereferenced.
long children(XMLNode& n) { return n.fChildren ? n.fChildren->length() : 0; }

// The fixture data folder copied into a temporary folder and selected as
// the current data pool; put back afterwards.
struct folder_pool {
	// Members are built in the order they stand here and destroyed in reverse, after the
	// destructor body has run. path therefore finds dir ready, and the folder is still there while
	// the services are put back.
	testutil::temp_dir dir{"vomra-templates"};
	std::string path = dir.path();
	testutil::services_scope services;
	folder_pool()
	{
		// Both files have to be in place before the path is selected, because the list is read
		// from that folder later.
		for (const char* f : {"pagetemplates.xml", "panelstatements.xml"})
			fs::copy_file(fs::path(VOMRA_FIXTURES) / "pagetemplates" / f, fs::path(path) / f);
		ICoreServiceUtils::set_xmlpath(cstring(path));
		// Drops a list that an earlier test may have loaded, so that the next lookup reads this
		// folder.
		IPageTemplatesUIServiceUtils::release_pagetemplates();
	}
	~folder_pool()
	{
		// The list is released while the path still points to this folder. After that the XML
		// actions, the path and the global buffers are reset, so that the next test starts without
		// leftovers of this pool.
		IPageTemplatesUIServiceUtils::release_pagetemplates();
		ICoreServiceUtils::clear_xml_actions();
		corestate::set_xmlpath(cstring(), nullptr);
		ICoreServiceUtils::reset_global_buffers();
	}
	std::string file() const
	{
		// Opens the file anew on each call, so two results can be compared to see whether the file
		// changed in between. A file that can't be opened gives an empty text.
		std::ifstream in(path + "/pagetemplates.xml");
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}
};

}  // namespace

TEST(PageElement, DefaultRecordWritesThirtyPairs)
{
	const PageTemplatesTagData e;
	EXPECT_EQ(str(e.WriteToString()), kDefaultElement);
}

TEST(PageElement, TagStringEdgeCases)
{
	// Each row holds one reading rule. A doubled quote stands for one quote. AutoLink is a flag
	// and turns 5 into 1, while HasMoreFrames keeps its 4. Keys are matched by case, so name is
	// passed over and Name is taken. A value without its closing quote, or a key without an equals
	// sign, leaves the name empty.
	const struct {
		const char* in;
		const char* name;
		bool16 autolink;
		bool16 moreFrames;
		double top, left;
	} cases[] = {
		{" Name='O''Brien'", "O'Brien", 0, 0, 0, 0},
		{" AutoLink=5 HasMoreFrames=4", "", 1, 4, 0, 0},
		{" BBoxTop=10.5", "", 0, 0, 10.5, 0},
		{" name='x' Name='y'", "y", 0, 0, 0, 0},
		{" Name='open", "", 0, 0, 0, 0},
		{" Name 'x'", "", 0, 0, 0, 0},
		{" MinDistX=3 BBoxLeft=2", "", 0, 0, 0, 2},
	};
	for (const auto& c : cases) {
		PageTemplatesTagData e;
		e.ReadFromString(c.in);
		EXPECT_EQ(str(e.GetName()), c.name) << c.in;
		EXPECT_EQ(e.GetLinkToNext(), c.autolink) << c.in;
		EXPECT_EQ(e.GetHasMoreFrames(), c.moreFrames) << c.in;
		EXPECT_DOUBLE_EQ(e.GetBBox().top.fRealValue, c.top) << c.in;
		EXPECT_DOUBLE_EQ(e.GetBBox().left.fRealValue, c.left) << c.in;
	}
	// The table has no column for the distance, so MinDistX is read once more on its own.
	PageTemplatesTagData d;
	d.ReadFromString(" MinDistX=3");
	EXPECT_DOUBLE_EQ(d.GetMinDistanceX().fRealValue, 3.0);
}

TEST(PageElement, BackslashesComeBackUnchanged)
{
	PageTemplatesTagData e, back;
	e.SetName("a\\tb O'Brien");
	e.SetStylesVJ("C:\\styles");
	back.ReadFromString(e.WriteToString());
	EXPECT_EQ(str(back.GetName()), "a\\tb O'Brien");
	EXPECT_EQ(str(back.GetStylesVJ()), "C:\\styles");
	// The C++ literal escapes each backslash once more. What is looked for is two backslashes and
	// two quotes in the written text, where the name in memory has one of each.
	EXPECT_NE(str(e.WriteToString()).find("Name='a\\\\tb O''Brien'"), std::string::npos);
}

TEST(PageElement, SlotsCarryTheirValues)
{
	PageTemplatesTagData e;
	idtype id;
	cstring s;
	PMRect_ rc;
	PMReal r;
	// Id, text, box and real are handed over together, and the slot decides which of them is used.
	// For this flag it is the id, and 7 is stored as 1.
	e.ChangeValue(kPageElementLinkToNext, idtype(7), s, rc, r);
	EXPECT_EQ(e.GetLinkToNext(), 1);
	// This slot takes the number as it is, so 6 must come back as 6 and not as 1.
	e.ChangeValue(kPageElementGridHasMoreFrames, idtype(6), s, rc, r);
	ASSERT_EQ(e.GetValue(kPageElementGridHasMoreFrames, id, s, rc, r), 0);
	EXPECT_EQ(id.l1, 6);
	// For a slot that an element doesn't carry, GetValue answers -1 and must leave the output
	// alone. The 42 would reveal a write.
	idtype untouched(42);
	EXPECT_EQ(e.GetValue(kPageInfoSlotUndef, untouched, s, rc, r), -1);
	EXPECT_EQ(e.GetValue(kPageInfoIDs, untouched, s, rc, r), -1);
	EXPECT_EQ(untouched.l1, 42);
	const PMRect_ before = e.GetBBox();
	// A null source record is allowed and must leave the box as it was.
	e.ChangeValue(kPageElementBBOx, nullptr);
	EXPECT_EQ(e.GetBBox(), before);
	PageTemplatesTagData src;
	src.SetName("N");
	// Neither this setter nor the copy from another record reduces the flag to 1. The form of
	// ChangeValue that takes an id does so, as the link flag above shows.
	src.SetUseInPlanning(2);
	e.ChangeValue(kPageElementName, &src);
	e.ChangeValue(kPageElementUseInPlanning, &src);
	EXPECT_EQ(str(e.GetName()), "N");
	EXPECT_EQ(e.GetUseInPlanning(), 2);  // copied as stored
	EXPECT_EQ(e.GetMoreBoolData(9), e.GetLimitedByMargins());
	EXPECT_EQ(e.GetMoreRealData(0), PMReal(0));
	EXPECT_EQ(e.GetMoreRealData(11), PMReal(0));
	EXPECT_EQ(e.GetMoreIDData(-1).l1, 0);
	// Type 2 is neither a grid place nor a text frame, so a false answer from one test doesn't
	// imply a true one from the other.
	e.SetType(2);
	EXPECT_FALSE(e.IsGridPlace());
	EXPECT_FALSE(e.IsTextframe());
}

// Every element field by its slot, its tag-string key and its named
// accessor: a value set through the slot is written under the key, read
// back from the key and answered by the accessor and the slot.
TEST(PageElement, EveryFieldBySlotKeyAndAccessor)
{
	// The kind of a row decides which value goes in, which text is expected after the key and
	// which output of GetValue is compared.
	enum kind { number, flag, real, text };
	const struct {
		PageInfoSlot slot;
		const char* key;
		kind k;
		// Gives the accessor's answer as a double, so that one column serves numbers, flags and
		// reals. It is null for the text row, which leaves the loop body before the call.
		double (*get)(const PageTemplatesTagData&);
	} rows[] = {
		{kPageElementSequence, "Sequ", number, [](const PageTemplatesTagData& e) { return double(e.GetSequence()); }},
		{kPageElementType, "Type", number, [](const PageTemplatesTagData& e) { return double(e.GetType()); }},
		{kPageElementLinkToNext, "AutoLink", flag, [](const PageTemplatesTagData& e) { return double(e.GetLinkToNext()); }},
		{kPageElementVJ, "VerticalJust", flag,
			[](const PageTemplatesTagData& e) { return double(e.GetVerticalJustification()); }},
		{kPageElementMinimumVJ, "MinimumVJ", real, [](const PageTemplatesTagData& e) { return ToDouble(e.GetMinimumVJ()); }},
		{kPageElementStylesVJ, "StylesVJ", text, nullptr},
		{kPageElementMinimumVJEnabled, "MinimumVJEnabled", flag,
			[](const PageTemplatesTagData& e) { return double(e.GetMinimumVJEnabled()); }},
		{kPageElementStylesVJEnabled, "StylesVJEnabled", flag,
			[](const PageTemplatesTagData& e) { return double(e.GetStylesVJEnabled()); }},
		{kPageElementGridHasMoreObjects, "HasMoreObjects", flag,
			[](const PageTemplatesTagData& e) { return double(e.GetHasMoreObjects()); }},
		{kPageElementGridBuildDirection, "BuildDirection", number,
			[](const PageTemplatesTagData& e) { return double(e.GetBuildDirection()); }},
		{kPageElementGridDistanceX, "MinDistX", real, [](const PageTemplatesTagData& e) { return ToDouble(e.GetMinDistanceX()); }},
		{kPageElementGridDistanceY, "MinDistY", real, [](const PageTemplatesTagData& e) { return ToDouble(e.GetMinDistanceY()); }},
		{kPageElementGridJustificationEnabled, "JustificationEnabled", flag,
			[](const PageTemplatesTagData& e) { return double(e.GetJustificationEnabled()); }},
		{kPageElementGridJustificationX, "JustificationX", number,
			[](const PageTemplatesTagData& e) { return double(e.GetJustificationX()); }},
		{kPageElementGridJustificationY, "JustificationY", number,
			[](const PageTemplatesTagData& e) { return double(e.GetJustificationY()); }},
		{kPageElementGridJustificationScriptID, "JustificationScript", number,
			[](const PageTemplatesTagData& e) { return double(e.GetJustificationScriptID()); }},
		{kPageElementColorIndex, "ColorIndex", number, [](const PageTemplatesTagData& e) { return double(e.GetColorIndex()); }},
		{kPageElementUseInPlanning, "UseInPlanning", flag,
			[](const PageTemplatesTagData& e) { return double(e.GetUseInPlanning()); }},
		{kPageElementLimitedByMargins, "LimitedByMargins", flag,
			[](const PageTemplatesTagData& e) { return double(e.GetLimitedByMargins()); }},
	};
	for (const auto& row : rows) {
		// A new record for each row keeps the other fields at their defaults, which the comparison
		// of whole texts below relies on.
		PageTemplatesTagData e;
		// 7 for a number, 3 for a flag (stored as 1), 2.5 for a real.
		e.ChangeValue(row.slot, idtype(row.k == flag ? 3 : 7), cstring("S v"), PMRect_(), PMReal(2.5));
		const std::string written = str(e.WriteToString());
		const std::string pair = std::string(" ") + row.key + "=" +
			(row.k == number ? "7" : row.k == flag ? "1" : row.k == real ? "2.500000" : "'S v'");
		// The blanks on both sides make the match cover one whole pair. Without the closing one,
		// Type=7 would also be found in Type=70. The text itself ends without a blank, so one is
		// added for LimitedByMargins, the last pair.
		EXPECT_NE((written + " ").find(pair + " "), std::string::npos) << row.key << ": " << written;
		const double expected = row.k == number ? 7 : row.k == flag ? 1 : 2.5;
		PageTemplatesTagData back;
		// Reading this single pair into a default record must give the same full text as setting
		// the slot did. That also shows that neither way changes a second field.
		back.ReadFromString(pair.c_str());
		EXPECT_EQ(str(back.WriteToString()), written) << row.key;
		idtype id;
		cstring s;
		PMRect_ rc;
		PMReal r;
		ASSERT_EQ(back.GetValue(row.slot, id, s, rc, r), 0) << row.key;
		if (row.k == text) {
			EXPECT_EQ(str(s), "S v");
			EXPECT_EQ(str(back.GetStylesVJ()), "S v");
			// The text row has no number to compare and no accessor to call, so it must not reach
			// the checks below.
			continue;
		}
		// GetValue puts a real into r, and numbers and flags into the first part of the id.
		EXPECT_DOUBLE_EQ(row.k == real ? ToDouble(r) : double(id.l1), expected) << row.key;
		EXPECT_DOUBLE_EQ(row.get(back), expected) << row.key;
	}
	// The box by its four keys and its slot; HasMoreFrames kept as it comes.
	PageTemplatesTagData e;
	e.ReadFromString(" BBoxLeft=1 BBoxTop=2 BBoxRight=30.5 BBoxBottom=40 HasMoreFrames=70000");
	EXPECT_EQ(e.GetBBox(), PMRect_(1, 2, 30.5, 40));
	// The value is cut to 16 bits but not reduced to a flag: 70000 & 0xFFFF is 4464.
	EXPECT_EQ(e.GetHasMoreFrames(), static_cast<bool16>(70000 & 0xFFFF));
	idtype id;
	cstring s;
	PMRect_ rc;
	PMReal r;
	ASSERT_EQ(e.GetValue(kPageElementBBOx, id, s, rc, r), 0);
	EXPECT_EQ(rc, PMRect_(1, 2, 30.5, 40));
}

// An element node of the elements text gives every field, with 0 or ""
// for the ones it lacks.
TEST(PageTemplate, ElementNodesGiveEveryField)
{
	// The elements text is the last argument. Its first node fills every field and the second
	// gives just a name and a sequence number, so the two show reading and defaults side by side.
	PageTemplatesPageData t(idtype(5, 0, 0, ""), "T", "", 1, idtype(), idtype(), 1, 0, 1, 0, "",
		"<templates><template><Name>Full</Name><UID>77</UID><Active>1</Active><Sequ>1</Sequ><ColorIndex>4</ColorIndex>"
		"<Type>1</Type><AutoLink>2</AutoLink><VerticalJust>1</VerticalJust><MinimumVJ>1.5</MinimumVJ>"
		"<StylesVJ>Body</StylesVJ><MinimumVJEnabled>1</MinimumVJEnabled><StylesVJEnabled>1</StylesVJEnabled>"
		"<HasMoreObjects>1</HasMoreObjects><HasMoreFrames>3</HasMoreFrames><BuildDirection>2</BuildDirection>"
		"<MinDistX>4.5</MinDistX><MinDistY>5.5</MinDistY><JustificationEnabled>1</JustificationEnabled>"
		"<JustificationX>6</JustificationX><JustificationY>7</JustificationY>"
		"<JustificationScript>8</JustificationScript><BBox><Left>10</Left><Top>20</Top><Right>110</Right>"
		"<Bottom>220</Bottom></BBox><UseInPlanning>1</UseInPlanning><LimitedByMargins>1</LimitedByMargins>"
		"</template><template><Name>Bare</Name><Sequ>2</Sequ></template></templates>");
	const PageTemplatesTagData* full = t.GetElementBySequ(1);
	ASSERT_NE(full, nullptr);
	// Not every value comes out as it went in. AutoLink turns 2 into 1, while HasMoreFrames keeps
	// 3. The ID is 1 although the node has no such entry; in both elements here it equals the
	// sequence number.
	EXPECT_EQ(str(full->WriteToString()),
		" Active=1 ID=1 ID2=0 ID3=0 StringID='' Name='Full' Sequ=1 Type=1 AutoLink=1 VerticalJust=1 MinimumVJ=1.500000"
		" StylesVJ='Body' MinimumVJEnabled=1 StylesVJEnabled=1 HasMoreObjects=1 HasMoreFrames=3 BuildDirection=2"
		" MinDistX=4.500000 MinDistY=5.500000 JustificationEnabled=1 JustificationX=6 JustificationY=7"
		" JustificationScript=8 ColorIndex=4 BBoxLeft=10.000000 BBoxTop=20.000000 BBoxRight=110.000000"
		" BBoxBottom=220.000000 UseInPlanning=1 LimitedByMargins=1");
	// The UID goes into the frame reference and has no key in the written text, so it is checked
	// on its own.
	EXPECT_EQ(full->GetUID().uid, 77u);
	const PageTemplatesTagData* bare = t.GetElementBySequ(2);
	ASSERT_NE(bare, nullptr);
	// Each search below stops at the first match, which is the element's own ID, Name or Sequ
	// pair. All other pairs must still show their defaults.
	std::string expected = kDefaultElement;
	expected.replace(expected.find("ID=0"), 4, "ID=2");
	expected.replace(expected.find("Name=''"), 7, "Name='Bare'");
	expected.replace(expected.find("Sequ=0"), 6, "Sequ=2");
	EXPECT_EQ(str(bare->WriteToString()), expected);
}

TEST(PageElement, CopiesKeepTheirFrameReference)
{
	const PageTemplatesTagData loaded(UID(301), idtype(3, 0, 0, ""), true, "Left", 3, 0, false, false, 0, "", false,
		false, false, 6, 0, 0, 0, false, 0, 0, 0, 0, PMRect_(1, 2, 3, 4), 0, 0);
	// The reference tests false without a database, yet its UID can still be read.
	EXPECT_FALSE(loaded.fFrameRef);  // no database
	EXPECT_EQ(loaded.GetUID().uid, 301u);
	EXPECT_EQ(loaded.GetHasMoreFrames(), 6);
	PageTemplatesTagData copy;
	// Assignment takes over the fields but not the frame reference: the name becomes Left while
	// the UID of copy stays 0. Code that needs the frame of the source has to carry the reference
	// over separately.
	copy = loaded;
	EXPECT_EQ(copy.GetUID().uid, 0u);
	EXPECT_EQ(str(copy.GetName()), "Left");
}

TEST(PageTemplate, FreshRecordAndRoundTrip)
{
	PageTemplatesPageData t;
	EXPECT_EQ(str(t.WriteToString()), kFreshTemplate);
	t.SetID(idtype(5, 6, 7, "s"));
	// The quotes make the round trip depend on their being doubled on writing and joined again on
	// reading.
	t.SetName("Two 'columns'");
	t.SetPageType(1);
	t.SetOpositeID(idtype(6, 0, 0, ""));
	t.SetMasterpages("A-Master");
	t.SetAutoSuccessor(1);
	t.SetDirection(3);
	PageTemplatesPageData back;
	back.ReadFromString(t.WriteToString());
	// Comparing two written texts covers just the fields that have a key, which is why the
	// direction gets a check of its own.
	EXPECT_EQ(str(back.WriteToString()), str(t.WriteToString()));
	EXPECT_EQ(back.GetDirection(), 0);  // not carried
}

TEST(PageTemplate, LabelCopyLayersAndDirection)
{
	PageTemplatesPageData t;
	t.SetID(idtype(4, 0, 0, ""));
	// A template without a name shows its id even though false is passed, since Untitled alone
	// would not tell two of them apart. Once there is a name, the id appears just when true is
	// passed.
	EXPECT_EQ(str(t.GetLabel(false)), "Untitled, ID 4");
	t.SetName("A");
	EXPECT_EQ(str(t.GetLabel(false)), "A");
	EXPECT_EQ(str(t.GetLabel(true)), "A, ID 4");

	StringList layers;
	layers.insert(new cstring("Back \"one\""), -1);
	layers.insert(new cstring("Two"), -1);
	t.SetBkLayers(layers);
	// The layers are kept as one text, each in double quotes with a blank between them, and a
	// double quote inside a name is doubled. That is what lets the first layer come back as one
	// entry although it holds a blank and quotes.
	EXPECT_EQ(str(t.GetMoreCStringData(4)), "\"Back \"\"one\"\"\" \"Two\"");
	StringList read;
	t.GetBkLayers(read);
	ASSERT_EQ(read.length(), 2);
	EXPECT_EQ(str(*read.get_object(0, false)), "Back \"one\"");
	StringList none;
	// An empty list has to clear the stored text, not leave the former layers standing.
	t.SetBkLayers(none);
	EXPECT_EQ(str(t.GetMoreCStringData(4)), "");
	layers.clear(true);
	read.clear(true);

	// Taken before the direction changes. The slot and the numbered access both reach the
	// direction, yet the written text must stay the same.
	const cstring before = t.WriteToString();
	t.ChangeValue(kPageInfoDirection, 3);
	EXPECT_EQ(t.GetDirection(), 3);
	EXPECT_EQ(t.GetMoreInt32Data(4), 3);
	EXPECT_EQ(str(t.WriteToString()), str(before));

	t.elements.insert(new PageTemplatesTagData(), -1);
	PageTemplatesPageData other;
	other.SetName("B");
	// The element inserted above must be gone after the copy, so a caller can't count on elements
	// of the target surviving it.
	t.CopyFrom(&other, false);
	EXPECT_EQ(t.elements.length(), 0);
	EXPECT_EQ(str(t.GetName()), "B");
	// Without a source the name must stay as it was, even with true passed.
	t.CopyFrom(nullptr, true);
	EXPECT_EQ(str(t.GetName()), "B");
}

TEST(PageTemplate, ElementsTextLoadsInSequenceOrder)
{
	// The nodes stand in the order 3, 1, 2, so that sorting by sequence number and keeping the
	// document order give different answers below.
	PageTemplatesPageData t(idtype(5, 0, 0, ""), "T", "", 1, idtype(), idtype(), 1, 0, 1, 0, "",
		"<templates><template><Name>C</Name><Sequ>3</Sequ></template><template><Name>A</Name><Sequ>1</Sequ></template>"
		"<template><Name>B</Name><Sequ>2</Sequ></template></templates>");
	ASSERT_NE(t.elementsXML, nullptr);
	EXPECT_EQ(t.CountElements(), 3);
	ASSERT_NE(t.GetElementByIndex(0), nullptr);
	EXPECT_EQ(str(t.GetElementByIndex(0)->GetName()), "A");
	EXPECT_EQ(str(t.GetElementByIndex(2)->GetName()), "C");
	// Indexes run from 0 to 2 here, and one past either end gives null.
	EXPECT_EQ(t.GetElementByIndex(3), nullptr);
	EXPECT_EQ(t.GetElementByIndex(-1), nullptr);
	EXPECT_EQ(str(t.GetElementBySequ(2)->GetName()), "B");
	EXPECT_EQ(t.GetElementBySequ(9), nullptr);
	cstring v("unchanged");
	// This index counts the nodes as they stand in the XML, unlike that of GetElementByIndex.
	// Index 0 is C with sequence number 3 here, but A there.
	ASSERT_TRUE(t.GetElementInfoByIndex(0, "Sequ", v));
	EXPECT_EQ(str(v), "3");  // document order
	ASSERT_TRUE(t.GetElementInfoBySequ(1, "Name", v));
	EXPECT_EQ(str(v), "A");
	// The field has to be a plain name. An expression or a path is refused, and v must then keep
	// the A of the call before.
	EXPECT_FALSE(t.GetElementInfoBySequ(1, "Name or 1", v));
	EXPECT_FALSE(t.GetElementInfoBySequ(1, ".Name", v));
	EXPECT_EQ(str(v), "A");
}

TEST(PageTemplate, InsertDummiesSkipsChildlessNodes)
{
	// The tree holds two template nodes: one directly below the root without children, and one a
	// level deeper inside list that gets a child. The first must stay as it is, and the second
	// must be found and filled.
	XMLNode root("-", XMLNode::kNormal);
	root.add_child("template", "");  // no children
	root.add_child("list", "");
	XMLNode* list = root.fChildren->get_object(1, false);
	list->add_child("template", "");
	XMLNode* t = list->fChildren->get_object(0, false);
	t->add_child("Name", "x");
	insert_dummies(&root, "template", "UseInPlanning", "0");
	EXPECT_EQ(root.fChildren->get_object(0, false)->find_child("UseInPlanning"), nullptr);
	ASSERT_NE(t->find_child("UseInPlanning"), nullptr);
	EXPECT_EQ(str(t->find_child("UseInPlanning")->content), "0");
}

TEST(ElementXML, FramePropertiesAndTextProperties)
{
	itemtest::Doc doc;
	chierarchy* frame = doc.item(300);
	PageTemplatesTagData e;
	XMLNode node("n", XMLNode::kNormal);
	ASSERT_EQ(e.FrameProperties(frame->fUIDRef, &node), 0);
	ASSERT_EQ(children(node), 38);
	// Nothing has been set on the frame yet, so these are the values written for absent
	// properties: -1 for opacity, blend mode and colour parts, but 1 for a scale.
	EXPECT_EQ(str(node.find_child("opacity")->content), "-1.000000");
	EXPECT_EQ(str(node.find_child("blendMode")->content), "-1");
	EXPECT_EQ(str(node.find_child("scaleX")->content), "1.000000");
	EXPECT_EQ(str(node.find_child("cornerClass")->content), "0x0");
	EXPECT_EQ(str(node.find_child("fillColorArray_3")->content), "-1.000000");
	ASSERT_EQ(e.FrameProperties(frame->fUIDRef, &node), 0);
	// A second call appends another full set, 2 times 38, instead of replacing the first. A caller
	// who wants one set has to pass a fresh node.
	EXPECT_EQ(children(node), 76);
	XMLNode other("n", XMLNode::kNormal);
	// A missing node, an empty reference and a UID without a database each give -1, and nothing
	// may be added in these cases.
	EXPECT_EQ(e.FrameProperties(frame->fUIDRef, nullptr), -1);
	EXPECT_EQ(e.FrameProperties(UIDRef(), &other), -1);
	EXPECT_EQ(e.FrameProperties(UIDRef(nullptr, UID(300)), &other), -1);
	EXPECT_EQ(children(other), 0);
	// Unlike FrameProperties, AddColorData adds its six entries even when it answers -1. The given
	// word starts the name of an entry, as in strokeColorspace.
	EXPECT_EQ(e.AddColorData(UIDRef(), "stroke", &other), -1);
	EXPECT_EQ(children(other), 6);
	EXPECT_NE(other.find_child("strokeColorspace"), nullptr);

	frame->fProperties.insert(new crealval(50, IID_IFRAMEOPACITY));
	frame->fProperties.insert(new cint32val(3L, IID_IBLENDMODE));
	frame->fColumns = 3;
	frame->fGutter = 12.3;
	// A fresh node keeps the two sets written earlier out of the lookups below.
	XMLNode props("p", XMLNode::kNormal);
	e.FrameProperties(frame->fUIDRef, &props);
	EXPECT_EQ(str(props.find_child("opacity")->content), "50.000000");
	EXPECT_EQ(str(props.find_child("blendMode")->content), "3");
	XMLNode textNode("t", XMLNode::kNormal);
	ASSERT_EQ(e.TextProperties(frame->fUIDRef, &textNode), 0);
	EXPECT_EQ(str(textNode.find_child("Columns")->content), "3");
	EXPECT_EQ(str(textNode.find_child("Gutter")->content), "12.300000");
	XMLNode noItem("t", XMLNode::kNormal);
	// An item that isn't in the document still gives 0 as the return code, with zero columns and
	// gutter. The code alone therefore doesn't tell whether the frame exists.
	ASSERT_EQ(e.TextProperties(UIDRef(doc.db(), UID(999)), &noItem), 0);
	EXPECT_EQ(str(noItem.find_child("Columns")->content), "0");
	EXPECT_EQ(str(noItem.find_child("Gutter")->content), "0.000000");
}

TEST(PageInfo, NewPageAndItsExport)
{
	itemtest::Doc doc;
	cpage* page = doc.page;
	// The cast gives null if the page answers with an object of another type, so the pointer is
	// checked before use.
	auto* infos = dynamic_cast<PageTemplatesPageInfos*>(page->QueryInterface(IID_IPAGETEMPLATESMODELPAGEINFOS));
	ASSERT_NE(infos, nullptr);
	// Asking again must give the same object, so a change made through one pointer is seen through
	// the other.
	EXPECT_EQ(infos, page->QueryInterface(IID_IPAGETEMPLATESMODELPAGEINFOS));
	EXPECT_FALSE(infos->get_uidref());
	// Filled with values other than the expected ones, so that a GetValue that writes nothing is
	// noticed.
	idtype id(9, 9, 9, "x");
	cstring s;
	PMRect_ rc;
	PMReal r;
	ASSERT_EQ(infos->GetValue(kPageInfoID, id, s, rc, r), 0);
	EXPECT_EQ(id.l1, 0);
	EXPECT_EQ(str(id.s1), "");
	EXPECT_EQ(GetPageNum(page->fUIDRef), 1);
	// Pages count from 1, and a reference without a page gives -1.
	EXPECT_EQ(GetPageNum(UIDRef()), -1);
	XMLNode parent("list", XMLNode::kNormal);
	// The page is exported even though it has no template yet and its id is 0.
	ASSERT_EQ(infos->AddToXMLNode(&parent, idtype()), 0);
	XMLNode* node = parent.find_child("pagetemplate");
	ASSERT_NE(node, nullptr);
	EXPECT_EQ(str(node->find_child("PageNum")->content), "1");
	EXPECT_EQ(infos->GetData()->AddToXMLNode(nullptr, page->fUIDRef, idtype()), -1);
}

TEST(PageTemplateList, FolderListAndLookups)
{
	folder_pool pool;
	const std::string before = pool.file();
	cstring v;
	// No call loads the list explicitly. The pool has just released it, so this first lookup has
	// to load it from the folder.
	ASSERT_TRUE(IPageTemplatesUIServiceUtils::get_page_info(5, "label", v));
	EXPECT_EQ(str(v), "Two columns, ID 5");
	ASSERT_TRUE(IPageTemplatesUIServiceUtils::get_page_info(5, "owner", v));
	EXPECT_EQ(str(v), "5");
	ASSERT_TRUE(IPageTemplatesUIServiceUtils::get_page_info(-2, "pagetype", v));
	EXPECT_EQ(str(v), "1");
	// Field names are matched by case, so Name is refused here. In the next call the field is not
	// the point: 7 is not in the list.
	EXPECT_FALSE(IPageTemplatesUIServiceUtils::get_page_info(5, "Name", v));
	EXPECT_FALSE(IPageTemplatesUIServiceUtils::get_page_info(7, "name", v));
	// Fixed entries first by page type, then the stored ones by type.
	std::string order;
	IPageTemplatesUIServiceUtils::PageTemplates walk(IPageTemplatesUIServiceUtils::allPageTemplates);
	for (PageTemplatesPageData* t = walk.first(); t; t = walk.next())
		order += std::to_string(t->GetID().l1) + " ";
	EXPECT_EQ(order, "0 -1 -2 5 -3 6 -4 ");

	PageTemplatesPageData* t = IPageTemplatesUIServiceUtils::find_pagetemplate(5);
	ASSERT_EQ(t->GetID().l1, 5);
	// elements is read directly in the next line, so the loading has to be asked for first.
	t->LoadElements();
	ASSERT_EQ(t->elements.length(), 3);
	EXPECT_EQ(str(t->GetElementByIndex(0)->GetName()), "Right");
	EXPECT_EQ(t->GetElementBySequ(2)->GetHasMoreFrames(), 4);
	EXPECT_EQ(t->GetElementBySequ(2)->GetUseInPlanning(), 1);
	EXPECT_EQ(IPageTemplatesUIServiceUtils::count_page_elements(5), 3);
	EXPECT_EQ(IPageTemplatesUIServiceUtils::count_page_elements(6), 0);
	ASSERT_TRUE(IPageTemplatesUIServiceUtils::get_element_info_by_index(5, 0, "UseInPlanning", v));
	ASSERT_TRUE(IPageTemplatesUIServiceUtils::get_element_info_by_index(5, 0, "LimitedByMargins", v));
	EXPECT_EQ(pool.file(), before);  // the file itself stays as it was
	// An unknown id gives the entry with id 0, so a caller has to compare the id, as done for 5
	// above.
	EXPECT_EQ(IPageTemplatesUIServiceUtils::find_pagetemplate(99)->GetID().l1, 0);

	// A page set to a listed template takes its values; to an unknown one it
	// keeps the id with blank values.
	itemtest::Doc doc;
	PageTemplatesPageData* data = doc.page->fPageData.GetData();
	// Setting the id also fetches the other values from the current list, so this depends on the
	// pool above still being selected.
	data->ChangeValue(kPageInfoID, idtype(5, 0, 0, ""));
	EXPECT_EQ(str(data->GetName()), "Two columns");
	EXPECT_EQ(data->GetOpositeID().l1, 6);
	data->ChangeValue(kPageInfoID, idtype(99, 0, 0, ""));
	EXPECT_EQ(data->GetID().l1, 99);
	EXPECT_EQ(str(data->GetName()), "");

	IPageTemplatesUIServiceUtils::release_pagetemplates();
	EXPECT_FALSE(IPageTemplatesUIServiceUtils::loaded());
	// Counting doesn't load a released list again; it gives 0 although the files are still in the
	// folder.
	EXPECT_EQ(IPageTemplatesUIServiceUtils::count_page_elements(5), 0);
}

TEST(ProductsService, InstanceSelectorsAndEstablishData)
{
	// Repeated calls must give the same service instance.
	EXPECT_EQ(IProductsServiceUtils::init(), IProductsServiceUtils::init());
	using S = IProductsServiceUtils;
	const struct {
		// Selectors are given as plain numbers, so a reordered enum shows up here. Neighbours may
		// differ in kind: 5 gives 1 and 6 gives 0.
		int sel;
		int kind;
	} cases[] = {{0, 1}, {5, 1}, {34, 1}, {39, 1}, {40, 1}, {6, 0}, {9, 0}, {16, 0}, {24, 0}, {25, 2}, {29, 2}, {33, 3}};
	for (const auto& c : cases)
		EXPECT_EQ(S::selector_type(static_cast<S::value_selector>(c.sel)), c.kind) << c.sel;
	const S::EstablishData data(UIDRef::gNull);
	EXPECT_EQ(data.ignoreLayers.length(), 0);
	EXPECT_FALSE(data.tmpLayer);
	EXPECT_EQ(data.snippet_matches, 0u);
	S::product p;
	// GetPlacement must hand out the product's own placement, not a copy, or the write would be
	// lost.
	p.GetPlacement()->fGridID = 4;
	EXPECT_EQ(p.fPlacement.fGridID, 4);
}
