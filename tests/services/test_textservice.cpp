// The text, image and frame entries of the data-panel services.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../common/cache_scope.h"
#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../pdfkit/kit_test_util.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "script/text/textmodel_rows.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "items/chierarchy.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"
#include "tables/ctablemodel.h"
#include "text/ctext.h"
#include "services/textservice.h"
#include "text/ctextmodel.h"

#include "../common/item_doc.h"
#include "sqlite_source.h"

namespace {

ctextmodel* text_frame(itemtest::Doc& doc, long uid, const std::string& text)
{
	chierarchy* frame = doc.item(uid, PMRect_(0, 0, 200, 100));
	frame->convert_to_textframe();
	if (!text.empty())
		frame->fTextData->insert_text(cstring(text), 0, false, nullptr, false, cstring(), 0);
	return frame->fTextData;
}

std::string plain(ctextmodel* story) { return textmodel::get(story, 0, -1, textmodel::kExportPlain); }

// Page item 21 of the restore fixture with text in place of its "xyz".
std::string item_21(const std::string& text)
{
	std::ifstream in(VOMRA_FIXTURES "/xmldata_restore/pageitems/data/21.vezi");
	std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	xml.replace(xml.find("<content>xyz<"), 13, "<content>" + text + "<");
	return xml;
}

}  // namespace

TEST(TextService, Html2Tagged)
{
	const testutil::services_scope services;
	const cstring converted = textservice::html2tagged("%!TT_html_<b>x</b>", -1);
	EXPECT_EQ(converted.compare(0, 4, "%!TT"), 0) << converted;
	EXPECT_NE(converted.find("x"), std::string::npos);
	EXPECT_EQ(converted.find("<b>"), std::string::npos) << converted;
	// Characters 4 to 7 decide, whatever 8 and 9 hold.
	EXPECT_NE(textservice::html2tagged("%!TT_htmXX<i>y</i>", -1).find("y"), std::string::npos);
	for (const char* same : {"%!TTplain text", "%!TT_htm", "short"})
		EXPECT_EQ(textservice::html2tagged(same, -1), same);
	// The insertion converts HTML values too.
	itemtest::Doc doc;
	ctextmodel* story = text_frame(doc, 20, "ab");
	EXPECT_EQ(textservice::insert_text(story, "%!TT_html_<b>x</b>", 1, 0, nullptr, false), 0);
	EXPECT_EQ(plain(story), "axb");
}

TEST(TextService, FramesAndImages)
{
	itemtest::Doc doc;
	chierarchy* flat = doc.item(30, PMRect_(10, 10, 60, 10));
	chierarchy* box = doc.item(31, PMRect_(10, 10, 60, 40));
	PMReal w, h;
	EXPECT_EQ(textservice::frame_getsize(flat->fUIDRef, w, h), 1116);
	EXPECT_EQ(textservice::frame_getsize(UIDRef::gNull, w, h), 1112);
	EXPECT_EQ(textservice::frame_getsize(box->fUIDRef, w, h), 0);
	EXPECT_EQ(ToDouble(w), 50.0);
	EXPECT_EQ(ToDouble(h), 30.0);
	EXPECT_EQ(textservice::copy_image(flat->fUIDRef, box->fUIDRef, false), -1);
	EXPECT_EQ(textservice::copy_image(UIDRef::gNull, box->fUIDRef, false), -1);
	EXPECT_EQ(box->fImageData, nullptr);
	ctextmodel* story = text_frame(doc, 32, "abc");
	EXPECT_EQ(textservice::text_query_frame(story, 2), story->fParent->fUIDRef);
	EXPECT_EQ(textservice::insert_image(story, "x.png", 5, 0, nullptr, 0), 0);
}

