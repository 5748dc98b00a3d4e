// The document level of the `vezi` reader: the file and its settings and
// resources, sections, pages, the element lists, masters, overrides and the
// hand-off of notes. Page items are read in vezi_items.cpp, notes in
// vezi_notes.cpp.

#include "document/vezi_reader.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/corestate.h"
#include "document/pagetemplates.h"
#include "document/vezi_annotation.h"
#include "document/vezi_index.h"
#include "document/vezi_internal.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "text/ctextvariable.h"
#include "xml/cxml.h"

// Not consulted while reading: vezi_root compares the prefixed name as plain text, so a root that
// binds another prefix to this URI is not recognised.
const char* const kVeziNamespaceURI = "http://www.vomra.org/vkt/elements/1.0";

using namespace vezi;

namespace {

// The last revision that is turned away: 4443 is refused, 4444 is the first one read.
constexpr SInt32 kRefusedRevision = 4443;
// Master spreads of a file get at most this many master pages each.
constexpr int32 kMaxMasterPages = 1000;

// The converted text arrives in a buffer that belongs to the caller, so it is copied into r before
// delete[]. A null result becomes an empty string.
cstring tagged_to_utf8(const cstring& s)
{
	char* out = TaggedText2UTF8Str(s.c_str());
	if (!out)
		return cstring();
	cstring r(out);
	delete[] out;
	return r;
}

// The first element child of root named name; null.
XMLNode* child(XMLNode* node, const char* name) { return find_direct_subnode(node, name, 0); }

// Every direct element child named name, in document order.
std::vector<XMLNode*> children(XMLNode* node, const char* name)
{
	std::vector<XMLNode*> out;
	if (!node || !node->fChildren)
		return out;
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		// Attributes sit in the same child list as elements, marked write_as_attribute; without
		// this test an attribute of the same name would be returned as an element.
		if (!c->write_as_attribute && c->fName == name)
			out.push_back(c);
	}
	return out;
}

// rows in the stable order of the whole number in column k, each number
// read once.
void sort_rows_by(std::vector<Row>& rows, size_t k)
{
	// Each key carries the row's old position, so the sort moves small pairs and each row is moved
	// just once afterwards. Numbers 2, 1, 2 give the pairs (1,1), (2,0), (2,2), and the two equal
	// rows keep their file order.
	std::vector<std::pair<SInt32, size_t>> keys;
	keys.reserve(rows.size());
	for (size_t n = 0; n < rows.size(); ++n)
		keys.emplace_back(rows[n].i(k), n);
	std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
	std::vector<Row> sorted;
	sorted.reserve(rows.size());
	for (const auto& key : keys)
		sorted.push_back(std::move(rows[key.second]));
	rows.swap(sorted);
}

