#pragma once
// services::hooks: what the core services need of the folders above them:
// the placeholder statements (the statement cache, the placeholder tags of a
// statement text, the safe tagged-text switch, the context criteria of a
// frame's load statement), the HTML converter of the text service and the
// product lists that the publication server answers. The driver hands them
// down together at start-up (driver/startup.h).
//
// Every member may be empty; an empty member keeps the fallback written
// beside it, which is also what a run without start-up gets.
//
// Threads: set on the main thread before any service is used.

#include <cstdint>
#include <functional>
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/uid.h"

class clist;
class ctextmodel;
class database;
class FrameInfos;

namespace script {
class cinterpreter;
}  // namespace script

namespace services {

// One product of a product list as the server answers it, in answer order.
struct product_row {
	SInt32 l1 = 0, l2 = 0, l3 = 0, classId = 0, iconId = 0;
	cstring num, name;
	SInt32 forceDelete = 0, panelId = 0, docId = 0;
	cstring masterpage, grid, gridElement;
	SInt32 gridId = 0, gridElementId = 0, pageItemId = 0;
	cstring sid;
};

struct hooks {
	// Forgets the placeholder statements kept since the last data-pool
	// login. Empty: nothing is kept.
	std::function<void()> reset_statements;
	// Replaces the placeholder tags of org into dest (the story, its range
	// and the frame they are read for); false when a statement fails.
	// Empty: dest is org, true.
	std::function<bool(const cstring& org, cstring& dest, ctextmodel* story, int32 start, int32 len,
		const UIDRef& frame)>
		replace_tags;
	// Switches the safe tagged text of placeholder loads; answers the state
	// before. Empty: nothing is switched, false.
	std::function<bool(bool safe)> set_safe_taggedtext;
	// The four context criteria (assortment, country, language, well) of the
	// load statement of placeholder placeholderId on the server connection
	// soap, for frame, into infos; a statement that cannot be fetched leaves
	// infos as it was. Empty: infos stays.
	std::function<void(database* soap, int32 placeholderId, const UIDRef& frame, FrameInfos& infos)>
		frame_context;
	// Converts HTML into tagged text with the CSS unescape mode; 0 on success.
	// Empty: -1, nothing converted.
	std::function<int(const cstring& html, cstring& tagged, int unescapeMode)> html_to_tagged;
	// A new product list of the rows, owned by the caller. Empty: null.
	std::function<clist*(const std::vector<product_row>& rows)> product_list;
	// Hands a product list (null: none) to the script run as its result.
	// Empty: 0.
	std::function<int64_t(script::cinterpreter& ip, clist* list)> product_list_handle;
	// Loads the page items of the product service and the page templates of
	// the pool just logged in to (after its login statement). Empty:
	// nothing is loaded.
	std::function<void()> load_pool_templates;
};

// Replaces all hooks at once.
void set_hooks(const hooks& h);
// The hooks in force (all empty until set).
const hooks& get_hooks();

// The placeholder calls through the hooks, each with its fallback.
void reset_statements();
bool replace_tags(const cstring& org, cstring& dest, ctextmodel* story, int32 start, int32 len, const UIDRef& frame);
bool set_safe_taggedtext(bool safe);

}  // namespace services
