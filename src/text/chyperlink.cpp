#include "text/chyperlink.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/textconv.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace {

// The zoom names a page destination may end in: canonical name, then the
// bracketed names that select it (English, German, French, Japanese).
struct zoom_row {
	const char* canonical;
	const char* names[4];
};

const zoom_row kZooms[] = {
	{"Fixed", {"[Fixed]", "[Fester Wert]", "[Fixe]", "[固定]"}},
	{"Fit View", {"[Fit View]", "[Ansicht einpassen]", "[Vue entière]", "[描画領域の幅に合わせる]"}},
	{"Fit in Window", {"[Fit in Window]", "[In Fenster einpassen]", "[Taille écran]", "[全体表示]"}},
	{"Fit Width", {"[Fit Width]", "[Breite einpassen]", "[Pleine largeur]", "[幅に合わせる]"}},
	{"Fit Height", {"[Fit Height]", "[Höhe einpassen]", "[Page entière]", "[高さに合わせる]"}},
	{"Fit Visible", {"[Fit Visible]", "[Sichtbaren Bereich einpassen]", "[Contenu]", "[可視全体]"}},
	{"Inherit Zoom", {"[Inherit Zoom]", "[Zoom übernehmen]", "[Hériter du zoom]", "[ズーム設定維持]"}},
};

const char* const kPageWords[] = {"Page", "Seite", "ページ"};

// The import protects "\\", "\<" and "\>" as these private-use characters
// (UTF-8 EE BC 90 to 92), and the character escapes of "<" and ">" as EE BC
// 93 and 94, before it hands a definition over.
bool protected_char(const std::string& s, size_t i, char& c)
{
	if (i + 2 >= s.size() || static_cast<unsigned char>(s[i]) != 0xEE || static_cast<unsigned char>(s[i + 1]) != 0xBC)
		return false;
	switch (static_cast<unsigned char>(s[i + 2])) {
	case 0x90: c = '\\'; return true;
	case 0x91: c = '<'; return true;
	case 0x92: c = '>'; return true;
	case 0x93: c = '<'; return true;
	case 0x94: c = '>'; return true;
	default: return false;
	}
}

bool is_surrogate(unsigned long v) { return v >= 0xD800 && v <= 0xDFFF; }

// A character escape at s[i] ("<0xXXXX>", "<XXXX>"; a high and a low
// surrogate escape in a row make one character): its UTF-8 form goes to out
// and the bytes taken are answered; 0 when there is none. A lone surrogate
// reads as U+FFFD.
size_t read_escape(const std::string& s, size_t i, cstring& out)
{
	char digits[5];
	short len = 0;
	// The string is terminated, so the recogniser stops at its end.
	if (!is_tagged_char(s.c_str() + i, digits, &len))
		return 0;
	unsigned long cp = std::strtoul(digits, nullptr, 16);
	size_t taken = static_cast<size_t>(len);
	if (cp >= 0xD800 && cp <= 0xDBFF) {
		short len2 = 0;
		if (is_tagged_char(s.c_str() + i + taken, digits, &len2)) {
			const unsigned long lo = std::strtoul(digits, nullptr, 16);
			if (lo >= 0xDC00 && lo <= 0xDFFF) {
				cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
				taken += static_cast<size_t>(len2);
			}
		}
	}
	if (is_surrogate(cp))
		cp = 0xFFFD;
	out += cstring::fromUnicode(static_cast<UInt32>(cp));
	return taken;
}

// The value of a key tag from s[i] up to its closing ">" at nesting depth 0.
// Answers the index behind that ">", or npos when the text ends first.
size_t read_value(const std::string& s, size_t i, cstring& value)
{
	long depth = 0;
	const size_t n = s.size();
	while (i < n) {
		const char c = s[i];
		char p;
		if (c == '\0') {  // values hold no NUL (the writer could not write it)
			++i;
		} else if (c == '\\') {
			// The escaped byte is taken as it is; a final backslash is dropped.
			if (i + 1 < n && s[i + 1] != '\0')
				value += s[i + 1];
			i += 2;
		} else if (c == '<') {
			if (const size_t taken = read_escape(s, i, value)) {
				i += taken;
				continue;
			}
			++depth;
			value += c;
			++i;
		} else if (c == '>') {
			if (depth == 0)
				return i + 1;
			--depth;
			value += c;
			++i;
		} else if (protected_char(s, i, p)) {
			value += p;
			i += 3;
		} else {
			value += c;
			++i;
		}
	}
	return std::string::npos;
}

