#pragma once
// ITagLinkServiceUtils, the text side: loading and storing the placeholders
// of stories (forwards to DataLinkTagUtils), the placeholder tags at text
// positions, the statement caches of the action families, the macros of a
// statement text for a range or a frame, whether a frame still exists, and
// the page types and document ids of documents.
//
// Statement caches: one process-wide id-sorted list per action family; a
// statement is loaded from the data pool ("actions", column "Statement") the
// first time its id is asked for and kept until reset_statements (data-pool
// login and logout, reset_global_buffers).
//
// The frame side (one frame's load and build, the records of a build
// action, the error opinion of frame actions) lives in frameload.cpp,
// framebuild.cpp and errorlist.cpp.
//
// Tag colours: a palette read from the data pool on first use and kept for
// the run; the built-in element colours (ids 1 to 50) when the pool has none.
//
// Ownership: the caches own their statements; tags are the stories'.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/color.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "placeholders/datalinkutils.h"
#include "placeholders/tagrefs.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"
#include "tables/cellattrslot.h"

#include <vector>

class ctextmodel;
class IDataLinkDataTagTextAttr;

// Holds a layout-rule mask for a block: the construction activates what (or,
// forSuppress, what AND the active kinds), the destruction restores the mask
// found. Guards nest. The page adapter's geometry observer belongs to the
// frame layout rules, which this system does not have: its state is kept as
// false.
class layout_rule_policy {
public:
	layout_rule_policy(uint32 what, bool forSuppress, uint32 resetToThis, int32 callerID);
	~layout_rule_policy();
	layout_rule_policy(const layout_rule_policy&) = delete;
	layout_rule_policy& operator=(const layout_rule_policy&) = delete;

	uint32 fActiveRules = 0;
	uint32 fResetToThis = 0;
	int32 fCallerID = 0;
	bool fPageAdpaterObserverState = false;
};
class PlaceholderDefinitions_;
class build_data;
class clipinfo;
class statement1;
class RepeatingElementData;
struct RepeatingElementSync;
namespace script {
struct script_outdata;
}
class datapool;
class statements1;
class XMLNode;
class cdocument;

class ITagLinkServiceUtils {
public:
	enum PageType { kLeftPage = 0, kUnisexPage = 1, kRightPage = 2 };

	// --- the tag colour palette (tagcolors.cpp) ---
	// doClean empties the palette and forgets its pool; otherwise the palette
	// is brought up to date (read again when the pool's connection, XML
	// folder, login time or definedness changed). True.
	static bool load_colors(bool doClean);
	// The first colour with that id; the default colour (id 0, 204, 255, 204)
	// when there is none.
	static color get_color(int32 id);
	// The colour at pos (from 0); the default colour past the end.
	static color get_colorbypos(int32 pos);
	// The number of colours, at least 1.
	static int32 count_colors();

	// --- table and cell attributes of data-driven tables (script/table/tableattrs.h) ---
	static ErrorCode get_tableattr(const UIDRef& tableRef, CellAttrSlot slot, int32& ival, cstring& sval, idtype& id);
	static ErrorCode set_tableattr(const UIDRef& tableRef, CellAttrSlot slot, int32 ival, const cstring& sval,
		const idtype& id);
	static ErrorCode get_cellattr(const UIDRef& tableRef, int32 row, int32 col, CellAttrSlot slot, int32& ival,
		cstring& sval, idtype& id);
	// saveMethod has no effect.
	static ErrorCode set_cellattr(const UIDRef& tableRef, int32 row, int32 col, CellAttrSlot slot, int32 ival,
		const cstring& sval, const idtype& id, bool saveMethod);

