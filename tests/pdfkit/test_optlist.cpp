// Option lists of the PDF kit: one table of lists with the value a typed
// getter reads, or the error text of a malformed list.

#include "pdfkit/kit_common.h"
#include "pdfkit/optlist.h"
#include "pdfkit/pdf_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using pdfkit::optlist;

enum kind { kString, kNumber, kPercent, kBool, kItems, kNumbers, kNested, kKeyword, kAbsent };

struct row {
	const char* list;
	const char* key;  // for kNested: "outer/inner"
	kind k;
	const char* expected;  // the value as text, or "ERROR:" + message
};

std::string read(const row& r)
{
	try {
		optlist o = optlist::parse(r.list);
		std::string key = r.key;
		switch (r.k) {
		case kString: {
			std::string s;
			return o.get_string(key, s) ? s : "<absent>";
		}
		case kNumber: {
			double d = 0;
			return o.get_number(key, d) ? pdfkit::num(d) : "<absent>";
		}
		case kPercent: {
			double d = 0;
			bool pct = false;
			return o.get_number(key, d, &pct) ? pdfkit::num(d) + (pct ? "%" : "") : "<absent>";
		}
		case kBool: {
			bool b = false;
			return o.get_bool(key, b) ? (b ? "true" : "false") : "<absent>";
		}
		case kItems: {
			std::vector<std::string> items;
			if (!o.get_items(key, items))
				return "<absent>";
			std::string s;
			for (auto& i : items)
				s += "[" + i + "]";
			return s;
		}
		case kNumbers: {
			// Two to twelve numbers.
			std::vector<double> v { -1 };
			if (!o.get_numbers(key, v, 2, 12))
				return "<absent>";
			std::string s;
			for (double d : v)
				s += (s.empty() ? "" : " ") + pdfkit::num(d);
			return s;
		}
		case kNested: {
			size_t slash = key.find('/');
			optlist inner;
			if (!o.get_list(key.substr(0, slash), inner))
				return "<absent>";
			std::string s;
			const optlist::entry* e = inner.find(key.substr(slash + 1));
			if (!e)
				return "<absent>";
			return e->bare ? "true" : e->value;
		}
		case kKeyword: {
			int idx = -1;
			return o.get_keyword(key, { "butt", "round", "projecting" }, idx) ? std::to_string(idx) : "<absent>";
		}
		case kAbsent:
			return o.has(key) ? "present" : "<absent>";
		}
	} catch (const pdfkit::kit_failure& f) {
		return "ERROR:" + f.message;
	}
	return "?";
}

