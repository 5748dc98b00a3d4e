// The pieces of a note's PDF annotations that need no kit object: the
// annotation colour of the fill, the outline as text, the custom entries.

#include <gtest/gtest.h>

#include "document/vezi_annotation.h"

namespace {

TEST(NotesPdf, AnnotationColourOfTheFill)
{
	const struct {
		const char* space;
		double c[4];
		const char* expected;
	} rows[] = {
		{"RGB", {255, 127.5, 0, 0}, "rgb 1.00 0.50 0.00"},
		{"CMYK", {255, 0, 0, 0}, "cmyk 1.00 0.00 0.00 0.00"},
		{"", {255, 0, 0, 0}, "rgb 1.0 1.0 0.0"},
		{"rgb", {0, 0, 0, 0}, "rgb 1.0 1.0 0.0"},
	};
	for (const auto& r : rows) {
		cannotation n(UIDRef(), 1);
		n.referenceBBoxFillSpace = r.space;
		n.referenceBBoxFillC1 = r.c[0];
		n.referenceBBoxFillC2 = r.c[1];
		n.referenceBBoxFillC3 = r.c[2];
		n.referenceBBoxFillC4 = r.c[3];
		EXPECT_EQ(std::string(n.annot_color()), r.expected) << r.space;
	}
}

TEST(NotesPdf, PathPointsAsText)
{
	EXPECT_EQ(std::string(cannotation::build_path_points(nullptr)), "");
	cannotation n(UIDRef(), 1);
	EXPECT_EQ(std::string(cannotation::build_path_points(&n.pathPointLists)), "");
	n.pathPointLists.insert(new PMPathPointList);
	EXPECT_EQ(std::string(cannotation::build_path_points(&n.pathPointLists)), "") << "an empty list";
	PMPathPointList* first = n.pathPointLists.first();
	first->insert(new PMPathPoint(PMPoint(10, 20)));
	auto* second = new PMPathPointList;
	second->insert(new PMPathPoint(kCS, PMPoint(1, 2), PMPoint(3, 4), PMPoint(5, 6)));
	n.pathPointLists.insert(second);
	EXPECT_EQ(std::string(cannotation::build_path_points(&n.pathPointLists)),
		"2 0.000000 0.000000 10.000000 20.000000 0.000000 0.000000 hoop "
		"0 1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 ");
}

TEST(NotesPdf, CustomEntriesOfTheState)
{
	cannotation n(UIDRef(), 1);
	n.state = "okay";
	n.createdOn = "20190312143000";
	const std::string okay(n.custom_entries());
	EXPECT_EQ(okay.rfind("{ key={Name} type=string value={Check} } ", 0), 0u) << okay;
	EXPECT_EQ(okay.find("QZ_CREATEDBY"), std::string::npos) << "left out when empty";
	EXPECT_NE(okay.find("{ key={QZ_CREATED} type=string value={20190312143000"), std::string::npos) << okay;
	n.state = "todo";
	n.customerData1 = "a} b={x";
	const std::string todo(n.custom_entries());
	EXPECT_EQ(todo.find("key={Name}"), std::string::npos);
	EXPECT_NE(todo.find("{ key={QZ_CUSTOMERDATA1} type=string value=\"a} b={x\" } "), std::string::npos) << todo;
}

}  // namespace
