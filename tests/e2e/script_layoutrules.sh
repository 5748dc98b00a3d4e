#!/usr/bin/env bash
# Layout rules of frames run by scripts on one page (fixture
# tests/fixtures/vezi/layoutrules/rules.vezi): condition blocks with else and
# end, trigger masks, stored rules of a SQLite pool, events between the
# members of a Vomra group, built-in rules and the frame-list form. Frames in
# list order: t (T 401), g (G 402), c (C 403), s (S 404), r (R 405),
# h (H 406), p (P 407), a (A 408), b (B 409), k (L 410; N 411 in the reentry row). Rows as in
# lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
cp "$src/tests/fixtures/vezi/layoutrules/rules.vezi" "$W/rules.vezi"
ROW_DOC=$W/rules.vezi

pre='ItemList l = itemlist::allframes (); ItemRef t = item::alloc (); ItemRef g = item::alloc (); ItemRef c = item::alloc ();
	ItemRef s = item::alloc (); ItemRef r = item::alloc (); ItemRef h = item::alloc (); ItemRef p = item::alloc ();
	ItemRef a = item::alloc (); ItemRef b = item::alloc (); ItemRef k = item::alloc (); ItemList two = itemlist::alloc ();
	float l1, t1, r1, b1;
	itemlist::get (l, t, 0); itemlist::get (l, g, 1); itemlist::get (l, c, 2); itemlist::get (l, s, 3); itemlist::get (l, r, 4);
	itemlist::get (l, h, 5); itemlist::get (l, p, 6); itemlist::get (l, a, 7); itemlist::get (l, b, 8); itemlist::get (l, k, 9);'
lrow() { local name=$1 want=$2 opts=$3 body=$4; shift 4; row "$name" "$want" "$opts" "$pre $body" "$@"; }

# The texts, each found below the one before it in the output.
in_order() {
	local line=0 t n
	for t in "$@"; do
		n=$(tail -n +"$((line + 1))" "$W/log" | grep -nF -- "$t" | head -1 | cut -d: -f1)
		[ -n "$n" ] || { echo "not in order: $t"; return 1; }
		line=$((line + n))
	done
}
lacks() { ! grep -qF -- "$1" "$W/log"; }
lacks_line() { ! grep -qxF -- "$1" "$W/log"; }

# 1. Blocks: the condition of the text frame is true and runs the then part,
# that of the empty frame is false and runs the else part; the OnCreate rule
# behind the block does not run for a geometry change.
lrow blocks 0 "" 'printf ("<%d %d>\n", frame::apply_layout_rules (t, 8), frame::apply_layout_rules (g, 8));' "<0 0>"
check "blocks: in order" in_order \
	"# Executing layout condition 'Last text frame' (1st in list) for frame 401 on 'OnGeometryChanged'." \
	"# Executing layout condition 'Last text frame' for frame 401 on 'OnGeometryChanged' done successfully, condition TRUE." \
	"# Executing layout rule 'Write a log message' (2nd in list) for frame 401 on 'OnGeometryChanged'." \
	"in-then" \
	"# Executing layout condition 'Last text frame' for frame 402 on 'OnGeometryChanged' done successfully, condition FALSE." \
	"# Executing layout rule 'Write a log message' (4. in list) for frame 402 on 'OnGeometryChanged'." \
	"in-else"
check "blocks: no on-create" lacks_line "on-create"
check "blocks: no then part for 402" lacks "(2nd in list) for frame 402"

# 2. Triggers: a suppressed trigger runs nothing; for OnCreate the condition
# of another trigger counts as true, its else skips the block.
lrow triggers 0 "" 'system::suppress_layout_rules (8); printf ("<%d ", frame::apply_layout_rules (t, 8)); system::wakeup_layout_rules (0); printf ("%d>\n", frame::apply_layout_rules (t, 1));' "<0 0>" \
	"# Executing layout rule 'Write a log message' (6. in list) for frame 401 on 'OnCreate'." "on-create"