TEST(PdfkitOptlist, Table)
{
	const row rows[] = {
		// key=value and key value, white space of any kind
		{ "fontname=Helvetica fontsize=12", "fontname", kString, "Helvetica" },
		{ "fontname = Helvetica\tfontsize=12", "fontsize", kNumber, "12" },
		{ "page 3 type fitwindow", "page", kNumber, "3" },
		{ "page 3 type fitwindow", "type", kString, "fitwindow" },
		// bare booleans, "no" + key, explicit truth values
		{ "encoding=unicode embedding textformat=utf8", "embedding", kBool, "true" },
		{ "encoding=unicode embedding textformat=utf8", "textformat", kString, "utf8" },
		{ "fill close stroke strokecolor={spotname All 0.85}", "close", kBool, "true" },
		{ "fill nostroke fillcolor={spotname All 1}", "stroke", kBool, "false" },
		{ "embedding false", "embedding", kBool, "false" },
		{ "enumeratefonts saveresources={filename={/tmp/a.upr}}", "enumeratefonts", kBool, "true" },
		{ "blind", "blind", kBool, "true" },
		{ "keepfont=true ascender=80 descender=-20", "descender", kNumber, "-20" },
		// lists: items, nesting, quotes, percentages
		{ "fill close stroke strokecolor={spotname All 0.85}", "strokecolor", kItems, "[spotname][All][0.85]" },
		{ "searchpath={{/usr/share/fonts} {/my fonts} }", "searchpath", kItems, "[/usr/share/fonts][/my fonts]" },
		{ "logging {filename {/tmp/kit.log} remove flush }", "logging/filename", kNested, "/tmp/kit.log" },
		{ "logging {filename {/tmp/kit.log} remove flush }", "logging/flush", kNested, "true" },
		{ "transparencygroup={colorspace=DeviceCMYK}", "transparencygroup/colorspace", kNested, "DeviceCMYK" },
		{ "url={http://x.org/a?b=c}", "url", kString, "http://x.org/a?b=c" },
		{ "title='Hello World' subject=\"a {b}\"", "title", kString, "Hello World" },
		{ "title='Hello World' subject=\"a {b}\"", "subject", kString, "a {b}" },
		{ "linespreadlimit=120% shrinklimit=85%", "shrinklimit", kPercent, "85%" },
		{ "dasharray={1.0 1.0} dashphase=0.5", "dashphase", kNumber, "0.5" },
		// a value quoted behind its "=" inside braces is taken whole
		{ "custom={ {key=T value='a} b={x'} }", "custom", kItems, "[key=T value='a} b={x']" },
		{ "outer={key=\"}{\"}", "outer/key", kNested, "}{" },
		{ "title={Joe's {cat}}", "title", kString, "Joe's {cat}" },
		{ "miterlimit=1.5e1", "miterlimit", kNumber, "15" },
		// the last value wins; absent keys
		{ "fontsize=10 fontsize=12", "fontsize", kNumber, "12" },
		{ "fill nofill", "fill", kBool, "false" },
		{ "fontsize=10", "leading", kAbsent, "<absent>" },
		{ "", "anything", kAbsent, "<absent>" },
		{ "linecap=Round", "linecap", kKeyword, "1" },
		// lists of numbers: nested and signed items, more than a few
		{ "boxsize={100 50}", "boxsize", kNumbers, "100 50" },
		{ "m={ +1 {2.5e1} ' 3 ' }", "m", kNumbers, "1 25 3" },
		{ "m={1 2 3 4 5 6 7 8 9 10 11}", "m", kNumbers, "1 2 3 4 5 6 7 8 9 10 11" },
		{ "m={1 2}", "n", kNumbers, "<absent>" },
		{ "boxsize=12", "boxsize", kNumbers, "ERROR:Option 'boxsize' has bad value '12' (2 to 12 numbers expected)" },
		{ "m={1 2 3 4 5 6 7 8 9 10 11 12 13}", "m", kNumbers,
				"ERROR:Option 'm' has bad value '1 2 3 4 5 6 7 8 9 10 11 12 13' (2 to 12 numbers expected)" },
		{ "m={1 x}", "m", kNumbers, "ERROR:Option 'm' has bad value '1 x' (list of numbers expected)" },
		{ "m={x}", "m", kNumbers, "ERROR:Option 'm' has bad value 'x' (list of numbers expected)" },
		{ "m={1 x '3}", "m", kNumbers, "ERROR:Option list: unterminated quoted string in '1 x '3'" },
		{ "m", "m", kNumbers, "ERROR:Option 'm' has bad value '' (list expected)" },
		// malformed lists
		{ "strokecolor={rgb 1 0 0", "strokecolor", kItems, "ERROR:Option list: unbalanced braces in the value of 'strokecolor'" },
		{ "title='open", "title", kString, "ERROR:Option list: unterminated quoted string in the value of 'title'" },
		{ "=12", "x", kString, "ERROR:Option list: unexpected '=' at position 1 where an option name belongs" },
		{ "fontsize=", "fontsize", kNumber, "ERROR:Option list: option 'fontsize' has no value" },
		{ "a=b} c=d", "a", kString, "ERROR:Option list: unexpected '}' at position 4 where an option name belongs" },
		{ "12=b", "x", kString, "ERROR:Option list: bad option name '12'" },
		{ "{a=b}", "a", kString, "ERROR:Option list: unexpected '{' at position 1 where an option name belongs" },
		// values of the wrong type
		{ "fontsize=abc", "fontsize", kNumber, "ERROR:Option 'fontsize' has bad value 'abc' (number expected)" },
		{ "fontsize=12%", "fontsize", kNumber, "ERROR:Option 'fontsize' has bad value '12%' (number expected)" },
		{ "fill=maybe", "fill", kBool, "ERROR:Option 'fill' has bad value 'maybe' (true or false expected)" },
		{ "linecap=square", "linecap", kKeyword,
				"ERROR:Option 'linecap' has bad value 'square' (one of butt round projecting expected)" },
	};
	for (const row& r : rows)
		EXPECT_EQ(read(r), r.expected) << "list: " << r.list << "  key: " << r.key;
}

