// The story a frame shows (frametext.h).

#include "edit/frame/frametext.h"

#include "edit/frame/frameref.h"
#include "items/chierarchy.h"
#include "text/ctextmodel.h"

namespace frame {
namespace scriptable {

ctextmodel* get_textmodel(const UIDRef& ref, bool autoCreate)
{
	chierarchy* item = page_item(ref);
	if (!item)
		return nullptr;
	chierarchy* first = item;
	// Walks back to the head of the chain, whose story counts for every linked frame. The test
	// against item and the step limit end the walk when the links form a ring.
	for (int n = 0; first->fPrev && first->fPrev != item && n < 100000; ++n)
		first = first->fPrev;
	if (first->fTextData)
		return first->fTextData;
	if (!autoCreate)
		return nullptr;
	item->convert_to_textframe();
	return item->fTextData;
}

}  // namespace scriptable
}  // namespace frame
