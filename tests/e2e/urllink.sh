#!/usr/bin/env bash
# URL-linked images against a loopback file server (lib/url_server.py, which
# logs method, path, Authorization and Cookie of every request): linking a
# frame downloads the image into the document's link folder with its ETag
# side file and writes the link tag; a second link of the same unchanged URL
# asks only for heads; a 404 fails the download and the check; embedding
# removes the temporary image folder; URL passwords are sent as credentials
# but stored and logged only scrambled; removing a link keeps the image; and
# --urllink_update fetches missing images of a document it opens.
# Documents: two empty graphic frames f and g (urllink/doc.vezi), and one
# frame linked by its label (urllink/linked.vezi). Rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
source "$src/tests/e2e/lib/servers.sh"
source "$src/tests/e2e/lib/script_row.sh"

mkdir -p "$W/root/img" "$W/w" "$W/local"
convert -size 20x10 xc:blue "$W/root/img/a.png"
convert -size 20x10 xc:red "$W/local/red.png"
cp "$src/tests/fixtures/vezi/urllink/doc.vezi" "$W/w/doc.vezi"
serve url "$W/port" python3 "$src/tests/e2e/lib/url_server.py" "$W/root" "$W/port" "$W/requests" || { finish; exit; }
port=$(cat "$W/port")
U="http://127.0.0.1:$port"
N=$(printf '%s' "127.0.0.1:$port/img/a.png" | md5sum | cut -d' ' -f1)
LINKS=$W/w/doc_Links
ROW_DOC=$W/w/doc.vezi
methods() { awk '{printf "%s%s", sep, $1; sep=" "}' "$W/requests"; }
fresh() { : >"$W/requests"; }
images() { pdfimages -list "$W/o.pdf" | tail -n +3 | wc -l; }
pre='ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); ItemRef g = item::alloc (); int st = 7; String s = string::alloc ();
	itemlist::get (l, f, 0); itemlist::get (l, g, 1);'
urow() { local name=$1 want=$2 body=$3; shift 3; fresh; row "$name" "$want" "" "$pre $body" "$@"; }

# 1. A new link: head, download, head of the side file; the tags.
urow link 0 'printf ("<%d>\n", frame::link_url (f, "'"$U"'/img/a.png"));
	printf ("[%s]\n", frame::get_script_tag (f, "dovant_Link"));
	printf ("<%d %d %d>\n", frame::get_url_state (f), frame::get_url_alignment (f), frame::has_linked_url (f));' \
	"<0>" "[URL:$U/img/a.png" "Import:Okay" "<0 5 1>"
check "link: head, get, head" test "$(methods)" = "HEAD GET HEAD"
check "link: the file holds the bytes" cmp "$W/root/img/a.png" "$LINKS/${N}_a.png"
size=$(stat -c %s "$W/root/img/a.png")
check "link: the side file holds the head" test "$(cat "$LINKS/etags/${N}_a.txt")" = \
	"$(printf 'Last-Modified:Wed, 05 Jun 2024 10:20:30 GMT\nContent-Length:%s\nContent-Type:image/png\nETag:"e1"' "$size")"
check "link: the side file has no line end" test "$(tail -c 1 "$LINKS/etags/${N}_a.txt")" = '"'
check "link: the tag's lines" grep -qE "^Last-Updated:[0-9]{2}.[0-9]{2}.[0-9]{4} [0-9]{2}.[0-9]{2}.[0-9]{2}$" "$W/log"
check "link: Type:Link ends the tag" grep -qx "Type:Link\]" "$W/log"
check "link: one image in the PDF" test "$(images)" = 1

# frame::image with a URL takes the same way: linked through the URL link
# service, one download, the frame's link set.
convert -size 12x12 xc:green "$W/root/img/c.png"
urow image 0 'printf ("<%d %d %d>\n", frame::image (f, "'"$U"'/img/c.png"), frame::has_linked_url (f), frame::has_image (f));' \
	"<0 1 1>"
