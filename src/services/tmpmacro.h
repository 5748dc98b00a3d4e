#pragma once
// Temporary macro documents: a stored layout (a page item or a page
// template) opened as a document of its own, so that callers can copy frames
// out of it, and deleted again afterwards. open_tmp_macro picks the item for
// the side of the target page (left, right or inner page variants), brings
// the stored data into a file (a file in the cache folder streamed from a
// database column, or the item's vezi file in the XML data folder) and opens
// it as a new document (A4, margins 36 pt, 2 pages per spread, starting with
// a right page). IDataPanelServiceUtils (services/datapanelservice.h)
// inherits these members.
//
// Page sides: a database row of "pageitems" has spreadID 0 (no variants), 1
// (left), 2 (middle), 3 (right) and the ids leftid, middleid, rightid; an
// XML entry of "pageitems.xml" has spread.position "", "left", "right",
// "unisex" or "middle" and spread.leftitem, .middleitem, .rightitem. An item
// for the other side is replaced by the variant for the page's side; when
// that is 0 or less, by the middle variant when there is one.
//
// Database items are streamed into "<cache>/pit<ID>.vezi" ("<table><ID>.vezi"
// for other tables), written afresh through export_service; while a document
// of that file is open the data pool is not read again. XML items are the
// files <folder>/<table>/<attr>/<ID>.vezi (names lowercased); the document
// of such a file stays open for the run while the file is unchanged (size and
// modification time), and a later opening of the same file hands out that
// document again instead of reading the file anew; closing it leaves it open.
//
// Codes: 400 no data pool, 1219 no page, 405 no database query, 1246 the
// page-side query failed, 1247 no page item, 122 the file cannot be made,
// 401 no stored row, -43 the stored file is missing or a folder, 123 no
// document could be made of the file.
//
// Page-item scripts: with execScript, when the data pool has them, the
// runner set by set_pageitem_script_runner runs the item's script, which may
// point to another item (1247 when it fails or leaves no item). Without a
// runner no script runs.
//
// Threads: main thread only.

#include <functional>

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "db/datapool.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class DataPanelMacroServices {
public:
	// Runs the page-item script of ID for the record objID on pageRef (layer,
	// position handed to the script): 0 when there is no script or it ran
	// (ID then the item it chose, scriptID the script run), else non-zero.
	typedef std::function<ErrorCode(datapool pool, int32& ID, const idtype& objID, const UIDRef& pageRef,
		const cstring& layer, const PMPoint& pos, int32& scriptID, PMPoint& newPos)>
		pageitem_script_runner;
	// Installed once at start-up; an empty runner runs no scripts.
	static void set_pageitem_script_runner(pageitem_script_runner runner);

	// On success docRef is the new document (the caller closes it with
	// close_tmp_macro); tmpFile the file it was made from, hasTmpFile true
	// when this call made that file. mustclose and wasSnippet are false.
	static ErrorCode open_tmp_macro(datapool pool, const cstring& attr, const cstring& table, int32 ID,
		const idtype& objID, int32 page, UIDRef originPage, bool checkPageType, bool execScript, cfile& tmpFile,
		bool& hasTmpFile, UIDRef& docRef, bool& mustclose, bool& wasSnippet);
	// Deletes the document of docRef (nothing for the null reference, nor for
	// the kept document of an XML item). The file stays. 0.
	static ErrorCode close_tmp_macro(const cfile& tmpFile, bool hasTmpFile, const UIDRef& docRef, bool wasSnippet);
};
