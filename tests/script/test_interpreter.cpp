// Script runs: expressions, statements, calls, formatting and the checked
// script space, each case a script with its printed output and error.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/interpreter/cscript.h"
#include "script/interpreter/scripterrors.h"
#include "sdk/calert.h"

using namespace script;

namespace {

struct outcome {
	std::string out;
	int err;
	int line;
	bool ok;
};

int stLine = 0;

outcome run_script(const std::string& text, int space = 1 << 16)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	cscript s(space, "", -2000);
	stLine = 0;
	s.error_handler = [](const std::string&, int32_t, int, const std::string& d, int line) {
		cinterpreter::stErrDescr = d;
		stLine = line;
	};
	testing::internal::CaptureStdout();
	const bool ok = s.run(text, false);
	return {testing::internal::GetCapturedStdout(), cinterpreter::stErr, stLine, ok};
}

std::string M(const std::string& body) { return "int main () { " + body + " return 0; }"; }

// Runs two scripts that must do the same: the same output, error, error
// text and line.
void expect_same_runs(const std::string& a, const std::string& b, const std::string& what, int space = 1 << 16)
{
	const outcome x = run_script(a, space);
	const std::string xDescr = cinterpreter::stErrDescr;
	const outcome y = run_script(b, space);
	EXPECT_EQ(x.out, y.out) << what;
	EXPECT_EQ(x.err, y.err) << what;
	EXPECT_EQ(x.line, y.line) << what;
	EXPECT_EQ(x.ok, y.ok) << what;
	if (x.err) {
		EXPECT_EQ(xDescr, cinterpreter::stErrDescr) << what;
	}
}

// A script with the output it must print without an error.
struct clean_run {
	std::string src;
	const char* out;
};

template <size_t N>
void expect_clean_runs(const clean_run (&cases)[N])
{
	for (const auto& c : cases) {
		const outcome o = run_script(c.src);
		EXPECT_EQ(o.out, c.out) << c.src;
		EXPECT_EQ(o.err, 0) << c.src << " " << cinterpreter::stErrDescr;
		EXPECT_TRUE(o.ok) << c.src;
	}
}

// A script that prints out and then fails with err at line.
void expect_failed_run(const std::string& src, const char* out, int err, int line)
{
	const outcome o = run_script(src);
	EXPECT_EQ(o.out, out) << src;
	EXPECT_EQ(o.err, err) << src;
	EXPECT_EQ(o.line, line) << src;
}

}  // namespace

TEST(Interpreter, Values)
{
	const clean_run cases[] = {
		{M("printf (\"%d %d %d %d\\n\", 20 - 5 - 5, 64 / 8 / 2, 2 < 3 < 4, 5 - 2 * 2);"), "20 16 0 1\n"},
		// Initialisers that name variables take their values.
		{"int a = 5; int b = a; char s[8] = \"xy\"; char t[8] = s; int main () { int d = b; char* u = s; "
		 "printf (\"%d %d %s %s\\n\", b, d, t, u); return 0; }",
			"5 5 xy xy\n"},
		{"int show (char* s) { printf (\"%s \", s); return 0; } int main () { int i = 7; float f = 2.5; char c[10]; "
		 "i += 2.9; c = \"ab\" | \"cd\"; show (\"ab\" | \"cd\"); printf (\"%d %d %f %d %s \", i, 7 + \"3\", f + 1, (int) f, c); "
		 "printf (\"%s\\n\", \"ab\" | \"cd\"); return 0; }",
			"abcd 9 10 3.5000 2 abcd ab\n"},
		{"int f (int n) { if (n <= 1) return 1; return n * f (n - 1); } int main () { int i; int s = 0; "
		 "for (i = 0; i < 100; i++) { if (i == 5) break; s += i; } if (0) printf (\"x\"); else printf (\"y\"); "
		 "else printf (\"z\"); printf (\" %d %d\\n\", f (12), s); return 0; }",
			"yz 479001600 10\n"},
		{M("printf (\"%5d|%-5d|%05d|%#*6s|%x|%c%3c|%s\\n\", 42, 42, 42, \"ab\", 255, 65, 66, 0); "
		   "printf (\"%d and %d|50%%\\n\", 1);"),
			"   42|42   |00042|****ab|ff|A  B|NULL\n1 and %d|50%\n"},
		// '%' after a width or '-' is padded like any conversion and takes no
		// argument; '%%' alone starts no conversion.
		{M("printf (\"[%5%][%-5%][%%][%d]\\n\", 7, 8, 9);"), "[    %][%    ][%][7]\n"},
		{M("char b[4]; sprintf (b, \"%s\", \"toolong\"); printf (\"%s|\", b); sprintf (b, \"%s\", \"\\xc3\\xa4\\xc3\\xa4\"); "
		   "printf (\"%d\", b[2]);"),
			"too|0"},
		{M("int a[3]; int* p; a[0] = 1; a[1] = 2; a[2] = 3; p = a; p = p + 2; printf (\"%d %d %d\", *p, p - a, a[1]);"),
			"3 2 2"},
		{M("int x; int y; x = y = 3; x += 4; printf (\"%d %d %d %d %d\", x, y, 12 / 3 * 2, 'AB', -7 % 3);"), "7 3 2 16706 -1"},
		{M("char* p = \"abc\"; char c[8] = \"xy\"; p += 1; c[0] += 1; printf (\"%s %s %f %.0f\", p, c, 1.5, 2.25);"),
			"bc yy 1.5000 2"},
		{M("int i = 0; while (1) { i++; if (i > 3) break; } printf (\"%d\", i);"), "4"},
		{"int g = 5; int h (int a, int b) { return a * 10 + b; } int main () { int g = 1; printf (\"%d %d\", g, h (3, 4)); "
		 "return 0; }",
			"1 34"},
		{"int main () { return 256; }", ""},
		{"int f (int n) { if (0) return 5; printf (\"\"); } int g () { int i = 1; { break; } i = 2; return i; } "
		 "int main () { int n = 3; int i; int* q; printf (\"%d %d \", f (1), g ()); { int a[n]; a[2] = 7; q = a; "
		 "printf (\"%d %d %d\", a[2], q - q, 7 + \"a\"); } return 0; }",
			"0 0 7 0 7"},
		{"int g = 4; int h = g; int main () { int y = 3; int x = y; char c[4] = \"ab\"; char d[4] = c; char k = c[1]; "
		 "int f = printf; f (\"%d %d %s %c\", x, h, d, k); return 0; }",
			"3 4 ab b"},
		{"char g[] = \"glob\"; char h[8] = \"ab\"; char k = 'k'; int main () { char l[] = \"loc\"; "
		 "printf (\"%s %s %c %s\", g, h, k, l); return 0; }",
			"glob ab k loc"},
		// One name declared in nested blocks and recursive calls: each use sees
		// the innermost declaration still alive, a called function none of
		// its caller's.
		{"int n = 9; int show () { printf (\"%d \", n); return 0; } int f (int d) { int n = d * 10; "
		 "if (d > 0) f (d - 1); { int n = 7; printf (\"%d \", n); } printf (\"%d \", n); return 0; } "
		 "int main () { int n = 1; { int n = 2; { int n = 3; printf (\"%d \", n); show (); } printf (\"%d \", n); } "
		 "f (2); printf (\"%d\", n); return 0; }",
			"3 9 2 7 0 7 10 7 20 1"},
	};
	expect_clean_runs(cases);
}

