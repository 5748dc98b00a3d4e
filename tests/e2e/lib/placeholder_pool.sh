# The SQLite data pool of the placeholder end-to-end tests and the
# connection entry s that logs in to it. Needs common.sh's setup (W) and
# sqlite_odbc.sh (sqlite_placeholders) before use.
#
# placeholder_pool SQL: placeholder 7 (a text placeholder of class 3, load
# action 11, store 21), the products Apple (1) and Pear (2), the actions 11
# (select the name) and 21 (update it), then SQL for the test's own rows;
# writes $W/conn.xml.
placeholder_pool() {
	sqlite_placeholders "insert into placeholder values(7, '', 1, 0, 1, 0, 3, 0, 0, 11, 21, 0, 0, 0, '', '', '', '');
create table products(id integer, name text); insert into products values(1, 'Apple'); insert into products values(2, 'Pear');
insert into actions values(11, '', 'select name from products where id = <ID>', '', '', 0, 1, 0);
insert into actions values(21, '', 'update products set name = <text> where id = <ID>', '', '', 0, 1, 0);
$1"
	mv "$W/sconn.xml" "$W/conn.xml"
}
