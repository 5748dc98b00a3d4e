// The page item object: construction defaults and parents, lookups by
// interface ID, scale, insets and stroke width, the debug text, text chains
// (joined, never closed into a ring) and through destruction, and deep
// copies of groups.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "document/cdocument.h"
#include "document/interfaceptr.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "items/frametags.h"
#include "items/placeholdertag.h"
#include "sdk/calert.h"
#include "text/ctextmodel.h"

namespace {

using itemtest::Doc;

}  // namespace

TEST(PageItem, NewItemDefaults)
{
	Doc doc;
	chierarchy* it = doc.item(42);
	EXPECT_EQ(it->fColumns, 1);
	EXPECT_EQ(it->get_scale(false), PMPoint(1, 1));
	EXPECT_EQ(it->fTabOrder, -1);
	EXPECT_EQ(it->fArticleOrder, -1);
	EXPECT_EQ(std::string(it->fOrigin), "lt");
	EXPECT_EQ(it->fUIType, 10000);
	EXPECT_EQ(it->fFitting_fitting, 0);
	EXPECT_EQ(it->fFitting_refPoint, chierarchy::kTopLeftReferencePoint);
	EXPECT_EQ(it->fLayerUID, doc.d->fFrontLayer);
	EXPECT_NE(it->fLayerUID.uid, 0);
	EXPECT_EQ(it->get_page(), doc.page);
	EXPECT_EQ(it->get_z_order(), 0);
	EXPECT_EQ(it->get_top_frame(), it);
	EXPECT_EQ(it->QueryInterface(IID_IHIERARCHY), nullptr);
	EXPECT_NE(it->QueryInterface(IID_IDataLinkDATATAGTEXTATTR), nullptr);
	EXPECT_NE(it->QueryInterface(IID_IFRAMEPOLICYMODELTAG), nullptr);
	InterfacePtr<chierarchy> found(UIDRef(&doc.d->fDB, UID(42)), IID_IHIERARCHY);
	EXPECT_EQ(found.get(), it);

	// A story parent: accepted without registration; no parent: no layer.
	InterfacePtr<ctextmodel> none(it, IID_ITEXTMODEL);
	EXPECT_FALSE(none);
	it->convert_to_textframe();
	auto* inlineItem = new chierarchy(UIDRef(&doc.d->fDB, UID(43)), it->fTextData, kZeroRect);
	EXPECT_EQ(inlineItem->get_page(), doc.page);
	delete inlineItem;
	auto* orphan = new chierarchy(UIDRef(&doc.d->fDB, UID(44)), nullptr, kZeroRect);
	EXPECT_EQ(orphan->fLayerUID.uid, 0);
	delete orphan;
	EXPECT_EQ(doc.page->count_children(), 1);
}

// The placeholder tag and the frame policy are made on first use: a new item
// holds neither, reading its group answers 0 without making a tag, and a tag
// made later answers what a new tag answers. A copy of an item without them
// has none; a copy of a tagged item gets a copy of the tag.
TEST(PageItem, TagAndPolicyMadeOnFirstUse)
{
	Doc doc;
	chierarchy* it = doc.item(42);
	EXPECT_EQ(it->fTag.find(), nullptr);
	EXPECT_EQ(it->fFramePolicyTag.find(), nullptr);
	EXPECT_EQ(it->vomra_group(), 0);
	EXPECT_TRUE(it->vomra_members().empty());
	it->remove_vomra_member(7);
	it->set_vomra_group(0);
	EXPECT_EQ(it->fTag.find(), nullptr);

	chierarchy* plain = new chierarchy(it, doc.page, nullptr);
	EXPECT_EQ(plain->fTag.find(), nullptr);
	EXPECT_EQ(plain->fFramePolicyTag.find(), nullptr);

	DataLinkDataTagTextAttr fresh(it);
	DataLinkDataTagTextAttr* tag = it->fTag.get();
	ASSERT_NE(tag, nullptr);
	EXPECT_EQ(it->fTag.find(), tag);
	EXPECT_EQ(it->QueryInterface(IID_IDataLinkDATATAGTEXTATTR), tag);
	EXPECT_EQ(std::string(tag->WriteToString()), std::string(fresh.WriteToString()));
	EXPECT_EQ(std::string(it->fFramePolicyTag->WriteToString()), std::string(FramePolicyTagData().WriteToString(it->fUIDRef)));

	tag->SetPlaceholderID(12);
	it->set_vomra_group(5);
	chierarchy* copy = new chierarchy(it, doc.page, nullptr);
	ASSERT_NE(copy->fTag.find(), nullptr);
	EXPECT_NE(copy->fTag.find(), tag);
	EXPECT_EQ(copy->fTag.find()->GetPlaceholderID(), 12);
	EXPECT_EQ(copy->vomra_group(), 5);
	EXPECT_NE(copy->fFramePolicyTag.find(), nullptr);
}

