// Stories: creation of frame and cell stories, the table list, the
// outermost story, table anchors, and assign (text, runs, inline frames,
// tables with fresh anchors, swatches, styles and destination definitions,
// also across documents).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../items/tag_state.h"
#include "text_test_util.h"
#include "document/interfaceptr.h"
#include "items/frametags.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "tables/ctablemodel.h"
#include "text/chyperlink.h"
#include "text/cinline.h"
#include "text/ctag.h"
#include "text/ctextmodel.h"
#include "text/textindex.h"

namespace {

using itemtest::Doc;
using texttest::runs_of;
using texttest::text_frame;

// A table of rows x cols anchored at the end of story's text.
ctablemodel* add_table(ctextmodel* story, long uid, int32 rows, int32 cols)
{
	IDataBase* db = story->fUIDRef.fDB;
	auto* t = new ctablemodel(UIDRef(db, UID(uid)), story, rows, cols, 0, 0, cstring(), nullptr);
	story->fTableModels.AddModel(t);
	if (!story->fText)
		story->fText = new ctext(story);
	story->fText->fText += ctablemodel::build_anchor(t->fUIDRef);
	return t;
}

ctextmodel* cell_story(ctablemodel* t, int32 r, int32 c)
{
	InterfacePtr<ctextmodel> story(t->GetCell(r, c), IID_ITEXTMODEL);
	return story;
}

void add_run(ctextmodel* story, const char* tag, int32 pos)
{
	story->fText->fStyles.insert(ctext::style::new_style(story->fUIDRef, tag, pos, nullptr));
}

// A placeholder run at pos: a start run with the tag read from value, an end
// run for an empty value.
void add_tag_run(ctextmodel* story, const char* value, int32 pos)
{
	auto* run = new ctext::style(pos);
	run->fProperty = new ctag{cstring(value)};
	story->fText->fStyles.insert(run);
}

std::string all_of(const cproperty* p) { return tagtest::clock_masked(std::string(p->write(cproperty::kAll))); }

IDataLinkDataTagTextAttr* tag_in(cproperty* p)
{
	return dynamic_cast<IDataLinkDataTagTextAttr*>(p->QueryInterface(IID_IDataLinkDATATAGTEXTATTR));
}

}  // namespace

TEST(Stories, CreationAndTheOutermostStory)
{
	Doc doc;
	ctextmodel* frame = text_frame(doc, 40);
	EXPECT_NE(frame->fText, nullptr);
	EXPECT_EQ(frame->fDB, doc.db());
	EXPECT_EQ(frame->fTextflow, -1);
	EXPECT_EQ(frame->fLastBodyRow, -1);
	EXPECT_TRUE(frame->fMeasureIndentToHere);
	EXPECT_EQ(frame->QueryInterface(IID_ITABLEMODELLIST), &frame->fTableModels);
	EXPECT_EQ(frame->QueryInterface(IID_ITEXTMODEL), nullptr);
	EXPECT_EQ(frame->get_story(), frame);
	cstring out("x");
	EXPECT_EQ(frame->write(out, cdocobject::kFormatPDF), 0);
	EXPECT_EQ(std::string(out), "x");

	ctextmodel ownerless(UIDRef::gNull, doc.db(), nullptr);
	EXPECT_EQ(ownerless.fText, nullptr);
	EXPECT_EQ(ownerless.get_parent(), nullptr);
	EXPECT_EQ(ownerless.get_story(), &ownerless);

	// A cell story is made on the first query, once; a nested table's cell
	// story leads up to the frame story.
	ctablemodel* outer = add_table(frame, 900, 1, 2);
	ccell* cell = outer->GetCell(0, 1);
	EXPECT_EQ(cell->get_textmodel(), nullptr);
	ctextmodel* cs = cell_story(outer, 0, 1);
	ASSERT_NE(cs, nullptr);
	EXPECT_EQ(cs->fOwner, cell);
	EXPECT_EQ(cs->fText, nullptr);
	EXPECT_EQ(cell_story(outer, 0, 1), cs);
	ctablemodel* inner = add_table(cs, 901, 1, 1);
	ctextmodel* innerCell = cell_story(inner, 0, 0);
	EXPECT_EQ(innerCell->get_story(), frame);
	EXPECT_EQ(cs->get_story(), frame);
	EXPECT_EQ(frame->fTableModels.GetModelCount(false), 1);
	EXPECT_EQ(frame->fTableModels.GetModelCount(true), 2);
	EXPECT_EQ(frame->fTableModels.QueryNthModel(1), inner);
	EXPECT_EQ(frame->fTableModels.QueryNthModel(2), nullptr);
	EXPECT_EQ(frame->fTableModels.QueryNthModel(-1), nullptr);
	EXPECT_EQ(frame->fTableModels.QueryModelByUID(UID(901)), inner);
	EXPECT_EQ(cell->GetAddress(), GridAddress(0, 1));

	// A table whose cell loses its table stops the walk.
	ctablemodel loose(UIDRef::gNull, nullptr, 1, 1, 0, 0, cstring(), nullptr);
	ctextmodel free(UIDRef::gNull, doc.db(), loose.GetCell(0, 0));
	EXPECT_EQ(free.get_story(), &free);

	// A nested table stays while the cell story anchoring it holds it.
	frame->fTableModels.RemoveModel(UID(901));
	EXPECT_EQ(frame->fTableModels.GetModelCount(true), 2);
	cs->fTableModels.RemoveModel(UID(901));
	EXPECT_EQ(cs->fTableModels.GetModelCount(false), 0);
	EXPECT_EQ(frame->fTableModels.GetModelCount(true), 1);
}

