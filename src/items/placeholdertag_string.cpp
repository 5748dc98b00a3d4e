// The placeholder tag's key=value line: the form in which documents keep the
// tag of a frame. A line holds all 61 keys, each written Key=Value and
// separated by one blank; integers in decimal, the two sizes with "%f",
// texts and dates in single quotes with the quote doubled and each
// backslash written twice (the reader resolves backslash escapes, so every
// text comes back as it was). Dates are 14 digits (yyyymmddhhmmss).
//
// A reader applies the keys it finds and leaves every other attribute as it
// was; unknown keys are skipped, and reading stops at the first piece that is
// not Key=Value. A pair whose value is not of its key's kind (a text for an
// integer key, an integer or an endless real for a size) is skipped.

#include "items/placeholdertag.h"

#include <cfloat>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "base/cscanner.h"
#include "items/itemhooks.h"

namespace {

using Tag = DataLinkDataTagTextAttr;

enum class kind { integer, real, text, date };

struct key_row {
	const char* key;
	kind k;
	// The value written (an integer, a real or a text by the key's kind).
	void (*get)(Tag& t, long long& number, double& real, cstring& text);
	// Applies a value read.
	void (*set)(Tag& t, long long number, double real, const cstring& text);
};

// One part of a reserved id, read and set.
#define VOMRA_RESERVED(id, part) t.reserved().id.part
#define VOMRA_SET_RESERVED(id, part) t.set_reserved(&Tag::tag_reserved::id, &idtype::part, v)
#define VOMRA_INT_KEY(name, getexpr, setexpr)                                                                          \
	{                                                                                                                  \
		name, kind::integer, [](Tag& t, long long& n, double&, cstring&) { n = (getexpr); },                      \
			[](Tag& t, long long n, double, const cstring&) {                                                          \
				const int v = static_cast<int>(n);                                                                 \
				setexpr;                                                                                               \
			}                                                                                                          \
	}
#define VOMRA_TEXT_KEY(name, getexpr, setexpr)                                                                         \
	{                                                                                                                  \
		name, kind::text, [](Tag& t, long long&, double&, cstring& s) { s = (getexpr); },                         \
			[](Tag& t, long long, double, const cstring& v) { setexpr; }                                                          \
	}

// The keys in the order written.
const key_row kKeys[] = {
	VOMRA_INT_KEY("Placeholder", t.GetPlaceholderID(), t.SetPlaceholderID(v)),
	VOMRA_INT_KEY("ID", t.numbers[Tag::kRecordID], t.numbers[Tag::kRecordID] = v),
	VOMRA_INT_KEY("ID2", t.numbers[Tag::kRecordID2], t.numbers[Tag::kRecordID2] = v),
	VOMRA_INT_KEY("ID3", t.numbers[Tag::kRecordID3], t.numbers[Tag::kRecordID3] = v),
	// StringID is written by WriteToString itself (the data pool's rule).
	VOMRA_TEXT_KEY("StringID", t.fStringID, t.fStringID = v),
	VOMRA_INT_KEY("Class", t.GetClassID(), t.SetClassID(v)),
	VOMRA_INT_KEY("Select", t.GetSelectID(), t.SetSelectID(v)),
	VOMRA_INT_KEY("Sync", t.GetSyncID(), t.SetSyncID(v)),
	VOMRA_INT_KEY("Lov", t.GetLovID(), t.SetLovID(v)),
	VOMRA_INT_KEY("Update", t.GetStoreID(), t.SetStoreID(v)),
	VOMRA_INT_KEY("RelatedTo", t.GetRelatedToID(), t.SetRelatedToID(v)),
	VOMRA_INT_KEY("Color", t.GetColorID(), t.SetColorID(v)),
	VOMRA_INT_KEY("SyncStateInvisible", t.GetSyncStateInvisible(), t.SetSyncStateInvisible(v)),
	VOMRA_INT_KEY("LoadConstraint", t.GetLoadConstraint(), t.SetLoadConstraint(v)),
	VOMRA_INT_KEY("Format", t.GetFormat(), t.SetFormat(v)),
	// The legacy internal table travels as "internal".
	VOMRA_TEXT_KEY("Table", t.fTable == "murel" ? cstring("internal") : cstring(t.fTable),
		t.fTable = v == "internal" ? cstring("murel") : v),
	VOMRA_TEXT_KEY("Name", t.name, t.name = v),
	{"Created", kind::date, [](Tag& t, long long&, double&, cstring& s) { s = t.GetCreated().write(yyyymmddhhmmss); },
		[](Tag&, long long, double, const cstring&) {}},
	{"Modified", kind::date, [](Tag& t, long long&, double&, cstring& s) { s = t.GetModified().write(yyyymmddhhmmss); },
		[](Tag&, long long, double, const cstring&) {}},
	VOMRA_INT_KEY("Grid", t.fGridID, t.fGridID = v),
	VOMRA_INT_KEY("GridElement", t.fGridElementID, t.fGridElementID = v),
	VOMRA_INT_KEY("Group", t.fGroupID, t.fGroupID = v),
	VOMRA_INT_KEY("PreRule", t.fPreRuleID, t.fPreRuleID = v),
	VOMRA_TEXT_KEY("PreRuleParams", t.GetPreRuleParams(), t.SetPreRuleParams(v)),
	VOMRA_INT_KEY("PostRule", t.fPostRuleID, t.fPostRuleID = v),
	VOMRA_TEXT_KEY("PostRuleParams", t.GetPostRuleParams(), t.SetPostRuleParams(v)),
	VOMRA_TEXT_KEY("AdParams", t.GetAdParams(), t.SetAdParams(v)),
	VOMRA_TEXT_KEY("Infos1", t.GetInfos1(), t.SetInfos1(v)),
	VOMRA_TEXT_KEY("Infos2", t.GetInfos2(), t.SetInfos2(v)),
	VOMRA_TEXT_KEY("AdaptGroup", t.GetAdaptGroup(), t.SetAdaptGroup(v)),
	VOMRA_INT_KEY("PostScript", t.fPostScriptID, t.fPostScriptID = v),
	VOMRA_INT_KEY("SequenceNr", t.fSequenceNr, t.fSequenceNr = v),
	VOMRA_INT_KEY("ShowPostScript", t.fShowSequenceNr, t.fShowSequenceNr = v),
	VOMRA_INT_KEY("TextflowType", t.fTextflowType, t.fTextflowType = v),
	VOMRA_INT_KEY("TexflowOnly", t.fBuildUsage, t.fBuildUsage = v),
	VOMRA_INT_KEY("PageitemID", t.fPageitemID, t.fPageitemID = v),
	VOMRA_INT_KEY("MyState", t.state, t.state = v),
	{"MyRealsizeX", kind::real, [](Tag& t, long long&, double& n, cstring&) { n = ToDouble(t.fSize.x); },
		[](Tag& t, long long, double n, const cstring&) { t.fSize.x = n; }},
	{"MyRealsizeY", kind::real, [](Tag& t, long long&, double& n, cstring&) { n = ToDouble(t.fSize.y); },
		[](Tag& t, long long, double n, const cstring&) { t.fSize.y = n; }},
	VOMRA_INT_KEY("MyInternal", t.fInternal, t.fInternal = v),
	VOMRA_INT_KEY("MyTextflowUsage", t.fTextflowUsage, t.fTextflowUsage = v),
	VOMRA_INT_KEY("MyAdaptSequ", t.fAdaptSequ, t.fAdaptSequ = v),
	VOMRA_TEXT_KEY("MyGroupMembers", t.fGroupMembers, t.fGroupMembers = v),
	VOMRA_INT_KEY("reserved11", VOMRA_RESERVED(fReservedID1, l1), VOMRA_SET_RESERVED(fReservedID1, l1)),
	VOMRA_INT_KEY("reserved12", VOMRA_RESERVED(fReservedID1, l2), VOMRA_SET_RESERVED(fReservedID1, l2)),
	VOMRA_INT_KEY("reserved13", VOMRA_RESERVED(fReservedID1, l3), VOMRA_SET_RESERVED(fReservedID1, l3)),
	VOMRA_TEXT_KEY("reserved1s1", VOMRA_RESERVED(fReservedID1, s1), VOMRA_SET_RESERVED(fReservedID1, s1)),
	VOMRA_INT_KEY("reserved2i1", t.fReservedID2.l1, t.fReservedID2.l1 = v),
	VOMRA_INT_KEY("reserved2i2", t.fReservedID2.l2, t.fReservedID2.l2 = v),
	VOMRA_INT_KEY("reserved2i3", t.fReservedID2.l3, t.fReservedID2.l3 = v),
	VOMRA_TEXT_KEY("reserved2s1", t.fReservedID2.s1, t.fReservedID2.s1 = v),
	// Written: the owner's UID and the group id; read: kept as they came.
	VOMRA_INT_KEY("reserved3i1", t.GetMyUIDRef().fUID.uid, VOMRA_SET_RESERVED(fReservedID3, l1)),
	VOMRA_INT_KEY("reserved3i2", t.fGroupID, VOMRA_SET_RESERVED(fReservedID3, l2)),
	VOMRA_INT_KEY("reserved3i3", VOMRA_RESERVED(fReservedID3, l3), VOMRA_SET_RESERVED(fReservedID3, l3)),
	// Written: the current reorganization data; read: taken in after the
	// whole line (ReadFromString).
	VOMRA_TEXT_KEY("reserved3s1", t.reorganization_text(), VOMRA_SET_RESERVED(fReservedID3, s1)),
	VOMRA_INT_KEY("WatchGeomtry", VOMRA_RESERVED(fReservedID4, l1), t.SetWatchGeometry(v)),
	VOMRA_INT_KEY("reserved4i2", VOMRA_RESERVED(fReservedID4, l2), VOMRA_SET_RESERVED(fReservedID4, l2)),
	VOMRA_INT_KEY("reserved4i3", VOMRA_RESERVED(fReservedID4, l3), VOMRA_SET_RESERVED(fReservedID4, l3)),
	VOMRA_TEXT_KEY("LayoutRules", VOMRA_RESERVED(fReservedID4, s1), t.SetLayoutRules(v)),
	VOMRA_TEXT_KEY("ImageInfos", t.GetImageInfos(), t.SetImageInfos(v)),
	VOMRA_TEXT_KEY("reserved6s", t.GetSmartItemInfos(), t.SetSmartItemInfos(v)),
};

#undef VOMRA_INT_KEY
#undef VOMRA_TEXT_KEY
#undef VOMRA_RESERVED
#undef VOMRA_SET_RESERVED

const key_row* find_key(std::string_view key)
{
	static const std::unordered_map<std::string_view, const key_row*> byName = [] {
		std::unordered_map<std::string_view, const key_row*> m;
		for (const key_row& row : kKeys)
			m.emplace(row.key, &row);
		return m;
	}();
	const auto it = byName.find(key);
	return it == byName.end() ? nullptr : it->second;
}

// Between single quotes, the quote doubled and each backslash written twice.
void append_text(cstring& out, const cstring& text)
{
	out += '\'';
	for (char c : text) {
		if (c == '\'' || c == '\\')
			out += c;
		out += c;
	}
	out += '\'';
}

// A date value read: "now", the empty text and the old "no date" give now.
datetime read_date(const cstring& value)
{
	if (value.empty() || value == "now" || value == "19040101000000")
		return datetime::now(shortDateTime);
	return datetime(value, yyyymmddhhmmss);
}

}  // namespace

