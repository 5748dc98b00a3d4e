#!/usr/bin/env bash
# The layer order at link time: a symbol that an object under src/<folder>/
# leaves undefined must be defined in its own layer or a lower one (the
# table of layers in lib/layers.sh, the one the include check reads). A
# symbol defined only in folders of higher layers is a call, a variable or a
# definition that runs upwards, even when every include looks down (a
# declaration in a lower header defined above it, an extern written by hand,
# a row table of a higher layer listed in a lower one).
#
# Inside src/script the folders keep their own order (script_rank in
# lib/layers.sh) the same way: each folder of src/script stands in the layer
# of src/script towards the other layers, and between two of its folders the
# script order decides. Its sources are batched per folder (CMake's
# vomra_unity_folders), so every object belongs to one of them.
#
# Symbols defined outside our objects (the libraries) are not looked at. A
# symbol defined in several objects (inline functions, templates, weak
# definitions) is fine as long as one of its definitions is in an allowed
# folder. The PDF kit refers to nothing of ours, and only the document model
# and the layers above it refer to the kit. Symbols of the standard library's
# namespace are left out.
#
# The objects are those of the libraries vomra and pdfkit that the build's
# compile_commands.json names (stale objects of removed sources are not
# read); one nm pass over all of them. Before the real tree the script checks
# itself on a small tree of objects compiled here, with known upward
# references that it must report, and no others: among them an upward call
# between each two neighbouring folders of the service band (service_band in
# lib/layers.sh), so a band whose folders share a layer fails.
set -uo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/layers.sh"
. "$here/lib/common.sh"

ranks=
for f in "${!rank[@]}"; do
	ranks+="$f=${rank[$f]} "
done
script_ranks=
for f in "${!script_rank[@]}"; do
	script_ranks+="$f=${script_rank[$f]} "
done

