#!/usr/bin/env bash
# Import service descriptions through xmlquery::process: a CSV description
# read once with its log lines and cached until its file changes; a data file
# handed out exactly while it is newer than its sources and its description;
# broken descriptions reported once; a folder service whose folder's own time
# counts.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
setup

# The product description: one complex type, the catalog document, one CSV
# service with a header row.
description() { # log value, service type, version attribute
	cat <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<tsdl xmlns:xsd="http://www.w3.org/2001/XMLSchema" $3 log="$1">
	<types>
		<xsd:schema>
			<xsd:complexType name="product">
				<xsd:sequence>
					<xsd:element name="id" type="xsd:integer" idPart="true" minOccurs="1" maxOccurs="1"/>
					<xsd:element name="name" type="xsd:string"/>
					<xsd:element name="price" type="xsd:double" processContents="strict">
						<xsd:restriction><xsd:minInclusive value="0"/></xsd:restriction>
					</xsd:element>
				</xsd:sequence>
			</xsd:complexType>
		</xsd:schema>
	</types>
	<document name="catalog">
		<sequence>
			<element name="title">Products</element>
			<element name="items" type="product" maxOccurs="unbounded"/>
		</sequence>
	</document>
	<service name="Products" type="$2" id="1">
		<header fielddelimiter=";" header="true"/>
		<locations><path id="0">$W/products.csv</path></locations>
		<types>
			<type name="product">
				<element name="id">\$"id"</element>
				<element name="name">\$"name"</element>
				<element name="price">\$2</element>
			</type>
		</types>
	</service>
</tsdl>
EOF
}
description 1 csv 'version="1"' >"$W/a.tsdl"
printf 'id;name;price\n1;Pen;2.50\n' >"$W/products.csv"
echo '<catalog><title>Price list 7</title></catalog>' >"$W/data.xml"
touch -d 2020-01-01 "$W/a.tsdl" "$W/products.csv"

# One call per line: the title of the tree, or 0 for none.
process() { # data path, description, further arguments
	printf 'n = 0; t = xmlquery::process ("%s", "%s"%s); if (t) { xmlquery::send (t, "select title node catalog"); xmlquery::output (t, 3, b, 100); xmlquery::exec (t); xmlquery::fetch (t); printf ("[%%s]\\n", b); xmlquery::close (t); } else printf ("0\\n");' \
		"$1" "$2" "${3:-}"
}
prelude='char b[100]; XMLTree t = 0; int n = 0;'

# Rows 1 and 4: the tree, the log lines in order, the second call silent.
row current 0 "" "$prelude $(process "$W/data.xml" "$W/a.tsdl") $(process "$W/data.xml" "$W/a.tsdl")" \
	"[Price list 7]"
check "current: twice" test "$(grep -c 'Price list 7' "$W/log")" -ge 2
order=("> Found import service description at $W/a.tsdl" "> Set Debug level to 1" "> Import description version 1.0"
	"> Found 1 type declarations(s)" "> Initialized 1 type(s)"
	'> WARNING! No references defined for element "items" (complexType "product")'
	"> Found 1 service description(s)" "> (CSV) 1 type mappings initialized." "> Initialized 1 service(s)"
	"<Definition>" "> Succesfully parsed $W/a.tsdl")
last=0
for line in "${order[@]}"; do
	at=$(grep -nF -- "$line" "$W/current.log" | head -1 | cut -d: -f1)
	check "current: '$line' in order" test -n "$at" -a "${at:-0}" -gt "$last"
	last=${at:-$last}
done
check "current: read once" test "$(grep -cF "> Found import service description at" "$W/current.log")" = 1
checks "current: dump" "grep -q 'File: $W/a.tsdl' '$W/current.log';grep -q 'CSV import processor' '$W/current.log';grep -q 'minInclusive = 0' '$W/current.log'"

# Row 2: no tree for data newer than the result, force, an unknown service or
# source, a missing CSV file.
touch -d 2021-01-01 "$W/data.xml"
touch -d 2022-01-01 "$W/products.csv"
row stale 0 "" "$prelude $(process "$W/data.xml" "$W/a.tsdl")" "0"
touch -d 2020-01-01 "$W/products.csv"
row fresh 0 "" "$prelude $(process "$W/data.xml" "$W/a.tsdl") $(process "$W/data.xml" "$W/a.tsdl" ", -1, -1, 1") $(process "$W/data.xml" "$W/a.tsdl" ", 7") $(process "$W/data.xml" "$W/a.tsdl" ", -1, 5") $(process "$W/data.xml" "$W/a.tsdl" ", 1, 0")"
check "fresh: answers" test "$(grep -E '^(\[|0$)' "$W/log" | tr '\n' ' ')" = "[Price list 7] 0 0 0 [Price list 7] "
mv "$W/products.csv" "$W/products.away"
row nocsv 0 "" "$prelude $(process "$W/data.xml" "$W/a.tsdl")" "0"
mv "$W/products.away" "$W/products.csv"

# Row 3: broken descriptions, each reported once over two calls; a missing
# file logs nothing.
description 1 csv 'version="2"' >"$W/v2.tsdl"
description 1 csv '' >"$W/nov.tsdl"
description 1 CSV 'version="1"' >"$W/up.tsdl"
description 0 csv 'version="1"' | sed 's|<xsd:element name="name" type="xsd:string"/>|&<xsd:element name="id"/>|' >"$W/dup.tsdl"
body="$prelude"
for d in v2 nov up dup none; do
	body="$body $(process "$W/data.xml" "$W/$d.tsdl") $(process "$W/data.xml" "$W/$d.tsdl")"
