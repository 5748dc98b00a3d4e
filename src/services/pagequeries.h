#pragma once
// Page queries of the data-panel services: the page, page number, page label
// and page rectangle of a page item, the text and the image loaded last, and
// the import hooks this system does not offer. IDataPanelServiceUtils
// (services/datapanelservice.h) inherits these members.
//
// Failure: a null reference, a missing document, a page item on no page or
// an unset text model give the empty answer (-1, "", the null reference or
// the empty rectangle) without a message.
//
// Threads: main thread only; the last-loaded content is process-wide and
// unguarded.

#include <map>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/pmrect.h"
#include "sdk/lastloaded.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class chierarchy;

class DataPanelPageServices {
public:
	// 1-based number of the page holding the page item ref (or the page item
	// containing it); -1 for none (outRef then untouched). outRef, when
	// given, receives the page.
	static int32 get_pagenum(const UIDRef& ref, bool unused = false, UIDRef* outRef = nullptr);
	// The page's label: its title, a blank when the title is not empty, and
	// the page number; "" for none.
	static cstring get_page(const UIDRef& ref);
	// The page holding the page item; the null reference for none.
	static UIDRef get_pageref(const UIDRef& frameRef);
	// The page rectangle (0, 0, width, height); with checkBleedForFullPage
	// grown by the page's bleed (margins ignored); else with useMargins
	// shrunk by the margins, left and right swapped on left and single
	// pages. Empty for the null reference or no page.
	static PMRect_ get_page_rect(const UIDRef& pageRef, bool checkBleedForFullPage, bool useMargins);
	// Data imports by description files are not offered: false.
	static bool import_supported() { return false; }
	// Copies of the last loaded text and image path (sdk/lastloaded.h) with
	// their flags; 0.
	static ErrorCode get_last_loaded_content(cstring& text, bool& text_defined, cstring& img, bool& img_defined);
	// Both empty and not known; 0.
	static ErrorCode reset_last_loaded_content();
	// The two steps around building a placed page item's placeholders:
	// stretch its repeating elements down the page before, fit them to what
	// was built into them after (builtElements: frame UID -> frames built
	// from it). 1232 for an empty list, enlarging 1219 for a frame on no
	// page; else 0 (services/repeating.h).
	static ErrorCode enlarge_repeating_elements(const UIDList& frames);
	static ErrorCode shrink_repeating_elements(const UIDList& frames, std::map<UID, UIDList> builtElements);
};
