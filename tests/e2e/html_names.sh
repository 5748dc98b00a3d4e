#!/usr/bin/env bash
# Names of a document in the HTML export (--desttype html): a hostile name
# in every name field (document, metadata, layer, swatch, styles and their
# fonts, section, placeholder, image path, story text and font runs) stays
# text where it stands. The page read by html5lib (lib/html_read.py) and by
# headless chromium has the same elements, attributes and style rules as the
# page of the same document with a plain name, no script of the name runs,
# and the browser reads the names back from the CSS unchanged.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
R="$src/tests/e2e/lib/html_read.py"
read_html() { /usr/bin/python3 "$R" "$@"; }
# It would end a title, a comment, a CSS string or comment, a style element
# and a quoted attribute, and run two scripts that mark the page.
hostile='E"'"'"'><script>document.documentElement.setAttribute("data-pwned","1")</script></style><img src=x onerror=document.documentElement.setAttribute("data-pwned","2")>*/\ --></title>'

# export NAME VALUE OPTION-LINE ARGS...: names.vezi with VALUE as every
# name, exported as $W/NAME/doc.html with a line more in its HTML options and
# more arguments.
export_named() {
	local name=$1 value=$2 line=$3
	shift 3
	mkdir -p "$W/$name"
	printf '%s\n' 'jquery=file:///usr/share/javascript/jquery/jquery.min.js' "$line" >"$W/$name.opts"
	/usr/bin/python3 "$src/tests/e2e/lib/html_names.py" "$src/tests/fixtures/vezi/html/names.vezi" "$W/$name.vezi" "$value"
	vomra -i "$W/$name.vezi" -o "$W/$name/doc.pdf" --desttype html --htmloptions "$W/$name.opts" "$@"
}
# browser NAME: what chromium made of $W/NAME/doc.html (lib/html_names.js).
browser() {
	local copy="$W/$1/laid.html"
	cp "$W/$1/doc.html" "$copy" && cat "$src/tests/e2e/lib/html_names.js" >>"$copy" &&
		HOME="$W/home" timeout 120 chromium --headless --no-sandbox --disable-gpu --dump-dom "file://$copy" \
			>"$copy.dom" 2>/dev/null && read_html "$copy.dom" text names >"$W/$1.names"
}
same_shape() { test -n "$(read_html "$W/$1/doc.html" shape)" && diff <(read_html "$W/$1/doc.html" shape) <(read_html "$W/$2/doc.html" shape); }
same_in_browser() { test -s "$W/$1.names" && diff <(grep -v '^font ' "$W/$1.names") <(grep -v '^font ' "$W/$2.names"); }
# css_string TEXT: TEXT as the browser writes a CSS string.
css_string() { /usr/bin/python3 -c 'import sys; print("\"" + sys.argv[1].replace("\\", "\\\\").replace("\"", "\\\"") + "\"")' "$1"; }

export_named plain plain ""
check "plain: exit 0" test "$rc" = 0
for run in hostile:"" embedded:"image-names=embed"; do
	name=${run%%:*}
	export_named "$name" "$hostile" "${run#*:}"
	check "$name: exit 0" test "$rc" = 0
	check "$name: the elements and attributes of the plain page (html5lib)" same_shape "$name" plain
	check "$name: no handler attribute (html5lib)" test -z "$(read_html "$W/$name/doc.html" handlers)"
	check "$name: as many style elements as the plain page" test "$(grep -c '</style' "$W/$name/doc.html")" = \
		"$(grep -c '</style' "$W/plain/doc.html")"
done
check "hostile: the swatch's name in its comment, which it cannot end" sh -c \
	"grep -F -- '--swatch-130 : ' '$W/hostile/doc.html' | grep -qxE '[[:space:]]*--swatch-130 : rgb\(255, 0, 0\); /\* ([^*]|\*[^/])* \*/'"
check "hostile: the title read back" test "$(read_html "$W/hostile/doc.html" title)" = "$hostile"
# (A path's backslashes are folder separators.)
check "hostile: the image source read back" test "$(read_html "$W/hostile/doc.html" values img src)" = \
	"/nonexistent/$(tr '\\' / <<<"$hostile").png"

browser plain
browser hostile
check "browser: the elements, attributes and style rules of the plain page" same_in_browser hostile plain
no_mark() { test -s "$W/hostile/laid.html.dom" && test -z "$(read_html "$W/hostile/laid.html.dom" values html data-pwned)"; }
check "browser: no script of the name ran" no_mark
# The paragraph and character styles set the family as a CSS string and 12pt
# through their class selectors; the font run of the story (a tag, which
# holds no quotes) sets it inline.
unquoted=$(tr -d "\"'" <<<"$hostile")
check "browser: the families read back, the class rules applied" test "$(grep '^font ' "$W/hostile.names")" = \
	"$(printf 'font p %s 16px\nfont span %s 16px\nfont span %s 16px\nfont p %s 16px' "$(css_string "$hostile")" \
		"$(css_string "$hostile")" "$(css_string "$unquoted")" "$(css_string "$hostile")")"
check "browser: the plain page alike" test "$(grep -c '^font [a-z]* plain 16px$' "$W/plain.names")" = 4

# A translation service's answer is text as well: in every piece of the
# story the answer stands as text, and the page has the plain page's
# elements and attributes.
source "$src/tests/e2e/lib/servers.sh"
pf="$W/pf"
mkdir -p "$pf"
for part in "$bin"/*; do
	[ -d "$part" ] && [ "$(basename "$part")" != XCache ] && cp -r "$part" "$pf/"
	case $part in *.xml) cp "$part" "$pf/" ;; esac
done
cp "$bin/vomra_pdf" "$pf/"
answer='T<img src=x onerror=document.documentElement.setAttribute("data-pwned","3")>&amp;'
serve translation "$W/port" python3 "$src/tests/e2e/lib/translate_server.py" "$W/port" "$W/requests" "$answer"
printf '<settings><translation>http://127.0.0.1:%s/v2/translate</translation></settings>\n' "$(cat "$W/port")" \
	>"$pf/translation.xml"
printf 'key\n' >"$W/key"
P="$pf/vomra_pdf" export_named translated plain "" --lang DE --deepl "$W/key"
check "translated: exit 0" test "$rc" = 0
check "translated: the service asked" test -s "$W/requests"
check "translated: the elements and attributes of the plain page (html5lib)" same_shape translated plain
check "translated: the answer as text" sh -c "/usr/bin/python3 '$R' '$W/translated/doc.html' text 201 | grep -qF '$answer'"

finish
