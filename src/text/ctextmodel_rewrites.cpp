// The rewrites of the tagged-text import that work on the tags of a text
// before its scan: hyperlink tags into the story's hyperlinks, the table
// tags into their working form, straight quotes into the language's
// typographic quotes, and the table tag finder next_sym.

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "text/chyperlink.h"
#include "text/ctextmodel.h"
#include "text/texthooks.h"
#include "text/textscan.h"

void ctextmodel::transform_hyperlink_tags(cstring& txt, chyperlinks* hyperlinks, chyperlinks* defs)
{
	if (!hyperlinks)
		return;
	hyperlinks->clear(true);
	cdocument* doc = fUIDRef.fDB ? fUIDRef.fDB->get_document() : nullptr;
	if (!doc || txt.empty())
		return;
	for (int pass = 0; pass < 2; ++pass) {
		const std::string_view head = pass == 0 ? "<Hyperlink:=" : "<HyperlinkDestDefn:=";
		const std::string& s = txt;
		if (!textscan::holds_text(s, head))
			continue;
		// Links inside tables stay where they are: the table reader hands
		// them on with the text of their cell, and the cell story makes them.
		const std::vector<std::pair<size_t, size_t>> tables = textscan::table_spans(s);
		size_t span = 0;
		auto outside = [&](size_t from) {
			for (size_t hit = s.find(head, from); hit != std::string::npos; hit = s.find(head, from)) {
				while (span < tables.size() && tables[span].second <= hit)
					++span;
				if (span == tables.size() || hit < tables[span].first)
					return hit;
				from = tables[span].second;
			}
			return std::string::npos;
		};
		size_t at = outside(0);
		if (at == std::string::npos)
			continue;
		std::string out;
		size_t copied = 0;
		for (; at != std::string::npos; at = outside(copied)) {
			const size_t i = textscan::hyperlink_tag_end(s, at, head.size());
			if (i == std::string::npos)
				break;
			const cstring content(s.substr(at + head.size(), i - 1 - (at + head.size())));
			out.append(s, copied, at - copied);
			copied = i;
			if (pass == 0) {
				const int32 id = doc->get_next_hyperlink_id();
				hyperlinks->insert(new chyperlink(content, chyperlink::kTypeURL, id, true));
				out += cstring(nullptr, "<HYPERLINK:%ld>", static_cast<long>(id));
			} else if (defs) {
				auto* def = new chyperlink(content, chyperlink::kTypeDestDef, 0, true);
				bool known = false;
				clist_iterator<chyperlink> it(defs);
				for (chyperlink* d = it.first(); d && !known; d = it.next())
					known = d->fHyperlinkDestKey == def->fHyperlinkDestKey;
				if (known)
					delete def;
				else
					defs->insert(def);
			}
		}
		out.append(s, copied, std::string::npos);
		txt = cstring(out);
	}
}

namespace {

// One regular-expression replacement of the table tag rewrite, compiled on
// first use (byte patterns, no UTF-8 check: the text is outside input).
struct TableRewrite {
	const char* search;
	const char* replacement;  // "$1" is the first group
	// The bytes every match starts with, where they start with a "<" or a
	// ">" (a screen of the text tells them apart); null otherwise.
	const char* head = nullptr;
	// Bytes every match holds, looked for before the pattern is; null for
	// none.
	const char* holds = nullptr;
	pcre2_code* code = nullptr;
};

// Replaces every match of rw in s; false when s holds none.
bool substitute_all(std::string& s, TableRewrite& rw)
{
	if (rw.holds && !textscan::holds_text(s, rw.holds))
		return false;
	if (!rw.code) {
		int err = 0;
		PCRE2_SIZE errAt = 0;
		rw.code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(rw.search), PCRE2_ZERO_TERMINATED, 0, &err, &errAt, nullptr);
		if (!rw.code)
			return false;
		// Compiled to machine code where the library can (matching then
		// runs several times faster); the interpreter serves otherwise.
		pcre2_jit_compile(rw.code, PCRE2_JIT_COMPLETE);
	}
	pcre2_match_data* md = pcre2_match_data_create_from_pattern(rw.code, nullptr);
	if (!md)
		return false;
	// Most texts hold no match: the replacement, which starts with the same
	// first match, would give the text back unchanged, so it is left out.
	if (pcre2_match(rw.code, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), 0, 0, md, nullptr) < 0) {
		pcre2_match_data_free(md);
		return false;
	}
	bool changed = false;
	std::string out(s.size() + 64, '\0');
	for (int attempt = 0; attempt < 2; ++attempt) {
		PCRE2_SIZE outLen = out.size();
		const int rc = pcre2_substitute(rw.code, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), 0,
			PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, md, nullptr,
			reinterpret_cast<PCRE2_SPTR>(rw.replacement), PCRE2_ZERO_TERMINATED,
			reinterpret_cast<PCRE2_UCHAR*>(out.data()), &outLen);
		if (rc == PCRE2_ERROR_NOMEMORY) {
			// outLen is the length needed (without the terminator).
			out.assign(outLen + 1, '\0');
			continue;
		}
		if (rc > 0) {
			out.resize(outLen);
			s.swap(out);
			changed = true;
		}
		break;
	}
	pcre2_match_data_free(md);
	return changed;
}

}  // namespace

