// Product records, product lists, the value selectors and product lists in
// items XML.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../common/temp_dir.h"
#include "products/productsservice.h"

namespace {

using PS = IProductsServiceUtils;
using P = PS::product;

std::string text_of(const cstring& s) { return std::string(s.c_str()); }

// Reads one number through a selector. start stays in n when the selector writes nothing, so
// getting 77 back means that no value was read.
int32 number_of(void* pp, PS::value_selector sel, int32 start = 77)
{
	int32 n = start;
	cstring s;
	PS::get_productvalue(pp, sel, n, s, nullptr, nullptr);
	return n;
}

void set_number(void* pp, PS::value_selector sel, int32 n) { PS::set_productvalue(pp, sel, n, cstring(), nullptr, nullptr); }

}  // namespace

TEST(Products, SelectorEdgeCases)
{
	P p;
	set_number(&p, PS::start, 12);
	EXPECT_EQ(p.start, 12);
	// The stored 12 is not what a read gives: the start is worked out again, and this product,
	// which has no frames yet, gives -1.
	EXPECT_EQ(number_of(&p, PS::start), -1);  // reading recalculates
	EXPECT_EQ(number_of(&p, PS::template_changed, 5), 5);
	set_number(&p, PS::usedpageitem, 9);
	EXPECT_EQ(p.orgPageitem, 0);

	p.pageitem = 3;
	EXPECT_EQ(number_of(&p, PS::pageitemid), 3);
	// The page item of the placement goes before that of the product. The 3 was given while the
	// placement had none; with 8 set there, 8 is given. Writing through the selector sets both, so
	// they can't differ afterwards.
	p.fPlacement.fPageitemID = 8;
	EXPECT_EQ(number_of(&p, PS::pageitemid), 8);
	set_number(&p, PS::pageitemid, 21);
	EXPECT_EQ(p.pageitem, 21);
	EXPECT_EQ(p.fPlacement.fPageitemID, 21);

	UIDList frames;
	frames.fUIDs = {4, 5};
	PS::set_productvalue(&p, PS::originals, 0, cstring(), nullptr, &frames);
	EXPECT_TRUE(p.has_originals());
	EXPECT_TRUE(p.freeInserted);
	UIDList back;
	int32 n = 0;
	cstring s;
	PS::get_productvalue(&p, PS::originals, n, s, nullptr, &back);
	EXPECT_EQ(back.fUIDs, frames.fUIDs);
	p.preview_buttonstate = 7;
	// A null list takes the originals away but must not touch the button state.
	PS::set_productvalue(&p, PS::originals, 0, cstring(), nullptr, nullptr);
	EXPECT_FALSE(p.has_originals());
	EXPECT_EQ(p.preview_buttonstate, 7);

	// Texts, flags and the parts of the id.
	PS::set_productvalue(&p, PS::stringid, 0, "abc", nullptr, nullptr);
	set_number(&p, PS::id, 4);
	set_number(&p, PS::id2, 5);
	set_number(&p, PS::needsrequest, 0);
	// Each selector wrote one part of the id and had to leave the others alone, or the four parts
	// would not add up to this id.
	EXPECT_TRUE(p.id == idtype(4, 5, 0, "abc"));
	EXPECT_EQ(number_of(&p, PS::needsrequest), 0);
	// Not every number other than zero counts as changed: 1 sets the flag and 3 clears it again.
	set_number(&p, PS::template_changed, 1);
	EXPECT_TRUE(p.changedByUser);
	set_number(&p, PS::template_changed, 3);
	EXPECT_FALSE(p.changedByUser);
	// A null product and an unknown selector read and write nothing.
	EXPECT_EQ(number_of(nullptr, PS::id), 77);
	EXPECT_EQ(number_of(&p, static_cast<PS::value_selector>(40)), 77);
}

