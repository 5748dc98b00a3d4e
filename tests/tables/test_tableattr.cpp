// The data-driven attribute wrappers of tables and cells: their texts, tags,
// copies and interface IDs.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tables/ctableattr.h"

TEST(TableAttr, WrappersKeepTheirOwnObjects)
{
	ctableattr empty{cstring()};
	ASSERT_TRUE(empty.QueryInterface(IID_IDATALINKTABLETABLEATTR));
	EXPECT_EQ(empty.QueryInterface(IID_IDATALINKTABLEATTR), nullptr);
	EXPECT_EQ(std::string(empty.write(cproperty::kAll)), "<qzTable:>");

	ctablecellattr cell(cstring("a=1;b=2"), IID_IDEFAULTIID);
	EXPECT_EQ(std::string(cell.write(cproperty::kName)), "qzCell");
	EXPECT_EQ(std::string(cell.write(cproperty::kContent)), "a=1;b=2");
	EXPECT_EQ(std::string(cell.write(cproperty::kAll)), "<qzCell:a=1;b=2>");
	// A duplicate takes the class's ID and an object of its own.
	std::unique_ptr<cproperty> dup(cell.duplicate(nullptr, nullptr));
	EXPECT_EQ(dup->fInterfaceID, IID_IDATALINKTABLEATTR);
	cell.get_value()->ReadFromString(cstring("c=3"));
	EXPECT_EQ(std::string(dup->write(cproperty::kContent)), "a=1;b=2");

	// Built around a source with copying: changing the source leaves it.
	IDataLinkTableAttr src;
	src.ReadFromString(cstring("k=v"));
	ctablecellattr copy(&src, true);
	src.ReadFromString(cstring("k=w"));
	EXPECT_EQ(std::string(copy.write(cproperty::kContent)), "k=v");
	// Without copying, around null: empty content, no object.
	ctableattr none(nullptr, false);
	EXPECT_EQ(std::string(none.write(cproperty::kAll)), "<qzTable:>");
	EXPECT_EQ(none.QueryInterface(IID_IDATALINKTABLETABLEATTR), nullptr);
	EXPECT_EQ(std::string(none.write(cproperty::kName)), "qzTable");
}
