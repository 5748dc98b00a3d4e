#pragma once
// chyperlink: one hyperlink, a property of a page item (a frame hyperlink) or
// a mark in a story's runs; chyperlinks: the story's lists of hyperlinks.
//
// A hyperlink has a number (fID, which names its matchbox in a PDF text flow),
// a kind, a name, a destination (a URL, a page of this or of another document,
// a destination definition found by key) and the look of its PDF rectangle.
// In a story a hyperlink covers a range of text as a pair of runs named
// "Hyperlink": the start mark (IID_IHYPERLINK_START) and the end mark
// (IID_IHYPERLINK_END). Frame hyperlinks and list entries carry the start ID.
//
// The definition text is a sequence of key tags "<Key:value>"; tagged text
// carries it as "<Hyperlink:=...>" (destination definitions
// "<HyperlinkDestDefn:=...>"), which write(kAll) produces and the tagged-text
// import takes. Values are written with "\\", "\<" and "\>" for a backslash
// and the angle brackets and "<0xXXXX>" (UTF-16 units) for characters beyond
// 7-bit ASCII; read_data reads what write produces back into the same fields.
//
// read_data takes any text (outside input): a single backslash takes the next
// byte literally, "<0xXXXX>" and "<XXXX>" read as their characters, U+EF10 to
// U+EF12 (the import's protected "\\", "\<", "\>") as "\", "<" and ">", other
// angle brackets inside a value nest and stay in it. Tags without a colon,
// unknown keys and an unclosed last tag are skipped; non-numbers read as 0.
//
// Ownership: a list owns its entries only through clear(true); its destructor
// leaves them alive, so the owner clears with deletion first. The marks a
// hyperlink puts into a story belong to the story's runs. fOwner is not owned.
//
// Failure: nothing is reported; read_data answers 0.

#include <vector>

#include "base/clist.h"
#include "sdk/pmrect.h"
#include "styles/cproperty.h"
#include "text/ctext.h"

class ctextmodel;

// The hyperlink's own data: everything a copy takes over (see chyperlink's
// copy constructors), apart from the object it is registered as and the
// state of its PDF output.
struct chyperlink_fields {
	enum Type {
		kTypeUndef = 0,
		kTypeURL = 1,
		kTypeFile = 2,
		kTypeEMail = 3,
		kTypePage = 4,
		kTypeAnchor = 5,
		kTypeDest = 6,
		kTypeDestDef = 7  // a destination definition
	};
	enum DestType {
		kTextAnchorDestination = 0,
		kPageDestination = 1,
		kURLDestination = 2,
		kExternalPageDestination = 3
	};
	enum HyperlinkHilight {
		kNoHyperlinkHilight = 0,
		kInvertHyperlinkHilight = 1,
		kInsetHyperlinkHilight = 2,
		kOutlineHyperlinkHilight = 3
	};
	enum HyperlinkOutlineLineStyle { kHyperlinkSolidOutline = 0, kHyperlinkDashedOutline = 1 };
	enum DestinationType {
		DestXYZ = 0,
		DestFit = 1,
		DestFitH = 2,
		DestFitV = 3,
		DestFitR = 4,
		DestFitB = 5,
		DestFitBH = 6,
		DestFitBV = 7
	};

	int32 fID = 0;
	Type fType = kTypeUndef;
	cstring fName;
	// A URL, or a page destination: file, " Page ", number, " [zoom]".
	cstring fHyperlinkDest;
	cstring fHyperlinkDestFile;
	cstring fCharStyleRef;
	// Ties the hyperlink to the destination definition of the same key.
	int32 fHyperlinkDestKey = 0;
	// Characters from the hyperlink's tag in tagged text; a story position
	// once placed.
	int32 fHyperlinkStartOffset = 0;
	int32 fHyperlinkLength = 0;
	bool16 fHidden = true;
	bool16 fBrdrVisible = false;
	cstring fBrdrWidth = "Thin";      // "Thin", "Medium", "Thick"
	cstring fBrdrHilight = "None";    // "None", "Invert", "Inset", "Outline"
	cstring fBrdrStyle = "Solid";     // "Solid", "Dashed"
	cstring fBrdrColor = "Black";     // "r,g,b" when fBrdrColorUID is 0
	UID fBrdrColorUID;
	cstring fDestName;
	// URL of a destination definition; the destination of a frame hyperlink.
	cstring fDestURL;
	// File of a page destination; empty for a page of this document.
	cstring fGotoPath;
	int32 fGotoPage = 0;
	cstring fGotoZoom = "Fixed";      // a canonical zoom name
	double fGotoZoomFactor = 1.0;
	PMRect_ fGotoZoomRect;
};

