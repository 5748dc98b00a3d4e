#!/usr/bin/env bash
# Page previews (--metadata 16) are external conversions like any other: a
# rasteriser that never ends is stopped after conversion_seconds, all of a
# run's conversions share run_conversion_seconds, and later previews are
# refused at once; the PDF stays as the export wrote it. The rasterisers
# here (convert, pdftocairo, first in PATH) note their process id and wait
# for ever; the limits are lowered to 1 and 2 s.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

mkdir -p "$W/fake"
for tool in convert pdftocairo; do
	printf '#!/bin/sh\necho "$$" >>"%s/started"\nexec sleep 600\n' "$W" >"$W/fake/$tool"
	chmod +x "$W/fake/$tool"
done
# Three pages: the first two previews use up the run's time, the third is
# refused (the icons of the first page go with its timed-out preview).
source "$src/tests/e2e/lib/image_doc.sh"
convert -size 20x20 xc:red "$W/red.png"
image_doc "$W/d.vezi" "$W/red.png" "$W/red.png" "$W/red.png"
PATH="$W/fake:$PATH" VOMRA_LIMIT_CONVERSION_SECONDS=1 VOMRA_LIMIT_RUN_CONVERSION_SECONDS=2 \
	timeout -k 5 120 env HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -v "$W/v.log" -i "$W/d.vezi" \
	-o "$W/m16.pdf" --metadata 16 >"$W/log" 2>&1
rc=$?
cat "$W/v.log" >>"$W/log" 2>/dev/null
check "the run ends by itself" test "$rc" != 124 -a "$rc" != 137
check "the PDF is written" sh -c "qpdf --check '$W/m16.pdf' >/dev/null"
check "a preview was started" test -s "$W/started"
check "the time-out names the limits" has "no result within 1 s (VOMRA_LIMIT_CONVERSION_SECONDS, VOMRA_LIMIT_RUN_CONVERSION_SECONDS)"
check "the run's time used up" has "the conversions of this run have used their 2 s (VOMRA_LIMIT_RUN_CONVERSION_SECONDS)"
check "at most two previews started" test "$(wc -l <"$W/started")" -le 2
alive=0
while read -r pid; do
	kill -0 "$pid" 2>/dev/null && alive=$((alive + 1))
done <"$W/started"
check "no rasteriser left running" test "$alive" = 0
check "no preview file half written" test -z "$(find "$W" -maxdepth 1 -name 'd_pg_*' -size -1c)"

# A page whose picture never finishes drawing (lib/nested_forms.py: forms
# that draw each other 10 deep, 10 times each) with the real rasteriser:
# its preview is given up at VOMRA_LIMIT_PREVIEW_PAGE_SECONDS (lowered to
# 2 s), said on the console naming the page and the setting, the icons of
# that page are skipped at once, and the next page gets its preview.
python3 "$src/tests/e2e/lib/nested_forms.py" "$W/nested.pdf"
image_doc "$W/n.vezi" "$W/nested.pdf" "$W/red.png"
VOMRA_LIMIT_PREVIEW_PAGE_SECONDS=2 timeout -k 5 120 env HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" \
	-i "$W/n.vezi" -o "$W/n.pdf" --metadata 16 -v "$W/n.log" >"$W/log" 2>&1
rc=$?
check "nested: the run ends by itself" test "$rc" != 124 -a "$rc" != 137
check "nested: the PDF is written" sh -c "qpdf --check '$W/n.pdf' >/dev/null"
check "nested: the message names the page and the limit" \
	has "The preview of page 1 of '$W/n.vezi' was not drawn within 2 s (VOMRA_LIMIT_PREVIEW_PAGE_SECONDS): skipped."
check "nested: said once" test "$(grep -c 'The preview of page 1 of' "$W/log")" = 1
check "nested: the icons of page 1 skipped at once" test "$(grep -c "is skipped: an earlier preview of it was not drawn within 2 s (VOMRA_LIMIT_PREVIEW_PAGE_SECONDS)" "$W/n.log")" = 2
check "nested: one conversion timed out" test "$(grep -c "no result within 2 s" "$W/n.log")" = 1
check "nested: no preview of page 1" test ! -s "$W/n_pg_1.jpg"
check "nested: the preview of page 2" sh -c "file '$W/n_pg_2.jpg' | grep -q JPEG"

finish
