// The frame-policy engine and its services: the page adapter (nails after a
// page-size change, deviating pages, copies), policies for frame lists,
// overlaps, circles, percent magnets, closures, off-page placement and the
// documentation of data-pool scripts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "../common/services.h"
#include "../services/sqlite_source.h"
#include "document/clayer.h"
#include "document/iapplication.h"
#include "layoutrules/framepolicyservices.h"
#include "layoutrules/framepolicyutils.h"

namespace {

using Data = FramePolicyTagData;

// A document of one page registered as open, with the main log caught.
struct OpenDoc {
	testutil::services_scope services;
	itemtest::Doc doc;
	MainLog log;
	explicit OpenDoc(double w = 500, double h = 500) : doc(w, h)
	{
		doc.page->fSize = PMPoint(w, h);
		gApp->get_doclist()->DocumentOpened(doc.d, false);
	}
	~OpenDoc() { gApp->get_doclist()->DocumentClosed(doc.d); }
	OpenDoc(const OpenDoc&) = delete;
	OpenDoc& operator=(const OpenDoc&) = delete;
	UIDRef ref() const { return UIDRef(&doc.d->fDB, doc.d->fDB.GetRootUID()); }
	IFramePolicyTag* tag(chierarchy* item) { return item->fFramePolicyTag; }
	void nail(chierarchy* item, int32 pin, Data::Type type)
	{
		tag(item)->SetPin(pin, true);
		tag(item)->SetPinType(pin, type);
	}
	// A magnet from side of `from` to side of `to` (script sides), stored.
	void magnet(chierarchy* from, int32 fromSide, chierarchy* to, int32 toSide, int32 type = 3)
	{
		ASSERT_EQ(IFramePolicyUIServiceUtils::set_magnet(from->fUIDRef, fromSide, to->fUIDRef, toSide, type, false,
					  false, false),
			0);
	}
};

PMRect_ box(chierarchy* item) { return item->get_bbox(chierarchy::kOuterPath, nullptr); }

struct nail_case {
	const char* name;
	PMRect_ frame;
	PMPoint oldPage, newPage;
	void (*setup)(OpenDoc& o, chierarchy* item);
	PMRect_ want;
};

const nail_case kNails[] = {
	{"left and right nails", PMRect_(100, 100, 200, 200), PMPoint(500, 500), PMPoint(600, 500),
		[](OpenDoc& o, chierarchy* f) {
			o.nail(f, 6, Data::kNail);
			o.nail(f, 4, Data::kNail);
		},
		PMRect_(100, 100, 300, 200)},
	{"both percent", PMRect_(100, 100, 200, 200), PMPoint(500, 500), PMPoint(600, 500),
		[](OpenDoc& o, chierarchy* f) {
			o.nail(f, 6, Data::kPercentNail);
			o.nail(f, 4, Data::kPercentNail);
		},
		PMRect_(120, 100, 240, 200)},
	{"right nail only", PMRect_(100, 100, 200, 200), PMPoint(500, 500), PMPoint(600, 500),
		[](OpenDoc& o, chierarchy* f) { o.nail(f, 4, Data::kNail); }, PMRect_(200, 100, 300, 200)},
	{"top-left corner", PMRect_(10, 10, 30, 30), PMPoint(100, 100), PMPoint(200, 150),
		[](OpenDoc& o, chierarchy* f) { o.nail(f, 3, Data::kNail); }, PMRect_(10, 10, 80, 80)},
	{"top-left corner preferring the maximum", PMRect_(10, 10, 30, 30), PMPoint(100, 100), PMPoint(200, 150),
		[](OpenDoc& o, chierarchy* f) {
			o.nail(f, 3, Data::kNail);
			o.tag(f)->SetEdgeNailPerferMax(true);
		},
		PMRect_(10, 10, 130, 130)},
};

TEST(PageAdapter, NailsFollowTheNewPageSize)
{
	for (const nail_case& c : kNails) {
		OpenDoc o(ToDouble(c.oldPage.x), ToDouble(c.oldPage.y));
		chierarchy* f = o.doc.item(301, c.frame);
		c.setup(o, f);
		EXPECT_EQ(IFramePolicyUIServiceUtils::adapt_self(o.ref(), c.newPage.x, c.newPage.y), 0) << c.name;
		EXPECT_EQ(box(f), c.want) << c.name << ": " << ToDouble(box(f).left) << " " << ToDouble(box(f).right) << " "
								  << ToDouble(box(f).bottom);
		EXPECT_EQ(o.doc.page->fSize, c.newPage) << c.name;
		EXPECT_NE(o.log.take().find("# Adapting page 1 with 1 frame\n"), std::string::npos) << c.name;
	}
}

TEST(PageAdapter, DeviatingPagesCopiesAndOutsideChanges)
{
	OpenDoc o;
	chierarchy* f = o.doc.item(301, PMRect_(100, 100, 200, 200));
	o.nail(f, 4, Data::kNail);
	// A page whose own size is not the document's keeps its frames.
	cpage* second = o.doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), PMPoint(300, 300), kZeroRect,
		kZeroRect, UID());
	second->fSize = PMPoint(300, 300);
	chierarchy* g = o.doc.item(302, PMRect_(10, 10, 50, 50), second);
	o.nail(g, 4, Data::kNail);
	FramePolicyUtils* fpu = FramePolicyUtils::Get();
	FramePolicyUtils::timer_data td{&FramePolicyUtils::DocumentPageSizeChanged, o.ref(), PMPoint(500, 500), nullptr,
		false};
	fpu->store_framedata(o.ref());
	o.doc.page->fSize = PMPoint(600, 500);
	EXPECT_EQ(td.func_ptr(&td), 0);
	EXPECT_EQ(box(f), PMRect_(200, 100, 300, 200));
	EXPECT_EQ(box(g), PMRect_(10, 10, 50, 50));
	const std::string log = o.log.take();
	EXPECT_NE(log.find("# Page 2 has a size deviating from the documents page size.\n"
					   "# Size of page not changed, no adapting rules applied on this page.\n"
					   "# Page size from doc\t: (600, 500)\n# Local page size\t: (300, 300)\n"),
		std::string::npos)
		<< log;
	// A copy cannot be made: -1 after the message, the document unchanged.
	EXPECT_EQ(fpu->adapt(o.ref(), "", "copy", 700, 500, false), -1);
	EXPECT_NE(o.log.take().find("# Error while creating dest file.\n"), std::string::npos);
	EXPECT_EQ(o.doc.page->fSize, PMPoint(600, 500));
	// Both size sources give the first page's size: nothing to adapt.
	EXPECT_EQ(fpu->adapt_doc(o.ref()), 0);
	EXPECT_EQ(fpu->adapt_doc(UIDRef()), -1);
}