// Values are fetched in groups, and a value's column is its place in names. Since names grows with
// the revision, a column may be read only under the same revision test that added it: at 13778 the
// first group has columns 0 and 1, from 13779 on it has 0 to 4.
void read_settings(cdocument& doc, XMLNode* root, SInt32 rev)
{
	XMLNode* settings = child(root, "settings");
	Row s1;
	std::vector<const char*> names = {"last_used_uid"};
	if (rev > 13777)
		names.push_back("pageelements_shown");
	if (rev > 13778) {
		names.push_back("rgb_colorprofile");
		names.push_back("cmyk_colorprofile");
		names.push_back("color_priority");
	}
	const bool gotS1 = fetch_row(settings, names, s1);
	// Sets the UID counter from the file, or to 0 when the group could not be fetched. read calls
	// reserve_item_ids after this function, which lifts the counter over the ids in use; the other
	// order would let this line undo the reservation.
	doc.fDB.set_last_uid(gotS1 ? s1.i(0) : 0);
	doc.fSettingsLacking = cstring();
	// Names the values that made the group fail, separated by commas. A file of revision 13778
	// without a settings node yields "last_used_uid, pageelements_shown".
	for (const char* n : names) {
		cstring v;
		if (!gotS1 && (!settings || !own_value(settings, n, v)))
			doc.fSettingsLacking += cstring(doc.fSettingsLacking.empty() ? "" : ", ") + n;
	}
	if (gotS1 && rev > 13777)
		doc.fElementsShown = s1.i(1);
	if (gotS1 && rev > 13778) {
		doc.fRGB_colorprofile = s1.s(2);
		doc.fCMYK_colorprofile = s1.s(3);
		doc.fColorPriority = s1.s(4);
	}
	// Revisions 4444 to 4615 end here, and page size, spreads, margins and bleed stay as the
	// document had them.
	if (rev <= 4615)
		return;

	names = {"default_pagewidth", "default_pageheight"};
	if (rev > 5799) {
		names.push_back("facing_pages");
		names.push_back("first_page_type");
	}
	Row s2;
	const bool gotS2 = fetch_row(settings, names, s2);
	const double w = gotS2 ? s2.r(0) : 0.0, h = gotS2 ? s2.r(1) : 0.0;
	// Files up to revision 5799, and files whose group could not be fetched, count as facing pages
	// that start on the right.
	const cstring facing = gotS2 && rev > 5799 ? s2.s(2) : cstring("true");
	const cstring first = gotS2 && rev > 5799 ? s2.s(3) : cstring("right");
	// Both sides must be positive; otherwise the document keeps its page size, which read_pages
	// also falls back to.
	if (w > 0 && h > 0)
		doc.fPageSize = PMPoint(w, h);
	// Only the exact word "true" gives two pages per spread, whereas for the first page anything
	// but "left" means right.
	doc.fPagesPerSpread = facing == "true" ? 2 : 1;
	doc.fStartWithRightPage = first != "left";

	// The default page margins (left: the inside margin of facing pages);
	// without all four the margins given to the document stay. Pages read
	// below take them.
	Row mg;
	if (fetch_row(settings, {"margin_left", "margin_top", "margin_right", "margin_bottom"}, mg))
		doc.fMargins = PMRect_(mg.r(0), mg.r(1), mg.r(2), mg.r(3));

	if (rev > 5677) {
		names = {"bleed_top", "bleed_bottom", "bleed_inner", "bleed_outer"};
		if (rev > 9811)
			names.push_back("blendingspace");
		if (rev > 9824) {
			for (const char* n : {"uniform_bleed", "slug_top", "slug_bottom", "slug_inner", "slug_outer",
					 "uniform_slug", "startpage", "intention", "restart_pagenum", "pagebinding", "uniform_margin",
					 "columns_num", "columns_gutter", "columns_direction", "columns_color", "columns_locked"})
				names.push_back(n);
		}
		Row s3;
		if (fetch_row(settings, names, s3)) {
			// The names come as top, bottom, inner, outer, but the rectangle takes left, top,
			// right, bottom, hence the columns 2, 0, 3, 1. Top 3, bottom 4, inner 0 and outer 5
			// become (0, 3, 5, 4).
			doc.fBleed = PMRect_(s3.r(2), s3.r(0), s3.r(3), s3.r(1));
			if (rev > 9811)
				doc.fBlendingSpace = s3.s(4);
			if (rev > 9824) {
				// The later values start behind the four bleeds and blendingspace. Column 4 is
				// present here because a revision above 9824 is also above 9811. A name inserted
				// into the list above shifts the offsets after it.
				const size_t b = 5;
				doc.fUniformBleed = s3.i(b) != 0;
				doc.fSlug = PMRect_(s3.r(b + 3), s3.r(b + 1), s3.r(b + 4), s3.r(b + 2));
				doc.fUniformSlug = s3.i(b + 5) != 0;
				doc.fStartpage = s3.i(b + 6);
				// An intention other than these three words leaves fIntention unchanged.
				const cstring intention = s3.s(b + 7);
				if (intention == "print")
					doc.fIntention = 0;
				else if (intention == "web")
					doc.fIntention = 1;
				else if (intention == "dps")
					doc.fIntention = 2;
				doc.fRestartPageNum = s3.i(b + 8) != 0;
				doc.fPagebinding = s3.i(b + 9);
				doc.fUniformMargins = s3.i(b + 10) != 0;
				doc.fColumnsNum = s3.i(b + 11);
				doc.fColumnsGutter = s3.r(b + 12);
				doc.fColumnsDirection = s3.i(b + 13) != 0;
				doc.fColumnsColor = UID(s3.i(b + 14));
				doc.fColumnsLocked = s3.i(b + 15) != 0;
			} else {
				// Revisions 5678 to 9824 do not carry these values, so fixed ones are set and
				// nothing the document held before shows through.
				doc.fUniformBleed = true;
				doc.fSlug = kZeroRect;
				doc.fUniformSlug = true;
				doc.fStartpage = 1;
				doc.fIntention = 1;
				doc.fRestartPageNum = false;
				doc.fPagebinding = -1;
				doc.fUniformMargins = true;
				doc.fColumnsNum = 1;
				doc.fColumnsGutter = 12.0;
				doc.fColumnsDirection = true;
				doc.fColumnsColor = UID();
				doc.fColumnsLocked = false;
			}
		}
	}

	Row m;
	if (fetch_row(child(root, "metadata"), {"title", "author", "description", "description_author", "keys", "copyright"},
			m)) {
		doc.fMeta_title = m.s(0);
		doc.fMeta_author = m.s(1);
		doc.fMeta_descr = m.s(2);
		doc.fMeta_descr_author = m.s(3);
		doc.fMeta_keys = m.s(4);
		doc.fMeta_copyright = m.s(5);
	}
}

