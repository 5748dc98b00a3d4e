#!/usr/bin/env bash
# The install and the Debian package: cmake --install into a DESTDIR gives
# the program folder <prefix>/lib/vomra_pdf (programs and configuration)
# with links in <prefix>/bin, the man pages and the docs; the installed
# vomra_pdf, started through its link from another working folder with a
# cache folder of its own, reads its configuration from its folder and
# renders the shop catalogue; man -l shows both pages, which are made from
# docs/*.md (checked when pandoc is there); cpack -G DEB makes a package
# with the runtime dependencies of scripts/install-deps that dpkg installs
# into a scratch root.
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
	lib/vomra_pdf/settings/pdfprofiles/PDFX1a.joboptions share/man/man1/vomra_pdf.1 share/man/man1/pgraster.1 \
	share/doc/vomra_pdf/datapool.md share/doc/vomra_pdf/vomra_pdf.md share/doc/vomra_pdf/pgraster.md; do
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
	MANWIDTH=100 man -l "$R/share/man/man1/$p.1" >"$W/$p.man" 2>/dev/null
	check "man: $p renders" sh -c "grep -q '^NAME' '$W/$p.man' && grep -q '^EXIT CODES' '$W/$p.man'"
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
	/usr/bin/pgraster /usr/share/man/man1/vomra_pdf.1 /usr/share/man/man1/pgraster.1; do
	check "deb: holds $f" grep -qx "$f" "$W/files"
done
S="$W/root"
mkdir -p "$S/var/lib/dpkg/info" "$S/var/lib/dpkg/updates" "$S/var/lib/dpkg/triggers"
touch "$S/var/lib/dpkg/status" "$S/var/lib/dpkg/available"
dpkg --root="$S" --log=/dev/null --force-depends --force-not-root --force-script-chrootless -i "$deb" >"$W/dpkg.log" 2>&1
check "dpkg -i into a scratch root" test $? = 0
check "dpkg: installed" sh -c "dpkg --root='$S' -s vomra-pdf 2>/dev/null | grep -qx 'Status: install ok installed'"
check "dpkg: the program folder" test -x "$S/usr/lib/vomra_pdf/vomra_pdf"
check "dpkg: the link" test "$(readlink "$S/usr/bin/vomra_pdf")" = ../lib/vomra_pdf/vomra_pdf
"$S/usr/bin/vomra_pdf" --no_bash_colors -x "$W/cache2" -i "$src/examples/one-page.vezi" -o "$W/one.pdf" >"$W/log" 2>&1
rc=$?
checks "packaged program" "test $rc = 0;has 'Successfully finished.';test -s $W/one.pdf"

finish
