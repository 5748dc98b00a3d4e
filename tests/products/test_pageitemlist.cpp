// The page-item lists of an XML data folder: names, variants, smart groups,
// memberships and close friends, the products service's list with its fixed
// entries and frame rules, and the page-item change of a product's frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../common/item_doc.h"
#include "../common/services.h"
#include "../common/temp_dir.h"
#include "base/corestate.h"
#include "placeholders/placeholder.h"
#include "placeholders/placeholderservice.h"
#include "items/placeholdertag.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "products/productsservice.h"
#include "services/coreservices.h"

namespace fs = std::filesystem;

namespace {

using PI = IPageItemsServiceUtils;
using PS = IProductsServiceUtils;

// Ends with the closing tag because the whole text replaces that tag in the fixture's file. Item 7
// has an empty name and quoted memberships, so it tests the "Untitled 7" fallback and membership
// parsing. Item 8 carries the bare word Sale, which must not make it a friend of item 11.
const char* const kExtraItems =
	"\t<pageitem><id>7</id><name></name><preview><src></src></preview><leftpos>0</leftpos><toppos>0</toppos>"
	"<rightpos>0</rightpos><bottompos>0</bottompos><spread><position></position><leftitem>0</leftitem>"
	"<middleitem>0</middleitem><rightitem>0</rightitem><continue>0</continue></spread><domain><id>0</id></domain>"
	"<kind>frames</kind><memberships>'Winter', \"Sale\"</memberships></pageitem>\n"
	"\t<pageitem><id>8</id><name>Plain</name><preview><src></src></preview><leftpos>0</leftpos><toppos>0</toppos>"
	"<rightpos>0</rightpos><bottompos>0</bottompos><spread><position></position><leftitem>0</leftitem>"
	"<middleitem>0</middleitem><rightitem>0</rightitem><continue>0</continue></spread><domain><id>0</id></domain>"
	"<kind>frames</kind><memberships>Sale</memberships></pageitem>\n"
	"</pageitems>\n";

// The two rows for item 11 differ in every value, so a test can tell which row won and would
// notice a mix of both. The third row names item 99, which has no page item in the pool.
const char* const kFrameRules =
	"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<framerules>\n"
	" <framerule><pageitemid>11</pageitemid><prerule><id>3</id><params>a</params></prerule>"
	"<postrule><id>4</id><params>b</params></postrule><banner><gridid>1</gridid><elementid>2</elementid>"
	"<pagerelative>0</pagerelative><intersection>0</intersection><distance>1.5</distance></banner></framerule>\n"
	" <framerule><pageitemid>11</pageitemid><prerule><id>5</id><params>c</params></prerule>"
	"<postrule><id>6</id><params>d</params></postrule><banner><gridid>7</gridid><elementid>8</elementid>"
	"<pagerelative>1</pagerelative><intersection>1</intersection><distance>2.5</distance></banner></framerule>\n"
	" <framerule><pageitemid>99</pageitemid><prerule><id>9</id><params></params></prerule>"
	"<postrule><id>9</id><params></params></postrule><banner><gridid>9</gridid><elementid>9</elementid>"
	"<pagerelative>9</pagerelative><intersection>9</intersection><distance>9</distance></banner></framerule>\n"
	"</framerules>\n";

// The fixture pool T copied into a temporary folder with two more page items
// and frame rules, selected as the data pool; put back afterwards.
struct pool_t {
	// Members are destroyed in reverse order after the destructor body, so the lists are released
	// and the services scope ends while the folder still exists.
	testutil::temp_dir dir{"vomra-pageitems"};
	testutil::services_scope services;
	pool_t()
	{
		const fs::path from = fs::path(VOMRA_FIXTURES) / "pool_t";
		fs::copy(from, dir.path(), fs::copy_options::recursive);
		std::ifstream in(from / "pageitems.xml");
		std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		// The search must succeed: with no closing tag, find returns npos and replace throws,
		// which fails the test using the pool.
		text.replace(text.find("</pageitems>"), std::string("</pageitems>\n").size(), kExtraItems);
		// The stream is a temporary, so the file is flushed and closed at the end of this
		// statement, before the login below.
		std::ofstream(dir.file("pageitems.xml")) << text;
		std::ofstream(dir.file("framerules.xml")) << kFrameRules;
		ICoreServiceUtils::set_xmlpath(cstring(dir.path().c_str()));
	}
	~pool_t()
	{
		PS::release_pageitems();
		PI::release_pageitems();
		IPageTemplatesUIServiceUtils::release_pagetemplates();
		ICoreServiceUtils::clear_xml_actions();
		corestate::set_xmlpath(cstring(), nullptr);
		ICoreServiceUtils::reset_global_buffers();
	}
};

// Reads exactly six values, so the array must hold that many. Each value is followed by a space,
// which is why the expected strings end in one.
std::string six(const long* ids)
{
	std::string s;
	for (int i = 0; i < 6; ++i)
		s += std::to_string(ids[i]) + " ";
	return s;
}

// Returns "none" for an unknown id, which keeps it apart from the empty string of an item that has
// no memberships.
std::string groups_of(long id)
{
	std::string s;
	PI::simple* p = PI::find_pageitem(id);
	if (!p)
		return "none";
	StringList walk(p->groups);
	for (cstring* g = walk.first(); g; g = walk.next())
		s += std::string(g->c_str()) + ",";
	return s;
}

}  // namespace