TEST(PageItem, ScaleInsetsStrokeAndText)
{
	Doc doc;
	chierarchy* poly = doc.item(1);
	poly->fShapeType = "Poly";
	poly->scale(-2, 0.5, false);
	chierarchy* rect = doc.item(2);
	rect->scale(-2, 0.5, false);
	EXPECT_EQ(poly->get_scale(true), PMPoint(-2, 0.5));
	EXPECT_EQ(rect->get_scale(true), PMPoint(-1, 1));
	EXPECT_EQ(rect->get_scale(false), PMPoint(-2, 0.5));
	rect->scale(2, 0, false);
	EXPECT_EQ(rect->get_scale(false), PMPoint(-4, 1));

	poly->set_insets(PMRect_(3, 5, 7, 9));
	EXPECT_EQ(poly->get_insets(), PMRect_(3, 5, 7, 9));
	poly->fShape = new chierarchy::shape(poly);
	EXPECT_EQ(poly->get_insets(), PMRect_(3, 3, 3, 3));

	struct Row {
		const char* shape;
		double weight;
		const char* type;
		double expected;
	};
	for (const Row& r : std::vector<Row>{{"Line", 2, "solid", 0}, {"Rectangle", 2, "solid", 2},
			 {"Rectangle", 2, "", 0}, {"Rectangle", 0, "solid", 0}}) {
		chierarchy* it = doc.item(0);
		it->fShapeType = r.shape;
		it->add_property(new crealval(r.weight, IID_ISTROKEWIDTH));
		it->add_property(new cstringval(r.type, IID_ISTROKETYPE));
		EXPECT_DOUBLE_EQ(ToDouble(it->get_strokewidth()), r.expected) << r.shape << r.type;
		delete it;
	}

	chierarchy* frame = doc.item(3);
	frame->convert_to_textframe();
	cstring out;
	EXPECT_EQ(frame->write(out, cdocobject::kFormatDebug), 0);
	EXPECT_EQ(std::string(out), "\t\t\tTextframe (3), bbox [10.000000 x 20.000000, 100.000000 x 50.000000]\n");
	EXPECT_EQ(frame->write(out, cdocobject::kFormatPDF), -1);
}

TEST(PageItem, ChainsSurviveDeletion)
{
	Doc doc;
	// UID 1 is the document's own.
	chierarchy* a = doc.item(101);
	chierarchy* b = doc.item(102);
	chierarchy* c = doc.item(103);
	for (chierarchy* f : {a, b, c})
		f->convert_to_textframe();
	ASSERT_EQ(link_frames(a->fUIDRef, b->fUIDRef), 0);
	ASSERT_EQ(link_frames(b->fUIDRef, c->fUIDRef), 0);
	EXPECT_EQ(link_frames(c->fUIDRef, a->fUIDRef), -1);  // would close a ring
	EXPECT_EQ(link_frames(a->fUIDRef, a->fUIDRef), -1);
	EXPECT_EQ(b->fTextData, nullptr);
	EXPECT_EQ(c->get_type(), chierarchy::kTypeUndef);
	a->fTextData->insert_text("abc", -1, false, nullptr, false, cstring(), 1);
	delete a;
	EXPECT_EQ(b->get_type(), chierarchy::kTypeText);
	EXPECT_EQ(std::string(b->fTextData->get_text(0, -1, ctextmodel::kPlain)), "abc");
	const UIDList chain = c->get_chain();
	ASSERT_EQ(chain.Length(), 2);
	EXPECT_EQ(chain[0].uid, 102);
	EXPECT_EQ(chain[1].uid, 103);
}

