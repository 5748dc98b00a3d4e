// Row heights and column widths: sizes, the measured height of growing rows,
// cell inner sizes and cell text flows.
#include "tables/rowheights.h"

#include <algorithm>
#include <vector>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "pdfkit/pdf_api.h"
#include "settings/args.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"
#include "tables/cellstroke.h"
#include "tables/ctableface.h"
#include "tables/ctablemodel.h"
#include "tables/tablegrid.h"
#include "tables/tablerecord.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"
#include "text/texthooks.h"

namespace {

constexpr double kIgnoreValue = -2;

double cell_real(ctablemodel* t, int32 r, int32 c, PMIID iid)
{
	double v = 0;
	table_number(t->GetProperty(r, c, iid, false, true, nullptr), v);
	return v;
}

bool blank_text(const std::string& s)
{
	for (size_t i = 0; i < s.size(); ++i) {
		const auto ch = static_cast<unsigned char>(s[i]);
		if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n')
			continue;
		// U+2000 .. U+200B and the no-break spaces count as blanks.
		if (ch == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
			static_cast<unsigned char>(s[i + 2]) <= 0x8B) {
			i += 2;
			continue;
		}
		if (ch == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) {
			++i;
			continue;
		}
		return false;
	}
	return true;
}

// The ascender of the paragraph style's font at its size; 0 without one.
double style_ascender(ctablemodel* t, const cstring& styleName, PDF* p, ctextmodel* owner)
{
	cdocument* doc = t->fUIDRef.fDB ? t->fUIDRef.fDB->get_document() : nullptr;
	cstyle* st = doc ? doc->find_style(styleName, IID_IPARASTYLE) : nullptr;
	if (!st)
		return 0;
	cproperty* name = st->FindProperty(IID_IFONTNAME, IID_IPARASTYLE);
	cstring font = name ? name->write(cproperty::kContent) : cstring();
	if (font.empty())
		return 0;
	if (cproperty* face = st->FindProperty(IID_IFONTFACE, IID_IPARASTYLE))
		font << " " << face->write(cproperty::kContent);
	auto* size = dynamic_cast<crealval*>(st->FindProperty(IID_IFONTSIZE, IID_IPARASTYLE));
	if (!size || size->get_value() < 0.001)
		return 0;
	int32 level = 0;
	const text::hooks& hooks = text::get_hooks();
	const cstring ps = hooks.font_name ? hooks.font_name(font, p, level, owner) : font;
	const int f = PDF_load_font(p, ps.c_str(), 0, "auto", "errorpolicy=return");
	if (f == -1)
		return 0;
	return PDF_info_font(p, f, "ascender", cstring(nullptr, "fontsize=%f", size->get_value()).c_str());
}

// The IDs of a list as bits from the lowest on (when they lie within 64 of
// it), so that a walk of a cell's properties passes a property of another
// ID at once; worked out once for a list read again and again.
struct id_bits {
	PMIID lo = 0;
	uint64_t mask = 0;
	bool masked = true;

	constexpr id_bits(const PMIID* ids, int n) : lo(n > 0 ? ids[0] : 0)
	{
		for (int k = 1; k < n; ++k)
			lo = std::min(lo, ids[k]);
		for (int k = 0; k < n && masked; ++k) {
			masked = ids[k] - lo < 64;
			mask |= masked ? uint64_t(1) << (ids[k] - lo) : 0;
		}
	}
};

// read_cell_properties with the bits of its list.
void read_listed(ctablemodel* t, int32 r, int32 c, const PMIID* ids, int n, const id_bits& bits, cproperty** found)
{
	// The cell's own in one walk (each the first of its ID before a null
	// item, as the look-up finds it); a cell without a style of its own
	// takes the others from its region or the table, as the look-up does
	// after its own.
	ccell* cell = cell_at(t, r, c);
	const bool own = cell && !has_cell_style(*cell);
	for (int k = 0; k < n; ++k)
		found[k] = nullptr;
	if (own) {
		const PMIID lo = bits.lo;
		const uint64_t mask = bits.mask;
		const bool masked = bits.masked;
		clist_iterator<cproperty> props(&cell->fProperties);
		for (cproperty* p = props.first(); p; p = props.next()) {
			const PMIID at = p->fInterfaceID - lo;
			if (masked && (at < 0 || at >= 64 || !(mask & (uint64_t(1) << at))))
				continue;
			for (int k = 0; k < n; ++k)
				if (p->fInterfaceID == ids[k] && !found[k])
					found[k] = p;
		}
	}
	if (!cell)
		return;
	if (!own) {
		for (int k = 0; k < n; ++k)
			found[k] = t->GetProperty(r, c, ids[k], false, true, nullptr);
		return;
	}
	// The region's answers, kept by the open scope (they do not change
	// while it lives).
	const PMIID region = cell_region(t, r, c);
	grid_scope* scope = grid_scope::open_for(t);
	grid_scope::list_answers* kept = scope ? scope->list_of(region, n) : nullptr;
	for (int k = 0; k < n; ++k) {
		if (found[k])
			continue;
		if (!kept) {
			found[k] = t->GetInheritedProperty(region, ids[k], nullptr);
			continue;
		}
		const uint32_t bit = 1u << k;
		if (!(kept->known & bit) || kept->ids[k] != ids[k]) {
			kept->ids[k] = ids[k];
			kept->found[k] = t->GetInheritedProperty(region, ids[k], nullptr);
			kept->known |= bit;
		}
		found[k] = kept->found[k];
	}
}

}  // namespace

