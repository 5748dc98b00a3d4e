#!/usr/bin/env bash
# Which product builds of pool B write their PDF while the build goes on: 60
# products on template 7 (a grid whose groups are justified, moved after
# they were placed) keep the whole export after the build (the main log
# counts the pages); on template 6 (one product a page) the pages go out as
# the build goes on. Either way each page's text is that of the same build
# exported whole after an action script (pdftotext page by page), and the
# PDF passes qpdf --check.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
printf 'int main ()\n{\n\treturn 0;\n}\n' >"$W/noop.c"
source "$src/tests/e2e/lib/pool_b.sh"

prods=()
for i in $(seq 1 60); do prods+=("$i:$((101 + i % 14))"); done
# pages PDF: its page count.
pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }
# same A B: the same pages with the same text on each.
same() {
	local n p
	n=$(pages "$1")
	[ -n "$n" ] && [ "$n" = "$(pages "$2")" ] || return 1
	for p in $(seq 1 "$n"); do
		cmp -s <(pdftotext -layout -f "$p" -l "$p" "$1" -) <(pdftotext -layout -f "$p" -l "$p" "$2" -) || return 1
	done
}
for case in "grid 7 whole" "pages 6 stream"; do
	read -r n tpl way <<<"$case"
	mkdir -p "$W/$n" "$W/${n}_whole"
	items "$W/$n/items.xml" "$tpl" "" "${prods[@]}"
	cp "$W/$n/items.xml" "$W/${n}_whole/items.xml"
	build "$n" b "$W/$n/items.xml"
	check "$n: exit 0" test "$rc" = 0
	build "${n}_whole" b "$W/${n}_whole/items.xml" -e "$W/noop.c"
	check "$n, whole: exit 0" test "$rc" = 0
	check "$n, whole: the log counts the pages" grep -q $'^\t# Exporting page 1 / ' "$W/${n}_whole.log"
	if [ "$way" = whole ]; then
		check "$n: the log counts the pages" grep -q $'^\t# Exporting page 1 / ' "$W/$n.log"
		check "$n: nothing written while building" sh -c "! grep -q 'pages written while the build went on' '$W/$n.log'"
	else
		check "$n: pages written while building" grep -qx $'\t# Exporting page 1' "$W/$n.log"
		check "$n: 60 pages" test "$(pages "$W/$n/items.pdf")" = 60
	fi
	check "$n: qpdf --check" qpdf --check "$W/$n/items.pdf"
	check "$n: the text of the whole export, page by page" same "$W/$n/items.pdf" "$W/${n}_whole/items.pdf"
done

finish