	// --- loading and storing text placeholders (datalinktagutils.cpp) ---
	static ErrorCode load(int32 classID, IDesignate::State designated, PlaceholderDefinitions_* placeHolders,
		idlist* recordIDs, UIDList* pageItems, int32 actionID, int32* placeholdersFound, XMLNode* serialData,
		UIDList* skipLayoutRulesFrames, bool updateCrossRefs);
	static ErrorCode load(int32 classID, IDesignate::State designated, PlaceholderDefinitions_* placeHolders,
		idlist* recordIDs, UIDList* pageItems, const cstring& newValue, int32* placeholdersFound,
		UIDList* skipLayoutRulesFrames, bool updateCrossRefs);
	static ErrorCode load(ctextmodel* textModel, int32 pos, int32 len, IDataLinkDataTagTextAttr* currentTag,
		PlaceholderDefinitions_* placeHolders, idlist* recordIDs, int32 actionID, int32 classID,
		int32* placeholdersFound, UIDList* skipLayoutRulesFrames, bool updateCrossRefs);
	// Text placeholders are stored through the text form only: the alert
	// "DataLinkTagUtils::Store not implemented now." and 0.
	static ErrorCode store(int32 classid, IDesignate::State designated, PlaceholderDefinitions_* placeHolders,
		idlist* recordIDs, UIDList* pageItems);
	static ErrorCode store(ctextmodel* textModel, int32 pos, int32 len, IDataLinkDataTagTextAttr* currentTag,
		PlaceholderDefinitions_* placeHolders, idlist* recordIDs, int32 classID);

	static void set_recordID(const idtype& id, int32 classID, IDesignate::State designated, UIDList* pageItems,
		int32 pos, int32 len, UIDList* reducedTables, bool16 canChangeStatics);
	static ErrorCode set_recordID(ctextmodel* textModel, int32 classid, const idtype& id, int32 pos, int32 length,
		UIDList* reducedTables, bool16 canChangeStatics);
	static ErrorCode change_tags(int32 classID, int slot, int32 value, const cstring& svalue,
		IDesignate::State designated, UIDList* pageItems, int32 ipos, int32 ilen, bool makeCopy);
	static bool16 set_tags_writeable_dates(bool16 state);

