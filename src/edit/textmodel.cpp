// textmodel::insert and its helpers: header marks, the empty-value rule,
// HTML values, the attribute carry-over into converted text, the first
// paragraph style, quote conversion, face requests, automatic loading and
// the text log.

#include "edit/textmodel.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/corestate.h"
#include "base/textconv.h"
#include "document/cdocument.h"
#include "edit/edithooks.h"
#include "edit/facerequests.h"
#include "edit/parastyle.h"
#include "edit/quotes.h"
#include "edit/textstyles.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"
#include "text/ctag.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace textmodel {

namespace {

constexpr const char* kZeroSpace = "\xE2\x80\x8B";  // U+200B
constexpr size_t kMaxLoggedText = 5000000;
// Where the local attributes go in converted HTML (written in two pieces: no
// trigraph).
constexpr const char* kAttrMark = "<??" "?>";

// The twelve marks of the empty-value rule (views: a value of another
// length is told apart by its length, without reading its bytes).
constexpr std::string_view kMarks[] = { "%!TT", "%!PP", "%!P+", "%!T+", "%!CC", "%!XT", "%!DD", "%!DN", "%!ND",
	"%!NN", "<ASCII-WIN>", "<ASCII-MAC>" };

long L(int64_t v) { return static_cast<long>(v); }

bool is_bare_mark(const cstring& s)
{
	const std::string_view v(s);
	for (const std::string_view m : kMarks)
		if (v == m)
			return true;
	return false;
}

// The length of the literal is known here, so the test is one comparison of
// that many bytes (the insert asks it several times for every value).
template <size_t N>
bool starts_with(const cstring& s, const char (&p)[N])
{
	return s.size() >= N - 1 && std::memcmp(s.data(), p, N - 1) == 0;
}

// The range of the placeholder tag in story: the start run holding tag (or a
// tag of the same placeholder and record), its position and length. False
// when the story holds no such run.
bool tag_range(ctextmodel* story, IDataLinkDataTagTextAttr* tag, int32& pos, int32& len)
{
	if (!story || !story->fText || !tag)
		return false;
	clist_iterator<ctext::style> it(&story->fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next()) {
		auto* t = dynamic_cast<ctag*>(r->fProperty);
		if (!t || !t->fData)
			continue;
		if (t->fData != tag && qz_tag_changed(t->fData, tag))
			continue;
		int32 outpos = -1, outlen = 0;
		ctext::style* endTag = nullptr;
		if (story->find_style("qz", r->get_pos(), outpos, outlen, endTag, ctextmodel::kForward) && outpos >= 0) {
			pos = outpos;
			len = outlen;
			return true;
		}
	}
	return false;
}

// Inserts the attribute marker behind every attribute reset "<c...:>" of s.
void mark_attribute_resets(cstring& s)
{
	size_t at = 0;
	while ((at = s.find("<c", at)) != std::string::npos) {
		size_t e = at + 2;
		while (e < s.size() && std::isalnum(static_cast<unsigned char>(s[e])))
			++e;
		if (s.compare(e, 2, ":>") == 0) {
			s.insert(e + 2, kAttrMark);
			at = e + 2 + 5;
		} else {
			at += 2;
		}
	}
}

template <class T>
std::unique_ptr<T> local_prop(ctextmodel* story, PMIID iid, int32 pos)
{
	int32 s = -1, l = 0;
	return std::unique_ptr<T>(story->get_property<T>(iid, pos, true, s, l));
}

// The local attribute overrides at pos as attribute tags; outerFace gets the
// face when a face override is there.
cstring carried_attributes(ctextmodel* story, int32 pos, cstring& outerFace, bool& hasFace)
{
	cstring out;
	const auto tag = [](PMIID iid) { return ctext::get_tag_name(iid); };
	const auto real = [&](PMIID iid, bool nonNegative) {
		auto v = local_prop<crealval>(story, iid, pos);
		if (v && v->is_valid() && v->get_value() != -9999.0 && !(nonNegative && v->get_value() < 0))
			out += cstring(nullptr, "<%s:%f>", tag(iid).c_str(), v->get_value());
	};
	const auto text = [&](PMIID iid) {
		auto v = local_prop<cstringval>(story, iid, pos);
		if (v && v->is_valid() && !v->get_value().empty())
			out += cstring(nullptr, "<%s:%s>", tag(iid).c_str(), v->get_value().c_str());
	};
	const auto colour = [&](PMIID iid) {
		auto v = local_prop<ccolor>(story, iid, pos);
		if (v && v->is_valid() && v->fName != "undef" && v->fName != "##gray##")
			out += cstring(nullptr, "<%s:%s>", tag(iid).c_str(), v->write(cproperty::kContent).c_str());
	};
	real(IID_IFONTSIZE, false);
	text(IID_IFONTNAME);
	{
		auto v = local_prop<cstringval>(story, IID_IFONTFACE, pos);
		if (v && v->is_valid()) {
			hasFace = true;
			outerFace = v->get_value();
			if (!v->get_value().empty())
				out += cstring(nullptr, "<%s:%s>", tag(IID_IFONTFACE).c_str(), v->get_value().c_str());
		}
	}
	colour(IID_IFONTCOLOR);
	real(IID_IFONTTINT, true);
	{
		auto v = local_prop<cint32val>(story, IID_ISTRIKETHRU, pos);
		if (v && v->is_valid())
			out += cstring(nullptr, "<%s:%ld>", tag(IID_ISTRIKETHRU).c_str(), static_cast<long>(v->get_value()));
	}
	colour(IID_ISTRIKETHRU_COLOR);
	real(IID_ISTRIKETHRU_TINT, true);
	real(IID_ISTRIKETHRU_OFFSET, false);
	real(IID_ISTRIKETHRU_WEIGHT, false);
	text(IID_IUNDERLINE);
	colour(IID_IUNDERLINE_COLOR);
	real(IID_IUNDERLINE_TINT, true);
	real(IID_IUNDERLINE_OFFSET, false);
	real(IID_IUNDERLINE_WEIGHT, false);
	real(IID_ILEADING, false);
	real(IID_IBASELINESHIFT, false);
	text(IID_IPOSITION);
	return out;
}

// The longest prefix of s of at most n bytes that ends on a character
// boundary.
size_t utf8_cut(const cstring& s, size_t n)
{
	if (n >= s.size())
		return s.size();
	while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
		--n;
	return n;
}

}  // namespace

