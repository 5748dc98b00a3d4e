// The scripts that steer a build: the preambles of the check-size,
// page-item and sequence scripts (entry order and texts, handles in place
// of addresses, string ids split from the raw id and then escaped), the
// product placement script (cells read back, the message buffer) and the
// page-template-applied script (the record of the page, the page number,
// the list's cursor).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "../common/services.h"
#include "document/cdocobject.h"
#include "document/cpage.h"
#include "document/pagetemplates.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/placeholderaction.h"
#include "products/buildscripts.h"
#include "products/pagetemplatelist.h"
#include "products/productsservice.h"

namespace {

using PS = IProductsServiceUtils;

// text must be the entries, in order; the first entry that differs is named.
void expect_entries(const std::string& text, const std::vector<std::string>& entries)
{
	// The position moves on by the length of each entry that matched, so the entries must join
	// without a gap. It never passes the end of the text, which keeps compare and substr from
	// throwing.
	size_t at = 0;
	for (size_t i = 0; i < entries.size(); i++) {
		// ASSERT_EQ leaves only this helper, not the calling test. Going on after a mismatch would
		// report every later entry as wrong too.
		ASSERT_EQ(text.compare(at, entries[i].size(), entries[i]), 0)
			<< "entry " << i + 1 << " expected [" << entries[i] << "] at [" << text.substr(at, 80) << "]";
		at += entries[i].size();
	}
	// Without this check, text added behind the last expected entry would go unnoticed.
	EXPECT_EQ(at, text.size()) << "after the last entry: [" << text.substr(at) << "]";
}

// The state of one product: string id a"b|--|c\d#e (two string-id parts,
// two publication parts).
buildscripts::build_state one_product()
{
	buildscripts::build_state s;
	// The id is cut in two ways. At |--| it gives a"b and c\d#e for the record string ids; at # it
	// gives a"b|--|c\d and e for the publication ids. The quote and the backslash show that each
	// part is escaped after the cut.
	s.record = idtype(7, 8, 9, "a\"b|--|c\\d#e");
	s.pageNum = 3;
	s.layer = "L\"1";
	s.pageItem = 130;
	s.pageItemName = "C";
	s.pageTemplate = 1;
	s.pageTemplateName = "Catalogue";
	s.seq = 2;
	s.elementName = "Single";
	s.place = PMRect_(60, 410, 160, 450);
	s.gridPosition = PMPoint(110, 20);
	s.element = PMRect_(50, 400, 250, 600);
	s.counter = 4;
	s.documentID = "D\\1";
	return s;
}

// The preambles only print these numbers and nothing here follows them as handles. They all
// differ, so two handles that were mixed up show in the text.
buildscripts::handles some_handles()
{
	buildscripts::handles h;
	h.frames = 1001;
	h.previousFrames = 1002;
	h.products = 1003;
	h.productsDirect = 1004;
	h.product = 1005;
	h.importer = 1006;
	h.cell = 1007;
	return h;
}

// These eight entries stand in the same form in all the preambles of a product. The record id
// keeps its |--| because only the # separates here, and the six ids without a part are still
// declared, as empty strings.
const std::vector<std::string> kPubEntries = {"char\t\tgPSRecordId[] = \"a\\\"b|--|c\\\\d\";\n",
	"char\t\tgPSGroupId[] = \"e\";\n", "char\t\tgPSEntityId[] = \"\";\n", "char\t\tgPSEntityClass[] = \"\";\n",
	"char\t\tgPSParentRecordId[] = \"\";\n", "char\t\tgPSParentGroupId[] = \"\";\n",
	"char\t\tgPSParentEntityId[] = \"\";\n", "char\t\tgPSParentEntityClass[] = \"\";\n"};

// The head is taken by value, so the caller's vector stays unchanged and can serve a second row,
// as checksizeHead does.
std::vector<std::string> with_pubs(std::vector<std::string> head, const std::vector<std::string>& tail)
{
	head.insert(head.end(), kPubEntries.begin(), kPubEntries.end());
	head.insert(head.end(), tail.begin(), tail.end());
	return head;
}

// A placement action of build_preactions for one test.
struct PreAction {
	// The object is owned here, while the list holds the same pointer for as long as this guard
	// lives.
	PlaceHolderAction* a;
	PlaceHolderActions& list;
	PreAction(PlaceHolderActions& actions, int32 id, const char* text)
		: a(new PlaceHolderAction(id, PlaceHolderAction::kUntyped, cstring("a"), cstring(), cstring(), datapool(),
			  false)),
		  list(actions)
	{
		a->statement = text;
		list.insert(a, -1);
	}
	// The action leaves the list before it is deleted; otherwise the list, which is not the
	// guard's own, would keep a dangling pointer.
	~PreAction()
	{
		list.remove_object(a);
		delete a;
	}
	// A copy would remove and delete the same action a second time.
	PreAction(const PreAction&) = delete;
	PreAction& operator=(const PreAction&) = delete;
};

}  // namespace