check "image: one GET" test "$(grep -c '^GET /img/c.png ' "$W/requests")" = 1
check "image: the image in the PDF" sh -c "pdfimages -list '$W/o.pdf' | tail -n +3 | awk '{print \$4 \" \" \$5}' | grep -qx '12 12'"
check "image: no missing image" hasnt "Missing image"
check "image: the file in the link folder" test -s "$LINKS/$(printf '%s' "127.0.0.1:$port/img/c.png" | md5sum | cut -d' ' -f1)_c.png"
rm -f "$LINKS"/*_c.png "$LINKS"/etags/*_c.txt

# 2. The same URL again: the file and its side file match the head, so
# heads only; f is placed from the existing file, g too, and an update of f
# is one head.
urow again 0 'printf ("<%d %d ", frame::link_url (f, "'"$U"'/img/a.png"), frame::link_url (g, "'"$U"'/img/a.png"));
	printf ("%d %d>\n", frame::has_image (g), frame::update_url_link (f));' \
	"<0 0 1 0>"
check "again: heads only" test "$(methods)" = "HEAD HEAD HEAD HEAD HEAD"
check "again: two images in the PDF" test "$(images)" = 2

# The URL badge (-a h) of a linked image shows its URL.
fresh
row badge 0 "-a h" "$pre"' frame::link_url (f, "'"$U"'/img/a.png");' ""
check "badge: the URL on the page" sh -c "pdftotext '$W/o.pdf' - | tr -d ' \n' | grep -qF '$U/img/a.png'"
check "badge: no warning" hasnt "not drawn"

# 3. A URL that answers 404: the download fails; a frame with an image whose
# URL answers 404 is in error and is not updated.
urow fail 0 'printf ("<%d>\n", frame::link_url (f, "'"$U"'/img/none.png"));
	frame::image (g, "'"$W"'/local/red.png");
	frame::set_script_tag (g, "URL:'"$U"'/img/none.png\nType:Link", "dovant_Link");
	printf ("<%d ", frame::check_url_link (g, &st)); printf ("%d %d %d>\n", st, frame::update_url_link (g), frame::has_image (g));' \
	"<1298>" "# URLLink ERROR:" "#    HTML Code 404." "<0 -1 1295 1>" "ERROR while checking URLLink state of frame"
check "fail: no file for the missing URL" sh -c "! ls '$LINKS' | grep -q none"

# 4. Embedding: the tag ends Type:Embed, the temporary folder is gone.
urow embed 0 'printf ("<%d %d>\n", frame::embed_url (f, "'"$U"'/img/a.png"), frame::has_embedded_url (f));
	printf ("[%s]\n", frame::get_script_tag (f, "dovant_Link"));' \
	"<0 1>" "Type:Embed]" "Import:Okay"
check "embed: one image in the PDF" test "$(images)" = 1
fresh
row embedkept 0 "-V X" "$pre"' frame::embed_url (f, "'"$U"'/img/a.png");' ""
check "embed: the temporary image folder is removed" sh -c "ls -d '$W'/cache/*/URLLink >/dev/null && ! ls -d '$W'/cache/*/URLLink/doc.vezi 2>/dev/null"
rm -rf "$W/cache"

# 5. Credentials: sent as Basic authorization, stored scrambled, two links
# store two texts, unscrambled they give the URL back; one file name.
urow credentials 0 'printf ("<%d %d>\n", frame::link_url (f, "http://usr:pw@127.0.0.1:'"$port"'/img/a.png"),
		frame::link_url (g, "http://usr:pw@127.0.0.1:'"$port"'/img/a.png"));
	printf ("[%s]\n", frame::get_url (f)); printf ("[%s]\n", frame::get_url (g));
	string::set (s, frame::get_url (f)); string::decrypt_url_credentials (s); printf ("{%s}\n", s);' \
	"<0 0>" "[http://usr:" "{http://usr:pw@127.0.0.1:$port/img/a.png}"
check "credentials: the server saw the login" grep -q " /img/a.png Basic dXNyOnB3 " "$W/requests"
urls=$(grep '^\[http://usr:' "$W/log" | sort -u | wc -l)
check "credentials: two stored texts" test "$urls" = 2
check "credentials: never the plain password in a tag" sh -c "! grep -q '^\[http://usr:pw@' '$W/log'"
check "credentials: never the plain password in the log" sh -c "! grep -q 'usr:pw@' '$W/credentials.log'"
check "credentials: the same file name" test "$(ls "$LINKS" | grep -v etags)" = "${N}_a.png"

# 6. Removing a link keeps the image.
urow remove 0 'frame::link_url (f, "'"$U"'/img/a.png");
	printf ("<%d %d [%s] %d %f>\n", frame::remove_url_link (f), frame::has_image (f), frame::get_url (f),
		frame::get_url_alignment (f), frame::get_url_sizeinfo (f));' \
	"<0 1 [] 0 0.0000>"

# 7. --urllink_update: a linked frame whose image file is missing is
# downloaded into the link folder and placed; with "all" and a current file
# only its head is asked for.
rm -rf "$W/w/linked_Links"
sed -e "s|URLBASE|$U|" -e "s|IMGPATH|$W/w/gone/a.png|" "$src/tests/fixtures/vezi/urllink/linked.vezi" >"$W/w/linked.vezi"
fresh
vomra -i "$W/w/linked.vezi" -o "$W/o.pdf" --urllink_update missing
check "update missing: exit 0" test "$rc" = 0
check "update missing: downloaded" cmp "$W/root/img/a.png" "$W/w/linked_Links/${N}_a.png"
check "update missing: the image in the PDF" test "$(images)" = 1
check "update missing: head, get, head" test "$(methods)" = "HEAD GET HEAD"
sed -e "s|URLBASE|$U|" -e "s|IMGPATH|$W/w/linked_Links/${N}_a.png|" "$src/tests/fixtures/vezi/urllink/linked.vezi" >"$W/w/linked.vezi"
fresh
vomra -i "$W/w/linked.vezi" -o "$W/o.pdf" --urllink_update all
check "update all: exit 0" test "$rc" = 0
check "update all: one head only" test "$(methods)" = "HEAD"
check "update all: the image in the PDF" test "$(images)" = 1
fresh
vomra -i "$W/w/linked.vezi" -o "$W/o.pdf"
check "no update: no request" test "$(methods)" = ""

# 8. Many frames of few URLs: 1,000 linked frames of 50 URLs in one
# update make one download per URL.
python3 - "$W/w/many.vezi" "$U" <<'PY'
import sys
frames = "".join(
    f'<element id="{1000 + i}" textmodel="0" chainParentID="0" seq="0"><parents idgroup="0" pageID="0" textmodel="0"/>'
    f'<properties><bbox x="{(i % 40) * 10}" y="{(i // 40) * 10}" w="8" h="8" type="GraphicFrame" layer="120" shape="Rectangle" origin="lt"/></properties>'
    f'<idlabels><idlabel key="dovant_Link" value="URL:{sys.argv[2]}/img/a.png?v={i % 50}&#10;Type:Link"/></idlabels></element>'
    for i in range(1000))
open(sys.argv[1], "w").write(
    '<?xml version="1.0" encoding="UTF-8"?><vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" '
    'pluginRevision="24810" documentPath="" documentName="many.vezi"><settings last_used_uid="9000" default_pagewidth="400" '
    'default_pageheight="400" facing_pages="false" first_page_type="right" startpage="1"/><layers><layer name="L" uid="120" '
    'visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/></layers><pages><page uid="160" num="0" '
    'width="400" height="400" pagetemplate="0" section_index="0"/></pages><elements>' + frames + '</elements></vkt:elementlist>')
PY
fresh
ROW_DOC=$W/w/many.vezi row many 0 "" 'int main () { printf ("<%d>\n", document::update_url_links ()); return 0; }' "<0>"
check "many: one download per URL" test "$(grep -c '^GET ' "$W/requests")" = 50
check "many: 1,000 images placed" test "$(images)" = 1000

# 9. An inline frame of a story is updated with the document's links: its
# missing image is downloaded and placed.
rm -rf "$W/w/inline_Links"
sed -e "s|URLBASE|$U|" -e "s|IMGPATH|$W/w/gone/a.png|" "$src/tests/fixtures/vezi/urllink/inline.vezi" >"$W/w/inline.vezi"
fresh
ROW_DOC=$W/w/inline.vezi row inline 0 "" 'int main () { printf ("<%d>\n", document::update_url_links ()); return 0; }' "<0>"
check "inline: downloaded" cmp "$W/root/img/a.png" "$W/w/inline_Links/${N}_a.png"
check "inline: one download" test "$(grep -c '^GET ' "$W/requests")" = 1

finish
