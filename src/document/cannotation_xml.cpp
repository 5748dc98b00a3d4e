// A document note written as XML: one "note" element with its attributes and
// children, in the vocabulary the `vezi` reader's read_annotation reads back.
//
// Numbers are written in the C form whatever the locale: integers as decimal
// digits, reals with six decimals, "single" reals rounded to single precision
// first (a stored 1234.567 is written 1234.567017). Dates of the note itself
// are normalised to the fourteen-digit form; comment dates stay as stored.
// Escaping of texts is the XML writer's.

#include <charconv>
#include <string>
#include <utility>

#include "base/datetime.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/idatabase.h"
#include "document/vezi_annotation.h"
#include "xml/xmlnode.h"

namespace {

// Fixed notation must fit the 64-character buffer, which leaves room for 57 digits before the
// point in a positive number. A larger one, such as 1e60, makes to_chars report an error and is
// written as "0.000000". to_chars adds no terminating null, so the text is cut at r.ptr before it
// becomes a cstring.
cstring real(double v)
{
	char buf[64];
	auto r = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, 6);
	return r.ec == std::errc() ? cstring(std::string(buf, r.ptr).c_str()) : cstring("0.000000");
}

// The cast through float drops digits a float cannot hold before real prints the value: 16777217
// comes out as 16777216.000000, while 0.5 stays 0.500000.
cstring single(double v)
{
	return real(double(float(v)));
}

cstring integer(int32 v)
{
	return cstring(std::to_string(static_cast<int32_t>(v)).c_str());
}

cstring longint(int32 v)
{
	return cstring(std::to_string(static_cast<long>(v)).c_str());
}

cstring flag(int32 v)
{
	return v ? "1" : "0";
}

cstring date(const cstring& stored)
{
	return datetime(stored, yyyymmddhhmmss).write(yyyymmddhhmmss);
}

cstring role_word(int32 role)
{
	return role == 1 ? "proof_reader" : role == 2 ? "operator" : "undef";
}

// The position in kWords is the stored reference type, so the order of the words is fixed;
// set_frame_group relies on 2 being frame and 3 being group. The range test keeps -1 or 4 from
// indexing the table.
cstring reference_word(int32 t)
{
	static const char* const kWords[] = {"page", "pageindex", "frame", "group"};
	return t >= 0 && t <= 3 ? kWords[t] : "undef";
}

// The fill colour space word of the document form: the stored space read as
// a colour-space code (RGB 5, CMYK 6, Lab 7, compared without regard to
// letter case), any other text "Undefined".
cstring fill_space_word(const cstring& stored)
{
	const cstring s = stored.tolower();
	const int code = s == "rgb" ? 5 : s == "cmyk" ? 6 : s == "lab" ? 7 : 0;
	return code == 5 ? "RGB" : code == 6 ? "CMYK" : code == 7 ? "Lab" : "Undefined";
}

// Makes a new element under parent and returns it for the caller to fill in. parent is used
// without a test; write_note checks the pointer that comes from outside.
XMLNode* element(XMLNode* parent, const char* name)
{
	XMLNode* n = new XMLNode(name, XMLNode::kNormal);
	parent->insert_child(n);
	return n;
}

// The scale, rotation and skew of an image or a box, as child elements:
// scales and angles in single precision, reference points in full.
struct transform {
	// Both callers fill this by position in a braced list. All eight fields are doubles, so a
	// changed order still compiles and silently writes, for instance, a skew as an angle.
	double scaleX, scaleY, angle, angleRefX, angleRefY, skew, skewRefX, skewRefY;
};

void write_transform(XMLNode* n, const transform& t)
{
	n->add_child("scale_x", single(t.scaleX));
	n->add_child("scale_y", single(t.scaleY));
	n->add_child("angle", single(t.angle));
	n->add_child("angle_ref_x", real(t.angleRefX));
	n->add_child("angle_ref_y", real(t.angleRefY));
	n->add_child("skew", single(t.skew));
	n->add_child("skew_ref_x", real(t.skewRefX));
	n->add_child("skew_ref_y", real(t.skewRefY));
}

