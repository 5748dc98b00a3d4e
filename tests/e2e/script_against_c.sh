#!/usr/bin/env bash
# Generated programs in the part of the script language that C shares (int
# and float arithmetic, branches, loops, functions with parameters and
# results, recursion, arrays and int pointers handed to functions, globals a
# function changes) run by the interpreter (-e) and, compiled by the C
# compiler, as programs of their own: both print the same lines. 200 programs
# of fixed seeds (lib/c_subset.py tells what the generator keeps out of).
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

mkdir -p "$W/gen"
python3 "$src/tests/e2e/lib/c_subset.py" "$bin" "$src" "$W/gen" 200 25 1 >"$W/log" 2>&1
check "200 programs give the same output as their C compilation" grep -qx "200 programs, 0 differ" "$W/log"
finish
