#pragma once
// local_style: the text attribute state at one position of a story while its
// style runs are walked in text order. Five ctextstyle_data records form a
// cascade, level 0 the highest:
//   0 local attributes (the text's own attribute tags, list tags, inline
//     frame), 1 the current character style, 2 the current paragraph style
//     with the paragraph attribute tags, 3 unused (always empty), 4 the
//     defaults (built-in, overlaid by the document's default paragraph style).
// A lookup answers the value of the highest level that holds a set one.
//
// A state built for one interface ID (fInterfaceID != 0) takes only that
// attribute from styles and tags; 0 means all.
//
// The levels are read through level() and changed only through edit_level()
// and the values the get_property family hands out (a value handed out is
// changed, if at all, before the state is next copied or compared): each of
// these forgets what the state knew of that level being equal to another
// state's (see same_for_write and operator=).
//
// Ownership: the walker owns its state; the paragraph rule references belong
// to the story and are never freed here.
//
// Failure: nothing is reported; styles, documents or names that cannot be
// found leave the cascade as it was. Lookups give null for IDs the record
// does not hold, for another value class, and when no level holds a value.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <type_traits>
#include <typeinfo>

#include "sdk/pmreal.h"
#include "styles/ctextstyle_data.h"
#include "text/ctext.h"

typedef struct PDF_s PDF;
class cdocument;
class cparaline;
class cstyle;
class ctextmodel;
class IDataBase;

// The default font and size of level 4, read whenever a state is built;
// "Verdana" and 11 at start-up.
extern cstring gDefaultFont;
extern double gDefaultFontSize;

class local_style {
public:
	static constexpr int32 kLevels = 5;
	static constexpr int32 kLocal = 0;
	static constexpr int32 kCharStyle = 1;
	static constexpr int32 kPara = 2;
	static constexpr int32 kUnused = 3;  // nothing reads into it or sets it
	static constexpr int32 kDefaults = 4;

	// The font request of the option-list writer: the caller says how words
	// are split (ctextmodel::WordSplittingMethod: 0 standard, 1 table cells,
	// 2 automatic), whether only the character style's attributes count and
	// the size to scale from; the writer answers the font name and size it
	// chose.
	class afmd {
	public:
		cstring fontName;
		double fontSize = 10.0;
		double fontSizeIn = 0.0;
		bool isCharStyle = false;
		int32 splittingMethod = 0;
		afmd(int32 splitting, bool charStyle, double sizeIn)
			: fontSizeIn(sizeIn), isCharStyle(charStyle), splittingMethod(splitting)
		{
		}
	};

	// What the writer needs of the font registry and of inline frames comes
	// through text::hooks (text/texthooks.h), handed down at start-up.

	PMIID fInterfaceID = 0;
	int32 fTabCounter = 0;
	cparaline* fAboveLine = nullptr;  // not owned
	cparaline* fBelowLine = nullptr;  // not owned
	double fLeftIndent = 0.0;
	double fRightIndent = 0.0;

	// Level 4 gets the built-in defaults and, with db, the document's
	// paragraph style of the empty name.
	local_style(IDataBase* db, PMIID interfaceID);
	virtual ~local_style() = default;
	local_style(const local_style&) = delete;
	// Copies the interface ID, tab counter, indents and levels; the copy
	// has no paragraph rules. A level known to hold org's values bit for
	// bit already (copied from org's, neither changed since) is left as it
	// is.
	local_style& operator=(const local_style& org);

	const ctextstyle_data& level(int32 cascade) const { return fLevels[cascade]; }
	ctextstyle_data& edit_level(int32 cascade)
	{
		forget(cascade);
		return fLevels[cascade];
	}
	// Forgets what the state knew of its levels being equal to others': for
	// a caller that changes a level through a value it found without
	// handing out.
	void changed()
	{
		for (int32 i = 0; i < kLevels; ++i)
			forget(i);
	}
	// changed() for the level that holds value (one of the values of the
	// levels).
	void changed(const cproperty* value)
	{
		const std::less<const void*> before;
		if (before(value, &fLevels[0]) || !before(value, &fLevels[kLevels])) {
			changed();
			return;
		}
		for (int32 i = kLevels; i-- > 0;) {
			if (!before(value, &fLevels[i])) {
				forget(i);
				return;
			}
		}
	}

