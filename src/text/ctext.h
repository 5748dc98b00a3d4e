#pragma once
// The run container of a story: ctext (the UTF-8 text and its ordered style
// runs), ctext::style (one run: a position and one owned property),
// ctext::styles (the run list) and ctaggedval (a named tagged value such as
// ParaStyle or cColor).
//
// Positions count Unicode code points of the UTF-8 text, from 0.
//
// Ownership: the container owns its runs, a run owns its property (an inline
// frame property frees its frame). The container is owned by its story.
//
// Failure: nothing is reported; malformed tags make no run.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/clist.h"
#include "styles/cproperty.h"
#include "text/textattrnames.h"
#include "text/textindex.h"

class ctextmodel;

// A named value of tagged text: IID_IPARASTYLE for paragraph runs,
// IID_IDEFAULTIID for every other name. Not registered.
class ctaggedval : public cproperty {
public:
	cstring fName;
	cstring fValue;

	ctaggedval(const cstring& name, const cstring& value, PMIID iid) : cproperty(iid), fName(name), fValue(value) {}

	cstring get_value() const { return fValue; }
	void set_value(const cstring& v) { fValue = v; }
	cstring get_name() const { return fName; }
	void set_name(const cstring& n) { fName = n; }
	cproperty* duplicate(IDataBase* from, IDataBase* into) override;
	// kName: fName; kContent: fValue; kAll: "<" name ":" value ">" with the
	// value in tagged-text form.
	cstring write(info_type tp) const override;
	const cstring* held_name() const final { return &fName; }
};

class ctext {
public:
	enum LeanType { kLeanDefault = 0, kLeanLeft = 1, kLeanRight = 2 };

	class styles;

	class style {
		friend class styles;

	public:
		cproperty* fProperty = nullptr;  // owned
		int32 fOldPos = -1;
		bool16 fParaTemp = false;
		bool16 fToDelete = false;
		bool16 fIsNew = true;
		// The content change_content saved last; null while none is saved
		// (few runs ever save one).
		std::unique_ptr<cstring> fOldContent;
		int32 fOutshiningDirection = 0;

		explicit style(int32 pos) : fPos(pos) {}
		style(const style&) = delete;
		style& operator=(const style&) = delete;
		virtual ~style() { delete fProperty; }

		// A new run for the tag tt ("<name:value>") at p; null for tags of two
		// characters or fewer, without a colon or with the colon first.
		static style* new_style(const UIDRef& parentUIDRef, const cstring& tt, int32 p, void* arguments);
		static bool ignorable_tag(const cstring&) { return false; }

		cstring get_name() const { return fProperty ? fProperty->write(cproperty::kName) : cstring(); }
		cstring get_content() const { return fProperty ? fProperty->write(cproperty::kContent) : cstring(); }
		bool is_start() const { return fProperty && fProperty->has_content(); }
		bool is_end() const { return fProperty && !fProperty->has_content(); }
		// get_name(), read in place where the run holds it, else written
		// into scratch.
		const cstring& name_in(cstring& scratch) const;
		// get_name() == n, the name read in place where the property holds
		// it as it is (compared here, so that a name known where it is asked
		// for is compared in place).
		bool named(std::string_view n) const
		{
			if (!fProperty)
				return n.empty();
			if (const cstring* held = fProperty->held_name())
				return std::string_view(*held) == n;
			return writes_name(n);
		}
		bool is_para() const { return named("ParaStyle"); }
		bool IsStart() const { return is_start() || is_para(); }
		bool IsEnd() const { return is_end() && !is_para(); }
		// The exact position: moves of any run list left pending are made
		// first (styles::apply_all_shifts).
		int32 get_pos() const
		{
			if (styles::sShiftedLists != 0)
				styles::apply_all_shifts();
			return fPos;
		}
		void set_pos(int32 p)
		{
			if (styles::sShiftedLists != 0)
				styles::apply_all_shifts();
			fPos = p;
		}
		int32 get_oldpos() const { return fOldPos; }
		void set_oldpos(int32 p) { fOldPos = p; }
		bool16 get_para_temp() const { return fParaTemp; }
		void set_para_temp(bool16 b) { fParaTemp = b; }
		// The name of the range an outshining paragraph mark stands for;
		// empty for other runs (most: the name is held only when set).
		const cstring& outshining() const { return fOutshining ? *fOutshining : no_outshining(); }
		cstring get_outshining() const { return outshining(); }
		void set_outshining(const cstring& s)
		{
			if (fOutshining)
				*fOutshining = s;
			else if (!s.empty())
				fOutshining = std::make_unique<cstring>(s);
		}
		int32 get_outshining_direction() const { return fOutshiningDirection; }
		void set_outshining_direction(int32 d) { fOutshiningDirection = d; }
		void set_to_delete() { fToDelete = true; }
		bool16 is_to_delete() const { return fToDelete; }
		void set_is_new(bool16 b) { fIsNew = b; }
		bool16 is_new() const { return fIsNew; }
		// Saves the current content (each call saves what it finds) and
		// gives the run's tagged value the new content. Nothing for a run
		// without tagged value.
		void change_content(const cstring& content);
		// Puts the content saved by change_content back, then forgets it.
		void restore_content();
		// A content is saved (change_content) and not yet put back.
		bool has_old_content() const { return fOldContent != nullptr; }

