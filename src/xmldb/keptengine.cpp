/*
 * The constructor borrows the slot's tree, made on first use and reopened later, or falls back to
 * one in fOwn; the destructor frees the slot only when fOwn is empty.
 */
#include "xmldb/keptengine.h"

kept_engine::kept_engine(slot& kept, const cstring& path, const datapool& pool, cxmls* buffer, cxmlindex* index,
	cxmlentities* entities, cxmldatafiles* files)
	: fSlot(kept)
{
	if (buffer && !kept.busy) {
		if (!kept.tree) {
			kept.tree = std::make_unique<cxmltree>(path, pool, false, buffer, index, entities, files,
				cxml::kParserDefault);
			fTree = kept.tree.get();
		} else if (kept.tree->reopen(path, pool, false, buffer, index, entities, files, cxml::kParserDefault)) {
			fTree = kept.tree.get();
		}
	}
	if (fTree) {
		// Set last, since a throw above would run no destructor to free the slot.
		kept.busy = true;
		return;
	}
	fOwn = std::make_unique<cxmltree>(path, pool, false, buffer, index, entities, files, cxml::kParserDefault);
	fTree = fOwn.get();
}

kept_engine::~kept_engine()
{
	if (!fOwn)
		fSlot.busy = false;
}
