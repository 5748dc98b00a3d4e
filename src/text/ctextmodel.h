#pragma once
// ctextmodel: the story of a chain of text frames (frame story, owned by the
// first frame of its chain) or of a table cell (cell story): its text with
// the style runs (ctext), the tables anchored in the text, its hyperlinks,
// the story settings the document sets (vertical justification, text on a
// path) and the state of its PDF text flow while it is exported.
//
// A story is a registered document object (IID_ITEXTMODEL) under its own UID.
// A frame story has fParent set and gets its run container at once; a cell
// story has fOwner set (or nothing, for a free-standing story) and gets its
// run container with its first text.
//
// Positions count Unicode code points of the UTF-8 text. The id index of a
// story addresses its own text first ([0, primary span)), then the anchor
// cells of its tables in table order, each cell taking its cell length
// (ctextmodel_threads.cpp).
//
// Ownership: the story owns its run container (and through the runs its
// inline frames), its table list with the tables, its hyperlink lists, its
// range records and its table flow records.
//
// Failure: no exceptions; positions outside the text are clamped to its end;
// index lookups outside every cell answer "no story".

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "document/cdocobject.h"
#include "document/interfaceptr.h"
#include "sdk/pmrect.h"
#include "styles/cstyle.h"
#include "tables/ctablemodel.h"
#include "tables/tablerecord.h"
#include "text/chyperlink.h"
#include "text/cparaline.h"
#include "text/ctext.h"

class chierarchy;
class ccell;
class cinline;
class IDataLinkDataTagTextAttr;
class local_style;
class LongintList;

typedef int32 TextIndex;

namespace Text {
enum VerticalJustification { kVJTop = 0, kVJCenter = 1, kVJBottom = 2, kVJJustify = 3, kVJInvalid = 15, kVJNumValues = 16 };
}

class ctextmodel : public cdocobject {
public:
	static constexpr PMIID kDefaultIID = IID_ITEXTMODEL;

	enum Direction { kRunter = 0, kQuer = 1 };
	enum WalkDirection { kForward = 0, kBackward = 1 };
	enum Edge { kLeft = 0, kRight = 1 };
	enum TextFormat { kPlain = 0, kTaggedText = 1 };
	enum WordSplittingMethod { kStdWordSplitting = 0, kCellWordSplitting = 1, kAutoWordSplitting = 2 };

	// The text range one frame of the chain shows: fStart to fEnd inclusive
	// (fEnd -1: open).
	class range_data {
	public:
		int32 fStart = 0;
		int32 fEnd = -1;
		UIDRef fFrameRef;
		range_data(int32 start, int32 end, const UIDRef& fr) : fStart(start), fEnd(end), fFrameRef(fr) {}
	};
	class range_datas : public typedlist<range_data> {
	};

	// The PDF table record of an anchored table while it is laid out
	// (tables/tablerecord.h).
	typedef ::ctable_data table_data;
	class table_datas : public typedlist<table_data> {
	};

	// A table waiting to be placed in the current text flow.
	class table_marker {
	public:
		UID fUID;
		bool fTrailingNL = false;
		std::optional<table_anchor> fStyle;  // the state at the anchor; none without one
		table_marker(const UID& uid, bool trailingNL) : fUID(uid), fTrailingNL(trailingNL) {}
		// Reads what placing the table needs of style (when given).
		table_marker(const UID& uid, local_style* style, bool trailingNL);
		table_marker(const table_marker&) = delete;
		table_marker& operator=(const table_marker&) = delete;
		const table_anchor* anchor() const { return fStyle ? &*fStyle : nullptr; }
	};
	class table_markers : public typedlist<table_marker> {
	};

	// What a story needs only while it is exported: made at its first use,
	// released when the export ends (kExportDone) with every field back at
	// its start value, so a document read whole carries none of it. The
	// lists own their entries (the destructor deletes them).
	class export_state {
	public:
		cstring fTextflowResult;   // the latest fit's result
		size_t fTextflowBytes = 0;  // the bytes of plain text the built flow holds
		std::vector<double> fIndentsToHere;
		table_markers fTableMarkers;
		range_datas fRangeData;
		chyperlinks fHyperlinks;
		std::vector<chyperlink*> fLinkOrder;
		size_t fLinkCursor = 0;
		double fLinkFitStart = 0;
		std::vector<std::unique_ptr<cparaline>> fParaLines;
		std::vector<cparaline*> fAnchoredRules;
		size_t fNextAnchoredRule = 0;
		std::vector<cparaline*> fPlacedRules;
		std::vector<std::unique_ptr<cstyle>> fNumberingCopies;
		table_datas fTableflows;  // records kept for trial fits
		// The run list (and its change count) last found holding no inline
		// run: the fits of later frames pass over the walk while the list
		// stays as it was.
		const ctext::styles* fNoInlinesIn = nullptr;
		UInt32 fNoInlinesAt = 0;

		export_state() = default;
		export_state(const export_state&) = delete;
		export_state& operator=(const export_state&) = delete;
		~export_state();
		// Every field at its start value.
		bool is_empty() const;
		// Every field back to its start value, the lists' entries deleted as
		// the destructor deletes them; whether the state is empty then.
		bool restart();
		// Clears every kept table record and deletes it; the list is empty
		// afterwards.
		void drop_tableflows();