TEST(PageItemList, NamesVariantsAndGroups)
{
	pool_t pool;
	// An item with an empty spread fills the first three slots with its own id, as 7 does with "7
	// 7 7 0 0 0". Unlisted ids give false, zeros and an empty name.
	const struct {
		long id;
		const char* name;
		const char* ids;  // get_ids
		bool listed;
	} items[] = {{7, "Untitled 7", "7 7 7 0 0 0 ", true}, {11, "Apple", "11 11 11 0 0 0 ", true},
		{12, "Pear R", "13 0 12 0 14 0 ", true}, {13, "Pear L", "13 0 12 0 0 0 ", true},
		{14, "Untitled 14", "0 14 0 0 0 0 ", true}, {15, "", "0 0 0 0 0 0 ", false}, {99, "", "0 0 0 0 0 0 ", false}};
	for (const auto& c : items) {
		// Filled with nines so that a slot get_ids leaves untouched shows up, also when the id
		// isn't found.
		long ids[6] = {9, 9, 9, 9, 9, 9};
		EXPECT_EQ(PI::get_ids(c.id, ids), c.listed) << c.id;
		EXPECT_EQ(six(ids), c.ids) << c.id;
		EXPECT_EQ(std::string(PI::get_name(c.id).c_str()), c.name) << c.id;
	}
	EXPECT_FALSE(PI::get_ids(11, nullptr));

	long ids[6];
	// The group is found from any member: get_ids for 14 gives just 14 itself, while this gives
	// the full row of item 12, which includes 14.
	EXPECT_EQ(PI::get_smart_group(14, ids), 0);
	EXPECT_EQ(six(ids), "13 0 12 0 14 0 ");
	// The array still holds the group from the call before, so the zeros prove that a failed
	// lookup clears it.
	EXPECT_EQ(PI::get_smart_group(0, ids), -1);
	EXPECT_EQ(six(ids), "0 0 0 0 0 0 ");
	EXPECT_EQ(PI::get_smart_group(99, ids), -1);

	// Items of one smart group are friends too, as 12 and 14 are. Items 11 and 7 are friends only
	// through the shared membership Sale. Equal ids match in both checks, and id 0 matches nothing
	// here.
	const struct {
		long a, b;
		bool same, friends;
	} pairs[] = {{4, 4, true, true}, {0, 4, false, false}, {12, 13, true, true}, {12, 14, true, true},
		{11, 7, false, true}, {11, 8, false, false}, {11, 13, false, false}};
	for (const auto& p : pairs) {
		EXPECT_EQ(PI::same_smart(p.a, p.b), p.same) << p.a << " " << p.b;
		EXPECT_EQ(PI::close_friends(p.a, p.b), p.friends) << p.a << " " << p.b;
	}
	// The stored text has Winter first; the list comes back in sorted order.
	EXPECT_EQ(groups_of(7), "Sale,Winter,");
	EXPECT_EQ(groups_of(8), "");  // an unquoted name is no membership
	EXPECT_EQ(groups_of(11), "Sale,");

	// One load per login; a new login loads again.
	PI::simple* first = PI::find_pageitem(11);
	EXPECT_EQ(PI::find_pageitem(11), first);
	const cstring stamp = PI::allPageitemsInited;
	EXPECT_EQ(stamp.length(), 14);
}

