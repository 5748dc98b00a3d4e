#!/usr/bin/env bash
# Batch call files run with -j: files that cannot run, the error policy of
# the calls, unknown methods, the fixed answers, the API log and the session
# arguments of scripts. Each run exports the input document and ends with 0.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/calls.sh"
setup

line() { grep -qxF -- "$1" "$CHECK_LOG"; }
pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
size() { pdfinfo "$1" 2>/dev/null | awk '/^Page size:/ {print $3 " x " $5 " " $6}'; }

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
	all "cannot run $f" "test \"\$rc\" = 0;line \"${c#*|}\";hasnt vomraapi::;has 'Successfully finished.';test \"\$(pages \$W/o.pdf)\" = 1"
done

# 2. Error policy.
calls "$W/c2.xml" \
	'<call method="runPanelAction"><path></path><scope>DOCUMENT</scope><parent>0</parent><actionID>5</actionID><selection>s</selection><tmpFile></tmpFile><options></options></call>' \
	'<call method="getGroupUIDs" ignoreError="1"/>' \
	'<call method="getIDML" activated="0"/>' \
	'<call method="ping" ignoreError="1"/>' \
	'<call method="documentSave" ignoreError="true"/>' \
	'<call method="about"/>'
run_calls "$W/c2.xml"
all "policy" 'test "$rc" = 0;line "vomraapi::runPanelAction, arguments: 5, result: 0"
line "vomraapi::getGroupUIDs, arguments: 0, result: -1"
line "# Error -1 on API call '"'getGroupUIDs'"' ignored.";line "# Unknown Vomra API Call with event ID 1766944873."
line "vomraapi::ping, arguments: 0, result: 306";line "# Error 306 on API call '"'ping'"' ignored."
line "--javascript called with UNSUPPORTED method documentSave.";line "vomraapi::documentSave, arguments: 0, result: -1199"
hasnt getIDML;hasnt vomraapi::about;hasnt "on API call '"'documentSave'"'";has "Successfully finished."'

# 3. Unknown methods stop the run.
calls "$W/c3.xml" '<call method="documentopen"/>' '<call method="about"/>'
run_calls "$W/c3.xml"
all "unknown" "test \"\$rc\" = 0;line \"# Unknown Vomra API Call 'documentopen'.\"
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
	'<call method="adapt" ignoreError="1"><width>300</width></call>' \
	'<call method="documentSetup"><path></path><applyAdaption>no</applyAdaption><options>margin-top:20</options></call>' \
	'<call method="about"/>'
run_calls "$W/c8.xml"
all "fixed" "test \"\$rc\" = 0;test \"\$(count \"# Vomra API Call 'documentCreate' not implemented for now.\")\" = 1
test \"\$(count 'vomraapi::documentCreate, arguments: 0, result: -1199')\" = 2
line '--javascript called with UNSUPPORTED method use.';line 'vomraapi::use, arguments: 0, result: -1199'
line 'vomraapi::getDocumentCount, arguments: 0, result: 0';line 'vomraapi::adapt, arguments: -1, result: 538674'
line 'vomraapi::documentSetup, arguments: 1, result: 0';line 'vomraapi::about, arguments: 0, result: 0'"

# 5. The API log: the banner once, whatever the number of calls.
rm -f "$W/api.txt"
run_calls "$W/c2.xml" --logx "$W/api.txt"
pairs=$(printf '/\\%.0s' $(seq 44))
all "api log" 'test "$rc" = 0;test "$(count "Writing Vomra API Log to $W/api.txt")" = 1
test "$(grep -cxF -- "$pairs" "$W/api.txt")" = 1;test "$(grep -A1 -xF -- "//" "$W/api.txt" | head -2 | tail -1)" = "// "'
# The banner's login line names the user running the program, also in a run
# without a terminal (as here), where the process has no login name.
check "api log: login line" test "$(grep -A2 -xF -- "//" "$W/api.txt" | sed -n 3p)" = "// $(id -un)"

# 4. The handler frame: the scope, the target, a missing argument, the
# style report that is never made, a long string logged by its length.
head='<path></path><scope>PAGE</scope><parent>0</parent>'
calls "$W/c4.xml" \
	"<call method=\"getDocumentStyles\" ignoreError=\"1\">$head<tmpFile>!$W/s.xml</tmpFile><options></options></call>" \
	'<call method="getDocumentStyles" ignoreError="1"><path></path><scope>page</scope><parent>0</parent><tmpFile></tmpFile><options></options></call>' \
	'<call method="getDocumentStyles" ignoreError="1"><path></path><scope>SPREAD</scope><parent>-1</parent><tmpFile></tmpFile><options></options></call>' \
	"<call method=\"getDocumentStyles\" ignoreError=\"1\">$head<options></options></call>"
