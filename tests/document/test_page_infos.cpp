// The page-template record of a page: pages holding the same values share
// one block, a change of one page leaves the others as they were, and every
// value reads and writes as that of a record of its own.

#include <gtest/gtest.h>

#include <string>

#include "base/typedlists.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/pagetemplates.h"

namespace {

// A document of n pages without any page-template list.
struct Pages {
	pagetemplates::hooks saved = pagetemplates::get_hooks();
	cdocument doc{ cstring(), PMPoint(400, 500), kZeroRect, kZeroRect, 1, false };
	explicit Pages(int n)
	{
		pagetemplates::set_hooks(pagetemplates::hooks());
		for (int i = 0; i < n; i++)
			doc.add_page(UIDRef::gNull, kNoPosition, -1, cstring(std::to_string(i + 1).c_str()), kZeroPoint,
				kZeroRect, kZeroRect, UID());
	}
	~Pages() { pagetemplates::set_hooks(saved); }
	PageTemplatesPageInfos& info(uint32 i) { return doc.get_page(i)->fPageData; }
};

// What a build gives a page: the template id, the activation and the
// background layers.
void build(PageTemplatesPageInfos& info, SInt32 templateID, SInt32 active)
{
	info.ChangeValue(kPageInfoID, idtype(templateID, 0, 0, ""), cstring(), PMRect_(), PMReal(0));
	info.ChangeValue(kPageInfoActivated, idtype(active, 0, 0, ""), cstring(), PMRect_(), PMReal(0));
	StringList layers;
	layers.insert(new cstring("Back"), -1);
	layers.insert(new cstring("say \"hi\""), -1);
	info.SetBkLayers(layers);
	layers.clear(true);
}

std::string layers_of(const PageTemplatesPageInfos& info)
{
	StringList layers;
	info.GetBkLayers(layers);
	std::string all;
	StringList walk(layers);
	for (cstring* s = walk.first(); s; s = walk.next())
		all += std::string(s->c_str()) + "|";
	layers.clear(true);
	return all;
}

SInt32 number(const PageTemplatesPageInfos& info, PageInfoSlot slot)
{
	idtype id(-7, 0, 0, "");
	cstring s;
	PMRect_ rc;
	PMReal r;
	EXPECT_EQ(info.GetValue(slot, id, s, rc, r), 0);
	return id.l1;
}

std::string text(const PageTemplatesPageInfos& info, PageInfoSlot slot)
{
	idtype id;
	cstring s("unset");
	PMRect_ rc;
	PMReal r;
	EXPECT_EQ(info.GetValue(slot, id, s, rc, r), 0);
	return s.c_str();
}

}  // namespace

TEST(PageInfos, PagesWithTheSameValuesShareOneRecord)
{
	Pages p(4);
	EXPECT_TRUE(p.info(0).shares_with(p.info(3)));  // new pages: the blank record
	build(p.info(0), 9, 1);
	build(p.info(1), 9, 1);
	build(p.info(2), 9, 0);
	EXPECT_TRUE(p.info(0).shares_with(p.info(1)));
	EXPECT_FALSE(p.info(0).shares_with(p.info(2)));
	EXPECT_FALSE(p.info(0).shares_with(p.info(3)));

	// A record of its own given the same values writes the same text.
	PageTemplatesPageData own;
	own.ChangeValue(kPageInfoID, idtype(9, 0, 0, ""));
	own.ChangeValue(kPageInfoActivated, 1);
	StringList layers;
	layers.insert(new cstring("Back"), -1);
	layers.insert(new cstring("say \"hi\""), -1);
	own.SetBkLayers(layers);
	layers.clear(true);
	EXPECT_EQ(std::string(p.info(0).WriteToString().c_str()), std::string(own.WriteToString().c_str()));
	EXPECT_EQ(std::string(p.info(1).WriteToString().c_str()), std::string(own.WriteToString().c_str()));

	for (uint32 i : { 0u, 1u, 2u }) {
		EXPECT_EQ(number(p.info(i), kPageInfoID), 9);
		EXPECT_EQ(layers_of(p.info(i)), "Back|say \"hi\"|");
	}
	EXPECT_EQ(number(p.info(0), kPageInfoActivated), 1);
	EXPECT_EQ(number(p.info(2), kPageInfoActivated), 0);
	EXPECT_EQ(number(p.info(3), kPageInfoID), 0);
	EXPECT_EQ(layers_of(p.info(3)), "");
}

TEST(PageInfos, ChangingOnePageLeavesTheOthers)
{
	Pages p(3);
	for (uint32 i = 0; i < 3; i++)
		build(p.info(i), 4, 1);
	ASSERT_TRUE(p.info(0).shares_with(p.info(2)));

	p.info(1).ChangeValue(kPageInfoName, idtype(), cstring("Own name"), PMRect_(), PMReal(0));
	EXPECT_EQ(text(p.info(1), kPageInfoName), "Own name");
	EXPECT_EQ(text(p.info(0), kPageInfoName), "");
	EXPECT_EQ(text(p.info(2), kPageInfoName), "");
	EXPECT_FALSE(p.info(0).shares_with(p.info(1)));
	EXPECT_TRUE(p.info(0).shares_with(p.info(2)));

	// Back to the same values: shared again.
	p.info(1).ChangeValue(kPageInfoName, idtype(), cstring(), PMRect_(), PMReal(0));
	EXPECT_TRUE(p.info(0).shares_with(p.info(1)));

	// Read from a tag string: the values of the string, the others unchanged.
	p.info(2).ReadFromString(p.info(0).WriteToString() + cstring(" Docu='x'"), false);
	EXPECT_EQ(text(p.info(2), kPageInfoDocu), "x");
	EXPECT_EQ(text(p.info(0), kPageInfoDocu), "");
	EXPECT_EQ(number(p.info(2), kPageInfoID), 4);
}

