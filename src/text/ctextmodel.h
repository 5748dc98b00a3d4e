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
#include "document/interfaceptr.h"
#include "sdk/pmrect.h"
#include "text/ctext.h"

class chierarchy;
class ccell;
class cinline;
class IDataLinkDataTagTextAttr;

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
	// The text from character pos_utf8, len characters long (len < 1: to
	// the end). kPlain: the stored UTF-8 bytes of that range. kTaggedText:
	// the whole story as tagged text, the document form with forVEZI ("\",
	// "<", ">" and non-ASCII escaped, paragraph tags inline, inline frames as
	// their "inline_" labels, tables expanded), otherwise the plain form
	// (raw UTF-8, paragraph tags at paragraph starts, LF as CR LF). omitQZ
	// leaves out placeholder tags. A position at or behind the span reads
	// the table cell there; "" for a negative position, an unknown cell or
	// another format.
	virtual cstring get_text(int32 pos_utf8, int32 len, TextFormat fmt, bool forVEZI = false, bool omitQZ = false);

	// --- text extraction ---
	// Appends the tagged form of the plain text ichunk to tt; returns 0.
	virtual int32 write_tt_chunk(cstring& tt, const cstring& ichunk, bool forVEZI);

	// --- story dumps ---
	// The story's text and runs as a listing headed by the printf-style
	// message, printed to standard output and the main log when the run
	// setting "verbose" holds flag or "*" (or flag is "*").
	virtual void dump(const char* flag, const char* format, ...) __attribute__((format(printf, 3, 4)));
	// The same listing into the main log only, always, each placeholder run
	// with the values of up to four attributes (info1..info4, empty: none).
	virtual void dump_with_infos(const char* flag, const char* info1, const char* info2, const char* info3,
		const char* info4, const char* format, ...) __attribute__((format(printf, 7, 8)));
	// txt with the story's runs, or txt alone, gated like dump.
	void dump_str(const cstring& txt, const char* flag, const char* format, ...) __attribute__((format(printf, 4, 5)));
	void dump_str_only(const cstring& txt, const char* flag, const char* format, ...)
		__attribute__((format(printf, 4, 5)));

	// --- finding runs, tags and placeholders ---
	enum WalkDirection { kForward = 0, kBackward = 1 };
	// From list index startIndex down to 0: the first start run named name.
	virtual ctext::style* find_start_tag(ctext::styles* li, const cstring& name, int32 startIndex, bool inParaOnly);
	// From list index startIndex up: the first end run named name
	// (mustBeEndTag) or run of that name; with inParaOnly the walk ends at
	// the first paragraph run (its answer when canBePara) or run of that name
	// (its answer when it is an end run).
	virtual ctext::style* find_end_tag(ctext::styles* li, const cstring& name, int32 startIndex, bool inParaOnly,
		bool mustBeEndTag, bool canBePara);
	// From list index startIndex up: the first run named name.
	virtual ctext::style* find_next_tag(ctext::styles* li, const cstring& name, int32 startIndex);
	// The start run of the range of styleName covering pos (the earliest
	// one), its position, length and end run; for "ParaStyle" the paragraph
	// run at exactly pos (length 1). Placeholders ("qz") are joined with
	// equal neighbours separated only by paragraph breaks in direction.
	// Null, -1 and 0 when none.
	virtual ctext::style* find_style(const cstring& styleName, int32 pos, int32& outpos, int32& outlen,
		ctext::style*& endTag, WalkDirection direction);
	// find_style for placeholders: the start run, or its tag.
	virtual ctext::style* find_placeholder(int32 pos, int32& outpos, int32& outlen, bool isRecursiveCall,
		WalkDirection direction);
	virtual InterfacePtr<IDataLinkDataTagTextAttr> find_placeholder(int32 pos, int32& outpos, int32& outlen,
		WalkDirection direction);
	// A start run named styleName at exactly pos: the first (kLeanLeft) or
	// the last one.
	virtual ctext::style* find_start_style(const cstring& styleName, int32 pos, ctext::LeanType lean);
	// The first run at textIndex; null.
	virtual ctext::style* find_first_style(int32 textIndex);
	// The list index for a new run at textIndex: behind all runs there
	// (kLeft) or in front of them (kRight).
	virtual int32 find_pos_in_styles(int32 textIndex, Edge lean);
	// The start of the paragraph around position, its length (one less with
	// excludeEOS) and paragraph style name; -1 at or behind the span.
	virtual int32 FindSurroundingParagraph(int32 position, int32* length, bool16 excludeEOS, bool16 unused,
		cstring* styleName);
	// The byte offset and length of the next tag "<...>" of tagged text from
	// byte start (escaped brackets and quoted values passed over); -1.
	static int search_next_tag(const cstring& in_str, int& length, int start);
	// Whether a range of styleName ending (kForward) or beginning
	// (kBackward) at utf8_pos reaches over the neighbouring paragraph break.
	virtual bool is_outshining_style(const cstring& styleName, int32 utf8_pos, WalkDirection direction);

	// The story's first frame has no previous frame.
	bool is_first_frame() const;
	ctext* get_ctext() { return fText; }
};
