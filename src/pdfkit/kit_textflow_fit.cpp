// kit_textflow_fit.cpp: the fitting half of `textflow`: lines filled into the
// free intervals of a box, vertical alignment, the answers and info values of
// a fit, and drawing the placed lines with their matchboxes and decorations.

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_document.h"
#include "pdfkit/kit_linebreak.h"
#include "pdfkit/kit_text.h"
#include "pdfkit/kit_textflow.h"
#include "pdfkit/kit_textflow_fitopts.h"
#include "pdfkit/kit_textflow_impl.h"
#include "pdfkit/optlist.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <strings.h>

namespace pdfkit {

namespace {

const double kEps = 1e-6;

// --- Fit options ------------------------------------------------------------------

using fitting::box_map;
using fitting::edge;
using fitting::fit_options;

boxheight::kind_t dist_kind(const std::string& s, double& value, const char* key, bool first)
{
	if (first && strcasecmp(s.c_str(), "leading") == 0)
		return boxheight::kNone;
	static const struct {
		const char* name;
		boxheight::kind_t kind;
	} kKinds[] = { { "ascender", boxheight::kAscender }, { "capheight", boxheight::kCapheight },
		{ "xheight", boxheight::kXheight }, { "fontsize", boxheight::kFontsize },
		{ "descender", boxheight::kDescender } };
	for (auto& k : kKinds)
		if (strcasecmp(s.c_str(), k.name) == 0)
			return k.kind;
	if (!parse_number(s, value) || !std::isfinite(value))
		fail(kErrOptionValue, std::string("Option '") + key + "' has bad value '" + s + "'");
	return boxheight::kNumber;
}

// --- Free intervals of a line band ------------------------------------------------------

struct interval {
	double l, r;
};

class wrap_geometry {
public:
	// Reads edges in place: they outlive the geometry.
	wrap_geometry(const std::vector<edge>& edges, bool evenodd) : fEdges(edges), fEvenodd(evenodd)
	{
		for (auto& e : fEdges) {
			fEvents.push_back(e.d0);
			fEvents.push_back(e.d1);
		}
		// Where two edges cross the order of crossings changes.
		for (size_t i = 0; i < fEdges.size(); ++i) {
			for (size_t j = i + 1; j < fEdges.size(); ++j) {
				const edge& a = fEdges[i];
				const edge& b = fEdges[j];
				double rx = a.u1 - a.u0, ry = a.d1 - a.d0, sx = b.u1 - b.u0, sy = b.d1 - b.d0;
				double den = rx * sy - ry * sx;
				if (std::fabs(den) < 1e-12)
					continue;
				double t = ((b.u0 - a.u0) * sy - (b.d0 - a.d0) * sx) / den;
				double v = ((b.u0 - a.u0) * ry - (b.d0 - a.d0) * rx) / den;
				if (t > 0 && t < 1 && v > 0 && v < 1)
					fEvents.push_back(a.d0 + t * ry);
			}
		}
		std::sort(fEvents.begin(), fEvents.end());
	}

	// The parts of [0, width] that no wrap shape covers anywhere in [d0, d1].
	std::vector<interval> free(double d0, double d1, double width) const
	{
		std::vector<interval> blocked;
		auto add = [&](const std::vector<interval>& v) { blocked.insert(blocked.end(), v.begin(), v.end()); };
		if (d1 - d0 < 1e-9) {
			add(filled(d0));
		} else {
			std::vector<double> ys { d0 };
			for (double e : fEvents)
				if (e > d0 && e < d1)
					ys.push_back(e);
			ys.push_back(d1);
			for (size_t k = 0; k + 1 < ys.size(); ++k) {
				double ya = ys[k], yb = ys[k + 1];
				if (yb - ya < 1e-9)
					continue;
				double eps = std::min(1e-4, (yb - ya) / 4);
				std::vector<interval> ia = filled(ya + eps), ib = filled(yb - eps);
				if (ia.size() == ib.size()) {
					// Between events every crossing moves linearly: the union of an
					// interval over the sub-band spans its extremes at the ends.
					for (size_t i = 0; i < ia.size(); ++i)
						blocked.push_back({ std::min(ia[i].l, ib[i].l), std::max(ia[i].r, ib[i].r) });
				} else {
					add(ia);
					add(ib);
					add(filled((ya + yb) / 2));
				}
			}
		}
		std::sort(blocked.begin(), blocked.end(), [](const interval& a, const interval& b) { return a.l < b.l; });
		std::vector<interval> out;
		double x = 0;
		for (auto& b : blocked) {
			if (b.l > x)
				out.push_back({ x, std::min(b.l, width) });
			x = std::max(x, b.r);
			if (x >= width)
				break;
		}
		if (x < width)
			out.push_back({ x, width });
		std::vector<interval> usable;
		for (auto& iv : out)
			if (iv.r - iv.l > 0.5)
				usable.push_back(iv);
		return usable;
	}

private:
	std::vector<interval> filled(double y) const
	{
		std::vector<std::pair<double, int>> xs;
		for (auto& e : fEdges) {
			bool down = e.d0 <= y && y < e.d1;
			bool up = e.d1 <= y && y < e.d0;
			if (!down && !up)
				continue;
			double x = e.u0 + (y - e.d0) * (e.u1 - e.u0) / (e.d1 - e.d0);
			xs.emplace_back(x, down ? 1 : -1);
		}
		std::sort(xs.begin(), xs.end());
		std::vector<interval> out;
		int wind = 0;
		double start = 0;
		for (auto& c : xs) {
			bool was = fEvenodd ? (wind & 1) != 0 : wind != 0;
			wind = fEvenodd ? wind + 1 : wind + c.second;
			bool is = fEvenodd ? (wind & 1) != 0 : wind != 0;
			if (!was && is)
				start = c.first;
			else if (was && !is)
				out.push_back({ start, c.first });
		}
		return out;
	}

	const std::vector<edge>& fEdges;
	bool fEvenodd;
	std::vector<double> fEvents;
};

// --- Lines --------------------------------------------------------------------------------

struct segment {
	size_t start;      // first character after a tab (or the piece's first)
	double x;          // its position relative to the piece
	double leaderFrom; // where the leader of its tab starts (relative), or -1
	size_t tab;        // the tab character in front of it (for the leader's style)
};

// A list that keeps its first element in place: most pieces hold one
// segment (no tab) and most lines one piece (no wrap shape), so laying out
// a short text asks the heap for nothing per line or piece.
template <class T>
class first_in_place {
public:
	void push_back(T&& v)
	{
		if (fCount == 0)
			fFirst = std::move(v);
		else
			fMore.push_back(std::move(v));
		++fCount;
	}
	size_t size() const { return fCount; }
	bool empty() const { return fCount == 0; }
	T& operator[](size_t i) { return i == 0 ? fFirst : fMore[i - 1]; }
	const T& operator[](size_t i) const { return i == 0 ? fFirst : fMore[i - 1]; }
	T& front() { return fFirst; }
	const T& front() const { return fFirst; }
	T& back() { return (*this)[fCount - 1]; }
	const T& back() const { return (*this)[fCount - 1]; }

