// The frame side of the placeholders: the error list of frame actions (what
// it records, its reading order, the log block of its first read), the
// created stamps of frame tags, the image infos of a frame tag and the
// option strings of build formats.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "document/cpage.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/placeholdertag.h"
#include "items/tagslots.h"
#include "placeholders/errorlist.h"
#include "placeholders/frameload.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/taglinkservice.h"
#include "script/runtime/statement1.h"
#include "placeholders/pageitems.h"
#include "placeholders/storywalker.h"
#include "text/ctextmodel.h"

namespace {

size_t count_of(const std::string& text, const std::string& what)
{
	size_t n = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
		++n;
	return n;
}

}  // namespace

// The list is the process's and never emptied: one test works with it.
TEST(PlaceholderErrors, OneDocumentInReadingOrderLoggedOnce)
{
	itemtest::Doc doc;
	cpage* second = doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect,
		UID());
	chierarchy* onFirst = doc.item(41, PMRect_(10, 200, 110, 250));
	chierarchy* onSecond = new chierarchy(UIDRef(doc.db(), UID(42)), second, PMRect_(10, 20, 110, 70));
	onFirst->convert_to_textframe();
	ASSERT_NE(onFirst->fTextData, nullptr);
	onFirst->fTag->SetPlaceholderID(9);
	onFirst->fTag->SetID(idtype(4, 5, 6, "s"));

	MainLog log;
	// A zero error is no error.
	EXPECT_EQ(ITagLinkServiceUtils::UsersErrorOpinion(0, onFirst->get_uidref(), "", 1, 1), 0);
	EXPECT_EQ(count_errors(), 0);
	// The text error of the first page's frame, then the frame's own error.
	add_error(401, onFirst->fTextData, 0, 2);
	EXPECT_EQ(ITagLinkServiceUtils::UsersErrorOpinion(908, onFirst->get_uidref(), "", 1, 1), 0);
	EXPECT_EQ(ITagLinkServiceUtils::UsersErrorOpinion(401, onFirst->get_uidref(), "", 1, 1), 0);
	EXPECT_EQ(get_global_error(), 908);
	EXPECT_EQ(count_errors(), 3);
	// The errors of another document are not recorded.
	{
		itemtest::Doc other;
		ITagLinkServiceUtils::UsersErrorOpinion(403, other.item(7)->get_uidref(), "", 1, 1);
		EXPECT_EQ(count_errors(), 3);
	}
	EXPECT_EQ(get_error_docref(), doc.d->get_uidref());

	// A page 2 entry orders after the page 1 entries.
	const error_place later(401, onSecond->get_uidref());
	const error_place frameError(401, onFirst->get_uidref());
	const error_place textError(401, onFirst->fTextData, 0, 2);
	EXPECT_EQ(later.get_page(), 1);
	EXPECT_EQ(frameError.get_page(), 0);
	EXPECT_EQ(sortByPage(&frameError, &later), 1);
	EXPECT_EQ(sortByPage(&later, &frameError), 0);
	EXPECT_EQ(sortByPage(&frameError, &textError), 1);
	EXPECT_EQ(sortByPage(&textError, &frameError), 0);
	EXPECT_EQ(sortByPage(nullptr, &frameError), 0);

	EXPECT_EQ(log.take(), "");
	ErrorCode err = 0;
	UIDRef ref;
	int32 start = 0, len = 0;
	EXPECT_FALSE(get_error(-1, err, ref, start, len));
	EXPECT_FALSE(get_error(3, err, ref, start, len));
	EXPECT_EQ(log.take(), "");
	// Frame errors first (in the order they came), then the text error.
	ASSERT_TRUE(get_error(0, err, ref, start, len));
	EXPECT_EQ(err, 908);
	EXPECT_EQ(start, -1);
	ASSERT_TRUE(get_error(1, err, ref, start, len));
	EXPECT_EQ(err, 401);
	EXPECT_EQ(start, -1);
	ASSERT_TRUE(get_error(2, err, ref, start, len));
	EXPECT_EQ(err, 401);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(len, 2);
	const std::string block = log.take();
	EXPECT_EQ(count_of(block, "\n# Action completed with 3 errors : \n"), 1u) << block;
	EXPECT_EQ(count_of(block, "# Complete list of errors\n"), 1u) << block;
	EXPECT_NE(block.find("#\tPage 1, Frame at 10.0000 x 200.0000, 100.0000 x 50.0000\n"), std::string::npos) << block;
	EXPECT_NE(block.find("#\tPlaceholder 9, [4, 5, 6, 's']\n"), std::string::npos) << block;
	EXPECT_NE(block.find("#\tPosition 0 - 2\n"), std::string::npos) << block;
	// Later reads neither sort nor log.
	ASSERT_TRUE(get_error(0, err, ref, start, len));
	EXPECT_EQ(log.take(), "");
}

