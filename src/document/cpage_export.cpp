// The PDF export of a page: page boxes (grown by the bleed each side really
// has and the printer marks' margins), the spread-wide PDF page, master and
// page items in drawing order, notes, printer marks; and the two orderings of
// page items.

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/clogfile.h"
#include "base/mergesort.h"
#include "base/optquote.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/pagebox.h"
#include "document/pdfsetup.h"
#include "document/vezi_annotation.h"
#include "items/framehandles.h"
#include "items/itemlimits.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "settings/runstate.h"
#include "text/textwrap.h"

namespace {

// The reference document and reading-order flag of the comparators; set only
// while a sort runs.
cdocument* stDoc = nullptr;
bool stLeftFirst = true;

// Where an item stands in its chain: the chain's first frame and the number
// of links back to it; for links that run in a ring, the ring's lowest
// frame in memory (the same whichever frame of the ring it is found from)
// and no count.
struct chain_place {
	const chierarchy* first = nullptr;
	int32 pos = 0;
	bool ring = false;
};
using chain_places = std::unordered_map<const chierarchy*, chain_place>;

// What the comparators ask again and again during one sort, found once:
// layer positions by layer UID and the chain places of the items sorted.
// Made lazily, so a sort that never asks costs nothing; set only while a
// sort runs. earlier: the places the run's last sort found (null outside a
// run).
struct z_order_cache {
	std::unordered_map<int32, int32> layers;
	chain_places places;
	const chain_places* earlier = nullptr;
};
z_order_cache* stCache = nullptr;
z_order_run* stRun = nullptr;

// Where the first page of a spread-wide PDF page placed its origin: the later
// pages of the spread stand at that offset plus their x0.
struct spread_page_state {
	bool hasBleed = false;
	double offsetX = 0;
	double offsetY = 0;
	// The marks of the PDF page (its first page's) and its trimmed size.
	printer_marks* marks = nullptr;
	double width = 0;
	double height = 0;
};
spread_page_state stSpreadPage;


int32 layer_position(cdocument* doc, const UID& layer)
{
	int32 index = -1;
	if (!doc || !doc->find_layer(layer, &index))
		return -1;
	return index;
}

// Whether the note belongs to the page: it names the page, the page's
// position or an item lying directly on the page.
// The group id of an item that heads its product group; 0 for every other
// item.
int32 group_of_head(chierarchy* item)
{
	const long group = item->vomra_group();
	return group != 0 && group == item->fUIDRef.fUID.uid ? static_cast<int32>(group) : 0;
}

bool note_on_page(cannotation* note, cpage* page, cdocument* doc)
{
	switch (note->referenceType) {
	case cannotation::kReferenceTypePage:
		return note->referenceUID == page->fUIDRef.fUID.uid;
	case cannotation::kReferenceTypePageIndex:
		return doc->get_page_num(page) == note->referenceUID + 1;
	case cannotation::kReferenceTypeFrame: {
		clist_iterator<chierarchy> it(&page->fChildren);
		for (chierarchy* item = it.first(); item; item = it.next())
			if (item->fUIDRef.fUID.uid == note->referenceUID)
				return true;
		return false;
	}
	case cannotation::kReferenceTypeVomraGroup: {
		clist_iterator<chierarchy> it(&page->fChildren);
		for (chierarchy* item = it.first(); item; item = it.next())
			if (const int32 group = group_of_head(item))
				if (doc->fUIDTranstable.get_persistent_uid(static_cast<unsigned long>(group)) ==
					note->parentUIDsGroup)
					return true;
		return false;
	}
	default:
		return false;
	}
}

bool is_empty_sides(const PMRect_& r)
{
	return ToDouble(r.left) == 0 && ToDouble(r.top) == 0 && ToDouble(r.right) == 0 && ToDouble(r.bottom) == 0;
}

// The preset's bleed as the page of that side has it: the preset's left and
// right are exchanged on a left page.
PMRect_ side_bleed(const PMRect_& b, PageType side)
{
	PMRect_ out = b;
	if (side == kLeftPage) {
		out.left = b.right;
		out.right = b.left;
	}
	return out;
}

// The bleed each side of a PDF page really has: the preset's "/BleedOffset",
// or the document's bleed with "/UseDocumentBleed", for the side of the page
// that holds that edge (first is the PDF page's first page, last the page
// whose right edge closes it). A side facing the spine (noLeft, noRight) of a
// page exported on its own has none. Empty without a preset.
PMRect_ pdf_page_bleed(cdocument* doc, cpage* first, cpage* last, bool noLeft, bool noRight)
{
	PMRect_ b(0.0, 0.0, 0.0, 0.0);
	const cstring prefs = gArgs ? helpers::get_pdf_prefs(gArgs->pdfsettings) : cstring();
	if (prefs.empty())
		return b;
	bool useDocumentBleed = false;
	if (helpers::get_pdf_pref(prefs, "/UseDocumentBleed", &useDocumentBleed)) {
		if (!useDocumentBleed)
			helpers::get_pdf_pref(prefs, "/BleedOffset", &b);
		else if (doc)
			b = doc->fBleed;
	}
	PMRect_ out = side_bleed(b, first->get_pagetype());
	out.right = side_bleed(b, last->get_pagetype()).right;
	if (noLeft)
		out.left = 0.0;
	if (noRight)
		out.right = 0.0;
	return out;
}

}  // namespace

