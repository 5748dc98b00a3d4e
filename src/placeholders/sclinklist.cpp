#include "placeholders/sclinklist.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "base/mergesort.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/frame/frameref.h"
#include "edit/frame/frametext.h"
#include "edit/frame/framethread.h"
#include "edit/item/itemscript.h"
#include "edit/table/tablescript.h"
#include "edit/textmodel.h"
#include "edit/textpositions.h"
#include "facades/layoutfacades.h"
#include "facades/zorder.h"
#include "items/chierarchy.h"
#include "items/layertest.h"
#include "items/placeholdertag.h"
#include "placeholders/funcvars.h"
#include "placeholders/linkcodes.h"
#include "placeholders/taglinkservice.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cscript.h"
#include "sdk/resultcodes.h"
#include "services/syncservice.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace {


cdocument* doc_of(const UIDRef& ref) { return ref.fDB ? ref.fDB->get_document() : nullptr; }

// The page number (1-based) of the page a frame lies on; -1 for none.
int32 page_number(const UIDRef& frameRef) { return page::get2(frameRef); }

// Fills a new link from a found placeholder.
void fill(sclink& l, const tagref& r)
{
	if (IDataLinkDataTagTextAttr* tag = r.tag) {
		l.value.classid = tag->GetClassID();
		l.value.id = tag->GetID();
		l.value.placeholderid = tag->GetPlaceholderID();
		l.value.state = tag->GetState();
		const int32 len = r.endPos - r.startPos;
		auto vars = [&](int32 action, PlaceHolderFunctionVariable::ActionType kind) {
			return PlaceHolderFunctionVariableUtils::getResultFuncVars(tag, action, kind, false, true, r.textModel,
				r.startPos, len, r.frameRef);
		};
		l.fFuncVars_Load = vars(tag->GetSelectID(), PlaceHolderFunctionVariable::kLoadAction);
		l.fFuncVars_Write = vars(tag->GetStoreID(), PlaceHolderFunctionVariable::kWriteAction);
		l.fFuncVars_Sync = vars(tag->GetSyncID(), PlaceHolderFunctionVariable::kSyncAction);
		l.fFuncVars_Build = vars(tag->GetLovID(), PlaceHolderFunctionVariable::kBuildAction);
	}
	l.value.isframe = r.isFrame ? 1 : 0;
	l.value.pos = r.startPos;
	l.value.len = r.endPos - r.startPos;
	l.bbox = r.bbox;
	l.textModel = r.textModel;
	l.frameRef = r.frameRef;
	l.value.pgnum = r.isFrame ? page_number(r.frameRef)
	                          : page_number(textmodel::text_query_frame(r.textModel, r.startPos));
	l.value.content = cstring();
	l.layer = cstring();
	l.imagePath = cstring();
}

}  // namespace

void sort_tagrefs(std::vector<tagref*>& refs, bool (*less)(const tagref*, const tagref*))
{
	stable_merge_sort(refs, less);
}

sclinklist::~sclinklist()
{
	clear_links();
	for (sclink* l : fTaken) {
		sclinks::forget_link(l);
		delete l;
	}
}

void sclinklist::take_out(sclink* link)
{
	if (!link || get_pos(link) < 0)
		return;
	remove_object(link);
	fTaken.push_back(link);
}

void sclinklist::clear_links()
{
	for (sclink* l = first(); l; l = next()) {
		sclinks::forget_link(l);
		delete l;
	}
	clear(false);
}

ErrorCode sclinklist::collect(int32 page, const cstring& layer, tagref::findType itype, Sorttype sorttype,
	bool mustLinked, bool checkTextCoordinates, PlaceholderDefinitions_* plids, UIDList* frames)
{
	clear_links();
	UIDList list;
	UIDRef pageRef;
	if (frames) {
		list = *frames;
	} else {
		cdocument* doc = GetFrontDocument();
		cpage* pg = doc && page >= 1 ? doc->get_page(static_cast<uint32>(page - 1)) : nullptr;
		if (!pg)
			return -1;
		pageRef = pg->get_uidref();
		const ErrorCode r = get_allpageframes(pageRef, layer, list, false);
		if (r != 0)
			return r;
	}
	tagrefs found;
	ITagLinkServiceUtils::collect_placeholders(&found, list, pageRef, plids, itype, mustLinked, checkTextCoordinates);
	std::vector<tagref*> refs;
	for (tagref* r = found.first(); r; r = found.next())
		refs.push_back(r);
	switch (sorttype) {
	case sortColumnwise:
		sort_tagrefs(refs, SortFramesByCol);
		break;
	case sortRowwise:
		sort_tagrefs(refs, SortFramesByRow);
		break;
	case sortByZOrder:
		sort_tagrefs(refs, SortFramesByZOrder);
		break;
	default:
		std::reverse(refs.begin(), refs.end());
		break;
	}
	for (const tagref* r : refs) {
		if (!r->isFrame && !frames) {
			// Text that flowed onto another page or into an inline frame
			// gives no link; a frame that is no page item ends the walk.
			const UIDRef frame = textmodel::text_query_frame(r->textModel, r->startPos);
			if (!frame)
				continue;
			if (!frame::page_item(frame))
				break;
			if (IPageItemTypeUtils().IsInline(frame))
				continue;
			if (ITagLinkServiceUtils::get_page_ref(frame, true).fUID != pageRef.fUID)
				continue;
		}
		auto* l = new sclink();
		fill(*l, *r);
		insert(l, -1);
	}
	return 0;
}

