// A page item in its document: applying object styles (with the root style
// standing in), its layer by name, and the name it has when nobody named it.

#include <gtest/gtest.h>

#include <string>

#include "../common/item_doc.h"
#include "base/corestate.h"
#include "document/clayer.h"
#include "items/ccorner.h"
#include "items/cgroup.h"
#include "items/cimg.h"
#include "styles/ccolor.h"
#include "styles/cstyle.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace {

using itemtest::Doc;

// The root flag is set before the style is registered, so the document receives it already marked.
// The pointer stays in use after add_style: the tests go on filling fProperties through it, and
// none of them deletes the style.
cstyle* object_style(Doc& doc, long uid, const char* name, bool root = false)
{
	auto* st = new cstyle(UIDRef(doc.db(), UID(uid)), name, IID_IOBJECTSTYLE);
	st->set_is_root(root);
	doc.d->add_style(st, IID_IOBJECTSTYLE);
	return st;
}

// The colour carries a name but no values of its own, so the tests tell one from another by the
// name and the swatch UID it ends up with.
ccolor* swatch_colour(Doc& doc, const char* name, PMIID iid)
{
	return new ccolor(doc.db(), name, "", false, 0, 0, 0, 0, iid);
}

// A null result means either that nothing is stored under iid or that the stored property has
// another type, so callers test the pointer before they read it.
template <class T>
T* prop(chierarchy* item, PMIID iid)
{
	return dynamic_cast<T*>(item->fProperties.find(iid));
}

std::string swatch_of(chierarchy* item, PMIID iid)
{
	ccolor* c = prop<ccolor>(item, iid);
	return c ? std::string(c->fName) + "#" + std::to_string(c->fSwatchUID.uid) : "-";
}

// -99 lies outside the values the tests expect, so a missing property fails the comparison instead
// of passing for a zero.
double real_of(chierarchy* item, PMIID iid)
{
	crealval* r = prop<crealval>(item, iid);
	return r ? r->fValue : -99.0;
}

}  // namespace

TEST(ItemStyles, TheRootStyleStandsInOnlyWhenAskedFor)
{
	Doc doc;
	const UID black = doc.d->find_swatch("Black", "cmyk", 0, 0, 0, 1, false, false)->fUIDRef.fUID;
	const UID red = doc.d->find_swatch("Red", "rgb", 1, 0, 0, 0, false, false)->fUIDRef.fUID;
	// Faded is not based on this root style and has no stroke of its own. The black stroke of
	// weight 1 can therefore reach an item only through the two flags.
	cstyle* root = object_style(doc, 500, "[None]", true);
	root->fProperties.insert(swatch_colour(doc, "Black", IID_ISTROKECOLOR));
	root->fProperties.insert(new crealval(1.0, IID_ISTROKEWIDTH));
	cstyle* faded = object_style(doc, 501, "Faded");
	faded->fProperties.insert(new crealval(50.0, IID_IFRAMEOPACITY));
	faded->fProperties.insert(new cint32val(3L, IID_IBLENDMODE));

	struct style_case {
		bool clearOverrides, emptyWithRoot;
		std::string stroke;
		double weight;
	};
	const std::string redStroke = "Red#" + std::to_string(red.uid);
	const std::string blackStroke = "Black#" + std::to_string(black.uid);
	// With both flags off the item keeps its own red stroke of 4. Either flag alone is enough to
	// replace it with the root's black stroke of 1, and both together give the same result.
	const style_case cases[] = {
		{false, false, redStroke, 4.0},
		{true, false, blackStroke, 1.0},
		{false, true, blackStroke, 1.0},
		{true, true, blackStroke, 1.0},
	};
	long uid = 300;
	for (const style_case& c : cases) {
		// A new item for each case keeps the stroke left by one combination of flags out of the
		// next.
		chierarchy* item = doc.item(uid++);
		item->add_property(swatch_colour(doc, "Red", IID_ISTROKECOLOR));
		item->add_property(new crealval(4.0, IID_ISTROKEWIDTH));
		EXPECT_EQ(item->apply_style(faded, c.clearOverrides, c.emptyWithRoot), 0);
		EXPECT_EQ(swatch_of(item, IID_ISTROKECOLOR), c.stroke) << c.clearOverrides << c.emptyWithRoot;
		EXPECT_DOUBLE_EQ(real_of(item, IID_ISTROKEWIDTH), c.weight);
		EXPECT_DOUBLE_EQ(real_of(item, IID_IFRAMEOPACITY), 0.5);
		ASSERT_NE(prop<cint32val>(item, IID_IBLENDMODE), nullptr);
		EXPECT_EQ(prop<cint32val>(item, IID_IBLENDMODE)->fValue, 3);
		// The item records the style it was given, even where the root supplied the stroke.
		EXPECT_EQ(item->fObjectStyleUID, UID(501));
	}
}