TEST(PdfkitOptlist, FindAnswersAsAWalkOverTheEntries)
{
	// Keys present and absent, of equal lengths and first or last letters,
	// in lists parsed whole and read apart from a number: find gives the last
	// entry of the key, as a walk over all entries does.
	const char* texts[] = { ("parindent=0.0 leftindent=0.0 encoding=unicode embedding fontname={A} fontsize=11 "
								"fillcolor={gray 0} textrendering=0 leading=120% underline=false charref=true"),
		"mark=-8", "fontsize=9 fontsize=10 matchbox={name=a} return=w", "a=1 b=2 ab=3 ba=4 nounderline",
		"fitmethod=auto textflow=12 rowheight=4", "" };
	const char* keys[] = { "matchbox", "return", "mark", "fillcolor", "fontsize", "fontname", "underline",
		"charref", "leading", "a", "b", "ab", "ba", "aa", "bb", "textflow", "fitmethod", "rowheight", "parindent",
		"leftindent", "fillcolour", "fontsizes", "embedding", "strokecolor", "" };
	for (const char* t : texts) {
		for (const optlist& o : { optlist::parse(t), optlist::parse_apart(t, "textflow") }) {
			for (const char* k : keys) {
				const optlist::entry* walked = nullptr;
				for (const optlist::entry& e : o.entries())
					if (e.key == k)
						walked = &e;
				EXPECT_EQ(o.find(k), walked) << t << " / " << k;
			}
		}
	}
}

TEST(PdfkitOptlist, ListsParsedAgainReadTheSame)
{
	// A long list met again (after many others) reads as it did, and a bad
	// one fails every time it is met.
	const std::string list = "fontname={Liberation Sans} fontsize=9.000000 fillcolor={gray 0.000000} leading=120%";
	const std::string bad = "fontname={Liberation Sans} fontsize=9.000000 fillcolor={gray 0.000000";
	for (int round = 0; round < 3; ++round) {
		for (int k = 0; k < 40; ++k)
			optlist::parse("colwidth=" + std::to_string(k) + " rowheight=12.000000 margin=4");
		const optlist o = optlist::parse(list);
		ASSERT_EQ(o.entries().size(), 4u);
		std::string s;
		double d = 0;
		EXPECT_TRUE(o.get_string("fontname", s));
		EXPECT_EQ(s, "Liberation Sans");
		EXPECT_TRUE(o.get_number("fontsize", d));
		EXPECT_EQ(d, 9.0);
		EXPECT_TRUE(o.entries()[2].braced);
		EXPECT_THROW(optlist::parse(bad), pdfkit::kit_failure) << "round " << round;
	}
}

