// The product-group report: groups gathered page by page, one group element
// per group in ascending id with its spreads, pages and frames; the list
// types it gathers in; and the placeholder report.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/item_doc.h"
#include "batch/cmdcontext.h"
#include "batch/grouplist.h"
#include "document/cpage.h"
#include "edit/item/itemscript.h"
#include "xml/xmlnode.h"
#include "xml_text.h"

namespace {

using C = CmdContext;
using batchtest::text;

size_t count(const std::string& s, const std::string& what)
{
	size_t n = 0;
	for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
		++n;
	return n;
}

std::string report(itemtest::Doc& doc, const char* options, C::Scope scope = C::kDocument, int32 target = 0)
{
	C c(doc.d->fUIDRef, target, scope);
	c.validateRequest(options);
	c.parseOptions();
	std::unique_ptr<XMLNode> list(server::get_vomragroups(c));
	return list ? text(list.get()) : std::string("null");
}

TEST(GroupList, NoGroupsGiveAnEmptyGroupsElement)
{
	itemtest::Doc doc;
	doc.item(10);
	const std::string out = report(doc, "xmlschema:off");
	EXPECT_EQ(0u, out.find("<grouplist ")) << out;
	EXPECT_NE(std::string::npos, out.find("<groups/>")) << out;
	C none(UIDRef::gNull, 0, C::kDocument);
	EXPECT_EQ(nullptr, server::get_vomragroups(none));
}

TEST(GroupList, OneGroupOnOnePage)
{
	itemtest::Doc doc;
	doc.item(10, PMRect_(10, 20, 110, 70));
	doc.item(11, PMRect_(200, 20, 300, 70));
	UIDList l(doc.db());
	l.Append(UID(10));
	l.Append(UID(11));
	const int32 g = itemlist::create_vomragroup(l, 0);
	ASSERT_EQ(10, g);
	const std::string out = report(doc, "xmlschema:off");
	EXPECT_EQ(1u, count(out, "<group ")) << out;
	const std::string head = "<group id=\"10\" pageitemID=\"0\"><ext id=\"\"/><record id=\"0\" id2=\"0\" id3=\"0\" "
		"sid=\"\"/><parents groupID=\"10\" pageID=\"0\" spreadID=\"0\"/><spreads><spread id=\"0\"><pages>"
		"<page id=\"0\"><frames><bbox><rect x=\"10.0000\" y=\"20.0000\" width=\"290.0000\" height=\"50.0000\"";
	EXPECT_NE(std::string::npos, out.find(head)) << out;
	EXPECT_NE(std::string::npos,
		out.find("<frame id=\"10\" origin=\"page\" primary=\"true\" visible=\"true\" label=\"\"/><frame id=\"11\" "
				 "origin=\"page\" primary=\"false\" visible=\"true\" label=\"\"/></frames></page></pages>"))
		<< out;
}

struct OptionCase {
	const char* options;
	size_t groupBoxes;	// "<bbox><rect"
	size_t frameBoxes;	// "<frame ...><bbox"
	size_t areas;
	bool sizes;
};

const OptionCase kOptions[] = {
	{"xmlschema:off", 1, 0, 0, false},
	{"xmlschema:off;svg-group:bbox", 1, 0, 0, false},
	{"xmlschema:off;svg-group:off", 0, 0, 0, false},
	{"xmlschema:off;svg-group:off;svg-frame:bbox", 0, 2, 0, false},
	{"xmlschema:off;svg-group:off;svg-frame:full", 0, 2, 2, false},
	{"xmlschema:off;svg-group:off;calc-sizes:true", 0, 0, 0, true},
};

TEST(GroupList, OptionsChooseGeometryAndSizes)
{
	for (const OptionCase& o : kOptions) {
		itemtest::Doc doc;
		doc.item(10);
		doc.item(11, PMRect_(200, 20, 300, 70));
		UIDList l(doc.db());
		l.Append(UID(10));
		l.Append(UID(11));
		itemlist::create_vomragroup(l, 0);
		const std::string out = report(doc, o.options);
		EXPECT_EQ(o.groupBoxes, count(out, "<frames><bbox><rect")) << o.options << out;
		EXPECT_EQ(o.frameBoxes, count(out, "label=\"\"><bbox")) << o.options << out;
		EXPECT_EQ(o.areas, count(out, "<area")) << o.options << out;
		EXPECT_EQ(o.sizes ? 3u : 0u, count(out, " size-relative=\"0.00%\"")) << o.options << out;
		EXPECT_EQ(o.sizes ? 3u : 0u, count(out, " size-absolute=\"0.000000\"")) << o.options << out;
	}
}

TEST(GroupList, GroupsInAscendingIdAndGroupScope)
{
	itemtest::Doc doc;
	doc.item(30);
	doc.item(31);
	doc.item(20);
	doc.item(21);
	UIDList a(doc.db());
	a.Append(UID(30));
	a.Append(UID(31));
	UIDList b(doc.db());
	b.Append(UID(20));
	b.Append(UID(21));
	itemlist::create_vomragroup(a, 0);
	itemlist::create_vomragroup(b, 0);
	const std::string out = report(doc, "xmlschema:off");
	ASSERT_NE(std::string::npos, out.find("<group id=\"30\"")) << out;
	EXPECT_LT(out.find("<group id=\"20\""), out.find("<group id=\"30\"")) << out;
	const std::string one = report(doc, "xmlschema:off", C::kVomraGroup, 30);
	EXPECT_EQ(1u, count(one, "<group ")) << one;
	EXPECT_NE(std::string::npos, one.find("<group id=\"30\"")) << one;
}

TEST(GroupList, GroupMetOnASecondPage)
{
	itemtest::Doc doc;
	cpage* second = doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	ASSERT_TRUE(second);
	doc.item(10);
	doc.item(11, PMRect_(10, 20, 110, 70), second);
	UIDList l(doc.db());
	l.Append(UID(10));
	l.Append(UID(11));
	itemlist::create_vomragroup(l, 0);
	const std::string out = report(doc, "xmlschema:off;svg-group:off");
	EXPECT_EQ(2u, count(out, "<page id=")) << out;
	EXPECT_NE(std::string::npos, out.find("<page id=\"1\"><frames><frame id=\"11\"")) << out;
}

TEST(GroupList, ListTypes)
{
	itemtest::Doc doc;
	const UIDRef page = doc.page->fUIDRef;
	auto* a = new server::pageframes_list(UIDRef(doc.db(), UID(1)), 0, page, 0, 0.0);
	auto* b = new server::pageframes_list(UIDRef(doc.db(), UID(1)), 0, page, 1, 500.0);
	{
		server::pageframes_lists lists;
		lists.insert(a, -1);
		lists.insert(b, -1);
		EXPECT_EQ(b, lists.last());
		EXPECT_EQ(a, lists.first());
		lists.clear(false);
		EXPECT_EQ(nullptr, lists.first());
		lists.insert(a, -1);
		lists.insert(b, -1);
	}  // the destructor deletes both
	server::vomragroup_map map;
	EXPECT_EQ(nullptr, server::map_get(map, 7));
	server::vomragroup_data data(7, 1, 2, idtype(5));
	map[7] = &data;
	EXPECT_EQ(&data, server::map_get(map, 7));
	EXPECT_EQ(0, data.pageitemID);
	EXPECT_EQ(2, data.firstPageIndex);
	EXPECT_EQ(1, data.firstSpreadIndex);
	EXPECT_TRUE(server::cmp_ids()(1, 2));
	EXPECT_FALSE(server::cmp_ids()(2, 2));
}

TEST(PlaceholderList, EmptyListAndFlags)
{
	itemtest::Doc doc;
	doc.item(10);
	C c(doc.d->fUIDRef, 0, C::kDocument);
	c.validateRequest("xmlschema:off");
	c.parseOptions();
	std::unique_ptr<XMLNode> list(server::get_placeholders(c, false, false));
	ASSERT_TRUE(list);
	const std::string out = text(list.get());
	EXPECT_EQ(0u, out.find("<placeholderlist ")) << out;
	EXPECT_NE(std::string::npos, out.find("<placeholders/></placeholderlist>")) << out;
	EXPECT_FALSE(c.getOptionBooleanValue(C::kPlaceholderMarkChanges, false));
	std::unique_ptr<XMLNode> marked(server::get_placeholders(c, false, true));
	EXPECT_TRUE(c.getOptionBooleanValue(C::kPlaceholderMarkChanges, false));
	EXPECT_FALSE(c.getOptionBooleanValue(C::kPlaceholderEvalSync, false));
	C none(UIDRef::gNull, 0, C::kDocument);
	EXPECT_EQ(nullptr, server::get_placeholders(none, false, false));
}

}  // namespace
