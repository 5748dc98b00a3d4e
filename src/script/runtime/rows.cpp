#include "script/runtime/rows.h"

namespace script {

const std::vector<const rowtable*>& module_rows()
{
	static const std::vector<const rowtable*> tables = {
		&kHostRows,
		&kStubRows,
		&kNumericRows,
		&kIntListRows,
		&kFloatListRows,
		&kRectRows,
		&kIdTypeRows,
		&kElementRows,
		&kStringRows,
		&kEncodingRows,
		&kHostInfoRows,
		&kSystemRows,
		&kFileRows,
		&kPrefsRows,
		&kProgressRows,
		&kStringObjectRows,
		&kDocumentRows,
		&kFrameRows,
		&kItemRows,
		&kItemQueryRows,
		&kItemGeometryRows,
		&kItemGroupRows,
		&kLayerRows,
		&kPageRows,
		&kDocExportRows,
		&kDocOpenRows,
		&kDocSettingsRows,
		&kDocSaveRows,
		&kDocPageRows,
		&kDocNoteRows,
		&kTextContextRows,
		&kTextStyleRows,
		&kTextRows,
		&kStringListRows,
		&kQueryRows,
		&kSqlRows,
		&kSoapRows,
		&kXMLQueryRows,
		&kDatapoolRows,
		&kAssetRows,
		&kColorRows,
		&kXMLStructureRows,
		&kXMLAttributeRows,
		&kMessageRows,
	};
	return tables;
}

}  // namespace script
