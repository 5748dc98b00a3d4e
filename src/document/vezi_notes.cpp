// The notes of the `vezi` reader: one note (cannotation) filled from its
// "note" node, in groups of values each read from one table of paths and
// members.

#include <algorithm>
#include <initializer_list>
#include <span>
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

// One value of a record read from a note: its dotted path and how it is
// stored (as_text, as_int, as_real, as_flag, as_role or an element of an array
// member).
template <class Rec>
struct field {
	const char* path;
	void (*store)(Rec& rec, const Row& row, size_t k);
};

template <class M>
struct member_owner;
template <class C, class T>
struct member_owner<T C::*> {
	using type = C;
};
template <auto M>
using owner_t = typename member_owner<decltype(M)>::type;

template <auto M>
void as_text(owner_t<M>& rec, const Row& row, size_t k)
{
	rec.*M = row.s(k);
}
template <auto M>
void as_int(owner_t<M>& rec, const Row& row, size_t k)
{
	rec.*M = row.i(k);
}
template <auto M>
void as_real(owner_t<M>& rec, const Row& row, size_t k)
{
	rec.*M = row.r(k);
}
// 1 for a number other than 0, else 0.
template <auto M>
void as_flag(owner_t<M>& rec, const Row& row, size_t k)
{
	rec.*M = row.i(k) != 0 ? 1 : 0;
}
template <auto M>
void as_role(owner_t<M>& rec, const Row& row, size_t k)
{
	rec.*M = cannotation::comment::getRoleClass(row.s(k));
}
template <auto M, size_t I>
void as_text_at(owner_t<M>& rec, const Row& row, size_t k)
{
	(rec.*M)[I] = row.s(k);
}
template <auto M, size_t I>
void as_real_at(owner_t<M>& rec, const Row& row, size_t k)
{
	(rec.*M)[I] = row.r(k);
}

// Stores the fields of all parts when the node has all of their paths;
// false when it lacks one (rec is left as it was).
template <class Rec>
bool read_fields(XMLNode* node, std::initializer_list<std::span<const field<Rec>>> parts, Rec& rec)
{
	std::vector<const char*> paths;
	for (std::span<const field<Rec>> part : parts) {
		for (const field<Rec>& f : part)
			paths.push_back(f.path);
	}
	Row r;
	if (!fetch_paths(node, paths, r))
		return false;
	size_t k = 0;
	for (std::span<const field<Rec>> part : parts) {
		for (const field<Rec>& f : part)
			f.store(rec, r, k++);
	}
	return true;
}

// A group of fields from every note node that has all of them; the last such
// node wins.
void read_group(const std::vector<XMLNode*>& nodes, std::initializer_list<std::span<const field<cannotation>>> parts,
	cannotation* note)
{
	for (XMLNode* n : nodes)
		read_fields(n, parts, *note);
}

using C = cannotation;

// The note's type, whether its title shows, and its last change.
const field<C> kState[] = {
	{"type", as_text<&C::type>},
	{"show_title", as_flag<&C::show_title>},
	{"changed.state", as_text<&C::state>},
	{"changed.user", as_text<&C::changedUser>},
	{"changed.role", as_role<&C::changedRole>},
	{"changed.on", as_text<&C::changedOn>},
};

// The title and the UIDs of the note's parents, in the short form and in
// the form with the comments' title flag and the layer.
const field<C> kParentUIDs[] = {
	{"title", as_text<&C::title>},
	{"parentUIDs.frame", as_int<&C::parentUIDsFrame>},
	{"parentUIDs.group", as_int<&C::parentUIDsGroup>},
	{"parentUIDs.page", as_int<&C::parentUIDsPage>},
	{"parentUIDs.spread", as_int<&C::parentUIDsSpread>},
};
// The fields the long form adds.
const field<C> kLayerAndCommentsTitles[] = {
	{"comments.show_titles", as_flag<&C::commentsShowTitles>},
	{"parentUIDs.layer", as_int<&C::parentUIDsLayer>},
	{"parentUIDs.layer_name", as_text<&C::parentUIDsLayerName>},
};

