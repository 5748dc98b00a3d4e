#include "script/runtime/rows.h"

namespace script {

const std::vector<const rowtable*>& module_rows()
{
	static const std::vector<const rowtable*> tables = {
		&kHostRows,
		&kStringRows,
	};
	return tables;
}

}  // namespace script
