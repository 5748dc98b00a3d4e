#!/usr/bin/env bash
# The publication tree on the publishing server, against the loopback fake
# server: the script rows of publications, ids, properties, labels and
# parameters send one command of the data provider each, every value a quoted
# literal; the answers become publication lists and texts; the pools and
# servers that cannot answer, failing commands, missing ids and the
# check-outs this system does not offer.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/servers.sh"
setup
cd "$W" || exit 1

source "$src/tests/e2e/lib/soap_pool.sh"
E="$src/examples/one-page.vezi"
L="$W/main.log"
P17='"1","2","3","S1","info","NAME","t","st","i1","i2","dom","/p","u","1","0","7","9"'

# run SCRIPT: the script as t.c, run with the entry s; its output in $W/log,
# the main log in $L.
run() {
	printf '%s\n' "$1" >"$W/t.c"
	rm -f "$L"
	: >"$LOG"
	vomra -c "$W/conn.xml" -l s -i "$E" -e "$W/t.c" -o "$W/o.pdf" -v "$L"
}
inlog() { grep -qF -- "$1" "$L"; }
notinlog() { ! grep -qF -- "$1" "$L"; }
# sent EXPR: the Python expression EXPR is true of the fake's getList and call
# requests (the list r; a the argument texts, m the list names).
sent() {
	python3 - "$LOG" "$1" <<'PY'
import json, sys
a_ = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8").read().splitlines() if line.strip()]
r = [x for x in a_ if x["op"] in ("getList", "call")]
m = [x["fields"].get("method") for x in r]
a = [x["fields"].get("arg") for x in r]
ok = eval(sys.argv[2])
if not ok:
    print("requests:", json.dumps(r, indent=1))
sys.exit(0 if ok else 1)
PY
}
K='com.dozudidav.vomra.bridge.dataprovider.PublicationDataProvider'
pl() { printf "plugin(globalName='%s',methodName='%s')%s" "$K" "$1" "$2"; }

rows() { # the 17 publication columns of a row named $1
	printf '%s' "${P17/NAME/$1}"
}

# --- publication lists ---
start tree '{"handshake": "appserv=ruk4", "rules": [
	{"op": "getList", "match": {"method": "publicationlist"}, "list": [['"$(rows Spring)"'], ['"$(rows Summer)"']]}]}' ||
	{ finish; exit; }
run 'int main () {
	int l = publication::get_tree ();
	int s = publication::get_tree ("7");
	Publication p;
	printf ("tree %d %s", publication::publicationlist::length (l), publication::gets (publication::publicationlist::get (l, 0), 6));
	printf (" %s\n", publication::gets (publication::publicationlist::get (l, 1), 6));
	printf ("sub %d\n", publication::publicationlist::length (s));
	p = publication::publicationlist::get (l, 1);
	printf ("fields [%s|", publication::gets (p, 7));
	printf ("%s|", publication::gets (p, 26));
	printf ("%s|", publication::gets (p, 1));
	printf ("%s]\n", publication::gets (p, 13));
	return 0;
}'
check "tree: exit 0" test "$rc" = 0
check "tree: the label is the name, the document id the string id, a number field empty" has "fields [Summer|S1||/p]"
check "tree: two publications, Spring first" has "tree 2 Spring Summer"
check "tree: the subtree too" has "sub 2"
check "tree: the root publications" sent "m[0] == 'publicationlist' and a[0] == \"$(pl getRootPublications '[]')\""
check "tree: the publications below 7" sent "a[1] == \"$(pl getSubPublications "['7']")\""

# --- the class-name prefix of the settings file ---
printf '# the data provider of another vendor\nprovider-prefix=org.example\n' >"$PROG/soapflags.ini"
run 'int main () { printf ("tree %d\n", publication::publicationlist::length (publication::get_tree ())); return 0; }'
check "prefix: exit 0" test "$rc" = 0
check "prefix: the class of the settings file" sent "a[-1] == \"$(pl getRootPublications '[]' | sed "s/globalName='com\./globalName='org.example./")\""
# A prefix that could leave the quotes of the command is no valid setting:
# the login fails and nothing is sent.
printf "provider-prefix=com',x='1\n" >"$PROG/soapflags.ini"
run 'int main () { printf ("tree %d\n", publication::publicationlist::length (publication::get_tree ())); return 0; }'
check "bad prefix: no connection" test "$rc" = 13
check "bad prefix: reported" inlog "Invalid definitions in '$PROG/soapflags.ini'"
check "bad prefix: nothing sent" sent "len(r) == 0"
rm -f "$PROG/soapflags.ini"
run 'int main () { printf ("tree %d\n", publication::publicationlist::length (publication::get_tree ())); return 0; }'
check "no settings file: the default prefix again" sent "a[-1] == \"$(pl getRootPublications '[]')\""