class chyperlink : public cproperty, public chyperlink_fields {
public:
	bool fCreated = false;            // the PDF link is made
	// The matchbox rectangles the link was made of (their count and the
	// first one's corner): a later fit that places the rest of the text (in
	// the next column or frame) makes that part too, a fit that does not
	// place it makes nothing twice. Not copied.
	double fCreatedFrom[3] = { 0, 0, 0 };
	// The characters [fFlowStart, fFlowEnd) of the story's text flow the
	// link covers (copies made for the flow only; fFlowEnd -1 while open).
	double fFlowStart = 0, fFlowEnd = -1;
	ctextmodel* fOwner = nullptr;     // story receiving it in an import; not owned

	// The document reader's frame hyperlink, registered under uidref; fID is
	// its UID, fType String2Type(destType), fDestURL destInfo and, for page
	// and text-anchor links, fGotoPage the number in destInfo.
	chyperlink(const UIDRef& uidref, const cstring& name, const cstring& destName, const cstring& destType,
		const cstring& destInfo, int32 visible, int32 borderwidth, int32 style, int32 hilite, UID colorUID,
		int32 zoomType, double zoomPercent, const PMRect_& zoomRect);
	// A start (isStart) or end mark read from definition text; not registered,
	// or, with a parent, registered under a new UID of the parent's database.
	chyperlink(const cstring& content, Type type, int32 ID, bool isStart);
	chyperlink(cdocobject* parent, const cstring& content, Type type, int32 ID, bool isStart);
	// Copies: the chyperlink_fields of org (not its PDF output state nor
	// fOwner); org's interface ID unless isStart is given. A null org gives the defaults (fID 0,
	// kTypeUndef). With a parent the copy is registered under a new UID.
	explicit chyperlink(const chyperlink* org);
	chyperlink(cdocobject* parent, const chyperlink* org);
	chyperlink(cdocobject* parent, const chyperlink* org, bool isStart);
	chyperlink(const chyperlink* org, bool isStart);

	// Always true.
	bool16 is_valid() const override { return true; }
	// An unregistered copy (as duplicate_tag), so copied frames and runs keep
	// their links; the caller owns it.
	cproperty* duplicate(IDataBase* from, IDataBase* into) override;
	// kName: get_tagname(). kContent: the definition text of a start mark
	// (empty for an end mark). kAll: "<" tag name ":=" definition ">", for an
	// end mark "<Hyperlink:>".
	cstring write(info_type tp) const override;
	// A new unregistered copy owned by the caller; db is not used.
	virtual cproperty* duplicate_tag(IDataBase* db);

	// Reads definition text into the fields (see the file comment); later
	// tags of a key override earlier ones. Afterwards, unless this is a
	// destination definition, a destination text that ends in a bracketed
	// zoom name makes a page link: fGotoZoom the zoom's canonical name,
	// fGotoPage the number behind the last page word ("Page", "Seite",
	// "ページ") that stands between blanks, or at the very start, and
	// fGotoPath the text in front of it. Answers 0.
	ErrorCode read_data(const cstring& content);

	// "HyperlinkDestDefn" for destination definitions, else "Hyperlink".
	cstring get_tagname() const;
	// get_tagname() + "_" + fID, e.g. "Hyperlink_12".
	cstring get_matchbox() const;
	// fDestURL resp. fName into *info / *name; nothing for null.
	void GetInfo(cstring* info) const;
	void GetName(cstring* name) const;
	// kPageDestination for kTypePage, kTextAnchorDestination for
	// kTypeAnchor, kURLDestination otherwise; as text "Page", "Text anchor",
	// "URL" (nothing for null).
	DestType GetType() const;
	void GetType(cstring* type) const;