TEST(ItemStyles, OpacitiesAbove1ArePercentages)
{
	Doc doc;
	struct opacity_case {
		PMIID iid;
		double stored, applied;
	};
	// The limit is strictly above 1: 50 becomes 0.5, while exactly 1.0 stays full opacity and does
	// not turn into 0.01.
	const opacity_case cases[] = {
		{IID_IFRAMEOPACITY, 50.0, 0.5},
		{IID_IFRAMEOPACITY, 0.5, 0.5},
		{IID_IFRAMEOPACITY, 1.0, 1.0},
		{IID_IFACEOPACITY, 25.0, 0.25},
		{IID_ISTROKEOPACITY, 100.0, 1.0},
		{IID_ITEXTOPACITY, 0.0, 0.0},
	};
	long uid = 500;
	for (const opacity_case& c : cases) {
		cstyle* st = object_style(doc, uid, "S");
		st->fProperties.insert(new crealval(c.stored, c.iid));
		// Styles take the UIDs 500 to 505 and items 600 to 605, so the two ranges do not meet.
		chierarchy* item = doc.item(uid + 100);
		ASSERT_EQ(item->apply_style(st, false, false), 0);
		EXPECT_DOUBLE_EQ(real_of(item, c.iid), c.applied) << c.iid << " " << c.stored;
		++uid;
	}
}

TEST(ItemStyles, TextAttributesCornersAndFailures)
{
	Doc doc;
	cstyle* base = object_style(doc, 500, "Base");
	ccorner_data corners;
	for (int32 i = 1; i <= 4; ++i) {
		corners.set_type(i, "rounded");
		// The radii 6, 12, 18 and 24 all differ, so corners copied in the wrong order would show.
		corners.set_radius(i, 6.0 * i);
	}
	base->fProperties.insert(new ccorner(corners));
	base->fProperties.insert(new cstringval("Body", IID_IPARASTYLE));
	cstyle* text = object_style(doc, 501, "Text");
	// Text sets neither corners nor a paragraph style, so the values checked for them below have
	// to be inherited from Base, which is named by its UID.
	text->set_based_on(UID(500));
	text->fProperties.insert(new cstringval("bottom", IID_ITEXTVERITCALALIGN));
	text->fProperties.insert(new crealval(3.0, IID_ITEXTINSET_LEFT));
	text->fProperties.insert(new crealval(7.0, IID_ITEXTINSET_BOTTOM));

	chierarchy* item = doc.item(300);
	item->convert_to_textframe();
	item->fInsets = PMRect_(1, 1, 1, 1);
	ASSERT_EQ(item->apply_style(text, false, false), 0);
	EXPECT_EQ(std::string(item->fTextStyle), "Body");
	EXPECT_EQ(item->fTextData->fVerticalJustification, Text::kVJBottom);
	// The alignment lands in two places: as a constant in the text data and as the string
	// property.
	ASSERT_NE(prop<cstringval>(item, IID_ITEXTVERITCALALIGN), nullptr);
	EXPECT_EQ(std::string(prop<cstringval>(item, IID_ITEXTVERITCALALIGN)->fValue), "bottom");
	// The style sets two insets: 3 and 7 replace the left and bottom sides, and the 1s at the top
	// and right stay.
	EXPECT_EQ(item->fInsets, PMRect_(3, 1, 1, 7));

	// The four live corners come over; the simple corner entry stays empty.
	ccorner* got = prop<ccorner>(item, IID_ICORNERS);
	ASSERT_NE(got, nullptr);
	for (int32 i = 1; i <= 4; ++i) {
		EXPECT_EQ(std::string(got->data()->get_type(i)), "rounded");
		EXPECT_DOUBLE_EQ(ToDouble(got->data()->get_radius(i)), 6.0 * i);
	}
	EXPECT_EQ(std::string(got->data()->get_type(CornerEntries::kSimpleCorner)), "");

	EXPECT_EQ(item->apply_style(nullptr, true, true), -1);
	// This style has a null UIDRef and was not added to the document. It is refused like a null
	// pointer, and the item keeps 501 as its style.
	cstyle loose(UIDRef::gNull, "Loose", IID_IOBJECTSTYLE);
	EXPECT_EQ(item->apply_style(&loose, true, true), -1);
	EXPECT_EQ(item->fObjectStyleUID, UID(501));

}

