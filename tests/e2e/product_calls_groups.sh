#!/usr/bin/env bash
# Product-group calls through call files on G.vezi (groups 201 and 203, the
# latter with persistent id 901): a template placed before, after or in
# place of a group, groups deleted, the group commands of modifyVomraGroup,
# missing arguments, and hostile record ids and id lists.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/calls.sh"
setup
source "$src/tests/e2e/lib/pool_b.sh"
source "$src/tests/e2e/lib/product_calls.sh"

G=$W/G.vezi
# place METHOD GROUP TEMPLATE RECORD LEVEL RESULTPATH: a placing group call;
# an empty LEVEL leaves "reorganize" out.
place() {
	local level=
	[ -n "$5" ] && level="<reorganize>$5</reorganize>"
	echo "<call method=\"$1\" ignoreError=\"1\"><path></path><groupUID>$2</groupUID><templateID>$3</templateID><recordID>$(esc "$4")</recordID>$level<options></options><resultPath>$6</resultPath></call>"
}
# delete GROUP LEVEL RESULTPATH: a group deletion; an empty LEVEL leaves
# "reorganize" out.
delete() {
	local level=
	[ -n "$2" ] && level="<reorganize>$2</reorganize>"
	echo "<call method=\"vomraGroupDeleteGroup\" ignoreError=\"1\"><path></path><groupUID>$1</groupUID>$level<options></options><resultPath>$3</resultPath></call>"
}
# modify SCOPE PARENT IDS COMMAND [RESULTPATH]: a group command; IDS are
# blank-separated.
modify() {
	local ids= i
	for i in $3; do ids+="<id>$i</id>"; done
	echo "<call method=\"modifyVomraGroup\" ignoreError=\"1\"><path></path><scope>$1</scope><parent>$2</parent><targetElements>$ids</targetElements><command>$4</command><options></options><resultPath>${5:-}</resultPath></call>"
}
# gid FILE: FILE holds a group id (an integer other than 0).
gid() { grep -qxE -- '-?[1-9][0-9]*' "$1"; }
# ran NAME METHOD RESULT: run NAME reported a call of METHOD with RESULT.
ran() { grep -qE "^vomraapi::$2, arguments: -?[0-9]+, result: $3\$" "$W/$1.out"; }
# reorganize alert: the first line of the alert of a page without template.
reorg_alert="# Vomra API Call 'reorganize' can't reorgnize pages without page template."
untouched='A1 50 50 201|A2 50 100 201|B1 300 50 203|C 300 300 0'

# 1. Before and after: P6 one point above or below group 201's top edge;
# its group id in the result file, the other frames where they were.
runcalls before "$G" "$(place vomraGroupInsertBefore 201 106 6 NONE "$W/gb")" "$(probe "$W/fb")"
runcalls after "$G" "$(place vomraGroupInsertAfter 201 106 6 NONE "$W/ga")" "$(probe "$W/fa")"
all "insert" 'ran before vomraGroupInsertBefore 0;ran after vomraGroupInsertAfter 0
gid $W/gb;test "$(frames $W/fb)" = "$untouched|P6 50 49 $(cat $W/gb)"
gid $W/ga;test "$(frames $W/fa)" = "$untouched|P6 50 51 $(cat $W/ga)"'

# 2. Replace: A1 and A2 go, P7 takes their place; the answer names its
# group.
runcalls replace "$G" "$(place vomraGroupReplaceGroup 201 107 7 NONE "$W/gr")" "$(probe "$W/fr")"
all "replace" 'test "$rc" = 0;res vomraGroupReplaceGroup 0;gid $W/gr
test "$(frames $W/fr)" = "B1 300 50 203|C 300 300 0|P7 50 50 $(cat $W/gr)"'

