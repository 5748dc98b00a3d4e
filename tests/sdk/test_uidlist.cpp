// UID, UIDRef and UIDList values, and the two free list operations.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "document/idatabase.h"
#include "facades/cmdutils.h"
#include "sdk/uid.h"

namespace {

UIDList make(IDataBase* db, const std::vector<int32>& uids)
{
	UIDList l(db);
	for (int32 u : uids)
		l.Append(UID(u));
	return l;
}

}  // namespace

TEST(UIDRef, Validity)
{
	IDataBase db, other;
	EXPECT_FALSE(static_cast<bool>(UIDRef(&db, UID(0))));
	EXPECT_TRUE(!UIDRef(&db, UID(0)));
	EXPECT_FALSE(static_cast<bool>(UIDRef(nullptr, UID(5))));
	EXPECT_TRUE(static_cast<bool>(UIDRef(&db, UID(5))));
	EXPECT_TRUE(UIDRef::gNull == UIDRef());
	EXPECT_TRUE(UIDRef(&db, UID(5)) != UIDRef(&other, UID(5)));
	const UIDRef r(&db, UID(-3));
	const UIDRef copy(r);
	EXPECT_TRUE(copy == r);
	UIDRef reset = r;
	reset.ResetUID(UID(9));
	EXPECT_EQ(reset.GetUID(), UID(9));
	EXPECT_EQ(reset.GetDataBase(), &db);
	EXPECT_EQ(r.get_data(), nullptr);
	EXPECT_FALSE(UIDRef(nullptr, UID(1)).ExistsInDB());
	EXPECT_TRUE(UID(-2) < UID(1));
	EXPECT_EQ(UID().Get(), 0);
}

TEST(UIDList, Operations)
{
	IDataBase db;
	struct Row {
		const char* what;
		std::vector<int32> start;
		std::function<void(UIDList&)> op;
		std::vector<int32> want;
	};
	const std::vector<Row> rows = {
		{"insert list inside keeps its order", {1, 2, 3}, [&](UIDList& l) { l.Insert(make(&db, {7, 8, 9}), 1); },
			{1, 7, 8, 9, 2, 3}},
		{"insert list at the end", {1, 2, 3}, [&](UIDList& l) { l.Insert(make(&db, {7, 8, 9}), 3); },
			{1, 2, 3, 7, 8, 9}},
		{"insert list at -1 appends", {1, 2, 3}, [&](UIDList& l) { l.Insert(make(&db, {7, 8, 9}), -1); },
			{1, 2, 3, 7, 8, 9}},
		{"insert list at 0", {1, 2}, [&](UIDList& l) { l.Insert(make(&db, {7, 8}), 0); }, {7, 8, 1, 2}},
		{"insert a list into itself", {1, 2}, [](UIDList& l) { l.Insert(l, 1); }, {1, 1, 2, 2}},
		{"Append list", {1}, [&](UIDList& l) { l.Append(make(&db, {4, 5})); }, {1, 4, 5}},
		{"insert uid before", {1, 2, 3}, [](UIDList& l) { l.Insert(UID(9), 0); }, {9, 1, 2, 3}},
		{"insert uid outside appends", {1, 2, 3}, [](UIDList& l) { l.Insert(UID(9), 7); }, {1, 2, 3, 9}},
		{"insert uid negative appends", {1, 2, 3}, [](UIDList& l) { l.Insert(UID(9), -4); }, {1, 2, 3, 9}},
		{"push_back", {}, [](UIDList& l) { l.push_back(UID(4)); }, {4}},
		{"Remove(1)", {1, 2, 3}, [](UIDList& l) { EXPECT_EQ(l.Remove(1), 0); }, {1, 3}},
		{"Remove(10) removes nothing", {1, 2, 3}, [](UIDList& l) { EXPECT_EQ(l.Remove(10), -1); }, {1, 2, 3}},
		{"Remove(-1) removes nothing", {1, 2, 3}, [](UIDList& l) { EXPECT_EQ(l.Remove(-1), -1); }, {1, 2, 3}},
		{"Remove on empty", {}, [](UIDList& l) { EXPECT_EQ(l.Remove(0), -1); }, {}},
		{"Replace inside", {1, 2, 3}, [](UIDList& l) { l.Replace(2, UID(7)); }, {1, 2, 7}},
		{"Replace(5) changes nothing", {1, 2, 3}, [](UIDList& l) { l.Replace(5, UID(7)); }, {1, 2, 3}},
		{"Clear", {1, 2}, [](UIDList& l) { l.Clear(); }, {}},
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(r.what);
		UIDList l = make(&db, r.start);
		r.op(l);
		EXPECT_EQ(l.fUIDs, r.want);
		EXPECT_EQ(l.GetDataBase(), &db);
	}
}