// Integer expressions run from their program after the first evaluation:
// each row evaluates its expressions in a loop (so that later turns take the
// program) and must print what the general evaluation gives, including the
// names that stop being plain int variables (floats, pointers, chars, a
// parameter hiding a global) and the errors.
TEST(Interpreter, IntegerExpressionsEveryTurn)
{
	const clean_run cases[] = {
		// Right grouping, levels, unary operators, steps and their order.
		{M("int a; int b; int c; int t; for (t = 0; t < 3; t++) { a = 20; b = 5; c = a - b - 5; printf (\"%d \", c); "
		   "c = 64 / 8 / 2; printf (\"%d \", c); c = 1 < 2 < 3; printf (\"%d \", c); c = !0 + ~0 + -3; "
		   "printf (\"%d|\", c); }"),
			"20 16 0 -3|20 16 0 -3|20 16 0 -3|"},
		{M("int i; int j; int t; for (t = 0; t < 2; t++) { i = 1; j = i++ + i; printf (\"%d %d \", i, j); j = ++i * 2; "
		   "printf (\"%d %d \", i, j); j = i-- - --i; printf (\"%d %d|\", i, j); }"),
			"2 3 3 6 1 2|2 3 3 6 1 2|"},
		{M("int j; int a; int b; int t; for (t = 0; t < 2; t++) { j = 7; j += 3; j -= 1; j *= 2; j /= 4; j %= 3; "
		   "a = b = j + 3; (a) = a + 1; printf (\"%d %d %d|\", j, a, b); }"),
			"1 5 4|1 5 4|"},
		{M("int a; int t; for (t = 0; t < 2; t++) { a = 7 | 8 & 12; printf (\"%d \", a); a = 3 == 3 != 0; "
		   "printf (\"%d \", a); a = 0 || 2 && 3; printf (\"%d \", a); a = -7 / -1 + -7 % -1; printf (\"%d|\", a); }"),
			"15 0 1 7|15 0 1 7|"},
		// Names that are not plain int variables take the general way.
		{M("float f = 1.5; char* s = \"abcd\"; char c = 'a'; int t; for (t = 0; t < 2; t++) { f = f * 2; s = s + 1; "
		   "c = c + 1; } printf (\"%.1f %s %c\", f, s, c);"),
			"6.0 cd c"},
		{"int n = 1; int f (int n) { return n + 1; } int g (float n) { float r; r = n + 1; printf (\"%.1f \", r); "
		 "return 0; } int main () { int t; for (t = 0; t < 2; t++) { printf (\"%d %d \", f (5), n + 1); g (0.5); } "
		 "return 0; }",
			"6 2 1.5 6 2 1.5 "},
		{"int fib (int n) { if (n < 2) return n; return fib (n - 1) + fib (n - 2); } int main () { "
		 "printf (\"%d\", fib (20)); return 0; }",
			"6765"},
		// Statements that call a built-in with variables of every kind,
		// string literals and integer expressions as arguments.
		{M("char c = 'x'; float f = 2.5; char* s = \"st\"; char b[8]; int i; for (i = 0; i < 3; i++) { "
		   "sprintf (b, \"<%d>\", i * 2 + 1); printf (\"%d %c %.1f %s %s|\", i, c, f, s, b); printf (\"\"); }"),
			"0 x 2.5 st <1>|1 x 2.5 st <3>|2 x 2.5 st <5>|"},
		// The same statements over the locals of each call, of recursive
		// calls at several depths, and of a String made and released every turn.
		{"int f (int n) { int k; k = n * 2; printf (\"%d \", k + n); return k; } int main () { int t; int s = 0; "
		 "for (t = 0; t < 3; t++) { s += f (t); } printf (\"%d\", s); return 0; }",
			"0 3 6 6"},
		{"int g (int n) { int v; v = n * 10; if (n > 0) g (n - 1); printf (\"%d \", v + n); return 0; } "
		 "int main () { int t; for (t = 0; t < 2; t++) { g (2); } return 0; }",
			"0 11 22 0 11 22 "},
		{M("String s; char c = 'y'; int t; for (t = 0; t < 3; t++) { s = string::alloc (); string::append (s, \"a\"); "
		   "string::append (s, \"%c%d\", c, t); string::append (s, s); printf (\"%s \", s); string::release (s); }"),
			"ay0ay0 ay1ay1 ay2ay2 "},
		// A block's local hides the outer variable of the same name.
		{M("int k = 5; int t; for (t = 0; t < 2; t++) { { float k = 2.5; k = k + 1; printf (\"%.1f \", k); } k = k + 1; "
		   "printf (\"%d \", k); }"),
			"3.5 6 3.5 7 "},
	};
	expect_clean_runs(cases);
	// An error of a later turn is reported at its line, after the turns before it.
	expect_failed_run("int main () {\nint i; int x; int d = 2;\nfor (i = 0; i < 5; i++) {\nprintf (\"%d \", 6 / d);\n"
					  "d = d -\n1;\nx = x + 10 /\nd; }\nreturn 0; }",
		"3 6 ", DIVIDEERR, 8);
}

// Script functions called on every turn of a loop (their parameters and
// locals made and ended at each call, the later calls on the storage and
// programs of the earlier ones) give what each call alone gives.
TEST(Interpreter, ScriptCallsEveryTurn)
{
	const clean_run cases[] = {
		// Recursion: the same parameters at several depths at once.
		{"int sum (int a, int b) { if (b == 0) return a; return sum (a + b, b - 1); } "
		 "int main () { int i; int s = 0; for (i = 0; i < 4; i++) { s = sum (s, i); } printf (\"%d\", s); return 0; }",
			"10"},
		// A parameter and a local hide the globals of their names.
		{"int ga = 100; int gb = 7; int add (int ga, int c) { int gb = ga * 2; return ga + gb + c; } "
		 "int main () { int i; int s = 0; for (i = 0; i < 3; i++) { s = add (s, i); printf (\"%d \", s); } "
		 "printf (\"%d %d\", ga, gb); return 0; }",
			"0 1 5 100 7"},
		// A pointer and an array handed to the function, written through.
		{"int put (int* p, int v) { *p = *p + v; return *p; } "
		 "int fill (int* a, int n) { int k; for (k = 0; k < n; k++) { a[k] = a[k] + k; } return a[n - 1]; } "
		 "int main () { int i; int s = 0; int t; int x = 0; int arr[4]; for (i = 0; i < 4; i++) arr[i] = 0; "
		 "for (i = 0; i < 3; i++) { s = put (&x, i); t = fill (arr, 4); s = s + t; } "
		 "printf (\"%d %d %d %d\", x, s, arr[1], arr[3]); return 0; }",
			"3 12 3 9"},
		// An early return from inside a loop, a break out of loops inside
		// the function, and the call's value inside a larger expression.
		{"int find (int n, int stop) { int k; for (k = 0; k < n; k++) { if (k == stop) return k * 10; } return -1; } "
		 "int big (int n) { int k; int r = 0; while (1) { r = r + n; if (r > 20) break; } "
		 "for (k = 0; k < 3; k++) { if (k == 1) break; r = r + 1; } return r; } "
		 "int main () { int i; int s = 0; int t; for (i = 0; i < 4; i++) { t = find (3, i); s = s + t; "
		 "s = s + big (i + 5); } printf (\"%d\", s); return 0; }",
			"127"},
		// Parameters of one byte and of floats.
		{"char up (char c, int d) { return c + d; } float half (float x, float k) { return x / 2.0 + k; } "
		 "int main () { int i; char c = 'a'; float f = 0.0; for (i = 0; i < 3; i++) { c = up (c, 1); "
		 "f = half (f, 1.5); } printf (\"%c %.3f\", c, f); return 0; }",
			"d 2.625"},
		// A return from blocks inside the body, the body on lines of its own.
		{"int pick (int a, int b)\n{\nif (a > b) { { return a; } }\nreturn b;\n}\n"
		 "int main () { int i; int s = 0; for (i = 0; i < 4; i++) { s = s + pick (i, 2); } printf (\"%d\", s); "
		 "return 0; }",
			"9"},
		// A parameter whose address the call hands on.
		{"int inc (int* p) { *p = *p + 1; return 0; } int twice (int v, int w) { inc (&v); inc (&v); return v + w; } "
		 "int main () { int i; int s = 0; for (i = 0; i < 3; i++) { s = twice (s, i); } printf (\"%d\", s); "
		 "return 0; }",
			"9"},
	};
	expect_clean_runs(cases);
	// An error inside the function on a later call is reported at its line
	// in the function, after the calls before it.
	expect_failed_run("int div (int a, int b) {\nreturn a /\nb; }\nint main () { int i; int s = 0;\n"
					  "for (i = 3; i > -1; i--) { s = div (s + 6, i); printf (\"%d \", s); }\nreturn 0; }",
		"2 4 10 ", DIVIDEERR, 3);
}