done
row broken 0 "" "$body"
check "broken: no tree" test "$(grep -cx '0' "$W/log")" = 10
once=("> Error! Version mismatch, installed: 1.0, required: 2.0" "> Error! Missing element \"version\" $W/nov.tsdl"
	"> Error! Unknown service type (CSV) for service \"Products\" in $W/up.tsdl"
	"> Error! Initializing import service \"$W/up.tsdl\" failed!"
	'> Error! Duplicate element name "id" in type "product"' "> Error! No valid types found!"
	"> Error! Parsing $W/v2.tsdl failed!" "> Error! Parsing $W/nov.tsdl failed!" "> Error! Parsing $W/up.tsdl failed!"
	"> Error! Parsing $W/dup.tsdl failed!")
for line in "${once[@]}"; do
	check "broken: once '$line'" test "$(grep -cF -- "$line" "$W/broken.log")" = 1
done
check "broken: missing file silent" sh -c "! grep -q none.tsdl '$W/broken.log'"

# Row 4: a description touched later is read again; without log only the
# found and parsed lines.
row reread 0 "" "$prelude $(process "$W/data.xml" "$W/a.tsdl") system::cmd (\"touch -d 2030-01-01 $W/a.tsdl\"); $(process "$W/data.xml" "$W/a.tsdl")" \
	"[Price list 7]" "0"
check "reread: read twice" test "$(grep -cF "> Found import service description at $W/a.tsdl" "$W/reread.log")" = 2
# A description copied over with its time kept answers with its own
# services: the first serves 1, the copy 2 only.
description 0 csv 'version="1"' >"$W/kept.tsdl"
description 0 csv 'version="1"' | sed 's/type="csv" id="1"/type="csv" id="2"/' >"$W/kept2.tsdl"
touch -d 2020-01-01 "$W/kept.tsdl" "$W/kept2.tsdl"
row kept 0 "" "$prelude $(process "$W/data.xml" "$W/kept.tsdl" ", 1") system::cmd (\"cp -p $W/kept2.tsdl $W/kept.tsdl\"); $(process "$W/data.xml" "$W/kept.tsdl" ", 1") $(process "$W/data.xml" "$W/kept.tsdl" ", 2")"
check "kept: the copy's services" test "$(grep -E '^(\[|0$)' "$W/log" | tr '\n' ' ')" = "[Price list 7] 0 [Price list 7] "
description 0 csv 'version="1"' >"$W/quiet.tsdl"
touch -d 2020-01-01 "$W/quiet.tsdl"
row quiet 0 "" "$prelude $(process "$W/data.xml" "$W/quiet.tsdl")" "[Price list 7]"
check "quiet: two lines" test "$(grep -c '^> ' "$W/quiet.log")" = 2
checks "quiet: lines" "grep -qF '> Found import service description at $W/quiet.tsdl' '$W/quiet.log';grep -qF '> Succesfully parsed $W/quiet.tsdl' '$W/quiet.log'"

# A description named relative to the data folder is the folder's: after
# a login to another folder, that folder's own (none in fb; in fc one whose
# CSV file is missing) answers, not the one read in fa before.
for f in fa fb fc; do cp -r "$src/tests/fixtures/xmldata" "$W/$f"; done
cp "$W/quiet.tsdl" "$W/fa/q.tsdl"
sed "s|$W/products.csv|$W/fc/none.csv|" "$W/quiet.tsdl" >"$W/fc/q.tsdl"
touch -d 2020-01-01 "$W/fa/q.tsdl" "$W/fc/q.tsdl"
for f in fb fc; do
	row "folders_$f" 0 "" "$prelude datapool::login (2, \"$W/fa\"); $(process "$W/data.xml" q.tsdl) datapool::login (2, \"$W/$f\"); $(process "$W/data.xml" q.tsdl)"
	check "folders_$f: fa's, then $f's" test "$(grep -E '^(\[|0$)' "$W/log" | tr '\n' ' ')" = "[Price list 7] 0 "
done

# Row 5: a folder service; its data is there while the folder exists and
# current while the data file is newer than the folder itself.
mkdir -p "$W/in/sub"
touch "$W/in/a.txt" "$W/in/sub/b.txt"
cat >"$W/fs.tsdl" <<EOF
<tsdl xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1.0" log="2">
	<types><xsd:schema><xsd:complexType name="file"><xsd:sequence>
		<xsd:element name="name"/><xsd:element name="mtime"/>
	</xsd:sequence></xsd:complexType></xsd:schema></types>
	<document name="files"><sequence><element name="title">Files</element></sequence></document>
	<service name="Folder" type="fs" id="2">
		<header><include>\.txt$</include></header>
		<locations><path id="0" recursive="true">$W/in</path></locations>
		<types><type name="file"><element name="name">\$name</element><element name="mtime">\$mtime</element></type></types>
	</service>
</tsdl>
EOF
touch -d 2020-01-01 "$W/fs.tsdl" "$W/in"
touch "$W/data.xml"
row folder 0 "" "$prelude $(process "$W/data.xml" "$W/fs.tsdl") system::cmd (\"touch -d 2030-01-01 $W/in\"); $(process "$W/data.xml" "$W/fs.tsdl")" \
	"> (FS): added location \"$W/in\"" "> (FS) 1 type mappings initialized." "FS (directory) import"
check "folder: current, then not" test "$(grep -E '^(\[|0$)' "$W/log" | tr '\n' ' ')" = "[Price list 7] 0 "
rm -rf "$W/in"
row nofolder 0 "" "$prelude $(process "$W/data.xml" "$W/fs.tsdl")" "0"

finish