// The chain places the run's last sort found, and chain_link_changes() as
// it found them.
struct z_order_run::memory {
	UInt64 changes = 0;
	chain_places places;
};

z_order_run::z_order_run() : fMemory(std::make_unique<memory>()), fOuter(stRun)
{
	fMemory->changes = chain_link_changes();
	stRun = this;
}

z_order_run::~z_order_run() { stRun = fOuter; }

void cdocument::index_notes(bool on)
{
	fNoteIndex.reset();
	if (!on)
		return;
	fNoteIndex = std::make_unique<NoteIndex>();
	clist_iterator<cannotation> it(&fAnnotations);
	size_t at = 0;
	for (cannotation* note = it.first(); note; note = it.next(), ++at) {
		const std::pair<size_t, cannotation*> entry(at, note);
		switch (note->referenceType) {
		case cannotation::kReferenceTypePage:
			fNoteIndex->fByPage[note->referenceUID].push_back(entry);
			break;
		case cannotation::kReferenceTypePageIndex:
			fNoteIndex->fByIndex[note->referenceUID].push_back(entry);
			break;
		case cannotation::kReferenceTypeFrame:
			fNoteIndex->fByFrame[note->referenceUID].push_back(entry);
			break;
		case cannotation::kReferenceTypeVomraGroup:
			fNoteIndex->fByGroup[note->parentUIDsGroup].push_back(entry);
			break;
		default:
			break;
		}
	}
	// Only notes of groups look persistent ids up; without them (a product
	// build writing each spread as it goes has no notes) nothing is walked.
	if (!fNoteIndex->fByGroup.empty())
		for (const auto& p : fUIDTranstable)
			fNoteIndex->fPersistent.try_emplace(p.second, p.first);
}

std::vector<cannotation*> cdocument::notes_of_page(cpage* page)
{
	std::vector<cannotation*> out;
	if (!page)
		return out;
	if (!fNoteIndex) {
		clist_iterator<cannotation> it(&fAnnotations);
		for (cannotation* note = it.first(); note; note = it.next())
			if (note_on_page(note, page, this))
				out.push_back(note);
		return out;
	}
	std::vector<std::pair<size_t, cannotation*>> found;
	auto take = [&found](const std::unordered_map<int32, std::vector<std::pair<size_t, cannotation*>>>& map,
					int32 key) {
		auto it = map.find(key);
		if (it != map.end())
			found.insert(found.end(), it->second.begin(), it->second.end());
	};
	take(fNoteIndex->fByPage, page->fUIDRef.fUID.uid);
	take(fNoteIndex->fByIndex, get_page_num(page) - 1);
	clist_iterator<chierarchy> it(&page->fChildren);
	for (chierarchy* item = it.first(); item; item = it.next()) {
		take(fNoteIndex->fByFrame, item->fUIDRef.fUID.uid);
		if (fNoteIndex->fByGroup.empty())
			continue;
		if (const int32 group = group_of_head(item)) {
			const auto persistent = fNoteIndex->fPersistent.find(group);
			take(fNoteIndex->fByGroup, persistent == fNoteIndex->fPersistent.end() ? group : persistent->second);
		}
	}
	// In list order, each note once (a note naming an item that lies on
	// the page twice is still exported once).
	std::sort(found.begin(), found.end());
	found.erase(std::unique(found.begin(), found.end()), found.end());
	for (const auto& f : found)
		out.push_back(f.second);
	return out;
}