TEST(FramePolicyEngine, ListsOverlapsAndErrors)
{
	OpenDoc o;
	FramePolicyUtils* fpu = FramePolicyUtils::Get();
	EXPECT_EQ(fpu->ApplyPolicy(nullptr, true, false), 312);
	UIDList empty(o.doc.db());
	EXPECT_EQ(fpu->ApplyPolicy(&empty, true, false), 0);

	// Overlaps: P moves onto Q (added), R moves off S (removed); H on a
	// hidden layer overlaps Q all the time and never counts.
	chierarchy* P = o.doc.item(301, PMRect_(100, 100, 200, 200));
	chierarchy* Q = o.doc.item(302, PMRect_(250, 100, 350, 200));
	chierarchy* R = o.doc.item(303, PMRect_(100, 300, 200, 400));
	chierarchy* S = o.doc.item(304, PMRect_(150, 300, 180, 400));
	chierarchy* H = o.doc.item(305, PMRect_(240, 100, 360, 200));
	o.doc.d->add_layer(new clayer(UIDRef(o.doc.db(), UID(90)), "hidden", false, true, false, true, 0), -1);
	H->fLayerUID = UID(90);
	o.nail(P, 4, Data::kNail);
	o.nail(R, 4, Data::kNail);
	fpu->store_framedata(o.ref());
	fpu->fData.fOldPageSize = PMPoint(500, 500);
	fpu->fData.fNewPageSize = PMPoint(600, 500);
	EXPECT_EQ(fpu->ApplyPolicy(o.ref(), 0, nullptr), 0);
	EXPECT_EQ(box(P), PMRect_(200, 100, 300, 200));
	EXPECT_EQ(box(R), PMRect_(200, 300, 300, 400));
	for (chierarchy* item : {P, Q, R, S}) {
		EXPECT_EQ(o.tag(item)->GetError(0), 1254) << item->fUIDRef.fUID.uid;
		EXPECT_EQ(o.tag(item)->GetError(1), 1254) << item->fUIDRef.fUID.uid;
		EXPECT_EQ(o.tag(item)->GetError(2), 0) << item->fUIDRef.fUID.uid;
	}
	EXPECT_EQ(o.tag(H)->CountErrors(), 0);
	fpu->fData.clear();
}

