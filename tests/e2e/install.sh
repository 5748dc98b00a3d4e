#!/usr/bin/env bash
# The install and the Debian package: cmake --install into a DESTDIR gives
# the program folder <prefix>/lib/vomra_pdf (programs and configuration)
# with links in <prefix>/bin, the man pages (gzipped) and the docs with their
# copyright file and changelog in <prefix>/share/doc/vomra-pdf; the installed
# vomra_pdf, started through its link from another working folder with a
# cache folder of its own, reads its configuration from its folder and
# renders the shop catalogue; man -l shows both pages, which are made from
# docs/*.md (checked when pandoc is there) and render at 80 columns without
# troff warnings; cpack -G DEB makes a package with the runtime dependencies
# of scripts/install-deps, stripped programs and compressed man pages, in
# which lintian finds no error, that dpkg installs into a scratch root and
# removes again without leaving a folder behind, also after pgraster wrote
# its dated log beside itself. The package holds make_pool and the data-pool
# example's sources, the guide the man page names is where it says, and the
# guide's "A data folder of your own" followed from the installed files alone
# builds the catalogue.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
# The package is made from the default build; a sanitizer build's programs
# need the sanitizer's runtime and settings to start.
if [ -n "${VOMRA_SANITIZED:-}" ]; then
	echo "skipped under the sanitizers"
	finish
	exit
fi
build=$(cd "$bin/.." && pwd)
E="$build/examples/datapool"

DESTDIR="$W/dest" cmake --install "$build" --prefix /opt/vomra >"$W/install.log" 2>&1
check "install: exit 0" test $? = 0
# What the install wrote is older than this mark (the log's last line can
# come before the last file is copied).
touch "$W/installed"
R="$W/dest/opt/vomra"
for f in lib/vomra_pdf/vomra_pdf lib/vomra_pdf/pgraster lib/vomra_pdf/connections.xml lib/vomra_pdf/fontnames_default.xml \
	lib/vomra_pdf/settings/pdfprofiles/PDFX1a.joboptions share/man/man1/vomra_pdf.1.gz share/man/man1/pgraster.1.gz \
	share/doc/vomra-pdf/copyright share/doc/vomra-pdf/changelog.gz share/doc/vomra-pdf/datapool.md \
	share/doc/vomra-pdf/vezi.md share/doc/vomra-pdf/vomra_pdf.md share/doc/vomra-pdf/pgraster.md share/doc/vomra-pdf/script.md \
	share/doc/vomra-pdf/examples/styles.vezi lib/vomra_pdf/make_pool share/doc/vomra-pdf/examples/datapool/items.xml \
	share/doc/vomra-pdf/examples/datapool/catalogue.vezi share/doc/vomra-pdf/examples/datapool/actions/104.c \
	share/doc/vomra-pdf/examples/datapool/pool/pageitems/data/1.vezi; do
	check "install: $f" test -f "$R/$f"
done
for p in vomra_pdf pgraster; do
	check "install: bin/$p links the program folder" test "$(readlink "$R/bin/$p")" = "../lib/vomra_pdf/$p"
done
check "install: nothing of the build's tests" sh -c "! find '$R' -name 'test_*' | grep -q ."

# The installed program from another working folder, its cache in -x.
mkdir -p "$W/elsewhere"
(cd "$W/elsewhere" && HOME="$W/home" "$R/bin/vomra_pdf" --no_bash_colors -x "$W/elsewhere/cache" -c "$E/connections.xml" -l shop \
	-i "$src/examples/datapool/catalogue.vezi" -p "$E/items.xml" -o "$W/elsewhere/shop.pdf" -z '[PDFX1a]' \
	-v "$W/elsewhere/shop.log" >"$W/log" 2>&1)
