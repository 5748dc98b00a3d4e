// A product planning as the publishing server's records carry it: read from
// its XML form, copied, written back and read field by field.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/runtime/pubxml.h"

namespace {

using DR = documents_records;

// Every field of a planning set, in the order of its XML form.
const char* const kPlanningXml =
	"<planning><bucketId>b</bucketId><bucketRefs><bucketRef>b1</bucketRef><bucketRef>b2</bucketRef></bucketRefs>"
	"<contextAssortment>ca</contextAssortment><contextCountry>cc</contextCountry>"
	"<contextLanguage>cl</contextLanguage><contextWell>cw</contextWell><contextMarket>cm</contextMarket>"
	"<contextTargetGroup>ct</contextTargetGroup><contextPublication>cp</contextPublication>"
	"<contextDocumentId>cd</contextDocumentId><cordRefs><cordRef>c1</cordRef></cordRefs>"
	"<createdBy>by</createdBy><createdOn>on</createdOn><deleted>1</deleted><dpTemplateId>dp</dpTemplateId>"
	"<entityBucketId>eb</entityBucketId><entityModelId>em</entityModelId>"
	"<entityPlanningId>ep</entityPlanningId><id>7</id><identifier>ident</identifier><importId>8</importId>"
	"<keyValueRefs><keyValueRef>k1</keyValueRef></keyValueRefs><label>lab</label>"
	"<children><planning>ch1</planning></children><mediaAssetRefs><mediaAssetRef>m1</mediaAssetRef>"
	"</mediaAssetRefs><metaData><metaData>md1</metaData></metaData><origin>or</origin><pageId>pg</pageId>"
	"<pageTemplateElementId>9</pageTemplateElementId><pageTemplateId>10</pageTemplateId>"
	"<parentPlanningId>pp</parentPlanningId><priceRefs><priceRef>p1</priceRef></priceRefs>"
	"<printTemplateId>11</printTemplateId><sequence>12</sequence>"
	"<tableDataRefs><tableDataRef>t1</tableDataRef></tableDataRefs><textRefs><textRef>x1</textRef>"
	"<textRef>x2</textRef></textRefs><timestamp>ts</timestamp><updatedBy>ub</updatedBy>"
	"<updatedOn>uo</updatedOn><usePrintPageTemplate>13</usePrintPageTemplate><version>v</version>"
	"<xPosBottomRight>1.5</xPosBottomRight><xPosTopLeft>2.5</xPosTopLeft>"
	"<yPosBottomRight>3.5</yPosBottomRight><yPosTopLeft>4.5</yPosTopLeft></planning>";

// Turns a record into text so that whole records can be compared in one step; a field that got
// lost or changed shows up as a difference in the XML.
std::string text_of(const DR::Planning& p)
{
	return std::string(publication::record_to_xml(&p, "planning").c_str());
}

}  // namespace

// Each field reads from its element, and the written form carries each one
// back in its order: a copy writes the same text.
TEST(PlanningRecord, EveryFieldReadsCopiesAndWritesBack)
{
	// The reader returns a new record that the caller owns, or null, which the next line rules out
	// before it is used.
	std::unique_ptr<DR::Planning> p(publication::record_from_xml<DR::Planning>(kPlanningXml));
	ASSERT_TRUE(p);
	int32 l = 0;
	double d = 0;
	cstring s;
	StringList list;
	// Each row names the one output its field fills; the other outputs are expected to stay 0 or
	// empty. Lists are checked by their length, two for bucketRefs and one for children.
	const struct {
		DR::value_selector selector;
		int32 number;
		double real;
		const char* text;
		int items;
	} cases[] = {{DR::bucketId, 0, 0, "b", 0}, {DR::contextDocumentId, 0, 0, "cd", 0}, {DR::deleted, 1, 0, "", 0},
		{DR::id, 7, 0, "", 0}, {DR::label, 0, 0, "lab", 0}, {DR::usePrintPageTemplate, 13, 0, "", 0},
		{DR::version, 0, 0, "v", 0}, {DR::yPosTopLeft, 0, 4.5, "", 0}, {DR::xPosBottomRight, 0, 1.5, "", 0},
		{DR::bucketRefs, 0, 0, "", 2}, {DR::children, 0, 0, "", 1}, {DR::textRefs, 0, 0, "", 2}};
	for (const auto& c : cases) {
		SCOPED_TRACE(int(c.selector));
		// All outputs are reset for each field, because a value left from the previous selector
		// would otherwise pass for one that the call had set.
		l = 0;
		d = 0;
		s = cstring();
		list.clear(true);
		DR::get_planning_value(p.get(), c.selector, l, d, s, &list);
		EXPECT_EQ(l, c.number);
		EXPECT_EQ(d, c.real);
		EXPECT_EQ(std::string(s.c_str()), c.text);
		EXPECT_EQ(list.length(), c.items);
	}
	list.clear(true);

	const std::string written = text_of(*p);
	std::string::size_type at = 0;
	// Each search starts at the previous hit, so an element written too early is not found and the
	// order is tested along with the content. The two reals leave out the closing bracket, which
	// lets further decimals follow 2.5 and 4.5.
	for (const char* element : {"<bucketId>b<", "<bucketRef>b2<", "<contextAssortment>ca<", "<cordRef>c1<",
			 "<deleted>1<", "<id>7<", "<keyValueRef>k1<", "<planning>ch1<", "<metaData>md1<", "<pageId>pg<",
			 "<pageTemplateId>10<", "<priceRef>p1<", "<sequence>12<", "<textRef>x2<", "<version>v<",
			 "<xPosTopLeft>2.5", "<yPosTopLeft>4.5"}) {
		const std::string::size_type found = written.find(element, at);
		// Has to stop the test on a miss, since the next search would start from npos.
		ASSERT_NE(found, std::string::npos) << element << " after " << at << " in " << written;
		at = found;
	}

	DR::Planning copy;
	// An entry already in the target: assignment must replace it, giving the 2 entries of the
	// source and not 3.
	copy.textRefs.insert(new cstring("old"));
	copy = *p;
	EXPECT_EQ(text_of(copy), written);
	ASSERT_EQ(copy.textRefs.length(), 2);
	// Different pointers show that the strings themselves were copied, so either record can be
	// destroyed without harming the other.
	EXPECT_NE(copy.textRefs.get_object(0), p->textRefs.get_object(0));
}

// A real is written with every digit of its whole part: the largest reads
// back as it was.
TEST(PlanningRecord, LargeRealsReadBackAsWritten)
{
	DR::Planning p;
	// In plain decimal notation 1e63 has 64 digits and the next value, the lowest double, 309.
	// Both are compared exactly, so a fixed-size number buffer or a shortened mantissa would show.
	p.xPosTopLeft = 1e63;
	p.yPosTopLeft = -1.7976931348623157e308;
	std::unique_ptr<DR::Planning> again(publication::record_from_xml<DR::Planning>(text_of(p).c_str()));
	ASSERT_TRUE(again);
	EXPECT_EQ(again->xPosTopLeft, 1e63);
	EXPECT_EQ(again->yPosTopLeft, -1.7976931348623157e308);
}
