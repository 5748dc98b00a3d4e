// Numeric, conversion, bit, buffer and variable built-ins and the answers of
// unsupported functions: each case a script body with its printed output and
// the log lines it must write.

#include <gtest/gtest.h>

#include <string>

#include "../db/log_capture.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/numeric.h"
#include "script/runtime/unsupported.h"
#include "sdk/calert.h"

using namespace script;

namespace {

// Runs short script bodies in a cscript interpreter and compares what they print and log.
// run_body() wraps a body in main(), captures standard output and the log around the run, and
// returns both as an outcome. check() walks a table of rows and looks for each expected text as a
// substring, so a row may pin only part of the output. The alert switches and the stdout capture
// are process-wide, so bodies have to run one after another.
struct outcome {
	std::string out;
	std::string log;
	bool ok;
};

// Runs "int main () { body return 0; }" with alerts on stdout (uncoloured).
outcome run_body(const std::string& body)
{
	CAlert::SetShowAlerts(true);
	CAlert::SetLogAlerts(false);
	// Must exist before the script runs, because the lines it gathers are read back through
	// log.text() in the return below.
	dbtest::logcapture log;
	cscript s(1 << 16, "", -2000);
	// Only one stdout capture can be open at a time, so nothing may return between this call and
	// GetCapturedStdout().
	testing::internal::CaptureStdout();
	const bool ok = s.run("int main () { " + body + " return 0; }", false);
	std::string out = testing::internal::GetCapturedStdout();
	CAlert::SetShowAlerts(false);
	// Alerts without their colour escapes.
	for (size_t at; (at = out.find('\033')) != std::string::npos;)
		out.erase(at, out.find('m', at) + 1 - at);
	return {out, log.text(), ok};
}

// The bar that ends most expected texts closes the last value: without it, an expected 1 would
// also match a printed 12.
struct row {
	const char* body;
	const char* out;
	const char* log;  // a text the log must hold, or null
};

void check(const row* rows, size_t n)
{
	for (size_t i = 0; i < n; ++i) {
		// Each row gets a new interpreter, so script variables do not carry over from one row to
		// the next.
		const outcome o = run_body(rows[i].body);
		EXPECT_TRUE(o.ok) << rows[i].body;
		EXPECT_NE(o.out.find(rows[i].out), std::string::npos) << rows[i].body << "\n got: " << o.out;
		if (rows[i].log) {
			EXPECT_NE(o.log.find(rows[i].log), std::string::npos) << rows[i].body << "\n log: " << o.log;
		}
	}
}

}  // namespace

TEST(Numeric, Rounding)
{
	// Halves go to the even neighbour (2.5 to 2, 3.5 to 4, 1.25 to 1.2 at one decimal) unless the
	// third argument is 1, which sends them away from zero (2.5 to 3). A precision outside 0 to 5
	// is logged and the value comes back as it was.
	const row rows[] = {
		{"printf (\"%f %f %f %f %d %d\\n\", round (2.6), round (-2.6), round (1.5, 6), pow (2.0, 10.0), val (\"-12.9\"), abs (-5));",
			"3.0000 -3.0000 1.5000 1024.0000 -12 5\n", "#round error : Precision 6 must be in the range of [0-5].\n"},
		{"printf (\"%f %f %f %f|\", round (2.5), round (3.5), round (-2.5), round (2.5, 0, 1));", "2.0000 4.0000 -2.0000 3.0000|",
			nullptr},
		{"printf (\"%.2f %.2f %.2f %f|\", round (1.25, 1), round (0.125, 2), round (0.135, 2), round (-2.5, 0, 1));",
			"1.20 0.12 0.14 -3.0000|", nullptr},
		// A value beyond the integer range is whole already: unchanged.
		{"float f = 1.0; int i; for (i = 0; i < 30; i++) f = f * 10.0; printf (\"%d|\", round (f, 5) == f);", "1|", nullptr},
		{"printf (\"%f %f|\", round (), round (7.25, -1));", "0.0000 7.2500|", "Precision -1 must be"},
	};
	check(rows, std::size(rows));
	// Scaling 3.4e38 by 10^5 would overflow a float, and -1e19 lies below the lowest 64-bit
	// integer, so both must come back bit for bit.
	EXPECT_EQ(Round(3.4e38f, 5, 0), 3.4e38f);
	EXPECT_EQ(Round(-1e19f, 0, 1), -1e19f);
}