TEST(FramePolicyEngine, CirclesAndPercentMagnets)
{
	OpenDoc o;
	FramePolicyUtils* fpu = FramePolicyUtils::Get();
	chierarchy* A = o.doc.item(301, PMRect_(100, 100, 200, 150));
	chierarchy* B = o.doc.item(302, PMRect_(250, 100, 350, 150));
	o.magnet(A, 2, B, 0);
	o.magnet(B, 2, A, 0);
	const UIDRef page = o.doc.page->fUIDRef;
	FramePolicyTagData::Chains done;
	EXPECT_EQ(fpu->ApplyChains(A->fUIDRef, page, &done, 1, true, false, nullptr), 0);
	done.clear(false);
	EXPECT_EQ(o.tag(A)->GetError(0), 1256);
	EXPECT_NE(o.log.take().find("#     Magnetes from 301\n#     --> 302\n#     --> 301\n"), std::string::npos);
	EXPECT_EQ(box(B), PMRect_(250, 100, 350, 150));

	// An error raised in a run with actions makes the list form answer -1:
	// X pulls A, whose magnets form a circle.
	chierarchy* X = o.doc.item(303, PMRect_(100, 300, 150, 350));
	o.magnet(X, 3, A, 1);
	UIDList list(o.doc.db());
	for (chierarchy* item : {X, A, B})
		list.Append(item->fUIDRef.fUID);
	EXPECT_EQ(fpu->ApplyPolicy(&list, true, false), -1);
	EXPECT_GT(o.tag(X)->CountErrors(), 0);

	// A percent magnet of 10 pt keeps its share of a page grown from 500 to
	// 1000 pt: 20 pt.
	chierarchy* C = o.doc.item(304, PMRect_(100, 400, 200, 450));
	chierarchy* D = o.doc.item(305, PMRect_(210, 400, 260, 450));
	o.magnet(C, 2, D, 0, 4);
	fpu->fData.fOldPageSize = PMPoint(500, 500);
	fpu->fData.fNewPageSize = PMPoint(1000, 500);
	EXPECT_EQ(fpu->ApplyChains(C->fUIDRef, page, &done, 1, true, false, nullptr), 0);
	done.clear(false);
	EXPECT_EQ(box(D).left, 220.0);
	fpu->fData.clear();
}

