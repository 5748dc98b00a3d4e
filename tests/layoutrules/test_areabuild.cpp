// Area builds: chains of layout frames inside a Vomra group, the elements
// built into a master frame with their order numbers, and the settings of a
// layout frame with their defaults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "edit/frame/framescript.h"
#include "items/placeholdertag.h"
#include "layoutrules/areabuild.h"
#include "services/vomragroups.h"

namespace {

using S = FrameRulesAreaBuildService;
using U = IFrameRulesServiceUtils;

// A master frame 501 (related to kMultiFrame) grouped with members; other
// frames outside the group.
struct area_doc {
	itemtest::Doc doc;
	UIDRef ref(long uid) const { return UIDRef(&doc.d->fDB, UID(uid)); }
	explicit area_doc(const std::vector<long>& members, const std::vector<long>& outside = {})
	{
		UIDList group(&doc.d->fDB);
		doc.item(501)->fTag->SetRelatedToID(6);
		group.Append(UID(501));
		for (long m : members) {
			doc.item(m);
			group.Append(UID(m));
		}
		for (long o : outside)
			doc.item(o);
		DataPanelGroupServices::create_vomragroup(group, false, false, 501);
	}
	std::string orders(const std::vector<long>& uids) const
	{
		std::string out;
		for (long u : uids)
			out += std::to_string(S::getOrder(ref(u))) + " ";
		return out;
	}
};

}  // namespace

TEST(AreaChains, AddMoveAndRemove)
{
	area_doc d({502, 503}, {504});
	const UIDRef m = d.ref(501), a = d.ref(502), b = d.ref(503), x = d.ref(504);
	EXPECT_TRUE(U::is_area_build_layout_masterframe(m));
	EXPECT_FALSE(U::is_area_build_layout_masterframe(a));
	EXPECT_TRUE(S::getChains(UIDList(m)).at(m.fUID).IsEmpty());
	EXPECT_EQ(U::add_to_area_build_chain(m, a), 0);
	EXPECT_EQ(U::add_to_area_build_chain(m, b), 0);
	EXPECT_EQ(d.orders({501, 502, 503}), "0 10 20 ");
	EXPECT_EQ(std::string(frame::get_script_tag(m, "kAreaBuildChainID")), "0");
	const auto chains = U::get_area_build_layout_frames(UIDList(b));
	ASSERT_EQ(chains.size(), 1u);
	EXPECT_EQ(chains.begin()->first, m.fUID);
	EXPECT_EQ(chains.begin()->second.Length(), 2);

	EXPECT_EQ(U::move_in_area_build_order(b, true), 0);
	EXPECT_EQ(d.orders({502, 503}), "20 10 ");
	EXPECT_EQ(U::move_in_area_build_order(b, true), -1);
	EXPECT_EQ(U::remove_from_area_build_chain(a), 0);
	EXPECT_EQ(d.orders({502, 503}), "-1 10 ");
	EXPECT_EQ(U::remove_from_area_build_chain(m), -1);

	MainLog log;
	EXPECT_EQ(U::add_to_area_build_chain(m, x), -1);
	EXPECT_NE(log.take().find("# Could not add frames to area build chain. All frames need to be on the same Vomra Group."),
		std::string::npos);
}

TEST(AreaChains, NewFramesFollowALongChain)
{
	std::vector<long> members;
	for (long u = 600; u < 702; ++u)
		members.push_back(u);
	area_doc d(members);
	const UIDRef m = d.ref(501);
	UIDList first(m.fDB);
	for (long u = 600; u < 700; ++u)
		first.Append(UID(u));
	ASSERT_EQ(S::addToChain(m, first, nullptr), 0);
	EXPECT_EQ(S::getOrder(d.ref(699)), 1000);
	UIDList added(m.fDB);
	ASSERT_EQ(S::addToChain(m, UIDList(d.ref(700)), &added), 0);
	EXPECT_EQ(added.Length(), 1);
	EXPECT_EQ(S::getOrder(d.ref(699)), 1000);
	EXPECT_EQ(S::getOrder(d.ref(700)), 1010);
	// A frame already in the chain is not added again.
	ASSERT_EQ(S::addToChain(m, UIDList(d.ref(650)), &added), 0);
	EXPECT_TRUE(added.IsEmpty());
}

TEST(AreaChains, MasterWithoutGroup)
{
	itemtest::Doc doc;
	doc.item(501)->fTag->SetRelatedToID(6);
	doc.item(502);
	const UIDRef m(&doc.d->fDB, UID(501));
	const auto chains = S::getChains(UIDList(m));
	ASSERT_EQ(chains.size(), 1u);
	EXPECT_TRUE(chains.begin()->second.IsEmpty());
	EXPECT_EQ(S::addToChain(m, UIDList(UIDRef(&doc.d->fDB, UID(502))), nullptr), -1);
	frame::set_script_tag(UIDRef(&doc.d->fDB, UID(502)), "0", "kAreaPlacedInto");
	EXPECT_FALSE(S::getPlacedInto(UIDRef(&doc.d->fDB, UID(502)), 0));
	frame::set_script_tag(UIDRef(&doc.d->fDB, UID(502)), "501", "kAreaPlacedInto");
	EXPECT_EQ(S::getPlacedInto(UIDRef(&doc.d->fDB, UID(502)), 0), m);
}

