#pragma once
// The preambles of the scripts that steer a build: the check-size,
// page-item and sequence scripts of the engine, the product placement
// script and the page-template-applied script. A preamble is a run of
// global definitions in front of the stored text; the text handed to the
// script runner is the preamble, the marker line "#pragma _start_" and the
// stored text.
//
// Every pointer, list and product global is a handle of the script space
// (an 8-byte cell, a pinned buffer, a lent list, product or engine), never a
// memory address; the caller makes the handles, hands them in here and reads
// changed values back from them after the run. Text values are escaped
// literals (script::literal_escape); the parts of a string id are split
// from the raw id before they are escaped.
//
// Threads: main thread only.

#include <cstdint>
#include <string>

#include "base/cstring.h"
#include "products/productsservice.h"
#include "sdk/sdktypes.h"

class ImportFocus;

namespace buildscripts {

// What the engine's preambles tell of the build.
struct build_state {
	idtype record;  // the current product's ids; all 0 without product
	int32 pageNum = 0;
	cstring layer;
	int32 pageItem = 0;
	cstring pageItemName;
	int32 pageTemplate = 0;
	cstring pageTemplateName;
	int32 seq = 0;
	cstring elementName;
	PMRect_ place;    // the current grid place
	PMPoint gridPosition;
	PMRect_ element;  // the current element on the page; empty without one
	int32 counter = 0;
	cstring documentID;
};

// The state of the running engine.
build_state state_of(ImportFocus& f);

// The handles a preamble names; 0 where there is nothing.
struct handles {
	int64_t frames = 0;          // gFrames
	int64_t previousFrames = 0;  // gPreviousFrames
	int64_t products = 0;        // gProducts (a copy of the build's list)
	int64_t productsDirect = 0;  // gProductsDirect (the build's own list)
	int64_t product = 0;         // gProduct
	int64_t importer = 0;        // gImporter
	int64_t cell = 0;            // gPageitemID, gSeq
};

// The check-size script's preamble for situation; gImporter is named in
// situation 1 only.
std::string checksize_preamble(const build_state& s, int32 situation, const handles& h);
std::string pageitem_preamble(const build_state& s, const handles& h);
std::string seq_preamble(const build_state& s, const handles& h);

// The handles of a product placement script.
struct placement_handles {
	int64_t page = 0, masterPageL = 0, masterPageR = 0, products = 0, product = 0, indexOffset = 0, errMess = 0,
			pageTemplate = 0, pageTemplateSeq = 0;
};
std::string placement_preamble(int32 scriptType, const placement_handles& h);

// The page-template-applied script's preamble: the page's record, the
// list and product handles, the script type, the page number (from 1).
std::string template_applied_preamble(const idtype& record, int64_t products, int64_t product, int32 scriptType,
	int32 pageNum, const cstring& documentID);

// The statement of action id in actions; empty when there is none.
cstring action_statement(PlaceHolderActions& actions, int32 id);

// The page template's name and the name of its element seq.
cstring page_template_name(int32 pageTemplate);
cstring element_name(int32 pageTemplate, int32 seq);
// The script document id of the document docRef names.
cstring document_id(const UIDRef& docRef);

}  // namespace buildscripts
