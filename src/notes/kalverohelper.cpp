// The repair of notes XML before import (kalverohelper.h): the steps run
// over each "note" child of "notes" in order, every missing element
// appended as the last child of its parent, every missing or mistyped
// attribute set to its default (XMLNode::add_attr_child).
//
// Kinds of attribute values are those of the XML tree: 150 is a whole
// number, 150.0 a real one, other words texts. "Any" counts every value.

#include "notes/kalverohelper.h"

#include <algorithm>
#include <set>
#include <vector>

#include "base/corestate.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "facades/layoutfacades.h"
#include "placeholders/taglinkservice.h"
#include "services/coreservices.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

enum reftype : int32 {
	reftype_unkown = 0,
	reftype_pageref = 1,
	reftype_pageindex = 2,
	reftype_frameref = 3,
	reftype_groupid = 4
};

enum attr_kind { kAnyKind, kWholeKind, kRealKind, kTextKind };

// Running values of one repair call: the next generated coordinates (the
// first is 40.0) and fill index (the first is 0).
constexpr double kAutoStart = 30.0;
constexpr double kAutoStep = 10.0;

bool reads(XMLNode* n, const char* name, attr_kind k)
{
	long l = 0;
	double d = 0;
	cstring s;
	switch (k) {
	case kAnyKind:
		return n->find_attr(name) != nullptr;
	case kWholeKind:
		return n->attr_val(name, l, 0);
	case kRealKind:
		return n->attr_val(name, d, 0);
	case kTextKind:
		return n->attr_val(name, s, cstring());
	}
	return false;
}

void ensure_attr(XMLNode* n, const char* name, attr_kind k, const cstring& dflt)
{
	if (!reads(n, name, k))
		n->add_attr_child(name, dflt);
}

// A user: present as a whole number or as a text.
void ensure_user(XMLNode* n, const cstring& dflt)
{
	if (!reads(n, "user", kWholeKind) && !reads(n, "user", kTextKind))
		n->add_attr_child("user", dflt);
}

// The first element of that name below e (depth first), made empty and
// appended to e when there is none.
XMLNode* ensure(XMLNode* e, const char* name)
{
	if (XMLNode* n = e->find_subnode(name))
		return n;
	auto* n = new XMLNode(name, XMLNode::kNormal);
	e->insert_child(n);
	return n;
}

// Elements with their text, each made only when e has none of that name.
void ensure_texts(XMLNode* e, std::initializer_list<std::pair<const char*, const char*>> rows)
{
	for (const auto& r : rows)
		if (!e->find_subnode(r.first))
			e->add_child(r.first, r.second);
}

// The element children of n (attribute children are values, not children).
size_t element_count(XMLNode* n)
{
	size_t count = 0;
	if (n->fChildren) {
		clist_iterator<XMLNode> it(n->fChildren);
		for (XMLNode* c = it.first(); c; c = it.next())
			if (!c->write_as_attribute)
				++count;
	}
	return count;
}

std::vector<XMLNode*> element_children(XMLNode* n)
{
	std::vector<XMLNode*> out;
	if (n->fChildren) {
		clist_iterator<XMLNode> it(n->fChildren);
		for (XMLNode* c = it.first(); c; c = it.next())
			if (!c->write_as_attribute)
				out.push_back(c);
	}
	return out;
}

cstring decimal(long v)
{
	return cstring(nullptr, "%ld", v);
}

// The anchor of a note and its ids (-1 while unknown).
struct anchor {
	reftype kind = reftype_unkown;
	long pageIndex = -1, pageUID = -1, groupId = -1, frameUID = -1;
};

// The page UID an item of the document lies on; 0 for none.
long owner_page(cdocument* doc, long itemUID)
{
	if (!doc || itemUID <= 0)
		return 0;
	const UIDRef ref(&doc->fDB, UID(static_cast<int32>(itemUID)));
	if (!ref.ExistsInDB())
		return 0;
	ILayoutUtils layout;
	return layout.GetOwnerPageUID(ref).uid;
}

long anchor_item(cdocument* doc, const anchor& a)
{
	if (a.kind == reftype_groupid)
		return doc ? doc->fUIDTranstable.get_document_uid(static_cast<unsigned long>(a.groupId)) : a.groupId;
	return a.frameUID;
}

long calculate_page_index(const anchor& a, cdocument* doc)
{
	switch (a.kind) {
	case reftype_pageref:
		return doc ? doc->get_page_index(UID(static_cast<int32>(a.pageUID))) : -1;
	case reftype_pageindex:
		return a.pageIndex;
	case reftype_frameref:
	case reftype_groupid: {
		const long page = owner_page(doc, anchor_item(doc, a));
		return page && doc ? doc->get_page_index(UID(static_cast<int32>(page))) : -1;
	}
	default:
		return -1;
	}
}

