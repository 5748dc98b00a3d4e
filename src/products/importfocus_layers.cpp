// The building engine: ignored layers and background items
// (FixIgnoreLayers, OnIgnoreLayer, OnIgnorePage, GetPageRange, HideExisting)
// and the reading order of frames (sort_by_pos).

#include <algorithm>
#include <vector>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "base/mergesort.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/idatabase.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "items/chierarchy.h"
#include "products/importfocus.h"
#include "services/vomragroups.h"

namespace {

// An ignore entry is either one of four keywords, each built from the shared prefix, or a plain
// layer name. FixIgnoreLayers compares this keyword and the background one with the whole entry,
// but tests the other two as prefixes, because a layer name follows them.
const cstring kInvisibles = cstring(ImportFocus::kIgnorePrefix) + "invisibles";
const cstring kExcept = cstring(ImportFocus::kIgnorePrefix) + "except";
const cstring kBehind = cstring(ImportFocus::kIgnorePrefix) + "behind";
const cstring kBackground = cstring(ImportFocus::kIgnorePrefix) + "background";

bool starts_with(const cstring& s, const cstring& prefix)
{
	// Searching backwards from position 0 can match only at the very start, so a long entry is not
	// scanned to its end.
	return std::string(s.c_str()).rfind(prefix.c_str(), 0) == 0;
}

// Cuts off the first from characters and then the blanks around the remainder. An entry that is no
// longer than that, or has only blanks left, gives an empty string. With from 13, thirteen
// characters followed by "  Text " give "Text".
cstring trimmed_rest(const cstring& s, size_t from)
{
	std::string t = s.c_str();
	t = t.size() > from ? t.substr(from) : std::string();
	const size_t a = t.find_first_not_of(" \t\r\n");
	if (a == std::string::npos)
		return cstring();
	const size_t b = t.find_last_not_of(" \t\r\n");
	return cstring(t.substr(a, b - a + 1));
}

// Strips one pair of equal quotes: 'Text' becomes Text, while a name with two different quotes
// comes back unchanged. The size test keeps a single quote character, which is its own front and
// back, from counting as a pair.
cstring unquoted(const cstring& s)
{
	const std::string t = s.c_str();
	if (t.size() >= 2 && (t.front() == '\'' || t.front() == '"') && t.back() == t.front())
		return cstring(t.substr(1, t.size() - 2));
	return s;
}

// Keeps the list free of duplicates, since several entries can hit the same layer. FixIgnoreLayers
// depends on this when it takes a layer out again with a single Location and Remove.
void add_layer(UIDList& out, const clayer* l)
{
	if (l && out.DoesNotContain(l->get_uidref().fUID))
		out.Append(l->get_uidref().fUID);
}

// Invisible user layers and visible user layers named "Scrollable Content"
// are always ignored.
bool always_ignored(const clayer* l)
{
	static const cstring kScrollable("Scrollable Content");
	return l->IsUILayer() && (!l->IsVisible() || l->fName == kScrollable);
}

void add_always_ignored(cdocument* doc, UIDList& out)
{
	for (clayer* l : list_items(doc->fLayers))
		if (always_ignored(l))
			add_layer(out, l);
}

// Whether doc has a layer always ignored; with a layer UID given, whether
// that layer is one. Walks the layers in place (asked for every frame).
bool has_always_ignored(cdocument* doc, const UID* layer)
{
	clist_iterator<clayer> it(&doc->fLayers);
	for (clayer* l = it.first(); l; l = it.next())
		if ((!layer || l->get_uidref().fUID == *layer) && always_ignored(l))
			return true;
	return false;
}

// Only the build-usage slot is read (every frame of every product is asked).
bool is_build_support(const UIDRef& f)
{
	// Starts at 0 so that a read that sets nothing counts as no build support.
	int64_t usage = 0;
	cstring text;
	frame::get_tag_value(f, frame::kSlotForBuild, usage, text);
	return static_cast<int32>(usage) == 2;
}

}  // namespace

namespace {

// The smart-item data of a frame as far as its info slot holds it (the link
// and net area types among them); the other slots are not read (asked for
// every frame of every product).
frame::smart_item_data smart_info(const UIDRef& f)
{
	frame::smart_item_data d(f, false);
	int64_t unused = 0;
	cstring text;
	frame::get_tag_value(f, frame::kSlotSmartitemInfo, unused, text);
	frame::parse_smart_info(text, d);
	return d;
}

}  // namespace

int32 ImportFocus::netto_area_type(const UIDRef& f)
{
	return smart_info(f).nettoAreaType;
}

