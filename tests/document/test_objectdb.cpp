// The object database (UID rule, registration, lookups), the document object
// base, the interface queries and InterfacePtr.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/iapplication.h"
#include "document/interfaceptr.h"
#include "sdk/calert.h"

namespace {

// A plain document object for registration tests.
class probe : public cdocobject {
public:
	probe(IDataBase* db, int32 uid, PMIID iid = IID_IHIERARCHY, bool autoDelete = false)
		: cdocobject(UIDRef(db, UID(uid)), iid, autoDelete)
	{
	}
};

// An auto-delete wrapper that counts its destructions.
class wrapper : public cdocobject {
public:
	static int stDestroyed;
	wrapper() : cdocobject(UIDRef(), IID_ISTYLEGROUPMANAGER, true) {}
	~wrapper() override { ++stDestroyed; }
};
int wrapper::stDestroyed = 0;

// Answers IID_ISTYLEGROUPMANAGER with a new auto-delete wrapper.
class factory : public cdocobject {
public:
	factory() : cdocobject(UIDRef(), IID_IHIERARCHY, false) {}
	cdocobject* QueryInterface(PMIID iid) override { return iid == IID_ISTYLEGROUPMANAGER ? new wrapper : nullptr; }
};

std::string quiet_console(const std::function<void()>& f)
{
	testing::internal::CaptureStdout();
	f();
	return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(IDataBase, UIDRule)
{
	IDataBase db;
	EXPECT_EQ(db.get_next_uid(), UID(-1));
	EXPECT_EQ(db.get_next_uid(), UID(-2));
	EXPECT_EQ(db.get_next_uid(), UID(-3));
	EXPECT_FALSE(db.can_save());
	db.set_last_uid(100);
	EXPECT_TRUE(db.can_save());
	EXPECT_EQ(db.get_next_uid(), UID(101));
	EXPECT_EQ(db.get_next_uid(), UID(102));
	db.set_last_uid(500);
	EXPECT_EQ(db.get_next_uid(), UID(103));

	IDataBase zero;
	zero.set_last_uid(0);
	EXPECT_FALSE(zero.can_save());
	zero.set_last_uid(100);
	EXPECT_FALSE(zero.can_save());
	EXPECT_EQ(zero.get_next_uid(), UID(-1));

	IDataBase up;
	up.set_last_uid(100);
	{
		probe high(&up, 150);
		probe low(&up, 50);
		EXPECT_EQ(up.get_last_uid(), UID(150));
	}
	EXPECT_EQ(up.get_next_uid(), UID(151));
	IDataBase down;
	probe reg(&down, 7);
	EXPECT_EQ(down.get_last_uid(), UID(0));
	EXPECT_EQ(down.GetRootUID(), UID(1));
	EXPECT_EQ(down.GetSysFile(), nullptr);
	EXPECT_FALSE(down.IsConverted() || down.IsModified() || down.IsReadOnly());
}

TEST(IDataBase, CounterAtTheTopHandsOutTheFreeUIDsBelowIt)
{
	// A file may name the largest UID there is: the counter stays there,
	// and every UID handed out after it is one that no object holds, each
	// handed out once.
	constexpr int32 kTop = std::numeric_limits<int32>::max();
	IDataBase db;
	db.set_last_uid(100);
	probe top(&db, kTop);
	probe below(&db, kTop - 2);
	EXPECT_EQ(db.get_last_uid(), UID(kTop));
	EXPECT_EQ(db.get_next_uid(), UID(kTop - 1));
	EXPECT_EQ(db.get_next_uid(), UID(kTop - 3));
	probe made(&db, kTop - 4);
	EXPECT_EQ(db.get_next_uid(), UID(kTop - 5));
	EXPECT_EQ(db.get_last_uid(), UID(kTop));
	EXPECT_EQ(db.get_object(UID(kTop - 4)), &made);
}

TEST(IDataBase, LookupsFollowRegistrationsOfUIDsSharingAMemoSlot)
{
	// 1, 257 and -255 fall on one slot of the lookup memo: each lookup
	// answers the object registered now, also after releases and
	// re-registrations in between.
	IDataBase db;
	auto a = std::make_unique<probe>(&db, 1);
	auto b = std::make_unique<probe>(&db, 257);
	auto c = std::make_unique<probe>(&db, -255);
	for (int round = 0; round < 2; ++round) {
		EXPECT_EQ(db.get_object(UID(1)), a.get());
		EXPECT_EQ(db.get_object(UID(257)), b.get());
		EXPECT_EQ(db.get_object(UID(-255)), c.get());
	}
	EXPECT_EQ(db.get_object(UID(257)), b.get());
	b.reset();
	EXPECT_EQ(db.get_object(UID(257)), nullptr);
	EXPECT_EQ(db.get_object(UID(1)), a.get());
	b = std::make_unique<probe>(&db, 257);
	EXPECT_EQ(db.get_object(UID(257)), b.get());
	a.reset();
	EXPECT_EQ(db.get_object(UID(1)), nullptr);
	EXPECT_EQ(db.get_object(UID(257)), b.get());
	EXPECT_EQ(db.get_object(UID(-255)), c.get());
	EXPECT_EQ(db.count_objects(), 2);
}

TEST(IDataBase, RegistrationAtEitherEndAndBetween)
{
	// UIDs registered below, above and between those held: each is found,
	// the map walks from the highest down, and a second object under any
	// held UID (the highest, the lowest, one between) is turned away.
	IDataBase db;
	std::vector<std::unique_ptr<probe>> held;
	for (int32 uid : {10, 20, 5, 15, -3, 30, 12})
		held.push_back(std::make_unique<probe>(&db, uid));
	const std::vector<int32> order = {30, 20, 15, 12, 10, 5, -3};
	ASSERT_EQ(db.count_objects(), static_cast<int32>(order.size()));
	for (size_t i = 0; i < order.size(); ++i)
		EXPECT_EQ(db.get_object(static_cast<int32>(i))->fUIDRef.fUID, UID(order[i]));
	for (const auto& p : held)
		EXPECT_EQ(db.get_object(p->fUIDRef.fUID), p.get());
	for (int32 uid : {30, -3, 12}) {
		cdocobject* before = db.get_object(UID(uid));
		std::unique_ptr<probe> clash;
		const std::string out = quiet_console([&] { clash = std::make_unique<probe>(&db, uid); });
		EXPECT_NE(out.find("Conflicting UIDs " + std::to_string(uid)), std::string::npos) << uid;
		EXPECT_EQ(db.get_object(UID(uid)), before) << uid;
		db.register_object(before);
		EXPECT_EQ(db.count_objects(), static_cast<int32>(order.size())) << uid;
	}
}

TEST(IDataBase, WalkAndLowestFollowEveryChange)
{
	// After each registration and release the walk by index visits the
	// objects held then, highest UID first, and the lowest UID is the lowest
	// held (0 once none is left).
	IDataBase db;
	std::map<int32, std::unique_ptr<probe>> held;
	const struct {
		int32 uid;
		bool release;
	} steps[] = {{8, false}, {-4, false}, {3, false}, {-4, true}, {-9, false}, {12, false}, {-9, true}, {3, true},
		{12, true}, {8, true}, {5, false}};
	for (const auto& step : steps) {
		if (step.release)
			held.erase(step.uid);
		else
			held[step.uid] = std::make_unique<probe>(&db, step.uid);
		ASSERT_EQ(db.count_objects(), static_cast<int32>(held.size())) << step.uid;
		int32 i = 0;
		for (auto it = held.rbegin(); it != held.rend(); ++it, ++i)
			EXPECT_EQ(db.get_object(i), it->second.get()) << step.uid << " " << i;
		EXPECT_EQ(db.get_object(i), nullptr) << step.uid;
		EXPECT_EQ(db.lowest_uid(), held.empty() ? 0 : held.begin()->first) << step.uid;
	}
}

TEST(IDataBase, RegistrationAndLookup)
{
	IDataBase db;
	probe* first = new probe(&db, 3);
	std::string out;
	probe* clash = nullptr;
	out = quiet_console([&] { clash = new probe(&db, 3); });
	EXPECT_NE(out.find("IDataBase::register_object : Conflicting UIDs 3, UID already registered with different object."),
		std::string::npos);
	EXPECT_EQ(db.get_object(UID(3)), first);
	delete clash;
	EXPECT_EQ(db.get_object(UID(3)), first);
	db.register_object(first);
	EXPECT_EQ(db.count_objects(), 1);
	db.register_object(nullptr);
	db.object_released(nullptr);

	probe nine(&db, 9), five(&db, 5);
	EXPECT_EQ(db.count_objects(), 3);
	EXPECT_EQ(db.get_object(int32(0)), &nine);
	EXPECT_EQ(db.get_object(int32(1)), &five);
	EXPECT_EQ(db.get_object(int32(2)), first);
	EXPECT_EQ(db.get_object(int32(3)), nullptr);
	EXPECT_EQ(db.get_object(int32(-1)), nullptr);
	EXPECT_EQ(db.get_object(UID(0)), nullptr);
	EXPECT_EQ(db.get_object(UID(7)), nullptr);
	EXPECT_EQ(db.count_objects(), 3);

	// Objects with the null reference, UID 0 or the document's interface ID
	// are not registered.
	probe unregistered(&db, 0);
	probe nodb(nullptr, 4);
	probe documentLike(&db, 11, IID_IDOCUMENT);
	EXPECT_EQ(db.count_objects(), 3);
	delete first;
	EXPECT_EQ(db.get_object(UID(3)), nullptr);

	UIDList found(&db);
	found.Append(UID(5));
	found.Append(UID(9));
	found.Append(UID(3));
	EXPECT_EQ(found.GetRef(0).get_data(), &five);
	EXPECT_EQ(found.GetRef(1).get_data(), &nine);
	EXPECT_FALSE(found.GetRef(2).ExistsInDB());
	EXPECT_TRUE(UIDRef(&db, UID(9)).ExistsInDB());
	EXPECT_EQ(UIDRef(&db, UID(9)).get_data(), &nine);
	EXPECT_TRUE(GetUIDRef(&nine) == UIDRef(&db, UID(9)));
	EXPECT_TRUE(GetUIDRef(nullptr) == UIDRef::gNull);
	EXPECT_EQ(GetDataBase(&nine), &db);
	EXPECT_EQ(GetDataBase(&unregistered), nullptr);
	const UIDRef fresh = GetNewUIDRef(&nine);
	EXPECT_EQ(fresh.fDB, &db);
	EXPECT_EQ(fresh.fUID, UID(-1));
	EXPECT_EQ(db.get_object(fresh.fUID), nullptr);
	EXPECT_TRUE(GetNewUIDRef(&nodb) == UIDRef::gNull);

	idlist mapping;
	cdocobject::add_mapping(&mapping, &nine, &five);
	cdocobject::add_mapping(&mapping, &nine, nullptr);
	ASSERT_EQ(mapping.length(), 1);
	EXPECT_EQ(mapping.first()->l1, 9);
	EXPECT_EQ(mapping.first()->l2, 5);
	mapping.clear(true);
}

TEST(QueryInterface, ObjectLevel)
{
	IDataBase db;
	probe page(&db, 2, IID_IPAGE);
	probe master(&db, 3, IID_IMASTERSPREAD);
	probe cellStyle(&db, 4, IID_ICELLSTYLE);
	probe numbering(&db, 5, IID_INUMBERINGTABLE);
	probe color(&db, 6, IID_ICOLOR);
	EXPECT_EQ(QueryInterface(&page, IID_IPAGE), &page);
	EXPECT_EQ(QueryInterface(&page, IID_IDEFAULTIID), &page);
	EXPECT_EQ(QueryInterface(&page, IID_ITEXTMODEL), nullptr);
	EXPECT_EQ(QueryInterface(&master, IID_ISPREAD), &master);
	EXPECT_EQ(QueryInterface(&cellStyle, IID_ISTYLEINFO), &cellStyle);
	EXPECT_EQ(QueryInterface(&numbering, IID_ISTYLEINFO), &numbering);
	EXPECT_EQ(QueryInterface(&color, IID_ISTYLEINFO), nullptr);
	EXPECT_EQ(QueryInterface(static_cast<cdocobject*>(nullptr), IID_IPAGE), nullptr);
	// A stand-alone database has no document: references into it find nothing.
	EXPECT_EQ(QueryInterface(UIDRef(&db, UID(2)), IID_IPAGE), nullptr);
	EXPECT_EQ(page.get_document(), nullptr);
	EXPECT_EQ(page.GetRootUID(), UID(0));
	page.set_interfaceID(IID_IHIERARCHY);
	EXPECT_EQ(page.get_interfaceID(), IID_IHIERARCHY);
	cstring s;
	EXPECT_EQ(page.write_to_string(s, cdocobject::kFormatDebug), 0);
	EXPECT_EQ(page.export_(nullptr, cdocobject::kExport, true), 0);
}

TEST(InterfacePtr, OpenAndClosedDocuments)
{
	auto* doc = new cdocument(cstring(), PMPoint(595, 842), kZeroRect, kZeroRect, 1, false);
	const UIDRef docRef = doc->fUIDRef;
	EXPECT_EQ(docRef.fUID, UID(1));
	EXPECT_EQ(doc->fDB.get_object(UID(1)), doc);
	EXPECT_EQ(doc->GetRootUID(), UID(1));
	EXPECT_EQ(doc->get_parent(), nullptr);

	InterfacePtr<cdocument> found(docRef, UseDefaultIID());
	ASSERT_TRUE(found);
	EXPECT_EQ(found.get(), doc);
	EXPECT_EQ(found.get_interfaceID(), IID_IDOCUMENT);
	InterfacePtr<cdocument> again(docRef, IID_IDOCUMENT);
	EXPECT_TRUE(found == again);
	InterfacePtr<cdocument> copy(found);
	EXPECT_EQ(copy.get(), doc);
	// The list objects are answered by the document but never registered.
	InterfacePtr<csectionlist> sections(docRef, IID_ISECTIONLIST);
	EXPECT_TRUE(sections);
	EXPECT_EQ(sections.get(), doc->fSections.get());
	InterfacePtr<cpagelist> pages(doc, IID_IPAGELIST);
	EXPECT_EQ(pages.get(), doc->fDocPages.get());
	EXPECT_EQ(doc->QueryInterface(IID_IPAGE), nullptr);
	EXPECT_EQ(doc->fDB.count_objects(), 1);
	// Asking for the wrong class gives an empty pointer.
	InterfacePtr<cspread> wrong(docRef, IID_IDOCUMENT);
	EXPECT_FALSE(wrong);

	cspread* spread = doc->add_spread(UIDRef::gNull, kNoPosition);
	const UIDRef spreadRef = spread->fUIDRef;
	EXPECT_TRUE(InterfacePtr<cspread>(spreadRef, UseDefaultIID()));

	// Closed (out of the open-document list) but alive: references give
	// nothing, although the objects are still registered.
	gApp->get_doclist()->DocumentClosed(doc);
	EXPECT_EQ(spreadRef.get_data(), spread);
	EXPECT_FALSE(InterfacePtr<cdocument>(docRef, UseDefaultIID()));
	EXPECT_FALSE(InterfacePtr<cspread>(spreadRef, UseDefaultIID()));
	EXPECT_EQ(QueryInterface(spreadRef, IID_ISPREAD), nullptr);
	// A query from the object itself makes no open check.
	EXPECT_TRUE(InterfacePtr<cspread>(spread, IID_ISPREAD));
	gApp->get_doclist()->DocumentOpened(doc, false);
	delete doc;
}

TEST(InterfacePtr, AutoDeleteWrappersDieOnce)
{
	factory f;
	wrapper::stDestroyed = 0;
	{
		InterfacePtr<wrapper> w(&f, IID_ISTYLEGROUPMANAGER);
		ASSERT_TRUE(w);
		InterfacePtr<wrapper> copy(w);
		InterfacePtr<wrapper> assigned(&f, IID_IHIERARCHY);
		EXPECT_FALSE(assigned);
		assigned = w;
		EXPECT_TRUE(assigned == copy);
	}
	EXPECT_EQ(wrapper::stDestroyed, 1);
	{
		InterfacePtr<probe> registered(&f, IID_IHIERARCHY);
		EXPECT_FALSE(registered);
	}
}

namespace {

// Classes of document objects reached through their cdocobject part: a
// line of single bases, a mixin reached across, and a class holding two
// cdocobject parts, each cast from its own place.
class first_kind : public cdocobject {
public:
	first_kind() : cdocobject(UIDRef(), IID_IHIERARCHY, false) {}
};
class second_kind : public first_kind {};
class mixin {
public:
	virtual ~mixin() = default;
	int fMixed = 3;
};
class crossed : public second_kind, public mixin {};
class left_part : public cdocobject {
public:
	left_part() : cdocobject(UIDRef(), IID_IHIERARCHY, false) {}
};
class right_part : public cdocobject {
public:
	right_part() : cdocobject(UIDRef(), IID_ITEXTMODEL, false) {}
};
class two_parts : public left_part, public mixin, public right_part {};

template <class T>
void expect_casts_alike(const std::vector<cdocobject*>& objects)
{
	for (int round = 0; round < 2; round++) {
		for (cdocobject* obj : objects)
			EXPECT_EQ(interface_cast<T>(obj), dynamic_cast<T*>(obj)) << typeid(T).name() << " " << round;
	}
}

}  // namespace

// The kept cast of a class answers as the general cast, for objects of
// each class in turn and again, from each place of a class with two parts.
TEST(InterfacePtr, KeptCastsAnswerAsTheGeneralCast)
{
	first_kind a;
	second_kind b;
	crossed c;
	two_parts d;
	probe p(nullptr, 0);
	const std::vector<cdocobject*> objects = { &a, &b, &c, static_cast<left_part*>(&d),
		static_cast<right_part*>(&d), &c, &a, &p, static_cast<right_part*>(&d), nullptr, &b };
	expect_casts_alike<first_kind>(objects);
	expect_casts_alike<second_kind>(objects);
	expect_casts_alike<crossed>(objects);
	expect_casts_alike<mixin>(objects);
	expect_casts_alike<left_part>(objects);
	expect_casts_alike<right_part>(objects);
	expect_casts_alike<two_parts>(objects);
	expect_casts_alike<probe>(objects);
	expect_casts_alike<cdocobject>(objects);
	EXPECT_EQ(interface_cast<mixin>(static_cast<right_part*>(&d))->fMixed, 3);
}
