// The page items of the page-based reports: content words and SVG options
// turned into export formats and flags, the master items a page shows, the
// items of a page by page scope (groups, local overrides of master items,
// stacking order), and the placeholder list's page callback.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "base/typedlists.h"
#include "batch/cmdcontext.h"
#include "batch/pagecollect.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "items/cgroup.h"
#include "xml/xmlnode.h"

namespace {

using C = CmdContext;

struct FormatCase {
	const char* options;
	bool forPlaceholders;
	const char* codes;  // the export codes, or "error"
	bool properties;
};

const FormatCase kFormats[] = {
	{"", false, "0", false},
	{"content:plain,xhtml", false, "0 17", false},
	{"content:raw", false, "18", false},
	{"content:raw", true, "3", false},
	{"content:xml", false, "15", false},
	{"content:xml", true, "error", false},
	{"content:tagged,properties", false, "3", true},
	{"content:tagged,properties", true, "error", false},
	{"content:tagged, properties", false, "error", false},
	{"content:none,plain,plain", false, "0 0", false},
	{"content:html", false, "error", false},
};

TEST(PageCollect, ContentWordsGiveExportFormats)
{
	for (const FormatCase& f : kFormats) {
		C c(UIDRef::gNull, 0, C::kDocument);
		c.validateRequest(f.options);
		c.parseOptions();
		LongintList formats;
		bool properties = false;
		const ErrorCode e = server::read_export_formats(c, f.forPlaceholders, formats, properties);
		std::string codes;
		for (SInt32 i = 0; i < formats.length(); ++i)
			codes += (i ? " " : "") + std::to_string(formats.get_object(i));
		if (e != 0) {
			EXPECT_EQ(0x83823, e) << f.options;
			EXPECT_EQ(0x83823, c.error) << f.options;
			codes = "error";
		}
		EXPECT_EQ(f.codes, codes) << f.options;
		EXPECT_EQ(f.properties, properties) << f.options;
	}
}

TEST(PageCollect, ExportFlags)
{
	struct {
		const char* options;
		int32 elements, placeholders;
	} const cases[] = {
		{"", 0x1 | 0x10 | 0x80 | 0x100 | 0x400, 0x1 | 0x10 | 0x80},
		{"svg-text:bbox;svg-frame:none;svg-cell:bbox;placeholders:no;oversets:0", 0x2 | 0x800, 0x2},
		{"calc-sizes:1", 0x1 | 0x10 | 0x80 | 0x100 | 0x400 | 0x8000 | 0x10000, 0x1 | 0x10 | 0x80},
	};
	for (const auto& k : cases) {
		C c(UIDRef::gNull, 0, C::kDocument);
		c.validateRequest(k.options);
		c.parseOptions();
		EXPECT_EQ(k.elements, server::get_export_flags(c, false)) << k.options;
		EXPECT_EQ(k.placeholders, server::get_export_flags(c, true)) << k.options;
	}
}

// A page based on master B (based on A): A's page holds 801, B's 802; the
// page holds 701, a group 702 of 704 and 705, and 706, the local copy of
// master item 802.
struct MasterDoc : itemtest::Doc {
	cmasterspread* a = new cmasterspread(UIDRef(db(), UID(901)), "A", "Base", PMPoint(500, 700), 1, UID());
	cmasterspread* b = new cmasterspread(UIDRef(db(), UID(905)), "B", "Page", PMPoint(500, 700), 1, UID(901));
	MasterDoc()
	{
		item(801, PMRect_(0, 0, 10, 10), a->get_page(0));
		item(802, PMRect_(0, 0, 10, 10), b->get_page(0));
		page->fMasterSpread = b;
		item(701);
		chierarchy* group = item(702, PMRect_(0, 0, 300, 300));
		group->fGroupData = new cgroup(UIDRef(db(), UID(703)), group);
		group->fGroupData->add_child(item(704));
		group->fGroupData->add_child(item(705));
		item(706);
		page->fMasterOverrideList.AddOverride(UID(802), UID(706));
	}
	std::string collect(C::PageScope scope, bool properties)
	{
		C c(d->fUIDRef, 0, C::kDocument);
		c.pageScope = scope;
		c.forVEZI = properties;
		std::string out;
		for (const server::page_element& e : server::collect_page_elements(c, UIDRef::gNull, page->fUIDRef, properties))
			out += std::to_string(e.item.GetUID().Get()) + (e.ismaster ? "m" : "") + ":" + std::to_string(e.zindex) + " ";
		return out;
	}
};

TEST(PageCollect, MasterItemsOfAPage)
{
	MasterDoc doc;
	UIDList frames(doc.db());
	C c(doc.d->fUIDRef, 0, C::kDocument);
	EXPECT_EQ(0, getMasterPageFrames(c, UIDRef::gNull, doc.page->fUIDRef, frames));
	EXPECT_EQ((std::vector<int32>{802, 801}), frames.fUIDs);
	UIDList none(doc.db());
	EXPECT_EQ(-1, getMasterPageFrames(c, UIDRef::gNull, doc.a->get_page(0)->fUIDRef, none));
	EXPECT_TRUE(none.IsEmpty());
}

TEST(PageCollect, ItemsByPageScope)
{
	MasterDoc doc;
	EXPECT_EQ("802m:0 801m:1 ", doc.collect(C::kMasterPages, false));
	EXPECT_EQ("701:0 704:1 705:2 706:3 ", doc.collect(C::kRegularPages, false));
	EXPECT_EQ("802m:0 801m:1 701:0 704:1 705:2 706:3 ", doc.collect(C::kAllPages, false));
	// Properties mode: the group holding two of the items comes along; its
	// members share its place in the stacking order.
	EXPECT_EQ("701:0 704:1 705:2 702:3 706:4 ", doc.collect(C::kRegularPages, true));
}

TEST(PageCollect, PlaceholderPagesGiveEmptyLists)
{
	MasterDoc doc;
	C c(doc.d->fUIDRef, 0, C::kDocument);
	std::unique_ptr<XMLNodes> nodes(
		server::get_page_placeholders(c, UIDRef::gNull, 0, doc.page->fUIDRef, 0, 0.0, 0.0, nullptr));
	ASSERT_TRUE(nodes);
	EXPECT_EQ(0, nodes->length());
	C bad(doc.d->fUIDRef, 0, C::kDocument);
	bad.validateRequest("content:xml");
	bad.parseOptions();
	EXPECT_EQ(nullptr, server::get_page_placeholders(bad, UIDRef::gNull, 0, doc.page->fUIDRef, 0, 0.0, 0.0, nullptr));
	EXPECT_EQ(0x83823, bad.error);
}

}  // namespace
