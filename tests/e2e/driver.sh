#!/usr/bin/env bash
# The driver end to end: help and invalid options, the start-up checks and
# their exit codes, path completion, macros and shortcuts, --crypto and the
# masking of passwords in the logs, the preset listing, the HTML options file,
# the marker files, the statistics and the final message.
set -uo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
CHECK_LOG="$work/out"
source "$2/tests/e2e/lib/common.sh"

# A program folder of our own: the program with the given parts of config/.
make_pf() { # folder, then the config entries to copy
	local pf=$1
	shift
	mkdir -p "$pf"
	cp "$bin/vomra_pdf" "$pf/"
	for part in "$@"; do
		cp -r "$bin/$part" "$pf/"
	done
}
run() { # program, then arguments; output in $work/out, exit code in $rc
	local prog=$1
	shift
	HOME="$work/home" "$prog" --no_bash_colors "$@" >"$work/out" 2>&1
	rc=$?
}
mkdir -p "$work/home"
full="$work/full"
make_pf "$full" connections.xml hyphenations fontnames_default.xml colorprofiles.xml shortcuts.xml settings
P="$full/vomra_pdf"

# Help and invalid options end at once with 200.
run "$P" -h
check "help exit" test "$rc" = 200
check "help blocks" bash -c "grep -qF ' Version: ' '$work/out' && grep -qF ' Usage: ' '$work/out' && grep -qF ' Legal notes: ' '$work/out'"
check "help rows" test "$(grep -cE $'^\t(-. |n/a) \\| --' "$work/out")" = 73
check "help conn row" grep -qF $'\t-c  | --conn           path           [app path]         Path to connections.xml' "$work/out"
check "help shortcuts" bash -c "grep -qF ' Shortcuts: ' '$work/out' && grep -qP '^\toffline\s+Log in' '$work/out' && ! grep -qP '^\tTEMPLATE' '$work/out'"
check "help no final block" hasnt "Programm canceled"
run "$P" -Z extra
check "invalid exit" test "$rc" = 200
check "invalid message" bash -c "grep -qF 'Invalid option' '$work/out' && grep -qF '  -Z ' '$work/out' && grep -qF 'For more infos please run $P -h.' '$work/out'"
run "$P" '-?'
check "-? exit" test "$rc" = 200

# Start-up checks in their order.
nohy="$work/nohy"
make_pf "$nohy" connections.xml
run "$nohy/vomra_pdf" -P missing.xml
check "hyphenations exit 1" test "$rc" = 1
check "hyphenations text" has "Error while registering hyphenations '$nohy/hyphenations'."
check "hyphenations code" has "Error code -43, see logfile (option -v) for more informations."
check "hyphenations name" has "Programm canceled with <kHyphenationsNotFound>."
run "$P" -P missing.xml
check "fontnames exit 2" test "$rc" = 2
check "fontnames text (completed path)" has "Error while registering fontnames '$full/missing.xml'."
run "$P" -c nope.xml
check "connections exit 3" test "$rc" = 3
check "connections text" has "Connections file missing or not found : '$full/nope.xml'."
check "connections code" has "Error code -43"
run "$P" -c "$full"
check "connections folder exit 3" test "$rc" = 3
run "$P"
check "nothing to do exit 8" test "$rc" = 8
check "nothing to do message" has "Connection (options -l, or --l_type, --l_service, ...) missing."
check "nothing to do help" has " Usage: "
check "nothing to do final" has "Programm canceled with <kConnectionMissing>."
check "statistics" bash -c "grep -qF -- '--> Programm time' '$work/out' && grep -qF -- '--> CPU time' '$work/out'"

# Shortcuts: options at the place of -s; unknown option nodes warned about.
sc="$work/sc"
make_pf "$sc" connections.xml hyphenations fontnames_default.xml
cat >"$sc/shortcuts.xml" <<'EOF'
<shortcuts>
	<shortcut><name>mine</name><description>test</description><c>other.xml</c><unknownopt>1</unknownopt><V>*</V></shortcut>
</shortcuts>
EOF
run "$sc/vomra_pdf" -s mine
check "shortcut exit 3" test "$rc" = 3
check "shortcut value" has "Connections file missing or not found : '$sc/other.xml'."
check "shortcut warning" has "Unknown option unknownopt in shortcut mine ignored."
run "$sc/vomra_pdf" -s mine -c connections.xml
check "later option overrides shortcut" test "$rc" = 8
run "$sc/vomra_pdf" -s nosuch
check "unknown shortcut does nothing" bash -c "test $rc = 8 && ! grep -q 'nosuch' '$work/out'"

