#!/usr/bin/env bash
# The placeholder definitions of a script that logs in to another XML data
# folder (datapool::login (2, ...)) are the new folder's: the data folder of
# bench/databound_pool.py (pool, placeholder 7 loads the product's name by
# action 11) and a copy of it (other, placeholder 7 loads the product's text
# by action 12). A text tagged with placeholder 7 takes its load action from
# the definition of the folder logged in to when the text is inserted; a
# folder logged in to again reads its definitions again.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
source "$src/tests/e2e/lib/script_row.sh"
python3 "$src/bench/databound_pool.py" "$src" "$W" 3 >/dev/null
cp -r "$W/pool" "$W/other"
sed -i 's#<id>7</id><name>P7</name><domain>D</domain><load>11</load>#<id>7</id><name>P7</name><domain>D</domain><load>12</load>#' \
	"$W/other/placeholder.xml"
check "fixture: other's placeholder 7 loads by action 12" grep -qF '<id>7</id><name>P7</name><domain>D</domain><load>12</load>' \
	"$W/other/placeholder.xml"
sed "s#<server>[^<]*</server>#<server>$W/pool</server>#" "$W/conn.xml" >"$W/conn_pool.xml"
sed "s#<server>[^<]*</server>#<server>$W/other</server>#" "$W/conn.xml" >"$W/conn_other.xml"

# fill N F: the text of frame F (f, or g: a copy of f made before) tagged
# with placeholder 7 and linked to product 1, loaded; its text printed
# after N.
decl='ItemList l = itemlist::allframes (); ItemRef f = item::alloc (), g = item::alloc (); String s = string::alloc (); itemlist::get (l, f, 1); frame::duplicate (g, f, 300.0, 500.0);'
fill() {
	echo "frame::rreplace ($2, \"%!TT<qz: 7, 1>x<qz:>\", 0, -1, 0); placeholder::link ($2, 0, 1, 0, 0, -1, -1, \"\", 1); frame::gettext ($2, s); printf (\"$1 [%s]\\n\", string::get (s));"
}

# NAME START SWITCH WANT-BEFORE WANT-AFTER: logged in to START, then to the
# folder SWITCH (a shell command may run first: "cmd;folder").
folder_row() {
	local rname=$1 start=$2 switch=$3 before=$4 after=$5 cmd=""
	if [[ $switch == *";"* ]]; then
		cmd="system::cmd (\"${switch%%;*}\");"
		switch=${switch#*;}
	fi
	row "$rname" 0 "-c '$W/conn_$start.xml' -l b" \
		"$decl $(fill one f) $cmd datapool::login (2, \"$W/$switch\", \"\", \"\", \"\", \"\", 0); $(fill two g)" \
		"one [$before]" "two [$after]"
}
folder_row to_other pool other "Product 1" "A line about item 1"
folder_row to_pool other pool "A line about item 1" "Product 1"
folder_row same pool pool "Product 1" "Product 1"
# The same folder logged in to again after its definitions were edited.
folder_row edited pool "sed -i 's#<load>11</load>#<load>12</load>#' $W/pool/placeholder.xml;pool" "Product 1" \
	"A line about item 1"

finish
