#include "text/texttempl2zarvel.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace texttempl2zarvel_impl {

using std::string;
constexpr size_t npos = string::npos;

// The link ids whose links are inline frames.
constexpr int64_t kInlineIDs[100] = { 350000013, 350000028, 350000126, 350000133 };
constexpr int kNoInlineIDs = 4;

const string kLinkStart = string("<A(3,\"NAAF\",") + [] {
	string s;
	for (int i = 0; i < 16; ++i)
		s += "\\#000";
	return s;
}();
const string kLinkEnd = "<A(3,\"NAA&\",X)[88]>";
const string kTabEscape = "\\#009";
const string kReturnEscape = "\\#013";
const string kParaStyle = "<ParaStyle:";
constexpr const char* kVersionHeader = "<v2.05><e0>";

// A style or font name as tagged text writes it: "$" stands for none.
string style_name(const string& name) { return name == "$" ? string() : name; }

bool starts_with(const string& s, size_t pos, const string& what)
{
	return pos <= s.size() && s.compare(pos, what.size(), what) == 0;
}

// Replaces, repeatedly, the first occurrence of `open` in s by what `make`
// builds: make(s, pos, end, replacement) sets the end of the replaced text
// and its replacement, or answers false (the step fails, s stays as far as
// it got). The text before an occurrence is done with, so the search goes on
// at the replacement; a replacement that itself holds `open` is searched
// again from there.
template <class Make>
bool replace_each(string& s, const string& open, Make make)
{
	string out;
	size_t i = 0;
	bool ok = true;
	for (;;) {
		const size_t p = s.find(open, i);
		if (p == npos)
			break;
		size_t end = p;
		string replacement;
		if (!make(s, p, end, replacement)) {
			ok = false;
			break;
		}
		out.append(s, i, p - i);
		const size_t again = replacement.find(open);
		if (again == npos) {
			out += replacement;
			i = end;
			continue;
		}
		out.append(replacement, 0, again);
		s = replacement.substr(again) + s.substr(end);
		i = 0;
	}
	out.append(s, i, npos);
	s.swap(out);
	return ok;
}

// Leading decimal digits of s[from, to) as a link id; false when there are
// none or too many to be an id.
bool read_link_id(const string& s, size_t from, size_t to, int64_t& id)
{
	id = 0;
	size_t n = 0;
	for (size_t k = from; k < to && s[k] >= '0' && s[k] <= '9'; ++k, ++n) {
		if (n >= 18)
			return false;
		id = id * 10 + (s[k] - '0');
	}
	return n > 0;
}

bool is_inline_id(int64_t id)
{
	for (int k = 0; k < kNoInlineIDs; ++k)
		if (kInlineIDs[k] == id)
			return true;
	return false;
}

double read_number(const string& field) { return std::strtod(field.c_str(), nullptr); }

// The floating-frame tag of an inline link (from its link start through its
// link end): width, height and a file path in colon notation are the last
// three tab-separated fields of its text.
string floating_tag(const string& link)
{
	const size_t textEnd = link.size() - kLinkEnd.size();
	size_t textStart = link.find("]>", kLinkStart.size());
	textStart = textStart == npos || textStart + 2 > textEnd ? kLinkStart.size() : textStart + 2;
	const size_t lastTab = textEnd > textStart ? link.rfind('\t', textEnd - 1) : npos;
	string path, height, width;
	if (lastTab != npos && lastTab >= textStart) {
		path = link.substr(lastTab + 1, textEnd - lastTab - 1);
		const size_t tab2 = lastTab > textStart ? link.rfind('\t', lastTab - 1) : npos;
		const size_t hStart = tab2 != npos && tab2 >= textStart ? tab2 + 1 : textStart;
		height = link.substr(hStart, lastTab - hStart);
		if (tab2 != npos && tab2 >= textStart) {
			const size_t tab3 = tab2 > textStart ? link.rfind('\t', tab2 - 1) : npos;
			const size_t wStart = tab3 != npos && tab3 >= textStart ? tab3 + 1 : textStart;
			width = link.substr(wStart, tab2 - wStart);
		}
	} else {
		path = link.substr(textStart, textEnd - textStart);
	}
	for (char& c : path)
		if (c == ':')
			c = '/';
	const double wmm = read_number(width), hmm = read_number(height);
	const double w = wmm * 7.2 / 2.54, h = hmm * 7.2 / 2.54, xoffset = -(wmm + 0.5) * 7.2 / 2.54;
	// "%lf" of a large size has more digits than a fixed buffer holds.
	const auto num = [](double v) { return std::string(cstring(nullptr, "%lf", v).c_str()); };
	return string("<floating:") + num(w) + ", " + num(h) + ", \"/Volumes/" + path + "\""
		+ ", anchor_len 5, side above, base top_below" + ", xoffset " + num(xoffset) + "></floating>";
}