TEST(TextService, RestoreText)
{
	itemtest::Doc target;
	ctextmodel* story = text_frame(target, 40, "0123456789");
	// A template whose first frame holds no text: a zero-width space keeps
	// the placeholder.
	itemtest::Doc templ;
	text_frame(templ, 41, "");
	EXPECT_EQ(textservice::restore_text_from(story, 2, 3, templ.d, nullptr, false), 0);
	EXPECT_EQ(plain(story), "01\xE2\x80\x8B" "56789");
	// A template with text.
	itemtest::Doc filled;
	text_frame(filled, 42, "xyz");
	EXPECT_EQ(textservice::restore_text_from(story, 0, 2, filled.d, nullptr, false), 0);
	EXPECT_EQ(plain(story), "xyz\xE2\x80\x8B" "56789");
	EXPECT_EQ(textservice::restore_text(nullptr, 0, 0, datapool(), 1, nullptr, false), 200);
	EXPECT_EQ(textservice::restore_text(story, 0, 0, datapool(), 1, nullptr, false), 400);
}

TEST(TextService, HtmlTakesTheLocalAttributes)
{
	const testutil::services_scope services;
	itemtest::Doc doc;
	ctextmodel* story = text_frame(doc, 50, "%!TT<cSize:20.000000>abc<cSize:>");
	EXPECT_EQ(textservice::insert_text(story, "%!TT_html_<span>x</span>", 1, 0, nullptr, false), 0);
	EXPECT_EQ(plain(story), "axbc");
	int32 s = -1, l = 0;
	std::unique_ptr<crealval> size(story->get_property<crealval>(IID_IFONTSIZE, 1, false, s, l));
	ASSERT_TRUE(size);
	EXPECT_EQ(size->get_value(), 20.0);
}

TEST(TextService, RestoreTextFromAStoredPageItem)
{
	// Page item 21 of an XML data folder: one text frame "xyz". The first
	// call opens it as a document, the second finds that document again; a
	// missing item is an error and changes nothing.
	testutil::Quiet quiet;
	kittest::tempdir dir;
	cache_scope cache(dir.file("cache"));
	const testutil::services_scope services;
	const datapool pool(nullptr, cstring(VOMRA_FIXTURES "/xmldata_restore"), datetime(),
		ICoreServiceUtils::cache_path(), nullptr);
	itemtest::Doc target;
	ctextmodel* story = text_frame(target, 60, "0123456789");
	const int32 docs = gApp->get_doclist()->GetDocCount();
	EXPECT_EQ(textservice::restore_text(story, 2, 3, pool, 21, nullptr, false), 0);
	EXPECT_EQ(plain(story), "01xyz56789");
	cdocument* opened = gApp->get_doclist()->FindDoc(21);
	ASSERT_TRUE(opened);
	EXPECT_EQ(gApp->get_doclist()->GetDocCount(), docs + 1);
	EXPECT_EQ(textservice::restore_text(story, 0, 1, pool, 21, nullptr, false), 0);
	EXPECT_EQ(plain(story), "xyz1xyz56789");
	EXPECT_EQ(gApp->get_doclist()->GetDocCount(), docs + 1);
	EXPECT_EQ(textservice::restore_text(story, 0, 1, pool, 22, nullptr, false), -1);
	EXPECT_EQ(plain(story), "xyz1xyz56789");
	delete opened;
	cdocument::set_reader(nullptr);
}

TEST(TextService, RestoreTextFromThePageItemOfItsPool)
{
	// Page item 21 of two XML data folders ("xyz" and "abc"), and of the first
	// once more after its file was written over ("uvw"): each restore takes
	// the text of its pool's item as the file holds it, not the document
	// opened for an earlier restore of the same item number.
	testutil::Quiet quiet;
	kittest::tempdir dir;
	cache_scope cache(dir.file("cache"));
	const testutil::services_scope services;
	const auto folder = [&](const std::string& name, const std::string& text) {
		const std::string to = dir.file(name);
		std::filesystem::create_directories(to + "/pageitems/data");
		std::ofstream(to + "/pageitems/data/21.vezi") << item_21(text);
		return datapool(nullptr, cstring(to), datetime(), ICoreServiceUtils::cache_path(), nullptr);
	};
	const datapool first = folder("a", "xyz");
	const datapool second = folder("b", "abc");
	itemtest::Doc target;
	ctextmodel* story = text_frame(target, 60, "0");
	const struct {
		const datapool* pool;
		const char* rewrite;  // the first folder's item written over first
		const char* text;
	} rows[] = {
		{&first, nullptr, "xyz"},
		{&second, nullptr, "abc"},
		{&first, nullptr, "xyz"},
		{&first, "uvw", "uvw"},
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.text);
		if (r.rewrite)
			folder("a", r.rewrite);
		EXPECT_EQ(textservice::restore_text(story, 0, -1, *r.pool, 21, nullptr, false), 0);
		EXPECT_EQ(plain(story), r.text);
	}
	while (cdocument* opened = gApp->get_doclist()->FindDoc(21))
		delete opened;
	cdocument::set_reader(nullptr);
}