TEST(PdfkitOptlist, MemoAnswersTheListsOfTheirTexts)
{
	// Texts met again, some after more others than the memo holds: each
	// answer holds the entries of a parse of its text, and the serial of an
	// answer is the one of that text's earlier answer while the memo held
	// it, another once it was dropped.
	pdfkit::optlist_memo memo;
	auto text_of = [](int k) { return "fontname={Garuda} fontsize=" + std::to_string(k) + " leading=120%"; };
	std::vector<uint64_t> serials;
	const int kTexts = static_cast<int>(pdfkit::optlist_memo::kSize) + 8;
	for (int k = 0; k < kTexts; ++k) {
		const optlist& o = memo.parse(text_of(k));
		EXPECT_EQ(o.entries(), optlist::parse(text_of(k)).entries());
		EXPECT_NE(o.serial(), 0u);
		for (uint64_t s : serials)
			EXPECT_NE(o.serial(), s) << "text " << k;
		serials.push_back(o.serial());
	}
	for (int k = kTexts - 1; k >= 0; --k) {
		const optlist& o = memo.parse(text_of(k));
		EXPECT_EQ(o.entries(), optlist::parse(text_of(k)).entries()) << "text " << k;
		const bool held = k >= kTexts - static_cast<int>(pdfkit::optlist_memo::kSize);
		EXPECT_EQ(o.serial() == serials[static_cast<size_t>(k)], held) << "text " << k;
	}
	const optlist copy = memo.parse("");
	EXPECT_TRUE(copy.empty());
	EXPECT_EQ(copy.serial(), memo.parse("").serial());
	EXPECT_THROW(memo.parse("fontname={Garuda"), pdfkit::kit_failure);
	EXPECT_THROW(memo.parse("fontname={Garuda"), pdfkit::kit_failure);
	// A list read apart from its number is a list of its own.
	const std::string whole = "fontsize=9 mark=7 leading=120% fillcolor={gray 0.5}";
	const optlist apart = optlist::parse_apart(whole, "mark");
	EXPECT_EQ(apart.entries(), optlist::parse(whole).entries());
	EXPECT_NE(apart.serial(), 0u);
	EXPECT_NE(apart.serial(), optlist::parse(whole).serial());
}

// Texts of one length that differ only between their first, middle and last
// bytes are lists of their own, met in turn.
TEST(PdfkitOptlist, MemoTellsTextsApartThatDifferInsideOnly)
{
	pdfkit::optlist_memo memo;
	auto text_of = [](int k) {
		return "fontsize=9 mark=" + std::to_string(k) +
			" leading=120% fillcolor={gray 0.5} strokecolor={gray 0.25} underline=false";
	};
	const std::string first = text_of(10);
	const size_t at = first.find("mark=") + 5;
	ASSERT_GE(at, 8u);
	ASSERT_LE(at + 2, first.size() / 2 - 4);
	for (int round = 0; round < 3; ++round) {
		for (int k = 10; k < 20; ++k) {
			const std::string text = text_of(k);
			ASSERT_EQ(text.size(), first.size());
			const optlist& o = memo.parse(text);
			EXPECT_EQ(o.entries(), optlist::parse(text).entries()) << text;
			long mark = 0;
			EXPECT_TRUE(o.get_int("mark", mark));
			EXPECT_EQ(mark, k) << "round " << round;
		}
	}
	// Short texts, of one length as well.
	for (const char* text : {"a=1", "a=2", "b=1", "a=1"}) {
		const optlist& o = memo.parse(text);
		EXPECT_EQ(o.entries(), optlist::parse(text).entries()) << text;
	}
}