// The hidden information of a link: fields 1, 2, 4 and 7 of its
// tab-separated fields, "-1" for each that is missing or empty.
string link_values(string hidden)
{
	const size_t ret = hidden.find(kReturnEscape);
	if (ret != npos)
		hidden.erase(ret);
	string fields[7];
	size_t n = 0, from = 0;
	while (n < 7) {
		const size_t sep = hidden.find(kTabEscape, from);
		fields[n++] = hidden.substr(from, sep == npos ? npos : sep - from);
		if (sep == npos)
			break;
		from = sep + kTabEscape.size();
	}
	string out;
	for (int k : { 0, 1, 3, 6 }) {
		if (!out.empty())
			out += ',';
		out += fields[k].empty() ? "-1" : fields[k];
	}
	return out;
}

// The value of a character mark "<\code>".
string mark_value(const string& code)
{
	static const struct {
		const char* code;
		const char* value;
	} kMarks[] = { { "!-", "2011" }, { "n", "000A" }, { "!n", "000A" }, { "r", "000D" }, { "!r", "000D" },
		{ "t", "0009" }, { "!t", "0009" }, { "p", "2008" }, { "!p", "2008" } };
	for (const auto& m : kMarks)
		if (code == m.code)
			return m.value;
	return code;
}

bool has_link_mark(const string& s)
{
	return s.find(kLinkStart) != npos || s.find(kLinkEnd) != npos || s.find(")[") != npos || s.find("]>") != npos;
}

bool is_kept_tag(const string& s, size_t lt)
{
	for (const char* kept : { "<qz:", "</qz>", "<0x", "<CharStyle:", "<ParaStyle:", "<in:", "</in>" })
		if (starts_with(s, lt, kept))
			return true;
	return false;
}

}  // namespace texttempl2zarvel_impl

cxTexttempl2Zarvel::cxTexttempl2Zarvel(const cstring& input)
	: cxTexttempl2Zarvel(input, true)
{
}

cxTexttempl2Zarvel::cxTexttempl2Zarvel(const cstring& input, bool addEnclosing)
	: wholeQXPTag(input)
	, addEnclosingPara(addEnclosing)
{
	convert();
}

void cxTexttempl2Zarvel::setQXPTag(cstring& input)
{
	using namespace texttempl2zarvel_impl;
	wholeQXPTag = input;
	convert();
}

void cxTexttempl2Zarvel::convert()
{
	using namespace texttempl2zarvel_impl;
	const string whole(wholeQXPTag.c_str(), wholeQXPTag.size());
	string result(fixedHeader.c_str());
	idTag = cstring();
	errPos = -1;
	errStr = cstring();
	const auto append_part = [&](size_t from, size_t to, bool firstPart) {
		convert_part(whole.substr(from, to - from), firstPart);
		result += qxpTag;
	};
	if (kNoInlineIDs < 1) {
		append_part(0, whole.size(), true);
	} else {
		bool firstPart = true;
		size_t partStart = 0, scan = 0;
		for (;;) {
			const size_t ls = whole.find(kLinkStart, scan);
			if (ls == npos)
				break;
			const size_t idStart = ls + kLinkStart.size();
			scan = idStart;
			const size_t backslash = whole.find('\\', idStart);
			int64_t id = 0;
			if (backslash == npos || !read_link_id(whole, idStart, backslash, id) || !is_inline_id(id))
				continue;
			const size_t le = whole.find(kLinkEnd, idStart);
			if (le == npos)
				continue;
			append_part(partStart, ls, firstPart);
			firstPart = false;
			const size_t linkEnd = le + kLinkEnd.size();
			result += floating_tag(whole.substr(ls, linkEnd - ls));
			partStart = scan = linkEnd;
		}
		if (partStart < whole.size())
			append_part(partStart, whole.size(), firstPart);
	}
	// Paragraphs follow each other without a line break between them.
	string joined;
	joined.reserve(result.size());
	for (size_t k = 0; k < result.size(); ++k)
		if (result[k] != '\n' || !starts_with(result, k + 1, kParaStyle))
			joined += result[k];
	wholeIDTag = cstring(joined);
}