TEST(PlaceholderErrors, TheListGoesWithItsDocument)
{
	// The errors of a closed document are gone from the list: the next
	// document's error is the first and only one, read (and logged) without
	// the frames of the closed document.
	MainLog log;
	auto first = std::make_unique<itemtest::Doc>();
	add_error(401, first->item(41)->get_uidref());
	add_error(908, first->item(42)->get_uidref());
	itemtest::Doc next;
	chierarchy* frame = next.item(7, PMRect_(10, 20, 110, 70));
	first.reset();
	EXPECT_EQ(count_errors(), 0);
	add_error(403, frame->get_uidref());
	EXPECT_EQ(count_errors(), 1);
	EXPECT_EQ(get_error_docref(), next.d->get_uidref());
	ErrorCode err = 0;
	UIDRef ref;
	int32 start = 0, len = 0;
	ASSERT_TRUE(get_error(0, err, ref, start, len));
	EXPECT_EQ(err, 403);
	EXPECT_EQ(ref, frame->get_uidref());
	EXPECT_FALSE(get_error(1, err, ref, start, len));
	const std::string block = log.take();
	EXPECT_EQ(count_of(block, "\n# Action completed with one error : \n"), 1u) << block;
}

TEST(PlaceholderErrors, ScriptErrorTextIsCutOnACharacter)
{
	// 499 letters and a two-byte character: the character is the 500th and
	// stays whole, the rest goes.
	const std::string text = std::string(499, 'a') + "\xC3\xA4" + "bcd";
	EXPECT_EQ(std::string(script_error_text(cstring(text))), "\n\t\t" + std::string(499, 'a') + "\xC3\xA4");
	EXPECT_EQ(std::string(script_error_text("one\n\ntwo\r\rthree")), "\n\t\tone\n\t\ttwo\n\t\tthree");
}

TEST(FramePlaceholders, SetCreatedClearsGroupAndDatesTheModifiedStamp)
{
	itemtest::Doc doc;
	chierarchy* tagged = doc.item(41);
	tagged->fTag->SetPlaceholderID(5);
	tagged->fTag->SetID(idtype(1, 0, 0, ""));
	tagged->fTag->SetGroupID(7, false);
	chierarchy* noRecord = doc.item(42);
	noRecord->fTag->SetPlaceholderID(5);
	noRecord->fTag->SetID(idtype());
	noRecord->fTag->SetModified(datetime(2, 3, 2020, 4, 5, 6, false, shortDateTime));
	const std::string before(noRecord->fTag->GetModified().write(yyyymmddhhmmss));
	UIDList frames(doc.db());
	frames.push_back(UID(41));
	frames.push_back(UID(42));
	EXPECT_EQ(IFrameLinkServiceUtils::set_created(&frames), 0);
	EXPECT_EQ(tagged->fTag->GetGroupID(), 0);
	EXPECT_EQ(std::string(tagged->fTag->GetModified().write(yyyymmddhhmmss)), "19980101000000");
	EXPECT_EQ(std::string(noRecord->fTag->GetModified().write(yyyymmddhhmmss)), before);
	EXPECT_EQ(IFrameLinkServiceUtils::set_created(nullptr), 0);
}

// A frame without a tag reads every value as a new tag has it, and only
// setting a record id for every class gives it a tag.
TEST(FramePlaceholders, UntaggedFrameReadsAsANewTagWithoutGettingOne)
{
	itemtest::Doc doc;
	chierarchy* frame = doc.item(41);
	ASSERT_EQ(frame->fTag.find(), nullptr);
	const DataLinkDataTagTextAttr fresh(nullptr);
	for (int32 slot = -1; slot <= 120; ++slot) {
		long value = 1, expected = 0;
		cstring text = "x", expectedText;
		fresh.GetValue(slot, expected, expectedText);
		EXPECT_EQ(IFrameLinkServiceUtils::get_tag_value(frame->fUIDRef, slot, value, text, false), 0) << slot;
		EXPECT_EQ(value, expected) << slot;
		EXPECT_EQ(std::string(text), std::string(expectedText)) << slot;
		// Only placeholdered frames answer then.
		EXPECT_EQ(IFrameLinkServiceUtils::get_tag_value(frame->fUIDRef, slot, value, text, true), -1) << slot;
		EXPECT_EQ(value, 0);
	}
	long none = 1;
	cstring noneText;
	EXPECT_EQ(IFrameLinkServiceUtils::get_tag_value(UIDRef(doc.db(), UID(999)), 1, none, noneText, false), -1);

	UIDList frames(doc.db());
	frames.push_back(UID(41));
	// A new tag has class 0: a record id for another class leaves the frame
	// untagged.
	EXPECT_EQ(IFrameLinkServiceUtils::set_recordID(idtype(5, 0, 0, ""), 7, &frames, nullptr, true), 0);
	EXPECT_EQ(frame->fTag.find(), nullptr);
	EXPECT_EQ(IFrameLinkServiceUtils::set_recordID(idtype(5, 6, 0, "s"), 0, &frames, nullptr, true), 0);
	ASSERT_NE(frame->fTag.find(), nullptr);
	EXPECT_EQ(frame->fTag.find()->GetID().l1, 5);
	EXPECT_EQ(frame->fTag.find()->GetID().l2, 6);
	long value = 0;
	cstring text;
	EXPECT_EQ(IFrameLinkServiceUtils::get_tag_value(frame->fUIDRef, StdAttributesEnum::slotID, value, text, false), 0);
	EXPECT_EQ(value, 5);
}