# --- strings ---
start str '{"handshake": "appserv=ruk4", "rules": [
	{"op": "call", "match": {"arg": "'"$(pl getRootPublicationId "['D''1']")"'"}, "result": ["R1", "R2"]}]}' ||
	{ finish; exit; }
run 'int main () {
	printf ("root [%s]\n", publication::get_rootpublication_id ("D'"'"'1"));
	printf ("none [%s]\n", publication::get_rootpublication_id ("D2"));
	return 0;
}'
check "strings: the last row" has "root [R2]"
check "strings: no row, an empty text" has "none []"
check "strings: the call" sent "m[0] == 'stringlist' and a[0] == \"$(pl getRootPublicationId "['D''1']")\""
check "strings: nothing logged" notinlog "when trying to get root publication id"

# --- parameters and the search ---
run 'int main () {
	printf ("set %d\n", publication::set_parameter ("D1", "size", "A4"));
	publication::set_parameter ("D1", "size", "A4", "B", "C");
	publication::search ("r");
	publication::search ("r", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", 1, 0);
	return 0;
}'
check "parameters: 0" has "set 0"
check "parameters: one value" sent "a[0] == \"$(pl setDocumentParameters "['D1','size',1,'A4','','']")\""
check "parameters: three values" sent "a[1] == \"$(pl setDocumentParameters "['D1','size',3,'A4','B','C']")\""
check "search: both flags on" sent "a[2] == \"$(pl search "['r','','','','','','','','','','','','','','','','','','1','1']")\""
check "search: restrictive, not recursive" sent "a[3].endswith(\"'','1','0']\") and m[3] == 'publicationlist'"

# --- parameters onto the document, products of the document ---
# prow ID NAME: a product row of the 17 product-list columns.
prow() { printf '"%s","0","0","3","0","n","%s","0","0","0","","","","0","0","0","s%s"' "$1" "$2" "$1"; }
start docs '{"handshake": "appserv=ruk4", "rules": [
	{"op": "getList", "match": {"method": "stringlist"}, "list": [["a", "1"], ["b", "x<&y"]]},
	{"op": "getList", "match": {"method": "productlist", "arg": "'"$(pl getDocumentProductSelection "[<Model.Id>,<Entity.Context>,'D7']")"'"}, "list": [['"$(prow 12 first)"'], ['"$(prow 13 second)"']]},
	{"op": "getList", "match": {"method": "productlist"}, "list": [['"$(prow 21 planned)"']]},
	{"op": "call", "match": {"arg": "'"$(pl getDocumentProperty "['D7','label2']")"'"}, "result": ["L1", "L2"]}]}' ||
	{ finish; exit; }
run 'int main () {
	int l = publication::get_parameters ("D7");
	ProductList s = publication::get_document_product_selection ("D7");
	ProductList p = publication::get_document_product_planning ("D7", "E", "s'"'"'1", 2);
	char v[200];
	printf ("params %d [%s ", stringlist::length (l), stringlist::get (l, 0)); printf ("%s]\n", stringlist::get (l, 3));
	printf ("before [%s]\n", publication::get_parameter_from_document (0, "a"));
	printf ("apply %d\n", publication::apply_parameters (0, "D7"));
	printf ("a [%s]\n", publication::get_parameter_from_document (0, "a"));
	printf ("b [%s]\n", publication::get_parameter_from_document (0, "b"));
	printf ("c [%s]\n", publication::get_parameter_from_document (0, "c"));
	printf ("few [%s]\n", publication::get_parameter_from_document (0));
	strcpy (v, "-");
	printf ("xml %d ", xml::get_document_attribute (0, "a", v));
	printf ("[%s]\n", v);
	printf ("selection %d %d %d %s\n", productlist::length (s), product::get (productlist::get (s, 0), 1), product::get (productlist::get (s, 1), 1), product::gets (productlist::get (s, 1), 23));
	printf ("planning %d %d\n", productlist::length (p), product::get (productlist::first (p), 1));
	printf ("noid %d %d\n", publication::apply_parameters (0), publication::get_document_product_selection ());
	productlist::release (s);
	return 0;
}'
check "document parameters: exit 0" test "$rc" = 0
check "document parameters: the list a, 1, b, x<&y" has 'params 4 [a x<&y]'
check "document parameters: none before" has "before [NULL]"
check "document parameters: applied" has "apply 0"
checks "document parameters: the attributes of the root" "has 'a [1]';has 'b [x<&y]';has 'c [NULL]';has 'few [NULL]'"
check "document parameters: the same through the XML rows" has "xml 0 [1]"
check "document parameters: asked for D7" sent "m[0] == 'stringlist' and a[0] == \"$(pl getDocumentParameters "['D7']")\" and a[3] == a[0]"
check "product selection: two products in order" has "selection 2 12 13 s13"
check "product selection: the call" sent "m[1] == 'productlist' and a[1] == \"$(pl getDocumentProductSelection "[<Model.Id>,<Entity.Context>,'D7']")\""
check "product planning: one product" has "planning 1 21"
check "product planning: the arguments as given" sent "m[2] == 'productlist' and a[2] == \"$(pl getDocumentProductPlanning "[<Model.Id>,<Entity.Context>,'D7','E','s''1',2]")\""
check "no document id: 1115 and no list" has "noid 1115 0"
check "no document id: the apply warning" inlog "# Warning! Error '1115' when trying to apply publication parameters to document"
check "no document id: the selection warning" inlog "# Warning! Error '1115' when trying to get document product selection from server"
check "no document id: nothing more sent" sent "len(r) == 4"
run 'int main () { printf ("planned %d\n", productlist::length (publication::get_document_product_planning ("D8"))); return 0; }'
check "product planning: the defaults" sent "a[0] == \"$(pl getDocumentProductPlanning "[<Model.Id>,<Entity.Context>,'D8','','',0]")\""
check "product planning: answered" has "planned 1"

