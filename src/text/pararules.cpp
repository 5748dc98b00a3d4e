// Paragraph rules of the text output: placing and drawing the rules above
// and below paragraphs.
//
// While a story is composed in the export pass, every rule of a paragraph is
// a cparaline of the story and leaves a zero-size matchbox in the flow,
// named after the story and the rule ("pararule_<story UID>_<mark>"): the
// option writer opens the box of a rule above with the paragraph's first
// chunk (closed behind that chunk), the composing walk puts the box of a rule
// below in front of the paragraph's line end. After each fit into a frame's
// column, create_para_rules reads where the boxes landed (the baseline of
// the first and of the last line) and gives each rule its end points: the
// column's left and right edge less the rule's indents, at the baseline
// minus (above) or plus (below) the offset, less half the weight. The
// frame's drawing then strokes the rules placed in it (draw_para_rules), each
// in a saved graphics state, and the end of the chain deletes them
// (clean_para_rules).
//
// The anchors are noted in flow order as they go into the flow, and fits go
// through the flow in order: each fit looks for the anchors from the first
// one no fit has shown yet on, and stops at the first it does not show (an
// anchor missing while one of the next few shows is passed over). So a rule
// is placed once per pass through the flow, although the kit also answers
// for boxes of earlier fits on the page; a rebuilt or rewound flow starts
// again (restart_para_rules, rewind_para_rules).
//
// Cost: a fit looks at the rules it places and a few more; drawing looks at
// the rules placed and not drawn yet. The rules are deleted at the end of
// every chain.

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "styles/ccolor.h"
#include "styles/local_style.h"
#include "text/ctextmodel.h"

cparaline* ctextmodel::get_paraline(long mark)
{
	// Rules are numbered by their place in the list.
	if (mark >= 1 && static_cast<size_t>(mark) <= ex().fParaLines.size() && ex().fParaLines[mark - 1]->fMark == mark)
		return ex().fParaLines[mark - 1].get();
	for (const auto& rule : ex().fParaLines)
		if (rule->fMark == mark)
			return rule.get();
	return nullptr;
}

cstring ctextmodel::get_pararule_matchbox_name(ctextmodel* textModel, long id)
{
	return local_style::pararule_matchbox_name(textModel, static_cast<int32>(id));
}

void ctextmodel::anchor_para_rule(long mark)
{
	if (cparaline* rule = get_paraline(mark))
		ex().fAnchoredRules.push_back(rule);
}

void ctextmodel::restart_para_rules()
{
	ex().fAnchoredRules.clear();
	rewind_para_rules();
}

ErrorCode ctextmodel::create_para_rules(
	PDF* p, chierarchy* frame, const PMReal& frame_l, const PMReal& frame_r, ExportState state)
{
	if (!p || !frame)
		return -1;
	if (state != kExport)
		return 0;
	// The anchors of this fit follow those of the fits before it. An anchor
	// the fit did not show is passed over when one of the next few shows.
	constexpr size_t kLookAhead = 8;
	size_t i = ex().fNextAnchoredRule;
	while (i < ex().fAnchoredRules.size()) {
		size_t found = i;
		while (found < ex().fAnchoredRules.size() && found < i + kLookAhead) {
			const cstring name = get_pararule_matchbox_name(this, ex().fAnchoredRules[found]->fMark);
			if (PDF_info_matchbox(p, name.c_str(), 0, 1, "exists") != 0)
				break;
			++found;
		}
		if (found >= ex().fAnchoredRules.size() || found >= i + kLookAhead)
			break;
		cparaline* rule = ex().fAnchoredRules[found];
		const cstring name = get_pararule_matchbox_name(this, rule->fMark);
		const double y1 = PDF_info_matchbox(p, name.c_str(), 0, 1, "y1");
		const double sign = rule->fKind == IID_IABOVELINE ? -1.0 : 1.0;
		const double y = y1 + sign * rule->fOffset - rule->get_width() / 2;
		rule->fOwner = frame->fUIDRef;
		rule->fStart = PMPoint(ToDouble(frame_l) + rule->fLeftIndent, y);
		rule->fEnd = PMPoint(ToDouble(frame_r) - rule->fRightIndent, y);
		ex().fPlacedRules.push_back(rule);
		i = found + 1;
	}
	ex().fNextAnchoredRule = i;
	return 0;
}