// A comment with its image.
using CM = cannotation::comment;
const field<CM> kComment[] = {
	{"num", as_int<&CM::num>},
	{"user", as_text<&CM::user>},
	{"role", as_role<&CM::role>},
	{"on", as_text<&CM::on>},
	{"plain", as_text<&CM::plain>},
	{"tagged", as_text<&CM::tagged>},
	{"image.path", as_text<&CM::imagePath>},
	{"image.content", as_text<&CM::imageContent>},
	{"image.x", as_real<&CM::imageX>},
	{"image.y", as_real<&CM::imageY>},
	{"image.scale_x", as_real<&CM::imageScaleX>},
	{"image.scale_y", as_real<&CM::imageScaleY>},
	{"image.angle", as_real<&CM::imageAngle>},
	{"image.angle_ref_x", as_real<&CM::imageAngleRefX>},
	{"image.angle_ref_y", as_real<&CM::imageAngleRefY>},
	{"image.skew", as_real<&CM::imageSkew>},
	{"image.skew_ref_x", as_real<&CM::imageSkewRefX>},
	{"image.skew_ref_y", as_real<&CM::imageSkewRefY>},
};

// What the note refers to and the box drawn for it (below "reference").
const field<C> kReference[] = {
	{"type", [](C& n, const Row& r, size_t k) { n.referenceType = C::getReferenceTypeClass(r.s(k)); }},
	{"uid", as_int<&C::referenceUID>},
	{"x", as_real<&C::referenceX>},
	{"y", as_real<&C::referenceY>},
	{"bbox.fill.space", as_text<&C::referenceBBoxFillSpace>},
	{"bbox.fill.c1", as_real<&C::referenceBBoxFillC1>},
	{"bbox.fill.c2", as_real<&C::referenceBBoxFillC2>},
	{"bbox.fill.c3", as_real<&C::referenceBBoxFillC3>},
	{"bbox.fill.c4", as_real<&C::referenceBBoxFillC4>},
	{"bbox.fill.tint", as_real<&C::referenceBBoxFillTint>},
	{"bbox.width", as_real<&C::referenceBBoxWidth>},
	{"bbox.height", as_real<&C::referenceBBoxHeight>},
	{"bbox.scale_x", as_real<&C::referenceBBoxScaleX>},
	{"bbox.scale_y", as_real<&C::referenceBBoxScaleY>},
	{"bbox.angle", as_real<&C::referenceBBoxAngel>},
	{"bbox.angle_ref_x", as_real<&C::referenceBBoxAngleRefX>},
	{"bbox.angle_ref_y", as_real<&C::referenceBBoxAngleRefY>},
	{"bbox.skew", as_real<&C::referenceBBoxSkew>},
	{"bbox.skew_ref_x", as_real<&C::referenceBBoxSkewRefX>},
	{"bbox.skew_ref_y", as_real<&C::referenceBBoxSkewRefY>},
	{"bbox.fillindex", as_int<&C::referenceBBoxFillIndex>},
	{"bbox.fill.name", as_text<&C::referenceBBoxFillName>},
	{"bbox.stroke", as_text<&C::referenceBBoxStroke>},
	{"bbox.stroke_width", as_real<&C::referenceBBoxStrokeWidth>},
	{"bbox.opacity", as_real<&C::referenceBBoxOpacity>},
	{"bbox.edges.all.type", as_text_at<&C::referenceBBoxEdgesType, 0>},
	{"bbox.edges.all.radius", as_real_at<&C::referenceBBoxEdgesRadius, 0>},
	{"bbox.edges.lt.type", as_text_at<&C::referenceBBoxEdgesType, 1>},
	{"bbox.edges.lt.radius", as_real_at<&C::referenceBBoxEdgesRadius, 1>},
	{"bbox.edges.rt.type", as_text_at<&C::referenceBBoxEdgesType, 2>},
	{"bbox.edges.rt.radius", as_real_at<&C::referenceBBoxEdgesRadius, 2>},
	{"bbox.edges.lb.type", as_text_at<&C::referenceBBoxEdgesType, 3>},
	{"bbox.edges.lb.radius", as_real_at<&C::referenceBBoxEdgesRadius, 3>},
	{"bbox.edges.rb.type", as_text_at<&C::referenceBBoxEdgesType, 4>},
	{"bbox.edges.rb.radius", as_real_at<&C::referenceBBoxEdgesRadius, 4>},
	{"bbox.insets.left", as_real<&C::referenceBBoxInsetsLeft>},
	{"bbox.insets.top", as_real<&C::referenceBBoxInsetsTop>},
	{"bbox.insets.right", as_real<&C::referenceBBoxInsetsRight>},
	{"bbox.insets.bottom", as_real<&C::referenceBBoxInsetsBottom>},
	{"bbox.textframe.valign", as_int<&C::referenceBBoxTextFrameVAlign>},
	{"bbox.stroke.weight", as_real<&C::referenceBBoxStrokeWeight>},
	{"bbox.stroke.type", as_int<&C::referenceBBoxStrokeType>},
	{"bbox.stroke.start_type", as_int<&C::referenceBBoxStrokeStartType>},
	{"bbox.stroke.end_type", as_int<&C::referenceBBoxStrokeEndType>},
	{"bbox.stroke.miter", as_real<&C::referenceBBoxStrokeMiter>},
	{"bbox.stroke.alignment", as_int<&C::referenceBBoxStrokeAlignment>},
	{"bbox.stroke.join", as_int<&C::referenceBBoxStrokeJoin>},
	{"bbox.stroke.cap", as_int<&C::referenceBBoxStrokeCap>},
	{"bbox.stroke.col_space", as_text<&C::referenceBBoxStrokeColSpace>},
	{"bbox.stroke.col_name", as_text<&C::referenceBBoxStrokeColName>},
	{"bbox.stroke.col_c1", as_real_at<&C::referenceBBoxStrokeColC, 0>},
	{"bbox.stroke.col_c2", as_real_at<&C::referenceBBoxStrokeColC, 1>},
	{"bbox.stroke.col_c3", as_real_at<&C::referenceBBoxStrokeColC, 2>},
	{"bbox.stroke.col_c4", as_real_at<&C::referenceBBoxStrokeColC, 3>},
	{"bbox.stroke.col_tint", as_real<&C::referenceBBoxStrokeColTint>},
	{"bbox.stroke.gap_space", as_text<&C::referenceBBoxStrokeGapSpace>},
	{"bbox.stroke.gap_name", as_text<&C::referenceBBoxStrokeGapName>},
	{"bbox.stroke.gap_c1", as_real_at<&C::referenceBBoxStrokeGapC, 0>},
	{"bbox.stroke.gap_c2", as_real_at<&C::referenceBBoxStrokeGapC, 1>},
	{"bbox.stroke.gap_c3", as_real_at<&C::referenceBBoxStrokeGapC, 2>},
	{"bbox.stroke.gap_c4", as_real_at<&C::referenceBBoxStrokeGapC, 3>},
	{"bbox.stroke.gap_tint", as_real<&C::referenceBBoxStrokeGapTint>},
};

