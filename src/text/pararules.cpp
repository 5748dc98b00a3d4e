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
// A rule is drawn once per build: the kit also answers for a box of an
// earlier fit (its boxes are kept by name until the name is met again), so
// a rule drawn in one frame is not placed again in the next.
//
// Cost: each fit looks at the rules not placed yet; the rules are deleted at
// the end of every chain.

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "styles/ccolor.h"
#include "styles/local_style.h"
#include "text/ctextmodel.h"

cparaline* ctextmodel::get_paraline(long mark)
{
	for (const auto& rule : fParaLines)
		if (rule->fMark == mark)
			return rule.get();
	return nullptr;
}

cstring ctextmodel::get_pararule_matchbox_name(ctextmodel* textModel, long id)
{
	return local_style::pararule_matchbox_name(textModel, static_cast<int32>(id));
}

ErrorCode ctextmodel::create_para_rules(
	PDF* p, chierarchy* frame, const PMReal& frame_l, const PMReal& frame_r, ExportState state)
{
	if (!p || !frame)
		return -1;
	if (state != kExport)
		return 0;
	for (const auto& rule : fParaLines) {
		if (rule->fOwner || rule->fDrawn)
			continue;
		const cstring name = get_pararule_matchbox_name(this, rule->fMark);
		if (PDF_info_matchbox(p, name.c_str(), 0, 1, "exists") == 0)
			continue;
		const double y1 = PDF_info_matchbox(p, name.c_str(), 0, 1, "y1");
		const double sign = rule->fKind == IID_IABOVELINE ? -1.0 : 1.0;
		const double y = y1 + sign * rule->fOffset - rule->get_width() / 2;
		rule->fOwner = frame->fUIDRef;
		rule->fStart = PMPoint(ToDouble(frame_l) + rule->fLeftIndent, y);
		rule->fEnd = PMPoint(ToDouble(frame_r) - rule->fRightIndent, y);
	}
	return 0;
}

ErrorCode ctextmodel::draw_para_rules(PDF* p, chierarchy* frame)
{
	if (!p || !frame)
		return -1;
	IDataBase* db = frame->fUIDRef.fDB;
	for (const auto& rule : fParaLines) {
		if (!rule->fOwner || rule->fOwner != frame->fUIDRef)
			continue;
		ccolor stroke(db, rule->fColor.empty() ? cstring("##gray##") : rule->fColor, IID_ISTROKECOLOR);
		ccolor gap(db, rule->fGapColor.empty() ? cstring("none") : rule->fGapColor, IID_ISTROKECOLOR);
		// Overprint stays with the rule: the state is restored behind it.
		PDF_save(p);
		if (rule->fOverprint > 0) {
			const int gs = PDF_create_gstate(p, "overprintmode=1 overprintfill=true  overprintstroke=true");
			if (gs != -1)
				PDF_set_gstate(p, gs);
		}
		chierarchy::draw_stroke_line(p, rule->fStart, rule->fEnd, 1.0, 0.0, db, nullptr, 0.0, cstring(), cstring(),
			rule->get_width(), rule->fStroketype.tolower(), &stroke, &gap, rule->fTint, rule->fGapTint, true, true);
		PDF_restore(p);
		rule->fOwner = UIDRef::gNull;
		rule->fDrawn = true;
	}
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
	return " matchbox={boxwidth=0 boxheight={0 0} name=" + get_pararule_matchbox_name(this, rule->fMark) + "}";
}

void ctextmodel::add_rule_below_anchor(PDF* p, const cstring& options, const cstring& anchor, const cstring& lineEnd)
{
	fTextflow = PDF_add_textflow(p, fTextflow, "", 0, (options + anchor).c_str());
	fTextflow = PDF_add_textflow(p, fTextflow, lineEnd.c_str(), 0, (options + " matchbox=end").c_str());
	fTextflowText << lineEnd;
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
	add_text(p, cstring(), "matchbox={boxwidth=0 boxheight={0 0} name=" + name + "}");
	add_text(p, cstring(), "matchbox=end");
}