	private:
		// The entries of the lists deleted, the lists empty.
		void delete_entries();
	};
	// The export state, made when first asked for (asked for many times
	// a chunk: the making stays out of line).
	export_state& ex() { return fEx ? *fEx : make_export_state(); }
	// Read-only: an empty state when the story holds none.
	const export_state& ex() const;
	// Whether the story holds an export state now.
	bool has_export_state() const { return fEx != nullptr; }

	// "encoding=unicode embedding textformat=utf8 ..." : the start of every
	// PDF text option list of a story.
	static cstring stBasePDFTextOptions;
	// The font of text whose font name the font-name registry cannot map
	// (a PostScript name or a font file); "Garuda" unless changed.
	static cstring stDefaultFont;
	static const double kTableDistBefore;
	static const double kTableDistBelow;

	chierarchy* fParent = nullptr;  // not owned
	ccell* fOwner = nullptr;        // not owned
	IDataBase* fDB = nullptr;
	ctext* fText = nullptr;         // owned
	ctablemodellist fTableModels;
	Direction fDirection = kRunter;
	int32 fRows = 1;
	double fGutter = 0.0;
	bool fTextOnPath = false;
	PMReal fStartBracket;
	PMReal fEndBracket;
	chierarchy* fPrev = nullptr;
	chierarchy* fNext = nullptr;
	int fTextflow = -1;
	// The record of the table being placed in the text flow: made when the
	// story places its first table, so a story without tables carries none.
	std::unique_ptr<table_data> fTableflow;
	// A cell story: its latest fit in the table left text over.
	bool fCellOverset = false;
	bool fBlindMode = false;
	bool fRewind = false;
	bool fHasOverset = false;
	Text::VerticalJustification fVerticalJustification = Text::kVJTop;
	UID fOriginalUID;
	bool fExportAnnotation = false;
	bool fTypographicQuotas = false;
	bool fMeasureIndentToHere = true;
	int32 fMeasureIndentIndex = 0;
	bool fInFitFrame = false;
	PMPoint fTextSize;
	bool fTextSizeSet = false;
	int32 fLastBodyRow = -1;
	PMReal fYOffset;
	ExportState fState = kExportPrepare;
	double fUsedWhiteSpace = 0.0;

	// A frame story of parent, registered under uidref, with an empty run
	// container.
	ctextmodel(const UIDRef& uidref, chierarchy* parent);
	// A cell story of owner in db (owner may be null); no run container yet.
	ctextmodel(const UIDRef& uidref, IDataBase* db, ccell* owner);
	ctextmodel(const ctextmodel&) = delete;
	ctextmodel& operator=(const ctextmodel&) = delete;
	// Deletes the runs (with inline frames), tables, hyperlinks, range and
	// table flow records.
	~ctextmodel() override;

	// The owning frame; null in a cell story.
	cdocobject* get_parent() const override;
	// The table list for IID_ITABLEMODELLIST; null for every other ID.
	cdocobject* QueryInterface(PMIID id) override;

	// The outermost story: from a cell story up through the table's story
	// to the frame story; stops at a cell without table or a table without
	// story.
	virtual ctextmodel* get_story();
	// Copies src (settings, text with its runs, inline frames deep-copied
	// with uid_mappings, tables with fresh UIDs and anchors, destination
	// definitions) behind the text of this story; across documents also the
	// swatches and styles the runs name. Null src: nothing.
	virtual void assign(ctextmodel* src, ccell* owner, idlist* uid_mappings);
	// Copies the tables of src into this story's table list (fresh UIDs of
	// this story's database, this story their parent, src's cells) and
	// rewrites src's anchors in text to the new ones. True when a table was
	// copied.
	bool copy_tables(ctextmodel* src, cstring& text);
	// 0; adds nothing.
	virtual ErrorCode write(cstring& out, cdocobject::Format format);

	// Inserts tagged text (or plain text, text without tags) at character
	// position (negative or at/behind the end: appends), with its runs
	// (ctextmodel_import.cpp). inDesignStyle: a paragraph tag at the very
	// start names the paragraph at position instead of being inserted.
	// behindThis (a run of this story): the new runs go in front of it.
	// ignParaProperties: paragraph attribute tags ("<p..", "<bn..") before
	// the first paragraph tag go straight to the story's runs. A non-empty
	// leanOn with leanHere kRight puts the new runs in front of the start
	// runs at position. Hyperlink definitions count from where their marker
	// stands in the inserted text. 0; -1 when a table cannot be read
	// (nothing inserted then).
	virtual ErrorCode insert_text(const cstring& text, int32 position, bool inDesignStyle, void* behindThis,
		bool ignParaProperties, const cstring& leanOn, int32 leanHere);
	// insert_text of a text its caller gives up (left in an unspecified
	// state): the conversion works in its room instead of a copy.
	ErrorCode insert_given_text(cstring&& text, int32 position, bool inDesignStyle, void* behindThis,
		bool ignParaProperties, const cstring& leanOn, int32 leanHere);
	// Anchors the inline at position (ctextmodel_inlines.cpp; the story owns
	// it, the frame's parent becomes the story). -1 for a null inline or one
	// without frame.
	virtual ErrorCode insert_in(cinline* in, int32 position);
	// The text from character pos_utf8, len characters long (len < 1: to
	// the end). kPlain: the stored UTF-8 bytes of that range. kTaggedText:
	// that range as tagged text, the runs in effect at its start written
	// first and those still open closed at its end (the whole story when
	// the range is all of it), the document form with forVEZI ("\",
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
	// The start of the last run before pos whose property carries a
	// placeholder tag; -1 when there is none.
	int32 previous_placeholder_run(int32 pos);
	// The runs standing at from <= position < to, in list order. From the
	// run list kept for the placeholder searches: a story whose runs stand
	// in position order answers without walking all runs.
	std::vector<ctext::style*> runs_between(int32 from, int32 to);
	// Whether test holds for a run of runs_between(from, to) (asked in
	// their order up to the first that holds; no list is made).
	bool any_run_between(int32 from, int32 to, bool (*test)(const ctext::style*));
	// The runs with a property named name, in list order; kept with the run
	// list of the placeholder searches, so that asking again after an edit
	// that left the list as it was walks nothing.
	std::vector<ctext::style*> runs_named(const cstring& name);
	// Lets the run list of the placeholder searches go, with those of the
	// stories of the cells of the story's tables (rows kept as text have no
	// cell stories): for a story whose loads are done. A search after it
	// makes the list again, the other uses of it take the walk over all
	// runs, so every answer stays as it was.
	void release_placeholder_index();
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

