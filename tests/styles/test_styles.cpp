// Styles and style lists: the six lists loaded from a vezi document with their
// flags and links, properties found along based-on chains (cycles and missing
// parents included), the attribute vocabulary with malformed and absurd
// numbers, copying styles into another document, list numbering and name
// escapes.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/quiet_alerts.h"
#include "document/cdocument.h"
#include "document/vezi_reader.h"
#include "items/ccorner.h"
#include "styles/ccolor.h"
#include "styles/cstyle.h"
#include "styles/stylevocabulary.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

using itemtest::Doc;

// A vezi file read into a new document.
struct Loaded {
	testutil::Quiet quiet;
	cdocument* doc = new cdocument(cstring(), PMPoint(300, 300), kZeroRect, kZeroRect, 1, false);
	cxml tree{nullptr, true};
	ErrorCode result = -1;
	explicit Loaded(const std::string& path)
	{
		std::ifstream in(path);
		const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		cstring err;
		tree.parse_text(cstring(text), "doc.vezi", cxml::kParserOld);
		result = vezi_reader::read(*doc, &tree, err, false);
	}
	~Loaded() { delete doc; }
	Loaded(const Loaded&) = delete;
	Loaded& operator=(const Loaded&) = delete;
	cstyle* style(long uid, PMIID list) { return doc->find_style(UID(uid), list); }
};

std::string fixture() { return std::string(VOMRA_FIXTURES) + "/vezi/styles/styles.vezi"; }

// "kind:value" of a property, "null" for none.
std::string value_of(cdocobject* p)
{
	char buf[64];
	if (!p)
		return "null";
	if (auto* c = dynamic_cast<ccolor*>(p))
		return "color:" + std::string(c->fName);
	if (auto* s = dynamic_cast<cstringval*>(p))
		return "text:" + std::string(s->fValue);
	if (auto* r = dynamic_cast<crealval*>(p)) {
		std::snprintf(buf, sizeof buf, "real:%g", r->fValue);
		return buf;
	}
	if (auto* i = dynamic_cast<cint32val*>(p))
		return "int:" + std::to_string(i->fValue);
	return "other";
}

long uid_of(cstyle* s) { return s ? s->fUIDRef.fUID.uid : -1; }

}  // namespace

