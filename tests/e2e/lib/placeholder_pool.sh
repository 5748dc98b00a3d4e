# The SQLite data pool of the placeholder end-to-end tests and the
# connection entry s that logs in to it. Needs common.sh's setup (W) and
# sqlite_odbc.sh before use.
#
# placeholder_pool SQL: placeholder 7 (a text placeholder of class 3, load
# action 11, store 21), the products Apple (1) and Pear (2), the actions 11
# (select the name) and 21 (update it), then SQL for the test's own rows;
# writes $W/conn.xml.
placeholder_pool() {
	sqlite_odbc "create table panelstatements(id integer, statement text);
create table domain(ID integer, Name text); insert into domain values(1, 'D');
create table userxdomain(UserID integer, domainID integer); insert into userxdomain values(5, 1);
create table placeholder(ID integer, Name text, DomainID integer, ColorID integer, RelatedtoID integer,
  CharacterStyleID integer, classID integer, syncStateInvisible integer, loadConstraint integer, loadID integer,
  storeID integer, lovID integer, syncID integer, ObjectNameID integer, prefix text, postfix text,
  prefixifempty text, postfixifempty text);
insert into placeholder values(7, '', 1, 0, 1, 0, 3, 0, 0, 11, 21, 0, 0, 0, '', '', '', '');
create table products(id integer, name text); insert into products values(1, 'Apple'); insert into products values(2, 'Pear');
create table actions(ID integer, name text, statement text, inputdocumentation text, outputdocumentation text,
  ClassID integer, domainID integer, sequencenr integer);
insert into actions values(11, '', 'select name from products where id = <ID>', '', '', 0, 1, 0);
insert into actions values(21, '', 'update products set name = <text> where id = <ID>', '', '', 0, 1, 0);
$1"
	{
		echo '<?xml version="1.0"?><connections>'
		echo "<connection><name>s</name><type>odbc</type><server>vomra_sqlite</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection>"
		echo '</connections>'
	} >"$W/conn.xml"
}
