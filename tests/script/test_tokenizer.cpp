// The script tokenizer: token encoding, literals, comments, line marks,
// includes and lexical errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "script/interpreter/scripterrors.h"
#include "script/interpreter/tokenizer.h"

using namespace script;

// A byte string from a literal, zero bytes included.
#define B(lit) std::string(lit, sizeof(lit) - 1)

namespace {

// The tokens with a text of a buffer, by a walk over its codes.
text_tokens walk_texts(const std::string& buf)
{
	text_tokens n;
	for (size_t p = 0; p < buf.size();) {
		const unsigned char t = static_cast<unsigned char>(buf[p++]);
		n.count(t);
		if (t == tok::kConst || t == tok::kIdent || t == tok::kString)
			p = std::min(buf.size(), buf.find('\0', p) + 1);
	}
	return n;
}

// The token buffer of src, or "ERR<code>:<message>@<line>". The counts of
// tokens with a text the tokenizer gives (also for lines it read again) are
// those of the buffer.
std::string toks(const std::string& src, size_t limit = 1 << 16, include_func inc = nullptr)
{
	std::string out;
	tokenizer t(out, limit, std::move(inc));
	try {
		t.load(src);
	} catch (const script_abort& e) {
		return "ERR" + std::to_string(e.code) + ":" + e.message + "@" + std::to_string(e.line);
	}
	const text_tokens walked = walk_texts(out);
	EXPECT_EQ(t.texts().idents, walked.idents) << src;
	EXPECT_EQ(t.texts().consts, walked.consts) << src;
	EXPECT_EQ(t.texts().strings, walked.strings) << src;
	return out;
}


}  // namespace

TEST(Tokenizer, Encodings)
{
	struct {
		const char* src;
		std::string want;
	} cases[] = {
		{"x = 0x1F;", B("Ix\0=C1?\0;\xff")},
		{"0", B("C\0\xff")},
		{"'AB'", std::string("C") + x2str(16706) + B("\0\xff")},
		{"'\\xE9'", std::string("C") + x2str(static_cast<uint64_t>(-23)) + B("\0\xff")},
		{"1.5.2", B("C1.5\0C.2\0\xff")},
		{"a.b list::length", B("Ia.b\0Ilist::length\0\xff")},
		{"a&&b a& &b", B("Ia\0&Ib\0Ia\0@@Ib\0\xff")},
		{"\"\\w\\n\\\"\"", B("Sw\n\"\0\xff")},
		{"i+=1;j--", B("Ii\0AC1\0;Ij\0D\xff")},
		{"a|b||c", B("Ia\0HIb\0|Ic\0\xff")},
		{"int float String List real", "sdjsd\xff"},
		{"#pragma var \"a\"", B("\x1fIvar\0Sa\0\xff")},
		{"a\r\nb", B("Ia\0\x7f\x7fIb\0\xff")},
		{"a /* x\n** / */ b // c\nd", B("Ia\0Ib\0\x7fId\0\x7f\xff")},
		{"a // last", B("Ia\0\xff")},
		// A byte 255 ends the text, also inside a word.
		{"ab_1:c\xff" "cd", B("Iab_1:c\0\xff")},
	};
	for (const auto& c : cases)
		EXPECT_EQ(toks(c.src), c.want) << c.src;
	EXPECT_EQ(a2x(x2str(0x123456789abcdefULL).c_str()), 0x123456789abcdefLL);
	EXPECT_EQ(x2str(0), "");
	// A constant's text of any length reads the same from a C string and
	// from its bytes alone, up to the first byte that is no digit (beyond
	// 64 bits the highest digits go).
	const std::string digits = "0123456789:;<=>?0123456789:;<=>?";
	for (size_t n = 0; n <= digits.size(); ++n) {
		uint64_t want = 0;
		for (size_t i = 0; i < n; ++i)
			want = (want << 4) | static_cast<uint64_t>(i % 16);
		for (const std::string& tail : {std::string(), std::string("@0"), std::string("/1"), std::string("\0" "1", 2)}) {
			const std::string text = digits.substr(0, n) + tail;
			EXPECT_EQ(a2x(std::string_view(text)), static_cast<int64_t>(want)) << text;
			EXPECT_EQ(a2x(text.c_str()), static_cast<int64_t>(want)) << text;
			EXPECT_EQ(a2x(" \t" + text), static_cast<int64_t>(want)) << text;
		}
	}
}

