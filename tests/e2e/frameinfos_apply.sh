#!/usr/bin/env bash
# Frame infos put back onto frames by scripts: a frame changed after its
# record was written gets its layer, size and position back; group-relative
# positions against the group's corner; frames without a stored record, with
# several, with script-tag filters; the angles; the three stores (XML data
# folder, SQLite through ODBC, the loopback publishing server). Positions
# are read with frame::bbox and frame::get_rotate. Fixture: tests/fixtures/
# vezi/frameinfos/group.vezi (A 100, B 110, C 120, G1 200 heading group 200,
# G2 210).
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/servers.sh"
setup
cd "$W" || exit 1
source "$src/tests/e2e/lib/soap_pool.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"

source "$src/tests/e2e/lib/frameinfo_stores.sh"
frameinfo_folder "$src/tests/fixtures/vezi/frameinfos/group.vezi"

# script BODY: t.c with the frames A, B, G1 and G2 found by their UIDs.
script() {
	cat >"$W/t.c" <<EOF
int main ()
{
	ItemList l = itemlist::allframes ();
	ItemRef A = item::alloc ();
	ItemRef B = item::alloc ();
	ItemRef G1 = item::alloc ();
	ItemRef G2 = item::alloc ();
	ItemRef f = item::alloc ();
	ItemList p = itemlist::alloc ();
	float x, y, r, b;
	char s[256];
	int i;
	for (i = 0; i < itemlist::length (l); i++) {
		itemlist::get (l, f, i);
		if (item::getint (f) == 100) itemlist::get (l, A, i);
		if (item::getint (f) == 110) itemlist::get (l, B, i);
		if (item::getint (f) == 200) itemlist::get (l, G1, i);
		if (item::getint (f) == 210) itemlist::get (l, G2, i);
	}
	$1
	return 0;
}
EOF
}
BOX='frame::bbox (A, &x, &y, &r, &b); printf ("A %.0f %.0f %.0f %.0f %s\n", x, y, r, b, frame::get_layer (A, s));'

