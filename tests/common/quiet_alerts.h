#pragma once
// Test helper: alerts neither shown nor logged (with logAlerts: logged, not
// shown) for the lifetime of the object; the previous settings come back
// with its destruction.

#include "sdk/calert.h"

namespace testutil {

struct Quiet {
	bool16 old = CAlert::GetShowAlerts();
	bool16 oldLog = CAlert::GetLogAlerts();
	explicit Quiet(bool logAlerts = false)
	{
		CAlert::SetShowAlerts(false);
		CAlert::SetLogAlerts(logAlerts);
	}
	~Quiet()
	{
		CAlert::SetShowAlerts(old);
		CAlert::SetLogAlerts(oldLog);
	}
	Quiet(const Quiet&) = delete;
	Quiet& operator=(const Quiet&) = delete;
};

}  // namespace testutil
