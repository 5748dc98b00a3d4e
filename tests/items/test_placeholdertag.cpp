// The placeholder tag of a frame: its values at construction, the setters
// with further effects, type and title, held geometry and positions, copies
// and held group data.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../common/item_doc.h"
#include "../common/services.h"
#include "items/placeholdertag.h"
#include "items/placeholdertag_memo.h"
#include "items/tagslots.h"
#include "tag_clock.h"
#include "tag_state.h"

using itemtest::Doc;

namespace {

using Tag = DataLinkDataTagTextAttr;

}  // namespace

TEST(PlaceholderTag, Cases)
{
	testutil::services_scope services;
	const PMPoint A(1, 2), B(3, 4);
	struct {
		const char* name;
		std::function<std::string(Tag& t, Doc& doc)> act;
		std::string want;
	} cases[] = {
		{"new tag",
			[](Tag& t, Doc&) {
				cstring slots;
				for (int i = 0; i < 15; ++i)
					slots += cstring(nullptr, "%ld", static_cast<long>(t.GetNumber(i)));
				return std::string(cstring(nullptr, "%s %ld %ld %ld %ld %ld %ld %ld %s %d %d %d %d", t.GetName().c_str(),
					t.GetState(), t.GetLineBasement(), t.GetNextPage(), t.GetPrevPage(), t.GetChapter(), t.IsInternal(),
					t.GetOldLock(), slots.c_str(), t.IsLinked(), static_cast<int>(t.GetType()), t.IsValid(),
					is_now14(t.GetCreated().write(yyyymmddhhmmss))));
			},
			"qz 1 2 -1 -1 -1 0 0 000000000000000 0 0 0 1"},
		{"line basement",
			[](Tag& t, Doc&) {
				std::string out;
				for (int32 b : {9, -1, 8, 0, 5}) {
					t.SetLineBasement(b);
					out += std::to_string(t.GetLineBasement()) + " ";
				}
				return out;
			},
			"8 8 8 0 5 "},
		{"type by class",
			[](Tag& t, Doc&) {
				std::string out;
				for (int32 c : {11, -2001, -2000, -2002, 0, 12}) {
					t.SetClassID(c);
					out += std::to_string(static_cast<int>(t.GetType())) + " ";
				}
				return out;
			},
			"-2002 -2001 -2000 0 0 0 "},
		{"title",
			[](Tag& t, Doc&) {
				t.SetPlaceholderID(7);
				t.SetClassID(3);
				t.SetID(idtype(100, 2, 0, cstring("abc")));
				return std::string(t.GetTitle());
			},
			"<7,3,100,2,0,0,0>"},
		{"record id and link",
			[](Tag& t, Doc&) {
				t.SetID(idtype(4, 5, 6, cstring("s")));
				const idtype id = t.GetID();
				return std::string(cstring(nullptr, "%ld %ld %ld %ld %ld %ld %s %d", t.GetNumber(4), t.GetNumber(10),
					t.GetNumber(11), id.l1, id.l2, id.l3, id.s1.c_str(), t.IsLinked()));
			},
			"4 5 6 4 5 6 s 1"},
		{"slot numbers out of range",
			[](Tag& t, Doc&) {
				t.SetNumber(15, 3);
				t.SetNumber(-1, 3);
				t.SetNumber(14, 9);
				return std::to_string(t.GetNumber(15)) + std::to_string(t.GetNumber(-1)) + std::to_string(t.GetNumber(14));
			},
			"009"},
		{"init",
			[](Tag& t, Doc&) {
				t.SetClassID(-2000);
				t.Init(3);
				std::string out = "[" + std::string(t.GetName()) + "] ";
				t.Init(0);
				return out + std::string(t.GetName()) + " " + std::to_string(t.GetLineBasement()) + " " +
					std::to_string(t.GetClassID());
			},
			"[] qz 0 0"},
		{"table stamps creation",
			[](Tag& t, Doc&) {
				t.SetCreated(datetime(cstring("20190323122707"), yyyymmddhhmmss));
				t.SetTable("murel");
				std::string out = std::string(t.GetTable()) + " " + std::to_string(t.IsValid()) + " " +
					std::to_string(is_now14(t.GetCreated().write(yyyymmddhhmmss)));
				t.SetCreated(datetime(cstring("20190323122707"), yyyymmddhhmmss));
				t.SetTable("murel");
				return out + " " + std::string(t.GetCreated().write(yyyymmddhhmmss));
			},
			"murel 1 1 20190323122707"},
		{"future creation reads now",
			[](Tag& t, Doc&) {
				t.SetCreated(datetime(cstring("29990101000000"), yyyymmddhhmmss));
				return std::to_string(is_now14(t.GetCreated().write(yyyymmddhhmmss)));
			},
			"1"},
		{"hold frame",
			[](Tag& t, Doc&) {
				t.HoldFrame();
				const PMRect_ r = t.GetOldFrame();
				return std::string(t.reserved().fReservedID1.s1) +
					std::string(cstring(nullptr, " <%g %g %g %g>", ToDouble(r.left), ToDouble(r.top), ToDouble(r.right),
						ToDouble(r.bottom)));
			},
			"10.000000 20.000000 110.000000 220.000000 <10 20 110 220>"},
		{"hold frame without owner",
			[](Tag&, Doc&) {
				Tag free(nullptr);
				free.HoldFrame();
				free.HoldFrame2();
				return std::string(free.reserved().fReservedID1.s1) + " " +
					std::to_string(ToDouble(free.GetOldFrame2().right));
			},
			"0.000000 0.000000 0.000000 0.000000 0.000000"},
		{"malformed held frame",
			[](Tag& t, Doc&) {
				t.set_reserved(&DataLinkDataTagTextAttr::tag_reserved::fReservedID1, &idtype::s1, cstring("1 2 x"));
				return std::to_string(ToDouble(t.GetOldFrame().right));
			},
			"0.000000"},
		{"hold frame 2 packs",
			[](Tag& t, Doc&) {
				t.HoldFrame2();
				t.HoldFrame3();
				const cstring packed = t.GetReorganizationData();
				return std::string(packed.substr(packed.find("''") + 3, 41)) + " " +
					std::to_string(ToDouble(t.GetOldFrame3().bottom));
			},
			"10.000000 20.000000 110.000000 220.000000 220.000000"},
		{"hold frame 3 makes no block",
			[](Tag& t, Doc&) {
				const bool before = t.has_extras();
				t.HoldFrame3();
				return std::to_string(before) + std::to_string(t.has_extras()) + " " +
					std::to_string(ToDouble(t.GetOldFrame3().bottom));
			},
			"00 220.000000"},
		{"jumping frame",
			[A, B](Tag& t, Doc&) {
				std::string out;
				for (const PMPoint& p : {A, B, A, B}) {
					t.HoldFramePos(p);
					out += std::to_string(t.JumpingFrame(B));
				}
				t.HoldFramePos(A);
				return out + std::to_string(t.JumpingFrame(B)) + std::to_string(t.JumpingFrame(A));
			},
			"000010"},
		{"copy",
			[](Tag& t, Doc& doc) {
				t.SetName("Price");
				t.SetID(idtype(1, 2, 3, cstring("x")));
				t.SetCreated(datetime(cstring("20190323122707"), yyyymmddhhmmss));
				t.SetModified(datetime(cstring("20190323122707"), yyyymmddhhmmss));
				t.SetUID(UID(55));
				t.AppendGroupMember(12);
				t.SetChapter(4);
				t.SetWatchGeometry(3);
				t.SetObjectNameID(8);
				t.SetPageitemID(66);
				chierarchy* other = doc.item(301);
				Tag& c = *other->fTag;
				c.CopyFrom(&t);
				const std::string first = std::string(c.GetUniqueID());
				std::string out(cstring(nullptr, "%s %ld %ld %ld [%s] %s %d %ld %ld %ld %ld %d", c.GetName().c_str(),
					c.GetID().l1, c.GetChapter(), c.GetUID().uid, c.GetGroupMembers().c_str(),
					c.GetCreated().write(yyyymmddhhmmss).c_str(),
					is_now14(c.GetModified().write(yyyymmddhhmmss)), c.GetWatchGeometry(),
					c.GetObjectNameID(), c.GetPageitemID(), c.GetLineBasement(), !first.empty()));
				t.SetUniqueID("u1");
				c.CopyFrom(&t);
				c.CopyFrom(nullptr);
				return out + " " + std::string(c.GetUniqueID()) + " " + std::to_string(first != std::string(t.GetUniqueID()));
			},
			"Price 1 4 0 [] 20190323122707 1 0 8 66 0 1 u1 1"},
		{"held group data",
			[](Tag& t, Doc&) {
				t.fGroupID = 100;
				t.HoldGroupID();
				t.fGroupID = 7;
				t.HoldGroupID();
				std::string out = std::to_string(t.GetHoldGroupID());
				t.ResetHoldGroupID(true);
				out += " " + std::to_string(t.GetGroupID()) + " " + std::to_string(t.GetHoldGroupID());
				t.HoldGroupID();
				t.fGroupID = 9;
				t.ResetHoldGroupID(false);
				out += " " + std::to_string(t.GetGroupID()) + " " + std::to_string(t.GetHoldGroupID());
				t.AppendGroupMember(5);
				t.HoldMembers();
				t.RemoveAllGroupMembers();
				t.ResetHoldMembers(true);
				return out + " [" + std::string(t.GetGroupMembers()) + "] [" + std::string(t.GetHoldMembers()) + "]";
			},
			"100 100 0 9 0 [5 ] []"},
		{"states",
			[](Tag& t, Doc&) {
				t.SetModified(datetime(cstring("20190323122707"), yyyymmddhhmmss));
				t.SetState(1, UIDRef::gNull, false);
				std::string out = std::string(t.GetModified().write(yyyymmddhhmmss));
				t.SetState(4, UIDRef::gNull, 0, 0, false);
				out += " " + std::to_string(t.GetState()) + " " + std::string(t.GetModified().write(yyyymmddhhmmss));
				t.SetState(4, t.GetMyUIDRef(), true);
				return out + " " + std::to_string(is_now14(t.GetModified().write(yyyymmddhhmmss)));
			},
			"20190323122707 4 20190323122707 1"},
		{"last PPP",
			[](Tag& t, Doc&) {
				t.SetLastPPPEnd("e");
				std::string out = "[" + std::string(t.GetLastPPPStart()) + "][" + std::string(t.GetLastPPPEnd()) + "]";
				t.SetLastPPPStart("s");
				return out + "[" + std::string(t.GetLastPPPStart()) + "][" + std::string(t.GetLastPPPEnd()) + "]";
			},
			"[][e][s][e]"},
		{"matrix stays identity",
			[](Tag& t, Doc&) {
				t.HoldMatrix();
				const PMMatrix m = t.GetOldMatrix();
				return std::string(cstring(nullptr, "%g %g %g %g %g %g", ToDouble(m.a), ToDouble(m.b), ToDouble(m.c),
					ToDouble(m.d), ToDouble(m.e), ToDouble(m.f)));
			},
			"1 0 0 1 0 0"},
	};
	for (const auto& c : cases) {
		Doc doc;
		chierarchy* frame = doc.item(300, PMRect_(10, 20, 110, 220));
		ASSERT_NE(frame->fTag, nullptr);
		EXPECT_EQ(c.act(*frame->fTag, doc), c.want) << c.name;
	}
}

