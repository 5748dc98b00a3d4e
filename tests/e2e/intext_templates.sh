#!/usr/bin/env bash
# In-text tags that name a page template of the data pool: the tag in the
# story of intext/story.vezi names template 31 of xmldata_intext (one 80 x
# 20 text frame "inside" with placeholder 5) for the record 7, 8, 9. The
# template is placed on the page of the text and its frame moved into the
# story, where it is drawn in the line between "before" and "after"; the
# record id reaches the placed frame's tag. Without a data pool nothing is
# placed and the inline is reported as not drawn. Last, the tag texts in
# UTF-8 of a placed template and of a new frame with a placeholder, kept by
# --save.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

cp -r "$src/tests/fixtures/xmldata_intext" "$W/data"
cp "$src/tests/fixtures/vezi/intext/story.vezi" "$W/story.vezi"
printf '<?xml version="1.0"?>\n<connections><connection><id>1</id><name>x</name><type>xml</type><server>%s</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection></connections>\n' "$W/data" >"$W/conn.xml"
cat >"$W/read.c" <<'CS'
int main ()
{
	ItemRef f = item::alloc ();
	ItemRef g = item::alloc ();
	char t[256];
	int i = -5, tp = -5;
	itemlist::get (itemlist::pageframes (1), f, 0);
	printf ("page frames %d\n", itemlist::length (itemlist::pageframes (1)));
	printf ("anchor %d\n", frame::get_anchor (f, 0, -1, &i, &tp, g));
	printf ("placed [%s] %d %d %d\n", frame::gettext (g, t), placeholder::get_value (g, "ID"), placeholder::get_value (g, "ID2"), placeholder::get_value (g, "ID3"));
	// One text a call: the answer's buffer lasts until the next call.
	printf ("infos [%s] ", placeholder::sget_value (g, "Infos1"));
	printf ("[%s]\n", placeholder::sget_value (g, "Infos2"));
	return 0;
}
CS
# word TEXT: "xMin yMin xMax yMax" of the word TEXT in $W/o.html.
word() { sed -n "s/.*xMin=\"\([^\"]*\)\" yMin=\"\([^\"]*\)\" xMax=\"\([^\"]*\)\" yMax=\"\([^\"]*\)\">$1<.*/\1 \2 \3 \4/p" "$W/o.html" | head -1; }

vomra -c "$W/conn.xml" -l x -i "$W/story.vezi" -o "$W/o.pdf" -v "$W/main.log" -e "$W/read.c"
pdftotext -bbox "$W/o.pdf" "$W/o.html" 2>/dev/null
before=$(word before)
inside=$(word inside)
after=$(word after)
checks "template" 'test "$rc" = 0;hasnt "not drawn";test -n "$inside"'
check "template: between the words ($before | $inside | $after)" awk -v b="$before" -v i="$inside" -v a="$after" \
	'BEGIN { split(b, B, " "); split(i, I, " "); split(a, A, " "); exit !(I[1] >= B[3] && I[3] <= A[1] && I[4] <= B[4] + 0.5) }'
check "template: placed by the template service" grep -qF "# Inserting page item 31 successfully done." "$W/main.log"
check "template: linked with the record" grep -qF "# Linking and loading in-frames with id [7, 8, 9, '']" "$W/main.log"
checks "template: read back" 'has "anchor 0";has "placed [inside] 7 8 9"'
check "template: nothing left on the page" has "page frames 1"
check "template: drawn once" test "$(pdftotext "$W/o.pdf" - | grep -c inside)" = 1

# A template of two frames: both are moved into the story, the inline draws
# the first; the second, which no inline holds, leaves the document.
cp "$src/tests/fixtures/vezi/intext/story2.vezi" "$W/story2.vezi"
vomra -c "$W/conn.xml" -l x -i "$W/story2.vezi" -o "$W/two.pdf" -e "$W/read.c"
pdftotext "$W/two.pdf" "$W/two.txt"
checks "two frames" 'test "$rc" = 0;hasnt "not drawn";has "page frames 1";has "anchor 0"'
check "two frames: one of them drawn" test "$(grep -cE 'first|second' "$W/two.txt")" = 1

# Without a data pool the tag places nothing.
vomra -i "$W/story.vezi" -o "$W/none.pdf"
checks "no pool" 'test "$rc" = 0;has "Inline not drawn in text of frame 201"'
check "no pool: no template text" sh -c "! pdftotext '$W/none.pdf' - | grep -q inside"