	// --- tags in text ---
	// The placeholder whose range holds start (start and length become the
	// range); null (start -1, length 0) when there is none.
	static IDataLinkDataTagTextAttr* get_tag(ctextmodel* textModel, int32& start, int32& length);
	// The range of exactly this tag object: 0, or -1 (pos and len unchanged).
	static ErrorCode get_tagpos(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel, int32& pos, int32& len);
	static ErrorCode apply_tag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel, int32 pos, int32 len);
	static ErrorCode clear_tags(ctextmodel* textModel, int32 pos, int32 len);
	static bool tag_changed(IDataLinkDataTagTextAttr* a, IDataLinkDataTagTextAttr* b);
	// dest: org with the macros of the range (or of the frame) replaced.
	static bool replace_tags(const cstring& org, cstring& dest, ctextmodel* textModel, int32 start, int32 len,
		const UIDRef& frameRef);
	// Whether frame is still a page item of its database; doReset clears a
	// vanished reference.
	static bool StillAlive(UIDRef& frame, bool doReset);
	static bool set_safe_taggedtext(bool safe);
	static bool has_text_rules(ctextmodel* textModel, IDataLinkDataTagTextAttr* tag, int32 what);
	// Applies no rule; 0.
	static ErrorCode apply_text_rules(ctextmodel* textModel, IDataLinkDataTagTextAttr* tag, int32 what,
		cstring* newValue);
	// The layout rules of a frame for the trigger mask, through the rule
	// interpreter; counter counts the rules that ran. -1 for a frame without
	// placeholder tag, else the interpreter's code.
	static ErrorCode apply_layout_rules(const UIDRef& frame, int32 mask, int32& counter);

	// The active layout-rule kinds, the one mask of the script functions
	// (system::suppress_layout_rules): what, or with forSuppress what AND the
	// active kinds; the kinds active before.
	static uint32 activate_layout_rules(uint32 what, bool forSuppress);

	// --- frames, images and collection for the other services (frameservices.cpp) ---
	// The name of the frame's layer; empty for a null reference.
	static cstring get_frame_layer(const UIDRef& frameRef);
	// -1 for a null reference, else frame::remove's answer.
	static ErrorCode delete_frame(const UIDRef& frameRef);
	// The path of the document of db (null: the front document); empty
	// without document.
	static cstring document_folder(IDataBase* db);
	// GetPageRef of tagrefs.h.
	static UIDRef get_page_ref(const UIDRef& frameRef, bool queryNearest);
	// The box on the inner edge of the stroke; (0, 0, 0, 0) for null.
	static PMRect_ get_frame_rect(const UIDRef& frameRef);
	// x the new width, y the new height (negative: that side kept), the top
	// left corner fixed.
	static void frame_resize(const UIDRef& frameRef, const PMPoint& size);
	static ctextmodel* frame_get_textmodel(const UIDRef& frameRef);
	// The item itself or the member of its Vomra group whose smart-item
	// label is label; the null reference when none.
	static UIDRef frame_get_vomragroup_member(const UIDRef& itemRef, const cstring& label);
	// The image of the frame; -1 for a null reference or a frame without
	// image (image_pos, image_size: what the image placement answers).
	static ErrorCode image_getrotation(const UIDRef& frameRef, PMReal* x, PMPoint* refPoint);
	static ErrorCode image_getskew(const UIDRef& frameRef, PMReal* x, PMPoint* refPoint);
	// The box after the image's rotation; written only when the unrotated
	// size is above 0 both ways, else -1.
	static ErrorCode image_getsize(const UIDRef& frameRef, PMReal* x, PMReal* y);
	static ErrorCode image_getscale(const UIDRef& frameRef, PMReal* x, PMReal* y);
	static ErrorCode image_pos(const UIDRef& frameRef, const PMReal& x, const PMReal& y);
	// -1 when x or y is 0 or less.
	static ErrorCode image_size(const UIDRef& frameRef, const PMReal& x, const PMReal& y);
	static ErrorCode image_scale(const UIDRef& frameRef, const PMReal& x, const PMReal& y);

	static ErrorCode collect(int32 classID, IDesignate::State designated, idlist* recordIDs, UIDList* pageItems);
	// The record id of the frame's linked tag of class classID (0: any)
	// into recordIDs, once; contin untouched; 0.
	static ErrorCode collect(const UIDRef& ref, bool& contin, int32 classID, idlist* recordIDs);
	static ErrorCode collect_placeholders(tagrefs* resultList, const UIDList& frames, const UIDRef& pageRef,
		PlaceholderDefinitions_* plids, tagref::findType ftype, bool mustLinked, bool checkTextCoordinates);
	static ErrorCode collect_placeholders(tagrefs* resultList, IDesignate::State designated,
		PlaceholderDefinitions_* plids, tagref::findType ftype, bool mustLinked, bool checkTextCoordinates);
	static ErrorCode collect_placeholders(tagrefs* resultList, ctextmodel* textModel, int32 pos, int32 len,
		PlaceholderDefinitions_* plids, bool mustLinked, bool checkTextCoordinates);
	// 1 when a is the frame entry and b the text entry of the same frame and
	// owner story, else 0.
	static int sortByOwner(const tagref* a, const tagref* b);
	// The tag's sync state; -1199 without tag.
	static int32 get_sync(IDataLinkDataTagTextAttr* tag);

	// --- the database content of placeholders (dbcontent.cpp) ---
	// The value the tag's load action delivers now, in comparison form
	// (plain UTF-8), for the frame of a frame tag or else the text range;
	// the document is not changed. 0, or -1 with the action id as text for a
	// failed action. A load script that never names gNewValue is not run
	// (0, empty value).
	static ErrorCode get_db_content(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel, int32 start, int32 length,
		cstring& resultString, cstring& oldValue);
	// Keeps the document's content against the pool: state kOverridden and
	// the MD5 hashes of the database and the document value (64 lowercase hex
	// digits) in the tag's hash slot. -1 unless the tag's sync id is -1.
	static ErrorCode override_sync(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel, int32 start, int32 length);
	// State kChanged and empty hashes; -1 without tag or place.
	static ErrorCode remove_override_sync(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel, int32 start,
		int32 length);
	// kOverridden overrides, any other state removes the override; then the
	// tag's state becomes state. -1199 for no placeholder tag.
	static ErrorCode set_sync(IDataLinkDataTagTextAttr* tag, int32 state, ctextmodel* textModel, int32 start,
		int32 length);
	// The content key of the tag's recorded content for actionID: ids,
	// record and function-variable values on one line; empty without tag.
	static cstring tag2key(IDataLinkDataTagTextAttr* tag, int32 actionID);
	// Records value (null: empty) into the value file of the key, replaced
	// whole, and lists the key once in the content log. 0 or the error.
	static ErrorCode dump_placeholder_content(IDataLinkDataTagTextAttr* tag, int32 actionID, const cstring* value);
	// The recorded value of the key; -43 for a missing file, else the read
	// error, with errmess telling what was searched.
	static ErrorCode read_key_content(IDataLinkDataTagTextAttr* tag, int32 actionID, cstring& value,
		cstring& errmess);

	// --- the statement caches ---
	static statements1* get_selects();
	static statements1* get_updates();
	static statements1* get_syncs();
	static statements1* get_lovs();
	static statements1* get_builds();
	static statements1* get_layout_rules();
	static statements1* get_layout_conditions();
	static statements1* get_text_rules();
	static statements1* get_text_conditions();
	static statements1* get_post_builds();
	static statements1* get_placeholder_funcvar_values();
	static statements1* get_placeholder_funcvar_dynamic_definitions();
	// Empties the caches but the two function-variable ones.
	static void reset_statements();
	// The statement of actionID from cache, made and loaded for the current
	// data pool when it is not there; never null.
	static statement1* get_statement(statements1* cache, int32 actionID);
	// The same for the data pool pool, which the caller has asked for
	// already (and uses for the statement's run).
	static statement1* get_statement(statements1* cache, int32 actionID, const datapool& pool);

	// --- frame placeholders (frameload.cpp, framebuild.cpp) ---
	// Loads the placeholder of one frame: its load statement's value (or
	// newValue with overrideValue) becomes the frame's text or the path of
	// its image; a script action fills the frame itself. Failures are
	// listed (UsersErrorOpinion) and answer 0; a script that removes its
	// frame answers its own result and leaves ref the null reference.
	static ErrorCode load(bool overrideValue, const cstring& newValue, script::script_outdata* outdata, int iii,
		UIDRef& ref, ErrorCode& contin, long classID, PlaceholderDefinitions_* placeHolders, idlist* recordIDs,
		long image_pos, float image_size, bool overide_imagepos, bool overide_imagesize,
		const PMRect_& defaultFrameForTableCells, clipinfo* iclip, int32* placeholdersFound, XMLNode* serialData,
		bool updateCrossRefs);
	static ErrorCode load(script::script_outdata* outdata, int iii, UIDRef& ref, ErrorCode& contin, long classID,
		PlaceholderDefinitions_* placeHolders, idlist* recordIDs, long image_pos, float image_size,
		bool overide_imagepos, bool overide_imagesize, const PMRect_& defaultFrameForTableCells, clipinfo* iclip,
		int32* placeholdersFound, XMLNode* serialData, bool updateCrossRefs);
	static ErrorCode load(bool overrideValue, script::script_outdata* outdata, int iii, UIDRef& ref, ErrorCode& contin,
		long classID, PlaceholderDefinitions_* placeHolders, idlist* recordIDs, const cstring& newValue,
		int32* placeholdersFound, XMLNode* serialData, bool updateCrossRefs);
	// Runs the store action of one frame (framestore.cpp): a statement with
	// the record and the image's paths, or a script. Failures are listed
	// and answer 0.
	static ErrorCode store(script::script_outdata* outdata, int iii, UIDRef& ref, ErrorCode& contin, long classID,
		PlaceholderDefinitions_* placeHolders, idlist* recordIDs);
	// Runs the build action of a build placeholder (related-to kind 6): one
	// page item per record of load_repeating_element_data.
	static ErrorCode build(script::script_outdata* outdata, int iii, UIDRef& ref, long& errorSlot, long classID,
		PlaceholderDefinitions_* placeHolders, idlist* recordIDs, long image_pos, float image_size,
		bool overide_imagepos, bool overide_imagesize, UIDList* pInserted, UIDList* pDeleted, UIDList* pRetained,
		build_data* bd);
	// The records a build action answers (script lists or statement rows).
	static ErrorCode load_repeating_element_data(UIDRef& frameRef, std::vector<RepeatingElementData>& loadedData,
		RepeatingElementSync* syncData);
	// Puts a non-zero err of a frame action on the placeholder error list
	// (errorlist.h), sets the global error when none is set yet; 0.
	static ErrorCode UsersErrorOpinion(ErrorCode err, const UIDRef& frame, const cstring& last_command, int32 actionID,
		int32 occur);

	// --- page types and document ids ---
	static PageType get_firstpagetype(const UIDRef& docRef);
	static void set_firstpagetype(PageType type, const UIDRef& docRef);
	static bool can_set_firstpagetype(const UIDRef& docRef);
	static PageType getpagetype(const UIDRef& pageRef, const UIDRef& docRef);
	static ErrorCode set_docid(const UIDRef& docRef, const idtype& id);
	static idtype get_docid(const UIDRef& docRef);
};