TEST(BuildScripts, PreamblesOfOneProduct)
{
	const buildscripts::build_state s = one_product();
	const buildscripts::handles h = some_handles();
	const std::vector<std::string> checksizeHead = {"int \t\t\tgRecordID \t\t\t= 7;\n",
		"int \t\t\tgRecordID2 \t\t\t= 8;\n", "int \t\t\tgRecordID3 \t\t\t= 9;\n",
		"char \t\t\tgRecordStringID[] \t= \"a\\\"b|--|c\\\\d#e\";\n", "char \t\t\tgRecordStringID1[] \t= \"a\\\"b\";\n",
		"char \t\t\tgRecordStringID2[] \t= \"c\\\\d#e\";\n", "char \t\t\tgRecordStringID3[] \t= \"\";\n"};
	// Some entries begin with a line break and others end with one. The texts are joined without
	// separators, so tabs, blanks and breaks must be kept exactly as they are.
	const std::vector<std::string> checksizeTail = {"int \t\t\tgPageNum\t\t \t= 3;\n",
		"int \t\t\tgTemplateID \t\t= 130;\n", "char \t\t\tgTemplateName[] \t= \"C\";\n",
		"int \t\t\tgPageTemplateID \t= 1;\n", "char \t\t\tgPageTemplateName[] = \"Catalogue\";\n",
		"int \t\t\tgElement\t\t \t= 2;\n", "char \t\t\tgElementName[] \t\t= \"Single\";\n",
		"\nfloat\t\t\tgGridPosX\t\t\t= 110.000000;", "\nfloat\t\t\tgGridPosY\t\t\t= 20.000000;",
		"\nfloat\t\t\tgElementLeft\t\t= 50.000000;", "\nfloat\t\t\tgElementTop\t\t\t= 400.000000;",
		"\nfloat\t\t\tgElementRight\t\t= 250.000000;", "\nfloat\t\t\tgElementBottom\t\t= 600.000000;",
		"ItemList \t\tgFrames \t\t\t= 1001;\n", "ItemList \t\tgPreviousFrames \t= 1002;\n",
		"\nProductList   gProducts \t\t\t= 1003;", "\nProductList   gProductsDirect \t= 1004;",
		"\nProduct   \tgProduct \t\t\t= 1005;", "\nProduct   \tgProductCounter \t= 4;"};
	const std::vector<std::string> seqHead = {"int \t\tgRecordID \t\t\t= 7;\n", "int \t\tgRecordID2 \t\t= 8;\n",
		"int \t\tgRecordID3 \t\t= 9;\n", "char \t\tgRecordStringID[] \t= \"a\\\"b|--|c\\\\d#e\";\n",
		"char \t\tgRecordStringID1[] \t= \"a\\\"b\";\n", "char \t\tgRecordStringID2[] \t= \"c\\\\d#e\";\n",
		"char \t\tgRecordStringID3[] \t= \"\";\n"};
	// The position comes from the left and top of the place, 60 and 410, and the grid position and
	// element follow separately. The page item id is printed as the handle of its cell, 1007, and
	// not as the number 130.
	const std::vector<std::string> pageitem = {"\nint\t\t\t\tgPage\t\t\t= 3;", "\nchar\t\t\t\tgLayer []\t\t\t= \"L\\\"1\";",
		"\nfloat\t\t\t\tgPositionX\t\t\t= 60.000000;", "\nfloat\t\t\t\tgPositionY\t\t\t= 410.000000;",
		"\nint \t\t\t*\tgPageitemID\t\t\t= 1007;", "\nchar \t\t\t\tgPageitemName[] \t= \"C\";",
		"\nint \t\t\t\tgPageTemplateID \t= 1;", "\nchar \t\t\t\tgPageTemplateName[] = \"Catalogue\";",
		"\nint \t\t\t\tgElement\t\t \t= 2;", "\nchar \t\t\t\tgElementName[] \t\t= \"Single\";",
		"\nfloat\t\t\t\tgGridPosX\t\t\t= 110.000000;", "\nfloat\t\t\t\tgGridPosY\t\t\t= 20.000000;",
		"\nfloat\t\t\t\tgElementLeft\t\t= 50.000000;", "\nfloat\t\t\t\tgElementTop\t\t\t= 400.000000;",
		"\nfloat\t\t\t\tgElementRight\t\t= 250.000000;", "\nfloat\t\t\t\tgElementBottom\t\t= 600.000000;",
		"\nint\t\t\t\tgRecordID\t\t\t= 7;", "\nint\t\t\t\tgRecordID2\t\t\t= 8;", "\nint\t\t\t\tgRecordID3\t\t\t= 9;",
		"\nchar\t\t\t\tgRecordStringID[]\t= \"a\\\"b|--|c\\\\d#e\";", "\nchar\t\t\t\tgRecordStringID1[]\t= \"a\\\"b\";",
		"\nchar\t\t\t\tgRecordStringID2[]\t= \"c\\\\d#e\";", "\nchar\t\t\t\tgRecordStringID3[]\t= \"\";"};
	const std::string documentID = "\nchar\t\tgDocumentID[]   = \"D\\\\1\";\n";

	struct row {
		const char* name;
		std::string text;
		std::vector<std::string> entries;
	};
	// Both situations share the tail up to the product counter. They differ in the importer:
	// situation 1 prints the handle 1006, while situation 3 prints 0 although the same handles are
	// passed in.
	std::vector<std::string> situation1Tail = checksizeTail, situation3Tail = checksizeTail;
	situation1Tail.insert(situation1Tail.end(),
		{"\nint\t *\tgImporter \t\t\t= 1006;", "int \t\t\tgSituation\t \t\t= 1;\n", documentID});
	situation3Tail.insert(situation3Tail.end(),
		{"\nint\t *\tgImporter \t\t\t= 0;", "int \t\t\tgSituation\t \t\t= 3;\n", documentID});
	const row rows[] = {
		{"check-size, situation 1", buildscripts::checksize_preamble(s, 1, h), with_pubs(checksizeHead, situation1Tail)},
		{"check-size, situation 3", buildscripts::checksize_preamble(s, 3, h), with_pubs(checksizeHead, situation3Tail)},
		{"page item", buildscripts::pageitem_preamble(s, h),
			with_pubs(pageitem, {"\nProductList   \tgProducts \t\t\t= 1003;", "\nProductList  \t \tgProductsDirect \t= 1004;",
									"\nProduct   \t\tgProduct \t\t\t= 1005;", "\nint\t\t\t\tgProductCounter \t= 4;",
									documentID})},
		{"sequence", buildscripts::seq_preamble(s, h),
			with_pubs(seqHead, {"int \t\tgPageNum\t\t \t= 3;\n", "int \t\tgTemplateID \t\t= 130;\n",
								   "char \t\tgTemplateName[] \t= \"C\";\n", "int \t\tgPageTemplateID \t= 1;\n",
								   "char \t\tgPageTemplateName[] \t= \"Catalogue\";\n", "int \t\tgElement\t\t \t= 2;\n",
								   "char \t\tgElementName[] \t\t= \"Single\";\n", "int \t*\tgSeq\t\t \t\t= 1007;\n",
								   documentID})},
		{"template applied",
			buildscripts::template_applied_preamble(s.record, 1003, 1005, 8, 3, s.documentID),
			with_pubs({"int\t\tgRecordID \t\t= 7;\n", "int\t\tgRecordID2 \t\t= 8;\n", "int\t\tgRecordID3 \t\t= 9;\n",
						  "char\tgRecordStringID[] \t= \"a\\\"b|--|c\\\\d#e\";\n", "ProductList\tgProducts\t= 1003;\n",
						  "Product\tgProduct\t\t= 1005;\n", "int\t\tgScriptType\t\t= 8;\n", "int\t\tgPage\t\t\t= 3;\n"},
				{"int\tgTimestamp \t\t= 0;\n\n", documentID})},
	};
	for (const row& r : rows) {
		// The trace adds the name of the preamble to failures raised inside expect_entries, which
		// knows only entry numbers.
		SCOPED_TRACE(r.name);
		expect_entries(r.text, r.entries);
	}

	// The left master page appears twice in the text, as gMasterpage and as gMasterpageL, both
	// with 22. The product handle 0 is printed like any other number.
	buildscripts::placement_handles p;
	p.page = 21;
	p.masterPageL = 22;
	p.masterPageR = 23;
	p.products = 24;
	p.product = 0;
	p.indexOffset = 25;
	p.errMess = 26;
	p.pageTemplate = 27;
	p.pageTemplateSeq = 28;
	expect_entries(buildscripts::placement_preamble(1, p),
		{"\nint \t\t\tgScriptType\t= 1;", "\nint \t\t*\tgPage\t\t\t= 21;", "\nchar\t*\tgMasterpage\t= 22;",
			"\nchar\t*\tgMasterpageL\t= 22;", "\nchar\t*\tgMasterpageR\t= 23;", "\nProductList   \tgProducts \t\t= 24;",
			"\nProduct   \t\tgProduct \t\t= 0;", "\nint\t\t*\tgIndexOffset\t= 25;", "\nchar\t*\tgErrMess\t\t= 26;",
			"\nint\t\t*\tgPageTemplate\t= 27;", "\nint\t\t*\tgPageTemplateSeq= 28;"});
}

