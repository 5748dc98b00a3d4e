// The repair of notes XML before import (KalveroHelper), on small trees:
// what each step adds, the anchor rows, the counters of generated values,
// the stops of the walk, the duplicate ids; and the note list, the UID
// translation and the pages of group notes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/quiet_alerts.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "items/chierarchy.h"
#include "document/vezi_annotation.h"
#include "notes/kalverohelper.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

// A document of three pages and the repaired tree of a notes text.
struct repaired {
	// First member, so it is made before the document and the tree and destroyed after them.
	testutil::Quiet quiet;
	cdocument doc{cstring(), PMPoint(400, 500), kZeroRect, kZeroRect, 1, false};
	cxml tree{nullptr, true};
	// Neither 0 nor -1, the two results the tests expect, so a text that does not parse cannot
	// pass for a repaired or a stopped tree.
	ErrorCode result = -2;
	explicit repaired(const std::string& xml)
	{
		// PageAnchors needs the third page, index 2, to exist.
		for (int i = 0; i < 3; ++i)
			doc.add_page(UIDRef::gNull, kNoPosition, -1, cstring("p"), kZeroPoint, kZeroRect, kZeroRect, UID());
		if (tree.parse_text(cstring(xml.c_str()), "repair.xml", cxml::kParserOld))
			result = KalveroHelper::repair_tree(UIDRef(&doc.fDB, doc.GetRootUID()), &tree, 6);
	}
	// The attribute at a dotted path of elements below the n-th note ("" for
	// the note itself), or "<none>".
	std::string attr(int n, const std::string& path, const char* name)
	{
		XMLNode* notes = tree.root->find_subnode("notes");
		// The n-th note, or none.
		XMLNode* at = nullptr;
		// k moves only for child elements named note, because the count stands last in the
		// condition. Attribute nodes and other elements in between do not shift n.
		long k = 0;
		if (notes && notes->fChildren) {
			clist_iterator<XMLNode> it(notes->fChildren);
			for (XMLNode* c = it.first(); c && !at; c = it.next())
				if (!c->write_as_attribute && c->fName == "note" && k++ == n)
					at = c;
		}
		size_t from = 0;
		// For "reference.bbox.fill" from goes 0, 10, 15 and then to the end of the path, giving
		// reference, bbox and fill. A step that finds nothing makes at null and ends the walk; an
		// empty path leaves at on the note.
		while (at && from < path.size()) {
			const size_t dot = path.find('.', from);
			const std::string part = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
			at = at->find_subnode(part.c_str());
			from = dot == std::string::npos ? path.size() : dot + 1;
		}
		attribute* a = at ? at->find_attr(name) : nullptr;
		return a ? std::string(a->String) : "<none>";
	}
};

// A note without a comments element stops the repair with -1, so rows about something else put
// this into their notes.
const std::string kComments = "<comments><comment><plain>Hi</plain></comment></comments>";

