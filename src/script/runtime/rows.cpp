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
		&kStringRows,
		&kEncodingRows,
		&kHostInfoRows,
		&kTextContextRows,
		&kTextStyleRows,
		&kTextRows,
	};
	return tables;
}

}  // namespace script
