// The outline of a raster image's content, traced for text wraps: the
// pixels that count as content (alpha above the threshold, or a colour that
// differs from the background by more than it) are gathered on a coarse
// grid of at most trace_options::grid cells along the longer side, and the
// borders of the grid's content become closed polygons in pixel space.
//
// The outline never cuts into content: a cell counts when any of its pixels
// does, the content is widened by one cell before it is traced, and the
// polygons are simplified by less than that cell. Holes of the content are
// filled unless they are asked for. The work is one pass over the pixels
// and a few over the grid; an outline with more than kMaxTracePoints
// corners is traced again (another pass) on a grid of half the size.

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pdfkit {

namespace {

struct grid {
	int w = 0, h = 0;
	std::vector<unsigned char> cells;  // row 0 is the image's top row
	bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && cells[size_t(y) * w + x]; }
};

// The value of sample i of a channel of bpc 8 or 16 (16 bit big-endian),
// scaled to 0..255.
inline unsigned sample(const std::string& s, size_t i, int bpc)
{
	const unsigned char* b = reinterpret_cast<const unsigned char*>(s.data());
	return bpc == 16 ? b[i * 2] : b[i];
}

// Tells content pixels (by index, row 0 the image's top row).
// Calls at(x, y) for every cell on the border of a w × h rectangle (the
// corners twice).
template <class T, class F>
void each_border_cell(T w, T h, F&& at)
{
	for (T x = 0; x < w; ++x) {
		at(x, 0);
		at(x, h - 1);
	}
	for (T y = 0; y < h; ++y) {
		at(0, y);
		at(w - 1, y);
	}
}

class classifier {
public:
	classifier(const raster_data& d, const trace_options& o) : fD(d), fO(o)
	{
		const size_t n = size_t(d.width) * d.height;
		fMask = !d.smask.empty() && (d.smaskBpc == 8 || d.smaskBpc == 16) && d.smask.size() >= n * (d.smaskBpc / 8);
		fKey = d.indexed && d.colorKey >= 0 && d.bpc == 8 && !d.pngPredicted && d.data.size() >= n;
		if (o.mode == trace_options::kTraceAlpha) {
			fUsable = fMask || fKey;
			return;
		}
		// Edges: the colours as 8 bit values.
		if (d.dct || d.pngPredicted || (d.bpc != 8 && d.bpc != 16) || d.components < 1 || d.components > 4)
			return;
		fComps = d.indexed ? 3 : d.components;
		const size_t bytesPer = d.indexed ? 1 : size_t(d.bpc / 8) * d.components;
		if (d.data.size() < n * bytesPer)
			return;
		fUsable = true;
		// The background: per component the median of the border pixels (at
		// most a few thousand of them).
		std::vector<std::vector<unsigned>> border(static_cast<size_t>(fComps));
		const size_t perimeter = 2 * (size_t(d.width) + d.height);
		const size_t step = std::max<size_t>(1, perimeter / 4096);
		size_t k = 0;
		auto take = [&](uint32_t x, uint32_t y) {
			if (k++ % step != 0)
				return;
			unsigned c[4];
			colour(size_t(y) * d.width + x, c);
			for (int j = 0; j < fComps; ++j)
				border[static_cast<size_t>(j)].push_back(c[j]);
		};
		each_border_cell(d.width, d.height, take);
		for (int j = 0; j < fComps; ++j) {
			std::vector<unsigned>& v = border[static_cast<size_t>(j)];
			std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
			fBackground[j] = v[v.size() / 2];
		}
	}

	// False when the image lacks what the mode needs (an alpha for
	// kTraceAlpha, samples that can be read).
	bool usable() const { return fUsable; }

	bool operator()(size_t i) const
	{
		if (fO.mode == trace_options::kTraceAlpha)
			return alpha(i) > static_cast<unsigned>(fO.threshold);
		unsigned c[4];
		colour(i, c);
		unsigned diff = 0;
		for (int j = 0; j < fComps; ++j)
			diff = std::max(diff, c[j] > fBackground[j] ? c[j] - fBackground[j] : fBackground[j] - c[j]);
		return diff > static_cast<unsigned>(fO.threshold) && alpha(i) > 127;
	}

private:
	unsigned alpha(size_t i) const
	{
		if (fMask)
			return sample(fD.smask, i, fD.smaskBpc);
		if (fKey)
			return static_cast<unsigned char>(fD.data[i]) == fD.colorKey ? 0 : 255;
		return 255;
	}

	void colour(size_t i, unsigned* c) const
	{
		if (fD.indexed) {
			const size_t k = static_cast<unsigned char>(fD.data[i]);
			const bool known = k < fD.palette.size() / 3;
			for (int j = 0; j < 3; ++j)
				c[j] = known ? static_cast<unsigned char>(fD.palette[k * 3 + j]) : 0;
		} else {
			for (int j = 0; j < fComps; ++j)
				c[j] = sample(fD.data, i * fD.components + j, fD.bpc);
		}
	}

	const raster_data& fD;
	const trace_options& fO;
	bool fMask = false, fKey = false, fUsable = false;
	int fComps = 0;
	unsigned fBackground[4] = {};
};

// The cells of size cell x cell pixels that hold content, widened by one
// cell in every direction (within the grid); empty cells when there is no
// content at all.
grid make_grid(const raster_data& d, const classifier& is, uint32_t cell, bool& any)
{
	grid g;
	g.w = static_cast<int>((d.width + cell - 1) / cell);
	g.h = static_cast<int>((d.height + cell - 1) / cell);
	std::vector<unsigned char> raw(size_t(g.w) * g.h, 0);
	any = false;
	for (uint32_t y = 0; y < d.height; ++y) {
		unsigned char* cells = raw.data() + size_t(y / cell) * g.w;
		for (uint32_t x = 0; x < d.width; ++x)
			if (!cells[x / cell] && is(size_t(y) * d.width + x))
				cells[x / cell] = any = true;
	}
	g.cells.assign(raw.size(), 0);
	for (int y = 0; y < g.h; ++y)
		for (int x = 0; x < g.w; ++x) {
			bool on = false;
			for (int dy = -1; dy <= 1 && !on; ++dy)
				for (int dx = -1; dx <= 1 && !on; ++dx) {
					const int xx = x + dx, yy = y + dy;
					on = xx >= 0 && yy >= 0 && xx < g.w && yy < g.h && raw[size_t(yy) * g.w + xx];
				}
			g.cells[size_t(y) * g.w + x] = on;
		}
	return g;
}

// Empty cells that no path of empty cells joins to the grid's border become
// content.
void fill_holes(grid& g)
{
	std::vector<unsigned char> outside(g.cells.size(), 0);
	std::vector<int> stack;
	auto seed = [&](int x, int y) {
		const size_t i = size_t(y) * g.w + x;
		if (!g.cells[i] && !outside[i]) {
			outside[i] = 1;
			stack.push_back(static_cast<int>(i));
		}
	};
	each_border_cell(g.w, g.h, seed);
	while (!stack.empty()) {
		const int i = stack.back();
		stack.pop_back();
		const int x = i % g.w, y = i / g.w;
		if (x > 0)
			seed(x - 1, y);
		if (x + 1 < g.w)
			seed(x + 1, y);
		if (y > 0)
			seed(x, y - 1);
		if (y + 1 < g.h)
			seed(x, y + 1);
	}
	for (size_t i = 0; i < g.cells.size(); ++i)
		g.cells[i] = g.cells[i] || !outside[i];
}

struct pt {
	double x, y;
};

// The closed borders of the content, in grid corners (y down). Content lies
// to the left of every edge (walking with y down), so outer borders and
// holes turn in opposite directions. Where two content cells meet only at a
// corner, the walk turns towards the content, so that they stay apart.
std::vector<std::vector<pt>> borders(const grid& g)
{
	const int W = g.w + 1;
	// Each corner has at most two outgoing edges; an edge is stored by its
	// start corner with its direction (0 right, 1 down, 2 left, 3 up).
	std::vector<unsigned char> out(size_t(W) * (g.h + 1), 0);  // bit per direction
	for (int y = 0; y < g.h; ++y)
		for (int x = 0; x < g.w; ++x) {
			if (!g.at(x, y))
				continue;
			if (!g.at(x, y - 1))
				out[size_t(y) * W + x + 1] |= 1 << 2;  // top side, leftwards
			if (!g.at(x + 1, y))
				out[size_t(y + 1) * W + x + 1] |= 1 << 3;  // right side, upwards
			if (!g.at(x, y + 1))
				out[size_t(y + 1) * W + x] |= 1 << 0;  // bottom side, rightwards
			if (!g.at(x - 1, y))
				out[size_t(y) * W + x] |= 1 << 1;  // left side, downwards
		}
	static const int kDx[4] = { 1, 0, -1, 0 }, kDy[4] = { 0, 1, 0, -1 };
	std::vector<std::vector<pt>> loops;
	for (size_t start = 0; start < out.size(); ++start) {
		while (out[start]) {
			int x = static_cast<int>(start % W), y = static_cast<int>(start / W);
			int dir = 0;
			while (!(out[start] & (1 << dir)))
				++dir;
			int prev = -1;
			size_t c = start;
			std::vector<pt> loop;
			while (true) {
				if (dir != prev)
					loop.push_back({ double(x), double(y) });
				out[c] &= static_cast<unsigned char>(~(1 << dir));
				x += kDx[dir];
				y += kDy[dir];
				prev = dir;
				c = size_t(y) * W + x;
				if (!out[c])
					break;  // back at the start
				// Left turn first (towards the content), then straight on,
				// then right.
				const int pick[3] = { (prev + 3) % 4, prev, (prev + 1) % 4 };
				dir = -1;
				for (int cand : pick)
					if (out[c] & (1 << cand)) {
						dir = cand;
						break;
					}
				if (dir < 0)
					break;
			}
			if (loop.size() >= 3)
				loops.push_back(std::move(loop));
		}
	}
	return loops;
}

double seg_distance(const pt& p, const pt& a, const pt& b)
{
	const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
	if (len == 0)
		return std::hypot(p.x - a.x, p.y - a.y);
	double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len;
	t = std::clamp(t, 0.0, 1.0);
	return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Douglas-Peucker on the open chain poly[from..to] (indices modulo the size).
void simplify(const std::vector<pt>& poly, size_t from, size_t to, double tol, std::vector<unsigned char>& keep)
{
	const size_t n = poly.size();
	std::vector<std::pair<size_t, size_t>> work { { from, to } };
	while (!work.empty()) {
		auto [a, b] = work.back();
		work.pop_back();
		const size_t span = (b + n - a) % n;
		if (span < 2)
			continue;
		double best = -1;
		size_t at = a;
		for (size_t k = 1; k < span; ++k) {
			const size_t i = (a + k) % n;
			const double dd = seg_distance(poly[i], poly[a], poly[b]);
			if (dd > best) {
				best = dd;
				at = i;
			}
		}
		if (best > tol) {
			keep[at] = 1;
			work.push_back({ a, at });
			work.push_back({ at, b });
		}
	}
}

std::vector<pt> simplified(const std::vector<pt>& poly, double tol)
{
	const size_t n = poly.size();
	// Split the closed loop at its first corner and the corner farthest
	// from it.
	size_t far = 0;
	double best = -1;
	for (size_t i = 1; i < n; ++i) {
		const double dd = std::hypot(poly[i].x - poly[0].x, poly[i].y - poly[0].y);
		if (dd > best) {
			best = dd;
			far = i;
		}
	}
	std::vector<unsigned char> keep(n, 0);
	keep[0] = keep[far] = 1;
	simplify(poly, 0, far, tol, keep);
	simplify(poly, far, 0, tol, keep);
	std::vector<pt> out;
	for (size_t i = 0; i < n; ++i)
		if (keep[i])
			out.push_back(poly[i]);
	return out;
}

}  // namespace

bool trace_outline(const raster_data& d, const trace_options& o, image_path& out)
{
	out.segs.clear();
	if (d.width == 0 || d.height == 0)
		return false;
	const classifier is(d, o);
	if (!is.usable())
		return false;
	const uint32_t longer = std::max(d.width, d.height);
	long cells = std::clamp<long>(o.grid, kMinTraceGrid, kMaxTraceGrid);
	while (true) {
		const uint32_t cell = static_cast<uint32_t>((longer + cells - 1) / cells);
		bool any = false;
		grid g = make_grid(d, is, cell, any);
		if (!any)
			return false;
		if (!o.holes)
			fill_holes(g);
		std::vector<std::vector<pt>> loops;
		size_t points = 0;
		for (const std::vector<pt>& loop : borders(g)) {
			std::vector<pt> s = simplified(loop, 0.75);
			if (s.size() < 3)
				continue;
			points += s.size();
			loops.push_back(std::move(s));
		}
		if (points > kMaxTracePoints && cells > kMinTraceGrid) {
			cells = std::max<long>(kMinTraceGrid, cells / 2);
			continue;
		}
		// Into pixel space: origin at the lower left corner, y up.
		const double c = cell;
		for (const std::vector<pt>& loop : loops) {
			for (size_t i = 0; i < loop.size(); ++i) {
				image_path::segment s {};
				s.op = i == 0 ? 'm' : 'l';
				s.p[0] = std::min<double>(loop[i].x * c, d.width);
				s.p[1] = d.height - std::min<double>(loop[i].y * c, d.height);
				out.segs.push_back(s);
			}
			out.segs.push_back({ 'h', {} });
		}
		return !out.segs.empty();
	}
}

}  // namespace pdfkit
