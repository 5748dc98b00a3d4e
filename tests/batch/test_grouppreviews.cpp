// Previews and snippets of product groups and item lists on the brochure:
// one image per spread of a group in member order, hidden members left
// out, element lists on the target spread, snippets not stored.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../common/temp_dir.h"
#include "batch/framescope.h"
#include "batch/grouppreviews.h"
#include "brochure_doc.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"

namespace {

using C = CmdContext;
using batchtest::Brochure;
namespace fs = std::filesystem;

// The brochure with a third spread (pages 4 and 5) holding the new item
// 500, and the group of 500, 202 and 220 in that member order.
struct ThreeSpreads : Brochure {
	int32 group = 0;
	ThreeSpreads()
	{
		page::create(doc, 2, -1, PMPoint(420.944882, 595.275591));
		new chierarchy(ref(500), doc->get_page(3), PMRect_(10, 20, 110, 70));
		UIDList members(&doc->fDB);
		for (long uid : {500L, 202L, 220L})
			members.Append(UID(uid));
		group = itemlist::create_vomragroup(members, 500);
	}
};

std::string names(const StringList& list)
{
	std::string out;
	clist_iterator<cstring> it(const_cast<StringList*>(&list));
	for (cstring* s = it.first(); s; s = it.next())
		out += fs::path(std::string(*s)).filename().string() + " ";
	return out;
}

TEST(GroupPreviews, NumberedNames)
{
	EXPECT_EQ(cstring("/a/b/g_1.jpg"), server::utils::numbered_name("/a/b/g.jpg", 1));
	EXPECT_EQ(cstring("/a/b/g_12"), server::utils::numbered_name("/a/b/g", 12));
	EXPECT_EQ(cstring("/a/b/g.x_3.png"), server::utils::numbered_name("/a/b/g.x.png", 3));
}

TEST(GroupPreviews, OneImagePerSpreadInMemberOrder)
{
	testutil::services_scope services;
	testutil::Quiet quiet;
	testutil::temp_dir tmp("grouppreviews");
	ThreeSpreads b;
	ASSERT_EQ(3, b.doc->count_spreads());
	ASSERT_NE(0, b.group);
	auto c = b.context(UIDRef::gNull, C::kVomraGroup);
	c->targetID = b.group;
	StringList files;
	EXPECT_EQ(0, server::get_grouppreviews(*c, 36, cstring((tmp.path() + "/g.jpg").c_str()), files));
	EXPECT_EQ("g_1.jpg g_2.jpg g_3.jpg ", names(files));
	for (const char* f : {"g_1.jpg", "g_2.jpg", "g_3.jpg"})
		EXPECT_TRUE(fs::is_regular_file(tmp.path() + "/" + f)) << f;
	files.clear(true);

	// Without extension; the hidden member is left out.
	hide_frame(b.ref(202));
	c->setVisibilityFlag(C::kVisibleItems);
	EXPECT_EQ(0, server::get_grouppreviews(*c, 36, cstring((tmp.path() + "/h").c_str()), files));
	EXPECT_EQ("h_1 h_2 ", names(files));
	EXPECT_FALSE(fs::exists(tmp.path() + "/h_3"));
	files.clear(true);
	for (const auto& e : fs::directory_iterator(tmp.path()))
		EXPECT_EQ(std::string::npos, e.path().filename().string().find(".part")) << e.path();
}

TEST(GroupPreviews, ElementListsOnTheTargetSpread)
{
	testutil::services_scope services;
	testutil::Quiet quiet;
	testutil::temp_dir tmp("elementpreviews");
	Brochure b;
	// 212 is deleted first and skipped.
	ASSERT_EQ(0, frame::remove(b.ref(212)));
	long onSpread[] = {212, 211, 213};
	auto c = b.context(b.spread(1), C::kSpread);
	const std::string one = tmp.path() + "/one.png";
	EXPECT_EQ(0, server::create_elements_preview(*c, 36, cstring(one.c_str()), onSpread, 3));
	EXPECT_TRUE(fs::is_regular_file(one));
	EXPECT_EQ(C::kVomraGroup, c->scope);

	// 202 lies on the first spread.
	long elsewhere[] = {211, 202};
	auto d = b.context(b.spread(1), C::kSpread);
	const std::string two = tmp.path() + "/two.png";
	EXPECT_EQ(538638, server::create_elements_preview(*d, 36, cstring(two.c_str()), elsewhere, 2));
	EXPECT_FALSE(fs::exists(two));
}

// A preview that fails leaves an older image as it was; one that succeeds
// replaces it; neither leaves a temporary file.
TEST(GroupPreviews, OlderImageKeptOnFailure)
{
	testutil::services_scope services;
	testutil::Quiet quiet;
	testutil::temp_dir tmp("previewkeep");
	Brochure b;
	const std::string path = tmp.file("p.png");
	std::ofstream(path) << "older";
	auto document = b.context(UIDRef::gNull, C::kDocument, "format:png");
	EXPECT_EQ(-1, server::utils::write_preview(*document, 36, cstring(path.c_str()), nullptr, nullptr, nullptr));
	std::ifstream in(path);
	std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_EQ("older", kept);
	auto page = b.context(b.page(0), C::kPage, "format:png");
	StringList created;
	EXPECT_EQ(0, server::utils::write_preview(*page, 36, cstring(path.c_str()), nullptr, nullptr, &created));
	EXPECT_EQ(1, created.length());
	created.clear(true);
	EXPECT_GT(fs::file_size(path), 5u);
	for (const auto& e : fs::directory_iterator(tmp.path()))
		EXPECT_EQ("p.png", e.path().filename().string());
}

TEST(GroupPreviews, SnippetsAreNotStored)
{
	testutil::services_scope services;
	Brochure b;
	const bool16 old = CAlert::GetShowAlerts();
	CAlert::SetShowAlerts(true);
	long items[] = {202};
	auto c = b.context(b.spread(0), C::kSpread);
	testing::internal::CaptureStdout();
	const ErrorCode r = server::create_elements_snippet(*c, "/x/s.snippet", items, 1);
	const std::string out = testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(old);
	EXPECT_EQ(-1, r);
	EXPECT_NE(std::string::npos, out.find("Do NOT use store_macro in vomra_pdf."));
	long elsewhere[] = {220};
	EXPECT_EQ(538638, server::create_elements_snippet(*c, "/x/s.snippet", elsewhere, 1));
}

}  // namespace
