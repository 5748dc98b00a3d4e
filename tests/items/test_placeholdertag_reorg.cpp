// The placeholder tag's reorganization data, Vomra groups of frames, watch
// flags from the layout rules, comparisons and unique ids.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "../common/item_doc.h"
#include "base/datetime.h"
#include "items/placeholdertag.h"
#include "tag_state.h"

using itemtest::Doc;

namespace {

using Tag = DataLinkDataTagTextAttr;

// Takes over the list and deletes it, so a caller must not use the pointer afterwards. A null list
// gives "null" while an empty one gives the empty text, which keeps the two answers apart in the
// expected strings.
std::string list_text(LongintList* l)
{
	if (!l)
		return "null";
	std::string out;
	for (SInt32 i = 0; i < l->length(); ++i)
		out += std::to_string(l->get_object(i)) + " ";
	delete l;
	return out;
}

// Prints the tag's fields in one fixed order, the build-by id first and the static link last, with
// texts in brackets so that an empty one still shows as []. Of the two boxes only one edge each is
// printed: the right of the old frame 2 and the bottom of the origin box. A change to the order or
// the format changes nearly every expected string below.
std::string reorg_fields(Tag& t)
{
	int32 pb = 0, tpl = 0, type = 0;
	cstring layer;
	t.GetPageBreakData(pb, tpl, type, layer);
	const idtype b = t.GetBuildByID();
	return std::string(cstring(nullptr, "%ld %ld %ld [%s] %ld %ld %ld %g %ld %ld %ld [%s] %g %g [%s] [%s] %ld %ld", b.l1,
		b.l2, b.l3, b.s1.c_str(), t.GetChapter(), t.GetChapterRule(), t.GetIsContinue(),
		ToDouble(t.GetHeightFromTemplate()), pb, tpl, type, layer.c_str(), ToDouble(t.GetOldFrame2().right),
		ToDouble(t.GetOriginBBox().bottom), t.GetPrefix().c_str(), t.GetValueHashes().c_str(), t.GetOriginalTemplate(),
		t.GetStaticLink()));
}

// Frames 100 to 104 on the page of doc, their tags as returned.
struct frames {
	// The tags in t are reached through items of this document, so they are used only while the
	// frames object lives.
	Doc doc;
	Tag* t[5] = {};
	frames()
	{
		// Index i stands for item 100 + i, which is why the group cases below use 100 to 104 both
		// as group ids and as list entries.
		for (int i = 0; i < 5; ++i)
			t[i] = doc.item(100 + i)->fTag;
	}
};

}  // namespace

