// The element-list writer's items (see elementwriter.h): an item's element
// with its place, properties, text or image content, form field,
// hyperlink and anchoring, and the items that hang in a story.

#include "base/base64.h"
#include "base/corestate.h"
#include "base/filebytes.h"
#include "batch/elementwriter.h"
#include "batch/groupmoves.h"
#include "document/vezi_reader.h"
#include "edit/textmodel.h"
#include "items/cgroup.h"
#include "items/frametags.h"
#include "services/vomragroups.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"
#include "xml/xmlnode.h"

namespace batch::elementwriter {

// Sets the writer's shared state for one item and then runs the same element method that the saved
// form uses. The request, offsets, flags, page and spread stay set after the call.
void writer::report_item(chierarchy* item, long zindex, long pageIndex, long spreadIndex, const report_request& request,
	ctextmodel* story, const idtype* inlinePos)
{
	// With this off, element does not descend into a group's children, so a reported group stands
	// alone.
	fWithMembers = false;
	fReport = request;
	fReport.active = true;
	fSvgFlags = request.flags;
	fXOffset = request.xoffset;
	fYOffset = request.yoffset;
	fPage = pageIndex;
	fSpread = spreadIndex;
	place at;
	at.zindex = zindex;
	if (story && inlinePos) {
		// A nested item: the cell of a graphic table cell, else the
		// inline position, whose inline is looked up in the text that
		// holds the frame.
		at.story = story;
		// The same fields carry two meanings. With "cellframe" in s1 they hold table index, row
		// and column; otherwise l1 is the inline position in the text.
		if (std::string(inlinePos->s1.c_str()) == "cellframe") {
			at.tableIdx = inlinePos->l1;
			at.tableRow = inlinePos->l2;
			at.tableCol = inlinePos->l3;
		} else {
			at.inlinepos = inlinePos->l1;
			// The lookup uses the item's direct parent, which need not be the story passed in. If
			// the parent is no text, at.in stays null, and no anchor is written for the item.
			if (auto* holder = dynamic_cast<ctextmodel*>(item->fParent))
				at.in = inline_of(holder, item);
		}
	} else if (story) {
		at.story = story;
	}
	element(item, at);
}

// Translates the group id used in the loaded document back to the id it is paired with in
// fUIDTranstable. With an entry (12, 40), group 40 is reported as 12. A group without an entry
// keeps its own id, and 0 means no group.
long writer::persistent_group(chierarchy* item)
{
	const int32 group = DataPanelGroupServices::get_vomragroup(item->fUIDRef, true);
	if (group == 0)
		return 0;
	// The reverse table is built on the first call that meets a group and then reused, so entries
	// added to fUIDTranstable afterwards are not picked up here.
	if (!fPersistentOf) {
		fPersistentOf = std::make_unique<std::unordered_map<long, long>>();
		// The first entry of a document id wins, as a search from the
		// table's start finds it.
		for (const auto& entry : fDoc.fUIDTranstable)
			fPersistentOf->emplace(entry.second, entry.first);
	}
	const auto it = fPersistentOf->find(group);
	return it != fPersistentOf->end() ? it->second : group;
}

// The order of the tests decides: a group wins over everything, text on a path comes next, and a
// frame that has both a story and image data counts as "GraphicFrame".
const char* writer::item_type(chierarchy* item, ctextmodel* story)
{
	if (item->fGroupData)
		return "Group";
	if (story && story->fTextOnPath)
		return "TextOnPath";
	if (item->fImageData || !story)
		return "GraphicFrame";
	return "TextFrame";
}

const char* writer::ui_type(chierarchy* item)
{
	static const char* const kNames[] = {"pushbutton", "checkbox", "radiobutton", "textfield", "listfield",
		"combobox", "signature", "multistate"};
	// The types 10001 to 10008 map to the eight words, so 10003 gives index 2, "radiobutton". Any
	// other value, lower or higher, gives "spline".
	const long k = static_cast<long>(item->fUIType) - 10001;
	return k >= 0 && k < 8 ? kNames[k] : "spline";
}

// The search begins with the item itself, so a group reports its own id. It ends with 0 at the
// first ancestor that is not a chierarchy, even if a group lies further up.
long writer::group_of(chierarchy* item)
{
	for (cdocobject* o = item; o; o = o->get_parent()) {
		auto* h = dynamic_cast<chierarchy*>(o);
		if (!h)
			break;
		if (h->fGroupData)
			return uid_of(h);
	}
	return 0;
}

void writer::properties(chierarchy* item, ctextmodel* story, const place& at)
{
	open("properties");
	const PMRect_ b = item->fBBox;
	const PMPoint sc = item->get_scale(true);
	// Width and height are derived from the edges: left 10 and right 110 give a w of 100.0000. An
	// item without a layer gets a zindex of -1, whatever place it was handed.
	put(tag("bbox")
			.a("x", cstring(nullptr, "%.4f", ToDouble(b.left)))
			.a("y", cstring(nullptr, "%.4f", ToDouble(b.top)))
			.a("w", cstring(nullptr, "%.4f", ToDouble(b.right) - ToDouble(b.left)))
			.a("h", cstring(nullptr, "%.4f", ToDouble(b.bottom) - ToDouble(b.top)))
			.a("type", item_type(item, story))
			.a("shape", item->fShapeType)
			.a("origin", item->fOrigin)
			.a("layer", num(item->fLayerUID.uid))
			.a("zindex", num(item->fLayerUID.uid != 0 ? at.zindex : -1)));
	paths(item);
	put(color_tag("fillcolor", prop<ccolor>(item, IID_IFILLCOLOR), percent(item, IID_ICOLORTINT) / 100.0));
	opacity(item);
	stroke(item);
	put(tag("transform")
			.a("rot", real(ToDouble(item->get_rotate())))
			.a("scaleX", real(ToDouble(sc.x)))
			.a("scaleY", real(ToDouble(sc.y)))
			.a("skew", real(ToDouble(item->get_skew()))));
	corners(item);
	textwrap(*item->fTextWrap);
	formedit(item);
	hyperlink(item);
	open("brelk2");
	text_child("placeholder", placeholder_text(item));
	text_child("adjust", policy_text(item));
	close();
	// A frame in a table cell also has a story in its place, but it is located by row and column,
	// so only a frame with a known inline gets anchor data.
	if (at.story && at.tableIdx < 0 && at.in)
		anchor(at.in);
	text_child("username", item->GetUserAssignedPageItemName());
	// Brackets are read only from a story that runs on a path. Other items still write both
	// children, with 0, so the set of children stays the same.
	const bool onPath = story && story->fTextOnPath;
	text_child("startBracket", real(onPath ? ToDouble(story->fStartBracket) : 0.0));
	text_child("endBracket", real(onPath ? ToDouble(story->fEndBracket) : 0.0));
	close();
}

// Writes one item, then what hangs on it. The element is closed before group members and story
// frames follow, so those become siblings in the output, linked to it by ids in "parents" rather
// than by nesting.
void writer::element(chierarchy* item, const place& at)
{
	const long id = uid_of(item);
	ctextmodel* story = item->fTextData;
	// The chain: the first frame names its successor, every later one
	// its predecessor and the first frame. A later frame shows the
	// story of the first one.
	long chainHead = id, seq = -1, previous = 0, next = 0;
	// Only an item with a story or a chain link asks for its chain; the rest get an empty list,
	// which the code below treats as standing alone.
	const UIDList chain = story || item->fPrev || item->fNext ? item->get_chain() : UIDList(&fDoc.fDB);
	// A later frame of a chain has no story of its own, so it borrows that of the first frame.
	// That makes it a text frame in the tests below instead of a graphic frame.
	if (!story && chain.Length() > 1) {
		auto* first = dynamic_cast<chierarchy*>(fDoc.fDB.get_object(chain[0]));
		story = first && first != item ? first->fTextData : nullptr;
	}
	if (story) {
		// Finds the frame's own place in the chain. For frames 7, 8 and 9, frame 7 gets next 8,
		// while frame 9 gets previous 8, seq 2 and chain head 7. Frame 8 gets previous 7 and
		// leaves next at 0.
		for (int32 k = 0; k < chain.Length(); ++k) {
			if (chain[k] != item->fUIDRef.fUID)
				continue;
			chainHead = chain[0].uid;
			if (k > 0) {
				previous = chain[k - 1].uid;
				seq = k;
			} else if (chain.Length() > 1) {
				next = chain[1].uid;
			}
			break;
		}
	}
	// True for every frame but the first of a chain. It keeps the text content and the story's
	// frames from being written again for each later frame.
	const bool follows = chainHead != id;
	cint32val* inMaster = prop<cint32val>(item, IID_UID_IN_MASTER);
	cint32val* masterUID = prop<cint32val>(item, IID_IMASTERPAGE_UID);
	// 0 means the item has no counterpart on a master. Its own id means it is the master item
	// itself, and a different id means a local copy: item 50 holding 20 is "localized".
	const long masterItem = inMaster ? inMaster->fValue : 0;
	const char* origin = masterItem == 0 ? "page" : masterItem == id ? "master" : "localized";
	std::string originUID = masterItem != 0 && masterUID ? num(masterUID->fValue) : std::string();
	// In a report on a master item, the page being shown decides the origin, and the values
	// derived from the item's own properties above are replaced.
	if (fReport.active && fReport.ismaster) {
		// A master item as the page shows it: from the page's master,
		// or localized when the page overrides it.
		origin = "master";
		cmasterspread* m = fReport.page ? fReport.page->get_masterspread() : nullptr;
		originUID = m ? num(uid_of(m)) : std::string();
		if (fReport.page)
			for (const auto& o : fReport.page->fMasterOverrideList.fOverrides)
				if (o.first == item->fUIDRef.fUID) {
					origin = "localized";
					break;
				}
	}
	// The saved form is always full; a report is full only when its request asks for properties.
	// This gates most optional attributes, the properties block and the text content.
	const bool full = !fReport.active || fReport.properties;

	tag e("element");
	e.a("id", num(id)).a("idGroupID", empty_if_0(group_of(item)));
	// "interactive" repeats the item's id for the types 10001 to 10008, the same range that
	// ui_type has words for, and is 0 otherwise.
	if (full)
		e.a("objectstyle", num(item->fObjectStyleUID.uid))
			.a("uitype", ui_type(item))
			.a("interactive", num(item->fUIType > 10000 && item->fUIType <= 10008 ? id : 0));
	if (fReport.active)
		sizes(item, e);
	if (story) {
		// The story's id, its vertical justification and the first
		// frame's place in its chain are for the saved form; a later
		// frame names its first frame and place in every form.
		const PMRect_ in = item->fInsets;
		e.a("type", "textframe")
			.a("inset-left", real(ToDouble(in.left)))
			.a("inset-right", real(ToDouble(in.right)))
			.a("inset-top", real(ToDouble(in.top)))
			.a("inset-bottom", real(ToDouble(in.bottom)))
			.a("columns", num(item->fColumns))
			.a("gutter", real(ToDouble(item->fGutter)));
		if (full)
			e.a("vjust", num(static_cast<long>(story->fVerticalJustification))).a("textmodel", num(uid_of(story)));
		e.a("chainPrevious", num(previous)).a("chainNext", num(next)).a("chainHasOverset", "false");
		if (follows)
			e.a("chainParentID", empty_if_0(chainHead)).a("seq", num(seq));
		else if (full)
			e.a("chainParentID", "0").a("seq", "-1");
	} else {
		// Without a story the chain attributes are still written in the full form, with the values
		// that stand for no chain, so text and graphic frames can be read alike.
		if (full) {
			e.a("chainPrevious", "0").a("chainNext", "0").a("chainParentID", "0").a("seq", "-1").a("vjust", "-1");
			e.a("textmodel", "0");
		}
		// The same two conditions decide below whether image content is written, so an
		// "imageframe" has an imagecontent child. Change both places together.
		e.a("type", item->fImageData && image_shown(item->fImageData) ? "imageframe" : "graphicframe");
	}
	// Only a stored 0 hides the item; an absent property counts as visible.
	cint32val* visible = prop<cint32val>(item, IID_IVISIBLE);
	e.a("origin", origin).a("visible", visible && visible->fValue == 0 ? "false" : "true");
	if (full)
		e.a("origin_uid", originUID)
			.a("origin_in_master", masterItem != 0 ? num(masterItem) : std::string())
			.a("locked", flag(item->is_locked()));
	open(e);
	put(tag("ext").a("id", ""));
	// An item without a tag writes its record from a default idtype, so the child is present for
	// every item.
	const auto* own = item->fTag.find();
	const idtype record = own ? own->GetID() : idtype();
	put(tag("record")
			.a("id", num(record.l1))
			.a("id2", num(record.l2))
			.a("id3", num(record.l3))
			.a("sid", std::string(record.s1)));
	tag parents("parents");
	parents.a("groupID", empty_if_0(persistent_group(item))).a("pageID", num(fPage)).a("spreadID", num(fSpread));
	// Here "idgroup" is the id of the group whose members are being written, handed down through
	// the place, while "groupID" above comes from persistent_group. A cell frame gets an inlinepos
	// of -1 because its table coordinates locate it.
	if (full)
		parents.a("idgroup", num(at.group))
			.a("textmodel", num(uid_of(at.story)))
			.a("inlinepos", num(at.tableIdx >= 0 ? -1 : at.inlinepos))
			.a("table_idx", num(at.tableIdx))
			.a("table_row", num(at.tableRow))
			.a("table_col", num(at.tableCol));
	put(parents);
	svg_geometry(item, at.in != nullptr);
	if (full)
		properties(item, story, at);
	// A report without properties asks for no text content.
	if (story && !follows && full) {
		// The text writer's vezi form (a forced line break as "<snl:>",
		// the paragraph style at the start); its inline frames are
		// written from the story above. Its tables are read as an export
		// reads them: rows kept as text stay kept.
		const ctables_read_as_export reading(story->fTableModels);
		LongintList formats;
		formats.insert(static_cast<SInt64>(2));
		// The pointer owns the tree until the end of this block, so the size attributes can still
		// be added to its root before node writes it.
		std::unique_ptr<XMLNode> content(
			textmodel::get_xml(story, 0, story->GetPrimaryStoryThreadSpan() - 1, &formats, nullptr, true, nullptr));
		// This tag only collects what text_sizes produces. Its attributes are copied to the root
		// of the text content, and the tag itself is not written.
		tag sizes("textcontent");
		text_sizes(item, story, sizes);
		for (const element_sink::attr& a : sizes.list)
			content->add_attr_child(a.name, a.value);
		node(content.get());
	}
	// The story comes first: a frame that has text writes no image content, even if it carries
	// image data.
	if (!story && item->fImageData && image_shown(item->fImageData))
		image(item);
	open("idlabels");
	clist_iterator<chierarchy::ScriptLabel> lit(&item->fScriptLabels);
	for (chierarchy::ScriptLabel* l = lit.first(); l; l = lit.next())
		put(tag("idlabel").a("key", l->fKey).a("value", l->fValue));
	close();
	put(tag("idtag").a("name", ""));
	const PMRect_ crop = item->fFitting_cropAmounts;
	put(tag("fitting_options")
			.a("autofit", flag(item->fFitting_autoFit))
			.a("refpoint", num(item->fFitting_refPoint))
			.a("crop_left", real(ToDouble(crop.left)))
			.a("crop_top", real(ToDouble(crop.top)))
			.a("crop_right", real(ToDouble(crop.right)))
			.a("crop_bottom", real(ToDouble(crop.bottom)))
			.a("fitting", num(item->fFitting_fitting)));
	close();
	// Members take over the group's place, including story, inline and zindex, with only the group
	// id replaced. Members of an inline group are therefore treated as inline too. A failed write
	// ends the loop early.
	if (fWithMembers && item->fGroupData && item->fGroupData->get_children_list()) {
		place member = at;
		member.group = id;
		clist_iterator<chierarchy> it(item->fGroupData->get_children_list());
		for (chierarchy* m = it.first(); m && !failed(); m = it.next())
			element(m, member);
	}
	// Only the first frame of a chain leads to the story's frames; otherwise a chain of three
	// would write each of them three times.
	if (story && !follows)
		story_items(story, at.zindex);
}

// Writes the frames that hang in a story: inline frames first, then the frames of table cells.
// Each goes through element, which calls this method again for a frame with its own story, so
// nesting is followed to any depth.
void writer::story_items(ctextmodel* story, long zindex)
{
	const UIDList inlines = story->get_inlines(0, story->GetPrimaryStoryThreadSpan());
	for (int32 k = 0; k < inlines.Length() && !failed(); ++k) {
		auto* frame = dynamic_cast<chierarchy*>(fDoc.fDB.get_object(inlines[k]));
		// The holder is the text that directly contains the frame and may differ from the story.
		// Objects that are no frame, or whose parent is no text, are skipped.
		auto* holder = frame ? dynamic_cast<ctextmodel*>(frame->fParent) : nullptr;
		if (!holder)
			continue;
		place at;
		at.story = story;
		at.zindex = zindex;
		at.in = inline_of(holder, frame);
		at.inlinepos = holder->get_inline_pos(frame->fUIDRef);
		// The position found so far counts within the holder. When that is a different text with
		// an owner, it is converted through the owner to an index of the story, which is what the
		// element names as its textmodel.
		if (holder != story && holder->fOwner)
			at.inlinepos = story->pdf_index_2_id_index(at.inlinepos, holder->fOwner);
		element(frame, at);
	}
	const int32 tables = story->fTableModels.GetModelCount(true);
	// The index t is written as table_idx. Skipped tables still use up a number, so the tables
	// after them keep their index.
	for (int32 t = 0; t < tables && !failed(); ++t) {
		ctablemodel* table = story->fTableModels.QueryNthModel(t);
		// A table that keeps its rows as text holds no frames.
		if (!table || table->rows_kept())
			continue;
		for (int32 r = 0; r < table->fRowNum && !failed(); ++r) {
			for (int32 c = 0; c < table->fColNum && !failed(); ++c) {
				ccell* cell = table->GetCell(r, c);
				// A cell is taken only at its own address, so one that spans several positions is
				// written once: a cell anchored at row 0, column 0 is passed over when the loop
				// reaches column 1.
				if (!cell || !cell->IsAnchor() || cell->GetAddress().row != r || cell->GetAddress().col != c)
					continue;
				// A uid of 0 means the cell has no frame, and then the database is not asked.
				const UIDRef ref = cell->get_frameref();
				auto* frame = ref.fUID.uid != 0 ? dynamic_cast<chierarchy*>(fDoc.fDB.get_object(ref.fUID)) : nullptr;
				if (!frame)
					continue;
				// No inline is set for a cell frame, so element writes no anchor for it and
				// measures its geometry as not inline.
				place at;
				at.story = story;
				at.zindex = zindex;
				at.tableIdx = t;
				at.tableRow = r;
				at.tableCol = c;
				element(frame, at);
			}
		}
	}
}

// Looks up the inline that holds a frame. The first call for a story indexes all its inlines in
// one pass, which spares a scan of the styles per frame. Inlines added to that story later are not
// in the index. Returns null for a frame it does not hold.
cinline* writer::inline_of(ctextmodel* story, chierarchy* frame)
{
	auto [known, made] = fInlinesOf.try_emplace(story);
	// The map entry is made even for a story without text, so later calls find an empty index and
	// do not try again.
	if (made && story->fText) {
		clist_iterator<ctext::style> it(&story->fText->fStyles);
		// Entries that mark an end are left out, and if two entries lead to the same frame, the
		// first one is kept.
		for (ctext::style* r = it.first(); r; r = it.next())
			if (auto* in = r->fProperty && !r->is_end() ? dynamic_cast<cinline*>(r->fProperty) : nullptr)
				known->second.try_emplace(in->get_frame(), in);
	}
	const auto found = known->second.find(frame);
	return found == known->second.end() ? nullptr : found->second;
}

std::string writer::placeholder_text(chierarchy* item)
{
	// A tag that holds no more than the item's product group is kept:
	// without it the member would leave its group on reading.
	if (!server::utils::carries_tag(*item))
		return std::string();
	return item->fTag->WriteToString();
}

// A policy equal to the default one is written as empty text. The default is serialised for this
// very item, because its text is built from the item's reference.
std::string writer::policy_text(chierarchy* item)
{
	const IFramePolicyTag* policy = item->fFramePolicyTag.find();
	if (!policy)
		return std::string();
	const cstring own = policy->WriteToString();
	return own == FramePolicyTagData().WriteToString(item->fUIDRef) ? std::string() : std::string(own);
}

void writer::anchor(cinline* in)
{
	static const char* const kRefs[] = {"topleft", "topcenter", "topright", "centerleft", "center",
		"centerright", "bottomleft", "bottomcenter", "bottomright"};
	static const char* const kRelX[] = {"column", "frame", "margin", "page", "anchor"};
	static const char* const kRelY[] = {"column", "frame", "margin", "page", "baseline", "X_height",
		"cap_height", "ascent", "leading", "em_box_top", "em_box_middle", "em_box_bottom"};
	static const char* const kTypes[] = {"inline", "anchored", "above_line"};
	static const char* const kAligns[] = {"right", "center", "left", "text"};
	cinline::tag* t = in->get_value();
	// The anchor values below are read after this scan, so keep it ahead of them.
	t->scan();
	const cinline::anchor_v& a = t->vanchor;
	// The stored number is the index into the word list, and a value outside it gives the
	// fallback: yrel 6 is "cap_height", yrel 12 is past the end and gives "baseline". The count is
	// passed by hand because the list arrives as a plain pointer, so it must be changed along with
	// the list.
	auto word = [](const char* const* words, int32 n, int32 v, const char* other) {
		return std::string(v >= 0 && v < n ? words[v] : other);
	};
	open("inline");
	text_child("type", word(kTypes, 3, a.type, "undef"));
	text_child("spine", flag(a.spine));
	text_child("object_reference", word(kRefs, 9, a.refpoint_obj, "topleft"));
	text_child("anchor_reference", word(kRefs, 9, a.refpoint_pt, "topleft"));
	text_child("anchor_relative_x", word(kRelX, 5, a.xrel, "column"));
	text_child("anchor_offset_x", real(a.xoff));
	text_child("anchor_relative_y", word(kRelY, 12, a.yrel, "baseline"));
	text_child("anchor_offset_y", real(a.yoff));
	text_child("keep", flag(a.keepWithin));
	text_child("lock", flag(a.locked));
	text_child("align", word(kAligns, 4, a.halign, "left"));
	text_child("above", real(a.above));
	text_child("below", real(a.below));
	close();
}

std::string writer::int_or(chierarchy* item, PMIID iid, long absent)
{
	cint32val* v = prop<cint32val>(item, iid);
	return num(v ? v->fValue : absent);
}

std::string writer::text_of(chierarchy* item, PMIID iid)
{
	cstringval* v = prop<cstringval>(item, iid);
	return v ? std::string(v->fValue) : std::string();
}

// Called for every item written with properties, form field or not. A setting that is not stored
// goes out as -1, or as empty text for strings, which keeps it apart from a stored 0.
void writer::formedit(chierarchy* item)
{
	crealval* size = prop<crealval>(item, IID_IFORM_FONTSIZE);
	open(tag("formedit")
			.a("printvisible", int_or(item, IID_IFORM_PRINTVISIBLE, -1))
			.a("required", int_or(item, IID_IFORM_EXPORTREQUIRED, -1))
			.a("password", int_or(item, IID_IFORM_TEXTPASSWORD, -1))
			.a("readonly", int_or(item, IID_IFORM_READONLY, -1))
			.a("multiline", int_or(item, IID_IFORM_TEXTMULTILINE, -1))
			.a("scrollable", int_or(item, IID_IFORM_TEXTSCROLLBAR, -1))
			.a("font", "")
			.a("fontcolor", "")
			.a("fontsize", real(size ? size->fValue : -1.0))
			.a("exportvalue", text_of(item, IID_IFORM_CHECKEXPORTVALUE))
			.a("defaultselected", int_or(item, IID_IFORM_CHECKDEFAULTCHECKED, -1))
			.a("defaultvalue", text_of(item, IID_IFORM_DEFAULTVALUE))
			.a("list_multiselect", int_or(item, IID_IFORM_CHOICEALLOWMULTISEL, -1))
			.a("list_editable", int_or(item, IID_IFORM_CHOICEDITABLE, -1))
			.a("list_sort", int_or(item, IID_IFORM_CHOICESORT, -1))
			.a("list_entries", list_entries(text_of(item, IID_IFORM_CHOICELIST)))
			.a("taborder", num(item->fTabOrder))
			.a("articleorder", num(item->fArticleOrder))
			.a("tooltip", text_of(item, IID_IFORM_DESCRIPTION))
			);
	put(tag("actions"));
	close();
}

// Turns lines into quoted words separated by blanks, doubling any quote inside: the lines Red and
// Don't become 'Red' 'Don''t'. Empty input gives empty output, while a newline at the end adds an
// empty entry ''.
std::string writer::list_entries(const std::string& entries)
{
	std::string out;
	if (entries.empty())
		return out;
	size_t from = 0;
	for (;;) {
		const size_t nl = entries.find('\n', from);
		std::string one = entries.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
		std::string quoted;
		for (char c : one)
			quoted += c == '\'' ? std::string("''") : std::string(1, c);
		out += (out.empty() ? "'" : " '") + quoted + "'";
		if (nl == std::string::npos)
			return out;
		from = nl + 1;
	}
}

// Decodes percent escapes in a single pass: "a%20b" becomes "a b" and "%2541" becomes "%41". A
// plus sign is left as it is, and so is a percent sign without two hex digits after it, as in
// "100%".
std::string writer::url_decoded(const std::string& s)
{
	std::string out;
	for (size_t i = 0; i < s.size(); ++i) {
		// The length test must come before the two digits are read. The casts matter because
		// isxdigit is undefined for negative char values, and the digit tests ensure that stoi
		// below has a number to parse.
		if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
			std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
			out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
			i += 2;
		} else {
			out += s[i];
		}
	}
	return out;
}

