/*
 * Gives scripts the placeholder::build function: the row table leads to SI_build, which checks the
 * frame argument and passes it to build, which runs the frame link service on that one frame.
 */
#include "placeholders/framerows.h"

#include "edit/frame/frameref.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "placeholders/framelinkservice.h"
#include "script/host/execscript.h"
#include "script/interpreter/alloctypes.h"

namespace placeholder {

namespace {

using script::callargs;
using script::cinterpreter;

constexpr int64_t kBuildParameterMissingErr = 1115;
constexpr int64_t kBuildItemEmptyErr = 1116;

int64_t SI_build(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, script::kUIDRef);
	// A missing reference and one without a page item both end in 1116, before anything is built.
	if (!ref || !frame::page_item(*ref))
		return kBuildItemEmptyErr;
	script::script_outdata out;
	// Without argument 1 the default 0 turns retainExisting off.
	auto* retained = a.object<UIDList>(2, script::kItemlist);
	return build(*ref, &out, a.integer(1, 0) != 0, retained);
}

const script::INTRINSIC kFrameRowList[] = {
	{"placeholder::build", SI_build, script::int_, 1, kBuildParameterMissingErr},
};

}  // namespace

ErrorCode build(const UIDRef& ref, script::script_outdata* outdata, bool retainExisting, UIDList* retainedFrames)
{
	UIDList frames(ref);
	IFrameLinkServiceUtils::build(outdata, 0, IDesignate::kUndef, retainExisting, nullptr, nullptr, &frames, nullptr,
		retainedFrames);
	return 0;
}

const script::rowtable kFrameRows = {kFrameRowList, std::size(kFrameRowList)};

}  // namespace placeholder
