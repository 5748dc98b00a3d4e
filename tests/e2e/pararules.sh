#!/usr/bin/env bash
# Paragraph rules, bullets and numbering: hand-written documents exported and
# read back by rendering (pdftoppm -r 144, the colour of pixels down a
# vertical line), by the content stream (qpdf) and by the words with their
# boxes (pdftotext -bbox-layout).
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/pararules"
source "$src/tests/e2e/lib/common.sh"
setup
words() { python3 "$src/tests/e2e/lib/pdfwords.py" "$@"; }

# run NAME: exports NAME.vezi to $W/NAME.pdf; output in $W/log, exit code in $rc.
run() {
	vomra -i "$F/$1.vezi" -o "$W/$1.pdf"
}

# colour FILE X Y0 Y1: the coloured stretches down the line x = X from Y0 to
# Y1 (points, page rendered at 144 dpi), one "from to colour" a line, colour
# red, cyan, black or other; white is left out.
cat >"$W/down.py" <<'EOF'
import sys
path, x, y0, y1 = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
with open(path, 'rb') as f:
    data = f.read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
pix = parts[4][-(w * h * 3):]
def kind(r, g, b):
    if r > 200 and g < 80 and b < 80:
        return 'red'
    if r < 60 and g > 130 and b > 200:
        return 'cyan'
    if max(r, g, b) < 100:
        return 'black'
    return 'white' if min(r, g, b) > 245 else 'other'
runs = []
for y in range(int(y0 * 2), int(y1 * 2)):
    i = (y * w + int(x * 2)) * 3
    k = kind(pix[i], pix[i + 1], pix[i + 2])
    if runs and runs[-1][2] == k and runs[-1][1] == y:
        runs[-1][1] = y + 1
    else:
        runs.append([y, y + 1, k])
for a, b, k in runs:
    if k != 'white':
        print('%g %g %s' % (a / 2, b / 2, k))
EOF
down() { python3 "$W/down.py" "$W/$1-1.ppm" "$2" "$3" "$4"; }
# shows / lacks NAME X Y0 Y1 COLOUR: a stretch of that colour is there / is not.
# (Output taken whole first: an early exit of grep under pipefail would fail
# the writer.)
shows() {
	local out
	out=$(down "$1" "$2" "$3" "$4")
	grep -q " $5\$" <<<"$out"
}
lacks() { ! shows "$@"; }
# stretch NAME X Y0 Y1 FROM TO COLOUR: the only coloured stretch between Y0
# and Y1 runs from FROM to TO (±0.5) in COLOUR.
stretch() {
	local out
	out=$(down "$1" "$2" "$3" "$4")
	python3 -c "import sys; l = sys.argv[1].split('\n'); a, b, k = l[0].split(); \
sys.exit(0 if len(l) == 1 and abs(float(a) - $5) <= 0.5 and abs(float(b) - $6) <= 0.5 and k == '$7' else 1)" "$out" ||
		{ echo "down $2 from $3 to $4: $out"; return 1; }
}
# baseline NAME WORD: the word's baseline (bottom of its box less the 10 pt
# Liberation Sans descender).
baseline() { words "$W/$1.pdf" list | awk -v w="$2" '$6 == w { printf "%.3f", $5 - 2.12 }'; }
add() { python3 -c "print('%.3f' % ($1))"; }

# --- rules: below (offset 4, weight 2, red) and above (offset 3, weight 1, cyan, indents 10 and 20) ---
run rules
check "rules: exit 0" test "$rc" = 0
pdftoppm -r 144 "$W/rules.pdf" "$W/rules"
b=$(baseline rules alpha)
check "rules: alpha's baseline found ($b)" test -n "$b"
# Below: from the baseline + offset - weight down to the baseline + offset.
check "rules: rule below in red under alpha" stretch rules 200 "$(add "$b + 0.5")" "$(add "$b + 8")" \
	"$(add "$b + 2")" "$(add "$b + 4")" red