# Failures: no group 999 (with a result path the file holds 0 and the call
# answers 0), a template that is not there (the old group stays).
runcalls fails "$G" "$(place vomraGroupInsertBefore 999 106 6 NONE '')" "$(place vomraGroupInsertAfter 999 106 6 NONE "$W/g0")" \
	"$(place vomraGroupReplaceGroup 201 999 7 NONE '')" "$(place vomraGroupReplaceGroup 999 107 7 NONE '')" "$(probe "$W/f0")"
all "fails" 'res vomraGroupInsertBefore 538637;res vomraGroupInsertAfter 0;test "$(cat $W/g0)" = 0
test "$(nres vomraGroupReplaceGroup 0)" = 0;res vomraGroupReplaceGroup 538637;test "$(frames $W/f0)" = "$untouched"'

# Without "reorganize", with "none" and with "SPREAD" the products are
# re-flowed (a page without page template: -1 and the alert once); the call
# log shows these levels as "UNKOWN".
calls "$W/log.c.xml" "$(place vomraGroupInsertAfter 201 106 6 '' "$W/gl")" "$(place vomraGroupInsertBefore 201 106 6 '' '')" \
	"$(place vomraGroupInsertBefore 201 106 6 none '')" "$(place vomraGroupInsertBefore 201 106 6 SPREAD '')"
vomra -c "$W/conn.xml" -l b -i "$G" -j "$W/log.c.xml" -o "$W/log.pdf" -v "$W/log.log" --logx "$W/api.txt"
all "log" 'res vomraGroupInsertAfter 0;test "$(nres vomraGroupInsertBefore -1)" = 3;gid $W/gl
test "$(count "$reorg_alert")" = 1;test "$(grep -cxF "        (enum)             mode  UNKOWN" $W/log.log)" = 4
grep -qzF $'"'"'VomraGroup.insertAfter\n'"'"' $W/log.log;grep -qxF "        (enum)             mode  UNKOWN" $W/log.log
grep -qF "(recordid)         recordID  [ 6,0,0, ]" $W/log.log'

# The record 0,0,0 changes the template of 203 (P7 in B1's box): the
# answer is the group's persistent id 901.
runcalls retemplate "$G" "$(place vomraGroupReplaceGroup 901 107 0,0,0 NONE "$W/gt")" "$(probe "$W/ft")"
all "retemplate" 'res vomraGroupReplaceGroup 0;test "$(cat $W/gt)" = 901;grep -q "^P7 300 50 " $W/ft;! grep -q "^B1 " $W/ft'

# 3. Deleting: 901 is the persistent id of 203; 201 without a level tries to
# re-flow a page without page template; 999 is no group.
runcalls delete "$G" "$(delete 901 NONE "$W/d1")" "$(probe "$W/fd1")" "$(delete 201 '' '')" "$(probe "$W/fd2")" \
	"$(delete 999 NONE "$W/d3")" "$(delete 201 '' '')"
all "delete" 'test "$(cat $W/d1)" = 1;test "$(frames $W/fd1)" = "A1 50 50 201|A2 50 100 201|C 300 300 0"
test "$(frames $W/fd2)" = "C 300 300 0";res vomraGroupDeleteGroup -1;test "$(count "$reorg_alert")" = 1
test "$(cat $W/d3)" = 0;test "$(nres vomraGroupDeleteGroup 0)" = 2'

# 4. Missing arguments: insert before reads "options" first, the others
# "resultPath" first.
bare() { echo "<call method=\"$1\" ignoreError=\"1\"><path></path><groupUID>201</groupUID><templateID>106</templateID><recordID>6</recordID></call>"; }
runcalls missing "$G" "$(bare vomraGroupInsertBefore)" "$(bare vomraGroupInsertAfter)" "$(bare vomraGroupReplaceGroup)" \
	'<call method="vomraGroupDeleteGroup" ignoreError="1"><path></path></call>' \
	'<call method="modifyVomraGroup" ignoreError="1"><path></path><scope>ELEMENT</scope><parent>204</parent><command>hide</command></call>' \
	"$(probe "$W/fm")"
