#!/usr/bin/env bash
# Saving documents: every example and fixture that renders is saved, read
# back and saved again (the same text and pixels, the second save equal to
# the first but for the path, name and last used UID); the saved structure
# of one-page.vezi; --autosave; failures (exit 7, the old file kept, no
# temporary file); the script saves and a root attribute of the XML
# structure that survives a save.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

# run ARGS...: the program in the current folder; output in $W/log.
run() {
	HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" "$@" >"$W/log" 2>&1
	rc=$?
}
limited() { # BLOCKS ARGS...: as run with a file size limit, SIGXFSZ ignored
	local blocks=$1
	shift
	HOME="$W/home" bash -c 'trap "" XFSZ; ulimit -f "$0"; exec "$@"' "$blocks" "$P" --no_bash_colors -x "$W/cache" "$@" \
		>"$W/log" 2>&1
	rc=$?
}
# Scrambled action texts take their base value from the clock's second, so
# two saves of one text differ there.
masked() { sed -E 's/ (documentPath|documentName|last_used_uid)="[^"]*"//g; s/_crpt=&apos;[^&]*&apos;/_crpt=/g' "$1"; }
same_pixels() { # A.pdf B.pdf DIR
	pdftoppm -r 72 "$1" "$3/a" && pdftoppm -r 72 "$2" "$3/b" || return 1
	local x b
	for x in "$3"/a*.ppm; do
		cmp -s "$x" "$3/b${x#"$3"/a}" || return 1
	done
	b=("$3"/b*.ppm)
	test -e "${b[0]}"
}
no_temp() { test -z "$(find "$1" -name '.*tmp*' -print -quit)"; }

# 1. The round trip. Test copies of fixtures whose settings lack the first
# row (the last used UID and its companions; such documents are not saved)
# get the missing values. Each copy sits beside its original so that
# relative image paths resolve the same way.
complete_settings() { # IN OUT [IN OUT...]: one interpreter for every pair
	python3 - "$@" <<'PY'
import re, sys
def complete(src, dst):
    t = open(src, encoding='utf-8', errors='surrogateescape').read()
    m = re.search(r'<settings\b[^>]*', t)
    add = ''
    for k, v in (('last_used_uid', '90000'), ('pageelements_shown', '0'), ('rgb_colorprofile', ''),
                 ('cmyk_colorprofile', ''), ('color_priority', '')):
        if not m or not re.search(r'\b' + k + '=', m.group(0)):
            add += ' %s="%s"' % (k, v)
    if m:
        t = t[:m.start()] + '<settings' + add + t[m.start() + 9:]
    else:
        t = re.sub(r'(<vkt:elementlist\b[^>]*>)', lambda mm: mm.group(1) + '<settings' + add + '/>', t, count=1)
    open(dst, 'w', encoding='utf-8', errors='surrogateescape').write(t)
for i in range(1, len(sys.argv) - 1, 2):
    complete(sys.argv[i], sys.argv[i + 1])
PY
}
# copy_of FILE: the path of its completed copy in $copy (the loop below
# takes it for every document, without a process).
copy_of() { copy=${1%/*}/.save_${1##*/}; }
mkdir -p "$W/rt"
tree=$W/tree
cp -r "$src/examples" "$tree.examples"
cp -r "$src/tests/fixtures" "$tree.fixtures"
n=0
rendered=0
# Left out of the round trip: a layer the file does not mark as a UI layer
# is not read back (story/columns_table), list bullets of styles are written
# in another encoding than read (pararules/lists), file-name text
# variables show the name of the document itself (textvars/textvars), and
# the in-text tags of intext/story* name page templates of a data pool that
# these runs do not have.
skip_re='/story/columns_table\.|/pararules/lists\.|/textvars/textvars\.|/intext/story'
# Under the sanitizers (each run some times slower) every third document
# makes the round trip; the writer and reader code they share is the same.
step=1
[ -n "${VOMRA_SANITIZED:-}" ] && step=3
# The documents of the round trip, and their completed copies, written first.
docs=()
pairs=()
k=0
while IFS= read -r f; do
	[[ $f =~ $skip_re ]] && continue
	k=$((k + 1))
	[ $(((k - 1) % step)) = 0 ] || continue
	docs+=("$f")
	copy_of "$f"
	pairs+=("$f" "$copy")