TEST(UIDList, Lookups)
{
	IDataBase db, other;
	const UIDList l = make(&db, {4, 5, 4});
	EXPECT_EQ(l.Location(UID(4)), 0);
	EXPECT_EQ(l.Location(UID(6)), -1);
	EXPECT_TRUE(l.Contains(UID(5)));
	EXPECT_TRUE(l.DoesNotContain(UID(6)));
	EXPECT_TRUE(l.GetRef(1) == UIDRef(&db, UID(5)));
	EXPECT_TRUE(l.GetRef(3) == UIDRef::gNull);
	EXPECT_TRUE(l.GetRef(-1) == UIDRef::gNull);
	EXPECT_EQ(l[2], UID(4));
	EXPECT_EQ(l[3], UID(0));
	EXPECT_EQ(l.At(1), UID(5));
	EXPECT_EQ(l.At(99), UID(0));
	EXPECT_EQ(l.Length(), 3);
	EXPECT_EQ(l.size(), 3);
	EXPECT_EQ(l.Last(), UID(4));
	EXPECT_EQ(UIDList().Last(), UID(0));
	EXPECT_TRUE(UIDList(&db).IsEmpty());

	const UIDList fromNull(UIDRef::gNull);
	EXPECT_EQ(fromNull.Length(), 1);
	EXPECT_EQ(fromNull.At(0), UID(0));
	EXPECT_EQ(UIDList(&db, UID(8)).fUIDs, std::vector<int32>{8});

	EXPECT_TRUE(make(&db, {1, 2}) == make(&db, {1, 2}));
	EXPECT_TRUE(make(&db, {1, 2}) != make(&db, {2, 1}));
	EXPECT_TRUE(make(&db, {1, 2}) != make(&other, {1, 2}));
	UIDList assigned;
	assigned = l;
	EXPECT_TRUE(assigned == l);
}

TEST(UIDList, DifferenceAndJoin)
{
	IDataBase da, dbb;
	struct Row {
		bool join;
		std::vector<int32> a, b, wantA, wantB;
	};
	const std::vector<Row> rows = {
		{false, {1, 2, 2, 3}, {2, 4}, {1, 3}, {2}},
		{false, {5}, {1, 5, 6}, {}, {5}},
		{false, {1, 1, 2}, {}, {1, 1, 2}, {}},
		{true, {1, 2, 2, 3}, {3, 4, 1}, {1, 2, 3, 4}, {1, 3}},
		{true, {}, {2, 2}, {2}, {}},
	};
	for (const Row& r : rows) {
		UIDList a = make(&da, r.a), b = make(&dbb, r.b);
		if (r.join)
			Join(a, b);
		else
			Difference(a, b);
		EXPECT_EQ(a.fUIDs, r.wantA);
		EXPECT_EQ(b.fUIDs, r.wantB);
		EXPECT_EQ(a.fDB, &da);
		EXPECT_EQ(b.fDB, &dbb);
	}
}

TEST(CmdUtils, CommandsDoNothing)
{
	ICommandSequence* seq = CmdUtils::BeginCommandSequence();
	EXPECT_STREQ(seq->fName.GrabCString(), "");
	seq->SetName(PMString("Move"));
	seq->SetUndoability(1);
	EXPECT_STREQ(seq->fName.GrabCString(), "Move");
	CmdUtils::RollBackCommandSequence(seq);
	CmdUtils::EndAutoUndoSequence(CmdUtils::BeginAutoUndoSequence(nullptr));
	CmdUtils::EndCommandSequence(nullptr);
	ICommand cmd;
	EXPECT_EQ(CmdUtils::ProcessCommand(InterfacePtr<ICommand>(&cmd, UseDefaultIID())), 0);
	EXPECT_TRUE(InterfacePtr<ICommand>(&cmd, UseDefaultIID()));
	TaskProgressBar bar(PMString("t"), 10);
	bar.DoTask(PMString("x"), 2);
	Utils<UIDList> holder;
	holder->Append(UID(3));
	EXPECT_EQ(holder->Length(), 1);
}
