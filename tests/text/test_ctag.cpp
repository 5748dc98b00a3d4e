// Placeholder runs: the ctag property, its text form and its copies.

#include <gtest/gtest.h>

#include <string>

#include "items/frametags.h"
#include "text/ctag.h"

namespace {

std::string s(const cstring& c) { return std::string(c); }

IDataLinkDataTagTextAttr* tag_of(ctag& t)
{
	return dynamic_cast<IDataLinkDataTagTextAttr*>(t.QueryInterface(IID_IDataLinkDATATAGTEXTATTR));
}

}  // namespace

TEST(Ctag, EndRunWritesEmptyTag)
{
	ctag end{cstring()};
	EXPECT_EQ(s(end.write(cproperty::kAll)), "<qz:>");
	EXPECT_EQ(s(end.write(cproperty::kContent)), "");
	EXPECT_EQ(s(end.write(cproperty::kName)), "qz");
	EXPECT_EQ(tag_of(end), nullptr);
}

TEST(Ctag, ValueReadAndWritten)
{
	ctag t{cstring(" 12, 4711, 2, 3, 'ab''c', definition 1 2 3 4 5 6 7 8 9 10, infos1 'x', created '20240131235959', "
				   "modified '20240131235959'")};
	IDataLinkDataTagTextAttr* tag = tag_of(t);
	ASSERT_NE(tag, nullptr);
	EXPECT_EQ(tag->GetPlaceholderID(), 12);
	EXPECT_EQ(tag->GetID(), idtype(4711, 2, 3, "ab'c"));
	EXPECT_EQ(s(t.write(cproperty::kAll)),
		"<qz: 12, 4711, 2, 3, 'ab''c', definition 1 2 3 4 5 6 7 8 9 10, infos1 'x', infos2 '', prefix '', "
		"prefixifempty '', postfix '', postfixifempty '', created '20240131235959', modified '20240131235959', "
		"rules '', functionvariables '', valuehashes ''>");
	EXPECT_EQ(t.QueryInterface(IID_IDataLinkDATATAGTEXTATTR_PROP), nullptr);
	// A short value: the record id ends where its parts stop.
	ctag shortTag{cstring("7, 1")};
	EXPECT_EQ(tag_of(shortTag)->GetID(), idtype(1, 0, 0, ""));
	EXPECT_EQ(s(shortTag.write(cproperty::kContent)).rfind(" 7, 1, 0, 0, '', definition 0 0 0 0 0 0 0 0 0 0, ", 0), 0u);
}

TEST(Ctag, StringIdEscapesBecomeUtf8AndComeBack)
{
	ctag t{cstring(" 1, 2, 0, 0, 'M<0x00FC>ller\\\\x'")};
	EXPECT_EQ(s(tag_of(t)->GetID().s1), "M\xC3\xBCller\\x");
	EXPECT_EQ(s(t.write(cproperty::kContent)).rfind(" 1, 2, 0, 0, 'M<0x00FC>ller\\\\x', definition", 0), 0u);
	ctag copy{cstring(t.write(cproperty::kContent))};
	EXPECT_EQ(tag_of(copy)->GetID(), tag_of(t)->GetID());
}

TEST(Ctag, SetValueKeepsOrReplacesTheTag)
{
	ctag t{cstring(" 1, 2")};
	IDataLinkDataTagTextAttr* first = tag_of(t);
	t.set_value(cstring(" 1, 2"));
	EXPECT_EQ(tag_of(t), first);
	t.set_value(cstring());
	EXPECT_EQ(tag_of(t), nullptr);
	EXPECT_EQ(s(t.write(cproperty::kContent)), "");
}

TEST(Ctag, CopiesAreIndependent)
{
	ctag t{cstring(" 5, 6, 7, 8, 'x'")};
	EXPECT_EQ(t.duplicate(nullptr, nullptr), nullptr);
	ctag* copy = t.duplicate_tag(nullptr);
	ASSERT_NE(copy, nullptr);
	EXPECT_NE(tag_of(*copy), tag_of(t));
	EXPECT_EQ(s(copy->write(cproperty::kContent)), s(t.write(cproperty::kContent)));
	delete copy;
	// An adopted tag object belongs to the ctag.
	auto* own = new DataLinkDataTagTextAttr(nullptr);
	own->SetPlaceholderID(3);
	ctag adopted(own, false);
	EXPECT_EQ(tag_of(adopted), own);
	EXPECT_FALSE(qz_tag_changed(own, tag_of(adopted)));
	EXPECT_TRUE(qz_tag_changed(own, nullptr));
	EXPECT_FALSE(qz_tag_changed(nullptr, nullptr));
}