TEST(TextService, RestoreTextAfterALoginTakesTheItemOfTheNewPool)
{
	// Page item 21 of a database pool holds "xyz"; after a logout the row is
	// changed to "abc" and the pool logged in to again: the restore of the
	// new login takes the item as the pool now holds it.
	testutil::Quiet quiet;
	kittest::tempdir dir;
	cache_scope cache(dir.file("cache"));
	const testutil::services_scope services;
	const auto item = [](const std::string& text) {
		std::string x = item_21(text);
		for (size_t at = x.find('\''); at != std::string::npos; at = x.find('\'', at + 2))
			x.insert(at, 1, '\'');
		return "'" + x + "'";
	};
	sqlite_source src;
	src.exec("create table iuser(ID integer, LoginName text);\n"
			 "insert into iuser values(5, 'U');\n"
			 "create table pageitems(ID integer, data text);\n"
			 "insert into pageitems values(21, " + item("xyz") + ")");
	itemtest::Doc target;
	ctextmodel* story = text_frame(target, 60, "0");
	const char* const texts[] = {"xyz", "abc"};
	for (const char* text : texts) {
		SCOPED_TRACE(text);
		src.exec("update pageitems set data = " + item(text) + " where ID = 21");
		ASSERT_TRUE(connection::login(datapool::DATABASE_Pool, "vomra_login", "u", "x", "", "", no_unicode,
			database::kRecordingOff, cstring()));
		EXPECT_EQ(textservice::restore_text(story, 0, -1, ICoreServiceUtils::get_datapool(), 21, nullptr, false), 0);
		EXPECT_EQ(plain(story), text);
		EXPECT_TRUE(connection::logout(datapool::DATABASE_Pool));
	}
	while (cdocument* opened = gApp->get_doclist()->FindDoc(21))
		delete opened;
	cdocument::set_reader(nullptr);
}

TEST(TextService, RestoringATemplateTableTwiceGivesEachRestoreItsOwnCopy)
{
	// The template's text holds a table of one row, two cells. Each restore
	// copies it under a fresh UID of the story's document, the anchor in the
	// restored text naming the copy; the template keeps its table as it was.
	itemtest::Doc target;
	ctextmodel* story = text_frame(target, 70, "0123456789");
	itemtest::Doc templ;
	ctextmodel* source = text_frame(templ, 71,
		"%!TTa<TableStart:1,2:0:0><ColStart:><ColStart:><RowStart:><CellStart:1,1>p<CellEnd:>"
		"<CellStart:1,1>q<CellEnd:><RowEnd:><TableEnd:>b");
	ASSERT_EQ(source->fTableModels.GetModelCount(false), 1);
	ctablemodel* original = source->fTableModels.QueryNthModel(0);
	const cstring originalAnchor = ctablemodel::build_anchor(original->fUIDRef);
	for (int round = 1; round <= 2; ++round) {
		SCOPED_TRACE(round);
		EXPECT_EQ(textservice::restore_text_from(story, 0, 1, templ.d, nullptr, false), 0);
		ASSERT_EQ(story->fTableModels.GetModelCount(false), round);
	}
	ctablemodel* first = story->fTableModels.QueryNthModel(0);
	ctablemodel* second = story->fTableModels.QueryNthModel(1);
	ASSERT_TRUE(first && second);
	EXPECT_NE(first->fUIDRef.fUID, second->fUIDRef.fUID);
	const std::string text = story->fText->fText;
	for (ctablemodel* copy : {first, second}) {
		EXPECT_EQ(copy->fUIDRef.fDB, target.db());
		EXPECT_EQ(copy->GetTotalRows().count, 1);
		EXPECT_EQ(copy->GetTotalCols().count, 2);
		EXPECT_EQ(std::string(copy->GetCellText(0, 0, 0)), "p");
		EXPECT_EQ(std::string(copy->GetCellText(0, 1, 0)), "q");
		const std::string anchor = ctablemodel::build_anchor(copy->fUIDRef);
		const size_t at = text.find(anchor);
		EXPECT_NE(at, std::string::npos) << text;
		EXPECT_EQ(text.find(anchor, at + 1), std::string::npos) << text;
	}
	EXPECT_EQ(text.substr(0, 1), "a");
	EXPECT_EQ(text.substr(text.size() - 10), "b123456789");
	EXPECT_EQ(source->fTableModels.GetModelCount(false), 1);
	EXPECT_NE(std::string(source->fText->fText).find(std::string(originalAnchor)), std::string::npos);
}

