// The placeholder tag's values by slot number, and its attributes as
// statement translations and text macros, on the tag of a frame of a
// document.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "db/statement.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "items/tagslots.h"

namespace {

typedef StdAttributesEnum S;

// Members are initialised in the order they are declared: the document first, then the frame taken
// from it, then that frame's tag. googletest builds a new fixture for each test, so changed values
// do not carry over.
struct TagOfFrame : testing::Test {
	itemtest::Doc doc;
	chierarchy* frame = doc.item(100);
	DataLinkDataTagTextAttr* tag = frame->fTag;
};

// Number and text are compared together, so a slot that answers in the wrong half, or in both,
// does not pass.
struct slot_value {
	long number = 0;
	std::string text;
	bool operator==(const slot_value&) const = default;
};

slot_value get(const DataLinkDataTagTextAttr* tag, int slot)
{
	// Neither start value is an expected answer. If GetValue left an argument untouched, -99 or
	// unset would show up; a slot without an attribute must really write 0 and an empty text.
	long n = -99;
	cstring t("unset");
	tag->GetValue(slot, n, t);
	return {n, std::string(t)};
}

// Every slot's value, the unnamed ones and slot 128 included.
std::vector<slot_value> all_slots(const DataLinkDataTagTextAttr* tag)
{
	// Serves as a snapshot: two of them compared show whether a change to one slot reached
	// another.
	std::vector<slot_value> out;
	for (int slot = 0; slot <= 130; ++slot)
		out.push_back(get(tag, slot));
	return out;
}

}  // namespace