// The character of the UTF-8 sequence at s[i] and its length. A byte that
// starts no complete sequence reads as U+FFFD of one byte, so that a broken
// sequence never takes the ASCII bytes behind it; overlong forms, surrogates
// and values past U+10FFFF read as U+FFFD.
unsigned long next_char(const std::string& s, size_t i, size_t& used)
{
	const unsigned char b = static_cast<unsigned char>(s[i]);
	used = 1;
	if (b < 0x80)
		return b;
	const size_t more = b >= 0xC2 && b <= 0xDF ? 1 : (b >= 0xE0 && b <= 0xEF ? 2 : (b >= 0xF0 && b <= 0xF4 ? 3 : 0));
	if (more == 0 || i + more >= s.size())
		return 0xFFFD;
	unsigned long cp = b & (0x3F >> more);
	for (size_t k = 1; k <= more; ++k) {
		const unsigned char c = static_cast<unsigned char>(s[i + k]);
		if ((c & 0xC0) != 0x80)
			return 0xFFFD;
		cp = (cp << 6) | (c & 0x3F);
	}
	used = more + 1;
	static const unsigned long kSmallest[] = {0, 0x80, 0x800, 0x10000};
	if (cp < kSmallest[more] || is_surrogate(cp) || cp > 0x10FFFF)
		return 0xFFFD;
	return cp;
}

// value in the written form: backslash and angle brackets escaped, every
// character beyond 7-bit ASCII as "<0xXXXX>" (a pair beyond the BMP), NUL
// left out.
void append_escaped(cstring& out, const cstring& value)
{
	const std::string& s = value;
	size_t i = 0;
	while (i < s.size()) {
		size_t used = 1;
		const unsigned long cp = next_char(s, i, used);
		i += used;
		if (cp < 0x80) {
			if (cp == '\\' || cp == '<' || cp == '>')
				out += '\\';
			if (cp != 0)
				out += static_cast<char>(cp);
			continue;
		}
		// cp is at most U+10FFFF (next_char), so each unit has four digits.
		const unsigned v = static_cast<unsigned>(cp);
		char buf[40];
		if (v > 0xFFFF)
			std::snprintf(buf, sizeof buf, "<0x%.4X><0x%.4X>", 0xD800 + ((v - 0x10000) >> 10), 0xDC00 + (v & 0x3FF));
		else
			std::snprintf(buf, sizeof buf, "<0x%.4X>", v);
		out += buf;
	}
}

void put_tag(cstring& out, const char* key, const cstring& value)
{
	out += '<';
	out += key;
	out += ':';
	append_escaped(out, value);
	out += '>';
}

// Six decimals as "%f" gives in the C locale.
cstring fixed6(double v)
{
	char buf[400];
	const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
	return r.ec == std::errc() ? cstring(std::string(buf, r.ptr)) : cstring("0.000000");
}

// The keys of the definition text, each with the field it stands for: a text,
// a number, or a field that reads and writes in its own way. set_key reads
// every key by this table, definition() writes by it.
enum class key_kind { kText, kNumber, kHidden, kVisible, kZoomFactor };

struct link_key {
	const char* name;
	key_kind kind;
	cstring chyperlink_fields::*text = nullptr;
	int32 chyperlink_fields::*number = nullptr;

	constexpr link_key(const char* n, cstring chyperlink_fields::*f) : name(n), kind(key_kind::kText), text(f) {}
	constexpr link_key(const char* n, int32 chyperlink_fields::*f) : name(n), kind(key_kind::kNumber), number(f) {}
	constexpr link_key(const char* n, key_kind k) : name(n), kind(k) {}
};