void read_cell_properties(ctablemodel* t, int32 r, int32 c, const PMIID* ids, int n, cproperty** found)
{
	read_listed(t, r, c, ids, n, id_bits(ids, n), found);
}

cell_insets read_cell_insets(ctablemodel* t, int32 r, int32 c, bool withLook)
{
	cell_insets in;
	static constexpr PMIID ids[8] = { IID_ICELL_LEFTINSET, IID_ICELL_TOPINSET, IID_ICELL_RIGHTINSET,
		IID_ICELL_BOTTOMINSET, kCellLookIDs[0], kCellLookIDs[1], kCellLookIDs[2], kCellLookIDs[3] };
	static constexpr id_bits insetBits(ids, 4), lookBits(ids, 8);
	cproperty* found[8];
	read_listed(t, r, c, ids, withLook ? 8 : 4, withLook ? lookBits : insetBits, found);
	for (int k = 0; k < 4; ++k)
		in.has[k] = table_number(found[k], in.value[k]);
	in.read = true;
	if (withLook) {
		std::copy(found + 4, found + 8, in.look);
		in.lookRead = true;
	}
	return in;
}

ErrorCode SetRowHeight(ctablemodel* t, int32 r, const PMReal& newHeight, const PMReal& minHeight,
	const PMReal& maxHeight, bool autogrow)
{
	crow* row = row_at(t, r);
	if (!row || newHeight <= 0)
		return -1;
	row->SetHeight(newHeight);
	if (minHeight != kIgnoreValue)
		row->SetMinHeight(minHeight, 1);
	if (maxHeight != kIgnoreValue)
		row->SetMaxHeight(maxHeight);
	if (row->GetHeight() < row->fMinHeight)
		row->SetMinHeight(row->GetHeight(), 2);
	if (row->GetHeight() > row->GetMaxHeight())
		row->SetMaxHeight(row->GetHeight());
	row->SetAutoGrow(autogrow);
	return 0;
}

PMReal GetRowHeight(ctablemodel* t, int32 r, PDF* p)
{
	if (!t)
		return 0;
	if (r < 0) {
		PMReal sum = 0;
		const RowRange body = t->GetBodyRows();
		for (int32 i = 0; i < body.count; ++i)
			sum += GetRowHeight(t, i, p);
		return sum;
	}
	crow* row = row_at(t, r);
	if (!row)
		return 0;
	PMReal h = row->GetHeight();
	if (!p)
		return h;
	int32 c = 0;
	clist_iterator<ccell> it(&row->cells);
	for (ccell* cell = it.first(); cell; cell = it.next(), ++c) {
		ctextmodel* story = cell->get_textmodel();
		if (!story || story->fTextflow == -1)
			continue;
		auto* rot = dynamic_cast<cint32val*>(cell->fProperties.find(IID_ICELL_ROTATION));
		if (rot && (rot->get_value() == 90 || rot->get_value() == 270))
			continue;
		double need = PDF_info_textflow(p, story->fTextflow, "textheight");
		for (PMIID iid : { IID_ICELL_TOPINSET, IID_ICELL_BOTTOMINSET })
			if (auto* v = dynamic_cast<crealval*>(cell->fProperties.find(iid)))
				need += v->get_value();
		h = std::max(ToDouble(h), need);
	}
	return h;
}