TEST(StyleLists, LoadFlagsAndLinks)
{
	Loaded l(fixture());
	ASSERT_EQ(l.result, 0);
	cdocument* d = l.doc;
	EXPECT_EQ(d->fParastyles.length(), 9);
	EXPECT_EQ(d->fCharstyles.length(), 2);
	EXPECT_EQ(d->fTablestyles.length(), 3);
	EXPECT_EQ(d->fCellstyles.length(), 1);
	EXPECT_EQ(d->fObjectstyles.length(), 2);
	EXPECT_EQ(d->fNumberingLists.length(), 2);

	struct Row {
		PMIID list;
		int32 index;
		long uid;
		const char* name;
		bool root, dflt;
		long basedOn, next, charstyle;
	};
	const Row rows[] = {
		{IID_IPARASTYLE, 0, 200, "[No paragraph style]", true, false, 0, 0, 0},
		{IID_IPARASTYLE, 1, 201, "Body", false, true, 200, 201, 301},
		{IID_IPARASTYLE, 2, 202, "Heading", false, false, 201, 201, 0},  // is_default="true" is no number
		{IID_IPARASTYLE, 3, 203, "LoopA", false, false, 204, 0, 0},
		{IID_IPARASTYLE, 5, 205, "Orphan", false, false, 999, 0, 0},
		{IID_IPARASTYLE, 6, 206, "2024", false, false, 0, 0, 0},  // a name of digits reads as a number
		{IID_IPARASTYLE, 7, 0, "", false, false, 0, 0, 0},        // neither uid nor name
		{IID_ICHARSTYLE, 0, 300, "[No character style]", true, false, 301, 0, 0},
		{IID_INUMBERINGTABLE, 0, 700, "[Standard]", false, true, 0, 0, 0},  // default by its name
		{IID_INUMBERINGTABLE, 1, 701, "Steps", false, false, 0, 0, 0},      // is_default not read
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(r.name);
		cstyle* s = d->find_style_list(r.list)->get_object(r.index);
		ASSERT_NE(s, nullptr);
		EXPECT_EQ(s->fUIDRef.fUID.uid, r.uid);
		EXPECT_EQ(std::string(s->get_name()), r.name);
		EXPECT_EQ(s->fInterfaceID, r.list);
		EXPECT_EQ(static_cast<bool>(s->get_is_root()), r.root);
		EXPECT_EQ(static_cast<bool>(s->get_is_default()), r.dflt);
		EXPECT_EQ(s->get_based_on().uid, r.basedOn);
		EXPECT_EQ(s->get_next().uid, r.next);
		EXPECT_EQ(s->get_charstyle().uid, r.charstyle);
	}
	EXPECT_TRUE(l.style(701, IID_INUMBERINGTABLE)->get_across_stories());
	EXPECT_TRUE(l.style(701, IID_INUMBERINGTABLE)->get_across_documents());
	// The empty name finds the root style of the list.
	EXPECT_EQ(uid_of(d->find_style(cstring(), IID_IPARASTYLE)), 200);

	// Object styles: corners from the properties element, a radius that is
	// no number reads as 0; without a properties element no corners.
	auto* corners = dynamic_cast<ccorner*>(l.style(600, IID_IOBJECTSTYLE)->QueryInterface(IID_ICORNERS));
	ASSERT_NE(corners, nullptr);
	EXPECT_EQ(std::string(corners->get_value()->get_type(1)), "rounded");
	EXPECT_DOUBLE_EQ(ToDouble(corners->get_value()->get_radius(1)), 12.0);
	EXPECT_EQ(std::string(corners->get_value()->get_type(2)), "nothing");
	EXPECT_DOUBLE_EQ(ToDouble(corners->get_value()->get_radius(2)), 0.0);
	EXPECT_EQ(value_of(l.style(600, IID_IOBJECTSTYLE)->QueryInterface(IID_ISTROKEWIDTH)), "real:2");
	EXPECT_EQ(l.style(601, IID_IOBJECTSTYLE)->QueryInterface(IID_ICORNERS), nullptr);

	// Properties: unknown and wrongly cased names are dropped.
	cstyle* body = l.style(201, IID_IPARASTYLE);
	EXPECT_EQ(body->fProperties.length(), 6);  // size, color, space_after twice, underline, trackkern
	EXPECT_EQ(value_of(body->QueryInterface(IID_IFONTNAME)), "null");
	auto* red = dynamic_cast<ccolor*>(body->QueryInterface(IID_IFONTCOLOR));
	ASSERT_NE(red, nullptr);
	EXPECT_EQ(red->fSwatchUID.uid, 131);  // bound to the document's swatch
}

TEST(StyleLists, MalformedNumbersStayFinite)
{
	Loaded l(fixture());
	cstyle* bad = l.style(207, IID_IPARASTYLE);
	ASSERT_NE(bad, nullptr);
	const std::pair<PMIID, const char*> rows[] = {
		{IID_IFONTSIZE, "real:0"},           // "nan"
		{IID_ILEADING, "real:1"},            // "1e999": a whole number followed by text
		{IID_IINDENTLEFT, "real:-1e+09"},    // "-1.5e999" saturates
		{IID_IINDENTRIGHT, "real:0"},        // "1.0e-999" vanishes
		{IID_IFONTTINT, "real:1e+09"},       // twenty digits
		{IID_IMINBEFORE, "int:2147483647"},  // twenty digits
		{IID_IHYPHENZONE, "real:0"},         // "inf"
		{IID_ICELL_ROTATION, "int:-1"},      // "-1e300"
		{IID_ITRACKKERN, "real:1e+12"},      // "1.0e308" times 1000
		{IID_ITEXTCOLUMNS, "int:0"},         // "abc"
		{IID_ILIST_START_AT, "int:31"},      // "#1F"
		{IID_ISTRIKETHRU, "int:0"},          // "1.0"
	};
	for (const auto& [iid, expected] : rows)
		EXPECT_EQ(value_of(bad->QueryInterface(iid)), expected) << iid;
}