	// Reads style (its based-on chain from the root down, then its own
	// properties) into level cascade. Nothing for a null style or a style
	// outside a document.
	virtual void init(ctextmodel* textModel, int32 cascade, cstyle* style);
	// Folds one style run in: "ParaStyle" empties levels 0 to 2 and reads
	// the paragraph style, "CharStyle" replaces level 1 (an empty name only
	// empties it), "tab" counts, attribute, colour, inline and list tags set
	// their value (an empty value unsets it). forTaggedText leaves the style
	// runs and inline frames alone. Unknown names are ignored.
	virtual void apply(ctextmodel* textModel, ctext::style* st, bool forTaggedText);
	// apply of a run whose name (st->get_name()) the caller has read.
	void apply_named(ctextmodel* textModel, ctext::style* st, const cstring& name, bool forTaggedText);
	// How many runs apply folded in that could change the state (a run it
	// passes over unread, such as a placeholder's text form that is not
	// marked, counts none).
	uint32_t folded() const { return fFolded; }

	// The first set value of levels 0 to 4; null. Owned by the state.
	template <class T>
	T* get_property(PMIID id)
	{
		return get_property_upto<T>(id, kDefaults);
	}
	// The set value of level cascade alone (a negative level: get_property).
	template <class T>
	T* get_property_of(PMIID id, int32 cascade)
	{
		T* v = const_cast<T*>(find_property_of<T>(id, cascade));
		if (v)
			changed(v);
		return v;
	}
	template <class T>
	T* get_local_property(PMIID id)
	{
		return get_property_of<T>(id, kLocal);
	}
	// The first set value of levels 0 to lastLevel; with kPara the value
	// the runs folded in give, without the defaults.
	template <class T>
	T* get_property_upto(PMIID id, int32 lastLevel)
	{
		T* v = const_cast<T*>(find_property_upto<T>(id, lastLevel));
		if (v)
			changed(v);
		return v;
	}
	// get_property_of and get_property_upto to read: the state stays known
	// as equal to the states it was.
	template <class T>
	const T* find_property_of(PMIID id, int32 cascade) const
	{
		if (cascade < 0)
			return find_property_upto<T>(id, kDefaults);
		if (cascade >= kLevels)
			return nullptr;
		// The field is mostly of class T itself: that needs no cast search.
		const cproperty* f = fLevels[cascade].get_property(id);
		if (f && same_type(typeid(*f), typeid(T))) {
			const T* v = static_cast<const T*>(f);
			return is_set_exact(v) ? v : nullptr;
		}
		const T* v = dynamic_cast<const T*>(f);
		return v && is_set(v) ? v : nullptr;
	}
	template <class T>
	const T* find_property_upto(PMIID id, int32 lastLevel) const
	{
		if constexpr (std::is_same_v<T, crealval> || std::is_same_v<T, cstringval>) {
			// A real or text attribute is read from its field in each level.
			if (T ctextstyle_data::*const field = ctextstyle_data::field_of<T>(id)) {
				for (int32 i = 0; i <= lastLevel && i < kLevels; ++i) {
					const T* v = &(fLevels[i].*field);
					if (is_set_exact(v))
						return v;
				}
				return nullptr;
			}
		}
		for (int32 i = 0; i <= lastLevel && i < kLevels; ++i) {
			if (const T* v = find_property_of<T>(id, i))
				return v;
		}
		return nullptr;
	}