TEST(FramePolicyModel, Closures)
{
	OpenDoc o;
	chierarchy* A = o.doc.item(301, PMRect_(100, 100, 200, 150));
	chierarchy* B = o.doc.item(302, PMRect_(250, 100, 350, 150));
	chierarchy* alone = o.doc.item(303, PMRect_(100, 300, 200, 350));
	o.magnet(A, 2, B, 0);
	const auto closure = [&](std::initializer_list<chierarchy*> items, bool parents) {
		UIDList l(o.doc.db());
		for (chierarchy* i : items)
			l.Append(i->fUIDRef.fUID);
		std::unique_ptr<UIDList> c(IFramePolicyModelServiceUtils::get_closure(&l, parents));
		std::string out;
		for (int32 k = 0; c && k < c->Length(); ++k)
			out += std::to_string(c->At(k).uid) + " ";
		return out;
	};
	EXPECT_EQ(closure({alone}, true), "303 ");
	EXPECT_EQ(closure({A}, true), "301 302 ");
	EXPECT_EQ(closure({A, B}, true), "301 302 302 ");
	EXPECT_EQ(closure({B}, false), "302 ");
	EXPECT_EQ(closure({B}, true), "302 301 ");
	UIDList none(o.doc.db());
	EXPECT_EQ(IFramePolicyModelServiceUtils::get_closure(&none, true), nullptr);
	UIDList b(B->fUIDRef);
	EXPECT_TRUE(IFramePolicyModelServiceUtils::has_nails_or_magnets(&b, IFramePolicyModelServiceUtils::kMagnetsOnly));
	EXPECT_FALSE(IFramePolicyModelServiceUtils::has_nails_or_magnets(&b, IFramePolicyModelServiceUtils::kNailsOnly));
	// The mask of active magnets: a caller's bit off, nothing is applied.
	const uint32 before = IFramePolicyUIServiceUtils::activate_magnets(4, 0);
	EXPECT_EQ(before, 0xFFFFFFFFu);
	EXPECT_EQ(IFramePolicyUIServiceUtils::activate_magnets(4, 2), 0xFFFFFFFBu);
	IFramePolicyUIServiceUtils::activate_magnets(4, 1);
}

// Off-page placement of three frames of 100 x 50 pt with gaps of 10 pt.
struct offs_scope {
	OffFrames offs;
	explicit offs_scope(int n, bool headline = false)
	{
		for (int i = 0; i < n; ++i) {
			auto* o = new OffFrame(UIDRef(nullptr, UID(400 + i)), PMRect_(0, 0, 100, 50), PMRect_(0, 0, 100, 50),
				false, false, false);
			o->isHeadline = headline && i == 0;
			offs.insert(o);
		}
	}
	~offs_scope() { offs.clear(true); }
	offs_scope(const offs_scope&) = delete;
	offs_scope& operator=(const offs_scope&) = delete;
	PMPoint at(int i) { return offs.get_object(i)->r.LeftTop(); }
};

