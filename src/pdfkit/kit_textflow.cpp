#include "pdfkit/kit_textflow.h"

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_document.h"
#include "pdfkit/kit_linebreak.h"
#include "pdfkit/kit_table.h"
#include "pdfkit/kit_textflow_impl.h"
#include "pdfkit/optlist.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <strings.h>
#include <utility>

namespace pdfkit {

bool is_control(char32_t c)
{
	// Printable ASCII, most of any text, is told apart at once.
	if (c >= 0x20 && c < 0x7F)
		return false;
	return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c == 0x2028 || c == 0x2029 || c == 0xFFFC;
}

bool is_trailing_space(char32_t c)
{
	return c == ' ' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A) || is_line_end(c);
}

bool flow_style::same_shaping(const flow_style& o) const
{
	return font == o.font && kerning == o.kerning && features == o.features && script == o.script &&
			language == o.language;
}

namespace {

// --- Reading option values ----------------------------------------------------

// CSS names the kit accepts as colours, as sRGB.
struct named_color {
	const char* name;
	unsigned rgb;
};
const named_color kNamedColors[] = {
	{ "black", 0x000000 }, { "white", 0xFFFFFF }, { "red", 0xFF0000 }, { "green", 0x008000 },
	{ "blue", 0x0000FF }, { "yellow", 0xFFFF00 }, { "cyan", 0x00FFFF }, { "magenta", 0xFF00FF },
	{ "orange", 0xFFA500 }, { "purple", 0x800080 }, { "grey", 0x808080 }, { "silver", 0xC0C0C0 },
	{ "skyblue", 0x87CEEB }, { "lightblue", 0xADD8E6 }, { "lightpink", 0xFFB6C1 }, { "pink", 0xFFC0CB },
	{ "lightgray", 0xD3D3D3 }, { "lightgrey", 0xD3D3D3 }, { "darkgray", 0xA9A9A9 }, { "navy", 0x000080 },
};

// A colour option of the flow: "none", a CSS colour name, or any colour of
// the kit's colour lists. Answers false for "none".
}  // namespace

bool parse_flow_color(PDF_s& p, const optlist& opts, const char* key, color& out)
{
	std::vector<std::string> items;
	opts.get_items(key, items);
	if (items.size() == 1 && strcasecmp(items[0].c_str(), "none") == 0)
		return false;
	if (items.size() == 1) {
		for (const named_color& n : kNamedColors) {
			if (strcasecmp(items[0].c_str(), n.name) == 0) {
				out = color();
				out.kind = color::kRGB;
				out.c[0] = ((n.rgb >> 16) & 255) / 255.0;
				out.c[1] = ((n.rgb >> 8) & 255) / 255.0;
				out.c[2] = (n.rgb & 255) / 255.0;
				return true;
			}
		}
	}
	if (!p.fDoc)
		fail(kErrScope, "Colors can be set only inside a document");
	out = parse_color(items, p.fDoc->spaces(), p.fDoc->icc(), key);
	return true;
}

namespace {

bool flow_color(PDF_s& p, const optlist& opts, const char* key, color& out)
{
	return parse_flow_color(p, opts, key, out);
}

bool get_rel(const optlist& opts, const char* key, relvalue& out)
{
	double v = 0;
	bool pct = false;
	if (!opts.get_number(key, v, &pct))
		return false;
	if (!std::isfinite(v))
		fail(kErrOptionValue, std::string("Option '") + key + "' must be a finite number");
	out.value = v;
	out.percent = pct;
	return true;
}

// A percentage written with or without "%".
bool get_percent(const optlist& opts, const char* key, double& out, double min, double max)
{
	double v = 0;
	bool pct = false;
	if (!opts.get_number(key, v, &pct))
		return false;
	if (!(v >= min && v <= max))
		fail(kErrOptionValue, std::string("Option '") + key + "' must lie between " + num(min) + "% and " +
				num(max) + "%");
	out = v;
	return true;
}

// A character option: "none", a number (a code point) or one character.
bool get_char(const optlist& opts, const char* key, char32_t& out, bool allowNone)
{
	std::string s;
	if (!opts.get_string(key, s))
		return false;
	if (allowNone && strcasecmp(s.c_str(), "none") == 0) {
		out = 0;
		return true;
	}
	std::u32string u = utf8_to_utf32(s);
	double v = 0;
	if (u.size() > 1 && parse_number(s, v) && v >= 0 && v <= 0x10FFFF && v == std::floor(v)) {
		out = static_cast<char32_t>(v);
		return true;
	}
	if (u.size() != 1)
		fail(kErrOptionValue, std::string("Option '") + key + "' must be one character");
	out = u[0];
	return true;
}

boxheight::kind_t height_kind(const std::string& s, double& value, bool top)
{
	static const struct {
		const char* name;
		boxheight::kind_t kind;
	} kKinds[] = { { "none", boxheight::kNone }, { "ascender", boxheight::kAscender },
		{ "capheight", boxheight::kCapheight }, { "xheight", boxheight::kXheight },
		{ "fontsize", boxheight::kFontsize }, { "descender", boxheight::kDescender } };
	for (auto& k : kKinds)
		if (strcasecmp(s.c_str(), k.name) == 0)
			return k.kind;
	if (!parse_number(s, value) || !std::isfinite(value))
		fail(kErrOptionValue, std::string("Option 'boxheight' has bad ") + (top ? "top" : "bottom") + " value '" +
				s + "'");
	return boxheight::kNumber;
}

}  // namespace