TEST(Products, CopyRules)
{
	// One source goes through three ways of copying that keep different parts. Its values differ
	// from the defaults, so a part that is left out can be told from one that is copied.
	P src;
	src.id = idtype(5, 0, 0, "");
	src.fPlacement.defined = true;
	src.fPlacement.fMasterpage = "A";
	src.fPlacement.fGridID = 2;
	src.fPlacement.fGridElementID = 3;
	src.fPlacement.fPageitemID = 9;
	src.fPlacement.needsrequest = true;  // as it is, not worked out again
	src.fType = P::kMoved;
	src.start = 40;
	src.preview_buttonstate = 5;
	UIDList frames;
	frames.fUIDs = {7};
	src.inserted = &frames;

	// Creating from a source takes over the whole placement, the type and the start. The button
	// state becomes 2 instead of 5, and the frames are left out.
	P* created = static_cast<P*>(PS::create_product(&src));
	EXPECT_EQ(created->fPlacement.fMasterpage, "A");
	EXPECT_TRUE(created->fPlacement.needsrequest);
	EXPECT_EQ(created->fType, P::kMoved);
	EXPECT_EQ(created->start, 40);
	EXPECT_EQ(created->preview_buttonstate, 2);
	EXPECT_EQ(created->inserted, nullptr);
	PS::release_product(created);

	P dest;
	dest.fType = P::kRemoved;
	dest.start = 3;
	// Copying onto an existing product takes the id and the placement, while the type and start of
	// the target stay: kRemoved and 3 here, not kMoved and 40.
	PS::copy_product(&src, &dest);
	EXPECT_TRUE(dest.id == src.id);
	EXPECT_EQ(dest.fPlacement.fPageitemID, 9);
	EXPECT_TRUE(dest.fPlacement.needsrequest);
	EXPECT_EQ(dest.fType, P::kRemoved);
	EXPECT_EQ(dest.start, 3);
	EXPECT_EQ(dest.inserted, nullptr);

	// The copy constructor keeps the grid ids but leaves the placement undefined and without a
	// page item. It is the one way here that brings the frames along, in a list of its own, so
	// source and copy don't share one.
	P copy(&src);
	EXPECT_EQ(copy.fPlacement.fGridID, 2);
	EXPECT_EQ(copy.fPlacement.fGridElementID, 3);
	EXPECT_FALSE(copy.fPlacement.defined);
	EXPECT_EQ(copy.fPlacement.fPageitemID, -1);
	ASSERT_NE(copy.inserted, nullptr);
	EXPECT_NE(copy.inserted, &frames);
	EXPECT_TRUE(copy.freeInserted);
	EXPECT_EQ(copy.preview_buttonstate, 5);
	// frames is a local variable, so src must not hold its address any more when it is destroyed.
	src.inserted = nullptr;
}

TEST(Products, ListInsertDoublesAndNull)
{
	clist* li = PS::create_productlist();
	void* a = PS::create_product(nullptr);
	void* b = PS::create_product(nullptr);
	static_cast<P*>(a)->id = idtype(4);
	static_cast<P*>(b)->id = idtype(4);
	EXPECT_TRUE(PS::insertinto_productlist(li, a, -1, false));
	EXPECT_FALSE(PS::insertinto_productlist(li, b, -1, false));  // left to the caller
	EXPECT_EQ(li->length(), 1);
	// Both new products have the same default id, yet both go in. The check for doubles therefore
	// doesn't apply to products without an id of their own.
	void* e1 = PS::create_product(nullptr);
	void* e2 = PS::create_product(nullptr);
	EXPECT_TRUE(PS::insertinto_productlist(li, e1, -1, false));
	// Position 0 puts the product at the front, while -1 above appends.
	EXPECT_TRUE(PS::insertinto_productlist(li, e2, 0, false));
	EXPECT_EQ(li->length(), 3);
	EXPECT_EQ(li->get_object(0), e2);
	// A null product or list inserts nothing.
	EXPECT_FALSE(PS::insertinto_productlist(li, nullptr, -1, true));
	EXPECT_FALSE(PS::insertinto_productlist(nullptr, b, -1, true));
	EXPECT_EQ(li->length(), 3);
	EXPECT_TRUE(PS::seek_productlist(li, 2));
	EXPECT_FALSE(PS::seek_productlist(li, 3));
	EXPECT_FALSE(PS::seek_productlist(nullptr, 0));

	PS::products* l = static_cast<PS::products*>(li);
	// The list's own insert treats a double differently from the service call above. It deletes b,
	// so b must not be used after this.
	l->allowDoubles = false;
	l->insert(static_cast<P*>(b), -1);  // deletes the double
	EXPECT_FALSE(l->inserted);
	l->insert(nullptr, -1);
	EXPECT_FALSE(l->inserted);
	EXPECT_EQ(li->length(), 3);
	PS::release_productlist(li, true);
	PS::release_productlist(nullptr, true);
}

