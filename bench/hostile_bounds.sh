#!/usr/bin/env bash
# The waits and sizes of a run against hostile peers and files with the
# limits at their defaults (base/runlimits.h), as a table: the rows of
# tests/e2e/hostile_peers.sh (which CI runs with the limits lowered), each
# with its exit code, wall time, peak RSS and what it leaves on disk. Takes
# several minutes: the rows that wait for a peer wait for the full time.
#
#   bench/hostile_bounds.sh <build>/bin
set -uo pipefail
bin=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
FULL=1 exec bash "$src/tests/e2e/hostile_peers.sh" "$bin" "$src"
