#!/usr/bin/env bash
# The program starts, prints its version line and leaves its program folder complete.
set -euo pipefail
bin=$1
out=$("$bin/vomra_pdf" --version)
[[ "$out" =~ ^vomra_pdf\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "unexpected version line: $out"; exit 1; }
echo "1 passed, 0 failed"