// Linking the last frame of a chain to the first frame of another: refused
// only when both are one chain, whichever of the two chains is the longer;
// each link counts as a change of links.
TEST(PageItem, LinksJoinChainsButCloseNoRing)
{
	struct link_case {
		const char* what;
		long from, to;
		int result;
	};
	// Two chains: 101 > ... > 108 and 201 > 202; 301 and 401 alone.
	const link_case cases[] = {
		{ "the long chain's last frame to its first", 108, 101, -1 },
		{ "the short chain's last frame to its first", 202, 201, -1 },
		{ "the long chain's last frame to a frame alone", 108, 301, 0 },
		{ "that frame to the short chain", 301, 201, 0 },
		{ "the joined chain's last frame to its first", 202, 101, -1 },
		{ "a frame alone to the joined chain's first", 401, 101, 0 },
		{ "the chain's last frame to that frame", 202, 401, -1 },
	};
	Doc doc;
	std::map<long, chierarchy*> frames;
	for (long uid : { 101, 102, 103, 104, 105, 106, 107, 108, 201, 202, 301, 401 }) {
		frames[uid] = doc.item(uid);
		frames[uid]->convert_to_textframe();
	}
	for (long uid = 101; uid < 108; ++uid)
		ASSERT_EQ(link_frames(frames[uid]->fUIDRef, frames[uid + 1]->fUIDRef), 0);
	ASSERT_EQ(link_frames(frames[201]->fUIDRef, frames[202]->fUIDRef), 0);
	for (const link_case& c : cases) {
		const UInt64 changes = chain_link_changes();
		EXPECT_EQ(link_frames(frames[c.from]->fUIDRef, frames[c.to]->fUIDRef), c.result) << c.what;
		EXPECT_EQ(chain_link_changes(), changes + (c.result == 0 ? 1 : 0)) << c.what;
	}
	// One chain 401 > 101 > ... > 108 > 301 > 201 > 202.
	EXPECT_EQ(frames[202]->get_chain().Length(), 12);
	EXPECT_EQ(chain_first(frames[202]), frames[401]);
}

TEST(PageItem, WrapAndInlineValuesSharedUntilChanged)
{
	Doc doc;
	chierarchy* a = doc.item(10);
	chierarchy* b = doc.item(11);
	// New items answer the values of a new text wrap and inline record,
	// read from one shared record.
	EXPECT_EQ(a->fTextWrap->fPathIndex, -4);
	EXPECT_EQ(a->fTextWrap->fType, ctextwrap::kInvalid);
	EXPECT_EQ(a->fInlineInfos->fLineHeight, -1.0);
	EXPECT_EQ(&*a->fTextWrap, &*b->fTextWrap);
	EXPECT_EQ(&*a->fInlineInfos, &*b->fInlineInfos);

	a->fTextWrap.edit().fPathName = "clip";
	a->fInlineInfos.edit().fFontname = "Serif";
	EXPECT_EQ(std::string(a->fTextWrap->fPathName), "clip");
	EXPECT_EQ(std::string(b->fTextWrap->fPathName), "");
	EXPECT_EQ(std::string(b->fInlineInfos->fFontname), "");

	// A copy answers the original's values and changes apart from it; a
	// copy of an unchanged item shares the record again.
	auto* copy = new chierarchy(a, doc.page, nullptr);
	EXPECT_EQ(std::string(copy->fTextWrap->fPathName), "clip");
	EXPECT_EQ(std::string(copy->fInlineInfos->fFontname), "Serif");
	copy->fTextWrap.edit().fPathName = "other";
	EXPECT_EQ(std::string(a->fTextWrap->fPathName), "clip");
	auto* plain = new chierarchy(b, doc.page, nullptr);
	EXPECT_EQ(&*plain->fTextWrap, &*b->fTextWrap);

	// set() shares a record equal to the common one, bit for bit.
	ctextwrap w = ctextwrap::standard();
	b->fTextWrap.set(w, ctextwrap::standard());
	EXPECT_EQ(&*b->fTextWrap, &ctextwrap::standard());
	w.fTolerance = -0.0;
	b->fTextWrap.set(w, ctextwrap::standard());
	EXPECT_NE(&*b->fTextWrap, &ctextwrap::standard());
	EXPECT_TRUE(std::signbit(b->fTextWrap->fTolerance));
}

TEST(PageItem, CopyingAGroup)
{
	Doc doc;
	chierarchy* group = doc.item(10);
	group->fGroupData = new cgroup(GetNewUIDRef(group), group);
	chierarchy* m1 = doc.item(11);
	chierarchy* m2 = doc.item(12);
	group->fGroupData->add_child(m1);
	group->fGroupData->add_child(m2);
	m1->fScriptLabels.insert(new chierarchy::ScriptLabel("k", "v"));
	EXPECT_EQ(doc.page->count_children(), 1);
	EXPECT_EQ(m1->fParent, group);
	EXPECT_EQ(group->GetChildUID(1).uid, 12);

	idlist map;
	auto* copy = new chierarchy(group, doc.page, &map);
	EXPECT_EQ(doc.page->count_children(), 2);
	ASSERT_EQ(copy->GetChildCount(), 2);
	EXPECT_EQ(copy->QueryChild(0)->fParent, copy);
	EXPECT_EQ(copy->QueryChild(0)->fScriptLabels.length(), 1);
	EXPECT_EQ(map.length(), 3);
	EXPECT_NE(copy->GetChildUID(0), m1->fUIDRef.fUID);
	map.clear(true);
}
