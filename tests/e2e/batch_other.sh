#!/usr/bin/env bash
# Layer lists, group and item-list previews, and the calls whose operations
# are not carried out: their codes, result files and once-per-run alerts.
# B: layers Text, Hidden (not visible), Art; G: group 201 of two 100 x 40
# frames at (50,50) and (50,100), frame 204 at (300,300); G3: group 201 on
# pages 1, 2, 1 of three single-page spreads.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/call_files.sh"
setup

fx="$src/tests/fixtures/vezi/batch_other"
run_calls() { # document, call file, then further options
	local d=$1 c=$2
	shift 2
	rm -f "$W/o.pdf"
	vomra -i "$fx/$d" -j "$c" -o "$W/o.pdf" -v "$W/main.txt" "$@"
}
res() { grep -qE "^vomraapi::$1, arguments: -?[0-9]+, result: $2\$" "$W/log"; }
# The results of method, in call order, joined by spaces.
results() { grep -E "^vomraapi::$1, arguments: " "$W/log" | sed 's/.*result: //' | tr '\n' ' ' | sed 's/ $//'; }
count() { grep -cxF -- "$1" "$W/log"; }
# all NAME CHECKS: checks with the checks one a line or ";"-separated.
all() { checks "$1" "$(printf '%s' "$2" | tr '\n' ';')"; }
alert() { echo "# Vomra API Call '$1' not implemented for now."; }
call() { # method, then the argument elements
	local m=$1
	shift
	echo "<call method=\"$m\" ignoreError=\"1\">$*</call>"
}
dims() { python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
assert d[:8] == b'\x89PNG\r\n\x1a\n'
print(*struct.unpack('>II', d[16:24]))
PY
}
near() { # file, width, height (one pixel either way)
	local s
	s=$(dims "$1") || return 1
	set -- $s "$2" "$3"
	[ $(($1 - $3)) -ge -1 ] && [ $(($1 - $3)) -le 1 ] && [ $(($2 - $4)) -ge -1 ] && [ $(($2 - $4)) -le 1 ]
}

# 1. Layers in reverse list order; only the visible ones; a folder; no
# options.
mkdir -p "$W/dir"
layers() { call documentGetLayers "<path></path><resultPath>$1</resultPath>$2"; }
calls "$W/c1.xml" "$(layers "$W/l" '<options></options>')" "$(layers "$W/lv" '<options>visible:true</options>')" \
	"$(layers "$W/dir" '<options></options>')" "$(layers "$W/ln" '')"
run_calls B.vezi "$W/c1.xml"
all "layers" 'test "$(results documentGetLayers)" = "0 0 -1 538674";test "$(cat $W/l)" = "$(printf "Art\nHidden\nText")"
test "$(tail -c 1 $W/l)" = t;test "$(cat $W/lv)" = "$(printf "Art\nText")";test ! -e $W/ln;grep -qF "* Failed * parsing p_VomraOptions" $W/main.txt'

# 3. Previews.
gp() { # groupUID, resolution, tmpFile, resultPath
	call vomraGroupGetPreviews "<path></path><groupUID>$1</groupUID><resolution>$2</resolution><tmpFile>$3</tmpFile><resultPath>$4</resultPath><options>format:png</options>"
}
sp() { # method, list element, scope, ids, tmpFile
	call "$1" "<path></path><scope>$3</scope><parent>0</parent><resolution>72</resolution><$2>$4</$2><tmpFile>$5</tmpFile><options>format:png</options>"
}
calls "$W/c3.xml" "$(gp 201 72 "$W/pv/grp.png" "$W/pv.txt")" "$(gp 201 144 "$W/pw/grp.png" "$W/pw.txt")" \
	"$(gp 999 72 "$W/px/grp.png" "$W/px.txt")" \
	"$(sp spreadGetElementsPreview elements SPREAD '<i>204</i>' "$W/e.png")" \
	"$(sp spreadGetElementsPreview elements SPREAD '<i>999</i>' "$W/e9.png")" \
	"$(sp spreadGetElementsPreview elements PAGE '<i>204</i>' "$W/ep.png")" \
	"$(sp spreadGetVomraGroupsPreview groups SPREAD '<i>201</i>' "$W/g.png")" \
	"$(sp spreadGetVomraGroupsPreview groups PAGE '<i>201</i>' "$W/gp.png")" \
	"$(sp spreadGetVomraGroupsPreview groups spread '<i>201</i>' "$W/gl.png")"