ErrorCode load_placeholders(ctextmodel* story, int32 pos, int32 len, IDataLinkDataTagTextAttr* current)
{
	const auto loader = edit::get_hooks().placeholder_loader;
	return loader ? loader(story, pos, len, current) : 0;
}

cstring normalise_mark(cstring s)
{
	if (s.size() < 4 || s[0] != '%')
		return s;
	const char c = s[1];
	if (c != '?' && c != '1' && c != '%' && c != '2')
		return s;
	const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(s[2])));
	const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(s[3])));
	static constexpr char kNames[][3] = { "TT", "DD", "DN", "ND", "NN", "XT", "PP", "CC", "P+", "T+" };
	for (const char* n : kNames)
		if (n[0] == a && n[1] == b) {
			s.replace(1, 1, "!");
			return s;
		}
	return s;
}

namespace {
int64_t stLogTextInserts = 0;
}

int64_t log_text_inserts() { return stLogTextInserts; }

int64_t set_log_text_inserts(int64_t mode)
{
	const int64_t old = stLogTextInserts;
	stLogTextInserts = mode;
	return old;
}

void wlog_text(const char* trail, const char* rstr)
{
	const int64_t mode = stLogTextInserts;
	if (mode == 0)
		return;
	if (trail && *trail)
		wlog("\n### LOGTEXT : %s\n", trail);
	if (!rstr || !*rstr) {
		wlog(cstring("--empty string--\n"));
		return;
	}
	cstring text(rstr);
	size_t more = 0;
	if (text.size() > kMaxLoggedText) {
		// The cut falls on a character boundary, so the log stays UTF-8.
		const size_t keep = utf8_cut(text, kMaxLoggedText);
		more = text.size() - keep;
		text.resize(keep);
	}
	if (mode & 2) {
		cstring esc;
		esc.reserve(text.size());
		for (char ch : text) {
			if (ch == '\n')
				esc += "\\n";
			else if (ch == '\r')
				esc += "\\r";
			else
				esc += ch;
		}
		text = esc;
	}
	wlog(text);
	if (more > 0)
		wlog("... and %ld bytes more\n\n", static_cast<long>(more));
	else
		wlog(cstring("### end of text\n\n"));
}

