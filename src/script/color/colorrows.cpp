// The color:: rows: swatch definitions and the swatch queries of a document
// (its reference argument; null: the front document).

#include <vector>

#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/color/cscolor.h"
#include "edit/frame/framescript.h"
#include "script/color/rowtables.h"
#include "script/frame/framerows.h"
#include "script/interpreter/cinterpreter.h"

using namespace script;
using namespace framerows;

namespace cscolor::scriptable {

namespace {

// Script rows that unpack positional arguments, call cscolor and turn its answer into a script
// result. The three define rows obtain a swatch id and end in defined, which writes the reference
// and picks the return code. Queries by name go through named_query, so an empty name is settled
// before the document argument is read. The profile rows and the locked, reserved and tint rows
// answer fixed values and read no document.
constexpr int64_t kColorNotFound = 209;

UIDRef doc_arg(const callargs& a)
{
	const UIDRef* r = a.object<UIDRef>(0, kUIDRef);
	return r ? *r : UIDRef();
}

// The end of the define rows: colRef (argument at) receives the swatch of
// the front document; 209 when there is none.
int64_t defined(callargs& a, int at, UID id)
{
	// Without a reference object the write is skipped and the code below is still returned.
	// Without a front document the reference gets a null database but keeps the id.
	if (const UIDRef* out = a.object<UIDRef>(at, kUIDRef)) {
		cdocument* front = GetFrontDocument();
		*const_cast<UIDRef*>(out) = UIDRef(front ? &front->fDB : nullptr, id);
	}
	// Success depends on the id alone, not on whether a reference could be written.
	return id.uid == 0 ? kColorNotFound : 0;
}

int64_t SI_define(cinterpreter&, callargs& a)
{
	// The casts to long select the overload with three integers; the lab row reaches its own
	// overload by reading the first component with number.
	return defined(a, 5,
		cscolor::get(a.str(0), static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)),
			static_cast<long>(a.integer(3))));
}

int64_t SI_define_cmyk(cinterpreter&, callargs& a)
{
	return defined(a, 6, cscolor::get(a.str(0), a.number(1), a.number(2), a.number(3), a.number(4)));
}

int64_t SI_define_lab(cinterpreter&, callargs& a)
{
	return defined(a, 5,
		cscolor::get(a.str(0), a.number(1), static_cast<long>(a.integer(2)), static_cast<long>(a.integer(3))));
}

int64_t SI_count_profiles(cinterpreter&, callargs&) { return 0; }
int64_t SI_get_nth_profile(cinterpreter&, callargs& a) { return a.count() >= 3 ? -1 : kParameterMissingErr; }
int64_t SI_set_profile(cinterpreter&, callargs& a) { return a.count() >= 2 ? -1 : kParameterMissingErr; }

int64_t SI_count_swatches(cinterpreter&, callargs& a) { return cscolor::count_swatches(doc_arg(a)); }

int64_t SI_get_nth_swatch(cinterpreter& ip, callargs& a)
{
	// Fewer than two arguments give an empty name without asking cscolor.
	const cstring n = a.count() < 2 ? cstring() : cscolor::get_nth_swatch(doc_arg(a), static_cast<long>(a.integer(1)));
	return ip.own_result(a, n);
}

// A query on a named swatch; 'none' for an empty name. Row fields: 2
// arguments, 'none' for fewer.
template <typename F>
int64_t named_query(const callargs& a, int64_t none, F f)
{
	const std::string name = a.str(1);
	return name.empty() ? none : f(doc_arg(a), cstring(name));
}

int64_t SI_get_space(cinterpreter&, callargs& a) { return named_query(a, 0, cscolor::get_space); }
int64_t SI_is_spot(cinterpreter&, callargs& a) { return named_query(a, 0, cscolor::is_spot); }
int64_t SI_is_locked(cinterpreter&, callargs&) { return 0; }
int64_t SI_is_reserved(cinterpreter&, callargs&) { return 0; }
int64_t SI_get_type(cinterpreter&, callargs& a) { return named_query(a, 0, cscolor::get_type); }
int64_t SI_get_tint(cinterpreter&, callargs&) { return callargs::real_result(1.0); }

int64_t SI_get_colors(cinterpreter&, callargs& a)
{
	// A missing name answers an error code here because 0 means that the components were written.
	return named_query(a, kParameterMissingErr, [&](const UIDRef& doc, const cstring& name) -> int64_t {
		// The space is needed for the scaling below, as get_colors hands back only the components.
		const long space = cscolor::get_space(doc, name);
		std::vector<PMReal> v(4);
		// On an error the script's output arguments stay untouched.
		if (const long e = cscolor::get_colors(doc, name, v); e != 0)
			return e;
		// RGB components are scaled up for the script: 0.5 becomes 127.5. Other spaces pass
		// unchanged, and the fourth value is not scaled in any space.
		const double k = space == kSpaceRGB ? 255.0 : 1.0;
		const double out[] = {ToDouble(v[0] * k), ToDouble(v[1] * k), ToDouble(v[2] * k), ToDouble(v[3])};
		for (int i = 0; i < 4; ++i)
			a.put_real(2 + i, out[i]);
		return 0;
	});
}

int64_t SI_redefine_swatch(cinterpreter&, callargs& a)
{
	const std::string name = a.str(1);
	if (name.empty())
		return kParameterMissingErr;
	long space = static_cast<long>(a.integer(2));
	// The inverse of the scaling in SI_get_colors: for RGB, 127.5 is stored as 0.5.
	const double k = space == kSpaceRGB ? 255.0 : 1.0;
	std::vector<PMReal> v = {a.number(3) / k, a.number(4) / k, a.number(5) / k, a.number(6)};
	// An omitted argument 7 counts as 1; only an explicit 0 clears the flag.
	return cscolor::redefine_swatch(doc_arg(a), name, space, v, static_cast<short>(a.integer(7, 1) != 0));
}

}  // namespace

}  // namespace cscolor::scriptable

#include "builtin_table_colorrows.inc"
