#pragma once
// The prologs of placeholder action scripts: the generated global
// definitions an action script gets in front of its text (the record, the
// placeholder's identity and dates, its function variables, the document's
// id, the cells in which the script answers its caller). Each kind of action
// has its own lines, order and spacing.
//
// Values between double quotes are escaped literals (script::literal_escape:
// backslashes, quotes and control bytes), so a value cannot end its literal.
// The cells, buffers and lists a prolog names are entries of the script
// space (prolog_objects): the script reads and writes them through their
// handles, the caller reads them back after the run and releases them.
// Function variables become globals only when their names are identifiers;
// the others are logged and reach the script only through gFuncVarNames and
// gFuncVarValues.
//
// Ownership: prolog_objects owns what it made and releases it when it ends.
// Threads: main thread only (the script space is the process's).

#include <cstdint>
#include <string>
#include <vector>

#include "base/cstring.h"
#include "placeholders/funcvars.h"

class IDataLinkDataTagTextAttr;
class StringListCl;

namespace placeholders {

// Cells, buffers and lists of the script space for one action run.
class prolog_objects {
public:
	prolog_objects() = default;
	prolog_objects(const prolog_objects&) = delete;
	prolog_objects& operator=(const prolog_objects&) = delete;
	~prolog_objects();

	// An 8-byte cell holding v; 0 when the space is full.
	int64_t cell(int64_t v);
	// The value of a cell; fallback when the script released it.
	int64_t read(int64_t handle, int64_t fallback) const;
	// A zeroed buffer of size bytes; 0 when the space is full.
	int64_t buffer(size_t size);
	// The text of a buffer up to its terminator.
	std::string text(int64_t handle) const;
	// A string list holding items, as a script's StringList.
	int64_t strings(const std::vector<cstring>& items);
	// A handle of the caller's object of that kind (alloc_type) for the run;
	// the object stays the caller's and must outlive this record.
	int64_t lend(int kind, void* object);
	// The list behind a handle of strings(); null when the script released it.
	StringListCl* string_list(int64_t handle) const;
	// An empty id list, as a script's IDTypeList.
	int64_t ids();
	// The ids of a handle of ids() (empty when released).
	std::vector<idtype> id_values(int64_t handle) const;

private:
	std::vector<int64_t> fHandles;
};

// Whether a function variable can be a script global: true for a name that
// is an identifier; any other is logged and reaches the script only through
// gFuncVarNames and gFuncVarValues.
bool funcvar_is_global(const cstring& name, int32 actionID);

// The function-variable names and actual values of vars, in order.
void funcvar_texts(const FuncVars& vars, std::vector<cstring>& names, std::vector<cstring>& values);

// The values a prolog takes from the tag and the document.
struct prolog_values {
	IDataLinkDataTagTextAttr* tag = nullptr;
	cstring documentID;
	int32 actionID = 0;
	FuncVars vars;
	int64_t names = 0;   // handle of gFuncVarNames
	int64_t values = 0;  // handle of gFuncVarValues
};

// The text load prolog: tableID, buildTable and syncChanged cells, the
// record buffer (0 when not recording), gRepagination.
std::string text_load_prolog(const prolog_values& v, int64_t tableID, int64_t buildTable, int64_t syncChanged,
	int64_t exportValue, bool repagination);
// The prolog of a script command of an outside text (no function
// variables, every cell 0).
std::string xl_script_prolog(const prolog_values& v);
// The text store prolog.
std::string text_store_prolog(const prolog_values& v);
// The prologs of function-variable values and dynamic definitions.
std::string funcvar_values_prolog(int64_t availableValues, int32 placeholderID, int32 callingActionID,
	const cstring& name, const cstring& displayName);
std::string funcvar_definition_prolog(int64_t funcVars, int32 placeholderID, int32 callingActionID);

// The script document id of the document holding ref (empty without one).
cstring document_id_of(const UIDRef& ref);

// The serial text (individualization) action: sync-changed cell, the serial
// data node (0 for none).
std::string serial_text_prolog(const prolog_values& v, int64_t syncChanged, int64_t data);
// The frame load action: the frame's image link (gLink, its name and
// folder), the sync-changed cell, the record buffer (0 when not recording),
// the serial data node.
std::string frame_load_prolog(const prolog_values& v, const cstring& link, int64_t syncChanged, int64_t exportValue,
	int64_t data);
// The frame store action.
std::string frame_store_prolog(const prolog_values& v, const cstring& link);
// The post action of a frame build: the frame's own record, the list of
// the built frames; no dates, link or function variables.
std::string build_post_prolog(const prolog_values& v, int64_t frames);
// The cells of the repeating element data action; 0 where no sync record
// is given.
struct element_data_cells {
	int64_t productIDs = 0, classID = 0, pageItemIDs = 0, format = 0;
	int64_t oldValue = 0, newValue = 0, state = 0, syncChanged = 0, privateSync = 0;
};
std::string element_data_prolog(const prolog_values& v, const cstring& link, const element_data_cells& c);
// The comparison run of a placeholder's load script: the two value buffers;
// variable lines without the names and values lists, no document id.
std::string db_content_prolog(const prolog_values& v, const cstring& link, int64_t syncChanged, int64_t newValue,
	int64_t oldValue);

}  // namespace placeholders
