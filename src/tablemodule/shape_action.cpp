#include "tablemodule/shape_action.h"

#include <string>

#include "edit/table/tableattrs.h"
#include "edit/table/tablescript.h"
#include "tablemodule/cellinfo.h"
#include "tablemodule/datapanel.h"
#include "tables/tablelists.h"

namespace {

constexpr const char* kParamMarker = "--PNC--";
constexpr const char* kOldParamMarker = "<<p&c>>";
constexpr const char* kOffMarker = "--000--";

// The field text between double quotes, its double quotes and backslashes
// doubled, and a blank.
void put_field(std::string& out, const std::string& text)
{
	out += static_cast<const std::string&>(tablelists::quoted(cstring(text)));
	out += ' ';
}

// The next token as an integer into v; false for any other token.
bool next_int(cscanner* sc, int32& v)
{
	if (sc->yylex(true, true) != cscanner::integer_)
		return false;
	v = sc->yylong;
	return true;
}

}  // namespace

shape_action::shape_action(const shape_action* org, int32 iwhen, bool iforTable)
{
	if (org)
		*this = *org;
	when = iwhen;
	forTable = iforTable;
}

shape_action& shape_action::operator=(const shape_action& org)
{
	if (&org == this)
		return *this;
	name = org.name;
	id = org.id;
	type = org.type;
	when = org.when;
	dest = org.dest;
	first = org.first;
	inner = org.inner;
	last = org.last;
	altcol = org.altcol;
	startcol = org.startcol;
	stepcol = org.stepcol;
	alt = org.alt;
	start = org.start;
	step = org.step;
	groups = org.groups;
	memberOf = org.memberOf;
	notMemberOf = org.notMemberOf;
	enabled = org.enabled;
	forTable = org.forTable;
	mergecell_params = org.mergecell_params;
	fitcol_params = org.fitcol_params;
	globalID = 0;
	return *this;
}

void shape_action::set_id(int32 iid)
{
	id = iid;
	name.clear();
	if (id > 0) {
		name = cstring(nullptr, "ID %ld", static_cast<long>(id));
	} else {
		switch (id) {
		case cellinfo::kMergeSimRows: name = "Merge similar rows"; break;
		case cellinfo::kMergeSimCols: name = "Merge similar cols"; break;
		case cellinfo::kBroadenToFrame: name = "Broaden table to frame"; break;
		case cellinfo::kEqualCols: name = "Equal column width"; break;
		case cellinfo::kFitCols: name = "Fit column"; break;
		case cellinfo::kMergeEqualCells: name = "Merge equal cells"; break;
		case cellinfo::kUnmergeCell: name = "Unmerge cell"; break;
		default: name = "Unknown shape action"; break;
		}
	}
	if (id > 0)
		if (const DataPanel::action* a = DataPanel::find(DataPanel::stShapeActions, id))
			name = a->name;
}

bool shape_action::scan(cscanner* sc)
{
	if (!sc || !next_int(sc, id))
		return false;
	set_id(id);
	int32* fields[] = {&type, &dest, &first, &inner, &last, &altcol, &startcol, &stepcol, &alt, &start, &step, &groups};
	for (int32* f : fields)
		if (!next_int(sc, *f))
			return false;
	start += 1;
	if (sc->yylex(true, true) != cscanner::string_)
		return false;
	memberOf = sc->yytext;
	if (sc->yylex(true, true) != cscanner::string_)
		return false;
	notMemberOf = sc->yytext;

	// The switched-off marker leads the non-member field.
	{
		cscanner off = tablelists::scanner(notMemberOf);
		enabled = 1;
		if (off.yylex(true, true) == cscanner::string_ && off.yytext == kOffMarker) {
			const std::string& nm = notMemberOf;
			notMemberOf = cstring(nm.size() > 10 ? nm.substr(10) : std::string());
			enabled = 0;
		}
	}

	// The parameter block behind the marker of the member field.
	const std::string& m = memberOf;
	size_t at = m.find(kParamMarker);
	size_t markerLen = 7;
	if (at == std::string::npos)
		at = m.find(kOldParamMarker);
	if (at == std::string::npos)
		return true;
	const cstring params(m.substr(at + markerLen));
	memberOf = cstring(m.substr(0, at));
	cscanner ps = tablelists::scanner(params);
	if (id == cellinfo::kMergeEqualCells) {
		mergecell_values& p = mergecell_params;
		p.cmpPlaceholders = 0;
		p.checkPageBreaks = 0;
		int32* values[] = {&p.xjustify_h, &p.yjustify_h, &p.xjustify_v, &p.yjustify_v, &p.justify_h, &p.justify_v,
			&p.cmpPlaceholders, &p.checkPageBreaks};
		for (int32* v : values)
			if (!next_int(&ps, *v))
				break;
	} else if (id == cellinfo::kFitCols) {
		if (next_int(&ps, fitcol_params.keepLineHeights))
			next_int(&ps, fitcol_params.canShrink);
	}
	return true;
}