TEST(PageInfos, ARecordTakenForChangingIsThePagesAlone)
{
	Pages p(3);
	build(p.info(0), 6, 1);
	build(p.info(1), 6, 1);
	PageTemplatesPageData* mine = p.info(0).GetData();
	ASSERT_NE(mine, nullptr);
	EXPECT_FALSE(p.info(0).shares_with(p.info(1)));
	mine->fID = idtype(8, 0, 0, "");
	EXPECT_EQ(number(p.info(0), kPageInfoID), 8);
	EXPECT_EQ(number(p.info(1), kPageInfoID), 6);

	// Another page given the values the taken record had does not take it.
	build(p.info(2), 8, 1);
	EXPECT_FALSE(p.info(2).shares_with(p.info(0)));
	mine->fName = "changed later";
	EXPECT_EQ(text(p.info(2), kPageInfoName), "");
}

TEST(PageInfos, APageRunOfOneTemplateKeepsOneRecord)
{
	// A build names the template, then the activation, then the layers on
	// every page in turn: every page of the run ends on the first one's block,
	// however long the run.
	Pages p(40);
	for (uint32 i = 0; i < 40; i++)
		build(p.info(i), 9, 0);
	for (uint32 i = 1; i < 40; i++)
		EXPECT_TRUE(p.info(0).shares_with(p.info(i))) << "page " << i + 1;
	EXPECT_EQ(number(p.info(39), kPageInfoID), 9);
}

namespace {

// Every member a page record's values live in, as one text.
std::string fields_of(const PageTemplatesPageData& d)
{
	std::string all = std::to_string(d.fActivated) + "/" + d.fName.c_str() + "/";
	const auto id = [&all](const idtype& v) {
		all += std::to_string(v.l1) + "," + std::to_string(v.l2) + "," + std::to_string(v.l3) + "," +
			std::to_string(v.l4) + "," + v.s1.c_str() + "," + std::to_string(v.compares) + "/";
	};
	id(d.fID);
	for (int i = 0; i < 10; i++) {
		all += std::to_string(d.fBool[i]) + "," + std::to_string(d.fInt[i]) + "," + d.fString[i].c_str() + ",";
		all += std::to_string(ToDouble(d.fReal[i])) + ",";
		id(d.fIDs[i]);
	}
	return all;
}

PageTemplatesPageData record(SInt32 n, const char* text, bool16 activated, bool16 flags)
{
	PageTemplatesPageData d;
	d.fActivated = activated;
	d.fID = idtype(n, n + 1, n + 2, text);
	d.fID.l4 = 9;
	d.fName = text;
	d.SetPageType(n);
	d.SetBarrierType(-n);
	d.SetDirection(n + 3);
	d.fIDs[0] = idtype(n * 7, 0, -1, text);
	d.fIDs[1] = idtype(0, n, 0, "");
	d.SetMasterpages(text);
	d.SetDocu(cstring(text) + cstring(" docu"));
	d.SetAutoOposite(flags);
	d.SetAutoSuccessor(static_cast<bool16>(flags * 2));
	d.fString[3] = cstring(text) + cstring(",Back");
	d.fString[5] = "untouched";
	d.fInt[6] = 66;
	return d;
}

}  // namespace

// A page taking the values of a list record takes them as they read back
// from the record's tag string, whichever way they are taken.
TEST(PageInfos, TakingARecordsValuesIsReadingItsTagString)
{
	const struct {
		SInt32 n;
		const char* text;
		bool16 activated, flags;
	} rows[] = {
		{ 0, "", 0, 0 },
		{ 1, "Template 1", 1, 1 },
		{ -5, "A-Master, B-Master", 3, 2 },
		{ 2147483647, "x=1 y='2'", 1, 0 },
		{ -2147483647 - 1, "back\\slash", 0, 1 },
		{ -2147483647 - 1, "Min", 1, 0 },
		{ 4294967296 + 5, "Wide", 1, 0 },
		{ 42, "tab\there", 1, 1 },
		{ 7, "caf\xc3\xa9", 1, 0 },
		{ 12, "  spaced  ", 0, 0 },
		{ 13, "line\rfeed", 1, 1 },
	};
	int fast = 0;
	for (const auto& row : rows) {
		for (const char* own : { "", "Own" }) {
			const PageTemplatesPageData rec = record(row.n, row.text, row.activated, row.flags);
			PageTemplatesPageData read = record(3, own, 1, 1);
			PageTemplatesPageData taken = read;
			read.ReadFromString(rec.WriteToString());
			if (taken.TakeWrittenValues(rec)) {
				fast++;
				EXPECT_EQ(fields_of(taken), fields_of(read)) << row.text;
			}
			else
				EXPECT_EQ(fields_of(taken), fields_of(record(3, own, 1, 1))) << row.text;
		}
	}
	EXPECT_EQ(fast, 12);
	// A record of a class of its own is read from its string.
	struct written_otherwise : PageTemplatesPageData {
		cstring WriteToString() const override { return cstring("Name='Other'"); }
	};
	written_otherwise other;
	PageTemplatesPageData plain = record(3, "Own", 1, 1);
	EXPECT_FALSE(plain.TakeWrittenValues(other));
	EXPECT_FALSE(other.TakeWrittenValues(plain));
	// A record taking its own values reads them as a round trip does.
	PageTemplatesPageData self = record(4, "Self", 5, 3);
	PageTemplatesPageData read = self;
	read.ReadFromString(self.WriteToString());
	ASSERT_TRUE(self.TakeWrittenValues(self));
	EXPECT_EQ(fields_of(self), fields_of(read));
}