TEST(Numeric, Arithmetic)
{
	// sin takes degrees and log is to base ten. 4294967291 is 2^32 - 5, which abs reads as the
	// 32-bit value -5 and answers 5. A missing argument gives 0, as in abs () and pow (2.0). The
	// random limits in the loop must each add nothing.
	const row rows[] = {
		{"printf (\"%.3f %.3f %.3f %.3f %.3f|\", sin (90.0), log (100.0), pt2mm (72.0), mm2pt (25.4), sqrt (16));",
			"1.000 2.000 25.400 72.000 4.000|", nullptr},
		{"printf (\"%d %d %d %f %f|\", abs (4294967291), abs (), toint (-3.9), tofloat (7), absf (-2.5));",
			"5 0 -3 7.0000 2.5000|", nullptr},
		{"printf (\"%f %.3f %.3f|\", pow (2.0), cos (0.0), ln (1.0));", "0.0000 1.000 0.000|", nullptr},
		{"int i; int r = 0; for (i = 0; i < 20; i++) r = r + random (1) + random (0) + random (-3) + random (65536); "
		 "printf (\"%d %d|\", r, random (5) < 5);",
			"0 1|", nullptr},
	};
	check(rows, std::size(rows));
}

TEST(Numeric, NumbersAndText)
{
	// val reads hex, blanks and exponents and cuts fractions towards zero; fval also takes a
	// decimal comma. ftoa keeps at most 1999 characters, so width 5000 leaves a blank at 1998 and
	// the end mark at 1999.
	const row rows[] = {
		{"printf (\"%d %d %d %d %d %d|\", val (\" 0x1F \"), val (\"-12.9\"), val (\"1e3\"), val (\".5\"), val (\"abc\"), val (0));",
			"31 -12 1000 0 0 0|", nullptr},
		{"printf (\"%f %f %f|\", fval (\"3,25\"), fval (\"\"), fval (\"x\"));", "3.2500 0.0000 0.0000|", nullptr},
		// Each holder is the built-in's own: one call of a built-in per printf.
		{"char* t; printf (\"%s \", itoa (-9223372036854775807 - 1)); printf (\"%s \", ftoa (1.5)); "
		 "printf (\"%s \", ftoa (1.5, \"%.1f\")); printf (\"[%s] \", ftoa ()); "
		 "printf (\"[%s]|\", ftoa (1.5, \"%s%f\")); t = ftoa (1.5, \"%5000f\"); "
		 "printf (\"%d \", t[1998] == ' ' && t[1999] == 0); t = ftoa (1.5, \"%99999999999f\"); printf (\"%d|\", t[0] == 0 || t[0] == ' ');",
			"-9223372036854775808 1.500000 1.5 [] []|1 1|", "must hold exactly one floating-point conversion"},
		{"printf (\"%d %d %d %d %d %d|\", bit_not (0), bit_and (12, 10), bit_or (12, 3), bit_xor (6, 3), bit_and (1), "
		 "bit_and (-1, 4294967296));",
			"-1 8 15 5 0 4294967296|", nullptr},
	};
	check(rows, std::size(rows));
}

