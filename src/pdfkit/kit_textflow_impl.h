#pragma once
// kit_textflow_impl.h: the inside of a text flow, shared by its two source
// files (kit_textflow.cpp builds and measures, kit_textflow_fit.cpp lays out
// and draws). Only those two files include it.

#include "pdfkit/kit_blocknumbers.h"
#include "pdfkit/kit_textflow.h"
#include "pdfkit/kit_textflow_fitopts.h"

#include <cassert>
#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <string>
#include <vector>

namespace pdfkit {

struct textflow::impl {
	// --- The text handed in -------------------------------------------------
	std::u32string chars;
	block_numbers<uint8_t> styleOf;   // index into styles
	block_numbers<uint16_t> srcEnd;   // bytes handed in up to and including the character
	uint32_t totalBytes = 0;
	// The styles by number: every chunk with options of its own takes a
	// number (drawing groups characters by it), equal styles are stored
	// once, so a long flow of few styles holds few. A style is held, not
	// copied: the flows made of one option list (a table's cells) hold the
	// one style the flowstore made of it.
	using shared_style = std::shared_ptr<const flow_style>;
	class style_list {
	public:
		const flow_style& operator[](size_t i) const { return *fUnique[fSlot[i]]; }
		const shared_style& held(size_t i) const { return fUnique[fSlot[i]]; }
		// The stored style behind number i, below unique_count().
		uint32_t unique_of(size_t i) const { return fSlot[i]; }
		size_t unique_count() const { return fUnique.size(); }
		size_t size() const { return fSlot.size(); }
		bool empty() const { return fSlot.empty(); }
		// Whether a style underlines or strikes out its text.
		bool decorates() const { return fDecorates; }
		// Whether a style spaces its characters or words apart.
		bool spaces() const { return fSpaces; }
		void clear()
		{
			fUnique.clear();
			fSlot.clear();
			fDecorates = false;
			fSpaces = false;
		}
		void push_back(const shared_style& st)
		{
			// Text flows go back and forth between a few styles: the
			// latest stored ones are looked at.
			for (size_t k = fUnique.size(), n = 0; k > 0 && n < kLookBack; --k, ++n) {
				if (fUnique[k - 1] == st || *fUnique[k - 1] == *st) {
					fSlot.push_back(static_cast<uint32_t>(k - 1));
					return;
				}
			}
			fDecorates = fDecorates || st->underline || st->strikeout;
			fSpaces = fSpaces || st->charspacing.value != 0 || st->wordspacing.value != 0;
			fUnique.push_back(st);
			fSlot.push_back(static_cast<uint32_t>(fUnique.size() - 1));
		}

	private:
		static constexpr size_t kLookBack = 8;
		std::vector<shared_style> fUnique;
		std::vector<uint32_t> fSlot;
		bool fDecorates = false;
		bool fSpaces = false;
	};
	style_list styles;
	// The options in force for the next text: cur (none: flow_style()), or
	// the style of the last number when curIsLast (a style stored as it came
	// in is not copied to cur as well). Most flows take their style with
	// their first text and never hold one of their own.
	shared_style cur;
	bool curIsLast = false;
	// The style in force, held (flow_style() as the kit holds it).
	const shared_style& in_force() const;
	// The stamp of the style in force among the styles the flowstore made
	// (0: not known).
	uint64_t curStamp = flowstore::applied_styles::kDefaultStamp;
	bool curStored = false;         // the style in force is that of the last number

	// Matchboxes: character ranges [start, end); an inline object box stands
	// on its own character (U+FFFC) at start.
	struct box_range {
		matchbox_spec spec;
		size_t start = 0, end = 0;
		uint32_t style = 0;
		bool open = true;
		bool object = false;
	};
	std::vector<box_range> boxes;
	// The boxes open now, innermost last: a box opened inside another (a
	// mark inside a link) ends first and leaves the outer one open.
	std::vector<size_t> openBoxes;
	std::map<size_t, size_t> objectBox;  // character -> box of an inline object

	// Marks and return words, at the character before which they stand.
	struct event {
		size_t pos = 0;
		bool isReturn = false;
		long mark = 0;
		std::string word;
	};
	std::vector<event> events;

