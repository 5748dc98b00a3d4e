#!/usr/bin/env bash
# URL-linked images take only what they may: a link label of any other
# scheme than http and https sends nothing (a loopback listener,
# lib/hostile_server.py, records every connection, and redirects a web
# request to a local file), a link folder that is a symbolic link takes no download, a
# document whose download time is used up skips its remaining images at once
# and says how many, and the console gets one line per download (and its
# reason when it fails), never a line per chunk, and no colour codes with
# --no_bash_colors. Documents: two empty graphic frames f and g
# (urllink/doc.vezi), and a generated one of many linked frames.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
source "$src/tests/e2e/lib/servers.sh"

mkdir -p "$W/root/img" "$W/w"
convert -size 20x10 xc:blue "$W/root/img/a.png"
printf 'SECRET-BYTES' >"$W/secret.png"
cp "$src/tests/fixtures/vezi/urllink/doc.vezi" "$W/w/doc.vezi"
serve url "$W/port" python3 "$src/tests/e2e/lib/url_server.py" "$W/root" "$W/port" "$W/requests" || { finish; exit; }
U="http://127.0.0.1:$(cat "$W/port")"
serve listen "$W/lport" python3 "$src/tests/e2e/lib/hostile_server.py" "$W/lport" "$W/heard" 60 || { finish; exit; }
L="127.0.0.1:$(cat "$W/lport")"
LINKS=$W/w/doc_Links
: >"$W/heard"

# run NAME SCRIPT-BODY [OPTIONS...]: the body inside main on $ROW_DOC (doc.vezi
# unless set), f and g its first two frames; the console in $W/NAME.out, the
# log of -v in $W/NAME.v, both in $W/log; exit code in $rc.
run() {
	local name=$1 body=$2
	shift 2
	printf 'int main ()\n{\n\tItemList l = itemlist::allframes ();\n\tItemRef f = item::alloc ();\n\tItemRef g = item::alloc ();\n\titemlist::get (l, f, 0);\n\titemlist::get (l, g, 1);\n%s\n\treturn 0;\n}\n' \
		"$body" >"$W/$name.c"
	HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "${ROW_DOC:-$W/w/doc.vezi}" -e "$W/$name.c" -o "$W/o.pdf" \
		-v "$W/$name.v" "$@" >"$W/$name.out" 2>&1
	rc=$?
	cat "$W/$name.out" "$W/$name.v" >"$W/log" 2>/dev/null
}
# files DIR: the files below DIR (none: empty).
files() { find "$1" -type f 2>/dev/null | sort; }

# 1. Other schemes: refused before anything is sent, with a console line
# naming the URL; nothing lands in the link folder.
while IFS='|' read -r name url; do
	rm -rf "$LINKS"
	: >"$W/heard"
	run "$name" "printf (\"<%d>\\n\", frame::link_url (f, \"$url\"));"
	checks "$name" "test \$rc = 0;has '<1298>';test ! -s '$W/heard'"
	check "$name: the console names the URL" grep -qF "The URL '$url' is refused: only http and https URLs are fetched" "$W/$name.out"
	check "$name: nothing in the link folder" test -z "$(files "$LINKS")"
done <<EOF2
gopher|gopher://$L/_HELLO
telnet|telnet://$L
ftp|ftp://$L/a.png
file|file://$W/secret.png
upper case FILE|FILE://$W/secret.png
EOF2

# 2. A web URL whose server redirects to a local file: the redirect is not
# followed (nor would libcurl follow it to a file), the file is not fetched.
rm -rf "$LINKS"
: >"$W/heard"
run redirect "printf (\"<%d>\\n\", frame::link_url (f, \"http://$L/tofile$W/secret.png\"));"
checks redirect "test \$rc = 0;has '<1298>';has 'HTTP response code 302'"
check "redirect: only web requests" test "$(grep -c '^\(HEAD\|GET\) /tofile' "$W/heard")" = "$(grep -c accepted "$W/heard")"
check "redirect: the local file is not copied" sh -c "! grep -rqF SECRET-BYTES '$W/w' '$W/cache' 2>/dev/null"

# 3. A link folder that is a symbolic link, or whose etags folder is one:
# refused with a message, nothing lands where the link points.
while IFS='|' read -r name link target; do
	rm -rf "$LINKS" "$W/elsewhere"
	mkdir -p "$W/elsewhere" "$LINKS"
	rmdir "$LINKS"
	[ "$link" = "$LINKS" ] || mkdir -p "$LINKS"
	ln -s "$target" "$link"
	run "$name" "printf (\"<%d>\\n\", frame::link_url (f, \"$U/img/a.png\"));"
	checks "$name" "test \$rc = 0;has '<1298>'"
	check "$name: the message" grep -qF "The link folder '$LINKS' is a symbolic link or lies outside the document's folder" "$W/$name.out"
	check "$name: nothing where the link points" test -z "$(files "$W/elsewhere")"
	check "$name: no download" sh -c "! grep -q '^GET ' '$W/requests'"
	: >"$W/requests"