TEST(ItemLayers, LayersByNameAndTheStandardLayer)
{
	Doc doc;
	// The standard layer name is shared by the whole program, so it is saved here and put back at
	// the end. The checks in between are EXPECTs, which carry on after a failure, so the last line
	// is still reached.
	const cstring oldStd = corestate::get_std_layer();
	corestate::set_std_layer("Std layer");
	chierarchy* item = doc.item(300);
	const UID front = doc.d->find_layer(cstring(), false);
	EXPECT_EQ(item->fLayerUID, front);
	EXPECT_EQ(std::string(item->get_layer()), "Layer 1");

	EXPECT_EQ(item->set_layer("Texts"), 0);
	const UID texts = doc.d->find_layer("Texts", false);
	EXPECT_NE(texts, UID(0));
	EXPECT_EQ(item->fLayerUID, texts);
	EXPECT_EQ(std::string(item->get_layer()), "Texts");
	EXPECT_EQ(item->set_layer("Texts"), 0);
	// Naming the same layer twice has added one layer, not two.
	EXPECT_EQ(doc.d->count_layer(), 2);

	EXPECT_EQ(item->set_layer(""), -1);
	// The refused call still changes the item: it loses the layer it had, and get_layer then
	// answers the standard name.
	EXPECT_EQ(item->fLayerUID, UID(0));
	EXPECT_EQ(std::string(item->get_layer()), "Std layer");
	// A layer that is gone reads as the standard layer too.
	item->fLayerUID = UID(4711);
	EXPECT_EQ(std::string(item->get_layer()), "Std layer");
	corestate::set_std_layer(oldStd);
}

TEST(ItemNames, TheDefaultNameFollowsTheContent)
{
	Doc doc;
	long uid = 300;
	auto image_frame = [&](const char* path) {
		chierarchy* f = doc.item(uid++);
		// Each image frame uses up two UIDs, one for the frame and one for its image.
		f->fImageData = new cimg(UIDRef(doc.db(), UID(uid++)), f, clipinfo());
		f->fImageData->fPath = path;
		return f;
	};
	auto text_frame = [&](const char* text) {
		chierarchy* f = doc.item(uid++);
		f->convert_to_textframe();
		if (!f->fTextData->fText)
			f->fTextData->fText = new ctext(f->fTextData);
		f->fTextData->fText->fText = text;
		return f;
	};
	chierarchy* group = doc.item(uid++);
	group->fGroupData = new cgroup(UIDRef(doc.db(), UID(uid++)), group);
	group->fGroupData->add_child(doc.item(uid++));

	std::string euros;
	for (int i = 0; i < 12; ++i)
		euros += "\xE2\x82\xAC";
	struct name_case {
		chierarchy* item;
		std::string want;
	};
	// Long names are cut to at most 32 bytes before the dots are added. For an image the directory
	// is dropped first, so the count starts at the file name.
	const name_case cases[] = {
		{image_frame("/images/very_long_product_picture_name_2024.tif"), "very_long_product_picture_name_2..."},
		{image_frame("/images/short.png"), "short.png"},
		{image_frame(""), "#GraphicFrameName"},
		{text_frame("Hello"), "Hello"},
		{text_frame(""), "#TextFrameName"},
		{text_frame("0123456789012345678901234567890123456789"), "01234567890123456789012345678901..."},
		// 32 bytes end inside the eleventh three-byte character.
		{text_frame(euros.c_str()), euros.substr(0, 30) + "..."},
		{group, "#RectangleFrameName"},
		{doc.item(uid++), "#RectangleFrameName"},
	};
	for (const name_case& c : cases)
		EXPECT_EQ(std::string(c.item->GetDefaultPageItemName()), c.want);
}