namespace {

int32 cached_layer_position(const UID& layer)
{
	if (!stCache)
		return layer_position(stDoc, layer);
	auto [at, added] = stCache->layers.try_emplace(layer.uid, 0);
	if (added)
		at->second = layer_position(stDoc, layer);
	return at->second;
}

// The place of frame f as this sort or the run's last sort found it; null
// when neither did.
const chain_place* known_place(const chierarchy* f)
{
	if (auto at = stCache->places.find(f); at != stCache->places.end())
		return &at->second;
	if (const chain_places* earlier = stCache->earlier)
		if (auto at = earlier->find(f); at != earlier->end())
			return &at->second;
	return nullptr;
}

// The place of item in its chain, found by walking the links back to the
// first frame or to the nearest frame whose place is known (one this sort
// placed, or one the run's last sort placed: mostly on the page before).
// Only the items sorted are remembered. A ring (also one the walk runs
// into) is found by Brent's method, without remembering the frames passed;
// the walk has then gone round the ring whole and seen its lowest frame.
chain_place cached_place(const chierarchy* item)
{
	if (const chain_place* known = known_place(item)) {
		const chain_place place = *known;
		stCache->places.emplace(item, place);
		return place;
	}
	chain_place place;
	chain_walk back{&chierarchy::fPrev, item};
	const chierarchy* lowest = item;
	int32 steps = 0;
	while (back.step()) {
		++steps;
		if (const chain_place* known = known_place(back.at)) {
			place = *known;
			if (!place.ring)
				place.pos += steps;
			stCache->places.emplace(item, place);
			return place;
		}
		if (std::less<const chierarchy*>()(back.at, lowest))
			lowest = back.at;
	}
	place.first = back.ring ? lowest : back.at;
	place.pos = back.ring ? 0 : steps;
	place.ring = back.ring;
	stCache->places.emplace(item, place);
	return place;
}

}  // namespace

bool sortByZ(chierarchy* a, chierarchy* b)
{
	if (!a || !b)
		return false;
	if (cached_layer_position(a->fLayerUID) < cached_layer_position(b->fLayerUID))
		return true;
	if (!a->fPrev && !a->fNext)
		return false;  // a's chain is a alone
	if (stCache) {
		// In a ring every other frame of the ring follows a.
		const chain_place aAt = cached_place(a);
		const chain_place bAt = cached_place(b);
		if (aAt.ring)
			return bAt.ring && bAt.first == aAt.first && a != b;
		return !bAt.ring && bAt.first == aAt.first && aAt.pos < bAt.pos;
	}
	const UIDList chain = a->get_chain();
	const int32 bAt = chain.Location(b->fUIDRef.fUID);
	if (bAt >= 0) {
		const int32 aAt = chain.Location(a->fUIDRef.fUID);
		return aAt >= 0 && aAt < bAt;
	}
	return false;
}

bool sortByXYZ(chierarchy* a, chierarchy* b)
{
	if (!a || !b)
		return false;
	const PMRect_ A = a->get_bbox(chierarchy::kStrokePath, nullptr);
	const PMRect_ B = b->get_bbox(chierarchy::kStrokePath, nullptr);
	// Each direction: 1 when b comes later, -1 when earlier, 0 when it does
	// not decide; the order's first direction decides first.
	const int byX = B.left > A.right ? 1 : B.left < A.left ? -1 : 0;
	const int byY = B.top > A.top ? 1 : B.top < A.top ? -1 : 0;
	const int first = stLeftFirst ? byX : byY;
	const int second = stLeftFirst ? byY : byX;
	if (first != 0)
		return first > 0;
	if (second != 0)
		return second > 0;
	return sortByZ(a, b);
}