ErrorCode ctextmodel::draw_para_rules(PDF* p, chierarchy* frame)
{
	if (!p || !frame)
		return -1;
	IDataBase* db = frame->fUIDRef.fDB;
	size_t kept = 0;
	for (cparaline* rule : ex().fPlacedRules) {
		if (rule->fOwner != frame->fUIDRef) {
			ex().fPlacedRules[kept++] = rule;
			continue;
		}
		ccolor stroke(db, rule->fColor.empty() ? cstring("##gray##") : rule->fColor, IID_ISTROKECOLOR);
		ccolor gap(db, rule->fGapColor.empty() ? cstring("none") : rule->fGapColor, IID_ISTROKECOLOR);
		// Overprint stays with the rule: the state is restored behind it.
		PDF_save(p);
		if (rule->fOverprint > 0) {
			const int gs = PDF_create_gstate(p, "overprintmode=1 overprintfill=true  overprintstroke=true");
			if (gs != -1)
				PDF_set_gstate(p, gs);
		}
		const stroke_style line = stroke_style(rule->get_width(), rule->fStroketype.tolower(), &stroke, rule->fTint,
			&gap, rule->fGapTint).ends(cstring(), cstring(), 0.0);
		chierarchy::draw_stroke_line(p, rule->fStart, rule->fEnd, 1.0, 0.0, db, line, true, true);
		PDF_restore(p);
		rule->fOwner = UIDRef::gNull;
	}
	ex().fPlacedRules.resize(kept);
	return 0;
}

bool ctextmodel::has_para_rules()
{
	if (!fText)
		return false;
	cdocument* doc = fDB ? fDB->get_document() : nullptr;
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* st = it.first(); st; st = it.next()) {
		const cstring name = st->get_name();
		if (name != "pRuleAboveOn" && name != "pRuleBelowOn" && name != "ParaStyle")
			continue;
		const cstring content = st->get_content();
		if (content.empty())
			continue;
		if (name != "ParaStyle") {
			if (std::strtod(content.c_str(), nullptr) != 0)
				return true;
			continue;
		}
		cstring styleName = content;
		cstyle::replace_id_escapes(styleName);
		cstyle* style = doc ? doc->find_style(styleName, IID_IPARASTYLE) : nullptr;
		if (!style)
			continue;
		for (PMIID id : { IID_IABOVELINE_ON, IID_IBELOWLINE_ON }) {
			cproperty* on = style->FindProperty(id, IID_IPARASTYLE);
			if (on && std::strtol(on->write(cproperty::kContent).c_str(), nullptr, 10) != 0)
				return true;
		}
	}
	return false;
}

cstring ctextmodel::take_rule_below(local_style& sty, cstring& chunk, cstring& lineEnd)
{
	lineEnd.clear();
	cparaline* rule = sty.get_below_line();
	if (!rule || chunk.empty() || (chunk.back() != '\n' && chunk.back() != '\r'))
		return cstring();
	sty.set_below_line(nullptr);
	if (!rule->is_drawable() || fState != kExport)
		return cstring();
	lineEnd = cstring(chunk.back());
	chunk.pop_back();
	anchor_para_rule(rule->fMark);
	return " matchbox={boxwidth=0 boxheight={0 0} name=" + get_pararule_matchbox_name(this, rule->fMark) + "}";
}

void ctextmodel::add_rule_below_anchor(PDF* p, const cstring& options, const cstring& anchor, const cstring& lineEnd)
{
	fTextflow = PDF_add_textflow(p, fTextflow, "", 0, (options + anchor).c_str());
	fTextflow = PDF_add_textflow(p, fTextflow, lineEnd.c_str(), 0, (options + " matchbox=end").c_str());
	ex().fTextflowBytes += lineEnd.size();
}

void ctextmodel::close_rule_above_anchors(PDF* p, int32& rulesAbove)
{
	if (rulesAbove == 0)
		return;
	add_text(p, cstring(), "matchbox=end");
	rulesAbove = 0;
}

void ctextmodel::close_last_rule_below(PDF* p, local_style& sty)
{
	cparaline* rule = sty.get_below_line();
	sty.set_below_line(nullptr);
	if (!rule || !rule->is_drawable() || fState != kExport || fTextflow == -1)
		return;
	const cstring name = get_pararule_matchbox_name(this, rule->fMark);
	anchor_para_rule(rule->fMark);
	add_text(p, cstring(), "matchbox={boxwidth=0 boxheight={0 0} name=" + name + "}");
	add_text(p, cstring(), "matchbox=end");
}