check "triggers: one entry only" test "$(grep -c '^# Executing layout .*(.* in list)' "$W/log")" = 1
check "triggers: no then part" lacks_line "in-then"
# Rotating with the observer flag 0 runs the rules again (the default 1
# leaves them out).
lrow rotate 0 "" 'printf ("<%d ", frame::rotate (t, 10.0)); wlog ("", "-- observed --\n"); printf ("%d>\n", frame::rotate (t, 20.0, 0.0, 0.0, 0));' "<0 0>" \
	"# Executing layout condition 'Last text frame' (1st in list) for frame 401 on 'OnGeometryChanged'." "in-then"
check "rotate: only when observed" in_order "-- observed --" "(1st in list) for frame 401"

# 3. Stored rules of a SQLite pool: a missing statement is an empty script,
# the globals carry the record id and the parameters, a failing rule ends
# the walk with 403.
sqlite_odbc "create table actions(ID integer, Statement text);
insert into actions values(7, 'int main () { wlog (\"\", \"rule %d [%s] [%s] %d\\n\", gRecordID, gRecordStringID, gParam1, gWhen); return 0; }');
insert into actions values(8, 'int main () { return 1; }');
insert into actions values(9, 'int main () { wlog (\"\", \"nested %d\\n\", frame::apply_layout_rules (gFrame, 8)); return 0; }');"
printf '<?xml version="1.0"?>\n<connections><connection><id>5</id><name>s</name><type>odbc</type><server>vomra_sqlite</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection></connections>\n' >"$W/conn.xml"
lrow stored 0 "-c $W/conn.xml -l s" 'printf ("<%d>\n", frame::apply_layout_rules (c, 8));' "<403>" \
	'rule 5 [a"b\c] [x\"y] 8'
check "stored: in order" in_order "# Executing layout rule 99 (1st in list) for frame 403" "# Script is empty, continuing ..." \
	"# Executing layout rule 7 (2nd in list)" 'rule 5 [a"b\c] [x\"y] 8' \
	"# Executing layout rule 8 for frame 403 on 'OnGeometryChanged' done with error 403."
check "stored: no late" lacks_line "late"
# A frame whose rule runs its own rules again is not run twice.
lrow reentry 0 "-c $W/conn.xml -l s" 'itemlist::get (l, k, 10); printf ("<%d>\n", frame::apply_layout_rules (k, 8));' "<0>"
check "reentry: in order" in_order "# Executing layout rule 9 (1st in list) for frame 411" "nested 0" "after-nested"
check "reentry: once" test "$(grep -c '(1st in list) for frame 411' "$W/log")" = 1

# 4. Events: S sends ping to R, whose event block runs; a receiver label
# without a frame is logged.
lrow events 0 "" 'itemlist::append (two, s); itemlist::append (two, r); itemlist::create_vomragroup (two); frame::set_smart_item_data (r, "R");
	printf ("<%d>\n", frame::apply_layout_rules (s, 8));' "<0>" \
	"# Cannot find receiver 'Z', no frame with given label inside the Vomra group."
check "events: in order" in_order \
	"# Executing layout rule 'Send event' (1st in list) for frame 404 on 'OnGeometryChanged'." \
	"# Executing layout condition 'Event Received from 404 : 'ping' (1st in list) for frame 405 on 'OnGeometryChanged'." \
	"got-ping" \
	"# Cannot find receiver 'Z', no frame with given label inside the Vomra group."
check "events: no outside" lacks_line "outside"
# Hide/Show with an empty parameter hides; Fit image on a text frame is
# ignored and the walk goes on.
lrow hidefit 0 "" 'frame::apply_layout_rules (h, 8); printf ("<%d>\n", frame::is_hidden (h));' "<1>"
check "hidefit: in order" in_order "# Fit image only works on non empty image frames. Rule ignored." "after-fit"
# Flip frame proportions keeps the top left corner.
lrow flip 0 "" 'printf ("<%d ", frame::apply_layout_rules (p, 8)); frame::bbox (p, &l1, &t1, &r1, &b1); printf ("%.4f %.4f %.4f %.4f>\n", l1, t1, r1, b1);' \
	"<0 50.0000 300.0000 100.0000 400.0000>"
