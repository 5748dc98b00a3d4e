#!/usr/bin/env bash
# The target test_objects compiles every object of the build's unit test
# programs and corpus programs, and nothing is linked for it: CI builds it in
# a default build (GCC) beside the sanitizer build, so that a test source it
# leaves out would pass CI with a warning only GCC gives. A build without
# those programs (the release build) has nothing to check.
set -uo pipefail
bin=$1
build=$(dirname "$bin")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"

W=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$W"' EXIT

# The objects of the test and corpus programs, as the build compiles them.
ninja -C "$build" -t targets all 2>/dev/null |
	sed -nE 's#^(CMakeFiles/(test_[a-z]+|[a-z_]+_corpus|vomra_corpus_runner)\.dir/[^:]*\.o):.*#\1#p' |
	sort -u >"$W/programs"
if [ ! -s "$W/programs" ]; then
	echo "no unit test or corpus programs in this build: nothing to check"
	finish
	exit
fi
# What test_objects asks for (its phony target's inputs).
ninja -C "$build" -t query CMakeFiles/test_objects >"$W/query" 2>&1
sed -nE 's#^    (CMakeFiles/[^ ]*\.o)$#\1#p' "$W/query" | sort -u >"$W/objects"
comm -23 "$W/programs" "$W/objects" >"$W/missing"
CHECK_LOG=$W/missing
check "test_objects holds every object of the test and corpus programs ($(wc -l <"$W/programs"))" \
	test ! -s "$W/missing"
grep -E '\.(a|so)$|/bin/|tests/test_' "$W/query" | grep -v '\.o$' >"$W/linked" || true
CHECK_LOG=$W/linked
check "test_objects links nothing" test ! -s "$W/linked"
finish
