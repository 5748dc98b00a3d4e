// Notes written as XML: every note of tests/fixtures/vezi/notes/notes.vezi
// written with AddToXMLNode and read back with the vezi reader, the element
// tree checked with xmllint --xpath, the document form's page, spread, path
// and fill space, texts that need escaping, and the note accessors.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../common/child_process.h"
#include "../common/quiet_alerts.h"
#include "document/cdocument.h"
#include "document/vezi_annotation.h"
#include "document/vezi_reader.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

// The DocumentForm test also expects this string as the `document` attribute of the written notes,
// because the loader stores it as the document's path.
const std::string kFixture = std::string(VOMRA_FIXTURES) + "/vezi/notes/notes.vezi";
// Holds the five characters that XML reserves, then an en dash, umlauts and Japanese text in
// UTF-8. The quotes matter where the text lands in an attribute, as the layer name does.
const char* const kSpecial = "A & B < C > D \"double\" 'single' – Grüße 日本";

// The fixture read into a document.
struct loaded {
	// Declared first, so it is constructed before the document and the tree and destroyed after
	// both.
	testutil::Quiet quiet;
	std::unique_ptr<cdocument> doc{new cdocument(cstring(), PMPoint(595.28, 841.89), PMRect_(36, 36, 36, 36),
		kZeroRect, 2, true)};
	cxml tree{nullptr, true};
	// Stays -1 when the text does not parse, since the reader is then never called. One check for
	// 0 in a test thus covers both parsing and reading.
	ErrorCode result = -1;
	loaded()
	{
		std::ifstream in(kFixture);
		std::stringstream text;
		text << in.rdbuf();
		// The XML is parsed from memory, so the path has to be set by hand. The document form of a
		// note writes it out.
		doc->fPath = kFixture.c_str();
		cstring err;
		if (tree.parse_text(cstring(text.str().c_str()), "notes.vezi", cxml::kParserOld))
			result = vezi_reader::read(*doc, &tree, err);
	}
	std::vector<cannotation*> notes()
	{
		// first() and next() keep their position in the document's list itself, so a second walk
		// would disturb the first. Copying the pointers lets the tests index and loop freely. The
		// objects are still those of the document: use them only while this `loaded` exists. Index
		// 0 here is note[1] in the XPath expressions.
		std::vector<cannotation*> all;
		for (cannotation* n = doc->fAnnotations.first(); n; n = doc->fAnnotations.next())
			all.push_back(n);
		return all;
	}
};

// The notes written under a "notes" element, as a file would hold them; the
// document form when ref is given.
std::string write_notes(const std::vector<cannotation*>& notes, const UIDRef* ref)
{
	XMLNode root("notes", XMLNode::kNormal);
	// Must agree with the encoding named in the XML declaration that is put in front of the result
	// below.
	root.set_unicode_level(unicode_utf8);
	// The null test on ref picks the overload, so a pointer to UIDRef::gNull still selects the
	// document form. A failed note is reported and the loop goes on, which leaves the remaining
	// notes to be checked.
	for (cannotation* n : notes)
		EXPECT_EQ(ref ? n->AddToXMLNode(&root, *ref) : n->AddToXMLNode(&root), 0);
	cstring out;
	root.write(out);
	return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + std::string(out);
}

// What a program started with argv wrote to its standard output, without a
// final line break.
std::string capture(std::vector<std::string> args, int* status)
{
	std::string out = testutil::run_output(std::move(args), status);
	// Drops all trailing line breaks, not just one: "11\n\n" becomes "11". Expected values
	// therefore need not follow how a tool ends its output.
	while (!out.empty() && out.back() == '\n')
		out.pop_back();
	return out;
}