TEST(PlaceholderTagReorganization, Cases)
{
	struct {
		const char* name;
		std::function<std::string(frames& f)> act;
		std::string want;
	} cases[] = {
		{"new tag reads back",
			[](frames& f) {
				Tag& t = *f.t[0];
				const cstring text = t.GetReorganizationData();
				Tag& o = *f.t[1];
				// The trailing 1 in the expected text says that the second tag writes the very
				// text it has read, so nothing is lost or reformatted on the way.
				o.SetReorganizationData(text);
				return reorg_fields(o) + " " + std::to_string(o.GetReorganizationData() == text);
			},
			"0 0 0 [] -1 0 0 0 0 0 0 [] 0 0 [] [] 0 0 1"},
		{"all fields read back",
			[](frames& f) {
				Tag& t = *f.t[0];
				// A double quote inside a text is written twice, so b"y is stored as "b""y". The
				// layer name below sits in single quotes and has its apostrophe doubled instead:
				// 'it''s'.
				t.SetBuildByID(idtype(1, 2, 3, cstring("b\"y")));
				t.SetChapter(4);
				t.SetChapterRule(5);
				t.SetIsContinue(1);
				t.SetHeightFromTemplate(12.5);
				t.SetPageBreakData(33, 7, 2, "it's");
				t.SetOriginBBox(PMRect_(1, 2, 3, 4));
				t.SetPrefix("p\"q");
				t.SetValueHashes("h");
				t.SetOriginalTemplate(9);
				t.SetStaticLink(1);
				Tag& o = *f.t[1];
				o.SetReorganizationData(t.GetReorganizationData());
				return reorg_fields(o) + " | " + std::string(t.GetReorganizationData());
			},
			"1 2 3 [b\"y] 4 5 1 12.5 33 7 2 [it's] 0 4 [p\"q] [h] 9 1 | 1 2 3 \"b\"\"y\" 4 5 1 12.500000 33 7 2 "
			"'it''s' 0.000000 0.000000 0.000000 0.000000 1.000000 2.000000 3.000000 4.000000 \"p\"\"q\" \"\" \"\" \"\" "
			"0 9 \"\" \"h\" 1"},
		{"cut after the chapter",
			[](frames& f) {
				Tag& t = *f.t[0];
				// Set beforehand to show that fields behind the end of a short text keep what the
				// tag held: the chapter becomes 3 and the page break data stays 5 5 5 [l].
				t.SetPageBreakData(5, 5, 5, "l");
				t.SetReorganizationData("7 8 9 \"s\" 3");
				return reorg_fields(t);
			},
			"7 8 9 [s] 3 0 0 0 5 5 5 [l] 0 0 [] [] 0 0"},
		{"word for the chapter",
			[](frames& f) {
				Tag& t = *f.t[0];
				t.SetChapter(6);
				// The x stands where the chapter number belongs, so reading ends there: the
				// chapter keeps its 6, and the 1 behind the x is not taken as the chapter rule,
				// which stays 0.
				t.SetReorganizationData("7 8 9 \"s\" x 1");
				return reorg_fields(t);
			},
			"7 8 9 [s] 6 0 0 0 0 0 0 [] 0 0 [] [] 0 0"},
		{"cut in the build-by id",
			[](frames& f) {
				Tag& t = *f.t[0];
				t.SetBuildByID(idtype(1, 1, 1, cstring("z")));
				t.SetChapter(6);
				// The build-by id is replaced as a whole even when the text breaks off inside it:
				// 7 and 8 are read, the third number becomes 0 and the text empty, not the old 1
				// and "z". The chapter, not reached, keeps 6.
				t.read_reorganization("7 8");
				return reorg_fields(t);
			},
			"7 8 0 [] 6 0 0 0 0 0 0 [] 0 0 [] [] 0 0"},
		{"origin box too big",
			[](frames& f) {
				Tag& t = *f.t[0];
				// The right edge of 20000000 makes the whole box come out as zeros, including the
				// edges 1, 2 and 4, which are small enough by themselves.
				t.SetOriginBBox(PMRect_(1, 2, 20000000, 4));
				const std::string text(t.GetReorganizationData());
				// The search hits the four zeros directly before the first quoted text after them,
				// which is the origin box. Each number with its space takes 9 characters, so going
				// back 36 adds the four numbers of the old frame 2, and 71 is eight numbers
				// without the last space.
				return text.substr(text.find("0.000000 0.000000 0.000000 0.000000 \"") - 36, 71);
			},
			"0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000"},
		{"backslashes come back",
			[](frames& f) {
				Tag& t = *f.t[0];
				// The prefix is five characters: a, backslash, n, b, backslash. Each backslash is
				// doubled in the stored text, since a single one followed by n would be read back
				// as a line break, as the next case shows. The nine characters cut out below are
				// the stored form with both its quotes.
				t.SetPrefix("a\\nb\\");
				Tag& o = *f.t[1];
				o.SetReorganizationData(t.GetReorganizationData());
				const std::string text(t.GetReorganizationData());
				return std::string(o.GetPrefix()) + " " + text.substr(text.find("\"a"), 9);
			},
			"a\\nb\\ \"a\\\\nb\\\\\""},
		{"stored escapes read as before",
			[](frames& f) {
				Tag& t = *f.t[0];
				// Here the stored text holds a single backslash and an n, and reading turns the
				// pair into a line break.
				t.SetReorganizationData("0 0 0 \"a\\nb\"");
				return std::string(t.GetBuildByID().s1);
			},
			"a\nb"},
		{"a text read again reads as the first time",
			[](frames& f) {
				// A cut text, a whole one, then the cut one again: each reading
				// sets what its own text holds.
				f.t[0]->SetReorganizationData("7 8 9 \"s\" 3");
				f.t[1]->SetChapter(6);
				f.t[1]->SetReorganizationData("1 2 3 \"b\" 4 5 1 12.500000 33 7 2 'l' 0.000000 0.000000 "
											  "1.000000 0.000000 1.000000 2.000000 3.000000 4.000000 \"p\" \"\" "
											  "\"\" \"\" 0 9 \"\" \"h\" 1");
				// The same text as for frame 0, but into a tag with page break data. It must keep
				// 5 5 5 [l], so whatever is remembered of an earlier reading may cover only the
				// fields the text really holds.
				f.t[2]->SetPageBreakData(5, 5, 5, "l");
				f.t[2]->SetReorganizationData("7 8 9 \"s\" 3");
				f.t[3]->SetChapter(6);
				f.t[3]->SetReorganizationData("7 8 9 \"s\" x 1");
				// The second reading of the text with the x must leave the chapter at 6 just as
				// the first one did.
				f.t[4]->SetChapter(6);
				f.t[4]->SetReorganizationData("7 8 9 \"s\" x 1");
				return reorg_fields(*f.t[0]) + " | " + reorg_fields(*f.t[1]) + " | " + reorg_fields(*f.t[2]) + " | " +
					reorg_fields(*f.t[3]) + " | " + reorg_fields(*f.t[4]);
			},
			"7 8 9 [s] 3 0 0 0 0 0 0 [] 0 0 [] [] 0 0 | 1 2 3 [b] 4 5 1 12.5 33 7 2 [l] 1 4 [p] [h] 9 1 | "
			"7 8 9 [s] 3 0 0 0 5 5 5 [l] 0 0 [] [] 0 0 | 7 8 9 [s] 6 0 0 0 0 0 0 [] 0 0 [] [] 0 0 | "
			"7 8 9 [s] 6 0 0 0 0 0 0 [] 0 0 [] [] 0 0"},
		{"member entries of any size",
			[](frames& f) {
				Tag& t = *f.t[0];
				t.AppendGroupMember(2147483647);
				t.AppendGroupMember(-7);
				// 7 is a new entry although "-7 " already contains its digits, while the second -7
				// is a duplicate and adds nothing.
				t.AppendGroupMember(7);
				t.AppendGroupMember(-7);
				std::string out = "[" + std::string(t.GetGroupMembers()) + "]";
				t.RemoveGroupMember(-7);
				t.RemoveGroupMember(2147483647);
				return out + "[" + std::string(t.GetGroupMembers()) + "]";
			},
			"[2147483647 -7 7 ][7 ]"},
		{"whole member entries",
			[](frames& f) {
				Tag& t = *f.t[0];
				t.AppendGroupMember(112);
				// Entries are compared whole: 12 is added although 112 ends in it, and the next
				// call finds it present. Likewise removing 2 below touches neither 112 nor
				// anything else.
				t.AppendGroupMember(12);
				t.AppendGroupMember(12);
				std::string out = "[" + std::string(t.GetGroupMembers()) + "]";
				t.RemoveGroupMember(12);
				t.RemoveGroupMember(2);
				out += "[" + std::string(t.GetGroupMembers()) + "]";
				// Appending 0 empties the list instead of adding an entry, and so does -1 below,
				// which also drops the 5 added just before. Other negative numbers are ordinary
				// entries, as -7 in the case above.
				t.AppendGroupMember(0);
				out += "[" + std::string(t.GetGroupMembers()) + "]";
				t.AppendGroupMember(5);
				t.AppendGroupMember(-1);
				return out + "[" + std::string(t.GetGroupMembers()) + "]";
			},
			"[112 12 ][112 ][][]"},
		{"head, join, leave",
			[](frames& f) {
				f.t[0]->SetGroupID(100, false);  // 100 heads its group
				f.t[0]->SetGroupID(100, false);  // again: the list stays
				f.t[1]->SetGroupID(100, false);
				f.t[2]->SetGroupID(100, false);
				std::string out = "[" + std::string(f.t[0]->GetGroupMembers()) + "] " +
					std::to_string(f.t[0]->IsGroupParent()) + std::to_string(f.t[1]->IsGroupParent());
				// Group id 0 means leaving: frame 101 gets group 0 and its entry is also taken out
				// of the list kept by the head, frame 100.
				f.t[1]->SetGroupID(0, false);
				return out + " [" + std::string(f.t[0]->GetGroupMembers()) + "] " + std::to_string(f.t[1]->GetGroupID());
			},
			"[100 101 102 ] 10 [100 102 ] 0"},
		{"nested group",
			[](frames& f) {
				// 103 heads a group of 104 and joins the group of 100.
				f.t[0]->SetGroupID(100, false);
				f.t[3]->SetGroupID(103, false);
				f.t[4]->SetGroupID(103, false);
				// A frame that heads a group keeps its own group id when it joins another: 103
				// stays in group 103 and notes 100 as its parent group. The list of 100 gains 103
				// but not 104, so 104 is a member of 100 only by way of 103 and not a direct one.
				f.t[3]->SetGroupID(100, false);
				std::string out = std::to_string(f.t[3]->GetGroupID()) + " " +
					std::to_string(f.t[3]->GetParentGroupID()) + " [" + std::string(f.t[0]->GetGroupMembers()) + "] " +
					std::to_string(f.t[4]->IsMemberOf(100)) + std::to_string(f.t[4]->IsDirectMemberOf(100)) +
					std::to_string(f.t[3]->IsDirectMemberOf(100)) + std::to_string(f.t[0]->IsMemberOf(999)) +
					std::to_string(f.t[4]->IsMemberOf(0));
				f.t[3]->SetGroupID(0, false);  // dissolves its own group
				return out + " " + std::to_string(f.t[3]->GetGroupID()) + " [" +
					std::string(f.t[3]->GetGroupMembers()) + "]";
			},
			"103 100 [100 103 ] 10100 0 []"},
		{"member walk ends on cycles",
			[](frames& f) {
				// The ids are written straight into the fields to make 101 and 102 point at each
				// other. The group asked for, 104, is not on that ring, so the walk has to notice
				// the ring by itself and answer false; otherwise the test would not end.
				f.t[1]->fGroupID = 102;
				f.t[2]->fGroupID = 101;
				return std::to_string(f.t[1]->IsMemberOf(104));
			},
			"0"},
		{"member list",
			[](frames& f) {
				// A frame without a group answers null, not an empty list.
				std::string out = list_text(f.t[1]->GetGroupMemberList(false)) + "|";
				f.t[0]->fGroupID = 100;
				// Set directly so that the list can hold entries without a frame: 555, for which
				// no item was made, and 0 are both left out of the result. With true passed, 100
				// comes once more than the text has it.
				f.t[0]->fGroupMembers = "100 101 555 0 102 ";
				return out + list_text(f.t[0]->GetGroupMemberList(true));
			},
			"null|100 100 101 102 "},
		{"watch flags from the rules",
			[](frames& f) {
				Tag& t = *f.t[0];
				// Each rule is a number, its flags and four quoted texts, parted by tabs or by
				// spaces. The flags 3 and 4 of the first two rules combine to 7; the third rule
				// has only one text, so its 8 does not count.
				t.SetLayoutRules("1 3 'a'\t'b'\t'c'\t'd' 2 4 'a' 'b' 'c' 'd' 3 8 'x'");
				std::string out = std::to_string(t.GetWatchGeometry()) + " ";
				t.SetLayoutRules("5 -2147483647 ''\t''\t''\t''");
				// Negative flags keep their sign when widened: -2147483647 is 80000001 in 32 bits
				// and shows eight leading f in a 64-bit long.
				out += std::string(cstring(nullptr, "%lx ", static_cast<unsigned long>(t.GetWatchGeometry())));
				t.SetLayoutRules("");
				return out + std::to_string(t.GetWatchGeometry()) + " [" + std::string(t.GetLayoutRules()) + "]";
			},
			"7 ffffffff80000001 0 []"},
		{"comparisons",
			[](frames& f) {
				Tag& a = *f.t[0];
				Tag& b = *f.t[1];
				a.SetPlaceholderID(3);
				b.SetPlaceholderID(3);
				a.SetID(idtype(1, 2, 3, cstring("s")));
				b.SetID(idtype(1, 2, 3, cstring("s")));
				// Only the names differ, which counts as changed but leaves the tags equal.
				b.SetName("other");
				std::string out;
				// Each group of three digits is changed, equal and placeholder equal. A tag
				// against null gives 100 from either side, and null against null gives 011.
				for (auto* x : {&a, static_cast<Tag*>(nullptr)})
					for (auto* y : {&b, static_cast<Tag*>(nullptr)})
						out += std::to_string(Tag::tag_changed(x, y)) + std::to_string(Tag::tag_equal(x, y)) +
							std::to_string(Tag::placeholder_equal(x, y)) + " ";
				// A different last number of the record id ends tag equality but not placeholder
				// equality, hence 101.
				b.SetID(idtype(1, 2, 4, cstring("s")));
				return out + std::to_string(Tag::tag_changed(&a, &b)) + std::to_string(Tag::tag_equal(&a, &b)) +
					std::to_string(Tag::placeholder_equal(&a, &b));
			},
			"111 100 100 011 101"},
		{"unique ids",
			[](frames& f) {
				// Ids of one kind are made directly after each other, so their last numbers must
				// differ by exactly one. Making another id in between could break that.
				f.t[0]->DefineUniqueID();
				f.t[1]->DefineUniqueID();
				f.t[0]->DefineUniqueTmpID();
				f.t[1]->DefineUniqueTmpID();
				const std::string a(f.t[0]->GetUniqueID()), b(f.t[1]->GetUniqueID());
				const std::string c(f.t[0]->GetUniqueTmpID()), d(f.t[1]->GetUniqueTmpID());
				const auto last = [](const std::string& s) { return std::stoll(s.substr(s.rfind(' ') + 1)); };
				const auto head = [](const std::string& s) { return s.substr(0, s.find(' ')); };
				// Four checks give 1 each, and the final 3 counts the spaces in an id, which
				// therefore has four parts.
				return std::to_string(last(b) - last(a)) + std::to_string(last(d) - last(c)) +
					std::to_string(head(a) == head(b)) + std::to_string(!head(a).empty()) +
					std::to_string(std::count(a.begin(), a.end(), ' '));
			},
			"11113"},
		{"unique ids carry the seconds they are made in",
			[](frames& f) {
				std::string out;
				for (int i = 0; i < 2; ++i) {
					// The clock is read on both sides of the making, so a second that ticks over
					// in between does not fail the test.
					const auto before = static_cast<long long>(static_cast<LongDateTime>(datetime::now(shortDateTime)));
					f.t[i]->DefineUniqueID();
					f.t[i]->DefineUniqueTmpID();
					const auto after = static_cast<long long>(static_cast<LongDateTime>(datetime::now(shortDateTime)));
					for (const cstring& id : {f.t[i]->GetUniqueID(), f.t[i]->GetUniqueTmpID()}) {
						const std::string text(id);
						long long hi = 0, secs = 0;
						// Skips the first part and reads the next two: the upper half of the
						// seconds and the full seconds. For any count below 4294967296 the upper
						// half has to be 0.
						std::istringstream(text.substr(text.find(' ') + 1)) >> hi >> secs;
						out += std::to_string(hi == (secs >> 32) && before <= secs && secs <= after);
					}
				}
				return out;
			},
			"1111"},
	};
	for (const auto& c : cases) {
		// A new document for each case, so groups, lists and ids set on frames by one case do not
		// reach the next.
		frames f;
		EXPECT_EQ(c.act(f), c.want) << c.name;
	}
}