ErrorCode sclinklist::collect(ctextmodel* textModel, int32 pos, int32 len, bool mustLinked, bool checkTextCoordinates,
	PlaceholderDefinitions_* plids)
{
	clear_links();
	tagrefs found;
	ITagLinkServiceUtils::collect_placeholders(&found, textModel, pos, len, plids, mustLinked, checkTextCoordinates);
	std::vector<tagref*> refs;
	for (tagref* r = found.first(); r; r = found.next())
		refs.push_back(r);
	sort_tagrefs(refs, SortByPosition);
	for (const tagref* r : refs) {
		auto* l = new sclink();
		fill(*l, *r);
		insert(l, -1);
	}
	return 0;
}

ErrorCode sclinklist::get_allpageframes(const UIDRef& pageRef, const cstring& layer, UIDList& list, bool16)
{
	list = UIDList();
	if (!pageRef)
		return linkcodes::kPageNotFoundErr;
	auto* page = pageRef.fDB ? dynamic_cast<cpage*>(pageRef.get_data()) : nullptr;
	if (!page)
		return -1;
	list = page->get_pageframes();
	if (layer.empty())
		return 0;
	cdocument* doc = doc_of(pageRef);
	const int32 index = layer::index(doc ? doc->get_uidref() : UIDRef(), layer);
	if (index == layer::kNoLayer)
		return 0;
	for (int32 i = list.size(); i-- > 0;)
		if (!check_layer(list.GetRef(i), index))
			list.Remove(i);
	return 0;
}

bool sclinklist::check_layer(const UIDRef& pageItemRef, int32 layerIndex) { return item_on_layer(pageItemRef, layerIndex); }

bool SortFramesByRow(const tagref* a, const tagref* b)
{
	if (!a || !b)
		return false;
	return a->bbox.Top() < b->bbox.Top() || (a->bbox.Top() == b->bbox.Top() && a->bbox.Left() < b->bbox.Left());
}

bool SortFramesByCol(const tagref* a, const tagref* b)
{
	if (!a || !b)
		return false;
	return a->bbox.Left() < b->bbox.Left() || (a->bbox.Left() == b->bbox.Left() && a->bbox.Top() < b->bbox.Top());
}

bool SortFramesByZOrder(const tagref* a, const tagref* b)
{
	if (!a || !b)
		return false;
	const chierarchy* fa = frame::page_item(a->frameRef);
	const chierarchy* fb = frame::page_item(b->frameRef);
	if (!fa || !fb || fa->GetRootUID() != fb->GetRootUID())
		return false;
	return Arranger().IsLessThan(a->frameRef, b->frameRef);
}

bool SortFramesByPage(const tagref* a, const tagref* b)
{
	if (!a || !b)
		return false;
	const int32 pa = get_page_index(a->frameRef), pb = get_page_index(b->frameRef);
	if (pa != pb)
		return pa < pb;
	if (a->textModel && a->textModel == b->textModel)
		return a->startPos < b->startPos;
	const PMRect_ ba = frame::get_bbox(a->frameRef, 1), bb = frame::get_bbox(b->frameRef, 1);
	return ba.Top() < bb.Top() || (ba.Top() == bb.Top() && ba.Left() < bb.Left());
}

bool SortByPosition(const tagref* a, const tagref* b)
{
	if (!a || !b || !a->textModel || a->textModel != b->textModel)
		return false;
	const int32 ta = get_table_anchor(a->textModel, a->startPos), tb = get_table_anchor(b->textModel, b->startPos);
	return ta < tb || (ta == tb && a->startPos < b->startPos);
}

int32 get_page_index(const UIDRef& frameRef)
{
	if (!frameRef)
		return 0;
	cdocument* doc = doc_of(frameRef);
	if (!doc || !frame::page_item(frameRef))
		return 0;
	UIDRef f = frameRef;
	IPageItemTypeUtils types;
	while (types.IsInline(f)) {
		UIDRef outer;
		int32 textPos = 0;
		if (frame::parent(f, outer, textPos, false) != 0 || !outer)
			return 0;
		f = outer;
	}
	const UID page = ILayoutUtils().GetOwnerPageUID(f);
	if (page.uid == 0)
		return 0;
	return doc->get_page_index(page);
}

int32 get_table_anchor(ctextmodel* textModel, int32 textIndex)
{
	if (!textModel || textIndex < textModel->GetPrimaryStoryThreadSpan())
		return textIndex;
	const int32 n = textModel->fTableModels.GetModelCount(false);
	for (int32 i = 0; i < n; ++i) {
		ctablemodel* t = textModel->fTableModels.QueryNthModel(i);
		if (!t)
			continue;
		const int32 start = textModel->id_index_of_table(t->get_uidref());
		if (start >= 0 && textIndex >= start && textIndex < start + t->GetTextLength())
			return static_cast<int32>(table::get_anchorpos(t->get_uidref(), nullptr));
	}
	return textIndex;
}

PlaceholderDefinitions* create_placeholder_defs(sclinklist* src)
{
	auto* defs = new PlaceholderDefinitions();
	if (!src)
		return defs;
	clist_iterator<sclink> it(src);
	for (sclink* l = it.first(); l; l = it.next())
		defs->insert(new PlaceholderDefinition(l->value.placeholderid, l->keyvalues, l->actionType), -1);
	return defs;
}