// Short texts met once each (the marks of a flow) leave the long lists the
// memo holds where they are; a short text met again and again among them
// stays too. Each answer holds the entries of its text.
TEST(PdfkitOptlist, MemoKeepsLongListsAmongShortOnes)
{
	pdfkit::optlist_memo memo;
	auto long_of = [](int k) { return "fontname={Garuda} fontsize=" + std::to_string(k) + " leading=120%"; };
	std::vector<uint64_t> serials;
	for (int k = 0; k < static_cast<int>(pdfkit::optlist_memo::kSize); ++k)
		serials.push_back(memo.parse(long_of(k)).serial());
	const uint64_t often = memo.parse("notext=false").serial();
	for (int mark = 0; mark < 100; ++mark) {
		const std::string text = "mark=" + std::to_string(-mark);
		ASSERT_LT(text.size(), optlist::kShortList);
		const optlist& o = memo.parse(text);
		EXPECT_EQ(o.entries(), optlist::parse(text).entries()) << text;
		const optlist& again = memo.parse("notext=false");
		EXPECT_EQ(again.entries(), optlist::parse("notext=false").entries());
		EXPECT_EQ(again.serial(), often) << text;
	}
	for (int k = 0; k < static_cast<int>(pdfkit::optlist_memo::kSize); ++k) {
		const optlist& o = memo.parse(long_of(k));
		EXPECT_EQ(o.entries(), optlist::parse(long_of(k)).entries()) << k;
		EXPECT_EQ(o.serial(), serials[static_cast<size_t>(k)]) << k;
	}
}

// Keys asked for once each: the answers found are those of the last N keys
// kept.
TEST(PdfkitOptlist, RecentAnswersHoldTheLastKept)
{
	constexpr size_t kN = 4;
	pdfkit::recent_answers<int, int, kN> recent;
	for (int key = 1; key <= 12; ++key) {
		SCOPED_TRACE(key);
		ASSERT_EQ(recent.find(key), nullptr);
		EXPECT_EQ(recent.keep(key, key * 10), key * 10);
		for (int k = 1; k <= key; ++k) {
			// Looked for in a copy: a find of this test changes nothing.
			const pdfkit::recent_answers<int, int, kN> copy = recent;
			const int* found = copy.find(k);
			ASSERT_EQ(found != nullptr, k + static_cast<int>(kN) > key) << k;
			if (found) {
				EXPECT_EQ(*found, k * 10);
			}
		}
	}
}

// Keys asked for again and again stay while keys asked for once come and go
// around them; every key kept is found until the next keep, and a found
// answer stays in place.
TEST(PdfkitOptlist, RecentAnswersKeepTheKeysAskedForAgain)
{
	constexpr size_t kN = 4;
	for (const int steady : { 1, 2, 3 }) {
		SCOPED_TRACE(steady);
		pdfkit::recent_answers<int, int, kN> recent;
		int once = 100;
		for (int round = 0; round < 20; ++round) {
			for (int key = 1; key <= steady; ++key) {
				const int* found = recent.find(key);
				ASSERT_EQ(found != nullptr, round > 0) << "round " << round << " key " << key;
				if (!found)
					found = &recent.keep(key, key * 10);
				EXPECT_EQ(*found, key * 10);
				EXPECT_EQ(recent.find(key), found);
			}
			// One or two keys asked for once a round, as many as the
			// steady keys leave room for.
			for (int k = 0; k < 1 + round % 2 && k + steady < static_cast<int>(kN); ++k) {
				++once;
				ASSERT_EQ(recent.find(once), nullptr);
				const int& kept = recent.keep(once, once * 10);
				EXPECT_EQ(kept, once * 10);
				// Looked for in a copy: this key stays one asked for once.
				const pdfkit::recent_answers<int, int, kN> copy = recent;
				ASSERT_NE(copy.find(once), nullptr);
				EXPECT_EQ(*copy.find(once), once * 10);
			}
		}
	}
}

// Where a list ends in an integer entry of a key: the key's place and the
// integer, or none.
TEST(PdfkitOptlist, ListsEndingInAnIntegerOfAKey)
{
	const size_t kNone = std::string_view::npos;
	const struct {
		const char* text;
		size_t at;
		long value;
	} rows[] = {
		{ "blind mark=7", 6, 7 },
		{ "mark=-8", 0, -8 },
		{ "a=1\tmark=007", 4, 7 },
		{ "mark=123456789", 0, 123456789 },
		{ "mark=-123456789", 0, -123456789 },
		{ "mark=1234567890", kNone, 0 },
		{ "mark=7 ", kNone, 0 },
		{ "mark=", kNone, 0 },
		{ "mark=-", kNone, 0 },
		{ "mark=--7", kNone, 0 },
		{ "mark=+7", kNone, 0 },
		{ "mark =7", kNone, 0 },
		{ "remark=7", kNone, 0 },
		{ "a={mark=7", kNone, 0 },
		{ "a={ mark=7", 4, 7 },
		{ "7", kNone, 0 },
		{ "", kNone, 0 },
	};
	for (const auto& r : rows) {
		long value = 0;
		EXPECT_EQ(optlist::last_int_at(r.text, "mark", value), r.at) << r.text;
		if (r.at != kNone) {
			EXPECT_EQ(value, r.value) << r.text;
		}
	}
}