void writer::hyperlink(chierarchy* item)
{
	chyperlink* l = prop<chyperlink>(item, IID_IHYPERLINK_START);
	tag h("hyperlink");
	// An item without a link still writes the element with every attribute, using UID 0 and
	// neutral values.
	if (!l) {
		h.a("UID", "0").a("name", "").a("dest_name", "").a("dest_type", "").a("dest_info", "");
		h.a("visible", "0").a("borderwidth", "0").a("style", "0").a("hilight", "0").a("color", "0");
		h.a("zoom_type", "0").a("zoom_percent", real(1.0));
		h.a("zoom_left", real(0)).a("zoom_top", real(0)).a("zoom_right", real(0)).a("zoom_bottom", real(0));
		put(h);
		return;
	}
	// Any type other than page and text anchor is handled as a URL, here and in the type word
	// below.
	const bool url = l->fType != chyperlink::kTypePage && l->fType != chyperlink::kTypeAnchor;
	std::string info(l->fDestURL);
	if (url) {
		info = url_decoded(info);
	} else {
		// For page and anchor targets only the part after the last blank is kept, so "Page 12"
		// becomes "12"; text without a blank stays whole.
		const size_t blank = info.find_last_of(' ');
		if (blank != std::string::npos)
			info = info.substr(blank + 1);
	}
	const char* type = l->fType == chyperlink::kTypePage ? "Page" : l->fType == chyperlink::kTypeAnchor ? "Text anchor" : "URL";
	// The width words become numbers: "Thick" is 4, "Medium" is 2, and any other word, an empty
	// one included, is 1.
	const long width = l->fBrdrWidth == "Thick" ? 4 : l->fBrdrWidth == "Medium" ? 2 : 1;
	const PMRect_ z = l->fGotoZoomRect;
	h.a("UID", num(uid_of(l)))
		.a("name", l->fName)
		.a("dest_name", l->fDestName)
		.a("dest_type", type)
		.a("dest_info", info)
		.a("visible", num(l->fHidden ? 0 : 1))
		.a("borderwidth", num(width))
		.a("style", num(l->fBrdrStyle == "Dashed" ? 1 : 0))
		.a("hilight", num(chyperlink::String2Hilight(l->fBrdrHilight)))
		.a("color", num(l->fBrdrColorUID.uid))
		.a("zoom_type", num(chyperlink::String2ZoomType(l->fGotoZoom)))
		.a("zoom_percent", real(l->fGotoZoomFactor))
		.a("zoom_left", real(ToDouble(z.left)))
		.a("zoom_top", real(ToDouble(z.top)))
		.a("zoom_right", real(ToDouble(z.right)))
		.a("zoom_bottom", real(ToDouble(z.bottom)));
	put(h);
}