	template <class List, class V>
	struct iter {
		List* list;
		size_t i;
		V& operator*() const { return (*list)[i]; }
		iter& operator++()
		{
			++i;
			return *this;
		}
		bool operator!=(const iter& o) const { return i != o.i; }
	};
	iter<first_in_place, T> begin() { return { this, 0 }; }
	iter<first_in_place, T> end() { return { this, fCount }; }
	iter<const first_in_place, const T> begin() const { return { this, 0 }; }
	iter<const first_in_place, const T> end() const { return { this, fCount }; }

private:
	T fFirst {};
	size_t fCount = 0;
	std::vector<T> fMore;
};
using segment_list = first_in_place<segment>;

struct piece {
	size_t a = 0, e = 0, next = 0;  // drawn [a, e), consumed up to next
	double x = 0;                   // local u of the piece's start
	double width = 0;               // natural width (tabs included, hyphen excluded)
	double spaceExtra = 0, charExtra = 0, squeeze = 1;
	double endRel = 0;              // where its drawn text ends, less x
	bool hyphen = false;
	bool lastOfLine = false;
	segment_list segs;
	double end_x() const { return x + endRel; }
	// For a layout of the same text at another width (box_reflow): the
	// piece ends at a forced break, no tab in it, unsqueezed and not
	// justified, with widest the largest width (hyphen included) of the
	// breaks tried up to it; the start, right indent, full width and
	// alignment it was placed with.
	bool reflows = false;
	int align = 0;
	double widest = 0, left = 0, rightIndent = 0, full = 0;
};

struct line {
	double baseline = 0, asc = 0, desc = 0, lead = 0;
	first_in_place<piece> pieces;
};

using metrics = textflow::impl::line_metrics;
using stop_reason = textflow::impl::stop_reason;

// A run of items in place: lines in a layouter's list or in a kept fit's, the
// free intervals of a line (the kit is also built as C++17, where std::span is
// missing).
template <typename L>
struct run_view {
	L* first = nullptr;
	size_t count = 0;
	run_view() = default;
	run_view(L* p, size_t n) : first(p), count(n) {}
	template <typename V>
	run_view(V& v) : first(v.data()), count(v.size()) {}
	L* data() const { return first; }
	L* begin() const { return first; }
	L* end() const { return first + count; }
	size_t size() const { return count; }
	bool empty() const { return count == 0; }
	L& front() const { return first[0]; }
	L& back() const { return first[count - 1]; }
	L& operator[](size_t i) const { return first[i]; }
};

class layouter {
public:
	layouter(PDF_s& p, textflow::impl& im, const fit_options& fo, double LW, double LH)
		: fP(p), fIm(im), fFo(fo), fLW(LW), fLH(LH)
	{
		if (fo.wraps)
			fWraps.emplace(fo.wrapEdges, fo.evenodd);
	}

	textflow::impl::cursor c;
	std::vector<line> lines;
	stop_reason answer;
	double firstDist = 0;
	// Per line: the largest depth its tests against the box height met (the
	// line is placed in any box whose height, plus the tolerance, reaches
	// it) and the cursor its layout began at, when record is set. heightStop:
	// the fit ended at a line the box was too low for.
	bool record = false;
	std::vector<double> needs;
	std::vector<textflow::impl::cursor> starts;
	bool heightStop = false;

	void run();
	double piece_x(const piece& pc, size_t k) const { return pc.x + rel_x(pc, k); }
	// Where character k of the piece stands, less the piece's x.
	double rel_x(const piece& pc, size_t k) const;

private:
	const metrics& style_metrics(uint32_t s);
	metrics char_metrics(size_t i);
	double first_dist(const metrics& m, size_t at);
	bool stops(const textflow::impl::event& ev) const
	{
		return ev.isReturn || (fFo.hasReturnAtMark && ev.mark == fFo.returnAtMark);
	}
	bool fill(line& ln, size_t limit, run_view<const interval> ivs);
	// Lays out the piece of text from pos in the free interval into out, a
	// piece as made.
	bool fill_piece(size_t pos, size_t limit, double left, double avail, bool adjust, bool lastInterval, piece& out);
	double measure(size_t a, size_t e, double xLeft, segment_list* segs);