int32 ImportFocus::smart_link_type(const UIDRef& f)
{
	return smart_info(f).type;
}

double ImportFocus::netto_area_overlap(const UIDRef& f, const UIDRef& other)
{
	// A null other is passed on as an empty list, not as a list holding a null UID.
	return ToDouble(DataPanelGroupServices::get_intersection(UIDList(f), other ? UIDList(other) : UIDList()));
}

ErrorCode ImportFocus::FixIgnoreLayers(const UIDRef& docRef, StringList& ignoreLayers, bool excludeFrontLayer,
	bool writeLog, UIDList& outIgnoreLayers, StringList& outIgnoreLayersList, const UIDRef& tmpLayer)
{
	// Done before the checks below, so an error return leaves an empty layer list bound to the
	// database of docRef.
	outIgnoreLayers = UIDList(docRef.fDB);
	// Copies the entries by value before the output list is cleared. The caller may pass the same
	// list as input and output, and clear(true) would otherwise destroy the strings still to be
	// read.
	std::vector<cstring> entries;
	for (cstring* e : list_items(ignoreLayers))
		entries.push_back(*e);
	outIgnoreLayersList.clear(true);
	for (const cstring& e : entries)
		outIgnoreLayersList.insert(new cstring(e), -1);
	if (!docRef)
		return 201;
	// Covers a reference without a database, a database without a document and a document without
	// layers. The entry list has already been handed out by then, so a caller gets it even with an
	// error code.
	cdocument* doc = docRef.fDB ? docRef.fDB->get_document() : nullptr;
	if (!doc || doc->fLayers.length() == 0)
		return 1212;
	// Entries add up: each can put layers on the list, and none removes what another one added.
	// Exceptions are applied after the loop, to the combined result.
	for (const cstring& e : entries) {
		if (e.length() == 0)
			continue;
		if (e == kInvisibles) {
			for (clayer* l : list_items(doc->fLayers))
				if (l->IsUILayer() && !l->IsVisible())
					add_layer(outIgnoreLayers, l);
		}
		else if (starts_with(e, kExcept)) {
			// The 13 skips prefix and keyword together; both words taking a name have six letters,
			// so one offset serves both. It has to change along with kIgnorePrefix. If no layer
			// bears the name, the loop below puts each user layer on the list.
			const cstring name = trimmed_rest(e, 13);
			for (clayer* l : list_items(doc->fLayers))
				if (l->IsUILayer() && l->GetName() != name)
					add_layer(outIgnoreLayers, l);
		}
		else if (starts_with(e, kBehind)) {
			const cstring name = trimmed_rest(e, 13);
			// Finds the position of the first layer with that name, counting layers of any kind.
			// An unknown name leaves -1, and the second loop then stops at once and ignores
			// nothing.
			int32 at = -1, i = 0;
			for (clayer* l : list_items(doc->fLayers)) {
				if (l->GetName() == name) {
					at = i;
					break;
				}
				i++;
			}
			i = 0;
			for (clayer* l : list_items(doc->fLayers)) {
				// Layers before the named one are taken, the named one is not. With the layers A,
				// B, C and the name C, at is 2 and A and B are added if they are user layers. The
				// index has to advance for other layers too, or it would no longer fit at.
				if (i >= at)
					break;
				if (l->IsUILayer())
					add_layer(outIgnoreLayers, l);
				i++;
			}
		}
		else if (e == kBackground) {
			// Takes the first user layer in list order and stops; layers of other kinds ahead of
			// it are passed over.
			for (clayer* l : list_items(doc->fLayers))
				if (l->IsUILayer()) {
					add_layer(outIgnoreLayers, l);
					break;
				}
		}
		else {
			// A plain name may be quoted. Layer names need not be unique here: each user layer of
			// that name is added.
			const cstring name = unquoted(e);
			for (clayer* l : list_items(doc->fLayers))
				if (l->IsUILayer() && l->GetName() == name)
					add_layer(outIgnoreLayers, l);
		}
	}
	if (excludeFrontLayer) {
		const UIDRef front = IProductsServiceUtils::init()->get_front_layer(UIDRef::gNull);
		// UIDs mean something only within their own database, so a front layer belonging to
		// another document must not remove a layer here that happens to have the same number.
		if (front && front.fDB == docRef.fDB) {
			const int32 at = outIgnoreLayers.Location(front.fUID);
			if (at >= 0)
				outIgnoreLayers.Remove(at);
		}
	}
	if (tmpLayer) {
		const int32 at = outIgnoreLayers.Location(tmpLayer.fUID);
		if (at >= 0)
			outIgnoreLayers.Remove(at);
	}
	// Has to come after the two removals: a front or temporary layer that is always ignored goes
	// back on the list here.
	add_always_ignored(doc, outIgnoreLayers);
	if (writeLog && !outIgnoreLayers.IsEmpty()) {
		wlog(outIgnoreLayers.Length() == 1 ? "# Import ignores this layer : " : "# Import ignores this layers :\n");
		for (int32 i = 0; i < outIgnoreLayers.Length(); i++) {
			const clayer* l = doc->find_layer(outIgnoreLayers[i], nullptr);
			if (l)
				wlog("\t'%s' with UID %d\n", l->GetName().c_str(), static_cast<int>(outIgnoreLayers[i].uid));
			else
				wlog("\tUnknown layer %d\n", static_cast<int>(outIgnoreLayers[i].uid));
		}
	}
	return 0;
}

