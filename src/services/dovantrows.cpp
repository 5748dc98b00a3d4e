#include "services/dovantrows.h"

#include <iterator>
#include <string>

#include "base/cfile.h"
#include "base/corestate.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "services/documentservice.h"

namespace publication {

namespace {

using script::callargs;
using script::cinterpreter;

constexpr int64_t kTooFewErr = 1115;

cstring arg_text(const callargs& a, int i) { return cstring(a.str(i).c_str()); }

int64_t DV_document_status(cinterpreter&, callargs& a)
{
	return ICoreServiceUtils::document_status(arg_text(a, 0), arg_text(a, 1));
}

// On success the local file's full path goes into the second argument (a
// character buffer takes what fits).
int64_t DV_checkout(cinterpreter&, callargs& a)
{
	cfile file;
	const ErrorCode e = ICoreServiceUtils::checkout_document(arg_text(a, 0), arg_text(a, 2), arg_text(a, 3), file);
	if (e == 0)
		a.write_text(1, file.fullpath().c_str());
	return e;
}

int64_t DV_revert(cinterpreter&, callargs& a)
{
	cfile file(arg_text(a, 1));
	return ICoreServiceUtils::revert_document(arg_text(a, 0), arg_text(a, 2), file);
}

// The metadata goes up first; the document is checked in whatever that
// upload answers, and the check-in's answer is the result. The options text
// serves as the metadata options and as the server callback.
int64_t DV_checkin(cinterpreter&, callargs& a)
{
	cfile file(arg_text(a, 1));
	if (!file.exists() || file.is_folder())
		return -43;
	const cstring documentId = arg_text(a, 0);
	const cstring options = arg_text(a, 2);
	bool isVezi = false;
	IDataPanelServiceUtils::is_vezi(file, isVezi);
	ICoreServiceUtils::upload_metadata(documentId, file.fullpath(), options, options, static_cast<int32>(a.integer(3, 7)),
		cstring(isVezi ? "vezi" : ""));
	return ICoreServiceUtils::checkin_document(documentId, options, file);
}

// The desktop-only rows: a log text and -1.
int64_t desktop_only(const char* message)
{
	wlog("%s", message);
	return -1;
}

int64_t PB_checkout(cinterpreter&, callargs&)
{
	return desktop_only("# Error: publication::checkout is not available on InDesign Desktop.\n"
						"# You can use publication::checkout_clicked or publication::checkout_by_id instead.\n");
}

int64_t PB_aftercheckout(cinterpreter&, callargs&)
{
	return desktop_only("# Error: dovant::publication_aftercheckout is not available on InDesign Desktop.\n"
						"# The script will be run automatically, after a  publication document has been checked "
						"out.\n");
}

int64_t PB_aftersave(cinterpreter&, callargs&)
{
	return desktop_only("# Error: dovant::publication_aftersave is not available on InDesign Desktop.\n"
						"# The script will be run automatically, after a publication document has been saved.\n");
}

using script::int_;

const script::INTRINSIC kDovantIntrinsics[] = {
	{"dovant::document_status", DV_document_status, int_, 1, -1},
	{"dovant::checkout", DV_checkout, int_, 2, kTooFewErr},
	{"dovant::revert", DV_revert, int_, 2, kTooFewErr},
	{"dovant::checkin", DV_checkin, int_, 2, kTooFewErr},
	{"dovant::call_checkout", PB_checkout, int_, 2, kTooFewErr},
	{"publication::checkout", PB_checkout, int_, 2, kTooFewErr},
	{"publication::aftercheckout", PB_aftercheckout, int_, 2, kTooFewErr},
	{"publication::aftersave", PB_aftersave, int_, 2, kTooFewErr},
};

}  // namespace

const script::rowtable kDovantRows = {kDovantIntrinsics, std::size(kDovantIntrinsics)};

}  // namespace publication