TEST(StyleLists, FindPropertyAlongTheChain)
{
	Loaded l(fixture());
	struct Row {
		PMIID list;
		long uid;
		PMIID iid;
		const char* expected;
	};
	const Row rows[] = {
		{IID_IPARASTYLE, 202, IID_IFONTSIZE, "real:19"},      // own; the repeated attribute's last value
		{IID_IPARASTYLE, 202, IID_IFONTCOLOR, "color:Red"},   // from the parent
		{IID_IPARASTYLE, 202, IID_ILEADING, "real:12"},       // from the root, two steps up
		{IID_IPARASTYLE, 202, IID_IFONTNAME, "text:Base"},    //
		{IID_IPARASTYLE, 202, IID_ITABS, "null"},             // nowhere
		{IID_IPARASTYLE, 203, IID_ILEADING, "real:7"},        // in a cycle: own
		{IID_IPARASTYLE, 204, IID_ILEADING, "real:7"},        // in a cycle: from the other
		{IID_IPARASTYLE, 203, IID_IFONTSIZE, "null"},         // in a cycle: the walk ends
		{IID_IPARASTYLE, 205, IID_IFONTSIZE, "real:9"},       // missing parent: own values only
		{IID_IPARASTYLE, 205, IID_ILEADING, "null"},          //
		{IID_ICHARSTYLE, 301, IID_IFONTFACE, "text:Bold"},    //
		{IID_ICHARSTYLE, 300, IID_IFONTFACE, "null"},         // a root style ends the walk, link or not
		{IID_ITABLESTYLE, 400, IID_ICELL_FILLCOLOR, "null"},  // no parent: no cell fill, not even its own
		{IID_ITABLESTYLE, 400, IID_ICELL_FILLTINT, "null"},   //
		{IID_ITABLESTYLE, 401, IID_ICELL_FILLTINT, "real:30"},
		{IID_ITABLESTYLE, 401, IID_ICELL_FILLCOLOR, "null"},  // stops before the style without parent
		{IID_ITABLESTYLE, 402, IID_ICELL_FILLTINT, "real:30"},
		{IID_ITABLESTYLE, 402, IID_ITABLE_SPACE_AFTER, "real:4"},
		{IID_ITABLESTYLE, 402, IID_ISPACEAFTER, "real:4"},
	};
	for (const Row& r : rows) {
		cstyle* s = l.style(r.uid, r.list);
		ASSERT_NE(s, nullptr) << r.uid;
		EXPECT_EQ(value_of(s->FindProperty(r.iid, r.list)), r.expected) << r.uid << " " << r.iid;
	}
}