// Who did something to the note, in which role, and when.
void write_person(XMLNode* n, const cstring& user, const cstring& role, const cstring& on)
{
	n->add_attr_child("user", user);
	n->add_attr_child("role", role);
	n->add_attr_child("on", on);
}

// A number of the box's stroke: a real, or a whole number written in full.
struct stroke_number {
	// The constructor that fits the field's type sets one of the two member pointers and leaves
	// the other null; write_reference tests real to choose how to print the value.
	const char* name;
	double cannotation::*real = nullptr;
	int32 cannotation::*whole = nullptr;

	constexpr stroke_number(const char* n, double cannotation::*r) : name(n), real(r) {}
	constexpr stroke_number(const char* n, int32 cannotation::*w) : name(n), whole(w) {}
};

// One colour of the box's stroke (the line or its gap), its attributes
// named with prefix: space, name, the four components and the tint.
void write_stroke_color(XMLNode* stroke, const std::string& prefix, const cstring& space, const cstring& name,
	const double (&c)[4], double tint)
{
	stroke->add_attr_child((prefix + "space").c_str(), space);
	stroke->add_attr_child((prefix + "name").c_str(), name);
	for (int k = 0; k < 4; ++k)
		stroke->add_attr_child((prefix + "c" + std::to_string(k + 1)).c_str(), real(c[k]));
	stroke->add_attr_child((prefix + "tint").c_str(), real(tint));
}

// What the two forms write differently.
struct form_values {
	int32 uidsSpread = 0;
	cstring document;
	int32 idsPage = 0;
	int32 idsSpread = 0;
	bool documentForm = false;
};

// One comment as written; image values only for the document form's picture
// note.
struct written_comment {
	cstring user, on, plain, tagged;
	// Points into the note's own comments and is not owned, so it is good only while that list
	// stays unchanged.
	const cannotation::comment* image = nullptr;
};

// Each comment gets an image element with the same children, whether it has a picture or not.
// Without a source the position, scale and angles are zero, so the scale reads 0.000000 and not 1.
// With a source, only path and content come from that comment; the geometry is asked of the note.
void write_image(XMLNode* comment, const cannotation& note, const cannotation::comment* source)
{
	XMLNode* image = element(comment, "image");
	float x = 0, y = 0, sx = 0, sy = 0, angle = 0, skew = 0;
	PMPoint angleRef, skewRef;
	if (source) {
		note.image_getpos(&x, &y);
		note.image_getscale(&sx, &sy);
		note.image_getrotation(&angle, &angleRef);
		note.image_getskew(&skew, &skewRef);
	}
	image->add_child("path", source ? source->imagePath : cstring());
	image->add_child("content", source ? source->imageContent : cstring());
	image->add_child("x", single(x));
	image->add_child("y", single(y));
	write_transform(image, {sx, sy, angle, ToDouble(angleRef.x), ToDouble(angleRef.y), skew, ToDouble(skewRef.x),
							   ToDouble(skewRef.y)});
}

// Sets frame and group of parentUIDs or parentIDs by the reference type.
void set_frame_group(XMLNode* n, const cannotation& note, int32 group)
{
	// At most one of the two gets a number here. Type 2 with referenceUID 812 gives frame "812"
	// and a blank group; type 3 gives a blank frame and the group number passed in, which differs
	// between the two callers; other types leave both blank.
	const bool frame = note.referenceType == 2, isGroup = note.referenceType == 3;
	n->add_attr_child("frame", frame ? integer(note.referenceUID) : cstring());
	n->add_attr_child("group", isGroup ? integer(group) : cstring());
}