	// --- story threads and index mapping (ctextmodel_threads.cpp) ---
	// Primary span plus the text lengths of all tables in table order.
	virtual int32 TotalLength() const;
	// Characters plus one; 0 without run container.
	virtual int32 GetPrimaryStoryThreadSpan() const;
	// The primary span; *minPos 0 and *maxPos the span when given. 0 and
	// the outputs untouched without run container.
	virtual int32 GetStoryThreadSpan(int32 pos, int32* minPos, int32* maxPos) const;
	// The frames of the chain, first frame first, on the story's database.
	virtual UIDList QueryFrameList() const;
	// Index in QueryFrameList of the frame showing at; -1.
	virtual int32 GetFrameIndexContaining(TextIndex at) const;
	// The frame showing at (-1: the chain's last frame); the null reference.
	virtual UIDRef GetFrameContaining(TextIndex at) const;
	// Id index of the table's first cell; -1 (null reference, not found).
	virtual int32 id_index_of_table(const UIDRef& tableRef) const;
	// Id index of the c-th anchor cell of row r, its cell length in len; the
	// index behind row r with len 0 for a missing cell; the table's index
	// when the table cannot be looked up; a negative table index unchanged.
	virtual int32 id_index_of_cell(const UIDRef& tableRef, int32 r, int32 c, int32& len) const;
	// The position inside the story that holds id index idx (tm), creating
	// a cell story on the way; idx and tm null when no cell holds it
	// (negative indexes included).
	virtual int32 id_index_2_pdf_index(int32 idx, ctextmodel*& tm, ccell** foundCell);
	// The id index of position idx of theCell's story; idx without cell or
	// for a cell not in this story's tables.
	virtual int32 pdf_index_2_id_index(int32 idx, ccell* theCell) const;
	// Brackets trial fits: prepares the flow and marks the fit / ends it,
	// clearing the table flow records.
	virtual void start_fit(PDF* p);
	virtual void end_fit(PDF* p);

	// --- small accessors ---
	void reset_textsize()
	{
		fTextSize = PMPoint(0, 0);
		fTextSizeSet = false;
	}
	void reset_lastrow() { fLastBodyRow = -1; }
	void update_lastrow(int32 r) { fLastBodyRow = r; }
	double get_used_whitespaces() const { return fUsedWhiteSpace; }
	void set_used_whitespaces(double w) { fUsedWhiteSpace = w; }
	bool is_in_fit() const { return fInFitFrame; }

	// The story's first frame has no previous frame.
	bool is_first_frame() const;
	ctext* get_ctext() { return fText; }

	// --- hyperlinks ---
	// The story owns the entries of its three lists (the destructor deletes
	// them): fHyperlinks (export state), copies of the start marks met while
	// the story is composed, which become PDF links after fitting; and in its
	// tagged-text links (made when an import meets hyperlinks): fHyperlinksTT,
	// the hyperlinks of the tagged text being imported, waiting for their
	// marks; fHyperlinkDestDefs, the destination definitions read from tagged
	// text, found by fHyperlinkDestKey.
	class text_links {
	public:
		chyperlinks fHyperlinksTT;
		chyperlinks fHyperlinkDestDefs;
		text_links() = default;
		text_links(const text_links&) = delete;
		text_links& operator=(const text_links&) = delete;
		~text_links()
		{
			fHyperlinksTT.clear(true);
			fHyperlinkDestDefs.clear(true);
		}
	};
	// The tagged-text links, made when first asked for.
	text_links& links()
	{
		if (!fLinks)
			fLinks = std::make_unique<text_links>();
		return *fLinks;
	}
	// Whether the story holds tagged-text links now.
	bool has_links() const { return fLinks != nullptr; }
	// Lets the tagged-text links go when both lists are empty.
	void release_empty_links()
	{
		if (fLinks && fLinks->fHyperlinksTT.length() == 0 && fLinks->fHyperlinkDestDefs.length() == 0)
			fLinks.reset();
	}
	chyperlinks* get_hyperlinks() { return &ex().fHyperlinks; }
	// The destination definitions; null when the story has none.
	chyperlinks* get_hyperlink_destdefs() { return fLinks ? &fLinks->fHyperlinkDestDefs : nullptr; }

