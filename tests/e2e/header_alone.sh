#!/usr/bin/env bash
# Every header compiles on its own (and, on request, every source outside its
# unity batch).
# A unity build compiles a folder's sources in batches, one translation unit
# a batch, where a header or a source may use a name that only an earlier
# file of its batch included; the batches shift when a file is added, and a
# build without them (VOMRA_UNITY=OFF) fails on such a file. Each header
# under src/, tests/, tools/, bench/ and examples/ is compiled here as the one
# line of a translation unit, with -fsyntax-only and the flags of its target
# in the build's compile commands (lib/alone.py), in parallel.
#
# HEADER_ALONE_SOURCES=1 also compiles each source the build compiles on its
# own. That takes two and a half times as long as the headers (on two cores
# about 7 minutes more than their 3), more than a test run there can give,
# so the test leaves it to a request (a build with VOMRA_UNITY=OFF checks the
# same):
#   HEADER_ALONE_SOURCES=1 ctest -R header_alone
#
# Before the real tree the check proves that it fails: on a header planted in
# a scratch folder that uses a name its includes do not declare, on a source
# that uses std::string without including <string>, on a header that uses
# std::map without including <map> next to headers that include it (which
# share a precompiled header of their system headers, lib/alone.py), and on
# one that uses std::string before it includes <string> there.
set -uo pipefail
bin=$1
src=$2
build=$(dirname "$bin")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"

W=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$W"' EXIT
alone() { python3 "$here/lib/alone.py" "$@"; }

# --- the check itself, on planted files ---
mkdir -p "$W/src/text"
cat >"$W/src/text/planted.h" <<'EOF'
#pragma once
#include "base/basetypes.h"
// int32 is the SDK's name (sdk/sdktypes.h), which this header does not include.
inline int32 planted_width() { return 4; }
EOF
cat >"$W/src/text/planted_ok.h" <<'EOF'
#pragma once
#include "sdk/sdktypes.h"
inline int32 planted_width() { return 4; }
EOF
cat >"$W/src/text/planted.cpp" <<'EOF'
#include <cstddef>
std::string planted_name() { return "planted"; }
EOF

CHECK_LOG=$W/planted.log
alone "$build" "$W" "$W/src/text/planted.h" "$W/src/text/planted_ok.h" "$W/src/text/planted.cpp" >"$CHECK_LOG"
rc=$?
cat "$CHECK_LOG"
checks "the planted files fail the check" "test $rc = 1;has 'src/text/planted.h: does not compile on its own';has 'planted.h:4:';has int32;has 'src/text/planted.cpp: does not compile on its own';hasnt 'planted_ok.h';has '1 of 3 files compile on their own'"
# A file is compiled after a precompiled header of the system headers others
# include only where that header holds no file its own includes do not open:
# six headers that include <map> share one, and a header that uses std::map
# with only <cstddef> still fails.
for n in 1 2 3 4 5 6; do
	printf '#pragma once\n#include <map>\n#include <string>\ninline std::map<std::string, int> planted_map%s() { return {}; }\n' \
		"$n" >"$W/src/text/planted_map$n.h"
done
cat >"$W/src/text/planted_nomap.h" <<'EOF'
#pragma once
#include <cstddef>
inline std::size_t planted_count(const std::map<int, int>& m) { return m.size(); }
EOF
# A header that opens every file of that precompiled header, but uses
# std::string before it includes <string>, is compiled without it.
cat >"$W/src/text/planted_late.h" <<'EOF'
#pragma once
#include <map>
inline std::string planted_late() { return "late"; }
#include <string>
EOF
CHECK_LOG=$W/shared.log
alone "$build" "$W" "$W"/src/text/planted_map?.h "$W/src/text/planted_nomap.h" "$W/src/text/planted_late.h" >"$CHECK_LOG"
rc=$?
cat "$CHECK_LOG"
checks "a precompiled header hides no missing include" "test $rc = 1;has 'src/text/planted_nomap.h: does not compile on its own';has 'planted_nomap.h:3:';has 'src/text/planted_late.h: does not compile on its own';has 'planted_late.h:3:';hasnt 'planted_map1.h';has '6 files compiled after a precompiled header';has '6 of 8 files compile on their own'"
check "a build without compile commands fails the check" \
	test "$(alone "$W" "$W" "$W/src/text/planted_ok.h" >/dev/null; echo $?)" = 2

# --- the real tree ---
scope=
[ "${HEADER_ALONE_SOURCES:-0}" = 1 ] && scope=--sources
CHECK_LOG=$W/tree.log
SECONDS=0
alone "$build" "$src" $scope >"$CHECK_LOG"
rc=$?
echo "the tree: $(tail -n 1 "$CHECK_LOG") (${SECONDS} s)"
check "every ${scope:+header and source}${scope:-header} of the tree compiles on its own" test "$rc" = 0

# The build's compile commands name its generated folder, so a header that
# includes a file written there compiles above, but not in the source tree
# alone: no header of the tree includes one.
CHECK_LOG=$W/generated.log
: >"$CHECK_LOG"
for f in "$build"/generated/*; do
	name=$(basename "$f")
	grep -rlF --include='*.h' "#include \"$name\"" "$src/src" "$src/tests" "$src/tools" "$src/bench" "$src/examples" 2>/dev/null >>"$CHECK_LOG"
done
check "no header includes a file the build writes" test ! -s "$CHECK_LOG"

finish