// The frames of a page item in the order of their sequence numbers, frames
// of equal numbers in their order.
TEST(FramePlaceholders, SortFramesBySequenceNumber)
{
	struct Row {
		std::vector<int32> sequence;  // of the frames 41, 42, ...
		std::vector<int32> order;     // their UIDs after the sort
	} rows[] = {
		{ { 2, 1 }, { 42, 41 } },
		{ { 1, 2 }, { 41, 42 } },
		{ { 3, 3 }, { 41, 42 } },
		{ { 3, 1, 2 }, { 42, 43, 41 } },
		{ { 2, 1, 2, 1 }, { 42, 44, 41, 43 } },
		{ { 5 }, { 41 } },
	};
	for (const Row& row : rows) {
		itemtest::Doc doc;
		UIDList frames(doc.db());
		for (size_t i = 0; i < row.sequence.size(); ++i) {
			chierarchy* frame = doc.item(41 + static_cast<int32>(i));
			frame->fTag->SetSequenceNr(row.sequence[i]);
			frames.push_back(frame->fUIDRef.fUID);
		}
		EXPECT_EQ(IFrameLinkServiceUtils::sortframes(frames), 0);
		EXPECT_EQ(frames.fUIDs, row.order) << row.sequence.size() << " " << row.sequence[0];
	}
}

TEST(FramePlaceholders, ImageInfosOfTheTag)
{
	struct row {
		const char* infos;
		long position;
		float size;
		bool rect;
		bool clip;
		UInt32 threshold;
	};
	const row rows[] = {
		{"", 5, 0.0f, false, false, 0},
		{"3 1.5", 3, 1.5f, false, false, 0},
		{"3 1.5 1 2 3 4", 3, 1.5f, true, false, 0},
		{"3 1.5 1 2 3", 3, 1.5f, false, false, 0},
		{"3 1.5 1 2 3 4 \"path\" 0 4 1 0.5 2.0 1.0 \"alpha\" 1", 3, 1.5f, true, true, 300},
		{"3 1.5 1 2 3 4 \"path\" 0 4 1 0.5 2.0 1.0 \"alpha\" 1 128", 3, 1.5f, true, true, 128},
		{"x 1.5", 5, 0.0f, false, false, 0},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.infos);
		long position = 5;
		float size = 0.0f;
		PMRect_ rect(0, 0, 0, 0);
		std::unique_ptr<clipinfo> clip;
		EXPECT_EQ(placeholders::read_image_infos(r.infos, position, size, rect, clip), r.rect);
		EXPECT_EQ(position, r.position);
		EXPECT_FLOAT_EQ(size, r.size);
		EXPECT_EQ(rect == PMRect_(1, 2, 3, 4), r.rect);
		ASSERT_EQ(clip != nullptr, r.clip);
		if (clip) {
			EXPECT_EQ(std::string(clip->pathname), "path");
			EXPECT_EQ(clip->flags, 4);
			EXPECT_EQ(std::string(clip->alphaPath), "alpha");
			EXPECT_EQ(clip->alphaIndex, 1);
			EXPECT_EQ(clip->alphaTreshold, r.threshold);
		}
	}
}