void parse_matchbox(PDF_s& p, const optlist& m, matchbox_spec& spec)
{
	m.get_string("name", spec.name);
	double v = 0;
	if (m.get_number("boxwidth", v)) {
		if (!(v >= 0) || !std::isfinite(v))
			fail(kErrOptionValue, "Option 'boxwidth' must not be negative");
		spec.boxwidth = v;
		spec.hasWidth = true;
	}
	std::vector<std::string> items;
	if (m.get_items("boxheight", items)) {
		if (items.size() != 2)
			fail(kErrOptionValue, "Option 'boxheight' needs two values");
		spec.height.top = height_kind(items[0], spec.height.topValue, true);
		spec.height.bottom = height_kind(items[1], spec.height.bottomValue, false);
	}
	if (m.has("fillcolor"))
		spec.fill = flow_color(p, m, "fillcolor", spec.fillcolor);
	if (m.has("strokecolor"))
		spec.stroke = flow_color(p, m, "strokecolor", spec.strokecolor);
	if (m.get_number("borderwidth", v) || m.get_number("linewidth", v)) {
		if (!(v >= 0))
			fail(kErrOptionValue, "Option 'borderwidth' must not be negative");
		spec.borderwidth = v;
	}
	long g = 0;
	if (m.get_int("gstate", g)) {
		if (!p.fDoc)
			fail(kErrScope, "Graphics states can be used only inside a document");
		p.fDoc->get_gstate(static_cast<int>(g));
		spec.gstate = static_cast<int>(g);
	}
}

namespace {

// Applies the text and paragraph options of a chunk to the style in force.
void apply_options(PDF_s& p, const optlist& opts, flow_style& st)
{
	long n = 0;
	double v = 0;
	bool pct = false;
	int idx = 0;
	if (opts.get_int("font", n)) {
		if (!p.fFonts.valid(static_cast<int>(n)))
			fail(kErrHandle, "Font handle " + std::to_string(n) + " is not valid");
		st.font = static_cast<int>(n);
	}
	std::string name;
	if (opts.get_string("fontname", name)) {
		std::string enc = "unicode";
		opts.get_string("encoding", enc);
		// Metric corrections beside the name count when the font is first
		// loaded (percent of the font size, as PDF_load_font takes them).
		std::string metrics;
		for (const char* key : { "ascender", "descender" })
			if (const optlist::entry* e = opts.find(key))
				metrics += std::string(" ") + key + "=" + e->value;
		st.font = p.fFonts.load(name, enc, optlist::parse(metrics), p.fOptions.searchPath);
	}
	if (opts.get_number("fontsize", v, &pct)) {
		double size = pct ? v / 100.0 * st.size : v;
		if (!(size > 0) || size > 1e6)
			fail(kErrOptionValue, "Option 'fontsize' must be above 0");
		st.size = size;
	}
	if (get_rel(opts, "leading", st.leading) && st.leading.value < 0)
		fail(kErrOptionValue, "Option 'leading' must not be negative");
	if (opts.has("fillcolor"))
		st.fillNone = !flow_color(p, opts, "fillcolor", st.fill);
	if (opts.has("strokecolor"))
		flow_color(p, opts, "strokecolor", st.stroke);
	if (opts.get_int("textrendering", n)) {
		if (n < 0 || n > 7)
			fail(kErrOptionValue, "Option 'textrendering' must lie between 0 and 7");
		st.rendering = static_cast<int>(n);
	}
	if (opts.get_number("horizscaling", v, &pct)) {
		if (v == 0 || !std::isfinite(v))
			fail(kErrOptionValue, "Option 'horizscaling' must not be 0");
		st.hscale = v;
	}
	get_rel(opts, "charspacing", st.charspacing);
	get_rel(opts, "wordspacing", st.wordspacing);
	get_rel(opts, "textrise", st.rise);
	if (opts.get_number("strokewidth", v)) {
		if (!(v >= 0))
			fail(kErrOptionValue, "Option 'strokewidth' must not be negative");
		st.strokewidth = v;
	}
	opts.get_bool("underline", st.underline);
	opts.get_bool("strikeout", st.strikeout);
	opts.get_bool("decorationabove", st.decorationAbove);
	std::string s;
	if (opts.get_string("underlinewidth", s)) {
		st.ulWidthAuto = strcasecmp(s.c_str(), "auto") == 0;
		if (!st.ulWidthAuto)
			get_rel(opts, "underlinewidth", st.ulWidth);
	}
	if (opts.get_string("underlineposition", s)) {
		st.ulPosAuto = strcasecmp(s.c_str(), "auto") == 0;
		if (!st.ulPosAuto)
			get_rel(opts, "underlineposition", st.ulPos);
	}
	if (opts.get_int("gstate", n)) {
		if (!p.fDoc)
			fail(kErrScope, "Graphics states can be used only inside a document");
		p.fDoc->get_gstate(static_cast<int>(n));
		st.gstate = static_cast<int>(n);
	}
	opts.get_bool("kerning", st.kerning);
	std::vector<std::string> items;
	if (opts.get_items("features", items)) {
		st.features.clear();
		for (auto& i : items)
			st.features += (st.features.empty() ? "" : " ") + i;
	}
	opts.get_string("script", st.script);
	opts.get_string("language", st.language);

	// Paragraph options.
	static const std::vector<std::string_view> kAlign = { "left", "center", "right", "justify" };
	if (opts.get_keyword("alignment", kAlign, idx))
		st.align = idx;
	if (opts.get_keyword("lastalignment", { "left", "center", "right", "justify", "auto" }, idx))
		st.lastAlign = idx == 4 ? -1 : idx;
	if (opts.get_number("leftindent", v))
		st.leftindent = v;
	if (opts.get_number("rightindent", v))
		st.rightindent = v;
	if (opts.get_number("parindent", v))
		st.parindent = v;
	get_rel(opts, "minspacing", st.minspacing);
	get_rel(opts, "maxspacing", st.maxspacing);
	get_percent(opts, "shrinklimit", st.shrinklimit, 1, 100);
	get_rel(opts, "spreadlimit", st.spreadlimit);
	get_percent(opts, "nofitlimit", st.nofitlimit, 0, 100);
	if (opts.get_keyword("adjustmethod", { "auto", "clip", "nofit", "shrink", "split", "spread" }, idx))
		st.adjust = idx;
	get_char(opts, "hyphenchar", st.hyphenchar, true);

	// Tabs.
	if (opts.get_keyword("hortabmethod", { "relative", "typewriter", "ruler" }, idx))
		st.tabmethod = idx;
	if (opts.get_number("hortabsize", v)) {
		if (!(v > 0))
			fail(kErrOptionValue, "Option 'hortabsize' must be above 0");
		st.tabsize = v;
	}
	if (opts.get_items("ruler", items)) {
		if (items.size() > 1000)
			fail(kErrOptionValue, "Option 'ruler' has more than 1000 positions");
		std::vector<relvalue> ruler;
		for (auto& i : items) {
			optlist one = optlist::parse("ruler=" + i);
			relvalue rv;
			one.get_number("ruler", rv.value, &rv.percent);
			if (!std::isfinite(rv.value) || rv.value < 0)
				fail(kErrOptionValue, "Option 'ruler' has bad value '" + i + "'");
			ruler.push_back(rv);
		}
		// Positions of one kind must ascend; points and percentages are
		// ordered against each other only once the box width is known.
		for (size_t i = 1; i < ruler.size(); ++i)
			for (size_t k = i; k-- > 0;)
				if (ruler[k].percent == ruler[i].percent) {
					if (ruler[i].value < ruler[k].value)
						fail(kErrOptionValue, "Option 'ruler' must list its positions in ascending order");
					break;
				}
		st.ruler = std::move(ruler);
	}
	if (opts.get_items("tabalignment", items)) {
		st.tabalign.clear();
		for (auto& i : items) {
			static const char* kTab[] = { "left", "center", "right", "decimal" };
			int found = -1;
			for (int k = 0; k < 4; ++k)
				if (strcasecmp(i.c_str(), kTab[k]) == 0)
					found = k;
			if (found < 0)
				fail(kErrOptionValue, "Option 'tabalignment' has bad value '" + i + "'");
			st.tabalign.push_back(found);
		}
	}
	get_char(opts, "tabalignchar", st.tabalignchar, false);
	if (opts.has("leader")) {
		optlist leader;
		opts.get_list("leader", leader);
		st.leader.clear();
		leader.get_string("text", st.leader);
	}

	// Reading the chunk's text.
	if (opts.get_keyword("textformat", { "utf8", "bytes", "auto" }, idx))
		st.bytes = idx == 1;
	if (opts.get_keyword("normalize", { "none", "nfc", "nfd", "nfkc", "nfkd" }, idx))
		st.normalize = idx;
	opts.get_bool("charref", st.charref);
	opts.get_bool("notext", st.notext);
}

// --- Decoding chunk text ----------------------------------------------------------

// The characters of s appended to out, with the bytes handed in up to and
// including each (base before s) appended to ends. Room for a character
// per byte is made first and what is not used given back: ASCII, a
// character per byte, is copied without the checks of a sequence.
void decode_utf8(std::string_view s, uint32_t base, std::u32string& out, std::vector<uint32_t>& ends)
{
	const size_t outAt = out.size(), endsAt = ends.size();
	out.resize(outAt + s.size());
	ends.resize(endsAt + s.size());
	char32_t* const o = out.data() + outAt;
	uint32_t* const e = ends.data() + endsAt;
	size_t i = 0, n = 0;
	while (i < s.size()) {
		unsigned char b = static_cast<unsigned char>(s[i]);
		if (b < 0x80) {
			o[n] = b;
			e[n++] = base + static_cast<uint32_t>(++i);
			continue;
		}
		size_t len = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
		char32_t c = 0;
		bool ok = len > 0 && i + len <= s.size();
		if (ok) {
			c = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
			for (size_t k = 1; k < len && ok; ++k) {
				unsigned char cb = static_cast<unsigned char>(s[i + k]);
				if ((cb & 0xC0) != 0x80)
					ok = false;
				c = (c << 6) | (cb & 0x3F);
			}
			if (ok && (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || (len == 2 && c < 0x80) ||
							(len == 3 && c < 0x800) || (len == 4 && c < 0x10000)))
				ok = false;
		}
		if (!ok) {
			// A byte that starts no valid sequence reads as a Windows-1252 character.
			c = cp1252_to_utf32(std::string_view(s.data() + i, 1))[0];
			len = 1;
		}
		i += len;
		o[n] = c;
		e[n++] = base + static_cast<uint32_t>(i);
	}
	out.resize(outAt + n);
	ends.resize(endsAt + n);
}

// The keys of a chunk's place in the flow (a mark, a return, a matchbox):
// apply_options asks for none of them.
bool is_place_key(std::string_view key)
{
	switch (key.size()) {
	case 4: return key == "mark";
	case 6: return key == "return";
	case 8: return key == "matchbox";
	default: return false;
	}
}

// What a pass over a list's keys tells: whether it holds only keys of the
// chunk's place (the style in force then stays as it is), and whether it
// holds any (most lists of text hold none, and need not be searched for
// them). Kept for the last lists of a serial, which hold equal entries: a
// flow's chunks go back and forth between a few lists.
struct list_keys {
	bool styleFree = true, placed = false;

