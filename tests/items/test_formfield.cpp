// Form-field items: the field's option list from the item and the run's
// flags, its name, and the item without a page.

#include <gtest/gtest.h>

#include <string>

#include "../common/item_doc.h"
#include "draw_test_util.h"
#include "items/formfield.h"
#include "pdfkit/optlist.h"
#include "sdk/calert.h"

using itemtest::Doc;

// Tab order from flag 2, else article order from flag 4.
TEST(FormField, TabOrderOfTheRunFlags)
{
	const struct {
		int tab, article, flags;
		const char* want;
	} cases[] = {
		{ 3, 7, 1, "" },
		{ 3, 7, 3, " taborder=3" },
		{ 3, 7, 5, " taborder=7" },
		{ 3, 7, 7, " taborder=3" },
		{ -1, 7, 7, " taborder=7" },
		{ -1, -1, 7, "" },
	};
	Doc doc;
	chierarchy* it = doc.item(42);
	for (const auto& c : cases) {
		it->fTabOrder = c.tab;
		it->fArticleOrder = c.article;
		EXPECT_EQ(std::string(form_field_options(it, c.flags)), c.want) << c.tab << " " << c.article << " " << c.flags;
	}
}

// Stored options as the kit reads them back: 0 is false, absent stays
// absent, and a tooltip that looks like options stays one text.
TEST(FormField, StoredOptionsReachTheKitUnchanged)
{
	Doc doc;
	chierarchy* it = doc.item(42);
	it->add_property(new cint32val(0, IID_IFORM_READONLY));
	it->add_property(new cint32val(1, IID_IFORM_EXPORTREQUIRED));
	it->add_property(new crealval(9.5, IID_IFORM_FONTSIZE));
	it->add_property(new cstringval("a} readonly=true {b", IID_IFORM_DESCRIPTION));
	const pdfkit::optlist o = pdfkit::optlist::parse(form_field_options(it, 1).c_str());
	bool b = true;
	EXPECT_TRUE(o.get_bool("readonly", b));
	EXPECT_FALSE(b);
	EXPECT_TRUE(o.get_bool("required", b));
	EXPECT_TRUE(b);
	EXPECT_FALSE(o.has("multiline"));
	EXPECT_FALSE(o.has("password"));
	EXPECT_FALSE(o.has("scrollable"));
	double size = 0;
	EXPECT_TRUE(o.get_number("fontsize", size));
	EXPECT_EQ(size, 9.5);
	std::string tip;
	EXPECT_TRUE(o.get_string("tooltip", tip));
	EXPECT_EQ(tip, "a} readonly=true {b");
	EXPECT_EQ(o.entries().size(), 4u);
}

TEST(FormField, Names)
{
	Doc doc;
	chierarchy* it = doc.item(42);
	EXPECT_EQ(std::string(form_field_name(it)), "field_42");
	it->SetUserAssignedPageItemName("a.b.c");
	EXPECT_EQ(std::string(form_field_name(it)), "a_b_c");
	it->SetUserAssignedPageItemName("email");
	EXPECT_EQ(std::string(form_field_name(it)), "email");
}

// An item without a page: no field, one warning, the page goes on.
TEST(FormField, ItemWithoutPage)
{
	Doc doc;
	auto* orphan = new chierarchy(UIDRef(doc.db(), UID(44)), nullptr, PMRect_(10, 10, 50, 30));
	chierarchy* placed = doc.item(45);
	kittest::tempdir dir;
	int r1 = -1, r2 = -1;
	const std::string path = drawtest::draw_page(dir, "orphan.pdf", [&](PDF* p) {
		r1 = export_form_field(orphan, p, nullptr, -1, nullptr, -1, 0);
		r2 = export_form_field(placed, p, nullptr, -1, nullptr, -1, 0);
	});
	EXPECT_EQ(r1, 0);
	EXPECT_EQ(r2, 0);
	EXPECT_EQ(doc.messages(), "Form field of frame 44: the frame lies on no page; no field made|");
	const std::string pdf = drawtest::slurp(path);
	EXPECT_EQ(drawtest::count(pdf, "/FT /Tx"), 1u) << pdf;
	EXPECT_EQ(drawtest::count(pdf, "field_45"), 1u);
	delete orphan;
}