TEST_F(TagOfFrame, SlotsReadAndChangeTheirAttribute)
{
	ASSERT_NE(tag, nullptr);
	const PMRect_ none;
	// The expected value names both halves, the unused one being 0 or empty. Most rows get back
	// what they set; the template height is a number passed as text, so 12.5 returns as 12.500000.
	struct row {
		int slot;
		long number;
		const char* text;
		slot_value expected;
	} rows[] = {
		{S::slotPlaceholder, 12, "", {12, ""}},
		{S::slotID, 5, "", {5, ""}},
		{S::slotID2, 6, "", {6, ""}},
		{S::slotID3, 7, "", {7, ""}},
		{S::slotStringID, 0, "A", {0, "A"}},
		{S::slotClass, 3, "", {3, ""}},
		{S::slotSelect, 4, "", {4, ""}},
		{S::slotSync, 5, "", {5, ""}},
		{S::slotUpdate, 6, "", {6, ""}},
		{S::slotLov, 7, "", {7, ""}},
		{S::slotRelatedTo, 8, "", {8, ""}},
		{S::slotColor, 9, "", {9, ""}},
		{S::slotSyncStateInvisible, 1, "", {1, ""}},
		{S::slotLoadConstraint, 2, "", {2, ""}},
		{S::slotFormat, 3, "", {3, ""}},
		{S::slotName, 0, "Price 'net'", {0, "Price 'net'"}},
		{S::slotTable, 0, "murel", {0, "murel"}},
		{S::slotCreated, 0, "20190323122707", {0, "20190323122707"}},
		{S::slotModified, 0, "20200101000000", {0, "20200101000000"}},
		{S::slotGrid, 21, "", {21, ""}},
		{S::slotGridElement, 22, "", {22, ""}},
		{S::slotPreRule, 23, "", {23, ""}},
		{S::slotPostRule, 24, "", {24, ""}},
		{S::slotPreRuleParams, 0, "pre", {0, "pre"}},
		{S::slotPostRuleParams, 0, "post", {0, "post"}},
		{S::slotAdParams, 0, "ad", {0, "ad"}},
		{S::slotInfos1, 0, "i1", {0, "i1"}},
		{S::slotInfos2, 0, "i2", {0, "i2"}},
		{S::slotPostScript, 30, "", {30, ""}},
		{S::slotSequenceNr, 31, "", {31, ""}},
		{S::slotShowSequenceNr, 1, "", {1, ""}},
		{S::slotTextflowType, 2, "", {2, ""}},
		{S::slotBuildUsage, 3, "", {3, ""}},
		{S::slotTextflowUsage, 4, "", {4, ""}},
		{S::slotAdaptSequ, 36, "", {36, ""}},
		{S::slotAdaptGroup, 0, "ag", {0, "ag"}},
		{S::slotPageitemID, 77, "", {77, ""}},
		{S::slotImageInfos, 0, "img", {0, "img"}},
		{S::slotWatchGeomtry, 3, "", {3, ""}},
		{S::slotTempID, 43, "", {43, ""}},
		{S::slotOldFrame, 0, "1 2 3 4", {0, "1 2 3 4"}},
		{S::slotParentGroupID, 45, "", {45, ""}},
		{S::slotOldGroupID, 46, "", {46, ""}},
		{S::slotOldParentGroupID, 47, "", {47, ""}},
		{S::slotOldGroupUID, 48, "", {48, ""}},
		{S::slotSmartitemInfo, 0, "smart", {0, "smart"}},
		{S::slotObjectNameID, 50, "", {50, ""}},
		{S::slotBuildByID1, 51, "", {51, ""}},
		{S::slotBuildByID2, 52, "", {52, ""}},
		{S::slotBuildByID3, 53, "", {53, ""}},
		{S::slotBuildByStringID, 0, "B", {0, "B"}},
		{S::slotChapter, 55, "", {55, ""}},
		{S::slotChapterRule, 1, "", {1, ""}},
		{S::slotContinue, 1, "", {1, ""}},
		{60, 61, "", {61, ""}},
		{S::slotHeightFromTemplate, 0, "12.5", {0, "12.500000"}},
		{S::slotPrefix, 0, "pre-", {0, "pre-"}},
		{S::slotPostfix, 0, "-post", {0, "-post"}},
		{S::slotPrefixIfEmpty, 0, "e-", {0, "e-"}},
		{S::slotPostfixIfEmpty, 0, "-e", {0, "-e"}},
		{S::slotRepetitionParent, 67, "", {67, ""}},
		{S::slotOriginalTemplate, 68, "", {68, ""}},
		{S::slotOrgTemplate, 69, "", {69, ""}},
		{S::slotMyID, 70, "", {70, ""}},
		{S::slotFuncVars, 0, "a=1", {0, "a=1"}},
		{S::slotHashValues, 0, "h", {0, "h"}},
		{S::slotStaticLink, 1, "", {1, ""}},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.slot);
		tag->ChangeValue(r.slot, r.number, r.text, none);
		// Read right after its own change, on a tag that keeps the values of the earlier rows. The
		// two reads behind the loop show that PageitemID and Name outlast the rows after them.
		EXPECT_EQ(get(tag, r.slot), r.expected);
	}
	// A number slot ignores the text, a text slot the number.
	EXPECT_EQ(get(tag, S::slotPageitemID), (slot_value{77, ""}));
	EXPECT_EQ(get(tag, S::slotName), (slot_value{0, "Price 'net'"}));
}

TEST_F(TagOfFrame, SlotsWithoutAnAttribute)
{
	ASSERT_NE(tag, nullptr);
	tag->ChangeValue(S::slotPlaceholder, 12, "", PMRect_());
	// Two attributes get values first, so that a slot number wrongly led to either of them would
	// not answer 0 and empty.
	tag->ChangeValue(S::slotName, 0, "qz2", PMRect_());
	for (int slot : {0, 74, 75, 127, 128, 129, -1})
		EXPECT_EQ(get(tag, slot), (slot_value{0, ""})) << slot;

	// Slot 128 sets the state and reads nothing.
	tag->ChangeValue(128, 3, "", PMRect_());
	// The state has to be asked from its getter, since reading slot 128 gives 0 and an empty text
	// whatever was set.
	EXPECT_EQ(tag->GetState(), 3);

	// Read-only slots: the group member list and the two values the stored
	// line carried.
	tag->set_reserved(&DataLinkDataTagTextAttr::tag_reserved::fReservedID3, &idtype::l1, 4711);
	// The first member pointer picks the id within the reserved data, the second the field in it.
	// l1 is what slot 58 answers and l2 what slot 59 answers; ChangeValue cannot set them, as the
	// loop below shows.
	tag->set_reserved(&DataLinkDataTagTextAttr::tag_reserved::fReservedID3, &idtype::l2, 815);
	tag->ChangeValue(S::slotGroup, 100, "", PMRect_());
	tag->AppendGroupMember(110);
	EXPECT_EQ(get(tag, 58).number, 4711);
	EXPECT_EQ(get(tag, 59).number, 815);
	const slot_value members = get(tag, S::slotGroupMember);
	// The member slot fills both halves: the number is the tag's own group id, the text its member
	// list.
	EXPECT_EQ(members.number, 100);
	EXPECT_EQ(members.text, std::string(tag->GetGroupMembers()));
	EXPECT_FALSE(members.text.empty());
	// Taken after the last intended change; from here on the values must stay as they are.
	const std::vector<slot_value> before = all_slots(tag);
	// The cast gives the list one element type; an enumerator mixed with plain ints would leave
	// the loop's type undeducible.
	for (int slot : {int(S::slotGroupMember), 58, 59, 0, 74, 200}) {
		// Number, text and box all differ from empty, so a write through any of the three would
		// show. The whole snapshot is compared, which also catches a value landing in a different
		// slot.
		tag->ChangeValue(slot, 99, "x", PMRect_(1, 2, 3, 4));
		EXPECT_EQ(all_slots(tag), before) << slot;
	}
}