	static list_keys of(const optlist& opts)
	{
		const auto read = [&opts] {
			list_keys k;
			for (const optlist::entry& e : opts.entries()) {
				const bool place = is_place_key(e.key);
				k.placed = k.placed || place;
				k.styleFree = k.styleFree && place;
			}
			return k;
		};
		if (opts.serial() == 0)
			return read();
		thread_local recent_answers<uint64_t, list_keys, 8> kept;
		if (const list_keys* k = kept.find(opts.serial()))
			return *k;
		return kept.keep(opts.serial(), read());
	}
};

// Whether every byte is below 0x80 (eight at a time).
bool all_ascii(std::string_view s)
{
	uint64_t any = 0;
	size_t i = 0;
	for (; i + 8 <= s.size(); i += 8) {
		uint64_t w;
		memcpy(&w, s.data() + i, 8);
		any |= w;
	}
	for (; i < s.size(); ++i)
		any |= static_cast<unsigned char>(s[i]);
	return (any & 0x8080808080808080ULL) == 0;
}

// Replaces character references (&#123; &#x7B; &amp; ...) by their characters.
void resolve_charrefs(std::u32string& text, std::vector<uint32_t>& ends)
{
	static const struct {
		const char32_t* name;
		char32_t c;
	} kEntities[] = { { U"amp", '&' }, { U"lt", '<' }, { U"gt", '>' }, { U"quot", '"' }, { U"apos", '\'' },
		{ U"nbsp", 0xA0 }, { U"shy", 0xAD }, { U"euro", 0x20AC }, { U"copy", 0xA9 }, { U"reg", 0xAE },
		{ U"trade", 0x2122 }, { U"ndash", 0x2013 }, { U"mdash", 0x2014 }, { U"hellip", 0x2026 },
		{ U"bull", 0x2022 }, { U"zwsp", 0x200B }, { U"ensp", 0x2002 }, { U"emsp", 0x2003 },
		{ U"thinsp", 0x2009 } };
	// Text without an ampersand holds no reference: it stays as it is.
	if (text.find(U'&') == std::u32string::npos)
		return;
	std::u32string out;
	std::vector<uint32_t> outEnds;
	out.reserve(text.size());
	outEnds.reserve(text.size());
	for (size_t i = 0; i < text.size(); ++i) {
		if (text[i] == '&') {
			size_t semi = text.find(';', i + 1);
			if (semi != std::u32string::npos && semi - i >= 2 && semi - i <= 12) {
				std::u32string ref = text.substr(i + 1, semi - i - 1);
				char32_t c = 0;
				bool found = false;
				if (ref[0] == '#') {
					bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
					size_t k = hex ? 2 : 1;
					unsigned long v = 0;
					bool digits = k < ref.size();
					for (; k < ref.size() && digits; ++k) {
						char32_t d = ref[k];
						int dv = d >= '0' && d <= '9' ? int(d - '0')
								: hex && d >= 'a' && d <= 'f' ? int(d - 'a' + 10)
								: hex && d >= 'A' && d <= 'F' ? int(d - 'A' + 10) : -1;
						if (dv < 0)
							digits = false;
						else
							v = v * (hex ? 16 : 10) + static_cast<unsigned long>(dv);
						if (v > 0x10FFFF)
							digits = false;
					}
					if (digits && v > 0 && !(v >= 0xD800 && v <= 0xDFFF)) {
						c = static_cast<char32_t>(v);
						found = true;
					}
				} else {
					for (auto& e : kEntities) {
						if (ref == e.name) {
							c = e.c;
							found = true;
						}
					}
				}
				if (found) {
					out.push_back(c);
					outEnds.push_back(ends[semi]);
					i = semi;
					continue;
				}
			}
		}
		out.push_back(text[i]);
		outEnds.push_back(ends[i]);
	}
	text.swap(out);
	ends.swap(outEnds);
}

}  // namespace