// The customer's IDs and data and how the note shows.
const field<C> kCustomer[] = {
	{"customerID", as_int<&C::customerID>},
	{"customerID2", as_int<&C::customerID2>},
	{"customerID3", as_int<&C::customerID3>},
	{"customerStringID", as_text<&C::customerStringID>},
	{"customerData1", as_text<&C::customerData1>},
	{"customerData2", as_text<&C::customerData2>},
	{"show_state", as_int<&C::show_state>},
	{"show_connect", as_int<&C::show_connect>},
};

// The IDs of the note's parents, its creation, log and responsible person.
const field<C> kParentIDs[] = {
	{"parentIDs.frame", as_int<&C::parentIDsFrame>},
	{"parentIDs.group", as_int<&C::parentIDsGroup>},
	{"parentIDs.page", as_int<&C::parentIDsPage>},
	{"parentIDs.spread", as_int<&C::parentIDsSpread>},
	{"created.user", as_text<&C::createdUser>},
	{"created.role", as_role<&C::createdRole>},
	{"created.on", as_text<&C::createdOn>},
	{"log", as_text<&C::log>},
	{"responsible.user", as_text<&C::responsibleUser>},
	{"responsible.role", as_role<&C::responsibleRole>},
	{"responsible.on", as_text<&C::responsibleOn>},
};

// The comments of every note node, in order.
void read_comments(const std::vector<XMLNode*>& nodes, cannotation* note)
{
	for (XMLNode* n : nodes) {
		XMLNode* comments = find_direct_subnode(n, "comments", 0);
		for (long k = 0;; ++k) {
			XMLNode* c = find_direct_subnode(comments, "comment", k);
			if (!c)
				break;
			cannotation::comment cm;
			if (read_fields<cannotation::comment>(c, {kComment}, cm))
				note->comments.push_back(cm);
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

	// Both title flags read 0 unless a node gives them.
	note->show_title = 0;
	note->commentsShowTitles = 0;
	read_group(nodes, {kState}, note);
	read_group(nodes, {kParentUIDs}, note);
	read_group(nodes, {kParentUIDs, kLayerAndCommentsTitles}, note);
	read_comments(nodes, note);
	for (XMLNode* n : nodes)
		read_fields<cannotation>(find_direct_subnode(n, "reference", 0), {kReference}, *note);
	read_group(nodes, {kCustomer}, note);
	read_group(nodes, {kParentIDs}, note);
	read_outline(nodes, note);
	return -1;
}