# upward_references BUILD: one line per object and symbol that breaks the
# order, sorted: "src/<file>: <symbol> is defined only in <folders>", and
# "src/<folder>: folder without a layer (...)" per unplaced folder. Status 2
# when the build names no object of ours or one of them is missing.
upward_references() {
	local build=$1 objects obj missing=0
	objects=$(sed -n 's#.* -o \(CMakeFiles/\(vomra\|pdfkit\)\.dir/[^ ]*\.o\) .*#\1#p' \
		"$build/compile_commands.json" 2>/dev/null | grep -v '/cmake/empty\.cpp\.o$' | sort -u)
	if [[ -z $objects ]]; then
		echo "$build/compile_commands.json names no object of src/"
		return 2
	fi
	# An object is a source of src/<folder>/ or a unity batch of one folder
	# (Unity/unity_<folder>_<n>_cxx.cxx.o, in src/script one of its folders:
	# unity_script_<folder>_<n>_cxx.cxx.o); any other object of the two
	# libraries (a batch across folders) cannot be placed and fails the check.
	# So can no source or batch of src/script outside its folders.
	while read -r obj; do
		[[ -f $build/$obj ]] || { echo "not built: $build/$obj"; missing=1; }
		if [[ $obj =~ \.dir/src/script/ || $obj =~ \.dir/Unity/unity_script_ ]]; then
			[[ $obj =~ \.dir/src/script/[^/]+/ || $obj =~ \.dir/Unity/unity_script_[a-z]+_[0-9]+_cxx\.cxx\.o$ ]] ||
				{ echo "object of no folder of src/script/: $obj"; missing=1; }
		else
			[[ $obj =~ \.dir/src/[^/]+/ || $obj =~ \.dir/Unity/unity_[a-z]+_[0-9]+_cxx\.cxx\.o$ ]] ||
				{ echo "object of no folder of src/: $obj"; missing=1; }
		fi
	done <<<"$objects"
	((missing == 0)) || return 2
	(cd "$build" && xargs nm -P -A <<<"$objects") |
		awk -v ranks="$ranks" -v script_ranks="$script_ranks" -v kit="$kit" -v kit_from="$kit_from" '
		BEGIN {
			n = split(ranks, pairs, " ")
			for (i = 1; i <= n; ++i) {
				split(pairs[i], kv, "=")
				rank[kv[1]] = kv[2] + 0
			}
			n = split(script_ranks, pairs, " ")
			for (i = 1; i <= n; ++i) {
				split(pairs[i], kv, "=")
				script_rank[kv[1]] = kv[2] + 0
			}
		}
		# A folder of src/script ("script/<folder>") stands in the layer of
		# src/script; between two of them the script order decides.
		function top(folder) {
			return folder ~ /^script\// ? "script" : folder
		}
		function allowed(from, to) {
			if (from == to)
				return 1
			if (from ~ /^script\// && to ~ /^script\//)
				return (substr(to, 8) in script_rank) && script_rank[substr(to, 8)] <= script_rank[substr(from, 8)]
			from = top(from)
			to = top(to)
			if (from == to)
				return 1
			if (from == kit || !(from in rank))
				return 0
			if (to == kit)
				return rank[from] >= kit_from
			return (to in rank) && rank[to] <= rank[from]
		}
		{
			file = $1
			sub(/:$/, "", file)
			sym = $2
			type = $3
			# The standard library'"'"'s templates and inline members belong to no
			# folder: an unoptimised build emits weak copies of them in our
			# objects, where other objects (the kit'"'"'s too) leave them to the
			# library.
			if (sym ~ /^_Z(N|NK|T[ISV]N?)?St/)
				next
			folder = file
			if (folder ~ /\/Unity\/unity_script_[a-z]+_[0-9]+_cxx\.cxx\.o$/) {
				sub(/^.*\/Unity\/unity_script_/, "", folder)
				sub(/_.*$/, "", folder)
				folder = "script/" folder
			} else if (folder ~ /\/Unity\/unity_[a-z]+_[0-9]+_cxx\.cxx\.o$/) {
				sub(/^.*\/Unity\/unity_/, "", folder)
				sub(/_.*$/, "", folder)
			} else if (folder ~ /\/src\/script\/[^\/]+\//) {
				sub(/^.*\/src\/script\//, "", folder)
				sub(/\/.*$/, "", folder)
				folder = "script/" folder
			} else {
				sub(/^.*\/src\//, "", folder)
				sub(/\/.*$/, "", folder)
			}
			if (folder != kit && !(top(folder) in rank))
				unplaced[folder] = 1
			else if (folder ~ /^script\// && !(substr(folder, 8) in script_rank))
				unplaced_script[folder] = 1
			if (type == "U" || type == "w" || type == "v") {
				key = file SUBSEP sym
				if (!(key in refs))
					refs[key] = folder
			} else if (type ~ /^[TDBRWVGSCiu]$/ && !((sym, folder) in defined)) {
				defined[sym, folder] = 1
				homes[sym] = homes[sym] " " folder
			}
		}
		END {
			for (f in unplaced)
				printf "src/%s: folder without a layer (add it to the table in tests/e2e/lib/layers.sh)\n", f
			for (f in unplaced_script)
				printf "src/%s: folder without a place in the script order (add it to script_rank in tests/e2e/lib/layers.sh)\n", f
			for (key in refs) {
				split(key, p, SUBSEP)
				sym = p[2]
				if (!(sym in homes))
					continue
				from = refs[key]
				n = split(homes[sym], to, " ")
				ok = 0
				for (i = 1; i <= n && !ok; ++i)
					ok = allowed(from, to[i])
				if (!ok) {
					file = p[1]
					if (file ~ /\/Unity\/unity_/) {
						sub(/^.*\/Unity\//, "", file)
						sub(/_cxx\.cxx\.o$/, "", file)
						file = "src/" from " (batch " file ")"
					} else {
						sub(/^.*\/src\//, "src/", file)
						sub(/\.o$/, "", file)
					}
					printf "%s\t%s\t%s\n", file, sym, substr(homes[sym], 2)
				}
			}
		}' |
		while IFS=$'\t' read -r file sym homes; do
			if [[ -z $sym ]]; then
				echo "$file"
			else
				echo "$file: $(c++filt <<<"$sym") is defined only in $homes"
			fi
		done | LC_ALL=C sort
}

# --- the check itself, on objects compiled here ---
W=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$W"' EXIT
fixture=$W/build
# folder/name: source. low_fn is the base function every layer may call;
# shared_fn has a weak definition in base and another in html; html_fn is
# weak and defined only in html. The operations (edit) may call the document
# model (page_fn) and be called by the script folder (op_fn), never call it
# (rt_fn). The folders of the service band follow.
declare -A sources=(
	[base/low]='int high_fn(); int kit_fn(); int shared_fn(); extern "C" int puts(const char*);
		int low_fn() { return high_fn() + kit_fn() + shared_fn() + puts("x"); }'
	[base/shared]='__attribute__((weak)) int shared_fn() { return 1; }'
	[xml/mid]='int html_fn(); int low_fn(); int mid_fn() { return html_fn() + low_fn(); }'
	[html/high]='int low_fn(); int mid_fn(); int kit_fn();
		int high_fn() { return low_fn() + mid_fn() + kit_fn(); }
		__attribute__((weak)) int shared_fn() { return 2; }
		__attribute__((weak)) int html_fn() { return 3; }'
	[document/page]='int kit_fn(); int page_fn() { return kit_fn(); }'
	[pdfkit/kit]='int low_fn(); int kit_fn() { return low_fn(); }'
	[spare/odd]='int odd_fn() { return 0; }'
	[xml/toscript]='int frame_fn(); int xs_fn() { return frame_fn(); }'
	[html/usescript]='int rt_fn(); int use_fn() { return rt_fn(); }'
	[script/interpreter/core]='int rt_fn(); int low_fn(); int core_fn() { return rt_fn() + low_fn(); }'
	[script/runtime/rt]='int core_fn(); int low_fn(); int op_fn(); int rt_fn() { return core_fn() + low_fn() + op_fn(); }'
	[edit/op]='int rt_fn(); int page_fn(); int op_fn() { return rt_fn() + page_fn(); }'
	[script/host/table]='int rt_fn(); int frame_fn(); int use_fn(); int table_fn() { return rt_fn() + frame_fn() + use_fn(); }'
	[script/odd/x]='int sodd_fn() { return 0; }'
)
# The service band: each folder calls its neighbours above (an upward call,
# to be reported) and below (allowed).
band_expected=
for ((i = 0; i < ${#service_band[@]}; ++i)); do
	f=${service_band[i]}
	up=${service_band[i + 1]:-}
	down=
	((i > 0)) && down=${service_band[i - 1]}
	src="int band_$f() { return 0"
	decl=
	if [[ -n $up ]]; then
		decl+="int band_$up(); "
		src+=" + band_$up()"
		band_expected+="src/$f/band.cpp: band_$up() is defined only in $up"$'\n'
	fi
	if [[ -n $down ]]; then
		decl+="int band_$down(); "
		src+=" + band_$down()"
	fi
	sources[$f/band]="$decl$src; }"
done
mkdir -p "$fixture"
{
	echo "["
	sep=
	for name in "${!sources[@]}"; do
		lib=vomra
		[[ $name == pdfkit/* ]] && lib=pdfkit
		mkdir -p "$W/src/${name%/*}" "$fixture/CMakeFiles/$lib.dir/src/${name%/*}"
		printf '%s\n' "${sources[$name]}" >"$W/src/$name.cpp"
		obj="CMakeFiles/$lib.dir/src/$name.cpp.o"
		c++ -O0 -c -o "$fixture/$obj" "$W/src/$name.cpp" || echo "cannot compile $name" >&2
		printf '%s{\n  "directory": "%s",\n  "command": "c++ -O0 -o %s -c %s",\n  "file": "%s"\n}\n' \
			"$sep" "$fixture" "$obj" "$W/src/$name.cpp" "$W/src/$name.cpp"
		sep=,
	done
	# A unity batch of the xml folder and one of src/script/frame: their
	# objects are named after the batch.
	mkdir -p "$fixture/CMakeFiles/vomra.dir/Unity"
	printf 'int high_fn(); int batch_fn() { return high_fn(); }\n' >"$W/unity_xml_0_cxx.cxx"
	printf 'int table_fn(); int core_fn(); int frame_fn() { return table_fn() + core_fn(); }\n' \
		>"$W/unity_script_frame_0_cxx.cxx"
	for batch in unity_xml_0 unity_script_frame_0; do
		obj=CMakeFiles/vomra.dir/Unity/${batch}_cxx.cxx.o
		c++ -O0 -x c++ -c -o "$fixture/$obj" "$W/${batch}_cxx.cxx" || echo "cannot compile $batch" >&2
		printf ',{\n  "directory": "%s",\n  "command": "c++ -O0 -o %s -c %s",\n  "file": "%s"\n}\n' \
			"$fixture" "$obj" "$W/${batch}_cxx.cxx" "$W/${batch}_cxx.cxx"
	done
	echo "]"
} >"$fixture/compile_commands.json"

CHECK_LOG=$W/fixture.log
upward_references "$fixture" >"$CHECK_LOG"
{
	cat <<'EOF'
src/base/low.cpp: high_fn() is defined only in html
src/base/low.cpp: kit_fn() is defined only in pdfkit
src/edit/op.cpp: rt_fn() is defined only in script/runtime
src/pdfkit/kit.cpp: low_fn() is defined only in base
src/script/frame (batch unity_script_frame_0): table_fn() is defined only in script/host
src/script/host/table.cpp: use_fn() is defined only in html
src/script/interpreter/core.cpp: rt_fn() is defined only in script/runtime
src/script/odd: folder without a place in the script order (add it to script_rank in tests/e2e/lib/layers.sh)
src/spare: folder without a layer (add it to the table in tests/e2e/lib/layers.sh)
src/xml (batch unity_xml_0): high_fn() is defined only in html
src/xml/mid.cpp: html_fn() is defined only in html
src/xml/toscript.cpp: frame_fn() is defined only in script/frame
EOF
	printf '%s' "$band_expected"
} | LC_ALL=C sort >"$W/expected"
check "the check reports exactly the upward references of the compiled tree" diff "$W/expected" "$CHECK_LOG"
# A build without the compile database is no pass.
mkdir -p "$W/empty"
check "a build without objects fails the check" test "$(upward_references "$W/empty" >/dev/null; echo $?)" = 2
# Nor is a build whose unity batches mix folders: their objects belong to no
# one layer.
mkdir -p "$W/mixed/CMakeFiles/vomra.dir/Unity"
cp "$fixture/CMakeFiles/vomra.dir/Unity/unity_xml_0_cxx.cxx.o" "$W/mixed/CMakeFiles/vomra.dir/Unity/unity_3_cxx.cxx.o"
printf '[{\n  "directory": "%s",\n  "command": "c++ -o CMakeFiles/vomra.dir/Unity/unity_3_cxx.cxx.o -c x",\n  "file": "x"\n}]\n' \
	"$W/mixed" >"$W/mixed/compile_commands.json"
check "a batch across folders fails the check" test "$(upward_references "$W/mixed" >/dev/null; echo $?)" = 2
# Nor one of all src/script, or a source of src/script outside its folders.
for obj in Unity/unity_script_0_cxx.cxx.o src/script/loose.cpp.o; do
	rm -rf "$W/mixed"
	mkdir -p "$W/mixed/CMakeFiles/vomra.dir/$(dirname "$obj")"
	cp "$fixture/CMakeFiles/vomra.dir/Unity/unity_xml_0_cxx.cxx.o" "$W/mixed/CMakeFiles/vomra.dir/$obj"
	printf '[{\n  "directory": "%s",\n  "command": "c++ -o CMakeFiles/vomra.dir/%s -c x",\n  "file": "x"\n}]\n' \
		"$W/mixed" "$obj" >"$W/mixed/compile_commands.json"
	check "an object of no one folder of src/script fails the check ($obj)" \
		test "$(upward_references "$W/mixed" >/dev/null; echo $?)" = 2
done

# --- the real tree ---
CHECK_LOG=$W/tree.log
upward_references "$(dirname "$bin")" >"$CHECK_LOG"
rc=$?
check "no upward reference between the layers of src/" test "$rc" = 0 -a ! -s "$CHECK_LOG"

finish