// The first descendant of root named name (XMLNode::find_subnode), from the
// read's element index.
XMLNode* first_named(cxml* tree, XMLNode* root, const char* name)
{
	// Without an index active for this tree the search walks the tree itself.
	element_index* index = element_index::active(tree);
	return index ? index->first_named(root, name) : root->find_subnode(name);
}

// Replaces the document's structure and guides by clones. The document must own its nodes, because
// the parsed tree is destroyed after the read.
void read_structure(cdocument& doc, cxml* tree, XMLNode* root, SInt32 rev)
{
	if (rev > 9999) {
		for (XMLNode* t : children(child(root, "xml_tags"), "xml_tag")) {
			Row r;
			// The row holds uid, name, coloruid, while the tag entry is built as uid, colour,
			// name; hence column 2 before column 1.
			if (fetch_row(t, {"uid", "name", "coloruid"}, r))
				doc.fXMLTags.push_back({UID(r.i(0)), UID(r.i(2)), r.s(1)});
		}
	}
	delete doc.fXMLStructure;
	// Up to revision 7799 "elem" is not looked for. If neither it nor a direct "Root" child is
	// found, a new empty "Root" is made, so fXMLStructure is not null afterwards.
	XMLNode* elem = rev > 7799 ? first_named(tree, root, "elem") : nullptr;
	// A document without structure keeps its empty "Root" (and the root's
	// attributes) as a direct child.
	if (!elem)
		elem = child(root, "Root");
	doc.fXMLStructure = elem ? elem->clone() : new XMLNode("Root", XMLNode::kNormal);
	cdocument::xml_structure_changed();
	delete doc.fGuideLines;
	// Set to null at once, since older revisions and files with an empty guides node assign
	// nothing below and the deleted pointer would remain.
	doc.fGuideLines = nullptr;
	if (rev > 10554) {
		XMLNode* guides = first_named(tree, root, "guides");
		if (guides && guides->fChildren && guides->fChildren->length() > 0)
			doc.fGuideLines = guides->clone();
	}
}

void read_layers(cdocument& doc, XMLNode* root)
{
	for (XMLNode* l : children(child(root, "layers"), "layer")) {
		Row r;
		if (!fetch_row(l, {"name", "uid", "visible", "printable", "locked", "selected", "uilayer", "colorindex"}, r))
			continue;
		// Layers whose uilayer is 0 are not taken into the document.
		if (r.i(6) == 0)
			continue;
		auto* layer = new clayer(UIDRef(&doc.fDB, UID(r.i(1))), r.s(0), static_cast<bool16>(r.i(2)),
			static_cast<bool16>(r.i(3)), static_cast<bool16>(r.i(4)), static_cast<bool16>(r.i(6)), r.i(7));
		doc.fLayers.insert(layer, kNoPosition);
		// When several layers are marked as selected, the last one in the file becomes the front
		// layer. A selected layer with uid 0 is ignored.
		if (r.i(5) != 0 && r.i(1) != 0)
			doc.fFrontLayer = UID(r.i(1));
	}
}

void read_colors(cdocument& doc, XMLNode* root, SInt32 rev)
{
	// Swatches and UI colours share one reader. UI colours have both extra columns at any revision
	// that lists them; swatches gain is_process from 13779 and is_visible from 16512. The second
	// implies the first, so is_visible is in column 8 whenever it is read.
	auto add = [&](XMLNode* list, const char* name, bool ui) {
		std::vector<const char*> names = {"name", "uid", "space", "c1", "c2", "c3", "c4"};
		if (ui || rev > 13778)
			names.push_back("is_process");
		if (ui || rev > 16511)
			names.push_back("is_visible");
		for (XMLNode* n : children(list, name)) {
			Row r;
			if (!fetch_row(n, names, r))
				continue;
			const bool process = (ui || rev > 13778) ? r.i(7) == 0 : true;
			auto* c = new ccolor(UIDRef(&doc.fDB, UID(r.i(1))), r.s(0), r.s(2), process, r.r(3), r.r(4), r.r(5),
				r.r(6), IID_ICOLOR);
			c->isUIColor = ui;
			c->swatchIsVisible = (ui || rev > 16511) ? r.i(8) != 0 : true;
			doc.fColors.insert(c);
		}
	};
	add(child(root, "swatches"), "swatch", false);
	if (rev > 16511)
		add(child(root, "uicolors"), "uicolor", true);
}

