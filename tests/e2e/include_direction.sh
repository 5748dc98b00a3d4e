#!/usr/bin/env bash
# The layer order of the sources: a file under src/<folder>/ may include the
# headers of its own layer and of the layers below it, never one of a layer
# above. Every folder under src/ must be placed in the table of layers
# (lib/layers.sh), so a new folder fails the check until it is given its
# layer. The PDF kit stands apart: it includes only itself, and any folder
# from the document model up may include it. link_layers.sh checks the same
# order on the symbols of the built objects.
set -euo pipefail
src=$2

# The table of layers: rank, kit and kit_from.
. "$(dirname "$0")/lib/layers.sh"

failures=0
fail() {
	echo "$1"
	failures=$((failures + 1))
}

for dir in "$src"/src/*/; do
	folder=$(basename "$dir")
	if [[ $folder != "$kit" && -z ${rank[$folder]+x} ]]; then
		fail "src/$folder: folder without a layer (add it to the table in tests/e2e/lib/layers.sh)"
		continue
	fi
	while IFS=: read -r file line target; do
		[[ -n $file ]] || continue
		to=${target%%/*}
		where="${file#"$src"/}:$line: includes $target"
		[[ $to == "$folder" ]] && continue
		if [[ $folder == "$kit" ]]; then
			fail "$where (the kit includes only itself)"
		elif [[ $to == "$kit" ]]; then
			((rank[$folder] >= kit_from)) || fail "$where (the kit is for the document model and above)"
		elif [[ -z ${rank[$to]+x} ]]; then
			fail "$where (no such layer folder)"
		elif ((rank[$to] > rank[$folder])); then
			fail "$where (layer $to is above $folder)"
		fi
	done < <(grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/[^"]*"' "$dir" |
		sed -E 's/^([^:]*):([0-9]+):.*"([^"]*)"$/\1:\2:\3/')
done

if ((failures > 0)); then
	echo "0 passed, 1 failed ($failures against the layer order)"
	exit 1
fi
echo "1 passed, 0 failed"