// The attributes of the reorganization data copied directly are those that
// reading the source's text gives, for values that come back from the text
// as they are and for others (fractions, minus zero, endless and huge reals,
// an origin box written as zeros, texts with quotes, backslashes, line
// breaks or bytes outside ASCII, ids beyond int), into a fresh tag and into
// one holding other values; a whole copy of a tag of the tag class equals
// the copy through the interface, and changing it leaves the original as
// it was.
TEST(PlaceholderTagReorganization, CopiedAsTheTextReadsBack)
{
	// A plain function pointer, so the target lambdas below cannot capture anything.
	typedef void (*setup)(Tag& t);
	const tagtest::tag_case cases[] = {
		{"defaults", [](Tag&) {}},
		{"whole numbers",
			[](Tag& t) {
				// The smallest int is written as a difference because 2147483648 itself does not
				// fit an int.
				t.SetBuildByID(idtype(-3, 2147483647, -2147483647 - 1, "by id"));
				t.SetChapter(-7);
				t.SetChapterRule(2);
				t.SetIsContinue(1);
				t.SetHeightFromTemplate(120);
				t.SetPageBreakData(4, 5, 6, "layer 1");
				// 9007199254740992 is 2 to the power of 53, up to which a double holds every whole
				// number exactly.
				t.set_extra(&Tag::tag_extras::fOldFrame2, PMRect_(-10, 20, 300, 9007199254740992.0));
				t.SetOriginBBox(PMRect_(1, 2, 3, 10000000));
				t.SetPrefix("(");
				t.SetPostfix(")");
				t.SetPrefixIfEmpty("-");
				t.SetPostfixIfEmpty("n/a");
				t.SetRepetitionParent(8);
				t.SetOriginalTemplate(9);
				t.SetFunctionVariables("$a=1");
				t.SetValueHashes("h1 h2");
				t.SetStaticLink(1);
			}},
		{"fraction", [](Tag& t) { t.SetHeightFromTemplate(12.3456789); }},
		{"minus zero", [](Tag& t) { t.set_extra(&Tag::tag_extras::fOldFrame2, PMRect_(-0.0, 0, 0, 0)); }},
		{"endless", [](Tag& t) { t.SetHeightFromTemplate(std::numeric_limits<double>::infinity()); }},
		{"not a number", [](Tag& t) { t.set_extra(&Tag::tag_extras::fOldFrame2, PMRect_(0, 0, 0, std::nan(""))); }},
		{"huge", [](Tag& t) { t.SetHeightFromTemplate(1e300); }},
		{"origin written as zeros", [](Tag& t) { t.SetOriginBBox(PMRect_(0.5, 2, 3, 10000001)); }},
		{"id beyond int", [](Tag& t) { t.SetBuildByID(idtype(4294967301L, -4294967301L, 1, "")); }},
		{"quotes", [](Tag& t) { t.SetPrefix("it's \"so\""); }},
		{"backslash", [](Tag& t) { t.SetValueHashes("a\\b"); }},
		{"line break", [](Tag& t) { t.SetFunctionVariables("a\nb"); }},
		{"outside ASCII", [](Tag& t) { t.SetPageBreakData(0, 0, 0, "M\xC3\xBCller"); }},
		{"build-by text", [](Tag& t) { t.SetBuildByID(idtype(1, 2, 3, "a\"b")); }},
	};
	// Values the target holds before.
	const setup targets[] = {[](Tag&) {},
		[](Tag& t) {
			// The old values differ from the defaults, so a direct copy that skips a source's
			// default value would leave one of them behind and show up in the comparison.
			t.SetBuildByID(idtype(5, 5, 5, 5));
			t.SetChapter(3);
			t.SetStaticLink(4);
			t.SetPostfix("old");
			// The ad params are not part of the reorganization text, so reading it does not touch
			// them and the direct copy must not either.
			t.SetAdParams("kept");
			// 1e-9 is not zero, though six decimals would show it as 0.000000.
			t.set_extra(&Tag::tag_extras::fOldFrame2, PMRect_(1e-9, 0, 0, 0));
		}};
	for (const auto& [name, set] : cases) {
		SCOPED_TRACE(name);
		Tag org(nullptr);
		set(org);
		for (const setup target : targets) {
			// Both tags start from the same values; one takes the attributes directly and the
			// other through the text, so any difference in state comes from the way of copying.
			Tag direct(nullptr), read(nullptr);
			target(direct);
			target(read);
			direct.copy_reorganization(org);
			read.read_reorganization(org.reorganization_text());
			EXPECT_EQ(tagtest::tag_state(direct), tagtest::tag_state(read));
		}

		// The whole copy; the original's unique id is kept by both.
		tagtest::derived_tag other;
		// The cast gives both list elements the type Tag*, without which the loop's list would not
		// compile. The two sources get the same values and differ only in class, which decides the
		// way CopyFrom takes.
		for (Tag* t : {&org, static_cast<Tag*>(&other)}) {
			set(*t);
			// Without a unique id in the source each copy would get a new one of its own, and the
			// two states could not match.
			t->SetUniqueID("u 1 2 3");
			t->SetName("name");
			t->SetCreated(datetime(31, 1, 2024, 23, 59, 58));
			t->SetInfos1("i1");
			t->SetLayoutRules("1 3 'a'\t'b'\t'c'\t'd'");
		}
		const std::string before = tagtest::tag_state(org);
		Tag direct(nullptr), through(nullptr);
		direct.CopyFrom(&org);
		through.CopyFrom(&other);
		// A copy is stamped as modified now. The two copies may fall into different seconds, so
		// the stamp is made the same before comparing.
		direct.fModified_Lo = through.fModified_Lo;
		direct.fModified_Hi = through.fModified_Hi;
		EXPECT_EQ(tagtest::tag_state(direct), tagtest::tag_state(through));
		Tag directLine(nullptr), throughLine(nullptr);
		directLine.ReadFromString(direct.WriteToString(), false);
		throughLine.ReadFromString(through.WriteToString(), false);
		EXPECT_EQ(tagtest::tag_state(directLine), tagtest::tag_state(throughLine));
		// Changes a text, an id and a box of the copy; the original's state must still be the one
		// taken before copying, so the two may not share anything that a setter writes to.
		direct.SetPrefix("changed");
		direct.SetBuildByID(idtype(9, 9, 9, "changed"));
		direct.SetOriginBBox(PMRect_(7, 7, 7, 7));
		EXPECT_EQ(tagtest::tag_state(org), before);
	}
}