TEST(BuildScripts, PlacementScript)
{
	// Declared before the actions, the services are destroyed after them, so every guard can still
	// take its action out of the list.
	testutil::services_scope services;
	MainLog log;
	PlaceHolderActions& actions = PS::build_preactions();
	const PreAction page5(actions, 9101, "int main () { *gPage = 5; *gIndexOffset = 7; return 0; }");
	// The script writes page 5 and then refuses. Its row expects page 1 afterwards, so the cells
	// reach the caller only when the script returns 0.
	const PreAction refused(actions, 9102, "int main () { *gPage = 5; return 1; }");
	const PreAction message(actions, 9103, "int main () { strcpy (gErrMess, \"No space left\"); return 1; }");
	// The script fails unless both template cells start at 0. It runs once without and once with
	// the caller's variables, so the cells must exist even when null is passed for them.
	const PreAction templates(actions, 9104,
		"int main () { if (*gPageTemplate != 0 || *gPageTemplateSeq != 0) return 1; *gPageTemplate = 4; "
		"*gPageTemplateSeq = 3; return 0; }");
	// The first comparison is one of addresses: gMasterpage must be the same buffer as
	// gMasterpageL, not merely an equal text.
	const PreAction masters(actions, 9105,
		"int main () { if (gMasterpage != gMasterpageL || strcmp (gMasterpageL, \"A-Left\") != 0 || "
		"strcmp (gMasterpageR, \"B-Right\") != 0) return 1; *gPage = 9; return 0; }");
	const PreAction overrun(actions, 9106, "int main () { int i; for (i = 0; i < 2000; i++) gErrMess[i] = 'x'; return 0; }");
	const PreAction empty(actions, 9107, "");

	struct row {
		int32 id;
		const char* masterL;
		const char* masterR;
		bool withTemplates;
		ErrorCode result;
		int32 page;  // after the call, from 1
		int32 ix;    // after the call, from 0
		const char* errmess;  // after the call, from "old"; null: starts with "old" and holds errText
		const char* errText;
		const char* logText;
	};
	// A script that returns non-zero ends in -126, and one that is empty or not registered, such
	// as 9199, in -122. Id 0 means no script and succeeds without touching anything. A message set
	// by the script replaces the old text, whereas the general errors are added behind it.
	const row rows[] = {
		{0, "", "", false, 0, 1, 0, "old", "", ""},
		{9101, "", "", false, 0, 5, 7, "old", "", "# Done with no errors\n"},
		{9102, "", "", false, -126, 1, 0, nullptr, "Import cancelled by pre/post-script 9102.\r\rError -126",
			"# Error -126, progress canceled by script\n"},
		{9103, "", "", false, -126, 1, 0, "No space left", "", "# Error -126, script message : No space left\n"},
		{9104, "", "", false, 0, 1, 0, "old", "", "# Done with no errors\n"},
		{9105, "A-Left", "B-Right", false, 0, 9, 0, "old", "", "# Done with no errors\n"},
		{9107, "", "", false, -122, 1, 0, nullptr,
			"Could not find the import/cleaning pre script 9107 or the script is empty. Please check",
			"# Error -122, Script 9107 is empty\n"},
		{9199, "", "", false, -122, 1, 0, nullptr, "\r\rError -122", "# ERROR while building products : old"},
		{9104, "", "", true, 0, 1, 0, "old", "", "# Done with no errors\n"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.id);
		// Every row starts from fresh cells and the text "old", so no result depends on the row
		// before.
		int32 page = 1, ix = 0, tpl = 0, seq = 0;
		cstring errmess("old");
		EXPECT_EQ(PS::exec_script(r.id, PS::kPreScript, page, r.masterL, r.masterR, nullptr, nullptr, ix, errmess,
					  r.withTemplates ? &tpl : nullptr, r.withTemplates ? &seq : nullptr),
			r.result);
		EXPECT_EQ(page, r.page);
		EXPECT_EQ(ix, r.ix);
		const std::string e(errmess.c_str());
		if (r.errmess)
			EXPECT_EQ(e, r.errmess);
		else {
			// Searching backwards from position 0 can match only there, so this tests that the old
			// text still stands at the start.
			EXPECT_EQ(e.rfind("old", 0), 0u) << e;
			EXPECT_NE(e.find(r.errText), std::string::npos) << e;
		}
		const std::string text = log.take();
		// An empty logText is found in any text, so the row with id 0 makes no demand on the log.
		EXPECT_NE(text.find(r.logText), std::string::npos) << text;
		if (r.withTemplates) {
			EXPECT_EQ(tpl, 4);
			EXPECT_EQ(seq, 3);
		}
	}

	// Writing past the message buffer is an error of the script; what it
	// wrote inside the buffer is its message, and no byte more.
	int32 page = 1, ix = 0;
	cstring errmess;
	// Indexes 0 to 1023 fit the buffer, and the write to index 1024 stops the script before its
	// return 0. That is why the result is -126 and the message has 1024 characters.
	EXPECT_EQ(PS::exec_script(9106, PS::kPreScript, page, "", "", nullptr, nullptr, ix, errmess, nullptr, nullptr),
		-126);
	EXPECT_EQ(std::string(errmess.c_str()), std::string(1024, 'x'));
	EXPECT_NE(log.take().find("Pointer error"), std::string::npos);
	bool done = false;
	// With neither list nor product the rule call must succeed and leave done as it was set
	// before, at false.
	EXPECT_EQ(PS::exec_rule(1, done, nullptr, nullptr, UIDRef(), ix, "", "", errmess, 1, 0,
				  ix, 0, 0, false, false, nullptr),
		0);
	EXPECT_FALSE(done);
}

