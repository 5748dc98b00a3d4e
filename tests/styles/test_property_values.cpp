// Property values: the "not set" markers, the text forms, integer and real
// reading, duplicates, the typed setter of property lists, and the frames of
// a page or its spread.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "styles/cproperty.h"

TEST(PropertyValues, NotSetMarkers)
{
	struct Case {
		const char* what;
		std::unique_ptr<cproperty> value;
		bool valid;
	};
	const Case cases[] = {
		{"undef text", std::make_unique<cstringval>("##undef##", 1), false},
		{"empty text", std::make_unique<cstringval>("", 1), true},
		{"upper-case undef", std::make_unique<cstringval>("##UNDEF##", 1), true},
		{"integer 0", std::make_unique<cint32val>(0L, 1), true},
		{"smallest integer", std::make_unique<cint32val>(std::numeric_limits<long>::min(), 1), false},
		{"real 0", std::make_unique<crealval>(0.0, 1), true},
		{"real NaN", std::make_unique<crealval>(std::nan(""), 1), true},
		{"smallest normal", std::make_unique<crealval>(2.2250738585072014e-308, 1), false},
		{"next to smallest normal", std::make_unique<crealval>(std::nextafter(2.2250738585072014e-308, 1.0), 1), true},
	};
	for (const Case& c : cases)
		EXPECT_EQ(static_cast<bool>(c.value->is_valid()), c.valid) << c.what;
	EXPECT_FALSE(cproperty(1).is_valid());
}

TEST(PropertyValues, TextFormsAndReading)
{
	crealval r(1.5, 7);
	cint32val i(-42L, 7);
	for (auto tp : {cproperty::kAll, cproperty::kName, cproperty::kContent}) {
		EXPECT_EQ(std::string(r.write(tp)), "1.500000");
		EXPECT_EQ(std::string(i.write(tp)), "-42");
	}
	const struct {
		const char* text;
		long integer;
		double real;
	} cases[] = {{"0x1F", 31, 31.0}, {"-12", -12, -12.0}, {"3.9", 3, 3.9}, {"abc", 0, 0.0}, {"", 0, 0.0}};
	for (const auto& c : cases) {
		cint32val iv;
		iv.set_str_value(c.text);
		EXPECT_EQ(iv.get_value(), c.integer) << c.text;
		crealval rv(5.0);
		rv.set_str_value(c.text);
		EXPECT_DOUBLE_EQ(rv.get_value(), c.real) << c.text;
	}
}

TEST(PropertyValues, DuplicateIsIndependentAndUnregistered)
{
	cstringval s("abc", 77);
	std::unique_ptr<cproperty> d(s.duplicate(nullptr, nullptr));
	auto* ds = dynamic_cast<cstringval*>(d.get());
	ASSERT_NE(ds, nullptr);
	EXPECT_EQ(std::string(ds->get_value()), "abc");
	EXPECT_EQ(ds->fInterfaceID, 77);
	EXPECT_FALSE(ds->fUIDRef);
	ds->set_value("x");
	EXPECT_EQ(std::string(s.get_value()), "abc");

	crealval r(2.25, 78);
	std::unique_ptr<cproperty> dr(r.duplicate(nullptr, nullptr));
	ASSERT_NE(dynamic_cast<crealval*>(dr.get()), nullptr);
	EXPECT_EQ(dynamic_cast<crealval*>(dr.get())->get_value(), 2.25);
	EXPECT_EQ(dr->fInterfaceID, 78);
	EXPECT_EQ(cproperty(1).duplicate(nullptr, nullptr), nullptr);
}

TEST(PropertyValues, SetPropertyChangesTheFirstInPlace)
{
	cproperties props;
	props.set_property<cint32val, long>(5, 1);
	props.set_property<crealval, double>(9, 1.0);
	props.set_property<cint32val, long>(6, 2);
	props.set_property<crealval, double>(9, 2.5);
	ASSERT_EQ(props.length(), 3);
	EXPECT_EQ(props.GetClassN(1), 9);
	EXPECT_EQ(dynamic_cast<crealval*>(props.QueryBossN(1, 9))->get_value(), 2.5);
	props.clear(true);
}