TEST(StyleVocabulary, AttributesBecomeProperties)
{
	EXPECT_EQ(stylevocabulary::size(), 282);
	Doc doc;
	doc.d->find_swatch("Red", "cmyk", 0, 1, 1, 0, false, false);
	struct Row {
		const char* name;
		const char* text;
		PMIID iid;  // 0: nothing made
		const char* expected;
	};
	const Row rows[] = {
		{"size", "12", IID_IFONTSIZE, "real:12"},
		{"size", "12.000000", IID_IFONTSIZE, "real:12"},
		{"size", " 9.5pt", IID_IFONTSIZE, "real:9.5"},
		{"size", "nan", IID_IFONTSIZE, "real:0"},
		{"size", "1.0e999", IID_IFONTSIZE, "real:1e+09"},
		{"font", "Helvetica Neue", IID_IFONTNAME, "text:Helvetica Neue"},
		{"style", "12.000000", IID_IFONTFACE, "text:12.000000"},
		{"color", "Red", IID_IFONTCOLOR, "color:Red"},
		{"underline_color", "undef", IID_IUNDERLINE_COLOR, "color:undef"},
		{"underline", "single", IID_IUNDERLINE, "int:1"},
		{"underline", "Single", IID_IUNDERLINE, "int:0"},
		{"underline", "none", IID_IUNDERLINE, "int:0"},
		{"strikethru", "1", IID_ISTRIKETHRU, "int:1"},
		{"strikethru", "1.0", IID_ISTRIKETHRU, "int:0"},
		{"min_before", "#1F", IID_IMINBEFORE, "int:31"},
		{"min_before", "0x10", IID_IMINBEFORE, "int:16"},
		{"min_before", "-3", IID_IMINBEFORE, "int:-3"},
		{"min_before", "true", IID_IMINBEFORE, "int:0"},
		{"min_before", "-99999999999999999999", IID_IMINBEFORE, "int:-2147483647"},
		{"trackkern", "-0.02", IID_ITRACKKERN, "real:-20"},
		{"rotation", "89.9", IID_ICELL_ROTATION, "int:89"},
		{"rotation", "-45.5", IID_ICELL_ROTATION, "int:-45"},
		{"rotation", "-1.0e300", IID_ICELL_ROTATION, "int:-1000000000"},
		{"aboveline_keep_in_frame", "1", IID_IABOVELINE_KEEPINFRAME, "int:1"},
		{"belowline_gapoverprint", "1", IID_IBELOWLINE_GAPOVP, "int:1"},
		{"text_parastyle", "Body", IID_IPARASTYLE, "text:Body"},
		{"outer_top_stroke_gap_color", "Paper", IID_ITABLE_TOP_STROKE_GAPCOLOR, "color:Paper"},
		{"row_fill_second_overprint", "1", IID_IROWFILL_SECOND_OVERPRINT, "int:1"},
		{"col_stroke_first_gap_color", "Red", IID_ICOLSTROKE_FIRST_GAPCOLOR, "color:Red"},
		{"col_stroke_second_gap_overprint", "1", IID_ICOLSTROKE_SECOND_GAPOVERPRINT, "int:1"},
		{"top_stroke_gap_overprint", "1", IID_ICELL_TOPSTROKE_GAPOVERPRINT, "int:1"},
		{"bottom_stroke_priority", "2", IID_ICELL_BOTTOMSTROKE_PRIORITY, "int:2"},
		{"left_inset", "4", IID_ICELL_LEFTINSET, "real:4"},
		{"right_stroke_type", "dashed", IID_ICELL_RIGHTSTROKE_TYPE, "text:dashed"},
		{"transparency_content_knockout", "1", IID_IKNOCKOUT_TEXT, "int:1"},
		{"transparency_stroke_opacity", "50", IID_ISTROKEOPACITY, "real:50"},
		{"content_noprint", "1", IID_INOPRINT, "int:1"},
		{"text_inset_bottom", "3", IID_ITEXTINSET_BOTTOM, "real:3"},
		{"list_style", "[Standard]", IID_ILIST_STYLE, "text:[Standard]"},
		{"belowline_keep_in_frame", "1", 0, nullptr},
		{"Font", "Times", 0, nullptr},
		{"pairkern_method", "x", 0, nullptr},
		{"corner_type", "rounded", 0, nullptr},
		{" size", "12", 0, nullptr},
		{"", "12", 0, nullptr},
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(std::string(r.name) + "=" + r.text);
		cstyle s(UIDRef(doc.db(), UID(0)), "s", IID_IPARASTYLE);
		attribute a(r.name, r.text);
		s.add_property(&a);
		if (!r.iid) {
			EXPECT_EQ(s.fProperties.length(), 0);
			continue;
		}
		ASSERT_EQ(s.fProperties.length(), 1);
		EXPECT_EQ(s.fProperties.first()->fInterfaceID, r.iid);
		EXPECT_EQ(value_of(s.fProperties.first()), r.expected);
	}
	// Two properties for the spacing; a later value replaces an earlier one.
	cstyle s(UIDRef(doc.db(), UID(0)), "s", IID_ITABLESTYLE);
	attribute before("space_before", "3"), again("space_before", "5");
	s.add_property(&before);
	s.add_property(&again);
	s.add_property(nullptr);
	ASSERT_EQ(s.fProperties.length(), 2);
	EXPECT_EQ(value_of(s.QueryInterface(IID_ISPACEBEFORE)), "real:5");
	EXPECT_EQ(value_of(s.QueryInterface(IID_ITABLE_SPACE_BEFORE)), "real:5");
	EXPECT_EQ(s.fProperties.GetClassN(0), IID_ISPACEBEFORE);
}

