// The product service's instance, value selectors and records (see
// productsservice.h).

#include "products/productsservice.h"

#include "base/cscanner.h"
#include "base/pagekinds.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "placeholders/placeholderaction.h"
#include "placeholders/taglinkservice.h"
#include "sdk/pmstring.h"

// Defines the class-wide state of the service and the basic behaviour of its records. Every way of
// filling a placement (copy, assignment, set) ends in checkrequestion, so needsrequest follows the
// stored values; code that writes the fields directly has to call it itself. A product takes its
// frame list either borrowed or owned, and freeInserted decides what the destructor and
// clear_originals do with it. Build markers form a chain through stBuildingProducts, each
// remembering the one registered before it.
IProductsServiceUtils* IProductsServiceUtils::stProductsServiceUtils = nullptr;
IProductsServiceUtils::simples IProductsServiceUtils::stPageitems;
IProductsServiceUtils::simples IProductsServiceUtils::stPageitemsInMenu;
IProductsServiceUtils::simples IProductsServiceUtils::stPageitemsInMenu2;
IProductsServiceUtils::simples IProductsServiceUtils::stDomains;
idlist IProductsServiceUtils::stSupportScripts;
bool IProductsServiceUtils::fPageitemsLoaded = false;
IProductsServiceUtils::BuildingProducts* IProductsServiceUtils::stBuildingProducts = nullptr;
bool IProductsServiceUtils::stAutofill = true;

IProductsServiceUtils* IProductsServiceUtils::init()
{
	// The check and the creation are not locked, so the first call must not race with another one.
	if (!stProductsServiceUtils)
		stProductsServiceUtils = new IProductsServiceUtils();
	return stProductsServiceUtils;
}

int IProductsServiceUtils::selector_type(value_selector sel)
{
	// A selector added to the enum with a text, frame or frame-list value needs its own case here;
	// without one it falls to the default and is reported as a number.
	switch (sel) {
	case masterpage:
	case grid:
	case element:
	case row1:
	case row2:
	case pre_ruleparams:
	case post_ruleparams:
	case adparams:
	case stringid:
	case snippet_attr: return kText;
	case textmodel:
	case layer: return kFrame;
	case originals: return kFrameList;
	default: return kNumber;
	}
}

UIDRef IProductsServiceUtils::get_page_ref(const UIDRef& frameRef, bool queryNearest)
{
	return ITagLinkServiceUtils::get_page_ref(frameRef, queryNearest);
}

int32 IProductsServiceUtils::get_page_num(const UIDRef& pageRef)
{
	// A null database and a database without a document both end in -1 before any page is looked
	// up.
	cdocument* doc = pageRef.fDB ? pageRef.fDB->get_document() : nullptr;
	return doc ? doc->get_page_num(pageRef) : -1;
}

// --- placement ---

IProductsServiceUtils::placement::placement(const placement& org)
{
	copy_values(org);
	// Called from a constructor, the virtual call reaches placement's own checkrequestion, not an
	// override in a derived class.
	checkrequestion();
}

IProductsServiceUtils::placement& IProductsServiceUtils::placement::operator=(const placement& org)
{
	// Self-assignment returns early and leaves needsrequest as it stands, without working it out
	// again.
	if (this == &org)
		return *this;
	copy_values(org);
	checkrequestion();
	return *this;
}

// Leaves needsrequest out on purpose of its callers: both must run checkrequestion afterwards.
void IProductsServiceUtils::placement::copy_values(const placement& org)
{
	defined = org.defined;
	fDocID = org.fDocID;
	fMasterpage = org.fMasterpage;
	fGrid = org.fGrid;
	fGridID = org.fGridID;
	fGridElement = org.fGridElement;
	fGridElementID = org.fGridElementID;
	fPageitemID = org.fPageitemID;
}

namespace {

// ICONPATH : "..." and its kin name an image, not an element.
bool is_image_reference(const cstring& element)
{
	// Three tokens must follow each other: the keyword in any case, a colon that the scanner
	// delivers as an ident_ token, and a string. So iconpath : "a.png" matches, while ICONPATH
	// alone does not. Text after the string is not looked at.
	cscanner sc(element, nullptr, true, cscanner::cplus, true, false, true, false);
	if (sc.yylex(true, false) != cscanner::ident_)
		return false;
	const cstring word = sc.yytext.upper();
	if (word != "ICONPATH" && word != "IMAGEPATH" && word != "ICONURL" && word != "IMAGEURL")
		return false;
	if (sc.yylex(true, false) != cscanner::ident_ || sc.yytext != ":")
		return false;
	return sc.yylex(true, false) == cscanner::string_;
}

}  // namespace