	PDF_s& fP;
	textflow::impl& fIm;
	const fit_options& fFo;
	double fLW, fLH;
	// Made for a fit that wraps alone: the others take the whole width.
	std::optional<wrap_geometry> fWraps;
};

const metrics& layouter::style_metrics(uint32_t s)
{
	// The flow's metrics, sized to its stored styles at the first request of
	// a fit, so references stay valid while it lays out.
	std::vector<metrics>& all = fIm.styleMetrics;
	if (fIm.metricsOf != fIm.version) {
		all.clear();
		fIm.metricsOf = fIm.version;
	}
	if (all.size() < fIm.styles.unique_count())
		all.resize(fIm.styles.unique_count());
	metrics& m = all[fIm.styles.unique_of(s)];
	if (!m.set) {
		const flow_style& st = fIm.styles[s];
		if (st.font >= 0 && st.size > 0) {
			font& f = fIm.font_of(fP, st);
			m.asc = f.ascender() / 1000.0 * st.size;
			m.desc = -f.descender() / 1000.0 * st.size;
		}
		m.lead = st.leading.of(st.size);
		m.set = true;
	}
	return m;
}

metrics layouter::char_metrics(size_t i)
{
	metrics m = style_metrics(fIm.styleOf[i]);
	if (fIm.chars[i] == 0xFFFC) {
		auto ob = fIm.objectBox.find(i);
		if (ob != fIm.objectBox.end()) {
			const auto& box = fIm.boxes[ob->second];
			const flow_style& st = fIm.styles[box.style];
			double top = fIm.metric(fP, st, box.spec.height.top, box.spec.height.topValue);
			double bottom = fIm.metric(fP, st, box.spec.height.bottom, box.spec.height.bottomValue);
			m.asc = std::max(m.asc, top);
			m.desc = std::max(m.desc, bottom);
			m.lead = std::max(m.lead, top);
		}
	}
	return m;
}

double layouter::first_dist(const metrics& m, size_t at)
{
	if (fFo.firstKind == boxheight::kNone)
		return m.lead;
	if (fFo.firstKind == boxheight::kNumber)
		return fFo.firstValue;
	if (fFo.firstKind == boxheight::kAscender)
		return m.asc;
	const flow_style& st = fIm.style_at(at);
	return fIm.metric(fP, st, fFo.firstKind, fFo.firstValue);
}

double layouter::measure(size_t a, size_t e, double xLeft, segment_list* segs)
{
	if (segs)
		segs->push_back({ a, 0, -1, 0 });
	if (fIm.sumsOf[e].tabs == fIm.sumsOf[a].tabs)
		return fIm.width(a, e);
	double x = 0;
	size_t segStart = a;
	for (size_t t = a; t < e; ++t) {
		if (fIm.chars[t] != '\t')
			continue;
		x += fIm.width(segStart, t);
		size_t segEnd = t + 1;
		while (segEnd < e && fIm.chars[segEnd] != '\t')
			++segEnd;
		const flow_style& st = fIm.style_at(t);
		double abs = xLeft + x;
		double stop = abs + st.tabsize;
		int align = 0;
		if (st.tabmethod == 1) {
			stop = (std::floor(abs / st.tabsize + kEps) + 1) * st.tabsize;
		} else if (st.tabmethod == 2) {
			// The nearest ruler position beyond the tab; percentages count
			// against the box width, so mixed rulers are searched whole.
			bool found = false;
			for (size_t k = 0; k < st.ruler.size(); ++k) {
				double at = st.ruler[k].of(fLW);
				if (at > abs + kEps && (!found || at < stop)) {
					stop = at;
					align = k < st.tabalign.size() ? st.tabalign[k] : 0;
					found = true;
				}
			}
		}
		double w2 = fIm.width(t + 1, segEnd);
		double nx = stop;
		if (align == 1) {
			nx = stop - w2 / 2;
		} else if (align == 2) {
			nx = stop - w2;
		} else if (align == 3) {
			size_t k = t + 1;
			while (k < segEnd && fIm.chars[k] != st.tabalignchar)
				++k;
			nx = stop - fIm.width(t + 1, k);
		}
		nx = std::max(nx, abs);
		if (segs)
			segs->push_back({ t + 1, nx - xLeft, x, t });
		x = nx - xLeft;
		segStart = t + 1;
	}
	return x + fIm.width(segStart, e);
}

// Where a piece of the given room to spare starts for an alignment other
// than justified (left, center, right).
double aligned_x(double left, double extra, int align)
{
	if (extra > 0 && align == 1)
		return left + extra / 2;
	if (extra > 0 && align == 2)
		return left + extra;
	return left;
}

bool layouter::fill_piece(size_t pos, size_t limit, double left, double avail, bool adjust, bool lastInterval,
		piece& out)
{
	const textflow::impl& im = fIm;
	const flow_style& ps = im.style_at(pos);
	size_t n = im.chars.size();
	bool justify = ps.align == 3;
	bool found = false;
	// A place to break: the break j, the end e of the text shown (before
	// trailing blanks), its width w, whether a hyphen is shown and whether it
	// is a mandatory break.
	struct break_at {
		size_t j = 0, e = 0;
		double w = 0;
		bool hyphen = false, end = false;
	};
	break_at best, first;
	bool haveFirst = false;
	double widest = 0;
	for (size_t j = pos + 1; j <= limit; ++j) {
		bool atEnd = j == limit || j == n;
		uint8_t br = j < n ? im.breaks[j] : static_cast<uint8_t>(kMustBreak);
		if (!atEnd && br == kNoBreak)
			continue;
		// The break after a CR of a CR LF pair waits for the LF.
		if (!atEnd && im.chars[j - 1] == 0x0D && im.chars[j] == 0x0A)
			continue;
		bool mandatory = atEnd || br == kMustBreak;
		size_t e = j;
		while (e > pos && is_trailing_space(im.chars[e - 1]))
			--e;
		bool hy = !mandatory && im.chars[j - 1] == 0xAD && im.style_at(j - 1).hyphenchar != 0;
		double w = measure(pos, e, left, nullptr);
		double wh = w + (hy ? fIm.hyphen_width(fP, im.styleOf[j - 1]) : 0.0);
		if (!haveFirst) {
			haveFirst = true;
			first = {j, e, w, hy, mandatory};
		}
		bool fits = wh <= avail + 1e-6;
		const double tried = wh;
		if (!fits && justify && !(mandatory && ps.lastAlign != 3) && im.sumsOf[e].tabs == im.sumsOf[pos].tabs) {
			// Justified lines may narrow their blanks down to minspacing.
			double sp = im.sumsOf[e].blankAdvance - im.sumsOf[pos].blankAdvance;
			uint32_t ns = im.sumsOf[e].blanks - im.sumsOf[pos].blanks;
			double narrowest = ps.minspacing.percent ? sp * ps.minspacing.value / 100.0 : ns * ps.minspacing.value;
			fits = ns > 0 && wh - (sp - narrowest) <= avail + 1e-6;
		}
		if (!fits)
			break;
		widest = std::max(widest, tried);
		found = true;
		best = {j, e, w, hy, mandatory};
		if (mandatory)
			break;
	}
	if (!haveFirst)
		return false;
	double squeeze = 1;
	if (!found) {
		if (!adjust)
			return false;
		// Not even the first word fits: the adjust method decides.
		int method = ps.adjust;
		double hyw = first.hyphen ? fIm.hyphen_width(fP, im.styleOf[first.j - 1]) : 0.0;
		double need = first.w + hyw;
		bool canShrink = need > 0 && need * ps.shrinklimit / 100.0 <= avail + 1e-6;
		if ((method == 0 || method == 3) && canShrink) {
			squeeze = avail / need;
		} else if (method == 1 || method == 2 || method == 3) {
			// nofit and clip keep the word whole, standing out of the box.
		} else {
			// Split the word where the box ends, at a cluster boundary.
			size_t k = pos + 1;
			size_t cut = 0;
			for (; k < first.e; ++k) {
				if (im.glyphsOf[k].run >= 0 && im.glyphsOf[k].lo < 0)
					continue;
				if (measure(pos, k, left, nullptr) <= avail + 1e-6)
					cut = k;
				else
					break;
			}
			if (cut == 0) {
				cut = pos + 1;
				while (cut < first.e && im.glyphsOf[cut].run >= 0 && im.glyphsOf[cut].lo < 0)
					++cut;
			}
			if (cut < first.e)
				first = {cut, cut, measure(pos, cut, left, nullptr), false, false};
		}
		best = first;
	}
	out.a = pos;
	out.e = best.e;
	out.next = best.j;
	out.hyphen = best.hyphen;
	out.squeeze = squeeze;
	out.width = measure(pos, best.e, left, &out.segs);
	double full = (out.width + (best.hyphen ? fIm.hyphen_width(fP, im.styleOf[best.j - 1]) : 0.0)) * squeeze;
	(void)lastInterval;
	// A line that ends at a line end or at the end of the text takes
	// lastalignment ("auto": justified text ends left-aligned).
	int align = ps.align;
	if (best.end)
		align = ps.lastAlign >= 0 ? ps.lastAlign : (ps.align == 3 ? 0 : ps.align);
	double extra = avail - full;
	out.x = left;
	if (align == 3 && out.segs.size() == 1) {
		uint32_t ns = im.sumsOf[best.e].blanks - im.sumsOf[pos].blanks;
		if (ns > 0) {
			double per = extra / ns;
			if (per > 0) {
				double sp = (im.sumsOf[best.e].blankAdvance - im.sumsOf[pos].blankAdvance) / ns;
				double cap = ps.maxspacing.percent ? sp * (ps.maxspacing.value / 100.0 - 1) : ps.maxspacing.value - sp;
				per = std::min(per, std::max(cap, 0.0));
			}
			out.spaceExtra = per;
			extra -= per * ns;
		}
		size_t nc = best.e - pos;
		double spread = ps.spreadlimit.of(ps.size);
		if (extra > 1e-6 && nc > 1 && spread > 0) {
			out.charExtra = std::min(extra / static_cast<double>(nc - 1), spread);
			extra -= out.charExtra * static_cast<double>(nc - 1);
		}
	} else {
		out.x = aligned_x(left, extra, align);
	}
	out.endRel = rel_x(out, out.e);
	out.reflows = found && best.end && squeeze == 1 && align != 3 && out.segs.size() == 1;
	out.align = align;
	out.widest = widest;
	out.left = left;
	out.rightIndent = ps.rightindent;
	out.full = full;
	return true;
}

bool layouter::fill(line& ln, size_t limit, run_view<const interval> ivs)
{
	const flow_style& ps = fIm.style_at(c.pos);
	double indentL = ps.leftindent + (c.paraStart ? ps.parindent : 0.0);
	double indentR = fLW - ps.rightindent;
	size_t pos = c.pos;
	bool adjust = !fFo.wraps;
	for (size_t k = 0; k < ivs.size(); ++k) {
		double left = std::max(ivs[k].l, indentL);
		double right = std::min(ivs[k].r, indentR);
		if (right - left <= 0 && !(adjust && k + 1 == ivs.size()))
			continue;
		piece pc;
		if (!fill_piece(pos, limit, left, right - left, adjust, k + 1 == ivs.size(), pc))
			continue;
		pos = pc.next;
		size_t n = fIm.chars.size();
		bool lineEnds = pos >= limit || pos >= n || (pos < n && fIm.breaks[pos] == kMustBreak && pos > pc.a &&
				is_line_end(fIm.chars[pos - 1]));
		ln.pieces.push_back(std::move(pc));
		if (lineEnds)
			break;
	}
	if (!ln.pieces.empty())
		ln.pieces.back().lastOfLine = true;
	return !ln.pieces.empty();
}

void layouter::run()
{
	textflow::impl& im = fIm;
	size_t n = im.chars.size();
	double prev = 0;
	bool first = true;
	for (;;) {
		// Marks and return words standing at the cursor.
		bool stopped = false;
		while (c.event < im.events.size() && im.events[c.event].pos <= c.pos) {
			const size_t at = c.event++;
			const auto& ev = im.events[at];
			if (ev.pos == c.pos && stops(ev)) {
				answer = ev.isReturn ? stop_reason { stop_reason::kReturn, 0, at }
						: stop_reason { stop_reason::kMark, ev.mark, 0 };
				stopped = true;
				break;
			}
		}
		if (stopped)
			return;
		if (c.pos >= n) {
			answer = { stop_reason::kStop, 0, 0 };
			return;
		}
		im.ensure(fP, c.pos);
		size_t limit = n;
		for (size_t k = c.event; k < im.events.size(); ++k) {
			if (stops(im.events[k])) {
				limit = std::min(limit, im.events[k].pos);
				break;
			}
		}
		metrics est = char_metrics(c.pos);
		line ln;
		bool filled = false;  // ln holds what a layout put into it
		double baseline = 0;
		bool placed = false;
		double need = -std::numeric_limits<double>::infinity();
		const textflow::impl::cursor start = c;
		auto last_dist = [&](const metrics& m) {
			return fFo.lastKind == boxheight::kDescender ? m.desc
					: fFo.lastKind == boxheight::kNumber ? fFo.lastValue : 0.0;
		};
		for (int attempt = 0; attempt < 3; ++attempt) {
			baseline = first ? first_dist(est, c.pos) : prev + est.lead;
			need = std::max(need, baseline + last_dist(est));
			if (baseline + last_dist(est) > fLH + 1e-6) {
				heightStop = true;
				break;
			}
			// Without wraps the line has the whole width: no list is made.
			const interval whole { 0, fLW };
			std::vector<interval> wrapped;
			if (fFo.wraps)
				wrapped = fWraps->free(baseline - est.asc, baseline + est.desc, fLW);
			const run_view<const interval> ivs = fFo.wraps ? run_view<const interval>(wrapped)
															: run_view<const interval>(&whole, 1);
			if (filled)
				ln = line();
			filled = true;
			if (!fill(ln, limit, ivs)) {
				if (!fFo.wraps)
					break;
				// Nothing fits between the wraps here: try again at least one
				// point lower (the box height ends this).
				prev = baseline + std::max(est.lead, 1.0) - est.lead;
				first = false;
				attempt = -1;
				continue;
			}
			// The line's own metrics: its drawn characters, else its first.
			// A character of the style of the one before adds nothing to them.
			metrics act;
			bool any = false;
			uint32_t seen = std::numeric_limits<uint32_t>::max();
			for (auto& pc : ln.pieces) {
				for (size_t k = pc.a; k < pc.e; ++k) {
					if (im.chars[k] != 0xFFFC) {
						if (is_control(im.chars[k]))
							continue;
						const uint32_t style = im.styleOf[k];
						if (style == seen)
							continue;
						seen = style;
					}
					metrics m = char_metrics(k);
					act.asc = std::max(act.asc, m.asc);
					act.desc = std::max(act.desc, m.desc);
					act.lead = std::max(act.lead, m.lead);
					any = true;
				}
			}
			if (!any)
				act = char_metrics(c.pos);
			ln.asc = act.asc;
			ln.desc = act.desc;
			ln.lead = act.lead;
			bool grew = act.asc > est.asc + 1e-9 || act.desc > est.desc + 1e-9 || act.lead > est.lead + 1e-9;
			if (grew && attempt < 2) {
				// Larger text than the first character said: lay the line out again.
				est = act;
				continue;
			}
			if (!fFo.wraps)
				baseline = first ? first_dist(act, c.pos) : prev + act.lead;
			need = std::max(need, baseline + last_dist(act));
			placed = baseline + last_dist(act) <= fLH + 1e-6;
			heightStop = !placed;
			break;
		}
		if (!placed)
			break;
		if (record) {
			needs.push_back(need);
			starts.push_back(start);
		}
		if (lines.empty())
			firstDist = first_dist(metrics { ln.asc, ln.desc, ln.lead, true }, c.pos);
		ln.baseline = baseline;
		c.pos = ln.pieces.back().next;
		c.paraStart = c.pos > 0 && is_paragraph_end(im.chars[c.pos - 1]);
		while (c.event < im.events.size() && im.events[c.event].pos < c.pos)
			++c.event;
		prev = baseline;
		first = false;
		lines.push_back(std::move(ln));
	}
	answer = { lines.empty() ? stop_reason::kBoxempty : stop_reason::kBoxfull, 0, 0 };
}

double layouter::rel_x(const piece& pc, size_t k) const
{
	const segment* seg = &pc.segs.front();
	for (auto& s : pc.segs)
		if (s.start <= k)
			seg = &s;
	size_t from = seg->start;
	k = std::max(k, from);
	double w = fIm.width(from, k) + pc.spaceExtra * (fIm.sumsOf[k].blanks - fIm.sumsOf[from].blanks) +
			pc.charExtra * static_cast<double>(k - from);
	return (seg->x + w) * pc.squeeze;
}

// --- Drawing ------------------------------------------------------------------------------

struct drawer {
	PDF_s& p;
	textflow::impl& im;
	canvas& cv;
	const box_map& bm;

