// Product lists, the untyped list operations and the value selectors (see
// productsservice.h).

#include "products/productsservice.h"

#include <memory>
#include <vector>

#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/placeholderaction.h"
#include "services/coreservices.h"
#include "xmldb/cxmltree.h"

using PS = IProductsServiceUtils;

namespace {

// The service hands products and lists around as untyped pointers. These casts check nothing, so a
// pointer to anything else would be read as if it were a product or a list.
PS::product* as_product(void* pp) { return static_cast<PS::product*>(pp); }
PS::products* as_list(clist* li) { return static_cast<PS::products*>(li); }

// Walks a copy of the list, so a duplicate check made while someone steps through li does not move
// li's own cursor.
bool lists_id(PS::products* li, const idtype& id)
{
	PS::products walk(*li);
	for (PS::product* q = walk.first(); q; q = walk.next())
		if (q->id == id)
			return true;
	return false;
}

// The id is a three-part id once one of its parts was written.
void set_id_part(idtype& id, int part, int32 n, const cstring& s)
{
	// All four parts are carried over and one is replaced: writing 7 as part 2 of (5, 0, 0) gives
	// (5, 7, 0). A part outside 1 to 3 stores s and leaves n unused.
	idtype v(id.l1, id.l2, id.l3, id.s1);
	if (part == 1)
		v.l1 = n;
	else if (part == 2)
		v.l2 = n;
	else if (part == 3)
		v.l3 = n;
	else
		v.s1 = s;
	id = v;
}

// Tag slots of a frame's placeholder tag read by template_changed.
constexpr int32 kSlotPageitem = 39;
constexpr int32 kSlotRepetitionParent = 67;

}  // namespace

// --- products ---

void PS::products::insert(product* p, SInt32 position)
{
	// Callers read inserted afterwards to learn whether the list took p, so it has to be false
	// before either early return.
	inserted = false;
	if (!p)
		return;
	// Products with an empty id are not compared, so a list without doubles can still hold several
	// of them.
	if (!allowDoubles && p->id != idtype() && lists_id(this, p->id)) {
		// The list takes p over even when it refuses it. After a refused duplicate the caller must
		// not touch p again.
		delete p;
		return;
	}
	products_imp::insert(p, position < 0 ? kNoPosition : position);
	inserted = true;
}

// The tests run in a fixed order and a product falls into one count at most: one marked toDelete
// is not counted again as a page template. The three pointers may be null, and the kinds they
// stand for are then passed over without adding to the result.
int32 PS::products::count_products(int32 flags, int32* toDelete, int32* pageTemplates, int32* emptyTemplates)
{
	for (int32* c : {toDelete, pageTemplates, emptyTemplates})
		if (c)
			*c = 0;
	int32 result = 0;
	products walk(*this);
	for (product* p = walk.first(); p; p = walk.next()) {
		if (p->toDelete) {
			if (toDelete)
				++*toDelete;
		} else if (!p->is_product()) {
			if (pageTemplates)
				++*pageTemplates;
		} else if (p->pageitem <= 0 && (flags & 0x800000)) {
			// Reached only when the caller sets flag 0x800000. Without it, a product with no page
			// item goes on to the id test and counts as an ordinary one if its first id part is
			// positive.
			if (emptyTemplates)
				++*emptyTemplates;
		} else if (p->id.l1 > 0) {
			++result;
		}
	}
	return result;
}

// Collects into dest the products that start on pageNum, judged by the lowest page number among
// their frames. The products are shared, not copied: dest and this list point at the same objects
// afterwards, so just one of them may delete them.
void PS::products::filter_startpage(products* dest, int32 pageNum, IProductsServiceUtils* srv, bool strictly,
	bool cropPage)
{
	if (!dest || !srv || pageNum < 0)
		return;
	// With doubles forbidden, insert would delete a product whose id dest already has, although
	// this list still points at it. The flag stays on after the call.
	dest->allowDoubles = true;
	products walk(*this);
	for (product* p = walk.first(); p; p = walk.next()) {
		if (p->original && (cropPage || p->fType != product::kPageTemplate))
			dest->insert(p, -1);
		if (!p->has_originals())
			continue;
		// -1 means no page found yet. Frames on pages 4 and 2 and one without a page give 2, as
		// negative page numbers are passed over.
		int32 smallest = -1;
		for (int32 uid : p->inserted->fUIDs) {
			const int32 num = srv->get_page_num(srv->get_page_ref(UIDRef(p->inserted->fDB, UID(uid)), true));
			if (num >= 0 && (smallest < 0 || num < smallest))
				smallest = num;
		}
		if (smallest < 0)
			continue;
		// With a lowest page of 5, pageNum 5 takes the product in both modes, pageNum 3 takes it
		// only when strictly is false, and pageNum 6 does not take it.
		if (smallest == pageNum || (!strictly && smallest > pageNum))
			dest->insert(p, -1);
	}
}