void IProductsServiceUtils::placement::set(int32 docID, const cstring& masterpage, const cstring& grid,
	int32 gridID, const cstring& element, int32 elementID, int32 pageitemID)
{
	// The switch is the member defined, not an argument, so the caller sets it before calling.
	// While it is false the arguments are ignored.
	if (defined) {
		fDocID = docID;
		fMasterpage = masterpage;
		fGrid = grid;
		fGridID = gridID;
		fGridElement = element;
		fGridElementID = elementID;
		fPageitemID = pageitemID;
		// Only the element text is cleared; the element id just stored stays. With id 3 the
		// placement then needs a request, with id 0 the empty text is accepted.
		if (is_image_reference(fGridElement))
			fGridElement = "";
	} else {
		fDocID = 0;
		fMasterpage = "";
		fGrid = "";
		fGridID = 0;
		fGridElement = "";
		fGridElementID = 0;
		fPageitemID = -1;
	}
	checkrequestion();
}

void IProductsServiceUtils::placement::checkrequestion()
{
	needsrequest = true;
	// Example: master page "A", no grid name but grid id 5, no element name with element id 0, and
	// page item 12 need no request. With element id 3 or -3 and no element name the request stays
	// necessary. fDocID plays no part.
	if (defined && fMasterpage.length() > 0 && (fGrid.length() > 0 || fGridID > 0) &&
		(fGridElement.length() > 0 || fGridElementID == 0) && fPageitemID > 0)
		needsrequest = false;
}

bool IProductsServiceUtils::placement::grid_okay()
{
	// Stricter than checkrequestion about the element: id 0 or a negative id without an element
	// name does not pass here. Master page and page item are not asked for.
	return defined && (fGrid.length() > 0 || fGridID > 0) && (fGridElement.length() > 0 || fGridElementID > 0);
}

// --- product ---

IProductsServiceUtils::product::product(const idtype& theID, int32 thePageitem, const placement& thePlacement,
	int32 theLevel, int32 statementID, void*, bool visible, int32 theClassID)
	: id(theID), pageitem(thePageitem), fPlacement(thePlacement), level(theLevel), fStatementID(statementID),
	  classid(theClassID), visibleInList(visible)
{
}

IProductsServiceUtils::product::product(const idtype& theID, int32 thePageitem, int32 theLevel, int32 statementID,
	int32 theClassID)
	: id(theID), pageitem(thePageitem), level(theLevel), fStatementID(statementID), classid(theClassID)
{
}

IProductsServiceUtils::product::product(const UIDRef& theOriginal, int32 statementID)
	: original(theOriginal), fStatementID(statementID)
{
}

IProductsServiceUtils::product::product(product* org)
{
	// A null source leaves a product with the default values.
	if (!org)
		return;
	// Members are copied one by one, so a new field reaches copies only when it is added here.
	// syncFlag and insertedCopy keep their defaults in the copy.
	id = org->id;
	pageitem = org->pageitem;
	level = org->level;
	original = org->original;
	fStatementID = org->fStatementID;
	preruleID = org->preruleID;
	preruleParams = org->preruleParams;
	postruleID = org->postruleID;
	postruleParams = org->postruleParams;
	adParams = org->adParams;
	row1 = org->row1;
	row2 = org->row2;
	needsBuild = org->needsBuild;
	classid = org->classid;
	snippet_attr = org->snippet_attr;
	visibleInList = org->visibleInList;
	toDelete = org->toDelete;
	// Written straight into the fields: defined stays false and needsrequest true in the copy,
	// whatever the source had.
	fPlacement.fGridID = org->fPlacement.fGridID;
	fPlacement.fGridElementID = org->fPlacement.fGridElementID;
	if (org->inserted) {
		// The copy gets its own list even when the source only borrowed one, so it does not depend
		// on the lifetime of the source's list.
		inserted = new UIDList(*org->inserted);
		freeInserted = true;
	}
	chapter = org->chapter;
	textModelRef = org->textModelRef;
	fType = org->fType;
	layerRef = org->layerRef;
	tagID1 = org->tagID1;
	tagID2 = org->tagID2;
	pageType = org->pageType;
	mergeID = org->mergeID;
	notes = org->notes;
	vomraGroupID = org->vomraGroupID;
	orgPageitem = org->orgPageitem;
	changedByUser = org->changedByUser;
	docposition = org->docposition;
	fromBaseList = org->fromBaseList;
	start = org->start;
	end = org->end;
	preview_buttonstate = org->preview_buttonstate;
	preview_linkscript = org->preview_linkscript;
}