TEST(Products, CountProducts)
{
	PS::products li;
	// normal and empty differ, apart from the id, in the second argument alone, the page item.
	// zero has a page item but an id of 0.
	P normal(idtype(1), 5, 0, 0, 3), empty(idtype(2), 0, 0, 0, 3), zero(idtype(0), 5, 0, 0, 3), del, tmpl, removed;
	del.toDelete = true;
	tmpl.fType = P::kPageTemplate;
	removed.fType = P::kRemoved;
	for (P* p : {&normal, &empty, &zero, &del, &tmpl, &removed})
		li.insert(p, -1);
	const struct {
		int32 flags;
		// The flag moves one product from the result to the empty templates: 2 and 0 become 1 and
		// 1. The other two counts stay the same.
		int32 result, toDelete, pageTemplates, emptyTemplates;
	} cases[] = {{0, 2, 1, 2, 0}, {0x800000, 1, 1, 2, 1}};
	for (const auto& c : cases) {
		// The counters start at 9, so a counter that is left unwritten is noticed.
		int32 d = 9, t = 9, e = 9;
		EXPECT_EQ(li.count_products(c.flags, &d, &t, &e), c.result);
		EXPECT_EQ(d, c.toDelete);
		EXPECT_EQ(t, c.pageTemplates);
		EXPECT_EQ(e, c.emptyTemplates);
	}
	// The three counters may be null when just the result is wanted.
	EXPECT_EQ(PS::products().count_products(0, nullptr, nullptr, nullptr), 0);
}

namespace {

// Frames of UID u lie on page u / 10.
class paged_service : public PS {
public:
	// Whole-number division places frames 50 to 59 on page 5, so the start page can be worked out
	// without a document.
	UIDRef get_page_ref(const UIDRef& frameRef, bool) override { return UIDRef(frameRef.fDB, UID(frameRef.fUID.uid / 10)); }
	int32 get_page_num(const UIDRef& pageRef) override { return pageRef.fUID.uid; }
};

}  // namespace

TEST(Products, FilterStartpage)
{
	paged_service srv;
	P later, early, tmpl;
	UIDList fLater, fEarly;
	// The frames of later lie on pages 5 and 6, those of early on pages 3 and 5. Page 4 thus comes
	// before all of the first product but falls inside the second.
	fLater.fUIDs = {50, 60};
	fEarly.fUIDs = {30, 50};
	later.inserted = &fLater;
	early.inserted = &fEarly;
	tmpl.fType = P::kPageTemplate;
	int dummy = 0;
	tmpl.original = UIDRef(reinterpret_cast<IDataBase*>(&dummy), UID(3));
	PS::products li;
	for (P* p : {&later, &early, &tmpl})
		li.insert(p, -1);
	const struct {
		// Against page 4, strictly lowers the result by one and crop raises it by one, so both
		// together give the same count as neither.
		bool strictly, crop;
		int expected;
	} cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 2}, {true, true, 1}};
	for (const auto& c : cases) {
		PS::products dest;
		// Set to false so that the check after the call shows that filter_startpage itself turns
		// it on.
		dest.allowDoubles = false;
		li.filter_startpage(&dest, 4, &srv, c.strictly, c.crop);
		EXPECT_EQ(dest.length(), c.expected) << c.strictly << c.crop;
		EXPECT_TRUE(dest.allowDoubles);
	}
	PS::products dest;
	// A start page of -1 or a missing service adds nothing, although the same crop setting gave
	// two products above.
	li.filter_startpage(&dest, -1, &srv, false, true);
	li.filter_startpage(&dest, 4, nullptr, false, true);
	EXPECT_EQ(dest.length(), 0);
	later.inserted = early.inserted = nullptr;
}