TEST(NotesRepair, Rows)
{
	// What the rows pin down: generated x values run on in steps of 10, 40.00 for the first note,
	// 50.00 for its box, 60.00 for the next note. A width counts as real by its text, so "150"
	// becomes 200.0 while "150.0" stays. For a group, the 21 of parentUIDs beats the 17 of
	// parentIDs.
	const struct {
		const char* name;
		std::string xml;
		// A result of -1 does not undo anything: the parent ids and flags added before the stop
		// remain in the tree, as do notes finished earlier. Only the later steps, such as the
		// geometry, are absent.
		ErrorCode result;
		// Index of the note to look at, from 0. It need not be the one that stopped the walk: the
		// last row stops at the second note and looks at the first.
		int note;
		const char* path;
		const char* attr;
		const char* expected;
	} rows[] = {
		{"no notes element", "<other/>", -1, 0, "", "id", "<none>"},
		{"notes without children", "<notes/>", 0, 0, "", "id", "<none>"},
		{"an empty note stops the walk", "<notes><note/></notes>", -1, 0, "parentIDs", "page", "-1"},
		{"its page UID", "<notes><note/></notes>", -1, 0, "parentUIDs", "page", "0"},
		{"its layer", "<notes><note/></notes>", -1, 0, "parentUIDs", "layer", "0"},
		{"its flags", "<notes><note/></notes>", -1, 0, "", "show_connect", "1"},
		{"its geometry is left", "<notes><note/></notes>", -1, 0, "reference", "x", "<none>"},
		{"first x", "<notes><note>" + kComments + "</note></notes>", 0, 0, "reference", "x", "40.00"},
		{"box x next", "<notes><note>" + kComments + "</note></notes>", 0, 0, "reference.bbox", "x", "50.00"},
		{"next note x", "<notes><note>" + kComments + "</note><note>" + kComments + "</note></notes>", 0, 1,
			"reference", "x", "60.00"},
		{"second fill index", "<notes><note>" + kComments + "</note><note>" + kComments + "</note></notes>", 0, 1,
			"reference.bbox", "fillindex", "1"},
		{"a whole width is replaced", "<notes><note>" + kComments + "<reference><bbox width=\"150\"/></reference></note></notes>",
			0, 0, "reference.bbox", "width", "200.0"},
		{"a real width stays", "<notes><note>" + kComments + "<reference><bbox width=\"150.0\"/></reference></note></notes>",
			0, 0, "reference.bbox", "width", "150.0"},
		{"page index from the parent ids",
			"<notes><note>" + kComments + "<reference type=\"pageindex\" uid=\"1\"/><parentIDs page=\"4\"/></note></notes>", 0,
			0, "reference", "uid", "4"},
		{"a page index that does not read",
			"<notes><note>" + kComments + "<reference type=\"pageindex\" uid=\"1\"/><parentIDs page=\"x\"/></note></notes>", 0,
			0, "reference", "uid", "-1"},
		{"the group of parentUIDs wins",
			"<notes><note>" + kComments +
				"<reference type=\"group\" uid=\"1\"/><parentIDs group=\"17\"/><parentUIDs group=\"21\"/></note></notes>",
			0, 0, "reference", "uid", "21"},
		{"a frame that is no object", "<notes><note>" + kComments + "<reference type=\"frame\" uid=\"999\"/></note></notes>", 0,
			0, "parentIDs", "frame", "999"},
		{"its page index", "<notes><note>" + kComments + "<reference type=\"frame\" uid=\"999\"/></note></notes>", 0, 0,
			"parentIDs", "page", "-1"},
		{"a capital Page is no anchor", "<notes><note>" + kComments + "<reference type=\"Page\" uid=\"5\"/></note></notes>", 0,
			0, "parentUIDs", "page", "0"},
		{"the default fill colour", "<notes><note>" + kComments + "</note></notes>", 0, 0, "reference.bbox.fill", "c2",
			"255.000000"},
		{"comments numbered", "<notes><note><comments><comment num=\"7\"><plain>a</plain></comment></comments></note></notes>",
			0, 0, "comments.comment", "num", "1"},
		{"comments with show_titles and no children stop",
			"<notes><note><comments show_titles=\"1\"/></note></notes>", -1, 0, "reference", "x", "<none>"},
		{"comments without anything pass", "<notes><note><comments/></note></notes>", 0, 0, "reference", "x", "40.00"},
		{"the second note without comments", "<notes><note>" + kComments + "</note><note/></notes>", -1, 0, "reference", "x",
			"40.00"},
	};
	for (const auto& r : rows) {
		// Every row gets its own document and tree, and the generated values start from the
		// beginning again: the first note's x is 40.00 in each row that asks for it.
		repaired t(r.xml);
		EXPECT_EQ(t.result, r.result) << r.name;
		// Without a notes element there is nothing to look up, so the first row compares its
		// result only.
		if (t.tree.root && t.tree.root->find_subnode("notes")) {
			EXPECT_EQ(t.attr(r.note, r.path, r.attr), r.expected) << r.name;
		}
	}
}

TEST(NotesRepair, PageAnchors)
{
	// The page's UID has to be in the XML before the document under test exists. It is read from a
	// second document built in the same way, which works as long as both number their pages alike.
	repaired probe("<notes/>");
	const UID third = probe.doc.GetNthPageUID(2);
	const std::string uid = std::to_string(third.uid);
	repaired t("<notes><note>" + kComments + "<reference type=\"page\" uid=\"" + uid + "\"/></note></notes>");
	EXPECT_EQ(t.result, 0);
	EXPECT_EQ(t.attr(0, "parentIDs", "page"), "2");
	EXPECT_EQ(t.attr(0, "parentUIDs", "page"), uid);
	EXPECT_EQ(t.attr(0, "parentIDs", "group"), "");
	EXPECT_EQ(t.attr(0, "parentUIDs", "frame"), "");
}

