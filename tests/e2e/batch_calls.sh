#!/usr/bin/env bash
# Batch call files run with -j: files that cannot run, the error policy of
# the calls, unknown methods, the fixed answers, the API log and the session
# arguments of scripts. Each run exports the input document and ends with 0.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

line() { grep -qxF -- "$1" "$CHECK_LOG"; }
count() { grep -cxF -- "$1" "$CHECK_LOG"; }
pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
size() { pdfinfo "$1" 2>/dev/null | awk '/^Page size:/ {print $3 " x " $5 " " $6}'; }
calls() { # file, then the calls (one a line, written as they stand)
	local f=$1
	shift
	{
		echo "<calls>"
		printf '%s\n' "$@"
		echo "</calls>"
	} >"$f"
}

cp "$src/examples/one-page.vezi" "$W/in.vezi"
run_calls() { # call file, then further options
	local c=$1
	shift
	rm -f "$W/o.pdf"
	vomra -i "$W/in.vezi" -j "$c" -o "$W/o.pdf" -v "$W/main.txt" "$@"
}

# 1. Files that cannot run: one alert, no call, the input exported.
mkdir -p "$W/d"
printf '<calls><call method="about">' >"$W/cut.xml"
for c in "none.xml|Javascript data file '$W/none.xml' not found." \
	"d|Javascript data file '$W/d' points to a folder!" \
	"cut.xml|Javascript data file '$W/cut.xml' empty or not valid."; do
	f=${c%%|*}
	run_calls "$W/$f"
	checks "cannot run $f" "test \"\$rc\" = 0;line \"${c#*|}\";hasnt vomraapi::;has 'Successfully finished.';test \"\$(pages \$W/o.pdf)\" = 1"
done

# 2. Error policy.
calls "$W/c2.xml" \
	'<call method="getGroupUIDs" ignoreError="1"/>' \
	'<call method="getIDML" activated="0"/>' \
	'<call method="ping" ignoreError="1"/>' \
	'<call method="documentSave" ignoreError="true"/>' \
	'<call method="about"/>'
run_calls "$W/c2.xml"
checks "policy" 'test "$rc" = 0;line "vomraapi::getGroupUIDs, arguments: 0, result: -1"
line "# Error -1 on API call '"'getGroupUIDs'"' ignored.";line "# Unknown Vomra API Call with event ID 1766944873."
line "vomraapi::ping, arguments: 0, result: 306";line "# Error 306 on API call '"'ping'"' ignored."
line "--javascript called with UNSUPPORTED method documentSave.";line "vomraapi::documentSave, arguments: 0, result: -1199"
hasnt getIDML;hasnt vomraapi::about;hasnt "on API call '"'documentSave'"'";has "Successfully finished."'

# 3. Unknown methods stop the run.
calls "$W/c3.xml" '<call method="documentopen"/>' '<call method="about"/>'
run_calls "$W/c3.xml"
checks "unknown" "test \"\$rc\" = 0;line \"# Unknown Vomra API Call 'documentopen'.\"
line 'vomraapi::documentopen, arguments: 0, result: 306';hasnt vomraapi::about"
calls "$W/c3b.xml" '<call/>'
run_calls "$W/c3b.xml"
check "no method" line "# Unknown Vomra API Call ''."

# 8. Fixed answers.
calls "$W/c8.xml" \
	'<call method="documentCreate" ignoreError="1"><path></path><options></options></call>' \
	'<call method="documentCreate" ignoreError="1"><path></path><options></options></call>' \
	'<call method="use" ignoreError="1"/>' \
	'<call method="getDocumentCount"/>' \
	'<call method="adapt" ignoreError="1"><width>300</width></call>'
run_calls "$W/c8.xml"
checks "fixed" "test \"\$rc\" = 0;test \"\$(count \"# Vomra API Call 'documentCreate' not implemented for now.\")\" = 1
test \"\$(count 'vomraapi::documentCreate, arguments: 0, result: -1199')\" = 2
line '--javascript called with UNSUPPORTED method use.';line 'vomraapi::use, arguments: -1, result: -1199'
line 'vomraapi::getDocumentCount, arguments: 0, result: 0';line 'vomraapi::adapt, arguments: -1, result: 538674'"

# 5. The API log: the banner once, whatever the number of calls.
rm -f "$W/api.txt"
run_calls "$W/c8.xml" --logx "$W/api.txt"
pairs=$(printf '/\\%.0s' $(seq 44))
checks "api log" 'test "$rc" = 0;test "$(count "Writing Vomra API Log to $W/api.txt")" = 1
test "$(grep -cxF -- "$pairs" "$W/api.txt")" = 1;test "$(grep -cxF -- "// " "$W/api.txt")" = 1'

# 9. Session arguments: the run's arguments unchanged, position 0 the
# program's full path.
cat >"$W/s.c" <<'C'
int main ()
{
	printf ("%d [%s] [%s] [%s]\n", server::count_session_args (), server::get_nth_session_arg (1), server::get_nth_session_arg (-1), server::get_session_arg ("x"));
	printf ("[%s] [%s]\n", server::get_nth_session_arg (0), server::get_nth_session_arg (7));
	return 0;
}
C
HOME="$W/home" "$P" -i "$W/in.vezi" -e "$W/s.c" -o "$W/o.pdf" >"$W/log" 2>&1
rc=$?
prog=$(cd "$bin" && pwd)/vomra_pdf
checks "session args" 'test "$rc" = 0;line "7 [-i] [] []";line "[$prog] []"'

finish
