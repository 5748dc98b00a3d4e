#!/usr/bin/env bash
# Products and product lists from scripts run with -e: values by selector,
# the XML forms of products and lists, the list rows and their answers for
# missing arguments, and product lists loaded from CSV files, XML data files
# and XML trees (xmllint checks the XML text on its own).
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
setup
S=$W/s
mkdir -p "$S"

# A product written with id 12 and toDelete set: one line, the envelope and
# every element in order; read back it has both values again.
row toxml 0 "" 'Product p = product::alloc (); Product q = 0; product::set (p, 1, 12); product::set (p, 38, 1); printf ("[%s]\n", product::to_xml (p)); q = product::from_xml (product::to_xml (p)); printf ("q38=%d q1=%d get6=%d gets1=[%s] set=%d\n", product::get (q, 38), product::get (q, 1), product::get (p, 6), product::gets (p, 1), product::set (0, 1, 2));' \
	'[<product xsi:type="cscript-product" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"><classId>' \
	'<column1/>' 'q38=1 q1=12 get6=0 gets1=[] set=1'
xml=$(grep -o '<product xsi.*</product>' "$W/log" | head -1)
# product::gets answers its own text, valid until its next call: two calls
# in one printf both show the second text.
row gets 0 "" 'Product p = product::alloc (); product::set (p, 6, "ab"); product::set (p, 7, "cd"); printf ("[%s] ", product::gets (p, 6)); printf ("[%s]\n", product::gets (p, 7)); printf ("[%s|%s]\n", product::gets (p, 6), product::gets (p, 7));' \
	'[ab] [cd]' '[cd|cd]'

check "toxml: well-formed" sh -c "printf '%s' '$xml' | xmllint --noout -"
check "toxml: forceDelete, id, toDelete in the table's order" sh -c "printf '%s' '$xml' | grep -q '<gridElmentId>0</gridElmentId><forceDelete>true</forceDelete><id>12</id>.*<documentPosition>-1</documentPosition><toDelete>1</toDelete><start>'"
check "toxml: thirty children" test "$(printf '%s' "$xml" | xmllint --xpath 'count(/product/*)' -)" = 30

# A list text: a product takes the first product's values; a list reads only
# the product children; to_xml of a list uses the list envelope.
list='<products><item><id>9</id></item><product><id>5</id><stringId>A</stringId></product><product><id>6</id></product></products>'
row fromxml 0 "" 'Product p = product::from_xml ("'"$list"'"); ProductList l = productlist::from_xml ("'"$list"'"); printf ("p=%d len=%d first=%d s=[%s] ", product::get (p, 1), productlist::length (l), product::get (productlist::get (l, 0), 1), product::gets (productlist::get (l, 0), 23)); printf ("bad=%d %d\n", product::from_xml ("<a"), productlist::length (productlist::from_xml ("<a"))); printf ("[%s]\n", productlist::to_xml (l, "pl", "mine"));' \
	'p=9 len=2 first=5 s=[A] bad=0 0' '[<pl xsi:type="mine" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"><product><classId>'

# List rows: missing arguments and null objects.
row listrows 0 "" 'ProductList l = productlist::alloc (); Product p = product::alloc (); Product q = product::alloc (); product::set (p, 1, 7); product::set (q, 1, 7); printf ("ins=%d %d app=%d dbl=%d ", productlist::insert (l, 0, 0), productlist::insert (l, p), productlist::append (l, p), productlist::append (l, q, 0)); printf ("get=%d ", productlist::get (l)); printf ("pos=%d %d seek=%d %d clear=%d copy=%d\n", productlist::get_pos (l, p), productlist::get_pos (l, q), productlist::seek (l, 0), productlist::seek (l, 3), productlist::clear (), product::copy (p));' \
	'ins=1217 1115 app=1 dbl=0' "Missing cScript function 'productlist::get' called, returning NULL ptr." 'get=0' 'pos=0 -1 seek=1 0 clear=1115 copy=1115'

# Shared products: after add_all both lists hold them; releasing both with
# their products deletes each once, and a product handle the run holds
# reads as missing after its list deleted it.
row addall 0 "" 'ProductList a = productlist::alloc (); ProductList b = productlist::alloc (); Product p = product::alloc (); product::set (p, 1, 3); productlist::append (a, p); productlist::add_all (b, a); printf ("lens=%d %d ", productlist::length (a), productlist::length (b)); productlist::release (a); printf ("b=%d ", product::get (productlist::get (b, 0), 1)); productlist::release (b); printf ("gone=%d ", product::get (p, 1)); a = productlist::alloc (); productlist::append (a, product::alloc ()); b = productlist::alloc (); productlist::add_all (b, a, 1); printf ("moved=%d %d\n", productlist::length (a), productlist::length (b));' \
	'lens=1 1 b=3 gone=0 moved=0 1'

# The stack flag: a product outside the run's registrations, released by
# hand; a stack release of a product in a list leaves it to the list.
row stack 0 "" 'ProductList l = productlist::alloc (); Product p = product::alloc (1); Product q = product::alloc (); product::set (q, 1, 4); productlist::append (l, q); product::set (p, 1, 8); printf ("p=%d ", product::get (p, 1)); product::release (p, 1); product::release (q, 1); printf ("l=%d\n", product::get (productlist::get (l, 0), 1));' \
	'p=8 l=4'