// The rarely set attributes: a tag answers their empty values without the
// block that holds them; a default value makes no block, another value does,
// and the text forms stay those of every attribute.
TEST(PlaceholderTag, RareAttributesKeptApartUntilSet)
{
	auto defaults = [](const Tag& t) {
		const PMRect_ zero(0, 0, 0, 0);
		return std::string(t.GetPreRuleParams()) + std::string(t.GetPostRuleParams()) + std::string(t.GetAdParams()) +
			std::string(t.GetInfos1()) + std::string(t.GetInfos2()) + std::string(t.GetAdaptGroup()) +
			std::string(t.GetFunctionVariables()) + std::string(t.GetValueHashes()) + std::string(t.GetImageInfos()) +
			std::string(t.GetSmartItemInfos()) + std::string(t.GetPrefix()) + std::string(t.GetPostfix()) +
			std::string(t.GetPrefixIfEmpty()) + std::string(t.GetPostfixIfEmpty()) + std::string(t.GetLastPPPStart()) +
			std::string(t.GetLastPPPEnd()) + std::string(t.GetUniqueTmpID()) + std::string(t.GetHoldMembers()) + "|" +
			std::to_string(t.GetOriginBBox() == zero) + std::to_string(t.GetOldFrame2() == zero) +
			std::to_string(t.GetOldFrame3() == zero) + std::to_string(t.GetGroupRectLT() == PMPoint()) +
			std::to_string(t.GetGroupRectRB() == PMPoint()) + std::to_string(t.JumpingFrame(PMPoint(-10000, 0)));
	};
	const std::string empty = "|111110";

	Tag fresh(nullptr);
	EXPECT_FALSE(fresh.has_extras());
	EXPECT_EQ(defaults(fresh), empty);
	int32 id = 1, templ = 1, type = 1;
	cstring layer = "x";
	fresh.GetPageBreakData(id, templ, type, layer);
	EXPECT_EQ(std::string(layer), "");

	// Defaults, copies and reads of a tag without them make no block.
	fresh.SetPrefix("");
	fresh.SetInfos1(PMString());
	fresh.SetOriginBBox(PMRect_(0, 0, 0, 0));
	fresh.SetPageBreakData(3, 4, 5, "");
	fresh.ResetHoldMembers(false);
	Tag copy(nullptr);
	copy.CopyFrom(&fresh);
	Tag read(nullptr);
	read.ReadFromString(fresh.WriteToString(), false);
	for (const Tag* t : {&fresh, &copy, &read}) {
		EXPECT_FALSE(t->has_extras());
		EXPECT_EQ(defaults(*t), empty);
	}
	EXPECT_EQ(std::string(read.GetReorganizationData()), std::string(fresh.GetReorganizationData()));

	// A value makes the block; the text forms carry it, and so does a copy.
	Tag set(nullptr);
	set.SetPrefix("pre");
	set.SetInfos2(PMString("i2"));
	EXPECT_TRUE(set.has_extras());
	EXPECT_EQ(std::string(set.GetPrefix()) + std::string(set.GetInfos2()), "prei2");
	EXPECT_NE(std::string(set.GetReorganizationData()).find(" \"pre\" "), std::string::npos);
	Tag back(nullptr);
	back.ReadFromString(set.WriteToString(), false);
	EXPECT_EQ(std::string(back.GetPrefix()) + std::string(back.GetInfos2()), "prei2");
	Tag copied(nullptr);
	copied.CopyFrom(&set);
	EXPECT_EQ(std::string(copied.GetPrefix()) + std::string(copied.GetInfos2()), "prei2");
	EXPECT_EQ(std::string(copied.WriteToString()).substr(0, 40), std::string(set.WriteToString()).substr(0, 40));
}