// --- matchbox_registry ------------------------------------------------------------

void matchbox_registry::add(const std::string& name, const matchbox_rect& r)
{
	entry& e = fBoxes[name];
	if (e.fit != fFit) {
		e.fit = fFit;
		e.rects.clear();
	}
	e.rects.push_back(r);
}

void matchbox_registry::clear()
{
	fBoxes.clear();
}

const std::vector<matchbox_rect>* matchbox_registry::find(const std::string& name) const
{
	auto it = fBoxes.find(name);
	return it == fBoxes.end() ? nullptr : &it->second.rects;
}

// --- textflow: building -----------------------------------------------------------

textflow::textflow() : fImpl(std::make_unique<impl>()) {}
textflow::~textflow() = default;

void textflow::add(PDF_s& p, const char* text, int len, const optlist& opts)
{
	impl& im = *fImpl;
	if (len < 0)
		fail(kErrParameter, "Text length must not be negative");
	++im.version;
	std::string_view bytes(text ? text : "", text ? (len > 0 ? static_cast<size_t>(len) : strlen(text)) : 0);

	// The chunk's style: the one in force, one kept for the list, or the
	// list applied to a copy of the one in force (read in place until the
	// chunk is taken).
	const impl::shared_style& inForceHeld = im.in_force();
	const flow_style& inForce = *inForceHeld;
	// The chunk's style, held (the one in force, or the store's).
	impl::shared_style nextHeld;
	const flow_style* next = &inForce;
	uint64_t nextStamp = im.curStamp;
	const list_keys keys = list_keys::of(opts);
	if (!keys.styleFree) {
		const void* doc = p.fDoc.get();
		const int* icc = p.fDoc ? p.fDoc->icc() : nullptr;
		flowstore::applied_styles& applied = p.fFlows->applied();
		if (const impl::shared_style* kept =
				applied.find(opts, inForce, im.curStamp, doc, icc, p.fOptions.searchPath, nextStamp)) {
			nextHeld = *kept;
		} else {
			auto made = std::make_shared<flow_style>(inForce);
			apply_options(p, opts, *made);
			nextHeld = std::move(made);
			nextStamp = applied.keep(opts, inForce, im.curStamp, doc, icc, p.fOptions.searchPath, nextHeld);
		}
		next = nextHeld.get();
	}
	std::string mb;
	bool endBox = false, newBox = false;
	matchbox_spec spec;
	if (keys.placed && opts.get_string("matchbox", mb)) {
		const optlist::entry* e = opts.find("matchbox");
		if (!e->braced && strcasecmp(mb.c_str(), "end") == 0) {
			endBox = true;
		} else {
			optlist mbList;
			opts.get_list("matchbox", mbList);
			parse_matchbox(p, mbList, spec);
			newBox = true;
		}
	}
	long markNo = 0;
	bool hasMark = keys.placed && opts.get_int("mark", markNo);
	std::string word;
	bool hasReturn = keys.placed && opts.get_string("return", word);
	if (hasReturn && word.empty())
		fail(kErrOptionValue, "Option 'return' needs a word");

	// Decode before anything changes, so a bad chunk leaves the flow as it was.
	// ASCII text read as UTF-8 (without an ampersand where character
	// references are resolved) is a character per byte, normalised in every
	// form, each ending a byte after the one before: it goes into the flow
	// as it is, without a decoded copy.
	std::u32string chars;
	std::vector<uint32_t> ends;
	if (static_cast<uint64_t>(im.totalBytes) + bytes.size() > std::numeric_limits<uint32_t>::max())
		fail(kErrParameter, "Text flow is too long");
	const bool ascii = !next->bytes && all_ascii(bytes) && !(next->charref && bytes.find('&') != bytes.npos);
	if (next->bytes) {
		const font* f = next->font >= 0 ? &p.fFonts.get(next->font) : nullptr;
		bool cp1252 = !f || f->encoding() == "winansi" || f->encoding() == "auto";
		chars = cp1252 ? cp1252_to_utf32(bytes) : std::u32string();
		for (size_t i = 0; i < bytes.size(); ++i) {
			if (!cp1252)
				chars.push_back(static_cast<unsigned char>(bytes[i]));
			ends.push_back(im.totalBytes + static_cast<uint32_t>(i + 1));
		}
	} else if (!ascii) {
		decode_utf8(bytes, im.totalBytes, chars, ends);
	}
	if (next->charref && !ascii)
		resolve_charrefs(chars, ends);
	if (!ascii)
		normalize_with_ends(chars, ends, next->normalize);
	const size_t count = ascii ? bytes.size() : chars.size();
	if (count > 0 && next->font < 0)
		fail(kErrParameter, "No font set for the text flow (option fontname or font)");
	if (count > 0 && !(next->size > 0))
		fail(kErrParameter, "No font size set for the text flow (option fontsize)");

	size_t here = im.chars.size();
	if (endBox && !im.openBoxes.empty()) {
		im.boxes[im.openBoxes.back()].end = here;
		im.boxes[im.openBoxes.back()].open = false;
		im.openBoxes.pop_back();
	}
	if (hasMark || hasReturn) {
		impl::event ev;
		ev.pos = here;
		ev.isReturn = hasReturn;
		ev.mark = markNo;
		ev.word = word;
		im.events.push_back(ev);
	}
	im.curStamp = nextStamp;
	if (!opts.empty())
		im.curStored = false;
	if (!im.curStored && (count > 0 || newBox)) {
		// A style is stored once some text or box uses it; a new one is in
		// force as the list's last from then on, without a copy of its own.
		im.styles.push_back(next != &inForce ? nextHeld : inForceHeld);
		if (next != &inForce)
			im.curIsLast = true;
		im.curStored = true;
	} else if (next != &inForce) {
		im.cur = nextHeld;
		im.curIsLast = false;
	}
	uint32_t styleIndex = im.styles.empty() ? 0 : static_cast<uint32_t>(im.styles.size() - 1);
	if (newBox) {
		impl::box_range box;
		box.spec = spec;
		box.start = here;
		box.end = here;
		box.style = styleIndex;
		if (count == 0 && spec.hasWidth && spec.boxwidth > 0) {
			// An empty chunk with a box width reserves its space in the line.
			box.object = true;
			im.objectBox[here] = im.boxes.size();
			im.chars.push_back(0xFFFC);
			im.styleOf.push_back(styleIndex);
			im.srcEnd.push_back(im.totalBytes);
			box.end = here + 1;
		}
		im.boxes.push_back(box);
		if (!box.object)
			im.openBoxes.push_back(im.boxes.size() - 1);
	}
	if (ascii) {
		// Widened in place: an append of the bytes' range makes a string
		// of them first.
		const size_t at = im.chars.size();
		im.chars.resize(at + count);
		std::copy(bytes.begin(), bytes.end(), im.chars.begin() + static_cast<std::ptrdiff_t>(at));
		const uint32_t start = im.totalBytes;
		im.srcEnd.append(count, [start](size_t i) { return start + static_cast<uint32_t>(i + 1); });
	} else {
		im.chars.append(chars);
		im.srcEnd.append(count, [&ends](size_t i) { return ends[i]; });
	}
	im.styleOf.append_same(count, styleIndex);
	im.totalBytes += static_cast<uint32_t>(bytes.size());
	for (size_t b : im.openBoxes)
		im.boxes[b].end = im.chars.size();
	im.prepared = false;
}

