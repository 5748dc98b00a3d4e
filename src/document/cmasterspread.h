#pragma once
// Master spreads and master pages: cmasterspread (a spread with a prefix, a
// base name and the UID of the master it is based on), the document's list
// cmasterspreads, the interface object cmasterspreadlist, cmasterpage and the
// list cmasterpages.
//
// A master spread built with a database enters its document's master spread
// list itself and creates its master pages; the document owns it. A master
// spread's full name is prefix + "-" + base name. cmasterspreadlist is built
// with the null reference and reaches the document through fDocRef.

#include "document/cdocview.h"
#include "base/idtype.h"
#include "document/cspread.h"
#include "sdk/pmstring.h"

class cmasterspread : public cspread {
public:
	cstring fPrefix;
	cstring fName;
	// The master spread this one is based on; UID 0 for none.
	UID fParent;
	// Page indexes (l1) that use this master while a document is read.
	idlist fUsedIn;

	// With a database: appends itself to the document's master spreads and
	// creates `pages` master pages of that size with new UIDs and the sequence
	// numbers 0, 1, ...
	cmasterspread(const UIDRef& ref, const cstring& prefix, const cstring& name, const PMPoint& size, int32 pages,
		const UID& parent);
	~cmasterspread() override;

	// Master items reach the output only through the pages using the master.
	ErrorCode write(cstring& out, Format format) override;
	using cspread::export_;
	ErrorCode export_(PDF* pdf, ExportState state, bool doDraw) override;

	virtual void GetBasename(PMString* name) const;
	virtual void GetPrefix(PMString* prefix) const;
	// prefix + "-" + base name, always with the hyphen.
	virtual void GetName(PMString* name) const;
};

// The document's master spreads; clear(true) deletes them.
class cmasterspreads : public typedlist<cmasterspread> {
};

class cmasterspreadlist : public cdocview {
public:

	using cdocview::cdocview;

	virtual int32 GetMasterSpreadCount() const;
	virtual UID GetNthMasterSpreadUID(int32 n) const;
	// The UID of the first master spread whose full name is byte for byte
	// prefix + "-" + baseName; UID 0.
	UID FindMasterByName(const PMString& prefix, const PMString& baseName) const;
	// The document's master spread list; null without a document.
	cmasterspreads* get_masterspreads() const;
};

class cmasterpage : public cpage {
public:
	// A page with an empty title, zero margins and bleed.
	cmasterpage(const UIDRef& ref, int32 seq, const PMPoint& size);

	// A master page has no master of its own: always null.
	cdocobject* QueryInterface(PMIID iid) override;
	// The master spread that holds this page; null.
	cspread* get_spread() const override;
	virtual UID GetMasterSpreadUID() const;
	// The position in the master spread; 0 when in none.
	virtual int32 GetMasterSpreadPageIndex() const;
};

// Master pages; clear(true) deletes them, the destructor only empties.
class cmasterpages : public typedlist<cmasterpage> {
};