# Info texts of the tag: infos1 or infos2 with apply_infos. Bits 1 and 2
# write the texts into the placed frame's tag, bit 4 only into the
# placeholder tags of its text (it has none, so the frame's tag stays
# empty); an apostrophe reaches the tag doubled. Each row runs with and
# without the main log (-v), which the info-text path once broke by freeing
# a buffer it did not own.
# row NAME ATTRIBUTES INFOS1 INFOS2: the tag with ATTRIBUTES added (tagged
# text, as the story holds it), run without and with -v.
row() {
	local name=$1 attrs=$2 want="infos [$3] [$4]" log
	sed "s/pageitemID 31&gt;/pageitemID 31, $attrs\&gt;/" "$src/tests/fixtures/vezi/intext/story.vezi" >"$W/$name.vezi"
	for log in "" "$W/$name.log"; do
		vomra -c "$W/conn.xml" -l x -i "$W/$name.vezi" -o "$W/$name.pdf" -e "$W/read.c" ${log:+-v "$log"}
		checks "$name${log:+ -v}" 'test "$rc" = 0;hasnt "not drawn";has "anchor 0";has "$want"'
	done
	check "$name: linked" grep -qF "# Linking and loading in-frames with id [7, 8, 9, '']" "$W/$name.log"
	check "$name: drawn" sh -c "pdftotext '$W/$name.pdf' - | grep -q inside"
}

row bit1 "infos1 'abc', apply_infos 1" abc ""
row bit2 "infos1 'abc', apply_infos 2" abc ""
row bit4 "infos1 'abc', apply_infos 4" "" ""
row bits7 "infos1 'abc', infos2 'xyz', apply_infos 7" abc xyz
row infos2 "infos2 'xyz', apply_infos 1" "" xyz
row none "infos1 'abc', apply_infos 0" "" ""
# An apostrophe (doubled inside the quotes of the tag) reaches the frame's
# tag doubled.
row apostrophe "infos1 'it''s', apply_infos 2" "it''s" ""

# Texts out of the story's UTF-8, and character escapes, reach the tags as
# those characters in UTF-8, in the run and in the document saved with
# --save: the info texts of a placed template, also read again from the
# saved document, and the prefix and postfix texts of a new frame with a
# placeholder.
# tagtexts FILE: the info texts and the quoted texts of the reorganization
# data of each placeholder tag of the document FILE, one line a tag.
tagtexts() {
	python3 - "$1" <<'PY'
import re, sys, xml.etree.ElementTree as ET
for p in ET.parse(sys.argv[1]).getroot().iter('placeholder'):
    keys = {k: q.replace("''", "'") for k, q, _ in re.findall(r"(\w+)=(?:'((?:[^']|'')*)'|(\S+))", p.text or '')}
    quoted = re.findall(r'"([^"]*)"', keys.get('reserved3s1', ''))
    print('infos [%s] [%s] texts [%s]' % (keys.get('Infos1'), keys.get('Infos2'), '|'.join(quoted)))
PY
}
sed "s/pageitemID 31&gt;/pageitemID 31, infos1 'aäb€', infos2 'x\&lt;0x00E4\&gt;''y', apply_infos 2\&gt;/" \
	"$src/tests/fixtures/vezi/intext/story.vezi" >"$W/utf8.vezi"
vomra -c "$W/conn.xml" -l x -i "$W/utf8.vezi" -o "$W/utf8.pdf" -e "$W/read.c" --save "$W/utf8_saved.vezi"
checks "utf8" "test \"\$rc\" = 0;has 'anchor 0';has \"infos [aäb€] [xä''y]\""
vomra -i "$W/utf8_saved.vezi" -o "$W/utf8_back.pdf" -e "$W/read.c"
checks "utf8: read back" "test \"\$rc\" = 0;has 'anchor 0';has \"infos [aäb€] [xä''y]\""
tagtexts "$W/utf8_saved.vezi" >"$W/log"
checks "utf8: saved" "has \"infos [aäb€] [xä''y]\""
sed "s/-1, 7, 8, 9, pageitemID 31&gt;/5, 7, 8, 9, definition 1 0 0 0 0 0 0 0 0 0, infos1 'aäb€', prefix 'pä€', postfix '\&lt;0x20AC\&gt;ö', prefixifempty 'ü', postfixifempty 'ß'''\&gt;/" \
	"$src/tests/fixtures/vezi/intext/story.vezi" >"$W/fixes.vezi"
vomra -i "$W/fixes.vezi" -o "$W/fixes.pdf" -e "$W/read.c" --save "$W/fixes_saved.vezi"
checks "fixes" "test \"\$rc\" = 0;has 'anchor 0';has 'infos [aäb€] []'"
tagtexts "$W/fixes_saved.vezi" >"$W/log"
checks "fixes: saved" "has 'infos [aäb€] []';has \"|pä€|€ö|ü|ß''|\""

finish
