/*
 * Matches an item's layer against a layer index; the reference form resolves item and document,
 * then defers to the pointer form.
 */
#include "items/layertest.h"

#include "document/cdocument.h"
#include "document/clayer.h"
#include "items/chierarchy.h"

bool item_on_layer(const chierarchy* item, cdocument* doc, int32 layerIndex)
{
	if (layerIndex < -2)
		return true;
	if (!item || !doc)
		return false;
	if (layerIndex == -2)
		return doc->fFrontLayer.uid != 0 && item->fLayerUID == doc->fFrontLayer;
	if (layerIndex == -1) {
		const clayer* l = doc->find_layer(item->fLayerUID, nullptr);
		return l && l->IsVisible();
	}
	const UID layer = doc->get_nth_layer(layerIndex);
	// Without the zero test, an item with layer UID 0 would match a lookup that gave UID 0.
	return layer.uid != 0 && item->fLayerUID == layer;
}

bool item_on_layer(const UIDRef& item, int32 layerIndex)
{
	// Decided before get_data(), so no item is resolved for it.
	if (layerIndex < -2)
		return true;
	auto* h = item ? dynamic_cast<chierarchy*>(item.get_data()) : nullptr;
	return item_on_layer(h, item.fDB ? item.fDB->get_document() : nullptr, layerIndex);
}