TEST(PropertyValues, SharedValueHeldByManyListsAndNeverChanged)
{
	// One shared value for the run; the lists below neither delete nor
	// change it.
	static cint32val* const shared = cint32val::make_shared(0, 5);
	ASSERT_TRUE(shared->shared());
	EXPECT_FALSE(cint32val(0L, 5).shared());
	cproperties a, b, c;
	for (cproperties* list : {&a, &b, &c}) {
		list->set_property<crealval, double>(9, 1.0);
		list->insert(shared);
		list->set_property<cint32val, long>(6, 2);
	}
	EXPECT_EQ(a.find(5), shared);
	EXPECT_EQ(b.find(5), shared);

	// Changing the value gives the list a value of its own at the same place.
	a.set_property<cint32val, long>(5, 3);
	ASSERT_EQ(a.length(), 3);
	EXPECT_EQ(a.GetClassN(1), 5);
	auto* own = dynamic_cast<cint32val*>(a.find(5));
	ASSERT_NE(own, nullptr);
	EXPECT_NE(own, shared);
	EXPECT_FALSE(own->shared());
	EXPECT_EQ(own->get_value(), 3);
	EXPECT_EQ(shared->get_value(), 0);
	EXPECT_EQ(b.find(5), shared);

	// A property of the same interface ID takes its place without deleting it.
	b.insert(new cint32val(7L, 5));
	EXPECT_EQ(dynamic_cast<cint32val*>(b.find(5))->get_value(), 7);
	EXPECT_EQ(b.length(), 3);

	// Emptying with deletion deletes only what is not shared.
	c.clear(true);
	EXPECT_EQ(c.length(), 0);
	for (cproperties* list : {&a, &b})
		list->clear(true);
	EXPECT_EQ(shared->get_value(), 0);
	EXPECT_EQ(shared->fInterfaceID, 5);
	std::unique_ptr<cproperty> copy(shared->duplicate(nullptr, nullptr));
	EXPECT_FALSE(copy->shared());
	EXPECT_EQ(dynamic_cast<cint32val*>(copy.get())->get_value(), 0);
}

TEST(PropertyValues, FramesOfPageAndSpread)
{
	const bool16 show = CAlert::GetShowAlerts();
	CAlert::SetShowAlerts(false);
	auto* doc = new cdocument(cstring(), PMPoint(500, 700), kZeroRect, kZeroRect, 2, false);
	cpage* p1 = doc->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	cpage* p2 = doc->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	ASSERT_TRUE(p1 && p2);
	ASSERT_EQ(p1->get_spread(), p2->get_spread());
	new chierarchy(UIDRef(&doc->fDB, UID(501)), p1, PMRect_(0, 0, 10, 10));
	new chierarchy(UIDRef(&doc->fDB, UID(502)), p2, PMRect_(0, 0, 10, 10));
	new chierarchy(UIDRef(&doc->fDB, UID(503)), p1, PMRect_(0, 0, 10, 10));

	UIDList frames(&doc->fDB, UID(9));
	EXPECT_EQ(GetFramesOfPage(frames, UIDRef::gNull, false), -1);
	EXPECT_EQ(GetFramesOfPage(frames, UIDRef(&doc->fDB, UID(501)), false), -1);
	EXPECT_EQ(frames, UIDList(&doc->fDB, UID(9)));

	ASSERT_EQ(GetFramesOfPage(frames, p2->fUIDRef, false), 0);
	EXPECT_EQ(frames, UIDList(&doc->fDB, UID(502)));
	ASSERT_EQ(GetFramesOfPage(frames, p2->fUIDRef, true), 0);
	ASSERT_EQ(frames.size(), 3);
	EXPECT_EQ(frames[0].uid, 501);
	EXPECT_EQ(frames[1].uid, 503);
	EXPECT_EQ(frames[2].uid, 502);
	delete doc;
	CAlert::SetShowAlerts(show);
}