	void polygon(const double (&u)[4], const double (&d)[4])
	{
		for (int i = 0; i < 4; ++i) {
			double x, y;
			bm.to_user(u[i], d[i], x, y);
			if (i == 0)
				cv.moveto(x, y);
			else
				cv.lineto(x, y);
		}
		cv.closepath();
	}

	void rect(double u0, double d0, double u1, double d1, const color& c, bool strokeIt, double lw)
	{
		cv.save();
		if (strokeIt) {
			cv.state().stroke = c;
			cv.state().line.width = lw;
		} else {
			cv.state().fill = c;
		}
		polygon({ u0, u1, u1, u0 }, { d0, d0, d1, d1 });
		cv.paint(strokeIt ? "S" : "f");
		cv.restore();
	}

	text_look text_state(const flow_style& st, double squeeze)
	{
		text_look g;
		g.fill = st.fill;
		g.stroke = st.stroke;
		g.linewidth = st.strokewidth;
		int tr = st.rendering;
		if (st.fillNone) {
			static const int kNoFill[8] = { 3, 1, 1, 3, 7, 5, 5, 7 };
			tr = kNoFill[tr];
		}
		g.rendering = tr;
		g.horizscaling = st.hscale * squeeze;
		g.rise = st.rise.of(st.size);
		return g;
	}