// A temporary file holding text; removed with the object.
struct temp_xml {
	std::string path;
	explicit temp_xml(const std::string& text)
	{
		// An array and not a pointer to a literal, because mkstemp writes the chosen name over the
		// X's.
		char tmpl[] = "/tmp/vomra_notes_XXXXXX";
		int fd = mkstemp(tmpl);
		path = tmpl;
		if (fd >= 0) {
			// After a short write the path is emptied, so xmllint fails on it and no test judges a
			// truncated document.
			if (write(fd, text.data(), text.size()) != ssize_t(text.size()))
				path.clear();
			close(fd);
		}
	}
	// A copy would delete the file at the end of its own life, so pass these objects by reference,
	// as check_xpaths takes them.
	~temp_xml() { std::remove(path.c_str()); }
	std::string xpath(const std::string& expr)
	{
		int status = 0;
		std::string out = capture({"xmllint", "--xpath", expr, path}, &status);
		// A failed run gives a text such as "(xmllint 5)", which shows up as the actual value in
		// the failed comparison and so reveals the exit status.
		return status == 0 ? out : "(xmllint " + std::to_string(status) + ")";
	}
};

// Both pointers are borrowed: a c_str() put here needs a string that outlives the check. The
// expression must be valid as an argument of concat(), and its value must not contain "|", the
// separator.
struct xpath_case {
	const char* expr;
	const char* value;
};

// All expressions in one xmllint run: their values joined by "|".
void check_xpaths(temp_xml& file, const std::vector<xpath_case>& cases)
{
	// The empty first argument lets each case be added with a leading comma. Cases A and B give
	// concat('', A, '|', B, '|'), and for values 11 and id the output is "11|id|".
	std::string all = "concat(''";
	for (const xpath_case& c : cases)
		all += std::string(", ") + c.expr + ", '|'";
	all += ")";
	std::stringstream values(file.xpath(all));
	for (const xpath_case& c : cases) {
		// A new string for each case: once the output is used up, getline leaves it empty. When
		// xmllint fails as a whole, the first case therefore shows the status text and the later
		// ones read as empty.
		std::string value;
		std::getline(values, value, '|');
		EXPECT_EQ(value, c.value) << c.expr;
	}
}

// Six decimals, the form in which the written numbers are expected. Comparing text also makes
// doubles equal when they differ only beyond the sixth decimal.
std::string real(double v)
{
	char buf[64];
	std::snprintf(buf, sizeof(buf), "%.6f", v);
	return buf;
}

// For values that pass through single precision. 1234.567 has no exact float, so it prints as
// "1234.567017", while real() gives "1234.567000". Choosing the wrong one of the two for a field
// makes the round trip fail.
std::string single(double v)
{
	return real(double(float(v)));
}

// Repeats what the writer does to a note's own dates: parse with the 14-digit pattern, then print
// with it. The dates of existing comments do not go through this; "yesterday" is written as it
// stands.
std::string date14(const cstring& stored)
{
	return std::string(datetime(stored, yyyymmddhhmmss).write(yyyymmddhhmmss));
}

std::string text(const cstring& s)
{
	return std::string(s);
}

std::string num(int32 v)
{
	return std::to_string(v);
}

// The comments as one text; the roles, images and the comment added to a note
// without comments as the writer gives them when written is set.
std::string comments(const cannotation& n, bool written)
{
	// A copy, because the comment added below must not end up in the note that is being compared.
	std::vector<cannotation::comment> list = n.comments;
	// The writer gives a note without comments one comment, numbered 1, with the user and date of
	// the last change. The expected text needs the same entry, or the list read back would have
	// one line too many.
	if (written && list.empty()) {
		cannotation::comment c;
		c.num = 1;
		c.user = n.changedUser;
		c.on = date14(n.changedOn).c_str();
		list.push_back(c);
	}
	std::string out;
	for (const cannotation::comment& c : list) {
		// The plain form writes no picture data, so for a written note the path and content are
		// expected empty and the ten numbers zero. The separators stay, which keeps both texts in
		// the same layout.
		const bool image = !written;
		// The writer puts the role of the note's creator on each comment, whatever role the
		// comment itself has.
		out += num(c.num) + "|" + text(c.user) + "|" + num(written ? n.createdRole : c.role) + "|" + text(c.on) + "|" +
			   text(c.plain) + "|" + text(c.tagged) + "|" + (image ? text(c.imagePath) + "|" + text(c.imageContent) : "|");
		for (double v : {c.imageX, c.imageY, c.imageScaleX, c.imageScaleY, c.imageAngle, c.imageAngleRefX,
				 c.imageAngleRefY, c.imageSkew, c.imageSkewRefX, c.imageSkewRefY})
			out += "|" + real(image ? v : 0);
		out += "\n";
	}
	return out;
}