	// --- Derived, for a window of the text -----------------------------------
	// The measures below cover the characters [winA, winB) only (the prefix
	// sums and breaks also the entry at winB), indexed by absolute character.
	// A fit prepares chunks ahead as its lines reach them; each chunk ends
	// behind a line end (or at the end of the text), so shaping and line
	// breaking give what they give on the whole text, and the prefix sums go
	// on from the chunk before. Chunks that end at or before the place where
	// the current fit began are let go, so a long flow keeps only the text
	// near its cursor; a fit that starts before the window (rewind, seek back)
	// prepares again from the beginning. Adding text starts over.
	template <class T>
	struct window_array {
		size_t base = 0;
		std::vector<T> v;
		const T& operator[](size_t i) const
		{
			assert(i >= base && i - base < v.size());
			return v[i - base];
		}
		void clear()
		{
			base = 0;
			v.clear();
		}
	};
	// A queue read at both ends and let go of at the front, in one vector
	// that holds no storage while the queue is empty (a deque takes blocks
	// as it is made, and a table keeps thousands of small flows at once).
	// The values let go of are emptied at once and erased once they are as
	// many as those kept, so each value is moved about once.
	template <class T>
	class front_queue {
	public:
		bool empty() const { return fHead == fV.size(); }
		size_t size() const { return fV.size() - fHead; }
		T& front() { return fV[fHead]; }
		const T& front() const { return fV[fHead]; }
		T& operator[](size_t i) { return fV[fHead + i]; }
		const T& operator[](size_t i) const { return fV[fHead + i]; }
		void push_back(T&& value) { fV.push_back(std::move(value)); }
		void push_back(const T& value) { fV.push_back(value); }
		void pop_front()
		{
			fV[fHead] = T();
			if (++fHead == fV.size()) {
				clear();
			} else if (2 * fHead >= fV.size()) {
				fV.erase(fV.begin(), fV.begin() + static_cast<std::ptrdiff_t>(fHead));
				fHead = 0;
			}
		}
		void clear()
		{
			fV.clear();
			fHead = 0;
		}

	private:
		std::vector<T> fV;
		size_t fHead = 0;  // the first value kept
	};
	bool prepared = false;
	size_t winA = 0, winB = 0;
	front_queue<size_t> chunkEnds;    // ends of the prepared chunks, in order
	size_t keepFrom = 0;              // where the current fit began
	window_array<uint8_t> breaks;     // kit_linebreak
	// Entry i: the sums over characters [0, i) of their advance (points),
	// the advance of the blanks among them, their blanks and their tabs.
	struct sums {
		double advance = 0, blankAdvance = 0;
		uint32_t blanks = 0, tabs = 0;
	};
	window_array<sums> sumsOf;
	struct shaped_run {
		size_t a = 0, b = 0;       // characters
		uint32_t style = 0;
		glyph_run run;
		std::vector<size_t> charOfGlyph;
	};
	front_queue<shaped_run> runs;     // runs [runBase, runBase + runs.size())
	size_t runBase = 0;
	// Runs let go of, kept for the storage of their glyphs, clusters and
	// characters: the next runs shaped take it over. At most kSpareRuns, each
	// holding no more than the run it was.
	static constexpr size_t kSpareRuns = 16;
	std::vector<shaped_run> spareRuns;
	// Per character: its run (-1 for control characters) and its glyphs
	// [lo, hi) in the run (-1 for none).
	struct char_glyphs {
		int32_t run = -1, lo = -1, hi = -1;
	};
	window_array<char_glyphs> glyphsOf;
	// The line metrics of the stored styles the fits met (points: ascender,
	// descender below the baseline, leading), by stored style, for the text
	// of version metricsOf; kept from fit to fit with their storage.
	struct line_metrics {
		double asc = 0, desc = 0, lead = 0;
		bool set = false;
	};
	std::vector<line_metrics> styleMetrics;
	uint64_t metricsOf = 0;
	std::map<uint32_t, glyph_run> hyphens;  // hyphen glyphs per style
	std::map<uint32_t, glyph_run> leaders;  // leader glyphs per style

	// --- The cursor -----------------------------------------------------------
	struct cursor {
		size_t pos = 0;
		size_t event = 0;      // events before this index are passed
		bool paraStart = true;
		bool operator==(const cursor&) const = default;
	};
	cursor at, before;         // before: where the last fit started

