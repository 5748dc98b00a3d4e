#!/usr/bin/env bash
# The base library and the XML layer sit below the document, script, services,
# server and driver layers: none of their files may include those headers.
# Includes of sdk/ headers are listed as a note but do not fail the check.
set -euo pipefail
src=$2
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](document|script|services|server|driver)/'
found=$(grep -rnE "$pattern" "$src/src/base" "$src/src/xml" || true)
notes=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]sdk/' "$src/src/base" "$src/src/xml" || true)
if [[ -n "$notes" ]]; then
	echo "note: sdk/ includes below the sdk layer:"
	echo "$notes"
fi
if [[ -n "$found" ]]; then
	echo "upward includes in src/base or src/xml:"
	echo "$found"
	echo "0 passed, 1 failed"
	exit 1
fi
echo "1 passed, 0 failed"