// Number expressions of int and float variables give the same values, side
// effects, output and errors from their program as from the general
// evaluation: each expression is run twice in a loop as a statement of its
// own (the second turn from its program) and twice assigned to an array
// element (always the general evaluation).
TEST(Interpreter, NumberExpressionsBothWays)
{
	// Target and expression, or (no target) a statement with programs and
	// the same work done by the general evaluation.
	struct row {
		const char* target;
		const char* expr;
		const char* general = nullptr;
	};
	const row rows[] = {
		{"rf", "x * 0.5 - 1.5"}, {"rf", "x + y * x - y"}, {"rf", "x / y / 3.0"}, {"rf", "x - y - 1.0"},
		{"rf", "x * 100000000.0 * 100000000.0 * 100000000.0 * 100000000.0 * 100000000.0"},
		{"rf", "-x * (x + 1.0)"}, {"rf", "x / -z"}, {"rf", "-z"}, {"rf", "!x"}, {"rf", "!z"}, {"rf", "~x"},
		{"rf", "x + i"}, {"rf", "x * j - i"}, {"rf", "x / i"}, {"ri", "i / x"}, {"ri", "i * y"}, {"ri", "i % x"},
		{"ri", "i & x"}, {"ri", "i | x"}, {"ri", "i - x"}, {"ri", "x < i"}, {"ri", "i < x"}, {"ri", "x == 2.5"},
		{"ri", "x != y"}, {"ri", "x <= 2.5"}, {"ri", "x >= y"}, {"ri", "y > x"}, {"ri", "x && z"}, {"ri", "x || z"},
		{"ri", "z || z"}, {"ri", "(x < 3.0) * x"}, {"ri", "(x < 3.0) + i"}, {"ri", "x + 1.0 < 3.0"},
		{"ri", "(int) x"}, {"ri", "(int) y"}, {"ri", "(int) -x * 3"}, {"rf", "(float) i"}, {"rf", "(float) (i / 2) * 0.5"},
		{"ri", "(int) (x * 100000000.0 * 100000000.0 * 100000000.0)"}, {"ri", "(int) (x / -z)"}, {"ri", "(int) (z / z)"},
		{"rf", "(float) (int) (float) j"}, {"ri", "(int) i"}, {"rf", "(float) x"},
		{"rf", "x++ + x"}, {"rf", "++x * x--"}, {"rf", "--y - y++"}, {"rf", "x += i"}, {"rf", "x -= y * 2.0"},
		{"rf", "x *= 4"}, {"rf", "x /= y"}, {"ri", "i += x"}, {"ri", "i -= y"}, {"ri", "i *= x"}, {"ri", "i /= x"},
		{"ri", "i %= x"}, {"rf", "x = i"}, {"ri", "i = x"}, {"rf", "x = y = 1.5"}, {"ri", "i = (int) (x = (float) j)"},
		{"ri", "i + j * k - 3"}, {"ri", "i * 1000000000 * 1000000000 * 1000000000"}, {"ri", "-i / -1 + j % 2"},
		// An integer operator with a constant or a variable as its right operand.
		{"ri", "(i + j) % 3 == 1"}, {"ri", "(i - j) % 3 * j > k"}, {"ri", "i % j + -i % 4 + i % -1"},
		{"ri", "i * j != j * i"}, {"ri", "i - j - k * i"}, {"ri", "(i + 1) * i > i"}, {"ri", "i % k"},
		{"ri", "(i + 1) / (j + 3)"}, {"ri", "(i + 1) % (j + 3)"},
		// Errors: divisions by zero (also by a float of no bits, and an int
		// made of a float cut to 0), a float's % and |.
		{"rf", "x / z"}, {"rf", "x / k"}, {"ri", "i / z"}, {"ri", "i % y"}, {"ri", "i / (int) y"}, {"rf", "x /= z"},
		{"ri", "i /= z"}, {"ri", "i %= y"}, {"rf", "x % 2"}, {"rf", "x %= 2"}, {"rf", "x | 1"}, {"rf", "x & 1"},
		{"ri", "i = 5 + (x = x + 1.0) / z"},
		// Calls with float expressions among their arguments: built-ins,
		// script functions, nested and recursive calls, errors in arguments.
		{"", "printf (\"%.4f %d %.4f \", x * 2.0, i + 1, (float) i / 4.0);",
			"fa[0] = x * 2.0; ra[0] = i + 1; fa[1] = (float) i / 4.0; printf (\"%.4f %d %.4f \", fa[0], ra[0], fa[1]);"},
		{"", "printf (\"%d %.4f \", (int) x, x / k);", "ra[0] = (int) x; fa[0] = x / k; printf (\"%d %.4f \", ra[0], fa[0]);"},
		{"", "ri = printf (\"%.4f %d %.4f \", x * 2.0, i + 1, -x) * 0;",
			"fa[0] = x * 2.0; ra[0] = i + 1; fa[1] = -x; ri = printf (\"%.4f %d %.4f \", fa[0], ra[0], fa[1]) * 0;"},
		{"", "printf (\"%s \", string::from_float (x * 2.0 + i, \"%.3f\"));",
			"fa[0] = x * 2.0 + i; printf (\"%s \", string::from_float (fa[0], \"%.3f\"));"},
		{"", "ri = g (i * 2, x / 4.0) + g (j, -x);",
			"ra[0] = i * 2; fa[0] = x / 4.0; ra[1] = j; fa[1] = -x; ri = g (ra[0], fa[0]) + g (ra[1], fa[1]);"},
		{"", "ri = g (i / k, x);", "ra[0] = i / k; ri = g (ra[0], x);"},
		{"", "ri = g (i, x / z);", "fa[0] = x / z; ri = g (i, fa[0]);"},
		{"", "rf = h (x + 1.0, i - 2) * 2.0;", "fa[0] = x + 1.0; ra[0] = i - 2; rf = h (fa[0], ra[0]) * 2.0;"},
		{"", "rf = h (h (x * x, j + 1), (int) y - 3);", "fa[0] = x * x; ra[0] = j + 1; ra[1] = (int) y - 3; rf = h (h (fa[0], ra[0]), ra[1]);"},
		{"", "ri = fact (i + 3) + fact (j * -1);", "ra[0] = i + 3; ra[1] = j * -1; ri = fact (ra[0]) + fact (ra[1]);"},
	};
	const std::string head = "int g (int a, float b) { return a * 1000 + (int) (b * 100.0); } "
							 "float h (float a, int b) { return a * b; } "
							 "int fact (int n) { if (n < 2) return 1; return n * fact (n - 1); } "
							 "int main () { int t; int i; int j; int k; float x; float y; float z; int ri; float rf; "
							 "int ra[2]; float fa[2]; for (t = 0; t < 2; t++) { i = 7; j = -3; k = 0; x = 2.5; "
							 "y = -0.75; z = 0.0; ri = 0; rf = 0.0;\n";
	const std::string tail = "\nprintf (\"%d %d %d %.4f %.4f %.4f %d %.4f|\", i, j, k, x, y, z, ri, rf); } return 0; }";
	for (const row& r : rows) {
		const std::string t = r.target;
		const std::string a0 = t == "ri" ? "ra[0]" : "fa[0]";
		const std::string fast = r.general ? std::string(r.expr) : t + " = " + r.expr + ";";
		const std::string general = r.general ? std::string(r.general) : a0 + " = " + r.expr + "; " + t + " = " + a0 + ";";
		expect_same_runs(head + fast + tail, head + general + tail, r.expr);
	}
	// Expressions passed over once they have a program (the branch not
	// taken), and arguments of script functions taken from theirs.
	const outcome skip = run_script("int f (int a, float b) { return a + (int) (b * 2.0); } int main () { int t; "
									"int a = 0; float x = 0.5; for (t = 0; t < 6; t++) { if (t % 3) a += f (t, x); else "
									"x = x + 0.25; if (t % 2) { a -= 1; x *= 2; } else a *= 2; } printf (\"%d %.4f\", a, x); "
									"return 0; }");
	EXPECT_EQ(skip.out, "55 7.0000");
	EXPECT_TRUE(skip.ok);
	// The float loop of the speed comparison gives its exact sum.
	const outcome o = run_script(M("int i; float x; float s = 0.0; for (i = 0; i < 800; i++) { x = (float) (i % 8); "
								   "s = s + (x * 0.5 - 1.5); } printf (\"%d %.4f\", (int) s, s);"));
	EXPECT_EQ(o.out, "200 200.0000");
}

TEST(Interpreter, Errors)
{
	struct {
		std::string src;
		int err;
		int line;
		const char* descr;
	} cases[] = {
		{"int main ()\n{\ny = 1;\nreturn 0;\n}", UNDECLARED, 3, "Undeclared identifier : y"},
		{"int display = 1;\nint main () { printf (\"ran\"); return 0; }", DUPL_DECLARE, 1, "Duplicate identifier : display"},
		{"int x;\n#pragma _start_\nint main () {\n  x = 1 / 0; return 0; }", DIVIDEERR, 2, "Divide by zero"},
		{M("int x = 0; if (x != 0 && 10 / x > 1) x = 1;"), DIVIDEERR, 1, "Divide by zero"},
		{"int a = f ();\nint f () { return 1; } int main () { return 0; }", UNDECLARED, 1, "Undeclared identifier : f"},
		{M("char* p = 99; *p = 1;"), POINTERERR, 1, "Pointer error : no script buffer at this address"},
		{M("int a[2]; a[2] = 1;"), POINTERERR, 1, "Pointer error : outside its buffer"},
		{M("char c[3]; c = \"ab\" | \"cd\";"), STRINGTOOLONG, 1, "String too long, try to encrease MAXSTRLEN : c"},
		{M("float f = 2.5; f % 2;"), FLOATOPERR, 1, "Cannot apply operation on float numbers : 2.5000"},
		{"int f (int a, int b) { return 0; } int main () { f (1); return 0; }", MISSING, 1, "Missing : )"},
		{"int f (int a) { return 0; } int main () { f (1, 2); return 0; }", MISSING, 1, "Missing : ,"},
		{M("int x; x (1);"), NOTFUNC, 1, "Not a function : x"},
		{M("int x; printf (\"a\"); int y;"), OUTOFPLACE, 1, "Out of place : int"},
		{"int main () { return 0; } }", EARLYEOF, 1, "Unexpected end of file : SI_Load"},
		{"int main () { printf (\"x\"); ", MATCHERR, 0, nullptr},
	};
	for (const auto& c : cases) {
		const outcome o = run_script(c.src);
		EXPECT_EQ(o.err, c.err) << c.src << " " << cinterpreter::stErrDescr;
		EXPECT_EQ(o.line, c.line) << c.src;
		if (c.descr) {
			EXPECT_EQ(cinterpreter::stErrDescr, c.descr) << c.src;
		}
		EXPECT_FALSE(o.ok);
		EXPECT_EQ(cinterpreter::stExitValue, 1);
	}
	EXPECT_EQ(run_script(M("printf (\"ran\");").substr(0, 20)).out, "");
	// Endless recursion meets the work-area limits; deep nesting the depth limit.
	const int err = run_script("int r (int n) { return r (n + 1); } int main () { r (0); return 0; }").err;
	EXPECT_TRUE(err == TABLEOVERFLOW || err == MEMERR) << err;
	// Recursion in the default area meets the work-area limit first.
	for (const char* rec : {"int r (int n) { return r (n + 1); } int main () { r (0); return 0; }",
		     "int r (int n) { int a[2]; if (n < 0) { return 0; } else { a[0] = r ((n + 1) * 1); } return a[0]; } "
		     "int main () { r (0); return 0; }"}) {
		EXPECT_EQ(run_script(rec, 1 << 20).err, MEMERR) << rec;
		EXPECT_EQ(cinterpreter::stErrDescr, "Out of heap memory") << rec;
	}
	const outcome deep = run_script(M("int i = " + std::string(130000, '(') + "1" + std::string(130000, ')') + ";"));
	EXPECT_EQ(deep.err, MEMERR);
	EXPECT_EQ(cinterpreter::stErrDescr, "Out of heap memory : nesting too deep");
}