// Style lists are looked up at any depth below the root, unlike layers, swatches or pages, which
// must lie directly in their container.
void read_styles(cdocument& doc, cxml* tree, XMLNode* root, SInt32 rev)
{
	doc.fParastyles.load(first_named(tree, root, "parastyles"), &doc.fDB, IID_IPARASTYLE);
	doc.fCharstyles.load(first_named(tree, root, "charstyles"), &doc.fDB, IID_ICHARSTYLE);
	doc.fTablestyles.load(first_named(tree, root, "tablestyles"), &doc.fDB, IID_ITABLESTYLE);
	doc.fCellstyles.load(first_named(tree, root, "cellstyles"), &doc.fDB, IID_ICELLSTYLE);
	if (rev > 9719)
		doc.fObjectstyles.load(first_named(tree, root, "objectstyles"), &doc.fDB, IID_IOBJECTSTYLE);
	if (rev > 7509)
		doc.fNumberingLists.load(first_named(tree, root, "numberinglists"), &doc.fDB, IID_INUMBERINGTABLE);
}

void read_sections(cdocument& doc, XMLNode* root)
{
	std::vector<Row> rows;
	for (XMLNode* n : children(child(root, "sections"), "section")) {
		Row r;
		if (fetch_row(n, {"index", "uid", "name", "marker", "type", "continue_num", "start_num", "offset_num",
						  "include_prefix"},
				r))
			rows.push_back(r);
	}
	// Sections enter the document in the order of their index, whatever their order in the file.
	sort_rows_by(rows, 0);
	for (const Row& r : rows) {
		auto* s = new csection(UIDRef(&doc.fDB, UID(r.i(1))));
		s->SetName(PMString(r.s(2)));
		s->SetMarker(PMString(r.s(3)));
		s->SetStyleInfo(r.s(4));
		s->SetContinueFromPrevSection(r.i(5) != 0);
		s->SetStartPageNumber(r.i(6));
		s->SetOffsetFromPrevSection(r.i(7));
		s->SetPageNumberIncludeSectionPrefix(r.i(8) != 0);
		doc.fSections->InsertSection(s, -1);
	}
}

void read_textvariables(cdocument& doc, XMLNode* root)
{
	XMLNode* styles = child(root, "styles");
	for (XMLNode* n : children(child(styles, "textvariables"), "textvariable")) {
		Row r;
		if (!fetch_row(n, {"uid", "name", "type", "styleuid", "content", "text_before", "text_after", "scope", "use",
						  "delete_end_punct", "incl_extension", "incl_path", "emperor_date", "basetype", "formatter",
						  "defaultvalue"},
				r))
			continue;
		auto* v = new ctextvariable(UIDRef(&doc.fDB, UID(r.i(0))));
		// The name, type, content and surrounding texts are stored as tagged text and converted;
		// scope, use, ids, formatter and default value are taken as they stand.
		v->SetName(tagged_to_utf8(r.s(1)));
		v->SetVariableTypeName(tagged_to_utf8(r.s(2)));
		v->SetStyleUID(UID(r.i(3)));
		v->SetContents(tagged_to_utf8(r.s(4)));
		v->SetTextBefore(tagged_to_utf8(r.s(5)));
		v->SetTextAfter(tagged_to_utf8(r.s(6)));
		v->SetScope(r.s(7));
		v->SetUse(r.s(8));
		v->SetDeleteEndPunctuation(r.i(9) != 0);
		v->SetIncludeExtension(r.i(10) != 0);
		v->SetIncludePath(r.i(11) != 0);
		v->SetEmperorDate(r.i(12) != 0);
		v->SetBaseTypeID(r.s(13));
		v->SetFormatterID(r.s(14));
		v->SetExample(r.s(15));
		doc.fTextVariables->AddVariable(v);
	}
}

