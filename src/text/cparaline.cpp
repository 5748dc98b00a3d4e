/*
 * Adds paragraph rules to a story, only during export.
 */
#include "text/cparaline.h"

#include "text/ctextmodel.h"

cparaline* ctextmodel::create_paraline(PMIID kind)
{
	if (fState != kExport)
		return nullptr;
	// Marks start at 1, since is_valid rejects 0.
	ex().fParaLines.push_back(std::make_unique<cparaline>(kind, static_cast<int32>(ex().fParaLines.size()) + 1));
	return ex().fParaLines.back().get();
}