	template <class Body>
	void with_gstate(int gs, const Body& body)
	{
		if (gs < 0) {
			body();
			return;
		}
		document& d = p.doc();
		d.get_gstate(gs);  // a handle not made fails before the save
		cv.save();
		d.apply_gstate(cv, gs);
		body();
		cv.restore();
	}

	// Shows glyphs of run r for the characters [s, t) at (u, baseline): the
	// run's glyphs where they stand, with the spacing after each.
	void glyphs(size_t r, size_t s, size_t t, double u, double baseline, const piece& pc)
	{
		textflow::impl::shaped_run& sr = im.run(r);
		int32_t g0 = -1, g1 = -1;
		for (size_t k = s; k < t; ++k) {
			const textflow::impl::char_glyphs& cg = im.glyphsOf[k];
			if (cg.lo < 0)
				continue;
			g0 = g0 < 0 ? cg.lo : std::min(g0, cg.lo);
			g1 = std::max(g1, cg.hi);
		}
		if (g0 < 0)
			return;
		const flow_style& st = im.style_at(s);
		const size_t ng = static_cast<size_t>(g1 - g0);
		const glyph_run::glyph* const gls = sr.run.glyphs.data() + g0;
		// The spacing of one span of the kit at a time: its vector is reused.
		std::vector<double>& extra = p.fFlows->drawn_extra();
		extra.resize(ng);
		size_t c0 = gls[0].cluster, c1 = c0;
		for (size_t k = 0; k < ng; ++k) {
			c0 = std::min(c0, gls[k].cluster);
			c1 = std::max(c1, gls[k].cluster);
		}
		double hs = st.hscale / 100.0 * pc.squeeze;
		double toTJ = 1000.0 / (st.size * hs);
		// Without spacing of the styles or the piece every glyph is shown
		// with its own advance.
		const bool spaced = im.styles.spaces() || pc.spaceExtra != 0 || pc.charExtra != 0;
		if (!spaced)
			std::fill(extra.begin(), extra.end(), 0.0);
		for (size_t k = 0; spaced && k < ng; ++k) {
			const size_t cluster = gls[k].cluster;
			bool lastOfCluster = k + 1 == ng || gls[k + 1].cluster != cluster;
			double add = 0;
			if (lastOfCluster) {
				const auto& cl = sr.run.clusters[cluster];
				size_t ch = sr.charOfGlyph[static_cast<size_t>(g0) + k];
				const flow_style& cs = im.style_at(ch);
				double pts = cs.charspacing.of(cs.size) * static_cast<double>(cl.text.size()) * cs.hscale / 100.0 *
						pc.squeeze;
				if (cl.text == U" ")
					pts += cs.wordspacing.of(cs.size) * cs.hscale / 100.0 * pc.squeeze + pc.spaceExtra;
				pts += pc.charExtra * static_cast<double>(cl.text.size());
				add = pts * toTJ;
			}
			extra[k] = add;
		}
		glyph_span span;
		span.f = &im.font_of(p, st);
		span.handle = st.font;
		span.size = st.size;
		span.glyphs = gls;
		span.extra = extra.data();
		span.count = ng;
		span.clusters = sr.run.clusters.data();
		span.clusterFirst = c0;
		span.clusterEnd = c1 + 1;
		const text_look g = text_state(st, pc.squeeze);
		matrix tm = bm.text_matrix(u, baseline);
		with_gstate(st.gstate, [&] { show_glyphs(cv, p.doc().pdf(), span, g, tm); });
	}

	void decorations(const flow_style& st, double u0, double u1, double baseline, bool above)
	{
		if (st.decorationAbove != above || (!st.underline && !st.strikeout) || u1 <= u0)
			return;
		double w = st.ulWidthAuto ? st.size / 18.0 : st.ulWidth.of(st.size);
		if (st.underline) {
			double pos = st.ulPosAuto ? -st.size * 0.1 : st.ulPos.of(st.size);
			double d = baseline - pos - st.rise.of(st.size);
			rect(u0, d - w / 2, u1, d + w / 2, st.stroke, false, 0);
		}
		if (st.strikeout) {
			font& f = im.font_of(p, st);
			double d = baseline - f.xheight() / 2000.0 * st.size - st.rise.of(st.size);
			rect(u0, d - w / 2, u1, d + w / 2, st.stroke, false, 0);
		}
	}