const textflow::impl::shared_style& textflow::impl::in_force() const
{
	static const shared_style kNone = std::make_shared<const flow_style>();
	return curIsLast ? styles.held(styles.size() - 1) : cur ? cur : kNone;
}

void textflow::impl::clear()
{
	chars.clear();
	styleOf.clear();
	srcEnd.clear();
	totalBytes = 0;
	styles.clear();
	cur.reset();
	curStamp = flowstore::applied_styles::kDefaultStamp;
	curStored = false;
	curIsLast = false;
	boxes.clear();
	openBoxes.clear();
	objectBox.clear();
	events.clear();
	prepared = false;
	winA = winB = 0;
	chunkEnds.clear();
	keepFrom = 0;
	breaks.clear();
	sumsOf.clear();
	drop_runs();
	runBase = 0;
	glyphsOf.clear();
	hyphens.clear();
	leaders.clear();
	at = before = cursor();
	// The memo's lines are kept for their storage; a version it never had
	// keeps them from being taken.
	++version;
	answer.clear();
	answerOf = stop_reason();
	fitted = false;
	area.set = false;
	textwidth = textheight = 0;
	rightlinex = 0;
	boxlinecount = 0;
	totallines = 0;
	returnreason = -1;
}

bool textflow::recycle(size_t maxChars)
{
	if (fImpl->chars.size() > maxChars)
		return false;
	fImpl->clear();
	return true;
}

const std::u32string& textflow::text() const
{
	return fImpl->chars;
}

bool textflow::finished() const
{
	const impl& im = *fImpl;
	return im.at.pos >= im.chars.size() && im.at.event >= im.events.size();
}

void textflow::rewind()
{
	fImpl->at = impl::cursor();
}

textflow::place textflow::tell() const
{
	const impl& im = *fImpl;
	place pl;
	pl.pos = im.at.pos;
	pl.event = im.at.event;
	pl.paraStart = im.at.paraStart;
	return pl;
}

void textflow::seek(const place& at)
{
	impl& im = *fImpl;
	im.at.pos = std::min(at.pos, im.chars.size());
	im.at.event = std::min(at.event, im.events.size());
	im.at.paraStart = at.paraStart;
}

// --- textflow: measuring ------------------------------------------------------------

font& textflow::impl::font_of(PDF_s& p, const flow_style& st) const
{
	return p.fFonts.get(st.font);
}

double textflow::impl::run_width(const glyph_run& run, const flow_style& st) const
{
	double w = 0;
	for (auto& g : run.glyphs)
		w += g.advance;
	w = w / 1000.0 * st.size;
	w += st.charspacing.of(st.size) * static_cast<double>(run.clusters.size());
	return w * st.hscale / 100.0;
}

