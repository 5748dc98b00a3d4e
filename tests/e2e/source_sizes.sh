#!/usr/bin/env bash
# No file of src/, app/ or tools/ holds more than 1,500 lines and no function
# more than 200 (tools/function_sizes.py counts them): a file or a function
# past its bound holds two things and is split by concern. The check first
# proves that it fails, on a planted file one line over the bound and on a
# planted function one line over its bound, each in a scratch tree of its own.
set -uo pipefail
src=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"

W=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$W"' EXIT
sizes() { python3 "$src/tools/function_sizes.py" --root "$1" --over 200 --max-file 1500 --strict; }

# --- the check itself, on planted trees ---
mkdir -p "$W/long/text" "$W/function/text" "$W/fits/text"
# 1,501 lines: a short function and filler declarations.
{
	printf 'int planted_first() { return 1; }\n'
	for ((i = 2; i <= 1501; i++)); do printf 'int planted_%d;\n' "$i"; done
} >"$W/long/text/planted_long.cpp"
# A function of 201 lines, from its name to its closing brace.
planted_function() { # lines of its body
	printf 'int planted_sum()\n{\n\tint n = 0;\n'
	for ((i = 1; i <= $1; i++)); do printf '\tn += %d;\n' "$i"; done
	printf '\treturn n;\n}\n'
}
planted_function 196 >"$W/function/text/planted_function.cpp"
planted_function 195 >"$W/fits/text/planted_function.cpp"
head -n 1500 "$W/long/text/planted_long.cpp" >"$W/fits/text/planted_long.cpp"

CHECK_LOG=$W/long.log
sizes "$W/long" >"$CHECK_LOG"
rc=$?
checks "a file of 1,501 lines fails the check" "test $rc = 1;has 'files over 1500 lines: 1';has '1501  text/planted_long.cpp'"
CHECK_LOG=$W/function.log
sizes "$W/function" >"$CHECK_LOG"
rc=$?
checks "a function of 201 lines fails the check" "test $rc = 1;has 'functions over 200 lines: 1';has '201  planted_sum  text/planted_function.cpp:1'"
CHECK_LOG=$W/fits.log
sizes "$W/fits" >"$CHECK_LOG"
rc=$?
checks "a file of 1,500 lines and a function of 200 pass" "test $rc = 0;has 'functions over 200 lines: 0';has 'files over 1500 lines: 0'"

# --- the real tree ---
for top in src app tools; do
	CHECK_LOG=$W/$top.log
	sizes "$src/$top" >"$CHECK_LOG"
	rc=$?
	check "no file of $top/ over 1,500 lines and no function over 200" test "$rc" = 0
done
finish