TEST(PageItemList, MembershipsText)
{
	// Names need quotes and a comma between them: 'A' 'B' stops after A. A backslash keeps a quote
	// inside a name, and a trailing comma adds no empty entry.
	const struct {
		const char* text;
		const char* groups;
	} cases[] = {{"'Winter', \"Sale\"", "Sale,Winter,"}, {"Sale", ""}, {"'A' 'B'", "A,"}, {"'a\\'b', 'A'", "A,a'b,"},
		{"", ""}, {"'x',", "x,"}};
	for (const auto& c : cases) {
		StringList groups;
		PI::read_memberships(c.text, groups);
		std::string s;
		for (cstring* g = groups.first(); g; g = groups.next())
			s += std::string(g->c_str()) + ",";
		// The names have been copied into s by now, so the comparison doesn't depend on the list's
		// strings.
		groups.clear(true);
		EXPECT_EQ(s, c.groups) << c.text;
	}
}

TEST(PageItemList, ProductsServiceListAndFrameRules)
{
	EXPECT_EQ(PS::load_pageitems(), 0);  // before any login: empty, and loaded
	EXPECT_EQ(PS::stPageitems.length(), 0);
	// Drops the empty list that counts as loaded, so that the load after the login starts afresh.
	PS::release_pageitems();
	pool_t pool;
	EXPECT_EQ(PS::load_pageitems(), 0);
	PS::simples walk(PS::stPageitems);
	// Sorting by the shown names would put "Untitled 7" after "Plain"; the expected text has it
	// before "Apple" because its stored name is empty. The fixed entries -1 and 0 lead the list.
	std::string names;
	for (PS::simple* s = walk.first(); s; s = walk.next())
		names += std::to_string(s->id) + ":" + s->name.c_str() + "|";
	// Ordered by the stored names: the unnamed ones first.
	EXPECT_EQ(names, "-1:Default|0:-|14:Untitled 14|7:Untitled 7|11:Apple|13:Pear L|12:Pear R|8:Plain|");
	PS::simple* apple = nullptr;
	for (PS::simple* s = walk.first(); s; s = walk.next())
		if (s->id == 11)
			apple = s;
	ASSERT_NE(apple, nullptr);
	// The later of the two frame-rule rows.
	EXPECT_EQ(apple->preID, 5);
	EXPECT_EQ(std::string(apple->preParams.c_str()), "c");
	EXPECT_EQ(apple->postID, 6);
	EXPECT_EQ(apple->gridID, 7);
	EXPECT_EQ(apple->elemID, 8);
	// 2.5 has an exact binary form, so plain equality is enough.
	EXPECT_EQ(apple->dist, 2.5);
	EXPECT_EQ(PS::stDomains.length(), 1);
	EXPECT_EQ(std::string(PS::stDomains.first()->name.c_str()), "any");
}

