#!/usr/bin/env bash
# Publishing-server records made by scripts: publication fields by selector
# (names, labels, ids, statement and children), workflow states, publication
# types, parameters and plannings, their lists (get, add_all with and without
# removal, release of a record a list holds), and handles of another kind
# read as missing.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
setup
cd "$W" || exit 1
source "$src/tests/e2e/lib/servers.sh"
source "$src/tests/e2e/lib/soap_pool.sh"

row fields 0 "" 'Publication p = publication::alloc (); publication::sets (p, 6, "N"); printf ("g7=%s ", publication::gets (p, 7)); publication::sets (p, 7, "x"); printf ("g6=%s ", publication::gets (p, 6)); publication::set (p, 6, 5); printf ("e=[%s] ", publication::gets (p, 6)); publication::set (p, 18, 4); printf ("hc=%d ", publication::get (p, 17)); publication::sets (p, 18, "9"); printf ("hc=%d st=%d ", publication::get (p, 17), publication::get (p, 18)); publication::sets (p, 23, "SID"); printf ("g26=%d s26=%s s30=%d ", publication::get (p, 26), publication::gets (p, 26), publication::gets (p, 30)); printf ("wrongkind=%d %d\n", publication::gets (publication::workflowstatus::alloc (), 6), publication::get (publication::parameter::alloc (), 18));' \
	'g7=N g6=N e=[] hc=1 hc=0 st=0 g26=0 s26=SID s30=0 wrongkind=0 0'

row copy 0 "" 'Publication a = publication::alloc (); Publication b = publication::alloc (); publication::set (a, 1, 7); publication::sets (a, 13, "/p"); printf ("copy=%d %d ", publication::copy (a, b), publication::copy (a)); printf ("b=%d ", publication::get (b, 1)); printf ("%s ", publication::gets (b, 13)); printf ("miss=%d %d\n", publication::copy (a, 0), publication::set (0, 1, 1));' \
	'copy=0 1115 b=7 /p miss=1115 0'

row others 0 "" 'Parameter p = publication::parameter::alloc (); Planning n = publication::planning::alloc (); StringList l = 0; printf ("par id=%d type=%d fc=%d ", publication::parameter::get (p, 1), publication::parameter::get (p, 8), publication::parameter::get (p, 27)); printf ("s24=[%s] s25=%d ", publication::parameter::gets (p, 24), publication::parameter::gets (p, 25)); l = publication::planning::getlist (n, 29); printf ("pl=%d %d f=%f %f ", stringlist::length (l), publication::planning::getlist (n, 1), publication::planning::getfloat (n, 70), publication::planning::getfloat (n, 1)); printf ("s7=[%s] s1=%d ", publication::planning::gets (n, 7), publication::planning::gets (n, 1)); printf ("ws=[%s] %d pt=[%s] %d\n", publication::workflowstatus::gets (publication::workflowstatus::alloc (), 25), publication::workflowstatus::get (publication::workflowstatus::alloc (), 1), publication::publicationtype::gets (publication::publicationtype::alloc (), 8), publication::publicationtype::gets (publication::publicationtype::alloc (), 9));' \
	'par id=-1 type=1 fc=1 s24=[] s25=0 pl=0 0 f=0.0000 0.0000 s7=[] s1=0 ws=[] 0 pt=[] 0'

