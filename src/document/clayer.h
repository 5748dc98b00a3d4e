#pragma once
// Document layers: clayer, the document's layer list clayers and the
// layer-list interface object cdoclayers.
//
// A layer is a registered document object (IID_IDOCUMENTLAYER) with a name,
// visibility, printability, a lock and a colour index. The document owns its
// layers (clayers::clear(true) deletes them). cdoclayers is built with the
// null reference (not registered) and reaches the document through fDocRef;
// with a null reference or a document that is not open its operations give 0,
// UID 0, null, -1 or do nothing. Three operations the renderer does not
// support issue a warning alert and change nothing.

#include "document/cdocview.h"
#include "base/clist.h"
#include "document/cdocobject.h"
#include "sdk/pmstring.h"

class clayer : public cdocobject {
public:
	cstring fName;
	bool16 fIsUILayer = false;
	bool16 fVisible = true;
	bool16 fPrintable = true;
	bool16 fLocked = false;
	int32 fColorIndex = 0;

	// Note the order: the user-layer flag comes after the three state flags.
	clayer(const UIDRef& ref, const cstring& name, bool16 visible, bool16 printable, bool16 locked, bool16 isUILayer,
		int32 colorIndex);

	cstring GetName() const { return fName; }
	bool16 IsVisible() const { return fVisible; }
	bool16 IsPrintable() const { return fPrintable; }
	bool16 IsLocked() const { return fLocked; }
	bool16 IsUILayer() const { return fIsUILayer; }
	int32 GetColorIndex() const { return fColorIndex; }
	void SetLock(bool16 locked) { fLocked = locked; }
};

// The document's layers in layer order; clear(true) deletes them.
class clayers : public typedlist<clayer> {
};

class cdoclayers : public cdocview {
public:

	using cdocview::cdocview;

	// The document's layer list; null without a document. Not owned.
	clayers* get_layers() const;

	virtual int32 GetCount() const;
	// The UID of the first layer whose name is byte for byte name; UID 0.
	virtual UID FindByName(const PMString& name) const;
	// The layer at n; null outside the list. Not owned by the caller.
	virtual clayer* QueryLayer(int32 n) const;
	// The layer's reference at n; the null reference outside the list.
	virtual UIDRef GetLayerUIDRef(int32 n) const;
	virtual int32 GetLayerIndex(const clayer* layer) const;
	virtual int32 GetLayerIndex(UID layerUID) const;
	// Hands layer to the document (add_layer), which then owns it.
	virtual void Add(clayer* layer, int32 pos);
	// Asks the document to remove the layer (remove_layer); a refusal is not
	// passed on.
	virtual void Remove(clayer* layer);
	// Not supported: warning "cdoclayers::Move not implemented".
	virtual void Move(int32 from, int32 to);
	// Not supported: warning, null reference.
	virtual UIDRef GetNextActiveLayer(const clayer* layer);
	virtual UIDRef GetNextActiveLayer(int32 index);
	// "Layer %d" with the layer count + 1; a null name is ignored.
	virtual void GenerateNewLayerName(PMString* name, bool16 flag);
	// Not supported: warning, UID 0.
	virtual UID GetLeastUsedLayerColor();
};