ErrorCode ImportFocus::FixIgnoreLayers(const UIDRef& docRef, const cstring& iignoreLayers, bool excludeFrontLayer,
	bool writeLog, UIDList& outIgnoreLayers, StringList* ignoreLayersList, const UIDRef& tmpLayer)
{
	outIgnoreLayers.Clear();
	StringList entries;
	cscanner sc(iignoreLayers, nullptr, true, cscanner::cplus, true, false, false, false);
	// Reading ends at the first token that is not a string_, so whatever follows it in the text is
	// not taken as an entry.
	while (sc.yylex(true, true) == cscanner::string_)
		entries.insert(new cstring(sc.yytext), -1);
	StringList temp;
	StringList& into = ignoreLayersList ? *ignoreLayersList : temp;
	const ErrorCode res =
		FixIgnoreLayers(docRef, entries, excludeFrontLayer, writeLog, outIgnoreLayers, into, tmpLayer);
	// The other overload put its own copies into the output list, so freeing these strings leaves
	// the caller's list intact. The strings in ignoreLayersList belong to the caller; temp stands
	// in when none was given.
	entries.clear(true);
	temp.clear(true);
	return res;
}

bool16 ImportFocus::OnIgnoreLayer(const UIDRef& frameRef, const UIDList& iignoreLayers, const UIDList& unplaced)
{
	if (!frameRef)
		return false;
	// An unplaced frame or a build support is ignored whatever its layer, so both tests precede
	// the layer lookup.
	if (unplaced.Contains(frameRef.fUID))
		return true;
	if (is_build_support(frameRef))
		return true;
	// The layers ignored are those given and those always ignored.
	cdocument* doc = frameRef.fDB->get_document();
	// Shortcut for the case in which no layer can be ignored: the frame's own layer need not be
	// fetched and only the master item test remains.
	if (iignoreLayers.IsEmpty() && !(doc && has_always_ignored(doc, nullptr)))
		return IsOverridenMasteritem(frameRef);
	chierarchy* item = dynamic_cast<chierarchy*>(frameRef.get_data());
	if (!item || item->GetLayerUID().uid == 0)
		return false;
	const UID layer = item->GetLayerUID();
	if (iignoreLayers.Contains(layer) || (doc && has_always_ignored(doc, &layer)))
		return true;
	return IsOverridenMasteritem(frameRef);
}

// True if no frame in the list speaks against ignoring it; the first one that does ends the loop.
// Deleted frames have no say, so a non-empty list of nothing but deleted frames gives true.
// Without background layers the decision rests on build support alone, and the unplaced list is
// not consulted.
bool16 ImportFocus::OnIgnoreLayer(const UIDList& frames, const UIDList& bkLayers, const UIDList& unplaced)
{
	if (frames.IsEmpty())
		return false;
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	for (int32 i = 0; i < frames.Length(); i++) {
		const UIDRef f = frames.GetRef(i);
		if (!f.ExistsInDB())
			continue;
		if (!bkLayers.IsEmpty()) {
			if (srv->is_frame(f, false) && !OnIgnoreLayer(f, bkLayers, unplaced))
				return false;
		}
		else if (!is_build_support(f))
			return false;
	}
	return true;
}