TEST(PageItemList, TemplateChangedAgainstThePool)
{
	pool_t pool;
	itemtest::Doc doc;
	chierarchy* f = doc.item(301);
	f->fTag->SetPlaceholderID(3);
	f->fTag->SetPageitemID(12);
	UIDList frames(&doc.d->fDB);
	frames.Append(UID(301));
	const struct {
		int32 pageitem;
		bool changed;
	} cases[] = {{13, false}, {11, true}, {12, false}};
	// The first call takes the original page item, 12, from the frame's tag into p. The second
	// gets no frames and works from p alone, so the order matters. Changing to 13 stays within the
	// smart group of 12 and is no change; 11 is outside it. With 12 itself, orgPageitem stays 0.
	for (const auto& c : cases) {
		PS::product p;
		p.pageitem = c.pageitem;
		PS::set_productvalue(&p, PS::originals, 0, cstring(), nullptr, &frames);
		PS::set_productvalue(&p, PS::template_changed, -1, cstring(), nullptr, nullptr);
		EXPECT_EQ(p.changedByUser, c.changed) << c.pageitem;
		EXPECT_EQ(p.orgPageitem, c.pageitem == 12 ? 0 : 12) << c.pageitem;
	}
}

// A login to another XML data folder while one is in use (a script's
// datapool::login, no logout between): the lists answer from the new
// folder, not from the one before, even within the same second.
TEST(PageItemList, ListsOfTheFolderLoggedInTo)
{
	// Builds a file with one placeholder, id 1, where only the name varies, so the name tells
	// which folder an answer came from.
	const auto placeholders = [](const char* name) {
		return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<metadata>\n\t<placeholder><id>1</id><name>") +
			name + "</name><domain></domain><load>0</load><store>0</store><lov>0</lov><sync>0</sync>"
				   "<color><id>0</id></color><type>text</type><style></style><styleid>0</styleid><class>3</class>"
				   "<syncstateinvisible>0</syncstateinvisible><loadconstraint>0</loadconstraint></placeholder>\n"
				   "</metadata>\n";
	};
	pool_t pool;
	std::ofstream(pool.dir.file("placeholder.xml")) << placeholders("Title");
	testutil::temp_dir other("vomra-pageitems-other");
	// Copied after the first placeholder file is written, so the folders differ only in the two
	// files changed below.
	fs::copy(pool.dir.path(), other.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
	{
		std::ifstream in(other.file("pageitems.xml"));
		std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		// The text is already in memory, so opening the same file for writing, which truncates it,
		// loses nothing.
		text.replace(text.find("<name>Apple</name>"), std::string("<name>Apple</name>").size(), "<name>Quince</name>");
		std::ofstream(other.file("pageitems.xml")) << text;
	}
	std::ofstream(other.file("placeholder.xml")) << placeholders("Headline");

	// The third login returns to the first folder, which also catches entries left over from the
	// second. Both folders use the same ids, so a stale list would still find item 11, but under
	// the wrong name.
	const struct {
		const char* folder;
		const char* name;         // of page item 11
		const char* placeholder;  // the name of placeholder 1
	} logins[] = {{"first", "Apple", "Title"}, {"other", "Quince", "Headline"}, {"first", "Apple", "Title"}};
	for (const auto& l : logins) {
		const fs::path folder = std::string(l.folder) == "first" ? pool.dir.path() : other.path();
		ASSERT_EQ(ICoreServiceUtils::set_xmlpath(cstring(folder.c_str())), 0) << l.folder;
		// Only the products service's list is loaded explicitly; the page-item and placeholder
		// lookups below must bring themselves up to date.
		EXPECT_EQ(PS::load_pageitems(), 0);
		const PS::simple* s = PS::find_pageitem(11);
		ASSERT_NE(s, nullptr) << l.folder;
		EXPECT_EQ(std::string(s->name.c_str()), l.name) << l.folder << ": the products service's list";
		EXPECT_EQ(std::string(PI::get_name(11).c_str()), l.name) << l.folder << ": the page-item list";
		const PlaceHolder* ph = IPlaceHolderServiceUtils::find_placeholder(1);
		ASSERT_NE(ph, nullptr) << l.folder;
		EXPECT_EQ(std::string(ph->name.c_str()), l.placeholder) << l.folder << ": the placeholders";
	}
	// The pool's destructor releases the page-item and page-template lists but not the
	// placeholders, so this test does it itself.
	IPlaceHolderServiceUtils::release_placeholders();
}