TEST(Stories, TableAnchors)
{
	const struct {
		long uid;
		const char* anchor;
	} cases[] = {{123, "TTT00000123"}, {7, "TTT00000007"}, {-5, "TTT10000005"}, {42, "TTT00000042"}};
	for (const auto& c : cases) {
		EXPECT_EQ(std::string(ctablemodel::build_anchor(UIDRef(nullptr, UID(c.uid)))), c.anchor);
		EXPECT_EQ(ctablemodel::get_uid_from_anchor(c.anchor).uid, c.uid);
	}
	EXPECT_EQ(ctablemodel::get_uid_from_anchor("XYZ1").uid, 0);
	EXPECT_EQ(ctablemodel::get_uid_from_anchor("TTT10000003").uid, -3);
	EXPECT_EQ(ctablemodel::get_uid_from_anchor("TTT10000000").uid, 10000000);
}

TEST(Stories, AssignCopiesTextRunsAndInlineFrames)
{
	Doc doc;
	ctextmodel* src = text_frame(doc, 40);
	src->fText->fText = "a<b\\c\x06\xC3\xA4\xE2\x80\x8C" "d";
	add_run(src, "<ParaStyle:Body>", 0);
	add_run(src, "<cColor:Red>", 1);
	add_run(src, "<cColor:>", 3);
	auto* withFrame = new cinline;
	withFrame->mytag.fName = "in";
	withFrame->mytag.value = "10.0, 10.0";
	withFrame->set_frame(new chierarchy(UIDRef(doc.db(), UID(60)), src, PMRect_(0, 0, 5, 5)), true);
	src->insert_in(withFrame, 7);
	// An inline without frame is not anchored.
	cinline noFrame;
	EXPECT_EQ(src->insert_in(&noFrame, 8), -1);
	src->fVerticalJustification = Text::kVJBottom;
	src->fTextOnPath = true;

	ctextmodel* copy = text_frame(doc, 41);
	copy->assign(src, nullptr, nullptr);
	EXPECT_EQ(std::string(copy->fText->fText), std::string(src->fText->fText));
	EXPECT_EQ(runs_of(copy), runs_of(src));
	EXPECT_EQ(runs_of(copy), "ParaStyle=Body@0 cColor=Red@1 cColor=@3 in=10.0, 10.0@7 in=@8 ");
	EXPECT_EQ(copy->fVerticalJustification, Text::kVJBottom);
	EXPECT_TRUE(copy->fTextOnPath);
	auto* ci = dynamic_cast<cinline*>(clist_iterator<ctext::style>(&copy->fText->fStyles).get_object(3)->fProperty);
	ASSERT_NE(ci, nullptr);
	ASSERT_NE(ci->get_frame(), nullptr);
	EXPECT_NE(ci->get_frame(), withFrame->get_frame());
	EXPECT_TRUE(clist_iterator<ctext::style>(&copy->fText->fStyles).get_object(4)->is_end());

	// Null source: nothing; a story without runs copies its settings only.
	copy->assign(nullptr, nullptr, nullptr);
	ctextmodel empty(UIDRef::gNull, doc.db(), nullptr);
	empty.fRows = 3;
	ctextmodel into(UIDRef::gNull, doc.db(), nullptr);
	into.assign(&empty, nullptr, nullptr);
	EXPECT_EQ(into.fRows, 3);
	EXPECT_EQ(into.fText, nullptr);
}

