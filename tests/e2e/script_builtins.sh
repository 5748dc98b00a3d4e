#!/usr/bin/env bash
# The built-in tables written from their description (cmake/builtins.cmake):
# a small description's tables come out row for row, aliases as rows of
# their own, each function named by a plain or qualified name declared once;
# a file whose text stays the same is not written again; a malformed row (or
# one holding CMake's list characters) stops the writer with its line. Last,
# the build's tables are those the tree's description makes.
set -uo pipefail
bin=$1
src=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"
gen=$src/cmake/builtins.cmake
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
write() { cmake "-DDESCRIPTION=$1" "-DOUT=$2" -P "$gen"; }

printf '%s\n' '# a comment' \
	"$(printf 'alpha\talpha::one\tSI_one\tint_')" \
	"$(printf 'alpha\talpha::uno\tSI_one\tint_')" \
	"$(printf 'alpha\talpha::two\tpart::SI_two\tfloat_\t2\tfloat_slot(-1.0f)')" \
	'' \
	"$(printf 'alpha\talpha::three\tbind<&three, 1>\tstring_\t1\tkParameterMissingErr')" \
	"$(printf 'beta\tbeta::one\tSI_one\tint_')" >"$W/desc.tsv"
CHECK_LOG=$W/write.log
write "$W/desc.tsv" "$W/out" >"$CHECK_LOG" 2>&1
rc=$?
check "a description is written" test "$rc" = 0
cat >"$W/alpha_rows" <<'ROWS'
	{"alpha::one", SI_one, int_},
	{"alpha::uno", SI_one, int_},
	{"alpha::two", part::SI_two, float_, 2, float_slot(-1.0f)},
	{"alpha::three", bind<&three, 1>, string_, 1, kParameterMissingErr},
ROWS
cat >"$W/alpha_handlers" <<'DECLS'
int64_t SI_one(::script::cinterpreter& ip, ::script::callargs& a);
int64_t SI_two(::script::cinterpreter& ip, ::script::callargs& a);
DECLS
body() { grep -v '^//' "$1"; }
check "the rows of a table, in order, aliases their own rows" \
	diff <(body "$W/out/builtin_rows_alpha.inc") "$W/alpha_rows"
check "each named function declared once, by its last name" \
	diff <(body "$W/out/builtin_handlers_alpha.inc") "$W/alpha_handlers"
check "the second table holds only its own row" \
	test "$(body "$W/out/builtin_rows_beta.inc")" = "$(printf '\t{"beta::one", SI_one, int_},')"

touch -d 2000-01-01 "$W"/out/*.inc
sed -i 's/beta::one/beta::first/' "$W/desc.tsv"
write "$W/desc.tsv" "$W/out" >"$CHECK_LOG" 2>&1
old() { test "$(stat -c %Y "$1")" = "$(date -d 2000-01-01 +%s)"; }
checks "an edit of one table" "old $W/out/builtin_rows_alpha.inc;old $W/out/builtin_handlers_alpha.inc;! old $W/out/builtin_rows_beta.inc;grep -qF beta::first $W/out/builtin_rows_beta.inc"

printf 'alpha\talpha::four\tSI_four\tint_\t2\n' >>"$W/desc.tsv"
write "$W/desc.tsv" "$W/bad" >"$CHECK_LOG" 2>&1
rc=$?
checks "a row of five columns" "test $rc != 0;has 'desc.tsv:8: a row has 4 or 6 columns, this one 5'"
printf 'alpha\talpha::five\t[](auto&, auto&) { return 5; }\tint_\n' >"$W/list.tsv"
write "$W/list.tsv" "$W/bad" >"$CHECK_LOG" 2>&1
rc=$?
checks "a row with CMake's list characters" "test $rc != 0;has 'list.tsv:1: a row holds no'"
printf 'alpha\t\tSI_four\tint_\n' >"$W/empty.tsv"
write "$W/empty.tsv" "$W/bad" >"$CHECK_LOG" 2>&1
rc=$?
checks "a row without a name" "test $rc != 0;has 'empty.tsv:1: a row needs'"

# The tree's description against the build's tables.
CHECK_LOG=$W/tree.log
write "$src/src/script/builtins.tsv" "$W/tree" >"$CHECK_LOG" 2>&1
rc=$?
check "the tree's description is written" test "$rc" = 0
built=$(dirname "$bin")/generated
check "the build's tables are the description's" \
	diff -r <(cd "$W/tree" && cat ./*.inc) <(cd "$W/tree" && for f in ./*.inc; do cat "$built/$f"; done)
rows=$(grep -vc -e '^#' -e '^$' "$src/src/script/builtins.tsv")
check "one row a described row" test "$(cat "$W"/tree/builtin_rows_*.inc | grep -c '^	{')" = "$rows"

finish
