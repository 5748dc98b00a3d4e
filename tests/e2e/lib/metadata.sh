# Shared pieces of the metadata-archive scripts; needs $W, $D (the folder of
# D.vezi) and the vomra function of common.sh.
#
# meta NAME SCRIPT-BODY [ARGS...]: runs the body as main of a script on
# D.vezi from D's folder, with further program arguments; the main log in
# $W/NAME.log.
meta() {
	local name=$1 body=$2
	shift 2
	printf 'int main() {\n%s\nreturn 0;\n}\n' "$body" >"$W/$name.c"
	(cd "$D" && vomra -i "$D/D.vezi" -e "$W/$name.c" -o "$W/$name.pdf" -v "$W/$name.log" "$@")
}
# entries ZIP: the archive's entry names, sorted, each followed by a blank.
entries() { unzip -Z1 "$1" | sort | tr '\n' ' '; }