	// --- The lines of the latest blind fit --------------------------------------
	// Laid out without wrap shapes, lines do not depend on the height of the
	// box (it only decides how many of them are placed): a later fit from the
	// same place, at the same width and with the same line options, takes
	// them instead of laying the text out again (kit_textflow_fit.cpp). A
	// table measures a cell's text and then draws it so. Adding text forgets
	// them (version counts the chunks added).
	struct fit_memo;
	struct memo_deleter {
		void operator()(fit_memo* m) const;
	};
	std::unique_ptr<fit_memo, memo_deleter> memo;
	uint64_t version = 0;

	// --- Results of the last fit ----------------------------------------------
	// Why a fit stopped, told without its text: a fit writes the text of
	// the answer only when the reason differs from the one the answer holds
	// (a table's cell is fitted three times to the same "_stop"). A return
	// word is told by its event, which holds it while the flow is not made
	// as new (events are only added).
	struct stop_reason {
		enum kind_t : uint8_t { kNone, kStop, kBoxfull, kBoxempty, kMark, kReturn };
		kind_t kind = kNone;
		long mark = 0;      // kMark: the mark's number
		size_t event = 0;   // kReturn: the event of the word
		bool operator==(const stop_reason&) const = default;
	};
	std::string answer;
	stop_reason answerOf;       // the reason answer holds the text of (kNone: none)
	bool fitted = false;
	// The text area of the last fit in the box's own directions (across:
	// left, right; down: top, bottom), where its text ends, and the box that
	// places them: its corners and text end on the page are found from them
	// when they are asked for (all 0 before a fit).
	struct text_area {
		fitting::box_map bm;
		double left = 0, right = 0, top = 0, bottom = 0;
		bool hasEnd = false;         // the text ends at endU, endD (else: at the fourth corner)
		double endU = 0, endD = 0;
		bool set = false;
		// Corner i (0 to 3: bottom left, bottom right, top right, top left as
		// read) on the page.
		void corner(int i, double& x, double& y) const
		{
			x = y = 0;
			if (set)
				bm.to_user(i == 0 || i == 3 ? left : right, i < 2 ? bottom : top, x, y);
		}
		void text_end(double& x, double& y) const
		{
			if (set && hasEnd)
				bm.to_user(endU, endD, x, y);
			else
				corner(3, x, y);
		}
	};
	text_area area;
	double textwidth = 0, textheight = 0;
	double rightlinex = 0;
	int boxlinecount = 0;
	int totallines = 0;
	int returnreason = -1;      // string handle of the answer

	// Makes the flow as new, its storage kept (kit_textflow.cpp).
	void clear();

	// Helpers (kit_textflow.cpp).
	// Starts a fit at character from: keeps the window when it still holds
	// from, else prepares again from the beginning.
	void prepare(PDF_s& p, size_t from);
	// Prepares chunks until the window holds character pos (and so the rest
	// of its line), letting go of the chunks before keepFrom.
	void ensure(PDF_s& p, size_t pos);
	void extend(PDF_s& p);
	void drop_front();
	// Lets go of the first run, or of all runs, their storage kept as spare.
	void drop_first_run();
	void drop_runs()
	{
		if (!runs.empty())
			drop_held_runs();
	}
	void drop_held_runs();
	const shaped_run& run(size_t r) const { return runs[r - runBase]; }
	shaped_run& run(size_t r) { return runs[r - runBase]; }
	double width(size_t a, size_t b) const { return sumsOf[b].advance - sumsOf[a].advance; }
	const flow_style& style_at(size_t i) const { return styles[styleOf[i]]; }
	font& font_of(PDF_s& p, const flow_style& st) const;
	const glyph_run& hyphen_run(PDF_s& p, uint32_t style);
	double hyphen_width(PDF_s& p, uint32_t style);
	const glyph_run& leader_run(PDF_s& p, uint32_t style);
	double run_width(const glyph_run& run, const flow_style& st) const;
	double used() const;
	// Metric of a style in points (boxheight kinds; descender positive down).
	double metric(PDF_s& p, const flow_style& st, boxheight::kind_t kind, double value) const;
};

// Control characters that get no glyph (tabs and line ends among them).
bool is_control(char32_t c);
// Characters that a line drops at its end.
bool is_trailing_space(char32_t c);

}  // namespace pdfkit