# Above: from the baseline - offset - weight up to the baseline - offset.
check "rules: rule above in cyan over alpha" stretch rules 200 "$(add "$b - 8")" "$(add "$b - 0.5")" \
	"$(add "$b - 4")" "$(add "$b - 3")" cyan
check "rules: rule below across the column" stretch rules 345 "$(add "$b + 0.5")" "$(add "$b + 8")" \
	"$(add "$b + 2")" "$(add "$b + 4")" red
check "rules: rule above indented 20 on the right" lacks rules 335 "$(add "$b - 8")" "$(add "$b - 0.5")" cyan
check "rules: rule above indented 10 on the left" lacks rules 55 "$(add "$b - 8")" "$(add "$b - 0.5")" cyan
# The second frame of the chain: omega's rules there, and nothing else.
o=$(baseline rules omega)
check "rules: omega in the second frame ($o)" awk -v o="$o" 'BEGIN { exit !(o > 200 && o < 300) }'
check "rules: omega's rule below" stretch rules 200 "$(add "$o + 0.5")" "$(add "$o + 8")" \
	"$(add "$o + 2")" "$(add "$o + 4")" red
check "rules: omega's rule above" stretch rules 200 "$(add "$o - 8")" "$(add "$o - 1.5")" \
	"$(add "$o - 4")" "$(add "$o - 3")" cyan
t=$(baseline rules tagged)
check "rules: a rule below from rule tags" stretch rules 200 "$(add "$t + 0.5")" "$(add "$t + 8")" \
	"$(add "$t + 2")" "$(add "$t + 4")" red
qpdf --qdf --object-streams=disable "$W/rules.pdf" "$W/rules.qdf"
check "rules: five rules, each drawn once" test "$(grep -ac ' m$' "$W/rules.qdf")" = 5
# Overprint: switched on inside the rule's saved state, never switched off.
own_state() {
	local flat
	flat=$(tr -s ' \n' '  ' <"$W/rules.qdf")
	grep -aqE 'q /GS[0-9]+ gs q 0 1 1 0 K 2 w [^Q]* S Q Q' <<<"$flat"
}
check "rules: overprinted rule in a state of its own" own_state
check "rules: overprint on once" test "$(grep -ac '/OP true' "$W/rules.qdf")" = 1
check "rules: overprint never switched off" test "$(grep -ac '/OP false' "$W/rules.qdf")" = 0

# --- lists: numbers, restarts, number styles, the text behind the label, a bullet ---
run lists
check "lists: exit 0" test "$rc" = 0
words "$W/lists.pdf" list >"$W/lists.words"
label() { awk -v y="$1" '$3 > y - 0.5 && $3 < y + 0.5 && $2 < 51 { print $6 }' "$W/lists.words"; }
first() { awk -v w="$1" '$6 == w { print $2 }' "$W/lists.words"; }
for row in "50 1." "62 2." "74 3." "86 5." "98 AB." "110 MCMXCIX." "122 •" "134 MCMXCIX.1" "146 MCMXCIX.2" "158 –" \
	"200 1." "212 2." "300 1." "312 3." "324 1."; do
	set -- $row
	check "lists: label at $1 is $2" test "$(label "$1")" = "$2"
done
for w in first second third fifth letters stepone again own; do
	x=$(first "$w")
	check "lists: $w starts at the indent less 1 ($x)" awk -v x="$x" 'BEGIN { exit !(x > 68 && x < 70) }'
done
pdftoppm -r 144 "$W/lists.pdf" "$W/lists"
check "lists: the letters label in its red character style" shows lists 52 98 109 red
check "lists: the text behind it not" lacks lists 80 98 109 red
for w in dot dash; do
	x=$(first $w)
	check "lists: a bullet without indent puts $w at 36 ($x)" awk -v x="$x" 'BEGIN { exit !(x > 85 && x < 87) }'
done
check "lists: the bullet is U+2022" sh -c "pdftotext '$W/lists.pdf' - | grep -q \"\$(printf '\\342\\200\\242')\""

finish