TEST(PdfkitOptlist, ListsReadApartFromANumberReadAsWhole)
{
	// A cell's list read apart from its flow number gives the entries, the
	// answers and the failures of the whole list.
	const char* const lists[] = {
		"colwidth=40 margin=2 textflow=3 fittextflow={verticalalign=top} rowheight=12",
		"colwidth=40 textflow=17",
		"textflow=3 colwidth=40",
		"fittextflow={firstlinedist=ascender textflow=2} textflow=5 colspan=2",
		"matchbox={name=a textflow=3} rowheight=4",
		"fontname textflow=3 rowheight=4",
		"underline textflow=3 rowheight=4",
		"nounderline textflow=3 margin=1",
		"margin= textflow=3 rowheight=4",
		"colwidth=40 textflow=3x rowheight=4",
		"colwidth=40 textflow=3} rowheight=4",
		"colwidth=40 textflow= 3 rowheight=4",
		"colwidth=40 textflow=3 rowheight={4",
		"name='a textflow=3' rowheight=4",
		"colwidth=40 textflow=3 textflow=4 rowheight=4",
		"colwidth=40  mytextflow=3 rowheight=4",
		"",
	};
	auto outcome = [](auto parse) {
		try {
			const optlist o = parse();
			std::string s;
			for (const optlist::entry& e : o.entries())
				s += e.key + "=" + e.value + (e.bare ? "!" : "") + (e.braced ? "{}" : "") + " ";
			for (const char* key : { "textflow", "rowheight", "colwidth", "underline", "fontname", "margin", "x" })
				s += std::string(key) + (o.has(key) ? "+" : "-");
			return s;
		} catch (const pdfkit::kit_failure& f) {
			return "ERROR:" + f.message;
		}
	};
	for (int round = 0; round < 2; ++round)
		for (const char* list : lists) {
			const std::string whole = outcome([&] { return optlist::parse(list); });
			EXPECT_EQ(outcome([&] { return optlist::parse_apart(list, "textflow"); }), whole) << list;
		}
	// The number is read where it stands, between the entries around it.
	const optlist o = optlist::parse_apart("colwidth=40 textflow=12 rowheight=4", "textflow");
	ASSERT_EQ(o.entries().size(), 3u);
	EXPECT_EQ(o.entries()[1].key, "textflow");
	EXPECT_EQ(o.entries()[1].value, "12");
	long n = 0;
	EXPECT_TRUE(o.get_int("textflow", n));
	EXPECT_EQ(n, 12);
}