const glyph_run& textflow::impl::hyphen_run(PDF_s& p, uint32_t style)
{
	auto it = hyphens.find(style);
	if (it != hyphens.end())
		return it->second;
	const flow_style& st = styles[style];
	textstate ts;
	ts.kerning = st.kerning;
	ts.features = st.features;
	std::u32string h(1, st.hyphenchar ? st.hyphenchar : U'-');
	return hyphens[style] = font_of(p, st).shape(h, ts);
}

double textflow::impl::hyphen_width(PDF_s& p, uint32_t style)
{
	return run_width(hyphen_run(p, style), styles[style]);
}

const glyph_run& textflow::impl::leader_run(PDF_s& p, uint32_t style)
{
	auto it = leaders.find(style);
	if (it != leaders.end())
		return it->second;
	const flow_style& st = styles[style];
	textstate ts;
	ts.kerning = st.kerning;
	return leaders[style] = font_of(p, st).shape(utf8_to_utf32(st.leader), ts);
}

double textflow::impl::metric(PDF_s& p, const flow_style& st, boxheight::kind_t kind, double value) const
{
	if (kind == boxheight::kNone)
		return 0;
	if (kind == boxheight::kNumber)
		return value;
	if (kind == boxheight::kFontsize)
		return st.size;
	if (st.font < 0)
		return 0;
	font& f = font_of(p, st);
	double k = st.size / 1000.0;
	switch (kind) {
	case boxheight::kAscender: return f.ascender() * k;
	case boxheight::kCapheight: return f.capheight() * k;
	case boxheight::kXheight: return f.xheight() * k;
	case boxheight::kDescender: return -f.descender() * k;
	default: return 0;
	}
}

namespace {

// Characters a chunk of prepared text takes at least before it looks for a
// line end to stop behind.
const size_t kChunkChars = 4096;

template <class T>
void restart(textflow::impl::window_array<T>& w, size_t base, T first)
{
	w.base = base;
	w.v.assign(1, first);
}

template <class T>
void restart(textflow::impl::window_array<T>& w, size_t base)
{
	w.base = base;
	w.v.clear();
}

// The values in front of to are no longer read. They are erased once they
// are four times as many as the values kept, so that the values behind are
// moved about a quarter of a time each: the window holds at most five times
// what the fit still reads, whatever the length of the text.
template <class T>
void drop(textflow::impl::window_array<T>& w, size_t to)
{
	const size_t gone = to - w.base;
	if (gone < 4 * (w.v.size() - gone))
		return;
	w.v.erase(w.v.begin(), w.v.begin() + static_cast<long>(gone));
	w.base = to;
}

}  // namespace

void textflow::impl::prepare(PDF_s& p, size_t from)
{
	keepFrom = from;
	if (prepared && from >= winA)
		return;
	winA = winB = 0;
	chunkEnds.clear();
	restart(breaks, 0, static_cast<uint8_t>(kNoBreak));
	restart(sumsOf, 0, sums());
	drop_runs();
	runBase = 0;
	restart(glyphsOf, 0);
	hyphens.clear();
	leaders.clear();
	prepared = true;
	ensure(p, from);
}

void textflow::impl::ensure(PDF_s& p, size_t pos)
{
	while (pos >= winB && winB < chars.size()) {
		extend(p);
		while (!chunkEnds.empty() && chunkEnds.front() <= keepFrom && chunkEnds.front() < winB)
			drop_front();
	}
}

void textflow::impl::drop_front()
{
	size_t to = chunkEnds.front();
	chunkEnds.pop_front();
	drop(sumsOf, to);
	drop(glyphsOf, to);
	drop(breaks, to);
	while (!runs.empty() && runs.front().b <= to) {
		drop_first_run();
		++runBase;
	}
	winA = to;
}

void textflow::impl::drop_first_run()
{
	if (spareRuns.size() < kSpareRuns)
		spareRuns.push_back(std::move(runs.front()));
	runs.pop_front();
}

void textflow::impl::drop_held_runs()
{
	// All at once: the queue is emptied in one go, each run moved once.
	for (size_t r = 0; r < runs.size() && spareRuns.size() < kSpareRuns; ++r)
		spareRuns.push_back(std::move(runs[r]));
	runs.clear();
}

namespace {

// extend's, kept for their storage by the thread rather than by each flow (a
// table holds thousands of small flows at once): the first character of each
// cluster of a run, the breaks, the advances and the style numbers of a chunk.
struct extend_scratch {
	std::vector<size_t> clusterStarts;
	std::vector<uint8_t> breaks;
	std::vector<double> advances;
	std::vector<uint32_t> styles;
};

}  // namespace