TEST(NotesRepair, DuplicateIds)
{
	// The first holder of an id keeps it and a later one gets the highest id of the whole list
	// plus one. The second 5 becomes 10, not 6, so the 9 further down is already counted when it
	// is renumbered.
	repaired t("<notes><note id=\"5\">" + kComments + "</note><note id=\"5\">" + kComments + "</note><note id=\"9\">" +
		kComments + "</note></notes>");
	EXPECT_EQ(t.result, 0);
	EXPECT_EQ(t.attr(0, "", "id"), "5");
	EXPECT_EQ(t.attr(1, "", "id"), "10");
	EXPECT_EQ(t.attr(2, "", "id"), "9");
	// Notes without id count as 0: the first is given 0, the others the
	// next ids.
	repaired none("<notes><note>" + kComments + "</note><note>" + kComments + "</note><note>" + kComments +
		"</note></notes>");
	EXPECT_EQ(none.attr(0, "", "id"), "0");
	EXPECT_EQ(none.attr(1, "", "id"), "1");
	EXPECT_EQ(none.attr(2, "", "id"), "2");
}

TEST(NoteList, PositionsClearAndTranslation)
{
	// Made outside the block, as it has to outlive the first list.
	cannotation* kept = new cannotation(UIDRef(), 1);
	{
		cannotations list;
		list.insert(kept);
		list.insert(new cannotation(UIDRef(), 2));
		EXPECT_EQ(list.get_object(0), kept);
		EXPECT_EQ(list.get_object(-1), nullptr);
		// With two notes in the list, 2 is the first position past the end; it answers null just
		// like a negative one.
		EXPECT_EQ(list.get_object(2), nullptr);
		// clear(false) empties the list without deleting the notes, so the second note is deleted
		// by hand. Nothing may read that entry between these two lines.
		delete list.get_object(1);
		list.clear(false);
		// Put in again so that the list is destroyed with a note inside: the destructor must not
		// delete it either.
		list.insert(kept);
	}
	// The list is gone; the note lives on.
	EXPECT_EQ(kept->id, 1);
	cannotations owner;
	owner.insert(kept);
	owner.clear(true);
	EXPECT_EQ(owner.length(), 0);

	uidtranstable t;
	// A UID the table does not know comes back unchanged, in both directions. With the pair 7, 42
	// the persistent 7 becomes 42 and 42 becomes 7 again, while 7 asked as a document UID is
	// unknown and stays 7.
	EXPECT_EQ(t.get_document_uid(7), 7);
	t.emplace_back(7, 42);
	EXPECT_EQ(t.get_document_uid(7), 42);
	EXPECT_EQ(t.get_persistent_uid(42), 7);
	EXPECT_EQ(t.get_persistent_uid(7), 7);
}

}  // namespace

namespace {

// Notes on a product group belong to the page of the item that heads the
// group, its id taken as persistent id through the translation table; the
// same with the export's index of the notes.
TEST(NoteList, GroupNotesFindTheirPage)
{
	testutil::Quiet quiet;
	cdocument doc(cstring(), PMPoint(400, 500), kZeroRect, kZeroRect, 1, false);
	cpage* first = doc.add_page(UIDRef::gNull, kNoPosition, -1, cstring("1"), kZeroPoint, kZeroRect, kZeroRect, UID());
	cpage* second = doc.add_page(UIDRef::gNull, kNoPosition, -1, cstring("2"), kZeroPoint, kZeroRect, kZeroRect, UID());
	// This item heads group 340 because its own UID is the group's number. The member below has
	// the same group but UID 341 and sits on the other page, so a search that took just any item
	// of the group could answer the wrong page.
	auto* head = new chierarchy(UIDRef(&doc.fDB, UID(340)), first, PMRect_(10, 10, 50, 50));
	head->set_vomra_group(340);
	auto* member = new chierarchy(UIDRef(&doc.fDB, UID(341)), second, PMRect_(10, 10, 50, 50));
	member->set_vomra_group(340);
	// Persistent 900 stands for document UID 340, so a note on group 900 leads to the head item
	// and from there to the first page.
	doc.fUIDTranstable = {{900, 340}};
	// The group number also serves as the note's id.
	auto note = [&](int32 group) {
		auto* n = new cannotation(UIDRef(&doc.fDB, doc.fDB.get_next_uid()), group);
		n->referenceType = cannotation::kReferenceTypeVomraGroup;
		n->parentUIDsGroup = group;
		doc.fAnnotations.insert(n);
		return n;
	};
	cannotation* onGroup = note(900);
	note(340);  // the document UID is no persistent id of the table
	for (int pass = 0; pass < 2; ++pass) {
		if (pass == 1)
			doc.export_started(cstring("/nonexistent/notes.pdf"));
		// The vector must hold onGroup alone. The second note may appear on neither page, before
		// the export as well as during it.
		EXPECT_EQ(doc.notes_of_page(first), std::vector<cannotation*>{onGroup}) << pass;
		EXPECT_TRUE(doc.notes_of_page(second).empty()) << pass;
		if (pass == 1)
			doc.export_finished(cstring("/nonexistent/notes.pdf"), 0);
	}
}

}  // namespace
