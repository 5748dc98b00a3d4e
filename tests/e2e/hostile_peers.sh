#!/usr/bin/env bash
# Every wait and every size of a run is bounded (base/runlimits.h), as a
# table of hostile peers and files, each row a run of the program that ends
# within its bound with a message naming the input and leaves nothing half
# written: an asset store that never answers or answers without end, a URL
# image that claims 10 GiB or never answers, a SOAP server that sends a byte
# now and then (loopback peers of lib/hostile_server.py); a call adding two
# billion pages; FIFOs and folders named on the command line or included by
# a script; four looping EPS files; 5000 dotted lines over 50 pages; 10^5
# nested tags for html::tidy; a stale temporary file of the safe writer.
#
# In CI the limits are lowered through their settings (VOMRA_LIMIT_...), so
# that no row waits for a full time-out. With FULL=1 they keep their
# defaults and each row prints a line of the table "row | exit | wall s |
# peak RSS MB | left on disk" (bench/hostile_bounds.sh runs it so).
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/servers.sh"
source "$src/tests/e2e/lib/image_doc.sh"
setup
cd "$W" || exit 1
mkdir -p "$W/cache" "$W/d"
FULL=${FULL:-}
E="$src/examples/one-page.vezi"
TABLE="$W/table"
: >"$TABLE"

# row NAME BOUND LIMITS -- ARGS...: runs the program with ARGS under the
# row's settings (LIMITS: "A=1 B=2", lowered in CI only), guarded at BOUND +
# 60 s; output in $W/NAME.log and with the log file of -v in $W/log, exit
# code in $rc, wall seconds in
# $wall, peak RSS in MB in $rss. The row must end within BOUND seconds and
# under 500 MB.
row() {
	local name=$1 bound=$2 limits=$3 envs=() l
	shift 4
	rm -rf "$W/d"
	mkdir -p "$W/d"
	for l in $limits; do
		[ -n "$FULL" ] || envs+=("VOMRA_LIMIT_$l")
	done
	env "${envs[@]}" HOME="$W/home" /usr/bin/time -f '%e %M' -o "$W/$name.time" \
		timeout -k 5 $((bound + 60)) "$P" --no_bash_colors -x "$W/cache" -v "$W/$name.v" "$@" >"$W/$name.log" 2>&1
	rc=$?
	cat "$W/$name.log" "$W/$name.v" >"$W/log" 2>/dev/null
	read -r wall rss <"$W/$name.time" 2>/dev/null || { wall=-1 rss=0; }
	[ "$(wc -l <"$W/$name.time")" -gt 1 ] && read -r wall rss < <(tail -n 1 "$W/$name.time")
	rss=$((rss / 1024))
	check "$name: ends within ${bound} s (took $wall s)" awk -v w="$wall" -v b="$bound" 'BEGIN { exit !(w >= 0 && w <= b) }'
	check "$name: under 500 MB (took $rss MB)" test "$rss" -lt 500
}
# note NAME LEFT: a line of the table.
note() { printf '%s | %s | %s | %s | %s\n' "$1" "$rc" "$wall" "$rss" "$2" >>"$TABLE"; }
# left DIR: what DIR holds (names, hidden ones too), or "nothing".
left() { local l; l=$(cd "$1" 2>/dev/null && find . -mindepth 1 -printf '%P ' | sort); echo "${l:-nothing}"; }

serve hostile "$W/hostile.port" python3 "$src/tests/e2e/lib/hostile_server.py" "$W/hostile.port" "$W/requests" 900 ||
	{ finish; exit; }
H="http://127.0.0.1:$(cat "$W/hostile.port")"

