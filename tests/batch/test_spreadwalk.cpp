// The spread walk of the page-based reports: spread and page scope, the
// running page index and x offsets, spreads without nodes leaving no trace,
// an error of a page callback ending the walk, the spread description and
// the master walk.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/quiet_alerts.h"
#include "batch/cmdcontext.h"
#include "batch/spreadwalk.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "xml/xmlnode.h"
#include "xml_text.h"

namespace {

using C = CmdContext;

using batchtest::text;

// Three spreads of two pages 300 points wide, the first page of each 400
// points high.
struct WalkDoc {
	// Declared before the document, so it is in force while the document is made and until the
	// destructor body has deleted it.
	testutil::Quiet quiet;
	cdocument* d = new cdocument(cstring(), PMPoint(300, 400), kZeroRect, kZeroRect, 2, false);
	WalkDoc()
	{
		// Starts from an empty document, so that the spreads added below get the indexes 0 to 2.
		d->clear();
		for (int s = 0; s < 3; ++s) {
			cspread* spread = d->add_spread(UIDRef::gNull, kNoPosition);
			// Page 0 of a spread is 300 wide and page 1 is 400, so the second page starts at x 300
			// and the spread is 700 wide. No spread is named, and the pages land in the one just
			// added.
			for (int p = 0; p < 2; ++p)
				d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), PMPoint(300 + 100 * p, 400), kZeroRect,
					kZeroRect, UID());
			(void)spread;
		}
	}
	~WalkDoc() { delete d; }
	// Both helpers use the found spread or page unchecked, so s must be 0 to 2 and p 0 or 1.
	UIDRef spread(int s) { return d->get_spread(static_cast<uint32>(s))->fUIDRef; }
	UIDRef page(int s, int p) { return d->get_spread(static_cast<uint32>(s))->get_page(static_cast<uint32>(p))->fUIDRef; }
};

// One "p" per page with its spread, index and x offset; page index 3 fails
// with error 77 when the context asks for it (targetID 77).
XMLNodes* page_nodes(CmdContext& c, const UIDRef&, int32 spreadIndex, const UIDRef&, int32 pageIndex,
	double xoffset, double, void*)
{
	// The context's targetID doubles as a switch for this callback. A null list together with
	// c.error set makes the walk stop.
	if (c.targetID == 77 && pageIndex == 3) {
		c.error = 77;
		return nullptr;
	}
	// A null list without an error is no failure: the walk goes on and leaves spread 1 out.
	if (c.targetID == 5 && spreadIndex == 1)
		return nullptr;
	auto* list = new XMLNodes;
	auto* n = new XMLNode("p", XMLNode::kNormal);
	n->add_attr_child("s", cstring(nullptr, "%d", static_cast<int>(spreadIndex)));
	n->add_attr_child("i", cstring(nullptr, "%d", static_cast<int>(pageIndex)));
	n->add_attr_child("x", cstring(nullptr, "%g", xoffset));
	list->insert(n);
	return list;
}

// Gives the error code and the built tree in one string, so a single comparison covers both.
std::string walk(WalkDoc& doc, C& c, bool nested)
{
	std::unique_ptr<XMLNode> root(new XMLNode("r", XMLNode::kNormal));
	// The flat pair puts the page nodes straight below the root, while the nested pair wraps them
	// in spread and pages elements.
	const ErrorCode e = server::iterate_spreads(c, root.get(), nested ? &server::spread_node : &server::spread_flat,
		nested ? &server::pages_node : &server::pages_flat, &page_nodes, nullptr, nullptr, nullptr);
	(void)doc;
	return std::to_string(e) + ":" + text(root.get());
}

TEST(SpreadWalk, ScopesIndexesAndOffsets)
{
	WalkDoc doc;
	// The page index runs on through the document while x starts again in each spread: page 3 is
	// the second page of spread 1 and sits at x 300.
	C all(doc.d->fUIDRef, 0, C::kDocument);
	EXPECT_EQ("0:<r><p s=\"0\" i=\"0\" x=\"0\"/><p s=\"0\" i=\"1\" x=\"300\"/><p s=\"1\" i=\"2\" x=\"0\"/>"
			  "<p s=\"1\" i=\"3\" x=\"300\"/><p s=\"2\" i=\"4\" x=\"0\"/><p s=\"2\" i=\"5\" x=\"300\"/></r>",
		walk(doc, all, false));
	// Spreads outside the scope still count for the page index, so the first page of spread 2 is 4
	// and not 0.
	C spread(doc.d->fUIDRef, doc.spread(2), C::kSpread);
	EXPECT_EQ("0:<r><p s=\"2\" i=\"4\" x=\"0\"/><p s=\"2\" i=\"5\" x=\"300\"/></r>", walk(doc, spread, false));
	// A single page keeps its document index 5, but its x offset is 0 although it is the right
	// page of its spread.
	C page(doc.d->fUIDRef, doc.page(2, 1), C::kPage);
	EXPECT_EQ("0:<r><p s=\"2\" i=\"5\" x=\"0\"/></r>", walk(doc, page, false));
	// The callback fails at page 3. The nodes made before it stay in the tree, even page 2 of the
	// same spread, and the walk returns the callback's code.
	C failing(doc.d->fUIDRef, 77, C::kDocument);
	EXPECT_EQ("77:<r><p s=\"0\" i=\"0\" x=\"0\"/><p s=\"0\" i=\"1\" x=\"300\"/><p s=\"1\" i=\"2\" x=\"0\"/></r>",
		walk(doc, failing, false));
	C none(UIDRef::gNull, 0, C::kDocument);
	XMLNode root("r", XMLNode::kNormal);
	EXPECT_EQ(-1, server::iterate_spreads(none, &root, nullptr, nullptr, &page_nodes, nullptr, nullptr, nullptr));
}