// True if none of the frames lies on a wanted page. With startPage 3, frames on pages 1 and 2 are
// ignored, while one on page 4 gives false, unless thisPageOnly is set, when only page 3 counts.
// Items that are no frames or have no page are skipped. An empty list or a start page below 1
// ignores nothing.
bool16 ImportFocus::OnIgnorePage(const UIDList& frames, int32 startPage, bool thisPageOnly)
{
	if (frames.IsEmpty() || startPage < 1)
		return false;
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	for (int32 i = 0; i < frames.Length(); i++) {
		const UIDRef f = frames.GetRef(i);
		if (!f.ExistsInDB() || !srv->is_frame(f))
			continue;
		const UIDRef page = srv->get_page_ref(f, false);
		if (!page)
			continue;
		const int32 n = srv->get_page_num(page);
		if (thisPageOnly ? n == startPage : n >= startPage)
			return false;
	}
	return true;
}

ErrorCode ImportFocus::GetPageRange(const UIDList& frames, int32& first, int32& last)
{
	first = last = 0;
	if (frames.IsEmpty())
		return -1;
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	for (int32 i = 0; i < frames.Length(); i++) {
		const int32 n = srv->get_page_num(srv->get_page_ref(frames.GetRef(i), false));
		// The first frame seeds both ends; starting from the zeros above would hold first at 0.
		// Pages 4, 2, 5 give 2 and 5.
		if (i == 0)
			first = last = n;
		first = std::min(first, n);
		last = std::max(last, n);
	}
	return 0;
}

bool16 ImportFocus::HideExisting(const UIDRef& frameRef, const UIDList& exceptThis)
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	if (!frameRef || netto_area_type(frameRef) == 3)
		return false;
	const UIDRef page = srv->get_page_ref(frameRef, false);
	if (!page)
		return false;
	UIDList frames;
	GetFramesOfPage(frames, page, true, true);
	PMReal l, t, r, b;
	// The frame by its inner stroke bounds, the others by their outer ones.
	frame::bbox(frameRef, l, t, r, b, false, Geometry::kInnerStrokeBounds, false);
	// Must be taken before the loop, which reuses l, t, r and b for the other frames.
	const PMRect_ own(l, t, r, b);
	const int32 ownArea = netto_area_type(frameRef);
	for (int32 i = 0; i < frames.Length(); i++) {
		const UIDRef o = frames.GetRef(i);
		if (o == frameRef || OnIgnoreLayer(o, fIgnoreLayers, fUnplaced) || exceptThis.Contains(o.fUID))
			continue;
		const int32 area = netto_area_type(o);
		if (area == 3)
			continue;
		if (area != 0 || ownArea != 0) {
			netto_area_overlap(frameRef, o);
			continue;
		}
		frame::bbox(o, l, t, r, b, false, Geometry::kOuterStrokeBounds, false);
		const PMRect_ i2 = Intersection(own, PMRect_(l, t, r, b));
		// Both sides must be positive, so frames that merely share an edge, with an intersection
		// of width or height 0, do not count as overlapping.
		if (i2.Width() > 0 && i2.Height() > 0)
			return true;
	}
	return false;
}

namespace {

constexpr double kTolerance = 1e-8;

PMRect_ inner_bounds(const UIDRef& f)
{
	PMReal l, t, r, b;
	frame::bbox(f, l, t, r, b, false, Geometry::kInnerStrokeBounds, false);
	return PMRect_(l, t, r, b);
}

// Upper frames come first, and at equal tops the one further left. Tops of 100 and 100 with lefts
// of 50 and 20 put the second frame first. Differences below the tolerance count as equal, so
// rounding noise in a top does not override the left edge.
bool sortByXY(const PMRect_& a, const PMRect_& b)
{
	const double at = ToDouble(a.Top()), bt = ToDouble(b.Top());
	if (at < bt - kTolerance)
		return true;
	const bool sameTop = at - bt < kTolerance && bt - at < kTolerance;
	return sameTop && ToDouble(a.Left()) < ToDouble(b.Left()) - kTolerance;
}

}  // namespace

void sort_by_pos(UIDList& list)
{
	if (list.IsEmpty())
		return;
	struct entry {
		UID uid;
		PMRect_ r;
		bool valid;
	};
	std::vector<entry> v;
	for (int32 i = 0; i < list.Length(); i++) {
		const UIDRef ref = list.GetRef(i);
		// Bounds are measured once per frame, not in each comparison. A null reference is not
		// measured; its valid flag makes the comparison below false in both directions, so its
		// empty rectangle never decides an order.
		v.push_back({ ref.fUID, ref ? inner_bounds(ref) : PMRect_(), static_cast<bool>(ref) });
	}
	stable_merge_sort(v, [](const entry& a, const entry& b) { return a.valid && b.valid && sortByXY(a.r, b.r); });
	list.Clear();
	for (const entry& e : v)
		list.Append(e.uid);
}