long calculate_page_ref(const anchor& a, cdocument* doc)
{
	switch (a.kind) {
	case reftype_pageref:
		return a.pageUID;
	case reftype_pageindex:
		return doc && a.pageIndex >= 0 ? doc->GetNthPageUID(static_cast<int32>(a.pageIndex)).uid : 0;
	case reftype_frameref:
	case reftype_groupid:
		return owner_page(doc, anchor_item(doc, a));
	default:
		return 0;
	}
}

cstring calculate_group_id(const anchor& a)
{
	return a.kind == reftype_groupid ? decimal(a.groupId) : cstring();
}

cstring calculate_frame_uid(const anchor& a)
{
	return a.kind == reftype_frameref ? decimal(a.frameUID) : cstring();
}

// Rows c to f of the parent ids: group or frame of parentIDs or parentUIDs.
void parent_id(XMLNode* parent, const char* name, const cstring& absent, reftype own, long& id, XMLNode* reference,
	reftype kind)
{
	if (!parent->find_attr(name)) {
		parent->add_attr_child(name, absent);
		return;
	}
	if (kind != own)
		return;
	long v = 0;
	if (parent->attr_val(name, v, 0)) {
		id = v;
		reference->add_attr_child("uid", decimal(v));
	} else {
		id = -1;
	}
}

// The state of one repair call.
struct repair {
	cdocument* doc = nullptr;
	double autox = kAutoStart, autoy = kAutoStart;
	int fillIndex = -1;
	cstring now, user, login;

	void next_coordinate(XMLNode* n, const char* name, double& counter)
	{
		if (reads(n, name, kRealKind))
			return;
		counter += kAutoStep;
		n->add_attr_child(name, cstring(nullptr, "%.2f", counter));
	}

	// Steps 2 to 6: the anchor and the parent ids; the note's own values.
	XMLNode* anchor_and_parents(XMLNode* note)
	{
		anchor a;
		XMLNode* reference = note->find_subnode("reference");
		if (reference) {
			cstring type;
			long uid = 0;
			reference->attr_val("uid", uid, 0);
			if (reference->attr_val("type", type, cstring())) {
				if (type == "pageindex")
					a.kind = reftype_pageindex, a.pageIndex = uid;
				else if (type == "frame")
					a.kind = reftype_frameref, a.frameUID = uid;
				else if (type == "group")
					a.kind = reftype_groupid, a.groupId = uid;
				else if (type == "page")
					a.kind = reftype_pageref, a.pageUID = uid;
			}
		} else {
			reference = new XMLNode("reference", XMLNode::kNormal);
			note->insert_child(reference);
		}
		XMLNode* uids = ensure(note, "parentUIDs");
		ensure_attr(uids, "layer", kAnyKind, "0");
		ensure_attr(uids, "layer_name", kAnyKind, cstring());
		XMLNode* ids = ensure(note, "parentIDs");
		long v = 0;
		if (!ids->find_attr("page")) {
			ids->add_attr_child("page", decimal(calculate_page_index(a, doc)));
		} else if (a.kind == reftype_pageindex) {
			a.pageIndex = ids->attr_val("page", v, 0) ? v : -1;
			reference->add_attr_child("uid", decimal(a.pageIndex));
		}
		if (!uids->find_attr("page")) {
			uids->add_attr_child("page", decimal(calculate_page_ref(a, doc)));
		} else if (a.kind == reftype_pageref) {
			a.pageUID = uids->attr_val("page", v, 0) ? v : -1;
			reference->add_attr_child("uid", decimal(a.pageUID));
		}
		parent_id(ids, "group", calculate_group_id(a), reftype_groupid, a.groupId, reference, a.kind);
		parent_id(uids, "group", calculate_group_id(a), reftype_groupid, a.groupId, reference, a.kind);
		parent_id(ids, "frame", calculate_frame_uid(a), reftype_frameref, a.frameUID, reference, a.kind);
		parent_id(uids, "frame", calculate_frame_uid(a), reftype_frameref, a.frameUID, reference, a.kind);
		for (const char* name : {"customerID", "customerID2", "customerID3"})
			ensure_attr(note, name, kAnyKind, "0");
		for (const char* name : {"customerStringID", "customerData1", "customerData2"})
			ensure_attr(note, name, kAnyKind, cstring());
		for (const char* name : {"show_title", "show_state", "show_connect"})
			ensure_attr(note, name, kAnyKind, "1");
		return reference;
	}