# Path macros expand ($HOME is the test's home).
run "$P" --crypto x --pidstart '$HOME/marks/start.pid'
check "macro path marker" test -f "$work/home/marks/start.pid"

# --crypto prints the stored form only; passwords reach no log.
run "$P" --crypto 'pa$$wort' --logx "$work/calls.log" -v "$work/main.log" --l_pwd topsecret1 --l_PWD=topsecret2
check "crypto exit 0" test "$rc" = 0
check "crypto line" grep -qP "^Crypto\t\t: '[A-Za-z0-9+/=]+'$" "$work/out"
check "crypto finished" has "Successfully finished."
check "crypto not echoed" hasnt 'pa$$wort'
check "call log start line" grep -qP '^\[\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\] \S*vomra_pdf ' "$work/calls.log"
check "main log arguments" grep -qF '# Application arguments :' "$work/main.log"
check "no password in logs" bash -c "! grep -rqF -e topsecret1 -e topsecret2 -e 'pa\$\$wort' '$work/calls.log' '$work/main.log' '$work/out'"
check "mask in logs" grep -qF -- '--l_pwd ********' "$work/main.log"
stored=$(grep -oP "^Crypto\t\t: '\K[^']+" "$work/out")
check "stored form decodes" test "$(printf '%s' "$stored" | base64 -d | wc -c)" = 9
check "stored form not logged" bash -c "! grep -qF '$stored' '$work/main.log'"

# Markers are written as every file is replaced: a link at the path is
# written through to the file it names and stays a link; the old file's
# permissions stay; no temporary file is left.
printf 'old' >"$work/marked"
chmod 600 "$work/marked"
ln -s "$work/marked" "$work/done.pid"
run "$P" --crypto x --pidstart "$work/new/start.pid" --piddone "$work/done.pid"
check "start marker" test -f "$work/new/start.pid"
check "done marker through link" bash -c "test -L '$work/done.pid' && test -f '$work/marked' && ! test -s '$work/marked'"
check "done marker keeps mode" test "$(stat -c %a "$work/marked")" = 600
check "markers leave no temporary file" bash -c "! find '$work' -mindepth 1 -maxdepth 2 -name '*.tmp*' | grep -q ."

# A main log over 2 MiB is moved aside, never deleted.
head -c 3000000 /dev/zero >"$work/big.log"
run "$P" --crypto x -v "$work/big.log"
check "log moved aside" bash -c "ls '$work'/big.log.* >/dev/null 2>&1 && test \$(stat -c %s '$work'/big.log.*) = 3000000"

# --pdfsets lists the presets and ends with 0 before the start-up checks.
run "$nohy/vomra_pdf" --pdfsets "$work/sets/list.txt"
check "pdfsets exit 0 without presets" test "$rc" = 0
run "$P" --pdfsets "$work/sets/list.txt"
check "pdfsets exit 0" test "$rc" = 0
check "pdfsets listing" bash -c "grep -qx PDFX1a '$work/sets/list.txt' && grep -qx 'High Quality Print' '$work/sets/list.txt'"
check "pdfsets no final block" hasnt "Successfully finished."
# An output that cannot be written fails the run with 6, as the font
# resource file's does.
mkdir -p "$work/sets/folder"
run "$P" --pdfsets "$work/sets/folder"
check "pdfsets folder exit 6" test "$rc" = 6
check "pdfsets folder message" has "Cannot write pdf presets to FOLDER 'folder'."
printf 'x' >"$work/sets/plain"
run "$P" --pdfsets "$work/sets/plain/list.txt"
check "pdfsets under a file exit 6" test "$rc" = 6

# The HTML options file: an invalid definition is reported.
printf 'image-path=img\nimage-names =hash\n' >"$work/html.txt"
run "$P" --crypto x --htmloptions "$work/html.txt"
check "html options warning" has "Invalid definitions in '$work/html.txt':"
run "$P" --crypto x --htmloptions "$work/none.txt"
check "html options missing" has "Cannot read file, file does not exist : '$work/none.txt'"

# -B ends the run with 0; options after it are not read.
run "$P" -B -Z
check "-B exit 0" test "$rc" = 0
check "-B notice" has "CHANGE LOG IS DEPRECATED"

# A missing input document.
run "$P" -i nothere.vezi
check "input missing exit 4" test "$rc" = 4
check "input missing warning" has "Input file not found : '$full/nothere.vezi'."
check "input missing description" has "Cannot open file '$full/nothere.vezi'."

finish
