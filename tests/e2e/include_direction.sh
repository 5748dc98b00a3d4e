#!/usr/bin/env bash
# The layer order of the sources: a file under src/<folder>/ may include the
# headers of its own layer and of the layers below it, never one of a layer
# above. Every folder under src/ must be placed in the table of layers
# (lib/layers.sh), so a new folder fails the check until it is given its
# layer. The PDF kit stands apart: it includes only itself, and any folder
# from the document model up may include it. link_layers.sh checks the same
# order on the symbols of the built objects.
#
# Inside src/script the same holds for the order of its folders (script_rank
# in lib/layers.sh): a file under src/script/<folder>/ includes headers of
# script folders of its own rank or below. Before the real tree the script checks
# itself on a small tree with planted upward includes, which it must report,
# and no others.
set -euo pipefail
src=$2

# The table of layers: rank, kit, kit_from and script_rank.
. "$(dirname "$0")/lib/layers.sh"

# includes_of DIR PATTERN: "file:line:target" per include of DIR's files
# whose target matches PATTERN (an extended regular expression).
includes_of() {
	grep -rnoE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$2\"" "$1" |
		sed -E 's/^([^:]*):([0-9]+):.*"([^"]*)"$/\1:\2:\3/' || true
}

# against_order ROOT: one line per include under ROOT/src that breaks the
# order, and per folder without a place in it.
against_order() {
	local root=$1 dir folder file line target to where
	for dir in "$root"/src/*/; do
		folder=$(basename "$dir")
		if [[ $folder != "$kit" && -z ${rank[$folder]+x} ]]; then
			echo "src/$folder: folder without a layer (add it to the table in tests/e2e/lib/layers.sh)"
			continue
		fi
		while IFS=: read -r file line target; do
			[[ -n $file ]] || continue
			to=${target%%/*}
			where="${file#"$root"/}:$line: includes $target"
			[[ $to == "$folder" ]] && continue
			if [[ $folder == "$kit" ]]; then
				echo "$where (the kit includes only itself)"
			elif [[ $to == "$kit" ]]; then
				((rank[$folder] >= kit_from)) || echo "$where (the kit is for the document model and above)"
			elif [[ -z ${rank[$to]+x} ]]; then
				echo "$where (no such layer folder)"
			elif ((rank[$to] > rank[$folder])); then
				echo "$where (layer $to is above $folder)"
			fi
		done < <(includes_of "$dir" '[A-Za-z0-9_]+/[^"]*')
	done
	[[ -d $root/src/script ]] || return 0
	for dir in "$root"/src/script/*/; do
		folder=$(basename "$dir")
		if [[ -z ${script_rank[$folder]+x} ]]; then
			echo "src/script/$folder: folder without a place in the script order (add it to script_rank in tests/e2e/lib/layers.sh)"
			continue
		fi
		while IFS=: read -r file line target; do
			[[ -n $file ]] || continue
			to=${target#script/}
			to=${to%%/*}
			[[ $to == "$folder" ]] && continue
			where="${file#"$root"/}:$line: includes $target"
			if [[ -z ${script_rank[$to]+x} ]]; then
				echo "$where (no such script folder)"
			elif ((script_rank[$to] > script_rank[$folder])); then
				echo "$where (script/$to is above script/$folder)"
			fi
		done < <(includes_of "$dir" 'script/[A-Za-z0-9_]+/[^"]*')
	done
}

passed=0
failed=0
check() {
	if "${@:2}"; then
		passed=$((passed + 1))
	else
		echo "FAIL: $1"
		failed=$((failed + 1))
	fi
}

# --- the check itself, on a small tree ---
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
declare -A planted=(
	[base/low.cpp]='#include "xml/node.h"'
	[xml/node.cpp]='#include "base/low.h"'
	[edit/op.cpp]='#include "facades/zorder.h"
#include "script/runtime/strings.h"'
	[script/runtime/ops.cpp]='#include "edit/textmodel.h"'
	[script/host/rows.cpp]='#include "script/frame/rowtables.h"
#include "script/message/rowtables.h"
#include "script/interpreter/cscript.h"'
	[script/interpreter/cscript.cpp]='#include "script/host/rows.h"'
	[script/interpreter/eval.cpp]='#include "script/runtime/includes.h"'
	[script/runtime/runs.cpp]='#include "script/interpreter/cscript.h"
#include "script/frame/framerows.h"'
	[script/frame/framerows.cpp]='#include "script/runtime/strings.h"
#include "script/text/textmodel.h"
#include "script/message/messagehooks.h"'
	[script/spare/odd.cpp]='#include "base/low.h"'
)
for name in "${!planted[@]}"; do
	mkdir -p "$W/src/$(dirname "$name")"
	printf '%s\n' "${planted[$name]}" >"$W/src/$name"
done
against_order "$W" | LC_ALL=C sort >"$W/found"
cat >"$W/expected" <<'OUT'
src/base/low.cpp:1: includes xml/node.h (layer xml is above base)
src/edit/op.cpp:2: includes script/runtime/strings.h (layer script is above edit)
src/script/frame/framerows.cpp:3: includes script/message/messagehooks.h (script/message is above script/frame)
src/script/interpreter/cscript.cpp:1: includes script/host/rows.h (script/host is above script/interpreter)
src/script/interpreter/eval.cpp:1: includes script/runtime/includes.h (script/runtime is above script/interpreter)
src/script/runtime/runs.cpp:2: includes script/frame/framerows.h (script/frame is above script/runtime)
src/script/spare: folder without a place in the script order (add it to script_rank in tests/e2e/lib/layers.sh)
OUT
check "the check reports exactly the planted includes against the order" diff "$W/expected" "$W/found"

# --- the real tree ---
against_order "$src" >"$W/tree"
check "no include against the layer order or the script order" test ! -s "$W/tree"
cat "$W/tree"

echo "$passed passed, $failed failed"
((failed == 0))
