#!/usr/bin/env bash
# The PDF output under adverse conditions: a write that fails part way (a file
# size limit stands in for a full disk) in the final file or in the page spill
# file, the permission bits of a replaced file, a link at the output path,
# and SIGTERM or SIGINT during a run. In every case an older file at the
# output path stays byte for byte, no temporary file remains and a failure is
# never reported as success.
set -uo pipefail
bin=$1
src=$2
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
CHECK_LOG="$W/log"
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/longdoc.sh"

P="$bin/vomra_pdf"
F="$src/tests/fixtures/vezi/export"
mkdir -p "$W/home" "$W/cache"
long_vezi 200 "$W/long200.vezi"
printf '%%PDF-1.4 an older file\n' >"$W/old.pdf"

# run [VAR=value ...] -- arguments...: output in $W/log, exit code in $rc.
# The file size limit of $LIMIT (1 KB blocks) applies when set, with SIGXFSZ
# ignored, so writes beyond it fail as on a full disk.
run() {
	local envs=()
	while [ "$1" != -- ]; do envs+=("$1"); shift; done
	shift
	env HOME="$W/home" "${envs[@]}" bash -c 'trap "" XFSZ; [ -z "${LIMIT:-}" ] || ulimit -f "$LIMIT"; exec "$@"' _ \
		"$P" --no_bash_colors -x "$W/cache" "$@" >"$W/log" 2>&1
	rc=$?
}
pages() { pdfinfo "$1" 2>/dev/null | grep -qP "^Pages:\\s+$2\$"; }
no_temp() { test -z "$(find "$1" -name '.*tmp*' -print -quit)"; }
mode_of() { test "$(stat -c %a "$1")" = "$2"; }

# A write that fails part way: exit 6, the old file as it was, no temporary
# file, no success message.
for row in 'final file|LIMIT=16' 'spill file|LIMIT=16 PDFKIT_SPILLTHRESHOLD=0'; do
	IFS='|' read -r name envs <<<"$row"
	mkdir -p "$W/full"
	cp "$W/old.pdf" "$W/full/out.pdf"
	# shellcheck disable=SC2086
	run $envs -- -i "$W/long200.vezi" -o "$W/full/out.pdf"
	check "disk full in the $name: exit 6" test "$rc" = 6
	check "disk full in the $name: old file kept" cmp -s "$W/old.pdf" "$W/full/out.pdf"
	check "disk full in the $name: no temporary file" no_temp "$W/full"
	check "disk full in the $name: reported" has "Couldn't write"
	check "disk full in the $name: no success" hasnt "Successfully finished."
	check "disk full in the $name: canceled" has "Programm canceled with <kCannotCreatePDF>."
	rm -rf "$W/full"
done

# The same document without the limit, spilled and linearized, is whole.
mkdir -p "$W/ok"
run PDFKIT_SPILLTHRESHOLD=0 -- -i "$W/long200.vezi" -o "$W/ok/out.pdf"
check "spilled run: exit 0" test "$rc" = 0
check "spilled run: pages" pages "$W/ok/out.pdf" 200
check "spilled run: qpdf" bash -c "qpdf --check '$W/ok/out.pdf' | grep -qF 'No syntax or stream encoding errors found'"
check "spilled run: no temporary file" no_temp "$W/ok"

# Permission bits: a replaced file keeps its own, a new one gets 0666 less the
# umask; set-id bits do not go over.
mkdir -p "$W/perm"
cp "$W/old.pdf" "$W/perm/private.pdf"
chmod 600 "$W/perm/private.pdf"
run -- -i "$F/two_pages.vezi" -o "$W/perm/private.pdf"
check "mode 0600 kept: exit 0" test "$rc" = 0
check "mode 0600 kept: new content" pages "$W/perm/private.pdf" 2
check "mode 0600 kept: mode" mode_of "$W/perm/private.pdf" 600
chmod 4750 "$W/perm/private.pdf"
run -- -i "$F/two_pages.vezi" -o "$W/perm/private.pdf"
check "mode 0750 kept, set-user-id dropped" mode_of "$W/perm/private.pdf" 750
(umask 027 && run -- -i "$F/two_pages.vezi" -o "$W/perm/new.pdf" && mode_of "$W/perm/new.pdf" 640)
check "new file: 0666 less the umask" test $? = 0
check "permissions: no temporary file" no_temp "$W/perm"
# A pipe at the output path is not replaced.
mkfifo "$W/perm/pipe.pdf"
run -- -i "$F/two_pages.vezi" -o "$W/perm/pipe.pdf"
check "pipe at the output path: exit 6" test "$rc" = 6
check "pipe at the output path: kept" test -p "$W/perm/pipe.pdf"
check "pipe at the output path: no success" hasnt "Successfully finished."