# The label is the property label2, the last row; a parameter without a
# value, a collection without a parent and drop-down values without a
# parameter id send nothing.
run 'int main () {
	printf ("label [%s]\n", publication::get_label ("D7"));
	printf ("setp %d coll %d\n", publication::set_parameter ("D7", "n"), publication::collect_documents ());
	printf ("values %d %d %d\n", publication::get_parameter_values (), publication::get_parameter_values (0), publication::get_parameter_values (-3));
	return 0;
}'
check "label: the last row" has "label [L2]"
check "label: the property label2" sent "m == ['stringlist'] and a == [\"$(pl getDocumentProperty "['D7','label2']")\"]"
check "label: one value too few, no collection" has "setp 1115 coll 0"
check "label: the missing value logged" inlog "# Warning! Error '1115' when trying to write document parameters to server"
check "label: no drop-down values without a parameter id" has "values 0 0 0"

# --- failures ---
# A command the server answers with code 5 fails: 401.
start fail '{"handshake": "appserv=ruk4", "rules": [{"op": "call", "resultCode": 5}]}' || { finish; exit; }
run 'int main () { printf ("prop %d\n", publication::set_property ("D1", "k", "v")); return 0; }'
check "failing command: 401" has "prop 401"
check "failing command: sent" sent "a == [\"$(pl setDocumentProperty "['D1','k','v']")\"]"
check "failing command: the warning" inlog "# Warning! Error '401' when trying to write document property to server."

# A server of an older generation: 400, nothing sent.
start old '{"handshake": "charset=win"}' || { finish; exit; }
run 'int main () {
	printf ("prop %d\n", publication::set_property ("D1", "k", "v"));
	printf ("few %d\n", publication::set_parameter ("D1", "x"));
	return 0;
}'
check "older server: 400" has "prop 400"
check "older server: nothing sent" sent "r == []"
check "older server: the warning" inlog "# Warning! Error '400' when trying to write document property to server."
check "two arguments: 1115" has "few 1115"

# No document id: the front document carries none, so 1115 and no string.
run 'int main () { printf ("label [%s]\n", publication::get_label ()); return 0; }'
check "no document id: no string" has "label [NULL]"
check "no document id: the lookup" inlog "# Got documentId of front document : ''"
check "no document id: the warning" inlog "# Warning! Error '1115' when trying to get document label from server"
check "no document id: nothing sent" sent "r == []"

# An XML folder pool: 400.
mkdir -p "$W/xmlpool"
printf '<?xml version="1.0"?>\n<statements/>\n' >"$W/xmlpool/panelstatements.xml"
printf '<?xml version="1.0"?>\n<connections><connection><id>1</id><name>s</name><type>xml</type><server>%s</server><user></user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection></connections>\n' \
	"$W/xmlpool" >"$W/conn.xml"
run 'int main () { printf ("prop %d\n", publication::set_property ("D1", "k", "v")); return 0; }'
check "XML folder pool: 400" has "prop 400"
check "XML folder pool: the warning" inlog "# Warning! Error '400' when trying to write document property to server."

# --- check-outs not offered: one warning each per run ---
run 'int main () {
	printf ("in %d\n", publication::checkin_by_id ("D1"));
	printf ("in %d\n", publication::checkin_by_id ("D1"));
	printf ("out %d\n", publication::checkout_by_id ("D1"));
	printf ("revert %d\n", publication::revert_by_id ("D1"));
	printf ("clicked %d\n", publication::checkout_clicked (1));
	return 0;
}'
check "not offered: -1199 twice" test "$(grep -c '^in -1199$' "$W/log")" = 2
check "not offered: check-out -1199" has "out -1199"
check "not offered: the by-id warning once for each" test "$(grep -c 'Cannot check out document by id, not implemented in renderer' "$W/log")" = 2
check "not offered: revert" has "Cannot revert out document by id, not implemented in renderer"
check "not offered: clicked" has "Cannot check out clicked document, no clickable list."
checks "not offered" "has 'revert -1199';has 'clicked -1199'"

finish