void write_reference(XMLNode* noteNode, const cannotation& note, const form_values& form)
{
	XMLNode* ref = element(noteNode, "reference");
	ref->add_attr_child("type", reference_word(note.referenceType));
	ref->add_attr_child("uid", longint(note.referenceUID));
	ref->add_attr_child("id", "");
	ref->add_attr_child("x", single(note.referenceX));
	ref->add_attr_child("y", single(note.referenceY));
	ref->add_attr_child("start", form.documentForm && note.has_text() ? "-1" : "0");
	ref->add_attr_child("end", "-1");

	XMLNode* bbox = element(ref, "bbox");
	bbox->add_attr_child("x", "0.0");
	bbox->add_attr_child("y", "0.0");
	// Width and height are taken as far edge minus near edge, and the sum rounds. The result can
	// differ in its last digits from the stored size when the position is large beside it, so
	// writing the stored field directly could change the output.
	bbox->add_attr_child("width", single((note.referenceX + note.referenceBBoxWidth) - note.referenceX));
	bbox->add_attr_child("height", single((note.referenceY + note.referenceBBoxHeight) - note.referenceY));
	write_transform(bbox, {note.referenceBBoxScaleX, note.referenceBBoxScaleY, note.referenceBBoxAngel,
							  note.referenceBBoxAngleRefX, note.referenceBBoxAngleRefY, note.referenceBBoxSkew,
							  note.referenceBBoxSkewRefX, note.referenceBBoxSkewRefY});
	bbox->add_attr_child("fillindex", integer(note.referenceBBoxFillIndex));
	XMLNode* fill = element(bbox, "fill");
	fill->add_attr_child("space",
		form.documentForm ? fill_space_word(note.referenceBBoxFillSpace) : note.referenceBBoxFillSpace);
	fill->add_attr_child("name", note.referenceBBoxFillName);
	using C = cannotation;
	// Pairs each attribute name with the member it is read from. These numbers go out in single
	// precision, while the stroke colours keep full precision.
	static constexpr std::pair<const char*, double C::*> kFill[] = {{"c1", &C::referenceBBoxFillC1},
		{"c2", &C::referenceBBoxFillC2}, {"c3", &C::referenceBBoxFillC3}, {"c4", &C::referenceBBoxFillC4},
		{"tint", &C::referenceBBoxFillTint}};
	for (const auto& [name, field] : kFill)
		fill->add_attr_child(name, single(note.*field));
	bbox->add_attr_child("stroke", note.referenceBBoxStroke);
	bbox->add_attr_child("stroke_width", real(note.referenceBBoxStrokeWidth));
	bbox->add_attr_child("opacity", real(note.referenceBBoxOpacity));

	XMLNode* edges = element(bbox, "edges");
	// The position in kCorners is also the index into the note's edge type and radius arrays: slot
	// 0 goes with "all", 1 to 4 with the single corners. A reordered word would take another
	// corner's values.
	static const char* const kCorners[] = {"all", "lt", "rt", "lb", "rb"};
	for (int e = 0; e < 5; ++e) {
		XMLNode* corner = element(edges, kCorners[e]);
		corner->add_attr_child("type", note.referenceBBoxEdgesType[e]);
		corner->add_attr_child("radius", real(note.referenceBBoxEdgesRadius[e]));
	}
	XMLNode* insets = element(bbox, "insets");
	static constexpr std::pair<const char*, double C::*> kInsets[] = {{"left", &C::referenceBBoxInsetsLeft},
		{"right", &C::referenceBBoxInsetsRight}, {"top", &C::referenceBBoxInsetsTop},
		{"bottom", &C::referenceBBoxInsetsBottom}};
	for (const auto& [name, field] : kInsets)
		insets->add_attr_child(name, real(note.*field));
	element(bbox, "textframe")->add_attr_child("valign", longint(note.referenceBBoxTextFrameVAlign));

	XMLNode* stroke = element(bbox, "stroke");
	static constexpr stroke_number kStroke[] = {{"weight", &C::referenceBBoxStrokeWeight},
		{"type", &C::referenceBBoxStrokeType}, {"start_type", &C::referenceBBoxStrokeStartType},
		{"end_type", &C::referenceBBoxStrokeEndType}, {"miter", &C::referenceBBoxStrokeMiter},
		{"alignment", &C::referenceBBoxStrokeAlignment}, {"join", &C::referenceBBoxStrokeJoin},
		{"cap", &C::referenceBBoxStrokeCap}};
	for (const stroke_number& a : kStroke)
		stroke->add_attr_child(a.name, a.real ? real(note.*a.real) : longint(note.*a.whole));
	write_stroke_color(stroke, "col_", note.referenceBBoxStrokeColSpace, note.referenceBBoxStrokeColName,
		note.referenceBBoxStrokeColC, note.referenceBBoxStrokeColTint);
	write_stroke_color(stroke, "gap_", note.referenceBBoxStrokeGapSpace, note.referenceBBoxStrokeGapName,
		note.referenceBBoxStrokeGapC, note.referenceBBoxStrokeGapTint);

	// The outline: one running number, a gap of two between the lists.
	XMLNode* area = element(ref, "area");
	// With a first list of three points, num steps from 0 to 1, the points get 1, 2 and 3, and num
	// leaves the list at 5. The next list steps to 6 first, so 4 and 5 are skipped. An empty list
	// also moves num on by two.
	int32 num = 0;
	clist_iterator<PMPathPointList> lists(const_cast<PMPathPointLists*>(&note.pathPointLists));
	for (PMPathPointList* list = lists.first(); list; list = lists.next()) {
		++num;
		clist_iterator<PMPathPoint> points(list);
		for (PMPathPoint* p = points.first(); p; p = points.next()) {
			XMLNode* pp = element(area, "pathpoint");
			pp->add_attr_child("num", integer(num++));
			const PMPathPointType t = p->GetAnchorType();
			// A point of another anchor type keeps its element and number but gets no type or
			// coordinates, so the points after it are numbered as usual.
			if (t != kCS && t != kCK && t != kL)
				continue;
			// A kL point is written without curve handles: its four handle values are the literal
			// 0.0, whatever the point stores.
			const bool corner = t == kL;
			const PMPoint& t1 = p->GetLeftDirPoint();
			const PMPoint& a = p->GetAnchorPoint();
			const PMPoint& t2 = p->GetRightDirPoint();
			pp->add_attr_child("type", t == kCS ? "tangent" : t == kCK ? "start" : "point");
			pp->add_attr_child("t1_x", corner ? cstring("0.0") : single(ToDouble(t1.x)));
			pp->add_attr_child("t1_y", corner ? cstring("0.0") : single(ToDouble(t1.y)));
			pp->add_attr_child("x", single(ToDouble(a.x)));
			pp->add_attr_child("y", single(ToDouble(a.y)));
			pp->add_attr_child("t2_x", corner ? cstring("0.0") : single(ToDouble(t2.x)));
			pp->add_attr_child("t2_y", corner ? cstring("0.0") : single(ToDouble(t2.y)));
		}
		++num;
	}
}