	// Puts a start mark at character start and an end mark fHyperlinkLength
	// characters behind it into story's runs, both copies of this hyperlink
	// registered in story's database. Positions are clamped to the text, a
	// negative length counts as 0. The start mark stands behind the runs
	// already at its position (after a paragraph run there), the end mark in
	// front of the start runs at its position (an empty range: behind its
	// start mark). -1 without a story or run container, else 0.
	ErrorCode insert_marks(ctextmodel* story, int32 start) const;
	// Makes story this hyperlink's owner and adds newStart to its start
	// offset (saturating).
	void add_start(ctextmodel* owner, int32 newStart);

	// "Text anchor" kTypeAnchor, "Page" kTypePage, anything else kTypeURL.
	static Type String2Type(const cstring& type);
	// "Thin" up to 1, "Medium" 2 and 3, "Thick" from 4.
	static cstring Width2String(long w);
	static cstring Style2String(HyperlinkOutlineLineStyle s);
	static cstring Hilight2String(HyperlinkHilight h);
	static HyperlinkHilight String2Hilight(const cstring& h);
	static cstring ZoomType2String(DestinationType z);
	// Unknown names, "Inherit Zoom" among them, give DestXYZ.
	static DestinationType String2ZoomType(const cstring& z);
	// The destination's zoom: its type, its factor and (into a non-null r)
	// its rectangle.
	DestinationType GetZoomType() const { return String2ZoomType(fGotoZoom); }
	PMReal GetZoomPercent() const { return PMReal(fGotoZoomFactor); }
	void GetZoomBBox(PMRect_* r) const
	{
		if (r)
			*r = fGotoZoomRect;
	}

	// The two marks insert_marks puts in (registered in story's database),
	// with their places, for a text of length characters, appended to out.
	void make_marks(ctextmodel* story, int32 length, int32 start, std::vector<ctext::Insertion>& out) const;

	// --- PDF output (chyperlink_export.cpp) ---
	using cproperty::export_;
	// The mark in the story's text flow while it is composed: a start mark
	// opens the matchbox get_matchbox() and appends a copy of itself to the
	// story's fHyperlinks, an end mark closes the matchbox. Nothing for
	// kTypeUndef and destination definitions. -1 without p or story, else 0.
	long export_(PDF* p, ctextmodel* textModel);
	// Makes the link annotations: of the text the kit placed for the
	// matchbox (with textModel; each placed part once, then fCreated), or over the page item
	// frameRef grown by the border width + 1 (textModel null; every time the
	// item is drawn). The action: the URL, a page of this document (GoTo) or
	// of another document's PDF (GoToR: the file's extension becomes
	// ".pdf"), a destination definition of the story with the same key
	// replacing the hyperlink's own. A visible border is drawn on the page,
	// the annotation has none of its own. 0 when made or nothing to make
	// (text not placed, hyperlinks switched off for the document's PDF);
	// -1 without p, for a type that makes no link, or when the destination or
	// the visible border's colour cannot be used or the item is not found (an
	// export warning says which); nothing is made then.
	long create(PDF* p, ctextmodel* textModel, const UIDRef& frameRef);

private:
	void set_key(const std::string& key, const cstring& value);
	void read_page_destination();
	cstring definition() const;
};

class chyperlinks_imp : public typedlist<chyperlink> {
};

class chyperlinks : public chyperlinks_imp {
public:
	virtual ~chyperlinks() = default;

	// The first entry numbered ID gets owner as its story and newStart added
	// to its start offset (saturating); nothing when there is none. The
	// tagged-text import passes the story position of the link's marker.
	virtual void update_start(int32 ID, ctextmodel* owner, int32 newStart);
	// Puts the marks of every entry that has an owner story into that story
	// at the entry's start offset (insert_marks), then empties the list,
	// deleting the entries. Answers the number of hyperlinks placed.
	int32 place_marks();
	// The links of every entry (create with the story and no frame), in
	// order; a failing entry does not stop the later ones. -1 without p,
	// else the first non-zero result, or 0.
	long create(PDF* p, ctextmodel* textModel);
};