done < <(find "$tree.examples" "$tree.fixtures" -name '*.vezi' ! -name '.*' | sort)
complete_settings "${pairs[@]}"
for f in "${docs[@]}"; do
	n=$((n + 1))
	d=$W/rt/$n
	mkdir -p "$d"
	copy_of "$f"
	c=$copy
	cd "${f%/*}" || exit 1
	# A document takes the round trip when it renders. The first save is
	# its first run; only where that fails does a run without the save tell
	# a document that does not render (left out) from a failed save.
	run -i "$c" -o "$d/a.pdf" --save "$d/s1.vezi"
	if [ "$rc" != 0 ]; then
		run -i "$c" -o "$d/a.pdf"
		rm -f "$d/a.pdf"
		if [ "$rc" != 0 ]; then
			rm -f "$c"
			continue
		fi
		run -i "$c" -o "$d/a.pdf" --save "$d/s1.vezi"
	fi
	rendered=$((rendered + 1))
	name=${f#"$W"/tree.}
	check "$name: first save, exit 0" test "$rc" = 0
	run -i "$d/s1.vezi" -o "$d/b.pdf" --save "$d/s2.vezi"
	check "$name: second save, exit 0" test "$rc" = 0
	check "$name: same text" cmp -s <(pdftotext -layout "$d/a.pdf" - 2>/dev/null) <(pdftotext -layout "$d/b.pdf" - 2>/dev/null)
	check "$name: same pixels" same_pixels "$d/a.pdf" "$d/b.pdf" "$d"
	check "$name: a fixed point" cmp -s <(masked "$d/s1.vezi") <(masked "$d/s2.vezi")
	check "$name: no declaration" test "$(head -c 16 "$d/s1.vezi")" = "<vkt:elementlist"
	check "$name: well-formed" xmllint --noout "$d/s1.vezi"
	rm -f "$c" "$d"/*.ppm
	cd "$W" || exit 1
done
cd "$W" || exit 1
check "round trip: most documents render ($rendered of $n)" test "$((rendered * step))" -gt 60

# 2. The structure of the saved one-page.vezi.
cp "$src/examples/one-page.vezi" "$W/one.vezi"
run -i "$W/one.vezi" -o "$W/one.pdf" --save "$W/one-s.vezi"
check "structure: exit 0" test "$rc" = 0
x() { xmllint --xpath "$1" "$W/one-s.vezi" 2>/dev/null; }
check "structure: root children in order" test "$(x 'name(/*/*[1])') $(x 'name(/*/*[2])') $(x 'name(/*/*[3])') $(x 'name(/*/*[5])') $(x 'name(/*/*[6])') $(x 'name(/*/*[7])') $(x 'name(/*/*[8])') $(x 'name(/*/*[9])') $(x 'name(/*/*[10])') $(x 'name(/*/*[11])') $(x 'name(/*/*[12])') $(x 'name(/*/*[13])')" = "settings metadata xml_tags swatches uicolors styles layers pages sections uidtranstable masters elements"
check "structure: textvariables last in styles" test "$(x 'name(/*/styles/*[last()])')" = textvariables
check "structure: overrides last in masters" test "$(x 'name(/*/masters/*[last()])')" = overrides
check "structure: version" test "$(x 'string(/*/@version)') $(x 'string(/*/@pluginRevision)')" = "4.1.6 24810"
check "structure: settings" test "$(x 'string(/*/settings/@default_pagewidth)') $(x 'string(/*/settings/@facing_pages)') $(x 'string(/*/settings/@first_page_type)') $(x 'string(/*/settings/@intention)')" = "595.275591 false right print"
check "structure: page 160" test "$(x 'string(/*/pages/page[@uid=160]/@num)') $(x 'string(/*/pages/page[@uid=160]/@width)') [$(x 'string(/*/pages/page[@uid=160]/@pagetemplate_name)')] $(x 'name(/*/pages/page[@uid=160]/*[1])') $(x 'name(/*/pages/page[@uid=160]/*[2])')" = "0 595.275591 [] columns margins"
e='/*/elements/element[@id=201]'
check "structure: element 201" test "$(x "string($e/@origin)") $(x "string($e/@visible)") $(x "string($e/properties/bbox/@x)") $(x "string($e/properties/bbox/@w)")" = "page true 72.0000 200.0000"
check "structure: element 201 parents" test "$(x "string($e/parents/@inlinepos)") $(x "string($e/parents/@table_idx)") $(x "string($e/parents/@table_row)") $(x "string($e/parents/@table_col)") $(x "string($e/@textmodel)")" = "-1 -1 -1 -1 0"
check "structure: element 202 keeps its story id" test "$(x 'string(/*/elements/element[@id=202]/@textmodel)')" = 210
check "structure: element 202 text" test "$(x 'string(/*/elements/element[@id=202]/textcontent/paragraph/content/@parastyle)')" = Body
check "structure: element 201 SVG geometry after parents" test "$(x "name($e/*[3])") $(x "name($e/*[4])") $(x "name($e/*[5])") $(x "name($e/*[6])") $(x "string($e/bbox/rect[1]/@x)") $(x "count($e/area/rect)")" = "parents bbox area properties 71.0000 1"
# Every element of a document with groups, masters and a chain has both.
run -i "$src/examples/brochure.vezi" -o "$W/br.pdf" --save "$W/br-s.vezi"
check "structure: brochure saved" test "$rc" = 0
b() { xmllint --xpath "$1" "$W/br-s.vezi" 2>/dev/null; }
check "structure: every element has its SVG geometry" test "$(b 'count(//element)') $(b 'count(//element[not(bbox/rect) or not(area)])')" = "$(b 'count(//element)') 0"
# The path box of 201 (72,72) lies where the item lies; 220 on the right
# page of the second spread lies the left page's width (420.944882) right of
# its page position (outer stroke 35.5, path 36).
check "structure: element 201 path box" test "$(x "string($e/bbox/rect[2]/@x)") $(x "string($e/bbox/rect[2]/@y)")" = "72.0000 72.0000"
# The brochure's chain 202 -> 213: the first frame carries the story, the
# follower names it and its place and carries no text of its own.
check "structure: chain follower" test "$(b 'count(//element[@id=202]/textcontent)') $(b 'string(//element[@id=213]/@chainParentID)') $(b 'string(//element[@id=213]/@seq)') $(b 'count(//element[@id=213]/textcontent)')" = "1 202 1 0"
check "structure: right page item in its spread" test "$(b 'string(//element[@id=220]/bbox/rect[1]/@x)') $(b 'string(//element[@id=220]/bbox/rect[2]/@x)') $(b 'string(//element[@id=220]/area/rect/@x)')" = "456.4449 456.9449 456.4449"

# A section's page-number style and a forced line break are saved as the
# element list writes them and read back: the page strings stay "i" and "B"
# (the style, not the numbering type), the break is "<snl:>".
cp "$src/tests/fixtures/vezi/save/sections.vezi" "$W/sec.vezi"
cat >"$W/pagestr.c" <<'EOF'
int main ()
{
	ItemList l = itemlist::allframes ();
	ItemRef f = item::alloc ();
	char s[64];
	int i;
	for (i = 0; i < itemlist::length (l); i++) {
		itemlist::get (l, f, i);
		page::get_str (s, f, 1, 0);
		printf ("[%s]", s);
	}
	printf ("\n");
	return 0;
}
EOF
run -i "$W/sec.vezi" -o "$W/sec.pdf" --save "$W/sec-s.vezi"
check "sections: saved" test "$rc" = 0
sx() { xmllint --xpath "$1" "$W/sec-s.vezi" 2>/dev/null; }
check "sections: the style words" test "$(sx 'string(//section[@index=0]/@type)') $(sx 'string(//section[@index=1]/@type)')" = "roman_lower letters_upper"
check "sections: the forced line break" test "$(sx 'string(//element[@id=201]/textcontent/paragraph/content)')" = "First line<snl:>second line on page <0x0018>"
check "sections: the content form" test "$(sx 'string(//element[@id=201]/textcontent/paragraph/@seq)') $(sx 'string(//element[@id=201]/textcontent/paragraph/content/@format)')" = "0 tagged"
check "sections: a CDATA section" grep -qF '<![CDATA[First line<snl:>second line' "$W/sec-s.vezi"
run -i "$W/sec-s.vezi" -o "$W/sec2.pdf" -e "$W/pagestr.c"
check "sections: the page strings read back" has "[i][B]"
check "sections: the same text" cmp -s <(pdftotext -layout "$W/sec.pdf" -) <(pdftotext -layout "$W/sec2.pdf" -)
check "sections: the break as a line" test "$(pdftotext -layout "$W/sec2.pdf" - | head -2 | paste -sd'|')" = "First line|second line on page i"
check "sections: the second section's letter" test "$(pdftotext -f 2 -l 2 "$W/sec2.pdf" - | head -1)" = "Page B"

# 3. --autosave rewrites the input; with --save the input stays.
cp "$src/examples/one-page.vezi" "$W/a.vezi"
run -i "$W/a.vezi" -o "$W/auto1.pdf" --autosave
check "autosave: exit 0" test "$rc" = 0
check "autosave: rewritten" test "$(head -c 16 "$W/a.vezi")" = "<vkt:elementlist"
run -i "$W/a.vezi" -o "$W/auto2.pdf"
check "autosave: renders as before" cmp -s <(pdftotext -layout "$W/auto1.pdf" -) <(pdftotext -layout "$W/auto2.pdf" -)
cp "$W/a.vezi" "$W/a.keep"
run -i "$W/a.vezi" -o "$W/auto3.pdf" --save "$W/b.vezi" --autosave
check "autosave with save: exit 0" test "$rc" = 0
check "autosave with save: input kept" cmp -s "$W/a.vezi" "$W/a.keep"
check "autosave with save: target written" xmllint --noout "$W/b.vezi"

# 4. Failures: exit 7 and the message naming the target, never success.
failed_with() { # TARGET
	test "$rc" = 7 && has "Cannot save qzml '$1'." && hasnt "Successfully finished."
}
printf '<vkt:elementlist version="4.1.6" pluginRevision="24810"><settings default_pagewidth="300" default_pageheight="300"/><pages><page uid="5" num="0" width="300" height="300" pagetemplate="0"/></pages></vkt:elementlist>\n' >"$W/nouid.vezi"
run -i "$W/nouid.vezi" -o "$W/nouid.pdf" --save "$W/nouid-s.vezi"
check "no last used UID: exit 7" failed_with "$W/nouid-s.vezi"
check "no last used UID: alert" has "Cannot save '$W/nouid.vezi'. Try to re-create qzml with Vomra plugins of at least revision R7901."
check "no last used UID: no file" test ! -e "$W/nouid-s.vezi"
check "no last used UID: the attributes named" has "The settings of '$W/nouid.vezi' lack the attributes that revision 24810 needs: last_used_uid, pageelements_shown, rgb_colorprofile, cmyk_colorprofile, color_priority."
# The last used UID is read only with the attributes the revision needs
# beside it: REVISION, the settings' attributes, what the message names.
while IFS='|' read -r name revision attrs lacking; do
	printf '<vkt:elementlist version="4.1.6" pluginRevision="%s"><settings %s default_pagewidth="300" default_pageheight="300"/><pages><page uid="5" num="0" width="300" height="300" pagetemplate="0"/></pages></vkt:elementlist>\n' \
		"$revision" "$attrs" >"$W/$name.vezi"
	run -i "$W/$name.vezi" -o "$W/$name.pdf" --save "$W/$name-s.vezi"
	check "$name: exit 7" failed_with "$W/$name-s.vezi"
	check "$name: the revision's message" has "Cannot save '$W/$name.vezi'. Try to re-create qzml with Vomra plugins of at least revision R7901."
	check "$name: the attributes named" has "The settings of '$W/$name.vezi' lack the attributes that revision $revision needs: $lacking."
done <<'ROWS'
rev13778|13778|last_used_uid="600"|pageelements_shown
rev24810|24810|last_used_uid="600" color_priority=""|pageelements_shown, rgb_colorprofile, cmyk_colorprofile
ROWS
# A revision that needs only last_used_uid saves with it alone.
printf '<vkt:elementlist version="4.1.6" pluginRevision="13777"><settings last_used_uid="600" default_pagewidth="300" default_pageheight="300"/><pages><page uid="5" num="0" width="300" height="300" pagetemplate="0"/></pages></vkt:elementlist>\n' >"$W/rev13777.vezi"
run -i "$W/rev13777.vezi" -o "$W/rev13777.pdf" --save "$W/rev13777-s.vezi"
check "rev13777: saved" test "$rc" = 0 -a -s "$W/rev13777-s.vezi"
run -i "$W/one.vezi" -o "$W/full.pdf" --save /dev/full
check "device target: exit 7" failed_with /dev/full
touch "$W/f.txt"
run -i "$W/one.vezi" -o "$W/below.pdf" --save "$W/f.txt/x.vezi"
check "below a file: exit 7" failed_with "$W/f.txt/x.vezi"
check "below a file: the file kept" test -f "$W/f.txt"
mkdir -p "$W/lim"
long_doc() { # PAGES FILE: a document of many items, long to save
	source "$src/tests/e2e/lib/longdoc.sh"
	long_vezi "$1" "$2" 40
}
long_doc 60 "$W/long.vezi"
printf 'an older file\n' >"$W/lim/old.vezi"
cp "$W/lim/old.vezi" "$W/lim/keep.vezi"
limited 600 -i "$W/long.vezi" -o "$W/lim/long.pdf" --save "$W/lim/old.vezi"
check "file size limit: the PDF fits" test -s "$W/lim/long.pdf"
check "file size limit: exit 7" failed_with "$W/lim/old.vezi"
check "file size limit: old file kept" cmp -s "$W/lim/old.vezi" "$W/lim/keep.vezi"
check "file size limit: no temporary file" no_temp "$W/lim"

# 5. Scripts on a copy of one-page.vezi.
mkdir -p "$W/sc"
cp "$src/examples/one-page.vezi" "$W/sc/doc.vezi"
printf 'int main () { printf ("[%%d]\\n", document::saveas (0, "%s/out/deep/a.indd")); return 0; }\n' "$W" >"$W/saveas.c"
run -i "$W/sc/doc.vezi" -o "$W/sc/o1.pdf" -e "$W/saveas.c"
check "saveas: 0" has "[0]"
run -i "$W/out/deep/a.vezi" -o "$W/sc/o2.pdf"
check "saveas: renders as the input" cmp -s <(pdftotext -layout "$W/sc/o1.pdf" -) <(pdftotext -layout "$W/sc/o2.pdf" -)
printf 'int main () { printf ("[%%d]\\n", document::save ()); return 0; }\n' >"$W/save.c"
run -i "$W/sc/doc.vezi" -o "$W/sc/o3.pdf" -e "$W/save.c"
check "save: 0" has "[0]"
check "save: input rewritten" test "$(head -c 16 "$W/sc/doc.vezi")" = "<vkt:elementlist"
cp "$src/examples/one-page.vezi" "$W/sc/attr.vezi"
printf 'int main () { printf ("[%%d]\\n", xml::set_document_attribute (0, "documentId", "D42")); return 0; }\n' >"$W/setattr.c"
run -i "$W/sc/attr.vezi" -o "$W/sc/o4.pdf" -e "$W/setattr.c" --save "$W/sc/s.vezi"
check "structure attribute: set" has "[0]"
printf 'int main () { char v[64]; int r = xml::get_document_attribute (0, "documentId", v); printf ("[%%d %%s]\\n", r, v); return 0; }\n' >"$W/getattr.c"
run -i "$W/sc/s.vezi" -o "$W/sc/o5.pdf" -e "$W/getattr.c"
check "structure attribute: survives the save" has "[0 D42]"

finish
