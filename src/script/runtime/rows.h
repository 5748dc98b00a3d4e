#pragma once
// The built-in tables of the script modules, in the order they join the
// host's table.

#include <vector>

#include "script/interpreter/cinterpreter.h"

namespace script {

// The host's own rows (display, printf, format, sprintf).
extern const rowtable kHostRows;
extern const rowtable kIntListRows;
extern const rowtable kFloatListRows;
extern const rowtable kRectRows;
extern const rowtable kIdTypeRows;

// The unsupported functions (stubs.h) and the numeric built-ins (numeric.h).
extern const rowtable kStubRows;
extern const rowtable kNumericRows;
// String built-ins (runtime/strings.cpp).
extern const rowtable kStringRows;
// Encoding, digest and Base64 built-ins (runtime/encodings.cpp).
extern const rowtable kEncodingRows;
// Host information and timer built-ins (runtime/hostinfo.cpp).
extern const rowtable kHostInfoRows;
// System, file, preference and progress built-ins (runtime/system.cpp, files.cpp, prefs.cpp, progress.cpp).
extern const rowtable kSystemRows;
extern const rowtable kFileRows;
extern const rowtable kPrefsRows;
extern const rowtable kProgressRows;
extern const rowtable kProvisionalStringListRows;
// String objects (stringobjects.cpp).
extern const rowtable kStringObjectRows;

// Document and frame rows (script/document, script/frame).
extern const rowtable kDocumentRows;
extern const rowtable kFrameRows;
extern const rowtable kDocExportRows;
extern const rowtable kDocOpenRows;
extern const rowtable kDocSettingsRows;
extern const rowtable kDocSaveRows;
extern const rowtable kDocPageRows;
extern const rowtable kDocNoteRows;
// Rows of other modules the frame module needs before they land (early, so
// the owners' rows win).
// Text context, styles at a position and the text:: family (script/text).
extern const rowtable kTextContextRows;
extern const rowtable kTextStyleRows;
extern const rowtable kTextRows;

// Every module's table, in order; a module adds its table here.
const std::vector<const rowtable*>& module_rows();

}  // namespace script
