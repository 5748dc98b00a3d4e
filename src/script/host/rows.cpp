/*
 * Joins the separate row tables into the one vector that cscript::intrinsics hands out. The fixed
 * tables come from module_rows and the registered ones from added_rows; host_rows copies both into
 * the vector on its first call and then sets stRowsBuilt. add_rows reads that flag to decide
 * whether recording a table is enough or its rows must also be appended to the finished vector.
 * Position matters throughout, because a later row replaces an earlier one of the same name.
 */
#include "script/host/rows.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "edit/textstyles.h"
#include "script/color/rowtables.h"
#include "script/document/rowtables.h"
#include "script/frame/rowtables.h"
#include "script/grid/rowtables.h"
#include "script/hyperlink/rowtables.h"
#include "script/image/rowtables.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/strformat.h"
#include "script/item/rowtables.h"
#include "script/message/rowtables.h"
#include "script/runtime/assets.h"
#include "script/runtime/datapoolrows.h"
#include "script/runtime/encodings.h"
#include "script/runtime/files.h"
#include "script/runtime/floatlists.h"
#include "script/runtime/hostinfo.h"
#include "script/runtime/idtypes.h"
#include "script/runtime/intlists.h"
#include "script/runtime/numeric.h"
#include "script/runtime/prefs.h"
#include "script/runtime/progress.h"
#include "script/runtime/publications.h"
#include "script/runtime/pubrecordrows.h"
#include "script/runtime/queryrows.h"
#include "script/runtime/rects.h"
#include "script/runtime/sessionargs.h"
#include "script/runtime/sqlrows.h"
#include "script/runtime/stringlists.h"
#include "script/runtime/stringobjects.h"
#include "script/runtime/strings.h"
#include "script/runtime/unsupported.h"
#include "script/runtime/system.h"
#include "script/runtime/xmlqueryrows.h"
#include "script/table/rowtables.h"
#include "script/text/textcontext.h"
#include "script/text/textmodel_rows.h"
#include "script/text/textrows.h"
#include "script/text/textstylerows.h"
#include "script/xmlstruct/rowtables.h"

namespace script {

#include "builtin_table_hostrows.inc"

const std::vector<const rowtable*>& module_rows()
{
	// Moving an entry can change which of two rows of one name takes effect.
	static const std::vector<const rowtable*> tables = {
		&kHostRows,
		&kUnsupportedRows,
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
		&kFrameFitRows,
		&kFrameTextRows,
		&kFrameThreadRows,
		&kFrameImageRows,
		&kFrameImageFitRows,
		&kFrameImageUrlRows,
		&kFrameCreateRows,
		&kFrameLayerRows,
		&kFrameGroupRows,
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
		&kDocFrameRows,
		&kDocPlaceRows,
		&kDocLinkRows,
		&kFrameTemplateRows,
		&kFrameRuleRows,
		&kTextContextRows,
		&kTextStyleRows,
		&kTextRows,
		&kTextModelRows,
		&kStringListRows,
		&kQueryRows,
		&kSqlRows,
		&kSoapRows,
		&kXMLQueryRows,
		&kDatapoolRows,
		&kAssetRows,
		&kPublicationRows,
		&kPublicationRecordRows,
		&kColorRows,
		&kXMLStructureRows,
		&kXMLAttributeRows,
		&kXMLNodeRows,
		&kMessageRows,
		&kHyperlinkRows,
		&kTableRefRows,
		&kTableGridRows,
		&kTableSizeRows,
		&kTableColorRows,
		&kTableContentRows,
		&kTableStyleRows,
		&kImageRows,
		&kItemListServiceRows,
		&kGridRows,
		&kSessionArgRows,
	};
	return tables;
}

namespace {

// The tables of the layers above (add_rows), in the order added.
std::vector<const rowtable*>& added_rows()
{
	// Created on the first call, so add_rows can also be reached from another file's static
	// initialiser.
	static std::vector<const rowtable*> tables;
	return tables;
}

std::atomic<bool> stRowsBuilt{false};

std::vector<INTRINSIC>& host_rows()
{
	// The initialiser runs once and copies the rows, so a change to a table's own array after this
	// does not reach the joined vector.
	static std::vector<INTRINSIC> rows = [] {
		std::vector<INTRINSIC> all;
		for (const rowtable* t : module_rows())
			all.insert(all.end(), t->rows, t->rows + t->count);
		// Added tables follow all module tables, which lets their rows replace a module's row of
		// the same name.
		for (const rowtable* t : added_rows())
			all.insert(all.end(), t->rows, t->rows + t->count);
		stRowsBuilt = true;
		return all;
	}();
	return rows;
}

}  // namespace

const std::vector<INTRINSIC>& cscript::intrinsics()
{
	// The vector stays the same object, but a later add_rows may reallocate it: do not keep the
	// address of a row across such a call.
	return host_rows();
}

void add_rows(const rowtable& table)
{
	std::vector<const rowtable*>& added = added_rows();
	// Tables are compared by address, not by content.
	if (std::find(added.begin(), added.end(), &table) != added.end())
		return;
	added.push_back(&table);
	// Before the first build, recording the table is enough, since host_rows will copy it. Without
	// this test the call to host_rows would build the vector with the new table already in it, and
	// the insert would then add its rows a second time.
	if (stRowsBuilt)
		host_rows().insert(host_rows().end(), table.rows, table.rows + table.count);
}

}  // namespace script