// Whether a tag holds a prefix or postfix text is answered as its four texts
// tell: any one of them set, not another rare attribute's block.
TEST(PlaceholderTag, OutsideTextsAnsweredAsTheirTexts)
{
	const struct {
		const char* name;
		std::function<void(Tag&, const cstring&)> set;
	} cases[] = {
		{"prefix", [](Tag& t, const cstring& v) { t.SetPrefix(v); }},
		{"postfix", [](Tag& t, const cstring& v) { t.SetPostfix(v); }},
		{"prefix if empty", [](Tag& t, const cstring& v) { t.SetPrefixIfEmpty(v); }},
		{"postfix if empty", [](Tag& t, const cstring& v) { t.SetPostfixIfEmpty(v); }},
	};
	Tag fresh(nullptr);
	EXPECT_FALSE(fresh.has_outside_texts());
	Tag other(nullptr);
	other.SetInfos1(PMString("i1"));
	other.SetLastPPPStart("s");
	EXPECT_TRUE(other.has_extras());
	EXPECT_FALSE(other.has_outside_texts());
	for (const auto& c : cases) {
		Tag t(nullptr);
		c.set(t, "x");
		EXPECT_TRUE(t.has_outside_texts()) << c.name;
		Tag copy(nullptr);
		copy.CopyFrom(&t);
		EXPECT_TRUE(copy.has_outside_texts()) << c.name;
		c.set(t, "");
		EXPECT_FALSE(t.has_outside_texts()) << c.name;
	}
}

