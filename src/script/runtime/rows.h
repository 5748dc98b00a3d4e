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
extern const rowtable kElementRows;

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
// String objects (stringobjects.cpp).
extern const rowtable kStringObjectRows;

// Document and frame rows (script/document, script/frame).
extern const rowtable kDocumentRows;
extern const rowtable kFrameRows;
// Frame fitting, frame text, threading and images in frames (script/frame).
extern const rowtable kFrameFitRows;
extern const rowtable kFrameTextRows;
extern const rowtable kFrameThreadRows;
extern const rowtable kFrameImageRows;
extern const rowtable kFrameImageFitRows;
extern const rowtable kFrameImageUrlRows;
// Frame creation, layers and order, groups (script/frame).
extern const rowtable kFrameCreateRows;
extern const rowtable kFrameLayerRows;
extern const rowtable kFrameGroupRows;
// Item, item-list, list-of-lists and layer rows (script/item).
extern const rowtable kItemRows;
extern const rowtable kItemQueryRows;
extern const rowtable kItemGeometryRows;
extern const rowtable kItemGroupRows;
extern const rowtable kLayerRows;
extern const rowtable kPageRows;
extern const rowtable kDocExportRows;
extern const rowtable kDocOpenRows;
extern const rowtable kDocSettingsRows;
extern const rowtable kDocSaveRows;
extern const rowtable kDocPageRows;
extern const rowtable kDocNoteRows;
extern const rowtable kDocFrameRows;
extern const rowtable kDocPlaceRows;
extern const rowtable kDocLinkRows;
extern const rowtable kFrameTemplateRows;
extern const rowtable kFrameRuleRows;
// Rows of other modules the frame module needs before they land (early, so
// the owners' rows win).
// Text context, styles at a position and the text:: family (script/text).
extern const rowtable kTextContextRows;
extern const rowtable kTextStyleRows;
extern const rowtable kTextRows;
// textmodel:: rows reading and changing text, frames in text, overset.
extern const rowtable kTextModelRows;
extern const rowtable kStringListRows;
extern const rowtable kQueryRows;
extern const rowtable kSqlRows;
extern const rowtable kSoapRows;
extern const rowtable kXMLQueryRows;
extern const rowtable kDatapoolRows;
extern const rowtable kAssetRows;
extern const rowtable kPublicationRows;
extern const rowtable kPublicationRecordRows;
// Colour definitions and swatches (script/color).
extern const rowtable kColorRows;
// The document's XML structure (script/xmlstruct).
extern const rowtable kXMLStructureRows;
extern const rowtable kXMLAttributeRows;
extern const rowtable kXMLNodeRows;
// Messages, log lines and translations (script/message).
extern const rowtable kMessageRows;
// URL hyperlinks on text ranges (script/hyperlink).
extern const rowtable kHyperlinkRows;
// Tables (script/table).
extern const rowtable kTableRefRows;
extern const rowtable kTableGridRows;
extern const rowtable kTableSizeRows;
extern const rowtable kTableColorRows;
extern const rowtable kTableContentRows;
extern const rowtable kTableStyleRows;
// Image clip settings, Image objects and barcodes (script/image).
extern const rowtable kImageRows;
// Item lists handed to frame infos, URL links and layout rules (script/item).
extern const rowtable kItemListServiceRows;
// Design-grid boxes of the data pool (script/grid).
extern const rowtable kGridRows;

// The run's command-line arguments for scripts.
extern const rowtable kSessionArgRows;

// Every module's table, in order; a module adds its table here.
const std::vector<const rowtable*>& module_rows();

// Adds a table of a layer above the script layer (the HTML tools) to the
// host's table (cscript::intrinsics), after the module tables and the tables
// added before it; a table already added is not added again. Called at
// start-up, before any script runs.
void add_rows(const rowtable& table);

}  // namespace script
