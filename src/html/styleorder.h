#pragma once
// The order of a kind's styles in the style sheet, and the styles based on a
// style, in time near-linear in the number of styles however their based-on
// links run (long chains, a chain listed from its end, repeated UIDs).
//
// style_order gives what these passes over the styles in list order give: a
// root goes to the end of the order, a style whose based-on style (the first
// entry of its UID) is placed goes directly behind it; a pass that places
// nothing ends them, and the styles never placed follow in list order. It
// follows the placements in their order, pass by pass, instead of passing
// over every style again: a style becomes placeable in the pass where the
// first style of its based-on UID is placed (later in that pass, or in the
// next one when it comes earlier in the list). The order placed so far is a
// forest (each placed style is the newest child of the entry it goes behind),
// read in pre-order; which of two entries comes first is answered from the
// forest when a UID is repeated.
//
// based_on_index answers, for a style, every style of the order based on it,
// directly or not, each once: the direct children in order, then the
// children of the last child taken, and so on, up to the first entry of the
// order with no style.
//
// Nothing here owns a style; a based_on_index answers for the styles as they
// were when it was made.

#include <unordered_map>
#include <vector>

#include "sdk/iids.h"
#include "sdk/uid.h"

class cstyle;
class cdocument;

namespace html {

// The positions of styles (in list order, none null) in their style-sheet
// order.
std::vector<size_t> style_order(const std::vector<const cstyle*>& styles);

class based_on_index {
public:
	// For the styles of order (UIDs of the kind iid, in style-sheet order).
	based_on_index(cdocument& doc, PMIID iid, const UIDList& order);
	// The styles based on the style of styleUID, in db's list.
	UIDList based_on(IDataBase* db, const UID& styleUID) const;

private:
	// Per based-on UID, the entries of the order based on it, in order.
	std::unordered_map<int32, std::vector<UID>> fChildren;
};

}  // namespace html