// The infos of a placed picture, which every picture frame's tag gets, and
// those of a smart item, which every copy of its frames gets, are kept apart
// from the block of rarely set attributes: they make no block, and copies,
// the text form and a reset of their group carry or clear them as before.
TEST(PlaceholderTag, FrameInfosMakeNoBlockOfRareAttributes)
{
	struct text_case {
		const char* name;
		void (Tag::*set)(const cstring&);
		cstring (Tag::*get)() const;
	};
	for (const text_case& c : {text_case{"image infos", &Tag::SetImageInfos, &Tag::GetImageInfos},
			 text_case{"smart item infos", &Tag::SetSmartItemInfos, &Tag::GetSmartItemInfos}}) {
		SCOPED_TRACE(c.name);
		Tag t(nullptr);
		(t.*c.set)("17 0.000000");
		EXPECT_FALSE(t.has_extras());
		EXPECT_EQ(std::string((t.*c.get)()), "17 0.000000");
		Tag copy(nullptr);
		copy.CopyFrom(&t);
		EXPECT_EQ(std::string((copy.*c.get)()), "17 0.000000");
		EXPECT_FALSE(copy.has_extras());
		Tag read(nullptr);
		read.ReadFromString(t.WriteToString(), false);
		EXPECT_EQ(std::string((read.*c.get)()), "17 0.000000");
		EXPECT_FALSE(read.has_extras());
		(t.*c.set)("");
		EXPECT_EQ(std::string((t.*c.get)()), "");
		copy.Init(9);
		EXPECT_EQ(std::string((copy.*c.get)()), "");
		read.Init(0);
		EXPECT_EQ(std::string((read.*c.get)()), "");
	}
}