ErrorCode write_note(const cannotation& note, XMLNode* parent, const form_values& form)
{
	// Tested before the first element is made, so a failed call leaves the tree as it was.
	if (!parent)
		return -1;
	XMLNode* n = element(parent, "note");
	n->add_attr_child("id", integer(note.id));
	n->add_attr_child("type", note.type == "todo" || note.type == "hint" ? note.type : cstring("undef"));
	n->add_attr_child("customerID", longint(note.customerID));
	n->add_attr_child("customerID2", longint(note.customerID2));
	n->add_attr_child("customerID3", longint(note.customerID3));
	n->add_attr_child("customerStringID", note.customerStringID);
	n->add_attr_child("customerData1", note.customerData1);
	n->add_attr_child("customerData2", note.customerData2);
	n->add_attr_child("show_title", flag(note.show_title));
	n->add_attr_child("show_state", flag(note.show_state));
	n->add_attr_child("show_connect", flag(note.show_connect));
	n->add_child("title", note.title);

	XMLNode* uids = element(n, "parentUIDs");
	uids->add_attr_child("frame", integer(note.referenceUID));
	set_frame_group(uids, note, note.parentUIDsGroup);
	uids->add_attr_child("page", integer(note.parentUIDsPage));
	uids->add_attr_child("spread", integer(form.uidsSpread));
	uids->add_attr_child("document", form.document);
	uids->add_attr_child("layer", integer(note.parentUIDsLayer));
	uids->add_attr_child("layer_name", note.parentUIDsLayerName);

	XMLNode* ids = element(n, "parentIDs");
	set_frame_group(ids, note, note.parentIDsGroup);
	ids->add_attr_child("page", longint(form.idsPage));
	ids->add_attr_child("spread", longint(form.idsSpread));
	ids->add_attr_child("document", form.document);

	// The creator's role stands for every role the element carries.
	const cstring role = role_word(note.createdRole);
	XMLNode* created = element(n, "created");
	write_person(created, note.createdUser, role, date(note.createdOn));
	// Made here to hold its place between created and log; its attributes are filled in further
	// down. log stays empty.
	XMLNode* changed = element(n, "changed");
	element(n, "log");
	XMLNode* responsible = element(n, "responsible");
	write_person(responsible, note.responsibleUser, role, date(note.responsibleOn));
	XMLNode* comments = element(n, "comments");
	comments->add_attr_child("show_titles", flag(note.commentsShowTitles));

	std::vector<written_comment> list;
	// In the document form a note without text skips its stored comments, and the empty list then
	// leads to the single comment made below.
	if (!form.documentForm || note.has_text()) {
		for (const cannotation::comment& c : note.comments)
			list.push_back({c.user, c.on, c.plain, c.tagged, nullptr});
	}
	// At least one comment is written. When nothing was listed, it is built from the note's last
	// change and has no text. In the document form it also takes the image of the first stored
	// comment, so of three picture comments only the first image is written, under changedUser.
	if (list.empty()) {
		written_comment c{note.changedUser, date(note.changedOn), cstring(), cstring(), nullptr};
		if (form.documentForm && !note.comments.empty())
			c.image = &note.comments.front();
		list.push_back(c);
	}

	changed->add_attr_child("state",
		note.state == "okay" || note.state == "request" || note.state == "todo" ? note.state : cstring("undef"));
	write_person(changed, note.changedUser, role, date(note.changedOn));

	long number = 1;
	for (const written_comment& c : list) {
		XMLNode* cn = element(comments, "comment");
		cn->add_attr_child("num", longint(number++));
		write_person(cn, c.user, role, c.on);
		cn->add_child("plain", c.plain);
		cn->add_child("tagged", c.tagged);
		write_image(cn, note, c.image);
	}

	write_reference(n, note, form);
	return 0;
}

}  // namespace