# Apply magnets moves B after A moved; not with the magnets switched off.
lrow magnets 0 "" 'frame::set_magnet (a, 2, b, 0, 3); frame::moveto (a, 230.0, 250.0); frame::bbox (b, &l1, &t1, &r1, &b1); printf ("<%.1f ", l1);
	frame::apply_layout_rules (a, 8); frame::bbox (b, &l1, &t1, &r1, &b1); printf ("%.1f ", l1);
	prefs::enable_magnets (32, 0); frame::moveto (a, 260.0, 250.0); frame::apply_layout_rules (a, 8); frame::bbox (b, &l1, &t1, &r1, &b1); printf ("%.1f>\n", l1);' \
	"<350.0 380.0 380.0>"

# 5. Lists: AfterInsertPageItem runs no rule; other triggers run the rules
# of the listed frames in list order; a rule without handler is passed over.
lrow list16 0 "" 'itemlist::append (two, k); printf ("<%d>\n", itemlist::apply_layout_rules (two, 16));' "<0>"
check "list16: no rule" lacks "# Executing"
lrow list8 0 "" 'itemlist::append (two, k); itemlist::append (two, t); printf ("<%d>\n", itemlist::apply_layout_rules (two, 8));' "<0>" \
	"# Script is empty, continuing ..."
check "list8: in order" in_order "for frame 410 on 'OnGeometryChanged'" "list-ok" "for frame 401 on 'OnGeometryChanged'" "in-then"

# 6. Placement: the OnCreate rules of the placed frames run once each (page
# item 10 of a copy of the placement data folder; its two frames carry an
# OnCreate rule, the first also an OnGeometryChanged rule).
cp -r "$src/tests/fixtures/xmldata_placement" "$W/pool"
sed -i 's|</pageitems>|<pageitem><id>10</id><name>Rules</name><spread><position></position><leftitem>0</leftitem><middleitem>0</middleitem><rightitem>0</rightitem><scriptid>0</scriptid></spread></pageitem></pageitems>|' "$W/pool/pageitems.xml"
tab='\&#9;'
sed -e 's|documentName="7.vezi"|documentName="10.vezi"|' \
	-e "s|w=\"200\" h=\"40\" type=\"TextFrame\" layer=\"110\" shape=\"Rectangle\" origin=\"lt\"/>|&<brelk2 placeholder=\"LayoutRules='-18 1 ''created-text''$tab''''$tab''''$tab'''' -18 8 ''moved''$tab''''$tab''''$tab'''''\"/>|" \
	-e "s|w=\"100\" h=\"30\" type=\"\" layer=\"110\" shape=\"Rectangle\" origin=\"lt\"/>|&<brelk2 placeholder=\"LayoutRules='-18 1 ''created-box''$tab''''$tab''''$tab'''''\"/>|" \
	"$W/pool/pageitems/data/7.vezi" >"$W/pool/pageitems/data/10.vezi"
printf '<?xml version="1.0"?>\n<connections><connection><id>1</id><name>x</name><type>xml</type><server>%s</server><user></user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection></connections>\n' \
	"$W/pool" >"$W/xconn.xml"
lrow placed 0 "-c $W/xconn.xml -l x" 'two = document::insert_macro (0, "", "", 10, 10.0, 10.0, 1); printf ("<%d>\n", itemlist::length (two));' "<2>" \
	"on 'OnCreate'" "created-text" "created-box"
check "placed: once each" test "$(grep -cx 'created-text' "$W/log")" = 1
check "placed: no geometry rule" lacks_line "moved"