	// The matchboxes and fills of the boxes that touch the piece. Boxes
	// stand in the order of their starts; those that ended before this
	// piece are passed for good (pieces only move forward): firstBox.
	void piece_boxes(const layouter& lay, const line& ln, const piece& pc, bool lastPiece, size_t& firstBox)
	{
		const size_t n = im.chars.size();
		while (firstBox < im.boxes.size() && im.boxes[firstBox].end < pc.a && im.boxes[firstBox].start < pc.a)
			++firstBox;
		for (size_t bi = firstBox; bi < im.boxes.size() && im.boxes[bi].start <= pc.next; ++bi) {
			const auto& box = im.boxes[bi];
			size_t s0 = box.start, s1 = box.end;
			double u0, u1;
			uint32_t style = box.style;
			if (s0 < s1) {
				size_t a = std::max(s0, pc.a), b = std::min(s1, pc.e);
				if (a >= b)
					continue;
				u0 = lay.piece_x(pc, a);
				u1 = lay.piece_x(pc, b);
				style = im.styleOf[a];
			} else {
				bool inside = s0 >= pc.a && s0 < pc.next;
				bool atEnd = lastPiece && s0 == pc.next && s0 == n;
				if (!inside && !atEnd)
					continue;
				u0 = u1 = lay.piece_x(pc, std::min(s0, pc.e));
			}
			const flow_style& st = im.styles[style];
			double topD = ln.baseline - im.metric(p, st, box.spec.height.top, box.spec.height.topValue);
			double botD = ln.baseline + im.metric(p, st, box.spec.height.bottom, box.spec.height.bottomValue);
			if (box.spec.fill || box.spec.stroke) {
				with_gstate(box.spec.gstate, [&] {
					if (box.spec.fill)
						rect(u0, topD, u1, botD, box.spec.fillcolor, false, 0);
					if (box.spec.stroke && box.spec.borderwidth > 0)
						rect(u0, topD, u1, botD, box.spec.strokecolor, true, box.spec.borderwidth);
				});
			}
			if (!box.spec.name.empty()) {
				matchbox_rect r;
				double ru[4] = { u0, u1, u1, u0 }, rd[4] = { botD, botD, topD, topD };
				for (int i = 0; i < 4; ++i)
					bm.to_user(ru[i], rd[i], r.x[i], r.y[i]);
				p.fFlows->boxes().add(box.spec.name, r);
			}
		}
	}

	// Decorations below the text, the text, decorations above it; one
	// stretch of a run and a style at a time.
	void piece_text(const layouter& lay, const line& ln, const piece& pc)
	{
		for (int pass = 0; pass < 3; ++pass) {
			// Decorations come before and after the glyphs, when a style has any.
			if (pass != 1 && !im.styles.decorates())
				continue;
			size_t k = pc.a;
			while (k < pc.e) {
				if (is_control(im.chars[k])) {
					++k;
					continue;
				}
				// Control characters belong to no run.
				const int32_t run = im.glyphsOf[k].run;
				const uint32_t style = im.styleOf[k];
				size_t t = k + 1;
				while (t < pc.e && im.glyphsOf[t].run == run && im.styleOf[t] == style)
					++t;
				double u = lay.piece_x(pc, k);
				const flow_style& st = im.styles[style];
				if (pass == 1)
					glyphs(static_cast<size_t>(run), k, t, u, ln.baseline, pc);
				else
					decorations(st, u, lay.piece_x(pc, t), ln.baseline, pass == 2);
				k = t;
			}
		}
	}

	// The hyphen at the end of a piece, in the style of its last character.
	void piece_hyphen(const line& ln, const piece& pc)
	{
		uint32_t hs = im.styleOf[pc.next - 1];
		const flow_style& st = im.styles[hs];
		text_line tl;
		tl.f = &im.font_of(p, st);
		tl.handle = st.font;
		tl.size = st.size;
		tl.run = im.hyphen_run(p, hs);
		tl.extra.assign(tl.run.glyphs.size(), 0.0);
		const text_look g = text_state(st, pc.squeeze);
		matrix tm = bm.text_matrix(pc.end_x(), ln.baseline);
		with_gstate(st.gstate, [&] { show_text(cv, p.doc().pdf(), tl, g, tm); });
	}