TEST(StyleCopy, IntoAnotherDocument)
{
	Loaded from(fixture());
	IDataBase* fromDB = &from.doc->fDB;
	Doc into;
	cdocument* t = into.d;

	// Into an empty document: the linked styles come along, their links
	// mapped to the copies (the character styles' cycle included).
	cstyle* body = cstyle::duplicate("Body", IID_IPARASTYLE, fromDB, into.db());
	ASSERT_NE(body, nullptr);
	EXPECT_EQ(body->fUIDRef.fDB, into.db());
	EXPECT_EQ(t->find_style("Body", IID_IPARASTYLE), body);
	cstyle* root = t->find_style("[No paragraph style]", IID_IPARASTYLE);
	cstyle* strong = t->find_style("Strong", IID_ICHARSTYLE);
	cstyle* nochar = t->find_style("[No character style]", IID_ICHARSTYLE);
	ASSERT_TRUE(root && strong && nochar);
	EXPECT_EQ(body->get_based_on(), root->fUIDRef.fUID);
	EXPECT_EQ(body->get_next().uid, 0);  // its own next style: no link
	EXPECT_EQ(body->get_charstyle(), strong->fUIDRef.fUID);
	EXPECT_EQ(strong->get_based_on(), nochar->fUIDRef.fUID);
	EXPECT_EQ(nochar->get_based_on(), strong->fUIDRef.fUID);
	EXPECT_TRUE(root->get_is_root());
	EXPECT_TRUE(body->get_is_default());
	EXPECT_EQ(value_of(body->FindProperty(IID_ILEADING, IID_IPARASTYLE)), "real:12");
	EXPECT_EQ(value_of(body->QueryInterface(IID_IFONTCOLOR)), "color:Red");
	EXPECT_EQ(t->fParastyles.length(), 2);
	EXPECT_EQ(t->fCharstyles.length(), 2);

	// A style of that name already there is used as it is.
	EXPECT_EQ(cstyle::duplicate("Body", IID_IPARASTYLE, fromDB, into.db()), body);
	body->fProperties.insert(new crealval(99.0, IID_IFONTSIZE));
	cstyle* heading = cstyle::duplicate("Heading", IID_IPARASTYLE, fromDB, into.db());
	ASSERT_NE(heading, nullptr);
	EXPECT_EQ(heading->get_based_on(), body->fUIDRef.fUID);
	EXPECT_EQ(heading->get_next(), body->fUIDRef.fUID);
	EXPECT_EQ(value_of(body->QueryInterface(IID_IFONTSIZE)), "real:99");
	EXPECT_EQ(t->fParastyles.length(), 3);

	// A cycle of based-on links is copied as a cycle; a missing parent
	// leaves no link.
	cstyle* loopA = cstyle::duplicate("LoopA", IID_IPARASTYLE, fromDB, into.db());
	cstyle* loopB = t->find_style("LoopB", IID_IPARASTYLE);
	ASSERT_TRUE(loopA && loopB);
	EXPECT_EQ(loopA->get_based_on(), loopB->fUIDRef.fUID);
	EXPECT_EQ(loopB->get_based_on(), loopA->fUIDRef.fUID);
	EXPECT_EQ(cstyle::duplicate("Orphan", IID_IPARASTYLE, fromDB, into.db())->get_based_on().uid, 0);
	EXPECT_EQ(t->fParastyles.length(), 6);

	// Names in neither document, or only in the target.
	EXPECT_EQ(cstyle::duplicate("Nowhere", IID_IPARASTYLE, fromDB, into.db()), nullptr);
	EXPECT_EQ(cstyle::duplicate("", IID_IPARASTYLE, fromDB, into.db()), nullptr);
	cstyle* own = new cstyle(UIDRef(into.db(), UID(5000)), "Own", IID_IPARASTYLE);
	t->fParastyles.insert(own);
	EXPECT_EQ(cstyle::duplicate("Own", IID_IPARASTYLE, fromDB, into.db()), own);

	// The copy constructor without a source: a plain style in the list.
	cstyle* blank = new cstyle(UIDRef(into.db(), UID(5001)), nullptr, "Blank", &t->fCharstyles);
	EXPECT_EQ(blank->fInterfaceID, IID_IUNDEF);
	EXPECT_EQ(t->fCharstyles.get_object(t->fCharstyles.length() - 1), blank);
}

