/*
 * Keeps the global quote mode in gArgs->typos and the data-source mode in a variable here.
 */
#include "edit/quotes.h"

#include "settings/args.h"

namespace preferences {

namespace {
int64_t stSourceQuotas = kQuotasUseGlobal;
}  // namespace

int64_t get_convert_quotas(bool global)
{
	if (global)
		return gArgs && gArgs->typos ? kQuotasDoConvert : kQuotasDoNotConvert;
	return stSourceQuotas;
}

int64_t set_convert_quotas(int64_t mode, bool global)
{
	if (!global) {
		stSourceQuotas = mode;
		return 0;
	}
	// Use-global and undefined modes are ignored globally, because a bool can hold just two
	// answers.
	if ((mode != kQuotasDoConvert && mode != kQuotasDoNotConvert) || mode == get_convert_quotas(true) || !gArgs)
		return 0;
	gArgs->typos = mode == kQuotasDoConvert;
	return -1;
}

}  // namespace preferences