PMReal GetRowHeights(ctablemodel* t, int32 startRow, int32 rows)
{
	PMReal sum = 0;
	for (int32 i = 0; i < rows; ++i)
		sum += GetRowHeight(t, startRow + i, nullptr);
	return sum;
}

PMReal GetColWidths(ctablemodel* t, int32 startCol, int32 cols)
{
	PMReal sum = 0;
	for (int32 i = 0; t && i < cols; ++i)
		sum += t->GetColWidth(startCol + i);
	return sum;
}

ErrorCode fix_parastyles(
	style_change_data* change_data, int32 r, int32 c, cproperty* const* paraStyle, bool unstyledRun)
{
	if (!change_data || !change_data->owner || !change_data->owner->fTable)
		return -1;
	ccell* cell = change_data->owner;
	ctablemodel* t = cell->fTable;
	if (r < 0 || c < 0) {
		const GridAddress at = cell->GetAddress();
		r = at.row;
		c = at.col;
		paraStyle = nullptr;
	}
	change_data->row = row_at(t, r);
	if (!change_data->row)
		return -1;
	cproperty* ps = paraStyle ? *paraStyle : t->GetProperty(r, c, IID_ICELL_PARASTYLE, false, true, nullptr);
	const cstring name = ps ? ps->write(cproperty::kContent) : cstring();
	ctextmodel* story = cell->get_textmodel();
	if (!story || !story->fText)
		return 0;
	change_data->story = story;
	bool atStart = false;
	clist_iterator<ctext::style> it(&story->fText->fStyles);
	for (ctext::style* st = it.first(); st; st = it.next()) {
		if (!st->is_para())
			continue;
		if (st->get_pos() == 0)
			atStart = true;
		// A cell of no paragraph style leaves the runs' styles as they are.
		const cstring content = st->get_content();
		if (!name.empty() && (content.empty() || content == "NormalParagraphStyle")) {
			st->change_content(name);
			change_data->stylesChanged.push_back(st);
		}
	}
	if (atStart || (name.empty() && !unstyledRun))
		return 0;
	const cstring use = name == ctablemodel::kLikeBodyCells ? t->get_surrounding_parastyle(true) : name;
	change_data->styleCreated = ctext::style::new_style(story->fUIDRef, "<ParaStyle:" + use + ">", 0, nullptr);
	if (change_data->styleCreated)
		story->fText->fStyles.insert(change_data->styleCreated, 0);
	return 0;
}

void reset_parastyles(style_change_data* change_data)
{
	if (!change_data)
		return;
	for (ctext::style* st : change_data->stylesChanged)
		st->restore_content();
	change_data->stylesChanged.clear();
	if (change_data->styleCreated) {
		if (change_data->story && change_data->story->fText)
			change_data->story->fText->fStyles.remove_object(change_data->styleCreated);
		delete change_data->styleCreated;
		change_data->styleCreated = nullptr;
	}
}

int create_textflow(ccell* cell, PDF* p, int32 r, int32 c, crow* row, const cell_insets* read)
{
	ctextmodel* story = cell ? cell->get_textmodel() : nullptr;
	if (!p || !cell || !cell->fTable || !story)
		return -1;
	if (!row)
		row = row_at(cell->fTable, r);
	const ctextmodel::WordSplittingMethod split =
		row && row->GetAutoGrow() ? ctextmodel::kAutoWordSplitting : ctextmodel::kCellWordSplitting;
	style_change_data paragraphs(cell);
	cproperty* const* paraStyle = read && read->lookRead ? &read->look[kCellLookParaStyle] : nullptr;
	// The flow reads the default style where the cell has none.
	if (fix_parastyles(&paragraphs, r, c, paraStyle, false) != 0)
		return -1;
	// Cell stories keep the tables nested in them as boxes of their
	// measured size (doDrawInnerTables true).
	if (story->export_(p, cdocobject::kExportPrepare, false, true, false, split) == 0)
		story->export_(p, cdocobject::kExport, false, true, false, split);
	reset_parastyles(&paragraphs);
	return story->fTextflow;
}