TEST(StyleNumbering, Counters)
{
	struct Call {
		int32 level, n;
		bool isStart;
		int32 expected;
	};
	struct Case {
		const char* name;
		bool acrossStories, exporting;
		std::vector<Call> calls;
	};
	const int32 big = std::numeric_limits<int32>::max();
	const Case cases[] = {
		// A level deeper than the last one set starts at 1.
		{"[Standard]", false, false, {{1, 5, false, 1}, {1, 2, false, 2}, {2, 7, false, 1}, {2, 3, false, 3}, {1, 4, false, 4}}},
		{"Plain", false, false, {{1, 5, false, 5}, {1, 6, true, 6}, {3, 200, false, 200}}},
		// Across stories: the count goes on however far past its start.
		{"Steps", true, false, {{1, 1, true, 1}, {1, 100, false, 100}, {1, 101, false, 101}, {1, 250, false, 250}}},
		{"Steps", true, true, {{1, 1, true, 1}, {1, 101, false, 101}}},
		{"Steps", true, false, {{1, -big, true, -big}, {1, big, false, big}}},
		{"Steps", true, false, {{0, 5, false, 0}, {10, 5, false, 0}}},
	};
	Doc doc;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		cstyle s(UIDRef(doc.db(), UID(0)), c.name, IID_INUMBERINGTABLE);
		s.set_across_stories(c.acrossStories);
		s.set_exporting(c.exporting);
		for (const Call& k : c.calls)
			EXPECT_EQ(s.set_list_number(k.level, k.n, k.isStart, "a, b, c, d..."), k.expected) << k.level << " " << k.n;
	}
	cstyle s(UIDRef(doc.db(), UID(0)), "Steps", IID_INUMBERINGTABLE);
	s.set_list_number(2, 7, false, "I, II, III, IV...");
	EXPECT_EQ(s.get_list_number(2), 7);
	EXPECT_EQ(std::string(s.get_list_number_style(2)), "I, II, III, IV...");
	EXPECT_EQ(s.get_list_number(0), 1);
	EXPECT_EQ(std::string(s.get_list_number_style(10)), "1, 2, 3, 4...");
	s.set_exporting(true);
	EXPECT_EQ(s.get_list_number(2), 0);
	EXPECT_EQ(std::string(s.get_list_number_style(2)), "1, 2, 3, 4...");
}

TEST(StyleNames, ReplaceIdEscapes)
{
	const std::pair<const char*, const char*> rows[] = {
		{"a\\\\b", "a\\b"}, {"a\\:b", "a:b"}, {"plain", "plain"}, {"\\\\\\\\", "\\\\"}, {"\\", ""}};
	for (const auto& [in, out] : rows) {
		cstring name(in);
		cstyle::replace_id_escapes(name);
		EXPECT_EQ(std::string(name), out) << in;
	}
}

TEST(StyleLists, BrochureStyles)
{
	Loaded l(std::string(VOMRA_SOURCE_DIR) + "/examples/brochure.vezi");
	ASSERT_EQ(l.result, 0);
	cstyle* heading = l.doc->find_style("Heading", IID_IPARASTYLE);
	ASSERT_NE(heading, nullptr);
	EXPECT_EQ(heading->get_based_on().uid, 131);
	EXPECT_EQ(heading->get_next().uid, 131);
	EXPECT_EQ(uid_of(l.doc->find_style(cstring(), IID_IPARASTYLE)), 130);
	EXPECT_EQ(l.doc->fParastyles.length(), 3);
}