void cxTexttempl2Zarvel::convert_part(const std::string& part, bool firstPart)
{
	using namespace texttempl2zarvel_impl;
	qxpTag = part;
	errPos = -1;
	errStr = cstring();

	// 1. The header: everything up to the line break before the first ":".
	const size_t colon = qxpTag.find(':');
	if (colon == npos) {
		if (starts_with(qxpTag, 0, kVersionHeader))
			qxpTag.clear();
	} else {
		const size_t nl = qxpTag.rfind('\n', colon);
		if (nl != npos)
			qxpTag.erase(0, nl + 1);
	}
	if (!fonts()) {
		idTag = "Error in Replacing Font Styles.";
		return;
	}
	if (!char_styles()) {
		idTag = "Error in Replacing Char Styles.";
		return;
	}
	if (!para_styles(firstPart)) {
		idTag = "Error in Replacing Paragraph Styles.";
		return;
	}
	if (!char_marks())
		idTag = "Error in Char Replacement.";
	if (!links())
		idTag = "Error in Link Replacement.";
	if (!remove_tags()) {
		idTag = cstring(nullptr, "Error in Replacing XTags at %d near '%s'.", static_cast<int>(errPos), errStr.c_str());
		return;
	}
	if (addEnclosingPara && !enclose_paragraphs(firstPart))
		idTag = "Error in Taking Care for Empty Paragraphs.";
}

// 2. <f"name"> -> <cFont:name>
bool cxTexttempl2Zarvel::fonts()
{
	using namespace texttempl2zarvel_impl;
	return replace_each(qxpTag, "<f\"", [](const string& s, size_t p, size_t& end, string& r) {
		const size_t q = s.find("\">", p + 3);
		if (q == npos)
			return false;
		string name = s.substr(p + 3, q - p - 3);
		if (name == "GenevaCE")
			name = "Geneva CE";
		r = "<cFont:" + style_name(name) + ">";
		end = q + 2;
		return true;
	});
}

// 3. <@name> -> <CharStyle:name>
bool cxTexttempl2Zarvel::char_styles()
{
	using namespace texttempl2zarvel_impl;
	return replace_each(qxpTag, "<@", [](const string& s, size_t p, size_t& end, string& r) {
		const size_t q = s.find('>', p + 2);
		if (q == npos)
			return false;
		r = "<CharStyle:" + style_name(s.substr(p + 2, q - p - 2)) + ">";
		end = q + 1;
		return true;
	});
}

// 4. @name: at the start of a paragraph -> <ParaStyle:name>; a part after an
// inline link continues its paragraph and loses the marks it begins with.
bool cxTexttempl2Zarvel::para_styles(bool firstPart)
{
	using namespace texttempl2zarvel_impl;
	if (firstPart) {
		if (starts_with(qxpTag, 0, "@")) {
			const size_t q = qxpTag.find(':', 1);
			if (q == npos)
				return false;
			qxpTag.replace(0, q + 1, kParaStyle + style_name(qxpTag.substr(1, q - 1)) + ">");
		}
	} else {
		size_t from = 0;
		while (from < qxpTag.size() && qxpTag[from] == '@') {
			const size_t q = qxpTag.find(':', from + 1);
			if (q == npos) {
				qxpTag.erase(0, from);
				return false;
			}
			from = q + 1;
		}
		qxpTag.erase(0, from);
	}
	return replace_each(qxpTag, "\n@", [](const string& s, size_t p, size_t& end, string& r) {
		const size_t q = s.find(':', p + 2);
		if (q == npos)
			return false;
		r = "\n" + kParaStyle + style_name(s.substr(p + 2, q - p - 2)) + ">";
		end = q + 1;
		return true;
	});
}

