#!/usr/bin/env bash
# The publishing-server preferences and check-out rows of scripts: the five keys of the flags
# word without a connection (the default word) and with the loopback fake
# server's connection, where a script's change holds for the rest of the run;
# the editable and unsaved-commit setters and the connection handle.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/servers.sh"
source "$src/tests/e2e/lib/script_row.sh"
setup
cd "$W" || exit 1
PW='pw-Pref-Secret-5'
source "$src/tests/e2e/lib/soap_pool.sh"

# Without a connection: the default word 57; nothing to store in.
row nopool 0 "" 'printf ("prefs %d %d %d %d %d none=%d ", dovant::get_pref (1), dovant::get_pref (2), dovant::get_pref (3), dovant::get_pref (4), dovant::get_pref (5), dovant::get_pref ()); printf ("set=%d %d conn=%d ed=%d %d uc=%d %d\n", dovant::set_pref (1, 3), dovant::set_pref (1), dovant::connection (), dovant::set_prefs_editable (1), dovant::set_prefs_editable (), publication::unsaved_commit (2), publication::unsaved_commit ());' \
	'prefs 0 1 1 0 0 none=0 set=0 1115 conn=0 ed=0 1115 uc=0 1115'

# The check-out rows without a publishing-server connection: the status -1,
# check-out and revert 400 (no path written); the rows a desktop host offers
# log why and answer -1; too few arguments 1115.
row nocheckout 0 "" 'char p[200]; strcpy (p, "none"); printf ("st=%d %d co=%d rv=%d [%s] ", dovant::document_status (), dovant::document_status ("D7"), dovant::checkout ("D7", p), dovant::revert ("D7", p), p); printf ("pc=%d %d ac=%d as=%d few=%d %d\n", publication::checkout ("a", "b"), dovant::call_checkout ("a", "b"), publication::aftercheckout ("a", "b"), publication::aftersave ("a", "b"), dovant::checkout ("D7"), publication::checkout ("a"));' \
	'st=-1 -1 co=400 rv=400 [none] pc=-1 -1 ac=-1 as=-1 few=1115 1115' \
	'# Error: publication::checkout is not available on InDesign Desktop.' \
	'# You can use publication::checkout_clicked or publication::checkout_by_id instead.' \
	'# The script will be run automatically, after a  publication document has been checked out.' \
	'# The script will be run automatically, after a publication document has been saved.'

# The check-in row without a connection: a folder or a missing file gives
# -43 before anything is sent, a document file the connection's 400; too few
# arguments 1115.
printf 'x\n' >"$W/D7.vezi"
row nocheckin 0 "" 'printf ("ci=%d %d %d %d few=%d\n", dovant::checkin ("D7", "'"$W"'"), dovant::checkin ("D7", "'"$W/missing.vezi"'"), dovant::checkin ("D7", "'"$W/D7.vezi"'"), dovant::checkin ("D7", "'"$W/D7.vezi"'", "opt", 3), dovant::checkin ("D7"));' \
	'ci=-43 -43 400 400 few=1115'

start prefs '{"handshake": "publications=ruk4", "rules": []}' || { finish; exit; }
row server 0 "-c '$W/conn.xml' -l s" 'printf ("prefs %d %d %d %d %d ", dovant::get_pref (1), dovant::get_pref (2), dovant::get_pref (3), dovant::get_pref (4), dovant::get_pref (5)); dovant::set_pref (1, 3); printf ("mode=%d ", dovant::get_pref (1)); dovant::set_pref (1, 2); dovant::set_pref (4, 1); dovant::set_pref (2, 0); printf ("now %d %d %d ", dovant::get_pref (1), dovant::get_pref (4), dovant::get_pref (2)); printf ("other=%d %d ", dovant::set_pref (7, 1), dovant::get_pref (7)); printf ("proxy=%d ", dovant::use_soap_proxy (5)); printf ("%d %d ", dovant::use_soap_proxy (), dovant::use_soap_proxy (-1)); printf ("conn=%d\n", dovant::connection () != 0);' \
	'prefs 0 1 1 0 0 mode=0 now 2 1 0 other=0 0 proxy=5 1 1 conn=1'

# The login history of the run's home: the word 340 (0x4, 0x10, 0x40 and
# 0x100) for the label user@address:client, no password.
H="$W/home/.config/davivod/loginhistory.xml"
# stored: the label=flags pairs of the login history, in order.
stored() {
	python3 - "$H" <<'PY'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "histories"
print(" ".join("%s=%s" % (e.findtext("label"), e.findtext("flags")) for e in root.findall("dovantprefs")))
PY
}
C1="u@${URL}:de"
check "stored: the label and the word" test "$(stored)" = "$C1=340"
check "stored: no password" sh -c "! grep -qF -- '$PW' '$H'"
check "stored: nothing left beside it" test "$(ls -A "$W/home/.config/davivod")" = loginhistory.xml
row again 0 "-c '$W/conn.xml' -l s" 'printf ("again %d %d %d %d %d\n", dovant::get_pref (1), dovant::get_pref (2), dovant::get_pref (3), dovant::get_pref (4), dovant::get_pref (5)); dovant::set_pref (5, 0);' \
	'again 2 0 1 1 1'
check "stored: the change of the second run replaces the word" test "$(stored)" = "$C1=84"
# Another user is another label: the default word, and a second entry.
sed -i 's|<user>u</user>|<user>v</user>|' "$W/conn.xml"
row other 0 "-c '$W/conn.xml' -l s" 'printf ("other %d %d\n", dovant::get_pref (1), dovant::get_pref (3)); dovant::set_pref (3, 0);' \
	'other 0 1'
check "stored: a second entry, the first unchanged" test "$(stored)" = "$C1=84 v@${URL}:de=41"

finish