// The reserved ids (old frame, unique id, layout rules and the numbers kept
// in their parts) live in a block of their own, made on the first value
// other than 0 or the empty text.
TEST(PlaceholderTag, ReservedIdsKeptApartUntilSet)
{
	auto parts = [](const Tag& t) {
		long v = 0;
		cstring sv;
		t.GetValue(StdAttributesEnum::slotOldFrame, v, sv);
		return std::to_string(t.GetObjectNameID()) + std::to_string(t.GetIsContinueAdornment()) +
			std::to_string(t.GetOldVomraGroup()) + std::to_string(t.GetOldVomraParentGroup()) +
			std::to_string(t.GetOldVomraGroupUID()) + std::to_string(t.GetOrgPageitemID()) +
			std::to_string(t.GetWatchGeometry()) + std::to_string(t.GetTempID()) +
			std::to_string(t.GetParentGroupID()) + "|" + std::string(t.GetLayoutRules()) + "|" +
			std::string(t.GetUniqueID()) + "|" + std::string(sv) + "|" +
			std::to_string(t.GetOldFrame() == PMRect_(0, 0, 0, 0));
	};
	const std::string empty = "000000000||||1";

	Tag fresh(nullptr);
	EXPECT_FALSE(fresh.has_reserved());
	EXPECT_EQ(parts(fresh), empty);
	// Zeros, empty texts, copies and reads of a tag without them make none.
	fresh.SetOrgPageitemID(0);
	fresh.SetLayoutRules("");
	fresh.SetUniqueID("");
	fresh.ChangeValue(StdAttributesEnum::slotOldFrame, 0, "", PMRect_(0, 0, 0, 0));
	Tag copy(nullptr);
	copy.CopyFrom(&fresh);
	Tag read(nullptr);
	read.ReadFromString(fresh.WriteToString(), false);
	for (const Tag* t : {&fresh, &copy, &read})
		EXPECT_FALSE(t->has_reserved());
	EXPECT_EQ(parts(fresh), empty);
	EXPECT_EQ(parts(read), empty);
	// A copy gets a unique id of its own and nothing else.
	EXPECT_FALSE(copy.GetUniqueID().empty());
	EXPECT_EQ(parts(copy), "000000000||" + std::string(copy.GetUniqueID()) + "||1");

	// Each part is set on its own; the others keep 0 and the text forms
	// carry them.
	const std::string values = "123456089|rules|uid|10 20 30 40|0";
	Tag set(nullptr);
	set.SetObjectNameID(1);
	EXPECT_TRUE(set.has_reserved());
	EXPECT_EQ(parts(set), "100000000||||1");
	set.SetIsContinueAdornment(2);
	set.SetOldVomraGroup(3);
	set.SetOldVomraParentGroup(4);
	set.SetOldVomraGroupUID(5);
	set.SetOrgPageitemID(6);
	set.SetTempID(8);
	set.SetParentGroupID(9);
	set.SetLayoutRules("rules");
	set.SetUniqueID("uid");
	set.ChangeValue(StdAttributesEnum::slotOldFrame, 0, "10 20 30 40", PMRect_(0, 0, 0, 0));
	EXPECT_EQ(parts(set), values);
	Tag again(nullptr);
	again.ReadFromString(set.WriteToString(), false);
	EXPECT_EQ(parts(again), values);
	EXPECT_EQ(std::string(again.WriteToString()), std::string(set.WriteToString()));

	// Without layout rules the watch flags are a value of their own.
	Tag watch(nullptr);
	watch.SetWatchGeometry(7);
	EXPECT_TRUE(watch.has_reserved());
	EXPECT_EQ(parts(watch), "000000700||||1");

	// Clearing every attribute lets the block go.
	again.Init(0);
	EXPECT_FALSE(again.has_reserved());
	EXPECT_EQ(parts(again), empty);
}

