// The notes of the `vezi` reader: one note (cannotation) filled from its
// "note" node, in eight groups of values.

#include <algorithm>
#include <vector>

#include "document/vezi_annotation.h"
#include "document/vezi_internal.h"
#include "document/vezi_reader.h"
#include "xml/cxml.h"

using namespace vezi;

int32 cannotation::comment::getRoleClass(const cstring& role)
{
	if (role == "proof_reader")
		return 1;
	if (role == "operator")
		return 2;
	return 0;
}

int32 cannotation::getReferenceTypeClass(const cstring& t)
{
	static const char* const kNames[] = {"page", "pageindex", "frame", "group"};
	for (int32 i = 0; i < 4; ++i) {
		if (t == kNames[i])
			return i;
	}
	return -1;
}

namespace {

// The first child element of node with that name; attributes of the same
// name are passed over (a box has a "stroke" attribute and a "stroke"
// element holding the stroke's values).
XMLNode* child_element(XMLNode* node, const cstring& name)
{
	for (long k = 0;; ++k) {
		XMLNode* n = find_direct_subnode(node, name, k);
		if (!n || !n->write_as_attribute)
			return n;
	}
}

// The value of a dotted path below node (child elements, then the last
// node's own attribute or child).
bool path_value(XMLNode* node, const char* dotted, cstring& out)
{
	const std::vector<cstring> parts = split_at(cstring(dotted), '.');
	XMLNode* at = node;
	for (size_t i = 0; i + 1 < parts.size() && at; ++i)
		at = child_element(at, parts[i]);
	return at && !parts.empty() && own_value(at, parts.back().c_str(), out);
}

// A row of dotted paths: taken only when the node has all of them.
bool fetch_paths(XMLNode* node, const std::vector<const char*>& paths, Row& row)
{
	row.values.clear();
	for (const char* p : paths) {
		cstring v;
		if (!node || !path_value(node, p, v)) {
			row.values.clear();
			return false;
		}
		row.values.push_back(v);
	}
	return true;
}

// The note's type, whether its title shows, and its last change.
void read_state(const std::vector<XMLNode*>& nodes, cannotation* note, bool& showTitle)
{
	for (XMLNode* n : nodes) {
		Row r;
		if (fetch_paths(n, {"type", "show_title", "changed.state", "changed.user", "changed.role", "changed.on"}, r)) {
			note->type = r.s(0);
			showTitle = r.i(1) != 0;
			note->state = r.s(2);
			note->changedUser = r.s(3);
			note->changedRole = cannotation::getRoleClass(r.s(4));
			note->changedOn = r.s(5);
		}
	}
}

// The title and the UIDs of the note's parents, in the short form and in
// the form with the comments' title flag and the layer.
void read_parent_uids(const std::vector<XMLNode*>& nodes, cannotation* note, bool& commentsShowTitles)
{
	const std::vector<const char*> parentUIDs = {"title", "parentUIDs.frame", "parentUIDs.group", "parentUIDs.page",
		"parentUIDs.spread"};
	for (XMLNode* n : nodes) {
		Row r;
		if (fetch_paths(n, parentUIDs, r)) {
			note->title = r.s(0);
			note->parentUIDsFrame = r.i(1);
			note->parentUIDsGroup = r.i(2);
			note->parentUIDsPage = r.i(3);
			note->parentUIDsSpread = r.i(4);
		}
	}
	for (XMLNode* n : nodes) {
		std::vector<const char*> g3 = {"comments.show_titles"};
		g3.insert(g3.end(), parentUIDs.begin(), parentUIDs.end());
		g3.push_back("parentUIDs.layer");
		g3.push_back("parentUIDs.layer_name");
		Row r;
		if (fetch_paths(n, g3, r)) {
			commentsShowTitles = r.i(0) != 0;
			note->title = r.s(1);
			note->parentUIDsFrame = r.i(2);
			note->parentUIDsGroup = r.i(3);
			note->parentUIDsPage = r.i(4);
			note->parentUIDsSpread = r.i(5);
			note->parentUIDsLayer = r.i(6);
			note->parentUIDsLayerName = r.s(7);
		}
	}
}

// The comments, each with its image.
void read_comments(const std::vector<XMLNode*>& nodes, cannotation* note)
{
	for (XMLNode* n : nodes) {
		XMLNode* comments = find_direct_subnode(n, "comments", 0);
		for (long k = 0;; ++k) {
			XMLNode* c = find_direct_subnode(comments, "comment", k);
			if (!c)
				break;
			Row r;
			if (!fetch_paths(c, {"num", "user", "role", "on", "plain", "tagged", "image.path", "image.content",
									"image.x", "image.y", "image.scale_x", "image.scale_y", "image.angle",
									"image.angle_ref_x", "image.angle_ref_y", "image.skew", "image.skew_ref_x",
									"image.skew_ref_y"},
					r))
				continue;
			cannotation::comment cm;
			cm.num = r.i(0);
			cm.user = r.s(1);
			cm.role = cannotation::comment::getRoleClass(r.s(2));
			cm.on = r.s(3);
			cm.plain = r.s(4);
			cm.tagged = r.s(5);
			cm.imagePath = r.s(6);
			cm.imageContent = r.s(7);
			double* reals[] = {&cm.imageX, &cm.imageY, &cm.imageScaleX, &cm.imageScaleY, &cm.imageAngle,
				&cm.imageAngleRefX, &cm.imageAngleRefY, &cm.imageSkew, &cm.imageSkewRefX, &cm.imageSkewRefY};
			for (size_t i = 0; i < 10; ++i)
				*reals[i] = r.r(8 + i);
			note->comments.push_back(cm);
		}
	}
}

// What the note refers to and the box drawn for it.
void read_reference(const std::vector<XMLNode*>& nodes, cannotation* note)
{
	for (XMLNode* n : nodes) {
		XMLNode* ref = find_direct_subnode(n, "reference", 0);
		Row r;
		if (!fetch_paths(ref,
				{"type", "uid", "x", "y", "bbox.fill.space", "bbox.fill.c1", "bbox.fill.c2", "bbox.fill.c3",
					"bbox.fill.c4", "bbox.fill.tint", "bbox.width", "bbox.height", "bbox.scale_x", "bbox.scale_y",
					"bbox.angle", "bbox.angle_ref_x", "bbox.angle_ref_y", "bbox.skew", "bbox.skew_ref_x",
					"bbox.skew_ref_y", "bbox.fillindex", "bbox.fill.name", "bbox.stroke", "bbox.stroke_width",
					"bbox.opacity", "bbox.edges.all.type", "bbox.edges.all.radius", "bbox.edges.lt.type",
					"bbox.edges.lt.radius", "bbox.edges.rt.type", "bbox.edges.rt.radius", "bbox.edges.lb.type",
					"bbox.edges.lb.radius", "bbox.edges.rb.type", "bbox.edges.rb.radius", "bbox.insets.left",
					"bbox.insets.top", "bbox.insets.right", "bbox.insets.bottom", "bbox.textframe.valign",
					"bbox.stroke.weight", "bbox.stroke.type", "bbox.stroke.start_type", "bbox.stroke.end_type",
					"bbox.stroke.miter", "bbox.stroke.alignment", "bbox.stroke.join", "bbox.stroke.cap",
					"bbox.stroke.col_space", "bbox.stroke.col_name", "bbox.stroke.col_c1", "bbox.stroke.col_c2",
					"bbox.stroke.col_c3", "bbox.stroke.col_c4", "bbox.stroke.col_tint", "bbox.stroke.gap_space",
					"bbox.stroke.gap_name", "bbox.stroke.gap_c1", "bbox.stroke.gap_c2", "bbox.stroke.gap_c3",
					"bbox.stroke.gap_c4", "bbox.stroke.gap_tint"},
				r))
			continue;
		note->referenceType = cannotation::getReferenceTypeClass(r.s(0));
		note->referenceUID = r.i(1);
		note->referenceX = r.r(2);
		note->referenceY = r.r(3);
		note->referenceBBoxFillSpace = r.s(4);
		note->referenceBBoxFillC1 = r.r(5);
		note->referenceBBoxFillC2 = r.r(6);
		note->referenceBBoxFillC3 = r.r(7);
		note->referenceBBoxFillC4 = r.r(8);
		note->referenceBBoxFillTint = r.r(9);
		note->referenceBBoxWidth = r.r(10);
		note->referenceBBoxHeight = r.r(11);
		note->referenceBBoxScaleX = r.r(12);
		note->referenceBBoxScaleY = r.r(13);
		note->referenceBBoxAngel = r.r(14);
		note->referenceBBoxAngleRefX = r.r(15);
		note->referenceBBoxAngleRefY = r.r(16);
		note->referenceBBoxSkew = r.r(17);
		note->referenceBBoxSkewRefX = r.r(18);
		note->referenceBBoxSkewRefY = r.r(19);
		note->referenceBBoxFillIndex = r.i(20);
		note->referenceBBoxFillName = r.s(21);
		note->referenceBBoxStroke = r.s(22);
		note->referenceBBoxStrokeWidth = r.r(23);
		note->referenceBBoxOpacity = r.r(24);
		for (size_t e = 0; e < 5; ++e) {
			note->referenceBBoxEdgesType[e] = r.s(25 + 2 * e);
			note->referenceBBoxEdgesRadius[e] = r.r(26 + 2 * e);
		}
		note->referenceBBoxInsetsLeft = r.r(35);
		note->referenceBBoxInsetsTop = r.r(36);
		note->referenceBBoxInsetsRight = r.r(37);
		note->referenceBBoxInsetsBottom = r.r(38);
		note->referenceBBoxTextFrameVAlign = r.i(39);
		note->referenceBBoxStrokeWeight = r.r(40);
		note->referenceBBoxStrokeType = r.i(41);
		note->referenceBBoxStrokeStartType = r.i(42);
		note->referenceBBoxStrokeEndType = r.i(43);
		note->referenceBBoxStrokeMiter = r.r(44);
		note->referenceBBoxStrokeAlignment = r.i(45);
		note->referenceBBoxStrokeJoin = r.i(46);
		note->referenceBBoxStrokeCap = r.i(47);
		note->referenceBBoxStrokeColSpace = r.s(48);
		note->referenceBBoxStrokeColName = r.s(49);
		for (size_t k = 0; k < 4; ++k)
			note->referenceBBoxStrokeColC[k] = r.r(50 + k);
		note->referenceBBoxStrokeColTint = r.r(54);
		note->referenceBBoxStrokeGapSpace = r.s(55);
		note->referenceBBoxStrokeGapName = r.s(56);
		for (size_t k = 0; k < 4; ++k)
			note->referenceBBoxStrokeGapC[k] = r.r(57 + k);
		note->referenceBBoxStrokeGapTint = r.r(61);
	}
}

// The customer's IDs and data and how the note shows.
void read_customer(const std::vector<XMLNode*>& nodes, cannotation* note)
{
	for (XMLNode* n : nodes) {
		Row r;
		if (fetch_paths(n, {"customerID", "customerID2", "customerID3", "customerStringID", "customerData1",
							   "customerData2", "show_state", "show_connect"},
				r)) {
			note->customerID = r.i(0);
			note->customerID2 = r.i(1);
			note->customerID3 = r.i(2);
			note->customerStringID = r.s(3);
			note->customerData1 = r.s(4);
			note->customerData2 = r.s(5);
			note->show_state = r.i(6);
			note->show_connect = r.i(7);
		}
	}
}

// The IDs of the note's parents, its creation, log and responsible person.
void read_parent_ids(const std::vector<XMLNode*>& nodes, cannotation* note)
{
	for (XMLNode* n : nodes) {
		Row r;
		if (fetch_paths(n, {"parentIDs.frame", "parentIDs.group", "parentIDs.page", "parentIDs.spread", "created.user",
							   "created.role", "created.on", "log", "responsible.user", "responsible.role",
							   "responsible.on"},
				r)) {
			note->parentIDsFrame = r.i(0);
			note->parentIDsGroup = r.i(1);
			note->parentIDsPage = r.i(2);
			note->parentIDsSpread = r.i(3);
			note->createdUser = r.s(4);
			note->createdRole = cannotation::getRoleClass(r.s(5));
			note->createdOn = r.s(6);
			note->log = r.s(7);
			note->responsibleUser = r.s(8);
			note->responsibleRole = cannotation::getRoleClass(r.s(9));
			note->responsibleOn = r.s(10);
		}
	}
}

// The outline: every reference/area/pathpoint of the notes, by num; a gap in
// the numbers starts a new path.
void read_outline(const std::vector<XMLNode*>& nodes, cannotation* note)
{
	struct Point {
		long num;
		cstring type;
		double v[6];
	};
	std::vector<Point> points;
	for (XMLNode* n : nodes) {
		XMLNode* area = find_direct_subnode(find_direct_subnode(n, "reference", 0), "area", 0);
		for (long k = 0;; ++k) {
			XMLNode* p = find_direct_subnode(area, "pathpoint", k);
			if (!p)
				break;
			Row r;
			if (!fetch_paths(p, {"num", "type", "t1_x", "t1_y", "x", "y", "t2_x", "t2_y"}, r))
				continue;
			Point pt{r.i(0), r.s(1), {r.r(2), r.r(3), r.r(4), r.r(5), r.r(6), r.r(7)}};
			points.push_back(pt);
		}
	}
	std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.num < b.num; });
	long last = -1;
	PMPathPointList* current = nullptr;
	for (const Point& p : points) {
		if (last == -1 || last + 1 < p.num || !current) {
			current = new PMPathPointList;
			note->pathPointLists.insert(current);
		}
		last = p.num;
		const PMPoint t1(p.v[0], p.v[1]), a(p.v[2], p.v[3]), t2(p.v[4], p.v[5]);
		if (p.type == "tangent")
			current->insert(new PMPathPoint(kCS, t1, a, t2));
		else if (p.type == "start")
			current->insert(new PMPathPoint(kCK, t1, a, t2));
		else
			current->insert(new PMPathPoint(a));
	}
}

}  // namespace

