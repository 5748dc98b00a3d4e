// Repeating elements on a one-page document (Repeat.vezi): frames of an
// area-build chain whose smart-item type is link or fixed link are stretched
// to the bottom margin before a page item is built and fitted to the frames
// built into them afterwards; other frames stay as they are.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/interfaceptr.h"
#include "edit/frame/frameref.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "services/datapanelservice.h"
#include "services/repeating.h"
#include "settings/args.h"

namespace {

// The document read from the fixture; 301 and 303 are links, 302 normal,
// 304 a fixed link; 900 is a frame on the pasteboard in chain 0 (a link);
// 600 a group below the bottom margin whose member 601 lies inside 301
// (110 to 150).
struct RepeatDoc {
	testutil::Quiet quiet;
	bool ownsArgs = !gArgs;
	testutil::services_scope services;
	const cstring path = cstring(VOMRA_FIXTURES "/vezi/repeating/Repeat.vezi");
	UIDRef doc;
	chierarchy* loose = nullptr;
	RepeatDoc()
	{
		if (ownsArgs)
			args::init(cstring("/opt/vomra-repeating-tests"));
		doc = IDataPanelServiceUtils::openfile(path);
		if (!doc)
			return;
		loose = new chierarchy(ref(900), nullptr, PMRect_(20, 600, 120, 650));
		frame::set_script_tag(ref(900), "0", "kAreaBuildChainID");
		InterfacePtr<cpage> page(UIDRef(doc.fDB, UID(160)), IID_IPAGE);
		chierarchy* group = new chierarchy(ref(600), page.get(), PMRect_(250, 470, 300, 480));
		group->fGroupData = new cgroup(ref(602), group);
		group->fGroupData->add_child(new chierarchy(ref(601), nullptr, PMRect_(30, 110, 80, 150)));
		for (const auto& [uid, type] : std::vector<std::pair<long, int32>>{
				 {301, repeating::kLink}, {302, repeating::kNormal}, {303, repeating::kLink},
				 {304, repeating::kLinkFixed}, {900, repeating::kLink}}) {
			frame::smart_item_data data(ref(uid), true);
			data.type = type;
			data.write();
		}
	}
	~RepeatDoc()
	{
		delete loose;
		if (doc)
			IDataPanelServiceUtils::closefile(path, false);
		cdocument::set_reader(nullptr);
		if (ownsArgs)
			args::release();
	}
	RepeatDoc(const RepeatDoc&) = delete;
	RepeatDoc& operator=(const RepeatDoc&) = delete;
	UIDRef ref(long uid) const { return UIDRef(doc.fDB, UID(uid)); }
	UIDList list(std::initializer_list<long> uids) const
	{
		UIDList out(doc.fDB);
		for (long uid : uids)
			out.Append(UID(uid));
		return out;
	}
	// The outer box "left top right bottom".
	std::string box(long uid) const
	{
		PMReal l, t, r, b;
		if (frame::bbox(ref(uid), l, t, r, b, false, Geometry::kOuterStrokeBounds, false) != 0)
			return "none";
		char text[96];
		std::snprintf(text, sizeof(text), "%g %g %g %g", ToDouble(l), ToDouble(t), ToDouble(r), ToDouble(b));
		return text;
	}
	void set_height(long uid, double h)
	{
		PMReal l, t, r, b;
		frame::bbox(ref(uid), l, t, r, b, false, Geometry::kOuterStrokeBounds, false);
		frame::resize(ref(uid), PMPoint(r - l, h), 0);
	}
};

// One area-build layout whose master is UID 500, holding the asked frames.
repeating::layout_map one_layout(const UIDList& frames)
{
	repeating::layout_map out;
	out[UID(500)] = frames;
	return out;
}

}  // namespace

TEST(RepeatingElements, WhoTakesPart)
{
	RepeatDoc d;
	ASSERT_TRUE(d.doc);
	struct Row {
		long uid;
		int32 chain;
		bool takesPart, repeats;
	} rows[] = {
		{301, 0, true, true},
		{302, 0, true, false},    // in the chain, but a normal frame
		{303, -1, false, true},   // a link outside any chain
		{304, -1, false, true},   // chain id that is no number
		{900, 0, true, true},     // on the pasteboard
		{999, -1, false, false},  // no page item
	};
	for (const Row& row : rows) {
		EXPECT_EQ(row.chain, repeating::area_build_chain_id(d.ref(row.uid))) << row.uid;
		EXPECT_EQ(row.takesPart, repeating::takes_part(d.ref(row.uid))) << row.uid;
		EXPECT_EQ(row.repeats, repeating::is_repeating(d.ref(row.uid))) << row.uid;
	}
}

