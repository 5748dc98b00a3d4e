// The layout-rule interpreter: the globals block of rule scripts, the marker
// values of the built-in templates, parameters that must stay numbers, long
// parameters, and the walk over groups, re-entry, missing block ends,
// counters and rule texts that do not parse.

#include <gtest/gtest.h>

#include <string>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "../common/services.h"
#include "document/iapplication.h"
#include "edit/document/docframes.h"
#include "edit/frame/frametemplate.h"
#include "items/cgroup.h"
#include "items/placeholdertag.h"
#include "items/tagrules.h"
#include "layoutrules/layoutrules.h"
#include "layoutrules/lr_internal.h"
#include "placeholders/taglinkservice.h"
#include "script/host/execscript.h"

namespace {

using layoutrules::apply_layout_rules;

// A document of one page registered as open, with the main log caught.
struct RulesDoc {
	testutil::services_scope services;
	itemtest::Doc doc;
	MainLog log;
	RulesDoc() { gApp->get_doclist()->DocumentOpened(doc.d, false); }
	~RulesDoc() { gApp->get_doclist()->DocumentClosed(doc.d); }
	RulesDoc(const RulesDoc&) = delete;
	RulesDoc& operator=(const RulesDoc&) = delete;
	UIDRef ref(long uid) { return UIDRef(doc.db(), UID(uid)); }
	// A frame with rules (records as tag_rules::write writes them).
	chierarchy* frame(long uid, const std::string& rules, cdocobject* parent = nullptr)
	{
		chierarchy* item = doc.item(uid, PMRect_(10, 20, 110, 70), parent);
		item->fTag->SetLayoutRules(cstring(rules));
		return item;
	}
	ErrorCode apply(long uid, int32 what, long* counter = nullptr)
	{
		return apply_layout_rules(ref(uid), what, false, true, counter, idtype(), UIDRef(), cstring(), cstring(),
			cstring(), UIDList(), true, true);
	}
};

std::string rule_text(int id, int when, const std::string& v1 = "")
{
	return std::to_string(id) + " " + std::to_string(when) + " '" + v1 + "'\t''\t''\t''";
}

constexpr int kElseWhen = -2147483646;
constexpr int kEndWhen = -2147483647;

// Positions of the texts in log, which must come in this order.
void expect_in_order(const std::string& log, std::initializer_list<const char*> texts)
{
	size_t at = 0;
	for (const char* t : texts) {
		const size_t p = log.find(t, at);
		ASSERT_NE(p, std::string::npos) << t << "\n" << log;
		at = p + 1;
	}
}

TEST(LayoutRuleScripts, GlobalsBlockByteForByte)
{
	layoutrules::rule_globals g;
	g.recordID = idtype(5, 6, 7, cstring("a\"b\\c"));
	g.placeholderID = 12;
	g.linkPath = cstring("/img/x\"y\\z.tif");
	g.created = cstring("20260101120000");
	g.origin = PMRect_(1, 2, 3, 4);
	g.before = PMRect_(5, 6, 7, 8);
	g.syncChanged = 11;
	g.params[0] = 21;
	g.params[1] = 22;
	g.params[2] = 23;
	g.params[3] = 24;
	g.when = 8;
	g.frames = 31;
	g.sender = 32;
	g.key = cstring("k\n");
	g.data1 = cstring("d1");
	const std::string want =
		"int \tgRecordID \t\t\t= 5;\n"
		"int \tgRecordID2 \t\t\t= 6;\n"
		"int \tgRecordID3 \t\t\t= 7;\n"
		"char \tgRecordStringID[] \t= \"a\\\"b\\\\c\";\n"
		"char \tgRecordStringID1[] \t= \"a\\\"b\\\\c\";\n"
		"char \tgRecordStringID2[] \t= \"\";\n"
		"char \tgRecordStringID3[] \t= \"\";\n"
		"char\t\tgPSRecordId[] = \"a\\\"b\\\\c\";\n"
		"char\t\tgPSGroupId[] = \"\";\n"
		"char\t\tgPSEntityId[] = \"\";\n"
		"char\t\tgPSEntityClass[] = \"\";\n"
		"char\t\tgPSParentRecordId[] = \"\";\n"
		"char\t\tgPSParentGroupId[] = \"\";\n"
		"char\t\tgPSParentEntityId[] = \"\";\n"
		"char\t\tgPSParentEntityClass[] = \"\";\n"
		"int \tgPlaceholderID \t\t= 12;\n"
		"char \tgLink [] \t\t\t= \"/img/x\\\"y\\\\z.tif\";\n"
		"char \tgLinkName [] \t\t= \"x\\\"y\\\\z.tif\";\n"
		"char \tgLinkFolder [] \t\t= \"/img\";\n"
		"char\tgCreated []\t\t\t= \"20260101120000\";\n"
		"char\tgModified []\t\t= \"\";\n"
		"int *\tgSyncChanged\t\t= 11;\n"
		"char *\tgNewValue\t\t\t= 0;\n"
		"char *\tgOldValue\t\t\t= 0;\n"
		"float \tgOrgFrameLeft\t \t= 1.000000;\n"
		"float \tgOrgFrameTop\t \t= 2.000000;\n"
		"float \tgOrgFrameRight\t \t= 3.000000;\n"
		"float \tgOrgFrameBottom\t= 4.000000;\n"
		"float \tgFrameLeftBefore\t= 5.000000;\n"
		"float \tgFrameTopBefore\t= 6.000000;\n"
		"float \tgFrameRightBefore\t= 7.000000;\n"
		"float \tgFrameBottomBefore\t= 8.000000;\n"
		"char *\tgParam1 \t\t\t= 21;\n"
		"char *\tgParam2 \t\t\t= 22;\n"
		"char *\tgParam3 \t\t\t= 23;\n"
		"char *\tgParam4\t \t\t\t= 24;\n"
		"int gWhen \t\t\t\t\t= 8;\n"
		"ItemList\tgFrames\t\t\t= 31;\n"
		"ItemRef gSender\t\t\t= 32;\n"
		"char gKey []\t\t\t\t= \"k\\x0A\";\n"
		"char gSenderData1 [] \t\t= \"d1\";\n"
		"char gSenderData2 [] \t\t= \"\";\n"
		"int gIsInBuild \t\t\t= 0;\n"
		"int gCurrentPageTemplate \t= 0;\n"
		"int gCurrentSeq \t\t\t= 0;\n"
		"int gTimestamp \t\t\t= 0;\n\n";
	EXPECT_EQ(layoutrules::globals_block(g), want);
}

struct marker_case {
	const char* name;
	int id;
	bool condition;
	const char *v1, *v2, *v3, *v4;
	const char* marker;
	const char* want;  // null: the entry fails with 403
};

const marker_case kMarkers[] = {
	{"fit frame takes the first word", -22, false, "rechts unten", "", "", "", "$$REFPOINT$$", "2"},
	{"fit frame defaults", -22, false, "", "", "", "", "$$REFPOINT$$", "0"},
	{"fit frame precision", -22, false, "", "", "", "ja", "$$PRECISION$$", "-1.000000"},
	{"position x", -13, false, "o", "", "", "5;-3", "$$OFFSETX$$", "5.000000"},
	{"position y", -13, false, "o", "", "", "5;-3", "$$OFFSETY$$", "-3.000000"},
	{"position centre", -13, false, "o", "mitte", "unten rechts", "", "$$REF1$$", "4"},
	{"height percent", -29, false, "", "", "150%", "", "$$USEPERCENTAGE$$", "1"},
	{"height percent value", -29, false, "", "", "150%", "", "$$VAL$$", "1.500000"},
	{"height lines", -29, false, "", "", "2", "", "$$USEPERCENTAGE$$", "0"},
	{"height reference point", -29, false, "unten", "mitte", "2", "", "$$RP$$", "kRefPointBottomCenter"},
	{"table break rows", -19, false, "", "-2 1", "", "", "$$HR$$", "2"},
	{"table break row flag", -19, false, "", "-2 1", "", "", "$$HRC$$", "0"},
	{"table break columns", -19, false, "", "-2 1", "", "", "$$HC$$", "1"},
	{"table break column flag", -19, false, "", "-2 1", "", "", "$$HCC$$", "1"},
	{"table break all tables", -19, false, "", "", "", "", "$$TABLE$$", "0"},
	{"fit table width column 1", -20, false, "", "1", "", "", "$$HR$$", "0"},
	{"fit table width column 0", -20, false, "", "0", "", "", "$$HR$$", "-1"},
	{"colour intent outside the list", -11, false, "sRGB", "foo", "", "", "$$RENDERING$$", "-1"},
	{"colour profile escaped", -11, false, "a\"b", "", "", "", "$$PROFILE$$", "a\\\"b"},
	{"hide with empty parameter", -10, false, "", "", "", "", "$$VISIBLE$$", "0"},
	{"show with 0", -10, false, "0", "", "", "", "$$VISIBLE$$", "1"},
	{"text overflow whole text", -1, true, "1", "", "", "", "$$LAST$$", "-1"},
	{"text overflow this frame", -1, true, "nein", "", "", "", "$$LAST$$", "0"},
	{"any image", -3, true, "", "", "", "", "$$SOURCE$$", "3"},
	{"geometry flags joined", -27, false, "", "kUseDefault|kLabel", "3", "Ignore", "$$FRAMESEARCHFLAGS$$",
		"kUseDefault|kLabel"},
	{"link text range", -21, false, "", "text only", "3", "", "$$TS$$", "3"},
	// Markers standing as code take numbers (or flag names) only.
	{"table number as code", -19, false, "1); system (\"x\"", "", "", "", "$$TABLE$$", nullptr},
	{"table index as code", -26, false, "abc", "", "", "", "$$TABLEINDEX$$", nullptr},
	{"search flags as code", -27, false, "", "1) + f (", "", "", "$$FRAMESEARCHFLAGS$$", nullptr},
	{"property flags as code", -27, false, "", "", "kA|", "", "$$PROPERTYFLAGS$$", nullptr},
	{"text start as code", -21, false, "", "text only", "x", "", "$$TS$$", nullptr},
};

TEST(LayoutRuleScripts, MarkerValues)
{
	for (const marker_case& c : kMarkers) {
		tag_rule r(c.id, c.condition ? -8 : 8, c.v1, c.v2, c.v3, c.v4);
		ErrorCode e = -1;
		const layoutrules::markers m = layoutrules::prepare_markers(r, c.condition, UIDRef(), e);
		if (!c.want) {
			EXPECT_EQ(e, 403) << c.name;
			ErrorCode e2 = 0;
			EXPECT_EQ(layoutrules::builtin_script(r, c.condition, UIDRef(), e2), "") << c.name;
			EXPECT_EQ(e2, 403) << c.name;
			continue;
		}
		EXPECT_EQ(e, 0) << c.name;
		const auto it = m.find(c.marker);
		ASSERT_NE(it, m.end()) << c.name;
		EXPECT_EQ(it->second, c.want) << c.name;
	}
}

// A marker standing as code takes a number to the value's end: a value
// whose digits are followed by a NUL and more text is no number, and is
// refused rather than pasted into the script whole.
TEST(LayoutRuleScripts, NumbersCountToTheValuesEnd)
{
	using namespace std::string_literals;
	const struct {
		const char* name;
		int id;
		cstring v1, v4;
	} cases[] = {
		{"table number", -19, cstring("0\0); system (\"x\""s), cstring()},
		{"table width number", -20, cstring("1\0|x"s), cstring()},
		{"table index", -26, cstring("-1\0x"s), cstring()},
		{"sign alone", -26, cstring("-"), cstring()},
	};
	for (const auto& c : cases) {
		tag_rule r(c.id, 8, c.v1, cstring(), cstring(), c.v4);
		ErrorCode e = 0;
		layoutrules::prepare_markers(r, false, UIDRef(), e);
		EXPECT_EQ(e, 403) << c.name;
	}
	tag_rule text(-21, 8, cstring(), cstring("text only"), cstring("3"), cstring("5\0x"s));
	ErrorCode e = 0;
	layoutrules::prepare_markers(text, false, UIDRef(), e);
	EXPECT_EQ(e, 403);
	tag_rule whole(-26, 8, cstring("+12"), cstring(), cstring(), cstring());
	e = 0;
	const layoutrules::markers m = layoutrules::prepare_markers(whole, false, UIDRef(), e);
	EXPECT_EQ(e, 0);
	ASSERT_NE(m.find("$$TABLEINDEX$$"), m.end());
	EXPECT_EQ(m.find("$$TABLEINDEX$$")->second, "+12");
}

TEST(LayoutRuleScripts, GridAndNames)
{
	EXPECT_EQ(layoutrules::grid_point(cstring("mitte"), cstring("links")), 3);
	EXPECT_EQ(layoutrules::grid_point(cstring("mitte"), cstring("anders")), 0);
	EXPECT_EQ(layoutrules::grid_point(cstring("unten"), cstring("rechts")), 8);
	EXPECT_EQ(layoutrules::trigger_text(0x9), "OnCreate|OnGeometryChanged");
	EXPECT_EQ(layoutrules::position_text(0), "1st");
	EXPECT_EQ(layoutrules::position_text(1), "2nd");
	EXPECT_EQ(layoutrules::position_text(5), "6.");
	EXPECT_EQ(layoutrules::builtin_name(-2, true), "'Last text frame'");
	EXPECT_EQ(layoutrules::builtin_name(-2, false), "'Fit image'");
	EXPECT_EQ(layoutrules::builtin_name(-31, false), "");
	// -7 has no handler: no script.
	tag_rule r(-7, 8, cstring(), cstring(), cstring(), cstring());
	ErrorCode e = 0;
	EXPECT_EQ(layoutrules::builtin_script(r, false, UIDRef(), e), "");
	EXPECT_EQ(e, 0);
}

TEST(LayoutRuleScripts, LongParametersAreCutAtACharacter)
{
	bool cut = true;
	EXPECT_EQ(layoutrules::fit_param(std::string(5000, 'x'), cut), std::string(5000, 'x'));
	EXPECT_FALSE(cut);
	// 4999 bytes and a two-byte character across the limit.
	const std::string v = std::string(4999, 'x') + "\xC3\xA4" + "y";
	EXPECT_EQ(layoutrules::fit_param(v, cut), std::string(4999, 'x'));
	EXPECT_TRUE(cut);
}

TEST(LayoutRuleInterpreter, GroupMembersFirstInReverseLabelOrder)
{
	RulesDoc o;
	chierarchy* group = o.frame(700, rule_text(-18, 10, "group"), o.doc.page);
	group->fGroupData = new cgroup(o.ref(701), group);
	for (const auto& [uid, label] : {std::pair<long, const char*>{702, "A"}, {703, "B"}}) {
		chierarchy* child = new chierarchy(o.ref(uid), nullptr, PMRect_(10, 20, 50, 60));
		group->fGroupData->add_child(child);
		child->fTag->SetLayoutRules(cstring(rule_text(-18, 10, std::string("child-") + label)));
		frame::smart_item_data d(o.ref(uid), true);
		d.label = cstring(label);
		d.write();
	}
	o.log.take();
	EXPECT_EQ(o.apply(700, 8), 0);
	expect_in_order(o.log.take(), {"child-B", "child-A", "group"});
	// OnUpdate alone runs the group's own rules only.
	EXPECT_EQ(o.apply(700, 2), 0);
	const std::string update = o.log.take();
	EXPECT_NE(update.find("group"), std::string::npos);
	EXPECT_EQ(update.find("child-"), std::string::npos) << update;
}

TEST(LayoutRuleInterpreter, BlocksCountersAndBadLists)
{
	RulesDoc o;
	// A false condition without END stops the walk; the result stays 0.
	o.frame(801, rule_text(-2, -8) + " " + rule_text(-18, 8, "inside"));
	// Two entries run, the one without handler is passed over.
	o.frame(802, rule_text(-18, 8, "one") + " " + rule_text(-7, 8) + " " + rule_text(-18, 8, "two"));
	// Only the records before the first that does not parse.
	o.frame(803, rule_text(-18, 8, "kept") + " junk " + rule_text(-18, 8, "dropped"));
	o.frame(804, "nothing that parses");
	// The condition of another trigger counts as true.
	o.frame(805, rule_text(-2, -1) + " " + rule_text(-18, 8, "entered") + " " + rule_text(0, kElseWhen) + " " +
		rule_text(-18, 8, "else") + " " + rule_text(0, kEndWhen));
	o.log.take();

	EXPECT_EQ(o.apply(801, 8), 0);
	std::string log = o.log.take();
	EXPECT_NE(log.find("# ELSE/END not found for condition 'Last text frame' (list entry 0)"), std::string::npos)
		<< log;
	EXPECT_EQ(log.find("inside\n"), std::string::npos);

	long counter = 7;
	EXPECT_EQ(o.apply(802, 8, &counter), 0);
	EXPECT_EQ(counter, 2);
	log = o.log.take();
	expect_in_order(log, {"one", "# Script is empty, continuing ...", "two"});

	EXPECT_EQ(o.apply(803, 8), 0);
	log = o.log.take();
	EXPECT_NE(log.find("kept"), std::string::npos);
	EXPECT_EQ(log.find("dropped"), std::string::npos);

	EXPECT_EQ(o.apply(804, 8, &counter), 0);
	EXPECT_EQ(counter, 0);
	EXPECT_EQ(o.log.take(), "");

	EXPECT_EQ(o.apply(805, 8), 0);
	log = o.log.take();
	EXPECT_NE(log.find("entered\n"), std::string::npos);
	EXPECT_EQ(log.find("else\n"), std::string::npos);
	EXPECT_EQ(log.find("condition 'Last text frame'"), std::string::npos);

	// A sender with an empty key runs nothing; the list form runs nothing.
	EXPECT_EQ(apply_layout_rules(o.ref(802), 8, false, true, nullptr, idtype(), o.ref(801), cstring(), cstring(),
				  cstring(), UIDList(), true, true),
		0);
	counter = 5;
	UIDList frames(o.ref(802));
	EXPECT_EQ(apply_layout_rules(frames, 16, false, &counter, idtype()), 0);
	EXPECT_EQ(counter, 0);
	EXPECT_EQ(o.log.take(), "");
	// No page item.
	EXPECT_EQ(o.apply(999, 8), -1);
	EXPECT_EQ(apply_layout_rules(UIDRef(), 8, false, true, nullptr, idtype(), UIDRef(), cstring(), cstring(),
				  cstring(), UIDList(), true, true),
		-1);
}

TEST(LayoutRuleInterpreter, TimerEventsReachOnlyTheSender)
{
	RulesDoc o;
	o.frame(901, rule_text(-5, -8, "TIMER:t") + " " + rule_text(-18, 8, "timer") + " " + rule_text(0, kEndWhen));
	o.log.take();
	EXPECT_EQ(apply_layout_rules(o.ref(901), 8, false, true, nullptr, idtype(), o.ref(902), cstring("TIMER:t"),
				  cstring(), cstring(), UIDList(), true, true),
		0);
	EXPECT_EQ(o.log.take().find("timer\n"), std::string::npos);
	EXPECT_EQ(apply_layout_rules(o.ref(901), 8, false, true, nullptr, idtype(), o.ref(901), cstring("TIMER:t"),
				  cstring(), cstring(), UIDList(), true, true),
		0);
	EXPECT_NE(o.log.take().find("timer\n"), std::string::npos);
}

}  // namespace