ErrorCode vezi_reader::read_annotation(cdocument&, cxml* tree, cannotation* note, bool internal)
{
	if (!note || !tree || !tree->root)
		return -1;
	XMLNode* notesNode = nullptr;
	if (internal) {
		notesNode = find_direct_subnode(vezi_root(tree), "notes", 0);
	} else {
		notesNode = find_direct_subnode(tree->root, "notes", 0);
	}
	std::vector<XMLNode*> nodes;
	if (notesNode && notesNode->fChildren) {
		clist_iterator<XMLNode> it(notesNode->fChildren);
		for (XMLNode* n = it.first(); n; n = it.next()) {
			long id = 0;
			if (!n->write_as_attribute && n->fName == "note" && n->attr_val("id", id, 0) && id == note->id)
				nodes.push_back(n);
		}
	}

	bool showTitle = false, commentsShowTitles = false;
	read_state(nodes, note, showTitle);
	read_parent_uids(nodes, note, commentsShowTitles);
	read_comments(nodes, note);
	read_reference(nodes, note);
	note->show_title = showTitle ? 1 : 0;
	note->commentsShowTitles = commentsShowTitles ? 1 : 0;
	read_customer(nodes, note);
	read_parent_ids(nodes, note);
	read_outline(nodes, note);
	return -1;
}