void textflow::impl::extend(PDF_s& p)
{
	thread_local extend_scratch scratch;
	size_t n = chars.size();
	size_t a = winB;
	// The chunk ends behind a line end that breaks on its own (not a CR
	// before its LF), or at the end of the text.
	size_t e = std::min(n, a + kChunkChars);
	while (e < n && !(is_line_end(chars[e - 1]) && !(chars[e - 1] == 0x0D && chars[e] == 0x0A)))
		++e;
	const std::u32string_view all(chars);
	std::vector<uint8_t>& br = scratch.breaks;
	line_breaks(all.substr(a, e - a), true, br);
	// Behind a line end a line must break, as on the whole text; the end of
	// the text is no break of its own.
	if (a > 0)
		br[0] = kMustBreak;
	br[e - a] = e < n ? kMustBreak : kNoBreak;
	for (size_t i = std::max<size_t>(a, 1); i < e; ++i)
		if (chars[i - 1] == 0xAD && style_at(i - 1).hyphenchar == 0 && br[i - a] == kMayBreak)
			br[i - a] = kNoBreak;
	breaks.v.pop_back();
	breaks.v.insert(breaks.v.end(), br.begin(), br.end());

	std::vector<double>& adv = scratch.advances;
	adv.assign(e - a, 0.0);
	// The style number of each character of a run, read once from styleOf
	// while the run is found (by character - a).
	std::vector<uint32_t>& styleNum = scratch.styles;
	styleNum.resize(e - a);
	glyphsOf.v.resize(e - glyphsOf.base);
	auto glyphs_of = [this](size_t i) -> char_glyphs& { return glyphsOf.v[i - glyphsOf.base]; };
	// The style of the number asked last, and the spacing it adds to a
	// character and to a blank.
	uint32_t lastNum = std::numeric_limits<uint32_t>::max();
	const flow_style* last = nullptr;
	double charAdd = 0.0, wordAdd = 0.0;
	auto style_num = [&](uint32_t s) -> const flow_style& {
		if (s != lastNum) {
			lastNum = s;
			last = &styles[s];
			charAdd = last->charspacing.of(last->size) * last->hscale / 100.0;
			wordAdd = last->wordspacing.of(last->size) * last->hscale / 100.0;
		}
		return *last;
	};
	// The shaping options of the style shaped last, set again only for a
	// style that shapes otherwise (the runs of a chunk mostly share one).
	textstate ts;
	const flow_style* tsOf = nullptr;
	size_t i = a;
	while (i < e) {
		if (is_control(chars[i])) {
			if (chars[i] == 0xFFFC) {
				auto ob = objectBox.find(i);
				if (ob != objectBox.end())
					adv[i - a] = boxes[ob->second].spec.boxwidth;
			}
			++i;
			continue;
		}
		const uint32_t first = styleOf[i];
		styleNum[i - a] = first;
		const flow_style& st = styles[first];
		// The run goes on over characters that shape as st: a style number
		// seen last in it does.
		size_t j = i + 1;
		for (uint32_t seen = first; j < e && !is_control(chars[j]); ++j) {
			const uint32_t s = styleOf[j];
			if (s != seen && !styles[s].same_shaping(st))
				break;
			styleNum[j - a] = s;
			seen = s;
		}
		shaped_run r;
		if (!spareRuns.empty()) {
			r = std::move(spareRuns.back());
			spareRuns.pop_back();
		}
		r.a = i;
		r.b = j;
		r.style = first;
		if (tsOf != &st && (!tsOf || !tsOf->same_shaping(st))) {
			// Most styles name no features, script or language: a text equal
			// to the one held is not copied again.
			const auto take = [](std::string& to, const std::string& from) {
				if (to != from)
					to = from;
			};
			ts.kerning = st.kerning;
			take(ts.features, st.features);
			take(ts.script, st.script);
			take(ts.language, st.language);
			tsOf = &st;
		}
		font_of(p, st).shape(all.substr(i, j - i), ts, r.run);
		std::vector<size_t>& clusterStart = scratch.clusterStarts;
		clusterStart.resize(r.run.clusters.size());
		size_t c0 = i;
		for (size_t k = 0; k < r.run.clusters.size(); ++k) {
			clusterStart[k] = c0;
			c0 += r.run.clusters[k].text.size();
		}
		r.charOfGlyph.resize(r.run.glyphs.size());
		for (size_t g = 0; g < r.run.glyphs.size(); ++g) {
			const auto& gl = r.run.glyphs[g];
			size_t ch = clusterStart[gl.cluster];
			r.charOfGlyph[g] = ch;
			const flow_style& cs = style_num(styleNum[ch - a]);
			adv[ch - a] += gl.advance / 1000.0 * cs.size * cs.hscale / 100.0;
			if (cs.notext)
				r.run.clusters[gl.cluster].notext = true;
			int32_t gi = static_cast<int32_t>(g);
			char_glyphs& cg = glyphs_of(ch);
			if (cg.lo < 0 || gi < cg.lo)
				cg.lo = gi;
			if (gi + 1 > cg.hi)
				cg.hi = gi + 1;
		}
		int32_t index = static_cast<int32_t>(runBase + runs.size());
		for (size_t k = i; k < j; ++k) {
			glyphs_of(k).run = index;
			style_num(styleNum[k - a]);
			adv[k - a] += charAdd;
			if (chars[k] == ' ')
				adv[k - a] += wordAdd;
		}
		runs.push_back(std::move(r));
		i = j;
	}
	// The sums go on from the entry at a (the last one of the chunk before).
	const size_t n0 = sumsOf.v.size();
	sumsOf.v.resize(n0 + (e - a));
	sums* sm = sumsOf.v.data() + n0;
	for (size_t k = a; k < e; ++k, ++sm) {
		const bool blank = chars[k] == ' ';
		const double ad = adv[k - a];
		sm[0].advance = sm[-1].advance + ad;
		sm[0].blanks = sm[-1].blanks + (blank ? 1 : 0);
		sm[0].blankAdvance = sm[-1].blankAdvance + (blank ? ad : 0.0);
		sm[0].tabs = sm[-1].tabs + (chars[k] == '\t' ? 1 : 0);
	}
	winB = e;
	chunkEnds.push_back(e);
}

double textflow::impl::used() const
{
	if (totalBytes == 0)
		return fitted && at.pos >= chars.size() ? 100.0 : 0.0;
	uint32_t placed = at.pos > 0 ? srcEnd[at.pos - 1] : 0;
	return 100.0 * placed / totalBytes;
}

textflow::extent textflow::last_extent() const
{
	const impl& im = *fImpl;
	return { im.textheight, im.textwidth, im.rightlinex };
}

double textflow::info(PDF_s& p, std::string_view key) const
{
	const impl& im = *fImpl;
	if (key.size() == 2 && (key[0] == 'x' || key[0] == 'y') && key[1] >= '1' && key[1] <= '4') {
		double x, y;
		im.area.corner(key[1] - '1', x, y);
		return key[0] == 'x' ? x : y;
	}
	// Told apart by their lengths first, those a renderer asks for after
	// every fit in front.
	using value_of = double (*)(PDF_s&, const impl&);
	static const std::pair<std::string_view, value_of> kKeys[] = {
		{ "textheight", [](PDF_s&, const impl& f) { return f.textheight; } },
		{ "rightlinex", [](PDF_s&, const impl& f) { return f.rightlinex; } },
		{ "used", [](PDF_s&, const impl& f) { return f.used(); } },
		{ "textwidth", [](PDF_s&, const impl& f) { return f.textwidth; } },
		{ "textendx", [](PDF_s&, const impl& f) {
			double x, y;
			f.area.text_end(x, y);
			return x;
		} },
		{ "textendy", [](PDF_s&, const impl& f) {
			double x, y;
			f.area.text_end(x, y);
			return y;
		} },
		{ "boxlinecount", [](PDF_s&, const impl& f) { return static_cast<double>(f.boxlinecount); } },
		{ "linecount", [](PDF_s&, const impl& f) { return static_cast<double>(f.totallines); } },
		{ "returnreason", [](PDF_s& q, const impl& f) { return static_cast<double>(q.intern(f.answer)); } },
		{ "length", [](PDF_s&, const impl& f) { return static_cast<double>(f.chars.size()); } },
		{ "fitstart", [](PDF_s&, const impl& f) { return static_cast<double>(f.before.pos); } },
		{ "fitend", [](PDF_s&, const impl& f) { return static_cast<double>(f.at.pos); } },
	};
	for (const auto& [name, value] : kKeys)
		if (name.size() == key.size() && name == key)
			return value(p, im);
	fail(kErrParameter, "Unknown keyword '" + std::string(key) + "' for text flow information");
}

