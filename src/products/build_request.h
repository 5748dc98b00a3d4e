#pragma once
// One product build as its caller hands it over: the command-line build of a
// product list, the script function that establishes a list and the batch
// calls that place a template or build a page fill a build_request and give
// it to IProductsServiceUtils::establish_products, which hands it on to the
// building engine (ImportFocus). Nothing of a build travels through
// process-wide settings.
//
// The request names the document the build places onto; establish_products
// never stands in the front document for a null one: a caller whose call
// builds into the front document resolves it (document_or_front) before.
//
// Ownership: the request owns nothing. The list and its products, the
// establish data and whatever the page sink writes to stay the caller's and
// must outlive the build.
//
// Threads: main thread only, like the build.

#include <functional>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "products/importfocus.h"
#include "products/productsservice.h"
#include "sdk/uid.h"

// The codes a build answers itself; any other non-zero code is that of the
// engine's first failure.
enum build_result : ErrorCode {
	kBuildDone = 0,
	// The request names no document, or a reference to no document.
	kBuildNoDocument = 114,
	// No entry of the list has a page item to be built with.
	kBuildNothingToPlace = -127,
	// There is no current data pool to read the products from.
	kBuildNoDataPool = 400,
	// Engine states the build names in its log.
	kBuildNoDestinationDocument = 1115,
	kBuildPageNotFound = 1219,
	kBuildPageTemplateNotFound = 1269,
};

// The option word of a build (the items list's importFlags, the flags of the
// calls), with a name for each option establish_products reads itself; the
// engine reads the rest of the word.
class build_options {
public:
	build_options() = default;
	explicit build_options(int32 word) : fWord(word) {}
	// The whole word, as the engine and the log take it.
	int32 word() const { return fWord; }
	// Every product takes the request's default page item.
	bool default_item_for_all() const { return (fWord & ImportFocus::kFlagStdPageItem) != 0; }
	// A product without page item is left out (and logged) instead of taking
	// the default page item.
	bool skip_without_page_item() const { return (fWord & ImportFocus::kFlagSkipWithoutPageItem) != 0; }
	// The walk goes on after a product that failed.
	bool go_on_after_error() const { return (fWord & ImportFocus::kFlagGoOnAfterError) != 0; }
	// The placeholders of the document's master items are loaded after a
	// build that succeeded.
	bool load_master_items() const { return (fWord & ImportFocus::kFlagLoadMasterItems) != 0; }

private:
	int32 fWord = 0;
};

struct build_request {
	using pages_final_function = std::function<void(int32 open)>;

	// The products to place, in order; may be null (nothing to place).
	IProductsServiceUtils::products* list = nullptr;
	// The document the build places onto; a null reference answers
	// kBuildNoDocument.
	UIDRef document;
	// The page the build starts on, from 1.
	int32 startPage = 1;
	// The destination layer's name; empty for the document's front layer.
	cstring layer;
	// The page template of the start page; 0 for the page's own.
	int32 pageTemplate = 0;
	// The page item of products that name none (and of every product with
	// options.default_item_for_all()).
	int32 defaultPageItem = 0;
	build_options options;
	// The placement script run before the build; 0 or less for none.
	int32 preScript = 0;
	// Ignored layers, temporary layer and snippet matches for the engine; may
	// be null. Read, not changed.
	IProductsServiceUtils::EstablishData* edata = nullptr;
	// The page sink: called after each product placed with the 1-based number
	// of the first page the build may still change (the pages before it are
	// final), 0 when no page can be taken as final any more (frame
	// justification moves the groups of a page after they were placed).
	// Empty: none is called. Only a build that runs inside no other calls it:
	// a build a script of a build starts knows nothing of the pages the build
	// around it still changes.
	pages_final_function pagesFinal;
	// Whether the engine gives up the cell stories of the tables a product
	// placed once the product is placed (ctablemodel::keep_cell_texts): a
	// story is made again from its kept text when asked for, so this only
	// saves memory where nothing after the build reads the cells but the
	// export.
	bool keepCellTexts = false;
};

// given, or the front document's reference when given is null (the null
// reference again without front document): for the calls that build into
// the front document when they name none.
UIDRef document_or_front(const UIDRef& given);