# --- 1, 2: the asset store of a data pool (a soap entry "AEM@<store>") ---
aem() {
	printf '<?xml version="1.0"?>\n<connections><connection><id>1</id><name>a</name><type>soap</type><server>AEM@%s</server><user>u</user><password>p</password><client>/content/dam/pool</client><db></db><lang>/content/dam/pool</lang><passcredentials>0</passcredentials></connection></connections>\n' \
		"$1" >"$W/aem.xml"
}
aem "$H/silent"
row "1 asset store never answers" 150 "CONNECT_SECONDS=2 TRANSFER_SECONDS=3" -- -c "$W/aem.xml" -l a -i "$E" -o "$W/d/o1.pdf"
checks "1 asset store never answers" "test \$rc = 13;has \"Cannot connect to 'a'.\";has 'VOMRA_LIMIT_TRANSFER_SECONDS';has '$H/silent/content/dam/pool'"
note "1 asset store never answers" "$(left "$W/d")"
aem "$H/endless"
row "2 asset store answers without end" 150 "ANSWER_BYTES=1000000" -- -c "$W/aem.xml" -l a -i "$E" -o "$W/d/o2.pdf"
checks "2 asset store answers without end" "test \$rc = 13;has 'VOMRA_LIMIT_ANSWER_BYTES';has '$H/endless/content/dam/pool'"
note "2 asset store answers without end" "$(left "$W/d")"

# --- 3, 4: URL images (two empty graphic frames f and g) ---
mkdir -p "$W/u"
link() { # the script linking f (and g) to the URLs
	cat >"$W/link.c" <<EOF
int main ()
{
	ItemList l = itemlist::allframes ();
	ItemRef f = item::alloc ();
	ItemRef g = item::alloc ();
	itemlist::get (l, f, 0);
	itemlist::get (l, g, 1);
	printf ("<%d>\n", frame::link_url (f, "$1"));
	printf ("<%d>\n", frame::link_url (g, "$2"));
	return 0;
}
EOF
}
cp "$src/tests/fixtures/vezi/urllink/doc.vezi" "$W/u/doc.vezi"
link "$H/huge/a.png" "$H/huge/b.png"
row "3 URL image of 10 GiB" 150 "DOWNLOAD_BYTES=1000000" -- -i "$W/u/doc.vezi" -o "$W/d/o3.pdf" -e "$W/link.c"
checks "3 URL image of 10 GiB" "has 'VOMRA_LIMIT_DOWNLOAD_BYTES';has '$H/huge/a.png';test -z \"\$(find '$W/u/doc_Links' -type f ! -path '*/etags/*' 2>/dev/null)\""
note "3 URL image of 10 GiB" "$(left "$W/u/doc_Links")"
rm -rf "$W/u/doc_Links"
link "$H/silent/a.png" "$H/silent/b.png"
row "4 URL images never answer" 180 "TRANSFER_SECONDS=2 DOCUMENT_URL_SECONDS=3" -- -i "$W/u/doc.vezi" -o "$W/d/o4.pdf" -e "$W/link.c"
checks "4 URL images never answer" "has '$H/silent/a.png';has '$H/silent/b.png';has 'VOMRA_LIMIT_DOCUMENT_URL_SECONDS'"
note "4 URL images never answer" "$(left "$W/u/doc_Links")"

# --- 5: a SOAP server sending one byte every 2 s ---
printf '<?xml version="1.0"?>\n<connections><connection><id>1</id><name>s</name><type>soap</type><server>%s</server><user>u</user><password>p</password><client>cl</client><db></db><lang>de</lang><passcredentials>0</passcredentials></connection></connections>\n' \
	"$H/trickle/soap/" >"$W/soap.xml"
row "5 SOAP answer a byte every 2 s" 150 "TRANSFER_SECONDS=5" -- -c "$W/soap.xml" -l s -i "$E" -o "$W/d/o5.pdf"
checks "5 SOAP answer a byte every 2 s" "test \$rc != 0;has \"Cannot connect to 's'.\""
note "5 SOAP answer a byte every 2 s" "$(left "$W/d")"