namespace {

void sort_items(chierarchies& items, cdocument* doc, bool (*less)(chierarchy*, chierarchy*))
{
	std::vector<chierarchy*> v;
	clist_iterator<chierarchy> it(&items);
	for (chierarchy* item = it.first(); item; item = it.next())
		v.push_back(item);
	z_order_cache cache;
	z_order_run::memory* run = stRun ? &stRun->remembered() : nullptr;
	if (run) {
		if (run->changes != chain_link_changes()) {
			run->places.clear();
			run->changes = chain_link_changes();
		}
		cache.earlier = &run->places;
	}
	stDoc = doc;
	stCache = &cache;
	if (run) {
		// Every chained item is placed, so that the next sort finds this
		// one's items to stop at.
		for (chierarchy* item : v)
			if (item && (item->fPrev || item->fNext))
				cached_place(item);
	}
	stable_merge_sort(v, less);
	stCache = nullptr;
	stDoc = nullptr;
	if (run)
		run->places = std::move(cache.places);
	items.clear(false);
	for (chierarchy* item : v)
		items.insert(item);
}

// "width=W height=H" with both numbers as "%f" writes them.
cstring size_options(double w, double h)
{
	cstring s("width=");
	append_fixed6(s, w);
	s << " height=";
	append_fixed6(s, h);
	return s;
}

// " name={a b c d}" with the numbers as "%f" writes them, appended to out.
void append_box(cstring& out, const char* name, double a, double b, double c, double d)
{
	out << ' ' << name << "={";
	for (double v : { a, b, c, d }) {
		append_fixed6(out, v);
		out << ' ';
	}
	static_cast<std::string&>(out).back() = '}';
}

}  // namespace

void sort_items_by_z(chierarchies& items, cdocument* doc)
{
	sort_items(items, doc, sortByZ);
}

void sort_items_by_xyz(chierarchies& items, cdocument* doc, bool leftFirst)
{
	stLeftFirst = leftFirst;
	sort_items(items, doc, sortByXYZ);
}

PMRect_ cpage::get_visible_rect(bool removeHidden, bool wholeSpread)
{
	PMRect_ result(0.0, 0.0, fSize.x, fSize.y);
	if (wholeSpread) {
		cspread* spread = get_spread();
		if (!spread)
			return result;
		double x = 0;
		for (int32 i = 0; i < spread->count_pages(); ++i) {
			cpage* pg = spread->get_page(static_cast<uint32>(i));
			if (!pg)
				continue;
			PMRect_ r = pg->get_visible_rect(removeHidden, false);
			if (i == 0) {
				result = r;
			} else {
				r.left += x;
				r.right += x;
				result.Union(r);
			}
			x += pg->fSize.x.fRealValue;
		}
		return result;
	}
	bool any = false;
	PMRect_ box;
	clist_iterator<chierarchy> it(&fChildren);
	for (chierarchy* item = it.first(); item; item = it.next()) {
		const PMRect_ r = item->get_bbox(chierarchy::kOuterBBOx, nullptr);
		if (!any)
			box = r;
		else
			box.Union(r);
		any = true;
	}
	if (any && box.Width() > 0.0 && box.Height() > 0.0) {
		result = box;
		if (removeHidden)
			result = visible_items_rect(box);
	}
	return result;
}