TEST(Numeric, BuffersAndVariables)
{
	// memset answers 1115 for a null buffer or a missing argument. Filling d with 100 bytes writes
	// just its 4, and d survives free (d), so "BBB" is left once d[3] is 0. assert_addr takes an
	// expected type as second argument: 2 fits f but not count.
	const row rows[] = {
		// new: at least 8192 bytes; memset stays inside; free only what new made.
		{"char* b = new (10); char* c = alloc (20000); char d[4]; memset (b, 65, 8192); b[8191] = 0; "
		 "printf (\"%d %d %d %d \", b[8190], memset (0, 1, 1), memset (b, 1), memset (d, 66, 100)); "
		 "free (d); d[3] = 0; printf (\"%s %d|\", d, free (c));",
			"65 1115 1115 0 BBB 0|", "# memset: 100 bytes cut to the buffer's 4"},
		{"int count = 3; float f = 1.0; char* s = \"x\"; "
		 "printf (\"%s \", symname (&count)); printf (\"[%s] %d %d %d %d %d|\", symname (17), assert_addr (&count), assert_addr (&f, 2), "
		 "assert_addr (&count, 2), assert_addr (&s, 3), assert_addr (0));",
			"count [] 1 1 0 1 0|", nullptr},
		{"int r = item::new (); printf (\"%d %d %d|\", r != 0, item::alloc (r) != r, r == item::new ());", "1 1 0|", nullptr},
		{"printf (\"%s \", boolstr (0)); printf (\"%s \", boolstr ()); printf (\"%s %d \", boolstr (7), assert_type (1, \"a\")); "
		 "puts (\"line\"); puts (0);",
			"false false true 0 line\n", nullptr},
	};
	check(rows, std::size(rows));
}

TEST(Numeric, UnsupportedFunctions)
{
	// The alerts stand before the printf line because the arguments are evaluated first. Two calls
	// of key_value_mapping give two alerts. Given a result buffer, run_applescript empties it, so
	// "old" prints as [].
	const row rows[] = {
		{"printf (\"%d %f %d\\n\", textmodel::get_linenr (), frame::get_fill_level (), prefs::more_logs ());",
			"Missing cScript function 'textmodel::get_linenr' called, returning -1199.\n"
			"Missing cScript function 'frame::get_fill_level' called, returning -11.99.\n-1199 -11.9900 0\n",
			"# Function 'prefs::more_logs' has no effect in RED Ivazuvor, returning 0.\n"},
		{"printf (\"[%s] %d|\", book::nth_doc (1), dialog::rtextfield (1));",
			"Missing cScript function 'book::nth_doc' called, returning 0.\n"
			"Missing cScript function 'dialog::rtextfield' called, returning 0.\n[NULL] 0|",
			nullptr},
		{"printf (\"%d %d %d %d|\", key_value_mapping (), key_value_mapping (1), retint_dialog (), run_applescript ());",
			"Do not use key_value_mapping for vomra_pdf\nDo not use key_value_mapping for vomra_pdf\n"
			"Do not use retint_dialog in vomra_pdf\n1 1 -1 1115|",
			nullptr},
		{"char r[8] = \"old\"; printf (\"%d [%s]|\", run_applescript (\"tell\", r), r);", "0 []|", nullptr},
	};
	check(rows, std::size(rows));
	// The JavaScript alert is shown once in the process.
	const outcome o = run_body("printf (\"%d %d|\", run_javascript (), run_javascript (\"x\"));");
	// Only the values are checked here, since an earlier run may already have used up the single
	// alert; the next run must then be without it.
	EXPECT_NE(o.out.find("1 1|"), std::string::npos);
	EXPECT_EQ(run_body("run_javascript ();").out.find("Do not use run_javascript"), std::string::npos);
}

TEST(Numeric, UnsupportedTable)
{
	// One row per unsupported function: 443 + 9 + 28 + 12, get_tatechuyoko twice.
	size_t ints = 0, floats = 0, texts = 0, nops = 0, tate = 0;
	for (size_t i = 0; i < kUnsupportedRows.count; ++i) {
		const INTRINSIC& r = kUnsupportedRows.rows[i];
		// A row counts only if stub and type agree. The four sums add up to 443 + 9 + 28 + 12 =
		// 492, the row count, so no row is left outside these pairs.
		ints += r.fn == SI_missing_int_ && r.type == int_;
		floats += r.fn == SI_missing_float_ && r.type == float_;
		texts += r.fn == SI_missing_string_ && (r.type == string_ || r.type == cstring_);
		nops += r.fn == SI_nop_int_ && r.type == int_;
		tate += std::string(r.name) == "textmodel::get_tatechuyoko";
	}
	EXPECT_EQ(kUnsupportedRows.count, 492u);
	EXPECT_EQ(ints, 443u);
	EXPECT_EQ(floats, 9u);
	EXPECT_EQ(texts, 28u);
	EXPECT_EQ(nops, 12u);
	EXPECT_EQ(tate, 2u);
}
