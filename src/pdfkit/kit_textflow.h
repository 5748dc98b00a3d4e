#pragma once
// kit_textflow.h: text flows of the PDF kit (PDF_add_textflow,
// PDF_fit_textflow, PDF_info_textflow, PDF_info_matchbox).
//
// A `textflow` is a stateful cursor over styled text. Callers hand it text
// in chunks, each with an option list; the options persist from chunk to
// chunk (an empty chunk only changes them). Every fit places what fits into
// one box, starting where the previous fit stopped, and answers why it
// stopped: "_stop" (all text placed), "_boxfull", "_boxempty" (not even one
// line fits), "_mark<N>" (the mark N asked for by returnatmark was reached)
// or the word of a "return" option. "rewind=1" starts again from the
// beginning; "blind" lays out and answers without drawing.
//
// The text is shaped once per run of equal options (HarfBuzz), broken into
// lines where Unicode allows it (ICU, UAX #14) and at soft hyphens (shown
// with a visible hyphen), and each line is filled into the free intervals
// the box leaves between wrap shapes. "used" is the share of the bytes of all
// text handed in that has been placed.
//
// Matchboxes: every fit records the rectangles of the named matchboxes it
// placed, one per piece of line; the rectangles of a name are those of the
// latest fit that placed that name (on the current page; a new page starts
// empty). Blind fits record none.
//
// Ownership: the kit object owns its flows (`flowstore`) until
// PDF_delete_textflow or PDF_delete; the answer of a fit belongs to the flow
// until its next fit. Fonts are the kit's. Failure: kit_failure
// (kErrOptionValue, kErrOptionSyntax, kErrHandle, kErrParameter, kErrScope).

#include "pdfkit/kit_color.h"
#include "pdfkit/kit_font.h"
#include "pdfkit/kit_text.h"
#include "pdfkit/optlist.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <queue>
#include <vector>

struct PDF_s;

namespace pdfkit {

class optlist;
class kittable;

// A value that is either absolute (points) or a percentage of something.
struct relvalue {
	double value = 0;
	bool percent = false;
	double of(double base) const { return percent ? value / 100.0 * base : value; }
	bool operator==(const relvalue&) const = default;
};

// Where a matchbox or line metric is measured from the baseline.
struct boxheight {
	enum kind_t { kNone, kNumber, kAscender, kCapheight, kXheight, kFontsize, kDescender };
	kind_t top = kCapheight, bottom = kNone;
	double topValue = 0, bottomValue = 0;
};

struct matchbox_spec {
	std::string name;
	double boxwidth = 0;
	bool hasWidth = false;
	boxheight height;
	bool fill = false, stroke = false;
	color fillcolor, strokecolor;
	double borderwidth = 1;
	int gstate = -1;
};

// The options in force for a stretch of flow text: text options and the
// paragraph options (the latter are read from a line's first character).
struct flow_style {
	// Text.
	int font = -1;
	double size = 0;
	relvalue leading { 100, true };
	color fill, stroke;
	bool fillNone = false;
	int rendering = 0;
	double hscale = 100;       // percent
	relvalue charspacing;      // points or percent of the font size
	relvalue wordspacing;
	relvalue rise;
	double strokewidth = 1;
	bool underline = false, strikeout = false, decorationAbove = false;
	bool ulWidthAuto = true, ulPosAuto = true;
	relvalue ulWidth, ulPos;
	int gstate = -1;
	bool kerning = true;
	std::string features, script, language;
	// Paragraph.
	int align = 0;             // 0 left, 1 center, 2 right, 3 justify
	int lastAlign = -1;        // -1 auto, else as align
	double leftindent = 0, rightindent = 0, parindent = 0;
	relvalue minspacing { 50, true }, maxspacing { 500, true };
	double shrinklimit = 85;   // percent
	relvalue spreadlimit;
	int adjust = 0;            // 0 auto, 1 clip, 2 nofit, 3 shrink, 4 split, 5 spread
	double nofitlimit = 75;    // percent
	char32_t hyphenchar = U'-';  // 0: soft hyphens do not break
	int tabmethod = 0;         // 0 relative, 1 typewriter, 2 ruler
	double tabsize = 7.5;
	std::vector<relvalue> ruler;  // points or percent of the fit box width
	std::vector<int> tabalign; // 0 left, 1 center, 2 right, 3 decimal
	char32_t tabalignchar = U'.';
	std::string leader;
	// Reading the text of a chunk.
	int normalize = 0;
	bool bytes = false;
	bool charref = false;
	// Drawn, but standing for no text in extraction, search and copy.
	bool notext = false;