// Every loop turn counts against the step budget, also of loops whose body
// is empty or that have no body statement at all, and every call of a
// function, so a run with a budget always ends.
TEST(Interpreter, StepBudgetEndsEveryLoop)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	const auto run_bounded = [](const std::string& text, long steps) {
		cscript s(1 << 16, "", -2000);
		s.error_handler = [](const std::string&, int32_t, int, const std::string& d, int) {
			cinterpreter::stErrDescr = d;
		};
		s.max_steps = steps;
		testing::internal::CaptureStdout();
		const bool ok = s.run(text, false);
		return outcome{testing::internal::GetCapturedStdout(), cinterpreter::stErr, 0, ok};
	};
	for (const char* body : {"while (1) {}", "while (1) { {} }", "while (1);", "for (;;) {}", "for (;;);",
		     "int i = 0; for (i = 0; 1; i = i + 1) {}", "int i = 0; while (i >= 0) {}"}) {
		const outcome o = run_bounded(M(body), 1000);
		EXPECT_FALSE(o.ok) << body;
		EXPECT_EQ(o.err, MEMERR) << body;
		EXPECT_NE(cinterpreter::stErrDescr.find("step budget"), std::string::npos) << body << ": " << cinterpreter::stErrDescr;
	}
	// Calls in declarations and conditions only, no statement in between.
	for (const char* text : {"int f () { int x = f (); } int main () { int y = f (); return 0; }",
		     "int g () { return 1; } int main () { while (g ()) {} return 0; }",
		     "int g (int a) { return a; } int main () { while (1) g (1); return 0; }"}) {
		const outcome o = run_bounded(text, 1000);
		EXPECT_FALSE(o.ok) << text;
		EXPECT_EQ(o.err, MEMERR) << text;
	}
	// Within the budget a loop runs to its end.
	const outcome fine = run_bounded(M("int i = 0; for (i = 0; i < 10; i = i + 1) {} printf (\"%d\", i);"), 1000);
	EXPECT_TRUE(fine.ok);
	EXPECT_EQ(fine.out, "10");
}

TEST(Interpreter, ErrorText)
{
	EXPECT_EQ(cscript::errstring("", -2000, 6, "Undeclared identifier : y", 3),
		"Error while executing script :\n\nAction -2000\nError 6 - Undeclared identifier : y\n\nLine 3\n");
	EXPECT_EQ(cscript::errstring("a.c", 0, 3, "", 0), "Error while executing script :\n\nScript 'a.c'\nError 3\n\n");
}

// Runs one after another, deep ones between shallow ones: each gives its own
// output and error, as the first run of a fresh program does.
TEST(Interpreter, RunAfterRun)
{
	const std::string recursion = "int r (int n) { if (n <= 0) { return 0; } return 1 + r (n - 1); } "
								  "int main () { printf (\"%d\", r (2000)); return 0; }";
	for (int i = 0; i < 12; ++i) {
		SCOPED_TRACE(i);
		const outcome shallow = run_script(M("printf (\"" + std::to_string(i) + "\");"));
		EXPECT_TRUE(shallow.ok);
		EXPECT_EQ(shallow.out, std::to_string(i));
		const outcome deep = run_script(recursion, 1 << 22);
		EXPECT_TRUE(deep.ok);
		EXPECT_EQ(deep.out, "2000");
		const outcome nested = run_script(M("int i = " + std::string(130000, '(') + "1" + std::string(130000, ')') + ";"));
		EXPECT_EQ(nested.err, MEMERR);
	}
}

// The globals a run leaves, as its end sees them: declared ones with their
// values (a local of the same name hides nothing there; a function is a
// global too), none for a name only a local or nothing bears; a second
// global of a name is refused.
TEST(Interpreter, GlobalsAtTheEnd)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	cscript s(1 << 16, "", -2000);
	s.error_handler = [](const std::string&, int32_t, int, const std::string& d, int) { cinterpreter::stErrDescr = d; };
	struct seen {
		int count;
		long type;
		long long value;
		std::string text;
		bool hasText;
	};
	std::vector<std::pair<std::string, seen>> got;
	const std::vector<std::string> names = {"n", "title", "f", "only", "missing"};
	s.on_end = [&](cinterpreter& ip) {
		got.clear();
		for (const std::string& name : names) {
			seen v{0, 0, -1, std::string(), false};
			v.count = ip.value_of_global(name, v.type, v.value);
			v.hasText = ip.global_text(name, v.text);
			got.emplace_back(name, v);
		}
	};
	testing::internal::CaptureStdout();
	const bool ok = s.run("int n = 4; char title[8] = \"ab\"; int f (int only) { int n = only; return n; } "
						  "int main () { int n = 9; int only = f (n); n = only + 1; return 0; }",
		false);
	testing::internal::GetCapturedStdout();
	ASSERT_TRUE(ok) << cinterpreter::stErrDescr;
	ASSERT_EQ(got.size(), names.size());
	EXPECT_EQ(got[0].second.count, 0);
	EXPECT_EQ(got[0].second.type, int_);
	EXPECT_EQ(got[0].second.value, 4);
	EXPECT_EQ(got[1].second.count, 0);
	EXPECT_TRUE(got[1].second.hasText);
	EXPECT_EQ(got[1].second.text, "ab");
	EXPECT_EQ(got[2].second.count, 0);
	for (size_t i = 3; i < names.size(); ++i) {
		EXPECT_EQ(got[i].second.count, 1) << names[i];
		EXPECT_EQ(got[i].second.type, -1) << names[i];
		EXPECT_EQ(got[i].second.value, -1) << names[i];
		EXPECT_FALSE(got[i].second.hasText) << names[i];
	}
	testing::internal::CaptureStdout();
	EXPECT_FALSE(s.run("int n = 1; int n = 2; int main () { return 0; }", false));
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(cinterpreter::stErr, DUPL_DECLARE);
}

// An initialiser that is one literal gives what the same literal in
// brackets gives (the whole expression), for every kind of declaration.
TEST(Interpreter, LoneLiteralInitialisers)
{
	const struct {
		const char* decl;    // with % for the initialiser
		const char* show;    // the printf arguments
	} decls[] = {
		// (A text's address shows as its offset: the low bits.)
		{"int x = %;", "\"%d\", x & 65535"},
		{"float x = %;", "\"%f\", x"},
		{"char x = %;", "\"%d\", x"},
		{"char x[] = %;", "\"[%s]\", x"},
		{"char x[3] = %;", "\"[%s]\", x"},
		{"char* x = %;", "\"[%s]\", x"},
		{"int* x = %;", "\"%d\", x & 65535"},
		{"String x = %;", "\"%d\", x != 0"},
		{"int y = 1, x = %, z = 2;", "\"%d %d\", x & 65535, y + z"},
		{"char w = 1, x = %\n\n, y = 2\n;", "\"%d %d\", x, w + y"},
	};
	const char* const literals[] = {"7", "0", "0x1F", "'A'", "2.5", "\"\"", "\"abcdef\"", "\"a\\nb\""};
	for (const auto& d : decls)
		for (const char* lit : literals) {
			const auto with = [&](const std::string& init) {
				std::string decl = d.decl;
				decl.replace(decl.find('%'), 1, init);
				return "int pad;\n" + decl + "\nint main () { printf (" + d.show + "); return 0; }";
			};
			const outcome lone = run_script(with(lit));
			const outcome bracketed = run_script(with(std::string("(") + lit + ")"));
			EXPECT_EQ(lone.out, bracketed.out) << d.decl << " " << lit;
			EXPECT_EQ(lone.err, bracketed.err) << d.decl << " " << lit;
			EXPECT_EQ(lone.ok, bracketed.ok) << d.decl << " " << lit;
		}
	// Locals too, also where a literal is followed by more than ';' or ','.
	const outcome locals = run_script(M("int a = 3; int b = 3 + 4; char s[4] = \"xy\"; int c = 2\n;"
										"printf (\"%d %d %s %d\", a, b, s, c);"));
	EXPECT_EQ(locals.out, "3 7 xy 2");
}