// The copy's character positions are those of its text counted from the
// start, whether the text is appended to one already there, holds
// characters of several bytes or more than one mark step of characters,
// and whether its table anchors are rewritten.
TEST(Stories, AssignedTextCountsItsCharacters)
{
	struct copy_case {
		const char* name;
		std::string before, copied;
		bool table;
	};
	std::string longText;
	for (int i = 0; i < 100; ++i)
		longText += i % 3 == 0 ? "\xC3\xA4" : i % 3 == 1 ? "b\xE2\x82\xAC" : "cd";
	const copy_case cases[] = {
		{"ascii into nothing", "", "abc", false},
		{"several bytes behind several bytes", "\xC3\xA4x", "\xE2\x82\xAC" "d\xF0\x9F\x98\x80", false},
		{"more than a mark step", "z", longText, false},
		{"with a table", "\xC3\xA4", "\xE2\x82\xAC" "d", true},
		{"long with a table", "", longText, true},
	};
	long uid = 40;
	for (const copy_case& c : cases) {
		SCOPED_TRACE(c.name);
		Doc from, into;
		ctextmodel* src = text_frame(from, ++uid);
		src->fText->fText = c.copied;
		if (c.table) {
			add_table(src, -5, 1, 1);
			src->fText->fText += "\xC3\xA4";
		}
		ctextmodel* copy = text_frame(into, ++uid);
		copy->fText->fText = c.before;
		into.db()->fLastUsedUID = UID(-1005);
		copy->assign(src, nullptr, nullptr);
		const std::string text = copy->fText->fText;
		EXPECT_EQ(text.substr(0, c.before.size()), c.before);
		EXPECT_EQ(text.find("TTT10001006") != std::string::npos, c.table);
		text_index counted;
		const int32 n = counted.chars(text);
		EXPECT_EQ(n, cstring(text).utf8_length());
		EXPECT_EQ(copy->fText->length(), n);
		for (int32 k = n; k >= 0; --k)
			ASSERT_EQ(copy->fText->byte_of(k), counted.byte_of(text, k)) << k;
	}
}

TEST(Stories, AssignRenumbersTablesWithoutMixingAnchors)
{
	// The first new UID equals the UID of the second source table.
	Doc from, into;
	ctextmodel* src = text_frame(from, 40);
	src->fText->fText = "x";
	add_table(src, -5, 1, 1);
	src->fText->fText += "y";
	add_table(src, -6, 1, 1);
	ctextmodel* copy = text_frame(into, 40);
	into.db()->fLastUsedUID = UID(-5);
	copy->assign(src, nullptr, nullptr);
	EXPECT_EQ(std::string(copy->fText->fText), "xTTT10000006yTTT10000007");
	ASSERT_EQ(copy->fTableModels.GetModelCount(false), 2);
	EXPECT_EQ(copy->fTableModels.QueryNthModel(0)->fUIDRef.fUID.uid, -6);
	EXPECT_EQ(copy->fTableModels.QueryNthModel(1)->fUIDRef.fUID.uid, -7);
	EXPECT_EQ(copy->fTableModels.QueryNthModel(1)->GetParent(), copy);
}

