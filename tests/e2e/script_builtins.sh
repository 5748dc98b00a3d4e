#!/usr/bin/env bash
# The built-in tables written from their description (cmake/builtins.cmake):
# a small description's tables come out row for row, aliases as rows of
# their own, each handler as written (plain, qualified or a template);
# a file whose text stays the same is not written again; a malformed row (or
# one holding CMake's list characters) stops the writer with its line. A
# table with a table line comes out whole, its rows and its rowtable, in
# namespace script or in the namespace the line names, each handler found
# there first; a malformed, doubled or empty table line stops the writer.
# Last, the build's tables are those the tree's description makes.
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
body() { grep -v '^//' "$1"; }
check "the rows of a table, in order, aliases their own rows" \
	diff <(body "$W/out/builtin_rows_alpha.inc") "$W/alpha_rows"
check "the second table holds only its own row" \
	test "$(body "$W/out/builtin_rows_beta.inc")" = "$(printf '\t{"beta::one", SI_one, int_},')"

touch -d 2000-01-01 "$W"/out/*.inc
sed -i 's/beta::one/beta::first/' "$W/desc.tsv"
write "$W/desc.tsv" "$W/out" >"$CHECK_LOG" 2>&1
old() { test "$(stat -c %Y "$1")" = "$(date -d 2000-01-01 +%s)"; }
checks "an edit of one table" "old $W/out/builtin_rows_alpha.inc;! old $W/out/builtin_rows_beta.inc;grep -qF beta::first $W/out/builtin_rows_beta.inc"

# refused NAME FILE MESSAGE: the writer stops on FILE, saying MESSAGE.
refused() {
	CHECK_LOG=$W/$2.log
	write "$W/$2" "$W/bad" >"$CHECK_LOG" 2>&1
	local rc=$?
	checks "$1" "test $rc != 0;has '$3'"
}
printf 'alpha\talpha::four\tSI_four\tint_\t2\n' >>"$W/desc.tsv"
refused "a row of five columns" desc.tsv 'desc.tsv:8: a row has 4 or 6 columns, this one 5'
printf 'alpha\talpha::five\t[](auto&, auto&) { return 5; }\tint_\n' >"$W/list.tsv"
refused "a row with CMake's list characters" list.tsv 'list.tsv:1: a row holds no'
printf 'alpha\t\tSI_four\tint_\n' >"$W/empty.tsv"
refused "a row without a name" empty.tsv 'empty.tsv:1: a row needs'
printf 'table\tgamma\tGammaRows\n' >"$W/badtable.tsv"
refused "a table line without a rowtable name" badtable.tsv 'badtable.tsv:1: a table line gives'
printf 'table\tgamma\tkGammaRows\ntable\tgamma\tkGammaRows\ngamma\tgamma::one\tSI_one\tint_\n' >"$W/twice.tsv"
refused "a table line given twice" twice.tsv 'twice.tsv:2: table gamma has a table line already'
printf 'table\tomega\tkOmegaRows\n' >"$W/norows.tsv"
refused "a table line of a table without rows" norows.tsv 'the table line of omega names'

# Whole tables: one standing in namespace script, one in a namespace of its
# own, one at file scope. A small program includes them as a module does and
# reads each row: every handler is the one its namespace sees first.
printf '%s\n' \
	"$(printf 'table\tgamma\tkGammaRows')" \
	"$(printf 'gamma\tgamma::one\tSI_one\tint_')" \
	"$(printf 'table\tdelta\tkDeltaRows\tdeltas')" \
	"$(printf 'delta\tdelta::one\tSI_one\tint_\t1\t-1')" \
	"$(printf 'delta\tdelta::two\tSI_two\tint_')" \
	"$(printf 'table\tepsilon\tkEpsilonRows\t::')" \
	"$(printf 'epsilon\tepsilon::one\tSI_one\tint_')" >"$W/whole.tsv"
CHECK_LOG=$W/whole.log
write "$W/whole.tsv" "$W/whole" >"$CHECK_LOG" 2>&1
rc=$?
check "a description of whole tables is written" test "$rc" = 0
check "a whole table has no row file" test ! -e "$W/whole/builtin_rows_gamma.inc"
cat >"$W/whole.cpp" <<'CPP'
#include <cstring>
#include <iterator>

#include "script/interpreter/intrinsic.h"

namespace script {
extern const rowtable kGammaRows, kDeltaRows, kEpsilonRows;
int64_t SI_one(cinterpreter&, callargs&) { return 1; }
int64_t SI_two(cinterpreter&, callargs&) { return 2; }
#include "builtin_table_gamma.inc"
}  // namespace script
using namespace script;
namespace deltas {
namespace {
int64_t SI_one(cinterpreter&, callargs&) { return 11; }
}  // namespace
}  // namespace deltas
#include "builtin_table_delta.inc"
namespace {
int64_t SI_one(cinterpreter&, callargs&) { return 21; }
const builtin_fn kFileScopeOne = &SI_one;
}  // namespace
#include "builtin_table_epsilon.inc"

int main()
{
	const struct {
		const rowtable& table;
		size_t at;
		const char* name;
		builtin_fn fn;
	} rows[] = {{kGammaRows, 0, "gamma::one", &script::SI_one}, {kDeltaRows, 0, "delta::one", &deltas::SI_one},
		{kDeltaRows, 1, "delta::two", &script::SI_two}, {kEpsilonRows, 0, "epsilon::one", kFileScopeOne}};
	if (kGammaRows.count != 1 || kDeltaRows.count != 2 || kEpsilonRows.count != 1)
		return 1;
	for (const auto& r : rows) {
		const INTRINSIC& row = r.table.rows[r.at];
		if (std::strcmp(row.name, r.name) != 0 || row.fn != r.fn || row.type != int_)
			return 2;
	}
	return kDeltaRows.rows[0].minArgs == 1 && kDeltaRows.rows[0].tooFew == -1 ? 0 : 3;
}
CPP
CHECK_LOG=$W/whole_cc.log
"${CXX:-c++}" -std=c++20 -Wall -Werror -I "$src/src" -I "$W/whole" -o "$W/whole_run" "$W/whole.cpp" >"$CHECK_LOG" 2>&1
rc=$?
check "whole tables compile where a module stands" test "$rc" = 0
check "each row of a whole table names the handler its namespace sees" "$W/whole_run"

# The tree's description against the build's tables.
CHECK_LOG=$W/tree.log
write "$src/src/script/builtins.tsv" "$W/tree" >"$CHECK_LOG" 2>&1
rc=$?
check "the tree's description is written" test "$rc" = 0
built=$(dirname "$bin")/generated
check "the build's tables are the description's" \
	diff -r <(cd "$W/tree" && cat ./*.inc) <(cd "$W/tree" && for f in ./*.inc; do cat "$built/$f"; done)
rows=$(grep -vc -e '^#' -e '^$' -e '^table	' "$src/src/script/builtins.tsv")
check "one row a described row" test "$(cat "$W"/tree/builtin_rows_*.inc "$W"/tree/builtin_table_*.inc | grep -c '^	{')" = "$rows"

finish