TEST(OffPagePlacement, Columns)
{
	{
		offs_scope s(3);
		EXPECT_TRUE(place_frames(&s.offs, PMRect_(0, 0, 300, 300), PMPoint(10, 10), false, UIDRef()));
		EXPECT_EQ(s.at(0), PMPoint(0, 0));
		EXPECT_EQ(s.at(1), PMPoint(0, 60));
		EXPECT_EQ(s.at(2), PMPoint(0, 120));
	}
	{
		offs_scope s(3);
		EXPECT_TRUE(place_frames(&s.offs, PMRect_(0, 0, 300, 120), PMPoint(10, 10), false, UIDRef()));
		EXPECT_EQ(s.at(1), PMPoint(0, 60));
		EXPECT_EQ(s.at(2), PMPoint(110, 0));
	}
	{
		offs_scope s(2, true);
		EXPECT_FALSE(place_frames(&s.offs, PMRect_(0, 0, 300, 60), PMPoint(10, 10), false, UIDRef()));
	}
	{
		offs_scope s(1);
		int db = 0;
		s.offs.first()->bkRef = UIDRef(reinterpret_cast<IDataBase*>(&db), UID(999));
		EXPECT_TRUE(place_frames(&s.offs, PMRect_(0, 0, 300, 300), PMPoint(10, 10), false, UIDRef()));
		EXPECT_FALSE(s.offs.first()->placed());
	}
	{
		offs_scope s(1);
		OffFrame* o = s.offs.first();
		o->r = PMRect_(10, 10, 110, 60);
		FramePolicyUtils::OffscreenData data(&s.offs, false);
		data.Resize(o->frameRef, PMPoint(50, 20), PMRect_::kBottomRightReferencePoint);
		EXPECT_EQ(o->r, PMRect_(60, 40, 110, 60));
		data.Resize(o->frameRef, PMPoint(30, 30), PMRect_::kOther);
		EXPECT_EQ(o->r, PMRect_(60, 40, 90, 70));
	}
	{
		// A 100 x 50 frame at (10, 10) made 50 x 20: each reference point
		// keeps its own place of the frame where it was.
		const struct {
			PMRect_::ReferencePointPosition at;
			PMRect_ after;
		} rows[] = {
			{PMRect_::kTopLeftReferencePoint, PMRect_(10, 10, 60, 30)},
			{PMRect_::kTopCenterReferencePoint, PMRect_(35, 10, 85, 30)},
			{PMRect_::kTopRightReferencePoint, PMRect_(60, 10, 110, 30)},
			{PMRect_::kLeftCenterReferencePoint, PMRect_(10, 25, 60, 45)},
			{PMRect_::kCenterReferencePoint, PMRect_(35, 25, 85, 45)},
			{PMRect_::kRightCenterReferencePoint, PMRect_(60, 25, 110, 45)},
			{PMRect_::kBottomLeftReferencePoint, PMRect_(10, 40, 60, 60)},
			{PMRect_::kBottomCenterReferencePoint, PMRect_(35, 40, 85, 60)},
			{PMRect_::kBottomRightReferencePoint, PMRect_(60, 40, 110, 60)},
		};
		for (const auto& r : rows) {
			offs_scope s(1);
			OffFrame* o = s.offs.first();
			o->r = PMRect_(10, 10, 110, 60);
			FramePolicyUtils::OffscreenData data(&s.offs, false);
			data.Resize(o->frameRef, PMPoint(50, 20), r.at);
			EXPECT_EQ(o->r, r.after) << r.at;
		}
	}
	{
		offs_scope s(3);
		for (int i = 0; i < 3; ++i)
			s.offs.get_object(i)->r = PMRect_(0, 0, 100, 100);
		justify_row(&s.offs, PMRect_(0, 0, 100, 200));
		EXPECT_EQ(s.at(1), PMPoint(0, 50));
		EXPECT_EQ(s.at(2), PMPoint(0, 100));
		s.offs.first()->bbox = PMRect_(5, 5, 6, 6);
		reset_off_frames(&s.offs, 2, 0.0);
		EXPECT_EQ(s.offs.first()->bbox, PMRect_(0, 0, 100, 50));
	}
}

TEST(RuleActions, ScriptDocumentation)
{
	FramePolicyUtils::script s(0, "name", "Class ## 7 ## Docs ## first", "Size\nsmall\n!medium\nlarge ## Two", 3);
	EXPECT_EQ(std::string(s.paranames[0]), "Size");
	ASSERT_EQ(s.values[0].length(), 3);
	EXPECT_EQ(std::string(*s.values[0].get_object(1)), "medium");
	EXPECT_EQ(s.defaults[0], 1);
	EXPECT_EQ(std::string(s.paranames[1]), "Two");
	EXPECT_EQ(std::string(s.classname), "Class");
	EXPECT_EQ(s.iconid, 7);
	EXPECT_EQ(std::string(s.docu), "Docs");
	EXPECT_EQ(std::string(s.paradocs[0]), "first");
}

}  // namespace