TEST(Stories, AssignAcrossDocumentsCopiesCellsStylesSwatchesAndDestinations)
{
	Doc from, into;
	ctextmodel* src = text_frame(from, 40);
	ctablemodel* t = add_table(src, -5, 1, 2);
	cell_story(t, 0, 0)->insert_text("cell", -1, false, nullptr, false, cstring(), 1);
	t->GetCell(0, 1)->SetSpan(GridSpan(0, 0));
	const int32 n = src->fText->length();
	src->fText->fText += "\nz";
	add_run(src, "<ParaStyle:Body>", 0);
	add_run(src, "<ParaStyle:Only>", n + 1);
	add_run(src, "<ParaStyle:Only>", n + 2);
	add_run(src, "<cColor:Spot1>", 0);
	for (const char* name : {"Body", "Only"}) {
		from.d->fParastyles.insert(
			new cstyle(UIDRef(from.db(), from.db()->get_next_uid()), name, IID_IPARASTYLE));
	}
	from.d->find_swatch("Spot1", "cmyk", 0.1, 0.2, 0.3, 0.4, false, false);
	into.d->fParastyles.insert(new cstyle(UIDRef(into.db(), into.db()->get_next_uid()), "Body", IID_IPARASTYLE));
	src->links().fHyperlinkDestDefs.insert(new chyperlink(UIDRef(from.db(), UID(-70)), "dest", "Dest \xC3\x9C", "page",
		"", 0, 0, 0, 0, UID(), 0, 0.0, PMRect_()));

	ctextmodel* copy = text_frame(into, 40);
	const int32 parastyles = into.d->fParastyles.length();
	copy->assign(src, nullptr, nullptr);

	ASSERT_EQ(copy->fTableModels.GetModelCount(false), 1);
	ctablemodel* ct = copy->fTableModels.QueryNthModel(0);
	EXPECT_EQ(std::string(copy->fText->fText), std::string(ctablemodel::build_anchor(ct->fUIDRef)) + "\nz");
	ASSERT_NE(ct->GetCellTextModel(0, 0), nullptr);
	EXPECT_EQ(std::string(ct->GetCellTextModel(0, 0)->fText->fText), "cell");
	EXPECT_EQ(ct->GetCellTextModel(0, 0)->fOwner, ct->GetCell(0, 0));
	EXPECT_FALSE(ct->GetCell(0, 1)->IsAnchor());

	// "Only" exists in the source alone: one new style for two runs.
	EXPECT_EQ(into.d->fParastyles.length(), parastyles + 1);
	EXPECT_NE(into.d->find_style(cstring("Only"), IID_IPARASTYLE), nullptr);
	ccolor* swatch = into.d->find_swatch("Spot1", "", 0, 0, 0, 0, false, true);
	ASSERT_NE(swatch, nullptr);
	EXPECT_EQ(std::string(swatch->colspace), "cmyk");
	EXPECT_DOUBLE_EQ(swatch->c4, 0.4);
	ASSERT_EQ(copy->links().fHyperlinkDestDefs.length(), 1);
	EXPECT_EQ(std::string(copy->links().fHyperlinkDestDefs.first()->fDestName), "Dest \xC3\x9C");
	EXPECT_NE(copy->links().fHyperlinkDestDefs.first(), src->links().fHyperlinkDestDefs.first());
}