IProductsServiceUtils::product::~product()
{
	if (freeInserted)
		delete inserted;
}

ErrorCode IProductsServiceUtils::product::recalc_textpos()
{
	start = -1;
	end = -1;
	return -1;
}

int32 IProductsServiceUtils::product::get_start(bool needRecalc)
{
	// Asking for a recalculation resets the end as well as the start. The call is virtual, so a
	// derived class can supply real positions.
	if (needRecalc)
		recalc_textpos();
	return start;
}

int32 IProductsServiceUtils::product::get_end(bool needRecalc)
{
	if (needRecalc)
		recalc_textpos();
	return end;
}

void IProductsServiceUtils::product::clear_originals()
{
	// A list that is attached but empty counts as no originals and stays attached.
	if (!has_originals())
		return;
	// Empties a borrowed list too, so whoever else holds that list sees it empty afterwards.
	inserted->fUIDs.clear();
	if (freeInserted)
		delete inserted;
	// Keeps the destructor from deleting the list a second time. freeInserted keeps its value, so
	// code attaching another list must set the flag to match.
	inserted = nullptr;
}

// --- simple ---

IProductsServiceUtils::simple::simple(int32 theID, const cstring& theName, const cstring& thePath,
	const PMRect_& theRect, int32 spread, int32 left, int32 middle, int32 right, int32 domain, int32 kind,
	uint32 theActive, int32 cont, int32 checkAfter)
	: id(theID), name(theName), path(thePath), rect(theRect), spreadID(spread), leftID(left), middleID(middle),
	  rightID(right), domainID(domain), kindID(kind), active(theActive), continueID(cont), checkSizeAfter(checkAfter)
{
}

IProductsServiceUtils::simple::simple(int32 theID, const cstring& theName, const cstring& thePath,
	const PMRect_& theRect, const cstring& spread, int32 left, int32 middle, int32 right, int32 domain,
	const cstring& kind, uint32 theActive, int32 cont, int32 checkAfter)
	: simple(theID, theName, thePath, theRect, spread_from_text(spread), left, middle, right, domain,
		  kind_from_text(kind), theActive, cont, checkAfter)
{
}

IProductsServiceUtils::simple::simple(int32 theID, const PMString& theName, const cstring& thePath,
	const PMRect_& theRect, int32 spread, int32 left, int32 middle, int32 right, int32 domain, int32 kind,
	uint32 theActive, int32 cont, int32 checkAfter)
	: simple(theID, cstring(theName), thePath, theRect, spread, left, middle, right, domain, kind, theActive, cont,
		  checkAfter)
{
	// Only this constructor translates the name; the cstring constructors keep it as given.
	name.Translate();
}

int32 IProductsServiceUtils::simple::spread_from_text(const cstring& s)
{
	// The spread-type words of the page-item list without "MIDDLE", which
	// is no word of a page item's own spread type and gives 0.
	if (s.upper() == "MIDDLE")
		return SpreadTypesEnum::kUndefined;
	return SpreadTypesEnum::GetId(s, SpreadTypesEnum::kUndefined);
}

int32 IProductsServiceUtils::simple::kind_from_text(const cstring& s) { return PageKindsEnum::GetId(s); }

// --- actions and the build marker ---

// The action lists live with the service; their records own their
// actions.
PlaceHolderActions& IProductsServiceUtils::build_preactions()
{
	// Built on the first call, so it does not depend on the order in which static objects are
	// initialised; each call returns the same object.
	static PlaceHolderActions actions;
	return actions;
}

PlaceHolderActions& IProductsServiceUtils::stCheckSizeAfterScripts()
{
	static PlaceHolderActions actions;
	return actions;
}

IProductsServiceUtils::BuildingProducts::BuildingProducts()
	: oldValue(stBuildingProducts != nullptr), fOuter(stBuildingProducts)
{
	// Must come after the initialisers, which read the marker registered so far. Example: build B
	// starts inside A, so B gets oldValue true and fOuter pointing to A; for A itself they are
	// false and null.
	stBuildingProducts = this;
}

// Markers must end in the reverse order of their creation, as local objects do. In the example B's
// end registers A again, and A's end leaves null. A marker that is not the registered one changes
// nothing.
IProductsServiceUtils::BuildingProducts::~BuildingProducts()
{
	// A nested build hands the marker back to the build around it.
	if (stBuildingProducts == this)
		stBuildingProducts = oldValue ? fOuter : nullptr;
}