// A date set is stored as its whole seconds since 1970 in two halves and
// read back as it is, now where it is unset or lies ahead, whatever the
// dates set and read before (the same ones again, others, in turn on two
// tags).
TEST(PlaceholderTag, DatesStoredAndReadInAnyOrder)
{
	const datetime dates[] = {datetime(29, 2, 2024, 12, 30, 45), datetime(1, 1, 1400, 0, 0, 0),
		datetime(9, 9, 1969, 9, 9, 9), datetime(1, 1, 1970, 0, 0, 1), datetime(31, 12, 9999, 23, 59, 59),
		datetime(31, 1, 2024, 23, 59, 58), datetime::now(shortDateTime)};
	const int order[] = {0, 0, 1, 0, 2, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0, 6, 1, 4};
	Tag a(nullptr), b(nullptr);
	for (const int i : order) {
		for (Tag* t : {&a, &b}) {
			const datetime& d = dates[i];
			SCOPED_TRACE(std::string(d.write(yyyymmddhhmmss)));
			UInt32 lo = 0, hi = 0;
			d.file_time(lo, hi);
			const datetime before = datetime::now(shortDateTime);
			t->SetCreated(d);
			t->SetModified(dates[(i + 3) % 7]);
			EXPECT_EQ(t->fCreated_Lo, static_cast<int>(lo));
			EXPECT_EQ(t->fCreated_Hi, static_cast<int>(hi));
			const datetime read = t->GetCreated();
			const datetime after = datetime::now(shortDateTime);
			if (d > after) {
				EXPECT_TRUE(read >= before && read <= after);
			} else {
				EXPECT_EQ(read, datetime(lo, hi));
				EXPECT_EQ(read, d);
			}
			EXPECT_EQ(read.format, shortDateTime);
		}
	}
	Tag unset(nullptr);
	const datetime before = datetime::now(shortDateTime);
	const datetime read = unset.GetModified();
	EXPECT_TRUE(read >= before && read <= datetime::now(shortDateTime));
}

