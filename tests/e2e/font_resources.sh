#!/usr/bin/env bash
# The side mode --upr PATH: the font resource file of every font below the
# system font folders (/usr/share/fonts, /usr/share/texmf/fonts), in the Unix
# PostScript Resource form, checked against fontconfig: every font file that
# fc-list lists below those folders is listed under its PostScript name, and
# every AFM file under the FontName it holds. The run writes nothing else and
# ends at once with 0; a path that cannot be written ends with an error
# naming it, a non-zero exit and no file.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

mkdir -p "$W/u"
vomra --upr "$W/u/fonts.upr" --logx "$W/u/calls.log" --pidstart "$W/u/start.pid" --piddone "$W/u/done.pid"
check "exit 0" test "$rc" = 0
check "only the resource file written" test "$(ls -A "$W/u")" = fonts.upr
check "no statistics, no final message" sh -c "! grep -qE 'Programm time|Successfully finished' '$W/log'"

# The form: the header, the sections named up to ".", each section's
# name=path lines up to its "."; the sections named are the sections given.
python3 - "$W/u/fonts.upr" >"$W/form" 2>&1 <<'PY'
import sys
lines = open(sys.argv[1], encoding="ascii").read().split("\n")
assert lines[0] == "PS-Resources-1.0", lines[0]
assert lines[-1] == "", "no line feed at the end"
at = 1
named = []
while lines[at] != ".":
    named.append(lines[at]); at += 1
at += 1
found = []
while at < len(lines) - 1:
    found.append(lines[at]); at += 1
    while lines[at] != ".":
        name, _, path = lines[at].partition("=")
        assert name and path.startswith("/"), lines[at]
        at += 1
    at += 1
assert named == found, (named, found)
assert set(named) <= {"FontOutline", "FontAFM", "FontPFM"}, named
print(" ".join(named))
PY
check "the resource form" test "$(cat "$W/form")" = "FontAFM FontOutline"

section() { # NAME: the section's lines as path|name, sorted
	awk -v s="$1" '$0 == s && d { on = 1; next } $0 == "." { d = 1; on = 0 } on' "$W/u/fonts.upr" |
		awk '{ i = index($0, "="); print substr($0, i + 1) "|" substr($0, 1, i - 1) }' | sort -u
}
# Fonts that fontconfig finds outside the two roots (a user's own folder)
# are not the side mode's.
fc-list --format '%{file}|%{postscriptname}\n' | grep -E '^/usr/share/(fonts|texmf/fonts)/' | sort -u >"$W/fc"
section FontOutline >"$W/outline"
check "fontconfig lists fonts here" test -s "$W/fc"
check "every font file of fc-list, under its PostScript name" cmp "$W/fc" "$W/outline"
check "every file of fc-list : file listed" test -z "$(fc-list : file | sed 's/: *$//' | grep -E '^/usr/share/(fonts|texmf/fonts)/' |
	sort -u | comm -23 - <(cut -d'|' -f1 "$W/outline" | sort -u))"
find /usr/share/fonts /usr/share/texmf/fonts -iname '*.afm' 2>/dev/null | while read -r f; do
	printf '%s|%s\n' "$f" "$(sed -n 's/^FontName[ \t]*\([^ \t\r]*\).*/\1/p' "$f" | head -1)"
done | sort -u >"$W/afm-want"
section FontAFM >"$W/afm"
check "every AFM file, under its FontName" cmp "$W/afm-want" "$W/afm"

# Paths that cannot be written: an error naming the path, no file, an old
# file kept.
mkdir -p "$W/isdir"
for target in "$W/missing/fonts.upr" "$W/isdir" /dev/full; do
	vomra --upr "$target"
	check "unwritable $target: non-zero exit" test "$rc" != 0
	check "unwritable $target: the error names it" has "Cannot write the font resource file '$target'"
done
check "unwritable: no file below a missing folder" test ! -e "$W/missing"
check "unwritable: the folder stays empty" test -z "$(ls -A "$W/isdir")"

finish