	// The leaders of the piece's tabs: as many whole leader texts as fit,
	// flush with the tab's stop.
	void piece_leaders(const line& ln, const piece& pc)
	{
		for (const segment& sg : pc.segs) {
			if (sg.leaderFrom < 0)
				continue;
			uint32_t ls = im.styleOf[sg.tab];
			const flow_style& st = im.styles[ls];
			if (st.leader.empty())
				continue;
			const glyph_run& lr = im.leader_run(p, ls);
			double lw = im.run_width(lr, st) * pc.squeeze;
			double from = pc.x + sg.leaderFrom * pc.squeeze, to = pc.x + sg.x * pc.squeeze;
			if (lw <= 0)
				continue;
			int count = static_cast<int>(std::floor((to - from) / lw));
			for (int i = 0; i < count && i < 10000; ++i) {
				text_line tl;
				tl.f = &im.font_of(p, st);
				tl.handle = st.font;
				tl.size = st.size;
				tl.run = lr;
				tl.extra.assign(tl.run.glyphs.size(), 0.0);
				const text_look g = text_state(st, pc.squeeze);
				matrix tm = bm.text_matrix(to - lw * (count - i), ln.baseline);
				show_text(cv, p.doc().pdf(), tl, g, tm);
			}
		}
	}
};

// The options of one fit.
fit_options read_fit_options(const optlist& opts)
{
	fit_options fo;
	std::string s;
	if (opts.get_string("firstlinedist", s))
		fo.firstKind = dist_kind(s, fo.firstValue, "firstlinedist", true);
	if (opts.get_string("lastlinedist", s))
		fo.lastKind = dist_kind(s, fo.lastValue, "lastlinedist", false);
	// The largest amount by which vertical justification may widen a line
	// distance (points, or percent of the leading). Every alignment takes the
	// option; only "justify" spreads lines, so it leaves the others as they are.
	fo.hasSpreadLimit = opts.has("linespreadlimit");
	if (fo.hasSpreadLimit) {
		opts.get_number("linespreadlimit", fo.spreadLimit.value, &fo.spreadLimit.percent);
		if (!(fo.spreadLimit.value >= 0) || !std::isfinite(fo.spreadLimit.value))
			fail(kErrOptionValue, "Option 'linespreadlimit' must not be negative");
	}
	opts.get_keyword("verticalalign", { "top", "center", "bottom", "justify" }, fo.valign);
	fo.hasReturnAtMark = opts.get_int("returnatmark", fo.returnAtMark);
	opts.get_keyword("orientate", { "north", "west", "south", "east" }, fo.orient);
	opts.get_bool("blind", fo.blind);
	opts.get_int("rewind", fo.rewind);
	fo.hasWrap = opts.has("wrap");
	if (fo.rewind != 0 && fo.rewind != 1 && fo.rewind != -1)
		fail(kErrOptionValue, "Option 'rewind' must be -1, 0 or 1");
	return fo;
}

// The options of the lists read last, by the lists' serials: the fits of a
// table's cells and their measures read a few lists again and again, and
// lists of one serial hold equal entries. A list that fails to read is not
// kept (it throws again). At most eight lists: a row of table cells and
// the text around it take six (a cell's two measures, the table's measure
// and drawing of its cells, the text's fits), read in turn. Gives the kept
// options (valid until the next call in this thread), or own holding those
// of a list without a serial.
const fit_options& fit_options_of(const optlist& opts, std::optional<fit_options>& own)
{
	const uint64_t serial = opts.serial();
	if (serial == 0)
		return own.emplace(read_fit_options(opts));
	thread_local recent_answers<uint64_t, fit_options, 8> recent;
	if (const fit_options* kept = recent.find(serial))
		return *kept;
	return recent.keep(serial, read_fit_options(opts));
}

// The fitbox in the orientation of the options.
box_map make_box_map(double llx, double lly, double urx, double ury, bool topdown, int orient)
{
	box_map bm;
	bm.s = topdown ? -1 : 1;
	double x0 = std::min(llx, urx), x1 = std::max(llx, urx);
	double y0 = std::min(lly, ury), y1 = std::max(lly, ury);
	bm.bx = x0;
	bm.by = bm.s < 0 ? y0 : y1;
	bm.W = x1 - x0;
	bm.H = y1 - y0;
	bm.orient = orient;
	bool turned = orient == 1 || orient == 3;
	bm.LW = turned ? bm.H : bm.W;
	bm.LH = turned ? bm.W : bm.H;
	return bm;
}

// Vertical alignment moves the finished lines; top and bottom of the text
// (local) after it.
void align_lines(run_view<line> lines, const fit_options& fo, const box_map& bm, double firstDist, double& top,
		double& bottom)
{
	top = 0;
	bottom = 0;
	if (lines.empty())
		return;
	top = lines.front().baseline - firstDist;
	bottom = lines.back().baseline + lines.back().desc;
	double room = bm.LH - bottom;
	if (room > 0 && fo.valign == 1) {
		for (auto& ln : lines)
			ln.baseline += room / 2;
	} else if (room > 0 && fo.valign == 2) {
		for (auto& ln : lines)
			ln.baseline += room;
	} else if (room > 0 && fo.valign == 3 && lines.size() > 1) {
		double gap = room / static_cast<double>(lines.size() - 1);
		if (fo.hasSpreadLimit)
			gap = std::min(gap, fo.spreadLimit.of(lines.front().lead));
		for (size_t i = 0; i < lines.size(); ++i)
			lines[i].baseline += gap * static_cast<double>(i);
	}
	double shift = lines.front().baseline - firstDist - top;
	top += shift;
	bottom = lines.back().baseline + lines.back().desc;
}

// The info values of the fit: the text's extent, corners, right line end
// and where the text ends.
void record_extent(textflow::impl& im, run_view<const line> lines, const box_map& bm, double top,
		double bottom)
{
	im.boxlinecount = static_cast<int>(lines.size());
	im.totallines += im.boxlinecount;
	double left = lines.empty() ? 0 : 1e300, right = 0;
	double rightUser = -1e300;
	for (auto& ln : lines) {
		for (auto& pc : ln.pieces) {
			double u0 = pc.x, u1 = pc.end_x();
			left = std::min(left, u0);
			right = std::max(right, u1);
			double xa, ya, xb, yb;
			bm.to_user(u0, ln.baseline, xa, ya);
			bm.to_user(u1, ln.baseline, xb, yb);
			rightUser = std::max({ rightUser, xa, xb });
		}
	}
	if (lines.empty())
		right = 0;
	im.textwidth = right - left;
	im.textheight = bottom - top;
	// The corners and the text end on the page are found when asked for.
	const bool placed = !lines.empty();
	im.area = { bm, left, right, top, bottom, placed, placed ? lines.back().pieces.back().end_x() : 0,
		placed ? lines.back().baseline : 0, true };
	double y0;
	if (placed)
		im.rightlinex = rightUser;
	else
		im.area.corner(0, im.rightlinex, y0);
}

// Writes the answer of reason into the flow, unless it holds it already.
void write_answer(textflow::impl& im, const stop_reason& reason)
{
	if (reason == im.answerOf)
		return;
	switch (reason.kind) {
	case stop_reason::kStop: im.answer = "_stop"; break;
	case stop_reason::kBoxfull: im.answer = "_boxfull"; break;
	case stop_reason::kBoxempty: im.answer = "_boxempty"; break;
	case stop_reason::kMark: im.answer = "_mark" + std::to_string(reason.mark); break;
	case stop_reason::kReturn: im.answer = im.events[reason.event].word; break;
	case stop_reason::kNone: im.answer.clear(); break;
	}
	im.answerOf = reason;
}

}  // namespace

struct textflow::impl::fit_memo {
	uint64_t version = 0;
	cursor start;
	double LW = 0, LH = 0;
	// The options the lines depend on.
	boxheight::kind_t firstKind = boxheight::kNone, lastKind = boxheight::kNone;
	double firstValue = 0, lastValue = 0;
	bool hasReturnAtMark = false;
	long returnAtMark = 0;
	// The lines before vertical alignment, and what the layouter found.
	std::vector<line> lines;
	std::vector<double> needs;
	std::vector<cursor> starts;
	cursor end;
	stop_reason answer;
	bool heightStop = false;
	double firstDist = 0;