		// A start run named "cPageNumType".
		virtual bool is_variable_start() const;
		// An end run named "cPageNumType", or a run named "TextVarName".
		virtual bool is_variable_stuff() const;
		// The run's name is one of the paragraph attribute names.
		virtual bool is_para_property() const;
		// The range of this run in li: a start (or paragraph) run searches
		// forward for the next run of its name, an end run backward; a
		// character start run also ends at the next paragraph run. oposite
		// is the run found (never for a paragraph run). -1 and all outputs
		// -1/null when the run is not in li. Leaves li's cursor alone.
		virtual ErrorCode get_range(clist* li, int32& start, int32& end, style*& oposite);
		// As get_range, with at standing on this run in its list (so that the
		// run need not be looked for).
		void get_range_at(clist_iterator<style> at, int32& start, int32& end, style*& oposite) const;
		// As get_range_at, this run standing at index at of runs, the runs
		// of its list in list order; with list (the list runs stands for)
		// positions are read through it (styles::pos_at).
		void get_range_at(const std::vector<style*>& runs, size_t at, int32& start, int32& end,
			style*& oposite, const styles* list = nullptr) const;

	private:
		// Read and written through get_pos and set_pos, or by the list
		// (styles::pos_at): a move of the list may be pending on it.
		int32 fPos = 0;
		// Null while the run holds no outshining name.
		std::unique_ptr<cstring> fOutshining;
		static const cstring& no_outshining();
		// named(n) for a property that writes its name.
		[[gnu::noinline]] bool writes_name(std::string_view n) const;

		// get_range_at with a cursor standing on this run (next, prev: its
		// neighbours, null at the ends).
		template <typename Cursor>
		void range_from(Cursor at, int32& start, int32& end, style*& oposite) const;
	};

	// The runs, ordered by position. The copy shares the runs.
	//
	// Moving positions: shift_tail moves every run from some index on, and
	// leaves the move pending in the list (a step "the last t runs move by
	// b", so that edits in front of the moved runs keep it good), which makes
	// a pass that edits a story from back to front move each run once in
	// all. Nothing ever sees a pending move: style::get_pos and set_pos make
	// the moves of every list first, and so does every change of the list
	// (insert, remove, replace, clear, assignment, copy), except an insertion
	// in front of every moved run. Code that knows the index of a run reads
	// and writes its exact position through pos_at and set_pos_at, which
	// leave the moves pending.
	class styles : public typedlist<style> {
	public:
		styles() = default;
		styles(const styles& other) : typedlist<style>((other.apply_shifts(), other)) {}
		styles& operator=(const styles& other)
		{
			apply_shifts();
			other.apply_shifts();
			typedlist<style>::operator=(other);
			fNearChanges = 0;
			fNearOwner = nullptr;
			return *this;
		}
		~styles() { apply_shifts(); }

		// --- pending moves ---
		// The exact position of r, the run at index i of this list.
		int32 pos_at(SInt32 i, const style* r) const { return r->fPos + (!fShifted ? 0 : pending_at(i)); }
		// Gives r, the run at index i of this list, the exact position p.
		void set_pos_at(SInt32 i, style* r, int32 p) { r->fPos = p - (!fShifted ? 0 : pending_at(i)); }
		// The position of a run that stands in no list (so that no move is
		// pending on it).
		static int32 pos_outside(const style* r) { return r->fPos; }
		static void set_pos_outside(style* r, int32 p) { r->fPos = p; }
		// Every run from index from on moves by by (pending).
		void shift_tail(SInt32 from, int32 by);
		// Makes the pending moves of this list; of every list.
		void apply_shifts() const
		{
			if (fShifted)
				apply_steps();
		}
		static void apply_all_shifts();
		bool shifted() const { return fShifted; }
		// The number of lists with moves pending.
		static int sShiftedLists;

