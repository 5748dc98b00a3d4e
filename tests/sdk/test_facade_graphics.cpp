// The graphic attribute facade (stroke and corner readers, corner changes,
// the corner, justification and blend-mode name tables) and the
// frame-content facade (fitting options stored, read and applied).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/quiet_alerts.h"
#include "document/cdocument.h"
#include "facades/cmdutils.h"
#include "facades/framecontentfacade.h"
#include "facades/graphicattributeutils.h"
#include "items/ccorner.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "styles/cproperty.h"
#include "text/ctextmodel.h"

namespace {

using G = IGraphicAttributeUtils;

// Member order matters here: quiet and d are built before page, which is created through d. The
// destructor body runs before quiet is destroyed, so the alert silencing is still in force while
// the document is deleted.
struct Doc {
	testutil::Quiet quiet;
	cdocument* d = new cdocument(cstring(), PMPoint(500, 700), kZeroRect, kZeroRect, 1, false);
	cpage* page = d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	~Doc() { delete d; }
	// The default box is 100 by 100 points, which the fitting test relies on when it works out
	// centred and bottom-right positions.
	chierarchy* item(long uid, const PMRect_& r = PMRect_(10, 20, 110, 120))
	{
		return new chierarchy(UIDRef(&d->fDB, UID(uid)), page, r);
	}
	// An image frame whose image is shown at scale.
	chierarchy* image(long uid, double scale)
	{
		// Nothing here stores img in the frame. The fitting test reads it->fImageData right after
		// this call, so it depends on the cimg constructor attaching itself to the parent it is
		// given.
		chierarchy* it = item(uid);
		// The image's UID is the frame's plus 1000 (201 gives 1201), which keeps it clear of the
		// frame UIDs used in the tests.
		auto* img = new cimg(UIDRef(&d->fDB, UID(uid + 1000)), it, clipinfo());
		img->fPath = "picture.png";
		// The natural size stays 100 by 100 while fSize carries the scale. With scale 0.5 the
		// shown size is 50 by 50, so the ratio of the two gives the scale back.
		img->fImageSize = PMPoint(100, 100);
		img->fSize = PMPoint(100 * scale, 100 * scale);
		return it;
	}
	UIDRef ref(long uid) { return UIDRef(&d->fDB, UID(uid)); }
	UIDList* list(const std::vector<long>& uids)
	{
		// Returns a raw heap list. The frame-content tests hold it in a unique_ptr, while the
		// corner tests pass the pointer straight on to the command creators.
		auto* l = new UIDList(&d->fDB);
		for (long u : uids)
			l->Append(UID(u));
		return l;
	}
};

InterfacePtr<chierarchy> handle(chierarchy* item) { return InterfacePtr<chierarchy>(item, IID_IHIERARCHY); }

TEST(FacadeGraphicAttributes, NameTables)
{
	Utils<IGraphicAttributeUtils> g;
	const struct {
		const char* name;
		ClassID cls;
	} corners[] = {{"rounded", 32}, {"inverse", 33}, {"inset", 34}, {"bevel", 35}, {"fancy", 36}};
	// Each pair is checked in both directions, so a name and a class number that drift apart in
	// one table fail here.
	for (const auto& c : corners) {
		EXPECT_EQ(g->CornerType2ClassID(c.name), c.cls) << c.name;
		EXPECT_EQ(std::string(g->CornerClassID2Type(c.cls)), c.name);
	}
	// Names match exactly: a capital letter or a mere prefix such as "round" gives class 0.
	for (const char* other : {"", "Rounded", "nothing", "round"})
		EXPECT_EQ(g->CornerType2ClassID(other), 0) << other;
	// 31 and 37 are the neighbours just outside the range 32 to 36. They and the negative number
	// give an empty name.
	for (ClassID other : {0, 31, 37, 99, -1})
		EXPECT_EQ(std::string(g->CornerClassID2Type(other)), "") << other;

	const struct {
		const char* name;
		Text::VerticalJustification vj;
	} vjust[] = {{"top", Text::kVJTop}, {"center", Text::kVJCenter}, {"bottom", Text::kVJBottom},
		{"justify", Text::kVJJustify}};
	for (const auto& v : vjust) {
		EXPECT_EQ(g->AttributeName2VerticalJustification(v.name), v.vj);
		EXPECT_EQ(std::string(g->VerticalJustification2AttributeName(v.vj)), v.name);
	}
	// Top is the fallback in both directions, so a caller cannot tell an unknown name from a real
	// "top".
	EXPECT_EQ(g->AttributeName2VerticalJustification(""), Text::kVJTop);
	EXPECT_EQ(g->AttributeName2VerticalJustification("Center"), Text::kVJTop);
	EXPECT_EQ(std::string(g->VerticalJustification2AttributeName(Text::kVJInvalid)), "top");

	// The option string keeps the joined name while the CSS name is hyphenated, as in SoftLight
	// and soft-light. Modes -1 and 16 lie on either side of 0 to 15 and fall back to Normal.
	const struct {
		int32 mode;
		const char* option;
		const char* css;
	} blends[] = {{0, "blendmode=Normal", "normal"}, {1, "blendmode=Multiply", "multiply"},
		{4, "blendmode=SoftLight", "soft-light"}, {6, "blendmode=ColorDodge", "color-dodge"},
		{15, "blendmode=Luminosity", "luminosity"}, {16, "blendmode=Normal", "normal"},
		{-1, "blendmode=Normal", "normal"}};
	for (const auto& b : blends) {
		EXPECT_EQ(std::string(g->Blendmode2OptionString(b.mode)), b.option) << b.mode;
		EXPECT_EQ(std::string(g->Blendmode2HTMLString(b.mode)), b.css) << b.mode;
	}
}

TEST(FacadeGraphicAttributes, StrokeReaders)
{
	Doc doc;
	chierarchy* it = doc.item(201);
	// The capital R is deliberate input: the second item's lower-case names are recognised, this
	// one is not, and the join reads as 0.
	it->add_property(new cstringval("Round", IID_ISTROKEJOIN));
	it->add_property(new cstringval("projecting", IID_ISTROKECAP));
	it->add_property(new cint32val(2L, IID_ISTROKE_ALIGNMENT));
	it->add_property(new cint32val(11L, IID_ISTROKELINESTART));
	it->add_property(new cint32val(12L, IID_ISTROKELINEEND));
	chierarchy* other = doc.item(202);
	other->add_property(new cstringval("bevel", IID_ISTROKEJOIN));
	other->add_property(new cstringval("round", IID_ISTROKECAP));
	other->add_property(new cint32val(1L, IID_ISTROKELINESTART));
	other->add_property(new cint32val(0L, IID_ISTROKELINEEND));

	Utils<IGraphicAttributeUtils> g;
	// The outputs start at 9, a value no reader is expected to give, so a 0 further down shows
	// that the reader wrote it.
	int32 join = 9, cap = 9, align = 9;
	ClassID start = 9, end = 9;
	g->GetJoinType(join, handle(it));
	g->GetLineCap(cap, handle(it));
	g->GetStrokeAlignment(align, handle(it));
	g->GetLineEndStartImplementation(start, handle(it));
	g->GetLineEndEndImplementation(end, handle(it));
	EXPECT_EQ(join, 0);  // the name is compared exactly
	EXPECT_EQ(cap, 2);
	EXPECT_EQ(align, 2);
	EXPECT_EQ(start, kBarArrowHeadBoss);
	// Line end 12 is not mapped to a class, so it reads as 0, the same answer as the stored 0 of
	// the second item.
	EXPECT_EQ(end, 0);
	g->GetJoinType(join, handle(other));
	g->GetLineCap(cap, handle(other));
	g->GetLineEndStartImplementation(start, handle(other));
	g->GetLineEndEndImplementation(end, handle(other));
	EXPECT_EQ(join, 2);
	EXPECT_EQ(cap, 1);
	EXPECT_EQ(start, kSimpleArrowHeadBoss);
	EXPECT_EQ(end, 0);

	// No item, or no property: every output 0.
	const InterfacePtr<chierarchy> none(static_cast<cdocobject*>(nullptr), IID_IHIERARCHY);
	PMReal weight = 3.0;
	// align still holds 2 from the first item. It is set to 9 again because the second item has no
	// alignment property and must give a written 0.
	align = 9;
	g->GetStrokeAlignment(align, handle(other));
	EXPECT_EQ(align, 0);
	g->GetStrokeWeight(weight, none);
	EXPECT_EQ(ToDouble(weight), 0.0);
	join = 9;
	g->GetJoinType(join, none);
	EXPECT_EQ(join, 0);
	ClassID cls = 9;
	PMReal radius = 3.0;
	// The corner readers report the absent property with -1, yet still clear their output: cls
	// goes from 9 to 0 and radius from 3.0 to 0.0. A caller must look at the return value, since 0
	// is also a valid reading.
	EXPECT_EQ(g->GetCornerImplementation(cls, handle(it), G::kLiveTopLeftCorner), -1);
	EXPECT_EQ(g->GetCornerRadius(radius, handle(it), G::kLiveTopLeftCorner), -1);
	EXPECT_EQ(cls, 0);
	EXPECT_EQ(ToDouble(radius), 0.0);
}

TEST(FacadeGraphicAttributes, CornerChanges)
{
	Doc doc;
	chierarchy* a = doc.item(201);
	chierarchy* b = doc.item(202);
	Utils<IGraphicAttributeUtils> g;
	// A null list gives no command at all, so callers have to test the pointer before they process
	// it.
	EXPECT_EQ(g->CreateCornerRadiusCommand(5.0, nullptr, true, false, G::kSimpleCorner), nullptr);

	// A radius on frames without corner settings (and a UID of no page
	// item, passed over): a corner property with only that radius.
	{
		InterfacePtr<ICommand> cmd(
			g->CreateCornerRadiusCommand(12.0, doc.list({201, 999, 202}), true, false, G::kLiveTopRightCorner),
			IID_ICOMMAND);
		ASSERT_TRUE(cmd);
		EXPECT_TRUE(cmd->get_autodelete());
		EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
	}
	// Both frames must have changed, although UID 999 stood between them in the list.
	for (chierarchy* it : {a, b}) {
		auto* c = dynamic_cast<ccorner*>(it->QueryInterface(IID_ICORNERS));
		ASSERT_NE(c, nullptr);
		// The record has five corners, 0 to 4. Setting the radius of one must leave the other four
		// at 0.0 and every kind name empty.
		for (int32 i = 0; i < 5; ++i) {
			EXPECT_EQ(std::string(c->get_value()->get_type(i)), "");
			EXPECT_EQ(ToDouble(c->get_value()->get_radius(i)), i == G::kLiveTopRightCorner ? 12.0 : 0.0);
		}
	}

	// Kinds by class: a known class stores its name, an unknown one the
	// empty name, which reads back as class 0.
	InterfacePtr<ICommand>(g->CreateCornerImplementationCommand(kBevelCornerBoss, doc.list({201}), true, false,
							   G::kLiveTopRightCorner),
		IID_ICOMMAND);
	// Neither kind command is passed to ProcessCommand, yet the readers below see the new kinds.
	// The change is therefore in place by the time the temporary handle is gone.
	InterfacePtr<ICommand>(
		g->CreateCornerImplementationCommand(99, doc.list({202}), true, false, G::kLiveTopRightCorner), IID_ICOMMAND);
	ClassID cls = 0;
	PMReal radius;
	EXPECT_EQ(g->GetCornerImplementation(cls, handle(a), G::kLiveTopRightCorner), 0);
	EXPECT_EQ(cls, kBevelCornerBoss);
	// Changing the kind keeps the radius of 12.0 set earlier on the same corner.
	EXPECT_EQ(g->GetCornerRadius(radius, handle(a), G::kLiveTopRightCorner), 0);
	EXPECT_EQ(ToDouble(radius), 12.0);
	// The start value 7 shows that the 0 was written. The call itself succeeds here because the
	// corner property exists, unlike the -1 for a frame without one.
	cls = 7;
	EXPECT_EQ(g->GetCornerImplementation(cls, handle(b), G::kLiveTopRightCorner), 0);
	EXPECT_EQ(cls, 0);

	// A corner number outside the record changes and reads nothing.
	chierarchy* c = doc.item(203);
	// 5 is one past the last corner index, 4.
	const auto outside = static_cast<G::CornerType>(5);
	InterfacePtr<ICommand> cmd(g->CreateCornerRadiusCommand(4.0, doc.list({203}), true, false, outside), IID_ICOMMAND);
	// The command is still created for such a corner, so a non-null command does not mean that
	// something changed. The frame does not even get an empty corner property.
	EXPECT_TRUE(cmd);
	EXPECT_EQ(c->QueryInterface(IID_ICORNERS), nullptr);
	EXPECT_EQ(g->GetCornerRadius(radius, handle(a), outside), -1);
}

// --- the frame-content facade ---

std::vector<std::string> stFits;

// Records the fit asked for; the image stays as it is.
bool record_fit(const UIDRef& ref, bool doFill, bool proportional, const PMRect_& crop)
{
	// An entry reads uid, fill or fit, prop or free, then the left crop cut to a whole number:
	// frame 202 with a left crop of -10 gives "202 fill free -10".
	stFits.push_back(std::to_string(ref.fUID.uid) + (doFill ? " fill" : " fit") +
		(proportional ? " prop " : " free ") + std::to_string(static_cast<int>(ToDouble(crop.left))));
	// The answer is true although nothing was resized. The shown size therefore keeps the row's
	// scale, and the expected positions can be computed from it.
	return true;
}

// Installs the recorder for one scope. The hook is static, so the destructor has to take it out
// again or later tests would still log into stFits.
struct Fitter {
	Fitter()
	{
		stFits.clear();
		Facade::IFrameContentFacade::set_content_fitter(&record_fit);
	}
	~Fitter() { Facade::IFrameContentFacade::set_content_fitter(nullptr); }
};

TEST(FacadeFrameContent, OptionsStoredAndRead)
{
	Doc doc;
	doc.image(201, 1.0);
	doc.image(202, 1.0);
	Utils<Facade::IFrameContentFacade> f;
	std::unique_ptr<UIDList> first(doc.list({201})), second(doc.list({202})), both(doc.list({201, 202}));
	// The last argument asks for the options to be applied as well. It is false here, so they are
	// just stored and no fitter is needed.
	EXPECT_EQ(f->SetFittingOptions(*first, PMRect_::kCenterReferencePoint, PMRect_(1, 2, 3, 4),
				  IFrameContentSuite::kFitContents, true, false),
		0);
	EXPECT_EQ(f->SetFittingOptions(*second, PMRect_::kBottomRightReferencePoint, PMRect_(5, 6, 7, 8),
				  IFrameContentSuite::kFillProportionally, false, false),
		0);
	PMRect_::ReferencePointPosition rp = PMRect_::kTopLeftReferencePoint;
	PMRect_ crops;
	auto fitting = IFrameContentSuite::kMixedFitting;
	bool16 autoFit = true;
	// With several items the last one decides: the left crop is 5 from frame 202, not 1 from frame
	// 201.
	EXPECT_TRUE(f->GetFittingOptions(*both, &rp, &crops, &fitting, &autoFit));
	EXPECT_EQ(rp, PMRect_::kBottomRightReferencePoint);
	EXPECT_EQ(ToDouble(crops.left), 5.0);
	EXPECT_EQ(ToDouble(crops.bottom), 8.0);
	EXPECT_EQ(fitting, IFrameContentSuite::kFillProportionally);
	EXPECT_FALSE(autoFit);
	// Only the outputs asked for.
	EXPECT_TRUE(f->GetFittingOptions(*first, nullptr, nullptr, &fitting, nullptr));
	EXPECT_EQ(fitting, IFrameContentSuite::kFitContents);

	// Without page items: false, outputs untouched; setting answers -1, or
	// the answer of applying (0).
	std::unique_ptr<UIDList> none(doc.list({999})), empty(doc.list({}));
	// Reset to a value neither frame stores, so an output written by mistake would show.
	fitting = IFrameContentSuite::kMixedFitting;
	EXPECT_FALSE(f->GetFittingOptions(*none, &rp, &crops, &fitting, &autoFit));
	EXPECT_EQ(fitting, IFrameContentSuite::kMixedFitting);
	EXPECT_EQ(f->SetFittingOptions(*empty, PMRect_::kCenterReferencePoint, PMRect_(), IFrameContentSuite::kNoFitting,
				  false, false),
		-1);
	EXPECT_EQ(f->SetFittingOptions(*empty, PMRect_::kCenterReferencePoint, PMRect_(), IFrameContentSuite::kNoFitting,
				  false, true),
		0);
}

TEST(FacadeFrameContent, ApplyingTheOptions)
{
	Doc doc;
	Fitter fitter;
	Utils<Facade::IFrameContentFacade> f;
	const struct {
		long uid;
		IFrameContentSuite::PersistentFitOptions fitting;
		PMRect_::ReferencePointPosition refPoint;
		PMRect_ crop;
		double scale;
		// Worked through in a 100 by 100 frame. Row 202: left -10 is space, so x is 10; top 8 at
		// scale 0.5 gives y -4. Row 205: (100 - 50) / 2 = 25, and equal crops on both sides
		// cancel. Row 206: 100 - 50 = 50, plus 4 * 0.5 and 6 * 0.5, gives (52, 53). Row 207 fills
		// proportionally and leaves the position alone.
		PMPoint pos;       // the image's position afterwards
		const char* fits;  // the fits asked for
	} rows[] = {
		// Fit contents without crop: one round, the image at (0, 0).
		{201, IFrameContentSuite::kFitContents, PMRect_::kTopLeftReferencePoint, PMRect_(0, 0, 0, 0), 1.0,
			PMPoint(0, 0), "201 fill free 0"},
		// A crop on the left or top moves the image by the crop scaled
		// with the image; space there moves it by the space itself.
		{202, IFrameContentSuite::kFitContents, PMRect_::kTopLeftReferencePoint, PMRect_(-10, 8, 0, 0), 0.5,
			PMPoint(10, -4), "202 fill free -10"},
		// No fitting: the scale stays, so one round even with a crop.
		{203, IFrameContentSuite::kNoFitting, PMRect_::kTopLeftReferencePoint, PMRect_(5, 5, 5, 5), 1.0,
			PMPoint(7, 7), ""},
		// Proportional: aligned at the point, then the crop offsets of its
		// sides, scaled with the image.
		{204, IFrameContentSuite::kFitProportionally, PMRect_::kTopLeftReferencePoint, PMRect_(10, 10, 0, 0), 0.5,
			PMPoint(-5, -5), "204 fit prop 10"},
		{205, IFrameContentSuite::kFitProportionally, PMRect_::kCenterReferencePoint, PMRect_(10, 10, 10, 10), 0.5,
			PMPoint(25, 25), "205 fit prop 10"},
		{206, IFrameContentSuite::kFitProportionally, PMRect_::kBottomRightReferencePoint, PMRect_(0, 0, 4, 6), 0.5,
			PMPoint(52, 53), "206 fit prop 0"},
		{207, IFrameContentSuite::kFillProportionally, PMRect_::kTopLeftReferencePoint, PMRect_(3, 0, 0, 0), 1.0,
			PMPoint(7, 7), "207 fill prop 3"},
	};
	for (const auto& r : rows) {
		chierarchy* it = doc.image(r.uid, r.scale);
		// No fitted row ends at (7, 7) by calculation, so this start value shows which rows left
		// the position untouched.
		it->fImageData->set_pos(PMPoint(7, 7));
		std::unique_ptr<UIDList> l(doc.list({r.uid}));
		stFits.clear();
		EXPECT_EQ(f->SetFittingOptions(*l, r.refPoint, r.crop, r.fitting, false, true), 0);
		std::string fits;
		// Several rounds would be joined with "; ", so a row that expects one entry also checks
		// that no second round was asked for.
		for (const auto& s : stFits)
			fits += (fits.empty() ? "" : "; ") + s;
		EXPECT_EQ(fits, r.fits) << r.uid;
		EXPECT_EQ(ToDouble(it->fImageData->get_pos().x), ToDouble(r.pos.x)) << r.uid;
		EXPECT_EQ(ToDouble(it->fImageData->get_pos().y), ToDouble(r.pos.y)) << r.uid;
	}

	// A text frame and a UID of no page item are passed over.
	chierarchy* text = doc.item(301);
	text->convert_to_textframe();
	// The option is set directly on the field, so the frame would be fitted if its kind were not
	// looked at. Applying still answers 0 when every entry is passed over.
	text->fFitting_fitting = IFrameContentSuite::kFitContents;
	std::unique_ptr<UIDList> l(doc.list({301, 999}));
	stFits.clear();
	EXPECT_EQ(f->ApplyFittingOptionsToContent(*l), 0);
	EXPECT_TRUE(stFits.empty());
}

}  // namespace
