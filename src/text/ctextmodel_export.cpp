// ctextmodel::export_: one story composed into one kit text flow.
//
// The walk goes through the story text (hyphenated once and cached) and its
// style runs in order; every stretch between two runs is a chunk whose
// option list the attribute state gives (textflow_options.h). The chunk goes
// to export_chunk (textchunk.cpp); with drawing on, the flow is fitted into
// the columns of the story's first frame (textflow_fit.cpp), and the frame
// drawing fits the rest into the frames linked behind it.
//
// Passes: kExportPrepare resets, kExportBlind and kExport build (and fit),
// kExportDone deletes the flow. A flow handle that is dropped is deleted
// first. Between start_fit and end_fit a built flow is rewound instead of
// rebuilt.
//
// Cost: hyphenation once per text; each build is linear in the text and the
// runs (positions are mapped by cursors read forward with the walk, so a
// build holds no table per character).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/csection.h"
#include "document/idatabase.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "items/itemlimits.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "styles/local_style.h"
#include "tables/tablerecord.h"
#include "text/ctag.h"
#include "text/ctextmodel.h"
#include "text/reusedtext.h"
#include "text/scratchcanvas.h"
#include "text/texthooks.h"
#include "text/utf8words.h"


namespace {

const char* const kSoftHyphen = "\xC2\xAD";

// The frame a chain continues in, with the story that fills it; an entry
// lives from the drawing of one frame to the drawing of the next.
std::unordered_map<const chierarchy*, ctextmodel*> stChainNext;

bool verbose(char letter)
{
	return gArgs && (gArgs->verbose.find(letter) != std::string::npos || gArgs->verbose.find('*') != std::string::npos);
}

bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether the eight bytes of s from i on are there and all ASCII.
bool ascii8(std::string_view s, size_t i) { return i + 8 <= s.size() && utf8words::ascii8(s.data() + i); }
// The same for thirty-two bytes (four times eight, tested at once).
bool ascii32(std::string_view s, size_t i) { return i + 32 <= s.size() && utf8words::ascii32(s.data() + i); }

// The characters of s: every byte that continues no sequence starts one.
size_t chars_in(std::string_view s)
{
	size_t continuing = 0, i = 0;
	for (; i + 8 <= s.size(); i += 8) {
		// Thirty-two ASCII bytes continue nothing.
		while (ascii32(s, i))
			i += 32;
		if (i + 8 > s.size())
			break;
		continuing += static_cast<size_t>(utf8words::continuing8(s.data() + i));
	}
	for (; i < s.size(); ++i)
		continuing += continues(s[i]) ? 1 : 0;
	return s.size() - continuing;
}
int32 char_count(std::string_view s) { return static_cast<int32>(chars_in(s)); }

// The byte offset of a character of s (its length for the character behind
// the last), read forward from the character asked before: a walk through
// the text in order costs one pass and holds no table.
class char_cursor {
public:
	explicit char_cursor(const std::string& s) : fS(s) { restart(); }
	// With the count of its characters: a text of as many bytes (no byte
	// continues a sequence) answers each offset at once.
	char_cursor(const std::string& s, int32 chars) : fS(s), fBytesAreChars(s.size() == static_cast<size_t>(chars))
	{
		restart();
	}
	size_t offset(int32 c)
	{
		if (fBytesAreChars)
			return std::min(static_cast<size_t>(std::max<int32>(c, 0)), fS.size());
		if (c < fC)
			restart();
		while (fC < c && fB < fS.size()) {
			// Thirty-two or eight ASCII characters behind this one: each
			// starts one.
			if (c - fC >= 32 && ascii32(fS, fB + 1)) {
				fB += 32;
				fC += 32;
				continue;
			}
			if (c - fC >= 8 && ascii8(fS, fB + 1)) {
				fB += 8;
				fC += 8;
				continue;
			}
			++fB;
			while (fB < fS.size() && continues(fS[fB]))
				++fB;
			++fC;
		}
		return fB;
	}

private:
	void restart()
	{
		fC = 0;
		fB = 0;
		while (fB < fS.size() && continues(fS[fB]))
			++fB;
	}
	const std::string& fS;
	const bool fBytesAreChars = false;
	int32 fC = 0;
	size_t fB = 0;
};

uint32_t decode(const std::string& s, size_t i, size_t& len)
{
	const auto c = static_cast<unsigned char>(s[i]);
	len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
	if (i + len > s.size()) {
		len = 1;
		return c;
	}
	if (len == 1)
		return c;
	uint32_t cp = c & (0x3F >> (len - 1));
	for (size_t k = 1; k < len; ++k)
		cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
	return cp;
}

bool is_letter(uint32_t cp)
{
	if (cp < 0x80)
		return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z';
	if (cp < 0xC0 || cp == 0xD7 || cp == 0xF7)
		return false;
	return !(cp >= 0x2000 && cp <= 0x2BFF) && !(cp >= 0x3000 && cp <= 0x303F) && !(cp >= 0xE000 && cp <= 0xF8FF);
}

// Whether the n bytes of s from i on (n a multiple of eight) are all ASCII
// and none of them starts three equal bytes (two more bytes are read,
// which must be there).
bool ascii_without_three_equal(std::string_view s, size_t i, size_t n)
{
	if (i + n + 2 > s.size())
		return false;
	using utf8words::word_at;
	for (const char* p = s.data() + i; p < s.data() + i + n; p += 8) {
		const uint64_t here = word_at(p), next = word_at(p + 1);
		if ((here & utf8words::kHighBits) != 0 || utf8words::has_zero_byte((here ^ next) | (next ^ word_at(p + 2))))
			return false;
	}
	return true;
}

// The texts break_letter_runs reads in one pass before its blocks: shorter
// than the eight bytes of a block and the two it looks behind.
constexpr size_t kShortRunText = 10;

// A soft hyphen after the second letter of every run of four equal letters
// (s itself where it holds no such run).
std::string break_letter_runs(std::string s)
{
	// A short text (most table cells) is looked at once: ASCII bytes of which
	// no three equal ones follow each other hold no run of four equal letters.
	if (s.size() < kShortRunText) {
		bool plain = true;
		for (size_t i = 0; i < s.size() && plain; ++i)
			plain = static_cast<unsigned char>(s[i]) < 0x80 && !(i + 2 < s.size() && s[i] == s[i + 1] && s[i] == s[i + 2]);
		if (plain)
			return s;
	}
	// Made at the first hyphen inserted.
	std::string out;
	// The text goes over in stretches: from copied up to each inserted hyphen.
	size_t copied = 0;
	uint32_t last = 0;
	int run = 0;
	for (size_t i = 0; i < s.size();) {
		// Thirty-two or eight ASCII characters, the first not continuing
		// the run before, where no three equal bytes follow each other up
		// to two bytes behind them, hold no run of four and meet none
		// behind them: the state is that of their last one (the second of
		// a pair, or one).
		if (static_cast<unsigned char>(s[i]) != last) {
			const size_t block = ascii_without_three_equal(s, i, 32) ? 32 : ascii_without_three_equal(s, i, 8) ? 8 : 0;
			if (block > 0) {
				const auto c = static_cast<unsigned char>(s[i + block - 1]);
				run = !is_letter(c) ? 0 : s[i + block - 2] == s[i + block - 1] ? 2 : 1;
				last = is_letter(c) ? c : 0;
				i += block;
				continue;
			}
		}
		size_t len = 1;
		const auto byte = static_cast<unsigned char>(s[i]);
		const uint32_t cp = byte < 0x80 ? byte : decode(s, i, len);
		if (is_letter(cp) && cp == last) {
			++run;
		} else {
			run = is_letter(cp) ? 1 : 0;
			last = is_letter(cp) ? cp : 0;
		}
		// Looking ahead: the letter that makes the second of a run of four.
		if (run == 2) {
			size_t j = i + len, l2 = 0, l3 = 0;
			if (j < s.size() && decode(s, j, l2) == cp && j + l2 < s.size() && decode(s, j + l2, l3) == cp) {
				if (copied == 0)
					out.reserve(s.size() + 8);
				out.append(s, copied, i + len - copied);
				out += kSoftHyphen;
				i += len;
				copied = i;
				run = 0;
				last = 0;
				continue;
			}
		}
		i += len;
	}
	if (copied == 0)
		return s;
	out.append(s, copied, std::string::npos);
	return out;
}

cdocument* document_of(IDataBase* db) { return db ? db->get_document() : nullptr; }

// The most characters of one paragraph: the kit lays a paragraph out in one
// piece, at some 200 bytes a character. A story holding a longer one is not
// laid out (an export problem names its frame).
constexpr size_t kMaxParagraphChars = 1000000;

// The characters of the first paragraph of text longer than
// kMaxParagraphChars, or 0 when there is none.
size_t overlong_paragraph(const std::string& text)
{
	if (text.size() <= kMaxParagraphChars)
		return 0;
	// Paragraphs of no more bytes than the limit hold no more characters:
	// only longer ones are counted.
	const std::string_view all(text);
	size_t nextLF = all.find('\n'), nextCR = all.find('\r');
	for (size_t start = 0; start <= all.size();) {
		if (nextLF != std::string_view::npos && nextLF < start)
			nextLF = all.find('\n', start);
		if (nextCR != std::string_view::npos && nextCR < start)
			nextCR = all.find('\r', start);
		const size_t end = std::min(std::min(nextLF, nextCR), all.size());
		if (end - start > kMaxParagraphChars) {
			const size_t chars = chars_in(all.substr(start, end - start));
			if (chars > kMaxParagraphChars)
				return chars;
		}
		start = end + 1;
	}
	return 0;
}

// Whether the hyphenator could change a part of text: not where the text
// is shorter than four bytes or holds neither an ASCII letter nor a byte
// outside ASCII (no letter then), such as the numbers of most table cells.
bool may_hyphenate(const std::string& text)
{
	if (text.size() < 4)
		return false;
	for (const char ch : text) {
		const auto c = static_cast<unsigned char>(ch);
		if (c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
			return true;
	}
	return false;
}

// Whether a hyphenation method leaves the text as it is.
bool hyphenation_off(const cstring& method)
{
	return method == "off" || method == "0";
}

// The story text hyphenated, once per text and style definitions: groups
// of equal language and method, each through the hyphenator (the text as it
// is on a path, without a hyphenator or where it could change nothing), then
// the letter runs broken.
void hyphenate(ctextmodel& story)
{
	const std::string& text = story.fText->fText;
	const cdocument* doc = document_of(story.fDB);
	const uint64_t styles = doc ? doc->fStyleGeneration : 0;
	if ((!story.fText->fHyphenated.empty() && story.fText->fHyphenatedStyles == styles) || text.empty())
		return;
	story.fText->fHyphenatedStyles = styles;
	// A text shorter than four bytes or without a letter holds no run of
	// four equal letters either: it is its own hyphenated text.
	if (!may_hyphenate(text)) {
		story.fText->fHyphenated = story.fText->fText;
		return;
	}
	std::string plain;
	const auto hyphenator = ::text::get_hooks().hyphenate;
	if (story.fTextOnPath || !hyphenator) {
		plain = text;
	} else {
		// A fresh state: copied from the one a table build keeps for
		// its cells, else made here. A story without runs only reads
		// it, so the kept one itself serves.
		local_style* kept = story.fText->fStyles.count() == 0 ? fresh_styles::fresh(story.fDB) : nullptr;
		std::optional<fresh_state> fresh;
		if (!kept)
			fresh.emplace(story.fDB);
		local_style& sty = kept ? *kept : fresh->get();
		// The values in force, read in the state (valid up to its next
		// run); read only, so the state stays known as the copy it was.
		static const cstring kNone;
		auto lang_of = [&sty]() -> const cstring& {
			auto* v = sty.find_property_upto<cstringval>(IID_ILANGUAGE, local_style::kDefaults);
			return v ? v->fValue : kNone;
		};
		auto method_of = [&sty]() -> const cstring& {
			auto* v = sty.find_property_upto<cstringval>(IID_IHYPHENMETHOD, local_style::kDefaults);
			return v ? v->fValue : kNone;
		};
		if (story.fText->fStyles.count() == 0 && !continues(text.front())) {
			// Without runs the whole text is one group of the state's
			// language and method (the walk below passes over bytes that
			// continue no character in front of the first).
			if (hyphenation_off(method_of()))
				plain = text;
			else
				plain = hyphenator(lang_of(), story.fText->fText);
		} else {
			// Counted first: a text of as many characters as bytes answers each
			// offset at once.
			const int32 n = char_count(text);
			char_cursor offs(text, n);
			clist_iterator<ctext::style> it(&story.fText->fStyles);
			ctext::style* st = it.first();
			int32 start = 0;
			// The text in front of the first run is written in the state
			// before any run: its language and method.
			cstring lang = lang_of(), method = method_of();
			// The runs folded in when the values were last read: runs that
			// fold nothing in (placeholders' text forms) leave them as they
			// were.
			uint32_t foldedRead = sty.folded();
			auto flush = [&](int32 end) {
				end = std::min(std::max(end, start), n);
				const size_t from = offs.offset(start);
				const size_t len = offs.offset(end) - from;
				start = end;
				// A part the hyphenator does not see goes over as it is.
				if (len == 0 || hyphenation_off(method)) {
					plain.append(text, from, len);
					return;
				}
				cstring group;
				group.assign(text, from, len);
				group = hyphenator(lang, group);
				if (plain.empty())
					plain = std::move(group);
				else
					plain += group;
			};
			for (;;) {
				const int32 pos = st ? std::min(st->get_pos(), n) : n;
				// Runs at one position are applied together before the
				// values are compared.
				while (st && std::min(st->get_pos(), n) == pos) {
					sty.apply(&story, st, false);
					st = it.next();
				}
				if (sty.folded() != foldedRead) {
					foldedRead = sty.folded();
					const cstring& nl = lang_of();
					const cstring& nm = method_of();
					if (nl != lang || nm != method) {
						flush(pos);
						lang = nl;
						method = nm;
					}
				}
				if (!st)
					break;
			}
			flush(n);
		}
	}
	// Moved in as the string it is (a cstring made of it would be a copy).
	static_cast<std::string&>(story.fText->fHyphenated) = break_letter_runs(std::move(plain));
}

// The hyphenated text as the walk reads it: 0x08 a tab, 0x06 a line end.
std::string walk_text(std::string plain)
{
	char* const end = plain.data() + plain.size();
	for (char* c = plain.data(); (c = static_cast<char*>(std::memchr(c, '\x08', static_cast<size_t>(end - c)))); ++c)
		*c = '\t';
	for (char* c = plain.data(); (c = static_cast<char*>(std::memchr(c, '\x06', static_cast<size_t>(end - c)))); ++c)
		*c = '\n';
	return plain;
}

// Character positions of the story text to character positions of the
// walk text plain of plen characters (which holds the soft hyphens the
// hyphenation inserted): a run keeps its place in front of a soft hyphen
// inserted where it stands; a position behind the text's last character
// maps to plen. Read forward from the position asked before (a step back
// starts again from the front), so the runs of a story in order cost one
// pass over both texts. same: plain is the walk text of text itself (the
// hyphenation inserted nothing), each character at its own position.
class walk_cursor {
public:
	walk_cursor(const std::string& text, const std::string& plain, int32 plen, bool same)
		: fText(text), fPlain(plain), fPlen(plen), fSame(same)
	{
		for (size_t i = 0, len = 0; i < text.size(); i += len, ++fChars) {
			len = 1;
			if (ascii32(text, i)) {
				len = 32;
				fChars += 31;
			} else if (ascii8(text, i)) {
				len = 8;
				fChars += 7;
			} else if (static_cast<unsigned char>(text[i]) >= 0x80) {
				decode(text, i, len);
			}
		}
	}
	int32 at(int32 pos)
	{
		if (pos < 0)
			return 0;
		if (pos >= fChars)
			return fPlen;
		if (fSame)
			return pos;
		if (pos < fC)
			fC = fJC = 0, fI = fJ = 0;
		for (; fC < pos; ++fC) {
			// ASCII characters on both sides: no soft hyphen between (taken
			// thirty-two or eight at a step).
			int32 step = 0;
			if (pos - fC >= 32 && ascii32(fText, fI) && ascii32(fPlain, fJ))
				step = 32;
			else if (pos - fC >= 8 && ascii8(fText, fI) && ascii8(fPlain, fJ))
				step = 8;
			if (step > 0) {
				fI += static_cast<size_t>(step);
				fJ += static_cast<size_t>(step);
				fJC += step;
				fC += step - 1;
				continue;
			}
			if (fJ < fPlain.size() && static_cast<unsigned char>(fText[fI]) < 0x80 &&
				static_cast<unsigned char>(fPlain[fJ]) < 0x80) {
				++fI;
				++fJ;
				++fJC;
				continue;
			}
			size_t li = 0, lj = 0;
			const uint32_t a = decode(fText, fI, li);
			// Inserted soft hyphens are passed over.
			while (fJ < fPlain.size()) {
				const uint32_t b = decode(fPlain, fJ, lj);
				const uint32_t expected = a == 0x08 ? '\t' : a == 0x06 ? '\n' : a;
				if (b == expected || b != 0xAD)
					break;
				fJ += lj;
				++fJC;
			}
			if (fJ < fPlain.size()) {
				fJ += lj;
				++fJC;
			}
			fI += li;
		}
		return fJC;
	}

private:
	const std::string& fText;
	const std::string& fPlain;
	const int32 fPlen;
	const bool fSame;
	int32 fChars = 0;
	int32 fC = 0, fJC = 0;
	size_t fI = 0, fJ = 0;
};

// The room of the lists of runs met at one place, handed from walk to walk
// (a walk inside a walk takes another); up to kKeptRunsRoom are kept.
constexpr size_t kKeptRunsRoom = 8;
thread_local std::vector<std::vector<ctext::style*>> stRunsRoom;

// The story's runs met along the walk text of a flow, applied in order to
// the attribute state of the walk. Every tab stands at a run of its own
// ("tab", applied behind the story's runs at its place, so that a paragraph
// style starting there resets the count first): the tab starts a chunk, and
// the attribute state counts the tabs of the paragraph, so the chunk gets
// the alignment character and leader of its stop.
class flow_runs {
public:
	flow_runs(ctext& text, walk_cursor& o2p, int32 plen, std::vector<int32> tabs, const UIDRef& uid)
		: fIt(&text.fStyles), fSt(fIt.first()), fO2p(o2p), fPlen(plen), fTabs(std::move(tabs)),
		  fTabRun(fTabs.empty() ? nullptr : ctext::style::new_style(uid, "<tab:any>", 0, nullptr))
	{
		if (!stRunsRoom.empty()) {
			runsHere.swap(stRunsRoom.back());
			stRunsRoom.pop_back();
		}
	}
	~flow_runs()
	{
		runsHere.clear();
		if (stRunsRoom.size() < kKeptRunsRoom)
			stRunsRoom.push_back(std::move(runsHere));
	}
	flow_runs(const flow_runs&) = delete;
	flow_runs& operator=(const flow_runs&) = delete;
	// The run at or behind the walk's place; null behind the last.
	ctext::style* current() const { return fSt; }
	// Where the next chunk ends: the next run or tab, or the text's end.
	int32 next_cut()
	{
		int32 cut = fSt ? fO2p.at(fSt->get_pos()) : fPlen;
		if (fTabRun && fNextTab < fTabs.size())
			cut = std::min(cut, fTabs[fNextTab]);
		return cut;
	}
	// Applies every run (and tab) up to ppos to sty. Column breaks and
	// hyperlinks go to mark first; variable starts are noted in varStarts,
	// their inner runs are passed over. runsHere keeps the runs that start
	// right at ppos (list settings of a paragraph).
	template <class Mark>
	void apply_at(int32 ppos, ctextmodel* model, local_style& sty, Mark&& mark)
	{
		runsHere.clear();
		for (;;) {
			const int32 runPos = fSt ? fO2p.at(fSt->get_pos()) : fPlen + 1;
			if (fTabRun && fNextTab < fTabs.size() && fTabs[fNextTab] <= ppos && fTabs[fNextTab] < runPos) {
				sty.apply(model, fTabRun.get(), false);
				++fNextTab;
				continue;
			}
			if (!fSt || runPos > ppos)
				break;
			// The run's name is read once for every test (a page number
			// variable starts with content and ends without; its inner runs
			// and a text variable's name are passed over).
			// (Compared as views: names of other lengths are told apart
			// without comparing their bytes.)
			const cstring& name = fSt->name_in(fName);
			const std::string_view nm(name);
			if (nm == "cNextXChars" || nm == "Hyperlink")
				mark(fSt);
			const bool pageNumber = nm == "cPageNumType";
			if (pageNumber && fSt->is_start())
				varStarts.emplace_back(fSt, fIt);
			if ((pageNumber && fSt->is_end()) || nm == "TextVarName") {
				fSt = fIt.next();
				continue;
			}
			sty.apply_named(model, fSt, name, false);
			if (runPos == ppos)
				runsHere.push_back(fSt);
			fSt = fIt.next();
		}
	}

	// Text variables met at the current place, with the iterator on each.
	ctextmodel::textvar_starts varStarts;
	std::vector<ctext::style*> runsHere;

private:
	clist_iterator<ctext::style> fIt;
	ctext::style* fSt;
	walk_cursor& fO2p;
	const int32 fPlen;
	const std::vector<int32> fTabs;
	std::unique_ptr<ctext::style> fTabRun;
	size_t fNextTab = 0;
	cstring fName;  // the name of a run not read in place
};

}  // namespace

void ctextmodel::drop_flow(PDF* p)
{
	if (fTextflow != -1 && p)
		PDF_delete_textflow(p, fTextflow);
	fTextflow = -1;
}

void ctextmodel::add_text(PDF* p, const cstring& text, const cstring& options)
{
	fTextflow = PDF_add_textflow(p, fTextflow, text.c_str(), 0, options.c_str());
}

ctextmodel* ctextmodel::story_of_link(chierarchy* frame)
{
	if (!frame)
		return nullptr;
	if (auto it = stChainNext.find(frame); it != stChainNext.end()) {
		ctextmodel* story = it->second;
		stChainNext.erase(it);
		return story;
	}
	chierarchy* head = chain_first(frame);
	return head ? head->fTextData : nullptr;
}

namespace {

// The page frame is drawn on (its own page when it is not being drawn) and
// its document; null without either.
cpage* page_drawn_on(chierarchy* frame, cdocument*& doc)
{
	doc = nullptr;
	if (!frame)
		return nullptr;
	cpage* page = frame->get_drawing_page();
	if (!page)
		page = frame->get_page();
	doc = page ? document_of(page->fUIDRef.fDB) : nullptr;
	return doc ? page : nullptr;
}

}  // namespace

cstring ctextmodel::page_number_string(chierarchy* frame)
{
	cdocument* doc = nullptr;
	cpage* page = page_drawn_on(frame, doc);
	if (!page || !doc->fDocPages)
		return cstring();
	// As page::get_str writes it: no section name asked for, the section's
	// style, the actual number, the section's own choice of its prefix.
	PMString s;
	doc->fDocPages->GetPageString(page->fUIDRef.fUID, &s, false, false, kActualType, false, true);
	return cstring(s);
}

void ctextmodel::report_lacking_section(chierarchy* frame)
{
	cdocument* doc = nullptr;
	cpage* page = page_drawn_on(frame, doc);
	if (!page || !doc->fSections)
		return;
	// The page that starts the section of the page drawn on.
	const int32 start = doc->get_section_start_index(doc->get_page_index(page->fUIDRef.fUID));
	cpage* first = start >= 0 ? doc->get_page(static_cast<uint32>(start)) : nullptr;
	const int32 sections = doc->fSections->GetSectionCount();
	if (!first || first->fSectionIndex < sections)
		return;
	// One report a section start (the list keeps a message once).
	doc->add_export_error(cdocument::kUndef, CAlert::kWarningAlert,
		cstring(nullptr,
			"Page %ld of '%s' starts section %ld, which the document does not have (it has %ld sections): no page "
			"number prints on the pages of that section.",
			static_cast<long>(start) + 1, doc->fPath.c_str(), static_cast<long>(first->fSectionIndex),
			static_cast<long>(sections)));
}

cstring ctextmodel::page_number_text(chierarchy* frame)
{
	cdocument* doc = nullptr;
	cpage* page = page_drawn_on(frame, doc);
	if (!page)
		return cstring();
	// The page's place in the document, as page::get2 counts it: not the
	// number its section prints.
	const int32 number = doc->get_page_num(page);
	if (number < 1)
		return cstring();
	return cstring(nullptr, "%d", static_cast<int>(number));
}

ErrorCode ctextmodel::export_(PDF* p, ExportState state, bool doDraw, bool doDrawInnerTables, bool forFittingOnly,
	WordSplittingMethod splitMethod)
{
	fState = state;
	if (!p)
		return -1;
	if (state == kExportPrepare || state == kExportDone) {
		// A story without an export state has none to reset: its fields
		// are at their start values already.
		const bool held = has_export_state();
		// Closing with no record kept for a trial fit and no indent kept:
		// every field would go back to its start value, so the state goes
		// whole.
		const bool dropped = held && state == kExportDone && !fInFitFrame && fEx->fTableflows.length() == 0 &&
			(fMeasureIndentToHere || fEx->fIndentsToHere.empty());
		if (!fInFitFrame) {
			drop_flow(p);
			fHasOverset = false;
			fRewind = false;
			if (state == kExportDone)
				fBlindMode = false;
			// A table the story's layout left in progress ends with it: its
			// kit table and the flows of its cells belong to this kit
			// document (a frame's fit lays the story out on the scratch
			// canvas), and the next layout builds the table again.
			if (state == kExportDone && fTableflow)
				fTableflow->clear(p);
			if (held && !dropped) {
				if (state == kExportPrepare || fMeasureIndentToHere)
					ex().fIndentsToHere.clear();
				ex().fRangeData.clear(true);
				ex().fTableMarkers.clear(true);
				clean_para_rules();
				ex().fNumberingCopies.clear();
				clear_hyperlinks();
			}
		}
		if (fPendingLink) {
			stChainNext.erase(fPendingLink);
			fPendingLink = nullptr;
		}
		fUsedWhiteSpace = -1.0;
		if (dropped) {
			drop_export_state();
		} else if (held) {
			export_state& ex = this->ex();
			ex.fTextflowResult.clear();
			ex.fTextflowBytes = 0;
			ex.fNoInlinesIn = nullptr;
			ex.fNoInlinesAt = 0;
			// The export is over: its state goes unless a trial fit keeps some.
			if (state == kExportDone && ex.is_empty())
				drop_export_state();
		}
		return 0;
	}

	// Building.
	if (fInFitFrame && fTextflow != -1) {
		fRewind = true;
		rewind_para_rules();
		return 0;
	}
	drop_flow(p);
	export_state& built = ex();
	built.fTextflowResult.assign("_boxempty", 9);
	fUsedWhiteSpace = -1.0;
	built.fTextflowBytes = 0;
	// (A state just made, as a table cell's, holds no entries to delete.)
	if (built.fRangeData.length() != 0)
		built.fRangeData.clear(true);
	if (built.fTableMarkers.length() != 0)
		built.fTableMarkers.clear(true);
	if (!can_export() || !document_of(fDB))
		return 0;
	if (const size_t chars = overlong_paragraph(fText->fText)) {
		cdocument::add_export_error(fParent ? fParent->fUIDRef : fUIDRef, cdocument::kUndef, CAlert::kErrorAlert,
			cstring(nullptr, "%s: text not drawn: a paragraph of %zu characters is longer than the limit of %zu",
				item_label(fParent).c_str(), chars, kMaxParagraphChars));
		return 0;
	}

	// A measuring call on a story of one blank: placed when the frame is
	// as high as the blank needs (the measuring fit takes this share).
	if (forFittingOnly) {
		const double h = get_height_of_whitespace(p, state);
		if (h > 0) {
			const bool fits = frame_holds(h);
			ex().fTextflowResult = fits ? "_stop" : "_boxempty";
			fUsedWhiteSpace = fits ? 100.0 : 0.0;
			update_textsize(0, 0, 0, h);
		}
	}

	ErrorCode result = 0;
	const bool hasIndentToHere = fMeasureIndentToHere && fText->fText.find('\x07') != std::string::npos;
	if (hasIndentToHere) {
		// Measuring pass on the scratch canvas: the marks' positions in
		// the first line of their paragraphs, then the real build.
		PDF* canvas = open_canvas();
		if (canvas) {
			ex().fIndentsToHere.clear();
			build_flow(canvas, kExportBlind, doDrawInnerTables, splitMethod);
			if (fTextflow != -1) {
				PDF_fit_textflow(canvas, fTextflow, 0, 0, 100000, 500000,
					" linespreadlimit=120% firstlinedist=ascender rewind=1");
				for (size_t i = 0; i < ex().fIndentsToHere.size(); ++i) {
					const cstring name = get_indent_to_here_name(static_cast<long>(i));
					if (PDF_info_matchbox(canvas, name.c_str(), 0, 1, "exists") != 0)
						set_indent_to_here(static_cast<long>(i), PDF_info_matchbox(canvas, name.c_str(), 0, 1, "x1"));
				}
				drop_flow(canvas);
			}
			ex().fTextflowBytes = 0;
			ex().fTableMarkers.clear(true);
		}
		fMeasureIndentToHere = false;
		result = build_flow(p, state, doDrawInnerTables, splitMethod);
		fMeasureIndentToHere = true;
	} else {
		result = build_flow(p, state, doDrawInnerTables, splitMethod);
	}
	if (doDraw)
		result = export_textflow_(p, fParent, state, forFittingOnly);
	else
		result = -1;
	return result;
}

namespace {

// The character positions of the tabs of the plain text.
std::vector<int32> tab_positions(const std::string& plain)
{
	std::vector<int32> tabs;
	for (size_t i = 0, counted = 0; (i = plain.find('\t', i)) != std::string::npos; counted = ++i) {
		const int32 before = tabs.empty() ? 0 : tabs.back() + 1;
		tabs.push_back(before + char_count(std::string_view(plain).substr(counted, i - counted)));
	}
	return tabs;
}

// What the option writer answers for a chunk of the output walk. The font,
// leading and alignment are read where they stand (font, leading and
// alignment point there): in the strings here, or in the note of a kept
// write.
struct chunk_answers {
	cstring usedFont, usedLeading, lastalignment;
	const cstring* font = nullptr;
	const cstring* leading = nullptr;
	const cstring* alignment = nullptr;
	double spaceBefore = 0.0;
	int32 rulesAbove = 0;  // the paragraph rules above the chunk
	int32 wordSplitting = 0;
};

// The option list of a chunk added to base (its indents): the one of the
// write kept when there is one, else sty written for the chunk; out holds
// the writer's answers.
void add_chunk_options(cstring& base, const written_options* kept, local_style& sty, PDF* p, cdocument* doc,
	ctextmodel* story, cdocobject::ExportState state, const cstring& chunk, local_style::afmd& more,
	chunk_answers& out)
{
	out.usedFont.clear();
	out.usedLeading.clear();
	out.lastalignment.clear();
	out.font = &out.usedFont;
	out.leading = &out.usedLeading;
	out.alignment = &out.lastalignment;
	out.rulesAbove = 0;
	if (kept) {
		const written_options::answers& answers = kept->noted();
		out.font = &answers.usedFont;
		out.leading = &answers.usedLeading;
		out.alignment = &answers.lastalignment;
		out.spaceBefore = answers.spaceBefore;
		out.rulesAbove = answers.paraRulesAbove;
		base << kept->options();
	} else {
		PMReal inlineHeight;
		base << sty.write(p, doc, story, cstring(), out.usedFont, out.usedLeading, state, inlineHeight, chunk,
			out.spaceBefore, out.rulesAbove, out.lastalignment, false, more);
	}
}

}  // namespace

void ctextmodel::add_space_before(PDF* p, double space, const cstring& optplus)
{
	double asc = 0, cap = 0;
	const int font = PDF_load_font(p, stDefaultFont.c_str(), 0, "auto", "");
	if (font != -1) {
		const cstring size(nullptr, "fontsize=%f", space);
		asc = PDF_info_font(p, font, "ascender", size.c_str());
		cap = PDF_info_font(p, font, "capheight", size.c_str());
	}
	add_text(p, "\n", stBasePDFTextOptions + cstring(nullptr, " fontname={%s} fontsize=%f leading=%f",
		stDefaultFont.c_str(), space * 0.5, space + asc - cap) + optplus);
	ex().fTextflowBytes += 1;
}

void ctextmodel::export_chunk_lines(PDF* p, const cstring& chunk, const cstring& base, bool whole, bool lastWasNL,
	bool firstChunk, local_style& sty, bool doDrawInnerTables)
{
	if (whole || chunk.find('\n') == std::string::npos || chunk == "\n" || chunk == "\r") {
		export_chunk(p, chunk, base, lastWasNL, false, firstChunk, &sty, doDrawInnerTables);
		return;
	}
	// The lines behind the first take no first-line indent (their options
	// made at the second line); each line is read into one string, its room
	// reused.
	cstring behindFirst, line;
	size_t from = 0;
	bool first = true;
	while (from < chunk.size()) {
		const size_t nl = chunk.find('\n', from);
		const size_t to = nl == std::string::npos ? chunk.size() : nl + 1;
		line.assign(chunk, from, to - from);
		if (!first && behindFirst.empty())
			behindFirst = base + " parindent=0.0 ";
		export_chunk(p, line, first ? base : behindFirst, first && lastWasNL, false, first && firstChunk, &sty,
			doDrawInnerTables);
		first = false;
		from = to;
	}
}

ErrorCode ctextmodel::build_flow(PDF* p, ExportState state, bool doDrawInnerTables, WordSplittingMethod splitMethod)
{
	cdocument* doc = document_of(fDB);
	const std::string& text = fText->fText;
	fMeasureIndentIndex = 0;
	clear_hyperlinks();
	ex().fNumberingCopies.clear();
	restart_para_rules();

	// The dumps asked for, read once for the walk.
	const bool traceX = verbose('x');
	const bool traceY = verbose('y');
	hyphenate(*this);
	std::string plain = walk_text(fText->fHyphenated);
	if (verbose('e')) {
		cstring shown = plain;
		shown.replace_all(kSoftHyphen, "-");
		dump_str(shown, "e", "hypenated");
	}
	const int32 plen = char_count(plain);
	char_cursor poffs(plain, plen);
	walk_cursor o2p(text, plain, plen, fText->fHyphenated == text);

	if (traceX)
		dump("x", "export in (x)");
	if (traceY)
		dump("y", "export in (y)");

	fresh_state walkState(fDB);
	local_style& sty = walkState.get();
	// The indents in front of the next chunk's options (one of a few fixed
	// texts).
	const char* pre_indent = " parindent=0.0 leftindent=0.0 ";
	int wasColumnChar = 0;
	const bool multiColumn = fParent && fParent->fColumns > 1;
	bool lastWasNL = false, firstChunk = true;
	chunk_answers out;
	out.wordSplitting = splitMethod;

	// Up to its first chunk the walk's state is as it was lent where no run
	// at the start changes it (nothing else does): that chunk is written
	// through the scope that lent it.
	const uint32_t foldedAtStart = sty.folded();
	// From the eighth chunk on, chunks of equal states share one writing
	// (short walks, such as table cells and most data-bound texts, would
	// pay more for keeping one than they save).
	walk_options walkOptions;
	int chunksWritten = 0;
	flow_runs runs(*fText, o2p, plen, tab_positions(plain), fUIDRef);
	// Column breaks and hyperlinks met on the way go into the flow.
	auto mark = [&](ctext::style* run) {
		if (run->named("Hyperlink")) {
			export_hyperlink_mark(p, run);
			return;
		}
		const char* reason = run->get_content() == "Box" ? "FRAMEFULL" : "COLFULL";
		add_text(p, cstring(), cstring(nullptr, " return=%s", reason));
		wasColumnChar = 2;
		pre_indent = " parindent=0.0  leftindent=0.0 ";
	};
	auto apply_runs_at = [&](int32 ppos) { runs.apply_at(ppos, this, sty, mark); };
	bool bulletStart = true;
	apply_runs_at(0);
	// (The strings of the walk start with the room an earlier walk grew.)
	reused_text lastFontRoom, lastLeadRoom;
	cstring& lastFont = lastFontRoom.get();
	cstring& lastLead = lastLeadRoom.get();
	bool resetLeftIndent = false;
	const bool traceChunks = traceX;
	// The chunk's text and its option list, their room reused from chunk
	// to chunk, and the note of a lent state's write that is not kept.
	reused_text chunkRoom, baseRoom;
	cstring& chunk = chunkRoom.get();
	cstring& base = baseRoom.get();
	std::unique_ptr<written_options> ownNote;
	int32 p1 = 0;
	while (p1 < plen || (p1 == 0 && plen == 0) || !runs.varStarts.empty()) {
		const int32 p2 = std::min(std::max(runs.next_cut(), p1 + 1), plen);
		const size_t from = poffs.offset(p1);
		chunk.assign(plain, from, poffs.offset(p2) - from);
		cstring optplus;
		bool isColumnChar = false;
		// The two chunks behind a column break: their line ends take no room.
		if (wasColumnChar > 0) {
			if (chunk == "\r" || chunk == "\n") {
				chunk.clear();
				optplus = " fontsize=0.000001 leading=0";
			}
			--wasColumnChar;
			isColumnChar = true;
		}
		const bool asLent =
			firstChunk && walkState.lent() && sty.folded() == foldedAtStart && runs.varStarts.empty();
		if (!runs.varStarts.empty())
			chunk = take_textvar_values(runs.varStarts, sty) + chunk;
		resetLeftIndent = runs.current() && runs.current()->is_para();
		local_style::afmd more(out.wordSplitting, false, 0.0);
		// The option list of the chunk: its indents in front, then what the
		// writer answers (other chunks go through the kept writes of the
		// document's export where one stands).
		base.assign(pre_indent);
		const written_options* kept = nullptr;
		if (asLent)
			kept = &fresh_styles::note_untouched(sty, p, doc, this, state, chunk, more, ownNote);
		else if (++chunksWritten > 7)
			kept = &walkOptions.note(sty, p, doc, this, state, chunk, more);
		else
			kept = export_options::note(sty, p, doc, this, state, chunk, more);
		add_chunk_options(base, kept, sty, p, doc, this, state, chunk, more, out);
		if (!optplus.empty())
			out.spaceBefore = 0;
		base << optplus;
		// A line end keeps the font, leading and alignment of the text before it
		// (kept in the strings of the last chunk, their room reused).
		if (chunk == "\n" || !optplus.empty()) {
			base << lastFont << lastLead;
		} else {
			lastFont = *out.font;
			lastLead = *out.leading;
			lastLead << *out.alignment;
		}
		if (state == kExportBlind)
			base << " fillcolor={none}";
		// A rule below the paragraph: its anchor goes in front of the line end.
		cstring ruleLineEnd;
		const cstring ruleBelow = take_rule_below(sty, chunk, ruleLineEnd);
		if (traceChunks)
			printf("OPT [%d, %d] '%s'\nTXT '%s'\n\n", static_cast<int>(p1), static_cast<int>(p2),
				base.c_str() + std::strlen(pre_indent), chunk.c_str());
		if (!firstChunk && out.spaceBefore > 0 && !isColumnChar)
			add_space_before(p, out.spaceBefore, optplus);
		if (bulletStart) {
			export_bullet_at(p, runs.runsHere, base, cstring());
			bulletStart = false;
		}
		if (multiColumn)
			base << " shrinklimit=100% ";
		export_chunk_lines(p, chunk, base, !optplus.empty(), lastWasNL, firstChunk, sty, doDrawInnerTables);
		close_rule_above_anchors(p, out.rulesAbove);
		if (!ruleLineEnd.empty()) {
			add_rule_below_anchor(p, base, ruleBelow, ruleLineEnd);
			chunk << ruleLineEnd;
		}
		lastWasNL = !chunk.empty() && (chunk.back() == '\n' || chunk.back() == '\r');
		// A line end starts the count of tabs again: the next tab goes to
		// the first stop.
		if (chunk.find('\n') != std::string::npos || chunk.find('\r') != std::string::npos)
			sty.fTabCounter = 0;
		firstChunk = false;
		pre_indent = "";
		if (lastWasNL || chunk.empty()) {
			bulletStart = true;
			pre_indent = resetLeftIndent ? " parindent=0.0  leftindent=0.0 " : " parindent=0.0 ";
		}
		if (isColumnChar)
			pre_indent = " parindent=0.0  leftindent=0.0 ";
		if (p2 >= plen) {
			// Variables behind the last character are printed as well.
			if (p1 < plen)
				apply_runs_at(plen);
			p1 = plen;
			if (runs.varStarts.empty())
				break;
			continue;
		}
		p1 = p2;
		apply_runs_at(p1);
	}
	close_last_rule_below(p, sty);
	if (traceX || traceY) {
		dump("x", "export out (x)");
		dump("y", "export out (y)");
		printf("\n\n");
	}
	return 0;
}

double ctextmodel::get_height_of_whitespace(PDF* p, ExportState state)
{
	if (!p || !fText || fText->fText.empty())
		return -1.0;
	// Exactly one character: the blank or a typographic space (U+2000 to
	// U+200F).
	const std::string& text = fText->fText;
	size_t len = 0;
	const uint32_t c = decode(text, 0, len);
	if (len != text.size() || !(c == 0x20 || (c >= 0x2000 && c <= 0x200F)))
		return -1.0;
	cdocument* doc = document_of(fDB);
	if (!doc)
		return -1.0;
	// The font and size of the character: the runs at its place applied.
	local_style sty(fDB, 0);
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* st = it.first(); st && st->get_pos() == 0; st = it.next())
		sty.apply(this, st, false);
	cstring usedFont, usedLeading, lastalignment;
	PMReal inlineHeight;
	double spaceBefore = 0.0;
	int32 rulesAbove = 0;
	local_style::afmd more(kStdWordSplitting, false, 10.0);
	sty.write(p, doc, this, cstring(), usedFont, usedLeading, state, inlineHeight, cstring(text), spaceBefore,
		rulesAbove, lastalignment, fTextOnPath, more);
	const int font = PDF_load_font(p, more.fontName.c_str(), 0, "auto", "errorpolicy=return");
	if (font == -1)
		return -1.0;
	const cstring size(nullptr, "fontsize=%f", more.fontSize);
	return PDF_info_font(p, font, "xheight", size.c_str()) - PDF_info_font(p, font, "descender", size.c_str());
}