TEST(FramePlaceholders, BuildFormatOptions)
{
	struct row {
		const char* format;
		pageitem_data::Type type;
		int32 post, postID;
		const char* layer;
	};
	const row rows[] = {
		{"post=delete_parent", pageitem_data::stagger, 0x1, 0, ""},
		{"type=area; post=group; post=autoload; post=12", pageitem_data::area, 0x6, 12, ""},
		{"layer=\"Products\"; type=table(3)", pageitem_data::table, 0, 0, "Products"},
		{"post=autoload; post=reset; layer=Plain; nosuch=1; type=row", pageitem_data::row, 0, 0, ""},
		{"post=delete_parent_always; post=autobuild", pageitem_data::stagger, 0x9, 0, ""},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.format);
		pageitem_data d(true);
		d.init(r.format);
		EXPECT_TRUE(d.inited);
		EXPECT_EQ(d.type, r.type);
		EXPECT_EQ(d.post, r.post);
		EXPECT_EQ(d.postID, r.postID);
		EXPECT_EQ(std::string(d.layer), r.layer);
	}
	// A second string leaves the type; an empty one changes nothing.
	pageitem_data d;
	d.init("");
	EXPECT_FALSE(d.inited);
	d.init("type=row");
	d.init("type=column; post=group");
	EXPECT_EQ(d.type, pageitem_data::row);
	EXPECT_EQ(d.post, 0x4);
}

TEST(FramePlaceholders, StoreStatementValues)
{
	DataLinkDataTagTextAttr tag(nullptr);
	tag.SetPlaceholderID(9);
	tag.SetID(idtype(1, 2, 3, "s\"q"));
	statement1 s{cstring()};
	placeholders::add_store_trans(&s, &tag, "/docs/img/a \"b\".png", "img/a \"b\".png");
	struct row {
		const char* key;
		const char* text;
	};
	// Text keys are kept without their "&".
	const row rows[] = {{"path", "/docs/img/a \"b\".png"}, {"relpath", "img/a \"b\".png"}, {"StringID", "s\"q"}};
	for (const row& r : rows) {
		SCOPED_TRACE(r.key);
		statement::translation* t = s.find_trans(r.key);
		ASSERT_NE(t, nullptr);
		EXPECT_EQ(std::string(t->s), r.text);
	}
	ASSERT_NE(s.find_trans("ID3"), nullptr);
	EXPECT_EQ(s.find_trans("ID3")->l, 3);
	// No string-id parts and no function variables in a store.
	EXPECT_EQ(s.find_trans("STRINGID1"), nullptr);
}

// The record macros of a load: each statement takes the dates of its own
// tag, also when the tags before had other dates or the same ones.
TEST(FramePlaceholders, RecordMacrosDates)
{
	const datetime dates[2] = {datetime(3, 4, 2021, 10, 20, 30), datetime(9, 10, 2022, 1, 2, 3)};
	const std::string digits[2] = {"20210403102030", "20221009010203"};
	// The created and the modified date of each load, in turn.
	const int loads[][2] = {{0, 1}, {0, 1}, {1, 0}, {1, 1}, {0, 0}};
	for (const auto& load : loads) {
		SCOPED_TRACE(digits[load[0]] + " " + digits[load[1]]);
		DataLinkDataTagTextAttr tag(nullptr);
		tag.SetPlaceholderID(4);
		tag.SetCreated(dates[load[0]]);
		tag.SetModified(dates[load[1]]);
		statement1 s{cstring()};
		add_record_trans(&s, &tag, true);
		ASSERT_NE(s.find_trans("created"), nullptr);
		ASSERT_NE(s.find_trans("modified"), nullptr);
		EXPECT_EQ(std::string(s.find_trans("created")->s), digits[load[0]]);
		EXPECT_EQ(std::string(s.find_trans("modified")->s), digits[load[1]]);
	}
}

// The record macros hold the tag's values of the time they were added, in
// the order of the additions around them.
TEST(FramePlaceholders, RecordMacrosOfTheirAddition)
{
	DataLinkDataTagTextAttr tag(nullptr);
	tag.SetPlaceholderID(4);
	tag.SetID(idtype(1, 2, 3, cstring("a b c")));
	statement1 s{cstring()};
	s.add_trans("ID3", static_cast<SInt32>(30));
	s.add_trans("Before", static_cast<SInt32>(1));
	add_record_trans(&s, &tag, true);
	s.add_trans("ID2", static_cast<SInt32>(20));
	tag.SetID(idtype(7, 8, 9, cstring("x")));
	tag.SetPlaceholderID(5);
	ASSERT_NE(s.find_trans("ID3"), nullptr);
	EXPECT_EQ(s.find_trans("ID3")->l, 3);
	EXPECT_EQ(s.find_trans("ID2")->l, 20);
	EXPECT_EQ(s.find_trans("placeholderID")->l, 4);
	EXPECT_EQ(std::string(s.find_trans("StringID")->s), "a b c");
	std::string keys;
	for (const statement::translation* t : s.trans_list())
		keys += std::string(t->key) + " ";
	EXPECT_EQ(keys.substr(0, 60), "ID3 Before ID2 StringID Unquoted_StringID Content_StringID S");
}