# add_all: with removal the records move and the source is empty; without,
# both lists hold the records (copies in the target, each list deleting its
# own); a record taken from a list and released stays in the list.
row lists 0 "" 'ParameterList a = publication::parameterlist::alloc (); ParameterList b = publication::parameterlist::alloc (); ParameterList c = publication::parameterlist::alloc (); WorkflowStatusList w = publication::workflowstatuslist::alloc (); PublicationList pl = publication::publicationlist::alloc (); PublicationList q = publication::publicationlist::alloc (); Publication r = 0; publication::parameterlist::add_all (c, b); printf ("empty=%d ", publication::parameterlist::length (c)); publication::parameterlist::add_all (a, b, 1); printf ("moved=%d %d ", publication::parameterlist::length (a), publication::parameterlist::length (b)); printf ("miss=%d %d ", publication::parameterlist::add_all (a), publication::parameterlist::add_all (a, 0)); printf ("w=%d %d %d ", publication::workflowstatuslist::get (w, -1), publication::workflowstatuslist::get (w, 0), publication::workflowstatuslist::length (w)); publication::publicationlist::add_all (q, pl); printf ("pl=%d\n", publication::publicationlist::length (q));' \
	'empty=0 moved=0 0 miss=1115 1115 w=0 0 0 pl=0'

# XML forms: an empty publication on one line, hasChildren from statementId,
# planning lists and positions, lists with their own root and type names
# (only publication elements with elements of their own are read).
row xml 0 "" 'Publication q = publication::from_xml ("<publication><statementId>5</statementId></publication>"); Planning n = publication::planning::from_xml ("<planning><bucketRefs><bucketRef>A</bucketRef><bucketRef>B</bucketRef></bucketRefs><xPosTopLeft>12.5</xPosTopLeft></planning>"); PublicationList l = publication::publicationlist::from_xml ("<a><publication><id>1</id></publication><publication/><publication>t</publication><item><id>3</id></item><publication><id>2</id></publication><publication><id>4</id></publication></a>"); char x[4000]; printf ("[%s]\n", publication::to_xml (publication::alloc ())); printf ("hc=%d bl=%d f=%f ", publication::get (q, 17), stringlist::length (publication::planning::getlist (n, 29)), publication::planning::getfloat (n, 70)); printf ("n=%d ", publication::publicationlist::length (l)); strcpy (x, publication::publicationlist::to_xml (l, "pubs", "mine")); printf ("back=%d %d ", publication::publicationlist::length (publication::publicationlist::from_xml (x)), publication::get (publication::publicationlist::get (publication::publicationlist::from_xml (x), 2), 1)); printf ("bad=%d %d\n", publication::from_xml ("<a"), publication::parameterlist::length (publication::parameterlist::from_xml ("<a"))); printf ("[%s]\n", publication::planning::to_xml (n)); printf ("[%s]\n", x); printf ("[%s]\n", publication::parameter::to_xml (publication::parameter::from_xml ("<parameter><label>L</label></parameter>")));' \
	'[<publication xsi:type="cscript-publication" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"><id>0</id><id2>0</id2><id3>0</id3><stringId/><info/><info1/><info2/><name/><type/><status/><domain/><path/><url/><iconId>0</iconId><statementId>0</statementId></publication>]' \
	'hc=1 bl=2 f=12.5000 n=3 back=3 4 bad=0 0' '<bucketRefs><bucketRef>A</bucketRef><bucketRef>B</bucketRef></bucketRefs>' '<xPosTopLeft>12.500000</xPosTopLeft>' \
	'[<pubs xsi:type="mine" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"><publication><id>1</id>' \
	'<parameter xsi:type="cscript-parameter" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"><id>0</id><label>L</label><stringid/><value1/><value2/><value3/><fieldCount>0</fieldCount></parameter>'

# Records of the fake server's publication tree: add_all keeps both lists
# whole (each deleting its own records at the end of the run), with removal
# the records move; a record released after get stays in its list.
P17='"1","2","3","S1","info","NAME","t","st","i1","i2","dom","/p","u","1","0","7","9"'
start tree '{"handshake": "publications=ruk4", "rules": [
	{"op": "getList", "match": {"method": "publicationlist"}, "list": [['"${P17/NAME/Spring}"'], ['"${P17/NAME/Summer}"']]}]}' ||
	{ finish; exit; }
