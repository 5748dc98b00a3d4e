# Shared pieces of the end-to-end scripts, sourced by each of them.
#
# check NAME COMMAND...: runs the command; success counts in $passed, failure
# in $failed and prints "FAILED: NAME". When CHECK_LOG names a file, a failure
# also prints the last exit code ($rc) and that file's contents.
# has TEXT / hasnt TEXT: whether CHECK_LOG holds TEXT (fixed string).
# checks NAME "CHECK;CHECK...": check of each command (expanded by eval).
# finish: prints the counts; its status is the script's result.
passed=0
failed=0
# This folder, for the Python helpers the scripts' checks import.
E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export E2E_LIB

# The scripts start python3 hundreds of times. Where python3 is a version
# manager's shim (pyenv runs a shell and a lookup before the interpreter), that
# costs seconds a call on a busy host: the interpreter the shim picks is looked
# up once here and called directly (also by the scripts these start). A
# server started in the background takes `command python3`, so that $! is the
# interpreter's own process, not a shell running this function.
if [ -z "${PYTHON3:-}" ]; then
	PYTHON3=$(command python3 -c 'import sys; print(sys.executable)' 2>/dev/null) || PYTHON3=
fi
if [ -n "$PYTHON3" ] && [ -x "$PYTHON3" ]; then
	python3() { "$PYTHON3" "$@"; }
	export PYTHON3
	export -f python3
fi
CHECK_LOG=${CHECK_LOG:-}

check() { # name, then a command that must succeed
	local name=$1
	shift
	if "$@"; then
		passed=$((passed + 1))
	else
		failed=$((failed + 1))
		echo "FAILED: $name"
		if [ -n "$CHECK_LOG" ]; then
			echo "--- output (exit ${rc:-}) ---"
			cat "$CHECK_LOG"
			echo "---"
		fi
	fi
}
has() { grep -qF -- "$1" "$CHECK_LOG"; }
hasnt() { ! grep -qF -- "$1" "$CHECK_LOG"; }
# checks NAME "CHECK;CHECK...": each check a command (expanded by eval).
checks() {
	local c cs
	IFS=';' read -ra cs <<<"$2"
	for c in "${cs[@]}"; do
		check "$1: $c" eval "$c"
	done
}

finish() {
	echo "$passed passed, $failed failed"
	test "$failed" = 0
}

# vomra ARGS...: runs the program $P with a home and a cache folder of its own
# under $W and without console colours; output in $W/log, exit code in $rc
# (and as the status).
vomra() {
	HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" "$@" >"$W/log" 2>&1
	rc=$?
	return $rc
}

# setup: the work folder $W (removed at exit unless KEEP is set), $CHECK_LOG
# as $W/log, the program $P under $bin and an empty home $W/home.
setup() {
	W=$(mktemp -d)
	[ -n "${KEEP:-}" ] || trap 'rm -rf "$W"' EXIT
	CHECK_LOG="$W/log"
	P="$bin/vomra_pdf"
	mkdir -p "$W/home"
}