run_calls "$W/c4.xml"
all "frame" 'test "$rc" = 0;line "vomraapi::getDocumentStyles, arguments: 3, result: 538644";test ! -e "$W/s.xml"
line "vomraapi::getDocumentStyles, arguments: 3, result: -1";line "vomraapi::getDocumentStyles, arguments: 3, result: 538636"
line "vomraapi::getDocumentStyles, arguments: 2, result: 538674"
test "$(grep -c "getStyles" "$W/main.txt")" = 1;grep -qxF "Page.getStyles" "$W/main.txt"
grep -qxF "    * Failed * parsing p_TmpFilePath" "$W/main.txt";grep -qxF " < Result: 538674" "$W/main.txt"'
long=$(head -c 10000 /dev/zero | tr '\0' x)
calls "$W/c4b.xml" "<call method=\"runPanelAction\"><path></path><scope>DOCUMENT</scope><parent>0</parent><actionID>5</actionID><selection>$long</selection><tmpFile></tmpFile><options></options></call>"
run_calls "$W/c4b.xml" --logx "$W/api4.txt"
check "long string" grep -qxF "      (string)        selection  [ String 10000 bytes]" "$W/main.txt"

# 6. Documents: open, set up and close a copy of two.vezi; the input
# document is then front again and gets the last set-up.
cp "$src/tests/fixtures/vezi/batch/two.vezi" "$W/two.vezi"
cp "$W/two.vezi" "$W/two.orig"
calls "$W/c6.xml" \
	"<call method=\"documentOpen\"><path>$W/two.vezi</path><openOriginal>no</openOriginal><options></options></call>" \
	'<call method="documentSetup"><path></path><applyAdaption>no</applyAdaption><options>width:300;height:200</options></call>' \
	"<call method=\"documentClose\"><path>$W/two.vezi</path><options></options></call>" \
	'<call method="documentSetup"><path></path><applyAdaption>no</applyAdaption><options>width:500;height:400</options></call>'
run_calls "$W/c6.xml"
all "documents" 'test "$rc" = 0;line "vomraapi::documentOpen, arguments: 1, result: 0"
test "$(grep -c "^vomraapi::documentSetup, arguments: 1, result: 0" "$CHECK_LOG")" = 2
line "vomraapi::documentClose, arguments: 0, result: 0"
grep -qF "Resize document to 300.0000, 200.0000 without page adaption" "$W/main.txt"
grep -qxF "   scheduled $W/two.vezi for closing" "$W/main.txt";test "$(size $W/o.pdf)" = "500 x 400 pts"
test "$(pages $W/o.pdf)" = 1;cmp -s "$W/two.vezi" "$W/two.orig"'
calls "$W/c6b.xml" \
	"<call method=\"documentClose\" ignoreError=\"1\"><path>$W/in.vezi</path><options>immediate:yes</options></call>" \
	'<call method="documentSetup"><path></path><applyAdaption>no</applyAdaption><options>width:300;height:200</options></call>'
run_calls "$W/c6b.xml"
all "close immediate" 'test "$rc" = 0;line "vomraapi::documentClose, arguments: 0, result: 201"
line "Do not use run_javascript in vomra_pdf";line "vomraapi::documentSetup, arguments: 1, result: 0"
test "$(size $W/o.pdf)" = "300 x 200 pts"'

# 7. A call file that closes the input document: later calls see no
# document, the driver still exports the input.
calls "$W/c7.xml" \
	"<call method=\"documentClose\"><path>$W/in.vezi</path><options></options></call>" \
	"<call method=\"getDocumentStyles\" ignoreError=\"1\">$head<tmpFile></tmpFile><options></options></call>" \
	'<call method="documentClose"><path></path><options></options></call>'
run_calls "$W/c7.xml"
all "input closed" 'test "$rc" = 0;test "$(count "vomraapi::documentClose, arguments: 0, result: 0")" = 2
line "vomraapi::getDocumentStyles, arguments: 3, result: 538631"
line "# Error 538631 on API call '"'getDocumentStyles'"' ignored.";test "$(pages $W/o.pdf)" = 1
test "$(size $W/o.pdf)" = "595.276 x 841.89 pts";has "Successfully finished."'

# 9. Session arguments: the run's arguments unchanged, position 0 the
# program's full path. get_nth_session_arg answers its own text, valid until
# its next call: two answers in one printf both show the later one.
cat >"$W/s.c" <<'C'
int main ()
{
	printf ("%d [%s] [%s]\n", server::count_session_args (), server::get_nth_session_arg (1), server::get_session_arg ("x"));
	printf ("a [%s]\n", server::get_nth_session_arg (-1));
	printf ("b [%s]\n", server::get_nth_session_arg (0));
	printf ("c [%s]\n", server::get_nth_session_arg (7));
	printf ("d [%s] [%s]\n", server::get_nth_session_arg (1), server::get_nth_session_arg (2));
	return 0;
}
C
HOME="$W/home" "$P" -i "$W/in.vezi" -e "$W/s.c" -o "$W/o.pdf" >"$W/log" 2>&1
rc=$?
prog=$(cd "$bin" && pwd)/vomra_pdf
all "session args" 'test "$rc" = 0;line "7 [-i] []";line "a []";line "b [$prog]";line "c []";line "d [$W/in.vezi] [$W/in.vezi]"'

finish