using F = chyperlink_fields;
constexpr link_key kKeys[] = {
	{"HyperlinkName", &F::fName},
	{"HyperlinkDest", &F::fHyperlinkDest},
	{"HyperlinkDestFile", &F::fHyperlinkDestFile},
	{"CharStyleRef", &F::fCharStyleRef},
	{"BrdrWidth", &F::fBrdrWidth},
	{"BrdrHilight", &F::fBrdrHilight},
	{"BrdrStyle", &F::fBrdrStyle},
	{"BrdrColor", &F::fBrdrColor},
	{"HyperlinkDestName", &F::fDestName},
	{"HyperlinkDestUrl", &F::fDestURL},
	{"HyperlinkDestPageZoomType", &F::fGotoZoom},
	{"HyperlinkDestKey", &F::fHyperlinkDestKey},
	{"HyperlinkLength", &F::fHyperlinkLength},
	{"HyperlinkStartOffset", &F::fHyperlinkStartOffset},
	{"HyperlinkDestPage", &F::fGotoPage},
	// The flags read as the inverse of their names: "Hidden" 0 hides.
	{"Hidden", key_kind::kHidden},
	{"BrdrVisible", key_kind::kVisible},
	{"HyperlinkDestPageZoomFactor", key_kind::kZoomFactor},
};

// What a destination definition writes, and what any other hyperlink
// writes, in order.
const char* const kDefinitionKeys[] = {"HyperlinkDestName", "HyperlinkDestUrl", "HyperlinkDestKey", "Hidden",
	"HyperlinkDestPage", "HyperlinkDestPageZoomType", "HyperlinkDestPageZoomFactor"};
const char* const kLinkKeys[] = {"HyperlinkName", "HyperlinkDest", "HyperlinkDestFile", "HyperlinkDestKey",
	"CharStyleRef", "HyperlinkLength", "HyperlinkStartOffset", "Hidden", "BrdrVisible", "BrdrWidth", "BrdrHilight",
	"BrdrStyle", "BrdrColor"};

const link_key* find_key(std::string_view name)
{
	for (const link_key& k : kKeys) {
		if (name == k.name)
			return &k;
	}
	return nullptr;
}

// The value a key writes; a page link writes its destination as file,
// " Page ", number and the bracketed zoom.
cstring key_text(const chyperlink_fields& h, const link_key& k)
{
	switch (k.kind) {
	case key_kind::kText:
		if (k.text == &F::fHyperlinkDest && h.fType == F::kTypePage) {
			cstring dest = h.fGotoPath;
			dest += cstring(nullptr, " Page %ld [", h.fGotoPage);
			dest += h.fGotoZoom;
			dest += "]";
			return dest;
		}
		return h.*k.text;
	case key_kind::kNumber:
		return cstring(nullptr, "%ld", h.*k.number);
	case key_kind::kHidden:
		return h.fHidden ? "0" : "1";
	case key_kind::kVisible:
		return h.fBrdrVisible ? "1" : "0";
	case key_kind::kZoomFactor:
		return fixed6(h.fGotoZoomFactor);
	}
	return cstring();
}

int32 add_saturating(int32 a, int32 b)
{
	int32 sum;
	if (__builtin_add_overflow(a, b, &sum))
		return b > 0 ? std::numeric_limits<int32>::max() : std::numeric_limits<int32>::min();
	return sum;
}

// v as an enumeration value from 0 to last; other values give fallback (an
// enumeration cannot hold values outside its range).
template <class E>
E in_range(int32 v, E last, E fallback)
{
	return v >= 0 && v <= static_cast<int32>(last) ? static_cast<E>(v) : fallback;
}

// The names of the highlight and zoom values; a value not listed has the
// fallback name and a name not listed the fallback value.
template <class E>
struct named {
	const char* name;
	E value;
};

const named<chyperlink::HyperlinkHilight> kHilights[] = {{"None", chyperlink::kNoHyperlinkHilight},
	{"Invert", chyperlink::kInvertHyperlinkHilight}, {"Inset", chyperlink::kInsetHyperlinkHilight},
	{"Outline", chyperlink::kOutlineHyperlinkHilight}};

const named<chyperlink::DestinationType> kZoomTypes[] = {{"Fixed", chyperlink::DestXYZ},
	{"Fit View", chyperlink::DestFitR}, {"Fit in Window", chyperlink::DestFit}, {"Fit Width", chyperlink::DestFitH},
	{"Fit Height", chyperlink::DestFitV}, {"Fit Visible", chyperlink::DestFitBH}};

template <class E, size_t N>
const char* name_of(const named<E> (&table)[N], E value, const char* fallback)
{
	for (const named<E>& row : table) {
		if (row.value == value)
			return row.name;
	}
	return fallback;
}