	// --- properties in effect at a text position (ctextmodel_props.cpp) ---
	// The value of the attribute interfaceID at pos_utf8, for T cstringval,
	// crealval, cint32val or ccolor: from the nearest open local run of the
	// attribute, else the character style in effect, else the paragraph
	// style, else the document default. A new copy owned by the caller; null
	// when nothing applies (with overridesOnly whenever no local run of the
	// attribute answers). start: the position of the run that answered (0 or
	// the paragraph's run for a default), -1 for none; len: the number of
	// characters from pos_utf8 over which the value keeps applying, 0 for
	// none. A position at or behind the span answers from the cell story
	// there (start and len then count in that story). The string form of
	// IID_IUNDERLINE is "1", "0", or "" when the answering run sets no
	// switch. The paragraph rule IDs (IID_IABOVELINE_COLOR ..
	// IID_IBELOWLINE_ON) give an error alert and null.
	template <class T>
	T* get_property(PMIID interfaceID, int32 pos_utf8, bool overridesOnly, int32& start, int32& len);

	// --- named ranges and paragraph styles (ctextmodel_ranges.cpp) ---
	// Removes the tables whose anchors lie in the bytes [pos, end) of the
	// text. Called before those bytes are erased.
	virtual void delete_tables_of_range(int32 pos, int32 end);
	// Clears the ranges of styleName from [pos, pos + ilen) (ilen < 0: to
	// the end of the text). dontThinkTwice: every run of that name in the
	// stretch is deleted. Otherwise range by range: a range inside the
	// stretch loses both runs, one reaching in from the left ends at pos,
	// one reaching out to the right starts at pos + ilen, others stay.
	// -1 without text or for a negative pos; 0 otherwise.
	virtual ErrorCode delete_styles(const cstring& styleName, int32 pos, int32 ilen, bool dontThinkTwice);
	// Puts the placeholder tag on [start, start + ilen) (ilen < 0: to the
	// end), reusing a placeholder start run at start and clearing the
	// placeholders inside the range; null tag: the start run at start
	// becomes an end run and no range is made. The story takes over tag in
	// every case. -1 without text, for a negative start or an empty range.
	virtual ErrorCode set_tag(TextIndex start, int32 ilen, IDataLinkDataTagTextAttr* tag);
	// Gives the paragraph at start, and every further paragraph beginning in
	// [start, start + len), the paragraph style iname (replaceOverrides:
	// their local attribute runs are removed first). A story without a
	// paragraph run there gets one at its beginning. -1 for isPara false
	// (a warning the first time), without document or for an unknown style.
	virtual ErrorCode set_parastyle(TextIndex start, int32 len, const cstring& iname, bool16 replaceOverrides,
		bool isPara);

	// --- tables in tagged text (tables/tabletags.cpp, ctextmodel_tables.cpp) ---
	// Reads the table whose tags ("<TableStyle:" or "<TableStart:") start at
	// byte s of the flattened tagged text txt into a new table of this
	// story's list, the cell contents into the cell stories (insert_text);
	// s moves behind "<TableEnd:>" (-1 when the text ends first). The table's
	// reference; the null reference when none was made (no "<TableStart:",
	// empty text, no database, no table UID left, or nested deeper than
	// ctablemodel::kMaxTableNesting: then s moves behind the skipped table).
	// Empty text, no database or s outside the text leave s as it was.
	virtual UIDRef read_table(const cstring& txt, int& s);
	// A rows x cols table (header and footer rows held within the rows,
	// every row height high and every column width wide, table style style)
	// anchored at pos_utf8: the anchor goes into the text (behind a LF at or
	// behind the text's end, a negative position included) and the runs at
	// or behind pos_utf8 move behind it. The table's reference;
	// the null reference when rows or cols is not positive, the cells would
	// exceed ctablemodel::kMaxTableCells, the story has no database or no
	// table UID is left.
	virtual UIDRef create_table(int32 pos_utf8, int32 rows, int32 cols, int header, int footer, const PMReal& width,
		const PMReal& height, const cstring& style);
	// --- tagged text import (ctextmodel_import.cpp) ---
	// While non-zero, a backslash and four hexadecimal digits in tagged text
	// stand for that character (initially 1).
	static int32 stEnableUnicodeEscapes;
	// The typographic quotes come from the language registry through
	// text::hooks (text/texthooks.h); without it straight quotes stay.

	// Replaces every "<Hyperlink:=...>" by "<HYPERLINK:id>" (a new id of the
	// story's document, the definition appended to hyperlinks) and drops
	// every "<HyperlinkDestDefn:=...>" (appended to defs unless one of the
	// same key is there). Nothing without hyperlinks, document or text; an
	// unbalanced tag ends its kind.
	virtual void transform_hyperlink_tags(cstring& txt, chyperlinks* hyperlinks, chyperlinks* defs);
	// Flattens table tags that carry attribute tags inside them and drops
	// style definitions; true when there was nothing to do.
	virtual bool transform_table_tags(cstring& txt);
	// Straight double and single quotes outside tags become the language's
	// typographic quotes, start and end in turn (fTypographicQuotas and a
	// quote source needed).
	virtual void replace_quotas(cstring& txt, const cstring& ilang);

