# Batch call files for the end-to-end tests.
#
# calls FILE CALL...: writes the call file FILE with the calls, one a line,
# written as they stand.
calls() {
	local f=$1
	shift
	{
		echo "<calls>"
		printf '%s\n' "$@"
		echo "</calls>"
	} >"$f"
}