TEST(TextService, RestoringTheSameTemplateTextAfterAStyleChangeShowsTheChange)
{
	// The template text names the paragraph style "Body" of the document
	// restored into. Restored, changed, restored again: the second restore
	// is set in the changed style.
	itemtest::Doc target;
	auto* body = new cstyle(UIDRef(target.db(), UID(9000)), "Body", IID_IPARASTYLE);
	auto* size = new crealval(10.0, IID_IFONTSIZE);
	body->fProperties.insert(size);
	target.d->find_style_list(IID_IPARASTYLE)->insert(body);
	ctextmodel* story = text_frame(target, 80, "0123456789");
	itemtest::Doc templ;
	text_frame(templ, 81, "%!TT<ParaStyle:Body>xyz");
	const auto size_at = [&](int32 pos) {
		int32 s = -1, l = 0;
		std::unique_ptr<crealval> v(story->get_property<crealval>(IID_IFONTSIZE, pos, false, s, l));
		return v ? v->get_value() : -1.0;
	};
	EXPECT_EQ(textservice::restore_text_from(story, 9, 1, templ.d, nullptr, false), 0);
	EXPECT_EQ(plain(story).substr(9), "xyz");
	EXPECT_EQ(size_at(10), 10.0);
	size->set_value(14.0);
	EXPECT_EQ(textservice::restore_text_from(story, 0, 1, templ.d, nullptr, false), 0);
	EXPECT_EQ(plain(story).substr(0, 3), "xyz");
	EXPECT_EQ(size_at(1), 14.0);
}

TEST(TextService, RestoredAnchorsNameTheRightCopiesWhenNewAndOldUIDsMeet)
{
	// Two tables in the template. The story's document makes its table
	// UIDs as the template's did, so that a copy's new UID is the old UID of
	// the template's other table: each anchor still names the copy of the
	// table that stood there.
	itemtest::Doc target;
	ctextmodel* story = text_frame(target, 90, "-");
	itemtest::Doc templ;
	const std::string table1 = "<TableStart:1,1:0:0><ColStart:><RowStart:><CellStart:1,1>p<CellEnd:><RowEnd:><TableEnd:>";
	const std::string table2 = "<TableStart:1,1:0:0><ColStart:><RowStart:><CellStart:1,1>r<CellEnd:><RowEnd:><TableEnd:>";
	text_frame(templ, 91, "%!TTa" + table1 + "b" + table2 + "c");
	for (int round = 1; round <= 3; ++round) {
		SCOPED_TRACE(round);
		EXPECT_EQ(textservice::restore_text_from(story, 0, 0, templ.d, nullptr, false), 0);
		ASSERT_EQ(story->fTableModels.GetModelCount(false), 2 * round);
		const std::string text = story->fText->fText;
		// The restored text is in front: a, the first table, b, the second, c.
		for (int k = 0; k < 2; ++k) {
			ctablemodel* copy = story->fTableModels.QueryNthModel(2 * (round - 1) + k);
			ASSERT_TRUE(copy);
			const std::string anchor = ctablemodel::build_anchor(copy->fUIDRef);
			EXPECT_EQ(text.find(anchor), k == 0 ? 1u : 2u + anchor.size()) << text;
			EXPECT_EQ(text.find(anchor, text.find(anchor) + 1), std::string::npos) << text;
			EXPECT_EQ(std::string(copy->GetCellText(0, 0, 0)), k == 0 ? "p" : "r");
		}
	}
}