TEST(PdfkitOptlist, NumbersIgnoreTheLocale)
{
	// A German numeric locale must change neither reading nor writing.
	const char* old = setlocale(LC_NUMERIC, nullptr);
	std::string saved = old ? old : "C";
	if (!setlocale(LC_NUMERIC, "de_DE.UTF-8"))
		GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
	double d = 0;
	EXPECT_TRUE(optlist::parse("w=0.25").get_number("w", d));
	EXPECT_EQ(d, 0.25);
	EXPECT_EQ(pdfkit::num(1234.5), "1234.5");
	EXPECT_EQ(pdfkit::num(-0.00001), "0");
	EXPECT_EQ(pdfkit::num(2.0 / 3.0), "0.6667");
	setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace

// A name keeps the printable bytes other than its delimiters; a blank, a
// delimiter, "#" and any byte outside 0x21..0x7E become "#" and two
// upper-case hexadecimal digits.
TEST(PdfkitCommon, NamesEscapeTheirDelimiters)
{
	EXPECT_EQ(pdfkit::pdf_name("Plain-Name_1.2"), "/Plain-Name_1.2");
	EXPECT_EQ(pdfkit::pdf_name("A B#(x)/%<>[]{}"), "/A#20B#23#28x#29#2F#25#3C#3E#5B#5D#7B#7D");
	EXPECT_EQ(pdfkit::pdf_name(std::string("\x01\x7F\xC3\xB6", 4)), "/#01#7F#C3#B6");
	EXPECT_EQ(pdfkit::pdf_name(""), "/");
}

// A number is written correctly rounded to its decimals, as the exact
// decimal expansion of the double rounds (halfway cases to even), trailing
// zeros and a lone point dropped and "-0" as "0".
TEST(PdfkitCommon, NumbersRoundAsTheirExactValue)
{
	auto expected = [](double v, int decimals) {
		char buf[128];
		char* end = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, decimals).ptr;
		std::string s(buf, end);
		if (s.find('.') != std::string::npos) {
			while (s.back() == '0')
				s.pop_back();
			if (s.back() == '.')
				s.pop_back();
		}
		return s == "-0" ? std::string("0") : s;
	};
	struct row {
		double value;
		int decimals;
		const char* text;
	};
	const row rows[] = {
		{ 0.5, 0, "0" }, { 1.5, 0, "2" }, { 2.5, 0, "2" }, { 0.125, 2, "0.12" }, { 0.375, 2, "0.38" },
		{ 1.0005, 3, "1" }, { 0.0005, 3, "0.001" }, { 2.675, 2, "2.67" }, { -0.0004, 3, "0" }, { -1.25, 1, "-1.2" },
		{ 12.3, 3, "12.3" }, { 100, 4, "100" }, { 1e-7, 6, "0" }, { 33553407.0625, 3, "33553407.062" },
		{ 1e300, 2, "33553408" }, { -1e300, 0, "-33553408" }, { 1.0 / 3.0, 6, "0.333333" },
		// Whole numbers.
		{ 0, 4, "0" }, { -0.0, 4, "0" }, { 1, 4, "1" }, { -1, 6, "-1" }, { 10, 0, "10" }, { -842, 3, "-842" },
		{ 33553408, 6, "33553408" }, { -33553407, 4, "-33553407" }, { 4096, 7, "4096" },
	};
	for (const row& r : rows) {
		EXPECT_EQ(pdfkit::num(r.value, r.decimals), r.text) << r.value << " " << r.decimals;
		EXPECT_EQ(pdfkit::num(r.value, r.decimals), expected(std::clamp(r.value, -33553408.0, 33553408.0), r.decimals));
	}
	// Values of every size, and the halfway values of each number of decimals
	// with their neighbours a step of the double away.
	uint64_t state = 88172645463325252ULL;
	auto next = [&state] {
		state ^= state << 13;
		state ^= state >> 7;
		state ^= state << 17;
		return state;
	};
	for (int i = 0; i < 200000; ++i) {
		const int decimals = static_cast<int>(next() % 8);
		const double magnitude = std::pow(10.0, static_cast<double>(next() % 14) - 6);
		double v = (static_cast<double>(next() % 2000001) - 1000000.0) / 1000000.0 * magnitude;
		if (i % 4 == 0)
			v = (std::round(v * std::pow(10.0, decimals)) + 0.5) / std::pow(10.0, decimals);
		else if (i % 4 == 1)
			v = std::round(v);
		for (double w : { v, std::nextafter(v, -1e300), std::nextafter(v, 1e300) })
			ASSERT_EQ(pdfkit::num(w, decimals), expected(w, decimals)) << w << " " << decimals;
	}
}