	// --- text editing (ctextmodel_edit.cpp) ---
	// Drops the caches that depend on the text (hyphenated text, flow text,
	// frame ranges).
	virtual void text_changed();
	// Removes ilen characters at pos_utf8 (negative: to the end) and brings
	// the runs along: runs inside go to pos_utf8, ranges wholly inside go,
	// paragraph runs inside go. 0; -1 without text.
	virtual ErrorCode delete_text(int32 pos_utf8, int32 ilen);
	// Replaces idellen characters at ipos_utf8 (negative: to the end) by
	// itxt, tagged text when it starts with "%!TT" or "%!PP" (or holds a
	// CR), else plain text. Paragraph breaks of enhanced paragraphs at
	// either end stay out of the range and are removed afterwards. 0, or the
	// failing step's result.
	virtual ErrorCode replace_text(const cstring& itxt, int32 ipos_utf8, int32 idellen, bool ignParaProperties,
		const cstring& leanOn, int32 leanHere);
	// Tidies the new runs of an import (positions relative to the inserted
	// text): joins equal neighbouring placeholders, drops unwanted and empty
	// ranges and the ends of paragraph attributes. pos_utf8 is not used. 0;
	// -1 for a null list.
	virtual ErrorCode clean_styles(ctext::styles* li, int32 pos_utf8);
	// Removes the local attribute runs of the paragraph holding pos (but
	// "CharStyle", "qz" and "in"). 0; -1 when no run lies at or behind pos.
	virtual ErrorCode remove_local_overrides(int32 pos, cstyle* for_style);

	// --- paragraph rules of the text output (cparaline.cpp) ---
	// The rules made while the story is exported: fParaLines (export state),
	// in order of creation, owned.
	// While the story is exported (fState kExport): a new rule of kind
	// (IID_IABOVELINE or IID_IBELOWLINE) numbered the rule count plus 1,
	// kept in fParaLines; otherwise null.
	cparaline* create_paraline(PMIID kind);
	// Forgets all rules (a new export of the story starts).
	void clear_paralines() { clean_para_rules(); }
	// --- story export to a PDF text flow (ctextmodel_export.cpp, textchunk.cpp, textflow_fit.cpp) ---
	// The export reaches the font-name registry, the hyphenation and the
	// translation of output text through text::hooks (text/texthooks.h).

	// One pass of the page export (kExportPrepare resets, kExportBlind and
	// kExport build the flow and, with doDraw, fit it into the story's first
	// frame, kExportDone deletes it). A table anchor becomes a mark where the
	// fitting draws the table (frame stories: doDrawInnerTables false), or a
	// box of the table's size measured on the scratch canvas, which the outer
	// table draws into (cell stories: true). 0; -1 for a null p.
	virtual ErrorCode export_(PDF* p, ExportState state, bool doDraw, bool doDrawInnerTables, bool forFittingOnly,
		WordSplittingMethod splitMethod);
	ErrorCode export_(PDF* p, ExportState state, bool doDraw) override
	{
		return export_(p, state, doDraw, false, false, kStdWordSplitting);
	}
	// Fits the flow into every column of frame (until all text is placed or
	// a frame break); the last column's result, -1 when no column ran.
	virtual ErrorCode export_textflow_(PDF* p, chierarchy* frame, ExportState state, bool forFittingOnly);
	// Fits the flow into the next column of frame and draws it.
	virtual ErrorCode export_textflow(PDF* p, chierarchy* frame, ExportState state, bool forFittingOnly);
	// Adds one chunk of text with its options to the flow (table anchors,
	// page numbers, indent-to-here marks, hidden characters, icon names).
	virtual void export_chunk(PDF* p, const cstring& ichunk, const cstring& ioptlist, bool in_lastWasNL,
		bool in_tableAhead, bool firstChunk, local_style* loc_style, bool doDrawInnerTables);
	// Adds part_i character by character with visible marks for spaces,
	// tabs, line ends and the other hidden characters.
	virtual void export_chunk_with_hiddens(PDF* p, const cstring& part_i, const cstring& optlist);
	// Places the table tableUID (of this story or nested in its tables) in
	// the column frameBox below bbox's top and draws it; tableBox: the room
	// it takes. 0 after a fit, -1 when nothing could be done, else the
	// error of building the kit table (tables/tableflow.cpp).
	virtual ErrorCode draw_table(PDF* p, const UID& tableUID, const table_anchor* sty, const PMRect_& frameBox,
		const PMRect_& bbox, PMRect_& tableBox, double& bottomStroke, chierarchy* frame, bool blind);
	// Text measurements and story flags.
	virtual PMReal calc_height(PDF* p);
	// The height a story of one blank (or typographic space) needs: the
	// x-height less the descender of its font; -1.0 for any other story.
	virtual double get_height_of_whitespace(PDF* p, ExportState state);
	// The story's frame is at least height high inside its stroke less its
	// top and bottom insets (true without a frame).
	bool frame_holds(double height) const;
	virtual void update_textsize(double x0, double y0, double x, double y);
	virtual bool can_export() const { return fText && fDB; }
	virtual cstring get_indent_to_here_name(long pos) const;
	virtual void set_indent_to_here(long pos, double val);
	virtual double get_indent_to_here(long pos) const;
	virtual void fix_for_annotation(cstring& str) const;
	// Files the overset of a story whose last frame is drawn, and every
	// inline frame not drawn, as export problems of its document; the cell
	// stories of its tables likewise (ctextmodel_inlines.cpp).
	virtual void get_critical_inlines();
	// The 1-based place in the document of the page frame is drawn on (its
	// own page when it is not being drawn) in decimal, as messages name
	// pages (not its section's number); "" without page.
	static cstring page_number_text(chierarchy* frame);
	// The same page's number as its section writes it (style and prefix,
	// cpagelist::GetPageString), the text of U+0018; "" without page or
	// section.
	static cstring page_number_string(chierarchy* frame);
	// When the page frame is drawn on belongs to a section that its page
	// names but the document does not have (so page_number_string is
	// empty): an export warning naming the page that starts it and the
	// section, once a section start.
	static void report_lacking_section(chierarchy* frame);
	static constexpr long kNextIndex = 0xFFFFFFFFL;
	// The frame the chain's next frame continues from; filled as each
	// frame of a chain is drawn, so a linked frame finds its story in
	// constant time.
	static ctextmodel* story_of_link(chierarchy* frame);
	// Notes that the chain continues behind frame (drawn just now).
	void register_link(chierarchy* frame);
	// --- hyperlink output (chyperlink_export.cpp) ---
	// The walk's hook for a run named "Hyperlink": its mark goes into the
	// text flow (chyperlink::export_).
	void export_hyperlink_mark(PDF* p, ctext::style* run);
	// After a fit that drew on the page (kExport, not blind, not the scratch
	// canvas): the links of the hyperlinks it placed (chyperlink::create).
	// Only the links whose text overlaps the characters the fit took up are
	// asked, found from a cursor that moves past links ended before the
	// fit: a story's links cost once each, not once per fit.
	void create_hyperlinks(PDF* p, ExportState state);
	// Empties fHyperlinks (deleting the copies) and the walk order.
	void clear_hyperlinks();
	// fLinkOrder (export state): fHyperlinks in text order, not owned;
	// fLinkCursor: the links before it ended before the latest fit;
	// fLinkFitStart: where the latest fit began.

