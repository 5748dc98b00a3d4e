// The placeholder operations of the layout program that this headless
// system does not offer: each says so in an error alert.

#include "placeholders/datalinktagutils.h"
#include "sdk/calert.h"

namespace {

// Shows message at the first call of its operation only.
void alert_once(bool& shown, const char* message)
{
	// The flag belongs to the calling operation, so each operation alerts once for the life of the
	// program, independently of the others.
	if (shown)
		return;
	shown = true;
	CAlert::ErrorAlert(message);
}

}  // namespace

void DataLinkTagUtils::Insert()
{
	static bool stShown = false;
	alert_once(stShown, "Do NOT use DataLinkTagUtils::Insert without arguments in vomra_pdf.");
}

void DataLinkTagUtils::Display()
{
	static bool stShown = false;
	alert_once(stShown, "Do NOT use DataLinkTagUtils::Display in vomra_pdf!.");
}

void DataLinkTagUtils::Hilite()
{
	static bool stShown = false;
	alert_once(stShown, "Do NOT use DataLinkTagUtils::Hilite in vomra_pdf.");
}

// There is no result: after the first call a further one does nothing and shows nothing.
void DataLinkTagUtils::FitFrame(const idtype&, int32, IDesignate::State, UIDList*)
{
	static bool stShown = false;
	alert_once(stShown, "DataLinkTagUtils::FitFrame not available.");
}

// Unlike the operations above, this one alerts at each call. It returns 0, as do the operations
// below, so the result does not tell a caller that nothing was synchronized.
ErrorCode DataLinkTagUtils::Sync(int32, IDesignate::State, PlaceholderDefinitions_*, idlist*, UIDList*, bool)
{
	CAlert::ErrorAlert("DataLinkTagUtils::Sync not implemented now.");
	return 0;
}

// The list for the results is not touched; whatever it held before the call is still in it.
ErrorCode DataLinkTagUtils::SearchUnsync(UnsyncedPlaceholders*, int32, IDesignate::State, PlaceholderDefinitions_*,
	idlist*, UIDList*, bool, bool)
{
	CAlert::ErrorAlert("DataLinkTagUtils::SerachUnsync not implemented now.");
	return 0;
}

ErrorCode DataLinkTagUtils::SearchOverridden(UnsyncedPlaceholders*, const int32&, const IDesignate::State&,
	PlaceholderDefinitions_*, idlist*, UIDList*, bool, bool)
{
	CAlert::ErrorAlert("DataLinkTagUtils::SearchOverridden not implemented now.");
	return 0;
}

// All lists, those for input and output alike, stay as the caller passed them.
ErrorCode DataLinkTagUtils::Find(int32, IDesignate::State, idlist*, UIDList*, idlist2*, idlist2*, idlist2*,
	const UIDRef&)
{
	CAlert::ErrorAlert("DataLinkTagUtils::Find not implemented now.");
	return 0;
}

// The bool passed by reference is not written, so the caller has to initialize it before reading
// it afterwards.
ErrorCode DataLinkTagUtils::Select(int32, const idtype&, bool&, UIDList*, int32, bool, bool, bool)
{
	CAlert::ErrorAlert("DataLinkTagUtils::Select not implemented now.");
	return 0;
}

// No definition is changed, and neither the text range nor the page items are looked at.
ErrorCode DataLinkTagUtils::Sync_placeholder_definitions(int32, const UIDRef&, UIDList*, int32, int32)
{
	CAlert::ErrorAlert("DataLinkTagUtils::Sync_placeholder_definitions not implemented now.");
	return 0;
}