ErrorCode cpage::export_(PDF* pdf, ExportState state, bool)
{
	if (!pdf)
		return -1;
	cdocument* doc = get_document();

	// 2, 3: this page's place in its PDF page.
	cspread* spread = get_spread();
	const int32 n = spread ? get_num_in_spread() : 0;
	const int32 c = spread ? spread->count_pages() : 1;
	bool first = true;
	bool last = true;
	double W = fSize.x.fRealValue;
	double H = fSize.y.fRealValue;
	double x0 = 0;
	if (gArgs && gArgs->spreadwise && c > 1) {
		first = n == 0;
		last = n + 1 >= c;
		for (int32 i = 0; i < c; ++i) {
			cpage* pg = spread->get_page(static_cast<uint32>(i));
			if (!pg)
				continue;
			if (first && i > 0) {
				W += pg->fSize.x.fRealValue;
				if (pg->fSize.y.fRealValue > H)
					H = pg->fSize.y.fRealValue;
			}
			if (!first && i < n)
				x0 += pg->fSize.x.fRealValue;
		}
	}

	// 4, 5: the page options and boxes.
	cstring options = size_options(W, H);
	double offsetX = 0, offsetY = 0, bottomBleed = 0;
	bool hasBleed = false;
	if (state == kExport && first) {
		cpage* lastPage = this;
		if (gArgs && gArgs->spreadwise && c > 1)
			if (cpage* pg = spread->get_page(static_cast<uint32>(c - 1)))
				lastPage = pg;
		const bool innerSpreadPage = !(gArgs && gArgs->spreadwise) && c > 1;
		PMRect_ b = pdf_page_bleed(doc, this, lastPage, innerSpreadPage && n != 0, innerSpreadPage && n + 1 < c);
		if (fit_page_box(this, W, H, b) != 0)
			return -1;
		if (gArgs && !gArgs->pdfsettings.empty())
			fPrinterMarks.init(gArgs->pdfsettings, b);
		const PMRect_ m = fPrinterMarks.get_margins();
		const double ml = ToDouble(m.left), mt = ToDouble(m.top), mr = ToDouble(m.right), mb = ToDouble(m.bottom);
		W = std::min(W, kMaxPageSide - ToDouble(b.left) - ToDouble(b.right) - ml - mr);
		H = std::min(H, kMaxPageSide - ToDouble(b.top) - ToDouble(b.bottom) - mt - mb);
		options = size_options(W, H);
		if (!is_empty_sides(b) || !is_empty_sides(m)) {
			// The trim box stands at the left bleed; the page's content
			// starts there too.
			const double bl = ToDouble(b.left), br = ToDouble(b.right);
			const double bt = ToDouble(b.top), bb = ToDouble(b.bottom);
			const double Wb = W + bl + br;
			const double Hb = H + bt + bb;
			options = size_options(Wb, Hb);
			append_box(options, "mediabox", 0.0, 0.0, Wb + ml + mr, Hb + mt + mb);
			append_box(options, "bleedbox", ml, mb, Wb + ml, Hb + mb);
			append_box(options, "trimbox", bl + ml, bb + mb, W + bl + ml, H + bb + mb);
			append_box(options, "artbox", bl + ml, bb + mb, W + bl + ml, H + bb + mb);
			hasBleed = true;
			offsetX = bl + ml;
			offsetY = bt + mt;
			bottomBleed = bb + mb;
		}
		if (gArgs && gArgs->crop) {
			PMRect_ r = get_visible_rect(false, gArgs->spreadwise);
			r.left -= gArgs->cropRect.left;
			r.top -= gArgs->cropRect.top;
			r.right += gArgs->cropRect.right;
			r.bottom += gArgs->cropRect.bottom;
			if (r.IsValid()) {
				options << cstring(nullptr, " cropbox={%f %f %f %f}", r.left.fRealValue + offsetX,
					H - r.bottom.fRealValue + bottomBleed, r.right.fRealValue + offsetX,
					H - r.top.fRealValue + bottomBleed);
			}
		}
		if (doc && doc->fBlendingSpace == "cmyk")
			options << " transparencygroup={colorspace=DeviceCMYK}";
		else if (doc && doc->fBlendingSpace == "rgb")
			options << " transparencygroup={colorspace=DeviceRGB}";
		PDF_begin_page_ext(pdf, 0, 0, options.c_str());
		page_limits_reset();
		stSpreadPage.hasBleed = hasBleed;
		stSpreadPage.offsetX = offsetX;
		stSpreadPage.offsetY = offsetY;
		stSpreadPage.marks = &fPrinterMarks;
		stSpreadPage.width = W;
		stSpreadPage.height = H;
	}

	// 6: the page's origin within its PDF page.
	ErrorCode result = 0;
	if (state == kExport) {
		++gRenderedPages;
		clogfile::write("\t# Exporting page %ld%s\n", gPage, gPages > 0 ? cstring(nullptr, " / %ld", gPages).c_str() : "");
		++gPage;
		double dx = x0, dy = 0;
		if (stSpreadPage.hasBleed) {
			dx += stSpreadPage.offsetX;
			dy += stSpreadPage.offsetY;
		}
		PDF_save(pdf);
		if (dx != 0 || dy != 0)
			PDF_translate(pdf, dx, dy);
		draw_page_elments(pdf);
	}

	// 7: master items not overridden here, then the page's own items.
	chierarchies items;
	std::set<chierarchy*> listed;
	IDataBase* db = fUIDRef.fDB;
	if (cmasterpages* masters = collect_masterpages()) {
		// The first override of each master item.
		std::unordered_map<int32, UID> overrides;
		for (const auto& pair : fMasterOverrideList.fOverrides)
			overrides.emplace(pair.first.uid, pair.second);
		clist_iterator<cmasterpage> mit(masters);
		for (cmasterpage* mp = mit.first(); mp; mp = mit.next()) {
			clist_iterator<chierarchy> it(&mp->fChildren);
			for (chierarchy* item = it.first(); item; item = it.next()) {
				chierarchy* drawn = item;
				if (auto over = overrides.find(item->fUIDRef.fUID.uid); over != overrides.end()) {
					cdocobject* o = db && over->second.uid != 0 ? db->get_object(over->second) : nullptr;
					drawn = o && o->fInterfaceID == IID_IHIERARCHY ? static_cast<chierarchy*>(o) : nullptr;
				}
				if (!drawn || !listed.insert(drawn).second)
					continue;
				drawn->set_drawing_page(this);
				items.insert(drawn);
			}
		}
		masters->clear(false);
		delete masters;
	}
	{
		clist_iterator<chierarchy> it(&fChildren);
		for (chierarchy* item = it.first(); item; item = it.next()) {
			if (!listed.insert(item).second)
				continue;
			item->set_drawing_page(this);
			items.insert(item);
		}
	}

	if (doc) {
		// 9, 10: drawing order, then every item draws itself. The wrapping
		// frames of a page are collected once for all its text frames.
		const textwrap::page_scope wraps;
		sort_items_by_z(items, doc);
		clist_iterator<chierarchy> it(&items);
		for (chierarchy* item = it.first(); item; item = it.next()) {
			cdocobject* parent = item->fParent;
			const ErrorCode err = item->export_(pdf, state, true);
			item->fParent = parent;
			if (err != 0) {
				CAlert::ErrorAlert(cstring(nullptr, "Error %d while exporting frame %d\n", static_cast<int>(err),
					static_cast<int>(item->fUIDRef.fUID.uid)));
				result = err;
				break;
			}
		}
	}
	// 11: the items no longer draw for this page.
	{
		clist_iterator<chierarchy> it(&items);
		for (chierarchy* item = it.first(); item; item = it.next())
			item->set_drawing_page(nullptr);
		items.clear(false);
	}

	if (doc) {
		// 12: the notes that belong to this page (results are not used).
		for (cannotation* note : doc->notes_of_page(this))
			note->export_(pdf, state, true);
	}

	// 13: the printer marks, once per PDF page round its trimmed size, and
	// the end of the PDF page.
	if (state == kExport) {
		PDF_restore(pdf);
		if (last) {
			if (printer_marks* marks = stSpreadPage.marks; marks && marks->any()) {
				PDF_save(pdf);
				if (stSpreadPage.hasBleed)
					PDF_translate(pdf, stSpreadPage.offsetX, stSpreadPage.offsetY);
				marks->draw(pdf, stSpreadPage.width, stSpreadPage.height);
				PDF_restore(pdf);
			}
			stSpreadPage.marks = nullptr;
			PDF_end_page_ext(pdf, "");
		}
	}
	return result;
}
