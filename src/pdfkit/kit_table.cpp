#include "pdfkit/kit_table.h"

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_document.h"
#include "pdfkit/optlist.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <strings.h>

namespace pdfkit {

namespace {

double margin_value(const optlist& opts, const char* key, double fallback)
{
	double v = fallback;
	if (opts.get_number(key, v) && (!(v >= 0) || !std::isfinite(v)))
		fail(kErrOptionValue, std::string("Option '") + key + "' must not be negative");
	return v;
}

}  // namespace

void kittable::add_cell(PDF_s& p, int col, int row, const std::string& text, const optlist& opts)
{
	if (col < 1 || row < 1)
		fail(kErrParameter, "Table cell column and row count from 1");
	cell c;
	c.col = col;
	c.row = row;
	long n = 0;
	if (opts.get_int("colspan", n)) {
		if (n < 1 || n > 10000)
			fail(kErrOptionValue, "Option 'colspan' must be at least 1");
		c.colspan = static_cast<int>(n);
	}
	if (opts.get_int("rowspan", n)) {
		if (n < 1 || n > 100000)
			fail(kErrOptionValue, "Option 'rowspan' must be at least 1");
		c.rowspan = static_cast<int>(n);
	}
	double v = 0;
	if (opts.get_number("colwidth", v, &c.colwidthPct)) {
		if (!(v >= 0) || !std::isfinite(v))
			fail(kErrOptionValue, "Option 'colwidth' must not be negative");
		c.colwidth = v;
		c.hasColwidth = true;
	}
	if (opts.get_number("rowheight", v)) {
		if (!(v >= 0) || !std::isfinite(v))
			fail(kErrOptionValue, "Option 'rowheight' must not be negative");
		c.rowheight = v;
	}
	double all = margin_value(opts, "margin", 0);
	static const char* kMargins[4] = { "marginleft", "margintop", "marginright", "marginbottom" };
	for (int i = 0; i < 4; ++i)
		c.margin[i] = margin_value(opts, kMargins[i], all);
	if (opts.get_int("textflow", n)) {
		p.fFlows->flow(static_cast<int>(n));
		c.flow = static_cast<int>(n);
	}
	if (const optlist::entry* e = opts.find("fittextflow")) {
		optlist::parse(e->value);
		c.fitOptions = e->value;
	}
	opts.get_bool("continuetextflow", c.continueFlow);
	optlist box;
	if (opts.get_list("matchbox", box)) {
		parse_matchbox(p, box, c.box);
		c.hasBox = true;
	}
	opts.get_string("rowjoingroup", c.joinGroup);
	opts.get_string("return", c.returnWord);
	if (!text.empty() && c.flow < 0) {
		// A cell's own text becomes a flow of the options of "fittextline".
		optlist line;
		opts.get_list("fittextline", line);
		int h = p.fFlows->new_flow();
		try {
			p.fFlows->flow(h).add(p, text.c_str(), static_cast<int>(text.size()), line);
		} catch (...) {
			p.fFlows->delete_flow(h);
			throw;
		}
		c.flow = h;
		c.ownFlow = true;
	}
	for (auto& old : fCells) {
		if (old.col == col && old.row == row) {
			if (old.ownFlow && p.fFlows->valid_flow(old.flow))
				p.fFlows->delete_flow(old.flow);
			old = c;
			fLaidOut = false;
			return;
		}
	}
	fCells.push_back(c);
	fLaidOut = false;
}

double kittable::cell_height(PDF_s& p, const cell& c, double width)
{
	double margins = c.margin[1] + c.margin[3];
	if (c.flow < 0 || !p.fFlows->valid_flow(c.flow))
		return margins;
	optlist fit = optlist::parse(c.fitOptions);
	int orient = 0;
	fit.get_keyword("orientate", { "north", "west", "south", "east" }, orient);
	double inner = width - c.margin[0] - c.margin[2];
	if (orient != 0 || inner <= 0)
		return margins;
	textflow& f = p.fFlows->flow(c.flow);
	optlist blind = optlist::parse(c.fitOptions + " blind rewind=1");
	f.fit(p, 0, 0, inner, 1e7, blind);
	double h = f.info(p, "textheight");
	f.rewind();
	return h + margins;
}

void kittable::layout(PDF_s& p, double boxWidth)
{
	fRows = fCols = 0;
	for (auto& c : fCells) {
		fRows = std::max(fRows, c.row + c.rowspan - 1);
		fCols = std::max(fCols, c.col + c.colspan - 1);
	}
	fColWidth.assign(static_cast<size_t>(fCols), -1);
	for (auto& c : fCells)
		if (c.hasColwidth)
			fColWidth[static_cast<size_t>(c.col - 1)] = c.colwidthPct ? c.colwidth / 100.0 * boxWidth : c.colwidth;
	double set = 0;
	int unset = 0;
	for (double w : fColWidth) {
		if (w >= 0)
			set += w;
		else
			++unset;
	}
	for (double& w : fColWidth)
		if (w < 0)
			w = std::max(0.0, boxWidth - set) / unset;
	auto span_width = [&](const cell& c) {
		double w = 0;
		for (int k = c.col - 1; k < c.col - 1 + c.colspan; ++k)
			w += fColWidth[static_cast<size_t>(k)];
		return w;
	};
	fRowHeight.assign(static_cast<size_t>(fRows), 0);
	for (auto& c : fCells) {
		if (c.rowspan != 1)
			continue;
		double& h = fRowHeight[static_cast<size_t>(c.row - 1)];
		h = std::max(h, c.rowheight);
		if (!c.continueFlow || c.rowheight <= 0)
			h = std::max(h, cell_height(p, c, span_width(c)));
	}
	for (auto& c : fCells) {
		if (c.rowspan == 1)
			continue;
		double need = c.rowheight;
		if (!c.continueFlow || c.rowheight <= 0)
			need = std::max(need, cell_height(p, c, span_width(c)));
		double sum = 0;
		for (int r = c.row - 1; r < c.row - 1 + c.rowspan; ++r)
			sum += fRowHeight[static_cast<size_t>(r)];
		if (need > sum)
			fRowHeight[static_cast<size_t>(c.row - 1 + c.rowspan - 1)] += need - sum;
	}
	fLaidOut = true;
	fLaidWidth = boxWidth;
}

const std::string& kittable::fit(PDF_s& p, double llx, double lly, double urx, double ury, const optlist& opts)
{
	for (double v : { llx, lly, urx, ury })
		if (!std::isfinite(v))
			fail(kErrParameter, "Fitbox coordinate is not a number");
	if (fCells.empty())
		fail(kErrParameter, "Table has no cells");
	long header = 0, footer = 0, rewind = 0;
	opts.get_int("header", header);
	opts.get_int("footer", footer);
	opts.get_int("rewind", rewind);
	bool blind = false;
	opts.get_bool("blind", blind);
	canvas* cv = blind ? nullptr : &p.drawing(false);
	bool topdown = cv ? cv->topdown() : p.fOptions.topdown;
	double x0 = std::min(llx, urx), x1 = std::max(llx, urx);
	double y0 = std::min(lly, ury), y1 = std::max(lly, ury);
	double W = x1 - x0, H = y1 - y0;
	if (!fLaidOut || std::fabs(fLaidWidth - W) > 1e-9)
		layout(p, W);
	if (header < 0 || footer < 0 || header + footer > fRows)
		fail(kErrOptionValue, "Options 'header' and 'footer' name more rows than the table has");
	int h = static_cast<int>(header), bodyEnd = fRows - static_cast<int>(footer);
	if (rewind != 0 && rewind != 1 && rewind != -1)
		fail(kErrOptionValue, "Option 'rewind' must be -1, 0 or 1");
	if (rewind == 1 || fNextBody < 0)
		fNextBody = h;
	else if (rewind == -1 && fStartBody >= 0)
		fNextBody = fStartBody;
	fStartBody = fNextBody;
	auto rows_height = [&](int a, int b) {
		double s = 0;
		for (int r = a; r < b; ++r)
			s += fRowHeight[static_cast<size_t>(r)];
		return s;
	};
	// Rows that must stand together: a join group, and the rows a cell spans.
	std::vector<std::string> group(static_cast<size_t>(fRows));
	std::vector<int> spanEnd(static_cast<size_t>(fRows));
	std::vector<std::string> returnOf(static_cast<size_t>(fRows));
	for (int r = 0; r < fRows; ++r)
		spanEnd[static_cast<size_t>(r)] = r + 1;
	for (auto& c : fCells) {
		size_t r = static_cast<size_t>(c.row - 1);
		if (group[r].empty())
			group[r] = c.joinGroup;
		spanEnd[r] = std::max(spanEnd[r], c.row - 1 + c.rowspan);
		if (returnOf[r].empty())
			returnOf[r] = c.returnWord;
	}
	auto block_end = [&](int r) {
		int e = r + 1;
		int reach = spanEnd[static_cast<size_t>(r)];
		for (;;) {
			bool more = e < bodyEnd && ((!group[static_cast<size_t>(e - 1)].empty() &&
					group[static_cast<size_t>(e)] == group[static_cast<size_t>(e - 1)]) || e < reach);
			if (!more)
				break;
			reach = std::max(reach, spanEnd[static_cast<size_t>(e)]);
			++e;
		}
		return std::max(e, std::min(reach, bodyEnd));
	};

	double headerH = rows_height(0, h), footerH = rows_height(bodyEnd, fRows);
	std::vector<std::pair<int, double>> placed;  // model row, top (down from the box top)
	fAnswer = "_stop";
	if (fNextBody < bodyEnd || bodyEnd == h) {
		for (int r = 0; r < h; ++r)
			placed.emplace_back(r, rows_height(0, r));
		double y = headerH;
		int r = fNextBody;
		while (r < bodyEnd) {
			int e = block_end(r);
			double bh = rows_height(r, e);
			if (y + bh + footerH > H + 1e-6) {
				if (r == fNextBody)
					fail(kErrTableTooSmall, "Calculated table height " + num(headerH + bh + footerH, 2) +
							" is larger than fitbox height " + num(H, 2) +
							" (in most cases the fitbox is too small for the header, the footer and one body row)");
				fAnswer = "_boxfull";
				break;
			}
			std::string word;
			for (int k = r; k < e; ++k) {
				placed.emplace_back(k, y);
				y += fRowHeight[static_cast<size_t>(k)];
				if (word.empty())
					word = returnOf[static_cast<size_t>(k)];
			}
			r = e;
			if (!word.empty() && r < bodyEnd) {
				fAnswer = word;
				break;
			}
		}
		fFirstBody = fLastBody = 0;
		for (auto& pr : placed) {
			if (pr.first >= h && pr.first < bodyEnd) {
				if (!fFirstBody)
					fFirstBody = pr.first + 1;
				fLastBody = pr.first + 1;
			}
		}
		fNextBody = r;
		for (int k = bodyEnd; k < fRows; ++k) {
			placed.emplace_back(k, y);
			y += fRowHeight[static_cast<size_t>(k)];
		}
	} else {
		fFirstBody = fLastBody = 0;
	}

	// Geometry of the last fit.
	auto user_y = [&](double d) { return topdown ? y0 + d : y1 - d; };
	fXLine.assign(static_cast<size_t>(fCols) + 1, x0);
	for (int k = 0; k < fCols; ++k)
		fXLine[static_cast<size_t>(k) + 1] = fXLine[static_cast<size_t>(k)] + fColWidth[static_cast<size_t>(k)];
	fYLine.clear();
	std::map<int, double> topOf;
	double bottom = 0;
	for (auto& pr : placed) {
		topOf[pr.first] = pr.second;
		fYLine[pr.first] = user_y(pr.second);
		bottom = std::max(bottom, pr.second + fRowHeight[static_cast<size_t>(pr.first)]);
	}
	for (auto& pr : placed)
		if (!fYLine.count(pr.first + 1))
			fYLine[pr.first + 1] = user_y(pr.second + fRowHeight[static_cast<size_t>(pr.first)]);
	fWidth = placed.empty() ? 0 : fXLine.back() - x0;
	fHeight = bottom;
	double cx[4] = { x0, x0 + fWidth, x0 + fWidth, x0 }, cd[4] = { bottom, bottom, 0, 0 };
	for (int i = 0; i < 4; ++i) {
		fX[i] = cx[i];
		fY[i] = user_y(cd[i]);
	}
	if (blind || placed.empty())
		return fAnswer;

	// Cells: fills and matchboxes, then their text.
	p.fFlows->boxes().begin_fit();
	for (auto& c : fCells) {
		auto it = topOf.find(c.row - 1);
		if (it == topOf.end())
			continue;
		double top = it->second;
		double height = 0;
		for (int r = c.row - 1; r < c.row - 1 + c.rowspan && r < fRows; ++r)
			if (topOf.count(r))
				height += fRowHeight[static_cast<size_t>(r)];
		double xa = fXLine[static_cast<size_t>(c.col - 1)];
		double xb = fXLine[static_cast<size_t>(std::min(c.col - 1 + c.colspan, fCols))];
		double ya = user_y(top), yb = user_y(top + height);
		if (c.hasBox) {
			auto draw = [&] {
				cv->save();
				if (c.box.fill)
					cv->state().fill = c.box.fillcolor;
				if (c.box.stroke) {
					cv->state().stroke = c.box.strokecolor;
					cv->state().line.width = c.box.borderwidth;
				}
				cv->moveto(xa, ya);
				cv->lineto(xb, ya);
				cv->lineto(xb, yb);
				cv->lineto(xa, yb);
				cv->closepath();
				cv->paint(c.box.fill && c.box.stroke ? "B" : c.box.fill ? "f" : c.box.stroke ? "S" : "n");
				cv->restore();
			};
			if (c.box.gstate >= 0) {
				document::gstate_object& g = p.doc().get_gstate(c.box.gstate);
				cv->save();
				cv->apply_gstate("GS" + std::to_string(c.box.gstate), g.dict, &g.line, g.mask);
				draw();
				cv->restore();
			} else {
				draw();
			}
			if (!c.box.name.empty()) {
				matchbox_rect r;
				double rx[4] = { xa, xb, xb, xa }, ry[4] = { yb, yb, ya, ya };
				for (int i = 0; i < 4; ++i) {
					r.x[i] = rx[i];
					r.y[i] = ry[i];
				}
				p.fFlows->boxes().add(c.box.name, r);
			}
		}
		if (c.flow >= 0 && p.fFlows->valid_flow(c.flow)) {
			double ia = xa + c.margin[0], ib = xb - c.margin[2];
			double ta = user_y(top + c.margin[1]), tb = user_y(top + height - c.margin[3]);
			if (ib > ia && std::fabs(tb - ta) > 0 && (topdown ? tb > ta : ta > tb)) {
				optlist fo = optlist::parse(c.fitOptions + " rewind=1");
				p.fFlows->flow(c.flow).fit(p, ia, ta, ib, tb, fo, false);
			}
		}
	}

	// Ruling asked for by the fit's "stroke" option.
	std::vector<std::string> items;
	if (opts.get_items("stroke", items)) {
		for (auto& item : items) {
			optlist ls = optlist::parse(item);
			std::string which;
			ls.get_string("line", which);
			double lw = 0;
			ls.get_number("linewidth", lw);
			if (!(lw > 0))
				continue;
			color sc;
			if (ls.has("strokecolor") && !parse_flow_color(p, ls, "strokecolor", sc))
				continue;
			cv->save();
			cv->state().stroke = sc;
			cv->state().line.width = lw;
			double top = 0;
			if (which == "frame") {
				cv->moveto(x0, user_y(top));
				cv->lineto(x0 + fWidth, user_y(top));
				cv->lineto(x0 + fWidth, user_y(bottom));
				cv->lineto(x0, user_y(bottom));
				cv->closepath();
			} else if (which == "other" || which == "vertother" || which == "horother") {
				if (which != "horother") {
					for (int k = 1; k < fCols; ++k) {
						cv->moveto(fXLine[static_cast<size_t>(k)], user_y(top));
						cv->lineto(fXLine[static_cast<size_t>(k)], user_y(bottom));
					}
				}
				if (which != "vertother") {
					for (size_t k = 1; k < placed.size(); ++k) {
						cv->moveto(x0, user_y(placed[k].second));
						cv->lineto(x0 + fWidth, user_y(placed[k].second));
					}
				}
			}
			cv->paint("S");
			cv->restore();
		}
	}
	return fAnswer;
}

double kittable::info(const std::string& key) const
{
	if (key == "firstbodyrow")
		return fFirstBody;
	if (key == "lastbodyrow")
		return fLastBody;
	if (key == "width")
		return fWidth;
	if (key == "height")
		return fHeight;
	if (key == "rowcount")
		return fRows;
	if (key == "colcount")
		return fCols;
	if (key.size() == 2 && (key[0] == 'x' || key[0] == 'y') && key[1] >= '1' && key[1] <= '4')
		return key[0] == 'x' ? fX[key[1] - '1'] : fY[key[1] - '1'];
	auto index = [&](const char* prefix, long& n) {
		size_t len = strlen(prefix);
		if (key.compare(0, len, prefix) != 0 || key.size() == len || key.size() > len + 9)
			return false;
		n = 0;
		for (size_t i = len; i < key.size(); ++i) {
			if (key[i] < '0' || key[i] > '9')
				return false;
			n = n * 10 + (key[i] - '0');
		}
		return true;
	};
	long n = 0;
	if (index("xvertline", n)) {
		if (n > fCols || fXLine.empty())
			fail(kErrParameter, "Table has no vertical line " + std::to_string(n));
		return fXLine[static_cast<size_t>(n)];
	}
	if (index("yhorline", n)) {
		auto it = fYLine.find(static_cast<int>(n));
		if (it == fYLine.end())
			fail(kErrParameter, "Horizontal line " + std::to_string(n) + " was not placed in the last fit");
		return it->second;
	}
	fail(kErrParameter, "Unknown keyword '" + key + "' for table information");
}

void kittable::release(PDF_s& p, bool keepFlows)
{
	std::set<int> done;
	for (auto& c : fCells) {
		if (c.flow < 0 || done.count(c.flow) || (keepFlows && !c.ownFlow))
			continue;
		done.insert(c.flow);
		if (p.fFlows->valid_flow(c.flow))
			p.fFlows->delete_flow(c.flow);
	}
	fCells.clear();
}

}  // namespace pdfkit