namespace {

// The answer of a lookup as the list itself gives it: the first property of
// that interface ID, the walk ending at a null element.
cproperty* listed_first(cproperties& list, PMIID iid)
{
	clist_iterator<cproperty> it(&list);
	for (cproperty* p = it.first(); p; p = it.next()) {
		if (p->fInterfaceID == iid)
			return p;
	}
	return nullptr;
}

// Interface IDs looked up: neighbours, far ones, and 1000022 / 3000001, two
// IDs the lookup's key set cannot tell apart.
const PMIID kLookedUp[] = {1, 2, 3, 4, 5, 6, 10006, 10007, 1000022, 3000001, 99};

void expect_same_answers(cproperties& list, const char* step)
{
	for (PMIID iid : kLookedUp)
		EXPECT_EQ(list.find(iid), listed_first(list, iid)) << step << ", interface ID " << iid;
}

void delete_all(cproperties& list)
{
	// Null elements included, which clear(true) would stop at.
	while (list.length() > 0)
		delete list.remove_last();
}

}  // namespace

TEST(PropertyValues, LookupAnswersAsTheListAfterEveryChange)
{
	cproperties list;
	auto* a1 = new cint32val(1L, 1);
	auto* a2 = new cint32val(2L, 1);
	list.insert(a1);
	list.insert(a2, kNoPosition, true);  // a double kept
	list.insert(new cint32val(3L, 1000022));
	EXPECT_EQ(list.find(1), a1);  // the first of two
	EXPECT_EQ(list.find(3000001), nullptr);  // same key, not in the list
	expect_same_answers(list, "doubles");

	delete list.remove(static_cast<void*>(a1));
	EXPECT_EQ(list.find(1), a2);  // the second comes forward
	expect_same_answers(list, "first double removed");

	auto* b = new cint32val(4L, 2);
	delete list.replace(a2, b);
	EXPECT_EQ(list.find(1), nullptr);
	EXPECT_EQ(list.find(2), b);
	expect_same_answers(list, "replaced");

	// A null element ends every lookup; taking it out shows what follows.
	list.clist::insert(static_cast<void*>(nullptr), SInt32{0});
	list.insert(new cint32val(5L, 3000001), kNoPosition, true);
	EXPECT_EQ(list.find(2), nullptr);
	EXPECT_EQ(list.find(3000001), nullptr);
	expect_same_answers(list, "null in front");
	list.remove(SInt32{0});
	EXPECT_EQ(list.find(2), b);
	ASSERT_NE(list.find(3000001), nullptr);
	expect_same_answers(list, "null taken out");

	// A copy answers as its source, also after the source changes.
	cproperties copy(list);
	expect_same_answers(copy, "copy");
	list.remove_last();  // the 3000001 value, still held by copy
	expect_same_answers(list, "source changed");
	expect_same_answers(copy, "copy of changed source");
	EXPECT_NE(copy.find(3000001), nullptr);
	cproperties assigned;
	auto* six = new cint32val(6L, 6);
	assigned.insert(six);
	ASSERT_EQ(assigned.find(6), six);
	assigned = copy;
	delete six;
	expect_same_answers(assigned, "assigned");
	EXPECT_EQ(assigned.find(6), nullptr);
	delete_all(copy);
	list.clear(false);
	assigned.clear(false);
	EXPECT_EQ(list.find(2), nullptr);

	// Copies of a list changed by the plain list operations since its last
	// lookup answer as the list.
	auto* seven = new cint32val(7L, 7);
	EXPECT_EQ(list.find(7), nullptr);
	list.clist::insert(static_cast<void*>(seven), SInt32{0});
	cproperties made(list);
	EXPECT_EQ(made.find(7), seven);
	cproperties other;
	EXPECT_EQ(other.find(7), nullptr);
	other = list;
	EXPECT_EQ(other.find(7), seven);
	EXPECT_EQ(list.find(7), seven);
	made.clear(false);
	other.clear(false);
	list.clear(true);
}

