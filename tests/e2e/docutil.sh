#!/usr/bin/env bash
# The document utilities through scripts: the key values that placeholder
# statements hand on (fixed, document, frame, layer, link, XML and global
# keys), opening documents in place and as copies, and the groups of a page
# copy. Fixture: tests/fixtures/vezi/docutil.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
setup
F=$src/tests/fixtures/vezi/docutil
ROW_DOC=$F/kv.vezi

# One printf per key (the built-in's answer is one buffer that the next call
# overwrites): "[value]" for every KEY, or KEY:FRAME for a key of a frame.
kv() {
	local k out=
	for k in "$@"; do
		if [[ $k == *:* ]]; then
			out+="printf (\"[%s]\", system::key_value (\"${k%:*}\", ${k##*:})); "
		else
			out+="printf (\"[%s]\", system::key_value (\"$k\")); "
		fi
	done
	printf '%s printf ("\\n");' "$out"
}

row fixed 0 "" "$(kv os Content_os Unquoted_vendor Content_date_sep Content_email userid Content_user 'Content_plugin upper' Content_version_id pages)" \
	"['Linux'][Linux][BRELK 2][.][Missing email][-1][][VOMRA REDIVAZUVOR][-1]['1']"

pre='ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); ItemRef t = item::alloc (); itemlist::get (l, f, 0); itemlist::get (l, t, 1);'
row document 0 "" "$pre $(kv Content_document Content_layer.2:f Content_linkname:f Content_linkname2:f Content_linkname3:f Content_linkfolder:f Content_layer.3:t)" \
	"[kv.vezi][DE][c.png][b/c.png][a/b/c.png][/abs/a/b][]" "ddd name 'kv.vezi'" "k(6b)--v(76)--.(2e)--v(76)--e(65)--z(7a)--i(69)--"

row globals 0 "" "int gN = 42; float gF = 10.0; float gH = 0.25; float gM = -2.5; char gS[] = \"it's\"; int main () { xml::set_document_attribute (0, \"documentId\", \"D-7\"); $(kv Content_gN Content_gF Content_gH Content_gM gS Content_xml.documentId xml.none nosuchkey) return 0; }" \
	"[42][10.][.25][-2.5]['it''s'][D-7][''][]"

# Opening: in place once (the second open finds it without a line), then a
# copy as a further document without an opening line.
cp "$F/kv.vezi" "$W/other.vezi"
row open 0 "" "printf (\"%d \", document::open (\"$W/other.vezi\") != 0); printf (\"%d \", document::open (\"$W/other.vezi\") != 0); printf (\"%d \", document::count ()); printf (\"%d \", document::open_copy (\"$W/other.vezi\") != 0); printf (\"%d\\n\", document::count ());" \
	"1 1 2 1 3" "# Opening file '$W/other.vezi'"
check "open: one opening line" test "$(grep -c '# Opening file' "$W/open.log")" = 1
check "open: two documents built" test "$(grep -c '# ... done successfully' "$W/open.log")" = 2

# Hostile keys: a global named like a table key leaves the table's answer, a
# key of 100 kB names nothing, a huge link depth stays bounded by the path.
row hostile 0 "" "int os = 5; char pages[8] = \"x\"; int main () { char k[102400]; int i; ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); itemlist::get (l, f, 0); for (i = 0; i < 102399; i++) k[i] = 107; k[102399] = 0; printf (\"[%s]\", system::key_value (k)); $(kv os pages Content_linkname99999:f 'Content_os substr(-5, 99999)') return 0; }" \
	"[]['Linux']['1'][/abs/a/b/c.png][Linux]"

# A page copy with its groups rebuilt: the copies of G1 and G2 form one new
# group named by the first copy, the sources keep group 200.
ROW_DOC=$F/groups.vezi
row page_copy 0 "" 'ItemList l = itemlist::pageframes (1); ItemList m; ItemRef a = item::alloc (); ItemRef b = item::alloc (); printf ("<%d ", page::duplicate (0, 1, 1)); m = itemlist::pageframes (2); itemlist::get (m, a, 0); itemlist::get (m, b, 1); printf ("%d %d %d %d ", itemlist::length (m), frame::get_vomragroup (a) == item::getint (a), frame::get_vomragroup (b) == item::getint (a), item::getint (a) != 200); itemlist::get (l, a, 0); itemlist::get (l, b, 1); printf ("%d %d>\n", frame::get_vomragroup (a), frame::get_vomragroup (b));' \
	"<0 2 1 1 1 200 200>"

finish
