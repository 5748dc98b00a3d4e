#include "placeholders/framerows.h"

#include "items/chierarchy.h"
#include "items/cimg.h"
#include "placeholders/framelinkservice.h"
#include "script/frame/frameref.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/execscript.h"

namespace placeholder {

namespace {

using script::callargs;
using script::cinterpreter;

constexpr int64_t kBuildParameterMissingErr = 1115;
constexpr int64_t kBuildItemEmptyErr = 1116;

int64_t SI_build(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, script::kUIDRef);
	if (!ref || !frame::page_item(*ref))
		return kBuildItemEmptyErr;
	script::script_outdata out;
	auto* retained = a.object<UIDList>(2, script::kItemlist);
	return build(*ref, &out, a.integer(1, 0) != 0, retained);
}

int64_t SI_path(cinterpreter& ip, callargs& a)
{
	if (a.type(1) == script::cstring_)
		ip.override_return_type(script::cstring_);
	const UIDRef* ref = a.object<UIDRef>(0, script::kUIDRef);
	if (!ref || !*ref)
		return a.value(1);
	a.write_text(1, path(*ref, kPathTypeUsed));
	return a.value(1);
}

const script::INTRINSIC kFrameRowList[] = {
	{"placeholder::build", SI_build, script::int_, 1, kBuildParameterMissingErr},
	{"placeholder::path", SI_path, script::string_, 2, 0},
};

}  // namespace

ErrorCode build(const UIDRef& ref, script::script_outdata* outdata, bool retainExisting, UIDList* retainedFrames)
{
	UIDList frames(ref);
	IFrameLinkServiceUtils::build(outdata, 0, IDesignate::kUndef, retainExisting, nullptr, nullptr, &frames, nullptr,
		retainedFrames);
	return 0;
}

cstring path(const UIDRef& ref, PathType)
{
	chierarchy* item = frame::page_item(ref);
	cstring p = item && item->fImageData ? item->fImageData->fPath : cstring();
	p.replace_all("\\", "/");
	return p;
}

const script::rowtable kFrameRows = {kFrameRowList, std::size(kFrameRowList)};

}  // namespace placeholder