const char* end_of_tag(const char* str)
{
	if (!str)
		return nullptr;
	for (const char* p = str; *p; ++p) {
		if (*p == '\\') {
			if (!p[1])
				return nullptr;
			++p;
			continue;
		}
		if (p[0] == '<' && p[1] == '0' && (p[2] == 'x' || p[2] == 'X')) {
			bool hex = true;
			for (int i = 3; i < 7 && hex; ++i)
				hex = std::isxdigit(static_cast<unsigned char>(p[i])) != 0;
			if (hex && p[7] == '>') {
				p += 7;
				continue;
			}
		}
		if (*p == '>')
			return p;
	}
	return nullptr;
}

void para_style_2_char_style(ctextmodel* story, const cstring& styleName, cstring& startTags, cstring& endTags)
{
	startTags = cstring();
	endTags = cstring();
	cdocument* doc = story ? story->get_document() : nullptr;
	cstyle* style = doc ? doc->find_style(styleName, IID_IPARASTYLE) : nullptr;
	if (!style)
		return;
	get_style_prop<cstringval>(style, IID_IFONTNAME, startTags, endTags);
	get_style_prop<cstringval>(style, IID_IFONTFACE, startTags, endTags);
	get_style_prop<crealval>(style, IID_IFONTSIZE, startTags, endTags);
	get_style_prop<ccolor>(style, IID_IFONTCOLOR, startTags, endTags);
	get_style_prop<crealval>(style, IID_IFONTTINT, startTags, endTags);
	get_style_prop<cstringval>(style, IID_ILANGUAGE, startTags, endTags);
	get_style_prop<cstringval>(style, IID_IPOSITION, startTags, endTags);
	get_style_prop<crealval>(style, IID_IBASELINESHIFT, startTags, endTags);
	get_style_prop<cstringval>(style, IID_IUNDERLINE, startTags, endTags);
	get_style_prop<crealval>(style, IID_IUNDERLINE_OFFSET, startTags, endTags);
	get_style_prop<crealval>(style, IID_IUNDERLINE_WEIGHT, startTags, endTags);
	get_style_prop<ccolor>(style, IID_IUNDERLINE_COLOR, startTags, endTags);
	get_style_prop<crealval>(style, IID_IUNDERLINE_TINT, startTags, endTags);
	get_style_prop<cint32val>(style, IID_ISTRIKETHRU, startTags, endTags);
	get_style_prop<ccolor>(style, IID_ISTRIKETHRU_COLOR, startTags, endTags);
	get_style_prop<crealval>(style, IID_ISTRIKETHRU_TINT, startTags, endTags);
	get_style_prop<crealval>(style, IID_ITRACKKERN, startTags, endTags);
	get_style_prop<crealval>(style, IID_IPAIRKERN, startTags, endTags);
}

cstring fix_stylename(const cstring& str)
{
	const char* t = s_UTF8Str2TaggedText(str.c_str());
	return cstring(t ? t : "");
}

bool check_stylename(const cstring& str)
{
	if (str.empty() || str[0] == ':')
		return false;
	for (size_t at = str.find("::"); at != std::string::npos; at = str.find("::", at + 1))
		if (at < 3 || str.compare(at - 3, 3, "\\\\\\") != 0)
			return false;
	if (str.back() == ':') {
		const size_t n = str.size();
		if (!(n > 4 && str.compare(n - 4, 3, "\\\\\\") == 0))
			return false;
	}
	return true;
}