all "missing" 'res vomraGroupInsertBefore 538674;res vomraGroupInsertAfter 538674;res vomraGroupReplaceGroup 538674
res vomraGroupDeleteGroup 538674;res modifyVomraGroup 538674
grep -qzF $'"'"'VomraGroup.insertBefore\n    * Failed * parsing p_VomraOptions\n'"'"' $W/missing.log
grep -qzF $'"'"'VomraGroup.insertAfter\n    * Failed * parsing p_ResultPath\n'"'"' $W/missing.log
grep -qzF $'"'"'VomraGroup.replaceGroup\n    * Failed * parsing p_ResultPath\n'"'"' $W/missing.log
grep -qzF $'"'"'VomraGroup.deleteGroup\n    * Failed * parsing p_VomraGroupUID\n'"'"' $W/missing.log
grep -qzF $'"'"'VomraGroup.modifyGroup\n    * Failed * parsing p_VomraTargetFrames\n'"'"' $W/missing.log
test "$(frames $W/fm)" = "$untouched"'

# 5. Group commands: hide C (no result file for any of them); a command
# word in the wrong case; add and remove without a target (scopes DOCUMENT,
# VOMRAGROUP, none, a group that is not there) or with an element that is
# not there; C joins 203; B1's group joins 201.
runcalls hide "$G" "$(modify ELEMENT 204 204 hide "$W/z")" "$(modify ELEMENT 204 204 Show "$W/z")" \
	"$(modify DOCUMENT 0 204 add "$W/z")" "$(modify VOMRAGROUP 201 204 remove)" "$(modify '' 201 204 add)" \
	"$(modify ELEMENT 999 204 add)" "$(modify VOMRAGROUP 999 204 add)"
all "hide" 'res modifyVomraGroup 0;res modifyVomraGroup 538648;test "$(nres modifyVomraGroup 538637)" = 4
res modifyVomraGroup 538638;test ! -e $W/z
pdftotext $W/hide.pdf $W/hide.txt;grep -q A1 $W/hide.txt;! grep -q C $W/hide.txt'
runcalls add "$G" "$(modify ELEMENT 203 204 add "$W/z")" "$(probe "$W/fadd")"
runcalls join "$G" "$(modify ELEMENT 201 '201 203' join "$W/z")" "$(probe "$W/fjoin")"
all "commands" 'test "$(frames $W/fadd)" = "A1 50 50 201|A2 50 100 201|B1 300 50 203|C 300 300 203"
test "$(frames $W/fjoin)" = "A1 50 50 201|A2 50 100 201|B1 300 50 201|C 300 300 0";test ! -e $W/z'

# 6. Hostile input: record ids with quotes and without numbers (a record
# without numbers places anew: P7 takes B1's place), id lists of none and
# of 2,000 entries (the hide reaches C).
many="204 $(seq 100000 101998 | paste -sd' ')"
runcalls hostile "$G" "$(place vomraGroupInsertBefore 201 106 '1,2,3,"a""b"' NONE "$W/h1")" \
	"$(place vomraGroupReplaceGroup 203 107 abc NONE "$W/h2")" "$(modify ELEMENT 204 '' hide)" \
	"$(modify ELEMENT 204 '' join)" "$(modify ELEMENT 201 "$many" hide)" "$(modify ELEMENT 201 "$many" join)" \
	"$(modify ELEMENT 201 "$many" add)" "$(probe "$W/fh")"
all "hostile" 'test "$rc" = 0;res vomraGroupInsertBefore 0;res vomraGroupReplaceGroup 0
test "$(nres modifyVomraGroup 0)" = 5;gid $W/h1;grep -qxF "P6 50 49 $(cat $W/h1)" $W/fh;gid $W/h2
grep -qxF "P7 300 50 $(cat $W/h2)" $W/fh;! grep -q "^B1 " $W/fh;pdftotext $W/hostile.pdf $W/hostile.txt;grep -q A1 $W/hostile.txt;! grep -q C $W/hostile.txt'

finish