bool ctextmodel::frame_holds(double height) const
{
	if (!fParent)
		return true;
	const PMRect_ box = fParent->get_bbox(chierarchy::kStrokePath, nullptr);
	const PMRect_ in = fParent->get_insets();
	return ToDouble(box.Height()) - ToDouble(in.top) - ToDouble(in.bottom) >= height;
}

cstring ctextmodel::get_indent_to_here_name(long pos) const
{
	const long i = pos == kNextIndex ? static_cast<long>(ex().fIndentsToHere.size()) : pos;
	return cstring(nullptr, "indent_to_here_%ld", i + 1);
}

void ctextmodel::set_indent_to_here(long pos, double val)
{
	std::vector<double>& indents = ex().fIndentsToHere;
	const long i = pos == kNextIndex ? static_cast<long>(indents.size()) : pos;
	if (i < 0 || i >= static_cast<long>(indents.size()))
		indents.push_back(val);
	else
		indents[static_cast<size_t>(i)] = val;
}

double ctextmodel::get_indent_to_here(long pos) const
{
	const std::vector<double>& indents = ex().fIndentsToHere;
	return pos >= 0 && pos < static_cast<long>(indents.size()) ? indents[static_cast<size_t>(pos)] : 0.0;
}

void ctextmodel::fix_for_annotation(cstring& str) const
{
	if (!fExportAnnotation)
		return;
	for (char& c : str) {
		if (c == '\n')
			c = '\x0B';
		else if (c == '\r')
			c = '\x08';
	}
}

void ctextmodel::update_textsize(double x0, double y0, double x, double y)
{
	const double w = x - x0, h = y - y0;
	if (fTextSizeSet) {
		fTextSize = PMPoint(std::max(ToDouble(fTextSize.x), w), std::max(ToDouble(fTextSize.y), h));
	} else {
		fTextSize = PMPoint(w, h);
	}
	fTextSizeSet = true;
}

void ctextmodel::register_link(chierarchy* frame)
{
	if (fPendingLink)
		stChainNext.erase(fPendingLink);
	fPendingLink = frame ? frame->fNext : nullptr;
	if (fPendingLink)
		stChainNext[fPendingLink] = this;
}