void read_pages(cdocument& doc, XMLNode* root, SInt32 rev)
{
	std::vector<Row> rows;
	std::vector<const char*> names = {"uid", "num", "width", "height", "pagetemplate"};
	if (rev > 8022)
		names.push_back("section_index");
	for (XMLNode* n : children(child(root, "pages"), "page")) {
		Row r;
		if (fetch_row(n, names, r))
			rows.push_back(r);
	}
	// Pages are added in the order of num. Items, used_in entries and overrides later address
	// pages by index, so this order decides which page they reach.
	sort_rows_by(rows, 1);
	int32 previous = -1;
	for (const Row& r : rows) {
		const double w = r.r(2), h = r.r(3);
		// A page without a positive width and height takes the document's size, and each page
		// takes the document's margins, so read_settings must have run before.
		const PMPoint size = w > 0 && h > 0 ? PMPoint(w, h) : doc.fPageSize;
		// No master is given here: the master spreads do not exist yet, and read assigns them once
		// they and their items are read.
		cpage* page = doc.add_page(UIDRef(&doc.fDB, UID(r.i(0))), kNoPosition, -1, cstring(), size, doc.fMargins,
			kZeroRect, UID());
		// The page's template id (the list's values come with it).
		if (page && r.i(4) > 0)
			IPageTemplatesModelServiceUtils::set_pageinfo(page->fUIDRef, kPageInfoID,
				idtype(static_cast<SInt32>(r.i(4)), 0, 0, ""), cstring(), PMRect_(), PMReal(0));
		const int32 section = rev > 8022 ? r.i(5) : -1;
		// A page keeps its section index only where the section changes; pages that continue a
		// section get -1. Section indexes 0, 0, 1, 1 become 0, -1, 1, -1. Before revision 8023 the
		// value is -1 throughout.
		if (page)
			page->fSectionIndex = section == previous ? -1 : section;
		previous = section;
	}
}

// The ids the file gives its page items are taken before anything made
// during the read (spreads, images, stories) asks for a new one, also when
// the file's last used UID lies below them.
void reserve_item_ids(cdocument& doc, cxml* tree, XMLNode* root)
{
	long top = 0;
	// Used without a null test, so this may run only inside the index scope that read opens. The
	// facts also cover elements that a deferred parse left in the file and that the tree does not
	// hold.
	element_index* index = element_index::active(tree);
	auto scan = [&top, index](XMLNode* list) {
		for (const element_facts& f : index->facts(list)) {
			const unsigned short named = element_facts::kElement | element_facts::kID;
			if ((f.has & named) == named && f.id > top)
				top = f.id;
		}
	};
	scan(child(root, "elements"));
	// The items of master spreads lie in the master nodes and not in "elements", so their ids are
	// scanned too.
	for (XMLNode* m : children(child(root, "masters"), "master"))
		scan(m);
	// UIDs are 32-bit; a highest id beyond that range reserves nothing. With item ids 12 and 40
	// the reservation is made for 40.
	if (top > 0 && top <= 0x7fffffff)
		doc.fDB.reserve_uids(UID(static_cast<int32>(top)));
}

// The page-element entries of a container: (id, page index, own text model)
// of the elements that hang neither in a group nor in text. Such an element
// that lacks one of the three values is passed over, and the log names it.
void collect_entries(element_index* index, XMLNode* container, SInt32 rev, const cstring& prefix, idlist& out)
{
	using F = element_facts;
	for (const F& f : index->facts(container)) {
		if (!(f.has & F::kElement))
			continue;
		if (rev > 4616) {
			// An element counts as free only if it states both parents and both are 0. One with
			// group 17 is skipped silently, since it is read together with its group.
			const unsigned short free = F::kGroup | F::kParentText;
			if ((f.has & free) != free || f.group != 0 || f.parentText != 0)
				continue;
		}
		// Only the first value lacking is reported. Up to revision 4616 no text model is expected,
		// and the entry gets 0 for it.
		const char* lacking = nullptr;
		if (!(f.has & F::kID))
			lacking = "id";
		else if (!(f.has & F::kPage))
			lacking = "parents.pageID";
		else if (rev > 4616 && !(f.has & F::kTextmodel))
			lacking = "textmodel";
		if (lacking) {
			log_missing_value(lacking);
			continue;
		}
		// In the entry, l1 is the item id, l2 the page index and s1 the prefix; read relies on
		// these places. The caller frees the entries with clear(true).
		out.insert(new idtype(f.id, f.page, rev > 4616 ? f.textmodel : 0, prefix));
	}
}

// "XML error in line <n>: <message>" for a syntax error of the last parse
// (the parser's message and the text near the error), the reason of a file
// refused unread ("Cannot open file '<path>': <why>"); empty otherwise.
cstring xml_error_text(const cxml& tree)
{
	const std::string& err = tree.err;
	if (tree.errCode == 0) {
		// A file refused before its parse (not a regular file, larger than
		// the limit of files read whole): the reason names the limit.
		static const std::string kRefused = "Cannot open file '";
		const size_t at = err.find(kRefused);
		if (at == std::string::npos)
			return cstring();
		// Cuts out the one line that begins at the match. Without a line end the length is larger
		// than the rest, and substr then takes all up to the end.
		return cstring(err.substr(at, err.find('\n', at) - at) + "\n");
	}
	static const std::string kHead = "Error while reading XML :  ";
	// The parser's text holds more than the message, so the first line after each marker is picked
	// out; an absent marker gives an empty part.
	size_t at = err.find(kHead);
	std::string message = at == std::string::npos ? std::string() : err.substr(at + kHead.size());
	message = message.substr(0, message.find('\n'));
	static const std::string kNear = "\n\nNear\n\n";
	at = err.find(kNear);
	std::string near = at == std::string::npos ? std::string() : err.substr(at + kNear.size());
	near = near.substr(0, near.find('\n'));
	cstring out(nullptr, "XML error in line %ld: %s (error %ld)", tree.errLine, message.c_str(), tree.errCode);
	if (!near.empty())
		out += cstring(nullptr, ", near '%s'", near.c_str());
	return out + "\n";
}