	// --- text wraps (textwrap.cpp) ---
	// The frames on frame's page (all but frame itself and the groups that
	// hold it; group members too) with a wrap that meet frame's box, in
	// page order; contains receives those lying wholly inside it.
	// Inverse wraps are left out with a warning. Both lists are empty for a
	// null frame, a cell story, a frame that ignores wraps or has no page.
	virtual UIDList get_textwraps(chierarchy* frame, UIDList& contains);
	// The wrap option to append to the fit options of frame (empty when no
	// wrap applies): box wraps as rectangles, contour wraps as kit paths in
	// page coordinates, which go to pathsToDelete (the caller deletes them
	// after the fit). The entries of the wraps wholly inside the frame are
	// appended to contained_boxes and contained_paths; hasIntersections
	// tells that a wrap only partly overlaps the frame, hasRotated that a
	// turned or skewed wrap frame was left out.
	virtual cstring create_textwraps(PDF* p, chierarchy* frame, LongintList* pathsToDelete, cstring& contained_boxes,
		cstring& contained_paths, bool& hasIntersections, bool& hasRotated);

	// --- text variables (textvariables.cpp) ---
	// The text of the text variables named by the runs that follow the
	// variable start st at its place (up to the variable's end run), joined
	// in order; names the document does not hold give nothing. "" for a null
	// run or without document.
	virtual cstring get_value_of_textvar(ctext::style* st, const cstring& language);
	// The same with an iterator standing on st.
	cstring get_value_of_textvar(ctext::style* st, clist_iterator<ctext::style> at, const cstring& language);
	// The variable starts met by the story output at one place, each with
	// an iterator on it; taken: their texts joined, in the language of the
	// attribute state sty, and the list emptied.
	typedef std::vector<std::pair<ctext::style*, clist_iterator<ctext::style>>> textvar_starts;
	cstring take_textvar_values(textvar_starts& starts, local_style& sty);