TEST_F(TagOfFrame, RecordAndBuildByIdsChangePartByPart)
{
	ASSERT_NE(tag, nullptr);
	tag->SetID(idtype(5, 6, 7, "A"));
	// Replaces the second part alone: 5, 6, 7, A must become 5, 17, 7, A. Storing a fresh id with
	// just this part filled would lose the record's other keys.
	tag->ChangeValue(S::slotID2, 17, "", PMRect_());
	idtype id = tag->GetID();
	EXPECT_EQ(id.l1, 5);
	EXPECT_EQ(id.l2, 17);
	EXPECT_EQ(id.l3, 7);
	EXPECT_EQ(std::string(id.s1), "A");
	tag->ChangeValue(S::slotStringID, 0, "B", PMRect_());
	// id is a copy, so it has to be fetched again to see the new string part. The 17 set before
	// must still be there.
	id = tag->GetID();
	EXPECT_EQ(id.l2, 17);
	EXPECT_EQ(std::string(id.s1), "B");

	tag->SetBuildByID(idtype(1, 2, 3, "X"));
	// The build-by id follows the same rule, tried here on its third part: 1, 2, 3, X becomes 1,
	// 2, 9, X.
	tag->ChangeValue(S::slotBuildByID3, 9, "", PMRect_());
	const idtype b = tag->GetBuildByID();
	EXPECT_EQ(b.l1, 1);
	EXPECT_EQ(b.l2, 2);
	EXPECT_EQ(b.l3, 9);
	EXPECT_EQ(std::string(b.s1), "X");
}

TEST_F(TagOfFrame, DatesAndBoxesAsText)
{
	ASSERT_NE(tag, nullptr);
	// A new tag already has its creation stamp, and the slot gives it as 14 digits, year first and
	// seconds last.
	const std::string created = get(tag, S::slotCreated).text;
	ASSERT_EQ(created.size(), 14u) << created;
	EXPECT_EQ(created.find_first_not_of("0123456789"), std::string::npos) << created;

	// The box slot takes its value from the last argument and ignores number and text. It is read
	// back as text, in the order of the constructor's arguments with six decimals each.
	tag->ChangeValue(S::slotOriginBBox, 0, "", PMRect_(10, 20, 110, 220));
	EXPECT_EQ(get(tag, S::slotOriginBBox), (slot_value{0, "10.000000 20.000000 110.000000 220.000000"}));
	// single precision
	tag->ChangeValue(S::slotOriginBBox, 0, "", PMRect_(0.1, 0, 0, 0));
	EXPECT_EQ(get(tag, S::slotOriginBBox).text, "0.100000 0.000000 0.000000 0.000000");
}