# --- 1. round trip ---
xmlrun "printf (\"w=%d\n\", frame::write_frame_info (0, A));
	frame::moveto (A, 300.0, 400.0); frame::resize (A, 30.0, 20.0); frame::move_to_layer (A, \"L2\");
	$BOX
	printf (\"a=%d\n\", frame::apply_frame_info (0, A, 4 + 8 + 16 + 128 + 256));
	$BOX"
check "round trip: exit 0" test "$rc" = 0
check "round trip: written" has "w=0"
check "round trip: changed" has "A 300 400 330 420 L2"
check "round trip: answered 0" has "a=0"
check "round trip: restored" has "A 50 60 150 110 Layer 1"
check "round trip: begin line" inlog "# applyFrameInfo Frame 100: Begin applying frame infos"
check "round trip: layer line" inlog "# applyFrameInfo Frame 100: Applying layer 'Layer 1'"
check "round trip: width line" inlog "# applyFrameInfo Frame 100: Applying width, resizing to Width: 100.000000, Height: 20.000000"
check "round trip: height line" inlog "# applyFrameInfo Frame 100: Applying height, resizing to Width: 100.000000, Height: 50.000000"
check "round trip: x line" inlog "# applyFrameInfo Frame 100: Applying frame X position absolute, moving to X: 50.000000"

# --- 2. group-relative positions ---
# The frames of a group under the kind filter: no text frame in group 200.
rm -f "$FI"
xmlrun 'printf ("k=%d ", itemlist::write_frame_info (0, 200, 15, 0, 1, 1)); printf ("k=%d\n", itemlist::write_frame_info (0, 999));'
check "group kinds: no text frame, no group 999" has "k=0 k=-1"
check "group kinds: nothing written" test ! -e "$FI"
xmlrun 'itemlist::append (p, G1); itemlist::append (p, G2); printf ("w=%d\n", itemlist::write_frame_info2 (0, p));'
check "group: written" has "w=0"
check "group: relative x stored" python3 -c '
import sys, xml.etree.ElementTree as ET
e = {f.findtext("frameUID"): f.findtext("xPositionRelative") for f in ET.parse(sys.argv[1]).getroot().findall("frameInfo")}
sys.exit(0 if e.get("200") == "0.000000" and e.get("210") == "200.000000" else 1)' "$FI"
xmlrun 'frame::moveto (G2, 400.0, 100.0);
	printf ("a=%d ", itemlist::apply_frame_info (0, 200, 32));
	frame::bbox (G1, &x, &y, &r, &b); printf ("G1 %.0f %.0f ", x, y);
	frame::bbox (G2, &x, &y, &r, &b); printf ("G2 %.0f %.0f\n", x, y);'
check "group: answered 0" has "a=0"
check "group: G2 back, G1 unchanged" has "G1 100 100 G2 300 100"
check "group: relative line" inlog "# applyFrameInfo Frame 210: Applying frame X position relative. Vomra Group top left is at X: 100.000000, Y: 100.000000. Moving to X: 300.000000, Y: 100.000000"
xmlrun 'frame::moveto (G2, 400.0, 100.0);
	printf ("a=%d ", itemlist::apply_frame_info (0, 200, 8 + 32));
	frame::bbox (G2, &x, &y, &r, &b); printf ("G2 %.0f %.0f\n", x, y);'
check "group abs and rel: absolute x wins" has "a=0 G2 300 100"
check "group abs and rel: the error line" inlog "# applyFrameInfo Error: kApplyXPosAbs and kApplyXPosRel are mutually exclusive - using kApplyXPosAbs"
# A frame in no group: relative positions are skipped, the rest applied.
xmlrun "printf (\"w=%d \", frame::write_frame_info (0, A)); frame::moveto (A, 300.0, 400.0); frame::move_to_layer (A, \"L2\");
	printf (\"a=%d\n\", frame::apply_frame_info (0, A, 4 + 32 + 16));
	$BOX"
check "no group: answered 0" has "a=0"
check "no group: layer and y applied" has "A 300 60 400 110 Layer 1"
check "no group: skip logged" inlog "# applyFrameInfo Frame 100: No Vomra group found, relative positions are skipped"

# --- 3. nothing stored for B ---
xmlrun 'printf ("a=%d ", frame::apply_frame_info (0, B, 8)); printf ("d=%d\n", document::apply_frame_info (0, 8));'
check "no record: answered 0" has "a=0 d=0"
check "no record: load line" inlog "# loadFrameInfo Error: No frame infos found for frame with UID 110 - skipping frame"
check "no record: apply line" inlog "# applyFrameInfo Error: Invalid frame infos provided for frame with UID 110"
cp "$FI" "$W/keep.xml"
python3 - "$FI" <<'PY'
import sys
s = open(sys.argv[1], encoding="utf-8").read()
open(sys.argv[1], "w", encoding="utf-8").write(s[:s.index("<id>0</id>")] + "<id>0</id>\n </frameInfo>\n</layoutInfo>\n")
PY
xmlrun 'printf ("d=%d\n", document::apply_frame_info (0, 8));'
check "template only: no match for A" inlog "# loadFrameInfo Error: No frame infos found for frame with UID 100 - skipping frame"
check "template only: no match for G2" inlog "# loadFrameInfo Error: No frame infos found for frame with UID 210 - skipping frame"

# --- 4. conflicts in the XML folder ---
# twins: A's record twice, x 10 dated 2019 and x 20 dated 2022, the second of
# another document.
twins() {
	rm -f "$FI"
	xmlrun 'frame::write_frame_info (0, A);'
	python3 - "$FI" <<'PY'
import sys
p = sys.argv[1]
s = open(p, encoding="utf-8").read()
start = s.index(" <frameInfo>", s.index("<id>0</id>"))
end = s.index("</frameInfo>", s.index("<id>1</id>")) + len("</frameInfo>")
a = s[start:end]
def variant(x, date, id, name):
    return (a.replace("<xPositionAbsolute>50.000000</xPositionAbsolute>", "<xPositionAbsolute>%s</xPositionAbsolute>" % x)
             .replace("<updatedOn>20210102030405</updatedOn>", "<updatedOn>%s</updatedOn>" % date)
             .replace("<id>1</id>", "<id>%d</id>" % id)
             .replace("<documentName>fi.vezi</documentName>", "<documentName>%s</documentName>" % name))
open(p, "w", encoding="utf-8").write(s[:start] + variant("10.0", "20190101000000", 1, "fi.vezi") + "\n" + variant("20.0", "20220101000000", 2, "other.vezi") + "\n</layoutInfo>\n")
PY
}
for c in "0 -" "1 20" "5 10"; do
	set -- $c
	twins
	xmlrun "printf (\"a=%d \", frame::apply_frame_info (0, A, 8, 15, 0, $1)); frame::bbox (A, &x, &y, &r, &b); printf (\"x=%.0f\n\", x);"
	if [ "$2" = - ]; then
		check "xml conflict 0: the line" inlog "# loadFrameInfo Error: Found multiple frame infos for frame with UID 100 - skipping frame"
		check "xml conflict 0: A unchanged" has "x=50"
	else
		check "xml conflict $1: x $2" has "x=$2"
		check "xml conflict $1: no line" notinlog "Found multiple frame infos"
	fi
done

# --- 5. script-tag filters ---
xmlrun 'printf ("a=%d\n", frame::apply_frame_info (0, A, 8, 64 + 15));'
check "xml script tags: nothing found" inlog "# loadFrameInfo Error: No frame infos found for frame with UID 100 - skipping frame"

# --- 7. angles ---
# The round trip that fixes the signs: a frame rotated by 30 and skewed by
# 15 is written, reset and restored, and reads back both angles and the
# size of its box (its place is the position flags' business). The record
# holds the page item's own angles: the skew function takes the opposite
# sign, so the skew is applied as 360 minus the stored angle; the rotate
# function takes the item's own angle, so the rotation is applied as stored
# (360 minus it would give 330, the frame turned the other way).
rm -f "$FI"
xmlrun 'frame::rotate (A, 30.0); frame::skew (A, 15.0); printf ("before %.4f %.4f ", frame::get_rotate (A), frame::get_skew (A));
	frame::bbox (A, &x, &y, &r, &b); printf ("size %.2f %.2f ", r - x, b - y);
	frame::write_frame_info (0, A); frame::rotate (A, 0.0); frame::skew (A, 0.0);
	printf ("a=%d ", frame::apply_frame_info (0, A, 512 + 1024));
	printf ("after %.4f %.4f ", frame::get_rotate (A), frame::get_skew (A));
	frame::bbox (A, &x, &y, &r, &b); printf ("size %.2f %.2f\n", r - x, b - y);'
check "angles: restored" has "before 30.0000 15.0000 size 111.60 93.30 a=0 after 30.0000 15.0000 size 111.60 93.30"
check "angles: rotation line" inlog "# applyFrameInfo Frame 100: Applying frame rotation, got 30.000000 from database, applying 30.000000"
check "angles: skew line" inlog "# applyFrameInfo Frame 100: Applying skew, got -15.000000 from database, applying 375.000000"

# --- 8. bad input ---
rm -f "$FI"
xmlrun 'frame::write_frame_info (0, A);'
python3 - "$FI" <<'PY'
import re, sys
p = sys.argv[1]
s = open(p, encoding="utf-8").read()
i = s.index("<id>0</id>")
s = s[:i] + re.sub(r"\s*<country>[^<]*</country>|\s*<country/>", "", s[i:], count=1)
s = s.replace("<layer>Layer 1</layer>", "<layer>L2</layer>")
open(p, "w", encoding="utf-8").write(s)
PY
# The elements up to country are read, the later ones keep their defaults.
xmlrun 'printf ("a=%d ", frame::apply_frame_info (0, A, 4 + 8)); frame::bbox (A, &x, &y, &r, &b); printf ("%s x=%.0f\n", frame::get_layer (A, s), x);'
check "no country: applied as valid" has "a=0 L2 x=0"
check "no country: no invalid line" notinlog "Invalid frame infos provided"
rm -f "$FI"
xmlrun 'frame::write_frame_info (0, A);'
cp "$FI" "$W/full.xml"
sed -i 's|<xPositionAbsolute>50.000000|<xPositionAbsolute>70.000000|' "$FI"
# Many records for many frames: one tree, every frame finds its own.
python3 - "$FI" <<'PY'
import sys
p = sys.argv[1]
s = open(p, encoding="utf-8").read()
start = s.index(" <frameInfo>", s.index("<id>0</id>"))
end = s.index("</frameInfo>", s.index("<id>1</id>")) + len("</frameInfo>")
a = s[start:end]
many = "\n".join(a.replace("<templateId>77</templateId>", "<templateId>%d</templateId>" % (1000 + i)).replace("<id>1</id>", "<id>%d</id>" % (i + 2)) for i in range(5000))
open(p, "w", encoding="utf-8").write(s[:end] + "\n" + many + "\n</layoutInfo>\n")
PY
xmlrun 'frame::moveto (A, 300.0, 400.0); printf ("a=%d ", frame::apply_frame_info (0, A, 8)); frame::bbox (A, &x, &y, &r, &b); printf ("x=%.0f\n", x);'
check "5000 records: the frame's own found" has "a=0 x=70"

# --- 4, 5. SQLite ---
frameinfo_table
sqlrun 'printf ("w=%d\n", frame::write_frame_info (0, A));'
q "update vomra_frameinfo set xPositionAbsolute = 10, updatedOn = '2019-01-01 00:00:00'"
q "insert into vomra_frameinfo(frameUID, templateId, frameLabel, recordStringId, builtByRecordStringId, documentName, xPositionAbsolute, scriptTags, updatedOn) values (100, 77, 'Price', '11#22#33', 'bb', 'other.vezi', 20, '<scriptTags><scriptTag><key>k</key><value>v</value></scriptTag></scriptTags>', '2022-01-01 00:00:00')"
for c in "0 50" "1 20" "5 10"; do
	set -- $c
	sqlrun "frame::moveto (A, 50.0, 60.0); printf (\"a=%d \", frame::apply_frame_info (0, A, 8, 15, 0, $1)); frame::bbox (A, &x, &y, &r, &b); printf (\"x=%.0f\n\", x);"
	check "sql conflict $1: x $2" has "x=$2"
done
check "sql conflict 5: no line" notinlog "Found multiple frame infos"
sqlrun 'frame::moveto (A, 50.0, 60.0); printf ("a=%d ", frame::apply_frame_info (0, A, 8, 64 + 15, 0, 0)); frame::bbox (A, &x, &y, &r, &b); printf ("x=%.0f\n", x);'
check "sql script tags: only the row without tags" has "a=0 x=10"

# --- 6. the publishing server ---
# The served answer: A's record as the folder stored it, at x 123, without
# the template entry.
python3 - "$W/full.xml" "$W/answer.xml" <<'PY'
import sys
s = open(sys.argv[1], encoding="utf-8").read()
start = s.index(" <frameInfo>", s.index("<id>0</id>"))
rec = s[start:s.index("</layoutInfo>")].replace("<xPositionAbsolute>50.000000", "<xPositionAbsolute>123.000000")
open(sys.argv[2], "w", encoding="utf-8").write('<?xml version="1.0" encoding="utf-8"?>\n<layoutInfo>\n' + rec + "</layoutInfo>\n")
PY
downloads() {
	python3 - "$LOG" "$1" <<'PY'
import json, sys
a = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8").read().splitlines() if line.strip()]
r = [x["fields"]["fileId"] for x in a if x["op"] == "getBinaryFile" and "dozudidav" in x["fields"].get("fileId", "")]
ok = eval(sys.argv[2])
if not ok:
    print("downloads:", r)
sys.exit(0 if ok else 1)
PY
}
start fi '{"generation": 2, "handshake": "appserv=ruk4", "rules": [
	{"op": "getBinaryFile", "match": {"fileId": "[dozudidav]/frameinfo.xml&&frameLabel=Price&templateId=77"}, "resultCode": 3},
	{"op": "getBinaryFile", "match": {"fileId": "[dozudidav]/frameinfo.xml&documentName=fi.vezi&documentPath='"$D"'&frameLabel=Price&templateId=77"}, "file": {"filename": "f.xml", "mimetype": "text/xml", "contentFile": "'"$W/answer.xml"'"}}]}' ||
	{ finish; exit; }
srvrun 'printf ("a=%d ", frame::apply_frame_info (0, A, 8, 3)); frame::bbox (A, &x, &y, &r, &b); printf ("x=%.0f\n", x);'
check "server: answered 0, the served x" has "a=0 x=123"
check "server: one download with the frames' tokens" downloads 'r == ["[dozudidav]/frameinfo.xml&documentName=fi.vezi&documentPath='"$D"'&frameLabel=Price&templateId=77"]'
check "server: no tempIn.xml" sh -c "! find $W/cache -name tempIn.xml | grep -q ."
srvrun 'printf ("a=%d ", frame::apply_frame_info (0, A, 8, 3, 1)); frame::bbox (A, &x, &y, &r, &b); printf ("x=%.0f\n", x);'
check "server refused: answered -1, A unchanged" has "a=-1 x=50"
check "server refused: the publication request" downloads 'r == ["[dozudidav]/frameinfo.xml&&frameLabel=Price&templateId=77"]'
printf 'not XML at all' >"$W/answer.xml"
srvrun 'printf ("a=%d ", frame::apply_frame_info (0, A, 8, 3)); frame::bbox (A, &x, &y, &r, &b); printf ("x=%.0f\n", x);'
check "server not XML: answered 0, A unchanged" has "a=0 x=50"
check "server not XML: the no-match line" inlog "# loadFrameInfo Error: No frame infos found for frame with UID 100 - skipping frame"

finish