namespace {

// Every built-in template runs on a text frame; only 'Update cell styles'
// (its function answers -1199) and 'Set frame geometry' without a conflict
// behaviour fail with 403. 'Set frame size' and 'Change height of text
// frame' know the reference-point names, and 'Link and load frame' succeeds
// whatever its link and load answer.
TEST(LayoutRuleInterpreter, EveryTemplateRuns)
{
	RulesDoc o;
	for (int id = -1; id >= -30; --id) {
		for (const bool condition : {false, true}) {
			tag_rule r(id, condition ? -8 : 8, cstring(), cstring(), cstring(), cstring());
			ErrorCode e = 0;
			if (layoutrules::builtin_script(r, condition, UIDRef(), e).empty())
				continue;
			const long uid = 1000 - id * 2 - (condition ? 1 : 0);
			chierarchy* item = o.frame(uid, rule_text(id, condition ? -8 : 8) + (condition ? " " + rule_text(0, kEndWhen) : ""));
			item->convert_to_textframe();
			const bool fails = !condition && (id == -26 || id == -27);
			EXPECT_EQ(o.apply(uid, 8), fails ? 403 : 0) << id << (condition ? " condition" : " rule") << "\n"
														  << o.log.take();
			o.log.take();
		}
	}
}

}  // namespace

