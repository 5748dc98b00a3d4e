// The facades over a loaded document: XML structure elements, attributes and
// tags; section starts, swatches and style groups; text-wrap settings over
// UID lists; page types, item kinds and shape kinds; batch-call parameters.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/quiet_alerts.h"
#include "document/cdocument.h"
#include "document/vezi_reader.h"
#include "facades/cmdutils.h"
#include "facades/layoutfacades.h"
#include "facades/sectionfacades.h"
#include "facades/textwrapfacade.h"
#include "facades/xmlfacades.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "text/ctextmodel.h"
#include "xml/cxml.h"

namespace {

using testutil::Quiet;

// The facades' sample document, read from the fixtures.
struct Sample {
	// Declared first, so alerts are already silenced when doc and tree are built and while the
	// constructor reads the sample.
	Quiet quiet;
	cdocument* doc = new cdocument(cstring(), PMPoint(400, 600), kZeroRect, kZeroRect, 1, false);
	cxml tree{nullptr, true};
	ErrorCode result = 0;
	// The constructor keeps the reader's answer in result because a gtest ASSERT cannot be used in
	// a constructor. Each test has to check it before it uses the document.
	Sample()
	{
		// VOMRA_FIXTURES has to come from the build and name the directory that holds the
		// fixtures.
		std::ifstream in(std::string(VOMRA_FIXTURES) + "/vezi/facades/sample.vezi");
		std::stringstream text;
		text << in.rdbuf();
		doc->fPath = "/a/sample.vezi";
		tree.parse_text(cstring(text.str()), "sample.vezi", cxml::kParserOld);
		cstring err;
		result = vezi_reader::read(*doc, &tree, err);
	}
	// The destructor body runs before the members are destroyed, so tree and its nodes still exist
	// while the document is deleted.
	~Sample() { delete doc; }
	IDataBase* db() { return &doc->fDB; }
	UIDRef ref(long uid) { return UIDRef(db(), UID(uid)); }
};

// The structure element whose uid attribute is uid, depth first below node.
XMLNode* elem_by_uid(XMLNode* node, const std::string& uid)
{
	if (!node)
		return nullptr;
	// The uid is looked at on elem nodes alone, but the search goes down through nodes of any
	// name. A node is tested before its children, so the first match in document order wins.
	attribute* a = node->fName == "elem" ? node->find_attr("uid") : nullptr;
	if (a && std::string(a->String) == uid)
		return node;
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (XMLNode* f = elem_by_uid(c, uid))
			return f;
	}
	return nullptr;
}

std::string node_text(XMLNode* node, const char* name)
{
	XMLNode* n = node ? node->find_subnode(name) : nullptr;
	return n ? std::string(n->content) : std::string("<none>");
}

// The names of the elem children of node, in order.
std::string elem_children(XMLNode* node)
{
	std::string out;
	clist_iterator<XMLNode> it(node ? node->fChildren : nullptr);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		// Just the direct children are listed, by uid. Each uid is followed by a space, so the
		// expected strings end in one.
		if (c->fName == "elem")
			out += node_text(c, "uid") + " ";
	}
	return out;
}

}  // namespace

