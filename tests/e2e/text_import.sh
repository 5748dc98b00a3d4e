#!/usr/bin/env bash
# The tagged-text import end to end: a document whose story is read paragraph
# by paragraph, with the import dumps of the run setting "verbose" (-V): the
# stage headings, the story listing with one line per run, and a hyperlink of
# the second paragraph placed at its position in the whole story; escaped
# angle brackets read as text.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/text"
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
CHECK_LOG="$W/log"
source "$src/tests/e2e/lib/common.sh"

run() {
	"$bin/vomra_pdf" --no_bash_colors -x "$W/cache" "$@" >"$W/log" 2>&1
	rc=$?
}
tab=$'\t'
# The run lines of the last listing (the story after its last paragraph).
last_listing() { awk '/^-------------- Insert text \[4\]/ { n = NR; delete l } n && NR > n { l[NR] = $0 } END { for (i = n + 1; i in l; i++) print l[i] }' "$W/log"; }
listed() { last_listing | grep -qxF -- "$1"; }

mkdir -p "$W/cache"
run -V i -i "$F/story.vezi" -o "$W/story.pdf"
check "import dump: exit 0" test "$rc" = 0
check "import dump: heading of the first paragraph" \
	has "-------------- Insert text into frame 202 : [1] @ -1 (<ParaStyle:Body>Hello, world!"$'\r'") --------------"
check "import dump: plain text stage" has "(plain 'Hello, world!') --------------"
check "import dump: story text made visible" listed "Hello, world!<NL>See linktext here."
check "import dump: runs heading" listed "Style runes"
check "import dump: paragraph run" listed "${tab}     0 : <ParaStyle:Body>              ${tab}'Hello, world!<NL>'"
check "import dump: second paragraph run" listed "${tab}    14 : <ParaStyle:Body>              ${tab}'See '"
check "import dump: hyperlink start in the second paragraph, tag cut" \
	listed "${tab}    18 : <Hyperlink:=<HyperlinkName:..>${tab}'linktext'"
check "import dump: hyperlink end 8 behind" listed "${tab}    26 : <Hyperlink:>                  ${tab}' '"
check "import dump: colour run" listed "${tab}    27 : <cColor:Red>                  ${tab}'here'"
check "import dump: no text stages without c" hasnt "C Text s:start"

run -V c -i "$F/story.vezi" -o "$W/story_c.pdf"
check "text stages: exit 0" test "$rc" = 0
check "text stages: start" has "-------------- C Text s:start --------------"
check "text stages: after the hyperlink rewrite" has "-------------- C Text a:fter transform table and hyperlink tags --------------"
check "text stages: hyperlink marker" has "See <HYPERLINK:1>linktext"
check "text stages: no import listing without i" hasnt "Insert text into frame"

run -i "$F/story.vezi" -o "$W/story_quiet.pdf"
check "no verbosity: exit 0" test "$rc" = 0
check "no verbosity: no dumps" hasnt "Style runes"

# Escaped angle brackets are text: in the story ("a < i > b") and in the
# value of a colour run, whose swatch "R<1>" colours its word.
run -i "$F/angles.vezi" -o "$W/angles.pdf"
check "escaped angles: exit 0" test "$rc" = 0
check "escaped angles: the text" sh -c "pdftotext '$W/angles.pdf' - | grep -qxF 'a < i > b red c'"
qpdf --qdf --object-streams=disable "$W/angles.pdf" "$W/angles.qdf"
check "escaped angles: the swatch of the colour run" grep -aqx '  /R#3c1#3e' "$W/angles.qdf"

finish
