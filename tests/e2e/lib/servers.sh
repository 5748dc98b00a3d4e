# Loopback servers of the end-to-end scripts, sourced after common.sh's setup.
# Every server a script starts is stopped on every way out of the script, and
# writes nowhere the test runner reads from (a server that outlived its script
# must never hold ctest's output pipe).
#
# at_exit COMMAND: runs COMMAND when the script ends (the latest first), then
# removes the work folder $W unless KEEP is set.
# serve NAME PORTFILE COMMAND...: starts COMMAND in the background (input from
# /dev/null, output to $W/NAME.out) and stops it at exit; waits up to
# SERVER_WAIT seconds (default 30: a loaded machine starts python slowly) for
# the server to write PORTFILE, which it does once its socket listens. Sets
# SERVER_PID; on failure prints the server's output, counts a failure and
# returns non-zero.
# stop_server PID: stops a server started by serve (again at exit is harmless).
_at_exit=()
at_exit() {
	_at_exit+=("$1")
	trap _run_at_exit EXIT
}
_run_at_exit() {
	local i
	for ((i = ${#_at_exit[@]} - 1; i >= 0; i--)); do
		eval "${_at_exit[i]}"
	done
	[ -n "${KEEP:-}" ] || rm -rf "$W"
}

stop_server() {
	kill "$1" 2>/dev/null && wait "$1" 2>/dev/null
	return 0
}

serve() {
	local name=$1 portfile=$2 i
	shift 2
	# The interpreter itself, never a shell function standing in for it (see
	# common.sh): $! must be the server's own process.
	if [ "$1" = python3 ] && [ -n "${PYTHON3:-}" ]; then
		shift
		set -- "$PYTHON3" "$@"
	fi
	command "$@" </dev/null >"$W/$name.out" 2>&1 &
	SERVER_PID=$!
	at_exit "stop_server $SERVER_PID"
	for ((i = 0; i < ${SERVER_WAIT:-30} * 10; i++)); do
		[ -s "$portfile" ] && return 0
		kill -0 "$SERVER_PID" 2>/dev/null || break
		sleep 0.1
	done
	echo "The server $name did not start:"
	cat "$W/$name.out"
	failed=$((failed + 1))
	return 1
}
