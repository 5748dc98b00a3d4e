#!/usr/bin/env bash
# Batch calls on the elements, pages and scripts of the front document:
# the spread and page counts with their result files, the missing-argument
# log lines, element moves, transforms, deletes and images, scripts run
# through eval and exec, and the xml-attributes option. Fixture: five
# facing pages 600 x 800 (spreads of 1, 2 and 2 pages), layers Text,
# Hidden (invisible) and Art, text frames 201 to 203 and an empty graphic
# frame 204.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/call_files.sh"
source "$src/tests/e2e/lib/pixels.sh"
setup

textframe() { # id, page, x, y, layer, text
	cat <<EOF
  <element id="$1" textmodel="$(($1 + 100))" chainParentID="0" seq="0">
   <parents idgroup="0" pageID="$2" textmodel="0"/>
   <properties><bbox x="$3" y="$4" w="200" h="50" type="TextFrame" layer="$5" shape="Rectangle" origin="lt"/></properties>
   <textcontent><paragraph><content parastyle="Body">&lt;ParaStyle:Body&gt;$6</content></paragraph></textcontent>
  </element>
EOF
}
{
	cat <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810" documentPath="" documentName="B.vezi">
 <settings last_used_uid="900" default_pagewidth="600" default_pageheight="800" facing_pages="true" first_page_type="right"/>
 <layers>
  <layer name="Text" uid="110" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/>
  <layer name="Hidden" uid="111" visible="0" printable="1" locked="0" selected="0" uilayer="1" colorindex="1"/>
  <layer name="Art" uid="112" visible="1" printable="1" locked="0" selected="0" uilayer="1" colorindex="2"/>
 </layers>
 <swatches><swatch name="Black" uid="130" space="cmyk" c1="0" c2="0" c3="0" c4="1" is_process="0" is_visible="1"/></swatches>
 <styles><parastyles>
  <parastyle uid="140" name="[No paragraph style]" is_root="1" is_default="0"><properties font="Arial" style="Regular" size="12"/></parastyle>
  <parastyle uid="141" name="Body" is_root="0" is_default="1"><based_on name="[No paragraph style]" uid="140"/></parastyle>
 </parastyles></styles>
 <sections><section index="0" uid="150" name="" marker="" type="arabic" continue_num="0" start_num="1" offset_num="0" include_prefix="0"/></sections>
 <pages>
EOF
	for i in 0 1 2 3 4; do
		echo "  <page uid=\"16$i\" num=\"$i\" width=\"600\" height=\"800\" pagetemplate=\"0\" section_index=\"$([ $i = 0 ] && echo 0 || echo -1)\"/>"
	done
	echo ' </pages>'
	echo ' <elements>'
	textframe 201 0 100 100 110 Kilo
	textframe 202 1 100 100 111 Lima
	textframe 203 2 100 100 112 Mike
	cat <<EOF
  <element id="204" textmodel="0" chainParentID="0" seq="0">
   <parents idgroup="0" pageID="0" textmodel="0"/>
   <properties><bbox x="350" y="500" w="100" h="100" type="GraphicFrame" layer="110" shape="Rectangle" origin="lt"/></properties>
  </element>
 </elements>
 <masters>
  <master id="400" prefix="A" name="Master" width="600" height="800" pagenum="2" parentid="0">
   <used_in><page id="0"/><page id="1"/><page id="2"/><page id="3"/><page id="4"/></used_in>
  </master>
  <master id="401" prefix="B" name="Other" width="500" height="700" pagenum="2" parentid="0"></master>
 </masters>
</vkt:elementlist>
EOF
} >"$W/B.vezi"
python3 - "$W/red.png" <<'PY'
import struct, sys, zlib
w, h = 40, 20
raw = b''.join(b'\0' + b'\xff\x00\x00' * w for _ in range(h))
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
png += chunk(b'pHYs', struct.pack('>IIB', 2835, 2835, 1)) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
open(sys.argv[1], 'wb').write(png)
PY