	// The inline option list of the kit's text flow for the state (fonts,
	// colours, leading, scaling, spacing, alignment, decorations, tabs,
	// indents, rule anchors, overprint, inline frames). usedFont collects the
	// font options, lastalignment the alignment options; spaceBefore,
	// inlineHeight and moreData's font name and size are answers. Indents,
	// spaces and inline frames written are consumed (set undefined in their
	// level) so the next chunk of the paragraph does not repeat them.
	virtual cstring write(PDF* p, cdocument* doc, ctextmodel* textModel, const cstring& base, cstring& usedFont,
		cstring& usedLeading, cdocobject::ExportState exportState, PMReal& inlineHeight, const cstring& chunk,
		double& spaceBefore, int32& paraRulesAbove, cstring& lastalignment, bool isTop, afmd& moreData);
	// The local attributes as tagged-text attribute tags that apply reads
	// back to the same values in effect: level 0, and the paragraph
	// attributes that tags set in level 2. A first-line indent written is
	// consumed.
	virtual cstring write();
	// The kit's tab options for a tab ruler text (bracket notation
	// "[...#d type..]," or the escaped tagged-text notation); the leader and
	// alignment character of the stop fTabCounter. firstTab: the first stop's
	// position, undefined when no stop was read. "" for no stop.
	cstring write_tabs(const cstring& istr, double& firstTab);
	// The option list of a state holding the defaults only (no database,
	// standard word splitting, no base text): what a story without styles
	// starts with.
	static cstring defaults_option_list(PDF* p);
	// The name of the matchbox that anchors paragraph rule mark of a story:
	// "pararule_<story UID>_<mark>" (0 without a story), "-" made "_".
	static cstring pararule_matchbox_name(ctextmodel* textModel, int32 mark);

	bool interface_active(PMIID id) const { return fInterfaceID == 0 || fInterfaceID == id; }
	// Level 2's left and right indent from fLeftIndent and fRightIndent.
	void reactivate_para_settings();
	cparaline* get_below_line() const { return fBelowLine; }
	local_style* set_below_line(cparaline* line)
	{
		fBelowLine = line;
		return this;
	}
	double get_left_indent() const { return fLeftIndent; }
	double get_right_indent() const { return fRightIndent; }

	// Whether a value counts as set (colours and inline frames by their own
	// rule).
	static bool is_set(const cproperty* p) { return p->is_valid(); }
	static bool is_set(const ccolor* p) { return p->is_valid_color(); }
	static bool is_set(const cinline* p) { return p->mytag.value != "##undef##"; }
	// is_set of a value whose class is exactly its static type: the test of
	// that class itself, without a virtual call.
	static bool is_set_exact(const crealval* p) { return p->crealval::is_valid(); }
	static bool is_set_exact(const cint32val* p) { return p->cint32val::is_valid(); }
	static bool is_set_exact(const cstringval* p) { return p->cstringval::is_valid(); }
	template <class U>
	static bool is_set_exact(const U* p)
	{
		return is_set(p);
	}

	// What the last write with a PDF handle depended on besides the state
	// and the request (kWroteForStory), and the indents it consumed.
	enum write_note : uint32_t {
		kWroteForStory = 1,  // an export problem, a spot colour, a page side, a space, a rule anchor,
							 // overprinting or an inline frame
		kConsumedLeft = 2,
		kConsumedRight = 4,
		kConsumedFirst = 8,
		kReadSwatch = 16,       // a colour of the document's swatches
		kChunkSubstitute = 32,  // the font is the substitute chosen for the chunk's text
	};
	uint32_t write_notes() const { return fWriteNotes; }
	// Consumes the indents the notes name, as the write that noted them did.
	void consume_indents(uint32_t notes, bool charStyle);
	// Whether everything write reads of the state is equal in both (the
	// levels in use, the tab counter and the interface ID). Two states found
	// equal are known to be so until either changes, as are the states
	// copied from them: their levels are not compared again.
	bool same_for_write(const local_style& other) const;

private:
	ctextstyle_data fLevels[kLevels];
	// What is known of each level without reading it. Levels of one nonzero
	// copy mark hold the same values bit for bit: everything a copy writes
	// there and everything same_values reads. Levels of one nonzero same
	// mark are equal by same_values (which a level holding a NaN is to
	// none). kClear marks both ways the levels that hold nothing: every
	// value as unset_all leaves it, the colour flags as a new record has
	// them and no inline frame. A change of a level forgets its marks.
	static constexpr uint64_t kClear = 1;
	mutable uint64_t fCopyMarks[kLevels] = {kClear, kClear, kClear, kClear, 0};
	mutable uint64_t fSameMarks[kLevels] = {kClear, kClear, kClear, kClear, 0};
	void forget(int32 cascade)
	{
		fCopyMarks[cascade] = 0;
		fSameMarks[cascade] = 0;
	}
	// A mark no level holds yet.
	static uint64_t new_mark();
	// Level cascade of org copied into this one's (operator=).
	void copy_level(const local_style& org, int32 cascade);
	// Whether what a copy of org's level leaves as it was (the colour flags
	// and the inline frame) is equal in both.
	bool same_uncopied(const local_style& org, int32 cascade) const;
	// Whether the colour flags and the inline frame of the level are those
	// of a level that holds nothing.
	bool rest_clear(int32 cascade) const;
	// The level as unset_all leaves it: passed over where it holds nothing.
	void unset_level(int32 cascade);
	// The level's reset() (the paragraph and character style runs): passed
	// over where the level holds nothing, which it leaves as it is.
	void reset_level(int32 cascade);

