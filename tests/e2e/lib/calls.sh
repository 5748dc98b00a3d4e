# Pieces of the batch call scripts (batch_calls.sh, batch_reports.sh),
# sourced after common.sh.
#
# all NAME "CHECK;CHECK...": check of each command (expanded by eval), the
# checks also one a line.
# count LINE: how many lines of $CHECK_LOG are LINE.
# calls FILE CALL...: a call file of the calls, one a line, as they stand.
all() {
	local c cs
	IFS=$';\n' read -d '' -ra cs <<<"$2"
	for c in "${cs[@]}"; do
		[ -n "$c" ] && check "$1: $c" eval "$c"
	done
}
count() { grep -cxF -- "$1" "$CHECK_LOG"; }
calls() {
	local f=$1
	shift
	{
		echo "<calls>"
		printf '%s\n' "$@"
		echo "</calls>"
	} >"$f"
}