TEST(PropertyValues, LookupAnswersAsTheListInAMixOfChanges)
{
	// A fixed sequence of every kind of change; after each one, the lookups
	// of the list and of a copy made earlier agree with a walk of each.
	cproperties list;
	cproperties copy;
	std::uint32_t seed = 12345;
	auto next = [&seed](std::uint32_t n) {
		seed = seed * 1103515245u + 12345u;
		return (seed >> 16) % n;
	};
	auto any_iid = [&]() { return kLookedUp[next(std::size(kLookedUp))]; };
	for (int step = 0; step < 3000; ++step) {
		const SInt32 n = list.length();
		switch (next(10)) {
		case 0:
		case 1:
			list.insert(new cint32val(long{step}, any_iid()), next(static_cast<std::uint32_t>(n) + 2));
			break;
		case 2:
			list.insert(new cint32val(long{step}, any_iid()), kNoPosition, true);
			break;
		case 3:
			if (n > 0)
				delete list.remove(static_cast<SInt32>(next(static_cast<std::uint32_t>(n))));
			break;
		case 4:
			if (cproperty* old = list.get_object(static_cast<SInt32>(next(static_cast<std::uint32_t>(n) + 1))))
				delete list.replace(old, new cint32val(long{step}, any_iid()));
			break;
		case 5:
			list.set_property<cint32val, long>(any_iid(), step);
			break;
		case 6:
			if (next(8) == 0)
				list.clist::insert(static_cast<void*>(nullptr), static_cast<SInt32>(next(static_cast<std::uint32_t>(n) + 1)));
			else if (SInt32 at = list.get_pos(nullptr); at != static_cast<SInt32>(kNoPosition))
				list.remove(at);
			break;
		case 7:
			// The copy takes its own elements so that both can change freely.
			delete_all(copy);
			for (SInt32 i = 0; i < n; ++i) {
				cproperty* p = list.get_object(i);
				copy.insert(p ? p->duplicate(nullptr, nullptr) : nullptr, kNoPosition, true);
				if (!p)
					copy.clist::insert(static_cast<void*>(nullptr), kNoPosition);
			}
			break;
		case 8:
			if (copy.length() > 0)
				delete copy.remove_last();
			break;
		default:
			if (next(20) == 0) {
				delete_all(list);
				list.clear(true);
			}
			break;
		}
		if (next(4) == 0) {
			// Copied before any lookup of the changed list.
			cproperties shallow(list);
			expect_same_answers(shallow, "shallow copy");
			shallow.clear(false);
		}
		expect_same_answers(list, "list");
		expect_same_answers(copy, "copy");
		if (HasFailure())
			break;
	}
	delete_all(list);
	delete_all(copy);
}

namespace typenames {
struct a {};
struct b {};
struct ab {};
template <class T>
struct box {};
}  // namespace typenames

// The type test answers as the comparison of the types, for types whose
// names share their first letters or differ only in the last one.
TEST(PropertyValues, SameTypeAnswersAsTheTypesComparison)
{
	const std::type_info* types[] = {&typeid(int), &typeid(long), &typeid(int*), &typeid(typenames::a),
		&typeid(typenames::b), &typeid(typenames::ab), &typeid(typenames::box<typenames::a>),
		&typeid(typenames::box<typenames::b>), &typeid(cstringval), &typeid(crealval), &typeid(cint32val),
		&typeid(cproperty)};
	for (const std::type_info* x : types)
		for (const std::type_info* y : types)
			EXPECT_EQ(same_type(*x, *y), *x == *y) << x->name() << " " << y->name();
}

// A property is taken as a final class exactly where it is one.
TEST(PropertyValues, ExactPropertyIsTheClassItself)
{
	std::unique_ptr<cproperty> props[] = {std::make_unique<cstringval>("text", 1),
		std::make_unique<crealval>(1.5, 1), std::make_unique<cint32val>(3L, 1), std::make_unique<cproperty>(1)};
	for (const auto& held : props) {
		cproperty* p = held.get();
		const char* name = typeid(*p).name();
		EXPECT_EQ(exact_property<cstringval>(p), dynamic_cast<cstringval*>(p)) << name;
		EXPECT_EQ(exact_property<crealval>(p), dynamic_cast<crealval*>(p)) << name;
		const cproperty* c = p;
		EXPECT_EQ(exact_property<crealval>(c), dynamic_cast<const crealval*>(c)) << name;
	}
	EXPECT_EQ(exact_property<cstringval>(static_cast<cproperty*>(nullptr)), nullptr);
}