TEST(AreaElements, BuiltElementsInElementOrder)
{
	area_doc d({506, 507, 508, 509});
	const UIDRef m = d.ref(501);
	const struct {
		long uid;
		SInt32 record;
		int32 parent;
		const char* order;
	} frames[] = {{506, 7, 501, "20"}, {507, 7, 501, "20"}, {508, 8, 501, "10"}, {509, 9, 777, "5"}};
	for (const auto& f : frames) {
		chierarchy* item = dynamic_cast<chierarchy*>(d.ref(f.uid).get_data());
		ASSERT_NE(item, nullptr);
		item->fTag->SetRepetitionParent(f.parent);
		item->fTag->SetBuildByID(idtype(f.record, 0, 0, ""));
		item->fTag->SetOriginalTemplate(12);
		frame::set_script_tag(d.ref(f.uid), f.order, "kAreaBuildElementOrder");
	}
	const std::vector<BuiltElement> built = U::get_repeating_elements_built_by(m);
	ASSERT_EQ(built.size(), 2u);
	EXPECT_EQ(built[0].fID.l1, 8);
	EXPECT_EQ(built[0].fFrames.Length(), 1);
	EXPECT_EQ(built[1].fID.l1, 7);
	EXPECT_EQ(built[1].fFrames.Length(), 2);
	EXPECT_EQ(built[1].fPageItemID, 12);
	EXPECT_EQ(built[1].fOrderNumber, 20);

	// The next number follows the highest; clearing empties the numbers.
	ASSERT_EQ(U::assign_next_area_build_element_order(d.ref(508)), 0);
	EXPECT_EQ(S::getElementOrder(d.ref(508)), 30);
	EXPECT_EQ(U::clear_area_build_element_order(UIDList(&d.doc.d->fDB)), -1);
	UIDList two(d.ref(506));
	two.Append(UID(507));
	EXPECT_EQ(U::clear_area_build_element_order(two), 0);
	EXPECT_EQ(S::getElementOrder(d.ref(506)), -1);
	EXPECT_EQ(BuiltElement(), BuiltElement());
	EXPECT_EQ(BuiltElement().fOrderNumber, -1);
	EXPECT_TRUE(RepeatingElementData(idtype(1), -1, -1, "") < RepeatingElementData(idtype(2), -1, -1, ""));
}

TEST(AreaSettings, DefaultsFollowTheMode)
{
	itemtest::Doc doc;
	const UIDRef f = doc.item(300)->fUIDRef;
	using A = AreaData;
	auto alignments = [&]() {
		return std::vector<int32>{U::get_area_build_first_strip_internal_alignment(f),
			U::get_area_build_inbetween_strips_internal_alignment(f), U::get_area_build_last_strip_internal_alignment(f),
			U::get_area_build_first_strip_alignment(f), U::get_area_build_inbetween_strips_alignment(f),
			U::get_area_build_last_strip_alignment(f), U::get_area_build_strip_distribution(f)};
	};
	EXPECT_EQ(U::get_area_build_mode(f), A::kRow);
	EXPECT_EQ(U::get_area_build_hdirection(f), A::kLeftToRight);
	EXPECT_EQ(U::get_area_build_vdirection(f), A::kTopToBottom);
	EXPECT_EQ(alignments(), (std::vector<int32>{A::kTop, A::kCenter, A::kBottom, A::kLeft, A::kLeft, A::kLeft, A::kTop}));
	EXPECT_EQ(U::set_area_build_mode(f, A::kRow), 0);
	EXPECT_EQ(std::string(frame::get_script_tag(f, "kAreaFrameMode")), "");
	frame::set_script_tag(f, "kColumn", "kAreaFrameMode");
	EXPECT_EQ(alignments(), (std::vector<int32>{A::kLeft, A::kCenter, A::kRight, A::kTop, A::kTop, A::kTop, A::kLeft}));
	frame::set_script_tag(f, "", "kAreaFrameMode");
	U::set_area_build_last_strip_alignment(f, A::kJustify);
	EXPECT_EQ(U::set_area_build_mode(f, A::kColumn), 0);
	EXPECT_EQ(U::get_area_build_last_strip_alignment(f), A::kTop);  // rewritten
	EXPECT_EQ(U::set_area_build_mode(f, A::kInvalidMode), -1);
	frame::set_script_tag(f, "kright", "kAreaStripLastAlignment");
	EXPECT_EQ(U::get_area_build_last_strip_alignment(f), A::kTop);
	frame::set_script_tag(f, "kcolumn", "kAreaFrameMode");
	EXPECT_EQ(U::get_area_build_mode(f), A::kRow);

	EXPECT_EQ(U::set_area_build_x_offset(f, 1.005), 0);
	EXPECT_EQ(std::string(frame::get_script_tag(f, "kAreaXOffset")), "1.00");
	U::set_area_build_y_offset(f, 12.5);
	EXPECT_DOUBLE_EQ(U::get_area_build_y_offset(f), 12.5);
	EXPECT_FALSE(U::get_area_build_make_frame_invisible(f));
	U::set_area_build_make_frame_invisible(f, false);
	EXPECT_EQ(std::string(frame::get_script_tag(f, "kAreaMakeFrameInvisible")), "0");
	EXPECT_FALSE(U::get_area_build_make_frame_invisible(f));
	frame::set_script_tag(f, "x", "kAreaMakeFrameInvisible");
	EXPECT_TRUE(U::get_area_build_make_frame_invisible(f));
	EXPECT_EQ(U::set_area_build_hdirection(UIDRef(), A::kRightToLeft), -1);
	EXPECT_EQ(U::reorganize_area_build_frames(UIDList(f)), -1);
	EXPECT_EQ(std::string(U::area_build_alignment_to_string(A::kInvalidAlignment)), "kTop");
	EXPECT_EQ(std::string(U::area_build_mode_to_string(A::kInvalidMode)), "kRow");
}