std::string path_points(const cannotation& n)
{
	std::string out;
	// The iterators hold their own position, so the walk over points can run inside the walk over
	// lists. The cast only satisfies the iterator's parameter; nothing is changed here.
	clist_iterator<PMPathPointList> lists(const_cast<PMPathPointLists*>(&n.pathPointLists));
	for (PMPathPointList* l = lists.first(); l; l = lists.next()) {
		clist_iterator<PMPathPoint> points(l);
		for (PMPathPoint* p = points.first(); p; p = points.next()) {
			out += num(p->GetAnchorType());
			// Left direction point, anchor, right direction point, each as "x,y" in single
			// precision.
			for (const PMPoint* pt : {&p->GetLeftDirPoint(), &p->GetAnchorPoint(), &p->GetRightDirPoint()})
				out += " " + single(ToDouble(pt->x)) + "," + single(ToDouble(pt->y));
			out += ";";
		}
		// Closes a list. Two points in one list give "p;p;/" and in two lists "p;/p;/", so a
		// changed grouping is noticed even when the points are the same.
		out += "/";
	}
	return out;
}

// One field of a note: its text, and what it becomes through writing and
// reading back where the two differ (null: it stays as it is).
struct field {
	const char* name;
	std::function<std::string(const cannotation&)> get;
	// Takes the original note and returns the text expected after the round trip. It is never
	// applied to the note read back, which goes through get alone.
	std::function<std::string(const cannotation&)> written = nullptr;
};

// A macro because the member name is needed twice, as the label in failure messages and as the
// member access. It fills only name and get, so written stays null and the value must survive
// unchanged.
#define SAME(f, fmt) {#f, [](const cannotation& n) { return fmt(n.f); }}