template <class E, size_t N>
E value_of(const named<E> (&table)[N], const cstring& name, E fallback)
{
	for (const named<E>& row : table) {
		if (name == row.name)
			return row.value;
	}
	return fallback;
}

bool ends_with(std::string_view s, std::string_view tail)
{
	return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// --- construction ---

chyperlink::chyperlink(const UIDRef& uidref, const cstring& name, const cstring& destName, const cstring& destType,
	const cstring& destInfo, int32 visible, int32 borderwidth, int32 style, int32 hilite, UID colorUID,
	int32 zoomType, double zoomPercent, const PMRect_& zoomRect)
	: cproperty(uidref, IID_IHYPERLINK_START)
{
	fID = uidref.fUID.Get();
	fType = String2Type(destType);
	fName = name;
	fHidden = visible == 0;
	fBrdrVisible = visible != 0;
	fBrdrWidth = Width2String(borderwidth);
	fBrdrHilight = Hilight2String(in_range(hilite, kOutlineHyperlinkHilight, kNoHyperlinkHilight));
	fBrdrStyle = Style2String(in_range(style, kHyperlinkDashedOutline, kHyperlinkSolidOutline));
	fBrdrColor = "";
	fBrdrColorUID = colorUID;
	fDestName = destName;
	fDestURL = destInfo;
	fGotoZoom = ZoomType2String(in_range(zoomType, DestFitBV, DestXYZ));
	fGotoZoomFactor = zoomPercent;
	fGotoZoomRect = zoomRect;
	if (fType == kTypePage || fType == kTypeAnchor)
		fGotoPage = static_cast<SInt32>(destInfo);
}

chyperlink::chyperlink(const cstring& content, Type type, int32 ID, bool isStart)
	: cproperty(isStart ? IID_IHYPERLINK_START : IID_IHYPERLINK_END)
{
	fID = ID;
	fType = type;
	read_data(content);
}

chyperlink::chyperlink(cdocobject* parent, const cstring& content, Type type, int32 ID, bool isStart)
	: cproperty(GetNewUIDRef(parent), isStart ? IID_IHYPERLINK_START : IID_IHYPERLINK_END)
{
	fID = ID;
	fType = type;
	read_data(content);
}

chyperlink::chyperlink(const chyperlink* org) : cproperty(org ? org->fInterfaceID : IID_IHYPERLINK_START)
{
	if (org)
		static_cast<chyperlink_fields&>(*this) = *org;
}

chyperlink::chyperlink(cdocobject* parent, const chyperlink* org)
	: cproperty(GetNewUIDRef(parent), org ? org->fInterfaceID : IID_IHYPERLINK_START)
{
	if (org)
		static_cast<chyperlink_fields&>(*this) = *org;
}

chyperlink::chyperlink(cdocobject* parent, const chyperlink* org, bool isStart)
	: cproperty(GetNewUIDRef(parent), isStart ? IID_IHYPERLINK_START : IID_IHYPERLINK_END)
{
	if (org)
		static_cast<chyperlink_fields&>(*this) = *org;
}

chyperlink::chyperlink(const chyperlink* org, bool isStart)
	: cproperty(isStart ? IID_IHYPERLINK_START : IID_IHYPERLINK_END)
{
	if (org)
		static_cast<chyperlink_fields&>(*this) = *org;
}

cproperty* chyperlink::duplicate(IDataBase*, IDataBase*) { return new chyperlink(this); }

cproperty* chyperlink::duplicate_tag(IDataBase*) { return new chyperlink(this); }

// --- definition text ---

cstring chyperlink::definition() const
{
	cstring out;
	const std::span<const char* const> keys =
		fType == kTypeDestDef ? std::span<const char* const>(kDefinitionKeys) : std::span<const char* const>(kLinkKeys);
	for (const char* name : keys)
		put_tag(out, name, key_text(*this, *find_key(name)));
	return out;
}

cstring chyperlink::write(info_type tp) const
{
	if (tp == kName)
		return get_tagname();
	const cstring body = fInterfaceID == IID_IHYPERLINK_START ? definition() : cstring();
	if (tp == kContent)
		return body;
	// The "=" marks a definition for the tagged-text import; an end mark has
	// none.
	cstring out = "<";
	out += get_tagname();
	out += body.empty() ? ":" : ":=";
	out += body;
	out += ">";
	return out;
}

void chyperlink::set_key(const std::string& key, const cstring& value)
{
	const link_key* k = find_key(key);
	if (!k)
		return;
	switch (k->kind) {
	case key_kind::kText:
		this->*k->text = value;
		break;
	case key_kind::kNumber: {
		// The integer reading goes through a double: beyond 2^53 a number
		// would not read back as written.
		constexpr int32 kExact = int32(1) << 53;
		this->*k->number = std::clamp(static_cast<SInt32>(value), -kExact, kExact);
		break;
	}
	case key_kind::kHidden:
		fHidden = value == "0";
		break;
	case key_kind::kVisible:
		fBrdrVisible = value != "0";
		break;
	case key_kind::kZoomFactor:
		fGotoZoomFactor = static_cast<double>(value);
		break;
	}
}

ErrorCode chyperlink::read_data(const cstring& content)
{
	const std::string& s = content;
	const size_t n = s.size();
	size_t i = 0;
	while (i < n) {
		if (s[i] == '\\') {
			i += 2;
			continue;
		}
		if (s[i] != '<') {
			++i;
			continue;
		}
		size_t k = i + 1;
		while (k < n && s[k] != ':' && s[k] != '>' && s[k] != '<')
			++k;
		if (k >= n)
			break;
		if (s[k] == '<') {  // a later "<" opens the tag anew
			i = k;
			continue;
		}
		if (s[k] == '>') {  // no colon: skipped
			i = k + 1;
			continue;
		}
		cstring value;
		const size_t next = read_value(s, k + 1, value);
		if (next == std::string::npos)
			break;
		set_key(s.substr(i + 1, k - i - 1), value);
		i = next;
	}
	if (fType != kTypeDestDef)
		read_page_destination();
	return 0;
}

void chyperlink::read_page_destination()
{
	const std::string& dest = fHyperlinkDest;
	const zoom_row* zoom = nullptr;
	size_t headLen = 0;
	for (const zoom_row& row : kZooms) {
		for (const char* name : row.names) {
			if (ends_with(dest, name)) {
				zoom = &row;
				headLen = dest.size() - std::char_traits<char>::length(name);
				break;
			}
		}
		if (zoom)
			break;
	}
	if (!zoom)
		return;
	// The page word nearest to the zoom: the last one between blanks, or one
	// at the very start (a page of this document). A word inside a file name
	// ("MyPages.pdf") is no page word.
	const std::string_view head(dest.data(), headLen);
	size_t pathLen = 0, numberAt = std::string::npos;
	for (const char* word : kPageWords) {
		const std::string w(word);
		const size_t p = head.rfind(" " + w + " ");
		if (p != std::string::npos && (numberAt == std::string::npos || p + w.size() + 2 > numberAt)) {
			pathLen = p;
			numberAt = p + w.size() + 2;
		} else if (head.substr(0, w.size() + 1) == w + " " && numberAt == std::string::npos) {
			pathLen = 0;
			numberAt = w.size() + 1;
		}
	}
	fType = kTypePage;
	fGotoZoom = zoom->canonical;
	if (numberAt == std::string::npos) {
		fGotoPath = cstring();
		fGotoPage = 0;
		return;
	}
	fGotoPath = cstring(std::string(head.substr(0, pathLen)));
	fGotoPage = static_cast<SInt32>(cstring(std::string(head.substr(numberAt))));
}

// --- names and kinds ---

cstring chyperlink::get_tagname() const { return fType == kTypeDestDef ? "HyperlinkDestDefn" : "Hyperlink"; }

cstring chyperlink::get_matchbox() const { return get_tagname() + cstring(nullptr, "_%ld", fID); }

void chyperlink::GetInfo(cstring* info) const
{
	if (info)
		*info = fDestURL;
}

void chyperlink::GetName(cstring* name) const
{
	if (name)
		*name = fName;
}

chyperlink::DestType chyperlink::GetType() const
{
	if (fType == kTypePage)
		return kPageDestination;
	if (fType == kTypeAnchor)
		return kTextAnchorDestination;
	return kURLDestination;
}

void chyperlink::GetType(cstring* type) const
{
	if (!type)
		return;
	switch (GetType()) {
	case kTextAnchorDestination: *type = "Text anchor"; break;
	case kPageDestination: *type = "Page"; break;
	default: *type = "URL"; break;
	}
}

chyperlink::Type chyperlink::String2Type(const cstring& type)
{
	if (type == "Text anchor")
		return kTypeAnchor;
	if (type == "Page")
		return kTypePage;
	return kTypeURL;
}

cstring chyperlink::Width2String(long w)
{
	if (w <= 1)
		return "Thin";
	return w <= 3 ? "Medium" : "Thick";
}

cstring chyperlink::Style2String(HyperlinkOutlineLineStyle s)
{
	return s == kHyperlinkDashedOutline ? "Dashed" : "Solid";
}

cstring chyperlink::Hilight2String(HyperlinkHilight h) { return name_of(kHilights, h, "None"); }

chyperlink::HyperlinkHilight chyperlink::String2Hilight(const cstring& h)
{
	return value_of(kHilights, h, kNoHyperlinkHilight);
}

cstring chyperlink::ZoomType2String(DestinationType z)
{
	return name_of(kZoomTypes, z == DestFitB || z == DestFitBV ? DestFitBH : z, "Fixed");
}

chyperlink::DestinationType chyperlink::String2ZoomType(const cstring& z) { return value_of(kZoomTypes, z, DestXYZ); }

// --- marks in a story ---

void chyperlink::make_marks(ctextmodel* story, int32 length, int32 start, std::vector<ctext::Insertion>& out) const
{
	start = start < 0 ? 0 : (start > length ? length : start);
	int32 end = add_saturating(start, fHyperlinkLength < 0 ? 0 : fHyperlinkLength);
	if (end > length)
		end = length;
	out.push_back({start, new chyperlink(story, this, true), ctext::kLeanRight});
	out.push_back({end, new chyperlink(story, this, false), end == start ? ctext::kLeanRight : ctext::kLeanDefault});
}

namespace {

// Puts the marks into text; a mark that finds no place is deleted.
void put_marks(ctext* text, const std::vector<ctext::Insertion>& marks)
{
	std::vector<ctext::style*> made;
	text->insert_styles(marks, made);
	for (size_t i = 0; i < marks.size(); ++i) {
		if (!made[i])
			delete marks[i].prop;
	}
}

}  // namespace

ErrorCode chyperlink::insert_marks(ctextmodel* story, int32 start) const
{
	ctext* text = story ? story->get_ctext() : nullptr;
	if (!text)
		return -1;
	std::vector<ctext::Insertion> marks;
	make_marks(story, text->length(), start, marks);
	put_marks(text, marks);
	return 0;
}

void chyperlink::add_start(ctextmodel* owner, int32 newStart)
{
	fOwner = owner;
	fHyperlinkStartOffset = add_saturating(fHyperlinkStartOffset, newStart);
}

void chyperlinks::update_start(int32 ID, ctextmodel* owner, int32 newStart)
{
	clist_iterator<chyperlink> it(this);
	for (chyperlink* h = it.first(); h; h = it.next()) {
		if (h->fID == ID) {
			h->add_start(owner, newStart);
			return;
		}
	}
}

int32 chyperlinks::place_marks()
{
	// The marks of one story go in together, in list order (each start mark
	// made before its end mark, as one by one).
	struct Story {
		ctextmodel* owner;
		ctext* text;
		int32 length;
		std::vector<ctext::Insertion> marks;
	};
	std::vector<Story> stories;
	int32 placed = 0;
	clist_iterator<chyperlink> it(this);
	for (chyperlink* h = it.first(); h; h = it.next()) {
		ctext* text = h->fOwner ? h->fOwner->get_ctext() : nullptr;
		if (!text)
			continue;
		auto s = std::find_if(stories.begin(), stories.end(), [&](const Story& x) { return x.owner == h->fOwner; });
		if (s == stories.end())
			s = stories.insert(stories.end(), Story{h->fOwner, text, text->length(), {}});
		h->make_marks(h->fOwner, s->length, h->fHyperlinkStartOffset, s->marks);
		++placed;
	}
	for (const Story& s : stories)
		put_marks(s.text, s.marks);
	clear(true);
	return placed;
}