// Many names in one run: every global keeps its own value, a local of the
// same name hides it inside its function only.
TEST(Interpreter, ManyNames)
{
	std::string src, sum;
	for (int i = 0; i < 300; ++i) {
		src += "int gName" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
		sum += (i ? " + gName" : "gName") + std::to_string(i);
	}
	src += "int f () { int gName7 = 1000; return gName7; }\n";
	src += "int main () { printf (\"%d %d %d\", " + sum + ", f (), gName7); return 0; }";
	const outcome o = run_script(src);
	EXPECT_TRUE(o.ok) << cinterpreter::stErrDescr;
	EXPECT_EQ(o.out, "44850 1000 7");
}

// A string literal names one text for the whole run, however often it is
// evaluated (by a loop, by a call, as a built-in's argument); two literals of
// the same text are two texts.
TEST(Interpreter, LiteralKeepsItsText)
{
	const outcome o = run_script(
		"char* f () { return \"in f\"; }\n"
		"int main () { int i; char* p = 0; char* q = 0; char* r = 0; char* s = 0;\n"
		"for (i = 0; i < 3; i++) { p = \"lit\"; if (i == 0) q = p; r = f (); if (i == 0) s = r; strlen (\"lit\"); }\n"
		"printf (\"%d %d %d %s %s\", p == q, r == s, p == \"lit\", p, r); return 0; }");
	EXPECT_TRUE(o.ok) << cinterpreter::stErrDescr;
	EXPECT_EQ(o.out, "1 1 0 lit in f");
}

// A global may not take the name of a built-in: every row's name is refused,
// and names next to them (one byte more, one byte less) are declared.
TEST(Interpreter, GlobalsNamedAsRows)
{
	const auto& rows = cscript::intrinsics();
	ASSERT_FALSE(rows.empty());
	size_t refused = 0;
	for (size_t i = 0; i < rows.size() && rows[i].fn; ++i) {
		const std::string name = rows[i].name;
		const outcome o = run_script("int " + name + " = 1;\nint main () { return 0; }");
		EXPECT_FALSE(o.ok) << name;
		EXPECT_EQ(o.err, DUPL_DECLARE) << name;
		EXPECT_EQ(cinterpreter::stErrDescr, "Duplicate identifier : " + name);
		refused += o.err == DUPL_DECLARE;
		for (const std::string& near : {name + "q", "q" + name, name.substr(0, name.size() - 1)}) {
			bool isRow = false;
			for (size_t j = 0; j < rows.size() && rows[j].fn && !isRow; ++j)
				isRow = near == rows[j].name;
			if (isRow || near.empty() || !(isalpha(static_cast<unsigned char>(near[0])) || near[0] == '_'))
				continue;
			const outcome n = run_script("int " + near + " = 1;\nint main () { return " + near + " - 1; }");
			EXPECT_TRUE(n.ok) << near << " " << cinterpreter::stErrDescr;
		}
	}
	EXPECT_GT(refused, 100u);
}

namespace {

// Runs text with the host's rows and a row "inner" that runs its argument as
// a script of its own (nested in this run) and answers 1 when that ended
// well; the outcome with the error text and the inner runs' outcomes.
std::string run_traced(const std::string& text, const std::string& function = std::string(),
	const std::vector<runarg>& args = {})
{
	static std::vector<INTRINSIC> rows;
	static std::string inner;
	if (rows.empty()) {
		rows = cscript::intrinsics();
		rows.push_back({"inner", [](cinterpreter&, callargs& a) -> int64_t {
			// What it prints goes with the outer run's output.
			cscript s(1 << 16, "", -2001);
			s.error_handler = [](const std::string&, int32_t, int code, const std::string& d, int line) {
				inner += "[" + std::to_string(code) + "|" + d + "|" + std::to_string(line) + "]";
			};
			const bool ok = s.run(a.str(0), false);
			inner += "[" + std::to_string(ok) + "|" + std::to_string(cinterpreter::stErr) + "]";
			return ok ? 1 : 0;
		}, int_});
	}
	inner.clear();
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	cscript s(1 << 16, "", -2000);
	s.set_intrinsics(rows.data(), rows.size());
	stLine = 0;
	cinterpreter::stErrDescr.clear();
	s.error_handler = [](const std::string&, int32_t, int, const std::string& d, int line) {
		cinterpreter::stErrDescr = d;
		stLine = line;
	};
	testing::internal::CaptureStdout();
	const bool ok = s.run(text, false, true, function, args);
	const std::string out = testing::internal::GetCapturedStdout();
	return out + "|" + std::to_string(ok) + "|" + std::to_string(cinterpreter::stErr) + "|" + std::to_string(stLine) +
		"|" + std::to_string(cinterpreter::stExitValue) + "|" + cinterpreter::stErrDescr + "|" + inner;
}

}  // namespace

// A run starts with the names the runs before it kept: in turn, scripts that
// share a prolog's names, shadow or declare them again, fail at their first
// line, run others nested in them, follow a failed run or hold more names
// than are kept give what they give when every run makes its names anew.
TEST(Interpreter, KeptNamesOfEarlierRuns)
{
	const std::string prolog = "int \t\tgStart \t= -1;\nint \t\tgLen \t\t= -1;\nItemRef \tgFrame \t= 0;\n"
		"int \tgRecordID = 3;\nchar \tgRecordStringID[] = \"\";\nchar\tgPSParentEntityClass[] = \"cls\";\n"
		"int*\tgTableID = 0;\n#pragma _start_\n";
	std::string many;
	for (int i = 0; i < 300; ++i)
		many += "int gMany" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
	const std::string scripts[] = {
		prolog + "int main ()\n{\n\tprintf (\"%d %s %d\", gRecordID, gPSParentEntityClass, gStart);\n\treturn 0;\n}\n",
		prolog + "int main ()\n{\n\tint gRecordID = 5;\n\tchar gPSParentEntityClass[] = \"own\";\n"
			"\tprintf (\"%d %s\", gRecordID, gPSParentEntityClass);\n\treturn 0;\n}\n",
		prolog + "int gRecordID = 4;\nint main () { return 0; }\n",
		"$ int gRecordID = 1;\n" + prolog,
		"int a = gRecordID;\n" + prolog + "int main () { return 0; }\n",
		prolog + "int main () { printf (\"%d\", gRecordStringID2); return 0; }\n",
		prolog + "int main () { int r = inner (\"int gRecordID = 7; int main () { printf (\\\"%d\\\", gRecordID); "
			"return 0; }\"); printf (\" %d %d\", r, gRecordID); return 0; }\n",
		prolog + "int main () { int r = inner (\"int gLen = 1; int gLen = 2;\"); printf (\"%d %d\", r, gLen); "
			"return 0; }\n",
		"int printf = 1;\n" + prolog,
		prolog + "int gNew = 2;\nint f (int gRecordID) { return gRecordID + gNew; }\n"
			"int main () { printf (\"%d %d\", f (1), gRecordID); return 0; }\n",
		many + prolog + "int main () { printf (\"%d %d\", gMany299, gRecordID); return 0; }\n",
		prolog + "int main () { return gMany299; }\n",
		prolog + "int main () { printf (\"%d\", gRecordID); return 2; }\n",
	};
	std::vector<std::string> fresh;
	cinterpreter::keep_run_names(false);
	for (const std::string& s : scripts)
		fresh.push_back(run_traced(s));
	cinterpreter::keep_run_names(true);
	for (int round = 0; round < 2; ++round)
		for (size_t i = 0; i < std::size(scripts); ++i)
			EXPECT_EQ(run_traced(scripts[i]), fresh[i]) << scripts[i];
	// The same in reverse order: each run starts with other names.
	for (size_t i = std::size(scripts); i > 0; --i)
		EXPECT_EQ(run_traced(scripts[i - 1]), fresh[i - 1]) << scripts[i - 1];
	EXPECT_EQ(fresh[0].substr(0, 9), "3 cls -1|");
	EXPECT_EQ(fresh[6], "7 1 3|1|0|0|0||[1|0]");
	EXPECT_EQ(fresh[7], "0 -1|1|3|0|0||[3|Duplicate identifier : gLen|1][0|3]");
	EXPECT_EQ(fresh[10], "299 3|1|0|0|0||");
}