done <<EOF2
link folder|$LINKS|$W/elsewhere
etags folder|$LINKS/etags|$W/elsewhere
EOF2
# 3b. A symbolic link planted at a download's own name in a real link folder
# (the image, or its etags file): the link itself is replaced by the
# download, the file it named outside keeps its bytes, and the log says so.
local_name=$(printf '%s' "${U#http://}/img/a.png" | md5sum | cut -d' ' -f1)_a
while IFS='|' read -r name planted; do
	rm -rf "$LINKS" "$W/elsewhere"
	mkdir -p "$W/elsewhere" "$LINKS/etags"
	printf 'OUTSIDE' >"$W/elsewhere/victim"
	ln -s "$W/elsewhere/victim" "$planted"
	run "$name" "printf (\"<%d>\\n\", frame::link_url (f, \"$U/img/a.png\"));"
	checks "$name" "test \$rc = 0;has '<0>'"
	check "$name: the file outside is unchanged" test "$(cat "$W/elsewhere/victim")" = OUTSIDE
	check "$name: the link is replaced by a file" sh -c "test ! -L '$planted' && test -f '$planted'"
	check "$name: the log names the link" grep -qF "'$planted' is a symbolic link: the download replaces the link" "$W/$name.v"
done <<EOF2
planted image|$LINKS/$local_name.png
planted etag|$LINKS/etags/$local_name.txt
EOF2
check "planted links: the downloaded image is the server's" cmp -s "$LINKS/$local_name.png" "$W/root/img/a.png"
rm -rf "$LINKS"
run "plain link folder" "printf (\"<%d>\\n\", frame::link_url (f, \"$U/img/a.png\"));"
checks "plain link folder" "test \$rc = 0;has '<0>';test -s '$LINKS/etags/$(printf '%s' "${U#http://}/img/a.png" | md5sum | cut -d' ' -f1)_a.txt'"

# 4. The console: a large download prints no line per chunk (the log of -v
# keeps them), a failed one its reason with the limit's name, and nothing
# is coloured.
rm -rf "$LINKS"
run big "printf (\"<%d>\\n\", frame::link_url (f, \"$U/big/2\"));"
checks big "test \$rc = 0;test \$(find '$LINKS' -maxdepth 1 -type f -size 2048k | wc -l) = 1"
check "big: no chunk lines on the console" sh -c "! grep -q writeCallback '$W/big.out'"
check "big: the chunk lines in the log" grep -q "writeCallback : [0-9]* bytes" "$W/big.v"
check "big: one download line" test "$(grep -c "Downloading '$U/big/2' DONE" "$W/big.out")" = 1
rm -rf "$LINKS"
VOMRA_LIMIT_DOWNLOAD_BYTES=100000 run toolarge "printf (\"<%d>\\n\", frame::link_url (f, \"$U/big/2\"));"
checks toolarge "test \$rc = 0;has '<1298>'"
check "toolarge: the reason on the console" grep -qF "Download of '$U/big/2' failed: The image is larger than 100000 bytes (VOMRA_LIMIT_DOWNLOAD_BYTES)" "$W/toolarge.out"
check "no colour codes with --no_bash_colors" sh -c "! grep -q \$'\\033' '$W/big.out' '$W/toolarge.out' '$W/gopher.out'"
"$P" --no_bash_colors -h >"$W/help.out" 2>&1
check "no colour codes in the help with --no_bash_colors" sh -c "! grep -q \$'\\033' '$W/help.out'"

# 5. The document's download time: a stalled download uses it up (lowered
# to 1 s), the 300 images of the update that follows are skipped without a
# request, and one line says so when the document closes.
python3 - "$W/w/many.vezi" "$U" <<'PY'
import sys
frames = "".join(
    f'<element id="{1000 + i}" textmodel="0" chainParentID="0" seq="0"><parents idgroup="0" pageID="0" textmodel="0"/>'
    f'<properties><bbox x="{(i % 40) * 10}" y="{(i // 40) * 10}" w="8" h="8" type="GraphicFrame" layer="120" shape="Rectangle" origin="lt"/></properties>'
    + ('' if i < 2 else f'<idlabels><idlabel key="dovant_Link" value="URL:{sys.argv[2]}/img/a.png?v={i}&#10;Type:Link"/></idlabels>')
    + '</element>' for i in range(302))
open(sys.argv[1], "w").write(
    '<?xml version="1.0" encoding="UTF-8"?><vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" '
    'pluginRevision="24810" documentPath="" documentName="many.vezi"><settings last_used_uid="9000" default_pagewidth="400" '
    'default_pageheight="400" facing_pages="false" first_page_type="right" startpage="1"/><layers><layer name="L" uid="120" '
    'visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/></layers><pages><page uid="160" num="0" '
    'width="400" height="400" pagetemplate="0" section_index="0"/></pages><elements>' + frames + '</elements></vkt:elementlist>')
PY
: >"$W/requests"
ROW_DOC=$W/w/many.vezi VOMRA_LIMIT_DOCUMENT_URL_SECONDS=1 run budget "printf (\"<%d>\\n\", frame::link_url (f, \"$U/stall/a.png\"));
	printf (\"<%d>\\n\", document::update_url_links ());"
checks budget "test \$rc = 0;has '<1298>';has '<1295>'"
check "budget: the stalled download's reason" grep -qF "Download of '$U/stall/a.png' failed: No complete answer" "$W/budget.out"
check "budget: no request for the skipped images" sh -c "! grep -q 'v=' '$W/requests'"
check "budget: one line with the count" test "$(grep -c "The download time of the document 'many.vezi' (1 s, VOMRA_LIMIT_DOCUMENT_URL_SECONDS) was used up: 301 URL images were skipped." "$W/budget.out")" = 1

finish