TEST(FacadeXML, ElementsAttributesAndTags)
{
	Sample s;
	ASSERT_EQ(s.result, 0);
	Utils<IXMLUtils> xml;
	Utils<IXMLAttributeCommands> attrs;
	XMLNode* root = xml->QueryRootElement(s.db());
	ASSERT_NE(root, nullptr);
	// The root can be asked for by database, by document or by any node. The last form climbs up,
	// as the nested element 182 shows further down.
	EXPECT_EQ(root, xml->QueryRootElement(s.doc));
	EXPECT_EQ(node_text(root, "uid"), "180");
	XMLNode* article = elem_by_uid(root, "181");
	XMLNode* inner = elem_by_uid(root, "182");
	XMLNode* second = elem_by_uid(root, "183");
	ASSERT_TRUE(article && inner && second);
	EXPECT_EQ(xml->QueryRootElement(inner), root);
	// The casts choose the overload, since a bare nullptr would be ambiguous between the three.
	EXPECT_EQ(xml->QueryRootElement(static_cast<XMLNode*>(nullptr)), nullptr);
	EXPECT_EQ(xml->QueryRootElement(static_cast<cdocument*>(nullptr)), nullptr);
	EXPECT_EQ(xml->QueryRootElement(static_cast<IDataBase*>(nullptr)), nullptr);

	// Reading: attribute entries written as XML attributes and as children.
	IIDXMLElement el(s.db(), article, true);
	struct Read {
		const char* name;
		bool has;
		const char* value;
	};
	// Attribute names are case-sensitive, so "Lang" is not found. A missing attribute reads as an
	// empty string, and just HasAttribute tells it from an empty value.
	for (const Read& r : std::vector<Read>{{"lang", true, "de"}, {"id", true, "A-7"}, {"Lang", false, ""},
			 {"missing", false, ""}}) {
		EXPECT_EQ(el.HasAttribute(r.name), r.has) << r.name;
		EXPECT_EQ(std::string(el.GetAttributeValue(r.name)), r.value) << r.name;
	}
	EXPECT_EQ(el.GetAttributeCount(), 2);
	EXPECT_EQ(std::string(el.GetAttributeNameAt(0)), "lang");
	// Indexes run from 0 to the count less one. Others, negative ones included, give an empty
	// name.
	EXPECT_EQ(std::string(el.GetAttributeNameAt(1)), "id");
	EXPECT_EQ(std::string(el.GetAttributeNameAt(2)), "");
	EXPECT_EQ(std::string(el.GetAttributeNameAt(-1)), "");
	// A wrapper around no node behaves like an element without attributes.
	IIDXMLElement none(s.db(), nullptr);
	EXPECT_EQ(none.GetAttributeCount(), 0);
	EXPECT_FALSE(none.HasAttribute("lang"));

	// Changing, creating (duplicates allowed), deleting.
	struct Step {
		const char* what;
		XMLNode* node;
		const char* name;
		const char* value;
		ErrorCode expect;
	};
	// The steps run in this order on the same elements. Setting never creates, so "nope" gives -1.
	// Creating does not look for an existing name, so "k" is there twice, and one delete takes out
	// the first, v1, and leaves v2.
	for (const Step& st : std::vector<Step>{{"set", article, "lang", "fr", 0}, {"set", article, "nope", "x", -1},
			 {"set", nullptr, "lang", "x", -1}, {"create", second, "k", "v1", 0}, {"create", second, "k", "v2", 0},
			 {"create", nullptr, "k", "v", -1}, {"delete", second, "k", nullptr, 0},
			 {"delete", second, "zz", nullptr, -1}, {"delete", inner, "k", nullptr, -1}}) {
		// None of the steps expects -2, so it stands for a call that was not made.
		ErrorCode r = -2;
		if (std::string(st.what) == "set")
			r = attrs->SetAttributeValue(st.node, st.name, st.value);
		else if (std::string(st.what) == "create")
			r = attrs->CreateAttribute(st.node, st.name, st.value);
		else
			r = attrs->DeleteAttribute(st.node, st.name);
		EXPECT_EQ(r, st.expect) << st.what << " " << st.name;
	}
	// el was made before the change and still reads the new value, so the wrapper looks at the
	// node and keeps no copy.
	EXPECT_EQ(std::string(el.GetAttributeValue("lang")), "fr");
	IIDXMLElement sec(s.db(), second);
	EXPECT_EQ(sec.GetAttributeCount(), 1);  // the second "k" stays
	EXPECT_EQ(std::string(sec.GetAttributeValue("k")), "v2");

	// Tags: ValidateName adds a missing tag with the next stock colour.
	InterfacePtr<IXMLTagList> tags = xml->QueryXMLTagList(s.db());
	ASSERT_TRUE(tags);
	EXPECT_FALSE(xml->QueryXMLTagList(nullptr));
	EXPECT_EQ(tags->GetTagCount(), 2);
	EXPECT_EQ(tags->ValidateName("article"), 0);
	// A name that is already present is accepted without a second entry.
	EXPECT_EQ(tags->GetTagCount(), 2);
	// The name is not checked against the XML rules: spaces and angle brackets are taken as they
	// are.
	EXPECT_EQ(tags->ValidateName("not a valid <xml> name"), 0);
	UID uid, colour;
	ASSERT_TRUE(tags->FindTag("not a valid <xml> name", &uid, &colour));
	// The colour follows from the number of tags present before the new one: two tags give 26 + 2
	// = 28.
	EXPECT_EQ(colour, UID(26 + 2));
	EXPECT_NE(uid.uid, 0);
	EXPECT_NE(uid.uid, 170);
	// Adding a tag needs a database, and one with a document behind it. A null database and a bare
	// one both give -1.
	IXMLTagList orphan(nullptr);
	EXPECT_EQ(orphan.ValidateName("x"), -1);
	IDataBase bare;
	IXMLTagList bareList(&bare);
	EXPECT_EQ(bareList.ValidateName("x"), -1);
	// 37 tags present: the colour cycles back to 26.
	tags->Clear();
	// Starting from an empty list, t0 to t36 take the colours 26 to 62, one each. The next tag
	// begins again at 26.
	for (int i = 0; i < 37; i++)
		EXPECT_EQ(tags->ValidateName(cstring(nullptr, "t%d", i)), 0);
	EXPECT_TRUE(tags->FindTag("t0", nullptr, &colour));
	EXPECT_EQ(colour, UID(26));
	EXPECT_TRUE(tags->FindTag("t36", nullptr, &colour));
	EXPECT_EQ(colour, UID(26 + 36));
	EXPECT_EQ(tags->ValidateName("t37"), 0);
	EXPECT_TRUE(tags->FindTag("t37", nullptr, &colour));
	EXPECT_EQ(colour, UID(26));

	// Creating, renaming, moving and deleting elements.
	XMLNode* made = nullptr;
	// UID 0 together with a database is valid and means an element without a frame, which gets the
	// type text. A reference without a database is refused further down.
	EXPECT_EQ(xml->CreateElement("figure", UIDRef(s.db(), UID(0)), second, 0, &made), 0);
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(made->parent, second);
	EXPECT_EQ(node_text(made, "name"), "figure");
	EXPECT_EQ(node_text(made, "type"), "text");
	EXPECT_EQ(node_text(made, "frameuid"), "0");
	EXPECT_EQ(node_text(made, "startmarker"), "0");
	EXPECT_EQ(node_text(made, "endpos"), "-1");
	EXPECT_EQ(node_text(made, "bottom"), "-1");
	// The tag list was cleared and refilled with t names above, so this entry was added by
	// CreateElement itself.
	EXPECT_TRUE(tags->FindTag("figure", nullptr, nullptr));
	XMLNode* framed = nullptr;
	EXPECT_EQ(xml->CreateElement("figure", s.ref(300), second, 0, &framed), 0);
	// A UID other than 0 makes the element a page item and is stored as its frame.
	EXPECT_EQ(node_text(framed, "type"), "pageitem");
	EXPECT_EQ(node_text(framed, "frameuid"), "300");
	// Two elements with the same name still get different uids.
	EXPECT_NE(node_text(framed, "uid"), node_text(made, "uid"));
	EXPECT_EQ(xml->CreateElement("x", UIDRef(), second, 0, nullptr), -1);
	EXPECT_EQ(xml->CreateElement("x", s.ref(1), nullptr, 0, nullptr), -1);

	EXPECT_EQ(xml->SetElement(s.db(), made, "caption"), 0);
	EXPECT_EQ(node_text(made, "name"), "caption");
	EXPECT_EQ(xml->SetElement(nullptr, made, "c"), -1);
	EXPECT_EQ(xml->SetElement(s.db(), nullptr, "c"), -1);

	struct Move {
		XMLNode* element;
		XMLNode* parent;
		int32 index;
		ErrorCode expect;
		XMLNode* checkParent;
		std::string children;
	};
	// The moves build on each other. Element 182 goes from the article to the front of the root.
	// Asking for the place it already has gives -1. Index 99 is past the end and appends. The root
	// cannot go under its own descendant, and a null parent is refused; in both cases the order
	// stays.
	for (const Move& m : std::vector<Move>{{inner, root, 0, 0, root, "182 181 183 "},
			 {inner, root, 0, -1, root, "182 181 183 "}, {second, article, 99, 0, article, "183 "},
			 {root, article, 0, -1, root, "182 181 "}, {inner, nullptr, 0, -1, root, "182 181 "}}) {
		EXPECT_EQ(xml->MoveElement(s.db(), m.element, m.parent, m.index), m.expect);
		EXPECT_EQ(elem_children(m.checkParent), m.children);
	}
	EXPECT_EQ(xml->MoveElement(nullptr, inner, article, 0), -1);
	EXPECT_EQ(second->parent, article);

	// The element can no longer be found from the root afterwards, and the pointer second is not
	// used past this line.
	EXPECT_EQ(xml->DeleteElement(XMLReference(second)), 0);
	EXPECT_EQ(elem_by_uid(root, "183"), nullptr);
	EXPECT_EQ(xml->DeleteElement(kInvalidXMLReference), -1);
	// The root element itself cannot be deleted.
	EXPECT_EQ(xml->DeleteElement(XMLReference(root)), -1);
}