TEST(Tokenizer, Errors)
{
	struct {
		const char* src;
		const char* want;
	} cases[] = {
		{"'ABCDE'", "ERR9:Missing : '@1"},
		{"1e5", "ERR2:unrecognized : 1e5@1"},
		{"\n\n\"abc", "ERR1:Unexpected end of file : getcx@3"},
		{"/* a", "ERR1:Unexpected end of file : getcx@1"},
		{"a +", "ERR1:Unexpected end of file : getcx@1"},
		{"\"\\xZ1\"", "ERR11:Out of place : Z@1"},
		{"# x", "ERR2:unrecognized :  @1"},
		{"x = \xc3\xa4;", "ERR2:unrecognized : \xc3@1"},
		// A word takes one dot: the second starts the next word.
		{"x.y.z", "ERR2:unrecognized : .z@1"},
		// Lines restart after a pragma, also while loading.
		{"int a;\n#pragma _start_\n\n$", "ERR2:unrecognized : $@2"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(toks(c.src), c.want) << c.src;
	// The buffer never grows past its limit.
	EXPECT_EQ(toks("abcdefgh ijklmnop", 12).substr(0, 6), "ERR12:");
}

TEST(Tokenizer, Includes)
{
	int calls = 0;
	auto inc = [&](const std::string& path, std::string& text, std::string& err) {
		++calls;
		if (path == "internal/products.h") {
			text = "int k;";
			return 0;
		}
		err = "no such file";
		return 1;
	};
	const std::string once = toks("#include \"internal/publications.h\"\n#include \"internal/products.h\"\nx", 1 << 16, inc);
	EXPECT_EQ(once, B("sIk\0;\x7f\x1fI_start_\0\x7f\x7f\x7fIx\0\xff"));
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(toks("\n#include \"zz.h\"", 1 << 16, inc), "ERR19:File not found : zz.h (no such file)@2");
	// A self-including file is loaded once.
	auto self = [](const std::string&, std::string& text, std::string&) {
		text = "#include \"me\" int a;";
		return 0;
	};
	EXPECT_EQ(toks("#include \"me\"", 1 << 16, self).substr(0, 4), B("sIa\0"));
}

TEST(Tokenizer, KeywordsByWholeWord)
{
	const char* const ints[] = {"int", "long", "short", "Table", "Image", "DBC", "Query", "XMLTree", "Library",
		"ItemRef", "Asset", "List", "List64", "StringList", "ItemList", "ItemListList", "Link", "LinkList",
		"ProductList", "Product", "DataPool", "SOAP", "IDType", "IDTypeList", "Scrap", "XMLElement", "FloatList", "Rect",
		"RectList", "XMLNode", "PublicationList", "Publication", "ParameterList", "Parameter", "PublicationTypeList",
		"PublicationType", "WorkflowStatusList", "WorkflowStatus", "ElementList", "Element", "PlanningList",
		"Planning", "KeyValues"};
	for (const char* w : ints) {
		EXPECT_EQ(toks(w), "s\xff") << w;
		const std::string word(w);
		// Longer, shorter and differently cased words are names.
		for (const std::string& other : {word + "s", word + "_", word.substr(0, word.size() - 1), "x" + word,
				 std::string(1, static_cast<char>(word[0] ^ 0x20)) + word.substr(1)}) {
			const std::string got = toks(other);
			if (got.size() != 2) {
				EXPECT_EQ(got, "I" + other + std::string("\0\xff", 2)) << other;
			}
		}
	}
	const struct {
		const char* src;
		std::string want;
	} others[] = {
		{"break char double else float for if real return while String", "bcdedfidrwj\xff"},
		{"a\nb\rc", B("Ia\0\x7fIb\0\x7fIc\0\xff")},
		{"Int INT in integer Lists Strings Products ItemRefs pragmas includes",
			B("IInt\0IINT\0Iin\0Iinteger\0ILists\0IStrings\0IProducts\0IItemRefs\0Ipragmas\0Iincludes\0\xff")},
		{"gRecordID _int Bool", B("IgRecordID\0I_int\0IBool\0\xff")},
	};
	for (const auto& c : others)
		EXPECT_EQ(toks(c.src), c.want) << c.src;
}

// The byte after a word, an operator or a run of blanks is looked at where
// it lies; each is read once, in order, whatever token it ends or starts
// (also a zero byte, and the end of the text where a second operator byte
// is needed).
TEST(Tokenizer, BytesAfterTokens)
{
	const struct {
		std::string src;
		std::string want;
	} cases[] = {
		{B("a=b;"), B("Ia\x00" "=Ib\x00" ";\xff")},
		{B("a==b"), B("Ia\x00" "EIb\x00" "\xff")},
		{B("x+=1;y-=2"), B("Ix\x00" "AC1\x00" ";Iy\x00" "BC2\x00" "\xff")},
		{B("a++ +b--"), B("Ia\x00" "P+Ib\x00" "D\xff")},
		{B("a<=b>=c"), B("Ia\x00" "LIb\x00" "GIc\x00" "\xff")},
		{B("a/b/=c"), B("Ia\x00" "/Ib\x00" "VIc\x00" "\xff")},
		{B("12+3"), B("C<\x00" "+C3\x00" "\xff")},
		{B("0x1F|1"), B("C1?\x00" "HC1\x00" "\xff")},
		{B("s = \"ab\\ncd\\\"e\" ;"), B("Is\x00" "=Sab\x0a" "cd\"e\x00" ";\xff")},
		{B("\"x\\0yz\""), B("Sx\x00" "\xff")},
		{B("a \x09" "\x0b" "\x0c" " b"), B("Ia\x00" "Ib\x00" "\xff")},
		{B("a  /* c */  b"), B("Ia\x00" "Ib\x00" "\xff")},
		{B("ab\x00" "cd"), B("Iab\x00" "\xff")},
		{B("int\x09" "gRecordID = 0;\x0a" "char\x09" "gName[] = \"\";\x0a"),
			B("sIgRecordID\x00" "=C\x00" ";\x7f" "cIgName\x00" "[]=S\x00" ";\x7f" "\xff")},
		{B("int* p = a*b;"), B("s*Ip\x00" "=Ia\x00" "*Ib\x00" ";\xff")},
		{B("a *= b"), B("Ia\x00" "MIb\x00" "\xff")},
		{B("x =="), B("Ix\x00" "E\xff")},
		{B("\"a\\tb\" include"), B("Sa\x09" "b\x00" "a\xff")},
		{B("x:y _z;\x0d" "\x0a" "{(a),[b]}~c"), B("Ix:y\x00" "I_z\x00" ";\x7f" "\x7f" "{(Ia\x00" "),[Ib\x00" "]}~Ic\x00" "\xff")},
		{B("char\x09" "gLink [] = \"\";\x0a" "#pragma x"), B("cIgLink\x00" "[]=S\x00" ";\x7f" "\x1f" "Ix\x00" "\xff")},
		{B("a.b.c"), "ERR2:unrecognized : .c@1"},
		{B("\"ab"), "ERR1:Unexpected end of file : getcx@1"},
		// An operator other than ';' and '}' reads the byte after it.
		{B("a *"), "ERR1:Unexpected end of file : getcx@1"},
		{B("a ="), "ERR1:Unexpected end of file : getcx@1"},
		{B("f(a,b)[i]"), "ERR1:Unexpected end of file : getcx@1"},
		{B("x+"), "ERR1:Unexpected end of file : getcx@1"},
		{B("a=\x00" "b"), "ERR1:Unexpected end of file : getcx@1"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(toks(c.src), c.want) << c.src;
}

// Decimal numbers, read in place or after a held-back byte (an operator's
// second byte), and the words that only start like one.
TEST(Tokenizer, DecimalNumbers)
{
	const struct {
		std::string src;
		std::string want;
	} cases[] = {
		{B("x = 10;"), B("Ix\x00" "=C:\x00" ";\xff")},
		{B("x =10;"), B("Ix\x00" "=C:\x00" ";\xff")},
		{B("x+10;"), B("Ix\x00" "+C:\x00" ";\xff")},
		{B("007 0 00"), B("C7\x00" "C\x00" "C\x00" "\xff")},
		{B("8800387989504\x0a"), std::string("C") + x2str(8800387989504ULL) + B("\x00" "\x7f" "\xff")},
		{B("18446744073709551615"), std::string("C") + x2str(18446744073709551615ULL) + B("\x00" "\xff")},
		// Beyond 64 bits the value wraps.
		{B("18446744073709551617"), B("C1\x00" "\xff")},
		{B("1.5"), B("C1.5\x00" "\xff")},
		{B("2.);"), B("C2.\x00" ");\xff")},
		{B("12\xff" "34"), B("C<\x00" "\xff")},
		{B("12\x00" "34"), B("C<\x00" "\xff")},
		{B("3[1];"), B("C3\x00" "[C1\x00" "];\xff")},
		{B("12ab"), "ERR2:unrecognized : 12ab@1"},
		{B("1_0"), "ERR2:unrecognized : 1_0@1"},
		{B("1:2"), "ERR2:unrecognized : 1:2@1"},
		{B("\x0a" "1.2.3"), B("\x7f" "C1.2\x00" "C.3\x00" "\xff")},
		{B("\x0a" "1.2.3a"), "ERR2:unrecognized : .3a@2"},
		{B("0x"), "ERR2:unrecognized : 0x@1"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(toks(c.src), c.want) << c.src;
	// A number fills the buffer as any token does.
	EXPECT_EQ(toks("123456789", 6).substr(0, 6), "ERR12:");
}

// Lines read again (a prolog before each run's script) give the tokens,
// messages and line numbers of their first reading, on a thread that read
// them before and on one that never did; a changed line is read afresh.
TEST(Tokenizer, LinesReadAgain)
{
	const std::string prolog = B("int \x09" "gStart \x09" "= 10;\x0a" "ItemRef gFrame = 0;\x0a"
		"char \x09" "gLink [] = \"\";\x0a" "char\x09" "gName[] = \"a;b\" ;\x0a" "int*\x09" "gTableID = 88003;\x0a"
		"int\x09" "\x09" "gRun = -2;\x0a" "StringList gNames = 114353504256000;\x0a" "\x0a");
	const std::string cases[] = {
		prolog + "#pragma _start_\nint main ()\n{\n\t*gTableID = 102;\n\treturn 0;\n}\n",
		prolog + "#pragma _start_\nint main ()\n{\n\t$ = 1;\n}\n",
		prolog + "x = \"ab\ncd\";\nint y = 'a';\n",
		prolog + "a /* c\n d */ b;\nc // d\ne;\n",
		prolog + "include \"x.h\"\nint a = 1;\n",
		prolog + "pragma\nint a = 1;\n1e5;\n",
		prolog + "int a = 1;\r\nint b = 2;\n$\n",
		"int a = 1;\n" + prolog + "int a = 2;\nint b = 3\n",
		"int a = 2;\n" + prolog + "int a = 1;\nx",
		prolog + "x\x00" + "int a = 1;\n",
		prolog + "x\xff" + "int a = 1;\n",
		prolog + "int a = 1;",
		prolog + "\"abc",
	};
	const include_func inc = [](const std::string&, std::string& text, std::string&) {
		text = "int inc = 1;\nint gRun = -2;\n";
		return 0;
	};
	for (const std::string& src : cases) {
		for (const size_t limit : {size_t{1} << 16, size_t{40}, size_t{200}}) {
			std::string fresh;
			std::thread([&]() { fresh = toks(src, limit, inc); }).join();
			EXPECT_EQ(toks(src, limit, inc), fresh) << src << " limit " << limit;
			EXPECT_EQ(toks(src, limit, inc), fresh) << src << " limit " << limit;
		}
	}
	// Texts read in turn whose lines change, move or end at the same places.
	const std::string turns[] = {
		"int a = 1;\nint b = 2;\nb;\n",
		"int a = 1;\nint b = 3;\nb;\n",
		"int b = 3;\nint a = 1;\nb;\n",
		"int a = 1;\n/* x */ int b = 2;\nb;\n",
		"int a = 1;\nint b = 2;",
		"\nint a = 1;\nint b = 2;\nb;\n",
		"int a = 1;\nint b = \"x\nint b = 2;\nb;\n",
		prolog + "int b = 2;\n$\n",
		prolog + prolog + "int b = 2;\n",
		// Lines whose one number changes at its place, to other digits or to
		// something else.
		"int a = 1;\nint b = 22;\nb;\n",
		"int a = 1;\nint b = 3;\nb;\n",
		"int a = 1;\nint b = 18446744073709551617;\nb;\n",
		"int a = 1;\nint b = 0012;\nb;\n",
		"int a = 1;\nint b = 3.5;\nb;\n",
		"int a = 1;\nint b = 4;\nb;\n",
		"int a = 1;\nint b = 4x;\nb;\n",
		"int a = 1;\nint b = 4;\nb;\n",
		"int a = 1;\nint b = ;\nb;\n",
		"int a = 1;\nint b = 5;\nb;\n",
		"int a = 1;\nint b = 5 ;\nb;\n",
		"int a = 1;\nint b = 6.;\nb;\n",
		"int a = 1;\nint b = 6;\nb;\n",
		"int a = 1;\nint b = 6e;\nb;\n",
		"int a = 1;\nint b = -7;\nb;\n",
		"int a = 1;\nint b = --8;\nb;\n",
		"int a = 1;\nint b = 9; // c\nb;\n",
		"int a = 2;\nint b = 9;\nb;\n",
		"int a2 = 1;\nint b = f (1, 2);\nb;\n",
		"int a3 = 1;\nint b = f (1, 3);\nb;\n",
		"int a3 = 4;\nchar b[] = \"x 12\";\nb;\n",
		"int a3 = 5;\nchar b[] = \"x 13\";\nb;\n",
		"int a3 = 5;\nint b = 'a' + 0x10 + 7;\nb;\n",
		"int a3 = 5;\nint b = 'a' + 0x10 + 77;\nb;\n",
		"int a3 = 5;\nint b = 'a' + 0x10 + 777\n",
		"int*\tgTableID = 8800387989504;\nint*\tgBuild = 17596481011712;\n",
		"int*\tgTableID = 650915178610688;\nint*\tgBuild = 659711271632896;\n",
		"int*\tgTableID = 1;\nint*\tgBuild = 2;\n",
	};
	for (int round = 0; round < 2; ++round) {
		for (const std::string& src : turns) {
			std::string fresh;
			std::thread([&]() { fresh = toks(src); }).join();
			EXPECT_EQ(toks(src), fresh) << src;
		}
	}
	EXPECT_EQ(toks("int a = 1;\nb;\n"), B("sIa\x00" "=C1\x00" ";\x7f" "Ib\x00" ";\x7f" "\xff"));
	EXPECT_EQ(toks("int a = 2;\nb;\n"), B("sIa\x00" "=C2\x00" ";\x7f" "Ib\x00" ";\x7f" "\xff"));
	EXPECT_EQ(toks("int a = 1;\n$;\n"), "ERR2:unrecognized : $@2");
	EXPECT_EQ(toks("int a = 1;\n#pragma _start_\nint a = 1;\n$;\n"), "ERR2:unrecognized : $@2");
}

// A whole text read again with other digits in its numbers gives the tokens
// (or the error) a thread that never read it gives, also where the digits
// grow, shrink, lead with zeros, wrap or stop being a number, and where the
// buffer's limit comes between; a text that includes a file is read afresh.
TEST(Tokenizer, TextsReadAgainWithOtherNumbers)
{
	const auto text = [](const std::string& a, const std::string& b, const std::string& c) {
		return "int \t\tgStart \t= " + a + ";\nint \t\tgLen \t\t= 6;\nchar \tgName[] = \"n " + b +
			"\";\nint*\tgTableID = " + c + ";\nint x = 1 + 2;\n#pragma _start_\nint main ()\n{\n\t*gTableID = " + b +
			";\n\treturn 0;\n}\n";
	};
	const std::string base = text("10", "102", "8800387989504");
	const std::string variants[] = {
		base,
		text("11", "102", "8800387989504"),
		text("1", "103", "650915178610688"),
		text("0010", "102", "8800387989504"),
		text("18446744073709551617", "7", "0"),
		text("10x", "102", "8800387989504"),
		text("1.5", "102", "8800387989504"),
		text("", "102", "8800387989504"),
		text("-10", "102", "8800387989504"),
		text("10 ", "102", "8800387989504"),
		text("10", "1 2", "8800387989504"),
		text("10", "102", "88003879895041234"),
		// Runs of digits around the eight read at a step, one ending in
		// another byte at each place of such a step.
		text("12345678", "102", "1234567890123456"),
		text("123456789", "102", "12345678901234567"),
		text("99999999999999999999999", "102", "0000000000000000000000001"),
		text("1234567x", "102", "8800387989504"),
		text("10", "102", "880038798950.4"),
		text("10", "102", "8800387_989504"),
		text("10", "102", "88003879895/04"),
		base + "int y = 3;\n",
		base.substr(0, base.size() - 1),
		"int \t\tgStart \t= 10;\n",
		"#include \"x.h\"\n" + base,
		std::string(),
	};
	const include_func inc = [](const std::string&, std::string& out, std::string&) {
		out = "int inc = 1;\n";
		return 0;
	};
	const size_t baseSize = toks(base).size();
	for (const size_t limit : {size_t{1} << 16, baseSize, baseSize + 1, baseSize - 1}) {
		for (const std::string& src : variants) {
			std::string fresh;
			std::thread([&]() { fresh = toks(src, limit, inc); }).join();
			toks(base, limit, inc);
			EXPECT_EQ(toks(src, limit, inc), fresh) << src << " limit " << limit;
			// And with the variant itself the text read last.
			EXPECT_EQ(toks(src, limit, inc), fresh) << src << " limit " << limit;
		}
	}
	// Texts with files included are not taken from an earlier reading: the
	// file's text is asked for again.
	int asked = 0;
	const include_func counted = [&](const std::string&, std::string& out, std::string&) {
		++asked;
		out = "int inc = " + std::to_string(asked) + ";\n";
		return 0;
	};
	const std::string including = "#include \"x.h\"\nint a = 1;\n";
	const std::string first = toks(including, 1 << 16, counted);
	const std::string second = toks(including, 1 << 16, counted);
	EXPECT_EQ(asked, 2);
	EXPECT_NE(first, second);
}