namespace {

// The blind measure of a cell's flow: the height the cell's text needs in
// its inner width w, or 0 when its text is wider than that.
double measured_height(PDF* canvas, int tf, double w, double iT, double iB, double halfT, double halfB)
{
	PDF_fit_extent placed;
	PDF_fit_textflow_extent(canvas, tf, 0, 0, w, 1000, "firstlinedist=ascender lastlinedist=0 blind", &placed);
	// The text's width: its right edge less its left one in the box at 0.
	if (!(placed.textwidth <= w + 0.001))
		return 0;
	double m = iT + iB + placed.textheight;
	if (m - (halfT + halfB) < 0)
		m += halfT + halfB;
	return m;
}

// The height a cell takes in its row from its measure m.
double cell_row_height(crow* row, double m)
{
	if (!row->GetAutoGrow())
		return ToDouble(row->GetHeight());
	const double minH = ToDouble(row->GetMinHeight(false));
	return m > 3 && m > minH ? m : minH;
}

}  // namespace

PMReal CalculateRowHeight(ctablemodel* t, int32 r, PDF* p, void* strokeData, ctextmodel* owner, std::vector<int>* kept,
	std::vector<cell_insets>* insets)
{
	double result = 1;
	auto* rec = static_cast<ctable_data*>(strokeData);
	crow* row = row_at(t, r);
	if (!rec || !row || !rec->sdata) {
		if (kept)
			kept->clear();
		if (insets)
			insets->clear();
		return result;
	}
	// One entry for each column from the start (none kept, nothing read):
	// the storage of the row before is used again.
	const size_t cols = static_cast<size_t>(std::max<int32>(t->fColNum, 0));
	if (kept)
		kept->assign(cols, -1);
	if (insets)
		insets->assign(cols, cell_insets());
	// The flows built in p for the caller are measured once the row's flows
	// are built (up to kBatch of them at a time): a measure changes nothing a
	// build reads, and the measures run one after the other.
	struct pending {
		int tf;
		double w, iT, iB, halfT, halfB;
	};
	constexpr size_t kBatch = 8;
	pending measures[kBatch];
	size_t waiting = 0;
	auto measure_waiting = [&]() {
		for (size_t k = 0; k < waiting; ++k) {
			const pending& m = measures[k];
			result = std::max(result, cell_row_height(row, measured_height(p, m.tf, m.w, m.iT, m.iB, m.halfT, m.halfB)));
		}
		waiting = 0;
	};
	// The stories of plain kept texts are made first, one after the other:
	// making one reads and reports nothing the other cells' builds touch.
	// A run that traces keeps the order of its trace.
	if (!gArgs || gArgs->verbose.empty()) {
		clist_iterator<ccell> plain(&row->cells);
		for (ccell* cell = plain.first(); cell; cell = plain.next())
			if (cell->IsAnchor() && cell->GetSpan().height < 2 && cell->kept_text_plain())
				cell->get_textmodel();
	}
	int32 c = 0;
	clist_iterator<ccell> it(&row->cells);
	for (ccell* cell = it.first(); cell; cell = it.next(), ++c) {
		if (!cell->IsAnchor() || cell->GetSpan().height >= 2)
			continue;
		ctextmodel* story = cell->get_textmodel();
		const bool empty = !story || !story->fText || blank_text(story->fText->fText);
		// Only an empty cell takes its height from its paragraph style.
		const stroke_data* sd = rec->sdata + rec->idx(r, c);
		cell_insets in = read_cell_insets(t, r, c, insets != nullptr);
		cstring styleName;
		if (p && empty) {
			cproperty* ps =
				in.lookRead ? in.look[kCellLookParaStyle] : t->GetProperty(r, c, IID_ICELL_PARASTYLE, false, true, nullptr);
			styleName = ps ? ps->write(cproperty::kContent) : cstring();
			if (styleName == ctablemodel::kLikeBodyCells)
				styleName = t->get_surrounding_parastyle(story != nullptr);
		}
		for (int k = 0; k < 4; ++k)
			in.strokeWidth[k] = sd[k].width_in(t, rec->oneWidth);
		in.strokesRead = true;
		const double halfL = in.strokeWidth[stroke_data::kLeft] / 2, halfT = in.strokeWidth[stroke_data::kTop] / 2;
		const double halfR = in.strokeWidth[stroke_data::kRight] / 2, halfB = in.strokeWidth[stroke_data::kBottom] / 2;
		if (insets) {
			if (insets->size() <= static_cast<size_t>(c))
				insets->resize(static_cast<size_t>(c) + 1);
			(*insets)[static_cast<size_t>(c)] = in;
		}
		const double iL = in.value[0], iT = in.value[1], iR = in.value[2], iB = in.value[3];
		double m = 0;
		bool measured = false;
		if (p && empty && !styleName.empty()) {
			const double a = style_ascender(t, styleName, p, owner);
			if (a > 0) {
				m = iT + iB + a;
				if (a > m - (halfT + halfB))
					m = a + halfT + halfB;
			}
			measured = true;
		}
		if (!measured && row->GetAutoGrow() && story && !empty) {
			// A flow the caller places is built in p and kept for it.
			const bool keep = kept && p && !cell->get_frameref().fUID.uid;
			PDF* canvas = keep ? p : open_canvas();
			// The cell read here is the one built (of the table measured).
			const int tf =
				canvas ? create_textflow(cell, canvas, r, c, row, cell->fTable == t ? &in : nullptr) : -1;
			if (tf != -1) {
				double w = ToDouble(GetColWidths(t, c, std::max<int32>(1, cell->GetSpan().width))) - iL - iR - 1;
				if (halfL > iL)
					w -= halfL - iL;
				if (halfR > iR)
					w -= halfR - iR;
				w = std::max(w, 4.0);
				if (keep) {
					if (kept->size() <= static_cast<size_t>(c))
						kept->resize(static_cast<size_t>(c) + 1, -1);
					(*kept)[static_cast<size_t>(c)] = tf;
					if (waiting == kBatch)
						measure_waiting();
					measures[waiting++] = { tf, w, iT, iB, halfT, halfB };
					continue;
				}
				m = measured_height(canvas, tf, w, iT, iB, halfT, halfB);
				PDF_delete_textflow(canvas, tf);
				story->fTextflow = -1;
				story->export_(canvas, cdocobject::kExportDone, false, true, false, ctextmodel::kStdWordSplitting);
			}
		}
		result = std::max(result, cell_row_height(row, m));
	}
	measure_waiting();
	return result;
}