TEST(FacadeSections, SectionsSwatchesAndStyleGroups)
{
	Sample s;
	ASSERT_EQ(s.result, 0);
	Utils<ISectionUtils> sections;
	struct Sec {
		UIDRef page;
		bool start;
		int32 index;
	};
	// 130 is a swatch and not a page. When the page starts no section the index is still written:
	// it goes from 77 to -1.
	for (const Sec& c : std::vector<Sec>{
			 {s.ref(160), true, 0}, {s.ref(161), false, -1}, {UIDRef(), false, -1}, {s.ref(130), false, -1}}) {
		int32 index = 77;
		EXPECT_EQ(sections->IsPageStartOfSection(c.page, &index), c.start) << c.page.fUID.uid;
		EXPECT_EQ(index, c.index) << c.page.fUID.uid;
	}
	EXPECT_TRUE(sections->IsPageStartOfSection(s.ref(160), nullptr));

	Utils<ISwatchUtils> swatches;
	InterfacePtr<cswatchlist> list = swatches->QuerySwatchList(s.db());
	ASSERT_TRUE(list);
	// A lower bound, because the list may hold more than the three swatches looked at here.
	EXPECT_GE(list->GetNumSwatches(), 3);
	EXPECT_EQ(list->GetNthSwatchUID(0), UID(130));
	EXPECT_FALSE(swatches->QuerySwatchList(nullptr));
	struct Sw {
		long uid;
		const char* name;
		bool tint, visible, converted;
	};
	// A tint keeps its marker in the name that is returned. In these rows converted is the
	// opposite of visible, and the unknown UID 999 reads like the hidden swatch: not visible, but
	// converted.
	for (const Sw& c : std::vector<Sw>{{130, "Black", false, true, false}, {131, "Red__TINT:40", true, true, false},
			 {132, "Hidden", false, false, true}, {999, "", false, false, true}}) {
		EXPECT_EQ(std::string(swatches->GetSwatchName(s.db(), UID(c.uid))), c.name) << c.uid;
		EXPECT_EQ(swatches->SwatchIsTintSwatch(s.ref(c.uid)), c.tint) << c.uid;
		EXPECT_EQ(swatches->SwatchIsVisible(s.db(), UID(c.uid)), c.visible) << c.uid;
		EXPECT_EQ(swatches->SpotSwatchIsConvertedToProcess(s.ref(c.uid)), c.converted) << c.uid;
	}

	struct Group {
		PMIID iid;
		int32 count;
		long defaultUID, rootUID;
	};
	// The same class serves each kind of style and picks it by the interface id. A kind can have a
	// root and no default, as the character styles show with 145 and 0; kinds without groups
	// answer 0 throughout.
	for (const Group& g : std::vector<Group>{{IID_IPARASTYLEGROUPMANAGER, 2, 141, 140},
			 {IID_ICHARSTYLEGROUPMANAGER, 1, 0, 145}, {IID_ITABLESTYLEGROUPMANAGER, 0, 0, 0},
			 {IID_ISTYLEGROUPMANAGER, 0, 0, 0}}) {
		InterfacePtr<IStyleGroupManager> m(new IStyleGroupManager(s.doc->fUIDRef, g.iid), g.iid);
		ASSERT_TRUE(m);
		EXPECT_EQ(m->GetRootHierarchy()->length(), g.count) << g.iid;
		EXPECT_EQ(m->GetDefaultStyleUID(), UID(g.defaultUID)) << g.iid;
		EXPECT_EQ(m->GetRootStyleUID(), UID(g.rootUID)) << g.iid;
	}
	IStyleGroupManager noOwner(UIDRef(), IID_IPARASTYLEGROUPMANAGER);
	EXPECT_EQ(noOwner.GetRootHierarchy()->length(), 0);
	// A swatch instead of a document as owner gives an empty hierarchy rather than a null one, so
	// its length can still be read.
	IStyleGroupManager notDoc(s.ref(130), IID_IPARASTYLEGROUPMANAGER);
	EXPECT_EQ(notDoc.GetRootHierarchy()->length(), 0);
}

