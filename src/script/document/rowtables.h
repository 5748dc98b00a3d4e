#pragma once
// The built-in tables of the folder script/document (documents: opening,
// saving, export, settings, pages, notes, frames, placement and links), each
// defined in the file of its rows; the host joins them into its table
// (script/host/rows.h).

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kDocumentRows;
extern const rowtable kDocExportRows;
extern const rowtable kDocOpenRows;
extern const rowtable kDocSettingsRows;
extern const rowtable kDocSaveRows;
extern const rowtable kDocPageRows;
extern const rowtable kDocNoteRows;
extern const rowtable kDocFrameRows;
extern const rowtable kDocPlaceRows;
extern const rowtable kDocLinkRows;

}  // namespace script