# 7. Geometry and link rules on T (401, 100 x 50 at 50, 50), each row on a
# copy of the fixture whose T carries only the rule given: name, the rule's
# id and four parameters (| separated), the script before the rules run,
# the answer and box of T afterwards, a text of the log ("" for none).
# "Set frame size" takes millimetres and keeps the reference point; a
# negative height and "Change height of text frame" with -100 % take the
# template height; the height is never below 4 points; without a text
# position the lines form logs and leaves the frame.
# rule_doc FILE ID V1 V2 V3 V4: the fixture with T's rules replaced.
rule_doc() {
	python3 - "$src/tests/fixtures/vezi/layoutrules/rules.vezi" "$@" <<'PY'
import re, sys
src, out, rid = sys.argv[1], sys.argv[2], sys.argv[3]
params = "&#9;".join("''%s''" % v for v in sys.argv[4:8])
s = open(src, encoding="utf-8").read()
pat = re.compile(r"(<element id=\"401\".*?LayoutRules=')[^\"]*(\"/>)", re.S)
s, n = pat.subn(lambda m: m.group(1) + "%s 8 %s'" % (rid, params) + m.group(2), s, 1)
assert n == 1
open(out, "w", encoding="utf-8").write(s)
PY
}
box='printf ("<%d ", frame::apply_layout_rules (t, 8)); frame::bbox (t, &l1, &t1, &r1, &b1); printf ("%.4f %.4f %.4f %.4f>\n", l1, t1, r1, b1);'
tall='placeholder::change_tags (t, 0, "HeightFromTemplate", "80");'
sizes=(
	"size|-28|oben|links|50|20||<0 50.0000 50.0000 191.7323 106.6929>|"
	"size_comma|-28|mitte|mitte|50,5|10||<0 28.4252 60.8268 171.5748 89.1732>|"
	"size_template|-28|unten|rechts|50|-1|$tall|<0 8.2677 20.0000 150.0000 100.0000>|"
	"size_other_words|-28|links|oben|10|10||<0 50.0000 50.0000 78.3465 78.3465>|"
	"height_150|-29|oben|links|150 %|||<0 50.0000 50.0000 150.0000 125.0000>|"
	"height_bottom|-29|unten|links|50 %|||<0 50.0000 75.0000 150.0000 100.0000>|"
	"height_reset|-29|oben|links|-100 %||$tall|<0 50.0000 50.0000 150.0000 130.0000>|"
	"height_no_template|-29|oben|links|-100 %|||<0 50.0000 50.0000 150.0000 100.0000>|# Cannot reset frame 401 to original height. Original height not defined."
	"height_minimum|-29|oben|links|5 %|||<0 50.0000 50.0000 150.0000 54.0000>|"
	"height_lines|-29|oben|links|2|||<0 50.0000 50.0000 150.0000 100.0000>|# Cannot get text position of frame 401"
)
for r in "${sizes[@]}"; do
	IFS='|' read -r name rid v1 v2 v3 v4 before want logged <<<"$r"
	rule_doc "$W/$name.vezi" "$rid" "$v1" "$v2" "$v3" "$v4"
	ROW_DOC=$W/$name.vezi
	if [ -n "$logged" ]; then
		lrow "$name" 0 "" "$before $box" "$want" "$logged"
	else
		lrow "$name" 0 "" "$before $box" "$want"
	fi
done
# Link and load frame: T takes the record of G labelled "Src" in its group,
# the record (0, 0, 0) when no member carries the label; a text start that
# is no number makes the script fail (403).
ids='printf ("<%d %d %d %d>\n", frame::apply_layout_rules (t, 8), placeholder::get_value (t, "ID"), placeholder::get_value (t, "ID2"), placeholder::get_value (t, "ID3"));'
group='placeholder::change_tags (g, 0, "ID", 9); placeholder::change_tags (g, 0, "ID2", 8); placeholder::change_tags (g, 0, "ID3", 7);
	itemlist::append (two, t); itemlist::append (two, g); itemlist::create_vomragroup (two); frame::set_smart_item_data (g, "Src");'
links=(
	"link_found|Src|frame only||$group|<0 9 8 7>"
	"link_missing|Nobody|frame only||$group|<0 0 0 0>"
	"link_bad_start|Src|text only|x|$group|<403 5 6 7>"
)
for r in "${links[@]}"; do
	IFS='|' read -r name v1 v2 v3 before want <<<"$r"
	rule_doc "$W/$name.vezi" -21 "$v1" "$v2" "$v3" ""
	ROW_DOC=$W/$name.vezi
	lrow "$name" 0 "" "$before $ids" "$want" "# Executing layout rule 'Link and load frame' (1st in list) for frame 401"
done
ROW_DOC=$W/rules.vezi

finish