TEST(SpreadWalk, SpreadNodesAndSpreadsWithoutNodes)
{
	WalkDoc doc;
	// Four different values, so that two swapped sides of the bleed would show in the expected
	// text.
	doc.d->fBleed = PMRect_(1, 2, 3, 4);
	doc.d->fUniformBleed = false;
	// In spread scope without a target reference the walk covers all spreads. The 5 stays behind
	// as targetID, which tells page_nodes to give nothing for spread 1.
	C c(doc.d->fUIDRef, 5, C::kSpread);
	c.targetRef = UIDRef::gNull;
	const std::string out = walk(doc, c, true);
	const std::string spread0 =
		"<spread id=\"0\" uid=\"" + std::to_string(doc.spread(0).GetUID().Get()) +
		"\"><record id=\"0\" id2=\"0\" id3=\"0\" sid=\"\"/><contains pages=\"2\"/><dimensions><size "
		"width=\"700.000000\" height=\"400.000000\"/><bleed left=\"1.000000\" top=\"2.000000\" right=\"3.000000\" "
		"bottom=\"4.000000\" uni=\"false\"/><slug left=\"0.000000\" top=\"0.000000\" right=\"0.000000\" "
		"bottom=\"0.000000\" uni=\"true\"/></dimensions><pages><p s=\"0\" i=\"0\" x=\"0\"/><p s=\"0\" i=\"1\" "
		"x=\"300\"/></pages></spread>";
	EXPECT_EQ(0u, out.find("0:<r>" + spread0)) << out;
	// The second spread gave no nodes: neither its spread nor its pages.
	EXPECT_EQ(std::string::npos, out.find("<spread id=\"1\"")) << out;
	// The spread after the one left out keeps its own index 2; the ids are not closed up.
	EXPECT_NE(std::string::npos, out.find("<spread id=\"2\"")) << out;
}

TEST(SpreadWalk, MasterWalk)
{
	WalkDoc doc;
	// Creating the masters with the document's database is enough for the walk over fDocMasters
	// below to report both.
	auto* a = new cmasterspread(UIDRef(&doc.d->fDB, UID(901)), "A", "Master", PMPoint(200, 300), 3, UID());
	auto* b = new cmasterspread(UIDRef(&doc.d->fDB, UID(905)), "B", "Based", PMPoint(200, 300), 1, UID(901));
	// Gives master B one user, so its used_in lists page 0 while that of A stays empty.
	doc.d->get_page(0)->fMasterSpread = b;
	C c(doc.d->fUIDRef, 0, C::kDocument);
	std::unique_ptr<XMLNode> root(new XMLNode("masters", XMLNode::kNormal));
	// The master list as an argument turns the walk from the document's spreads to the masters;
	// the same page callback serves both.
	EXPECT_EQ(0, server::iterate_spreads(c, root.get(), &server::spread_flat, &server::pages_flat, &page_nodes,
					 nullptr, doc.d->fDocMasters.get(), nullptr));
	const std::string out = text(root.get());
	EXPECT_NE(std::string::npos,
		out.find("<master id=\"901\" prefix=\"A\" name=\"Master\" width=\"200.000000\" height=\"300.000000\" "
				 "pagenum=\"3\" parentid=\"0\"><masterpages><masterpage uid="))
		<< out;
	EXPECT_NE(std::string::npos, out.find("pagenum=\"1\" parentid=\"901\"")) << out;
	EXPECT_NE(std::string::npos, out.find("<used_in><page id=\"0\" uid=\"")) << out;
	// Master pages are numbered within their spread.
	EXPECT_NE(std::string::npos,
		out.find("<used_in/><p s=\"0\" i=\"0\" x=\"0\"/><p s=\"0\" i=\"1\" x=\"200\"/><p s=\"0\" i=\"2\" "
				 "x=\"400\"/></master>"))
		<< out;
	// A has three pages 200 wide at x 0, 200 and 400. B is the second master, hence s 1, and its
	// only page starts at index 0 and x 0 again.
	EXPECT_NE(std::string::npos, out.find("<p s=\"1\" i=\"0\" x=\"0\"/></master>")) << out;
	(void)a;
}

}  // namespace