		// --- changes of the list (the pending moves made first) ---
		void clear(bool delete_items = false)
		{
			apply_shifts();
			typedlist<style>::clear(delete_items);
		}
		void insert(style* ptr, SInt32 pos = kNoPosition)
		{
			apply_shifts();
			typedlist<style>::insert(ptr, pos);
		}
		template <std::integral I>
		void insert(style* ptr, I pos)
		{
			insert(ptr, static_cast<SInt32>(pos));
		}
		void insert(void* behind, void* ptr)
		{
			apply_shifts();
			typedlist<style>::insert(behind, ptr);
		}
		template <typename It>
		void insert_all(SInt32 pos, It first, It last)
		{
			apply_shifts();
			typedlist<style>::insert_all(pos, first, last);
		}
		style* replace(style* oldptr, style* newptr)
		{
			apply_shifts();
			return typedlist<style>::replace(oldptr, newptr);
		}
		style* remove(SInt32 pos)
		{
			apply_shifts();
			return typedlist<style>::remove(pos);
		}
		template <std::integral I>
		style* remove(I pos)
		{
			return remove(static_cast<SInt32>(pos));
		}
		style* remove_pos(SInt32 pos) { return remove(pos); }
		style* remove_last()
		{
			apply_shifts();
			return typedlist<style>::remove_last();
		}
		style* remove(void* ptr)
		{
			apply_shifts();
			return typedlist<style>::remove(ptr);
		}
		style* remove_object(void* ptr) { return remove(ptr); }

		// clist::insert_all, walking to pos from the place of the last
		// insert_near when the list has not changed since (else from the
		// nearer end): a pass inserting from back to front walks each run
		// once in all. The pending moves stay when every moved run stands at
		// or behind pos.
		template <typename It>
		void insert_near(SInt32 pos, It first, It last)
		{
			const SInt32 n = length();
			if (fShifted && (static_cast<UInt32>(pos) > static_cast<UInt32>(n) || fMaxTail > n - pos))
				apply_steps();
			items_type::iterator where = fItems.end();
			SInt32 index = n;
			if (static_cast<UInt32>(pos) < static_cast<UInt32>(n)) {
				index = pos;
				const SInt32 fromEnd = n - pos;
				const bool near = fNearOwner == this && fNearChanges == fChanges;
				const SInt32 fromNear = near ? (pos > fNearIndex ? pos - fNearIndex : fNearIndex - pos) : n;
				if (fromNear < pos && fromNear < fromEnd)
					where = std::next(fNear, pos - fNearIndex);
				else if (pos <= fromEnd)
					where = std::next(fItems.begin(), pos);
				else
					where = std::prev(fItems.end(), fromEnd);
			}
			const auto count = static_cast<SInt32>(std::distance(first, last));
			++fChanges;
			fItems.insert(where, first, last);
			fNear = where;
			fNearIndex = index + count;
			fNearChanges = fChanges;
			fNearOwner = this;
		}

	private:
		// The place of the last insert_near: fNear stands at index
		// fNearIndex (the end at the list's length) while the list has
		// fNearChanges changes and is this list (not a copy).
		items_type::iterator fNear;
		SInt32 fNearIndex = 0;
		UInt32 fNearChanges = 0;
		const styles* fNearOwner = nullptr;

		// The pending moves: fDiff[t] is what the last t runs move by on
		// top of the last t - 1 (t from 1 to fMaxTail), fSum a Fenwick
		// tree over fDiff (1-based, its size a power of two) for the sums
		// of the first t entries, fTotal the sum of all.
		mutable std::vector<int32> fDiff;
		mutable std::vector<int32> fSum;
		mutable SInt32 fMaxTail = 0;
		mutable int32 fTotal = 0;
		mutable bool fShifted = false;
		int32 pending_at(SInt32 i) const;
		void apply_steps() const;
	};