# --- 6: a call adding two billion pages; calls of one file adding more
# than the file may add together ---
printf '<calls>\n<call method="addSpreadOrPage"><path></path><scope>PAGE</scope><parent>0</parent><count>2000000000</count><masterPageName></masterPageName><options></options><resultPath></resultPath></call>\n</calls>\n' >"$W/pages.xml"
row "6 call adds 2000000000 pages" 150 "CALL_FILE_PAGES=20" -- -i "$E" -j "$W/pages.xml" -o "$W/d/o6.pdf"
pages=$(pdfinfo "$W/d/o6.pdf" 2>/dev/null | awk '$1 == "Pages:" { print $2 }')
limit=$([ -n "$FULL" ] && echo 2000 || echo 20)
checks "6 call adds 2000000000 pages" "test \$rc = 0;has 'count 2000000000 asks for more than $limit pages';has 'VOMRA_LIMIT_CALL_FILE_PAGES';test '$pages' = $((limit + 1))"
note "6 call adds 2000000000 pages" "o6.pdf of $pages pages"
rm -f "$W/d/o6.pdf"
# Three calls each asking for three fifths of the file's pages: the second
# gets the rest, the third none; each says so.
each=$((limit * 3 / 5))
{
	echo '<calls>'
	for i in 1 2 3; do
		echo "<call method=\"addSpreadOrPage\"><path></path><scope>PAGE</scope><parent>0</parent><count>$each</count><masterPageName></masterPageName><options></options><resultPath></resultPath></call>"
	done
	echo '</calls>'
} >"$W/pages3.xml"
row "6 three calls of one file" 150 "CALL_FILE_PAGES=20" -- -i "$E" -j "$W/pages3.xml" -o "$W/d/o6.pdf"
pages=$(pdfinfo "$W/d/o6.pdf" 2>/dev/null | awk '$1 == "Pages:" { print $2 }')
checks "6 three calls of one file" "test \$rc = 0;has 'count $each asks for more than $((limit - each)) pages';has 'count $each asks for more than 0 pages';test '$pages' = $((limit + 1))"
note "6 three calls of one file" "o6.pdf of $pages pages"
rm -f "$W/d/o6.pdf"

# --- 7, 11: FIFOs and folders on the command line and in #include ---
# -p is read after a login: the pool of the loopback fake asset store.
PANEL='<panelstatements><panelstatement><id>1</id><statement>x</statement></panelstatement></panelstatements>'
printf '{"files": {"/content/dam/pool/panelstatements.xml": "%s", "/api/assets/pool/panelstatements.xml": "%s"}}\n' \
	"$PANEL" "$PANEL" >"$W/store.json"
serve store "$W/store.port" python3 "$src/tests/e2e/lib/asset_server.py" "$W/store.port" "$W/store.requests" "$W/store.json" ||
	{ finish; exit; }
aem "http://127.0.0.1:$(cat "$W/store.port")"
mkfifo "$W/fifo" "$W/fifo.c" "$W/fifo.vezi"
mkdir -p "$W/folder"
printf '#include "%s"\nint main () { return 0; }\n' "$W/fifo" >"$W/inc.c"
while IFS='|' read -r name want message args; do
	eval "set -- $args"
	row "$name" 30 "" -- "$@"
	checks "$name" "test \$rc = $want;has \"$message\""
	note "$name" "$(left "$W/d")"
done <<EOF
7 -i FIFO|4|Input file not found : '$W/fifo.vezi'.|-i "$W/fifo.vezi" -o "$W/d/o.pdf"
7 -j FIFO|0|Javascript data file '$W/fifo' not found.|-i "$E" -j "$W/fifo" -o "$W/d/o.pdf"
7 -c FIFO|3|Connections file missing or not found : '$W/fifo'.|-c "$W/fifo" -i "$E" -o "$W/d/o.pdf"
7 -m FIFO|15|Cannot apply merge schedule '$W/fifo'|-i "$E" -m "$W/fifo" -o "$W/d/o.pdf"
7 -P FIFO|2|Error while registering fontnames '$W/fifo'.|-P "$W/fifo" -i "$E" -o "$W/d/o.pdf"
7 -p FIFO with a login|11|Products XML missing or not found : '$W/fifo'.|-c "$W/aem.xml" -l a -p "$W/fifo" -o "$W/d/o.pdf"
7 #include FIFO|5|cannot open file|-i "$E" -e "$W/inc.c" -o "$W/d/o.pdf"
11 -e folder|5|Action '$W/folder' not found or empty|-i "$E" -e "$W/folder" -o "$W/d/o.pdf"
11 -e FIFO|5|Action '$W/fifo.c' not found or empty|-i "$E" -e "$W/fifo.c" -o "$W/d/o.pdf"
11 -p missing without a login|8|Connection (options -l, or --l_type, --l_service, ...) missing.|-p "$W/none.xml" -o "$W/d/o.pdf"
EOF
rm -f "$W/d/o.pdf"