run_calls() { # call file, then further options
	local c=$1
	shift
	rm -f "$W/o.pdf"
	vomra -i "$W/B.vezi" -j "$c" -o "$W/o.pdf" -v "$W/main.txt" "$@"
}
res() { grep -qE "^vomraapi::$1, arguments: [0-9]+, result: $2\$" "$W/log"; }
# The n-th result of method m (1-based).
nres() { grep -E "^vomraapi::$1, arguments: " "$W/log" | sed -n "$2p" | grep -qE "result: $3\$"; }
# call [!]method element=value...: one call, values written as they stand.
call() {
	local m=$1 ign=""
	shift
	if [ "${m#!}" != "$m" ]; then
		m=${m#!}
		ign=' ignoreError="1"'
	fi
	local body="" kv
	for kv in "$@"; do
		body+="<${kv%%=*}>${kv#*=}</${kv%%=*}>"
	done
	echo "<call method=\"$m\"$ign>$body</call>"
}
probe() { # element, result path: its bounds "l t r b"
	call eval "resultPath=$2" "argument=" "cscript=int main () { ItemRef i = item::alloc (); float l, t, r, b; item::define (i, 0, $1); frame::bbox (i, &amp;l, &amp;t, &amp;r, &amp;b); sprintf (gOutput, \"%.0f %.0f %.0f %.0f\", l, t, r, b); return 0; }"
}
pages() { pdfinfo "$W/o.pdf" | sed -n 's/^Pages: *//p'; }

# 1. Counts into files of a new folder; a folder as result path.
calls "$W/c1.xml" "$(call documentGetSpreadCount path= options= "resultPath=$W/new/s")" \
	"$(call documentGetPageCount path= options= "resultPath=$W/new/p")" \
	"$(call '!documentGetPageCount' path= options= "resultPath=$W")"
run_calls "$W/c1.xml"
checks "counts" 'nres documentGetSpreadCount 1 0;nres documentGetPageCount 1 0;test "$(cat $W/new/s)" = 3'
checks "counts: files" 'test "$(cat $W/new/p)" = 5;test "$(stat -c %s $W/new/p)" = 1;nres documentGetPageCount 2 -1'

# 2. The frame: a missing element id, the call log, a hexadecimal id, the
# scoped title without a scope word.
calls "$W/c2.xml" "$(call '!elementDelete' path= options= resultPath=)" \
	"$(call elementDelete path= elementID=0xC9 options= resultPath=)"
run_calls "$W/c2.xml"
checks "frame" 'res elementDelete 538674;res elementDelete 0'
check "frame: failure lines" grep -qzF $'Element.delete\n    * Failed * parsing p_ElementID\n < Result: 538674' "$W/main.txt"
checks "frame: 201 deleted" 'test -s $W/o.pdf;! pdftotext $W/o.pdf - | grep -q Kilo'
calls "$W/c2b.xml" "$(call elementDelete path= elementID=202 options='layers:+"Hidden"' resultPath=)"
run_calls "$W/c2b.xml"
check "log off: result line only" sh -c "grep -B1 -F ' < Result: 0' '$W/main.txt' | head -1 | grep -qvF 'Element.delete'"
run_calls "$W/c2b.xml" --logx "$W/api.log"
check "log on" grep -qzF $'Element.delete\n      (string)             path  \n' "$W/main.txt"
check "log on: element id" grep -qF '        (int32)        elementID  202' "$W/main.txt"

# 3. Geometry, each on a fresh document, then the bounds of 201.
geo() { # name, expected bounds, expected result, call
	calls "$W/g.xml" "$4" "$(probe 201 "$W/q")"
	rm -f "$W/q"
	run_calls "$W/g.xml"
	checks "$1" "grep -qE 'result: $3\$' <(grep -E '^vomraapi::element' $W/log);test \"\$(cat $W/q)\" = '$2'"
}
geo "move by" "150 120 350 170" 0 "$(call elementMove path= elementID=201 left=50 top=20 parent=99 options= resultPath=)"
geo "move, lower-case scope" "150 120 350 170" 0 \
	"$(call elementMove path= scope=spread parent=99 elementID=201 left=50 top=20 options= resultPath=)"
geo "move, spread out of range" "100 100 300 150" 538636 \
	"$(call '!elementMove' path= scope=SPREAD parent=3 elementID=201 left=50 top=20 options= resultPath=)"
geo "move to" "10 20 210 70" 0 \
	"$(call elementMove path= scope=PAGE parent=0 elementID=201 left=10 top=20 options=move-relative:false resultPath=)"
geo "transform" "100 100 400 180" 0 \
	"$(call elementTransform path= elementID=201 options='width:300;height:80;reference-point:lt' resultPath=)"
geo "transform, no change" "100 100 300 150" 538648 \
	"$(call '!elementTransform' path= elementID=201 options='scale-x:1;scale-y:1' resultPath=)"
calls "$W/c3.xml" "$(call elementDelete path= elementID=201 options= resultPath=)" \
	"$(call '!elementDelete' path= elementID=201 options= resultPath=)"
run_calls "$W/c3.xml"
checks "delete twice" 'nres elementDelete 1 0;nres elementDelete 2 538638'

# 4. An element on the invisible layer is out of scope unless named.
calls "$W/c4.xml" "$(call '!elementDelete' path= elementID=202 options= resultPath=)" \
	"$(call elementDelete path= elementID=202 options='layers:+"Hidden"' resultPath=)"
run_calls "$W/c4.xml"
checks "hidden layer" 'nres elementDelete 1 538638;nres elementDelete 2 0'

# 5. An image into the empty frame at its top left, with its flag file;
# an empty path takes it out; a missing path fails.
calls "$W/c5.xml" "$(call elementSetImage path= elementID=204 "imagePath=$W/red.png" options=image-pos:topleft "resultPath=$W/i")"
run_calls "$W/c5.xml"
checks "image" 'res elementSetImage 0;test "$(cat $W/i)" = 1;test "$(pdfimages -list $W/o.pdf | tail -n +3 | wc -l)" = 1'
checks "image: placed" 'test "$(rgb $W/o.pdf 352 502)" = "255 0 0";test "$(rgb $W/o.pdf 348 498)" = "255 255 255"'
calls "$W/c5b.xml" "$(call elementSetImage path= elementID=204 "imagePath=$W/red.png" options=image-pos:topleft resultPath=)" \
	"$(call elementSetImage path= elementID=204 imagePath= options= resultPath=)" \
	"$(call '!elementSetImage' path= elementID=204 options= resultPath=)"
run_calls "$W/c5b.xml"
checks "image removed" 'nres elementSetImage 2 0;test "$(pdfimages -list $W/o.pdf | tail -n +3 | wc -l)" = 0'
checks "image: missing path" 'nres elementSetImage 3 538674;grep -qF "parsing p_ImagePath" $W/main.txt'

# elementSetValue is not carried out; with a result path the file tells it.
calls "$W/c5c.xml" "$(call '!elementSetValue' path= elementID=201 elementFragment= value=x options= resultPath=)" \
	"$(call elementSetValue path= elementID=201 elementFragment= value=x options= "resultPath=$W/v")"
run_calls "$W/c5c.xml"
checks "set value" 'nres elementSetValue 1 -1199;nres elementSetValue 2 0;test "$(cat $W/v)" = 0'

# 7. Scripts: the argument unchanged, a failing script keeps the old file,
# a too long write into gOutput fails, stored actions by id.
arg='say &quot;hi&quot;'
copy='int main () { strcpy (gOutput, gArgument); return 0; }'
calls "$W/c7.xml" "$(call eval "resultPath=$W/e" "argument=$arg" "cscript=$copy")" \
	"$(call '!eval' "resultPath=$W/e" "argument=$arg" 'cscript=int main () { x = 1; return 0; }')" \
	"$(call '!eval' "resultPath=$W/e2" argument= 'cscript=int main () { gOutput[33554432] = 1; return 0; }')"
run_calls "$W/c7.xml"
checks "eval" 'nres eval 1 0;test "$(cat $W/e)" = "say \"hi\"";nres eval 2 538624;nres eval 3 538624;test ! -e $W/e2'
for a in 'x\' 'a\"b' $'l1\nl2'; do
	esc=$(printf '%s' "$a" | sed 's/"/\&quot;/g')
	calls "$W/c7b.xml" "$(call eval "resultPath=$W/a" "argument=$esc" "cscript=$copy")"
	rm -f "$W/a"
	run_calls "$W/c7b.xml"
	check "argument: $a" test "$(cat "$W/a"; echo .)" = "$a."
done
cp -r "$src/tests/fixtures/xmldata" "$W/pool"
mkdir -p "$W/pool/actions"
# The stored form of a script file: scrambled through the table of the
# program's sources with the base value 1 after the sixth byte.
python3 - "$src/src/base/textcipher.cpp" "$W/pool/actions/7.crpt" <<'PY'
import re, sys
t = open(sys.argv[1]).read()
m = [int(x, 16) for x in re.findall(r'0x([0-9A-F]{2})', t[t.index('chmap[255] = {'):t.index('};', t.index('chmap[255] = {'))])]
org = b'int main () { sprintf (gOutput, "<%s>", gArgument); return 0; }'
base = 1
out = bytearray(m[(c + base) % 255] for c in org[:6]) + bytes([base]) + bytearray(m[(c + base) % 255] for c in org[6:])
open(sys.argv[2], 'wb').write(out)
PY
cat >"$W/conn.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<connections><connection><id>1</id><name>x</name><type>xml</type><server>$W/pool</server><user></user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection></connections>
EOF
calls "$W/c7c.xml" "$(call exec "resultPath=$W/x" argument=a actionID=7)" \
	"$(call exec "resultPath=$W/x0" argument=a actionID=0)"
run_calls "$W/c7c.xml" -c "$W/conn.xml" -l x
checks "exec" 'nres exec 1 0;test "$(cat $W/x)" = "<a>";nres exec 2 0;test ! -e $W/x0'
calls "$W/c7d.xml" "$(call documentClose "path=$W/B.vezi" options=)" "$(call '!documentGetPageCount' path= options= resultPath=)" \
	"$(call eval "resultPath=$W/d" argument= 'cscript=int main () { sprintf (gOutput, "[%s]", gDocumentPath); return 0; }')"
run_calls "$W/c7d.xml"
checks "closed" 'res documentGetPageCount 538631;test "$(cat $W/d)" = "[]"'

# 8. The last of two documentId attributes stays.
kv() { echo "&lt;keyvalue&gt;&lt;key&gt;documentId&lt;/key&gt;&lt;value&gt;$1&lt;/value&gt;&lt;/keyvalue&gt;"; }
calls "$W/c8.xml" "$(call documentGetPageCount path= "options=xml-attributes:&lt;a&gt;$(kv D1)$(kv D2)&lt;/a&gt;" resultPath=)" \
	"$(call eval "resultPath=$W/id" argument= 'cscript=int main () { strcpy (gOutput, gDocumentID); return 0; }')"
run_calls "$W/c8.xml"
check "document id" test "$(cat "$W/id")" = D2

finish