	friend class fresh_styles;
	friend class spare_styles;
	uint32_t fWriteNotes = 0;
	uint32_t fFolded = 0;
	// Whether a run put an inline frame into the state (its record then
	// holds more than a copy sets again).
	bool fReadInline = false;
	// The paragraph attributes that tags put into level 2 since the
	// paragraph began (the tagged-text writer writes these).
	std::set<PMIID> fParaTagged;
	// The overprint graphics state made in fOverprintPDF, reused by the
	// chunks of the walk.
	PDF* fOverprintPDF = nullptr;
	int fOverprintGState = -1;

	// Level 4 from db's document: its paragraph style of the empty name.
	void read_document_defaults(IDataBase* db);
	// Makes the state equal to local_style(db, interfaceID), builtIn being
	// a state of the built-in defaults (local_style(nullptr, 0)) and this
	// one holding no inline frame.
	void renew(const local_style& builtIn, IDataBase* db, PMIID interfaceID);
	// Makes the state equal to renew(builtIn, nullptr, 0) followed by a
	// copy of org (operator=), without the copy of builtIn.
	void renew_as_copy(const local_style& builtIn, const local_style& org);
	// The notes, fold count and overprint state back to none, the colour
	// flags of every level those of builtIn.
	void restart(const local_style& builtIn);
	void read_style(cstyle* style, int32 cascade);
	void read_rules(ctextmodel* textModel, int32 cascade, cstyle* style);
	void apply_color(PMIID id, const cstring& value, IDataBase* db);
	void apply_rule(ctextmodel* textModel, const cstring& name, const cstring& value);
	void mark_placeholder(const cstring& value, int32 colorID);
	// The colour of the level (a negative level: the levels in effect), the
	// document's swatch where it names one; read only, so the state stays
	// known as equal to the states it was.
	const ccolor* resolved_color(PMIID id, int32 cascade, cdocument* doc);
	// Values of the level (a negative level: the levels in effect) that are
	// not finite or lie outside what text can be drawn with become the
	// attribute's default, each said as an export problem of the story's
	// frame.
	// Whether any was replaced.
	bool replace_bad_values(int32 level, ctextmodel* textModel);
	cstring write_inline(
		PDF* p, int32 level, double size, double& leading, const cstring& fontName, PMReal& inlineHeight);
};

// One option list of local_style::write with a PDF handle (no base text,
// not on top): its request, its answers and the indents it consumed, to be
// answered again for a state equal to the one it read.
class written_options {
public:
	// The answers of the write besides the option list.
	struct answers {
		cstring usedFont, usedLeading, lastalignment;
		PMReal inlineHeight;
		double spaceBefore = 0.0;
		int32 paraRulesAbove = 0;
	};
	// Writes sty for the request and notes it; usedFont and lastalignment
	// are added to, the other answers set.
	cstring write(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel,
		cdocobject::ExportState exportState, const cstring& chunk, answers& out, local_style::afmd& moreData);
	// Writes sty for the request and notes it, the answers read from the
	// note (moreData answered as the write answers it).
	void note(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel, cdocobject::ExportState exportState,
		const cstring& chunk, local_style::afmd& moreData);
	// Whether the write noted depended on the state alone.
	bool keepable() const { return fKeepable; }
	bool same_request(PDF* p, cdocument* doc, cdocobject::ExportState exportState, const cstring& chunk,
		const local_style::afmd& moreData) const;
	// The write noted, for a state equal to the one it read: consumes its
	// indents in sty and answers as it answered.
	cstring again(local_style& sty, answers& out, local_style::afmd& moreData) const;
	// again with the answers read from the note: consumes the indents in
	// sty and answers moreData.
	void repeat(local_style& sty, local_style::afmd& moreData) const;
	// The option list and answers of the write noted.
	const cstring& options() const { return fOptions; }
	const answers& noted() const { return fAnswers; }
	// The answers noted, added to out as write adds them, and the option list.
	cstring hand_out(answers& out, local_style::afmd& moreData) const;

private:
	PDF* fPDF = nullptr;
	cdocument* fDoc = nullptr;
	cdocobject::ExportState fExportState{};
	bool fLineEnd = false, fCharStyle = false, fKeepable = false;
	int32 fSplitting = 0;
	double fFontSizeIn = 0.0, fFontscale = 0.0;
	cstring fBase;
	uint32_t fNotes = 0;
	cstring fOptions, fFontName;
	double fFontSize = 0.0;
	answers fAnswers;
};