// Copied placeholder runs carry tags of their own, equal to the tags their
// text forms read back as, whether the tag's texts come back as they are or
// not; changing a copy leaves the original as it was. The runs are told by
// their exact classes as a cast tells them.
TEST(Stories, AssignCopiesPlaceholderTagsOfTheirOwn)
{
	struct story_case {
		const char* name;
		const char* text;
		std::vector<std::pair<const char*, int32>> tags;  // value ("" an end run), position
		bool inlineFrame;
	};
	const char* full = " 12, 4711, 2, 3, 'sid', definition 1 2 3 4 5 6 7 8 9 10, infos1 'i1', infos2 'i2', prefix 'p', "
					   "prefixifempty 'pe', postfix 'q', postfixifempty 'qe', created '20240131235959', modified "
					   "'20250201000001', rules 'r', functionvariables '$a=1;$b=''x''', valuehashes 'h1 h2'";
	const char* escaped = " 7, 1, 0, 0, 's\\<id\\>', definition 1 0 0 0 0 0 0 0 0 0, infos1 'M<0x00FC>ller', "
						  "functionvariables 'a\\\\b'";
	const story_case cases[] = {
		{"empty story", "", {}, false},
		{"one tag", "abc", {{full, 0}, {"", 3}}, false},
		{"texts read back otherwise", "abc", {{escaped, 1}, {"", 2}}, false},
		{"record ids only", "xy", {{" 5, 6", 0}, {"", 2}}, false},
		{"nested tags", "abcdefg",
			{{full, 0}, {" 8, 9, 10, 11, 'in', definition 4 0 0 0 0 0 0 0 0 0", 2}, {"", 4}, {"", 6}}, false},
		{"tag and inline frame", "ab\xE2\x80\x8C" "cd", {{full, 0}, {"", 6}}, true},
	};
	long uid = 40;
	for (const story_case& c : cases) {
		SCOPED_TRACE(c.name);
		Doc doc;
		ctextmodel* src = text_frame(doc, ++uid);
		src->fText->fText = c.text;
		for (const auto& [value, pos] : c.tags)
			add_tag_run(src, value, pos);
		if (c.inlineFrame) {
			auto* in = new cinline;
			in->mytag.fName = "in";
			in->mytag.value = "10.0, 10.0";
			in->set_frame(new chierarchy(UIDRef(doc.db(), UID(90)), src, PMRect_(0, 0, 5, 5)), true);
			ASSERT_GE(src->insert_in(in, 2), 0);
		}
		const std::string before = runs_of(src);
		ctextmodel* copy = text_frame(doc, ++uid);
		copy->assign(src, nullptr, nullptr);
		EXPECT_EQ(runs_of(copy), before);

		clist_iterator<ctext::style> from(&src->fText->fStyles), into(&copy->fText->fStyles);
		std::vector<std::string> originals;
		for (ctext::style *o = from.first(), *n = into.first(); o || n; o = from.next(), n = into.next()) {
			ASSERT_TRUE(o && n);
			EXPECT_EQ(exact_property<ctag>(o->fProperty), dynamic_cast<ctag*>(o->fProperty));
			EXPECT_EQ(exact_property<cinline>(o->fProperty), dynamic_cast<cinline*>(o->fProperty));
			EXPECT_EQ(exact_property<ctag>(n->fProperty), dynamic_cast<ctag*>(n->fProperty));
			EXPECT_EQ(exact_property<cinline>(n->fProperty), dynamic_cast<cinline*>(n->fProperty));
			EXPECT_NE(o->fProperty, n->fProperty);
			EXPECT_EQ(all_of(n->fProperty), all_of(o->fProperty));
			originals.push_back(all_of(o->fProperty));
			auto* orgTag = dynamic_cast<ctag*>(o->fProperty);
			if (!orgTag || !orgTag->fData) {
				EXPECT_EQ(n->fProperty->QueryInterface(IID_IDataLinkDATATAGTEXTATTR) != nullptr,
					o->fProperty->QueryInterface(IID_IDataLinkDATATAGTEXTATTR) != nullptr);
				continue;
			}
			// The copy made the general way: the tag read from the text form.
			const ctag read{orgTag->write(cproperty::kContent)};
			IDataLinkDataTagTextAttr* got = tag_in(n->fProperty);
			IDataLinkDataTagTextAttr* want = read.fData;
			ASSERT_NE(got, nullptr);
			ASSERT_NE(want, nullptr);
			EXPECT_NE(got, orgTag->fData);
			EXPECT_EQ(all_of(n->fProperty), all_of(&read));
			EXPECT_EQ(got->GetID(), want->GetID());
			EXPECT_EQ(got->GetPlaceholderID(), want->GetPlaceholderID());
			EXPECT_EQ(std::string(got->GetTable()), std::string(want->GetTable()));
			EXPECT_EQ(std::string(got->GetInfos1()), std::string(want->GetInfos1()));
			EXPECT_EQ(std::string(got->GetFunctionVariables()), std::string(want->GetFunctionVariables()));
			EXPECT_EQ(std::string(got->GetValueHashes()), std::string(want->GetValueHashes()));
			EXPECT_EQ(tagtest::clock_masked(std::string(got->GetCreated().write(yyyymmddhhmmss))),
				tagtest::clock_masked(std::string(want->GetCreated().write(yyyymmddhhmmss))));
			EXPECT_EQ(tagtest::clock_masked(std::string(got->GetModified().write(yyyymmddhhmmss))),
				tagtest::clock_masked(std::string(want->GetModified().write(yyyymmddhhmmss))));
			EXPECT_EQ(got->GetClassID(), want->GetClassID());
			EXPECT_EQ(got->GetLoadConstraint(), want->GetLoadConstraint());
			// Changing the copy's tag leaves the original's.
			got->SetInfos1("changed");
			got->SetID(idtype(99, 98, 97, "other"));
			got->SetFunctionVariables("$z=0");
		}
		clist_iterator<ctext::style> again(&src->fText->fStyles);
		size_t i = 0;
		for (ctext::style* o = again.first(); o; o = again.next(), ++i)
			EXPECT_EQ(all_of(o->fProperty), originals.at(i));
		EXPECT_EQ(runs_of(src), before);
		EXPECT_EQ(std::string(copy->fText->fText), std::string(src->fText->fText));
	}
}