	// Steps 8 to 12: title, the users of creation, change and assignment,
	// the log.
	void users(XMLNode* note)
	{
		if (!note->find_subnode("title")) {
			// CDATA text as the parser stores it: the element's own content.
			auto* title = new XMLNode("title", XMLNode::kNormal);
			title->content = "Untitled";
			title->isCDATA = true;
			note->insert_child(title);
		}
		XMLNode* created = ensure(note, "created");
		ensure_user(created, user);
		ensure_attr(created, "role", kTextKind, "operator");
		ensure_attr(created, "on", kAnyKind, now);
		XMLNode* changed = ensure(note, "changed");
		ensure_attr(changed, "state", kTextKind, "todo");
		ensure_user(changed, user);
		ensure_attr(changed, "role", kTextKind, "operator");
		ensure_attr(changed, "on", kAnyKind, now);
		ensure(note, "log");
		XMLNode* responsible = ensure(note, "responsible");
		ensure_user(responsible, user);
		ensure_attr(responsible, "role", kTextKind, "operator");
		ensure_attr(responsible, "on", kWholeKind, now);
	}

	// Step 13: false when the walk over the notes stops at this note.
	bool comments(XMLNode* note)
	{
		XMLNode* comments = note->find_subnode("comments");
		if (!comments)
			return false;
		// A show_titles set here counts as a child; one read with the tree
		// does not.
		const bool added = !comments->find_attr("show_titles");
		ensure_attr(comments, "show_titles", kAnyKind, "1");
		if (element_count(comments) == 0 && !added)
			return false;
		long counter = 0;
		for (XMLNode* c : element_children(comments)) {
			if (c->fName != "comment")
				continue;
			XMLNode* plain = c->find_subnode("plain");
			XMLNode* tagged = c->find_subnode("tagged");
			if (!plain && !tagged)
				break;
			ensure_user(c, login);
			ensure_attr(c, "role", kTextKind, "operator");
			ensure_attr(c, "on", kAnyKind, now);
			c->add_attr_child("num", decimal(++counter));
			ensure_attr(c, "show_titles", kAnyKind, "1");
			// The reader takes a comment only with both texts.
			if (!plain)
				c->add_child("plain", cstring());
			if (!tagged)
				c->add_child("tagged", cstring());
			XMLNode* image = ensure(c, "image");
			ensure_texts(image, {{"path", ""}, {"content", ""}, {"x", "0.0"}, {"y", "0.0"}, {"scale_x", "1.0"},
									{"scale_y", "1.0"}, {"angle", "0.0"}, {"angle_ref_x", "0.0"}, {"angle_ref_y", "0.0"},
									{"skew", "0.0"}, {"skew_ref_x", "0.0"}, {"skew_ref_y", "0.0"}});
		}
		return true;
	}

	// Step 14: the reference's geometry, box and fill.
	void geometry(XMLNode* reference)
	{
		next_coordinate(reference, "x", autox);
		next_coordinate(reference, "y", autoy);
		ensure_attr(reference, "start", kWholeKind, "0");
		ensure_attr(reference, "end", kWholeKind, "-1");
		XMLNode* bbox = ensure(reference, "bbox");
		next_coordinate(bbox, "x", autox);
		next_coordinate(bbox, "y", autoy);
		ensure_attr(bbox, "width", kRealKind, "200.0");
		ensure_attr(bbox, "height", kRealKind, "130.0");
		if (!reads(bbox, "fillindex", kWholeKind))
			bbox->add_attr_child("fillindex", cstring(nullptr, "%d", ++fillIndex));
		ensure_attr(bbox, "stroke", kRealKind, "0.0");
		ensure_attr(bbox, "stroke_width", kRealKind, "0.0");
		ensure_attr(bbox, "opacity", kRealKind, "50.0");
		long index = 0;
		bbox->attr_val("fillindex", index, 0);
		const color col = ITagLinkServiceUtils::get_color(static_cast<int32>(index == 0 ? fillIndex : index));
		ensure_texts(bbox, {{"scale_x", "1.0"}, {"scale_y", "1.0"}, {"angle", "0.0"}, {"angle_ref_x", "0.0"},
							   {"angle_ref_y", "0.0"}, {"skew", "0.0"}, {"skew_ref_x", "0.0"}, {"skew_ref_y", "0.0"}});
		XMLNode* fill = ensure(bbox, "fill");
		ensure_attr(fill, "space", kTextKind, "RGB");
		ensure_attr(fill, "name", kTextKind, cstring());
		ensure_attr(fill, "c1", kRealKind, cstring(nullptr, "%lf", static_cast<double>(col.r)));
		ensure_attr(fill, "c2", kRealKind, cstring(nullptr, "%lf", static_cast<double>(col.g)));
		ensure_attr(fill, "c3", kRealKind, cstring(nullptr, "%lf", static_cast<double>(col.b)));
		ensure_attr(fill, "c4", kRealKind, "0.0");
		ensure_attr(fill, "tint", kRealKind, "100.0");
		ensure(reference, "area");
		complete_for_reader(reference, bbox);
	}