	bool same_shaping(const flow_style& o) const;
	bool operator==(const flow_style&) const = default;
};

// The rectangles of placed matchboxes (see above). Corners 1 lower left,
// 2 lower right, 3 upper right, 4 upper left, as seen on the page, in user
// coordinates.
struct matchbox_rect {
	double x[4] = { 0, 0, 0, 0 };
	double y[4] = { 0, 0, 0, 0 };
};

class matchbox_registry {
public:
	// Starts a fit: a name placed from now on drops its earlier rectangles.
	void begin_fit() { ++fFit; }
	void add(const std::string& name, const matchbox_rect& r);
	void clear();
	// The rectangles of name, or null.
	const std::vector<matchbox_rect>* find(const std::string& name) const;

private:
	struct entry {
		unsigned fit = 0;
		std::vector<matchbox_rect> rects;
	};
	std::map<std::string, entry> fBoxes;
	unsigned fFit = 0;
};

class textflow {
public:
	textflow();
	~textflow();
	textflow(const textflow&) = delete;
	textflow& operator=(const textflow&) = delete;

	// Adds text (len 0: up to the terminating zero) with its options.
	void add(PDF_s& p, const char* text, int len, const optlist& opts);
	// Places the next part of the flow into the box (any two corners) and
	// answers why it stopped. Draws unless "blind". newFit false adds the
	// matchboxes to the fit in progress (the cells of one table fit).
	// layoutWidth (from 0 on) is the width the lines are laid out in, in place
	// of the box's own, for text that is not turned: a table lays a cell's text
	// out at exactly the width it measured it at. returnAtMark, when not null,
	// is the fit's "returnatmark" (whatever the list holds).
	const std::string& fit(PDF_s& p, double llx, double lly, double urx, double ury, const optlist& opts,
			bool newFit = true, double layoutWidth = -1, const long* returnAtMark = nullptr);
	// The value of an info key of the last fit; throws kErrParameter for an
	// unknown key.
	double info(PDF_s& p, std::string_view key) const;
	// What the last fit placed: the values of info's keys textheight,
	// textwidth and rightlinex.
	struct extent {
		double textheight, textwidth, rightlinex;
	};
	extent last_extent() const;
	// True when the flow has been placed to its end.
	bool finished() const;
	// The characters handed in so far, control characters included.
	const std::u32string& text() const;
	// Starts again from the beginning of the flow.
	void rewind();

	// Where the next fit begins. A table keeps the place where a cell's text
	// stopped in one box and goes on from there in the next.
	struct place {
		size_t pos = 0;
		size_t event = 0;
		bool paraStart = true;
	};
	place tell() const;
	// Makes at the place where the next fit begins (a place told by this flow).
	void seek(const place& at);

	// Makes the flow as new (no text, no options, no fit), keeping the
	// storage it holds for the next text, and answers true; answers false
	// and leaves the flow as it is when it holds more than maxChars
	// characters, whose storage is not worth keeping.
	bool recycle(size_t maxChars);

	struct impl;

private:
	std::unique_ptr<impl> fImpl;
};

// Reads the items of a matchbox option (name, boxwidth, boxheight, fillcolor,
// strokecolor, borderwidth, gstate).
void parse_matchbox(PDF_s& p, const optlist& m, matchbox_spec& spec);
// Reads a colour option: "none" (answers false), a CSS colour name, or a
// colour list of the kit (which needs an open document).
bool parse_flow_color(PDF_s& p, const optlist& opts, const char* key, color& out);

// The flows and tables of one kit object, and its placed matchboxes.
class flowstore {
public:
	flowstore();
	~flowstore();