// --- flowstore ------------------------------------------------------------------------

namespace {

bool same_icc(const int* a, const int* b)
{
	for (int i = 0; i < 3; ++i)
		if ((a ? a[i] : -1) != (b ? b[i] : -1))
			return false;
	return true;
}

}  // namespace

const std::shared_ptr<const flow_style>* flowstore::applied_styles::find(const optlist& opts,
	const flow_style& before, uint64_t beforeStamp, const void* doc, const int* icc,
	const std::vector<std::string>& searchPath, uint64_t& afterStamp)
{
	// A list of the serial an entry answers to holds its entries: those are
	// looked for first, then any list of equal entries, whose serial the
	// entry then answers to (a list parsed again finds it by its serial).
	for (const bool bySerial : { true, false }) {
		if (bySerial && opts.serial() == 0)
			continue;
		for (size_t i = 0; i < fUsed; ++i) {
			applied& a = fSlots[i];
			if (bySerial && a.serial != opts.serial())
				continue;
			if (a.doc == doc && same_icc(a.icc, icc) && (bySerial || a.opts.entries() == opts.entries()) &&
				((beforeStamp != 0 && a.beforeStamp == beforeStamp) || a.before == before) &&
				a.searchPath == searchPath) {
				if (!bySerial && opts.serial() != 0)
					a.serial = opts.serial();
				afterStamp = a.afterStamp;
				return &a.after;
			}
		}
	}
	return nullptr;
}

uint64_t flowstore::applied_styles::keep(const optlist& opts, const flow_style& before, uint64_t beforeStamp,
	const void* doc, const int* icc, const std::vector<std::string>& searchPath,
	std::shared_ptr<const flow_style> after)
{
	// A style equal to one kept is held as that one: the flows given the two
	// lists then hold one style, which they tell from another by its place
	// alone (different lists of equal options, such as those that differ in
	// their spacing, make equal styles).
	for (size_t i = 0; i < fUsed; ++i) {
		if (fSlots[i].after && fSlots[i].after != after && *fSlots[i].after == *after) {
			after = fSlots[i].after;
			break;
		}
	}
	applied& a = fSlots[fNext];
	a.opts = opts;
	a.serial = opts.serial();
	a.before = before;
	a.after = std::move(after);
	a.beforeStamp = beforeStamp;
	a.afterStamp = ++fLastStamp;
	a.doc = doc;
	for (int i = 0; i < 3; ++i)
		a.icc[i] = icc ? icc[i] : -1;
	a.searchPath = searchPath;
	fNext = (fNext + 1) % kSize;
	if (fUsed < kSize)
		++fUsed;
	return a.afterStamp;
}

flowstore::flowstore() = default;
flowstore::~flowstore() = default;

std::unique_ptr<textflow> flowstore::make_flow()
{
	if (fSpareFlows.empty())
		return std::make_unique<textflow>();
	std::unique_ptr<textflow> f = std::move(fSpareFlows.back());
	fSpareFlows.pop_back();
	fSpareTotal -= fSpareSizes.back();
	fSpareSizes.pop_back();
	return f;
}

int flowstore::new_flow()
{
	// Deleted handles are reused, lowest first, so long runs do not grow the
	// table; finding one takes no walk over the live flows.
	while (!fFreeFlows.empty()) {
		const int i = fFreeFlows.top();
		fFreeFlows.pop();
		if (i < static_cast<int>(fFlows.size()) && !fFlows[static_cast<size_t>(i)]) {
			fFlows[static_cast<size_t>(i)] = make_flow();
			return i;
		}
	}
	fFlows.push_back(make_flow());
	return static_cast<int>(fFlows.size() - 1);
}

bool flowstore::valid_flow(int handle) const
{
	return handle >= 0 && handle < static_cast<int>(fFlows.size()) && fFlows[handle];
}

textflow& flowstore::flow(int handle)
{
	if (!valid_flow(handle))
		fail(kErrHandle, "Text flow handle " + std::to_string(handle) + " is not valid");
	return *fFlows[handle];
}

void flowstore::delete_flow(int handle)
{
	flow(handle);
	std::unique_ptr<textflow> f = std::move(fFlows[handle]);
	fFreeFlows.push(handle);
	const size_t held = f->text().size();
	if (fSpareFlows.size() < kSpareFlows && held <= kSpareFlowChars && fSpareTotal + held <= kSpareChars &&
			f->recycle(kSpareFlowChars)) {
		fSpareFlows.push_back(std::move(f));
		fSpareSizes.push_back(held);
		fSpareTotal += held;
	}
}

int flowstore::new_table()
{
	std::unique_ptr<kittable> t = fNextTable ? std::move(fNextTable) : std::make_unique<kittable>();
	for (size_t i = 0; i < fTables.size(); ++i) {
		if (!fTables[i]) {
			fTables[i] = std::move(t);
			return static_cast<int>(i);
		}
	}
	fTables.push_back(std::move(t));
	return static_cast<int>(fTables.size() - 1);
}

kittable& flowstore::table(int handle)
{
	if (handle < 0 || handle >= static_cast<int>(fTables.size()) || !fTables[handle])
		fail(kErrHandle, "Table handle " + std::to_string(handle) + " is not valid");
	return *fTables[handle];
}

void flowstore::delete_table(int handle)
{
	kittable& gone = table(handle);
	if (!fNextTable)
		fNextTable = std::make_unique<kittable>();
	gone.hand_on(*fNextTable);
	fTables[handle].reset();
}

}  // namespace pdfkit
