/*
 * Resolves the frame a script row works on, trying the argument, then the frame at the run's text
 * position if that fallback is chosen, then the run's own frame. required_frame turns a miss into
 * a result code.
 */
#include "script/runtime/framequery.h"

#include "items/chierarchy.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cscript.h"
#include "sdk/calert.h"
#include "sdk/resultcodes.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace frame {
namespace scriptable {

using script::callargs;
using script::cinterpreter;
using script::cscript;
using script::kUIDRef;

UIDRef query_frame(cinterpreter& ip, const callargs& args, int cp, frame_default fallback)
{
	const bool given = args.has(cp) && args.value(cp) != 0;
	const UIDRef* ref = given ? static_cast<const UIDRef*>(args.object(cp, kUIDRef)) : nullptr;
	if (ref && *ref != UIDRef::gNull)
		return *ref;
	// In strict mode a wrong non-zero argument ends the search, so the row cannot silently act on
	// the run's own frame.
	if (given && fallback == frame_default::run_frame_strict)
		return UIDRef::gNull;
	// Story and frame belong to cscript, so any other interpreter has no fallback.
	cscript* host = dynamic_cast<cscript*>(&ip);
	if (!host)
		return UIDRef::gNull;
	if (fallback == frame_default::text_position && host->fTextModel)
		if (const UIDRef f = textmodel::text_query_frame(host->fTextModel, host->fStart); f != UIDRef::gNull)
			return f;
	return host->fFrameUID ? host->fFrameUID : UIDRef::gNull;
}

int64_t required_frame(cinterpreter& ip, const callargs& args, int64_t notFound, UIDRef& ref)
{
	ref = UIDRef::gNull;
	if (args.count() == 0)
		return kParameterMissingErr;
	ref = query_frame(ip, args, 0);
	return ref ? 0 : notFound;
}

}  // namespace scriptable
}  // namespace frame