namespace {

// A side held only by an alternate parent keeps its stored distance (the
// first parent that measures sets it) instead of being pulled flush.
TEST(FramePolicyEngine, AlternateParentAloneKeepsItsDistance)
{
	OpenDoc o;
	chierarchy* A = o.doc.item(301, PMRect_(100, 100, 200, 150));
	chierarchy* B = o.doc.item(302, PMRect_(250, 100, 350, 150));
	ASSERT_EQ(IFramePolicyUIServiceUtils::set_magnet(A->fUIDRef, 2, B->fUIDRef, 0, 3, false, false, true), 0);
	EXPECT_EQ(o.tag(B)->GetParent(6, -1)->dest_uid.uid, 0);
	EXPECT_EQ(o.tag(B)->GetParent(6, 0)->dest_uid.uid, 301);
	A->MoveTo(PMPoint(130, 100));
	UIDList closure(o.doc.db());
	closure.Append(A->fUIDRef.fUID);
	closure.Append(B->fUIDRef.fUID);
	EXPECT_EQ(IFramePolicyUIServiceUtils::apply(&closure, false, false, 2), 0);
	EXPECT_EQ(box(B), PMRect_(280, 100, 380, 150));
}

// Every parameter reaches the script as it was: backslashes, quotes and
// line feeds are written as escapes of the generated literals.
TEST(RuleActions, ParametersKeepEveryByte)
{
	OpenDoc o;
	chierarchy* G = o.doc.item(306, PMRect_(100, 100, 200, 150));
	Data* d = o.tag(G)->GetData();
	d->AddAction(1, "check");
	d->SetActionParams(0, "\"a\\\\\" \"x\\ny\" \"q\\\"\"");
	d->SetActionText(0, "int main () { wlog (\"\", \"P[%s|%s|%s]\\n\", gParam1, gParam2, gParam3); return 0; }");
	EXPECT_EQ(FramePolicyUtils::Get()->ApplyActions(G->fUIDRef, FramePolicyUtils::kActionBefore, -1), 0);
	EXPECT_NE(o.log.take().find("P[a\\|x\ny|q\"]\n"), std::string::npos);
	// A script that fails stops the actions with 403.
	d->SetActionText(0, "int main () { return 1; }");
	EXPECT_EQ(FramePolicyUtils::Get()->ApplyActions(G->fUIDRef, FramePolicyUtils::kActionBefore, -1), 403);
	EXPECT_NE(o.log.take().find("# Executing action 'check' failed for frame 306.\n"), std::string::npos);
}

}  // namespace

namespace {

// The frame-policy scripts of a database pool: rows of type 35 with an id
// above 0, in the order of their sequence numbers, with their statements
// and documentations.
TEST(RuleActions, LoadScriptsFromTheDataPool)
{
	const testutil::services_scope services;
	sqlite_source src;
	src.exec("create table iuser(ID integer, LoginName text);\n"
			 "insert into iuser values(1, 'u');\n"
			 "create table actions(id integer, name text, sequencenr integer, inputdocumentation text, "
			 "outputdocumentation text, classid integer, typeid integer, statement text);\n"
			 "insert into actions values(5, 'second', 2, 'Frames ## 3', 'Mode##Size\nsmall\n!big', 4, 35, "
			 "'int main () { return 0; }');\n"
			 "insert into actions values(3, 'first', 1, '', '', 4, 35, 'int main () { return 1; }');\n"
			 "insert into actions values(7, 'other', 0, '', '', 4, 12, 'x');\n"
			 "insert into actions values(0, 'none', 0, '', '', 4, 35, 'x')");
	testutil::Quiet quiet;
	ASSERT_TRUE(connection::login(datapool::DATABASE_Pool, "vomra_login", "u", "", "", "", no_unicode,
		database::kRecordingOff, cstring()));
	EXPECT_EQ(FramePolicyUtils::load_scripts(), 0);
	std::string ids;
	for (FramePolicyUtils::script* s = FramePolicyUtils::stScripts.first(); s; s = FramePolicyUtils::stScripts.next())
		ids += std::to_string(s->id) + " ";
	EXPECT_EQ(ids, "3 5 ");
	FramePolicyUtils::script* s5 = FramePolicyUtils::get_script(5);
	ASSERT_NE(s5, nullptr);
	EXPECT_EQ(std::string(s5->stmt), "int main () { return 0; }");
	EXPECT_EQ(std::string(s5->classname), "Frames");
	EXPECT_EQ(s5->iconid, 3);
	EXPECT_EQ(std::string(s5->paranames[0]), "Mode");
	EXPECT_EQ(std::string(s5->paranames[1]), "Size");
	EXPECT_EQ(s5->defaults[1], 1);
	EXPECT_EQ(FramePolicyUtils::get_script(0), nullptr);
	connection::logout(datapool::DATABASE_Pool);
	EXPECT_EQ(FramePolicyUtils::load_scripts(), 400);
	EXPECT_EQ(FramePolicyUtils::stScripts.length(), 0);
}

}  // namespace