// Add a row here for a new note field, or the round trip will not check it.
const std::vector<field>& fields()
{
	// The rows with a second function state what the writer replaces. An unknown type or state
	// becomes "undef", and the changed and responsible roles take the creator's. Frame and group
	// depend on the reference: with referenceType 2 and referenceUID 200 the frame comes back as
	// 200 and the group as 0, and with type 3 the frame is 0 and the group is kept.
	static const std::vector<field> all = {
		SAME(id, num),
		{"type", [](const cannotation& n) { return text(n.type); },
			[](const cannotation& n) { return n.GetType() < 0 ? std::string("undef") : text(n.type); }},
		{"state", [](const cannotation& n) { return text(n.state); },
			[](const cannotation& n) { return n.GetState() < 0 ? std::string("undef") : text(n.state); }}, SAME(customerID, num), SAME(customerID2, num),
		SAME(customerID3, num), SAME(customerStringID, text), SAME(customerData1, text), SAME(customerData2, text),
		SAME(show_title, num), SAME(show_state, num), SAME(show_connect, num), SAME(title, text),
		{"parentUIDsFrame", [](const cannotation& n) { return num(n.parentUIDsFrame); },
			[](const cannotation& n) { return num(n.referenceType == 2 ? n.referenceUID : 0); }},
		{"parentUIDsGroup", [](const cannotation& n) { return num(n.parentUIDsGroup); },
			[](const cannotation& n) { return num(n.referenceType == 3 ? n.parentUIDsGroup : 0); }},
		SAME(parentUIDsPage, num), SAME(parentUIDsSpread, num), SAME(parentUIDsLayer, num),
		SAME(parentUIDsLayerName, text),
		{"parentIDsFrame", [](const cannotation& n) { return num(n.parentIDsFrame); },
			[](const cannotation& n) { return num(n.referenceType == 2 ? n.referenceUID : 0); }},
		{"parentIDsGroup", [](const cannotation& n) { return num(n.parentIDsGroup); },
			[](const cannotation& n) { return num(n.referenceType == 3 ? n.parentIDsGroup : 0); }},
		SAME(parentIDsPage, num), SAME(parentIDsSpread, num), SAME(createdUser, text), SAME(createdRole, num),
		{"createdOn", [](const cannotation& n) { return text(n.createdOn); },
			[](const cannotation& n) { return date14(n.createdOn); }},
		SAME(changedUser, text),
		{"changedRole", [](const cannotation& n) { return num(n.changedRole); },
			[](const cannotation& n) { return num(n.createdRole); }},
		{"changedOn", [](const cannotation& n) { return text(n.changedOn); },
			[](const cannotation& n) { return date14(n.changedOn); }},
		{"log", [](const cannotation& n) { return text(n.log); }, [](const cannotation&) { return std::string(); }},
		SAME(responsibleUser, text),
		{"responsibleRole", [](const cannotation& n) { return num(n.responsibleRole); },
			[](const cannotation& n) { return num(n.createdRole); }},
		{"responsibleOn", [](const cannotation& n) { return text(n.responsibleOn); },
			[](const cannotation& n) { return date14(n.responsibleOn); }},
		SAME(commentsShowTitles, num),
		{"comments", [](const cannotation& n) { return comments(n, false); },
			[](const cannotation& n) { return comments(n, true); }},
		SAME(referenceType, num), SAME(referenceUID, num), SAME(referenceX, single), SAME(referenceY, single),
		SAME(referenceBBoxWidth, single), SAME(referenceBBoxHeight, single), SAME(referenceBBoxFillIndex, num),
		SAME(referenceBBoxStroke, text), SAME(referenceBBoxStrokeWidth, real), SAME(referenceBBoxOpacity, real),
		SAME(referenceBBoxScaleX, single), SAME(referenceBBoxScaleY, single), SAME(referenceBBoxAngel, single),
		SAME(referenceBBoxAngleRefX, real), SAME(referenceBBoxAngleRefY, real), SAME(referenceBBoxSkew, single),
		SAME(referenceBBoxSkewRefX, real), SAME(referenceBBoxSkewRefY, real), SAME(referenceBBoxFillSpace, text),
		SAME(referenceBBoxFillName, text), SAME(referenceBBoxFillC1, single), SAME(referenceBBoxFillC2, single),
		SAME(referenceBBoxFillC3, single), SAME(referenceBBoxFillC4, single), SAME(referenceBBoxFillTint, single),
		{"referenceBBoxEdges",
			[](const cannotation& n) {
				// Type and radius of all five edge entries form one text, so one row covers both
				// arrays.
				std::string s;
				for (int e = 0; e < 5; ++e)
					s += text(n.referenceBBoxEdgesType[e]) + " " + real(n.referenceBBoxEdgesRadius[e]) + ";";
				return s;
			}},
		SAME(referenceBBoxInsetsLeft, real), SAME(referenceBBoxInsetsTop, real), SAME(referenceBBoxInsetsRight, real),
		SAME(referenceBBoxInsetsBottom, real), SAME(referenceBBoxTextFrameVAlign, num),
		SAME(referenceBBoxStrokeWeight, real), SAME(referenceBBoxStrokeType, num),
		SAME(referenceBBoxStrokeStartType, num), SAME(referenceBBoxStrokeEndType, num),
		SAME(referenceBBoxStrokeMiter, real), SAME(referenceBBoxStrokeAlignment, num),
		SAME(referenceBBoxStrokeJoin, num), SAME(referenceBBoxStrokeCap, num), SAME(referenceBBoxStrokeColSpace, text),
		SAME(referenceBBoxStrokeColName, text), SAME(referenceBBoxStrokeColTint, real),
		SAME(referenceBBoxStrokeGapSpace, text), SAME(referenceBBoxStrokeGapName, text),
		SAME(referenceBBoxStrokeGapTint, real),
		{"referenceBBoxStrokeC",
			[](const cannotation& n) {
				std::string s;
				// Each of the four colour components is paired, stroke first and then gap, so
				// swapping the two arrays would show.
				for (int k = 0; k < 4; ++k)
					s += real(n.referenceBBoxStrokeColC[k]) + " " + real(n.referenceBBoxStrokeGapC[k]) + ";";
				return s;
			}},
		{"pathPointLists", path_points},
	};
	return all;
}