# A link at the output path (relative, through a second link) is written
# through to its target and stays a link.
mkdir -p "$W/real" "$W/links"
cp "$W/old.pdf" "$W/real/target.pdf"
ln -s ../real/target.pdf "$W/links/hop.pdf"
ln -s hop.pdf "$W/links/out.pdf"
run -- -i "$F/two_pages.vezi" -o "$W/links/out.pdf"
check "link: exit 0" test "$rc" = 0
check "link: still a link" test -L "$W/links/out.pdf"
check "link: target written" pages "$W/real/target.pdf" 2
check "link: no temporary file" bash -c "! find '$W/real' '$W/links' -name '.*tmp*' | grep -q ."
# A dangling link gets the file it names.
ln -s ../real/new.pdf "$W/links/dangling.pdf"
run -- -i "$F/two_pages.vezi" -o "$W/links/dangling.pdf"
check "dangling link: target made" pages "$W/real/new.pdf" 2
check "dangling link: still a link" test -L "$W/links/dangling.pdf"

# Signals: the run is caught in the middle of its pages (a PDF log cannot
# hold it: a FIFO there is refused), stopped (SIGSTOP) as soon as the output
# and spill files exist, given the signal and let go on; it must end by the
# signal with no temporary file left and the old file intact. The 4,000
# pages keep the files there for a good part of a second.
long_vezi 4000 "$W/long4000.vezi"
# The run is started with the two signals at their default action (a
# background job of a script ignores SIGINT otherwise) and waited for without
# job control, so that the wait ends with the run and not with its stop; a
# run that outlives kWaitSeconds is killed and fails the check.
kWaitSeconds=120
for sig in TERM INT; do
	mkdir -p "$W/sig"
	cp "$W/old.pdf" "$W/sig/out.pdf"
	HOME="$W/home" PDFKIT_SPILLTHRESHOLD=0 env --default-signal=INT,TERM "$P" --no_bash_colors -x "$W/cache" \
		-i "$W/long4000.vezi" -o "$W/sig/out.pdf" >"$W/log" 2>&1 &
	pid=$!
	(
		exec >/dev/null 2>&1
		sleep "$kWaitSeconds" &
		nap=$!
		trap 'kill "$nap"; exit 0' TERM
		wait "$nap"
		kill -KILL "$pid"
	) &
	watchdog=$!
	for _ in $(seq 6000); do
		[ "$(find "$W/sig" -name '.pdfkit-*.tmp' | wc -l)" -ge 2 ] && break
		sleep 0.01
	done
	kill -STOP "$pid"
	check "SIG$sig: output and spill files while running" test "$(find "$W/sig" -name '.pdfkit-*.tmp' | wc -l)" = 2
	kill -s "$sig" "$pid"
	kill -CONT "$pid"
	wait "$pid"
	rc=$?
	kill "$watchdog" 2>/dev/null
	wait "$watchdog" 2>/dev/null
	check "SIG$sig: ended by the signal" test "$rc" = $((128 + $(kill -l "$sig")))
	check "SIG$sig: no temporary file" no_temp "$W/sig"
	check "SIG$sig: old file kept" cmp -s "$W/old.pdf" "$W/sig/out.pdf"
	check "SIG$sig: no success" hasnt "Successfully finished."
	rm -rf "$W/sig"
done

finish
