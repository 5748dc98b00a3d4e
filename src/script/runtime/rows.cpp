#include "script/runtime/rows.h"

namespace script {

const std::vector<const rowtable*>& module_rows()
{
	static const std::vector<const rowtable*> tables = {
		&kHostRows,
		&kStubRows,
		&kProvisionalStringListRows,
		&kNumericRows,
		&kIntListRows,
		&kFloatListRows,
		&kRectRows,
		&kIdTypeRows,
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
		&kDocExportRows,
		&kDocOpenRows,
		&kDocSettingsRows,
		&kDocSaveRows,
		&kDocPageRows,
		&kDocNoteRows,
		&kTextContextRows,
		&kTextStyleRows,
		&kTextRows,
	};
	return tables;
}

}  // namespace script