// The document's master spreads by UID (the first of a UID).
std::unordered_map<int32, cmasterspread*> masters_by_uid(cdocument& doc)
{
	// emplace does not replace an existing key, which is what keeps the first master of a UID.
	std::unordered_map<int32, cmasterspread*> out;
	clist_iterator<cmasterspread> it(&doc.fMasterSpreads);
	for (cmasterspread* m = it.first(); m; m = it.next())
		out.emplace(m->fUIDRef.fUID.uid, m);
	return out;
}

}  // namespace

void vezi_reader::install() { cdocument::set_reader(&vezi_reader::read_file); }

XMLNode* vezi_root(cxml* tree)
{
	// The element is sought among the children of tree->root, which holds the top-level nodes of
	// the document and is not itself the element.
	if (!tree || !tree->root || !tree->root->fChildren)
		return nullptr;
	clist_iterator<XMLNode> it(tree->root->fChildren);
	for (XMLNode* n = it.first(); n; n = it.next()) {
		// An element without children other than its attributes is held as
		// a text node; it is an element all the same.
		if ((n->type == XMLNode::kNormal || n->type == XMLNode::kContent) && !n->write_as_cdata &&
			n->fName == "vkt:elementlist")
			return n;
	}
	return nullptr;
}

// The order of steps matters: settings before pages, because pages take size and margins from
// them; id reservation before anything draws a new UID; pages before page items; master spreads
// before their items; and pages as well as masters before the assignment and the overrides.
ErrorCode vezi_reader::read(cdocument& doc, cxml* tree, cstring& errmess, bool release)
{
	errmess = cstring();
	if (!tree)
		return -1;
	// Makes the index reachable through element_index::active(tree) for the helpers called below.
	element_index::scope scope(tree);
	XMLNode* root = vezi_root(tree);
	if (!root) {
		errmess = "Cannot read version and revision number of file. May by the file is empty or not valid.\n";
		return -1;
	}
	Row v;
	if (!fetch_row(root, {"version", "pluginRevision"}, v)) {
		errmess = "File does not contain any version or revision info. Please use vomra plugins v3.3.1 R4444 at "
				  "least.\n";
		return -1;
	}
	doc.fVomraVersion = v.s(0);
	doc.fVomraRevision = v.s(1);
	const SInt32 rev = static_cast<SInt32>(v.s(1));
	// An empty revision is refused explicitly, and the message then shows "empty" in its place.
	if (v.s(1).empty() || rev <= kRefusedRevision) {
		errmess = cstring(nullptr,
			"This file was created by dovant.vomra plugins prior v3.3.1 R4444. Your revision is %s.\n",
			v.s(1).empty() ? "empty" : v.s(1).c_str());
		return -1;
	}

	read_settings(doc, root, rev);
	reserve_item_ids(doc, tree, root);
	Row p;
	// Joins folder and name with a slash; with an empty folder the name stands alone.
	if (fetch_row(root, {"documentPath", "documentName"}, p))
		doc.fIDPath = p.s(0) + (p.s(0).empty() ? "" : "/") + p.s(1);
	read_structure(doc, tree, root, rev);
	read_layers(doc, root);
	read_colors(doc, root, rev);
	read_styles(doc, tree, root, rev);
	if (rev > 8022)
		read_sections(doc, root);
	if (rev > 10600)
		read_textvariables(doc, root);
	if (rev > 11521) {
		for (XMLNode* n : children(child(root, "uidtranstable"), "uidtrans")) {
			Row r;
			if (fetch_row(n, {"vomragroup", "frame"}, r))
				doc.fUIDTranstable.emplace_back(r.i(0), r.i(1));
		}
	}
	if (rev > 6123)
		read_pages(doc, root, rev);

	const cstring revision = v.s(1);
	ErrorCode result = 0;
	{
		idlist entries;
		XMLNode* elements = child(root, "elements");
		element_index* index = element_index::active(tree);
		collect_entries(index, elements, rev, cstring(), entries);
		// The items' elements are released as they are read only when the
		// index looks them up in the same list the entries come from.
		release = release && elements && index && index->container(cstring()) == elements;
		if (release)
			index->prepare_release(elements);
		clist_iterator<idtype> it(&entries);
		for (idtype* e = it.first(); e; e = it.next()) {
			// Each entry is read with a null parent, which marks an item of a document page; items
			// of masters pass their master page below.
			result = read_frame(doc, tree, e, nullptr, revision);
			if (release)
				index->release(elements, e->l1);
			// An error ends this loop only. The chains of the entries are still linked, and
			// masters, overrides and notes are still read.
			if (result != 0)
				break;
		}
		// Chains are linked after the loop, when the frames they join have been made.
		link_textframes(doc, tree, &entries);
		entries.clear(true);
	}

	if (rev > 6059) {
		XMLNode* masters = child(root, "masters");
		for (XMLNode* n : children(masters, "master")) {
			Row r;
			if (!fetch_row(n, {"id", "prefix", "name", "width", "height", "pagenum", "parentid"}, r))
				continue;
			// A negative count becomes 0 and 5000 becomes 1000, so a wrong number in the file
			// cannot demand an unbounded number of pages.
			const int32 pages = std::clamp<int32>(r.i(5), 0, kMaxMasterPages);
			auto* m = new cmasterspread(UIDRef(&doc.fDB, UID(r.i(0))), r.s(1), r.s(2), PMPoint(r.r(3), r.r(4)), pages,
				UID(r.i(6)));
			// A master spread that could not enter the document's list (its
			// document is not open) belongs to nobody else.
			if (doc.fMasterSpreads.get_pos(m) == kNoPosition)
				delete m;
		}
		// The master nodes by id, in file order.
		std::unordered_map<long, std::vector<XMLNode*>> masterNodes;
		for (XMLNode* n : children(masters, "master")) {
			long id = 0;
			if (n->attr_val("id", id, 0))
				masterNodes[id].push_back(n);
		}
		clist_iterator<cmasterspread> mit(&doc.fMasterSpreads);
		for (cmasterspread* m = mit.first(); m; m = mit.next()) {
			auto found = masterNodes.find(m->fUIDRef.fUID.uid);
			if (found == masterNodes.end())
				continue;
			for (XMLNode* n : found->second) {
				for (XMLNode* u : children(child(n, "used_in"), "page")) {
					long idx = 0;
					// Only page indexes are noted here; they are turned into pages after the items
					// of the masters are read.
					if (u->attr_val("id", idx, 0))
						m->fUsedIn.insert(new idtype(idx));
				}
			}
		}
		idlist entries;
		for (XMLNode* n : children(masters, "master")) {
			long id = 0;
			if (!n->attr_val("id", id, 0))
				continue;
			// The prefix tells where the item lies and also carries the master's id to the loop
			// below, which cuts it out by position.
			const cstring prefix(nullptr, " node vkt:elementlist.masters.master where id = %ld node ", id);
			collect_entries(element_index::active(tree), n, rev, prefix, entries);
		}
		const std::unordered_map<int32, cmasterspread*> byUID = masters_by_uid(doc);
		clist_iterator<idtype> it(&entries);
		for (idtype* e = it.first(); e; e = it.next()) {
			// The text before the id is 48 characters long, so for id 215 the part from 48 on is
			// "215 node " and converts to 215. A change to the wording of the prefix must change
			// this number too.
			const SInt32 masterID = static_cast<SInt32>(cstring(e->s1, 48, static_cast<UInt32>(-1)));
			auto found = byUID.find(masterID);
			cmasterspread* m = found == byUID.end() ? nullptr : found->second;
			// l2 is the item's page index within the master spread. It is tested for being
			// negative before the cast, which would turn -1 into a huge index. Items without a
			// matching master or page are skipped.
			cpage* mp = m && e->l2 >= 0 ? m->get_page(static_cast<uint32>(e->l2)) : nullptr;
			if (!mp)
				continue;
			result = read_frame(doc, tree, e, mp, revision);
			if (result != 0)
				break;
		}
		link_textframes(doc, tree, &entries);
		entries.clear(true);

		// first() starts the iterator again from the beginning, so the masters are passed a second
		// time, now to hand them to their pages.
		for (cmasterspread* m = mit.first(); m; m = mit.next()) {
			clist_iterator<idtype> uit(&m->fUsedIn);
			for (idtype* u = uit.first(); u; u = uit.next()) {
				cpage* page = u->l1 >= 0 ? doc.get_page(static_cast<uint32>(u->l1)) : nullptr;
				if (page)
					page->set_masterspread(m, false, 1);
			}
			// The noted indexes have served their purpose once the pages have their master; true
			// deletes the entries as well.
			m->fUsedIn.clear(true);
		}
		if (rev > 6160) {
			for (XMLNode* n : children(child(masters, "overrides"), "override")) {
				Row r;
				if (!fetch_row(n, {"page", "master", "local"}, r))
					continue;
				cpage* page = r.i(0) >= 0 ? doc.get_page(static_cast<uint32>(r.i(0))) : nullptr;
				if (page)
					page->fMasterOverrideList.AddOverride(UID(r.i(1)), UID(r.i(2)));
			}
		}
	}

	// All notes are created, each with a new UID, before the first is filled. The id from the file
	// is kept apart from that UID, and read_annotation needs it to find the note's content.
	std::vector<cannotation*> notes;
	for (XMLNode* n : children(child(root, "notes"), "note")) {
		long id = 0;
		if (n->attr_val("id", id, 0))
			notes.push_back(new cannotation(UIDRef(&doc.fDB, doc.fDB.get_next_uid()), id));
	}
	for (cannotation* note : notes) {
		read_annotation(doc, tree, note, true);
		doc.fAnnotations.insert(note);
	}
	return result;
}

