/*
 * Keeps five connection preferences as bits of one flags word and lets scripts read and change
 * them. with_pref and pref_of only compute on a word passed in, and both take their masks from
 * bits_of. The script functions fetch the current word from ICoreServiceUtils and, for a change,
 * write the whole word back. No copy is held here, so each call starts from the word as the core
 * services report it.
 */
#include "services/dovantprefs.h"

#include <iterator>

#include "base/cstring.h"
#include "script/runtime/sqlrows.h"
#include "services/coreservices.h"

namespace publication {

namespace {

using script::callargs;
using script::cinterpreter;

constexpr int64_t kParameterMissingErr = 1115;

// The bits of a preference key: a choice of three (keys 1 and 4) or a
// switch; empty for other keys.
struct pref_bits {
	int64_t first = 0;
	bool choice = false;
};

pref_bits bits_of(int64_t key)
{
	switch (key) {
	case 1: return {0x1, true};
	case 2: return {0x8, false};
	case 3: return {0x10, false};
	case 4: return {0x20, true};
	case 5: return {0x100, false};
	default: return {};
	}
}

int64_t current_flags() { return ICoreServiceUtils::get_dovant_connection_prefs(cstring()); }

}  // namespace

int64_t with_pref(int64_t flags, int64_t key, int64_t value)
{
	const pref_bits b = bits_of(key);
	// A key without bits leaves the word as it is, so an unknown key can neither set nor clear a
	// bit.
	if (!b.first)
		return flags;
	if (!b.choice)
		return value ? (flags | b.first) : (flags & ~b.first);
	// Multiplying by 7 covers the choice's three neighbouring bits, and clearing them first keeps
	// at most one set. For key 4 the mask is 0x20 * 7 = 0xE0, so flags 0x120 with value 2 become
	// 0x100 and then 0x180. A value outside 0 to 2 leaves all three clear, which pref_of reads as
	// 0.
	flags &= ~(b.first * 7);
	if (value >= 0 && value <= 2)
		flags |= b.first << value;
	return flags;
}

int64_t pref_of(int64_t flags, int64_t key)
{
	const pref_bits b = bits_of(key);
	if (!b.first)
		return 0;
	if (!b.choice)
		return (flags & b.first) ? 1 : 0;
	// The lowest set bit wins if a word holds several of the group.
	for (int64_t v = 0; v <= 2; ++v)
		if (flags & (b.first << v))
			return v;
	return 0;
}

namespace {

int64_t set_pref(int64_t key, int64_t value)
{
	ICoreServiceUtils::set_dovant_connection_prefs(static_cast<int32>(with_pref(current_flags(), key, value)));
	return 0;
}

int64_t DV_set_pref(cinterpreter&, callargs& a) { return set_pref(a.integer(0), a.integer(1)); }

int64_t DV_get_pref(cinterpreter&, callargs& a) { return a.count() < 1 ? 0 : pref_of(current_flags(), a.integer(0)); }

int64_t DV_use_soap_proxy(cinterpreter&, callargs& a)
{
	// An argument of -1 reads key 5 instead of setting it. Any other value is returned as passed:
	// 7 answers 7 here, but a later read answers 1.
	const int64_t v = a.integer(0, -1);
	if (v == -1)
		return pref_of(current_flags(), 5);
	set_pref(5, v);
	return v;
}

int64_t DV_connection(cinterpreter& ip, callargs&)
{
	database* dbc = ICoreServiceUtils::get_dovant_connection();
	return dbc ? script::connection_handle(ip, dbc) : 0;
}

int64_t DV_set_prefs_editable(cinterpreter&, callargs& a)
{
	ICoreServiceUtils::set_dovant_prefs_editable(a.integer(0) != 0);
	return 0;
}

int64_t PB_unsaved_commit(cinterpreter&, callargs& a)
{
	ICoreServiceUtils::set_dovant_unsaved_commit(static_cast<int32>(a.integer(0)));
	return 0;
}

using script::int_;

const script::INTRINSIC kPrefIntrinsics[] = {
	{"dovant::set_pref", DV_set_pref, int_, 2, kParameterMissingErr},
	{"dovant::get_pref", DV_get_pref, int_},
	{"dovant::use_soap_proxy", DV_use_soap_proxy, int_},
	{"dovant::connection", DV_connection, int_},
	{"dovant::set_prefs_editable", DV_set_prefs_editable, int_, 1, kParameterMissingErr},
	{"publication::unsaved_commit", PB_unsaved_commit, int_, 1, kParameterMissingErr},
};

}  // namespace

const script::rowtable kPrefRows = {kPrefIntrinsics, std::size(kPrefIntrinsics)};

}  // namespace publication
