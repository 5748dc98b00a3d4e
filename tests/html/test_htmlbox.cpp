// The placement script of a frame box in the HTML export: a repeated frame
// is placed against the first frame of its area build that its box
// overlaps, the repeated frame (the build's master) first.

#include <gtest/gtest.h>

#include <string>

#include "../common/item_doc.h"
#include "../common/services.h"
#include "html/htmlbox.h"
#include "html/htmlout.h"
#include "items/placeholdertag.h"
#include "layoutrules/areabuild.h"
#include "services/vomragroups.h"

namespace {

// The placement script that the box of item writes in group 1.
std::string placement(chierarchy& item)
{
	html::htmlout out;
	out.begin_capture();
	html::html_start(out, item, 1, 0, PMRect_(0, 0, 500, 700), false, 0);
	const std::string text = out.end_capture();
	const size_t at = text.find("<script>");
	return at == std::string::npos ? text : text.substr(at, text.find("</script>", at) + 9 - at);
}

}  // namespace

TEST(HtmlBox, RepeatedFramePlacedAgainstTheAreaFrameItOverlaps)
{
	const testutil::services_scope services;
	itemtest::Doc doc;
	// The area build of master 501 (10, 20 to 110, 70) lists 502 (10, 200
	// to 110, 250).
	doc.item(501, PMRect_(10, 20, 110, 70))->fTag->SetRelatedToID(6);
	doc.item(502, PMRect_(10, 200, 110, 250));
	UIDList group(doc.db());
	group.Append(UID(501));
	group.Append(UID(502));
	DataPanelGroupServices::create_vomragroup(group, false, false, 501);
	ASSERT_EQ(IFrameRulesServiceUtils::add_to_area_build_chain(UIDRef(doc.db(), UID(501)), UIDRef(doc.db(), UID(502))), 0);
	const struct {
		long uid;
		PMRect_ box;
		const char* script;
	} rows[] = {
		// Over the second frame of the build only.
		{ 601, PMRect_(20, 210, 60, 240), "<script>adjust_frame_lefttop ('601', '502', 10.0, 10.0);</script>" },
		// Over both: the repeated frame comes first.
		{ 602, PMRect_(20, 60, 60, 210), "<script>adjust_frame_lefttop ('602', '501', 10.0, 40.0);</script>" },
		// Over none: the repeated frame.
		{ 603, PMRect_(200, 400, 240, 420), "<script>adjust_frame_lefttop ('603', '501', 190.0, 380.0);</script>" },
	};
	for (const auto& r : rows) {
		chierarchy* item = doc.item(r.uid, r.box);
		item->fTag->SetRepetitionParent(501);
		EXPECT_EQ(placement(*item), r.script) << r.uid;
	}
}