// 5. <\#number> and <\code> -> <0xXXXX>
bool cxTexttempl2Zarvel::char_marks()
{
	using namespace texttempl2zarvel_impl;
	const bool numbers = replace_each(qxpTag, "<\\#", [](const string& s, size_t p, size_t& end, string& r) {
		const size_t q = s.find('>', p + 3);
		if (q == npos)
			return false;
		const auto value = static_cast<SInt64>(cstring(s.substr(p + 3, q - p - 3)));
		char buf[32];
		std::snprintf(buf, sizeof buf, "<0x%.4lX>", static_cast<unsigned long>(value));
		r = buf;
		end = q + 1;
		return true;
	});
	if (!numbers)
		return false;
	return replace_each(qxpTag, "<\\", [](const string& s, size_t p, size_t& end, string& r) {
		const size_t q = s.find('>', p + 2);
		if (q == npos)
			return false;
		r = "<0x" + mark_value(s.substr(p + 2, q - p - 2)) + ">";
		end = q + 1;
		return true;
	});
}

// 6. Links -> <qz:values>text</qz>. The closing marks are searched from the
// start of the part; a link whose marks are missing or out of order stays as
// it is and fails the step. The text before a converted link holds none of
// the marks, so the searches go on behind it, unless a link's replacement
// brings marks of its own, which are then found again from the start.
bool cxTexttempl2Zarvel::links()
{
	using namespace texttempl2zarvel_impl;
	string out;
	size_t i = 0;
	bool ok = true;
	for (;;) {
		const size_t ls = qxpTag.find(kLinkStart, i);
		if (ls == npos)
			break;
		const size_t infoStart = ls + kLinkStart.size();
		const size_t bracket = qxpTag.find(")[", i);
		const size_t gt = qxpTag.find("]>", i);
		const size_t le = qxpTag.find(kLinkEnd, i);
		if (bracket == npos || gt == npos || le == npos || bracket < infoStart || gt < bracket + 2 || le < gt + 2) {
			ok = false;
			break;
		}
		const string replacement = "<qz:" + link_values(qxpTag.substr(infoStart, bracket - infoStart)) + ">"
			+ qxpTag.substr(gt + 2, le - gt - 2) + "</qz>";
		out.append(qxpTag, i, ls - i);
		out += replacement;
		i = le + kLinkEnd.size();
		if (has_link_mark(replacement)) {
			out.append(qxpTag, i, npos);
			qxpTag.swap(out);
			out.clear();
			i = 0;
		}
	}
	out.append(qxpTag, i, npos);
	qxpTag.swap(out);
	return ok;
}

// 7. Removes every XPress tag but the tagged-text tags made so far.
bool cxTexttempl2Zarvel::remove_tags()
{
	using namespace texttempl2zarvel_impl;
	string out;
	size_t i = 0;
	for (;;) {
		const size_t lt = qxpTag.find('<', i);
		if (lt == npos)
			break;
		size_t gt = qxpTag.find('>', lt + 1);
		// "<\>" is an escaped ">": the tag goes on to the next one.
		if (gt != npos && gt >= lt + 2 && qxpTag[gt - 2] == '<' && qxpTag[gt - 1] == '\\')
			gt = qxpTag.find('>', gt + 1);
		if (gt == npos) {
			const size_t pos = out.size() + (lt - i);
			out.append(qxpTag, i, npos);
			qxpTag.swap(out);
			errPos = static_cast<SInt32>(pos);
			errStr = cstring(qxpTag.substr(pos >= 50 ? pos - 50 : 0));
			return false;
		}
		if (is_kept_tag(qxpTag, lt))
			out.append(qxpTag, i, gt + 1 - i);
		else
			out.append(qxpTag, i, lt - i);
		i = gt + 1;
	}
	out.append(qxpTag, i, npos);
	qxpTag.swap(out);
	return true;
}

// 8. Every line without a paragraph style gets the last one of the part.
bool cxTexttempl2Zarvel::enclose_paragraphs(bool firstPart)
{
	using namespace texttempl2zarvel_impl;
	string out;
	string style;
	size_t line = 0;
	bool ok = true;
	for (;;) {
		if (starts_with(qxpTag, line, kParaStyle)) {
			const size_t gt = qxpTag.find('>', line + kParaStyle.size());
			if (gt == npos) {
				ok = false;
				out.append(qxpTag, line, npos);
				break;
			}
			style = qxpTag.substr(line + kParaStyle.size(), gt - line - kParaStyle.size());
		} else if (line > 0 || firstPart) {
			out += kParaStyle + style + ">";
		}
		const size_t nl = qxpTag.find('\n', line);
		if (nl == npos) {
			out.append(qxpTag, line, npos);
			break;
		}
		out.append(qxpTag, line, nl + 1 - line);
		line = nl + 1;
	}
	qxpTag.swap(out);
	return ok;
}