#undef SAME

}  // namespace

// Written with the plain form and read back, every note has the fields it
// had, but for the differences the writer makes on purpose.
TEST(NotesXmlTest, RoundTripThroughTheReader)
{
	loaded l;
	ASSERT_EQ(l.result, 0);
	std::vector<cannotation*> notes = l.notes();
	// Guards the fixed indexes used in the tests below.
	ASSERT_EQ(notes.size(), 3u);
	// Set before writing, and the comparison later reads the same objects, so the special text is
	// the expected value there too.
	notes[1]->customerData1 = kSpecial;
	notes[1]->parentUIDsLayerName = kSpecial;

	const std::string xml = write_notes(notes, nullptr);
	temp_xml file(xml);
	int status = -1;
	// An independent parser confirms that the output is well-formed before the program's own
	// parser reads it.
	capture({"xmllint", "--noout", file.path}, &status);
	EXPECT_EQ(status, 0) << xml;

	cxml back(nullptr, true);
	ASSERT_TRUE(back.parse_text(cstring(xml.c_str()), "notes.xml", cxml::kParserOld));
	for (cannotation* original : notes) {
		// The new note shares only its id with the original, and the reader is given the whole
		// tree, so the id is what ties it to its element. The UID is a fresh one from the same
		// database.
		cannotation read(UIDRef(&l.doc->fDB, l.doc->fDB.get_next_uid()), original->id);
		vezi_reader::read_annotation(*l.doc, &back, &read, false);
		for (const field& f : fields()) {
			const std::string expected = f.written ? f.written(*original) : f.get(*original);
			EXPECT_EQ(f.get(read), expected) << "note " << original->id << ": " << f.name;
		}
	}
	// A literal on purpose: the loop compares one reading with another, so a mistake made the same
	// way in both would pass there.
	EXPECT_EQ(std::string(notes[1]->title), "Hint & <more> \"quoted\" 'single' – Grüße 日本");
}