TEST_F(TagOfFrame, MacrosAreReplacedExactly)
{
	ASSERT_NE(tag, nullptr);
	// The quote in the name tells the three text forms apart: the plain macro doubles it and adds
	// outer quotes, Unquoted_ only doubles it, and Content_ gives the text as it is.
	tag->SetName(PMString("It's"));
	tag->SetPlaceholderID(12);
	tag->SetGroupID(100, false);
	tag->SetHeightFromTemplate(PMReal(2.5));
	// Platzhalter is a second key for the placeholder. Keys are case-sensitive, and an unknown one
	// stays in the text with its brackets. Two macros side by side are both replaced, with nothing
	// put between them.
	struct row {
		const char* in;
		const char* out;
	} rows[] = {
		{"<Name>", "'It''s'"},
		{"<Unquoted_Name>", "It''s"},
		{"<Content_Name>", "It's"},
		{"a <Placeholder> b <Platzhalter> <Group>", "a 12 b 12 100"},
		{"<HeightFromTemplate>", "2.500000"},
		{"no macros here", "no macros here"},
		{"<name> <placeholder> <&Name>", "<name> <placeholder> <&Name>"},
		{"<Name><Name>", "'It''s''It''s'"},
	};
	for (const row& r : rows) {
		// ReplaceValues changes its argument in place, so each row works on its own string.
		cstring text(r.in);
		tag->ReplaceValues(text);
		EXPECT_EQ(std::string(text), r.out) << r.in;
	}
}

TEST_F(TagOfFrame, TranslationsOfAStatement)
{
	ASSERT_NE(tag, nullptr);
	tag->SetName(PMString("It's"));
	tag->SetPlaceholderID(12);
	tag->SetHeightFromTemplate(PMReal(2.5));
	statement stmt(1, define_type_cstr, "x");
	// Added beforehand with another value, to show that the tag's 12 replaces an existing key.
	stmt.add_trans("Placeholder", static_cast<SInt32>(1));
	tag->AddTrans(&stmt);
	// A null statement must be accepted and do nothing.
	tag->AddTrans(nullptr);
	const statement::translation* p = stmt.find_trans("Placeholder");
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(p->l, 12);  // overwritten
	const statement::translation* n = stmt.find_trans("Name");
	ASSERT_NE(n, nullptr);
	// The translation carries the raw text with its single quote, where the <Name> macro would
	// give the quoted form.
	EXPECT_EQ(std::string(n->s), "It's");
	const statement::translation* h = stmt.find_trans("HeightFromTemplate");
	ASSERT_NE(h, nullptr);
	EXPECT_DOUBLE_EQ(h->d, 2.5);
	// Not every attribute becomes a translation: Update and the record's ID are not offered.
	EXPECT_EQ(stmt.find_trans("Update"), nullptr);
	EXPECT_EQ(stmt.find_trans("ID"), nullptr);
}