void replace_special(cstring& str, const cstring& rpl)
{
	if (rpl.empty())
		return;
	str.replace_all(rpl, "\\" + rpl);
}

ErrorCode insert(ctextmodel* story, const char* istr, int32 ipos, int32 ilen, IDataLinkDataTagTextAttr* currentTag,
	bool autoLoad, const PMRect_&, bool justifyIndex)
{
	// 1. The kind of change is decided on the length handed in.
	if (!story)
		return kNoTextModelErr;
	const char* const org = istr ? istr : "";
	const bool replacing = ilen > 0;
	if (replacing)
		wlog("# Replacing text at [%ld, %ld]\n", L(ipos), L(ipos + ilen));
	else
		wlog("# Inserting text at %ld\n", L(ipos));
	wlog_text("INSERT TAGGED TEXT (ORG)", org);

	// 2. Clamping. The span of the story's own text, read once for the
	// clamping and the cell test (4), which change nothing.
	const int32 span = story->GetPrimaryStoryThreadSpan();
	int32 pos = ipos, len = ilen;
	// A range inside the story's own text needs no clamping: the total
	// length (with the tables' texts) is never below that text's span.
	const bool inside = pos >= 0 && len >= 0 && pos + len <= span - 1;
	if (justifyIndex && !inside && justify_index(story, &pos, &len) != 0) {
		wlog(replacing ? "# Replacing text failed, textposition out of range\n"
					   : "# Inserting text failed, textposition out of range\n");
		return kNoTextModelErr;
	}
	if (!replacing)
		len = 0;

	// 3. The story position and the header mark (on our own copy: the
	// caller's text is never changed).
	const int32 storyPos = pos;
	cstring text = normalise_mark(cstring(org));

	// 4. Table cells.
	ctextmodel* target = story;
	bool inDesignStyle = true;
	if (pos >= span && span > 0) {
		ctextmodel* cell = nullptr;
		const int32 cellPos = story->id_index_2_pdf_index(pos, cell, nullptr);
		if (!cell) {
			wlog("# Cannot replace text, table cell at text position %ld not found.\n", L(pos));
			return kTableCellNotFoundErr;
		}
		target = cell;
		pos = cellPos;
		int32 cellLen = cell->TotalLength() - 1;
		if (cellLen < 0)
			cellLen = 0;
		if (len < 0 || pos + len > cellLen)
			len = std::max<int32>(0, cellLen - pos);
		inDesignStyle = false;
	}

	// 5. Empty values.
	if (text.empty() || is_bare_mark(text)) {
		if (currentTag) {
			int32 tpos = -1, tlen = 0;
			const bool found = tag_range(target, currentTag, tpos, tlen);
			if (!found || (pos >= tpos && len >= tlen)) {
				text = kZeroSpace;
				wlog("# Inserting zero space <0x200B> at %ld\n", L(pos));
			}
		} else {
			text = cstring();
		}
	}

	// 6. Style modes.
	bool ignParaProperties = true, setFirstPara = true, removeOverrides = false;
	const bool plainTT = starts_with(text, "%!TT");
	if (starts_with(text, "%!PP") || starts_with(text, "%!CC") || starts_with(text, "%!P+") ||
		starts_with(text, "%!T+")) {
		if (starts_with(text, "%!CC"))
			setFirstPara = false;
		if (starts_with(text, "%!P"))
			ignParaProperties = false;
		if (starts_with(text, "%!PP"))
			removeOverrides = true;
		text.replace(0, 4, "%!TT");
	}

	// 7. HTML.
	if (text.size() >= 10 && text.compare(4, 6, "_html_") == 0) {
		const char* utf8 = s_TaggedText2UTF8Str(text.c_str() + 10);
		const cstring html(utf8 ? utf8 : "");
		cstring converted;
		const auto converter = edit::get_hooks().html_converter;
		if (converter && converter(html, converted, -1) == 0) {
			text = converted;
			if (text.compare(4, 11, "<ParaStyle:") != 0 && text.size() >= 4)
				text.insert(4, kAttrMark);
			text.replace_all("<CharStyle:>", cstring("<CharStyle:>") + kAttrMark);
			mark_attribute_resets(text);
		}
	}

	// 8. Attribute carry-over.
	cstring outerFace;
	if (text.find(kAttrMark) != std::string::npos) {
		bool hasFace = false;
		const cstring attrs = carried_attributes(target, pos, outerFace, hasFace);
		text.replace_all(kAttrMark, attrs);
	}

	// 9. The first paragraph style.
	if (starts_with(text, "%!TT<ParaStyle:")) {
		if (const char* e = end_of_tag(text.c_str() + 15)) {
			const size_t end = static_cast<size_t>(e - text.c_str());
			const cstring name = text.substr(15, end - 15);
			if (setFirstPara) {
				text::format(target, pos, 0, name.c_str(), removeOverrides || plainTT, 1);
			} else {
				// "%!CC": the style's attributes as character tags, never a
				// paragraph style.
				cstring startTags, endTags;
				para_style_2_char_style(target, name, startTags, endTags);
				text.replace(0, end + 1, "%!TT");
				text.insert(4, startTags);
				const size_t next = text.find("<ParaStyle:", 4 + startTags.size());
				if (next == std::string::npos)
					text += endTags;
				else
					text.insert(next, endTags);
			}
			removeOverrides = false;
		}
	}
	// 10. "%!PP" without a paragraph style.
	if (removeOverrides)
		target->remove_local_overrides(pos, nullptr);

	// 11. Quote conversion.
	const int32 oldSpan = target->GetPrimaryStoryThreadSpan();
	const int64_t local = preferences::get_convert_quotas(false);
	int64_t savedGlobal = -1;
	if (local != preferences::kQuotasUseGlobal && local != preferences::kQuotasUndef) {
		savedGlobal = preferences::get_convert_quotas(true);
		preferences::set_convert_quotas(local, true);
	}
	target->fTypographicQuotas = true;

	// 12. The story's own operation.
	ErrorCode result = replacing
		? target->replace_text(text, pos, len, ignParaProperties, cstring(), ctextmodel::kRight)
		: target->insert_text(text, pos, inDesignStyle, nullptr, ignParaProperties, cstring(), ctextmodel::kRight);
	const int32 insertedLen = target->GetPrimaryStoryThreadSpan() - oldSpan + (replacing ? len : 0);
	target->fTypographicQuotas = false;
	if (savedGlobal >= 0)
		preferences::set_convert_quotas(savedGlobal, true);

	if (result == 0) {
		// The in-text tags of the new text become their frames.
		if (insertedLen > 0)
			if (const auto creator = edit::get_hooks().inline_creator)
				creator(target, pos, insertedLen);
		// 13. Face requests.
		text::resolve_face_requests(target, outerFace);
		// 14. Automatic loading, on the story handed in.
		if (autoLoad && insertedLen > 0) {
			wlog("# Autoloading (tagged) text %ld-%ld\n", L(storyPos), L(storyPos + insertedLen));
			load_placeholders(story, storyPos, insertedLen, currentTag);
			wlog("# Autoloading (tagged) text %ld-%ld successfull done\n", L(storyPos),
				L(storyPos + insertedLen));
		}
	}
	// 15.
	if (result != 0)
		wlog(replacing ? "# Replacing text failed with error %d\n" : "# Inserting text failed with error %d\n",
			static_cast<int>(result));
	else if (replacing)
		wlog("# Replacing text at [%ld, %ld] done successfully\n", L(storyPos), L(storyPos + len));
	else
		wlog("# (2) Inserting text at %ld done successfully\n", L(storyPos));
	return result;
}

}  // namespace textmodel