// --- untyped operations ---

clist* PS::create_productlist() { return new products(); }

// Pass deleteProducts as false when other lists or handles still point at the products; the list
// object itself goes either way.
void PS::release_productlist(clist* li, bool deleteProducts)
{
	if (!li)
		return;
	products* l = as_list(li);
	l->clear(deleteProducts);
	delete l;
}

// A refused product stays with the caller, unlike in products::insert, which deletes it. That is
// why the duplicate test is made here first.
bool PS::insertinto_productlist(clist* li, void* pp, int32 position, bool allowDoubles)
{
	if (!li || !pp)
		return false;
	products* l = as_list(li);
	product* p = as_product(pp);
	if (!allowDoubles && p->id != idtype() && lists_id(l, p->id))
		return false;
	// The list's own check is switched off for this one insert, since it would apply the list's
	// setting instead of the allowDoubles argument and could delete p. The old setting is put back
	// afterwards.
	const bool keep = l->allowDoubles;
	l->allowDoubles = true;
	l->insert(p, static_cast<SInt32>(position));
	l->allowDoubles = keep;
	return true;
}

bool PS::seek_productlist(clist* li, int32 position)
{
	if (!li || position < 0)
		return false;
	// The second argument moves the list's cursor to the position, so a following next or prev
	// goes on from there.
	return as_list(li)->get_object(static_cast<SInt32>(position), true) != nullptr;
}

// The caller owns the result. A null templ gives a fresh product; otherwise copy_product does the
// first part, and the copy starts without a list of inserted frames.
void* PS::create_product(void* templ)
{
	product* p = new product();
	if (templ)
		copy_product(templ, p);
	product* t = as_product(templ);
	if (t) {
		// Beyond the transfer values, a created copy takes the build facts.
		p->fPlacement.needsrequest = t->fPlacement.needsrequest;
		p->chapter = t->chapter;
		p->textModelRef = t->textModelRef;
		p->fType = t->fType;
		p->layerRef = t->layerRef;
		p->tagID1 = t->tagID1;
		p->tagID2 = t->tagID2;
		p->pageType = t->pageType;
		p->mergeID = t->mergeID;
		p->notes = t->notes;
		p->vomraGroupID = t->vomraGroupID;
		p->orgPageitem = t->orgPageitem;
		p->changedByUser = t->changedByUser;
		p->docposition = t->docposition;
		p->fromBaseList = t->fromBaseList;
		p->start = t->start;
		p->end = t->end;
	}
	return p;
}

// Takes over the values but not the inserted frames. Copying a product onto itself must stop
// early, because the end of this method would throw away its own frame list.
void PS::copy_product(void* src, void* dest)
{
	product* s = as_product(src);
	product* d = as_product(dest);
	if (!s || !d || s == d)
		return;
	d->id = s->id;
	d->pageitem = s->pageitem;
	d->level = s->level;
	d->original = s->original;
	d->fStatementID = s->fStatementID;
	d->preruleID = s->preruleID;
	d->preruleParams = s->preruleParams;
	d->postruleID = s->postruleID;
	d->postruleParams = s->postruleParams;
	d->adParams = s->adParams;
	d->row1 = s->row1;
	d->row2 = s->row2;
	d->needsBuild = s->needsBuild;
	d->classid = s->classid;
	d->snippet_attr = s->snippet_attr;
	d->visibleInList = s->visibleInList;
	d->toDelete = s->toDelete;
	// Every field as it is: assignment would work needsrequest out again.
	const bool request = s->fPlacement.needsrequest;
	d->fPlacement = s->fPlacement;
	d->fPlacement.needsrequest = request;
	// The frame list is deleted only if d owns it, and the pointer is cleared in both cases.
	// Sharing the list of s would leave two products pointing at one object.
	if (d->freeInserted)
		delete d->inserted;
	d->inserted = nullptr;
	d->freeInserted = false;
}

void PS::release_product(void* pp) { delete as_product(pp); }

// A selector that yields a text or frames leaves the starting 0 in place, so 0 can also mean that
// the selector has no number.
int32 PS::productvalue_number(void* pp, value_selector sel)
{
	int32 number = 0;
	cstring text;
	get_productvalue(pp, sel, number, text, nullptr, nullptr);
	return number;
}

cstring PS::productvalue_text(void* pp, value_selector sel)
{
	int32 number = 0;
	cstring text;
	get_productvalue(pp, sel, number, text, nullptr, nullptr);
	return text;
}