rc=$?
checks "installed run" "test $rc = 0;has 'Successfully finished.';hasnt 'PDF profile not found'"
check "installed run: the configuration of its folder" grep -qF "parsing xml file '$R/lib/vomra_pdf/fontnames_default.xml'" "$W/elsewhere/shop.log"
check "installed run: 48 prices" test "$(pdftotext "$W/elsewhere/shop.pdf" - | grep -c ' EUR$')" = 48
check "installed run: nothing written into the program folder" sh -c "f=\$(find '$R' -newer '$W/installed' -print); test -z \"\$f\" || { echo \"written: \$f\"; false; }"
(cd "$W/elsewhere" && "$R/bin/pgraster" -i shop.pdf -e first -t png -o "$W/elsewhere" -f -a -l off >/dev/null 2>&1)
check "installed pgraster: page 1 as PNG" sh -c "file '$W/elsewhere/shop0001.png' | grep -q 'PNG image data'"

# The man pages.
for p in vomra_pdf pgraster; do
	MANWIDTH=100 man -l "$R/share/man/man1/$p.1.gz" >"$W/$p.man" 2>/dev/null
	check "man: $p renders" sh -c "grep -q '^NAME' '$W/$p.man' && grep -q '^EXIT CODES' '$W/$p.man'"
done
for p in vomra_pdf pgraster; do
	check "man: $p renders at 80 columns without troff warnings" sh -c \
		"MANWIDTH=80 man --warnings -l '$R/share/man/man1/$p.1.gz' 2>&1 >/dev/null | grep . && exit 1 || exit 0"
	check "man: $p compressed without name or time (gzip -9n)" sh -c \
		"gzip -lv '$R/share/man/man1/$p.1.gz' >/dev/null && ! file '$R/share/man/man1/$p.1.gz' | grep -q 'was \"'"
done
check "man: the exit-code table" grep -qE '^ +7 +kCannotSaveAsVEZI +saving the document failed' "$W/vomra_pdf.man"
check "man: pgraster's exit codes" grep -qE '^ +4 +No PDF file found\.' "$W/pgraster.man"
if command -v pandoc >/dev/null; then
	check "man: made from docs/*.md" "$src/scripts/man" --check
fi

# The Debian package.
(cd "$build" && cpack -G DEB -B "$W/pkg" >"$W/cpack.log" 2>&1)
check "cpack: exit 0" test $? = 0
deb=$(ls "$W"/pkg/vomra-pdf_*_*.deb 2>/dev/null | head -1)
check "cpack: a package" test -n "$deb"
check "deb: the runtime list as its dependencies" test "$(dpkg-deb -f "$deb" Depends | tr -d ' ')" = "$(bash "$src/scripts/install-deps" --runtime)"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$W/files"
for f in /usr/lib/vomra_pdf/vomra_pdf /usr/lib/vomra_pdf/pgraster /usr/lib/vomra_pdf/shortcuts.xml /usr/bin/vomra_pdf \
	/usr/bin/pgraster /usr/share/man/man1/vomra_pdf.1.gz /usr/share/man/man1/pgraster.1.gz \
	/usr/share/doc/vomra-pdf/copyright /usr/share/doc/vomra-pdf/changelog.gz; do
	check "deb: holds $f" grep -qx "$f" "$W/files"
done
check "deb: no uncompressed man page" sh -c "! grep -q '/man1/.*\.1\$' '$W/files'"
dpkg-deb -x "$deb" "$W/unpacked"
for p in vomra_pdf pgraster; do
	check "deb: $p stripped (no symbols, no debug information)" sh -c \
		"file '$W/unpacked/usr/lib/vomra_pdf/$p' | grep -q ', stripped' && ! readelf -S '$W/unpacked/usr/lib/vomra_pdf/$p' | grep -q debug_info"
done
check "deb: the copyright file is machine-readable" grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
	"$W/unpacked/usr/share/doc/vomra-pdf/copyright"
if command -v lintian >/dev/null; then
	lintian --tag-display-limit 0 "$deb" >"$W/lintian.log" 2>&1
	check "lintian: no error and no warning" sh -c "! grep -E '^(E|W): ' '$W/lintian.log'"