# --- 8: four different looping EPS files in one document ---
mkdir -p "$W/eps"
for i in 0 1 2 3; do
	printf '%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 100 100\n%% file %d\n{ } loop\nshowpage\n' "$i" >"$W/eps/loop$i.eps"
done
image_doc "$W/eps.vezi" "$W"/eps/loop{0,1,2,3}.eps
row "8 four looping EPS files" 155 "CONVERSION_SECONDS=2 RUN_CONVERSION_SECONDS=3" -- -i "$W/eps.vezi" -o "$W/d/o8.pdf"
checks "8 four looping EPS files" "has 'VOMRA_LIMIT_RUN_CONVERSION_SECONDS';has '$W/eps/loop3.eps';test -s '$W/d/o8.pdf'"
note "8 four looping EPS files" "$(left "$W/d") (cache: $(find "$W/cache" -name '.tooltmp_*' | wc -l) tool folders)"
rm -f "$W/d/o8.pdf"

# --- 9: 5000 dotted lines over 50 pages ---
python3 "$src/tests/e2e/lib/hostile_sizes.py" dots "$W/dots.vezi" 5000 50
row "9 5000 dotted lines on 50 pages" 120 "" -- -i "$W/dots.vezi" -o "$W/d/o9.pdf"
size=$(stat -c %s "$W/d/o9.pdf" 2>/dev/null || echo 0)
checks "9 5000 dotted lines on 50 pages" "test \$rc = 0;has 'dot shapes in the document drawn as dash patterns';test $size -lt 5000000"
note "9 5000 dotted lines on 50 pages" "o9.pdf of $size bytes"
rm -f "$W/d/o9.pdf"

# --- 10: html::tidy of 10^5 nested tags ---
python3 - "$W/tidy.c" "$W/flat.c" <<'PY'
import sys
n = 100000
for out, text in ((sys.argv[1], "<b>" * n + "deepword" + "</b>" * n),
                  (sys.argv[2], "<b>w</b>" * n + "<b>deepword</b>")):
    open(out, "w").write('int main ()\n{\n\tString s = string::alloc ();\n'
                         '\tstring::set (s, html::tidy ("%s"));\n'
                         '\tprintf ("[%%s]\\n", string::get (s));\n'
                         '\treturn 0;\n}\n' % text)
PY
row "10 html::tidy of 10^5 nested tags" 60 "" -- -i "$E" -e "$W/tidy.c" -o "$W/d/o10.pdf"
checks "10 html::tidy of 10^5 nested tags" "test \$rc = 0;has '<b>deepword</b>';has '[<!DOCTYPE html>';has 'VOMRA_LIMIT_TIDY_NESTING'"
note "10 html::tidy of 10^5 nested tags" "$(left "$W/d")"
# The same number of flat tags, for comparison.
row "10 html::tidy of 10^5 flat tags" 60 "" -- -i "$E" -e "$W/flat.c" -o "$W/d/o10.pdf"
checks "10 html::tidy of 10^5 flat tags" "test \$rc = 0;has '<b>deepword</b>';hasnt 'VOMRA_LIMIT_TIDY_NESTING'"
note "10 html::tidy of 10^5 flat tags" "$(left "$W/d")"
rm -f "$W/d/o10.pdf"

# --- 12: a temporary file left by a write killed with -9 ---
mkdir -p "$W/save"
cp "$E" "$W/save/doc.vezi"
sh -c 'exit 0' &
dead=$!
wait "$dead"
stale="$W/save/.doc.vezi.tmp${dead}_1"
printf 'half a document' >"$stale"
row "12 stale temporary file of --save" 60 "" -- -i "$W/save/doc.vezi" --save "$W/save/doc.vezi" -o "$W/d/o12.pdf"
checks "12 stale temporary file of --save" "test \$rc = 0;test ! -e '$stale';test -s '$W/save/doc.vezi'"
note "12 stale temporary file of --save" "$(left "$W/save")"

# Every row is within loopback: the peer saw requests of rows 1 to 5 only.
check "the hostile peer was asked" test -s "$W/requests"
if [ -n "$FULL" ]; then
	echo "row | exit | wall s | peak RSS MB | left on disk"
	cat "$TABLE"
fi
finish