// Writes just the output that belongs to the selector and leaves the others alone; with a null
// product nothing is written. Callers therefore set their variables before the call, as the two
// methods above do.
void PS::get_productvalue(void* pp, value_selector sel, int32& number, cstring& text, UIDRef* ref,
	UIDList* frames)
{
	product* p = as_product(pp);
	if (!p)
		return;
	placement& pl = p->fPlacement;
	switch (sel) {
	case id: number = p->id.l1; break;
	case id2: number = p->id.l2; break;
	case id3: number = p->id.l3; break;
	// The placement's page item wins when it is positive: 12 there and 7 in the product gives 12,
	// while 0 there gives 7.
	case pageitemid: number = pl.fPageitemID > 0 ? pl.fPageitemID : p->pageitem; break;
	case docid: number = pl.fDocID; break;
	case masterpage: text = pl.fMasterpage; break;
	case grid: text = pl.fGrid; break;
	case gridid: number = pl.fGridID; break;
	case element: text = pl.fGridElement; break;
	case elementid: number = pl.fGridElementID; break;
	case needsrequest: number = pl.needsrequest ? 1 : 0; break;
	case defined: number = pl.defined ? 1 : 0; break;
	case level: number = p->level; break;
	case substatement: number = p->fStatementID; break;
	case classid: number = p->classid; break;
	case row1: text = p->row1; break;
	case row2: text = p->row2; break;
	case pre_ruleid: number = p->preruleID; break;
	case pre_ruleparams: text = p->preruleParams; break;
	case post_ruleid: number = p->postruleID; break;
	case post_ruleparams: text = p->postruleParams; break;
	case adparams: text = p->adParams; break;
	case stringid: text = p->id.s1; break;
	case snippet_attr: text = p->snippet_attr; break;
	case textmodel:
		if (ref)
			*ref = p->textModelRef;
		break;
	case start: number = p->get_start(true); break;
	case end: number = p->get_end(true); break;
	case type: number = p->fType; break;
	case layer:
		if (ref)
			*ref = p->layerRef;
		break;
	case tagID1: number = p->tagID1; break;
	case tagID2: number = p->tagID2; break;
	case pagetype: number = p->pageType; break;
	case originals:
		// A product without a list yields an empty one, so frames left in the caller's variable
		// from before do not survive.
		if (frames)
			*frames = p->inserted ? *p->inserted : UIDList();
		break;
	case usedpageitem: number = p->orgPageitem; break;
	case preview_buttonstate: number = p->preview_buttonstate; break;
	case preview_linkscript: number = p->preview_linkscript; break;
	case docposition: number = p->docposition; break;
	case toDelete: number = p->toDelete ? 1 : 0; break;
	// This selector can be set but not read; number keeps the value the caller gave it.
	case template_changed: break;
	}
}

// The counterpart of get_productvalue: the selector decides which argument is used and the rest
// are ignored. The products service does not check the number's range here.
void PS::set_productvalue(void* pp, value_selector sel, int32 number, const cstring& text, UIDRef* ref,
	UIDList* frames)
{
	product* p = as_product(pp);
	if (!p)
		return;
	placement& pl = p->fPlacement;
	switch (sel) {
	case id: set_id_part(p->id, 1, number, text); break;
	case id2: set_id_part(p->id, 2, number, text); break;
	case id3: set_id_part(p->id, 3, number, text); break;
	case stringid: set_id_part(p->id, 4, number, text); break;
	// Both places are written because reading prefers the placement. Setting 9 in the product
	// alone would still read back an older 12 from the placement.
	case pageitemid:
		p->pageitem = number;
		pl.fPageitemID = number;
		break;
	case docid: pl.fDocID = number; break;
	case masterpage: pl.fMasterpage = text; break;
	case grid: pl.fGrid = text; break;
	case gridid: pl.fGridID = number; break;
	case element: pl.fGridElement = text; break;
	case elementid: pl.fGridElementID = number; break;
	case needsrequest: pl.needsrequest = number != 0; break;
	case defined: pl.defined = number != 0; break;
	case level: p->level = number; break;
	case substatement: p->fStatementID = number; break;
	case classid: p->classid = number; break;
	case row1: p->row1 = text; break;
	case row2: p->row2 = text; break;
	case pre_ruleid: p->preruleID = number; break;
	case pre_ruleparams: p->preruleParams = text; break;
	case post_ruleid: p->postruleID = number; break;
	case post_ruleparams: p->postruleParams = text; break;
	case adparams: p->adParams = text; break;
	case snippet_attr: p->snippet_attr = text; break;
	case textmodel: p->textModelRef = ref ? *ref : UIDRef::gNull; break;
	case start: p->set_start(number); break;
	case end: p->set_end(number); break;
	case type: p->fType = static_cast<product::type>(static_cast<int32_t>(number)); break;
	case layer: p->layerRef = ref ? *ref : UIDRef::gNull; break;
	case tagID1: p->tagID1 = number; break;
	case tagID2: p->tagID2 = number; break;
	case pagetype: p->pageType = static_cast<PageType>(static_cast<int32_t>(number)); break;
	case originals:
		p->clear_originals();
		if (frames) {
			if (p->freeInserted)
				delete p->inserted;
			// The product keeps its own copy, so the caller's list may change or go afterwards.
			// freeInserted records that ownership for the next set and for copy_product.
			p->inserted = new UIDList(*frames);
			p->freeInserted = true;
		}
		break;
	// Ignored on purpose of the switch: the value read under this selector is the one
	// recheck_template finds.
	case usedpageitem: break;
	case preview_buttonstate: p->preview_buttonstate = number; break;
	case preview_linkscript: p->preview_linkscript = number; break;
	case docposition: p->docposition = number; break;
	case toDelete: p->toDelete = number != 0; break;
	// Three meanings in one number: 1 marks the template as changed by the user, -1 has the frames
	// examined to decide, and anything else takes the mark away.
	case template_changed:
		if (number == 1)
			p->changedByUser = true;
		else if (number == -1)
			recheck_template(p);
		else
			p->changedByUser = false;
		break;
	}
}