run_calls G.vezi "$W/c3.xml"
all "group previews" 'test "$(results vomraGroupGetPreviews)" = "0 0 538637";test "$(cat $W/pv.txt)" = "$W/pv/grp_1.png"
near $W/pv/grp_1.png 100 90;near $W/pw/grp_1.png 200 180;test ! -e $W/px;test ! -e $W/px.txt'
all "spread previews" 'test "$(results spreadGetElementsPreview)" = "0 0 538638";near $W/e.png 100 40
near $W/e9.png 600 800;test ! -e $W/ep.png;test "$(results spreadGetVomraGroupsPreview)" = "0 0 -1"
near $W/g.png 100 90;near $W/gp.png 600 800;test ! -e $W/gl.png;! grep -q getVomraGroupsPreview.*spread $W/log'
calls "$W/c3b.xml" "$(gp 201 72 "$W/p3/grp.png" "$W/p3.txt")"
run_calls G3.vezi "$W/c3b.xml"
all "three spreads" 'res vomraGroupGetPreviews 0;test "$(cat $W/p3.txt)" = "$(printf "%s\n" $W/p3/grp_1.png $W/p3/grp_2.png $W/p3/grp_3.png | head -c -1)"
near $W/p3/grp_3.png 100 40'

# 4. Not available. Each result file holds "x" before the run.
F="<resultPath>$W/f</resultPath>"
pdf() { call documentGeneratePDF "<path></path><PDFProfile></PDFProfile><tmpFile>$W/t.pdf</tmpFile><options></options><resultPath>$1</resultPath>"; }
gpdf() { call generatePDF "<path></path><scope>$1</scope><pagesOrSpreads></pagesOrSpreads><PDFProfile></PDFProfile><tmpFile>$W/t.pdf</tmpFile><options></options><resultPath>$2</resultPath>"; }
swf() { call generateSWF "<path></path><scope>SPREAD</scope><pagesOrSpreads>$1</pagesOrSpreads><tmpFile>$W/t.swf</tmpFile><options>$2</options><resultPath>$3</resultPath>"; }
phu() { call placeholderUpdate "<path></path><scope>$1</scope><parent>$2</parent><options></options><resultPath>$3</resultPath>"; }
delp() { call elementDeletePara "<path></path><elementID>$1</elementID><elementFragment></elementFragment><options></options><resultPath>$2</resultPath>"; }
insp() { call elementInsertPara "<path></path><elementID>201</elementID><elementFragment></elementFragment>$1<value>t</value><options></options><resultPath>$2</resultPath>"; }
place() { call spreadPlaceDocument "<path></path><scope>PAGE</scope><parent>0</parent><x>0</x><y>0</y><createGroup>1</createGroup><tmpFile>$fx/B.vezi</tmpFile><options></options><resultPath>$1</resultPath>"; }
snip() { call spreadGetElementsSnippet "<path></path><scope>$1</scope><parent>0</parent><elements><i>201</i></elements><tmpFile>$W/s</tmpFile><options></options>"; }
# One call file per row: the row's result without and with "f", the file.
row() { # name, expected results, expected file text, then the call without and with "f"
	local name=$1 want=$2 text=$3
	shift 3
	echo x >"$W/f"
	calls "$W/r.xml" "$@"
	run_calls B.vezi "$W/r.xml"
	check "$name: results" test "$(grep -E '^vomraapi::' "$W/log" | sed 's/.*result: //' | tr '\n' ' ' | sed 's/ $//')" = "$want"
	check "$name: file" test "$(cat "$W/f")" = "$text"
	check "$name: pdf" test -s "$W/o.pdf"
}
esv() { call elementSetValue "<path></path><elementID>$1</elementID><elementFragment></elementFragment><value>v</value><options></options><resultPath>$2</resultPath>"; }
row "elementSetValue" "-1199 0" 0 "$(esv 201 '')" "$(esv 201 "$W/f")"
check "elementSetValue: one alert" test "$(count "$(alert elementSetValue)")" = 1
row "elementSetValue 999" "538638" x "$(esv 999 "$W/f")"
check "elementSetValue 999: no alert" test "$(count "$(alert elementSetValue)")" = 0
ext() { call execTemplate "<templateID>1</templateID><recordID>1</recordID><path></path><options></options><resultPath>$1</resultPath>"; }
row "execTemplate" "-1199 0" 0 "$(ext '')" "$(ext "$W/f")"
check "execTemplate: one alert" test "$(count "$(alert execTemplate)")" = 1
calls "$W/r0.xml" "<call method=\"documentClose\"><path>$fx/B.vezi</path><options></options></call>" "$(ext '')"
run_calls B.vezi "$W/r0.xml"
checks "execTemplate without document" 'res documentClose 0;res execTemplate -1199'
row "documentGeneratePDF" "-1199 0" 0 "$(pdf '')" "$(pdf "$W/f")"
check "documentGeneratePDF: no pdf" test ! -e "$W/t.pdf"
check "documentGeneratePDF: one alert" test "$(count "$(alert documentGeneratePdf)")" = 1
row "generatePDF" "-1199 0" 0 "$(gpdf PAGE '')" "$(gpdf PAGE "$W/f")"
row "generatePDF element" "538638" x "$(gpdf ELEMENT "$W/f")"
calls "$W/r2.xml" "$(pdf '')" "$(gpdf PAGE '')"
run_calls B.vezi "$W/r2.xml"
check "pdf calls: one shared alert" test "$(count "$(alert documentGeneratePdf)")" = 1
row "generateSWF" "-1199 -1199" x "$(swf '' '' '')" "$(swf '' '' "$W/f")"
check "generateSWF: one alert" test "$(count "$(alert generateSWF)")" = 1
row "generateSWF 7" "538636" x "$(swf 7 '' "$W/f")"
row "generateSWF package" "213 213" x "$(swf '' package-format:package '')" "$(swf '' package-format:package "$W/f")"
row "generateSWF PACKAGE" "-1199 -1199" x "$(swf '' package-format:PACKAGE '')" "$(swf '' package-format:PACKAGE "$W/f")"
mkdir -p "$W/keep"
echo k >"$W/keep/k"
row "generateSWF folder name" "-1" x "$(swf '' "package-format:package;package-folder-name:../../../keep" "$W/f")"
check "generateSWF folder name: kept" test -e "$W/keep/k"
row "placeholderUpdate" "-1199 0" 0 "$(phu PAGE 0 '')" "$(phu PAGE 0 "$W/f")"
check "placeholderUpdate: one alert" test "$(count "$(alert placeholderUpdate)")" = 1
row "placeholderUpdate spread 3" "538636" x "$(phu SPREAD 3 "$W/f")"
row "elementDeletePara" "-1199 0" 0 "$(delp 201 '')" "$(delp 201 "$W/f")"
check "elementDeletePara: alert" test "$(count "$(alert deleteParagraph)")" = 1
row "elementInsertPara" "-1199 0" 0 "$(insp '<beforePara>1</beforePara>' '')" "$(insp '<beforePara>1</beforePara>' "$W/f")"
check "elementInsertPara: alert" test "$(count "$(alert elementInsertPara)")" = 1
row "elementInsertPara without beforePara" "538674" x "$(insp '' "$W/f")"
check "elementInsertPara: label" grep -qF "* Failed * parsing p_BeforePara" "$W/main.txt"
row "spreadPlaceDocument" "-1199 0" 0 "$(place '')" "$(place "$W/f")"
check "spreadPlaceDocument: alert" test "$(count "$(alert placeDocument)")" = 1
row "snippets" "-1 -1 538638" x "$(snip SPREAD)" "$(snip SPREAD)" "$(snip PAGE)"
checks "snippets" 'test "$(count "Do NOT use store_macro in vomra_pdf.")" = 2;test ! -e $W/s'
calls "$W/r3.xml" "$(call spreadGetVomraGroupsSnippet "<path></path><scope>SPREAD</scope><parent>2</parent><groups><i>201</i></groups><tmpFile>$W/s</tmpFile><options></options>")"
run_calls G3.vezi "$W/r3.xml"
checks "group snippet" 'res spreadGetVomraGroupsSnippet -1;test "$(count "Do NOT use store_macro in vomra_pdf.")" = 1'

