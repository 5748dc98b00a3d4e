#!/usr/bin/env bash
# Item matching through call files on documents built from pool B: the
# items report after the comparison (page templates, states, page items and
# groups), its failures (no item list, no scope, a page that is not there),
# the unsupported PDF-profile call and short items values read as files.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/calls.sh"
setup
source "$src/tests/e2e/lib/pool_b.sh"

# res METHOD RESULT: the runner reported the call with that result.
res() { grep -qE "^vomraapi::$1, arguments: -?[0-9]+, result: $2\$" "$CHECK_LOG"; }
# x FILE XPATH: the answer on one line.
x() { xmllint --xpath "$2" "$1" 2>/dev/null | tr -s '\n' ' ' | sed 's/^ *//; s/ *$//'; }
# esc TEXT: TEXT as XML character data.
esc() { sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g' <<<"$1"; }
# match SCOPE PARENT ITEMS TMPFILE: a matchItems call (ignoreError).
match() {
	echo "<call method=\"matchItems\" ignoreError=\"1\"><path></path><scope>$1</scope><parent>$2</parent><items>$(esc "$3")</items><tmpFile>$4</tmpFile><options></options></call>"
}
# run NAME COUNT CALLS...: products 1..COUNT built with template 1, then the
# calls on the built document; the main log in $W/NAME.log.
run() {
	local name=$1 count=$2
	shift 2
	items "$W/$name.items.xml" 1 "" $(seq 1 "$count")
	calls "$W/$name.c.xml" "$@"
	vomra -c "$W/conn.xml" -l b -p "$W/$name.items.xml" -j "$W/$name.c.xml" -o "$W/$name.pdf" -v "$W/$name.log"
	cp "$W/log" "$W/$name.out"
}
# status FILE: "type/ID/status" of each item, blank-separated.
status() {
	python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
out = []
for it in root:
    if it.tag.split('}')[-1] != 'item':
        continue
    v = {c.tag: (c.text or '') for c in it}
    out.append('%s/%s/%s' % (v.get('type'), v.get('ID'), v.get('status')))
print(' '.join(out))
PY
}
# value FILE ID ELEMENT: the element's text of the product item ID.
value() { x "$1" "string(//*[local-name()=\"item\"][ID=\"$2\"][type=\"product\"]/$3)"; }

# 1. The report after matching 1, 3 and 4 against the built 1, 2, 3.
m="$W/m.xml"
run match 3 "$(match PAGE 0 '<items><item><ID>1</ID></item><item><ID>3</ID></item><item><ID>4</ID><pageitemID>104</pageitemID></item></items>' "!$m")"
all "match" 'test "$rc" = 0;res matchItems 0;test "$(x $m "name(/*)")" = vkt:items
test "$(status $m)" = "pagetemplate/1/normal product/1/normal product/2/removed product/3/normal product/4/inserted"
test "$(value $m 4 pageitemID)" = 104;test "$(value $m 4 groupID)" = 0
test "$(value $m 1 groupID)" -ne 0;test "$(value $m 2 groupID)" -ne 0;test "$(value $m 3 groupID)" -ne 0'

# 2. Failures: an items file that is not there, no scope, a page that is
# not there; the PDF-profile call three times.
rm -f "$W/none.xml" "$W/f.xml"
run fail 3 "$(match PAGE 0 "$W/none.xml" "!$W/f.xml")" \
	'<call method="matchItems" ignoreError="1"><path></path><parent>0</parent><items>x</items><tmpFile></tmpFile><options></options></call>' \
	"$(match PAGE 9 '<items><item><ID>1</ID></item></items>' '')" \
	'<call method="getPdfProfiles" ignoreError="1"></call>' '<call method="getPdfProfiles" ignoreError="1"></call>' \
	'<call method="getPdfProfiles" ignoreError="1"></call>'
all "fail" 'res matchItems 538632;test ! -e "$W/f.xml";res matchItems -1;res matchItems 538634
test "$(grep -c "matchItems" "$W/fail.log")" = 6
test "$(grep -c "^vomraapi::getPdfProfiles, arguments: -\?[0-9]*, result: -1199$" "$W/log")" = 3
test "$(grep -c "called with UNSUPPORTED method getPDFProfiles\." "$W/log")" = 1'

# 3. Products 1 to 14 fill pages 1 and 2; page 2 opens spread 1: from the
# spread's first page on only 14 is placed and matches.
s="$W/s.xml"
run spread 14 "$(match SPREAD 1 '<items><item><ID>14</ID></item></items>' "!$s")"
all "spread" 'test "$rc" = 0;res matchItems 0
test "$(status $s | tr " " "\n" | grep -v "^pagetemplate/" | paste -sd" ")" = "product/14/normal"'

# 4. Short items values: five bytes or fewer name a file in the working
# folder even when they begin with "<" (538632 while there is none, the
# file's list once it exists); longer text that begins with "<" is the list.
cd "$W" || exit 1
printf '<items><item><ID>2</ID></item></items>' >"$W/<i>"
short_row() { # NAME ITEMS RESULT
	run "short_$1" 2 "$(match PAGE 0 "$2" "!$W/short_$1.xml")"
	check "short items $1: result $3" res matchItems "$3"
}
short_row four '<a/>' 538632
short_row five '<a/>x' 538632
short_row file '<i>' 0
short_row text '<items><item><ID>1</ID></item></items>' 0
check "short items file: the file's list" test "$(status "$W/short_file.xml")" = "pagetemplate/1/normal product/1/removed product/2/normal"
check "short items text: the text's list" test "$(status "$W/short_text.xml")" = "pagetemplate/1/normal product/1/normal product/2/removed"
cd - >/dev/null || exit 1

finish