// Takes page, spread and document name from the note's own fields, so it needs no database.
ErrorCode cannotation::AddToXMLNode(XMLNode* parent) const
{
	form_values form;
	form.uidsSpread = parentUIDsSpread;
	form.document = docName;
	form.idsPage = parentIDsPage;
	form.idsSpread = parentIDsSpread;
	return write_note(*this, parent, form);
}

// Looks up document, page and spread through the database of ref instead of using the stored
// values. The spread is still found from the note's parentUIDsPage, and the layer and group fields
// come from the note as well.
ErrorCode cannotation::AddToXMLNode(XMLNode* parent, const UIDRef& ref) const
{
	IDataBase* db = ref.GetDataBase();
	cdocument* doc = db ? db->get_document() : nullptr;
	form_values form;
	form.documentForm = true;
	form.document = doc_path(db);
	long page = 0;
	get_page_ref(ref, &page);
	form.idsPage = page;
	// Without a document or a spread, the index stays -1 and the spread's UID stays 0; the note is
	// written all the same.
	form.idsSpread = -1;
	// doc is non-null only when db is, so testing doc also guards the use of db. The dynamic_cast
	// gives null for an object that is not a page.
	cpage* pageObject = doc ? dynamic_cast<cpage*>(db->get_object(UID(parentUIDsPage))) : nullptr;
	if (cspread* spread = doc ? doc->spread_of(pageObject) : nullptr) {
		form.uidsSpread = spread->fUIDRef.GetUID().Get();
		form.idsSpread = doc->get_spread_index(spread);
	}
	return write_note(*this, parent, form);
}