// A load takes the index of a buffer loaded before when the buffers differ
// only in the texts of constants and strings of the same length: in turn,
// scripts that follow another of other prolog values, other constants in
// their body, another declaration or name, a constant that becomes a float,
// an error at a line, and names numbered anew give what they give when every
// load indexes its buffer.
TEST(Interpreter, KeptIndexesOfEarlierLoads)
{
	const auto prolog = [](const std::string& id, const std::string& table, const std::string& created) {
		return "int \t\tgStart \t= 10;\nint \tgRecordID = " + id + ";\nchar\tgCreated [] = \"" + created +
			"\";\nint*\tgTableID = " + table + ";\nchar\tgPSGroupId[] = \"\";\n#pragma _start_\n";
	};
	const std::string body = "int main ()\n{\n\tprintf (\"%d %s %d|\", gRecordID, gCreated, gTableID);\n\treturn 0;\n}\n";
	struct {
		std::string first, second;
		bool taken;
		bool namesAnew;  // the second starts with names numbered otherwise
	} cases[] = {
		{prolog("1", "8800387989504", "20261231035902") + body, prolog("2", "8800387989505", "20261231035903") + body,
			true, false},
		{prolog("9", "8800387989504", "2026") + body, prolog("123456", "88003879895", "20261231") + body, false, false},
		{prolog("3", "0", "") + body, prolog("4", "7", "") + "int main ()\n{\n\treturn 1;\n}\n", false, false},
		{prolog("3", "0", "") + "int main ()\n{\n\treturn 0;\n}\n", prolog("5", "1", "") + "int main ()\n{\n\treturn 2;\n}\n",
			true, false},
		{prolog("3", "0", "ab") + "float gF = 256;\n" + body, prolog("3", "0", "cd") + "float gF = 2.5;\n" + body, true,
			false},
		{prolog("3", "0", "") + "float gF = 1.5;\nint main () { printf (\"%f\", gF * 2); return 0; }\n",
			prolog("3", "0", "") + "float gF = 2.5;\nint main () { printf (\"%f\", gF * 2); return 0; }\n", true, false},
		{prolog("3", "0", "") + "int gA = 1;\n" + body, prolog("3", "0", "") + "char gA = 1;\n" + body, false, false},
		{prolog("3", "0", "") + "int gA = 1;\nint main () { return gA; }\n",
			prolog("3", "0", "") + "int gB = 1;\nint main () { return gA; }\n", false, false},
		{prolog("3", "2", "") + "int main ()\n{\n\tint a = 1;\n\n\treturn a + gUnknown;\n}\n",
			prolog("4", "1", "") + "int main ()\n{\n\tint a = 2;\n\n\treturn a + gUnknown;\n}\n", true, false},
		{prolog("3", "2", "") + "int main ()\n{\n\tint a = 1 / 0;\n\treturn 0;\n}\n",
			prolog("4", "1", "") + "int main ()\n{\n\tint a = 2 / 0;\n\treturn 0;\n}\n", true, false},
		{prolog("3", "0", "\") \"") + body, prolog("4", "0", "\\\"\\\"\\\"") + body, false, false},
		{prolog("3", "0", "x") + body, prolog("4", "1", "y") + body, false, true},
		{prolog("3", "0", "") + "int main () { printf (\"%s|\", \"one\"); return 0; }\n",
			prolog("3", "0", "") + "int main () { printf (\"%s|\", \"two\"); return 0; }\n", true, false},
		// An operator of its own, near the end and far from it.
		{prolog("3", "0", "") + "int main () { return 3 + 1; }\n", prolog("3", "0", "") + "int main () { return 3 - 1; }\n",
			false, false},
		{prolog("3", "0", "") + "int main () { return 3 + 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8; }\n",
			prolog("3", "0", "") + "int main () { return 3 - 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8; }\n", false, false},
	};
	// Many constants, each of its own value or every other one so, printed
	// one by one.
	const auto many = [](int count, int step, int every) {
		std::string text, body = "int main ()\n{\n";
		for (int i = 0; i < count; ++i) {
			const std::string name = "gN" + std::to_string(i);
			text += "int " + name + " = " + std::to_string(20 + (i % every == 0 ? step : 0)) + ";\n";
			body += "\tprintf (\"%d,\", " + name + ");\n";
		}
		return text + "#pragma _start_\n" + body + "\treturn 0;\n}\n";
	};
	const struct {
		std::string first, second;
	} constants[] = {{many(40, 0, 1), many(40, 5, 1)}, {many(40, 0, 1), many(40, 5, 2)}, {many(70, 1, 2), many(70, 7, 3)}};
	for (const auto& c : constants) {
		cinterpreter::keep_run_indexes(false);
		const std::string fresh = run_traced(c.second);
		cinterpreter::keep_run_indexes(true);
		run_traced(c.first);
		const size_t before = cinterpreter::kept_indexes_taken();
		EXPECT_EQ(run_traced(c.second), fresh) << c.second;
		EXPECT_EQ(cinterpreter::kept_indexes_taken() - before, 1u) << c.second;
	}
	EXPECT_EQ(run_traced(many(3, 5, 2)).substr(0, 9), "25,20,25,");
	const std::string other = "int gOther1 = 1;\nint gOther2 = 2;\nint main () { return gOther1 - 1; }\n";
	std::vector<std::string> fresh;
	cinterpreter::keep_run_indexes(false);
	for (const auto& c : cases)
		fresh.push_back(run_traced(c.second));
	cinterpreter::keep_run_indexes(true);
	for (size_t i = 0; i < std::size(cases); ++i) {
		run_traced(cases[i].first);
		if (cases[i].namesAnew) {
			cinterpreter::keep_run_names(false);
			cinterpreter::keep_run_names(true);
			run_traced(other);
		}
		const size_t before = cinterpreter::kept_indexes_taken();
		EXPECT_EQ(run_traced(cases[i].second), fresh[i]) << cases[i].second;
		EXPECT_EQ(cinterpreter::kept_indexes_taken() - before, cases[i].taken ? 1u : 0u) << cases[i].second;
	}
	EXPECT_EQ(fresh[0], "2 20261231035903 8800387989505||1|0|0|0||");
	EXPECT_EQ(fresh[3], "|0|0|0|2||");
	EXPECT_EQ(fresh[8].substr(0, 8), "|0|6|5|1");
	EXPECT_EQ(fresh[9].substr(0, 8), "|0|13|3|");
}

// A load that takes a kept index takes the globals its buffer declared with
// it (a variable without initialiser or with a lone literal, or a function;
// any other item parsed again): in turn, prologs of other values (one more or less digit,
// other escapes), with a sized array, a list,
// an expression, a pragma of variables, a declaration that fails, and bodies
// that fail at a line give what they give when every load parses its
// declarations.
TEST(Interpreter, KeptDeclarationsOfEarlierLoads)
{
	const auto prolog = [](const std::string& a, const std::string& s, const std::string& f) {
		return "int gA = " + a + ", gB = 22;\nchar gC = 65;\nchar gS[] = \"" + s + "\";\nint* gP = 0;\nfloat gF = " + f +
			";\nint gNone;\nchar* gT = \"t\";\nf () { return gA; }\nint g (int a) { return a + gB; }\n#pragma _start_\n";
	};
	const std::string body = "int main ()\n{\n\tprintf (\"%d %d %d %s %d %f %d %s %d %d|\", gA, gB, gC, gS, gP, gF, gNone, "
		"gT, f (), g (1));\n\treturn 0;\n}\n";
	struct {
		std::string first, second;
		bool taken;
	} cases[] = {
		{prolog("1", "abc", "1.5") + body, prolog("7", "xyz", "2.5") + body, true},
		{prolog("5", "abc", "256") + body, prolog("9", "abc", "512") + body, true},
		{prolog("1", "a\\tb", "1.5") + body, prolog("1", "a\\nb", "1.5") + body, true},
		{prolog("1", "abc", "1.5") + body, prolog("123", "ab", "1.5") + body, false},
		{prolog("1", "", "1.5") + "char gZ[4] = \"abc\";\n" + body, prolog("2", "", "1.5") + "char gZ[4] = \"xyz\";\n" + body,
			true},
		{prolog("1", "", "1.5") + "int gL[] = {1, 2};\n" + body, prolog("2", "", "1.5") + "int gL[] = {3, 4};\n" + body,
			true},
		{prolog("1", "", "1.5") + "int gE = -1, gG = 2;\n" + body, prolog("2", "", "1.5") + "int gE = -7, gG = 3;\n" + body, true},
		{"#pragma var \"x\" \"1\"\n" + prolog("1", "", "1.5") + body, "#pragma var \"y\" \"2\"\n" + prolog("2", "", "1.5") + body,
			true},
		{prolog("1", "", "1.5") + "int gA = 3;\n" + body, prolog("2", "", "1.5") + "int gA = 4;\n" + body, false},
		{prolog("1", "", "1.5") + "int main ()\n{\n\tint a = 1;\n\n\treturn a + gUnknown;\n}\n",
			prolog("2", "", "2.5") + "int main ()\n{\n\tint a = 2;\n\n\treturn a + gUnknown;\n}\n", true},
		{prolog("1", "", "1.5") + "int main ()\n{\n\tint a = 1 / 0;\n\treturn 0;\n}\n",
			prolog("2", "q", "1.5") + "int main ()\n{\n\tint a = 2 / 0;\n\treturn 0;\n}\n", false},
		{prolog("1", "r", "1.5") + "int main ()\n{\n\tint a = 1 / 0;\n\treturn 0;\n}\n",
			prolog("2", "q", "1.5") + "int main ()\n{\n\tint a = 2 / 0;\n\treturn 0;\n}\n", true},
		{prolog("1", "", "1.5") + "int main () { return gLate; }\nint gLate = 5;\n",
			prolog("2", "", "1.5") + "int main () { return gLate; }\nint gLate = 6;\n", true},
	};
	std::vector<std::string> fresh;
	cinterpreter::keep_run_indexes(false);
	for (const auto& c : cases)
		fresh.push_back(run_traced(c.second));
	cinterpreter::keep_run_indexes(true);
	for (const auto& c : cases) {
		// The first indexes its buffer and keeps its declarations.
		cinterpreter::keep_run_indexes(true);
		run_traced(c.first);
		const size_t before = cinterpreter::kept_plans_taken();
		EXPECT_EQ(run_traced(c.second), fresh[static_cast<size_t>(&c - cases)]) << c.second;
		EXPECT_EQ(cinterpreter::kept_plans_taken() - before, c.taken ? 1u : 0u) << c.second;
	}
	// Taken again, in reverse order.
	for (size_t i = std::size(cases); i > 0; --i)
		EXPECT_EQ(run_traced(cases[i - 1].second), fresh[i - 1]) << cases[i - 1].second;
	EXPECT_EQ(fresh[0], "7 22 65 xyz 0 2.5000 0 t 7 23||1|0|0|0||");
	EXPECT_EQ(fresh[8].substr(0, 5), "|0|3|");
}