	bool same_options(const fit_options& fo) const
	{
		return fo.firstKind == firstKind && fo.firstValue == firstValue && fo.lastKind == lastKind &&
				fo.lastValue == lastValue && fo.hasReturnAtMark == hasReturnAtMark &&
				(!hasReturnAtMark || fo.returnAtMark == returnAtMark);
	}
	// Gives lay where a box of height LH' ends and count, the number of
	// lines it takes (the first ones here; copied into lay when copyLines);
	// false when this layout cannot tell (another place, width, text or
	// options, or a box higher than the one that stopped it).
	bool take(const impl& im, const fit_options& fo, const box_map& bm, layouter& lay, bool copyLines,
			size_t& count) const
	{
		if (fo.wraps || version != im.version || !(start == im.at) || LW != bm.LW || !same_options(fo))
			return false;
		size_t k = 0;
		while (k < lines.size() && !(needs[k] > bm.LH + 1e-6))
			++k;
		if (k == lines.size() && heightStop && bm.LH > LH)
			return false;
		count = k;
		if (copyLines)
			lay.lines.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(k));
		lay.firstDist = k > 0 ? firstDist : 0;
		if (k == lines.size()) {
			lay.c = end;
			lay.answer = answer;
		} else {
			lay.c = starts[k];
			lay.answer = { k == 0 ? stop_reason::kBoxempty : stop_reason::kBoxfull, 0, 0 };
		}
		return true;
	}
	// Makes these lines those of the box width bm.LW when a layout there
	// takes them again: each line one piece that ended at a forced break with
	// every break tried on the way fitting the new width as well, so that
	// only the horizontal alignment moves. False (nothing changed) otherwise.
	bool rewidth(const impl& im, const fit_options& fo, const box_map& bm)
	{
		if (fo.wraps || version != im.version || !(start == im.at) || LW == bm.LW || !same_options(fo))
			return false;
		auto avail = [&bm](const piece& pc) { return std::min(bm.LW, bm.LW - pc.rightIndent) - pc.left; };
		for (const line& ln : lines)
			if (ln.pieces.size() != 1 || !ln.pieces.front().reflows ||
					!(ln.pieces.front().widest <= avail(ln.pieces.front()) + 1e-6))
				return false;
		for (line& ln : lines) {
			piece& pc = ln.pieces.front();
			pc.x = aligned_x(pc.left, avail(pc) - pc.full, pc.align);
		}
		LW = bm.LW;
		return true;
	}
	// Hands the storage of the lines, needs and starts to a layout that
	// keeps its lines here when it is done (a flow made as new keeps its
	// memo, so the next flow laid out in it asks the heap for none). The
	// memo is forgotten: a version no flow reaches keeps it from being
	// taken until keep.
	[[gnu::noinline]] void lend(layouter& lay)
	{
		version = std::numeric_limits<uint64_t>::max();
		lines.swap(lay.lines);
		needs.swap(lay.needs);
		starts.swap(lay.starts);
		lay.lines.clear();
		lay.needs.clear();
		lay.starts.clear();
	}
	// All but the lines, which copyLines copies (else the caller moves them
	// in when it is done with them); takes lay's needs and starts.
	void keep(const impl& im, const fit_options& fo, const box_map& bm, layouter& lay, bool copyLines)
	{
		version = im.version;
		start = im.at;
		LW = bm.LW;
		LH = bm.LH;
		firstKind = fo.firstKind;
		firstValue = fo.firstValue;
		lastKind = fo.lastKind;
		lastValue = fo.lastValue;
		hasReturnAtMark = fo.hasReturnAtMark;
		returnAtMark = fo.returnAtMark;
		if (copyLines)
			lines = lay.lines;
		else
			lines.clear();
		needs.swap(lay.needs);
		starts.swap(lay.starts);
		end = lay.c;
		answer = lay.answer;
		heightStop = lay.heightStop;
		firstDist = lay.firstDist;
	}
};

void textflow::impl::memo_deleter::operator()(fit_memo* m) const { delete m; }

const std::string& textflow::fit(PDF_s& p, double llx, double lly, double urx, double ury, const optlist& opts,
		bool newFit, double layoutWidth, const long* returnAtMark)
{
	impl& im = *fImpl;
	if (!(std::isfinite(llx) && std::isfinite(lly) && std::isfinite(urx) && std::isfinite(ury)))
		fail(kErrParameter, "Fitbox coordinate is not a number");
	// The fit reads its options in place (it starts no other fit); a mark
	// to return at and a wrap's shapes go into a copy, made when needed.
	std::optional<fit_options> own;
	const fit_options* read = &fit_options_of(opts, own);
	auto copy = [&]() -> fit_options& {
		if (!own || read != &*own)
			own = *read;
		read = &*own;
		return *own;
	};
	if (returnAtMark) {
		fit_options& marked = copy();
		marked.hasReturnAtMark = true;
		marked.returnAtMark = *returnAtMark;
	}

	canvas* cv = read->blind ? nullptr : &p.drawing(false);
	box_map bm = make_box_map(llx, lly, urx, ury, cv ? cv->topdown() : p.fOptions.topdown, read->orient);
	if (layoutWidth >= 0 && read->orient == 0)
		bm.LW = bm.W = layoutWidth;
	if (read->hasWrap) {
		optlist wrap;
		if (opts.get_list("wrap", wrap))
			parse_wrap(p, wrap, bm, copy());
	}
	const fit_options& fo = *read;

	if (fo.rewind == 1)
		im.at = impl::cursor();
	else if (fo.rewind == -1)
		im.at = im.before;
	im.before = im.at;
	im.prepare(p, im.at.pos);

	layouter lay(p, im, fo, bm.LW, bm.LH);
	// Top alignment moves no line: a fit then reads the memo's lines where
	// they are, and a blind fit gives its own to the memo when it is done
	// with them.
	const bool inPlace = fo.valign == 0;
	bool keep = false;
	size_t taken = 0;
	run_view<line> lines;
	if (im.memo && (im.memo->take(im, fo, bm, lay, !inPlace, taken) ||
			(im.memo->rewidth(im, fo, bm) && im.memo->take(im, fo, bm, lay, !inPlace, taken)))) {
		lines = inPlace ? run_view<line>(im.memo->lines.data(), taken) : run_view<line>(lay.lines);
		// The window holds the text of the lines taken (its chunks end at
		// line ends).
		if (!lines.empty())
			im.ensure(p, lines.back().pieces.front().a);
	} else {
		keep = fo.blind && !fo.wraps;
		// (only where the lines are moved back into the memo: a layout whose
		// lines are copied there keeps its own)
		if (keep && inPlace && im.memo)
			im.memo->lend(lay);
		lay.c = im.at;
		lay.record = keep;
		lay.run();
		lines = lay.lines;
	}
	if (keep) {
		if (!im.memo)
			im.memo.reset(new impl::fit_memo());
		im.memo->keep(im, fo, bm, lay, !inPlace);
	}
	double top = 0, bottom = 0;
	align_lines(lines, fo, bm, lay.firstDist, top, bottom);

	// Answers and info values.
	im.at = lay.c;
	write_answer(im, lay.answer);
	im.fitted = true;
	record_extent(im, lines, bm, top, bottom);

	if (fo.blind) {
		if (keep && inPlace)
			im.memo->lines = std::move(lay.lines);
		return im.answer;
	}

	// Drawing, and the matchboxes of the placed lines.
	if (newFit)
		p.fFlows->boxes().begin_fit();
	drawer dr { p, im, *cv, bm };
	size_t firstBox = 0;
	for (size_t li = 0; li < lines.size(); ++li) {
		const line& ln = lines[li];
		for (const piece& pc : ln.pieces) {
			bool lastPiece = li + 1 == lines.size() && &pc == &ln.pieces.back();
			dr.piece_boxes(lay, ln, pc, lastPiece, firstBox);
			dr.piece_text(lay, ln, pc);
			if (pc.hyphen)
				dr.piece_hyphen(ln, pc);
			dr.piece_leaders(ln, pc);
		}
	}
	return im.answer;
}

}  // namespace pdfkit