TEST(BuildScripts, TemplateApplied)
{
	testutil::services_scope services;
	MainLog log;
	itemtest::Doc doc;
	doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	// The document begins with one page, so the second page added here is number 3, the number the
	// scripts are expected to see.
	cpage* third = doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	const UIDRef pageRef = GetUIDRef(third);
	PlaceHolderActions& actions = IPageTemplatesUIServiceUtils::afterApplyScripts();
	// The script writes what it saw into the product: page item := page,
	// id2 := script type, id3 := first record id.
	const PreAction seen(actions, 9201,
		"int main () { if (gProduct == 0) return 1; product::set (gProduct, 4, gPage); product::set (gProduct, 2, "
		"gScriptType); product::set (gProduct, 3, gRecordID); productlist::first (gProducts); return 0; }");
	const PreAction fails(actions, 9202, "int main () { return 1; }");
	const PreAction empty(actions, 9203, "");

	// Two products are needed: b is the one handed over, and a stands before it so that the start
	// of the list is a different place from b.
	PS::products list;
	auto* a = new PS::product();
	a->id = idtype(41, 0, 0, "");
	auto* b = new PS::product();
	b->id = idtype(42, 0, 0, "");
	list.insert(a, -1);
	list.insert(b, -1);
	const PMRect_ none(0, 0, 0, 0);
	struct row {
		int32 barrier;
		bool withPage;
		ErrorCode result;
		bool done;
	};
	// Here a script that is missing (9299) or empty (9203) is no error and just leaves done false,
	// unlike in the placement calls. A script that returns 1 gives -1, and so does a call without
	// a page. The row that succeeds comes last because its script changes b.
	const row rows[] = {
		{0, true, 0, false},
		{9299, true, 0, false},
		{9203, true, 0, false},
		{9202, true, -1, false},
		{9201, false, -1, false},
		{9201, true, 0, true},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.barrier);
		// The id of the script to run is stored with the page as its barrier entry, and
		// template_applied takes it from there, so each row sets it anew before the call.
		IPageTemplatesModelServiceUtils::set_pageinfo(pageRef, kPageInfoBarrierType, idtype(r.barrier, 0, 0, ""),
			"", none, 0);
		// Starting from true shows that the call itself resets done in the rows that expect false.
		bool done = true;
		EXPECT_EQ(IPageTemplatesUIServiceUtils::template_applied(r.withPage ? pageRef : UIDRef(), 8, &list, b, done),
			r.result);
		EXPECT_EQ(done, r.done);
	}
	// The third page, script type 8, the product's record; the cursor back
	// on the product.
	EXPECT_EQ(b->pageitem, 3);
	EXPECT_EQ(b->id.l2, 8);
	EXPECT_EQ(b->id.l3, 42);
	// Position 1 is b, counted from 0. The script left the cursor on a, from where next would give
	// b; null shows that it stands on b again, the last of the two.
	EXPECT_EQ(list.get_pos(b), 1);
	EXPECT_EQ(list.next(), nullptr);
	list.clear(true);

	// Without product the record is that of the first frame in element order
	// with a build id; the frame before it has none.
	const PreAction record(actions, 9204,
		"int main () { if (gRecordID == 77 && gRecordID2 == 5 && gRecordID3 == 6 && strcmp (gRecordStringID, "
		"\"s\\\"1\") == 0 && gProducts == 0 && gProduct == 0 && gPage == 3) return 0; return 1; }");
	// This frame is created first and gets no ids, so the search must pass over it instead of
	// stopping at the first frame it meets.
	doc.item(doc.d->fDB.get_next_uid().uid, PMRect_(10, 10, 60, 40), third);
	chierarchy* withID = doc.item(doc.d->fDB.get_next_uid().uid, PMRect_(10, 100, 60, 140), third);
	UIDList one(withID->get_uidref());
	// Slots 51 to 53 hold the three numbers of the record, so 77, 5 and 6 come back as gRecordID,
	// gRecordID2 and gRecordID3. The string id goes into slot 54 as text, with 0 as its number.
	const std::pair<int, long> ids[] = {{51, 77}, {52, 5}, {53, 6}};
	for (const auto& [slot, value] : ids)
		IFrameLinkServiceUtils::change_tags(0, slot, value, cstring(), &one);
	IFrameLinkServiceUtils::change_tags(0, 54, 0, "s\"1", &one);
	IPageTemplatesModelServiceUtils::set_pageinfo(pageRef, kPageInfoBarrierType, idtype(9204, 0, 0, ""), "", none, 0);
	bool done = false;
	// List and product are both null, so the script must see 0 for each of them, and the record
	// can come only from the frames on the page.
	EXPECT_EQ(IPageTemplatesUIServiceUtils::template_applied(pageRef, 8, nullptr, nullptr, done), 0);
	EXPECT_TRUE(done);
}