# CSV files: semicolons, quotes, short rows, a 20,000-byte value, blank lines
# before the first row.
printf '\n\n12;3;4;ABC\n12;3\n"x;y";1\n' >"$S/a.csv"
python3 -c 'import sys; sys.stdout.write("5;6;7;" + "v" * 20000 + "\n")' >"$S/big.csv"
row csv 0 "" 'ProductList l = productlist::load (2, "'"$S/a.csv"'"); Product p = productlist::get (l, 0); Product q = productlist::get (l, 1); printf ("n=%d p=%d,%d,%d,%s ", productlist::length (l), product::get (p, 1), product::get (p, 2), product::get (p, 3), product::gets (p, 23)); printf ("q=%d,%d,%d,[%s] ", product::get (q, 1), product::get (q, 2), product::get (q, 3), product::gets (q, 23)); printf ("third=%d big=%d\n", product::get (productlist::get (l, 2), 1), strlen (product::gets (productlist::first (productlist::load (2, "'"$S/big.csv"'")), 23)));' \
	'n=3 p=12,3,4,ABC q=12,3,0,[] third=0 big=20000'

# Other sources and formats.
cat >"$S/p.xml" <<XML
<?xml version="1.0" encoding="utf-8"?>
<products><product><ID>21</ID><ID2>22</ID2><ID3>0</ID3><StringID>S</StringID><Pageitemid>5</Pageitemid></product><product><ID>31</ID><ID2>32</ID2><ID3>0</ID3><StringID/><Pageitemid>0</Pageitemid></product></products>
XML
row load 0 "" 'List v = list::alloc (); ProductList l = productlist::load (1, "'"$S/p.xml"'", 2); list::append (v, 1); list::append (v, 30); list::append (v, 2); printf ("xml=%d %d pi=%d ", productlist::length (l), product::get (productlist::get (l, 1), 1), product::get (productlist::get (l, 0), 4)); l = productlist::load (1, "'"$S/p.xml"'", 3, "xmlget ID,ID2 node products.product", v); printf ("f3=%d %d,%d vlen=%d ", productlist::length (l), product::get (productlist::get (l, 0), 1), product::get (productlist::get (l, 0), 2), list::length (v)); printf ("missing=%d pool=%d nolist=%d fmt0=%d\n", productlist::load (1, "'"$S/missing.xml"'"), productlist::load (3, datapool::alloc ()), productlist::load (1, "'"$S/p.xml"'", 3, "xmlget ID node products.product"), productlist::load (1, "'"$S/p.xml"'", 0));' \
	'xml=2 31 pi=5 f3=2 21,22 vlen=3 missing=0 pool=0 nolist=0 fmt0=0'
row tree 0 "" 'XMLTree t = xmlquery::parse ("<products><product><ID>4</ID><ID2>0</ID2><ID3>0</ID3><StringID>t</StringID></product></products>"); ProductList l = productlist::load (4, t); printf ("tree=%d %d null=%d\n", productlist::length (l), product::get (productlist::first (l), 1), productlist::load (4, 0));' \
	'tree=1 4 null=0'

# Placing a list onto the document with pool t (page item 11 "Apple" holds
# the text "Template five"; template 1 has a grid): establish answers the
# service's code with its message in the buffer, get_established reads the
# page's entries back from page 1 (the page template's entry first, the
# frame of examples/one-page.vezi without a story, the placed product last;
# its text frame, which has a story, is no entry) and none from page 2 on;
# an empty list fails with a message; without arguments the row answers 0.
T=$src/tests/fixtures/pool_t
{
	echo '<?xml version="1.0"?><connections>'
	echo "<connection><name>t</name><type>xml</type><server>$T</server></connection>"
	echo '</connections>'
} >"$W/conn.xml"
row establish 0 "-c $W/conn.xml -l t" 'ProductList l = productlist::alloc (); Product p = product::alloc (); ProductList g = 0; char m[9000]; int e; strcpy (m, "old"); product::set (p, 1, 1); product::set (p, 4, 11); productlist::append (l, p); e = productlist::establish (l, 0, 1, "", 1, 0, 0, 0, 0, "", m, "invisibles", "except_front"); g = productlist::get_established (); printf ("est=%d [%s] got=%d tpl=%d,%d id=%d pi=%d ", e, m, productlist::length (g), product::get (productlist::first (g), 28), product::get (productlist::first (g), 1), product::get (productlist::last (g), 1), product::get (productlist::last (g), 4)); printf ("later=%d ", productlist::length (productlist::get_established (0, 2))); e = productlist::establish (productlist::alloc (), 0, 1, "", 1, 0, 0, 0, 0, "", m); printf ("empty=%d msg=%d none=%d\n", e != 0, strlen (m) > 0, productlist::establish ());' \
	'est=0 [] got=3 tpl=4,1 id=1 pi=11 later=0 empty=1 msg=1 none=0'
check "establish: the product's text in the PDF" sh -c "pdftotext '$W/o.pdf' - | grep -q 'Template five'"

finish