// The element tree: the order of attributes and children, the values that are
// always the same, the numbering, the formats.
TEST(NotesXmlTest, OrderAndDefaults)
{
	loaded l;
	ASSERT_EQ(l.result, 0);
	temp_xml file(write_notes(l.notes(), nullptr));
	// string() gives "" for a missing node as well as for an empty one, so a name or count check
	// stands beside some empty values: note 2 has a frame attribute, and it is empty. XPath leaves
	// the order of attributes open; the positions rely on xmllint listing them as they stand in
	// the file.
	check_xpaths(file, {
		{"count(/notes/note[1]/@*)", "11"},
		{"name(/notes/note[1]/@*[1])", "id"},
		{"name(/notes/note[1]/@*[2])", "type"},
		{"name(/notes/note[1]/@*[9])", "show_title"},
		{"name(/notes/note[1]/@*[11])", "show_connect"},
		{"count(/notes/note[1]/*)", "9"},
		{"concat(name(/notes/note[1]/*[1]), ',', name(/notes/note[1]/*[2]), ',', name(/notes/note[1]/*[3]), ',', "
		 "name(/notes/note[1]/*[4]), ',', name(/notes/note[1]/*[5]), ',', name(/notes/note[1]/*[6]), ',', "
		 "name(/notes/note[1]/*[7]), ',', name(/notes/note[1]/*[8]), ',', name(/notes/note[1]/*[9]))",
			"title,parentUIDs,parentIDs,created,changed,log,responsible,comments,reference"},
		{"string(/notes/note[3]/@type)", "undef"},
		{"string(/notes/note[1]/parentUIDs/@frame)", "200"},
		{"name(/notes/note[2]/parentUIDs/@*[1])", "frame"},
		{"string(/notes/note[2]/parentUIDs/@frame)", ""},
		{"string(/notes/note[2]/parentUIDs/@group)", "4711"},
		{"name(/notes/note[1]/parentUIDs/@*[7])", "layer_name"},
		{"name(/notes/note[1]/parentIDs/@*[5])", "document"},
		{"name(/notes/note[1]/changed/@*[1])", "state"},
		{"string(/notes/note[1]/changed/@role)", "proof_reader"},
		{"string(/notes/note[1]/responsible/@role)", "proof_reader"},
		{"string(/notes/note[1]/log)", ""},
		{"count(/notes/note[1]/log/node())", "0"},
		{"string(/notes/note[2]/created/@on)", "20240331000000"},
		{"count(/notes/note[2]/comments/comment)", "1"},
		{"string(/notes/note[2]/comments/comment/@num)", "1"},
		{"string(/notes/note[2]/comments/comment/@user)", "bert"},
		{"string(/notes/note[2]/comments/comment/plain)", ""},
		{"string(/notes/note[1]/comments/comment[2]/@num)", "2"},
		{"string(/notes/note[1]/comments/comment[2]/@role)", "proof_reader"},
		{"string(/notes/note[1]/comments/comment[2]/@on)", "yesterday"},
		{"count(/notes/note[1]/comments/comment[1]/image/*)", "12"},
		{"string(/notes/note[3]/comments/comment[1]/image/path)", ""},
		{"string(/notes/note[3]/comments/comment[1]/image/x)", "0.000000"},
		{"string(/notes/note[1]/reference/@x)", "1234.567017"},
		{"string(/notes/note[1]/reference/bbox/insets/@left)", "1234.567000"},
		{"name(/notes/note[1]/reference/bbox/insets/@*[2])", "right"},
		{"string(/notes/note[1]/reference/@id)", ""},
		{"string(/notes/note[1]/reference/@start)", "0"},
		{"string(/notes/note[1]/reference/@end)", "-1"},
		{"concat(/notes/note[1]/reference/bbox/@x, ' ', /notes/note[1]/reference/bbox/@y)", "0.0 0.0"},
		{"name(/notes/note[1]/reference/bbox/@*[5])", "fillindex"},
		{"name(/notes/note[1]/reference/bbox/@*[8])", "opacity"},
		{"name(/notes/note[1]/reference/bbox/*[9])", "fill"},
		{"name(/notes/note[1]/reference/bbox/*[13])", "stroke"},
		{"name(/notes/note[1]/reference/bbox/edges/*[4])", "lb"},
		{"count(/notes/note[1]/reference/bbox/stroke/@*)", "22"},
		{"string(/notes/note[1]/reference/bbox/fill/@space)", "CMYK"},
		{"string(/notes/note[1]/reference/area/pathpoint[4]/@num)", "4"},
		{"string(/notes/note[1]/reference/area/pathpoint[5]/@num)", "7"},
		{"name(/notes/note[1]/reference/area/pathpoint[1]/@*[8])", "t2_y"},
		{"concat(/notes/note[1]/reference/area/pathpoint[3]/@type, ' ', "
		 "/notes/note[1]/reference/area/pathpoint[3]/@t1_x, ' ', /notes/note[1]/reference/area/pathpoint[3]/@x)",
			"point 0.0 30.000000"},
		{"count(/notes/note[2]/reference/area/*)", "0"},
	});
}

