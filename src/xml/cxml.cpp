#include "xml/cxml.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/mman.h>
#include <unistd.h>

#include <pugixml.hpp>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/texthelpers.h"
#include "base/wordvalues.h"
#include "xml/cxmlentities.h"
#include "xml/cxmlparse.h"
#include "xml/xmllimits.h"

namespace cxmlparse {

const cstring kTooDeep = cstring("nesting deeper than ") + cstring(kMaxXMLDepth);

bool nests_too_deep(const pugi::xml_document& d)
{
	int depth = 1;
	pugi::xml_node n = d.first_child();
	while (n) {
		if (n.type() == pugi::node_element && depth > kMaxXMLDepth)
			return true;
		if (n.first_child()) {
			n = n.first_child();
			++depth;
			continue;
		}
		while (n && !n.next_sibling()) {
			n = n.parent();
			--depth;
		}
		if (n)
			n = n.next_sibling();
	}
	return false;
}

}  // namespace cxmlparse

namespace {

// Control characters replaced before parsing, in this order. Tab, line feed,
// carriage return, 0x07 and 0x08 are left alone; nothing turns the markers
// back.
struct control_marker {
	unsigned char ch;
	const char* marker;
};
const control_marker stControlMarkers[] = {
	{0x01, "[ASCII_1]"}, {0x02, "[ASCII_2]"}, {0x03, "[STYLE BREAK]"}, {0x04, "[MISSING FOOTNOTE]"},
	{0x05, "[ASCII_5]"}, {0x06, "[ASCII_6]"}, {0x0B, "[ASCII_11]"}, {0x0C, "[ASCII_12]"}, {0x0E, "[ASCII_14]"},
	{0x0F, "[ASCII_15]"}, {0x10, "[ASCII_16]"}, {0x11, "[ASCII_17]"}, {0x12, "[ASCII_18]"}, {0x13, "[ASCII_19]"},
	{0x14, "[ASCII_20]"}, {0x15, "[ASCII_21]"}, {0x16, "[MISSING TABLE]"}, {0x17, "[TABLE CONTINUE MARK]"},
	{0x18, "[MISSING VARIABLE]"}, {0x19, "[MISSING SECTIONNAME]"}, {0x1A, "[MISSING NON ROMAN GLYPH]"},
	{0x1B, "[ASCII_27]"}, {0x1C, "[ASCII_28]"}, {0x1D, "[ASCII_29]"}, {0x1E, "[ASCII_30]"}, {0x1F, "[ASCII_31]"},
};


// Eight bytes at a time: the high bit of every byte below 0x20 is set in
// below_space (and of some bytes behind one, as the subtraction borrows:
// each marked byte is looked at itself).
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = kOnes * 0x80;
uint64_t below_space(uint64_t x) { return (x - kOnes * 0x20) & ~x & kHighs; }

// The offset in its word of the byte whose high bit is the lowest set bit of
// marks.
size_t marked_byte(uint64_t marks)
{
	const auto k = static_cast<size_t>(std::countr_zero(marks)) / 8;
	return std::endian::native == std::endian::little ? k : 7 - k;
}

// Whether any byte of the n at p below 0x20 is one for which is_control holds.
template <typename Pred>
bool any_control(const char* p, size_t n, Pred is_control)
{
	// The bytes below 0x20 of the word at i (marked as below_space marks
	// them): whether one is a control character.
	auto word = [&](size_t i) {
		uint64_t x;
		std::memcpy(&x, p + i, 8);
		for (uint64_t marks = below_space(x); marks != 0; marks &= marks - 1) {
			const auto u = static_cast<unsigned char>(p[i + marked_byte(marks)]);
			if (u < 0x20 && is_control(u))
				return true;
		}
		return false;
	};
	size_t i = 0;
#if defined(__SSE2__)
	// Texts hold few bytes below 0x20: sixty-four bytes are screened a
	// step, and only a step with one is looked at word by word.
	const __m128i spaceLess = _mm_set1_epi8(0x1F);
	auto below = [&](size_t at) {
		const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
		return _mm_cmpeq_epi8(_mm_min_epu8(x, spaceLess), x);
	};
	for (; i + 64 <= n; i += 64) {
		const __m128i any = _mm_or_si128(_mm_or_si128(below(i), below(i + 16)), _mm_or_si128(below(i + 32), below(i + 48)));
		if (_mm_movemask_epi8(any) == 0)
			continue;
		for (size_t w = 0; w < 64; w += 8) {
			if (word(i + w))
				return true;
		}
	}
#else
	// Four words are screened together first, and only a block with a mark
	// is looked at word by word.
	for (; i + 32 <= n; i += 32) {
		uint64_t x[4];
		std::memcpy(x, p + i, 32);
		if ((below_space(x[0]) | below_space(x[1]) | below_space(x[2]) | below_space(x[3])) == 0)
			continue;
		for (size_t w = 0; w < 32; w += 8) {
			if (word(i + w))
				return true;
		}
	}
#endif
	for (; i + 8 <= n; i += 8) {
		if (word(i))
			return true;
	}
	for (; i < n; ++i) {
		const auto u = static_cast<unsigned char>(p[i]);
		if (u < 0x20 && is_control(u))
			return true;
	}
	return false;
}

// Whether text holds a control character that prereplace marks: any below
// 0x20 but NUL, BEL, BS, tab, line feed and carriage return.
bool holds_marked_control(const std::string& text)
{
	constexpr uint32_t kMarked = ~((1u << 0) | (1u << 0x07) | (1u << 0x08) | (1u << '\t') | (1u << '\n') | (1u << '\r'));
	return any_control(text.data(), text.size(), [](unsigned char u) { return ((kMarked >> u) & 1u) != 0; });
}

using cxmlparse::is_xml_space;

bool all_space(const char* s)
{
	for (; *s; ++s) {
		if (!is_xml_space(*s))
			return false;
	}
	return true;
}

// Whether text holds a character XML cannot hold (what the writers leave
// out). Names and processing instructions are written as they stand: left
// out of them, such a character could empty a name or end an instruction
// early, so a document that has one there is refused.
// The offset of the first character reference to U+0000 (&#0;, &#x00; …)
// outside comments, CDATA sections and processing instructions, or -1. The
// parser would end the text there and lose the rest of it.
long null_reference(const std::string& text)
{
	static const std::pair<std::string_view, std::string_view> kSkipped[] = {
		{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
	// Without "&#" anywhere the text holds no character reference at all.
	// The "#" is looked for (a document may hold many "&", few "#").
	bool any = false;
	for (size_t hash = text.find('#', 1); hash != std::string::npos && !any; hash = text.find('#', hash + 1))
		any = text[hash - 1] == '&';
	if (!any)
		return -1;
	const size_t n = text.size();
	// Only a '<' or an '&' can start what is looked for: the next of each is
	// found by a search of its own, again once the walk has passed it.
	size_t lt = text.find('<'), amp = text.find('&');
	auto pass_to = [&](size_t i) {
		if (lt < i)
			lt = text.find('<', i);
		if (amp < i)
			amp = text.find('&', i);
	};
	for (size_t at = std::min(lt, amp); at < n; at = std::min(lt, amp)) {
		pass_to(at + 1);
		if (text[at] == '<') {
			for (const auto& [open, close] : kSkipped) {
				if (text.compare(at, open.size(), open) == 0) {
					const size_t end = text.find(close, at + open.size());
					if (end == std::string::npos)
						return -1;
					pass_to(end + close.size());
					break;
				}
			}
			continue;
		}
		if (at + 2 >= n || text[at + 1] != '#')
			continue;
		size_t k = at + 2;
		const bool hex = text[k] == 'x';
		if (hex)
			++k;
		const size_t digits = k;
		while (k < n && text[k] == '0')
			++k;
		if (k > digits && k < n && text[k] == ';')
			return static_cast<long>(at);
	}
	return -1;
}

// The full check of holds_non_xml for a text whose byte at offset `plain`
// is the first that is not printable ASCII (and not its end); its length
// is given in length.
[[gnu::noinline]] bool holds_non_xml_beyond(const char* text, size_t plain, size_t& length)
{
	length = plain + std::strlen(text + plain);
	auto non_xml = [](unsigned char u) { return u != '\t' && u != '\n' && u != '\r'; };
	// A name is short: its bytes are looked at one by one; a longer text
	// eight at a time from the sixteenth byte on.
	constexpr size_t kByByte = 16;
	bool wide = false;
	size_t i = 0;
	for (; i < kByByte && text[i]; ++i) {
		const auto u = static_cast<unsigned char>(text[i]);
		if (u < 0x20 && non_xml(u))
			return true;
		wide = wide || u >= 0x80;
	}
	const size_t n = text[i] ? i + std::strlen(text + i) : i;
	if (any_control(text + i, n - i, non_xml))
		return true;
	for (; i + 8 <= n && !wide; i += 8) {
		uint64_t x;
		std::memcpy(&x, text + i, 8);
		wide = (x & kHighs) != 0;
	}
	for (; i < n && !wide; ++i)
		wide = static_cast<unsigned char>(text[i]) >= 0x80;
	if (!wide)
		return false;
	std::string copy(text);
	return cxml::leave_out_non_xml(copy) != 0;
}

// The first byte at or after p that is not printable ASCII (0x20 to 0x7F):
// eight bytes a step while they lie before end, then byte by byte (up to
// the text's end at the latest).
inline const char* printable_end(const char* p, const char* end)
{
	while (end - p >= 8) {
		uint64_t w;
		std::memcpy(&w, p, 8);
		// A byte below 0x80 gets its high bit from the addition exactly
		// when it is 0x20 or more (no byte carries into the next).
		const uint64_t bad = ~(((w & ~kHighs) + kOnes * 0x60) & ~w) & kHighs;
		if (bad != 0) {
			const int bit = std::endian::native == std::endian::little ? std::countr_zero(bad) : std::countl_zero(bad);
			return p + bit / 8;
		}
		p += 8;
	}
	while (static_cast<unsigned char>(*p) - 0x20u < 0x60u)
		++p;
	return p;
}

// The length of the text is given in length; end as for printable_end
// (text itself for a text not known to lie in a longer buffer).
inline bool holds_non_xml(const char* text, size_t& length, const char* end)
{
	// Most names and instructions are printable ASCII through and through,
	// which XML holds: such a text is passed over with a few comparisons,
	// and only another byte leads to the full check.
	const char* const p = printable_end(text, end);
	length = static_cast<size_t>(p - text);
	if (!*p)
		return false;
	return holds_non_xml_beyond(text, length, length);
}

bool holds_non_xml(const char* text)
{
	size_t length = 0;
	return holds_non_xml(text, length, text);
}

// The parser's options for the tree kinds.
// A text piece that comes first in an element is kept in the element's value
// rather than in a node of its own (see cxml_builder::lead_text): most
// elements hold one value, and a node less for each is parsed, walked and
// removed faster.
constexpr unsigned kTreeOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_pi
	| pugi::parse_declaration | pugi::parse_doctype | pugi::parse_ws_pcdata | pugi::parse_fragment
	| pugi::parse_embed_pcdata;

const char* const kBadName = "Name with a character XML cannot hold";
const char* const kBadInstruction = "Processing instruction with a character XML cannot hold";
const char* const kBadDoctype = "Document type declaration with a character XML cannot hold";

}  // namespace

// --- the tree builder ---

namespace {

// Whether a node handle of the parser stands for a node, told in line: the
// handle's own test is a call into the parser's library, and the builder
// asks it for every node.
struct node_handle : pugi::xml_node {
	explicit node_handle(const pugi::xml_node& n) : pugi::xml_node(n) {}
	bool present() const { return _root != nullptr; }
};

inline bool present(const pugi::xml_node& n)
{
	return node_handle(n).present();
}

}  // namespace

// Converts a parsed pugixml document into nodes below cxml::root. The rules
// for an element E (numbers as in the header comment of the conversion):
//  - E holds no child element or processing instruction: a kContent node
//    holding the concatenation of E's text (entity replacement applied to each
//    text piece, CDATA sections as they are and flagging the node isCDATA).
//  - E holds child elements or instructions: a kNormal node with the children
//    converted in order. White space alone between them is indentation and is
//    dropped; CDATA sections go to the node's content. When real text stands
//    among them (mixed content), every text piece and CDATA section is kept
//    as a text child in its place instead, so writing gives the same content
//    back.
// A child whose first piece (indentation aside) is text or CDATA gets no
// dummies; every other element gets them after its children.
struct cxml_builder {
	cxml& doc;
	bool failed = false;
	// The syntax error that stopped the conversion, reported by the caller.
	cstring failMessage;
	long failOffset = -1;
	// The parsed text: [textBegin, textEnd). Everything before textDone has
	// been converted and is not read again; its memory went back to the
	// system (see give_back).
	char* textBegin = nullptr;
	char* textEnd = nullptr;
	char* textDone = nullptr;

	// A build for a reader that reads only some children (see
	// cxml::deferral::readChildren): the element at shallowDepth gets its
	// attributes, its processing instructions and its children of these
	// names only, and no text.
	const std::vector<std::string_view>* readOnly = nullptr;
	int shallowDepth = -1;
	// The parsed nodes stay as they are (a second build reads them again);
	// otherwise each converted child is removed.
	bool keepParsed = false;
	// With marks, marked is set when an element, attribute or instruction
	// of one of these names is converted.
	const std::vector<std::string_view>* marks = nullptr;
	bool marked = false;
	// A first test of a name against marks: bit (n & 63) of markLengths is
	// set for each length n of a mark and bit b of markFirsts for each
	// first byte b. Most names fail it and are never compared.
	uint64_t markLengths = 0;
	uint64_t markFirsts[4] = {0, 0, 0, 0};

	void set_marks(const std::vector<std::string_view>& names)
	{
		marks = &names;
		for (std::string_view n : names) {
			markLengths |= uint64_t{1} << (n.size() & 63);
			const auto b = static_cast<unsigned char>(n.empty() ? 0 : n[0]);
			markFirsts[b >> 6] |= uint64_t{1} << (b & 63);
		}
	}

	void mark(std::string_view name)
	{
		if (!marks || marked)
			return;
		const auto b = static_cast<unsigned char>(name.empty() ? 0 : name[0]);
		if (((markFirsts[b >> 6] >> (b & 63)) & 1) != 0 && ((markLengths >> (name.size() & 63)) & 1) != 0)
			marked = std::find(marks->begin(), marks->end(), name) != marks->end();
	}

	// Whether a converted child is removed from the parsed document. A
	// text shorter than one step of give_back is never given back, and its
	// parsed nodes are kept until the document is dropped after the
	// conversion: removing each one costs more than that.
	bool removing() const { return !keepParsed && (!textBegin || textEnd - textBegin >= kGiveBackStep); }

	explicit cxml_builder(cxml& doc) : doc(doc) {}
	cxml_builder(cxml& doc, cstring& text) :
		doc(doc), textBegin(text.data()), textEnd(text.data() + text.size()), textDone(text.data())
	{
	}

	// The parser keeps its names and values in the text, each after the
	// start of its node, and the nodes are converted in document order:
	// once an element is converted, with everything below it, the text
	// before its name is not read again. Its whole pages go back to the
	// system (they read as zero bytes afterwards), so that a large document
	// is not held as text and as tree at the same time. Done in steps of a
	// few megabytes, after a child is converted, up to the name of the
	// element whose conversion began last (convertedName): every element
	// begun is converted by then, but for its ancestors, whose names come
	// before it.
	static constexpr std::ptrdiff_t kGiveBackStep = 4 << 20;
	// Children without children of their own that an element keeps in the
	// parsed document until it is removed itself (see build_container).
	static constexpr size_t kLeavesKept = 32;
	const char* convertedName = nullptr;

	void give_back()
	{
		// What is left of the text is less than a step: nothing to look at.
		if (!textBegin || textEnd - textDone < kGiveBackStep)
			return;
		const char* const start = convertedName;
		if (start <= textDone || start >= textEnd)
			return;
		if (start - textDone < kGiveBackStep)
			return;
		static const uintptr_t kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
		const uintptr_t from = (reinterpret_cast<uintptr_t>(textDone) + kPage - 1) & ~(kPage - 1);
		const uintptr_t to = reinterpret_cast<uintptr_t>(start) & ~(kPage - 1);
		if (to > from)
			madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
		textDone = textBegin + (start - textBegin);
	}

	struct kids {
		std::string_view name;     // the element's name
		bool markup = false;       // a child element or processing instruction
		// A text piece that is not white space only; told for an element
		// with markup (the only one that asks).
		bool realText = false;
		bool anyText = false;      // any text piece or CDATA section
		bool firstIsText = false;  // the first piece, indentation aside, is text or CDATA
		// The text of the element's only child when that child is a text
		// piece (the common element of one value); null otherwise.
		const char* soleText = nullptr;
		bool childless = false;    // no child node at all (its text aside)
	};

	// The text piece an element starts with (held in the element itself, see
	// kTreeOptions), or null: it stands before the element's child nodes.
	static const char* lead_text(pugi::xml_node e)
	{
		const char* const text = e.value();
		return *text ? text : nullptr;
	}

	static kids classify(pugi::xml_node e, std::string_view name)
	{
		kids k;
		k.name = name;
		const pugi::xml_node first = e.first_child();
		const char* const lead = lead_text(e);
		if (present(first)) {
			classify_children(first, lead, k);
			return k;
		}
		// Most elements hold one value or nothing.
		k.childless = true;
		if (lead) {
			// The only piece: the element counts as text whatever the
			// text holds.
			k.anyText = true;
			k.soleText = lead;
			k.firstIsText = true;
		}
		return k;
	}

	// The rest of classify for an element whose first child node is first
	// and whose leading text is lead (or null).
	[[gnu::noinline]] static void classify_children(pugi::xml_node first, const char* lead, kids& k)
	{
		bool seenFirst = false;
		bool atFirst = true;
		if (lead) {
			k.anyText = true;
			atFirst = false;
			if (!all_space(lead)) {
				k.realText = true;
				seenFirst = true;
				k.firstIsText = true;
			}
		}
		for (pugi::xml_node c = first, next; present(c); c = next, atFirst = false) {
			next = c.next_sibling();
			switch (c.type()) {
			case pugi::node_element:
			case pugi::node_pi:
				k.markup = true;
				if (!seenFirst)
					seenFirst = true;
				break;
			case pugi::node_cdata:
				k.anyText = true;
				if (!seenFirst) {
					seenFirst = true;
					k.firstIsText = true;
				}
				break;
			case pugi::node_pcdata: {
				k.anyText = true;
				const char* const text = c.value();
				if (atFirst && !present(next)) {
					// The only child: no markup, and the element counts
					// as text whatever the text holds.
					k.soleText = text;
					k.firstIsText = true;
					break;
				}
				if (!all_space(text)) {
					k.realText = true;
					if (!seenFirst) {
						seenFirst = true;
						k.firstIsText = true;
					}
				}
				break;
			}
			default:
				break;
			}
		}
		// An element of white space only counts as text.
		if (!k.markup && k.anyText && !seenFirst)
			k.firstIsText = true;
	}

	void fail(pugi::xml_node at, const cstring& message)
	{
		if (failed)
			return;
		failed = true;
		failMessage = message;
		failOffset = static_cast<long>(at.offset_debug());
	}

	// holds_non_xml(name, length) for a name of the parsed document: a name
	// that lies in the parsed text is walked eight bytes a step up to the
	// text's end, which is a zero byte.
	bool name_holds_non_xml(const char* name, size_t& length) const
	{
		const auto at = reinterpret_cast<uintptr_t>(name);
		const bool inText =
			textBegin && at >= reinterpret_cast<uintptr_t>(textBegin) && at < reinterpret_cast<uintptr_t>(textEnd);
		return holds_non_xml(name, length, inText ? textEnd : name);
	}

	// Too deep, or a name that cannot be written as it was read; name is
	// e's, its length is given in length (when not too deep).
	bool refused(pugi::xml_node e, const char* name, size_t& length, int depth)
	{
		if (depth > kMaxXMLDepth)
			fail(e, cxmlparse::kTooDeep);
		else if (name_holds_non_xml(name, length))
			fail(e, kBadName);
		else {
			mark(std::string_view(name, length));
			return false;
		}
		return true;
	}

	bool shallow_at(int depth) const { return readOnly && depth == shallowDepth; }

	static bool named_in(const char* name, const std::vector<std::string_view>& names)
	{
		const std::string_view n(name);
		return std::find(names.begin(), names.end(), n) != names.end();
	}

	// Whether the conversion of the element e at depth would fail anywhere
	// in its subtree (an element too deep, a name or instruction XML cannot
	// hold); marked is set when an element, attribute or instruction of one
	// of names is met. Walks the subtree without recursion.
	bool refused_below(pugi::xml_node e, int depth, const std::vector<std::string_view>& names, bool& marked)
	{
		pugi::xml_node n = e;
		int d = depth;
		for (;;) {
			if (n.type() == pugi::node_element) {
				const char* const name = n.name();
				size_t length = 0;
				if (refused(n, name, length, d))
					return true;
				marked = marked || named_in(name, names);
				for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
					if (!*a.name())
						continue;
					if (holds_non_xml(a.name())) {
						fail(n, kBadName);
						return true;
					}
					marked = marked || named_in(a.name(), names);
				}
				if (n.first_child()) {
					n = n.first_child();
					++d;
					continue;
				}
			} else if (n.type() == pugi::node_pi) {
				if (holds_non_xml(n.name()) || holds_non_xml(n.value())) {
					fail(n, kBadInstruction);
					return true;
				}
				marked = marked || named_in(n.name(), names);
			}
			while (n != e && !n.next_sibling()) {
				n = n.parent();
				--d;
			}
			if (n == e)
				return false;
			n = n.next_sibling();
		}
	}

	// A node of a name whose length is known (made empty and appended to).
	static XMLNode* new_node(std::string_view name, XMLNode::Type type)
	{
		XMLNode* n = new XMLNode(static_cast<const char*>(nullptr), type);
		n->fName.append(name.data(), name.size());
		return n;
	}

	void attach_leaf(XMLNode* parent, XMLNode* leaf)
	{
		parent->insert_child(leaf);
		doc.nodeCounter++;
		doc.yylineno++;
		doc.yypos++;
		doc.entered(leaf);
	}

	// Whether the document's entity replacements apply to its texts (see
	// cxml::replace_entities, which does nothing otherwise).
	bool replacing() const
	{
		// Once known, the answer is read without a call.
		return doc.hasEntities == -1 ? doc.any_applying(doc.hasEntities, cxmlentity::replacer) : doc.hasEntities == 1;
	}

	void convert_attributes(pugi::xml_node e, XMLNode* n)
	{
		// Most elements carry none: that is told before the set-up below.
		if (const pugi::xml_attribute first = e.first_attribute())
			convert_attributes(e, first, n);
	}

	void convert_attributes(pugi::xml_node e, pugi::xml_attribute first, XMLNode* n)
	{
		// The names met so far: an element may carry any number of
		// attributes, and looking back along them for each one would take
		// time growing with the square of their number. The first few are
		// compared one by one, the rest found in a set.
		constexpr size_t kFew = 8;
		std::string_view few[kFew];
		size_t fewCount = 0;
		std::unordered_set<std::string_view> many;
		auto met_before = [&](std::string_view name) {
			if (many.empty() && fewCount < kFew) {
				if (std::find(few, few + fewCount, name) != few + fewCount)
					return true;
				few[fewCount++] = name;
				return false;
			}
			if (many.empty())
				many.insert(few, few + fewCount);
			return !many.insert(name).second;
		};
		const bool replace = replacing();
		for (pugi::xml_attribute a = first; a; a = a.next_attribute()) {
			const char* const aname = a.name();
			if (!*aname)
				continue;
			size_t length = 0;
			if (name_holds_non_xml(aname, length)) {
				fail(e, kBadName);
				return;
			}
			const std::string_view name(aname, length);
			mark(name);
			const std::string_view value(a.value());
			const bool repeated = met_before(name);
			XMLNode* child = new_node(name, XMLNode::kNormal);
			child->write_as_attribute = true;
			child->content.append(value);
			if (replace)
				doc.replace_entities(child->content);
			n->insert_child(child);
			// The typed attribute is made now only when it cannot be made
			// from the child later: its text differs from the child's, or
			// a repeated name makes the last value count.
			if (!repeated && (!replace || child->content == value))
				child->attr_pending = true;
			else
				n->add_attr(child->fName, cstring(value.data()));
		}
	}

	// The concatenated text of an element without child elements, k its
	// classification: an only text piece (the common element of one value)
	// is taken as it is, in line, without walking the children again.
	[[gnu::always_inline]] void collect_text(pugi::xml_node e, const kids& k, XMLNode* n)
	{
		if (k.soleText) {
			n->content.append(k.soleText);
			if (replacing())
				doc.replace_entities(n->content);
			return;
		}
		collect_pieces(e, n);
	}

	// collect_text for an element of several text pieces.
	void collect_pieces(pugi::xml_node e, XMLNode* n)
	{
		const bool replace = replacing();
		if (const char* const lead = lead_text(e); lead && !replace) {
			n->content += lead;
		} else if (lead) {
			cstring piece(lead);
			doc.replace_entities(piece);
			n->content += piece;
		}
		for (pugi::xml_node c = e.first_child(); present(c); c = c.next_sibling()) {
			if (c.type() == pugi::node_cdata) {
				n->content += c.value();
				n->isCDATA = true;
			} else if (c.type() == pugi::node_pcdata && !replace) {
				n->content += c.value();
			} else if (c.type() == pugi::node_pcdata) {
				cstring piece(c.value());
				doc.replace_entities(piece);
				n->content += piece;
			}
		}
	}

	void convert_pi(pugi::xml_node c, XMLNode* parent)
	{
		if (holds_non_xml(c.name()) || holds_non_xml(c.value())) {
			fail(c, kBadInstruction);
			return;
		}
		mark(std::string_view(c.name()));
		XMLNode* pi = new XMLNode(c.name(), XMLNode::kProcessingInstruction);
		pi->set_pitarget(cstring(c.value()));
		attach_leaf(parent, pi);
	}

	// An element converted as an element (top level, or a child that does not
	// start with text).
	void convert_element(pugi::xml_node e, XMLNode* parent, int depth)
	{
		const char* const name = e.name();
		size_t length = 0;
		if (refused(e, name, length, depth))
			return;
		convert_element(e, classify(e, std::string_view(name, length)), parent, depth);
	}

	// The same for an element that passed refused(), classified as k.
	void convert_element(pugi::xml_node e, const kids& k, XMLNode* parent, int depth)
	{
		if (k.markup) {
			build_container(e, k, parent, depth, true);
			return;
		}
		XMLNode* n = new_node(k.name, XMLNode::kContent);
		if (!k.anyText) {
			parent->insert_child(n);
			convert_attributes(e, n);
			doc.create_dummies(n);
			return;
		}
		if (!shallow_at(depth))
			collect_text(e, k, n);
		convert_attributes(e, n);
		attach_leaf(parent, n);
		doc.create_dummies(n);
	}

	// A text piece of mixed content below n: joined to the text child
	// previousText when that holds text, else a new text child; answers the
	// text child.
	XMLNode* add_text_piece(XMLNode* n, const char* text, XMLNode* previousText)
	{
		cstring piece(text);
		doc.replace_entities(piece);
		if (previousText && !previousText->isCDATA) {
			previousText->content += piece;
			return previousText;
		}
		XMLNode* t = new XMLNode("[!CDATA", XMLNode::kNormal);
		t->write_as_cdata = true;
		t->content = piece;
		n->insert_child(t);
		return t;
	}

	void build_container(pugi::xml_node e, const kids& k, XMLNode* parent, int depth, bool dummies)
	{
		XMLNode* n = new_node(k.name, XMLNode::kNormal);
		parent->insert_child(n);
		convert_attributes(e, n);
		bool mixed = k.realText;
		// Text pieces of one kind that follow each other make one text
		// child, as they make one content outside mixed content: the
		// writers split a text that holds "]]>" into CDATA sections, and
		// text around a comment (which is not kept) is written as one.
		XMLNode* textRun = nullptr;
		if (const char* const lead = lead_text(e); lead && mixed && !shallow_at(depth))
			textRun = add_text_piece(n, lead, nullptr);
		const bool remove = removing();
		size_t leavesKept = 0;
		for (pugi::xml_node c = e.first_child(), next; present(c) && !failed; c = next) {
			next = c.next_sibling();
			// Whether c has no child node of its own (text pieces and
			// instructions never have).
			bool leaf = true;
			if (shallow_at(depth)) {
				if (c.type() == pugi::node_pi)
					convert_pi(c, n);
				else if (c.type() == pugi::node_element && named_in(c.name(), *readOnly))
					convert_child(c, n, depth + 1);
				continue;
			}
			XMLNode* previousText = textRun;
			textRun = nullptr;
			switch (c.type()) {
			case pugi::node_element:
				leaf = convert_child(c, n, depth + 1);
				break;
			case pugi::node_pi:
				convert_pi(c, n);
				break;
			case pugi::node_cdata:
				if (mixed && previousText && previousText->isCDATA) {
					previousText->content += c.value();
					textRun = previousText;
				} else if (mixed) {
					XMLNode* t = new XMLNode("[!CDATA", XMLNode::kNormal);
					t->write_as_cdata = true;
					t->isCDATA = true;
					t->content = cstring(c.value());
					n->insert_child(t);
					textRun = t;
				} else {
					n->content += c.value();
					n->isCDATA = true;
				}
				break;
			case pugi::node_pcdata:
				if (mixed)
					textRun = add_text_piece(n, c.value(), previousText);
				break;
			default:
				break;
			}
			// A converted child is not looked at again: its parser memory
			// goes back while the rest of the document is converted. The
			// parser frees a removed child level by level, so a child whose
			// conversion stopped at the depth bound (its subtree may nest
			// without end) is left to the document, which frees its memory
			// at once. The first few children without children of their
			// own are left in place and freed with this element: removing
			// each costs more than holding them that long.
			if (failed)
				break;
			if (!remove)
				continue;
			if (!leaf || ++leavesKept > kLeavesKept)
				e.remove_child(c);
			give_back();
		}
		if (dummies && !failed)
			doc.create_dummies(n);
	}

	// Converts the child element c; true when c has no child node (its
	// text aside).
	bool convert_child(pugi::xml_node c, XMLNode* parent, int depth)
	{
		const char* const name = c.name();
		size_t length = 0;
		if (refused(c, name, length, depth))
			return false;
		convertedName = name;
		kids k = classify(c, std::string_view(name, length));
		if (!k.markup && k.anyText) {
			XMLNode* n = new_node(k.name, XMLNode::kContent);
			if (!shallow_at(depth))
				collect_text(c, k, n);
			convert_attributes(c, n);
			attach_leaf(parent, n);
			return k.childless;
		}
		if (k.markup && k.firstIsText) {
			build_container(c, k, parent, depth, false);
			return false;
		}
		convert_element(c, k, parent, depth);
		return k.childless;
	}
};

// --- cxml ---

cxml::cxml(cxmlentities* theEntities, bool quiet)
	: entered_order(this, &cxml::default_order), left_order(this, &cxml::default_order), fEntities(theEntities),
	  fQuiet(quiet)
{
}

cxml::~cxml()
{
	clean(true);
}

void cxml::clean(bool)
{
	if (fDeferredFile >= 0)
		::close(fDeferredFile);
	fDeferredFile = -1;
	fDeferred.clear();
	fDeferred.shrink_to_fit();
	fDeferredContainer = nullptr;
	drop_whole_children();
	fIndexe.clear(true);
	delete root;
	root = nullptr;
	delete pugiDoc;
	pugiDoc = nullptr;
	processInfos.clear(true);
	errCode = 0;
}

void cxml::entered(XMLNode* node)
{
	if (node && node->type == XMLNode::kNormal)
		entered_order.execute(this, node);
}

void cxml::left(XMLNode* node)
{
	if (!node)
		return;
	if (node->type == XMLNode::kContent || node->type == XMLNode::kEntityReference) {
		delete node;
		return;
	}
	if (node->type != XMLNode::kNormal)
		return;
	if (left_order.execute(this, node) == 1) {
		if (node->parent && node->parent->fChildren)
			node->parent->fChildren->remove_object(node);
		delete node;
	}
}

SInt32 cxml::default_order(void*, void*)
{
	return 0;
}

void cxml::fail(const char* message, const char* logline)
{
	err += message;
	clogfile::write(cstring(logline));
}

void cxml::report_syntax_error(const cstring& message, const cstring& text, long offset)
{
	errCode = kXMLSyntaxError;
	// An offset past the end (the parser counts its terminator) is the end.
	errLine = 0;
	if (offset >= 0) {
		const size_t end = std::min(static_cast<size_t>(offset), text.size());
		errLine = 1 + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
	}
	err = fi.full_path.empty() ? cstring() : fi.name();
	err += "\n\nError while reading XML :  ";
	err += message;
	if (offset >= 0 && static_cast<size_t>(offset) <= text.size()) {
		std::string near = text.substr(static_cast<size_t>(offset), static_cast<size_t>(kXMLErrorNearBytes));
		// A NUL byte cannot be shown (and would end the log line).
		std::erase(near, '\0');
		err += "\n\nNear\n\n";
		err += near;
	}
	if (!fErrorsUnlogged)
		clogfile::write("# XML ERROR\n%s\n", err.c_str());
}

bool cxml::entity_applies(const cstring& path) const
{
	return path.empty() || path == fPath;
}

template <class Fn>
void cxml::each_applying(int kind, Fn f) const
{
	if (!fEntities)
		return;
	clist_iterator<cxmlentity> it(fEntities);
	for (cxmlentity* e = it.first(); e; e = it.next()) {
		if (e->get_type() == kind && entity_applies(e->get_path()) && !f(e))
			return;
	}
}

bool cxml::any_applying(int& known, int kind) const
{
	if (known == -1) {
		known = 0;
		each_applying(kind, [&](cxmlentity*) {
			known = 1;
			return false;
		});
	}
	return known == 1;
}

bool cxml::parse_working_text(cstring& text, const parse_type& kind, const std::function<bool(cstring&)>& source)
{
	errCode = 0;
	bool converted = false;
	cstring declared;
	if (!prepare_working_text(text, kind, declared, converted))
		return false;

	// One parse yields the XML header, the DOCTYPE and the tree. The parser
	// works in the text itself, so a large document is not held twice; the
	// text carries its own terminator, so the parser never reads past it. An
	// error found after the parse is reported on the text prepared again from
	// the source (the parser has changed it in place). The parser's nodes point
	// into the text: nothing reads them after that.
	text.push_back('\0');
	bool preparedAgain = false;
	auto as_prepared = [&]() -> const cstring& {
		cstring again;
		cstring d;
		bool c = false;
		preparedAgain = source(again) && prepare_working_text(again, kind, d, c);
		if (preparedAgain)
			text.swap(again);
		else
			text.pop_back();
		return text;
	};
	if (const long at = null_reference(text); at >= 0) {
		report_syntax_error(cstring("Character reference to U+0000, which XML cannot hold"), as_prepared(), at);
		return false;
	}
	pugi::xml_document pdoc;
	pugi::xml_parse_result result =
		pdoc.load_buffer_inplace(text.data(), text.size(), kTreeOptions, pugi::encoding_utf8);
	if (!result) {
		const long offset = static_cast<long>(result.offset);
		report_syntax_error(cstring(result.description()), as_prepared(), offset);
		return false;
	}

	// Top level: text outside the elements is an error (it would be lost);
	// white space there is nothing.
	bool hasNode = false;
	for (pugi::xml_node c = pdoc.first_child(); c; c = c.next_sibling()) {
		switch (c.type()) {
		case pugi::node_pcdata:
		case pugi::node_cdata:
			if (c.type() == pugi::node_cdata || !all_space(c.value())) {
				const long offset = static_cast<long>(c.offset_debug());
				report_syntax_error(cstring("Text outside the document element"), as_prepared(), offset);
				return false;
			}
			break;
		case pugi::node_declaration:
		case pugi::node_element:
		case pugi::node_pi:
			hasNode = true;
			break;
		default:
			break;
		}
	}

	// Header.
	if (hasNode) {
		root = new XMLNode("-", XMLNode::kNormal);
		root->encoding = kCFStringEncodingUTF8;
		root->ucl = unicode_utf8;
	}
	pugi::xml_node first = pdoc.first_child();
	while (first && first.type() == pugi::node_pcdata)
		first = first.next_sibling();
	bool encodingSeen = false;
	if (first && first.type() == pugi::node_declaration) {
		for (pugi::xml_attribute a = first.first_attribute(); a; a = a.next_attribute()) {
			if (!*a.name() || !*a.value())
				continue;
			if (holds_non_xml(a.name())) {
				processInfos.clear(true);
				report_syntax_error(cstring(kBadName), as_prepared(), static_cast<long>(first.offset_debug()));
				return false;
			}
			cstring key(a.name());
			cstring value(a.value());
			// The text is UTF-8 now; the header says so when it is written.
			if (key.toupper() == "ENCODING") {
				encodingSeen = encodingSeen || value == declared;
				if (converted)
					value = "UTF-8";
			}
			processInfos.insert(new procinfo(key, value));
		}
	}
	if (!declared.empty() && !encodingSeen) {
		// The header was read differently from the way the encoding was
		// taken from it; writing would name an encoding the text is not in.
		processInfos.clear(true);
		report_syntax_error(cstring("Unreadable encoding declaration"), as_prepared(), 0);
		return false;
	}

	// DOCTYPE before the document element.
	doctypeInfo.rootname = cstring();
	for (pugi::xml_node c = pdoc.first_child(); c && c.type() != pugi::node_element; c = c.next_sibling()) {
		if (c.type() == pugi::node_doctype) {
			// Written as it stands, like a name: left out of it, such a
			// character could join two tokens into another.
			if (holds_non_xml(c.value())) {
				report_syntax_error(cstring(kBadDoctype), as_prepared(), static_cast<long>(c.offset_debug()));
				return false;
			}
			doctypeInfo.rootname = cstring(c.value());
			break;
		}
	}

	// Tree.
	cxml_builder builder(*this, text);
	for (pugi::xml_node c = pdoc.first_child(); c && !builder.failed; c = c.next_sibling()) {
		if (c.type() == pugi::node_element)
			builder.convert_element(c, root, 1);
		else if (c.type() == pugi::node_pi)
			builder.convert_pi(c, root);
	}
	if (builder.failed) {
		if (!builder.failMessage.empty()) {
			// Text given back cannot show where the error is.
			const cstring& again = as_prepared();
			const bool whole = preparedAgain || builder.textDone == builder.textBegin;
			report_syntax_error(builder.failMessage, again, whole ? builder.failOffset : -1);
		}
		if (root)
			root->delete_children();
		return false;
	}
	return true;
}

// --- children left in the file (the rest in xml/cxmldefer.cpp) ---

XMLNode* cxml::build_piece(cstring& text, XMLNode* parent, int depth, const deferral* how, bool* marked,
	whole_child* whole)
{
	// What prepare_working_text does to the whole text it does to each
	// piece: the control characters become their markers (entity
	// definitions that apply keep the children out of deferral).
	prereplace(text);
	if (text.find('\0') != std::string::npos || null_reference(text) >= 0)
		return nullptr;
	text.push_back('\0');
	pugi::xml_document pdoc;
	if (!pdoc.load_buffer_inplace(text.data(), text.size(), kTreeOptions, pugi::encoding_utf8))
		return nullptr;
	pugi::xml_node e = pdoc.first_child();
	if (!e || e.type() != pugi::node_element || e.next_sibling())
		return nullptr;
	const bool hadList = parent->fChildren != nullptr;
	const SInt32 before = hadList ? parent->fChildren->length() : 0;
	// The element built by builder, taken out of parent's list again.
	auto build = [&](cxml_builder& builder) -> XMLNode* {
		builder.convert_child(e, parent, depth);
		XMLNode* n = nullptr;
		if (parent->fChildren && parent->fChildren->length() > before)
			n = parent->fChildren->remove(static_cast<SInt32>(before));
		if (!hadList && parent->fChildren && parent->fChildren->length() == 0) {
			delete parent->fChildren;
			parent->fChildren = nullptr;
		}
		if (builder.failed) {
			delete n;
			return nullptr;
		}
		return n;
	};
	cxml_builder builder(*this);
	if (how) {
		// Whatever the build for look leaves out is checked as the whole
		// build checks it; a whole build does the checks itself.
		bool found = false;
		if (whole) {
			long* const counters[3] = {&nodeCounter, &yylineno, &yypos};
			long was[3];
			for (int k = 0; k < 3; ++k)
				was[k] = *counters[k];
			cxml_builder wholeBuilder(*this);
			wholeBuilder.keepParsed = true;
			wholeBuilder.set_marks(how->markedNames);
			whole->node = build(wholeBuilder);
			for (int k = 0; k < 3; ++k) {
				whole->counts[k] = *counters[k] - was[k];
				*counters[k] = was[k];
			}
			if (!whole->node)
				return nullptr;
			found = wholeBuilder.marked;
		} else if (builder.refused_below(e, depth, how->markedNames, found)) {
			return nullptr;
		}
		if (marked)
			*marked = found;
		if (!how->readChildren.empty()) {
			builder.readOnly = &how->readChildren;
			builder.shallowDepth = depth;
		}
	}
	return build(builder);
}

// --- entity definitions ---

void cxml::prereplace(cstring& str)
{
	// The control characters a marker stands for: all below 0x20 but NUL,
	// BEL, BS, tab, line feed and carriage return. A bit mask finds out
	// first whether the text holds one at all.
	if (holds_marked_control(str))
		replace_bytes(str, stControlMarkers, [](const control_marker& m) { return m.marker; });

	if (!fEntities || fEntities->length() == 0)
		return;
	cfile f(fPath);
	if (f.name(cfile::delimiter, true) == "xentities.xml")
		return;
	each_applying(cxmlentity::prereplacer, [&](cxmlentity* e) {
		cstring search = e->get_search();
		cstring repl = e->get_replace();
		if (!fQuiet)
			clogfile::write("# prereplaceing '%s' by '%s'\n", search.c_str(), repl.c_str());
		str.replace_all(search, repl);
		return true;
	});
}

void cxml::init_enities()
{
	if (enities_replaced)
		return;
	enities_replaced = true;
	if (!fEntities)
		return;
	cfile f(fPath);
	cstring folder = f.path(cfile::delimiter);
	cstring name = f.name(cfile::delimiter, true);
	each_applying(cxmlentity::replacer, [&](cxmlentity* e) {
		cstring repl = e->get_replace();
		if (repl.empty() || e->get_search().empty())
			return true;
		repl.replace_all("$PATH", folder);
		repl.replace_all("$NAME", name);
		e->set_local_replace(repl);
		return true;
	});
}

void cxml::replace_entities(cstring& str)
{
	if (!any_applying(hasEntities, cxmlentity::replacer))
		return;
	init_enities();
	cstring line(static_cast<SInt32>(yylineno));
	each_applying(cxmlentity::replacer, [&](cxmlentity* e) {
		cstring local = e->get_local_replace();
		cstring search = e->get_search();
		if (local.empty() || search.empty())
			return true;
		local.replace_all("$LINE", line);
		str.replace_all(search, local);
		return true;
	});
}