TEST(Products, PlacementSetAndRequests)
{
	PS::placement undefined;
	// On a placement that isn't defined, set must change nothing: the grid stays empty, the page
	// item stays -1 and the request is still needed.
	undefined.set(3, "A", "Grid", 2, "El", 1, 5);
	EXPECT_EQ(undefined.fGrid, "");
	EXPECT_EQ(undefined.fPageitemID, -1);
	EXPECT_TRUE(undefined.needsrequest);

	const struct {
		// An image text is dropped when its key is followed by a blank, a colon and a quoted
		// value. Without the blank before the colon, or without the quotes, it is kept as an
		// element name.
		const char* element;
		const char* kept;
	} images[] = {{"ICONPATH : \"/a/b.png\"", ""}, {"imageurl :'x'", ""}, {"ICONPATH: \"/a/b.png\"", "ICONPATH: \"/a/b.png\""},
		{"Left", "Left"}, {"ICONPATH : name", "ICONPATH : name"}};
	for (const auto& c : images) {
		PS::placement p;
		p.defined = true;
		p.set(0, "A", "Grid", 0, c.element, 0, 5);
		EXPECT_EQ(text_of(p.fGridElement), c.kept) << c.element;
	}

	const struct {
		// A request is needed when the element has an id but no name. With both missing there is
		// nothing to ask for, and with a name nothing is left to ask.
		const char* element;
		int32 elementID;
		bool needs;
	} requests[] = {{"", 0, false}, {"", 3, true}, {"Left", 3, false}};
	for (const auto& c : requests) {
		PS::placement p;
		p.defined = true;
		p.set(0, "Master", "Grid", 0, c.element, c.elementID, 5);
		EXPECT_EQ(p.needsrequest, c.needs) << c.element << c.elementID;
		PS::placement copy(p);
		EXPECT_EQ(copy.needsrequest, c.needs);
		// Either a name or an id above 0 is enough for the grid.
		EXPECT_EQ(p.grid_okay(), c.element[0] != 0 || c.elementID > 0);
	}
}

TEST(Products, SimpleWordsAndBuildMarker)
{
	const struct {
		// The words differ in part from those of SpreadTypesEnum: middle gives 0 here but 2 there.
		// One lookup can't simply replace the other.
		const char* spread;
		const char* kind;
		int32 spreadID, kindID;
	} cases[] = {{"MIDDLE", "table", 0, 1}, {"middle", "", 0, 0}, {"Unisex", "", 2, 0}, {"mitte", "Snippet", 2, 2},
		{"Rechts", "frames", 3, 0},
		{"fortsetzung_links", "x", 4, 0}, {"continue", "", 5, 0}, {"CONTINUE_RIGHT", "FRAME", 6, 0}};
	for (const auto& c : cases) {
		const PS::simple s(1, "n", "", PMRect_(), c.spread, 0, 0, 0, 0, c.kind, 3, 0, 0);
		EXPECT_EQ(s.spreadID, c.spreadID) << c.spread;
		EXPECT_EQ(s.kindID, c.kindID) << c.kind;
	}

	EXPECT_EQ(PS::stBuildingProducts, nullptr);
	{
		// Each marker records whether another one was active and makes itself the current one.
		// Leaving a scope puts the outer marker back, and the last one leaves null, so markers
		// have to end in the reverse order of their start.
		PS::BuildingProducts outer;
		EXPECT_FALSE(outer.oldValue);
		{
			PS::BuildingProducts inner;
			EXPECT_TRUE(inner.oldValue);
			EXPECT_EQ(PS::stBuildingProducts, &inner);
		}
		EXPECT_EQ(PS::stBuildingProducts, &outer);
	}
	EXPECT_EQ(PS::stBuildingProducts, nullptr);
	EXPECT_TRUE(PS::change_autofill(false));
	EXPECT_FALSE(PS::autofill());
	// The switch is shared by all tests, so it has to be on again when this one ends.
	PS::change_autofill(true);
}

namespace {

struct items_file {
	testutil::temp_dir dir{"vomra-items"};
	std::string path = dir.file("items.xml");
	explicit items_file(const std::string& body)
	{
		// The unnamed stream is closed at the end of this statement, so the file is complete
		// before parse_items opens it.
		std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << body;
	}
};

}  // namespace

