#!/usr/bin/env bash
# The metadata archive of a document: the reports and the manifest zipped
# under the working folder's name, the working folder gone afterwards; the
# product group of the document's frames in groups.xml; only the manifest for
# type 8; the failures (a folder as destination, a missing argument, a report
# path that is a folder); the default destination beside the document; an
# old archive kept when a build fails; foreign files of an existing working
# folder kept; the deprecated upload row.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
source "$src/tests/e2e/lib/metadata.sh"
setup

D=$W/doc
mkdir -p "$D"
cp "$src/examples/one-page.vezi" "$D/D.vezi"

member() { unzip -p "$1" "D.vezi.meta/$2"; }

# 1. The standard set with a product group of both frames.
meta standard "ItemList l = itemlist::allframes (); int g = itemlist::create_vomragroup (l);
printf (\"group=%d\\n\", g);
printf (\"result=%d\\n\", dovant::create_metadata (0, \"$D/D.vezi.meta.zip\", \"\", 9));"
Z=$D/D.vezi.meta.zip
g=$(sed -n 's/^group=//p' "$W/log" | head -1)
checks standard "has 'result=0';test -f '$Z';test ! -e '$D/D.vezi.meta'"
check "entries" test "$(entries "$Z" | sed 's| D.vezi.meta/previews/[0-9]*\.jpg||g')" = "D.vezi.meta/ D.vezi.meta/elements.xml D.vezi.meta/groups.xml D.vezi.meta/items.xml \
D.vezi.meta/manifest.xml D.vezi.meta/placeholders.xml D.vezi.meta/previews/ D.vezi.meta/spreads.xml "
member "$Z" manifest.xml >"$W/manifest.xml"
checks manifest "grep -qF '<generator name=\"dovant:red ivazuvor V 4.1.6 R25152\" platform=\"Mac OS X\" date=\"' '$W/manifest.xml';\
grep -qF '<content><file name=\"spreads.xml\" mimetype=\"application/xml\"/><file name=\"groups.xml\" mimetype=\"application/xml\"/><file name=\"placeholders.xml\" mimetype=\"application/xml\"/><file name=\"elements.xml\" mimetype=\"application/xml\"/>' '$W/manifest.xml'"
# A preview is listed exactly when the image converter could make it (the
# listing is read whole: grep -q leaving early would fail the pipeline).
if [[ "$(unzip -Z1 "$Z")" == *previews/0.jpg* ]]; then
	check "preview listed" grep -qF '<file name="previews/0.jpg" mimetype="image/jpg" resolution="120.00"/></content>' "$W/manifest.xml"
else
	check "no preview listed" grep -qF 'application/xml"/></content>' "$W/manifest.xml"
fi
for f in spreads.xml groups.xml placeholders.xml elements.xml manifest.xml; do
	check "header $f" bash -c "unzip -p '$Z' 'D.vezi.meta/$f' | head -c 60 | grep -qE '^<\\?xml version=\"1.0\" encoding=\"utf-8\"\\?><vkt:'"
done
member "$Z" placeholders.xml >"$W/placeholders.xml"
check "empty placeholders" grep -qF '<placeholders/></vkt:placeholderlist>' "$W/placeholders.xml"
member "$Z" elements.xml >"$W/elements.xml"
check "two elements" test "$(grep -o '<element ' "$W/elements.xml" | wc -l)" = 2
# The archive's element list: a bbox for each element, no area, no properties.
check "element boxes" test "$(xmllint --xpath 'count(//*[local-name()="element"][*[local-name()="bbox"]])' "$W/elements.xml")" = 2
check "no areas or properties" test "$(xmllint --xpath 'count(//*[local-name()="area" or local-name()="properties"])' "$W/elements.xml")" = 0
member "$Z" groups.xml >"$W/groups.xml"
check "one group" test "$(grep -o '<group ' "$W/groups.xml" | wc -l)" = 1
check "group id" grep -qF "<group id=\"$g\" pageitemID=\"0\">" "$W/groups.xml"
check "two frames" test "$(grep -o '<frame id=' "$W/groups.xml" | wc -l)" = 2
checks frames "grep -qF 'origin=\"page\" primary=\"true\"' '$W/groups.xml';grep -qF 'origin=\"page\" primary=\"false\"' '$W/groups.xml';\
grep -qF 'pageID=\"0\" spreadID=\"0\"/><spreads><spread id=\"0\"><pages><page id=\"0\"><frames>' '$W/groups.xml'"

# 2. Type 8: the manifest alone, with an empty content.
meta manifest_only "printf (\"result=%d\\n\", dovant::create_metadata (0, \"$D/only.meta.zip\", \"\", 8));"
check "type 8" has 'result=0'
check "type 8 entries" test "$(unzip -Z1 "$D/only.meta.zip" | tr '\n' ' ')" = "only.meta/ only.meta/manifest.xml "
check "type 8 content" bash -c "unzip -p '$D/only.meta.zip' only.meta/manifest.xml | grep -qF '<content/>'"

# 3. Failures and defaults.
mkdir -p "$D/folder.zip"
echo keep >"$D/folder.zip/keep.txt"
meta failures "printf (\"folder=%d\\n\", dovant::create_metadata (0, \"$D/folder.zip\", \"\", 9));
printf (\"missing=%d\\n\", dovant::create_metadata (0));
printf (\"upload=%d\\n\", dovant::upload_metadata ());"
checks failures "has 'folder=-61';has 'missing=1115';has 'upload=0';grep -qF '* dovant::upload_metadata is deprecated.' '$W/failures.log';\
test \"\$(cat '$D/folder.zip/keep.txt')\" = keep;test \"\$(ls '$D/folder.zip')\" = keep.txt"
rm -f "$Z"
meta default "printf (\"default=%d\\n\", dovant::create_metadata (0, 0, \"\", 9));"
checks default "has 'default=0';test -f '$Z';test ! -e '$D/D.vezi.meta'"

# 4. A report path that is a folder, deletion off: the reports before it
# written, no manifest, the old archive kept.
cp "$Z" "$W/old.zip"
mkdir -p "$D/D.vezi.meta/elements.xml"
meta blocked "printf (\"blocked=%d\\n\", dovant::create_metadata (0, \"$Z\", \"\", 9, 0));"
checks blocked "has 'blocked=-43';test -f '$D/D.vezi.meta/spreads.xml';test -f '$D/D.vezi.meta/groups.xml';\
test -f '$D/D.vezi.meta/placeholders.xml';test ! -e '$D/D.vezi.meta/manifest.xml';cmp -s '$Z' '$W/old.zip'"
rm -rf "$D/D.vezi.meta"

# 5. An existing working folder: its own files stay, the leftovers of an
# earlier archive go, the folder stays.
mkdir -p "$D/D.vezi.meta/previews"
echo mine >"$D/D.vezi.meta/mine.txt"
echo stale >"$D/D.vezi.meta/notes_imported.xml"
echo stale >"$D/D.vezi.meta/previews/9.jpg"
meta existing "printf (\"existing=%d\\n\", dovant::create_metadata (0, \"$Z\", \"\", 9));"
checks existing "has 'existing=0';test \"\$(ls -A '$D/D.vezi.meta')\" = mine.txt;test \"\$(cat '$D/D.vezi.meta/mine.txt')\" = mine"

# 6. A destination without extension works in <destination>.meta.
meta noext "printf (\"noext=%d\\n\", dovant::create_metadata (0, \"$D/plain\", \"\", 8));"
checks noext "has 'noext=0';test -f '$D/plain';test ! -e '$D/plain.meta';\
test \"\$(unzip -Z1 '$D/plain' | tr '\\n' ' ')\" = 'plain.meta/ plain.meta/manifest.xml '"

# 7. The stored statements of a database pool: 136 names the report types
# (in any case), 135 the options when the call gives none.
sqlite_odbc "create table panelstatements(id integer, statement text);
create table mtypes(t text); insert into mtypes values('notes'); insert into mtypes values('spreads');
create table mopts(o text); insert into mopts values('xmlschema:on'); insert into mopts values('xmlschema:off');
insert into panelstatements values(135, 'select o from mopts');
insert into panelstatements values(136, 'select t from mtypes');"
printf '<?xml version="1.0"?><connections><connection><name>s</name><type>odbc</type><server>vomra_sqlite</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection></connections>\n' \
	>"$W/conn.xml"
meta pool "printf (\"pool=%d\\n\", dovant::create_metadata (0, \"$D/pool.meta.zip\", \"\", 7));
printf (\"given=%d\\n\", dovant::create_metadata (0, \"$D/given.meta.zip\", \"xmlschema:on\", 9));" -c "$W/conn.xml" -l s
checks pool "has 'pool=0';has 'given=0'"
check "pool types" test "$(entries "$D/pool.meta.zip")" = "pool.meta/ pool.meta/manifest.xml pool.meta/notes.xml pool.meta/spreads.xml "
check "pool options" bash -c "unzip -p '$D/pool.meta.zip' pool.meta/spreads.xml | grep -qF '?><spreadlist '"
check "given options win" bash -c "unzip -p '$D/given.meta.zip' given.meta/spreads.xml | grep -qF '?><vkt:spreadlist xmlns:vkt='"
check "given: standard set" test "$(entries "$D/given.meta.zip" | sed 's| given.meta/previews/[0-9]*\.jpg||g')" = "given.meta/ \
given.meta/elements.xml given.meta/groups.xml given.meta/items.xml given.meta/manifest.xml given.meta/placeholders.xml given.meta/previews/ given.meta/spreads.xml "

# 8. The same statements in an XML folder without connection: found, not
# run, so type 7 gives the standard set.
X=$W/xmlpool
mkdir -p "$X"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<panelstatements>\n<panelstatement><id>135</id><statement>select o from mopts</statement></panelstatement>\n<panelstatement><id>136</id><statement>select t from mtypes</statement></panelstatement>\n</panelstatements>\n' \
	>"$X/panelstatements.xml"
meta xmlpool "printf (\"xml=%d\\n\", dovant::create_metadata (0, \"$D/xml.meta.zip\", \"\", 7));" --l_type xml --l_service "$X"
checks xmlpool "has 'xml=0'"
check "xml: standard set" test "$(entries "$D/xml.meta.zip" | sed 's| xml.meta/previews/[0-9]*\.jpg||g')" = "xml.meta/ \
xml.meta/elements.xml xml.meta/groups.xml xml.meta/items.xml xml.meta/manifest.xml xml.meta/placeholders.xml xml.meta/previews/ xml.meta/spreads.xml "

finish