// A story whose loads are done lets its placeholder run lists go, with those
// of its tables' cell stories: every search answers after it as before, and
// an edit after it is seen as in a story that never let them go.
TEST(Stories, PlaceholderSearchesAnswerAlikeAfterTheRunListsGo)
{
	struct answers {
		std::vector<std::pair<int32, int32>> placeholders;
		std::vector<int32> previous;
		std::vector<std::string> named;
		std::vector<std::string> between;
		bool operator==(const answers&) const = default;
	};
	const auto ask = [](ctextmodel* s) {
		answers a;
		const int32 n = s->fText ? static_cast<int32>(s->fText->fText.size()) : 0;
		for (int32 pos = -1; pos <= n + 1; ++pos) {
			for (const auto dir : {ctextmodel::kForward, ctextmodel::kBackward}) {
				int32 outpos = 7, outlen = 7;
				s->find_placeholder(pos, outpos, outlen, false, dir);
				a.placeholders.emplace_back(outpos, outlen);
			}
			a.previous.push_back(s->previous_placeholder_run(pos));
			for (const ctext::style* r : s->runs_between(pos, n + 1))
				a.between.push_back(std::to_string(pos) + ":" + std::string(r->get_name()));
		}
		for (const char* name : {"qz", "cColor"})
			for (const ctext::style* r : s->runs_named(cstring(name)))
				a.named.push_back(std::string(r->get_name()) + "@" + std::to_string(r->get_pos()));
		return a;
	};
	// A frame story with tags around a table whose cells hold tags, one of
	// them a nested table with tags in its cell; the second table keeps its
	// rows as text, which has no cell stories to reach.
	const auto build = [](Doc& doc, long uid) {
		ctextmodel* frame = text_frame(doc, uid);
		frame->fText->fText = "abcdef";
		add_tag_run(frame, " 5, 100", 0);
		add_tag_run(frame, "", 3);
		add_run(frame, "<cColor:Red>", 4);
		ctablemodel* outer = add_table(frame, 900 + uid, 2, 2);
		std::vector<ctextmodel*> stories{frame};
		for (int32 r = 0; r < 2; ++r)
			for (int32 c = 0; c < 2; ++c) {
				ctextmodel* cs = cell_story(outer, r, c);
				cs->fText = new ctext(cs);
				cs->fText->fText = "wxyz";
				add_tag_run(cs, " 6, 200", r);
				add_tag_run(cs, "", 2 + c);
				stories.push_back(cs);
			}
		ctablemodel* inner = add_table(stories.back(), 950 + uid, 1, 1);
		ctextmodel* innerCell = cell_story(inner, 0, 0);
		innerCell->fText = new ctext(innerCell);
		innerCell->fText->fText = "pq";
		add_tag_run(innerCell, " 7, 300", 0);
		add_tag_run(innerCell, "", 1);
		stories.push_back(innerCell);
		return stories;
	};
	Doc doc;
	const std::vector<ctextmodel*> released = build(doc, 40);
	const std::vector<ctextmodel*> kept = build(doc, 41);
	std::vector<answers> before;
	for (ctextmodel* s : released)
		before.push_back(ask(s));
	released.front()->release_placeholder_index();
	for (size_t i = 0; i < released.size(); ++i) {
		EXPECT_EQ(ask(released[i]), before[i]) << "story " << i;
		EXPECT_EQ(ask(kept[i]), before[i]) << "story " << i;
	}
	// Edits after the lists went: a run added and the text grown.
	released.front()->release_placeholder_index();
	for (const std::vector<ctextmodel*>* set : {&released, &kept})
		for (ctextmodel* s : *set) {
			s->replace_text(cstring("12"), 1, 0, false, cstring(), 0);
			add_tag_run(s, " 8, 400", 2);
			add_tag_run(s, "", 3);
		}
	for (size_t i = 0; i < released.size(); ++i)
		EXPECT_EQ(ask(released[i]), ask(kept[i])) << "story " << i;
}
