#pragma once
// Section, swatch and style-group answers for SDK-style code: ISectionUtils
// (does a page start a section), ISwatchUtils (the swatch list, names, tint,
// visibility and process state of colours), the swatch list object
// cswatchlist and IStyleGroupManager (the style list of one kind with its
// default and root style).
//
// Ownership: the facades hold nothing. A swatch list and a style group
// manager are views made on request: they point at the document's colours
// and styles without owning them and are marked auto-delete, so the
// InterfacePtr that receives one deletes it.
//
// Failure: nothing is reported; missing pages, colours or documents give
// false, -1, an empty name or UID 0 as documented.

#include "base/order.h"
#include "document/cdocument.h"
#include "document/interfaceptr.h"
#include "sdk/pmstring.h"
#include "styles/cstyle.h"

class ISectionUtils : public service {
public:
	// Sets *sectionIndex (when not null) to -1 first; false for a null
	// reference or no page behind it; else the page's section index is
	// stored and the result says whether it is 0 or more.
	bool16 IsPageStartOfSection(const UIDRef& page, int32* sectionIndex);
};

// The document's swatches (its colour list), reached through fDocRef.
class cswatchlist : public cdocobject {
public:
	UIDRef fDocRef;

	explicit cswatchlist(const UIDRef& docRef, bool autoDelete = false);
	cdocument* get_document() const override;
	// The number of swatches; 0 without document.
	int32 GetNumSwatches() const;
	// The UID of the n-th swatch; 0 outside the list.
	UID GetNthSwatchUID(int32 n) const;
};

class ISwatchUtils : public service {
public:
	// The swatch list of db's document, owned by the returned handle; an
	// empty handle for a null db or one without document.
	InterfacePtr<cswatchlist> QuerySwatchList(IDataBase* db);
	// The swatch name of the colour with that UID; empty when there is none.
	PMString GetSwatchName(IDataBase* db, const UID& uid);
	// Whether the colour exists and its swatch name contains "__TINT:".
	bool16 SwatchIsTintSwatch(const UIDRef& swatch);
	// The colour's visibility flag; false when there is no such colour.
	bool16 SwatchIsVisible(IDataBase* db, const UID& uid);
	// The negation of the colour's process flag; true without colour.
	bool16 SpotSwatchIsConvertedToProcess(const UIDRef& swatch);
};

// The style list of one kind of a document, as it was when the manager was
// made. fStyles holds the document's style objects without owning them.
class IStyleGroupManager : public cdocobject {
public:
	UIDRef fOwner;
	cstyles fStyles;

	// Not registered, auto-delete; fills its list at once (QueryStyles).
	IStyleGroupManager(const UIDRef& owner, PMIID interfaceID);
	// Empties the list without deleting the styles.
	~IStyleGroupManager() override;

	// Copies the document's style list of the manager's kind; an interface ID
	// outside IID_IPARASTYLEGROUPMANAGER..IID_INUMBERINGLISTGROUPMANAGER, a
	// null owner or a non-document owner leaves the list empty.
	void QueryStyles();
	cstyles* GetRootHierarchy() { return &fStyles; }
	// The first style flagged default / root; UID 0 when none.
	virtual UID GetDefaultStyleUID();
	virtual UID GetRootStyleUID();

	// The style list interface ID a manager interface ID stands for;
	// IID_IUNDEF outside the table.
	static PMIID StyleListIID(PMIID managerIID);
};
