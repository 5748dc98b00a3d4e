// Copying page items into another document: the colours of the copy are
// resolved against the source's swatches, which the copy never changes, and
// the swatches the copy needs are made in the destination.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "styles/ccolor.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace {

using itemtest::Doc;

std::vector<std::string> swatch_names(cdocument* d)
{
	std::vector<std::string> out;
	clist_iterator<ccolor> it(&d->fColors);
	for (ccolor* c = it.first(); c; c = it.next())
		out.push_back(std::string(c->fName));
	return out;
}

chierarchy* copy_into(Doc& into, chierarchy* org) { return new chierarchy(org, into.page, nullptr); }

}  // namespace

TEST(CopySwatches, AFillNamingASwatchTheSourceLacksLeavesTheSourceAlone)
{
	Doc from, into;
	from.d->find_swatch("Brand", "cmyk", 0.1, 0.2, 0.3, 0.4, false, false);
	chierarchy* org = from.item(300);
	org->add_property(new ccolor("Ghost", "rgb", 1.0, 0.5, 0.0, 0.0, IID_IFILLCOLOR));
	// Bound to the source swatch, as the document reader binds colours.
	org->add_property(new ccolor(from.db(), "Brand", "cmyk", false, 0, 0, 0, 0, IID_ISTROKECOLOR));
	const std::vector<std::string> before = swatch_names(from.d);

	chierarchy* copy = copy_into(into, org);

	EXPECT_EQ(swatch_names(from.d), before);
	// The fill goes over with its own values, the stroke with the source
	// swatch's.
	auto* fill = dynamic_cast<ccolor*>(copy->fProperties.find(IID_IFILLCOLOR));
	ASSERT_NE(fill, nullptr);
	ccolor* ghost = into.d->find_swatch("Ghost", "", 0, 0, 0, 0, false, true);
	ASSERT_NE(ghost, nullptr);
	EXPECT_EQ(fill->fSwatchUID, ghost->fUIDRef.fUID);
	EXPECT_EQ(std::string(ghost->colspace), "rgb");
	EXPECT_DOUBLE_EQ(ghost->c2, 0.5);
	ccolor* brand = into.d->find_swatch("Brand", "", 0, 0, 0, 0, false, true);
	ASSERT_NE(brand, nullptr);
	EXPECT_DOUBLE_EQ(brand->c4, 0.4);
}

TEST(CopySwatches, ColourRunsOfACopiedStoryLeaveTheSourceAlone)
{
	Doc from, into;
	from.d->find_swatch("Base", "rgb", 0.0, 0.0, 1.0, 0.0, false, false);
	from.d->find_swatch("Kept", "cmyk", 0.0, 1.0, 0.0, 0.0, false, false);
	chierarchy* org = from.item(300);
	org->convert_to_textframe();
	ctextmodel* story = org->fTextData;
	if (!story->fText)
		story->fText = new ctext(story);
	story->fText->fText = "abcd";
	struct run_case {
		const char* tag;
		int32 pos;
	};
	// A swatch the source lacks, a tint of a source swatch that the source
	// holds no tint swatch of, and a swatch the source has.
	for (const run_case& r : {run_case{"<cColor:Missing>", 0}, run_case{"<cColor:TINT:Base;50>", 1},
			 run_case{"<cColor:Kept>", 2}})
		story->fText->fStyles.insert(ctext::style::new_style(story->fUIDRef, r.tag, r.pos, nullptr));
	const std::vector<std::string> before = swatch_names(from.d);

	chierarchy* copy = copy_into(into, org);

	EXPECT_EQ(swatch_names(from.d), before);
	ASSERT_NE(copy->fTextData, nullptr);
	EXPECT_EQ(std::string(copy->fTextData->fText->fText), "abcd");
	// The destination gets what the source has: the swatch itself, and the
	// base of the tint (from which the tint is made when the text is drawn).
	EXPECT_EQ(swatch_names(into.d), (std::vector<std::string>{"Base", "Kept"}));
	ccolor* base = into.d->find_swatch("Base", "", 0, 0, 0, 0, false, true);
	ASSERT_NE(base, nullptr);
	EXPECT_DOUBLE_EQ(base->c3, 1.0);
}