// A copy from a tag of the tag class, read in place, is the copy from a tag
// of another class with the same values, whatever the copy held before: the
// name and the record id's text with both flags false, the rarely set
// attributes and the reserved ids as the original has them or their
// defaults.
TEST(PlaceholderTag, CopyInPlaceIsTheCopyThroughTheInterface)
{
	const tagtest::tag_case sources[] = {
		{"defaults", [](Tag&) {}},
		{"flagged texts",
			[](Tag& t) {
				t.SetName("Price");
				t.SetID(idtype(1, 2, 3, cstring("sid")));
				t.name.SetTranslated();
				t.fStringID.SetTranslatable(true);
			}},
		{"rare attributes",
			[](Tag& t) {
				t.SetAdParams(PMString("ad"));
				t.SetAdaptGroup(PMString("group"));
				t.SetUniqueTmpID("tmp");
				t.SetValueHashes("h1");
				t.SetPostfix("post");
			}},
		{"reserved ids",
			[](Tag& t) {
				t.SetOrgPageitemID(4);
				t.SetObjectNameID(5);
				t.SetTempID(6);
				t.SetLayoutRules("1 3 'a'\t'b'\t'c'\t'd'");
			}},
	};
	const tagtest::tag_case targets[] = {
		{"fresh", [](Tag&) {}},
		{"holding values",
			[](Tag& t) {
				t.SetName("old");
				t.name.SetTranslatable(true);
				t.SetID(idtype(7, 8, 9, cstring("old")));
				t.fStringID.SetTranslated();
				t.SetInfos1(PMString("i1"));
				t.SetFunctionVariables("$v=1");
				t.SetLastPPPStart("s");
				t.SetObjectNameID(9);
				t.SetWatchGeometry(3);
				t.SetImageInfos("17 0.000000");
			}},
	};
	for (const auto& [source, set] : sources) {
		for (const auto& [target, hold] : targets) {
			SCOPED_TRACE(std::string(source) + " into " + target);
			Tag org(nullptr);
			tagtest::derived_tag other;
			for (Tag* t : {&org, static_cast<Tag*>(&other)}) {
				set(*t);
				t->SetUniqueID("u 1 2 3");
			}
			Tag direct(nullptr), through(nullptr);
			hold(direct);
			hold(through);
			direct.CopyFrom(&org);
			through.CopyFrom(&other);
			direct.fModified_Lo = through.fModified_Lo;
			direct.fModified_Hi = through.fModified_Hi;
			EXPECT_EQ(tagtest::tag_state(direct), tagtest::tag_state(through));
		}
	}
}

// The kept answers are those of the function, for keys asked again soon and
// for keys given up; the function is asked once for each key not kept (the
// last three here).
TEST(PlaceholderTag, KeptAnswersAreTheFunctionsAnswers)
{
	kept_answers<int, std::string, 3> kept;
	int made = 0;
	const auto square = [&](const int& k) {
		++made;
		return std::to_string(k * k);
	};
	const struct {
		int key;
		int made;  // the calls of the function so far
	} asked[] = {{1, 1}, {1, 1}, {2, 2}, {3, 3}, {1, 3}, {4, 4}, {1, 5}, {3, 5}, {4, 5}, {2, 6}, {0, 7}, {0, 7}};
	for (const auto& a : asked) {
		EXPECT_EQ(kept.get(a.key, square), std::to_string(a.key * a.key)) << a.key;
		EXPECT_EQ(made, a.made) << a.key;
	}
}