// Runs of one text, each taking the declarations the run before it kept:
// every run starts from the globals as declared, whatever the run before
// changed in them (ints, a char, a text's bytes, a pointer, a float), a run
// that fails at a line fails there again, and a run nested in them (its own
// global of a name the outer run has) changes neither.
TEST(Interpreter, KeptDeclarationsStartEveryRunAnew)
{
	const std::string prolog = "int gA = 1, gB = -2;\nchar gC = 65;\nchar gS[] = \"abc\";\nchar gE[] = \"\";\n"
		"int* gP = 0;\nfloat gF = 1.5;\nint gNone;\nint f () { return gA; }\n#pragma _start_\n";
	const std::string body = "int main ()\n{\n\tprintf (\"%d %d %d %s %d %d %f %d %d|\", gA, gB, gC, gS, strlen (gE), gP, gF, "
		"gNone, f ());\n\tgA = 7; gB = 8; gC = 66; gS[0] = 120; gP = &gA; gF = 2.5; gNone = 9;\n"
		"\tinner (\"int gA = 5;\\nint main () { printf (\\\"%d|\\\", gA); return 0; }\");\n";
	const std::string texts[] = {
		prolog + body + "\treturn 0;\n}\n",
		prolog + body + "\n\treturn gA / (gB - 8);\n}\n",
	};
	for (const std::string& text : texts) {
		cinterpreter::keep_run_indexes(false);
		const std::string fresh = run_traced(text);
		cinterpreter::keep_run_indexes(true);
		run_traced(text);
		for (int round = 0; round < 3; ++round) {
			const size_t before = cinterpreter::kept_plans_taken();
			EXPECT_EQ(run_traced(text), fresh) << text;
			EXPECT_EQ(cinterpreter::kept_plans_taken() - before, 1u) << text;
		}
	}
	cinterpreter::keep_run_indexes(false);
	EXPECT_EQ(run_traced(texts[0]), "1 -2 65 abc 0 0 1.5000 0 1|5||1|0|0|0||[1|0]");
	EXPECT_EQ(run_traced(texts[1]), "1 -2 65 abc 0 0 1.5000 0 1|5||0|13|7|1|Divide by zero|[1|0]");
	cinterpreter::keep_run_indexes(true);
}

// A load that takes a kept index takes the programs of number expressions
// an earlier run of it made, unless one of them holds a constant whose text
// differs or the entry call is another: in turn, prologs of other values
// read by the programs (an int, a float, a divisor that becomes 0), a
// constant inside a program, an entry call with another argument or of
// another function give what they give when every load makes its programs
// anew.
TEST(Interpreter, KeptProgramsOfEarlierRuns)
{
	const auto text = [](const std::string& a, const std::string& f, const std::string& z, const std::string& k) {
		return "int gA = " + a + ";\nfloat gF = " + f + ";\nint gZ = " + z + ";\n#pragma _start_\n"
			"int twice (int a) { return a * 2 + " + k + "; }\n"
			"int other (int b) { int v = b + gA; printf (\"o%d|\", v); return 0; }\n"
			"int main (int b)\n{\n\tint v = gA * 3 + b;\n\tfloat w = gF * 2.0;\n\tint u = twice (gA);\n"
			"\tprintf (\"%d %f %d|\", v, w, u);\n\tv = u / (gZ - 1);\n\treturn 0;\n}\n";
	};
	const std::vector<runarg> one = {{'I', 1, 0, ""}}, seven = {{'I', 7, 0, ""}};
	const struct {
		std::string first, second;
		std::string function;
		std::vector<runarg> args;
		bool taken;
	} cases[] = {
		{text("3", "1.5", "2", "1"), text("4", "2.5", "3", "1"), "", one, true},
		{text("3", "1.5", "2", "1"), text("5", "1.5", "1", "1"), "", one, true},
		{text("3", "1.5", "2", "1"), text("3", "1.5", "2", "9"), "", one, false},
		{text("3", "1.5", "2", "1"), text("4", "1.5", "2", "1"), "", seven, true},
		{text("3", "1.5", "2", "1"), text("4", "1.5", "2", "1"), "other", one, true},
	};
	std::vector<std::string> fresh;
	cinterpreter::keep_run_indexes(false);
	for (const auto& c : cases)
		fresh.push_back(run_traced(c.second, c.function, c.args));
	cinterpreter::keep_run_indexes(true);
	for (size_t i = 0; i < std::size(cases); ++i) {
		run_traced(cases[i].first, "", one);
		const size_t before = cinterpreter::kept_programs_taken();
		EXPECT_EQ(run_traced(cases[i].second, cases[i].function, cases[i].args), fresh[i]) << i;
		EXPECT_EQ(cinterpreter::kept_programs_taken() > before, cases[i].taken) << i;
		// Again, on the programs this run gave back.
		EXPECT_EQ(run_traced(cases[i].second, cases[i].function, cases[i].args), fresh[i]) << i;
	}
	EXPECT_EQ(fresh[0], "13 5.0000 9||1|0|0|0||");
	EXPECT_EQ(fresh[1], "16 3.0000 11||0|13|9|1|Divide by zero|");
	EXPECT_EQ(fresh[2], "10 3.0000 15||1|0|0|0||");
	EXPECT_EQ(fresh[3], "19 3.0000 9||1|0|0|0||");
	EXPECT_EQ(fresh[4], "o5||1|0|0|0||");
}

// An entry call's kept program calls the function the call names in this
// run: the text names no function but main, the call names a built-in, and
// runs between the first and the last of its text with that call number their
// names anew (a run of more names than are kept) and give the other built-in
// the number the first run gave that one.
TEST(Interpreter, KeptProgramsOfAnEntryCall)
{
	std::string many;
	for (int i = 0; i < 300; ++i)
		many += "int gMany" + std::to_string(i) + ";\n";
	many += "int main () { return 0; }\n";
	const std::string text = "int main () { return 0; }\n", other = "int main () { return 1 + 1; }\n";
	const std::vector<runarg> arg = {{'S', 0, 0, "x|"}};
	cinterpreter::keep_run_indexes(false);
	const std::string fresh = run_traced(text, "printf", arg);
	cinterpreter::keep_run_indexes(true);
	run_traced(many);
	run_traced(text, "printf", arg);
	run_traced(many);
	run_traced(other, "strlen", arg);
	EXPECT_EQ(run_traced(text, "printf", arg), fresh);
	EXPECT_EQ(fresh.substr(0, 3), "x||");
}

