#!/usr/bin/env bash
# Hostile documents end to end: strokes whose dots or dashes would be
# countless stay within a bounded content stream and say so once per item,
# items with numbers that are not finite or out of range are left out as an
# export problem while the rest of the page is drawn, page sizes outside
# what viewers accept are clamped or refused, and content this build does
# not draw is reported once per kind, and a document whose elements nest
# deeper than the reader takes is refused without a crash.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
mkdir -p "$W/cache"

# doc NAME PAGE-WIDTH PAGE-HEIGHT ELEMENTS: writes $W/NAME.vezi.
doc() {
	cat >"$W/$1.vezi" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810" documentPath="" documentName="$1.vezi">
 <settings last_used_uid="900" pageelements_shown="0" rgb_colorprofile="" cmyk_colorprofile="" color_priority="" default_pagewidth="300" default_pageheight="300" facing_pages="false" first_page_type="right"/>
 <layers><layer name="Layer 1" uid="110" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/></layers>
 <pages><page uid="160" num="0" width="$2" height="$3" pagetemplate="0" section_index="0"/></pages>
 <elements>
$4
 </elements>
</vkt:elementlist>
EOF
}
# item ID X Y W H SHAPE STROKE-TYPE STROKE-WEIGHT [MORE-PROPERTIES]: one page
# item with a black stroke and a red fill, on one line (for the tables).
item() {
	tr -d '\n' <<EOF
  <element id="$1" textmodel="0" chainParentID="0" seq="0">
   <parents idgroup="0" pageID="0" textmodel="0"/>
   <properties>
    <bbox x="$2" y="$3" w="$4" h="$5" type="" layer="110" shape="$6" origin="lt"/>
    <fillcolor name="" type="rgb" c1="255" c2="0" c3="0" c4="0" tint="-1"/>
    <stroke width="$8" type="$7" align="0" miter="4" cap="" join="">
     <color name="" type="rgb" c1="0" c2="0" c3="0" c4="0" tint="-1"/>
    </stroke>
    ${9:-}
   </properties>
  </element>
EOF
}
# run NAME [OPTIONS...]: exports $W/NAME.vezi to $W/NAME.pdf; output in
# $W/log, exit code in $rc, the uncompressed form in $W/NAME.qdf.
run() {
	local name=$1
	shift
	vomra -i "$W/$name.vezi" -o "$W/$name.pdf" "$@"
	rm -f "$W/$name.qdf"
	[ -f "$W/$name.pdf" ] && qpdf --qdf --object-streams=disable "$W/$name.pdf" "$W/$name.qdf" 2>/dev/null
}
count() { test "$(grep -cF -- "$1" "$W/log")" = "$2"; }
qpdf_clean() { qpdf --check "$W/$1.pdf" >"$W/qpdf" 2>&1 && grep -qF 'No syntax or stream encoding errors found' "$W/qpdf"; }
# The whole uncompressed document stays below this many bytes.
small() { test "$(stat -c %s "$W/$1.qdf")" -lt "$2"; }
media() { test "$(pdfinfo -box "$W/$1.pdf" 2>/dev/null | awk '$1 == "MediaBox:" { printf "%g %g %g %g", $2, $3, $4, $5 }')" = "$2"; }
# Red is drawn: the fill of the other item on the page.
red() { tr -s ' \n' '  ' <"$W/$1.qdf" | grep -aqF '1 0 0 rg'; }