ErrorCode vezi_reader::read_file(cdocument& doc, cfile& file, bool)
{
	// "hello" takes precedence when both settings are given. With either one the input file is not
	// looked at.
	cstring builtin;
	if (gArgs && gArgs->hello)
		builtin = "hello";
	else if (gArgs && !gArgs->awesometest.empty())
		builtin = "awesome";

	cxml tree(nullptr, true);
	std::vector<element_facts> facts;
	bool parsed = true;
	if (builtin.empty()) {
		const cstring path = file.fullpath();
		if (path.empty() || !file.exists() || file.is_folder()) {
			CAlert::ErrorAlert(cstring(nullptr, "Cannot find file '%s'.", path.c_str()));
			return -49;
		}
		// The page items' elements stay in the file until each is read, so
		// that a long document is not held as one tree; the facts the
		// index needs of them are taken as the parse passes them.
		cxml::deferral how;
		how.rootName = "vkt:elementlist";
		how.containerName = "elements";
		how.readChildren = element_facts::read_children();
		how.markedNames = element_facts::looked_for_names();
		how.look = [&facts](XMLNode* element, size_t, bool marked) {
			// A marked element stays in the tree. For the others the facts are recorded here, and
			// the element itself is left in the file.
			if (marked)
				return false;
			facts.push_back(element_facts::of(element));
			return true;
		};
		parsed = tree.parse_deferring(path, how);
	} else {
		parsed = tree.parse_text(builtin_document(builtin), builtin, cxml::kParserOld);
	}
	// Facts are of use only together with a deferred container; if the parse left none, the index
	// must not receive them.
	if (!tree.deferred_container())
		facts.clear();
	facts.shrink_to_fit();
	// Opened after the parse, because the index takes over the facts, and kept open until read has
	// finished.
	element_index::scope scope(&tree);
	element_index::active(&tree)->take_deferred(std::move(facts));
	// The XML error says more than the reader could about a tree it never got.
	const cstring xmlError = parsed ? cstring() : xml_error_text(tree);
	// What a failed parse left behind is dropped, so read finds no root element and returns an
	// error, and no partial document is loaded.
	if (!parsed)
		tree.clean(true);

	cstring errmess;
	// The tree is local to this function and not used afterwards, so read may release elements as
	// it goes.
	const ErrorCode result = read(doc, &tree, errmess, true);
	// After a failed parse read can only complain about a missing version, so its message gives
	// way to the parser's.
	if (result != 0 && !xmlError.empty())
		errmess = xmlError;
	if (result != 0) {
		if (!builtin.empty())
			CAlert::ErrorAlert(cstring(nullptr, "Cannot read the '%s' template file", builtin.c_str()));
		else if (doc.fTemplateID < 1)
			CAlert::ErrorAlert(cstring(nullptr, "Cannot load file '%s'. Error %ld while reading file.",
				file.fullpath().c_str(), result));
		else
			CAlert::ErrorAlert(
				cstring(nullptr, "Cannot load template %ld. Error %ld while reading file.", doc.fTemplateID, result));
		// The reason follows as a second alert. An error from a page item sets no errmess, so only
		// the first alert appears then.
		if (!errmess.empty())
			CAlert::ErrorAlert(cstring("  ") + errmess);
	}
	return result;
}