// The document form: the page number and spread from the document, its path,
// one comment for a picture note, the start of a text note's reference and
// the fill space as a colour-space word.
TEST(NotesXmlTest, DocumentForm)
{
	loaded l;
	ASSERT_EQ(l.result, 0);
	std::vector<cannotation*> notes = l.notes();
	// The index counts from 0, so this is the second page, while the written page number counts
	// from 1.
	cpage* second = l.doc->get_page(1);
	ASSERT_NE(second, nullptr);
	// Taken from the loaded document and not written as a number. The named string also keeps the
	// c_str() in the cases below valid.
	const std::string spreadUID = num(l.doc->spread_of(second)->fUIDRef.GetUID().Get());
	// This word has no colour-space counterpart in the document form, so "Undefined" is expected
	// for note 3.
	notes[2]->referenceBBoxFillSpace = "Gray";
	const UIDRef root(&l.doc->fDB, l.doc->fDB.GetRootUID());
	temp_xml file(write_notes(notes, &root));
	// Page numbers count from 1 and spreads from 0, so the second page on the second spread gives
	// 2 and 1. A page that the document lacks gives page 0, spread -1 and spread UID 0.
	check_xpaths(file, {
		// page 161 (the second page) and 162 (the third) share the second spread
		{"string(/notes/note[1]/parentIDs/@page)", "2"},
		{"string(/notes/note[1]/parentIDs/@spread)", "1"},
		{"string(/notes/note[1]/parentUIDs/@spread)", spreadUID.c_str()},
		{"string(/notes/note[3]/parentIDs/@page)", "3"},
		{"string(/notes/note[3]/parentIDs/@spread)", "1"},
		{"string(/notes/note[3]/parentUIDs/@spread)", spreadUID.c_str()},
		// page 999 is not in the document
		{"string(/notes/note[2]/parentIDs/@page)", "0"},
		{"string(/notes/note[2]/parentIDs/@spread)", "-1"},
		{"string(/notes/note[2]/parentUIDs/@spread)", "0"},
		{"string(/notes/note[1]/parentUIDs/@document)", kFixture.c_str()},
		{"string(/notes/note[1]/parentIDs/@document)", kFixture.c_str()},
		{"string(/notes/note[1]/reference/@start)", "-1"},
		{"count(/notes/note[1]/comments/comment)", "2"},
		{"string(/notes/note[3]/reference/@start)", "0"},
		{"count(/notes/note[3]/comments/comment)", "1"},
		{"string(/notes/note[3]/comments/comment/@user)", "bert"},
		{"string(/notes/note[3]/comments/comment/@on)", "20240102030405"},
		{"string(/notes/note[3]/comments/comment/plain)", ""},
		{"string(/notes/note[3]/comments/comment/image/path)", "/img/shot.png"},
		{"string(/notes/note[3]/comments/comment/image/content)", "data:/img/shot.png"},
		{"concat(/notes/note[3]/comments/comment/image/x, ' ', /notes/note[3]/comments/comment/image/angle_ref_y)",
			"12.500000 2.500000"},
		{"string(/notes/note[2]/comments/comment/image/x)", "0.000000"},
		{"string(/notes/note[1]/reference/bbox/fill/@space)", "CMYK"},
		{"string(/notes/note[2]/reference/bbox/fill/@space)", "RGB"},
		{"string(/notes/note[3]/reference/bbox/fill/@space)", "Undefined"},
	});
	// Without a document behind the reference: no page list, no spread, no path.
	temp_xml bare(write_notes({notes[0]}, &UIDRef::gNull));
	// Page -1 means that there was no document to ask, unlike the 0 above for a page that the
	// document does not have.
	check_xpaths(bare, {
		{"string(/notes/note/parentIDs/@page)", "-1"},
		{"string(/notes/note/parentIDs/@spread)", "-1"},
		{"string(/notes/note/parentUIDs/@document)", ""},
	});
	// Both forms refuse a missing parent element with -1.
	EXPECT_EQ(notes[0]->AddToXMLNode(nullptr), -1);
	EXPECT_EQ(notes[0]->AddToXMLNode(nullptr, root), -1);
}