TEST(RepeatingElements, Enlarge)
{
	RepeatDoc d;
	ASSERT_TRUE(d.doc);
	// Rows run in order on the same document.
	struct Row {
		std::initializer_list<long> frames;
		ErrorCode result;
		const char* box301;
	} rows[] = {
		{{}, repeating::kEmptyFrameList, "20 100 220 150"},
		{{900, 301}, repeating::kNoPage, "20 100 220 150"},  // stops before 301
		{{302, 303, 304}, 0, "20 100 220 150"},               // none of them changes
		{{301, 302, 303, 304}, 0, "20 100 220 460"},          // down to the bottom margin
		{{301, 900}, repeating::kNoPage, "20 100 220 460"},   // 301 was done first
	};
	for (const Row& row : rows) {
		EXPECT_EQ(row.result, IDataPanelServiceUtils::enlarge_repeating_elements(d.list(row.frames)));
		EXPECT_EQ(row.box301, d.box(301));
	}
	EXPECT_EQ("20 300 120 330", d.box(302));
	EXPECT_EQ("250 100 350 150", d.box(303));
	EXPECT_EQ("250 300 350 330", d.box(304));
}

TEST(RepeatingElements, Shrink)
{
	RepeatDoc d;
	ASSERT_TRUE(d.doc);
	using built_map = std::map<UID, UIDList>;
	const built_map built{{UID(500), d.list({305, 306, 307})}};
	const built_map group{{UID(500), d.list({600})}};
	const built_map elsewhere{{UID(501), d.list({305, 306})}};
	struct Row {
		const char* what;
		std::initializer_list<long> frames;
		const built_map* builtElements;
		repeating::layout_lookup layouts;
		ErrorCode result;
		const char* box301;
	} rows[] = {
		{"built frames inside", {301, 302, 303}, &built, one_layout, 0, "20 100 220 160"},  // height 110..170
		{"members of a built group", {301}, &group, one_layout, 0, "20 100 220 140"},
		{"none built for the master", {301}, &elsewhere, one_layout, 0, "20 100 220 104"},
		{"no layout here", {301}, &built, repeating::area_build_layout_frames, 0, "20 100 220 460"},
		{"pasteboard frame ends the pass", {900, 301}, &built, one_layout, 0, "20 100 220 460"},
		{"empty list", {}, &built, one_layout, repeating::kEmptyFrameList, "20 100 220 460"},
	};
	for (const Row& row : rows) {
		d.set_height(301, 360);
		EXPECT_EQ(row.result, repeating::shrink(d.list(row.frames), *row.builtElements, row.layouts)) << row.what;
		EXPECT_EQ(row.box301, d.box(301)) << row.what;
	}
	EXPECT_EQ("20 300 120 330", d.box(302));
	EXPECT_EQ("250 100 350 150", d.box(303));
	// The service member uses this program's layouts: none, nothing changes.
	d.set_height(301, 360);
	EXPECT_EQ(0, IDataPanelServiceUtils::shrink_repeating_elements(d.list({301}), built));
	EXPECT_EQ("20 100 220 460", d.box(301));
	EXPECT_EQ(repeating::kEmptyFrameList, IDataPanelServiceUtils::shrink_repeating_elements(UIDList(), built));
}

// The layouts of the layout rules' area-build chains: 301, a master frame
// of chain 0, is fitted to the frames built from it.
TEST(RepeatingElements, ShrinkByTheChainsOfTheLayoutRules)
{
	RepeatDoc d;
	ASSERT_TRUE(d.doc);
	chierarchy* master = frame::page_item(d.ref(301));
	ASSERT_NE(nullptr, master);
	DataLinkDataTagTextAttr* tag = master->fTag;
	ASSERT_NE(nullptr, tag);
	tag->SetRelatedToID(6);
	const repeating::layout_map layouts = repeating::area_build_layout_frames(d.list({301}));
	ASSERT_EQ(1u, layouts.size());
	EXPECT_EQ(UID(301), layouts.begin()->first);
	const std::map<UID, UIDList> built{{UID(301), d.list({305, 306, 307})}};
	d.set_height(301, 360);
	EXPECT_EQ(0, IDataPanelServiceUtils::shrink_repeating_elements(d.list({301}), built));
	EXPECT_EQ("20 100 220 160", d.box(301));
}