// Calls of script functions as a number expression's program runs them
// (the value stored into a variable, or used alone) and as the general
// evaluation does (the same call with its value through an array element):
// the same output, error and line. The functions cover recursion, a
// parameter's pointer kept past the call, a global the callee changes, a
// function without return, float results stored into ints, calls inside
// arguments and the errors of a call.
TEST(Interpreter, ScriptCallsBothWays)
{
	struct row {
		const char* call;
		const char* general;
	};
	const row rows[] = {
		{"v = add (i, j);", "ra[0] = add (i, j); v = ra[0];"},
		{"v = add (add (i, 1), add (j, 2));", "ra[0] = add (add (i, 1), add (j, 2)); v = ra[0];"},
		{"v = sum (i * 100, 0);", "ra[0] = sum (i * 100, 0); v = ra[0];"},
		{"v = fib (i + 8);", "ra[0] = fib (i + 8); v = ra[0];"},
		{"G = bump (i);", "ra[0] = bump (i); G = ra[0];"},
		{"v = G = bump (j);", "ra[0] = bump (j); v = G = ra[0];"},
		{"v = none (i);", "ra[0] = none (i); v = ra[0];"},
		{"x = half (x + 1.0);", "fa[0] = half (x + 1.0); x = fa[0];"},
		{"v = half (x);", "ra[0] = half (x); v = ra[0];"},
		{"x = add (i, j);", "ra[0] = add (i, j); x = ra[0];"},
		{"v = early (i);", "ra[0] = early (i); v = ra[0];"},
		{"v = keep (i);", "ra[0] = keep (i); v = ra[0];"},
		{"add (i, j);", "ra[0] = add (i, j);"},
		{"v = add (i / k, j);", "ra[0] = add (i / k, j); v = ra[0];"},
		{"v = add (i);", "ra[0] = add (i); v = ra[0];"},
		{"v = add (i, j, k);", "ra[0] = add (i, j, k); v = ra[0];"},
		{"v = divide (i, k);", "ra[0] = divide (i, k); v = ra[0];"},
		{"v = sum (100000, 0);", "ra[0] = sum (100000, 0); v = ra[0];"},
	};
	const std::string head = "int G = 0; int* P = 0; "
							 "int add (int a, int b) { return a + b; } "
							 "int sum (int n, int acc) { if (n <= 0) return acc; return sum (n - 1, acc + n); } "
							 "int fib (int n) { if (n < 2) return n; return fib (n - 1) + fib (n - 2); } "
							 "int bump (int d) { G = G + d; return G * 10; } "
							 "int five () { return 5; } int none (int a) { a = a + 1; } "
							 "float half (float a) { return a * 0.5; } "
							 "int early (int a) { int i; for (i = 0; i < 10; i++) { if (i == a) return i * 3; } return -1; } "
							 "int keep (int a) { int b = a * 2; P = &b; return b; } "
							 "int divide (int a, int b) { return a / b; } "
							 "int main () { int t; int i; int j; int k; int v; float x; int ra[2]; float fa[2]; "
							 "for (t = 0; t < 3; t++) { i = t + 2; j = -3; k = 0; v = 0; x = 2.5; five ();\n";
	const std::string tail = "\nprintf (\"%d %d %d %d %.4f|\", i, j, v, G, x); } return 0; }";
	for (const row& r : rows)
		expect_same_runs(head + r.call + tail, head + r.general + tail, r.call, 1 << 22);
	// What some of them give.
	EXPECT_EQ(run_script(head + "v = fib (i + 8);" + tail, 1 << 22).out,
		"2 -3 55 0 2.5000|3 -3 89 0 2.5000|4 -3 144 0 2.5000|");
	EXPECT_EQ(run_script(head + "v = none (i);" + tail, 1 << 22).out, "2 -3 5 0 2.5000|3 -3 5 0 2.5000|4 -3 5 0 2.5000|");
	EXPECT_EQ(run_script(head + "G = bump (i);" + tail, 1 << 22).out,
		"2 -3 0 20 2.5000|3 -3 0 230 2.5000|4 -3 0 2340 2.5000|");
}

// A body whose first statement is its return runs as any other body: on each
// call of a loop the same output, error, error text and line as the same
// body with an empty block before the return.
TEST(Interpreter, BodiesStartingWithTheirReturn)
{
	struct row {
		const char* defs;  // '@' where the block goes
		const char* call;
	};
	const row rows[] = {
		{"int f (int a, int b) { @return a + b; }", "v = f (v, t);"},
		{"int f (int a, int b)\n{\n@return\na\n+\nb\n;\n}", "v = f (v, t);"},
		{"int f (int a, int b) { @return a / (b - 2); }", "v = f (v, t);"},
		{"int f (int a, int b) { @return a + b }", "v = f (v, t);"},
		{"int f (int a, int b) { @return; }", "v = f (v, t);"},
		{"int f (int a, int b) { @return a - b; printf (\"after\"); }", "v = f (v, t);"},
		{"int f (int a, int b) { @return (P = &a) != 0; }", "v = f (v, t); v = v + *P;"},
		{"int f (int a, int b) { @return b > 0 && f (a + 1, b - 1) > 0; }", "v = v + f (v, t);"},
		{"float h (float x) { @return x * 0.5; } int f (int a, int b) { @return (int) h ((float) (a + b)); }",
			"v = f (v, t);"},
		{"int f (int a, int b) { @return a + b; }", "v = f (v, f (t, t));"},
		{"int f (int a, int b) { @return a + b; }", "printf (\"%d \", f (v, t));"},
		{"int f (int a, int b) { @return a + b; }", "v = f (v);"},
	};
	const std::string main = "int main () { int t; int v = 1; for (t = 0; t < 4; t++) { ";
	const std::string tail = " printf (\"%d|\", v); } return 0; }";
	const auto with = [](std::string defs, const char* block) {
		for (size_t at; (at = defs.find('@')) != std::string::npos;)
			defs.replace(at, 1, block);
		return "int* P = 0; " + defs + " ";
	};
	for (const row& r : rows)
		expect_same_runs(with(r.defs, "") + main + r.call + tail, with(r.defs, "{} ") + main + r.call + tail, r.defs);
	EXPECT_EQ(run_script(with(rows[0].defs, "") + main + rows[0].call + tail).out, "1|2|4|7|");
	EXPECT_EQ(run_script(with(rows[1].defs, "") + main + rows[1].call + tail).out, "1|2|4|7|");
	const outcome divide = run_script(with(rows[2].defs, "") + main + rows[2].call + tail);
	EXPECT_EQ(divide.out, "0|0|");
	EXPECT_EQ(divide.err, DIVIDEERR);
}

// The storage of a call's parameters and locals after the call: a pointer
// kept to one of them goes stale (reading it fails), also when later calls
// declare locals of the same size in its place; pointers handed to a callee
// reach the caller's variables; a recursive call's locals are its own.
TEST(Interpreter, LocalsAfterTheCall)
{
	const char* keep = "int* P = 0; int keep (int a) { int b = a * 2; P = &b; return b; } "
					   "int param (int a) { P = &a; return a; } int add (int a, int b) { int c = a + b; return c; } ";
	struct row {
		const char* body;
		const char* out;
		int err;
	};
	const row rows[] = {
		{"keep (3); printf (\"%d\", *P);", "", POINTERERR},
		{"int i; keep (3); for (i = 0; i < 5; i++) add (i, i); printf (\"%d\", *P);", "", POINTERERR},
		{"param (4); add (1, 2); printf (\"%d\", *P);", "", POINTERERR},
		{"int i; int s = 0; for (i = 0; i < 5; i++) s = add (s, keep (i)); printf (\"%d\", s);", "20", 0},
	};
	for (const row& r : rows) {
		const outcome o = run_script(keep + M(r.body));
		EXPECT_EQ(o.out, r.out) << r.body;
		EXPECT_EQ(o.err, r.err) << r.body;
	}
	const outcome stale = run_script(std::string(keep) + M("keep (3); add (1, 2); printf (\"%d\", *P);"));
	EXPECT_EQ(cinterpreter::stErrDescr, "Pointer error : no script buffer at this address");
	EXPECT_FALSE(stale.ok);
	const outcome by = run_script("int inc (int* p, int d) { *p = *p + d; return *p; } "
								  "int fill (int* a, int n) { int i; for (i = 0; i < n; i++) a[i] = i * i; return n; } "
								  "int depth (int n) { int here = n; int r = 0; if (n > 0) r = depth (n - 1); "
								  "return r * 10 + here; } " +
		M("int x = 1; int a[4]; int v; v = inc (&x, 2); v = inc (&x, v); fill (a, 4); "
		  "printf (\"%d %d %d %d %d\", x, v, a[3], a[2], depth (5));"));
	EXPECT_EQ(by.out, "6 6 9 4 12345");
	EXPECT_TRUE(by.ok);
}

// A definition's parameters as each run reads them: a second run of the same
// interpreter whose function has other parameters in the same place, a call
// through a variable holding one function and then another.
TEST(Interpreter, ParametersOfEachDefinition)
{
	cscript s(1 << 16, "", -2000);
	s.error_handler = [](const std::string&, int32_t, int, const std::string& d, int) { cinterpreter::stErrDescr = d; };
	CAlert::SetShowAlerts(false);
	testing::internal::CaptureStdout();
	EXPECT_TRUE(s.run("int f (int a, int b) { return a - b; } int main () { int v; v = f (9, 4); printf (\"%d \", v); "
					  "return 0; }",
		false));
	EXPECT_TRUE(s.run("int f (float a, int c) { return (int) a * c; } int main () { int v; v = f (2.5, 4); "
					  "printf (\"%d \", v); return 0; }",
		false));
	EXPECT_TRUE(s.run("int f (int a, int b) { return a - b; } int g (float x) { return (int) (x * 4.0); } "
					  "int main () { int h; int v; int t; for (t = 0; t < 4; t++) { if (t % 2) { h = g; v = h (1.5); } "
					  "else { h = f; v = h (t, 1); } printf (\"%d \", v); } return 0; }",
		false));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "5 8 -1 6 1 6 ");
}