# --- strokes: name | page w h | item | exit | checks ---
L=10000
rows=(
	"thin dots|$L 100|$(item 201 0 50 $L 0 Line dot 0.001)|0|count 'dotted stroke of' 1;has 'drawn solid';small dotsolid 300000"
	"dense dots|$L 100|$(item 201 0 50 $L 0 Line dot 0.2)|0|count 'dotted stroke of' 1;has 'drawn as a dash pattern';small dotpattern 300000"
	"japanese dots|$L 100|$(item 201 0 50 $L 0 Line japanesedots 0.2)|0|count 'dotted stroke of' 1;small japanese 300000"
	"dotted frame|5000 5000|$(item 201 10 10 4900 4900 Rectangle dot 0.05)|0|count 'frame 201: dotted stroke' 1;small dotframe 300000"
	"long dashes|1000 100|$(item 201 0 50 500000000 0 Line dashed 1)|0|count 'dashed stroke drawn solid' 1;small dashes 300000"
	"few dots|1000 100|$(item 201 0 50 1000 0 Line dot 2)|0|count 'dotted stroke of' 0"
)
names=(dotsolid dotpattern japanese dotframe dashes fewdots)
for i in "${!rows[@]}"; do
	IFS='|' read -r what size body code checks <<<"${rows[$i]}"
	n=${names[$i]}
	doc "$n" ${size% *} ${size#* } "$body"
	run "$n"
	check "$what: exit $code" test "$rc" = "$code"
	check "$what: qpdf check" qpdf_clean "$n"
	checks "$what" "$checks"
done

# --- values an item cannot be drawn with: the item is left out with an
# export problem, the red rectangle beside it is drawn ---
other=$(item 300 10 10 50 50 Rectangle solid 1)
rows=(
	"box not a number|$(item 201 nan 10 50 50 Rectangle solid 1)|box left is not a finite number"
	"infinite rotation|$(item 201 10 10 50 50 Rectangle solid 1 '<transform scaleX="1" scaleY="1" rot="inf" skew="0"/>')|rotation is not a finite number"
	"huge stroke weight|$(item 201 10 10 50 50 Rectangle solid 1e30)|stroke weight is out of range (1e+30)"
	"infinite corner|$(item 201 10 10 50 50 Rectangle solid 1 '<corners><simple type="rounded" radius="inf"/></corners>')|corner radius is not a finite number"
	"path offset not a number|$(item 201 10 10 50 50 Path solid 1 '<paths><path index="0" offsetx="nan" offsety="0" points="2 0.0 0.0 0.0 0.0 0.0 0.0 2 50.0 0.0 50.0 0.0 50.0 0.0 2 50.0 50.0 50.0 50.0 50.0 50.0"/></paths>')|path point x is not a finite number"
	"huge box|$(item 201 1e300 10 50 50 Rectangle solid 1)|box left is out of range"
)
for i in "${!rows[@]}"; do
	IFS='|' read -r what body message <<<"${rows[$i]}"
	doc "value$i" 300 300 "$other$body"
	run "value$i"
	check "$what: exit 0" test "$rc" = 0
	check "$what: qpdf check" qpdf_clean "value$i"
	check "$what: reported once" count "frame 201 not drawn: $message" 1
	check "$what: other item drawn" red "value$i"
done

# --- page sizes: name | width height | exit | checks ---
rows=(
	"huge page|1e300 500|0|count 'clamped to 14400 x 500' 1;media huge '0 0 14400 500'"
	"tiny page|0.01 500|0|count 'clamped to 1 x 500' 1;media tiny '0 0 1 500'"
	"infinite page|inf 500|6|count 'Page 1 (UID 160) cannot be exported' 1;test ! -e $W/infinite.pdf"
	"normal page|300 500|0|count 'clamped' 0;media normal '0 0 300 500'"
)
names=(huge tiny infinite normal)
for i in "${!rows[@]}"; do
	IFS='|' read -r what size code checks <<<"${rows[$i]}"
	n=${names[$i]}
	doc "$n" ${size% *} ${size#* } "$other"
	run "$n"
	check "$what: exit $code" test "$rc" = "$code"
	checks "$what" "$checks"
done

# --- content this build does not draw: one warning a kind in the main log ---
# The text of text frames prints now: nothing is reported for it.
cp "$src/examples/one-page.vezi" "$W/onepage.vezi"
run onepage -v "$W/main.log"
check "one page: exit 0" test "$rc" = 0
check "one page: no text warning" count "Text of" 0
check "one page: no other kind" count "not drawn (" 0
check "one page: text printed" sh -c "pdftotext -raw '$W/onepage.pdf' - | grep -qF 'Hello, world!'"
# Line ends: one line, naming the first item; hyperlinks are made, not reported.
arrows="$(item 201 10 100 100 0 Line solid 1 | sed 's/ cap=""/ start="arrow" cap=""/')$(item 202 10 120 100 0 Line solid 1 | sed 's/ cap=""/ end="bar" cap=""/')"
link=$(item 203 10 150 50 50 Rectangle solid 1 '<hyperlink UID="900" name="home" dest_type="url" dest_info="https://example.org/"/>')
doc kinds 300 300 "$other$arrows$link"
run kinds
check "kinds: exit 0" test "$rc" = 0
check "kinds: line ends" count "Line ends of 2 line(s) not drawn" 1
check "kinds: first line" has "arrowheads and other line ends are not drawn by this build yet), first: frame 201"
check "kinds: hyperlinks made, not reported" count "Hyperlinks of" 0
check "kinds: no text" count "Text of" 0
# P (the HTML capture block) draws nothing in a PDF; the others are drawn.
run onepage -a UehcpP
check "adornments: exit 0" test "$rc" = 0
check "adornments: the letters not drawn reported once" count "Adornments (-a P) not drawn" 1
check "adornments: the element overlay, cell edges and placeholder marks are drawn" count "Adornments (-a e" 0
# The HTML export draws F f U u e c P only: the other letters given are
# reported, in the order given (p: no placeholder marks; t, o: no wrap or
# overset marks; h, i: no hidden items or characters).
for c in "p:p" "ti:ti" "oh:oh" "UtpFo:tpo" "FfUuecP:"; do
	letters=${c%%:*} left=${c#*:}
	run onepage --desttype html -a "$letters"
	check "adornments in HTML -a $letters: exit 0" test "$rc" = 0
	if [ -n "$left" ]; then
		check "adornments in HTML -a $letters: $left reported" count "Adornments (-a $left) not drawn" 1
	else
		check "adornments in HTML -a $letters: nothing reported" count "Adornments (-a" 0
	fi
done

# --- elements nested 200,000 deep: the document is refused, nothing crashes ---
deep=$(python3 -c 'print("<e>" * 200000 + "</e>" * 200000)')
doc deep 300 300 "$deep"
run deep
check "deep: exit 4" test "$rc" = 4
check "deep: the nesting named" has "nesting deeper than 512"
check "deep: no PDF" test ! -e "$W/deep.pdf"
# Just within the bound the elements are read (and the item list is empty).
deep=$(python3 -c 'print("<e>" * 510 + "</e>" * 510)')
doc within 300 300 "$deep"
run within
check "within: exit 0" test "$rc" = 0
check "within: nothing about nesting" hasnt "nesting deeper"

finish