namespace {

// Label order: frames of one page go by their smart-item labels; a null
// reference never goes first.
TEST(LayoutRuleInterpreter, LabelOrder)
{
	RulesDoc o;
	for (const auto& [uid, label] : {std::pair<long, const char*>{1101, "b"}, {1102, "a"}}) {
		o.frame(uid, "");
		frame::smart_item_data d(o.ref(uid), true);
		d.label = cstring(label);
		d.write();
	}
	EXPECT_TRUE(document::sort_by_kennung(o.ref(1102), o.ref(1101)));
	EXPECT_FALSE(document::sort_by_kennung(o.ref(1101), o.ref(1102)));
	EXPECT_FALSE(document::sort_by_kennung(o.ref(1101), o.ref(1101)));
	EXPECT_FALSE(document::sort_by_kennung(UIDRef(), o.ref(1101)));
	EXPECT_FALSE(document::sort_by_kennung(o.ref(1102), UIDRef(o.doc.db(), UID(0))));
}

}  // namespace

namespace {

struct range_case {
	const char *first, *last;
	const char* want;  // ok, 0-based first, count
};

const range_case kRanges[] = {
	{"2", "-1", "1 1 8"},   // rows 2 to 9 of 10
	{"3", "", "1 2 1"},     // the first row alone
	{"0", "4", "0 -1 -1"},  // first below 1
	{"11", "", "0 -1 -1"},  // first above M
	{"4", "0", "1 3 7"},    // last 0 is M
	{"4", "99", "1 3 7"},   // last above M becomes M
	{"5", "3", "0 -1 -1"},  // last below first
	{"2", "-10", "0 -1 -1"},
};

// The range rule of 'Resize rows', 'Resize columns' and 'Unique columns' on
// a table of 10 rows, run as the templates run it.
TEST(LayoutRuleScripts, TableRanges)
{
	RulesDoc o;
	tag_rule r(-24, 8, cstring(), cstring(), cstring(), cstring());
	ErrorCode e = 0;
	const std::string script = layoutrules::builtin_script(r, false, UIDRef(), e);
	const std::string head = script.substr(0, script.find("int main ()"));
	ASSERT_NE(head.find("int range"), std::string::npos);
	for (const range_case& c : kRanges) {
		o.log.take();
		const std::string text = std::string("char gParam1 [] = \"") + c.first + "\";\nchar gParam2 [] = \"" + c.last +
			"\";\n" + head +
			"int main ()\n{\n\tint f = -1, n = -1, ok = range (10, &f, &n);\n"
			"\twlog (\"\", \"<%d %d %d>\\n\", ok, f, n);\n\treturn 0;\n}\n";
		EXPECT_TRUE(script::exec_script_frame(text, 0, std::string(), 0)) << c.first << " " << c.last;
		const std::string log = o.log.take();
		EXPECT_NE(log.find(std::string("<") + c.want + ">"), std::string::npos) << c.first << " " << c.last << log;
	}
}

}  // namespace

// The placeholder services run a frame's rules through the interpreter
// (after a load: the OnUpdate trigger), counting the rules that ran.
TEST(LayoutRuleInterpreter, PlaceholderServicesRunTheRules)
{
	RulesDoc o;
	o.frame(811, rule_text(-18, 2, "updated") + " " + rule_text(-18, 8, "moved"));
	o.log.take();
	int32 counter = 0;
	EXPECT_EQ(ITagLinkServiceUtils::apply_layout_rules(o.ref(811), 2, counter), 0);
	EXPECT_EQ(counter, 1);
	const std::string log = o.log.take();
	EXPECT_NE(log.find("updated\n"), std::string::npos) << log;
	EXPECT_EQ(log.find("moved\n"), std::string::npos) << log;
}