// Replaces the start of a path by an alias: with alias "pics" for "/data/img", the path
// "/data/img/a.png" becomes "$pics/a.png". The first enabled match wins, so the order of the
// aliases counts. An empty alias path is skipped because it would match everything. No match gives
// an empty string.
cstring writer::data_file_path(const cstring& path)
{
	std::vector<corestate::xmlalias> aliases;
	if (path.empty() || !corestate::get_xmlaliases(aliases))
		return cstring();
	const std::string& p = path;
	for (const corestate::xmlalias& a : aliases) {
		const std::string& head = a.path;
		if (a.enabled && !head.empty() && p.compare(0, head.size(), head) == 0)
			return cstring("$") + a.alias + cstring(p.substr(head.size()));
	}
	return cstring();
}

// Relative image paths are built from the target folder, or from the document's own folder when no
// target is set.
cstring writer::relative_base() const { return !fTargetFolder.empty() ? fTargetFolder : cfile(fDoc.fPath).path(); }

void writer::image(chierarchy* item)
{
	cimg* img = item->fImageData;
	const cstring path = img->get_path();
	std::string bytes, fmt;
	const cstring cache = corestate::cache_path();
	const cstring embeddedFolder = cache.empty() ? cstring() : cfile(cache + "/embedded").fullpath();
	// Only files below the cache's "embedded" folder are written as data. The added slash keeps a
	// neighbour such as "embedded2" from matching. If the read fails or yields nothing, the image
	// is treated as a path instead.
	if (!embeddedFolder.empty() && std::string(path).rfind(std::string(embeddedFolder) + "/", 0) == 0 &&
		read_file_bytes(path, bytes) && !bytes.empty())
		fmt = cfile(path).extender().tolower();
	else
		bytes.clear();
	const bool embedded = !bytes.empty();
	const cstring base = relative_base();
	// Only a file that is there gets a relative path: a missing one has
	// no place to be found from again.
	const bool linked = !embedded && !base.empty() && path.FirstChar() == '/' && cfile(path).exists();
	cstring rel = linked ? cfile(path).relpath(base) : cstring();
	// The alias form is the second choice, and it also serves files that are not on disk, since
	// data_file_path compares only the text of the path. An embedded image gets neither.
	if (rel.empty() && !embedded)
		rel = data_file_path(path);
	open(tag("imagecontent")
			.a("path", embedded ? std::string() : std::string(path))
			.a("relpath", rel)
			.a("embedded",
				embedded ? Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
							   static_cast<unsigned int>(bytes.size()))
						 : std::string())
			.a("embedded_fmt", fmt)
			);
	// The reader moves the image by the part of the stroke that lies
	// inside the frame; the file holds the position before that.
	const double inside = stroke_inside(item);
	const PMPoint pos = img->get_pos();
	// The plain values hold the stored position, the "blue" ones add the inner stroke: x 10 with
	// an inside part of 2 gives a blue_x of 12.0000. The size is the same in both sets.
	put(tag("pos")
			.a("x", real(ToDouble(pos.x)))
			.a("y", real(ToDouble(pos.y)))
			.a("w", real(ToDouble(img->fSize.x)))
			.a("h", real(ToDouble(img->fSize.y)))
			.a("blue_x", cstring(nullptr, "%.4f", ToDouble(pos.x) + inside))
			.a("blue_y", cstring(nullptr, "%.4f", ToDouble(pos.y) + inside))
			.a("blue_w", cstring(nullptr, "%.4f", ToDouble(img->fSize.x)))
			.a("blue_h", cstring(nullptr, "%.4f", ToDouble(img->fSize.y)))
			.a("opacity", real(img->fOpacity >= 0.0 ? img->fOpacity * 100.0 : 100.0)));
	// The scale is the placed size over the image's natural size, so 50 over 200 gives 0.25. A
	// natural size of 0 or less gives 1, which avoids a division by zero.
	const double nw = ToDouble(img->fImageSize.x), nh = ToDouble(img->fImageSize.y);
	const double rot = ToDouble(img->fRotation), skew = ToDouble(img->fSkew);
	// The fixed points of rotation and skew are passed on only when the matching angle is not 0;
	// otherwise 0 is handed over in their place.
	put(tag("transform")
			.a("scaleX", real(nw > 0.0 ? ToDouble(img->fSize.x) / nw : 1.0))
			.a("scaleY", real(nh > 0.0 ? ToDouble(img->fSize.y) / nh : 1.0))
			.a("rot", real_or_empty(rot))
			.a("rotX", real_or_empty(rot != 0.0 ? ToDouble(img->fRotationFP.x) : 0.0))
			.a("rotY", real_or_empty(rot != 0.0 ? ToDouble(img->fRotationFP.y) : 0.0))
			.a("skew", real_or_empty(skew))
			.a("skewX", real_or_empty(skew != 0.0 ? ToDouble(img->fSkewFP.x) : 0.0))
			.a("skewY", real_or_empty(skew != 0.0 ? ToDouble(img->fSkewFP.y) : 0.0)));
	const clipinfo& clip = img->fClipinfo;
	const long clipIndex = clip.pathindex;
	// All negative alpha indexes are written as -2. A clipping path takes precedence: with a
	// clipindex of 0 or more its name is written and the alpha channel's name stays empty, though
	// the alpha index itself still goes out.
	const long alphaIndex = clip.alphaIndex < 0 ? -2 : clip.alphaIndex;
	put(tag("clippings")
			.a("clipindex", num(clipIndex))
			.a("clippath", clipIndex >= 0 ? std::string(clip.pathname) : std::string())
			.a("alphaindex", num(alphaIndex))
			.a("alphachannel", clipIndex < 0 && alphaIndex >= 0 ? std::string(clip.alphaPath) : std::string()));
	close();
}

}  // namespace batch::elementwriter