// New attribute states in the room of states given back (a state is some
// 15 KB of values, a walk's state made for every story): a state made here
// is equal to local_style(db, interfaceID), its built-in defaults copied
// from one kept state of them (made again when gDefaultFont or
// gDefaultFontSize changed) and level 4 read from the document as the
// constructor reads it. Up to kSpare states given back are kept for the
// thread, except one that read an inline frame.
class spare_styles {
public:
	static constexpr size_t kSpare = 8;
	struct give_back {
		void operator()(local_style* state) const;
	};
	using state = std::unique_ptr<local_style, give_back>;
	static state make(IDataBase* db, PMIID interfaceID);
	// make(nullptr, 0) with org copied into it (operator=), made without
	// first copying the built-in defaults the copy writes over.
	static state copy_of(const local_style& org);
	// How many states given back are kept.
	static size_t spare_count();
};

// Fresh attribute states for the walks of a story (its hyphenation pass and
// its output walk): while a scope stands (a table build holds one for its
// cell stories), a state equal to a new local_style(db, 0) is made by
// copying one kept fresh state, which costs a fraction of building one.
// Scopes nest; each of the scope's states is lent to one walk at a time, and
// borrow answers null (the caller builds its own) for another database or
// while all are out.
class fresh_styles {
public:
	explicit fresh_styles(IDataBase* db);
	~fresh_styles();
	fresh_styles(const fresh_styles&) = delete;
	fresh_styles& operator=(const fresh_styles&) = delete;

	static local_style* borrow(IDataBase* db);
	static void give_back(local_style* state);
	// The kept fresh state itself, for a walk that folds nothing in and
	// only reads it; null as borrow answers without a scope for db.
	static local_style* fresh(IDataBase* db);

	// local_style::write (no base text, not on top) of a state this scope
	// lent that nothing has changed since (no run folded in, nothing else
	// set: the caller knows): the first such write of a scope is kept, and a
	// later one of the same request answers the same again, consuming the
	// same indents, where the first depended on the state alone. Any other
	// state is written as it is.
	static cstring write_untouched(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel,
		cdocobject::ExportState exportState, const cstring& chunk, written_options::answers& answers,
		local_style::afmd& moreData);
	// write_untouched with the answers read from the note it answers by:
	// the scope's kept one, or own (the caller's, made at its first use) for
	// a write not kept. The note stands until the next write through the
	// scope or own.
	static const written_options& note_untouched(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel,
		cdocobject::ExportState exportState, const cstring& chunk, local_style::afmd& moreData,
		std::unique_ptr<written_options>& own);

private:
	static constexpr int kWork = 2;
	IDataBase* fDB;
	spare_styles::state fFresh;
	spare_styles::state fWork[kWork];  // made at their first loan
	// The work state's index; -1 for a state the scope did not make.
	int work_index(const local_style* state) const;
	bool fLent[kWork] = {};
	fresh_styles* fOuter;
	// The scope's kept write: its own, or one the document's export keeps,
	// held with it (the export writes a note it keeps anew in a fresh one
	// while a scope holds it).
	std::shared_ptr<const written_options> fKept;
};

