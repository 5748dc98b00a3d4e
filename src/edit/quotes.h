#pragma once
// Quote conversion of inserted text: globally the run setting typos, per data
// source a stored mode (the script's prefs rows set both). The mode starts
// with kQuotasUseGlobal when the program starts and lives for the whole
// process.
//
// Threads: main thread only.

#include <cstdint>

namespace preferences {

enum ConvertQuotas : int64_t { kQuotasUseGlobal = 0, kQuotasDoConvert = 1, kQuotasDoNotConvert = 2, kQuotasUndef = 4294967295 };

// global: the run setting typos as kQuotasDoConvert or kQuotasDoNotConvert;
// otherwise the data-source mode.
int64_t get_convert_quotas(bool global);
// See prefs::set_convert_quotas: 0, or -1 when the global mode changed.
int64_t set_convert_quotas(int64_t mode, bool global);

}  // namespace preferences