	ctextmodel* fParent = nullptr;  // not owned
	cstring fText;
	// fText as the export's hyphenation gives it, made once (empty: not
	// made): dropped when the text or the style of a paragraph changes, and
	// made again when the document's style definitions changed since
	// (fHyphenatedStyles, the document's style generation it was made at).
	cstring fHyphenated;
	uint64_t fHyphenatedStyles = 0;
	styles fStyles;

	explicit ctext(ctextmodel* parent) : fParent(parent) {}
	ctext(const ctext&) = delete;
	ctext& operator=(const ctext&) = delete;
	// Deletes all runs.
	virtual ~ctext() { fStyles.clear(true); }

	virtual cdocobject* get_parent();
	// Puts a new run for prop at ipos by the lean rule (negative ipos: the
	// last character). -1 in every case; without a story, with a null prop
	// or on an empty story nothing is inserted and prop stays the caller's.
	virtual ErrorCode insert_style(int32 ipos, cproperty* prop, style** new_style, LeanType leanType);
	// One run for insert_styles to put in: prop at pos (at least 0) by lean.
	struct Insertion {
		int32 pos = 0;
		cproperty* prop = nullptr;
		LeanType lean = kLeanDefault;
	};
	// As insert_style for each entry in turn; made gets the run of each entry
	// (null where insert_style would make none, the property staying the
	// caller's). When the runs are ordered by position the list is walked and
	// rebuilt once, not once per entry.
	void insert_styles(const std::vector<Insertion>& list, std::vector<style*>& made);
	// insert_styles on the runs of a story from some run on: runs stands for
	// the end of the run list from that run, and every run in front of it
	// stands before every entry's position. Runs go into the vector only.
	void insert_styles(std::vector<style*>& runs, const std::vector<Insertion>& list, std::vector<style*>& made);

	// What the last import left behind, so that the next one can work on the
	// runs around its insertion only (ctextmodel::insert_text): the runs are
	// ordered by position, none is null or new, the passes over paragraph
	// runs of the import would change none of them, and the text has chars
	// characters. Good while the run list has not changed since (changes), the
	// text has its byte length and no one dropped it (text_changed does). Code
	// that changes the value of a paragraph run or the order of the positions
	// without changing the list or the text sets valid to false.
	struct Settled {
		bool valid = false;
		UInt32 changes = 0;
		size_t bytes = 0;
		int32 chars = 0;
	};
	Settled fSettled;
	mutable text_index fIndex;  // describes fText
	bool settled() const
	{
		return fSettled.valid && fSettled.changes == fStyles.changes() && fSettled.bytes == fText.size();
	}
	// --- character positions (text/textindex.h) ---
	// Answered from the character index of fText, as cstring counts them:
	// every change of fText goes through splice, or calls text_reset after.
	// The number of characters (fText.utf8_length()).
	int32 length() const { return fIndex.chars(fText); }
	// Whether the last character of fText is whole (the count of length()
	// ends at the text's end).
	bool aligned() const { return fIndex.aligned(fText); }
	// The byte index of character pos (fText.get_realindex(pos)).
	size_t byte_of(int32 pos) const { return fIndex.byte_of(fText, pos); }
	// The characters in front of byte index at (fText.get_utf8charpos(at)).
	int32 char_of(size_t at) const { return fIndex.char_of(fText, at); }
	// The byte index of the first NUL of fText; std::string::npos when it
	// has none.
	size_t first_nul() const { return fIndex.first_nul(fText); }
	// fText.replace(from, len, with), the index kept.
	void splice(size_t from, size_t len, std::string_view with) { fIndex.splice(fText, from, len, with); }
	// fText was changed some other way.
	void text_reset() { fIndex.reset(); }

	// --- attribute names (text/textattrnames.cpp) ---
	typedef TextAttrNameMap TagMapping;
	// Interface ID to tag name and to attribute name; empty until init or the
	// first lookup, read-only afterwards.
	static const TagMapping& fTagMapping;
	static const TagMapping& fAttributeMapping;
	// Fills both tables. Called once at start-up; the first lookup fills them
	// as well, and later calls change nothing.
	static void init();
	// The name of the ID; the empty string when it has none. The reference
	// stays valid for the life of the program.
	static const cstring& get_tag_name(PMIID interfaceID);
	static const cstring& get_attribute_name(PMIID interfaceID);
	// The lowest ID with exactly that name (case counts); 0 when there is none.
	static PMIID get_tag_interface(const cstring& tag);
	static PMIID get_attribute_interface(const cstring& tag);
};
