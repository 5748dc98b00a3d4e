// The frame-policy record and its tag object: the tag string written and
// read (one table of texts), copies with the ignore-copy flags, chains,
// actions and errors, and the tag object of page items.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "../common/item_doc.h"
#include "document/interfaceptr.h"
#include "items/frametags.h"

namespace {

using Data = FramePolicyTagData;
using Chain = FramePolicyTagData::Chain;

std::string str(const cstring& s) { return std::string(s.c_str(), s.size()); }

const UIDRef kSeven(nullptr, UID(7));

const char* const kDefault7 =
	"Fit=0 Pins='000000000' PinTypes='000000000' MinMargins='-1.000000 -1.000000 -1.000000 -1.000000' "
	"MaxMargins='0.000000 0.000000 0.000000 0.000000' SuppresAutoCut=0 Sequ=0 MyUID=7 Refpoint=0 "
	"EdgeNailPreferMax=0 Alternateable=0 IsHeadline=0 FitFrame=0 FitContent=0 TextRotation=0 ScriptUpdateErr=\"\"";

// One case: a record prepared, then written (the written text must contain
// want) or read from text (check looks at the record read).
struct text_case {
	const char* name;
	void (*prepare)(Data& d);
	const char* want;  // part of the written text, "" for none
	const char* read;  // a text read into a default record, "" for none
	bool (*check)(const Data& d);
};

const text_case kCases[] = {
	{"default record", [](Data&) {}, kDefault7, "", nullptr},
	{"child chain",
		[](Data& d) {
			d.fChildren[0] = Chain(7, 5, UID(15), Data::kMagnet, false, false);
			d.fChildren[0].SetDistance(12.5);
		},
		" Chain:0:Basics='7 5 3 normal resizes' Chain:0:DestUID=15 Chain:0:Dist=12.500000",
		"Chain:0:Basics='7 5 3 normal resizes' Chain:0:DestUID=15 Chain:0:Dist=12.500000",
		[](const Data& d) {
			const Chain& c = d.fChildren[0];
			return c.src_side == 7 && c.dest_side == 5 && c.fType == Data::kMagnet && !c.IsWhite() &&
				!c.IsForRotations() && c.dest_uid.uid == 15 && c.fId[0].l1 == 15 && c.fId[0].l2 == 1 &&
				c.fId[1].l3 == 15 && c.GetLongUID() == 15 && c.MustFixUp() && c.GetDistance() == 12.5;
		}},
	{"single precision",
		[](Data& d) {
			d.fChildren[0] = Chain(4, 6, UID(3), Data::kMagnet, false, false);
			d.fChildren[0].SetDistance(1234567.89);
		},
		"Chain:0:Dist=1234567.875000", "", nullptr},
	{"Basics without words ends reading", [](Data&) {}, "", "Fit=1 Chain:Left:Basics='6 4 3' Sequ=9",
		[](const Data& d) { return d.fFit == 1 && d.GetSequNr() == 0 && d.leftParent.src_side == 6; }},
	{"out of range and unknown keys are skipped", [](Data&) {}, "",
		"Chain:200:DestUID=5 Action:40:ID=3 Foo=1 Sequ=4",
		[](const Data& d) { return d.GetSequNr() == 4 && d.CountActions() == 0 && d.fChildren[0].dest_uid.uid == 0; }},
	{"unknown key without value ends reading", [](Data&) {}, "", "Foo 1 Sequ=4",
		[](const Data& d) { return d.GetSequNr() == 0; }},
	{"two pins", [](Data& d) { d.fPin[2] = 1; }, "", "Pins='01'", [](const Data& d) {
		 return d.fPin[0] == 0 && d.fPin[1] == 1 && d.fPin[2] == 0;
	 }},
	{"params and names", [](Data& d) {
		 d.AddAction(1, "n");
		 d.SetActionParams(0, "a");
		 d.SetActionParamNames(0, "b");
	 },
		"Action:0:Params='a'Action:0:ParamNames='b'", "Action:0:ID=1 Action:0:Params='a'Action:0:ParamNames='b'",
		[](const Data& d) { return str(d.GetActionParams(0)) == "a" && str(d.GetActionParamNames(0)) == "b"; }},
	{"percent nail on the top side", [](Data& d) {
		 d.fPin[7] = 1;
		 d.fType[7] = Data::kPercentNail;
	 },
		"PinTypes='000000020'", "", nullptr},
	{"prefer max kept as stored", [](Data&) {}, "", "EdgeNailPreferMax=5",
		[](const Data& d) { return d.GetEdgeNailPerferMax() && str(d.WriteToString(kSeven)).find("EdgeNailPreferMax=5") != std::string::npos; }},
	{"MyUID gives long and old UID", [](Data&) {}, "", "MyUID=42",
		[](const Data& d) { return d.GetLongUID() == 42 && d.GetOldUID() == 42; }},
	{"margins stop at an integer", [](Data&) {}, "", "MinMargins='1.5 2.5 3 4.5'",
		[](const Data& d) { return d.fMargins == PMRect_(1.5, 2.5, -1.0, -1.0); }},
	{"alternates of an alternateable record", [](Data& d) {
		 d.SetAlternateable(true);
		 d.leftParentAlt[0] = Chain(6, 4, UID(9), Data::kMagnet, true, true);
	 },
		" Chain:LeftAlt:0:Basics='6 4 3 white rotations'", "", nullptr},
	{"text rotation", [](Data& d) { d.SetTextRotation(-90); }, "TextRotation=-90", "", nullptr},
};

TEST(FramePolicyTagData, TagStrings)
{
	for (const text_case& c : kCases) {
		Data d;
		c.prepare(d);
		const std::string written = str(d.WriteToString(kSeven));
		if (*c.want) {
			EXPECT_NE(written.find(c.want), std::string::npos) << c.name << ": " << written;
		}
		if (c.want == kDefault7) {
			EXPECT_EQ(written, kDefault7);
		}
		if (*c.read) {
			Data r;
			r.ReadFromString(c.read, kSeven);
			EXPECT_TRUE(c.check(r)) << c.name;
		}
	}
}

// Texts come back as they were: quotes, backslashes (written twice), script
// texts through the cipher, and a name with a backslash and a t.
TEST(FramePolicyTagData, TextsSurviveAWriteAndARead)
{
	const char* const texts[] = {"a'b", "a\\tb", "x\\", "\"q\"", "line\nfeed"};
	for (const char* t : texts) {
		Data d;
		d.AddAction(3, t);
		d.SetActionText(0, cstring("int main () { return 1; } // ") + t);
		d.SetScriptUpdateError(t);
		Data back;
		back.ReadFromString(d.WriteToString(kSeven), kSeven);
		EXPECT_EQ(str(back.GetActionName(0)), t);
		EXPECT_EQ(str(back.GetActionText(0)), str(d.GetActionText(0)));
		EXPECT_EQ(str(back.GetScriptUpdateError()), t);
	}
	// A stored text with one backslash reads as before: the escape resolved.
	Data old;
	old.ReadFromString("Action:0:ID=1 Action:0:Name='a\\nb'", kSeven);
	EXPECT_EQ(str(old.GetActionName(0)), "a\nb");
	// The plain text is never written; an empty script writes Text_crpt=''.
	Data d;
	d.AddAction(1, "n");
	d.SetActionText(0, "secret");
	EXPECT_EQ(str(d.WriteToString(kSeven)).find("secret"), std::string::npos);
	d.SetActionText(0, "");
	EXPECT_NE(str(d.WriteToString(kSeven)).find("Action:0:Text_crpt=''"), std::string::npos);
	Data keep;
	keep.SetActionText(0, "kept");
	keep.ReadFromString("Action:0:Text_crpt=''", kSeven);
	EXPECT_EQ(str(keep.GetActionText(0)), "kept");
}

TEST(FramePolicyTagData, IgnoreCopyFlags)
{
	Data src;
	src.fPin[3] = 1;
	src.fType[3] = Data::kNail;
	src.fChildren[0] = Chain(4, 6, UID(5), Data::kMagnet, false, false);
	src.fFit = 1;
	src.fTmpId.l2 = 77;
	for (int flags = 0; flags < 4; ++flags) {
		Data dst;
		dst.SetIgnoreCopyMagnets((flags & 1) != 0);
		dst.SetIgnoreCopyNails((flags & 2) != 0);
		dst = src;
		EXPECT_EQ(dst.fPin[3] == 1, (flags & 2) == 0) << flags;
		EXPECT_EQ(dst.fType[3] == Data::kNail, (flags & 2) == 0) << flags;
		EXPECT_EQ(dst.fChildren[0].dest_uid.uid == 5, (flags & 1) == 0) << flags;
		EXPECT_EQ(dst.fFit, 1);
		EXPECT_EQ(dst.fTmpId.l2, flags);
	}
	const Data copy(src);
	EXPECT_EQ(copy.fTmpId.l2, 77);
}

TEST(FramePolicyTagData, ChainsActionsAndErrors)
{
	Data d;
	// RemoveChild of a link stored twice removes both and packs.
	d.fChildren[0] = Chain(4, 6, UID(1), Data::kMagnet, false, false);
	d.fChildren[2] = Chain(4, 6, UID(2), Data::kMagnet, false, false);
	d.fChildren[1] = Chain(7, 5, UID(3), Data::kMagnet, false, false);
	d.fChildren[3] = Chain(4, 6, UID(2), Data::kMagnet, false, false);
	EXPECT_EQ(d.RemoveChild(4, UID(2), 6), 2);
	EXPECT_EQ(d.fChildren[0].dest_uid.uid, 1);
	EXPECT_EQ(d.fChildren[1].dest_uid.uid, 3);
	EXPECT_TRUE(d.fChildren[2].IsEmpty());
	EXPECT_EQ(d.RemoveChild(4, UID(9), 6), -1);
	// CompressChains: [A, empty, B] packs, [empty, A, B] stays.
	lazy_slots<Chain, 3> list;
	list[0] = Chain(4, 6, UID(1), Data::kMagnet, false, false);
	list[2] = Chain(4, 6, UID(2), Data::kMagnet, false, false);
	Data::CompressChains(list);
	EXPECT_EQ(list[1].dest_uid.uid, 2);
	EXPECT_EQ(list[2].dest_uid.uid, 0);
	lazy_slots<Chain, 3> list2;
	list2[1] = Chain(4, 6, UID(1), Data::kMagnet, false, false);
	list2[2] = Chain(4, 6, UID(2), Data::kMagnet, false, false);
	Data::CompressChains(list2);
	EXPECT_EQ(std::as_const(list2)[0].dest_uid.uid, 0);
	EXPECT_FALSE(list2.is_made(0));
	// Errors: the sixth entry is overwritten.
	for (int i = 1; i <= 7; ++i)
		d.AddError(i);
	EXPECT_EQ(d.CountErrors(), 1);
	EXPECT_EQ(d.errors[5], 7);
	// Actions.
	Data a;
	a.fActions[0].id.l1 = -101;
	EXPECT_EQ(a.CountActions(), 0);
	Data b;
	b.AddAction(5, "five");
	b.AddAction(9, "nine");
	b.RemoveAction(0);
	EXPECT_EQ(b.GetActionID(0), 9);
	EXPECT_EQ(b.GetActionID(1), 0);
	EXPECT_TRUE(b.GetActionEnabled(1));
	for (int i = 0; i < 31; ++i)
		b.AddAction(10 + i, "");
	EXPECT_EQ(b.AddAction(99, ""), -1);
	// Links: horizontal to vertical sides are refused.
	int db = 0;
	const UIDRef x(reinterpret_cast<IDataBase*>(&db), UID(1)), y(reinterpret_cast<IDataBase*>(&db), UID(2));
	EXPECT_FALSE(Data::CanLink(x, 6, y, 7));
	EXPECT_TRUE(Data::CanLink(x, 6, y, 4));
	EXPECT_FALSE(Data::CanLink(x, 6, x, 4));
	// A white main parent takes no alternates.
	Data w;
	w.SetAlternateable(true);
	w.leftParent = Chain(6, 4, UID(3), Data::kMagnet, true, false);
	EXPECT_EQ(w.CanAddAlternate(6), -1);
	w.leftParent.SetWhite(false);
	EXPECT_EQ(w.CanAddAlternate(6), 0);
}

// A record holds only the chains and actions written: reading, writing the
// tag string, copying and the chain walks make no slot; a made slot keeps
// its address through copies and packing.
TEST(FramePolicyTagData, HoldsOnlyWhatIsWritten)
{
	const auto made = [](const Data& d) {
		int n = 0;
		for (int i = 0; i < d.fChildren.made_end(); ++i)
			n += d.fChildren.is_made(i) ? 1 : 0;
		for (int side : {4, 5, 6, 7}) {
			const Data::Alternates& alts = *d.AlternatesOf(side);
			for (int i = 0; i < alts.made_end(); ++i)
				n += alts.is_made(i) ? 1 : 0;
		}
		for (int i = 0; i < d.fActions.made_end(); ++i)
			n += d.fActions.is_made(i) ? 1 : 0;
		return n;
	};
	Data empty;
	EXPECT_EQ(made(empty), 0);
	// Never-written slots read as the old defaults.
	EXPECT_TRUE(std::as_const(empty).fChildren[127].IsEmpty());
	EXPECT_EQ(std::as_const(empty).fChildren[5].GetDistance(), 10.0);
	EXPECT_EQ(empty.CountActions(), 0);
	EXPECT_TRUE(empty.GetActionEnabled(3));
	EXPECT_EQ(empty.CanAddAlternate(6), -1);
	int db = 0;
	const UIDRef frame(reinterpret_cast<IDataBase*>(&db), UID(7));
	const cstring text = empty.WriteToString(frame);
	empty.WriteChains(frame);
	empty.MapChainUIDs(frame, &empty, nullptr, kReconnectAndSaveDistances);
	empty.MapChainUID(UID(3), UID(4));
	empty.CheckUIDs(frame);
	int visits = 0;
	empty.AllChainsDo(
		[](void*, void* n) {
			++*static_cast<int*>(n);
			return 0;
		},
		&visits);
	EXPECT_EQ(visits, 4);
	Data copy(empty);
	copy = empty;
	copy.ReadFromString(text, frame);
	EXPECT_EQ(made(empty) + made(copy), 0);

	// Two chains and one action make three slots; the string round trip
	// makes the same three.
	Data d;
	d.SetAlternateable(true);
	d.fChildren[0] = Chain(4, 6, UID(1), Data::kMagnet, false, false);
	d.topParentAlt[0] = Chain(7, 5, UID(2), Data::kMagnet, false, false);
	d.AddAction(5, "five");
	EXPECT_EQ(made(d), 3);
	Data back;
	back.ReadFromString(d.WriteToString(frame), frame);
	EXPECT_EQ(made(back), 3);
	EXPECT_EQ(back.fChildren[0].dest_uid.uid, 1);
	EXPECT_EQ(back.topParentAlt[0].dest_uid.uid, 2);
	EXPECT_EQ(back.GetActionID(0), 5);
	// Copying over a record keeps its made slots in place and empties those
	// the source lacks.
	Chain* held = &back.fChildren[0];
	back.fChildren[3] = Chain(5, 7, UID(9), Data::kMagnet, false, false);
	back = empty;
	EXPECT_EQ(&back.fChildren[0], held);
	EXPECT_TRUE(std::as_const(back).fChildren[0].IsEmpty());
	EXPECT_TRUE(std::as_const(back).fChildren[3].IsEmpty());
	EXPECT_EQ(back.CountActions(), 0);
	// Mapping from UID 0 still reaches every chain without destination.
	Data zero;
	zero.MapChainUID(UID(0), UID(5));
	EXPECT_EQ(std::as_const(zero).leftParentAlt[31].dest_uid.uid, 5);
}

TEST(FramePolicyTag, PageItemsCarryOne)
{
	itemtest::Doc doc;
	chierarchy* item = doc.item(31);
	InterfacePtr<IFramePolicyTag> tag(item->fUIDRef, UseDefaultIID());
	ASSERT_TRUE(tag);
	EXPECT_NE(str(tag->WriteToString()).find(" MyUID=31 "), std::string::npos);
	EXPECT_EQ(tag->GetChild(128), nullptr);
	EXPECT_EQ(tag->GetChild(-1), nullptr);
	EXPECT_EQ(tag->GetError(6), 0);
	tag->SetMarginsControl(PMRect_(1, 2, 3, 4));
	EXPECT_EQ(tag->GetMarginsControl(), PMRect_(0, 0, 0, 0));
	EXPECT_EQ(tag->GetDistance(nullptr), 0.0);
	const Chain unused;
	EXPECT_EQ(tag->GetDistance(&unused), 10.0);
	// A copied page item takes the record.
	tag->SetPin(6, true);
	tag->GetData()->AddAction(4, "act");
	chierarchy* copy = new chierarchy(item, doc.page, nullptr);
	InterfacePtr<IFramePolicyTag> copied(copy->fUIDRef, UseDefaultIID());
	ASSERT_TRUE(copied);
	EXPECT_TRUE(copied->GetPin(6));
	EXPECT_EQ(str(copied->GetActionName(0)), "act");
	// The ignore-copy-nails flag of the target keeps its pins.
	copied->SetPin(6, false);
	copied->GetData()->SetIgnoreCopyNails(true);
	copied->SetData(tag->GetData());
	EXPECT_FALSE(copied->GetPin(6));
}

// A frame's tag holds its record only once it changed: reads, clearing,
// mapping and checks, a copy of the frame and a walk of the chains that
// changes none leave it without one and reading as a new record; a walk
// that changes a main parent makes it with the change.
TEST(FramePolicyTag, RecordMadeOnFirstChange)
{
	itemtest::Doc doc;
	chierarchy* item = doc.item(32);
	IFramePolicyTag* tag = item->fFramePolicyTag.get();
	const std::string fresh = str(Data().WriteToString(item->fUIDRef));
	EXPECT_EQ(str(tag->WriteToString()), fresh);
	EXPECT_FALSE(tag->GetPin(3));
	EXPECT_EQ(tag->CountActions(), 0);
	EXPECT_TRUE(tag->ReadChild(0)->IsEmpty());
	EXPECT_EQ(tag->ReadParent(7, -1)->src_side, 7);
	tag->ClearErrors();
	tag->CheckUIDs();
	tag->MapChainUID(UID(0), UID(5));
	tag->SetLongUID(tag->GetLongUID());
	tag->AllChainsDo(
		[](void* c, void*) {
			static_cast<Chain*>(c)->SetDestFixed(0);
			return 0;
		},
		nullptr);
	EXPECT_EQ(tag->FindData(), nullptr);
	chierarchy* copy = new chierarchy(item, doc.page, nullptr);
	ASSERT_NE(copy->fFramePolicyTag.find(), nullptr);
	EXPECT_EQ(copy->fFramePolicyTag->FindData(), nullptr);
	EXPECT_EQ(str(copy->fFramePolicyTag->WriteToString()), str(Data().WriteToString(copy->fUIDRef)));

	tag->AllChainsDo(
		[](void* c, void*) {
			auto* chain = static_cast<Chain*>(c);
			if (chain->src_side == 5)
				chain->SetDestUID(UID(77));
			return 0;
		},
		nullptr);
	ASSERT_NE(tag->FindData(), nullptr);
	EXPECT_EQ(tag->ReadParent(5, -1)->GetDestUID().uid, 77);
	EXPECT_EQ(tag->ReadParent(7, -1)->GetDestUID().uid, 0);
	EXPECT_NE(str(tag->WriteToString()), fresh);

	IFramePolicyTag* other = doc.item(33)->fFramePolicyTag.get();
	other->SetPin(2, true);
	ASSERT_NE(other->FindData(), nullptr);
	EXPECT_TRUE(other->GetPin(2));
}

}  // namespace