// The creator role, the creation date and whether a note is a text note.
TEST(NotesXmlTest, Accessors)
{
	loaded l;
	ASSERT_EQ(l.result, 0);
	std::vector<cannotation*> notes = l.notes();
	cannotation& n = *notes[0];
	EXPECT_EQ(n.GetRole(), 0);
	n.createdRole = cannotation::getRoleClass("operator");
	EXPECT_EQ(n.GetRole(), 1);
	// Role names are matched with their case: "operator" is 1, "Operator" is unknown and gives -1.
	n.createdRole = cannotation::getRoleClass("Operator");
	EXPECT_EQ(n.GetRole(), -1);

	EXPECT_EQ(n.GetCreated().write(yyyymmddhhmmss), "20240305101112");
	// Without a stored date GetCreated answers with the current time. The clock is read before and
	// after the call, so a second that passes in between cannot fail the test.
	n.createdOn = "";
	const time_t before = time(nullptr);
	const datetime created = n.GetCreated();
	const time_t after = time(nullptr);
	const datetime lo(before, yyyymmddhhmmss, datetime::kToUTCYes), hi(after, yyyymmddhhmmss, datetime::kToUTCYes);
	// The 14 digits run from year to second, so comparing them as text compares the times.
	EXPECT_LE(lo.write(yyyymmddhhmmss), created.write(yyyymmddhhmmss));
	EXPECT_GE(hi.write(yyyymmddhhmmss), created.write(yyyymmddhhmmss));

	EXPECT_TRUE(n.has_text());
	EXPECT_FALSE(notes[1]->has_text());  // no comments
	EXPECT_FALSE(notes[2]->has_text());  // a picture first, a text after it
	EXPECT_EQ(notes[1]->GetType(), 1);
	EXPECT_EQ(notes[2]->GetType(), -1);
	EXPECT_EQ(cannotation::getStatusClass("todo"), 3);
	EXPECT_EQ(cannotation::getTypeClass("todo"), 1);
	EXPECT_EQ(cannotation::getReferenceTypeClass("Frame"), -1);

	// A new note, and the queries that answer from stored values only.
	cannotation fresh(UIDRef::gNull, 9);
	EXPECT_EQ(fresh.GetState(), 2);
	EXPECT_EQ(fresh.GetType(), -1);
	EXPECT_TRUE(fresh.GetShowState());
	EXPECT_TRUE(fresh.GetShowConnect());
	EXPECT_FALSE(fresh.GetShowTitle());
	EXPECT_EQ(fresh.GetDestinationType(), -1);
	EXPECT_EQ(fresh.frame_get_layer(UIDRef::gNull), "0");
	// A start value that no check expects, so the assertions prove that the call stored a number.
	long page = 99;
	const UIDRef root(&l.doc->fDB, l.doc->fDB.GetRootUID());
	EXPECT_EQ(notes[0]->get_page_ref(root, &page).GetUID().Get(), 161);
	EXPECT_EQ(page, 2);
	notes[0]->get_page_ref(UIDRef::gNull, &page);
	EXPECT_EQ(page, -1);
	// A note without a picture leaves the caller's variable as it was, so -1 must still be there.
	// The null second pointer shows that a caller may ask for one coordinate only.
	float x = -1;
	fresh.image_getpos(&x, nullptr);
	EXPECT_EQ(x, -1);
	notes[2]->image_getpos(&x, nullptr);
	// 12.5 is exact in a float, so a plain equality check is enough.
	EXPECT_EQ(x, 12.5f);
}
