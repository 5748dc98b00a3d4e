#pragma once
// ctextmodel: the story of a chain of text frames (frame story, owned by the
// first frame of its chain) or of a table cell (cell story): its text with
// the style runs (ctext) and the story settings the document sets (vertical
// justification, text on a path).
//
// A story is a registered document object (IID_ITEXTMODEL) under its own UID.
// It owns its run container and, through the runs, its inline frames.
//
// insert_text reads tagged text: "<name:value>" tags become style runs at the
// position where they stand, "<0xXXXX>" escapes become their characters and
// a backslash takes the next byte literally; everything else is text. Tables
// and inline frames written in tagged text are built by the text import of
// the text subsystem; here their tags stay tagged values.
//
// Failure: no exceptions; positions outside the text are clamped to its end.

#include "document/cdocobject.h"
#include "sdk/pmrect.h"
#include "text/chyperlink.h"
#include "text/ctext.h"

class chierarchy;
class ccell;
class cinline;

namespace Text {
enum VerticalJustification { kVJTop = 0, kVJCenter = 1, kVJBottom = 2, kVJJustify = 3, kVJInvalid = 15, kVJNumValues = 16 };
}

class ctextmodel : public cdocobject {
public:
	enum Edge { kLeft = 0, kRight = 1 };
	enum TextFormat { kPlain = 0, kTaggedText = 1 };

	chierarchy* fParent = nullptr;  // not owned
	ccell* fOwner = nullptr;        // not owned
	IDataBase* fDB = nullptr;
	ctext* fText = nullptr;         // owned
	int32 fRows = 1;
	double fGutter = 0.0;
	bool fTextOnPath = false;
	PMReal fStartBracket;
	PMReal fEndBracket;
	int fTextflow = -1;
	bool fHasOverset = false;
	// The font of text whose font name the font-name registry cannot map
	// (a PostScript name or a font file); "Garuda" unless changed.
	static cstring stDefaultFont;
	Text::VerticalJustification fVerticalJustification = Text::kVJTop;
	int32 fLastBodyRow = -1;
	bool fMeasureIndentToHere = true;
	double fUsedWhiteSpace = 0.0;

	// A frame story of parent, registered under uidref, with an empty run
	// container.
	ctextmodel(const UIDRef& uidref, chierarchy* parent);
	// A cell story of owner in db (owner may be null); no run container yet.
	ctextmodel(const UIDRef& uidref, IDataBase* db, ccell* owner);
	ctextmodel(const ctextmodel&) = delete;
	ctextmodel& operator=(const ctextmodel&) = delete;
	// Deletes the run container with its runs and inline frames.
	~ctextmodel() override;

	cdocobject* get_parent() const override;
	// Null for every ID (the table list belongs to the table code).
	cdocobject* QueryInterface(PMIID id) override;

	// Copies src's settings, text and runs (properties duplicated, inline
	// frames deep-copied with uid_mappings) into this story.
	virtual void assign(ctextmodel* src, ccell* owner, idlist* uid_mappings);
	// Inserts tagged text at position (-1 = end). Returns 0.
	virtual ErrorCode insert_text(const cstring& text, int32 position, bool inDesignStyle, void* behindThis,
		bool ignParaProperties, const cstring& leanOn, int32 leanHere);
	// Puts the inline at position (runs there stay before it); the story
	// owns it. A null inline is ignored.
	virtual ErrorCode insert_in(cinline* in, int32 position);
	// The number of characters plus one.
	virtual int32 GetPrimaryStoryThreadSpan() const;
	// Without tables in the story every index is an index of the story
	// itself: index unchanged, story and cell untouched.
	virtual int32 id_index_2_pdf_index(int32 index, ctextmodel** story, ccell** cell);
	// The frames of the chain, first frame first.
	virtual UIDList QueryFrameList() const;
	// The plain text (kPlain) or the text (kTaggedText, runs not written).
	virtual cstring get_text(int32 start, int32 len, TextFormat format) const;

	// The story's first frame has no previous frame.
	bool is_first_frame() const;
	ctext* get_ctext() { return fText; }

	// --- hyperlinks ---
	// The story owns the entries of its three lists (the destructor deletes
	// them): fHyperlinks, copies of the start marks met while the story is
	// composed, which become PDF links after fitting; fHyperlinksTT, the
	// hyperlinks of the tagged text being imported, waiting for their marks;
	// fHyperlinkDestDefs, the destination definitions read from tagged text,
	// found by fHyperlinkDestKey.
	chyperlinks fHyperlinks;
	chyperlinks fHyperlinksTT;
	chyperlinks fHyperlinkDestDefs;
	chyperlinks* get_hyperlinks() { return &fHyperlinks; }
	chyperlinks* get_hyperlink_destdefs() { return &fHyperlinkDestDefs; }
};
