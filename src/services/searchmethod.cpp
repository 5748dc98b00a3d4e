/*
 * Resolves the file of a search method from its hint and the kind of the current data pool, and
 * rebuilds the label on the way.
 */
#include "services/searchmethod.h"

#include "db/datapool.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "settings/stringkeys.h"

namespace {

bool asks(const cstring& upperHint) { return upperHint == "ASK" || upperHint == "ASKALWAYS"; }

}  // namespace

searchmethod::searchmethod(int32 iid, const cstring& iname, const cstring& istatement, const cstring& idescription,
	const cstring& ifilehint, bool ihasstringids, int32 isequencenr)
	: id(iid), name(iname), statement(istatement), description(idescription), filehint(ifilehint),
	  doask(asks(ifilehint.upper())), hasstringids(ihasstringids), sequencenr(isequencenr)
{
}

searchmethod::~searchmethod()
{
	aliases.clear(true);
	sourcefiles.clear(true);
}

cfile searchmethod::get_file(const cstring&)
{
	const cstring hint = filehint.upper();
	const datapool pool = ICoreServiceUtils::get_datapool();
	cfile file;
	cstring note;
	label.clear();
	if (!pool.dbased()) {
		if (!asks(hint))
			return file;
		// For "ASK" the first call clears doask, so the next one reaches mypath. "ASKALWAYS"
		// leaves doask set and shows the error again on each call while doask stays set.
		if (doask) {
			CAlert::ErrorAlert("searchmethod::get_file : Cannot ask for file.");
			if (hint == "ASK")
				doask = false;
		} else {
			file = cfile(mypath);
		}
	}
	label = file.name(cfile::delimiter);
	if (!file.exists())
		note = kDocumentsFileNotFoundStringKey;
	if (!note.empty())
		label += cstring(" : ") + note;
	return file;
}
