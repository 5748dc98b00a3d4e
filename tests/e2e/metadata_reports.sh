#!/usr/bin/env bash
# The reports of the metadata archive on three facing pages (page 1 alone,
# pages 2 and 3 one spread, every page on A-Master, B-Master unused, two
# frames on page 1): the file list with one preview a spread rasterised from
# the pages, the manifest, the spread list with its sides and margins, the
# product group of both frames, PNG previews at a given resolution, and the
# report types and options of the stored statements.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
source "$src/tests/e2e/lib/metadata.sh"
setup

D=$W/doc
mkdir -p "$D"
cp "$src/tests/fixtures/vezi/metadata/three-pages.vezi" "$D/D.vezi"

# width FILE: the pixel width of a PNG or JPEG file.
width() {
	python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
if d[:8] == b'\x89PNG\r\n\x1a\n':
    print(struct.unpack('>I', d[16:20])[0])
else:
    i = 2
    while i < len(d):
        marker, size = d[i + 1], struct.unpack('>H', d[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            print(struct.unpack('>H', d[i + 7:i + 9])[0])
            break
        i += 2 + size
PY
}

# 1. The standard set: reports, one JPEG preview a spread, the manifest.
meta standard "ItemList l = itemlist::allframes (); int g = itemlist::create_vomragroup (l);
printf (\"group=%d\\n\", g);
printf (\"%d\\n\", dovant::create_metadata (0, \"$D/D.vezi.meta.zip\", \"\", 9));"
Z=$D/D.vezi.meta.zip
g=$(sed -n 's/^group=//p' "$W/log" | head -1)
checks standard "grep -qx 0 '$W/log';test -f '$Z';test ! -e '$D/D.vezi.meta'"
check "entries" test "$(entries "$Z")" = "D.vezi.meta/ D.vezi.meta/elements.xml D.vezi.meta/groups.xml D.vezi.meta/items.xml D.vezi.meta/manifest.xml \
D.vezi.meta/placeholders.xml D.vezi.meta/previews/ D.vezi.meta/previews/0.jpg D.vezi.meta/previews/1.jpg \
D.vezi.meta/spreads.xml "
mkdir -p "$W/x" && (cd "$W/x" && unzip -q "$Z")
M=$W/x/D.vezi.meta
checks manifest "grep -qF '<generator name=\"dovant:red ivazuvor V 4.1.6 R25152\" platform=\"Mac OS X\" date=\"' '$M/manifest.xml';\
grep -qF '<content><file name=\"spreads.xml\" mimetype=\"application/xml\"/><file name=\"groups.xml\" mimetype=\"application/xml\"/><file name=\"placeholders.xml\" mimetype=\"application/xml\"/><file name=\"elements.xml\" mimetype=\"application/xml\"/><file name=\"items.xml\" mimetype=\"application/xml\"/><file name=\"previews/0.jpg\" mimetype=\"image/jpg\" resolution=\"120.00\"/><file name=\"previews/1.jpg\" mimetype=\"image/jpg\" resolution=\"120.00\"/></content>' '$M/manifest.xml'"
for f in spreads.xml groups.xml placeholders.xml manifest.xml; do
	check "header $f" bash -c "head -c 60 '$M/$f' | grep -qE '^<\\?xml version=\"1.0\" encoding=\"utf-8\"\\?><vkt:'"
done
check "empty placeholders" grep -qF '<placeholders/></vkt:placeholderlist>' "$M/placeholders.xml"
# A4 at 120 dpi: 992 pixels a page; the second spread holds two pages.
check "preview 0 width" test "$(width "$M/previews/0.jpg")" -ge 991 -a "$(width "$M/previews/0.jpg")" -le 993
check "preview 1 width" test "$(width "$M/previews/1.jpg")" -ge 1983 -a "$(width "$M/previews/1.jpg")" -le 1985

# 2. The spread list: masters and their use, sides, margins, records.
S=$M/spreads.xml
checks spreads "grep -qF '<masterspread name=\"A-Master\" id=\"170\" used=\"true\"/><masterspread name=\"B-Master\" id=\"171\" used=\"false\"/>' '$S';\
test \"\$(grep -o '<type><!\\[CDATA\\[[a-z]*\\]\\]></type>' '$S' | tr -d '\\n')\" = '<type><![CDATA[right]]></type><type><![CDATA[left]]></type><type><![CDATA[right]]></type>';\
grep -qF 'number=\"2\" integer=\"2\" ordinal=\"1\"><record id=\"0\" id2=\"0\" id3=\"0\" sid=\"\"/>' '$S'"
# Inside 20, outside 40: the left page shows its outside margin on the left.
check "left page margins" bash -c "grep -o 'number=\"2\".*number=\"3\"' '$S' | grep -qF '<margins left=\"40.000000\" top=\"30.000000\" right=\"20.000000\"'"
check "right page margins" bash -c "grep -o 'number=\"3\".*' '$S' | grep -qF '<margins left=\"20.000000\" top=\"30.000000\" right=\"40.000000\"'"

# 3. The product group of both frames.
G=$M/groups.xml
check "one group" test "$(grep -o '<group ' "$G" | wc -l)" = 1
check "group id" grep -qF "<group id=\"$g\" pageitemID=\"0\">" "$G"
check "one spread, one page" test "$(grep -o '<spread id=' "$G" | wc -l)/$(grep -o '<page id=' "$G" | wc -l)" = 1/1
check "two frames" test "$(grep -o '<frame id=' "$G" | wc -l)" = 2
checks frames "grep -qF 'origin=\"page\" primary=\"true\"' '$G';grep -qF 'origin=\"page\" primary=\"false\"' '$G';\
grep -qF 'pageID=\"0\" spreadID=\"0\"/><spreads><spread id=\"0\"><pages><page id=\"0\"><frames>' '$G'"

# 4. Options: PNG previews at 36 dpi, the schema off.
meta png "printf (\"%d\\n\", dovant::create_metadata (0, \"$D/png.meta.zip\", \"format:png;resolution:36;xmlschema:off\", 9));"
check "png result" grep -qx 0 "$W/log"
mkdir -p "$W/p" && (cd "$W/p" && unzip -q "$D/png.meta.zip")
check "png listed" grep -qF '<file name="previews/0.png" mimetype="image/png" resolution="36.00"/><file name="previews/1.png" mimetype="image/png" resolution="36.00"/></content>' "$W/p/png.meta/manifest.xml"
# 595.276 points at 36 dpi.
check "png width" test "$(width "$W/p/png.meta/previews/0.png")" -ge 297 -a "$(width "$W/p/png.meta/previews/0.png")" -le 299
check "no schema" bash -c "head -c 80 '$W/p/png.meta/spreads.xml' | grep -qF '?><spreadlist creator='"

# 5. A pool whose statements name the report types and options.
sqlite_odbc "create table panelstatements(id integer, statement text);
create table mtypes(t text); insert into mtypes values('notes'); insert into mtypes values('spreads');
create table mopts(o text); insert into mopts values('xmlschema:off');
insert into panelstatements values(135, 'select o from mopts');
insert into panelstatements values(136, 'select t from mtypes');"
printf '<?xml version="1.0"?><connections><connection><name>s</name><type>odbc</type><server>vomra_sqlite</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection></connections>\n' \
	>"$W/conn.xml"
meta pool "printf (\"%d\\n\", dovant::create_metadata (0, \"$D/pool.meta.zip\", \"\", 7));" -c "$W/conn.xml" -l s
check "pool result" grep -qx 0 "$W/log"
check "pool types" test "$(entries "$D/pool.meta.zip")" = "pool.meta/ pool.meta/manifest.xml pool.meta/notes.xml pool.meta/spreads.xml "
check "pool options" bash -c "unzip -p '$D/pool.meta.zip' pool.meta/spreads.xml | head -c 80 | grep -qF '?><spreadlist creator='"

finish
