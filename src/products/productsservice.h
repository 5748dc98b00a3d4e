#pragma once
// The product service's process-wide instance, the kinds of the product
// values scripts set one at a time (value selectors), the establish data the
// callers of a product build hand to product building, and a product's
// placement record.
//
// Ownership: the instance is created on first use and never deleted;
// EstablishData owns the strings of its layer list.
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "base/typedlists.h"
#include "sdk/uid.h"

class IProductsServiceUtils {
public:
	// The values of a product, numbered as scripts name them.
	enum value_selector : int {
		id = 1, id2, id3, pageitemid, docid, masterpage, grid, gridid, element, elementid, needsrequest, defined,
		level, substatement, classid, row1, row2, pre_ruleid, pre_ruleparams, post_ruleid, post_ruleparams,
		adparams, stringid, snippet_attr, textmodel, start, end, type, layer, tagID1, tagID2, pagetype, originals,
		usedpageitem, preview_buttonstate, preview_linkscript, docposition, toDelete, template_changed
	};
	// The carrier a value travels in.
	enum value_kind : int { kText = 0, kNumber = 1, kFrame = 2, kFrameList = 3 };

	// What the callers of a product build give besides the product list.
	struct EstablishData {
		StringList ignoreLayers;  // layers whose frames the build ignores; owned strings
		UIDRef tmpLayer;          // the build's temporary layer, or the null reference
		uint32 snippet_matches = 0;
		explicit EstablishData(const UIDRef& theTmpLayer) : tmpLayer(theTmpLayer) {}
		EstablishData(const EstablishData&) = delete;
		EstablishData& operator=(const EstablishData&) = delete;
		~EstablishData() { ignoreLayers.clear(true); }
	};

	// Where a product goes.
	struct placement {
		int32 pageitemid = 0;
		int32 docid = 0;
		cstring masterpage;
		cstring grid;
		int32 gridid = 0;
		cstring element;
		int32 elementid = 0;
		bool defined = false;
		bool needsrequest = false;
	};

	// One product of a product list with its placement record.
	struct product {
		idtype fID;
		placement fPlacement;
		placement* GetPlacement() { return &fPlacement; }
	};

	IProductsServiceUtils() = default;
	virtual ~IProductsServiceUtils() = default;

	// The instance; created on the first call.
	static IProductsServiceUtils* init();
	// The kind of a selector (value_kind); any other number is a number.
	static int selector_type(value_selector sel);

private:
	static IProductsServiceUtils* stProductsServiceUtils;
};