void shape_action::dump(cstring& str) const
{
	std::string out;
	for (int32 v : {id, type, dest, first, inner, last, altcol, startcol, stepcol, alt, start - 1, step, groups}) {
		out += std::to_string(v);
		out += ' ';
	}
	std::string member = memberOf;
	if (id == cellinfo::kMergeEqualCells) {
		const mergecell_values& p = mergecell_params;
		member += kParamMarker;
		for (int32 v : {p.xjustify_h, p.yjustify_h, p.xjustify_v, p.yjustify_v, p.justify_h, p.justify_v,
				 p.cmpPlaceholders, p.checkPageBreaks})
			member += " " + std::to_string(v);
	} else if (id == cellinfo::kFitCols) {
		member += std::string(kParamMarker) + " " + std::to_string(fitcol_params.keepLineHeights) + " " +
			std::to_string(fitcol_params.canShrink);
	}
	put_field(out, member);
	std::string nonMember = notMemberOf;
	if (!enabled)
		nonMember = "\"" + std::string(kOffMarker) + "\" " + nonMember;
	put_field(out, nonMember);
	str += cstring(out);
}

bool shape_action::memberOf_matches(cellinfo* ci) const
{
	if (!ci || memberOf.empty())
		return true;
	for (const cstring& g : tablelists::names(memberOf))
		if (!ci->group_member(g, nullptr))
			return false;
	return true;
}

bool shape_action::notMemberOf_matches(cellinfo* ci) const
{
	if (!ci || notMemberOf.empty())
		return true;
	for (const cstring& g : tablelists::names(notMemberOf))
		if (ci->group_member(g, nullptr))
			return false;
	return true;
}

void shape_actions::read(const cstring& text, int32 when, bool forTable)
{
	// Most cells hold no actions: no scanner for an empty text.
	if (text.empty())
		return;
	cscanner sc = tablelists::scanner(text);
	shape_action scratch;
	while (scratch.scan(&sc))
		insert(new shape_action(&scratch, when, forTable));
}

cstring shape_actions::text()
{
	cstring out;
	for (shape_action* a = first(); a; a = next())
		a->dump(out);
	return out;
}

int32 change_shape_actions(const UIDRef& tableRef, int32 r, int32 c, CellAttrSlot slot, const cstring& oldName,
	const cstring& newName)
{
	if (!table::model(tableRef))
		return -1;
	const bool cellSlot = slot == kPreprocess || slot == kPostprocess;
	int32 v = 0;
	cstring text;
	idtype id;
	if (cellSlot)
		tableattrs::get_cellattr(tableRef, r, c, slot, v, text, id);
	else
		tableattrs::get_tableattr(tableRef, slot, v, text, id);
	shape_actions list;
	list.read(text, 0, false);
	cstring out;
	for (shape_action* a = list.first(); a; a = list.next()) {
		a->memberOf.replace_all(oldName, newName);
		a->notMemberOf.replace_all(oldName, newName);
		a->dump(out);
	}
	list.clear(true);
	return cellSlot ? tableattrs::set_cellattr(tableRef, r, c, slot, 0, out, id, cellinfo::fSaveMethod)
					: tableattrs::set_tableattr(tableRef, slot, 0, out, id);
}