TEST_F(TagOfFrame, TranslationsAreTheValuesOfTheirAddition)
{
	ASSERT_NE(tag, nullptr);
	// Gives the translations as key=value, each followed by a space, in list order. The type
	// decides which field is read; texts get quotes, and to_string prints a double with six
	// decimals, so 2.5 is 2.500000.
	const auto listed = [](statement& s) {
		std::string out;
		for (const statement::translation* t : s.trans_list()) {
			out += std::string(t->key) + "=";
			if (t->type == define_type_long)
				out += std::to_string(t->l);
			else if (t->type == define_type_double)
				out += std::to_string(t->d);
			else
				out += "'" + std::string(t->s) + "'";
			out += " ";
		}
		return out;
	};
	tag->SetName(PMString("n1"));
	tag->SetPlaceholderID(12);
	tag->SetGroupID(3, false);
	tag->SetHeightFromTemplate(PMReal(2.5));
	statement stmt(1, define_type_cstr, "x");
	// The cases share one tag and must run in this order. Placeholder goes from 12 to 13 to 14 and
	// the name from n1 to n2, and later cases expect what earlier ones left.
	struct {
		const char* name;
		std::function<void(statement&)> run;
		std::vector<std::pair<std::string, std::string>> want;  // key, value as listed
	} cases[] = {
		{"values of the time of the addition",
			[&](statement& s) {
				// The setters come after the addition, and 12 and n1 are still expected: AddTrans
				// takes the values at the time of the call and does not look at the tag again
				// later.
				tag->AddTrans(&s);
				tag->SetName(PMString("n2"));
				tag->SetPlaceholderID(13);
			},
			{{"Placeholder", "12"}, {"Name", "'n1'"}, {"Unquoted_Name", "'n1'"}, {"Group", "3"},
				{"HeightFromTemplate", "2.500000"}}},
		{"a later addition wins, an earlier one is overwritten",
			[&](statement& s) {
				s.add_trans("Placeholder", static_cast<SInt32>(1));
				s.add_trans("Before", static_cast<SInt32>(2));
				tag->AddTrans(&s);
				s.add_trans("Group", static_cast<SInt32>(7));
				// With the ampersand form, late is expected under Name and under Content_Name, in
				// place of the tag's own n2.
				s.add_trans("&Name", cstring("late"), true);
			},
			{{"Placeholder", "13"}, {"Before", "2"}, {"Group", "7"}, {"Name", "'late'"}, {"Content_Name", "'late'"}}},
		{"two sources, the second wins",
			[&](statement& s) {
				tag->AddTrans(&s);
				tag->SetPlaceholderID(14);
				tag->AddTrans(&s);
			},
			{{"Placeholder", "14"}, {"Name", "'n2'"}}},
		{"a text emptied since the last run is empty, a text set is its value",
			[&](statement& s) {
				// g1 is added once, dropped with the run and then emptied in the tag. The second
				// addition must list AdaptGroup with an empty text, neither leaving the key out
				// nor bringing g1 back.
				tag->SetAdaptGroup(PMString("g1"));
				tag->AddTrans(&s);
				s.clear_trans();
				tag->SetAdaptGroup(PMString(""));
				tag->SetInfos1(PMString("i1"));
				tag->AddTrans(&s);
			},
			{{"AdaptGroup", "''"}, {"Unquoted_AdaptGroup", "''"}, {"Infos1", "'i1'"}, {"Name", "'n2'"}}},
	};
	for (const auto& c : cases) {
		// Clears the statement but not the tag, so only the tag's values pass from case to case.
		stmt.clear_trans();
		c.run(stmt);
		for (const auto& [key, value] : c.want) {
			const std::string all = listed(stmt);
			const std::string entry = key + "=" + value + " ";
			// An entry must stand at the start or behind a space, otherwise Name='n2' would also
			// be found inside Unquoted_Name='n2'. The space at its end keeps 12 from matching 123.
			EXPECT_TRUE(all.find(entry) == 0 || all.find(" " + entry) != std::string::npos)
				<< c.name << ": " << entry << " in " << all;
		}
	}
	// The order of the keys, each once: the first addition's place.
	stmt.clear_trans();
	// First and Last enclose the tag's keys, so the list also shows that they are placed between
	// earlier and later additions.
	stmt.add_trans("First", static_cast<SInt32>(0));
	tag->AddTrans(&stmt);
	stmt.add_trans("Last", static_cast<SInt32>(0));
	std::string keys;
	for (const statement::translation* t : stmt.trans_list())
		keys += std::string(t->key) + " ";
	// A text attribute gives three keys in a row: plain, Unquoted_ and Content_. Texts this test
	// never set, such as PreRuleParams, are listed too. A new attribute among the translations has
	// to be entered here at its place.
	EXPECT_EQ(keys,
		"First Placeholder Platzhalter Class Select Sync Lov RelatedTo Color SyncStateInvisible LoadConstraint "
		"Format Group Name Unquoted_Name Content_Name Table Unquoted_Table Content_Table Grid GridElement PreRule "
		"PostRule PreRuleParams Unquoted_PreRuleParams Content_PreRuleParams PostRuleParams "
		"Unquoted_PostRuleParams Content_PostRuleParams AdParams Unquoted_AdParams Content_AdParams Infos1 "
		"Unquoted_Infos1 Content_Infos1 Infos2 Unquoted_Infos2 Content_Infos2 SequenceNr PostScript ShowPostScript "
		"TextflowType TextflowOnly AdaptSequ AdaptGroup Unquoted_AdaptGroup Content_AdaptGroup PageitemID "
		"OrgPageitemID ObjectNameID Chapter ChapterRule IsContinue HeightFromTemplate Last ");
	// Dropped with the run, and nothing of the source is left.
	stmt.clear_trans();
	EXPECT_EQ(stmt.find_trans("Placeholder"), nullptr);
	EXPECT_EQ(listed(stmt), "");
}