	// --- inline frames (ctextmodel_inlines.cpp, inline_export.cpp) ---
	// Takes the inline of the frame out of the story: its anchor character
	// goes, the runs behind move one position to the front. removeFrame
	// false hands the frame back to the page the story lies on; true lets it
	// go with the inline. -1 for a null frame or one not anchored here.
	virtual ErrorCode rmv_inline(chierarchy* hier, bool removeFrame);
	// The same for the page item of frameRef; -1 when it names none.
	virtual ErrorCode rmv_inline(const UIDRef& frameRef, bool removeFrame);
	// The position of the frame's anchor; -1 when not anchored here.
	virtual int32 get_inline_pos(const UIDRef& frameRef) const;
	// The anchored frames of [pos, pos + len) in run order; a range reaching
	// the end of the text adds those of the cells of the tables anchored in
	// it.
	virtual UIDList get_inlines(int32 pos, int32 len);
	// Draws the inline frames whose boxes the flow just fitted into frame
	// placed (each once per page of a real PDF), turned by rotation degrees and
	// moved by offset. -1 for a null p or frame; 0 otherwise.
	virtual ErrorCode draw_inlines(PDF* p, chierarchy* frame, ExportState state, double rotation,
		const PMPoint& offset);
	// An inline of the story or of a cell story of its tables has an active
	// text wrap, a negative inline offset or negative room above or below.
	virtual bool has_special_inlines();
	// A run of the story holds an inline.
	virtual bool has_inlines();
	// Where the inline frame item (anchored in this story) lands on the
	// page when the flow was fitted into frame: the box its stroke box takes
	// there, in page coordinates (top down). False when its box was not
	// placed in the latest fit on the current page of p. Reads the kit's
	// matchbox; draws nothing and moves nothing. Call it before
	// draw_inlines, which forgets the line height an object above the line
	// is placed by.
	virtual bool get_inline_landing(PDF* p, chierarchy* frame, chierarchy* item, const PMPoint& offset,
		PMRect_& landing);
	// A chunk of the flow that starts with an inline's anchor character and
	// carries its box ("matchbox" named "inline_..."): the box goes into the
	// flow as an object of its own size in place of the anchor; rest and
	// restOptions get the text behind the anchor and the options without
	// the box. False (nothing added) for every other chunk.
	bool export_inline_box(PDF* p, const cstring& chunk, const cstring& options, cstring& rest, cstring& restOptions);

	// --- paragraph rules, bullets and numbering (pararules.cpp, numbering.cpp) ---
	// The rule of that mark; null.
	cparaline* get_paraline(long mark);
	// The anchor matchbox name of rule id of a story (0 for a null story):
	// "pararule_<story UID>_<id>", "-" made "_".
	static cstring get_pararule_matchbox_name(ctextmodel* textModel, long id);
	// In the export pass: places the rules not placed yet whose anchors the
	// fit just done into frame holds, from frame_l + left indent to frame_r -
	// right indent, at the anchor's baseline minus (above) or plus (below)
	// the offset, less half the weight. -1 for a null p or frame, else 0.
	virtual ErrorCode create_para_rules(
		PDF* p, chierarchy* frame, const PMReal& frame_l, const PMReal& frame_r, ExportState state);
	// Strokes the rules placed in frame, each in a saved graphics state
	// (overprinted when asked), and unplaces them. -1 for a null p or frame.
	virtual ErrorCode draw_para_rules(PDF* p, chierarchy* frame);
	// A rule is switched on by a rule tag or a paragraph style of the story.
	virtual bool has_para_rules();
	// Deletes the story's rules (the end of a chain).
	void clean_para_rules()
	{
		ex().fParaLines.clear();
		restart_para_rules();
	}
	// The rules whose anchors went into the flow, in flow order, the next of
	// them to look for in a fit, and the rules placed and not drawn yet (not
	// owned): fAnchoredRules, fNextAnchoredRule and fPlacedRules of the
	// export state. Fits go through the flow in order, so each fit looks only
	// at the rules from fNextAnchoredRule on.
	// The anchor of rule mark went into the flow.
	void anchor_para_rule(long mark);
	// A new build: no anchor noted yet.
	void restart_para_rules();
	// A rewound flow: its anchors are looked for from the first again.
	void rewind_para_rules()
	{
		export_state& ex = this->ex();
		ex.fNextAnchoredRule = 0;
		ex.fPlacedRules.clear();
	}
	// The composing walk: at a paragraph end with a drawable rule below,
	// the line end is cut off chunk into lineEnd and the anchor options come
	// back (""); the rule is taken off sty at every paragraph end.
	cstring take_rule_below(local_style& sty, cstring& chunk, cstring& lineEnd);
	// The rule below's anchor and the line end behind the paragraph's text.
	void add_rule_below_anchor(PDF* p, const cstring& options, const cstring& anchor, const cstring& lineEnd);
	// Ends the rule-above anchors a chunk's options opened (rulesAbove 0).
	void close_rule_above_anchors(PDF* p, int32& rulesAbove);
	// At the end of the text: the anchor of the last paragraph's rule below.
	void close_last_rule_below(PDF* p, local_style& sty);
	// Adds the bullet or number label of the list paragraph whose runs start
	// at utf8_pos in front of its text, with a tab ruler at the left indent
	// less 1 (36 without indent) unless optlist has a ruler. moreOpts go to
	// the bullet character. Always 0.
	virtual long export_bullet(PDF* p, long utf8_pos, const cstring& optlist, const cstring& moreOpts);
	// The same with the runs at the paragraph's start given (in run order).
	long export_bullet_at(PDF* p, const std::vector<ctext::style*>& runs, const cstring& optlist,
		const cstring& moreOpts);
	// num in a numbering style ("01,02,03...", "001,002,003...",
	// "0001,0002,0003...", "a, b, c, d...", "A, B, C, D...", "i, ii, iii,
	// iv...", "I, II, III, IV..."; anything else decimal).
	static cstring get_number_string(long num, const cstring& numberingStyle);
	// The list-label codes ("^t", "^m", "^>", ...) as their characters.
	static cstring convert_list_label(const cstring& str);
	// The story's own numbering lists of this build (fNumberingCopies of the
	// export state): copies of the document's lists that do not count across
	// stories, and lists of names the document does not know; owned, emptied
	// as a build starts.
	// The numbering list of that name: the document's list when it counts
	// across stories (ownCopy false), else the story's own list of that
	// name, made at its first use in the build.
	cstyle* find_numbering_list(const cstring& name, bool& ownCopy);