row "minor calls" "-1199 -1199 -1199 -1199 -1 -1" x '<call method="use" ignoreError="1"/>' '<call method="use" ignoreError="1"/>' \
	'<call method="setEnvironment" ignoreError="1"/>' '<call method="setEnvironment" ignoreError="1"/>' \
	'<call method="reloadConfig" ignoreError="1"/>' '<call method="buildDynamic" ignoreError="1"/>'
all "minor calls" 'test "$(count "--javascript called with UNSUPPORTED method use.")" = 1
test "$(count "--javascript called with UNSUPPORTED method setEnvironment.")" = 1'

# 2. The banner.
rm -f "$W/main.txt"
calls "$W/c2.xml" '<call method="about"><x>1</x></call>'
run_calls B.vezi "$W/c2.xml"
all "about" 'res about 0;grep -qxF "$(printf "\tvomra_pdf v1.0 R25152, based on Vomra 4.1.6 and pdfkit 1.0")" $W/log
! grep -i about $W/main.txt | grep -qv "vomraapi::about, arguments: "'

# 5. Scopes: none or lower case answer -1 without a log line; the id list
# in the API log.
noscope() { call "$1" "<path></path>$2<parent>0</parent><pagesOrSpreads></pagesOrSpreads><PDFProfile></PDFProfile><x>0</x><y>0</y><createGroup>1</createGroup><elements><i>201</i></elements><tmpFile>$W/s</tmpFile><options></options><resultPath></resultPath>"; }
cs=()
for m in generatePDF placeholderUpdate spreadPlaceDocument spreadGetElementsSnippet; do
	cs+=("$(noscope $m '')" "$(noscope $m '<scope>page</scope>')")
done
calls "$W/c5.xml" "${cs[@]}" "$(sp spreadGetElementsPreview elements SPREAD '<i>12</i><i>13</i><i>14</i>' "$W/l.png")"
rm -f "$W/main.txt"
run_calls B.vezi "$W/c5.xml" --logx "$W/api.txt"
for m in generatePDF placeholderUpdate spreadPlaceDocument spreadGetElementsSnippet; do
	check "no scope: $m" test "$(results $m)" = "-1 -1"
done
check "no scope: no log line" sh -c "! grep -qE '\\.(generatePDF|placeholderUpdate|placeDocument|getElementsSnippet)' '$W/main.txt'"
check "id list logged" grep -qxF "        (int32)       elementIDs  12,13,14" "$W/main.txt"

finish