namespace {

// Every head ("<TableStart:") followed by numbers (at least one digit
// each) with the separators seps between them and then a "<" (an
// attribute tag nested into it) gets a ">" before that "<"; a "<" so
// consumed starts no head. False when there is none.
bool close_nested_heads(std::string& s, std::string_view head, std::string_view seps)
{
	auto digits = [&s](size_t& p) {
		const size_t from = p;
		while (p < s.size() && s[p] >= '0' && s[p] <= '9')
			++p;
		return p > from;
	};
	std::string out;
	size_t copied = 0;
	for (size_t at = textscan::find_text(s, head); at != std::string::npos;) {
		size_t p = at + head.size();
		bool closes = digits(p);
		for (size_t k = 0; closes && k < seps.size(); ++k)
			closes = p < s.size() && s[p++] == seps[k] && digits(p);
		closes = closes && p < s.size() && s[p] == '<';
		if (!closes) {
			at = textscan::find_text(s, head, at + 1);
			continue;
		}
		if (out.empty())
			out.reserve(s.size() + s.size() / 64 + 16);
		out.append(s, copied, p - copied).append("><", 2);
		copied = p + 1;
		at = textscan::find_text(s, head, copied);
	}
	if (copied == 0)
		return false;
	out.append(s, copied, std::string::npos);
	s.swap(out);
	return true;
}

}  // namespace

bool ctextmodel::transform_table_tags(cstring& txt)
{
	std::string& s = txt;
	if (s.empty() || !textscan::holds_text(s, "<TableStart:") || !textscan::holds_text_from_end(s, "<TableEnd:>"))
		return true;
	// The attribute tags nested inside table tags become flat tag
	// sequences; style definitions go.
	close_nested_heads(s, "<TableStart:", ",::");
	close_nested_heads(s, "<CellStart:", ",");
	static TableRewrite kRewrites[] = {{">><c([0-9a-zA-Z:]+)", "><c$1", ">><c"}, {">><p([0-9a-zA-Z:]+)", "><p$1", ">><p"},
		{"ReservedLong6=([0-9]+)>>", "ReservedLong6=$1>", nullptr, "ReservedLong6="}, {"<Nextstyle:[^>]*>", "", "<Nextstyle:"},
		{"<DefineParaStyle:[^=]*=>", "", "<DefineParaStyle:"}, {"<DefineTableStyle:[^=]*=>", "", "<DefineTableStyle:"}};
	static constexpr textscan::text_rewrite kFlatten[] = {{">><ColStart:<tColAttrWidth:", "><ColStart:><tColAttrWidth:"},
		{">><ColStart:", "><ColStart:"}, {"<ColStart:<", "<ColStart:><"},
		{">><RowStart:<tRowAttrHeight", "><RowStart:><tRowAttrHeight"},
		{"<RowStart:<tRowAttrHeight", "<RowStart:><tRowAttrHeight"}, {">><CellStyle:", "><CellStyle:"},
		{">><ParaStyle:", "><ParaStyle:"}, {">><CellEnd:>", "><CellEnd:>"}};
	// The screen of what the flattening leaves tells the rewrites that
	// start with a bracket the text cannot hold; it takes in what each
	// replacement may make (its template's bytes stand for the group's,
	// which the text held already).
	textscan::byte_screen screen = textscan::rewrite(s, kFlatten);
	for (TableRewrite& rw : kRewrites)
		if ((!rw.head || screen.may_hold(rw.head)) && substitute_all(s, rw))
			screen.replaced(rw.replacement);
	return false;
}

void ctextmodel::replace_quotas(cstring& txt, const cstring& ilang)
{
	cstring quotes[4];
	const auto source = text::get_hooks().quote_source;
	if (!fTypographicQuotas || !source || !source(ilang, quotes))
		return;
	// Straight quotes outside tags only: quoted tag values stay as they are.
	for (int pass = 0; pass < 2; ++pass) {
		const char quote = pass == 0 ? '"' : '\'';
		const cstring& open = quotes[pass * 2];
		const cstring& close = quotes[pass * 2 + 1];
		const std::string& s = txt;
		if (s.find(quote) == std::string::npos)
			continue;
		std::string out;
		out.reserve(s.size() + 16);
		bool start = true;
		int from = 0;
		auto plain = [&](size_t a, size_t b) {
			for (size_t i = a; i < b; ++i) {
				if (s[i] == quote) {
					out += start ? open : close;
					start = !start;
				} else {
					out += s[i];
				}
			}
		};
		for (;;) {
			int len = 0;
			const int at = ctextmodel::search_next_tag(txt, len, from);
			if (at < 0)
				break;
			plain(static_cast<size_t>(from), static_cast<size_t>(at));
			out.append(s, static_cast<size_t>(at), static_cast<size_t>(len));
			from = at + len;
		}
		plain(static_cast<size_t>(from), s.size());
		txt = cstring(out);
	}
}

int next_sym(std::string_view s, long pin, unsigned long& pout)
{
	if (pin < 0)
		pin = 0;
	for (size_t at = s.find('<', static_cast<size_t>(pin)); at != std::string_view::npos; at = s.find('<', at + 1)) {
		int sym = 0;
		if (textscan::starts(s, at, "<TableStart:"))
			sym = 1;
		else if (textscan::starts(s, at, "<TableEnd:"))
			sym = 2;
		else if (textscan::starts(s, at, "<CellEnd:>"))
			sym = 3;
		if (sym) {
			pout = at;
			return sym;
		}
	}
	pout = static_cast<unsigned long>(-1);
	return -1;
}
