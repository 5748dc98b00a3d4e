// The document utilities: placement-info texts, spread indexes, the fixed
// answers, the number callbacks, the path scanner of the key-value service,
// the script buffer size, and key values of outsized or hostile keys.

#include <gtest/gtest.h>

#include <string>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "../common/quiet_alerts.h"
#include "document/cmasterspread.h"
#include "document/iapplication.h"
#include "items/cimg.h"
#include "base/idtype.h"
#include "sdk/calert.h"
#include "services/docutils.h"
#include "services/syncservice.h"
#include "text/ctextmodel.h"

namespace {

// Runs the scanner on one text. The presets differ from the scanner's own defaults, so the rows
// can tell a field that was reset from one that was left alone.
struct placement {
	int32 alig = 0;
	PMReal sz = 7;
	PMRect_ bb = PMRect_(1, 1, 1, 1);
	clipinfo ci;
	explicit placement(const std::string& text)
	{
		// Not kept: the scanner replaces it with the value read, or with -2 when it stops earlier.
		ci.pathindex = 9;
		ci.tolerance = 0.5;
		ci.alphaPath = "kept";
		ci.alphaIndex = 8;
		scan_placement_info(cstring(text.c_str()), alig, sz, bb, ci);
	}
};

TEST(DocUtils, PlacementInfoStopsAtTheFirstValueOfTheWrongKind)
{
	// The text holds alignment, size, the four box numbers, path, path index, flags and clip. In
	// the second row the size "1" has no decimal point and so is the wrong kind: the scan stops
	// there and everything behind keeps its default. In the fourth the comma stops it. The last
	// row passes over both comment styles, takes "2." as a real number and reads 0x10 as 16.
	const struct {
		const char* text;
		int32 alig;
		double sz, right;
		const char* path;
		int32 pathindex, flags, clip;
	} rows[] = {
		{"5 1.0 0.0 0.0 100.0 50.0 'clip' 3 4 1", 5, 1, 100, "clip", 3, 4, 1},
		{"3 1 0.0 0.0 100.0 50.0", 3, 0, 0, "", -2, 4, 0},
		{"", 5, 0, 0, "", -2, 4, 0},
		{"2, 1.0", 2, 0, 0, "", -2, 4, 0},
		{"7 /* size */ 2. // box\n 1.0 2.0 3.0 4.0 \"p\\\"q\" -1 0x10 0", 7, 2, 3, "p\"q", -1, 16, 0},
	};
	for (const auto& r : rows) {
		const placement p(r.text);
		// For the empty text the 5 comes from the scanner, since the field started at 0.
		EXPECT_EQ(p.alig, r.alig) << r.text;
		EXPECT_EQ(ToDouble(p.sz), r.sz) << r.text;
		EXPECT_EQ(ToDouble(p.bb.right), r.right) << r.text;
		EXPECT_EQ(std::string(p.ci.pathname), r.path) << r.text;
		EXPECT_EQ(p.ci.pathindex, r.pathindex) << r.text;
		EXPECT_EQ(p.ci.flags, r.flags) << r.text;
		EXPECT_EQ(p.ci.cliptoFrame, r.clip) << r.text;
		// The later fields keep what the caller had.
		EXPECT_EQ(p.ci.tolerance, 0.5) << r.text;
		EXPECT_EQ(std::string(p.ci.alphaPath), "kept") << r.text;
		EXPECT_EQ(p.ci.alphaIndex, 8) << r.text;
	}
	// A text of 1 MB is read to its first wrong value and no further.
	std::string big(1 << 20, ' ');
	// Replaces six blanks by six characters, so the size stays at 1 MB and the closing x is the
	// first wrong value, behind a long run of blanks.
	big.replace(0, 6, "4 1.0 ");
	big.back() = 'x';
	const placement p(big);
	EXPECT_EQ(p.alig, 4);
	EXPECT_EQ(ToDouble(p.sz), 1);
}

TEST(DocUtils, SpreadIndexAndReferences)
{
	itemtest::Doc doc;
	doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	cpage* third = doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	// The document already has a page with index 0, so the second page added gets index 2.
	EXPECT_EQ(get_spread_index(GetUIDRef(third)), 2);
	EXPECT_EQ(get_spread_index(GetUIDRef(doc.page)), 0);
	EXPECT_EQ(get_spread_index(UIDRef()), -1);
	// The cast picks the overload that takes a database; a bare nullptr would not name it.
	EXPECT_EQ(get_docref(static_cast<IDataBase*>(nullptr)), UIDRef());
	EXPECT_EQ(get_docref(UIDRef()), UIDRef());
	EXPECT_EQ(get_docref(GetUIDRef(third)), GetUIDRef(doc.d));
	EXPECT_EQ(GetStdRefPoint(GetUIDRef(third)), PMPoint(0, 0));
}

// The story of a text frame or of a story; a master item overridden on a page.
TEST(DocUtils, StoriesAndMasterOverrides)
{
	itemtest::Doc doc;
	chierarchy* text = doc.item(120);
	text->convert_to_textframe();
	chierarchy* plain = doc.item(121);
	const InterfacePtr<ctextmodel> story = get_TOP_textmodel(GetUIDRef(text));
	ASSERT_TRUE(story);
	// A reference to a story leads back to that same story, so callers may pass either the frame
	// or the story.
	EXPECT_EQ(get_TOP_textmodel(GetUIDRef(story.get())).get(), story.get());
	EXPECT_EQ(get_TOP_textmodel_ref(GetUIDRef(text)), GetUIDRef(story.get()));
	EXPECT_FALSE(get_TOP_textmodel(GetUIDRef(plain)));
	EXPECT_FALSE(get_TOP_textmodel(UIDRef()));
	EXPECT_EQ(get_TOP_textmodel_ref(GetUIDRef(plain)), UIDRef());
	// The key values take the story's handle as well.
	cstring value;
	// Preset to the text type, so the long type expected below has to be written by the call.
	bind_data_type typ = bind_type_cstr;
	EXPECT_TRUE(sync_service::get_key_value(story, -1, -1, UIDRef(), "textlen", value, typ));
	EXPECT_EQ(std::string(value), std::to_string(story->TotalLength()));
	EXPECT_EQ(typ, bind_type_long);

	auto* master = new cmasterspread(UIDRef(doc.db(), UID(302)), "B", "Master", PMPoint(500, 700), 1, UID());
	cpage* mp = master->get_page(0);
	ASSERT_NE(mp, nullptr);
	// Placed on the master's page, which makes it an item that a document page can override.
	chierarchy* item = doc.item(401, PMRect_(10, 20, 110, 70), mp);
	UIDRef made;
	EXPECT_TRUE(OverrideMasterPageItem(GetUIDRef(item), GetUIDRef(doc.page), made));
	ASSERT_TRUE(made);
	EXPECT_NE(made, GetUIDRef(item));
	// The override makes a new object that hangs below the document page, while the master's item
	// stays a separate one.
	cdocobject* copy = made.get_data();
	EXPECT_EQ(copy ? copy->get_parent() : nullptr, static_cast<cdocobject*>(doc.page));
	UIDRef untouched;
	// A null item is refused and the result reference stays null.
	EXPECT_FALSE(OverrideMasterPageItem(UIDRef(), GetUIDRef(doc.page), untouched));
	EXPECT_FALSE(untouched);

	RealAGMColor col;
	col.space = 3;
	col.components[1] = 0.5;
	// Leaves the colour as the caller passed it, so callers need to fill it beforehand.
	get_selection_font_color(col);
	EXPECT_EQ(col.space, 3);
	EXPECT_EQ(col.components[1], 0.5);
}

TEST(DocUtils, FixedAnswersStringsAndCallbacks)
{
	testutil::Quiet quiet;
	// Alerts have to be on for the message to reach the captured output. They are switched off
	// again once it has been read.
	CAlert::SetShowAlerts(true);
	testing::internal::CaptureStdout();
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(measure_text(PMString("x"), 12, "Helvetica", 0), PMPoint(0, 0));
	const std::string lines = testing::internal::GetCapturedStdout();
	// Compared letter by letter, so the spelling has to stay the same as in the printed alert.
	const std::string alert = "measure_text is not implmented for vomra_pdf for now";
	ASSERT_NE(lines.find(alert), std::string::npos) << lines;
	// Searches again from just behind the first hit: three calls may give one alert only.
	EXPECT_EQ(lines.find(alert, lines.find(alert) + 1), std::string::npos) << lines;
	CAlert::SetShowAlerts(false);
	EXPECT_EQ(register_shortcuts(5), 0);
	EXPECT_EQ(get_front_page(), UIDRef());
	EXPECT_EQ(get_front_pageNum(), 0);

	// The replacement contains the pattern itself, so the search has to go on behind the inserted
	// text; starting within it would never end.
	EXPECT_EQ(std::string(pm_replace_all(PMString("a-b-c"), PMString("-"), PMString("--"))), "a--b--c");
	// An empty pattern matches nothing and returns the text unchanged.
	EXPECT_EQ(std::string(pm_replace_all(PMString("abc"), PMString(""), PMString("x"))), "abc");
	EXPECT_EQ(std::string(internal_style_path(PMString("Group:Style"))), "Group:Style");
	EXPECT_EQ(std::string(TranslatedString("Some message")), "Some message");
	EXPECT_FALSE(PlainString("x").fTranslatable);

	// The pointers carry plain numbers and are compared as signed ones: -2 comes before 3. Read as
	// unsigned, -2 would be huge and both answers would flip.
	EXPECT_TRUE(cs2stuff::sortNumber(reinterpret_cast<void*>(-2), reinterpret_cast<void*>(3)));
	EXPECT_FALSE(cs2stuff::sortNumber_desc(reinterpret_cast<void*>(-2), reinterpret_cast<void*>(3)));
	DeleteIDTypeFrame(new UIDRef());
	DeleteIDTypeFrame(nullptr);
}

TEST(DocUtils, PathScanEndsBehindTheLastCompletePart)
{
	// The end is an offset into the text. In the first row it is 11, behind "c<x>", because "3d"
	// starts with a digit and the slash before it is not counted either. A bracket with a wrong
	// content is dropped but its name stays, so "a[x]/b" ends at 1.
	const struct {
		const char* text;
		size_t end;
	} rows[] = {
		{"a/b[2]/c<x>/3d", 11},
		{"/a/../b_1", 9},
		{"a[-1]/b[+2]", 11},
		{"a[x]/b", 1},
		{"a<1>", 1},
		{"./a", 0},
		{"", 0},
	};
	for (const auto& r : rows) {
		// The scanner returns a pointer into this buffer, so the string has to live until the
		// offset is taken.
		cstring s(r.text);
		EXPECT_EQ(static_cast<size_t>(sync_service::extract_path(s, s.data()) - s.data()), r.end) << r.text;
	}
}

TEST(DocUtils, ScriptBufferSizeOfAFreshRun)
{
	MainLog log;
	EXPECT_EQ(sync_service::script_buffer_size(), 1048576);
	// Asking for the size writes nothing to the log.
	EXPECT_EQ(log.take(), "");
}

// Outsized and hostile keys: bounded answers.
TEST(DocUtils, HostileKeysGiveBoundedAnswers)
{
	itemtest::Doc doc;
	// The layer's name becomes an L followed by 200 # signs, which the numbered layer keys below
	// take apart.
	cstring layer(std::string(200, '#').c_str());
	layer = cstring("L") + layer;
	const UID l = doc.d->find_layer(layer, true);
	chierarchy* f = doc.item(101);
	f->fLayerUID = l;
	const UIDRef frame(doc.db(), UID(101));
	cstring value;
	bind_data_type type = bind_type_cstr;

	const std::string huge(100 * 1024, 'k');
	value = "kept";
	// An unknown key of 100 KB answers false and leaves the caller's value alone.
	EXPECT_FALSE(sync_service::get_key_value(nullptr, 0, 0, UIDRef(), cstring(huge.c_str()), value, type));
	EXPECT_EQ(value, "kept");
	EXPECT_TRUE(sync_service::get_key_value(nullptr, 0, 0, UIDRef(), cstring(("date " + huge).c_str()), value, type));

	// An index far out of range still counts as a known key: the answer is true with an empty
	// value.
	EXPECT_TRUE(sync_service::get_key_value(nullptr, 0, 0, frame, "linkname99999", value, type));
	EXPECT_EQ(value, "");
	EXPECT_TRUE(sync_service::get_key_value(nullptr, 0, 0, frame, "layer.2", value, type));
	EXPECT_EQ(value, "");
	EXPECT_TRUE(sync_service::get_key_value(nullptr, 0, 0, frame, "layer.1", value, type));
	EXPECT_EQ(value, "L");
	// A negative start and an outsized length are cut to the text there is, leaving at most five
	// characters.
	EXPECT_TRUE(sync_service::get_key_value(nullptr, 0, 0, UIDRef(), "os substr(-5, 99999)", value, type));
	EXPECT_LE(value.size(), 5u);
	EXPECT_TRUE(sync_service::get_key_value(nullptr, 0, 0, UIDRef(), "vendor upper", value, type));
	EXPECT_EQ(value, "BRELK 2");
	EXPECT_TRUE(sync_service::get_key_value(nullptr, 0, 0, UIDRef(), "userid", value, type));
	// The number is delivered as text, and the type tells the caller to read it as a long.
	EXPECT_EQ(value, "-1");
	EXPECT_EQ(type, bind_type_long);
}

}  // namespace