row shared 0 "-c '$W/conn.xml' -l s" 'PublicationList l = publication::get_tree (); PublicationList q = publication::publicationlist::alloc (); PublicationList m = publication::publicationlist::alloc (); Publication r = 0; publication::publicationlist::add_all (q, l); printf ("both=%d %d ", publication::publicationlist::length (l), publication::publicationlist::length (q)); publication::sets (publication::publicationlist::get (q, 0), 6, "Changed"); printf ("own=%s ", publication::gets (publication::publicationlist::get (l, 0), 6)); r = publication::publicationlist::get (l, 1); publication::release (r); printf ("kept=%s ", publication::gets (publication::publicationlist::get (l, 1), 6)); publication::publicationlist::add_all (m, l, 1); printf ("moved=%d %d ", publication::publicationlist::length (m), publication::publicationlist::length (l)); printf ("%s\n", publication::gets (publication::publicationlist::get (m, 1), 6));' \
	'both=2 2 own=Spring kept=Summer moved=2 0 Summer'

# Workflow states, publication types, parameters and a document's parameters
# from the fake server, as registered records and lists; a failing call
# writes its warning line and gives no list.
start qserver '{"handshake": "publications=ruk4", "rules": [
	{"op": "getList", "match": {"method": "workflowstates"}, "list": [["w1", "Draft", "t", "a1"], ["w2", "Done", "t", "a2"]]},
	{"op": "getList", "match": {"method": "publicationtypes"}, "list": [["17", "Catalogue"]]},
	{"op": "getList", "match": {"method": "parameterlist"}, "list": [["7", "s7", "Size", "2", "x", "y", "z", "3"]]},
	{"op": "getList", "match": {"method": "stringlist"}, "list": [["a", "1"], ["b", "2"]]}]}' ||
	{ finish; exit; }
row queries 0 "-c '$W/conn.xml' -l s" 'WorkflowStatusList w = publication::get_workflow_states (); WorkflowStatusList d = publication::get_next_workflow_states ("D7"); PublicationTypeList t = publication::get_publication_types (); ParameterList p = publication::get_all_parameters (); StringList s = publication::get_parameters ("D7"); WorkflowStatus one = publication::get_document_workflow_status ("D7"); printf ("ws=%d %d ", publication::workflowstatuslist::length (w), publication::workflowstatuslist::length (d)); printf ("%s ", publication::workflowstatus::gets (publication::workflowstatuslist::get (w, 1), 7)); printf ("%s ", publication::workflowstatus::gets (one, 7)); printf ("pt=%d ", publication::publicationtypelist::length (t)); printf ("%s ", publication::publicationtype::to_xml (publication::publicationtypelist::get (t, 0))); printf ("par=%d %d %d ", publication::parameterlist::length (p), publication::parameter::get (publication::parameterlist::get (p, 0), 8), publication::parameter::get (publication::parameterlist::get (p, 0), 27)); printf ("vals=%d ", publication::parameterlist::length (publication::get_parameter_values (7))); printf ("s=%d ", stringlist::length (s)); printf ("%s", stringlist::get (s, 0)); printf ("%s", stringlist::get (s, 1)); printf ("%s", stringlist::get (s, 2)); printf ("%s\n", stringlist::get (s, 3));' \
	'ws=2 2 Done Draft pt=1 <publicationtype xsi:type="cscript-publicationtype" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"><id>17</id><label>Catalogue</label></publicationtype> par=1 2 3 vals=1 s=4 a1b2'
start qfailing '{"handshake": "publications=ruk4", "rules": [{"op": "getList", "resultCode": 5}]}' || { finish; exit; }
row qfail 0 "-c '$W/conn.xml' -l s" 'printf ("fail=%d %d %d\n", publication::get_next_workflow_states ("D7"), publication::get_parameters ("D7"), publication::get_document_workflow_states ("D7"));' \
	'fail=0 0 0' "# Warning! Error '401' when trying to get next document workflow status from server" "# Warning! Error '401' when trying to get document parameters from server"

finish