// Two tags of the tag class are equal as their placeholder ids and record
// ids compare, as for tags of another class, for each part that differs.
TEST(PlaceholderTagReorganization, TagsEqualInPlaceAsThroughTheInterface)
{
	// The second to sixth ids each differ from the first in a single part, so a comparison that
	// forgets a part is caught.
	const idtype ids[] = {idtype(1, 2, 3, "s"), idtype(9, 2, 3, "s"), idtype(1, 9, 3, "s"), idtype(1, 2, 9, "s"),
		idtype(1, 2, 3, "t"), idtype(1, 2, 3, ""), idtype(-1, 0, 0, "s")};
	const int placeholders[] = {5, 6};
	for (const idtype& i1 : ids) {
		for (const idtype& i2 : ids) {
			for (const int p : placeholders) {
				// The same values go into two tags of the tag class and two of a derived class, so
				// the answers can be compared across classes.
				Tag a(nullptr), b(nullptr);
				tagtest::derived_tag c, d;
				for (Tag* t : {&a, static_cast<Tag*>(&c)}) {
					t->SetPlaceholderID(5);
					t->SetID(i1);
				}
				for (Tag* t : {&b, static_cast<Tag*>(&d)}) {
					t->SetPlaceholderID(p);
					t->SetID(i2);
					// The names differ in each pair and must not influence the result.
					t->SetName("other");
				}
				// Computed from what the getters return, not from i1, i2 and p, so it stays right
				// even if a setter stores something else than it was given.
				const bool want = a.GetPlaceholderID() == b.GetPlaceholderID() && a.GetID() == b.GetID();
				EXPECT_EQ(Tag::tag_equal(&a, &b), want) << i1.l1 << i1.l2 << i1.l3 << " " << i2.l1 << i2.l2 << i2.l3;
				EXPECT_EQ(Tag::tag_equal(&c, &d), want);
				// The mixed pair, one tag of each class, must give the same answer as the two
				// matching pairs.
				EXPECT_EQ(Tag::tag_equal(&a, &d), want);
			}
		}
	}
}