cstring DataLinkDataTagTextAttr::WriteToString()
{
	const auto& h = items::get_hooks();
	const bool noStringIDs = h.keeps_string_ids && h.keeps_string_ids() == 0;

	cstring out;
	out.reserve(1024 + reserved().fReservedID4.s1.size() + GetSmartItemInfos().size());
	for (const key_row& row : kKeys) {
		if (&row != kKeys)
			out += ' ';
		out += row.key;
		out += '=';
		long long number = 0;
		double real = 0;
		cstring text;
		row.get(*this, number, real, text);
		switch (row.k) {
		case kind::integer:
			out += cstring(nullptr, "%d", static_cast<int>(number));
			break;
		case kind::real:
			// Single precision where the value fits in it.
			out += cstring(nullptr, "%f",
				std::fabs(real) <= FLT_MAX ? static_cast<double>(static_cast<float>(real)) : real);
			break;
		case kind::text:
		case kind::date:
			append_text(out, noStringIDs && &row == &kKeys[4] ? cstring() : text);
			break;
		}
	}
	return out;
}

void DataLinkDataTagTextAttr::ReadFromString(const cstring& str, bool textPlaceholder)
{
	// The scanner reads its text in place; the copy stays unchanged while
	// the attributes (one of which may be str itself) are set.
	const cstring text = str;
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, false);
	bool created = false, modified = false;
	set_reserved(&tag_reserved::fReservedID3, &idtype::s1, cstring());
	bool reorganization = false;
	for (;;) {
		if (sc.yylex(true, true) == cscanner::eof_)
			break;
		const cstring key = sc.yytext;
		if (sc.yylex(true, true) != '=')
			break;
		const int token = sc.yylex(true, true);
		if (token == cscanner::eof_)
			break;
		const key_row* row = find_key(std::string_view(key.c_str(), key.size()));
		if (!row)
			continue;
		reorganization |= std::string_view(row->key) == "reserved3s1" && row->k == kind::text;
		switch (row->k) {
		case kind::integer:
			if (token == cscanner::integer_)
				row->set(*this, sc.yylong, 0, cstring());
			break;
		case kind::real:
			if (token == cscanner::real_ && std::isfinite(sc.yydouble))
				row->set(*this, 0, sc.yydouble, cstring());
			break;
		case kind::text:
			row->set(*this, 0, 0, sc.yytext);
			break;
		case kind::date:
			if (row->key[0] == 'C') {
				SetCreated(read_date(sc.yytext));
				created = true;
			} else {
				SetModified(read_date(sc.yytext));
				modified = true;
			}
			break;
		}
	}
	if (GetPlaceholderID() != 0 && textPlaceholder && fTable.empty())
		fTable = "murel";
	if (!created)
		SetCreated(datetime::now(shortDateTime));
	if (!modified)
		SetModified(datetime::now(shortDateTime));
	// Without reorganization data in the line the attributes read their own
	// current text back (so its reals are those of the text form).
	const cstring stored = reorganization ? cstring(reserved().fReservedID3.s1) : reorganization_text();
	set_reserved(&tag_reserved::fReservedID3, &idtype::s1, cstring());
	read_reorganization(stored);
}