fi
S="$W/root"
mkdir -p "$S/var/lib/dpkg/info" "$S/var/lib/dpkg/updates" "$S/var/lib/dpkg/triggers"
touch "$S/var/lib/dpkg/status" "$S/var/lib/dpkg/available"
dpkg --root="$S" --log=/dev/null --force-depends --force-not-root --force-script-chrootless -i "$deb" >"$W/dpkg.log" 2>&1
check "dpkg -i into a scratch root" test $? = 0
check "dpkg: installed" sh -c "dpkg --root='$S' -s vomra-pdf 2>/dev/null | grep -qx 'Status: install ok installed'"
check "dpkg: the program folder" test -x "$S/usr/lib/vomra_pdf/vomra_pdf"
check "dpkg: the link" test "$(readlink "$S/usr/bin/vomra_pdf")" = ../lib/vomra_pdf/vomra_pdf
check "dpkg: make_pool beside the program" test -x "$S/usr/lib/vomra_pdf/make_pool"
# Every file below /usr/share/doc/vomra-pdf that the man page names is installed.
named=$(zcat "$S/usr/share/man/man1/vomra_pdf.1.gz" | grep -o '/usr/[a-z_/.-]*' | sed 's/[.]$//' | sort -u)
check "man: names the installed guide" sh -c "echo '$named' | grep -qx /usr/share/doc/vomra-pdf/datapool.md"
for f in $named; do
	check "man: $f is installed" test -e "$S$f"
done
# The guide's data folder of one's own, from the installed files alone: a
# copy of the example's sources, make_pool, then the build (-x: the program's
# folder is not the user's to write).
D="$S/usr/share/doc/vomra-pdf/examples/datapool"
cp -r "$D" "$W/own-src"
"$S/usr/lib/vomra_pdf/make_pool" -n books "$W/own-src" "$W/own" >"$W/log" 2>&1
check "own folder: make_pool exit 0" test $? = 0
"$S/usr/bin/vomra_pdf" --no_bash_colors -x "$W/cache3" -c "$W/own/connections.xml" -l books -i "$W/own-src/catalogue.vezi" \
	-p "$W/own/items.xml" -o "$W/own.pdf" >"$W/log" 2>&1
rc=$?
checks "own folder: the build" "test $rc = 0;has 'Connection okay.';has 'Successfully finished.'"
check "own folder: 24 cards with 48 prices" test "$(pdftotext "$W/own.pdf" - | grep -c ' EUR$')" = 48
"$S/usr/bin/vomra_pdf" --no_bash_colors -x "$W/cache2" -i "$src/examples/one-page.vezi" -o "$W/one.pdf" >"$W/log" 2>&1
rc=$?
checks "packaged program" "test $rc = 0;has 'Successfully finished.';test -s $W/one.pdf"
# pgraster without -l writes its dated log beside itself; removing the
# package takes the log and the folder away.
(cd "$W" && "$S/usr/bin/pgraster" -i "$W/one.pdf" -e first -t png -o "$W/pgout" -f -a >/dev/null 2>&1)
check "packaged pgraster: its dated log beside itself" sh -c "ls '$S/usr/lib/vomra_pdf' | grep -qE '^[0-9]{4}_[0-9]{2}_[0-9]{2}\.log\$'"
dpkg --root="$S" --log=/dev/null --force-depends --force-not-root --force-script-chrootless -r vomra-pdf >"$W/dpkg-r.log" 2>&1
check "dpkg -r" test $? = 0
check "dpkg -r: no warning" sh -c "! grep -qi 'warning' '$W/dpkg-r.log'"
for d in usr/lib/vomra_pdf usr/share/doc/vomra-pdf; do
	check "dpkg -r: no folder $d left" test ! -e "$S/$d"
done
check "dpkg -r: no link left" test ! -e "$S/usr/bin/vomra_pdf" -a ! -L "$S/usr/bin/vomra_pdf"
dpkg --root="$S" --log=/dev/null --force-not-root --force-script-chrootless -P vomra-pdf >"$W/dpkg-p.log" 2>&1
check "dpkg -P" test $? = 0
check "dpkg -P: the package is gone" sh -c "! dpkg --root='$S' -s vomra-pdf >/dev/null 2>&1"

finish