	// What the note reader asks for beyond the steps above, so that a
	// repaired note is read whole: the anchor's type and id (empty and 0:
	// no anchor), the spread of the parent ids, the box's corners, insets,
	// text frame and stroke with neutral values.
	void complete_for_reader(XMLNode* reference, XMLNode* bbox)
	{
		ensure_attr(reference, "type", kAnyKind, cstring());
		ensure_attr(reference, "uid", kAnyKind, "0");
		XMLNode* edges = ensure(bbox, "edges");
		for (const char* corner : {"all", "lt", "rt", "lb", "rb"}) {
			XMLNode* e = ensure(edges, corner);
			ensure_attr(e, "type", kAnyKind, cstring());
			ensure_attr(e, "radius", kAnyKind, "0.0");
		}
		XMLNode* insets = ensure(bbox, "insets");
		for (const char* side : {"left", "top", "right", "bottom"})
			ensure_attr(insets, side, kAnyKind, "0.0");
		ensure_attr(ensure(bbox, "textframe"), "valign", kAnyKind, "0");
		XMLNode* stroke = stroke_element(bbox);
		for (const char* name : {"weight", "type", "start_type", "end_type", "miter", "alignment", "join", "cap",
				 "col_c1", "col_c2", "col_c3", "col_c4", "gap_c1", "gap_c2", "gap_c3", "gap_c4"})
			ensure_attr(stroke, name, kAnyKind, "0");
		for (const char* name : {"col_space", "col_name", "gap_space", "gap_name"})
			ensure_attr(stroke, name, kAnyKind, cstring());
		ensure_attr(stroke, "col_tint", kAnyKind, "100.0");
		ensure_attr(stroke, "gap_tint", kAnyKind, "100.0");
	}

	// The box's "stroke" element (not its attribute of the same name).
	static XMLNode* stroke_element(XMLNode* bbox)
	{
		for (XMLNode* c : element_children(bbox))
			if (c->fName == "stroke")
				return c;
		auto* n = new XMLNode("stroke", XMLNode::kNormal);
		bbox->insert_child(n);
		return n;
	}
};

}  // namespace

ErrorCode KalveroHelper::repair_tree(const UIDRef& docRef, cxml* tree, uint32)
{
	if (!tree || !tree->root)
		return -1;
	XMLNode* notes = tree->root->fName == "notes" ? tree->root : tree->root->find_subnode("notes");
	if (!notes)
		return -1;
	if (element_count(notes) == 0)
		return 0;
	repair r;
	r.doc = docRef.fDB ? docRef.fDB->get_document() : nullptr;
	r.now = datetime::now().write(yyyymmddhhmmss);
	r.user = ICoreServiceUtils::get_document_user();
	r.login = csystem::getlogin();
	ErrorCode result = 0;
	bool noteDone = false;
	for (XMLNode* note : element_children(notes)) {
		if (note->fName != "note")
			continue;
		XMLNode* reference = r.anchor_and_parents(note);
		// The import reads notes by id and the reader takes the spread with
		// the parent ids: a note without them would not be read. A note
		// without id counts as id 0 (the duplicate fix renumbers the others).
		ensure_attr(note, "id", kWholeKind, "0");
		for (XMLNode* ids : {ensure(note, "parentIDs"), ensure(note, "parentUIDs")})
			ensure_attr(ids, "spread", kAnyKind, "0");
		noteDone = false;
		result = -1;
		r.users(note);
		if (!r.comments(note))
			break;
		r.geometry(reference);
		noteDone = true;
	}
	if (noteDone)
		result = 0;
	fix_duplicate_ids(notes);
	return result;
}

ErrorCode KalveroHelper::fix_duplicate_ids(XMLNode* root)
{
	if (!root)
		return 0;
	const std::vector<XMLNode*> children = element_children(root);
	std::set<long> usedIDs;
	std::vector<size_t> faultIndexes;
	long maxNoteId = 0;
	for (size_t i = 0; i < children.size(); ++i) {
		if (children[i]->fName != "note")
			continue;
		long id = 0;
		children[i]->attr_val("id", id, 0);
		if (!usedIDs.insert(id).second) {
			wlog("# Warning! Duplicate ID detected in notes: %ld (at index %zu)\n", id, i + 1);
			faultIndexes.push_back(i);
		}
		maxNoteId = std::max(maxNoteId, id);
	}
	for (size_t i : faultIndexes) {
		long old = 0;
		children[i]->attr_val("id", old, 0);
		children[i]->add_attr_child("id", decimal(++maxNoteId));
		wlog("# Fixed duplicate ID %ld (at index %zu), new ID=%ld\n", old, i + 1, maxNoteId);
	}
	return 0;
}