// Compares the page item recorded in the placed frames with the product's own. A difference counts
// as a user change unless the product's page item is the left, middle or right item of the one
// found.
void PS::recheck_template(product* p)
{
	bool changed = false;
	int32 pageitemFound = 0;
	if (p->inserted) {
		for (int32 uid : p->inserted->fUIDs) {
			const UIDRef frame(p->inserted->fDB, UID(uid));
			long v = 0;
			cstring s;
			IFrameLinkServiceUtils::get_tag_value(frame, kSlotRepetitionParent, v, s, false);
			// Frames that name a repetition parent are passed over; the first other frame with a
			// positive page item decides.
			if (v != 0)
				continue;
			v = 0;
			IFrameLinkServiceUtils::get_tag_value(frame, kSlotPageitem, v, s, false);
			if (v > 0) {
				pageitemFound = v;
				break;
			}
		}
	}
	if (pageitemFound > 0 && pageitemFound != p->pageitem) {
		// Written as soon as the items differ, even if the spread test below then clears the
		// change.
		p->orgPageitem = pageitemFound;
		changed = true;
		SInt32 left = 0, middle = 0, right = 0;
		bool found = false;
		datapool pool = ICoreServiceUtils::get_datapool(false, true);
		if (pool.dbased()) {
			std::unique_ptr<database::query> q(pool.dbc()->new_query());
			if (q) {
				// Not used later, but the statement returns four columns and each needs a target
				// in the same order.
				SInt32 spread = 0;
				q->send("select spreadID, leftid, middleid, rightid from pageitems where id = ?");
				*q << static_cast<SInt32>(pageitemFound);
				*q >> spread >> left >> middle >> right;
				if (q->execute())
					while (q->fetch())
						found = true;
			}
		} else if (pool.xmled() && !pool.soaped()) {
			cxmltree t("pageitems.xml", pool, false, ICoreServiceUtils::get_treebuffer(),
				ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_xmlentities(),
				ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
			cstring position;
			t.send("select spread.position, spread.leftitem, spread.middleitem, spread.rightitem");
			t.send(" node pageitems.pageitem where id = ?");
			t << static_cast<SInt32>(pageitemFound);
			t >> position >> left >> middle >> right;
			if (t.execute(false))
				while (t.fetch())
					found = true;
		}
		// With page item 12 in the product and 30 in the frame, a row for 30 whose left item is 12
		// means no change. If no row or no data source is found, the change stands.
		if (found && (p->pageitem == left || p->pageitem == middle || p->pageitem == right))
			changed = false;
	}
	p->changedByUser = changed;
}

cstring PS::gettext(int32, const cstring&, int32) { return cstring(); }

// Returns the previous setting, so a caller can switch it for a while and put it back.
bool PS::change_autofill(bool v)
{
	const bool old = stAutofill;
	stAutofill = v;
	return old;
}

// The loaded flag falls together with the lists, since a flag left on would vouch for lists that
// are now empty. The script lists are cleared with them, and the result is 0 in every case.
ErrorCode PS::release_pageitems()
{
	fPageitemsLoaded = false;
	for (simples* l : {&stPageitems, &stPageitemsInMenu, &stPageitemsInMenu2, &stDomains})
		l->clear(true);
	build_preactions().clear(true);
	stCheckSizeAfterScripts().clear(true);
	stSupportScripts.clear(true);
	return 0;
}