PMPoint get_cell_innersize(ctablemodel* t, int32 r, int32 c)
{
	ccell* cell = cell_at(t, r, c);
	if (!cell)
		return PMPoint(0, 0);
	const int32 n = std::max<int32>(1, cell->GetSpan().height), k = std::max<int32>(1, cell->GetSpan().width);
	const cell_insets in = read_cell_insets(t, r, c);
	const double iL = in.value[0], iT = in.value[1], iR = in.value[2], iB = in.value[3];
	const double rot = cell_real(t, r, c, IID_ICELL_ROTATION);
	// The widest stroke along one edge; a "none" colour at (r, c) counts 0.
	auto edge = [&](PMIID width, PMIID color, int32 r0, int32 c0, int32 dr, int32 dc, int32 count) {
		auto* col = dynamic_cast<ccolor*>(t->GetProperty(r, c, color, false, true, nullptr));
		if (col && col->fName.tolower() == "none")
			return 0.0;
		double m = 0;
		for (int32 i = 0; i < count; ++i) {
			stroke_data sd;
			sd.set_value(t, r0 + i * dr, c0 + i * dc, width, stroke_data::kWidth, false);
			m = std::max(m, sd.width);
		}
		return m;
	};
	const double wL = edge(IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_LEFTSTROKE_COLOR, r, c, 1, 0, n);
	const double wT = edge(IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_TOPSTROKE_COLOR, r, c, 0, 1, k);
	const double wR = edge(IID_ICELL_RIGHTSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_COLOR, r, c + k - 1, 1, 0, n);
	const double wB = edge(IID_ICELL_BOTTOMSTROKE_WIDTH, IID_ICELL_BOTTOMSTROKE_COLOR, r + n - 1, c, 0, 1, k);
	const double h = ToDouble(GetRowHeights(t, r, n)) - std::max(iT, wT / 2) - std::max(iB, wB / 2);
	const double w = ToDouble(GetColWidths(t, c, k)) - (wL / 2 + iL + 0.5) - (wR / 2 + iR);
	if (rot == 90 || rot == 270)
		return PMPoint(h, w);
	return PMPoint(w, h);
}
