#pragma once
// The check-out rows of the publishing-server connection for scripts:
// dovant::document_status, checkout, checkin and revert through the core document
// services, and the rows that only a desktop host offers
// (publication::checkout, dovant::call_checkout, publication::aftercheckout,
// publication::aftersave), which log why and answer -1.
// The run adds the table to the host's at start-up (script::add_rows).
// Threads: main thread only.

#include "script/interpreter/intrinsic.h"

namespace publication {

extern const script::rowtable kDovantRows;

}  // namespace publication