// Each translation and each macro is the value of its attribute as its
// getter answers it, for an attribute of its own value each.
TEST_F(TagOfFrame, EveryTranslationIsItsAttribute)
{
	ASSERT_NE(tag, nullptr);
	typedef DataLinkDataTagTextAttr T;
	// Pairs each key with the setter of its attribute. The names do not always agree:
	// ShowPostScript belongs to SetShowSequenceNr and TextflowOnly to SetTextflowUsage.
	const std::pair<const char*, void (T::*)(long)> numbers[] = {{"Placeholder", &T::SetPlaceholderID},
		{"Class", &T::SetClassID}, {"Select", &T::SetSelectID}, {"Sync", &T::SetSyncID}, {"Lov", &T::SetLovID},
		{"RelatedTo", &T::SetRelatedToID}, {"Color", &T::SetColorID},
		{"SyncStateInvisible", &T::SetSyncStateInvisible}, {"LoadConstraint", &T::SetLoadConstraint},
		{"Format", &T::SetFormat}, {"Grid", &T::SetGridID}, {"GridElement", &T::SetGridElementID},
		{"PreRule", &T::SetPreRuleID}, {"PostRule", &T::SetPostRuleID}, {"SequenceNr", &T::SetSequenceNr},
		{"PostScript", &T::SetPostScriptID}, {"ShowPostScript", &T::SetShowSequenceNr},
		{"TextflowType", &T::SetTextflowType}, {"TextflowOnly", &T::SetTextflowUsage},
		{"AdaptSequ", &T::SetAdaptSequ}, {"PageitemID", &T::SetPageitemID}, {"OrgPageitemID", &T::SetOrgPageitemID},
		{"ObjectNameID", &T::SetObjectNameID}, {"Chapter", &T::SetChapter}, {"ChapterRule", &T::SetChapterRule},
		{"IsContinue", &T::SetIsContinue}};
	const std::pair<const char*, void (T::*)(const PMString&)> texts[] = {{"Name", &T::SetName},
		{"PreRuleParams", &T::SetPreRuleParams}, {"PostRuleParams", &T::SetPostRuleParams},
		{"AdParams", &T::SetAdParams}, {"Infos1", &T::SetInfos1}, {"Infos2", &T::SetInfos2},
		{"AdaptGroup", &T::SetAdaptGroup}};
	long n = 0;
	// Gives the 26 attributes the values 3, 6, 9 up to 78, so a key that answers with a
	// neighbour's value is noticed. Flag-like ones such as IsContinue must keep their number too,
	// here 78.
	for (const auto& [key, set] : numbers)
		(tag->*set)(++n * 3);
	// Set apart from the table because this setter takes a second argument. 77 is no multiple of
	// 3, so it differs from the numbers above.
	tag->SetGroupID(77, false);
	for (const auto& [key, set] : texts)
		(tag->*set)(PMString((std::string(key) + " value").c_str()));
	tag->SetTable(PMString("items"));
	statement stmt(1, define_type_cstr, "x");
	tag->AddTrans(&stmt);
	// Counting starts again, and the same array in the same order gives each key the number it was
	// set to.
	n = 0;
	for (const auto& [key, set] : numbers) {
		const statement::translation* t = stmt.find_trans(key);
		ASSERT_NE(t, nullptr) << key;
		EXPECT_EQ(t->l, ++n * 3) << key;
		cstring macro(("<" + std::string(key) + ">").c_str());
		tag->ReplaceValues(macro);
		EXPECT_EQ(std::string(macro), std::to_string(n * 3)) << key;
	}
	EXPECT_EQ(stmt.find_trans("Group")->l, 77);
	for (const auto& [key, set] : texts) {
		const statement::translation* t = stmt.find_trans(key);
		ASSERT_NE(t, nullptr) << key;
		EXPECT_EQ(std::string(t->s), std::string(key) + " value") << key;
		// The Unquoted_ form adds no outer quotes, and these values hold no quote to double, so
		// the macro must give exactly the text that was set.
		cstring macro(("<Unquoted_" + std::string(key) + ">").c_str());
		tag->ReplaceValues(macro);
		EXPECT_EQ(std::string(macro), std::string(key) + " value") << key;
	}
	EXPECT_EQ(std::string(stmt.find_trans("Table")->s), "items");
}
