#pragma once
// The page-template list: every page template of the current data pool
// (table pagetemplates of a database pool, "pagetemplates.xml" of an XML data
// folder; a publishing server keeps only the fixed entries) in one
// process-wide sorted list, loaded by the first property
// lookup after a login and released at logout, and the lookups by template
// id that product building, the page scripts and the page records use: one
// property as text, the element count, an element by sequence number or
// position and one field of an element.
//
// Five fixed entries (ids 0, -1, -2, -3, -4 with the page types -1, 0, 1, 2,
// 3) come before the stored templates; the list is sorted by page type, then
// name (bytes), then id. A lookup of an id the list does not hold answers
// the blank safety record (id 0, every value empty), never null.
//
// Lookups by id go through a table from id to the first record with that id
// (rebuilt with every load), so that no per-page lookup walks the list.
//
// Failure: a statement that cannot be run leaves the fixed entries (database
// pools: unsorted); nothing reaches the user.
//
// Threads: main thread only; the list is process-wide and unguarded.

#include <unordered_map>

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "document/pagetemplates.h"

class cxmltree;
class PlaceHolderActions;

class IPageTemplatesUIServiceUtils {
public:
	class PageTemplates : public typedlist<PageTemplatesPageData> {
	};

	// Empties destList and fills it from the current data pool (see above),
	// checks the references of the loaded templates (check_definitions) and
	// reloads the after-apply scripts.
	static void load_all_pagetemplates(PageTemplates* destList);
	// A property of template id as text ("name", "label", "docname",
	// "pagetype", "successor", "oposite", "pagenum", "owner" (the template's
	// own id), "active", "barrier", "masterpages", "autosuccessor",
	// "autooposite"); loads the list first when it is not loaded. False,
	// value unchanged, for a template not in the list or another attribute.
	static bool get_page_info(long id, const cstring& attr, cstring& value);
	// The template's CountElements(); 0 when it is not in the list.
	static int32 count_page_elements(long id);
	// The record of id: the first one for 0 or less, the safety record when
	// none. Never null; does not load the list.
	static PageTemplatesPageData* find_pagetemplate(long id, bool useAll = true);
	static PageTemplatesPageData* find_pagetemplate(const idtype& id, bool useAll = true);
	// The template's element by sequence number or position; null when the
	// template is not in the list or has no such element.
	static PageTemplatesTagData* get_element_by_sequ(long id, long sequ);
	static PageTemplatesTagData* get_element_by_index(long id, long index);
	// A field of the template's element; false when the template is not in
	// the list or the field is not found.
	static bool get_element_info_by_sequ(long id, long sequ, const cstring& attr, cstring& value);
	static bool get_element_info_by_index(long id, long index, const cstring& attr, cstring& value);
	// Deletes the records; the next property lookup loads again. The
	// after-apply scripts stay.
	static void release_pagetemplates();
	// Reports oposites that are missing or of a page type that cannot face
	// the template (log lines, the first of a run after a header line) and
	// successors that are missing (a warning alert); always 0. The flags
	// have no effect.
	static ErrorCode check_definitions(bool doRepaint, bool warnUser);
	// The service object; it carries no state.
	static IPageTemplatesUIServiceUtils* Get();
	// A new statement tree over the XML data folder's "pagetemplates.xml";
	// null for any other pool.
	static cxmltree* open_pagetemplates_file();
	// The preview of template id: the preview column of a database pool,
	// "pagetemplates/previews/<id>.JPG" of a server (through the cache
	// folder) or of the XML folder; unchanged for other pools.
	static void load_preview(datapool pool, int32 id, cimage& preview);
	// Whether the list was loaded since start or the last release.
	static bool loaded() { return allPageTemplatesLoaded; }

	static PageTemplates allPageTemplates;
	static bool allPageTemplatesLoaded;
	// The actions of class 54, run after a page template was applied;
	// reloaded with every load of the list.
	static PlaceHolderActions& afterApplyScripts();
	// Runs the script the page's template names as its barrier value (an
	// action of afterApplyScripts) for the page, with the record of the page
	// (gProduct's ids, else those of the page's first frame in element
	// order with a build id), the product list and product (untyped, may be
	// null) and scriptType. done: whether a script ran and succeeded. 0; -1
	// for a null page, a page outside its document or a failed script; the
	// error of reading the page info.
	static ErrorCode template_applied(const UIDRef& pageRef, int32 scriptType, void* gProducts, void* gProduct,
		bool& done);

private:
	// id -> first record of allPageTemplates with that id.
	static std::unordered_map<long, PageTemplatesPageData*> stByID;
	// The record of id when the list holds it, else null.
	static PageTemplatesPageData* listed(long id);
};