namespace {

TEST(FramePolicyEngine, PagesFramesAndSizes)
{
	OpenDoc o;
	FramePolicyUtils* fpu = FramePolicyUtils::Get();
	chierarchy* A = o.doc.item(301, PMRect_(200, 10, 300, 60));
	chierarchy* B = o.doc.item(302, PMRect_(10, 100, 110, 150));
	chierarchy* C = o.doc.item(303, PMRect_(10, 10, 110, 60));
	o.doc.item(304, PMRect_(10, 10, 10, 60));  // no width: never listed
	EXPECT_FALSE(fpu->GetPageRef(o.ref(), -1));
	EXPECT_FALSE(fpu->GetPageRef(o.ref(), fpu->GetPageCount(o.ref())));
	int32 n = 0;
	EXPECT_EQ(fpu->GetPageRef(A->fUIDRef, &n), o.doc.page->fUIDRef);
	EXPECT_EQ(n, 1);
	EXPECT_EQ(fpu->InitPageGlobals(A->fUIDRef), o.doc.page->fUIDRef);
	EXPECT_EQ(fpu->fData.fCurrentPage, 0);
	EXPECT_EQ(fpu->fData.fNewPageSize, PMPoint(500, 500));
	const auto order = [&](short grid) {
		UIDList l(o.doc.db());
		EXPECT_EQ(fpu->GetFramesOfPage(o.ref(), o.doc.page->fUIDRef, l, true, grid, false, 0), 0);
		std::string out;
		for (int32 i = 0; i < l.Length(); ++i)
			out += std::to_string(l.At(i).uid) + " ";
		return out;
	};
	EXPECT_EQ(order(1), "303 301 302 ");
	EXPECT_EQ(order(2), "303 302 301 ");
	EXPECT_EQ(required_pb_size(PMRect_(0, 0, 100, 100), PMRect_(10, 10, 20, 20), ""), PMPoint(0, 0));
	EXPECT_EQ(required_pb_size(PMRect_(0, 0, 100, 100), PMRect_(-5, 10, 20, 20), ""), PMPoint(15, 0));
	(void)B;
	(void)C;
	fpu->fData.clear();
}

TEST(FramePolicyEngine, ResizesThatCannotBeDone)
{
	OpenDoc o;
	FramePolicyUtils* fpu = FramePolicyUtils::Get();
	chierarchy* A = o.doc.item(301, PMRect_(100, 100, 200, 150));
	EXPECT_EQ(fpu->FrameResize(A->fUIDRef, UIDRef(), PMPoint(0, 50), PMRect_::kTopLeftReferencePoint, 0), 0);
	EXPECT_EQ(box(A), PMRect_(100, 100, 200, 150));
	EXPECT_EQ(o.tag(A)->GetError(0), 1253);
	EXPECT_NE(o.log.take().find("# Wrong size for frame 301 : 0.000000 x 50.000000\n"), std::string::npos);
	A->fRotation = 30.0;
	EXPECT_EQ(fpu->FrameResize(A->fUIDRef, UIDRef(), PMPoint(50, 50), PMRect_::kTopLeftReferencePoint, 0), 0);
	EXPECT_EQ(o.tag(A)->GetError(1), 523);
	EXPECT_NE(o.log.take().find("# Cannot resize rotated frame 301.\n"), std::string::npos);
	EXPECT_EQ(fpu->FrameResize(UIDRef(), UIDRef(), PMPoint(50, 50), PMRect_::kTopLeftReferencePoint, 0), -1);
}

struct pin_case {
	const char* name;
	std::initializer_list<int32> before;  // pins on before
	int32 refPoint, state;
	std::initializer_list<int32> after;  // pins on after
};

const pin_case kPins[] = {
	{"corner over four sides", {4, 5, 6, 7}, PMRect_::kTopLeftReferencePoint, 1, {3, 6, 7}},
	{"bottom-right corner over four sides", {4, 5, 6, 7, 0}, PMRect_::kBottomRightReferencePoint, 1, {1, 4, 5}},
	{"left with a corner and a right nail", {3, 4}, PMRect_::kLeftCenterReferencePoint, 1, {3, 6}},
	{"left with a right nail only", {4}, PMRect_::kLeftCenterReferencePoint, 1, {4, 6}},
	{"toggle on", {}, PMRect_::kTopCenterReferencePoint, -1, {7}},
	{"switch off", {7}, PMRect_::kTopCenterReferencePoint, 0, {}},
};

TEST(FramePolicyUI, NailsSwitchOffWhatConflicts)
{
	OpenDoc o;
	for (const pin_case& c : kPins) {
		chierarchy* f = o.doc.item(301, PMRect_(100, 100, 200, 150));
		for (int32 p : c.before)
			o.nail(f, p, Data::kNail);
		EXPECT_EQ(IFramePolicyUIServiceUtils::set_nail(f->fUIDRef, c.refPoint, c.state, 0, 0), 0) << c.name;
		std::string want, got;
		for (int32 p : c.after)
			want += std::to_string(p) + " ";
		for (int32 p = 0; p < Data::kPins; ++p) {
			if (o.tag(f)->GetPin(p))
				got += std::to_string(p) + " ";
		}
		EXPECT_EQ(got, want) << c.name;
		delete f;
	}
	chierarchy* f = o.doc.item(302, PMRect_(100, 100, 200, 150));
	EXPECT_EQ(IFramePolicyUIServiceUtils::set_nail(f->fUIDRef, PMRect_::kCenterReferencePoint, 1, 0, 0), -1);
	// A toggle twice leaves the pin as it was; the kind follows percent.
	IFramePolicyUIServiceUtils::set_nail(f->fUIDRef, PMRect_::kTopCenterReferencePoint, -1, 0, 0);
	IFramePolicyUIServiceUtils::set_nail(f->fUIDRef, PMRect_::kTopCenterReferencePoint, -1, 1, 0);
	EXPECT_FALSE(o.tag(f)->GetPin(7));
	EXPECT_EQ(o.tag(f)->GetPinType(7), Data::kPercentNail);
}

TEST(ChainRepair, DoubleAndSelfMagnets)
{
	OpenDoc o;
	chierarchy* A = o.doc.item(301, PMRect_(100, 100, 200, 150));
	chierarchy* B = o.doc.item(302, PMRect_(250, 100, 350, 150));
	Data* d = o.tag(A)->GetData();
	d->fChildren[0] = Data::Chain(4, 6, UID(302), Data::kMagnet, false, false);
	d->fChildren[1] = Data::Chain(4, 6, UID(302), Data::kMagnet, false, false);
	d->fChildren[2] = Data::Chain(5, 7, UID(301), Data::kMagnet, false, false);
	d->leftParent = Data::Chain(6, 4, UID(301), Data::kMagnet, false, false);
	d->topParentAlt[2] = Data::Chain(7, 5, UID(301), Data::kMagnet, false, false);
	o.tag(B)->GetData()->leftParent = Data::Chain(6, 4, UID(301), Data::kMagnet, false, false);
	UIDList list(o.doc.db());
	list.Append(A->fUIDRef.fUID);
	FramePolicyUtils::Get()->repair_chains(&list);
	const std::string log = o.log.take();
	EXPECT_NE(log.find("# [Autorepair magnets] Magnet double defined 4 -> 6 in 301\n"), std::string::npos) << log;
	EXPECT_NE(log.find("the magnet from the left side of frame 301 points to the frame itself"), std::string::npos);
	EXPECT_NE(log.find("incoming magnet no. 2 of frame 301 comes from the frame itself"), std::string::npos);
	EXPECT_NE(log.find("alternate magnet no. 3 to the top side of frame 301 comes from the frame itself"),
		std::string::npos);
	EXPECT_EQ(d->fChildren[0].dest_uid.uid, 302);
	EXPECT_EQ(d->fChildren[1].dest_uid.uid, 0);
	EXPECT_EQ(d->leftParent.dest_uid.uid, 0);
	EXPECT_EQ(d->topParentAlt[2].dest_uid.uid, 0);
	FramePolicyUtils::Get()->repair_chains(nullptr);
	EXPECT_EQ(o.log.take(), "");
}

}  // namespace
