// Load action of placeholder 4, the price table: a header row and one row
// per price record of prices.xml of the product (quantity and unit price),
// grown as the records are fetched, put into the placeholder's text.
int main ()
{
	char qty[32], value[32], head[200];
	String rows = string::alloc ();
	String table = string::alloc ();
	int n = 0;
	XMLTree t = xmlquery::open ("prices.xml");

	xmlquery::send (t, "select quantity, value node prices.price where product = ");
	xmlquery::isend (t, gRecordID);
	xmlquery::output (t, 3, qty, 32);
	xmlquery::output (t, 3, value, 32);
	xmlquery::exec (t);
	while (xmlquery::fetch (t)) {
		string::append (rows, "<RowStart:<tRowAttrHeight:14>><CellStart:1,1>from ");
		string::append (rows, qty);
		string::append (rows, "<CellEnd:><CellStart:1,1>");
		string::append (rows, value);
		string::append (rows, " EUR<CellEnd:><RowEnd:>");
		n = n + 1;
	}
	xmlquery::close (t);
	sprintf (head, "%%!TT<TableStart:%d,2:1:0><ColStart:<tColAttrWidth:90>><ColStart:<tColAttrWidth:90>><RowStart:<tRowAttrHeight:14>><CellStart:1,1>Quantity<CellEnd:><CellStart:1,1>Unit price<CellEnd:><RowEnd:>", n + 1);
	string::set (table, head);
	string::append (table, string::get (rows));
	string::append (table, "<TableEnd:>");
	textmodel::replace (string::get (table));
	return 0;
}