	int new_flow();
	textflow& flow(int handle);  // throws kErrHandle
	bool valid_flow(int handle) const;
	void delete_flow(int handle);

	int new_table();
	kittable& table(int handle);  // throws kErrHandle
	void delete_table(int handle);

	matchbox_registry& boxes() { return fBoxes; }

	// The styles that option lists of added text made of the style in
	// force, the latest few: a renderer hands the same option list to every
	// chunk of a paragraph style and every cell of a table, and reading it
	// again costs far more than comparing it. An entry holds only for the
	// document, colour defaults and font search path it was made with; the
	// document's begin and end and every change of the kit's options forget
	// them all.
	//
	// A style made here takes a stamp that no other style takes: a caller
	// that keeps the stamp of its style with it hands it in again, and an
	// entry made of the style of that stamp answers without comparing the
	// styles. kDefaultStamp stands for flow_style(), 0 for a style not known.
	class applied_styles {
	public:
		static constexpr uint64_t kDefaultStamp = 1;
		// The style opts made of before (of stamp beforeStamp), held as the
		// flows that take it hold it; null when not kept. It stands until the
		// next keep; afterStamp takes its stamp. An entry found by equal
		// entries answers to the list's parse from then on.
		const std::shared_ptr<const flow_style>* find(const optlist& opts, const flow_style& before,
			uint64_t beforeStamp, const void* doc, const int* icc, const std::vector<std::string>& searchPath,
			uint64_t& afterStamp);
		// Keeps after as made of before; answers the stamp of after. A style
		// equal to one kept is held as that one from then on.
		uint64_t keep(const optlist& opts, const flow_style& before, uint64_t beforeStamp, const void* doc,
			const int* icc, const std::vector<std::string>& searchPath, std::shared_ptr<const flow_style> after);
		void clear() { fUsed = fNext = 0; }

	private:
		struct applied {
			optlist opts;
			uint64_t serial = 0;  // the parse whose lists it answers first
			flow_style before;
			std::shared_ptr<const flow_style> after;
			uint64_t beforeStamp = 0, afterStamp = 0;
			const void* doc = nullptr;
			int icc[3] = { -1, -1, -1 };
			std::vector<std::string> searchPath;
		};
		static constexpr size_t kSize = 16;
		applied fSlots[kSize];
		size_t fUsed = 0, fNext = 0;
		uint64_t fLastStamp = kDefaultStamp;
	};
	applied_styles& applied() { return fApplied; }

	// The spacing after the glyphs a flow shows next, kept from one showing
	// to the next so that its storage is reused.
	std::vector<double>& drawn_extra() { return fExtra; }

private:
	// Deleted flows made as new for the next ones: a renderer makes, fits
	// and deletes a small flow per table cell (the cells of a table are
	// deleted together), and a kept flow spares the allocations of its
	// storage. At most kSpareFlows, that held kSpareChars characters
	// together, each at most kSpareFlowChars.
	static constexpr size_t kSpareFlows = 256;
	static constexpr size_t kSpareChars = 65536;
	static constexpr size_t kSpareFlowChars = 4096;
	std::vector<std::unique_ptr<textflow>> fSpareFlows;
	std::vector<size_t> fSpareSizes;  // the characters each spare flow held
	size_t fSpareTotal = 0;
	std::unique_ptr<textflow> make_flow();

	std::vector<std::unique_ptr<textflow>> fFlows;
	// Deleted flow handles, lowest first: the next flow takes the lowest.
	std::priority_queue<int, std::vector<int>, std::greater<int>> fFreeFlows;
	std::vector<std::unique_ptr<kittable>> fTables;
	// The next table made: a new one that took what the table deleted last
	// left for it (kittable::hand_on). One at most.
	std::unique_ptr<kittable> fNextTable;
	matchbox_registry fBoxes;
	applied_styles fApplied;
	std::vector<double> fExtra;
};

}  // namespace pdfkit