namespace {

struct Doc {
	Quiet quiet;
	cdocument* d;
	cpage* page;
	// With two pages per spread the document has facing pages, which the page type test needs.
	Doc(uint32 pagesPerSpread = 1)
	{
		d = new cdocument(cstring(), PMPoint(500, 700), kZeroRect, kZeroRect, pagesPerSpread, false);
		page = d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	}
	~Doc() { delete d; }
	chierarchy* item(long uid, cdocobject* parent = nullptr, const PMRect_& r = PMRect_(10, 20, 110, 70))
	{
		// A null parent means the page, so an item without a parent has to be constructed
		// directly.
		return new chierarchy(UIDRef(&d->fDB, UID(uid)), parent ? parent : page, r);
	}
	UIDRef ref(long uid) { return UIDRef(&d->fDB, UID(uid)); }
};

}  // namespace

TEST(FacadeTextWrap, ListsStopAtTheFirstNonItem)
{
	Doc doc;
	chierarchy* a = doc.item(11);
	chierarchy* b = doc.item(12);
	Utils<Facade::ITextWrapFacade> wrap;
	UIDList good(&doc.d->fDB);
	good.push_back(UID(11));
	good.push_back(UID(12));
	UIDList broken(&doc.d->fDB);
	// The UID without an item stands in the middle. Item 12 after it shows whether a setter
	// stopped there or went on.
	broken.push_back(UID(11));
	broken.push_back(UID(999));
	broken.push_back(UID(12));

	struct Row {
		const char* what;
		const UIDList* list;
		ErrorCode expect;
		bool aChanged, bChanged;
	};
	// A setter works through the list in order and stops with 1244 at the first UID that is no
	// item. What it has already changed stays changed: 11 has the new value while 12 keeps the old
	// one.
	for (const Row& r : std::vector<Row>{{"mode", &broken, 1244, true, false}, {"mode", &good, 0, true, true},
			 {"ignore", &broken, 1244, true, false}, {"invert", &broken, 1244, true, false},
			 {"side", &broken, 1244, true, false}, {"margins", &broken, 1244, true, false},
			 {"contour", &broken, 1244, true, false}}) {
		// Both items go back to default settings before each row, otherwise a change from an
		// earlier row would count for a later one.
		a->fTextWrap.edit() = ctextwrap();
		b->fTextWrap.edit() = ctextwrap();
		// A path name is put in so that the contour row can show whether it is cleared.
		a->fTextWrap.edit().fPathName = "clip";
		b->fTextWrap.edit().fPathName = "clip";
		std::string w = r.what;
		ErrorCode res = -2;
		if (w == "mode")
			res = wrap->SetMode(*r.list, IStandOff::kBoundingBox, true);
		else if (w == "ignore")
			res = wrap->SetIgnoreWrap(*r.list, true);
		else if (w == "invert")
			res = wrap->SetInvert(*r.list, true);
		else if (w == "side")
			res = wrap->SetSide(*r.list, IStandOff::kLargest);
		else if (w == "margins")
			res = wrap->SetMargins(*r.list, 1, 2, 3, 4);
		else
			res = wrap->SetContourWrapSettings(*r.list, IStandOffContourWrapSettings::kAlpha, 0, 0, 2.5, 7, true);
		EXPECT_EQ(res, r.expect) << w;
		// One check serves all the rows, since each setter leaves its own trace. Margins 1, 2, 3,
		// 4 arrive as top, left, bottom, right, so left is 2.0.
		auto changed = [&](chierarchy* it) {
			const ctextwrap& t = *it->fTextWrap;
			return t.fMode == 3 || t.fIgnore || t.fInvert || t.fSide == 5 || t.fMargins.left == 2.0 ||
				   t.fType == IStandOffContourWrapSettings::kAlpha;
		};
		EXPECT_EQ(changed(a), r.aChanged) << w;
		EXPECT_EQ(changed(b), r.bChanged) << w;
		if (w == "contour") {
			// New contour settings of the alpha kind drop the old path name on the item that was
			// reached. Item 12 was not reached and keeps "clip".
			EXPECT_EQ(std::string(a->fTextWrap->fPathName), "");
			EXPECT_EQ(std::string(b->fTextWrap->fPathName), "clip");
		}
	}
	// An empty list has nothing to fail on and gives 0.
	EXPECT_EQ(wrap->SetMode(UIDList(&doc.d->fDB), IStandOff::kBand), 0);
	EXPECT_EQ(wrap->SetMode(good, IStandOff::kBand), 0);

	// Getters: argument order top, left, bottom, right; the single flag.
	EXPECT_EQ(wrap->SetMargins(good, 1, 2, 3, 4), 0);
	// The rectangle takes left, top, right, bottom, so the arguments 1, 2, 3, 4 are stored as (2,
	// 1, 4, 3).
	EXPECT_EQ(a->fTextWrap->fMargins, PMRect_(2, 1, 4, 3));
	PMReal t, l, bo, ri;
	bool8 single = true;
	EXPECT_EQ(wrap->GetMargins(doc.ref(11), &t, &l, &bo, &ri, &single), 0);
	// Packs the four values into one number, 1000 + 200 + 30 + 4 = 1234, so that two swapped
	// outputs would show.
	EXPECT_EQ(ToDouble(t) * 1000 + ToDouble(l) * 100 + ToDouble(bo) * 10 + ToDouble(ri), 1234.0);
	EXPECT_FALSE(single);
	// The flag is true when the four margins are equal, as with 5 on every side.
	EXPECT_EQ(wrap->SetMargins(good, 5, 5, 5, 5), 0);
	EXPECT_EQ(wrap->GetMargins(doc.ref(12), &t, &l, &bo, &ri, &single), 0);
	EXPECT_TRUE(single);
	EXPECT_EQ(wrap->GetMargins(doc.ref(999), &t, &l, &bo, &ri, &single), -1);

	EXPECT_EQ(wrap->SetContourWrapSettings(good, IStandOffContourWrapSettings::kEmbeddedPath, 3, 4, 1.5, 200, true), 0);
	IStandOffContourWrapSettings::ContourWrapType type;
	int16 pi = 0, ai = 0;
	PMReal tol;
	uint8 thr = 0;
	bool8 holes = false;
	EXPECT_EQ(wrap->GetContourWrapSettings(doc.ref(11), &type, &pi, &ai, &tol, &thr, &holes), 0);
	EXPECT_EQ(type, IStandOffContourWrapSettings::kEmbeddedPath);
	// The same packing: 3 + 4 * 10 + 200 * 100 = 20043. The threshold 200 would not fit a signed
	// eight-bit value.
	EXPECT_EQ(pi + ai * 10 + thr * 100, 3 + 40 + 20000);
	EXPECT_EQ(ToDouble(tol), 1.5);
	EXPECT_TRUE(holes);
	// Each output may be null. The item is still looked up and the answer is 0.
	EXPECT_EQ(wrap->GetContourWrapSettings(doc.ref(11), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);

	bool8 flag = false;
	bool16 z = true;
	IStandOff::side side = IStandOff::kBoth;
	EXPECT_EQ(wrap->SetZOrderBasedTextWrap(doc.ref(11), true), 0);
	EXPECT_EQ(wrap->GetZOrderBasedTextWrap(doc.ref(11), &z), 0);
	EXPECT_TRUE(z);
	EXPECT_EQ(wrap->SetZOrderBasedTextWrap(UIDRef(), true), -1);
	EXPECT_EQ(wrap->GetZOrderBasedTextWrap(doc.ref(999), &z), -1);
	EXPECT_EQ(wrap->GetIgnoreWrap(doc.ref(12), &flag), 0);
	EXPECT_EQ(wrap->GetInvert(UIDRef(), &flag), -1);
	EXPECT_EQ(wrap->SetSide(good, IStandOff::kAwayBinding), 0);
	EXPECT_EQ(wrap->GetSide(doc.ref(12), &side), 0);
	EXPECT_EQ(side, IStandOff::kAwayBinding);
	// The mode set before the margin and contour calls is still there, so those setters leave it
	// alone.
	EXPECT_EQ(wrap->GetMode(doc.ref(11)), IStandOff::kBand);
	// GetMode has no way to report an error. A missing item reads as no wrap.
	EXPECT_EQ(wrap->GetMode(UIDRef()), IStandOff::kNone);
	EXPECT_EQ(wrap->GetMode(doc.ref(999)), IStandOff::kNone);
}

TEST(FacadeLayout, PageTypesItemKindsAndShapes)
{
	Doc single(1);
	Doc facing(2);
	cpage* second =
		facing.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	Utils<ILayoutUtils> layout;
	// One page per spread has no left or right side, hence the neutral type.
	EXPECT_EQ(layout->GetPageType(single.page->fUIDRef), kUnisexPage);
	EXPECT_EQ(layout->GetPageType(second->fUIDRef), second->get_pagetype());
	// Without a page the answer is the left page, so it cannot be told from a real one.
	EXPECT_EQ(layout->GetPageType(UIDRef()), kLeftPage);

	Doc doc;
	chierarchy* plain = doc.item(21);
	chierarchy* image = doc.item(22);
	image->fImageData = new cimg(UIDRef(&doc.d->fDB, UID(40)), image, clipinfo());
	chierarchy* text = doc.item(23);
	text->convert_to_textframe();
	chierarchy* linked = doc.item(24);
	linked->convert_to_textframe();
	ASSERT_EQ(link_frames(text->fUIDRef, linked->fUIDRef), 0);
	chierarchy* group = doc.item(25);
	group->fGroupData = new cgroup(UIDRef(&doc.d->fDB, UID(41)), group);
	chierarchy* member = doc.item(26, group->fGroupData);
	// The parent is the story of frame 23 and not a page, which is what makes this item inline.
	chierarchy* anchored = doc.item(27, text->fTextData);
	chierarchy* pathText = doc.item(28);
	pathText->convert_to_textframe();
	// The flag is set directly on the text data. The frame stays a text frame, and being on a path
	// comes on top of that.
	pathText->fTextData->fTextOnPath = true;
	anchored->set_drawing_page(nullptr);

	// The member's direct parent is the group, so its page is found by going up the parents.
	EXPECT_EQ(layout->GetOwnerPageUID(member->fUIDRef), doc.page->fUIDRef.fUID);
	EXPECT_EQ(layout->GetOwnerPageUID(plain->fUIDRef), doc.page->fUIDRef.fUID);
	EXPECT_EQ(layout->GetOwnerPageUID(UIDRef()), UID());
	EXPECT_EQ(layout->GetOwnerPageUID(doc.ref(999)), UID());
	// With no parent there is no page to find, and the answer is the default UID. The test deletes
	// the item itself.
	chierarchy* orphan = new chierarchy(UIDRef(&doc.d->fDB, UID(29)), nullptr, kZeroRect);
	EXPECT_EQ(layout->GetOwnerPageUID(orphan->fUIDRef), UID());
	delete orphan;

	Utils<IPageItemTypeUtils> kinds;
	struct Kind {
		long uid;
		bool isInline, group, textFrame, graphicFrame, onPath, graphic;
	};
	// The kinds can overlap: 22 is both a graphic frame and a graphic, and 28 is a text frame on a
	// path. A plain frame such as 21 and the group member 26 are none of these, and an unknown UID
	// answers false throughout.
	for (const Kind& k : std::vector<Kind>{{21, false, false, false, false, false, false},
			 {22, false, false, false, true, false, true}, {23, false, false, true, false, false, false},
			 {24, false, false, true, false, false, false}, {25, false, true, false, false, false, false},
			 {26, false, false, false, false, false, false}, {27, true, false, false, false, false, false},
			 {28, false, false, true, false, true, false}, {999, false, false, false, false, false, false}}) {
		UIDRef r = doc.ref(k.uid);
		EXPECT_EQ(kinds->IsInline(r), k.isInline) << k.uid;
		EXPECT_EQ(kinds->IsDirectInlineItem(r), k.isInline) << k.uid;
		EXPECT_EQ(kinds->IsGroup(r), k.group) << k.uid;
		EXPECT_EQ(kinds->IsTextFrame(r), k.textFrame) << k.uid;
		EXPECT_EQ(kinds->IsGraphicFrame(r), k.graphicFrame) << k.uid;
		EXPECT_EQ(kinds->IsTextOnAPath(r), k.onPath) << k.uid;
		EXPECT_EQ(kinds->IsGraphic(r), k.graphic) << k.uid;
		// None of the items here is of these four kinds, so one of the calls answering true fails
		// the row.
		EXPECT_FALSE(kinds->IsGuide(r) || kinds->IsStandOff(r) || kinds->IsTextInset(r) || kinds->IsMedia(r));
	}

	Utils<IPathUtils> paths;
	struct Shape {
		const char* name;
		PMPageItemType kind;
	};
	// The names are compared with their case, so "rectangle" is unknown. "Oval" is the one whose
	// name differs from its constant, kIsEllipse.
	for (const Shape& sh : std::vector<Shape>{{"Point", kIsPoint}, {"Line", kIsLine}, {"Square", kIsSquare},
			 {"Rectangle", kIsRectangle}, {"Circle", kIsCircle}, {"Oval", kIsEllipse}, {"Poly", kIsPoly},
			 {"Path", kIsPath}, {"Compound Path", kIsCompoundPath}, {"rectangle", kPMUnknownType},
			 {"", kPMUnknownType}}) {
		// The same item is given one shape name after another, so nothing but the name can make
		// the difference.
		plain->fShapeType = sh.name;
		EXPECT_EQ(paths->WhichKindOfPageItem(InterfacePtr<chierarchy>(plain, IID_IHIERARCHY)), sh.kind) << sh.name;
	}
	EXPECT_EQ(paths->WhichKindOfPageItem(InterfacePtr<chierarchy>(static_cast<cdocobject*>(nullptr), IID_IHIERARCHY)),
		kPMUnknownType);
	// An anchored frame belongs to its inline property, not to the story.
	delete anchored;
}

TEST(FacadeScriptData, ParametersReadIntoTypedValues)
{
	cxml tree{nullptr, true};
	tree.parse_text(cstring("<call><p><a>42</a><b>0x10</b><c>yes</c><d>42.0</d><e></e><f>no</f><g>-3.9</g>"
							"<h>ja</h><i>-7</i><j>+7</j><k>007</k><l>12.5</l><m>abc</m></p></call>"),
		"call.xml", cxml::kParserOld);
	XMLNode* call = tree.root->find_subnode("call");
	ASSERT_NE(call, nullptr);
	IScriptRequestData req(call);
	EXPECT_EQ(req.GetData(), call);
	struct Row {
		const char* name;
		// asType is set on the value before the call and tells the reader how to convert the text.
		// endType is the type expected afterwards.
		ScriptData::ScriptDataType asType;
		ScriptData::ScriptDataType endType;
		bool b;
		long i;
		double r;
		const char* s;
	};
	using SD = ScriptData;
	// With a given type just that value is filled, and the others stay 0 or empty. With s_empty
	// the text decides: "42" and "-7" become integers, while "+7", "007", "0x10" and "42.0" stay
	// strings that can still be read as numbers. Conversion to an integer cuts towards zero, so
	// -3.9 gives -3, and "0x10" is read as 16. A date is not converted and ends as a string.
	const std::vector<Row> rows = {
		{"a", SD::s_longint, SD::s_longint, false, 42, 0, ""},
		{"b", SD::s_longint, SD::s_longint, false, 16, 0, ""},
		{"g", SD::s_longint, SD::s_longint, false, -3, 0, ""},
		{"e", SD::s_longint, SD::s_longint, false, 0, 0, ""},
		{"m", SD::s_longint, SD::s_longint, false, 0, 0, ""},
		{"c", SD::s_boolean, SD::s_boolean, true, 0, 0, ""},
		{"h", SD::s_boolean, SD::s_boolean, true, 0, 0, ""},
		{"f", SD::s_boolean, SD::s_boolean, false, 0, 0, ""},
		{"e", SD::s_boolean, SD::s_boolean, false, 0, 0, ""},
		{"d", SD::s_double, SD::s_double, false, 0, 42.0, ""},
		{"m", SD::s_double, SD::s_double, false, 0, 0, ""},
		{"c", SD::s_string, SD::s_string, false, 0, 0, "yes"},
		{"a", SD::s_empty, SD::s_longint, false, 42, 42.0, "42"},
		{"i", SD::s_empty, SD::s_longint, false, -7, -7.0, "-7"},
		{"d", SD::s_empty, SD::s_string, false, 42, 42.0, "42.0"},
		{"j", SD::s_empty, SD::s_string, false, 7, 7.0, "+7"},
		{"k", SD::s_empty, SD::s_string, false, 7, 7.0, "007"},
		{"b", SD::s_empty, SD::s_string, false, 16, 16.0, "0x10"},
		{"l", SD::s_date, SD::s_string, false, 12, 12.5, "12.5"},
	};
	for (const Row& row : rows) {
		// A new value for each row, so that no type or number is carried over from the last one.
		ScriptData v;
		v.SetType(row.asType);
		ASSERT_EQ(req.ExtractRequestData(row.name, v), 0) << row.name;
		EXPECT_EQ(v.GetType(), row.endType) << row.name << " as " << row.asType;
		EXPECT_EQ(v.GetBoolean(), row.b) << row.name;
		// No row expects -99, so n must have been written by GetInt32.
		int32 n = -99;
		EXPECT_EQ(v.GetInt32(&n), 0);
		EXPECT_EQ(n, row.i) << row.name << " as " << row.asType;
		EXPECT_DOUBLE_EQ(ToDouble(v.GetPMReal()), row.r) << row.name << " as " << row.asType;
		EXPECT_EQ(std::string(v.GetPMString()), row.s) << row.name << " as " << row.asType;
	}
	// A list: each text child adds one integer item; other children none.
	cxml listTree{nullptr, true};
	// The child w holds an element instead of text, so three children give two new items.
	listTree.parse_text(cstring("<call><list><v>3</v><v>x</v><w><z>1</z></w></list></call>"), "l.xml",
		cxml::kParserOld);
	IScriptRequestData listReq(listTree.root->find_subnode("call"));
	ScriptData items;
	items.SetType(ScriptData::s_list);
	// The item put in beforehand stays at index 0 and the new ones are appended, which makes 1 + 2
	// = 3. The checks below therefore start at index 1.
	items.GetList()->push_back(ScriptData());
	ASSERT_EQ(listReq.ExtractRequestData("list", items), 0);
	ASSERT_EQ(items.GetList()->size(), 3u);
	EXPECT_EQ((*items.GetList())[1].GetType(), ScriptData::s_longint);
	EXPECT_EQ((*items.GetList())[1].fInt32, 3);
	EXPECT_EQ(std::string((*items.GetList())[1].GetPMString()), "3");
	// Text that is no number gives the integer 0, but the item keeps the text, so "x" can still be
	// told from a real 0.
	EXPECT_EQ((*items.GetList())[2].fInt32, 0);
	EXPECT_EQ(std::string((*items.GetList())[2].GetPMString()), "x");

	ScriptData v;
	v.SetInt32(5);
	EXPECT_EQ(req.ExtractRequestData("missing", v), -1);
	// A missing parameter leaves the caller's value alone, so 5 can serve as a default.
	EXPECT_EQ(v.fInt32, 5);
	EXPECT_EQ(v.GetInt32(nullptr), -1);
	// Request data without a call node has no parameters to find and answers -1.
	IScriptRequestData empty;
	EXPECT_EQ(empty.ExtractRequestData("a", v), -1);
}