// The option lists of one walk through a story: a chunk whose state equals
// the one a kept write of the walk read, for the same request, is answered
// as that write answered (its indents consumed again). A write is kept where
// it depended on the state alone; a walk whose states keep changing stops
// keeping after a few.
class walk_options {
public:
	walk_options() = default;
	walk_options(const walk_options&) = delete;
	walk_options& operator=(const walk_options&) = delete;
	cstring write(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel,
		cdocobject::ExportState exportState, const cstring& chunk, written_options::answers& answers,
		local_style::afmd& moreData);
	// write with the answers read from the note it answers by, which stands
	// until the walk's next write.
	const written_options& note(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel,
		cdocobject::ExportState exportState, const cstring& chunk, local_style::afmd& moreData);

private:
	static constexpr int kMaxMisses = 8;
	spare_styles::state fRead;  // the state the kept write read
	written_options fKept;
	std::unique_ptr<written_options> fPlain;  // a write after keeping stopped, made at the first
	bool fHave = false;
	int fMisses = 0;
};

// The writes an export_options scope keeps: its own, or those of an export
// that writes in several steps (the page batches of a build written while it
// goes on), handed from each step's scope to the next; they answer for the
// export's document and PDF alone.
class kept_writes {
public:
	static constexpr int kKept = 16;
	kept_writes() = default;
	kept_writes(const kept_writes&) = delete;
	kept_writes& operator=(const kept_writes&) = delete;

private:
	friend class export_options;
	struct kept {
		spare_styles::state read;  // the state the write read
		// Shared with the fresh_styles scopes that keep it (a note held
		// there is not written over: a new one takes its place).
		std::shared_ptr<written_options> options;
	};
	std::unique_ptr<kept> fKept[kKept];
	std::unique_ptr<kept> fScratch;  // the last write not kept
	int fCount = 0, fOldest = 0, fLastHit = 0;
};

// The option lists of the walks of one document's export into one PDF,
// while the export holds a scope: a chunk whose state equals the one a kept
// write read, for the same request, is answered as that write answered (its
// indents consumed again). A write is kept where it depended on the state
// alone and read no swatch of the document (whose values a script could
// change between two walks); up to kKept are kept, the oldest giving way.
// The stories of a catalogue's products repeat the same few states.
class export_options {
public:
	static constexpr int kKept = kept_writes::kKept;
	// writes: where the scope keeps its writes (the export's, kept on from
	// its earlier steps); null for a store of the scope's own.
	export_options(cdocument* doc, PDF* p, kept_writes* writes = nullptr);
	~export_options();
	export_options(const export_options&) = delete;
	export_options& operator=(const export_options&) = delete;
	// The note a chunk of sty is answered by: a kept one (its indents
	// consumed in sty, moreData answered) or that of a new write, which
	// stands until the next write through the scope; null where no scope
	// stands for doc and p (the caller writes itself then).
	static const written_options* note(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel,
		cdocobject::ExportState exportState, const cstring& chunk, local_style::afmd& moreData);

private:
	friend class fresh_styles;
	// note, answered as the note held where the scope keeps it.
	static const std::shared_ptr<written_options>* shared_note(local_style& sty, PDF* p, cdocument* doc,
		ctextmodel* textModel, cdocobject::ExportState exportState, const cstring& chunk,
		local_style::afmd& moreData);

	cdocument* fDoc;
	PDF* fPDF;
	export_options* fOuter;
	std::unique_ptr<kept_writes> fOwn;  // without a store given
	kept_writes* fWrites;
};

// A fresh state for one walk: lent by the standing scope, else built here;
// a lent state goes back when the walk ends.
class fresh_state {
public:
	explicit fresh_state(IDataBase* db)
		: fLent(fresh_styles::borrow(db)), fOwn(fLent ? nullptr : spare_styles::make(db, 0))
	{
	}
	~fresh_state()
	{
		if (fLent)
			fresh_styles::give_back(fLent);
	}
	fresh_state(const fresh_state&) = delete;
	fresh_state& operator=(const fresh_state&) = delete;
	local_style& get() { return fLent ? *fLent : *fOwn; }
	// Whether the state was lent by a scope (and so written through it).
	bool lent() const { return fLent != nullptr; }

private:
	local_style* fLent;
	spare_styles::state fOwn;
};