	// The trial-fit brackets into the non-null outputs.
	void GetAbscissae(PMReal* startBracket, PMReal* endBracket) const
	{
		if (startBracket)
			*startBracket = fStartBracket;
		if (endBracket)
			*endBracket = fEndBracket;
	}
	Text::VerticalJustification GetVerticalJustification() const { return fVerticalJustification; }
	// The story itself.
	ctextmodel* QueryTextModel() { return this; }

private:
	// insert_text; given: txt itself, which the conversion may take (null
	// where it is to stay).
	ErrorCode insert_text_from(const cstring& txt, cstring* given, int32 position, bool inDesignStyle,
		void* behindThis, bool ignParaProperties, const cstring& leanOn, int32 leanHere);
	ErrorCode build_flow(PDF* p, ExportState state, bool doDrawInnerTables, WordSplittingMethod splitMethod);
	// The stages of build_flow: the space before a paragraph as an
	// invisible line of that height (optplus: the options of a line end
	// behind a column break); a chunk added to the flow line by line, the
	// lines after the first without paragraph indent (whole: as one piece).
	void add_space_before(PDF* p, double space, const cstring& optplus);
	void export_chunk_lines(PDF* p, const cstring& chunk, const cstring& base, bool whole, bool lastWasNL,
		bool firstChunk, local_style& sty, bool doDrawInnerTables);
	void drop_flow(PDF* p);
	void add_text(PDF* p, const cstring& text, const cstring& options);
	const chierarchy* fPendingLink = nullptr;  // the frame the chain goes on in
	// The placeholder runs of the story, listed once per state of the run
	// list (ctextmodel_find.cpp): the searches for placeholders look them up
	// instead of walking all runs. Rebuilt when the list or the text changed.
	struct placeholder_runs;
	const placeholder_runs* placeholder_index();
	// The list made again for the story's runs and text as they are (a
	// story with runs).
	placeholder_runs* make_placeholder_index();
	// visit(run) for the runs of runs_between(from, to) in their order, up
	// to the first for which it answers false.
	template <class Visit>
	void visit_runs_between(int32 from, int32 to, Visit&& visit);
	// find_style for the name "qz" (placeholders) or for another name.
	ctext::style* find_range(const cstring& styleName, bool placeholders, int32 pos, int32& outpos, int32& outlen,
		ctext::style*& endTag, WalkDirection direction);
	// An edit that changed the text from oldBytes bytes and moved positions
	// only in their order (none passes another), the run list untouched:
	// the placeholder list stays good.
	void keep_placeholder_index(size_t oldBytes);
	// An edit that changed the text from oldBytes bytes and the run list
	// from oldChanges by putting the runs added at index at (none of them a
	// placeholder run), moving positions only in their order; ordered: the
	// runs now stand in position order.
	void keep_placeholder_index(size_t oldBytes, UInt32 oldChanges, size_t at,
		const std::vector<ctext::style*>& added, bool ordered);
	// The placeholder list when it describes the run list at changes and a
	// text of bytes bytes; null else (nothing is made).
	placeholder_runs* placeholder_index_of(size_t bytes, UInt32 changes) const;
	// The runs in list order when the placeholder list describes them as
	// they are and they stand in position order; null else (nothing is
	// made). Good until the list or the text changes.
	const std::vector<ctext::style*>* ordered_runs() const;
	// The import's insertion of the runs added (none a paragraph run) into
	// the list, the text having grown from oldBytes bytes by insertedChars
	// characters at ppos, done from the placeholder list: false, nothing
	// changed, unless the list describes the runs, which stand in position
	// order, are all old and have no paragraph run. Else the runs behind
	// move and the new ones go in front of them as the passes over all runs
	// put them, the list is kept and ordered tells whether the runs are
	// still in position order.
	bool insert_runs_ordered(size_t oldBytes, const std::vector<ctext::style*>& added, bool leanRight, int32 ppos,
		int32 insertedChars, bool& ordered);
	// Every run at or behind position from moves by (a positive number):
	// when the runs stand in position order the move of the last ones is
	// left pending in the run list (ctext::styles::shift_tail).
	void move_runs_behind(int32 from, int32 by);
	// Deletes a placeholder list, or keeps it with its room for a later
	// story's first search (a build makes and drops many small stories).
	struct placeholder_runs_free {
		void operator()(placeholder_runs* idx) const;
		// A kept list (its contents left over), or null when none is kept.
		static placeholder_runs* take();
	};
	std::unique_ptr<placeholder_runs, placeholder_runs_free> fPlaceholderRuns;
	std::unique_ptr<export_state> fEx;         // null while not exported
	// ex() while the story holds no export state.
	export_state& make_export_state();
	// The story's export state released (kept for the next story's ex()
	// where it goes back to its start values).
	void drop_export_state();
	std::unique_ptr<text_links> fLinks;        // null without tagged-text links
};

// The nearest of "<TableStart:" (1), "<TableEnd:" (2) and "<CellEnd:>" (3)
// at or behind byte pin of s, its byte offset in pout; -1 and pout -1 when
// none.
int next_sym(std::string_view s, long pin, unsigned long& pout);