TEST(Products, ParseItems)
{
	const struct {
		const char* what;
		// An entry that has attributes but no child elements doesn't count, so the first body
		// gives 500. With children present the attribute is used and goes before the child: ID 4
		// is taken, not 9.
		const char* body;
		ErrorCode code;
		// The flags come from an attribute or a child of items. Under a top element called list
		// the entries are still read, but its 5 is ignored and the flags are 0.
		int32 flags;
		int count;
		const char* first;  // id pageitem type placement-pageitem of the first product
	} cases[] = {
		{"attributes only", "<items><item ID=\"1\" pageitemID=\"2\"/></items>", 500, 0, 0, ""},
		{"attribute before child",
			"<items importFlags=\"8\"><item ID=\"4\" pageitemID=\"2\"><ID>9</ID><stringID>s</stringID></item></items>", 0, 8,
			1, "4 2 0 2 s"},
		{"doubles and case",
			"<items><importFlags>3</importFlags><Item><ID>4</ID></Item><ITEM><ID>4</ID></ITEM></items>", 0, 3, 2,
			"4 0 0 0 "},
		// Entries are the elements whose names are "item" in any case, as the
		// upper case of the text functions maps them.
		{"names of entries",
			"<items><iTeM><ID>2</ID></iTeM><items><ID>3</ID></items><ite><ID>4</ID></ite><itemx/><\xC4\xB1tem><ID>5</ID>"
			"</\xC4\xB1tem><\xC3\xADtem/></items>",
			0, 0, 2, "2 0 0 0 "},
		{"page template", "<items><item><type>pagetemplate</type><status>moved</status><layout_layers>L</layout_layers>"
						  "</item></items>",
			0, 0, 1, "0 0 4 0 "},
		{"exact type word", "<items><item><type>PageTemplate</type><status>moved</status></item></items>", 0, 0, 1,
			"0 0 2 0 "},
		{"another top element", "<list importFlags=\"5\"><item><ID>6</ID></item><other><ID>7</ID></other></list>", 0, 0, 1,
			"6 0 0 0 "},
		{"deeper id", "<items><item><row><ID>3</ID></row></item></items>", 0, 0, 1, "3 0 0 0 "},
		// The first value in document order counts, however deep it stands.
		{"first id in order",
			"<items><item><row><ID>3</ID></row><ID>5</ID><pageitemID>7</pageitemID><pageitemID>8</pageitemID></item>"
			"</items>",
			0, 0, 1, "3 7 0 7 "},
		{"no entries", "<items><x><y>1</y></x></items>", 500, 0, 0, ""},
		{"empty top", "<items/>", 500, 0, 0, ""},
	};
	for (const auto& c : cases) {
		items_file f(c.body);
		// A pointer that isn't null lets the failing rows show that parse_items sets it to null.
		// In the same way the -1 below shows that the flags are written even on failure.
		clist* li = reinterpret_cast<clist*>(1);
		int32 flags = -1;
		EXPECT_EQ(PS::parse_items(cstring(f.path.c_str()), li, flags), c.code) << c.what;
		EXPECT_EQ(flags, c.flags) << c.what;
		if (c.code != 0) {
			EXPECT_EQ(li, nullptr) << c.what;
			continue;
		}
		ASSERT_NE(li, nullptr);
		EXPECT_EQ(li->length(), c.count) << c.what;
		P* p = static_cast<P*>(li->get_object(0));
		const cstring got(nullptr, "%ld %ld %ld %ld %s", p->id.l1, p->pageitem, static_cast<long>(p->fType),
			p->fPlacement.fPageitemID, p->id.s1.c_str());
		EXPECT_EQ(text_of(got), c.first) << c.what;
		// For a page template the text of layout_layers arrives in row2.
		if (p->fType == P::kPageTemplate) {
			EXPECT_EQ(text_of(p->row2), "L");
		}
		// The placement has received its page item by now but doesn't count as defined, so set
		// would still change nothing in it.
		EXPECT_FALSE(p->fPlacement.defined);
		EXPECT_FALSE(p->fPlacement.needsrequest);
		PS::release_productlist(li, true);
	}

	testutil::temp_dir dir("vomra-items");
	clist* li = nullptr;
	int32 flags = 0;
	// An empty path, a missing file and a folder each have their own code, so a caller can tell
	// them apart.
	EXPECT_EQ(PS::parse_items(cstring(), li, flags), 1234);
	EXPECT_EQ(PS::parse_items(cstring(dir.file("missing.xml").c_str()), li, flags), -43);
	EXPECT_EQ(PS::parse_items(cstring(dir.path().c_str()), li, flags), -48);
}
