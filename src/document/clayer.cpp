/*
 * Answers questions about a document's layers by walking its clayers list, which get_layers()
 * fetches again for each call. Indexes are therefore current positions and shift when layers are
 * added or removed. Changes to the list go through the document's add_layer and remove_layer
 * instead of being made here.
 */
#include "document/clayer.h"

#include "document/cdocument.h"
#include "sdk/calert.h"

clayer::clayer(const UIDRef& ref, const cstring& name, bool16 visible, bool16 printable, bool16 locked,
	bool16 isUILayer, int32 colorIndex)
	: cdocobject(ref, IID_IDOCUMENTLAYER, false),
	  fName(name),
	  fIsUILayer(isUILayer),
	  fVisible(visible),
	  fPrintable(printable),
	  fLocked(locked),
	  fColorIndex(colorIndex)
{
}

clayers* cdoclayers::get_layers() const
{
	cdocument* doc = get_document();
	return doc ? &doc->fLayers : nullptr;
}

int32 cdoclayers::GetCount() const
{
	clayers* layers = get_layers();
	return layers ? layers->length() : 0;
}

UID cdoclayers::FindByName(const PMString& name) const
{
	clist_iterator<clayer> it(get_layers());
	for (clayer* l = it.first(); l; l = it.next()) {
		if (static_cast<const std::string&>(l->fName) == static_cast<const std::string&>(name))
			return l->fUIDRef.fUID;
	}
	return UID();
}

clayer* cdoclayers::QueryLayer(int32 n) const { return clist_iterator<clayer>(get_layers()).get_object(n); }

UIDRef cdoclayers::GetLayerUIDRef(int32 n) const
{
	clayer* l = QueryLayer(n);
	return l ? l->fUIDRef : UIDRef::gNull;
}

int32 cdoclayers::GetLayerIndex(const clayer* layer) const
{
	if (!layer)
		return -1;
	// The list reports a miss as kNoPosition, which is turned into the -1 that both GetLayerIndex
	// overloads give.
	const SInt32 pos = clist_iterator<clayer>(get_layers()).get_pos(const_cast<clayer*>(layer));
	return pos == kNoPosition ? -1 : pos;
}

int32 cdoclayers::GetLayerIndex(UID layerUID) const
{
	// UID 0 stands for no object, so it is turned away before it could match a layer that has no
	// UID.
	if (layerUID.uid == 0)
		return -1;
	clist_iterator<clayer> it(get_layers());
	int32 i = 0;
	// i advances together with the iterator, so the result is an index that QueryLayer accepts.
	for (clayer* l = it.first(); l; l = it.next(), ++i) {
		if (l->fUIDRef.fUID == layerUID)
			return i;
	}
	return -1;
}

void cdoclayers::Add(clayer* layer, int32 pos)
{
	cdocument* doc = get_document();
	// Without a document nothing takes the layer over, and it still belongs to the caller.
	if (doc)
		doc->add_layer(layer, pos);
}

void cdoclayers::Remove(clayer* layer)
{
	cdocument* doc = get_document();
	if (doc && layer)
		doc->remove_layer(layer->fUIDRef.fUID);
}

void cdoclayers::Move(int32, int32) { CAlert::WarningAlert("cdoclayers::Move not implemented"); }

UIDRef cdoclayers::GetNextActiveLayer(const clayer*)
{
	CAlert::WarningAlert("cdoclayers::GetNextActiveLayer not implemented");
	return UIDRef::gNull;
}

UIDRef cdoclayers::GetNextActiveLayer(int32)
{
	CAlert::WarningAlert("cdoclayers::GetNextActiveLayer not implemented");
	return UIDRef::gNull;
}

void cdoclayers::GenerateNewLayerName(PMString* name, bool16)
{
	// The number comes from the count alone: three layers give "Layer 4", whatever the existing
	// ones are called.
	if (name)
		*name = PMString(cstring(nullptr, "Layer %ld", GetCount() + 1));
}

UID cdoclayers::GetLeastUsedLayerColor()
{
	CAlert::WarningAlert("cdoclayers::GetLeastUsedLayerColor not implemented");
	return UID();
}
